// The writer context and the quoting and attribute forms of the report source.
#include "sourcewriter/source_writer.h"

#include <emmintrin.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <string>

#include "canvas/kxdraw.h"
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

wchar_t* pgvWriterReserve(GvSourceWriter* writer, size_t count) {
  if (!writer) return nullptr;
  const int size = static_cast<int>(count);
  if (!writer->text || size >= writer->capacity - writer->length) {
    int grow = writer->capacity / 4;
    if (grow < 512) grow = 512;
    const int wanted = writer->capacity + grow + size;
    auto* grown = static_cast<wchar_t*>(
        KcPoolRealloc(writer->pool, writer->text, static_cast<size_t>(wanted) * sizeof(wchar_t), writer->subPool));
    if (!grown) return nullptr;
    if (!writer->text) grown[0] = L'\0';
    writer->text = grown;
    writer->capacity = wanted;
  }
  return writer->text + writer->length;
}

void pgvWriterReserveForCanvas(GvSourceWriter* writer, int charsPerObject) {
  if (!writer || !writer->painter || !writer->painter->canvas || charsPerObject <= 0) return;
  HWND canvas = writer->painter->canvas;
  size_t objects = 0;
  for (KXDrawGob* gob = kxDrawGetGobFirst(canvas); gob; gob = kxDrawGetGobNext(canvas, gob)) ++objects;
  pgvWriterReserve(writer, 4096 + objects * static_cast<size_t>(charsPerObject));
}

void pgvWriterCommit(GvSourceWriter* writer, wchar_t* end) {
  if (!writer || !writer->text || !end) return;
  writer->length = static_cast<int32_t>(end - writer->text);
  *end = L'\0';
}

namespace {

// The length of a piece, a name or a value: mostly a few characters, which a loop here
// measures quicker than the call into the C runtime.
inline size_t Length(const wchar_t* text) {
  const wchar_t* end = text;
  while (*end) ++end;
  return static_cast<size_t>(end - text);
}

// The pieces are mostly a few characters long, and a run copied again some hundred: eight
// characters at a time in place (the last eight may overlap the ones before), rather than
// through the C runtime's copy, which costs more than the piece here.
inline wchar_t* CopyInto(wchar_t* at, const wchar_t* piece, size_t count) {
  if (count < 8) {
    for (size_t i = 0; i < count; ++i) at[i] = piece[i];
    return at + count;
  }
  for (size_t i = 0; i + 8 <= count; i += 8)
    _mm_storeu_si128(reinterpret_cast<__m128i*>(at + i), _mm_loadu_si128(reinterpret_cast<const __m128i*>(piece + i)));
  if (count % 8)
    _mm_storeu_si128(reinterpret_cast<__m128i*>(at + count - 8),
                     _mm_loadu_si128(reinterpret_cast<const __m128i*>(piece + count - 8)));
  return at + count;
}

}  // namespace

void pgvWriterAppendCount(GvSourceWriter* writer, const wchar_t* piece, size_t count) {
  if (!writer || !piece) return;
  wchar_t* at = writer->text && static_cast<int>(count) < writer->capacity - writer->length
                    ? writer->text + writer->length
                    : pgvWriterReserve(writer, count);
  if (!at) return;
  at = CopyInto(at, piece, count);
  writer->length = static_cast<int32_t>(at - writer->text);
  *at = L'\0';
}

void pgvWriterAppend(GvSourceWriter* writer, const wchar_t* piece) {
  if (!writer || !piece) return;
  pgvWriterAppendCount(writer, piece, Length(piece));
}

namespace {

// Appends what `format` gives when it holds only %d, %ld, %u, %lu, %ls and %%, the
// conversions of nearly every piece the writers format: the pieces go straight into the
// output without the C runtime's two passes. False, with nothing written, for any other
// format.
bool AppendPlainFormat(GvSourceWriter* writer, const wchar_t* format, va_list args) {
  for (const wchar_t* p = format; *p; ++p) {
    if (*p != L'%') continue;
    const wchar_t* c = p[1] == L'l' ? p + 2 : p + 1;
    if (*c != L'd' && *c != L'u' && !(*c == L's' && c == p + 2) && !(*c == L'%' && c == p + 1)) return false;
    p = c;
  }
  const wchar_t* run = format;
  for (const wchar_t* p = format;; ++p) {
    if (*p && *p != L'%') continue;
    if (p > run) pgvWriterAppendCount(writer, run, static_cast<size_t>(p - run));
    if (!*p) break;
    const wchar_t* c = p[1] == L'l' ? p + 2 : p + 1;
    wchar_t digits[16];
    switch (*c) {
      case L'%':
        pgvWriterAppendCount(writer, L"%", 1);
        break;
      case L's': {
        const wchar_t* text = va_arg(args, const wchar_t*);
        pgvWriterAppend(writer, text ? text : L"(null)");
        break;
      }
      case L'u':
        pgvWriterAppendCount(writer, digits,
                             static_cast<size_t>(pgvPutUnsigned(digits, va_arg(args, unsigned)) - digits));
        break;
      default:
        pgvWriterAppendCount(writer, digits, static_cast<size_t>(pgvPutDecimal(digits, va_arg(args, int)) - digits));
        break;
    }
    p = c;
    run = p + 1;
  }
  return true;
}

}  // namespace

void pgvWriterFormatV(GvSourceWriter* writer, const wchar_t* format, va_list args) {
  if (!writer || !format) return;
  va_list plain;
  va_copy(plain, args);
  const bool written = AppendPlainFormat(writer, format, plain);
  va_end(plain);
  if (written) return;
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
}

void pgvWriterFormat(GvSourceWriter* writer, const wchar_t* format, ...) {
  va_list args;
  va_start(args, format);
  pgvWriterFormatV(writer, format, args);
  va_end(args);
}

namespace {

// Writes the text at `at` with a tilde before every double quote and tilde and ~r, ~n, ~t
// for line ends and TABs: the end of what it wrote (at most twice the text's length).
wchar_t* EscapeInto(wchar_t* at, const wchar_t* text) {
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
  return at;
}

}  // namespace

void pgvWriterAppendEscaped(GvSourceWriter* writer, const wchar_t* text) {
  if (!writer || !text) return;
  // Escaped straight into the output: each character takes at most two.
  wchar_t* at = pgvWriterReserve(writer, 2 * Length(text));
  if (at) pgvWriterCommit(writer, EscapeInto(at, text));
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
  *EscapeInto(out, text) = L'\0';
  return out;
}

wchar_t* pgvPutUnsigned(wchar_t* at, uint32_t magnitude) {
  // The digits are counted first and written in place, two at a time, without a scratch copy.
  static constexpr struct Pairs {
    wchar_t pair[100][2];
    constexpr Pairs() : pair() {
      for (int i = 0; i < 100; ++i) {
        pair[i][0] = static_cast<wchar_t>(L'0' + i / 10);
        pair[i][1] = static_cast<wchar_t>(L'0' + i % 10);
      }
    }
  } kPairs;
  if (magnitude < 10) {
    *at = static_cast<wchar_t>(L'0' + magnitude);
    return at + 1;
  }
  size_t count = 2;
  for (uint32_t bound = 100; count < 10 && magnitude >= bound; bound *= 10) ++count;
  wchar_t* const end = at + count;
  wchar_t* q = end;
  while (magnitude >= 100) {
    const uint32_t pair = magnitude % 100;
    magnitude /= 100;
    q -= 2;
    q[0] = kPairs.pair[pair][0];
    q[1] = kPairs.pair[pair][1];
  }
  if (magnitude >= 10) {
    q[-2] = kPairs.pair[magnitude][0];
    q[-1] = kPairs.pair[magnitude][1];
  } else {
    q[-1] = static_cast<wchar_t>(L'0' + magnitude);
  }
  return end;
}

wchar_t* pgvPutDecimal(wchar_t* at, int32_t value) {
  if (value >= 0) return pgvPutUnsigned(at, static_cast<uint32_t>(value));
  *at++ = L'-';
  return pgvPutUnsigned(at, 0u - static_cast<uint32_t>(value));
}

namespace {

// The most characters pgvPutDecimal writes.
constexpr size_t kDigitsRoom = 11;

}  // namespace

void pgvWriterAppendLong(GvSourceWriter* writer, int32_t value) {
  if (!writer) return;
  // Numbers are the pieces written most: their digits are made in place rather than through
  // the formatter, whose two passes over the format cost more than the whole piece.
  wchar_t* at = pgvWriterReserve(writer, kDigitsRoom);
  if (at) pgvWriterCommit(writer, pgvPutDecimal(at, value));
}

void pgvWriteLongAttr(GvSourceWriter* writer, const wchar_t* name, int32_t value, const wchar_t* expression) {
  if (!writer || !name) return;
  // name="VALUE" in one piece: the name, the digits and the quotes.
  const size_t nameLength = Length(name);
  const size_t expressionRoom = expression ? 2 + 2 * Length(expression) : 0;
  wchar_t* at = pgvWriterReserve(writer, nameLength + kDigitsRoom + expressionRoom + 4);
  if (!at) return;
  at = CopyInto(at, name, nameLength);
  *at++ = L'=';
  *at++ = L'"';
  at = pgvPutDecimal(at, value);
  if (expression) {
    *at++ = L'~';
    *at++ = L't';
    at = EscapeInto(at, expression);
  }
  *at++ = L'"';
  *at++ = L' ';
  pgvWriterCommit(writer, at);
}

void pgvWriteLongAttrs(GvSourceWriter* writer, const GvLongAttr* attrs, size_t count) {
  if (!writer || !attrs) return;
  size_t room = 0;
  for (size_t i = 0; i < count; ++i)
    room += attrs[i].length + 16 + (attrs[i].expression ? 2 + 2 * Length(attrs[i].expression) : 0);
  wchar_t* at = pgvWriterReserve(writer, room);
  if (!at) return;
  for (size_t i = 0; i < count; ++i) {
    const GvLongAttr& a = attrs[i];
    at = CopyInto(at, a.name, a.length);
    *at++ = L'=';
    *at++ = L'"';
    at = pgvPutDecimal(at, a.value);
    if (a.expression) {
      *at++ = L'~';
      *at++ = L't';
      at = EscapeInto(at, a.expression);
    }
    *at++ = L'"';
    *at++ = L' ';
  }
  pgvWriterCommit(writer, at);
}

void pgvWriteLongAttrsAgain(GvSourceWriter* writer, const GvLongAttr* attrs, size_t count) {
  if (!writer || !attrs || count == 0 || count > GV_SOURCE_RUN_ATTRS) return pgvWriteLongAttrs(writer, attrs, count);
  for (size_t i = 0; i < count; ++i)
    if (attrs[i].expression) return pgvWriteLongAttrs(writer, attrs, count);
  GvSourceWriter::GvRunMemo& memo =
      writer->runs[(reinterpret_cast<uintptr_t>(attrs[0].name) / sizeof(wchar_t)) % GV_SOURCE_RUN_MEMOS];
  bool same = memo.count == count;
  for (size_t i = 0; same && i < count; ++i)
    same = memo.attrs[i].name == attrs[i].name && memo.attrs[i].length == attrs[i].length &&
           memo.attrs[i].value == attrs[i].value;
  if (same) return pgvWriterAppendCount(writer, memo.text, static_cast<size_t>(memo.length));
  memo.count = 0;
  const int32_t before = writer->text ? writer->length : 0;
  pgvWriteLongAttrs(writer, attrs, count);
  const int32_t written = writer->text ? writer->length - before : 0;
  if (written <= 0 || written >= GV_SOURCE_RUN_CHARS) return;
  CopyInto(memo.text, writer->text + before, static_cast<size_t>(written));
  memo.length = written;
  for (size_t i = 0; i < count; ++i) memo.attrs[i] = attrs[i];
  memo.count = count;
}

void pgvWriteTextAttr(GvSourceWriter* writer, const wchar_t* name, const wchar_t* text, const wchar_t* expression) {
  if (!writer || !name || (!text && !expression)) return;
  const size_t nameLength = Length(name);
  const size_t room = nameLength + 4 + (text ? 2 * Length(text) : 0) + (expression ? 2 + 2 * Length(expression) : 0);
  wchar_t* at = pgvWriterReserve(writer, room);
  if (!at) return;
  at = CopyInto(at, name, nameLength);
  *at++ = L'=';
  *at++ = L'"';
  if (text) at = EscapeInto(at, text);
  if (expression) {
    *at++ = L'~';
    *at++ = L't';
    at = EscapeInto(at, expression);
  }
  *at++ = L'"';
  *at++ = L' ';
  pgvWriterCommit(writer, at);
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

// The image this code is linked into (the painter's DLL, or a program linking its core).
extern "C" IMAGE_DOS_HEADER __ImageBase;

namespace {

// The module's read-only data section, where its string literals lie: a text there never
// changes, so its address names it.
struct ConstantRange {
  uintptr_t from = 0, to = 0;
};

ConstantRange ConstantTexts() {
  ConstantRange range;
  const auto* base = reinterpret_cast<const unsigned char*>(&__ImageBase);
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  if (dos->e_magic != IMAGE_DOS_SIGNATURE) return range;
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  if (nt->Signature != IMAGE_NT_SIGNATURE) return range;
  const IMAGE_SECTION_HEADER* section = IMAGE_FIRST_SECTION(nt);
  for (WORD i = 0; i < nt->FileHeader.NumberOfSections; ++i, ++section) {
    if (memcmp(section->Name, ".rdata", 7) != 0 || (section->Characteristics & IMAGE_SCN_MEM_WRITE)) continue;
    range.from = reinterpret_cast<uintptr_t>(base) + section->VirtualAddress;
    range.to = range.from + section->Misc.VirtualSize;
  }
  return range;
}

const ConstantRange kConstantTexts = ConstantTexts();

bool IsConstantText(const wchar_t* text) {
  const uintptr_t at = reinterpret_cast<uintptr_t>(text);
  return at >= kConstantTexts.from && at < kConstantTexts.to;
}

}  // namespace

int pgvWriterFieldSlot(GvSourceWriter* writer, int kind, const wchar_t* name) {
  if (!writer || !name) return pgvWriterFieldIndex(kind, name);
  // A slot is remembered by the name's text (in a bucket chosen by its address, since the
  // writers ask with the same literals again and again).
  // The address and the kind mixed by a multiplication, whose high bits choose the place.
  static_assert(GV_SOURCE_FIELD_SLOTS == 256, "the place is the high byte of the mix");
  const uint32_t key =
      static_cast<uint32_t>(reinterpret_cast<uintptr_t>(name) / sizeof(wchar_t)) ^ (static_cast<uint32_t>(kind) << 24);
  const size_t bucket = (key * 2654435761u) >> 24;
  // The place and the next one: two names whose places meet both stay remembered.
  GvSourceWriter::GvFieldSlot* const places[2] = {&writer->fieldSlots[bucket],
                                                  &writer->fieldSlots[(bucket + 1) % GV_SOURCE_FIELD_SLOTS]};
  for (GvSourceWriter::GvFieldSlot* place : places) {
    if (place->kind != kind || !place->name[0]) continue;
    if (place->constant == name) return place->slot;
    // The remembered name, its end included, against the asked one in one pass.
    size_t i = 0;
    while (place->name[i] && place->name[i] == name[i]) ++i;
    if (!place->name[i] && !name[i]) return place->slot;
  }
  const size_t length = Length(name);
  if (length >= 40) return pgvWriterFieldIndex(kind, name);
  const int slot = pgvWriterFieldIndex(kind, name);
  // An empty place of the two takes the name, else the first.
  GvSourceWriter::GvFieldSlot& remembered = !places[0]->name[0] || places[1]->name[0] ? *places[0] : *places[1];
  wmemcpy(remembered.name, name, length + 1);
  remembered.kind = static_cast<int16_t>(kind);
  remembered.slot = static_cast<int16_t>(slot);
  remembered.constant = IsConstantText(name) ? name : nullptr;
  return slot;
}

int pgvWriterKeySlotFound(GvFieldKey& key, int kind) {
  const int slot = pgvWriterFieldIndex(kind, key.name);
  if (kind >= 0 && kind < GV_FIELD_KEY_KINDS && slot >= -1 && slot < 126)
    key.slots[kind].store(static_cast<int8_t>(slot + 2), std::memory_order_relaxed);
  return slot;
}

int pgvWriterFieldNumber(const GvControlRecord* record, GvFieldKey& key, int fallback) {
  const wchar_t* text = pgvWriterField(record, key);
  return text && *text ? _wtoi(text) : fallback;
}

const wchar_t* pgvWriterFieldPair(GvSourceWriter* writer, const GvControlRecord* record, const wchar_t* name,
                                  const wchar_t** expression) {
  const int at = record ? pgvWriterFieldSlot(writer, record->kind, name) : -1;
  if (expression) *expression = at < 0 ? nullptr : record->kindExpressions[at];
  return at < 0 ? nullptr : record->kindValues[at];
}

const wchar_t* pgvWriterField(GvSourceWriter* writer, const GvControlRecord* record, const wchar_t* name) {
  const int at = record ? pgvWriterFieldSlot(writer, record->kind, name) : -1;
  return at < 0 ? nullptr : record->kindValues[at];
}

const wchar_t* pgvWriterFieldExpression(GvSourceWriter* writer, const GvControlRecord* record, const wchar_t* name) {
  const int at = record ? pgvWriterFieldSlot(writer, record->kind, name) : -1;
  return at < 0 ? nullptr : record->kindExpressions[at];
}

int pgvWriterFieldNumber(GvSourceWriter* writer, const GvControlRecord* record, const wchar_t* name, int fallback) {
  const wchar_t* text = pgvWriterField(writer, record, name);
  return text && *text ? _wtoi(text) : fallback;
}

int pgvGridWidthAutosize(GvSourceWriter* writer, const GvControlRecord* record) {
  if (!writer || !writer->painter || !record) return 0;
  if (record->kind != GV_KIND_COMPUTE && record->kind != GV_KIND_COLUMN) return 0;
  const int16_t style = writer->painter->style;
  if (style != 1 && style != 9) return 0;
  return pgvWriterFieldNumber(writer, record, L"width.autosize", 0);
}

const wchar_t* pgvWriterField(const GvControlRecord* record, const wchar_t* name) {
  const int at = record ? pgvWriterFieldIndex(record->kind, name) : -1;
  return at < 0 ? nullptr : record->kindValues[at];
}

const wchar_t* pgvWriterFieldExpression(const GvControlRecord* record, const wchar_t* name) {
  const int at = record ? pgvWriterFieldIndex(record->kind, name) : -1;
  return at < 0 ? nullptr : record->kindExpressions[at];
}

namespace {

// The first place at or after `p` where the text may hold the lowercase ASCII word (in any
// case), from its first three letters: the end of the text when there is none. The source
// kept at load is read through whole for every write, eight characters at a time; a place
// is found where every one of the three characters, with 0x20 added in, is the word's.
const wchar_t* NextCandidate(const wchar_t* p, const wchar_t* word) {
  const __m128i bit = _mm_set1_epi16(0x20), zero = _mm_setzero_si128();
  const __m128i a = _mm_set1_epi16(static_cast<short>(word[0])), b = _mm_set1_epi16(static_cast<short>(word[1])),
                c = _mm_set1_epi16(static_cast<short>(word[2]));
  for (;;) {
    // Eight characters need ten readable: only a block whose end lies on the same 4 KB page
    // as `p + 10` is read whole, the rest one character at a time.
    const uintptr_t at = reinterpret_cast<uintptr_t>(p);
    if (((at + 20) & 4095) < 20 || (at & 1)) {
      if (!*p) return p;
      if ((*p | 0x20) == word[0] && p[1] && (p[1] | 0x20) == word[1] && p[2] && (p[2] | 0x20) == word[2]) return p;
      ++p;
      continue;
    }
    const __m128i v0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i v1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 1));
    const __m128i v2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 2));
    const int ends = _mm_movemask_epi8(_mm_cmpeq_epi16(v0, zero));
    const int found = _mm_movemask_epi8(_mm_and_si128(
        _mm_and_si128(_mm_cmpeq_epi16(_mm_or_si128(v0, bit), a), _mm_cmpeq_epi16(_mm_or_si128(v1, bit), b)),
        _mm_cmpeq_epi16(_mm_or_si128(v2, bit), c)));
    // The first of the text's end and a place found: a place past the end is never taken
    // (its second and third characters cannot be the end's).
    if (ends || found) return p + __builtin_ctz(static_cast<unsigned>(ends | found)) / 2;
    p += 8;
  }
}

}  // namespace

bool pgvKeptMayNestReports(const GvSourceWriter* writer) {
  const wchar_t* source = writer && writer->painter ? writer->painter->syntax : nullptr;
  if (!source) return false;
  static const wchar_t kWord[] = L"report";
  for (const wchar_t* p = NextCandidate(source, kWord); *p; p = NextCandidate(p + 1, kWord)) {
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

// The settings sections pgvKeptSection is asked for, by their words.
constexpr const wchar_t* kKeptSectionWords[] = {L"export.xml", L"export.pdf", L"export.xhtml"};
constexpr size_t kKeptSectionCount = sizeof kKeptSectionWords / sizeof kKeptSectionWords[0];

// The bits of the section words the text names as NamesSection finds them, in one pass.
uint32_t NamedSections(const wchar_t* text) {
  static const wchar_t kCommon[] = L"export.";
  constexpr size_t kCommonLength = sizeof kCommon / sizeof kCommon[0] - 1;
  uint32_t named = 0;
  if (!text) return 0;
  for (const wchar_t* p = NextCandidate(text, kCommon); *p; p = NextCandidate(p + 1, kCommon)) {
    size_t i = 1;
    while (i < kCommonLength && p[i] && (p[i] | 0x20) == kCommon[i]) ++i;
    if (i < kCommonLength) continue;
    for (size_t w = 0; w < kKeptSectionCount; ++w) {
      const wchar_t* word = kKeptSectionWords[w];
      size_t k = kCommonLength;
      while (word[k] && p[k] && (p[k] | 0x20) == word[k]) ++k;
      if (word[k]) continue;
      const wchar_t* after = p + k;
      while (*after == L' ' || *after == L'\t' || *after == L'\r' || *after == L'\n') ++after;
      if (*after == L'(') named |= 1u << w;
    }
  }
  return named;
}

// Whether the source kept at load names the section of the word.
bool KeptNamesSection(GvSourceWriter* writer, const std::wstring& word) {
  for (size_t w = 0; w < kKeptSectionCount; ++w) {
    if (_wcsicmp(word.c_str(), kKeptSectionWords[w]) != 0) continue;
    if (!writer->keptSectionsScanned) {
      writer->keptSectionsScanned = 1;
      writer->keptSections = NamedSections(writer->painter->syntax);
    }
    return (writer->keptSections >> w) & 1u;
  }
  return NamesSection(writer->painter->syntax, word.c_str());
}

}  // namespace

std::wstring pgvKeptSection(GvSourceWriter* writer, const wchar_t* opening) {
  if (!writer || !writer->painter || !opening) return std::wstring();
  // The word of the section without its parenthesis: only a kept source naming it can
  // give it, and for any other the kept report need not be made and written.
  std::wstring word(opening);
  if (!word.empty() && word.back() == L'(') word.pop_back();
  if (!KeptNamesSection(writer, word)) return std::wstring();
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

bool pgvKeptLeavesOut(GvSourceWriter* writer, const wchar_t* path) {
  if (!writer || !path || !writer->painter || !KeptReport(writer)) return false;
  wchar_t* value = GveDescribe(writer->kept, path);
  const bool out = value && wcscmp(value, L"?") == 0;
  GveFreeString(value);
  return out;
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
