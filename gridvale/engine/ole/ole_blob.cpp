// OLE objects kept in blob cells.
#include "ole/ole_blob.h"

#include <ole2.h>
#include <stdio.h>
#include <string.h>
#include <wchar.h>

#include "ole/call_guard.h"
#include "ole/ole_allow_list.h"
#include "ole/ole_control.h"
#include "ole/ole_storage.h"

namespace {

// The bytes an in-memory compound file holds.
bool bytesOf(ILockBytes* lockBytes, std::vector<uint8_t>* out) {
  STATSTG stat = {};
  // A size of 4 GB or more is refused, because the buffer and the read below use the low 32 bits
  // alone.
  if (FAILED(lockBytes->Stat(&stat, STATFLAG_NONAME)) || stat.cbSize.HighPart) return false;
  out->assign(stat.cbSize.LowPart, 0);
  ULONG read = 0;
  ULARGE_INTEGER start = {};
  // An empty file succeeds without a read; a read that returns fewer bytes than the size counts as
  // a failure.
  return out->empty() ||
         (SUCCEEDED(lockBytes->ReadAt(start, out->data(), stat.cbSize.LowPart, &read)) && read == stat.cbSize.LowPart);
}

// The object saved into a new compound file in memory.
int32_t saveObject(KXOLECONTROL* control, std::vector<uint8_t>* out) {
  IPersistStorage* persist = nullptr;
  if (!control->object ||
      FAILED(control->object->QueryInterface(IID_IPersistStorage, reinterpret_cast<void**>(&persist))) || !persist)
    return KX_OLE_NO_STORAGE;
  ILockBytes* lockBytes = nullptr;
  IStorage* storage = nullptr;
  int32_t result = KX_OLE_NO_STORAGE;
  if (SUCCEEDED(CreateILockBytesOnHGlobal(nullptr, TRUE, &lockBytes)) &&
      SUCCEEDED(
          StgCreateDocfileOnILockBytes(lockBytes, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &storage))) {
    // FALSE says that the storage is not the one the object was loaded from. OleSave also writes
    // the object's class id into the storage, which is what kxOleBlobDescribe reads back.
    const HRESULT saved = kxGuarded([&] { return OleSave(persist, storage, FALSE); });
    // Called whether or not the save succeeded, since the object may not write to its storage
    // again until told that the save is over. Null means that it keeps the storage it had.
    kxGuarded([&] { return persist->SaveCompleted(nullptr); });
    if (SUCCEEDED(saved) && SUCCEEDED(storage->Commit(STGC_DEFAULT))) {
      // Let go before the bytes are read, and set to null so that the cleanup below does not
      // release it a second time.
      storage->Release();
      storage = nullptr;
      if (bytesOf(lockBytes, out)) result = 0;
    }
  }
  if (storage) storage->Release();
  if (lockBytes) lockBytes->Release();
  persist->Release();
  return result;
}

bool registryHasControlKey(const CLSID& clsid) {
  // A braced class id takes 38 characters and a terminator, so 40 are enough; the key built from
  // it has 6 + 38 + 8 = 52 characters.
  wchar_t id[40] = {};
  if (!StringFromGUID2(clsid, id, 40)) return false;
  wchar_t key[80];
  swprintf(key, 80, L"CLSID\\%ls\\Control", id);
  HKEY handle = nullptr;
  if (RegOpenKeyExW(HKEY_CLASSES_ROOT, key, 0, KEY_READ, &handle) != ERROR_SUCCESS) return false;
  RegCloseKey(handle);
  return true;
}

// The class a new object would be made of: the class the compound file names (what
// loading it creates), else the class the text names (a braced class id as it converts).
// False when none is known: the making fails on its own then.
bool newObjectClass(const wchar_t* classText, const wchar_t* file, CLSID* clsid) {
  *clsid = CLSID_NULL;
  if (file && *file) {
    // Both checks come before the file is opened as a storage, so a file that fails either one is
    // never parsed for its class.
    if (StgIsStorageFile(file) != S_OK || kxOleCompoundFileAtPathSound(file) == 0) return false;
    IStorage* storage = nullptr;
    if (FAILED(StgOpenStorage(file, nullptr, STGM_READ | STGM_SHARE_DENY_WRITE, nullptr, 0, &storage)) || !storage)
      return false;
    const bool named = SUCCEEDED(ReadClassStg(storage, clsid)) && !IsEqualCLSID(*clsid, CLSID_NULL);
    storage->Release();
    return named;
  }
  if (!classText || !*classText) return false;
  if (classText[0] != L'{') return SUCCEEDED(CLSIDFromProgID(classText, clsid));
  if (FAILED(CLSIDFromString(const_cast<LPOLESTR>(classText), clsid))) return false;
  CLSID converted = CLSID_NULL;
  // The class reported is the one the system converts to: if {A} is set to convert automatically
  // to {B}, the allow list has to name {B}.
  if (OleGetAutoConvert(*clsid, &converted) == S_OK && !IsEqualCLSID(converted, CLSID_NULL)) *clsid = converted;
  return true;
}

// Returns the full length even when the text is cut, so a caller can tell that its buffer was too
// small. `capacity` counts the terminator: "-" with a capacity of 1 stores an empty text and
// returns 1.
int32_t put(const wchar_t* value, wchar_t* text, int32_t capacity) {
  const int32_t length = static_cast<int32_t>(wcslen(value));
  if (text && capacity > 0) {
    // wcsncpy leaves a cut text without a terminator, hence the explicit one after it.
    wcsncpy(text, value, static_cast<size_t>(capacity - 1));
    text[capacity - 1] = L'\0';
  }
  return length;
}

}  // namespace

int32_t kxOleBlobNewObject(const wchar_t* classText, const wchar_t* file, std::vector<uint8_t>* bytes) {
  if (!bytes) return KX_OLE_NO_STORAGE;
  bytes->clear();
  // The class and the file come from a report's stored data: only a class the host allows
  // is made.
  CLSID clsid = CLSID_NULL;
  if (newObjectClass(classText, file, &clsid) && !roiOleClassAllowed(clsid)) return KX_OLE_CLASS_NOT_ALLOWED;
  // The thread is attached for the call (a use more when the host attached it).
  if (const int32_t attached = roiAttachThread(); attached != 0) return attached;
  KXOLECONTROL* control = nullptr;
  const int32_t made = KXOLECONTROL::Create(&control);
  if (made != 0) {
    // Once the attach has succeeded, each way out has to detach exactly once.
    roiDetachThread();
    return made;
  }
  int32_t result = 0;
  // The file takes precedence over the class text, in the same order as in newObjectClass; the two
  // must agree, or the class checked would not be the class made.
  if (file && *file) {
    result = control->Open(file);
  } else if (classText && classText[0] == L'{') {
    CLSID clsid;
    result = FAILED(CLSIDFromString(const_cast<LPOLESTR>(classText), &clsid)) ? KX_OLE_CONTROL_NOT_CREATED
                                                                              : control->InsertOleControl(clsid);
  } else {
    result = control->InsertNew(classText);
  }
  if (result == 0) result = saveObject(control, bytes);
  // The control goes on success and failure alike, after its object is saved and before the thread
  // is detached.
  control->Delete();
  roiDetachThread();
  return result;
}

int32_t kxOleBlobDescribe(const void* bytes, size_t length, wchar_t* text, int32_t capacity) {
  if (text && capacity > 0) text[0] = L'\0';
  if (!bytes || length == 0 || length > 0x7FFFFFFF) return put(L"-", text, capacity);
  HGLOBAL copy = GlobalAlloc(GMEM_MOVEABLE, length);
  if (!copy) return put(L"-", text, capacity);
  if (void* at = GlobalLock(copy)) {
    memcpy(at, bytes, length);
    GlobalUnlock(copy);
  }
  ILockBytes* lockBytes = nullptr;
  if (FAILED(CreateILockBytesOnHGlobal(copy, TRUE, &lockBytes))) {
    GlobalFree(copy);
    return put(L"-", text, capacity);
  }
  IStorage* storage = nullptr;
  CLSID clsid = CLSID_NULL;
  // The steps stop at the first failure, so the storage can be open although no class was found;
  // it is therefore released outside the condition.
  const bool named = StgIsStorageILockBytes(lockBytes) == S_OK &&
                     SUCCEEDED(StgOpenStorageOnILockBytes(lockBytes, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr,
                                                          0, &storage)) &&
                     SUCCEEDED(ReadClassStg(storage, &clsid)) && !IsEqualCLSID(clsid, CLSID_NULL);
  if (storage) storage->Release();
  // The lock bytes own `copy` since their creation, so this also frees the block.
  lockBytes->Release();
  if (!named) return put(L"-", text, capacity);
  LPOLESTR type = nullptr;
  OleRegGetUserType(clsid, USERCLASSTYPE_FULL, &type);
  wchar_t line[300];
  // The first and third fields are fixed; a control whose user type is "Calendar" gives
  // "1\t1\t0\tCalendar". Without a registered user type the last field is empty.
  swprintf(line, 300, L"1\t%d\t0\t%ls", registryHasControlKey(clsid) ? 1 : 0, type ? type : L"");
  if (type) CoTaskMemFree(type);
  return put(line, text, capacity);
}
