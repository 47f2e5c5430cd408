#include "styles/crosstab_source.h"

#include <windows.h>

#include <math.h>
#include <wctype.h>

#include <algorithm>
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
#include "rowstore/table_data.h"
#include "styles/crosstab_names.h"

namespace {

// A parsed expression, freed with its holder.
struct Parsed {
  GVInstance* instance = nullptr;
  GVExprNode* node = nullptr;
  Parsed() = default;
  Parsed(const Parsed&) = delete;
  Parsed& operator=(const Parsed&) = delete;
  Parsed(Parsed&& other) noexcept : instance(other.instance), node(other.node) { other.node = nullptr; }
  Parsed& operator=(Parsed&& other) noexcept {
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
  const GVExprNode* Tree() const {
    if (!node) return nullptr;
    const GVExprNode* tree = gvAttrValue(node)->tree;
    return tree ? tree : node;
  }
};

Parsed parse(GVInstance* instance, const wchar_t* text, uint16_t expected) {
  Parsed parsed;
  parsed.instance = instance;
  // The context made for this computation serves every parse of it.
  GVExprContext* context = instance->exprContext ? instance->exprContext : gvExprContextInit(instance);
  if (!context || !text) return parsed;
  wchar_t error[GV_EXPR_ERROR_SIZE] = {};
  context->text = text;
  parsed.node = gvExprParse(context, expected, 0, error);
  context->text = nullptr;
  return parsed;
}

const wchar_t* listText(const GVExprNode* node) {
  return node && node->code == GV_EXPR_LIST ? reinterpret_cast<const GVExprList*>(node)->text : nullptr;
}

// The expressions of a list text, each parsed on its own.
std::vector<Parsed> parseList(GVInstance* instance, const wchar_t* text, std::vector<std::wstring>* texts) {
  std::vector<Parsed> out;
  Parsed list = parse(instance, text, GV_EXPR_LIST);
  if (!list.node || list.node->code != GV_EXPR_LIST) return out;
  const auto* l = reinterpret_cast<const GVExprList*>(list.node);
  for (uint16_t i = 0; i < l->count; ++i) {
    const wchar_t* one = l->values[i] ? gvAttrValue(l->values[i])->text : nullptr;
    Parsed parsed = parse(instance, one, GV_ATTR_ANY);
    if (!parsed.node) return {};
    texts->push_back(one);
    out.push_back(std::move(parsed));
  }
  return out;
}

// A source column's name as the definition lists show it.
std::wstring listedSourceName(const wchar_t* name) {
  std::wstring text = name ? name : L"";
  if (text.empty() || !iswdigit(text[0])) return text;
  text = text.substr(0, text.find(L'='));
  return L"#" + text.substr(0, 389);
}

enum class Function { None, Sum, Max, Min, Count, Avg };

// A value expression: its function and the argument of "f(x for crosstab)", or the
// whole expression evaluated at the cell's last row.
struct ValueExpr {
  Function function = Function::None;
  Parsed expression;
};

ValueExpr valueOf(GVInstance* instance, const std::wstring& text, Parsed whole) {
  ValueExpr value;
  static const std::wstring kTail = L" for crosstab)";
  static const struct {
    const wchar_t* prefix;
    Function function;
  } kFunctions[] = {{L"sum(", Function::Sum},
                    {L"max(", Function::Max},
                    {L"min(", Function::Min},
                    {L"count(", Function::Count},
                    {L"avg(", Function::Avg}};
  std::wstring lowered = text;
  if (!lowered.empty()) CharLowerBuffW(&lowered[0], static_cast<DWORD>(lowered.size()));
  if (gvCrosstabIsAggregateValue(text) && lowered.size() > kTail.size() &&
      lowered.compare(lowered.size() - kTail.size(), kTail.size(), kTail) == 0) {
    for (const auto& f : kFunctions) {
      const size_t length = wcslen(f.prefix);
      if (text.compare(0, length, f.prefix) != 0) continue;
      const std::wstring argument = text.substr(length, text.size() - length - kTail.size());
      Parsed parsed = parse(instance, argument.c_str(), GV_ATTR_ANY);
      if (!parsed.node) break;
      value.function = f.function;
      value.expression = std::move(parsed);
      return value;
    }
  }
  value.expression = std::move(whole);
  return value;
}

class InstanceSource : public GVCrosstabSource {
 public:
  InstanceSource(GVInstance* instance, std::vector<Parsed>* columns, std::vector<Parsed>* rows,
                 std::vector<ValueExpr>* values)
      : instance_(instance), columns_(columns), rows_(rows), values_(values) {}

  int32_t RowCount() const override { return instance_->rowData ? instance_->rowData->RowCount(GV_EVAL_PRIMARY) : 0; }
  // Keys' numbers come without their text, which the build writes for each distinct key.
  GVCrosstabValue ColumnKey(int level, int32_t row) override { return Evaluate((*columns_)[level].Tree(), row, false); }
  GVCrosstabValue RowKey(int level, int32_t row) override { return Evaluate((*rows_)[level].Tree(), row, false); }

  GVCrosstabValue Value(int value, const std::vector<int32_t>& rows) override {
    const ValueExpr& v = (*values_)[value];
    if (rows.empty()) return {};
    if (v.function == Function::None) return Evaluate(v.expression.Tree(), rows.back(), true);
    double total = 0;
    int32_t counted = 0;
    for (int32_t row : rows) {
      const GVCrosstabValue one = Evaluate(v.expression.Tree(), row, false);
      if (one.kind == GVCrosstabValue::Null) continue;
      const double number = one.kind == GVCrosstabValue::Number ? one.number : 0;
      if (v.function == Function::Max) total = counted ? fmax(total, number) : number;
      else if (v.function == Function::Min) total = counted ? fmin(total, number) : number;
      else total += number;
      ++counted;
    }
    // The totals' texts are written where they are shown (GVCrosstabValue::Shown).
    if (v.function == Function::Count) return GVCrosstabValue::OfNumber(counted, std::wstring());
    if (!counted) return {};
    if (v.function == Function::Avg) total /= counted;
    return GVCrosstabValue::OfNumber(total, std::wstring());
  }

 private:
  // The value at `row`; a number's text only when `numberText` (a text value always
  // has its own).
  GVCrosstabValue Evaluate(const GVExprNode* tree, int32_t row, bool numberText) {
    GVEvalContext context;
    gvEvalContextInit(&context, instance_, row, GV_EVAL_PRIMARY);
    GVEvalResult result{};
    const uint16_t kind = gvEvalValue(tree, &context, &result);
    GVCrosstabValue out;
    if (!result.isNull) {
      if (kind == GV_CLASS_NUMBER || kind == GV_CLASS_DECIMAL) {
        double number = result.number;
        if (kind == GV_CLASS_DECIMAL) KcDecToDouble(&number, &result.decimal);
        if (!gvIsNoValue(number)) {
          out = GVCrosstabValue::OfNumber(number, std::wstring());
          if (numberText) out.text = out.Shown();
        }
      } else if (kind == GV_CLASS_STRING && result.text) {
        out = GVCrosstabValue::OfText(result.text->text);
      } else if (GVTextValue* text = gvEvalAsText(&context, tree)) {
        out = GVCrosstabValue::OfText(text->text);
        gvTextRelease(instance_, text);
      }
    }
    gvEvalResultRelease(instance_, &result);
    return out;
  }

  GVInstance* instance_;
  std::vector<Parsed>* columns_;
  std::vector<Parsed>* rows_;
  std::vector<ValueExpr>* values_;
};

// While a computation runs, the definition's source names name the report's columns
// in order, the first included; the columns get their own names back on every way out,
// and the expression context is made again from them.
class SourceNames {
 public:
  SourceNames(GVInstance* instance, const wchar_t* text) : instance_(instance) {
    GVTableData* data = instance->rowData;
    if (!text || !data || !gvCrosstabSourceNames(text, &names_)) return;
    const int count = std::min(static_cast<int>(names_.size()), static_cast<int>(data->ColumnCount()));
    for (int c = 1; c <= count; ++c) {
      kept_.push_back(data->columns[c].name);
      lowered_.push_back(names_[c - 1]);
      std::wstring& name = lowered_.back();
      if (!name.empty()) CharLowerBuffW(&name[0], static_cast<DWORD>(name.size()));
    }
    for (size_t c = 0; c < kept_.size(); ++c) data->columns[c + 1].name = &lowered_[c][0];
    if (!kept_.empty()) gvExprContextInit(instance);
  }
  ~SourceNames() {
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

}  // namespace

bool gvCrosstabListTexts(const GVExprNode* node, std::vector<std::wstring>* texts) {
  const wchar_t* text = listText(node);
  if (!text) return false;
  auto keep = [texts](std::wstring part) {
    const size_t first = part.find_first_not_of(L" \t\r\n");
    if (first == std::wstring::npos) return false;
    part.erase(part.find_last_not_of(L" \t\r\n") + 1);
    texts->push_back(part.substr(first));
    return true;
  };
  std::wstring part;
  wchar_t quote = 0;
  int depth = 0;
  for (const wchar_t* c = text; *c; ++c) {
    if (quote) {
      if (*c == L'~' && c[1]) part += *c++;
      else if (*c == quote) quote = 0;
    } else if (*c == L'"' || *c == L'\'') {
      quote = *c;
    } else if (*c == L'(') {
      ++depth;
    } else if (*c == L')') {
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

GVCrosstabOutcome gvCrosstabComputeRows(GVInstance* instance, std::unique_ptr<GVCrosstabBuild>* build) {
  GVCrosstabOutcome outcome;
  if (build) build->reset();
  if (!instance || !instance->report || !build) return outcome;
  auto* crosstab = reinterpret_cast<GVCrosstabGobRecord*>(instance->report->FindCrosstabObject());
  if (!crosstab || !crosstab->columns || !crosstab->rows || !crosstab->values) return outcome;
  if (!instance->rowData || instance->rowData->RowCount(GV_EVAL_PRIMARY) <= 0) return outcome;

  // The parsing context is made afresh, so that the current column names are known.
  SourceNames renamed(instance, crosstab->sourceNames);
  if (!renamed.Applied()) gvExprContextInit(instance);
  std::vector<std::wstring> columnTexts, rowTexts, valueTexts;
  std::vector<Parsed> columns = parseList(instance, listText(crosstab->columns), &columnTexts);
  std::vector<Parsed> parsedValues = parseList(instance, listText(crosstab->values), &valueTexts);
  std::vector<Parsed> rows = parseList(instance, listText(crosstab->rows), &rowTexts);
  if (columns.empty() || parsedValues.empty() || rows.empty()) {
    outcome.message = GV_CROSSTAB_MESSAGE_REFRESH;
    return outcome;
  }
  std::vector<ValueExpr> values;
  for (size_t i = 0; i < parsedValues.size(); ++i)
    values.push_back(valueOf(instance, valueTexts[i], std::move(parsedValues[i])));

  GVCrosstabShape shape;
  shape.columnLevels = static_cast<int>(columns.size());
  shape.rowLevels = static_cast<int>(rows.size());
  shape.valueCount = static_cast<int>(values.size());
  for (const std::wstring& text : rowTexts) shape.rowNames.push_back(gvCrosstabRowColumnName(text));
  for (const std::wstring& text : valueTexts) shape.valueStems.push_back(gvCrosstabValueStem(text));

  shape.status = [instance](int id) { gvCrosstabShowStatus(instance, id); };
  auto made = std::make_unique<GVCrosstabBuild>(shape);
  InstanceSource source(instance, &columns, &rows, &values);
  if (!made->Compute(source)) {
    outcome.message = GV_CROSSTAB_MESSAGE_REFRESH;
    return outcome;
  }
  outcome.computed = true;
  if (made->Overflowed()) outcome.message = GV_CROSSTAB_MESSAGE_OVERFLOW;
  *build = std::move(made);
  return outcome;
}

void gvCrosstabShowStatus(GVInstance* instance, int id) {
  if (!instance || !gvNotifyWanted(instance, 0, 0x2000)) return;
  wchar_t* text = gvLoadMessage(instance->pool, nullptr, static_cast<uint16_t>(id), 0);
  if (!text) return;
  if (wcslen(text) > 255) text[255] = 0;
  // The notification takes the text as its argument and frees it when delivered.
  instance->eventText = text;
  gvNotify(instance, 2338);
}

void gvCrosstabShowMessage(GVInstance* instance, int message) {
  if (!instance || !message) return;
  wchar_t* text = gvLoadMessage(instance->pool, nullptr, static_cast<uint16_t>(message), 0);
  wchar_t* caption = gvLoadMessage(instance->pool, nullptr, 159, 0);
  if (text) gvMessageBox(instance, text, caption, MB_OK | MB_ICONWARNING | MB_TASKMODAL, IDOK);
  KcPoolFree(instance->pool, text);
  KcPoolFree(instance->pool, caption);
}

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
  if (!data->crosstabData) {
    for (int c = 1; c <= data->ColumnCount(); ++c) sourceNames->push_back(listedSourceName(data->columns[c].name));
  } else {
    std::vector<std::wstring> names;
    if (!crosstab->sourceNames || !gvCrosstabSourceNames(crosstab->sourceNames, &names))
      return GV_CROSSTAB_LISTS_NO_SOURCE;
    for (const std::wstring& name : names) sourceNames->push_back(listedSourceName(name.c_str()));
  }
  if (sourceNames->empty()) return GV_CROSSTAB_LISTS_NO_SOURCE;
  if (!gvCrosstabListTexts(crosstab->rows, rows) || !gvCrosstabListTexts(crosstab->columns, columns) ||
      !gvCrosstabListTexts(crosstab->values, values)) {
    for (auto* list : {sourceNames, rows, columns, values}) list->clear();
    return GV_CROSSTAB_LISTS_BAD_LIST;
  }
  return GV_CROSSTAB_LISTS_DONE;
}
