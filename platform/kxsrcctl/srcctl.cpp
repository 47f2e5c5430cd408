// The source-control module as the development core calls it: each call is recorded as
// "srcctl NAME ARGS" on the standard output (written whole, so that it stands between
// the host's own lines).
#include <windows.h>

#include <cstdio>

namespace {

void Record(const char* text) {
  DWORD written = 0;
  WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), text, static_cast<DWORD>(strlen(text)), &written, nullptr);
}

}  // namespace

// 1 before a rebuild, 0 after it.
extern "C" void SetSourceControlParam(int value) {
  char line[64];
  snprintf(line, sizeof line, "srcctl SetSourceControlParam %d\r\n", value);
  Record(line);
}
