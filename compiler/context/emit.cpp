// The p-code emitter: the editing operations of a code block and the traced wrappers the
// actions call. Memory of a block comes from the session's pool in the block's own
// sub-pool, where the run-time frees it; a block grows by one step at a time.
#include "context/cm_emit.h"

#include <cstring>
#include <cwchar>

#include "context/cm_context.h"
#include "context/cm_exprstack.h"
#include "kxruntime/rt_model.h"
#include "kxruntime/rt_pcode.h"
#include "kxruntime/rt_session.h"
#include "messages/cm_errors.h"
#include "parser/gr_parser.h"

namespace {

constexpr int kTracePcode = 17;
constexpr int kMessageScriptTooLarge = 716;
constexpr int kMessageMissingPcode = 799;

uint16_t Word(const RtCodeBlock* block, uint32_t position) {
  uint16_t w;
  std::memcpy(&w, block->code + position, 2);
  return w;
}

void SetWord(RtCodeBlock* block, uint32_t position, uint32_t value) {
  const auto w = static_cast<uint16_t>(value);
  std::memcpy(block->code + position, &w, 2);
}

// Numeric types in promotion order; a row is an index here.
constexpr uint32_t kRows[] = {RT_T_BYTE,     RT_T_INT,     RT_T_UINT, RT_T_LONG,   RT_T_ULONG, RT_T_LONGPTR,
                              RT_T_LONGLONG, RT_T_DECIMAL, RT_T_REAL, RT_T_DOUBLE, RT_T_ANY};
constexpr int kRowCount = static_cast<int>(sizeof kRows / sizeof kRows[0]);

int RowOf(uint32_t type) {
  for (int i = 0; i < kRowCount; ++i)
    if (kRows[i] == type) return i;
  return -1;
}

uint32_t Length(uint32_t op) { return 2 * RtTypeSizeWords(op) + 2; }

KCPOOL Pool(cm_context* context) { return RtSessionPool(context->session); }

bool GrowCode(cm_context* context, RtCodeBlock* block, uint32_t capacity) {
  void* code = KcPoolRealloc(Pool(context), block->code, capacity, block->sub);
  if (!code) return false;
  block->code = static_cast<unsigned char*>(code);
  block->capacity = capacity;
  return true;
}

bool GrowLines(cm_context* context, RtCodeBlock* block, uint32_t capacity) {
  void* lines = KcPoolRealloc(Pool(context), block->lines, capacity * sizeof(RtLineBlock), block->sub);
  if (!lines) return false;
  block->lines = static_cast<RtLineBlock*>(lines);
  block->line_capacity = capacity;
  return true;
}

bool Tracing(cm_context* context) { return cm_tracing(context) && KcTraceCategoryEnabled(kTracePcode); }

// "ACTION pcode #POS (NAME, operands...) SUFFIX".
void TraceInstruction(cm_context*, const wchar_t* action, uint32_t position, uint32_t op, const uint32_t* operands,
                      const wchar_t* suffix) {
  wchar_t text[96] = L"";
  const uint32_t n = RtTypeSizeWords(op);
  int used = 0;
  for (uint32_t k = 0; k < n && used >= 0 && used < 90; ++k)
    used += _snwprintf(text + used, 96 - used, L", %u", operands[k] & 0xFFFF);
  KcTracePrint(kTracePcode, L"%s pcode #%u (%s%s) %s\n", action, position, RtTypeCodeName(op), text, suffix);
}

uint32_t CurrentLine(cm_context* context) {
  return context->line_tracking && context->parser ? static_cast<uint32_t>(gr_line(context->parser)) & 0xFFFF
                                                   : CM_NO_LINE;
}

uint32_t Emit(cm_context* context, RtCodeBlock* block, uint32_t line, uint32_t op, uint32_t a1, uint32_t a2,
              uint32_t a3, uint32_t a4, uint32_t a5) {
  if (!context->generate_code || !block) return 0;
  if (Tracing(context)) {
    const uint32_t operands[5] = {a1, a2, a3, a4, a5};
    wchar_t suffix[24];
    if (line == CM_NO_LINE) std::wcscpy(suffix, L"no line");
    else _snwprintf(suffix, 24, L"at line %u", line);
    TraceInstruction(context, L"Add      ", block->length, op, operands, suffix);
  }
  const uint32_t at = add_pcode(context, block, line, op, a1, a2, a3, a4, a5);
  if (at == CM_NO_POSITION) _cm_compiler_error(context, kMessageScriptTooLarge);
  return at;
}

}  // namespace

uint32_t cm_next_pcode(const RtCodeBlock* block, uint32_t position) { return position + Length(Word(block, position)); }

uint32_t add_pcode(cm_context* context, RtCodeBlock* block, uint32_t line, uint32_t op, uint32_t a1, uint32_t a2,
                   uint32_t a3, uint32_t a4, uint32_t a5) {
  if (block->capacity + block->growth > RT_PCODE_LIMIT) return CM_NO_POSITION;
  const uint32_t n = RtTypeSizeWords(op);
  const uint32_t at = block->length;
  const uint32_t end = at + 2 * n + 2;
  if (end >= block->capacity && !GrowCode(context, block, block->capacity + block->growth)) return CM_NO_POSITION;
  const uint32_t operands[5] = {a1, a2, a3, a4, a5};
  SetWord(block, at, op);
  for (uint32_t k = 0; k < n; ++k) SetWord(block, at + 2 + 2 * k, operands[k]);
  block->length = end;
  if (block->line_growth && line != CM_NO_LINE) {
    if (block->line_count >= block->line_capacity &&
        !GrowLines(context, block, block->line_capacity + block->line_growth))
      return at;  // the instruction stands; its line is not recorded
    if (block->line_count == 0 || block->lines[block->line_count - 1].line < line)
      block->lines[block->line_count++] = {static_cast<uint16_t>(line), static_cast<uint16_t>(at)};
  }
  block->change = 0;
  return at;
}

uint32_t append_pcode(cm_context* context, RtCodeBlock* target, const RtCodeBlock* source, int keepLines) {
  const uint32_t p = target->length;
  const uint32_t total = p + source->length;
  if (total + target->growth > RT_PCODE_LIMIT) return CM_NO_POSITION;
  if (total >= target->capacity && !GrowCode(context, target, total + target->growth)) return CM_NO_POSITION;
  if (source->length) std::memcpy(target->code + p, source->code, source->length);
  target->length = total;
  if (keepLines && source->line_growth && source->line_count) {
    const uint32_t sum = target->line_count + source->line_count;
    if (sum >= target->line_capacity &&
        !GrowLines(context, target, sum + (target->line_growth ? target->line_growth : 1)))
      return total;
    uint32_t last = target->line_count ? target->lines[target->line_count - 1].line : 0;
    for (uint32_t i = 0; i < source->line_count; ++i) {
      const RtLineBlock& b = source->lines[i];
      if (b.line == last) continue;
      target->lines[target->line_count++] = {b.line, static_cast<uint16_t>(b.position + p)};
      last = b.line;
    }
  }
  target->change = 0;
  return total;
}

int replace_pcode(cm_context* context, RtCodeBlock* block, uint32_t position, uint32_t op, uint32_t a1, uint32_t a2,
                  uint32_t a3, uint32_t a4, uint32_t a5) {
  const uint32_t d = RtTypeSizeWords(Word(block, position));
  const uint32_t e = RtTypeSizeWords(op);
  if (e > d) {
    if (block->capacity + block->growth > RT_PCODE_LIMIT) return 0;
    if (block->length + 2 * (e - d) >= block->capacity && !GrowCode(context, block, block->capacity + block->growth))
      return 0;
  }
  if (e != d) {
    const uint32_t from = position + 2 * d + 2, to = position + 2 * e + 2;
    std::memmove(block->code + to, block->code + from, block->length - from);
    block->length = block->length + to - from;
    for (uint32_t i = 0; i < block->line_count; ++i)
      if (block->lines[i].position > position)
        block->lines[i].position = static_cast<uint16_t>(block->lines[i].position + 2 * e - 2 * d);
  }
  const uint32_t operands[5] = {a1, a2, a3, a4, a5};
  SetWord(block, position, op);
  for (uint32_t k = 0; k < e; ++k) SetWord(block, position + 2 + 2 * k, operands[k]);
  block->change = 0;
  return 1;
}

int overwrite_pcode(cm_context*, RtCodeBlock* block, uint32_t position, uint32_t op, uint32_t a1, uint32_t a2,
                    uint32_t a3, uint32_t a4, uint32_t a5) {
  const uint32_t operands[5] = {a1, a2, a3, a4, a5};
  const uint32_t n = RtTypeSizeWords(op);
  SetWord(block, position, op);
  for (uint32_t k = 0; k < n; ++k) SetWord(block, position + 2 + 2 * k, operands[k]);
  block->change = 0;
  return 1;
}

void cm_noop_pcode_op(cm_context*, RtCodeBlock* block, uint32_t position) {
  if (!block || !block->code || position + 2 > block->length) return;
  const uint32_t n = RtTypeSizeWords(Word(block, position));
  for (uint32_t k = 0; k <= n && position + 2 * k + 2 <= block->length; ++k)
    SetWord(block, position + 2 * k, RT_PCODE_NOP);
  block->change = 0;
}

int cm_remove_pcode(cm_context* context, RtCodeBlock* block, uint32_t position) {
  if (!context->generate_code || !block || !block->code || position >= block->length) return 1;
  const uint32_t len = Length(Word(block, position));
  const uint32_t tail = position + len <= block->length ? block->length - position - len : 0;
  std::memmove(block->code + position, block->code + position + len, tail);
  block->length = position + tail;
  for (uint32_t at = 0; at < block->length; at = cm_next_pcode(block, at)) {
    const uint32_t op = Word(block, at);
    const int targets = op == 485 ? 2 : (op == 2 || op == 3 || op == 4 || op == 489) ? 1 : 0;
    for (int k = 1; k <= targets && at + 2 * k + 2 <= block->length; ++k) {
      const uint32_t target = Word(block, at + 2 * k);
      if (target > position) SetWord(block, at + 2 * k, target - len);
    }
  }
  for (uint32_t i = 0; i < block->line_count; ++i)
    if (block->lines[i].position > position)
      block->lines[i].position = static_cast<uint16_t>(block->lines[i].position - len);
  block->change = 0;
  return 1;
}

void cm_fix_pcode_op(cm_context* context, RtCodeBlock* block, uint32_t position, int operand, uint32_t value) {
  if (!context->generate_code) return;
  if (!block || !block->code || operand < 1 || operand > 5 || position + 2 * operand + 2 > block->length) {
    _cm_compiler_error(context, kMessageMissingPcode);
    return;
  }
  SetWord(block, position + 2 * static_cast<uint32_t>(operand), value);
  block->change = 0;
}

uint32_t cm_emit_op(cm_context* context, RtCodeBlock* block, uint32_t op, uint32_t a1, uint32_t a2) {
  return Emit(context, block, CurrentLine(context), op, a1, a2, 0, 0, 0);
}
uint32_t cm_emit_op3(cm_context* context, RtCodeBlock* block, uint32_t op, uint32_t a1, uint32_t a2, uint32_t a3) {
  return Emit(context, block, CurrentLine(context), op, a1, a2, a3, 0, 0);
}
uint32_t cm_emit_op4(cm_context* context, RtCodeBlock* block, uint32_t op, uint32_t a1, uint32_t a2, uint32_t a3,
                     uint32_t a4) {
  return Emit(context, block, CurrentLine(context), op, a1, a2, a3, a4, 0);
}
uint32_t cm_emit_op5(cm_context* context, RtCodeBlock* block, uint32_t op, uint32_t a1, uint32_t a2, uint32_t a3,
                     uint32_t a4, uint32_t a5) {
  return Emit(context, block, CurrentLine(context), op, a1, a2, a3, a4, a5);
}
uint32_t cm_emit_op_noline(cm_context* context, RtCodeBlock* block, uint32_t op, uint32_t a1, uint32_t a2) {
  return Emit(context, block, CM_NO_LINE, op, a1, a2, 0, 0, 0);
}

int cm_emit3(cm_context* context, uint32_t op, uint32_t a1, uint32_t a2, uint32_t a3) {
  auto* block = static_cast<RtCodeBlock*>(context->current_code_block);
  return cm_emit_op3(context, block, op, a1, a2, a3) == CM_NO_POSITION ? 0 : 1;
}

int cm_append_code_block(cm_context* context, RtCodeBlock* target, RtCodeBlock* source, cm_expr_entry* entry,
                         int keepLines) {
  cm_expr_entry moved{};
  if (entry) moved = *entry;
  if (context->generate_code && target && source) {
    const uint32_t former = target->length;
    if (Tracing(context)) {
      for (uint32_t at = 0; at < source->length; at = cm_next_pcode(source, at)) {
        uint32_t operands[5] = {};
        const uint32_t op = Word(source, at);
        for (uint32_t k = 0; k < RtTypeSizeWords(op) && k < 5 && at + 2 * k + 4 <= source->length; ++k)
          operands[k] = Word(source, at + 2 + 2 * k);
        TraceInstruction(context, L"Appending", former + at, op, operands, L"");
      }
    }
    if (append_pcode(context, target, source, keepLines) == CM_NO_POSITION)
      return _cm_compiler_error(context, kMessageScriptTooLarge);
    moved.push_pos += former;
  }
  return entry ? cm_expr_push_entry(context, &moved) : 1;
}

int cm_replace_pcode_op(cm_context* context, RtCodeBlock* block, uint32_t position, uint32_t op, uint32_t a1,
                        uint32_t a2, uint32_t a3) {
  if (!context->generate_code || !block || !block->code || position >= block->length) return 1;
  if (Tracing(context)) {
    const uint32_t operands[5] = {a1, a2, a3, 0, 0};
    TraceInstruction(context, L"Replacing", position, op, operands, L"no line");
  }
  if (!replace_pcode(context, block, position, op, a1, a2, a3, 0, 0))
    return _cm_compiler_error(context, kMessageScriptTooLarge);
  return 1;
}

int cm_overwrite_pcode(cm_context* context, RtCodeBlock* block, uint32_t position, uint32_t op, uint32_t a1,
                       uint32_t a2) {
  return cm_replace_pcode_op(context, block, position, op, a1, a2, 0);
}

int cm_overwrite_pcode_op(cm_context* context, RtCodeBlock* block, uint32_t position, uint32_t op, uint32_t a1,
                          uint32_t a2, uint32_t a3) {
  if (!context->generate_code || !block || !block->code || position >= block->length) return 1;
  if (Tracing(context)) {
    const uint32_t operands[5] = {a1, a2, a3, 0, 0};
    TraceInstruction(context, L"Overwriting", position, op, operands, L"no line");
  }
  return overwrite_pcode(context, block, position, op, a1, a2, a3, 0, 0);
}

int cm_numeric_rank(cm_context*, uint32_t type) { return RowOf(type); }

uint32_t cm_promote_numeric(cm_context*, int row1, int row2) {
  if (row1 < 0 || row1 >= kRowCount || row2 < 0 || row2 >= kRowCount) return RT_T_ANY;
  const uint32_t a = kRows[row1 < row2 ? row1 : row2];
  const uint32_t b = kRows[row1 < row2 ? row2 : row1];
  // A decimal meets a floating type in a double; a signed and an unsigned integer of one
  // width meet in the next wider signed one.
  if (a == RT_T_DECIMAL && (b == RT_T_REAL || b == RT_T_DOUBLE)) return RT_T_DOUBLE;
  if ((a == RT_T_INT && b == RT_T_UINT)) return RT_T_LONG;
  if ((a == RT_T_LONG && b == RT_T_ULONG) || (a == RT_T_ULONG && b == RT_T_LONGPTR)) return RT_T_LONGLONG;
  return b;
}
