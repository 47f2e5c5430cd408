// The writer context and the quoting and attribute forms of the report source.
#include "sourcewriter/source_writer.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <string>

#include "gvengine/gve_object.h"
#include "layout/control_kinds.h"
#include "layout/painter_utils.h"

GvSourceWriter* pgvNewSourceWriter(GvPainterContext* painter, int scratchBytes) {
  if (!painter || !painter->pool) return nullptr;
  auto* writer = static_cast<GvSourceWriter*>(KcPoolAlloc(painter->pool, sizeof(GvSourceWriter), painter->subPool));
  if (!writer) return nullptr;
  memset(writer, 0, sizeof *writer);
  writer->painter = painter;
  writer->pool = painter->pool;
  writer->subPool = painter->subPool;
  writer->module = painter->module ? *painter->module : nullptr;
  writer->scratchChars = scratchBytes / static_cast<int>(sizeof(wchar_t));
  writer->scratch = static_cast<wchar_t*>(
      KcPoolAlloc(writer->pool, static_cast<size_t>(writer->scratchChars) * sizeof(wchar_t), writer->subPool));
  if (!writer->scratch) {
    KcPoolFree(writer->pool, writer);
    return nullptr;
  }
  return writer;
}

wchar_t* pgvTakeSourceText(GvSourceWriter* writer, int* length) {
  if (length) *length = 0;
  if (!writer) return nullptr;
  wchar_t* text = writer->text;
  if (length) *length = writer->length;
  writer->text = nullptr;
  pgvFreeSourceWriter(writer);
  return text;
}

void pgvFreeSourceWriter(GvSourceWriter* writer) {
  if (!writer) return;
  if (writer->keptSyntax) KcPoolFree(writer->pool, writer->keptSyntax);
  if (writer->kept) GveDestroyObject(writer->kept);
  if (writer->text) KcPoolFree(writer->pool, writer->text);
  if (writer->scratch) KcPoolFree(writer->pool, writer->scratch);
  KcPoolFree(writer->pool, writer);
}

void pgvWriterAppend(GvSourceWriter* writer, const wchar_t* piece) {
  if (!writer || !piece) return;
  pgvAppendText(writer->pool, writer->subPool, &writer->text, &writer->capacity, &writer->length, piece);
}

void pgvWriterFormat(GvSourceWriter* writer, const wchar_t* format, ...) {
  if (!writer || !format) return;
  va_list args;
  va_start(args, format);
  va_list counted;
  va_copy(counted, args);
  const int needed = _vscwprintf(format, counted);
  va_end(counted);
  if (needed >= 0 && needed >= writer->scratchChars) {
    // A long printer name, filter or expression: the scratch grows rather than cutting it.
    const int chars = needed + 1;
    auto* grown = static_cast<wchar_t*>(
        KcPoolRealloc(writer->pool, writer->scratch, static_cast<size_t>(chars) * sizeof(wchar_t), writer->subPool));
    if (grown) {
      writer->scratch = grown;
      writer->scratchChars = chars;
    }
  }
  if (needed >= 0 && needed < writer->scratchChars) {
    vswprintf(writer->scratch, static_cast<size_t>(writer->scratchChars), format, args);
    pgvWriterAppend(writer, writer->scratch);
  }
  va_end(args);
}

void pgvWriterAppendEscaped(GvSourceWriter* writer, const wchar_t* text) {
  if (!writer || !text) return;
  wchar_t* escaped = pgvEscapeText(writer, text);
  pgvWriterAppend(writer, escaped);
  if (escaped) KcPoolFree(writer->pool, escaped);
}

void pgvWriterQuoted(GvSourceWriter* writer, const wchar_t* name, const wchar_t* text) {
  pgvWriterAppend(writer, name);
  pgvWriterAppend(writer, L"=\"");
  pgvWriterAppendEscaped(writer, text ? text : L"");
  pgvWriterAppend(writer, L"\" ");
}

void pgvWriterQuotedList(GvSourceWriter* writer, const wchar_t* name, const wchar_t* text) {
  if (!writer || !name) return;
  std::wstring escaped;
  for (const wchar_t* p = text; p && *p; ++p) {
    if (*p == L'"' || *p == L'~') escaped += L'~';
    if (*p == L'\r' || *p == L'\n') {
      escaped += *p == L'\r' ? L"~r" : L"~n";
      continue;
    }
    escaped += *p;
  }
  pgvWriterAppend(writer, name);
  pgvWriterAppend(writer, L"=\"");
  pgvWriterAppend(writer, escaped.c_str());
  pgvWriterAppend(writer, L"\" ");
}

int pgvCountChar(const wchar_t* text, wchar_t character) {
  int count = 0;
  for (const wchar_t* p = text; p && *p; ++p) count += *p == character ? 1 : 0;
  return count;
}

wchar_t* pgvEscapeText(GvSourceWriter* writer, const wchar_t* text) {
  if (!writer || !text) return nullptr;
  // A line end or TAB inside a quoted value would end the value's line or start its
  // expression: they take the tilde forms the compiler reads back.
  const size_t size = wcslen(text) + static_cast<size_t>(pgvCountChar(text, L'"')) +
                      static_cast<size_t>(pgvCountChar(text, L'~')) + static_cast<size_t>(pgvCountChar(text, L'\r')) +
                      static_cast<size_t>(pgvCountChar(text, L'\n')) + static_cast<size_t>(pgvCountChar(text, L'\t')) +
                      1;
  auto* out = static_cast<wchar_t*>(KcPoolAlloc(writer->pool, size * sizeof(wchar_t), writer->subPool));
  if (!out) return nullptr;
  wchar_t* at = out;
  for (const wchar_t* p = text; *p; ++p) {
    switch (*p) {
      case L'"':
      case L'~':
        *at++ = L'~';
        *at++ = *p;
        break;
      case L'\r':
        *at++ = L'~';
        *at++ = L'r';
        break;
      case L'\n':
        *at++ = L'~';
        *at++ = L'n';
        break;
      case L'\t':
        *at++ = L'~';
        *at++ = L't';
        break;
      default:
        *at++ = *p;
    }
  }
  *at = L'\0';
  return out;
}

void pgvWriterAppendLong(GvSourceWriter* writer, int32_t value) {
  if (!writer) return;
  // Numbers are the pieces written most: their digits are made here rather than through
  // the formatter, whose two passes over the format cost more than the whole piece.
  wchar_t digits[16];
  wchar_t* at = digits + 16;
  *--at = L'\0';
  uint32_t magnitude = value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
  do {
    *--at = static_cast<wchar_t>(L'0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude);
  if (value < 0) *--at = L'-';
  pgvWriterAppend(writer, at);
}

void pgvWriteLongAttr(GvSourceWriter* writer, const wchar_t* name, int32_t value, const wchar_t* expression) {
  if (!writer || !name) return;
  pgvWriterAppend(writer, name);
  pgvWriterAppend(writer, L"=\"");
  pgvWriterAppendLong(writer, value);
  if (expression) {
    pgvWriterAppend(writer, L"~t");
    pgvWriterAppendEscaped(writer, expression);
  }
  pgvWriterAppend(writer, L"\" ");
}

void pgvWriteTextAttr(GvSourceWriter* writer, const wchar_t* name, const wchar_t* text, const wchar_t* expression) {
  if (!writer || !name || (!text && !expression)) return;
  pgvWriterAppend(writer, name);
  pgvWriterAppend(writer, L"=\"");
  pgvWriterAppendEscaped(writer, text ? text : L"");
  if (expression) {
    pgvWriterAppend(writer, L"~t");
    pgvWriterAppendEscaped(writer, expression);
  }
  pgvWriterAppend(writer, L"\" ");
}

namespace {

// _wcsicmp(a, b) == 0: ASCII letters fold here, and a pair holding any other character
// goes to _wcsicmp.
bool SameName(const wchar_t* a, const wchar_t* b) {
  for (const wchar_t *p = a, *q = b;; ++p, ++q) {
    const wchar_t x = *p, y = *q;
    if (x >= 0x80 || y >= 0x80) return _wcsicmp(a, b) == 0;
    const wchar_t lx = x >= L'A' && x <= L'Z' ? static_cast<wchar_t>(x | 0x20) : x;
    const wchar_t ly = y >= L'A' && y <= L'Z' ? static_cast<wchar_t>(y | 0x20) : y;
    if (lx != ly) return false;
    if (!x) return true;
  }
}

}  // namespace

int pgvWriterFieldIndex(int kind, const wchar_t* name) {
  int count = 0;
  const wchar_t* const* names = pgvKindFieldNames(kind, &count);
  for (int i = 0; name && i < count; ++i)
    if (SameName(names[i], name)) return i;
  return -1;
}

const wchar_t* pgvWriterField(const GvControlRecord* record, const wchar_t* name) {
  const int at = record ? pgvWriterFieldIndex(record->kind, name) : -1;
  return at < 0 ? nullptr : record->kindValues[at];
}

const wchar_t* pgvWriterFieldExpression(const GvControlRecord* record, const wchar_t* name) {
  const int at = record ? pgvWriterFieldIndex(record->kind, name) : -1;
  return at < 0 ? nullptr : record->kindExpressions[at];
}

bool pgvKeptMayNestReports(const GvSourceWriter* writer) {
  const wchar_t* source = writer && writer->painter ? writer->painter->syntax : nullptr;
  if (!source) return false;
  static const wchar_t kWord[] = L"report";
  for (const wchar_t* p = source; *p; ++p) {
    if ((*p | 0x20) != kWord[0]) continue;
    size_t i = 1;
    while (kWord[i] && p[i] && (p[i] | 0x20) == kWord[i]) ++i;
    if (!kWord[i]) return true;
  }
  return false;
}

namespace {

// The report compiled from the source kept at load, made on the first ask; null when there
// is none or it does not compile.
GveObject* KeptReport(GvSourceWriter* writer) {
  if (!writer->keptTried) {
    writer->keptTried = 1;
    if (writer->painter->syntax) writer->kept = GveCreateFromSyntax(writer->painter->syntax, nullptr, nullptr, 0);
  }
  return writer->kept;
}

// Whether the text holds the word (in any case) followed by blanks and an opening
// parenthesis.
bool NamesSection(const wchar_t* text, const wchar_t* word) {
  const size_t length = wcslen(word);
  for (const wchar_t* p = text; p && *p; ++p) {
    size_t i = 0;
    while (i < length && p[i] && (p[i] | 0x20) == word[i]) ++i;
    if (i < length) continue;
    const wchar_t* after = p + length;
    while (*after == L' ' || *after == L'\t' || *after == L'\r' || *after == L'\n') ++after;
    if (*after == L'(') return true;
  }
  return false;
}

}  // namespace

std::wstring pgvKeptSection(GvSourceWriter* writer, const wchar_t* opening) {
  if (!writer || !writer->painter || !opening) return std::wstring();
  // The word of the section without its parenthesis: only a kept source naming it can
  // give it, and for any other the kept report need not be made and written.
  std::wstring word(opening);
  if (!word.empty() && word.back() == L'(') word.pop_back();
  if (!NamesSection(writer->painter->syntax, word.c_str())) return std::wstring();
  if (!writer->keptSyntaxTried) {
    writer->keptSyntaxTried = 1;
    writer->keptSyntax = pgvKeptValue(writer, L"gridvale.syntax");
  }
  const wchar_t* syntax = writer->keptSyntax;
  if (!syntax) return std::wstring();
  const size_t length = wcslen(opening);
  const wchar_t* p = syntax;
  bool quoted = false;
  for (; *p; ++p) {
    if (quoted) {
      if (*p == L'~' && p[1]) ++p;
      else if (*p == L'"') quoted = false;
      continue;
    }
    if (*p == L'"') quoted = true;
    else if ((p == syntax || p[-1] == L'\n') && _wcsnicmp(p, opening, length) == 0) break;
  }
  if (!*p) return std::wstring();
  int depth = 0;
  quoted = false;
  const wchar_t* end = p;
  for (; *end; ++end) {
    if (quoted) {
      if (*end == L'~' && end[1]) ++end;
      else if (*end == L'"') quoted = false;
      continue;
    }
    if (*end == L'"') quoted = true;
    else if (*end == L'(') ++depth;
    else if (*end == L')' && --depth == 0) break;
  }
  if (!*end) return std::wstring();
  return std::wstring(p, static_cast<size_t>(end - p) + 1);
}

wchar_t* pgvKeptValue(GvSourceWriter* writer, const wchar_t* path) {
  if (!writer || !path || !writer->painter) return nullptr;
  if (!KeptReport(writer)) return nullptr;
  wchar_t* value = GveDescribe(writer->kept, path);
  wchar_t* copy = nullptr;
  if (value && wcscmp(value, L"?") != 0 && wcscmp(value, L"!") != 0) {
    // A plain answer is the text itself, TABs of a values list included; a value with its
    // expression comes quoted, each '"' inside as '~"': the value is the part before the TAB.
    std::wstring text = value;
    if (text.size() >= 2 && text.front() == L'"' && text.back() == L'"') {
      std::wstring plain;
      for (size_t i = 1; i + 1 < text.size(); ++i) {
        if (text[i] == L'~' && i + 2 < text.size() && text[i + 1] == L'"') ++i;
        plain += text[i];
      }
      const size_t tab = plain.find(L'\t');
      if (tab != std::wstring::npos) plain.resize(tab);
      text = plain;
    }
    copy = KcPoolStrDup(writer->pool, text.c_str(), writer->subPool);
  }
  GveFreeString(value);
  return copy;
}
