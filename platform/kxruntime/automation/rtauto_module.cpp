// The entry points of kxrtauto.dll: its class factory and its registration under the
// program ID "Korvexstudio.Application".
#include <windows.h>

#include <olectl.h>

#include <new>
#include <string>

#include "rtauto.h"

namespace rtauto {
namespace {

HMODULE g_module = nullptr;
LONG g_objects = 0;
LONG g_locks = 0;

class Factory final : public SingleInterface<IClassFactory, IID_IClassFactory, Factory> {
 public:
  HRESULT __stdcall CreateInstance(IUnknown* outer, REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (outer) return CLASS_E_NOAGGREGATION;
    IDispatch* application = CreateApplication();
    if (!application) return E_OUTOFMEMORY;
    const HRESULT hr = application->QueryInterface(iid, object);
    application->Release();
    return hr;
  }
  HRESULT __stdcall LockServer(BOOL lock) override {
    if (lock) InterlockedIncrement(&g_locks);
    else InterlockedDecrement(&g_locks);
    return S_OK;
  }
};

std::wstring GuidText(const GUID& guid) {
  wchar_t text[40] = {};
  StringFromGUID2(guid, text, 40);
  return text;
}

bool SetKey(const std::wstring& key, const wchar_t* name, const std::wstring& value) {
  HKEY handle = nullptr;
  if (RegCreateKeyExW(HKEY_CLASSES_ROOT, key.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &handle, nullptr) !=
      ERROR_SUCCESS)
    return false;
  const LONG status = RegSetValueExW(handle, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                                     static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
  RegCloseKey(handle);
  return status == ERROR_SUCCESS;
}

}  // namespace

HMODULE Module() { return g_module; }
void ObjectCreated() { InterlockedIncrement(&g_objects); }
void ObjectDeleted() { InterlockedDecrement(&g_objects); }
LONG ObjectCount() { return g_objects; }

std::wstring ModulePath() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(g_module, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return L"";
    if (length < path.size()) {
      path.resize(length);
      return path;
    }
    path.resize(path.size() * 2);
  }
}

}  // namespace rtauto

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    rtauto::g_module = instance;
    DisableThreadLibraryCalls(instance);
  }
  return TRUE;
}

extern "C" __declspec(dllexport) HRESULT WINAPI DllGetClassObject(REFCLSID clsid, REFIID iid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  if (!IsEqualCLSID(clsid, rtauto::CLSID_Application)) return CLASS_E_CLASSNOTAVAILABLE;
  auto* factory = new (std::nothrow) rtauto::Factory;
  if (!factory) return E_OUTOFMEMORY;
  const HRESULT hr = factory->QueryInterface(iid, object);
  factory->Release();
  return hr;
}

extern "C" __declspec(dllexport) HRESULT WINAPI DllCanUnloadNow() {
  return rtauto::g_objects == 0 && rtauto::g_locks == 0 ? S_OK : S_FALSE;
}

// HKCR CLSID\{C} (InprocServer32 with ThreadingModel Apartment, ProgID,
// VersionIndependentProgID, Programmable), "Korvexstudio.Application.1" and
// "Korvexstudio.Application" (CLSID, CurVer).
extern "C" __declspec(dllexport) HRESULT WINAPI DllRegisterServer() {
  using namespace rtauto;
  const std::wstring path = ModulePath();
  if (path.empty()) return SELFREG_E_CLASS;
  const std::wstring clsid = GuidText(CLSID_Application);
  const std::wstring key = L"CLSID\\" + clsid;
  const std::wstring versioned = std::wstring(kProgId) + L".1";
  const bool written =
      SetKey(key, nullptr, L"Korvexstudio Application") && SetKey(key + L"\\InprocServer32", nullptr, path) &&
      SetKey(key + L"\\InprocServer32", L"ThreadingModel", L"Apartment") &&
      SetKey(key + L"\\ProgID", nullptr, versioned) && SetKey(key + L"\\VersionIndependentProgID", nullptr, kProgId) &&
      SetKey(key + L"\\Programmable", nullptr, L"") && SetKey(versioned, nullptr, L"Korvexstudio Application") &&
      SetKey(versioned + L"\\CLSID", nullptr, clsid) && SetKey(kProgId, nullptr, L"Korvexstudio Application") &&
      SetKey(std::wstring(kProgId) + L"\\CLSID", nullptr, clsid) &&
      SetKey(std::wstring(kProgId) + L"\\CurVer", nullptr, versioned);
  return written ? S_OK : SELFREG_E_CLASS;
}

extern "C" __declspec(dllexport) HRESULT WINAPI DllUnregisterServer() {
  using namespace rtauto;
  const std::wstring versioned = std::wstring(kProgId) + L".1";
  RegDeleteTreeW(HKEY_CLASSES_ROOT, (L"CLSID\\" + GuidText(CLSID_Application)).c_str());
  RegDeleteTreeW(HKEY_CLASSES_ROOT, versioned.c_str());
  RegDeleteTreeW(HKEY_CLASSES_ROOT, kProgId);
  return S_OK;
}
