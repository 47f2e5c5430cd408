// Ancestry and references of compiled library objects: their classes found (and loaded
// from their source entries) by name, kind and library, the names of class handles, and
// the other objects an object's compiled class imports.
#include <windows.h>

#include <cwchar>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "kxruntime/rt_class.h"
#include "kxruntime/rt_debug.h"
#include "kxruntime/rt_generator.h"
#include "kxruntime/rt_group.h"
#include "kxruntime/rt_model.h"
#include "kxruntime/rt_reflection.h"
#include "kxruntime/rt_typedefs.h"
#include "rt_internal.h"

namespace {

struct ObjectEntry {
  uint32_t kind;
  const wchar_t* object;  // compiled entry's extension
  const wchar_t* source;  // source entry's extension
};
const ObjectEntry kObjectEntries[] = {
    {RT_SYS_APPLICATION, L".apl", L".sra"}, {RT_SYS_FUNCTION_OBJECT, L".fun", L".srf"},
    {RT_SYS_MENU, L".men", L".srm"},        {RT_SYS_STRUCTURE, L".str", L".srs"},
    {RT_SYS_USEROBJECT, L".udo", L".sru"},  {RT_SYS_WINDOW, L".win", L".srw"},
};

bool IsNone(uint32_t handle) { return (handle >> 16) == (RT_NO_CLASS_HANDLE >> 16); }

bool Info(RtSession* session, uint32_t handle, RtClassInfo& info) {
  RtClassGroup* group = RtGetClassGroup(session, RT_HANDLE_GROUP(handle));
  return group && RtReflectClass(session, group, RT_HANDLE_CLASS(handle), &info);
}

// The system kind of a class: its first built-in ancestor's code; a structure without one
// is of the structure kind.
uint32_t SystemKind(RtSession* session, uint32_t handle) {
  const uint32_t code = RtClassSystemType(session, handle);
  if (code) return code;
  RtClassInfo info{};
  return Info(session, handle, info) && info.kind == (RT_CLASS_KIND_STRUCTURE >> 1) ? RT_SYS_STRUCTURE : 0;
}

// The class of that name and system kind declared in the group.
uint32_t ClassInGroup(RtSession* session, RtClassGroup* group, const wchar_t* name, uint32_t kind) {
  for (uint32_t c = RtReflectFirstClass(session, group); c != RT_NO_INDEX; c = RtReflectNextClass(session, group, c)) {
    RtClassInfo info{};
    if (!RtReflectClass(session, group, c, &info) || !info.name || !kxrt::SameName(info.name, name)) continue;
    if (info.kind != (RT_CLASS_KIND_CLASS >> 1) && info.kind != (RT_CLASS_KIND_STRUCTURE >> 1)) continue;
    const uint32_t handle = RT_CLASS_HANDLE(RtGroupId(group), info.id);
    if (SystemKind(session, handle) == kind) return handle;
  }
  return RT_CLASS_NOT_FOUND;
}

bool IsAncestor(RtSession* session, uint32_t handle, uint32_t ancestor) {
  for (int hops = 0; hops < 64 && !IsNone(handle); ++hops) {
    handle = RtNextClass(session, handle);
    if (handle == ancestor) return true;
  }
  return false;
}

// The group of an object entry whose compile failed because its source names classes of
// the library list the session has not loaded yet (its ancestor first of all): the class
// definition's load compiles those before the object. Null when the entry is of no object
// kind, has no source or still does not compile.
RtClassGroup* LoadWithNamed(RtSession* session, const wchar_t* library, const std::wstring& entry) {
  std::wstring stem;
  const kxrt::ObjectKind* kind = kxrt::ObjectKindOf(entry, stem);
  if (!kind) return nullptr;
  int present = 0;
  const std::wstring source = stem + L".sr" + kind->letter;
  if (RtLibraryEntryExists(session, library, source.c_str(), &present) < 0 || !present) return nullptr;
  KXIClassDef* definition = nullptr;
  if (RtGetClassDefinition(session, library, stem.c_str(), &definition) != S_OK || !definition) return nullptr;
  definition->Release();
  return kxrt::FindGroup(session, stem, library);
}

// The holder with the storage its texts and entries live in.
struct Holder {
  RtGroupList head{};
  std::vector<RtReferenceEntry> entries;
  std::vector<std::unique_ptr<std::wstring>> texts;
  const wchar_t* Keep(const std::wstring& text) {
    texts.push_back(std::make_unique<std::wstring>(text));
    return texts.back()->c_str();
  }
};
static_assert(offsetof(Holder, head) == 0, "the holder begins with its public record");

}  // namespace

uint32_t kxrt::FindCompiledClass(RtSession* session, const wchar_t* library, const wchar_t* name, uint32_t kind) {
  if (!session || !library || !name || !*name) return RT_CLASS_NOT_FOUND;
  const std::wstring stem(name);
  RtClassGroup* group = FindGroup(session, stem, library);
  if (!group) {
    for (const ObjectEntry& e : kObjectEntries) {
      if (e.kind != kind) continue;
      int present = 0;
      // Loaded only when its source is there, so that a missing object adds no message.
      if (RtLibraryEntryExists(session, library, (stem + e.source).c_str(), &present) < 0 || !present) break;
      if (RtLoadClass(session, library, (stem + e.object).c_str(), 0) == 1) group = FindGroup(session, stem, library);
      break;
    }
  }
  return group ? ClassInGroup(session, group, name, kind) : RT_CLASS_NOT_FOUND;
}

RTAPI const wchar_t* RtClassNameOf(RtSession* session, uint32_t handle) {
  RtClassInfo info{};
  return session && !IsNone(handle) && Info(session, handle, info) ? info.name : nullptr;
}

RTAPI int RtIsSystemClassName(RtSession* session, const wchar_t* name) {
  return session && name && RtFindSystemType(session, name) != RT_NO_ENTRY ? 1 : 0;
}

RTAPI RtGroupList* RtGetObjectReferences(RtSession* session, const wchar_t* library, const wchar_t* name,
                                         uint32_t kind) {
  if (!session || !library || !name) return nullptr;
  try {
    const uint32_t object = kxrt::FindCompiledClass(session, library, name, kind);
    if (IsNone(object)) return nullptr;
    RtClassGroup* group = RtGetClassGroup(session, RT_HANDLE_GROUP(object));
    auto holder = std::make_unique<Holder>();
    std::vector<uint32_t> seen;
    for (uint32_t c = RtReflectFirstClass(session, group); c != RT_NO_INDEX;
         c = RtReflectNextClass(session, group, c)) {
      RtClassInfo info{};
      if (!RtReflectClass(session, group, c, &info) || info.kind != (RT_CLASS_KIND_IMPORT >> 1)) continue;
      RtClassGroup* target = group;
      uint32_t type = info.id;
      if (!kxrt::Resolve(session, target, type) || target == group || target == session->systemGroup) continue;
      const uint32_t id = RtGroupId(target);
      bool known = false;
      for (uint32_t s : seen) known = known || s == id;
      if (known) continue;
      seen.push_back(id);
      const uint32_t handle = RT_CLASS_HANDLE(id, type);
      RtReferenceEntry entry{};
      entry.library = holder->Keep(target->library);
      entry.entry = holder->Keep(target->name);
      entry.kind = SystemKind(session, handle);
      entry.flags = IsAncestor(session, object, handle) ? RT_REFERENCE_ANCESTOR : 0;
      holder->entries.push_back(entry);
    }
    static const RtReferenceEntry kNoEntries{};
    holder->head.count = static_cast<uint32_t>(holder->entries.size());
    holder->head.list = holder->entries.empty() ? &kNoEntries : holder->entries.data();
    return &holder.release()->head;
  } catch (...) {
    return nullptr;
  }
}

RTAPI void RtFreeGroupList(RtSession*, RtGroupList* holder) { delete reinterpret_cast<Holder*>(holder); }

RTAPI int RtEntryIsOfClass(RtSession* session, const wchar_t* library, const wchar_t* className, const wchar_t* entry) {
  if (!session || !library || !className || !entry) return 0;
  try {
    const std::wstring name(entry);
    const size_t dot = name.rfind(L'.');
    if (dot == std::wstring::npos || dot == 0) return 0;
    const std::wstring stem = name.substr(0, dot);
    RtClassGroup* group = kxrt::FindGroup(session, stem, library);
    if (!group && RtLoadClass(session, library, entry, 0) == 1) group = kxrt::FindGroup(session, stem, library);
    if (!group) group = LoadWithNamed(session, library, name);
    if (!group) return 0;
    uint32_t handle = RT_CLASS_NOT_FOUND;
    for (uint32_t c = RtReflectFirstClass(session, group); c != RT_NO_INDEX && IsNone(handle);
         c = RtReflectNextClass(session, group, c)) {
      RtClassInfo info{};
      if (RtReflectClass(session, group, c, &info) && info.name && kxrt::SameName(info.name, stem.c_str()) &&
          (info.kind == (RT_CLASS_KIND_CLASS >> 1) || info.kind == (RT_CLASS_KIND_STRUCTURE >> 1)))
        handle = RT_CLASS_HANDLE(RtGroupId(group), info.id);
    }
    for (int hops = 0; hops < 64 && !IsNone(handle); ++hops, handle = RtNextClass(session, handle)) {
      const wchar_t* classOf = RtClassNameOf(session, handle);
      if (classOf && _wcsicmp(classOf, className) == 0) return 1;
    }
    return 0;
  } catch (...) {
    return 0;
  }
}
