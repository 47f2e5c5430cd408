// The OLE message filter of an attached thread.
//
// While the thread waits for an out-of-process server, COM pumps its messages through the
// registered filter. The layer's filter keeps report windows painting, throws away mouse
// and keyboard input piling up during a long call, cancels calls that run past the
// thread's time-out and defers to a filter registered before it, which it holds a
// reference on and registers again when it goes.
#pragma once

#include <ole2.h>
#include <windows.h>

#include <stdint.h>

class KXOLEAPPLICATIONDATA;

class KXOLEMESSAGEFILTER final : public IMessageFilter {
 public:
  // Registers the filter on the calling thread; `timeout` gives the call time-out
  // (milliseconds) each time a call is weighed.
  explicit KXOLEMESSAGEFILTER(const int32_t* timeout) noexcept;
  ~KXOLEMESSAGEFILTER();
  KXOLEMESSAGEFILTER(const KXOLEMESSAGEFILTER&) = delete;
  KXOLEMESSAGEFILTER& operator=(const KXOLEMESSAGEFILTER&) = delete;

  // The filter itself for IUnknown and IMessageFilter. The owner keeps it alive: AddRef
  // answers 999 and Release 0, neither counting.
  STDMETHODIMP QueryInterface(REFIID iid, void** out) override;
  STDMETHODIMP_(ULONG) AddRef() override { return 999; }
  STDMETHODIMP_(ULONG) Release() override { return 0; }

  // Every incoming call is handled.
  STDMETHODIMP_(DWORD) HandleInComingCall(DWORD type, HTASK caller, DWORD ticks, LPINTERFACEINFO info) override;
  // 0 (retry at once) up to 300 ms, -1 (cancel) past the time-out, else 300.
  STDMETHODIMP_(DWORD) RetryRejectedCall(HTASK callee, DWORD ticks, DWORD rejectType) override;
  // The previous filter's answer when there is one; else cancels a top-level call past the
  // time-out, empties the input queue of mouse and keyboard messages once a call has
  // waited over 3 s with input queued, and dispatches the queued paint messages.
  STDMETHODIMP_(DWORD) MessagePending(HTASK callee, DWORD ticks, DWORD pendingType) override;

  IMessageFilter* Previous() const { return previous_; }
  bool Registered() const { return registered_; }

  // True when a mouse button press or a key press that is not an auto-repeat is queued.
  static bool InputWaiting();

  // Runs `call` (an HRESULT answer) again while the server turns it away (the call is
  // rejected, or to be tried later), for as long as RetryRejectedCall allows over the time
  // since the first try, keeping the thread's windows painting between tries; the last
  // answer. A system that retries by itself hands the rejection over only once the
  // filter gave up, which a later try finds past the time-out at once.
  template <class Call>
  HRESULT RetryWhileRejected(Call&& call) {
    const DWORD start = GetTickCount();
    HRESULT hr = call();
    while (hr == RPC_E_CALL_REJECTED || hr == RPC_E_SERVERCALL_RETRYLATER) {
      const DWORD wait = RetryRejectedCall(nullptr, GetTickCount() - start, SERVERCALL_RETRYLATER);
      if (wait == static_cast<DWORD>(-1)) break;
      WaitBeforeRetry(wait < 100 ? 10 : wait);
      hr = call();
    }
    return hr;
  }
  // Waits `milliseconds`, dispatching the paint messages that come meanwhile.
  static void WaitBeforeRetry(DWORD milliseconds);

 private:
  IMessageFilter* previous_;
  const int32_t* timeout_;
  int32_t discarding_;
  bool registered_;
};
