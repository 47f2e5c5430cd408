// How an entry point resolves its handle and keeps faults inside: the instance of a
// report control window (a live instance in window word 0), and the frame every
// entry point (interfaces/window/) and every operation it forwards to runs its work in.
#pragma once

#include <windows.h>

#include <utility>

#include "core/instance.h"
#include "core/instance_api.h"
#include "core/recovery.h"
#include "model/gridvale.h"

// The instance of a report control window; null when the handle is no window or
// word 0 holds no live instance.
inline GVInstance* gvWndInstance(HWND window) { return gvInstanceFromWindow(window); }

// The instance handle when it is a known one (null when unknown), else the control
// window's.
inline GVInstance* gvWndInstanceOr(GVInstance* instance, HWND window) {
  if (instance) return gvIsKnownInstance(instance) ? instance : nullptr;
  return gvWndInstance(window);
}

// Runs `work(report)` for the report object of a control window under its
// instance's recovery frame: `failure` when the window holds no report object, or
// when an error unwinds or any exception is thrown.
template <class R, class F>
R gvWndForward(HWND window, R failure, F&& work) {
  GVGridvale* report = nullptr;
  if (!gvGetGridvaleFromWindow(window, &report) || !report) return failure;
  return gvRecover<R>(report->Instance(), failure, [&]() -> R { return work(report); });
}

// The same for an instance handle (resolved through gvGetGridvaleObject).
template <class R, class F>
R gvInstanceForward(GVInstance* instance, R failure, F&& work) {
  GVGridvale* report = nullptr;
  if (!gvGetGridvaleObject(instance, &report) || !report) return failure;
  return gvRecover<R>(report->Instance(), failure, [&]() -> R { return work(report); });
}

// Runs `work()` for a live instance under its recovery frame; `failure` otherwise.
template <class R, class F>
R gvWndGuard(GVInstance* instance, R failure, F&& work) {
  if (!instance) return failure;
  return gvRecover<R>(instance, failure, std::forward<F>(work));
}
