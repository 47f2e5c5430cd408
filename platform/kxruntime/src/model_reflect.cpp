// Descriptor holders of classes, fields, routines and arguments, and the reflection that
// tools walk the class model with.
#include "rt_internal.h"

namespace {

kxrt::Descriptors* OwnerOf(const RtDescriptorTable* table);

int Store(RtDescriptorTable* table, const wchar_t* name, const wchar_t* value) {
  if (!table || !name || !value) return 0;
  try {
    // The caller frees its texts after the call: the table keeps copies.
    OwnerOf(table)->pairs.emplace_back(name, value);
    return 1;
  } catch (...) {
    return 0;
  }
}

uint32_t Count(const RtDescriptorTable* table) {
  return table ? static_cast<uint32_t>(OwnerOf(table)->pairs.size()) : 0;
}

int Pair(const RtDescriptorTable* table, uint32_t index, const wchar_t** name, const wchar_t** value) {
  if (!table || index >= Count(table)) return 0;
  const auto& pair = OwnerOf(table)->pairs[index];
  if (name) *name = pair.first.c_str();
  if (value) *value = pair.second.c_str();
  return 1;
}

int Forward(RtDescriptorHolder* holder, const wchar_t* name, const wchar_t* value) {
  return holder && holder->table ? holder->table->ops->store(holder->table, name, value) : 0;
}

constexpr RtDescriptorTableOps kOps = {Store, Count, Pair};

kxrt::Descriptors* OwnerOf(const RtDescriptorTable* table) {
  return static_cast<const kxrt::Descriptors::Table*>(table)->owner;
}

RtDescriptorHolder* Holder(std::unique_ptr<kxrt::Descriptors>& slot) {
  try {
    if (!slot) slot = std::make_unique<kxrt::Descriptors>();
    return &slot->holder;
  } catch (...) {
    return nullptr;
  }
}

int PairOf(const kxrt::Descriptors* d, uint32_t index, const wchar_t** name, const wchar_t** value) {
  return d ? Pair(&d->table, index, name, value) : 0;
}

kxrt::Routine* RoutineOf(RtClassGroup* group, uint32_t classId, uint32_t routine) {
  kxrt::EntryData* entry = kxrt::Entry(group, classId);
  if (!entry || routine >= entry->model.routines.size()) return nullptr;
  return entry->model.routines[routine].get();
}

// Fields a class inherits: the counted members of its ancestors, as the compiler counts
// them for field descriptors (only plain classes inherit fields).
uint32_t InheritedFields(RtSession* session, RtClassGroup* group, uint32_t classId) {
  uint32_t count = 0;
  uint32_t type = kxrt::TypeOf(group, classId);
  for (size_t depth = 0; depth < kxrt::kMaxClasses && kxrt::Resolve(session, group, type); ++depth) {
    kxrt::EntryData* entry = kxrt::Entry(group, type);
    if ((entry->flags & RT_CLASS_KIND_MASK) != RT_CLASS_KIND_CLASS) break;
    type = entry->model.parent;
    RtClassGroup* ag = group;
    uint32_t ancestor = type;
    if (!kxrt::Resolve(session, ag, ancestor)) break;
    for (const auto& v : kxrt::Entry(ag, ancestor)->model.members.vars)
      if (!(v->record.flags & 0xC)) ++count;
  }
  return count;
}

uint32_t NextIndex(size_t count, uint32_t index) { return index + 1 < count ? index + 1 : RT_NO_INDEX; }

int AccessName(uint32_t level) { return static_cast<int>(level & 3); }

}  // namespace

namespace kxrt {

Descriptors::Descriptors() {
  table.ops = &kOps;
  table.owner = this;
  holder.table = &table;
  holder.store = Forward;
}

void FreeModel(RtSession*, EntryData& entry) { entry.model = ClassModel{}; }

}  // namespace kxrt

RTAPI RtDescriptorHolder* RtClassDescriptors(RtSession* session, RtClassGroup* group, uint32_t classId) {
  kxrt::EntryData* entry = session ? kxrt::Entry(group, classId) : nullptr;
  return entry ? Holder(entry->model.descriptors) : nullptr;
}

RTAPI RtDescriptorHolder* RtFieldDescriptors(RtSession* session, RtClassGroup* group, uint32_t classId,
                                             uint32_t field) {
  kxrt::EntryData* entry = session ? kxrt::Entry(group, classId) : nullptr;
  if (!entry) return nullptr;
  try {
    return Holder(entry->model.fieldDescriptors[field]);
  } catch (...) {
    return nullptr;
  }
}

RTAPI RtDescriptorHolder* RtRoutineDescriptors(RtSession* session, RtClassGroup* group, uint32_t classId,
                                               uint32_t routine) {
  kxrt::Routine* r = session ? RoutineOf(group, classId, routine) : nullptr;
  return r ? Holder(r->descriptors) : nullptr;
}

RTAPI RtDescriptorHolder* RtArgumentDescriptors(RtSession* session, RtClassGroup* group, uint32_t classId,
                                                uint32_t routine, uint32_t argument) {
  kxrt::Routine* r = session ? RoutineOf(group, classId, routine) : nullptr;
  if (!r || argument >= r->args.size()) return nullptr;
  return Holder(r->args[argument].descriptors);
}

RTAPI uint32_t RtReflectFirstClass(RtSession* session, RtClassGroup* group) {
  return session && group && !group->entries.empty() ? 0 : RT_NO_INDEX;
}

RTAPI uint32_t RtReflectNextClass(RtSession* session, RtClassGroup* group, uint32_t classId) {
  return session && group ? NextIndex(group->entries.size(), classId & RT_TYPE_INDEX_MASK) : RT_NO_INDEX;
}

RTAPI int RtReflectClass(RtSession* session, RtClassGroup* group, uint32_t classId, RtClassInfo* info) {
  kxrt::EntryData* entry = session ? kxrt::Entry(group, classId) : nullptr;
  if (!entry || !info) return 0;
  info->name = entry->name.c_str();
  info->id = kxrt::TypeOf(group, classId);
  info->flags = entry->flags;
  info->kind = static_cast<int>((entry->flags & RT_CLASS_KIND_MASK) >> 1);
  info->parent = entry->model.parent;
  info->within = entry->model.within;
  info->scope = entry->model.scope;
  return 1;
}

RTAPI uint32_t RtReflectFirstMember(RtSession* session, RtClassGroup* group, uint32_t classId) {
  kxrt::EntryData* entry = session ? kxrt::Entry(group, classId) : nullptr;
  return entry && !entry->model.members.vars.empty() ? 0 : RT_NO_INDEX;
}

RTAPI uint32_t RtReflectNextMember(RtSession* session, RtClassGroup* group, uint32_t classId, uint32_t member) {
  kxrt::EntryData* entry = session ? kxrt::Entry(group, classId) : nullptr;
  return entry ? NextIndex(entry->model.members.vars.size(), member) : RT_NO_INDEX;
}

RTAPI int RtReflectMember(RtSession* session, RtClassGroup* group, uint32_t classId, uint32_t member,
                          RtMemberInfo* info) {
  kxrt::EntryData* entry = session ? kxrt::Entry(group, classId) : nullptr;
  if (!entry || !info || member >= entry->model.members.vars.size()) return 0;
  const kxrt::Variable& v = *entry->model.members.vars[member];
  info->name = v.name.c_str();
  info->type = v.record.type;
  info->flags = v.record.flags;
  info->modifier = v.record.modifier;
  info->access = AccessName(v.record.flags >> 14);
  info->read = AccessName(v.record.modifier >> 4);
  info->write = AccessName(v.record.modifier >> 6);
  info->constant = (v.record.modifier & 0x4) ? 1 : 0;
  info->indirect = (v.record.modifier & 0x2) ? 1 : 0;
  info->bounds = v.record.bounds;
  info->initial = RtInitialValue(session, group->id, &v.record);
  return 1;
}

RTAPI uint32_t RtReflectFirstRoutine(RtSession* session, RtClassGroup* group, uint32_t classId) {
  kxrt::EntryData* entry = session ? kxrt::Entry(group, classId) : nullptr;
  return entry && !entry->model.routines.empty() ? 0 : RT_NO_INDEX;
}

RTAPI uint32_t RtReflectNextRoutine(RtSession* session, RtClassGroup* group, uint32_t classId, uint32_t routine) {
  kxrt::EntryData* entry = session ? kxrt::Entry(group, classId) : nullptr;
  return entry ? NextIndex(entry->model.routines.size(), routine) : RT_NO_INDEX;
}

RTAPI int RtReflectRoutine(RtSession* session, RtClassGroup* group, uint32_t classId, uint32_t routine,
                           RtRoutineInfo* info) {
  const kxrt::Routine* r = session ? RoutineOf(group, classId, routine) : nullptr;
  if (!r || !info) return 0;
  info->name = r->name.c_str();
  info->event = r->event;
  info->return_type = r->returnType;
  info->arg_count = static_cast<uint32_t>(r->args.size());
  info->access = r->access;
  info->library_kind = r->libraryKind;
  info->library = r->library.empty() ? nullptr : r->library.c_str();
  info->alias = r->alias.empty() ? nullptr : r->alias.c_str();
  info->obsolete = r->obsolete;
  info->throws_list = r->throws.empty() ? nullptr : r->throws.data();
  info->throws_count = static_cast<uint32_t>(r->throws.size());
  info->has_body = r->attached ? 1 : 0;
  info->event_token = r->eventToken;
  info->external_event = r->externalEvent ? 1 : 0;
  return 1;
}

RTAPI uint32_t RtReflectFirstArgument(RtSession* session, RtClassGroup* group, uint32_t classId, uint32_t routine) {
  const kxrt::Routine* r = session ? RoutineOf(group, classId, routine) : nullptr;
  return r && !r->args.empty() ? 0 : RT_NO_INDEX;
}

RTAPI uint32_t RtReflectNextArgument(RtSession* session, RtClassGroup* group, uint32_t classId, uint32_t routine,
                                     uint32_t argument) {
  const kxrt::Routine* r = session ? RoutineOf(group, classId, routine) : nullptr;
  return r ? NextIndex(r->args.size(), argument) : RT_NO_INDEX;
}

RTAPI int RtReflectArgument(RtSession* session, RtClassGroup* group, uint32_t classId, uint32_t routine,
                            uint32_t argument, RtArgumentInfo* info) {
  const kxrt::Routine* r = session ? RoutineOf(group, classId, routine) : nullptr;
  if (!r || !info || argument >= r->args.size()) return 0;
  const kxrt::Argument& a = r->args[argument];
  info->name = a.name.c_str();
  info->type = a.desc.type;
  info->pass_mode = (a.desc.flags >> 1) & 3;
  info->bounds = a.bounds.empty() ? nullptr : a.bounds.data();
  return 1;
}

RTAPI uint32_t RtReflectFirstLocal(RtSession* session, RtClassGroup* group, uint32_t classId, uint32_t routine) {
  const kxrt::Routine* r = session ? RoutineOf(group, classId, routine) : nullptr;
  return r && r->variables && !r->variables->vars.empty() ? 0 : RT_NO_INDEX;
}

RTAPI uint32_t RtReflectNextLocal(RtSession* session, RtClassGroup* group, uint32_t classId, uint32_t routine,
                                  uint32_t local) {
  const kxrt::Routine* r = session ? RoutineOf(group, classId, routine) : nullptr;
  return r && r->variables ? NextIndex(r->variables->vars.size(), local) : RT_NO_INDEX;
}

RTAPI int RtReflectLocal(RtSession* session, RtClassGroup* group, uint32_t classId, uint32_t routine, uint32_t local,
                         RtLocalInfo* info) {
  const kxrt::Routine* r = session ? RoutineOf(group, classId, routine) : nullptr;
  if (!r || !info || !r->variables || local >= r->variables->vars.size()) return 0;
  const kxrt::Variable& v = *r->variables->vars[local];
  info->name = v.name.c_str();
  info->type = v.record.type;
  info->flags = v.record.flags;
  info->bounds = v.record.bounds;
  info->initial = RtInitialValue(session, group->id, &v.record);
  return 1;
}

RTAPI const RtCodeBlock* RtReflectRoutineCode(RtSession* session, RtClassGroup* group, uint32_t classId,
                                              uint32_t routine) {
  const kxrt::Routine* r = session ? RoutineOf(group, classId, routine) : nullptr;
  if (!r || !r->attached || !r->attached->code.code || r->attached->code.length == 0) return nullptr;
  return &r->attached->code;
}

RTAPI int RtReflectEnumValue(RtSession* session, RtClassGroup* group, uint32_t classId, uint32_t index,
                             const wchar_t** name, int32_t* value) {
  kxrt::EntryData* entry = session ? kxrt::Entry(group, classId) : nullptr;
  if (!entry || index >= entry->model.values.size()) return 0;
  if (name) *name = entry->model.values[index].name.c_str();
  if (value) *value = entry->model.values[index].value;
  return 1;
}

RTAPI int RtReflectClassDescriptor(RtSession* session, RtClassGroup* group, uint32_t classId, uint32_t index,
                                   const wchar_t** name, const wchar_t** value) {
  kxrt::EntryData* entry = session ? kxrt::Entry(group, classId) : nullptr;
  return entry ? PairOf(entry->model.descriptors.get(), index, name, value) : 0;
}

RTAPI int RtReflectFieldDescriptor(RtSession* session, RtClassGroup* group, uint32_t classId, uint32_t field,
                                   uint32_t index, const wchar_t** name, const wchar_t** value) {
  kxrt::EntryData* entry = session ? kxrt::Entry(group, classId) : nullptr;
  if (!entry) return 0;
  try {
    auto found = entry->model.fieldDescriptors.find(InheritedFields(session, group, classId) + field);
    return found == entry->model.fieldDescriptors.end() ? 0 : PairOf(found->second.get(), index, name, value);
  } catch (...) {
    return 0;
  }
}

RTAPI int RtReflectRoutineDescriptor(RtSession* session, RtClassGroup* group, uint32_t classId, uint32_t routine,
                                     uint32_t index, const wchar_t** name, const wchar_t** value) {
  const kxrt::Routine* r = session ? RoutineOf(group, classId, routine) : nullptr;
  return r ? PairOf(r->descriptors.get(), index, name, value) : 0;
}

RTAPI int RtReflectArgumentDescriptor(RtSession* session, RtClassGroup* group, uint32_t classId, uint32_t routine,
                                      uint32_t argument, uint32_t index, const wchar_t** name, const wchar_t** value) {
  const kxrt::Routine* r = session ? RoutineOf(group, classId, routine) : nullptr;
  if (!r || argument >= r->args.size()) return 0;
  return PairOf(r->args[argument].descriptors.get(), index, name, value);
}
