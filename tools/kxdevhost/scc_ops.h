// kxdevhost's --scc operations: the source-control engine of kxlibrary driven through
// its exports and interfaces as the library painter drives it.
#pragma once

#include <functional>
#include <string>

struct SccHost {
  std::function<std::wstring(const wchar_t* what)> take;      // the next argument
  std::function<std::wstring(const wchar_t* what)> takePath;  // with Linux paths made Z: paths
  std::function<bool()> moreArguments;                        // an argument that is no operation follows
  std::function<void(const std::wstring& line)> line;
  std::function<void()> pump;  // the host's message loop, once
};

// --scc OPERATION ARGS...
void SccOperation(SccHost& host);

// The engine is released (disconnected first) and kxlibrary freed.
void SccClose();
