// The storage holders of OLE objects: a shared compound file (or a sub-storage of one)
// that several controls of a report live in, its child holders and its controls.
// KXOLESTORAGE owns the IStorage and opens, makes temporary, saves, saves under another
// name, tests, deletes, renames and lists elements. A holder lives in the pool of its
// thread's application object; it counts its uses (1 for its creator, one per control
// or child that hangs on it) and goes with the last.
#pragma once

#include <ole2.h>
#include <windows.h>

#include <stdint.h>

#include "ole/layer/ole_thread.h"

class KXOLECONTROL;

enum : int32_t {
  KX_STG_NO_STORAGE_HOLDER = -4010,
  KX_STG_NO_TEXT = -4013,
  KX_STG_NO_OUT = -4015,
  KX_STG_BAD_SHARING = -4041,
  KX_STG_BAD_ACCESS = -4042,
  KX_STG_NOT_OPEN = -4059,
  KX_STG_NOT_FOUND = -4060,
  KX_STG_EXISTS = -4061,
  KX_STG_TOO_MANY = -4062,
  KX_STG_ACCESS_DENIED = -4063,
  KX_STG_REVERTED = -4064,
  KX_STG_BAD_NAME = -4065,
  KX_STG_OTHER = -4066,
  KX_STG_NOT_COMPOUND_FILE = -4070,
  KX_STG_NO_PARENT_STORAGE = -4089,
  KX_STG_SAVEAS_NO_PARENT = -4099,
  KX_STG_SAVEAS_BAD_NAME = -4100,
  KX_STG_SAVEAS_EXISTS = -4112,
  KX_STG_SAVEAS_NO_MEMORY = -4113,
  KX_STG_SAVEAS_TOO_MANY = -4114,
  KX_STG_SAVEAS_DENIED = -4115,
  KX_STG_OPEN_FAILED = -4136,
  KX_STG_NO_TEMPORARY = -6018,
  KX_STG_SAVE_NO_NAME = -6026,
  KX_STG_COPY_FAILED = -6050,
  KX_STG_SAVEAS_COMMIT = -6051,
  KX_STG_COMMIT_FAILED = -6052,
  KX_STG_BAD_MODE = -6053,
  KX_STG_LIST_FAILED = -6090,
  KX_STG_ENUM_FAILED = -6091,
  KX_STG_NO_NAME = -6092,
  KX_STG_NO_FLAG = -6093,
};

// What Open opens.
struct KXOLESTORAGEOPEN {
  wchar_t name[257];  // a file path, or a sub-storage name with a parent
  int32_t mode;       // 0 open, 2 a temporary storage
  int32_t access;     // 0 or 77 read and write, 1 read, 2 write
  int32_t sharing;    // 0 or 77 exclusive, 1 deny none, 2 deny read, 3 deny write
  class KXOLESTORAGE* parent;
  int32_t create;
  int32_t transacted;
  int32_t convert;
};

class KXOLESTORAGE : public QFCPPMEM {
 public:
  enum State : int32_t { kConstructing = 0, kClosed = 2, kOpen = 3, kDestroying = 4 };

  // A closed holder in the calling thread's pool: 0, ROI_NOT_ATTACHED.
  static int32_t Create(KXOLESTORAGE** out);

  int32_t Open(KXOLESTORAGEOPEN* request);
  int32_t CreateTemporary();
  // Saves every control's object into its storage, every child, and commits: 0 or a code.
  int32_t Save();
  // Copies the storage to a new file (or a sub-storage of `parent`) and goes on there;
  // the controls keep the object storages they have.
  int32_t SaveAs(KXOLESTORAGE* parent, const wchar_t* name);
  int32_t Close();
  IStorage* GetIStorage() const { return storage; }
  int32_t HasElement(const wchar_t* name, int32_t* found);
  int32_t DestroyElement(const wchar_t* name);
  int32_t RenameElement(const wchar_t* from, const wchar_t* to);
  // Fills a list box (or a combo box) with the names of streams (kind 0, or any value
  // but 1 and 2), storages (1) or both (2).
  int32_t ListElements(HWND box, int32_t combo, int32_t kind);

  // The control lists and the use count.
  void AddControl(KXOLECONTROL* control);
  void RemoveControl(KXOLECONTROL* control);
  int32_t AddRef() { return ++useCount; }
  // Drops one use; at none the holder releases its contents and is deleted: the uses left.
  int32_t DropUse();
  // Closes the storage, releases every control's object and every child: 0 or a code.
  int32_t ReleaseContents();

  static const QFCPPMEMVtbl kVtbl;

  int32_t useCount;
  KXOLESTORAGE* firstChild;
  KXOLESTORAGE* parent;
  KXOLESTORAGE* nextSibling;
  QFCPPREFTABLE* controls;
  wchar_t* name;
  int32_t commit;  // commit on save (write access)
  int32_t modified;
  int32_t state;
  IStorage* storage;

 private:
  KXOLESTORAGE() noexcept;
  void SetName(const wchar_t* text);
  void AddChild(KXOLESTORAGE* child);
  void RemoveChild(KXOLESTORAGE* child);
  static void* GV_THISCALL DeletingDestructor(QFCPPMEM* self, uint32_t flags);
};

// What the structural check (ole_compound_check.h) says of the compound file at `path`,
// its bytes mapped read-only: 1 sound, 0 unsound or not to be mapped whole, -1 when the
// file cannot be opened for reading (the system's reader answers for it then). A file's
// directory tree or sector chain that loops keeps the system's reader searching for ever.
int32_t kxOleCompoundFileAtPathSound(const wchar_t* path);

// A new compound file deleted on its last release (`mode` gets STGM_DELETEONRELEASE,
// STGM_CREATE, STGM_SHARE_EXCLUSIVE and STGM_READWRITE added) in the temporary folder by
// its whole path, however long the folder's name: the system names its own temporary
// files in buffers of MAX_PATH characters, so a name of our own is made when the
// system cannot make one; a transacted one asked for there is made direct, the system
// being unable to name its scratch file either. S_OK or the failure.
HRESULT kxOleCreateTemporaryStorage(DWORD mode, IStorage** out);

// The flat functions: packed codes ((code << 16) + 0xFFF7 for the storage codes).
int32_t roiStorageCreate(int32_t value, KXOLESTORAGE** out);
// 0 when the holder was deleted, else (remaining uses << 16) + 0xFFF7.
int32_t roiStorageRelease(KXOLESTORAGE* storage);
// A non-negative result as it came; -4070 -> -1, -4089 -> -2, -4136 -> -3.
int32_t roiStorageOpen(KXOLESTORAGE* storage, KXOLESTORAGEOPEN* request);
