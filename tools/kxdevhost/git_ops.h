// kxdevhost's --git operations: kxgit.dll driven through its exports as the outside
// source-control module drives it, on one repository of the host's.
#pragma once

#include <functional>
#include <string>

struct GitHost {
  std::function<std::wstring(const wchar_t* what)> take;  // the next argument
  std::function<bool()> moreArguments;                    // an argument that is no operation follows
  std::function<void(const std::wstring& line)> line;
};

// --git OPERATION ARGS...
void GitOperation(GitHost& host);

// The repository and remote are released and libgit2 shut down.
void GitClose();
