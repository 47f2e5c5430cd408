// The words of the expression language: the parser state, the keyword and
// operator tables, and the token helpers the grammar is written with.
//
// Tokens come from the shared scanner (kc_lex.h). The expression layer looks into
// a token's text only to split a name at its periods, to split a "]" from
// punctuation glued to it, and to put the locale's decimal separator into number
// literals.
#pragma once

#include <stdint.h>

#include "expr/expr_context.h"
#include "expr/expr_node.h"
#include "kxcommon/kc_lex.h"

// The state of one parse (on the caller's stack).
struct GVExprParser {
  KCPOOL pool;
  KCSUBPOOL sub;
  KCLEX scanner;
  GVExprNode** operators;  // grown by 10 entries at a time
  GVExprNode** operands;
  uint16_t operatorTop;    // next free slot
  uint16_t operatorFloor;  // first slot of the current sub-expression
  uint16_t operatorCapacity;
  uint16_t operandTop;
  uint16_t operandFloor;
  uint16_t operandCapacity;
  GVExprContext* context;
  uint16_t errorNumber;   // number of the first message, 0 while there is none
  wchar_t errorWord[64];  // the name the first message names (its "%s"), else empty
  uint16_t depth;         // nesting of sub-expressions
  uint32_t nodes;         // nodes made so far: a tree needs as many as it is deep
};

// Deepest nesting an expression may have, both of sub-expressions in its text and
// of nodes along any path of its tree (a flat chain "1+1+...+1" is as deep as it is
// long). The parser and every walk over a tree recurse, so a deeper expression is
// refused with message 114 instead of exhausting the thread's stack.
#define GV_EXPR_MAX_DEPTH 1000

// Opens a parser over `text` for the context (zeroes it first); 0 without a
// context or scanner. gvExprParserClose closes the scanner and frees the stacks.
int gvExprParserOpen(GVExprParser* parser, GVExprContext* context, const wchar_t* text);
void gvExprParserClose(GVExprParser* parser);
// Records message `id` unless one is recorded already; gives null so that callers
// can return its result.
GVExprNode* gvExprFail(GVExprParser* parser, uint16_t id);
// The same for a message that names `word` (cut to the room of errorWord).
GVExprNode* gvExprFailNaming(GVExprParser* parser, uint16_t id, const wchar_t* word);
// When the next token is a word (that no operand took): records that it is no known
// column (message 116) or, followed by "(", no known function (115), naming it; the word
// stays next. Gives null.
GVExprNode* gvExprFailUnknownWord(GVExprParser* parser);

struct GVExprKeyword {
  const wchar_t* name;
  uint16_t code;
};

// The keyword table (151 entries) and the operator table (17 entries), sorted by
// name for a case-insensitive binary search.
extern const GVExprKeyword gvExprKeywords[151];
extern const GVExprKeyword gvExprOperators[17];

// Case-insensitive binary search; 175 when the word is not in the table.
uint16_t gvExprFindKeyword(const GVExprKeyword* table, int count, const wchar_t* word);

// The precedence of an operator code: 1 AND OR, 2 comparisons, 3 NOT, 4 LIKE IN
// BETWEEN (typed forms included), 5 + -, 6 * /, 7 ^. Any other code records message
// 21 and gives 0.
int gvExprPrecedence(GVExprParser* parser, uint16_t code);

// The next word's keyword code, or 175 (the word is given back; also when the
// next token is no word).
uint16_t gvExprLookupKeyword(GVExprParser* parser);
// The next punctuation token's or word's operator code, or 175 (given back).
uint16_t gvExprReadOperator(GVExprParser* parser);
// Takes the next token of `kind` when its text equals `text` without regard to
// case: 1; else gives it back: 0.
int gvExprTakeExact(GVExprParser* parser, const wchar_t* text, int kind);
// As gvExprTakeExact for "]", also splitting the "]" off a glued "])" or "],".
int gvExprTakeClosingBracket(GVExprParser* parser, const wchar_t* text, int kind);

// The decimal separator of the user's locale ([intl] sDecimal of WIN.INI, "."
// when missing), read once. gvExprSetDecimalSeparator replaces it (0 reads the
// profile again).
wchar_t gvExprDecimalSeparator(void);
void gvExprSetDecimalSeparator(wchar_t separator);
// The value of a number literal written with "." (at most 511 characters used),
// read with the locale's separator in its place; 0 for a text that is no number.
double gvExprNumberLiteralValue(const wchar_t* text);

// Operands (each gives its tokens back when they do not fit, and null then).
GVExprNode* gvExprParsePrimary(GVExprParser* parser);
GVExprNode* gvExprParseColumnRef(GVExprParser* parser, int forLookupDisplay);
GVExprNode* gvExprParseNamedValue(GVExprParser* parser);
GVExprNode* gvExprParseArgumentRef(GVExprParser* parser);
