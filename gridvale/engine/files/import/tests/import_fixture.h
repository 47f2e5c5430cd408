// What the import tests share: a report of a text, a long, a number and a date column,
// its rows read back as text, files written byte by byte, and imports through the
// report's output facade.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <stdio.h>

#include <string>
#include <vector>

#include "control/report_ops.h"
#include "core/instance_api.h"
#include "layout/tests/layout_fixture.h"
#include "model/output_facade.h"

namespace importtest {

using layouttest::Narrow;
using layouttest::Parts;
using layouttest::Report;

// Name, count, amount and day: a text, a long, a number and a date.
inline Parts Table(const std::wstring& settings = L"") {
  Parts parts;
  parts.columns =
      L"column=(type=char(60) name=name dbname=\"name\") column=(type=long name=count dbname=\"count\") "
      L"column=(type=number name=amount dbname=\"amount\") column=(type=date name=day dbname=\"day\")";
  parts.sections =
      L"column(band=detail id=1 x=\"0\" y=\"0\" height=\"16\" width=\"80\" name=name)\r\n"
      L"column(band=detail id=2 x=\"100\" y=\"0\" height=\"16\" width=\"60\" name=count)\r\n"
      L"column(band=detail id=3 x=\"200\" y=\"0\" height=\"16\" width=\"60\" name=amount)\r\n"
      L"column(band=detail id=4 x=\"300\" y=\"0\" height=\"16\" width=\"60\" format=\"yyyy-mm-dd\" name=day)\r\n" +
      settings;
  return parts;
}

// The item's text, "<null>" for a null value.
inline std::wstring Item(Report& report, int32_t row, int32_t column) {
  std::vector<wchar_t> text(512);
  int32_t length = static_cast<int32_t>(text.size());
  const int32_t result = gvGetItemString(report.report(), row, column, 0, 0, text.data(), &length);
  if (result == -6) return L"<null>";
  return result == 0 ? std::wstring(text.data()) : L"<" + std::to_wstring(result) + L">";
}

// The rows as "a|b|c|d" lines.
inline std::vector<std::wstring> Rows(Report& report) {
  std::vector<std::wstring> out;
  for (int32_t r = 1; r <= report.rows(); ++r) {
    std::wstring line;
    for (int c = 1; c <= 4; ++c) line += (c > 1 ? L"|" : L"") + Item(report, r, c);
    out.push_back(line);
  }
  return out;
}

inline void WriteFile(const std::wstring& path, const std::string& bytes) {
  FILE* file = _wfopen(path.c_str(), L"wb");
  ASSERT_NE(file, nullptr);
  fwrite(bytes.data(), 1, bytes.size(), file);
  fclose(file);
}

// An import of `source` (a file's name or the text) with the flags and rows.
inline int32_t Import(Report& report, const std::wstring& source, int flags, int32_t startRow = 1, int32_t endRow = 0) {
  GVImportRequest request = {source.c_str(), static_cast<int16_t>(flags)};
  request.startRow = startRow;
  request.endRow = endRow;
  return report.report()->ImportFile(&request);
}

}  // namespace importtest
