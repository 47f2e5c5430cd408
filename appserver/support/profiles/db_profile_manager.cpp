// The database profile store over the registry and the shared profile file.
#include "profiles/db_profile_manager.h"

#include <windows.h>

#include <kxcommon/kc_objlist.h>
#include <kxcommon/kc_regkey.h>
#include <kxruntime/rt_generator.h>

#include <new>
#include <string>
#include <vector>

#include "base/module_state.h"
#include "base/profile_base.h"
#include "profiles/db_profile.h"
#include "profiles/profile_file.h"

namespace kxsrv {

namespace {

constexpr wchar_t kShared[] = L" (Shared)";
constexpr wchar_t kSharedIni[] = L"SharedIni";
constexpr wchar_t kMruProfile[] = L"MRUProfile";

// A profile name that one registry key below the store holds: a backslash would make it a
// path of keys.
bool UsableName(const wchar_t* name) { return !Empty(name) && !wcschr(name, L'\\'); }

// A kxcommon list of string objects, handed out as its enumerator.
class NameList {
 public:
  NameList() {
    if (FAILED(KcObjectListCreate(&list_))) list_ = nullptr;
  }
  NameList(const NameList&) = delete;
  NameList& operator=(const NameList&) = delete;
  ~NameList() { ReleaseObject(list_); }
  bool valid() const { return list_ != nullptr; }
  HRESULT Add(const wchar_t* text) {
    IKcString* item = MakeString(text);
    if (!item) return E_OUTOFMEMORY;
    const HRESULT status = list_->Append(item);
    item->Release();
    if (SUCCEEDED(status)) ++count_;
    return status;
  }
  int count() const { return count_; }
  HRESULT Hand(IKcEnumUnknown** out) { return list_->GetEnumerator(out); }

 private:
  IKcObjectList* list_ = nullptr;
  int count_ = 0;
};

// The names listed in a profile file, each with `suffix`: E_FAIL outside the IDE host or
// for a file that lists none.
HRESULT AddFileNames(const wchar_t* file, const wchar_t* suffix, NameList& names) {
  if (!IsKxHost()) return E_FAIL;
  const std::vector<std::wstring> listed = SplitProfileList(ReadProfileKey(file, kProfileListSection, kProfileListKey));
  if (listed.empty()) return E_FAIL;
  for (const std::wstring& name : listed) {
    const HRESULT status = names.Add((name + suffix).c_str());
    if (FAILED(status)) return status;
  }
  return S_OK;
}

class CDBProfileManager final : public IDBProfileManager {
 public:
  CDBProfileManager() { OpenStore(); }
  CDBProfileManager(const CDBProfileManager&) = delete;
  CDBProfileManager& operator=(const CDBProfileManager&) = delete;

  STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    if (!IsEqualIID(iid, IID_IUnknown) && !IsEqualIID(iid, IID_IDBProfileManager)) {
      *object = nullptr;
      return E_NOINTERFACE;
    }
    *object = static_cast<IDBProfileManager*>(this);
    AddRef();
    return S_OK;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&references_)); }
  STDMETHODIMP_(ULONG) Release() override {
    const LONG left = InterlockedDecrement(&references_);
    if (left == 0) delete this;
    return static_cast<ULONG>(left);
  }

  STDMETHODIMP CreateProfile(const wchar_t* name, IKX_Profile** profile) override {
    return MakeProfile(name, profile, false);
  }

  STDMETHODIMP GetVendors(IKcEnumUnknown** vendors) override {
    if (!IsKxHost()) return E_FAIL;
    if (!vendors) return E_INVALIDARG;
    *vendors = nullptr;
    const std::wstring product = IsDesignerHost() ? L"Software\\Talvern\\GridvaleDesigner\\3.0" : DBProductKey();
    IKcRegKey* key = OpenKey(HKEY_LOCAL_MACHINE, (product + L"\\Vendors").c_str(), kReadAccess, false);
    if (!key) return KX_PROFILE_E_NOVENDORS;
    NameList names;
    HRESULT status = names.valid() ? S_OK : E_OUTOFMEMORY;
    for (DWORD index = 0; SUCCEEDED(status); ++index) {
      IKcString* name = nullptr;
      IKcString* value = nullptr;
      if (FAILED(key->EnumValue(index, &name, &value))) break;
      std::wstring text = TextOf(name);
      if (value && *TextOf(value)) text += std::wstring(L" ") + TextOf(value);
      ReleaseObject(name);
      ReleaseObject(value);
      status = names.Add(text.c_str());
    }
    key->Release();
    if (FAILED(status)) return status;
    if (names.count() == 0) return KX_PROFILE_E_NOVENDORS;
    return names.Hand(vendors);
  }

  STDMETHODIMP GetProfileNames(IKcEnumUnknown** out) override {
    if (!store_) return E_FAIL;
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    NameList names;
    if (!names.valid()) return E_OUTOFMEMORY;
    HRESULT status = S_OK;
    for (DWORD index = 0;; ++index) {
      IKcString* name = nullptr;
      status = store_->EnumKey(index, &name);
      if (FAILED(status)) break;
      const HRESULT added = names.Add(TextOf(name));
      name->Release();
      if (FAILED(added)) return added;
    }
    if (status != KC_E_NOMOREITEMS) return status;
    IKcString* shared = nullptr;
    if (SUCCEEDED(GetSetting(kSharedIni, &shared)) && shared && *TextOf(shared))
      AddFileNames(TextOf(shared), kShared, names);
    ReleaseObject(shared);
    if (names.count() == 0) return KX_PROFILE_E_NOPROFILES;
    return names.Hand(out);
  }

  STDMETHODIMP GetProfileNamesFromFile(const wchar_t* file, IKcEnumUnknown** out) override {
    if (Empty(file) || !out) return E_INVALIDARG;
    *out = nullptr;
    NameList names;
    if (!names.valid()) return E_OUTOFMEMORY;
    const HRESULT status = AddFileNames(file, L"", names);
    if (status == E_OUTOFMEMORY) return status;
    if (!IsKxHost()) return E_FAIL;
    if (names.count() == 0) return KX_PROFILE_E_NOPROFILES;
    return names.Hand(out);
  }

  STDMETHODIMP OpenProfile(const wchar_t* name, IKX_Profile** profile) override {
    return MakeProfile(name, profile, true);
  }

  STDMETHODIMP GetMRUProfile(IKcString** name) override { return GetSetting(kMruProfile, name); }

  STDMETHODIMP SetMRUProfile(IKcString* name) override {
    if (!name) return E_INVALIDARG;
    return SetSetting(kMruProfile, TextOf(name));
  }

  STDMETHODIMP SaveProfile(IKX_Profile* profile, int32_t replace) override {
    if (!profile) return E_INVALIDARG;
    return profile->Save(replace);
  }

  STDMETHODIMP DeleteProfile(const wchar_t* name) override {
    IKX_Profile* profile = nullptr;
    HRESULT status = OpenProfile(name, &profile);
    if (FAILED(status)) return status;
    status = profile->Delete();
    profile->Release();
    return status;
  }

  STDMETHODIMP GetSetting(const wchar_t* name, IKcString** value) override {
    if (Empty(name) || !value) return E_INVALIDARG;
    *value = nullptr;
    return GetStoreValue(store_, name, value);
  }

  STDMETHODIMP SetSetting(const wchar_t* name, const wchar_t* value) override {
    if (Empty(name) || !value) return E_INVALIDARG;
    return SetStoreValue(store_, name, value);
  }

  STDMETHODIMP ExportProfile(const wchar_t* name, const wchar_t* file, int32_t replace, int32_t prefix) override {
    CDBProfile* profile = nullptr;
    if (const HRESULT checked = TransferProfile(name, file, &profile); FAILED(checked)) return checked;
    if (!plainTransfer_) profile->SetTransferMode(1);
    HRESULT status = profile->Load();
    if (SUCCEEDED(status)) status = profile->WriteToFile(file, replace, prefix, 1);
    profile->Release();
    return status;
  }

  STDMETHODIMP ImportProfile(const wchar_t* name, const wchar_t* file, int32_t replace, int32_t prefix) override {
    CDBProfile* profile = nullptr;
    if (const HRESULT checked = TransferProfile(name, file, &profile); FAILED(checked)) return checked;
    profile->SetTransferMode(1);
    HRESULT status = profile->ReadFromFile(file, prefix, 0);
    if (SUCCEEDED(status)) status = profile->Save(replace);
    profile->Release();
    return status;
  }

  STDMETHODIMP SetPlainTransfer(int32_t flag) override {
    plainTransfer_ = flag;
    return S_OK;
  }

 private:
  ~CDBProfileManager() { ReleaseObject(store_); }

  static IKcRegKey* OpenKey(HKEY root, const wchar_t* path, REGSAM access, bool create) {
    IKcString* text = MakeString(path);
    if (!text) return nullptr;
    IKcRegKey* key = nullptr;
    if (FAILED(KcRegKeyOpen(root, text, access, create ? 1 : 0, &key))) key = nullptr;
    text->Release();
    return key;
  }

  static IKcRegKey* Child(IKcRegKey* parent, const wchar_t* name) {
    IKcString* text = MakeString(name);
    IKcRegKey* key = nullptr;
    if (!text || FAILED(parent->CreateKey(text, kAllAccess, &key))) key = nullptr;
    ReleaseObject(text);
    return key;
  }

  void OpenStore() {
    const wchar_t* storeName = IsQendraHost() ? L"Tolvik" : IsKxHost() ? L"Korvexstudio" : nullptr;
    if (!storeName) return;
    IKcRegKey* product = OpenKey(HKEY_CURRENT_USER, DBProductKey(), kAllAccess, false);
    if (!product) return;
    IKcRegKey* profiles = Child(product, L"DatabaseProfiles");
    product->Release();
    if (!profiles) return;
    store_ = Child(profiles, storeName);
    profiles->Release();
  }

  // The store's profile of the name (not loaded, one reference) that a profile file is
  // written from or read into: E_INVALIDARG for an empty name or file, or a name no
  // subkey can hold; E_FAIL outside the IDE host.
  HRESULT TransferProfile(const wchar_t* name, const wchar_t* file, CDBProfile** out) {
    if (Empty(name) || Empty(file)) return E_INVALIDARG;
    if (!IsKxHost()) return E_FAIL;
    if (!UsableName(name)) return E_INVALIDARG;
    auto* profile = new (std::nothrow) CDBProfile(name, store_);
    if (!profile) return E_OUTOFMEMORY;
    profile->AddRef();
    *out = profile;
    return S_OK;
  }

  HRESULT MakeProfile(const wchar_t* name, IKX_Profile** out, bool load) {
    if (Empty(name) || !out) return E_INVALIDARG;
    *out = nullptr;
    if (!UsableName(name)) return E_INVALIDARG;
    auto* profile = new (std::nothrow) CDBProfile(name, store_);
    if (!profile) return E_OUTOFMEMORY;
    profile->AddRef();
    if (load) {
      const HRESULT status = profile->Load();
      if (FAILED(status)) {
        profile->Release();
        return status;
      }
    }
    *out = profile;
    return S_OK;
  }

  LONG references_ = 1;
  IKcRegKey* store_ = nullptr;
  int32_t plainTransfer_ = 0;
};

}  // namespace

const wchar_t* DBProductKey() {
  if (IsEclipseHost()) return L"Software\\Talvern\\Workspace\\2.0\\kxdbparts";
  if (IsDevenvHost()) return L"Software\\Talvern\\GridvaleDesignerPlugin\\3.0";
  if (IsDesignerHost()) return L"Software\\Talvern\\GridvaleDesigner\\3.0";
  return RtGetRegistryRoot();
}

HRESULT KxsCreateDBProfileManager(IDBProfileManager** out) {
  if (!out) return E_INVALIDARG;
  *out = new (std::nothrow) CDBProfileManager;
  return *out ? S_OK : E_OUTOFMEMORY;
}

}  // namespace kxsrv
