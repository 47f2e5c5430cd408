// Linked into every test program: when tools/run-test names the CTest entry's own temporary
// folder (KX_TEST_TEMP_NAME, a folder inside the prefix's temporary folder), the program's
// TEMP and TMP point there before anything runs, so that two programs, or two entries of one
// program, never meet on a file name. The folder stays on the prefix's drive C: and its paths
// as short as the temporary folder's own, as the programs' paths were. Child programs
// inherit it with the environment.
#include <windows.h>

#include <cstdlib>
#include <string>

namespace {

struct TestTemp {
  TestTemp() {
    wchar_t name[64], temp[MAX_PATH + 1];
    const DWORD length = GetEnvironmentVariableW(L"KX_TEST_TEMP_NAME", name, 64);
    if (length == 0 || length >= 64) return;
    const DWORD base = GetTempPathW(MAX_PATH + 1, temp);
    if (base == 0 || base > MAX_PATH) return;
    const std::wstring dir = std::wstring(temp) + name;
    if (!CreateDirectoryW(dir.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) return;
    // The C run-time keeps a copy of the environment: _wputenv_s sets both.
    _wputenv_s(L"TEMP", dir.c_str());
    _wputenv_s(L"TMP", dir.c_str());
  }
};

const TestTemp test_temp;

}  // namespace
