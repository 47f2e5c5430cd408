// The table-driven LR parser of the Korlang compiler.
//
// One engine serves the three grammars whose tables are resources of this module
// (gr_tokens.h has their numbers and tokens). A parser owns three sub-pools of its
// owner's pool: a temporary one (parse stack, pushed text, raw token copies), a
// permanent one (value cells, queues, raw token buffer) and one for the tables.
//
// Token values do not travel on a value stack: the scanner queues the value of each
// value-carrying token before returning the token, and the grammar actions take the
// values oldest first with the typed getters.
//
// A parser is used by one thread at a time.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "kxcommon/kc_datetime.h"
#include "kxcommon/kc_decimal.h"
#include "kxcommon/kc_pool.h"
#include "kxcommon/kc_trace.h"

struct cm_context;

// Returns the next input character, 0 at the end of the input.
typedef int (*gr_char_source_fn)(void);
// Returns the next token number; 0 is the end of input (negative counts as 0).
typedef int (*gr_token_fn)(void);
// Runs semantic action `action` for `owner`; 1 goes on, anything else starts error
// recovery.
typedef int (*gr_action_fn)(void* owner, int action);
// Told of every new syntax error.
typedef void (*gr_error_fn)(void* owner);

// Section order of a grammar table resource.
enum gr_section {
  GR_SEC_FUNMAP,
  GR_SEC_YYEXCA,
  GR_SEC_YYACT,
  GR_SEC_YYPACT,
  GR_SEC_YYPGO,
  GR_SEC_YYR1,
  GR_SEC_YYR2,
  GR_SEC_YYCHK,
  GR_SEC_YYDEF,
  GR_SEC_TOKLIST,
  GR_SEC_TOKTEXT,
  GR_SECTION_COUNT
};

// Size of the resource header: yynprod, yylast and eleven (offset, length) pairs.
#define GR_HEADER_BYTES 96
// funmap entry of a production without a semantic action.
#define GR_NO_ACTION 0xFFFF
// Number of the first named token (entry 0 of toklist).
#define GR_FIRST_TOKEN 258
#define GR_ERROR_TOKEN 256
#define GR_OTHERWISE_TOKEN 257

// The loaded tables: the header copy and the eleven sections, all in the parser's
// table sub-pool. The counts are derived from the section lengths.
struct gr_tables {
  int32_t* header;    // [0] yynprod, [1] yylast, then (offset, length) pairs
  uint16_t* funmap;   // per production: action number or GR_NO_ACTION
  int16_t* yyexca;    // (-1, state) (token, action)... (-2, default)
  int16_t* yyact;     // yylast states
  int16_t* yypact;    // per state: base into yyact, <= -1000 = default only
  int16_t* yypgo;     // per non-terminal: goto base
  int16_t* yyr1;      // per production: left side
  int16_t* yyr2;      // per production: length of the right side
  int16_t* yychk;     // per state: token leading into it, or -non-terminal
  int16_t* yydef;     // per state: default production, 0 error, -2 exceptions
  uint16_t* toklist;  // per token from 258: offset into toktext
  char* toktext;      // zero-terminated token names
  // Per state: the first (token, action) pair of its yyexca list, -1 for none; made
  // from yyexca when the tables are read, so that a parse step never scans the list.
  int32_t* exca_start;
};

// Parser record; the fields keep this order (32-bit words on the target).
struct gr_value_cell;
struct gr_cell_list;

struct cm_parser {
  KcTraceChannel* trace;          // trace channel of the owner
  KCPOOL pool;                    // pool of everything below
  gr_tables* tables;              // null when the resource could not be read
  int32_t line;                   // current input line, from 1
  gr_cell_list* value_queue;      // values waiting for the grammar actions
  gr_cell_list* free_cells;       // cells for reuse
  gr_char_source_fn char_source;  // next character, 0 at the end
  uint32_t reserved[2];
  wchar_t* raw_token;            // characters of the token being scanned
  int32_t raw_capacity;          // in characters
  int32_t raw_length;            // characters in the buffer
  int32_t raw_finished;          // length of the last finished token with its terminator
  int32_t raw_growth;            // growth step in characters (32)
  KCSUBPOOL temp_subpool;        // "<PRS Temp subpool>"
  KCSUBPOOL perm_subpool;        // "<PRS Perm subpool>"
  KCSUBPOOL table_subpool;       // "<PRS Ptree subpool>"
  int32_t end_of_input;          // the character source returned 0
  int32_t line_advance_pending;  // the next character read first counts a line
  int32_t halt;                  // set by an action: stop the parse at once
  int32_t token_line_follows;    // a taken line advance moves the token line too
  int32_t token_line;            // line at which the current token began, from 1
  wchar_t* pushed_text;          // read before the character source, or null
  int32_t pushed_index;
  int32_t error_line;  // line of an error found at end of input, 0 = none
};

// Statuses of gr_parse_basic.
#define GR_SUCCESS 0
#define GR_HALTED 1                  // halt flag, or a failed action without later acceptance
#define GR_STACK_OVERFLOW 2          // only when the parse stack cannot grow (out of memory)
#define GR_UNRECOVERABLE 3           // nothing shifts the error token / end of input while discarding
#define GR_ERROR_ALREADY_REPORTED 4  // syntax error at end of input under "otherwise"
#define GR_UNDETERMINED 5            // no parser, no tables or no token function

// Creation. `resource` holds `size` bytes of a grammar table resource (null or too
// short: the parser has no tables, which callers treat as failure). The parser is
// allocated from `pool`; null only when that allocation fails.
cm_parser* gr_init_parser(const void* resource, uint32_t size, KcTraceChannel* trace, KCPOOL pool);
void gr_free_parser(cm_parser* parser);
// Reads the tables from a resource image into the table sub-pool; null when the
// image is malformed or memory runs out.
gr_tables* gr_read_ptree(cm_parser* parser, const void* resource, uint32_t size);

// Table counts (0 when the parser has no tables).
int gr_production_count(const cm_parser* parser);
int gr_table_size(const cm_parser* parser);  // yylast
int gr_state_count(const cm_parser* parser);
int gr_nonterminal_count(const cm_parser* parser);
int gr_token_count(const cm_parser* parser);
int gr_exception_count(const cm_parser* parser);  // 16-bit pairs in yyexca

// One parse.
void gr_set_char_source(cm_parser* parser, gr_char_source_fn source);
void gr_reset(cm_parser* parser);
int gr_parse_basic(cm_parser* parser, void* owner, gr_token_fn tokens, gr_action_fn actions, gr_error_fn error);
// While an action runs: the token the parse has already read ahead of the reduction
// (-1 when it has read none), and its replacement by one the action reclassified.
int gr_lookahead(const cm_parser* parser);
void gr_set_lookahead(cm_parser* parser, int token);
// While an action runs: 0 when its parse began with tracing off, so that the action
// need not ask the trace switches; 1 otherwise (and outside a parse).
int gr_action_tracing(void);

// Value queue. Setters append; getters take the oldest value (call them only when a
// value is queued; an empty queue gives 0 / null). Decimal, time and date values are
// queued by pointer: the value must live until it is taken.
int gr_set_lex_string(cm_parser* parser, wchar_t* text);
int gr_set_lex_integer(cm_parser* parser, int32_t value);
int gr_set_lex_float(cm_parser* parser, float value);
int gr_set_lex_double(cm_parser* parser, double value);
int gr_set_lex_longlong(cm_parser* parser, int64_t value);
int gr_set_lex_decimal(cm_parser* parser, KcDecimal* value);
int gr_set_lex_time(cm_parser* parser, KcDateTime* value);
int gr_set_lex_date(cm_parser* parser, KcDateTime* value);
wchar_t* gr_get_lex_name(cm_parser* parser);  // lower-cased in place
wchar_t* gr_get_lex_string(cm_parser* parser);
int32_t gr_get_lex_integer(cm_parser* parser);
float gr_get_lex_float(cm_parser* parser);
double gr_get_lex_double(cm_parser* parser);
int64_t gr_get_lex_longlong(cm_parser* parser);
KcDecimal* gr_get_lex_decimal(cm_parser* parser);
KcDateTime* gr_get_lex_time(cm_parser* parser);
KcDateTime* gr_get_lex_date(cm_parser* parser);
int gr_queued_value_count(const cm_parser* parser);
void gr_recycle_values(cm_parser* parser);

// Character input and line counters.
int gr_input(cm_parser* parser);  // next character, -1 at (and after) the end
int gr_push_input(cm_parser* parser, const wchar_t* text);
int gr_line(const cm_parser* parser);
int gr_token_line(const cm_parser* parser);
void gr_set_line(cm_parser* parser, int line);  // sets both
void gr_line_mark_off(cm_parser* parser);       // a line advance is pending, token line stays
void gr_line_mark_on(cm_parser* parser);        // a line advance is pending, token line follows
int gr_error_line(const cm_parser* parser);
void gr_remember_error_line(cm_parser* parser, int line);  // kept unless one is set; 0 clears

// Raw token buffer.
int gr_token_add(cm_parser* parser, wchar_t ch);
void gr_unput(cm_parser* parser, wchar_t ch);
void gr_token_end(cm_parser* parser);
int gr_set_raw_token(cm_parser* parser, const wchar_t* text);
void gr_token_restart(cm_parser* parser);
wchar_t* gr_get_raw_token(cm_parser* parser);  // copy in the temporary sub-pool
void gr_free_raw_token(cm_parser* parser, wchar_t* copy);

// The name of a token from the tables ("" for a number outside them).
const char* gr_token_name(const cm_parser* parser, int token);

// Memory of the parser's pool, traced.
void* gr_alloc(cm_parser* parser, size_t bytes, KCSUBPOOL sub);
void gr_free(cm_parser* parser, void* block);
void* gr_realloc(cm_parser* parser, void* block, size_t bytes, KCSUBPOOL sub);
KCSUBPOOL gr_new_subpool(cm_parser* parser);
void gr_free_subpool(cm_parser* parser, KCSUBPOOL sub);
wchar_t* gr_strdup(cm_parser* parser, const wchar_t* text, KCSUBPOOL sub);

// Writes the tables as text to a Win32 file handle; 1 on success, 0 on failure.
int gr_dump_tables(const cm_parser* parser, void* file);

// The main grammar's 352 semantic actions. cm_dispatch_action is the action function
// of the main parser (its owner is the compiler context).
#define CM_ACTION_COUNT 352
typedef int (*cm_action_fn)(cm_context* context);
int cm_dispatch_action(void* context, int action);
// Trace name of an action ("" for a number outside the table).
const char* lx_action_name(int action);
