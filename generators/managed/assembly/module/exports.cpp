// The generator factory export of kxasmgen.dll (ordinal 200): what the run-time's generator
// registry calls after loading the module for the assembly generator's class id.
#include <windows.h>

#include "generator/as_generator.h"

// Exported by the module definition only, at its fixed ordinal.
extern "C" HRESULT WINAPI CreateKXIGeneratorFactory(KXIGeneratorFactory** factory) {
  return KxAsCreateFactory(factory);
}
