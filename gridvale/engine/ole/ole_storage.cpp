// The compound-file storage holder of OLE objects.
#include "ole/ole_storage.h"

#include <stdio.h>
#include <string.h>
#include <wchar.h>

#include <atomic>
#include <string>

#include "ole/ole_compound_check.h"
#include "ole/ole_control.h"

namespace {

void GV_THISCALL emptyHook(QFCPPMEM*) {}

// A packed storage code: (code << 16) + 0xFFF7.
int32_t pack(int32_t code) {
  return code == 0 ? 0 : static_cast<int32_t>((static_cast<uint32_t>(code) << 16) + 0xFFF7u);
}

int32_t elementCode(HRESULT hr, bool rename) {
  switch (hr) {
    case STG_E_FILENOTFOUND:
      return KX_STG_NOT_FOUND;
    case STG_E_FILEALREADYEXISTS:
      return rename ? KX_STG_EXISTS : KX_STG_OTHER;
    case STG_E_TOOMANYOPENFILES:
    case STG_E_INSUFFICIENTMEMORY:
      return KX_STG_TOO_MANY;
    case STG_E_ACCESSDENIED:
      return KX_STG_ACCESS_DENIED;
    case STG_E_REVERTED:
      return KX_STG_REVERTED;
    case STG_E_INVALIDPOINTER:
    case STG_E_INVALIDPARAMETER:
    case STG_E_INVALIDNAME:
      return KX_STG_BAD_NAME;
    default:
      return KX_STG_OTHER;
  }
}

}  // namespace

int32_t kxOleCompoundFileAtPathSound(const wchar_t* path) {
  if (!path) return -1;
  HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return -1;
  LARGE_INTEGER size = {};
  int32_t sound = 0;
  if (GetFileSizeEx(file, &size) && size.QuadPart > 0 && size.QuadPart <= 0x7FFFFFFF) {
    if (HANDLE mapping = CreateFileMappingW(file, nullptr, PAGE_READONLY, 0, 0, nullptr)) {
      if (const void* bytes = MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0)) {
        sound = kxOleCompoundFileSound(bytes, static_cast<size_t>(size.QuadPart)) ? 1 : 0;
        UnmapViewOfFile(bytes);
      }
      CloseHandle(mapping);
    }
  }
  CloseHandle(file);
  return sound;
}

HRESULT kxOleCreateTemporaryStorage(DWORD mode, IStorage** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  mode |= STGM_DELETEONRELEASE | STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE;
  const HRESULT system = StgCreateDocfile(nullptr, mode, 0, out);
  if (SUCCEEDED(system) && *out) return system;
  *out = nullptr;
  const DWORD needed = GetTempPathW(0, nullptr);
  if (needed == 0) return system;
  std::wstring folder(needed, L'\0');
  const DWORD length = GetTempPathW(needed, folder.data());
  if (length == 0 || length >= needed) return system;
  folder.resize(length);
  if (folder.back() != L'\\' && folder.back() != L'/') folder += L'\\';
  // A folder near or past MAX_PATH is reached through the long-path form of its name.
  if (folder.size() + 16 >= MAX_PATH && folder.compare(0, 4, L"\\\\?\\") != 0) {
    const DWORD full = GetFullPathNameW(folder.c_str(), 0, nullptr, nullptr);
    std::wstring whole(full, L'\0');
    const DWORD got = full ? GetFullPathNameW(folder.c_str(), full, whole.data(), nullptr) : 0;
    if (got > 0 && got < full) {
      whole.resize(got);
      folder = (whole.compare(0, 2, L"\\\\") == 0 ? L"\\\\?\\UNC\\" + whole.substr(2) : L"\\\\?\\" + whole);
    }
  }
  static std::atomic<uint32_t> made{0};
  HRESULT hr = STG_E_FILEALREADYEXISTS;
  for (int attempt = 0; attempt < 64 && hr == STG_E_FILEALREADYEXISTS; ++attempt) {
    wchar_t name[40];
    swprintf(name, 40, L"KXO%04X%04X.tmp", static_cast<unsigned>(GetCurrentProcessId() & 0xFFFF),
             static_cast<unsigned>((GetTickCount() + made.fetch_add(1)) & 0xFFFF));
    const std::wstring path = folder + name;
    if (GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES) continue;
    const DWORD named = (mode & ~static_cast<DWORD>(STGM_CREATE)) | STGM_FAILIFTHERE;
    hr = StgCreateDocfile(path.c_str(), named, 0, out);
    // A transacted file keeps its changes in a scratch file the system names in the
    // same temporary folder, which it cannot: the file is then written directly.
    if (FAILED(hr) && hr != STG_E_FILEALREADYEXISTS && (named & STGM_TRANSACTED)) {
      *out = nullptr;
      DeleteFileW(path.c_str());
      hr = StgCreateDocfile(path.c_str(), named & ~static_cast<DWORD>(STGM_TRANSACTED), 0, out);
    }
    if (FAILED(hr)) *out = nullptr;
  }
  return hr;
}

const QFCPPMEMVtbl KXOLESTORAGE::kVtbl = {emptyHook, KXOLESTORAGE::DeletingDestructor};

KXOLESTORAGE::KXOLESTORAGE() noexcept
    : useCount(1),
      firstChild(nullptr),
      parent(nullptr),
      nextSibling(nullptr),
      controls(nullptr),
      name(nullptr),
      commit(0),
      modified(0),
      state(kClosed),
      storage(nullptr) {
  vtbl = &kVtbl;
}

int32_t KXOLESTORAGE::Create(KXOLESTORAGE** out) {
  if (!out) return KX_STG_NO_OUT;
  *out = nullptr;
  KXROIAPPLICATION* application = roiCurrentApplication();
  if (!application) return ROI_NOT_ATTACHED;
  auto* made = new (application) KXOLESTORAGE;
  if (!made) return KX_OLE_NO_MEMORY;
  *out = made;
  return 0;
}

void* GV_THISCALL KXOLESTORAGE::DeletingDestructor(QFCPPMEM* self, uint32_t flags) {
  auto* holder = static_cast<KXOLESTORAGE*>(self);
  holder->state = kDestroying;
  holder->ReleaseContents();
  if (holder->storage) holder->storage->Release();
  holder->storage = nullptr;
  if (holder->controls) holder->controls->Delete();
  holder->controls = nullptr;
  if (holder->name) holder->Free(holder->name);
  holder->name = nullptr;
  return QFCPPMEM::Destroy(self, flags);
}

void KXOLESTORAGE::SetName(const wchar_t* text) {
  if (name) Free(name);
  name = nullptr;
  if (!text) return;
  const size_t length = wcslen(text);
  name = static_cast<wchar_t*>(Alloc((length + 1) * sizeof(wchar_t)));
  if (name) memcpy(name, text, (length + 1) * sizeof(wchar_t));
}

int32_t KXOLESTORAGE::Close() {
  if (storage) storage->Release();
  storage = nullptr;
  if (state == kOpen) state = kClosed;
  return 0;
}

void KXOLESTORAGE::AddControl(KXOLECONTROL* control) {
  if (!control) return;
  if (!controls) controls = new (this) QFCPPREFTABLE(25);
  if (!controls) return;
  for (int32_t i = 1; i <= controls->Count(); ++i)
    if (controls->GetAt(i) == control) return;
  if (controls->Insert(control, controls->Count() + 1) > 0) ++useCount;
}

void KXOLESTORAGE::RemoveControl(KXOLECONTROL* control) {
  for (int32_t i = 1; controls && i <= controls->Count(); ++i)
    if (controls->GetAt(i) == control) {
      controls->RemoveAt(i);
      DropUse();
      return;
    }
}

void KXOLESTORAGE::AddChild(KXOLESTORAGE* child) {
  child->nextSibling = firstChild;
  firstChild = child;
  child->parent = this;
  ++useCount;
}

void KXOLESTORAGE::RemoveChild(KXOLESTORAGE* child) {
  for (KXOLESTORAGE** at = &firstChild; *at; at = &(*at)->nextSibling)
    if (*at == child) {
      *at = child->nextSibling;
      child->nextSibling = nullptr;
      child->parent = nullptr;
      DropUse();
      return;
    }
}

int32_t KXOLESTORAGE::DropUse() {
  const int32_t left = --useCount;
  // A holder being destroyed loses the uses of its leaving children without a second
  // deletion.
  if (left <= 0 && state != kDestroying) Delete();
  return left;
}

int32_t KXOLESTORAGE::ReleaseContents() {
  if (state != kDestroying) {
    if (const int32_t closed = Close(); closed != 0) return closed;
  }
  // Each control gives up its object and leaves.
  while (controls && controls->Count() > 0) {
    auto* control = static_cast<KXOLECONTROL*>(controls->GetAt(1));
    controls->RemoveAt(1);
    --useCount;
    if (control) control->ReleaseObject();
  }
  while (firstChild) firstChild->ReleaseContents();
  if (parent) {
    parent->RemoveChild(this);
  }
  if (state != kDestroying) {
    SetName(nullptr);
    commit = 0;
    modified = 0;
    state = kClosed;
  }
  return 0;
}

int32_t KXOLESTORAGE::Open(KXOLESTORAGEOPEN* request) {
  if (!request) return KX_STG_BAD_MODE;
  if (state == kOpen) {
    if (const int32_t released = ReleaseContents(); released != 0) return released;
  }
  if (request->mode == 2) return CreateTemporary();
  if (request->mode != 0) return KX_STG_BAD_MODE;
  DWORD mode = 0;
  switch (request->access) {
    case 0:
    case 77:
      mode = STGM_READWRITE;
      break;
    case 1:
      mode = STGM_READ;
      break;
    case 2:
      mode = STGM_WRITE;
      break;
    default:
      return KX_STG_BAD_ACCESS;
  }
  switch (request->sharing) {
    case 0:
    case 77:
      mode |= STGM_SHARE_EXCLUSIVE;
      break;
    case 1:
      mode |= STGM_SHARE_DENY_NONE;
      break;
    case 2:
      mode |= STGM_SHARE_DENY_READ;
      break;
    case 3:
      mode |= STGM_SHARE_DENY_WRITE;
      break;
    default:
      return KX_STG_BAD_SHARING;
  }
  wchar_t text[258];
  wcsncpy(text, request->name, 257);
  text[257] = L'\0';
  const bool writes = request->access != 1;
  if (!request->parent) {
    const HRESULT tested = StgIsStorageFile(text);
    if (tested == STG_E_FILENOTFOUND || (tested != S_OK && GetFileAttributesW(text) == INVALID_FILE_ATTRIBUTES)) {
      if (!writes) return KX_STG_NOT_COMPOUND_FILE;
      request->create = 1;
    } else if (tested != S_OK || kxOleCompoundFileAtPathSound(text) == 0) {
      return KX_STG_NOT_COMPOUND_FILE;
    }
  } else if (!request->parent->storage) {
    return KX_STG_NO_PARENT_STORAGE;
  }
  if (request->create) mode |= STGM_CREATE;
  if (request->transacted) mode |= STGM_TRANSACTED;
  if (request->convert) mode |= STGM_CONVERT;
  IStorage* opened = nullptr;
  HRESULT hr;
  if (request->parent) {
    hr = request->parent->storage->OpenStorage(text, nullptr, mode & ~static_cast<DWORD>(STGM_CREATE), nullptr, 0,
                                               &opened);
    if (hr == STG_E_FILENOTFOUND && writes && (mode & STGM_SHARE_EXCLUSIVE))
      hr = request->parent->storage->CreateStorage(text, mode, 0, 0, &opened);
  } else if (request->create) {
    hr = StgCreateDocfile(text, mode, 0, &opened);
  } else {
    hr = StgOpenStorage(text, nullptr, mode, nullptr, 0, &opened);
  }
  if (FAILED(hr) || !opened) return KX_STG_OPEN_FAILED;
  storage = opened;
  if (request->parent) request->parent->AddChild(this);
  SetName(text);
  commit = writes ? 1 : 0;
  state = kOpen;
  return 0;
}

int32_t KXOLESTORAGE::CreateTemporary() {
  if (state == kOpen) {
    if (const int32_t released = ReleaseContents(); released != 0) return released;
  }
  IStorage* made = nullptr;
  if (FAILED(kxOleCreateTemporaryStorage(0, &made)) || !made) return KX_STG_NO_TEMPORARY;
  storage = made;
  commit = 1;
  state = kOpen;
  return 0;
}

int32_t KXOLESTORAGE::Save() {
  if (!storage) return KX_STG_NOT_OPEN;
  for (int32_t i = 1; controls && i <= controls->Count(); ++i)
    if (auto* control = static_cast<KXOLECONTROL*>(controls->GetAt(i))) control->Save(1);
  for (KXOLESTORAGE* child = firstChild; child; child = child->nextSibling) child->Save();
  if (commit && FAILED(storage->Commit(STGC_DEFAULT))) return KX_STG_COMMIT_FAILED;
  modified = 0;
  return 0;
}

int32_t KXOLESTORAGE::SaveAs(KXOLESTORAGE* newParent, const wchar_t* newName) {
  if (!storage) return KX_STG_NOT_OPEN;
  if (!newName || !*newName) return KX_STG_SAVEAS_BAD_NAME;
  const DWORD mode = STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE;
  IStorage* made = nullptr;
  HRESULT hr;
  if (newParent) {
    if (!newParent->storage) return KX_STG_SAVEAS_NO_PARENT;
    hr = newParent->storage->CreateStorage(newName, mode, 0, 0, &made);
  } else {
    hr = StgCreateDocfile(newName, mode, 0, &made);
  }
  if (FAILED(hr) || !made) {
    switch (hr) {
      case STG_E_TOOMANYOPENFILES:
        return KX_STG_SAVEAS_TOO_MANY;
      case STG_E_ACCESSDENIED:
        return KX_STG_SAVEAS_DENIED;
      case STG_E_INSUFFICIENTMEMORY:
        return KX_STG_SAVEAS_NO_MEMORY;
      case STG_E_FILEALREADYEXISTS:
        return KX_STG_SAVEAS_EXISTS;
      case STG_E_INVALIDNAME:
        return KX_STG_SAVEAS_BAD_NAME;
      default:
        return KX_STG_NO_TEMPORARY;
    }
  }
  if (FAILED(storage->CopyTo(0, nullptr, nullptr, made))) {
    made->Release();
    return KX_STG_COPY_FAILED;
  }
  // The controls keep their own object storages: the copy holds what the holder's storage
  // holds, saved by the last Save.
  if (FAILED(made->Commit(STGC_DEFAULT))) {
    made->Release();
    return KX_STG_SAVEAS_COMMIT;
  }
  SetName(newName);
  storage->Release();
  storage = made;
  if (parent) {
    KXOLESTORAGE* from = parent;
    from->RemoveChild(this);
  }
  if (newParent) newParent->AddChild(this);
  modified = 0;
  return 0;
}

int32_t KXOLESTORAGE::HasElement(const wchar_t* element, int32_t* found) {
  if (!storage) return KX_STG_NOT_OPEN;
  if (!element) return KX_STG_NO_NAME;
  if (!found) return KX_STG_NO_FLAG;
  *found = 0;
  IEnumSTATSTG* elements = nullptr;
  if (FAILED(storage->EnumElements(0, nullptr, 0, &elements)) || !elements) return KX_STG_ENUM_FAILED;
  STATSTG status{};
  ULONG fetched = 0;
  while (!*found && elements->Next(1, &status, &fetched) == S_OK && fetched == 1) {
    if (status.pwcsName && _wcsicmp(status.pwcsName, element) == 0) *found = 1;
    CoTaskMemFree(status.pwcsName);
    status.pwcsName = nullptr;
  }
  elements->Release();
  return 0;
}

int32_t KXOLESTORAGE::DestroyElement(const wchar_t* element) {
  if (!storage) return KX_STG_NOT_OPEN;
  const HRESULT hr = storage->DestroyElement(element);
  return FAILED(hr) ? elementCode(hr, false) : 0;
}

int32_t KXOLESTORAGE::RenameElement(const wchar_t* from, const wchar_t* to) {
  if (!storage) return KX_STG_NOT_OPEN;
  const HRESULT hr = storage->RenameElement(from, to);
  return FAILED(hr) ? elementCode(hr, true) : 0;
}

int32_t KXOLESTORAGE::ListElements(HWND box, int32_t combo, int32_t kind) {
  if (!storage) return KX_STG_NOT_OPEN;
  IEnumSTATSTG* elements = nullptr;
  if (FAILED(storage->EnumElements(0, nullptr, 0, &elements)) || !elements) return KX_STG_LIST_FAILED;
  SendMessageW(box, combo ? CB_RESETCONTENT : LB_RESETCONTENT, 0, 0);
  STATSTG status{};
  ULONG fetched = 0;
  while (elements->Next(1, &status, &fetched) == S_OK && fetched == 1) {
    const bool wanted = kind == 2   ? status.type == STGTY_STREAM || status.type == STGTY_STORAGE
                        : kind == 1 ? status.type == STGTY_STORAGE
                                    : status.type == STGTY_STREAM;
    if (wanted && status.pwcsName)
      SendMessageW(box, combo ? CB_ADDSTRING : LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(status.pwcsName));
    CoTaskMemFree(status.pwcsName);
    status.pwcsName = nullptr;
  }
  elements->Release();
  return 0;
}

int32_t roiStorageCreate(int32_t, KXOLESTORAGE** out) {
  if (!roiCurrentApplication()) {
    const int32_t attached = roiAttachThread();
    if (attached != 0) return attached;
  }
  return pack(KXOLESTORAGE::Create(out));
}

int32_t roiStorageRelease(KXOLESTORAGE* storage) {
  if (!storage) return pack(KX_STG_NO_STORAGE_HOLDER);
  const int32_t left = storage->DropUse();
  return left <= 0 ? 0 : static_cast<int32_t>((static_cast<uint32_t>(left) << 16) + 0xFFF7u);
}

int32_t roiStorageOpen(KXOLESTORAGE* storage, KXOLESTORAGEOPEN* request) {
  if (!storage) return pack(KX_STG_NO_STORAGE_HOLDER);
  const int32_t result = storage->Open(request);
  if (result >= 0) return result;
  switch (result) {
    case KX_STG_NOT_COMPOUND_FILE:
      return -1;
    case KX_STG_NO_PARENT_STORAGE:
      return -2;
    case KX_STG_OPEN_FAILED:
      return -3;
    default:
      return pack(result);
  }
}
