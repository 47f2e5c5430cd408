// The settings-store functions (values, keys and names of the IDE's sixteen stores,
// the deployment commit) and the lists of registered COM classes.
#include <windows.h>

#include <string>
#include <vector>

#include "module/dv_module.h"
#include "scriptfuncs/script_frame.h"

namespace {

using kxdv::Ref;
using kxdv::StringHandle;

// The store's root, and below it the key when one is given; the last status.
HRESULT OpenStoreKey(int store, const wchar_t* key, DWORD access, bool create, Ref<ISySettingsKey>* out) {
  IID id;
  if (!SyStoreInterfaceId(store, &id)) return E_INVALIDARG;
  SyIdeContext* context = SyGetIdeContext();
  if (!context || !context->services) return E_POINTER;
  Ref<ISySettingsKey> root;
  HRESULT hr = context->services->QueryService(id, root.out());
  if (FAILED(hr) || !root) return FAILED(hr) ? hr : E_POINTER;
  if (!key || !*key) {
    root->AddRef();
    *out->typed() = root.get();
    return S_OK;
  }
  StringHandle path(key);
  hr = create ? root->CreateChild(path.get(), access, out->typed()) : root->OpenChild(path.get(), access, out->typed());
  return FAILED(hr) ? hr : (out->get() ? S_OK : E_POINTER);
}

struct StoreArgs {
  int store = -1;
  const wchar_t* key = nullptr;
  const wchar_t* name = nullptr;
};

StoreArgs ReadStoreArgs(RtCallContext* call, bool withName) {
  StoreArgs args;
  int isNull = 0;
  const int store = RtArgInt(call, &isNull);
  args.store = isNull ? -1 : store;
  args.key = RtArgString(call, nullptr);
  if (withName) args.name = RtArgString(call, nullptr);
  return args;
}

int ListNames(RtCallContext* call, bool values) {
  const StoreArgs args = ReadStoreArgs(call, false);
  RtValue* names = RtArgRef(call);
  Ref<ISySettingsKey> key;
  const HRESULT hr = OpenStoreKey(args.store, args.key, KEY_READ, false, &key);
  if (FAILED(hr)) {
    kxdv::ReturnInt(call, 1, true);
    return 1;
  }
  std::vector<std::wstring> texts;
  for (int index = 0;; ++index) {
    StringHandle name, value;
    const HRESULT step = values ? key->EnumValue(index, name.out(), value.out()) : key->EnumChild(index, name.out());
    if (FAILED(step)) break;
    texts.push_back(name.text() ? name.text() : L"");
  }
  kxdv::SetRefArray(call, names, texts);
  kxdv::ReturnInt(call, 1, false);
  return 1;
}

const wchar_t* const kCategories[] = {L"\\Control", L"\\Insertable", L"\\Programmable", L"\\Korvexstudio\\BinaryType"};

const wchar_t* CategorySuffix(int category) {
  switch (category) {
    case 1:
      return kCategories[0];
    case 2:
      return kCategories[1];
    case 4:
      return kCategories[2];
    case 8:
      return kCategories[3];
    default:
      return nullptr;
  }
}

bool UnnamedValue(HKEY root, const std::wstring& path, std::wstring* value) {
  wchar_t buffer[130];
  LONG size = sizeof buffer;
  if (RegQueryValueW(root, path.c_str(), buffer, &size) != ERROR_SUCCESS) return false;
  buffer[129] = L'\0';
  *value = buffer;
  return true;
}

struct ComClass {
  std::wstring progId, classId, name;
};

// 0 without a result when the registry cannot be read or the category is unknown.
int ListClasses(RtCallContext* call, bool extended) {
  int isNull = 0;
  const int category = RtArgInt(call, &isNull);
  RtValue* first = RtArgRef(call);
  RtValue* second = extended ? RtArgRef(call) : nullptr;
  RtValue* third = extended ? RtArgRef(call) : nullptr;
  const wchar_t* suffix = isNull ? nullptr : CategorySuffix(category);
  HKEY classes = nullptr;
  if (!suffix || RegOpenKeyW(HKEY_CLASSES_ROOT, L"CLSID", &classes) != ERROR_SUCCESS) return 0;
  std::vector<ComClass> found;
  for (DWORD index = 0;; ++index) {
    wchar_t id[42];
    const LONG error = RegEnumKeyW(classes, index, id, 42);
    if (error == ERROR_MORE_DATA) continue;
    if (error != ERROR_SUCCESS) break;
    std::wstring marker, name, progId;
    if (!UnnamedValue(classes, std::wstring(id) + suffix, &marker)) continue;
    if (extended && !UnnamedValue(classes, id, &name)) continue;
    if (!UnnamedValue(classes, std::wstring(id) + L"\\VersionIndependentProgID", &progId) &&
        !UnnamedValue(classes, std::wstring(id) + L"\\ProgID", &progId))
      continue;
    found.push_back({progId, id, name});
  }
  RegCloseKey(classes);
  std::vector<std::wstring> a, b, c;
  for (const ComClass& entry : found) {
    if (extended) {
      a.push_back(entry.progId);
      b.push_back(entry.classId);
      c.push_back(entry.name);
    } else {
      a.push_back((entry.progId + L"\t" + entry.classId).substr(0, 312));
    }
  }
  kxdv::SetRefArray(call, first, a);
  if (extended) {
    kxdv::SetRefArray(call, second, b);
    kxdv::SetRefArray(call, third, c);
  }
  kxdv::ReturnInt(call, static_cast<int>(found.size()), isNull != 0);
  return 1;
}

}  // namespace

KXDV_SCRIPT(kxdv_get_registry_value) {
  (void)count;
  const StoreArgs args = ReadStoreArgs(call, true);
  RtValue* value = RtArgRef(call);
  Ref<ISySettingsKey> key;
  HRESULT hr = OpenStoreKey(args.store, args.key, KEY_READ, false, &key);
  if (SUCCEEDED(hr)) {
    StringHandle name(args.name ? args.name : L""), text;
    hr = key->GetValue(name.get(), text.out());
    if (SUCCEEDED(hr)) kxdv::SetRefString(call, value, text.text());
  }
  kxdv::ReturnInt(call, 1, FAILED(hr));
  return 1;
}

KXDV_SCRIPT(kxdv_set_registry_value) {
  (void)count;
  const StoreArgs args = ReadStoreArgs(call, true);
  const wchar_t* text = RtArgString(call, nullptr);
  Ref<ISySettingsKey> key;
  HRESULT hr = OpenStoreKey(args.store, args.key, KEY_WRITE, true, &key);
  if (SUCCEEDED(hr)) {
    StringHandle name(args.name ? args.name : L""), value(text ? text : L"");
    hr = key->SetValue(name.get(), value.get());
  }
  kxdv::ReturnInt(call, 1, FAILED(hr));
  return 1;
}

KXDV_SCRIPT(kxdv_delete_registry_key) {
  (void)count;
  const StoreArgs args = ReadStoreArgs(call, true);
  HRESULT hr = S_OK;
  if (args.name && *args.name) {
    Ref<ISySettingsKey> key;
    hr = OpenStoreKey(args.store, args.key, KEY_WRITE, false, &key);
    if (SUCCEEDED(hr)) {
      StringHandle name(args.name);
      hr = key->DeleteValue(name.get());
    }
  } else if (args.key && *args.key) {
    Ref<ISySettingsKey> root;
    hr = OpenStoreKey(args.store, nullptr, KEY_ALL_ACCESS, false, &root);
    if (SUCCEEDED(hr)) {
      StringHandle name(args.key);
      hr = root->DeleteChild(name.get());
    }
  }
  kxdv::ReturnInt(call, 1, FAILED(hr));
  return 1;
}

KXDV_SCRIPT(kxdv_get_registry_subkeys) {
  (void)count;
  return ListNames(call, false);
}

KXDV_SCRIPT(kxdv_get_registry_valuenames) {
  (void)count;
  return ListNames(call, true);
}

KXDV_SCRIPT(kxdv_save_deploy) {
  (void)count;
  Ref<ISySettingsKey> store;
  HRESULT hr = OpenStoreKey(9, nullptr, KEY_ALL_ACCESS, false, &store);
  if (SUCCEEDED(hr)) {
    Ref<ISySettingsCommit> commit;
    hr = store->QueryInterface(IID_ISySettingsCommit, commit.out());
    if (SUCCEEDED(hr)) hr = commit->Commit();
  }
  kxdv::ReturnInt(call, 1, FAILED(hr));
  return 1;
}

KXDV_SCRIPT(kxdv_progids_get) {
  (void)count;
  return ListClasses(call, false);
}

KXDV_SCRIPT(kxdv_progids_get_ex) {
  (void)count;
  return ListClasses(call, true);
}
