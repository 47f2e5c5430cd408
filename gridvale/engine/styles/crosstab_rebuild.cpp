#include "styles/crosstab_rebuild.h"

#include <wctype.h>

#include <algorithm>
#include <set>
#include <memory>

#include "core/gob_record.h"
#include "core/instance.h"
#include "core/instance_api.h"
#include "expr/expr_node.h"
#include "expr/syntax_context.h"
#include "model/gridvale.h"
#include "styles/crosstab_build.h"
#include "styles/crosstab_headers.h"
#include "styles/crosstab_names.h"
#include "styles/crosstab_source.h"

namespace {

std::wstring quoted(const std::wstring& text) { return L"\"" + gvCrosstabEscape(text) + L"\""; }

const wchar_t* listText(const GVExprNode* node) {
  return node && node->code == GV_EXPR_LIST ? reinterpret_cast<const GVExprList*>(node)->text : nullptr;
}

// A column is a number column when every cell it holds is a number.
bool numeric(const GVCrosstabColumn& column) {
  for (const GVCrosstabValue& cell : column.cells)
    if (cell.kind == GVCrosstabValue::Text) return false;
  return true;
}

size_t longest(const GVCrosstabColumn& column) {
  size_t length = 1;
  for (const GVCrosstabValue& cell : column.cells) length = std::max(length, cell.Shown().size());
  return std::min<size_t>(length, 32000);
}

// A cell as a value of the data section: numbers with every digit they carry.
std::wstring literal(const GVCrosstabValue& cell) {
  if (cell.kind == GVCrosstabValue::Null) return L"null";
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

std::wstring gvCrosstabResultSyntax(GVInstance* instance, const GVCrosstabBuild& build) {
  const std::vector<GVCrosstabColumn>& columns = build.Columns();
  auto* crosstab = instance && instance->report
                       ? reinterpret_cast<GVCrosstabGobRecord*>(instance->report->FindCrosstabObject())
                       : nullptr;
  std::wstring s = L"release 17;\r\n";
  s += L"gridvale(units=0 color=1073741824 processing=4";
  if (crosstab && crosstab->dynamic) s += L" crosstab.dynamic=yes";
  s += L")\r\nheader(height=24)\r\nsummary(height=0)\r\nfooter(height=0)\r\ndetail(height=20)\r\n";

  s += L"table(";
  std::vector<bool> numbers;
  for (const GVCrosstabColumn& column : columns) {
    numbers.push_back(numeric(column));
    s += L"column=(type=" +
         (numbers.back() ? std::wstring(L"number") : L"char(" + std::to_wstring(longest(column)) + L")");
    s += L" updatewhereclause=no name=" + column.name + L" dbname=" + quoted(column.name) + L")\r\n ";
  }
  const std::vector<std::wstring> texts = gvCrosstabDataTexts(build);
  for (size_t i = 0; i < texts.size(); ++i)
    s += (i ? L"crosstabdata(" + std::to_wstring(i) + L")=" : std::wstring(L"crosstabdata=")) + quoted(texts[i]) + L" ";
  s += L")\r\n";

  if (build.RowCount() > 0) {
    s += L"data(";
    for (int32_t r = 0; r < build.RowCount(); ++r)
      for (size_t c = 0; c < columns.size(); ++c) s += (r || c ? L" " : L"") + literal(columns[c].cells[r]);
    s += L")\r\n";
  }

  // Header texts are named after their columns, apart from every column and each other.
  std::set<std::wstring> taken;
  for (const GVCrosstabColumn& column : columns) taken.insert(lower(column.name));
  for (size_t c = 0; c < columns.size(); ++c) {
    const GVCrosstabColumn& column = columns[c];
    std::wstring textName = column.name + L"_t";
    for (int n = 1; taken.count(lower(textName)); ++n) textName = column.name + L"_t" + std::to_wstring(n);
    taken.insert(lower(textName));
    const std::wstring x = std::to_wstring(4 + 84 * c);
    const std::wstring header = column.rowColumn || column.headers.empty() ? column.name : column.headers.back();
    s += L"text(band=header alignment=\"2\" border=\"0\" color=\"0\" x=\"" + x +
         L"\" y=\"4\" height=\"16\" width=\"80\" text=" + quoted(header) + L" name=" + textName + L")\r\n";
    s += L"column(band=detail id=" + std::to_wstring(c + 1) + L" alignment=\"" + (numbers[c] ? L"1" : L"0") +
         L"\" border=\"0\" color=\"0\" x=\"" + x + L"\" y=\"2\" height=\"16\" width=\"80\" name=" + column.name +
         L")\r\n";
  }

  if (crosstab) {
    s += L"crosstab(band=foreground";
    if (const wchar_t* text = listText(crosstab->columns)) s += L" columns=" + quoted(text);
    if (const wchar_t* text = listText(crosstab->rows)) s += L" rows=" + quoted(text);
    if (const wchar_t* text = listText(crosstab->values)) s += L" values=" + quoted(text);
    if (crosstab->sourceNames) s += L" sourcenames=" + quoted(crosstab->sourceNames);
    s += crosstab->crosstabOnly ? L" crosstabonly=yes" : L" crosstabonly=no";
    s += L")\r\n";
  }
  return s;
}

GVInstance* gvCrosstabRebuild(GVInstance* instance) {
  std::unique_ptr<GVCrosstabBuild> build;
  const GVCrosstabOutcome outcome = gvCrosstabComputeRows(instance, &build);
  if (!outcome.computed || !build) {
    gvCrosstabShowMessage(instance, outcome.message);
    return nullptr;
  }
  gvCrosstabShowStatus(instance, 171);
  const std::wstring source = gvCrosstabResultSyntax(instance, *build);
  wchar_t error[512] = {};
  GVInstance* made = gvCompile(source.c_str(), error, nullptr, nullptr);
  if (!made) {
    gvCrosstabShowMessage(instance, GV_CROSSTAB_MESSAGE_REFRESH);
    return nullptr;
  }
  if (made->report) made->report->LoadRetainedRows();
  gvCrosstabShowMessage(instance, outcome.message);
  return made;
}
