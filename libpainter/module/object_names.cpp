// Object names and version texts as the library painter checks them.
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <cwctype>

#include "kxcommon/kc_string.h"
#include "kxcompiler/kxcompiler.h"
#include "kxsystem.h"

namespace {

bool Letter(wchar_t c) { return iswalpha(c) != 0; }

}  // namespace

// 1 when the name is a valid object name: 1 to 255 characters, a letter or "_" first,
// then letters, digits, "#", "$", "%", "-", "_" (and "@" when allowed), and not a word
// the compiler reserves.
extern "C" int PL_ValidateObjectName(SyIdeContext*, wchar_t* name, int allowAt, int) {
  if (!name) return 0;
  const size_t length = wcsnlen(name, 256);
  if (length < 1 || length > 255) return 0;
  if (!Letter(name[0]) && name[0] != L'_') return 0;
  for (size_t i = 1; i < length; ++i) {
    const wchar_t c = name[i];
    if (Letter(c) || iswdigit(c) || wcschr(L"#$%-_", c) || (c == L'@' && allowAt)) continue;
    return 0;
  }
  return cm_is_word_reserved(nullptr, name) ? 0 : 1;
}

// The text's first four comma-separated numbers as "%d,%d,%d,%d" (missing ones 0) in a
// new string object; 1 when the text equals that form.
extern "C" int PL_UtilValidateVersionInfo(SyIdeContext*, const wchar_t* version, IKcString** out) {
  if (out) *out = nullptr;
  if (!version) return 0;
  long numbers[4] = {0, 0, 0, 0};
  const wchar_t* p = version;
  for (int i = 0; i < 4 && *p; ++i) {
    numbers[i] = wcstol(p, nullptr, 10);
    const wchar_t* comma = wcschr(p, L',');
    if (!comma) break;
    p = comma + 1;
  }
  wchar_t normal[64];
  _snwprintf(normal, 63, L"%ld,%ld,%ld,%ld", numbers[0], numbers[1], numbers[2], numbers[3]);
  normal[63] = L'\0';
  if (out) KcStringCreate(normal, out);
  return wcscmp(normal, version) == 0 ? 1 : 0;
}
