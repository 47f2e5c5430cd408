// The OLE message filter of an attached thread.
#include "ole/message_filter.h"

#include "ole/call_guard.h"
#include "ole/layer/ole_thread.h"

namespace {

// Installs itself as the calling thread's COM message filter on construction and puts the earlier
// one back on destruction. In between, it accepts incoming calls, has rejected outgoing calls
// retried until the time-out, and decides in MessagePending what happens to window messages while
// a call waits. A previous filter, if there was one, gives that last answer; otherwise late
// top-level calls are cancelled, old input is dropped and windows are painted. Registration is per
// thread, so both ends must run on the same thread.
constexpr DWORD kRetryAtOnceTicks = 300;
constexpr DWORD kRetryDelay = 300;
constexpr DWORD kPurgeTicks = 3000;
constexpr int kMostPaints = 256;

// The layer's trace hook: the system keeps no trace.
void trace(const char*) {}

}  // namespace

KXOLEMESSAGEFILTER::KXOLEMESSAGEFILTER(const int32_t* timeout) noexcept
    : previous_(nullptr), timeout_(timeout), discarding_(0), registered_(false) {
  // COM hands over its reference on the filter it held.
  registered_ = SUCCEEDED(CoRegisterMessageFilter(this, &previous_));
  if (!registered_) previous_ = nullptr;
}

KXOLEMESSAGEFILTER::~KXOLEMESSAGEFILTER() {
  if (!registered_) return;
  IMessageFilter* previous = previous_;
  // Cleared first, so that MessagePending no longer forwards to a filter about to be released.
  previous_ = nullptr;
  // The thread gets back the filter it had before this one.
  IMessageFilter* ours = nullptr;
  kxGuarded([&] { CoRegisterMessageFilter(previous, &ours); });
  if (previous) kxGuarded([&] { previous->Release(); });
  registered_ = false;
}

STDMETHODIMP KXOLEMESSAGEFILTER::QueryInterface(REFIID iid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (!IsEqualIID(iid, IID_IUnknown) && !IsEqualIID(iid, IID_IMessageFilter)) return E_NOINTERFACE;
  *out = static_cast<IMessageFilter*>(this);
  return S_OK;
}

STDMETHODIMP_(DWORD) KXOLEMESSAGEFILTER::HandleInComingCall(DWORD, HTASK, DWORD, LPINTERFACEINFO) {
  return SERVERCALL_ISHANDLED;
}

STDMETHODIMP_(DWORD) KXOLEMESSAGEFILTER::RetryRejectedCall(HTASK, DWORD ticks, DWORD) {
  // COM takes 0 to 99 as retry at once, 100 or more as a delay in milliseconds and -1 as cancel.
  // With the default limit, 301 to 300000 ticks give a 300 ms delay and 300001 cancels.
  if (ticks <= kRetryAtOnceTicks) return 0;
  // Read through the pointer on each call, so a changed time-out also applies to a wait already
  // running.
  const int32_t limit = timeout_ ? *timeout_ : kRoiDefaultTimeout;
  if (ticks > static_cast<DWORD>(limit)) return static_cast<DWORD>(-1);
  return kRetryDelay;
}

bool KXOLEMESSAGEFILTER::InputWaiting() {
  static const UINT kInput[] = {WM_KEYDOWN,         WM_SYSKEYDOWN,     WM_LBUTTONDOWN,   WM_RBUTTONDOWN,
                                WM_MBUTTONDOWN,     WM_NCLBUTTONDOWN,  WM_NCRBUTTONDOWN, WM_NCMBUTTONDOWN,
                                WM_LBUTTONDBLCLK,   WM_RBUTTONDBLCLK,  WM_MBUTTONDBLCLK, WM_NCLBUTTONDBLCLK,
                                WM_NCRBUTTONDBLCLK, WM_NCMBUTTONDBLCLK};
  for (UINT message : kInput) {
    MSG queued;
    if (!PeekMessageW(&queued, nullptr, message, message, PM_NOREMOVE | PM_NOYIELD)) continue;
    // A key held down only repeating is no new input.
    if ((message == WM_KEYDOWN || message == WM_SYSKEYDOWN) && (queued.lParam & 0x40000000)) continue;
    return true;
  }
  return false;
}

void KXOLEMESSAGEFILTER::WaitBeforeRetry(DWORD milliseconds) {
  // The unsigned difference stays right when the tick counter wraps: from 0xFFFFFFF0 to 0x10 is
  // 0x20, or 32 ms.
  const DWORD start = GetTickCount();
  for (DWORD passed = 0; passed < milliseconds; passed = GetTickCount() - start) {
    if (MsgWaitForMultipleObjects(0, nullptr, FALSE, milliseconds - passed, QS_PAINT) != WAIT_OBJECT_0) continue;
    MSG paint;
    for (int left = kMostPaints; left > 0 && PeekMessageW(&paint, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE); --left)
      DispatchMessageW(&paint);
    // A window that leaves its update region valid is offered WM_PAINT again at once.
    if (GetQueueStatus(QS_PAINT) & QS_PAINT) Sleep(10);
  }
}

STDMETHODIMP_(DWORD) KXOLEMESSAGEFILTER::MessagePending(HTASK callee, DWORD ticks, DWORD pendingType) {
  // The previous filter's answer replaces all the rules below, the time-out included; if the
  // guarded call fails, the wait simply goes on.
  if (previous_) {
    DWORD answer = PENDINGMSG_WAITNOPROCESS;
    IMessageFilter* previous = previous_;
    if (FAILED(kxGuarded([&] { answer = previous->MessagePending(callee, ticks, pendingType); })))
      return PENDINGMSG_WAITNOPROCESS;
    return answer;
  }
  const int32_t limit = timeout_ ? *timeout_ : kRoiDefaultTimeout;
  // Only a top-level call is cancelled; a nested one keeps waiting past the limit.
  if (static_cast<int32_t>(ticks) > limit && pendingType == PENDINGTYPE_TOPLEVEL) {
    trace("KXOLEMessageFilter::MessagePending() - CALL CANCELED FOR TIMEOUT");
    discarding_ = 0;
    return PENDINGMSG_CANCELCALL;
  }
  // PeekMessageW can deliver sent messages and so re-enter this method. The flag keeps such a
  // nested call from purging or painting; it leaves with PENDINGMSG_WAITDEFPROCESS.
  if (ticks > kPurgeTicks && !discarding_ && InputWaiting()) {
    discarding_ = 1;
    MSG dropped;
    // InputWaiting looks for presses only, but the purge takes whole ranges, so mouse moves and
    // key releases go too.
    while (PeekMessageW(&dropped, nullptr, WM_MOUSEFIRST, 0x20E, PM_REMOVE | PM_NOYIELD)) {
    }
    while (PeekMessageW(&dropped, nullptr, WM_KEYFIRST, 0x109, PM_REMOVE | PM_NOYIELD)) {
    }
    discarding_ = 0;
  }
  if (discarding_) return PENDINGMSG_WAITDEFPROCESS;
  MSG paint = {};
  HWND last = nullptr;
  bool any = false;
  // A window that leaves its update region valid would be offered WM_PAINT without end.
  for (int left = kMostPaints; left > 0 && PeekMessageW(&paint, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE | PM_NOYIELD);
       --left) {
    any = true;
    last = paint.hwnd;
    DispatchMessageW(&paint);
  }
  if (any && last) PostMessageW(last, WM_PAINT, 0, 0);
  return PENDINGMSG_WAITNOPROCESS;
}
