// Shared by the heap and pool tests: restarting the heap with chosen settings and
// reading its log back.
#pragma once

#include "../src/kxheap.h"
#include "kxcommon/kc_base.h"

#include <windows.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace heaptest {

inline const wchar_t* const kHeapVariables[] = {
    L"KX_HEAP_SIZE",
    L"KX_HEAP_MP_MAX_SLOT",
    L"KX_HEAP_MP_MAX_SIZE",
    L"KX_POOL_THRESHOLD",
    L"KX_MEMLOW_WARNING_THRESHOLD",
    L"KX_HEAP_DEBUG",
    L"KX_HEAP_CHECK",
    L"KX_HEAP_TRACE",
    L"KX_HEAP_SHOW_FULL_PATH",
    L"KX_HEAP_CHECK_GUARD_SUFFIX",
    L"KX_HEAP_CHECK_INTERVAL",
    L"KX_HEAP_ALLOC_INIT",
    L"KX_HEAP_FREE_FILL",
    L"KX_HEAP_PRINT_SIZEINDEX",
    L"KX_HEAP_POOL_CHECK",
    L"KX_HEAP_LOGFILENAME",
    L"KX_HEAP_LOGFILE_OVERWRITE",
    L"KX_HEAP_RESET_BUDDY",
};

using Variables = std::initializer_list<std::pair<const wchar_t*, const wchar_t*>>;

// A log file of this test program's own, so that programs running side by side differ.
inline std::wstring LogPath() {
  wchar_t dir[MAX_PATH];
  GetTempPathW(MAX_PATH, dir);
  return std::wstring(dir) + L"kxheap_test_" + std::to_wstring(GetCurrentProcessId()) + L".log";
}

// Starts the heap afresh with only the given settings (and the test log).
inline void Restart(Variables variables, bool withLog = true) {
  KcSetQuiet(1);  // a misuse report must return, not stop the test program
  for (const wchar_t* name : kHeapVariables) SetEnvironmentVariableW(name, nullptr);
  if (withLog) SetEnvironmentVariableW(L"KX_HEAP_LOGFILENAME", LogPath().c_str());
  for (const auto& [name, value] : variables) SetEnvironmentVariableW(name, value);
  KxHeap_restart();
}

// The log as written so far, without carriage returns.
inline std::string ReadLog() {
  std::ifstream in(std::filesystem::path(LogPath()), std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  std::string s;
  for (char c : text.str())
    if (c != '\r') s += c;
  return s;
}

inline std::vector<std::string> LogLines() {
  std::vector<std::string> lines;
  std::istringstream in(ReadLog());
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

inline std::string P(const void* p) {
  char text[16];
  snprintf(text, sizeof text, "%p", p);
  return text;
}

inline const std::string kUnderscores(79, '_');

}  // namespace heaptest
