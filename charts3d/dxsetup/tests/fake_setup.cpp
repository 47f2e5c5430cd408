// Stand-in for dxsetup.exe: writes its own path and its working directory, one a line, to
// the file named in KX_DXSETUP_RECORD.
#include <windows.h>

#include <cstdio>

int main() {
  wchar_t record[MAX_PATH] = {}, self[MAX_PATH] = {}, folder[MAX_PATH] = {};
  if (!GetEnvironmentVariableW(L"KX_DXSETUP_RECORD", record, MAX_PATH)) return 1;
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  GetCurrentDirectoryW(MAX_PATH, folder);
  FILE* out = _wfopen(record, L"w");
  if (!out) return 1;
  fwprintf(out, L"%ls\n%ls\n", self, folder);
  fclose(out);
  return 0;
}
