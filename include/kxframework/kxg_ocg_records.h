// The component generator's records: the project info record with its component records,
// the records the property pages work on, the object-name to component-name list of one
// IDL run, and the member model of an existing server interface (its operations,
// attributes and arguments), against which a generated interface is matched.
//
// Every record here lives on the shared heap (KcNew, KcDelete). A record owns the string
// objects and plain texts it holds unless a field says borrowed; plain texts are
// zero-terminated UTF-16 buffers from KcNew. Flags are 32-bit integers, 0 or 1.
#pragma once

#include <cstdint>

#include "kxframework/kxg_heap.h"
#include "kxframework/kxg_string_list.h"

struct KXIString;
struct IKcString;

// A component record: one object of the project to deploy. A plain record.
struct KXGOCGComponentInfo {
  KXG_HEAP_OPERATORS

  // The defaults: both names null, empty roles, web application, service name (one empty
  // string all records share) and additional properties, instance pooling, thread safety,
  // one service instance, port 8080.
  KXGOCGComponentInfo();
  // Every field copied; the object and component names and the additional properties are
  // new strings of the source's texts (a null source field stays null), the three KcString
  // fields are shared with a reference of their own.
  KXGOCGComponentInfo(const KXGOCGComponentInfo& other);
  // As the copy constructor, except that a null source string gives an empty string.
  KXGOCGComponentInfo& operator=(const KXGOCGComponentInfo& other);
  // Releases every string held.
  ~KXGOCGComponentInfo();

  KXIString* objectName;     // the class deployed; the record's key, compared ignoring case
  KXIString* componentName;  // the component's name in the package
  int32_t transactionType;   // 0 not supported .. 6 never
  int32_t componentType;     // 0 standard, 1 shared, 2 service
  int32_t timeout;           // seconds; -1 none
  int32_t cookie;            // deployment counter
  int32_t remoteDebugging;
  int32_t voteDemarcation;
  int32_t instancePooling;
  int32_t implementsInterface;
  int32_t implementsInterfaceStored;
  int32_t threadSafe;
  int32_t serviceInstances;
  int32_t ejbWebService;
  int32_t serverWebService;
  IKcString* roles;  // roles required, "," between them
  int32_t adminPort;
  IKcString* webApplication;
  IKcString* serviceName;
  KXIString* additionalProperties;  // "name", U+000B, "value", U+000B, ...
};

// A block of component records that carries its own count ahead of the records, so that
// it is destroyed record by record from that count. Null for a count below 1 or when memory
// runs out. The records are default records.
KXGOCGComponentInfo* KXGOCGNewComponentBlock(int32_t count);
// The number of records of a block (0 for null).
int32_t KXGOCGComponentBlockCount(const KXGOCGComponentInfo* block);
// Destroys each record of the block, then the block; null is ignored.
void KXGOCGDeleteComponentBlock(KXGOCGComponentInfo* block);
// A new block holding copies of `count` records (the copy constructor's rules), or null.
KXGOCGComponentInfo* KXGOCGCopyComponentBlock(const KXGOCGComponentInfo* records, int32_t count);

// The project info record: every setting of a component-generator project.
class KXGOCGServerInfo {
 public:
  KXG_HEAP_OPERATORS

  // The defaults: empty strings where a string is kept, null module and interface names,
  // no components, exposed variables and events, deployed IDL and properties, run-time
  // errors supported, the DEBUG symbol enabled.
  KXGOCGServerInfo();
  KXGOCGServerInfo(const KXGOCGServerInfo&) = delete;
  KXGOCGServerInfo& operator=(const KXGOCGServerInfo&) = delete;
  ~KXGOCGServerInfo();
  // 0: the deleting destructor (freeSelf 1 also frees the object).
  virtual void Destroy(int freeSelf);

  // The index of the first component record whose object name equals the name's text
  // ignoring case; -1 for a null name, no records or no match. Records without an object
  // name are passed over.
  int FindComponent(KXIString* objectName) const;
  // Replaces the component records by `block` (owned from now on; its own count).
  void SetComponents(KXGOCGComponentInfo* block);

  KXIString* packageName;
  IKcString* javaPackageName;
  KXIString* packageComment;
  KXIString* profileName;
  KXIString* hostName;
  KXIString* loginId;
  KXIString* password;
  KXIString* moduleName;     // null until a project implements an existing interface
  KXIString* interfaceName;  // null likewise
  int32_t port;
  int32_t errorOnUnsupportedTypes;
  int32_t saveLogin;
  int32_t allowNullValues;
  int32_t exposeInstanceVariables;
  int32_t exposeUserEvents;
  int32_t deployIdl;
  int32_t deployProperties;
  int32_t bindThread;
  int32_t supportRuntimeErrors;
  int32_t liveEditing;
  int32_t collapseClassHierarchy;
  int32_t fullRebuild;
  int32_t implementsInterface;
  KXGOCGComponentInfo* components;  // owned block, or null
  int32_t componentCount;
  int32_t webServiceExposed;
  int32_t webServicePort;
  KXIString* webApplication;
  KXIString* serviceName;
  KXIString* packageProperties;  // "name", U+000B, "value", U+000B, ...
  int32_t debugSymbol;
};

// Component records gathered while a project definition is read. A plain record.
class KXGOCGComponentInfoList {
 public:
  KXG_HEAP_OPERATORS

  // Capacity 5, no records in use (five default records made).
  KXGOCGComponentInfoList();
  // One record per source record: new object and component names of the source texts (""
  // for null), the numbers and flags of the stored definition; other fields default.
  KXGOCGComponentInfoList(int32_t count, const KXGOCGComponentInfo* records);
  KXGOCGComponentInfoList(const KXGOCGComponentInfoList&) = delete;
  KXGOCGComponentInfoList& operator=(const KXGOCGComponentInfoList&) = delete;
  ~KXGOCGComponentInfoList();

  // The first record whose object name equals the text ignoring case, or null.
  KXGOCGComponentInfo* Find(const wchar_t* objectName) const;
  // A new record named `objectName` ("" for null); null when memory runs out (the list is
  // then unchanged). A full list grows by 5 records.
  KXGOCGComponentInfo* Add(const wchar_t* objectName);
  KXGOCGComponentInfo* GetAt(int32_t index) const;
  int32_t GetCount() const { return count; }

  int32_t count;
  int32_t capacity;
  KXGOCGComponentInfo* records;  // owned block of `capacity` records
};

// The General page's record.
class KXGOCGGeneralInfo {
 public:
  KXG_HEAP_OPERATORS
  KXGOCGGeneralInfo();
  KXGOCGGeneralInfo(const KXGOCGGeneralInfo&) = delete;
  KXGOCGGeneralInfo& operator=(const KXGOCGGeneralInfo&) = delete;
  ~KXGOCGGeneralInfo();
  virtual void Destroy(int freeSelf);  // 0

  KXIString* packageName;
  KXIString* packageComment;
  IKcString* javaPackageName;
  KXIString* moduleName;     // borrowed
  KXIString* interfaceName;  // borrowed
  // The four flags of the page's check boxes 1017 to 1020, in their order.
  int32_t allowNullValues;
  int32_t errorOnUnsupportedTypes;
  int32_t exposeInstanceVariables;
  int32_t exposeUserEvents;
  int32_t collapseClassHierarchy;
  int32_t fullRebuild;
  int32_t implementsInterface;  // read only by the page
  int32_t debugSymbol;
};

// The Server Host page's record.
class KXGOCGOclServerInfo {
 public:
  KXG_HEAP_OPERATORS
  KXGOCGOclServerInfo();
  KXGOCGOclServerInfo(const KXGOCGOclServerInfo&) = delete;
  KXGOCGOclServerInfo& operator=(const KXGOCGOclServerInfo&) = delete;
  ~KXGOCGOclServerInfo();
  virtual void Destroy(int freeSelf);  // 0

  KXIString* profileName;
  KXIString* hostName;
  KXIString* loginId;
  KXIString* password;
  int32_t port;
  int32_t saveLogin;
};

// The Web Service page's record.
class KXGOCGWebServiceInfo {
 public:
  KXG_HEAP_OPERATORS
  KXGOCGWebServiceInfo();
  KXGOCGWebServiceInfo(const KXGOCGWebServiceInfo&) = delete;
  KXGOCGWebServiceInfo& operator=(const KXGOCGWebServiceInfo&) = delete;
  ~KXGOCGWebServiceInfo();
  virtual void Destroy(int freeSelf);  // 0

  int32_t webServiceExposed;
  int32_t webServicePort;  // 8080
  KXIString* webApplication;
  KXIString* serviceName;
};

// The Components page's record: the component block the Web Service and Advanced pages
// share; its count is the block's own (KXGOCGComponentBlockCount).
class KXGOCGObjectInfo {
 public:
  KXG_HEAP_OPERATORS
  KXGOCGObjectInfo();
  KXGOCGObjectInfo(const KXGOCGObjectInfo&) = delete;
  KXGOCGObjectInfo& operator=(const KXGOCGObjectInfo&) = delete;
  ~KXGOCGObjectInfo();
  virtual void Destroy(int freeSelf);  // 0

  KXGOCGComponentInfo* components;  // owned block, or null
};

// The Advanced page's record.
class KXGOCGAdvancedInfo {
 public:
  KXG_HEAP_OPERATORS
  KXGOCGAdvancedInfo();
  KXGOCGAdvancedInfo(const KXGOCGAdvancedInfo&) = delete;
  KXGOCGAdvancedInfo& operator=(const KXGOCGAdvancedInfo&) = delete;
  ~KXGOCGAdvancedInfo();
  virtual void Destroy(int freeSelf);  // 0

  int32_t deployIdl;
  int32_t deployProperties;
  int32_t bindThread;
  int32_t liveEditing;
  int32_t supportRuntimeErrors;
};

// The five page records of an open property sheet.
struct KXGOCGPageRecords {
  KXGOCGGeneralInfo* general;
  KXGOCGOclServerInfo* server;
  KXGOCGWebServiceInfo* webService;
  KXGOCGObjectInfo* objects;
  KXGOCGAdvancedInfo* advanced;
};

// Copies the project into the page records as the sheet opens: strings recreated from
// their texts, the module and interface names lent, the component records copied into a
// new block of the Components page. 0, or KXG_FAIL when memory runs out.
long KXGOCGCopyToPages(const KXGOCGServerInfo& project, const KXGOCGPageRecords& pages);
// Copies the accepted pages back: strings by a reference to the page's object, flags and
// numbers by value, the component block into a new block by copy assignment (with live
// editing set, no record keeps instance pooling). The module and interface names and the
// implements flag stay. 0, or KXG_FAIL when memory runs out (the project is then unchanged).
long KXGOCGCopyFromPages(const KXGOCGPageRecords& pages, KXGOCGServerInfo& project);

// Object names (the base list's items) with the component names they deploy under.
class KXGOCGCompNamelist : public KXGStringList {
 public:
  KXGOCGCompNamelist();
  KXGOCGCompNamelist(const KXGOCGCompNamelist&) = delete;
  KXGOCGCompNamelist& operator=(const KXGOCGCompNamelist&) = delete;
  ~KXGOCGCompNamelist();

  // The length of the stored copy; -1 for a null text (or no memory), -2 for an index not
  // below the base list's count.
  int SetComponentName(int index, const wchar_t* text);
  // The length of the item's component name (0 with a null text when it has none); -1
  // before any name was set, -2 for an index not below the slot count.
  int GetComponentName(int index, const wchar_t** text) const;
  // The component name the list holds for the object name (ignoring case), or null.
  const wchar_t* ComponentNameFor(const wchar_t* objectName) const;

  wchar_t** componentNames;  // owned texts, one slot per slot of the base list
  int32_t componentSlots;
};

// Interface member model of an existing server interface.
class KXGOCGInterfaceMember {
 public:
  KXG_HEAP_OPERATORS
  KXGOCGInterfaceMember() : name(nullptr) {}
  KXGOCGInterfaceMember(const KXGOCGInterfaceMember&) = delete;
  KXGOCGInterfaceMember& operator=(const KXGOCGInterfaceMember&) = delete;
  ~KXGOCGInterfaceMember();

  // 0: frees the old name and stores a copy; its length, or -1 for null or no memory.
  virtual int SetName(const wchar_t* text);
  // 1
  virtual const wchar_t* GetName();

  wchar_t* name;
};

class KXGOCGAttribute : public KXGOCGInterfaceMember {
 public:
  // Name and type copied, value stored; with `isTypedef`, a dimensions text makes an array
  // (its text kept), none a sequence.
  KXGOCGAttribute(const wchar_t* type, const wchar_t* name, int isTypedef, const wchar_t* dimensions, int32_t value);
  ~KXGOCGAttribute();

  virtual const wchar_t* GetType();        // 2
  virtual const wchar_t* GetDimensions();  // 3
  virtual int32_t GetValue();              // 4
  virtual int IsArray();                   // 5
  virtual int IsSequence();                // 6
  virtual void SetArray(int flag);         // 7
  virtual void SetSequence(int flag);      // 8

  // 1 when both types are present and alike (two basic IDL types equal ignoring case, or
  // two non-basic types), with equal values, shapes and dimensions.
  int Matches(KXGOCGAttribute* other);
  // Equal names (two missing names are equal), then Matches.
  int MatchesWithName(KXGOCGAttribute* other);

  wchar_t* typeName;
  int32_t value;
  int32_t isArray;
  int32_t isSequence;
  wchar_t* dimensions;
};

class KXGOCGArgument : public KXGOCGAttribute {
 public:
  KXGOCGArgument(const wchar_t* mode, const wchar_t* type, const wchar_t* name, int isTypedef,
                 const wchar_t* dimensions, int32_t value);
  ~KXGOCGArgument();

  // Equal modes (two missing modes are equal), then Matches.
  int MatchesWithMode(KXGOCGArgument* other);

  wchar_t* mode;  // "in", "out" or "inout"
};

class KXGOCGMethod : public KXGOCGInterfaceMember {
 public:
  explicit KXGOCGMethod(const wchar_t* name);
  ~KXGOCGMethod();

  virtual KXGOCGAttribute* GetReturn();  // 2
  virtual int GetArgumentCount();        // 3

  // The index of the new argument, -1 when no memory (the array grows by 5).
  int AddArgument(const wchar_t* mode, const wchar_t* type, const wchar_t* name, int isTypedef,
                  const wchar_t* dimensions, int32_t value);
  // Replaces the return value by a new attribute without a name; 0, or KXG_FAIL.
  long SetReturn(const wchar_t* type, int isTypedef, const wchar_t* dimensions, int32_t value);
  KXGOCGArgument* GetArgument(int index);
  // The index of the first argument that MatchesWithName the attribute; -1 when none.
  int FindArgument(KXGOCGAttribute* attribute);

  KXGOCGAttribute* returnValue;  // owned, or null
  int32_t argumentCapacity;
  int32_t argumentCount;
  KXGOCGArgument** arguments;  // owned
};

// The operations and attributes of one interface. A plain record.
struct KXGOCGInterfaceModel {
  KXG_HEAP_OPERATORS
  KXGOCGInterfaceModel();
  KXGOCGInterfaceModel(const KXGOCGInterfaceModel&) = delete;
  KXGOCGInterfaceModel& operator=(const KXGOCGInterfaceModel&) = delete;
  ~KXGOCGInterfaceModel() { Clear(); }

  int SetName(const wchar_t* text);  // length, or -1
  // The new operation count, or -1 when no memory. Both arrays grow by 10.
  int AddMethod(const wchar_t* methodName);
  // The new attribute count, or -1 when no memory.
  int AddAttribute(const wchar_t* type, const wchar_t* attributeName, int isTypedef, const wchar_t* dimensions,
                   int32_t value);
  KXGOCGAttribute* GetAttribute(int index) const;
  KXGOCGMethod* GetMethod(int index) const;
  // The index of the first operation matching `method`: names equal ignoring case, each
  // cut at its first "__"; equal return values and argument counts; each argument pair
  // alike with equal modes. `overloaded` tells whether the operation's name carries a
  // "__" suffix. -1 when none matches.
  int FindMethod(KXGOCGMethod* method, int* overloaded) const;
  // Frees the name, every member and both arrays; the record is zeroed.
  void Clear();

  wchar_t* name;
  int32_t operationCapacity;
  int32_t operationCount;
  int32_t attributeCapacity;
  int32_t attributeCount;
  KXGOCGAttribute** attributes;
  KXGOCGMethod** operations;
};
