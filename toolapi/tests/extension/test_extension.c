/* A native extension for the import checks, scripted through its environment:
   KXTEST_DESCRIPTION names a UTF-8 file holding the description it gives; KXTEST_VERSION
   (decimal) is what _KXX_GetVersion@0 answers, 68096 when unset (above 0xFFFF the text is
   given as UTF-16, else as bytes of the system code page); KXTEST_FAULT=1 makes the
   description call write through a null pointer. */
#include <stdio.h>
#include <stdlib.h>
#include <windows.h>

static char bytes[1 << 16];
static wchar_t wide[1 << 16];

__declspec(dllexport) int __stdcall _KXX_GetVersion(void) {
  const char* value = getenv("KXTEST_VERSION");
  return value ? atoi(value) : 68096;
}

__declspec(dllexport) const void* __stdcall _KXX_GetDescription(void) {
  const char* fault = getenv("KXTEST_FAULT");
  if (fault && fault[0] == '1') *(volatile int*)0 = 1;
  const char* path = getenv("KXTEST_DESCRIPTION");
  FILE* file = path ? fopen(path, "rb") : NULL;
  size_t n = file ? fread(bytes, 1, sizeof bytes - 1, file) : 0;
  if (file) fclose(file);
  bytes[n] = 0;
  if (_KXX_GetVersion() <= 0xFFFF) return bytes;
  int units = MultiByteToWideChar(CP_UTF8, 0, bytes, (int)n, wide, (int)(sizeof wide / sizeof wide[0]) - 1);
  wide[units > 0 ? units : 0] = 0;
  return wide;
}
