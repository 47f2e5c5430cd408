// The module state of kxejbproject.dll.
#include "ejb_state.h"

namespace kxejb {

namespace {
HINSTANCE g_module = nullptr;
}  // namespace

void SetModule(HINSTANCE instance) { g_module = instance; }

HINSTANCE Module() { return g_module ? g_module : GetModuleHandleW(nullptr); }

}  // namespace kxejb
