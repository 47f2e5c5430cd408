/*
 * Keeps a per-thread chain of active scopes, linked through outer_, beside one frame record per
 * instance in its pool. Entering a scope saves that record and raises its depth; leaving puts the
 * copy back, except for the last status and the unwind count, which carry outward. gvRaise throws,
 * and the handler in gvRecover notes the status through Caught before the scope ends.
 */
#include "core/recovery.h"

#include <string.h>

#include "core/instance.h"
#include "core/instance_api.h"

namespace {
thread_local GVRecoveryScope* innermost = nullptr;
}

GVRecoveryFrame* gvEnsureRecoveryFrame(GVInstance* instance) {
  if (!instance || !instance->pool) return nullptr;
  if (!instance->recoveryFrame)
    instance->recoveryFrame = static_cast<GVRecoveryFrame*>(gvInstanceAlloc(instance, sizeof(GVRecoveryFrame)));
  return instance->recoveryFrame;
}

void gvRaise(GVInstance* instance, int status) { throw GVUnwind{instance, static_cast<int16_t>(status)}; }

int gvCheckInstanceOrJump(GVInstance* instance, HWND window, const GVRecoveryFrame* frame, int status) {
  if (!gvIsLiveInstance(instance, window)) gvRaise(instance, status);
  // The instance's own record is skipped, because memcpy must not get overlapping blocks.
  if (frame && instance->recoveryFrame && frame != instance->recoveryFrame)
    memcpy(instance->recoveryFrame, frame, sizeof(GVRecoveryFrame));
  return 1;
}

GVRecoveryScope::GVRecoveryScope(GVInstance* instance) noexcept : instance_(instance), outer_(innermost) {
  innermost = this;
  if (GVRecoveryFrame* frame = gvEnsureRecoveryFrame(instance_)) {
    saved_ = *frame;
    hadFrame_ = true;
    // Raised after the copy is taken, so restoring the copy lowers it again.
    ++frame->depth;
  }
}

GVRecoveryScope::~GVRecoveryScope() {
  innermost = outer_;
  // alive_ is tested first: once it is false, instance_ points at a released instance.
  if (alive_ && hadFrame_ && instance_->recoveryFrame) {
    // Put the enclosing frame's record back in force; keep what unwinds left.
    const int32_t status = instance_->recoveryFrame->lastStatus;
    const uint32_t unwinds = instance_->recoveryFrame->unwinds;
    *instance_->recoveryFrame = saved_;
    instance_->recoveryFrame->lastStatus = status;
    instance_->recoveryFrame->unwinds = unwinds;
  }
}

void GVRecoveryScope::Caught(int status) noexcept {
  if (!alive_ || !hadFrame_ || !instance_->recoveryFrame) return;
  instance_->recoveryFrame->lastStatus = status;
  ++instance_->recoveryFrame->unwinds;
}

void gvRecoveryInstanceGone(GVInstance* instance) {
  // The walk goes on past a match, since nested calls can hold several scopes for one instance.
  for (GVRecoveryScope* scope = innermost; scope; scope = scope->outer_)
    if (scope->instance_ == instance) scope->alive_ = false;
}
