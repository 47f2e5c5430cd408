// The web report container generator's exports: its registration in the run-time's
// generator registry and the factory the IDE asks for generators.
#include <windows.h>

#include "object/wg_generator.h"

extern "C" __declspec(dllexport) HRESULT WINAPI DllRegisterServer() { return KxWgRegister(); }

extern "C" __declspec(dllexport) HRESULT WINAPI DllUnregisterServer() { return KxWgUnregister(); }

extern "C" __declspec(dllexport) HRESULT WINAPI CreateKXIGeneratorFactory(KXIGeneratorFactory** factory) {
  return KxWgCreateFactory(factory);
}
