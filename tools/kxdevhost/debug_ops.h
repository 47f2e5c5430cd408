// kxdevhost's --debug operations: a debug session driven as the IDE's debugger drives it.
#pragma once

#include <functional>
#include <string>

struct DebugOpsHost {
  std::function<std::wstring(const wchar_t* what)> take;      // the next argument
  std::function<std::wstring(const wchar_t* what)> takePath;  // with Linux paths made Z: paths
  std::function<bool()> moreArguments;                        // an argument that is no operation follows
  std::function<void(const std::wstring& line)> line;
  std::function<void()> pump;  // the host's message loop, once
};

// --debug OPERATION ARGS...
void DebugOperation(DebugOpsHost& host);

// Releases the session left open.
void DebugClose();
