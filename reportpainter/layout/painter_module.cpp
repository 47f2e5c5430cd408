// The painter library's process-wide state.
#include "layout/painter_module.h"

namespace {

UINT g_clipboardFormat = 0;

}  // namespace

UINT pgvRegisterClipboardFormat(void) {
  if (!g_clipboardFormat) g_clipboardFormat = RegisterClipboardFormatW(L"PGVCLIP170");
  return g_clipboardFormat;
}

UINT pgvClipboardFormat(void) { return g_clipboardFormat; }

void pgvReleaseClipboard(HWND window) {
  const UINT format = pgvClipboardFormat();
  if (!format || !IsClipboardFormatAvailable(format) || !OpenClipboard(window)) return;
  bool ours = false;
  if (HANDLE block = GetClipboardData(format)) {
    if (GlobalSize(block) >= sizeof(DWORD)) {
      if (const auto* id = static_cast<const DWORD*>(GlobalLock(block))) {
        ours = *id == GetCurrentProcessId();
        GlobalUnlock(block);
      }
    }
  }
  if (ours) EmptyClipboard();
  CloseClipboard();
}
