// The module whose resources the managed generator base loads: the generator DLL that links
// it (its DllMain sets it; a test program is its own), and kxgenshare's module for the texts
// and dialogs the generators share; the module's messages formatted with their arguments.
#pragma once

#include <windows.h>

#include <stdio.h>

#include <string>
#include <vector>

namespace kxmg {

HMODULE Module();
void SetModule(HMODULE module);
// String `id` of the generator's module; empty when it has none.
std::wstring LoadText(UINT id);
// String `id` of kxgenshare's module (h_KXBaseGenInstance); empty when it has none.
std::wstring LoadShareText(UINT id);

// The module's string `id` formatted with the arguments, at most 1024 characters.
template <typename... Args>
std::wstring Format(UINT id, Args... args) {
  const std::wstring pattern = LoadText(id);
  wchar_t buffer[1025] = {};
  _snwprintf(buffer, 1024, pattern.c_str(), args...);
  return buffer;
}

// A text formatted from a pattern into `size` characters.
template <typename... Args>
std::wstring FormatCut(size_t size, const wchar_t* pattern, Args... args) {
  std::vector<wchar_t> buffer(size + 1, L'\0');
  _snwprintf(buffer.data(), size, pattern, args...);
  buffer[size] = L'\0';
  return buffer.data();
}

}  // namespace kxmg
