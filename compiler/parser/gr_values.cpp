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
  if (list != nullptr) memset(list, 0, sizeof(*list));
  return list;
}

void append(gr_cell_list* list, gr_value_cell* cell) {
  cell->next = nullptr;
  if (list->tail != nullptr) list->tail->next = cell;
  else list->head = cell;
  list->tail = cell;
  ++list->count;
}

gr_value_cell* take_first(gr_cell_list* list) {
  gr_value_cell* cell = list->head;
  if (cell == nullptr) return nullptr;
  list->head = cell->next;
  if (list->head == nullptr) list->tail = nullptr;
  --list->count;
  return cell;
}

bool ensure_lists(cm_parser* parser) {
  if (parser->value_queue == nullptr || parser->free_cells == nullptr) gr_create_value_lists(parser);
  return parser->value_queue != nullptr && parser->free_cells != nullptr;
}

// A cell at the end of the queue, or null when memory is exhausted.
gr_value_cell* queue_cell(cm_parser* parser) {
  if (parser == nullptr || !ensure_lists(parser)) return nullptr;
  gr_value_cell* cell = take_first(parser->free_cells);
  if (cell == nullptr)
    cell = static_cast<gr_value_cell*>(gr_alloc(parser, sizeof(gr_value_cell), parser->perm_subpool));
  if (cell == nullptr) return nullptr;
  cell->value.longlong = 0;
  append(parser->value_queue, cell);
  return cell;
}

// Takes the oldest value; its cell goes back to the free list. The copy of the slot
// is returned through `out`; false when nothing is queued.
bool take_value(cm_parser* parser, gr_value_cell* out) {
  if (parser == nullptr || parser->value_queue == nullptr) return false;
  gr_value_cell* cell = take_first(parser->value_queue);
  if (cell == nullptr) {
    GR_TRACE(parser, GR_TRACE_FAILURE, L"Value queue empty\n");
    return false;
  }
  *out = *cell;
  append(parser->free_cells, cell);
  return true;
}

using gr_slot = decltype(gr_value_cell::value);

// Queues `value` as the slot's member `field` and traces it; 0 when memory is exhausted.
template <typename T, typename... Shown>
int queue_value(cm_parser* parser, gr_value_kind kind, T gr_slot::*field, T value, const wchar_t* format,
                Shown... shown) {
  gr_value_cell* cell = queue_cell(parser);
  if (cell == nullptr) return 0;
  cell->kind = kind;
  cell->value.*field = value;
  GR_TRACE(parser, GR_TRACE_INPUT, format, shown...);
  return 1;
}

// Takes the oldest value as the slot's member `field`; false, with `*value` left as
// it is, when nothing is queued. A value of another kind (an action out of step with
// the tokens after a recovered error) is taken but not read: reading an integer as a
// text pointer, or a date record as a decimal, would read memory that is not there.
template <typename T>
bool take_as(cm_parser* parser, gr_value_kind kind, T gr_slot::*field, T* value) {
  gr_value_cell cell;
  if (!take_value(parser, &cell)) return false;
  if (cell.kind != kind) {
    GR_TRACE(parser, GR_TRACE_FAILURE, L"Value queue: kind %d taken as kind %d\n", static_cast<int>(cell.kind),
             static_cast<int>(kind));
    return false;
  }
  *value = cell.value.*field;
  return true;
}

// Takes the oldest value as a record pointer (decimal, date, time) and traces the kind.
template <typename Record>
Record* take_pointer(cm_parser* parser, gr_value_kind kind, const wchar_t* format) {
  void* pointer = nullptr;
  if (!take_as(parser, kind, &gr_slot::pointer, &pointer)) return nullptr;
  GR_TRACE(parser, GR_TRACE_INPUT, format);
  return static_cast<Record*>(pointer);
}

}  // namespace

void gr_create_value_lists(cm_parser* parser) {
  if (parser->value_queue == nullptr) parser->value_queue = new_list(parser);
  if (parser->free_cells == nullptr) parser->free_cells = new_list(parser);
}

void gr_recycle_values(cm_parser* parser) {
  if (parser == nullptr || parser->value_queue == nullptr || parser->free_cells == nullptr) return;
  gr_cell_list* queue = parser->value_queue;
  gr_cell_list* free_cells = parser->free_cells;
  if (queue->head == nullptr) return;
  if (free_cells->tail != nullptr) free_cells->tail->next = queue->head;
  else free_cells->head = queue->head;
  free_cells->tail = queue->tail;
  free_cells->count += queue->count;
  queue->head = queue->tail = nullptr;
  queue->count = 0;
}

int gr_queued_value_count(const cm_parser* parser) {
  return parser != nullptr && parser->value_queue != nullptr ? parser->value_queue->count : 0;
}

int gr_set_lex_string(cm_parser* parser, wchar_t* text) {
  return queue_value(parser, GR_VALUE_TEXT, &gr_slot::text, text, L"Set Lex String: %s\n",
                     text != nullptr ? text : L"");
}

int gr_set_lex_integer(cm_parser* parser, int32_t value) {
  return queue_value(parser, GR_VALUE_INTEGER, &gr_slot::integer, value, L"Set Lex Integer: %ld\n",
                     static_cast<long>(value));
}

int gr_set_lex_float(cm_parser* parser, float value) {
  return queue_value(parser, GR_VALUE_SINGLE, &gr_slot::single, value, L"Set Lex Float: %f\n",
                     static_cast<double>(value));
}

int gr_set_lex_double(cm_parser* parser, double value) {
  return queue_value(parser, GR_VALUE_REAL, &gr_slot::real, value, L"Set Lex Double: %g\n", value);
}

int gr_set_lex_longlong(cm_parser* parser, int64_t value) {
  return queue_value(parser, GR_VALUE_LONGLONG, &gr_slot::longlong, value, L"Set Lex LongLong: %I64d\n",
                     static_cast<long long>(value));
}

int gr_set_lex_decimal(cm_parser* parser, KcDecimal* value) {
  return queue_value(parser, GR_VALUE_DECIMAL, &gr_slot::pointer, static_cast<void*>(value), L"Set Lex Decimal: ??\n");
}

int gr_set_lex_time(cm_parser* parser, KcDateTime* value) {
  return queue_value(parser, GR_VALUE_TIME, &gr_slot::pointer, static_cast<void*>(value), L"Set Lex Time: ??\n");
}

int gr_set_lex_date(cm_parser* parser, KcDateTime* value) {
  return queue_value(parser, GR_VALUE_DATE, &gr_slot::pointer, static_cast<void*>(value), L"Set Lex Date: ??\n");
}

wchar_t* gr_get_lex_name(cm_parser* parser) {
  wchar_t* text = nullptr;
  if (!take_as(parser, GR_VALUE_TEXT, &gr_slot::text, &text)) return nullptr;
  if (text != nullptr) {
    // Names are nearly always ASCII, lowered here; the system lowers the others.
    size_t length = 0;
    bool ascii = true;
    for (wchar_t* c = text; *c; ++c, ++length) {
      if (*c >= L'A' && *c <= L'Z') *c = static_cast<wchar_t>(*c + (L'a' - L'A'));
      else if (*c >= 0x80) ascii = false;
    }
    if (!ascii) CharLowerBuffW(text, static_cast<DWORD>(length));
  }
  GR_TRACE(parser, GR_TRACE_INPUT, L"Get Lex Name: %s\n", text != nullptr ? text : L"");
  return text;
}

wchar_t* gr_get_lex_string(cm_parser* parser) {
  wchar_t* text = nullptr;
  if (!take_as(parser, GR_VALUE_TEXT, &gr_slot::text, &text)) return nullptr;
  GR_TRACE(parser, GR_TRACE_INPUT, L"Get Lex String: %s\n", text != nullptr ? text : L"");
  return text;
}

int32_t gr_get_lex_integer(cm_parser* parser) {
  int32_t value = 0;
  if (take_as(parser, GR_VALUE_INTEGER, &gr_slot::integer, &value))
    GR_TRACE(parser, GR_TRACE_INPUT, L"Get Lex Integer: %ld\n", static_cast<long>(value));
  return value;
}

float gr_get_lex_float(cm_parser* parser) {
  float value = 0.0f;
  if (take_as(parser, GR_VALUE_SINGLE, &gr_slot::single, &value))
    GR_TRACE(parser, GR_TRACE_INPUT, L"Get Lex Float: %f\n", static_cast<double>(value));
  return value;
}

double gr_get_lex_double(cm_parser* parser) {
  double value = 0.0;
  if (take_as(parser, GR_VALUE_REAL, &gr_slot::real, &value))
    GR_TRACE(parser, GR_TRACE_INPUT, L"Get Lex Double: %g\n", value);
  return value;
}

int64_t gr_get_lex_longlong(cm_parser* parser) {
  int64_t value = 0;
  if (take_as(parser, GR_VALUE_LONGLONG, &gr_slot::longlong, &value))
    GR_TRACE(parser, GR_TRACE_INPUT, L"Get Lex LongLong: %I64d\n", static_cast<long long>(value));
  return value;
}

KcDecimal* gr_get_lex_decimal(cm_parser* parser) {
  return take_pointer<KcDecimal>(parser, GR_VALUE_DECIMAL, L"Get Lex Decimal: ??\n");
}

KcDateTime* gr_get_lex_time(cm_parser* parser) {
  return take_pointer<KcDateTime>(parser, GR_VALUE_TIME, L"Get Lex Time: ??\n");
}

KcDateTime* gr_get_lex_date(cm_parser* parser) {
  return take_pointer<KcDateTime>(parser, GR_VALUE_DATE, L"Get Lex Date: ??\n");
}
