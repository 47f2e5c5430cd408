// Calls into an OLE object under a fault guard.
//
// An object's code is outside the host's control: a processor fault raised on this thread
// while the call runs (an access violation, an illegal or privileged instruction, a
// division by zero, a misaligned access) ends the call with E_UNEXPECTED, and so does a
// C++ exception leaving it. The guard is a frame of the thread's structured exception
// chain: the frames the fault abandons are unwound (their handlers are told), objects of
// theirs are not destroyed. Other exceptions (breakpoints, the system's own) go on to the
// handlers outside. Guards nest; each fault ends the innermost call only.
#pragma once

#include <windows.h>

#include <type_traits>
#include <utility>

// Runs call(context): its result, or E_UNEXPECTED after a fault.
HRESULT kxGuardedCall(HRESULT (*call)(void* context), void* context) noexcept;

// The number of faults the guards of this process caught.
LONG kxGuardedFaults() noexcept;

// Runs `work` (a callable answering an HRESULT or nothing) under the guard.
template <class F>
HRESULT kxGuarded(F&& work) noexcept {
  using Work = std::remove_reference_t<F>;
  return kxGuardedCall(
      [](void* context) -> HRESULT {
        Work& call = *static_cast<Work*>(context);
        if constexpr (std::is_void_v<decltype(call())>) {
          call();
          return S_OK;
        } else {
          return call();
        }
      },
      const_cast<void*>(static_cast<const void*>(&work)));
}
