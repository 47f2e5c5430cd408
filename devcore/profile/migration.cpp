// Migration of an application: the "Migrate Application" dialog, the migration run and
// the rebuilds of the current application with their progress texts (the "Default"
// output tab, the dialog or the status bar), the migration log beside the target file,
// the library-to-library copy and the line to the output tab.
#include <windows.h>

#include <cwchar>
#include <string>
#include <vector>

#include "kxcommon/kc_lib.h"
#include "kxcommon/kc_list.h"
#include "kxcommon/kc_pool.h"
#include "kxcompiler/kxcompiler.h"
#include "kxdevcore/kxdevcore_migrate.h"
#include "kxruntime/rt_class.h"
#include "kxruntime/rt_model.h"
#include "kxruntime/rt_session.h"
#include "module/dv_module.h"
#include "profile/profile_internal.h"

// Runs the compiler's rebuild over the session's application, from the migration dialog or without
// one, and reports how it goes. Both ways pack the context and the dialog handle into a request,
// which comes back to MigrateCallback with each progress report. That callback shows the text,
// lets waiting dialog messages through and answers 0 to stop the run. Cancel only raises a shared
// flag; the next report acts on it, and the run's end turns it into the dialog's result.
// MigrateLibCopy stands apart: it gathers a library's entry names, then copies them one by one.
static_assert(sizeof(KxMigrateRecord) == 746, "the migration dialog record");

namespace {

using kxdv::Ref;
using kxdv::StringHandle;

// A migration runs in the dialog; Cancel was pressed during it; a progress report
// answered the cancel, stopping the run.
bool g_running = false;
bool g_cancel = false;
// Kept apart from g_cancel because a Cancel pressed after the last report stops nothing: that run
// finished, and its dialog still ends with IDOK.
bool g_stopped = false;

// The first two bits turn messages off, so a ticked box sends 0 for its bit and a cleared box
// sends the bit itself.
constexpr uint32_t kNoInformation = 0x800;
constexpr uint32_t kNoObsolete = 0x2000;
constexpr uint32_t kConvertDbcs = 0x20000;
constexpr UINT kLibraryChanged = 0x70000057;

bool InWorkspace(const SyIdeContext* context) { return context && (context->mode & SY_MODE_WORKSPACE) != 0; }

std::wstring Format(UINT id, const std::wstring& argument) {
  const std::wstring format = kxdv::String(id);
  // Room for a format with one %s: "Migrating %s" (12) with "shop" (4) gives a buffer of 24 for 14
  // characters.
  std::vector<wchar_t> text(format.size() + argument.size() + 8);
  // _snwprintf writes no closing zero when the text fills the count it was given, so the last
  // element is held back and set below.
  _snwprintf(text.data(), text.size() - 1, format.c_str(), argument.c_str());
  text.back() = L'\0';
  return text.data();
}

// The "Default" tab of the IDE's output service.
bool DefaultTab(SyIdeContext* context, Ref<ISyOutputTab>& tab) {
  Ref<ISyOutput> output;
  // Each step runs only when the one before it succeeded, so on true the caller holds a usable tab
  // and needs no further check.
  return context && context->services &&
         SUCCEEDED(context->services->QueryService(IID_ISyOutput, reinterpret_cast<void**>(output.out()))) && output &&
         SUCCEEDED(output->GetTab(kxdv::String(50131).c_str(), 0, tab.typed())) && tab;
}

int TabFlag(ISyOutputTab* tab, HRESULT (__stdcall ISyOutputTab::*operation)(int32_t*)) {
  int32_t flag = 0;
  // A failed call may have left something in the flag. Callers thus read a missing tab or a
  // failure as "no": not in use, no stop requested.
  if (tab && FAILED((tab->*operation)(&flag))) flag = 0;
  return flag;
}

bool CurrentTarget(SyIdeContext* context, Ref<ISyTarget>& target) {
  Ref<ISyWorkspace> workspace;
  return context && context->services &&
         SUCCEEDED(context->services->QueryService(IID_ISyWorkspace, reinterpret_cast<void**>(workspace.out()))) &&
         workspace && SUCCEEDED(workspace->GetCurrentTarget(target.typed())) && target;
}

// The current target's name (its title), cut to 249 characters, and its file.
std::wstring TargetName(SyIdeContext* context) {
  Ref<ISyTarget> target;
  Ref<ISyTargetInfo> info;
  StringHandle title;
  if (!CurrentTarget(context, target) ||
      FAILED(target->QueryInterface(IID_ISyTargetInfo, reinterpret_cast<void**>(info.out()))) || !info ||
      FAILED(info->GetTitle(title.out())))
    return {};
  std::wstring name = title.text() ? title.text() : L"";
  if (name.size() > 249) name.resize(249);
  return name;
}

std::wstring TargetPath(SyIdeContext* context) {
  Ref<ISyTarget> target;
  StringHandle path;
  if (!CurrentTarget(context, target) || FAILED(target->GetPath(path.out()))) return {};
  return path.text() ? path.text() : L"";
}

// Looked up by name at run time, so without the module or the export this quietly does nothing.
// Each run calls it with 1 before the rebuild and with 0 afterwards; keep the pair when adding an
// early return.
void SourceControlParam(SyIdeContext* context, int value) {
  HMODULE module = SyGetSourceControlModule(context);
  if (!module) return;
  using Param = void(__cdecl*)(int);
  if (auto param = reinterpret_cast<Param>(reinterpret_cast<void*>(GetProcAddress(module, "SetSourceControlParam"))))
    param(value);
}

void SetCompilerFlags(SyIdeContext* context, uint32_t mask, uint32_t values) {
  if (context && context->compiler) cm_set_context_flags(static_cast<cm_context*>(context->compiler), mask, values);
}

// Titles the tab's section for a run: caption, the title for a tab not in use or the
// in-use title, each followed by the target's name. `inUseKept`: a tab in use whose
// title is kept (operation 16) is not titled.
void TitleTab(ISyOutputTab* tab, UINT caption, UINT title, UINT inUseTitle, const std::wstring& name, bool inUse,
              bool inUseKept) {
  if (!tab) return;
  const std::wstring captionText = kxdv::String(caption);
  if (inUse) {
    // MigrateRebuildApplication asks for this exception; MigrateApplication passes false and
    // retitles a tab in use whatever its flag says.
    if (inUseKept && TabFlag(tab, &ISyOutputTab::TitleKept)) return;
    tab->SetSectionTitle(captionText.c_str(), (kxdv::String(inUseTitle) + name).c_str());
  } else {
    tab->BeginSection(captionText.c_str(), (kxdv::String(title) + name).c_str());
    tab->SetSectionTitle(captionText.c_str(), nullptr);
  }
}

// The session's built-in application is in use.
bool BuiltInApplication(SyIdeContext* context) {
  // Both names must match: the application's exactly, the library's without regard to case. A
  // missing name counts as not built in.
  const wchar_t* application = RtGetDefaultApplication(context->session);
  const wchar_t* library = RtGetDefaultLibrary(context->session);
  return application && library && wcscmp(application, L"__kx_default_application") == 0 &&
         _wcsicmp(library, L"kxruntime.dll") == 0;
}

// Shows a failed run's outcome: the errors (status 2) or the end of the output; the
// collected result is handed out (or null) and the compiler's error list freed.
IKcString* ReportStatus(SyIdeContext* context, int status) {
  if (status == 2) SyShowBuildErrors(context);
  else SyEndBuildOutput(context);
  // The caller owns this result and must release it; it may be null.
  IKcString* result = SyCollectBuildResult(context);
  if (context->compiler) cm_free_error_list(static_cast<cm_context*>(context->compiler));
  return result;
}

void DispatchPending(HWND dialog) {
  MSG message;
  // PeekMessageW returns at once when the queue is empty, so the run goes on instead of waiting
  // for input.
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    // Gives the dialog its keyboard handling during the run, such as Esc for Cancel; a message it
    // used must not be dispatched again.
    if (dialog && IsDialogMessageW(dialog, &message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

// The compiler's rebuild (exported under its plain name): 0 when it cannot be had.
int Rebuild(SyIdeContext* context, int type, cm_rebuild_request* request, int* status) {
  // Finds the compiler only if it is already loaded. When it is not, the result is 0 and *status
  // stays as the caller set it, so callers start it at 0 and report no errors.
  HMODULE compiler = GetModuleHandleW(L"kxcompiler.dll");
  auto rebuild = compiler ? reinterpret_cast<decltype(&cm_rebuild_application)>(
                                reinterpret_cast<void*>(GetProcAddress(compiler, "cm_rebuild_application")))
                          : nullptr;
  return rebuild ? rebuild(context->session, type, request, status) : 0;
}

// The rebuild gets a pointer to this request, so the record has to stay alive until Rebuild
// returns; both callers keep it on their stack.
struct ProgressRecord {
  cm_rebuild_request request{};
  ProgressRecord(SyIdeContext* context, HWND dialog) {
    // MigrateCallback reads the slots back in this order: the context first, then the dialog,
    // which is null for a run without one.
    request.caller[0] = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(context));
    request.caller[1] = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(dialog));
    request.callback = MigrateCallback;
  }
};

// The log file of a migration of `target`: "NAME_mig.log" in the target file's folder,
// NAME the file's own name up to its first ".". Appended to when it exists.
HANDLE OpenMigrationLog(const std::wstring& target) {
  if (target.empty()) return nullptr;
  const size_t slash = target.find_last_of(L"\\/:");
  const size_t nameStart = slash == std::wstring::npos ? 0 : slash + 1;
  // The search starts at the file name, so dots in folder names do not count:
  // "C:\my.apps\shop.v2.kxt" gives "C:\my.apps\shop_mig.log".
  const size_t dot = target.find(L'.', nameStart);
  const std::wstring path = target.substr(0, dot == std::wstring::npos ? target.size() : dot) + L"_mig.log";
  // With append access alone every write lands at the end of the file, after the logs of earlier
  // runs. Others may read the file while the run writes.
  HANDLE file = CreateFileW(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  // Failure becomes null, so that callers can test the handle plainly; the migration then runs
  // without a log.
  return file == INVALID_HANDLE_VALUE ? nullptr : file;
}

// Carries the enumeration's results to MigrateLibCopy. The names drive the copying; `list` is
// optional and, when given, receives a pool item for each entry whose kind is listed.
struct CopyRecord {
  std::vector<std::wstring> names;
  KCLIST list = nullptr;
  KCPOOL pool = nullptr;
  std::wstring source, target;
  bool failed = false;
};

}  // namespace

std::wstring kxdv::FullPathOf(const wchar_t* path) {
  wchar_t full[MAX_PATH + 1];
  const DWORD n = GetFullPathNameW(path, MAX_PATH + 1, full, nullptr);
  // A length above MAX_PATH means the buffer was too small and holds no usable path, so the path
  // is returned as it was given, as it is when the call fails.
  return n > 0 && n <= MAX_PATH ? std::wstring(full, n) : std::wstring(path);
}

std::wstring kxdv::ProgressText(const cm_rebuild_request* request) {
  static const UINT kTexts[] = {50005, 50089, 50006, 50007, 50008};
  // Codes 0 to 4 index kTexts directly; a new code needs its text there and a wider range both
  // here and in MigrateCallback.
  if (!request || request->code < 0 || request->code > 4) return {};
  if (request->code == 0) return kxdv::String(kTexts[0]);
  std::wstring entry = request->entry ? request->entry : L"";
  const size_t dot = entry.rfind(L'.');
  if (dot != std::wstring::npos) entry.resize(dot);
  // With text "main.kxl" and entry "w_main.win" the argument becomes "main.kxl(w_main)". A missing
  // text or entry is left empty, the parentheses stay.
  return Format(kTexts[request->code], std::wstring(request->text ? request->text : L"") + L"(" + entry + L")");
}

// Answers 1 only when the line reached the tab; MigrateCallback takes 0 as the sign to show the
// text in the dialog or the status bar.
KXDVAPI int OutputToMsgSvc(SyIdeContext* context, const wchar_t* text) {
  if (!InWorkspace(context) || !text) return 0;
  Ref<ISyOutputTab> tab;
  if (!DefaultTab(context, tab)) return 0;
  // A tab not in use takes only lines that begin with "Error:", in exactly that case; other text
  // is turned away.
  if (!TabFlag(tab.get(), &ISyOutputTab::InUse) && wcsncmp(text, L"Error:", 6) != 0) return 0;
  StringHandle line(text);
  return line.get() && SUCCEEDED(tab->AppendLine(line.get())) ? 1 : 0;
}

// The compiler's progress callback: 1 lets the run go on, 0 stops it. It runs inside Rebuild, so
// whatever it dispatches happens in the middle of a migration.
KXDVAPI int __stdcall MigrateCallback(cm_rebuild_request* request) {
  if (!request) return 0;
  auto* context = reinterpret_cast<SyIdeContext*>(static_cast<uintptr_t>(request->caller[0]));
  const HWND dialog = reinterpret_cast<HWND>(static_cast<uintptr_t>(request->caller[1]));
  if (!context) context = SyGetIdeContext();
  // With no context there is nowhere to show progress, which is no reason to stop the run.
  if (!context) return 1;
  const int kind = request->code;
  if (kind >= 0 && kind <= 4) {
    const std::wstring text = kxdv::ProgressText(request);
    if (!OutputToMsgSvc(context, text.c_str())) {
      if (dialog) SetDlgItemTextW(dialog, 101, text.c_str());
      else SyStatusText(context, kxdv::Module(), 50093, 0, text.c_str());
    }
  } else if (kind == 5 && !dialog) {
    SyStatusText(context, kxdv::Module(), 150, 0);
  }
  if (context->mainWindow) UpdateWindow(context->mainWindow);
  if (dialog) {
    UpdateWindow(dialog);
    // A click on Cancel is delivered here and sets g_cancel through MigrateBoxProc, so the test
    // has to come after this call. Without it the dialog would not react until the run ended.
    DispatchPending(dialog);
    if (g_cancel) g_stopped = true;
    return g_cancel ? 0 : 1;
  }
  if (InWorkspace(context)) {
    Ref<ISyOutputTab> tab;
    // A run without a dialog has no Cancel button; in the workspace the stop request comes from
    // the output tab instead.
    if (DefaultTab(context, tab) && TabFlag(tab.get(), &ISyOutputTab::StopRequested)) return 0;
  }
  return 1;
}

KXDVAPI int MigrateRebuildApplication(SyIdeContext* context, int full, int build) {
  if (!context || !context->session) return 0;
  // `build` chooses between build and migration wording, `full` only between the two build
  // wordings: build 1 with full 0 gives 50109, 50115 and 50110, while build 0 gives 50095, 50094
  // and 50096.
  const UINT caption = !build ? 50095 : full ? 50106 : 50109;
  const UINT title = !build ? 50094 : 50115;
  const UINT inUseTitle = !build ? 50096 : full ? 50107 : 50110;
  Ref<ISyOutputTab> tab;
  bool inUse = false;
  std::wstring name;
  const bool workspace = InWorkspace(context) && DefaultTab(context, tab);
  if (workspace) {
    // Read before titling, since TitleTab begins a section on an idle tab; the end of the run
    // relies on the state found here.
    inUse = TabFlag(tab.get(), &ISyOutputTab::InUse) != 0;
    if (!inUse) SyBeginMigration(context, 1);
    name = TargetName(context);
    TitleTab(tab.get(), caption, title, inUseTitle, name, inUse, true);
  }
  // A busy session refuses the rebuild. The tab is already titled by now, so its run is ended
  // before the message box waits for the user.
  if (RtSessionIsBusy(context->session) > 0) {
    if (workspace) {
      tab->EndRun();
      tab->EndIdleRun();
    }
    SyMessageBox(context, context->mainWindow, kxdv::String(50014).c_str(), MB_OK, kxdv::Module(), 50013);
    return 0;
  }
  HCURSOR cursor = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
  ProgressRecord progress(context, nullptr);
  SySetBuildMode(context, 1);
  SourceControlParam(context, 1);
  int status = 0;
  // Type 1 is the full rebuild and 0 the other one; MigrateApplication uses 2.
  const int result = Rebuild(context, full ? 1 : 0, &progress.request, &status);
  SourceControlParam(context, 0);
  SySetBuildMode(context, 0);
  if (status != 0) {
    SyStatusText(context, kxdv::Module(), 150, 0);
    // The collected text is not shown here, but it still has to be released.
    if (IKcString* collected = ReportStatus(context, status)) collected->Release();
  }
  SyStatusText(context, kxdv::Module(), 150, 0);
  SetCursor(cursor);
  if (workspace) {
    if (build) {
      StringHandle line(Format(full ? 50113 : 50114, name));
      if (line.get()) tab->AppendLine(line.get());
    }
    // After a stop request the run is not ended from here. The idle run is closed only when this
    // call found the tab idle, so a run begun elsewhere is left open.
    if (!TabFlag(tab.get(), &ISyOutputTab::StopRequested)) tab->EndRun();
    if (!inUse) tab->EndIdleRun();
  }
  return result;
}

KXDVAPI int MigrateApplication(SyIdeContext* context, void* record, HWND dialog) {
  if (!context || !context->session) return 0;
  auto* dialogRecord = static_cast<KxMigrateRecord*>(record);
  const bool builtIn = BuiltInApplication(context);
  SourceControlParam(context, 1);
  SyBeginMigration(context, 1);
  Ref<ISyOutputTab> tab;
  bool inUse = false;
  HANDLE log = nullptr;
  void* logBefore = nullptr;
  const bool workspace = InWorkspace(context) && DefaultTab(context, tab);
  if (workspace) {
    inUse = TabFlag(tab.get(), &ISyOutputTab::InUse) != 0;
    TitleTab(tab.get(), 50095, 50094, 50096, TargetName(context), inUse, false);
    log = OpenMigrationLog(TargetPath(context));
    // The compiler's former log is remembered, to be put back before this handle is closed.
    if (log && context->compiler) logBefore = cm_set_migration_log(static_cast<cm_context*>(context->compiler), log);
  }
  HCURSOR cursor = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
  ProgressRecord progress(context, dialog);
  SySetBuildMode(context, 1);
  auto* application = static_cast<KxAppInfo*>(context->application);
  std::wstring keptName, keptLibrary;
  // Only a single-library session on the built-in application has its names saved. They are copied
  // as strings, because the record is fetched afresh after the run.
  const bool keep = (context->mode & SY_MODE_SINGLE_LIBRARY) && builtIn && application;
  if (keep) {
    // The lengths are bounded, so a field without a closing zero is not read past its limit.
    keptName.assign(application->name, wcsnlen(application->name, 255));
    keptLibrary.assign(application->library, wcsnlen(application->library, 259));
  }
  int status = 0;
  int result = Rebuild(context, 2, &progress.request, &status);
  // Puts the session back on the saved application, whatever the rebuild left as its default.
  if (keep) RtSetDefaultApplication(context->session, keptLibrary.c_str(), keptName.c_str());
  SySetBuildMode(context, 0);
  IKcString* collected = nullptr;
  if (status != 0) {
    if (!dialog) SyStatusText(context, kxdv::Module(), 150, 0);
    // Errors count as failure even when the rebuild returned something else.
    if (status == 2) result = 0;
    collected = ReportStatus(context, status);
  }
  // The run may have changed the context's application, so the pointer read before it is not used
  // again.
  application = static_cast<KxAppInfo*>(context->application);
  // The application object of the single-library modes is made again when the run left
  // none behind.
  if (keep && application && !keptName.empty() && !keptLibrary.empty() &&
      RT_CLASS_HANDLE_NOT_FOUND(
          RtFindClassOfKind(context->session, keptLibrary.c_str(), keptName.c_str(), RT_SYS_APPLICATION)))
    kxdv::CreateApplicationClass(context, keptLibrary, keptName);
  if (application && application->appClass == RT_CLASS_NOT_FOUND) {
    const std::wstring name(application->name, wcsnlen(application->name, 255));
    const std::wstring library(application->library, wcsnlen(application->library, 259));
    // The class is looked up again only when this call answers 0 for the application's entry, for
    // example "shop.apl" for "shop".
    if (KcLibEntryPresent(context->pool, library.c_str(), (name + L".apl").c_str()) == 0)
      application->appClass = RtFindClassOfKind(context->session, library.c_str(), name.c_str(), RT_SYS_APPLICATION);
    if (dialog) {
      // Without its class the application cannot be used: the dialog is cancelled, the parent of
      // the record's window is told to close, and the application record is freed. WM_CLOSE is
      // posted, not sent, so it is handled after this function is done.
      if (application->appClass == RT_CLASS_NOT_FOUND) {
        EndDialog(dialog, IDCANCEL);
        if (dialogRecord && dialogRecord->window) PostMessageW(GetParent(dialogRecord->window), WM_CLOSE, 0, 0);
        KcPoolFree(context->pool, application);
        // Cleared along with the free, so that later readers of the context see null and not a
        // dangling pointer.
        context->application = nullptr;
      } else {
        EndDialog(dialog, g_stopped ? IDCANCEL : IDOK);
      }
    }
  } else if (dialog) {
    // A run the user stopped has not migrated the application: the dialog says so, and
    // opening does not go on over half-migrated libraries.
    EndDialog(dialog, g_stopped ? IDCANCEL : IDOK);
  }
  if (!dialog) SyStatusText(context, kxdv::Module(), 150, 0);
  SetCursor(cursor);
  if (workspace) {
    // The errors go into the tab before its run is ended, and `collected` is released only after
    // this last use.
    if (collected) tab->AppendLine(collected);
    tab->EndRun();
    if (!inUse) tab->EndIdleRun();
    if (log) {
      // The former log goes back first, so the compiler never holds a closed handle.
      if (context->compiler) cm_set_migration_log(static_cast<cm_context*>(context->compiler), logBefore);
      CloseHandle(log);
    }
  }
  if (collected) collected->Release();
  SourceControlParam(context, 0);
  return result;
}

// Called once per entry: 1 continues the enumeration, 0 ends it.
KXDVAPI int MigrateLibCopyList(void* entry, void* copyRecord) {
  auto* record = static_cast<KcLibEntryRecord*>(entry);
  auto* copy = static_cast<CopyRecord*>(copyRecord);
  if (!record || !record->name || !copy) return 1;
  try {
    copy->names.emplace_back(record->name);
  } catch (...) {
    // An exception must not travel through the library's enumeration. It becomes a flag, and
    // MigrateLibCopy then copies nothing and answers 0.
    copy->failed = true;
    return 0;
  }
  const wchar_t* dot = wcsrchr(record->name, L'.');
  const wchar_t kind = dot ? dot[1] : L'\0';
  // The kind is the first letter after the last dot, so "w_main.win" is 'w'. Kinds 's' and 'x'
  // stay off the list, yet their names are already stored and they are copied.
  if (copy->list && kind != L's' && kind != L'x') {
    auto* item = static_cast<KxMigrateCopyItem*>(KcPoolAlloc(copy->pool, sizeof(KxMigrateCopyItem), nullptr));
    // Running out of pool memory costs only the list item; the entry is still copied.
    if (!item) return 1;
    // The zeros also end the strings below, since wcsncpy adds no zero when it fills its count.
    memset(item, 0, sizeof *item);
    item->kind = kind;
    wcsncpy(item->name, record->name, 255);
    // Points into the item itself, so an item must not be copied by value: the copy would still
    // point at the first one's name.
    item->entry = item->name;
    wcsncpy(item->target, copy->target.c_str(), 259);
    wcsncpy(item->source, copy->source.c_str(), 259);
    // Once appended, the item belongs to the list; if that fails it is freed here.
    if (!KcListAppend(copy->list, item)) KcPoolFree(copy->pool, item);
  }
  return 1;
}

KXDVAPI int MigrateLibCopy(SyIdeContext* context, HWND owner, const wchar_t* caption, const wchar_t* source,
                           const wchar_t* target, KCLIST list) {
  if (!context || !source || !target) return 0;
  // A library is never copied onto itself.
  if (_wcsicmp(kxdv::FullPathOf(source).c_str(), kxdv::FullPathOf(target).c_str()) == 0) return 0;
  KCLIB library = KcLibOpen(context->pool, source, KC_LIB_READ, 0);
  // A source that does not open is put to the user: Yes answers 1 although nothing was copied, so
  // the caller goes on with its other work.
  if (!library)
    return SyMessageBox(context, owner, caption ? caption : L"", 308, kxdv::Module(), 50011, source) == IDYES ? 1 : 0;
  // A missing target is made in the current form.
  if (GetFileAttributesW(target) == INVALID_FILE_ATTRIBUTES) KcLibCreate(context->pool, target, nullptr);
  CopyRecord copy;
  copy.list = list;
  copy.pool = context->pool;
  copy.source = source;
  copy.target = target;
  KcLibEnumEntriesMatching(
      library, L".*", [](KcLibEntryRecord* entry, void* data) { return MigrateLibCopyList(entry, data); }, &copy);
  // The names are complete and the source is closed before the first copy, which opens the library
  // by its path.
  KcLibClose(library);
  bool stopped = copy.failed;
  for (size_t i = 0; i < copy.names.size() && !stopped; ++i) {
    const std::wstring& name = copy.names[i];
    // The status and the question name the entry whole, its extension included.
    const size_t dot = name.rfind(L'.');
    if (dot != std::wstring::npos && dot + 1 < name.size() && name[dot + 1] == L's')
      SyStatusText(context, kxdv::Module(), 50015, 0, source, name.c_str());
    // Anything but 0 is a failed copy. Yes skips the entry and goes on; another answer ends the
    // loop and gives 0, with the entries copied so far left in the target.
    if (KcLibEntryCopy(context->pool, name.c_str(), 0, source, target) != 0)
      stopped = SyMessageBox(context, owner, caption ? caption : L"", 308, kxdv::Module(), 50012, source,
                             name.c_str()) != IDYES;
  }
  SyStatusText(context, kxdv::Module(), 150, 0);
  return stopped ? 0 : 1;
}

KXDVAPI INT_PTR CALLBACK MigrateBoxProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  // Null for messages that arrive before WM_INITDIALOG, hence the check in WM_COMMAND.
  auto* record = reinterpret_cast<KxMigrateRecord*>(GetWindowLongPtrW(dialog, DWLP_USER));
  switch (message) {
    case WM_INITDIALOG: {
      record = kxdv::BindMigrateRecord(dialog, lparam);
      if (!record) return TRUE;
      SyIdeContext* context = record->context;
      RECT box, screen;
      GetWindowRect(dialog, &box);
      SystemParametersInfoW(SPI_GETWORKAREA, 0, &screen, 0);
      // Adding the edges keeps the centre right when the work area does not begin at 0: from 100
      // to 1900 with a dialog 400 wide, (2000 - 400) / 2 puts it at 800.
      SetWindowPos(dialog, nullptr, (screen.right + screen.left - (box.right - box.left)) / 2,
                   (screen.bottom + screen.top - (box.bottom - box.top)) / 2, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
      if (context->mode & SY_MODE_REPORT_PROJECT) {
        HWND check = GetDlgItem(dialog, 1076), edit = GetDlgItem(dialog, 1007);
        RECT checkBox, editBox;
        GetWindowRect(check, &checkBox);
        GetWindowRect(edit, &editBox);
        MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&checkBox), 2);
        MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&editBox), 2);
        ShowWindow(check, SW_HIDE);
        // The edit grows over the hidden check box, ending 5 pixels above its bottom: edit top 40
        // and check bottom 205 give a height of 160.
        SetWindowPos(edit, nullptr, 0, 0, editBox.right - editBox.left, checkBox.bottom - 5 - editBox.top,
                     SWP_NOMOVE | SWP_NOZORDER);
      }
      // A null list fills the edit from the session. Setting the text leaves the edit unmodified,
      // which the OK branch depends on.
      LibList(context, 0, dialog, GetDlgItem(dialog, 1007), nullptr, nullptr);
      int locks = kxdv::LocksBesideApplication(context);
      if (InWorkspace(context)) {
        const std::wstring target = TargetPath(context);
        const DWORD attributes = target.empty() ? INVALID_FILE_ATTRIBUTES : GetFileAttributesW(target.c_str());
        // A read-only target file counts as one more lock, because an edited list could not be
        // stored in it.
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)) ++locks;
        if (locks > 0) {
          EnableWindow(GetDlgItem(dialog, 1007), FALSE);
          EnableWindow(GetDlgItem(dialog, 1003), FALSE);
        }
      } else {
        EnableWindow(GetDlgItem(dialog, 1007), FALSE);
        ShowWindow(GetDlgItem(dialog, 1003), SW_HIDE);
      }
      CheckDlgButton(dialog, 1005, record->informationMessages ? BST_CHECKED : BST_UNCHECKED);
      CheckDlgButton(dialog, 1006, record->obsoleteMessages ? BST_CHECKED : BST_UNCHECKED);
      CheckDlgButton(dialog, 1076, BST_UNCHECKED);
      // The flags outlive a dialog, so each new one starts by clearing them.
      g_running = g_cancel = g_stopped = false;
      SetFocus(GetDlgItem(dialog, IDOK));
      // FALSE keeps the focus just set; TRUE would let Windows choose the control.
      return FALSE;
    }
    case WM_CTLCOLORSTATIC:
      return kxdv::WarningTextColors(dialog, 102, wparam, lparam);
    case WM_COMMAND: {
      if (!record) return FALSE;
      SyIdeContext* context = record->context;
      switch (LOWORD(wparam)) {
        case IDOK: {
          HWND edit = GetDlgItem(dialog, 1007);
          const std::wstring text = kxdv::WindowText(edit);
          if (UpdateCheckKxd(text.c_str())) {
            SyMessageBoxText(
                context, dialog, L"Application",
                L"The application includes references to shared KXD files. You must update the references to point "
                L"to the new version of KXD files before continuing.\nChoose any of the following methods:\n    (1) "
                L"Remove the old KXD files from the Library List to Migrate, and then add the corresponding new KXD "
                L"files;\n    (2) Use a text editor to open the application KXT file, and update the references to "
                L"the KXD files by editing the library list section of the KXT file.",
                MB_ICONWARNING);
            return TRUE;
          }
          int ok = 0;
          wchar_t* list = LibList(context, 1, dialog, edit, nullptr, &ok);
          // ok with a null list means the user left the edit alone, so there is nothing to store;
          // not ok means the list was refused, and the dialog stays open.
          if (!ok) return TRUE;
          if (list) {
            if (const auto* application = static_cast<const KxAppInfo*>(context->application)) {
              ProfilePutPath(context, application->library, application->name, list);
              ProfileSetLibList(context, application->library, application->name, list, 0);
            }
            KcPoolFree(context->pool, list);
          }
          // From here on Cancel asks the run to stop instead of closing the dialog. The old flags
          // are cleared too, or an earlier cancel would end this run at its first report.
          g_running = true;
          g_cancel = g_stopped = false;
          const int information = IsDlgButtonChecked(dialog, 1005) == BST_CHECKED;
          const int obsolete = IsDlgButtonChecked(dialog, 1006) == BST_CHECKED;
          // A click on either box has already stored its setting and updated the record, so this
          // writes only when the two still differ.
          if (information != record->informationMessages)
            SyProfileWriteString(context, L"KX", L"InformationMessages", information ? L"1" : L"0");
          if (obsolete != record->obsoleteMessages)
            SyProfileWriteString(context, L"KX", L"ObsoleteMessages", obsolete ? L"1" : L"0");
          // With information on, obsolete off and 1076 off, the mask is 0x22800 and the values are
          // 0x2000.
          SetCompilerFlags(context, kNoInformation | kNoObsolete | kConvertDbcs,
                           (information ? 0 : kNoInformation) | (obsolete ? 0 : kNoObsolete) |
                               (IsDlgButtonChecked(dialog, 1076) == BST_CHECKED ? kConvertDbcs : 0));
          const int controls[] = {IDOK, 1002, 1003};
          for (int id : controls) EnableWindow(GetDlgItem(dialog, id), FALSE);
          const int checks[] = {1005, 1006, 1076};
          // Without batch messages the boxes stay usable during the run, and a click changes the
          // compiler's flags at once.
          if (record->batchMessages)
            for (int id : checks) EnableWindow(GetDlgItem(dialog, id), FALSE);
          EnableMenuItem(GetSystemMenu(dialog, FALSE), SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);
          // OK has just been disabled while holding the focus; moving it to Cancel keeps the
          // keyboard working.
          SetFocus(GetDlgItem(dialog, IDCANCEL));
          // Returns when the run is over, normally having called EndDialog. The window itself
          // lasts until the dialog loop ends, so the controls can still be reset below.
          MigrateApplication(context, record, dialog);
          if (IsWindow(dialog)) {
            for (int id : controls) EnableWindow(GetDlgItem(dialog, id), TRUE);
            for (int id : checks) EnableWindow(GetDlgItem(dialog, id), TRUE);
            EnableMenuItem(GetSystemMenu(dialog, FALSE), SC_CLOSE, MF_BYCOMMAND | MF_ENABLED);
          }
          // The conversion applies to this run alone; the two message flags stay as chosen.
          SetCompilerFlags(context, kConvertDbcs, 0);
          g_running = false;
          kxdv::Broadcast(context, kLibraryChanged, nullptr);
          return TRUE;
        }
        case IDCANCEL:
          // During a run this only leaves a request; MigrateApplication closes the dialog once the
          // rebuild has returned.
          if (g_running) g_cancel = true;
          else EndDialog(dialog, IDCANCEL);
          return TRUE;
        case 1002:
          SyShowHelp(context, 83);
          return TRUE;
        case 1003: {
          int ok = 0;
          LibList(context, 2, dialog, GetDlgItem(dialog, 1007), nullptr, &ok);
          return TRUE;
        }
        case 1005:
        case 1006: {
          const bool information = LOWORD(wparam) == 1005;
          const int on = IsDlgButtonChecked(dialog, LOWORD(wparam)) == BST_CHECKED;
          SyProfileWriteString(context, L"KX", information ? L"InformationMessages" : L"ObsoleteMessages",
                               on ? L"1" : L"0");
          (information ? record->informationMessages : record->obsoleteMessages) = on;
          const uint32_t bit = information ? kNoInformation : kNoObsolete;
          SetCompilerFlags(context, bit, on ? 0 : bit);
          return TRUE;
        }
        default:
          return FALSE;
      }
    }
    default:
      return FALSE;
  }
}

KXDVAPI INT_PTR MigrateAppDlg(HWND owner, void* record) {
  SyIdeContext* context = SyGetIdeContext();
  // The dialog is modal, so a record on this stack frame outlives it; a record passed in is used
  // as it stands, without reading the settings.
  KxMigrateRecord made{};
  auto* dialogRecord = static_cast<KxMigrateRecord*>(record);
  if (!dialogRecord) {
    if (!context) return IDCANCEL;
    made.context = context;
    made.pool = context->pool;
    made.informationMessages = SyProfileGetInt(context, L"KX", L"InformationMessages", 1);
    made.obsoleteMessages = SyProfileGetInt(context, L"KX", L"ObsoleteMessages", 1);
    made.batchMessages = SyProfileGetInt(context, L"Library", L"BatchCompileMessages", 1);
    dialogRecord = &made;
  }
  // Without an owner the IDE's main window is used, so that it is disabled while the dialog is
  // open.
  if (!owner && dialogRecord->context) owner = dialogRecord->context->mainWindow;
  HCURSOR cursor = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
  SySetBuildMode(dialogRecord->context, 1);
  const INT_PTR result = DialogBoxParamW(kxdv::Module(), MAKEINTRESOURCEW(101), owner, MigrateBoxProc,
                                         reinterpret_cast<LPARAM>(dialogRecord));
  SySetBuildMode(dialogRecord->context, 0);
  SetCursor(cursor);
  return result;
}
