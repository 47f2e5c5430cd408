// The readers of workspace files (their targets) and target files (their application and
// library list), line by line as text.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "kxcommon/kc_path.h"
#include "kxcommon/kc_pool.h"
#include "project_files.h"

namespace SourceControlNS {

namespace {

constexpr int kLineCharacters = 10240;

// Reads the file's non-empty lines (a longer line arrives in pieces); false when the
// path is empty or the file cannot be opened.
class LineReader {
 public:
  explicit LineReader(const wchar_t* path) {
    if (path && *path) file_ = _wfopen(path, L"rt");
  }
  ~LineReader() {
    if (file_) fclose(file_);
  }
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;
  bool Open() const { return file_ != nullptr; }
  bool Next(std::wstring& line) {
    for (;;) {
      buffer_.assign(kLineCharacters + 1, '\0');
      if (!fgets(buffer_.data(), kLineCharacters + 1, file_)) return false;
      std::string text(buffer_.data());
      while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
      if (text.empty()) continue;
      line = Wide(text);
      return true;
    }
  }

 private:
  static std::wstring Wide(const std::string& text) {
    for (UINT codePage : {static_cast<UINT>(CP_UTF8), static_cast<UINT>(CP_ACP)}) {
      const DWORD flags = codePage == CP_UTF8 ? MB_ERR_INVALID_CHARS : 0;
      const int size = MultiByteToWideChar(codePage, flags, text.data(), static_cast<int>(text.size()), nullptr, 0);
      if (size <= 0) continue;
      std::wstring wide(static_cast<size_t>(size), L'\0');
      MultiByteToWideChar(codePage, flags, text.data(), static_cast<int>(text.size()), wide.data(), size);
      return wide;
    }
    return {};
  }
  FILE* file_ = nullptr;
  std::string buffer_;
};

std::wstring Lower(std::wstring text) {
  if (!text.empty()) CharLowerBuffW(text.data(), static_cast<DWORD>(text.size()));
  return text;
}

// The path up to and including its last "\" (or its last "/"); the path itself when it
// has neither.
std::wstring FolderOf(const std::wstring& path) {
  size_t slash = path.find_last_of(L'\\');
  if (slash == std::wstring::npos) slash = path.find_last_of(L'/');
  return slash == std::wstring::npos ? path : path.substr(0, slash + 1);
}

std::wstring ReduceSeparators(std::wstring text) {
  for (const wchar_t* doubled : {L"\\\\", L"//"}) {
    for (size_t at; (at = text.find(doubled)) != std::wstring::npos;) text.erase(at, 1);
  }
  return text;
}

// The text between the first and the last double quote (with one quote, the rest of the
// line after it); false without any quote.
bool QuotedValue(const std::wstring& line, std::wstring& value) {
  const size_t first = line.find(L'"');
  if (first == std::wstring::npos) return false;
  const size_t last = line.find_last_of(L'"');
  value = last == first ? line.substr(first + 1) : line.substr(first + 1, last - first - 1);
  return true;
}

}  // namespace

bool ReadWorkspaceTargets(const wchar_t* workspace, std::vector<std::wstring>& targets) {
  LineReader reader(workspace);
  if (!reader.Open()) return false;
  const std::wstring folder = FolderOf(workspace);
  std::wstring line;
  bool inBlock = false;
  while (reader.Next(line)) {
    if (!inBlock) {
      inBlock = Lower(line).find(L"@begin targets") != std::wstring::npos;
      continue;
    }
    if (line.find(L"@end") != std::wstring::npos) break;
    std::wstring value;
    if (!QuotedValue(line, value)) break;
    targets.push_back(ReduceSeparators(folder + value));
  }
  return true;
}

bool ReadTargetFile(const wchar_t* target, std::wstring& application, std::wstring& applicationLibrary,
                    std::vector<std::wstring>& libraries) {
  LineReader reader(target);
  if (!reader.Open()) return false;
  const std::wstring folder = FolderOf(target);
  std::wstring line;
  while (reader.Next(line)) {
    const std::wstring lower = Lower(line);
    const bool isName = lower.find(L"appname") != std::wstring::npos;
    const bool isLibrary = !isName && lower.find(L"applib") != std::wstring::npos;
    const bool isList = !isName && !isLibrary && lower.find(L"liblist") != std::wstring::npos;
    if (!isName && !isLibrary && !isList) continue;
    std::wstring value;
    if (!QuotedValue(lower, value)) break;
    if (isName) {
      application = value;
    } else if (isLibrary) {
      applicationLibrary = ReduceSeparators(folder + value);
    } else {
      wchar_t* absolute = KcPathMakeAbsolute(ReduceSeparators(value).c_str(), folder.c_str());
      if (!absolute) return false;
      const std::wstring list = absolute;
      KcDelete(absolute);
      if (list.empty()) return false;
      size_t start = 0;
      bool any = false;
      for (;;) {
        const size_t semicolon = list.find(L';', start);
        const std::wstring piece =
            list.substr(start, semicolon == std::wstring::npos ? std::wstring::npos : semicolon - start);
        if (semicolon == std::wstring::npos && piece.empty()) break;
        any = true;
        const std::wstring library = ReduceSeparators(piece);
        if (applicationLibrary.empty() || _wcsicmp(library.c_str(), applicationLibrary.c_str()) != 0)
          libraries.push_back(library);
        if (semicolon == std::wstring::npos) break;
        start = semicolon + 1;
      }
      if (!any) return false;
    }
  }
  return true;
}

}  // namespace SourceControlNS
