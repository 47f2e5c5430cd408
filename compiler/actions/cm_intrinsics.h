// The intrinsic functions the call actions compile inline.
#pragma once

#include <vector>

struct cm_context;
struct cm_expr_entry;
struct RtCodeBlock;

// The handler index of an intrinsic's name (any letter case), -1 for another name.
int cm_intrinsic_index(const wchar_t* name);
// Compiles a call of the intrinsic from its argument blocks and entries (first argument
// first) into the current block and pushes its result: 1, or the failing result.
int cm_compile_intrinsic(cm_context* context, int index, std::vector<RtCodeBlock*>& blocks,
                         std::vector<cm_expr_entry>& nodes);
