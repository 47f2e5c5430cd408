// Registering a generator class with the run-time's generator registry.
#include "kxframework/kxg_helpers.h"

#include "kxframework/kxg_heap.h"

namespace {

using CreateRegistryFunction = HRESULT (*)(KXIGeneratorRegistry**);

}  // namespace

HRESULT LoadGeneratorRegistry(KXIGeneratorRegistry** registry) {
  if (!registry) return KXG_FAIL;
  *registry = nullptr;
  // The library stays loaded: the registry's code lives in it.
  HMODULE runtime = LoadLibraryW(L"kxruntime.dll");
  if (!runtime) return KXG_FAIL;
  auto create = reinterpret_cast<CreateRegistryFunction>(
      reinterpret_cast<void*>(GetProcAddress(runtime, "CreateKXIGeneratorRegistry")));
  if (!create) return KXG_FAIL;
  return create(registry);
}

HRESULT RegisterGenerator(const GUID& classId, uint32_t flags, KXIString* moduleName) {
  KXIGeneratorRegistry* registry = nullptr;
  const HRESULT loaded = LoadGeneratorRegistry(&registry);
  if (FAILED(loaded)) return loaded;
  if (!registry) return KXG_FAIL;
  const HRESULT result = registry->Register(classId, flags, moduleName);
  registry->Release();
  return result;
}

HRESULT UnregisterGenerator(const GUID& classId) {
  KXIGeneratorRegistry* registry = nullptr;
  const HRESULT loaded = LoadGeneratorRegistry(&registry);
  if (FAILED(loaded)) return loaded;
  if (!registry) return KXG_FAIL;
  const HRESULT result = registry->Unregister(classId);
  registry->Release();
  return result;
}

HRESULT RegisterGeneratorClass(const GUID& classId, uint32_t reserved, KXIString* moduleName) {
  return RegisterGenerator(classId, reserved, moduleName);
}

HRESULT UnregisterGeneratorClass(const GUID& classId) { return UnregisterGenerator(classId); }
