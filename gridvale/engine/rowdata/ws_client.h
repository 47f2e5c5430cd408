// The web-service runtime of a table: the runtime module (kxwsruntime.dll, loaded by
// name) and its engine objects, one per connection slot of the table, wrapped by the
// client records that set the proxy assembly, class and method, pass the connection and
// the arguments, invoke and read the results. The .NET type table maps the type names
// of a proxy's parameters to column types and value kinds, and the texts of a web
// service's description (method definition, input parameters) are read here.
//
// The engine object is a table of operations called by slot number, each with the
// standard call and the engine as its first argument; every operation answers 0 for
// success unless its slot says otherwise. A client without an engine answers -1.
#pragma once

#include <windows.h>

#include <oleauto.h>
#include <stdint.h>

#include <string>
#include <vector>

#include "kxcommon/kc_datetime.h"
#include "kxcommon/kc_pool.h"

struct GVInstance;
struct GVTableData;
struct GVWebServiceDesc;

// The engine's operation slots.
enum : int {
  GV_WSOP_START = 0,
  GV_WSOP_RELEASE = 1,
  GV_WSOP_ASSEMBLY = 5,
  GV_WSOP_CLASS = 6,
  GV_WSOP_METHOD = 7,
  GV_WSOP_ERROR_TEXT = 8,
  GV_WSOP_SET_BYTE = 12,
  GV_WSOP_SET_SBYTE = 13,
  GV_WSOP_SET_INT16 = 14,
  GV_WSOP_SET_INT32 = 16,
  GV_WSOP_SET_INT64 = 18,
  GV_WSOP_SET_UINT64 = 19,
  GV_WSOP_SET_SINGLE = 20,
  GV_WSOP_SET_DOUBLE = 21,
  GV_WSOP_SET_TEXT = 23,
  GV_WSOP_SET_VALUE = 24,
  GV_WSOP_SET_DECIMAL = 25,
  GV_WSOP_SET_DATETIME = 26,
  GV_WSOP_STRUCT_ROWS = 31,
  GV_WSOP_INVOKE = 67,
  GV_WSOP_CONNECT_70 = 70,
  GV_WSOP_CONNECT_72 = 72,
  GV_WSOP_CONNECT_73 = 73,
  GV_WSOP_CONNECT_74 = 74,
  GV_WSOP_TARGET_FOLDER = 75,
  GV_WSOP_CONNECT_76 = 76,
  GV_WSOP_CONNECT_77 = 77,
  GV_WSOP_RESULT_TYPE = 80,
  GV_WSOP_RESULT_VALUE = 82,
  GV_WSOP_RESULT_VALUES = 83,
  GV_WSOP_SET_LIST = 91,
  GV_WSOP_SLOTS = 92,
};

// Value kinds of the .NET type table.
enum : int {
  GV_WSKIND_BYTE = 0,
  GV_WSKIND_SBYTE = 1,
  GV_WSKIND_INT16 = 2,
  GV_WSKIND_UINT16 = 3,
  GV_WSKIND_INT32 = 4,
  GV_WSKIND_UINT32 = 5,
  GV_WSKIND_INT64 = 6,
  GV_WSKIND_UINT64 = 7,
  GV_WSKIND_SINGLE = 8,
  GV_WSKIND_DOUBLE = 9,
  GV_WSKIND_CHAR = 10,
  GV_WSKIND_STRING = 11,
  GV_WSKIND_BOOLEAN = 12,
  GV_WSKIND_DECIMAL = 13,
  GV_WSKIND_DATETIME = 15,
  GV_WSKIND_STRUCTURE = 16,
};

// The engine object of the runtime: a pointer to its table of operations.
struct GVWSEngine {
  void** operations;
};

// One row of a list-of-structures result, as operation 31 fills it.
struct GVWSStructRow {
  int32_t zero;
  SAFEARRAY* fields;  // one-element SAFEARRAY of VARIANT, its element a VARIANT array
};

// The host's web-service connection record (the programming interface hands it over
// packed, little-endian; a text pointer of 0 leaves the client's text as it is).
#pragma pack(push, 1)
struct GVWSConnectionRecord {
  const wchar_t* text1;
  int32_t flag;  // 1 set, other values clear
  const wchar_t* text2;
  const wchar_t* text3;
  const wchar_t* text4;
  const wchar_t* text5;
  const wchar_t* text6;
  const wchar_t* text7;
  uint16_t number16;
  const wchar_t* text8;
  const wchar_t* text9;
  uint8_t unused[8];
  int32_t number32;
};
#pragma pack(pop)
static_assert(sizeof(GVWSConnectionRecord) == 54, "the host's connection record is packed");

class GVWSClient {
 public:
  GVWSClient(GVInstance* instance, GVTableData* data, HMODULE runtime);
  ~GVWSClient();
  GVWSClient(const GVWSClient&) = delete;
  GVWSClient& operator=(const GVWSClient&) = delete;

  // Loads the engine when needed, sets the target folder, the assembly and the class of
  // the description: 0, or the first failure (its error text read).
  int Open(const GVWebServiceDesc* description);
  // 0 loaded (or loaded before), -17 no runtime module, -1 no engine.
  int LoadEngine();
  void SetTargetFolder();
  // An unchanged text is not set again (0).
  int SetAssembly(const wchar_t* text);
  int SetClass(const wchar_t* text);
  int SetMethod(const wchar_t* text);
  // Operations 74, 70, 76, 77, 72 and 73 with the connection: 0 or the first failure.
  int Connect();
  // Operation 67, guarded against an exception raised inside it: 0, or the failure.
  int Invoke();
  int SetArrayArgument(int position, const void* values, int kind, int count);
  int GetResult(VARIANT* out, int position);
  // Reads the engine's last error text (operation 8) into the client.
  void FetchLastError();
  // A new value block of the column's type from a result value, or null.
  void* ConvertResultValue(const VARIANT* value, int columnType) const;
  void SetConnection(const GVWSConnectionRecord* record);
  void CopyConnection(const GVWSClient& other);
  // Releases the engine (operation 1).
  void Release();

  // Calls operation `slot` with the arguments: -1 without an engine.
  template <class... Args>
  int Call(int slot, Args... args) {
    if (!engine_) return -1;
    using Operation = int(__stdcall*)(GVWSEngine*, Args...);
    return reinterpret_cast<Operation>(engine_->operations[slot])(engine_, args...);
  }

  const std::wstring& ErrorText() const { return error_; }
  GVWSEngine* Engine() const { return engine_; }
  void SetTableData(GVTableData* data) { data_ = data; }

 private:
  int SetText(int slot, const wchar_t* text, std::wstring* last, bool* known);

  GVWSEngine* engine_ = nullptr;
  std::wstring texts_[9];
  int32_t flag_ = 0;
  uint16_t number16_ = 0;
  int32_t number32_ = 0;
  int32_t engineNotLoaded_ = 1;
  std::wstring assembly_, class_, method_;
  bool assemblyKnown_ = false, classKnown_ = false, methodKnown_ = false;
  std::wstring error_;
  GVInstance* instance_;
  GVTableData* data_;
  HMODULE runtime_;
};

// What a retrieve found the result parameter of the table's method to be.
struct GVWSResultFindings {
  bool known = false;
  int columnType = -1;  // 0 a structure, else the column type of the result's .NET type
  std::wstring name, type;
  bool list = false, inOut = false;
};

// The runtime of a table (GVTableData::webServiceRuntime).
class GVWSRuntime {
 public:
  static constexpr int kSlots = 4;
  // The table's runtime, made and its module loaded on first use; null when the
  // runtime module cannot be loaded.
  static GVWSRuntime* Of(GVInstance* instance, GVTableData* data);
  // Releases the clients and the module of a table's runtime and forgets it.
  static void Destroy(GVTableData* data);

  // The client of slot 0-3, made when missing; null beyond 3.
  GVWSClient* Client(int slot);
  // The client of slot 0-3 made anew.
  GVWSClient* Recreate(int slot);
  HMODULE Module() const { return module_; }
  // The result parameter's findings, kept with the runtime: a new data source comes
  // with new table data and a new runtime.
  GVWSResultFindings& Findings() { return findings_; }

 private:
  GVWSRuntime(GVInstance* instance, GVTableData* data, HMODULE module)
      : module_(module), instance_(instance), data_(data) {}
  ~GVWSRuntime();

  HMODULE module_;
  GVInstance* instance_;
  GVTableData* data_;
  GVWSClient* clients_[kSlots] = {};
  GVWSResultFindings findings_;
};

// Hands the host's web-service connection to the table's retrieve client (slot 0, made
// when missing); each non-null text replaces the client's copy. 0, -5 when the table
// does not retrieve through a web service, -17 when its runtime cannot be made.
int gvSetWebServiceConnection(GVInstance* instance, const GVWSConnectionRecord* record);

// The runtime module's name for the shared run-time's product kind.
const wchar_t* gvWSRuntimeModuleName();

// The .NET type table (names without case; a nullable form, System.Nullable`1[T] and
// System.Nullable`1[T][] for a list, has T's values): the column type, 0 for an
// unknown name; the value kind, -1 for an unknown name.
int gvWSColumnTypeOfNetType(const wchar_t* name);
int gvWSValueKindOfNetType(const wchar_t* name);

// The n-th "<param name='" element of a method definition up to and including its ">"
// (position -1: the "<return name='" element), or an empty text when there is none.
std::wstring gvWSFindParamElement(const wchar_t* definition, int position);
// The name='...' value of an element (at most 63 characters).
std::wstring gvWSParamName(const std::wstring& element);
// The position of the inputparms entry (Type:name, separated by ",") named `name`;
// the entry count when none is.
int gvWSInputParmIndex(const wchar_t* name, const wchar_t* inputParms);
// The value kind of that entry's type; -1 when no entry has the name.
int gvWSInputParmKind(const wchar_t* name, const wchar_t* inputParms);
// The inputparms entries in order: {type, name}.
struct GVWSInputParm {
  std::wstring type, name;
};
std::vector<GVWSInputParm> gvWSInputParms(const wchar_t* inputParms);

// A date-time of the form yyyy-mm-ddThh:mm:ss.sssssss+zz:xx; an empty or missing text
// gives the null date-time. The time-zone part is not used. Returns 1.
int gvWSParseDateTime(KcDateTime* value, const wchar_t* text);

// Tells the host of a failed web-service operation (notification 1537 when it asks for
// it, mask B 0x4000) and, when its answer is 0, shows the warning box "Web Service
// Error". The host's answer.
int32_t gvWSReportError(GVInstance* instance, const wchar_t* operation, int32_t row, const wchar_t* bufferName,
                        const wchar_t* location, const wchar_t* method, const wchar_t* errorText);
// The "WS info" of a location: the location itself for file:, http: and https:, else
// "Assembly:" and the location (at most 255 characters).
std::wstring gvWSInfo(const wchar_t* location);
// The text of the warning box (at most 2047 characters).
std::wstring gvWSErrorMessage(const wchar_t* operation, int32_t row, const wchar_t* bufferName, const wchar_t* info,
                              const wchar_t* method, const wchar_t* errorText);
