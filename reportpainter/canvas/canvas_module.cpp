// The module handle of the report painter.
#include "canvas/canvas_module.h"

namespace {
HINSTANCE g_module = nullptr;
}

namespace kxgvd {

HINSTANCE Module() { return g_module ? g_module : GetModuleHandleW(nullptr); }

void SetModule(HINSTANCE module) { g_module = module; }

}  // namespace kxgvd
