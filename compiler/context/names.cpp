// Name services of the grammar actions: scopes, variable lookup and declaration, imports,
// type lookup, identifier conflicts, write rights, constants and hidden variables.
#include "context/cm_names.h"

#include <cstring>
#include <cwchar>
#include <string>

#include "actions/cm_decl.h"
#include "context/cm_context.h"
#include "context/cm_expr_state.h"
#include "context/cm_exprstack.h"
#include "context/cm_hooks.h"
#include "kxruntime/rt_session.h"
#include "messages/cm_errors.h"
#include "parser/gr_parser.h"

namespace {

// Resolves and declares the names the grammar actions meet, working on the run-time's class groups
// through the session. Lookup goes from the nearest scope outwards, and a global may be declared
// into the current scope on the way, with its class type translated to the current group's
// numbering. The class_scope flag in the expression state decides whether a declaration becomes a
// member or a local. Not finding a name gives RT_NO_INDEX or RT_NO_ENTRY, while a status other
// than 1 signals a failure, so callers look at both. Cursor objects are kept under a marked
// internal name.
enum : int {
  kMsgOutOfDate = 706,
  kMsgPropertyWrite = 748,
  kMsgReadonlyArgument = 750,
  kMsgHidesGlobal = 751,
  kMsgHidesShared = 752,
  kMsgHidesProperty = 753,
  kMsgHidesParentProperty = 754,
  kMsgBadGlobal = 768,
  kMsgUnresolvedGlobalType = 769,
  kMsgExplicitThis = 773,
  kMsgHidesConstant = 791,
  kMsgHidesPrivate = 796,
};

constexpr uint32_t kReasonOutOfDate = 5;
// Set on a found global, this bit means the variable is used where it is; without it the import
// declares a copy in the current scope.
constexpr uint32_t kGlobalBlockFlag = 0x4;
constexpr uint32_t kArrayFlag = 0x2000;
constexpr int kBlockClass = 3;
constexpr int kBlockInstance = 8;
constexpr int kBlockExternal = 7;
constexpr int kBlockPrototypes = 9;

RtClassGroup* CurrentGroup(cm_context* context) { return context->current_group; }

uint32_t CurrentGroupId(cm_context* context) {
  return context->current_group ? RtGroupId(context->current_group) : RT_NO_GROUP;
}

// Building a std::wstring from a null pointer is undefined, so null becomes an empty string.
std::wstring Text(const wchar_t* text) { return text ? text : L""; }

// A name without a leading "::".
const wchar_t* Unqualified(const wchar_t* name) { return name && name[0] == L':' && name[1] == L':' ? name + 2 : name; }

int Overflow(cm_context* context) { return _cm_compiler_error(context, CM_MSG_INTERNAL_OVERFLOW); }

}  // namespace

// The flag steers the search order in cm_find_variable and the choice between member and local in
// the declaring functions. Set it before names of the new scope are handled.
void cm_set_class_scope(cm_context* context) {
  if (cm_expr_state* state = cm_state(context)) state->class_scope = true;
}

void cm_set_routine_scope(cm_context* context) {
  if (cm_expr_state* state = cm_state(context)) state->class_scope = false;
}

// Without a state the answer is class scope, so declarations then go to the class.
int cm_in_class_scope(cm_context* context) {
  cm_expr_state* state = cm_state(context);
  return !state || state->class_scope ? 1 : 0;
}

RtClassGroup* cm_group_of_id(cm_context* context, uint32_t groupId) {
  if (!context || groupId == RT_NO_GROUP) return nullptr;
  return RtGetClassGroup(context->session, groupId);
}

// An id with no group behind it is read against the current group.
const wchar_t* cm_type_name(cm_context* context, uint32_t groupId, uint32_t type) {
  RtClassGroup* group = cm_group_of_id(context, groupId);
  return RtTypeNameInGroup(context->session, group ? group : CurrentGroup(context), type);
}

// The pointer is into the state's own string and holds only until the name is set again.
const wchar_t* cm_current_var_name(cm_context* context) {
  cm_expr_state* state = cm_state(context);
  return state ? state->var_name.c_str() : L"";
}

void cm_set_current_var_name(cm_context* context, const wchar_t* name) {
  cm_expr_state* state = cm_state(context);
  if (!state) return;
  try {
    state->var_name.assign(name ? name : L"");  // in the name's own buffer, no copy between
  } catch (...) {
    // After a failed assignment the name is empty instead of being left over from an earlier
    // variable.
    state->var_name.clear();
  }
}

// In routine scope the search goes through locals, members and globals; in class scope through
// members and globals. CM_FLAG_GLOBAL_NAME skips straight to the globals with "::" put in front of
// the name. When the import declares a global into the current scope, the kind stays local or
// member and the returned id is the new declaration's. CM_VAR_GLOBAL is answered only for a
// variable with the global-block bit.
uint32_t cm_find_variable(cm_context* context, const wchar_t* name, uint32_t* type, int* kind, RtVarInfo* info,
                          uint32_t* groupId, int* status) {
  int localStatus = 1;
  if (!status) status = &localStatus;
  RtVarInfo localInfo{};
  if (!info) info = &localInfo;
  *status = 1;
  // A default for the early returns and for a name that is not found; a hit replaces it with the
  // variable's own group.
  if (groupId) *groupId = CurrentGroupId(context);
  if (!name) return RT_NO_INDEX;
  RtSession* session = context->session;
  const bool qualified = (context->flags & CM_FLAG_GLOBAL_NAME) != 0;
  std::wstring qualifiedName;
  try {
    if (qualified) qualifiedName = L"::" + Text(name);
  } catch (...) {
    *status = Overflow(context);
    return RT_NO_INDEX;
  }
  const wchar_t* lookup = qualified ? qualifiedName.c_str() : name;
  int k = CM_VAR_LOCAL;
  uint32_t id = RT_NO_INDEX;
  if (!cm_in_class_scope(context)) {
    if (!qualified) id = RtFindLocal(session, name, info);
    if (id == RT_NO_INDEX && !qualified) {
      id = RtFindMember(session, CurrentGroup(context), context->current_class_id, name, info);
      if (id != RT_NO_INDEX) k = CM_VAR_MEMBER;
    }
  } else {
    k = CM_VAR_MEMBER;
    if (!qualified) id = RtFindMember(session, CurrentGroup(context), context->current_class_id, lookup, info);
  }
  if (id == RT_NO_INDEX) {
    id = cm_import_global_variable(context, lookup, 0, info, status);
    // Tests the global's original flags, which works because the import hands cm_declare_variable
    // a copy of them.
    if (id != RT_NO_INDEX && (info->flags & kGlobalBlockFlag)) k = CM_VAR_GLOBAL;
    if (id != RT_NO_INDEX && groupId) *groupId = info->group_id;
  } else if (groupId) {
    *groupId = info->group_id;
  }
  if (type) *type = id == RT_NO_INDEX ? 0 : info->type;
  if (kind) *kind = k;
  // A miss with the out-of-date reason is an error, not an unknown name. The status test avoids a
  // second message when the import has already failed.
  if (*status == 1 && id == RT_NO_INDEX && RtGetReason(session) == kReasonOutOfDate)
    *status = _cm_compiler_error(context, kMsgOutOfDate, name);
  return id;
}

// Declares in the class or the routine by the present scope, then registers the name and links the
// two. The caller's flags are rewritten in place: 31 (0x1F) comes back as 0x165F.
uint32_t cm_declare_variable(cm_context* context, const wchar_t* name, uint32_t owner, uint32_t type, uint32_t* flags,
                             const uint32_t* readOnly, const void* bounds) {
  uint32_t localFlags = 0;
  if (!flags) flags = &localFlags;
  *flags = (*flags & ~0x0880u) | 0x1640u;
  const uint32_t modifier = readOnly ? *readOnly : 0;
  RtSession* session = context->session;
  RtClassGroup* group = CurrentGroup(context);
  // The array bit is outside both masks used above, so it is still the caller's choice here.
  const bool array = (*flags & kArrayFlag) != 0;
  const bool routine = !cm_in_class_scope(context);
  int overflow = 0;
  uint32_t id;
  if (routine)
    id = array ? RtDeclareLocalArray(session, group, name, *flags, modifier, type, bounds, &overflow)
               : RtDeclareLocal(session, group, name, *flags, modifier, type, &overflow);
  else
    id = array ? RtDeclareMemberArray(session, group, context->current_class_id, name, *flags, modifier, type, bounds,
                                      &overflow)
               : RtDeclareMember(session, group, context->current_class_id, name, *flags, modifier, type, &overflow);
  // Overflow and a duplicate both give RT_NO_INDEX to the caller, but only overflow has been
  // reported by then.
  if (overflow) {
    Overflow(context);
    return RT_NO_INDEX;
  }
  if (id == RT_NO_INDEX) return RT_NO_INDEX;  // a duplicate, for the caller to report
  // The name table gets the name without "::", while the declaration above used it as given.
  const uint32_t nameId = RtRegisterVariableName(session, group, Unqualified(name), 0, type, owner);
  if (nameId == RT_NO_INDEX) {
    Overflow(context);
    return RT_NO_INDEX;
  }
  if (routine) RtLinkLocalName(session, group, id, nameId);
  else RtLinkMemberName(session, group, context->current_class_id, id, nameId);
  return id;
}

// Declares with type 0 and fixed flags and, unlike cm_declare_variable, registers no name for the
// variable. A duplicate comes back as RT_NO_INDEX without a message.
uint32_t cm_declare_hidden_variable(cm_context* context, const wchar_t* name) {
  int overflow = 0;
  RtSession* session = context->session;
  const uint32_t id =
      cm_in_class_scope(context)
          ? RtDeclareMember(session, CurrentGroup(context), context->current_class_id, name, 0x073E, 0, 0, &overflow)
          : RtDeclareLocal(session, CurrentGroup(context), name, 0x073E, 0, 0, &overflow);
  if (overflow) {
    Overflow(context);
    return RT_NO_INDEX;
  }
  return id;
}

// Finds a global and makes it usable in the current scope. A variable with the global-block bit is
// returned under its own id; another has its class type translated, is declared here and is
// returned under the new id.
uint32_t cm_import_global_variable(cm_context* context, const wchar_t* name, uint32_t owner, RtVarInfo* info,
                                   int* status) {
  int localStatus = 1;
  if (!status) status = &localStatus;
  RtVarInfo localInfo{};
  if (!info) info = &localInfo;
  RtSession* session = context->session;
  const uint32_t found = RtFindGlobal(session, owner, name);
  // A miss leaves status unwritten, so a caller that reads it sets it to 1 beforehand, as
  // cm_find_variable does.
  if (found == RT_NO_INDEX) return RT_NO_INDEX;
  uint32_t groupId = RT_NO_GROUP;
  *status = RtGetGlobalInfo(session, &groupId, found, info);
  if (*status == 0) return RT_NO_INDEX;
  uint32_t type = info->type;
  // A global of type 0 is reported unless this is pass 0 in a block of kind 1 or 8. The import
  // carries on after the message.
  if (type == 0 && (context->routine.pass_type != 0 || (context->block_kind != 1 && context->block_kind != 8)))
    _cm_compiler_error(context, kMsgBadGlobal, name, RtClassNameInGroup(session, cm_group_of_id(context, groupId), 0));
  if (info->flags & kGlobalBlockFlag) return found;
  // A class type placed in a group is an index that has meaning only in that group, so it must be
  // translated before it is used here.
  if (RT_IS_CLASS_TYPE(type) && (type & RT_TYPE_PLACE_MASK) == RT_TYPE_GROUP) {
    const uint32_t imported = cm_import_class_ref(context, groupId, type, 2, status);
    if (*status != 1) return found;
    // The class has no counterpart here: the error is raised and the variable is still declared,
    // with type 0.
    if (imported == RT_NO_ENTRY) {
      RtClassGroup* from = cm_group_of_id(context, groupId);
      _cm_compiler_error(context, kMsgUnresolvedGlobalType, RtTypeNameInGroup(session, from, type), name);
      type = 0;
    } else {
      type = imported;
    }
  }
  // cm_declare_variable rewrites the flags it is given. The copy leaves info->flags as the
  // global's own, and cm_find_variable tests them after the import.
  uint32_t flags = info->flags;
  const uint32_t id =
      cm_declare_variable(context, Unqualified(name), owner, type, &flags, &info->modifier, info->bounds);
  if (id == RT_NO_INDEX) *status = 0;
  // From here info describes the new declaration, not the global it came from.
  info->type = type;
  info->group_id = CurrentGroupId(context);
  return id;
}

// Turns a class number of another group into one that can be used in the current group, importing
// the class when it lives elsewhere.
uint32_t cm_import_class_ref(cm_context* context, uint32_t groupId, uint32_t classType, int extra, int* status) {
  int localStatus = 1;
  if (!status) status = &localStatus;
  *status = 1;
  RtSession* session = context->session;
  // Clears the reason left by earlier calls, so that a later RtGetReason does not pick up an old
  // one.
  RtSetReason(session, 0);
  RtClassGroup* from = cm_group_of_id(context, groupId);
  // The resolve call takes the group and the id by address and may change both. The starting group
  // stays in from for the fallback by name.
  RtClassGroup* group = from;
  uint32_t id = classType;
  // A reference that cannot be resolved may still have an entry of the same name in the current
  // group.
  if (RtResolveClassRef(session, &group, &id) != 1) {
    const wchar_t* name = from ? RtClassNameInGroup(session, from, classType) : nullptr;
    return name ? RtFindGroupEntry(session, CurrentGroup(context), name) : RT_NO_ENTRY;
  }
  // Ids of the current group and of the system group can be used as they are, without an import.
  if (group == CurrentGroup(context) || group == RtSystemGroup(session)) return id;
  std::wstring name;
  try {
    const std::wstring groupName = Text(RtGroupName(group));
    const size_t dot = groupName.rfind(L'.');
    // A group name that contains "::" and a dot is cut at its last dot, so "a::b.c" gives "a::b".
    // Otherwise the class's own name is used.
    name = groupName.find(L"::") != std::wstring::npos && dot != std::wstring::npos
               ? groupName.substr(0, dot)
               : Text(RtClassNameInGroup(session, group, id));
  } catch (...) {
    *status = Overflow(context);
    return RT_NO_ENTRY;
  }
  int status2 = 1;
  const uint32_t imported =
      RtImportClass(session, name.c_str(), CurrentGroup(context), RtGroupId(group), id, extra, &status2);
  // Only status 3 becomes an error here; other outcomes show in the returned id alone.
  if (status2 == 3) *status = Overflow(context);
  return imported;
}

// Finds the class by name in the current group. Whenever the translation does not work out, the
// type is returned unchanged, so the result alone does not tell whether it was remapped.
uint32_t cm_remap_class_type(cm_context* context, uint32_t type, uint32_t groupId) {
  if (!RT_IS_CLASS_TYPE(type) || (type & RT_TYPE_PLACE_MASK) != RT_TYPE_GROUP) return type;
  RtClassGroup* group = cm_group_of_id(context, groupId);
  if (!group || group == CurrentGroup(context)) return type;
  const wchar_t* name = RtClassNameInGroup(context->session, group, type & RT_TYPE_INDEX_MASK);
  if (!name || !*name) return type;
  std::wstring copy;
  try {
    // The lookup below works on its own copy, so it does not depend on the run-time's string
    // staying unchanged.
    copy = name;
  } catch (...) {
    return type;
  }
  int status = 1;
  const uint32_t found = cm_find_type(context, copy.c_str(), 2, &status);
  if (status != 1 || found == RT_NO_ENTRY || (found & RT_TYPE_PLACE_MASK) == RT_TYPE_PLACE_MASK) return type;
  return found;
}

// Returns the id in the current group's numbering, or RT_NO_ENTRY when there is none or its
// reference does not resolve.
uint32_t cm_find_type(cm_context* context, const wchar_t* name, int extra, int* status) {
  int localStatus = 1;
  if (!status) status = &localStatus;
  *status = 1;
  RtSession* session = context->session;
  int status2 = 1;
  uint32_t id = RtFindTypeByName(session, CurrentGroup(context), name, extra, &status2);
  if (status2 == 3) *status = Overflow(context);
  if (RtGetReason(session) == kReasonOutOfDate) {
    // In pass 0 an out-of-date type gives 0 with no message; in other passes it is an error and
    // gives RT_NO_ENTRY. Callers have to tell the two values apart.
    if (context->routine.pass_type == 0) return 0;
    *status = _cm_compiler_error(context, kMsgOutOfDate, name);
    return RT_NO_ENTRY;
  }
  if (id == RT_NO_ENTRY) return RT_NO_ENTRY;
  RtClassGroup* group = CurrentGroup(context);
  uint32_t resolved = id;
  // Serves only as a test that the reference leads somewhere. The resolved id may belong to
  // another group, so the original one is returned.
  if (RtResolveClassRef(session, &group, &resolved) != 1) return RT_NO_ENTRY;
  return id;
}

// Returns 1 when the write is allowed and otherwise the result of the error call or of the
// inheritance query. A null entry is allowed.
int cm_check_property_write(cm_context* context, const cm_expr_entry* entry) {
  if (!entry) return 1;
  if (entry->arg_kind == 3) return _cm_compiler_error(context, kMsgReadonlyArgument);
  // Only reference kinds 39 and 40 with a known class are checked further; other targets pass.
  if ((entry->ref_kind != 39 && entry->ref_kind != 40) || entry->var_class == RT_NO_INDEX) return 1;
  RtSession* session = context->session;
  RtClassGroup* current = CurrentGroup(context);
  RtClassGroup* owner = current;
  const uint32_t writer = RtFindVariable(session, &owner, context->current_class_id);
  const uint32_t currentType = RT_TYPE_GROUP | (context->current_class_id & RT_TYPE_INDEX_MASK);
  // A property of the class being compiled, or of the class RtFindVariable names for it in the
  // same group, may be written whatever its access bits say.
  const bool ownGroup = entry->var_group == CurrentGroupId(context);
  if (ownGroup && ((entry->var_class & RT_TYPE_INDEX_MASK) == (context->current_class_id & RT_TYPE_INDEX_MASK) ||
                   ((writer & RT_TYPE_INDEX_MASK) == (entry->var_class & RT_TYPE_INDEX_MASK) && owner == current)))
    return 1;
  // With access bit 0 clear the write passes and inheritance is not consulted.
  if (!(entry->access & 1)) return 1;
  RtSetReason(session, 0);
  int status = 1;
  const int derives = RtInheritsFrom(session, current, currentType, cm_group_of_id(context, entry->var_group),
                                     entry->var_class, &status);
  // Status 0 is turned into the readonly error; another failure is handed back as it is.
  if (status != 1) return status == 0 ? _cm_compiler_error(context, kMsgPropertyWrite, L"readonly") : status;
  if (!derives) return _cm_compiler_error(context, kMsgPropertyWrite, L"readonly");
  // Bits 6 and 7 hold the level. Access 0x41 gives level 1 and is refused even in a descendant,
  // while 0x01 gives level 0 and passes there.
  const uint32_t level = (entry->access >> 6) & 3;
  if (level == 1) return _cm_compiler_error(context, kMsgPropertyWrite, L"privatewrite");
  // A script entry's system word is 0 for every script compiled here, which may write
  // system-write properties.
  return 1;
}

int cm_check_identifier_conflict(cm_context* context, const wchar_t* name, int extra, int mode) {
  const int block = context->block_kind;
  if (block == kBlockExternal || block == kBlockPrototypes || !name) return 1;
  // An external function declared in a class block goes unchecked, as in external blocks.
  if (block == kBlockClass && context->decl_state && context->decl_state->has_alias) return 1;
  RtSession* session = context->session;
  const int typedefsPass = context->routine.pass_type == 0;
  int kind = 0, found = 0, isPrivate = 0;
  wchar_t* text = nullptr;
  bool asked = false;
  int answered = 0;
  // Asks the run-time and fills kind, found, isPrivate and text for the code below. The asked flag
  // keeps the query to one call, whichever path needs it first.
  auto ask = [&]() {
    asked = true;
    answered = RtCheckIdentifierConflict(session, CurrentGroupId(context), context->current_class_id,
                                         cm_in_class_scope(context), name, typedefsPass, extra, &kind, &found,
                                         &isPrivate, &text);
  };
  auto report = [&](int id, const wchar_t* word) {
    const wchar_t* shown = text ? text : name;
    // The message is raised before the text is freed, since shown may point into that text.
    const int result = _cm_compiler_error(context, id, shown, word ? word : shown, shown);
    if (text) RtSessionFree(session, text);
    text = nullptr;
    return result;
  };
  // With a mode set, a clash with a non-private property is reported even in the typedefs pass or
  // while information messages are off, so this test comes before that exit.
  if (mode != 0) {
    ask();
    if (answered && found && !isPrivate && (kind == 3 || kind == 4))
      return report(kMsgHidesConstant, kind == 3 ? L"property" : L"property in the parent class");
  }
  if ((context->flags & CM_FLAG_NO_INFORMATION) || typedefsPass) {
    if (text) RtSessionFree(session, text);
    return answered;
  }
  // Only mode 0 arrives here without an answer.
  if (!asked) ask();
  if (!answered) return 0;
  switch (kind) {
    case 1:
      return mode == 1 ? report(kMsgExplicitThis, L"global") : report(kMsgHidesGlobal, nullptr);
    case 2:
      if (mode == 1) {
        // In mode 1 a shared name that is also found as a member of the current class with flags 0
        // is let through.
        RtVarInfo info{};
        if (RtFindMember(session, CurrentGroup(context), context->current_class_id, name, &info) != RT_NO_INDEX &&
            info.flags == 0) {
          if (text) RtSessionFree(session, text);
          return answered;
        }
        return report(kMsgExplicitThis, L"shared");
      }
      return report(kMsgHidesShared, nullptr);
    case 3:
      return report(isPrivate ? kMsgHidesPrivate : kMsgHidesProperty, nullptr);
    case 4:
      return report(kMsgHidesParentProperty, nullptr);
    default:
      // report frees the text itself, so a path that leaves without reporting has to do it.
      if (text) RtSessionFree(session, text);
      return answered;
  }
}

// Answers 1 only for a defined class that carries the autoinstantiate bit. Enumerated types pass
// the class-type test too and are ruled out separately.
int cm_is_autoinstantiated_class(cm_context* context, RtClassGroup* group, uint32_t type) {
  if (!RT_IS_CLASS_TYPE(type)) return 0;
  RtSession* session = context->session;
  if (!group) group = CurrentGroup(context);
  if (RtIsEnumeratedType(session, group, type)) return 0;
  // Resolving may move both group and id to the defining class, whose flags are the ones that
  // count.
  RtClassGroup* g = group;
  uint32_t id = type;
  if (RtResolveClassRef(session, &g, &id) != 1) return 0;
  RtClassEntry* entry = RtGroupEntry(session, g, id);
  // A class not yet marked as defined answers 0 even if its autoinstantiate bit is set, so the
  // answer can change once it is defined.
  if (!entry || !(*entry->flags & RT_CLASS_DEFINED)) return 0;
  return (*entry->flags & RT_CLASS_AUTOINSTANTIATE) ? 1 : 0;
}

uint32_t cm_add_constant(cm_context* context, RtClassGroup* group, const void* data, int kind, int count,
                         uint32_t bytes, int* status) {
  const uint32_t index = RtAddConstant(context->session, group, data, kind, count, bytes);
  if (index == RT_NO_INDEX) {
    const int result = Overflow(context);
    if (status) *status = result;
    return RT_NO_INDEX;
  }
  if (status) *status = 1;
  return index;
}

// Puts the control character 0x0001 in front of the name to set it apart from the plain one: "abc"
// becomes 5 characters with marker and terminator. A null name gives the marker alone. The caller
// releases the text with cm_free.
wchar_t* cm_internal_name(cm_context* context, const wchar_t* name) {
  const size_t length = name ? wcslen(name) : 0;
  auto* text = static_cast<wchar_t*>(cm_alloc(context, (length + 2) * sizeof(wchar_t), context->temp_subpool));
  if (!text) return nullptr;
  text[0] = 0x0001;
  if (length) wmemcpy(text + 1, name, length);
  text[length + 1] = 0;
  return text;
}

int cm_declare_cursor_object(cm_context* context, const wchar_t* name, uint32_t type, uint32_t constant) {
  wchar_t* internal = cm_internal_name(context, name);
  if (!internal) return Overflow(context);
  RtSession* session = context->session;
  RtClassGroup* group = CurrentGroup(context);
  // Stays 0 when the declaration gives no id without an overflow, so a duplicate is seen by the
  // caller as a plain failure.
  int result = 0;
  uint32_t flags = 31;
  // An instance block declares a class variable directly, with flags 31 << 1 = 62. Other blocks go
  // through cm_declare_variable, which also registers the name.
  if (context->block_kind == kBlockInstance) {
    int overflow = 0;
    const uint32_t id =
        RtDeclareClassVariable(session, group, context->current_class_id, internal, flags << 1, 0, type, &overflow);
    if (overflow) result = Overflow(context);
    else if (id != RT_NO_INDEX) result = RtSetMemberConstant(session, group, context->current_class_id, id, constant);
  } else {
    const uint32_t id = cm_declare_variable(context, internal, 0, type, &flags, nullptr, nullptr);
    if (id != RT_NO_INDEX)
      result = cm_in_class_scope(context) ? RtSetMemberConstant(session, group, context->current_class_id, id, constant)
                                          : RtSetLocalConstant(session, group, id, constant);
  }
  cm_free(context, internal);
  return result;
}

// Looks for a variable under the internal name first and then for a class script of that name.
// Null means nothing was found or the lookup failed; group is set only along with a hit.
void* cm_find_cursor_object(cm_context* context, const wchar_t* name, int* scriptKind, RtClassGroup** group) {
  if (scriptKind) *scriptKind = 0;
  if (group) *group = nullptr;
  wchar_t* internal = cm_internal_name(context, name);
  if (!internal) return nullptr;
  RtSession* session = context->session;
  RtClassGroup* current = CurrentGroup(context);
  uint32_t type = 0;
  int kind = 0, status = 1;
  RtVarInfo info{};
  const uint32_t id = cm_find_variable(context, internal, &type, &kind, &info, nullptr, &status);
  void* record = nullptr;
  if (status == 1 && id != RT_NO_INDEX) {
    // Bits 6 and 7 must give 1 for a non-member. Flags of 0x165F, which cm_declare_variable makes
    // from 31, do: 0x165F >> 6 is 0x59, and its low two bits are 1.
    if (kind == CM_VAR_MEMBER || ((info.flags >> 6) & 3) == 1) {
      // A member is found in the class that declared it, which may be an ancestor.
      record = kind == CM_VAR_MEMBER ? RtCreateCodeBlock(session, current, info.declaring_class, id)
                                     : RtGetVariableRecord(session, current, id, 0);
      if (group) *group = current;
    }
  } else if (status == 1) {
    const uint32_t classId = context->current_class_id;
    // Scripts are tried in the current class, then its ancestor, then the class RtFindVariable
    // gives. The variable where follows along, because a script index has meaning only together
    // with its class.
    uint32_t script = RtFindClassScript(session, current, classId, internal);
    uint32_t where = classId;
    const uint32_t ancestor = RtClassAncestor(session, current, classId);
    if (script == RT_NO_INDEX && ancestor != RT_NO_ENTRY) {
      script = RtFindClassScript(session, current, ancestor, internal);
      where = ancestor;
    }
    RtClassGroup* owner = current;
    const uint32_t writer = RtFindVariable(session, &owner, classId);
    // The third class is tried only if it is in the same group and is not the current class, which
    // has been searched already.
    if (script == RT_NO_INDEX && writer != RT_NO_ENTRY && owner == current &&
        (writer & RT_TYPE_INDEX_MASK) != (classId & RT_TYPE_INDEX_MASK)) {
      script = RtFindClassScript(session, current, writer, internal);
      where = writer;
    }
    if (script != RT_NO_INDEX) {
      record = RtCreateCodeBlock(session, current, where, script);
      if (group) *group = current;
      RtRoutineInfo routine{};
      // When the routine cannot be reflected, scriptKind keeps the 0 set at the start.
      if (scriptKind && RtReflectRoutine(session, current, where, script, &routine)) *scriptKind = routine.event;
    }
  }
  // Reached after a hit, a miss or a failed lookup, so the internal name is released each time.
  cm_free(context, internal);
  return record;
}

const wchar_t* cm_token_name(cm_context* context, int token) {
  cm_expr_state* state = cm_state(context);
  if (!state) return L"";
  // Without a parser the name is empty, not null.
  const char* text = context->parser ? gr_token_name(context->parser, token) : "";
  try {
    // Kept with the context until the next call (token names are ASCII).
    state->token_name.assign(text, text + std::strlen(text));
  } catch (...) {
    state->token_name.clear();
  }
  return state->token_name.c_str();
}

// Numbered types are answered from the table, so type 3 gives 2 and type 19 gives 6. What is left
// gives 1 for an enumerated type and 3 for the rest, unlisted numbers included.
int cm_type_storage_class(cm_context* context, uint32_t type) {
  switch (type) {
    case 1:
    case 7:
    case 8:
    case 9:
    case 18:
    case 21:
      return 1;
    case 3:
      return 2;
    case 4:
    case 5:
    case 6:
    case 12:
    case 13:
    case 14:
    case 20:
      return 3;
    case 15:
    case 16:
      return 4;
    case 19:
      return 6;
    case 2:
    case 10:
    case 11:
      return 7;
    default:
      break;
  }
  RtSession* session = context->session;
  // A system type's number has to be looked up in the system group; other types are tried in the
  // current one.
  RtClassGroup* group = (type & RT_TYPE_PLACE_MASK) == RT_TYPE_SYSTEM ? RtSystemGroup(session) : CurrentGroup(context);
  return RT_IS_CLASS_TYPE(type) && RtIsEnumeratedType(session, group, type) ? 1 : 3;
}

// Decimal gives 31, and blob and other non-class types give 0. A class gives 2 if it is
// autoinstantiated and otherwise 0.
int cm_type_element_flags(cm_context* context, uint32_t type) {
  if (type == RT_T_DECIMAL) return 31;
  if (type == RT_T_BLOB || !RT_IS_CLASS_TYPE(type)) return 0;
  RtClassGroup* group = CurrentGroup(context);
  RtClassEntry* entry = RtFindClassEntry(context->session, &group, type);
  // An entry that cannot be found is treated like one with kind bits set, and both give 1. The
  // null test must come first, because the flags are read through the entry.
  if (!entry || (*entry->flags & RT_CLASS_KIND_MASK)) return 1;
  return (*entry->flags & RT_CLASS_AUTOINSTANTIATE) ? 2 : 0;
}
