// The grammar of a query-mode criteria cell: what a user types into a criteria row
// ("> 5", "like 'A%'", "or in (1,2)", "not like 'x'") cut into operator, connector
// and value tokens. The tokens keep values as the user typed them; only the criteria
// writer turns them into SQL, and always as typed, quoted literals.
#pragma once

#include <stdint.h>

#include <functional>
#include <string>
#include <vector>

#include "kxcommon/kc_pool.h"

enum : int16_t {
  GV_CRITERIA_OPERATOR = 1,
  GV_CRITERIA_CONNECTOR = 2,
  GV_CRITERIA_VALUE = 3,
};

struct GVCriteriaToken {
  int16_t kind = 0;      // GV_CRITERIA_*
  std::wstring text;     // operator, connector or value as typed; an in-list as "(a,b)"
  int16_t implicit = 0;  // 1 for an "=" the user did not type
  bool inList = false;   // a value that is an in-list: its items are in `items`
  std::vector<std::wstring> items;
};

using GVCriteriaCell = std::vector<GVCriteriaToken>;

// What the grammar needs to know of the cell's column and place.
struct GVCriteriaCellRules {
  uint8_t columnType = 1;  // GV_COL_* of the column
  bool earlier = false;    // an earlier cell of the criteria holds tokens
  bool nestedChild = false;
  // In a nested child: whether ":name" names a column or field of the parent report.
  std::function<bool(const std::wstring&)> parentHasName;
};

// 1 for the column types whose criteria are numbers (number, decimal, real, long, ulong).
bool gvCriteriaNumericType(uint8_t type);

// Parses `text` into `cell` (emptied first): 0 accepted, 1 rejected (the cell is then
// empty). `pool` serves the scanner.
int gvParseCriteriaCell(KCPOOL pool, const wchar_t* text, const GVCriteriaCellRules& rules, GVCriteriaCell* cell);
