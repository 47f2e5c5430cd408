// The per-context state of the expression machinery, the name services and the array
// actions (private to compiler/context and compiler/actions). It lives with the context,
// so nothing outlives it and a second context never sees another's entries.
#pragma once

#include <stdint.h>

#include <map>
#include <string>
#include <vector>

#include "context/cm_arrays.h"
#include "context/cm_exprstack.h"

struct cm_context;
struct RtCodeBlock;

// An lvalue stack item: eight words the assignment actions fill.
struct cm_lvalue_item {
  uint32_t words[8];
};

// A field declared indirect whose access waits for the end of its expression: the
// object's entry stays on the expression stack, the field's templates say what to call.
// A field the class does not declare has the variable id RT_NO_INDEX: the class's
// dynamic templates serve it. Subscripts written after the field keep their code (the
// blocks belong to the entry) until its call is compiled.
struct cm_pending_indirect {
  uint32_t group_id = 0;  // the group declaring the field
  uint32_t class_id = 0;  // the declaring class
  uint32_t var_id = 0;
  uint32_t object_type = 0;
  std::wstring name;  // the field's name as written
  bool subscripted = false;
  std::vector<RtCodeBlock*> subscripts;
  std::vector<cm_expr_entry> subscript_nodes;
};

// What an expression context saves.
struct cm_expr_frame {
  std::vector<cm_pending_indirect> indirect;
  std::vector<wchar_t*> texts[2];
  int32_t text_count = 0;
  int32_t arg_count = 0;
  std::vector<cm_lvalue_item> lvalues;
  int32_t lvalue_count = 0;
  int32_t code_block_pushed = 0;
  uint32_t flags = 0;
  uint32_t qualifier = 0;
  std::vector<cm_subscript> subscripts;
  std::vector<cm_expr_entry> subscript_entries;
  uint32_t list_count = 0;
};

struct cm_expr_state {
  // Entries from 0 to count-1; a popped entry stays in place until the next push.
  std::vector<cm_expr_entry> stack;
  std::vector<cm_expr_frame> frames;
  std::vector<RtCodeBlock*> blocks;
  std::vector<cm_lvalue_item> lvalues;
  // Pending indirect fields; the context's lvalue count says how many.
  std::vector<cm_pending_indirect> indirect;
  std::vector<wchar_t*> texts[2];
  int32_t arg_count = 0;
  cm_expr_entry last{};
  uint32_t last_lvalue_op = CM_OP_NONE;

  // Declaration bounds: 0 none, 1 collected, 2 a lower bound waits for its upper bound.
  int bound_state = 0;
  uint32_t dimensions = 0;
  std::vector<int32_t> bounds;
  int32_t pending_lower = 1;
  int32_t last_upper = 0;
  // Index expressions and array lists of the innermost expression context.
  std::vector<cm_subscript> subscripts;
  std::vector<cm_expr_entry> subscript_entries;
  uint32_t list_count = 0;

  // The peephole transformer's analyze mode: how often each pair of opcodes (the first
  // in the high half) was met in this context.
  std::map<uint32_t, uint32_t> xform_counts;

  // Declarations go to the class (true) or to the routine being compiled.
  bool class_scope = true;
  // Constant slots of the grammar's constant actions.
  int64_t last_integer = 0;
  uint32_t step_type = 0;
  int step_sign = 1;
  unsigned char step_value[16] = {};
  std::wstring member_name;
  std::wstring var_name;
  std::wstring token_name;
};

// The context's state, made on first use (null when memory runs out).
cm_expr_state* cm_state(cm_context* context);
