// Windows calls that keep their outcome for the caller: the last system error code
// and the system's message text for it. The renderers and the wait cursor use them.
#pragma once

#include <windows.h>

#include <stdint.h>

class GVSysError {
 public:
  GVSysError() { Init(); }
  ~GVSysError() { Release(); }
  GVSysError(const GVSysError&) = delete;
  GVSysError& operator=(const GVSysError&) = delete;

  // Points the record at itself with no error.
  void Init();
  // Frees the message.
  void Release();
  // No error: code 0, no message.
  void Clear();
  // Makes the message for the code anew: none after a success, else the system's text
  // (at most 500 characters).
  void Format(bool success);
  // The code of the last call (GetLastError() when it failed), then Format.
  void SetFromLastError(bool success);
  // Takes the other record's code and message.
  void Assign(const GVSysError& other);

  // The wrapped calls: each records its outcome in the record that receives errors.
  int DrawTextEx(HDC dc, const wchar_t* text, int length, RECT* rect, UINT flags);
  BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase);
  HCURSOR LoadCursor(HINSTANCE module, const wchar_t* name);

  uint32_t Code() const { return code_; }
  // The system's message for the code, or null.
  const wchar_t* Message() const { return message_; }

 private:
  static constexpr int kMessageChars = 500;
  GVSysError* target_;  // the record that receives errors
  uint32_t code_;
  wchar_t* message_;  // kMessageChars + 1 characters (new[]), or null
};
