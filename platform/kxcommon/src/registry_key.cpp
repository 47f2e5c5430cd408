// Registry key objects over the Windows registry.
#include "kxcommon/kc_regkey.h"

#include <string>

#include "kxcommon/kc_shared_object.h"

namespace {

HRESULT FromWin32(LSTATUS status) { return status == ERROR_SUCCESS ? S_OK : HRESULT_FROM_WIN32(status); }

const wchar_t* TextOf(IKcString* text) {
  const wchar_t* value = nullptr;
  if (!text || FAILED(text->GetText(&value)) || !value) return nullptr;
  return value;
}

HRESULT Wrap(HKEY handle, IKcRegKey** out);

class RegKey final : public KcSharedObject<IKcRegKey, IID_IKcRegKey> {
 public:
  explicit RegKey(HKEY key) : key_(key) {}

  STDMETHODIMP CreateKey(IKcString* name, REGSAM access, IKcRegKey** key) override {
    if (!key) return E_INVALIDARG;
    *key = nullptr;
    const wchar_t* text = TextOf(name);
    if (!text || !*text) return E_INVALIDARG;
    HKEY child = nullptr;
    const LSTATUS status = RegCreateKeyExW(key_, text, 0, nullptr, 0, access, nullptr, &child, nullptr);
    if (status != ERROR_SUCCESS) return FromWin32(status);
    return Wrap(child, key);
  }
  STDMETHODIMP OpenKey(IKcString* name, REGSAM access, IKcRegKey** key) override {
    if (!key) return E_INVALIDARG;
    *key = nullptr;
    const wchar_t* text = TextOf(name);
    if (!text || !*text) return E_INVALIDARG;
    HKEY child = nullptr;
    const LSTATUS status = RegOpenKeyExW(key_, text, 0, access, &child);
    if (status != ERROR_SUCCESS) return FromWin32(status);
    return Wrap(child, key);
  }
  STDMETHODIMP DeleteKey(IKcString* name) override {
    const wchar_t* text = TextOf(name);
    if (!text || !*text) return E_INVALIDARG;
    return FromWin32(RegDeleteTreeW(key_, text));
  }
  STDMETHODIMP EnumKey(DWORD index, IKcString** name) override {
    if (!name) return E_INVALIDARG;
    *name = nullptr;
    wchar_t buffer[256];
    DWORD length = 256;
    const LSTATUS status = RegEnumKeyExW(key_, index, buffer, &length, nullptr, nullptr, nullptr, nullptr);
    if (status == ERROR_NO_MORE_ITEMS) return KC_E_NOMOREITEMS;
    if (status != ERROR_SUCCESS) return FromWin32(status);
    return KcStringCreateN(buffer, static_cast<int>(length), name);
  }
  STDMETHODIMP EnumValue(DWORD index, IKcString** name, IKcString** value) override {
    if (!name || !value) return E_INVALIDARG;
    *name = nullptr;
    *value = nullptr;
    DWORD nameLength = 0, dataLength = 0;
    LSTATUS status = RegQueryInfoKeyW(key_, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &nameLength,
                                      &dataLength, nullptr, nullptr);
    if (status != ERROR_SUCCESS) return FromWin32(status);
    try {
      std::wstring nameBuffer(nameLength + 1, L'\0');
      std::wstring data(dataLength / sizeof(wchar_t) + 2, L'\0');
      DWORD nameSize = nameLength + 1, dataSize = static_cast<DWORD>(data.size() * sizeof(wchar_t)), type = 0;
      status = RegEnumValueW(key_, index, nameBuffer.data(), &nameSize, nullptr, &type,
                             reinterpret_cast<BYTE*>(data.data()), &dataSize);
      if (status == ERROR_NO_MORE_ITEMS) return KC_E_NOMOREITEMS;
      if (status != ERROR_SUCCESS) return FromWin32(status);
      HRESULT made = KcStringCreateN(nameBuffer.data(), static_cast<int>(nameSize), name);
      if (FAILED(made)) return made;
      if (type == REG_SZ || type == REG_EXPAND_SZ) {
        size_t units = dataSize / sizeof(wchar_t);
        while (units > 0 && data[units - 1] == L'\0') --units;
        made = KcStringCreateN(data.data(), static_cast<int>(units), value);
        if (FAILED(made)) {
          (*name)->Release();
          *name = nullptr;
          return made;
        }
      }
      return S_OK;
    } catch (...) {
      if (*name) (*name)->Release();
      *name = nullptr;
      return E_OUTOFMEMORY;
    }
  }
  STDMETHODIMP DeleteValue(IKcString* name) override {
    const wchar_t* text = TextOf(name);
    if (!text) return E_INVALIDARG;
    return FromWin32(RegDeleteValueW(key_, text));
  }
  STDMETHODIMP SetValue(IKcString* name, IKcString* value) override {
    const wchar_t* text = TextOf(name);
    if (!text) return E_INVALIDARG;
    const wchar_t* data = TextOf(value);
    if (!data) data = L"";
    const DWORD bytes = static_cast<DWORD>((wcslen(data) + 1) * sizeof(wchar_t));
    return FromWin32(RegSetValueExW(key_, text, 0, REG_SZ, reinterpret_cast<const BYTE*>(data), bytes));
  }
  STDMETHODIMP SetNumber(IKcString* name, DWORD value) override {
    const wchar_t* text = TextOf(name);
    if (!text) return E_INVALIDARG;
    return FromWin32(RegSetValueExW(key_, text, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value));
  }
  STDMETHODIMP GetNumber(IKcString* name, DWORD* value) override {
    const wchar_t* text = TextOf(name);
    if (!text || !value) return E_INVALIDARG;
    DWORD type = 0, size = sizeof(DWORD), data = 0;
    const LSTATUS status = RegQueryValueExW(key_, text, nullptr, &type, reinterpret_cast<BYTE*>(&data), &size);
    if (status != ERROR_SUCCESS) return FromWin32(status);
    if (type != REG_DWORD) return E_FAIL;
    *value = data;
    return S_OK;
  }
  STDMETHODIMP GetValue(IKcString* name, IKcString** value) override {
    if (!value) return E_INVALIDARG;
    *value = nullptr;
    const wchar_t* text = TextOf(name);
    if (!text) return E_INVALIDARG;
    DWORD type = 0, size = 0;
    LSTATUS status = RegQueryValueExW(key_, text, nullptr, &type, nullptr, &size);
    if (status != ERROR_SUCCESS) return FromWin32(status);
    if (type != REG_SZ && type != REG_EXPAND_SZ) return E_FAIL;
    try {
      std::wstring data(size / sizeof(wchar_t) + 2, L'\0');
      size = static_cast<DWORD>(data.size() * sizeof(wchar_t));
      status = RegQueryValueExW(key_, text, nullptr, &type, reinterpret_cast<BYTE*>(data.data()), &size);
      if (status != ERROR_SUCCESS) return FromWin32(status);
      size_t units = size / sizeof(wchar_t);
      while (units > 0 && data[units - 1] == L'\0') --units;
      return KcStringCreateN(data.data(), static_cast<int>(units), value);
    } catch (...) {
      return E_OUTOFMEMORY;
    }
  }

 private:
  ~RegKey() override { RegCloseKey(key_); }
  HKEY key_;
};

HRESULT Wrap(HKEY handle, IKcRegKey** out) {
  *out = KcMakeShared<RegKey>(handle);
  if (*out) return S_OK;
  RegCloseKey(handle);
  return E_OUTOFMEMORY;
}

}  // namespace

KCAPI HRESULT KcRegKeyOpen(HKEY root, IKcString* path, REGSAM access, int create, IKcRegKey** out) {
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  const wchar_t* text = TextOf(path);
  if (!root || !text) return E_INVALIDARG;
  HKEY key = nullptr;
  const LSTATUS status = create ? RegCreateKeyExW(root, text, 0, nullptr, 0, access, nullptr, &key, nullptr)
                                : RegOpenKeyExW(root, text, 0, access, &key);
  if (status != ERROR_SUCCESS) return FromWin32(status);
  return Wrap(key, out);
}
