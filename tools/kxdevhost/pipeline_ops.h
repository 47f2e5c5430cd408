// kxdevhost's pipeline painter group (pipeline_ops.cpp): --painter pipeline and --pipe.
#pragma once

#include <string>
#include <vector>

#include "dbtools_ops.h"

namespace kxdevhost {

// Whether the operation at hand is the group's: --pipe, or --painter pipeline.
bool IsPipelineOperation(const std::wstring& name, const std::vector<std::wstring>& args, size_t next);
// Runs it with its arguments from args[next]; `next` moves past them. `find` gives the
// connection of --db-add's name.
void PipelineOperation(const std::wstring& name, const std::vector<std::wstring>& args, size_t& next,
                       DbConnectionFinder find);

}  // namespace kxdevhost
