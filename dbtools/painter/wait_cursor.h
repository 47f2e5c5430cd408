// The system's wait cursor for a scope. The scopes of one thread nest: the outermost puts the
// wait cursor up and the cursor before it back on every path; one inside finds it up and
// leaves it (each change of the cursor is a round trip to the window system).
#pragma once

#include <windows.h>

namespace kxdb {

class WaitCursor {
 public:
  WaitCursor();
  ~WaitCursor();
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;

 private:
  bool outermost_;
  HCURSOR previous_ = nullptr;
};

}  // namespace kxdb
