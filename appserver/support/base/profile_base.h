// CProfile: the base of the library's profiles. A profile is a named list of text
// properties stored as one registry subkey of its store's key, one text value per
// property, its secrets in the stored form its class gives them. It shows two faces: its
// IKX_Profile table and the automation face IGenericProfile, which forwards to it.
//
// The store's marker value "NewLogic" tells how the subkey's secrets are encoded: "HBX"
// mode 2 (the cryptor), "TRUE" mode 1, anything else or none mode 0. A save always writes
// "HBX" and mode 2; a secret that cannot be encrypted fails the save (E_FAIL) before the
// store is touched, so a secret is never stored in clear.
//
// A derived class gives bodies to IsSecretProperty, EncryptProperty and DecryptProperty
// (slots 12-14) and may override any operation. User-interface thread only; the reference
// count is interlocked.
#pragma once

#include <windows.h>

#include <kxcommon/kc_regkey.h>
#include <kxcommon/kc_string.h>
#include <kxcrypto/kxcrypto.h>

#include <list>
#include <string>

#include "kxprofiles.h"

namespace kxsrv {

class CProfile : public IKX_Profile {
 public:
  // `name` may be null (a profile without a name); `store` (may be null) gets a reference.
  CProfile(const wchar_t* name, IKcRegKey* store);
  CProfile(const CProfile&) = delete;
  CProfile& operator=(const CProfile&) = delete;

  // IKX_Profile.
  STDMETHODIMP QueryInterface(REFIID iid, void** object) override;
  STDMETHODIMP_(ULONG) AddRef() override;
  STDMETHODIMP_(ULONG) Release() override;
  STDMETHODIMP GetName(IKcString** name) override;
  STDMETHODIMP GetProperty(int kind, const wchar_t* name, IKcString** value) override;
  STDMETHODIMP SetProperty(const wchar_t* name, const wchar_t* value) override;
  STDMETHODIMP RemoveProperty(const wchar_t* name) override;
  STDMETHODIMP Load() override;
  STDMETHODIMP Save(int replace) override;
  STDMETHODIMP Delete() override;
  STDMETHODIMP_(void) DeleteThis(unsigned flags) override;
  STDMETHODIMP Reserved11(DWORD, DWORD, DWORD, DWORD, DWORD, DWORD, DWORD, DWORD, DWORD, DWORD, DWORD) override;

  // As SetProperty, keeping `flag` with the entry.
  HRESULT SetPropertyWithFlag(const wchar_t* name, const wchar_t* value, int flag);
  // Frees every entry.
  void ClearProperties();
  // The entries of an opened subkey (the second half of Load): its values read once, then
  // one entry per value, secrets decrypted in the marker's mode; 0 at the end of the values.
  HRESULT ReadValues(IKcRegKey* key);

  // The automation face of this object.
  IGenericProfile* Generic() { return &generic_; }

  // Encoding `mode` of a plain text (0, 1, or 2 through the cryptor): a new string, or
  // null when nothing results (no cryptor, a failed step, memory short).
  IKcString* EncryptText(const wchar_t* plain, int mode);
  // The plain text of a stored form; null when it does not decode.
  IKcString* DecryptText(const wchar_t* stored, int mode);

  // The entries, front first; names compared ignoring case.
  struct Entry {
    std::wstring name;
    std::wstring value;
    int flag = 0;
  };
  const std::list<Entry>& Entries() const { return properties_; }

 protected:
  virtual ~CProfile();
  // The first entry of that name, or end().
  std::list<Entry>::iterator Find(const wchar_t* name);
  // The name's text, empty when there is none.
  std::wstring NameText() const;

  std::list<Entry> properties_;
  IKcString* name_ = nullptr;
  IKcRegKey* store_ = nullptr;
  IKxCryptor* cryptor_ = nullptr;
  int transferMode_ = 0;

 private:
  // The second face: IGenericProfile's table, each operation forwarded to the profile.
  class GenericFace final : public IGenericProfile {
   public:
    explicit GenericFace(CProfile* owner) : owner_(owner) {}
    STDMETHODIMP QueryInterface(REFIID iid, void** object) override { return owner_->QueryInterface(iid, object); }
    STDMETHODIMP_(ULONG) AddRef() override { return owner_->AddRef(); }
    STDMETHODIMP_(ULONG) Release() override { return owner_->Release(); }
    STDMETHODIMP GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    STDMETHODIMP Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
      return E_NOTIMPL;
    }
    STDMETHODIMP GetName(BSTR* name) override;
    STDMETHODIMP GetProperty(long kind, BSTR name, BSTR* value) override;
    STDMETHODIMP SetProperty(BSTR name, BSTR value) override { return owner_->SetProperty(name, value); }
    STDMETHODIMP RemoveProperty(BSTR name) override { return owner_->RemoveProperty(name); }
    STDMETHODIMP Load() override { return owner_->Load(); }
    STDMETHODIMP Save(long replace) override { return owner_->Save(static_cast<int>(replace)); }
    STDMETHODIMP Delete() override { return owner_->Delete(); }

   private:
    CProfile* owner_;
  };

  LONG references_ = 0;
  GenericFace generic_{this};
};

// The access masks profiles and stores open keys with.
constexpr REGSAM kReadAccess = 0x20019;
constexpr REGSAM kAllAccess = 0xF003F;

// Whether the text is null or "".
inline bool Empty(const wchar_t* text) { return !text || !*text; }

// A new string object of the text, or null.
IKcString* MakeString(const wchar_t* text);
// The text of a string object ("" for null).
const wchar_t* TextOf(IKcString* text);
// Releases and nulls.
template <class T>
void ReleaseObject(T*& object) {
  if (object) object->Release();
  object = nullptr;
}

// The store's value of the name (E_FAIL without a store); a store's own settings, beside
// its profile subkeys.
HRESULT GetStoreValue(IKcRegKey* store, const wchar_t* name, IKcString** value);
// Sets the store's value of the name (E_FAIL without a store).
HRESULT SetStoreValue(IKcRegKey* store, const wchar_t* name, const wchar_t* value);

}  // namespace kxsrv
