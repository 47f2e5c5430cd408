// The body of a wizard script-callable function: it returns 1 to the run-time whatever
// happens inside, and no exception leaves it (a failure leaves the result the body set, or
// none).
#pragma once

#include "kxruntime/rt_call.h"

#define KXPGV_SCRIPT(name) extern "C" int __stdcall name(RtCallContext* call, int count)

template <class Body>
int pgvScriptCall(RtCallContext* call, Body body) {
  if (!call) return 1;
  try {
    body();
  } catch (...) {
  }
  return 1;
}
