// The OLE message filter of an attached thread: retry ticks, the input purge, time-outs,
// paint dispatch and the filter registered before the layer's.
#include <gtest/gtest.h>
#include <ole2.h>
#include <windows.h>

#include <vector>

#include "ole/layer/ole_thread.h"
#include "ole/message_filter.h"

namespace {

// A filter registered before the layer's: it records what it is asked.
struct HostFilter : IMessageFilter {
  // The count starts at 1 for the test that owns the filter on its stack, and Release never
  // deletes. A count of 1 at the end therefore means that the references taken on it were given
  // back.
  LONG refs = 1;
  std::vector<DWORD> pending;
  STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
    *out = nullptr;
    if (iid != IID_IUnknown && iid != IID_IMessageFilter) return E_NOINTERFACE;
    *out = this;
    AddRef();
    return S_OK;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return ++refs; }
  STDMETHODIMP_(ULONG) Release() override { return --refs; }
  STDMETHODIMP_(DWORD) HandleInComingCall(DWORD, HTASK, DWORD, LPINTERFACEINFO) override { return 0; }
  STDMETHODIMP_(DWORD) RetryRejectedCall(HTASK, DWORD, DWORD) override { return static_cast<DWORD>(-1); }
  STDMETHODIMP_(DWORD) MessagePending(HTASK, DWORD ticks, DWORD) override {
    pending.push_back(ticks);
    // The layer's own filter answers WAITNOPROCESS or CANCELCALL in the tests here, so getting
    // WAITDEFPROCESS back shows that this filter gave the answer.
    return PENDINGMSG_WAITDEFPROCESS;
  }
};

LRESULT CALLBACK paintCounter(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_PAINT) {
    SetWindowLongPtrW(window, GWLP_USERDATA, GetWindowLongPtrW(window, GWLP_USERDATA) + 1);
    PAINTSTRUCT paint;
    // BeginPaint validates the update region. Without it Windows would go on producing WM_PAINT,
    // and Drain, which loops until the queue is empty, would not end.
    BeginPaint(window, &paint);
    EndPaint(window, &paint);
    return 0;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

class MessageFilter : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(roiAttachThread(), 0);
    data_ = roiCurrentApplication()->OleData();
    ASSERT_NE(data_, nullptr);
    filter_ = data_->messageFilter;
    ASSERT_NE(filter_, nullptr);
    ASSERT_TRUE(filter_->Registered());
    WNDCLASSW type = {};
    type.lpfnWndProc = paintCounter;
    type.hInstance = GetModuleHandleW(nullptr);
    type.lpszClassName = L"KxFilterTestWindow";
    // The class stays registered after the first test. Later registrations in the same process
    // fail, which does no harm because the window is created by class name.
    RegisterClassW(&type);
    window_ = CreateWindowW(L"KxFilterTestWindow", L"", WS_OVERLAPPED, 0, 0, 50, 50, nullptr, nullptr, type.hInstance,
                            nullptr);
    ASSERT_NE(window_, nullptr);
    // The tests look for particular messages in this thread's queue, so what creating the window
    // left there is removed first.
    Drain();
  }
  void TearDown() override {
    DestroyWindow(window_);
    Drain();
    roiDetachThread();
  }
  static void Drain() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
  }
  bool Queued(UINT message) {
    MSG found;
    // PM_NOREMOVE leaves the message queued, so looking for it does not change what the filter or
    // a later check finds.
    return PeekMessageW(&found, window_, message, message, PM_NOREMOVE) != 0;
  }
  KXOLEAPPLICATIONDATA* data_ = nullptr;
  KXOLEMESSAGEFILTER* filter_ = nullptr;
  HWND window_ = nullptr;
};

TEST_F(MessageFilter, RetryTicksAndIncomingCalls) {
  const DWORD timeout = static_cast<DWORD>(data_->Timeout());
  EXPECT_EQ(timeout, 300000u);
  // Up to 300 ticks the call is retried at once (0), from 301 up to and including the time-out it
  // is retried after 300 ms, and one tick later it is given up (-1).
  const struct {
    DWORD ticks;
    DWORD answer;
  } cases[] = {{0, 0}, {300, 0}, {301, 300}, {timeout, 300}, {timeout + 1, static_cast<DWORD>(-1)}};
  for (const auto& c : cases) EXPECT_EQ(filter_->RetryRejectedCall(nullptr, c.ticks, 1), c.answer) << c.ticks;
  data_->SetTimeout(5000);
  // With the earlier time-out 5001 ticks would answer 300; the registered filter takes up the new
  // value without being registered again.
  EXPECT_EQ(filter_->RetryRejectedCall(nullptr, 5001, 1), static_cast<DWORD>(-1));
  EXPECT_EQ(filter_->HandleInComingCall(CALLTYPE_TOPLEVEL, nullptr, 0, nullptr),
            static_cast<DWORD>(SERVERCALL_ISHANDLED));
  void* out = nullptr;
  EXPECT_EQ(filter_->QueryInterface(IID_IMessageFilter, &out), S_OK);
  EXPECT_EQ(out, static_cast<IMessageFilter*>(filter_));
  EXPECT_EQ(filter_->QueryInterface(IID_IDispatch, &out), E_NOINTERFACE);
  // The pointer still held the filter from the query before, so null here shows that a refused
  // query clears it.
  EXPECT_EQ(out, nullptr);
  // 999 followed by 0 is no running count: the filter does not live by its references, and
  // TearDown still detaches a thread that has it.
  EXPECT_EQ(filter_->AddRef(), 999u);
  EXPECT_EQ(filter_->Release(), 0u);
}

TEST_F(MessageFilter, QueuedClicksAreDroppedAfterThreeSeconds) {
  PostMessageW(window_, WM_LBUTTONDOWN, 0, 0);
  PostMessageW(window_, WM_KEYDOWN, 'A', 1);
  // The answer is the same just before and just after three seconds; only the queue shows that the
  // input was purged.
  EXPECT_EQ(filter_->MessagePending(nullptr, 2999, PENDINGTYPE_TOPLEVEL), static_cast<DWORD>(PENDINGMSG_WAITNOPROCESS));
  EXPECT_TRUE(Queued(WM_LBUTTONDOWN));
  EXPECT_TRUE(Queued(WM_KEYDOWN));
  EXPECT_EQ(filter_->MessagePending(nullptr, 3001, PENDINGTYPE_TOPLEVEL), static_cast<DWORD>(PENDINGMSG_WAITNOPROCESS));
  EXPECT_FALSE(Queued(WM_LBUTTONDOWN));
  EXPECT_FALSE(Queued(WM_KEYDOWN));
}

TEST_F(MessageFilter, AutoRepeatedKeysAreNoInput) {
  // Bit 30 of lParam says the key was already down, which marks an auto-repeat; the low word is a
  // repeat count of 1.
  PostMessageW(window_, WM_KEYDOWN, 'A', 0x40000001);
  PostMessageW(window_, WM_SYSKEYDOWN, VK_MENU, 0x40000001);
  EXPECT_FALSE(KXOLEMESSAGEFILTER::InputWaiting());
  // 10000 ticks are well past the three seconds, so the keys stay because they are no input and
  // not because it is too early.
  filter_->MessagePending(nullptr, 10000, PENDINGTYPE_TOPLEVEL);
  EXPECT_TRUE(Queued(WM_KEYDOWN));
  EXPECT_TRUE(Queued(WM_SYSKEYDOWN));
  // A click behind them is input: the queue is emptied of keys too.
  PostMessageW(window_, WM_RBUTTONDOWN, 0, 0);
  EXPECT_TRUE(KXOLEMESSAGEFILTER::InputWaiting());
  filter_->MessagePending(nullptr, 10000, PENDINGTYPE_TOPLEVEL);
  EXPECT_FALSE(Queued(WM_KEYDOWN));
  EXPECT_FALSE(Queued(WM_SYSKEYDOWN));
  EXPECT_FALSE(Queued(WM_RBUTTONDOWN));
}

TEST_F(MessageFilter, OnlyTopLevelCallsAreCancelledPastTheTimeout) {
  // Exactly 300000 ticks still wait; the limit has to be passed, not reached.
  EXPECT_EQ(filter_->MessagePending(nullptr, 300000, PENDINGTYPE_TOPLEVEL),
            static_cast<DWORD>(PENDINGMSG_WAITNOPROCESS));
  EXPECT_EQ(filter_->MessagePending(nullptr, 300001, PENDINGTYPE_TOPLEVEL), static_cast<DWORD>(PENDINGMSG_CANCELCALL));
  EXPECT_EQ(filter_->MessagePending(nullptr, 300001, PENDINGTYPE_NESTED), static_cast<DWORD>(PENDINGMSG_WAITNOPROCESS));
  EXPECT_EQ(filter_->MessagePending(nullptr, 0x7FFFFFFF, PENDINGTYPE_NESTED),
            static_cast<DWORD>(PENDINGMSG_WAITNOPROCESS));
}

TEST_F(MessageFilter, WindowsKeepPaintingDuringACall) {
  ShowWindow(window_, SW_SHOWNOACTIVATE);
  // The paint caused by showing the window is handled here, before the counter is set to 0, so
  // only paints made inside MessagePending are counted.
  Drain();
  SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
  InvalidateRect(window_, nullptr, TRUE);
  filter_->MessagePending(nullptr, 100, PENDINGTYPE_TOPLEVEL);
  EXPECT_GE(GetWindowLongPtrW(window_, GWLP_USERDATA), 1);
  // GetUpdateRect answers zero once nothing is left to paint.
  EXPECT_FALSE(GetUpdateRect(window_, nullptr, FALSE));
}

// A host's filter registered before the thread attached gets every pending call; it is
// the thread's filter again after the last detach.
TEST(MessageFilterHost, TheHostsFilterComesFirstAndComesBack) {
  // This initialization outlasts the layer's, so the thread can still register and query filters
  // after roiDetachThread.
  ASSERT_TRUE(SUCCEEDED(OleInitialize(nullptr)));
  HostFilter host;
  IMessageFilter* before = nullptr;
  ASSERT_EQ(CoRegisterMessageFilter(&host, &before), S_OK);
  ASSERT_EQ(roiAttachThread(), 0);
  KXOLEMESSAGEFILTER* filter = roiCurrentApplication()->OleData()->messageFilter;
  ASSERT_NE(filter, nullptr);
  EXPECT_EQ(filter->Previous(), &host);
  // At 300001 ticks the layer's filter alone would cancel a top-level call; here the host's answer
  // is passed on instead.
  EXPECT_EQ(filter->MessagePending(nullptr, 300001, PENDINGTYPE_TOPLEVEL),
            static_cast<DWORD>(PENDINGMSG_WAITDEFPROCESS));
  EXPECT_EQ(host.pending, std::vector<DWORD>{300001});
  roiDetachThread();
  IMessageFilter* current = nullptr;
  // Registering null hands back the filter that was current, with a reference that the caller must
  // release.
  ASSERT_EQ(CoRegisterMessageFilter(nullptr, &current), S_OK);
  EXPECT_EQ(current, &host);
  if (current) current->Release();
  EXPECT_EQ(host.refs, 1);
  OleUninitialize();
}

}  // namespace
