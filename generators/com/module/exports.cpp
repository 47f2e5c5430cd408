// The exports of kxcomgen.dll besides the entry points: the generator class's registration,
// the generator factory and the script function that tells whether COM+ is there.
#include <windows.h>

#include "deploy/com_deploy.h"
#include "generator/com_generator.h"
#include "kxdevcore/kxgenerator.h"
#include "kxframework/kxg_helpers.h"
#include "kxruntime/rt_call.h"

// Registers the generator class with the run-time's generator registry under the module's
// name.
extern "C" __declspec(dllexport) HRESULT WINAPI DllRegisterServer() {
  KXIString* name = nullptr;
  const HRESULT made = CreateKXIString(L"kxcomgen.dll", &name);
  if (!name) return made < 0 ? made : KX_GEN_FAIL;
  const HRESULT result = RegisterGeneratorClass(CLSID_KXCOMGenerator, 0, name);
  name->Release();
  return result;
}

extern "C" __declspec(dllexport) HRESULT WINAPI DllUnregisterServer() {
  return UnregisterGeneratorClass(CLSID_KXCOMGenerator);
}

extern "C" __declspec(dllexport) HRESULT WINAPI CreateKXIGeneratorFactory(KXIGeneratorFactory** factory) {
  return KxComCreateFactory(factory);
}

// Tells a script whether COM+ administration is there; the second argument is not used.
extern "C" __declspec(dllexport) int WINAPI kxdv_iscomplus(RtCallContext* call, int) {
  return KxComScriptIsComPlus(call);
}
