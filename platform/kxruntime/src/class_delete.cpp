// Deleting a library object's class (rt_class.h): its compiled entry and its source entry
// are removed from the library file, unless a holder keeps the class the session loaded.
#include <windows.h>

#include <string>

#include "kxruntime/rt_class.h"
#include "kxruntime/rt_model.h"
#include "rt_internal.h"

namespace {

// The kind code of a proxy object: its entries are those of the non-visual objects.
constexpr uint32_t kProxyKind = 16602;

const kxrt::ObjectKind* KindOfCode(uint32_t kind) {
  if (kind == kProxyKind) kind = RT_SYS_NONVISUALOBJECT;
  for (const kxrt::ObjectKind* k = kxrt::kObjectKinds; k->object; ++k)
    if (k->kind == kind) return k;
  return nullptr;
}

}  // namespace

RTAPI int RtDeleteClassFromLibrary(void*, RtSession* session, const wchar_t* library, const wchar_t* name,
                                   uint32_t kind) {
  if (!session || !library || !*library || !name || !*name) return 0;
  try {
    const kxrt::ObjectKind* found = KindOfCode(kind);
    if (!found) return 0;
    const std::wstring compiled = std::wstring(name) + L"." + found->object;
    const std::wstring source = std::wstring(name) + L".sr" + found->letter;
    const uint32_t classId = RtFindClassInLibrary(session, library, compiled.c_str());
    if (classId != RT_NO_CLASS_ID && RtCheckClassRemovable(session, classId)) return 0;
    KCLIB lib = KcLibOpen(session->pool, library, KC_LIB_WRITE, 0);
    if (!lib) return 0;
    const bool removedCompiled = KcLibEntryDelete(lib, compiled.c_str()) == 0;
    const bool removedSource = KcLibEntryDelete(lib, source.c_str()) == 0;
    const bool closed = KcLibClose(lib) == 0;
    return closed && (removedCompiled || removedSource) ? 1 : 0;
  } catch (...) {
    return 0;
  }
}
