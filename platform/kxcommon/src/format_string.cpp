// Text formatting with a compiled display format.
#include <cwchar>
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
    // A text inside the buffer is read from a copy.
    std::wstring own;
    if (!s.empty() && s.data() < buffer + capacity && s.data() + s.size() > buffer) {
      own.assign(s);
      s = own;
    }
    // Straight into the buffer (a report formats a text a cell), cut where writeResult
    // cuts a longer text: at the capacity, and before a pair it would split.
    const size_t room = static_cast<size_t>(capacity) - 1;
    size_t length = 0;
    bool cut = false;
    const auto put = [&](const wchar_t* from, size_t count) {
      if (count > room - length) {
        count = room - length;
        cut = true;
      }
      std::wmemcpy(buffer + length, from, count);
      length += count;
    };
    size_t next = 0;
    for (const Item& it : section->items) {
      if (it.code == 0) {
        put(&it.ch, 1);
      } else if (it.code == General) {
        put(s.data(), s.size());
      } else if (it.code == Placeholder && next < s.size()) {
        // A surrogate pair is one character.
        const size_t n = IS_HIGH_SURROGATE(s[next]) && next + 1 < s.size() ? 2 : 1;
        put(s.data() + next, n);
        next += n;
      }
    }
    if (cut && length > 0 && IS_HIGH_SURROGATE(buffer[length - 1])) --length;
    buffer[length] = L'\0';
    return section->color;
  } catch (...) {
    buffer[0] = L'\0';
    return 0;
  }
}
