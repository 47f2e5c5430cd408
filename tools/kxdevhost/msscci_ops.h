// kxdevhost's --msscci operations: a source-control provider driven through its MSSCCI
// exports as the IDE's source-control engine drives it.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

struct MsscciHost {
  std::function<std::wstring(const wchar_t* what)> take;      // the next argument
  std::function<std::wstring(const wchar_t* what)> takePath;  // with Linux paths made Z: paths
  std::function<bool()> moreArguments;                        // an argument that is no operation follows
  std::function<void(const std::wstring& line)> line;
  HWND owner;
};

// --msscci OPERATION ARGS...
void MsscciOperation(MsscciHost& host);

// The registry key below HKEY_CURRENT_USER that stands for HKEY_LOCAL_MACHINE in this process.
void MsscciOverrideMachineKey(const std::wstring& key);

// The provider's context is given back and the module freed.
void MsscciClose();
