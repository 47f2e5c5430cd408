// Plug-in commands: the service registry over a registry key, the commands plug-ins add
// to an item's context menu, and running a chosen one through the item's "PluginURL".
#include "plugin_commands.h"

#include <oleauto.h>

#include <cwchar>
#include <new>
#include <string>

#include "painter/painter_actions.h"

namespace {

std::wstring BagText(IKX_PropertySet* bag, const wchar_t* key) { return UB_PropertyText(bag, key); }

// Reads a number property. A failed read and a stored 0 both come back as 0, so the caller can't
// tell them apart; UB_BuildPluginMenu skips the service in either case.
int32_t BagLong(IKX_PropertySet* bag, const wchar_t* key) {
  IKcString* name = nullptr;
  int32_t value = 0;
  if (SUCCEEDED(KcStringCreate(key, &name)) && FAILED(bag->GetPropertyAsLong(name, &value))) value = 0;
  if (name) name->Release();
  return value;
}

// Writes a text property without reporting failure: when a string can't be made, the bag simply
// lacks the key. Both pointers start as null so that the cleanup works at whichever step the chain
// stops.
void SetBagText(IKX_PropertySet* bag, const wchar_t* key, const std::wstring& value) {
  IKcString* name = nullptr;
  IKcString* text = nullptr;
  if (SUCCEEDED(KcStringCreate(key, &name)) && SUCCEEDED(KcStringCreate(value.c_str(), &text)))
    bag->SetPropertyAsString(name, text);
  if (text) text->Release();
  if (name) name->Release();
}

void SetBagLong(IKX_PropertySet* bag, const wchar_t* key, int32_t value) {
  IKcString* name = nullptr;
  if (SUCCEEDED(KcStringCreate(key, &name))) bag->SetPropertyAsLong(name, value);
  if (name) name->Release();
}

// Gives "" for a missing value, a value that isn't text, or one longer than the 511 characters
// offered. REG_EXPAND_SZ text comes back with its %variables% unexpanded.
std::wstring RegistryText(HKEY key, const wchar_t* name) {
  wchar_t value[512] = {};
  DWORD size = sizeof value - sizeof(wchar_t), type = 0;
  if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(value), &size) != ERROR_SUCCESS ||
      (type != REG_SZ && type != REG_EXPAND_SZ))
    return {};
  // Registry text may be stored without its terminator, so one is written after the bytes read.
  // "user" stored as 8 bytes gets its zero at index 4; the space for it was held back from the
  // size passed to the query.
  value[size / sizeof(wchar_t)] = L'\0';
  return value;
}

// The registry of plug-in services kept as the subkeys of one key.
class CKX_ServiceRegistry final : public IKX_ServiceRegistry {
 public:
  // The root key is borrowed, not duplicated or closed here, so it must stay open for as long as
  // GetEntry can be called.
  CKX_ServiceRegistry(HKEY root, std::wstring key) : m_root(root), m_key(std::move(key)) {}
  STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (iid != IID_IUnknown && iid != IID_IKX_ServiceRegistry) return E_NOINTERFACE;
    *object = static_cast<IKX_ServiceRegistry*>(this);
    AddRef();
    return S_OK;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&m_references)); }
  STDMETHODIMP_(ULONG) Release() override {
    const LONG left = InterlockedDecrement(&m_references);
    if (left == 0) delete this;
    return static_cast<ULONG>(left);
  }
  // S_OK hands the caller a new bag to release. S_FALSE means that no subkey could be read at this
  // index. The key is reopened on each call, so adding or removing a subkey between calls can
  // shift the indexes.
  STDMETHODIMP GetEntry(int32_t index, IKX_PropertySet** entry) override {
    if (!entry) return E_POINTER;
    *entry = nullptr;
    if (index < 0) return E_INVALIDARG;
    HKEY services = nullptr;
    if (RegOpenKeyExW(m_root, m_key.c_str(), 0, KEY_READ, &services) != ERROR_SUCCESS) return S_FALSE;
    wchar_t name[256] = {};
    DWORD length = 256;
    HRESULT result = S_FALSE;
    HKEY service = nullptr;
    // The length goes in as characters including the terminator; 256 holds the longest key name
    // the registry allows, 255.
    if (RegEnumKeyExW(services, static_cast<DWORD>(index), name, &length, nullptr, nullptr, nullptr, nullptr) ==
            ERROR_SUCCESS &&
        RegOpenKeyExW(services, name, 0, KEY_READ, &service) == ERROR_SUCCESS) {
      result = KcPropertyBagCreate(entry);
      if (SUCCEEDED(result) && *entry) {
        SetBagText(*entry, L"Type", RegistryText(service, L"Type"));
        SetBagText(*entry, L"SRVCID", RegistryText(service, L"SRVCID"));
        DWORD state = 0, size = sizeof state, type = 0;
        HKEY arkvane = nullptr;
        if (RegOpenKeyExW(service, L"Arkvane", 0, KEY_READ, &arkvane) == ERROR_SUCCESS) {
          // A value of another type that fits in four bytes is still copied into state, so the
          // type check has to reset it to 0.
          if (RegQueryValueExW(arkvane, L"State", nullptr, &type, reinterpret_cast<BYTE*>(&state), &size) !=
                  ERROR_SUCCESS ||
              type != REG_DWORD)
            state = 0;
          RegCloseKey(arkvane);
        }
        SetBagLong(*entry, L"State", static_cast<int32_t>(state));
        result = S_OK;
      }
      RegCloseKey(service);
    }
    RegCloseKey(services);
    return result;
  }

 private:
  ~CKX_ServiceRegistry() = default;
  HKEY m_root;
  std::wstring m_key;
  LONG m_references = 1;
};

// The plug-in service of a class id text: the host's service of that id, else the
// in-process COM object; asked for IKX_PluginCommand. Null when neither answers.
IKX_PluginCommand* PluginService(IUnknown* host, const std::wstring& classId) {
  CLSID id{};
  // An empty or malformed class id ends here, before the host or COM is asked.
  if (classId.empty() || FAILED(CLSIDFromString(classId.c_str(), &id))) return nullptr;
  IUnknown* object = nullptr;
  if (host && FAILED(reinterpret_cast<ISyServiceProvider*>(host)->QueryService(id, reinterpret_cast<void**>(&object))))
    object = nullptr;
  if (!object &&
      FAILED(CoCreateInstance(id, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch, reinterpret_cast<void**>(&object))))
    object = nullptr;
  if (!object) return nullptr;
  IKX_PluginCommand* command = nullptr;
  if (FAILED(object->QueryInterface(IID_IKX_PluginCommand, reinterpret_cast<void**>(&command)))) command = nullptr;
  // The queried interface carries its own reference, so the first object can go. The caller
  // releases the returned command.
  object->Release();
  return command;
}

// The next member of a sequence object, or null when it is done.
IUnknown* NextMember(IUnknown* sequence) {
  // A null sequence is accepted, so a plug-in whose GetMenu failed just yields no groups. The
  // interface is fetched again on each call, which means the position in the walk has to live in
  // the sequence object itself.
  IKX_PluginSequence* walk = nullptr;
  if (!sequence || FAILED(sequence->QueryInterface(IID_IKX_PluginSequence, reinterpret_cast<void**>(&walk))) || !walk)
    return nullptr;
  IUnknown* member = nullptr;
  // Nothing but S_OK counts as a member; an object delivered with another code is released here so
  // it doesn't leak.
  if (walk->Next(&member) != S_OK) {
    if (member) member->Release();
    member = nullptr;
  }
  walk->Release();
  return member;
}

// A command's number and caption; false when either request fails or the caption is
// missing.
bool ReadCommand(IUnknown* member, int32_t& id, std::wstring& caption) {
  IKX_PluginMenuCommand* command = nullptr;
  if (FAILED(member->QueryInterface(IID_IKX_PluginMenuCommand, reinterpret_cast<void**>(&command))) || !command)
    return false;
  UB_PluginCommandInfo info{};
  info.size = 4;
  const bool read =
      SUCCEEDED(command->GetId(&id)) && SUCCEEDED(command->Describe(&info)) && info.caption && info.caption[0];
  // The caption is copied while the command is still held, since its text may belong to the
  // command.
  if (read) caption = info.caption;
  command->Release();
  return read;
}

// The value of "&KEY=" in a plug-in URL text; "" when absent.
std::wstring UrlValue(const std::wstring& text, const std::wstring& key) {
  // The leading "&" and the trailing "=" keep numbered keys apart: "&srvcid1=" does not match
  // inside "&srvcid10=". In "service:\kxp&srvcid0=A&cmdid0=7", the key "cmdid0" gives "7", which
  // runs to the end of the text.
  const std::wstring marker = L"&" + key + L"=";
  const size_t at = text.find(marker);
  if (at == std::wstring::npos) return {};
  const size_t start = at + marker.size();
  const size_t end = text.find(L'&', start);
  return text.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start);
}

}  // namespace

HRESULT UB_BuildPluginMenu(CUB_ProviderItem* item, IKcObjectList* list, const wchar_t* type) {
  if (!item || !list || !type) return E_INVALIDARG;
  auto* registry = static_cast<IKX_ServiceRegistry*>(item->Service(IID_IKX_ServiceRegistry));
  if (!registry) return E_NOINTERFACE;
  // Collects one numbered pair per command, and n is also the offset of the action's command id.
  // UB_RunPluginCommand finds the pair again by that number, so the two must stay in step.
  std::wstring pluginUrl = L"service:\\kxp";
  HRESULT result = S_OK;
  int n = 0;
  IUnknown* last = nullptr;  // the last plug-in action made (the list holds it)
  BSTR word = SysAllocString(type);
  for (int32_t index = 0; result == S_OK && n <= static_cast<int>(UB_PLUGIN_COMMAND_LAST - UB_PLUGIN_COMMAND_FIRST);
       ++index) {
    IKX_PropertySet* entry = nullptr;
    // Any answer but S_OK ends the walk, so a subkey that can't be opened also hides the services
    // after it.
    if (registry->GetEntry(index, &entry) != S_OK || !entry) {
      if (entry) entry->Release();
      break;
    }
    const std::wstring kind = BagText(entry, L"Type"), classId = BagText(entry, L"SRVCID");
    const int32_t state = BagLong(entry, L"State");
    entry->Release();
    if (kind != L"user" || state == 0) continue;
    IKX_PluginCommand* plugin = PluginService(item->Host(), classId);
    if (!plugin) continue;
    IUnknown* menu = nullptr;
    if (FAILED(plugin->GetMenu(word, &menu))) menu = nullptr;
    while (IUnknown* group = NextMember(menu)) {
      while (IUnknown* member = NextMember(group)) {
        int32_t id = 0;
        std::wstring caption;
        const bool kept = ReadCommand(member, id, caption);
        member->Release();
        // n counts across all plug-ins, not per plug-in. Once the id range is full, the remaining
        // members are still fetched and released, but no longer added.
        if (!kept || n > static_cast<int>(UB_PLUGIN_COMMAND_LAST - UB_PLUGIN_COMMAND_FIRST)) continue;
        wchar_t group_text[400] = {};
        swprintf(group_text, 400, L"&srvcid%d=%ls&cmdid%d=%d", n, classId.c_str(), n, static_cast<int>(id));
        pluginUrl += group_text;
        IKcString* label = nullptr;
        IUnknown* action = nullptr;
        result = KcStringCreate(caption.c_str(), &label);
        if (SUCCEEDED(result))
          result = PL_CreateLibraryPainterActionWithLabel(item->Host(), item->UrlBag(), label,
                                                          UB_PLUGIN_COMMAND_FIRST + static_cast<UINT>(n),
                                                          IID_IUB_Action, reinterpret_cast<void**>(&action));
        if (label) label->Release();
        // This break leaves just the member loop. The checks after it end the outer loops in turn,
        // so group, menu and plug-in are still released on the way out.
        if (FAILED(result) || !action || FAILED(list->Append(action))) {
          if (action) action->Release();
          result = E_FAIL;
          break;
        }
        action->Release();
        last = action;
        ++n;
      }
      group->Release();
      if (result != S_OK) break;
    }
    if (menu) menu->Release();
    plugin->Release();
    // For a plug-in that added nothing, last is still the previous plug-in's action, and setting
    // its separator again changes nothing.
    if (last && result == S_OK) PL_SetActionLong(last, L"InsertSeparatorAfter", 1);
  }
  SysFreeString(word);
  registry->Release();
  IKcString* name = nullptr;
  IKcString* value = nullptr;
  // Stored even after a failure, so the actions already in the list can still be run.
  if (SUCCEEDED(KcStringCreate(L"PluginURL", &name)) && SUCCEEDED(KcStringCreate(pluginUrl.c_str(), &value)))
    item->SetPropertyAsString(name, value);
  if (value) value->Release();
  if (name) name->Release();
  return result;
}

std::wstring UB_UrlAsText(IUnknown* item) {
  std::wstring text;
  for (const wchar_t* key : {L"path", L"target", L"object"}) {
    // An object item without a target gives, for example, "path=D:\a.kxl&object=w_main.srw".
    const std::wstring value = UB_UrlText(item, key);
    if (value.empty()) continue;
    if (!text.empty()) text += L"&";
    text += std::wstring(key) + L"=" + value;
  }
  return text;
}

HRESULT UB_RunPluginCommand(IUnknown* item, UINT command) {
  if (!item || command < UB_PLUGIN_COMMAND_FIRST || command > UB_PLUGIN_COMMAND_LAST) return E_INVALIDARG;
  CUB_ProviderItem* provider = CUB_ProviderItem::From(item);
  // The property is filled by UB_BuildPluginMenu, so the menu has to be built on this same item
  // before a command can run.
  const std::wstring pluginUrl = UB_PropertyText(item, L"PluginURL");
  if (pluginUrl.empty()) return S_FALSE;
  const std::wstring n = std::to_wstring(command - UB_PLUGIN_COMMAND_FIRST);
  const std::wstring classId = UrlValue(pluginUrl, L"srvcid" + n), number = UrlValue(pluginUrl, L"cmdid" + n);
  if (classId.empty() || number.empty()) return S_FALSE;
  // An item that isn't one of this library's has no known host; its plug-in is then looked for
  // through COM alone.
  IKX_PluginCommand* plugin = PluginService(provider ? provider->Host() : nullptr, classId);
  if (!plugin) return S_FALSE;
  BSTR url = SysAllocString(UB_UrlAsText(item).c_str());
  int32_t answer = 0;
  plugin->Execute(_wtoi(number.c_str()), url, &answer);  // the plug-in's answer is not used
  SysFreeString(url);
  plugin->Release();
  return S_OK;
}

extern "C" HRESULT WINAPI PL_CreateServiceRegistry(HKEY root, const wchar_t* key, IKX_ServiceRegistry** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (!root || !key) return E_INVALIDARG;
  // Copying the key text can throw, and an exception must not leave this C entry point.
  try {
    auto* registry = new (std::nothrow) CKX_ServiceRegistry(root, key);
    if (!registry) return E_OUTOFMEMORY;
    *out = registry;
    return S_OK;
  } catch (...) {
    return E_OUTOFMEMORY;
  }
}
