// Reports with inline rows for the geometry and layout tests: a source is put
// together from bands, columns, rows and gob sections in pixel units (units=1, so
// that every length in the source is a length in pixels), compiled, given its
// window-less data side and its group breaks.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "core/instance.h"
#include "core/instance_api.h"
#include "expr/deps.h"
#include "gobs/gob_objects.h"
#include "core/gob_record.h"
#include "kxsupport/utf8.h"
#include "layout/page_layout.h"
#include "model/gridvale.h"
#include "expr/syntax_context.h"
#include "rowdata/group_breaks.h"
#include "rowstore/row_buffers.h"
#include "rowstore/table_data.h"

namespace layouttest {

using kxsupport::Narrow;

// The parts of a report source.
struct Parts {
  std::wstring report = L"";  // extra attributes of the gridvale clause
  std::wstring bands = L"header(height=20)\r\ndetail(height=30)\r\nsummary(height=10)\r\nfooter(height=5)\r\n";
  std::wstring columns = L"column=(type=char(20) name=g dbname=\"g\") column=(type=number name=n dbname=\"n\")";
  std::wstring rows;  // the DATA values; empty: no rows
  std::wstring sections;
};

// DATA values of the two-column table: one "g" text per letter of `groups` and n = the
// row's number.
inline std::wstring Rows(const std::wstring& groups) {
  std::wstring out;
  int n = 1;
  for (wchar_t g : groups) {
    if (!out.empty()) out += L", ";
    out += L"\"";
    out += g;
    out += L"\" " + std::to_wstring(n++);
  }
  return out;
}

inline std::wstring SourceOf(const Parts& parts) {
  std::wstring text = L"release 17;\r\ngridvale(units=1 processing=0 " + parts.report + L")\r\n" + parts.bands +
                      L"table(" + parts.columns + L" retrieve=\"select g, n from t\")\r\n";
  if (!parts.rows.empty()) text += L"data(" + parts.rows + L")\r\n";
  return text + parts.sections;
}

class Report {
 public:
  explicit Report(const Parts& parts) : Report(SourceOf(parts)) {}
  explicit Report(const std::wstring& source) {
    wchar_t error[GV_SYNTAX_ERROR_SIZE] = {};
    instance = gvCompile(source.c_str(), error, nullptr, nullptr);
    error[GV_SYNTAX_ERROR_SIZE - 1] = L'\0';
    this->error = error;
    if (!instance || !instance->report) return;
    instance->report->InitData();
    gvExprDependsAddReport(instance);
    gvRecalcAndRegroup(instance);
  }
  Report(const Report&) = delete;
  Report& operator=(const Report&) = delete;
  ~Report() {
    if (instance) gvDestroyInstance(instance);
  }

  bool ok() const { return instance && instance->report && instance->rowData && instance->rowData->primary; }
  GVGridvale* report() const { return instance->report; }
  GVLayoutState* state() const { return gvLayoutState(instance); }
  int32_t rows() const { return instance->rowData->primary->rowCount; }

  GVGobRecord* Gob(const wchar_t* name) const { return instance->report->FindObjectByName(name); }
  GVGob* Object(const wchar_t* name) const { return instance->report->FindGob(Gob(name)); }

  GVRowLayout* Layout(int32_t row) const {
    return gvRowOwnLayout(instance->rowData, instance->rowData->primary->RowAt(row));
  }
  int32_t Y(int32_t row) const { return Layout(row)->yOffset; }
  int32_t Height(int32_t row) const { return Layout(row)->height; }
  GVRowLayoutExtra* Extra(int32_t row) const { return gvRowLayoutExtra(instance, row); }

  // The row tops joined by "|".
  std::string Tops() const {
    std::string out;
    for (int32_t r = 0; r < rows(); ++r) out += (r ? "|" : "") + std::to_string(Y(r));
    return out;
  }

  GVInstance* instance = nullptr;
  std::wstring error;
};

}  // namespace layouttest
