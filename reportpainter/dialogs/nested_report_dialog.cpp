// The "Select Report" dialog over the report entries of the session's libraries.
#include "dialogs/nested_report_dialog.h"

#include <cwchar>
#include <cwctype>
#include <string>
#include <vector>
#include <utility>

#include "dialogs/dialog_property.h"
#include "dialogs/property_page.h"
#include "canvas/kxdraw.h"
#include "gvdesign/gvdesign_dialogs.h"
#include "kxcommon/kc_dialogs.h"
#include "kxruntime/rt_session.h"
#include "layout/data_definition.h"
#include "layout/layout_context.h"
#include "layout/layout_writer.h"
#include "layout/definition_print.h"
#include "layout/nested_refresh.h"
#include "layout/nested_reports.h"
#include "layout/painter_utils.h"
#include "layout/registered_services.h"
#include "layout/report_loader.h"

namespace {

// Lets the user pick a report entry from the session's libraries, and puts reports into a layout
// as nested report controls. The entry points fill a GvReportSelection on their stack and Run
// hands it to PGV_ReportProc, which keeps it as a window property while the dialog lives. When the
// selection has a control, OK checks the report and applies it to that control; otherwise the
// chosen name is just copied back. pgvLoadNestedReports works without the dialog and builds a row
// layout from a comma separated list of names. Reports are inspected through a temporary control
// and report object, both of which must be destroyed after use.
const wchar_t kProperty[] = L"PREPORTDLG";
constexpr int kList = 110;
constexpr int kHelp = 112;
constexpr int kGrowth = 256;

// Cuts the text to size - 1 characters and terminates it, which wcsncpy does not do when the text
// fills the buffer. With size 4, "abcdef" becomes "abc". Null text gives an empty string.
void CopyName(wchar_t* out, size_t size, const wchar_t* text) {
  if (!out || !size) return;
  wcsncpy(out, text ? text : L"", size - 1);
  out[size - 1] = L'\0';
}

// The report name of the painter's entry text "library(entry)": the text between the last
// "(" and the last ")", when both stand in that order.
std::wstring OwnEntry(const GvPainterContext* painter) {
  if (!painter) return L"";
  // The entry text, or the display name of a report opened from its library entry.
  const std::wstring text = painter->entryName ? painter->entryName : painter->displayName;
  // Searching from the end keeps parentheses in the path out of the result: "c:\lib(1).kxl(d_emp)"
  // gives "d_emp".
  const size_t open = text.rfind(L'('), close = text.rfind(L')');
  if (open == std::wstring::npos || close == std::wstring::npos || close < open) return L"";
  return text.substr(open + 1, close - open - 1);
}

// Compares the lower-cased file name after the last backslash, and just its beginning: rfind with
// position 0 can match nowhere else.
bool IsStyleLibrary(const wchar_t* path) {
  const wchar_t* slash = wcsrchr(path, L'\\');
  std::wstring file = slash ? slash + 1 : path;
  for (wchar_t& c : file) c = static_cast<wchar_t>(towlower(c));
  return file.rfind(L"vlstyleclassic.kxl", 0) == 0 || file.rfind(L"vlstylemodern.kxl", 0) == 0;
}

void Fill(HWND dialog, GvReportSelection* selection) {
  GvReportEntryList* list = pgvListReportEntries(selection);
  HWND box = GetDlgItem(dialog, kList);
  for (int i = 0; list && i < list->count; ++i)
    SendMessageW(box, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(list->names[i]));
  // The list box keeps its own copies of the strings, so the list can go before the box is used
  // further.
  pgvFreeReportEntries(list);
  // The name offered is selected when it is listed.
  if (selection->name[0]) {
    // Starting at -1 searches the whole box. The match covers the full string but ignores case.
    const LRESULT at =
        SendMessageW(box, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(selection->name));
    if (at != LB_ERR) SendMessageW(box, LB_SETCURSEL, static_cast<WPARAM>(at), 0);
  }
}

// OK: 1 when the selection was taken.
int Apply(GvReportSelection* selection, HWND dialog) {
  HWND box = GetDlgItem(dialog, kList);
  const LRESULT at = SendMessageW(box, LB_GETCURSEL, 0, 0);
  // Returning 0 keeps the dialog open, here because no row is selected.
  if (at == LB_ERR) return 0;
  const LRESULT length = SendMessageW(box, LB_GETTEXTLEN, static_cast<WPARAM>(at), 0);
  if (length <= 0) return 0;
  // The reported length leaves out the terminator that LB_GETTEXT writes, so there is room for one
  // more; the resize below cuts it off again.
  std::wstring name(static_cast<size_t>(length) + 1, L'\0');
  SendMessageW(box, LB_GETTEXT, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(name.data()));
  name.resize(wcslen(name.c_str()));
  // For a control the report is checked and then applied before the name is stored, so a failure
  // of either leaves selection->name unchanged and the dialog open.
  if (selection->control) {
    if (!pgvCheckNestedReport(selection->painter, dialog, name.c_str())) return 0;
    if (!pgvApplySelectedReport(selection->painter, static_cast<KXDrawGob*>(selection->control), name.c_str()))
      return 0;
  }
  CopyName(selection->name, 256, name.c_str());
  return 1;
}

int Run(GvReportSelection* selection, HWND owner) {
  return pgvDialogRun(3453, owner, &PGV_ReportProc, selection) == 1 ? 1 : 0;
}

int SelectReport(GvPainterContext* painter, wchar_t* name, int size);
// The comma operator registers the runner during static initialisation and gives the constant the
// value 1. SelectReport is declared ahead because its body stands at the end of the file.
const int kRegistered = (pgvSetSelectReportRunner(&SelectReport), 1);

}  // namespace

// The caller frees the result with pgvFreeReportEntries. Null means no libraries or no memory; a
// list with a count of 0 is possible too. A report name found in two libraries is listed twice, as
// nothing here removes duplicates.
GvReportEntryList* pgvListReportEntries(GvReportSelection* selection) {
  if (!selection || !selection->ide || !selection->pool) return nullptr;
  RtSession* session = selection->ide->session;
  int count = 0;
  wchar_t** libraries = session ? RtGetLibraryList(session, &count) : nullptr;
  if (!libraries || count <= 0) {
    if (libraries) RtSessionFree(session, libraries);
    return nullptr;
  }
  auto* list =
      static_cast<GvReportEntryList*>(KcPoolAlloc(selection->pool, sizeof(GvReportEntryList), selection->subPool));
  if (list) {
    memset(list, 0, sizeof(GvReportEntryList));
    list->pool = selection->pool;
    list->subPool = selection->subPool;
    list->capacity = kGrowth;
    list->names = static_cast<wchar_t**>(
        KcPoolAlloc(selection->pool, sizeof(wchar_t*) * static_cast<size_t>(kGrowth), selection->subPool));
    // Keeps the painter's own report out of the list, so it is not offered for nesting in itself.
    // The comparison is by entry name alone, whichever library holds it.
    if (selection->painter) CopyName(list->excluded, 256, OwnEntry(selection->painter).c_str());
    for (int i = 0; list->names && i < count; ++i) {
      if (!libraries[i] || IsStyleLibrary(libraries[i])) continue;
      KCLIB library = KcLibOpen(selection->pool, libraries[i], KC_LIB_READ, 0x4000);
      // A library that cannot be opened is passed over and the others are still listed.
      if (!library) continue;
      // PGV_GetGVEntry receives the list as its data and adds to it for entries whose names end in
      // ".gvo".
      KcLibEnumEntries(library, L"\\.gvo$", &PGV_GetGVEntry, list);
      KcLibClose(library);
    }
  }
  RtSessionFree(session, libraries);
  return list;
}

// The names go first, then their array, then the list, because the pool handle and the pointers
// are read from the list. A list whose name array could not be allocated is accepted.
void pgvFreeReportEntries(GvReportEntryList* list) {
  if (!list) return;
  for (int i = 0; list->names && i < list->count; ++i) KcPoolFree(list->pool, list->names[i]);
  if (list->names) KcPoolFree(list->pool, list->names);
  KcPoolFree(list->pool, list);
}

// Loads the report into a temporary control to learn its style, and shows a message when it may
// not be nested. Returns 1 when it may and 0 when it was refused or an argument is null.
int pgvCheckNestedReport(GvPainterContext* painter, HWND dialog, const wchar_t* name) {
  if (!painter || !name) return 0;
  GveObject* report = nullptr;
  HWND control = pgvCreateNestedReportControl(painter, name, &report);
  UINT message = 0;
  if (!control) {
    message = 3947;
  } else {
    const int style = pgvGetReportStyle(report);
    if (style == 7) {
      message = 3946;
    } else if (style == 4 && painter->style != 5) {
      // The copied arguments serve just to learn whether the report has any, so they are freed at
      // once. Style 4 is refused only when it has arguments and the painter's own style is not 5.
      if (GvArgumentList* arguments = pgvCopyNestedArguments(painter, report)) {
        pgvFreeArgumentList(painter, arguments);
        message = 3945;
      }
    }
  }
  if (control) DestroyWindow(control);
  if (report) GveDestroyObject(report);
  if (!message) return 1;
  pgvMessageBox(painter, dialog, MB_ICONSTOP, message, name);
  return 0;
}

namespace {

// The nested flags of a control given a report of the style.
void NestedFlags(GvControlRecord* record, int style) {
  // A graph report is given a fixed size by the callers, so its height is not made automatic.
  if (style != 3) record->flags |= GV_RECORD_HEIGHT_AUTOSIZE;
  if (style == 1 || style == 4 || style == 9) record->flags |= GV_RECORD_SLIDE_LEFT;
  record->flags |= GV_RECORD_SLIDE_DIRECTLY_ABOVE;
  record->flagByte |= 0x40;  // trail footer
}

// One member of a composite layout: its name, width (report units), height (pixels), style
// and record (none for a report that could not be loaded).
struct Member {
  std::wstring name;
  // A width of 0 marks a member that could not be set up; both placing passes skip it.
  int32_t width = 0;
  int32_t height = 0;
  int style = 0;
  GvControlRecord* record = nullptr;
};

// The rows of a composite layout: members across while they fit `page`, each new row 10
// pixels below the tallest member above.
struct Rows {
  int32_t margin, page, gap;  // report units
  int32_t x, y = 20, h = 0;   // x in report units; y and h in pixels
  Rows(int32_t m, int32_t w, int32_t g) : margin(m), page(w), gap(g), x(m) {}
  // Places a member: its left and top.
  std::pair<int32_t, int32_t> Place(int32_t width, int32_t height) {
    // The test on x lets the first member of a row stand even when it is wider than the page. With
    // margin 10, gap 10 and page 500, three members 200 wide and 30 high land at x 10, 220 and 10:
    // the third would end at 630, so it starts a row at y 20 + 30 + 10 = 60.
    if (x > margin && x + width > page) {
      x = margin;
      y += h + 10;
      h = height;
    } else if (height > h) {
      h = height;
    }
    const std::pair<int32_t, int32_t> at{x, y};
    x += gap + width;
    return at;
  }
};

}  // namespace

int pgvApplySelectedReport(GvPainterContext* painter, KXDrawGob* gob, const wchar_t* name) {
  HWND canvas = painter && name && name[0] ? painter->canvas : nullptr;
  auto* record = canvas && gob ? static_cast<GvControlRecord*>(kxDrawGetUserData(canvas, gob)) : nullptr;
  if (!record || record->kind != GV_KIND_REPORT) return 0;
  GveObject* report = nullptr;
  HWND control = pgvCreateNestedReportControl(painter, name, &report);
  // Nothing in the record has been touched yet, so a report that cannot be loaded leaves the
  // control as it was.
  if (!control) return 0;
  // A control without nested data gets a zeroed block, so the dataObject test below finds null
  // instead of garbage.
  if (!record->nested) {
    record->nested = static_cast<GvNestedReport*>(KcPoolAlloc(painter->pool, sizeof(GvNestedReport), painter->subPool));
    if (record->nested) memset(record->nested, 0, sizeof(GvNestedReport));
  }
  GvNestedReport* nested = record->nested;
  if (!nested) {
    DestroyWindow(control);
    GveDestroyObject(report);
    return 0;
  }
  const int style = pgvGetReportStyle(report);
  if (nested->dataObject) KcPoolFree(painter->pool, nested->dataObject);
  nested->dataObject = KcPoolStrDup(painter->pool, name, painter->subPool);
  pgvFreeArgumentList(painter, nested->declared);
  nested->declared = pgvCopyNestedArguments(painter, report);
  NestedFlags(record, style);
  kxDrawSetReportName(canvas, gob, nested->dataObject);
  // The control keeps its left and top; its width is the report's plus 8 pixels, a graph
  // report's size 180 by 180 pixels.
  RECT rect{};
  kxDrawGetGobRect(canvas, gob, &rect);
  if (style == 3) {
    rect.right = rect.left + kxDrawGetPXtoLX(canvas, 180);
    rect.bottom = rect.top + kxDrawGetPYtoLY(canvas, 180);
  } else {
    // The 8 pixels are added before the conversion, so a report 300 pixels wide is given the
    // layout width of 308 pixels. The bottom edge stays, and with it the control's height.
    rect.right = rect.left + kxDrawGetPXtoLX(canvas, pgvNestedReportWidth(canvas, painter->units, report) + 8);
  }
  kxDrawSetReportRect(canvas, gob, &rect);
  DestroyWindow(control);
  GveDestroyObject(report);
  painter->modified = 1;
  return 1;
}

// Works in three steps: load each report to learn its size, run the row layout once to size the
// detail band, then run it again to draw the controls. Returns the number of controls drawn, 0
// when there is no detail band or no names.
int pgvLoadNestedReports(GvPainterContext* painter, const wchar_t* names, int count) {
  HWND canvas = painter ? painter->canvas : nullptr;
  KXDrawBand* detail = canvas && painter->layout ? painter->layout->detail : nullptr;
  if (!detail || !names || count <= 0) return 0;
  const int32_t margin = kxDrawGetPXtoLX(canvas, 10);
  int32_t page = 0;
  if (HDC printer = pgvDefaultPrinterDC()) {
    page = GetDeviceCaps(printer, HORZRES);
    DeleteDC(printer);
  } else {
    // The work goes on with a page width of 0, which makes each placed member after the first
    // start a new row.
    pgvMessageBox(painter, nullptr, MB_ICONSTOP, 3948);
  }
  HCURSOR previous = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
  std::vector<Member> members;
  const std::wstring all = names;
  size_t start = 0;
  // Stops at the count or at the end of the text, whichever comes first: "a,b" with a count of 5
  // gives two members, as start is 4 after "b" and the length is 3. Names are not trimmed, and
  // ",," gives an empty one.
  for (int i = 0; i < count && start <= all.size(); ++i) {
    size_t comma = all.find(L',', start);
    if (comma == std::wstring::npos) comma = all.size();
    Member member;
    member.name = all.substr(start, comma - start);
    start = comma + 1;
    GveObject* report = nullptr;
    if (HWND control = pgvCreateNestedReportControl(painter, member.name.c_str(), &report)) {
      member.style = pgvGetReportStyle(report);
      const bool graph = member.style == 3;
      member.width = kxDrawGetPXtoLX(canvas, graph ? 180 : pgvNestedReportWidth(canvas, painter->units, report) + 8);
      member.height = graph ? 180 : 30;
      auto* record =
          static_cast<GvControlRecord*>(KcPoolAlloc(painter->pool, sizeof(GvControlRecord), painter->subPool));
      auto* nested =
          record ? static_cast<GvNestedReport*>(KcPoolAlloc(painter->pool, sizeof(GvNestedReport), painter->subPool))
                 : nullptr;
      if (record && nested) {
        memset(record, 0, sizeof(GvControlRecord));
        memset(nested, 0, sizeof(GvNestedReport));
        record->kind = GV_KIND_REPORT;
        record->visible = 1;
        record->flagByte = 0x10;
        record->nested = nested;
        nested->dataObject = KcPoolStrDup(painter->pool, member.name.c_str(), painter->subPool);
        nested->declared = pgvCopyNestedArguments(painter, report);
        member.record = record;
      } else {
        // The second allocation failed, so the first is given back, and the width of 0 keeps the
        // member out of both passes.
        if (record) KcPoolFree(painter->pool, record);
        member.width = 0;
      }
      // The temporary control and report are no longer needed: size, style and arguments have been
      // taken over into the member.
      DestroyWindow(control);
      GveDestroyObject(report);
    }
    members.push_back(member);
  }
  const int32_t gap = kxDrawGetPXtoLX(canvas, 10);
  // Both passes accept the same members, because a member without a record has width 0, and so
  // they arrive at the same positions. A single row of height 30 makes the band 20 + 30 = 50 high.
  Rows measure(margin, page, gap);
  for (const Member& member : members)
    if (member.width > 0) measure.Place(member.width, member.height);
  kxDrawSectionSize(canvas, detail, measure.y + measure.h);
  Rows rows(margin, page, gap);
  // The canvas places controls by the document's coordinates: below the band's top.
  const int32_t top = pgvBandTop(canvas, detail);
  int made = 0;
  for (Member& member : members) {
    if (member.width <= 0 || !member.record) continue;
    const std::pair<int32_t, int32_t> at = rows.Place(member.width, member.height);
    GvControlRecord* record = member.record;
    // The name is given before the control is drawn, so the failure branch below has to unregister
    // it before freeing the record that holds it.
    pgvDefaultControlName(painter, record, 3);
    NestedFlags(record, member.style);
    const int32_t y = top + kxDrawGetPYtoLY(canvas, at.second);
    const int32_t bottom = top + kxDrawGetPYtoLY(canvas, at.second + member.height);
    KXDrawGob* gob = kxDrawReport(canvas, detail, record, record->tooltipBlock, nullptr, at.first, y,
                                  at.first + member.width, bottom, member.name.c_str());
    if (!gob) {
      if (record->name) pgvUnregisterControlName(painter, record->name);
      pgvFreeControlRecord(painter, record);
      continue;
    }
    ++made;
  }
  if (made) painter->modified = 1;
  SetCursor(previous);
  return made;
}

// Setting the control makes the dialog's OK apply the report as well. The name stays empty, so no
// row is selected at the start.
int pgvSelectReportForControl(GvPainterContext* painter, KXDrawGob* control) {
  (void)kRegistered;
  if (!painter || !control) return 0;
  GvReportSelection selection{};
  selection.painter = painter;
  selection.ide = painter->ide;
  selection.pool = painter->pool;
  selection.subPool = painter->subPool;
  selection.control = control;
  return Run(&selection, painter->viewWindow);
}

// The name goes both ways: on entry it selects the matching row, on return it holds the choice.
// After a cancel the same text is written back, cut to the buffer sizes. With no control set, OK
// changes nothing in the layout.
int pgvSelectReportName(GvPainterContext* painter, wchar_t* name, int size) {
  (void)kRegistered;
  if (!painter || !name || size < 1) return 0;
  GvReportSelection selection{};
  selection.painter = painter;
  selection.ide = painter->ide;
  selection.pool = painter->pool;
  selection.subPool = painter->subPool;
  CopyName(selection.name, 256, name);
  const int result = Run(&selection, painter->viewWindow);
  CopyName(name, static_cast<size_t>(size), selection.name);
  return result;
}

extern "C" {

// Returns 0 on each path, for entries skipped as well as for those added.
int __cdecl PGV_GetGVEntry(KcLibEntryRecord* entry, void* data) {
  auto* list = static_cast<GvReportEntryList*>(data);
  if (!entry || !entry->name || !list || !list->names) return 0;
  if (list->count >= list->capacity) {
    const size_t bytes = sizeof(wchar_t*) * static_cast<size_t>(list->capacity + kGrowth);
    auto** grown = static_cast<wchar_t**>(KcPoolRealloc(list->pool, list->names, bytes, list->subPool));
    // The array pointer and the capacity change only after the larger block exists, so the list
    // stays consistent when memory runs out; that entry is just left out.
    if (!grown) return 0;
    list->names = grown;
    list->capacity += kGrowth;
  }
  if (wcschr(entry->name, L'@')) return 0;
  std::wstring name = entry->name;
  const size_t dot = name.rfind(L'.');
  // Cuts at the last dot, so "d_emp.gvo" is listed as "d_emp". The exclusion below compares this
  // short form and minds case.
  if (dot != std::wstring::npos) name.resize(dot);
  if (list->excluded[0] && name == list->excluded) return 0;
  // The count goes up only when the copy succeeded, so the first count names are never null.
  if (wchar_t* copy = KcPoolStrDup(list->pool, name.c_str(), list->subPool)) list->names[list->count++] = copy;
  return 0;
}

INT_PTR CALLBACK PGV_ReportProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_INITDIALOG: {
      auto* selection = reinterpret_cast<GvReportSelection*>(lparam);
      if (!pgvDialogPropertyOpen(dialog, kProperty, selection)) return TRUE;
      Fill(dialog, selection);
      KcDlgCenter(dialog);
      return TRUE;
    }
    case WM_COMMAND: {
      auto* selection = static_cast<GvReportSelection*>(pgvDialogPropertyGet(dialog, kProperty));
      // Commands can arrive while no selection is attached to the window, such as before
      // WM_INITDIALOG.
      if (!selection) return FALSE;
      const int id = LOWORD(wparam);
      if (id == IDOK || (id == kList && HIWORD(wparam) == LBN_DBLCLK)) {
        // The dialog closes only when Apply took the selection; after a refusal the user can
        // choose another report.
        if (Apply(selection, dialog)) EndDialog(dialog, 1);
        return TRUE;
      }
      return pgvDialogCancelOrHelp(dialog, id, kHelp, selection->ide, 204);
    }
    case WM_DESTROY:
      // Just the property is removed; the selection itself lives on the stack of the function that
      // called Run.
      pgvDialogPropertyRemove(dialog, kProperty);
      return FALSE;
    default:
      return FALSE;
  }
}

// Looks for the painter from the window up through its parents. Here -1 means no painter was
// found, while 0 means that no control was made.
int32_t __stdcall PGV_CompositeLayout(HWND window, const wchar_t* names, int32_t count) {
  GvPainterContext* painter = nullptr;
  for (HWND at = window; at && !painter; at = GetParent(at)) painter = pgvContextOfWindow(at);
  return painter ? pgvLoadNestedReports(painter, names, count) : -1;
}

// Choosing a name without a painter: the pool, session context and owner come from the caller, and
// no report is excluded from the list.
int32_t __stdcall PGV_DDGVList(HWND owner, KCPOOL pool, KCSUBPOOL subPool, SyIdeContext* ide, wchar_t* name,
                               int32_t size) {
  if (!ide || !pool || !name || size < 1) return 0;
  GvReportSelection selection{};
  selection.ide = ide;
  selection.pool = pool;
  selection.subPool = subPool;
  CopyName(selection.name, 256, name);
  const int result = Run(&selection, owner);
  CopyName(name, static_cast<size_t>(size), selection.name);
  return result;
}

}  // extern "C"

namespace {
int SelectReport(GvPainterContext* painter, wchar_t* name, int size) {
  return pgvSelectReportName(painter, name, size);
}
}  // namespace
