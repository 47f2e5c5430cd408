// The module handle of the pipeline painter and its text helpers.
#include "core/pipe_module.h"

#include <cstdarg>
#include <cwchar>
#include <vector>

namespace kxpp {
namespace {
// Finds the module that holds the string resources and builds texts from them: Format loads its
// pattern through Text, and both formatters share FormatList.
HMODULE g_module = nullptr;

std::wstring FormatList(const wchar_t* format, va_list args) {
  std::vector<wchar_t> buffer(4097, L'\0');
  const int written = _vsnwprintf(buffer.data(), buffer.size() - 1, format, args);
  // A negative result means the text was cut; the last of the 4097 elements stays zero, so 4096
  // characters remain.
  if (written < 0) buffer[buffer.size() - 1] = L'\0';
  return buffer.data();
}
}  // namespace

void SetModule(HMODULE module) { g_module = module; }

HMODULE ThisModule() {
  if (g_module) return g_module;
  HMODULE module = nullptr;
  // The address of this function identifies the module, and the unchanged reference count means no
  // FreeLibrary is owed.
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCWSTR>(&ThisModule), &module);
  return module;
}

std::wstring Text(UINT id) {
  const wchar_t* text = nullptr;
  // With buffer size 0, LoadStringW returns a pointer into the resource, which need not be
  // terminated, so the length bounds the copy.
  const int length = LoadStringW(ThisModule(), id, reinterpret_cast<LPWSTR>(&text), 0);
  return length > 0 && text ? std::wstring(text, static_cast<size_t>(length)) : std::wstring();
}

std::wstring Format(UINT id, ...) {
  const std::wstring format = Text(id);
  va_list args;
  va_start(args, id);
  std::wstring text = FormatList(format.c_str(), args);
  va_end(args);
  return text;
}

std::wstring FormatText(const wchar_t* format, ...) {
  va_list args;
  va_start(args, format);
  std::wstring text = FormatList(format, args);
  va_end(args);
  return text;
}

}  // namespace kxpp
