// Parser internals shared by its source files.
#pragma once

#include "parser/gr_parser.h"

// One queued token value.
// What a cell holds: a getter of another kind gets no value from it.
enum gr_value_kind : int32_t {
  GR_VALUE_TEXT = 1,
  GR_VALUE_INTEGER,
  GR_VALUE_SINGLE,
  GR_VALUE_REAL,
  GR_VALUE_LONGLONG,
  GR_VALUE_DECIMAL,
  GR_VALUE_TIME,
  GR_VALUE_DATE,
};

struct gr_value_cell {
  gr_value_cell* next;
  gr_value_kind kind;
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
