// The IDE's database profile manager: profiles as sections "[Profile NAME]" of the
// settings file, the current one in "[Database] Profile".
#include <windows.h>

#include <kxcommon/kc_profile.h>
#include <kxdbprofiles.h>

#include <new>
#include <string>
#include <utility>
#include <vector>

#include "kxs_internal.h"

namespace {

constexpr wchar_t kSectionPrefix[] = L"Profile ";
constexpr size_t kSectionPrefixLength = 8;

std::wstring SettingsPath() {
  std::vector<wchar_t> path(MAX_PATH + 1);
  for (;;) {
    const int length = KcProfileGetPath(path.data(), static_cast<int>(path.size()));
    if (length < static_cast<int>(path.size())) return std::wstring(path.data());
    path.resize(static_cast<size_t>(length) + 1);
  }
}

// The zero-separated list that a private-profile reader fills, read whole however long.
template <class Reader>
std::vector<std::wstring> ReadList(Reader read) {
  std::vector<wchar_t> buffer(4096);
  DWORD got = 0;
  for (;;) {
    got = read(buffer.data(), static_cast<DWORD>(buffer.size()));
    if (got < buffer.size() - 2) break;
    buffer.resize(buffer.size() * 2);
  }
  std::vector<std::wstring> items;
  for (DWORD at = 0; at < got && buffer[at];) {
    std::wstring item(buffer.data() + at);
    at += static_cast<DWORD>(item.size()) + 1;
    items.push_back(std::move(item));
  }
  return items;
}

// A name that a section header holds unchanged: not empty, no brackets, no line breaks,
// no blanks at either end.
bool UsableName(const wchar_t* name) {
  if (!name || !name[0]) return false;
  const std::wstring text(name);
  if (text.find_first_of(L"[]\r\n") != std::wstring::npos) return false;
  return text.front() != L' ' && text.back() != L' ';
}

// A property name that a key line holds: not empty, no "=", no line breaks, no ";" first.
bool UsableKey(const wchar_t* name) {
  if (!name || !name[0] || name[0] == L';' || name[0] == L'[') return false;
  const std::wstring text(name);
  return text.find_first_of(L"=\r\n") == std::wstring::npos && text.front() != L' ' && text.back() != L' ';
}

std::wstring SectionOf(const std::wstring& name) { return kSectionPrefix + name; }

// The names of the stored profiles in the file's order.
std::vector<std::wstring> StoredNames() {
  const std::wstring path = SettingsPath();
  std::vector<std::wstring> names;
  for (const std::wstring& section : ReadList(
           [&](wchar_t*buffer, DWORD size) { return GetPrivateProfileSectionNamesW(buffer, size, path.c_str()); })) {
    if (section.size() > kSectionPrefixLength &&
        CompareStringOrdinal(section.c_str(), static_cast<int>(kSectionPrefixLength), kSectionPrefix,
                             static_cast<int>(kSectionPrefixLength), TRUE) == CSTR_EQUAL)
      names.push_back(section.substr(kSectionPrefixLength));
  }
  return names;
}

// The (key, value) lines of a profile's section; false when the file has no such section.
bool StoredProperties(const std::wstring& name, std::vector<std::pair<std::wstring, std::wstring>>* properties) {
  bool found = false;
  const std::wstring section = SectionOf(name);
  for (const std::wstring& stored : StoredNames()) {
    if (CompareStringOrdinal(stored.c_str(), -1, name.c_str(), -1, TRUE) == CSTR_EQUAL) found = true;
  }
  if (!found) return false;
  const std::wstring path = SettingsPath();
  properties->clear();
  for (const std::wstring& line : ReadList([&](wchar_t*buffer, DWORD size) {
         return GetPrivateProfileSectionW(section.c_str(), buffer, size, path.c_str());
       })) {
    const size_t equals = line.find(L'=');
    if (equals == std::wstring::npos || equals == 0) continue;
    properties->emplace_back(line.substr(0, equals), line.substr(equals + 1));
  }
  return true;
}

bool SameName(const std::wstring& a, const wchar_t* b) { return lstrcmpiW(a.c_str(), b) == 0; }

// An item of the name list: a string object of the display name, which also answers
// IID_IKX_ProfileName.
class ProfileName final : public IKcString {
 public:
  explicit ProfileName(IKcString* text) : text_(text) {}
  STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (!IsEqualIID(iid, IID_IUnknown) && !IsEqualIID(iid, IID_IKcString) && !IsEqualIID(iid, IID_IKX_ProfileName))
      return E_NOINTERFACE;
    *object = static_cast<IKcString*>(this);
    AddRef();
    return S_OK;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return InterlockedIncrement(&references_); }
  STDMETHODIMP_(ULONG) Release() override {
    const LONG left = InterlockedDecrement(&references_);
    if (left == 0) delete this;
    return left;
  }
  STDMETHODIMP Compare(IKcString* other, int* result) override { return text_->Compare(other, result); }
  STDMETHODIMP GetLength(int* length) override { return text_->GetLength(length); }
  STDMETHODIMP GetText(const wchar_t** text) override { return text_->GetText(text); }
  STDMETHODIMP CompareNoCase(IKcString* other, int* result) override { return text_->CompareNoCase(other, result); }
  STDMETHODIMP Mid(int start, int count, IKcString** out) override { return text_->Mid(start, count, out); }
  STDMETHODIMP Find(const wchar_t* what, int start, int* position) override {
    return text_->Find(what, start, position);
  }
  STDMETHODIMP Concat(IKcString* other, IKcString** out) override { return text_->Concat(other, out); }
  STDMETHODIMP GetAt(int position, wchar_t* unit) override { return text_->GetAt(position, unit); }
  STDMETHODIMP Trim(wchar_t unit, IKcString** out) override { return text_->Trim(unit, out); }
  STDMETHODIMP ToLower(IKcString** out) override { return text_->ToLower(out); }

 private:
  ~ProfileName() { text_->Release(); }
  LONG references_ = 1;
  IKcString* text_;
};

class Profile final : public kxs::Counted<IKX_Profile> {
 public:
  explicit Profile(std::wstring name) : Counted(IID_IKX_Profile), name_(std::move(name)) {}

  STDMETHODIMP GetName(IKcString** name) override {
    if (!name) return E_INVALIDARG;
    *name = nullptr;
    return KcStringCreate(name_.c_str(), name);
  }
  STDMETHODIMP GetProperty(int32_t, const wchar_t* name, IKcString** value) override {
    if (!name || !name[0] || !value) return E_INVALIDARG;
    *value = nullptr;
    for (auto& property : properties_) {
      if (SameName(property.first, name)) return KcStringCreate(property.second.c_str(), value);
    }
    return KX_PROFILE_E_NO_PROPERTY;
  }
  STDMETHODIMP SetProperty(const wchar_t* name, const wchar_t* value) override {
    // A value holding a line break would end its line in the file and start another.
    if (!UsableKey(name) || (value && wcspbrk(value, L"\r\n"))) return E_INVALIDARG;
    try {
      for (auto& property : properties_) {
        if (SameName(property.first, name)) {
          property.second = value ? value : L"";
          return S_OK;
        }
      }
      properties_.emplace_back(name, value ? value : L"");
    } catch (...) {
      return E_OUTOFMEMORY;
    }
    return S_OK;
  }
  STDMETHODIMP RemoveProperty(const wchar_t* name) override {
    if (!name || !name[0]) return E_INVALIDARG;
    for (auto it = properties_.begin(); it != properties_.end(); ++it) {
      if (SameName(it->first, name)) {
        properties_.erase(it);
        return S_OK;
      }
    }
    return E_FAIL;
  }
  STDMETHODIMP Load() override {
    try {
      properties_.clear();
      return StoredProperties(name_, &properties_) ? S_OK : KX_PROFILE_E_NOT_STORED;
    } catch (...) {
      return E_OUTOFMEMORY;
    }
  }
  STDMETHODIMP Save(int32_t replace) override {
    try {
      std::vector<std::pair<std::wstring, std::wstring>> stored;
      if (StoredProperties(name_, &stored)) {
        if (replace != 1) return KX_PROFILE_E_EXISTS;
        HRESULT hr = Delete();
        if (FAILED(hr)) return hr;
      }
      const std::wstring section = SectionOf(name_);
      for (auto& property : properties_) {
        if (!KcProfileWriteString(section.c_str(), property.first.c_str(), property.second.c_str())) return E_FAIL;
      }
      // A profile without properties still gets its section, so that it is listed.
      if (properties_.empty() && !KcProfileWriteString(section.c_str(), L"DBMS", L"")) return E_FAIL;
      return S_OK;
    } catch (...) {
      return E_OUTOFMEMORY;
    }
  }
  STDMETHODIMP Delete() override {
    try {
      const std::wstring path = SettingsPath();
      if (!WritePrivateProfileStringW(SectionOf(name_).c_str(), nullptr, nullptr, path.c_str()))
        return HRESULT_FROM_WIN32(GetLastError());
      return S_OK;
    } catch (...) {
      return E_OUTOFMEMORY;
    }
  }
  STDMETHODIMP Reserved10() override { return E_NOTIMPL; }
  STDMETHODIMP Reserved11(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t,
                          int32_t) override {
    return E_NOTIMPL;
  }

 private:
  std::wstring name_;
  std::vector<std::pair<std::wstring, std::wstring>> properties_;
};

class ProfileManager final : public kxs::Counted<IDBProfileManager> {
 public:
  ProfileManager() : Counted(IID_IDBProfileManager) {}

  STDMETHODIMP CreateProfile(const wchar_t*, IKX_Profile** profile) override {
    if (profile) *profile = nullptr;
    return E_NOTIMPL;
  }
  STDMETHODIMP GetVendors(IKcEnumUnknown** vendors) override {
    if (vendors) *vendors = nullptr;
    return E_NOTIMPL;
  }
  STDMETHODIMP GetProfileNames(IKcEnumUnknown** names) override {
    if (!names) return E_INVALIDARG;
    *names = nullptr;
    try {
      const std::vector<std::wstring> stored = StoredNames();
      if (stored.empty()) return KX_PROFILE_E_NO_NAMES;
      IKcObjectList* list = nullptr;
      HRESULT hr = KcObjectListCreate(&list);
      if (FAILED(hr)) return hr;
      for (const std::wstring& name : stored) {
        wchar_t display[1024] = L"";
        KcProfileGetString(SectionOf(name).c_str(), L"DisplayName", L"", display, 1024);
        IKcString* text = nullptr;
        hr = KcStringCreate(display[0] ? display : name.c_str(), &text);
        if (FAILED(hr)) break;
        auto* item = new (std::nothrow) ProfileName(text);
        if (!item) {
          text->Release();
          hr = E_OUTOFMEMORY;
          break;
        }
        hr = list->Append(static_cast<IKcString*>(item));
        item->Release();
        if (FAILED(hr)) break;
      }
      if (SUCCEEDED(hr)) hr = list->GetEnumerator(names);
      list->Release();
      return hr;
    } catch (...) {
      return E_OUTOFMEMORY;
    }
  }
  STDMETHODIMP GetProfileNamesFromFile(const wchar_t*, IKcEnumUnknown** names) override {
    if (names) *names = nullptr;
    return E_NOTIMPL;
  }
  STDMETHODIMP OpenProfile(const wchar_t* name, IKX_Profile** profile) override {
    if (!profile) return E_INVALIDARG;
    *profile = nullptr;
    if (!UsableName(name)) return E_INVALIDARG;
    auto* made = new (std::nothrow) Profile(name);
    if (!made) return E_OUTOFMEMORY;
    const HRESULT hr = made->Load();
    if (FAILED(hr)) {
      made->Release();
      return hr;
    }
    *profile = made;
    return S_OK;
  }
  STDMETHODIMP GetMRUProfile(IKcString** name) override {
    if (!name) return E_INVALIDARG;
    *name = nullptr;
    wchar_t text[1024] = L"";
    if (KcProfileGetString(L"Database", L"Profile", L"", text, 1024) <= 0) return S_FALSE;
    return KcStringCreate(text, name);
  }
  STDMETHODIMP SetMRUProfile(IKcString* name) override {
    const std::wstring text = kxs::Text(name);
    if (!text.empty() && !UsableName(text.c_str())) return E_INVALIDARG;
    // Only a settings file in use keeps it: a program without one (a test, a host of its
    // own) does not get a file made beside it for every connection it makes current.
    if (!KcProfileAvailable()) return S_FALSE;
    // Written only when it changes: the connection manager tells every change of the
    // current connection.
    wchar_t stored[1024] = L"";
    KcProfileGetString(L"Database", L"Profile", L"", stored, 1024);
    if (text == stored) return S_OK;
    return KcProfileWriteString(L"Database", L"Profile", text.empty() ? nullptr : text.c_str()) ? S_OK : E_FAIL;
  }
  STDMETHODIMP SaveProfile(IKX_Profile*, int32_t) override { return E_NOTIMPL; }
  STDMETHODIMP DeleteProfile(const wchar_t*) override { return E_NOTIMPL; }
  STDMETHODIMP GetSetting(const wchar_t*, IKcString** value) override {
    if (value) *value = nullptr;
    return E_NOTIMPL;
  }
  STDMETHODIMP SetSetting(const wchar_t*, const wchar_t*) override { return E_NOTIMPL; }
  STDMETHODIMP ExportProfile(const wchar_t*, const wchar_t*, int32_t, int32_t) override { return E_NOTIMPL; }
  STDMETHODIMP ImportProfile(const wchar_t*, const wchar_t*, int32_t, int32_t) override { return E_NOTIMPL; }
  STDMETHODIMP SetPlainTransfer(int32_t) override { return E_NOTIMPL; }
};

}  // namespace

namespace kxs {

IUnknown* MakeDBProfileManager() { return static_cast<IDBProfileManager*>(new (std::nothrow) ProfileManager); }

}  // namespace kxs

KXSAPI HRESULT SyCreateDBProfile(const wchar_t* name, IKX_Profile** profile) {
  if (!profile) return E_INVALIDARG;
  *profile = nullptr;
  if (!UsableName(name)) return E_INVALIDARG;
  auto* made = new (std::nothrow) Profile(name);
  if (!made) return E_OUTOFMEMORY;
  *profile = made;
  return S_OK;
}

namespace {
const SyDbSignonHooks* g_signonHooks = nullptr;
}  // namespace

KXSAPI void SySetDbSignonHooks(const SyDbSignonHooks* hooks) { g_signonHooks = hooks; }

KXSAPI const SyDbSignonHooks* SyGetDbSignonHooks(void) { return g_signonHooks; }
