// The report controls the engine makes: the painter's grids and the error-row grid, one
// editable row per failed row (the destination columns, then error_text).
#include <cstring>
#include <string>

#include "gvengine/gve_control.h"
#include "gvengine/gve_object.h"
#include "gvnetengine/gvnetengine.h"
#include "pipeline_internal.h"
#include "transfer_internal.h"

namespace {

constexpr int32_t kErrorGridId = 8502;
// Sizes both the char type of every grid column and the buffer PlErrorGridReadBack reads a cell
// into, which adds one for the terminator, so the two change together.
constexpr int32_t kValueChars = 4000;

// Puts a tilde before each quote and tilde, so a column name cannot end the quoted header text it
// is placed in: a"b~c becomes a~"b~~c. Null gives an empty text.
std::wstring Escaped(const wchar_t* text) {
  std::wstring out;
  for (const wchar_t* p = text ? text : L""; *p; ++p) {
    if (*p == L'"' || *p == L'~') out += L'~';
    out += *p;
  }
  return out;
}

// The report source of the error rows of the destination: columns c1..cN as texts and
// error_text, headed by the destination's column names.
std::wstring ErrorGridSyntax(const TableDescription* d) {
  std::wstring s =
      L"release 17;\r\n"
      L"gridvale(units=1 color=16777215 processing=1 selected.mouse=no)\r\n"
      L"header(height=20)\r\ndetail(height=20)\r\nsummary(height=0)\r\nfooter(height=0)\r\ntable(";
  const int32_t n = d->columnCount;
  // Runs one pass past the last column, and that pass makes error_text. The order here fixes the
  // column numbers that the ids below and PutRow use: with two columns, error_text is number 3.
  for (int32_t i = 0; i <= n; ++i) {
    const std::wstring name = i < n ? L"c" + std::to_wstring(i + 1) : L"error_text";
    s += std::wstring(i ? L" " : L"") + L"column=(type=char(" + std::to_wstring(kValueChars) + L") name=" + name +
         L" dbname=\"" + name + L"\")";
  }
  s += L")\r\n";
  int x = 1;
  for (int32_t i = 0; i <= n; ++i) {
    const std::wstring name = i < n ? L"c" + std::to_wstring(i + 1) : L"error_text";
    const std::wstring title = i < n ? Escaped(d->columns[i].name) : L"error_text";
    const int width = i < n ? 120 : 400;
    s += L"text(band=header text=\"" + title + L"\" x=\"" + std::to_wstring(x) + L"\" y=\"1\" height=\"18\" width=\"" +
         std::to_wstring(width) + L"\" name=" + name + L"_t)\r\n";
    s += L"column(band=detail id=" + std::to_wstring(i + 1) + L" x=\"" + std::to_wstring(x) +
         L"\" y=\"1\" height=\"18\" width=\"" + std::to_wstring(width) + L"\" name=" + name + L" tabsequence=" +
         std::to_wstring(i < n ? (i + 1) * 10 : 0) + L" edit.autohscroll=yes)\r\n";
    // One unit of gap between cells: two columns start at x 1 and 122, and error_text at 243.
    x += width + 1;
  }
  return s;
}

GridPane* ErrorPane(PipelineDefinition* p) { return p->meter ? p->meter->errorGrid : nullptr; }

// The handle can outlive its window, since Windows destroys a child with its parent, so IsWindow
// is asked before the handle is used.
HWND ErrorControl(PipelineDefinition* p) {
  GridPane* pane = ErrorPane(p);
  return pane && pane->control && IsWindow(pane->control) ? pane->control : nullptr;
}

// Makes the error-row grid when the painter has a window for it.
HWND EnsureErrorGrid(PipelineDefinition* p) {
  if (HWND control = ErrorControl(p)) return control;
  MeterRecord* m = p->meter;
  if (!m || !m->painterWindow || !IsWindow(m->painterWindow) || !p->destination) return nullptr;
  wchar_t error[256] = {};
  GveObject* object = GveCreateFromSyntax(ErrorGridSyntax(p->destination).c_str(), error, p->session, 0);
  if (!object) return nullptr;
  auto* pane = static_cast<GridPane*>(KcPoolAlloc(p->pool, sizeof(GridPane), p->subPool));
  if (!pane) {
    GveDestroyObject(object);
    return nullptr;
  }
  // Leaves control null, which PlCreateGrid tests as an old window to destroy, and places the pane
  // at 0, 0.
  std::memset(pane, 0, sizeof *pane);
  pane->ide = m->ide;
  pane->session = p->session;
  pane->pool = p->pool;
  pane->subPool = p->subPool;
  pane->instance = p->instance;
  pane->parent = m->painterWindow;
  pane->object = object;
  pane->style = p->errorGridStyle ? p->errorGridStyle : 0x46300000u;
  pane->controlId = kErrorGridId;
  pane->hidden = 1;
  RECT r{};
  GetClientRect(m->painterWindow, &r);
  pane->width = r.right - r.left;
  pane->height = r.bottom - r.top;
  // On failure nothing has been stored in p or m yet, so object and pane are given back here; both
  // are recorded only once the window exists.
  if (!PlCreateGrid(pane, 0)) {
    GveDestroyObject(object);
    PlFree(p, pane);
    return nullptr;
  }
  p->errorObject = object;
  m->errorGrid = pane;
  return pane->control;
}

// rows->columnCount must equal the column count the grid was built with, as the error text goes to
// the column after the last value. A null value is shown as an empty cell.
void PutRow(HWND control, const PipelineErrorRows* rows, const PipelineErrorRow* row) {
  const LRESULT at = GveSendMessage(control, GV_MSG_INSERT_ROW, 0, 0);
  if (at <= 0) return;
  for (int32_t i = 0; i < rows->columnCount; ++i)
    GveSetItemString(control, static_cast<int32_t>(at), i + 1, row->values[i] ? row->values[i] : L"");
  GveSetItemString(control, static_cast<int32_t>(at), rows->columnCount + 1, row->errorText ? row->errorText : L"");
}

}  // namespace

void PlErrorGridAddRow(PipelineDefinition* p, const PipelineErrorRow* row) {
  HWND control = EnsureErrorGrid(p);
  if (control && p->errorRows) PutRow(control, p->errorRows, row);
}

// Pairs grid rows with list rows by position alone, so the grid must still hold them in list
// order. It makes no grid when there is none, and the error text is not read back.
void PlErrorGridReadBack(PipelineDefinition* p) {
  HWND control = ErrorControl(p);
  if (!control || !p->errorRows || !p->errorRows->rows) return;
  // Comes before the first cell is read so that an edit still open in the control can count.
  GveSendMessage(control, GV_MSG_ACCEPT_TEXT, 0, 0);
  int32_t r = 0;
  std::wstring buffer(kValueChars + 1, L'\0');
  for (void* item = KcListFirst(p->errorRows->rows); item; item = KcListNext(p->errorRows->rows)) {
    auto* row = static_cast<PipelineErrorRow*>(item);
    ++r;
    for (int32_t i = 0; i < p->errorRows->columnCount; ++i) {
      const int32_t n = GveGetItemString(control, r, i + 1, buffer.data(), kValueChars + 1, 0, 0);
      if (n < 0) continue;
      // An empty cell of a value that was null stays null.
      if (n == 0 && !row->values[i]) continue;
      // A cell emptied over a value that was not null is stored as an empty text, not as null.
      PlSetPoolText(p->pool, p->subPool, &row->values[i], buffer.c_str());
    }
  }
}

// The list wins here: edits not yet fetched with PlErrorGridReadBack are lost with the reset.
void PlErrorGridRefill(PipelineDefinition* p) {
  HWND control = ErrorControl(p);
  if (!control || !p->errorRows || !p->errorRows->rows) return;
  GveSendMessage(control, GV_MSG_RESET, 0, 0);
  for (void* item = KcListFirst(p->errorRows->rows); item; item = KcListNext(p->errorRows->rows))
    PutRow(control, p->errorRows, static_cast<PipelineErrorRow*>(item));
}

PLAPI int32_t PLCALL PlCreateGrid(GridPane* pane, int32_t show) {
  if (!pane || !pane->object || !pane->parent) return 0;
  if (pane->control && IsWindow(pane->control)) DestroyWindow(pane->control);
  pane->control = nullptr;
  GveRegisterControlClass();
  const DWORD style = pane->style | (show && !pane->hidden ? WS_VISIBLE : 0);
  pane->control = GveCreateControl(GVE_CONTROL_CLASS, L"", style & ~static_cast<DWORD>(WS_VISIBLE & ~style), pane->x,
                                   pane->y, pane->width, pane->height, pane->parent, pane->controlId, pane->instance,
                                   static_cast<GveObject*>(pane->object));
  // pane->style may carry WS_VISIBLE of its own, so a grid not to be shown is hidden after
  // creation as well.
  if (pane->control && !(show && !pane->hidden)) ShowWindow(pane->control, SW_HIDE);
  return pane->control ? 1 : 0;
}

PLAPI void PLCALL PlDestroyGrid(HWND control) {
  if (control && IsWindow(control)) DestroyWindow(control);
}

// The window goes before the object it displays. Both pointers are cleared, so a second call finds
// nothing left to free.
PLAPI void PLCALL PlCloseErrorView(PipelineDefinition* pipeline) {
  if (!pipeline) return;
  GridPane* pane = ErrorPane(pipeline);
  if (pane) {
    PlDestroyGrid(pane->control);
    PlFree(pipeline, pane);
    pipeline->meter->errorGrid = nullptr;
  }
  if (pipeline->errorObject) GveDestroyObject(static_cast<GveObject*>(pipeline->errorObject));
  pipeline->errorObject = nullptr;
}
