// Expression evaluation: a compiled GVExprNode tree is evaluated for one row of
// one buffer of an instance.
//
// There is one evaluator per value class (number, boolean, date-time, decimal,
// text); each is a recursive walk switching on the node code, and they call one
// another wherever an operand has another class. They never raise errors: a
// value that cannot be produced is the no value of its class.
//
//   class      representation     no value
//   number     double             GV_NO_VALUE (the largest finite double)
//   boolean    int16_t            none: 1 true, 0 false, -1 error (host functions)
//   text       GVTextValue*       null
//   date/time  KcDateTime         year KC_DT_NO_DATE (date), hour KC_DT_NO_TIME (time)
//   decimal    KcDecimal          its null flag
//
// Every text an evaluator returns carries one reference for the caller, who drops
// it with gvTextRelease. Aggregates are not computed here: the aggregate engine
// replaces them by GVAggregateRef nodes and installs the GVAggregateHooks through
// which the stored results are read.
#pragma once

#include <string>

#include <stddef.h>
#include <stdint.h>

#include "expr/expr_node.h"
#include "kxcommon/kc_datetime.h"
#include "kxcommon/kc_decimal.h"

struct GVInstance;
struct GVTableData;

// The no-value mark of the number class: an ordinary double to the arithmetic,
// tested with an exact comparison.
#define GV_NO_VALUE 1.7976931348623157e308

inline bool gvIsNoValue(double value) { return value == GV_NO_VALUE; }

// Buffer kinds of an evaluation (the programming interface's numbering).
enum : int32_t { GV_EVAL_PRIMARY = 0, GV_EVAL_DELETED = 1, GV_EVAL_FILTER = 2 };

// Built by the caller, passed by pointer, never kept by an evaluator.
struct GVEvalContext {
  GVInstance* instance;
  GVTableData* table;  // the instance's row data (may be null: rows then read as no value)
  int32_t row;         // counted from 0 within the buffer
  int32_t bufferKind;  // GV_EVAL_DELETED, GV_EVAL_FILTER, anything else the primary buffer
};

// A context for the instance's table and the row of the buffer.
void gvEvalContextInit(GVEvalContext* context, GVInstance* instance, int32_t row, int32_t bufferKind);

// 1 while a filter whose text ended in " \s" is evaluated on this thread: its relational
// string comparisons then go code unit by code unit instead of by the locale.
int gvFilterComparesExactly(const GVEvalContext* context);
// Sets that mark for this thread (the filter run does); returns the mark it replaces.
int gvSetFilterComparesExactly(int exact);

// --- text values ---

// A reference count, then the zero-terminated UTF-16 text, in one block of the
// instance's pool.
struct GVTextValue {
  int32_t references;
  wchar_t text[1];
};

// A new value with count 1 holding `length` characters of `text` (all of a
// zero-terminated text for length < 0; an empty text for a null text and length
// 0). Null for a null instance or when the pool is exhausted.
GVTextValue* gvTextNew(GVInstance* instance, const wchar_t* text, ptrdiff_t length = -1);
// A new value with room for `length` characters plus the terminator, all zero.
GVTextValue* gvTextAlloc(GVInstance* instance, size_t length);
// Adds a reference (null passes through).
GVTextValue* gvTextRetain(GVTextValue* value);
// Drops a reference and frees the block at zero (null is ignored).
void gvTextRelease(GVInstance* instance, GVTextValue* value);
// The characters of a value (null for null).
inline const wchar_t* gvTextOf(const GVTextValue* value) { return value ? value->text : nullptr; }

// --- the evaluators ---

double gvEvalNumber(const GVExprNode* tree, const GVEvalContext* context);
int16_t gvEvalBoolean(const GVExprNode* tree, const GVEvalContext* context);
// Writes the value into `out` and returns it; null tree: both parts missing.
KcDateTime* gvEvalDateTime(KcDateTime* out, const GVExprNode* tree, const GVEvalContext* context);
// Writes the value into `out`; a null result has the null flag set.
void gvEvalDecimal(const GVExprNode* tree, const GVEvalContext* context, KcDecimal* out);
// A new reference or null.
GVTextValue* gvEvalString(const GVExprNode* tree, const GVEvalContext* context);
// The value of an expression of any class as display text, with the instance's
// default formats (booleans "true"/"false"); null for no value.
GVTextValue* gvEvalAsText(const GVEvalContext* context, const GVExprNode* tree);

// The 0-based WHEN clause of a CASE node (258-261, 317) that matches, or 0xFFFF.
uint16_t gvCaseMatch(const GVExprNode* caseNode, const GVEvalContext* context);

// A column slot's value as a double by the column type (2, 10, 11, 12, 13); no
// value for a null slot or another type.
double gvColumnValueAsNumber(int columnType, const void* slot);

// --- host functions ---

// The record through which a host function returns its value (48 bytes, fields
// at fixed byte positions because the host writes them).
#pragma pack(push, 1)
struct GVExternalCallResult {
  uint16_t reserved;
  int32_t integer;      // boolean or integer result (preset 0)
  double number;        // preset GV_NO_VALUE
  KcDecimal decimal;    // preset null
  KcDateTime datetime;  // preset both parts missing
  wchar_t* text;        // a pool text of the instance, freed by the reader (preset null)
  uint8_t spare[2];
};
#pragma pack(pop)
static_assert(offsetof(GVExternalCallResult, number) == 6, "host result layout");
static_assert(offsetof(GVExternalCallResult, decimal) == 14, "host result layout");
static_assert(offsetof(GVExternalCallResult, datetime) == 30, "host result layout");
static_assert(offsetof(GVExternalCallResult, text) == 42, "host result layout");
#if UINTPTR_MAX == 0xFFFFFFFFu
static_assert(sizeof(GVExternalCallResult) == 48, "host result layout");
#endif

// Presets every field of the record to its no value.
void gvExternalResultPreset(GVExternalCallResult* result);
// Evaluates the arguments of a host call node (183-187, 337) and calls the report
// object's external-function hook; the hook's result (0 without a hook).
int gvEvalExternalCall(const GVExprNode* callNode, const GVEvalContext* context, GVExternalCallResult* result);

// --- typed results ---

// The value of a tree in its own class.
struct GVEvalResult {
  uint16_t typeClass;   // GVExprTypeClass of the tree
  uint16_t isNull;      // 1 for the no value of the class (never for booleans)
  int16_t boolean;      // GV_CLASS_BOOLEAN
  double number;        // GV_CLASS_NUMBER
  KcDecimal decimal;    // GV_CLASS_DECIMAL
  KcDateTime datetime;  // GV_CLASS_DATE, GV_CLASS_TIME
  GVTextValue* text;    // GV_CLASS_STRING (and the text-like classes): owned reference
};

// Evaluates the tree in the class gvExprResultType gives it (a stored aggregate
// reference of class none takes its aggregate's class); returns the class. The
// caller releases the result with gvEvalResultRelease.
uint16_t gvEvalValue(const GVExprNode* tree, const GVEvalContext* context, GVEvalResult* out);
void gvEvalResultRelease(GVInstance* instance, GVEvalResult* result);
// A text column's value read straight into `out`, without a text value of the pool:
// 1 with the text, 0 for a null value, -1 when the tree is no text column reference
// (the caller evaluates it then).
int gvEvalColumnTextInto(const GVExprNode* tree, const GVEvalContext* context, std::wstring* out);
// The same value shown to `visit` while it is read (null for a null value), without a
// copy: the text is valid during the call only. 1, 0 or -1 as gvEvalColumnTextInto
// (nothing is visited for -1).
int gvEvalColumnTextVisit(const GVExprNode* tree, const GVEvalContext* context,
                          void (*visit)(void* data, const wchar_t* text), void* data);

// Parses `text` with the instance's expression context (any type), evaluates it
// for `row` (0-based; limited to the primary buffer's rows, never below 0) of the
// primary buffer and writes its display text into `buffer` (at most `capacity`
// characters with the terminator; truncated safely). Returns 0 on success, 1 when
// the text does not parse (the message, when `error` is given, in `error`, at most
// `errorCapacity` characters), 2 when the value is no value, 3 for bad arguments.
// The tree is freed before return; aggregates in the text are evaluated through
// the aggregate hooks when installed (else read as no value).
int gvEvalExpressionText(GVInstance* instance, const wchar_t* text, int32_t row, wchar_t* buffer, size_t capacity,
                         wchar_t* error, size_t errorCapacity);

// --- aggregates (filled by the aggregate engine) ---

// Node codes of stored aggregate references.
enum : uint16_t {
  GV_EXPR_AGG_REF = 91,  // plain result, class from the aggregate
  GV_EXPR_AGG_REF_CUMULATIVE = 170,
  GV_EXPR_AGG_REF_CUMDEC = 323,
  GV_EXPR_AGG_REF_DECIMAL = 336,
};

// The node left in a tree in place of a bound aggregate.
struct GVAggregateRef {
  GVExprNode head;  // code 91, 170, 323 or 336; flags 0
  int16_t range;    // GV_RANGE_ALL, GV_RANGE_PAGE, GV_RANGE_OBJECT, or a group level
  int16_t index;    // into the range's list
};

// A cumulative result: the running values of rows [firstRow, endRow), doubles
// (59) or KcDecimal (303), following the record in the same block.
struct GVCumulativeValues {
  int32_t firstRow;
  int32_t endRow;
  int32_t references;
  void* values;
};

struct GVAggregateHooks {
  // Runs the pending recalculation (the instance's aggregates-due bit is set);
  // bufferKind is the context's. May be null.
  void (*recalcNow)(GVInstance* instance, int32_t bufferKind);
  // The stored entry of (range, index) for the context: a double, KcDecimal,
  // KcDateTime, GVTextValue (not retained) or GVCumulativeValues; null when the
  // array, the index or the entry is missing (group ranges read the context row).
  const void* (*resultEntry)(const GVEvalContext* context, int16_t range, int16_t index);
  // The aggregate node kept at (range, index) of the instance, or null; its
  // class (gvExprResultType) is the class of a reference of class none.
  const GVExprNode* (*aggregateNode)(GVInstance* instance, int16_t range, int16_t index);
  // An aggregate node met unbound in a tree (gvIsAggregateCode): evaluates it
  // into `out` in its class (`out->typeClass` is preset to the class wanted);
  // 0 when it does not (the evaluators then give no value). May be null.
  int (*evaluateNode)(const GVExprNode* node, const GVEvalContext* context, GVEvalResult* out);
};

// Installs the hooks (copied; null removes them). Until installed, stored
// aggregates read as missing (no value; decimal references as zero) and unbound
// aggregate nodes give no value.
void gvSetAggregateHooks(const GVAggregateHooks* hooks);
const GVAggregateHooks* gvGetAggregateHooks();

// 1 when the code is an aggregate node's, LARGE and SMALL included (not a reference).
int gvIsAggregateCode(uint16_t code);

// --- retrieval argument values ---

// The values of the report's retrieval arguments (GVTableData::retrieveValues),
// set by retrieval: a count, then one record per argument in argument order.
struct GVRetrieveValue {
  uint8_t kind;          // GV_ARG_STRING, GV_ARG_NUMBER, ... GV_ARG_DECIMAL
  int16_t elementCount;  // -1 for a single value, else the array's element count
  // A single value: its block (wchar_t text, double, KcDateTime, KcDecimal),
  // null for a null value. An array: `elementCount` element block pointers
  // (each null for a missing element).
  void* value;
};

struct GVRetrieveValues {
  uint16_t count;
  GVRetrieveValue entries[1];
};

// --- locale ---

// The decimal and thousands separators the decimal evaluator uses for text,
// read once from the [intl] section of WIN.INI on first use.
wchar_t gvLocaleDecimalSeparator();
wchar_t gvLocaleThousandsSeparator();
