// kxlibdir: the library-manager interface, the reader of library files of the
// single-byte form.
//
// The module is loaded by name; its one export KX_KxlibdirFactory, looked up by name and
// called with version 9, hands out the process-wide manager. The manager is used by one
// thread at a time, never writes to a library, and owns every list, record and text it
// hands out until the next CloseLibrary (of any handle) or Release.
#pragma once

#include <stdint.h>
#include <wchar.h>

#ifdef __cplusplus
#define KXLIBDIR_EXTERN_C extern "C"
#else
#define KXLIBDIR_EXTERN_C
#endif

#ifdef KXLIBDIR_BUILD
#define KXLIBDIR_API KXLIBDIR_EXTERN_C __declspec(dllexport)
#else
#define KXLIBDIR_API KXLIBDIR_EXTERN_C __declspec(dllimport)
#endif

// The interface version KX_KxlibdirFactory hands out.
#define KXLIBDIR_VERSION 9

// Results. Operations return 0 or one of these; none ever raises.
enum LM_Status {
  LM_OK = 0,
  LM_S_NOTHING_OPENED = 5,    // OpenEntry mode 3: accepted, nothing opened
  LM_E_NO_MEMORY = -2,        // the manager ran out of memory
  LM_E_FILE = -3,             // seek, read or close failed, or the library is damaged
  LM_E_NULL_BUFFER = -4,      // ReadEntry: null buffer
  LM_E_ZERO_COUNT = -5,       // ReadEntry: byte count 0
  LM_E_NULL_HANDLE = -6,      // null (or unknown) library handle
  LM_E_NULL_RECORD = -7,      // GetLibraryInfo: null record
  LM_E_BAD_PATTERN = -8,      // ListEntries: null pattern or one that does not compile
  LM_E_BAD_MODE = -9,         // OpenEntry: entry mode other than 1 or 3
  LM_E_NULL_NAME = -10,       // OpenEntry, EntryExists: null name
  LM_E_NOT_FOUND = -12,       // entry not found
  LM_E_NOT_OPEN = -13,        // CloseEntry: no entry open
  LM_E_NOT_READABLE = -14,    // OpenEntry mode 1 on a mode-3 library; ReadEntry with no
                              // entry open for reading
  LM_E_READ_ONLY = -15,       // OpenEntry mode 3 on a library opened with mode 1
  LM_E_BUSY = -16,            // an entry is open or a listing runs on the handle
  LM_E_NODE_BEYOND_END = -18  // a directory node lies at or behind the end of the file
};

// Library modes of OpenLibrary and entry modes of OpenEntry.
enum LM_Mode {
  LM_MODE_READ = 1,    // library: read only; entry: open for reading
  LM_MODE_UPDATE = 2,  // library: read and write access to the file
  LM_MODE_WRITE = 3    // library: read and write access; entry: accepted, nothing opened
};

// One open library; opaque.
typedef struct LM_LibraryHandle LM_LibraryHandle;

#pragma pack(push, 1)
// Handed to the ListEntries callback; 269 bytes, byte-packed.
typedef struct LM_EntryRecord {
  char comment[256];   // 8-bit text, NUL-terminated, at most 255 bytes used
  uint32_t timeStamp;  // the entry's time stamp as stored
  uint32_t size;       // the entry's data length minus its comment length
  const char* name;    // 8-bit entry name; valid during the callback only
  uint8_t marker;      // always 'x'
} LM_EntryRecord;
#pragma pack(pop)

// An item of the entry list (GetFirstEntry, GetNextEntry, GetCurrentEntry).
typedef struct LM_EntryListItem {
  wchar_t comment[256];  // the record's comment, wide, NUL-terminated
  uint32_t timeStamp;
  uint32_t size;
  const wchar_t* name;  // wide entry name
} LM_EntryListItem;

// An item of the source list: one for every listed entry of a compiled object.
typedef struct LM_SourceListItem {
  const wchar_t* libraryPath;  // the path of the library opened last
  const wchar_t* sourceName;   // the object's source entry ("sr" plus the type letter)
} LM_SourceListItem;

// Filled by GetLibraryInfo.
typedef struct LM_LibraryInfo {
  uint32_t value1;         // the header's value at offset 288
  uint32_t value2;         // the header's value at offset 22
  const wchar_t* comment;  // the library's comment, wide
} LM_LibraryInfo;

// ListEntries calls it once for each matching entry.
typedef void (*LM_ListCallback)(const LM_EntryRecord* record, void* userData);

#ifdef __cplusplus
// The library manager. Slots in this order; no virtual destructor (slot 18 is the
// destroying operation), so the table is exactly these 19 slots.
struct IKX_LibraryManager {
  // 0: destroys the manager; the next factory call creates a new one.
  virtual void Release() = 0;
  // 1: opens a library; mode LM_MODE_READ, LM_MODE_UPDATE or LM_MODE_WRITE. The path is
  // resolved through the system's file search. Null for a bad argument, a file that
  // cannot be opened or one that is not a library.
  virtual LM_LibraryHandle* OpenLibrary(const wchar_t* path, int mode) = 0;
  // 2: empties the entry, source and string lists (also for a null handle), closes any
  // open entry and the library. 0, LM_E_NULL_HANDLE or LM_E_FILE (the handle is kept).
  virtual int CloseLibrary(LM_LibraryHandle* library) = 0;
  // 3: 0, LM_E_NULL_HANDLE or LM_E_NULL_RECORD.
  virtual int GetLibraryInfo(LM_LibraryHandle* library, LM_LibraryInfo* info) = 0;
  // 4: lists the entries whose names match the pattern, in directory pre-order, into
  // the entry and source lists and through the callback (which may be null). The
  // pattern is lower-cased in the caller's buffer.
  virtual int ListEntries(LM_LibraryHandle* library, wchar_t* pattern, LM_ListCallback callback, void* userData) = 0;
  // 5: opens an entry. Mode 1 opens it for reading (0); mode 3 returns
  // LM_S_NOTHING_OPENED. The name is lower-cased in the caller's buffer. `reserved` is
  // ignored (pass 0).
  virtual int OpenEntry(LM_LibraryHandle* library, wchar_t* name, int mode, int reserved) = 0;
  // 6: reads the open entry's body; the number of bytes copied (0 at the end) or an
  // error.
  virtual int ReadEntry(LM_LibraryHandle* library, void* buffer, uint32_t count) = 0;
  // 7: 0, LM_E_NULL_HANDLE or LM_E_NOT_OPEN.
  virtual int CloseEntry(LM_LibraryHandle* library) = 0;
  // 8-11: the entry list with its cursor.
  virtual int GetEntryCount() = 0;
  virtual LM_EntryListItem* GetFirstEntry() = 0;
  virtual LM_EntryListItem* GetNextEntry() = 0;
  virtual LM_EntryListItem* GetCurrentEntry() = 0;
  // 12-15: the source list with its cursor.
  virtual int GetSourceCount() = 0;
  virtual LM_SourceListItem* GetFirstSource() = 0;
  virtual LM_SourceListItem* GetNextSource() = 0;
  virtual LM_SourceListItem* GetCurrentSource() = 0;
  // 16: 1 when the file begins with a header of the single-byte form, else 0.
  virtual int IsAnsiLibrary(const wchar_t* path) = 0;
  // 17: 0 when the library holds the entry, LM_E_NOT_FOUND when not, or an error. The
  // caller's buffer is left unchanged.
  virtual int EntryExists(LM_LibraryHandle* library, const wchar_t* name) = 0;
  // 18: destroys the manager object, like Release.
  virtual void Destroy() = 0;

 protected:
  ~IKX_LibraryManager() = default;
};
#else
typedef struct IKX_LibraryManager IKX_LibraryManager;
#endif

// For version KXLIBDIR_VERSION stores the process-wide manager (null when it cannot be
// created); for any other version stores null. Always returns 1.
KXLIBDIR_API int KX_KxlibdirFactory(IKX_LibraryManager** manager, int version);

// The factory's type, for callers that look it up by name.
typedef int (*KX_KxlibdirFactoryFn)(IKX_LibraryManager** manager, int version);

#ifdef __cplusplus
#include <windows.h>

// kxlibdir loaded by name and its manager taken from the factory, as callers of the
// reader do; the manager is released and the module freed on scope exit. Empty (false)
// when the module or its factory cannot be had.
class KxlibdirModule {
 public:
  KxlibdirModule() {
    module_ = LoadLibraryW(L"kxlibdir.dll");
    if (!module_) return;
    auto factory =
        reinterpret_cast<KX_KxlibdirFactoryFn>(reinterpret_cast<void*>(GetProcAddress(module_, "KX_KxlibdirFactory")));
    if (factory) factory(&manager_, KXLIBDIR_VERSION);
  }
  ~KxlibdirModule() {
    if (manager_) manager_->Release();
    if (module_) FreeLibrary(module_);
  }
  KxlibdirModule(const KxlibdirModule&) = delete;
  KxlibdirModule& operator=(const KxlibdirModule&) = delete;

  IKX_LibraryManager* get() const { return manager_; }
  IKX_LibraryManager* operator->() const { return manager_; }
  explicit operator bool() const { return manager_ != nullptr; }

 private:
  HMODULE module_ = nullptr;
  IKX_LibraryManager* manager_ = nullptr;
};
#endif
