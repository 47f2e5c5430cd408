// The entry points of kxejbproject.dll: the module handle, which every string, icon and
// dialog resource of the generator is loaded from, the generator class's registration and
// the factory.
#include <windows.h>

#include <new>

#include "ejb_generator.h"
#include "ejb_state.h"
#include "kxframework/kxg_helpers.h"

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) kxejb::SetModule(instance);
  return TRUE;
}

// The module's first export: it does nothing.
extern "C" __declspec(dllexport) void WINAPI WEP(int) {}

extern "C" __declspec(dllexport) HRESULT WINAPI DllRegisterServer() {
  KXIString* name = nullptr;
  const HRESULT made = CreateKXIString(L"kxejbproject.dll", &name);
  if (made < 0) return made;
  const HRESULT result = RegisterGeneratorClass(kxejb::CLSID_KXEPGGenerator, 0, name);
  name->Release();
  return result;
}

extern "C" __declspec(dllexport) HRESULT WINAPI DllUnregisterServer() {
  return UnregisterGeneratorClass(kxejb::CLSID_KXEPGGenerator);
}

extern "C" __declspec(dllexport) HRESULT WINAPI CreateKXIGeneratorFactory(KXIGeneratorFactory** factory) {
  if (!factory) return KX_GEN_FAIL;
  auto* made = new (std::nothrow) KXIEPGGeneratorFactoryImpl;
  *factory = made;
  if (!made) return KX_GEN_FAIL;
  made->AddRef();
  return 0;
}
