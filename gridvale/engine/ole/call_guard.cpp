// The fault guard: a structured exception frame of its own on the thread's chain.
#include "ole/call_guard.h"

namespace {

// A frame of the chain as the system reads it, followed by what the guard needs to
// resume its call's caller.
struct GuardFrame {
  GuardFrame* previous;
  EXCEPTION_DISPOSITION(__cdecl* handler)(EXCEPTION_RECORD*, void*, CONTEXT*, void*);
  void* resume[5];  // __builtin_setjmp's buffer
};

LONG faults = 0;

GuardFrame* chainHead() {
  GuardFrame* head;
  asm volatile("movl %%fs:0, %0" : "=r"(head));
  return head;
}

void setChainHead(GuardFrame* head) { asm volatile("movl %0, %%fs:0" : : "r"(head) : "memory"); }

bool isFault(DWORD code) {
  switch (code) {
    case EXCEPTION_ACCESS_VIOLATION:
    case EXCEPTION_ILLEGAL_INSTRUCTION:
    case EXCEPTION_PRIV_INSTRUCTION:
    case EXCEPTION_INT_DIVIDE_BY_ZERO:
    case EXCEPTION_INT_OVERFLOW:
    case EXCEPTION_ARRAY_BOUNDS_EXCEEDED:
    case EXCEPTION_DATATYPE_MISALIGNMENT:
    case EXCEPTION_IN_PAGE_ERROR:
    case EXCEPTION_FLT_DIVIDE_BY_ZERO:
    case EXCEPTION_FLT_INVALID_OPERATION:
    case EXCEPTION_FLT_OVERFLOW:
    case EXCEPTION_FLT_UNDERFLOW:
    case EXCEPTION_FLT_STACK_CHECK:
    case EXCEPTION_FLT_DENORMAL_OPERAND:
    case EXCEPTION_FLT_INEXACT_RESULT:
    case 0xE06D7363:  // a C++ exception of another compiler's run time leaving the object
      return true;
    default:
      return false;
  }
}

extern "C" EXCEPTION_DISPOSITION __cdecl onGuardException(EXCEPTION_RECORD* record, void* frame, CONTEXT*, void*) {
  if (record->ExceptionFlags & (EXCEPTION_UNWINDING | EXCEPTION_EXIT_UNWIND)) return ExceptionContinueSearch;
  if (!isFault(record->ExceptionCode)) return ExceptionContinueSearch;
  InterlockedIncrement(&faults);
  // The frames between the fault and the guard are told and taken off the chain; the
  // guard's own frame is left at its head for the call to take off.
  RtlUnwind(frame, nullptr, record, nullptr);
  __builtin_longjmp(static_cast<GuardFrame*>(frame)->resume, 1);
}

}  // namespace

HRESULT kxGuardedCall(HRESULT (*call)(void* context), void* context) noexcept {
  if (!call) return E_POINTER;
  GuardFrame frame;
  frame.handler = onGuardException;
  volatile HRESULT result = E_UNEXPECTED;
  if (__builtin_setjmp(frame.resume) == 0) {
    frame.previous = chainHead();
    setChainHead(&frame);
    try {
      result = call(context);
    } catch (...) {
      result = E_UNEXPECTED;
    }
    setChainHead(frame.previous);
  } else {
    setChainHead(frame.previous);
    result = E_UNEXPECTED;
  }
  return result;
}

LONG kxGuardedFaults() noexcept { return InterlockedCompareExchange(&faults, 0, 0); }
