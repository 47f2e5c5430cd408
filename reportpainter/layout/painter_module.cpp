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
