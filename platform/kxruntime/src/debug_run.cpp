// The debugging interface and the scripted run (rt_debug.h).
//
// The run keeps its own store: frames with their locals, live objects with their
// members, and per class group its global and shared variables, each a value item whose
// data (decimals, doubles, strings, dates, arrays) lives in the session's pool. Variable
// ids are indexes: of the frame's locals, of the group's variables (globals and shared
// variables share one numbering) and of an object's members.
#include <windows.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <cwctype>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "kxcommon/kc_datetime.h"
#include "kxcommon/kc_decimal.h"
#include "kxcommon/kc_pool.h"
#include "kxruntime/rt_debug.h"
#include "kxruntime/rt_group.h"
#include "kxruntime/rt_model.h"
#include "kxruntime/rt_session.h"
#include "kxruntime/rt_typedefs.h"
#include "rt_internal.h"

namespace kxrt {

namespace dbg {

// A storage kind decides what the container number beside it means: a group id for global and
// shared variables, an index into the frames for locals, an object handle for members. StoredVar
// is where the pair is turned into a variable. Zero is none of these kinds, and RtSetWatchpoint
// takes it as "not given".
constexpr uint32_t kStorageGlobal = 1, kStorageShared = 2, kStorageLocal = 3, kStorageMember = 4;

// One named variable of a frame, an object or a group. Its position in the vector that holds it is
// its id, so the order of these vectors must not change while records or watches refer to them.
struct Var {
  std::wstring name;
  uint32_t declared = 0;     // the declared type id (RT_T_* or a class type of the group)
  uint32_t classHandle = 0;  // the type as a class handle
  RtValueItem item{};
  bool constant = false;
};

// An array value: the bounds of each dimension and the items in one flat row, the first dimension
// running fastest. Value items point to it by address, so an Array must stay where it was made;
// DebugState::arrays owns it for that reason.
struct Array {
  std::vector<int32_t> lower, upper;
  std::vector<RtValueItem> items;
};

// A live object. Its members hold those of the ancestors first, as ClassMembers gathers them, and
// parent is the handle of another object or 0 for none.
struct Object {
  uint32_t handle = 0;
  uint32_t classHandle = 0;
  uint32_t parent = 0;
  std::vector<Var> members;
};

// One routine call on the stack: the record shown to the debugger, the handle of the object it
// runs on and the call's own locals, built afresh by Run::Call.
struct Frame {
  RtFrameRecord record{};
  uint32_t object = 0;
  std::vector<Var> locals;
};

// A watched place, named by the same storage, container and id that StoredVar takes. It holds no
// pointer to the variable, so it stays valid when the vectors behind it move.
struct Watch {
  uint32_t id = 0;
  uint32_t storage = 0;
  uint32_t container = 0;
  uint32_t varId = 0;
  uint32_t element = 0;  // 1-based, 0 for the whole variable
};

// The variables of one group, read once by GroupVariables. The two vectors run in step: shared[i]
// tells whether vars[i] is a shared variable or a global, while both kinds draw their ids from the
// same index.
struct GroupVars {
  bool made = false;
  std::vector<Var> vars;
  std::vector<bool> shared;
};

}  // namespace dbg

using namespace dbg;

// The whole state of a session's debugger, made on first use by State and deleted by
// FreeDebugState. Objects, group variables, arrays, breakpoints and watches outlast a single run;
// RtDebugRun resets the group, the frames, the selection, the stop request and the stepping.
struct DebugState {
  RtStopCallback stop = nullptr;
  RtWatchLostCallback lost = nullptr;
  void* context = nullptr;
  bool active = false;
  int request = 0;
  int mode = 0;
  // RtStepMode reads this back. The stepping itself goes by stepKind, which comes from the answer
  // of the stop callback.
  int stepMode = 0;
  // Looked at before each script line that plays a routine line and after each stop, so a request
  // made inside the callback ends the run at once.
  bool stopRequested = false;
  int32_t runTo = 0;
  uint32_t errorWord = 0;
  int evaluation = 1;
  uint32_t group = RT_NO_GROUP;  // the group the run plays
  std::vector<Frame> frames;     // outermost first
  // Counts from the innermost frame while a local's container counts from the outermost. With
  // three frames and selected at 1, the selected frame has index 3 - 1 - 1 = 1.
  int selected = 0;              // levels above the innermost frame
  std::map<uint32_t, Object> objects;
  // Handles start at 1, which leaves 0 free to mean "no object" in frames, parents and the current
  // exception.
  uint32_t nextObject = 1;
  uint32_t exception = 0;
  std::vector<RtStopRecord*> breakpoints;
  std::vector<Watch> watches;
  uint32_t nextWatch = 1;
  uint32_t nextBreakpoint = 1;  // the code of the next armed breakpoint
  std::map<uint32_t, GroupVars> groups;
  // One record serves watch, step, run-to and exception stops and is cleared for each of them, so
  // a callback that wants the details later has to copy them. Breakpoint stops pass the armed
  // record itself.
  RtStopRecord stopRecord{};
  RtValueItem callResult{};
  std::vector<std::unique_ptr<Array>> arrays;  // every array the run made
  // Stepping: the resume code of the last stop and the depth it was given at.
  int stepKind = 0;
  // Number of frames when the resume code was given. Run::Line compares the present depth with it
  // to step over or out of a routine.
  size_t stepDepth = 0;
};

// Gives the breakpoint records back to the pool, so it has to run while session->pool still
// exists. Deleting the state frees the arrays as well; the texts and numbers behind value items
// are pool blocks and are not released one by one here.
void FreeDebugState(RtSession* session) {
  if (!session || !session->debug) return;
  for (RtStopRecord* record : session->debug->breakpoints) KcPoolFree(session->pool, record);
  delete session->debug;
  session->debug = nullptr;
}

}  // namespace kxrt

using kxrt::DebugState;
using namespace kxrt::dbg;

namespace {

// The session's debug state, created on the first call. It returns null for a null session or when
// memory runs out, which is why the entry points test the result before using it.
DebugState* State(RtSession* session) {
  if (!session) return nullptr;
  if (!session->debug) session->debug = new (std::nothrow) DebugState();
  return session->debug;
}

// A zeroed block from the session's pool. Callers count on the zeros: List uses them for its
// closing record and new breakpoint records start with no hits. Null is returned when the pool has
// no memory.
void* PoolAlloc(RtSession* session, size_t bytes) {
  void* block = KcPoolAlloc(session->pool, bytes, session->sub);
  if (block) std::memset(block, 0, bytes);
  return block;
}

// Copies the text into the pool, so records may outlive the string they were made from.
const wchar_t* PoolText(RtSession* session, const std::wstring& text) {
  return KcPoolStrDup(session->pool, text.c_str(), session->sub);
}

// Works on its own copy of the text, one character at a time, following the case rules of the
// current C locale.
std::wstring Lower(std::wstring text) {
  for (wchar_t& c : text) c = static_cast<wchar_t>(std::towlower(c));
  return text;
}

bool Same(const std::wstring& a, const std::wstring& b) { return Lower(a) == Lower(b); }

// Removes white space at both ends and keeps what is inside: "  a b " becomes "a b". A text of
// blanks alone lets first reach last and gives an empty string.
std::wstring Trim(const std::wstring& text) {
  size_t first = 0, last = text.size();
  while (first < last && std::iswspace(text[first])) ++first;
  while (last > first && std::iswspace(text[last - 1])) --last;
  return text.substr(first, last - first);
}

// A class handle carries the group in its upper 16 bits and the class in the lower 16. The class
// half has a meaning only within that group.
RtClassGroup* GroupOf(RtSession* session, uint32_t handle) { return RtGetClassGroup(session, RT_HANDLE_GROUP(handle)); }

// The handle of a type id seen from `group`, imports followed; RT_NO_CLASS_HANDLE for none.
uint32_t HandleOf(RtSession* session, RtClassGroup* group, uint32_t type) {
  // A simple type belongs to no group, so it is packed with 0xFFFF in the group half and its type
  // id is kept in the lower half.
  if (!RT_IS_CLASS_TYPE(type)) return RT_CLASS_HANDLE(0xFFFF, type);
  RtClassGroup* g = group;
  uint32_t t = type;
  // Resolve changes both the group and the type to those of the class that an import stands for.
  // The handle is therefore built from g and t after the call, and two groups that import the same
  // class get equal handles.
  if (!kxrt::Resolve(session, g, t)) return RT_NO_CLASS_HANDLE;
  return RT_CLASS_HANDLE(RtGroupId(g), t);
}

bool ClassInfo(RtSession* session, uint32_t handle, RtClassInfo& info) {
  RtClassGroup* group = GroupOf(session, handle);
  return group && RtReflectClass(session, group, RT_HANDLE_CLASS(handle), &info);
}

// The parent in the class information is a type id as seen from the class's own group, so it is
// resolved there and not in the group the run plays. A class without a class as parent ends the
// chain.
uint32_t Ancestor(RtSession* session, uint32_t handle) {
  RtClassInfo info{};
  if (!ClassInfo(session, handle, info) || info.parent == RT_NO_ENTRY || !RT_IS_CLASS_TYPE(info.parent))
    return RT_NO_CLASS_HANDLE;
  return HandleOf(session, GroupOf(session, handle), info.parent);
}

// Walks up the ancestors, starting with the class itself, so a class counts as its own descendant.
// Handles are compared as plain numbers, which requires both to name the defining group. The limit
// of 64 steps ends the walk if the parents form a circle.
bool DescendsFrom(RtSession* session, uint32_t handle, uint32_t ancestor) {
  for (int hops = 0; hops < 64 && (handle >> 16) != (RT_NO_CLASS_HANDLE >> 16); ++hops) {
    if (handle == ancestor) return true;
    handle = Ancestor(session, handle);
  }
  return false;
}

// System classes live in a group of their own, so a system type code becomes a handle by joining
// it with that group's id.
uint32_t SystemHandle(uint32_t code) { return RT_CLASS_HANDLE(kxrt::kSystemGroupId, code); }

// Finds the first class of the group with this name, case ignored, whose kind is 0 or 1. The hit
// goes through HandleOf, so the answer names the defining group even if the class was reached
// through an import.
uint32_t FindClassIn(RtSession* session, RtClassGroup* group, const std::wstring& name) {
  if (!group) return RT_NO_CLASS_HANDLE;
  for (uint32_t c = RtReflectFirstClass(session, group); c != RT_NO_INDEX; c = RtReflectNextClass(session, group, c)) {
    RtClassInfo info{};
    if (RtReflectClass(session, group, c, &info) && info.name && Same(info.name, name) &&
        (info.kind == 0 || info.kind == 1))
      return HandleOf(session, group, info.id);
  }
  return RT_NO_CLASS_HANDLE;
}

// A class by name: the run's group first, then every group of the session, then the
// system classes.
uint32_t FindClass(RtSession* session, DebugState* state, const std::wstring& name) {
  if (name.empty()) return RT_NO_CLASS_HANDLE;
  // Remembering the run's own group does two things: its classes win over classes of the same name
  // elsewhere, and the loop over all groups can leave it out the second time.
  const uint32_t own = state ? state->group : RT_NO_GROUP;
  uint32_t found = FindClassIn(session, RtGetClassGroup(session, own), name);
  // The loop goes on only while nothing is found. Success is judged by the group half of the
  // handle, the test used throughout for "no class".
  for (uint32_t g = 0, n = RtClassGroupCount(session); g < n && (found >> 16) == (RT_NO_CLASS_HANDLE >> 16); ++g)
    if (g != own) found = FindClassIn(session, RtGetClassGroup(session, g), name);
  if ((found >> 16) != (RT_NO_CLASS_HANDLE >> 16)) return found;
  const uint32_t system = RtFindSystemType(session, name.c_str());
  return system == RT_NO_ENTRY ? RT_NO_CLASS_HANDLE : SystemHandle(system);
}

// ---- Values.

RtValueItem NullItem(uint16_t type) { return RtValueItem{0, RT_VI_NULL, type}; }

// Copies the bytes into the pool and keeps the block's address in the item's 32-bit value, so
// addresses must fit in 32 bits. If there is no memory the item is a null of the same type, and
// readers that test RT_VI_NULL do not follow an address of 0.
RtValueItem PointerItem(RtSession* session, const void* data, size_t bytes, uint16_t info, uint16_t type) {
  void* block = PoolAlloc(session, bytes);
  if (!block) return NullItem(type);
  std::memcpy(block, data, bytes);
  return RtValueItem{static_cast<uint32_t>(reinterpret_cast<uintptr_t>(block)), info, type};
}

RtValueItem TextItem(RtSession* session, const std::wstring& text) {
  const wchar_t* copy = PoolText(session, text);
  return RtValueItem{static_cast<uint32_t>(reinterpret_cast<uintptr_t>(copy)), 0x0d00, RT_T_STRING};
}

// Decimals, like doubles, long longs and dates, are held behind a pointer because the item's own
// value has room for 32 bits.
RtValueItem DecimalItem(RtSession* session, const KcDecimal& value) {
  return PointerItem(session, &value, sizeof value, 0x0d00, RT_T_DECIMAL);
}

// Used for RT_T_REAL as well as RT_T_DOUBLE. Both are stored as a C++ double and only the type
// code differs, so every reader of a REAL item must read a double too.
RtValueItem DoubleItem(RtSession* session, double value, uint16_t type) {
  return PointerItem(session, &value, sizeof value, 0x0d00, type);
}

// A value of a simple type from the run script's text; false when refused.
bool ItemFromText(RtSession* session, uint32_t type, const std::wstring& text, RtValueItem& item) {
  // Tested before the type is looked at, so any type can be set to null, in any case of letters.
  // To give a string the text null, the script puts it in quotes: "null" does not match here and
  // loses its quotes in the string case below.
  if (Same(text, L"null")) {
    item = NullItem(static_cast<uint16_t>(type));
    return true;
  }
  wchar_t* end = nullptr;
  switch (type) {
    case RT_T_INT:
    case RT_T_LONG:
    case RT_T_UINT:
    case RT_T_ULONG:
    case RT_T_BYTE:
    case RT_T_LONGPTR:
    case RT_T_CHAR: {
      if (type == RT_T_CHAR) {
        // A character takes the first character of the text, and an empty text gives the character
        // 0. No number is parsed, so 7 means the digit and not the code 7.
        item = RtValueItem{text.empty() ? 0u : static_cast<uint32_t>(text[0]), 0x0500, RT_T_CHAR};
        return true;
      }
      const long long value = std::wcstoll(text.c_str(), &end, 10);
      // The whole text must be a number. *end not being 0 catches trailing characters as in 12x,
      // and end still at the start catches a text without digits.
      if (!end || *end || end == text.c_str()) return false;
      // The number is kept as its low 32 bits, and the type code decides how they are read back.
      // -1 is stored as 0xFFFFFFFF: RtFormatValue shows it as -1 for a LONG and as 4294967295 for
      // a ULONG.
      item = RtValueItem{static_cast<uint32_t>(value), static_cast<uint16_t>(type == RT_T_LONGPTR ? 0x1900 : 0x0500),
                         static_cast<uint16_t>(type)};
      return true;
    }
    case RT_T_LONGLONG: {
      const long long value = std::wcstoll(text.c_str(), &end, 10);
      if (!end || *end || end == text.c_str()) return false;
      // A 64-bit number does not fit in the item and goes to the pool.
      item = PointerItem(session, &value, sizeof value, 0x0d00, RT_T_LONGLONG);
      return true;
    }
    case RT_T_REAL:
    case RT_T_DOUBLE: {
      const double value = std::wcstod(text.c_str(), &end);
      if (!end || *end || end == text.c_str()) return false;
      item = DoubleItem(session, value, static_cast<uint16_t>(type));
      return true;
    }
    case RT_T_DECIMAL: {
      KcDecimal value{};
      if (KcDecFromText(&value, text.c_str()) != KC_DEC_OK) return false;
      item = DecimalItem(session, value);
      return true;
    }
    case RT_T_BOOLEAN:
      if (Same(text, L"true") || text == L"1") item = RtValueItem{1, 0x0500, RT_T_BOOLEAN};
      else if (Same(text, L"false") || text == L"0") item = RtValueItem{0, 0x0500, RT_T_BOOLEAN};
      else return false;
      return true;
    case RT_T_DATE:
    case RT_T_TIME:
    case RT_T_DATETIME: {
      KcDateTime value{};
      // The type chooses which kind of text the parser expects, so a time is refused for a date
      // variable if KcDateTimeParse refuses it for that kind.
      const int kind = type == RT_T_DATE ? KC_DT_KIND_DATE : type == RT_T_TIME ? KC_DT_KIND_TIME : KC_DT_KIND_DATETIME;
      if (KcDateTimeParse(&value, text.c_str(), kind) != KC_DT_OK) return false;
      item = PointerItem(session, &value, sizeof value, 0x0d00, static_cast<uint16_t>(type));
      return true;
    }
    case RT_T_STRING:
    case RT_T_ANY: {
      std::wstring value = text;
      // Takes off one pair of enclosing quotes. Run::Set trims the value first, so quotes are the
      // way to give a string that is empty or has blanks at its ends. A lone quote is shorter than
      // two characters and stays as it is.
      if (value.size() >= 2 && value.front() == L'"' && value.back() == L'"') value = value.substr(1, value.size() - 2);
      // The item is typed as a string even when the variable is declared ANY; the variable takes
      // over the type of the value stored in it.
      item = TextItem(session, value);
      return true;
    }
    default:
      return false;
  }
}

// The value a variable of `type` starts with: its initial value, else 0 or empty.
RtValueItem InitialItem(RtSession* session, uint32_t type, const RtEvalValue* initial) {
  // A variable of a class type starts as a null reference and keeps its class id as the type code.
  // An object is made for it neither here nor in MakeVar.
  if (RT_IS_CLASS_TYPE(type)) return RtValueItem{0, 0x0d00 | RT_VI_NULL, static_cast<uint16_t>(type)};
  switch (type) {
    case RT_T_REAL:
    case RT_T_DOUBLE:
      return DoubleItem(session, initial ? initial->real : 0.0, static_cast<uint16_t>(type));
    case RT_T_DECIMAL: {
      KcDecimal value{};
      if (initial) value = initial->decimal;
      else KcDecReset(&value, 0);
      return DecimalItem(session, value);
    }
    case RT_T_STRING:
      // A declared value without text is treated as an empty string, so a string variable starts
      // out empty and not null.
      return TextItem(session, initial && initial->text ? initial->text : L"");
    case RT_T_BOOLEAN:
      return RtValueItem{initial && initial->integer ? 1u : 0u, 0x0500, RT_T_BOOLEAN};
    case RT_T_DATE:
    case RT_T_TIME:
    case RT_T_DATETIME: {
      KcDateTime value{};
      // Without a declared value a date, time or datetime starts at 1900-01-01 00:00:00.
      if (initial) value = initial->datetime;
      else KcDateTimeMake(&value, 1900, 1, 1, 0, 0, 0, 0);
      return PointerItem(session, &value, sizeof value, 0x0d00, static_cast<uint16_t>(type));
    }
    case RT_T_LONGLONG: {
      const long long value = initial ? initial->integer : 0;
      return PointerItem(session, &value, sizeof value, 0x0d00, RT_T_LONGLONG);
    }
    case RT_T_LONGPTR:
      return RtValueItem{initial ? static_cast<uint32_t>(initial->integer) : 0u, 0x1900, RT_T_LONGPTR};
    case RT_T_ANY:
      // A variable of type ANY starts as an empty string; a declared value is not taken over.
      return TextItem(session, L"");
    case RT_T_BLOB:
      return NullItem(RT_T_BLOB);
    default:
      // The remaining types keep their value in the item itself. The declared type stays as the
      // type code, so a later text is read for the right type.
      return RtValueItem{initial ? static_cast<uint32_t>(initial->integer) : 0u, 0x0500, static_cast<uint16_t>(type)};
  }
}

// A variable of the model: scalar or array, with its initial value.
Var MakeVar(RtSession* session, RtClassGroup* group, const wchar_t* name, uint32_t type, const void* bounds,
            const RtEvalValue* initial, bool constant) {
  Var var;
  var.name = name ? name : L"";
  var.declared = type;
  var.classHandle = HandleOf(session, group, type);
  var.constant = constant;
  if (bounds) {
    // The array is handed to the state before the item takes its address. The vector may move its
    // unique_ptrs as it grows, but the arrays they own stay in place, so the address in the item
    // holds until the state is deleted.
    DebugState* state = session->debug;
    auto owned = std::make_unique<Array>();
    Array* array = owned.get();
    if (state) state->arrays.push_back(std::move(owned));
    else return var;
    // Declared initial values fill the first items; an unbounded array has as many items.
    const RtArrayInitial* values = RtArrayInitialRecord(session, group, initial);
    // A bounds kind of 0 means an array without declared bounds, which is treated as having one
    // dimension.
    const uint32_t dims = RtBoundsKind(bounds) == 0 ? 1 : RtBoundsDimensions(bounds);
    size_t count = 1;
    for (uint32_t d = 0; d < dims; ++d) {
      // The preset range serves an array without declared bounds: with three declared values it
      // runs from 1 to 3, with none from 1 to 0 and so has no items. Declared bounds replace both
      // numbers on the next line.
      int32_t lower = 1, upper = values ? static_cast<int32_t>(values->count) : 0;
      if (RtBoundsKind(bounds) != 0) RtBoundsPair(bounds, d, &lower, &upper);
      array->lower.push_back(lower);
      array->upper.push_back(upper);
      // The number of items is the product over the dimensions. Bounds 1 to 3 and 1 to 2 give 3 *
      // 2 = 6, and one dimension whose upper bound lies below its lower bound makes the whole
      // array empty.
      count *= upper >= lower ? static_cast<size_t>(upper - lower + 1) : 0u;
    }
    // At most 100000 items are made, while lower and upper keep the declared range. An index that
    // passes a bounds check can thus lie past the last item, and Store tests it against
    // items.size() as well.
    for (size_t i = 0; i < count && i < 100000; ++i) {
      RtEvalValue value{};
      const bool given =
          values && i < values->count && RtArrayInitialValue(session, group, initial, static_cast<uint32_t>(i), &value);
      // Items beyond the declared values start like a scalar of the same type: 0, an empty text or
      // a null reference.
      array->items.push_back(InitialItem(session, type, given ? &value : nullptr));
    }
    var.item =
        RtValueItem{static_cast<uint32_t>(reinterpret_cast<uintptr_t>(array)), 0x2d00, static_cast<uint16_t>(type)};
  } else {
    var.item = InitialItem(session, type, initial);
  }
  return var;
}

// The array behind an item, or null for a scalar or a null item. Callers use this test before they
// treat the item's value as an address of an Array.
Array* ArrayOf(const RtValueItem& item) {
  return (item.info & RT_VI_ARRAY) && !(item.info & RT_VI_NULL) ? reinterpret_cast<Array*>(item.value) : nullptr;
}

// Reads a group's variables on first use and returns the kept ones afterwards, so values set in
// one run are still there in the next. The map does not move its entries, so the reference stays
// valid while other groups are added.
GroupVars& GroupVariables(RtSession* session, DebugState* state, uint32_t groupId) {
  GroupVars& vars = state->groups[groupId];
  if (vars.made) return vars;
  // Set before the group is read, so a group that yields nothing is remembered as empty and not
  // read again. This is why RtFindGlobalVariable passes over groups that have no classes yet.
  vars.made = true;
  RtClassGroup* group = RtGetClassGroup(session, groupId);
  if (!group) return vars;
  for (uint32_t c = RtReflectFirstClass(session, group); c != RT_NO_INDEX; c = RtReflectNextClass(session, group, c)) {
    RtClassInfo info{};
    if (!RtReflectClass(session, group, c, &info) || !info.name) continue;
    // Two classes hold the variables of a group, and the class name, compared with exact case,
    // tells shared ones from globals. All other classes are skipped.
    const bool shared = std::wcscmp(info.name, L"_sharsrc") == 0;
    if (!shared && std::wcscmp(info.name, L"_globsrc") != 0) continue;
    for (uint32_t m = RtReflectFirstMember(session, group, c); m != RT_NO_INDEX;
         m = RtReflectNextMember(session, group, c, m)) {
      RtMemberInfo member{};
      if (!RtReflectMember(session, group, c, m, &member)) break;
      // Every variable is appended to both vectors, whichever class it came from. Its index is the
      // id used by records, watches and stores, so ids follow the order in which the classes and
      // members are reflected.
      vars.vars.push_back(
          MakeVar(session, group, member.name, member.type, member.bounds, member.initial, member.constant != 0));
      vars.shared.push_back(shared);
    }
  }
  return vars;
}

// Members of a class, the ancestors' first.
void ClassMembers(RtSession* session, uint32_t handle, std::vector<Var>& out, int depth = 0) {
  if (depth > 32 || (handle >> 16) == (RT_NO_CLASS_HANDLE >> 16)) return;
  // The ancestors come first, so an inherited member has the same id in an object of the parent
  // and of the child. If the parent has members 0 and 1, the child's own start at 2. The depth
  // limit ends the recursion should the parents form a circle.
  ClassMembers(session, Ancestor(session, handle), out, depth + 1);
  RtClassGroup* group = GroupOf(session, handle);
  // System classes add no members, so an object of a class derived straight from a system class
  // starts with the members its own class declares.
  if (!group || RT_HANDLE_GROUP(handle) == kxrt::kSystemGroupId) return;
  const uint32_t cls = RT_HANDLE_CLASS(handle);
  for (uint32_t m = RtReflectFirstMember(session, group, cls); m != RT_NO_INDEX;
       m = RtReflectNextMember(session, group, cls, m)) {
    RtMemberInfo member{};
    if (!RtReflectMember(session, group, cls, m, &member)) break;
    out.push_back(
        MakeVar(session, group, member.name, member.type, member.bounds, member.initial, member.constant != 0));
  }
}

// Makes an object with all members at their starting values and files it under the next handle.
// Parent is a handle too and is not checked here.
uint32_t NewObject(RtSession* session, DebugState* state, uint32_t handle, uint32_t parent) {
  Object object;
  object.handle = state->nextObject++;
  object.classHandle = handle;
  object.parent = parent;
  ClassMembers(session, handle, object.members);
  const uint32_t id = object.handle;
  state->objects[id] = std::move(object);
  return id;
}

// The frame that is executing, whichever one the debugger has selected. The pointer goes stale
// when a frame is added or removed.
Frame* Innermost(DebugState* state) { return state->frames.empty() ? nullptr : &state->frames.back(); }

// The frame the debugger looks at. Look-ups of names and lists of locals use this one, whereas
// stop records and RtSetNextLine use the innermost.
Frame* Selected(DebugState* state) {
  if (state->frames.empty()) return nullptr;
  const int index = static_cast<int>(state->frames.size()) - 1 - state->selected;
  return index >= 0 ? &state->frames[index] : nullptr;
}

Object* ObjectOf(DebugState* state, uint32_t handle) {
  auto it = state->objects.find(handle);
  return it == state->objects.end() ? nullptr : &it->second;
}

// ---- Records.

RtDebugVariable Record(RtSession* session, const Var& var, uint16_t id, uint32_t storage, uint32_t container) {
  RtDebugVariable record{};
  record.id = id;
  record.name = PoolText(session, var.name);
  record.classHandle = var.classHandle;
  record.item = var.item;
  record.storage = storage;
  record.declaredType = var.declared;
  record.flags = var.constant ? 1 : 0;
  record.container = container;
  return record;
}

// Puts a record on its own into the pool, which keeps it after the local record of the caller is
// gone.
RtDebugVariable* Copy(RtSession* session, const RtDebugVariable& record) {
  auto* copy = static_cast<RtDebugVariable*>(PoolAlloc(session, sizeof record));
  if (copy) *copy = record;
  return copy;
}

RtDebugVariable* List(RtSession* session, const std::vector<RtDebugVariable>& records, int* count) {
  if (count) *count = static_cast<int>(records.size());
  // One record more than needed is allocated and stays zero, so the list has an end that can be
  // recognised without the count. An empty list therefore is a valid block with count 0, and null
  // means that memory ran out.
  auto* list = static_cast<RtDebugVariable*>(PoolAlloc(session, (records.size() + 1) * sizeof(RtDebugVariable)));
  if (!list) {
    if (count) *count = 0;
    return nullptr;
  }
  for (size_t i = 0; i < records.size(); ++i) list[i] = records[i];
  return list;
}

// A record for an object itself instead of for a declared variable. The item's value is the
// object's handle, which RtIsObjectValue and ObjectOf look up. Id and storage stay 0 unless the
// caller sets them.
RtDebugVariable ObjectRecord(RtSession* session, const std::wstring& name, uint32_t object, uint32_t handle,
                             uint32_t container) {
  RtDebugVariable record{};
  record.name = PoolText(session, name);
  record.classHandle = handle;
  record.item = RtValueItem{object, 0x0d00, static_cast<uint16_t>(RT_HANDLE_CLASS(handle))};
  record.container = container;
  return record;
}

// The variable behind a storage place; null when none.
Var* StoredVar(RtSession* session, DebugState* state, uint32_t storage, uint32_t container, uint32_t varId) {
  switch (storage) {
    case kStorageLocal:
      if (container < state->frames.size() && varId < state->frames[container].locals.size())
        return &state->frames[container].locals[varId];
      return nullptr;
    case kStorageMember:
      if (Object* object = ObjectOf(state, container))
        return varId < object->members.size() ? &object->members[varId] : nullptr;
      return nullptr;
    case kStorageGlobal:
    case kStorageShared: {
      // Global and shared variables share one numbering, so both kinds are found by the index
      // alone. Reaching a group here for the first time also reads its variables.
      GroupVars& vars = GroupVariables(session, state, container);
      return varId < vars.vars.size() ? &vars.vars[varId] : nullptr;
    }
    default:
      return nullptr;
  }
}

int Notify(RtSession* session, DebugState* state, RtStopRecord* record);

// A watch fires for a change of its variable (or of its element).
bool CheckWatches(RtSession* session, DebugState* state, uint32_t storage, uint32_t container, uint32_t varId,
                  uint32_t element, int& code) {
  for (const Watch& watch : state->watches) {
    if (watch.storage != storage || watch.container != container || watch.varId != varId) continue;
    // An element number of 0 on either side matches everything. A watch on element 2 ignores a
    // store to element 3 but fires when the whole variable is replaced.
    if (watch.element && element && watch.element != element) continue;
    RtStopRecord& record = state->stopRecord;
    record = RtStopRecord{};
    if (Frame* frame = Innermost(state)) {
      record.classHandle = frame->record.classHandle;
      record.scriptId = frame->record.scriptId;
      record.line = frame->record.line;
    }
    record.watchId = watch.id;
    record.code = RT_STOP_WATCH;
    // The callback may add or clear watches, which would upset the loop over them, so the function
    // returns right after the call and does not touch watch again.
    code = Notify(session, state, &record);
    return true;
  }
  return false;
}

// Puts an item into a variable, or into one array item when element is not 0; elements count from
// 1. It returns false when the place does not exist. Watches are not checked here: Run::Set does
// that after a successful store, the RtAssign functions do not.
bool Store(RtSession* session, DebugState* state, uint32_t storage, uint32_t container, uint32_t varId,
           uint32_t element, const RtValueItem* item) {
  Var* var = StoredVar(session, state, storage, container, varId);
  if (!var || !item) return false;
  // A null stored without a type keeps the variable's type code, so a later value
  // text is read for the variable's own type.
  RtValueItem value = *item;
  if (element) {
    Array* array = ArrayOf(var->item);
    // Checked against the items that really exist and not against the bounds, because MakeVar may
    // have made fewer items than the bounds promise.
    if (!array || element > array->items.size()) return false;
    if ((value.info & RT_VI_NULL) && !value.type) value.type = array->items[element - 1].type;
    array->items[element - 1] = value;
  } else {
    // The starting type is still known here since the old item has not been replaced yet.
    if ((value.info & RT_VI_NULL) && !value.type) value.type = var->item.type;
    var->item = value;
  }
  return true;
}

// ---- Lines of routines.

const RtCodeBlock* RoutineCode(RtSession* session, uint32_t handle, uint32_t scriptId) {
  RtClassGroup* group = GroupOf(session, handle);
  return group ? RtReflectRoutineCode(session, group, RT_HANDLE_CLASS(handle), scriptId) : nullptr;
}

// A line can take a stop when the routine's line table contains it. A routine without code or
// without a line table has no such line.
bool Executable(RtSession* session, uint32_t handle, uint32_t scriptId, int32_t line) {
  const RtCodeBlock* code = RoutineCode(session, handle, scriptId);
  if (!code || !code->lines) return false;
  for (uint32_t i = 0; i < code->line_count; ++i)
    if (code->lines[i].line == line) return true;
  return false;
}

int32_t NextExecutable(RtSession* session, uint32_t handle, uint32_t scriptId, int32_t line) {
  const RtCodeBlock* code = RoutineCode(session, handle, scriptId);
  if (!code || !code->lines) return -1;
  int32_t best = -1;
  for (uint32_t i = 0; i < code->line_count; ++i) {
    const int32_t at = code->lines[i].line;
    if (at >= line && (best < 0 || at < best)) best = at;
  }
  return best;
}

// ---- Stops.

int Notify(RtSession* session, DebugState* state, RtStopRecord* record) {
  if (!state->stop) return -1;
  // The callback starts at the innermost frame. It may walk the stack with RtStackUp, and the
  // reset after it returns keeps that choice from changing which variables the next script lines
  // find.
  state->selected = 0;
  const int code = state->stop(record, state->context);
  state->selected = 0;
  (void)session;
  return code;
}

}  // namespace

// ---- Debug mode and callbacks.

RTAPI void RtSetDebugCallbacks(RtSession* run, void* const* table, void* context) {
  DebugState* state = State(run);
  if (!state) return;
  state->stop = table ? reinterpret_cast<RtStopCallback>(table[0]) : nullptr;
  state->lost = table ? reinterpret_cast<RtWatchLostCallback>(table[1]) : nullptr;
  state->context = context;
  state->active = table != nullptr;
}

// Reads session->debug directly instead of calling State, so asking for the context does not
// create a debug state.
RTAPI void* RtDebugCallbackContext(RtSession* run) {
  DebugState* state = run ? run->debug : nullptr;
  return state && state->active ? state->context : nullptr;
}

// Cuts the ties to the debugger: callbacks, watches and breakpoints go, while objects, group
// variables and arrays stay. Pointers returned by RtArmLineBreakpoint are invalid afterwards. The
// watches are dropped without a call to the lost-watch callback.
RTAPI void RtEndDebugSession(RtSession* session) {
  DebugState* state = State(session);
  if (!state) return;
  state->active = false;
  state->stop = nullptr;
  state->lost = nullptr;
  state->context = nullptr;
  state->mode = 0;
  state->watches.clear();
  for (RtStopRecord* record : state->breakpoints) KcPoolFree(session->pool, record);
  state->breakpoints.clear();
}

RTAPI int RtDebugActive(RtSession* session) {
  DebugState* state = State(session);
  return state && state->active ? 1 : 0;
}
RTAPI int RtDebugRequest(RtSession* session) {
  DebugState* state = State(session);
  return state ? state->request : 0;
}
// This value and the debug mode, step mode and error word are held for the debugger to read back;
// the scripted run does not act on them.
RTAPI void RtSetDebugRequest(RtSession* session, int value) {
  if (DebugState* state = State(session)) state->request = value;
}
RTAPI void RtSetDebugMode(RtSession* session, int on) {
  if (DebugState* state = State(session)) state->mode = on ? 1 : 0;
}
RTAPI int RtDebugMode(RtSession* session) {
  DebugState* state = State(session);
  return state ? state->mode : 0;
}
RTAPI void RtSetStepMode(RtSession* session, int mode) {
  if (DebugState* state = State(session)) state->stepMode = mode;
}
RTAPI int RtStepMode(RtSession* session) {
  DebugState* state = State(session);
  return state ? state->stepMode : 0;
}
// Ends the run at its next line command or as soon as the present stop returns. RtDebugRun clears
// the flag when it starts, so a request made before the run has no effect.
RTAPI void RtRequestStop(RtSession* run, int on) {
  if (DebugState* state = State(run)) state->stopRequested = on != 0;
}
RTAPI int RtStopRequested(RtSession* run) {
  DebugState* state = State(run);
  return state && state->stopRequested ? 1 : 0;
}
// Used when the stop callback answers 4. The line number alone is compared, so the run stops at
// that line in whichever routine plays it first.
RTAPI void RtSetRunToLine(RtSession* session, int32_t line) {
  if (DebugState* state = State(session)) state->runTo = line;
}
// Changes the line recorded for the innermost frame. The script goes on with its next command, and
// the next line command writes its own number here.
RTAPI int RtSetNextLine(RtSession* session, int32_t line) {
  DebugState* state = State(session);
  Frame* frame = state ? Innermost(state) : nullptr;
  if (!frame) return 0;
  frame->record.line = line;
  return 1;
}
RTAPI void RtSetErrorWord(RtSession* session, uint32_t value) {
  if (DebugState* state = State(session)) state->errorWord = value;
}
RTAPI uint32_t RtGetErrorWord(RtSession* session) {
  DebugState* state = State(session);
  return state ? state->errorWord : 0;
}
RTAPI void RtSetEvaluationAllowed(RtSession* session, int allowed) {
  if (DebugState* state = State(session)) state->evaluation = allowed;
}
RTAPI int RtEvaluationAllowed(RtSession* session) {
  DebugState* state = State(session);
  return state ? state->evaluation : 0;
}

// ---- Lines, breakpoints, watchpoints.

RTAPI int RtIsExecutableLine(RtSession* session, uint32_t classHandle, uint32_t scriptId, int32_t line) {
  return session && Executable(session, classHandle, scriptId, line) ? 1 : 0;
}

RTAPI int32_t RtNextExecutableLine(RtSession* session, uint32_t classHandle, uint32_t scriptId, int32_t line) {
  return session ? NextExecutable(session, classHandle, scriptId, line) : -1;
}

// Arms or disarms a breakpoint. A new record is returned only when one is armed; null stands for a
// removal, for a place already taken, for a line with no executable line at or after it, and for a
// lack of memory. The record stays owned by the state.
RTAPI RtStopRecord* RtArmLineBreakpoint(RtSession* session, int on, uint32_t classHandle, uint32_t scriptId,
                                        int32_t line, int32_t passCount, const wchar_t* condition, int) {
  DebugState* state = State(session);
  if (!state) return nullptr;
  const int32_t at = NextExecutable(session, classHandle, scriptId, line);
  auto& list = state->breakpoints;
  for (size_t i = 0; i < list.size(); ++i) {
    RtStopRecord* record = list[i];
    if (record->classHandle == classHandle && record->scriptId == scriptId &&
        (record->line == line || record->line == at)) {
      if (on) return nullptr;  // one breakpoint a place
      // The record goes back to the pool here, so the pointer handed out when it was armed must
      // not be used after this.
      KcPoolFree(session->pool, record);
      list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
      return nullptr;
    }
  }
  if (!on || at < 0) return nullptr;
  auto* record = static_cast<RtStopRecord*>(PoolAlloc(session, sizeof(RtStopRecord)));
  if (!record) return nullptr;
  record->classHandle = classHandle;
  record->scriptId = static_cast<uint16_t>(scriptId);
  record->line = at;
  record->passCount = passCount;
  // The pointer is stored, not the text, so the caller must keep the condition alive and readable
  // for as long as the breakpoint is armed.
  record->condition = condition;
  record->code = state->nextBreakpoint++;
  // Codes run from 1 and start again before they reach RT_STOP_WATCH, so a breakpoint's code
  // cannot be taken for the code of a watch stop. After such a restart a code can belong to an
  // older breakpoint as well.
  if (state->nextBreakpoint >= RT_STOP_WATCH) state->nextBreakpoint = 1;
  record->flags = record->code;
  list.push_back(record);
  return record;
}

// Registers a watch and returns its id, or 0 when it is refused. The place is checked once, here;
// a watch on a local is removed by Run::Pop when its frame ends.
RTAPI uint32_t RtSetWatchpoint(RtSession* session, const RtDebugVariable* record, int kind, int, int) {
  DebugState* state = State(session);
  if (!state || !record) return 0;
  // The storage in the record decides. Only a record without one, such as that made by
  // ObjectRecord, falls back to the kind argument.
  uint32_t storage = record->storage;
  if (!storage)
    storage = kind == 1 ? kStorageGlobal : kind == 2 ? kStorageShared : kind == 3 ? kStorageMember : kStorageLocal;
  const uint32_t element = record->element ? record->elementIndex : 0;
  // Remote variables are not in this store, so there is nothing to check them against and the
  // watch is taken as given.
  if (storage != RT_STORAGE_REMOTE) {
    Var* var = StoredVar(session, state, storage, record->container, record->id);
    // A whole array cannot be watched, only one of its elements, which the record names through
    // element and elementIndex.
    if (!var || (!element && (var->item.info & RT_VI_ARRAY))) return 0;
  }
  Watch watch;
  watch.id = state->nextWatch++;
  watch.storage = storage;
  watch.container = record->container;
  watch.varId = record->id;
  watch.element = element;
  state->watches.push_back(watch);
  return watch.id;
}

// Removes the watch without calling the lost-watch callback, since the debugger asked for it. An
// unknown id changes nothing.
RTAPI void RtClearWatchpoint(RtSession* session, uint32_t watchId) {
  DebugState* state = State(session);
  if (!state) return;
  for (size_t i = 0; i < state->watches.size(); ++i)
    if (state->watches[i].id == watchId) {
      state->watches.erase(state->watches.begin() + static_cast<std::ptrdiff_t>(i));
      return;
    }
}

// The number is compared with the watch ids and not with positions in the list. The answer is the
// same number while that watch is set and 0 once it is gone.
RTAPI uint32_t RtWatchpointByIndex(RtSession* run, uint32_t number) {
  DebugState* state = State(run);
  if (!state) return 0;
  for (const Watch& watch : state->watches)
    if (watch.id == number) return watch.id;
  return 0;
}

// Indexes start at 0 and null marks the end, so a caller can count up until it gets null. Removing
// a breakpoint moves the later ones down by one.
RTAPI RtStopRecord* RtArmedBreakpoint(RtSession* run, int index) {
  DebugState* state = State(run);
  if (!state || index < 0 || static_cast<size_t>(index) >= state->breakpoints.size()) return nullptr;
  return state->breakpoints[static_cast<size_t>(index)];
}

// ---- Locations in a server's terms.

namespace {

// The frame name of a routine: "ROUTINE(TYPE, TYPE)".
std::wstring FrameName(RtSession* session, RtClassGroup* group, uint32_t cls, uint32_t routine) {
  RtRoutineInfo info{};
  if (!RtReflectRoutine(session, group, cls, routine, &info) || !info.name) return std::wstring();
  std::wstring text = std::wstring(info.name) + L"(";
  bool first = true;
  for (uint32_t a = RtReflectFirstArgument(session, group, cls, routine); a != RT_NO_INDEX;
       a = RtReflectNextArgument(session, group, cls, routine, a)) {
    RtArgumentInfo arg{};
    if (!RtReflectArgument(session, group, cls, routine, a, &arg)) break;
    if (!first) text += L", ";
    first = false;
    const wchar_t* type = RtTypeNameInGroup(session, group, arg.type);
    text += type ? type : L"";
  }
  return text + L")";
}

// Compares frame names without regard to case or blanks.
std::wstring Squeezed(const std::wstring& text) {
  std::wstring out;
  for (wchar_t c : text)
    if (!std::iswspace(c)) out += static_cast<wchar_t>(std::towlower(c));
  return out;
}

}  // namespace

// Translates an object and script name into a stop record that the caller owns. Nothing is armed:
// the record does not join the state's breakpoints, and the line is taken as given. The record is
// left untouched when the result is -1.
RTAPI int RtSetBreakpoint(RtSession* run, const wchar_t* objectName, const wchar_t* scriptName, int32_t line,
                          uint32_t flags, uint32_t address, RtStopRecord* record) {
  DebugState* state = State(run);
  if (!state || !record || !objectName || !scriptName) return -1;
  const uint32_t handle = FindClass(run, state, Trim(objectName));
  RtClassGroup* group = (handle >> 16) == (RT_NO_CLASS_HANDLE >> 16) ? nullptr : GroupOf(run, handle);
  if (!group) return -1;
  const uint32_t cls = RT_HANDLE_CLASS(handle);
  const std::wstring wanted = Squeezed(scriptName);
  // With a parenthesis in the name, the whole signature is compared, which tells overloads apart:
  // "of_add( long, long )" is squeezed to "of_add(long,long)". Without one, the first routine of
  // that name that has a body is taken.
  const bool withArguments = wanted.find(L'(') != std::wstring::npos;
  for (uint32_t r = RtReflectFirstRoutine(run, group, cls); r != RT_NO_INDEX;
       r = RtReflectNextRoutine(run, group, cls, r)) {
    RtRoutineInfo info{};
    // Routines without a body have no lines to stop at and are passed over.
    if (!RtReflectRoutine(run, group, cls, r, &info) || !info.has_body || !info.name) continue;
    const std::wstring name = withArguments ? Squeezed(FrameName(run, group, cls, r)) : Squeezed(info.name);
    if (name != wanted) continue;
    std::memset(record, 0, sizeof *record);
    record->classHandle = handle;
    record->scriptId = static_cast<uint16_t>(r);
    record->line = line;
    record->code = flags == RT_STOP_EXCEPTION ? RT_STOP_EXCEPTION : RT_STOP_STEP;
    record->flags = flags;
    record->address = address;
    return 0;
  }
  return -1;
}

// The way back from a record to names, in the form with argument types that RtSetBreakpoint
// accepts. The two name outputs are set to null before anything can fail; line, flags and address
// are written only on success. The texts live in the session's pool.
RTAPI int RtGetBreakpointLocation(RtSession* session, const RtStopRecord* record, wchar_t** objectName,
                                  wchar_t** scriptName, int32_t* line, uint32_t* flags, uint32_t* address) {
  if (objectName) *objectName = nullptr;
  if (scriptName) *scriptName = nullptr;
  if (!session || !record) return -1;
  RtClassGroup* group = GroupOf(session, record->classHandle);
  const wchar_t* className = group ? RtClassNameInGroup(session, group, RT_HANDLE_CLASS(record->classHandle)) : nullptr;
  const std::wstring frame =
      group ? FrameName(session, group, RT_HANDLE_CLASS(record->classHandle), record->scriptId) : std::wstring();
  if (!className || frame.empty()) return -1;
  if (objectName) *objectName = const_cast<wchar_t*>(PoolText(session, className));
  if (scriptName) *scriptName = const_cast<wchar_t*>(PoolText(session, frame));
  if (line) *line = record->line;
  if (flags) *flags = record->flags;
  if (address) *address = record->address;
  return 0;
}

// ---- Call stack.

RTAPI RtFrameRecord* RtDebugCurrentFrame(RtSession* session) {
  DebugState* state = State(session);
  Frame* frame = state ? Selected(state) : nullptr;
  if (!frame) return nullptr;
  auto* record = static_cast<RtFrameRecord*>(PoolAlloc(session, sizeof(RtFrameRecord)));
  if (record) *record = frame->record;
  return record;
}

// Moves the selection towards the outermost frame. A move that would go too far is refused as a
// whole: with three frames and selected at 1, one level up succeeds and two levels leave it at 1.
RTAPI int RtStackUp(RtSession* session, int levels) {
  DebugState* state = State(session);
  if (!state || levels < 0 || state->selected + levels >= static_cast<int>(state->frames.size())) return 0;
  state->selected += levels;
  return 1;
}

// Moves back towards the innermost frame, which is level 0, and is refused as a whole if it would
// pass it.
RTAPI int RtStackDown(RtSession* session, int levels) {
  DebugState* state = State(session);
  if (!state || levels < 0 || state->selected - levels < 0) return 0;
  state->selected -= levels;
  return 1;
}

// ---- Classes.

RTAPI uint32_t RtFindClassByName(RtSession* session, const wchar_t* name, uint32_t* handle) {
  const uint32_t found = session && name ? FindClass(session, State(session), name) : RT_NO_CLASS_HANDLE;
  if (handle) *handle = found;
  return found;
}

// Replaces the handle of an imported class by that of the group defining it, so that handles can
// be compared as numbers. A handle that cannot be resolved is returned unchanged and not turned
// into an error.
RTAPI uint32_t RtNormalizeClassHandle(RtSession* session, uint32_t handle) {
  if (!session || !RT_IS_CLASS_TYPE(RT_HANDLE_CLASS(handle))) return handle;
  RtClassGroup* group = GroupOf(session, handle);
  if (!group) return handle;
  const uint32_t normal = HandleOf(session, group, RT_HANDLE_CLASS(handle));
  return (normal >> 16) == (RT_NO_CLASS_HANDLE >> 16) ? handle : normal;
}

// The next class is the direct ancestor, so repeated calls climb from a class to the top of its
// chain.
RTAPI uint32_t RtNextClass(RtSession* session, uint32_t handle) {
  return session ? Ancestor(session, handle) : RT_NO_CLASS_HANDLE;
}

RTAPI uint16_t RtClassSystemType(RtSession* session, uint32_t handle) {
  if (!session) return 0;
  // The debugger's own classes (the source holders) take no breakpoints.
  RtClassInfo info{};
  if (ClassInfo(session, handle, info) && info.kind == (RT_CLASS_KIND_SOURCE >> 1))
    return static_cast<uint16_t>(RT_SYSTYPE_NO_BREAKPOINTS);
  // Climbs until the chain enters the system group and returns that class's id. A class derived
  // from another user class thus reports the nearest system class both come from; 0 means that
  // there is none.
  for (uint32_t h = handle; (h >> 16) != (RT_NO_CLASS_HANDLE >> 16); h = Ancestor(session, h))
    if (RT_HANDLE_GROUP(h) == kxrt::kSystemGroupId) return static_cast<uint16_t>(RT_HANDLE_CLASS(h));
  return 0;
}

// The handle is normalized before the walk but the ancestor is compared as it is, so the caller
// should pass the ancestor in the defining group's terms.
RTAPI int RtIsDescendantOf(RtSession* session, uint32_t ancestor, uint32_t handle) {
  return session && DescendsFrom(session, RtNormalizeClassHandle(session, handle), ancestor) ? 1 : 0;
}

// The first class of kind 0 in the run's group that descends from the system application class. If
// the group has none, the system class itself is the answer.
RTAPI uint32_t RtApplicationClass(RtSession* session) {
  DebugState* state = State(session);
  if (!state) return RT_NO_CLASS_HANDLE;
  RtClassGroup* group = RtGetClassGroup(session, state->group);
  if (!group) return RT_NO_CLASS_HANDLE;
  for (uint32_t c = RtReflectFirstClass(session, group); c != RT_NO_INDEX; c = RtReflectNextClass(session, group, c)) {
    RtClassInfo info{};
    if (!RtReflectClass(session, group, c, &info) || info.kind != 0) continue;
    const uint32_t handle = HandleOf(session, group, info.id);
    if (DescendsFrom(session, handle, SystemHandle(RT_SYS_APPLICATION))) return handle;
  }
  return SystemHandle(RT_SYS_APPLICATION);
}

RTAPI const wchar_t* RtInstanceClassName(RtSession* session, uint32_t classId) {
  DebugState* state = State(session);
  if (!state) return nullptr;
  RtClassGroup* group = RtGetClassGroup(session, state->group);
  // A system type id says nothing about the run's group, so its name has to be looked up in the
  // session's system group.
  if ((classId & RT_TYPE_PLACE_MASK) == RT_TYPE_SYSTEM) group = session->systemGroup;
  return RtClassNameInGroup(session, group, classId);
}

// Looks up the first word of a text: "w_main from window" searches for w_main. When a buffer is
// given it receives that word, and it must have room for 128 characters.
RTAPI uint32_t RtFindClassFromText(RtSession* session, const wchar_t* text, wchar_t* buffer) {
  if (!session || !text) return RT_NO_CLASS_HANDLE;
  std::wstring name = Trim(text);
  const size_t blank = name.find_first_of(L" \t");
  if (blank != std::wstring::npos) name = name.substr(0, blank);
  if (buffer) {
    // wcsncpy writes no closing 0 when the name fills all 127 places, so the last place is set by
    // hand.
    std::wcsncpy(buffer, name.c_str(), 127);
    buffer[127] = 0;
  }
  return FindClass(session, State(session), name);
}

// Returns the class half of the handle, or 0xFFFF for none. A kind other than 0 is a system class
// code, and the class must descend from it to be accepted.
RTAPI uint32_t RtFindClassId(RtSession* session, int, const wchar_t* name, uint32_t kind) {
  if (!session || !name) return 0xFFFF;
  const uint32_t handle = FindClass(session, State(session), name);
  if ((handle >> 16) == (RT_NO_CLASS_HANDLE >> 16)) return 0xFFFF;
  if (kind && !DescendsFrom(session, handle, SystemHandle(kind))) return 0xFFFF;
  return RT_HANDLE_CLASS(handle);
}

// The name finds the class and the id has to confirm it. If another class of that name is found
// first, the ids differ and no handle is given out.
RTAPI uint32_t RtMakeClassHandle(RtSession* session, const wchar_t* name, uint32_t id) {
  if (!session || !name || id > 0xFFFFu || id == 0xFFFFu) return RT_NO_CLASS_HANDLE;
  const uint32_t handle = FindClass(session, State(session), name);
  if ((handle >> 16) == (RT_NO_CLASS_HANDLE >> 16) || RT_HANDLE_CLASS(handle) != id) return RT_NO_CLASS_HANDLE;
  return handle;
}

// ---- Values.

RTAPI const RtValueItem* RtVariableValueItem(RtSession* session, uint32_t, const RtDebugVariable* record) {
  return session && record ? &record->item : nullptr;
}

// Reads the item's value as an address, which is right only for types whose data lies in the pool.
// For an integer, boolean or character the value is the datum itself, so callers must look at the
// type first.
RTAPI const void* RtValueDataPtr(RtSession* session, const RtValueItem* item) {
  if (!session || !item || (item->info & RT_VI_NULL)) return nullptr;
  return reinterpret_cast<const void*>(static_cast<uintptr_t>(item->value));
}

// Writes a value as text and returns 1, or returns 0 for types it has no text for. The buffer is
// emptied first, so after a refusal past the argument checks it holds an empty string.
// ConditionHolds relies on this form when it compares values.
RTAPI int RtFormatValue(RtSession* session, const RtValueItem* item, wchar_t* buffer, int capacity) {
  if (!session || !item || !buffer || capacity < 2) return 0;
  buffer[0] = 0;
  if (item->info & RT_VI_NULL) {
    _snwprintf(buffer, capacity - 1, L"null");
    buffer[capacity - 1] = 0;
    return 1;
  }
  const void* data = reinterpret_cast<const void*>(static_cast<uintptr_t>(item->value));
  std::wstring text;
  wchar_t work[64] = L"";
  switch (item->type) {
    case RT_T_INT:
    case RT_T_LONG:
      // Signed types must be read through int32_t, or a stored -1 would appear as 4294967295.
      text = std::to_wstring(static_cast<int32_t>(item->value));
      break;
    case RT_T_UINT:
    case RT_T_ULONG:
    case RT_T_BYTE:
    case RT_T_LONGPTR:
      text = std::to_wstring(item->value);
      break;
    case RT_T_CHAR:
      text = std::wstring(1, static_cast<wchar_t>(item->value));
      break;
    case RT_T_BOOLEAN:
      text = item->value ? L"true" : L"false";
      break;
    case RT_T_REAL:
    case RT_T_DOUBLE:
      if (!data) return 0;
      // Fifteen digits hide the rounding of binary fractions, so 0.1 appears as 0.1. The work
      // buffer starts as zeros and at most 63 characters are written, which leaves the closing 0
      // in place.
      _snwprintf(work, 63, L"%.15g", *static_cast<const double*>(data));
      text = work;
      break;
    case RT_T_LONGLONG:
      if (!data) return 0;
      text = std::to_wstring(*static_cast<const long long*>(data));
      break;
    case RT_T_DECIMAL:
      if (!data || KcDecToTextN(work, 64, static_cast<const KcDecimal*>(data)) != KC_DEC_OK) return 0;
      text = work;
      break;
    case RT_T_STRING:
      if (!data) return 0;
      text = static_cast<const wchar_t*>(data);
      break;
    case RT_T_DATE:
    case RT_T_TIME:
    case RT_T_DATETIME: {
      if (!data) return 0;
      const auto* value = static_cast<const KcDateTime*>(data);
      // The year is held as an offset from 1900 and the month counts from 0, so both are corrected
      // here: year 124, month 0, day 5 gives 2024-01-05.
      if (item->type == RT_T_DATE)
        _snwprintf(work, 63, L"%04d-%02d-%02d", value->year + 1900, value->month + 1, value->day);
      else if (item->type == RT_T_TIME)
        _snwprintf(work, 63, L"%02d:%02d:%02d", value->hour, value->minute, value->second);
      else
        _snwprintf(work, 63, L"%04d-%02d-%02d %02d:%02d:%02d", value->year + 1900, value->month + 1, value->day,
                   value->hour, value->minute, value->second);
      text = work;
      break;
    }
    default:
      return 0;
  }
  // A longer text is cut and not refused. With room for 4 characters, "hello" becomes "hel" and
  // its closing 0, and the result is still 1.
  if (text.size() + 1 > static_cast<size_t>(capacity)) text.resize(static_cast<size_t>(capacity) - 1);
  std::wmemcpy(buffer, text.c_str(), text.size() + 1);
  return 1;
}

// The value must be the handle of an object that is alive now. After Run::Throw has removed its
// exception object, an item that still holds that handle is no longer an object value.
RTAPI int RtIsObjectValue(RtSession* session, const RtValueItem* item) {
  DebugState* state = State(session);
  return state && item && !(item->info & RT_VI_NULL) && ObjectOf(state, item->value) ? 1 : 0;
}

RTAPI uint32_t RtObjectClass(RtSession* session, uint32_t object) {
  DebugState* state = State(session);
  Object* found = state ? ObjectOf(state, object) : nullptr;
  return found ? found->classHandle : RT_NO_CLASS_HANDLE;
}

// Builds a bounds record in the pool for an array item and returns null for anything else. Its
// elements field leads back to the live array for RtDebugElementAt, while the bounds are a copy.
RTAPI RtBoundsRecord* RtArrayBounds(RtSession* session, const RtValueItem* item) {
  Array* array = session && item ? ArrayOf(*item) : nullptr;
  if (!array) return nullptr;
  const size_t dims = array->lower.size();
  // Each dimension needs 8 bytes for its two 32-bit bounds, on top of the 8 bytes in front of
  // them.
  auto* record = static_cast<RtBoundsRecord*>(PoolAlloc(session, 8 + dims * 8));
  if (!record) return nullptr;
  record->elements = array;
  record->dims = static_cast<int32_t>(dims);
  for (size_t d = 0; d < dims; ++d) {
    // The upper bound comes first in each pair. RtArrayElementIndex and the pairs built in
    // Run::Set follow the same order.
    record->pairs[d * 2] = array->upper[d];
    record->pairs[d * 2 + 1] = array->lower[d];
  }
  return record;
}

// The index counts from 1. The pointer leads into the live array and goes stale when
// RtDebugArraySlot makes that array grow.
RTAPI RtValueItem* RtDebugElementAt(RtSession* session, void* elements, uint32_t index) {
  auto* array = static_cast<Array*>(elements);
  if (!session || !array || index < 1 || index > array->items.size()) return nullptr;
  return &array->items[index - 1];
}

// Turns subscripts into a position counted from 0, the first dimension running fastest. For bounds
// 1 to 3 and 1 to 2, subscripts 2 and 2 give (2 - 1) * 1 + (2 - 1) * 3 = 4. Subscripts are not
// checked against the bounds here; Run::Set does that before it calls.
RTAPI int32_t RtArrayElementIndex(RtSession*, int32_t dims, const int32_t* pairs, const int32_t* subscripts) {
  if (dims < 1 || !pairs || !subscripts) return -1;
  int32_t index = 0, stride = 1;
  for (int32_t d = 0; d < dims; ++d) {
    const int32_t upper = pairs[d * 2], lower = pairs[d * 2 + 1];
    index += (subscripts[d] - lower) * stride;
    stride *= upper - lower + 1;
  }
  return index;
}

// The new array has one dimension from 1 to 0, so it is empty. It belongs to the state and lives
// until the state is deleted.
RTAPI void* RtDebugNewArray(RtSession* session, uint32_t, int) {
  if (!session) return nullptr;
  DebugState* state = State(session);
  if (!state) return nullptr;
  state->arrays.push_back(std::make_unique<Array>());
  Array* array = state->arrays.back().get();
  array->lower.push_back(1);
  array->upper.push_back(0);
  return array;
}

// The index counts from 0 here, unlike in RtDebugElementAt, and a missing slot is created.
// Pointers from earlier calls may become invalid when the array grows.
RTAPI RtValueItem* RtDebugArraySlot(RtSession* session, void* array, uint32_t index) {
  auto* a = static_cast<Array*>(array);
  if (!session || !a || index > 100000) return nullptr;
  if (a->items.size() <= index) {
    // Asking for index 4 of an empty array makes 5 items and sets the upper bound to 5, which fits
    // the lower bound of 1 set by RtDebugNewArray. The slots in between are nulls without a type.
    a->items.resize(index + 1, NullItem(0));
    a->upper[0] = static_cast<int32_t>(a->items.size());
  }
  return &a->items[index];
}

RTAPI int RtInvokeMethod(RtSession* session, const wchar_t* name, uint32_t, uint32_t, uint32_t, uint32_t,
                         RtValueItem* args, int count, int, int) {
  // A host session answers the calls of its application's routines; the scripted run has
  // no method bodies.
  RtValueItem answer = NullItem(0);
  const int hosted = kxrt::HostSessionInvoke(session, name, args, count, &answer);
  // A call that was not answered puts a null in place of the result, so RtDebugCallResult does not
  // return the answer of an earlier call.
  if (DebugState* state = State(session)) state->callResult = hosted ? answer : NullItem(0);
  return hosted;
}

// Points to the state's own item, which the next call of RtInvokeMethod overwrites.
RTAPI const RtValueItem* RtDebugCallResult(RtSession* session) {
  DebugState* state = State(session);
  return state ? &state->callResult : nullptr;
}

// The handle of the exception being reported, or 0. Run::Throw sets it before the stop callback
// and clears it after, so during an exception stop it names a live object unless the debugger
// changed it.
RTAPI uint32_t RtCurrentException(RtSession* session) {
  DebugState* state = State(session);
  return state ? state->exception : 0;
}
RTAPI void RtSetCurrentException(RtSession* session, uint32_t object) {
  if (DebugState* state = State(session)) state->exception = object;
}
RTAPI void RtClearException(RtSession* session) {
  if (DebugState* state = State(session)) state->exception = 0;
}

// ---- Stores.

RTAPI int RtAssignLocal(RtSession* session, uint32_t varId, const RtValueItem* item) {
  DebugState* state = State(session);
  if (!state || state->frames.empty()) return 0;
  const uint32_t level = static_cast<uint32_t>(state->frames.size() - 1 - state->selected);
  return Store(session, state, kStorageLocal, level, varId, 0, item) ? 1 : 0;
}
// Serves shared variables too: StoredVar treats both storage kinds alike, because a group numbers
// all its variables together.
RTAPI int RtAssignGroupVariable(RtSession* session, uint32_t groupId, uint32_t varId, const RtValueItem* item) {
  DebugState* state = State(session);
  return state && Store(session, state, kStorageGlobal, groupId, varId, 0, item) ? 1 : 0;
}
// An index of 0 is refused, because Store would take it for the whole variable and overwrite the
// array.
RTAPI int RtAssignLocalElement(RtSession* session, uint32_t varId, uint32_t index, const RtValueItem* item) {
  DebugState* state = State(session);
  if (!state || state->frames.empty() || !index) return 0;
  const uint32_t level = static_cast<uint32_t>(state->frames.size() - 1 - state->selected);
  return Store(session, state, kStorageLocal, level, varId, index, item) ? 1 : 0;
}
RTAPI int RtAssignSharedElement(RtSession* session, uint32_t groupId, uint32_t varId, uint32_t index,
                                const RtValueItem* item) {
  DebugState* state = State(session);
  return state && index && Store(session, state, kStorageShared, groupId, varId, index, item) ? 1 : 0;
}
RTAPI int RtAssignMemberElement(RtSession* session, uint32_t owner, uint32_t varId, uint32_t index,
                                const RtValueItem* item) {
  DebugState* state = State(session);
  return state && index && Store(session, state, kStorageMember, owner, varId, index, item) ? 1 : 0;
}
RTAPI int RtAssignInstanceVariable(RtSession* session, uint32_t owner, uint32_t varId, const RtValueItem* item) {
  DebugState* state = State(session);
  return state && Store(session, state, kStorageMember, owner, varId, 0, item) ? 1 : 0;
}
RTAPI void RtMemberChanged(RtSession*, uint32_t, uint32_t, int) {}

// ---- Variable lists and look-ups.

namespace {

// The container is the frame's index from the outermost, so a record or a watch made from it still
// names the same frame after further calls.
std::vector<RtDebugVariable> LocalRecords(RtSession* session, DebugState* state) {
  std::vector<RtDebugVariable> records;
  Frame* frame = Selected(state);
  if (!frame) return records;
  const uint32_t level = static_cast<uint32_t>(state->frames.size() - 1 - state->selected);
  for (size_t i = 0; i < frame->locals.size(); ++i)
    records.push_back(Record(session, frame->locals[i], static_cast<uint16_t>(i), kStorageLocal, level));
  return records;
}

// The live objects whose class descends from the given system class. The map is sorted by handle,
// so older objects come first. Each is shown under its class name, as it has no variable name of
// its own.
std::vector<RtDebugVariable> ObjectsOf(RtSession* session, DebugState* state, uint32_t code) {
  std::vector<RtDebugVariable> records;
  for (auto& [handle, object] : state->objects) {
    if (!DescendsFrom(session, object.classHandle, SystemHandle(code))) continue;
    RtClassInfo info{};
    const std::wstring name = ClassInfo(session, object.classHandle, info) && info.name ? info.name : L"";
    RtDebugVariable record = ObjectRecord(session, name, handle, object.classHandle, 0);
    record.storage = kStorageGlobal;
    records.push_back(record);
  }
  return records;
}

// The position of the first match becomes the id of the record, so the vector passed in must be
// the one that StoredVar will index for this storage and container.
RtDebugVariable* FindIn(RtSession* session, const std::vector<Var>& vars, const wchar_t* name, uint32_t storage,
                        uint32_t container) {
  for (size_t i = 0; i < vars.size(); ++i)
    if (Same(vars[i].name, name))
      return Copy(session, Record(session, vars[i], static_cast<uint16_t>(i), storage, container));
  return nullptr;
}

RtDebugVariable* FindGroupVar(RtSession* session, DebugState* state, uint32_t groupId, const wchar_t* name,
                              bool shared) {
  GroupVars& vars = GroupVariables(session, state, groupId);
  for (size_t i = 0; i < vars.vars.size(); ++i)
    if (vars.shared[i] == shared && Same(vars.vars[i].name, name))
      return Copy(session, Record(session, vars.vars[i], static_cast<uint16_t>(i),
                                  shared ? kStorageShared : kStorageGlobal, groupId));
  return nullptr;
}

}  // namespace

// Gives an empty list, not null, when no frame is active.
RTAPI RtDebugVariable* RtListLocals(RtSession* session, int* count) {
  DebugState* state = State(session);
  if (count) *count = 0;
  return state ? List(session, LocalRecords(session, state), count) : nullptr;
}

RTAPI RtDebugVariable* RtListWindowVariables(RtSession* session, int* count) {
  DebugState* state = State(session);
  if (count) *count = 0;
  return state ? List(session, ObjectsOf(session, state, RT_SYS_WINDOW), count) : nullptr;
}

RTAPI RtDebugVariable* RtListMenuVariables(RtSession* session, int* count) {
  DebugState* state = State(session);
  if (count) *count = 0;
  return state ? List(session, ObjectsOf(session, state, RT_SYS_MENU), count) : nullptr;
}

// The group of the handle decides whose variables are listed; the class half is not looked at.
// Both flags together list all variables of the group, each record marked with its own storage.
RTAPI RtDebugVariable* RtListVariablesOfScope(RtSession* session, uint32_t handle, int shared, int global, int* count) {
  DebugState* state = State(session);
  if (count) *count = 0;
  if (!state || (!shared && !global)) return nullptr;
  const uint32_t groupId = RT_HANDLE_GROUP(handle);
  // Simple types and system classes have no group variables of their own, so the answer is an
  // empty list without reading a group.
  if (groupId == 0xFFFF || groupId == kxrt::kSystemGroupId) return List(session, {}, count);
  GroupVars& vars = GroupVariables(session, state, groupId);
  std::vector<RtDebugVariable> records;
  for (size_t i = 0; i < vars.vars.size(); ++i)
    if ((shared && vars.shared[i]) || (global && !vars.shared[i]))
      records.push_back(Record(session, vars.vars[i], static_cast<uint16_t>(i),
                               vars.shared[i] ? kStorageShared : kStorageGlobal, groupId));
  return List(session, records, count);
}

// Lists the members of a live object, the inherited ones first. The ids fit
// RtAssignInstanceVariable with the same object as owner.
RTAPI RtDebugVariable* RtListObjectMembers(RtSession* session, uint32_t object, int* count, int) {
  DebugState* state = State(session);
  if (count) *count = 0;
  Object* found = state ? ObjectOf(state, object) : nullptr;
  if (!found) return nullptr;
  std::vector<RtDebugVariable> records;
  for (size_t i = 0; i < found->members.size(); ++i)
    records.push_back(Record(session, found->members[i], static_cast<uint16_t>(i), kStorageMember, object));
  return List(session, records, count);
}

// Finds the oldest live object of the context's group that descends from the application class.
// Null means that no such object has been made yet, even if the group declares the class.
RTAPI RtDebugVariable* RtFindApplicationVariable(RtSession* session, const RtAppContext* context) {
  DebugState* state = State(session);
  if (!state || !context) return nullptr;
  for (auto& [handle, object] : state->objects)
    if (RT_HANDLE_GROUP(object.classHandle) == context->groupId &&
        DescendsFrom(session, object.classHandle, SystemHandle(RT_SYS_APPLICATION))) {
      RtClassInfo info{};
      const std::wstring name = ClassInfo(session, object.classHandle, info) && info.name ? info.name : L"";
      RtDebugVariable record = ObjectRecord(session, name, handle, object.classHandle, 0);
      return Copy(session, record);
    }
  return nullptr;
}

RTAPI RtDebugVariable* RtFindLocalVariable(RtSession* session, const wchar_t* name) {
  DebugState* state = State(session);
  Frame* frame = state && name ? Selected(state) : nullptr;
  if (!frame) return nullptr;
  return FindIn(session, frame->locals, name, kStorageLocal,
                static_cast<uint32_t>(state->frames.size() - 1 - state->selected));
}

// A global of the group the run plays, else of the first group of the session that declares
// it: before the first run a global is found in the groups compiled so far, so that it can be
// watched from the start. A group without classes yet is not read, so that its globals are
// found once it is compiled.
RTAPI RtDebugVariable* RtFindGlobalVariable(RtSession* session, const wchar_t* name) {
  DebugState* state = State(session);
  if (!state || !name) return nullptr;
  if (state->group != RT_NO_GROUP)
    if (RtDebugVariable* found = FindGroupVar(session, state, state->group, name, false)) return found;
  // Groups read before are asked first. Their entries exist already, so FindGroupVar adds nothing
  // to the map while this loop runs over it.
  for (auto& [groupId, vars] : state->groups)
    if (groupId != state->group)
      if (RtDebugVariable* found = FindGroupVar(session, state, groupId, name, false)) return found;
  for (uint32_t groupId = 0, count = RtClassGroupCount(session); groupId < count; ++groupId) {
    // Leaves out the groups already searched above; asking them again could not give another
    // answer.
    if (groupId == state->group || state->groups.count(groupId)) continue;
    RtClassGroup* group = RtGetClassGroup(session, groupId);
    if (!group || RtGroupClassCount(group) == 0) continue;
    if (RtDebugVariable* found = FindGroupVar(session, state, groupId, name, false)) return found;
  }
  return nullptr;
}

// The class id serves to refuse 0xFFFF; the variable is looked for in the group the run plays, and
// globals of the same name do not match.
RTAPI RtDebugVariable* RtFindSharedVariable(RtSession* session, uint32_t classId, const wchar_t* name) {
  DebugState* state = State(session);
  if (!state || !name || classId == 0xFFFF) return nullptr;
  return FindGroupVar(session, state, state->group, name, true);
}

RTAPI RtDebugVariable* RtResolveDebugSymbol(RtSession* session, uint32_t object, const wchar_t* name) {
  DebugState* state = State(session);
  Object* found = state && name ? ObjectOf(state, object) : nullptr;
  return found ? FindIn(session, found->members, name, kStorageMember, object) : nullptr;
}

// The object of the selected frame, so walking the stack changes what "this" means. Without a
// frame it is 0.
RTAPI uint32_t RtCurrentObject(RtSession* session) {
  DebugState* state = State(session);
  Frame* frame = state ? Selected(state) : nullptr;
  return frame ? frame->object : 0;
}

RTAPI uint32_t RtParentObject(RtSession* session, uint32_t object) {
  DebugState* state = State(session);
  Object* found = state ? ObjectOf(state, object) : nullptr;
  return found ? found->parent : 0;
}

// Knows the names this and parent, in any case of letters. Parent is taken from the current
// object, and null is returned when that object has none or when no frame is active.
RTAPI RtDebugVariable* RtFindSpecialVariable(RtSession* session, const wchar_t* name) {
  DebugState* state = State(session);
  if (!state || !name) return nullptr;
  uint32_t object = RtCurrentObject(session);
  if (Same(name, L"parent")) object = RtParentObject(session, object);
  else if (!Same(name, L"this")) return nullptr;
  Object* found = ObjectOf(state, object);
  if (!found) return nullptr;
  return Copy(session, ObjectRecord(session, Lower(name), object, found->classHandle, object));
}

namespace {

// Header and nodes share one pool block, the nodes right behind the header, so RtFreeClassList
// releases everything with a single call. The caller's numbers are copied into the nodes.
RtNodeList* NodeList(RtSession* session, const std::vector<uint32_t>& data) {
  auto* list = static_cast<RtNodeList*>(PoolAlloc(session, sizeof(RtNodeList) + data.size() * sizeof(RtListNode)));
  if (!list) return nullptr;
  auto* nodes = reinterpret_cast<RtListNode*>(list + 1);
  for (size_t i = 0; i < data.size(); ++i) {
    nodes[i].datum = data[i];
    nodes[i].next = i + 1 < data.size() ? &nodes[i + 1] : nullptr;
  }
  list->first = data.empty() ? nullptr : nodes;
  // Without the test for an empty list, size() - 1 would wrap around and give an address far
  // outside the block.
  list->last = data.empty() ? nullptr : &nodes[data.size() - 1];
  list->cursor = list->first;
  list->count = static_cast<uint32_t>(data.size());
  return list;
}

}  // namespace

// Each class is listed once, however many objects it has. The group half of the handle is dropped,
// which matches the plain class id that RtListClassInstances takes. With no objects at all the
// result is null and not an empty list.
RTAPI RtNodeList* RtListInstantiatedClasses(RtSession* session) {
  DebugState* state = State(session);
  if (!state || state->objects.empty()) return nullptr;
  std::vector<uint32_t> classes;
  for (auto& [handle, object] : state->objects) {
    const uint32_t cls = RT_HANDLE_CLASS(object.classHandle);
    bool seen = false;
    for (uint32_t c : classes) seen = seen || c == cls;
    if (!seen) classes.push_back(cls);
  }
  return NodeList(session, classes);
}

RTAPI void RtFreeClassList(RtSession* session, RtNodeList* list) { RtSessionFree(session, list); }

// Collects the handles of all live objects with this class id. Descendants are not included. If
// nothing matches, the list has a header but no nodes.
RTAPI RtNodeList* RtListClassInstances(RtSession* session, uint32_t classId) {
  DebugState* state = State(session);
  if (!state) return nullptr;
  std::vector<uint32_t> instances;
  for (auto& [handle, object] : state->objects)
    if (RT_HANDLE_CLASS(object.classHandle) == classId) instances.push_back(handle);
  return NodeList(session, instances);
}

RTAPI void RtTouchInstance(RtSession*, uint32_t) {}

// ---- The stand-in evaluator.

namespace {

// A scalar by name in the stopped context: locals, members of the current object,
// shared variables, globals.
Var* NamedVar(RtSession* session, DebugState* state, const std::wstring& name, uint32_t* storage = nullptr,
              uint32_t* container = nullptr, uint32_t* varId = nullptr) {
  auto found = [&](Var* var, uint32_t s, uint32_t c, size_t id) {
    if (storage) *storage = s;
    if (container) *container = c;
    if (varId) *varId = static_cast<uint32_t>(id);
    return var;
  };
  // The selected frame decides which locals and members are visible. Locals come first, so a local
  // hides a member of the same name; without a frame only the group's variables are searched.
  if (Frame* frame = Selected(state)) {
    const uint32_t level = static_cast<uint32_t>(state->frames.size() - 1 - state->selected);
    for (size_t i = 0; i < frame->locals.size(); ++i)
      if (Same(frame->locals[i].name, name)) return found(&frame->locals[i], kStorageLocal, level, i);
    if (Object* object = ObjectOf(state, frame->object))
      for (size_t i = 0; i < object->members.size(); ++i)
        if (Same(object->members[i].name, name)) return found(&object->members[i], kStorageMember, object->handle, i);
  }
  GroupVars& vars = GroupVariables(session, state, state->group);
  // Shared variables are searched in the first round and globals in the second, so a shared
  // variable hides a global of the same name.
  for (int shared = 1; shared >= 0; --shared)
    for (size_t i = 0; i < vars.vars.size(); ++i)
      if (vars.shared[i] == (shared == 1) && Same(vars.vars[i].name, name))
        return found(&vars.vars[i], shared ? kStorageShared : kStorageGlobal, state->group, i);
  return nullptr;
}

// Reads an item as a double for the evaluator and refuses nulls, arrays and types that are not
// numbers. The cases must agree with how ItemFromText and InitialItem store each type, above all
// REAL, which is held as a double.
bool NumberOf(RtSession* session, const RtValueItem& item, double& out) {
  if (item.info & (RT_VI_NULL | RT_VI_ARRAY)) return false;
  const void* data = reinterpret_cast<const void*>(static_cast<uintptr_t>(item.value));
  switch (item.type) {
    case RT_T_INT:
    case RT_T_LONG:
      out = static_cast<int32_t>(item.value);
      return true;
    case RT_T_UINT:
    case RT_T_ULONG:
    case RT_T_BYTE:
    case RT_T_LONGPTR:
      out = item.value;
      return true;
    case RT_T_REAL:
    case RT_T_DOUBLE:
      out = *static_cast<const double*>(data);
      return true;
    case RT_T_LONGLONG:
      out = static_cast<double>(*static_cast<const long long*>(data));
      return true;
    case RT_T_DECIMAL:
      return KcDecToDouble(&out, static_cast<const KcDecimal*>(data)) == KC_DEC_OK;
    default:
      (void)session;
      return false;
  }
}

// A recursive-descent evaluator in which Sum calls Product and Product calls Primary, so that *
// and / bind tighter: in 2+3*4 Sum takes 2, then Product gives 12, and the result is 14. All
// methods move the same position at. The text is held by reference and must outlive the evaluator.
struct Evaluator {
  RtSession* session;
  DebugState* state;
  const std::wstring& text;
  size_t at = 0;
  // Set once anything fractional takes part and not reset afterwards. All sums are done in double,
  // so this flag tells the caller whether the result may be returned as an integer.
  bool real = false;

  void Blanks() {
    while (at < text.size() && std::iswspace(text[at])) ++at;
  }
  bool Primary(double& out) {
    Blanks();
    if (at >= text.size()) return false;
    const wchar_t c = text[at];
    if (c == L'(') {
      ++at;
      // A parenthesis starts again at Sum, the lowest precedence, and leaves the closing sign for
      // the check that follows.
      if (!Sum(out)) return false;
      Blanks();
      if (at >= text.size() || text[at] != L')') return false;
      ++at;
      return true;
    }
    if (c == L'-' || c == L'+') {
      ++at;
      // A sign applies to the next primary alone, so -2*3 is (-2)*3. Since Primary calls itself,
      // several signs in a row are accepted.
      if (!Primary(out)) return false;
      if (c == L'-') out = -out;
      return true;
    }
    if (std::iswdigit(c) || c == L'.') {
      wchar_t* end = nullptr;
      out = std::wcstod(text.c_str() + at, &end);
      const size_t next = static_cast<size_t>(end - text.c_str());
      // Looks at the characters wcstod consumed: 3 stays an integer, while 3.0 and 3e2 make the
      // result real even though their values are whole.
      for (size_t i = at; i < next; ++i) real = real || text[i] == L'.' || text[i] == L'e' || text[i] == L'E';
      at = next;
      return true;
    }
    if (std::iswalpha(c) || c == L'_') {
      const size_t start = at;
      while (at < text.size() &&
             (std::iswalnum(text[at]) || text[at] == L'_' || text[at] == L'$' || text[at] == L'#' || text[at] == L'%'))
        ++at;
      Var* var = NamedVar(session, state, text.substr(start, at - start));
      // An unknown name, a null or a variable that is not a number fails the whole expression;
      // nothing is counted as 0.
      if (!var || !NumberOf(session, var->item, out)) return false;
      real = real || var->item.type == RT_T_REAL || var->item.type == RT_T_DOUBLE || var->item.type == RT_T_DECIMAL;
      return true;
    }
    return false;
  }
  bool Product(double& out) {
    if (!Primary(out)) return false;
    for (;;) {
      Blanks();
      // Any other character ends the product without an error. It is left for Sum, for the closing
      // parenthesis or for the final check in RtEvaluateExpression.
      if (at >= text.size() || (text[at] != L'*' && text[at] != L'/')) return true;
      const wchar_t op = text[at++];
      double right = 0;
      if (!Primary(right)) return false;
      if (op == L'*') {
        out *= right;
      } else {
        if (right == 0) return false;
        // Tested before the division changes out. 7/2 leaves a remainder, so the result becomes
        // real and is 3.5; 6/2 leaves none and stays an integer.
        real = real || std::fmod(out, right) != 0;
        out /= right;
      }
    }
  }
  bool Sum(double& out) {
    if (!Product(out)) return false;
    for (;;) {
      Blanks();
      if (at >= text.size() || (text[at] != L'+' && text[at] != L'-')) return true;
      const wchar_t op = text[at++];
      double right = 0;
      if (!Product(right)) return false;
      // Terms are combined from left to right, so 10-4-3 is 6 - 3 = 3.
      out = op == L'+' ? out + right : out - right;
    }
  }
};

}  // namespace

// Evaluates an arithmetic expression in the context of the selected frame. It returns 1 with a
// LONG or DOUBLE item, or 0 with the result untouched.
RTAPI int RtEvaluateExpression(RtSession* session, const wchar_t* text, RtValueItem* result) {
  DebugState* state = State(session);
  if (!state || !text || !result) return 0;
  const std::wstring source = text;
  Evaluator evaluator{session, state, source};
  double value = 0;
  if (!evaluator.Sum(value)) return 0;
  evaluator.Blanks();
  // Something is left over, as in "1+2 x", so the text is not a complete expression and is
  // refused.
  if (evaluator.at != source.size()) return 0;
  // A whole result that fits becomes a LONG. The limit is 2 to the power of 31, so 2147483648 is
  // returned as a double, and so is -2147483648, because its absolute value is not below the
  // limit.
  if (!evaluator.real && std::fabs(value) < 2147483648.0)
    *result = RtValueItem{static_cast<uint32_t>(static_cast<int32_t>(value)), 0x0500, RT_T_LONG};
  else *result = DoubleItem(session, value, RT_T_DOUBLE);
  return 1;
}

// ---- The scripted run.

namespace {

// One pass over a script. It holds no data of its own beyond the stopped flag: frames, objects and
// stepping are in the state, where the RT functions called from the stop callback find them.
struct Run {
  RtSession* session;
  DebugState* state;
  RtDebugRunResult* result;
  bool stopped = false;

  // Takes in the resume code the stop callback returned: 1 to 4 choose a kind of stepping, -2 ends
  // the run, and any other code goes on without stepping. The depth is noted now because it is the
  // reference for "over" and "out" in Line.
  void Apply(int code) {
    result->lastResume = code;
    if (code == -2) stopped = true;
    if (code == 1 || code == 2 || code == 3 || code == 4) {
      state->stepKind = code;
      state->stepDepth = state->frames.size();
    } else {
      state->stepKind = 0;
    }
    // The callback may have called RtRequestStop instead of answering -2; both end the run.
    if (state->stopRequested) stopped = true;
  }

  void Stop(RtStopRecord* record) { Apply(Notify(session, state, record)); }

  // A condition has the form NAME=VALUE, and an empty one always holds. The part after the first
  // equals sign is compared exactly with the text from RtFormatValue, blanks and case included, so
  // a boolean must be written as true. A missing sign, an unknown name or a value without text
  // counts as not met.
  bool ConditionHolds(const wchar_t* condition) {
    if (!condition || !*condition) return true;
    const std::wstring text = condition;
    const size_t equals = text.find(L'=');
    if (equals == std::wstring::npos) return false;
    Var* var = NamedVar(session, state, Trim(text.substr(0, equals)));
    if (!var) return false;
    wchar_t shown[256] = L"";
    if (!RtFormatValue(session, &var->item, shown, 256)) return false;
    return shown == text.substr(equals + 1);
  }

  // Plays one line of the innermost routine. A stop request is served first, then breakpoints,
  // then stepping, and a line leads to one stop at most. The caller must make sure that a frame
  // exists.
  void Line(int32_t line) {
    Frame* frame = Innermost(state);
    frame->record.line = line;
    if (state->stopRequested) {
      stopped = true;
      return;
    }
    // Without a callback nobody can be told of a stop, so breakpoints do not count their hits
    // either.
    if (!state->stop) return;
    for (RtStopRecord* record : state->breakpoints) {
      if (record->classHandle != frame->record.classHandle || record->scriptId != frame->record.scriptId ||
          record->line != line)
        continue;
      // Each pass counts, also when the condition is not met. With a pass count of 3 the first two
      // passes go by, and the third and later ones stop if the condition holds.
      ++record->hits;
      if (record->passCount > 1 && record->hits < record->passCount) continue;
      if (!ConditionHolds(record->condition)) continue;
      Stop(record);
      // Leaving at once keeps a step on the same line from stopping twice. It also ends the loop
      // over the breakpoints, which the callback may have changed.
      return;
    }
    const size_t depth = state->frames.size();
    bool step = false;
    switch (state->stepKind) {
      case 1:
        // Step into: the next line played stops, whatever its depth.
        step = true;
        break;
      case 2:
        // Step over: if the step was given at depth 2, lines of a called routine at depth 3 go by,
        // and the next line at depth 2 or 1 stops.
        step = depth <= state->stepDepth;
        break;
      case 3:
        // Step out: a step given at depth 2 stops at the next line of depth 1, once the routine
        // has returned.
        step = depth < state->stepDepth;
        break;
      case 4:
        step = line == state->runTo;
        break;
      default:
        break;
    }
    if (!step) return;
    RtStopRecord& record = state->stopRecord;
    record = RtStopRecord{};
    record.classHandle = frame->record.classHandle;
    record.scriptId = frame->record.scriptId;
    record.line = line;
    // The kind is read before Stop, because Apply replaces stepKind with the answer to this very
    // stop.
    record.code = state->stepKind == 4 ? RT_STOP_RUN_TO : RT_STOP_STEP;
    Stop(&record);
  }

  // Leaves the innermost routine. The watches on its locals are removed first, since the next call
  // would reuse the same frame index and they would then watch another routine's variables.
  void Pop() {
    if (state->frames.empty()) return;
    const uint32_t level = static_cast<uint32_t>(state->frames.size() - 1);
    for (size_t i = 0; i < state->watches.size();) {
      if (state->watches[i].storage == kStorageLocal && state->watches[i].container == level) {
        // The id is saved and the watch erased before the callback is told, so the callback finds
        // a list that no longer contains it. The index does not advance here, because the next
        // watch has moved into this place.
        const uint32_t id = state->watches[i].id;
        state->watches.erase(state->watches.begin() + static_cast<std::ptrdiff_t>(i));
        if (state->lost) state->lost(id, state->context);
      } else {
        ++i;
      }
    }
    state->frames.pop_back();
    state->selected = 0;
  }

  // Starts the routine named as CLASS.ROUTINE, split at the first dot. The class is found as in
  // FindClass, and the first routine of that name with a body is taken, so overloads are not told
  // apart. Failing leaves the stack as it was.
  bool Call(const std::wstring& target) {
    const size_t dot = target.find(L'.');
    if (dot == std::wstring::npos) return false;
    const uint32_t handle = FindClass(session, state, target.substr(0, dot));
    RtClassGroup* group = GroupOf(session, handle);
    // System classes have no script to play, so a call to one is refused.
    if (!group || RT_HANDLE_GROUP(handle) == kxrt::kSystemGroupId) return false;
    const uint32_t cls = RT_HANDLE_CLASS(handle);
    const std::wstring routine = target.substr(dot + 1);
    uint32_t script = RT_NO_INDEX;
    for (uint32_t r = RtReflectFirstRoutine(session, group, cls); r != RT_NO_INDEX;
         r = RtReflectNextRoutine(session, group, cls, r)) {
      RtRoutineInfo info{};
      if (RtReflectRoutine(session, group, cls, r, &info) && info.name && Same(info.name, routine) && info.has_body) {
        script = r;
        break;
      }
    }
    if (script == RT_NO_INDEX) return false;
    Frame frame;
    frame.record.classHandle = handle;
    frame.record.scriptId = static_cast<uint16_t>(script);
    // The routine runs on the newest live object of exactly this class: the map is sorted by
    // handle and read from its end. An object of a descendant does not count. If there is none,
    // one is made without a parent, and it stays alive after the routine returns.
    for (auto it = state->objects.rbegin(); it != state->objects.rend() && !frame.object; ++it)
      if (it->second.classHandle == handle) frame.object = it->first;
    if (!frame.object) frame.object = NewObject(session, state, handle, 0);
    for (uint32_t l = RtReflectFirstLocal(session, group, cls, script); l != RT_NO_INDEX;
         l = RtReflectNextLocal(session, group, cls, script, l)) {
      RtLocalInfo info{};
      if (!RtReflectLocal(session, group, cls, script, l, &info)) break;
      frame.locals.push_back(MakeVar(session, group, info.name, info.type, info.bounds, info.initial, false));
    }
    state->frames.push_back(std::move(frame));
    // The selection counts from the innermost frame, so it has to be reset whenever the stack
    // changes.
    state->selected = 0;
    return true;
  }

  // NAME or NAME[S, ...]
  bool Set(const std::wstring& rest) {
    size_t split = 0;
    int depth = 0;
    // The name ends at the first blank outside brackets, so "a[1, 2] 5" is split into "a[1, 2]"
    // and "5".
    for (; split < rest.size(); ++split) {
      if (rest[split] == L'[') ++depth;
      else if (rest[split] == L']') --depth;
      else if (depth == 0 && std::iswspace(rest[split])) break;
    }
    std::wstring name = rest.substr(0, split);
    const std::wstring value = split < rest.size() ? Trim(rest.substr(split)) : L"";
    std::vector<int32_t> subscripts;
    const size_t bracket = name.find(L'[');
    if (bracket != std::wstring::npos) {
      if (name.back() != L']') return false;
      std::wstring list = name.substr(bracket + 1, name.size() - bracket - 2);
      name = name.substr(0, bracket);
      // The condition allows start to equal the length, so an empty part is seen and refused: a[]
      // and a[1,] both fail. After the last part, start lies beyond the length and the loop ends.
      for (size_t start = 0; start <= list.size();) {
        size_t comma = list.find(L',', start);
        if (comma == std::wstring::npos) comma = list.size();
        wchar_t* end = nullptr;
        const std::wstring part = Trim(list.substr(start, comma - start));
        const long number = std::wcstol(part.c_str(), &end, 10);
        if (part.empty() || !end || *end) return false;
        subscripts.push_back(static_cast<int32_t>(number));
        start = comma + 1;
      }
    }
    uint32_t storage = 0, container = 0, varId = 0;
    Var* var = NamedVar(session, state, name, &storage, &container, &varId);
    if (!var) return false;
    uint32_t element = 0;
    if (!subscripts.empty()) {
      Array* array = ArrayOf(var->item);
      if (!array || subscripts.size() < array->lower.size()) return false;
      std::vector<int32_t> pairs;
      for (size_t d = 0; d < array->lower.size(); ++d) {
        // Checked for each dimension, because a subscript out of range could otherwise land on
        // another valid item once the index is flattened.
        if (subscripts[d] < array->lower[d] || subscripts[d] > array->upper[d]) return false;
        pairs.push_back(array->upper[d]);
        pairs.push_back(array->lower[d]);
      }
      // RtArrayElementIndex counts from 0 while Store counts from 1 and takes 0 for the whole
      // variable, hence the 1 added. In an array of 1 to 3 by 1 to 2, [2, 2] has index 4 and is
      // element 5.
      element = static_cast<uint32_t>(RtArrayElementIndex(session, static_cast<int32_t>(array->lower.size()),
                                                          pairs.data(), subscripts.data())) +
                1;
    } else if (var->item.info & RT_VI_ARRAY) {
      // A script value is a single item, so an array can be set only element by element.
      return false;
    }
    RtValueItem item{};
    if (RT_IS_CLASS_TYPE(var->declared)) {
      // A script has no way of writing an object reference, so a variable of a class type can be
      // set to null and to nothing else.
      if (!Same(value, L"null")) return false;
      item = RtValueItem{0, 0x0d00 | RT_VI_NULL, static_cast<uint16_t>(var->declared)};
    } else if (!ItemFromText(session, var->declared, value, item)) {
      return false;
    }
    // The store comes before the watch check, so the debugger sees the new value when it is
    // stopped.
    if (!Store(session, state, storage, container, varId, element, &item)) return false;
    int code = 0;
    // The answer to a watch stop goes through Apply like any other, so it can start stepping or
    // end the run.
    if (CheckWatches(session, state, storage, container, varId, element, code)) Apply(code);
    return true;
  }

  // Plays an exception: makes its object, reports it, removes it and leaves one frame. Outer
  // frames go on with the next script line.
  bool Throw(const std::wstring& name) {
    const uint32_t handle = FindClass(session, state, name);
    if ((handle >> 16) == (RT_NO_CLASS_HANDLE >> 16)) return false;
    // Has to come before the record is filled, as the object must be alive while the callback
    // looks at it through RtCurrentException.
    const uint32_t object = NewObject(session, state, handle, RtCurrentObject(session));
    state->exception = object;
    RtStopRecord& record = state->stopRecord;
    record = RtStopRecord{};
    if (Frame* frame = Innermost(state)) {
      record.classHandle = frame->record.classHandle;
      record.scriptId = frame->record.scriptId;
      record.line = frame->record.line;
    }
    record.code = RT_STOP_EXCEPTION;
    if (state->stop) Stop(&record);
    // The exception is over once the callback returns. Its object is erased, so the debugger must
    // not keep the handle.
    state->exception = 0;
    state->objects.erase(object);
    Pop();
    return true;
  }
};

}  // namespace

// Plays a script, one command a line: call, line, set, new, throw and return. It returns 1 when
// the script ended or was stopped, and 0 on a failure, with scriptLine giving the line counted
// from 1. A failure leaves the frames as they were, and the next run clears them.
RTAPI int RtDebugRun(RtSession* session, uint32_t groupId, const wchar_t* script, RtDebugRunResult* result) {
  DebugState* state = State(session);
  RtDebugRunResult local{};
  if (!result) result = &local;
  *result = RtDebugRunResult{};
  if (!state || !script || !RtGetClassGroup(session, groupId)) return 0;
  // Strings, vectors and maps throw when memory runs out. The handler below keeps such an
  // exception from leaving the RTAPI boundary and reports it as scriptLine -1.
  try {
    state->group = groupId;
    state->stopRequested = false;
    state->frames.clear();
    state->selected = 0;
    state->stepKind = 0;
    Run run{session, state, result};
    const wchar_t* p = script;
    int lineNo = 0;
    while (*p && !run.stopped) {
      const wchar_t* end = std::wcschr(p, L'\n');
      const std::wstring raw = end ? std::wstring(p, end) : std::wstring(p);
      p = end ? end + 1 : p + raw.size();
      // Counted before blank lines and comments are skipped, so the reported number matches the
      // line in the script's text.
      ++lineNo;
      const std::wstring line = Trim(raw);
      if (line.empty() || line[0] == L'#') continue;
      const size_t blank = line.find_first_of(L" \t");
      // Without a blank the position is npos and substr takes the whole line, which is how a bare
      // return is read. Commands are recognised in any case of letters.
      const std::wstring word = Lower(line.substr(0, blank));
      const std::wstring rest = blank == std::wstring::npos ? L"" : Trim(line.substr(blank));
      // Stays false for a word that is none of the commands, so an unknown command ends the run
      // like a failed one.
      bool ok = false;
      if (word == L"call") {
        ok = run.Call(rest);
      } else if (word == L"line") {
        wchar_t* stop = nullptr;
        const long number = std::wcstol(rest.c_str(), &stop, 10);
        Frame* frame = Innermost(state);
        ok = frame && !rest.empty() && stop && !*stop;
        // The number must be in the routine's line table. This failure is told apart from a faulty
        // command by errorLine, which holds the requested line.
        if (ok && !Executable(session, frame->record.classHandle, frame->record.scriptId, number)) {
          result->errorLine = static_cast<int>(number);
          result->scriptLine = lineNo;
          return 0;
        }
        if (ok) run.Line(number);
      } else if (word == L"set") {
        ok = !state->frames.empty() && run.Set(rest);
      } else if (word == L"new") {
        const uint32_t handle = FindClass(session, state, rest);
        ok = (handle >> 16) != (RT_NO_CLASS_HANDLE >> 16);
        // The new object's parent is the object of the selected frame, or 0 when no routine is
        // active.
        if (ok) NewObject(session, state, handle, RtCurrentObject(session));
      } else if (word == L"throw") {
        ok = !state->frames.empty() && run.Throw(rest);
      } else if (word == L"return") {
        ok = !state->frames.empty();
        run.Pop();
      }
      if (!ok) {
        result->scriptLine = lineNo;
        return 0;
      }
    }
    // Taken before the stack is unwound. The frames left over are then removed through Pop and not
    // simply cleared, so that the debugger hears of each watch lost with them.
    result->stopped = run.stopped ? 1 : 0;
    while (!state->frames.empty()) run.Pop();
    return 1;
  } catch (...) {
    result->scriptLine = -1;
    return 0;
  }
}
