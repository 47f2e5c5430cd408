// The entry points of kxautogen.dll: the module handle, the lock count, the generator
// class's registration and the factory.
#include <windows.h>

#include <new>
#include <string>

#include "autogen.h"
#include "kxframework/kxg_helpers.h"

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) kxauto::SetModule(instance);
  return TRUE;
}

// The module's first export: it does nothing.
extern "C" __declspec(dllexport) void WINAPI WEP(int) {}

extern "C" __declspec(dllexport) HRESULT WINAPI DllRegisterServer() {
  KXIString* name = nullptr;
  const HRESULT made = CreateKXIString(L"kxautogen.dll", &name);
  if (made < 0) return made;
  const HRESULT result = RegisterGeneratorClass(kxauto::CLSID_KXOGRGenerator, 0, name);
  name->Release();
  return result;
}

extern "C" __declspec(dllexport) HRESULT WINAPI DllUnregisterServer() {
  return UnregisterGeneratorClass(kxauto::CLSID_KXOGRGenerator);
}

extern "C" __declspec(dllexport) HRESULT WINAPI CreateKXIGeneratorFactory(KXIGeneratorFactory** factory) {
  if (!factory) return KX_GEN_FAIL;
  auto* made = new (std::nothrow) KXIOGRGeneratorFactoryImpl;
  *factory = made;
  if (!made) return KX_GEN_FAIL;
  made->AddRef();
  return S_OK;
}
