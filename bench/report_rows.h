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
