// The readers of workspace files (their targets) and target files (their application and
// library list), line by line as text.
#pragma once

#include <string>
#include <vector>

namespace SourceControlNS {

bool ReadWorkspaceTargets(const wchar_t* workspace, std::vector<std::wstring>& targets);
bool ReadTargetFile(const wchar_t* target, std::wstring& application, std::wstring& applicationLibrary,
                    std::vector<std::wstring>& libraries);

}  // namespace SourceControlNS
