// The writer context every report source writer appends to: one growing output text, the
// painter's pool and a scratch buffer for formatting pieces; the quoting of texts and the
// two attribute forms (a value, optionally followed by its conditional expression).
#pragma once

#include <stdarg.h>
#include <stdint.h>

#include <atomic>
#include <string>

#include "layout/control_record.h"
#include "layout/painter_context.h"

// The release the written source declares.
#define GV_SOURCE_RELEASE 17
// Scratch sizes in bytes: the full writer's and the crosstab-only writer's.
#define GV_SCRATCH_BYTES 32000
#define GV_CROSSTAB_SCRATCH_BYTES 16000
// The kind field slots a writer remembers: room for every name the section writers ask
// for, so that few share a place.
#define GV_SOURCE_FIELD_SLOTS 256
// The attribute runs a writer keeps written (pgvWriteLongAttrsAgain): how many, their most
// attributes and characters.
#define GV_SOURCE_RUN_MEMOS 4
#define GV_SOURCE_RUN_ATTRS 16
#define GV_SOURCE_RUN_CHARS 1024
// The bands a writer remembers the start and name of.
#define GV_SOURCE_BANDS_SEEN 16

// One numeric attribute of a run written at once: its name and that name's length.
typedef struct GvLongAttr {
  const wchar_t* name;
  size_t length;
  int32_t value;
  const wchar_t* expression;
} GvLongAttr;

typedef struct GvSourceWriter {
  GvPainterContext* painter;
  KCPOOL pool;
  KCSUBPOOL subPool;
  wchar_t* scratch;  // formatting room for one piece; grown when a piece needs more
  wchar_t* text;     // the output, zero-terminated; null until the first append
  int32_t capacity;  // characters
  int32_t length;    // characters
  HINSTANCE module;  // the painter module (its string table)
  int32_t scratchChars;
  uint32_t binaryIndex;  // the OLE controls with data written so far in this generation
  // The report compiled from the source kept at load, made on first use: it answers what
  // the painter's records do not keep (a check box's texts).
  struct GveObject* kept;
  int32_t keptTried;
  // The source the engine writes for the kept report ("gridvale.syntax"), asked for once.
  wchar_t* keptSyntax;
  int32_t keptSyntaxTried;
  // Which of the settings sections pgvKeptSection gives the source kept at load names (a
  // bit each), found in one pass over it on the first ask.
  int32_t keptSectionsScanned;
  uint32_t keptSections;
  // The kind field slots asked for so far (the writers ask for the same names per control
  // many times): the kind, the name as asked and its slot.
  struct GvFieldSlot {
    int16_t kind;
    int16_t slot;
    wchar_t name[40];  // empty: nothing remembered
    // The asked name's address when it lies in the module's constant texts (which cannot
    // change), so that the same literal asked again is known without comparing; else null.
    const wchar_t* constant;
  } fieldSlots[GV_SOURCE_FIELD_SLOTS];
  // The written state of the control being written (several attribute groups compare with
  // it), read from the canvas once per control: its gob, or null before it is read.
  struct KXDrawGob* stateGob;
  GvWrittenState state;
  // What the walk read of the control being written in one call (its user data, band,
  // rectangle, text, background, tooltip and transparency): its gob, or null outside a visit.
  struct KXDrawGob* partsGob;
  KXDrawGobParts parts;
  // The bands the walk met in this write: each one's content start and source name, read once
  // (neither changes while the source is written).
  struct GvBandSeen {
    struct KXDrawBand* band;
    int32_t start;
    int32_t named;  // whether `name` holds the band's name yet
    wchar_t name[64];
  } bandsSeen[GV_SOURCE_BANDS_SEEN];
  int32_t bandsSeenCount;
  // The last run of numbers written through pgvWriteLongAttrsAgain for each of a few first
  // names (chosen by that name's address) and the text it gave: the background and tooltip
  // runs of most controls are the same, and are then copied rather than written again.
  struct GvRunMemo {
    size_t count;  // 0: nothing kept
    GvLongAttr attrs[GV_SOURCE_RUN_ATTRS];
    int32_t length;
    wchar_t text[GV_SOURCE_RUN_CHARS];
  } runs[GV_SOURCE_RUN_MEMOS];
} GvSourceWriter;

// The written state of the gob (pgvWrittenState), read from the canvas once for the control
// being written.
const GvWrittenState& pgvWriterState(GvSourceWriter* writer, struct KXDrawGob* gob);
// Forgets the state read: the walk calls it before each control.
inline void pgvWriterForgetState(GvSourceWriter* writer) { writer->stateGob = nullptr; }
// What the walk read of the gob when it is the control being written, else null (the single
// getters then answer).
inline const KXDrawGobParts* pgvWriterParts(const GvSourceWriter* writer, const struct KXDrawGob* gob) {
  return gob && writer && writer->partsGob == gob ? &writer->parts : nullptr;
}

// The band's content start (kxDrawGetSectionStart) and its name in the source (pgvBandName),
// each found once in a walk; pgvWriterForgetBands forgets them.
int32_t pgvWriterBandStart(GvSourceWriter* writer, struct KXDrawBand* band);
void pgvWriterBandName(GvSourceWriter* writer, struct KXDrawBand* band, wchar_t* out, size_t capacity);
inline void pgvWriterForgetBands(GvSourceWriter* writer) { writer->bandsSeenCount = 0; }

// The value the report kept at load describes at the path ("name.attribute"), its
// expression cut off: a pool text the caller frees, or null when there is none.
wchar_t* pgvKeptValue(GvSourceWriter* writer, const wchar_t* path);
// Whether the report kept at load leaves out the attribute of the path (describes it "?").
bool pgvKeptLeavesOut(GvSourceWriter* writer, const wchar_t* path);
// The settings section the report kept at load gives, as the engine writes it: `opening`
// ("export.xml(", "export.pdf(", "export.xhtml(") up to its closing parenthesis, or an empty
// text when it has none. Only a kept source naming the section is compiled for it.
std::wstring pgvKeptSection(GvSourceWriter* writer, const wchar_t* opening);
// Whether the source kept at load can hold a nested report: only a source naming the
// section's word (in any case) can, and for any other the kept report need not be made and
// walked for one.
bool pgvKeptMayNestReports(const GvSourceWriter* writer);

// A writer context over the painter's pool with a scratch buffer of `scratchBytes`; null
// when the pool has no room.
GvSourceWriter* pgvNewSourceWriter(GvPainterContext* painter, int scratchBytes);
// Hands the output text to the caller (freed with KcPoolFree on the painter's pool; null
// when nothing was written), stores its length and frees the context.
wchar_t* pgvTakeSourceText(GvSourceWriter* writer, int* length);
// Frees the context and whatever it wrote.
void pgvFreeSourceWriter(GvSourceWriter* writer);

// The decimal digits of a number at `at`, as %u (pgvPutUnsigned) or %d and %ld
// (pgvPutDecimal) write them, without a terminator: where they end (at most 11 characters).
wchar_t* pgvPutUnsigned(wchar_t* at, uint32_t value);
wchar_t* pgvPutDecimal(wchar_t* at, int32_t value);

// Appends a zero-terminated piece (the output grows by a quarter, at least 512 characters).
void pgvWriterAppend(GvSourceWriter* writer, const wchar_t* piece);
// Appends the first `count` characters of the piece.
void pgvWriterAppendCount(GvSourceWriter* writer, const wchar_t* piece, size_t count);
// Room for `count` more characters after the output (grown as pgvWriterAppend grows it):
// where they go, or null when the pool has no room. The caller then counts what it wrote
// with pgvWriterCommit.
wchar_t* pgvWriterReserve(GvSourceWriter* writer, size_t count);
void pgvWriterCommit(GvSourceWriter* writer, wchar_t* end);
// Makes room for the source of the painter's canvas at about `charsPerObject` characters
// per object before the first piece: a large report's output then grows seldom (each
// growth copies all that was written).
void pgvWriterReserveForCanvas(GvSourceWriter* writer, int charsPerObject);
// Appends the value in decimal (as %ld formats it).
void pgvWriterAppendLong(GvSourceWriter* writer, int32_t value);
// Formats a piece (printf form, %ls for wide texts) and appends it.
void pgvWriterFormatV(GvSourceWriter* writer, const wchar_t* format, va_list args);
void pgvWriterFormat(GvSourceWriter* writer, const wchar_t* format, ...);
// Appends the text with a tilde before every double quote and tilde; line ends and TABs
// are written ~r, ~n and ~t so that the quoted value stays on its line.
void pgvWriterAppendEscaped(GvSourceWriter* writer, const wchar_t* text);
// Appends "name=\"escaped text\" ".
void pgvWriterQuoted(GvSourceWriter* writer, const wchar_t* name, const wchar_t* text);

// Appends "name=\"escaped text\" " for a list text (a column's values, a code table) whose
// TABs part each row's display value from its data value: they stay TABs.
void pgvWriterQuotedList(GvSourceWriter* writer, const wchar_t* name, const wchar_t* text);

// The number of occurrences of the character in the text (0 for null).
int pgvCountChar(const wchar_t* text, wchar_t character);
// A new pool copy of the text with a tilde before every double quote and tilde (the
// caller frees it with KcPoolFree); null for a null text.
wchar_t* pgvEscapeText(GvSourceWriter* writer, const wchar_t* text);

// name="VALUE" , or name="VALUE~tEXPRESSION" with an expression.
void pgvWriteLongAttr(GvSourceWriter* writer, const wchar_t* name, int32_t value, const wchar_t* expression);
// The attributes in their order, each as pgvWriteLongAttr writes it, with one growth of the
// output for the whole run.
void pgvWriteLongAttrs(GvSourceWriter* writer, const GvLongAttr* attrs, size_t count);
// The same for a run the writer is likely to write again unchanged (a control's background
// or tooltip): a run without expressions that has the same names and values as the one last
// written with its first name is copied from that one's text.
void pgvWriteLongAttrsAgain(GvSourceWriter* writer, const GvLongAttr* attrs, size_t count);

// name="TEXT" , name="TEXT~tEXPRESSION" with an expression (an empty text for a null one);
// nothing with neither.
void pgvWriteTextAttr(GvSourceWriter* writer, const wchar_t* name, const wchar_t* text, const wchar_t* expression);

// The slot of a kind field (-1 when the kind has none), as pgvKindFieldIndex finds it;
// names of plain ASCII are compared without the locale, which the writers ask for many
// times per control.
int pgvWriterFieldIndex(int kind, const wchar_t* name);
// The same through the writer's memory of the slots it was asked for.
int pgvWriterFieldSlot(GvSourceWriter* writer, int kind, const wchar_t* name);
// The record's value and expression of a kind field (null when it has none).
const wchar_t* pgvWriterField(const struct GvControlRecord* record, const wchar_t* name);
const wchar_t* pgvWriterFieldExpression(const struct GvControlRecord* record, const wchar_t* name);
const wchar_t* pgvWriterField(GvSourceWriter* writer, const struct GvControlRecord* record, const wchar_t* name);
const wchar_t* pgvWriterFieldExpression(GvSourceWriter* writer, const struct GvControlRecord* record,
                                        const wchar_t* name);
// The record's value of a kind field and, in `*expression`, its expression, through one
// look-up (null for each it lacks).
const wchar_t* pgvWriterFieldPair(GvSourceWriter* writer, const struct GvControlRecord* record, const wchar_t* name,
                                  const wchar_t** expression);
// A kind field one place in the writers asks for by its name: the name and its slot in each
// kind, found on the first ask (a kind's field names never change), so that the writers'
// asks for every control cost no look-up.
#define GV_FIELD_KEY_KINDS 32
struct GvFieldKey {
  const wchar_t* name;
  std::atomic<int8_t> slots[GV_FIELD_KEY_KINDS];  // 0: not found yet, else the slot + 2 (1: none)
};
// The key's slot in the kind (-1 when the kind has no such field), as pgvWriterFieldIndex
// finds it.
int pgvWriterKeySlotFound(GvFieldKey& key, int kind);
inline int pgvWriterKeySlot(GvFieldKey& key, int kind) {
  if (kind >= 0 && kind < GV_FIELD_KEY_KINDS)
    if (const int known = key.slots[kind].load(std::memory_order_relaxed)) return known - 2;
  return pgvWriterKeySlotFound(key, kind);
}
// The record's value, expression or both of the key's field, as the forms by name give them.
inline const wchar_t* pgvWriterField(const struct GvControlRecord* record, GvFieldKey& key) {
  const int at = record ? pgvWriterKeySlot(key, record->kind) : -1;
  return at < 0 ? nullptr : record->kindValues[at];
}
inline const wchar_t* pgvWriterFieldExpression(const struct GvControlRecord* record, GvFieldKey& key) {
  const int at = record ? pgvWriterKeySlot(key, record->kind) : -1;
  return at < 0 ? nullptr : record->kindExpressions[at];
}
inline const wchar_t* pgvWriterFieldPair(const struct GvControlRecord* record, GvFieldKey& key,
                                         const wchar_t** expression) {
  const int at = record ? pgvWriterKeySlot(key, record->kind) : -1;
  if (expression) *expression = at < 0 ? nullptr : record->kindExpressions[at];
  return at < 0 ? nullptr : record->kindValues[at];
}
int pgvWriterFieldNumber(const struct GvControlRecord* record, GvFieldKey& key, int fallback);

// The kind field's value as a number, or `fallback` when it has none or an empty one.
int pgvWriterFieldNumber(GvSourceWriter* writer, const struct GvControlRecord* record, const wchar_t* name,
                         int fallback);
// A column's or computed field's width mode in the grid styles (1 and 9), where each is a
// column of the grid: the record's width.autosize, 0 for none and in every other style.
int pgvGridWidthAutosize(GvSourceWriter* writer, const struct GvControlRecord* record);

// "yes" or "no".
inline const wchar_t* pgvYesNo(int32_t flag) { return flag ? L"yes" : L"no"; }
