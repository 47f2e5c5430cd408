// Quiet mode and run-time messages.
#include "kxcommon/kc_base.h"

#include <windows.h>

#include <atomic>
#include <cstdio>
#include <string>

#include "kxsupport/utf8.h"

namespace {

int readQuietSetting() {
  wchar_t value[8] = {};
  DWORD n = GetEnvironmentVariableW(L"KX_QUIET", value, 8);
  return n > 0 && n < 8 && value[0] == L'1' ? 1 : 0;
}

std::atomic<int> g_quiet{-1};
thread_local std::wstring t_lastMessage;

void writeStderr(const wchar_t* caption, const wchar_t* text) {
  // UTF-8 so that non-ASCII messages survive the trip to a Linux terminal.
  const std::string out =
      kxsupport::ToUtf8(std::wstring(caption ? caption : L"") + L": " + (text ? text : L"") + L"\n");
  fwrite(out.data(), 1, out.size(), stderr);
  fflush(stderr);
}

}  // namespace

KCAPI int KcIsQuiet(void) {
  int q = g_quiet.load(std::memory_order_relaxed);
  if (q < 0) {
    q = readQuietSetting();
    g_quiet.store(q, std::memory_order_relaxed);
  }
  return q;
}

KCAPI void KcSetQuiet(int quiet) { g_quiet.store(quiet ? 1 : 0, std::memory_order_relaxed); }

KCAPI int KcMessageBox(void* ownerWindow, const wchar_t* text, const wchar_t* caption, unsigned int style,
                       int defaultAnswer) {
  t_lastMessage = text ? text : L"";
  if (KcIsQuiet()) {
    writeStderr(caption, text);
    return defaultAnswer;
  }
  return MessageBoxW(static_cast<HWND>(ownerWindow), text, caption, style);
}

KCAPI const wchar_t* KcLastMessage(void) { return t_lastMessage.c_str(); }

KCAPI void KcClearLastMessage(void) { t_lastMessage.clear(); }
