// The debug event channel: a listener with one worker thread that accepts the
// application server's single TCP connection and turns its 64-byte messages into calls
// of the session's notification operations.
#pragma once

#include <winsock2.h>
#include <windows.h>

#include <cstdint>

namespace kxremote {

// A small reference-counted base: QueryInterface (always E_NOINTERFACE), AddRef,
// Release, the deleting destructor, the count. The count is interlocked: the event
// thread and the user-interface thread share these objects.
class IKX_DefaultIUnknown : public IUnknown {
 public:
  STDMETHODIMP QueryInterface(REFIID iid, void** object) override;
  STDMETHODIMP_(ULONG) AddRef() override;
  STDMETHODIMP_(ULONG) Release() override;
  virtual void STDMETHODCALLTYPE DeleteThis();
  virtual LONG STDMETHODCALLTYPE RefCount() const { return count_; }

 protected:
  IKX_DefaultIUnknown() = default;
  ~IKX_DefaultIUnknown() = default;
  volatile LONG count_ = 0;
};

// What the listener calls; a negative status ends the channel.
class EventSink {
 public:
  virtual ULONG SinkAddRef() = 0;
  virtual ULONG SinkRelease() = 0;
  virtual HRESULT NotifyStopped(uint32_t instance, uint32_t code) = 0;
  virtual HRESULT NotifyStarted(uint32_t instance) = 0;
  virtual HRESULT NotifyEnded(uint32_t instance) = 0;
  virtual HRESULT NotifyIdle(uint32_t instance) = 0;
  virtual HRESULT NotifyNotice(uint32_t instance) = 0;
  virtual HRESULT NotifyMessage(uint32_t instance, uint32_t code) = 0;

 protected:
  ~EventSink() = default;
};

class DBG_Listener final : public IKX_DefaultIUnknown {
 public:
  enum State : LONG { kStarting = 0, kRunning = 1, kStopRequested = 2, kFailed = 3 };
  static constexpr int kMessageBytes = 64;

  // A listener bound to the local address that reaches `server` (an IPv4 address in
  // network order; loopback for a server on this machine) with a port the system
  // chooses, accepting one connection from `server` alone. S_OK with one reference for
  // the caller, or E_FAIL with *out null.
  static HRESULT Create(EventSink* sink, uint32_t server, DBG_Listener** out);

  // Asks the thread to stop (a failed listener stays failed).
  HRESULT Stop();
  // The bound address and port as stored (network order), in the running state only.
  HRESULT BoundAddress(uint32_t* address, uint32_t* port);
  // The id the server's hello gave (0 until it arrived).
  uint32_t HelloId() const { return helloId_; }
  // The debugger id the server's hello must carry before any event is dispatched.
  void ExpectDebugger(uint32_t id) { InterlockedExchange(&expectedId_, static_cast<LONG>(id)); }
  LONG State() const { return state_; }
  int LastError() const { return lastError_; }

  void STDMETHODCALLTYPE DeleteThis() override;

 private:
  explicit DBG_Listener(uint32_t server);
  ~DBG_Listener();
  static unsigned __stdcall ThreadMain(void* self);
  void Run();
  bool Accept();
  bool Receive();
  HRESULT Dispatch();
  void Fail();
  // Waits up to 50 ms for the socket to be readable: 1 readable, 0 not yet, -1 failed.
  int WaitReadable(SOCKET socket);

  SOCKET socket_ = INVALID_SOCKET;
  bool winsock_ = false;
  int lastError_ = 0;
  volatile LONG state_ = kStarting;
  sockaddr_in local_{};
  volatile LONG helloId_ = 0;
  volatile LONG expectedId_ = 0;
  CRITICAL_SECTION lock_;
  unsigned char buffer_[kMessageBytes] = {};
  uint32_t server_;
  EventSink* sink_ = nullptr;
  HANDLE thread_ = nullptr;
};

}  // namespace kxremote
