#include "styles/crosstab_rebuild.h"

#include <wctype.h>

#include <algorithm>
#include <deque>
#include <cwchar>
#include <memory>
#include <set>

#include "core/band_record.h"
#include "core/gob_record.h"
#include "core/instance.h"
#include "core/instance_api.h"
#include "core/units.h"
#include "expr/expr_node.h"
#include "expr/syntax_context.h"
#include "kxcommon/kc_pool.h"
#include "model/describe.h"
#include "model/generate/object_template.h"
#include "model/generate/syntax_generator.h"
#include "model/gridvale.h"
#include "model/modify.h"
#include "rowdata/filter_sort.h"
#include "rowstore/table_data.h"
#include "styles/crosstab_build.h"
#include "styles/crosstab_header_texts.h"
#include "styles/crosstab_headers.h"
#include "styles/crosstab_names.h"
#include "styles/crosstab_source.h"
#include "styles/crosstab_source_rows.h"

namespace {

std::wstring quoted(const std::wstring& text) { return L"\"" + gvCrosstabEscape(text) + L"\""; }

// A column is a number column when every cell it holds is a number.
bool numeric(const GVCrosstabColumn& column) {
  for (const GVCrosstabValue& cell : column.cells)
    if (cell.kind == GVCrosstabValue::Text) return false;
  return true;
}

// The decimals of a column whose numbers are all exact: the largest scale of its cells;
// -1 when a cell is an inexact number, or no cell holds a number.
int exactScale(const GVCrosstabColumn& column) {
  int scale = -1;
  for (const GVCrosstabValue& cell : column.cells) {
    if (cell.kind != GVCrosstabValue::Number) continue;
    if (!cell.exact) return -1;
    scale = std::max(scale, KcDecScale(&cell.decimal));
  }
  return scale;
}

size_t longest(const GVCrosstabColumn& column) {
  size_t length = 1;
  for (const GVCrosstabValue& cell : column.cells) length = std::max(length, cell.Shown().size());
  return std::min<size_t>(length, 32000);
}

// A cell as a value of the data section: numbers with every digit they carry.
std::wstring literal(const GVCrosstabValue& cell) {
  if (cell.kind == GVCrosstabValue::Null) return L"null";
  if (cell.kind == GVCrosstabValue::Number && cell.exact) return cell.Shown();
  if (cell.kind == GVCrosstabValue::Number) {
    wchar_t buffer[64];
    swprintf(buffer, 64, L"%.17g", cell.number);
    return buffer;
  }
  return quoted(cell.text);
}

std::wstring lower(std::wstring text) {
  for (wchar_t& c : text) c = static_cast<wchar_t>(towlower(c));
  return text;
}

}  // namespace

namespace {

// One entry of the report description: a table column (row or data column) or a
// computed field (subtotal, grand total).
struct DescEntry {
  std::wstring name;
  std::wstring label;
  std::wstring expression;  // computed fields only
  uint8_t type = 1;
  int32_t length = 20;
  int decimals = 0;           // a decimal column's (type 10)
  GVCrosstabGridColumn grid;  // its grid column, for the header texts
};

// A value's function name as written ("sum" of "sum(amount for crosstab)").
std::wstring functionOf(const std::wstring& value) { return value.substr(0, value.find(L'(')); }

// The crosstab function a total calls: a count is totalled with a sum; the totals of
// decimal columns add up decimals.
std::wstring totalFunction(const std::wstring& function, bool decimal) {
  std::wstring lowered = lower(function);
  return L"crosstab" + (lowered == L"count" ? std::wstring(L"sum") : lowered) + (decimal ? L"dec" : L"");
}

// An entry's type as its column's numbers give it: a decimal column (10) with the
// largest scale of its cells when every number is exact, a number column (2) otherwise,
// a char column (1) when a cell is a text.
void typeOf(const GVCrosstabColumn& column, DescEntry* e) {
  const int scale = numeric(column) ? exactScale(column) : -1;
  e->type = !numeric(column) ? 1 : scale >= 0 ? 10 : 2;
  e->decimals = scale >= 0 ? scale : 0;
}

// The description entries of a computed build: the row columns, the data columns with a
// subtotal per aggregate value after every data column that closes outer column levels
// (innermost level first), then a grand total per aggregate value. Every name is unique
// among all of them.
class Entries {
 public:
  Entries(const GVCrosstabBuild& build, const std::vector<std::wstring>& rowTexts,
          const std::vector<std::wstring>& valueTexts, int levels)
      : build_(build), rowTexts_(rowTexts), valueTexts_(valueTexts), levels_(levels) {
    for (const GVCrosstabColumn& column : build.Columns()) taken_.insert(lower(column.name));
    for (const GVCrosstabColumn& column : build.Columns()) {
      Add(column);
      if (!column.rowColumn && column.closedLevels > 0) Subtotals(column);
    }
    for (size_t v = 0; v < valueTexts.size(); ++v) GrandTotal(v);
  }
  const std::vector<DescEntry>& List() const { return entries_; }

 private:
  void Add(const GVCrosstabColumn& column) {
    DescEntry e;
    e.name = column.name;
    e.grid.kind = column.rowColumn ? GVCrosstabGridColumn::Row : GVCrosstabGridColumn::Data;
    e.grid.column = &column;
    if (column.rowColumn) {
      const std::wstring& text = rowTexts_[static_cast<size_t>(column.position)];
      e.label = gvCrosstabValidName(text) ? gvCrosstabHeadingText(text) : text;
    } else if (valueTexts_.size() == 1) {
      e.label = column.headers.empty() ? L" " : column.headers.back();
    } else {
      e.label = gvCrosstabValueHeader(valueTexts_[static_cast<size_t>(column.position)]);
    }
    typeOf(column, &e);
    // A row column of no rows (a placeholder group's) holds texts until it is retrieved.
    if (column.rowColumn && column.cells.empty()) e.type = 1;
    e.length = e.type != 1 ? 15 : static_cast<int32_t>(std::max<size_t>(20, longest(column)));
    entries_.push_back(e);
  }

  // The data column of value `value` in the column group of `closing`.
  const GVCrosstabColumn* GroupColumn(const GVCrosstabColumn& closing, size_t value) const {
    for (const GVCrosstabColumn& column : build_.Columns())
      if (!column.rowColumn && column.group == closing.group && column.position == static_cast<int>(value))
        return &column;
    return &closing;
  }

  // A name not taken yet: the name itself, else with "_" and the next free number.
  std::wstring Unique(const std::wstring& name) {
    std::wstring made = name;
    for (int n = 1; taken_.count(lower(made)); ++n) made = name + L"_" + std::to_wstring(n);
    taken_.insert(lower(made));
    return made;
  }

  void Subtotals(const GVCrosstabColumn& closing) {
    for (int level = 2; level <= closing.closedLevels + 1 && level <= levels_; ++level) {
      const size_t index = static_cast<size_t>(levels_ - level);  // outermost first
      if (index >= closing.headers.size()) continue;
      std::wstring text = closing.headers[index];
      if (levels_ > 2) {
        text.clear();
        for (size_t i = 0; i <= index; ++i) text += closing.headers[i];
      }
      // The text stands in a quoted expression inside quoted syntax.
      text = gvCrosstabEscape(gvCrosstabEscape(text));
      for (size_t v = 0; v < valueTexts_.size(); ++v) {
        const std::wstring& value = valueTexts_[v];
        if (!gvCrosstabIsAggregateValue(value)) continue;
        ++computed_;
        std::wstring base = functionOf(value) + L"_" + gvCrosstabValueStem(value);
        int earlier = 0;
        for (const DescEntry& e : entries_)
          if (!e.expression.empty() && e.name.compare(0, base.size(), base) == 0) ++earlier;
        std::wstring name = earlier ? base + L"_" + std::to_wstring(earlier) : base;
        if (base.size() >= 511 || (earlier && name.size() >= 508)) name = L"comp" + std::to_wstring(computed_);
        DescEntry e;
        e.name = Unique(name);
        e.label = L" ";
        typeOf(*GroupColumn(closing, v), &e);
        e.expression = totalFunction(functionOf(value), e.type == 10) + L"(" + std::to_wstring(v + 1) + L", " +
                       std::to_wstring(level) + L", ~\"" + text + L"~\")";
        e.length = 30;
        e.grid = {L"", GVCrosstabGridColumn::Subtotal, &closing, static_cast<int>(v), level};
        entries_.push_back(e);
      }
    }
  }

  void GrandTotal(size_t v) {
    const std::wstring& value = valueTexts_[v];
    if (!gvCrosstabIsAggregateValue(value)) return;
    ++computed_;
    std::wstring name = L"grand_" + functionOf(value) + L"_" + gvCrosstabValueStem(value);
    if (name.size() >= 511) name = L"comp" + std::to_wstring(computed_);
    DescEntry e;
    e.name = Unique(name);
    e.label = valueTexts_.size() == 1 ? L"Grand Total " : L" ";
    e.type = 2;
    for (const GVCrosstabColumn& column : build_.Columns())
      if (!column.rowColumn && column.position == static_cast<int>(v)) {
        typeOf(column, &e);
        break;
      }
    e.expression = totalFunction(functionOf(value), e.type == 10) + L"(" + std::to_wstring(v + 1) + L")";
    e.length = 30;
    e.grid = {L"", GVCrosstabGridColumn::GrandTotal, nullptr, static_cast<int>(v), 0};
    entries_.push_back(e);
  }

  const GVCrosstabBuild& build_;
  const std::vector<std::wstring>& rowTexts_;
  const std::vector<std::wstring>& valueTexts_;
  int levels_;
  std::set<std::wstring> taken_;
  std::vector<DescEntry> entries_;
  unsigned computed_ = 0;
};

// The COMPUTATIONS list: the function names of the values, while their texts are longer
// than five characters; two double quotes when no value is an aggregate.
std::wstring computations(const std::vector<std::wstring>& values) {
  bool aggregate = false;
  for (const std::wstring& value : values) aggregate = aggregate || gvCrosstabIsAggregateValue(value);
  if (!aggregate) return L"\"\"";
  std::wstring list;
  for (const std::wstring& value : values) {
    if (value.size() <= 5) break;
    const size_t open = value.find(L'(');
    if (open == std::wstring::npos) continue;
    if (open > 19) break;
    list += L"\"" + value.substr(0, open) + L"\" ";
  }
  return list;
}

// The look of an object of another report, as the generator copies it onto the object
// it writes: the texts its describe requests answer (null where it does not answer).
class Look {
 public:
  Look(GVInstance* report, const GVGobRecord* object, bool column) {
    t_ = GVObjectTemplate{};
    t_.kind = column ? GV_TEMPLATE_COLUMN : GV_TEMPLATE_COMPUTE;
    const std::wstring name = object->name;
    auto ask = [&](const wchar_t* attribute) -> const wchar_t* {
      wchar_t* answer = gvGridvaleDescribe(report->report, (name + L"." + attribute).c_str());
      std::wstring text = answer ? answer : L"";
      if (answer) KcPoolFree(report->pool, answer);
      if (text.empty() || text == L"!" || text == L"?") return nullptr;
      // A value with an expression is answered as its default, a tab and the expression.
      texts_.push_back(text);
      return texts_.back().c_str();
    };
    t_.font = {ask(L"font.height"),    ask(L"font.width"),         ask(L"font.weight"),  ask(L"font.italic"),
               ask(L"font.underline"), ask(L"font.strikethrough"), ask(L"font.charset"), ask(L"font.pitch"),
               ask(L"font.family"),    ask(L"font.face")};
    t_.background = {ask(L"background.mode"), ask(L"background.color")};
    t_.color = ask(L"color");
    t_.border = ask(L"border");
    t_.alignment = ask(L"alignment");
    t_.format = ask(L"format");
    t_.y = ask(L"y");
    t_.height = ask(L"height");
    t_.width = ask(L"width");
    if (column) t_.editKind = GV_TEMPLATE_EDIT;
    cell_ = &t_;
  }
  Look(const Look&) = delete;
  Look& operator=(const Look&) = delete;
  GVObjectTemplate** Cell() { return &cell_; }

 private:
  GVObjectTemplate t_;
  GVObjectTemplate* cell_ = nullptr;
  std::deque<std::wstring> texts_;
};

// The object of `look` whose look a description entry takes: a row column, subtotal
// or grand total the object of the same name; a data column the first-group column of
// the value of `look`'s definition written as its own value is. Null when `look` has
// none.
const GVGobRecord* lookObject(GVInstance* look, const DescEntry& e, const std::vector<std::wstring>& valueTexts) {
  if (!look || !look->report || !look->rowData) return nullptr;
  const GVTableData* table = look->rowData;
  if (e.grid.kind == GVCrosstabGridColumn::Data && e.grid.column) {
    auto* definition = reinterpret_cast<GVCrosstabGobRecord*>(look->report->FindCrosstabObject());
    std::vector<std::wstring> rows, values;
    if (!definition || !gvCrosstabListTexts(definition->rows, &rows) ||
        !gvCrosstabListTexts(definition->values, &values))
      return nullptr;
    const size_t value = static_cast<size_t>(e.grid.column->position);
    if (value >= valueTexts.size()) return nullptr;
    const auto same = std::find(values.begin(), values.end(), valueTexts[value]);
    if (same == values.end()) return nullptr;
    const int number = static_cast<int>(rows.size()) + 1 + static_cast<int>(same - values.begin());
    const GVGobRecord* object = number <= table->ColumnCount() ? table->columns[number].boundControl : nullptr;
    return object && object->kind == GV_GOB_COLUMN && object->name ? object : nullptr;
  }
  const uint16_t kind = e.expression.empty() ? GV_GOB_COLUMN : GV_GOB_COMPUTE;
  const GVGobRecord* found = nullptr;
  gvForEachBand(look, [&](GVBandRecord* band) {
    for (const GVGobRecord* gob = band->firstGob; gob && !found; gob = gob->next)
      if (gob->kind == kind && gob->name && _wcsicmp(gob->name, e.name.c_str()) == 0) found = gob;
  });
  return found;
}

std::wstring joined(const std::vector<std::wstring>& texts) {
  std::wstring out;
  for (size_t i = 0; i < texts.size(); ++i) out += (i ? L", " : L"") + texts[i];
  return out;
}

}  // namespace

std::wstring gvCrosstabResultSyntax(GVInstance* instance, const GVCrosstabBuild& build,
                                    std::vector<GVCrosstabHeaderWidth>* widths, GVInstance* look) {
  auto* crosstab = instance && instance->report
                       ? reinterpret_cast<GVCrosstabGobRecord*>(instance->report->FindCrosstabObject())
                       : nullptr;
  std::vector<std::wstring> rowTexts, columnTexts, valueTexts, sourceNames;
  if (!crosstab || !gvCrosstabListTexts(crosstab->rows, &rowTexts) ||
      !gvCrosstabListTexts(crosstab->columns, &columnTexts) || !gvCrosstabListTexts(crosstab->values, &valueTexts))
    return L"";
  const int levels = static_cast<int>(columnTexts.size());
  const Entries entries(build, rowTexts, valueTexts, levels);

  std::vector<GVSyntaxDescColumn> columns(entries.List().size() + 1);
  std::deque<Look> looks;
  for (size_t i = 0; i < entries.List().size(); ++i) {
    const DescEntry& e = entries.List()[i];
    GVSyntaxDescColumn& c = columns[i];
    wcsncpy(c.dbname, e.name.c_str(), GV_SYNTAX_NAME_CHARS - 1);
    c.type = e.type;
    c.length = e.length;
    c.decimals = static_cast<int16_t>(e.decimals);
    c.label = e.label.c_str();
    c.computedExpression = e.expression.empty() ? nullptr : e.expression.c_str();
    if (const GVGobRecord* object = lookObject(look, e, valueTexts)) {
      looks.emplace_back(look, object, e.expression.empty());
      c.objectTemplate = looks.back().Cell();
    }
  }
  GVSyntaxDescription description{};
  description.count = static_cast<int16_t>(entries.List().size());
  description.columns = columns.data();

  const int headers = levels + 1 + (valueTexts.size() > 1 ? 1 : 0);
  if (crosstab->sourceNames && !gvCrosstabSourceNames(crosstab->sourceNames, &sourceNames)) sourceNames.clear();
  std::wstring presentation =
      L" style(type=crosstab headers = " + std::to_wstring(headers) + L") gridvale(crosstab.dynamic = " +
      (crosstab->dynamic ? L"yes" : L"no") + L" units=" + std::to_wstring(instance->units) +
      L")  crosstab(crosstabonly = yes numrows = " + std::to_wstring(rowTexts.size()) + L"  numcolumns = " +
      std::to_wstring(columnTexts.size()) + L" numvalues = " + std::to_wstring(valueTexts.size()) + L" columns = " +
      quoted(joined(columnTexts)) + L" rows = " + quoted(joined(rowTexts)) + L" values = " +
      quoted(joined(valueTexts)) + L" sourcenames = " + quoted(joined(sourceNames)) + L" computations = " +
      computations(valueTexts) + L") ";

  KCPOOL pool = KcPoolCreate(0);
  if (!pool) return L"";
  GVSyntaxError error{};
  // The report retrieves by its source's SELECT and arguments.
  const std::wstring select = gvCrosstabSourceSelect(instance);
  const std::vector<uint8_t> arguments = gvCrosstabSourceArguments(instance);
  wchar_t* text =
      gvSyntaxFromDesc(pool, 0, &description, select.empty() ? nullptr : select.c_str(),
                       arguments.empty() ? nullptr : reinterpret_cast<const GV_SqlArgumentList*>(arguments.data()),
                       presentation.c_str(), &error, nullptr);
  std::wstring s = text ? text : L"";
  KcPoolDestroy(pool);
  if (s.empty()) return s;

  std::vector<GVCrosstabGridColumn> grid;
  for (const DescEntry& e : entries.List()) {
    grid.push_back(e.grid);
    grid.back().name = e.name;
  }
  GVCrosstabHeaderShape shape{columnTexts, valueTexts, std::max(1, gvPixelsToUnitsX(instance, 1))};
  s = gvCrosstabAddHeaderTexts(s, grid, shape, widths);

  const std::vector<GVCrosstabColumn>& cells = build.Columns();
  if (build.RowCount() > 0) {
    s += L"\r\ndata(";
    for (int32_t r = 0; r < build.RowCount(); ++r)
      for (size_t c = 0; c < cells.size(); ++c) s += (r || c ? L" " : L"") + literal(cells[c].cells[r]);
    s += L")\r\n";
  }
  return s;
}

std::wstring gvCrosstabFinishText(const GVCrosstabBuild& build) {
  std::vector<std::wstring> rowNames;
  for (const GVCrosstabColumn& column : build.Columns())
    if (column.rowColumn) rowNames.push_back(column.name);
  std::wstring s = L" gridvale.table.sort = \"";
  for (size_t i = 0; i < rowNames.size(); ++i) s += (i ? L", " : L"") + rowNames[i] + L" A";
  s += L"\"";
  if (rowNames.size() >= 2) {
    s += L" gridvale.sparse = \"";
    for (size_t i = 0; i + 1 < rowNames.size(); ++i) s += (i ? L"\t" : L"") + rowNames[i];
    s += L"\"";
  }
  const std::vector<std::wstring> texts = gvCrosstabDataTexts(build);
  for (size_t i = 0; i < texts.size(); ++i)
    s += (i ? L"\r\n\tgridvale.table.crosstabdata(" + std::to_wstring(i) + L")="
            : L"\r\n\tgridvale.table.crosstabdata=") +
         quoted(texts[i]) + L" ";
  return s;
}

GVInstance* gvCrosstabRebuild(GVInstance* instance, GVInstance* look) {
  std::unique_ptr<GVCrosstabBuild> build;
  // A dynamic generation needs no rows: over none it makes its placeholder group.
  const GVCrosstabOutcome outcome = gvCrosstabComputeRows(instance, &build, true);
  if (!outcome.computed || !build) {
    gvCrosstabShowMessage(instance, outcome.message);
    return nullptr;
  }
  gvCrosstabShowStatus(instance, 171);
  std::vector<GVCrosstabHeaderWidth> widths;
  const std::wstring source = gvCrosstabResultSyntax(instance, *build, &widths, look);
  wchar_t error[512] = {};
  GVInstance* made = gvCompile(source.c_str(), error, nullptr, nullptr);
  if (!made) {
    gvCrosstabShowMessage(instance, GV_CROSSTAB_MESSAGE_REFRESH);
    return nullptr;
  }
  if (made->report) {
    made->report->LoadRetainedRows();
    const std::wstring finish = gvCrosstabFinishText(*build) +
                                gvCrosstabHeaderWidthText(made, widths, std::max(1, gvPixelsToUnitsX(instance, 1)));
    if (wchar_t* failed = gvModify(made->report, finish.c_str())) {
      KcPoolFree(made->pool, failed);
      gvDestroyInstance(made);
      gvCrosstabShowMessage(instance, GV_CROSSTAB_MESSAGE_REFRESH);
      return nullptr;
    }
    gvSort(made, 0);
    // The rows it was computed from stay with it, for a definition changed later.
    gvCrosstabKeepSource(instance, made);
  }
  gvCrosstabShowMessage(instance, outcome.message);
  return made;
}
