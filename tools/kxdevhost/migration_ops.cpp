// kxdevhost --migrate: kxdevcore's migration exports, bound by name, on the host's IDE
// context. Results are decimal; the host's output tabs answer as `tabs` sets them.
#include <windows.h>

#include <string>
#include <vector>

#include "host_ops.h"
#include "kxcommon/kc_list.h"
#include "kxcommon/kc_pool.h"
#include "kxcompiler/kxcompiler.h"
#include "kxdevcore/kxdevcore_convert.h"
#include "kxdevcore/kxdevcore_migrate.h"
#include "migration_ops.h"

namespace kxdevhost {

namespace {

// The "Migrate Application" dialog's progress texts as its user sees them: each text
// its control 101 takes is printed `dialog 101|TEXT`; after the Nth (0: never) the user
// clicks Cancel, a click that waits in the queue as a real one does while the run goes
// on.
HHOOK g_progressHook = nullptr;
// The number of the progress text that triggers Cancel, counted from 1.
int g_cancelAfter = 0;
// Texts seen since the last `watch`, which sets the count back to 0.
int g_progressSeen = 0;

// Runs after the window procedure has handled a message, so the control already holds its new text
// when it is read here. Reading it sends further messages through this hook, but they are not
// WM_SETTEXT and drop out at the first test.
LRESULT CALLBACK WatchProgress(int code, WPARAM wparam, LPARAM lparam) {
  const auto* sent = reinterpret_cast<const CWPRETSTRUCT*>(lparam);
  if (code == HC_ACTION && sent && sent->message == WM_SETTEXT && GetDlgCtrlID(sent->hwnd) == 101) {
    HWND dialog = GetParent(sent->hwnd);
    wchar_t caption[64] = {}, text[512] = {};
    GetWindowTextW(dialog, caption, 64);
    // Other dialogs may have a control 101 as well, so the parent's caption decides.
    if (wcscmp(caption, L"Migrate Application") == 0) {
      GetWindowTextW(sent->hwnd, text, 512);
      HostLine(std::wstring(L"dialog 101|") + text);
      // The count rises before the comparison, so 0 never matches, and equality gives a single
      // click: with 2, the second text posts it and the third does not.
      if (++g_progressSeen == g_cancelAfter) PostMessageW(GetDlgItem(dialog, IDCANCEL), BM_CLICK, 0, 0);
    }
  }
  // The message is passed on in every case, so other hooks of the thread still see it.
  return CallNextHookEx(g_progressHook, code, wparam, lparam);
}

}  // namespace

// Takes the operation's name and then its own arguments, moving `next` past each. The exports are
// bound only in the branch that runs, so one that is absent stops the program only when its
// operation is asked for.
void MigrateOperation(HMODULE devcore, const std::vector<std::wstring>& args, size_t& next) {
  auto take = [&](const wchar_t* what) { return TakeArgument(args, next, what); };
  auto number = [&](const wchar_t* what) { return static_cast<int>(TakeNumber(args, next, what)); };
  SyIdeContext* context = SyGetIdeContext();
  const std::wstring op = take(L"OPERATION");
  if (op == L"run") {
    HostLine(std::to_wstring(KXDEVHOST_BIND(MigrateApplication)(context, nullptr, nullptr)));
  } else if (op == L"rebuild") {
    // Taken into variables one after the other, because the order in which a call's arguments are
    // evaluated is not fixed and FULL must be read before BUILD.
    const int full = number(L"FULL");
    const int build = number(L"BUILD");
    HostLine(std::to_wstring(KXDEVHOST_BIND(MigrateRebuildApplication)(context, full, build)));
  } else if (op == L"progress") {
    cm_rebuild_request request{};
    request.caller[0] = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(context));
    request.code = number(L"KIND");
    // The request holds bare pointers into these two strings, so they must live until
    // MigrateCallback has returned.
    const std::wstring entry = take(L"ENTRY");
    const std::wstring library = take(L"LIB");
    request.entry = entry.c_str();
    request.text = library.c_str();
    HostLine(std::to_wstring(KXDEVHOST_BIND(MigrateCallback)(&request)));
  } else if (op == L"output") {
    const std::wstring text = take(L"TEXT");
    HostLine(std::to_wstring(KXDEVHOST_BIND(OutputToMsgSvc)(context, text.c_str())));
  } else if (op == L"copy") {
    const std::wstring source = WinePathOf(take(L"SRC"));
    const std::wstring target = WinePathOf(take(L"DST"));
    // Stays null unless the word `list` follows; the copy then runs without collecting entries.
    KCLIST list = nullptr;
    if (HasArgument(args, next) && args[next] == L"list") {
      ++next;
      list = KcListCreate(context->pool, nullptr);
    }
    HostLine(std::to_wstring(
        KXDEVHOST_BIND(MigrateLibCopy)(context, nullptr, L"Copy", source.c_str(), target.c_str(), list)));
    if (list) {
      // The records come back through the list and belong to the context's pool. Each is printed
      // before it is freed, and the list itself is destroyed last.
      for (void* item = KcListFirst(list); item; item = KcListNext(list)) {
        const auto* record = static_cast<const KxMigrateCopyItem*>(item);
        HostLine(std::wstring(L"entry ") + record->kind + L" " + record->entry);
        KcPoolFree(context->pool, item);
      }
      KcListDestroy(list);
    }
  } else if (op == L"dialog") {
    HostLine(std::to_wstring(KXDEVHOST_BIND(MigrateAppDlg)(nullptr, nullptr)));
  } else if (op == L"watch") {
    // Has to come before the operation it observes. A second `watch` only sets a new limit and
    // restarts the count.
    g_cancelAfter = number(L"CANCEL-AFTER");
    g_progressSeen = 0;
    // Installed once, since a second hook would print each text twice. It covers this thread only,
    // so it sees dialogs that the thread itself runs.
    if (!g_progressHook)
      g_progressHook = SetWindowsHookExW(WH_CALLWNDPROCRET, WatchProgress, nullptr, GetCurrentThreadId());
    if (!g_progressHook) Fail(L"no window hook for --migrate watch");
  } else if (op == L"tabs") {
    const int inUse = number(L"IN-USE");
    const int stop = number(L"STOP");
    const int kept = number(L"KEPT");
    KxsHostSetOutputState(inUse, stop, kept);
  } else if (op == L"srcctl") {
    const std::wstring path = WinePathOf(take(L"PATH"));
    HostLine(std::to_wstring(KxsHostSetSourceControlModule(path.c_str())));
  } else {
    Fail(L"unknown --migrate operation " + op);
  }
}

void ConvertOperation(HMODULE devcore, const std::vector<std::wstring>& args, size_t& next) {
  auto take = [&](const wchar_t* what) { return TakeArgument(args, next, what); };
  SyIdeContext* context = SyGetIdeContext();
  const std::wstring op = take(L"OPERATION");
  if (op == L"import" || op == L"export" || op == L"order") {
    // Empty items are dropped before the counts are compared: "a;;b" is two sources and needs two
    // targets.
    const std::vector<std::wstring> sources = SplitPathList(take(L"SRCS"));
    const std::vector<std::wstring> targets = SplitPathList(take(L"TGTS"));
    if (sources.size() != targets.size()) Fail(L"as many targets as sources");
    // These pointers refer to the text inside sources and targets, which must stay unchanged until
    // the export has returned.
    const std::vector<const wchar_t*> from = PointersOf(sources), to = PointersOf(targets);
    const int count = static_cast<int>(from.size());
    if (op == L"order") {
      int pairs = 0;
      wchar_t** texts = KXDEVHOST_BIND(ConvertAsciiKxls)(context->session, from.data(), to.data(), count, nullptr,
                                                         nullptr, nullptr, nullptr, &pairs);
      // The texts lie flat, two per pair: pair 0 is at 0 and 1, pair 1 at 2 and 3. A null array
      // prints no pairs, only the count line.
      for (int i = 0; texts && i < pairs; ++i) HostLine(std::wstring(texts[2 * i]) + L" " + texts[2 * i + 1]);
      HostLine(L"pairs " + std::to_wstring(pairs));
      return;
    }
    std::wstring application, library;
    // APP and LIB are optional, but only together: once another argument is present, both are
    // taken. Without them the export gets null, not empty strings.
    const bool named = HasArgument(args, next);
    if (named) {
      application = take(L"APP");
      library = WinePathOf(take(L"LIB"));
    }
    // Printed after the result; -1 shows that the export did not set it.
    int status = -1;
    // Only the chosen side is evaluated, so an import does not need the export function to be
    // present. The two declarations must keep the same type for this to compile.
    const auto convert = op == L"import" ? KXDEVHOST_BIND(ImportAsciiKxl) : KXDEVHOST_BIND(ExportAsciiKxl);
    const int result = convert(context->session, from.data(), to.data(), count, named ? application.c_str() : nullptr,
                               named ? library.c_str() : nullptr, &status, nullptr);
    HostLine(std::to_wstring(result) + L" " + std::to_wstring(status));
  } else if (op == L"dialog") {
    HostLine(std::to_wstring(KXDEVHOST_BIND(ConvertToWCS)(nullptr, nullptr)));
  } else if (op == L"dialog-older") {
    HostLine(std::to_wstring(KXDEVHOST_BIND(ConvertToMCS)(nullptr, nullptr)));
  } else if (op == L"list") {
    const std::wstring library = WinePathOf(take(L"LIB"));
    const std::wstring pattern = take(L"PATTERN");
    HostLine(std::to_wstring(KXDEVHOST_BIND(fListAnsiEntries)(context->session, library.c_str(), pattern.c_str())));
  } else {
    Fail(L"unknown --convert operation " + op);
  }
}

}  // namespace kxdevhost
