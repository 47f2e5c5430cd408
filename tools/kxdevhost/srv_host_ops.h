// kxdevhost's --invoke-answer: the answer a host session's call of a routine gives.
#pragma once

#include <string>
#include <vector>

namespace kxdevhost {

// --invoke-answer ROUTINE VALUE: every later call of the routine (any case) in a host
// session answers VALUE.
void InvokeAnswerOperation(const std::vector<std::wstring>& args, size_t& next);

}  // namespace kxdevhost
