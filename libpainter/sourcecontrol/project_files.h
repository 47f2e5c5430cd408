// The readers of workspace files (their targets) and target files (their application and
// library list), over the key-file reader; false for a file that is missing, damaged or
// holds nothing of its kind.
#pragma once

#include <string>
#include <vector>

namespace SourceControlNS {

bool ReadWorkspaceTargets(const wchar_t* workspace, std::vector<std::wstring>& targets);
bool ReadTargetFile(const wchar_t* target, std::wstring& application, std::wstring& applicationLibrary,
                    std::vector<std::wstring>& libraries);

}  // namespace SourceControlNS
