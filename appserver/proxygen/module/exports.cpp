// The proxy generator's registration exports and the factory the IDE asks for generators.
#include <windows.h>

#include "base/ocg_class_ids.h"
#include "object/pg_generator.h"

extern "C" __declspec(dllexport) HRESULT WINAPI DllRegisterServer() {
  return kxocg::RegisterModule(kxocg::kProxyGenerator, L"kxproxygen.dll");
}

extern "C" __declspec(dllexport) HRESULT WINAPI DllUnregisterServer() {
  return kxocg::UnregisterModule(kxocg::kProxyGenerator);
}

extern "C" __declspec(dllexport) HRESULT WINAPI CreateKXIGeneratorFactory(KXIGeneratorFactory** factory) {
  return KxOpgCreateFactory(factory);
}
