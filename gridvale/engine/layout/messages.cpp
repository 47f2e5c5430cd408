// Loading numbered messages from the module's string table.
#include "layout/messages.h"

#include <windows.h>

#include <cstring>
#include <string>

namespace {

// The module whose resources hold the string table: the one this code is linked
// into (the engine DLL, or a test program that links the static core).
HMODULE messageModule() {
  static HMODULE module = [] {
    HMODULE found = nullptr;
    if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                                GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            reinterpret_cast<LPCWSTR>(&messageModule), &found))
      found = GetModuleHandleW(nullptr);
    return found;
  }();
  return module;
}

void appendNumber(std::wstring& out, long value) { out += std::to_wstring(value); }

}  // namespace

wchar_t* gvLoadMessageV(KCPOOL pool, KCSUBPOOL sub, uint16_t id, va_list values) {
  if (id == GV_MSG_OUT_OF_MEMORY || !pool) return nullptr;
  wchar_t loaded[GV_MESSAGE_MAX + 1] = {};
  int length = LoadStringW(messageModule(), id, loaded, GV_MESSAGE_MAX + 1);
  std::wstring text;
  if (length <= 0) {
    text = L"Message " + std::to_wstring(id) + L" not in resource file.";
  } else {
    const wchar_t* p = loaded;
    while (*p) {
      if (*p != L'%') {
        text += *p++;
        continue;
      }
      if (p[1] == L'd') {
        appendNumber(text, static_cast<int16_t>(va_arg(values, int)));
        p += 2;
      } else if (p[1] == L'l' && p[2] == L'd') {
        appendNumber(text, static_cast<int32_t>(va_arg(values, long)));
        p += 3;
      } else if (p[1] == L's') {
        const wchar_t* piece = va_arg(values, const wchar_t*);
        if (piece) text += piece;
        p += 2;
      } else if (p[1] == L'l' && p[2]) {
        text.append(p, 3);
        p += 3;
      } else if (p[1]) {
        text.append(p, 2);
        p += 2;
      } else {
        text += *p++;
      }
    }
  }
  size_t bytes = (text.size() + 1) * sizeof(wchar_t);
  auto* block = static_cast<wchar_t*>(KcPoolAlloc(pool, bytes, sub));
  if (block) std::memcpy(block, text.c_str(), bytes);
  return block;
}

wchar_t* gvLoadMessage(KCPOOL pool, KCSUBPOOL sub, uint16_t id, int reserved, ...) {
  // `reserved` is the last named parameter: the values follow it.
  va_list values;
  va_start(values, reserved);
  wchar_t* text = gvLoadMessageV(pool, sub, id, values);
  va_end(values);
  return text;
}
