// The OLE control's object saved into a file of its own, and a package extracted.
#include <string.h>

#include "ole/ole_control.h"

int32_t KXOLECONTROL::SaveToFile(const wchar_t* path) {
  if (!path || !*path) return KX_OLE_FILE_NOT_CREATED;
  IStorage* file = nullptr;
  if (FAILED(StgCreateDocfile(path, STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE, 0, &file)) || !file)
    return KX_OLE_FILE_NOT_CREATED;
  if (storage && FAILED(storage->CopyTo(0, nullptr, nullptr, file))) {
    file->Release();
    DeleteFileW(path);
    return KX_OLE_FILE_NOT_FILLED;
  }
  const int32_t saved = Save(0, file);
  if (saved != 0 || FAILED(file->Commit(STGC_DEFAULT))) {
    file->Release();
    ReleaseObject();
    return KX_OLE_FILE_NOT_COMMITTED;
  }
  // The file is the object's storage from here on.
  IPersistStorage* persist = nullptr;
  if (object && SUCCEEDED(object->QueryInterface(IID_IPersistStorage, reinterpret_cast<void**>(&persist))) && persist) {
    persist->SaveCompleted(file);
    persist->Release();
  }
  if (storage) storage->Release();
  storage = file;
  return 0;
}

int32_t KXOLECONTROL::ExtractPackage(const wchar_t* path) {
  if (!path || !*path) return KX_OLE_PACKAGE_NO_FILE;
  IStream* package = nullptr;
  // The stream is looked for first: a failed extraction leaves no file behind.
  if (!storage || FAILED(storage->OpenStream(L"Package", nullptr, STGM_SHARE_EXCLUSIVE | STGM_READ, 0, &package)) ||
      !package)
    return KX_OLE_NO_PERSIST_STORAGE;
  HANDLE file = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    package->Release();
    return KX_OLE_PACKAGE_NO_FILE;
  }
  char chunk[4096];
  ULONG read = 0;
  bool written = true;
  while (written && SUCCEEDED(package->Read(chunk, sizeof chunk, &read)) && read) {
    DWORD put = 0;
    written = WriteFile(file, chunk, read, &put, nullptr) && put == read;
  }
  CloseHandle(file);
  package->Release();
  if (!written) {
    DeleteFileW(path);
    return KX_OLE_PACKAGE_NO_FILE;
  }
  return 0;
}
