// The evaluation context and what every evaluator shares: text values, row and
// slot reads, named objects, stored aggregates, retrieval arguments, typed
// results and the one-call evaluation of an expression text.
#include <windows.h>

#include <stdlib.h>
#include <string.h>
#include <wchar.h>

#include <algorithm>
#include <limits>

#include "core/instance.h"
#include "expr/eval.h"
#include "expr/eval_internal.h"
#include "expr/expr_parser.h"
#include "core/gob_record.h"
#include "kxcommon/kc_hash.h"
#include "expr/report_queries.h"
#include "rowstore/row_buffers.h"
#include "rowstore/table_data.h"

namespace {

// A copy of the caller's table, so the caller's struct need not outlive gvSetAggregateHooks.
GVAggregateHooks gHooks{};
bool gHooksSet = false;

// Nesting of named computed-field evaluations on this thread.
thread_local int gNamedDepth = 0;
// NamedScope refuses to go deeper than this, which ends the recursion when computed fields refer
// to each other in a circle.
constexpr int kMaxNamedDepth = 64;

}  // namespace

// Takes a zero-based row, which is not checked here; the readers check it through rowValid before
// touching a buffer.
void gvEvalContextInit(GVEvalContext* context, GVInstance* instance, int32_t row, int32_t bufferKind) {
  if (!context) return;
  context->instance = instance;
  context->table = instance ? instance->rowData : nullptr;
  context->row = row;
  context->bufferKind = bufferKind;
}

// --- text values ---

GVTextValue* gvTextAlloc(GVInstance* instance, size_t length) {
  if (!instance || !instance->pool) return nullptr;
  // Rejects lengths whose byte count would wrap around in the next statement; the final -1 leaves
  // room for the terminator.
  if (length > (std::numeric_limits<size_t>::max() - offsetof(GVTextValue, text)) / sizeof(wchar_t) - 1) return nullptr;
  const size_t bytes = offsetof(GVTextValue, text) + (length + 1) * sizeof(wchar_t);
  auto* value = static_cast<GVTextValue*>(KcPoolAlloc(instance->pool, bytes, instance->subPool));
  if (!value) return nullptr;
  // Zeroing the whole block also terminates the text, so gvTextNew can copy bare characters
  // without adding a terminator.
  memset(value, 0, bytes);
  // The new value belongs to the caller, who gives up this one reference with gvTextRelease.
  value->references = 1;
  return value;
}

// A negative length means the text is terminated and gets measured. Null text gives an empty value
// here, whereas the newText helpers answer null for it.
GVTextValue* gvTextNew(GVInstance* instance, const wchar_t* text, ptrdiff_t length) {
  size_t n = 0;
  if (text) n = length < 0 ? wcslen(text) : static_cast<size_t>(length);
  GVTextValue* value = gvTextAlloc(instance, n);
  if (value && n) memcpy(value->text, text, n * sizeof(wchar_t));
  return value;
}

GVTextValue* gvTextRetain(GVTextValue* value) {
  if (value) ++value->references;
  return value;
}

// Drops one reference and returns the block to the pool of the given instance when the last one
// goes, so pass the instance the value was allocated from.
void gvTextRelease(GVInstance* instance, GVTextValue* value) {
  if (!value) return;
  if (--value->references <= 0 && instance && instance->pool) KcPoolFree(instance->pool, value);
}

// --- aggregate hooks ---

void gvSetAggregateHooks(const GVAggregateHooks* hooks) {
  if (hooks) {
    gHooks = *hooks;
    gHooksSet = true;
  } else {
    gHooks = GVAggregateHooks{};
    gHooksSet = false;
  }
}

// Points at the shared table, so a later gvSetAggregateHooks changes what an already fetched
// pointer sees. Fetch it anew for each use, as the functions below do.
const GVAggregateHooks* gvGetAggregateHooks() { return gHooksSet ? &gHooks : nullptr; }

// Both ends of each range count: 53 and 59 are aggregate codes, 60 is not. The evaluators use this
// in their fallback branches to decide whether a node goes to the evaluateNode hook.
int gvIsAggregateCode(uint16_t code) {
  auto in = [code](uint16_t first, uint16_t last) { return code >= first && code <= last; };
  return in(53, 59) || in(71, 78) || in(83, 90) || in(171, 174) || in(209, 218) || code == 300 || in(302, 303) ||
                 in(306, 309) || in(315, 316) || in(319, 321) || in(325, 326)
             ? 1
             : 0;
}

// --- locale ---

namespace {

struct Separators {
  wchar_t decimal = L'.';
  wchar_t thousands = L',';
};

const Separators& separators() {
  // Read once, on first use, and kept for the life of the process; a later change of the user's
  // settings is not noticed.
  static const Separators value = [] {
    Separators s;
    wchar_t text[16] = {};
    GetProfileStringW(L"intl", L"sDecimal", L".", text, 16);
    // Only the first character of a setting is used, and an empty setting keeps the default.
    if (text[0]) s.decimal = text[0];
    text[0] = 0;
    GetProfileStringW(L"intl", L"sThousand", L",", text, 16);
    if (text[0]) s.thousands = text[0];
    return s;
  }();
  return value;
}

}  // namespace

wchar_t gvLocaleDecimalSeparator() { return separators().decimal; }
wchar_t gvLocaleThousandsSeparator() { return separators().thousands; }

// --- column values ---

double gvColumnValueAsNumber(int columnType, const void* slot) {
  if (!slot) return GV_NO_VALUE;
  switch (columnType) {
    case GV_COL_NUMBER:
      return *static_cast<const double*>(slot);
    case GV_COL_DECIMAL: {
      const auto* value = static_cast<const KcDecimal*>(slot);
      double out = 0;
      // A null decimal must be caught here, otherwise it would lose its nullness on the way to a
      // double.
      if (KcDecIsNull(value) || KcDecToDouble(&out, value) != KC_DEC_OK) return GV_NO_VALUE;
      return out;
    }
    case GV_COL_REAL:
      return static_cast<double>(*static_cast<const float*>(slot));
    case GV_COL_LONG:
      return static_cast<double>(*static_cast<const int32_t*>(slot));
    case GV_COL_ULONG:
      return static_cast<double>(*static_cast<const uint32_t*>(slot));
    default:
      return GV_NO_VALUE;
  }
}

namespace gveval {

GVDataBuffer* bufferOf(const GVEvalContext* context) {
  if (!context || !context->table) return nullptr;
  switch (context->bufferKind) {
    case GV_EVAL_DELETED:
      return context->table->deleted;
    case GV_EVAL_FILTER:
      return context->table->filter;
    // Any kind other than deleted or filter reads the primary buffer.
    default:
      return context->table->primary;
  }
}

// Rows are zero-based here: a buffer of 10 rows accepts 0 to 9. A missing context, table or buffer
// also answers false.
bool rowValid(const GVEvalContext* context, int32_t row) {
  const GVDataBuffer* buffer = bufferOf(context);
  return buffer && buffer->rows && row >= 0 && row < buffer->rowCount;
}

GVInstance* crosstabReport(const GVEvalContext* context) {
  const GVTableData* table = context->table;
  if (!table || !rowValid(context, context->row)) return nullptr;
  // The instance that owns the table is preferred to the one in the context, which is only the
  // fallback.
  GVInstance* owner = table->instance ? table->instance : context->instance;
  return owner && owner->report ? owner : nullptr;
}

bool crosstabMember(GVInstance* report, const GVExprNode* node, bool three, int column) {
  // three tells which node layout to read, so it must agree with the node's code; crosstabDecimal
  // derives it from that code.
  if (three) {
    const auto* x = reinterpret_cast<const GVExprCrosstabValue3*>(node);
    return gvQueryCrosstabColumnInGroup3(report, column, x->valueNumber, x->second, x->valueName) != 0;
  }
  return gvQueryCrosstabColumnInGroup(report, column,
                                      reinterpret_cast<const GVExprCrosstabValue*>(node)->valueNumber) != 0;
}

int columnType(const GVEvalContext* context, int column) {
  const GVTableData* table = context ? context->table : nullptr;
  // Columns are numbered from 1 up to and including ColumnCount(). The answer 0 stands for no such
  // column, and ItemRead relies on that.
  if (!table || column < 1 || column > table->ColumnCount()) return 0;
  return table->columns[column].type;
}

ItemRead::ItemRead(const GVEvalContext* context, int32_t row, int column, bool original) {
  // An early return leaves buffer_ unset, so the destructor has nothing to release. rowOk_ tells a
  // bad position apart from a valid one whose value is null.
  if (!rowValid(context, row) || columnType(context, column) == 0) return;
  buffer_ = bufferOf(context);
  row_ = row;
  column_ = column;
  rowOk_ = true;
  value_ = buffer_->GetItemVersion(row, column, original ? 1 : 0);
}

ItemRead::~ItemRead() {
  // Gives back what GetItemVersion handed out, so a pointer from value() must not be used after
  // the ItemRead has gone.
  if (buffer_ && value_) buffer_->ReleaseItem(row_, column_, value_);
}

size_t Text::length() const { return value_ ? wcslen(value_->text) : 0; }

Text evalText(const GVExprNode* node, const GVEvalContext* context) {
  return Text(context ? context->instance : nullptr, gvEvalString(node, context));
}

GVTextValue* newText(const GVEvalContext* context, const wchar_t* text, size_t length) {
  if (!text || !context) return nullptr;
  return gvTextNew(context->instance, text, static_cast<ptrdiff_t>(length));
}

GVTextValue* newText(const GVEvalContext* context, const wchar_t* text) {
  return text ? newText(context, text, wcslen(text)) : nullptr;
}

// The limit is tested before the count goes up, so depths 0 to 63 pass and the 65th nested scope
// is refused. The count rises even on refusal because the destructor lowers it unconditionally.
NamedScope::NamedScope() : ok_(gNamedDepth < kMaxNamedDepth) { ++gNamedDepth; }
NamedScope::~NamedScope() { --gNamedDepth; }

const GVExprNode* namedExpression(const GVEvalContext* context, const wchar_t* name) {
  if (!context || !context->instance || !name) return nullptr;
  KCHASH table = context->instance->nameTable;
  if (!table) return nullptr;
  auto* gob = static_cast<GVGobRecord*>(KcHashFind(table, name));
  // The kind must be checked before the cast: the name table can hold other objects, and only a
  // compute record has an expression to read.
  if (!gob || gob->kind != GV_GOB_COMPUTE) return nullptr;
  return reinterpret_cast<GVComputeGobRecord*>(gob)->expression;
}

const void* storedAggregate(const GVEvalContext* context, const GVExprNode* reference) {
  const GVAggregateHooks* hooks = gvGetAggregateHooks();
  if (!hooks || !hooks->resultEntry || !context || !context->instance || !reference) return nullptr;
  GVInstance* instance = context->instance;
  // Overdue aggregates are recalculated before the entry is fetched, so that the entry reflects
  // the current rows.
  if ((instance->stateFlags & GV_STATE_AGGREGATES_DUE) && hooks->recalcNow)
    hooks->recalcNow(instance, context->bufferKind);
  const auto* ref = reinterpret_cast<const GVAggregateRef*>(reference);
  // A negative range does not depend on a row; a range of 0 or more needs a valid current row.
  if (ref->range >= 0 && !rowValid(context, context->row)) return nullptr;
  return hooks->resultEntry(context, ref->range, ref->index);
}

// The cumulative and decimal reference codes name their class themselves. A plain reference does
// not, so the class comes from the aggregate node it points to, which needs the hooks.
GVExprTypeClass aggregateClass(const GVEvalContext* context, const GVExprNode* reference) {
  const GVAggregateHooks* hooks = gvGetAggregateHooks();
  if (!reference) return GV_CLASS_NONE;
  switch (reference->code) {
    case GV_EXPR_AGG_REF_CUMULATIVE:
      return GV_CLASS_NUMBER;
    case GV_EXPR_AGG_REF_CUMDEC:
    case GV_EXPR_AGG_REF_DECIMAL:
      return GV_CLASS_DECIMAL;
    default:
      break;
  }
  if (!hooks || !hooks->aggregateNode || !context || !context->instance) return GV_CLASS_NONE;
  const auto* ref = reinterpret_cast<const GVAggregateRef*>(reference);
  return gvExprResultType(hooks->aggregateNode(context->instance, ref->range, ref->index));
}

const void* cumulativeValue(const GVEvalContext* context, const void* entry, size_t valueSize) {
  if (!entry || !rowValid(context, context->row)) return nullptr;
  const auto* record = static_cast<const GVCumulativeValues*>(entry);
  // The record covers rows from firstRow up to but not including endRow. With firstRow 10, row 12
  // and 8-byte values, the value lies 16 bytes into the array.
  if (!record->values || context->row < record->firstRow || context->row >= record->endRow) return nullptr;
  return static_cast<const uint8_t*>(record->values) + static_cast<size_t>(context->row - record->firstRow) * valueSize;
}

// out is cleared before any check, so callers can pass it to gvEvalResultRelease even when this
// returns false. typeClass starts as the wanted class, but callers test it again afterwards since
// the hook receives out and may set it.
bool evaluateAggregateNode(const GVExprNode* node, const GVEvalContext* context, GVExprTypeClass wanted,
                           GVEvalResult* out) {
  const GVAggregateHooks* hooks = gvGetAggregateHooks();
  memset(out, 0, sizeof(*out));
  out->typeClass = wanted;
  if (!hooks || !hooks->evaluateNode || !node || !context) return false;
  return hooks->evaluateNode(node, context, out) != 0;
}

// The index is zero-based, and null comes back for an index beyond the stored values or when
// nothing was retrieved with arguments.
const GVRetrieveValue* retrieveValue(const GVEvalContext* context, int index) {
  const GVTableData* table = context ? context->table : nullptr;
  const auto* values = table ? static_cast<const GVRetrieveValues*>(table->retrieveValues) : nullptr;
  if (!values || index < 0 || index >= values->count) return nullptr;
  return &values->entries[index];
}

int32_t truncInt(double value) {
  // Only NaN differs from itself; it becomes 0.
  if (!(value == value)) return 0;
  // Casting a double outside the target range is undefined, so such values are clamped first. 3e9
  // gives 2147483647, while -3.9 is simply cut to -3.
  if (value >= 2147483647.0) return std::numeric_limits<int32_t>::max();
  if (value <= -2147483648.0) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(value);
}

int64_t truncInt64(double value) {
  if (!(value == value)) return 0;
  // The largest int64_t has no exact double; the literal rounds to 2^63, the first value that no
  // longer fits, hence >= rather than >.
  if (value >= 9.2233720368547758e18) return std::numeric_limits<int64_t>::max();
  if (value <= -9.2233720368547758e18) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(value);
}

// On success out is a terminated block from pool that the caller must free there; outLength leaves
// out the terminator. On failure out is null and the temporary copy has been freed.
bool toMultiByte(const wchar_t* text, size_t length, char*& out, size_t& outLength, KCPOOL pool) {
  out = nullptr;
  outLength = 0;
  if (!text || !pool) return false;
  // The conversion stops at a terminator, so work on a terminated copy of the span.
  auto* wide = static_cast<wchar_t*>(KcPoolAlloc(pool, (length + 1) * sizeof(wchar_t), 0));
  if (!wide) return false;
  memcpy(wide, text, length * sizeof(wchar_t));
  wide[length] = 0;
  // The first call only measures. It reports -1 when a character has no form in the current C
  // locale, and then the whole conversion fails instead of losing characters.
  const size_t needed = wcstombs(nullptr, wide, 0);
  if (needed == static_cast<size_t>(-1)) {
    KcPoolFree(pool, wide);
    return false;
  }
  out = static_cast<char*>(KcPoolAlloc(pool, needed + 1, 0));
  if (!out) {
    KcPoolFree(pool, wide);
    return false;
  }
  wcstombs(out, wide, needed + 1);
  out[needed] = 0;
  outLength = needed;
  KcPoolFree(pool, wide);
  return true;
}

// The mirror of toMultiByte, with the same ownership of out. A zero byte inside the span ends the
// conversion there, so outLength can be smaller than length.
bool toWide(const char* bytes, size_t length, wchar_t*& out, size_t& outLength, KCPOOL pool) {
  out = nullptr;
  outLength = 0;
  if (!bytes || !pool) return false;
  auto* narrow = static_cast<char*>(KcPoolAlloc(pool, length + 1, 0));
  if (!narrow) return false;
  memcpy(narrow, bytes, length);
  narrow[length] = 0;
  const size_t needed = mbstowcs(nullptr, narrow, 0);
  if (needed == static_cast<size_t>(-1)) {
    KcPoolFree(pool, narrow);
    return false;
  }
  out = static_cast<wchar_t*>(KcPoolAlloc(pool, (needed + 1) * sizeof(wchar_t), 0));
  if (!out) {
    KcPoolFree(pool, narrow);
    return false;
  }
  mbstowcs(out, narrow, needed + 1);
  out[needed] = 0;
  outLength = needed;
  KcPoolFree(pool, narrow);
  return true;
}

}  // namespace gveval

// --- typed results ---

namespace {

bool isTypedValueCode(uint16_t code) {
  return (code >= 34 && code <= 43) || code == 299 || code == 350 || code == 357 || code == 359 ||
         code == GV_EXPR_VALUE_NONE;
}

// The class a tree is evaluated in: its own, else for typed values of class none
// their expression's (or the constant's kind), and for aggregate references
// their aggregate's.
GVExprTypeClass valueClassOf(const GVExprNode* tree, const GVEvalContext* context) {
  GVExprTypeClass c = gvExprResultType(tree);
  if (c != GV_CLASS_NONE || !tree) return c;
  const uint16_t code = tree->code;
  if (code == GV_EXPR_VALUE_INTEGER) return GV_CLASS_NUMBER;
  if (code == GV_EXPR_VALUE_STRING_TYPED) return GV_CLASS_STRING;
  // Recurses through nested typed values until one of them yields a class.
  if (isTypedValueCode(code)) return valueClassOf(reinterpret_cast<const GVExprValue*>(tree)->tree, context);
  if (code == GV_EXPR_AGG_REF || code == GV_EXPR_AGG_REF_CUMULATIVE || code == GV_EXPR_AGG_REF_CUMDEC ||
      code == GV_EXPR_AGG_REF_DECIMAL)
    return gveval::aggregateClass(context, tree);
  return c;
}

}  // namespace

uint16_t gvEvalValue(const GVExprNode* tree, const GVEvalContext* context, GVEvalResult* out) {
  if (!out) return GV_CLASS_NONE;
  // Overwrites the struct without releasing a text it may hold, so a reused result must go through
  // gvEvalResultRelease first.
  memset(out, 0, sizeof(*out));
  KcDecReset(&out->decimal, 1);
  gveval::setNull(out->datetime);
  out->number = GV_NO_VALUE;
  const GVExprTypeClass c = valueClassOf(tree, context);
  out->typeClass = c;
  // A typed value of class none evaluates through its expression.
  const GVExprNode* node = tree;
  if (node && node->code == GV_EXPR_VALUE_NONE) node = reinterpret_cast<const GVExprValue*>(node)->tree;
  switch (c) {
    case GV_CLASS_NUMBER:
      out->number = gvEvalNumber(node, context);
      out->isNull = gvIsNoValue(out->number) ? 1 : 0;
      break;
    // A boolean result is never marked null; isNull stays 0 from the clearing above.
    case GV_CLASS_BOOLEAN:
      out->boolean = gvEvalBoolean(node, context);
      break;
    case GV_CLASS_DATE:
    case GV_CLASS_TIME:
      gvEvalDateTime(&out->datetime, node, context);
      out->isNull = (c == GV_CLASS_DATE ? gveval::hasDate(out->datetime) : gveval::hasTime(out->datetime)) ? 0 : 1;
      break;
    case GV_CLASS_DECIMAL:
      gvEvalDecimal(node, context, &out->decimal);
      out->isNull = KcDecIsNull(&out->decimal) ? 1 : 0;
      break;
    case GV_CLASS_STRING:
    case GV_CLASS_BITMAP:
    case GV_CLASS_PAINT:
    case GV_CLASS_RICHTEXT:
    case GV_CLASS_RICHTEXTFILE:
      // The text in the result is owned by the caller, who gives it up through
      // gvEvalResultRelease.
      out->text = gvEvalString(node, context);
      out->isNull = out->text ? 0 : 1;
      break;
    default:
      out->isNull = 1;
      break;
  }
  return c;
}

void gvEvalResultRelease(GVInstance* instance, GVEvalResult* result) {
  if (!result) return;
  gvTextRelease(instance, result->text);
  result->text = nullptr;
}

// Returns 0 on success, 1 when the instance has no expression context or the text does not parse,
// 2 when the evaluation gives no text and 3 for unusable arguments. Only a parse failure fills
// error.
int gvEvalExpressionText(GVInstance* instance, const wchar_t* text, int32_t row, wchar_t* buffer, size_t capacity,
                         wchar_t* error, size_t errorCapacity) {
  if (error && errorCapacity) error[0] = 0;
  if (buffer && capacity) buffer[0] = 0;
  if (!instance || !instance->pool || !text || !buffer || capacity < 1) return 3;
  GVExprContext* exprContext = instance->exprContext;
  if (!exprContext) return 1;
  wchar_t message[GV_EXPR_ERROR_SIZE] = {};
  // The expression context belongs to the instance, so its text is lent out for the parse and put
  // back at once, before a failure can return.
  const wchar_t* savedText = exprContext->text;
  exprContext->text = text;
  GVExprNode* root = gvExprParse(exprContext, GV_EXPR_NO_KEYWORD, 0, message);
  exprContext->text = savedText;
  if (!root) {
    if (error && errorCapacity) {
      message[GV_EXPR_ERROR_SIZE - 1] = 0;
      wcsncpy(error, message, errorCapacity - 1);
      error[errorCapacity - 1] = 0;
    }
    return 1;
  }
  // A number root keeps no constant: the expression is always evaluated.
  if (root->code == GV_EXPR_VALUE_NUMBER) reinterpret_cast<GVExprValue*>(root)->value.number.constant = GV_NO_VALUE;
  const int32_t rows = instance->rowData ? instance->rowData->RowCount(GV_EVAL_PRIMARY) : 0;
  // Clamps the row into the table: with 10 rows, row 12 becomes 9. An empty table first gives -1
  // and then 0, so the order of the two tests matters.
  if (row > rows - 1) row = rows - 1;
  if (row < 0) row = 0;
  // evalRow is instance state too; it follows the evaluated row only during the evaluation and is
  // restored before any return.
  const int32_t savedRow = instance->evalRow;
  instance->evalRow = row;
  GVEvalContext context;
  gvEvalContextInit(&context, instance, row, GV_EVAL_PRIMARY);
  GVTextValue* value = gvEvalAsText(&context, root);
  instance->evalRow = savedRow;
  gvExprFreeTree(instance->pool, root);
  if (!value) return 2;
  // Text longer than the buffer is cut to capacity - 1 characters; the next statement terminates
  // it, as wcsncpy does not when it runs out of room.
  wcsncpy(buffer, value->text, capacity - 1);
  buffer[capacity - 1] = 0;
  gvTextRelease(instance, value);
  return 0;
}
