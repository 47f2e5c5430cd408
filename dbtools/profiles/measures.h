// What the measures share with the editors: the type class of an engine data type.
#pragma once

#include <cstdint>

namespace kxdb {

// The type class of the display-format and validation lists (80 string, 81 number, 82
// date, 83 time, 84 date and time, 0 none) for an engine data type.
int32_t FormatTypeOf(int32_t dataType);

}  // namespace kxdb
