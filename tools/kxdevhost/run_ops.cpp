// kxdevhost's run window group:
//   --run entry LIB ENTRY [ARGS]  PGVT_Create (mode 1032) with an open request for the entry
//                                 and ARGS as its argument text: "opened" or "not opened"
//   --run painter [MODE [FLAGS]]  PGVT_Create (MODE, 1030 without one) with a copy of the run
//                                 request the painter's preview holds (the painter's report,
//                                 context and frame; Preview 3158 opens the preview), FLAGS
//                                 added to its flags: "opened", "not opened" or "no painter"
//   --activate ID                 shows the view ID ("run": the run window): 1 when it is open
//   --run-panes                   the run window's two status panes, a line each
//   --run-grab FILE               the run window's report control as the screen shows it
//   --send TARGET MSG [W [L]]     the message to the target's window: the answer
//   --describe TARGET REQ         the target's describe answer (a report control)
// The targets are named by a word; each word has one entry in the table below: "run" is
// the run window's report control, "run-frame" its frame (whose menu commands a
// WM_COMMAND gives; their dialogs are real windows for --dialog to drive).
#include <windows.h>

#include <cstdint>
#include <cwchar>
#include <string>
#include <vector>

#include "gvdesign/gvdesign.h"
#include "gvengine/gve_object.h"
#include "host_ops.h"
#include "kxcommon/kc_pool.h"
#include "kxsystem.h"
#include "painter_ops.h"
#include "run_ops.h"
#include "views55_ops.h"

namespace kxdevhost {

namespace {

HWND g_runSheet = nullptr;

// The run window's frame (the child of its sheet), or null.
HWND RunFrame() {
  if (!g_runSheet || !IsWindow(g_runSheet)) return nullptr;
  return GetWindow(g_runSheet, GW_CHILD);
}

// The run window's report control (id 5007 of its frame), or null.
HWND RunControl() {
  HWND frame = RunFrame();
  return frame ? GetDlgItem(frame, 5007) : nullptr;
}

// The windows the target words name. A word ending in ":" names a family: the rest of
// the target word (after the colon) picks one of it.
struct Target {
  const wchar_t* word;
  HWND (*window)(const std::wstring& word);
  const wchar_t* missing;  // printed when the window is not there
};

const Target kTargets[] = {
    {L"run", [](const std::wstring&) { return RunControl(); }, L"no window"},
    {L"run-frame", [](const std::wstring&) { return RunFrame(); }, L"no window"},
    // A painter view's grid by the view's id ("grid:GVCS", "grid:GVDA").
    {L"grid:", [](const std::wstring& word) { return Views55Grid(word.substr(5)); }, L"no grid"},
};

const Target* FindTarget(const std::wstring& word) {
  for (const Target& target : kTargets) {
    const std::wstring name = target.word;
    if (!name.empty() && name.back() == L':' ? word.rfind(name, 0) == 0 : word == name) return &target;
  }
  return nullptr;
}

void Settle() {
  for (int round = 0; round < 20; ++round) {
    MSG message;
    bool any = false;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
      any = true;
    }
    if (!any) break;
  }
}

// A run window over a copy of the run request the painter's preview holds (34019 answers
// it), in MODE (1030 without one) with FLAGS added to the request's flags.
void OpRunPainter(const std::vector<std::wstring>& args, size_t& next) {
  const uint32_t mode =
      HasArgument(args, next) ? static_cast<uint32_t>(TakeNumber(args, next, L"MODE")) : GV_RUN_MODE_PLAIN;
  const uint32_t flags = HasArgument(args, next) ? static_cast<uint32_t>(TakeNumber(args, next, L"FLAGS")) : 0;
  HWND painter = PainterFrame();
  if (!painter) {
    HostLine(L"no painter");
    return;
  }
  auto publish = reinterpret_cast<PGV_PainterPublishFn>(reinterpret_cast<void*>(PainterExport("PGV_PainterPublish")));
  auto* held = reinterpret_cast<GvRunRequest*>(static_cast<intptr_t>(publish(painter, 34019, nullptr)));
  if (!held) {
    HostLine(L"not opened");
    return;
  }
  static GvRunRequest request;
  request = *held;
  request.flags |= flags;
  SyIdeContext* ide = SyGetIdeContext();
  auto create = reinterpret_cast<PGVT_CreateFn>(reinterpret_cast<void*>(PainterExport("PGVT_Create")));
  g_runSheet = create(ide->mainWindow, mode, 0, &request, ide);
  Settle();
  HostLine(g_runSheet && IsWindow(g_runSheet) && RunControl() ? L"opened" : L"not opened");
}

void OpRun(const std::vector<std::wstring>& args, size_t& next) {
  const std::wstring kind = TakeArgument(args, next, L"entry");
  if (kind == L"painter") {
    OpRunPainter(args, next);
    return;
  }
  if (kind != L"entry") Fail(L"--run takes entry LIB ENTRY [ARGS], or painter");
  const std::wstring library = WinePathOf(TakeArgument(args, next, L"LIB"));
  const std::wstring entry = TakeArgument(args, next, L"ENTRY");
  const std::wstring arguments = HasArgument(args, next) ? TakeArgument(args, next, L"ARGS") : L"";
  SyIdeContext* ide = SyGetIdeContext();
  auto* request = static_cast<GvOpenRequest*>(KcPoolAlloc(ide->pool, sizeof(GvOpenRequest), 0));
  if (!request) Fail(L"no memory");
  memset(request, 0, sizeof(GvOpenRequest));
  wcsncpy(request->path, library.c_str(), 259);
  wcsncpy(request->entry, entry.c_str(), 259);
  request->requestKind = GV_REQUEST_ENTRY;
  request->recordKind = GV_RECORD_KIND;
  if (!arguments.empty()) request->optionText = KcPoolStrDup(ide->pool, arguments.c_str(), 0);
  auto create = reinterpret_cast<PGVT_CreateFn>(reinterpret_cast<void*>(PainterExport("PGVT_Create")));
  g_runSheet = create(ide->mainWindow, GV_RUN_MODE_OPEN_ENTRY, 0, request, ide);
  Settle();
  HostLine(g_runSheet && IsWindow(g_runSheet) && RunControl() ? L"opened" : L"not opened");
}

void OpActivate(const std::vector<std::wstring>& args, size_t& next) {
  const std::wstring id = TakeArgument(args, next, L"ID");
  if (id == L"run") {
    if (g_runSheet && IsWindow(g_runSheet)) {
      ShowWindow(g_runSheet, SW_SHOW);
      Settle();
    }
    HostLine(g_runSheet && IsWindow(g_runSheet) ? L"1" : L"0");
    return;
  }
  HWND frame = PainterFrame();
  if (!frame) {
    HostLine(L"no painter");
    return;
  }
  auto publish = reinterpret_cast<PGV_PainterPublishFn>(reinterpret_cast<void*>(PainterExport("PGV_PainterPublish")));
  publish(frame, 0x70000040, const_cast<wchar_t*>(id.c_str()));
  Settle();
  HostLine(publish(frame, 0x70000036, const_cast<wchar_t*>(id.c_str())) ? L"1" : L"0");
}

void OpPanes() {
  HWND frame = RunFrame();
  for (int pane = 0; pane < 2; ++pane) {
    wchar_t text[256] = L"";
    if (!frame || SyGetPaneText(frame, pane, text, 256) < 0) text[0] = L'\0';
    HostLine(text);
  }
}

void OpGrab(const std::vector<std::wstring>& args, size_t& next) {
  const std::wstring path = WinePathOf(TakeArgument(args, next, L"FILE"));
  HWND control = RunControl();
  if (!control) {
    HostLine(L"no run window");
    return;
  }
  SetWindowPos(g_runSheet, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
  SetForegroundWindow(g_runSheet);
  // The display maps and paints the window in its own time: a few rounds of messages.
  for (int round = 0; round < 10; ++round) {
    RedrawWindow(control, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    Settle();
    Sleep(50);
  }
  RECT box{};
  GetWindowRect(control, &box);
  HostLine(SaveScreen(box, path) ? L"1" : L"0");
}

HWND TargetWindow(const std::vector<std::wstring>& args, size_t& next, const wchar_t** missing) {
  const std::wstring word = TakeArgument(args, next, L"TARGET");
  const Target* target = FindTarget(word);
  *missing = target ? target->missing : L"no window";
  return target ? target->window(word) : nullptr;
}

void OpSend(const std::vector<std::wstring>& args, size_t& next) {
  const wchar_t* missing = nullptr;
  HWND window = TargetWindow(args, next, &missing);
  const UINT message = static_cast<UINT>(TakeNumber(args, next, L"MSG"));
  const WPARAM w = HasArgument(args, next) ? static_cast<WPARAM>(TakeNumber(args, next, L"W")) : 0;
  const LPARAM l = HasArgument(args, next) ? static_cast<LPARAM>(TakeNumber(args, next, L"L")) : 0;
  if (!window) {
    HostLine(missing);
    return;
  }
  const LRESULT answer = SendMessageW(window, message, w, l);
  Settle();
  HostLine(std::to_wstring(static_cast<long>(answer)));
}

void OpDescribe(const std::vector<std::wstring>& args, size_t& next) {
  const wchar_t* missing = nullptr;
  HWND window = TargetWindow(args, next, &missing);
  const std::wstring request = TakeArgument(args, next, L"REQ");
  if (!window) {
    HostLine(missing);
    return;
  }
  wchar_t* answer = GveDescribeWindow(window, request.c_str());
  HostLine(answer ? answer : L"");
  GveFreeString(answer);
}

}  // namespace

void AdoptRunSheet(HWND sheet) { g_runSheet = sheet; }

bool IsRunOperation(const std::wstring& name, const std::vector<std::wstring>& args, size_t next) {
  if (name == L"--run" || name == L"--activate" || name == L"--run-panes" || name == L"--run-grab") return true;
  if (name != L"--send" && name != L"--describe") return false;
  return next < args.size() && FindTarget(args[next]) != nullptr;
}

void RunOperation(const std::wstring& name, const std::vector<std::wstring>& args, size_t& next) {
  if (name == L"--run") OpRun(args, next);
  else if (name == L"--activate") OpActivate(args, next);
  else if (name == L"--run-panes") OpPanes();
  else if (name == L"--run-grab") OpGrab(args, next);
  else if (name == L"--send") OpSend(args, next);
  else if (name == L"--describe") OpDescribe(args, next);
}

}  // namespace kxdevhost
