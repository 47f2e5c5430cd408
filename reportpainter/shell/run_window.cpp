// The run window: PGVT_Create makes the frame over a run request or opens a report entry
// by name, and PGVT_MainWnd turns the frame's messages into run operations.
#include "shell/run_window.h"

#include <windows.h>

#include <cwchar>
#include <new>
#include <string>
#include <vector>

#include "canvas/canvas_module.h"
#include "gvengine/gve_control.h"
#include "kxruntime/rt_ole.h"
#include "layout/preview_request.h"

namespace {

const wchar_t kRunProperty[] = L"PGVTRUN";

HINSTANCE g_module = nullptr;
uint16_t g_frameKind = 1008;
uint16_t g_frameFlags = 0;
// The run WM_CREATE takes: PGVT_Create makes it before the frame.
GvReportRun* g_pending = nullptr;
std::vector<std::wstring> g_mailed;

HINSTANCE Module() { return g_module ? g_module : kxgvd::Module(); }

// Engine control messages.
constexpr UINT kDeleteRow = 1307;
constexpr UINT kScrollToRow = 1315;
constexpr UINT kNextPage = 1318;
constexpr UINT kPriorPage = 1319;
constexpr UINT kRowCount = 1320;
constexpr UINT kAcceptText = 1338;
constexpr UINT kShowHeaderFooter = 3027;
constexpr UINT kRichTextUndo = 3041;
// The rich-text control's answers: nonzero while its header or footer is shown, and when
// undo, cut and copy, or paste are not possible.
constexpr UINT kRichTextHeaderFooterShown = 3052;
constexpr UINT kRichTextCannotUndo = 3038;
constexpr UINT kRichTextCannotCutCopy = 3053;
constexpr UINT kRichTextCannotPaste = 3054;
constexpr UINT kHideDropDowns = 1346;
constexpr UINT kTransactionGone = 1350;

// Strings.
constexpr UINT kPrinting = 5410;
constexpr UINT kRetrieving = 5420;
constexpr UINT kUnableToOpen = 5421;

LRESULT Send(GvReportRun* run, UINT message, WPARAM w = 0, LPARAM l = 0) {
  return run->control && IsWindow(run->control) ? SendMessageW(run->control, message, w, l) : 0;
}

void Focus(GvReportRun* run) {
  if (run->control && IsWindow(run->control)) SetFocus(run->control);
}

GveObject* OpenReport(GvReportRun* run, const wchar_t* library, const wchar_t* entry) {
  if (!library || !library[0] || !entry || !entry[0]) return nullptr;
  GveObject* object = GveLoadObject(library, entry);
  if (!object) {
    pgvtMessage(run, kUnableToOpen, entry);
    return nullptr;
  }
  pgvtSetText(run, &run->openedName, entry);
  return object;
}

// The library's open-object dialog (reports, kind 33): the report of the chosen entry,
// which becomes the run's report with a new control; null when cancelled or not opened.
GveObject* OpenChosenReport(GvReportRun* run) {
  struct OpenObjectRecord {
    wchar_t entry[260];
    wchar_t library[260];
    int32_t status;
    int32_t mode;
  };
  using OpenFn = void* (*)(void*, SyIdeContext*, int, HWND);
  static HMODULE library = LoadLibraryW(L"kxlibrary.dll");
  auto open = library ? reinterpret_cast<OpenFn>(reinterpret_cast<void*>(GetProcAddress(library, "PL_OpenObjectDlg")))
                      : nullptr;
  if (!open) return nullptr;
  OpenObjectRecord record{};
  open(&record, run->ide, 33, run->owner);
  record.entry[259] = record.library[259] = L'\0';
  if (record.status != 0 || !record.entry[0] || !record.library[0]) return nullptr;
  GveObject* object = OpenReport(run, record.library, record.entry);
  if (!object || !run->control) return object;
  GveObject* old = run->ownReport;
  run->report = object;
  run->ownReport = object;
  pgvtCreateControl(run, nullptr, 0);
  if (old && old != object) GveDestroyObject(old);
  return object;
}

std::wstring Describe(GvReportRun* run, const wchar_t* request) { return pgvtDescribe(run, request); }

bool Yes(const std::wstring& value) { return _wcsicmp(value.c_str(), L"yes") == 0; }

void PassResultToParent(GvReportRun* run) {
  if (Yes(Describe(run, L"gridvale.syntax.modified")) && run->requester) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 8);
    if (block) {
      if (auto* record = static_cast<void**>(GlobalLock(block))) {
        record[0] = run->report;
        record[1] = nullptr;
        GlobalUnlock(block);
      }
      SetFocus(run->owner);
      SendMessageW(run->requester, 1062, reinterpret_cast<WPARAM>(run->requester), reinterpret_cast<LPARAM>(block));
      GlobalFree(block);
    }
  }
  pgvtModify(run, L"gridvale.syntax.modified=no");
}

int QueryClose(GvReportRun* run) {
  // An object active in place ends its edit first: its refusal keeps the window.
  if (run->inPlaceActive) return pgvtEndInPlace(run) ? 0 : 1;
  if (run->printing) {
    pgvtMessage(run, kPrinting);
    return 1;
  }
  if (run->retrieving) {
    pgvtMessage(run, kRetrieving);
    return 1;
  }
  if (pgvtAskSaveChanges(run)) return 1;
  if (run->flags & 0x200) {
    PassResultToParent(run);
    HWND requester = run->requester;
    pgvtCloseRun(run, run->owner);
    if (requester) SendMessageW(requester, 1063, reinterpret_cast<WPARAM>(requester), 0);
  }
  return 0;
}

void InitMenu(GvReportRun* run, HMENU menu) {
  auto gray = [&](UINT id, bool grayed) { EnableMenuItem(menu, id, MF_BYCOMMAND | (grayed ? MF_GRAYED : MF_ENABLED)); };
  run->printPreview = Yes(Describe(run, L"gridvale.print.preview"));
  run->rulers = Yes(Describe(run, L"gridvale.print.preview.rulers"));
  CheckMenuItem(menu, 5026, MF_BYCOMMAND | (run->rulers ? MF_CHECKED : MF_UNCHECKED));
  CheckMenuItem(menu, 5023, MF_BYCOMMAND | (run->printPreview ? MF_CHECKED : MF_UNCHECKED));
  for (UINT id : {1260u, 1264u, 5002u}) gray(id, true);
  gray(1262, Describe(run, L"gridvale.selected").empty());
  gray(5026, !run->printPreview);
  gray(5024, !run->printPreview);
  gray(5023, run->forcedPreview || run->hasNestedReports || (run->flags & 0x80));
  gray(5020, run->processing == 3 || run->processing == 6);
  gray(5033, run->processing != 4);
  const bool noUpdate = run->notUpdatable || run->retrieving || run->processing == 2 || run->processing == 3 ||
                        run->processing == 4 || run->processing == 6;
  gray(1996, noUpdate);
  gray(5039, noUpdate);
  gray(1994, run->noRetrieveSource != 0);
  if (run->hasNestedReports || run->processing == 4) {
    for (UINT id : {1546u, 1266u, 1996u, 5039u, 2014u}) gray(id, true);
  } else {
    gray(1546, run->noRowInsert != 0);
    gray(1266, run->processing == 3 || run->processing == 6 || Send(run, kRowCount) < 1);
  }
  if (run->processing == 5) {
    gray(5008, true);
    gray(5019, true);
  }
  gray(5036, true);
  gray(20008, true);
  gray(5032, !pgvtCanSendMail());
}

}  // namespace

// The menu of a rich-text report's run: print preview shows pages only, so editing and
// row commands are grayed; else Header/Footer, Undo, Cut, Copy, Clear and Paste follow the
// control's answers and the row commands the run's state.
void pgvtInitMenuRichText(GvReportRun* run, HMENU menu) {
  auto gray = [&](UINT id, bool grayed) { EnableMenuItem(menu, id, MF_BYCOMMAND | (grayed ? MF_GRAYED : MF_ENABLED)); };
  if (Yes(Describe(run, L"gridvale.print.preview"))) {
    CheckMenuItem(menu, 5023, MF_BYCOMMAND | MF_CHECKED);
    for (UINT id : {1262u, 1260u, 5002u, 5036u, 5037u, 1264u, 1996u, 5039u, 1994u, 1546u, 1266u, 2000u, 2006u, 5017u,
                    5008u, 5019u, 2014u})
      gray(id, true);
    return;
  }
  CheckMenuItem(menu, 5023, MF_BYCOMMAND | MF_UNCHECKED);
  if (run->richTextHeader) {
    gray(5036, false);
    CheckMenuItem(menu, 5036, MF_BYCOMMAND | (Send(run, kRichTextHeaderFooterShown) ? MF_CHECKED : MF_UNCHECKED));
  } else {
    gray(5036, true);
  }
  gray(5037, Send(run, kRichTextCannotUndo) != 0);
  gray(1264, Send(run, kRichTextCannotPaste) != 0);
  const bool noSelection = Send(run, kRichTextCannotCutCopy) != 0;
  for (UINT id : {1262u, 1260u, 5002u}) gray(id, noSelection);
  const bool noUpdate = run->notUpdatable || run->retrieving;
  gray(1996, noUpdate);
  gray(5039, noUpdate);
  gray(1994, run->noRetrieveSource != 0);
  gray(1546, run->noRowInsert != 0);
  gray(1266, Send(run, kRowCount) < 1);
  for (UINT id : {2000u, 2006u, 5017u}) gray(id, false);
  for (UINT id : {5026u, 5024u, 5020u, 5033u}) gray(id, true);
}

namespace {

// What a command asks afterwards: refresh the command interface, the row status, both.
enum After { kNothing = 0, kRefresh = 1, kStatus = 2, kBoth = 3 };

// What the run keeps for an object of its control active in place: the run window is
// the frame the object's tools make room in.
GvInPlaceOwner InPlaceOwner(GvReportRun* run) {
  return GvInPlaceOwner{run->control, run->frame, &run->inPlaceActive, &run->drawingOff, run->windowObject};
}

After Notification(GvReportRun* run, int code) {
  switch (code) {
    case 768:
      pgvtRetrievalStarted(run);
      return kRefresh;
    case 769:
      pgvtRetrieveProgress(run, 1, 0);
      pgvtEndRetrieve(run);
      pgvtSaveRetainedRows(run);
      return kBoth;
    case 770:
      pgvtRetrieveProgress(run, 0, 0);
      return kNothing;
    case 2304:
    case 2307:
      if (!run->noRowInsert) PostMessageW(run->owner, WM_COMMAND, 5011, 0);
      return kNothing;
    case 2318:
    case 2326:
    case 2329:
      PostMessageW(run->owner, WM_COMMAND, 5025, 0);
      return kNothing;
    case 2341:
      if (run->connection) GveSetTransObject(run->control, run->connection);
      return kNothing;
    default: {
      // An object of the control opening and active in place, and its end.
      const GvInPlaceOwner owner = InPlaceOwner(run);
      pgvtInPlaceNotify(&owner, code);
      return kNothing;
    }
  }
}

After Command(GvReportRun* run, UINT id, int code) {
  switch (id) {
    case 1262:
      pgvtCopySelection(run);
      return kRefresh;
    case 1266:
      Send(run, kDeleteRow, 0, 0);
      Focus(run);
      return kBoth;
    case 1430:
    case 2008:
    case 2138:
      pgvtQueryCloseMsg(run, GetParent(run->owner));
      return kNothing;
    case 1438:
    case 2016:
      // Without a printer only its message is shown.
      if (!pgvtPrintReport(run, 0) && !pgvtPrinterAvailable()) return kNothing;
      Focus(run);
      return kRefresh;
    case 1546:
    case 5011:
    case 5022:
      pgvtInsertRow(run, id == 1546 ? 0 : 99999999);
      Focus(run);
      return kBoth;
    case 1994:
    case 1998:
      if (run->retrieving) {
        GveSetActionCode(run->control, 1, 0);
        pgvtEndRetrieve(run);
        return kRefresh;
      }
      // A report previewed from the painter is built from the painter's design first; the
      // retrieval then follows from the new control.
      if ((run->flags & 0x20) && !run->rebuilding) {
        pgvtRebuildFromPainter(run);
        PostMessageW(run->owner, WM_COMMAND, 5025, 0);
        return kRefresh;
      }
      pgvtRetrieve(run, 0);
      PostMessageW(run->owner, WM_COMMAND, 5025, 0);
      return kNothing;
    case 1996:
    case 5039:
      pgvtUpdate(run);
      return kRefresh;
    case 2014:
      pgvtImportRows(run);
      Focus(run);
      return kBoth;
    case 5018:
      if (!pgvtTransactionForRows(run)) return kNothing;
      if (Send(run, kAcceptText) < 0) return kNothing;
      pgvtSaveRowsAs(run, run->ide && (run->ide->mode & 0x8) ? 999 : 0);
      Focus(run);
      return kRefresh;
    case 5033:
      return pgvtCrosstab(run) ? kBoth : kNothing;
    case 5036: {
      HMENU menu = SyGetFrameMenu(nullptr, run->owner);
      const UINT state = menu ? GetMenuState(menu, 5036, MF_BYCOMMAND) : UINT(-1);
      const bool wasChecked = state != UINT(-1) && (state & MF_CHECKED);
      if (menu) CheckMenuItem(menu, 5036, MF_BYCOMMAND | (wasChecked ? MF_UNCHECKED : MF_CHECKED));
      Send(run, kShowHeaderFooter, wasChecked ? 0 : 1, 0);
      return kNothing;
    }
    case 5037:
      Send(run, kRichTextUndo);
      return kNothing;
    case 2000:
    case 2006:
      Send(run, kScrollToRow, 0, id == 2000 ? 1 : 99999999);
      Focus(run);
      return kBoth;
    case 2002:
    case 2004:
      Send(run, id == 2002 ? kNextPage : kPriorPage);
      Focus(run);
      return kBoth;
    case 2312:
    case 5003:
      PostMessageW(GetParent(run->owner), WM_CLOSE, 0, 0);
      return kNothing;
    case 5001:
      pgvtDescribeRows(run->owner, run->control, run->ide);
      return kRefresh;
    case GV_RUN_CONTROL_ID:
      return Notification(run, code);
    case 5008:
      pgvtFilterRows(run);
      Focus(run);
      return kBoth;
    case 5017:
      Focus(run);
      return kRefresh;
    case 5019:
      pgvtSortRows(run);
      Focus(run);
      return kBoth;
    case 5020:
      pgvtZoomDialog(run->owner, run->control, 1, run->ide);
      return kBoth;
    case 5023:
      if (!pgvtTogglePrintPreview(run)) return kNothing;
      if (HMENU menu = SyGetFrameMenu(nullptr, run->owner))
        CheckMenuItem(menu, 5023, MF_BYCOMMAND | (run->printPreview ? MF_CHECKED : MF_UNCHECKED));
      return kStatus;
    case 5024:
      pgvtPrintPreviewZoom(run);
      return kBoth;
    case 5025:
      pgvtShowRowStatus(run, run->owner);
      return kNothing;
    case 5026:
      pgvtToggleRulers(run);
      if (HMENU menu = SyGetFrameMenu(nullptr, run->owner))
        CheckMenuItem(menu, 5026, MF_BYCOMMAND | (run->rulers ? MF_CHECKED : MF_UNCHECKED));
      return kStatus;
    case 5029:
      if (run->printing) {
        pgvtMessage(run, kPrinting);
        return kNothing;
      }
      if (run->retrieving) {
        pgvtMessage(run, kRetrieving);
        return kNothing;
      }
      if (OpenChosenReport(run)) {
        const std::wstring caption =
            std::wstring(run->title ? run->title : L"") + L" - " + (run->openedName ? run->openedName : L"");
        SetWindowTextW(GetParent(run->owner), caption.c_str());
      }
      return kNothing;
    case 5031:
      pgvtSaveReportAs(run, run->owner);
      Focus(run);
      return kRefresh;
    case 5032:
      pgvtMailReport(run, run->owner);
      Focus(run);
      return kRefresh;
    case 20001:
    case 20002:
    case 20003:
      run->find.mode = static_cast<int16_t>(id - 20000);
      gvFindIt(run->owner, &run->find);
      return kNothing;
    default:
      return kNothing;
  }
}

}  // namespace

uint16_t pgvtFrameKind(uint32_t mode, uint32_t flags) {
  switch (mode) {
    case GV_RUN_MODE_PREVIEW:
      return 1040;
    case GV_RUN_MODE_OPEN_ENTRY:
      return 1009;
    case GV_RUN_MODE_BORDERLESS:
      return (flags & 0x20) ? 1040 : 1041;
    case GV_RUN_MODE_OPEN_REPORT:
      return 1042;
    default:
      return 1008;
  }
}

uint16_t pgvtCurrentFrameKind() { return g_frameKind; }
uint16_t pgvtCurrentFrameFlags() { return g_frameFlags; }

std::vector<uint16_t> pgvtToolbarButtons(int list, uint16_t frameKind, uint16_t frameFlags) {
  constexpr uint16_t S = 65535;
  if (list == 0 || list == 16) {
    if (frameKind == 1009) return {1994, 1996, S, 1546, 1266, S, 2000, 2004, 2002, 2006, S, 1438, S, 2290};
    if (frameKind == 1040 || frameKind == 1041 || frameKind == 1042)
      return {1994, S, S, 2000, 2004, 2002, 2006, S, 1438, S, 2290};
    return {1994, 1996, S, 1546, 1266, S, 2000, 2004, 2002, 2006, S, 1438, S, 2312};
  }
  if (list == 17 && !(frameFlags & 0x20)) {
    if (frameKind == 1009) return {2138};
    if (frameKind == 1041) return {1430};
  }
  return {};
}

int pgvtCanSendMail() { return 0; }

int pgvtSendMailFile(GvReportRun*, const wchar_t* path) {
  g_mailed.push_back(path ? path : L"");
  return 0;
}

const std::vector<std::wstring>& pgvtMailedFiles() { return g_mailed; }

GvReportRun* pgvtRunOfWindow(HWND window) {
  if (!window || !IsWindow(window)) return nullptr;
  if (auto* run = static_cast<GvReportRun*>(GetPropW(window, kRunProperty))) return run;
  // A sheet: its frame child holds the run.
  for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
    if (auto* run = static_cast<GvReportRun*>(GetPropW(child, kRunProperty))) return run;
  return nullptr;
}

extern "C" GvReportRun* __stdcall PGVT_RunOfWindow(HWND window) { return pgvtRunOfWindow(window); }

void pgvtBindRunToWindow(HWND window, GvReportRun* run) {
  if (!window || !IsWindow(window)) return;
  if (run) SetPropW(window, kRunProperty, run);
  else RemovePropW(window, kRunProperty);
}

extern "C" int __stdcall KXGVT_Init(HINSTANCE instance) {
  g_module = instance;
  return 1;
}

extern "C" HWND __stdcall PGVT_Create(HWND owner, uint32_t mode, uint32_t, void* request, SyIdeContext* ide) {
  if (mode < GV_RUN_MODE_PLAIN || mode > GV_RUN_MODE_OPEN_REPORT) mode = GV_RUN_MODE_PLAIN;
  const bool byName = mode == GV_RUN_MODE_OPEN_ENTRY || mode == GV_RUN_MODE_OPEN_REPORT;
  auto* runRequest = byName ? nullptr : static_cast<GvRunRequest*>(request);
  auto* openRequest = byName ? static_cast<GvOpenRequest*>(request) : nullptr;
  const uint32_t requestFlags = runRequest ? runRequest->flags : 0;
  if (!byName && !runRequest) return nullptr;
  g_frameKind = pgvtFrameKind(mode, requestFlags);
  g_frameFlags = static_cast<uint16_t>(requestFlags | (mode == GV_RUN_MODE_OPEN_ENTRY ? 0x200 : 0) |
                                       (mode == GV_RUN_MODE_OPEN_REPORT ? 0x80 : 0));
  GveObject* emptyReport = nullptr;
  if (!byName && (requestFlags & 0x20)) {
    wchar_t folder[MAX_PATH] = L"";
    GetModuleFileNameW(kxgvd::Module(), folder, MAX_PATH);
    std::wstring library = folder;
    library = library.substr(0, library.find_last_of(L"\\/") + 1) + L"gvobjtypes.dll";
    emptyReport = GveLoadObject(library.c_str(), L"preview_empty");
  }

  const wchar_t* title = mode == GV_RUN_MODE_OPEN_REPORT   ? L"Report"
                         : mode == GV_RUN_MODE_OPEN_ENTRY  ? L"Gridvale"
                         : runRequest && runRequest->title ? runRequest->title
                                                           : L"GridvaleTest";
  uint32_t menu = 5000;
  if (mode == GV_RUN_MODE_PREVIEW) menu = 5030;
  else if (!byName && (requestFlags & 0x10)) menu = (requestFlags & 0x80) ? 5038 : 5035;
  else if (!byName && (requestFlags & 0x80)) menu = 5027;

  auto* run = new (std::nothrow) GvReportRun{};
  if (!run) return nullptr;
  run->ide = ide;
  SyFrameDescriptor descriptor{};
  descriptor.menu = menu;
  descriptor.value5 = 5000;
  descriptor.value4 = 0xFFFFFFFFu;
  descriptor.windowProcedure = PGVT_MainWnd;
  descriptor.instance = Module();
  descriptor.kind = g_frameKind;
  g_pending = run;
  HWND frame = SyGetFrameWindow(ide, &descriptor);
  g_pending = nullptr;
  if (!frame) {
    delete run;
    GveDestroyObject(emptyReport);
    return nullptr;
  }
  HWND sheet = GetParent(frame);
  pgvtSetText(run, &run->title, title);
  RECT client{};
  GetClientRect(frame, &client);
  run->width = static_cast<int16_t>(client.right);
  run->height = static_cast<int16_t>(client.bottom);
  if (byName) {
    run->flags = g_frameFlags;
    if (SyProfileGetInt(ide, L"gridvale", L"previewretrieve", 1) != 0) run->flags |= 0x2000;
    GveObject* object = openRequest ? OpenReport(run, openRequest->path, openRequest->entry) : nullptr;
    if (!object) {
      PostMessageW(frame, WM_COMMAND, 5003, 0);
    } else {
      run->report = object;
      run->ownReport = object;
      pgvtCreateControl(run, openRequest->optionText, 1);
      std::wstring caption = std::wstring(title) + L" - " + (run->openedName ? run->openedName : L"");
      SetWindowTextW(sheet, caption.c_str());
    }
  } else {
    run->report = emptyReport ? emptyReport : runRequest->report;
    if (emptyReport) run->ownReport = emptyReport;
    run->context = runRequest->context;
    run->flags = static_cast<uint16_t>(requestFlags);
    run->retained = pgvtCopyRetained(run->pool, run->sub, runRequest->retained);
    run->keepRetained = runRequest->retain;
    run->painterFrame = runRequest->frame;
    run->requester = owner ? GetParent(owner) : nullptr;
    SetWindowTextW(sheet, title);
    pgvtCreateControl(run, nullptr, 1);
  }
  return sheet;
}

extern "C" LRESULT CALLBACK PGVT_MainWnd(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CREATE) {
    GvReportRun* run = g_pending;
    if (!run) return -1;
    SetPropW(window, kRunProperty, run);
    run->owner = window;
    run->frame = window;
    run->frameKind = g_frameKind;
    run->pool = run->ide ? run->ide->pool : nullptr;
    run->sub = run->pool ? KcSubPoolOpen(run->pool) : nullptr;
    return 0;
  }
  GvReportRun* run = static_cast<GvReportRun*>(GetPropW(window, kRunProperty));
  if (!run) return DefWindowProcW(window, message, wParam, lParam);
  if (message == WM_NCDESTROY) {
    RemovePropW(window, kRunProperty);
    RtWindowObjectDestroy(run->windowObject);
    GveDestroyObject(run->ownReport);
    if (run->sub) KcSubPoolClose(run->pool, run->sub);
    delete run;
    return DefWindowProcW(window, message, wParam, lParam);
  }
  run->isPreview = 0;
  run->noPainter = 0;
  if (run->closing) {
    if (message == WM_PAINT) {
      PAINTSTRUCT paint;
      BeginPaint(window, &paint);
      EndPaint(window, &paint);
      return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
  }
  switch (message) {
    case WM_DESTROY:
      pgvtCloseRun(run, window);
      return 0;
    case WM_SIZE:
      pgvtSizeChanged(run, lParam, window);
      return 0;
    case WM_SETFOCUS:
      Focus(run);
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT paint;
      BeginPaint(window, &paint);
      EndPaint(window, &paint);
      pgvtShowRowStatus(run, window);
      return 0;
    }
    case WM_CLOSE:
      return QueryClose(run);
    case WM_QUERYENDSESSION:
      return QueryClose(run) ? FALSE : TRUE;
    case WM_WININICHANGE:
      Send(run, message, wParam, lParam);
      return 0;
    case WM_QUERYNEWPALETTE:
    case WM_PALETTECHANGED:
      return Send(run, message, wParam, lParam);
    case WM_NCLBUTTONDOWN:
    case WM_LBUTTONDOWN:
    case 1027:
      Send(run, kHideDropDowns);
      return DefWindowProcW(window, message, wParam, lParam);
    case WM_INITMENU:
      if (run->processing == 7) pgvtInitMenuRichText(run, reinterpret_cast<HMENU>(wParam));
      else InitMenu(run, reinterpret_cast<HMENU>(wParam));
      return 0;
    case WM_COMMAND: {
      const After after = Command(run, LOWORD(wParam), HIWORD(wParam));
      if (!IsWindow(window) || run->closing) return 0;
      if (after & kRefresh) SyRefreshCommandUI(run->ide, window);
      if (after & kStatus) pgvtShowRowStatus(run, window);
      return 0;
    }
    case 1026:
      pgvReportGovernorValues(run->ide, &run->limits);
      return 0;
    case 1028:
    case 1049:
      if (run->retrieving) pgvtEndRetrieve(run);
      Send(run, kTransactionGone, 0, reinterpret_cast<LPARAM>(run->ide ? run->ide->transaction : nullptr));
      run->connection = nullptr;
      return 0;
    case 1029:
      if (run->printPreview) pgvtModifyKeepFlag(run, L"gridvale.print.preview=yes");
      return 0;
    case 1039:
      return pgvtStatusBarLayout(run, static_cast<int>(wParam));
    case 1054: {
      const std::vector<uint16_t> buttons = pgvtToolbarButtons(static_cast<int>(wParam), g_frameKind, g_frameFlags);
      if (lParam) memcpy(reinterpret_cast<void*>(lParam), buttons.data(), buttons.size() * sizeof(uint16_t));
      return static_cast<LRESULT>(buttons.size());
    }
    case 1061:
      SyAttachChild(run->ide, reinterpret_cast<void*>(wParam));
      return 0;
    case 1065:
    case 1066: {
      // Design mode for an object active in place (1065), run mode again (1066).
      const GvInPlaceOwner owner = InPlaceOwner(run);
      pgvtInPlaceDesignMode(&owner, message == 1065);
      return 0;
    }
    case 1071:
      if (run->inPlaceActive) pgvtEndInPlace(run);
      return 0;
    case 1082:
      pgvtQueryCloseMsg(run, GetParent(run->owner));
      return 0;
    case 1084:
    case 1085:
      return 1;
    default:
      return DefWindowProcW(window, message, wParam, lParam);
  }
}
