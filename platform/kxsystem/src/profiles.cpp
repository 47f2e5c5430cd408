// The application-server profile manager: profiles kept in the registry below the
// product's key, the password protected for the current user.
#include <windows.h>
#include <wincrypt.h>

#include <kxprofiles.h>

#include <new>
#include <string>
#include <utility>
#include <vector>

#include "kxs_internal.h"

namespace {

constexpr wchar_t kPassword[] = L"Password";
constexpr wchar_t kProfilesKey[] = L"ApplicationServer\\Profiles\\";

bool SameName(const std::wstring& a, const wchar_t* b) { return lstrcmpiW(a.c_str(), b) == 0; }

std::wstring KeyOf(const std::wstring& name) { return kxs::RegistryRoot() + L"\\" + kProfilesKey + name; }

void Wipe(std::wstring& text) {
  if (!text.empty()) SecureZeroMemory(text.data(), text.size() * sizeof(wchar_t));
}

class Profile final : public kxs::Counted<IOclProfile> {
 public:
  explicit Profile(std::wstring name) : Counted(IID_IOclProfile), name_(std::move(name)) {}
  ~Profile() override {
    for (auto& property : properties_) Wipe(property.second);
  }

  STDMETHODIMP GetName(IKcString** name) override {
    if (!name) return E_POINTER;
    return KcStringCreate(name_.c_str(), name);
  }
  STDMETHODIMP GetProperty(const wchar_t* name, IKcString** value) override {
    if (!value) return E_POINTER;
    *value = nullptr;
    if (!name || !*name) return E_INVALIDARG;
    for (auto& property : properties_) {
      if (SameName(property.first, name)) return KcStringCreate(property.second.c_str(), value);
    }
    return S_FALSE;
  }
  STDMETHODIMP SetProperty(const wchar_t* name, const wchar_t* value) override {
    if (!name || !*name) return E_INVALIDARG;
    RemoveProperty(name);
    try {
      properties_.emplace_back(name, value ? value : L"");
    } catch (...) {
      return E_OUTOFMEMORY;
    }
    return S_OK;
  }
  STDMETHODIMP RemoveProperty(const wchar_t* name) override {
    if (!name) return E_INVALIDARG;
    for (auto it = properties_.begin(); it != properties_.end(); ++it) {
      if (SameName(it->first, name)) {
        Wipe(it->second);
        properties_.erase(it);
        return S_OK;
      }
    }
    return S_FALSE;
  }
  STDMETHODIMP GetPropertyCount(int* count) override {
    if (!count) return E_POINTER;
    *count = static_cast<int>(properties_.size());
    return S_OK;
  }
  STDMETHODIMP Save(DWORD) override {
    // The stored profile is replaced as a whole.
    RegDeleteTreeW(HKEY_CURRENT_USER, KeyOf(name_).c_str());
    HKEY key = nullptr;
    LONG error =
        RegCreateKeyExW(HKEY_CURRENT_USER, KeyOf(name_).c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr);
    if (error != ERROR_SUCCESS) return HRESULT_FROM_WIN32(error);
    for (auto& property : properties_) {
      if (SameName(property.first, kPassword)) {
        DATA_BLOB clear{static_cast<DWORD>(property.second.size() * sizeof(wchar_t)),
                        reinterpret_cast<BYTE*>(property.second.data())};
        DATA_BLOB sealed{};
        if (!CryptProtectData(&clear, L"", nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &sealed)) {
          error = static_cast<LONG>(GetLastError());
          break;
        }
        error = RegSetValueExW(key, property.first.c_str(), 0, REG_BINARY, sealed.pbData, sealed.cbData);
        LocalFree(sealed.pbData);
      } else {
        error = RegSetValueExW(key, property.first.c_str(), 0, REG_SZ,
                               reinterpret_cast<const BYTE*>(property.second.c_str()),
                               static_cast<DWORD>((property.second.size() + 1) * sizeof(wchar_t)));
      }
      if (error != ERROR_SUCCESS) break;
    }
    RegCloseKey(key);
    return HRESULT_FROM_WIN32(error);
  }

  // Reads the stored profile.
  HRESULT Load() {
    HKEY key = nullptr;
    LONG error = RegOpenKeyExW(HKEY_CURRENT_USER, KeyOf(name_).c_str(), 0, KEY_READ, &key);
    if (error != ERROR_SUCCESS) return HRESULT_FROM_WIN32(error);
    HRESULT result = S_OK;
    for (DWORD index = 0;; ++index) {
      wchar_t name[256];
      DWORD nameLength = 256, type = 0, bytes = 0;
      error = RegEnumValueW(key, index, name, &nameLength, nullptr, &type, nullptr, &bytes);
      if (error == ERROR_NO_MORE_ITEMS) break;
      if (error != ERROR_SUCCESS) {
        result = HRESULT_FROM_WIN32(error);
        break;
      }
      std::vector<BYTE> data(bytes + sizeof(wchar_t));
      nameLength = 256;
      error = RegEnumValueW(key, index, name, &nameLength, nullptr, &type, data.data(), &bytes);
      if (error != ERROR_SUCCESS) {
        result = HRESULT_FROM_WIN32(error);
        break;
      }
      std::wstring value;
      if (type == REG_BINARY && SameName(name, kPassword)) {
        DATA_BLOB sealed{bytes, data.data()};
        DATA_BLOB clear{};
        if (!CryptUnprotectData(&sealed, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &clear)) {
          result = HRESULT_FROM_WIN32(GetLastError());
          break;
        }
        value.assign(reinterpret_cast<const wchar_t*>(clear.pbData), clear.cbData / sizeof(wchar_t));
        SecureZeroMemory(clear.pbData, clear.cbData);
        LocalFree(clear.pbData);
      } else if (type == REG_SZ) {
        value = reinterpret_cast<const wchar_t*>(data.data());
      } else {
        continue;
      }
      properties_.emplace_back(name, value);
      Wipe(value);
    }
    RegCloseKey(key);
    return result;
  }

 private:
  std::wstring name_;
  std::vector<std::pair<std::wstring, std::wstring>> properties_;
};

class ProfileManager final : public kxs::Counted<IOclProfileManager> {
 public:
  ProfileManager() : Counted(IID_IOclProfileManager) {}

  STDMETHODIMP CreateProfile(const wchar_t* name, IOclProfile** profile) override {
    if (!name || !*name || !profile) {
      if (profile) *profile = nullptr;
      return E_INVALIDARG;
    }
    *profile = new (std::nothrow) Profile(name);
    return *profile ? S_OK : E_OUTOFMEMORY;
  }
  STDMETHODIMP DeleteProfile(const wchar_t* name) override {
    if (!name || !*name) return E_INVALIDARG;
    const LONG error = RegDeleteTreeW(HKEY_CURRENT_USER, KeyOf(name).c_str());
    return error == ERROR_SUCCESS ? S_OK : error == ERROR_FILE_NOT_FOUND ? S_FALSE : HRESULT_FROM_WIN32(error);
  }
  STDMETHODIMP GetProfile(const wchar_t* name, IOclProfile** profile) override {
    if (!name || !*name || !profile) {
      if (profile) *profile = nullptr;
      return E_INVALIDARG;
    }
    *profile = nullptr;
    Profile* loaded = new (std::nothrow) Profile(name);
    if (!loaded) return E_OUTOFMEMORY;
    const HRESULT result = loaded->Load();
    if (FAILED(result)) {
      loaded->Release();
      return result;
    }
    *profile = loaded;
    return S_OK;
  }
};

}  // namespace

namespace kxs {

IUnknown* MakeProfileManager() { return new (std::nothrow) ProfileManager; }

}  // namespace kxs
