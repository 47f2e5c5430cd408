// The module's entry: on load kxlibrary installs in the development core the table of
// what the core asks of the library painter (include/kxdevcore/kxdevcore_library.h), and in the IDE's
// services theirs (the source-control refresh queues and a library's source folder,
// kxsystem.h), and takes them back on unload.
#include <windows.h>

#include "kxdevcore/kxdevcore_library.h"
#include "kxsystem.h"

extern "C" {
int PL_ValidateObjectName(SyIdeContext* context, wchar_t* name, int allowAt, int reserved);
int PL_UtilValidateVersionInfo(SyIdeContext* context, const wchar_t* version, IKcString** out);
int PL_LibraryBuildKXD(SyIdeContext* context, HWND owner, const wchar_t* library, const wchar_t* reserved);
void* PL_OpenObjectInObjectDlg(void* record, SyIdeContext* context, int kind, HWND owner, const wchar_t* initial,
                               int reserved1, int reserved2);
int KX_LaunchProcessSccQueue(void* queue);
HRESULT KX_SourceControl_GetKXLSrcPath(const wchar_t* library, wchar_t* buffer);
}

namespace {

const KxLibraryPainter kPainter = {
    &PL_ValidateObjectName,
    &PL_UtilValidateVersionInfo,
    &PL_LibraryBuildKXD,
    [](KxOpenObjectResult* result, SyIdeContext* context, int kind, HWND owner, const wchar_t* initial, int reserved1,
       int reserved2) { return PL_OpenObjectInObjectDlg(result, context, kind, owner, initial, reserved1, reserved2); },
};

const SyLibraryPainterHooks kServices = {KX_LaunchProcessSccQueue, KX_SourceControl_GetKXLSrcPath};

}  // namespace

BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    KX_SetLibraryPainter(&kPainter);
    SySetLibraryPainterHooks(&kServices);
  }
  if (reason == DLL_PROCESS_DETACH) SySetLibraryPainterHooks(nullptr);
  // Another painter's table installed since stays.
  if (reason == DLL_PROCESS_DETACH && KX_GetLibraryPainter() == &kPainter) KX_SetLibraryPainter(nullptr);
  return TRUE;
}
