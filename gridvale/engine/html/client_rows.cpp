// Client literals, the context escapes and the rows and context of a page.
#include "html/client_rows.h"

#include <cmath>
#include <cstdio>
#include <cwchar>

namespace {

bool IsPlainScriptChar(wchar_t c) {
  return c >= 0x20 && c < 0x7F && c != L'"' && c != L'\'' && c != L'\\' && c != L'<';
}

int TextLength(const wchar_t* text, int length) {
  return length < 0 ? static_cast<int>(wcslen(text)) : length;
}

}  // namespace

int gvAppendScriptEscaped(GVTextBuffer* out, const wchar_t* text, int length) {
  if (!out) return KC_TEXTBUF_EINVAL;
  if (!text) return KC_TEXTBUF_OK;
  const int n = TextLength(text, length);
  int start = 0;
  for (int i = 0; i < n; ++i) {
    if (IsPlainScriptChar(text[i])) continue;
    if (int rc = KcTextBufAppend(out, text + start, i - start); rc != KC_TEXTBUF_OK) return rc;
    wchar_t esc[8];
    swprintf(esc, 8, L"\\u%04X", static_cast<unsigned>(static_cast<uint16_t>(text[i])));
    if (int rc = KcTextBufAppend(out, esc, 6); rc != KC_TEXTBUF_OK) return rc;
    start = i + 1;
  }
  return KcTextBufAppend(out, text + start, n - start);
}

int gvAppendScriptString(GVTextBuffer* out, const wchar_t* text, int length) {
  if (!text) return KcTextBufAppend(out, L"null", 4);
  int rc = KcTextBufAppendChar(out, L'"');
  if (rc == KC_TEXTBUF_OK) rc = gvAppendScriptEscaped(out, text, length);
  if (rc == KC_TEXTBUF_OK) rc = KcTextBufAppendChar(out, L'"');
  return rc;
}

int gvAppendScriptNumber(GVTextBuffer* out, double value, int digits) {
  if (!std::isfinite(value)) return KcTextBufAppend(out, L"null", 4);
  wchar_t text[64];
  swprintf(text, 64, L"%.*g", digits, value);
  // The process locale may use another decimal point; script numbers never do.
  for (wchar_t* p = text; *p; ++p)
    if (*p != L'-' && *p != L'+' && *p != L'e' && *p != L'E' && (*p < L'0' || *p > L'9')) *p = L'.';
  return KcTextBufAppend(out, text, -1);
}

int gvAppendContextEscaped(GVTextBuffer* out, const wchar_t* text, int length) {
  if (!out) return KC_TEXTBUF_EINVAL;
  if (!text) return KC_TEXTBUF_OK;
  const int n = TextLength(text, length);
  int start = 0;
  for (int i = 0; i < n; ++i) {
    const wchar_t* esc = nullptr;
    switch (text[i]) {
      case L'\n': esc = L"~n"; break;
      case L'\r': esc = L"~r"; break;
      case L'"': esc = L"~\""; break;
      case L'\'': esc = L"~'"; break;
      case L'<': esc = L"~060"; break;
      case L'~': esc = L"~~"; break;
      default: continue;
    }
    if (int rc = KcTextBufAppend(out, text + start, i - start); rc != KC_TEXTBUF_OK) return rc;
    if (int rc = KcTextBufAppend(out, esc, -1); rc != KC_TEXTBUF_OK) return rc;
    start = i + 1;
  }
  return KcTextBufAppend(out, text + start, n - start);
}

int gvColumnKeptFromClient(GVInstance*, int) { return 0; }

int GVClientRowWriter::WriteRowCreation(GVTextBuffer*, int32_t) { return KC_TEXTBUF_OK; }
int GVClientRowWriter::WriteRowInfoCreation(GVTextBuffer*, int32_t, bool) { return KC_TEXTBUF_OK; }
int GVClientRowWriter::WriteRowKey(GVTextBuffer*, int, int32_t) { return KC_TEXTBUF_OK; }
int GVClientRowWriter::WriteClientValue(GVTextBuffer* out, int, int32_t, int) {
  return KcTextBufAppend(out, L"null", 4);
}
int GVClientRowWriter::WriteContextValue(GVTextBuffer*, int, int32_t, int, bool) { return KC_TEXTBUF_OK; }
int GVClientRowWriter::WriteContext(GVTextBuffer*) { return KC_TEXTBUF_OK; }
int GVClientRowWriter::WriteContextChanges(GVTextBuffer*) { return KC_TEXTBUF_OK; }

int gvWriteClientRowScript(GVTextBuffer*, const GVClientRowsArgs&, int32_t, bool, bool) {
  return KC_TEXTBUF_OK;
}
