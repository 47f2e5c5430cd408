// Variables of the class model: bounds descriptors, locals of the open body, members and
// class variables, shared and global variables, name registration, identifier conflicts,
// constants and indirect-property templates.
#include <windows.h>

#include <cstring>
#include <cwchar>
#include <iterator>

#include "rt_internal.h"

namespace {

// Member access in the variable flag word (bits 14-15): 1 is private.
constexpr uint32_t kAccessShift = 14;
// Compared after the shift, not as a mask on the raw word: flags 0x4000 gives (0x4000 >> 14) & 3 =
// 1, so that variable is private.
constexpr uint32_t kPrivate = 1;
// Modifier word: bit 2 CONSTANT.
constexpr uint32_t kModifierConstant = 0x4;
// Flag word of a member declared in an instance-variable block.
constexpr uint32_t kInstanceBlock = 0x200;
// The flag a global of a global variable block answers with.
constexpr uint32_t kGlobalBlock = 0x4;

// The dimension count is read from the descriptor itself, so the head must be valid before this is
// called. A wrong head makes Declare and RtBoundsReference read the wrong number of bytes.
size_t BoundsBytes(const void* bounds) { return RT_BOUNDS_BYTES(RtBoundsDimensions(bounds)); }

bool Private(const kxrt::Variable& v) { return ((v.record.flags >> kAccessShift) & 3) == kPrivate; }

// Answers the variable and, through id, its position in table.vars; id stays untouched on a miss,
// which is why callers preset it to RT_NO_INDEX. The stack path must produce the same spelling as
// kxrt::Key does for ASCII names, because Declare stores its keys with kxrt::Key. A null name is
// looked up as an empty one.
kxrt::Variable* Find(RtVariableTable& table, const wchar_t* name, uint32_t* id) {
  if (!name) name = L"";
  // A short ASCII name is lowered on the stack: a lookup takes no heap block.
  wchar_t lowered[64];
  size_t length = 0;
  // The loop stops at the terminator, at 64 characters or at the first non-ASCII character. Only
  // the first case leaves name[length] at zero, so that test below picks the path: "Abc" stops at
  // length 3 and is looked up as "abc", while a longer or non-ASCII name goes through kxrt::Key.
  for (; name[length] && length < std::size(lowered) && name[length] < 0x80; ++length) {
    const wchar_t c = name[length];
    lowered[length] = c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c + (L'a' - L'A')) : c;
  }
  auto found =
      name[length] == 0 ? table.index.find(std::wstring_view(lowered, length)) : table.index.find(kxrt::Key(name));
  if (found == table.index.end()) return nullptr;
  if (id) *id = found->second;
  return table.vars[found->second].get();
}

// The one place that adds to a variable table. An id is the position in table.vars, and
// table.index maps the key to that position, so entries must not be removed or reordered.
// RT_NO_INDEX with overflow 0 means an empty or duplicate name; with overflow 1 it means a full
// table or an exception.
uint32_t Declare(RtVariableTable& table, const wchar_t* name, uint32_t flags, uint32_t modifier, uint32_t type,
                 const void* bounds, uint32_t declaringClass, int* overflow) {
  if (overflow) *overflow = 0;
  if (!name || !*name) return RT_NO_INDEX;
  try {
    std::wstring key = kxrt::Key(name);
    if (table.index.count(key)) return RT_NO_INDEX;
    if (table.vars.size() >= kxrt::kMaxIndex) {
      if (overflow) *overflow = 1;
      return RT_NO_INDEX;
    }
    auto var = std::make_unique<kxrt::Variable>();
    var->name = name;
    if (bounds) {
      const auto* p = static_cast<const unsigned char*>(bounds);
      // The descriptor is copied into the variable and the record points at that copy, so the
      // caller's buffer may go away after the call. The variable sits behind a unique_ptr, so the
      // record and its bounds keep their address when table.vars grows.
      var->bounds.assign(p, p + BoundsBytes(bounds));
      var->record.bounds = var->bounds.data();
    }
    var->record.flags = flags;
    var->record.modifier = modifier;
    var->record.type = type;
    // Zero would not do as "no constant" here, since RtAddConstant hands out 0 as its first index.
    var->record.constant = RT_NO_INDEX;
    var->declaringClass = declaringClass;
    const auto id = static_cast<uint32_t>(table.vars.size());
    table.vars.push_back(std::move(var));
    table.index.emplace(std::move(key), id);
    return id;
  } catch (...) {
    if (overflow) *overflow = 1;
    return RT_NO_INDEX;
  }
}

// The bounds are passed on as a pointer into the variable, not copied, so the info must not
// outlive the variable. The group id comes from the caller because a variable stores only its
// declaring class.
void Fill(RtVarInfo* info, const kxrt::Variable& v, uint32_t groupId) {
  if (!info) return;
  info->type = v.record.type;
  info->group_id = groupId;
  info->flags = v.record.flags;
  info->modifier = v.record.modifier;
  info->declaring_class = v.declaringClass;
  info->bounds = v.record.bounds;
  info->constant = v.record.constant;
}

RtVariableTable* Members(RtClassGroup* group, uint32_t classId) {
  kxrt::EntryData* entry = kxrt::Entry(group, classId);
  return entry ? &entry->model.members : nullptr;
}

// Finds a source-kind entry by exact name, without folding case, so callers must pass the name in
// the spelling the entry has. The group must not be null.
kxrt::EntryData* Holder(RtClassGroup* group, const wchar_t* name) {
  for (auto& entry : group->entries)
    if ((entry->flags & RT_CLASS_KIND_MASK) == RT_CLASS_KIND_SOURCE && entry->name == name) return entry.get();
  return nullptr;
}

// Local ids count only within the body that is open now; the same number means another variable,
// or none, once a different body is open.
kxrt::Variable* OpenLocal(RtSession* session, uint32_t varId) {
  if (!session || !session->openBody || varId >= session->openBody->table.vars.size()) return nullptr;
  return session->openBody->table.vars[varId].get();
}

kxrt::Variable* Member(RtClassGroup* group, uint32_t classId, uint32_t varId) {
  RtVariableTable* table = Members(group, classId);
  return table && varId < table->vars.size() ? table->vars[varId].get() : nullptr;
}

}  // namespace

// Writes a 4-byte head followed by a lower and an upper int32 for each dimension, so the caller's
// buffer needs 4 + 8 * dims bytes: 20 for two dimensions. Kind 0 ignores dims and pairs and writes
// one dimension with the pair 0, 0; the other kinds need pairs.
RTAPI int RtMakeArrayBounds(RtSession*, void* descriptor, uint32_t dims, int kind, const int32_t* pairs) {
  if (!descriptor || kind < 0 || kind > 2) return 0;
  if (kind == 0) dims = 1;
  if (dims == 0 || dims > RT_TYPE_INDEX_MASK || (kind != 0 && !pairs)) return 0;
  auto* bytes = static_cast<unsigned char*>(descriptor);
  // The kind takes the top two bits and the dimension count the bits below: kind 1 with 2
  // dimensions gives 0x4002. RtBoundsKind and RtBoundsDimensions take the word apart the same way.
  const uint16_t head = static_cast<uint16_t>(dims | (static_cast<uint32_t>(kind) << 14));
  // The head fills only two of the four bytes. Clearing the other two keeps equal descriptors
  // equal byte for byte, which RtBoundsReference relies on when it uses the bytes as a key.
  std::memset(bytes, 0, 4);
  std::memcpy(bytes, &head, sizeof head);
  int32_t* out = reinterpret_cast<int32_t*>(bytes + 4);
  for (uint32_t i = 0; i < dims * 2; ++i) out[i] = kind == 0 ? 0 : pairs[i];
  return 1;
}

RTAPI int RtBoundsKind(const void* bounds) {
  if (!bounds) return 0;
  uint16_t head;
  std::memcpy(&head, bounds, sizeof head);
  return head >> 14;
}

RTAPI uint32_t RtBoundsDimensions(const void* bounds) {
  if (!bounds) return 0;
  uint16_t head;
  std::memcpy(&head, bounds, sizeof head);
  return head & RT_TYPE_INDEX_MASK;
}

// Dimensions count from zero: dim 1 reads the third and fourth int32 after the head. On failure
// neither output is written, so a caller's preset values survive.
RTAPI int RtBoundsPair(const void* bounds, uint32_t dim, int32_t* lower, int32_t* upper) {
  if (!bounds || dim >= RtBoundsDimensions(bounds)) return 0;
  const auto* pairs = reinterpret_cast<const int32_t*>(static_cast<const unsigned char*>(bounds) + 4);
  if (lower) *lower = pairs[dim * 2];
  if (upper) *upper = pairs[dim * 2 + 1];
  return 1;
}

// Gives descriptors with the same bytes the same number within a session. Kind, dimension count
// and every pair take part in the comparison.
RTAPI uint32_t RtBoundsReference(RtSession* session, const void* bounds) {
  if (!session || !bounds) return 0;
  try {
    const auto* p = static_cast<const unsigned char*>(bounds);
    std::string key(reinterpret_cast<const char*>(p), BoundsBytes(bounds));
    auto found = session->boundsRefs.find(key);
    if (found != session->boundsRefs.end()) return found->second;
    // References start at 1, which leaves 0 free to report failure.
    const auto ref = static_cast<uint32_t>(session->boundsRefs.size() + 1);
    session->boundsRefs.emplace(std::move(key), ref);
    return ref;
  } catch (...) {
    return 0;
  }
}

RTAPI uint32_t RtDeclareLocal(RtSession* session, RtClassGroup* group, const wchar_t* name, uint32_t flags,
                              uint32_t readOnly, uint32_t type, int* overflow) {
  return RtDeclareLocalArray(session, group, name, flags, readOnly, type, nullptr, overflow);
}

RTAPI uint32_t RtDeclareLocalArray(RtSession* session, RtClassGroup*, const wchar_t* name, uint32_t flags,
                                   uint32_t readOnly, uint32_t type, const void* bounds, int* overflow) {
  if (!session || !session->openBody) {
    // Locals have nowhere to go without a body: the caller reports it as a failure.
    if (overflow) *overflow = 1;
    return RT_NO_INDEX;
  }
  // A local belongs to no class, so its declaring class is RT_NO_ENTRY.
  return Declare(session->openBody->table, name, flags, readOnly, type, bounds, RT_NO_ENTRY, overflow);
}

RTAPI uint32_t RtFindLocal(RtSession* session, const wchar_t* name, RtVarInfo* info) {
  if (!session || !session->openBody || !name) return RT_NO_INDEX;
  uint32_t id = RT_NO_INDEX;
  const kxrt::Variable* v = Find(session->openBody->table, name, &id);
  if (!v) return RT_NO_INDEX;
  // The group id reported for a local is that of the session's current group, or RT_NO_GROUP when
  // none is set.
  const RtClassGroup* group = session->currentGroup;
  Fill(info, *v, group ? group->id : RT_NO_GROUP);
  return id;
}

RTAPI uint32_t RtDeclareClassVariable(RtSession* session, RtClassGroup* group, uint32_t classId, const wchar_t* name,
                                      uint32_t flags, uint32_t modifier, uint32_t type, int* overflow) {
  return RtDeclareClassArray(session, group, classId, name, flags, modifier, type, nullptr, overflow);
}

// All member declarations end here, with or without bounds. The class's own type is recorded as
// the declaring class, so a lookup that finds the member through a descendant still reports where
// it was declared.
RTAPI uint32_t RtDeclareClassArray(RtSession* session, RtClassGroup* group, uint32_t classId, const wchar_t* name,
                                   uint32_t flags, uint32_t modifier, uint32_t type, const void* bounds,
                                   int* overflow) {
  if (overflow) *overflow = 0;
  RtVariableTable* table = session ? Members(group, classId) : nullptr;
  if (!table) return RT_NO_INDEX;
  return Declare(*table, name, flags, modifier, type, bounds, kxrt::TypeOf(group, classId), overflow);
}

RTAPI uint32_t RtDeclareMember(RtSession* session, RtClassGroup* group, uint32_t classId, const wchar_t* name,
                               uint32_t flags, uint32_t readOnly, uint32_t type, int* overflow) {
  return RtDeclareClassArray(session, group, classId, name, flags, readOnly, type, nullptr, overflow);
}

RTAPI uint32_t RtDeclareMemberArray(RtSession* session, RtClassGroup* group, uint32_t classId, const wchar_t* name,
                                    uint32_t flags, uint32_t readOnly, uint32_t type, const void* bounds,
                                    int* overflow) {
  return RtDeclareClassArray(session, group, classId, name, flags, readOnly, type, bounds, overflow);
}

// Does the duplicate check itself before declaring, because Declare answers a duplicate with a
// bare RT_NO_INDEX. Only the class's own table is searched, so a name that an ancestor uses is not
// a duplicate here.
RTAPI uint32_t RtDeclareField(RtSession* session, RtClassGroup* group, uint32_t classId, const wchar_t* name,
                              uint32_t flags, uint32_t modifier, uint32_t type, const void* bounds, int* duplicate,
                              int* overflow) {
  if (duplicate) *duplicate = 0;
  RtVariableTable* table = session ? Members(group, classId) : nullptr;
  if (table && name) {
    if (const kxrt::Variable* old = Find(*table, name, nullptr)) {
      if (overflow) *overflow = 0;
      // The answer tells what the earlier declaration was: 1 if it came from an instance-variable
      // block (flag 0x200 set), 2 for any other member.
      if (duplicate) *duplicate = (old->record.flags & kInstanceBlock) ? 1 : 2;
      return RT_NO_INDEX;
    }
  }
  return RtDeclareClassArray(session, group, classId, name, flags, modifier, type, bounds, overflow);
}

// Searches the class, then its ancestors from nearest to farthest, then the shared variables of
// the starting group. The first hit wins, so a member hides a shared variable of the same name.
RTAPI uint32_t RtFindMember(RtSession* session, RtClassGroup* group, uint32_t classId, const wchar_t* name,
                            RtVarInfo* info) {
  if (!session || !group || !name) return RT_NO_INDEX;
  try {
    // The class and its ancestors (their private members stay theirs).
    RtClassGroup* g = group;
    uint32_t type = kxrt::TypeOf(group, classId);
    // The depth limit ends the walk even if the parent links form a circle. The walk may move to
    // another group on the way up, so g is kept apart from group and the member is reported with
    // g->id.
    for (size_t depth = 0; depth < kxrt::kMaxClasses && kxrt::Resolve(session, g, type); ++depth) {
      kxrt::EntryData* entry = kxrt::Entry(g, type);
      uint32_t id = RT_NO_INDEX;
      if (const kxrt::Variable* v = Find(entry->model.members, name, &id))
        if (depth == 0 || !Private(*v)) {
          Fill(info, *v, g->id);
          return id;
        }
      type = entry->model.parent;
    }
    if (kxrt::EntryData* shared = Holder(group, L"_sharsrc")) {
      uint32_t id = RT_NO_INDEX;
      if (const kxrt::Variable* v = Find(shared->model.members, name, &id)) {
        Fill(info, *v, group->id);
        return id;
      }
    }
  } catch (...) {
  }
  return RT_NO_INDEX;
}

// Accepts the name with or without a leading "::": "::gnCount" and "gnCount" reach the same entry.
// The answer is a position in session->globals, not a variable id in a table; RtGetGlobalInfo
// follows it to the variable.
RTAPI uint32_t RtFindGlobal(RtSession* session, uint32_t, const wchar_t* name) {
  if (!session || !name) return RT_NO_INDEX;
  try {
    auto found = session->globalIndex.find(kxrt::Key(name[0] == L':' && name[1] == L':' ? name + 2 : name));
    return found == session->globalIndex.end() ? RT_NO_INDEX : found->second;
  } catch (...) {
    return RT_NO_INDEX;
  }
}

RTAPI int RtGetGlobalInfo(RtSession* session, uint32_t* groupId, uint32_t id, RtVarInfo* info) {
  if (!session || id >= session->globals.size()) return 0;
  // A global id leads to a reference of group, class and variable, which is followed afresh on
  // each call. This fails when the group or the variable it names cannot be found.
  const kxrt::GlobalRef& ref = session->globals[id];
  RtClassGroup* group = RtGetClassGroup(session, ref.groupId);
  const kxrt::Variable* v = group ? Member(group, ref.classId, ref.varId) : nullptr;
  if (!v) return 0;
  if (groupId) *groupId = ref.groupId;
  Fill(info, *v, ref.groupId);
  // The flag is added to the caller's copy only; the variable's own record keeps the flags it was
  // declared with.
  if (info) info->flags |= kGlobalBlock;
  return 1;
}

// Makes an already declared variable reachable by name across the session. Returns 0 on success
// and -1 on failure, unlike the neighbouring functions that answer 1 and 0.
RTAPI int RtRegisterGlobalVariable(RtSession* session, RtClassGroup* group, const wchar_t* name, int, uint32_t,
                                   uint32_t id) {
  if (!session || !group || !name) return -1;
  try {
    const std::wstring key = kxrt::Key(name);
    // The variable is `id` of the group's variable holder that declared it (a class of
    // the group may have a member of that id and name too).
    for (size_t n = 0; n < 2 * group->entries.size(); ++n) {
      const size_t c = n % group->entries.size();
      const bool holder = (group->entries[c]->flags & RT_CLASS_KIND_MASK) == RT_CLASS_KIND_SOURCE;
      if (holder != (n < group->entries.size())) continue;
      const RtVariableTable& table = group->entries[c]->model.members;
      // Both the id and the name must match; the id alone would hit an unrelated variable at the
      // same position in another entry's table.
      if (id >= table.vars.size() || kxrt::Key(table.vars[id]->name.c_str()) != key) continue;
      const kxrt::GlobalRef ref{group->id, static_cast<uint32_t>(c), id};
      auto found = session->globalIndex.find(key);
      if (found != session->globalIndex.end()) {
        // The slot is overwritten in place, so a global id handed out earlier stays valid and now
        // leads to the new declaration.
        session->globals[found->second] = ref;  // a recompile declares it again
        return 0;
      }
      if (session->globals.size() >= kxrt::kMaxIndex) return -1;
      session->globals.push_back(ref);
      session->globalIndex.emplace(key, static_cast<uint32_t>(session->globals.size() - 1));
      return 0;
    }
  } catch (...) {
  }
  return -1;
}

RTAPI void RtBeginVariableBlock(RtSession*, RtClassGroup*, int) {}

RTAPI uint32_t RtRegisterVariableName(RtSession* session, RtClassGroup* group, const wchar_t* name, int, uint32_t type,
                                      uint32_t owner) {
  if (!session || !group || !name) return RT_NO_INDEX;
  try {
    if (group->names.size() >= kxrt::kMaxIndex) return RT_NO_INDEX;
    // Names are appended without a duplicate check, so registering a name twice gives two indexes.
    // The index returned is what RtLinkLocalName and RtLinkMemberName expect as nameId.
    group->names.push_back({name, type, owner});
    return static_cast<uint32_t>(group->names.size() - 1);
  } catch (...) {
    return RT_NO_INDEX;
  }
}

RTAPI int RtLinkLocalName(RtSession* session, RtClassGroup* group, uint32_t varId, uint32_t nameId) {
  kxrt::Variable* v = OpenLocal(session, varId);
  if (!v || !group || nameId >= group->names.size()) return 0;
  v->nameId = nameId;
  return 1;
}

RTAPI int RtLinkMemberName(RtSession* session, RtClassGroup* group, uint32_t classId, uint32_t varId, uint32_t nameId) {
  kxrt::Variable* v = session ? Member(group, classId, varId) : nullptr;
  if (!v || nameId >= group->names.size()) return 0;
  v->nameId = nameId;
  return 1;
}

// Kind 0 means a local of the open body; any other kind means a member of session->currentClass,
// so that field must be set before asking. The pointer leads to the live record, so changes made
// through it take effect on the variable.
RTAPI RtVariableRecord* RtGetVariableRecord(RtSession* session, RtClassGroup* group, uint32_t varId, int kind) {
  kxrt::Variable* v =
      kind == 0 ? OpenLocal(session, varId) : (session ? Member(group, session->currentClass, varId) : nullptr);
  return v ? &v->record : nullptr;
}

RTAPI RtVariableRecord* RtVariableDefinition(RtSession* session, RtClassGroup* group, uint32_t varId, int kind) {
  return RtGetVariableRecord(session, group, varId, kind);
}

// Builds nothing: it answers the record of an existing member, like RtGetVariableRecord, but takes
// the class from the caller instead of from session->currentClass.
RTAPI RtVariableRecord* RtCreateCodeBlock(RtSession* session, RtClassGroup* group, uint32_t classId,
                                          uint32_t memberId) {
  kxrt::Variable* v = session ? Member(group, classId, memberId) : nullptr;
  return v ? &v->record : nullptr;
}

RTAPI int RtSetMemberConstant(RtSession* session, RtClassGroup* group, uint32_t classId, uint32_t varId,
                              uint32_t constant) {
  kxrt::Variable* v = session ? Member(group, classId, varId) : nullptr;
  if (!v) return 0;
  v->record.constant = constant;
  return 1;
}

RTAPI int RtSetLocalConstant(RtSession* session, RtClassGroup*, uint32_t varId, uint32_t constant) {
  kxrt::Variable* v = OpenLocal(session, varId);
  if (!v) return 0;
  v->record.constant = constant;
  return 1;
}

namespace {

// The pool index of a value's data, RT_NO_INDEX when it cannot be stored.
uint32_t PoolData(RtSession* session, RtClassGroup* group, const void* data, uint32_t bytes) {
  return RtAddConstant(session, group, data, 0, 1, bytes);
}

// The descriptor of one item; false when its value cannot be kept.
bool Describe(RtSession* session, RtClassGroup* group, const RtEvalValue& v, RtArrayInitialItem& item) {
  item = RtArrayInitialItem{0, 0, static_cast<uint16_t>(v.type)};
  uint32_t pooled = RT_NO_INDEX;
  switch (v.type) {
    case RT_T_REAL: {
      // A real fits the item's 32-bit value, so its float bits are stored there directly.
      // RtArrayInitialValue must copy the bits back the same way, not convert the number.
      const float f = static_cast<float>(v.real);
      std::memcpy(&item.value, &f, 4);
      return true;
    }
    case RT_T_DOUBLE:
      pooled = PoolData(session, group, &v.real, 8);
      break;
    case RT_T_LONGLONG:
      pooled = PoolData(session, group, &v.integer, 8);
      break;
    case RT_T_DECIMAL:
      pooled = PoolData(session, group, &v.decimal, sizeof v.decimal);
      break;
    case RT_T_DATE:
    case RT_T_TIME:
    case RT_T_DATETIME:
      pooled = PoolData(session, group, &v.datetime, sizeof v.datetime);
      break;
    case RT_T_STRING:
      if (!v.text) return false;
      // The terminator is stored with the text, because the reader hands out a pointer into the
      // pool and checks that the last character is zero. "ab" takes 3 characters, 6 bytes.
      pooled = PoolData(session, group, v.text, static_cast<uint32_t>((std::wcslen(v.text) + 1) * sizeof(wchar_t)));
      break;
    default:
      // Only the low 32 bits are kept. The reader restores the sign by type: an RT_T_INT of -1 is
      // stored as 0xFFFFFFFF and comes back as -1 through int16_t.
      item.value = static_cast<uint32_t>(v.integer);
      return true;
  }
  if (pooled == RT_NO_INDEX) return false;
  item.value = pooled;
  item.flags = RT_ITEM_POOLED;
  return true;
}

// Turns an evaluated array list into the array initial-value record of the variable, its
// items converted to the element type: the record's pool index, RT_NO_INDEX on failure.
uint32_t ArrayInitial(RtSession* session, RtClassGroup* group, const RtVariableRecord& record,
                      const std::vector<RtEvalValue>& list, int* tooMany) {
  const uint32_t element = record.type & 0xFFFF;
  // Only simple element types are converted; for the rest each item keeps the type it was
  // evaluated with.
  const bool simple = element < RT_T_ARRAY && element != RT_T_ANY;
  std::vector<int32_t> bounds;
  const bool bounded = record.bounds && RtBoundsKind(record.bounds) != 0;
  uint64_t room = 1;
  if (bounded) {
    const uint32_t dims = RtBoundsDimensions(record.bounds);
    for (uint32_t d = 0; d < dims; ++d) {
      int32_t lower = 1, upper = 0;
      RtBoundsPair(record.bounds, d, &lower, &upper);
      bounds.push_back(lower);
      bounds.push_back(upper);
      // Room is the product of the extents: bounds 1 to 3 and 0 to 1 give 3 * 2 = 6 items. The
      // subtraction is done in 64 bits because upper - lower can exceed an int32. A reversed pair
      // counts as 0, so any non-empty list is then too long; a list shorter than the room is
      // accepted.
      room *= upper >= lower ? static_cast<uint64_t>(static_cast<int64_t>(upper) - lower + 1) : 0u;
    }
    if (list.size() > room) {
      *tooMany = 1;
      return RT_NO_INDEX;
    }
  } else {
    // Without fixed bounds the list sets the size: three items give 1 to 3, an empty list gives 1
    // to 0.
    bounds = {1, static_cast<int32_t>(list.size())};
  }
  RtArrayInitial head{};
  head.kind = bounded ? 0 : 1;
  head.elementType = static_cast<uint16_t>(element);
  head.count = static_cast<uint32_t>(list.size());
  head.dimensions = static_cast<uint16_t>(bounds.size() / 2);
  head.bytes = static_cast<uint32_t>(sizeof head + bounds.size() * 4 + list.size() * sizeof(RtArrayInitialItem));
  std::vector<unsigned char> bytes(head.bytes);
  std::memcpy(bytes.data(), &head, sizeof head);
  std::memcpy(bytes.data() + sizeof head, bounds.data(), bounds.size() * 4);
  unsigned char* items = bytes.data() + sizeof head + bounds.size() * 4;
  for (size_t i = 0; i < list.size(); ++i) {
    // Conversion works on a copy, so the evaluated list itself stays as it was.
    RtEvalValue v = list[i];
    if (simple && !kxrt::ConvertInitial(v, element)) return RT_NO_INDEX;
    RtArrayInitialItem item{};
    if (!Describe(session, group, v, item)) return RT_NO_INDEX;
    std::memcpy(items + i * sizeof item, &item, sizeof item);
  }
  return PoolData(session, group, bytes.data(), head.bytes);
}

}  // namespace

// The value must point to an RtEvalValue. A plain value is copied; an array list is first turned
// into a pool record by ArrayInitial, and the stored value then holds that record's index. Returns
// 1 on success, RT_INITIAL_TOO_MANY when the list exceeds fixed bounds, and 0 for other failures.
RTAPI int RtSetInitialValue(RtSession* session, uint32_t groupId, RtVariableRecord* record, const void* value, int) {
  if (!session || !record || !value || groupId >= session->groups.size()) return 0;
  try {
    RtClassGroup* group = session->groups[groupId];
    auto stored = std::make_unique<RtClassGroup::InitialValue>();
    stored->value = *static_cast<const RtEvalValue*>(value);
    if (stored->value.type == RT_T_ARRAYLIST) {
      // For an array list the integer is a position in the group's evaluatedLists. The variable
      // must have a bounds descriptor, so a list given to a non-array is refused.
      const auto list = static_cast<size_t>(stored->value.integer);
      if (!record->bounds || list >= group->evaluatedLists.size()) return 0;
      int tooMany = 0;
      const uint32_t index = ArrayInitial(session, group, *record, group->evaluatedLists[list], &tooMany);
      if (index == RT_NO_INDEX) return tooMany ? RT_INITIAL_TOO_MANY : 0;
      stored->value = RtEvalValue{};
      stored->value.type = RT_T_ARRAYINIT;
      stored->value.integer = index;
      // Storage class 4: the initial value is kept in the constant pool.
      record->flags = (record->flags & ~0x1C00u) | 0x1000u;
    }
    // The text is copied before the pointer is turned to the copy, so the stored value does not
    // depend on the caller's string. For types other than RT_T_STRING the pointer is cleared.
    if (stored->value.text) stored->text = stored->value.text;
    stored->value.text = stored->value.type == RT_T_STRING ? stored->text.c_str() : nullptr;
    group->initialValues.push_back(std::move(stored));
    // The size after the push serves as a 1-based position, so 0 in record->initial means no
    // initial value. Setting a value again appends another and moves the record to it.
    record->initial = static_cast<uint32_t>(group->initialValues.size());
    record->keep = 1;
    return 1;
  } catch (...) {
    return 0;
  }
}

// Takes the 1-based position in record->initial back to a list index. The group id must be the one
// the value was set with, since each group has its own list.
RTAPI const RtEvalValue* RtInitialValue(RtSession* session, uint32_t groupId, const RtVariableRecord* record) {
  if (!session || !record || record->initial == 0 || groupId >= session->groups.size()) return nullptr;
  const RtClassGroup* group = session->groups[groupId];
  return record->initial <= group->initialValues.size() ? &group->initialValues[record->initial - 1]->value : nullptr;
}

// Checks the whole record before its head is used: the pool size, the size written in the head and
// the size computed from its counts must all agree. For one dimension and 3 items that is the
// head, 8 bytes of bounds and 3 items. The item count is multiplied in 64 bits so that a large one
// cannot wrap into a match.
RTAPI const RtArrayInitial* RtArrayInitialRecord(RtSession* session, RtClassGroup* group, const RtEvalValue* initial) {
  if (!session || !group || !initial || initial->type != RT_T_ARRAYINIT) return nullptr;
  uint32_t bytes = 0;
  const auto* head = static_cast<const RtArrayInitial*>(
      RtGetConstant(session, group, static_cast<uint32_t>(initial->integer), &bytes));
  if (!head || bytes < sizeof *head || head->bytes != bytes ||
      bytes != sizeof *head + 8u * head->dimensions + static_cast<uint64_t>(head->count) * sizeof(RtArrayInitialItem))
    return nullptr;
  return head;
}

// Reads back one item written by Describe, with index counting from zero. The output is reset and
// given its type before pooled data is checked, so after a 0 it may no longer hold its former
// value.
RTAPI int RtArrayInitialValue(RtSession* session, RtClassGroup* group, const RtEvalValue* initial, uint32_t index,
                              RtEvalValue* out) {
  const RtArrayInitial* head = RtArrayInitialRecord(session, group, initial);
  if (!head || !out || index >= head->count) return 0;
  RtArrayInitialItem item{};
  std::memcpy(&item,
              reinterpret_cast<const unsigned char*>(head) + sizeof *head + 8u * head->dimensions + index * sizeof item,
              sizeof item);
  *out = RtEvalValue{};
  out->type = item.type;
  if (!(item.flags & RT_ITEM_POOLED)) {
    if (item.type == RT_T_REAL) {
      float f;
      std::memcpy(&f, &item.value, 4);
      out->real = f;
    } else {
      // The sign is restored only for the signed 16-bit and 32-bit types; other types are widened
      // from the unsigned value, so 0xFFFFFFFF becomes 4294967295.
      out->integer = item.type == RT_T_INT                                 ? static_cast<int16_t>(item.value)
                     : item.type == RT_T_LONG || item.type == RT_T_LONGPTR ? static_cast<int32_t>(item.value)
                                                                           : static_cast<int64_t>(item.value);
    }
    return 1;
  }
  uint32_t bytes = 0;
  const void* data = RtGetConstant(session, group, item.value, &bytes);
  if (!data) return 0;
  switch (item.type) {
    case RT_T_DOUBLE:
    case RT_T_LONGLONG:
      if (bytes != 8) return 0;
      std::memcpy(item.type == RT_T_DOUBLE ? static_cast<void*>(&out->real) : static_cast<void*>(&out->integer), data,
                  8);
      return 1;
    case RT_T_DECIMAL:
      if (bytes != sizeof out->decimal) return 0;
      std::memcpy(&out->decimal, data, bytes);
      return 1;
    case RT_T_STRING:
      // The size must be a whole number of characters and the last one zero, so the text can be
      // read as a terminated string. It points into the pool, so the caller must not free it.
      if (bytes < 2 || bytes % 2 || static_cast<const wchar_t*>(data)[bytes / 2 - 1] != 0) return 0;
      out->text = static_cast<const wchar_t*>(data);
      return 1;
    default:
      if (bytes != sizeof out->datetime) return 0;
      std::memcpy(&out->datetime, data, bytes);
      return 1;
  }
}

// Answers the entry of the class's `within` class, or the class itself when it has none or that
// one cannot be resolved. The result belongs to the group written back through the pointer, so
// both must be used together; on failure *group is left alone.
RTAPI uint32_t RtFindVariable(RtSession* session, RtClassGroup** group, uint32_t classId) {
  if (!session || !group) return RT_NO_ENTRY;
  RtClassGroup* g = *group;
  uint32_t type = kxrt::TypeOf(g, classId);
  if (!kxrt::Resolve(session, g, type)) return RT_NO_ENTRY;
  // A separate copy is resolved, so that g still names the class's own group if the `within` class
  // cannot be found.
  RtClassGroup* wg = g;
  uint32_t within = kxrt::Entry(g, type)->model.within;
  if (within != RT_NO_ENTRY && kxrt::Resolve(session, wg, within)) {
    *group = wg;
    return within;
  }
  *group = g;
  return type;
}

// Returns 1 when the name is already taken and says by what: kind 3 is a property of the class, 4
// one of an ancestor, 2 a shared variable, 1 a global. They are tried in that order and the first
// hit is reported. `found` tells whether that variable is a constant.
RTAPI int RtCheckIdentifierConflict(RtSession* session, uint32_t groupId, uint32_t classId, int classScope,
                                    const wchar_t* name, int, int, int* kind, int* found, int* privateFlag,
                                    wchar_t** text) {
  if (kind) *kind = 0;
  if (found) *found = 0;
  if (privateFlag) *privateFlag = 0;
  if (text) *text = nullptr;
  RtClassGroup* group = RtGetClassGroup(session, groupId);
  if (!group || !name) return 0;
  if (name[0] == L':' && name[1] == L':') name += 2;
  try {
    auto answer = [&](int k, const kxrt::Variable& v, bool isPrivate) {
      if (kind) *kind = k;
      if (found) *found = (v.record.modifier & kModifierConstant) ? 1 : 0;
      if (privateFlag) *privateFlag = isPrivate ? 1 : 0;
      return 1;
    };
    // Properties of the class (a local hides them) and of its ancestors.
    RtClassGroup* g = group;
    uint32_t type = kxrt::TypeOf(group, classId);
    for (size_t depth = 0; depth < kxrt::kMaxClasses && kxrt::Resolve(session, g, type); ++depth) {
      kxrt::EntryData* entry = kxrt::Entry(g, type);
      const bool holder = (entry->flags & RT_CLASS_KIND_MASK) == RT_CLASS_KIND_SOURCE;
      // Source-kind entries are skipped, as their variables are not properties. With classScope
      // set, the class's own properties are skipped too and the check begins at its parent.
      if (!holder && (depth > 0 || !classScope))
        if (const kxrt::Variable* v = Find(entry->model.members, name, nullptr))
          return answer(depth == 0 ? 3 : 4, *v, depth > 0 && Private(*v));
      type = entry->model.parent;
    }
    if (kxrt::EntryData* shared = Holder(group, L"_sharsrc"))
      if (const kxrt::Variable* v = Find(shared->model.members, name, nullptr)) return answer(2, *v, false);
    const uint32_t global = RtFindGlobal(session, 0, name);
    if (global != RT_NO_INDEX) {
      const kxrt::GlobalRef& ref = session->globals[global];
      const kxrt::Variable* v = Member(RtGetClassGroup(session, ref.groupId), ref.classId, ref.varId);
      if (v) return answer(1, *v, false);
    }
  } catch (...) {
  }
  return 0;
}

// The key is the kind followed by the data, so the same 8 bytes stored under two kinds get two
// indexes. Null data is accepted only with a size of 0. Looking the key up before the limit is
// tested lets a full pool still answer constants it already holds.
RTAPI uint32_t RtAddConstant(RtSession* session, RtClassGroup* group, const void* data, int kind, int, uint32_t bytes) {
  if (!session || !group || (!data && bytes)) return RT_NO_INDEX;
  try {
    // Equal constants of the same kind share their index.
    std::string key(sizeof kind + bytes, '\0');
    std::memcpy(key.data(), &kind, sizeof kind);
    if (bytes) std::memcpy(key.data() + sizeof kind, data, bytes);
    auto found = group->constantIndex.find(key);
    if (found != group->constantIndex.end()) return found->second;
    if (group->constants.size() >= kxrt::kMaxIndex) return RT_NO_INDEX;
    const auto index = static_cast<uint32_t>(group->constants.size());
    // The constant is stored without the kind prefix, so RtGetConstant returns just the caller's
    // bytes. This must come before the key is moved into the index.
    group->constants.emplace_back(key.begin() + sizeof kind, key.end());
    group->constantIndex.emplace(std::move(key), index);
    return index;
  } catch (...) {
    return RT_NO_INDEX;
  }
}

// Returns a pointer to the pool's own bytes, not a copy. The size goes to 0 first, so a failed
// lookup never leaves an old size behind.
RTAPI const void* RtGetConstant(RtSession* session, RtClassGroup* group, uint32_t index, uint32_t* bytes) {
  if (bytes) *bytes = 0;
  if (!session || !group || index >= group->constants.size()) return nullptr;
  if (bytes) *bytes = static_cast<uint32_t>(group->constants[index].size());
  return group->constants[index].data();
}

// Copies the templates for one member and replaces any it had. A count of 0 leaves an empty list
// for the member, which still hides the class's dynamic templates in RtFindScriptRef.
RTAPI int RtSetIndirectTemplates(RtSession* session, RtClassGroup* group, uint32_t classId, uint32_t memberId,
                                 const RtFuncTemplate* templates, uint32_t count) {
  kxrt::EntryData* entry = session ? kxrt::Entry(group, classId) : nullptr;
  if (!entry || (!templates && count) || !Member(group, classId, memberId)) return 0;
  try {
    entry->model.indirect[memberId].assign(templates, templates + count);
    return 1;
  } catch (...) {
    return 0;
  }
}

// These templates serve the members of the class that have no list of their own; each call
// replaces the former set.
RTAPI int RtSetDynamicTemplates(RtSession* session, RtClassGroup* group, uint32_t classId,
                                const RtFuncTemplate* templates, uint32_t count) {
  kxrt::EntryData* entry = session ? kxrt::Entry(group, classId) : nullptr;
  if (!entry || (!templates && count)) return 0;
  try {
    entry->model.dynamicTemplates.assign(templates, templates + count);
    return 1;
  } catch (...) {
    return 0;
  }
}

// Prefers the member's own templates and uses the class's dynamic ones only when the member has no
// entry at all. The pointer leads into the class model, so setting that list again can invalidate
// it.
RTAPI const RtFuncTemplate* RtFindScriptRef(RtSession* session, RtClassGroup* group, uint32_t classId,
                                            uint32_t memberId, uint32_t* count) {
  if (count) *count = 0;
  kxrt::EntryData* entry = session ? kxrt::Entry(group, classId) : nullptr;
  if (!entry) return nullptr;
  auto found = entry->model.indirect.find(memberId);
  const std::vector<RtFuncTemplate>& list =
      found != entry->model.indirect.end() ? found->second : entry->model.dynamicTemplates;
  if (list.empty()) return nullptr;
  if (count) *count = static_cast<uint32_t>(list.size());
  return list.data();
}

// Only members declared in the class itself are found by name, not those of ancestors. An unknown
// name gives null even when the class has dynamic templates, because the search ends before
// RtFindScriptRef is reached.
RTAPI const RtFuncTemplate* RtFindScriptRefByName(RtSession* session, RtClassGroup* group, uint32_t classId,
                                                  const wchar_t* name, uint32_t* count) {
  if (count) *count = 0;
  RtVariableTable* table = session && name ? Members(group, classId) : nullptr;
  uint32_t id = RT_NO_INDEX;
  if (!table || !Find(*table, name, &id)) return nullptr;
  return RtFindScriptRef(session, group, classId, id, count);
}
