// The profile base: properties, loading and saving the registry subkey, the secret encodings.
#include "base/profile_base.h"

#include <kxcommon/kc_objlist.h>

#include <new>
#include <optional>
#include <vector>

#include "base/secret_codec.h"
#include "kxsrvsupport/kxsrvsupport.h"

namespace kxsrv {
namespace {

constexpr wchar_t kMarker[] = L"NewLogic";

BSTR MakeBstr(IKcString* text) { return SysAllocString(TextOf(text)); }

// Wipes a secret's text before its memory goes back.
void Wipe(std::wstring& text) {
  if (!text.empty()) SecureZeroMemory(text.data(), text.size() * sizeof(wchar_t));
}

}  // namespace

IKcString* MakeString(const wchar_t* text) {
  IKcString* made = nullptr;
  return SUCCEEDED(KcStringCreate(text, &made)) ? made : nullptr;
}

HRESULT GetStoreValue(IKcRegKey* store, const wchar_t* name, IKcString** value) {
  if (!store) return E_FAIL;
  IKcString* key = MakeString(name);
  if (!key) return E_OUTOFMEMORY;
  const HRESULT status = store->GetValue(key, value);
  key->Release();
  return status;
}

HRESULT SetStoreValue(IKcRegKey* store, const wchar_t* name, const wchar_t* value) {
  if (!store) return E_FAIL;
  IKcString* key = MakeString(name);
  IKcString* text = MakeString(value);
  const HRESULT status = key && text ? store->SetValue(key, text) : E_OUTOFMEMORY;
  ReleaseObject(key);
  ReleaseObject(text);
  return status;
}

const wchar_t* TextOf(IKcString* text) {
  const wchar_t* value = nullptr;
  if (!text || FAILED(text->GetText(&value)) || !value) return L"";
  return value;
}

CProfile::CProfile(const wchar_t* name, IKcRegKey* store) : store_(store) {
  if (name) KcStringCreate(name, &name_);
  if (store_) store_->AddRef();
  if (FAILED(CyCreateCryptor(&cryptor_, 0, nullptr))) cryptor_ = nullptr;
}

CProfile::~CProfile() {
  if (cryptor_) cryptor_->DeleteThis(1);
  ReleaseObject(store_);
  ReleaseObject(name_);
  ClearProperties();
}

STDMETHODIMP CProfile::QueryInterface(REFIID iid, void** object) {
  if (!object) return E_POINTER;
  if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IKX_Profile)) {
    *object = static_cast<IKX_Profile*>(this);
  } else if (IsEqualIID(iid, IID_IGenericProfile)) {
    *object = &generic_;
  } else {
    *object = nullptr;
    return E_NOINTERFACE;
  }
  AddRef();
  return S_OK;
}

STDMETHODIMP_(ULONG) CProfile::AddRef() { return static_cast<ULONG>(InterlockedIncrement(&references_)); }

STDMETHODIMP_(ULONG) CProfile::Release() {
  const LONG left = InterlockedDecrement(&references_);
  if (left == 0) DeleteThis(1);
  return static_cast<ULONG>(left);
}

STDMETHODIMP_(void) CProfile::DeleteThis(unsigned flags) {
  if (flags & 1) {
    delete this;
  } else {
    this->~CProfile();
  }
}

STDMETHODIMP CProfile::Reserved11(DWORD, DWORD, DWORD, DWORD, DWORD, DWORD, DWORD, DWORD, DWORD, DWORD, DWORD) {
  return E_NOTIMPL;
}

std::wstring CProfile::NameText() const { return name_ ? TextOf(name_) : L""; }

std::list<CProfile::Entry>::iterator CProfile::Find(const wchar_t* name) {
  for (auto it = properties_.begin(); it != properties_.end(); ++it)
    if (_wcsicmp(it->name.c_str(), name) == 0) return it;
  return properties_.end();
}

STDMETHODIMP CProfile::GetName(IKcString** name) {
  if (!name) return E_INVALIDARG;
  *name = nullptr;
  if (!name_) return E_FAIL;
  name_->AddRef();
  *name = name_;
  return S_OK;
}

STDMETHODIMP CProfile::GetProperty(int, const wchar_t* name, IKcString** value) {
  if (Empty(name) || !value) return E_INVALIDARG;
  *value = nullptr;
  auto it = Find(name);
  if (it == properties_.end()) return KX_PROFILE_E_NOPROPERTY;
  return KcStringCreate(it->value.c_str(), value);
}

STDMETHODIMP CProfile::SetProperty(const wchar_t* name, const wchar_t* value) {
  return SetPropertyWithFlag(name, value, 0);
}

HRESULT CProfile::SetPropertyWithFlag(const wchar_t* name, const wchar_t* value, int flag) {
  if (Empty(name)) return E_INVALIDARG;
  try {
    Entry entry{name, value ? value : L"", flag};
    auto it = Find(name);
    if (it != properties_.end()) {
      Wipe(it->value);
      properties_.erase(it);
    }
    properties_.push_front(std::move(entry));
  } catch (...) {
    return E_OUTOFMEMORY;
  }
  return S_OK;
}

STDMETHODIMP CProfile::RemoveProperty(const wchar_t* name) {
  if (Empty(name)) return E_INVALIDARG;
  auto it = Find(name);
  if (it == properties_.end()) return E_FAIL;
  Wipe(it->value);
  properties_.erase(it);
  return S_OK;
}

void CProfile::ClearProperties() {
  for (Entry& entry : properties_) Wipe(entry.value);
  properties_.clear();
}

STDMETHODIMP CProfile::Load() {
  ClearProperties();
  if (!name_ || !store_) return E_FAIL;
  IKcRegKey* child = nullptr;
  if (FAILED(store_->OpenKey(name_, kReadAccess, &child)) || !child) return KX_PROFILE_E_NOTSTORED;
  const HRESULT status = ReadValues(child);
  child->Release();
  return status;
}

HRESULT CProfile::ReadValues(IKcRegKey* key) {
  if (!key) return E_INVALIDARG;
  // The values are read once: the marker may come anywhere among them and tells how every
  // secret before or after it is read.
  struct Read {
    IKcString* name;
    IKcString* value;
  };
  std::vector<Read> read;
  const auto drop = [&read] {
    for (Read& item : read) {
      ReleaseObject(item.name);
      ReleaseObject(item.value);
    }
  };
  HRESULT status = S_OK;
  int mode = 0;
  bool marked = false;
  try {
    for (DWORD index = 0;; ++index) {
      IKcString* name = nullptr;
      IKcString* value = nullptr;
      status = key->EnumValue(index, &name, &value);
      if (FAILED(status)) break;
      read.push_back({name, value});
      if (!marked && value && _wcsicmp(TextOf(name), kMarker) == 0) {
        const wchar_t* text = TextOf(value);
        if (wcscmp(text, L"TRUE") == 0) mode = 1;
        if (wcscmp(text, L"HBX") == 0) mode = 2;
        marked = mode != 0;
      }
    }
  } catch (...) {
    drop();
    return E_OUTOFMEMORY;
  }
  // The entries.
  for (Read& item : read) {
    IKcString* name = item.name;
    IKcString* value = item.value;
    const wchar_t* nameText = TextOf(name);
    HRESULT added = S_OK;
    if (!value) {
      added = SetPropertyWithFlag(nameText, L"", 0);
    } else if (IsSecretProperty(name, value) == 1 && !(transferMode_ && mode == 2)) {
      IKcString* plain = DecryptProperty(name, value, mode);
      std::wstring kept;
      if (plain && *TextOf(plain)) {
        if (transferMode_) {
          IKcString* again = EncryptProperty(name, plain, 2);
          if (again) kept = TextOf(again);
          ReleaseObject(again);
        } else {
          kept = TextOf(plain);
        }
      }
      ReleaseObject(plain);
      added = SetPropertyWithFlag(nameText, kept.c_str(), 0);
      Wipe(kept);
    } else if (_wcsicmp(nameText, kMarker) == 0) {
      added = SetPropertyWithFlag(nameText, transferMode_ ? L"HBX" : L"TRUE", 0);
    } else {
      added = SetPropertyWithFlag(nameText, TextOf(value), 0);
    }
    if (FAILED(added)) {
      drop();
      return added;
    }
  }
  drop();
  return status == KC_E_NOMOREITEMS ? S_OK : status;
}

STDMETHODIMP CProfile::Save(int replace) {
  if (!store_ || !name_) return E_FAIL;
  // Every value is made before the store is touched: a secret that cannot be encrypted
  // fails the save with the stored profile as it was.
  const int mode = 2;
  std::vector<std::pair<IKcString*, IKcString*>> values;
  auto dropValues = [&values] {
    for (auto& pair : values) {
      ReleaseObject(pair.first);
      ReleaseObject(pair.second);
    }
  };
  HRESULT status = S_OK;
  try {
    IKcString* markerName = MakeString(kMarker);
    IKcString* markerValue = MakeString(L"HBX");
    values.emplace_back(markerName, markerValue);
    if (!markerName || !markerValue) status = E_OUTOFMEMORY;
    for (auto it = properties_.begin(); SUCCEEDED(status) && it != properties_.end(); ++it) {
      if (_wcsicmp(it->name.c_str(), kMarker) == 0) continue;
      IKcString* name = MakeString(it->name.c_str());
      IKcString* value = MakeString(it->value.c_str());
      values.emplace_back(name, value);
      if (!name || !value) {
        status = E_OUTOFMEMORY;
        break;
      }
      if (IsSecretProperty(name, value) != 1 || (transferMode_ && mode == 2)) continue;
      if (it->value.empty()) continue;
      IKcString* stored = EncryptProperty(name, value, mode);
      if (!stored || stored == value || !*TextOf(stored)) {
        ReleaseObject(stored);
        status = E_FAIL;
        break;
      }
      values.back().second = stored;
      value->Release();
    }
  } catch (...) {
    status = E_OUTOFMEMORY;
  }
  if (FAILED(status)) {
    dropValues();
    return status;
  }

  IKcRegKey* child = nullptr;
  status = store_->OpenKey(name_, kReadAccess, &child);
  if (SUCCEEDED(status)) {
    status = KX_PROFILE_E_EXISTS;
    ReleaseObject(child);
  }
  if (replace == 1 && status == KX_PROFILE_E_EXISTS) status = store_->DeleteKey(name_);
  if (status == KX_PROFILE_E_EXISTS) {
    dropValues();
    return status;
  }
  status = store_->CreateKey(name_, kAllAccess, &child);
  if (FAILED(status) || !child) {
    dropValues();
    return FAILED(status) ? status : E_FAIL;
  }
  for (auto& pair : values) child->SetValue(pair.first, pair.second);
  child->Release();
  dropValues();
  return status;
}

STDMETHODIMP CProfile::Delete() {
  if (!store_ || !name_) return E_FAIL;
  return store_->DeleteKey(name_);
}

IKcString* CProfile::EncryptText(const wchar_t* plain, int mode) {
  if (!plain) return nullptr;
  try {
    if (mode == 0) return MakeString(EncodeSecret0(plain).c_str());
    if (mode == 1) return MakeString(EncodeSecret1(plain).c_str());
  } catch (...) {
    return nullptr;
  }
  if (!cryptor_) return nullptr;
  BYTE* bytes = nullptr;
  DWORD length = 0;
  if (FAILED(cryptor_->Encrypt(plain, &bytes, &length)) || !bytes) return nullptr;
  wchar_t* text = nullptr;
  const HRESULT encoded = cryptor_->Encode(bytes, length, &text);
  cryptor_->Free(bytes);
  if (FAILED(encoded) || !text) return nullptr;
  IKcString* made = MakeString(text);
  cryptor_->Free(text);
  return made;
}

IKcString* CProfile::DecryptText(const wchar_t* stored, int mode) {
  if (!stored) return nullptr;
  try {
    std::optional<std::wstring> plain;
    if (mode == 0) plain = DecodeSecret0(stored);
    if (mode == 1) plain = DecodeSecret1(stored);
    if (mode == 0 || mode == 1) {
      IKcString* made = plain ? MakeString(plain->c_str()) : nullptr;
      if (plain) Wipe(*plain);
      return made;
    }
  } catch (...) {
    return nullptr;
  }
  if (!cryptor_ || !*stored) return nullptr;
  BYTE* bytes = nullptr;
  DWORD length = 0;
  if (FAILED(cryptor_->Decode(stored, &bytes, &length)) || !bytes) return nullptr;
  wchar_t* text = nullptr;
  const HRESULT decrypted = cryptor_->Decrypt(bytes, length, &text);
  cryptor_->Free(bytes);
  if (FAILED(decrypted) || !text) return nullptr;
  IKcString* made = MakeString(text);
  SecureZeroMemory(text, wcslen(text) * sizeof(wchar_t));
  cryptor_->Free(text);
  return made;
}

STDMETHODIMP CProfile::GenericFace::GetName(BSTR* name) {
  if (!name) return E_INVALIDARG;
  IKcString* text = nullptr;
  const HRESULT status = owner_->GetName(&text);
  *name = text ? MakeBstr(text) : nullptr;
  ReleaseObject(text);
  return status;
}

STDMETHODIMP CProfile::GenericFace::GetProperty(long kind, BSTR name, BSTR* value) {
  IKcString* text = nullptr;
  const HRESULT status = owner_->GetProperty(static_cast<int>(kind), name, value ? &text : nullptr);
  if (SUCCEEDED(status) && value) *value = MakeBstr(text);
  ReleaseObject(text);
  return status;
}

}  // namespace kxsrv

KXSRV_API HRESULT WINAPI KxsProfileProperties(IKX_Profile* profile, IKcObjectList** pairs) {
  if (!profile || !pairs) return E_INVALIDARG;
  *pairs = nullptr;
  IKcObjectList* list = nullptr;
  if (FAILED(KcObjectListCreate(&list)) || !list) return E_OUTOFMEMORY;
  auto* own = static_cast<kxsrv::CProfile*>(profile);
  HRESULT status = S_OK;
  for (const auto& entry : own->Entries()) {
    IKcString* name = kxsrv::MakeString(entry.name.c_str());
    IKcString* value = kxsrv::MakeString(entry.value.c_str());
    if (!name || !value) status = E_OUTOFMEMORY;
    if (SUCCEEDED(status)) status = list->Append(name);
    if (SUCCEEDED(status)) status = list->Append(value);
    kxsrv::ReleaseObject(name);
    kxsrv::ReleaseObject(value);
    if (FAILED(status)) break;
  }
  if (FAILED(status)) {
    list->Release();
    return status;
  }
  *pairs = list;
  return S_OK;
}
