// Error recovery: an error deep in the engine unwinds to the frame of the window
// message or entry point being handled, which then returns its failure value.
//
// Unwinding is a C++ exception that never leaves the engine: every window message
// and every exported entry point runs its work through gvRecover, which installs
// a frame for the instance, catches the unwind and turns it into the failure
// result. Whatever ran between is abandoned; objects on the stack are destroyed on
// the way (hold resources in RAII owners), and pool memory stays with its pool.
//
// Frames nest like the calls: each keeps a copy of the instance's frame record and
// puts it back when it ends, whether normally or through an unwind. When the
// instance itself is released while frames for it are active (the host destroyed
// it during a notification), those frames are told, and touch it no more.
#pragma once

#include <windows.h>

#include <stdint.h>

#include <new>
#include <utility>

struct GVInstance;

// The instance's frame record (64 bytes, made on first need from its pool).
struct GVRecoveryFrame {
  uint32_t depth;      // frames active for the instance
  int32_t lastStatus;  // the status of the last unwind a frame caught
  uint32_t unwinds;    // unwinds caught so far
  uint32_t reserved[13];
};
static_assert(sizeof(GVRecoveryFrame) == 64, "the frame record is 64 bytes");

// The unwind itself. Only gvRaise and gvCheckInstanceOrJump throw it.
struct GVUnwind {
  GVInstance* instance;
  int16_t status;
};

// The instance's frame record, made zeroed when missing; null without a pool.
GVRecoveryFrame* gvEnsureRecoveryFrame(GVInstance* instance);

// Unwinds to the innermost frame with `status`.
[[noreturn]] void gvRaise(GVInstance* instance, int status);

// After a call out to the host or the database: unwinds with `status` when the
// instance is no longer live; else copies `frame` (when given) into the instance's
// frame record and returns 1.
int gvCheckInstanceOrJump(GVInstance* instance, HWND window, const GVRecoveryFrame* frame, int status);

// One active frame. Prefer gvRecover, which also catches.
class GVRecoveryScope {
 public:
  explicit GVRecoveryScope(GVInstance* instance) noexcept;
  ~GVRecoveryScope();
  GVRecoveryScope(const GVRecoveryScope&) = delete;
  GVRecoveryScope& operator=(const GVRecoveryScope&) = delete;

  // Records a caught unwind in the instance's frame record.
  void Caught(int status) noexcept;
  // False once the instance was released while the frame was active.
  bool InstanceAlive() const { return alive_; }

 private:
  friend void gvRecoveryInstanceGone(GVInstance* instance);
  GVInstance* instance_;
  GVRecoveryScope* outer_;
  GVRecoveryFrame saved_{};
  bool hadFrame_ = false;
  bool alive_ = true;
};

// Tells the frames active on this thread that the instance is gone. The release of
// an instance calls it before its pool is destroyed.
void gvRecoveryInstanceGone(GVInstance* instance);

// Runs `work` under a frame for the instance: its result, or `failure` when an
// unwind (or any other exception, memory exhaustion included) reached the frame.
template <class R, class F>
R gvRecover(GVInstance* instance, R failure, F&& work) noexcept {
  GVRecoveryScope scope(instance);
  try {
    return std::forward<F>(work)();
  } catch (const GVUnwind& unwind) {
    scope.Caught(unwind.status);
  } catch (...) {
    scope.Caught(-1);
  }
  return failure;
}
