// The display-format compiler the attribute editors use: a format text compiled by the
// shared run-time for one data type, in a block of the painter's pool.
#include <windows.h>

#include <cwchar>
#include <string>

#include "kxcommon/kc_format.h"
#include "kxdbtools/kxdbtools.h"
#include "profiles/dbtools_module.h"

namespace {

// Picks a compile function by type class and runs it into a pool block, enlarging the block until
// the compiled format fits. Success returns that block; an unknown type, a rejected format or an
// exhausted size limit puts up a message and returns null. A missing context or pool and a failed
// allocation return null without a message.
std::wstring ModuleText(UINT id) {
  const wchar_t* chars = nullptr;
  // With a buffer size of 0, LoadStringW hands back a pointer into the resource. That text need
  // not end in a null, so the returned length decides where it stops.
  const int length = LoadStringW(kxdb::ThisModule(), id, reinterpret_cast<LPWSTR>(&chars), 0);
  return length > 0 && chars ? std::wstring(chars, static_cast<size_t>(length)) : std::wstring();
}

// Status 8504, a beep and an error box with `text`, owned by the painter's window.
void ShowFailure(KX_DBPainterContext* context, const std::wstring& text) {
  SyIdeContext* ide = context ? context->ide : nullptr;
  SyStatusText(ide, context && context->statusModule ? context->statusModule : kxdb::ThisModule(), 8504,
               SY_STATUS_ERROR);
  MessageBeep(MB_OK);
  SyMessageBoxText(ide, context ? context->mainWindow : nullptr,
                   context && context->title ? context->title : L"Database Painter", text.c_str(), MB_OK | MB_ICONSTOP);
}

}  // namespace

KXDBAPI wchar_t* __stdcall PDX_CompileFormat(KX_DBPainterContext* context, const wchar_t* format, uint32_t type, HWND,
                                             const wchar_t*) {
  if (!context || !context->pool) return nullptr;
  int (*compile)(wchar_t*, const wchar_t*, int) = nullptr;
  switch (type) {
    case 80:
      compile = KcFormatCompileString;
      break;
    case 81:
      compile = KcFormatCompileNumber;
      break;
    case 82:
    case 83:
    case 84:
      compile = KcFormatCompileDateTime;
      break;
    default:
      ShowFailure(context, ModuleText(5161));
      return nullptr;
  }
  const wchar_t* text = format ? format : L"";
  // A five-character format is tried with room for 25 characters, then 55, then 85. A block that
  // proves too small is freed before the next try, and the growth ends once a failed capacity
  // exceeds 1,048,576 characters.
  size_t capacity = wcslen(text) + 20;
  for (;;) {
    auto* buffer = static_cast<wchar_t*>(KcPoolAlloc(context->pool, capacity * sizeof(wchar_t), context->subPool));
    if (!buffer) return nullptr;
    const int result = compile(buffer, text, static_cast<int>(capacity));
    if (result == KC_FORMAT_OK) return buffer;
    KcPoolFree(context->pool, buffer);
    if (result != KC_FORMAT_TOO_SMALL || capacity > (1u << 20)) {
      ShowFailure(context, ModuleText(5162) + L" " + text);
      return nullptr;
    }
    capacity += 30;
  }
}
