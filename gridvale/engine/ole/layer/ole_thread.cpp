// The OLE container layer's per-thread application objects and the process-wide
// thread table.
#include "ole/layer/ole_thread.h"

#include <ole2.h>
#include <string.h>
#include <new>

#include "ole/message_filter.h"

namespace {

// Gives each attached thread one counted application object, found by thread id in a table that a
// process-wide mutex guards. The first attach makes a pool, a sub-pool and the object in them,
// registers the thread, then initialises OLE through the facility data; later attaches only raise
// the count. The last detach tears this down in reverse. The buffer and busy calls look up the
// calling thread's object, so they depend on an earlier attach on that same thread. The document
// window functions work on the application passed to them.
struct ThreadEntry {
  DWORD threadId;
  KXROIAPPLICATION* application;  // null: a free entry
};
// Holds only where pointers are 4 bytes, so a 64-bit build stops here.
static_assert(sizeof(ThreadEntry) == 8, "a thread-table entry is two words");

constexpr int32_t kFirstTableSize = 50;
constexpr DWORD kMutexWait = 20000;

struct Layer {
  HANDLE mutex = nullptr;
  ThreadEntry* table = nullptr;
  int32_t size = 0;
};

// Made on first use; the mutex and the table live as long as the process.
Layer& layer() {
  // The static's initialiser runs once even when several threads arrive together; the others wait
  // for it.
  static Layer* made = [] {
    auto* l = new Layer;
    l->mutex = CreateMutexW(nullptr, TRUE, nullptr);
    l->table = static_cast<ThreadEntry*>(KcHeapAlloc(sizeof(ThreadEntry), kFirstTableSize));
    if (l->table) {
      // A null application marks a free entry, so fresh memory must be zeroed before it is
      // searched.
      memset(l->table, 0, sizeof(ThreadEntry) * kFirstTableSize);
      l->size = kFirstTableSize;
    }
    if (l->mutex) ReleaseMutex(l->mutex);
    return l;
  }();
  return *made;
}

// The calling thread's entry with an object, or null. Read under the mutex: another
// thread's growth of the table moves it.
KXROIAPPLICATION* findCurrent() {
  Layer& l = layer();
  const DWORD id = GetCurrentThreadId();
  RoiScopedLock lock;
  for (int32_t i = 0; i < l.size; ++i)
    if (l.table[i].application && l.table[i].threadId == id) return l.table[i].application;
  return nullptr;
}

void GV_THISCALL emptyHook(QFCPPMEM*) {}

void* GV_THISCALL facilityDeletingDestructor(QFCPPMEM* self, uint32_t flags) { return QFCPPMEM::Destroy(self, flags); }

// Ends a failed or last attach: the object, its sub-pool and its pool.
void dropApplication(KXROIAPPLICATION* application) {
  // Copied out first, because the object lives in this pool and is gone after its destructor. The
  // sub-pool closes before the pool that holds it.
  const KCPOOL pool = application->pool;
  const KCSUBPOOL sub = application->subPool;
  application->vtbl->DeletingDestructor(application, 1);
  if (sub) KcSubPoolClose(pool, sub);
  KcPoolDestroy(pool);
}

}  // namespace

// Puts the code's low 16 bits in the high word and a marker showing its sign in the low word: 5
// becomes 0x00050063 and -5 becomes 0xFFFBFF9D. Zero stays zero, so success still tests as 0.
int32_t roiPackCode(int32_t code) {
  if (code == 0) return 0;
  const uint32_t low = static_cast<uint32_t>(code) & 0xFFFFu;
  return static_cast<int32_t>((low << 16) | (code < 0 ? 0xFF9Du : 99u));
}

RoiScopedLock::RoiScopedLock() : held_(false) {
  HANDLE mutex = layer().mutex;
  if (!mutex) return;
  const DWORD waited = WaitForSingleObject(mutex, kMutexWait);
  // An abandoned mutex also belongs to the waiter, so it counts as held and has to be released.
  held_ = waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED;
}

RoiScopedLock::~RoiScopedLock() {
  if (held_) ReleaseMutex(layer().mutex);
}

// --- facility data -----------------------------------------------------------------------

const QFCPPMEMVtbl KXROIFACILITYDATA::kVtbl = {emptyHook, facilityDeletingDestructor};

KXROIFACILITYDATA::KXROIFACILITYDATA() noexcept { vtbl = &kVtbl; }

const QFCPPMEMVtbl KXOLEAPPLICATIONDATA::kVtbl = {emptyHook, KXOLEAPPLICATIONDATA::DeletingDestructor};

// Reports its outcome through `state`, since a constructor returns nothing. Each early return
// leaves the members at values the destructor can handle, and only the last line sets kReady.
KXOLEAPPLICATIONDATA::KXOLEAPPLICATIONDATA(KXROIAPPLICATION* application) noexcept
    : formats{},
      formatCount(0),
      cfEmbedSource(0),
      cfEmbeddedObject(0),
      cfObjectDescriptor(0),
      cfLinkSource(0),
      cfLinkSourceDescriptor(0),
      nesting{0, 0},
      busy(0),
      hostInitialised(0),
      objects(nullptr),
      timeout(kRoiDefaultTimeout),
      state(kNew),
      oleInitialised(false),
      messageFilter(nullptr) {
  vtbl = &kVtbl;
  if (!application) {
    state = kNoApplication;
    return;
  }
  objects = new (this) QFCPPREFTABLE(kRoiTableStep);
  if (HIWORD(CoBuildVersion()) < 2) {
    state = kOleTooOld;
    return;
  }
  // S_FALSE, meaning OLE was already initialised on this thread, passes both tests below. That is
  // right, because it too must be matched by an OleUninitialize.
  const HRESULT initialised = OleInitialize(nullptr);
  if (initialised == RPC_E_CHANGED_MODE) {
    state = kApartmentConflict;
    return;
  }
  if (FAILED(initialised)) {
    state = kInitFailed;
    return;
  }
  oleInitialised = true;
  // The filter is given the address of `timeout`, a member of this object, so it must be deleted
  // before the object's memory goes. A failed allocation leaves null and does not stop the state
  // becoming ready.
  messageFilter = new (std::nothrow) KXOLEMESSAGEFILTER(&timeout);
  cfEmbedSource = RegisterClipboardFormatW(L"Embed Source");
  cfEmbeddedObject = RegisterClipboardFormatW(L"Embedded Object");
  cfObjectDescriptor = RegisterClipboardFormatW(L"Object Descriptor");
  cfLinkSource = RegisterClipboardFormatW(L"Link Source");
  cfLinkSourceDescriptor = RegisterClipboardFormatW(L"Link Source Descriptor");
  const struct {
    UINT format;
    DWORD medium;
  } list[5] = {{cfEmbedSource, TYMED_ISTORAGE},
               {cfEmbeddedObject, TYMED_ISTORAGE},
               {cfObjectDescriptor, TYMED_HGLOBAL},
               {CF_METAFILEPICT, TYMED_MFPICT},
               {CF_UNICODETEXT, TYMED_HGLOBAL}};
  for (int i = 0; i < 5; ++i)
    formats[i] = {static_cast<CLIPFORMAT>(list[i].format), nullptr, DVASPECT_CONTENT, -1, list[i].medium};
  formatCount = 5;
  state = kReady;
}

void* GV_THISCALL KXOLEAPPLICATIONDATA::DeletingDestructor(QFCPPMEM* self, uint32_t flags) {
  auto* data = static_cast<KXOLEAPPLICATIONDATA*>(self);
  // Renders this thread's clipboard data so that it outlasts the objects behind it; this has to
  // come while OLE is still initialised.
  if (data->oleInitialised) OleFlushClipboard();
  delete data->messageFilter;
  data->messageFilter = nullptr;
  if (data->objects) data->objects->Delete();
  data->objects = nullptr;
  // Only a successful initialise is paired: a thread whose apartment was set up in the
  // other mode keeps the host's.
  if (data->oleInitialised) OleUninitialize();
  data->oleInitialised = false;
  return QFCPPMEM::Destroy(self, flags);
}

int32_t KXOLEAPPLICATIONDATA::AddObject(void* object) { return objects ? objects->Insert(object, 0) : 0; }

int32_t KXOLEAPPLICATIONDATA::RemoveObject(void* object) {
  // Positions in the table start at 1. The search runs from the end, so if an object was added
  // twice the later entry goes first.
  for (int32_t i = objects ? objects->Count() : 0; i >= 1; --i)
    if (objects->GetAt(i) == object) return objects->RemoveAt(i);
  return ROI_OBJECT_NOT_REGISTERED;
}

int32_t KXOLEAPPLICATIONDATA::CodeOfState(int32_t state) {
  switch (state) {
    case 0:
      return ROI_APPDATA_NEW;
    case 2:
      return ROI_NOT_ATTACHED;
    case 3:
      return ROI_OLE_TOO_OLD;
    case 4:
      return ROI_OLE_RESERVED4;
    case 5:
      return ROI_OLE_INIT_FAILED;
    case 6:
      return ROI_OLE_RESERVED6;
    case 7:
      return ROI_APARTMENT_CONFLICT;
    default:
      return 0;
  }
}

// --- the application object --------------------------------------------------------------

const QFCPPMEMVtbl KXROIAPPLICATION::kVtbl = {emptyHook, KXROIAPPLICATION::DeletingDestructor};

KXROIAPPLICATION::KXROIAPPLICATION() noexcept
    : useCount(0), facility{nullptr, nullptr}, docWindows(nullptr), destroying(0) {
  vtbl = &kVtbl;
}

void* GV_THISCALL KXROIAPPLICATION::DeletingDestructor(QFCPPMEM* self, uint32_t flags) {
  auto* application = static_cast<KXROIAPPLICATION*>(self);
  // Set before anything is torn down, so a roiDetachThread reached from the deletions below
  // returns at once instead of destroying the object again.
  application->destroying = 1;
  for (KXROIFACILITYDATA*& slot : application->facility) {
    if (slot) slot->Delete();
    slot = nullptr;
  }
  // Comes after the facilities are deleted, so their teardown can still find the application
  // through the thread table. From here on, lookups on this thread give null.
  roiUnregisterThread();
  if (QFCPPREFTABLE* windows = application->docWindows) {
    // Goes from the last entry to the first, so removing one does not shift those still to be
    // visited.
    for (int32_t i = windows->Count(); i >= 1; --i) {
      if (auto* entry = static_cast<QFCPPMEM*>(windows->GetAt(i))) entry->Delete();
      windows->RemoveAt(i);
    }
    windows->Delete();
    application->docWindows = nullptr;
  }
  return QFCPPMEM::Destroy(self, flags);
}

// --- attach and detach -------------------------------------------------------------------

int32_t roiAttachThread() {
  // A nested attach only counts; each one needs its own roiDetachThread.
  if (KXROIAPPLICATION* held = findCurrent()) {
    ++held->useCount;
    return 0;
  }
  const KCPOOL pool = KcPoolCreateEx(0, 0x2002);
  if (!pool) return 0;
  const KCSUBPOOL sub = KcSubPoolOpen(pool);
  if (!sub) {
    KcPoolDestroy(pool);
    return 0;
  }
  auto* application = new (pool, sub) KXROIAPPLICATION;
  if (!application) {
    KcSubPoolClose(pool, sub);
    KcPoolDestroy(pool);
    return 0;
  }
  application->useCount = 1;
  // The thread is registered before OLE is initialised, so code running during that step can
  // already find the application.
  if (const int32_t registered = roiRegisterThread(application)) {
    dropApplication(application);
    return roiPackCode(registered);
  }
  auto* data = new (application) KXOLEAPPLICATIONDATA(application);
  if (data && data->Ready()) {
    application->facility[0] = data;
    return 0;
  }
  // Read before the data is deleted, as the state is a member of it.
  const int32_t code = data ? KXOLEAPPLICATIONDATA::CodeOfState(data->state) : ROI_NO_APPDATA_MEMORY;
  if (data) data->Delete();
  dropApplication(application);
  roiUnregisterThread();
  return roiPackCode(code);
}

int32_t roiDetachThread() {
  KXROIAPPLICATION* application = findCurrent();
  if (!application || application->destroying) return 0;
  // While uses remain, the answer is the packed remaining count: with one left it is 0x00010063.
  // Zero means the object is gone, was never there or is already being destroyed.
  if (--application->useCount > 0) return roiPackCode(application->useCount);
  dropApplication(application);
  roiUnregisterThread();
  return 0;
}

KXROIAPPLICATION* roiCurrentApplication() { return findCurrent(); }

// Does not look for an existing entry of this thread; roiAttachThread has done that before
// calling.
int32_t roiRegisterThread(KXROIAPPLICATION* application) {
  Layer& l = layer();
  RoiScopedLock lock;
  ThreadEntry* free = nullptr;
  for (int32_t i = 0; i < l.size && !free; ++i)
    if (!l.table[i].application) free = &l.table[i];
  if (!free) {
    // A full table doubles, from 50 to 100 entries, and the new thread takes the first entry of
    // the added part, index 50. If the reallocation fails, the old table and size stay in force.
    const int32_t grown = l.size > 0 ? l.size * 2 : kFirstTableSize;
    auto* table = static_cast<ThreadEntry*>(l.table ? KcHeapRealloc(l.table, sizeof(ThreadEntry) * grown)
                                                    : KcHeapAlloc(sizeof(ThreadEntry), grown));
    if (!table) return ROI_NO_THREAD_ENTRY;
    memset(table + l.size, 0, sizeof(ThreadEntry) * (grown - l.size));
    free = table + l.size;
    l.table = table;
    l.size = grown;
  }
  free->application = application;
  free->threadId = GetCurrentThreadId();
  return 0;
}

int32_t roiUnregisterThread() {
  Layer& l = layer();
  const DWORD id = GetCurrentThreadId();
  RoiScopedLock lock;
  for (int32_t i = 0; i < l.size; ++i) {
    if (l.table[i].application && l.table[i].threadId == id) {
      l.table[i] = {0, nullptr};
      return 0;
    }
  }
  return ROI_NOT_ATTACHED;
}

int32_t roiThreadTableSize() {
  RoiScopedLock lock;
  return layer().size;
}

// `count` is in two-byte units, so 10 asks for 20 bytes. The result is 0 in every case; callers
// tell success by `*out`, which stays null without an application or for a negative count.
int32_t roiThreadBuffer(void** out, int32_t count, int32_t) {
  if (!out) return 0;
  *out = nullptr;
  KXROIAPPLICATION* application = findCurrent();
  if (application && count >= 0) *out = application->Alloc(static_cast<size_t>(count) * 2);
  return 0;
}

// The block goes back through the calling thread's application, so it must be freed on the thread
// that allocated it. Clearing the pointer makes a second call do nothing.
int32_t roiThreadFree(void** block) {
  KXROIAPPLICATION* application = findCurrent();
  if (application && block && *block) {
    application->Free(*block);
    *block = nullptr;
  }
  return 0;
}

int32_t roiBusyUp() {
  KXROIAPPLICATION* application = findCurrent();
  KXOLEAPPLICATIONDATA* data = application ? application->OleData() : nullptr;
  // Raising the count without OLE data is an error, whereas roiBusyDown answers 0 in that case.
  if (!data) return ROI_NO_OLE_APPDATA;
  data->BusyUp();
  return 0;
}

int32_t roiBusyDown() {
  KXROIAPPLICATION* application = findCurrent();
  if (KXOLEAPPLICATIONDATA* data = application ? application->OleData() : nullptr) data->BusyDown();
  return 0;
}

// --- document windows --------------------------------------------------------------------

int32_t roiFindDocWindow(KXROIAPPLICATION* application, HWND key) {
  QFCPPREFTABLE* windows = application ? application->docWindows : nullptr;
  // Returns a position counted from 1, the numbering GetAt and RemoveAt use.
  for (int32_t i = 1; windows && i <= windows->Count(); ++i) {
    auto* entry = static_cast<KXROIDOCWINDOWHEAD*>(windows->GetAt(i));
    if (entry && entry->key == key) return i;
  }
  return ROI_DOCWINDOW_NOT_FOUND;
}

KXROIDOCWINDOWHEAD* roiDocWindowAt(KXROIAPPLICATION* application, int32_t index) {
  return application && application->docWindows
             ? static_cast<KXROIDOCWINDOWHEAD*>(application->docWindows->GetAt(index))
             : nullptr;
}

int32_t roiRemoveDocWindow(KXROIAPPLICATION* application, HWND key) {
  const int32_t index = roiFindDocWindow(application, key);
  if (index < 1) return ROI_DOCWINDOW_NOT_FOUND;
  // Removing the position does not delete the entry, so it is deleted first, while the table can
  // still supply its pointer.
  if (KXROIDOCWINDOWHEAD* entry = roiDocWindowAt(application, index)) entry->Delete();
  application->docWindows->RemoveAt(index);
  return 0;
}

int32_t roiFindDocWindowMakingTable(KXROIAPPLICATION* application, HWND key) {
  if (!application) return ROI_NO_DOCWINDOW_TABLE;
  // The table is made on first use, which lets the caller tell a missing window (ROI_NO_DOCWINDOW)
  // from having no table at all (ROI_NO_DOCWINDOW_TABLE).
  if (!application->docWindows) application->docWindows = new (application) QFCPPREFTABLE(kRoiTableStep);
  if (!application->docWindows) return ROI_NO_DOCWINDOW_TABLE;
  const int32_t index = roiFindDocWindow(application, key);
  return index > 0 ? index : ROI_NO_DOCWINDOW;
}
