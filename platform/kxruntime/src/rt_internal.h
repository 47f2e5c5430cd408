// The run-time's records behind the opaque handles of its headers.
#pragma once

#include <windows.h>

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "kxcommon/kc_lib.h"
#include "kxcommon/kc_list.h"
#include "kxruntime/rt_frame.h"
#include "kxruntime/rt_group.h"
#include "kxruntime/rt_model.h"
#include "kxruntime/rt_session.h"

struct RtValueItem;

namespace kxrt {

// Largest table sizes: ids must stay below the "not found" answers.
constexpr size_t kMaxClasses = 0x3FFF;
constexpr size_t kMaxIndex = 0xFFFE;

// A descriptor table with the holder that forwards to it.
struct Descriptors {
  struct Table : RtDescriptorTable {
    Descriptors* owner = nullptr;
  } table;
  RtDescriptorHolder holder{};
  std::vector<std::pair<std::wstring, std::wstring>> pairs;
  Descriptors();
  Descriptors(const Descriptors&) = delete;
  Descriptors& operator=(const Descriptors&) = delete;
};

struct Variable {
  std::wstring name;
  RtVariableRecord record{};
  std::vector<unsigned char> bounds;  // own copy of the bounds descriptor
  uint32_t nameId = RT_NO_INDEX;
  uint32_t declaringClass = RT_NO_ENTRY;
};

// Hashes a name and a view of one alike, so that a lookup needs no string of its own.
struct NameHash {
  using is_transparent = void;
  size_t operator()(std::wstring_view name) const noexcept { return std::hash<std::wstring_view>{}(name); }
};

}  // namespace kxrt

// Variables of a class, a script body or a variable block: ids from 0.
struct RtVariableTable {
  std::vector<std::unique_ptr<kxrt::Variable>> vars;
  std::unordered_map<std::wstring, uint32_t, kxrt::NameHash, std::equal_to<>> index;  // lower-cased name -> id
};

struct RtScriptBody {
  RtCodeBlock code{};
  RtVariableTable table;
};

namespace kxrt {

struct Argument {
  std::wstring name;
  RtArgDesc desc{};
  std::vector<unsigned char> bounds;
  std::unique_ptr<Descriptors> descriptors;
};

struct Routine {
  std::wstring name;
  int event = 0;
  uint32_t returnType = 0;
  int libraryKind = 0;
  std::wstring library, alias;
  int mode = 0;
  int access = 0;
  int obsolete = 0;
  uint32_t eventToken = RT_NO_INDEX;
  int externalEvent = 0;
  int align = 0;
  std::vector<Argument> args;
  std::vector<uint16_t> throws;
  std::unique_ptr<RtScriptBody> body;  // owned when made by RtCreateScriptBody
  RtScriptBody* attached = nullptr;    // the body in use
  RtVariableTable* variables = nullptr;
  std::unique_ptr<Descriptors> descriptors;
};

struct EnumValue {
  std::wstring name;
  int32_t value;
};

// The class model of an entry: what a type declaration made of it.
struct ClassModel {
  uint32_t parent = RT_NO_ENTRY;  // type ids as the entry's group sees them
  uint32_t within = RT_NO_ENTRY;
  int scope = 0;                       // 0 local, 1 global, 2 system
  uint32_t code = 0;                   // system code
  uint32_t importGroup = RT_NO_GROUP;  // an import: the class it stands for
  uint32_t importClass = RT_NO_ENTRY;
  int finished = 0;
  int open = 0;  // reopened for appending
  RtVariableTable members;
  std::vector<EnumValue> values;
  std::vector<std::unique_ptr<Routine>> routines;
  std::unordered_multimap<std::wstring, uint32_t> routineIndex;
  std::unique_ptr<Descriptors> descriptors;
  std::map<uint32_t, std::unique_ptr<Descriptors>> fieldDescriptors;
  std::map<uint32_t, std::vector<RtFuncTemplate>> indirect;  // member id -> templates
  std::vector<RtFuncTemplate> dynamicTemplates;
};

struct EntryData {
  RtClassEntry entry{};
  std::wstring name;
  uint32_t flags = 0;
  std::map<uint32_t, RtTextSlot> scripts;  // script id -> source holder
  ClassModel model;
};

struct RegisteredName {
  std::wstring name;
  uint32_t type;
  uint32_t owner;
};

struct GlobalRef {
  uint32_t groupId;
  uint32_t classId;
  uint32_t varId;
};

struct TypeRef {
  uint32_t groupId;
  uint32_t classId;
};

struct StoredBlock {
  std::wstring text;
  int32_t kind;
};

struct SystemTypes;

// The ancestor a source entry declares, "|" and the lower-cased name (a lone "|" for none),
// with the entry's time stamp and size when it was read.
struct DeclaredAncestry {
  std::wstring ancestor;
  uint32_t time = 0;
  uint32_t size = 0;
};

}  // namespace kxrt

struct RtClassGroup {
  RtSession* session = nullptr;
  uint32_t id = RT_NO_GROUP;
  std::wstring name;
  std::wstring library;
  uint32_t identity[2] = {0, 0};
  KCSUBPOOL sub = nullptr;
  uint16_t state = 0;
  uint32_t flags = 0;
  int64_t compileTime = 0;
  std::vector<std::unique_ptr<kxrt::EntryData>> entries;
  KCLIST symbols = nullptr;
  int symbolsCopied = 0;
  std::vector<std::vector<unsigned char>> data;
  std::unordered_map<std::string, uint32_t> dataIndex;  // kind and bytes -> offset
  std::vector<int> dataKinds;                           // the kind of each block of `data`
  int updates = 0;
  uint32_t mainType = 0;
  std::unordered_map<std::wstring, uint32_t> entryIndex;  // lower-cased name -> first entry
  std::vector<kxrt::RegisteredName> names;
  std::vector<std::vector<unsigned char>> constants;
  std::map<std::string, uint32_t> constantIndex;  // kind and bytes -> index
  // Initial values of variables with the texts they point to.
  struct InitialValue {
    RtEvalValue value{};
    std::wstring text;
  };
  std::vector<std::unique_ptr<InitialValue>> initialValues;
  // Array lists evaluated at compile time, waiting to become initial values.
  std::vector<std::vector<RtEvalValue>> evaluatedLists;
};

namespace kxrt {

// Converts a value evaluated at compile time to a numeric type (any type to itself): false
// when it cannot be.
bool ConvertInitial(RtEvalValue& value, uint32_t type);

// A class made by RtCreateClass or found by RtFindClassOfKind: its kind and its four
// source texts (declaration, globals, create and destroy scripts).
struct ClassRecord {
  uint32_t kind = 0;
  std::wstring texts[4];
};

}  // namespace kxrt

namespace kxrt {
struct DebugState;
// Frees the state of the debugging interface (debug_run.cpp).
void FreeDebugState(RtSession* session);
}  // namespace kxrt

struct RtSession {
  KCPOOL pool = nullptr;
  bool ownsPool = false;
  KCSUBPOOL sub = nullptr;
  KcTraceChannel* trace = nullptr;
  bool ownsTrace = false;
  std::wstring typedefLibrary;
  int mode = RT_MODE_RUN;
  uint32_t flags = 0;  // RtSetSessionFlags
  void* compiler = nullptr;
  uint32_t reason = RT_REASON_NONE;
  uint32_t compilerResets = 0;
  std::vector<std::wstring> libraries;
  std::wstring appLibrary, application;
  bool strict = false;
  int busy = 0;                                   // objects open in painters
  std::map<uint32_t, kxrt::ClassRecord> classes;  // by group id
  uint32_t applicationClass = 0xC0000000u;
  std::vector<RtClassGroup*> groups;  // the class table, owned; index = group id
  RtClassGroup* currentGroup = nullptr;
  uint32_t currentClass = 0;
  RtScopeState scope{};
  std::vector<RtFrame> frames;
  int typedefs = 0;  // 0 none, 1 loaded, 2 ready
  std::map<uint32_t, std::vector<kxrt::StoredBlock>> sources;
  std::map<uint32_t, std::wstring> namespaces;
  RtClassGroup* systemGroup = nullptr;
  // The body whose locals are being declared (RtOpenScriptBody until RtCompilerReset).
  RtScriptBody* openBody = nullptr;
  std::vector<kxrt::GlobalRef> globals;
  std::unordered_map<std::wstring, uint32_t> globalIndex;
  std::unordered_map<std::wstring, kxrt::TypeRef> globalTypes;
  std::unordered_map<std::wstring, kxrt::TypeRef> globalFunctions;
  std::map<std::string, uint32_t> boundsRefs;  // the bounds' bytes -> reference
  kxrt::DebugState* debug = nullptr;           // the debugging interface's state
  uint32_t rebuildFlags = 0;                   // RT_REBUILD_* while a rebuild runs
  std::vector<int> libraryMarks;               // migration marks by library list index
  std::vector<RtSessionObject*> objects;       // execution objects attached, not owned
  std::map<uint32_t, int> holds;               // RtHoldClass: holders of a group by id
  // The ancestors the library list's source entries declare ("library|entry", lower-cased).
  std::map<std::wstring, kxrt::DeclaredAncestry> ancestry;
};

// An execution object (RtAttachSessionHeap): its session (null once destroyed), the host's
// pool, and the libraries with their pointer list.
struct RtSessionObject {
  RtSession* session = nullptr;
  KCPOOL pool = nullptr;
  std::vector<std::wstring> libraries;
  std::vector<const wchar_t*> paths;
};

namespace kxrt {

// A new group with its own class as entry 0 (not installed), null on failure.
RtClassGroup* MakeGroup(RtSession* session, const wchar_t* className, const wchar_t* library);
// Frees a group's texts, data and sub-pool, and the group.
void FreeGroup(RtSession* session, RtClassGroup* group);
// A function of a loaded module by its exported name, null when absent.
template <typename T>
T Bind(HMODULE module, const char* name) {
  return reinterpret_cast<T>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}
// Writes one entry of an open library: true when written and closed.
bool WriteEntry(KCLIB lib, const std::wstring& name, const void* data, uint32_t bytes);
// The text of a library's source entry (UTF-16, a trailing terminator dropped): false when
// it cannot be read.
bool ReadSourceEntry(RtSession* session, const wchar_t* library, const std::wstring& name, std::wstring& text);
// A call of a routine of a host session's application object (rt_host_session.h): 1 and
// its answer in `result` when the session is a host session whose application has the
// routine, else 0.
int HostSessionInvoke(RtSession* session, const wchar_t* name, const RtValueItem* args, int count, RtValueItem* result);
// A compiled entry's body: the 32-bit kind code, then the class name (UTF-16, terminated).
std::vector<unsigned char> CompiledEntry(uint32_t kind, const std::wstring& name);
// A session-pool copy of a text (null on failure).
wchar_t* PoolCopy(RtSession* session, const wchar_t* text, size_t length);
// Case-insensitive equality of two texts.
bool SameName(const wchar_t* a, const wchar_t* b);
// The installed group of that name and library, or null.
RtClassGroup* FindGroup(RtSession* session, const std::wstring& name, const wchar_t* library);
// The class of a compiled object of that name, library and system kind (its group loaded
// from the library's source entry when the session has none): its handle, or
// RT_CLASS_NOT_FOUND.
uint32_t FindCompiledClass(RtSession* session, const wchar_t* library, const wchar_t* name, uint32_t kind);
// The lower-cased key of a name.
std::wstring Key(const wchar_t* name);

// The library objects a source entry compiles into: the compiled entry's extension, the
// letter of the source entry's extension ("sr" and the letter) and the compiled entry's
// kind code. The table ends with a null extension.
struct ObjectKind {
  const wchar_t* object;
  wchar_t letter;
  uint32_t kind;
};
extern const ObjectKind kObjectKinds[];
// The kind of a compiled entry's name ("w_main.win") with its name before the extension
// in `stem`; null for no object kind.
const ObjectKind* ObjectKindOf(const std::wstring& entry, std::wstring& stem);

// The id of the system group (not in the class table).
constexpr uint32_t kSystemGroupId = 0xFFFE;
RtClassGroup* MakeSystemGroup(RtSession* session);
// Declares the enumerated types of the system group (system_enums.cpp): false on overflow.
bool AddSystemEnumerations(RtSession* session, RtClassGroup* group);
// A group's entry by class id (low 14 bits), null when out of range.
EntryData* Entry(RtClassGroup* group, uint32_t classId);
// Appends an entry; null when the class table is full.
EntryData* AddEntry(RtClassGroup* group, const wchar_t* name);
// The group a type id's place bits name, seen from `group`, and the entry there
// (imports followed); false when it is no class or not defined.
bool Resolve(RtSession* session, RtClassGroup*& group, uint32_t& type);
// The type id of an entry index in its group.
uint32_t TypeOf(RtClassGroup* group, uint32_t index);
// Frees what an entry's model owns in the session's pool.
void FreeModel(RtSession* session, EntryData& entry);

}  // namespace kxrt
