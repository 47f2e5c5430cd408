// Paths and path lists.
#include "kxcommon/kc_path.h"
#include "kxcommon/kc_pool.h"

#include <windows.h>
#include <shlobj.h>

#include <cstring>
#include <cwchar>
#include <cwctype>
#include <string>
#include <vector>

namespace {

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

// The copy includes the terminator and comes from KcNew, so the caller owns a pool block; null
// means that the block could not be had.
wchar_t* Dup(const std::wstring& text) {
  auto* block = static_cast<wchar_t*>(KcNew((text.size() + 1) * sizeof(wchar_t)));
  if (block) memcpy(block, text.c_str(), (text.size() + 1) * sizeof(wchar_t));
  return block;
}

// Only the second character is tested for a drive, so "C:a" counts as absolute, while "\a" does
// not.
bool IsAbsolute(const std::wstring& path) {
  if (path.size() >= 2 && path[1] == L':') return true;
  return path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1]);
}

// "." and ".." resolved, "/" as "\"; the root (drive or share) is kept.
std::wstring Normalised(const std::wstring& path) {
  std::wstring text = path;
  for (wchar_t& c : text)
    if (c == L'/') c = L'\\';
  size_t rootEnd = 0;
  if (text.size() >= 2 && text[1] == L':') {
    // The root of "C:\a" is "C:\" (3 characters), that of "C:a" is "C:" (2).
    rootEnd = text.size() >= 3 && text[2] == L'\\' ? 3 : 2;
  } else if (text.rfind(L"\\\\", 0) == 0) {
    // In "\\server\share\dir" the separators found are at 8 and 14, so the root is the first 15
    // characters, closing separator included. Without a separator after the share the whole text
    // is root.
    size_t server = text.find(L'\\', 2);
    size_t share = server == std::wstring::npos ? std::wstring::npos : text.find(L'\\', server + 1);
    rootEnd = share == std::wstring::npos ? text.size() : share + 1;
  } else if (!text.empty() && text[0] == L'\\') {
    rootEnd = 1;
  }
  std::wstring root = text.substr(0, rootEnd);
  std::vector<std::wstring> parts;
  size_t start = rootEnd;
  // The bound is inclusive: a text that ends in a separator gives one last empty part, which is
  // dropped below.
  while (start <= text.size()) {
    size_t end = text.find(L'\\', start);
    if (end == std::wstring::npos) end = text.size();
    std::wstring part = text.substr(start, end - start);
    if (part == L"..") {
      // A ".." removes the part before it. Above a root it is dropped, without a root it is kept:
      // "C:\..\a" gives "C:\a", and "a\..\..\b" gives "..\b".
      if (!parts.empty() && parts.back() != L"..") parts.pop_back();
      else if (root.empty()) parts.push_back(part);
    } else if (!part.empty() && part != L".") {
      parts.push_back(part);
    }
    start = end + 1;
  }
  std::wstring out = root;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i) out += L'\\';
    out += parts[i];
  }
  // A closing separator survives only behind a part, as a root such as "C:\" already carries its
  // own.
  if (!text.empty() && IsSeparator(text.back()) && !parts.empty()) out += L'\\';
  return out;
}

// The result is empty or ends in a separator, so that an item can be joined to it directly.
std::wstring BaseFolder(const wchar_t* base) {
  std::wstring folder = Normalised(base);
  if (!folder.empty() && folder.back() != L'\\') folder += L'\\';
  return folder;
}

// A closing separator adds no empty step: "C:\a\" gives "C:" and "a". The two leading separators
// of a share do give two empty steps.
std::vector<std::wstring> Steps(const std::wstring& path) {
  std::vector<std::wstring> steps;
  size_t start = 0;
  while (start < path.size()) {
    size_t end = path.find(L'\\', start);
    if (end == std::wstring::npos) end = path.size();
    steps.push_back(path.substr(start, end - start));
    start = end + 1;
  }
  return steps;
}

// With the folder "C:\a\d\", the item "C:\a\b\x.c" shares two steps; one "..\" for "d" and the
// rest give "..\b\x.c". An item equal to the folder gives an empty text.
std::wstring RelativeItem(const std::wstring& item, const std::wstring& folder) {
  if (!IsAbsolute(item)) return item;
  const std::wstring path = Normalised(item);
  std::vector<std::wstring> a = Steps(path), b = Steps(folder);
  if (a.empty() || b.empty() || _wcsicmp(a[0].c_str(), b[0].c_str()) != 0) return path;
  // A share's root is its first three steps ("", "", server) and the share name.
  size_t rootSteps = path.rfind(L"\\\\", 0) == 0 ? 4 : 1;
  size_t same = 0;
  while (same < a.size() && same < b.size() && _wcsicmp(a[same].c_str(), b[same].c_str()) == 0) ++same;
  // Two shares of one server agree on three steps, yet ".." cannot lead from one share to the
  // other, so the item stays absolute.
  if (same < rootSteps) return path;
  std::wstring out;
  for (size_t i = same; i < b.size(); ++i) out += L"..\\";
  for (size_t i = same; i < a.size(); ++i) {
    out += a[i];
    if (i + 1 < a.size()) out += L'\\';
  }
  return out;
}

std::wstring AbsoluteItem(const std::wstring& item, const std::wstring& folder) {
  if (IsAbsolute(item)) return Normalised(item);
  // With the base "C:\a\" the item "\x" becomes "C:\x"; a base without a drive letter adds
  // nothing.
  if (!item.empty() && IsSeparator(item[0])) {
    // Rooted on the base's drive.
    return Normalised(folder.substr(0, folder.size() >= 2 && folder[1] == L':' ? 2 : 0) + item);
  }
  return Normalised(folder + item);
}

// Applies `each` to the trimmed items of the list, keeping separators and blanks.
template <class Each>
wchar_t* MapList(const wchar_t* list, Each each) {
  if (!list) return nullptr;
  try {
    const std::wstring text = list;
    std::wstring out;
    size_t start = 0;
    while (true) {
      size_t end = text.find(L';', start);
      // An item that is empty or blank never reaches `each`; its blanks are copied as they stand,
      // so the list keeps its count of items.
      std::wstring item = text.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start);
      size_t first = 0, last = item.size();
      while (first < last && iswspace(item[first])) ++first;
      while (last > first && iswspace(item[last - 1])) --last;
      out += item.substr(0, first);
      if (last > first) out += each(item.substr(first, last - first));
      out += item.substr(last);
      // Leaving before the separator is added gives the output as many semicolons as the input.
      if (end == std::wstring::npos) break;
      out += L';';
      start = end + 1;
    }
    return Dup(out);
  } catch (...) {
    return nullptr;
  }
}

}  // namespace

// The last separator or colon stays in the result: "C:\a\b.txt" gives "C:\a\", and a bare file
// name gives an empty text, not null.
KCAPI wchar_t* KcPathDirectoryDup(const wchar_t* path) {
  if (!path) return nullptr;
  const wchar_t* end = path;
  for (const wchar_t* p = path; *p; ++p)
    if (IsSeparator(*p) || *p == L':') end = p + 1;
  try {
    return Dup(std::wstring(path, end));
  } catch (...) {
    return nullptr;
  }
}

// Returns the length without the terminator, or 0 with an empty text when there is no folder or
// the buffer is too small.
KCAPI int KcPathGetDirectory(const wchar_t* path, wchar_t* buffer, int size) {
  if (!buffer || size < 1) return 0;
  buffer[0] = L'\0';
  if (!path) return 0;
  // The folder ends before the last separator; a separator that closes the root stays.
  size_t end = 0, last = std::wstring::npos;
  for (size_t i = 0; path[i]; ++i) {
    // A colon starts the search afresh, so "C:b" has the folder "C:".
    if (path[i] == L':') end = i + 1, last = std::wstring::npos;
    else if (IsSeparator(path[i])) last = i;
  }
  if (last != std::wstring::npos) {
    size_t rootEnd = end;  // after "C:" or at 0
    if (end == 0 && IsSeparator(path[0]) && IsSeparator(path[1])) {
      // "\\server\share": the share is the root, it keeps no closing separator.
      size_t seen = 0;
      for (size_t i = 2; path[i] && seen < 2; ++i)
        if (IsSeparator(path[i])) rootEnd = i, ++seen;
      // With the share's end not found, the whole path is the root and is returned uncut.
      if (seen < 2) rootEnd = wcslen(path);
      end = last > rootEnd ? last : rootEnd;
    } else {
      // "C:\a" has its last separator at the root's end, 2, so one more character is kept: "C:\".
      // In "C:\a\b" the cut is at 4, giving "C:\a".
      end = last == rootEnd ? last + 1 : last;
    }
  }
  if (end == 0 || end + 1 > static_cast<size_t>(size)) return 0;
  memcpy(buffer, path, end * sizeof(wchar_t));
  buffer[end] = L'\0';
  return static_cast<int>(end);
}

KCAPI wchar_t* KcPathMakeRelative(const wchar_t* list, const wchar_t* base) {
  if (!list) return nullptr;
  // Without a base the list comes back as a plain copy, still a block of the caller's own.
  if (!base || !*base) return MapList(list, [](const std::wstring& item) { return item; });
  const std::wstring folder = BaseFolder(base);
  return MapList(list, [&](const std::wstring& item) { return RelativeItem(item, folder); });
}

KCAPI wchar_t* KcPathMakeAbsolute(const wchar_t* list, const wchar_t* base) {
  if (!list) return nullptr;
  const std::wstring folder = base && *base ? BaseFolder(base) : std::wstring();
  return MapList(list, [&](const std::wstring& item) { return AbsoluteItem(item, folder); });
}

KCAPI int KcPathNormalize(const wchar_t* path, wchar_t* buffer, int capacity) {
  if (!buffer || capacity < 1) return 0;
  buffer[0] = L'\0';
  if (!path || !*path) return 0;
  wchar_t full[MAX_PATH * 4];
  // A relative path is completed from the current directory. When the buffer is too short the call
  // returns the size it needs, hence the second test below.
  const DWORD n = GetFullPathNameW(path, MAX_PATH * 4, full, nullptr);
  if (n == 0 || n >= MAX_PATH * 4) return 0;
  try {
    const std::wstring text = Normalised(full);
    if (text.size() + 1 > static_cast<size_t>(capacity)) return 0;
    memcpy(buffer, text.c_str(), (text.size() + 1) * sizeof(wchar_t));
    return static_cast<int>(text.size());
  } catch (...) {
    return 0;
  }
}

KCAPI int KcGetSpecialFolder(int csidl, wchar_t* buffer, int create) {
  if (!buffer) return 0;
  buffer[0] = L'\0';
  const int flags = csidl | (create ? CSIDL_FLAG_CREATE : 0);
  // The buffer must hold MAX_PATH characters, as the shell is told no size. S_FALSE, its answer
  // for a valid folder that does not exist, counts as a failure too.
  if (SHGetFolderPathW(nullptr, flags, nullptr, SHGFP_TYPE_CURRENT, buffer) != S_OK) {
    buffer[0] = L'\0';
    return 0;
  }
  return 1;
}
