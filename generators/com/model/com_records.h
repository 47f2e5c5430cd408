// The records every step of a COM component build shares: the server record, one object
// record per component class (its coclass, interface, identities, ProgID and member
// selections), the path record, and the small services around them (the typed reader of
// generation options, GUID texts, a class's stored COM properties, the object-name prefix
// stripper).
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "kxframework/kxg_heap.h"
#include "kxframework/kxg_linked_list.h"
#include "kxframework/kxg_options.h"
#include "kxruntime/rt_generator.h"

// The COM generator's own small failure codes (beside KXG_FAIL).
#define KXCOM_E_NAMES ((HRESULT)-8012)      // the output folder or server name cannot be read
#define KXCOM_E_NOOBJINFO ((HRESULT)-8013)  // no object record of that name
#define KXCOM_E_NORECORD ((HRESULT)-8014)   // an emitter found no record for its class
#define KXCOM_E_NOMEMORY ((HRESULT)-8015)   // memory ran out making a record
#define KXCOM_E_ARGUMENT ((HRESULT)-8016)   // a missing argument (FormatGuid, NewObjInfo)

// Server types, threading models, interface types.
enum : int32_t { KXCOM_SERVER_INPROC = 0, KXCOM_SERVER_LOCAL = 1, KXCOM_SERVER_REMOTE = 2 };
enum : int32_t { KXCOM_THREAD_STA = 0, KXCOM_THREAD_MTA = 1, KXCOM_THREAD_RENTAL = 2 };
enum : int32_t { KXCOM_INTERFACE_DUAL = 1, KXCOM_INTERFACE_CUSTOM = 2, KXCOM_INTERFACE_CUSTOM_USERDATA = 3 };

// An object has room for this many interfaces.
#define KXCOM_MAXINTERFACES 1

// Small helpers over the run-time's strings and reflection.
std::wstring KXCOMText(KXIString* string);                       // "" for null
HRESULT KXCOMTypeName(KXITypeDef* typeDef, std::wstring* name);  // GetName's text (KXG_FAIL for null)
HRESULT KXCOMNewString(const std::wstring& text, KXIString** out);

// A held string reference that releases what it holds (null allowed).
class KXCOMString {
 public:
  KXCOMString() = default;
  explicit KXCOMString(const wchar_t* text) { Set(text); }
  KXCOMString(const KXCOMString& other) { Set(other.Text()); }
  KXCOMString& operator=(const KXCOMString& other);
  ~KXCOMString() { Clear(); }

  // A new string of a copy of the text (null text or a failed creation: null). 0, or the
  // creation's failure.
  HRESULT Set(const wchar_t* text);
  void Clear();
  KXIString* Get() const { return string_; }
  bool IsNull() const { return string_ == nullptr; }
  // The text, "" when null.
  const wchar_t* Text() const;

 private:
  KXIString* string_ = nullptr;
};

// The server record: the project's server, type library and compile settings.
class KXCOM_GenServerInfo {
 public:
  KXG_HEAP_OPERATORS
  KXCOM_GenServerInfo();
  // A copy holds the two objects once more.
  KXCOM_GenServerInfo(const KXCOM_GenServerInfo& other);
  KXCOM_GenServerInfo& operator=(const KXCOM_GenServerInfo&) = delete;
  virtual ~KXCOM_GenServerInfo();
  virtual void Destroy(int freeSelf) { KXGDestroy(this, freeSelf); }  // 0

  int32_t serverType = KXCOM_SERVER_INPROC;
  int32_t unused = 0;
  int32_t threadingModel = KXCOM_THREAD_STA;
  int32_t interfaceType = KXCOM_INTERFACE_DUAL;
  KXCOMString serverName;  // the server file's base name
  KXCOMString serverFile;  // full path of the server file
  KXCOMString idlFile;     // full path of the IDL file
  KXCOMString comment;     // the project description, the IDL library's help string
  KXCOMString reservedText1;
  KXCOMString reservedText2;
  int32_t newTypeLibId = 0;
  GUID libId = GUID_NULL;
  int32_t lcid = 0;
  uint16_t majorVersion = 1;
  uint16_t minorVersion = 0;
  int32_t secondTypeLibFlag = 0;
  KXCOMString typeLibHelpString;
  int32_t automaticHelpString = 1;
  int32_t helpContext = 0;
  KXCOMString helpFile;  // null: none
  GUID appId = GUID_NULL;
  KXCOMString outputDirectory;  // drive and folder of the server file, no trailing backslash
  int32_t keepSources = 0;
  int32_t collapseHierarchy = 1;
  int32_t useExceptions = 0;
  int32_t compileDebug = 0;
  int32_t optimization = 0;                     // 0 none, 1 size, 2 speed
  KXIUnknown* objects[2] = {nullptr, nullptr};  // held, released with the record
  int32_t debugSymbol = 1;
};

// One member selection: a member's name and its value (nonzero selects it).
struct KXCOMSelection {
  std::wstring name;
  int32_t value = 0;
};

// The selections of one member kind of an object, in the order they were added. Names
// compare without regard to case.
class KXCOMSelectionList {
 public:
  // Appends {name, value} at the tail.
  void Add(const wchar_t* name, int32_t value);
  // The value of the first entry of that name, 0 when none.
  int32_t Get(const wchar_t* name) const;
  void Clear() { entries_.clear(); }
  int32_t Count() const { return static_cast<int32_t>(entries_.size()); }
  const KXCOMSelection& At(int32_t index) const { return entries_[index]; }

 private:
  std::vector<KXCOMSelection> entries_;
};

// AddSelection / GetSelection by a definition's name (a failing name read adds nothing,
// resp. gives 0); ClearSelections.
HRESULT AddSelection(KXCOMSelectionList* list, KXIVariableDef* definition, int32_t value);
HRESULT AddSelection(KXCOMSelectionList* list, KXIScriptDef* definition, int32_t value);
int32_t GetSelection(const KXCOMSelectionList* list, KXIVariableDef* definition);
int32_t GetSelection(const KXCOMSelectionList* list, KXIScriptDef* definition);
void ClearSelections(KXCOMSelectionList* list);

// One interface of an object.
struct KXCOMInterfaceEntry {
  GUID iid = GUID_NULL;
  KXCOMString text;  // none at creation
  KXCOMString name;
  int32_t value = 0;
  int32_t type = KXCOM_INTERFACE_DUAL;
  int32_t value2 = 1;
};

// The object record: one per Korlang object of the server. Copying gives new strings of
// the same texts, the numbers and GUIDs, and empty selection lists.
class KXCOM_GenObjInfo {
 public:
  KXG_HEAP_OPERATORS
  KXCOM_GenObjInfo() = default;
  KXCOM_GenObjInfo(const KXCOM_GenObjInfo& other);
  KXCOM_GenObjInfo& operator=(const KXCOM_GenObjInfo&) = delete;
  virtual ~KXCOM_GenObjInfo() = default;
  virtual void Destroy(int freeSelf) { KXGDestroy(this, freeSelf); }  // 0

  // Sets the version text and the two numbers read from it ("%d%c%d"; 0 when missing).
  HRESULT SetVersion(const wchar_t* text);

  KXCOMString coclassName;
  int32_t numbers[2] = {0, 0};
  GUID clsid = GUID_NULL;
  KXCOMString text;  // none at creation
  int32_t interfaceCount = 1;
  KXCOMInterfaceEntry interfaces[KXCOM_MAXINTERFACES];
  KXCOMString progId;  // version-independent
  KXCOMString version;
  int32_t versionMajor = 0;
  int32_t versionMinor = 0;
  KXCOMString objectName;  // the Korlang class name, the key of FindObjInfo
  int32_t flag = 1;
  KXCOMString transactionSupport;
  KXCOMString componentSecurity;
  int32_t storedProperties = 0;
  int32_t variableAccessors = 1;
  int32_t refArgsAsVariants = 0;
  int32_t omitUnsupported = 0;
  KXCOMSelectionList selectedVariables;
  KXCOMSelectionList selectedScripts;
};

// The path record: a path and its file-name part (with its extension).
class KXCOMPathRecord {
 public:
  HRESULT SetPath(const wchar_t* path);
  KXCOMString path;
  KXCOMString fileName;
  int32_t value = 1;
};

// The object record of that name (without regard to case) in a list of KXCOM_GenObjInfo:
// 0 and the first such record, KXCOM_E_NOOBJINFO when there is none, E_INVALIDARG for a
// missing name or out argument.
HRESULT FindObjInfo(KXGLinkedList* records, const wchar_t* objectName, KXCOM_GenObjInfo** record);

// The GUID's text: form 0 "{8-4-4-4-12}" upper case, form 1 without the braces, form 2 a C
// initializer "{0x........,0x....,0x....,{0x..,...}}". The text is a new block freed with
// KcDelete. KXCOM_E_ARGUMENT for a null out, KXG_FAIL (null text) for another form.
HRESULT FormatGuid(const GUID& guid, int32_t form, wchar_t** text);
// The same into a std::wstring ("" on failure).
std::wstring FormatGuidText(const GUID& guid, int32_t form);

// Reads one named generation option: longs ("SERVER_TYPE", "SERVER_THREADMODEL",
// "SERVER_INTERFTYPE", "CURR_INTERFACETYPE", "KXLIBTYPE", "COMPILEROPTIMIZE") and booleans
// ("CREATENEWTYPELIBID", "GENSOURCEFOR_MSVC", "KEEPSOURCES", "COLLAPSEHIERARCHY",
// "USEEXCEPTIONS", "COMPILEDEBUG") into `number`; texts ("SERVER_FILENAME",
// "IDL_FILENAME", "COMMENT", "OUTPUTPATH") as a KXIString* (one reference) and objects
// ("COMOBJ_DATA", "GEN_HOST") as the object's pointer into `pointer`. KXG_FAIL for an
// unknown name or a missing out argument of the kind's form; a pointer out is null when
// the option cannot be read.
HRESULT GetGenerationOption(KXGOptions* options, const wchar_t* name, int32_t* number, void** pointer);
// Stores an object pointer (not held) as an option value that GetGenerationOption reads
// back ("COMOBJ_DATA", "GEN_HOST"); a text option ("OUTPUTPATH", ...) and a long option.
HRESULT SetObjectOption(KXGOptions* options, const wchar_t* name, void* object);
HRESULT SetTextOption(KXGOptions* options, const wchar_t* name, const wchar_t* text);
HRESULT SetLongOption(KXGOptions* options, const wchar_t* name, int32_t number);
// Stores the interface type being written under "CURR_INTERFACETYPE" (replacing an
// earlier value).
HRESULT SetCurrentInterfaceType(KXGOptions* options, int32_t interfaceType);

// The class's stored COM property named by string `stringId` of the module: its text into
// the buffer (at most capacity characters with the terminator). E_FAIL for a missing or
// empty property (the buffer untouched), E_INVALIDARG for missing arguments.
HRESULT ReadClassComProperty(KXIClassDef* classDef, UINT stringId, wchar_t* buffer, int32_t capacity);

// The name without a leading "uo_", "u_" or "nvo_" (compared without regard to case),
// else whole, into the buffer (cut to capacity - 1 characters).
void StripObjectPrefix(const wchar_t* name, wchar_t* buffer, int32_t capacity);

// A new record (interface count 1): KXCOM_E_ARGUMENT when the coclass name, the
// interface name, the ProgID, the version or the object name is missing, KXCOM_E_NOMEMORY
// when memory runs out, a GUID text that does not parse the parse's failure.
HRESULT NewObjInfo(KXCOM_GenObjInfo** record, const wchar_t* coclassName, const wchar_t* interfaceName,
                   int32_t interfaceType, const wchar_t* progId, const wchar_t* version, const wchar_t* clsidText,
                   const wchar_t* iidText, const wchar_t* objectName, const wchar_t* transactionSupport,
                   const wchar_t* componentSecurity, int32_t storedProperties, int32_t variableAccessors,
                   int32_t refArgsAsVariants, int32_t omitUnsupported);
// The record made for a newly selected class from its stored COM properties and the
// defaults; null when it could not be made.
KXCOM_GenObjInfo* CreateObjInfoFromClass(KXIClassDef* classDef, const wchar_t* className);
// The same after looking the class up by name; null when it is not found.
KXCOM_GenObjInfo* CreateObjInfoByName(KXIClassLookup* lookup, const wchar_t* className);

// Deletes every record of the list (KXCOM_GenObjInfo) and empties it.
void DeleteObjInfoList(KXGLinkedList* records);
