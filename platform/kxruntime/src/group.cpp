// Class groups, their class entries, texts, data and stored source.
#include <windows.h>

#include <cstring>

#include "rt_internal.h"

namespace {

constexpr uint32_t kMaxGroups = kxrt::kSystemGroupId;

void FreeSlot(RtSession* session, RtTextSlot& slot) {
  if (slot.text) KcPoolFree(session->pool, slot.text);
  slot.text = nullptr;
  slot.length = 0;
}

}  // namespace

namespace kxrt {

RtClassGroup* MakeGroup(RtSession* session, const wchar_t* className, const wchar_t* library) {
  auto group = std::make_unique<RtClassGroup>();
  group->session = session;
  group->name = className;
  if (library) group->library = library;
  group->sub = KcSubPoolOpen(session->pool);
  if (!group->sub) return nullptr;
  KcSubPoolSetName(session->pool, group->sub, L"<RT Group Subpool>");
  if (!AddEntry(group.get(), className)) {
    KcSubPoolClose(session->pool, group->sub);
    return nullptr;
  }
  return group.release();
}

EntryData* AddEntry(RtClassGroup* group, const wchar_t* name) {
  if (group->entries.size() >= kMaxClasses) return nullptr;
  auto entry = std::make_unique<EntryData>();
  entry->name = name;
  entry->entry.name = entry->name.c_str();
  entry->entry.flags = &entry->flags;
  if (name && *name) group->entryIndex.emplace(Key(name), static_cast<uint32_t>(group->entries.size()));
  group->entries.push_back(std::move(entry));
  return group->entries.back().get();
}

EntryData* Entry(RtClassGroup* group, uint32_t classId) {
  if (!group) return nullptr;
  const uint32_t index = classId & RT_TYPE_INDEX_MASK;
  return index < group->entries.size() ? group->entries[index].get() : nullptr;
}

void FreeGroup(RtSession* session, RtClassGroup* group) {
  if (!group) return;
  if (session->currentGroup == group) session->currentGroup = nullptr;
  for (auto& entry : group->entries) {
    for (RtTextSlot& slot : entry->entry.slots) FreeSlot(session, slot);
    for (auto& [id, slot] : entry->scripts) FreeSlot(session, slot);
    FreeModel(session, *entry);
  }
  if (group->symbols) KcListDestroyWithItems(group->symbols);
  if (group->sub) KcSubPoolClose(session->pool, group->sub);
  delete group;
}

}  // namespace kxrt

RTAPI uint32_t RtCreateClassGroup(RtSession* session, const wchar_t* className, const wchar_t* library) {
  if (!session || !className || !*className) return RT_NO_GROUP;
  try {
    if (session->groups.size() >= kMaxGroups) return RT_NO_GROUP;
    RtClassGroup* group = kxrt::MakeGroup(session, className, library);
    if (!group) return RT_NO_GROUP;
    group->id = static_cast<uint32_t>(session->groups.size());
    group->identity[0] = group->id + 1;
    group->identity[1] = GetTickCount();
    session->groups.push_back(group);
    return group->id;
  } catch (...) {
    return RT_NO_GROUP;
  }
}

RTAPI RtClassGroup* RtGetClassGroup(RtSession* session, uint32_t groupId) {
  if (session && groupId == kxrt::kSystemGroupId) return session->systemGroup;
  if (!session || groupId >= session->groups.size()) return nullptr;
  RtClassGroup* group = session->groups[groupId];
  return group && !(group->state & RT_GROUP_RELOAD) ? group : nullptr;
}

RTAPI uint32_t RtClassGroupCount(RtSession* session) {
  return session ? static_cast<uint32_t>(session->groups.size()) : 0;
}

RTAPI RtClassGroup* RtNewClassGroup(RtSession* session, const wchar_t* className) {
  if (!session || !className || !*className) return nullptr;
  try {
    return kxrt::MakeGroup(session, className, nullptr);
  } catch (...) {
    return nullptr;
  }
}

RTAPI int RtSetClassGroup(RtSession* session, uint32_t groupId, RtClassGroup* group) {
  if (!session || !group || groupId >= session->groups.size()) return 0;
  group->id = groupId;
  session->groups[groupId] = group;
  return 1;
}

RTAPI void RtCopyGroupIdentity(RtClassGroup* to, const RtClassGroup* from) {
  if (!to || !from) return;
  try {
    to->identity[0] = from->identity[0];
    to->identity[1] = from->identity[1];
    to->library = from->library;
  } catch (...) {
  }
}

RTAPI void RtReleaseClassGroup(RtSession* session, RtClassGroup* group) {
  if (!session || !group) return;
  try {
    // A group still installed is taken out of the table first.
    if (group->id < session->groups.size() && session->groups[group->id] == group) session->groups[group->id] = nullptr;
    kxrt::FreeGroup(session, group);
  } catch (...) {
  }
}

RTAPI void RtReleaseGroup(RtClassGroup* group) {
  if (group) RtReleaseClassGroup(group->session, group);
}

RTAPI int RtCommitClassGroup(RtSession* session, RtClassGroup* group, void*, void*) {
  if (!session || !group || group->id >= session->groups.size()) return 0;
  return session->groups[group->id] == group ? 1 : 0;
}

RTAPI void RtClassRecompiled(RtSession* session, uint32_t groupId) {
  if (session && KcTraceWanted(40)) KcTracePrint(40, L"Class group %u recompiled\n", groupId);
}

RTAPI int RtFinishClassGroup(RtSession* session, RtClassGroup* group) {
  if (!session || !group) return 0;
  // A group whose class table overflowed the 14-bit class ids cannot be finished.
  return group->entries.size() <= kxrt::kMaxClasses ? 1 : 0;
}

RTAPI int RtStoreClassGroup(RtSession* session, RtClassGroup* group) { return session && group ? 1 : 0; }

RTAPI int RtBeginGroupUpdate(RtSession* session, RtClassGroup* group) {
  if (!session || !group) return 0;
  ++group->updates;
  return 1;
}

RTAPI void RtEndGroupUpdate(RtSession* session, RtClassGroup* group) {
  if (session && group && group->updates > 0) --group->updates;
}

RTAPI uint32_t RtGroupId(const RtClassGroup* group) { return group ? group->id : RT_NO_GROUP; }
RTAPI const wchar_t* RtGroupName(const RtClassGroup* group) { return group ? group->name.c_str() : nullptr; }
RTAPI const wchar_t* RtGroupLibrary(const RtClassGroup* group) { return group ? group->library.c_str() : nullptr; }
RTAPI KCSUBPOOL RtGroupSubPool(const RtClassGroup* group) { return group ? group->sub : nullptr; }
RTAPI uint16_t RtGroupState(const RtClassGroup* group) { return group ? group->state : 0; }

RTAPI void RtSetGroupState(RtClassGroup* group, uint16_t state) {
  if (group) group->state = state;
}

RTAPI uint32_t RtGroupFlags(const RtClassGroup* group) { return group ? group->flags : 0; }

RTAPI void RtSetGroupFlags(RtClassGroup* group, uint32_t flags) {
  if (group) group->flags = flags;
}

RTAPI int64_t RtGroupCompileTime(const RtClassGroup* group) { return group ? group->compileTime : 0; }

RTAPI void RtSetGroupCompileTime(RtClassGroup* group, int64_t seconds) {
  if (group) group->compileTime = seconds;
}

RTAPI void* RtGroupSymbols(RtSession* session, RtClassGroup* group) {
  if (!session || !group) return nullptr;
  if (!group->symbols) group->symbols = KcListCreate(session->pool, session->sub);
  return group->symbols;
}

RTAPI int RtGroupSymbolsCopied(const RtClassGroup* group) { return group ? group->symbolsCopied : 0; }

RTAPI void RtSetGroupSymbolsCopied(RtClassGroup* group, int copied) {
  if (group) group->symbolsCopied = copied ? 1 : 0;
}

RTAPI const wchar_t* RtClassName(RtSession* session, uint32_t groupId) {
  if (!session || groupId >= session->groups.size() || !session->groups[groupId]) return nullptr;
  return session->groups[groupId]->name.c_str();
}

RTAPI uint32_t RtAddClass(RtSession* session, RtClassGroup* group, const wchar_t* name) {
  if (!session || !group || !name || !*name) return RT_NO_ENTRY;
  try {
    if (!kxrt::AddEntry(group, name)) return RT_NO_ENTRY;
    return static_cast<uint32_t>(group->entries.size() - 1);
  } catch (...) {
    return RT_NO_ENTRY;
  }
}

RTAPI uint32_t RtGroupClassCount(const RtClassGroup* group) {
  return group ? static_cast<uint32_t>(group->entries.size()) : 0;
}

RTAPI uint32_t RtFindGroupEntry(RtSession* session, RtClassGroup* group, const wchar_t* name) {
  if (!session || !group || !name) return RT_NO_ENTRY;
  try {
    auto found = group->entryIndex.find(kxrt::Key(name));
    return found == group->entryIndex.end() ? RT_NO_ENTRY : found->second;
  } catch (...) {
    return RT_NO_ENTRY;
  }
}

RTAPI const wchar_t* RtClassNameInGroup(RtSession* session, RtClassGroup* group, uint32_t classId) {
  // Without a group, the simple types have their built-in names.
  if (session && !group && classId < RT_TYPE_SYSTEM) return RtTypeName(classId);
  RtClassEntry* entry = RtGroupEntry(session, group, classId);
  return entry ? entry->name : nullptr;
}

RTAPI RtClassEntry* RtGroupEntry(RtSession* session, RtClassGroup* group, uint32_t classId) {
  if (!session || !group) return nullptr;
  const uint32_t index = classId & 0x3FFF;
  return index < group->entries.size() ? &group->entries[index]->entry : nullptr;
}

RTAPI RtTextSlot* RtScriptSourceSlot(RtSession* session, RtClassEntry* entry, uint32_t scriptId) {
  if (!session || !entry) return nullptr;
  try {
    // The entry record is the first member of its EntryData.
    auto* data = reinterpret_cast<kxrt::EntryData*>(entry);
    return &data->scripts[scriptId & 0xFFFF];
  } catch (...) {
    return nullptr;
  }
}

RTAPI void RtAttachText(RtSession* session, RtTextSlot* slot, wchar_t* text, uint32_t length) {
  if (!session || !slot) return;
  if (slot->text && slot->text != text) KcPoolFree(session->pool, slot->text);
  slot->text = text;
  slot->length = text ? length : 0;
}

RTAPI uint32_t RtAddGroupData(RtSession* session, RtClassGroup* group, const void* data, int kind, int,
                              uint32_t bytes) {
  if (!session || !group || (!data && bytes)) return 0xFFFF;
  try {
    // Blocks are never changed once stored, so equal blocks of one kind share their
    // offset: compiling the same declarations again adds nothing, and the group's
    // 65,534 offsets hold what its scripts declare however often they are compiled.
    std::string key(sizeof kind + bytes, '\0');
    std::memcpy(key.data(), &kind, sizeof kind);
    if (bytes) std::memcpy(key.data() + sizeof kind, data, bytes);
    auto found = group->dataIndex.find(key);
    if (found != group->dataIndex.end()) return found->second;
    if (group->data.size() >= 0xFFFE) return 0xFFFF;
    group->data.emplace_back(key.begin() + sizeof kind, key.end());
    try {
      group->dataKinds.resize(group->data.size() - 1, -1);
      group->dataKinds.push_back(kind);
      group->dataIndex.emplace(std::move(key), static_cast<uint32_t>(group->data.size()));
    } catch (...) {
      group->data.pop_back();
      group->dataKinds.resize(group->data.size());
      throw;
    }
    return static_cast<uint32_t>(group->data.size());
  } catch (...) {
    return 0xFFFF;
  }
}

RTAPI const void* RtReflectGroupData(RtSession* session, RtClassGroup* group, uint32_t offset, int* kind,
                                     uint32_t* bytes) {
  if (!session || !group || offset == 0 || offset > group->data.size()) return nullptr;
  if (kind) *kind = offset <= group->dataKinds.size() ? group->dataKinds[offset - 1] : -1;
  if (bytes) *bytes = static_cast<uint32_t>(group->data[offset - 1].size());
  return group->data[offset - 1].data();
}

RTAPI const void* RtGroupConstant(RtSession* session, RtClassGroup* group, uint32_t offset) {
  if (!session || !group || offset == 0 || offset > group->data.size()) return nullptr;
  return group->data[offset - 1].data();
}

RTAPI int RtSetGroupSource(RtSession* session, uint32_t groupId, const wchar_t* const* texts, const int32_t* kinds,
                           int count) {
  if (!session || groupId >= session->groups.size() || count < 0 || (count && (!texts || !kinds))) return 0;
  try {
    std::vector<kxrt::StoredBlock> blocks;
    for (int i = 0; i < count; ++i) {
      if (!texts[i]) return 0;
      blocks.push_back({texts[i], kinds[i]});
    }
    session->sources[groupId] = std::move(blocks);
    return 1;
  } catch (...) {
    return 0;
  }
}

RTAPI wchar_t** RtGetSourceBlocks(RtSession* session, RtClassGroup* group, int32_t** kinds, int* count, KCSUBPOOL sub,
                                  void** x, void** y) {
  if (kinds) *kinds = nullptr;
  if (count) *count = 0;
  if (x) *x = nullptr;
  if (y) *y = nullptr;
  if (!session || !group || !kinds || !count) return nullptr;
  try {
    auto found = session->sources.find(group->id);
    if (found == session->sources.end() || found->second.empty()) {
      session->reason = RT_REASON_READ;
      return nullptr;
    }
    const auto& blocks = found->second;
    const size_t n = blocks.size();
    auto** texts = static_cast<wchar_t**>(KcPoolAlloc(session->pool, n * sizeof(wchar_t*), sub));
    auto* kindArray = static_cast<int32_t*>(KcPoolAlloc(session->pool, n * sizeof(int32_t), sub));
    if (!texts || !kindArray) {
      KcPoolFree(session->pool, texts);
      KcPoolFree(session->pool, kindArray);
      return nullptr;
    }
    for (size_t i = 0; i < n; ++i) {
      // Block texts belong to the session's pool: the compiler attaches or frees them.
      texts[i] = kxrt::PoolCopy(session, blocks[i].text.c_str(), blocks[i].text.size());
      kindArray[i] = blocks[i].kind;
      if (!texts[i]) {
        for (size_t j = 0; j < i; ++j) KcPoolFree(session->pool, texts[j]);
        KcPoolFree(session->pool, texts);
        KcPoolFree(session->pool, kindArray);
        return nullptr;
      }
    }
    *kinds = kindArray;
    *count = static_cast<int>(n);
    if (x) *x = KcPoolAlloc(session->pool, 4, session->sub);
    return texts;
  } catch (...) {
    return nullptr;
  }
}

RTAPI int RtSetNamespaceSource(RtSession* session, uint32_t groupId, const wchar_t* text) {
  if (!session || groupId >= session->groups.size()) return 0;
  try {
    if (text && *text) session->namespaces[groupId] = text;
    else session->namespaces.erase(groupId);
    return 1;
  } catch (...) {
    return 0;
  }
}

RTAPI const wchar_t* RtGetNamespaceSource(RtSession* session, uint32_t groupId, uint32_t* length) {
  if (length) *length = 0;
  if (!session) return nullptr;
  auto found = session->namespaces.find(groupId);
  if (found == session->namespaces.end()) return nullptr;
  if (length) *length = static_cast<uint32_t>(found->second.size());
  return found->second.c_str();
}

RTAPI RtClassGroup* RtGetCurrentGroup(RtSession* session) { return session ? session->currentGroup : nullptr; }

RTAPI void RtSetCurrentGroup(RtSession* session, RtClassGroup* group) {
  if (session) session->currentGroup = group;
}

RTAPI uint32_t RtGetCurrentClassId(RtSession* session) { return session ? session->currentClass : 0; }

RTAPI void RtSetCurrentClassId(RtSession* session, uint32_t classId) {
  if (session) session->currentClass = classId;
}
