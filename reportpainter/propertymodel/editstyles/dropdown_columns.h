// The column choices of a drop-down report: the names of the columns and computed fields
// of the report that a column drops down, and of its data definition's columns, found in
// the run-time session's library search list.
#pragma once

#include <string>
#include <vector>

struct RtSession;

namespace gvprop {

// The longest drop-down report name the painter looks up, and the longest choice it
// offers (a longer element name is cut to it).
constexpr size_t kDropDownNameMax = 389;

// The element names of report `name` in walk order, each once: the names of the column
// and computed-field controls band by band, then the data definition's column names not
// met before. Empty when no library of the session's list holds the report, when the name
// is empty, or when it is longer than kDropDownNameMax (it is not cut and looked up).
std::vector<std::wstring> DropDownColumnChoices(RtSession* session, const wchar_t* name);

}  // namespace gvprop
