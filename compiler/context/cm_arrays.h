// Arrays in declarations (bounds collected into a bounds descriptor), in index
// expressions (subscripts compiled apart and converted to the index type) and in array
// lists (elements of one common type). The grammar actions are declared in gr_actions.h.
#pragma once

#include <stdint.h>

struct cm_context;

// A subscript of an index expression (14 bytes of data).
struct cm_subscript {
  uint16_t type;
  uint16_t group;
  uint16_t flags;        // bit 0 an array, bit 1 an lvalue
  uint32_t dimensions;   // of an array subscript with bounds, else 0
  const int32_t* pairs;  // its bound pairs, else null
};
#define CM_SUBSCRIPT_ARRAY 0x1
#define CM_SUBSCRIPT_LVALUE 0x2

// The bounds descriptor of the declaration collected so far (temporary sub-pool),
// through `out`; clears the collected bounds. 1, or 0 after 627.
int cm_arraydef(cm_context* context, void** out);
// cm_reset_array_bounds is in cm_hooks.h.
// Emits an array list of `count` elements of `type` and pushes its entry.
int cm_emit_arraylist(cm_context* context, uint32_t type, uint32_t count);
// The subscripts of the innermost expression context.
int cm_subscript_count(const cm_context* context);
const cm_subscript* cm_subscript_at(const cm_context* context, int index);
