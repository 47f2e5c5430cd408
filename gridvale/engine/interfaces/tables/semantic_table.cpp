// The semantic function table object: its factory, its table, slots 0 and 197, and the
// handle resolution the slots share.
#include <type_traits>

#include "core/instance.h"
#include "core/instance_api.h"
#include "interfaces/tables/semantic_table_internal.h"
#include "kxcommon/kc_pool.h"
#include "model/gridvale.h"

namespace gvsem {

GVInstance* InstanceOfWindow(HWND window) {
  if (!window || !IsWindow(window)) return nullptr;
  return reinterpret_cast<GVInstance*>(GetWindowLongPtrW(window, 0));
}

bool IsRichText(const GVInstance* instance) { return instance->presentationStyle == GV_PRESENTATION_RICHTEXT; }

bool IsTree(const GVInstance* instance) {
  return instance->presentationStyle == GV_PRESENTATION_TREE ||
         instance->presentationStyle == GV_PRESENTATION_GRID_TREE;
}

HWND WindowOf(const GVInstance* instance) { return instance->window; }

}  // namespace gvsem

namespace {

// Designated initializers keep the slots in the header's order: one out of place does
// not compile.
#define GV_SEMANTIC_ENTRY(name) .name = Sem##name,
const IKX_GV_SemanticFunctionsVtbl semanticTable = {GV_SEMANTIC_SLOTS(GV_SEMANTIC_ENTRY)};
#undef GV_SEMANTIC_ENTRY

}  // namespace

extern "C" IKX_GV_SemanticFunctions* GV_STDCALL CreateSemanticFunctions() {
  auto* object = static_cast<IKX_GV_SemanticFunctions*>(KcNew(sizeof(IKX_GV_SemanticFunctions)));
  if (object) object->lpVtbl = &semanticTable;
  return object;
}
static_assert(std::is_same_v<decltype(&CreateSemanticFunctions), GV_PFN_CreateSemanticFunctions>);

int32_t GV_STDCALL SemRelease(IKX_GV_SemanticFunctions* self) {
  if (self) self->lpVtbl->DeletingDestructor(self, 1);
  return 1;
}

void* GV_THISCALL SemDeletingDestructor(IKX_GV_SemanticFunctions* self, uint32_t flags) {
  if (flags & 1) KcDelete(self);
  return self;
}

// Slots 13 and 14 have no work: 1, whatever the handle.
int32_t GV_STDCALL SemEmpty13(IKX_GV_SemanticFunctions*, GVInstance*, int32_t, int32_t, int32_t) { return 1; }
int32_t GV_STDCALL SemEmpty14(IKX_GV_SemanticFunctions*, GVInstance*, int32_t, int32_t) { return 1; }
