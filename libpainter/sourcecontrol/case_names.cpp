// The real case of file names for providers that compare names with regard to case: the
// folders below the local project folder, and any other folder read level by level
// (the process's current folder is never changed).
#include <cwctype>

#include "sourcecontrol_internal.h"

namespace kxscc {

namespace {

// The path with each level in the case the file system keeps; false when a level is
// missing.
bool RealCase(const std::wstring& path, std::wstring& out) {
  size_t start = 0;
  // Only paths with a drive letter are handled. A network path or a relative one fails here,
  // before the disk is read.
  if (path.size() >= 2 && path[1] == L':') {
    out = std::wstring(1, static_cast<wchar_t>(towupper(path[0]))) + L":";
    start = 2;
  } else {
    return false;
  }
  while (start < path.size()) {
    while (start < path.size() && path[start] == L'\\') ++start;
    if (start >= path.size()) break;
    size_t end = path.find(L'\\', start);
    if (end == std::wstring::npos) end = path.size();
    const std::wstring level = path.substr(start, end - start);
    // The search returns the name as the disk stores it, and the next level is looked up below the
    // corrected part: "c:\work\SRC" grows to "C:", "C:\Work", "C:\Work\src". A level with a
    // wildcard is refused because it could match some other entry.
    WIN32_FIND_DATAW found;
    HANDLE search = level.find_first_of(L"*?") == std::wstring::npos
                        ? FindFirstFileW((out + L"\\" + level).c_str(), &found)
                        : INVALID_HANDLE_VALUE;
    if (search == INVALID_HANDLE_VALUE) return false;
    FindClose(search);
    out += L"\\" + std::wstring(found.cFileName);
    start = end;
  }
  return true;
}

}  // namespace

CRITICAL_SECTION* CaseNames::lock() {
  if (!lock_) {
    // The deleter ends the critical section before freeing its memory, so both go together with
    // lock_.
    lock_ = std::unique_ptr<CRITICAL_SECTION, void (*)(CRITICAL_SECTION*)>(new CRITICAL_SECTION,
                                                                           [](CRITICAL_SECTION* section) {
                                                                             DeleteCriticalSection(section);
                                                                             delete section;
                                                                           });
    InitializeCriticalSection(lock_.get());
  }
  return lock_.get();
}

// S_OK means the folder is new in the table; one already there gives E_FAIL. A recursive call
// takes the case of its starting path as given, while the subfolder names come from the disk.
HRESULT CaseNames::Add(const std::wstring& path, bool recursive, const LogTarget& log, int logLevel) {
  std::wstring real = path.substr(0, 299);
  if (!recursive && !RealCase(path, real)) return E_FAIL;
  real = real.substr(0, 299);
  bool added = false;
  {
    CRITICAL_SECTION* section = lock();
    EnterCriticalSection(section);
    // The key is in lower case so that Real finds it whatever case it is given. emplace keeps an
    // existing entry, so the first spelling stays.
    added = folders_.emplace(Lower(real), real).second;
    LeaveCriticalSection(section);
  }
  if (added && logLevel > 2) WriteLog(log, (L"Adding Case Sensitivity Path: " + real).c_str(), 0, 3);
  if (recursive) {
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((path + L"\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
      do {
        const std::wstring name = found.cFileName;
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && name != L"." && name != L"..")
          Add(path + L"\\" + name, true, log, logLevel);
      } while (FindNextFileW(search, &found));
      FindClose(search);
    }
  }
  return added ? S_OK : E_FAIL;
}

// Only the folder part is corrected; the file name keeps the caller's case. With "C:\Work\src" in
// the table, "c:\work\src\Main.txt" gives "C:\Work\src\Main.txt". On failure the output is the
// input, cut to 299 characters.
bool CaseNames::Real(const std::wstring& name, std::wstring& out, const LogTarget& log, int logLevel) {
  const std::wstring work = name.substr(0, 299);
  out = work;
  const size_t slash = work.find_last_of(L'\\');
  bool found = false;
  if (slash != std::wstring::npos) {
    const std::wstring folder = Lower(work.substr(0, slash));
    for (int attempt = 0; attempt < 2 && !found; ++attempt) {
      CRITICAL_SECTION* section = lock();
      EnterCriticalSection(section);
      const auto entry = folders_.find(folder);
      if (entry != folders_.end()) {
        out = entry->second.substr(0, 299) + work.substr(slash);
        found = true;
      }
      LeaveCriticalSection(section);
      // The first miss reads the folder from the disk, and the second pass looks again. Add takes
      // the lock itself, so it is called after this one is left.
      if (!found && (attempt || Add(folder, false, log, logLevel) != S_OK)) break;
    }
  }
  if (logLevel >= 3)
    WriteLog(log, ((found ? L"GetCaseSensitiveFileName: " : L"GetCaseSensitiveFileName error: ") + out).c_str(), 0, 3);
  return found;
}

}  // namespace kxscc
