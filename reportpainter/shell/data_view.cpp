// The data view (GVDA): a spreadsheet grid over the report's data definition showing the
// rows stored with the report. Each insert, delete and cell change is recorded for undo;
// after each change the grid's rows (its "gridvale.syntax.data" text) become the
// definition's stored rows, which the source writer saves with the report.
#include "shell/data_view.h"

#include <cwchar>
#include <cwctype>
#include <new>
#include <string>

#include "canvas/canvas_module.h"
#include "gvengine/gve_control.h"
#include "gvengine/gve_object.h"
#include "gvnetengine/gvnetengine.h"
#include "kxcommon/kc_db.h"
#include "kxcommon/kc_decimal.h"
#include "kxcommon/kc_pool.h"
#include "layout/column_lists.h"
#include "layout/painter_utils.h"
#include "shell/layout_commands.h"
#include "shell/layout_print.h"
#include "shell/painter.h"
#include "shell/run_window.h"
#include "shell/undo_records.h"
#include "shell/view_base.h"
#include "shell/view_menus.h"

namespace gvd {

namespace {

// Turns the definition's columns into a grid source text, has the engine build a window from it,
// and copies the grid's rows back into the definition's trailing text after edits. Control enters
// through window messages, commands and view notifications; the grid's own notifications arrive in
// OnCommand and go on to OnGridNotify. A cell edit takes two steps: the item-changed notification
// keeps the old value, and CloseEdit later reads the new one, records the difference and stores
// the rows. A rebuild reads the rows back from the trailing text, so edits survive it only once
// StoreRows has run.
constexpr int kGridId = 1;
constexpr UINT kInsertRow = 8308, kDeleteRow = 8309, kDeleteAllRows = 8310, kItemChange = 8311;
constexpr UINT kCloseEdit = WM_APP + 55;

// A null and an empty compute text both mean that the column has no expression.
bool Computed(const GvColumnEntry& column) { return column.compute && column.compute[0]; }

// Gives null when the context or its layout is missing, which happens before the context is ready
// and after it is gone, so callers test the result.
GvDataDefinition* Definition(GvPainterContext* context) {
  return context && context->layout ? context->layout->data : nullptr;
}

// A char column without a positive length becomes char(255), as does an unknown type; type 1 with
// length 40 gives char(40). ColumnType turns the same words back into the same numbers, so a
// change to a word here needs its match there.
std::wstring TypeWord(const GvColumnEntry& column) {
  switch (column.type) {
    case 1:
      return L"char(" + std::to_wstring(column.charLength > 0 ? column.charLength : 255) + L")";
    case 10:
      return L"decimal(" + std::to_wstring(column.decimals) + L")";
    case 2:
      return L"number";
    case 3:
      return L"datetime";
    case 4:
      return L"date";
    case 5:
      return L"time";
    case 6:
      return L"timestamp";
    case 11:
      return L"real";
    case 12:
      return L"long";
    case 13:
      return L"ulong";
    default:
      return L"char(255)";
  }
}

// Finds an engine export by ordinal in the module that is already loaded; GetModuleHandleW neither
// loads it nor adds a reference. The result is null when the module or the ordinal is absent, so
// callers test it. The cast is unchecked: Fn must have the exact signature of that ordinal.
template <class Fn>
Fn EngineCall(int ordinal) {
  HMODULE engine = GetModuleHandleW(L"gvnetengine.dll");
  return engine ? reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(engine, MAKEINTRESOURCEA(ordinal))))
                : nullptr;
}

// The grid's cells as the undo records read and set them: texts, numbers, decimals and
// dates.
int ColumnCount(HWND grid) {
  // The engine allocates the text, so it is converted first and then given back; no answer counts
  // as -1.
  wchar_t* count = GveDescribeWindow(grid, L"gridvale.column.count");
  const int value = count ? _wtoi(count) : -1;
  GveFreeString(count);
  return value;
}

// Compares char and decimal by prefix because their words carry a size: "decimal(2)" gives 10. The
// other words must match whole, and an unknown one gives 0, for which ReadCell has no value to
// deliver.
int ColumnType(HWND grid, int column) {
  wchar_t* type = GveDescribeWindow(grid, (L"#" + std::to_wstring(column) + L".coltype").c_str());
  std::wstring text = type ? type : L"";
  GveFreeString(type);
  if (text.rfind(L"char", 0) == 0) return 1;
  if (text.rfind(L"decimal", 0) == 0) return 10;
  if (text == L"long") return 12;
  if (text == L"ulong") return 13;
  if (text == L"real") return 11;
  if (text == L"number") return 2;
  if (text == L"datetime") return 3;
  if (text == L"date") return 4;
  if (text == L"time") return 5;
  if (text == L"timestamp") return 6;
  return 0;
}

// Backs the text pointer that ReadCell hands out. The next read of a text or null cell on the same
// thread overwrites it, so a caller that keeps a text must copy it first.
thread_local std::wstring g_readText;

// Answers 0 for a value, -6 for null and -1 for failure. The cell is read as text first whatever
// its type, because that read also tells null from a value. It sets isNull but never clears it, so
// the caller passes a freshly reset snapshot.
int ReadCell(HWND grid, int row, int column, int type, GvCellSnapshot* value) {
  auto get = EngineCall<GV_PFN_gvWndGetItemString>(GV_ORDINAL_gvWndGetItemString);
  if (!get || !value) return -1;
  wchar_t text[4096] = L"";
  int32_t length = 4096;
  const int32_t got = get(grid, row, column, 0, 0, text, &length);
  if (got == -6) {
    // The engine's answer for a null value.
    g_readText.clear();
    value->text = g_readText.data();
    value->isNull = 1;
    return -6;
  }
  if (got < 0) return -1;
  // An empty text is a value here and not a null; the test below treats it as null for the types
  // that are left.
  if (type == 1 || type == 6) {
    g_readText = text;
    value->text = g_readText.data();
    return 0;
  }
  if (!text[0]) {
    value->isNull = 1;
    return -6;
  }
  if (type == 2 || type == 11 || type == 12 || type == 13) {
    value->number = wcstod(text, nullptr);
    return 0;
  }
  // Decimals and dates are read as the engine holds them, so that the snapshots compare and
  // an undo puts back every digit and the whole date.
  if (type == 10) {
    // The decimal is what the snapshot keeps in full; number is filled from the text beside it as
    // a double.
    auto decimal = EngineCall<GV_PFN_gvWndGetItemDecimal>(GV_ORDINAL_gvWndGetItemDecimal);
    if (!decimal || decimal(grid, row, column, &value->decimal, 0, 0) < 0) return -1;
    value->number = wcstod(text, nullptr);
    return 0;
  }
  if (type == 3 || type == 4 || type == 5) {
    auto date = EngineCall<GV_PFN_gvWndGetItemDate>(GV_ORDINAL_gvWndGetItemDate);
    // The engine fills this structure through a bare pointer, so a different size would let it
    // write past the field or leave part of it unset.
    static_assert(sizeof(GvCellDateTime) == 12, "the engine's 12-byte date-time");
    return date && date(grid, row, column, &value->dateTime, 0, 0) >= 0 ? 0 : -1;
  }
  return -1;
}

// The order of the cases matters: a null decimal and then the other non-text nulls are handled
// before the code looks at any value field. Answers 0 when the engine took the value and -1
// otherwise, also when the engine function cannot be found.
int WriteCell(HWND grid, int row, int column, int type, const GvCellSnapshot* value) {
  if (!value) return -1;
  if (value->isNull && type == 10) {
    // A decimal's null is a null decimal value.
    KcDecimal none{};
    KcDecReset(&none, 1);
    auto set = EngineCall<GV_PFN_gvWndSetItemDecimal>(GV_ORDINAL_gvWndSetItemDecimal);
    return set && set(grid, row, column, &none) >= 0 ? 0 : -1;
  }
  if (value->isNull && type != 1 && type != 6) {
    auto set = EngineCall<GV_PFN_gvWndSetItemNull>(GV_ORDINAL_gvWndSetItemNull);
    return set && set(grid, row, column) >= 0 ? 0 : -1;
  }
  // Null texts come this way too and are written as an empty string when the snapshot has no text
  // pointer.
  if (type == 1 || type == 6) {
    auto set = EngineCall<GV_PFN_gvWndSetItemString>(GV_ORDINAL_gvWndSetItemString);
    return set && set(grid, row, column, value->text ? value->text : L"") >= 0 ? 0 : -1;
  }
  if (type == 10) {
    auto set = EngineCall<GV_PFN_gvWndSetItemDecimal>(GV_ORDINAL_gvWndSetItemDecimal);
    return set && set(grid, row, column, &value->decimal) >= 0 ? 0 : -1;
  }
  if (type == 3 || type == 4 || type == 5) {
    auto set = EngineCall<GV_PFN_gvWndSetItemDate>(GV_ORDINAL_gvWndSetItemDate);
    return set && set(grid, row, column, &value->dateTime) >= 0 ? 0 : -1;
  }
  // The number types 2, 11, 12 and 13 end here and are all written from the double that ReadCell
  // filled.
  auto set = EngineCall<GV_PFN_gvWndSetItemDouble>(GV_ORDINAL_gvWndSetItemDouble);
  return set && set(grid, row, column, &value->number) >= 0 ? 0 : -1;
}

// Filled by position, so the order must follow the members of GvGridCells.
const GvGridCells kCells = {ColumnCount, ColumnType, ReadCell, WriteCell};

// The record of notification 256: a painter command for the views.
struct PainterCommandRecord {
  // OnNotify casts its untyped data pointer to this layout, so the order and size of the fields
  // must stay those the sender uses.
  uint32_t id;
  HWND control;
  uint32_t code;
};

// A text in the engine's double quotes, its quotes and tildes escaped.
std::wstring EngineQuoted(const wchar_t* text) {
  std::wstring quoted = L"\"";
  for (const wchar_t* p = text; *p; ++p) {
    // The tilde is the escape sign, so it must be escaped itself: a"b~c becomes "a~"b~~c" with the
    // outer quotes.
    if (*p == L'"' || *p == L'~') quoted += L'~';
    quoted += *p;
  }
  return quoted + L"\"";
}

// The "ADO Dataset" procedure: its rows come from the host, never from a retrieval.
bool AdoDataset(const GvDataDefinition* data) {
  // Skips leading blanks and digits, then an optional "execute ", and compares what is left as a
  // whole without regard to case. "1 execute ADO Dataset" matches: the 1 and the blank are
  // skipped, then the eight characters of "execute ".
  if (!data || data->sourceKind != GV_SOURCE_PROCEDURE || !data->source) return false;
  const wchar_t* text = data->source;
  while (*text == L' ' || (*text >= L'0' && *text <= L'9')) ++text;
  if (_wcsnicmp(text, L"execute ", 8) == 0) text += 8;
  return _wcsicmp(text, L"ADO Dataset") == 0;
}

}  // namespace

// Points at a constant table that lives as long as the module; the caller does not free it.
const GvGridCells* pgvReportControlCells() { return &kCells; }

// One pass over the columns fills two texts in step: the table's column list and the header and
// detail controls. A control finds its column by id, which is the count of columns taken so far
// and not the index in the definition, because computed columns are left out.
std::wstring pgvDataViewSource(GvPainterContext* context, const GvDataDefinition* data) {
  if (!data || !data->columns) return L"";
  std::wstring table, controls;
  int count = 0, x = 1;
  for (int i = 0; i < data->columnCount; ++i) {
    const GvColumnEntry& column = data->columns[i];
    if (Computed(column)) continue;
    // The fallback uses the definition's index, so gaps remain visible. With column 1 computed and
    // column 2 lacking a usable name, the latter becomes column_2 while its id is 2 only because
    // it is the second one taken.
    std::wstring name = L"column_" + std::to_wstring(i);
    // A name may have at most 40 characters; a longer or invalid one gives way to the database
    // name and then to the fallback.
    if (column.name && pgvIsValidControlName(context, column.name, 0) && wcslen(column.name) < 41) name = column.name;
    else if (column.dbName && pgvIsValidControlName(context, column.dbName, 0) && wcslen(column.dbName) < 41)
      name = column.dbName;
    ++count;
    table += (count == 1 ? L"column=(type=" : L" column=(type=") + TypeWord(column) + L" name=" + name + L" dbname=\"" +
             name + L"\")";
    const std::wstring at = std::to_wstring(x);
    controls += L"text(band=header text=\"" + name + L"\" x=\"" + at +
                L"\" y=\"1\" height=\"18\" width=\"100\" border=\"6\" name=" + name + L"_t)\r\n";
    // The id ties this control to its place in the table list, so count must already be raised for
    // this column. The tab sequence follows in tens: 10, 20, 30.
    controls += L"column(band=detail id=" + std::to_wstring(count) + L" x=\"" + at +
                L"\" y=\"1\" height=\"18\" width=\"100\" name=" + name + L" tabsequence=" +
                std::to_wstring(count * 10) + L" background.color=\"1073741824\" background.mode=\"0\")\r\n";
    // A width of 100 and a gap of 1: the columns start at 1, 102, 203.
    x += 101;
  }
  if (count == 0) return L"";
  // The definition's select statement or procedure, so that Retrieve fills the grid.
  if (data->source && data->source[0] &&
      (data->sourceKind == GV_SOURCE_SELECT || data->sourceKind == GV_SOURCE_PROCEDURE))
    table += (data->sourceKind == GV_SOURCE_SELECT ? L" retrieve=" : L" procedure=") + EngineQuoted(data->source);
  std::wstring source = L"release 17;\r\ngridvale(units=1 color=" + std::to_wstring(GetSysColor(COLOR_BTNFACE)) +
                        L" processing=1)\r\nheader(height=20)\r\ndetail(height=20)\r\nsummary(height=0)\r\n"
                        L"footer(height=0)\r\ntable(" +
                        table + L")\r\n" + controls;
  // The stored rows come last, behind the table and the controls; this is how a rebuilt grid gets
  // its rows back.
  if (data->trailing && data->trailing[0]) source += L" " + std::wstring(data->trailing);
  return source;
}

namespace {

// Owns the grid window and the engine object behind it, which are built and destroyed together.
// The context, the painter and the preview's window are borrowed. The context can be null for part
// of the view's life, so command handling checks it before anything else.
class CKXWS_DataView final : public CKXWS_View {
 public:
  CKXWS_DataView(IKcServiceSite* site, IVS_View* host) : CKXWS_View(site, host) {
    painter_ = PainterOfSite(site);
    GvPainterContext* context = nullptr;
    // Asks whether a context exists already. If nobody answers, context_ stays null and the grid
    // waits for PGVN_CONTEXT_READY.
    Publish(PGVN_CONTEXT, &context);
    context_ = context;
    SetId(L"GVDA");
  }

  LRESULT OnCreate(CREATESTRUCTW* creation) override {
    const LRESULT result = CKXWS_View::OnCreate(creation);
    SetPropW(window(), L"GVVIEW_GVDA", this);
    // Comes after the base class has handled creation, since the grid is made as a child of this
    // view's window.
    if (context_) BuildGrid();
    return result;
  }

  void OnDestroy() override {
    // Runs before the base class's teardown because ending a share may still publish a
    // notification.
    DestroyGrid();
    RemovePropW(window(), L"GVVIEW_GVDA");
    CKXWS_View::OnDestroy();
  }

  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override {
    if (message == WM_SIZE) {
      // The size is kept even while there is no grid, so that BuildGrid can use it later.
      width_ = LOWORD(lparam);
      height_ = HIWORD(lparam);
      if (grid_ && width_ > 0) MoveWindow(grid_, 0, 0, width_, height_, TRUE);
    } else if (message == WM_SETFOCUS || message == WM_MOUSEACTIVATE) {
      // Windows also passes WM_MOUSEACTIVATE up from child windows, so a click on the grid can
      // activate the view. The focus itself moves on to the grid only for WM_SETFOCUS.
      Activate();
      if (message == WM_SETFOCUS && grid_) ::SetFocus(grid_);
    } else if (message == kCloseEdit) {
      CloseEdit();
      return 0;
    }
    return CKXWS_View::WindowProc(message, wparam, lparam);
  }

  LRESULT OnCommand(UINT command, HWND control, UINT code) override {
    if (!context_ || !Definition(context_)) return 0;
    // Comes before the test for the active view: the grid's notifications must be handled even
    // while another view is active, whereas menu commands count only for the active one.
    if (control && control == grid_) return OnGridNotify(code);
    if (!active() || !grid_) return 0;
    switch (command) {
      case 1546:
        // Rows are numbered from 1. Without a current row the position is 0, which appends, as
        // command 20030 does outright.
        InsertRow(CurrentRow() > 0 ? CurrentRow() : 0);
        break;
      case 20030:
        InsertRow(0);
        break;
      case 1934:
        if (CurrentRow() > 0) DeleteRows(CurrentRow());
        break;
      case 2012:
        // -1 stands for all rows.
        if (RowCount() > 0) DeleteRows(-1);
        break;
      case 1994:
        Retrieve();
        break;
      case 20013:
        ToggleSharing();
        break;
      case 2000:
        SendMessageW(grid_, GV_MSG_SCROLL_TO_ROW, 0, 1);
        break;
      case 2002:
        SendMessageW(grid_, GV_MSG_NEXT_PAGE, 0, 0);
        break;
      case 2004:
        SendMessageW(grid_, GV_MSG_PRIOR_PAGE, 0, 0);
        break;
      case 2006:
        SendMessageW(grid_, GV_MSG_SCROLL_TO_ROW, 0, 99999999);
        break;
      case 20001:
      case 20002:
      case 20003:
        FindInGrid(command);
        break;
      case 20012:
        pgvtZoomDialog(window(), grid_, 1, painter_ ? painter_->ide() : nullptr);
        break;
      case 1438:
      case 3122:
        if (pgvPrintDefinition(context_) == 0) {
          wchar_t text[256] = L"Windows cannot print due to a problem with the current printer setup.";
          LoadStringW(kxgvd::Module(), 3727, text, 256);
          MessageBoxW(window(), text, L"", MB_OK | MB_ICONWARNING);
        }
        break;
      default:
        break;
    }
    return 0;
  }

  STDMETHODIMP OnNotify(uint32_t code, void* data, int32_t* answer) override {
    switch (code) {
      // Commands sent by the painter take the same path as those of the window, with the same
      // checks.
      case 256:
        if (const auto* record = static_cast<const PainterCommandRecord*>(data))
          OnCommand(record->id, record->control, record->code);
        break;
      case PGVN_CONTEXT:
        // Another view is asking for the context. The question ends here and does not go on to the
        // base class; a view without a context leaves it unanswered.
        if (data && context_) {
          *static_cast<GvPainterContext**>(data) = context_;
          if (answer) *answer = 1;
        }
        return S_OK;
      case PGVN_CONTEXT_READY: {
        GvPainterContext* context = nullptr;
        Publish(PGVN_HAND_CONTEXT, &context);
        // A context handed over on request wins over the pointer that came with the notification.
        context_ = context ? context : static_cast<GvPainterContext*>(data);
        // A report of this style gets no data grid, so the view closes its host instead.
        if (context_ && context_->style == 4) {
          if (host_) host_->Close();
        } else {
          BuildGrid();
        }
        break;
      }
      case PGVN_CONTEXT_GONE:
        // The grid window stays, but commands and StoreRows now find no definition and do nothing.
        context_ = nullptr;
        break;
      case PGVN_DESIGN_CHANGED:
      case 35029:
      case 35044:
        if (!storing_) BuildGrid();
        break;
      case 35028:
        // Retrieve publishes this code after clearing the undo list, so no data record is left to
        // clear.
        dataUndo_ = false;
        break;
      case 35030:
        StoreRows();
        break;
      case 35032:
        if (answer && active()) *answer = 1;
        break;
      case 35035:
        // Sharing ended elsewhere (the preview's rows were replaced).
        if (!active() && sharing_) {
          EndSharing();
          StoreRows();
        }
        break;
      case PGVN_FRAME_CLOSING:
        // Never reset: from here on the view no longer offers its commands while the frame closes.
        closing_ = true;
        break;
      case KXN_ACTIVE_VIEW_CLOSED:
      case KXN_UPDATE_COMMANDS:
        if (!closing_) PublishStates(true);
        break;
      case KXN_VIEW_ACTIVATED:
        if (!active()) PublishStates(false);
        break;
      case KXN_PAINTER_CLOSING:
        // Text still in the edit field is not part of the rows yet, so it is accepted first and
        // stored after.
        if (grid_ && !editing_) {
          SendMessageW(grid_, GV_MSG_ACCEPT_TEXT, 0, 0);
          StoreRows();
        }
        break;
      default:
        break;
    }
    return CKXWS_View::OnNotify(code, data, answer);
  }

 private:
  // With true, the delete commands depend on there being rows, and Retrieve on a definition whose
  // source can retrieve; a missing definition disables it. With false, the commands are turned off
  // because another view has taken over.
  void PublishStates(bool activeStates) {
    KX_CommandStates list{};
    const GvDataDefinition* data = Definition(context_);
    if (activeStates) {
      const bool rows = RowCount() > 0;
      pgvAddCommandState(&list, 1994,
                         data && data->sourceKind != 1 && !AdoDataset(data) ? KX_COMMAND_ENABLED : KX_COMMAND_DISABLED);
      pgvAddCommandState(&list, 1546, KX_COMMAND_ENABLED);
      for (int id : {1934, 2012}) pgvAddCommandState(&list, id, rows ? KX_COMMAND_ENABLED : KX_COMMAND_DISABLED);
      for (int id : {2000, 2002, 2006, 2004, 20001, 20002, 20003, 20012, 20018, 20021, 20023})
        pgvAddCommandState(&list, id, KX_COMMAND_ENABLED);
    } else {
      for (int id : {1994, 1934, 2012, 1546, 2000, 2002, 2006, 2004, 20001, 20002, 20003, 20012, 20018})
        pgvAddCommandState(&list, id, KX_COMMAND_DISABLED);
    }
    Publish(KXN_COMMAND_STATES, &list);
  }

  // Without a grid both counts are 0, so a test for more than 0 also covers the missing window.
  int RowCount() const { return grid_ ? static_cast<int>(SendMessageW(grid_, GV_MSG_ROW_COUNT, 0, 0)) : 0; }
  int CurrentRow() const { return grid_ ? static_cast<int>(SendMessageW(grid_, GV_MSG_CURRENT_ROW, 0, 0)) : 0; }

  // Find (20001 Find..., 20002 Find Next, 20003 Find Previous) over the grid: the find
  // state keeps the column and text between the commands until the grid is rebuilt.
  void FindInGrid(UINT command) {
    // The pool is remembered in the find state because ResetFind frees the texts from there and
    // not from the context.
    find_.pool = context_->pool;
    find_.sub = context_->subPool;
    find_.ide = painter_ ? painter_->ide() : nullptr;
    find_.control = grid_;
    // Gives mode 1 for Find, 2 for Find Next and 3 for Find Previous.
    find_.mode = static_cast<int16_t>(command - 20000);
    gvFindIt(window(), &find_);
  }

  void ResetFind() {
    // The texts are freed before the state is wiped, since the wipe would lose both their pointers
    // and the pool they belong to.
    for (wchar_t** text : {&find_.column, &find_.text, &find_.expression}) {
      if (*text && find_.pool) KcPoolFree(find_.pool, *text);
      *text = nullptr;
    }
    find_ = GvFindState{};
  }

  // ShareData: the preview's control shows the grid's rows until the command comes again.
  void ToggleSharing() {
    if (sharing_) {
      EndSharing();
      Publish(35035, nullptr);
      return;
    }
    // The answer to the notification carries the preview's window handle; 0 means that there is no
    // preview.
    HWND preview = reinterpret_cast<HWND>(static_cast<intptr_t>(Publish(35018, nullptr)));
    auto share = EngineCall<GV_PFN_gvWndShareData>(GV_ORDINAL_gvWndShareData);
    // The preview's control takes the grid's rows as its own.
    if (!preview || !IsWindow(preview) || !share || share(preview, grid_) < 0) return;
    // Set only once the engine has accepted the share, so a failed attempt leaves nothing to undo.
    sharedWith_ = preview;
    sharing_ = true;
    Publish(35036, nullptr);
  }

  void EndSharing() {
    if (!sharing_) return;
    // Cleared first, so that a 35035 notification published afterwards finds no share left to end
    // in this view.
    sharing_ = false;
    auto off = EngineCall<GV_PFN_gvWndShareDataOff>(GV_ORDINAL_gvWndShareDataOff);
    // Both ends are released. The preview's window may have been destroyed in the meantime, hence
    // the check.
    if (off && sharedWith_ && IsWindow(sharedWith_)) off(sharedWith_);
    if (off && grid_) off(grid_);
    sharedWith_ = nullptr;
  }

  void DestroyGrid() {
    // The find state refers to the grid's window and must not outlive it.
    ResetFind();
    // The share has to end while the grid's window still exists, because the engine call needs its
    // handle.
    if (sharing_) {
      EndSharing();
      Publish(35035, nullptr);
    }
    // The window goes before the object it displays. With nothing built, both steps are skipped,
    // so repeated calls do no harm.
    if (grid_) DestroyWindow(grid_);
    grid_ = nullptr;
    if (object_) GveDestroyObject(object_);
    object_ = nullptr;
  }

  // The grid over the definition; when the engine takes no source the old grid stays.
  void BuildGrid() {
    const std::wstring source = pgvDataViewSource(context_, Definition(context_));
    if (source.empty() || !window()) return;
    // The new object is created before the old grid is touched; a source the engine refuses
    // therefore costs nothing.
    GveObject* object = GveCreateFromSyntax(source.c_str(), nullptr, nullptr, 0);
    if (!object) return;
    DestroyGrid();
    object_ = object;
    // Shown from the start: nothing else makes the grid visible in the pane.
    grid_ = GveCreateControl(GVE_CONTROL_CLASS, L"", WS_CHILD | WS_VISIBLE | WS_HSCROLL | WS_VSCROLL, 0, 0, width_,
                             height_, window(), kGridId, kxgvd::Module(), object_);
    // The object stays in object_ when the window fails, and the next DestroyGrid frees it; until
    // then the methods see a null grid.
    if (!grid_) return;
    // The control made the report's data side with its window (the stored rows among it);
    // a data-only set-up on top would leave the window deaf to the mouse and the keys.
    GveForwardNotifications(object_);
    if (width_ > 0) MoveWindow(grid_, 0, 0, width_, height_, TRUE);
  }

  // The grid's rows become the stored rows (null without rows).
  void StoreRows() {
    GvDataDefinition* data = Definition(context_);
    if (!data || !grid_) return;
    if (data->trailing) KcPoolFree(context_->pool, data->trailing);
    // Cleared before the early return below, so that a grid without rows leaves null and not a
    // freed pointer.
    data->trailing = nullptr;
    data->rowsChanged = 1;
    if (RowCount() <= 0) return;
    // The engine's text is copied into the context's pool, where the definition owns it, and then
    // released. A lone "!" is not row data and is not stored.
    wchar_t* rows = GveDescribeWindow(grid_, L"gridvale.syntax.data");
    if (rows && rows[0] && wcscmp(rows, L"!") != 0)
      data->trailing = KcPoolStrDup(context_->pool, rows, context_->subPool);
    GveFreeString(rows);
  }

  // Called last in an operation, when the grid holds its final rows. Unlike StoreRows alone, it
  // also marks the report as modified.
  void Changed() {
    StoreRows();
    context_->modified = 1;
  }

  // The stored rows replaced by a retrieval over the IDE's connection (signed on when there
  // is none); the retrieval's transaction is rolled back, and the data undo records, which
  // speak of rows that are gone, are cleared.
  void Retrieve() {
    const GvDataDefinition* data = Definition(context_);
    if (!data || data->sourceKind == 1 || AdoDataset(data)) return;
    SyIdeContext* ide = painter_ ? painter_->ide() : nullptr;
    void* transaction = ide ? ide->transaction : nullptr;
    // A sign-on that yields no transaction ends the command before the grid has been touched.
    if (!transaction && ide) transaction = pgvSignon(context_, ide, L"", window(), 0);
    if (!transaction) return;
    // The grid needs its transaction before the retrieve message, which uses it.
    GveSetTransObjectWindow(grid_, transaction);
    SendMessageW(grid_, GV_MSG_RETRIEVE, 0, 0);
    GveResetData(grid_);
    KcDbRollback(static_cast<KcDbTransaction*>(transaction));
    Changed();
    // The undo list is cleared only if this view has recorded something, so a first retrieval
    // leaves earlier layout records in place.
    if (dataUndo_) {
      IKX_UndoManager* undo = nullptr;
      if (site_) site_->QueryService(IID_IKX_UndoManager, IID_IKX_UndoManager, reinterpret_cast<void**>(&undo));
      if (undo) {
        undo->Clear();
        undo->Release();
      }
      dataUndo_ = false;
      Publish(35028, nullptr);
    }
  }

  void Record(IKX_Undo* unit) {
    if (!unit) return;
    pgvAddUndo(site_, unit);  // takes the creation's reference: the manager keeps its own
    dataUndo_ = true;
  }

  void InsertRow(int before) {
    // The message answers the new row's number, which the undo record needs, so recording follows
    // the insertion. An answer below 1 means that no row was added, and nothing is recorded or
    // stored.
    const int row = static_cast<int>(SendMessageW(grid_, GV_MSG_INSERT_ROW, 0, before));
    if (row < 1) return;
    SendMessageW(grid_, GV_MSG_SCROLL_TO_ROW, 0, row);
    IKX_Undo* unit = nullptr;
    if (SUCCEEDED(pgvCreateInsertRowUndo(site_, painter_ ? painter_->views() : nullptr,
                                         static_cast<IVS_ViewWindow*>(this), window(), row, kInsertRow, &unit)))
      Record(unit);
    if (auto set = EngineCall<GV_PFN_gvWndSetCurrentCell>(GV_ORDINAL_gvWndSetCurrentCell)) set(grid_, row, 1);
    Changed();
  }

  // The undo record is created before the deletion because it reads the cells through kCells, and
  // afterwards they would be gone. A row of -1 deletes all rows under an undo label of its own.
  void DeleteRows(int row) {
    IKX_Undo* unit = nullptr;
    if (SUCCEEDED(pgvCreateDeleteRowUndo(site_, painter_ ? painter_->views() : nullptr,
                                         static_cast<IVS_ViewWindow*>(this), window(), &kCells, row,
                                         row == -1 ? kDeleteAllRows : kDeleteRow, &unit)))
      Record(unit);
    if (row == -1) SendMessageW(grid_, GV_MSG_RESET, 0, 0);
    else SendMessageW(grid_, GV_MSG_DELETE_ROW, 0, row);
    Changed();
  }

  // The edit closed: a changed cell is recorded; the rows are stored in every case.
  void CloseEdit() {
    // An edit can be closed by the posted message or by a focus change, whichever comes first; the
    // flag makes the second call do nothing.
    if (!editing_) return;
    editing_ = false;
    GvCellSnapshot after{};
    pgvCellSnapshotReset(&after);
    int read = ReadCell(grid_, editRow_, editColumn_, editType_, &after);
    if (read == -6) read = 0;  // emptied: a null value
    // Copied out of ReadCell's shared buffer, so that a later read cannot change the text being
    // compared and recorded.
    std::wstring afterText = after.text ? after.text : L"";
    after.text = afterText.data();
    GvCellSnapshot before = before_;
    before.text = beforeText_.data();
    // Typing 5 over 5 leaves no undo record, 7 over 5 does. A failed read records nothing either.
    if (read == 0 && !pgvCellSnapshotEqual(&after, &before, editType_)) {
      IKX_Undo* unit = nullptr;
      if (SUCCEEDED(pgvCreateItemChangeUndo(site_, painter_ ? painter_->views() : nullptr,
                                            static_cast<IVS_ViewWindow*>(this), window(), &kCells, editRow_,
                                            editColumn_, editType_, 1, &after, &before, kItemChange, &unit)))
        Record(unit);
    }
    Changed();
  }

  LRESULT OnGridNotify(UINT code) {
    switch (code) {
      case GV_NOTIFY_ITEM_CHANGED: {
        // The value before the edit; the edit closes once the grid has taken the new one.
        editRow_ = static_cast<int>(GveEventArgument(object_, 0));
        editColumn_ = static_cast<int>(GveEventArgument(object_, 3));
        // Kept with the row and column, so that CloseEdit reads the same cell in the same form
        // even if the current cell has moved.
        editType_ = ColumnType(grid_, editColumn_);
        pgvCellSnapshotReset(&before_);
        ReadCell(grid_, editRow_, editColumn_, editType_, &before_);
        // The old text moves into the view's own string, and the pointer is dropped because
        // ReadCell's buffer will be reused; CloseEdit attaches the text again.
        beforeText_ = before_.text ? before_.text : L"";
        before_.text = nullptr;
        editing_ = true;
        // Posted, not sent: it is handled only after this notification has returned and the grid
        // has put the new value into the cell.
        PostMessageW(window(), kCloseEdit, 0, 0);
        return 0;
      }
      case GV_NOTIFY_ITEM_ERROR:
        editError_ = true;
        return 0;
      case GV_NOTIFY_ITEM_FOCUS_CHANGED:
        CloseEdit();
        return 0;
      case GV_NOTIFY_FOCUS_GOT:
        Activate();
        return 0;
      case GV_NOTIFY_TAB_OUT:
      case GV_NOTIFY_ROW_AFTER_LAST:
        // Tabbing out of the grid or moving past its last row appends a row, so that typing can go
        // on.
        if (active()) InsertRow(0);
        return 0;
      // The mouse over the grid: a click gives it the focus, the right button's release
      // opens the view's menu.
      case GV_NOTIFY_CLICKED:
      case GV_NOTIFY_RBUTTON_DOWN:
        ::SetFocus(grid_);
        return 0;
      case GV_NOTIFY_RBUTTON_UP:
        if (active()) ContextMenu();
        return 0;
      default:
        return 0;
    }
  }

  // The right-button menu: without Retrieve for a source that retrieves nothing (an
  // external source or the "ADO Dataset" procedure); the chosen command runs as from the
  // painter's menu.
  void ContextMenu() {
    const GvDataDefinition* data = Definition(context_);
    if (!data || !grid_) return;
    // Asks the grid, not the definition, for its procedure; an answer beginning with "!" counts as
    // none.
    wchar_t* procedure = GveDescribeWindow(grid_, L"gridvale.table.procedure");
    const bool ado = procedure && procedure[0] != L'!' && _wcsicmp(procedure, L"ADO Dataset") == 0;
    GveFreeString(procedure);
    const bool rows = SendMessageW(grid_, GV_MSG_ROW_COUNT, 0, 0) > 0;
    const UINT chosen = pgvTrackViewMenu(window(), ado || data->sourceKind == 1 ? 3186 : 3183,
                                         {{1934, rows, false}, {2012, rows, false}, {20013, true, sharing_}});
    // The command runs after the grid has finished with its notification: it may rebuild the grid.
    if (chosen) PostMessageW(window(), WM_COMMAND, MAKEWPARAM(chosen, 0), 0);
  }

  CKXWS_GridvalePainter* painter_ = nullptr;
  GvPainterContext* context_ = nullptr;
  GveObject* object_ = nullptr;
  HWND grid_ = nullptr;
  // The client size from the last WM_SIZE, 0 until the first one arrives.
  int width_ = 0, height_ = 0;
  bool closing_ = false, sharing_ = false, storing_ = false, editing_ = false, editError_ = false, dataUndo_ = false;
  int editRow_ = 0, editColumn_ = 0, editType_ = 0;
  HWND sharedWith_ = nullptr;  // the preview's control while sharing
  GvFindState find_{};
  // The cell before the edit. Its text pointer stays null between calls; beforeText_ holds the
  // characters.
  GvCellSnapshot before_{};
  std::wstring beforeText_;
};

}  // namespace

}  // namespace gvd

extern "C" HRESULT __stdcall KXWS_CreateDataView(IKcServiceSite* site, IVS_View* host, HWND parent,
                                                 IVS_ViewWindow** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  // The nothrow form keeps an allocation failure from leaving this C function as an exception;
  // pgvHandOutView then receives null.
  return gvd::pgvHandOutView(new (std::nothrow) gvd::CKXWS_DataView(site, host), parent, out);
}
