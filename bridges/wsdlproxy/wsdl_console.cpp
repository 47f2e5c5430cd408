// The error text of a failed tool run, read from the tool's own output files (the library
// never reads the calling process's console).
#include "wsdl_console.h"

#include <windows.h>

#include <vector>

namespace kxwsdl {

namespace {

bool AllBlank(const std::wstring& text) { return text.find_first_not_of(L" \t\r\n") == std::wstring::npos; }

std::wstring Decode(const char* bytes, int size, UINT codePage, DWORD flags) {
  if (size <= 0) return std::wstring();
  const int length = MultiByteToWideChar(codePage, flags, bytes, size, nullptr, 0);
  if (length <= 0) return std::wstring();
  std::wstring text(static_cast<size_t>(length), L'\0');
  MultiByteToWideChar(codePage, flags, bytes, size, text.data(), length);
  return text;
}

}  // namespace

std::wstring ReadTextStart(const std::wstring& path, size_t limit) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return std::wstring();
  // Enough bytes for the limit in any of the three forms (UTF-8 needs at most 3 a unit).
  std::vector<char> bytes(limit * 3 + 4);
  DWORD read = 0;
  const BOOL ok = ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr);
  CloseHandle(file);
  if (!ok) return std::wstring();
  std::wstring text;
  const char* data = bytes.data();
  int size = static_cast<int>(read);
  if (size >= 2 && static_cast<unsigned char>(data[0]) == 0xFF && static_cast<unsigned char>(data[1]) == 0xFE) {
    text.assign(reinterpret_cast<const wchar_t*>(data + 2), static_cast<size_t>(size - 2) / 2);
  } else {
    if (size >= 3 && data[0] == '\xEF' && data[1] == '\xBB' && data[2] == '\xBF') {
      data += 3;
      size -= 3;
    }
    // A sequence cut at the end of what was read is left out of the UTF-8 test.
    int whole = size;
    for (int back = 1; back <= 3 && whole - back >= 0; ++back) {
      const unsigned char c = static_cast<unsigned char>(data[whole - back]);
      if ((c & 0xC0) == 0x80) continue;
      if (c >= 0xC0) whole -= back;
      break;
    }
    text = Decode(data, whole, CP_UTF8, MB_ERR_INVALID_CHARS);
    if (text.empty() && whole > 0) text = Decode(data, size, CP_OEMCP, 0);
  }
  if (text.size() > limit) text.resize(limit);
  return text;
}

std::wstring ConsoleCuts(std::wstring text) {
  std::wstring report;
  static const std::wstring wsdlMark = L"'WSDL Document'";
  static const std::wstring discoMark = L"'DISCO Document'";
  if (const size_t at = text.find(wsdlMark); at != std::wstring::npos) {
    text.erase(0, at + wsdlMark.size());
    if (const size_t open = text.find(L'\''); open != std::wstring::npos) {
      text.erase(0, open + 1);
      if (const size_t close = text.find(L'\''); close != std::wstring::npos) {
        report = text.substr(0, close);
        text.erase(0, close + 1);
      }
    }
    if (const size_t dash = text.find(L'-'); dash != std::wstring::npos) text.erase(0, dash + 1);
  }
  if (const size_t at = text.find(discoMark); at != std::wstring::npos) {
    text.resize(at);
    if (const size_t dot = text.rfind(L'.'); dot != std::wstring::npos) text.resize(dot + 1);
  }
  return report.empty() ? text : report + L" " + text;
}

std::wstring ReadToolError(const std::wstring& folder) {
  std::wstring text = ReadTextStart(folder + L"\\BuildError.txt", kToolTextLimit);
  if (AllBlank(text)) text = ReadTextStart(folder + L"\\BuildLog.txt", kToolTextLimit);
  if (AllBlank(text)) return std::wstring();
  return ConsoleCuts(text);
}

}  // namespace kxwsdl
