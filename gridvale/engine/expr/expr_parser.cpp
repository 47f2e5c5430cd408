// The operator loop: two stacks, reduction by precedence and the typing of
// operators.
#include <utility>
#include <vector>

#include "core/messages.h"
#include "expr/expr_internal.h"
#include "expr/expr_parser.h"
#include "expr/tree_helpers_walk_internal.h"

using namespace gvexpr;

namespace {

// The stack, its top and its capacity are passed by reference, so growing the array here updates
// the parser's own fields. Any pointer taken into the array is stale after a push, which is why
// the rest of the parser works with indexes.
bool push(GVExprParser* parser, GVExprNode**& stack, uint16_t& top, uint16_t& capacity, GVExprNode* node) {
  if (top >= capacity) {
    // Capacity is 16 bits wide and grows by 10: 65525 can still become 65535, while anything
    // higher would wrap to a small number and shrink the block.
    if (capacity > 0xFFFF - 10) {
      gvExprFail(parser, GV_MSG_EXPR_NOT_VALID);
      return false;
    }
    uint16_t grown = static_cast<uint16_t>(capacity + 10);
    auto* block =
        static_cast<GVExprNode**>(KcPoolRealloc(parser->pool, stack, sizeof(GVExprNode*) * grown, parser->sub));
    if (!block) {
      gvExprFail(parser, GV_MSG_OUT_OF_MEMORY);
      return false;
    }
    // Stored only after the null check, so a failed reallocation leaves the parser with its
    // previous array and capacity.
    stack = block;
    capacity = grown;
  }
  stack[top++] = node;
  return true;
}

bool pushOperand(GVExprParser* parser, GVExprNode* node) {
  return push(parser, parser->operands, parser->operandTop, parser->operandCapacity, node);
}

bool pushOperator(GVExprParser* parser, GVExprNode* node) {
  return push(parser, parser->operators, parser->operatorTop, parser->operatorCapacity, node);
}

// The floor is the operand top at the moment the current nested expression began. Stopping there
// keeps an inner expression, such as an IN element, from consuming operands that belong to the
// outer one. Callers test for null and give up.
GVExprNode* popOperand(GVExprParser* parser) {
  if (parser->operandTop <= parser->operandFloor) return gvExprFail(parser, GV_MSG_OPERAND_UNDERFLOW);
  return parser->operands[--parser->operandTop];
}

GVExprNode* popOperator(GVExprParser* parser) {
  if (parser->operatorTop <= parser->operatorFloor) return gvExprFail(parser, GV_MSG_OPERATOR_UNDERFLOW);
  return parser->operators[--parser->operatorTop];
}

// Checks the classes of an operator's operands and gives it its typed code.
void typeOperator(GVExprParser* parser, GVExprOperator* op) {
  uint16_t code = op->head.code;
  // References into the node, so that the swap further down changes the tree itself and not local
  // copies.
  GVExprNode*& left = op->operands[0];
  GVExprNode*& right = op->operands[1];
  GVExprTypeClass a = gvExprResultType(left);
  GVExprTypeClass b = gvExprResultType(right);
  bool bothNumeric = isNumeric(a) && isNumeric(b);
  switch (code) {
    case 0:
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
      // Two numeric operands keep the plain code 0 to 5 unless both are decimal; a number compared
      // with a decimal therefore stays a plain comparison.
      if (bothNumeric && !(a == GV_CLASS_DECIMAL && b == GV_CLASS_DECIMAL)) return;
      if (a != b) {
        gvExprFail(parser, GV_MSG_TYPES_MUST_MATCH);
        return;
      }
      switch (a) {
        case GV_CLASS_STRING:
          // Equality of a string column and a string literal gets its own code. The swap puts the
          // column in operand 0 whichever way it was written, so 'x' = name is stored as name =
          // 'x'. Swapping is sound because equality is symmetric, and the other comparisons are
          // left out of this form.
          if (code == GV_EXPR_EQ &&
              ((left->code == 25 && right->code == 30) || (left->code == 30 && right->code == 25))) {
            if (left->code == 30) std::swap(left, right);
            op->head.code = GV_EXPR_STRING_COLUMN_EQ;
          } else {
            // The typed comparisons keep the order of the plain ones, so one offset per class is
            // enough: for strings < goes from 0 to 6 and >= from 5 to 11. Times start at 12, dates
            // at 18 and decimals at 286. Reordering codes 0 to 5 would break all of these sums.
            op->head.code = static_cast<uint16_t>(code + 6);
          }
          return;
        case GV_CLASS_TIME:
          op->head.code = static_cast<uint16_t>(code + 12);
          return;
        case GV_CLASS_DATE:
          op->head.code = static_cast<uint16_t>(code + 18);
          return;
        case GV_CLASS_DECIMAL:
          op->head.code = static_cast<uint16_t>(code + 286);
          return;
        default:
          gvExprFail(parser, GV_MSG_EXPECT_NUMBER);
          return;
      }
    case GV_EXPR_AND:
    case GV_EXPR_OR:
      if (a != GV_CLASS_BOOLEAN || b != GV_CLASS_BOOLEAN) gvExprFail(parser, GV_MSG_EXPECT_BOOLEAN);
      return;
    case GV_EXPR_ADD:
      // One string operand is enough to turn + into a concatenation, whatever the class of the
      // other; this test has to come before the numeric check, which would reject it.
      if (a == GV_CLASS_STRING || b == GV_CLASS_STRING) op->head.code = GV_EXPR_CONCAT;
      else if (!bothNumeric) gvExprFail(parser, GV_MSG_EXPECT_NUMBER);
      else if (a == GV_CLASS_DECIMAL && b == GV_CLASS_DECIMAL) op->head.code = 294;
      return;
    case GV_EXPR_SUB:
    case GV_EXPR_MUL:
    case GV_EXPR_DIV:
      // The decimal codes need decimals on both sides. A mix of number and decimal keeps the plain
      // operator code.
      if (!bothNumeric) gvExprFail(parser, GV_MSG_EXPECT_NUMBER);
      else if (a == GV_CLASS_DECIMAL && b == GV_CLASS_DECIMAL)
        op->head.code = code == GV_EXPR_SUB ? 295 : code == GV_EXPR_MUL ? 293 : 296;
      return;
    case GV_EXPR_POWER:
      if (!bothNumeric) gvExprFail(parser, GV_MSG_EXPECT_NUMBER);
      return;
    case GV_EXPR_LIKE:
      if (a != GV_CLASS_STRING || b != GV_CLASS_STRING) gvExprFail(parser, GV_MSG_EXPECT_STRING);
      return;
    // Number and decimal forms of IN and BETWEEN. The right operand is the value list or the lower
    // bound, and either numeric class may meet the other.
    case 249:
    case 254:
    case 333:
    case 334:
      if (a != b && !bothNumeric) gvExprFail(parser, GV_MSG_EXPR_NOT_VALID);
      return;
    // The string, date and time forms of IN and BETWEEN have no such mixing: the tested value must
    // have exactly the class of the right operand.
    case 251:
    case 252:
    case 253:
    case 255:
    case 256:
    case 257:
      if (a != b) gvExprFail(parser, GV_MSG_EXPR_NOT_VALID);
      return;
    case GV_EXPR_NOT:
      return;
    default:
      gvExprFail(parser, GV_MSG_NO_PRECEDENCE);
      return;
  }
}

// Pops the top operator with its operands, links and types it, and pushes it as
// an operand.
bool applyTop(GVExprParser* parser) {
  // LIKE and BETWEEN nodes also pass through this cast. Their first two pointers lie where
  // operands[0] and operands[1] do, so linking fills text and pattern, or value and low. A third
  // pointer (escape or high) is out of reach here and is set by the parse function.
  auto* op = reinterpret_cast<GVExprOperator*>(popOperator(parser));
  if (!op) return false;
  if (op->head.code == GV_EXPR_NOT) {
    GVExprNode* operand = popOperand(parser);
    if (!operand) return false;
    op->operands[0] = operand;
  } else {
    // The right operand was pushed last, so it comes off first.
    GVExprNode* right = popOperand(parser);
    GVExprNode* left = right ? popOperand(parser) : nullptr;
    if (!left) return false;
    op->operands[0] = left;
    op->operands[1] = right;
    typeOperator(parser, op);  // a failed check still links the node: the stacks stay balanced
  }
  return pushOperand(parser, &op->head);
}

// The code of an IN or BETWEEN node by the class that decides it; 0 for none.
uint16_t typedSetCode(uint16_t base, GVExprTypeClass c) {
  // The class comes from the first list element or the lower bound, not from the tested value,
  // which typeOperator compares later. Classes without a set form, such as boolean, give 0 and the
  // callers fail on it.
  bool in = base == GV_EXPR_IN;
  switch (c) {
    case GV_CLASS_STRING:
      return in ? 251 : 255;
    case GV_CLASS_NUMBER:
      return in ? 249 : 254;
    case GV_CLASS_TIME:
      return in ? 253 : 257;
    case GV_CLASS_DATE:
      return in ? 252 : 256;
    case GV_CLASS_DECIMAL:
      return in ? 333 : 334;
    default:
      return 0;
  }
}

// Whether a path of the tree holds more than GV_EXPR_MAX_DEPTH nodes; walked with a
// stack of its own.
bool deeperThanLimit(GVExprNode* tree) {
  // The root counts as depth 1, so a path of exactly GV_EXPR_MAX_DEPTH nodes still passes.
  std::vector<std::pair<GVExprNode*, uint32_t>> pending{{tree, 1}};
  while (!pending.empty()) {
    GVExprNode* node = pending.back().first;
    const uint32_t depth = pending.back().second;
    pending.pop_back();
    if (depth > GV_EXPR_MAX_DEPTH) return true;
    gvExprForEachChild(node, [&](GVExprNode** child) {
      if (*child) pending.emplace_back(*child, depth + 1);
    });
  }
  return false;
}

bool failWith(GVExprParser* parser, uint16_t id) {
  gvExprFail(parser, id);
  return false;
}

// Reducing before the pattern is read applies the waiting operators of equal or higher precedence,
// so the finished text operand is on top of the stack. The LIKE node then waits on the operator
// stack and is linked to text and pattern by a later applyTop.
bool parseLike(GVExprParser* parser) {
  auto* like = reinterpret_cast<GVExprLike*>(newNode(parser, GV_EXPR_LIKE, sizeof(GVExprLike)));
  if (!like || !gvExprReduce(parser, &like->head)) return false;
  GVExprNode* pattern = gvExprParseExpression(parser);
  if (!pattern) return failWith(parser, GV_MSG_EXPR_NOT_VALID);
  if (!pushOperand(parser, pattern)) return false;
  if (gvExprTakeExact(parser, L"escape", KC_LEX_WORD)) {
    like->escape = gvExprParseExpression(parser);
    if (!like->escape) return failWith(parser, GV_MSG_EXPR_NOT_VALID);
  }
  return true;
}

// IN goes on the operator stack before its elements are parsed; each element is a nested
// expression with raised floors and cannot touch it. The finished list is pushed as one operand
// and becomes the right side of IN. An empty list fails, because at least one element must parse.
bool parseIn(GVExprParser* parser) {
  if (!KcLexTakeToken(parser->scanner, KC_LEX_OPEN)) return failWith(parser, GV_MSG_EXPR_NOT_VALID);
  GVExprNode* in = newOperator(parser, GV_EXPR_IN);
  if (!in || !gvExprReduce(parser, in)) return false;
  std::vector<GVExprNode*> elements;
  for (;;) {
    GVExprNode* element = gvExprParseExpression(parser);
    if (!element) return failWith(parser, GV_MSG_EXPR_NOT_VALID);
    elements.push_back(element);
    if (gvExprTakeExact(parser, L",", KC_LEX_PUNCT)) continue;
    if (KcLexTakeToken(parser->scanner, KC_LEX_CLOSE)) break;
    return failWith(parser, GV_MSG_EXPR_NOT_VALID);
  }
  // The list's count field has 16 bits.
  if (elements.size() > 0xFFFF) return failWith(parser, GV_MSG_EXPR_NOT_VALID);
  // The first element decides both the element class and the IN code. With a number first and a
  // decimal second the list is accepted as code 249; with the decimal first it becomes 333.
  GVExprTypeClass first = gvExprResultType(elements[0]);
  auto* list = reinterpret_cast<GVExprValueList*>(
      newNode(parser, GV_EXPR_VALUE_LIST, offsetof(GVExprValueList, elements) + sizeof(GVExprNode*) * elements.size()));
  if (!list) return false;
  list->count = static_cast<uint16_t>(elements.size());
  list->elementClass = first;
  for (size_t i = 0; i < elements.size(); ++i) {
    GVExprTypeClass c = gvExprResultType(elements[i]);
    if (c != first && !(isNumeric(c) && isNumeric(first))) gvExprFail(parser, GV_MSG_EXPR_NOT_VALID);
    list->elements[i] = elements[i];
  }
  uint16_t code = typedSetCode(GV_EXPR_IN, first);
  if (!code) gvExprFail(parser, GV_MSG_EXPR_NOT_VALID);
  if (failed(parser)) return false;
  // The node is already on the operator stack; its code changes in place, so later precedence
  // lookups and typeOperator see the typed code.
  in->code = code;
  return pushOperand(parser, &list->head);
}

// Both bounds are read with gvExprParseUnary, which does not run the binary operator loop on them,
// so the "and" between them is left to be taken as the separator and not as a logical operator.
bool parseBetween(GVExprParser* parser) {
  auto* between = reinterpret_cast<GVExprBetween*>(newNode(parser, GV_EXPR_BETWEEN, sizeof(GVExprBetween)));
  if (!between || !gvExprReduce(parser, &between->head)) return false;
  GVExprNode* low = gvExprParseUnary(parser);
  if (!low) return failWith(parser, GV_MSG_EXPR_NOT_VALID);
  // Only the lower bound goes on the operand stack, to be linked as the second operand. The upper
  // bound is stored in the node directly because applyTop pops just two operands.
  if (!pushOperand(parser, low)) return false;
  if (!gvExprTakeExact(parser, L"and", KC_LEX_WORD)) return failWith(parser, GV_MSG_EXPR_NOT_VALID);
  between->high = gvExprParseUnary(parser);
  if (!between->high) return failWith(parser, GV_MSG_EXPR_NOT_VALID);
  GVExprTypeClass lowClass = gvExprResultType(low);
  GVExprTypeClass highClass = gvExprResultType(between->high);
  uint16_t code = typedSetCode(GV_EXPR_BETWEEN, lowClass);
  // The upper bound must be comparable with the lower one as well.
  if (!code || (highClass != lowClass && !(isNumeric(highClass) && isNumeric(lowClass))))
    return failWith(parser, GV_MSG_EXPR_NOT_VALID);
  between->head.code = code;
  return true;
}

// Answers GV_EXPR_NO_KEYWORD for anything but a plain comparison, which handleOperator uses as the
// sign to try the special forms.
uint16_t negatedComparison(uint16_t code) {
  switch (code) {
    case GV_EXPR_LT:
      return GV_EXPR_GE;
    case GV_EXPR_LE:
      return GV_EXPR_GT;
    case GV_EXPR_NE:
      return GV_EXPR_EQ;
    case GV_EXPR_EQ:
      return GV_EXPR_NE;
    case GV_EXPR_GT:
      return GV_EXPR_LE;
    case GV_EXPR_GE:
      return GV_EXPR_LT;
    default:
      return GV_EXPR_NO_KEYWORD;
  }
}

// Handles the operator just read; `pushed` tells that the special form left its
// last operand on the stack.
bool handleOperator(GVExprParser* parser, uint16_t op, bool& pushed) {
  // An infix NOT either folds into the comparison after it, so that a not < b becomes a >= b with
  // no NOT node, or precedes LIKE, IN or BETWEEN.
  if (op == GV_EXPR_NOT) {
    uint16_t next = gvExprReadOperator(parser);
    if (failed(parser)) return false;
    uint16_t negated = negatedComparison(next);
    if (negated != GV_EXPR_NO_KEYWORD) {
      op = negated;
    } else if (next == GV_EXPR_LIKE || next == GV_EXPR_IN || next == GV_EXPR_BETWEEN) {
      // NOT is pushed first so that the special form lands above it, is applied first and leaves
      // its result as NOT's single operand. This needs NOT to have the lower precedence; otherwise
      // the reduction for the special form would apply NOT to the tested value.
      GVExprNode* notNode = newOperator(parser, GV_EXPR_NOT);
      if (!notNode || !gvExprReduce(parser, notNode)) return false;
      op = next;
    } else {
      return failWith(parser, GV_MSG_EXPR_NOT_VALID);
    }
  }
  switch (op) {
    case GV_EXPR_LIKE:
      pushed = true;
      return parseLike(parser);
    case GV_EXPR_IN:
      pushed = true;
      return parseIn(parser);
    case GV_EXPR_BETWEEN:
      pushed = true;
      return parseBetween(parser);
    default: {
      // For an ordinary operator `pushed` stays false, so the loop in gvExprParseRest reads the
      // right operand next.
      GVExprNode* node = newOperator(parser, op);
      return node && gvExprReduce(parser, node);
    }
  }
}

}  // namespace

// Makes room for an incoming operator by applying those that bind at least as tightly, then pushes
// it. A null operator marks the end of the expression: its precedence of 0 lets the loop apply
// what is left above the floor, and nothing is pushed.
bool gvExprReduce(GVExprParser* parser, GVExprNode* incoming) {
  int precedence = incoming ? gvExprPrecedence(parser, incoming->code) : 0;
  if (failed(parser)) return false;
  while (parser->operatorTop > parser->operatorFloor) {
    GVExprNode* top = parser->operators[parser->operatorTop - 1];
    int topPrecedence = gvExprPrecedence(parser, top->code);
    if (failed(parser)) return false;
    // Equal precedence does not stop the loop, which makes operators left-associative: in 10 - 4 -
    // 3 the second minus first applies the one before it, giving 6 - 3 and not 10 - 1.
    if (topPrecedence < precedence) break;
    if (!applyTop(parser)) return false;
  }
  return incoming ? pushOperator(parser, incoming) : true;
}

// Alternates operands and operators until no operator follows. With `pushed` true the operand is
// already on the stack and reading starts at the operator. Success leaves operators waiting, so
// the caller must finish with gvExprReduce(parser, nullptr).
bool gvExprParseRest(GVExprParser* parser, bool pushed) {
  bool afterOperator = false;
  for (;;) {
    if (!pushed) {
      GVExprNode* operand = gvExprParseUnary(parser);
      if (!operand) {
        gvExprFailUnknownWord(parser);
        if (afterOperator) gvExprFail(parser, GV_MSG_EXPR_INCOMPLETE);
        return false;
      }
      if (!pushOperand(parser, operand)) return false;
    }
    pushed = false;
    uint16_t op = gvExprReadOperator(parser);
    if (failed(parser)) return false;
    if (op == GV_EXPR_NO_KEYWORD) return true;
    if (!handleOperator(parser, op, pushed)) {
      gvExprFail(parser, GV_MSG_EXPR_INCOMPLETE);
      return false;
    }
    afterOperator = true;
  }
}

GVExprNode* gvExprParseExpression(GVExprParser* parser) {
  if (failed(parser)) return nullptr;
  // Every recursion of the parser passes here.
  if (parser->depth >= GV_EXPR_MAX_DEPTH) return gvExprFail(parser, GV_MSG_EXPR_TOO_DEEP);
  ++parser->depth;
  // Saved as indexes because nested pushes may move the arrays. Raising both floors to the current
  // tops lets a nested expression share the stacks while seeing them as empty.
  uint16_t operatorTop = parser->operatorTop, operatorFloor = parser->operatorFloor;
  uint16_t operandTop = parser->operandTop, operandFloor = parser->operandFloor;
  parser->operatorFloor = operatorTop;
  parser->operandFloor = operandTop;
  GVExprNode* result = nullptr;
  if (gvExprParseRest(parser, false) && gvExprReduce(parser, nullptr) && !failed(parser)) {
    // A complete expression reduces to exactly one operand above the floor.
    if (parser->operandTop - parser->operandFloor != 1) gvExprFail(parser, GV_MSG_STACK_IMPROPER);
    else result = parser->operands[--parser->operandTop];
  }
  // Restored on failure as well, which drops whatever the nested expression left behind and gives
  // the outer one its own view back.
  parser->operatorTop = operatorTop;
  parser->operatorFloor = operatorFloor;
  parser->operandTop = operandTop;
  parser->operandFloor = operandFloor;
  // Lowered before the test below, where 0 then identifies the outermost call. The node count is a
  // cheap filter there: a tree cannot have a path longer than its number of nodes, so small
  // expressions skip the walk.
  --parser->depth;
  // The operator loop builds chains without recursing; the walks over the tree do
  // recurse, so a whole expression may be no deeper than a nested one.
  if (result && parser->depth == 0 && !failed(parser) && parser->nodes > GV_EXPR_MAX_DEPTH && deeperThanLimit(result))
    gvExprFail(parser, GV_MSG_EXPR_TOO_DEEP);
  return failed(parser) ? nullptr : result;
}

GVExprNode* gvExprParseUnary(GVExprParser* parser) {
  if (failed(parser)) return nullptr;
  if (gvExprTakeExact(parser, L"not", KC_LEX_WORD)) {
    // The operand is a whole nested expression, so in not a = 1 the comparison is consumed before
    // the class check. The node is linked here directly, without passing through the operator
    // stack.
    GVExprNode* operand = gvExprParseExpression(parser);
    if (!operand) return failed(parser) ? nullptr : gvExprFail(parser, GV_MSG_EXPECT_BOOLEAN);
    if (gvExprResultType(operand) != GV_CLASS_BOOLEAN) return gvExprFail(parser, GV_MSG_EXPECT_BOOLEAN);
    auto* node = reinterpret_cast<GVExprOperator*>(newOperator(parser, GV_EXPR_NOT));
    if (node) node->operands[0] = operand;
    return node ? &node->head : nullptr;
  }
  if (gvExprTakeExact(parser, L"-", KC_LEX_PUNCT)) {
    // Only a primary is taken, so the minus binds tighter than any binary operator: -a * b is (-a)
    // * b.
    GVExprNode* operand = gvExprParsePrimary(parser);
    if (!operand) return nullptr;
    GVExprTypeClass c = gvExprResultType(operand);
    if (!isNumeric(c)) return gvExprFail(parser, GV_MSG_EXPECT_NUMBER);
    auto* node = reinterpret_cast<GVExprOperator*>(
        newOperator(parser, c == GV_CLASS_DECIMAL ? GV_EXPR_DEC_NEGATE : GV_EXPR_NEGATE));
    if (node) node->operands[0] = operand;
    return node ? &node->head : nullptr;
  }
  return gvExprParsePrimary(parser);
}
