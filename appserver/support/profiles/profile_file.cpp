// Database profile files: kind, key reading, the profile list and the own UTF-16 writer.
#include "profiles/profile_file.h"

#include <windows.h>

#include <string>
#include <vector>

namespace kxsrv {

namespace {

constexpr size_t kNameLimit = 511;

class FileHandle {
 public:
  explicit FileHandle(HANDLE handle) : handle_(handle) {}
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  ~FileHandle() {
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
  }
  HANDLE get() const { return handle_; }
  bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }
  void close() {
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
    handle_ = INVALID_HANDLE_VALUE;
  }

 private:
  HANDLE handle_;
};

HANDLE OpenForReading(const wchar_t* file) {
  return CreateFileW(file, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                     FILE_ATTRIBUTE_NORMAL, nullptr);
}

bool SameTextNoCase(const std::wstring& a, const std::wstring& b) {
  return CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(), static_cast<int>(b.size()), TRUE) ==
         CSTR_EQUAL;
}

std::wstring Trimmed(const std::wstring& text) {
  const size_t first = text.find_first_not_of(L" \t");
  if (first == std::wstring::npos) return std::wstring();
  const size_t last = text.find_last_not_of(L" \t");
  return text.substr(first, last - first + 1);
}

// One line of a text: [begin, end) holds its characters without the line break, `next`
// is where the following line starts.
struct Line {
  size_t begin, end, next;
};

std::vector<Line> LinesOf(const std::wstring& text) {
  std::vector<Line> lines;
  size_t at = 0;
  while (at < text.size()) {
    const size_t feed = text.find(L'\n', at);
    const size_t next = feed == std::wstring::npos ? text.size() : feed + 1;
    size_t end = feed == std::wstring::npos ? text.size() : feed;
    if (end > at && text[end - 1] == L'\r') --end;
    lines.push_back({at, end, next});
    at = next;
  }
  return lines;
}

// The section name of a header line ("[NAME]", blanks allowed around it), or false.
bool HeaderName(const std::wstring& line, std::wstring* name) {
  const std::wstring text = Trimmed(line);
  if (text.size() < 2 || text.front() != L'[') return false;
  const size_t close = text.find(L']');
  if (close == std::wstring::npos) return false;
  *name = Trimmed(text.substr(1, close - 1));
  return true;
}

bool EndsWith(const std::wstring& text, const wchar_t* tail) {
  const size_t length = wcslen(tail);
  return text.size() >= length && text.compare(text.size() - length, length, tail) == 0;
}

}  // namespace

int ProfileFileKind(const wchar_t* file) {
  if (!file || !file[0]) return 0;
  FileHandle handle(OpenForReading(file));
  if (!handle.valid()) return 0;
  unsigned char head[2] = {0, 0};
  DWORD got = 0;
  if (!ReadFile(handle.get(), head, 2, &got, nullptr)) return 0;
  // An empty file is written as a new one would be.
  if (got == 0) return 2;
  if (got < 2) return 1;
  if ((head[0] == 0xFF && head[1] == 0xFE) || (head[0] == 0xFE && head[1] == 0xFF) || head[0] == 0 || head[1] == 0)
    return 2;
  return 1;
}

std::wstring ReadProfileKey(const wchar_t* file, const wchar_t* section, const wchar_t* key) {
  std::vector<wchar_t> buffer(1024);
  for (;;) {
    const DWORD got =
        GetPrivateProfileStringW(section, key, L"", buffer.data(), static_cast<DWORD>(buffer.size()), file);
    if (got < buffer.size() - 1) return std::wstring(buffer.data(), got);
    buffer.resize(buffer.size() * 2);
  }
}

std::vector<std::wstring> SplitProfileList(const std::wstring& list) {
  std::vector<std::wstring> names;
  size_t at = 0;
  while (at < list.size()) {
    while (at < list.size() && (list[at] == L',' || list[at] == L' ' || list[at] == L'\'')) ++at;
    if (at >= list.size()) break;
    size_t end = list.find_first_of(L",'", at);
    if (end == std::wstring::npos) end = list.size();
    std::wstring name = list.substr(at, end - at);
    if (name.size() > kNameLimit) name.resize(kNameLimit);
    if (!name.empty()) names.push_back(std::move(name));
    const size_t comma = list.find(L',', end);
    if (comma == std::wstring::npos) break;
    at = comma + 1;
  }
  return names;
}

bool ProfileListHolds(const std::wstring& list, const std::wstring& name) {
  for (const std::wstring& item : SplitProfileList(list)) {
    if (SameTextNoCase(Trimmed(item), name)) return true;
  }
  return false;
}

bool ReadUtf16File(const wchar_t* file, std::wstring* text) {
  text->clear();
  FileHandle handle(OpenForReading(file));
  if (!handle.valid()) return false;
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(handle.get(), &size) || size.QuadPart > 0x7FFFFFFF) return false;
  std::vector<unsigned char> bytes(static_cast<size_t>(size.QuadPart));
  DWORD got = 0;
  if (!bytes.empty() &&
      (!ReadFile(handle.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr) || got != bytes.size()))
    return false;
  size_t at = 0;
  bool bigEndian = false;
  if (bytes.size() >= 2) {
    if (bytes[0] == 0xFF && bytes[1] == 0xFE) {
      at = 2;
    } else if (bytes[0] == 0xFE && bytes[1] == 0xFF) {
      at = 2;
      bigEndian = true;
    } else if (bytes[0] == 0 && bytes[1] != 0) {
      bigEndian = true;
    }
  }
  text->reserve((bytes.size() - at) / 2);
  for (; at + 1 < bytes.size(); at += 2) {
    const wchar_t unit = bigEndian ? static_cast<wchar_t>((bytes[at] << 8) | bytes[at + 1])
                                   : static_cast<wchar_t>(bytes[at] | (bytes[at + 1] << 8));
    text->push_back(unit);
  }
  return true;
}

HRESULT WriteUtf16Section(const wchar_t* file, const wchar_t* section, const std::wstring& lines) {
  if (!file || !file[0] || !section) return E_INVALIDARG;
  std::wstring text;
  if (ProfileFileKind(file) != 0 && !ReadUtf16File(file, &text)) return HRESULT_FROM_WIN32(GetLastError());

  const std::wstring wanted = Trimmed(section);
  const std::wstring replacement = L"[" + std::wstring(section) + L"]\r\n" + lines;
  const std::vector<Line> all = LinesOf(text);
  size_t header = all.size();
  std::wstring name;
  for (size_t i = 0; i < all.size(); ++i) {
    if (HeaderName(text.substr(all[i].begin, all[i].end - all[i].begin), &name) && SameTextNoCase(name, wanted)) {
      header = i;
      break;
    }
  }
  if (header == all.size()) {
    if (!text.empty() && text.back() != L'\n') text += L"\r\n";
    text += L"\r\n" + replacement;
  } else {
    // The old section runs to its last line that is not blank; blank lines before the
    // next section stay, so rewriting a section keeps the file's spacing.
    size_t contentEnd = all[header].next;
    for (size_t i = header + 1; i < all.size(); ++i) {
      const std::wstring line = text.substr(all[i].begin, all[i].end - all[i].begin);
      if (HeaderName(line, &name)) break;
      if (!Trimmed(line).empty()) contentEnd = all[i].next;
    }
    text.replace(all[header].begin, contentEnd - all[header].begin, replacement);
  }
  if (!EndsWith(text, L"\r\n\r\n")) text += L"\r\n";

  // The whole text goes to a file beside the old one, which it then replaces.
  std::wstring directory(file);
  const size_t slash = directory.find_last_of(L"\\/");
  directory = slash == std::wstring::npos ? std::wstring(L".") : directory.substr(0, slash + 1);
  wchar_t temporary[MAX_PATH + 1] = L"";
  if (!GetTempFileNameW(directory.c_str(), L"kxp", 0, temporary)) return HRESULT_FROM_WIN32(GetLastError());
  FileHandle out(CreateFileW(temporary, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!out.valid()) {
    const DWORD error = GetLastError();
    DeleteFileW(temporary);
    return HRESULT_FROM_WIN32(error);
  }
  std::vector<unsigned char> bytes;
  bytes.reserve(2 + text.size() * 2);
  bytes.push_back(0xFF);
  bytes.push_back(0xFE);
  for (wchar_t unit : text) {
    bytes.push_back(static_cast<unsigned char>(unit & 0xFF));
    bytes.push_back(static_cast<unsigned char>((unit >> 8) & 0xFF));
  }
  DWORD written = 0;
  const bool ok = WriteFile(out.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
                  written == bytes.size() && FlushFileBuffers(out.get());
  const DWORD error = ok ? 0 : GetLastError();
  out.close();
  if (!ok || !MoveFileExW(temporary, file, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    const DWORD failure = ok ? GetLastError() : error;
    DeleteFileW(temporary);
    return HRESULT_FROM_WIN32(failure ? failure : ERROR_WRITE_FAULT);
  }
  return S_OK;
}

}  // namespace kxsrv
