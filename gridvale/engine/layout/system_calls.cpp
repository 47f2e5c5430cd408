/*
 * Runs Win32 calls and stores their outcome as an error code plus the system's text for it. Each
 * wrapper calls the global function of the same purpose, decides success from its result, and
 * passes that to SetFromLastError on the record target_ points at. From there Format replaces the
 * message. The message buffer is owned by its record, so each path that sets a new one releases
 * the old one first.
 */
#include "layout/system_calls.h"

#include <wchar.h>

#include <vector>

#include <new>

void GVSysError::Init() {
  target_ = this;
  code_ = 0;
  message_ = nullptr;
}

void GVSysError::Release() {
  delete[] message_;
  message_ = nullptr;
}

void GVSysError::Clear() {
  Release();
  code_ = 0;
}

void GVSysError::Format(bool success) {
  Release();
  if (success) return;
  message_ = new (std::nothrow) wchar_t[kMessageChars + 1];
  if (!message_) return;
  wmemset(message_, L'\0', kMessageChars + 1);
  FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code_, 0, message_, kMessageChars,
                 nullptr);
}

void GVSysError::SetFromLastError(bool success) {
  // The code is read before Format runs, because freeing or allocating the message could itself
  // change the thread's last error.
  code_ = success ? ERROR_SUCCESS : GetLastError();
  Format(success);
}

void GVSysError::Assign(const GVSysError& other) {
  if (&other == this) return;
  Release();
  code_ = other.code_;
  if (!other.message_) return;
  message_ = new (std::nothrow) wchar_t[kMessageChars + 1];
  if (!message_) return;
  // wcsncpy writes no terminator when the source fills the whole count, hence the explicit one
  // after it.
  wcsncpy(message_, other.message_, kMessageChars);
  message_[kMessageChars] = L'\0';
}

int GVSysError::DrawTextEx(HDC dc, const wchar_t* text, int length, RECT* rect, UINT flags) {
  // The call may change the text it draws: it gets a copy.
  const size_t count = text ? (length < 0 ? wcslen(text) : static_cast<size_t>(length)) : 0;
  std::vector<wchar_t> copy(text ? text : L"", (text ? text : L"") + count);
  copy.resize(count + 4, L'\0');  // DT_MODIFYSTRING may add an ellipsis
  DRAWTEXTPARAMS parameters = {sizeof(DRAWTEXTPARAMS), 1, 0, 0, 0};
  const int result =
      ::DrawTextExW(dc, copy.data(), static_cast<int>(count), rect, flags | DT_EXPANDTABS | DT_TABSTOP, &parameters);
  target_->SetFromLastError(result > 0);
  return result;
}

BOOL GVSysError::InvalidateRect(HWND window, const RECT* rect, BOOL erase) {
  const BOOL result = ::InvalidateRect(window, rect, erase);
  target_->SetFromLastError(result != 0);
  return result;
}

HCURSOR GVSysError::LoadCursor(HINSTANCE module, const wchar_t* name) {
  HCURSOR cursor = ::LoadCursorW(module, name);
  target_->SetFromLastError(cursor != nullptr);
  return cursor;
}
