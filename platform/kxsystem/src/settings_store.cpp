// Settings keys: registry keys behind the settings-key interface. The stores open their
// keys with full access where they write (KEY_ALL_ACCESS), as the callers ask for it.
#include <windows.h>

#include <new>
#include <string>
#include <vector>

#include "kxs_internal.h"

namespace {

using kxs::Text;

// Wraps open registry keys as settings-key objects. OpenRegistryKey opens or creates a key by
// path, while MakeRegistryKey takes over a handle that is already open. Each object owns its
// handle and closes it when destroyed, and a child comes back as a new object of the same kind
// with a handle of its own. Names and texts arrive as string objects, are flattened by Text and
// passed to the Win32 call, whose error code comes back through FromError as an HRESULT. Data is
// read through ValueText and written as REG_SZ.
HRESULT MakeString(const std::wstring& text, IKcString** out) { return KcStringCreate(text.c_str(), out); }

// A Win32 code becomes a failed HRESULT: 2 (file not found) turns into 0x80070002, and 259 (no
// more items), with which an enumeration ends, into 0x80070103.
HRESULT FromError(LONG error) { return error == ERROR_SUCCESS ? S_OK : HRESULT_FROM_WIN32(error); }

// A value's data as text: strings as they are, numbers in decimal.
bool ValueText(DWORD type, const std::vector<BYTE>& data, DWORD size, std::wstring* text) {
  if (type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ) {
    const auto* chars = reinterpret_cast<const wchar_t*>(data.data());
    // The size counts bytes, the loop characters: "ab" stored with its terminator is 6 bytes, so 3
    // characters, and 2 once the trailing null is cut. Data stored without a terminator passes
    // through whole.
    size_t n = size / sizeof(wchar_t);
    while (n > 0 && chars[n - 1] == L'\0') --n;
    text->assign(chars, n);
    return true;
  }
  if (type == REG_DWORD && size >= 4) {
    *text = std::to_wstring(*reinterpret_cast<const DWORD*>(data.data()));
    return true;
  }
  // Other types, such as REG_BINARY and REG_QWORD, have no text here. EnumValue then succeeds with
  // a null value, while GetValue fails with E_UNEXPECTED.
  return false;
}

// The path and access are kept just as they were passed in, for GetPath and GetAccess to report;
// what a call may do is decided by the rights of the handle.
class RegistryKey final : public kxs::SettingsKeyObject {
 public:
  RegistryKey(HKEY key, std::wstring path, DWORD access) : key_(key), path_(std::move(path)), access_(access) {}
  ~RegistryKey() override { RegCloseKey(key_); }

  STDMETHODIMP CreateChild(IKcString* path, DWORD access, ISySettingsKey** child) override {
    return Child(path, access, true, child);
  }
  STDMETHODIMP OpenChild(IKcString* path, DWORD access, ISySettingsKey** child) override {
    return Child(path, access, false, child);
  }
  STDMETHODIMP DeleteChild(IKcString* name) override {
    const std::wstring child = Text(name);
    // A missing name reaches this point as "", which would name this key itself and not a child.
    if (child.empty()) return E_INVALIDARG;
    return FromError(RegDeleteTreeW(key_, child.c_str()));
  }
  STDMETHODIMP EnumChild(int index, IKcString** name) override {
    if (!name) return E_POINTER;
    *name = nullptr;
    if (index < 0) return E_INVALIDARG;
    wchar_t buffer[256];
    DWORD size = 256;
    const LONG error = RegEnumKeyExW(key_, index, buffer, &size, nullptr, nullptr, nullptr, nullptr);
    if (error != ERROR_SUCCESS) return FromError(error);
    return MakeString(std::wstring(buffer, size), name);
  }
  STDMETHODIMP EnumValue(int index, IKcString** name, IKcString** value) override {
    if (!name || !value) return E_POINTER;
    *name = *value = nullptr;
    if (index < 0) return E_INVALIDARG;
    DWORD nameLength = 0, dataSize = 0;
    LONG error = RegQueryInfoKeyW(key_, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &nameLength,
                                  &dataSize, nullptr, nullptr);
    if (error != ERROR_SUCCESS) return FromError(error);
    // RegQueryInfoKeyW gives the longest name without its terminator, hence one character more.
    // The spare character in the data buffer keeps it non-empty even when no value holds data.
    std::vector<wchar_t> nameBuffer(nameLength + 1);
    std::vector<BYTE> data(dataSize + sizeof(wchar_t));
    DWORD nameSize = nameLength + 1, size = dataSize, type = 0;
    error = RegEnumValueW(key_, index, nameBuffer.data(), &nameSize, nullptr, &type, data.data(), &size);
    if (error != ERROR_SUCCESS) return FromError(error);
    std::wstring text;
    if (ValueText(type, data, size, &text)) {
      const HRESULT hr = MakeString(text, value);
      if (FAILED(hr)) return hr;
    }
    const HRESULT hr = MakeString(std::wstring(nameBuffer.data(), nameSize), name);
    // The name is made last, so when that fails the value made before it must be released here;
    // the caller then gets neither string.
    if (FAILED(hr) && *value) {
      (*value)->Release();
      *value = nullptr;
    }
    return hr;
  }
  STDMETHODIMP GetPath(IKcString** path) override {
    if (!path) return E_POINTER;
    return MakeString(path_, path);
  }
  STDMETHODIMP SetValue(IKcString* name, IKcString* value) override {
    const std::wstring text = Text(value);
    const std::wstring valueName = Text(name);
    // The byte count must take in the terminator: "ab" is written as (2 + 1) * 2 = 6 bytes. A null
    // name sets the key's default value.
    return FromError(RegSetValueExW(key_, valueName.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                                    static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t))));
  }
  STDMETHODIMP GetAccess(DWORD* access) override {
    if (!access) return E_POINTER;
    *access = access_;
    return S_OK;
  }
  STDMETHODIMP HasValue(IKcString* name) override {
    const std::wstring valueName = Text(name);
    // Any error counts as absent. S_FALSE is a success code too, so callers have to compare with
    // S_OK and not use SUCCEEDED.
    return RegQueryValueExW(key_, valueName.c_str(), nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS ? S_OK
                                                                                                          : S_FALSE;
  }
  STDMETHODIMP GetValue(IKcString* name, IKcString** value) override {
    if (!value) return E_POINTER;
    *value = nullptr;
    const std::wstring valueName = Text(name);
    DWORD type = 0, size = 0;
    LONG error = RegQueryValueExW(key_, valueName.c_str(), nullptr, &type, nullptr, &size);
    if (error != ERROR_SUCCESS) return FromError(error);
    std::vector<BYTE> data(size + sizeof(wchar_t));
    // The size from the first query bounds the second; a value that has grown in between fails
    // with ERROR_MORE_DATA.
    error = RegQueryValueExW(key_, valueName.c_str(), nullptr, &type, data.data(), &size);
    if (error != ERROR_SUCCESS) return FromError(error);
    std::wstring text;
    if (!ValueText(type, data, size, &text)) return E_UNEXPECTED;
    return MakeString(text, value);
  }
  STDMETHODIMP GetValueCount(int* count) override { return Count(count, false); }
  STDMETHODIMP GetChildCount(int* count) override { return Count(count, true); }
  STDMETHODIMP DeleteValue(IKcString* name) override {
    const std::wstring valueName = Text(name);
    return FromError(RegDeleteValueW(key_, valueName.c_str()));
  }
  STDMETHODIMP Commit() override { return FromError(RegFlushKey(key_)); }

 private:
  HRESULT Child(IKcString* path, DWORD access, bool create, ISySettingsKey** child) {
    if (!child) return E_POINTER;
    *child = nullptr;
    const std::wstring sub = Text(path);
    if (sub.empty()) return E_INVALIDARG;
    HKEY key = nullptr;
    const LONG error = create ? RegCreateKeyExW(key_, sub.c_str(), 0, nullptr, 0, access, nullptr, &key, nullptr)
                              : RegOpenKeyExW(key_, sub.c_str(), 0, access, &key);
    if (error != ERROR_SUCCESS) return FromError(error);
    *child = kxs::MakeRegistryKey(key, path_ + L"\\" + sub, access);
    // No close is needed on this path: MakeRegistryKey has already closed the handle when it
    // returns null.
    return *child ? S_OK : E_OUTOFMEMORY;
  }
  HRESULT Count(int* count, bool children) {
    if (!count) return E_POINTER;
    DWORD keys = 0, values = 0;
    const LONG error = RegQueryInfoKeyW(key_, nullptr, nullptr, nullptr, &keys, nullptr, nullptr, &values, nullptr,
                                        nullptr, nullptr, nullptr);
    *count = static_cast<int>(children ? keys : values);
    return FromError(error);
  }

  HKEY key_;
  std::wstring path_;
  DWORD access_;
};

}  // namespace

namespace kxs {

// A null object, a failed call and a null text all give "", so callers need to test for empty
// alone.
std::wstring Text(IKcString* string) {
  const wchar_t* text = nullptr;
  if (!string || FAILED(string->GetText(&text)) || !text) return {};
  return text;
}

// Takes ownership of the handle whatever the outcome: the object closes it later, or it is closed
// here when no object could be made. Callers must not close it themselves.
ISySettingsKey* MakeRegistryKey(HKEY key, const std::wstring& path, DWORD access) {
  ISySettingsKey* object = nullptr;
  try {
    object = new (std::nothrow) RegistryKey(key, path, access);
  } catch (...) {
    object = nullptr;
  }
  if (!object) RegCloseKey(key);
  return object;
}

HRESULT OpenRegistryKey(HKEY root, const std::wstring& path, DWORD access, bool create, ISySettingsKey** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  HKEY key = nullptr;
  LONG error = ERROR_SUCCESS;
  if (create) {
    // Made with full access when missing, then opened with the access asked for.
    HKEY made = nullptr;
    error = RegCreateKeyExW(root, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &made, nullptr);
    if (error == ERROR_SUCCESS) RegCloseKey(made);
  }
  // A failed create skips the open, so the error returned is that of the first step that failed.
  if (error == ERROR_SUCCESS) error = RegOpenKeyExW(root, path.c_str(), 0, access, &key);
  if (error != ERROR_SUCCESS) return FromError(error);
  *out = MakeRegistryKey(key, path, access);
  return *out ? S_OK : E_OUTOFMEMORY;
}

}  // namespace kxs
