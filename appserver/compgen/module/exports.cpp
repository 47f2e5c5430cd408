// The component generator's exports: its registration in the run-time's generator registry
// and the factory the IDE asks for generators.
#include <windows.h>

#include "base/ocg_class_ids.h"
#include "generator/ocg_generator.h"

extern "C" __declspec(dllexport) HRESULT WINAPI DllRegisterServer() {
  return kxocg::RegisterModule(kxocg::kComponentGenerator, L"kxcompgen.dll");
}

extern "C" __declspec(dllexport) HRESULT WINAPI DllUnregisterServer() {
  return kxocg::UnregisterModule(kxocg::kComponentGenerator);
}

extern "C" __declspec(dllexport) HRESULT WINAPI CreateKXIGeneratorFactory(KXIGeneratorFactory** factory) {
  return KxOcgCreateFactory(factory);
}
