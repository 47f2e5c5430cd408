// The recognizer contexts an ink edit column's Factoid item offers: a fixed table of
// display names and factoid values, and the one choice text the item is given.
#pragma once

#include <string>

namespace gvprop {

struct GvFactoid {
  const wchar_t* display;
  const wchar_t* value;
};

// The table's rows in the order the menu shows them.
const GvFactoid* InkFactoids(int* count);

// The Factoid item's choice text of `count` rows (at most 1000 are taken; rows whose name
// or value is empty or null are left out): "Style=EditMenu\tItems=" (nothing in the reduced
// painter mode), the names separated by "|", then "\tValues=" and the values when any row
// was taken. Empty for a count below 1.
std::wstring FactoidMenuText(const GvFactoid* rows, int count, bool reducedMode);

}  // namespace gvprop
