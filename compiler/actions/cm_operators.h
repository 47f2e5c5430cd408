// The promotion and conversion services of the operators, shared with the actions that
// combine or convert values (assignments, returns, loops).
#pragma once

#include <stdint.h>

struct cm_context;
struct cm_expr_entry;

// The numeric class of a type (the row and column of the numeric tables: int, uint, long,
// ulong, decimal, real, double, any, longlong, byte, longptr), -1 for another type.
int cm_numeric_column(uint32_t type);

// The promotion tables.
enum class cm_promotion { comparison, arithmetic, division, min_max };

// The common type of the right (top) and left operands by the table; with code generation
// on the conversions of the operands are emitted (or folded into their constant pushes).
// 0 when the pair has no common type or a conversion failed.
uint32_t cm_promote_operands(cm_context* context, cm_promotion table, const cm_expr_entry& right,
                             const cm_expr_entry& left);
// Converts the value at `depth` (1 top, 2 the one below) with `op`: a constant with a
// rewritable push is rewritten to push the converted value instead. 1, or 0 on failure.
int cm_convert_operand(cm_context* context, uint32_t op, int depth, const cm_expr_entry& node, uint32_t target);
// Emits the copy that makes the value at `depth` owned by an any value: 1, or 0 on failure.
int cm_copy_for_any(cm_context* context, const cm_expr_entry& node, int depth);
