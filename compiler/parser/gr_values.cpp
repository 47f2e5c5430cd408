// The value queue: token values handed from the scanner to the grammar actions in
// the order the tokens were read. Cells come from the free list when it has one, so
// that a parse allocates no cell once the list is warm.
#include <windows.h>

#include <string.h>

#include "parser/gr_internal.h"
#include "parser/gr_parser.h"
#include "parser/gr_trace.h"

namespace {

gr_cell_list* new_list(cm_parser* parser) {
  auto* list = static_cast<gr_cell_list*>(gr_alloc(parser, sizeof(gr_cell_list), parser->perm_subpool));
  if (list != nullptr)
    memset(list, 0, sizeof(*list));
  return list;
}

void append(gr_cell_list* list, gr_value_cell* cell) {
  cell->next = nullptr;
  if (list->tail != nullptr)
    list->tail->next = cell;
  else
    list->head = cell;
  list->tail = cell;
  ++list->count;
}

gr_value_cell* take_first(gr_cell_list* list) {
  gr_value_cell* cell = list->head;
  if (cell == nullptr)
    return nullptr;
  list->head = cell->next;
  if (list->head == nullptr)
    list->tail = nullptr;
  --list->count;
  return cell;
}

bool ensure_lists(cm_parser* parser) {
  if (parser->value_queue == nullptr || parser->free_cells == nullptr)
    gr_create_value_lists(parser);
  return parser->value_queue != nullptr && parser->free_cells != nullptr;
}

// A cell at the end of the queue, or null when memory is exhausted.
gr_value_cell* queue_cell(cm_parser* parser) {
  if (parser == nullptr || !ensure_lists(parser))
    return nullptr;
  gr_value_cell* cell = take_first(parser->free_cells);
  if (cell == nullptr)
    cell = static_cast<gr_value_cell*>(gr_alloc(parser, sizeof(gr_value_cell), parser->perm_subpool));
  if (cell == nullptr)
    return nullptr;
  cell->value.longlong = 0;
  append(parser->value_queue, cell);
  return cell;
}

// Takes the oldest value; its cell goes back to the free list. The copy of the slot
// is returned through `out`; false when nothing is queued.
bool take_value(cm_parser* parser, gr_value_cell* out) {
  if (parser == nullptr || parser->value_queue == nullptr)
    return false;
  gr_value_cell* cell = take_first(parser->value_queue);
  if (cell == nullptr) {
    GR_TRACE(parser, GR_TRACE_FAILURE, L"Value queue empty\n");
    return false;
  }
  *out = *cell;
  append(parser->free_cells, cell);
  return true;
}

}  // namespace

void gr_create_value_lists(cm_parser* parser) {
  if (parser->value_queue == nullptr)
    parser->value_queue = new_list(parser);
  if (parser->free_cells == nullptr)
    parser->free_cells = new_list(parser);
}

void gr_recycle_values(cm_parser* parser) {
  if (parser == nullptr || parser->value_queue == nullptr || parser->free_cells == nullptr)
    return;
  gr_cell_list* queue = parser->value_queue;
  gr_cell_list* free_cells = parser->free_cells;
  if (queue->head == nullptr)
    return;
  if (free_cells->tail != nullptr)
    free_cells->tail->next = queue->head;
  else
    free_cells->head = queue->head;
  free_cells->tail = queue->tail;
  free_cells->count += queue->count;
  queue->head = queue->tail = nullptr;
  queue->count = 0;
}

int gr_queued_value_count(const cm_parser* parser) {
  return parser != nullptr && parser->value_queue != nullptr ? parser->value_queue->count : 0;
}

int gr_set_lex_string(cm_parser* parser, wchar_t* text) {
  gr_value_cell* cell = queue_cell(parser);
  if (cell == nullptr)
    return 0;
  cell->value.text = text;
  GR_TRACE(parser, GR_TRACE_INPUT, L"Set Lex String: %s\n", text != nullptr ? text : L"");
  return 1;
}

int gr_set_lex_integer(cm_parser* parser, int32_t value) {
  gr_value_cell* cell = queue_cell(parser);
  if (cell == nullptr)
    return 0;
  cell->value.integer = value;
  GR_TRACE(parser, GR_TRACE_INPUT, L"Set Lex Integer: %ld\n", static_cast<long>(value));
  return 1;
}

int gr_set_lex_float(cm_parser* parser, float value) {
  gr_value_cell* cell = queue_cell(parser);
  if (cell == nullptr)
    return 0;
  cell->value.single = value;
  GR_TRACE(parser, GR_TRACE_INPUT, L"Set Lex Float: %f\n", static_cast<double>(value));
  return 1;
}

int gr_set_lex_double(cm_parser* parser, double value) {
  gr_value_cell* cell = queue_cell(parser);
  if (cell == nullptr)
    return 0;
  cell->value.real = value;
  GR_TRACE(parser, GR_TRACE_INPUT, L"Set Lex Double: %g\n", value);
  return 1;
}

int gr_set_lex_longlong(cm_parser* parser, int64_t value) {
  gr_value_cell* cell = queue_cell(parser);
  if (cell == nullptr)
    return 0;
  cell->value.longlong = value;
  GR_TRACE(parser, GR_TRACE_INPUT, L"Set Lex LongLong: %I64d\n", static_cast<long long>(value));
  return 1;
}

int gr_set_lex_decimal(cm_parser* parser, KcDecimal* value) {
  gr_value_cell* cell = queue_cell(parser);
  if (cell == nullptr)
    return 0;
  cell->value.pointer = value;
  GR_TRACE(parser, GR_TRACE_INPUT, L"Set Lex Decimal: ??\n");
  return 1;
}

int gr_set_lex_time(cm_parser* parser, KcDateTime* value) {
  gr_value_cell* cell = queue_cell(parser);
  if (cell == nullptr)
    return 0;
  cell->value.pointer = value;
  GR_TRACE(parser, GR_TRACE_INPUT, L"Set Lex Time: ??\n");
  return 1;
}

int gr_set_lex_date(cm_parser* parser, KcDateTime* value) {
  gr_value_cell* cell = queue_cell(parser);
  if (cell == nullptr)
    return 0;
  cell->value.pointer = value;
  GR_TRACE(parser, GR_TRACE_INPUT, L"Set Lex Date: ??\n");
  return 1;
}

wchar_t* gr_get_lex_name(cm_parser* parser) {
  gr_value_cell cell;
  if (!take_value(parser, &cell))
    return nullptr;
  wchar_t* text = cell.value.text;
  if (text != nullptr) {
    const size_t length = wcslen(text);
    if (length > 0)
      CharLowerBuffW(text, static_cast<DWORD>(length));
  }
  GR_TRACE(parser, GR_TRACE_INPUT, L"Get Lex Name: %s\n", text != nullptr ? text : L"");
  return text;
}

wchar_t* gr_get_lex_string(cm_parser* parser) {
  gr_value_cell cell;
  if (!take_value(parser, &cell))
    return nullptr;
  GR_TRACE(parser, GR_TRACE_INPUT, L"Get Lex String: %s\n", cell.value.text != nullptr ? cell.value.text : L"");
  return cell.value.text;
}

int32_t gr_get_lex_integer(cm_parser* parser) {
  gr_value_cell cell;
  if (!take_value(parser, &cell))
    return 0;
  GR_TRACE(parser, GR_TRACE_INPUT, L"Get Lex Integer: %ld\n", static_cast<long>(cell.value.integer));
  return cell.value.integer;
}

float gr_get_lex_float(cm_parser* parser) {
  gr_value_cell cell;
  if (!take_value(parser, &cell))
    return 0.0f;
  GR_TRACE(parser, GR_TRACE_INPUT, L"Get Lex Float: %f\n", static_cast<double>(cell.value.single));
  return cell.value.single;
}

double gr_get_lex_double(cm_parser* parser) {
  gr_value_cell cell;
  if (!take_value(parser, &cell))
    return 0.0;
  GR_TRACE(parser, GR_TRACE_INPUT, L"Get Lex Double: %g\n", cell.value.real);
  return cell.value.real;
}

int64_t gr_get_lex_longlong(cm_parser* parser) {
  gr_value_cell cell;
  if (!take_value(parser, &cell))
    return 0;
  GR_TRACE(parser, GR_TRACE_INPUT, L"Get Lex LongLong: %I64d\n", static_cast<long long>(cell.value.longlong));
  return cell.value.longlong;
}

KcDecimal* gr_get_lex_decimal(cm_parser* parser) {
  gr_value_cell cell;
  if (!take_value(parser, &cell))
    return nullptr;
  GR_TRACE(parser, GR_TRACE_INPUT, L"Get Lex Decimal: ??\n");
  return static_cast<KcDecimal*>(cell.value.pointer);
}

KcDateTime* gr_get_lex_time(cm_parser* parser) {
  gr_value_cell cell;
  if (!take_value(parser, &cell))
    return nullptr;
  GR_TRACE(parser, GR_TRACE_INPUT, L"Get Lex Time: ??\n");
  return static_cast<KcDateTime*>(cell.value.pointer);
}

KcDateTime* gr_get_lex_date(cm_parser* parser) {
  gr_value_cell cell;
  if (!take_value(parser, &cell))
    return nullptr;
  GR_TRACE(parser, GR_TRACE_INPUT, L"Get Lex Date: ??\n");
  return static_cast<KcDateTime*>(cell.value.pointer);
}
