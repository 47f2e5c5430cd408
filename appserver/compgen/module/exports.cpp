// The component generator's exports: its registration in the run-time's generator registry
// and the factory the IDE asks for generators.
#include <windows.h>

#include "base/ocg_class_ids.h"
#include "generator/ocg_generator.h"
#include "kxframework/kxg_helpers.h"

extern "C" __declspec(dllexport) HRESULT WINAPI DllRegisterServer() {
  KXIString* name = nullptr;
  const HRESULT made = CreateKXIString(L"kxcompgen.dll", &name);
  if (!name) return made < 0 ? made : KX_GEN_FAIL;
  const HRESULT result = RegisterGenerator(kxocg::kComponentGenerator, 0, name);
  name->Release();
  return result;
}

extern "C" __declspec(dllexport) HRESULT WINAPI DllUnregisterServer() {
  return UnregisterGenerator(kxocg::kComponentGenerator);
}

extern "C" __declspec(dllexport) HRESULT WINAPI CreateKXIGeneratorFactory(KXIGeneratorFactory** factory) {
  return KxOcgCreateFactory(factory);
}
