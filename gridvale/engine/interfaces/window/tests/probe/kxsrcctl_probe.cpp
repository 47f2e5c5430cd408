// A stand-in for the source-control module: its ExportObjectFile leaves a file
// LIBRARY.ENTRY.exported beside the library, so a test can tell whether the engine
// loaded this module.
#include <windows.h>

#include <string>

extern "C" __declspec(dllexport) int32_t WINAPI ExportObjectFile(const wchar_t* library, const wchar_t* entry, BOOL) {
  if (!library || !entry) return 0;
  const std::wstring marker = std::wstring(library) + L"." + entry + L".exported";
  HANDLE file = CreateFileW(marker.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 0;
  CloseHandle(file);
  return 1;
}
