// The thread's message queue emptied for code that drives windows without a message
// loop of its own (header only).
#pragma once

#include <windows.h>

namespace kxsupport {

// Translates and dispatches every message the calling thread's queue holds, then
// returns; messages posted while dispatching are dispatched too.
inline void PumpMessages() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

}  // namespace kxsupport
