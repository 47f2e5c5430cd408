// The wait cursor's scopes: nested ones on one thread show it once and put back the cursor
// shown before the outermost.
#include "painter/wait_cursor.h"

namespace {

// The system's wait cursor, shared and never freed: loaded once (each load asks the window
// system again).
HCURSOR SystemWaitCursor() {
  static const HCURSOR cursor = LoadCursorW(nullptr, IDC_WAIT);
  return cursor;
}

// The wait-cursor scopes open on this thread.
thread_local int g_waitScopes = 0;

}  // namespace

namespace kxdb {

WaitCursor::WaitCursor() : outermost_(g_waitScopes++ == 0) {
  if (outermost_) previous_ = SetCursor(SystemWaitCursor());
}

WaitCursor::~WaitCursor() {
  --g_waitScopes;
  if (outermost_) SetCursor(previous_);
}

}  // namespace kxdb
