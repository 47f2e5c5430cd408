// What the test server's classes share: a class factory, their registration under
// HKEY_CLASSES_ROOT and the text copies OLE callers free with CoTaskMemFree.
#pragma once

#include <ole2.h>
#include <windows.h>

#include <string.h>
#include <wchar.h>

#include <new>
#include <string>

// A value under HKEY_CLASSES_ROOT (the key is made when missing).
inline bool kxTestSetValue(const std::wstring& key, const wchar_t* name, const wchar_t* value) {
  HKEY handle = nullptr;
  if (RegCreateKeyExW(HKEY_CLASSES_ROOT, key.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &handle, nullptr) !=
      ERROR_SUCCESS)
    return false;
  const LONG set = RegSetValueExW(handle, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value),
                                  static_cast<DWORD>((wcslen(value) + 1) * sizeof(wchar_t)));
  RegCloseKey(handle);
  return set == ERROR_SUCCESS;
}

// CLSID\{id}, the key of the class `id` names.
inline std::wstring kxTestClassKey(const wchar_t* id) { return std::wstring(L"CLSID\\") + id; }

// The class key with its user type and, with a ProgID, the ProgID both ways.
inline bool kxTestRegisterClass(const wchar_t* id, const wchar_t* userType, const wchar_t* progId) {
  const std::wstring key = kxTestClassKey(id);
  if (!kxTestSetValue(key, nullptr, userType)) return false;
  return !progId || (kxTestSetValue(key + L"\\ProgID", nullptr, progId) && kxTestSetValue(progId, nullptr, userType) &&
                     kxTestSetValue(std::wstring(progId) + L"\\CLSID", nullptr, id));
}

// The class served in process, in the apartment, from the DLL at `path`.
inline bool kxTestRegisterInproc(const wchar_t* id, const wchar_t* path) {
  const std::wstring server = kxTestClassKey(id) + L"\\InprocServer32";
  return kxTestSetValue(server, nullptr, path) && kxTestSetValue(server, L"ThreadingModel", L"Apartment");
}

// The class key and its ProgID (when given) removed.
inline void kxTestUnregisterClass(const wchar_t* id, const wchar_t* progId) {
  RegDeleteTreeW(HKEY_CLASSES_ROOT, kxTestClassKey(id).c_str());
  if (progId) RegDeleteTreeW(HKEY_CLASSES_ROOT, progId);
}

// A copy of `text` the caller frees with CoTaskMemFree.
inline HRESULT kxTestCopyText(const wchar_t* text, LPOLESTR* out) {
  if (!out) return E_POINTER;
  const size_t bytes = (wcslen(text) + 1) * sizeof(wchar_t);
  *out = static_cast<LPOLESTR>(CoTaskMemAlloc(bytes));
  if (!*out) return E_OUTOFMEMORY;
  memcpy(*out, text, bytes);
  return S_OK;
}

// The class object of `Object`, a static one: each instance is made with a count of one
// and asked for the interface through `Root`. LockServer goes to `onLock` when given.
template <class Object, class Root>
class KxTestFactory final : public IClassFactory {
 public:
  explicit KxTestFactory(void (*onLock)(BOOL) = nullptr) : onLock_(onLock) {}
  STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (iid != IID_IUnknown && iid != IID_IClassFactory) return E_NOINTERFACE;
    *out = static_cast<IClassFactory*>(this);
    return S_OK;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return 2; }
  STDMETHODIMP_(ULONG) Release() override { return 1; }
  STDMETHODIMP CreateInstance(IUnknown* outer, REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (outer) return CLASS_E_NOAGGREGATION;
    auto* object = new (std::nothrow) Object;
    if (!object) return E_OUTOFMEMORY;
    const HRESULT hr = static_cast<Root*>(object)->QueryInterface(iid, out);
    static_cast<Root*>(object)->Release();
    return hr;
  }
  STDMETHODIMP LockServer(BOOL lock) override {
    if (onLock_) onLock_(lock);
    return S_OK;
  }

 private:
  void (*onLock_)(BOOL);
};
