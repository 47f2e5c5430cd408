// The OLE control object's saving and loading: into its own storage, a compound file on
// global memory or a data block, back from global memory or a block, and the plain data
// it exchanges with its object in a clipboard format.
#include <ole2.h>
#include <stdlib.h>
#include <string.h>
#include <wchar.h>

#include "ole/ole_compound_check.h"
#include "ole/ole_control.h"
#include "ole/ole_control_persist.h"

namespace {

// Nulls the pointer after the release, so a second call on it does nothing.
template <typename T>
void releaseInto(T*& pointer) {
  if (pointer) pointer->Release();
  pointer = nullptr;
}

// The compound file calls want exclusive sharing for a root storage opened for writing.
// STGM_CREATE replaces whatever the bytes held before.
const DWORD kCreateMode = STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE;
const DWORD kOpenMode = STGM_READWRITE | STGM_SHARE_EXCLUSIVE;

// A block of `count` bytes after its length word, from the pool; null without memory.
KXOLEDATABLOCK* newBlock(KCPOOL pool, KCSUBPOOL subPool, const void* bytes, uint32_t count) {
  // The bound keeps the size sum from overflowing. The five extra bytes are the length word and a
  // closing zero: 10 bytes of data take 15. The zero is not counted in `length`.
  if (!pool || count > 0x7FFFFFF0u) return nullptr;
  auto* block = static_cast<KXOLEDATABLOCK*>(KcPoolAlloc(pool, size_t{count} + 5, subPool));
  if (!block) return nullptr;
  block->length = count;
  if (count) memcpy(block->bytes, bytes, count);
  block->bytes[count] = 0;
  return block;
}

// Runs the object when it is not running: true when it was started here.
bool runForExchange(IOleObject* object) {
  // True obliges the caller to close the object again. An object that was already running, or
  // would not start, gives false and must not be closed by the caller.
  if (OleIsRunning(object)) return false;
  HCURSOR old = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
  const bool started = SUCCEEDED(OleRun(object));
  SetCursor(old);
  return started;
}

}  // namespace

// Saves the object into `target`, or into the control's own storage when `target` is null. No
// object is a success, as there is nothing to write.
int32_t KXOLECONTROL::Save(int32_t sameAsLoad, IStorage* target) {
  if (!object) return 0;
  IStorage* into = target ? target : storage;
  // An ActiveX control saves its properties and its own data; one that cannot is saved
  // as an OLE object.
  if (isControl && into) {
    if (applicationData) applicationData->BusyUp();
    const int32_t saved = SaveControl(into);
    if (applicationData) applicationData->BusyDown();
    // On any other answer the code goes on to the ordinary way below, with the busy count already
    // balanced.
    if (saved == 0) return 0;
  }
  IPersistStorage* persist = nullptr;
  if (!into || FAILED(object->QueryInterface(IID_IPersistStorage, reinterpret_cast<void**>(&persist))) || !persist)
    return KX_OLE_NO_PERSIST_STORAGE;
  if (applicationData) applicationData->BusyUp();
  int32_t result = 0;
  // OleSave writes the object's class into the storage before its data, which LoadStorage later
  // needs to find.
  const HRESULT saved = OleSave(persist, into, sameAsLoad ? TRUE : FALSE);
  // These two error codes are taken as a finished save, so the storage is completed and committed
  // for them too.
  if (SUCCEEDED(saved) || saved == E_NOTIMPL || saved == E_UNEXPECTED) {
    // Ends the state in which the object may not write to its storage. Null means it goes on with
    // the storage it already has, also after a save into another one.
    persist->SaveCompleted(nullptr);
    into->Commit(STGC_DEFAULT);
  } else {
    result = KX_OLE_SAVE_FAILED;
  }
  persist->Release();
  if (applicationData) applicationData->BusyDown();
  return result;
}

// In doubt the answer is "changed": an object without IPersistStorage, or one whose IsDirty fails,
// counts as changed. Nothing but S_FALSE says it is unchanged.
bool KXOLECONTROL::ObjectChanged() const {
  if (!object) return false;
  IPersistStorage* persist = nullptr;
  if (FAILED(object->QueryInterface(IID_IPersistStorage, reinterpret_cast<void**>(&persist))) || !persist) return true;
  const HRESULT dirty = persist->IsDirty();
  persist->Release();
  return dirty != S_FALSE;
}

// Writes the object as a compound file into the caller's global memory; a null `*handle` makes the
// system allocate it.
int32_t KXOLECONTROL::SaveToGlobal(HGLOBAL* handle) {
  if (!handle) return KX_OLE_SAVE_NO_LOCKBYTES;
  ILockBytes* bytes = nullptr;
  // FALSE leaves the memory alive when the lock bytes are released: it belongs to the caller.
  if (FAILED(CreateILockBytesOnHGlobal(*handle, FALSE, &bytes)) || !bytes) return KX_OLE_SAVE_NO_LOCKBYTES;
  IStorage* target = nullptr;
  int32_t result = KX_OLE_SAVE_NO_FILE;
  if (SUCCEEDED(StgCreateDocfileOnILockBytes(bytes, kCreateMode, 0, &target)) && target) {
    result = Save(0, target);
    target->Release();
  }
  // Growing may have given the memory another handle, so it is read back, even after a failed
  // save, since the caller has to free it.
  GetHGlobalFromILockBytes(bytes, handle);
  bytes->Release();
  return result;
}

// Saves into temporary global memory and copies the result into a block from the pool. `*out`
// stays null on every failure.
int32_t KXOLECONTROL::SaveToBlock(KCPOOL pool, KCSUBPOOL subPool, KXOLEDATABLOCK** out) {
  if (!out) return KX_OLE_SAVE_NO_LOCK;
  *out = nullptr;
  if (!object) return KX_OLE_NO_OBJECT;
  // The compound file's own length: the memory under it may be larger.
  ILockBytes* bytes = nullptr;
  // TRUE ties the memory to the lock bytes, so their last release frees it and no path below needs
  // GlobalFree.
  if (FAILED(CreateILockBytesOnHGlobal(nullptr, TRUE, &bytes)) || !bytes) return KX_OLE_SAVE_NO_LOCKBYTES;
  IStorage* target = nullptr;
  int32_t result = KX_OLE_SAVE_NO_FILE;
  if (SUCCEEDED(StgCreateDocfileOnILockBytes(bytes, kCreateMode, 0, &target)) && target) {
    result = Save(0, target);
    // The storage is let go before the length is read, so that the bytes are complete by then.
    target->Release();
  }
  STATSTG status = {};
  HGLOBAL handle = nullptr;
  // A block holds a 32-bit length, so a file whose size needs the high word is refused.
  if (result == 0 && (FAILED(bytes->Stat(&status, STATFLAG_NONAME)) || status.cbSize.HighPart ||
                      FAILED(GetHGlobalFromILockBytes(bytes, &handle)) || !handle))
    result = KX_OLE_SAVE_NO_LOCK;
  if (result == 0) {
    const void* at = GlobalLock(handle);
    if (!at) {
      result = KX_OLE_SAVE_NO_LOCK;
    } else {
      *out = newBlock(pool, subPool, at, status.cbSize.LowPart);
      GlobalUnlock(handle);
      if (!*out) result = KX_OLE_NO_MEMORY;
    }
  }
  bytes->Release();  // frees the memory
  return result;
}

// Makes `from` the control's storage and loads the object in it. ActiveX controls take a road of
// their own.
int32_t KXOLECONTROL::LoadStorage(IStorage* from) {
  if (kxOleStorageHoldsControl(from)) return LoadControl(from);
  storage = from;
  // A compound file that names no class holds no object.
  CLSID clsid = CLSID_NULL;
  if (FAILED(ReadClassStg(storage, &clsid)) || IsEqualCLSID(clsid, CLSID_NULL) ||
      FAILED(OleLoad(storage, IID_IOleObject, nullptr, reinterpret_cast<void**>(&object))) || !object) {
    // Cleared first, so ReleaseObject does not find a half-loaded object to release.
    object = nullptr;
    ReleaseObject();
    return KX_OLE_LOAD_FAILED;
  }
  // The kind of link is settled before Complete runs.
  LinkSetUp();
  return Complete();
}

// Replaces the control's object by the one in `handle`, and takes the memory over: whatever the
// outcome, the caller must not free it. A null handle just empties the control and succeeds.
int32_t KXOLECONTROL::LoadFromGlobal(HGLOBAL handle) {
  ReleaseObject();
  RefreshDesignMode();
  if (!handle) return 0;
  // Bytes whose directory or chains loop would keep the system's reader going for ever.
  bool sound = false;
  if (const void* at = GlobalLock(handle)) {
    sound = kxOleCompoundFileSound(at, GlobalSize(handle));
    GlobalUnlock(handle);
  }
  if (!sound) {
    // Until the lock bytes exist the memory has to be freed by hand.
    GlobalFree(handle);
    return KX_OLE_GLOBAL_NOT_COMPOUND;
  }
  ILockBytes* bytes = nullptr;
  // From here the lock bytes own the memory, so the paths below must not free it themselves.
  if (FAILED(CreateILockBytesOnHGlobal(handle, TRUE, &bytes)) || !bytes) {
    GlobalFree(handle);
    return KX_OLE_GLOBAL_NO_LOCKBYTES;
  }
  int32_t result = 0;
  IStorage* opened = nullptr;
  if (StgIsStorageILockBytes(bytes) != S_OK) result = KX_OLE_GLOBAL_NOT_COMPOUND;
  else if (FAILED(StgOpenStorageOnILockBytes(bytes, nullptr, kOpenMode, nullptr, 0, &opened)) || !opened)
    result = KX_OLE_GLOBAL_NO_OPEN;
  // The storage holds the bytes from here on; without one they go now.
  bytes->Release();
  // On this path no storage refers to the lock bytes, so the release above has already freed the
  // memory.
  if (result != 0) return result;
  if ((result = LoadStorage(opened)) != 0) return result;
  // The load is announced once it is complete; no failed load gets here.
  Announce();
  return 0;
}

// Copies the block into global memory and loads from there. A null or empty block empties the
// control and succeeds, and the failures here empty it too, so the old object never stays behind.
int32_t KXOLECONTROL::LoadFromBlock(const KXOLEDATABLOCK* block) {
  if (!block || block->length == 0) {
    ReleaseObject();
    return 0;
  }
  // The lock bytes made from this memory need it to be movable, as they may have to enlarge it.
  HGLOBAL handle = GlobalAlloc(GMEM_MOVEABLE, block->length);
  if (!handle) {
    ReleaseObject();
    return KX_OLE_BLOCK_NO_MEMORY;
  }
  void* at = GlobalLock(handle);
  if (!at) {
    GlobalFree(handle);
    ReleaseObject();
    return KX_OLE_BLOCK_NO_LOCK;
  }
  memcpy(at, block->bytes, block->length);
  GlobalUnlock(handle);
  // The memory now belongs to LoadFromGlobal, which is why a failure is not followed by
  // GlobalFree.
  const int32_t result = LoadFromGlobal(handle);
  if (result == 0 && object) object->SetHostNames(L"Gridvale", L"Gridvale");
  return result;
}

// Fetches the object's data in one format as a pool block. An object that has to be started for
// this is closed again before the result is looked at.
int32_t KXOLECONTROL::GetDataBlock(KCPOOL pool, KCSUBPOOL subPool, CLIPFORMAT format, KXOLEDATABLOCK** out) {
  if (!out) return KX_OLE_GET_NO_LOCK;
  *out = nullptr;
  if (!object) return KX_OLE_GET_NO_DATA_OBJECT;
  IDataObject* data = nullptr;
  if (FAILED(object->QueryInterface(IID_IDataObject, reinterpret_cast<void**>(&data))) || !data)
    return KX_OLE_GET_NO_DATA_OBJECT;
  const bool started = runForExchange(object);
  FORMATETC asked = {format, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
  STGMEDIUM medium = {};
  const HRESULT got = data->GetData(&asked, &medium);
  data->Release();
  // The data is already in a medium that belongs to this code, so the object can go.
  if (started) object->Close(OLECLOSE_SAVEIFDIRTY);
  if (FAILED(got)) return KX_OLE_GET_REFUSED;
  if (medium.tymed != TYMED_HGLOBAL || !medium.hGlobal) {
    // The medium may name an owner of its own; ReleaseStgMedium respects that where a plain
    // GlobalFree would not.
    ReleaseStgMedium(&medium);
    return KX_OLE_GET_REFUSED;
  }
  int32_t result = 0;
  const SIZE_T size = GlobalSize(medium.hGlobal);
  const void* at = GlobalLock(medium.hGlobal);
  if (!at) {
    result = KX_OLE_GET_NO_LOCK;
  } else {
    *out = size > 0x7FFFFFF0u ? nullptr : newBlock(pool, subPool, at, static_cast<uint32_t>(size));
    GlobalUnlock(medium.hGlobal);
    if (!*out) result = KX_OLE_NO_MEMORY;
  }
  ReleaseStgMedium(&medium);
  return result;
}

// Gives the object `count` bytes in one format, through a copy in global memory. The steps hang
// together as one chain, so each failure falls through to the same clean-up.
int32_t KXOLECONTROL::SetData(CLIPFORMAT format, const void* bytes, uint32_t count) {
  if (!object) return KX_OLE_SET_NO_DATA_OBJECT;
  const bool started = runForExchange(object);
  IDataObject* data = nullptr;
  int32_t result = 0;
  HGLOBAL handle = nullptr;
  if (FAILED(object->QueryInterface(IID_IDataObject, reinterpret_cast<void**>(&data))) || !data) {
    result = KX_OLE_SET_NO_DATA_OBJECT;
  } else if (!(handle = GlobalAlloc(GMEM_MOVEABLE, count ? count : 1))) {
    result = KX_OLE_SET_NO_MEMORY;
  } else if (void* at = GlobalLock(handle); !at) {
    result = KX_OLE_SET_NO_LOCK;
  } else {
    if (count) memcpy(at, bytes, count);
    GlobalUnlock(handle);
    FORMATETC given = {format, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    STGMEDIUM medium = {};
    medium.tymed = TYMED_HGLOBAL;
    medium.hGlobal = handle;
    // FALSE leaves the medium with this code, which is why the handle is freed below after success
    // as well.
    if (FAILED(data->SetData(&given, &medium, FALSE))) result = KX_OLE_SET_REFUSED;
    else object->Update();
  }
  // The data interface goes before an object started here is closed.
  releaseInto(data);
  if (handle) GlobalFree(handle);
  if (started) object->Close(OLECLOSE_SAVEIFDIRTY);
  return result;
}

int32_t KXOLECONTROL::SetDataBlock(CLIPFORMAT format, const KXOLEDATABLOCK* block) {
  if (!block) return KX_OLE_SET_NO_MEMORY;
  return SetData(format, block->bytes, block->length);
}

int32_t KXOLECONTROL::SetDataText(CLIPFORMAT format, const wchar_t* text) {
  if (!text) text = L"";
  const size_t characters = wcslen(text);
  // Keeps the byte counts within 32 bits: the largest length allowed gives 0x7FFFFFE2 bytes with
  // its terminator.
  if (characters > 0x3FFFFFF0u) return KX_OLE_SET_NO_MEMORY;
  // Other formats get the wide text with its terminator: "abc" goes out as 8 bytes.
  if (format != CF_TEXT) return SetData(format, text, static_cast<uint32_t>((characters + 1) * sizeof(wchar_t)));
  // The multibyte form with its terminator, in a zeroed buffer of twice the characters.
  const size_t room = (characters + 1) * 2;
  char* converted = static_cast<char*>(calloc(room, 1));
  if (!converted) return KX_OLE_SET_NO_MEMORY;
  // One byte is held back, so the zeroed buffer ends in a zero however much is written.
  const size_t written = wcstombs(converted, text, room - 1);
  // A character without a multibyte form stops the conversion; the text before it is still sent.
  // "abc" has room for 8 bytes, converts to 3 and goes out as 4 with its zero.
  const size_t length = written == static_cast<size_t>(-1) ? strlen(converted) : written;
  const int32_t result = SetData(format, converted, static_cast<uint32_t>(length + 1));
  free(converted);
  return result;
}

// Writes the object's class id in its braced form. The text has 38 characters, so a buffer of 39
// takes it whole; a shorter one gets a cut but terminated text, still with the answer 0.
int32_t KXOLECONTROL::GetClassIdText(wchar_t* buffer, int32_t length) const {
  if (!buffer || length <= 0) return KX_OLE_NO_MEMORY;
  buffer[0] = L'\0';
  if (!object) return E_FAIL;
  CLSID clsid = CLSID_NULL;
  if (FAILED(object->GetUserClassID(&clsid))) return -6142;
  LPOLESTR text = nullptr;
  if (FAILED(StringFromCLSID(clsid, &text)) || !text) return -6145;
  wcsncpy(buffer, text, static_cast<size_t>(length) - 1);
  buffer[length - 1] = L'\0';
  CoTaskMemFree(text);
  return 0;
}
