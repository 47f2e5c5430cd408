// Compiler messages and the error list.
//
// Every diagnostic is a numbered string of the module's string table whose text starts
// with a severity letter and a blank, then a printf format (Windows conventions: %s is
// a wide text, %I64u a 64-bit integer). Reporting decides the severity, may drop the
// message, formats it in one of three layouts and appends it to the context's error
// list. The number users see is the id minus 605 (606 is C0001).
#pragma once

#include <stdarg.h>
#include <stdint.h>

#include "kxcommon/kc_list.h"
#include "kxcompiler/kxcompiler.h"

struct cm_context;

// Layout and word strings.
enum cm_layout_id {
  CM_LAYOUT_BATCH = 500,           // "(%04d): %-11s C%04d: %s"
  CM_LAYOUT_BATCH_INDENTED = 501,  // the same under object headers
  CM_WORD_WARNING = 502,
  CM_WORD_ERROR = 503,
  CM_WORD_FATAL = 504,
  CM_WORD_DATABASE = 505,
  CM_WORD_INFORMATION = 506,
  CM_WORD_OBSOLETE = 507,
  CM_HEADER_EVENT = 510,
  CM_HEADER_FUNCTION = 511,
  CM_HEADER_OBJECT = 512,
  CM_HEADER_SHARED_VARIABLES = 513,
  CM_HEADER_GLOBAL_VARIABLES = 514,
  CM_HEADER_INSTANCE_VARIABLES = 515,
  CM_HEADER_EXTERNAL_FUNCTIONS = 516,
  CM_HEADER_FORWARD = 517,
  CM_HEADER_OBJECT_VARIABLES = 518,
  CM_HEADER_CLASS = 519,
  CM_HEADER_FORWARD_PROTOTYPES = 520,
  CM_HEADER_LIBRARY = 521,
  CM_HEADER_FUNCTION_SOURCE = 522,
  CM_LAYOUT_SHORT = 523,  // "%-11s C%04d: %s"
};

// Message ids used by the front end (the texts are in the string table).
enum cm_message_id {
  CM_MSG_FIRST = 606,
  CM_MSG_INTERNAL_OVERFLOW = 627,  // F Internal overflow, script is too large.
  CM_MSG_STACK_OVERFLOW = 635,     // F Stack overflow in parser
  CM_MSG_SYNTAX_ERROR = 636,       // E Syntax error
  CM_MSG_UNDETERMINED = 637,       // F Undetermined error
  CM_MSG_UNCLOSED_COMMENT = 640,   // E Unclosed comment beginning at line: %d
  CM_MSG_ILLEGAL_SYMBOL = 641,     // E Illegal symbol: %s
  CM_MSG_UNCLOSED_STRING = 642,    // E Unclosed quoted string
  CM_MSG_NO_DATABASE = 647,        // E Cannot compile without valid database sign-on.
  CM_MSG_BAD_OCTAL = 669,
  CM_MSG_BAD_HEX = 670,
  CM_MSG_BAD_DECIMAL_ESCAPE = 671,
  CM_MSG_INTEGER_RANGE = 682,  // E Integer constant out of range, max = %I64u
  CM_MSG_BAD_TIME = 683,
  CM_MSG_BAD_DATE = 684,
  CM_MSG_BAD_INITIALIZATION = 690,  // listed one line above the parser's line
  CM_MSG_STRING_TOO_LONG = 694,     // W Maximum string constant length exceeded.
  CM_MSG_READ_SOURCE = 718,
  CM_MSG_SCAN_SOURCE = 719,
  CM_MSG_CONVERSION_FAILED = 764,  // never with headers or the navigable layout
  CM_MSG_REGENERATE_FAILED = 765,  // the same
  CM_MSG_UNEXPECTED_BRACKET = 782,
  CM_MSG_OBSOLETE_FUNCTION = 790,
  CM_MSG_TRY_WITHOUT_HANDLER = 806,
  CM_MSG_LAST = 823,
};

// Longest message string loaded, and the formatting buffer.
#define CM_MESSAGE_CAPACITY 2048
#define CM_FORMAT_CAPACITY 2047

// Reports message `messageId` at `line`; `text` is the formatted text (after the
// severity letter), `letter` the severity letter. 1 when compiling may go on, 0 for
// an error or a fatal message.
int cm_report_message(int line, int messageId, cm_context* context, const wchar_t* text, wchar_t letter);
// The va_list forms of the two exported reporters.
int cm_compiler_error_v(cm_context* context, int line, int messageId, va_list arguments);
// Appends an entry (text copied into the permanent sub-pool) to the context's error list;
// the new entry, or null when memory runs out.
cm_error_entry* cm_add_error_entry(const wchar_t* text, cm_context* context, int type, int number, int line);

// The string of `id` from the module's string table copied into `buffer` (cut to fit,
// zero-terminated); the length, 0 when there is no such string.
int cm_load_message(int id, wchar_t* buffer, int capacity);
// Message layouts; each returns a text in the temporary sub-pool (null when memory runs
// out).
wchar_t* cm_format_batch_message(cm_context* context, int layout, int line, const wchar_t* word, int number,
                                 const wchar_t* text);
wchar_t* cm_format_short_message(cm_context* context, const wchar_t* word, int number, const wchar_t* text);
wchar_t* cm_format_navigable_message(cm_context* context, int line, const wchar_t* word, int number,
                                     const wchar_t* text);
// Adds the library, object and section headers the next message needs.
void cm_print_object_header(cm_context* context);
// The local time as "yyyy/mm/dd hh:mm:ss" into `buffer` (at least 20 characters).
void cm_timestamp_text(wchar_t* buffer, int capacity);
