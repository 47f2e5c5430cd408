// The component generator's project, component and page records, its component-name list
// and the member model of an existing server interface.
#include "kxframework/kxg_ocg_records.h"

#include <cwchar>
#include <cstring>

#include <kxcommon/kc_pool.h>
#include <kxcommon/kc_string.h>
#include <kxruntime/rt_generator.h>

namespace {

const wchar_t* TextOf(KXIString* text) {
  const wchar_t* value = nullptr;
  if (!text || text->GetText(&value) < 0) return nullptr;
  return value;
}

const wchar_t* TextOf(IKcString* text) {
  const wchar_t* value = nullptr;
  if (!text || text->GetText(&value) < 0) return nullptr;
  return value;
}

KXIString* NewString(const wchar_t* text) {
  KXIString* made = nullptr;
  if (CreateKXIString(text ? text : L"", &made) < 0) return nullptr;
  return made;
}

IKcString* NewKcString(const wchar_t* text) {
  IKcString* made = nullptr;
  if (KcStringCreate(text ? text : L"", &made) < 0) return nullptr;
  return made;
}

// The empty string the default KcString fields of every component record share (those
// fields may be shared, see the copy constructor): a new reference to it, or null when it
// could not be made. One reference stays here for the life of the process.
IKcString* SharedEmpty() {
  static IKcString* const empty = NewKcString(L"");
  if (empty) empty->AddRef();
  return empty;
}

template <class T>
void Drop(T*& object) {
  if (object) object->Release();
  object = nullptr;
}

template <class T>
void Share(T*& field, T* source) {
  if (source) source->AddRef();
  if (field) field->Release();
  field = source;
}

wchar_t* CopyText(const wchar_t* text) {
  if (!text) return nullptr;
  const size_t length = wcslen(text);
  auto* copy = static_cast<wchar_t*>(KcNew((length + 1) * sizeof(wchar_t)));
  if (copy) memcpy(copy, text, (length + 1) * sizeof(wchar_t));
  return copy;
}

void FreeText(wchar_t*& text) {
  if (text) KcDelete(text);
  text = nullptr;
}

int EqualNoCase(const wchar_t* a, const wchar_t* b) { return a && b && _wcsicmp(a, b) == 0; }

// Exact equality where two missing texts are equal.
int SameOrBothMissing(const wchar_t* a, const wchar_t* b) {
  if (!a || !b) return a == b;
  return wcscmp(a, b) == 0;
}

// The block's count sits ahead of its records, padded to their alignment.
constexpr size_t kBlockHead = alignof(KXGOCGComponentInfo) > sizeof(int32_t) ? alignof(KXGOCGComponentInfo)
                                                                             : sizeof(int32_t);

int32_t* BlockCountOf(const KXGOCGComponentInfo* block) {
  return reinterpret_cast<int32_t*>(reinterpret_cast<char*>(const_cast<KXGOCGComponentInfo*>(block)) - kBlockHead);
}

// A new array of `capacity` zeroed pointers holding the first `used` of `old`, or null.
template <class T>
T** GrowArray(T** old, int32_t used, int32_t capacity) {
  auto** grown = static_cast<T**>(KcNew(static_cast<size_t>(capacity) * sizeof(T*)));
  if (!grown) return nullptr;
  memset(grown, 0, static_cast<size_t>(capacity) * sizeof(T*));
  if (old && used > 0) memcpy(grown, old, static_cast<size_t>(used) * sizeof(T*));
  return grown;
}

// The name cut at its first "__", compared ignoring case.
bool SameBaseName(const wchar_t* a, const wchar_t* b) {
  if (!a || !b) return false;
  const wchar_t* endA = wcsstr(a, L"__");
  const wchar_t* endB = wcsstr(b, L"__");
  const size_t lengthA = endA ? static_cast<size_t>(endA - a) : wcslen(a);
  const size_t lengthB = endB ? static_cast<size_t>(endB - b) : wcslen(b);
  return lengthA == lengthB && _wcsnicmp(a, b, lengthA) == 0;
}

const wchar_t* const kBasicTypes[] = {L"boolean",       L"char",      L"short",          L"unsigned short", L"long",
                                      L"unsigned long", L"float",     L"double",         L"BCD::Decimal",   L"string",
                                      L"MJD::Date",     L"MJD::Time", L"MJD::Timestamp", L"BCD::Binary",    L"void"};

// Looked up ignoring case, as two basic types compare: "Long" is the basic type long.
bool IsBasicType(const wchar_t* type) {
  for (const wchar_t* basic : kBasicTypes) {
    if (_wcsicmp(basic, type) == 0) return true;
  }
  return false;
}

}  // namespace

// ---- Component records ----

KXGOCGComponentInfo::KXGOCGComponentInfo()
    : objectName(nullptr),
      componentName(nullptr),
      transactionType(0),
      componentType(0),
      timeout(0),
      cookie(0),
      remoteDebugging(0),
      voteDemarcation(0),
      instancePooling(1),
      implementsInterface(0),
      implementsInterfaceStored(0),
      threadSafe(1),
      serviceInstances(1),
      ejbWebService(0),
      serverWebService(0),
      roles(SharedEmpty()),
      adminPort(8080),
      webApplication(SharedEmpty()),
      serviceName(SharedEmpty()),
      additionalProperties(NewString(L"")) {}

KXGOCGComponentInfo::KXGOCGComponentInfo(const KXGOCGComponentInfo& other)
    : objectName(other.objectName ? NewString(TextOf(other.objectName)) : nullptr),
      componentName(other.componentName ? NewString(TextOf(other.componentName)) : nullptr),
      transactionType(other.transactionType),
      componentType(other.componentType),
      timeout(other.timeout),
      cookie(other.cookie),
      remoteDebugging(other.remoteDebugging),
      voteDemarcation(other.voteDemarcation),
      instancePooling(other.instancePooling),
      implementsInterface(other.implementsInterface),
      implementsInterfaceStored(other.implementsInterfaceStored),
      threadSafe(other.threadSafe),
      serviceInstances(other.serviceInstances),
      ejbWebService(other.ejbWebService),
      serverWebService(other.serverWebService),
      roles(nullptr),
      adminPort(other.adminPort),
      webApplication(nullptr),
      serviceName(nullptr),
      additionalProperties(other.additionalProperties ? NewString(TextOf(other.additionalProperties)) : nullptr) {
  Share(roles, other.roles);
  Share(webApplication, other.webApplication);
  Share(serviceName, other.serviceName);
}

KXGOCGComponentInfo& KXGOCGComponentInfo::operator=(const KXGOCGComponentInfo& other) {
  if (this == &other) return *this;
  // The new strings are made before the old ones go, so that a source sharing them stays.
  KXIString* newObject = NewString(TextOf(other.objectName));
  KXIString* newComponent = NewString(TextOf(other.componentName));
  KXIString* newProperties = NewString(TextOf(other.additionalProperties));
  Drop(objectName);
  Drop(componentName);
  Drop(additionalProperties);
  objectName = newObject;
  componentName = newComponent;
  additionalProperties = newProperties;
  transactionType = other.transactionType;
  componentType = other.componentType;
  timeout = other.timeout;
  cookie = other.cookie;
  remoteDebugging = other.remoteDebugging;
  voteDemarcation = other.voteDemarcation;
  instancePooling = other.instancePooling;
  implementsInterface = other.implementsInterface;
  implementsInterfaceStored = other.implementsInterfaceStored;
  threadSafe = other.threadSafe;
  serviceInstances = other.serviceInstances;
  ejbWebService = other.ejbWebService;
  serverWebService = other.serverWebService;
  Share(roles, other.roles);
  adminPort = other.adminPort;
  Share(webApplication, other.webApplication);
  Share(serviceName, other.serviceName);
  return *this;
}

KXGOCGComponentInfo::~KXGOCGComponentInfo() {
  Drop(objectName);
  Drop(componentName);
  Drop(roles);
  Drop(webApplication);
  Drop(serviceName);
  Drop(additionalProperties);
}

namespace {

// Raw storage for `count` records with the count ahead of them; the records unbuilt.
KXGOCGComponentInfo* NewRawBlock(int32_t count) {
  if (count < 1) return nullptr;
  char* raw = static_cast<char*>(KcNew(kBlockHead + static_cast<size_t>(count) * sizeof(KXGOCGComponentInfo)));
  if (!raw) return nullptr;
  auto* records = reinterpret_cast<KXGOCGComponentInfo*>(raw + kBlockHead);
  *BlockCountOf(records) = count;
  return records;
}

}  // namespace

KXGOCGComponentInfo* KXGOCGNewComponentBlock(int32_t count) {
  KXGOCGComponentInfo* records = NewRawBlock(count);
  for (int32_t i = 0; records && i < count; ++i) new (&records[i]) KXGOCGComponentInfo();
  return records;
}

KXGOCGComponentInfo* KXGOCGCopyComponentBlock(const KXGOCGComponentInfo* source, int32_t count) {
  if (!source) return nullptr;
  KXGOCGComponentInfo* records = NewRawBlock(count);
  for (int32_t i = 0; records && i < count; ++i) new (&records[i]) KXGOCGComponentInfo(source[i]);
  return records;
}

int32_t KXGOCGComponentBlockCount(const KXGOCGComponentInfo* block) { return block ? *BlockCountOf(block) : 0; }

void KXGOCGDeleteComponentBlock(KXGOCGComponentInfo* block) {
  if (!block) return;
  const int32_t count = *BlockCountOf(block);
  for (int32_t i = 0; i < count; ++i) block[i].~KXGOCGComponentInfo();
  KcDelete(BlockCountOf(block));
}

// ---- The project info record ----

KXGOCGServerInfo::KXGOCGServerInfo()
    : packageName(NewString(L"")),
      javaPackageName(NewKcString(L"")),
      packageComment(NewString(L"")),
      profileName(NewString(L"")),
      hostName(NewString(L"")),
      loginId(NewString(L"")),
      password(NewString(L"")),
      moduleName(nullptr),
      interfaceName(nullptr),
      port(0),
      errorOnUnsupportedTypes(0),
      saveLogin(0),
      allowNullValues(0),
      exposeInstanceVariables(1),
      exposeUserEvents(1),
      deployIdl(1),
      deployProperties(1),
      bindThread(0),
      supportRuntimeErrors(1),
      liveEditing(0),
      collapseClassHierarchy(0),
      fullRebuild(0),
      implementsInterface(0),
      components(nullptr),
      componentCount(0),
      webServiceExposed(0),
      webServicePort(0),
      webApplication(NewString(L"")),
      serviceName(NewString(L"")),
      packageProperties(NewString(L"")),
      debugSymbol(1) {}

KXGOCGServerInfo::~KXGOCGServerInfo() {
  Drop(packageName);
  Drop(javaPackageName);
  Drop(packageComment);
  Drop(profileName);
  Drop(hostName);
  Drop(loginId);
  Drop(password);
  Drop(moduleName);
  Drop(interfaceName);
  KXGOCGDeleteComponentBlock(components);
  components = nullptr;
  componentCount = 0;
  Drop(webApplication);
  Drop(serviceName);
  Drop(packageProperties);
}

void KXGOCGServerInfo::Destroy(int freeSelf) { KXGDestroy(this, freeSelf); }

int KXGOCGServerInfo::FindComponent(KXIString* objectName) const {
  const wchar_t* wanted = TextOf(objectName);
  if (!wanted || !components) return -1;
  for (int32_t i = 0; i < componentCount; ++i) {
    if (components[i].objectName && EqualNoCase(TextOf(components[i].objectName), wanted)) return i;
  }
  return -1;
}

void KXGOCGServerInfo::SetComponents(KXGOCGComponentInfo* block) {
  if (block == components) return;
  KXGOCGDeleteComponentBlock(components);
  components = block;
  componentCount = KXGOCGComponentBlockCount(block);
}

// ---- The gathering list ----

KXGOCGComponentInfoList::KXGOCGComponentInfoList() : count(0), capacity(0), records(KXGOCGNewComponentBlock(5)) {
  if (records) capacity = 5;
}

KXGOCGComponentInfoList::KXGOCGComponentInfoList(int32_t sourceCount, const KXGOCGComponentInfo* source)
    : count(0), capacity(0), records(nullptr) {
  if (sourceCount < 1 || !source) return;
  records = KXGOCGNewComponentBlock(sourceCount);
  if (!records) return;
  capacity = count = sourceCount;
  for (int32_t i = 0; i < sourceCount; ++i) {
    KXGOCGComponentInfo& made = records[i];
    const KXGOCGComponentInfo& from = source[i];
    made.objectName = NewString(TextOf(from.objectName));
    made.componentName = NewString(TextOf(from.componentName));
    made.transactionType = from.transactionType;
    made.componentType = from.componentType;
    made.timeout = from.timeout;
    made.cookie = from.cookie;
    made.remoteDebugging = from.remoteDebugging;
    made.voteDemarcation = from.voteDemarcation;
    made.instancePooling = from.instancePooling;
    made.implementsInterfaceStored = from.implementsInterfaceStored;
    made.threadSafe = from.threadSafe;
    made.serviceInstances = from.serviceInstances;
  }
}

KXGOCGComponentInfoList::~KXGOCGComponentInfoList() { KXGOCGDeleteComponentBlock(records); }

KXGOCGComponentInfo* KXGOCGComponentInfoList::Find(const wchar_t* objectName) const {
  if (!objectName) return nullptr;
  for (int32_t i = 0; i < count; ++i) {
    if (records[i].objectName && EqualNoCase(TextOf(records[i].objectName), objectName)) return &records[i];
  }
  return nullptr;
}

KXGOCGComponentInfo* KXGOCGComponentInfoList::Add(const wchar_t* objectName) {
  KXIString* name = NewString(objectName);
  if (!name) return nullptr;
  if (count >= capacity) {
    KXGOCGComponentInfo* grown = KXGOCGNewComponentBlock(capacity + 5);
    if (!grown) {
      name->Release();
      return nullptr;
    }
    for (int32_t i = 0; i < count; ++i) grown[i] = records[i];
    KXGOCGDeleteComponentBlock(records);
    records = grown;
    capacity += 5;
  }
  KXGOCGComponentInfo& made = records[count];
  Drop(made.objectName);
  made.objectName = name;
  ++count;
  return &made;
}

KXGOCGComponentInfo* KXGOCGComponentInfoList::GetAt(int32_t index) const {
  return index >= 0 && index < count ? &records[index] : nullptr;
}

// ---- Page records ----

KXGOCGGeneralInfo::KXGOCGGeneralInfo()
    : packageName(NewString(L"")),
      packageComment(NewString(L"")),
      javaPackageName(NewKcString(L"")),
      moduleName(nullptr),
      interfaceName(nullptr),
      allowNullValues(0),
      errorOnUnsupportedTypes(0),
      exposeInstanceVariables(1),
      exposeUserEvents(1),
      collapseClassHierarchy(0),
      fullRebuild(0),
      implementsInterface(0),
      debugSymbol(1) {}

KXGOCGGeneralInfo::~KXGOCGGeneralInfo() {
  Drop(packageName);
  Drop(packageComment);
  Drop(javaPackageName);
}

void KXGOCGGeneralInfo::Destroy(int freeSelf) { KXGDestroy(this, freeSelf); }

KXGOCGOclServerInfo::KXGOCGOclServerInfo()
    : profileName(NewString(L"")),
      hostName(NewString(L"")),
      loginId(NewString(L"")),
      password(NewString(L"")),
      port(0),
      saveLogin(0) {}

KXGOCGOclServerInfo::~KXGOCGOclServerInfo() {
  Drop(profileName);
  Drop(hostName);
  Drop(loginId);
  Drop(password);
}

void KXGOCGOclServerInfo::Destroy(int freeSelf) { KXGDestroy(this, freeSelf); }

KXGOCGWebServiceInfo::KXGOCGWebServiceInfo()
    : webServiceExposed(0), webServicePort(8080), webApplication(NewString(L"")), serviceName(NewString(L"")) {}

KXGOCGWebServiceInfo::~KXGOCGWebServiceInfo() {
  Drop(webApplication);
  Drop(serviceName);
}

void KXGOCGWebServiceInfo::Destroy(int freeSelf) { KXGDestroy(this, freeSelf); }

KXGOCGObjectInfo::KXGOCGObjectInfo() : components(nullptr) {}

KXGOCGObjectInfo::~KXGOCGObjectInfo() { KXGOCGDeleteComponentBlock(components); }

void KXGOCGObjectInfo::Destroy(int freeSelf) { KXGDestroy(this, freeSelf); }

KXGOCGAdvancedInfo::KXGOCGAdvancedInfo()
    : deployIdl(1), deployProperties(1), bindThread(0), liveEditing(0), supportRuntimeErrors(0) {}

KXGOCGAdvancedInfo::~KXGOCGAdvancedInfo() = default;

void KXGOCGAdvancedInfo::Destroy(int freeSelf) { KXGDestroy(this, freeSelf); }

// ---- Copying between the project and the pages ----

namespace {

// Replaces `field` by a new string of the source's text; false when none could be made.
bool Recreate(KXIString*& field, KXIString* source) {
  KXIString* made = NewString(TextOf(source));
  if (!made) return false;
  Drop(field);
  field = made;
  return true;
}

bool Recreate(IKcString*& field, IKcString* source) {
  IKcString* made = NewKcString(TextOf(source));
  if (!made) return false;
  Drop(field);
  field = made;
  return true;
}

}  // namespace

long KXGOCGCopyToPages(const KXGOCGServerInfo& project, const KXGOCGPageRecords& pages) {
  bool ok = true;
  if (KXGOCGGeneralInfo* general = pages.general) {
    ok &= Recreate(general->packageName, project.packageName);
    ok &= Recreate(general->packageComment, project.packageComment);
    ok &= Recreate(general->javaPackageName, project.javaPackageName);
    if (project.moduleName) general->moduleName = project.moduleName;
    if (project.interfaceName) general->interfaceName = project.interfaceName;
    general->allowNullValues = project.allowNullValues;
    general->errorOnUnsupportedTypes = project.errorOnUnsupportedTypes;
    general->exposeInstanceVariables = project.exposeInstanceVariables;
    general->exposeUserEvents = project.exposeUserEvents;
    general->collapseClassHierarchy = project.collapseClassHierarchy;
    general->fullRebuild = project.fullRebuild;
    general->implementsInterface = project.implementsInterface;
    general->debugSymbol = project.debugSymbol;
  }
  if (KXGOCGOclServerInfo* server = pages.server) {
    ok &= Recreate(server->profileName, project.profileName);
    ok &= Recreate(server->hostName, project.hostName);
    ok &= Recreate(server->loginId, project.loginId);
    ok &= Recreate(server->password, project.password);
    server->port = project.port;
    server->saveLogin = project.saveLogin;
  }
  if (KXGOCGWebServiceInfo* web = pages.webService) {
    web->webServiceExposed = project.webServiceExposed;
    web->webServicePort = project.webServicePort;
    ok &= Recreate(web->webApplication, project.webApplication);
    ok &= Recreate(web->serviceName, project.serviceName);
  }
  if (KXGOCGObjectInfo* objects = pages.objects) {
    KXGOCGComponentInfo* block = KXGOCGCopyComponentBlock(project.components, project.componentCount);
    if (project.components && project.componentCount > 0 && !block) {
      ok = false;
    } else {
      for (int32_t i = 0; block && i < project.componentCount; ++i) {
        // The names are always strings of the page's own, "" where the project has none.
        if (!block[i].objectName) block[i].objectName = NewString(L"");
        if (!block[i].componentName) block[i].componentName = NewString(L"");
      }
      KXGOCGDeleteComponentBlock(objects->components);
      objects->components = block;
    }
  }
  if (KXGOCGAdvancedInfo* advanced = pages.advanced) {
    advanced->deployIdl = project.deployIdl;
    advanced->deployProperties = project.deployProperties;
    advanced->bindThread = project.bindThread;
    advanced->liveEditing = project.liveEditing;
    advanced->supportRuntimeErrors = project.supportRuntimeErrors;
  }
  return ok ? 0 : KXG_FAIL;
}

long KXGOCGCopyFromPages(const KXGOCGPageRecords& pages, KXGOCGServerInfo& project) {
  // The component block first: it is the one step that can run out of memory.
  KXGOCGComponentInfo* block = nullptr;
  int32_t count = 0;
  const bool copyComponents = pages.objects != nullptr;
  if (copyComponents && pages.objects->components) {
    count = KXGOCGComponentBlockCount(pages.objects->components);
    block = KXGOCGNewComponentBlock(count);
    if (!block) return KXG_FAIL;
    const bool live = pages.advanced ? pages.advanced->liveEditing != 0 : project.liveEditing != 0;
    for (int32_t i = 0; i < count; ++i) {
      block[i] = pages.objects->components[i];
      if (live) block[i].instancePooling = 0;
    }
  }
  if (const KXGOCGGeneralInfo* general = pages.general) {
    Share(project.packageName, general->packageName);
    Share(project.packageComment, general->packageComment);
    Share(project.javaPackageName, general->javaPackageName);
    project.allowNullValues = general->allowNullValues;
    project.errorOnUnsupportedTypes = general->errorOnUnsupportedTypes;
    project.exposeInstanceVariables = general->exposeInstanceVariables;
    project.exposeUserEvents = general->exposeUserEvents;
    project.collapseClassHierarchy = general->collapseClassHierarchy;
    project.fullRebuild = general->fullRebuild;
    project.debugSymbol = general->debugSymbol;
  }
  if (const KXGOCGOclServerInfo* server = pages.server) {
    Share(project.profileName, server->profileName);
    Share(project.hostName, server->hostName);
    Share(project.loginId, server->loginId);
    Share(project.password, server->password);
    project.port = server->port;
    project.saveLogin = server->saveLogin;
  }
  if (const KXGOCGWebServiceInfo* web = pages.webService) {
    project.webServiceExposed = web->webServiceExposed;
    project.webServicePort = web->webServicePort;
    Share(project.webApplication, web->webApplication);
    Share(project.serviceName, web->serviceName);
  }
  if (const KXGOCGAdvancedInfo* advanced = pages.advanced) {
    project.deployIdl = advanced->deployIdl;
    project.deployProperties = advanced->deployProperties;
    project.bindThread = advanced->bindThread;
    project.liveEditing = advanced->liveEditing;
    project.supportRuntimeErrors = advanced->supportRuntimeErrors;
  }
  if (copyComponents) project.SetComponents(block);
  return 0;
}

// ---- The component-name list ----

KXGOCGCompNamelist::KXGOCGCompNamelist() : componentNames(nullptr), componentSlots(0) {}

KXGOCGCompNamelist::~KXGOCGCompNamelist() {
  for (int32_t i = 0; i < componentSlots; ++i) FreeText(componentNames[i]);
  if (componentNames) KcDelete(componentNames);
  componentNames = nullptr;
  componentSlots = 0;
}

int KXGOCGCompNamelist::SetComponentName(int index, const wchar_t* text) {
  if (!text) return -1;
  if (index < 0 || index >= GetCount()) return -2;
  const auto slots = static_cast<int32_t>(capacity);
  if (componentSlots < slots) {
    wchar_t** grown = GrowArray(componentNames, componentSlots, slots);
    if (!grown) return -1;
    if (componentNames) KcDelete(componentNames);
    componentNames = grown;
    componentSlots = slots;
  }
  wchar_t* copy = CopyText(text);
  if (!copy) return -1;
  FreeText(componentNames[index]);
  componentNames[index] = copy;
  return static_cast<int>(wcslen(copy));
}

int KXGOCGCompNamelist::GetComponentName(int index, const wchar_t** text) const {
  if (!componentNames) return -1;
  if (index < 0 || index >= componentSlots) return -2;
  const wchar_t* name = componentNames[index];
  if (text) *text = name;
  return name ? static_cast<int>(wcslen(name)) : 0;
}

const wchar_t* KXGOCGCompNamelist::ComponentNameFor(const wchar_t* objectName) const {
  if (!objectName) return nullptr;
  for (int i = 0; i < GetCount(); ++i) {
    if (EqualNoCase(GetAt(i), objectName)) {
      const wchar_t* name = nullptr;
      return GetComponentName(i, &name) > 0 ? name : nullptr;
    }
  }
  return nullptr;
}

// ---- The interface member model ----

KXGOCGInterfaceMember::~KXGOCGInterfaceMember() { FreeText(name); }

int KXGOCGInterfaceMember::SetName(const wchar_t* text) {
  FreeText(name);
  if (!text) return -1;
  name = CopyText(text);
  return name ? static_cast<int>(wcslen(name)) : -1;
}

const wchar_t* KXGOCGInterfaceMember::GetName() { return name; }

KXGOCGAttribute::KXGOCGAttribute(const wchar_t* type, const wchar_t* memberName, int isTypedef,
                                 const wchar_t* dimensionText, int32_t memberValue)
    : typeName(CopyText(type)), value(memberValue), isArray(0), isSequence(0), dimensions(nullptr) {
  name = CopyText(memberName);
  if (isTypedef) {
    if (dimensionText) {
      isArray = 1;
      dimensions = CopyText(dimensionText);
    } else {
      isSequence = 1;
    }
  }
}

KXGOCGAttribute::~KXGOCGAttribute() {
  FreeText(typeName);
  FreeText(dimensions);
}

const wchar_t* KXGOCGAttribute::GetType() { return typeName; }
const wchar_t* KXGOCGAttribute::GetDimensions() { return dimensions; }
int32_t KXGOCGAttribute::GetValue() { return value; }
int KXGOCGAttribute::IsArray() { return isArray; }
int KXGOCGAttribute::IsSequence() { return isSequence; }
void KXGOCGAttribute::SetArray(int flag) { isArray = flag; }
void KXGOCGAttribute::SetSequence(int flag) { isSequence = flag; }

int KXGOCGAttribute::Matches(KXGOCGAttribute* other) {
  if (!other || !typeName || !other->typeName) return 0;
  const bool basic = IsBasicType(typeName);
  if (basic != IsBasicType(other->typeName)) return 0;
  if (basic && _wcsicmp(typeName, other->typeName) != 0) return 0;
  if (value != other->value || isArray != other->isArray || isSequence != other->isSequence) return 0;
  if (isArray && !SameOrBothMissing(dimensions, other->dimensions)) return 0;
  return 1;
}

int KXGOCGAttribute::MatchesWithName(KXGOCGAttribute* other) {
  if (!other || !SameOrBothMissing(name, other->name)) return 0;
  return Matches(other);
}

KXGOCGArgument::KXGOCGArgument(const wchar_t* argumentMode, const wchar_t* type, const wchar_t* argumentName,
                               int isTypedef, const wchar_t* dimensionText, int32_t argumentValue)
    : KXGOCGAttribute(type, argumentName, isTypedef, dimensionText, argumentValue), mode(CopyText(argumentMode)) {}

KXGOCGArgument::~KXGOCGArgument() { FreeText(mode); }

int KXGOCGArgument::MatchesWithMode(KXGOCGArgument* other) {
  if (!other || !SameOrBothMissing(mode, other->mode)) return 0;
  return Matches(other);
}

KXGOCGMethod::KXGOCGMethod(const wchar_t* methodName)
    : returnValue(nullptr), argumentCapacity(0), argumentCount(0), arguments(nullptr) {
  name = CopyText(methodName);
}

KXGOCGMethod::~KXGOCGMethod() {
  if (returnValue) KXGDestroy(returnValue, 1);
  for (int32_t i = 0; i < argumentCount; ++i) KXGDestroy(arguments[i], 1);
  if (arguments) KcDelete(arguments);
}

KXGOCGAttribute* KXGOCGMethod::GetReturn() { return returnValue; }
int KXGOCGMethod::GetArgumentCount() { return argumentCount; }

int KXGOCGMethod::AddArgument(const wchar_t* argumentMode, const wchar_t* type, const wchar_t* argumentName,
                              int isTypedef, const wchar_t* dimensionText, int32_t argumentValue) {
  if (argumentCount >= argumentCapacity) {
    KXGOCGArgument** grown = GrowArray(arguments, argumentCount, argumentCapacity + 5);
    if (!grown) return -1;
    if (arguments) KcDelete(arguments);
    arguments = grown;
    argumentCapacity += 5;
  }
  auto* made = new KXGOCGArgument(argumentMode, type, argumentName, isTypedef, dimensionText, argumentValue);
  if (!made) return -1;
  arguments[argumentCount] = made;
  return argumentCount++;
}

long KXGOCGMethod::SetReturn(const wchar_t* type, int isTypedef, const wchar_t* dimensionText,
                             int32_t returnValueCode) {
  auto* made = new KXGOCGAttribute(type, nullptr, isTypedef, dimensionText, returnValueCode);
  if (!made) return KXG_FAIL;
  if (returnValue) KXGDestroy(returnValue, 1);
  returnValue = made;
  return 0;
}

KXGOCGArgument* KXGOCGMethod::GetArgument(int index) {
  return index >= 0 && index < argumentCount ? arguments[index] : nullptr;
}

int KXGOCGMethod::FindArgument(KXGOCGAttribute* attribute) {
  if (!attribute) return -1;
  for (int32_t i = 0; i < argumentCount; ++i) {
    if (arguments[i] && arguments[i]->MatchesWithName(attribute)) return i;
  }
  return -1;
}

KXGOCGInterfaceModel::KXGOCGInterfaceModel()
    : name(nullptr),
      operationCapacity(0),
      operationCount(0),
      attributeCapacity(0),
      attributeCount(0),
      attributes(nullptr),
      operations(nullptr) {}

int KXGOCGInterfaceModel::SetName(const wchar_t* text) {
  FreeText(name);
  if (!text) return -1;
  name = CopyText(text);
  return name ? static_cast<int>(wcslen(name)) : -1;
}

int KXGOCGInterfaceModel::AddMethod(const wchar_t* methodName) {
  if (operationCount >= operationCapacity) {
    KXGOCGMethod** grown = GrowArray(operations, operationCount, operationCapacity + 10);
    if (!grown) return -1;
    if (operations) KcDelete(operations);
    operations = grown;
    operationCapacity += 10;
  }
  auto* made = new KXGOCGMethod(methodName);
  if (!made) return -1;
  operations[operationCount++] = made;
  return operationCount;
}

int KXGOCGInterfaceModel::AddAttribute(const wchar_t* type, const wchar_t* attributeName, int isTypedef,
                                       const wchar_t* dimensionText, int32_t value) {
  if (attributeCount >= attributeCapacity) {
    KXGOCGAttribute** grown = GrowArray(attributes, attributeCount, attributeCapacity + 10);
    if (!grown) return -1;
    if (attributes) KcDelete(attributes);
    attributes = grown;
    attributeCapacity += 10;
  }
  auto* made = new KXGOCGAttribute(type, attributeName, isTypedef, dimensionText, value);
  if (!made) return -1;
  attributes[attributeCount++] = made;
  return attributeCount;
}

KXGOCGAttribute* KXGOCGInterfaceModel::GetAttribute(int index) const {
  return index >= 0 && index < attributeCount ? attributes[index] : nullptr;
}

KXGOCGMethod* KXGOCGInterfaceModel::GetMethod(int index) const {
  return index >= 0 && index < operationCount ? operations[index] : nullptr;
}

int KXGOCGInterfaceModel::FindMethod(KXGOCGMethod* method, int* overloaded) const {
  if (operationCount == 0 || !method) return -1;
  for (int32_t i = 0; i < operationCount; ++i) {
    KXGOCGMethod* operation = operations[i];
    if (!operation || !SameBaseName(operation->GetName(), method->GetName())) continue;
    KXGOCGAttribute* ours = method->GetReturn();
    KXGOCGAttribute* theirs = operation->GetReturn();
    // Two operations without return values are alike; one without against one with is not.
    if (ours || theirs) {
      if (!ours || !theirs || !ours->Matches(theirs)) continue;
    }
    if (method->GetArgumentCount() != operation->GetArgumentCount()) continue;
    bool alike = true;
    for (int a = 0; alike && a < method->GetArgumentCount(); ++a) {
      KXGOCGArgument* mine = method->GetArgument(a);
      alike = mine && mine->MatchesWithMode(operation->GetArgument(a));
    }
    if (!alike) continue;
    if (overloaded) *overloaded = wcsstr(operation->GetName(), L"__") != nullptr;
    return i;
  }
  return -1;
}

void KXGOCGInterfaceModel::Clear() {
  FreeText(name);
  for (int32_t i = 0; i < operationCount; ++i) KXGDestroy(operations[i], 1);
  for (int32_t i = 0; i < attributeCount; ++i) KXGDestroy(attributes[i], 1);
  if (operations) KcDelete(operations);
  if (attributes) KcDelete(attributes);
  operations = nullptr;
  attributes = nullptr;
  operationCapacity = operationCount = attributeCapacity = attributeCount = 0;
}
