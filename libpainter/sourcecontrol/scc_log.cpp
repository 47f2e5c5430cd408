// The source-control log: lines appended to the file the settings name and shown on
// the output window's "Source Control" page, and the texts of kxlibrary's string table.
#include <cstdarg>
#include <cstdio>

#include "sourcecontrol_internal.h"

namespace kxscc {

HMODULE Module() {
  static HMODULE module = [] {
    HMODULE self = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&Module), &self);
    return self;
  }();
  return module;
}

std::string Narrow(const std::wstring& text) {
  const int n =
      WideCharToMultiByte(CP_ACP, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  std::string out(n > 0 ? n : 0, '\0');
  if (n > 0)
    WideCharToMultiByte(CP_ACP, 0, text.c_str(), static_cast<int>(text.size()), out.data(), n, nullptr, nullptr);
  return out;
}

std::wstring Wide(const char* text) {
  if (!text || !*text) return {};
  const int n = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
  std::wstring out(n > 0 ? n - 1 : 0, L'\0');
  if (n > 1) MultiByteToWideChar(CP_ACP, 0, text, -1, out.data(), n);
  return out;
}

std::wstring Lower(std::wstring text) {
  if (!text.empty()) CharLowerBuffW(text.data(), static_cast<DWORD>(text.size()));
  return text;
}

std::wstring LoadText(UINT id) {
  const wchar_t* text = nullptr;
  const int n = LoadStringW(Module(), id, reinterpret_cast<LPWSTR>(&text), 0);
  if (n <= 0 || !text) {
    wchar_t missing[64];
    swprintf(missing, 64, L"Message %u not in string table!", id);
    return missing;
  }
  return std::wstring(text, n);
}

namespace {

std::wstring FormatList(UINT id, va_list args) {
  const std::wstring format = LoadText(id);
  wchar_t buffer[1024];
  const int n = _vsnwprintf(buffer, 1023, format.c_str(), args);
  buffer[n < 0 ? 1023 : n] = L'\0';
  return buffer;
}

void AppendToFile(const std::wstring& file, const std::wstring& line) {
  HANDLE handle = CreateFileW(file.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return;
  DWORD written = 0;
  WriteFile(handle, line.data(), static_cast<DWORD>(line.size() * sizeof(wchar_t)), &written, nullptr);
  CloseHandle(handle);
}

void ShowOnPage(const std::wstring& text) {
  SyIdeContext* context = SyGetIdeContext();
  ISyOutput* output = nullptr;
  if (!context || !context->services ||
      FAILED(context->services->QueryService(IID_ISyOutput, reinterpret_cast<void**>(&output))) || !output)
    return;
  ISyOutputTab* tab = nullptr;
  const HRESULT got = output->GetTab(LoadText(30581).c_str(), 0, &tab);
  output->Release();
  if (FAILED(got) || !tab) return;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find_first_of(L"\r\n", start);
    if (end == std::wstring::npos) end = text.size();
    std::wstring line = text.substr(start, end - start);
    for (wchar_t& c : line)
      if (c == L'\t') c = L' ';
    IKcString* object = nullptr;
    if ((!line.empty() || end < text.size()) && SUCCEEDED(KcStringCreate(line.c_str(), &object))) {
      tab->AppendLine(object);
      object->Release();
    }
    if (end < text.size() && text[end] == L'\r' && end + 1 < text.size() && text[end + 1] == L'\n') ++end;
    start = end + 1;
  }
  tab->Release();
}

}  // namespace

std::wstring FormatText(UINT id, ...) {
  va_list args;
  va_start(args, id);
  std::wstring text = FormatList(id, args);
  va_end(args);
  return text;
}

void WriteLog(const LogTarget& log, const wchar_t* text, int level, int mode) {
  if (!text || !*text) return;
  if (!log.file.empty() && level != 4 && log.level >= level) AppendToFile(log.file, std::wstring(text) + L"\r\n");
  if (level != 0 && level != 2 && level != 3 && mode != 3) ShowOnPage(text);
}

void WriteMessage(const LogTarget& log, int level, int mode, UINT id, ...) {
  va_list args;
  va_start(args, id);
  const std::wstring text = FormatList(id, args);
  va_end(args);
  WriteLog(log, text.c_str(), level, mode);
}

}  // namespace kxscc
