// Trace dumps of p-code: one instruction, a whole stream with its line blocks, and the
// line blocks alone. Nothing is formatted unless the category would be written.
#include <cstring>

#include "context/cm_context.h"
#include "context/cm_emit.h"
#include "kxruntime/rt_model.h"
#include "kxruntime/rt_pcode.h"

namespace {

// Callers test this once before walking a block, so with tracing or the category off the loops
// never start.
bool Wanted(cm_context* context, int category) { return cm_tracing(context) && KcTraceCategoryEnabled(category); }

// Reads one 16-bit word at a byte offset; memcpy spares the offset any alignment need. A word that
// would run past length yields 0: with length 5, offset 4 gives 0. The code pointer is not
// checked, so callers rule out null first.
uint16_t Word(const RtCodeBlock* block, uint32_t position) {
  uint16_t w = 0;
  if (position + 2 <= block->length) std::memcpy(&w, block->code + position, 2);
  return w;
}

}  // namespace

// Does not test the category itself. The array o must hold as many words as RtTypeSizeWords gives
// for op, five in the default case.
void cm_dump_pcode(uint32_t op, cm_context*, uint32_t position, int category, const uint16_t* o) {
  const wchar_t* name = RtTypeCodeName(op);
  switch (RtTypeSizeWords(op)) {
    case 0:
      KcTracePrint(category, L"Pcode @%u (%s), opcode: %u\n", position, name, op);
      break;
    case 1:
      KcTracePrint(category, L"Pcode @%u (%s %d), opcode: %u\n", position, name, o[0], op);
      break;
    case 2:
      KcTracePrint(category, L"Pcode @%u (%s %d %d), opcode: %u\n", position, name, o[0], o[1], op);
      break;
    case 3:
      KcTracePrint(category, L"Pcode @%u (%s %d %d %d), opcode: %u\n", position, name, o[0], o[1], o[2], op);
      break;
    case 4:
      KcTracePrint(category, L"Pcode @%u (%s %d %d %d %d), opcode: %u\n", position, name, o[0], o[1], o[2], o[3], op);
      break;
    default:
      KcTracePrint(category, L"Pcode @%u (%s %d %d %d %d %d), opcode: %u\n", position, name, o[0], o[1], o[2], o[3],
                   o[4], op);
      break;
  }
}

void cm_dump_pcode_stream(cm_context* context, const RtCodeBlock* block, int category) {
  if (!block || !Wanted(context, category)) return;
  // Comes before the check on code, so a block without code still lists its lines.
  for (uint32_t i = 0; i < block->line_count && block->lines; ++i)
    KcTracePrint(category, L"Line @%u %u \n", block->lines[i].position, block->lines[i].line);
  if (!block->code) return;
  for (uint32_t at = 0; at < block->length;) {
    const uint32_t op = Word(block, at);
    // An unknown opcode has no known size, so the next instruction cannot be found and the walk
    // ends.
    if (op >= RT_PCODE_COUNT) {
      KcTracePrint(category, L"(dump_pcode_stream) bad opcode: %u at offset: %u.\n", op, at);
      return;
    }
    // Operands a truncated stream lacks read as 0.
    uint16_t operands[5] = {};
    const uint32_t n = RtTypeSizeWords(op);
    for (uint32_t k = 0; k < n; ++k) operands[k] = Word(block, at + 2 + 2 * k);
    cm_dump_pcode(op, context, at, category, operands);
    // Sizes count operand words without the opcode: two operands at offset 10 put the next
    // instruction at 16.
    at += 2 * n + 2;
  }
}

void dbg_line_no(cm_context* context, int category, const RtCodeBlock* block) {
  if (!block || !block->lines || !Wanted(context, category)) return;
  for (uint32_t i = 0; i < block->line_count; ++i) {
    const RtLineBlock& b = block->lines[i];
    // Without code, 0xFFFF stands in and nothing is read. Each entry carries its own position, so
    // a bad opcode here does not stop the loop.
    const uint32_t op = block->code ? Word(block, b.position) : 0xFFFF;
    if (op >= RT_PCODE_COUNT)
      KcTracePrint(category, L"(dbg_line_no) bad opcode: %u at line_no: %u, pcode offset: %u\n", op, b.line,
                   b.position);
    else
      KcTracePrint(category, L"Line #: %u, Pcode @%u (%s), opcode: %u\n", b.line, b.position, RtTypeCodeName(op), op);
  }
}

void dump_pcode_stream(cm_context* context, const void* code, const RtCodeBlock* buffer, int category) {
  if (!buffer) return;
  // A shallow copy: swapping its code pointer leaves the caller's buffer unchanged, while length
  // and lines still come from buffer. So code must hold at least buffer->length bytes; null keeps
  // the buffer's own.
  RtCodeBlock view = *buffer;
  if (code) view.code = static_cast<unsigned char*>(const_cast<void*>(code));
  cm_dump_pcode_stream(context, &view, category);
}
