// The code table of a check box column: up to three rows, one per state (on, off, other),
// separated by a single "/"; each row is the display text, a tab and the data value. A "/"
// inside a text or value is written doubled, and a text that begins with "/" gets a blank
// in front of it. Every row carries the same display text.
#pragma once

#include <string>

namespace gvprop {

// The longest text the check box's items take.
constexpr size_t kCheckboxItemMax = 255;

struct GvCheckboxValues {
  std::wstring text;
  std::wstring on;
  std::wstring off;
  std::wstring other;
};

// The items of a stored code table (null or empty: all empty). A part of any length is
// read whole; each item keeps at most kCheckboxItemMax characters of it. A table without
// tab gives no text; a fourth row and anything after it are ignored.
GvCheckboxValues ParseCheckboxCodeTable(const wchar_t* table);

// The code table of the items: rows on and off, and the other row when `threeStates`.
// An empty data value is written as "0" and made "0" in `values` too, as the items then
// show it.
std::wstring ComposeCheckboxCodeTable(GvCheckboxValues& values, bool threeStates);

// Whether two of the data values (on, off and, with `threeStates`, other) are equal.
bool CheckboxValuesClash(const GvCheckboxValues& values, bool threeStates);

}  // namespace gvprop
