// Parser internals shared by its source files.
#pragma once

#include "parser/gr_parser.h"

// One queued token value.
struct gr_value_cell {
  gr_value_cell* next;
  union {
    wchar_t* text;
    int32_t integer;
    float single;
    double real;
    int64_t longlong;
    void* pointer;
  } value;
};

// A singly linked queue of cells (oldest first).
struct gr_cell_list {
  gr_value_cell* head;
  gr_value_cell* tail;
  int32_t count;
};

// Creates the value queue and the free list in the permanent sub-pool (gr_reset).
void gr_create_value_lists(cm_parser* parser);
