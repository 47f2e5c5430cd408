// The build output of migration and build runs as a host without the IDE shows it: each
// step reported as KXS_EVENT_BUILD, the compiler's messages read from the context's
// compiler (through the compiler table the run time holds, kxruntime/rt_compiler.h), and the
// source-control module the host loaded for the context.
#include <windows.h>

#include <string>

#include "kxruntime/rt_compiler.h"
#include "kxs_internal.h"

namespace {

// The compiler's error list of the context, or null.
KCLIST ErrorList(SyIdeContext* context) {
  if (!context || !context->compiler) return nullptr;
  const RtCompiler* compiler = RtGetCompiler();
  return compiler ? compiler->messages(context->compiler) : nullptr;
}

void Step(const std::wstring& text) { kxs::Report(KXS_EVENT_BUILD, 0, 0, 0, nullptr, text.c_str()); }

}  // namespace

KXSAPI void SyBeginMigration(SyIdeContext*, int flag) { Step(L"begin " + std::to_wstring(flag)); }

KXSAPI void SyShowBuildErrors(SyIdeContext* context) {
  KCLIST list = ErrorList(context);
  Step(L"errors " + std::to_wstring(list ? KcListCount(list) : 0));
  if (!list) return;
  for (void* item = KcListFirst(list); item; item = KcListNext(list)) {
    const auto* entry = static_cast<const RtCompilerMessage*>(item);
    Step(std::wstring(L"error ") + (entry->text ? entry->text : L""));
  }
}

KXSAPI void SyEndBuildOutput(SyIdeContext*) { Step(L"end"); }

KXSAPI IKcString* SyCollectBuildResult(SyIdeContext* context) {
  KCLIST list = ErrorList(context);
  if (!list || KcListCount(list) == 0) return nullptr;
  int errors = 0, warnings = 0;
  for (void* item = KcListFirst(list); item; item = KcListNext(list)) {
    const int type = static_cast<const RtCompilerMessage*>(item)->type;
    if (type >= 4) ++errors;
    else if (type == 3) ++warnings;
  }
  wchar_t text[96];
  swprintf(text, 96, L"%d error(s), %d warning(s)", errors, warnings);
  Step(std::wstring(L"result ") + text);
  IKcString* result = nullptr;
  return KcStringCreate(text, &result) == S_OK ? result : nullptr;
}

KXSAPI HMODULE SyGetSourceControlModule(SyIdeContext*) { return kxs::TheHost().sourceControl; }

KXSAPI void KxsHostSetOutputState(int inUse, int stopRequested, int titleKept) {
  kxs::Host& host = kxs::TheHost();
  host.outputInUse = inUse;
  host.outputStop = stopRequested;
  host.outputTitleKept = titleKept;
}

KXSAPI int KxsHostSetSourceControlModule(const wchar_t* path) {
  kxs::Host& host = kxs::TheHost();
  if (host.sourceControl) FreeLibrary(host.sourceControl);
  host.sourceControl = path && *path ? LoadLibraryW(path) : nullptr;
  return host.sourceControl || !path || !*path ? 1 : 0;
}
