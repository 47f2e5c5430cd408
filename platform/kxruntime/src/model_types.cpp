// Types of the class model: built-in types, class references and their resolution,
// ancestry, assignment compatibility, type declarations and enumerations.
#include <windows.h>

#include <iterator>

#include "rt_internal.h"

namespace {

// Built-in type names by id; the extra spellings RtSimpleTypeId also takes follow.
constexpr const wchar_t* kTypeNames[] = {nullptr,   L"integer", L"long",     L"real",   L"double",    L"decimal",
                                         L"string", L"boolean", L"any",      L"uint",   L"ulong",     L"blob",
                                         L"date",   L"time",    L"datetime", L"cursor", L"procedure", L"basic",
                                         L"char",   L"longptr", L"longlong", L"byte"};
struct Spelling {
  const wchar_t* name;
  uint32_t type;
};
// The spellings have to be lower-case ASCII, as must those in kTypeNames, because
// EqualsAsciiFolded folds the looked-up name alone. An entry written with a capital would fail to
// match even its own spelling.
constexpr Spelling kSpellings[] = {
    {L"int", RT_T_INT}, {L"unsignedinteger", RT_T_UINT}, {L"unsignedint", RT_T_UINT}, {L"unsignedlong", RT_T_ULONG}};

// These are the types RtAssignCompat lets convert into each other freely. Boolean and char are not
// among them, so a long cannot be assigned to either.
bool IsNumeric(uint32_t type) {
  switch (type) {
    case RT_T_INT:
    case RT_T_LONG:
    case RT_T_REAL:
    case RT_T_DOUBLE:
    case RT_T_DECIMAL:
    case RT_T_UINT:
    case RT_T_ULONG:
    case RT_T_LONGPTR:
    case RT_T_LONGLONG:
    case RT_T_BYTE:
      return true;
    default:
      return false;
  }
}

// The kind is a value spread over the masked bits, not a set of flags, so it has to be compared
// with == and cleared with the whole mask before another kind is set.
uint32_t Kind(const kxrt::EntryData* entry) { return entry->flags & RT_CLASS_KIND_MASK; }

// `name` equals the lower-case ASCII `lower` in any letter case: 1 or 0; -1 when a
// character beyond ASCII comes first, which only the C runtime's comparison decides.
int EqualsAsciiFolded(const wchar_t* lower, const wchar_t* name) {
  // \"Long\" against \"long\" gives 1. A name that ends early meets its zero against a letter and
  // gives 0 there, so neither string is read past its end. A difference found before a character
  // beyond ASCII settles the answer without the slower comparison.
  for (;; ++lower, ++name) {
    wchar_t c = *name;
    if (c >= 0x80) return -1;
    if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c + (L'a' - L'A'));
    if (c != *lower) return 0;
    if (c == 0) return 1;
  }
}

bool SameTypeName(const wchar_t* lower, const wchar_t* name) {
  const int equal = EqualsAsciiFolded(lower, name);
  return equal < 0 ? _wcsicmp(lower, name) == 0 : equal == 1;
}

// The resolved ancestor chain of a class, the class itself first.
struct ChainLink {
  RtClassGroup* group;
  uint32_t type;
};
// Each link holds the group and type as Resolve left them, which makes links comparable. The list
// ends at the first parent that does not resolve and is empty when the type itself does not.
// Building it can throw, which is why callers wrap it in a try block.
std::vector<ChainLink> Chain(RtSession* session, RtClassGroup* group, uint32_t type) {
  std::vector<ChainLink> chain;
  // Parent cycles cannot be declared, but a bound keeps a damaged model from looping.
  while (chain.size() < kxrt::kMaxClasses && kxrt::Resolve(session, group, type)) {
    chain.push_back({group, type});
    type = kxrt::Entry(group, type)->model.parent;
  }
  return chain;
}

// The comparison holds only for resolved pairs: an import and the class it stands for would look
// different here. Callers therefore resolve their target before comparing it with a chain.
bool SameClass(const ChainLink& a, const ChainLink& b) { return a.group == b.group && a.type == b.type; }

// `parent` is the class itself or one of its descendants: the class would become its own
// ancestor.
bool MakesCycle(RtSession* session, RtClassGroup* group, uint32_t classId, uint32_t parent) {
  // A class without a parent starts no chain, so no cycle can arise from it.
  if (parent == RT_T_NONE || parent == RT_NO_ENTRY) return false;
  RtClassGroup* g = group;
  uint32_t self = kxrt::TypeOf(group, classId & RT_TYPE_INDEX_MASK);
  if (!kxrt::Resolve(session, g, self)) return false;
  try {
    // The chain begins with the proposed parent itself, so a class named as its own parent is
    // caught too. If B descends from A, giving A the parent B walks B, then A, and finds A.
    for (const ChainLink& link : Chain(session, group, parent))
      if (SameClass(link, ChainLink{g, self})) return true;
  } catch (...) {
    return true;  // an ancestry that cannot be walked is not taken on
  }
  return false;
}

kxrt::EntryData* FindEntryByName(RtClassGroup* group, const wchar_t* name, bool withHolders) {
  // The index leads to one entry per lookup, while a source holder and a type may share a name.
  // The quick answer is used unless it is such a holder; then the entries are scanned in order for
  // another with that name.
  auto found = group->entryIndex.find(kxrt::Key(name));
  if (found == group->entryIndex.end()) return nullptr;
  kxrt::EntryData* first = group->entries[found->second].get();
  if (withHolders || Kind(first) != RT_CLASS_KIND_SOURCE) return first;
  // A source holder shares the name: look past it.
  for (auto& entry : group->entries) {
    if (!withHolders && Kind(entry.get()) == RT_CLASS_KIND_SOURCE) continue;
    if (_wcsicmp(entry->name.c_str(), name) == 0) return entry.get();
  }
  return nullptr;
}

// Entries do not carry their position here, so it is searched for, at a cost that grows with the
// group. Null or an entry of another group gives RT_NO_ENTRY.
uint32_t IndexOf(RtClassGroup* group, const kxrt::EntryData* entry) {
  for (size_t i = 0; i < group->entries.size(); ++i)
    if (group->entries[i].get() == entry) return static_cast<uint32_t>(i);
  return RT_NO_ENTRY;
}

}  // namespace

namespace kxrt {

// Makes the form under which routines, entries, global functions and global types are looked up:
// \"MyWindow\" becomes \"mywindow\", and null the empty string. A map filled with keys made in
// another way would miss names that differ in case.
std::wstring Key(const wchar_t* name) {
  std::wstring key = name ? name : L"";
  // ASCII letters are lowered here; a name with other characters is lowered by the system.
  bool ascii = true;
  for (wchar_t& c : key) {
    if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c + (L'a' - L'A'));
    else if (c >= 0x80) ascii = false;
  }
  if (!ascii) CharLowerBuffW(key.data(), static_cast<DWORD>(key.size()));
  return key;
}

// Builds the type id by which a class is known within its group. Place bits already in `index` are
// masked off, so a bare index and a full type id give the same result.
uint32_t TypeOf(RtClassGroup* group, uint32_t index) {
  const bool system = group && group->session && group == group->session->systemGroup;
  return (system ? RT_TYPE_SYSTEM : RT_TYPE_GROUP) | (index & RT_TYPE_INDEX_MASK);
}

// Follows a class reference to the group and entry that define it, changing both arguments on the
// way. They may be left half-way when it fails, so callers that must keep their values pass
// copies.
bool Resolve(RtSession* session, RtClassGroup*& group, uint32_t& type) {
  // Imports may chain through several groups; a bound stops a damaged chain.
  for (int hops = 0; hops < 64; ++hops) {
    // The place bits decide where the index is looked up: a system id switches to the system group
    // whatever group came in, and an id with neither place is no class reference.
    const uint32_t place = type & RT_TYPE_PLACE_MASK;
    if (place == RT_TYPE_SYSTEM) group = session->systemGroup;
    else if (place != RT_TYPE_GROUP) return false;
    EntryData* entry = Entry(group, type);
    if (!entry) return false;
    // Imports are followed before the test for a defined class because RtImportClass does not mark
    // its entries as defined. The imported id is then read in the group it came from.
    if (Kind(entry) == RT_CLASS_KIND_IMPORT) {
      group = RtGetClassGroup(session, entry->model.importGroup);
      type = entry->model.importClass;
      if (!group) return false;
      continue;
    }
    if (!(entry->flags & RT_CLASS_DEFINED)) return false;
    // The id is rebuilt for the group reached, so that one class ends in one group and type pair
    // whichever reference led to it. SameClass and the comparisons in RtAssignCompat depend on
    // that.
    type = TypeOf(group, type);
    return true;
  }
  return false;
}

}  // namespace kxrt

RTAPI uint32_t RtSimpleTypeId(const wchar_t* name) {
  if (!name) return RT_NO_INDEX;
  // Slot 0 stands for no type and holds null, so the search starts at 1. \"LONG\" is found at 2;
  // \"int\" is not in the first table and is found among the extra spellings.
  for (uint32_t i = 1; i < std::size(kTypeNames); ++i)
    if (SameTypeName(kTypeNames[i], name)) return i;
  for (const Spelling& s : kSpellings)
    if (SameTypeName(s.name, name)) return s.type;
  return RT_NO_INDEX;
}

// Id 0 yields null from the table itself and ids beyond it yield null by the range test, so
// callers must check the result before using it as a string.
RTAPI const wchar_t* RtTypeName(uint32_t type) { return type < std::size(kTypeNames) ? kTypeNames[type] : nullptr; }

// Numbers are category 1, other simple values 2, and classes, blobs, arrays and objects 3. Class
// ids are sorted out first since they are not in the built-in list.
RTAPI int RtTypeCategory(uint32_t type) {
  if (RT_IS_CLASS_TYPE(type)) return 3;
  if (IsNumeric(type)) return 1;
  switch (type) {
    case RT_T_BLOB:
    case RT_T_ARRAY:
    case RT_T_OBJECT:
      return 3;
    case RT_T_STRING:
    case RT_T_BOOLEAN:
    case RT_T_DATE:
    case RT_T_TIME:
    case RT_T_DATETIME:
    case RT_T_CURSOR:
    case RT_T_PROCEDURE:
    case RT_T_BASIC:
    case RT_T_CHAR:
      return 2;
    default:
      return 0;  // no type, any, or an id that is no type
  }
}

// Works on copies so that a failure leaves the caller's group as it was. The class id is then set
// to RT_NO_ENTRY, so the old id cannot be taken for a resolved one.
RTAPI int RtResolveClassRef(RtSession* session, RtClassGroup** group, uint32_t* classId) {
  if (!session || !group || !classId) return 0;
  RtClassGroup* g = *group;
  uint32_t t = *classId;
  if (!kxrt::Resolve(session, g, t)) {
    *classId = RT_NO_ENTRY;
    return 0;
  }
  *group = g;
  *classId = t;
  return 1;
}

// On success `group` becomes the group that defines the class, which may not be the one passed in.
// The entry returned lives inside that group's data and is not the caller's to free.
RTAPI RtClassEntry* RtFindClassEntry(RtSession* session, RtClassGroup** group, uint32_t type) {
  if (!session || !group) return nullptr;
  RtClassGroup* g = *group;
  if (!kxrt::Resolve(session, g, type)) return nullptr;
  *group = g;
  return &kxrt::Entry(g, type)->entry;
}

RTAPI int RtIsEnumeratedType(RtSession* session, RtClassGroup* group, uint32_t type) {
  if (!session || !kxrt::Resolve(session, group, type)) return 0;
  return Kind(kxrt::Entry(group, type)) == RT_CLASS_KIND_ENUM ? 1 : 0;
}

RTAPI int RtIsSameOrAncestor(RtSession* session, RtClassGroup* ancestorGroup, uint32_t ancestor, RtClassGroup* group,
                             uint32_t type) {
  if (!session || !kxrt::Resolve(session, ancestorGroup, ancestor)) return 0;
  try {
    // By now Resolve has turned the ancestor into its defining group and type, the same form as
    // the chain's links. A type that does not resolve has an empty chain and gives 0.
    const ChainLink target{ancestorGroup, ancestor};
    for (const ChainLink& link : Chain(session, group, type))
      if (SameClass(link, target)) return 1;
  } catch (...) {
  }
  return 0;
}

RTAPI int RtIsAncestorOf(RtSession* session, RtClassGroup* ancestorGroup, uint32_t ancestor, RtClassGroup* group,
                         uint32_t type) {
  if (!session || !kxrt::Resolve(session, ancestorGroup, ancestor)) return 0;
  try {
    const std::vector<ChainLink> chain = Chain(session, group, type);
    const ChainLink target{ancestorGroup, ancestor};
    // Link 0 is the class itself, so starting at 1 leaves it out; that is the one difference from
    // RtIsSameOrAncestor.
    for (size_t i = 1; i < chain.size(); ++i)
      if (SameClass(chain[i], target)) return 1;
  } catch (...) {
  }
  return 0;
}

RTAPI int RtInheritsFrom(RtSession* session, RtClassGroup* group, uint32_t type, RtClassGroup* ancestorGroup,
                         uint32_t ancestor, int* status) {
  RtClassGroup* g = group;
  uint32_t t = type;
  // Resolve changes its arguments, so it gets copies and the original type goes on to the ancestry
  // check. The status lets callers tell an unknown type from a known one that does not inherit, as
  // both return 0.
  const bool known = session && kxrt::Resolve(session, g, t);
  if (status) *status = known ? 1 : 0;
  return known ? RtIsSameOrAncestor(session, ancestorGroup, ancestor, group, type) : 0;
}

RTAPI int RtIsDescendantClass(RtSession* session, RtClassGroup* group, uint32_t type, RtClassGroup* ancestorGroup,
                              uint32_t ancestor) {
  return RtIsAncestorOf(session, ancestorGroup, ancestor, group, type);
}

RTAPI int RtClassDerivesFrom(RtSession* session, RtClassGroup* group, uint32_t type, uint32_t code) {
  return session ? RtIsSameOrAncestor(session, session->systemGroup, code, group, type) : 0;
}

RTAPI uint32_t RtCommonAncestor(RtSession* session, RtClassGroup* group1, uint32_t type1, RtClassGroup** group2,
                                uint32_t type2) {
  if (!session || !group2) return RT_NO_ENTRY;
  try {
    const std::vector<ChainLink> first = Chain(session, group1, type1);
    // The second chain is walked from its class upwards, so the first link that is also in the
    // other chain is the nearest common one. If one type is an ancestor of the other, that type
    // itself is the answer, and `group2` becomes its group.
    for (const ChainLink& link : Chain(session, *group2, type2))
      for (const ChainLink& other : first)
        if (SameClass(link, other)) {
          *group2 = link.group;
          return link.type;
        }
  } catch (...) {
  }
  return RT_NO_ENTRY;
}

// 0 means the assignment is allowed. Otherwise 1 stands for array elements that do not fit, 2 for
// simple or enumerated types that do not, 3 for an array against a single value and 4 for
// unrelated classes. `second` gives the direction for classes: 1 when the right side is the same
// class or a descendant, 2 when it is an ancestor.
RTAPI int RtAssignCompat(RtSession* session, RtClassGroup* leftGroup, uint32_t leftType, int leftArray,
                         RtClassGroup* rightGroup, uint32_t rightType, int rightArray, int* second) {
  if (second) *second = 0;
  if (!session) return 2;
  // An any value holds arrays too; an unknown type has been reported where it was written.
  if (leftType == RT_T_NONE || rightType == RT_T_NONE) return 0;
  if (!leftArray && leftType == RT_T_ANY) return 0;
  // The marks are compared as numbers, so both must be given as 0 or 1. Of the mixed cases only a
  // single any value assigned to an array passes, since it may hold one.
  if (leftArray != rightArray) return !leftArray || rightType != RT_T_ANY || rightArray ? 3 : 0;
  const int failure = leftArray ? 1 : 2;
  // Equal class types go on to the ancestry check instead of returning here, so that `second` is
  // set for them too.
  if (leftType == rightType && !RT_IS_CLASS_TYPE(leftType)) return 0;
  if (leftType == RT_T_ANY || rightType == RT_T_ANY) return 0;
  if (!RT_IS_CLASS_TYPE(leftType) || !RT_IS_CLASS_TYPE(rightType)) {
    if (RT_IS_CLASS_TYPE(leftType) || RT_IS_CLASS_TYPE(rightType)) return failure;
    // Array elements are not converted: a long goes into a double, but an array of long into an
    // array of double returns 1.
    if (leftArray) return failure;
    if (IsNumeric(leftType) && IsNumeric(rightType)) return 0;
    const bool textual =
        (leftType == RT_T_STRING || leftType == RT_T_CHAR) && (rightType == RT_T_STRING || rightType == RT_T_CHAR);
    return textual ? 0 : failure;
  }
  const bool leftEnum = RtIsEnumeratedType(session, leftGroup, leftType) != 0;
  const bool rightEnum = RtIsEnumeratedType(session, rightGroup, rightType) != 0;
  // Enumerated types take part in no inheritance, so they fit only when both sides resolve to the
  // same one. An enumeration against an ordinary class fails here, before the ancestry checks.
  if (leftEnum || rightEnum) {
    RtClassGroup* lg = leftGroup;
    RtClassGroup* rg = rightGroup;
    uint32_t lt = leftType, rt = rightType;
    const bool same = leftEnum && rightEnum && kxrt::Resolve(session, lg, lt) && kxrt::Resolve(session, rg, rt) &&
                      lg == rg && lt == rt;
    return same ? 0 : failure;
  }
  if (RtIsSameOrAncestor(session, leftGroup, leftType, rightGroup, rightType)) {
    if (second) *second = 1;
    return 0;
  }
  // Assigning an ancestor to a descendant variable is accepted as well. Whether the object really
  // is of the narrower class is not known from the types, so the caller learns of this direction
  // through the 2.
  if (RtIsAncestorOf(session, rightGroup, rightType, leftGroup, leftType)) {
    if (second) *second = 2;
    return 0;
  }
  return leftArray ? 1 : 4;
}

RTAPI uint32_t RtDeclareType(RtSession* session, RtClassGroup* group, const wchar_t* name, int scope, int kind,
                             uint32_t parent, uint32_t within, int autoinstantiate, int* overflow) {
  if (overflow) *overflow = 0;
  if (!session || !group || !name || !*name) return RT_NO_ENTRY;
  try {
    // The group's own class is entry 0; a type declared again (a forward declaration
    // and then its body) keeps its entry.
    kxrt::EntryData* entry =
        _wcsicmp(group->name.c_str(), name) == 0 ? group->entries[0].get() : FindEntryByName(group, name, false);
    // The check stands before the first change, so a refused parent leaves an existing entry as it
    // was. Enumerations skip it because their parent is not set through RtSetAncestor.
    if (entry && kind != 1 && MakesCycle(session, group, IndexOf(group, entry), parent)) return RT_NO_ENTRY;
    if (!entry) entry = kxrt::AddEntry(group, name);
    if (!entry) {
      if (overflow) *overflow = 1;
      return RT_NO_ENTRY;
    }
    kxrt::ClassModel& model = entry->model;
    model.parent = parent;
    model.within = within;
    // A system type is asked for with scope 1 but kept as 2, because 1 is what
    // RtRegisterGlobalType gives a global type. Other scopes leave the stored value alone.
    model.scope = scope == 1 ? 2 : model.scope;
    model.importGroup = RT_NO_GROUP;
    model.importClass = RT_NO_ENTRY;
    // The entry found may have been an import or of another kind. Its old kind must be cleared
    // before the new one is put in, or the bits of both would mix; the import fields above are
    // reset for the same reason.
    entry->flags &= ~(RT_CLASS_KIND_MASK | RT_CLASS_AUTOINSTANTIATE);
    entry->flags |= RT_CLASS_DEFINED | (kind == 1 ? RT_CLASS_KIND_ENUM : RT_CLASS_KIND_CLASS);
    if (autoinstantiate) entry->flags |= RT_CLASS_AUTOINSTANTIATE;
    if (scope == 1) entry->flags |= RT_CLASS_SYSTEM;
    const uint32_t id = kxrt::TypeOf(group, IndexOf(group, entry));
    // This comes after the kind is set because RtSetAncestor turns enumerations away. It also
    // stores \"no parent\" in its usual form and makes the entry a structure where the parent
    // calls for it.
    if (kind != 1) RtSetAncestor(session, group, id, parent);
    return id;
  } catch (...) {
    if (overflow) *overflow = 1;
    return RT_NO_ENTRY;
  }
}

RTAPI int RtMarkTypeKind(RtSession* session, RtClassGroup* group, uint32_t classId, int kind) {
  kxrt::EntryData* entry = session ? kxrt::Entry(group, classId) : nullptr;
  if (!entry) return 0;
  // Only kind 1 has an effect; other values leave the entry alone and still return 1 for a class
  // that exists.
  if (kind == 1) entry->flags = (entry->flags & ~RT_CLASS_KIND_MASK) | RT_CLASS_KIND_ENUM;
  return 1;
}

RTAPI int RtSetAncestor(RtSession* session, RtClassGroup* group, uint32_t classId, uint32_t parent) {
  kxrt::EntryData* entry = session ? kxrt::Entry(group, classId) : nullptr;
  if (!entry || Kind(entry) == RT_CLASS_KIND_ENUM) return 0;
  if (MakesCycle(session, group, classId, parent)) return 0;
  // \"No type\" and \"no entry\" can both come in for a missing parent. One form is stored, so the
  // test below needs to look for RT_NO_ENTRY alone.
  entry->model.parent = parent == RT_T_NONE ? RT_NO_ENTRY : parent;
  // A type derived from the system structure is a structure.
  const bool structure =
      entry->model.parent != RT_NO_ENTRY &&
      RtIsSameOrAncestor(session, session->systemGroup, RT_SYS_STRUCTURE, group, entry->model.parent);
  // The kind is worked out again at each call, so a structure given an ordinary class as its
  // parent becomes a class.
  entry->flags = (entry->flags & ~RT_CLASS_KIND_MASK) | (structure ? RT_CLASS_KIND_STRUCTURE : RT_CLASS_KIND_CLASS);
  return 1;
}

RTAPI int RtNoteParentType(RtSession* session, RtClassGroup* group, uint32_t, int, int) {
  return session && group ? 1 : 0;
}

// Adds a source holder without looking for the name first, so it can stand beside a type of the
// same name; FindEntryByName skips holders for that reason. The result is the bare position of the
// entry, not a type id with place bits.
RTAPI uint32_t RtGroupAddEntry(RtSession* session, RtClassGroup* group, const wchar_t* name, int, int, uint32_t parent,
                               uint32_t within, int) {
  if (!session || !group || !name || !*name) return RT_NO_ENTRY;
  try {
    kxrt::EntryData* entry = kxrt::AddEntry(group, name);
    if (!entry) return RT_NO_ENTRY;
    entry->flags |= RT_CLASS_DEFINED | RT_CLASS_KIND_SOURCE;
    entry->model.parent = parent;
    entry->model.within = within;
    return static_cast<uint32_t>(group->entries.size() - 1);
  } catch (...) {
    return RT_NO_ENTRY;
  }
}

RTAPI void RtEndTypeBody(RtSession* session, RtClassGroup* group, uint32_t classId) {
  if (kxrt::EntryData* entry = session ? kxrt::Entry(group, classId) : nullptr) entry->model.open = 0;
}

// Here 0 is the good result and 1 means that the session or class is missing, the reverse of the
// neighbouring functions.
RTAPI int RtCheckTypeLayout(RtSession* session, RtClassGroup* group, uint32_t classId) {
  return session && kxrt::Entry(group, classId) ? 0 : 1;
}

// Finishing also closes the type. RtOpenClassForAppend can open it again later and leaves the
// finished mark set.
RTAPI int RtFinishTypeDeclaration(RtSession* session, RtClassGroup* group, uint32_t classId) {
  kxrt::EntryData* entry = session ? kxrt::Entry(group, classId) : nullptr;
  if (!entry) return 0;
  entry->model.finished = 1;
  entry->model.open = 0;
  return 1;
}

RTAPI int RtOpenClassForAppend(RtSession* session, RtClassGroup* group, uint32_t classId) {
  kxrt::EntryData* entry = session ? kxrt::Entry(group, classId) : nullptr;
  if (!entry) return 0;
  entry->model.open = 1;
  return 1;
}

RTAPI void RtRefreshGroupClasses(RtSession*, uint32_t) {}

RTAPI uint32_t RtClassAncestor(RtSession* session, RtClassGroup* group, uint32_t classId) {
  // A class index names an entry of `group`; a type id carries its own place.
  uint32_t type = (classId & RT_TYPE_PLACE_MASK) ? classId : kxrt::TypeOf(group, classId);
  if (!session || !kxrt::Resolve(session, group, type)) return RT_NO_ENTRY;
  return kxrt::Entry(group, type)->model.parent;
}

RTAPI uint32_t RtFindNestedType(RtSession* session, RtClassGroup* group, const wchar_t* outer, const wchar_t* name,
                                int* overflow) {
  if (overflow) *overflow = 0;
  if (!session || !group || !outer || !name) return RT_NO_ENTRY;
  int status = 1;
  RtClassGroup* og = group;
  // The outer name may belong to another group, in which case this lookup can add an import of it
  // to `group`. Resolve then moves `og` to the group where the outer class and its nested types
  // really are.
  uint32_t outerType = RtFindTypeByName(session, group, outer, 2, &status);
  if (status == 3 && overflow) *overflow = 1;
  if (!kxrt::Resolve(session, og, outerType)) return RT_NO_ENTRY;
  for (size_t i = 0; i < og->entries.size(); ++i) {
    kxrt::EntryData* entry = og->entries[i].get();
    RtClassGroup* wg = og;
    uint32_t within = entry->model.within;
    // The name alone is not enough: two classes may each hold a nested type so named. The
    // enclosing class is resolved and must be the very one found above, in the same group.
    if (_wcsicmp(entry->name.c_str(), name) == 0 && kxrt::Resolve(session, wg, within) && wg == og &&
        within == outerType) {
      const uint32_t id = kxrt::TypeOf(og, static_cast<uint32_t>(i));
      if (og == group) return id;
      status = 1;
      // A nested type found in another group is not usable by its id there, so it is imported and
      // the caller gets an id of its own group.
      const uint32_t imported = RtImportClass(session, name, group, og->id, id, 2, &status);
      if (status == 3 && overflow) *overflow = 1;
      return imported;
    }
  }
  return RT_NO_ENTRY;
}

RTAPI uint32_t RtFindEventId(RtSession* session, RtClassGroup* group, uint32_t classId) {
  if (!session || !kxrt::Resolve(session, group, classId)) return 0;
  // A system class is its own event id. Other classes answer with the code in their model, which
  // RtRegisterGlobalType sets when it is given one.
  if (group == session->systemGroup) return classId;
  return kxrt::Entry(group, classId)->model.code;
}

RTAPI void RtSetGroupMainType(RtClassGroup* group, uint32_t code) {
  if (group) group->mainType = code;
}

RTAPI uint32_t RtGroupMainType(const RtClassGroup* group) { return group ? group->mainType : 0; }

RTAPI int RtAddEnumValue(RtSession* session, RtClassGroup* group, uint32_t classId, const wchar_t* name, int hasValue,
                         int32_t value) {
  kxrt::EntryData* entry = session ? kxrt::Entry(group, classId) : nullptr;
  if (!entry || !name) return 0;
  try {
    auto& values = entry->model.values;
    if (values.size() >= kxrt::kMaxIndex) return 0;
    // Names are unique without regard to case, so \"Left\" is refused when \"left\" exists. Two
    // names may share a value, as values are not compared.
    for (const kxrt::EnumValue& v : values)
      if (_wcsicmp(v.name.c_str(), name) == 0) return 0;
    // A value written as the largest integer has no successor to give the next name.
    int64_t next = values.empty() ? 0 : static_cast<int64_t>(values.back().value) + 1;
    // A name without a value follows the last one added, not the largest: after 5 and then 2 it
    // gets 3, and the first name gets 0. The sum is made in 64 bits so that passing the limit is
    // seen and not wrapped.
    if (!hasValue && next > INT32_MAX) return 0;
    values.push_back({name, hasValue ? value : static_cast<int32_t>(next)});
    return 1;
  } catch (...) {
    return 0;
  }
}

RTAPI int RtFinishEnumeration(RtSession* session, RtClassGroup* group, uint32_t classId) {
  return RtFinishTypeDeclaration(session, group, classId);
}

// Looks in the group itself, then the system group, then the global types, and last at other
// groups' own classes, so a nearer type hides a farther one of the same name. The status stays 1
// on success as well as for an unknown name; 3 reports that an entry could not be added or memory
// ran out.
RTAPI uint32_t RtFindTypeByName(RtSession* session, RtClassGroup* group, const wchar_t* name, int extra, int* status) {
  if (status) *status = 1;
  if (!session || !group || !name || !*name) return RT_NO_ENTRY;
  try {
    if (kxrt::EntryData* entry = FindEntryByName(group, name, false)) return kxrt::TypeOf(group, IndexOf(group, entry));
    if (group != session->systemGroup)
      if (kxrt::EntryData* entry = FindEntryByName(session->systemGroup, name, false))
        if (entry->flags & RT_CLASS_DEFINED)
          return kxrt::TypeOf(session->systemGroup, IndexOf(session->systemGroup, entry));
    // A global type of another group, or another group's own class.
    uint32_t fromGroup = RT_NO_GROUP, fromClass = RT_NO_ENTRY;
    auto found = session->globalTypes.find(kxrt::Key(name));
    if (found != session->globalTypes.end()) {
      fromGroup = found->second.groupId;
      fromClass = found->second.classId;
    } else {
      for (RtClassGroup* other : session->groups)
        if (other && other != group && !other->entries.empty() && (other->entries[0]->flags & RT_CLASS_DEFINED) &&
            _wcsicmp(other->name.c_str(), name) == 0) {
          fromGroup = other->id;
          // A group's own class is entry 0, so the group place bits with index 0 already form its
          // full type id.
          fromClass = RT_TYPE_GROUP;
          break;
        }
    }
    if (fromGroup == RT_NO_GROUP) return RT_NO_ENTRY;
    // The registered type may be the asking group's own; its id is valid there as it stands and
    // needs no import.
    if (fromGroup == group->id) return fromClass;
    return RtImportClass(session, name, group, fromGroup, fromClass, extra, status);
  } catch (...) {
    if (status) *status = 3;
    return RT_NO_ENTRY;
  }
}

RTAPI uint32_t RtImportClass(RtSession* session, const wchar_t* name, RtClassGroup* group, uint32_t fromGroupId,
                             uint32_t classId, int, int* status) {
  if (status) *status = 1;
  if (!session || !group || !name) return RT_NO_ENTRY;
  RtClassGroup* from = RtGetClassGroup(session, fromGroupId);
  uint32_t type = classId;
  // The class is resolved before it is recorded, so a new import points at the defining group
  // directly and not at another import. It also lets a class that leads back to `group` return its
  // own id below.
  if (!from || !kxrt::Resolve(session, from, type)) return RT_NO_ENTRY;
  if (from == group) return type;
  if (from == session->systemGroup) return type;  // system classes need no import
  try {
    for (size_t i = 0; i < group->entries.size(); ++i) {
      const kxrt::EntryData* entry = group->entries[i].get();
      // A class is imported once per group: the same source group id and resolved type return the
      // entry made before, even if the name asked for differs this time.
      if (Kind(entry) == RT_CLASS_KIND_IMPORT && entry->model.importGroup == from->id &&
          entry->model.importClass == type)
        return kxrt::TypeOf(group, static_cast<uint32_t>(i));
    }
    kxrt::EntryData* entry = kxrt::AddEntry(group, name);
    if (!entry) {
      if (status) *status = 3;
      return RT_NO_ENTRY;
    }
    entry->flags |= RT_CLASS_KIND_IMPORT;
    entry->model.importGroup = from->id;
    entry->model.importClass = type;
    return kxrt::TypeOf(group, static_cast<uint32_t>(group->entries.size() - 1));
  } catch (...) {
    if (status) *status = 3;
    return RT_NO_ENTRY;
  }
}

// Unlike RtTypeName, this gives an empty string for a type that cannot be resolved. An import
// yields the name from the defining group. The text belongs to the type table or the entry, so
// callers must not free it.
RTAPI const wchar_t* RtTypeNameInGroup(RtSession* session, RtClassGroup* group, uint32_t type) {
  if (const wchar_t* name = RtTypeName(type)) return name;
  if (!session || !kxrt::Resolve(session, group, type)) return L"";
  return kxrt::Entry(group, type)->name.c_str();
}
