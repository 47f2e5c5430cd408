/*
 * Turns a crosstab definition's list texts into parsed expressions, reads the source rows through
 * them and hands the rows to GVCrosstabBuild, which does the computing. Parsing goes through the
 * instance's one expression context, which knows columns by name, so column names are set first
 * and the context is made again after a change. A computation names the columns, parses the three
 * lists, wraps each expression in a reader, and lets the build pull keys and numbers in batches.
 * The other functions check, split or list a definition with the same helpers, and show status
 * texts and messages.
 */
#include "styles/crosstab_source.h"

#include <windows.h>

#include <math.h>
#include <wctype.h>

#include <algorithm>
#include <deque>
#include <string.h>

#include "core/gob_record.h"
#include "core/instance.h"
#include "core/instance_api.h"
#include "core/messages.h"
#include "core/notify.h"
#include "expr/eval.h"
#include "expr/expr_context.h"
#include "expr/expr_node.h"
#include "expr/expr_parser.h"
#include "expr/syntax_context.h"
#include "expr/tree_helpers.h"
#include "kxcommon/kc_pool.h"
#include "model/gridvale.h"
#include "core/column_types.h"
#include "rowstore/row_buffers.h"
#include "rowstore/table_data.h"
#include "styles/crosstab_names.h"
#include "styles/crosstab_source_rows.h"

namespace {

// A parsed expression, freed with its holder.
struct Parsed {
  // The instance must outlive the holder, because the expression is freed through it.
  GVInstance* instance = nullptr;
  GVExprNode* node = nullptr;
  Parsed() = default;
  Parsed(const Parsed&) = delete;
  Parsed& operator=(const Parsed&) = delete;
  // The moved-from holder gives up its node, so that the expression is freed once, by its last
  // holder. Vectors of Parsed rely on this when they grow.
  Parsed(Parsed&& other) noexcept : instance(other.instance), node(other.node) { other.node = nullptr; }
  Parsed& operator=(Parsed&& other) noexcept {
    // Moving a holder onto itself must not free the node it is about to keep.
    if (this != &other) {
      if (node) gvExprFree(instance, node);
      instance = other.instance;
      node = other.node;
      other.node = nullptr;
    }
    return *this;
  }
  ~Parsed() {
    if (node) gvExprFree(instance, node);
  }
  // The tree under the attribute value when there is one, else the node itself; null for a failed
  // parse. The pointer belongs to this holder and is valid while the holder keeps its node.
  const GVExprNode* Tree() const {
    if (!node) return nullptr;
    const GVExprNode* tree = gvAttrValue(node)->tree;
    return tree ? tree : node;
  }
};

// Parses one text as the expected kind. A null text, no context or a parse error all give a holder
// with a null node, and the error text is dropped, so callers test node alone.
Parsed parse(GVInstance* instance, const wchar_t* text, uint16_t expected) {
  Parsed parsed;
  parsed.instance = instance;
  // The context made for this computation serves every parse of it.
  GVExprContext* context = instance->exprContext ? instance->exprContext : gvExprContextInit(instance);
  if (!context || !text) return parsed;
  wchar_t error[GV_EXPR_ERROR_SIZE] = {};
  context->text = text;
  parsed.node = gvExprParse(context, expected, 0, error);
  // The context outlives this call but the text may not, so no pointer to it is left behind.
  context->text = nullptr;
  return parsed;
}

const wchar_t* listText(const GVExprNode* node) {
  return node && node->code == GV_EXPR_LIST ? reinterpret_cast<const GVExprList*>(node)->text : nullptr;
}

// The expressions of a list text, each parsed on its own.
std::vector<Parsed> parseList(GVInstance* instance, const wchar_t* text, std::vector<std::wstring>* texts) {
  // The list is parsed first just to find where its items begin and end. Its nodes are freed on
  // return, so each item's text is parsed again into an expression with its own holder.
  std::vector<Parsed> out;
  Parsed list = parse(instance, text, GV_EXPR_LIST);
  if (!list.node || list.node->code != GV_EXPR_LIST) return out;
  const auto* l = reinterpret_cast<const GVExprList*>(list.node);
  for (uint16_t i = 0; i < l->count; ++i) {
    const wchar_t* one = l->values[i] ? gvAttrValue(l->values[i])->text : nullptr;
    Parsed parsed = parse(instance, one, GV_ATTR_ANY);
    // One item that does not parse fails the whole list, so an empty result means failure. The
    // texts of the items before it stay in the caller's vector, which is then not to be used.
    if (!parsed.node) return {};
    texts->push_back(one);
    // Text and expression are added together, so that index i means the same item in both vectors.
    out.push_back(std::move(parsed));
  }
  return out;
}

// A source column's name as the definition lists show it.
std::wstring listedSourceName(const wchar_t* name) {
  // A name that starts with a digit is shown as # and the part before the equals sign: 12=abc
  // becomes #12. Other names are returned unchanged, and a null name gives an empty text.
  std::wstring text = name ? name : L"";
  if (text.empty() || !iswdigit(text[0])) return text;
  text = text.substr(0, text.find(L'='));
  return L"#" + text.substr(0, 389);
}

// A value expression: its function and the argument of "f(x for crosstab)", or the
// whole expression evaluated at the cell's last row.
struct ValueExpr {
  GVCrosstabFold function = GVCrosstabFold::None;
  Parsed expression;
};

// Splits a value text into function and argument. For "sum(amount for crosstab)", 24 characters
// long, the prefix takes 4 and the tail 14, which leaves the 6 characters of "amount" to parse on
// their own. Whatever does not match this form keeps the function None and the whole expression.
ValueExpr valueOf(GVInstance* instance, const std::wstring& text, Parsed whole) {
  ValueExpr value;
  static const std::wstring kTail = L" for crosstab)";
  static const struct {
    const wchar_t* prefix;
    GVCrosstabFold function;
  } kFunctions[] = {{L"sum(", GVCrosstabFold::Sum},
                    {L"max(", GVCrosstabFold::Max},
                    {L"min(", GVCrosstabFold::Min},
                    {L"count(", GVCrosstabFold::Count},
                    {L"avg(", GVCrosstabFold::Avg}};
  // Only the tail is compared in lower case; the argument is cut from the text as written, so that
  // string literals in it keep their case.
  std::wstring lowered = text;
  if (!lowered.empty()) CharLowerBuffW(&lowered[0], static_cast<DWORD>(lowered.size()));
  if (gvCrosstabIsAggregateValue(text) && lowered.size() > kTail.size() &&
      lowered.compare(lowered.size() - kTail.size(), kTail.size(), kTail) == 0) {
    for (const auto& f : kFunctions) {
      const size_t length = wcslen(f.prefix);
      if (text.compare(0, length, f.prefix) != 0) continue;
      const std::wstring argument = text.substr(length, text.size() - length - kTail.size());
      Parsed parsed = parse(instance, argument.c_str(), GV_ATTR_ANY);
      // An argument that does not parse alone falls back to the whole expression below.
      if (!parsed.node) break;
      value.function = f.function;
      value.expression = std::move(parsed);
      return value;
    }
  }
  value.expression = std::move(whole);
  return value;
}

// An expression made ready once for the computation. A plain reference to a char or
// numeric column of rows held in memory reads the row's slot directly; any other
// expression is evaluated from its tree, with one evaluation context for all rows.
class Reader {
 public:
  Reader(GVInstance* instance, const GVExprNode* tree)
      : instance_(instance), tree_(tree), exact_(tree && gvExprResultType(tree) == GV_CLASS_DECIMAL) {
    // The evaluation context is set up for every reader, since the direct path takes its table
    // from it too. From here each early return leaves buffer_ null, which is what makes the reader
    // evaluate its tree.
    gvEvalContextInit(&context_, instance, 0, GV_EVAL_PRIMARY);
    const GVTableData* table = context_.table;
    const GVDataBuffer* buffer = table ? table->BufferByKind(GV_EVAL_PRIMARY) : nullptr;
    if (!tree || !buffer || buffer->storageKind != 0 || !buffer->rows) return;
    if (tree->code != GV_EXPR_COLUMN_NUMBER && tree->code != GV_EXPR_COLUMN_STRING) return;
    const auto* ref = reinterpret_cast<const GVExprColumnRef*>(tree);
    // A reference to an original value or to another row is not the row's current slot, so it is
    // evaluated.
    if (ref->original || ref->rowOffset || ref->column < 1 || ref->column > table->ColumnCount()) return;
    const uint8_t type = table->columns[ref->column].type;
    // Only types that Number can read from a slot qualify. A column of another type, such as a
    // decimal, goes through evaluation.
    const bool number = tree->code == GV_EXPR_COLUMN_NUMBER &&
                        (type == GV_COL_NUMBER || type == GV_COL_LONG || type == GV_COL_ULONG || type == GV_COL_REAL);
    const bool text =
        tree->code == GV_EXPR_COLUMN_STRING && type == GV_COL_CHAR && !(instance->stateFlags & GV_STATE_QUERY_MODE);
    if (!number && !text) return;
    // Set last, after every check has passed: a non-null buffer_ promises that column_ and type_
    // describe a slot that can be read.
    buffer_ = buffer;
    column_ = ref->column;
    type_ = type;
  }

  // The value at `row`; a number's text only when `numberText` (a text value always
  // has its own).
  GVCrosstabValue Read(int32_t row, bool numberText) {
    // Stays a null value unless one of the branches below finds something to put in it.
    GVCrosstabValue out;
    if (buffer_) {
      void* const* slots = buffer_->RowAt(row);
      const void* slot = slots ? slots[column_] : nullptr;
      if (!slot) return out;
      if (type_ == GV_COL_CHAR) return GVCrosstabValue::OfText(static_cast<const wchar_t*>(slot));
      const double number = Number(slot);
      // A number slot can exist and still hold the marker for no value, which counts as null just
      // as a missing slot does.
      if (gvIsNoValue(number)) return out;
      out = GVCrosstabValue::OfNumber(number, std::wstring());
      if (numberText) out.text = out.Shown();
      return out;
    }
    context_.row = row;
    GVEvalResult result{};
    // The kind the evaluation reports decides how the result is read. A kind that is neither
    // decimal, number nor string is shown as text by a second evaluation.
    const uint16_t kind = gvEvalValue(tree_, &context_, &result);
    if (!result.isNull) {
      if (kind == GV_CLASS_DECIMAL) {
        out = GVCrosstabValue::OfDecimal(result.decimal);
        if (numberText && out.kind == GVCrosstabValue::Number) out.text = out.Shown();
      } else if (kind == GV_CLASS_NUMBER) {
        const double number = result.number;
        if (!gvIsNoValue(number)) {
          out = GVCrosstabValue::OfNumber(number, std::wstring());
          if (numberText) out.text = out.Shown();
        }
      } else if (kind == GV_CLASS_STRING && result.text) {
        out = GVCrosstabValue::OfText(result.text->text);
      } else if (GVTextValue* text = gvEvalAsText(&context_, tree_)) {
        out = GVCrosstabValue::OfText(text->text);
        gvTextRelease(instance_, text);
      }
    }
    // Released on the null path as well. The text was already copied into the returned value's own
    // string.
    gvEvalResultRelease(instance_, &result);
    return out;
  }

  // The key at `row`. A text read from the row is the row's own; an evaluated one is
  // kept by the reader until it goes.
  GVCrosstabKey Key(int32_t row) {
    if (buffer_) return KeyOf(buffer_->RowAt(row));
    GVCrosstabValue value = Read(row, false);
    if (value.kind == GVCrosstabValue::Number) return GVCrosstabKey::OfNumber(value.number);
    if (value.kind != GVCrosstabValue::Text) return {};
    // The key holds only a pointer, so its text must not move. A deque keeps its elements in place
    // when it grows at the end, while a vector would move short strings and leave earlier keys
    // dangling.
    texts_.push_back(std::move(value.text));
    return GVCrosstabKey::OfText(texts_.back().c_str());
  }

  // A decimal expression: its rows' values are decimals (ReadDecimal).
  bool Exact() const { return exact_; }

  // The decimal an aggregate takes from `row` of a decimal expression: false for a null.
  bool ReadDecimal(int32_t row, KcDecimal* out) {
    const GVCrosstabValue one = Read(row, false);
    // A null, and a number that is not held as an exact decimal, are both left out of the
    // aggregate.
    if (one.kind != GVCrosstabValue::Number || !one.exact) return false;
    *out = one.decimal;
    return true;
  }

  // The number an aggregate takes from `row`: false for a null; a text counts as 0.
  bool ReadNumber(int32_t row, double* out) {
    if (buffer_) return NumberOf(buffer_->RowAt(row), out);
    const GVCrosstabValue one = Read(row, false);
    if (one.kind == GVCrosstabValue::Null) return false;
    *out = one.kind == GVCrosstabValue::Number ? one.number : 0;
    return true;
  }

  // The buffer whose rows the reader reads directly, or null when it evaluates.
  const GVDataBuffer* Buffer() const { return buffer_; }

  // Key and ReadNumber of a reader with a buffer, from a row's slot list (null for a
  // row that is not there).
  GVCrosstabKey KeyOf(void* const* slots) const {
    // Slot lists are indexed by the column number itself, which starts at 1.
    const void* slot = slots ? slots[column_] : nullptr;
    if (!slot) return {};
    if (type_ == GV_COL_CHAR) return GVCrosstabKey::OfText(static_cast<const wchar_t*>(slot));
    const double number = Number(slot);
    return gvIsNoValue(number) ? GVCrosstabKey() : GVCrosstabKey::OfNumber(number);
  }
  bool NumberOf(void* const* slots, double* out) const {
    const void* slot = slots ? slots[column_] : nullptr;
    if (!slot) return false;
    *out = type_ == GV_COL_CHAR ? 0 : Number(slot);
    // A text that is present counts as 0 and returns true, so a count includes it; a missing slot
    // has already returned false above. For a number, the no-value marker gives false, and what
    // was written to out is then meaningless.
    return type_ == GV_COL_CHAR || !gvIsNoValue(*out);
  }

 private:
  // Widens the slot's stored type to a double. The constructor lets in four number types, so the
  // default branch is the unsigned long, and callers deal with char columns before they come here.
  double Number(const void* slot) const {
    switch (type_) {
      case GV_COL_NUMBER:
        return *static_cast<const double*>(slot);
      case GV_COL_REAL:
        return *static_cast<const float*>(slot);
      case GV_COL_LONG:
        return *static_cast<const int32_t*>(slot);
      default:
        return *static_cast<const uint32_t*>(slot);
    }
  }

  GVInstance* instance_;
  const GVExprNode* tree_;
  GVEvalContext context_{};
  bool exact_;                            // the expression's values are decimals
  const GVDataBuffer* buffer_ = nullptr;  // set when the column's slot is read directly
  std::deque<std::wstring> texts_;        // evaluated key texts
  int column_ = 0;
  uint8_t type_ = 0;
};

// Gives the build its rows through one reader per column level, row level and value. The readers
// point into the expression trees of the vectors passed in, so those vectors must outlive this
// object.
class InstanceSource : public GVCrosstabSource {
 public:
  InstanceSource(GVInstance* instance, const std::vector<Parsed>& columns, const std::vector<Parsed>& rows,
                 const std::vector<ValueExpr>& values)
      : instance_(instance) {
    for (const Parsed& p : columns) columns_.emplace_back(instance, p.Tree());
    for (const Parsed& p : rows) rows_.emplace_back(instance, p.Tree());
    for (const ValueExpr& v : values) {
      // functions_ and values_ are filled side by side and share the value's index.
      functions_.push_back(v.function);
      values_.emplace_back(instance, v.expression.Tree());
    }
  }

  // An instance without a table counts as having no rows.
  int32_t RowCount() const override { return instance_->rowData ? instance_->rowData->RowCount(GV_EVAL_PRIMARY) : 0; }
  GVCrosstabKey ColumnKey(int level, int32_t row) override { return columns_[level].Key(row); }
  GVCrosstabKey RowKey(int level, int32_t row) override { return rows_[level].Key(row); }
  // Each row's record is reached once for all its keys and numbers.
  void ReadRows(int32_t first, int32_t count, int columnLevels, int rowLevels, GVCrosstabKey* keys, size_t stride,
                const GVCrosstabRowValues* values, int valueCount) override {
    if (const GVDataBuffer* buffer = SharedBuffer(columnLevels, rowLevels, values, valueCount)) {
      // Every key and number is a slot of one buffer: each row's record is looked up once.
      for (int32_t i = 0; i < count; ++i, keys += stride) {
        void* const* slots = buffer->RowAt(first + i);
        for (int level = 0; level < columnLevels; ++level) keys[level] = columns_[level].KeyOf(slots);
        for (int level = 0; level < rowLevels; ++level) keys[columnLevels + level] = rows_[level].KeyOf(slots);
        for (int value = 0; value < valueCount; ++value) {
          const GVCrosstabRowValues& to = values[value];
          // The result arrays are indexed by the position in this batch, not by the row number. A
          // value without a numbers array is not asked for and is skipped.
          if (to.numbers) to.present[i] = values_[value].NumberOf(slots, &to.numbers[i]) ? 1 : 0;
        }
      }
      return;
    }
    // The general path, for when at least one reader evaluates its expression: each reader finds
    // the row by itself. A value asked for as decimals is read only as decimals, so that no digits
    // are lost through a double.
    for (int32_t i = 0; i < count; ++i, keys += stride) {
      const int32_t r = first + i;
      for (int level = 0; level < columnLevels; ++level) keys[level] = columns_[level].Key(r);
      for (int level = 0; level < rowLevels; ++level) keys[columnLevels + level] = rows_[level].Key(r);
      for (int value = 0; value < valueCount; ++value) {
        const GVCrosstabRowValues& to = values[value];
        if (to.decimals) to.present[i] = values_[value].ReadDecimal(r, &to.decimals[i]) ? 1 : 0;
        else if (to.numbers) to.present[i] = values_[value].ReadNumber(r, &to.numbers[i]) ? 1 : 0;
      }
    }
  }

  GVCrosstabValue Value(int value, const std::vector<int32_t>& rows) override {
    const GVCrosstabFold function = functions_[value];
    if (rows.empty()) return {};
    // Without a function the cell shows its last row's value, together with its text. For rows 3,
    // 7 and 9, the expression is read at row 9.
    if (function == GVCrosstabFold::None) return values_[value].Read(rows.back(), true);
    Reader& reader = values_[value];
    GVCrosstabTotal total;
    for (int32_t row : rows) {
      double number;
      KcDecimal decimal;
      // Decimal expressions are totalled as decimals, others as doubles; one cell never mixes the
      // two. Null rows add nothing to the total.
      if (reader.Exact()) {
        if (reader.ReadDecimal(row, &decimal)) total.AddDecimal(function, decimal);
      } else if (reader.ReadNumber(row, &number)) {
        total.Add(function, number);
      }
    }
    return total.Value(function);
  }

  GVCrosstabFold Fold(int value) override { return functions_[value]; }
  bool RowNumber(int value, int32_t row, double* out) override { return values_[value].ReadNumber(row, out); }
  bool Exact(int value) override { return values_[value].Exact(); }
  bool RowDecimal(int value, int32_t row, KcDecimal* out) override { return values_[value].ReadDecimal(row, out); }

 private:
  // The one buffer every key and every number ReadRows reads is a slot of, or null when
  // some reader evaluates its expression or reads another buffer (or a value is exact).
  const GVDataBuffer* SharedBuffer(int columnLevels, int rowLevels, const GVCrosstabRowValues* values,
                                   int valueCount) const {
    // The first column level's buffer is the candidate that the others must match. If that reader
    // evaluates, there is nothing to share.
    const GVDataBuffer* buffer = columnLevels > 0 ? columns_[0].Buffer() : nullptr;
    if (!buffer) return nullptr;
    for (int level = 0; level < columnLevels; ++level)
      if (columns_[level].Buffer() != buffer) return nullptr;
    for (int level = 0; level < rowLevels; ++level)
      if (rows_[level].Buffer() != buffer) return nullptr;
    for (int value = 0; value < valueCount; ++value) {
      if (values[value].decimals) return nullptr;
      // Only values asked for in this batch matter; one without a numbers array may evaluate its
      // expression without ruling out the fast path.
      if (values[value].numbers && values_[value].Buffer() != buffer) return nullptr;
    }
    return buffer;
  }

  GVInstance* instance_;
  std::vector<Reader> columns_;
  std::vector<Reader> rows_;
  std::vector<GVCrosstabFold> functions_;
  std::vector<Reader> values_;
};

// While a computation runs, the definition's source names name the report's columns
// in order, the first included; the columns get their own names back on every way out,
// and the expression context is made again from them.
class SourceNames {
 public:
  SourceNames(GVInstance* instance, const wchar_t* text) : instance_(instance) {
    GVTableData* data = instance->rowData;
    // When there are no usable names, kept_ stays empty: Applied then says false and the
    // destructor does nothing. The context is not renewed in that case, so callers do it
    // themselves.
    if (!text || !data || !gvCrosstabSourceNames(text, &names_)) return;
    // The shorter side decides. With 3 names over 5 columns, columns 1 to 3 are renamed and
    // columns 4 and 5 keep their names.
    const int count = std::min(static_cast<int>(names_.size()), static_cast<int>(data->ColumnCount()));
    for (int c = 1; c <= count; ++c) {
      kept_.push_back(data->columns[c].name);
      lowered_.push_back(names_[c - 1]);
      std::wstring& name = lowered_.back();
      if (!name.empty()) CharLowerBuffW(&name[0], static_cast<DWORD>(name.size()));
    }
    // The columns get pointers into lowered_, so they are set in a second loop, once the vector
    // has stopped growing. Set in the first loop, they could be left pointing at strings that had
    // moved.
    for (size_t c = 0; c < kept_.size(); ++c) data->columns[c + 1].name = &lowered_[c][0];
    if (!kept_.empty()) gvExprContextInit(instance);
  }
  ~SourceNames() {
    // The names must go back to the table they came from, so the instance has to hold the same
    // rowData here as in the constructor. The context is then made again, since it was built from
    // the temporary names.
    if (kept_.empty()) return;
    GVTableData* data = instance_->rowData;
    for (size_t c = 0; c < kept_.size(); ++c) data->columns[c + 1].name = kept_[c];
    gvExprContextInit(instance_);
  }
  bool Applied() const { return !kept_.empty(); }
  SourceNames(const SourceNames&) = delete;
  SourceNames& operator=(const SourceNames&) = delete;

 private:
  GVInstance* instance_;
  std::vector<std::wstring> names_;
  std::vector<std::wstring> lowered_;
  std::vector<wchar_t*> kept_;
};

// The definition's source names given to the instance's columns for good, in order,
// the first included (lower case); a column already so named keeps its name. True when
// a column was renamed, the expression context then made again from the names.
bool nameColumns(GVInstance* instance, const wchar_t* text) {
  GVTableData* data = instance->rowData;
  std::vector<std::wstring> names;
  if (!text || !data || !gvCrosstabSourceNames(text, &names)) return false;
  const int count = std::min(static_cast<int>(names.size()), static_cast<int>(data->ColumnCount()));
  bool renamed = false;
  for (int c = 1; c <= count; ++c) {
    std::wstring name = names[static_cast<size_t>(c - 1)];
    if (!name.empty()) CharLowerBuffW(&name[0], static_cast<DWORD>(name.size()));
    const wchar_t* old = data->columns[c].name;
    // An empty name leaves the column as it is, and an unchanged one avoids another pool copy and
    // a needless new context.
    if (name.empty() || (old && name == old)) continue;
    // These names stay after the call, so they are copied into the instance's pool rather than
    // borrowed from a local string. If the copy fails, the column keeps its old name.
    if (wchar_t* copy = KcPoolStrDup(instance->pool, name.c_str(), instance->subPool)) {
      data->columns[c].name = copy;
      renamed = true;
    }
  }
  if (renamed) gvExprContextInit(instance);
  return renamed;
}

}  // namespace

// Splits a list text at its top-level commas without parsing the expressions. "a, left(b, 2)"
// gives "a" and "left(b, 2)", because the second comma stands at depth 1. An empty item makes the
// result false, and items found before it are then already in the output.
bool gvCrosstabListTexts(const GVExprNode* node, std::vector<std::wstring>* texts) {
  const wchar_t* text = listText(node);
  if (!text) return false;
  auto keep = [texts](std::wstring part) {
    const size_t first = part.find_first_not_of(L" \t\r\n");
    if (first == std::wstring::npos) return false;
    // Trimming the end first leaves the position of the first kept character valid.
    part.erase(part.find_last_not_of(L" \t\r\n") + 1);
    texts->push_back(part.substr(first));
    return true;
  };
  std::wstring part;
  wchar_t quote = 0;
  int depth = 0;
  for (const wchar_t* c = text; *c; ++c) {
    if (quote) {
      // Inside quotes a tilde takes the next character with it, so an escaped quote does not end
      // the string. Both characters are kept in the item.
      if (*c == L'~' && c[1]) part += *c++;
      else if (*c == quote) quote = 0;
    } else if (*c == L'"' || *c == L'\'') {
      quote = *c;
    } else if (*c == L'(') {
      ++depth;
    } else if (*c == L')') {
      // A closing bracket with none open does not take the depth below zero, so later commas still
      // split.
      if (depth) --depth;
    } else if (*c == L',' && depth == 0) {
      if (!keep(part)) return false;
      part.clear();
      continue;
    }
    part += *c;
  }
  return keep(part);
}

// Parses a list with the context as it stands, so the column names must already be the wanted
// ones. The caller owns the returned node and frees it through the same instance; an empty list
// counts as a failure and gives null.
GVExprNode* gvCrosstabParseListText(GVInstance* instance, const wchar_t* text) {
  if (!instance || !text) return nullptr;
  GVExprContext* context = instance->exprContext ? instance->exprContext : gvExprContextInit(instance);
  if (!context) return nullptr;
  // The parser is given a private copy, which is why the context's text is cleared before the copy
  // goes.
  std::wstring copy(text);
  wchar_t error[GV_EXPR_ERROR_SIZE] = {};
  context->text = copy.data();
  GVExprNode* list = gvExprParse(context, GV_EXPR_LIST, 0, error);
  context->text = nullptr;
  if (list && (list->code != GV_EXPR_LIST || reinterpret_cast<const GVExprList*>(list)->count == 0)) {
    gvExprFree(instance, list);
    list = nullptr;
  }
  return list;
}

namespace {

const wchar_t* sourceNamesOf(GVInstance* instance) {
  auto* crosstab = instance && instance->report
                       ? reinterpret_cast<GVCrosstabGobRecord*>(instance->report->FindCrosstabObject())
                       : nullptr;
  return crosstab ? crosstab->sourceNames : nullptr;
}

}  // namespace

// Parses a list for one instance against the columns of another by lending it the other's table
// during the parse. Both arguments may be the same instance, in which case the swap changes
// nothing. The result belongs to instance, not to over.
GVExprNode* gvCrosstabParseListOver(GVInstance* instance, GVInstance* over, const wchar_t* text) {
  if (!instance || !over || !over->rowData || !text) return nullptr;
  GVTableData* own = instance->rowData;
  instance->rowData = over->rowData;
  GVExprNode* list = nullptr;
  {
    // The inner scope matters: the destructor restores names through instance->rowData, so it must
    // run while the borrowed table is still in place.
    SourceNames renamed(instance, sourceNamesOf(over));
    if (!renamed.Applied()) gvExprContextInit(instance);
    list = gvCrosstabParseListText(instance, text);
  }
  instance->rowData = own;
  // Without this the context would go on naming the borrowed table's columns.
  gvExprContextInit(instance);
  return list;
}

bool gvCrosstabListsCompile(GVInstance* instance, const wchar_t* columns, const wchar_t* rows, const wchar_t* values) {
  if (!instance || !instance->rowData) return false;
  // The source names are in place just for this check and are put back on every return.
  SourceNames renamed(instance, sourceNamesOf(instance));
  if (!renamed.Applied()) gvExprContextInit(instance);
  for (const wchar_t* text : {columns, rows, values}) {
    std::vector<std::wstring> texts;
    // A missing text, an empty list and an item that does not parse all fail here.
    if (!text || parseList(instance, text, &texts).empty()) return false;
  }
  return true;
}

// Tells by the code of the parsed attribute, not of the tree under it, whether the expression
// gives a number, an integer or a decimal.
bool gvCrosstabNumericExpression(GVInstance* instance, const wchar_t* text) {
  if (!instance || !instance->rowData || !text) return false;
  SourceNames renamed(instance, sourceNamesOf(instance));
  if (!renamed.Applied()) gvExprContextInit(instance);
  Parsed parsed = parse(instance, text, GV_ATTR_ANY);
  if (!parsed.node) return false;
  const uint16_t kind = parsed.node->code;
  return kind == GV_ATTR_NUMBER || kind == GV_ATTR_INTEGER || kind == GV_ATTR_DECIMAL;
}

GVCrosstabOutcome gvCrosstabComputeRows(GVInstance* instance, std::unique_ptr<GVCrosstabBuild>* build,
                                        bool placeholder) {
  GVCrosstabOutcome outcome;
  // Cleared before any check, so a caller never finds an earlier build after a failure.
  if (build) build->reset();
  if (!instance || !instance->report || !build) return outcome;
  auto* crosstab = reinterpret_cast<GVCrosstabGobRecord*>(instance->report->FindCrosstabObject());
  if (!crosstab || !crosstab->columns || !crosstab->rows || !crosstab->values || !instance->rowData) return outcome;
  const bool noRows = instance->rowData->RowCount(GV_EVAL_PRIMARY) <= 0;
  // Returns with neither a message nor a build: having nothing to compute is not an error. An
  // empty table goes on only when the caller asks for a placeholder and the crosstab is dynamic.
  if (noRows && !(placeholder && crosstab->dynamic)) return outcome;

  // The source columns take the source names; the parsing context is made afresh, so
  // that the current column names are known.
  if (!nameColumns(instance, crosstab->sourceNames)) gvExprContextInit(instance);
  std::vector<std::wstring> columnTexts, rowTexts, valueTexts;
  std::vector<Parsed> columns = parseList(instance, listText(crosstab->columns), &columnTexts);
  std::vector<Parsed> parsedValues = parseList(instance, listText(crosstab->values), &valueTexts);
  std::vector<Parsed> rows = parseList(instance, listText(crosstab->rows), &rowTexts);
  // All three lists are needed. A list that no longer reads over the current columns asks for a
  // refresh of the definition.
  if (columns.empty() || parsedValues.empty() || rows.empty()) {
    outcome.message = GV_CROSSTAB_MESSAGE_REFRESH;
    return outcome;
  }
  std::vector<ValueExpr> values;
  for (size_t i = 0; i < parsedValues.size(); ++i)
    values.push_back(valueOf(instance, valueTexts[i], std::move(parsedValues[i])));

  // The shape is taken from the parsed lists, so its level and value counts agree with the readers
  // made below.
  GVCrosstabShape shape;
  shape.columnLevels = static_cast<int>(columns.size());
  shape.rowLevels = static_cast<int>(rows.size());
  shape.valueCount = static_cast<int>(values.size());
  for (const std::wstring& text : rowTexts) shape.rowNames.push_back(gvCrosstabRowColumnName(text));
  for (const std::wstring& text : valueTexts) shape.valueStems.push_back(gvCrosstabValueStem(text));

  shape.status = [instance](int id) { gvCrosstabShowStatus(instance, id); };
  auto made = std::make_unique<GVCrosstabBuild>(shape);
  // Declared after the parsed lists it points into, and so destroyed before they are freed.
  InstanceSource source(instance, columns, rows, values);
  if (!made->Compute(source)) {
    outcome.message = GV_CROSSTAB_MESSAGE_REFRESH;
    return outcome;
  }
  if (noRows) made->AddPlaceholderGroup();
  outcome.computed = true;
  // An overflow still counts as computed: the caller gets both the build and a message to show.
  if (made->Overflowed()) outcome.message = GV_CROSSTAB_MESSAGE_OVERFLOW;
  *build = std::move(made);
  return outcome;
}

// Renames for good, and only while the table holds source rows. In a report that holds computed
// rows the columns are the crosstab's results, which the source names do not describe.
bool gvCrosstabNameSourceColumns(GVInstance* instance) {
  GVCrosstabGobRecord* crosstab = instance && instance->report && !gvCrosstabHoldsComputedRows(instance)
                                      ? reinterpret_cast<GVCrosstabGobRecord*>(instance->report->FindCrosstabObject())
                                      : nullptr;
  return crosstab && nameColumns(instance, crosstab->sourceNames);
}

void gvCrosstabShowStatus(GVInstance* instance, int id) {
  // Asked first, so that no text is loaded when the notification is not wanted.
  if (!instance || !gvNotifyWanted(instance, 0, 0x2000)) return;
  wchar_t* text = gvLoadMessage(instance->pool, nullptr, static_cast<uint16_t>(id), 0);
  if (!text) return;
  // The event text is cut to at most 255 characters.
  if (wcslen(text) > 255) text[255] = 0;
  gvTakeEventText(instance, text);
  gvNotify(instance, 2338);
}

void gvCrosstabShowMessage(GVInstance* instance, int message) {
  // Message 0 means there is nothing to tell, so callers can pass an outcome's message without
  // testing it.
  if (!instance || !message) return;
  wchar_t* text = gvLoadMessage(instance->pool, nullptr, static_cast<uint16_t>(message), 0);
  wchar_t* caption = gvLoadMessage(instance->pool, nullptr, 159, 0);
  if (text) gvMessageBox(instance, text, caption, MB_OK | MB_ICONWARNING | MB_TASKMODAL, IDOK);
  KcPoolFree(instance->pool, text);
  KcPoolFree(instance->pool, caption);
}

// Fills all four lists or, on failure, leaves them all empty, so that a caller never sees a
// partial definition. The return value tells a missing source from a list that cannot be split.
int gvCrosstabDefinitionLists(GVInstance* instance, std::vector<std::wstring>* sourceNames,
                              std::vector<std::wstring>* rows, std::vector<std::wstring>* columns,
                              std::vector<std::wstring>* values) {
  for (auto* list : {sourceNames, rows, columns, values})
    if (list) list->clear();
  if (!instance || !instance->report || !sourceNames || !rows || !columns || !values)
    return GV_CROSSTAB_LISTS_NO_SOURCE;
  auto* crosstab = reinterpret_cast<GVCrosstabGobRecord*>(instance->report->FindCrosstabObject());
  const GVTableData* data = instance->rowData;
  if (!crosstab || !data) return GV_CROSSTAB_LISTS_NO_SOURCE;
  // Without crosstabdata texts the table's own columns are the source columns. With them the
  // columns are results, and the source names must come from elsewhere.
  if (!data->crosstabData) {
    for (int c = 1; c <= data->ColumnCount(); ++c) sourceNames->push_back(listedSourceName(data->columns[c].name));
  } else {
    // A generated crosstab: its source columns by the definition's source names, else
    // the columns of the source it keeps.
    std::vector<std::wstring> names;
    if (crosstab->sourceNames && gvCrosstabSourceNames(crosstab->sourceNames, &names)) {
      for (const std::wstring& name : names) sourceNames->push_back(listedSourceName(name.c_str()));
    } else if (GVInstance* source = gvCrosstabSourceReport(instance, false)) {
      if (const GVTableData* kept = source->rowData)
        for (int c = 1; c <= kept->ColumnCount(); ++c) sourceNames->push_back(listedSourceName(kept->columns[c].name));
      // The source report was made for this call, and its names have been copied by now, so it is
      // destroyed here.
      gvDestroyInstance(source);
    }
  }
  if (sourceNames->empty()) return GV_CROSSTAB_LISTS_NO_SOURCE;
  if (!gvCrosstabListTexts(crosstab->rows, rows) || !gvCrosstabListTexts(crosstab->columns, columns) ||
      !gvCrosstabListTexts(crosstab->values, values)) {
    // The split may have filled some lists before one failed, and the source names are already in,
    // so everything is emptied again.
    for (auto* list : {sourceNames, rows, columns, values}) list->clear();
    return GV_CROSSTAB_LISTS_BAD_LIST;
  }
  return GV_CROSSTAB_LISTS_DONE;
}
