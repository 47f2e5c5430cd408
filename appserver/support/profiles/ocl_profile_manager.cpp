// The server profile store: profiles by name over the registry, the name list, the most
// recently used name, and its factory.
#include "profiles/ocl_profile_manager.h"

#include <kxcommon/kc_objlist.h>
#include <kxruntime/rt_generator.h>

#include <cwchar>
#include <new>
#include <string>

#include "base/module_state.h"
#include "base/profile_base.h"
#include "kxsrvsupport/kxsrvsupport.h"
#include "profiles/ocl_profile.h"

namespace kxsrv {
namespace {

constexpr wchar_t kStoreKey[] = L"OcelinServerProfiles";
constexpr wchar_t kMruValue[] = L"MRUProfile";
constexpr wchar_t kDebugProfile[] = L"<RemoteDebugProfile>";

}  // namespace

COclProfileManager::COclProfileManager() {
  IKcString* path = MakeString(RtGetRegistryRoot());
  IKcString* child = MakeString(kStoreKey);
  IKcRegKey* product = nullptr;
  if (path && child && SUCCEEDED(KcRegKeyOpen(HKEY_CURRENT_USER, path, kAllAccess, 1, &product)) && product) {
    if (FAILED(product->CreateKey(child, kAllAccess, &store_))) store_ = nullptr;
  }
  ReleaseObject(product);
  ReleaseObject(child);
  ReleaseObject(path);
}

COclProfileManager::~COclProfileManager() { ReleaseObject(store_); }

STDMETHODIMP COclProfileManager::QueryInterface(REFIID iid, void** object) {
  if (!object) return E_POINTER;
  if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IOclProfileDialog)) {
    *object = static_cast<IOclProfileDialog*>(this);
  } else if (IsEqualIID(iid, IID_IOclProfileManager)) {
    *object = static_cast<IOclProfileManager*>(this);
  } else {
    *object = nullptr;
    return E_NOINTERFACE;
  }
  AddRef();
  return S_OK;
}

STDMETHODIMP_(ULONG) COclProfileManager::AddRef() { return static_cast<ULONG>(InterlockedIncrement(&references_)); }

STDMETHODIMP_(ULONG) COclProfileManager::Release() {
  const LONG left = InterlockedDecrement(&references_);
  if (left == 0) delete this;
  return static_cast<ULONG>(left);
}

STDMETHODIMP COclProfileManager::CreateProfile(const wchar_t* name, IKX_Profile** profile) {
  // A profile is one subkey: a name with a backslash would make nested keys, listed under
  // another name and deleted with it.
  if (Empty(name) || wcschr(name, L'\\') || !profile) return E_INVALIDARG;
  *profile = nullptr;
  auto* made = new (std::nothrow) COclProfile(name, store_);
  if (!made) return E_OUTOFMEMORY;
  return made->QueryInterface(IID_IKX_Profile, reinterpret_cast<void**>(profile));
}

STDMETHODIMP COclProfileManager::GetProfileNames(IKcEnumUnknown** names) {
  if (!names) return E_INVALIDARG;
  *names = nullptr;
  if (!store_) return E_FAIL;
  IKcObjectList* list = nullptr;
  if (FAILED(KcObjectListCreate(&list)) || !list) return E_FAIL;
  HRESULT status = S_OK;
  for (DWORD index = 0;; ++index) {
    IKcString* name = nullptr;
    status = store_->EnumKey(index, &name);
    if (FAILED(status)) break;
    if (wcscmp(TextOf(name), kDebugProfile) != 0) list->Append(name);
    name->Release();
  }
  if (status == KC_E_NOMOREITEMS) {
    int count = 0;
    list->GetCount(&count);
    status = count > 0 ? list->GetEnumerator(names) : KX_PROFILE_E_NOPROFILES;
  }
  list->Release();
  return status;
}

STDMETHODIMP COclProfileManager::OpenProfile(const wchar_t* name, IKX_Profile** profile) {
  const HRESULT made = CreateProfile(name, profile);
  if (FAILED(made)) return made;
  const HRESULT loaded = (*profile)->Load();
  if (FAILED(loaded)) {
    (*profile)->Release();
    *profile = nullptr;
  }
  return loaded;
}

STDMETHODIMP COclProfileManager::GetMRUProfile(IKcString** name) {
  if (!name) return E_INVALIDARG;
  *name = nullptr;
  return GetStoreValue(store_, kMruValue, name);
}

STDMETHODIMP COclProfileManager::SetMRUProfile(const wchar_t* name) {
  if (!name) return E_INVALIDARG;
  return SetStoreValue(store_, kMruValue, name);
}

STDMETHODIMP COclProfileManager::SaveProfile(IKX_Profile* profile, int replace) {
  if (!profile) return E_INVALIDARG;
  return profile->Save(replace);
}

STDMETHODIMP COclProfileManager::DeleteProfile(const wchar_t* name) {
  if (Empty(name)) return E_INVALIDARG;
  IKX_Profile* profile = nullptr;
  HRESULT status = OpenProfile(name, &profile);
  if (FAILED(status)) return status;
  status = profile->Delete();
  profile->Release();
  return status;
}

}  // namespace kxsrv

KXSRV_API HRESULT WINAPI CreateOcelinProfileManager(REFIID iid, void** object) {
  if (!object) return E_INVALIDARG;
  *object = nullptr;
  auto* manager = new (std::nothrow) kxsrv::COclProfileManager;
  if (!manager) return E_OUTOFMEMORY;
  manager->AddRef();
  HRESULT status = E_NOINTERFACE;
  if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IOclProfileManager)) {
    *object = static_cast<IOclProfileManager*>(manager);
    status = S_OK;
  } else if (IsEqualIID(iid, IID_IOclProfileDialog)) {
    *object = static_cast<IOclProfileDialog*>(manager);
    status = S_OK;
  } else {
    manager->Release();
  }
  return status;
}

KXSRV_API HRESULT WINAPI KxsOclProfileDialog(IOclProfileManager* manager, HWND owner, const wchar_t* name,
                                             IKX_Profile** profile) {
  if (!manager) return E_INVALIDARG;
  auto* own = static_cast<kxsrv::COclProfileManager*>(manager);
  return name ? own->EditProfileDialog(owner, name, profile) : own->AddProfileDialog(owner, profile);
}

KXSRV_API HRESULT WINAPI KxsOclTestConnection(IKX_Profile* profile, wchar_t* message) {
  return kxsrv::COclProfileManager::TestConnection(profile, message);
}
