// The expression parser and compiler: text to typed GVExprNode trees.
//
// An operator-precedence parser with two explicit stacks (operators and operands)
// and recursive descent for function calls and the special forms (CASE, IN,
// BETWEEN, LIKE ... ESCAPE, aggregate ranges). Every node is type-checked when it
// is built and gets a typed code, so that later stages switch on the code alone.
// Only the first message of a parse is kept; every routine returns null at once
// once a message is recorded.
#pragma once

#include <stdint.h>

#include "expr/expr_context.h"
#include "expr/expr_node.h"

// The state of one parse; the parser's own units know it (expr_lexer_internal.h).
struct GVExprParser;

// Capacity of the error buffers of gvExprParse and gvExprParseList.
#define GV_EXPR_ERROR_SIZE 256

// A typed value node for the context's text (or an expression list for expected
// code 182), or null with the first message in `errorText` (GV_EXPR_ERROR_SIZE
// characters; emptied first, left empty for a failure without message). With
// `withDefault` the text is a constant, a TAB and an expression, or a constant
// alone.
GVExprNode* gvExprParse(GVExprContext* context, uint16_t expected, int withDefault, wchar_t* errorText);

// How gvExprCompile reports a message.
struct GVExprMessagePolicy {
  const wchar_t* caption;  // the report's title, or null for "Gridvale"
  int quietStyle;          // the instance's quiet-style bit
  int quietState;          // the instance's quiet-state bit
  int noMessageBox;        // the instance's no-message-box bit
};

// Sets the context's text and parses it (with the default part for expected 36
// and 38); a message is shown in a task-modal warning box unless the policy
// suppresses it (`alwaysReport` overrides the quiet bits, not the no-box bit).
// Gives the node or null in every case.
GVExprNode* gvExprCompile(GVExprContext* context, const wchar_t* text, uint16_t expected, int alwaysReport,
                          const GVExprMessagePolicy* policy);

// A typed value node of the largest form over the context's current text, with the
// context's result kind and length set for the code.
GVExprNode* gvExprNewNode(GVExprContext* context, uint16_t code);

// A typed value wrapping a reference to the column, for a sort key; null for a
// column of a type expressions cannot sort by.
GVExprNode* gvExprParseSortKey(GVExprContext* context, int column);
// The sort text in the context's text, or null (with `keepOnFailure` the
// keys read before a key that does not parse are kept).
GVExprSortKeyList* gvExprParseSortList(GVExprContext* context, int keepOnFailure);
// The expression list in the context's text (code 182), or null.
GVExprNode* gvExprParseList(GVExprContext* context, wchar_t* errorText);

// An estimate (0-32000) of the longest text the tree can produce.
int gvExprResultLength(GVExprParser* parser, const GVExprNode* tree);
int gvExprResultLengthOf(GVExprContext* context, const GVExprNode* tree);

// The grammar's entry points, for the engine's own readers.
// A complete sub-expression: the operator loop over fresh stack floors, which must
// leave exactly one operand.
GVExprNode* gvExprParseExpression(GVExprParser* parser);
// The operator loop; `pushed` when the caller has just pushed the first operand.
bool gvExprParseRest(GVExprParser* parser, bool pushed);
// Reduces the operator stack of the current sub-expression down to the precedence
// of `incoming` and stacks it (null: empties the stack).
bool gvExprReduce(GVExprParser* parser, GVExprNode* incoming);
GVExprNode* gvExprParseUnary(GVExprParser* parser);
GVExprNode* gvExprParseTypedArgument(GVExprParser* parser, GVExprTypeClass typeClass, int comma);
GVExprNode* gvExprParseFunctionCall(GVExprParser* parser, uint16_t code);
GVExprNode* gvExprParseExternalCall(GVExprParser* parser);
