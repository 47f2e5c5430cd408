// The OLE container layer's per-thread state.
//
// A thread that hosts OLE objects or controls, or makes compound files, attaches itself
// first (roiAttachThread): it gets a KXROIAPPLICATION living in a pool of its own, with
// OLE initialised on the thread and its OLE application data (the container's clipboard
// formats, busy count, call time-out and object table). A process-wide table guarded by
// one mutex maps thread ids to these objects; lookups by the calling thread read it
// without the mutex, since only that thread changes its own entry's object.
//
// Attach and detach return packed codes: a code c becomes (low 16 bits of c) x 65536 +
// 0xFF9D when negative, + 99 when positive; 0 stays 0.
#pragma once

#include <windows.h>

#include <stdint.h>

#include "ole/layer/pool_object.h"

enum : int32_t {
  ROI_NO_THREAD_ENTRY = -4003,
  ROI_NOT_ATTACHED = -4004,
  ROI_NO_APPDATA_MEMORY = -4012,
  ROI_NO_DOCWINDOW_TABLE = -4156,
  ROI_NO_DOCWINDOW = -4157,
  ROI_DOCWINDOW_NOT_FOUND = -4158,
  ROI_APARTMENT_CONFLICT = -4186,
  ROI_OBJECT_NOT_REGISTERED = -5999,
  ROI_OLE_TOO_OLD = -6001,
  ROI_OLE_RESERVED4 = -6002,
  ROI_OLE_INIT_FAILED = -6003,
  ROI_NO_OLE_APPDATA = -6024,
  ROI_APPDATA_NEW = -6035,
  ROI_OLE_RESERVED6 = -6250,
};

constexpr int32_t kRoiDefaultTimeout = 300000;  // milliseconds
constexpr int32_t kRoiTableStep = 25;

// Packs an attach or detach code.
int32_t roiPackCode(int32_t code);

// The base of facility objects: adds only its own deleting destructor.
class KXROIFACILITYDATA : public QFCPPMEM {
 public:
  KXROIFACILITYDATA() noexcept;
  static const QFCPPMEMVtbl kVtbl;
};

class KXROIAPPLICATION;
class KXOLEMESSAGEFILTER;

// A thread's OLE application data, facility slot 0 of its application object.
class KXOLEAPPLICATIONDATA : public KXROIFACILITYDATA {
 public:
  enum State : int32_t {
    kNew = 0,
    kReady = 1,
    kNoApplication = 2,
    kOleTooOld = 3,
    kInitFailed = 5,
    kApartmentConflict = 7,
  };

  // Initialises OLE on the calling thread and registers the container's formats; the
  // state says how far it got.
  explicit KXOLEAPPLICATIONDATA(KXROIAPPLICATION* application) noexcept;

  bool Ready() const { return state == kReady; }
  bool Idle() const { return nesting[0] == 0 && nesting[1] == 0 && busy == 0; }
  void NestingUp(int which) { ++nesting[which & 1]; }
  void NestingDown(int which) {
    if (nesting[which & 1] > 0) --nesting[which & 1];
  }
  int32_t BusyUp() { return ++busy; }
  int32_t BusyDown() { return --busy; }
  int32_t Busy() const { return busy; }
  void SetTimeout(int32_t milliseconds) { timeout = milliseconds > 0 ? milliseconds : kRoiDefaultTimeout; }
  int32_t Timeout() const { return timeout; }
  int32_t AddObject(void* object);
  int32_t RemoveObject(void* object);
  // The attach code of a state that is not ready.
  static int32_t CodeOfState(int32_t state);

  static const QFCPPMEMVtbl kVtbl;

  FORMATETC formats[5];
  int32_t formatCount;
  UINT cfEmbedSource, cfEmbeddedObject, cfObjectDescriptor, cfLinkSource, cfLinkSourceDescriptor;
  int32_t nesting[2];
  int32_t busy;
  int32_t hostInitialised;  // OLE initialised by the host: never, so this object always pairs it
  QFCPPREFTABLE* objects;
  int32_t timeout;
  int32_t state;
  bool oleInitialised;
  KXOLEMESSAGEFILTER* messageFilter;  // registered while OLE is initialised here

 private:
  static void* GV_THISCALL DeletingDestructor(QFCPPMEM* self, uint32_t flags);
};

// One per attached thread, in the thread's own pool.
class KXROIAPPLICATION : public QFCPPMEM {
 public:
  KXROIAPPLICATION() noexcept;
  KXOLEAPPLICATIONDATA* OleData() const { return static_cast<KXOLEAPPLICATIONDATA*>(facility[0]); }

  static const QFCPPMEMVtbl kVtbl;

  int32_t useCount;
  KXROIFACILITYDATA* facility[2];
  QFCPPREFTABLE* docWindows;  // KXROIDOCWINDOWHEAD entries
  int32_t destroying;

 private:
  static void* GV_THISCALL DeletingDestructor(QFCPPMEM* self, uint32_t flags);
};

// 0, or a packed code; a first attach makes the thread's objects, later ones count a use.
int32_t roiAttachThread();
// 0 when the thread had no object, was being destroyed or its last use ended; else the
// remaining use count packed.
int32_t roiDetachThread();
// The calling thread's application object, or null.
KXROIAPPLICATION* roiCurrentApplication();
// Thread-table entries: 0, or ROI_NO_THREAD_ENTRY / ROI_NOT_ATTACHED.
int32_t roiRegisterThread(KXROIAPPLICATION* application);
int32_t roiUnregisterThread();
// The number of entries the thread table holds (50 at first, doubling when full).
int32_t roiThreadTableSize();
// A zero-filled block of 2 x count bytes from the thread's pool, or null when the thread
// is not attached or the count is negative; 0.
int32_t roiThreadBuffer(void** out, int32_t count, int32_t unused);
// Frees *block into the thread's pool and clears it; 0.
int32_t roiThreadFree(void** block);
// Busy count of the calling thread: up gives ROI_NO_OLE_APPDATA without OLE data.
int32_t roiBusyUp();
int32_t roiBusyDown();

// The head every document-window entry begins with: its key.
class KXROIDOCWINDOWHEAD : public QFCPPMEM {
 public:
  HWND key;
};

// Document windows of an application object, keyed by window handle.
int32_t roiFindDocWindow(KXROIAPPLICATION* application, HWND key);
KXROIDOCWINDOWHEAD* roiDocWindowAt(KXROIAPPLICATION* application, int32_t index);
int32_t roiRemoveDocWindow(KXROIAPPLICATION* application, HWND key);
int32_t roiFindDocWindowMakingTable(KXROIAPPLICATION* application, HWND key);

// Holds the layer mutex (waiting up to 20 seconds) for its scope.
class RoiScopedLock {
 public:
  RoiScopedLock();
  ~RoiScopedLock();
  RoiScopedLock(const RoiScopedLock&) = delete;
  RoiScopedLock& operator=(const RoiScopedLock&) = delete;

 private:
  bool held_;
};
