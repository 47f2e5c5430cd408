// Helpers shared by the sources of the expression engine.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <string>

#include "expr/expr_lexer_internal.h"
#include "expr/expr_node.h"
#include "core/text.h"

namespace gvexpr {

enum class Family {
  None,
  Column,
  NumberLiteral,
  StringLiteral,
  DateTimeLiteral,
  DecimalLiteral,
  Operator,
  ValueList,
  Case,
  Aggregate,
  Ranked,
  Short,  // one or two 16-bit fields: crosstab values, aggregate references, arguments, GETROW
  Crosstab3,
  Named,
  External,
  List,
  Value
};

Family familyOf(uint16_t code);
bool isAggregateCode(uint16_t code);  // the plain aggregate family

// A zeroed node block of `bytes` bytes with the code set; records message 1 (no
// text) when memory runs out.
GVExprNode* newNode(GVExprParser* parser, uint16_t code, size_t bytes);
GVExprNode* newOperator(GVExprParser* parser, uint16_t code);

inline bool failed(const GVExprParser* parser) { return parser->errorNumber != 0; }
inline bool isNumeric(GVExprTypeClass c) { return c == GV_CLASS_NUMBER || c == GV_CLASS_DECIMAL; }

bool equalsNoCase(const wchar_t* a, const wchar_t* b);

// The text of a token and dropping a reference to it.
inline const wchar_t* textOf(const KcLexToken* token) { return token ? token->text : L""; }
void release(GVExprParser* parser, KcLexToken* token);
void giveBack(GVExprParser* parser, KcLexToken* token);

// 1 when the next token is "(" (nothing consumed).
bool nextIsOpen(GVExprParser* parser);

}  // namespace gvexpr
