// Application rebuild: the compiler's build driver over the session's libraries, its
// messages handed to the caller and, on request, one progress line per stage and object.
#include <cstdio>

#include "kxcompiler/kxcompiler.h"
#include "kxruntime/rt_rebuild.h"
#include "tilvar_internal.h"

namespace {

int __stdcall TilvarRebuildProgress(cm_rebuild_request* request) {
  const wchar_t* text = request->text ? request->text : L"";
  const wchar_t* entry = request->entry ? request->entry : L"";
  switch (request->code) {
    case 0:
      std::wprintf(L"\tCreating compilation list...\n");
      break;
    case 1:
      std::wprintf(L"\tCreating %ls(%ls)...\n", text, entry);
      break;
    case 2:
      std::wprintf(L"\tStage1 for %ls(%ls)...\n", text, entry);
      break;
    case 3:
      std::wprintf(L"\tStage2 for %ls(%ls)...\n", text, entry);
      break;
    case 4:
      std::wprintf(L"\tRegenerating %ls(%ls)...\n", text, entry);
      break;
    case 5:
      std::wprintf(L"\tRebuild complete.\n");
      break;
    default:
      break;
  }
  std::fflush(stdout);
  return 1;
}

// The compiler's rebuild type of a KXTILVAR_RebuildType; -1 for none.
int CompilerType(int32_t type) {
  switch (type) {
    case 0:
    case 3:
      return CM_REBUILD_FULL;
    case 1:
      return CM_REBUILD_INCREMENTAL;
    case 2:
      return CM_REBUILD_MIGRATE;
    default:
      return -1;
  }
}

}  // namespace

KXTILVAR_API int32_t KXTILVAR_CALL KXTILVAR_ApplicationRebuild(KXTILVAR_Session session, int32_t type,
                                                               KXTILVAR_CompileCallback callback, void* userData) {
  if (!session) return KXTILVAR_E_ARGUMENT;
  // Two decimal digits of the user data select options; negative values select nothing.
  const int32_t options = static_cast<int32_t>(reinterpret_cast<intptr_t>(userData));
  const bool progress = options > 0 && options % 10 == 1;
  const bool noDebug = options > 0 && options / 10 % 10 == 1;
  if (noDebug) cm_disable_debug_symbol(session->compiler);
  const int compilerType = CompilerType(type);
  if (compilerType < 0) return KXTILVAR_E_ARGUMENT;
  if (!session->applicationSet) {
    TilvarSetMessage(session, KXTILVAR_E_NO_APPLICATION, kMsgNoApplication, nullptr);
    return KXTILVAR_E_NO_APPLICATION;
  }
  cm_rebuild_request request{};
  request.callback = progress ? TilvarRebuildProgress : nullptr;
  int status = 0;
  // The standard-call export is reached by its undecorated name, as every client does.
  using RebuildFn = int(__stdcall*)(RtSession*, int, cm_rebuild_request*, int*);
  HMODULE compiler = GetModuleHandleW(L"kxcompiler.dll");
  auto rebuild =
      compiler
          ? reinterpret_cast<RebuildFn>(reinterpret_cast<void*>(GetProcAddress(compiler, "cm_rebuild_application")))
          : nullptr;
  if (rebuild) rebuild(session->runtime, compilerType, &request, &status);
  else status = 2;
  TilvarReportErrors(session, status != 0 ? callback : nullptr, userData);
  const int32_t code = status == 2 ? KXTILVAR_E_COMPILE : 0;
  TilvarSetMessage(session, code, code ? kMsgCompile : kMsgNone, L"Application");
  return code;
}
