// System type definitions: the built-in classes of every application, kept in the
// session's system group.
#include <windows.h>

#include <cwchar>
#include <iterator>

#include "kxruntime/rt_typedefs.h"
#include "rt_internal.h"

namespace {

// MakeSystemGroup turns each row into a class entry of the system group, and RtFindSystemType
// searches the same rows by name. The index, not the row's position, decides where a class lands,
// so a row may name an ancestor that stands further down, as exception does with throwable.
struct SystemType {
  uint32_t index;  // place in the system group's class table: the class's system code
  const wchar_t* name;
  uint32_t ancestor;  // index, or RT_NO_ENTRY for the root
  int kind;
};

constexpr uint32_t kNone = RT_NO_ENTRY;
// Strips the place bits from a system type id and leaves the table index. RT_TYPE_SYSTEM | index
// is the way back, used wherever an id is handed out.
constexpr uint32_t Index(uint32_t code) { return code & RT_TYPE_INDEX_MASK; }

// The root, the object kinds a script can inherit from, and the exception classes.
constexpr SystemType kTypes[] = {
    {0, L"korobject", kNone, RT_CLASS_KIND_CLASS},
    {Index(RT_SYS_NONVISUALOBJECT), L"nonvisualobject", 0, RT_CLASS_KIND_CLASS},
    {Index(RT_SYS_EXCEPTION), L"exception", Index(RT_SYS_THROWABLE), RT_CLASS_KIND_CLASS},
    {Index(RT_SYS_MESSAGE), L"message", Index(RT_SYS_NONVISUALOBJECT), RT_CLASS_KIND_CLASS},
    {4, L"graphicobject", 0, RT_CLASS_KIND_CLASS},
    {5, L"windowobject", 4, RT_CLASS_KIND_CLASS},
    {6, L"dragobject", 5, RT_CLASS_KIND_CLASS},
    {Index(RT_SYS_USEROBJECT), L"userobject", 6, RT_CLASS_KIND_CLASS},
    {Index(RT_SYS_WINDOW), L"window", 5, RT_CLASS_KIND_CLASS},
    {Index(RT_SYS_MENU), L"menu", 4, RT_CLASS_KIND_CLASS},
    {Index(RT_SYS_APPLICATION), L"application", 0, RT_CLASS_KIND_CLASS},
    {Index(RT_SYS_FUNCTION_OBJECT), L"function_object", 0, RT_CLASS_KIND_CLASS},
    {12, L"error", 1, RT_CLASS_KIND_CLASS},
    {13, L"nullobjecterror", Index(RT_SYS_RUNTIMEERROR), RT_CLASS_KIND_CLASS},
    {14, L"dividebyzeroerror", Index(RT_SYS_RUNTIMEERROR), RT_CLASS_KIND_CLASS},
    {Index(RT_SYS_DYNAMICSTAGINGAREA), L"dynamicstagingarea", 1, RT_CLASS_KIND_CLASS},
    {Index(RT_SYS_DYNAMICDESCRIPTIONAREA), L"dynamicdescriptionarea", 1, RT_CLASS_KIND_CLASS},
    {17, L"datastore", 1, RT_CLASS_KIND_CLASS},
    {18, L"resultset", 1, RT_CLASS_KIND_CLASS},
    {19, L"resultsets", 1, RT_CLASS_KIND_CLASS},
    {20, L"adoresultset", 1, RT_CLASS_KIND_CLASS},
    {Index(RT_SYS_STRUCTURE), L"structure", 0, RT_CLASS_KIND_STRUCTURE},
    {Index(RT_SYS_TRANSACTION), L"transaction", 1, RT_CLASS_KIND_CLASS},
    {Index(RT_SYS_USEREVENTS), L"gridvale", Index(RT_SYS_USEROBJECT), RT_CLASS_KIND_CLASS},
    {Index(RT_SYS_FUNCTIONS), L"systemfunctions", 0, RT_CLASS_KIND_CLASS},
    {Index(RT_SYS_THROWABLE), L"throwable", 0, RT_CLASS_KIND_CLASS},
    {Index(RT_SYS_RUNTIMEERROR), L"runtimeerror", Index(RT_SYS_THROWABLE), RT_CLASS_KIND_CLASS},
};
// Must stay above every index in kTypes: MakeSystemGroup creates this many slots and then fills
// them by index. A class numbered past runtimeerror needs a larger size here.
constexpr uint32_t kTableSize = Index(RT_SYS_RUNTIMEERROR) + 1;

// The typedefs field has three states: 0 before loading, 1 once RtLoadSystemTypedefs accepted a
// library, 2 after RtSystemTypedefsLoaded. Type queries answer only in state 2.
bool Ready(RtSession* session) { return session && session->typedefs == 2; }

// Common gate of the queries that take a type id. Null means that the session is not ready, that
// the id lies outside the system group, or that its slot holds no class.
const kxrt::EntryData* SystemEntry(RtSession* session, uint32_t typeId) {
  if (!Ready(session) || (typeId & RT_TYPE_PLACE_MASK) != RT_TYPE_SYSTEM) return nullptr;
  const kxrt::EntryData* entry = kxrt::Entry(session->systemGroup, typeId);
  // Slots that no kTypes row filled lack RT_CLASS_DEFINED, so an id that falls into a gap is
  // answered like an unknown one.
  return entry && (entry->flags & RT_CLASS_DEFINED) && (entry->flags & RT_CLASS_KIND_MASK) != RT_CLASS_KIND_SOURCE
             ? entry
             : nullptr;
}

// The system functions the compiler compiles inline, with the argument counts they take:
// each takes any value read-only; a fixed result type is declared, one that follows the
// argument's type is any.
struct Intrinsic {
  const wchar_t* name;
  uint32_t result;
  // Both bounds are inclusive, and DeclareIntrinsics declares one routine for each count between
  // them. No more than 2 is possible, since it has only two argument descriptors to offer.
  uint32_t fewest, most;
};
// Three rows (blob, lowerbound, upperbound) take 1 or 2 arguments and the others a single count,
// so the 29 rows make 32 declared routines.
constexpr Intrinsic kIntrinsics[] = {
    {L"abs", RT_T_ANY, 1, 1},         {L"blob", RT_T_BLOB, 1, 2},       {L"ceiling", RT_T_ANY, 1, 1},
    {L"cos", RT_T_DOUBLE, 1, 1},      {L"exp", RT_T_DOUBLE, 1, 1},      {L"fact", RT_T_DOUBLE, 1, 1},
    {L"int", RT_T_INT, 1, 1},         {L"inthigh", RT_T_INT, 1, 1},     {L"intlow", RT_T_INT, 1, 1},
    {L"isdate", RT_T_BOOLEAN, 1, 1},  {L"isnull", RT_T_BOOLEAN, 1, 1},  {L"isnumber", RT_T_BOOLEAN, 1, 1},
    {L"istime", RT_T_BOOLEAN, 1, 1},  {L"isvalid", RT_T_BOOLEAN, 1, 1}, {L"len", RT_T_LONG, 1, 1},
    {L"log", RT_T_DOUBLE, 1, 1},      {L"logten", RT_T_DOUBLE, 1, 1},   {L"lower", RT_T_STRING, 1, 1},
    {L"lowerbound", RT_T_LONG, 1, 2}, {L"max", RT_T_ANY, 2, 2},         {L"min", RT_T_ANY, 2, 2},
    {L"mod", RT_T_ANY, 2, 2},         {L"pi", RT_T_DOUBLE, 1, 1},       {L"rand", RT_T_LONG, 1, 1},
    {L"sin", RT_T_DOUBLE, 1, 1},      {L"sqrt", RT_T_DOUBLE, 1, 1},     {L"tan", RT_T_DOUBLE, 1, 1},
    {L"upper", RT_T_STRING, 1, 1},    {L"upperbound", RT_T_LONG, 1, 2},
};
static_assert(std::size(kIntrinsics) == 29, "the 29 intrinsics");

// A read-only or value argument of a system routine, its name kept in the group's data.
bool MakeArg(RtSession* session, RtClassGroup* group, const wchar_t* name, uint16_t type, uint16_t flags,
             RtArgDesc& arg) {
  arg = RtArgDesc{};
  // The length is in bytes and includes the terminator: "target" has 6 characters, so 7 *
  // sizeof(wchar_t) = 14 bytes are stored.
  arg.name = RtAddGroupData(session, group, name, 0, 1, static_cast<uint32_t>((wcslen(name) + 1) * sizeof(wchar_t)));
  arg.bounds = 0xFFFF;
  arg.type = type;
  arg.flags = flags;
  // 0xFFFF in place of a name means that the group could not take the text. The other fields are
  // filled in even then, so a caller must drop the descriptor when this returns false.
  return arg.name != 0xFFFF;
}

// Declares one function or event in a class whose prototype table the caller has already opened.
// The caller also commits the table, once all of its routines are in.
bool DeclareRoutine(RtSession* session, RtClassGroup* group, uint32_t classId, const wchar_t* name, int event,
                    uint32_t result, const RtArgDesc* args, uint32_t count) {
  RtRoutineDecl decl{};
  decl.name = name;
  decl.event = event;
  decl.return_type = result;
  decl.args = args;
  decl.arg_count = count;
  decl.access = event ? 0 : 3;
  decl.event_token = 0xFFFF;
  // Starts at a nonzero value, so the declaration counts as done only if the call itself sets 0
  // and also returns an index.
  int status = 2;
  return RtDeclareRoutine(session, group, classId, &decl, &status) != RT_NO_INDEX && status == 0;
}

// triggerevent and postevent (object, event name; integer): run or queue an event of an
// object by its name.
bool DeclareEventCalls(RtSession* session, RtClassGroup* group) {
  RtArgDesc args[2];
  // RT_TYPE_SYSTEM with no index bits is the id of entry 0, korobject. Typing the target as the
  // root class lets it stand for an object of any system class.
  if (!MakeArg(session, group, L"target", RT_TYPE_SYSTEM, 0, args[0]) ||
      !MakeArg(session, group, L"event", RT_T_STRING, 0, args[1]))
    return false;
  // Both functions share the same two descriptors. They go into the systemfunctions table that
  // DeclareIntrinsics has open, so this must run before its commit.
  return DeclareRoutine(session, group, RT_SYS_FUNCTIONS, L"triggerevent", 0, RT_T_INT, args, 2) &&
         DeclareRoutine(session, group, RT_SYS_FUNCTIONS, L"postevent", 0, RT_T_INT, args, 2);
}

// The events every nonvisual object has: create and destroy, constructor and destructor.
bool DeclareNonvisualEvents(RtSession* session, RtClassGroup* group) {
  // The two table calls report success differently: opening answers 0, committing answers 1.
  if (RtOpenPrototypeTable(session, group, RT_SYS_NONVISUALOBJECT, 0, 0, 0, 0, 0) != 0) return false;
  for (const wchar_t* name : {L"create", L"destroy", L"constructor", L"destructor"})
    if (!DeclareRoutine(session, group, RT_SYS_NONVISUALOBJECT, name, 1, RT_T_NONE, nullptr, 0)) return false;
  return RtCommitScriptTable(session, group, RT_SYS_NONVISUALOBJECT) == 1;
}

// Fills the whole function table of systemfunctions between one open and one commit, the
// intrinsics first and then the two event calls. Any failure returns before the commit, and
// MakeSystemGroup then discards the group.
bool DeclareIntrinsics(RtSession* session, RtClassGroup* group) {
  if (RtOpenPrototypeTable(session, group, RT_SYS_FUNCTIONS, 0, 0, 0, 0, 0) != 0) return false;
  // The two names are stored once and their descriptors serve every intrinsic; a routine with one
  // argument uses only the first, "value".
  static const wchar_t* const kNames[] = {L"value", L"second"};
  RtArgDesc args[2] = {};
  for (int i = 0; i < 2; ++i) {
    args[i].name = RtAddGroupData(session, group, kNames[i], 0, 1,
                                  static_cast<uint32_t>((wcslen(kNames[i]) + 1) * sizeof(wchar_t)));
    if (args[i].name == 0xFFFF) return false;
    args[i].bounds = 0xFFFF;
    args[i].type = RT_T_ANY;
    args[i].flags = 3 << 1;  // read-only
  }
  for (const Intrinsic& f : kIntrinsics) {
    // One overload for each argument count: blob with bounds 1 and 2 is declared as blob(value)
    // and as blob(value, second), while max with 2 and 2 is declared once.
    for (uint32_t count = f.fewest; count <= f.most; ++count) {
      RtRoutineDecl decl{};
      decl.name = f.name;
      decl.return_type = f.result;
      decl.args = args;
      decl.arg_count = count;
      decl.access = 3;
      decl.event_token = 0xFFFF;
      int status = 2;
      if (RtDeclareRoutine(session, group, RT_SYS_FUNCTIONS, &decl, &status) == RT_NO_INDEX || status != 0)
        return false;
    }
  }
  return DeclareEventCalls(session, group) && RtCommitScriptTable(session, group, RT_SYS_FUNCTIONS) == 1;
}

// A variable of the system group's global holder, registered for the session.
bool AddGlobal(RtSession* session, uint32_t holder, const wchar_t* name, uint32_t type) {
  int overflow = 0;
  // Two steps: the variable is declared in the holder class, which yields its id, and that id is
  // then registered under the same name. Registration reports success with 0.
  const uint32_t id = RtDeclareClassVariable(session, session->systemGroup, holder, name, 0x100, 0, type, &overflow);
  return id != RT_NO_INDEX && RtRegisterGlobalVariable(session, session->systemGroup, name, 1, type, id) == 0;
}

}  // namespace

namespace kxrt {

// Builds the complete system group or nothing: once a step fails the later ones are skipped, the
// group is freed and null is returned.
RtClassGroup* MakeSystemGroup(RtSession* session) {
  RtClassGroup* group = MakeGroup(session, L"korobject", nullptr);
  if (!group) return nullptr;
  group->id = kSystemGroupId;
  // Set before the group is filled because AddGlobal reaches the group through the session. The
  // failure path below has to undo it.
  session->systemGroup = group;
  bool ok = true;
  // The table is sparse: a class's index is its system code; the gaps stay undefined.
  while (ok && group->entries.size() < kTableSize) ok = AddEntry(group, L"") != nullptr;
  for (const SystemType& type : kTypes) {
    if (!ok) break;
    EntryData* entry = Entry(group, type.index);
    entry->name = type.name;
    // Points into the string held by the same entry, so changing entry->name later means setting
    // this pointer again.
    entry->entry.name = entry->name.c_str();
    group->entryIndex.emplace(Key(type.name), type.index);
    entry->flags = RT_CLASS_DEFINED | static_cast<uint32_t>(type.kind) | RT_CLASS_SYSTEM;
    // The ancestor becomes a full type id: windowobject has ancestor 4 and stores RT_TYPE_SYSTEM |
    // 4, graphicobject. The root keeps RT_NO_ENTRY, which ends a walk up the ancestry.
    entry->model.parent = type.ancestor == kNone ? RT_NO_ENTRY : (RT_TYPE_SYSTEM | type.ancestor);
    entry->model.scope = 2;
    entry->model.code = RT_TYPE_SYSTEM | type.index;
    entry->model.finished = 1;
  }
  // The variables are declared only after the loop, since they address their classes by system id
  // and those entries must be filled by then.
  if (ok) {
    int overflow = 0;
    ok = RtDeclareClassVariable(session, group, RT_SYS_MESSAGE, L"returnvalue", 0x100, 0, RT_T_LONG, &overflow) !=
             RT_NO_INDEX &&
         RtDeclareClassVariable(session, group, RT_SYS_APPLICATION, L"appname", 0x100, 0, RT_T_STRING, &overflow) !=
             RT_NO_INDEX;
  }
  ok = ok && DeclareIntrinsics(session, group) && DeclareNonvisualEvents(session, group) &&
       AddSystemEnumerations(session, group);
  // This class holds the global variables sqlca and message. It is added after the fixed slots
  // exist, so the indexes of kTypes are already taken up.
  const uint32_t holder = ok ? RtGroupAddEntry(session, group, L"_globsrc", 2, 4, kNone, kNone, 0) : kNone;
  ok = ok && holder != kNone && AddGlobal(session, holder, L"sqlca", RT_SYS_TRANSACTION) &&
       AddGlobal(session, holder, L"message", RT_SYS_MESSAGE);
  if (!ok) {
    // Cleared before the group is freed, so that the session is not left pointing at released
    // memory.
    session->systemGroup = nullptr;
    FreeGroup(session, group);
    return nullptr;
  }
  return group;
}

}  // namespace kxrt

// Accepts a library for the system types and moves the session to state 1. Answers 0 for a
// refusal, 1 when accepted now and 2 when an earlier call already was. No type is read from the
// library: the classes come from kTypes.
RTAPI int RtLoadSystemTypedefs(RtSession* session, const wchar_t* library, const wchar_t* groupName, int) {
  if (!session) return 0;
  // Comes before the checks of the names, so a repeated call answers 2 whatever library or group
  // it passes.
  if (session->typedefs) return 2;
  if (!groupName || _wcsicmp(groupName, L"_typedef.grp") != 0) return 0;
  const wchar_t* name = library && *library ? library : L"kxruntime.dll";
  // A library of built type definitions (".kxl"): one that is there must open; one not built
  // yet leaves the run time's own system types.
  const size_t length = wcslen(name);
  // The length test keeps name + length - 4 from pointing before the start of a shorter name. The
  // comparison ignores case, so "TYPES.KXL" counts too.
  if (length >= 4 && _wcsicmp(name + length - 4, L".kxl") == 0) {
    if (GetFileAttributesW(name) != INVALID_FILE_ATTRIBUTES) {
      // Opened only to prove that it can be; it is closed again at once.
      KCLIB lib = KcLibOpen(session->pool, name, KC_LIB_READ, 0);
      if (!lib) return 0;
      KcLibClose(lib);
    }
    session->typedefs = 1;
    return 1;
  }
  // The definitions travel with the module: it must be one the process can find.
  HMODULE module = GetModuleHandleW(name);
  if (!module) {
    // Mapped as a data file, the module runs no code of its own. Only this path calls FreeLibrary,
    // because GetModuleHandleW adds no reference that would have to be given back.
    module = LoadLibraryExW(name, nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (!module) return 0;
    FreeLibrary(module);
  }
  session->typedefs = 1;
  return 1;
}

// Moves the session from state 1 to 2 and does nothing in any other state, so calling it before a
// successful load does not make the types ready.
RTAPI void RtSystemTypedefsLoaded(RtSession* session) {
  if (session && session->typedefs == 1) session->typedefs = 2;
}

RTAPI int RtSystemTypedefsReady(RtSession* session) { return Ready(session) ? 1 : 0; }

// Searches kTypes itself rather than the group, so classes added to the group later, such as the
// holder of the globals, are not found here.
RTAPI uint32_t RtFindSystemType(RtSession* session, const wchar_t* name) {
  if (!Ready(session) || !name) return RT_NO_ENTRY;
  for (const SystemType& type : kTypes)
    if (kxrt::SameName(type.name, name)) return RT_TYPE_SYSTEM | type.index;
  return RT_NO_ENTRY;
}

// The text belongs to the group's entry, so the caller must not free it or use it after the group
// is gone.
RTAPI const wchar_t* RtSystemTypeName(RtSession* session, uint32_t typeId) {
  const kxrt::EntryData* entry = SystemEntry(session, typeId);
  return entry ? entry->name.c_str() : nullptr;
}

// RT_NO_ENTRY answers both for korobject, which has no ancestor, and for an id that is no system
// type; RtSystemTypeName tells the two apart. From dragobject the walk goes windowobject,
// graphicobject, korobject, RT_NO_ENTRY.
RTAPI uint32_t RtSystemTypeAncestor(RtSession* session, uint32_t typeId) {
  const kxrt::EntryData* entry = SystemEntry(session, typeId);
  return entry ? entry->model.parent : RT_NO_ENTRY;
}

// Counts the defined classes, not the slots of the sparse table, so it is no upper limit for a
// type's index.
RTAPI uint32_t RtSystemTypeCount(RtSession* session) {
  return Ready(session) ? static_cast<uint32_t>(std::size(kTypes)) : 0;
}

// Unlike the queries above, this does not wait for state 2 and gives the group as soon as the
// session has one.
RTAPI RtClassGroup* RtSystemGroup(RtSession* session) { return session ? session->systemGroup : nullptr; }
