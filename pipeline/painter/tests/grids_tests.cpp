// kx_add_test: DESKTOP
// The painter's grids over a SQLite database: the options and column grids filled from the
// engine's descriptions (type texts as declared, rows past either side left empty), their
// layout at the window's resolution, the read-back checks with their messages (the previous
// destination kept), the initial-value words, and the option changes that swap the
// destination and apply their tab orders, colours and the table column's edit style, each
// typed into the grid and accepted as a user does.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/pipe_module.h"
#include "gvengine/gve_control.h"
#include "gvengine/gve_object.h"
#include "gvnetengine/gvnetengine.h"
#include "kxcommon/kc_db.h"
#include "kxcommon/kc_dialogs.h"
#include "kxpipeline/kxpipeline.h"
#include "kxpipepainter/kxpipepainter.h"
#include "kxsupport/odbc.h"
#include "kxsupport/temp.h"
#include "kxsupport/utf8.h"
#include "kxsystem.h"
#include "painter/derived_destination.h"
#include "painter/grids.h"
#include "painter/tests/painter_test_support.h"

namespace {

using kxpp::CellNumber;
using kxpp::CellText;

PipelinePainter* g_painter = nullptr;

std::vector<uint32_t> g_statuses;

void CALLBACK Hear(void* data, int event, uint32_t code, uintptr_t, intptr_t, const wchar_t*, const wchar_t* text2) {
  if (event == KXS_EVENT_BOX) static_cast<std::vector<std::wstring>*>(data)->push_back(text2 ? text2 : L"");
  if (event == KXS_EVENT_STATUS) g_statuses.push_back(code);
}

// The painter window as far as the grids reach it: their notifications go to the grids.
LRESULT CALLBACK PainterProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_COMMAND && g_painter && (LOWORD(wparam) == PDP_COLUMN_GRID || LOWORD(wparam) == PDP_OPTIONS_GRID))
    return kxpp::GridNotify(g_painter, LOWORD(wparam), HIWORD(wparam), reinterpret_cast<HWND>(lparam));
  if (message == WM_COMMAND && g_painter &&
      (LOWORD(wparam) == PDP_CMD_BLOB_PROPERTIES || LOWORD(wparam) == PDP_CMD_BLOB_CLEAR))
    return kxpp::BlobRowCommand(g_painter, LOWORD(wparam)) ? 0 : 1;
  return DefWindowProcW(window, message, wparam, lparam);
}

std::wstring Describe(HWND control, const wchar_t* request) {
  wchar_t* answer = GveDescribeWindow(control, request);
  std::wstring text = answer ? answer : L"";
  GveFreeString(answer);
  return text;
}

// The pop-up menu told to the host, and the command chosen.
struct MenuAnswer {
  std::wstring told;
  const wchar_t* answer;
};

int CALLBACK AnswerMenu(void* data, const wchar_t* kind, const wchar_t* request, wchar_t* answer, int size) {
  auto* menu = static_cast<MenuAnswer*>(data);
  if (wcscmp(kind, L"menu") != 0) return 0;
  menu->told = request;
  wcsncpy(answer, menu->answer, size - 1);
  answer[size - 1] = 0;
  return 1;
}

class GridsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ide_ = KxsHostCreate(0);
    ASSERT_NE(ide_, nullptr);
    settings_ = kxsupport::FreshTempPath(L"kxppgrids", L"kx.ini");
    ASSERT_TRUE(KxsHostSetSettingsFile(settings_.c_str()));
    KxsHostReportStatus(1);
    KxsHostSetListener(Hear, &boxes_);
    g_statuses.clear();
    database_ = kxsupport::FreshTempPath(L"kxppgrids", L"grids.db");
    connection_ = Connect();
    ASSERT_NE(connection_, nullptr);
    for (const wchar_t* statement :
         {L"create table src (id integer not null, name varchar(20), price decimal(10,2), born date, note text, "
          L"constraint src_pkey primary key (id))",
          L"create table dst (id integer not null, name varchar(20), extra varchar(5), constraint dst_pkey primary "
          L"key (id))",
          L"create table pair (id integer not null, name varchar(20))"})
      ASSERT_EQ(KcDbExecImmediate(connection_, statement), 1) << kxsupport::Narrow(connection_->message);
    WNDCLASSW wc{};
    wc.lpfnWndProc = PainterProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"kxpp_grids_test_painter";
    RegisterClassW(&wc);
    window_ = CreateWindowExW(0, wc.lpszClassName, L"", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 900, 500,
                              nullptr, nullptr, wc.hInstance, nullptr);
    ASSERT_NE(window_, nullptr);
    pool_ = KcPoolCreate(0);
    painter_.ide = ide_;
    painter_.pool = pipeline_.pool = pool_;
    painter_.subPool = pipeline_.subPool = KcSubPoolOpen(pool_);
    painter_.instance = pipeline_.instance = kxpp::ThisModule();
    painter_.painterWindow = painter_.frameWindow = window_;
    painter_.pipeline = &pipeline_;
    for (int i = 0; i < 5; ++i) painter_.initialValueTexts[i] = Text(kxpp::Text(8367 + i).c_str());
    pipeline_.meter = &meter_;
    pipeline_.sourceConnection = pipeline_.destinationConnection = connection_;
    pipeline_.sourceConnected = 1;
    g_painter = &painter_;
  }
  void TearDown() override {
    g_painter = nullptr;
    kxpp::ReleaseGrid(&painter_, &painter_.columnGrid);
    kxpp::ReleaseGrid(&painter_, &painter_.optionsGrid);
    kxpp::ReleaseGrid(&painter_, &painter_.errorHeaderGrid);
    for (TableDescription** d : {&pipeline_.source, &pipeline_.destination, &pipeline_.savedDestination,
                                 &pipeline_.pendingDestination, &pipeline_.destinationTable})
      if (*d) PlReleaseRecord(&pipeline_, *d);
    if (window_) DestroyWindow(window_);
    KxsHostSetListener(nullptr, nullptr);
    if (connection_) KcDbTransFree(connection_);
    KcSubPoolClose(pool_, painter_.subPool);
    KcPoolDestroy(pool_);
    KxsHostSetSettingsFile(nullptr);
    DeleteFileW(settings_.c_str());
    DeleteFileW(database_.c_str());
  }

  KcDbTransaction* Connect() { return pdp_test::ConnectSqlite(ide_->pool, database_); }
  wchar_t* Text(const wchar_t* text) { return KcPoolStrDup(pool_, text, painter_.subPool); }

  // The source of the SELECT and the destination derived from it, both grids made and filled.
  void Open(const wchar_t* select, bool derive = true) {
    pipeline_.source = PlDescribeSelect(&pipeline_, select, nullptr);
    ASSERT_NE(pipeline_.source, nullptr) << (pipeline_.message ? kxsupport::Narrow(pipeline_.message) : "");
    if (derive) {
      pipeline_.destination = kxpp::DeriveDestination(&painter_, pipeline_.source);
      ASSERT_NE(pipeline_.destination, nullptr);
    }
    ASSERT_TRUE(kxpp::MakeGrid(&painter_, PDP_OPTIONS_GRID));
    ASSERT_TRUE(kxpp::MakeGrid(&painter_, PDP_COLUMN_GRID));
    kxpp::DestinationTypesChanged(&painter_);
    kxpp::FillOptionsGrid(&painter_);
    kxpp::FillColumnGrid(&painter_);
    kxpp::ApplyOptionSet(&painter_, true);
    kxpp::LayoutGrids(&painter_);
  }
  // Back to no grids and no descriptions.
  void Reset() {
    kxpp::ReleaseGrid(&painter_, &painter_.columnGrid);
    kxpp::ReleaseGrid(&painter_, &painter_.optionsGrid);
    for (TableDescription** d : {&pipeline_.source, &pipeline_.destination, &pipeline_.savedDestination,
                                 &pipeline_.pendingDestination, &pipeline_.destinationTable})
      if (*d) PlReleaseRecord(&pipeline_, *d), *d = nullptr;
    if (pipeline_.message) KcPoolFree(pool_, pipeline_.message);
    pipeline_.message = nullptr;
    pipeline_.error = pipeline_.messageSource = 0;
    pipeline_.option = pipeline_.pendingOption = 0;
    pipeline_.blobs = nullptr;
    painter_.modified = painter_.gridsChanged = 0;
    painter_.focusAfterError = nullptr;
  }
  HWND Options() { return painter_.optionsGrid->control; }
  HWND Columns() { return painter_.columnGrid->control; }

  // The row's cells in column order, numbers as whole numbers.
  std::vector<std::wstring> Row(HWND control, int row, int columns, std::vector<int> numbers) {
    std::vector<std::wstring> cells;
    for (int column = 1; column <= columns; ++column) {
      bool number = false;
      for (int n : numbers) number = number || n == column;
      if (!number) {
        cells.push_back(CellText(control, row, column));
        continue;
      }
      double value = 0;
      cells.push_back(GveGetItemNumber(control, row, column, &value, 0, 0) == 0
                          ? std::to_wstring(static_cast<long long>(value))
                          : L"");
    }
    return cells;
  }
  std::vector<std::wstring> ColumnRow(int row) {
    return Row(Columns(), row, kxpp::kColumnGridColumns, {5, 6, 7, 8, 10, 11, 12});
  }

  // Types the text into the cell and accepts it as a Tab out of the cell does.
  void Type(HWND control, int row, int column, const wchar_t* text) {
    SetFocus(control);
    ASSERT_GE(GveSetCurrentCell(control, row, column), 0);
    GveSetEditText(control, text);
    EXPECT_GE(GveSendMessage(control, GV_MSG_ACCEPT_TEXT, 0, 0), 0) << kxsupport::Narrow(text);
  }

  SyIdeContext* ide_ = nullptr;
  std::wstring settings_, database_;
  KcDbTransaction* connection_ = nullptr;
  HWND window_ = nullptr;
  KCPOOL pool_ = nullptr;
  std::vector<std::wstring> boxes_;
  MeterRecord meter_{};
  PipelineDefinition pipeline_{};
  PipelinePainter painter_{};
};

TEST_F(GridsTest, FillsBothGridsInTheirColumnOrder) {
  Open(L"select id, name, price, born, note from src");
  EXPECT_EQ(Row(Options(), 1, kxpp::kOptionsGridColumns, {3, 4, 5, 6}),
            (std::vector<std::wstring>{L"src", L"src_pkey", L"0", L"100", L"100", L"0"}));
  EXPECT_EQ(GveSendMessage(Columns(), GV_MSG_ROW_COUNT, 0, 0), 5);
  // The key column, a decimal with its width and decimals, and a date without either.
  const std::vector<std::wstring> id = ColumnRow(1), price = ColumnRow(3), born = ColumnRow(4);
  EXPECT_EQ(id[0], L"id");
  EXPECT_EQ(id[2], L"id");
  EXPECT_EQ(id[4], L"1");
  EXPECT_EQ(id[11], L"-1");
  // The type texts as the database describes them, with their width and decimals.
  EXPECT_NE(price[1].find(L"(10,2)"), std::wstring::npos) << kxsupport::Narrow(price[1]);
  EXPECT_NE(price[3].find(L"(10,2)"), std::wstring::npos) << kxsupport::Narrow(price[3]);
  EXPECT_EQ(std::vector<std::wstring>(price.begin() + 4, price.begin() + 7),
            (std::vector<std::wstring>{L"0", L"10", L"2"}));
  EXPECT_EQ(price[9], L"1");
  EXPECT_EQ(price[10], L"1");
  EXPECT_EQ(born[9], L"-1");
  EXPECT_EQ(born[10], L"-1");
  // Initial values show in the painter's words.
  EXPECT_EQ(born[8], painter_.initialValueTexts[1]);
  // The column grid carries its protections: no width on a date, no value on a blob row.
  EXPECT_NE(Describe(Columns(), L"dest_precision.visible").find(L"dest_bprecision"), std::wstring::npos);
  EXPECT_NE(Describe(Columns(), L"dest_name.protect").find(L"dest_bblob"), std::wstring::npos);
  // Create: the destination is editable.
  EXPECT_EQ(Describe(Columns(), L"dest_name.tabsequence"), L"10");
  EXPECT_EQ(Describe(Columns(), L"dest_key.tabsequence"), L"30");
  EXPECT_EQ(Describe(Options(), L"key.tabsequence"), L"20");
  EXPECT_EQ(Describe(Options(), L"cataloginfo.visible"), L"1");
  // Each title stays over its column, the first over the source names.
  for (const wchar_t* name : {L"source_name", L"source_type", L"dest_name", L"dest_key", L"dest_value"})
    EXPECT_EQ(Describe(Columns(), (std::wstring(name) + L"_t.x").c_str()),
              Describe(Columns(), (std::wstring(name) + L".x").c_str()))
        << kxsupport::Narrow(name);
}

TEST_F(GridsTest, RowsPastEitherSideStayEmpty) {
  Open(L"select id, name from src", false);
  pipeline_.destination = PlDescribeTable(&pipeline_, L"dst");
  ASSERT_NE(pipeline_.destination, nullptr);
  kxpp::FillColumnGrid(&painter_);
  ASSERT_EQ(GveSendMessage(Columns(), GV_MSG_ROW_COUNT, 0, 0), 3);
  std::vector<std::wstring> extra = ColumnRow(3);
  EXPECT_EQ(extra[0], L"");
  EXPECT_EQ(extra[1], L"");
  EXPECT_EQ(extra[2], L"extra");
  // A source with more columns than the destination: the destination's cells stay empty.
  PlReleaseRecord(&pipeline_, pipeline_.source);
  pipeline_.source = PlDescribeSelect(&pipeline_, L"select id, name, price, born from src", nullptr);
  kxpp::FillColumnGrid(&painter_);
  ASSERT_EQ(GveSendMessage(Columns(), GV_MSG_ROW_COUNT, 0, 0), 4);
  const std::vector<std::wstring> born = ColumnRow(4);
  EXPECT_EQ(born[0], L"born");
  for (size_t i = 2; i < born.size(); ++i) EXPECT_EQ(born[i], L"") << i;
}

TEST_F(GridsTest, LaysTheGridsOutAtTheWindowsResolution) {
  struct Case {
    int dpi, options, header, minimum;
  } cases[] = {{0, 74, 50, 75}, {96, 74, 50, 74}, {120, 92, 62, 93}, {144, 111, 75, 112}};
  for (const Case& c : cases) {
    EXPECT_EQ(kxpp::OptionsGridHeight(c.dpi), c.options) << c.dpi;
    EXPECT_EQ(kxpp::ErrorHeaderHeight(c.dpi), c.header) << c.dpi;
    EXPECT_EQ(kxpp::ColumnGridMinimum(c.dpi), c.minimum) << c.dpi;
  }
  Open(L"select id, name from src");
  HDC dc = GetDC(window_);
  const int dpi = GetDeviceCaps(dc, LOGPIXELSY);
  ReleaseDC(window_, dc);
  RECT client{}, options{}, columns{};
  GetClientRect(window_, &client);
  GetWindowRect(Options(), &options);
  GetWindowRect(Columns(), &columns);
  EXPECT_EQ(options.bottom - options.top, kxpp::OptionsGridHeight(dpi));
  EXPECT_EQ(options.right - options.left, client.right);
  EXPECT_EQ(columns.top, options.bottom);
  EXPECT_EQ(columns.bottom - columns.top, client.bottom - kxpp::OptionsGridHeight(dpi));
  EXPECT_TRUE(IsWindowVisible(Options()));
  // A hidden column grid hides the options grid too.
  painter_.columnGrid->hidden = 1;
  kxpp::LayoutGrids(&painter_);
  EXPECT_FALSE(IsWindowVisible(Options()));
  EXPECT_FALSE(IsWindowVisible(Columns()));
}

// Each read-back or key check refused: its message, and the destination as it was.
TEST_F(GridsTest, RefusedGridsKeepThePreviousDestination) {
  struct Edit {
    int grid;  // 1 options, 2 columns
    int row, column;
    const wchar_t* text;
  };
  struct Case {
    const char* what;
    std::vector<Edit> edits;
    bool blob;
    UINT message;
  } const cases[] = {
      {"no table name", {{1, 1, kxpp::kTable, L""}}, false, 1102},
      {"a blank table name", {{1, 1, kxpp::kTable, L"   "}}, false, 1102},
      {"no column name", {{2, 2, kxpp::kDestName, L""}}, false, 1103},
      {"a column name starting with a blank", {{2, 2, kxpp::kDestName, L" name"}}, false, 1103},
      {"update without key columns", {{1, 1, kxpp::kOption, L"4"}, {2, 1, kxpp::kDestKey, L"0"}}, false, 8314},
      {"a key without a key name", {{1, 1, kxpp::kKeyName, L""}}, false, 8313},
      {"a key name starting with a blank", {{1, 1, kxpp::kKeyName, L" k"}}, false, 8313},
      {"a key name without key columns", {{2, 1, kxpp::kDestKey, L"0"}}, false, 8315},
      {"a blob without key columns", {{2, 1, kxpp::kDestKey, L"0"}}, true, 8359},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Open(L"select id, name, born from src");
    if (c.blob) {
      pipeline_.blobs = KcListCreate(pool_, painter_.subPool);
      auto* blob = static_cast<PipelineBlobColumn*>(KcPoolAlloc(pool_, sizeof(PipelineBlobColumn), painter_.subPool));
      std::memset(blob, 0, sizeof *blob);
      blob->destination.name = Text(L"picture");
      blob->inList = blob->newColumn = 1;
      KcListAppend(pipeline_.blobs, blob);
    }
    // The values go in without the change handling a typed option runs.
    painter_.fillingGrids = 1;
    for (const Edit& e : c.edits) GveSetItemString(e.grid == 1 ? Options() : Columns(), e.row, e.column, e.text);
    painter_.fillingGrids = 0;
    TableDescription* before = pipeline_.destination;
    EXPECT_FALSE(kxpp::ApplyGrids(&painter_));
    EXPECT_EQ(pipeline_.destination, before);
    EXPECT_EQ(pipeline_.option, 0);
    ASSERT_NE(pipeline_.message, nullptr);
    EXPECT_EQ(std::wstring(pipeline_.message), kxpp::Text(c.message));
    EXPECT_EQ(pipeline_.error, c.message < 8000 ? -1 : static_cast<int32_t>(c.message));
    EXPECT_EQ(pipeline_.messageSource, 'P');
    if (c.message > 8000) {
      EXPECT_EQ(GveSendMessage(Options(), GV_MSG_CURRENT_COLUMN, 0, 0), kxpp::kKeyName);
      EXPECT_EQ(painter_.focusAfterError, Options());
      EXPECT_EQ(painter_.gridsChanged, 1);
    }
    Reset();
  }
}

TEST_F(GridsTest, AcceptedGridsBecomeTheDestination) {
  Open(L"select id, name, price, born, born as due from src");
  HWND columns = Columns();
  painter_.fillingGrids = 1;
  GveSetItemString(columns, 2, kxpp::kDestName, L"full_name");
  // "exclude" leaves the column out of the transfer.
  GveSetItemString(columns, 2, kxpp::kDestValue, painter_.initialValueTexts[2]);
  // A value the type does not take is replaced by the type's default, shown in the grid.
  GveSetItemString(columns, 3, kxpp::kDestValue, L"not a number");
  // The localized word is stored as its keyword; an empty value takes the type's default.
  GveSetItemString(columns, 4, kxpp::kDestValue, painter_.initialValueTexts[1]);
  GveSetItemString(columns, 5, kxpp::kDestValue, L"");
  GveSetItemString(Options(), 1, kxpp::kCommit, L"25");
  GveSetItemString(Options(), 1, kxpp::kTable, L"  copied");
  painter_.fillingGrids = 0;
  ASSERT_TRUE(kxpp::ApplyGrids(&painter_)) << (pipeline_.message ? kxsupport::Narrow(pipeline_.message) : "");
  const TableDescription* d = pipeline_.destination;
  ASSERT_EQ(d->columnCount, 5);
  EXPECT_EQ(std::wstring(d->tableName), L"copied");
  EXPECT_EQ(pipeline_.commitFactor, 25);
  EXPECT_EQ(d->keyCount, 1);
  EXPECT_EQ(d->columns[0].key, 1);
  EXPECT_EQ(std::wstring(d->keyName), L"src_pkey");
  EXPECT_EQ(std::wstring(d->columns[1].name), L"full_name");
  EXPECT_EQ(d->columns[1].length, d->columns[1].width + 1);
  EXPECT_EQ(d->columns[1].excluded, 1);
  EXPECT_EQ(std::wstring(d->columns[1].initialValue), PL_INITIAL_EXCLUDE);
  wchar_t* decimalDefault = PlDefaultInitialValue(&pipeline_, d->columns[2].typeId);
  ASSERT_NE(decimalDefault, nullptr);
  EXPECT_EQ(std::wstring(d->columns[2].initialValue), decimalDefault);
  EXPECT_EQ(CellText(columns, 3, kxpp::kDestValue), kxpp::ShownInitialValue(&painter_, decimalDefault));
  EXPECT_NE(d->columns[2].validated, 0);
  KcPoolFree(pool_, decimalDefault);
  EXPECT_EQ(d->columns[3].typeId, PL_TYPE_DATE);
  EXPECT_EQ(std::wstring(d->columns[3].initialValue), PL_INITIAL_TODAY);
  wchar_t* dateDefault = PlDefaultInitialValue(&pipeline_, PL_TYPE_DATE);
  ASSERT_NE(dateDefault, nullptr);
  EXPECT_EQ(std::wstring(d->columns[4].initialValue), dateDefault);
  KcPoolFree(pool_, dateDefault);
  EXPECT_EQ(painter_.gridsChanged, 0);
}

// Options typed into the grid as a user does: each group's tab orders and colours, the
// table column's edit style, and the destination swapped and restored.
TEST_F(GridsTest, TheOptionDecidesWhatTheDestinationCellsTake) {
  Open(L"select id, name from src");
  painter_.fillingGrids = 1;
  GveSetItemString(Columns(), 2, kxpp::kDestName, L"edited_name");
  painter_.fillingGrids = 0;
  painter_.gridsChanged = 0;
  GveSetCurrentCell(Options(), 1, kxpp::kTable);
  Type(Options(), 1, kxpp::kTable, L"dst");
  EXPECT_EQ(painter_.modified, 1);
  EXPECT_EQ(painter_.gridsChanged, 1);

  struct Case {
    const wchar_t* option;
    int16_t value;
    const wchar_t* destName;  // the second destination column's name
    const wchar_t* nameTab;
    const wchar_t* keyTab;
    const wchar_t* optionsKeyTab;
    const wchar_t* nameColour;
    const wchar_t* tableStyle;
    const wchar_t* catalog;
  } const cases[] = {
      {L"3", 3, L"name", L"0", L"0", L"0", L"75530240", L"ddlb", L"0"},              // append: the existing table
      {L"4", 4, L"name", L"0", L"30", L"0", L"75530240", L"ddlb", L"0"},             // update: the key is tabbable
      {L"2", 2, L"name", L"0", L"0", L"0", L"75530240", L"ddlb", L"0"},              // refresh: the key reloaded
      {L"0", 0, L"edited_name", L"10", L"30", L"20", L"1090518784", L"edit", L"1"},  // create: as edited
      {L"1", 1, L"edited_name", L"10", L"30", L"20", L"1090518784", L"edit", L"1"},  // replace: the same
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(kxsupport::Narrow(c.option));
    Type(Options(), 1, kxpp::kOption, c.option);
    EXPECT_EQ(pipeline_.option, c.value);
    EXPECT_EQ(pipeline_.pendingOption, c.value);
    ASSERT_NE(pipeline_.destination, nullptr);
    ASSERT_GE(pipeline_.destination->columnCount, 2);
    EXPECT_EQ(std::wstring(pipeline_.destination->columns[1].name), c.destName);
    EXPECT_EQ(CellText(Columns(), 2, kxpp::kDestName), c.destName);
    EXPECT_EQ(Describe(Columns(), L"dest_name.tabsequence"), c.nameTab);
    EXPECT_EQ(Describe(Columns(), L"dest_key.tabsequence"), c.keyTab);
    EXPECT_EQ(Describe(Options(), L"key.tabsequence"), c.optionsKeyTab);
    EXPECT_EQ(Describe(Columns(), L"dest_name.background.color"), c.nameColour);
    EXPECT_EQ(Describe(Options(), L"table.edit.style"), c.tableStyle);
    EXPECT_EQ(Describe(Options(), L"cataloginfo.visible"), c.catalog);
    EXPECT_EQ(CellNumber(Options(), 1, kxpp::kOption), c.value);
  }
  EXPECT_TRUE(boxes_.empty()) << (boxes_.empty() ? "" : kxsupport::Narrow(boxes_[0]));
}

// A blob column's row follows the column rows, protected as a blob row; Clear takes it out
// of the list and the grid and leaves the definition to be saved under a name.
TEST_F(GridsTest, BlobRowsFollowTheColumnsAndClearTakesThemOut) {
  Open(L"select id, name from src");
  pipeline_.blobs = KcListCreate(pool_, painter_.subPool);
  auto* blob = static_cast<PipelineBlobColumn*>(KcPoolAlloc(pool_, sizeof(PipelineBlobColumn), painter_.subPool));
  std::memset(blob, 0, sizeof *blob);
  blob->sourceTable = Text(L"src");
  blob->sourceColumn = Text(L"picture");
  blob->destination.name = Text(L"picture");
  blob->destination.typeText = Text(L"blob");
  blob->inList = blob->newColumn = 1;
  KcListAppend(pipeline_.blobs, blob);
  kxpp::FillColumnGrid(&painter_);
  ASSERT_EQ(GveSendMessage(Columns(), GV_MSG_ROW_COUNT, 0, 0), 3);
  const std::vector<std::wstring> row = ColumnRow(3);
  EXPECT_EQ(row[0], L"src");
  EXPECT_EQ(row[1], L"picture");
  EXPECT_EQ(row[2], L"picture");
  EXPECT_EQ(row[3], L"blob");
  EXPECT_EQ(row[7], L"1");
  EXPECT_EQ(row[11], L"1");
  // A right click on the blob row offers its menu, Properties grayed without a source key;
  // the choice of Clear comes back to the painter window as its command.
  MenuAnswer menu{L"", L"8192"};
  KcSetDialogAnswerer(AnswerMenu, &menu);
  pipeline_.sourceHasKey = 0;
  // The third row's middle: below the 20-pixel header and two rows.
  const LPARAM third = MAKELPARAM(60, 20 + 2 * 20 + 10);
  SendMessageW(Columns(), WM_RBUTTONDOWN, MK_RBUTTON, third);
  SendMessageW(Columns(), WM_RBUTTONUP, 0, third);
  KcSetDialogAnswerer(nullptr, nullptr);
  EXPECT_EQ(painter_.blobRow, 3);
  EXPECT_EQ(menu.told, L"&Properties... (grayed)|&Clear");
  EXPECT_EQ(KcListCount(pipeline_.blobs), 0u);
  EXPECT_EQ(GveSendMessage(Columns(), GV_MSG_ROW_COUNT, 0, 0), 2);
  EXPECT_EQ(painter_.modified, 1);
  EXPECT_EQ(painter_.untitled, 1);
  // While a transfer runs nothing is cleared.
  painter_.busy = 1;
  EXPECT_FALSE(kxpp::BlobRowCommand(&painter_, PDP_CMD_BLOB_CLEAR));
}

// Read back past either side: a column past the source links to its own type in the new
// description (not into the one it replaces), and a blob row after a longer source is read
// from its own row.
TEST_F(GridsTest, ReadBackPastEitherSide) {
  Open(L"select id, name from src", false);
  pipeline_.destination = PlDescribeTable(&pipeline_, L"dst");
  ASSERT_NE(pipeline_.destination, nullptr);
  kxpp::FillOptionsGrid(&painter_);
  kxpp::FillColumnGrid(&painter_);
  painter_.fillingGrids = 1;
  GveSetItemString(Options(), 1, kxpp::kKeyName, L"dst_pkey");
  painter_.fillingGrids = 0;
  ASSERT_TRUE(kxpp::ApplyGrids(&painter_)) << (pipeline_.message ? kxsupport::Narrow(pipeline_.message) : "");
  const TableDescription* d = pipeline_.destination;
  ASSERT_EQ(d->columnCount, 3);
  EXPECT_EQ(d->columns[0].sourceType, &pipeline_.source->columns[0]);
  EXPECT_EQ(d->columns[2].sourceType, &d->columns[2]);
  EXPECT_EQ(std::wstring(d->columns[2].name), L"extra");
  Reset();

  Open(L"select id, name, born from src", false);
  pipeline_.destination = PlDescribeTable(&pipeline_, L"pair");
  ASSERT_NE(pipeline_.destination, nullptr);
  pipeline_.blobs = KcListCreate(pool_, painter_.subPool);
  auto* blob = static_cast<PipelineBlobColumn*>(KcPoolAlloc(pool_, sizeof(PipelineBlobColumn), painter_.subPool));
  std::memset(blob, 0, sizeof *blob);
  blob->destination.name = Text(L"picture");
  blob->destination.typeText = Text(L"blob");
  blob->inList = blob->newColumn = 1;
  KcListAppend(pipeline_.blobs, blob);
  kxpp::FillOptionsGrid(&painter_);
  kxpp::FillColumnGrid(&painter_);
  ASSERT_EQ(GveSendMessage(Columns(), GV_MSG_ROW_COUNT, 0, 0), 4);
  painter_.fillingGrids = 1;
  GveSetItemString(Options(), 1, kxpp::kKeyName, L"pair_pkey");
  GveSetItemString(Columns(), 1, kxpp::kDestKey, L"1");
  GveSetItemString(Columns(), 4, kxpp::kDestType, L"text");
  painter_.fillingGrids = 0;
  ASSERT_TRUE(kxpp::ApplyGrids(&painter_)) << (pipeline_.message ? kxsupport::Narrow(pipeline_.message) : "");
  EXPECT_EQ(std::wstring(blob->destination.typeText), L"text");
}

// A large column the retrieval names but the existing destination leaves out (it is moved
// by key into a column of its own) takes no row beside the destination's columns: each row
// shows the source column the run writes into its destination column, the blob row after.
TEST_F(GridsTest, AColumnMovedByKeyTakesNoRowBesideTheDestination) {
  Open(L"select id, note, name from src", false);
  pipeline_.destination = PlDescribeTable(&pipeline_, L"pair");
  ASSERT_NE(pipeline_.destination, nullptr);
  pipeline_.blobs = KcListCreate(pool_, painter_.subPool);
  auto* blob = static_cast<PipelineBlobColumn*>(KcPoolAlloc(pool_, sizeof(PipelineBlobColumn), painter_.subPool));
  std::memset(blob, 0, sizeof *blob);
  blob->sourceTable = Text(L"src");
  blob->sourceColumn = Text(L"note");
  blob->destination.name = Text(L"memo");
  blob->destination.typeText = Text(L"text");
  blob->inList = 1;
  KcListAppend(pipeline_.blobs, blob);
  kxpp::FillOptionsGrid(&painter_);
  kxpp::FillColumnGrid(&painter_);
  ASSERT_EQ(GveSendMessage(Columns(), GV_MSG_ROW_COUNT, 0, 0), 3);
  const std::vector<std::wstring> rows[] = {ColumnRow(1), ColumnRow(2), ColumnRow(3)};
  EXPECT_EQ(rows[0][0] + L"|" + rows[0][2], L"id|id");
  EXPECT_EQ(rows[1][0] + L"|" + rows[1][2], L"name|name");
  EXPECT_EQ(rows[2][0] + L"|" + rows[2][1] + L"|" + rows[2][2], L"src|note|memo");
  painter_.fillingGrids = 1;
  GveSetItemString(Options(), 1, kxpp::kKeyName, L"pair_pkey");
  GveSetItemString(Columns(), 1, kxpp::kDestKey, L"1");
  painter_.fillingGrids = 0;
  ASSERT_TRUE(kxpp::ApplyGrids(&painter_)) << (pipeline_.message ? kxsupport::Narrow(pipeline_.message) : "");
  // The read back links each destination column to the source column beside it.
  EXPECT_EQ(pipeline_.destination->columns[1].sourceType, &pipeline_.source->columns[2]);
}

// The initial-value list follows the row's type, the table list holds the destination's
// tables, and a refused value puts its hint in the status bar until the next change.
TEST_F(GridsTest, DropDownsAndHintsFollowTheCell) {
  Open(L"select id, name, born from src");
  const std::wstring spaces = painter_.initialValueTexts[0], today = painter_.initialValueTexts[1],
                     exclude = painter_.initialValueTexts[2], zero = painter_.initialValueTexts[3],
                     none = painter_.initialValueTexts[4];
  struct Case {
    int row;
    std::wstring word;     // the type's own word
    std::wstring missing;  // a word another type offers
  } const cases[] = {{1, zero, spaces}, {2, spaces, today}, {3, today, zero}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    GveSetCurrentCell(Columns(), c.row, kxpp::kDestValue);
    kxpp::GridNotify(&painter_, PDP_COLUMN_GRID, GV_NOTIFY_ITEM_FOCUS_CHANGED, Columns());
    const std::wstring values = Describe(Columns(), L"dest_value.values");
    for (const std::wstring& word : {exclude, none, c.word})
      EXPECT_NE(values.find(word), std::wstring::npos) << kxsupport::Narrow(values);
    EXPECT_EQ(values.find(c.missing), std::wstring::npos) << kxsupport::Narrow(values);
  }
  // The list of an existing table's option, filled once as it drops down.
  kxpp::SetTableColumnStyle(&painter_, false);
  GveSetCurrentCell(Options(), 1, kxpp::kTable);
  kxpp::GridNotify(&painter_, PDP_OPTIONS_GRID, 2327, Options());
  const std::wstring tables = Describe(Options(), L"table.values");
  EXPECT_NE(tables.find(L"dst"), std::wstring::npos) << kxsupport::Narrow(tables);
  EXPECT_NE(tables.find(L"src"), std::wstring::npos) << kxsupport::Narrow(tables);
  EXPECT_EQ(painter_.tableListFilled, 1);

  struct Hint {
    int grid, row, column;
    uint32_t status;  // 0: none
  } const hints[] = {{PDP_OPTIONS_GRID, 1, kxpp::kTable, 8311},
                     {PDP_OPTIONS_GRID, 1, kxpp::kCommit, 8316},
                     {PDP_COLUMN_GRID, 2, kxpp::kDestName, 8312},
                     {PDP_COLUMN_GRID, 2, kxpp::kDestType, 0}};
  for (const Hint& h : hints) {
    SCOPED_TRACE(h.status);
    HWND control = h.grid == PDP_OPTIONS_GRID ? Options() : Columns();
    g_statuses.clear();
    painter_.hintShown = 0;
    GveSetCurrentCell(control, h.row, h.column);
    EXPECT_EQ(kxpp::GridNotify(&painter_, h.grid, GV_NOTIFY_ITEM_ERROR, control), 1);
    EXPECT_EQ(g_statuses, h.status ? std::vector<uint32_t>{h.status} : std::vector<uint32_t>{});
    EXPECT_EQ(painter_.hintShown, h.status ? 1 : 0);
  }
  // The next change brings back "Ready".
  g_statuses.clear();
  painter_.hintShown = 1;
  Type(Columns(), 2, kxpp::kDestName, L"renamed");
  EXPECT_EQ(g_statuses, std::vector<uint32_t>{8301});
  EXPECT_EQ(painter_.hintShown, 0);
}

// A type typed into the column grid sets the row's has-width and has-decimals flags.
TEST_F(GridsTest, TypedTypesSetTheWidthFlags) {
  Open(L"select id, name from src");
  Type(Columns(), 2, kxpp::kDestType, L"decimal(12,3)");
  EXPECT_EQ(CellNumber(Columns(), 2, kxpp::kDestHasPrecision), 1);
  EXPECT_EQ(CellNumber(Columns(), 2, kxpp::kDestHasScale), 1);
  Type(Columns(), 2, kxpp::kDestType, L"date");
  EXPECT_EQ(CellNumber(Columns(), 2, kxpp::kDestHasPrecision), -1);
  EXPECT_EQ(CellNumber(Columns(), 2, kxpp::kDestHasScale), -1);
  EXPECT_EQ(painter_.modified, 1);
}

}  // namespace
