// The exports of kxcomgen.dll besides the entry points: the generator class's registration,
// the generator factory and the script function that tells whether COM+ is there.
#include <windows.h>

#include "kxdevcore/kxgenerator.h"
#include "deploy/com_deploy.h"
#include "kxruntime/rt_call.h"

extern "C" __declspec(dllexport) HRESULT WINAPI DllRegisterServer() { return KX_GEN_FAIL; }

extern "C" __declspec(dllexport) HRESULT WINAPI DllUnregisterServer() { return KX_GEN_FAIL; }

extern "C" __declspec(dllexport) HRESULT WINAPI CreateKXIGeneratorFactory(KXIGeneratorFactory** factory) {
  if (factory) *factory = nullptr;
  return KX_GEN_FAIL;
}

// Tells a script whether COM+ administration is there; the second argument is not used.
extern "C" __declspec(dllexport) int WINAPI kxdv_iscomplus(RtCallContext* call, int) {
  return KxComScriptIsComPlus(call);
}
