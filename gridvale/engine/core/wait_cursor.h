// The wait cursor shown while a long operation runs.
#pragma once

#include <windows.h>

// Made on the stack of an operation (sorting, retrieving, printing, ...) with
// IDC_WAIT: makes the cursor current and shows it, and on leaving the scope hides
// it again and restores the cursor it replaced. Nested operations nest their
// cursors, each one restoring its predecessor.
class GVCursor {
 public:
  explicit GVCursor(LPCWSTR cursorId);
  virtual ~GVCursor();

  GVCursor(const GVCursor&) = delete;
  GVCursor& operator=(const GVCursor&) = delete;

  HCURSOR previous() const { return previous_; }

 private:
  // Points back at its own object; `owned`, when set, is a KcNew block freed with
  // the cursor. Nothing here sets it.
  struct Holder {
    void* self;
    void* reserved;
    void* owned;
  };

  Holder holder_;
  HCURSOR previous_;
};

// The wait cursor of an export: the window captures the mouse and the cursor is set
// until End (or the scope ends); the capture another window held is ended first.
class GVWaitCursor {
 public:
  GVWaitCursor() = default;
  ~GVWaitCursor() { End(); }
  GVWaitCursor(const GVWaitCursor&) = delete;
  GVWaitCursor& operator=(const GVWaitCursor&) = delete;

  // Nothing when either is null.
  void Begin(HWND window, HCURSOR cursor);
  void End();

 private:
  HWND window_ = nullptr;
  HCURSOR previous_ = nullptr;
};
