// The COM generator's module handle.
#include "model/com_module.h"

namespace kxcom {

namespace {

HINSTANCE g_module = nullptr;

}  // namespace

HINSTANCE Module() { return g_module ? g_module : GetModuleHandleW(nullptr); }

void SetModule(HINSTANCE instance) { g_module = instance; }

}  // namespace kxcom
