// Reports with inline rows for the aggregate, group and dependency tests: a
// source is put together from column definitions, data rows and extra sections, compiled,
// given its data side (the rows move into the primary buffer), registered (which
// binds the aggregates) and recalculated; values are read back as text.
#pragma once

#include <gtest/gtest.h>

#include <stdio.h>
#include <wchar.h>

#include <string>
#include <vector>

#include "core/instance.h"
#include "core/instance_api.h"
#include "expr/agg.h"
#include "expr/deps.h"
#include "expr/eval.h"
#include "core/gob_record.h"
#include "kxcommon/kc_decimal.h"
#include "kxsupport/utf8.h"
#include "model/gridvale.h"
#include "expr/syntax_context.h"
#include "rowdata/group_breaks.h"
#include "rowstore/row_buffers.h"
#include "rowstore/table_data.h"

namespace aggtest {

using kxsupport::Narrow;

// "x:number,y:char(10)" as table column definitions.
inline std::wstring Columns(const std::wstring& definitions) {
  std::wstring out;
  size_t start = 0;
  while (start < definitions.size()) {
    size_t comma = definitions.find(L',', start);
    if (comma == std::wstring::npos) comma = definitions.size();
    const std::wstring definition = definitions.substr(start, comma - start);
    const size_t colon = definition.find(L':');
    const std::wstring name = definition.substr(0, colon), type = definition.substr(colon + 1);
    out += L"column=(type=" + type + L" name=" + name + L" dbname=\"" + name + L"\") ";
    start = comma + 1;
  }
  return out;
}

// A whole report: bands, the table, the rows (when any) and further sections.
inline std::wstring Source(const std::wstring& columns, const std::wstring& rows, const std::wstring& extra) {
  std::wstring text =
      L"release 17;\r\ngridvale(processing=0)\r\nheader(height=20)\r\ndetail(height=20)\r\n"
      L"summary(height=20)\r\nfooter(height=20)\r\ntable(" +
      Columns(columns) + L"retrieve=\"select 1\")\r\n";
  if (!rows.empty()) text += L"data(" + rows + L")\r\n";
  return text + extra;
}

// A computed field in the detail band.
inline std::wstring Compute(const std::wstring& name, const std::wstring& expression,
                            const std::wstring& band = L"detail") {
  return L"compute(band=" + band + L" expression=\"" + expression + L"\" name=" + name +
         L" x=\"0\" y=\"0\" height=\"10\" width=\"10\")\r\n";
}

// The value of a result as text: null, numbers with ten digits, 'texts', decimals
// as their digits, dates yyyy-mm-dd, times hh:mm:ss.
inline std::wstring Render(const GVEvalResult& value) {
  if (value.typeClass == GV_CLASS_BOOLEAN) return value.boolean ? L"true" : L"false";
  if (value.isNull) return L"null";
  wchar_t buffer[64] = {};
  switch (value.typeClass) {
    case GV_CLASS_STRING:
      return L"'" + std::wstring(value.text ? value.text->text : L"") + L"'";
    case GV_CLASS_DECIMAL:
      KcDecToText(buffer, &value.decimal);
      return buffer;
    case GV_CLASS_DATE:
      swprintf(buffer, 64, L"%04d-%02d-%02d", value.datetime.year + 1900, value.datetime.month + 1, value.datetime.day);
      return buffer;
    case GV_CLASS_TIME:
      swprintf(buffer, 64, L"%02d:%02d:%02d", value.datetime.hour, value.datetime.minute, value.datetime.second);
      return buffer;
    default:
      swprintf(buffer, 64, L"%.10g", value.number);
      return buffer;
  }
}

class Report {
 public:
  explicit Report(const std::wstring& source) {
    wchar_t error[GV_SYNTAX_ERROR_SIZE] = {};
    instance = gvCompile(source.c_str(), error, nullptr, nullptr);
    error[GV_SYNTAX_ERROR_SIZE - 1] = L'\0';
    this->error = error;
    if (instance && instance->report) instance->report->InitData();
  }
  Report(const Report&) = delete;
  Report& operator=(const Report&) = delete;
  ~Report() {
    if (instance) gvDestroyInstance(instance);
  }

  bool ok() const { return instance && instance->rowData && instance->rowData->primary; }
  GVTableData* table() const { return instance->rowData; }
  int32_t rows() const { return table()->primary->rowCount; }

  // Registers every gob (binding the aggregates) and computes everything.
  void Prepare(uint32_t leftOut = 0) {
    for (int32_t r = 0; r < rows() && r < 32; ++r)
      if (leftOut & (1u << r)) gvRowHeader(table()->primary->RowAt(r))->state |= GV_ROW_EXCLUDED;
    gvExprDependsAddReport(instance);
    gvRecalcAndRegroup(instance);
  }

  GVGobRecord* Gob(const wchar_t* name) const {
    return instance->nameTable ? static_cast<GVGobRecord*>(KcHashFind(instance->nameTable, name)) : nullptr;
  }
  GVExprNode* Expression(const wchar_t* name) const {
    GVGobRecord* gob = Gob(name);
    return gob && gob->kind == GV_GOB_COMPUTE ? reinterpret_cast<GVComputeGobRecord*>(gob)->expression : nullptr;
  }

  // The computed field's value at a row, as text.
  std::wstring Value(const wchar_t* name, int32_t row) const {
    GVExprNode* expression = Expression(name);
    if (!expression) return L"<no field>";
    GVEvalContext context{};
    gvEvalContextInit(&context, instance, row, GV_EVAL_PRIMARY);
    GVEvalResult result{};
    gvEvalValue(expression, &context, &result);
    std::wstring text = Render(result);
    gvEvalResultRelease(instance, &result);
    return text;
  }
  // The values at every row, separated by "|".
  std::wstring Values(const wchar_t* name) const {
    std::wstring out;
    for (int32_t r = 0; r < rows(); ++r) out += (r ? L"|" : L"") + Value(name, r);
    return out;
  }
  // A cell of the primary buffer as text (number columns).
  double Number(int32_t row, int column) const {
    const void* slot = table()->primary->GetItem(row, column);
    return slot ? *static_cast<const double*>(slot) : GV_NO_VALUE;
  }
  std::wstring Text(int32_t row, int column) const {
    const void* slot = table()->primary->GetItem(row, column);
    return slot ? static_cast<const wchar_t*>(slot) : L"null";
  }

  GVInstance* instance = nullptr;
  std::wstring error;
};

}  // namespace aggtest
