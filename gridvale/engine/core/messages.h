// The engine's messages: numbered texts of the module's string table.
//
// gvLoadMessage loads one by number and fills its placeholders ("%d" a 16-bit
// number, "%ld" a 32-bit number, "%s" a wide text) from the further arguments,
// in order, giving a new text in the pool. The string table lives in
// module/messages.rc; it is linked into the engine DLL and into every engine test
// program, and the loader reads it from the module its own code is in.
#pragma once

#include <stdarg.h>
#include <stdint.h>

#include <string>

#include "kxcommon/kc_pool.h"

struct GVInstance;

// Message numbers the engine passes; the texts are in module/messages.rc.
enum GVMessageId : uint16_t {
  GV_MSG_OUT_OF_MEMORY = 1,
  GV_MSG_INCORRECT_SYNTAX = 93,  // "Line %d  Column %d: incorrect syntax."
  GV_MSG_BAD_RELEASE = 104,      // "Gridvale syntax has incorrect release number."
  GV_MSG_BAD_GROUP_LEVEL = 3,
  GV_MSG_EXPR_NOT_VALID = 8,
  GV_MSG_PAREN_AFTER_FUNCTION = 11,
  GV_MSG_IF_BRANCH_TYPES = 12,
  GV_MSG_CLOSE_AFTER_FUNCTION = 13,
  GV_MSG_INVALID_ARGUMENT = 14,
  GV_MSG_STACK_IMPROPER = 15,
  GV_MSG_EXPR_INCOMPLETE = 17,
  GV_MSG_MISSING_PAREN = 18,
  GV_MSG_OPERAND_UNDERFLOW = 19,
  GV_MSG_OPERATOR_UNDERFLOW = 20,
  GV_MSG_NO_PRECEDENCE = 21,
  GV_MSG_COMMA_MISSING = 22,
  GV_MSG_EXPECT_BOOLEAN = 23,
  GV_MSG_EXPECT_DATETIME = 24,
  GV_MSG_EXPECT_NUMBER = 25,
  GV_MSG_EXPECT_STRING = 26,
  GV_MSG_EXPECT_TIME = 27,
  GV_MSG_EXPECT_BITMAP = 29,
  GV_MSG_BAD_COLUMN = 31,
  GV_MSG_NESTED_AGGREGATE = 35,
  GV_MSG_PERCENT_CROSSTAB = 36,
  GV_MSG_TYPES_MUST_MATCH = 109,
  GV_MSG_EXPR_TOO_DEEP = 114,
  GV_MSG_UNKNOWN_FUNCTION = 115,  // "'%s' is not a known function."
  GV_MSG_UNKNOWN_COLUMN = 116     // "'%s' is not a known column."
};

// Longest text loaded from the table (longer ones are cut there).
#define GV_MESSAGE_MAX 255

// A new pool text for message `id`, or null for message 1 (which has no text) and
// when the pool is exhausted. `reserved`: pass 0. A number missing from the table
// gives "Message %d not in resource file." with the number.
wchar_t* gvLoadMessage(KCPOOL pool, KCSUBPOOL sub, uint16_t id, int reserved, ...);
wchar_t* gvLoadMessageV(KCPOOL pool, KCSUBPOOL sub, uint16_t id, va_list values);

// Fills the placeholders of `pattern` as gvLoadMessage does: "%d" takes the low 16
// bits of the next value as a signed number, "%ld" a 32-bit number, "%s" a wide
// text (null counts as empty); any other "%x" or "%lx" is copied as it stands and
// takes no value. A new pool text, or null for a null pool or pattern or when the
// pool is exhausted.
wchar_t* gvFormatMessage(KCPOOL pool, KCSUBPOOL sub, const wchar_t* pattern, ...);

// The same as plain strings for callers that show a text and drop it: the text of
// any number (message 1 included), or the not-in-resource text. May throw
// std::bad_alloc. gvMessageTemplate gives the text with its placeholders unfilled.
std::wstring gvMessageTemplate(uint16_t id);
std::wstring gvMessageText(uint16_t id, va_list values);
std::wstring gvFormatMessageText(const wchar_t* pattern, va_list values);

// The instance's last XML error text (a pool text), or null: the messages of the last
// export template that did not parse, or what an XML or PDF output noted when it failed.
const wchar_t* GVXMLLastErrorText(const GVInstance* instance);
// Replaces it with a pool copy of `text` (null: none).
void GVXMLSetLastErrorText(GVInstance* instance, const wchar_t* text);
