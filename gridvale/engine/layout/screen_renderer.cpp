// The screen renderer: window calls for the instance's own control window.
#include "layout/screen_renderer.h"

#include "core/instance.h"

namespace {

// The window a nested child's invalidation goes to: its parent's control.
HWND targetOf(const GVInstance* instance, HWND window) {
  if (!instance || window != instance->window || !(instance->modeFlags & GV_MODE_NESTED_CHILD)) return window;
  const auto* entry = static_cast<const GVNestedEntry*>(instance->nestedBlock);
  const GVInstance* parent = entry && entry->parent ? entry->parent : instance->parentInstance;
  return parent && parent->window ? parent->window : window;
}

}  // namespace

int GVScreenRenderer::InvalidateRect(HWND window, const RECT* rect, BOOL erase) {
  const GVInstance* instance = Instance();
  if (!instance || !instance->window || !window || !IsWindow(window)) return 1;
  return GVRenderingEngine::InvalidateRect(targetOf(instance, window), rect, erase);
}

int GVScreenRenderer::UpdateWindow(HWND window) {
  const GVInstance* instance = Instance();
  if (!instance || !instance->window || !window || !IsWindow(window)) return 1;
  return GVRenderingEngine::UpdateWindow(window);
}
