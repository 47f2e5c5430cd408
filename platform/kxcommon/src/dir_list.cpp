// Directory listings into list boxes and the list-box callback of library walks
// (kc_dialogs.h).
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <ctime>
#include <string>
#include <vector>

#include "kxcommon/kc_dialogs.h"
#include "kxcommon/kc_lib.h"

namespace {

// The folder of a pattern ("D:\Work" of "D:\Work\*.*"; "" for a bare pattern).
std::wstring FolderOf(const std::wstring& pattern) {
  const size_t slash = pattern.find_last_of(L"\\/");
  if (slash == std::wstring::npos) return {};
  if (slash == 2 && pattern[1] == L':') return pattern.substr(0, 3);
  return pattern.substr(0, slash);
}

bool Shown(const WIN32_FIND_DATAW& found, UINT type) {
  if (!wcscmp(found.cFileName, L".") || !wcscmp(found.cFileName, L"..")) return false;
  if ((found.dwFileAttributes & FILE_ATTRIBUTE_HIDDEN) && !(type & DDL_HIDDEN)) return false;
  if ((found.dwFileAttributes & FILE_ATTRIBUTE_SYSTEM) && !(type & DDL_SYSTEM)) return false;
  return true;
}

// The lines of a listing with what the search found of each entry. Every text lives in one
// buffer (no string per line): a file's line is its name, a sub-folder's "[NAME]" followed
// by its name, each ended by a null.
struct Listing {
  struct Line {
    size_t text;    // "[NAME]" for a sub-folder
    size_t name;    // the entry's name (the line itself for a file)
    size_t length;  // the line's length
    DWORD attributes;
    FILETIME written;
    unsigned long long size;
  };
  std::vector<wchar_t> chars;
  std::vector<Line> lines;
  const wchar_t* Text(const Line& line) const { return chars.data() + line.text; }
  const wchar_t* Name(const Line& line) const { return chars.data() + line.name; }
};

void AddLine(const WIN32_FIND_DATAW& found, bool folder, Listing* listing) {
  std::vector<wchar_t>& chars = listing->chars;
  const size_t length = wcslen(found.cFileName);
  Listing::Line line{chars.size(),
                     chars.size(),
                     folder ? length + 2 : length,
                     found.dwFileAttributes,
                     found.ftLastWriteTime,
                     (static_cast<unsigned long long>(found.nFileSizeHigh) << 32) | found.nFileSizeLow};
  if (folder) {
    chars.push_back(L'[');
    chars.insert(chars.end(), found.cFileName, found.cFileName + length);
    chars.push_back(L']');
    chars.push_back(L'\0');
    line.name = chars.size();
  }
  chars.insert(chars.end(), found.cFileName, found.cFileName + length + 1);
  listing->lines.push_back(line);
}

// One search of the folder: the basic find data (no short names), fetched in large blocks.
HANDLE FindFirst(const std::wstring& pattern, WIN32_FIND_DATAW* found) {
  HANDLE search = FindFirstFileExW(pattern.c_str(), FindExInfoBasic, found, FindExSearchNameMatch, nullptr,
                                   FIND_FIRST_EX_LARGE_FETCH);
  // A system without the basic form or the large fetch: the plain search.
  if (search == INVALID_HANDLE_VALUE && GetLastError() == ERROR_INVALID_PARAMETER)
    search = FindFirstFileW(pattern.c_str(), found);
  return search;
}

// The lines of a listing; false when the folder cannot be read.
bool ListLines(const wchar_t* pattern, UINT type, Listing* listing) {
  if (!pattern || !*pattern || wcslen(pattern) >= MAX_PATH) return false;
  const std::wstring text = pattern;
  const std::wstring folder = FolderOf(text);
  // The folder must exist as a folder.
  if (!folder.empty()) {
    const DWORD attributes = GetFileAttributesW(folder.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) return false;
  }
  WIN32_FIND_DATAW found;
  // A pattern of every name ("*.*", "*") lists files and folders in one walk.
  const std::wstring names =
      text.substr(text.find_last_of(L"\\/") == std::wstring::npos ? 0 : text.find_last_of(L"\\/") + 1);
  const bool every = names == L"*.*" || names == L"*";
  HANDLE search = FindFirst(text, &found);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      if (!Shown(found, type)) continue;
      if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) AddLine(found, false, listing);
      else if (every && (type & DDL_DIRECTORY)) AddLine(found, true, listing);
    } while (FindNextFileW(search, &found));
    FindClose(search);
  } else if (GetLastError() != ERROR_FILE_NOT_FOUND && GetLastError() != ERROR_NO_MORE_FILES) {
    return false;
  }
  if ((type & DDL_DIRECTORY) && !every) {
    std::wstring all = folder;
    if (!all.empty() && all.back() != L'\\' && all.back() != L'/') all += L'\\';
    all += L"*";
    search = FindFirst(all, &found);
    if (search != INVALID_HANDLE_VALUE) {
      do {
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && Shown(found, type)) AddLine(found, true, listing);
      } while (FindNextFileW(search, &found));
      FindClose(search);
    }
  }
  return true;
}

// The lines' indexes in a sorted list box's order: CompareStringW of the user's locale
// ignoring letter case, through each line's sort key (the keys kept in one buffer, compared
// byte by byte as unsigned, the shorter first on a tie; equal keys keep the listing's order).
std::vector<size_t> SortedOrder(const Listing& listing) {
  const size_t count = listing.lines.size();
  std::vector<char> keys;
  std::vector<std::pair<size_t, size_t>> spans;  // each line's key: start and length in `keys`
  spans.reserve(count);
  keys.reserve(count * 32);
  char buffer[1024];
  for (const Listing::Line& line : listing.lines) {
    const wchar_t* text = listing.Text(line);
    const int length = static_cast<int>(line.length);
    const size_t start = keys.size();
    // Most keys fit the buffer: one call; a longer one is measured first.
    int size = LCMapStringW(LOCALE_USER_DEFAULT, LCMAP_SORTKEY | NORM_IGNORECASE, text, length,
                            reinterpret_cast<wchar_t*>(buffer), sizeof buffer);
    if (size > 0) {
      keys.insert(keys.end(), buffer, buffer + size);
    } else {
      size = LCMapStringW(LOCALE_USER_DEFAULT, LCMAP_SORTKEY | NORM_IGNORECASE, text, length, nullptr, 0);
      if (size < 0) size = 0;
      keys.resize(start + static_cast<size_t>(size));
      if (size > 0)
        LCMapStringW(LOCALE_USER_DEFAULT, LCMAP_SORTKEY | NORM_IGNORECASE, text, length,
                     reinterpret_cast<wchar_t*>(keys.data() + start), size);
    }
    spans.emplace_back(start, static_cast<size_t>(size));
  }
  std::vector<size_t> order(count);
  for (size_t i = 0; i < count; ++i) order[i] = i;
  const char* base = keys.data();
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    const auto& [startA, lengthA] = spans[a];
    const auto& [startB, lengthB] = spans[b];
    const int compared = std::memcmp(base + startA, base + startB, std::min(lengthA, lengthB));
    return compared < 0 || (compared == 0 && lengthA < lengthB);
  });
  return order;
}

std::wstring EntryKindLetter(const wchar_t* name) {
  const wchar_t* dot = name ? wcsrchr(name, L'.') : nullptr;
  if (!dot) return L"x";
  std::wstring extension = dot + 1;
  for (wchar_t& c : extension) c = static_cast<wchar_t>(towlower(c));
  if (extension.size() == 3 && extension[0] == L's' && extension[1] == L'r') return L"s";
  static const wchar_t* const kinds[][2] = {{L"apl", L"a"}, {L"gvo", L"d"}, {L"fun", L"f"}, {L"jjj", L"j"},
                                            {L"men", L"m"}, {L"pip", L"p"}, {L"qry", L"q"}, {L"str", L"s"},
                                            {L"udo", L"u"}, {L"win", L"w"}, {L"xxy", L"x"}};
  for (const auto& kind : kinds)
    if (extension == kind[0]) return kind[1];
  return L"x";
}

}  // namespace

KCAPI int KcDlgDirList(HWND dialog, const wchar_t* pattern, int listBoxId, int staticId, UINT type) {
  try {
    HWND box = GetDlgItem(dialog, listBoxId);
    if (!box) return 0;
    Listing listing;
    if (!ListLines(pattern, type, &listing)) return 0;
    const std::vector<Listing::Line>& lines = listing.lines;
    SendMessageW(box, LB_RESETCONTENT, 0, 0);
    SendMessageW(box, LB_INITSTORAGE, lines.size(), lines.size() * 32 * sizeof(wchar_t));
    if (GetWindowLongW(box, GWL_STYLE) & LBS_SORT) {
      // A sorted box gets the lines in its own order (the user's locale, letter case
      // ignored), sorted once by their sort keys and appended, not sorted in one by one.
      for (size_t index : SortedOrder(listing))
        SendMessageW(box, LB_INSERTSTRING, static_cast<WPARAM>(-1),
                     reinterpret_cast<LPARAM>(listing.Text(lines[index])));
    } else {
      for (const Listing::Line& line : lines)
        SendMessageW(box, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(listing.Text(line)));
    }
    if (staticId) SetDlgItemTextW(dialog, staticId, FolderOf(pattern).c_str());
    return 1;
  } catch (...) {
    return 0;
  }
}

KCAPI int KcDlgDirHasEntries(HWND, const wchar_t* pattern, UINT type) {
  try {
    Listing listing;
    return ListLines(pattern, type, &listing) && !listing.lines.empty() ? 1 : 0;
  } catch (...) {
    return 0;
  }
}

KCAPI int KcDlgDirListEntries(const wchar_t* pattern, UINT type, KcDirEntryProc proc, void* data) {
  try {
    Listing listing;
    if (!proc || !ListLines(pattern, type, &listing)) return 0;
    for (size_t index : SortedOrder(listing)) {
      const Listing::Line& line = listing.lines[index];
      const KcDirEntry entry{listing.Text(line), listing.Name(line), line.attributes, line.written, line.size};
      if (proc(&entry, data)) break;
    }
    return 1;
  } catch (...) {
    return 0;
  }
}

KCAPI int KcLibEntryListBoxCallback(KcLibEntryRecord* entry, void* userData) {
  auto* context = static_cast<KcEntryListContext*>(userData);
  if (!entry || !context || !context->listBox || !entry->name) return 0;
  try {
    const time_t when = static_cast<time_t>(entry->time);
    struct tm local = {};
    if (localtime_s(&local, &when) != 0) local = {};
    wchar_t fields[64];
    swprintf(fields, 64, L" (%u) %02d/%02d/%04d %02d:%02d:%02d ", entry->size, local.tm_mon + 1, local.tm_mday,
             local.tm_year + 1900, local.tm_hour, local.tm_min, local.tm_sec);
    wchar_t comment[256];
    wcsncpy(comment, entry->comment, 255);
    comment[255] = L'\0';
    const std::wstring line = EntryKindLetter(entry->name) + entry->name + fields + comment;
    SendMessageW(context->listBox, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
  } catch (...) {
  }
  return 0;
}
