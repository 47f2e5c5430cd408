// Web-target settings (kxhbx_web_get_settings, kxhbx_web_set_settings). A request names
// what it is about by its first id: zero or positive ids (and every id in the brenmoor host)
// go to the web wizard library kxwebwizard120; negative ids are answered here from the
// IDE's workspace and its current target, or under Qendra by its web-settings interface.
//
// The wizard library is loaded by its full path: from the folder of the "JarFileLocation"
// the machine's settings name, else from this library's own folder. The process's current
// directory is never changed for it.
#include "services/web_settings.h"

#include <windows.h>

#include <new>
#include <string>
#include <utility>
#include <vector>

#include "base/module_state.h"
#include "kxcommon/kc_path.h"
#include "kxruntime/rt_call.h"
#include "kxruntime/rt_model.h"
#include "kxsrvsupport/kxsrvsupport.h"
#include "kxsystem.h"
#include "kxsystem_workspace.h"

namespace {

// ---- Requests: ids and items.

struct Request {
  std::vector<int32_t> ids;           // ends with a 0 entry when not empty
  std::vector<WebSettingItem> items;  // ends with a null pair
  bool HasIds() const { return ids.size() > 1; }
  int32_t First() const { return ids.empty() ? 0 : ids[0]; }
  ~Request() {
    for (WebSettingItem& item : items) {
      SysFreeString(item.name);
      SysFreeString(item.value);
    }
  }
};

const wchar_t* ElementText(const RtArray* array, int position) {
  const RtValue* value = array ? RtArrayElementAt(array, position) : nullptr;
  if (!value || (value->info & RT_VALUE_NULL) || !value->value.text) return L"";
  return value->value.text;
}

// The request of the first three arguments (ids, names, values); false without memory.
bool ReadRequest(RtCallContext* call, Request* request) {
  RtArray* ids = RtArgArray(call, nullptr);
  RtArray* names = RtArgArray(call, nullptr);
  RtArray* values = RtArgArray(call, nullptr);
  try {
    const int idCount = ids ? RtArrayElements(ids) : 0;
    for (int i = 1; i <= idCount; ++i) {
      const RtValue* id = RtArrayElementAt(ids, i);
      request->ids.push_back(id ? static_cast<int16_t>(id->value.number) : 0);
    }
    if (!request->ids.empty()) request->ids.push_back(0);
    const int nameCount = names ? RtArrayElements(names) : 0;
    const int valueCount = values ? RtArrayElements(values) : 0;
    request->items.reserve(nameCount + 1);
    for (int i = 1; i <= nameCount; ++i) {
      WebSettingItem item{SysAllocString(ElementText(names, i)),
                          SysAllocString(i <= valueCount ? ElementText(values, i) : L"")};
      request->items.push_back(item);
      if (!item.name || !item.value) return false;
    }
    request->items.push_back(WebSettingItem{nullptr, nullptr});
  } catch (...) {
    return false;
  }
  return true;
}

// Items an answering side hands out, freed at the end of the call.
struct Answer {
  WebSettingItem* items = nullptr;
  BSTR message = nullptr;
  ~Answer() {
    for (WebSettingItem* item = items; item && item->name; ++item) {
      SysFreeString(item->name);
      SysFreeString(item->value);
    }
    CoTaskMemFree(items);
    SysFreeString(message);
  }
};

// The items handed out here, built in the answering sides' allocation.
class ItemList {
 public:
  bool Add(const wchar_t* name, const std::wstring& value) {
    try {
      pairs_.emplace_back(name, value);
    } catch (...) {
      return false;
    }
    return true;
  }
  // A new array (null pair last) in *out; false without memory (*out null).
  bool Hand(WebSettingItem** out) const {
    *out = static_cast<WebSettingItem*>(CoTaskMemAlloc((pairs_.size() + 1) * sizeof(WebSettingItem)));
    if (!*out) return false;
    size_t made = 0;
    for (const auto& pair : pairs_) {
      WebSettingItem item{SysAllocString(pair.first.c_str()), SysAllocString(pair.second.c_str())};
      (*out)[made++] = item;
      if (!item.name || !item.value) {
        SysFreeString(item.value);
        if (!item.name) --made;
        (*out)[made] = WebSettingItem{nullptr, nullptr};
        Answer discard;
        discard.items = *out;
        *out = nullptr;
        return false;
      }
    }
    (*out)[made] = WebSettingItem{nullptr, nullptr};
    return true;
  }

 private:
  std::vector<std::pair<std::wstring, std::wstring>> pairs_;
};

std::wstring TextOf(IKcString* text) {
  const wchar_t* chars = nullptr;
  std::wstring out = text && SUCCEEDED(text->GetText(&chars)) && chars ? chars : L"";
  if (text) text->Release();
  return out;
}

bool Same(const wchar_t* a, const wchar_t* b) { return a && b && _wcsicmp(a, b) == 0; }

// A held interface, released at the end of its scope.
template <class T>
struct Held {
  T* p = nullptr;
  ~Held() {
    if (p) p->Release();
  }
  void** Out() { return reinterpret_cast<void**>(&p); }
};

struct Str {
  IKcString* p = nullptr;
  explicit Str(const wchar_t* text) { KcStringCreate(text, &p); }
  ~Str() {
    if (p) p->Release();
  }
};

// ---- The wizard library.

std::wstring FolderOf(const std::wstring& path) {
  const size_t slash = path.find_last_of(L'\\');
  return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash + 1);
}

// The library's full path: beside the side's "JarFileLocation", else beside this module.
std::wstring WizardPath(const wchar_t* settingsKey) {
  wchar_t location[260] = {};
  DWORD size = sizeof location - sizeof(wchar_t);
  std::wstring folder;
  if (RegGetValueW(HKEY_LOCAL_MACHINE, settingsKey, L"JarFileLocation", RRF_RT_REG_SZ, nullptr, location, &size) ==
      ERROR_SUCCESS)
    folder = FolderOf(location);
  if (folder.empty()) {
    wchar_t own[MAX_PATH + 1] = {};
    const DWORD n = GetModuleFileNameW(kxsrv::ThisModule(), own, MAX_PATH);
    if (n && n < MAX_PATH) folder = FolderOf(own);
  }
  return folder + L"kxwebwizard120.dll";
}

// One side's library and function, found once; a failed load is tried again next time.
struct WizardEntry {
  const wchar_t* settingsKey;
  const char* function;
  HMODULE library = nullptr;
  void* address = nullptr;
};

void* WizardFunction(WizardEntry* entry) {
  if (entry->address) return entry->address;
  if (!entry->library) {
    entry->library = GetModuleHandleW(L"kxwebwizard120.dll");
    if (!entry->library) {
      entry->library = LoadLibraryExW(WizardPath(entry->settingsKey).c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
      if (entry->library && !kxsrv::AppendLoadedLibrary(entry->library)) {
        // No room to free it at unload: keep it loaded for the process all the same.
      }
    }
  }
  if (entry->library) entry->address = reinterpret_cast<void*>(GetProcAddress(entry->library, entry->function));
  return entry->address;
}

WizardEntry g_getWizard{L"SOFTWARE\\Talvern\\Fernwick\\9.0", "qf_KXWizGetSettings"};
WizardEntry g_setWizard{L"SOFTWARE\\Talvern\\Fernwick\\10.0", "qf_KXWizOnFinishClicked"};

// ---- kxsystem's functions, found by name in the loaded module.

void* KxsystemFunction(const char* name) {
  HMODULE kxsystem = GetModuleHandleW(L"kxsystem.dll");
  return kxsystem ? reinterpret_cast<void*>(GetProcAddress(kxsystem, name)) : nullptr;
}

typedef HRESULT (*CreateTargetFn)(IKcString*, IUnknown*, ISyTarget**, void*);
typedef HRESULT (*OpenKeyFileFn)(const wchar_t*, DWORD, ISySettingsKey**);

// ---- Local answers.

// "Name", "Path", "Directory" of a file path.
void AddFileItems(ItemList* list, const std::wstring& path) {
  const size_t slash = path.find_last_of(L'\\');
  const size_t dot = path.find_last_of(L'.');
  std::wstring name, directory;
  if (slash != std::wstring::npos) {
    directory = path.substr(0, slash + 1);
    if (dot != std::wstring::npos && dot > slash) name = path.substr(slash + 1, dot - slash - 1);
  }
  list->Add(L"Name", name);
  list->Add(L"Path", path);
  list->Add(L"Directory", directory);
}

int32_t HandOut(const ItemList& list, WebSettingItem** out) { return list.Hand(out) ? KXWEB_DONE : KXWEB_UNAVAILABLE; }

int32_t GetWorkspaceSettings(WebSettingItem** out) {
  Held<ISyWorkspace> workspace;
  if (FAILED(kxsrv::GetHostInterface(IID_ISyWorkspace, workspace.Out())) || !workspace.p) return KXWEB_UNAVAILABLE;
  IKcString* path = nullptr;
  if (FAILED(workspace.p->GetWorkspacePath(&path)) || !path) return KXWEB_UNAVAILABLE;
  ItemList list;
  AddFileItems(&list, TextOf(path));
  list.Add(L"Tool", L"KX");
  return HandOut(list, out);
}

int32_t GetDesignerTargetSettings(WebSettingItem** out) {
  Held<ISyProjectFile> target;
  if (FAILED(kxsrv::GetHostInterface(IID_ISyCurrentProject, target.Out())) || !target.p) return KXWEB_UNAVAILABLE;
  IKcString* path = nullptr;
  if (FAILED(target.p->GetProjectFile(&path)) || !path) return KXWEB_UNAVAILABLE;
  ItemList list;
  AddFileItems(&list, TextOf(path));
  return HandOut(list, out);
}

int32_t GetEclipseTargetSettings(WebSettingItem** out) {
  wchar_t current[MAX_PATH + 1] = {};
  const DWORD n = GetCurrentDirectoryW(MAX_PATH, current);
  std::wstring folder = n && n < MAX_PATH ? current : L"";
  if (folder.empty() || folder.back() != L'\\') folder += L'\\';
  ItemList list;
  list.Add(L"Name", L"");
  list.Add(L"Path", folder);
  list.Add(L"Directory", folder);
  return HandOut(list, out);
}

// The current target of the host's workspace (with references), or false.
bool CurrentTarget(Held<ISyWorkspace>* workspace, Held<ISyTarget>* target) {
  return SUCCEEDED(kxsrv::GetHostInterface(IID_ISyWorkspace, workspace->Out())) && workspace->p &&
         SUCCEEDED(workspace->p->GetCurrentTarget(&target->p)) && target->p;
}

// The target's web face: IID_ISyTargetFolder for a web target, IID_ISyTargetServer for a
// JSP web target (a target of kind 2 is one, though it answers both), else null.
ISyTarget* WebFace(ISyTarget* target, bool* jsp) {
  int kind = -1;
  target->GetKind(&kind);
  ISyTarget* face = nullptr;
  *jsp = false;
  if (kind != 2 && SUCCEEDED(target->QueryInterface(IID_ISyTargetFolder, reinterpret_cast<void**>(&face))) && face)
    return face;
  face = nullptr;
  if (SUCCEEDED(target->QueryInterface(IID_ISyTargetServer, reinterpret_cast<void**>(&face))) && face) {
    *jsp = true;
    return face;
  }
  face = nullptr;
  if (kind == 2 && SUCCEEDED(target->QueryInterface(IID_ISyTargetFolder, reinterpret_cast<void**>(&face))) && face) {
    *jsp = true;
    return face;
  }
  return nullptr;
}

// A target's stores: the local one {00E541BB-...} to read, {00E541BA-...} to write; the
// target's own {00E541C6-...} to read, {00E541C7-...} to write.
HRESULT OpenStore(ISyServiceProvider* settings, bool local, bool write, ISySettingsKey** store) {
  *store = nullptr;
  const unsigned long code = local ? (write ? 0xBA : 0xBB) : (write ? 0xC7 : 0xC6);
  const IID id = {0x00E54100u | code, 0xAF00, 0x11D1, {0xBB, 0x3E, 0x00, 0x00, 0x86, 0x09, 0x5D, 0xDA}};
  return settings->QueryService(id, reinterpret_cast<void**>(store));
}

struct ConfigOrder {
  const wchar_t* item;   // "DeployConfigs"
  const wchar_t* group;  // "DeployConfigGroup"
  const wchar_t* key;    // "Deploy"
};
const ConfigOrder kOrders[3] = {{L"DeployConfigs", L"DeployConfigGroup", L"Deploy"},
                                {L"BuildConfigs", L"BuildConfigGroup", L"Build"},
                                {L"DebugConfigs", L"DebugConfigGroup", L"Debug"}};

std::wstring ReadValue(ISySettingsKey* key, const wchar_t* name) {
  Str valueName(name);
  IKcString* value = nullptr;
  if (!key || !valueName.p || FAILED(key->GetValue(valueName.p, &value))) return L"";
  return TextOf(value);
}

std::wstring ReadOrder(ISyServiceProvider* settings, bool local, const wchar_t* keyName) {
  Held<ISySettingsKey> store, child;
  Str name(keyName);
  if (FAILED(OpenStore(settings, local, false, &store.p)) || !store.p || !name.p ||
      FAILED(store.p->OpenChild(name.p, 0x20019, &child.p)))
    return L"";
  return ReadValue(child.p, L"Order");
}

int32_t GetTargetSettings(const WebSettingItem* items, WebSettingItem** out) {
  bool local[3] = {};
  for (const WebSettingItem* item = items; item->name; ++item)
    for (int i = 0; i < 3; ++i)
      if (Same(item->name, kOrders[i].group) && Same(item->value, L"Local")) local[i] = true;
  Held<ISyWorkspace> workspace;
  Held<ISyTarget> target;
  if (!CurrentTarget(&workspace, &target)) return KXWEB_UNAVAILABLE;
  IKcString* path = nullptr;
  if (FAILED(target.p->GetPath(&path)) || !path) return KXWEB_UNAVAILABLE;
  ItemList list;
  AddFileItems(&list, TextOf(path));
  bool jsp = false;
  Held<ISyTarget> web;
  web.p = WebFace(target.p, &jsp);
  if (!web.p) return HandOut(list, out);
  IKcString* root = nullptr;
  list.Add(L"Root", SUCCEEDED(web.p->GetRoot(&root)) ? TextOf(root) : std::wstring());
  list.Add(L"Type", jsp ? L"JSPWeb" : L"Web");
  Held<ISyServiceProvider> settings;
  if (FAILED(target.p->GetSettings(&settings.p)) || !settings.p) return KXWEB_UNAVAILABLE;
  for (int i = 0; i < 3; ++i) list.Add(kOrders[i].item, ReadOrder(settings.p, local[i], kOrders[i].key));
  Held<ISySettingsKey> own;
  std::wstring connections;
  if (SUCCEEDED(OpenStore(settings.p, false, false, &own.p))) connections = ReadValue(own.p, L"DBConnections");
  list.Add(L"DBConnections", connections);
  return HandOut(list, out);
}

int32_t GetLocalWebSettings(const Request& request, WebSettingItem** out) {
  switch (request.First()) {
    case -1:
      return GetWorkspaceSettings(out);
    case -2:
      if (kxsrv::IsDesignerHost()) return GetDesignerTargetSettings(out);
      if (kxsrv::IsEclipseHost()) return GetEclipseTargetSettings(out);
      return GetTargetSettings(request.items.data(), out);
    default:
      return KXWEB_UNHANDLED_ID;
  }
}

int32_t SetWorkspaceSettings(const WebSettingItem* items) {
  if (!items->name) return KXWEB_DONE;
  const wchar_t* name = items->name;
  return Same(name, L"Name") || Same(name, L"Path") || Same(name, L"Directory") ? KXWEB_READ_ONLY_ITEM
                                                                                : KXWEB_UNKNOWN_ITEM;
}

// Sets "Order" (or the value) of a subkey of the store, made when missing.
HRESULT WriteValue(ISySettingsKey* store, const wchar_t* keyName, const wchar_t* valueName, const wchar_t* value) {
  Str key(keyName), name(valueName), text(value);
  if (!key.p || !name.p || !text.p) return E_OUTOFMEMORY;
  Held<ISySettingsKey> child;
  HRESULT hr = store->CreateChild(key.p, 0x20006, &child.p);
  if (SUCCEEDED(hr) && !child.p) hr = E_FAIL;
  if (SUCCEEDED(hr)) hr = child.p->SetValue(name.p, text.p);
  return hr;
}

int32_t SetTargetSettings(const WebSettingItem* items) {
  Held<ISyWorkspace> workspace;
  Held<ISyTarget> target, web;
  Held<ISyServiceProvider> settings;
  bool jsp = false;
  if (!CurrentTarget(&workspace, &target)) return KXWEB_UNAVAILABLE;
  web.p = WebFace(target.p, &jsp);
  if (!web.p || FAILED(target.p->GetSettings(&settings.p)) || !settings.p) return KXWEB_UNAVAILABLE;
  int32_t result = KXWEB_DONE;
  bool local[3] = {};
  const wchar_t* orders[3] = {};
  const wchar_t* connections = nullptr;
  for (const WebSettingItem* item = items; item->name && result == KXWEB_DONE; ++item) {
    const wchar_t* name = item->name;
    bool known = false;
    for (int i = 0; i < 3; ++i) {
      if (Same(name, kOrders[i].group)) {
        local[i] = Same(item->value, L"local");
        known = true;
      } else if (Same(name, kOrders[i].item)) {
        orders[i] = item->value;
        known = true;
      }
    }
    if (known) continue;
    if (Same(name, L"Name") || Same(name, L"Path") || Same(name, L"Directory") || Same(name, L"Type")) {
      result = KXWEB_READ_ONLY_ITEM;
    } else if (Same(name, L"Root")) {
      Str root(item->value);
      result = root.p && SUCCEEDED(web.p->SetRoot(root.p)) ? KXWEB_DONE : KXWEB_UNAVAILABLE;
    } else if (Same(name, L"DBConnections")) {
      connections = item->value;
    } else if (!Same(name, L"TargetFileName")) {
      result = KXWEB_UNKNOWN_ITEM;
    }
  }
  for (int i = 0; i < 3 && result == KXWEB_DONE; ++i) {
    if (!orders[i]) continue;
    Held<ISySettingsKey> store;
    result = KXWEB_UNAVAILABLE;
    if (SUCCEEDED(OpenStore(settings.p, local[i], true, &store.p)) && store.p &&
        SUCCEEDED(WriteValue(store.p, kOrders[i].key, L"Order", orders[i])))
      result = KXWEB_DONE;
  }
  if (connections && result == KXWEB_DONE) {
    Held<ISySettingsKey> store;
    Str name(L"DBConnections"), value(connections);
    result = KXWEB_UNAVAILABLE;
    if (SUCCEEDED(OpenStore(settings.p, false, true, &store.p)) && store.p && name.p && value.p &&
        SUCCEEDED(store.p->SetValue(name.p, value.p)))
      result = KXWEB_DONE;
  }
  return result;
}

int32_t CreateWebTarget(const WebSettingItem* items, const wchar_t* type) {
  const wchar_t* path = nullptr;
  for (const WebSettingItem* item = items; item->name && !path; ++item)
    if (Same(item->name, L"Path")) path = item->value;
  if (!path || !*path) return KXWEB_UNAVAILABLE;
  auto openKeyFile = reinterpret_cast<OpenKeyFileFn>(KxsystemFunction("SyOpenKeyFile"));
  static CreateTargetFn createTarget = nullptr;
  if (!createTarget) createTarget = reinterpret_cast<CreateTargetFn>(KxsystemFunction("KX_CreateTarget"));
  Held<ISySettingsKey> key;
  if (!openKeyFile || FAILED(openKeyFile(path, 0x20006, &key.p)) || !key.p) return KXWEB_UNAVAILABLE;
  Str typeName(L"type"), typeValue(type);
  if (!typeName.p || !typeValue.p || FAILED(key.p->SetValue(typeName.p, typeValue.p))) return KXWEB_UNAVAILABLE;
  wchar_t* folder = KcPathDirectoryDup(path);
  for (const WebSettingItem* item = items; item->name; ++item) {
    if (Same(item->name, L"Path")) continue;
    std::wstring value = item->value;
    if (Same(item->name, L"Root") && folder && *folder && !value.empty()) {
      if (wchar_t* relative = KcPathMakeRelative(value.c_str(), folder)) {
        value = relative;
        KcDelete(relative);
      }
    }
    const std::wstring name = item->name;
    const size_t slash = name.find_last_of(L'\\');
    if (slash != std::wstring::npos) {
      WriteValue(key.p, name.substr(0, slash).c_str(), name.substr(slash + 1).c_str(), value.c_str());
    } else {
      Str valueName(name.c_str()), text(value.c_str());
      if (valueName.p && text.p) key.p->SetValue(valueName.p, text.p);
    }
  }
  if (folder) KcDelete(folder);
  Held<ISySettingsCommit> save;
  if (FAILED(key.p->QueryInterface(IID_ISySettingsCommit, save.Out())) || !save.p || FAILED(save.p->Commit()))
    return KXWEB_UNAVAILABLE;
  Held<ISyWorkspace> workspace;
  Held<IUnknown> container;
  Held<ISyTarget> target;
  Str file(path);
  if (!createTarget || FAILED(kxsrv::GetHostInterface(IID_ISyWorkspace, workspace.Out())) || !workspace.p ||
      FAILED(workspace.p->GetTargetContainer(&container.p)) || !container.p ||
      FAILED(createTarget(file.p, container.p, &target.p, nullptr)) || !target.p ||
      FAILED(workspace.p->AddTarget(target.p)))
    return KXWEB_UNAVAILABLE;
  workspace.p->SetCurrentTarget(target.p);
  workspace.p->SetDefaultTarget(target.p);
  return KXWEB_DONE;
}

int32_t SetLocalWebSettings(const Request& request) {
  const WebSettingItem* items = request.items.data();
  switch (request.First()) {
    case -1:
      return SetWorkspaceSettings(items);
    case -2:
      return SetTargetSettings(items);
    case -3:
      return CreateWebTarget(items, L"web");
    case -4:
      return CreateWebTarget(items, L"jspweb");
    default:
      return KXWEB_UNHANDLED_ID;
  }
}

// A host status as a result: negative -1, else 0.
int32_t HostResult(HRESULT hr) { return hr < 0 ? -1 : 0; }

void SetResult(RtCallContext* call, int32_t result) {
  RtValue value{};
  value.value.number = static_cast<int16_t>(result & 0xFFFF);
  value.info = RT_INFO_NUMBER;
  value.type = RT_T_INT;
  RtSetReturnValue(call, &value);
}

void AssignStrings(RtCallContext* call, RtValue* variable, const WebSettingItem* items, bool names) {
  if (!variable) return;
  RtArray* array = RtNewArray(call, RT_ARRAY_OF_STRINGS, 0);
  int index = 0;
  for (const WebSettingItem* item = items; array && item && item->name; ++item) {
    RtValue* slot = RtArraySlot(call, array, index++);
    if (!slot) break;
    const BSTR text = names ? item->name : item->value;
    slot->value.text = RtCallStrDup(call, text ? text : L"");
    slot->info = RT_INFO_STRING;
    slot->type = RT_T_STRING;
  }
  if (array) RtSetRefArray(call, variable, array, 0, 0);
}

void AssignMessage(RtCallContext* call, RtValue* variable, BSTR message) {
  if (variable) RtSetRefString(call, variable, message ? message : L"", 0);
}

}  // namespace

KXSRV_API int WINAPI kxhbx_web_get_settings(RtCallContext* call, int) {
  Request request;
  const bool read = ReadRequest(call, &request);
  RtValue* namesOut = RtArgRef(call);
  RtValue* valuesOut = RtArgRef(call);
  RtValue* message = RtArgRef(call);
  Answer answer;
  int32_t result = -1;
  if (read && request.HasIds()) {
    const int32_t* ids = request.ids.data();
    const WebSettingItem* items = request.items.data();
    if (request.First() >= 0 || kxsrv::IsBrenmoorHost()) {
      if (auto get = reinterpret_cast<KxWizGetSettingsFn>(WizardFunction(&g_getWizard)))
        result = get(ids, items, &answer.items, &answer.message);
    } else if (!kxsrv::IsQendraHost()) {
      result = GetLocalWebSettings(request, &answer.items);
    } else {
      Held<IKX_WebSettingsHost> host;
      if (SUCCEEDED(kxsrv::GetHostInterface(IID_IKX_WebSettingsHost, host.Out())) && host.p)
        result = HostResult(host.p->GetSettings(ids, items, &answer.items, &answer.message));
    }
  }
  AssignStrings(call, namesOut, answer.items, true);
  AssignStrings(call, valuesOut, answer.items, false);
  AssignMessage(call, message, answer.message);
  SetResult(call, result);
  return 1;
}

KXSRV_API int WINAPI kxhbx_web_set_settings(RtCallContext* call, int) {
  Request request;
  const bool read = ReadRequest(call, &request);
  RtValue* message = RtArgRef(call);
  Answer answer;
  int32_t result = -1;
  if (read && request.HasIds()) {
    const int32_t* ids = request.ids.data();
    const WebSettingItem* items = request.items.data();
    const int32_t first = request.First();
    if (first < 0 && !kxsrv::IsBrenmoorHost()) {
      if (!kxsrv::IsQendraHost()) {
        result = SetLocalWebSettings(request);
      } else {
        Held<IKX_WebSettingsHost> host;
        if (SUCCEEDED(kxsrv::GetHostInterface(IID_IKX_WebSettingsHost, host.Out())) && host.p)
          result = HostResult(host.p->SetSettings(ids, items, &answer.message));
      }
    } else if (auto finish = reinterpret_cast<KxWizOnFinishClickedFn>(WizardFunction(&g_setWizard))) {
      result = finish(ids, items, &answer.message);
      if (result == 0 && (first == 302 || first == 303 || first == 304 || first == 306 || first == 309)) {
        Held<ISyNotify> frame;
        if (SUCCEEDED(kxsrv::GetHostInterface(IID_ISyNotify, frame.Out())) && frame.p)
          frame.p->Broadcast(nullptr, KXWEB_NOTICE_TARGET_CHANGED, nullptr, nullptr);
      }
    }
  }
  AssignMessage(call, message, answer.message);
  SetResult(call, result);
  return 1;
}
