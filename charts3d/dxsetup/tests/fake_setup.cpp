// Stand-in for dxsetup.exe: writes its own path and its working directory, one a line, to
// the file named in KX_DXSETUP_RECORD; with KX_DXSETUP_INSTALL set to "SOURCE|TARGET" it
// then installs by copying SOURCE to TARGET, as the real set-up puts the run time in place.
#include <windows.h>

#include <cstdio>
#include <string>

int main() {
  wchar_t record[MAX_PATH] = {}, self[MAX_PATH] = {}, folder[MAX_PATH] = {};
  if (!GetEnvironmentVariableW(L"KX_DXSETUP_RECORD", record, MAX_PATH)) return 1;
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  GetCurrentDirectoryW(MAX_PATH, folder);
  FILE* out = _wfopen(record, L"w");
  if (!out) return 1;
  fwprintf(out, L"%ls\n%ls\n", self, folder);
  fclose(out);
  wchar_t install[2 * MAX_PATH + 2] = {};
  const DWORD n = GetEnvironmentVariableW(L"KX_DXSETUP_INSTALL", install, static_cast<DWORD>(std::size(install)));
  if (n == 0 || n >= std::size(install)) return 0;
  const std::wstring pair(install, n);
  const size_t bar = pair.find(L'|');
  if (bar == std::wstring::npos) return 1;
  return CopyFileW(pair.substr(0, bar).c_str(), pair.substr(bar + 1).c_str(), FALSE) ? 0 : 1;
}
