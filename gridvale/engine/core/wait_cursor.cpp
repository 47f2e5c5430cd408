// The scoped wait cursor.
#include "core/wait_cursor.h"

#include "kxcommon/kc_pool.h"

GVCursor::GVCursor(LPCWSTR cursorId) : holder_{this, nullptr, nullptr}, previous_(nullptr) {
  // A cursor that cannot be loaded leaves the current one in place rather than
  // clearing the pointer off the screen.
  HCURSOR cursor = LoadCursorW(nullptr, cursorId);
  previous_ = cursor ? SetCursor(cursor) : GetCursor();
  ShowCursor(TRUE);
}

GVCursor::~GVCursor() {
  ShowCursor(FALSE);
  SetCursor(previous_);
  if (holder_.owned) KcDelete(holder_.owned);
}

void GVWaitCursor::Begin(HWND window, HCURSOR cursor) {
  if (!window || !cursor) return;
  End();
  if (GetCapture()) ReleaseCapture();
  SetCapture(window);
  window_ = window;
  previous_ = SetCursor(cursor);
}

void GVWaitCursor::End() {
  if (!window_) return;
  if (previous_) SetCursor(previous_);
  ReleaseCapture();
  window_ = nullptr;
  previous_ = nullptr;
}
