// Routines of the class model: routine tables with prototypes, bodies with their variable
// tables, code blocks, global function registration and the system event tokens.
#include <windows.h>

#include <cstring>
#include <iterator>

#include "rt_internal.h"

namespace {

// Code grows by steps of 256 bytes; a body's line blocks by 16 entries.
constexpr uint32_t kPcodeGrowth = 256;
constexpr uint32_t kBodyLineGrowth = 16;

// Script ids are plain positions in the class's routine table, so an id at or past the table's end
// gives null. The table keeps ownership; callers borrow the pointer, which survives growth of the
// table because the routines are held through smart pointers.
kxrt::Routine* RoutineOf(RtClassGroup* group, uint32_t classId, uint32_t scriptId) {
  kxrt::EntryData* entry = kxrt::Entry(group, classId);
  if (!entry || scriptId >= entry->model.routines.size()) return nullptr;
  return entry->model.routines[scriptId].get();
}

// The passing mode sits in bits 1 and 2 of the flags, next to the array mark in bit 0. Flags of 3,
// for example, give (3 >> 1) & 3 = 1: an array passed in mode 1, the mode for which MatchScore
// demands an lvalue.
int PassMode(const RtArgDesc& a) { return (a.flags >> 1) & 3; }

// Types are compared as bare numbers, so both lists must use type ids of the same group;
// SameArgumentsAcross serves lists from different groups. A null list is accepted with a count of
// 0 and then matches a routine without arguments.
bool SameArguments(const kxrt::Routine& r, const RtArgDesc* args, uint32_t count, bool passModes) {
  if (r.args.size() != count || (count && !args)) return false;
  for (uint32_t i = 0; i < count; ++i) {
    const RtArgDesc& a = r.args[i].desc;
    if (a.type != args[i].type || (a.flags & 1) != (args[i].flags & 1)) return false;
    if (passModes && PassMode(a) != PassMode(args[i])) return false;
  }
  return true;
}

// The arguments of a prototype with their names and bounds taken out of the group's data.
bool CopyArguments(RtSession* session, RtClassGroup* group, const RtArgDesc* args, uint32_t count,
                   std::vector<kxrt::Argument>& out) {
  if (count && !args) return false;
  // The list is built aside and moved into `out` at the end, so a refused or throwing copy leaves
  // the caller's old arguments whole. RtSetScriptPrototype relies on this.
  std::vector<kxrt::Argument> copy(count);
  for (uint32_t i = 0; i < count; ++i) {
    copy[i].desc = args[i];
    if (const auto* name = static_cast<const wchar_t*>(RtGroupConstant(session, group, args[i].name)))
      copy[i].name = name;
    // 0xFFFF marks an argument without bounds. For others the byte count follows from the number
    // of dimensions stored in the bounds data itself, and the bytes are copied so that the routine
    // holds its own.
    if (args[i].bounds != 0xFFFF)
      if (const void* bounds = RtGroupConstant(session, group, args[i].bounds)) {
        const auto* p = static_cast<const unsigned char*>(bounds);
        copy[i].bounds.assign(p, p + RT_BOUNDS_BYTES(RtBoundsDimensions(bounds)));
      }
  }
  out = std::move(copy);
  return true;
}

// A token's id is its position in kTokens, so the order of the table is part of the interface:
// kxm_custom01 is 0, kxm_keydown is 10 and kxm_gvntreenodeselected is 17. A name put in the middle
// would renumber those after it; new ones belong at the end.
struct EventToken {
  const wchar_t* name;
};
// User-event tokens a prototype may name; each has the prototype (ulong wparam, long lparam)
// returning long.
constexpr EventToken kTokens[] = {
    {L"kxm_custom01"},
    {L"kxm_custom02"},
    {L"kxm_custom03"},
    {L"kxm_custom04"},
    {L"kxm_custom05"},
    {L"kxm_custom06"},
    {L"kxm_custom07"},
    {L"kxm_custom08"},
    {L"kxm_custom09"},
    {L"kxm_custom10"},
    {L"kxm_keydown"},
    {L"kxm_lbuttondown"},
    {L"kxm_gvnexpanding"},
    {L"kxm_gvnexpanded"},
    {L"kxm_gvncollapsing"},
    {L"kxm_gvncollapsed"},
    {L"kxm_gvntreenodeselecting"},
    {L"kxm_gvntreenodeselected"},
};

}  // namespace

// Nothing is opened or reserved here: the call reports with 0 that the class exists and has room
// for at least one more routine, and with 2 that it does not. The routines themselves are added by
// RtDeclareRoutine.
RTAPI int RtOpenPrototypeTable(RtSession* session, RtClassGroup* group, uint32_t classId, int, int, int, int, int) {
  kxrt::EntryData* entry = session ? kxrt::Entry(group, classId) : nullptr;
  if (!entry || entry->model.routines.size() >= kxrt::kMaxIndex) return 2;
  return 0;
}

// The status tells three outcomes apart: 0 for a routine added now, 1 for one that was already
// declared and whose index is returned, 2 for a refusal or failure. It is set to 2 first so that
// each early exit reports failure without more code.
RTAPI uint32_t RtDeclareRoutine(RtSession* session, RtClassGroup* group, uint32_t classId, const RtRoutineDecl* decl,
                                int* status) {
  if (status) *status = 2;
  kxrt::EntryData* entry = session ? kxrt::Entry(group, classId) : nullptr;
  if (!entry || !decl || !decl->name || !*decl->name) return RT_NO_INDEX;
  try {
    // Events are looked up by name alone, functions by return type, argument types, array marks
    // and passing modes as well. Two functions that share a name but differ in one of these
    // therefore get entries of their own.
    const uint32_t existing = decl->event ? RtFindClassScript(session, group, classId, decl->name)
                                          : RtFindScriptPrototype(session, group, classId, decl->name, 0,
                                                                  decl->return_type, decl->args, decl->arg_count);
    if (existing != RT_NO_INDEX && (!decl->event || entry->model.routines[existing]->event)) {
      if (status) *status = 1;
      return existing;
    }
    auto& routines = entry->model.routines;
    if (routines.size() >= kxrt::kMaxIndex) return RT_NO_INDEX;
    auto r = std::make_unique<kxrt::Routine>();
    r->name = decl->name;
    r->event = decl->event ? 1 : 0;
    r->returnType = decl->return_type;
    r->libraryKind = decl->library_kind;
    if (decl->library) r->library = decl->library;
    if (decl->alias) r->alias = decl->alias;
    r->mode = decl->mode;
    r->access = decl->access;
    r->obsolete = decl->obsolete;
    r->eventToken = decl->event_token;
    r->externalEvent = decl->external_event;
    r->align = decl->align;
    if (!CopyArguments(session, group, decl->args, decl->arg_count, r->args)) return RT_NO_INDEX;
    if (decl->throws_count && decl->throws_list)
      r->throws.assign(decl->throws_list, decl->throws_list + decl->throws_count);
    // The index is the position the routine is about to take, so it must be read before the push:
    // with three routines in the table the new one gets 3.
    const auto index = static_cast<uint32_t>(routines.size());
    entry->model.routineIndex.emplace(kxrt::Key(decl->name), index);
    routines.push_back(std::move(r));
    if (status) *status = 0;
    return index;
  } catch (...) {
    return RT_NO_INDEX;
  }
}

// RtDeclareRoutine puts routines straight into the table, so no pending state has to be written
// here; the result only confirms that the session and the class exist.
RTAPI int RtCommitScriptTable(RtSession* session, RtClassGroup* group, uint32_t classId) {
  return session && kxrt::Entry(group, classId) ? 1 : 0;
}

RTAPI uint32_t RtFindScriptPrototype(RtSession* session, RtClassGroup* group, uint32_t classId, const wchar_t* name,
                                     int event, uint32_t returnType, const RtArgDesc* args, uint32_t count) {
  kxrt::EntryData* entry = session && name ? kxrt::Entry(group, classId) : nullptr;
  if (!entry) return RT_NO_INDEX;
  try {
    auto range = entry->model.routineIndex.equal_range(kxrt::Key(name));
    uint32_t best = RT_NO_INDEX;
    for (auto it = range.first; it != range.second; ++it) {
      const kxrt::Routine& r = *entry->model.routines[it->second];
      // Routines store the event mark as 0 or 1, so the caller's value is brought to the same
      // form; an event argument of 5 would otherwise match nothing.
      if (r.event != (event ? 1 : 0)) continue;
      // An event has one prototype; a function is told apart by its arguments.
      if (event || (r.returnType == returnType && SameArguments(r, args, count, true)))
        best = best == RT_NO_INDEX || it->second < best ? it->second : best;
    }
    return best;
  } catch (...) {
    return RT_NO_INDEX;
  }
}

// Only the name counts here, so events and functions are both candidates and the lowest index
// among them is returned. Starting from RT_NO_INDEX works because it compares greater than a real
// index, so the first candidate replaces it.
RTAPI uint32_t RtFindClassScript(RtSession* session, RtClassGroup* group, uint32_t classId, const wchar_t* name) {
  kxrt::EntryData* entry = session && name ? kxrt::Entry(group, classId) : nullptr;
  if (!entry) return RT_NO_INDEX;
  try {
    auto range = entry->model.routineIndex.equal_range(kxrt::Key(name));
    uint32_t first = RT_NO_INDEX;
    for (auto it = range.first; it != range.second; ++it) first = it->second < first ? it->second : first;
    return first;
  } catch (...) {
    return RT_NO_INDEX;
  }
}

// Searches the class and then its ancestors by name. The two ids are both input and output: they
// change only on a hit, when they name the class that holds the routine, because the returned
// index has meaning only in that class's table.
RTAPI uint32_t RtFindScriptByName(RtSession* session, uint32_t* groupId, uint32_t* classId, const wchar_t* name) {
  if (!session || !groupId || !classId || !name) return RT_NO_INDEX;
  RtClassGroup* group = RtGetClassGroup(session, *groupId);
  uint32_t type = kxrt::TypeOf(group, *classId);
  // Resolve may move `group` to the group that defines the class, so each parent is read in the
  // terms of its own group. The walk ends at the first parent that does not resolve, or at the
  // class limit if the parents form a loop.
  for (size_t depth = 0; group && depth < kxrt::kMaxClasses && kxrt::Resolve(session, group, type); ++depth) {
    const uint32_t script = RtFindClassScript(session, group, type, name);
    if (script != RT_NO_INDEX) {
      *groupId = group->id;
      *classId = type & RT_TYPE_INDEX_MASK;
      return script;
    }
    type = kxrt::Entry(group, type)->model.parent;
  }
  return RT_NO_INDEX;
}

namespace {

// How well a routine takes the arguments: -1 not at all (with the status why), else the
// number of arguments whose type is the parameter's own.
int MatchScore(RtSession* session, RtClassGroup* group, const kxrt::Routine& r, const RtCallArg* args, uint32_t count,
               int* why) {
  if (r.args.size() != count) {
    *why = 2;
    return -1;
  }
  int exact = 0;
  for (uint32_t i = 0; i < count; ++i) {
    const RtArgDesc& p = r.args[i].desc;
    // Parameter and argument keep their array marks in different flag sets. Both are reduced to 0
    // or 1 because they are compared with each other below and as plain numbers in RtAssignCompat.
    const int array = (p.flags & 1) ? 1 : 0;
    const int argArray = (args[i].flags & RT_CALL_ARG_ARRAY) ? 1 : 0;
    RtClassGroup* argGroup = RtGetClassGroup(session, args[i].group_id);
    if (!argGroup) argGroup = group;
    // Mode 1 takes no conversion at all: the argument must be an lvalue of the very same type and
    // array form. A long variable cannot go to a mode 1 double parameter, though it could in
    // another mode.
    if (PassMode(p) == 1) {
      if (!(args[i].flags & RT_CALL_ARG_LVALUE)) {
        *why = 5;
        return -1;
      }
      if (p.type != args[i].type || array != argArray) {
        *why = 7;
        return -1;
      }
    } else if (p.type != RT_T_ANY &&
               RtAssignCompat(session, group, p.type, array, argGroup, args[i].type, argArray, nullptr) != 0) {
      *why = 3;
      return -1;
    }
    // The count of exact types ranks overloads that all accept the call. For one long argument, a
    // routine taking long scores 1 and one taking double scores 0, since numeric types convert, so
    // the long version is chosen.
    if (p.type == args[i].type) ++exact;
  }
  return exact;
}

}  // namespace

// Picks the overload for a call, class by class from the given one upwards. Status 0 comes with an
// index, 10 means that several routines fit equally well, and other values say why nothing fitted.
// Group and class id move to the deciding class, also for status 10, although the index returned
// is then RT_NO_INDEX.
RTAPI uint32_t RtDeclareScript(RtSession* session, RtClassGroup** group, uint32_t* classId, const wchar_t* name,
                               int ancestors, const RtCallArg* args, uint32_t count, RtClassGroup* callerGroup,
                               uint32_t caller, int* status) {
  int local = 0;
  if (!status) status = &local;
  *status = 1;
  if (!session || !group || !*group || !classId || !name || (count && !args)) return RT_NO_INDEX;
  try {
    RtClassGroup* g = *group;
    uint32_t type = kxrt::TypeOf(g, *classId);
    const std::wstring key = kxrt::Key(name);
    // Reasons are ranked by their number. If one overload fails on the argument count (2) and
    // another on a missing lvalue (5), the caller is told 5; 1 remains when no routine of that
    // name was seen.
    int worst = 1;  // the most telling status of the routines of that name
    for (size_t depth = 0; g && depth < kxrt::kMaxClasses && kxrt::Resolve(session, g, type); ++depth) {
      kxrt::EntryData* entry = kxrt::Entry(g, type);
      // The group pointer and index are compared after Resolve, so they describe the class being
      // searched now. The mark is worked out anew at each level, since a caller may be one of the
      // ancestors.
      const bool own = g == callerGroup && (type & RT_TYPE_INDEX_MASK) == (caller & RT_TYPE_INDEX_MASK);
      auto range = entry->model.routineIndex.equal_range(key);
      uint32_t best = RT_NO_INDEX;
      int bestScore = -1, ties = 0;
      for (auto it = range.first; it != range.second; ++it) {
        const kxrt::Routine* r = entry->model.routines[it->second].get();
        int why = 0;
        const int score = MatchScore(session, g, *r, args, count, &why);
        if (score < 0) {
          if (why > worst) worst = why;
          continue;
        }
        if ((r->access == 1 && !own) || (r->access == 2 && !own && depth == 0)) {
          if (4 > worst) worst = 4;
          continue;
        }
        // A strictly better score starts the tie count again. Scores of 1, 1 and 2 end with one
        // best routine, the third; scores of 2, 1 and 2 end with two ties and an ambiguous call.
        if (score > bestScore) {
          best = it->second;
          bestScore = score;
          ties = 1;
        } else if (score == bestScore) {
          ++ties;
        }
      }
      // The nearest class with a fitting routine decides. An ancestor is not looked at any more,
      // even if it has an overload with more exact types.
      if (best != RT_NO_INDEX) {
        *status = ties > 1 ? 10 : 0;
        *group = g;
        *classId = type & RT_TYPE_INDEX_MASK;
        return ties > 1 ? RT_NO_INDEX : best;
      }
      // Without `ancestors` the first class alone is searched, and the reason gathered there is
      // the one reported.
      if (!ancestors) break;
      type = entry->model.parent;
    }
    *status = worst;
  } catch (...) {
    *status = 1;
  }
  return RT_NO_INDEX;
}

// Both outputs are optional and are written only when the name is found. They hold the group id
// and the bare class index, without place bits, that RtRegisterGlobalFunction stored under the
// same folded key.
RTAPI int RtFindGlobalFunction(RtSession* session, const wchar_t* name, uint32_t* groupId, uint32_t* classId) {
  if (!session || !name) return 0;
  try {
    auto found = session->globalFunctions.find(kxrt::Key(name));
    if (found == session->globalFunctions.end()) return 0;
    if (groupId) *groupId = found->second.groupId;
    if (classId) *classId = found->second.classId;
    return 1;
  } catch (...) {
    return 0;
  }
}

RTAPI int RtSameEventPrototype(RtSession* session, RtClassGroup* group, uint32_t classId, uint32_t scriptId,
                               uint32_t returnType, const RtArgDesc* args, uint32_t count) {
  const kxrt::Routine* r = session ? RoutineOf(group, classId, scriptId) : nullptr;
  return r && r->returnType == returnType && SameArguments(*r, args, count, true) ? 1 : 0;
}

RTAPI int RtSetScriptPrototype(RtSession* session, RtClassGroup* group, uint32_t classId, uint32_t scriptId,
                               uint32_t returnType, const RtArgDesc* args, uint32_t count) {
  kxrt::Routine* r = session ? RoutineOf(group, classId, scriptId) : nullptr;
  if (!r) return 0;
  try {
    // The arguments come first because copying them is the step that can fail. The return type is
    // set only afterwards, so a failure leaves the former prototype complete instead of half
    // replaced.
    if (!CopyArguments(session, group, args, count, r->args)) return 0;
    r->returnType = returnType;
    return 1;
  } catch (...) {
    return 0;
  }
}

RTAPI int RtSetScriptThrows(RtSession* session, RtClassGroup* group, uint32_t classId, uint32_t scriptId,
                            const uint16_t* types, uint32_t count) {
  kxrt::Routine* r = session ? RoutineOf(group, classId, scriptId) : nullptr;
  if (!r || (count && !types)) return 0;
  try {
    // The new list replaces the old one as a whole; a count of 0, for which the pointer may be
    // null, empties it.
    r->throws.assign(types, types + count);
    return 1;
  } catch (...) {
    return 0;
  }
}

namespace {

// The class a class type of `group` names, resolved to the group that defines it; false for
// a simple type or a class that cannot be found.
bool ClassOf(RtSession* session, RtClassGroup* group, uint32_t type, RtClassGroup*& defining, uint32_t& index) {
  // `group` and `type` are the function's own copies, so Resolve can move them to the defining
  // class without touching the caller's values. The outputs are written only once that has worked.
  if (!RT_IS_CLASS_TYPE(type) || !kxrt::Resolve(session, group, type)) return false;
  defining = group;
  index = type & RT_TYPE_INDEX_MASK;
  return true;
}

// Whether type `a` of group `ga` and type `b` of group `gb` are one type: class ids are
// the group's own, so classes are compared by the class each resolves to.
bool SameType(RtSession* session, RtClassGroup* ga, uint32_t a, RtClassGroup* gb, uint32_t b) {
  RtClassGroup *ra = nullptr, *rb = nullptr;
  uint32_t ia = 0, ib = 0;
  // Say entry 9 of `gb` imports class 4 of `ga`: the raw ids differ, yet both sides resolve to
  // index 4 in `ga` and count as one type. If either side does not resolve, the raw numbers are
  // compared.
  if (ClassOf(session, ga, a, ra, ia) && ClassOf(session, gb, b, rb, ib)) return ra == rb && ia == ib;
  return a == b;
}

// Whether class type `type` of `group` is a descendant of class type `ancestor` of
// `ancestorGroup` (not the class itself).
bool Descends(RtSession* session, RtClassGroup* group, uint32_t type, RtClassGroup* ancestorGroup, uint32_t ancestor) {
  RtClassGroup* target = nullptr;
  uint32_t targetIndex = 0;
  if (!ClassOf(session, ancestorGroup, ancestor, target, targetIndex)) return false;
  RtClassGroup* g = group;
  uint32_t t = type;
  if (!RT_IS_CLASS_TYPE(t) || !kxrt::Resolve(session, g, t)) return false;
  for (size_t depth = 0; depth < kxrt::kMaxClasses; ++depth) {
    // The step to the parent comes before the first comparison, which is what keeps a class from
    // counting as its own descendant.
    t = kxrt::Entry(g, t)->model.parent;
    if (t == RT_NO_ENTRY || !kxrt::Resolve(session, g, t)) return false;
    if (g == target && (t & RT_TYPE_INDEX_MASK) == targetIndex) return true;
  }
  return false;
}

// SameArguments for an ancestor's routine (types of `ancestorGroup`) and arguments given
// with types of `group`.
bool SameArgumentsAcross(RtSession* session, RtClassGroup* ancestorGroup, const kxrt::Routine& r, RtClassGroup* group,
                         const RtArgDesc* args, uint32_t count, bool passModes) {
  if (r.args.size() != count || (count && !args)) return false;
  for (uint32_t i = 0; i < count; ++i) {
    const RtArgDesc& a = r.args[i].desc;
    if (!SameType(session, ancestorGroup, a.type, group, args[i].type) || (a.flags & 1) != (args[i].flags & 1))
      return false;
    if (passModes && PassMode(a) != PassMode(args[i])) return false;
  }
  return true;
}

}  // namespace

// Compares a new routine with those of the same name and arguments in the ancestors. 0 means no
// conflict was found, 1 that the passing modes differ, and 2 to 4 that the return types differ. A
// missing class or a failure on the way also gives 0.
RTAPI int RtCheckAgainstAncestor(RtSession* session, RtClassGroup* group, uint32_t classId, const wchar_t* name,
                                 int event, uint32_t returnType, const RtArgDesc* args, uint32_t count) {
  if (!session || !name) return 0;
  try {
    RtClassGroup* g = group;
    uint32_t type = kxrt::TypeOf(group, classId);
    if (!kxrt::Resolve(session, g, type)) return 0;
    // The search begins at the parent, so the class's own declarations are not compared with the
    // new one.
    type = kxrt::Entry(g, type)->model.parent;
    for (size_t depth = 0; depth < kxrt::kMaxClasses && kxrt::Resolve(session, g, type); ++depth) {
      kxrt::EntryData* entry = kxrt::Entry(g, type);
      auto range = entry->model.routineIndex.equal_range(kxrt::Key(name));
      for (auto it = range.first; it != range.second; ++it) {
        const kxrt::Routine& r = *entry->model.routines[it->second];
        // Arguments are compared first without passing modes to find the routine that is being
        // repeated, then with them, so that a difference in modes alone is reported as 1 and not
        // taken for a separate overload.
        if (r.event != (event ? 1 : 0) || !SameArgumentsAcross(session, g, r, group, args, count, false)) continue;
        if (!SameArgumentsAcross(session, g, r, group, args, count, true)) return 1;
        // A differing return type gives 3 if the ancestor returns any and the new routine returns
        // something, or if the new class descends from the ancestor's. Two other classes give 4
        // and the rest 2: long in the ancestor against string here is 2. Equal types let the walk
        // go on to higher ancestors.
        if (!SameType(session, g, r.returnType, group, returnType)) {
          if ((r.returnType == RT_T_ANY && returnType != RT_T_NONE) ||
              Descends(session, group, returnType, g, r.returnType))
            return 3;
          return RT_IS_CLASS_TYPE(r.returnType) && RT_IS_CLASS_TYPE(returnType) ? 4 : 2;
        }
      }
      type = entry->model.parent;
    }
  } catch (...) {
  }
  return 0;
}

// Names are compared without regard to case and the first match is returned. An argument whose
// name could not be read was left with an empty name by CopyArguments, so no ordinary name finds
// it.
RTAPI uint32_t RtFindArgumentIndex(RtSession* session, RtClassGroup* group, uint32_t classId, uint32_t scriptId,
                                   const wchar_t* name) {
  const kxrt::Routine* r = session && name ? RoutineOf(group, classId, scriptId) : nullptr;
  if (!r) return RT_NO_INDEX;
  for (size_t i = 0; i < r->args.size(); ++i)
    if (_wcsicmp(r->args[i].name.c_str(), name) == 0) return static_cast<uint32_t>(i);
  return RT_NO_INDEX;
}

RTAPI int RtRegisterGlobalFunction(RtSession* session, RtClassGroup* group, const wchar_t* name, int, uint32_t classId,
                                   uint32_t) {
  if (!session || !group || !name) return -1;
  try {
    // A name registered again overwrites the earlier entry, so the last registration is the one
    // RtFindGlobalFunction returns. The place bits are cut from the class id because the group id
    // is kept beside it.
    session->globalFunctions[kxrt::Key(name)] = {group->id, classId & RT_TYPE_INDEX_MASK};
    return 0;
  } catch (...) {
    return -1;
  }
}

RTAPI int RtRegisterGlobalType(RtSession* session, RtClassGroup* group, const wchar_t* name, int, int, uint32_t groupId,
                               uint32_t classId, uint32_t code) {
  kxrt::EntryData* entry = session && name ? kxrt::Entry(group, classId) : nullptr;
  if (!entry) return -1;
  try {
    session->globalTypes[kxrt::Key(name)] = {groupId, kxrt::TypeOf(group, classId)};
    // Only an unset scope becomes 1; the 2 that RtDeclareType gives a system type is kept. In the
    // same way a code of 0 leaves the model's present code alone.
    if (entry->model.scope == 0) entry->model.scope = 1;
    entry->flags |= RT_CLASS_GLOBAL;
    if (code) entry->model.code = code;
    return 0;
  } catch (...) {
    return -1;
  }
}

RTAPI RtCodeBlock* RtCreatePcodeBuffer(RtSession* session, uint32_t initial, uint32_t growth, KCSUBPOOL sub) {
  if (!session) return nullptr;
  auto* block = static_cast<RtCodeBlock*>(KcPoolAlloc(session->pool, sizeof(RtCodeBlock), sub));
  if (!block) return nullptr;
  *block = RtCodeBlock{};
  // The first words are allocated at once; the code then grows by one step at a time.
  block->code = static_cast<unsigned char*>(KcPoolAlloc(session->pool, initial * 2u, sub));
  // A request for no words may end with no code memory and is not a failure. When words were asked
  // for and refused, the block itself must go back to the pool before returning, as nobody else
  // knows of it.
  if (initial && !block->code) {
    KcPoolFree(session->pool, block);
    return nullptr;
  }
  // `initial` counts two-byte words while the capacity is in bytes: 10 words give 20.
  block->capacity = block->code ? initial * 2u : 0;
  block->growth = kPcodeGrowth;
  // The caller's `growth` is the step for line entries; the code step is fixed at kPcodeGrowth. A
  // step of 0 would add no room when the lines are full, so it becomes 1.
  block->line_growth = growth ? growth : 1;
  block->sub = sub;
  block->pooled = 1;
  return block;
}

// Only blocks marked by RtCreatePcodeBuffer are released. The block inside a script body is part
// of that body and not a pool allocation of its own, and RtCreateScriptBody does not set the mark.
// Code and lines go first because their addresses are stored in the block.
RTAPI void RtFreeCodeSubBlock(RtSession* session, RtCodeBlock* block) {
  if (!session || !block || block->pooled != 1) return;
  block->pooled = 0;
  if (block->code) KcPoolFree(session->pool, block->code);
  if (block->lines) KcPoolFree(session->pool, block->lines);
  KcPoolFree(session->pool, block);
}

RTAPI RtScriptBody* RtCreateScriptBody(RtSession* session, RtClassGroup* group, uint32_t classId, uint32_t scriptId) {
  kxrt::Routine* r = session ? RoutineOf(group, classId, scriptId) : nullptr;
  if (!r) return nullptr;
  try {
    // A body made again for a script replaces the one it owned.
    if (r->attached == r->body.get()) r->attached = nullptr;
    // `variables` may point into the body about to be destroyed, so it is cleared first, as
    // `attached` is; otherwise it would be left pointing at freed memory. A table from elsewhere
    // is kept.
    if (r->variables == (r->body ? &r->body->table : nullptr)) r->variables = nullptr;
    r->body = std::make_unique<RtScriptBody>();
    r->body->code.growth = kPcodeGrowth;
    r->body->code.line_growth = kBodyLineGrowth;
    // The routine owns the new body, but it is not attached yet: RtOpenScriptBody returns null
    // until RtSetScriptBody or RtAttachScriptBody has been called with it.
    return r->body.get();
  } catch (...) {
    return nullptr;
  }
}

// A routine accepts only the body it owns, or null to detach. Detaching does not destroy the body,
// so the same pointer can be attached again later.
RTAPI int RtSetScriptBody(RtSession* session, RtClassGroup* group, uint32_t classId, uint32_t scriptId,
                          RtScriptBody* body) {
  kxrt::Routine* r = session ? RoutineOf(group, classId, scriptId) : nullptr;
  if (!r || (body && body != r->body.get())) return 0;
  r->attached = body;
  return 1;
}

// The routine only borrows the table: it is neither copied nor owned here, so it has to outlive
// its use by the routine. Null takes it away.
RTAPI int RtSetScriptVariables(RtSession* session, RtClassGroup* group, uint32_t classId, uint32_t scriptId,
                               RtVariableTable* table) {
  kxrt::Routine* r = session ? RoutineOf(group, classId, scriptId) : nullptr;
  if (!r) return 0;
  r->variables = table;
  return 1;
}

// The body goes first because that step can refuse a body of another routine; the variables are
// then left as they were. A null body clears both pointers.
RTAPI int RtAttachScriptBody(RtSession* session, RtClassGroup* group, uint32_t classId, uint32_t scriptId,
                             RtScriptBody* body) {
  if (!RtSetScriptBody(session, group, classId, scriptId, body)) return 0;
  return RtSetScriptVariables(session, group, classId, scriptId, body ? &body->table : nullptr);
}

// Empties the attached body for another round of code. Only the lengths and the stack depth go
// back to 0; the buffers and growth steps are not touched. Variables and their index are cleared
// together so that they stay in step.
RTAPI RtScriptBody* RtReuseScriptBody(RtSession* session, RtClassGroup* group, uint32_t classId, uint32_t scriptId) {
  kxrt::Routine* r = session ? RoutineOf(group, classId, scriptId) : nullptr;
  if (!r || !r->attached) return nullptr;
  r->attached->table.vars.clear();
  r->attached->table.index.clear();
  r->attached->code.length = 0;
  r->attached->code.line_count = 0;
  r->attached->code.max_stack = 0;
  r->variables = &r->attached->table;
  return r->attached;
}

RTAPI RtVariableTable* RtBodyVariables(RtScriptBody* body) { return body ? &body->table : nullptr; }

// Needs an attached body. It notes that body in the session as the open one, so opening a second
// script replaces the first there. The body's own table is used only if no other was set through
// RtSetScriptVariables.
RTAPI RtCodeBlock* RtOpenScriptBody(RtSession* session, RtClassGroup* group, uint32_t classId, uint32_t scriptId) {
  kxrt::Routine* r = session ? RoutineOf(group, classId, scriptId) : nullptr;
  if (!r || !r->attached) return nullptr;
  if (!r->variables) r->variables = &r->attached->table;
  session->openBody = r->attached;
  return &r->attached->code;
}

RTAPI int RtEndScriptDeclarations(RtSession* session, RtClassGroup* group) { return session && group ? 1 : 0; }

// The result is null as long as no table has been set, and can be a table that does not belong to
// the body.
RTAPI RtVariableTable* RtScriptVariableTable(RtSession* session, RtClassGroup* group, uint32_t classId,
                                             uint32_t scriptId) {
  kxrt::Routine* r = session ? RoutineOf(group, classId, scriptId) : nullptr;
  return r ? r->variables : nullptr;
}

RTAPI RtVariableTable* RtClassFieldTable(RtSession* session, RtClassGroup* group, uint32_t classId) {
  kxrt::EntryData* entry = session ? kxrt::Entry(group, classId) : nullptr;
  return entry ? &entry->model.members : nullptr;
}

// Variable ids are positions in the table, so they lose their meaning once RtReuseScriptBody has
// cleared it. The record remains the property of the table.
RTAPI RtVariableRecord* RtTableVariable(RtVariableTable* table, uint32_t varId) {
  if (!table || varId >= table->vars.size()) return nullptr;
  return &table->vars[varId]->record;
}

RTAPI int RtEventTokenId(const wchar_t* token) {
  if (!token) return -1;
  for (size_t i = 0; i < std::size(kTokens); ++i)
    if (_wcsicmp(kTokens[i].name, token) == 0) return static_cast<int>(i);
  return -1;
}

// All tokens share one prototype, so the token is only checked for range: 0 to 17 are accepted.
// Either output may be null.
RTAPI int RtEventTokenPrototype(int token, uint32_t* argCount, uint32_t* returnType) {
  if (token < 0 || static_cast<size_t>(token) >= std::size(kTokens)) return 0;
  if (argCount) *argCount = 2;
  if (returnType) *returnType = RT_T_LONG;
  return 1;
}

// Index 0 is the ulong wparam and index 1 the long lparam; higher ones give null. The names are
// string literals, which callers must neither change nor free.
RTAPI const wchar_t* RtEventTokenArgument(int token, uint32_t index, uint32_t* type) {
  if (token < 0 || static_cast<size_t>(token) >= std::size(kTokens) || index > 1) return nullptr;
  if (type) *type = index == 0 ? RT_T_ULONG : RT_T_LONG;
  return index == 0 ? L"wparam" : L"lparam";
}
