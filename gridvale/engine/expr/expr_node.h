// Compiled expressions: the GVExprNode records, their codes and type classes.
//
// Every node is one zeroed pool block that starts with its code and a flag word;
// the payload depends on the code. The parser, the evaluators, the dependency
// registry and the object image all switch on the code alone, so the type class
// of a node is a pure function of its code (gvExprResultType). Payloads are laid
// out with 4-byte packing (a double follows the head at offset 4): the object
// image stores the trees node by node in this form.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "kxcommon/kc_datetime.h"
#include "kxcommon/kc_decimal.h"
#include "kxcommon/kc_lex.h"
#include "kxcommon/kc_pool.h"

struct GVGobRecord;

// Type classes (the values of gvExprResultType).
enum GVExprTypeClass : uint16_t {
  GV_CLASS_STRING = 0,
  GV_CLASS_NUMBER = 1,
  GV_CLASS_BOOLEAN = 3,
  GV_CLASS_TIME = 5,
  GV_CLASS_DATE = 6,  // date or date-time
  GV_CLASS_BITMAP = 7,
  GV_CLASS_NONE = 8,
  GV_CLASS_DECIMAL = 9,
  GV_CLASS_PAINT = 10,
  GV_CLASS_RICHTEXT = 11,
  GV_CLASS_RICHTEXTFILE = 12
};

// Node codes the engine names in code (the rest are used by number, as tabled
// with the keyword table).
enum : uint16_t {
  GV_EXPR_LT = 0,
  GV_EXPR_LE = 1,
  GV_EXPR_NE = 2,
  GV_EXPR_EQ = 3,
  GV_EXPR_GT = 4,
  GV_EXPR_GE = 5,
  GV_EXPR_COLUMN_NUMBER = 24,
  GV_EXPR_COLUMN_STRING = 25,
  GV_EXPR_COLUMN_DATE = 26,
  GV_EXPR_COLUMN_TIME = 27,
  GV_EXPR_COLUMN_DATETIME = 28,
  GV_EXPR_NUMBER = 29,
  GV_EXPR_STRING = 30,
  GV_EXPR_DATE = 31,
  GV_EXPR_TIME = 32,
  GV_EXPR_DATETIME = 33,
  GV_EXPR_VALUE_BOOLEAN = 34,
  GV_EXPR_VALUE_NUMBER = 35,
  GV_EXPR_VALUE_INTEGER = 36,
  GV_EXPR_VALUE_STRING = 37,
  GV_EXPR_VALUE_STRING_TYPED = 38,
  GV_EXPR_VALUE_DATE = 39,
  GV_EXPR_VALUE_TIME = 40,
  GV_EXPR_VALUE_DATETIME = 41,
  GV_EXPR_VALUE_BITMAP = 42,
  GV_EXPR_VALUE_STRING_CURSOR = 43,
  GV_EXPR_AND = 44,
  GV_EXPR_OR = 45,
  GV_EXPR_NOT = 46,
  GV_EXPR_NEGATE = 47,
  GV_EXPR_MUL = 48,
  GV_EXPR_ADD = 49,
  GV_EXPR_SUB = 50,
  GV_EXPR_DIV = 51,
  GV_EXPR_SUM = 53,
  GV_EXPR_CUMSUM = 59,
  GV_EXPR_CONCAT = 94,
  GV_EXPR_POWER = 159,
  GV_EXPR_NO_KEYWORD = 175,
  GV_EXPR_LIST = 182,
  GV_EXPR_VALUE_NONE = 247,
  GV_EXPR_LIKE = 248,
  GV_EXPR_IN = 249,
  GV_EXPR_VALUE_LIST = 250,
  GV_EXPR_BETWEEN = 254,
  GV_EXPR_CASE = 258,
  GV_EXPR_WHEN_RANGE = 262,
  GV_EXPR_STRING_COLUMN_EQ = 271,
  GV_EXPR_COLUMN_DECIMAL = 285,
  GV_EXPR_DEC_NEGATE = 292,
  GV_EXPR_VALUE_DECIMAL = 299,
  GV_EXPR_DECIMAL = 335,
  GV_EXPR_VALUE_PAINT = 350,
  GV_EXPR_VALUE_RICHTEXT = 357,
  GV_EXPR_VALUE_RICHTEXTFILE = 359,
  GV_EXPR_LAST_CODE = 359
};

// Flag bit of a typed value that stands in for an attribute text that did not
// parse yet (made by the syntax compiler through gvExprNewNode).
#define GV_EXPR_FLAG_PLACEHOLDER 0x8000

// Ranges of aggregates.
enum : int16_t {
  GV_RANGE_ALL = -1,
  GV_RANGE_PAGE = -2,
  GV_RANGE_OBJECT = -3  // graph, crosstab or object; 0 and up: group level index
};

#pragma pack(push, 4)

struct GVExprNode {
  uint16_t code;
  uint16_t flags;
};

// 24-28, 285: column reference.
struct GVExprColumnRef {
  GVExprNode head;
  uint16_t column;    // 1-based
  uint16_t original;  // 1: the retrieved value
  int16_t rowOffset;  // 0: the current row
  uint16_t reserved;
  GVGobRecord* columnObject;
};

// 29: number literal.
struct GVExprNumberLiteral {
  GVExprNode head;
  double value;
};

// 30: string literal; keeps the scanner's reference-counted token record.
struct GVExprStringLiteral {
  GVExprNode head;
  KcLexToken* token;
};

// 31-33: date, time and date-time literals.
struct GVExprDateTimeLiteral {
  GVExprNode head;
  KcDateTime value;
};

// 335: decimal literal.
struct GVExprDecimalLiteral {
  GVExprNode head;
  KcDecimal value;
};

// Binary operators, IN (tested value; value list), unary operators (one operand),
// WHEN comparisons (one operand), WHEN ranges (low; high) and built-in calls
// (their arguments in order) are nodes followed by child pointers.
struct GVExprOperator {
  GVExprNode head;
  GVExprNode* operands[1];  // as many as the code has
};

// 248 LIKE.
struct GVExprLike {
  GVExprNode head;
  GVExprNode* text;
  GVExprNode* pattern;
  GVExprNode* escape;  // or null
};

// 254-257, 334 BETWEEN.
struct GVExprBetween {
  GVExprNode head;
  GVExprNode* value;
  GVExprNode* low;
  GVExprNode* high;
};

// 250 value list.
struct GVExprValueList {
  GVExprNode head;
  uint16_t count;
  uint16_t elementClass;  // GVExprTypeClass of the elements
  GVExprNode* elements[1];
};

struct GVExprWhenPair {
  GVExprNode* when;  // value list (250)
  GVExprNode* then;
};

// 258-261, 317 CASE.
struct GVExprCase {
  GVExprNode head;
  GVExprNode* tested;
  GVExprNode* otherwise;  // ELSE value or null
  uint16_t count;
  uint16_t testedClass;
  GVExprWhenPair pairs[1];
};

struct GVExprDistinctEntry {
  GVExprNode* expression;
  uint16_t typeClass;
};

// DISTINCT clause of an aggregate.
struct GVExprDistinctList {
  uint16_t count;
  GVExprDistinctEntry entries[1];
};

// Aggregates.
struct GVExprAggregate {
  GVExprNode head;
  GVExprNode* argument;
  GVExprDistinctList* distinct;  // or null
  int16_t range;
};

// 209-216, 319, 321 LARGE and SMALL.
struct GVExprRanked {
  GVExprNode head;
  GVExprNode* argument;
  GVExprDistinctList* distinct;
  int16_t range;
  GVExprNode* ranking;
  GVExprNode* count;
};

// 191-201, 311-314 crosstab value, one argument.
struct GVExprCrosstabValue {
  GVExprNode head;
  uint16_t valueNumber;
  uint16_t reserved;
};

// 228-238, 327-330 crosstab value, three arguments.
struct GVExprCrosstabValue3 {
  GVExprNode head;
  uint16_t valueNumber;
  uint16_t second;
  wchar_t* valueName;  // pool copy
  uint16_t reserved;
};

// 204-207, 301 named value.
struct GVExprNamedRef {
  GVExprNode head;
  wchar_t* name;  // lower-cased pool text
  uint16_t reserved;
};

// 239-242, 331 retrieval argument.
struct GVExprArgumentRef {
  GVExprNode head;
  uint16_t index;  // 0-based
  uint16_t reserved;
};

// 183-187, 337 external call.
struct GVExprExternalCall {
  GVExprNode head;
  wchar_t* name;  // lower-cased pool text
  uint16_t count;
  uint16_t reserved;
  GVExprNode* arguments[1];
};

// 182 expression list.
struct GVExprList {
  GVExprNode head;
  wchar_t* text;  // pool copy of the whole text
  uint16_t count;
  uint16_t reserved;
  GVExprNode* values[1];  // typed value nodes
};

// Typed values (the value of an attribute): 34-43, 299, 350, 357, 359 and 247.
// gvExprParse makes each only as large as its code's fields; gvExprNewNode always
// makes the largest form.
struct GVExprValue {
  GVExprNode head;
  wchar_t* text;      // pool copy of the attribute text
  GVExprNode* tree;   // expression or null
  uint16_t evaluate;  // 1 while the value must be obtained by evaluation
  uint16_t shared;    // set by the syntax compiler's constant sharing
  union {
    uint16_t boolean;  // 34
    struct {
      double cached, constant;
    } number;  // 35
    struct {
      int32_t cached, constant;
      uint16_t unitAxis;
    } integer;  // 36
    struct {
      wchar_t* cached;
      wchar_t* constant;
      uint32_t extra;
    } text;  // 37, 38, 43, 350, 357, 359
    struct {
      KcDateTime cached, constant;
    } datetime;  // 39-41
    struct {
      KcDecimal cached, constant;
    } decimal;  // 299
  } value;
};

// A sort text: a key count, then one pair per key.
struct GVExprSortKey {
  GVExprNode* value;  // typed value node
  uint8_t order;      // 0 ascending, 1 descending, 2 and 3 the two further order words
};

struct GVExprSortKeyList {
  uint16_t count;
  GVExprSortKey keys[1];
};

#pragma pack(pop)

static_assert(offsetof(GVExprNumberLiteral, value) == 4, "number literal layout");
static_assert(sizeof(GVExprDecimalLiteral) == 20, "decimal literal layout");
static_assert(offsetof(GVExprValue, value) == 16, "typed value layout");
static_assert(sizeof(GVExprValue) == 48, "largest typed value form");
#if UINTPTR_MAX == 0xFFFFFFFFu
static_assert(offsetof(GVExprColumnRef, columnObject) == 12, "column reference layout");
static_assert(offsetof(GVExprCase, pairs) == 16, "CASE layout");
static_assert(offsetof(GVExprRanked, ranking) == 16, "LARGE and SMALL layout");
static_assert(offsetof(GVExprExternalCall, arguments) == 12, "external call layout");
static_assert(offsetof(GVExprList, values) == 12, "expression list layout");
#endif

// The type class of a node (GV_CLASS_NONE for null and for codes above 359).
GVExprTypeClass gvExprResultType(const GVExprNode* node);
// The type class of a code alone (special codes whose class depends on their
// children answer GV_CLASS_NONE here).
GVExprTypeClass gvExprCodeClass(uint16_t code);

// The number of child pointers a built-in call, operator or WHEN node of this
// code holds right after its head; -1 for codes of another family.
int gvExprOperandCount(uint16_t code);
// Bytes of the node's block: fixed by the code, plus the entries of value lists,
// CASE, external calls and expression lists.
size_t gvExprNodeSize(const GVExprNode* node);
// Bytes of a typed value node of the code, in gvExprParse's form.
size_t gvExprValueSize(uint16_t code);

// 1 when the tree holds an aggregate (or an aggregate reference) node.
int gvExprHasAggregate(const GVExprNode* tree);
// Frees a tree with its nodes, texts, distinct lists and reference-counted string
// constants into the pool.
void gvExprFreeTree(KCPOOL pool, GVExprNode* tree);
// A deep copy of a tree in the pool and sub-pool (string constants are shared by
// reference); null when the tree is null or memory runs out.
GVExprNode* gvExprCopyTree(KCPOOL pool, KCSUBPOOL sub, const GVExprNode* tree);
void gvExprFreeDistinctList(KCPOOL pool, GVExprDistinctList* list);
void gvExprFreeSortKeyList(KCPOOL pool, GVExprSortKeyList* list);
