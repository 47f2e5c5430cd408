// kxdevhost's groups over the development core's CP_ layer, migration and conversion.
#pragma once

#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "host_ops.h"

namespace kxdevhost {

// An export of kxdevcore by name, typed as its declaration; ends the program without it.
template <class F>
F* BindDevcore(HMODULE devcore, const char* name) {
  auto* function = reinterpret_cast<F*>(reinterpret_cast<void*>(GetProcAddress(devcore, name)));
  if (!function) Fail(L"kxdevcore.dll has no " + std::wstring(name, name + strlen(name)));
  return function;
}
#define KXDEVHOST_BIND(name) ::kxdevhost::BindDevcore<decltype(name)>(devcore, #name)

// A ";"-separated list of paths (Linux paths made Z: paths), empty items skipped.
inline std::vector<std::wstring> SplitPathList(const std::wstring& list) {
  std::vector<std::wstring> items;
  for (size_t at = 0; at <= list.size();) {
    const size_t stop = std::min(list.find(L';', at), list.size());
    if (stop > at) items.push_back(WinePathOf(list.substr(at, stop - at)));
    at = stop + 1;
  }
  return items;
}

inline std::vector<const wchar_t*> PointersOf(const std::vector<std::wstring>& items) {
  std::vector<const wchar_t*> pointers;
  for (const std::wstring& item : items) pointers.push_back(item.c_str());
  return pointers;
}

// --cp OPERATION ARGS...
void CpOperation(HMODULE devcore, const std::vector<std::wstring>& args, size_t& next);
// --migrate OPERATION ARGS...
void MigrateOperation(HMODULE devcore, const std::vector<std::wstring>& args, size_t& next);
// --convert OPERATION ARGS...
void ConvertOperation(HMODULE devcore, const std::vector<std::wstring>& args, size_t& next);

}  // namespace kxdevhost
