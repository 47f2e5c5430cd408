// A stand-in for the client application a remote debug run launches: it appends its
// working directory and its arguments, one a line, to the file KX_FAKE_CLIENT_LOG names,
// then runs until the file of that name with ".end" added exists (at most a minute).
#include <windows.h>

#include <cstdio>
#include <string>

int wmain(int argc, wchar_t** argv) {
  wchar_t log[MAX_PATH] = {};
  if (!GetEnvironmentVariableW(L"KX_FAKE_CLIENT_LOG", log, MAX_PATH)) return 2;
  FILE* out = _wfopen(log, L"a, ccs=UTF-8");
  if (!out) return 2;
  wchar_t folder[MAX_PATH] = {};
  GetCurrentDirectoryW(MAX_PATH, folder);
  fwprintf(out, L"cwd %ls\n", folder);
  for (int i = 1; i < argc; ++i) fwprintf(out, L"arg %ls\n", argv[i]);
  fwprintf(out, L"started\n");
  fclose(out);
  const std::wstring end = std::wstring(log) + L".end";
  for (int i = 0; i < 3000; ++i) {
    if (GetFileAttributesW(end.c_str()) != INVALID_FILE_ATTRIBUTES) return 0;
    Sleep(20);
  }
  return 1;
}
