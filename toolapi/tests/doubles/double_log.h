// The call log and script of the tests' stand-in modules (tests only): each call appends
// a UTF-8 line to the file KXDOUBLE_LOG names; the environment holds the answers.
#pragma once

#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "kxcommon/kc_string.h"

namespace {

std::wstring Env(const wchar_t* name, const wchar_t* fallback = L"") {
  wchar_t value[4096];
  const DWORD n = GetEnvironmentVariableW(name, value, 4096);
  return n > 0 && n < 4096 ? std::wstring(value, n) : std::wstring(fallback);
}

void Log(const std::wstring& line) {
  const std::wstring path = Env(L"KXDOUBLE_LOG");
  if (path.empty()) return;
  FILE* file = _wfopen(path.c_str(), L"ab");
  if (!file) return;
  // The length counts the terminating NUL, because the input length is -1; printing through %s
  // leaves it out again.
  const int n = WideCharToMultiByte(CP_UTF8, 0, line.c_str(), -1, nullptr, 0, nullptr, nullptr);
  std::string bytes(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, line.c_str(), -1, bytes.data(), n, nullptr, nullptr);
  fprintf(file, "%s\n", bytes.c_str());
  fclose(file);
}

std::wstring Text(const wchar_t* text) { return text ? text : L"(null)"; }

// Keeps empty texts: "a||b" gives three and "a|" gives two, while an empty script gives none.
std::vector<std::wstring> Split(const std::wstring& script) {
  std::vector<std::wstring> texts;
  for (size_t at = 0; !script.empty() && at <= script.size();) {
    const size_t bar = script.find(L'|', at);
    texts.push_back(script.substr(at, bar == std::wstring::npos ? std::wstring::npos : bar - at));
    if (bar == std::wstring::npos) break;
    at = bar + 1;
  }
  return texts;
}

std::wstring TextOf(IKcString* object) {
  const wchar_t* text = nullptr;
  if (!object) return L"(null)";
  object->GetText(&text);
  return text ? text : L"";
}

}  // namespace
