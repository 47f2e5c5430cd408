// Directory listings into list boxes and the list-box callback of library walks
// (kc_dialogs.h).
#include <windows.h>

#include <algorithm>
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

// The lines of a listing; false when the folder cannot be read.
bool ListLines(const wchar_t* pattern, UINT type, std::vector<std::wstring>* lines) {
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
  HANDLE search = FindFirstFileW(pattern, &found);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      if (!Shown(found, type)) continue;
      if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) lines->push_back(found.cFileName);
      else if (every && (type & DDL_DIRECTORY)) lines->push_back(L"[" + std::wstring(found.cFileName) + L"]");
    } while (FindNextFileW(search, &found));
    FindClose(search);
  } else if (GetLastError() != ERROR_FILE_NOT_FOUND && GetLastError() != ERROR_NO_MORE_FILES) {
    return false;
  }
  if ((type & DDL_DIRECTORY) && !every) {
    std::wstring all = folder;
    if (!all.empty() && all.back() != L'\\' && all.back() != L'/') all += L'\\';
    all += L"*";
    search = FindFirstFileW(all.c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
      do {
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && Shown(found, type))
          lines->push_back(L"[" + std::wstring(found.cFileName) + L"]");
      } while (FindNextFileW(search, &found));
      FindClose(search);
    }
  }
  return true;
}

// The lines in a sorted list box's order: CompareStringW of the user's locale ignoring
// letter case, through each line's sort key.
void SortLines(std::vector<std::wstring>* lines) {
  std::vector<std::pair<std::string, size_t>> keys;
  keys.reserve(lines->size());
  for (size_t i = 0; i < lines->size(); ++i) {
    const std::wstring& line = (*lines)[i];
    const int size = LCMapStringW(LOCALE_USER_DEFAULT, LCMAP_SORTKEY | NORM_IGNORECASE, line.c_str(),
                                  static_cast<int>(line.size()), nullptr, 0);
    std::string key(static_cast<size_t>(size > 0 ? size : 0), '\0');
    if (size > 0)
      LCMapStringW(LOCALE_USER_DEFAULT, LCMAP_SORTKEY | NORM_IGNORECASE, line.c_str(), static_cast<int>(line.size()),
                   reinterpret_cast<wchar_t*>(&key[0]), size);
    keys.emplace_back(std::move(key), i);
  }
  std::stable_sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<std::wstring> sorted;
  sorted.reserve(lines->size());
  for (const auto& key : keys) sorted.push_back(std::move((*lines)[key.second]));
  lines->swap(sorted);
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
    std::vector<std::wstring> lines;
    if (!ListLines(pattern, type, &lines)) return 0;
    SendMessageW(box, LB_RESETCONTENT, 0, 0);
    SendMessageW(box, LB_INITSTORAGE, lines.size(), lines.size() * 32 * sizeof(wchar_t));
    if (GetWindowLongW(box, GWL_STYLE) & LBS_SORT) {
      // A sorted box gets the lines in its own order (the user's locale, letter case
      // ignored), sorted once by their sort keys and appended, not sorted in one by one.
      SortLines(&lines);
      for (const std::wstring& line : lines)
        SendMessageW(box, LB_INSERTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(line.c_str()));
    } else {
      for (const std::wstring& line : lines) SendMessageW(box, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
    }
    if (staticId) SetDlgItemTextW(dialog, staticId, FolderOf(pattern).c_str());
    return 1;
  } catch (...) {
    return 0;
  }
}

KCAPI int KcDlgDirHasEntries(HWND, const wchar_t* pattern, UINT type) {
  try {
    std::vector<std::wstring> lines;
    return ListLines(pattern, type, &lines) && !lines.empty() ? 1 : 0;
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
