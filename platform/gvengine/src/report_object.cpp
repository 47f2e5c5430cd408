// Report objects over the engine's external function table: slot 9 builds an instance
// from source text, slot 16 saves it into a library, slot 15 destroys it and slot 0
// releases the table.
#include <windows.h>

#include <cwchar>

#include "gvengine/gve_object.h"
#include "gvnetengine.h"

struct GveObject {
  HMODULE engine;
  IKX_GV_ExternalFunctions* table;
  GVInstance* instance;
};

namespace {

const IKX_GV_ExternalFunctionsVtbl* Slots(IKX_GV_ExternalFunctions* table) { return table->lpVtbl; }

void Free(GveObject* object) {
  if (object->table) {
    if (object->instance) Slots(object->table)->DestroyInstance(object->table, object->instance);
    Slots(object->table)->Release(object->table);
  }
  if (object->engine) FreeLibrary(object->engine);
  delete object;
}

}  // namespace

GveObject* GveCreateFromSyntax(const wchar_t* text, wchar_t* error, void*, int) {
  if (error) error[0] = L'\0';
  if (!text) return nullptr;
  auto* object = new (std::nothrow) GveObject{};
  if (!object) return nullptr;
  object->engine = LoadLibraryW(L"gvnetengine.dll");
  auto create = object->engine
                    ? reinterpret_cast<GV_PFN_CreateExternalFunctions>(reinterpret_cast<void*>(
                          GetProcAddress(object->engine, MAKEINTRESOURCEA(GV_ORDINAL_CreateExternalFunctions))))
                    : nullptr;
  object->table = create ? create() : nullptr;
  if (object->table) Slots(object->table)->Create(object->table, text, L"", error, 0, &object->instance);
  if (!object->instance) {
    Free(object);
    return nullptr;
  }
  return object;
}

int GveWriteObjectFile(GveObject* object, const wchar_t* library, const wchar_t* entry) {
  if (!object || !library || !entry) return 0;
  return Slots(object->table)->SaveIntoLibrary(object->table, object->instance, library, entry);
}

void GveDestroyObject(GveObject* object) {
  if (object) Free(object);
}
