// The proxy generator's registration exports and the factory the IDE asks for generators.
#include <windows.h>

#include "base/ocg_class_ids.h"
#include "kxframework/kxg_helpers.h"
#include "object/pg_generator.h"

extern "C" __declspec(dllexport) HRESULT WINAPI DllRegisterServer() {
  KXIString* name = nullptr;
  const HRESULT made = CreateKXIString(L"kxproxygen.dll", &name);
  if (!name) return made < 0 ? made : KX_GEN_FAIL;
  const HRESULT result = RegisterGenerator(kxocg::kProxyGenerator, 0, name);
  name->Release();
  return result;
}

extern "C" __declspec(dllexport) HRESULT WINAPI DllUnregisterServer() {
  return UnregisterGenerator(kxocg::kProxyGenerator);
}

extern "C" __declspec(dllexport) HRESULT WINAPI CreateKXIGeneratorFactory(KXIGeneratorFactory** factory) {
  return KxOpgCreateFactory(factory);
}
