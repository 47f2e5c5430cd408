// The screen renderer of an instance: the rendering engine that draws the report
// into its control window. Made by the data-side set-up, destroyed by the release.
#pragma once

#include <windows.h>

struct GVInstance;

class GVScreenRenderer {
 public:
  explicit GVScreenRenderer(GVInstance* instance) : instance_(instance) {}
  GVScreenRenderer(const GVScreenRenderer&) = delete;
  GVScreenRenderer& operator=(const GVScreenRenderer&) = delete;
  virtual ~GVScreenRenderer() = default;

  // Invalidates the window (nothing for an instance that draws nothing).
  virtual void Invalidate(HWND window, const RECT* area, BOOL erase) {
    if (window && IsWindow(window)) InvalidateRect(window, area, erase);
  }
  // Updates the window at once.
  virtual void Update(HWND window) {
    if (window && IsWindow(window)) UpdateWindow(window);
  }

  GVInstance* Instance() const { return instance_; }

 private:
  GVInstance* instance_;
};
