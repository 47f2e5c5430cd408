// kxdevhost's --pdbg operations: kxdebugclient's remote debug session driven through its
// exports as an outside debugger front end drives it.
#pragma once

#include <functional>
#include <string>

struct RemoteDebugHost {
  std::function<std::wstring(const wchar_t* what)> take;  // the next argument
  std::function<void(const std::wstring& line)> line;
};

// --pdbg OPERATION ARGS...
void RemoteDebugOperation(RemoteDebugHost& host);

// The debugged instances of kxremotedebug's current session (`library`), as
// "inst ID SEQ PKG COMP STATE" lines, then "current I".
void RemoteInstanceLines(void* library, const std::function<void(const std::wstring& line)>& line);

// The session is released and the module freed.
void RemoteDebugClose();
