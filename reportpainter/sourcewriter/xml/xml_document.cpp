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

// The room one escaped character can take ("&quot;", "&apos;").
constexpr size_t kEscapedRoom = 6;
// The room of a number's digits and sign.
constexpr size_t kDigitsRoom = 12;

// The length of a name or a value: mostly a few characters, measured here quicker than
// through the C runtime.
inline size_t Length(const wchar_t* text) {
  const wchar_t* end = text;
  while (*end) ++end;
  return static_cast<size_t>(end - text);
}

inline wchar_t* Put(wchar_t* at, const wchar_t* piece, size_t count) {
  if (count > 64) return wmemcpy(at, piece, count) + count;
  for (size_t i = 0; i < count; ++i) at[i] = piece[i];
  return at + count;
}

inline wchar_t* PutTabs(wchar_t* at, int level) {
  const int count = level < 1 ? 0 : level > GV_XML_MAX_TABS ? GV_XML_MAX_TABS : level;
  for (int i = 0; i < count; ++i) *at++ = L'\t';
  return at;
}

// The characters every text holds nearly only: written as they are.
inline bool Plain(wchar_t c) { return (c > L'>' && c < 0xD800) || (c >= 0xE000 && c < 0xFFFE); }

// Writes the `count` characters of the text at `at` as pgvXmlEscape does: the end of what it
// wrote (at most kEscapedRoom characters each).
wchar_t* EscapeInto(wchar_t* at, const wchar_t* text, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    const wchar_t c = text[i];
    if (Plain(c)) {
      *at++ = c;
    } else if (const wchar_t* entity = Replacement(text, i)) {
      while (*entity) *at++ = *entity++;
    } else {
      *at++ = c;
    }
  }
  return at;
}

// The room a line at the current level takes for `count` characters and the output's place
// for it, or null when the pool has no room.
inline wchar_t* LineRoom(GvSourceWriter* w, size_t count) {
  count += GV_XML_MAX_TABS;
  // The room is nearly always there already: the output grows only when it is not.
  wchar_t* at =
      w->text && static_cast<int>(count) < w->capacity - w->length ? w->text + w->length : pgvWriterReserve(w, count);
  return at ? PutTabs(at, gLevel) : nullptr;
}

// Counts the line written up to `end` (as pgvWriterCommit does).
inline void LineDone(GvSourceWriter* w, wchar_t* end) {
  w->length = static_cast<int32_t>(end - w->text);
  *end = L'\0';
}

// "<NAME" + (" expression=\"EXPR\"" with an expression) + ">"; `room` the escaped expression's.
inline wchar_t* PutOpening(wchar_t* at, const wchar_t* name, size_t nameLength, const wchar_t* expression,
                           size_t expressionLength) {
  *at++ = L'<';
  at = Put(at, name, nameLength);
  if (expression) {
    at = Put(at, L" expression=\"", 13);
    at = EscapeInto(at, expression, expressionLength);
    *at++ = L'"';
  }
  *at++ = L'>';
  return at;
}

// "</NAME>\n".
inline wchar_t* PutClosing(wchar_t* at, const wchar_t* name, size_t nameLength) {
  *at++ = L'<';
  *at++ = L'/';
  at = Put(at, name, nameLength);
  *at++ = L'>';
  *at++ = L'\n';
  return at;
}

// Writes what `format` gives at the current level when it holds only %d, %ld, %u, %lu, %ls
// and %%, in one piece: false, with nothing written, for any other format.
bool FormatPlainLine(GvSourceWriter* w, const wchar_t* format, va_list args) {
  size_t room = 0;
  {
    va_list counted;
    va_copy(counted, args);
    bool plain = true;
    for (const wchar_t* p = format; *p && plain; ++p) {
      if (*p != L'%') {
        ++room;
        continue;
      }
      const wchar_t* c = p[1] == L'l' ? p + 2 : p + 1;
      if (*c == L'd' || *c == L'u') {
        (void)va_arg(counted, int);
        room += kDigitsRoom;
      } else if (*c == L's' && c == p + 2) {
        const wchar_t* text = va_arg(counted, const wchar_t*);
        room += text ? Length(text) : 6;
      } else if (*c == L'%' && c == p + 1) {
        ++room;
      } else {
        plain = false;
      }
      p = c;
    }
    va_end(counted);
    if (!plain) return false;
  }
  wchar_t* at = LineRoom(w, room);
  if (!at) return true;
  for (const wchar_t* p = format; *p; ++p) {
    if (*p != L'%') {
      *at++ = *p;
      continue;
    }
    const wchar_t* c = p[1] == L'l' ? p + 2 : p + 1;
    switch (*c) {
      case L'%':
        *at++ = L'%';
        break;
      case L's': {
        const wchar_t* text = va_arg(args, const wchar_t*);
        if (!text) text = L"(null)";
        at = Put(at, text, Length(text));
        break;
      }
      case L'u':
        at = pgvPutUnsigned(at, va_arg(args, unsigned));
        break;
      default:
        at = pgvPutDecimal(at, va_arg(args, int));
        break;
    }
    p = c;
  }
  LineDone(w, at);
  return true;
}

}  // namespace

int pgvXmlLevel() { return gLevel; }
void pgvXmlSetLevel(int level) { gLevel = level; }

void pgvXmlLine(GvSourceWriter* w, int level, const wchar_t* text) {
  if (!w) return;
  const size_t length = text ? Length(text) : 0;
  wchar_t* at = pgvWriterReserve(w, GV_XML_MAX_TABS + length);
  if (!at) return;
  at = PutTabs(at, level);
  LineDone(w, Put(at, text, length));
}

wchar_t* pgvXmlEscape(GvSourceWriter* w, const wchar_t* text) {
  if (!w || !text) return nullptr;
  const size_t length = Length(text);
  size_t size = 1;
  for (size_t i = 0; i < length; ++i) {
    if (Plain(text[i])) {
      ++size;
    } else {
      const wchar_t* entity = Replacement(text, i);
      size += entity ? Length(entity) : 1;
    }
  }
  auto* out = static_cast<wchar_t*>(KcPoolAlloc(w->pool, size * sizeof(wchar_t), w->subPool));
  if (!out) return nullptr;
  *EscapeInto(out, text, length) = L'\0';
  return out;
}

void pgvXmlLongElement(GvSourceWriter* w, const wchar_t* name, int32_t value, const wchar_t* expression) {
  if (!w || !name) return;
  const size_t nameLength = Length(name);
  const size_t expressionLength = expression ? Length(expression) : 0;
  wchar_t* at = LineRoom(w, 2 * nameLength + 20 + kDigitsRoom + kEscapedRoom * expressionLength);
  if (!at) return;
  at = PutOpening(at, name, nameLength, expression, expressionLength);
  at = pgvPutDecimal(at, value);
  LineDone(w, PutClosing(at, name, nameLength));
}

void pgvXmlTextElement(GvSourceWriter* w, const wchar_t* name, const wchar_t* text, const wchar_t* expression) {
  if (!w || !name || (!text && !expression)) return;
  const size_t nameLength = Length(name);
  const size_t textLength = text ? Length(text) : 0;
  const size_t expressionLength = expression ? Length(expression) : 0;
  wchar_t* at = LineRoom(w, 2 * nameLength + 20 + kEscapedRoom * (textLength + expressionLength));
  if (!at) return;
  at = PutOpening(at, name, nameLength, expression, expressionLength);
  at = EscapeInto(at, text, textLength);
  LineDone(w, PutClosing(at, name, nameLength));
}

void pgvXmlFormat(GvSourceWriter* w, const wchar_t* format, ...) {
  if (!w || !format) return;
  va_list args;
  va_start(args, format);
  if (!FormatPlainLine(w, format, args)) {
    pgvXmlLine(w, gLevel, nullptr);
    pgvWriterFormatV(w, format, args);
  }
  va_end(args);
}

void pgvXmlEscaped(GvSourceWriter* w, const wchar_t* name, const wchar_t* text) {
  if (!w || !name) return;
  const size_t nameLength = Length(name);
  const size_t textLength = text ? Length(text) : 0;
  wchar_t* at = LineRoom(w, 2 * nameLength + 6 + kEscapedRoom * textLength);
  if (!at) return;
  at = PutOpening(at, name, nameLength, nullptr, 0);
  at = EscapeInto(at, text, textLength);
  LineDone(w, PutClosing(at, name, nameLength));
}

void pgvXmlYesNo(GvSourceWriter* w, const wchar_t* name, int32_t flag) {
  if (!w) return;
  if (!name) name = L"(null)";
  const size_t nameLength = Length(name);
  wchar_t* at = LineRoom(w, 2 * nameLength + 9);
  if (!at) return;
  at = PutOpening(at, name, nameLength, nullptr, 0);
  at = flag ? Put(at, L"yes", 3) : Put(at, L"no", 2);
  LineDone(w, PutClosing(at, name, nameLength));
}

void pgvXmlOpen(GvSourceWriter* w, const wchar_t* name, const wchar_t* attribute, const wchar_t* value) {
  if (!w || !name) return;
  const size_t nameLength = Length(name);
  const bool withValue = attribute && value;
  const size_t attributeLength = withValue ? Length(attribute) : 0;
  const size_t valueLength = withValue ? Length(value) : 0;
  wchar_t* at = LineRoom(w, nameLength + attributeLength + 8 + kEscapedRoom * valueLength);
  if (at) {
    *at++ = L'<';
    at = Put(at, name, nameLength);
    if (withValue) {
      *at++ = L' ';
      at = Put(at, attribute, attributeLength);
      *at++ = L'=';
      *at++ = L'"';
      at = EscapeInto(at, value, valueLength);
      *at++ = L'"';
    }
    *at++ = L'>';
    *at++ = L'\n';
    LineDone(w, at);
  }
  ++gLevel;
}

void pgvXmlClose(GvSourceWriter* w, const wchar_t* name) {
  --gLevel;
  if (!w) return;
  if (!name) name = L"(null)";
  const size_t nameLength = Length(name);
  wchar_t* at = LineRoom(w, nameLength + 5);
  if (at) LineDone(w, PutClosing(at, name, nameLength));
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
