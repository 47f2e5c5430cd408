// Copying and moving a library object's class (rt_class.h): its compiled entry and its
// source entry go into the destination library; a move deletes them from the source only
// after both copies were written.
#include <windows.h>

#include <string>
#include <vector>

#include "kxruntime/rt_class.h"
#include "kxruntime/rt_model.h"
#include "rt_internal.h"

namespace {

// Copies or moves an object's entries between two library files through one routine, Transfer,
// which both exported functions call with a different move flag. Paths are compared in full form
// without case, so two spellings of one file count as the same library. Transfer makes its checks
// first, then copies, and opens the source for writing only for a move's deletions.
std::wstring FullPath(const wchar_t* path) {
  wchar_t full[MAX_PATH + 1] = {};
  const DWORD length = GetFullPathNameW(path, MAX_PATH + 1, full, nullptr);
  return length && length <= MAX_PATH ? std::wstring(full, length) : std::wstring(path);
}

int Transfer(RtSession* session, const wchar_t* entry, const wchar_t* source, const wchar_t* destination, bool move) {
  if (!session || !entry || !*entry || !source || !*source || !destination || !*destination) return 0;
  try {
    std::wstring stem;
    const kxrt::ObjectKind* kind = kxrt::ObjectKindOf(entry, stem);
    if (!kind) return 0;
    // Into its own library an object has nowhere to go.
    if (_wcsicmp(FullPath(source).c_str(), FullPath(destination).c_str()) == 0) return 0;
    if (move) {
      // Asked before anything is written, so a refused move leaves both libraries as they were. A
      // class the session has not loaded gets RT_NO_CLASS_ID and cannot block the move.
      const uint32_t classId = RtFindClassInLibrary(session, source, entry);
      if (classId != RT_NO_CLASS_ID && RtCheckClassRemovable(session, classId)) return 0;
    }
    const std::wstring names[] = {stem + L"." + kind->object, stem + L".sr" + kind->letter};
    std::vector<std::wstring> present;
    for (const std::wstring& name : names)
      if (KcLibEntryPresent(session->pool, source, name.c_str()) == 0) present.push_back(name);
    if (present.empty()) return 0;
    for (const std::wstring& name : present)
      if (KcLibEntryCopy(session->pool, name.c_str(), 0, source, destination) != 0) return 0;
    if (!move) return 1;
    KCLIB lib = KcLibOpen(session->pool, source, KC_LIB_WRITE, 0);
    if (!lib) return 0;
    bool removed = true;
    // The delete stands left of && so that it still runs after an earlier one failed.
    for (const std::wstring& name : present) removed = KcLibEntryDelete(lib, name.c_str()) == 0 && removed;
    return KcLibClose(lib) == 0 && removed ? 1 : 0;
  } catch (...) {
    return 0;
  }
}

}  // namespace

RTAPI int RtCopyClassEntry(RtSession* session, const wchar_t* entry, const wchar_t* source,
                           const wchar_t* destination) {
  return Transfer(session, entry, source, destination, false);
}

RTAPI int RtMoveClassEntry(RtSession* session, const wchar_t* entry, const wchar_t* source,
                           const wchar_t* destination) {
  return Transfer(session, entry, source, destination, true);
}
