// What the output benchmarks share: a report compiled once from its source, and its
// values as the report shows them, read once.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/instance.h"
#include "core/instance_api.h"
#include "model/gridvale.h"
#include "expr/syntax_context.h"
#include "rowstore/item_access.h"

// A grid of `columns` columns over `rows` rows of its own data: odd columns texts holding
// the markup characters ("row N <&> "), even ones numbers (N x 1.25), each shown by a
// detail column 70 units apart; `tabbed` gives them tab order and no edit limit, and
// `sections` stands between the controls and the data.
inline std::wstring GridReportSource(int rows, int columns, bool tabbed, const std::wstring& sections = L"") {
  std::wstring source = L"release 17;\r\ngridvale(processing=0)\r\ndetail(height=20)\r\ntable(";
  for (int c = 1; c <= columns; ++c)
    source += L"column=(type=" + std::wstring(c % 2 ? L"char(20)" : L"number") + L" name=c" + std::to_wstring(c) +
              L" dbname=\"c" + std::to_wstring(c) + L"\") ";
  source += L")\r\n";
  for (int c = 1; c <= columns; ++c)
    source += L"column(band=detail id=" + std::to_wstring(c) + L" x=\"" + std::to_wstring(c * 70) +
              L"\" y=\"2\" height=\"16\" width=\"66\" name=c" + std::to_wstring(c) +
              (tabbed ? L" tabsequence=" + std::to_wstring(c * 10) + L" edit.limit=0" : std::wstring()) + L")\r\n";
  source += sections + L"data(";
  for (int r = 0; r < rows; ++r)
    for (int c = 1; c <= columns; ++c)
      source += std::wstring(r || c > 1 ? L", " : L"") +
                (c % 2 ? L"\"row " + std::to_wstring(r) + L" <&> \"" : std::to_wstring(r * 1.25));
  return source + L")\r\n";
}

// The compiled report with its data initialised; a source that does not compile ends
// the benchmark, naming `what`.
inline GVInstance* CompileReportOrExit(const std::wstring& source, const char* what) {
  wchar_t error[GV_SYNTAX_ERROR_SIZE] = {};
  GVInstance* made = gvCompile(source.c_str(), error, nullptr, nullptr);
  if (!made) {
    std::fprintf(stderr, "the %s report does not compile: %ls\n", what, error);
    std::exit(1);
  }
  made->report->InitData();
  return made;
}

// The compiled report with the rows of its data section loaded; a source that does not
// compile ends the benchmark.
inline GVInstance* CompileRetainedReportOrExit(const std::wstring& source) {
  wchar_t error[GV_SYNTAX_ERROR_SIZE] = {};
  GVInstance* made = gvCompile(source.c_str(), error, nullptr, nullptr);
  if (!made || !made->report) {
    std::fprintf(stderr, "the report does not compile: %ls\n", error);
    std::exit(1);
  }
  made->report->LoadRetainedRows();
  return made;
}

// Every item's display text, row by row.
inline std::vector<std::wstring> ItemTexts(GVInstance* instance, int rows, int columns) {
  std::vector<std::wstring> made;
  for (int r = 1; r <= rows; ++r)
    for (int c = 1; c <= columns; ++c) {
      wchar_t buffer[64] = {};
      wchar_t* text = buffer;
      gvItemGetText(instance->rowData, instance, 0, r, c, &text, 0, 64, nullptr, nullptr, 0, nullptr);
      made.emplace_back(buffer);
    }
  return made;
}
