// The renderer's failure record and the checks that raise it. Every tested Direct3D, D3DX or
// Win32 call that fails throws an hr_message carrying the source position, the result and the
// call's text; the exports catch it at their boundary.
#pragma once

#include <windows.h>

struct hr_message {
  const wchar_t* sourceFile_;
  int sourceLine_;
  HRESULT result_;
  wchar_t message_[1024];
};

// Throws an hr_message; text is cut to 1023 characters.
[[noreturn]] void throwResult(const wchar_t* file, int line, HRESULT result, const char* text);
// The result of a failed Win32 call made from the thread's last error E: E when it is 0 or
// negative, else (E & 0xFFFF) | 0x80070000.
HRESULT win32Result(DWORD lastError);

#define KX_WIDEN2(s) L##s
#define KX_WIDEN(s) KX_WIDEN2(s)
#define KX_CHECK(call)                                                                        \
  do {                                                                                        \
    HRESULT checkResult_ = (call);                                                            \
    if (FAILED(checkResult_)) throwResult(KX_WIDEN(__FILE__), __LINE__, checkResult_, #call); \
  } while (0)
#define KX_FAIL(result, text) throwResult(KX_WIDEN(__FILE__), __LINE__, (result), (text))
