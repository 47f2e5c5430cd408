// Classes of an application's libraries: made, found, given their source and saved.
#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "kxcommon/kc_lib.h"
#include "kxruntime/rt_class.h"
#include "kxruntime/rt_group.h"
#include "kxruntime/rt_model.h"
#include "rt_internal.h"

namespace {

// The compiler's block kinds of the four texts.
constexpr int32_t kBlockVariables = 1;
constexpr int32_t kBlockClass = 3;
constexpr int32_t kBlockEvent = 4;

uint32_t Handle(uint32_t groupId) { return groupId & 0xFFFF; }

kxrt::ClassRecord* Record(RtSession* session, uint32_t handle) {
  if (!session || RT_CLASS_HANDLE_NOT_FOUND(handle)) return nullptr;
  auto it = session->classes.find(handle & 0xFFFF);
  return it == session->classes.end() ? nullptr : &it->second;
}

const wchar_t* Extension(uint32_t kind) { return kind == RT_SYS_APPLICATION ? L".apl" : L".cls"; }

int SetText(RtSession* session, uint32_t handle, int slot, const wchar_t* text, uint32_t length) {
  kxrt::ClassRecord* record = Record(session, handle);
  if (!record) return 0;
  try {
    record->texts[slot] = text ? std::wstring(text, length > 0 ? wcsnlen(text, length) : 0) : std::wstring();
    const wchar_t* texts[4];
    int32_t kinds[4];
    int count = 0;
    static const int32_t kKinds[4] = {kBlockClass, kBlockVariables, kBlockEvent, kBlockEvent};
    for (int i = 0; i < 4; ++i) {
      if (record->texts[i].empty()) continue;
      texts[count] = record->texts[i].c_str();
      kinds[count++] = kKinds[i];
    }
    return RtSetGroupSource(session, handle & 0xFFFF, texts, kinds, count) ? 1 : 0;
  } catch (...) {
    return 0;
  }
}

// The kind stored in a compiled entry, 0 when it cannot be read.
uint32_t StoredKind(RtSession* session, const wchar_t* library, const std::wstring& entry) {
  KCLIB lib = KcLibOpen(session->pool, library, KC_LIB_READ, 0);
  if (!lib) return 0;
  uint32_t kind = 0;
  if (KcLibEntryOpen(lib, entry.c_str(), KC_LIB_READ, nullptr) == 0) {
    if (KcLibEntryRead(lib, &kind, sizeof kind) != static_cast<int>(sizeof kind)) kind = 0;
    KcLibEntryClose(lib);
  }
  KcLibClose(lib);
  return kind;
}

}  // namespace

bool kxrt::WriteEntry(KCLIB lib, const std::wstring& name, const void* data, uint32_t bytes) {
  if (KcLibEntryOpen(lib, name.c_str(), KC_LIB_READWRITE, nullptr) != 0) return false;
  const bool written = KcLibEntryWrite(lib, data, bytes) == static_cast<int>(bytes);
  return KcLibEntryClose(lib) == 0 && written;
}

std::vector<unsigned char> kxrt::CompiledEntry(uint32_t kind, const std::wstring& name) {
  std::vector<unsigned char> compiled(sizeof(uint32_t) + (name.size() + 1) * sizeof(wchar_t));
  memcpy(compiled.data(), &kind, sizeof(uint32_t));
  memcpy(compiled.data() + sizeof(uint32_t), name.c_str(), (name.size() + 1) * sizeof(wchar_t));
  return compiled;
}

RTAPI int RtLibraryEntryExists(RtSession* session, const wchar_t* library, const wchar_t* entry, int* present) {
  if (present) *present = 0;
  if (!session || !library || !entry) return -1;
  const int form = KcLibGetForm(session->pool, library);
  if (form == 0) return -1;
  KCLIB lib = KcLibOpen(session->pool, library, KC_LIB_READ, 0);
  if (!lib) return -1;
  if (present) *present = KcLibEntryFind(lib, entry) == 0 ? 1 : 0;
  KcLibClose(lib);
  return form == KC_LIB_FORM_UNICODE ? 1 : 0;
}

RTAPI uint32_t RtFindClassOfKind(RtSession* session, const wchar_t* library, const wchar_t* name, uint32_t kind) {
  if (!session || !name) return RT_CLASS_NOT_FOUND;
  try {
    for (const auto& [groupId, record] : session->classes) {
      RtClassGroup* group = RtGetClassGroup(session, groupId);
      if (record.kind == kind && group && _wcsicmp(group->name.c_str(), name) == 0 &&
          (!library || _wcsicmp(group->library.c_str(), library) == 0))
        return Handle(groupId);
    }
    if (!library) return RT_CLASS_NOT_FOUND;
    if (StoredKind(session, library, std::wstring(name) + Extension(kind)) != kind)
      return kxrt::FindCompiledClass(session, library, name, kind);
    const uint32_t groupId = RtCreateClassGroup(session, name, library);
    if (groupId == RT_NO_GROUP) return RT_CLASS_NOT_FOUND;
    session->classes[groupId].kind = kind;
    return Handle(groupId);
  } catch (...) {
    return RT_CLASS_NOT_FOUND;
  }
}

RTAPI uint32_t RtNewClassId(RtSession* session, const wchar_t* library, const wchar_t* name) {
  return RtCreateClassGroup(session, name, library);
}

RTAPI uint32_t RtCreateClass(RtSession* session, uint32_t groupId, uint32_t kind, uint32_t) {
  if (!session || !RtGetClassGroup(session, groupId)) return RT_CLASS_NOT_FOUND;
  try {
    session->classes[groupId] = kxrt::ClassRecord{kind, {}};
    return Handle(groupId);
  } catch (...) {
    return RT_CLASS_NOT_FOUND;
  }
}

RTAPI int RtSetClassDeclaration(RtSession* session, uint32_t handle, const wchar_t* text, uint32_t length) {
  return SetText(session, handle, 0, text, length);
}
RTAPI int RtSetClassGlobals(RtSession* session, uint32_t handle, const wchar_t* text, uint32_t length) {
  return SetText(session, handle, 1, text, length);
}
RTAPI int RtSetClassCreateScript(RtSession* session, uint32_t handle, const wchar_t* text, uint32_t length) {
  return SetText(session, handle, 2, text, length);
}
RTAPI int RtSetClassDestroyScript(RtSession* session, uint32_t handle, const wchar_t* text, uint32_t length) {
  return SetText(session, handle, 3, text, length);
}

RTAPI int RtSaveClass(RtSession* session, uint32_t handle) {
  kxrt::ClassRecord* record = Record(session, handle);
  RtClassGroup* group = record ? RtGetClassGroup(session, handle & 0xFFFF) : nullptr;
  if (!group || group->library.empty()) return 0;
  try {
    std::wstring source;
    for (const std::wstring& text : record->texts) source += text;
    const std::vector<unsigned char> compiled = kxrt::CompiledEntry(record->kind, group->name);
    KCLIB lib = KcLibOpen(session->pool, group->library.c_str(), KC_LIB_READWRITE, 0);
    if (!lib) return 0;
    const bool ok = kxrt::WriteEntry(lib, group->name + L".sra", source.c_str(),
                                     static_cast<uint32_t>((source.size() + 1) * sizeof(wchar_t))) &&
                    kxrt::WriteEntry(lib, group->name + Extension(record->kind), compiled.data(),
                                     static_cast<uint32_t>(compiled.size()));
    return KcLibClose(lib) == 0 && ok ? 1 : 0;
  } catch (...) {
    return 0;
  }
}

RTAPI void RtSetApplicationClass(RtSession* session, uint32_t handle) {
  if (session) session->applicationClass = handle;
}

RTAPI uint32_t RtGetApplicationClass(RtSession* session) {
  return session ? session->applicationClass : RT_CLASS_NOT_FOUND;
}

RTAPI int RtGuidFromString(const wchar_t* text, GUID* id) {
  if (!id) return 0;
  *id = GUID{};
  if (!text || wcslen(text) != 38 || text[0] != L'{' || text[37] != L'}') return 0;
  static const int kDashes[] = {9, 14, 19, 24};
  unsigned char bytes[16];
  int n = 0;
  for (int i = 1; i < 37; ++i) {
    if (i == kDashes[0] || i == kDashes[1] || i == kDashes[2] || i == kDashes[3]) {
      if (text[i] != L'-') return 0;
      continue;
    }
    auto digit = [](wchar_t c) {
      return c >= L'0' && c <= L'9'   ? c - L'0'
             : c >= L'a' && c <= L'f' ? c - L'a' + 10
             : c >= L'A' && c <= L'F' ? c - L'A' + 10
                                      : -1;
    };
    const int high = digit(text[i]), low = digit(text[i + 1]);
    if (high < 0 || low < 0) return 0;
    bytes[n++] = static_cast<unsigned char>(high * 16 + low);
    ++i;
  }
  GUID parsed;
  parsed.Data1 = (static_cast<uint32_t>(bytes[0]) << 24) | (bytes[1] << 16) | (bytes[2] << 8) | bytes[3];
  parsed.Data2 = static_cast<uint16_t>((bytes[4] << 8) | bytes[5]);
  parsed.Data3 = static_cast<uint16_t>((bytes[6] << 8) | bytes[7]);
  memcpy(parsed.Data4, bytes + 8, 8);
  *id = parsed;
  return 1;
}

RTAPI int RtIsEqualGuid(const GUID* a, const GUID* b) { return a && b && memcmp(a, b, sizeof(GUID)) == 0 ? 1 : 0; }

RTAPI void RtCopyGuid(GUID* destination, const GUID* source) {
  if (destination && source) *destination = *source;
}
