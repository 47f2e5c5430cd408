// The run time's dialog answerer as the painter tests drive it: every dialog told is kept
// as "KIND REQUEST", and each takes the next queued answer ("-" or an empty queue cancels).
#pragma once

#include <windows.h>

#include <cwchar>
#include <deque>
#include <string>
#include <vector>

namespace painter_tests {

inline std::deque<std::wstring> g_answers;
inline std::vector<std::wstring> g_told;

inline int CALLBACK Answer(void*, const wchar_t* kind, const wchar_t* request, wchar_t* answer, int size) {
  g_told.push_back(std::wstring(kind) + L" " + request);
  if (g_answers.empty()) return 0;
  const std::wstring next = g_answers.front();
  g_answers.pop_front();
  if (next == L"-") return 0;
  wcsncpy(answer, next.c_str(), static_cast<size_t>(size - 1));
  answer[size - 1] = L'\0';
  return 1;
}

}  // namespace painter_tests
