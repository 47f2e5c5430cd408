// kxdevhost's --ocl client operations: the application server's management and repository
// clients driven through their wrappers, one operation a command.
#pragma once

#include <string>
#include <vector>

namespace kxdevhost {

// --ocl client mgmt|repo HOST PORT USER PASS: a new current client ("1");
// --ocl client OPERATION ARGS...: one wrapper operation on the current client, its answer
// on one line (numbers in decimal, texts with U+000C as \f, a missing text as null). An
// argument "-" stands for a missing text; lists are written A|B.
void OclClientOperation(const std::vector<std::wstring>& args, size_t& next);

// Destroys the current client.
void OclClientClose();

}  // namespace kxdevhost
