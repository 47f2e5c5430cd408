// The data view's undo records (a row inserted, rows deleted, a cell changed) over a grid
// window of the test's own, of the grid's class, that answers the engine's row messages and
// keeps its cells: each record's Undo and Redo are read back from the grid, and once the
// recording view is gone they answer E_FAIL and send nothing.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cwchar>
#include <map>
#include <string>
#include <vector>

#include "canvas/canvas_module.h"
#include "gvnetengine/gvnetengine.h"
#include "kxcommon/kc_base.h"
#include "kxcommon/kc_string.h"
#include "kxsupport/temp.h"
#include "layout/layout_writer.h"
#include "shell/painter.h"
#include "shell/preview_view.h"
#include "shell/undo_records.h"
#include "layout/tests/painter_context_fixture.h"

namespace {

// SetUp needs this context for its allocation pool and for PGV_Create, and stops the test at once
// when it is null.
SyIdeContext* Ide() { return painter_tests::PainterIde(L"GvdesignDataUndoTests"); }

// One cell of the test grid: null, a text, a number or a date.
struct Cell {
  // Kept apart from the values: setting it does not clear text, number or date. Equality compares
  // both, so a null cell that still carries 2 differs from an otherwise default null cell.
  bool null = false;
  std::wstring text;
  double number = 0;
  GvCellDateTime date{};
  bool operator==(const Cell& o) const {
    return null == o.null && text == o.text && number == o.number && date.year == o.date.year &&
           date.month == o.date.month && date.day == o.date.day;
  }
};

// Columns: 1 a text (type 1), 2 a long (12), 3 a date (4).
const int kTypes[] = {1, 12, 4};

// The model behind one grid window. The vectors count from 0 while messages and cell calls count
// rows and columns from 1, so each access subtracts one.
struct TestGrid {
  std::vector<std::vector<Cell>> rows;
  // Message and lparam in order of arrival, refused requests included. Tests clear it before the
  // step whose traffic they check.
  std::vector<std::pair<UINT, LPARAM>> sent;
  int scrolledTo = 0;
  // Backs the pointer that ReadCell hands out for a text cell. The next text read from the same
  // window overwrites it.
  std::wstring lastText;
};
// GridProc gets only a window handle, so the model is found by it. A window without an entry
// behaves as a plain default window.
std::map<HWND, TestGrid> g_grids;

// The grid's rows as text: "text|number|year-month-day" a cell, rows on lines.
std::string Render(const std::vector<std::vector<Cell>>& rows) {
  // Used where a readable difference helps. The starting row 1 gives "one|0|0-0-0 |1|0-0-0
  // |0|2020-1-31 " and a line end: each cell prints all three values, whatever its column's type.
  std::string out;
  for (const auto& row : rows) {
    for (const Cell& cell : row) {
      if (cell.null) {
        out += "<null> ";
        continue;
      }
      char line[160];
      snprintf(line, sizeof line, "%ls|%g|%d-%d-%d ", cell.text.c_str(), cell.number, cell.date.year, cell.date.month,
               cell.date.day);
      out += line;
    }
    out += "\n";
  }
  return out;
}

// Three default cells, empty but not null. An undo that restores a row therefore has to write each
// value it wants back.
std::vector<Cell> EmptyRow() { return std::vector<Cell>(3); }

LRESULT CALLBACK GridProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  auto found = g_grids.find(window);
  // Window creation sends messages before SetUp has added the map entry, so these must reach
  // DefWindowProcW. Only registered grids and messages from WM_USER up are logged and answered
  // below.
  if (found == g_grids.end() || message < WM_USER) return DefWindowProcW(window, message, wparam, lparam);
  TestGrid& grid = found->second;
  grid.sent.emplace_back(message, lparam);
  const int count = static_cast<int>(grid.rows.size());
  switch (message) {
    case GV_MSG_DELETE_ROW:
      // Rows run from 1 to count. Anything else, such as 4 on three rows, returns -1 and leaves
      // the rows alone.
      if (lparam < 1 || lparam > count) return -1;
      grid.rows.erase(grid.rows.begin() + (lparam - 1));
      return 1;
    case GV_MSG_INSERT_ROW: {
      // Before the row; 0 or past the end appends.
      const int at = lparam >= 1 && lparam <= count ? static_cast<int>(lparam) : count + 1;
      // With three rows, lparam 2 gives at = 2 and inserts at index 1, pushing the old row 2 down
      // to 3. Lparam 0 or 4 gives at = 4, the end. The answer is the new row's number, counted
      // from 1.
      grid.rows.insert(grid.rows.begin() + (at - 1), EmptyRow());
      return at;
    }
    case GV_MSG_SCROLL_TO_ROW:
      grid.scrolledTo = static_cast<int>(lparam);
      return 1;
    case GV_MSG_ROW_COUNT:
      return count;
    case GV_MSG_RESET:
      grid.rows.clear();
      return 1;
    default:
      return 0;
  }
}

// Shared bounds check for ReadCell and WriteCell; null stands for an unknown window or a row or
// column out of range. The pointer goes stale once a row is inserted or deleted, so use it at
// once.
Cell* CellAt(HWND window, int row, int column) {
  auto found = g_grids.find(window);
  if (found == g_grids.end()) return nullptr;
  auto& rows = found->second.rows;
  if (row < 1 || row > static_cast<int>(rows.size()) || column < 1 || column > 3) return nullptr;
  return &rows[static_cast<size_t>(row) - 1][static_cast<size_t>(column) - 1];
}

// These four functions form the cell table given to the records. They work on the model directly
// and send no message, so cell reads and writes never show up in the sent log.
int ColumnCount(HWND window) { return g_grids.count(window) ? 3 : -1; }
int ColumnType(HWND, int column) { return column >= 1 && column <= 3 ? kTypes[column - 1] : 0; }
// Answers 0 for a value, -1 for no such cell and -6 for a null one. In the last two cases the
// snapshot is left untouched, and on success only the member for the asked type is filled.
int ReadCell(HWND window, int row, int column, int type, GvCellSnapshot* value) {
  Cell* cell = CellAt(window, row, column);
  if (!cell) return -1;
  if (cell->null) return -6;
  if (type == 1) {
    // Copied out of the cell so that the pointer stays good even if the row is deleted before the
    // caller has used it. CellAt has already found the window, so the index adds no entry.
    g_grids[window].lastText = cell->text;
    value->text = const_cast<wchar_t*>(g_grids[window].lastText.c_str());
  } else if (type == 12) {
    value->number = cell->number;
  } else {
    value->dateTime = cell->date;
  }
  return 0;
}
// The type passed in, not the column, picks the member to store. Writing clears the null mark, and
// a null text pointer is stored as empty text.
int WriteCell(HWND window, int row, int column, int type, const GvCellSnapshot* value) {
  Cell* cell = CellAt(window, row, column);
  if (!cell) return -1;
  cell->null = false;
  if (type == 1) cell->text = value->text ? value->text : L"";
  else if (type == 12) cell->number = value->number;
  else cell->date = value->dateTime;
  return 0;
}
const GvGridCells kCells = {ColumnCount, ColumnType, ReadCell, WriteCell};

Cell Text(const wchar_t* text) {
  Cell c;
  c.text = text;
  return c;
}
Cell Number(double n) {
  Cell c;
  c.number = n;
  return c;
}
Cell Date(int year, int month, int day) {
  Cell c;
  c.date.year = static_cast<int16_t>(year);
  c.date.month = static_cast<uint8_t>(month);
  c.date.day = static_cast<uint8_t>(day);
  return c;
}

// A painter with its layout view open, a window standing for the data view and the test
// grid as its child.
class DataUndo : public ::testing::Test {
 protected:
  void SetUp() override {
    // A failed ASSERT here skips the test body but TearDown still runs, which is why the handles
    // and pointers start null and are tested before cleanup.
    ASSERT_NE(Ide(), nullptr);
    WNDCLASSW grid{};
    grid.lpfnWndProc = GridProc;
    grid.hInstance = GetModuleHandleW(nullptr);
    grid.lpszClassName = L"KXGV170";
    WNDCLASSW had{};
    // Window class names ignore case, so the lower-case lookup finds the class registered in upper
    // case. It stays registered for the process, and a second registration by the next test would
    // fail.
    if (!GetClassInfoW(grid.hInstance, L"kxgv170", &had)) {
      ASSERT_NE(RegisterClassW(&grid), 0);
    }
    const std::wstring path = kxsupport::FreshTempPath(L"gvdataundo", L"r.srd");
    pgvWriteSourceText(path.c_str(),
                       L"release 17;\r\ngridvale(units=1 processing=1)\r\nheader(height=20)\r\ndetail(height=20)\r\n"
                       L"summary(height=0)\r\nfooter(height=0)\r\ntable(column=(type=char(10) name=a dbname=\"t.a\") "
                       L"retrieve=\"select a from t\")\r\n");
    auto* request = static_cast<GvOpenRequest*>(KcPoolAlloc(Ide()->pool, sizeof(GvOpenRequest), 0));
    // Fields not set below must read as 0, and pool memory is not assumed to come zeroed.
    memset(request, 0, sizeof(GvOpenRequest));
    wcsncpy(request->path, path.c_str(), 259);
    request->requestKind = GV_REQUEST_FILE;
    request->recordKind = GV_RECORD_KIND;
    frame_ = PGV_Create(0, 0, 0, request, Ide());
    ASSERT_NE(frame_, nullptr);
    painter_ = gvd::PainterOfFrame(frame_);
    IKcString* id = nullptr;
    KcStringCreate(L"GVLO", &id);
    painter_->views()->OpenView(id, VS_DOCK_BOTTOM, &view_);
    id->Release();
    ASSERT_NE(view_, nullptr);
    view_->GetViewWindow(&window_);
    ASSERT_NE(window_, nullptr);
    site_ = painter_->site();
    // The fixture's own reference. The site is still needed after CloseView and is let go in
    // TearDown.
    site_->AddRef();
    host_ = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 300, 200, nullptr, nullptr, nullptr, nullptr);
    // A second child beside the grid. The records are given host_, not grid_, so a search that
    // took just any child could pick this window.
    CreateWindowExW(0, L"STATIC", L"", WS_CHILD, 0, 0, 10, 10, host_, nullptr, nullptr, nullptr);
    grid_ = CreateWindowExW(0, L"kxgv170", L"", WS_CHILD, 0, 0, 200, 100, host_, nullptr, nullptr, nullptr);
    ASSERT_NE(grid_, nullptr);
    // Added only once the window exists, since its handle is the key. Each cell fills the one
    // member its column's type uses, so row 2 is "two", 2 and 2021-02-28.
    g_grids[grid_].rows = {{Text(L"one"), Number(1), Date(2020, 1, 31)},
                           {Text(L"two"), Number(2), Date(2021, 2, 28)},
                           {Text(L"three"), Number(3), Date(2022, 3, 1)}};
  }
  void TearDown() override {
    // The painter goes first, while site and grid still exist. Destroying host_ last also destroys
    // its children, the grid among them.
    CloseView();
    if (site_) site_->Release();
    g_grids.erase(grid_);
    if (host_) DestroyWindow(host_);
  }
  // Closes the painter, and so the view that recorded.
  void CloseView() {
    // Safe to call twice: pointers and frame_ are nulled, so TearDown does nothing more here after
    // a test has closed the view itself. The view references go before the painter is closed.
    if (window_) window_->Release();
    if (view_) view_->Release();
    window_ = nullptr;
    view_ = nullptr;
    if (frame_) {
      painter_->context()->modified = 0;
      // The close goes to the frame's parent, with the modified mark already cleared. SendMessageW
      // returns only after it has been handled, so the caller can go on at once.
      SendMessageW(GetParent(frame_), WM_CLOSE, 0, 0);
    }
    frame_ = nullptr;
  }
  TestGrid& Grid() { return g_grids[grid_]; }
  std::vector<std::wstring> Texts() {
    // First column only, enough to check row order. A freshly inserted row shows as "", a null
    // text as "<null>".
    std::vector<std::wstring> texts;
    for (const auto& row : Grid().rows) texts.push_back(row[0].null ? L"<null>" : row[0].text);
    return texts;
  }
  std::wstring Description(IKX_Undo* unit) {
    IKcString* text = nullptr;
    unit->GetDescription(&text);
    const wchar_t* value = nullptr;
    if (text) text->GetText(&value);
    // Copied before the string object is released, as the pointer belongs to that object.
    std::wstring copy = value ? value : L"";
    if (text) text->Release();
    return copy;
  }

  HWND frame_ = nullptr;
  gvd::CKXWS_GridvalePainter* painter_ = nullptr;
  IVS_View* view_ = nullptr;
  IVS_ViewWindow* window_ = nullptr;
  IKcServiceSite* site_ = nullptr;
  HWND host_ = nullptr;
  HWND grid_ = nullptr;
};

using TextList = std::vector<std::wstring>;

TEST_F(DataUndo, InsertRow) {
  // The view inserted a row before row 2.
  SendMessageW(grid_, GV_MSG_INSERT_ROW, 0, 2);
  IKX_Undo* unit = nullptr;
  // Creating the record does not insert anything; the row is already there. The rows are now one,
  // "", two, three, so Undo must delete row 2 and Redo insert before row 2 again.
  ASSERT_EQ(pgvCreateInsertRowUndo(site_, painter_->views(), window_, host_, 2, PGV_UNDO_DATA_INSERT_ROW, &unit), S_OK);
  EXPECT_EQ(Description(unit), L"Data Insert Row");
  EXPECT_EQ(unit->Undo(), S_OK);
  EXPECT_EQ(Texts(), (TextList{L"one", L"two", L"three"}));
  EXPECT_EQ(unit->Redo(), S_OK);
  EXPECT_EQ(Texts(), (TextList{L"one", L"", L"two", L"three"}));
  EXPECT_EQ(Grid().scrolledTo, 2);
  unit->Release();
}

TEST_F(DataUndo, DeleteOneRowAndAllRows) {
  // Row -1 asks for a record of all rows; a positive number names one row.
  const struct {
    int row;
    UINT description;
    const wchar_t* text;
    TextList afterDelete;
  } cases[] = {
      {2, PGV_UNDO_DATA_DELETE_ROW, L"Data Delete Row", {L"one", L"three"}},
      {-1, PGV_UNDO_DATA_DELETE_ALL_ROWS, L"Data Delete All Rows", {}},
  };
  for (const auto& c : cases) {
    // Taken before the null is set, so that the next case starts from the original three rows.
    const auto whole = Grid().rows;
    Grid().rows[1][1].null = true;  // a null number is not read and stays as the new row has it
    // Restored, the null cell is left as the inserted row has it.
    auto restored = Grid().rows;
    // The model still holds 2 under the null mark. After delete and Undo the cell is 0 and not
    // null, because the inserted row starts that way and a null is not written back.
    restored[1][1] = Cell();
    const std::string shown = Render(restored);
    IKX_Undo* unit = nullptr;
    // Must come before the deletion, since the record reads the cells through kCells while the
    // rows still exist.
    ASSERT_EQ(pgvCreateDeleteRowUndo(site_, painter_->views(), window_, host_, &kCells, c.row, c.description, &unit),
              S_OK);
    EXPECT_EQ(Description(unit), c.text);
    // The view deletes what the record captured.
    if (c.row == -1) SendMessageW(grid_, GV_MSG_RESET, 0, 0);
    else SendMessageW(grid_, GV_MSG_DELETE_ROW, 0, c.row);
    EXPECT_EQ(Texts(), c.afterDelete);
    EXPECT_EQ(unit->Undo(), S_OK);
    EXPECT_EQ(Render(Grid().rows), shown) << c.row;
    EXPECT_EQ(unit->Redo(), S_OK);
    EXPECT_EQ(Texts(), c.afterDelete);
    // A second Undo shows that the captured values survive a full round of Undo and Redo.
    EXPECT_EQ(unit->Undo(), S_OK);
    EXPECT_EQ(Render(Grid().rows), shown) << c.row;
    unit->Release();
    Grid().rows = whole;
  }
}

TEST_F(DataUndo, ItemChange) {
  const struct {
    int column, type;
    Cell before, after;
  } cases[] = {
      {1, 1, Text(L"two"), Text(L"deux ~t")},
      {2, 12, Number(2), Number(-7.5)},
      {3, 4, Date(2021, 2, 28), Date(1999, 12, 31)},
  };
  for (const auto& c : cases) {
    GvCellSnapshot before, after;
    pgvCellSnapshotReset(&before);
    pgvCellSnapshotReset(&after);
    // Snapshots take a writable text pointer, so the case texts are copied into local strings,
    // which are also overwritten further down.
    std::wstring beforeText = c.before.text, afterText = c.after.text;
    before.text = c.type == 1 ? beforeText.data() : nullptr;
    after.text = c.type == 1 ? afterText.data() : nullptr;
    before.number = c.before.number;
    after.number = c.after.number;
    before.dateTime = c.before.date;
    after.dateTime = c.after.date;
    // The view set the new value.
    WriteCell(grid_, 2, c.column, c.type, &after);
    IKX_Undo* unit = nullptr;
    // The new value is passed before the old one. Undo writes the second snapshot and Redo the
    // first.
    ASSERT_EQ(pgvCreateItemChangeUndo(site_, painter_->views(), window_, host_, &kCells, 2, c.column, c.type, 1, &after,
                                      &before, PGV_UNDO_DATA_ITEM_CHANGE, &unit),
              S_OK);
    beforeText.assign(L"gone");  // the record holds its own copies
    afterText.assign(L"gone");
    EXPECT_EQ(Description(unit), L"Data Item Change");
    EXPECT_EQ(unit->Undo(), S_OK);
    EXPECT_EQ(*CellAt(grid_, 2, c.column), c.before) << c.column;
    EXPECT_EQ(unit->Redo(), S_OK);
    EXPECT_EQ(*CellAt(grid_, 2, c.column), c.after) << c.column;
    unit->Release();
  }
  // Each case ends on Redo, so the first case's new text remains. The "~t" stays as two characters
  // and does not become a tab.
  EXPECT_EQ(Texts(), (TextList{L"one", L"deux ~t", L"three"}));
}

TEST_F(DataUndo, ClosedViewSendsNothing) {
  IKX_Undo* units[3] = {};
  GvCellSnapshot value;
  pgvCellSnapshotReset(&value);
  value.number = 9;
  // The three records are made without performing their actions; here they only have to exist
  // before the view closes. The item change uses one snapshot as both old and new value.
  ASSERT_EQ(pgvCreateInsertRowUndo(site_, painter_->views(), window_, host_, 1, PGV_UNDO_DATA_INSERT_ROW, &units[0]),
            S_OK);
  ASSERT_EQ(pgvCreateDeleteRowUndo(site_, painter_->views(), window_, host_, &kCells, -1, PGV_UNDO_DATA_DELETE_ALL_ROWS,
                                   &units[1]),
            S_OK);
  ASSERT_EQ(pgvCreateItemChangeUndo(site_, painter_->views(), window_, host_, &kCells, 1, 2, 12, 1, &value, &value,
                                    PGV_UNDO_DATA_ITEM_CHANGE, &units[2]),
            S_OK);
  // Keep the view service alive past the painter: the records hold it.
  CloseView();
  const auto rows = Grid().rows;
  // Creating the records or closing the painter may have sent messages to the grid. Clearing the
  // log leaves only what Undo and Redo send.
  Grid().sent.clear();
  for (IKX_Undo* unit : units) {
    EXPECT_EQ(unit->Undo(), E_FAIL);
    EXPECT_EQ(unit->Redo(), E_FAIL);
    unit->Release();
  }
  EXPECT_TRUE(Grid().sent.empty());
  EXPECT_EQ(Grid().rows, rows);
}

TEST_F(DataUndo, Refusals) {
  // Starts as a non-null dummy so that the check below can tell whether a refused call really sets
  // the out pointer to null.
  IKX_Undo* unit = reinterpret_cast<IKX_Undo*>(1);
  GvCellSnapshot value;
  pgvCellSnapshotReset(&value);
  EXPECT_EQ(pgvCreateDeleteRowUndo(site_, painter_->views(), window_, host_, nullptr, 1, 8309, &unit), E_INVALIDARG);
  EXPECT_EQ(unit, nullptr);
  EXPECT_EQ(pgvCreateItemChangeUndo(site_, painter_->views(), window_, host_, &kCells, 1, 1, 1, 1, nullptr, &value,
                                    8311, &unit),
            E_INVALIDARG);
  // A missing out pointer has its own answer, E_POINTER, unlike the missing cell table or new
  // value above.
  EXPECT_EQ(pgvCreateInsertRowUndo(site_, painter_->views(), window_, host_, 1, 8308, nullptr), E_POINTER);
}

}  // namespace

// The preview's Delete All Rows on 3 rows: one composite unit "Preview Delete All Rows" in
// the painter's undo manager holding three row units, the rows deleted 3, 2, 1 in that
// order; undoing the composite brings the three rows back in their places.
TEST_F(DataUndo, PreviewDeleteAllRowsIsOneComposite) {
  IKX_UndoManager* undo = nullptr;
  ASSERT_EQ(site_->QueryService(IID_IKX_UndoManager, IID_IKX_UndoManager, reinterpret_cast<void**>(&undo)), S_OK);
  ASSERT_NE(undo, nullptr);
  // Empties the manager so that GetLastUnit below can only return what this test adds.
  undo->Clear();
  Grid().sent.clear();
  const auto before = Grid().rows;
  EXPECT_EQ(pgvPreviewDeleteAllRows(site_, painter_->views(), window_, host_, grid_, &kCells, undo), 3);
  EXPECT_TRUE(Grid().rows.empty());
  std::vector<LPARAM> deleted;
  for (const auto& sent : Grid().sent)
    if (sent.first == GV_MSG_DELETE_ROW) deleted.push_back(sent.second);
  // Deleting from the end keeps the remaining row numbers valid. Starting with row 1 would turn
  // row 2 into row 1 and leave the later numbers wrong.
  EXPECT_EQ(deleted, (std::vector<LPARAM>{3, 2, 1}));
  IKX_Undo* last = nullptr;
  ASSERT_EQ(undo->GetLastUnit(&last), S_OK);
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(Description(last), L"Preview Delete All Rows");
  IKX_CompositeUndo* composite = nullptr;
  ASSERT_EQ(last->QueryInterface(IID_IKX_CompositeUndo, reinterpret_cast<void**>(&composite)), S_OK);
  int32_t count = 0;
  composite->GetCount(&count);
  EXPECT_EQ(count, 3);
  IKX_Undo* child = nullptr;
  ASSERT_EQ(composite->GetLast(&child), S_OK);
  EXPECT_EQ(Description(child), L"Preview Delete Row");
  child->Release();
  composite->Release();
  last->Release();
  // The children must be undone last to first: row 1 goes into the empty grid, then 2 and 3 are
  // appended. Starting with row 3 would put it first, as the grid appends any number past the end.
  ASSERT_EQ(undo->Undo(), S_OK);
  EXPECT_EQ(Texts(), (TextList{L"one", L"two", L"three"}));
  // Compares whole cells, so numbers and dates must be back too, not just the texts checked above.
  EXPECT_EQ(Grid().rows, before) << Render(Grid().rows);
  // Nothing without a control or an undo manager.
  EXPECT_EQ(pgvPreviewDeleteAllRows(site_, painter_->views(), window_, host_, nullptr, &kCells, undo), -1);
  EXPECT_EQ(pgvPreviewDeleteAllRows(site_, painter_->views(), window_, host_, grid_, &kCells, nullptr), -1);
  undo->Clear();
  undo->Release();
}
