// The XML document writer and the primitives every element writer uses: the line with its
// tabs, the escaper and the two value elements.
#include <cstdarg>
#include <cwchar>
#include <string>

#include "canvas/kxdraw.h"
#include "layout/layout_context.h"
#include "sourcewriter/xml/xml_writer.h"

namespace {

int gLevel = 1;

bool IsHigh(wchar_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLow(wchar_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// What one character of `text` at `i` is written as: an entity, a character reference, the
// replacement character, or null for the character itself.
const wchar_t* Replacement(const wchar_t* text, size_t i) {
  const wchar_t c = text[i];
  switch (c) {
    case L'&':
      return L"&amp;";
    case L'\'':
      return L"&apos;";
    case L'>':
      return L"&gt;";
    case L'<':
      return L"&lt;";
    case L'"':
      return L"&quot;";
    case L'\t':
      return L"&#9;";
    case L'\n':
      return L"&#10;";
    case L'\r':
      return L"&#13;";
    default:
      break;
  }
  if (c < 0x20 || c == 0xFFFE || c == 0xFFFF) return L"\xFFFD";
  if (IsHigh(c) && !IsLow(text[i + 1])) return L"\xFFFD";
  if (IsLow(c) && (i == 0 || !IsHigh(text[i - 1]))) return L"\xFFFD";
  return nullptr;
}

// Stores the document as it stands (LF line ends) in UTF-16LE with a byte-order mark: into a
// file beside the target that replaces it only once every character is written, so that a
// failed write leaves the old file as it was. A read-only target is left alone.
int WriteDocument(const wchar_t* path, const wchar_t* text) {
  const DWORD attributes = GetFileAttributesW(path);
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)))
    return 0;
  const std::wstring out = std::wstring(L"\xFEFF") + text;
  const std::wstring temporary = std::wstring(path) + L".~tmp";
  HANDLE file =
      CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 0;
  const DWORD bytes = static_cast<DWORD>(out.size() * sizeof(wchar_t));
  DWORD written = 0;
  bool ok = WriteFile(file, out.data(), bytes, &written, nullptr) && written == bytes;
  ok = CloseHandle(file) && ok;
  ok = ok && MoveFileExW(temporary.c_str(), path, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
  if (!ok) DeleteFileW(temporary.c_str());
  return ok ? 1 : 0;
}

}  // namespace

int pgvXmlLevel() { return gLevel; }
void pgvXmlSetLevel(int level) { gLevel = level; }

void pgvXmlLine(GvSourceWriter* w, int level, const wchar_t* text) {
  if (!w) return;
  wchar_t tabs[GV_XML_MAX_TABS + 1];
  int count = level < 1 ? 0 : level > GV_XML_MAX_TABS ? GV_XML_MAX_TABS : level;
  for (int i = 0; i < count; ++i) tabs[i] = L'\t';
  tabs[count] = L'\0';
  if (count) pgvWriterAppend(w, tabs);
  if (text && *text) pgvWriterAppend(w, text);
}

wchar_t* pgvXmlEscape(GvSourceWriter* w, const wchar_t* text) {
  if (!w || !text) return nullptr;
  size_t size = 1;
  for (size_t i = 0; text[i]; ++i) {
    const wchar_t* entity = Replacement(text, i);
    size += entity ? wcslen(entity) : 1;
  }
  auto* out = static_cast<wchar_t*>(KcPoolAlloc(w->pool, size * sizeof(wchar_t), w->subPool));
  if (!out) return nullptr;
  wchar_t* at = out;
  for (size_t i = 0; text[i]; ++i) {
    if (const wchar_t* entity = Replacement(text, i)) {
      const size_t n = wcslen(entity);
      wmemcpy(at, entity, n);
      at += n;
    } else {
      *at++ = text[i];
    }
  }
  *at = L'\0';
  return out;
}

void pgvXmlLongElement(GvSourceWriter* w, const wchar_t* name, int32_t value, const wchar_t* expression) {
  if (!w || !name) return;
  pgvXmlLine(w, gLevel, nullptr);
  if (expression) {
    wchar_t* escaped = pgvXmlEscape(w, expression);
    pgvWriterFormat(w, L"<%ls expression=\"%ls\">%ld</%ls>\n", name, escaped ? escaped : L"", static_cast<long>(value),
                    name);
    if (escaped) KcPoolFree(w->pool, escaped);
  } else {
    pgvWriterFormat(w, L"<%ls>%ld</%ls>\n", name, static_cast<long>(value), name);
  }
}

void pgvXmlTextElement(GvSourceWriter* w, const wchar_t* name, const wchar_t* text, const wchar_t* expression) {
  if (!w || !name || (!text && !expression)) return;
  wchar_t* content = pgvXmlEscape(w, text);
  wchar_t* escaped = pgvXmlEscape(w, expression);
  pgvXmlLine(w, gLevel, nullptr);
  if (expression) pgvWriterFormat(w, L"<%ls expression=\"%ls\">", name, escaped ? escaped : L"");
  else pgvWriterFormat(w, L"<%ls>", name);
  // The content is appended whole: a long value needs no scratch room.
  if (content) pgvWriterAppend(w, content);
  pgvWriterFormat(w, L"</%ls>\n", name);
  if (content) KcPoolFree(w->pool, content);
  if (escaped) KcPoolFree(w->pool, escaped);
}

void pgvXmlFormat(GvSourceWriter* w, const wchar_t* format, ...) {
  if (!w || !format) return;
  pgvXmlLine(w, gLevel, nullptr);
  va_list args;
  va_start(args, format);
  pgvWriterFormatV(w, format, args);
  va_end(args);
}

void pgvXmlEscaped(GvSourceWriter* w, const wchar_t* name, const wchar_t* text) {
  if (!w || !name) return;
  wchar_t* content = pgvXmlEscape(w, text);
  pgvXmlLine(w, gLevel, nullptr);
  pgvWriterFormat(w, L"<%ls>", name);
  if (content) pgvWriterAppend(w, content);
  pgvWriterFormat(w, L"</%ls>\n", name);
  if (content) KcPoolFree(w->pool, content);
}

void pgvXmlYesNo(GvSourceWriter* w, const wchar_t* name, int32_t flag) {
  pgvXmlFormat(w, L"<%ls>%ls</%ls>\n", name, pgvYesNo(flag), name);
}

void pgvXmlOpen(GvSourceWriter* w, const wchar_t* name, const wchar_t* attribute, const wchar_t* value) {
  if (!w || !name) return;
  if (attribute && value) {
    wchar_t* escaped = pgvXmlEscape(w, value);
    pgvXmlLine(w, gLevel, nullptr);
    pgvWriterFormat(w, L"<%ls %ls=\"", name, attribute);
    if (escaped) pgvWriterAppend(w, escaped);
    pgvWriterAppend(w, L"\">\n");
    if (escaped) KcPoolFree(w->pool, escaped);
  } else {
    pgvXmlFormat(w, L"<%ls>\n", name);
  }
  ++gLevel;
}

void pgvXmlClose(GvSourceWriter* w, const wchar_t* name) {
  --gLevel;
  pgvXmlFormat(w, L"</%ls>\n", name);
}

int pgvWriteXmlSource(GvPainterContext* painter, wchar_t** out) {
  if (!out) return 0;
  *out = nullptr;
  if (!painter) return 0;
  GvSourceWriter* w = pgvNewSourceWriter(painter, GV_XML_SCRATCH_BYTES);
  if (!w) return 0;
  // About what a control's element takes.
  pgvWriterReserveForCanvas(w, 2048);
  // The document is stored as UTF-16LE with a byte-order mark and declares so.
  pgvWriterAppend(w, L"<?xml version=\"1.0\" encoding=\"UTF-16LE\"?>\n");
  pgvWriterAppend(w, L"<!DOCTYPE Talvern_eGridvale>\n");
  pgvWriterAppend(w, L"<Talvern_eGridvale>\n");
  gLevel = 1;
  if (painter->style == 7) {
    pgvWriteXmlRichTextSource(w);
  } else {
    pgvWriteXmlHeader(w);
    if (painter->canvas) pgvWriteXmlControls(w, kxDrawGetGobFirst(painter->canvas));
    if (painter->style == 4) pgvWriteXmlCrosstab(w);
    pgvWriteXmlSettings(w);
  }
  gLevel = 1;
  pgvWriterAppend(w, L"</Talvern_eGridvale>\n");
  int length = 0;
  wchar_t* text = pgvTakeSourceText(w, &length);
  if (!text) return 0;
  *out = text;
  return length;
}

// Writes the XML document of the report in the layout view `window` to `path` as UTF-16LE
// with a byte-order mark: its length in characters, or -1 when there is no report or the
// file cannot be written.
extern "C" int32_t __stdcall PGV_WriteXmlSourceFile(HWND window, const wchar_t* path) {
  GvPainterContext* context = window && IsWindow(window) ? pgvContextOfWindow(window) : nullptr;
  if (!context || !context->reportLoaded || !path || !path[0]) return -1;
  wchar_t* text = nullptr;
  const int length = pgvWriteXmlSource(context, &text);
  if (!text) return -1;
  const int written = WriteDocument(path, text);
  KcPoolFree(context->pool, text);
  return written ? length : -1;
}
