// Text formatting with a compiled display format.
#include <string>

#include "format_internal.h"
#include "kxcommon/kc_format.h"

using namespace kc::fmt;

KCAPI uint32_t KcFormatString(wchar_t* buffer, int capacity, const wchar_t* compiled, const wchar_t* text, int isNull) {
  if (!buffer || capacity < 1) return 0;
  buffer[0] = L'\0';
  try {
    const std::shared_ptr<const Compiled> shared = sharedCompiled(compiled, KindString);
    const Compiled& c = *shared;
    const FormatSection* section = &c.sections[0];
    std::wstring_view s;
    if (isNull || !text) {
      if (c.sections.size() < 2) return 0;
      section = &c.sections[1];
    } else {
      s = text;
    }
    std::wstring out;
    size_t next = 0;
    for (const Item& it : section->items) {
      if (it.code == 0) {
        out += it.ch;
      } else if (it.code == General) {
        out += s;
      } else if (it.code == Placeholder && next < s.size()) {
        // A surrogate pair is one character.
        const size_t n = IS_HIGH_SURROGATE(s[next]) && next + 1 < s.size() ? 2 : 1;
        out += s.substr(next, n);
        next += n;
      }
    }
    writeResult(buffer, capacity, out);
    return section->color;
  } catch (...) {
    buffer[0] = L'\0';
    return 0;
  }
}
