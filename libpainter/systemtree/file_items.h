// The file side of the system tree: the file provider ("file") and its items, the computer,
// the "Drives" heading and the drives, folders and files with the "Folders" and "Files"
// headings. Every item class keeps its live count (UB_LiveCount) by its class name.
#pragma once

#include <windows.h>

#include <new>
#include <optional>
#include <string>
#include <utility>

#include "browser/provider.h"
#include "browser/provider_item.h"
#include "kxcommon/kc_objlist.h"

class CFP_FileProvider final : public CUB_Provider {
 public:
  explicit CFP_FileProvider(IUnknown* host) : CUB_Provider(host) {}
  // Library lists, report projects, then by the "path"'s kind: libraries, folders, drives,
  // the current workspace, targets, files; without a path a "host" drive or the computer.
  // E_INVALIDARG for a null URL, E_UNEXPECTED for another service than "file".
  STDMETHODIMP CreateItem(IKX_PropertySet* url, IUB_ProviderItem** item) override;

 private:
  UB_LiveCount m_live{L"CFP_FileProvider"};
};

class CFP_Computer final : public CUB_ObjectItem {
 public:
  CFP_Computer(IUnknown* host, IKX_PropertySet* url);
  STDMETHODIMP EnumChildren(IKcEnumUnknown** children) override;
  STDMETHODIMP EnumActions(IKcEnumUnknown** actions) override;

 private:
  UB_LiveCount m_live{L"CFP_Computer"};
};

class CFP_DriveExpansions final : public CUB_ExpansionItem {
 public:
  CFP_DriveExpansions(IUnknown* host, IKX_PropertySet* url);
  STDMETHODIMP EnumChildren(IKcEnumUnknown** children) override;

 private:
  UB_LiveCount m_live{L"CFP_DriveExpansions"};
};

class CFP_Drive final : public CUB_ObjectItem {
 public:
  CFP_Drive(IUnknown* host, IKX_PropertySet* url);
  STDMETHODIMP EnumChildren(IKcEnumUnknown** children) override;
  STDMETHODIMP EnumActions(IKcEnumUnknown** actions) override;
  // "SortOn": the display name from its "(" (a share's path); E_FAIL when none.
  STDMETHODIMP GetPropertyAsString(IKcString* name, IKcString** value) override;
  // "EntryType": the drive type (GetDriveType), always S_OK.
  STDMETHODIMP GetPropertyAsLong(IKcString* name, int32_t* value) override;

 private:
  UINT m_driveType = 0;
  std::optional<std::wstring> m_sortOn;
  UB_LiveCount m_live{L"CFP_Drive"};
};

// An entry of a folder listing: its name and find data, and the local clock's offset the
// listing took (null: the item asks the clock).
struct FP_FoundEntry {
  const wchar_t* name;
  DWORD attributes;
  FILETIME lastWrite;
  unsigned long long size;
  const LONGLONG* offset;
};

class CFP_Folder final : public CUB_ObjectItem {
 public:
  // A listing's entry gives the label and dates; without one the folder is looked at.
  CFP_Folder(IUnknown* host, IKX_PropertySet* url, const FP_FoundEntry* found);
  STDMETHODIMP EnumChildren(IKcEnumUnknown** children) override;
  STDMETHODIMP EnumActions(IKcEnumUnknown** actions) override;

 private:
  UB_LiveCount m_live{L"CFP_Folder"};
};

class CFP_FolderExpansions final : public CUB_ExpansionItem {
 public:
  CFP_FolderExpansions(IUnknown* host, IKX_PropertySet* url);
  // 1 when the folder holds a library file or a sub-folder.
  STDMETHODIMP HasChildren(int32_t* value) override;

 private:
  UB_LiveCount m_live{L"CFP_FolderExpansions"};
};

class CFP_File final : public CUB_ObjectItem {
 public:
  // A listing's entry gives the label, size and dates; without one the file is looked at.
  CFP_File(IUnknown* host, IKX_PropertySet* url, int32_t image, const FP_FoundEntry* entry);
  STDMETHODIMP EnumChildren(IKcEnumUnknown** children) override;
  STDMETHODIMP EnumActions(IKcEnumUnknown** actions) override;
  // The state image and version from the source-control engine, or from the Git/SVN module.
  void UpdateSourceControlState();
  // A listed file's "Modification Date" is written out on its first read.
  STDMETHODIMP GetPropertyAsString(IKcString* name, IKcString** value) override;
  STDMETHODIMP SetPropertyAsString(IKcString* name, IKcString* value) override;

 private:
  // The listing's last write and local clock offset while the date is not written out.
  std::optional<std::pair<FILETIME, LONGLONG>> m_written;
  UB_LiveCount m_live{L"CFP_File"};
};

class CFP_FileExpansions final : public CUB_ExpansionItem {
 public:
  CFP_FileExpansions(IUnknown* host, IKX_PropertySet* url);
  // A folder's sub-folders and files (libraries left out); under a target, or without a
  // path, the target's libraries (or, with "tag" "1", its namespaces).
  STDMETHODIMP EnumChildren(IKcEnumUnknown** children) override;
  STDMETHODIMP HasChildren(int32_t* value) override;
  // The folder's sub-folders and files of the URL's "path", in the listing's sorted order.
  HRESULT ListFolderEntries(IKcEnumUnknown** out, IKX_PropertySet* url, bool includeLibraries);
  // The libraries (and .NET assemblies) of the workspace's targets whose file is the URL's
  // "path"; a folder target's folder entries instead.
  HRESULT ListTargetLibraries(IKcEnumUnknown** out);
  // The top-level namespaces of those targets' entries, then "<No Namespace Items>"; a
  // folder target's folder entries instead.
  HRESULT ListTargetNamespaces(IKcEnumUnknown** out);

 private:
  UB_LiveCount m_live{L"CFP_FileExpansions"};
};

// The children of a drive and of a folder: parents, "Folders", (development environment)
// "Workspaces" and "Targets", "Files", "Libraries".
HRESULT FP_ListContainerChildren(CUB_ProviderItem* item, IKcEnumUnknown** children);
// 1 after a "Files" heading listed namespaces, 0 after it listed libraries.
int FP_NamespaceListing();

extern "C" {
HRESULT WINAPI PL_CreateFileProvider(IUnknown* host, REFIID iid, void** out);
HRESULT WINAPI PL_CreateComputerItem(IUnknown* host, IKX_PropertySet* url, REFIID iid, void** out);
HRESULT WINAPI FP_CreateDriveItem(IUnknown* host, IKX_PropertySet* url, REFIID iid, void** out);
HRESULT WINAPI FP_CreateDriveExpansions(IUnknown* host, IKX_PropertySet* url, REFIID iid, void** out);
HRESULT WINAPI FP_CreateFolderItem(IUnknown* host, IKX_PropertySet* url, REFIID iid, void** out);
HRESULT WINAPI FP_CreateFolderExpansions(IUnknown* host, IKX_PropertySet* url, REFIID iid, void** out);
HRESULT WINAPI FP_CreateFileItem(IUnknown* host, IKX_PropertySet* url, int32_t image, REFIID iid, void** out);
HRESULT WINAPI FP_CreateFileExpansions(IUnknown* host, IKX_PropertySet* url, REFIID iid, void** out);
}

// A new item of a class over its constructor's arguments, asked for the interface (the
// creation convention: E_OUTOFMEMORY when it cannot be allocated, else the QueryInterface
// result; the creation reference is dropped).
template <class T, class... Args>
HRESULT FP_NewItem(REFIID iid, void** out, Args&&... args) {
  if (!out) return E_POINTER;
  *out = nullptr;
  try {
    T* item = new (std::nothrow) T(std::forward<Args>(args)...);
    if (!item) return E_OUTOFMEMORY;
    const HRESULT result = item->QueryInterface(iid, out);
    item->Release();
    return result;
  } catch (...) {
    return E_FAIL;
  }
}

// FP_NewItem over a URL the item needs: E_POINTER for a null out, E_INVALIDARG (out cleared)
// for a null URL.
template <class T, class... Args>
HRESULT FP_NewUrlItem(REFIID iid, void** out, IUnknown* host, IKX_PropertySet* url, Args&&... args) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (!url) return E_INVALIDARG;
  return FP_NewItem<T>(iid, out, host, url, std::forward<Args>(args)...);
}

// A creator of this library by its export name: (host, URL, iid, out) or (host, URL, flags,
// iid, out). HRESULT_FROM_WIN32(ERROR_PROC_NOT_FOUND) when the library does not export it.
HRESULT FP_CallCreator(const char* name, IUnknown* host, IKX_PropertySet* url, REFIID iid, void** out);
HRESULT FP_CallCreator(const char* name, IUnknown* host, IKX_PropertySet* url, int32_t flags, REFIID iid, void** out);
// Adds the library painter's action (label string, command) over the item's URL to the
// list: false when it cannot be made. The action made is kept in `last`.
bool FP_AddAction(IKcObjectList* list, CUB_ProviderItem* item, UINT label, UINT command, IUnknown** last);

// Hands out in `out` a new object list that `fill(list)` appends to: E_POINTER when no list
// can be made, E_FAIL (the list dropped) when `fill` answers a failure, else UB_FinishList's
// result.
template <class Fill>
HRESULT FP_FillList(IKcEnumUnknown** out, Fill&& fill) {
  IKcObjectList* list = nullptr;
  if (FAILED(KcObjectListCreate(&list)) || !list) return E_POINTER;
  if (FAILED(fill(list))) {
    list->Release();
    return E_FAIL;
  }
  return UB_FinishList(list, out);
}
