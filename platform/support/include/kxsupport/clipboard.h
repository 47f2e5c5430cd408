// The clipboard's Unicode text for our tests (header only).
#pragma once

#include <windows.h>

#include <string.h>
#include <wchar.h>

#include <string>

namespace kxsupport {

// Empties the clipboard and, when `text` is given, puts it there as Unicode text; false when
// the clipboard could not be opened or the text not put.
inline bool PutClipboardText(HWND owner, const wchar_t* text) {
  if (!OpenClipboard(owner)) return false;
  EmptyClipboard();
  bool put = true;
  if (text) {
    const size_t bytes = (wcslen(text) + 1) * sizeof(wchar_t);
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
    put = memory != nullptr;
    if (put) {
      memcpy(GlobalLock(memory), text, bytes);
      GlobalUnlock(memory);
      put = SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
      if (!put) GlobalFree(memory);
    }
  }
  CloseClipboard();
  return put;
}

// The clipboard's Unicode text, "<none>" without one, "<busy>" when it cannot be opened.
inline std::wstring ClipboardText() {
  if (!OpenClipboard(nullptr)) return L"<busy>";
  std::wstring text = L"<none>";
  if (HANDLE block = GetClipboardData(CF_UNICODETEXT)) {
    if (const auto* t = static_cast<const wchar_t*>(GlobalLock(block))) {
      text = std::wstring(t, wcsnlen(t, GlobalSize(block) / sizeof(wchar_t)));
      GlobalUnlock(block);
    }
  }
  CloseClipboard();
  return text;
}

}  // namespace kxsupport
