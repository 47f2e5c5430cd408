// The process's list of classes that stored OLE data may create.
#include "ole/ole_allow_list.h"

#include <string.h>
#include <wchar.h>
#include <wctype.h>

#include <new>

#include <string>
#include <vector>

#include "ole/ole_compound_check.h"
#include "ole/ole_control_persist.h"

namespace {

// Keeps one process-wide list of class names behind a reader-writer lock and answers whether a
// class id matches an entry. Setting the list parses the text before taking the lock and swaps the
// result in; a query copies the list under the shared lock and resolves the names after letting
// go. The block reader at the end finds which class a compound file names and does not consult the
// list.
SRWLOCK lock = SRWLOCK_INIT;
std::vector<std::wstring>* entries = nullptr;  // made on first use, kept for the process

bool entryNames(const std::wstring& entry, const CLSID& clsid) {
  CLSID named = CLSID_NULL;
  // Entries are never empty, so the first character can be read. Names are resolved at each query,
  // so a ProgID registered later matches without setting the list again.
  const HRESULT parsed = entry[0] == L'{' ? CLSIDFromString(const_cast<LPOLESTR>(entry.c_str()), &named)
                                          : CLSIDFromProgID(entry.c_str(), &named);
  return SUCCEEDED(parsed) && IsEqualCLSID(named, clsid);
}

}  // namespace

int32_t roiSetOleAllowList(const wchar_t* list) {
  std::vector<std::wstring> parsed;
  for (const wchar_t* at = list ? list : L""; *at;) {
    const wchar_t* end = wcschr(at, L'|');
    if (!end) end = at + wcslen(at);
    const wchar_t* first = at;
    const wchar_t* last = end;
    while (first < last && iswspace(*first)) ++first;
    while (last > first && iswspace(last[-1])) --last;
    // Blank pieces are dropped: "A.B | | C.D" keeps two entries.
    if (last > first) parsed.emplace_back(first, last);
    at = *end ? end + 1 : end;
  }
  AcquireSRWLockExclusive(&lock);
  if (!entries) entries = new (std::nothrow) std::vector<std::wstring>;
  int32_t kept = 0;
  if (entries) {
    // The old entries move into `parsed` and are freed on return, after the lock is released.
    entries->swap(parsed);
    kept = static_cast<int32_t>(entries->size());
  }
  ReleaseSRWLockExclusive(&lock);
  return kept;
}

bool roiOleClassAllowed(const CLSID& clsid) {
  // The null class is refused even if an entry spells it out.
  if (IsEqualCLSID(clsid, CLSID_NULL)) return false;
  std::vector<std::wstring> copy;
  AcquireSRWLockShared(&lock);
  if (entries) copy = *entries;
  ReleaseSRWLockShared(&lock);
  for (const std::wstring& entry : copy)
    if (entryNames(entry, clsid)) return true;
  return false;
}

bool roiOleBlockClass(const void* bytes, uint32_t length, CLSID* clsid) {
  if (!clsid) return false;
  *clsid = CLSID_NULL;
  if (!bytes || length == 0 || !kxOleCompoundFileSound(bytes, length)) return false;
  HGLOBAL handle = GlobalAlloc(GMEM_MOVEABLE, length);
  if (!handle) return false;
  void* at = GlobalLock(handle);
  if (!at) {
    GlobalFree(handle);
    return false;
  }
  memcpy(at, bytes, length);
  GlobalUnlock(handle);
  ILockBytes* lockBytes = nullptr;
  // TRUE makes the last Release of the lock bytes free the block; until this call succeeds, the
  // block must be freed here.
  if (FAILED(CreateILockBytesOnHGlobal(handle, TRUE, &lockBytes)) || !lockBytes) {
    GlobalFree(handle);
    return false;
  }
  bool found = false;
  IStorage* storage = nullptr;
  if (StgIsStorageILockBytes(lockBytes) == S_OK &&
      SUCCEEDED(
          StgOpenStorageOnILockBytes(lockBytes, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, &storage)) &&
      storage) {
    found = kxOleStorageObjectClass(storage, clsid);
    storage->Release();
  }
  lockBytes->Release();
  return found;
}
