// SourceControlFileMap.exe for tests: appends its command line's arguments, one line
// "ARG|ARG|...", to the file KX_FILEMAP_LOG names, waits KX_FILEMAP_SLEEP milliseconds,
// appends "done" and exits with KX_FILEMAP_EXIT (0).
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

std::wstring Environment(const wchar_t* name) {
  wchar_t value[1024];
  const DWORD length = GetEnvironmentVariableW(name, value, 1024);
  // GetEnvironmentVariableW gives the length without the terminator on success, but the size it
  // needs when the buffer is too small. The test against 1024 therefore turns an over-long value
  // into an empty string, the same as an unset one.
  return length && length < 1024 ? std::wstring(value, length) : std::wstring();
}

void Append(const std::wstring& log, const std::wstring& line) {
  if (log.empty()) return;
  FILE* file = _wfopen(log.c_str(), L"ab");
  if (!file) return;
  const std::wstring text = line + L"\n";
  // With a length of -1 the count includes the terminating null, so the write takes one byte less:
  // for "a" and its line break the count is 3 and 2 bytes go out.
  const int size = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
  std::string bytes(size > 0 ? static_cast<size_t>(size) : 1, '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, bytes.data(), size, nullptr, nullptr);
  fwrite(bytes.data(), 1, bytes.size() - 1, file);
  fclose(file);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const std::wstring log = Environment(L"KX_FILEMAP_LOG");
  std::wstring line;
  // Argument 0, the program's own path, is left out.
  for (int i = 1; i < argc; ++i) line += (i > 1 ? L"|" : L"") + std::wstring(argv[i]);
  Append(log, line);
  const std::wstring sleep = Environment(L"KX_FILEMAP_SLEEP");
  if (!sleep.empty()) Sleep(static_cast<DWORD>(wcstoul(sleep.c_str(), nullptr, 10)));
  Append(log, L"done");
  const std::wstring code = Environment(L"KX_FILEMAP_EXIT");
  return code.empty() ? 0 : static_cast<int>(wcstol(code.c_str(), nullptr, 10));
}
