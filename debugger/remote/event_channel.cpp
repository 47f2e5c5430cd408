// The debug event channel's listener and worker thread.
#include "event_channel.h"

#include <process.h>

#include <new>

namespace kxremote {

// A listener owns one worker thread that carries the debug connection from a listening socket to
// calls on the sink. Create starts the thread and polls state_ until Run has bound its socket or
// failed. Run then lets Accept swap the listening socket for the accepted one, and alternates
// Receive and Dispatch until the state changes or one of them fails. state_ doubles as the stop
// signal, tested between waits of at most 50 ms. The destructor sets it, joins the thread and then
// gives up the sink, the socket and Winsock, in that order.
STDMETHODIMP IKX_DefaultIUnknown::QueryInterface(REFIID, void** object) {
  if (object) *object = nullptr;
  return E_NOINTERFACE;
}

STDMETHODIMP_(ULONG) IKX_DefaultIUnknown::AddRef() { return static_cast<ULONG>(InterlockedIncrement(&count_)); }

STDMETHODIMP_(ULONG) IKX_DefaultIUnknown::Release() {
  // The new count is kept in a local because DeleteThis may free the object, after which count_
  // can no longer be read.
  const LONG count = InterlockedDecrement(&count_);
  if (count == 0) DeleteThis();
  return static_cast<ULONG>(count);
}

void STDMETHODCALLTYPE IKX_DefaultIUnknown::DeleteThis() {}

namespace {

// The local address from which `server` is reached: the address a datagram socket
// connected to it is given. Loopback for a server on this machine.
bool LocalAddressFor(uint32_t server, in_addr* local) {
  const uint32_t host = ntohl(server);
  if ((host >> 24) == 127) {
    local->s_addr = htonl(INADDR_LOOPBACK);
    return true;
  }
  SOCKET probe = socket(AF_INET, SOCK_DGRAM, 0);
  if (probe == INVALID_SOCKET) return false;
  sockaddr_in to{};
  to.sin_family = AF_INET;
  // Connecting a datagram socket sends nothing and just makes the system pick a route, so no
  // service has to answer on this port.
  to.sin_port = htons(9);
  to.sin_addr.s_addr = server;
  sockaddr_in from{};
  int length = sizeof from;
  const bool ok = connect(probe, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0 &&
                  getsockname(probe, reinterpret_cast<sockaddr*>(&from), &length) == 0 && from.sin_addr.s_addr != 0;
  closesocket(probe);
  if (ok) *local = from.sin_addr;
  return ok;
}

uint32_t ValueAt(const unsigned char* bytes) {
  uint32_t value;
  // Copied bytewise because the values start at offsets 1 and 5 of the message, which are not
  // aligned for a 32-bit read.
  memcpy(&value, bytes, sizeof value);
  return ntohl(value);
}

}  // namespace

DBG_Listener::DBG_Listener(uint32_t server) : server_(server) { InitializeCriticalSection(&lock_); }

DBG_Listener::~DBG_Listener() {
  EnterCriticalSection(&lock_);
  if (state_ != kStopRequested && state_ != kFailed) InterlockedExchange(&state_, kStopRequested);
  LeaveCriticalSection(&lock_);
  // The thread sees the state within one 50 ms wait; joining its handle cannot miss its end.
  if (thread_) {
    // The wait has no limit, so the last Release must not come from the worker thread: it would
    // wait for itself.
    WaitForSingleObject(thread_, INFINITE);
    CloseHandle(thread_);
    thread_ = nullptr;
  }
  // Released only once the thread can no longer call into it.
  if (sink_) sink_->SinkRelease();
  sink_ = nullptr;
  if (socket_ != INVALID_SOCKET) closesocket(socket_);
  socket_ = INVALID_SOCKET;
  if (winsock_) WSACleanup();
  winsock_ = false;
  DeleteCriticalSection(&lock_);
}

void STDMETHODCALLTYPE DBG_Listener::DeleteThis() { delete this; }

HRESULT DBG_Listener::Create(EventSink* sink, uint32_t server, DBG_Listener** out) {
  if (!out) return E_FAIL;
  *out = nullptr;
  DBG_Listener* listener = new (std::nothrow) DBG_Listener(server);
  if (!listener) return E_FAIL;
  WSADATA data;
  if (WSAStartup(MAKEWORD(1, 1), &data) != 0) {
    // winsock_ is still false here, so the destructor skips the WSACleanup that a failed
    // WSAStartup must not get.
    delete listener;
    return E_FAIL;
  }
  listener->winsock_ = true;
  listener->thread_ =
      reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, &DBG_Listener::ThreadMain, listener, 0, nullptr));
  if (!listener->thread_) {
    delete listener;
    return E_FAIL;
  }
  Sleep(0);
  while (listener->state_ == kStarting) Sleep(50);
  if (listener->state_ == kFailed) {
    delete listener;
    return E_FAIL;
  }
  if (sink) sink->SinkAddRef();
  EnterCriticalSection(&listener->lock_);
  listener->sink_ = sink;
  LeaveCriticalSection(&listener->lock_);
  // The count starts at 0 and this makes the caller's one reference. The failure paths above
  // delete directly because nobody holds a reference yet.
  listener->AddRef();
  *out = listener;
  return S_OK;
}

HRESULT DBG_Listener::Stop() {
  EnterCriticalSection(&lock_);
  // Returns without waiting for the thread; the join is left to the destructor.
  if (state_ != kFailed) InterlockedExchange(&state_, kStopRequested);
  LeaveCriticalSection(&lock_);
  return S_OK;
}

HRESULT DBG_Listener::BoundAddress(uint32_t* address, uint32_t* port) {
  if (state_ != kRunning) return E_FAIL;
  sockaddr_in bound{};
  int length = sizeof bound;
  if (getsockname(socket_, reinterpret_cast<sockaddr*>(&bound), &length) != 0) return E_FAIL;
  if (address) *address = bound.sin_addr.s_addr;
  if (port) *port = bound.sin_port;
  return S_OK;
}

unsigned __stdcall DBG_Listener::ThreadMain(void* self) {
  static_cast<DBG_Listener*>(self)->Run();
  return 0;
}

void DBG_Listener::Fail() {
  lastError_ = WSAGetLastError();
  InterlockedExchange(&state_, kFailed);
}

int DBG_Listener::WaitReadable(SOCKET socket) {
  fd_set readable;
  FD_ZERO(&readable);
  FD_SET(socket, &readable);
  timeval wait{0, 50 * 1000};
  const int n = select(0, &readable, nullptr, nullptr, &wait);
  return n < 0 ? -1 : n > 0 ? 1 : 0;
}

void DBG_Listener::Run() {
  socket_ = socket(AF_INET, SOCK_STREAM, 0);
  if (socket_ == INVALID_SOCKET) {
    Fail();
    return;
  }
  local_.sin_family = AF_INET;
  local_.sin_port = 0;
  u_long nonBlocking = 1;
  if (!LocalAddressFor(server_, &local_.sin_addr) || ioctlsocket(socket_, FIONBIO, &nonBlocking) != 0 ||
      bind(socket_, reinterpret_cast<sockaddr*>(&local_), sizeof local_) != 0) {
    Fail();
    return;
  }
  // Set after bind, so BoundAddress finds a real port as soon as it sees kRunning. The exchange
  // replaces kStarting alone; a stop requested meanwhile stays.
  InterlockedCompareExchange(&state_, kRunning, kStarting);
  if (listen(socket_, 1) != 0) {
    Fail();
    return;
  }
  if (!Accept()) return;
  while (state_ == kRunning) {
    // A closed connection or a refused message ends the thread without changing state_; kFailed
    // comes from Fail alone.
    if (!Receive() || FAILED(Dispatch())) break;
  }
}

bool DBG_Listener::Accept() {
  while (state_ == kRunning) {
    WSASetLastError(0);
    const int ready = WaitReadable(socket_);
    if (ready < 0) {
      Fail();
      return false;
    }
    if (ready == 0 || state_ != kRunning) continue;
    sockaddr_in peer{};
    int length = sizeof peer;
    SOCKET accepted = accept(socket_, reinterpret_cast<sockaddr*>(&peer), &length);
    if (accepted == INVALID_SOCKET) {
      // The client can vanish between select and accept. The socket is non-blocking, so this shows
      // as WSAEWOULDBLOCK and the wait goes on.
      if (WSAGetLastError() == WSAEWOULDBLOCK) continue;
      Fail();
      return false;
    }
    // Only the server the session connected to may open the channel.
    if (peer.sin_family != AF_INET || peer.sin_addr.s_addr != server_) {
      closesocket(accepted);
      continue;
    }
    // The listening socket goes: a second connection is refused.
    if (closesocket(socket_) != 0) {
      closesocket(accepted);
      // Cleared so that the destructor does not close the same socket a second time.
      socket_ = INVALID_SOCKET;
      Fail();
      return false;
    }
    u_long nonBlocking = 1;
    ioctlsocket(accepted, FIONBIO, &nonBlocking);
    socket_ = accepted;
    return true;
  }
  return false;
}

bool DBG_Listener::Receive() {
  int received = 0;
  // Reads what has arrived first; waits (50 ms at a time) only when nothing has.
  while (state_ == kRunning && received < kMessageBytes) {
    const int n = recv(socket_, reinterpret_cast<char*>(buffer_) + received, kMessageBytes - received, 0);
    if (n > 0) {
      received += n;
      continue;
    }
    // The peer closed the connection; a partly received message is dropped.
    if (n == 0) return false;
    if (WSAGetLastError() != WSAEWOULDBLOCK) {
      lastError_ = WSAGetLastError();
      return false;
    }
    if (WaitReadable(socket_) < 0) {
      lastError_ = WSAGetLastError();
      return false;
    }
  }
  return true;
}

HRESULT DBG_Listener::Dispatch() {
  const unsigned type = buffer_[0];
  if (!sink_ || state_ != kRunning) return E_FAIL;
  // Byte 0 is the type, bytes 1-4 and 5-8 are two big-endian values, and the rest is not read.
  // Bytes 20, 0 0 0 7, 0 0 0 3 become NotifyStopped(7, 3).
  const uint32_t first = ValueAt(buffer_ + 1);
  const uint32_t second = ValueAt(buffer_ + 5);
  if (type == 10) {
    // The first hello names the debugger; another one must repeat it.
    if (helloId_ == 0) InterlockedExchange(&helloId_, static_cast<LONG>(first));
    return static_cast<uint32_t>(helloId_) == first ? S_OK : E_FAIL;
  }
  // Nothing is dispatched before the hello that names this session's debugger.
  if (helloId_ == 0 || helloId_ != expectedId_) return E_FAIL;
  switch (type) {
    case 20:
      return sink_->NotifyStopped(first, second);
    case 30:
      return sink_->NotifyStarted(first);
    case 40:
      return sink_->NotifyEnded(first);
    case 50:
      // Second value 0 reports idle and 1 an end; any other value is ignored and the channel stays
      // open, unlike an unknown type, which closes it.
      if (second == 0) return sink_->NotifyIdle(first);
      if (second == 1) return sink_->NotifyEnded(first);
      return S_OK;
    case 60:
      return sink_->NotifyNotice(first);
    case 70:
      return sink_->NotifyMessage(first, second);
    default:
      return E_FAIL;
  }
}

}  // namespace kxremote
