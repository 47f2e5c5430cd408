// The generator factory export of kxwsgen.dll (ordinal 200): what the run-time's generator
// registry calls after loading the module for the web-service generator's class id.
#include <windows.h>

#include "generator/ws_generator.h"

// Exported by the module definition only, at its fixed ordinal.
extern "C" HRESULT WINAPI CreateKXIGeneratorFactory(KXIGeneratorFactory** factory) {
  return KxWsCreateFactory(factory);
}
