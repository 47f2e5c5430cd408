// The code emitter until p-code is generated: every instruction is accepted and none is
// stored, so a block keeps its length and an instruction's offset is that length. The
// numeric promotion used by expressions is real already.
#include "context/cm_emit.h"

#include "context/cm_context.h"
#include "context/cm_exprstack.h"
#include "kxruntime/rt_model.h"

namespace {

uint32_t Offset(const RtCodeBlock* block) { return block ? block->length : 0; }

// Numeric types in promotion order; a row is an index here.
constexpr uint32_t kRows[] = {RT_T_BYTE, RT_T_INT, RT_T_UINT, RT_T_LONG, RT_T_ULONG, RT_T_LONGPTR,
                              RT_T_LONGLONG, RT_T_DECIMAL, RT_T_REAL, RT_T_DOUBLE, RT_T_ANY};
constexpr int kRowCount = static_cast<int>(sizeof kRows / sizeof kRows[0]);

int RowOf(uint32_t type) {
  for (int i = 0; i < kRowCount; ++i)
    if (kRows[i] == type) return i;
  return -1;
}

}  // namespace

uint32_t cm_emit_op(cm_context*, RtCodeBlock* block, uint32_t, uint32_t, uint32_t) { return Offset(block); }
uint32_t cm_emit_op3(cm_context*, RtCodeBlock* block, uint32_t, uint32_t, uint32_t, uint32_t) {
  return Offset(block);
}
uint32_t cm_emit_op4(cm_context*, RtCodeBlock* block, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) {
  return Offset(block);
}
uint32_t cm_emit_op5(cm_context*, RtCodeBlock* block, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t,
                     uint32_t) {
  return Offset(block);
}
uint32_t cm_emit_op_noline(cm_context*, RtCodeBlock* block, uint32_t, uint32_t, uint32_t) { return Offset(block); }

int cm_emit3(cm_context*, uint32_t, uint32_t, uint32_t, uint32_t) { return 1; }

int cm_append_code_block(cm_context* context, RtCodeBlock* target, RtCodeBlock*, cm_expr_entry* entry, int) {
  if (!entry) return 1;
  cm_expr_entry moved = *entry;
  moved.push_pos += Offset(target);
  return cm_expr_push_entry(context, &moved);
}

void cm_noop_pcode_op(cm_context*, RtCodeBlock*, uint32_t) {}
int cm_overwrite_pcode(cm_context*, RtCodeBlock*, uint32_t, uint32_t, uint32_t, uint32_t) { return 1; }
void cm_fix_pcode_op(cm_context*, RtCodeBlock*, uint32_t, int, uint32_t) {}
int cm_xform_pcodes(cm_context*, RtCodeBlock*, int, int, void*) { return 1; }
int cm_process_indir_attr_list(cm_context*) { return 1; }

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
