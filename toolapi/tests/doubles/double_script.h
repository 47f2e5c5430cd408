// The tests' side of the scripted development core (devcore_double.cpp): loading it
// before kxtoolapi loads "kxdevcore.dll" by name, and its script and call log.
#pragma once

#include <windows.h>

#include <string>

#include "kxsupport/temp.h"

namespace kxdouble {

// Loads bin/doubles/NAME beside the test program: the loaded module is the one a
// later load by name gets.
inline bool Load(const wchar_t* name) {
  wchar_t path[MAX_PATH];
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring text = path;
  text = text.substr(0, text.find_last_of(L"\\/") + 1) + L"doubles\\" + name;
  return LoadLibraryW(text.c_str()) != nullptr;
}
inline bool LoadDevCore() { return Load(L"kxdevcore.dll"); }

// A fresh call log and an empty script; gives the log's path.
inline std::wstring Reset() {
  for (const wchar_t* name :
       {L"KXDOUBLE_STATUS", L"KXDOUBLE_MESSAGES", L"KXDOUBLE_NOCOPY", L"KXDOUBLE_PAIRS", L"KXDOUBLE_LISTED",
        L"KXDOUBLE_NOBUILDER", L"KXDOUBLE_INIT", L"KXDOUBLE_DETAIL", L"KXDOUBLE_BUILD", L"KXDOUBLE_RUN",
        L"KXDOUBLE_READ", L"KXDOUBLE_SCC_FACTORY", L"KXDOUBLE_SCC_CONNECT", L"KXDOUBLE_SCC_SETTARGET",
        L"KXDOUBLE_SCC_EXCLUDE", L"KXDOUBLE_SCC_REFRESH", L"KXDOUBLE_SCC_LATEST", L"KXDOUBLE_SCC_TARGETS"})
    SetEnvironmentVariableW(name, nullptr);
  const std::wstring log = kxsupport::FreshTempPath(L"kxdouble", L"log.txt");
  SetEnvironmentVariableW(L"KXDOUBLE_LOG", log.c_str());
  return log;
}

inline void Set(const wchar_t* name, const wchar_t* value) { SetEnvironmentVariableW(name, value); }

}  // namespace kxdouble
