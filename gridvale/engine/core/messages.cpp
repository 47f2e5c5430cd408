// Loading numbered messages from the module's string table, and the instance's last XML
// error text.
#include "core/messages.h"

#include <windows.h>

#include <cstring>
#include <new>
#include <string>

#include "core/instance.h"

namespace {

// The module whose resources hold the string table: the one this code is linked
// into (the engine DLL, or a test program that links the static core).
HMODULE messageModule() {
  static HMODULE module = [] {
    HMODULE found = nullptr;
    if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            reinterpret_cast<LPCWSTR>(&messageModule), &found))
      found = GetModuleHandleW(nullptr);
    return found;
  }();
  return module;
}

wchar_t* copyToPool(KCPOOL pool, KCSUBPOOL sub, const std::wstring& text) {
  size_t bytes = (text.size() + 1) * sizeof(wchar_t);
  auto* block = static_cast<wchar_t*>(KcPoolAlloc(pool, bytes, sub));
  if (block) std::memcpy(block, text.c_str(), bytes);
  return block;
}

}  // namespace

std::wstring gvFormatMessageText(const wchar_t* pattern, va_list values) {
  std::wstring text;
  if (!pattern) return text;
  const wchar_t* p = pattern;
  while (*p) {
    if (*p != L'%') {
      text += *p++;
      continue;
    }
    if (p[1] == L'd') {
      // A 16-bit value travels in a full argument slot; only its low half counts.
      text += std::to_wstring(static_cast<int16_t>(va_arg(values, int)));
      p += 2;
    } else if (p[1] == L'l' && p[2] == L'd') {
      text += std::to_wstring(static_cast<int32_t>(va_arg(values, long)));
      p += 3;
    } else if (p[1] == L's') {
      // A null text stands for an empty one rather than a fault.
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
  return text;
}

std::wstring gvMessageTemplate(uint16_t id) {
  wchar_t loaded[GV_MESSAGE_MAX + 1] = {};
  int length = LoadStringW(messageModule(), id, loaded, GV_MESSAGE_MAX + 1);
  if (length <= 0) return L"Message " + std::to_wstring(id) + L" not in resource file.";
  return std::wstring(loaded, static_cast<size_t>(length));
}

std::wstring gvMessageText(uint16_t id, va_list values) {
  return gvFormatMessageText(gvMessageTemplate(id).c_str(), values);
}

wchar_t* gvLoadMessageV(KCPOOL pool, KCSUBPOOL sub, uint16_t id, va_list values) {
  if (id == GV_MSG_OUT_OF_MEMORY || !pool) return nullptr;
  try {
    return copyToPool(pool, sub, gvMessageText(id, values));
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

wchar_t* gvLoadMessage(KCPOOL pool, KCSUBPOOL sub, uint16_t id, int reserved, ...) {
  // `reserved` is the last named parameter: the values follow it.
  va_list values;
  va_start(values, reserved);
  wchar_t* text = gvLoadMessageV(pool, sub, id, values);
  va_end(values);
  return text;
}

wchar_t* gvFormatMessage(KCPOOL pool, KCSUBPOOL sub, const wchar_t* pattern, ...) {
  if (!pool || !pattern) return nullptr;
  va_list values;
  va_start(values, pattern);
  wchar_t* text = nullptr;
  try {
    text = copyToPool(pool, sub, gvFormatMessageText(pattern, values));
  } catch (const std::bad_alloc&) {
    text = nullptr;
  }
  va_end(values);
  return text;
}

const wchar_t* GVXMLLastErrorText(const GVInstance* instance) { return instance ? instance->xmlErrorText : nullptr; }

void GVXMLSetLastErrorText(GVInstance* instance, const wchar_t* text) {
  if (!instance) return;
  if (instance->xmlErrorText) KcPoolFree(instance->pool, instance->xmlErrorText);
  instance->xmlErrorText = text ? KcPoolStrDup(instance->pool, text, instance->subPool) : nullptr;
}
