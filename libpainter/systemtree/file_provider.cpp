// The file provider and the top of the file side: the computer, the "Drives" heading and
// the drives.
#include <windows.h>

#include <shlobj.h>

#include <cwchar>

#include "browser/item_url.h"
#include "painter/painter_actions.h"
#include "sourcecontrol/library_module.h"
#include "file_items.h"
#include "system_items.h"
#include "kxsystem.h"

namespace {

// {0AFFB1BD-B9EB-11D1-A49D-080009DCA9DB}: the computer's image; {0AFFB1BE-...} the four
// drive images (fixed, removable, remote, CD-ROM).
constexpr GUID kComputerImages = {0x0AFFB1BD, 0xB9EB, 0x11D1, {0xA4, 0x9D, 0x08, 0x00, 0x09, 0xDC, 0xA9, 0xDB}};
constexpr GUID kDriveImages = {0x0AFFB1BE, 0xB9EB, 0x11D1, {0xA4, 0x9D, 0x08, 0x00, 0x09, 0xDC, 0xA9, 0xDB}};

// Gives an empty string when the id has no text, and callers test for that before comparing or
// showing it. A longer text is cut to 255 characters by the buffer.
std::wstring Text(UINT id) {
  wchar_t text[256] = {};
  LoadStringW(PL_LibraryModule(), id, text, 256);
  return text;
}

// The computer folder of the shell, or null.
IShellFolder* ComputerFolder() {
  // The caller owns the returned folder and must release it. The desktop folder and the id list
  // are only needed for the binding, so both are let go here whether or not it succeeds.
  IShellFolder* desktop = nullptr;
  if (FAILED(SHGetDesktopFolder(&desktop)) || !desktop) return nullptr;
  LPITEMIDLIST computer = nullptr;
  IShellFolder* folder = nullptr;
  if (SUCCEEDED(SHGetSpecialFolderLocation(GetDesktopWindow(), CSIDL_DRIVES, &computer)) && computer) {
    // The out pointer is set back to null on failure, because callers tell success by the pointer
    // alone.
    if (FAILED(desktop->BindToObject(computer, nullptr, IID_IShellFolder, reinterpret_cast<void**>(&folder))))
      folder = nullptr;
    CoTaskMemFree(computer);
  }
  desktop->Release();
  return folder;
}

// Turns the three forms a STRRET can take into one wide string. A failed call gives an empty
// string, which callers treat as "no name".
std::wstring DisplayName(IShellFolder* folder, LPCITEMIDLIST item, SHGDNF flags) {
  STRRET answer = {};
  if (FAILED(folder->GetDisplayNameOf(item, flags, &answer))) return {};
  std::wstring text;
  if (answer.uType == STRRET_WSTR && answer.pOleStr) {
    // At most 259 characters are taken, so the name fits a MAX_PATH buffer with its terminator. In
    // this form the shell allocated the text, and it must be freed with CoTaskMemFree.
    text.assign(answer.pOleStr, wcsnlen(answer.pOleStr, 259));
    CoTaskMemFree(answer.pOleStr);
  } else if (answer.uType == STRRET_CSTR || answer.uType == STRRET_OFFSET) {
    // An ANSI name sits either inside the STRRET itself or inside the item id, uOffset bytes from
    // its start. Neither is a separate allocation, so nothing is freed in this branch.
    const char* bytes =
        answer.uType == STRRET_CSTR ? answer.cStr : reinterpret_cast<const char*>(item) + answer.uOffset;
    wchar_t wide[MAX_PATH] = {};
    // The size passed is one less than the array, so the last element stays zero and the text is
    // terminated even when the name does not fit.
    MultiByteToWideChar(CP_ACP, 0, bytes, -1, wide, MAX_PATH - 1);
    text = wide;
  }
  return text;
}

}  // namespace

// Finds a creator among this library's exports by name, so the caller has no link-time need of it.
// The cast is unchecked: the export must have exactly the signature of Fn. ERROR_PROC_NOT_FOUND is
// a result callers act on, as the project branch of CreateItem and the optional headings of
// FP_ListContainerChildren do.
HRESULT FP_CallCreator(const char* name, IUnknown* host, IKX_PropertySet* url, REFIID iid, void** out) {
  using Fn = HRESULT(WINAPI*)(IUnknown*, IKX_PropertySet*, REFIID, void**);
  auto create = reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(PL_LibraryModule(), name)));
  if (!create) return HRESULT_FROM_WIN32(ERROR_PROC_NOT_FOUND);
  return create(host, url, iid, out);
}

// The same lookup for creators that take a flags argument between the URL and the interface id.
// Choosing the wrong overload for a name would still compile but pass the arguments wrongly.
HRESULT FP_CallCreator(const char* name, IUnknown* host, IKX_PropertySet* url, int32_t flags, REFIID iid, void** out) {
  using Fn = HRESULT(WINAPI*)(IUnknown*, IKX_PropertySet*, int32_t, REFIID, void**);
  auto create = reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(PL_LibraryModule(), name)));
  if (!create) return HRESULT_FROM_WIN32(ERROR_PROC_NOT_FOUND);
  return create(host, url, flags, iid, out);
}

// Creates one action for the item and appends it to the list. On failure the list stays with the
// caller, who must release it, and *last keeps its earlier value.
bool FP_AddAction(IKcObjectList* list, CUB_ProviderItem* item, UINT label, UINT command, IUnknown** last) {
  IUnknown* action = nullptr;
  const HRESULT created = PL_CreateLibraryPainterAction(item->Host(), item->UrlBag(), label, command, IID_IUnknown,
                                                        reinterpret_cast<void**>(&action));
  if (FAILED(created) || !action) return false;
  const bool kept = SUCCEEDED(list->Append(action));
  // Drops the creation reference, so what goes into *last is a borrowed pointer: it may be used
  // while the list lives and must not be released.
  action->Release();
  if (kept && last) *last = action;  // the list holds it
  return kept;
}

// ---- The file provider.

STDMETHODIMP CFP_FileProvider::CreateItem(IKX_PropertySet* url, IUB_ProviderItem** item) {
  // Chooses the item class from the URL in a fixed order: the type, then the parent type, then the
  // kind of the path, then the host. What matches none of these becomes the computer. The order
  // matters, since a URL with a special type may carry a path as well.
  if (!url) return E_INVALIDARG;
  if (!item) return E_POINTER;
  *item = nullptr;
  try {
    IKX_PropertySet* copy = nullptr;
    if (FAILED(KcPropBagEdit(url, &copy)) || !copy) return E_FAIL;
    copy->Release();
    void** out = reinterpret_cast<void**>(item);
    const std::optional<std::wstring> service = UB_UrlValue(url, L"service");
    // A URL without a service, or with one other than "file", is refused before any creator runs.
    if (!service || *service != L"file") return E_UNEXPECTED;
    const std::wstring type = UB_UrlValue(url, L"type").value_or(L"");
    const std::wstring libraryList = Text(30491), project = Text(30699);
    // The test for an empty text is needed because a missing type also reads as empty. Without it,
    // a missing string resource would make each URL without a type match here.
    if (!libraryList.empty() && type == libraryList)
      return FP_CallCreator("FP_CreateLibraryListItem", Host(), url, IID_IUB_ProviderItem, out);
    if (!project.empty() && type == project) {
      const HRESULT result = FP_CallCreator("FP_CreateGVProjectItem", Host(), url, IID_IUB_ProviderItem, out);
      // Only a missing export leads on to the computer item below. An error from the creator
      // itself goes back to the caller.
      if (result != HRESULT_FROM_WIN32(ERROR_PROC_NOT_FOUND)) return result;
      IKX_PropertySet* root = nullptr;
      HRESULT made = UB_UrlFromText(L"file://?type=Computer", &root);
      if (SUCCEEDED(made)) made = PL_CreateComputerItem(Host(), root, IID_IUB_ProviderItem, out);
      if (root) root->Release();
      return made;
    }
    // Items below the library list are known by their parent type together with a '^' in their own
    // type. Both must hold, otherwise the URL is judged by its path.
    if (!libraryList.empty() && UB_UrlValue(url, L"parentType").value_or(L"") == libraryList &&
        type.find(L'^') != std::wstring::npos)
      return FP_CallCreator("FP_CreateLibraryListItem", Host(), url, IID_IUB_ProviderItem, out);
    const std::optional<std::wstring> path = UB_UrlValue(url, L"path");
    if (path) {
      switch (CUB_PathObject().GetPathKind(*path)) {
        case PathKindLibrary:
          return FP_CallCreator("PL_CreateLibraryItem", Host(), url, 0, IID_IUB_ProviderItem, out);
        case PathKindFolder:
          return FP_CreateFolderItem(Host(), url, IID_IUB_ProviderItem, out);
        case PathKindDrive:
          return FP_CreateDriveItem(Host(), url, IID_IUB_ProviderItem, out);
        case PathKindWorkspace: {
          // A workspace URL shows the workspace open in the IDE.
          wchar_t open[MAX_PATH] = {};
          // The path shown is the open workspace's file name, else string 30514, else the fixed
          // text on the next line, so the edited URL does not get an empty path.
          std::wstring current = SyGetWorkspaceFileName(open, MAX_PATH) > 0 ? std::wstring(open) : Text(30514);
          if (current.empty()) current = L"(No Workspace)";
          IKX_PropertySet* shown = nullptr;
          HRESULT result = UB_UrlEdit(url, {{L"path", current}}, &shown);
          if (SUCCEEDED(result))
            result = FP_CallCreator("FP_CreateWorkspaceItem", Host(), shown, 0, IID_IUB_ProviderItem, out);
          if (shown) shown->Release();
          return result;
        }
        case PathKindTarget:
          return FP_CallCreator("FP_CreateTargetItem", Host(), url, 0, IID_IUB_ProviderItem, out);
        case PathKindFile:
          // The -1 leaves the choice of image to CFP_File, which looks it up by the file's
          // extension.
          return FP_CreateFileItem(Host(), url, -1, IID_IUB_ProviderItem, out);
        default:
          return E_FAIL;
      }
    }
    // Reached only without a path: a URL that names a host becomes a drive item, and the rest
    // become the computer.
    if (UB_UrlValue(url, L"host")) return FP_CreateDriveItem(Host(), url, IID_IUB_ProviderItem, out);
    return PL_CreateComputerItem(Host(), url, IID_IUB_ProviderItem, out);
  } catch (...) {
    // The strings above can throw, and a C++ exception must not leave a COM method.
    return E_FAIL;
  }
}

// ---- The computer.

CFP_Computer::CFP_Computer(IUnknown* host, IKX_PropertySet* url) : CUB_ObjectItem(host, url) {
  SetKind(ItemKind::Other);
  SetHasChildrenFlag(1);
  SetTypeFromStringId(30425);
  std::wstring label;
  IShellFolder* desktop = nullptr;
  LPITEMIDLIST computer = nullptr;
  // Asks the shell for the name the user sees, relative to the desktop. Both pointers start as
  // null, so the clean-up below works wherever this chain of tests stops.
  if (SUCCEEDED(SHGetDesktopFolder(&desktop)) && desktop &&
      SUCCEEDED(SHGetSpecialFolderLocation(GetDesktopWindow(), CSIDL_DRIVES, &computer)) && computer)
    label = DisplayName(desktop, computer, SHGDN_INFOLDER);
  if (computer) CoTaskMemFree(computer);
  if (desktop) desktop->Release();
  SetLabel(label.empty() ? Text(30424) : label.substr(0, 259));
  static int32_t image = -1;
  // The index is shared by later computer items through the static. It is asked for again when
  // m_live.First() holds or when no valid index has been had so far.
  if (m_live.First() || image < 0) image = UB_EnsureImages(host, kComputerImages, {8003});
  SetImage(0, image);
  SetImage(2, image);
}

STDMETHODIMP CFP_Computer::EnumChildren(IKcEnumUnknown** children) {
  if (!children) return E_POINTER;
  *children = nullptr;
  IKcObjectList* list = nullptr;
  if (FAILED(KcObjectListCreate(&list)) || !list) return E_POINTER;
  IUnknown* heading = nullptr;
  // The single child is the "Drives" heading, made from the computer's own URL bag. The creation
  // result is passed on with the item, so one test below covers both a failed creation and a
  // failed append.
  const HRESULT created =
      FP_CreateDriveExpansions(Host(), UrlBag(), IID_IUB_ProviderItem, reinterpret_cast<void**>(&heading));
  if (FAILED(UB_AppendItem(list, created, heading))) {
    list->Release();
    return E_FAIL;
  }
  return UB_FinishList(list, children);
}

STDMETHODIMP CFP_Computer::EnumActions(IKcEnumUnknown** actions) {
  if (!actions) return E_POINTER;
  *actions = nullptr;
  IKcObjectList* list = nullptr;
  if (FAILED(KcObjectListCreate(&list)) || !list) return E_POINTER;
  if (!FP_AddAction(list, this, 30579, 20108, nullptr)) {
    list->Release();
    return E_FAIL;
  }
  return UB_FinishList(list, actions);
}

// ---- The "Drives" heading.

CFP_DriveExpansions::CFP_DriveExpansions(IUnknown* host, IKX_PropertySet* url) : CUB_ExpansionItem(host, url) {
  SetKind(ItemKind::Other);
  SetHasChildrenFlag(1);
  SetTypeFromStringId(30426);
  // The label is the type text, so this must come after SetTypeFromStringId.
  SetLabel(Type());
}

// Collects the root paths first and makes the items afterwards, so the shell and the fallback
// share one way of building drives. One drive that cannot be made fails the whole listing.
STDMETHODIMP CFP_DriveExpansions::EnumChildren(IKcEnumUnknown** children) {
  if (!children) return E_POINTER;
  *children = nullptr;
  try {
    std::vector<std::wstring> roots;
    if (IShellFolder* computer = ComputerFolder()) {
      IEnumIDList* members = nullptr;
      if (SUCCEEDED(computer->EnumObjects(GetDesktopWindow(), SHCONTF_FOLDERS, &members)) && members) {
        LPITEMIDLIST member = nullptr;
        while (members->Next(1, &member, nullptr) == S_OK && member) {
          const std::wstring name = DisplayName(computer, member, SHGDN_FORPARSING);
          // The parsing name of a drive ends in a backslash, as "C:\" does. Other members of the
          // computer folder, whose parsing names do not, are left out.
          if (!name.empty() && name.back() == L'\\') roots.push_back(name);
          CoTaskMemFree(member);
          // Cleared so that the loop's test of member cannot see the id list just freed.
          member = nullptr;
        }
        members->Release();
      }
      computer->Release();
    }
    if (roots.empty()) {
      // The shell without a computer folder: the logical drives.
      wchar_t drives[512] = {};
      const DWORD length = GetLogicalDriveStringsW(511, drives);
      // The buffer holds strings one after another, closed by an empty one. With four characters
      // for each root such as "C:\" and its terminator, 26 drives take 104 characters plus the
      // closing null. A length of 0 means failure and 511 or more means the buffer was too small;
      // either leaves roots empty.
      for (const wchar_t* at = drives; length && length < 511 && *at; at += wcslen(at) + 1) roots.push_back(at);
    }
    IKcObjectList* list = nullptr;
    if (FAILED(KcObjectListCreate(&list)) || !list) return E_POINTER;
    int added = 0;
    for (const std::wstring& root : roots) {
      IKX_PropertySet* url = nullptr;
      IUnknown* drive = nullptr;
      // Each drive's URL is the heading's URL with the path set to the root, so other properties
      // of the heading carry over.
      HRESULT created = UB_UrlEdit(UrlBag(), {{L"path", root}}, &url);
      if (SUCCEEDED(created))
        created = FP_CreateDriveItem(Host(), url, IID_IUB_ProviderItem, reinterpret_cast<void**>(&drive));
      if (url) url->Release();
      if (FAILED(UB_AppendItem(list, created, drive))) {
        list->Release();
        return E_FAIL;
      }
      ++added;
    }
    // No drive at all is reported as a failure, not as an empty list.
    if (!added) {
      list->Release();
      return E_FAIL;
    }
    return UB_FinishList(list, children);
  } catch (...) {
    return E_FAIL;
  }
}

// ---- Drives.

CFP_Drive::CFP_Drive(IUnknown* host, IKX_PropertySet* url) : CUB_ObjectItem(host, url) {
  SetKind(ItemKind::Other);
  SetHasChildrenFlag(1);
  SetTypeFromStringId(30427);
  const std::wstring path = Url(L"path");
  static int32_t first = -1;
  // The order of the ids must match the offsets chosen below, because one base index stands for
  // four images in a row.
  if (m_live.First() || first < 0) first = UB_EnsureImages(host, kDriveImages, {8004, 8006, 8005, 8010});
  std::wstring root = path.substr(0, 259);
  // GetDriveTypeW wants a root with its closing backslash, so "C:" becomes "C:\".
  if (root.size() == 2) root += L'\\';
  m_driveType = root.empty() ? DRIVE_UNKNOWN : GetDriveTypeW(root.c_str());
  const bool share = path.size() >= 2 && path[0] == L'\\' && path[1] == L'\\';
  int offset = 1;  // removable
  switch (m_driveType) {
    case DRIVE_FIXED:
      offset = 0;
      break;
    case DRIVE_REMOTE:
      offset = 2;
      break;
    case DRIVE_REMOVABLE:
      offset = 1;
      break;
    case DRIVE_CDROM:
      offset = 3;
      break;
    default:
      // A share path without a closing backslash need not be recognised as DRIVE_REMOTE, so the
      // two leading backslashes decide. Other unknown types show the removable image.
      offset = share ? 2 : 1;
  }
  // With a base of 12, a CD-ROM drive gets 15. A failed base stays -1, since adding the offset
  // would point at some unrelated image.
  const int32_t image = first < 0 ? -1 : first + offset;
  SetImage(0, image);
  SetImage(2, image);
  if (path.empty()) return;
  if (!share) {
    if (IShellFolder* computer = ComputerFolder()) {
      LPITEMIDLIST item = nullptr;
      // ParseDisplayName takes a writable buffer, hence the copy; root itself stays as it is.
      std::wstring parse = root;
      if (SUCCEEDED(computer->ParseDisplayName(nullptr, nullptr, &parse[0], nullptr, &item, nullptr)) && item) {
        const std::wstring name = DisplayName(computer, item, SHGDN_INFOLDER);
        if (!name.empty()) {
          SetLabel(name);
          // The sort text starts at the bracket: a label "Data (D:)" gives "(D:)", so drives sort
          // by letter and not by volume name. Without a bracket m_sortOn stays unset.
          const size_t open = name.find(L'(');
          if (open != std::wstring::npos) m_sortOn = name.substr(open);
        }
        CoTaskMemFree(item);
      }
      computer->Release();
    }
  } else {
    SHFILEINFOW info = {};
    // A share is named by SHGetFileInfoW instead of the computer folder, and its whole path serves
    // as the sort text even when no display name is found.
    if (SHGetFileInfoW(path.c_str(), 0, &info, sizeof info, SHGFI_DISPLAYNAME) && *info.szDisplayName)
      SetLabel(info.szDisplayName);
    m_sortOn = path;
  }
}

STDMETHODIMP CFP_Drive::GetPropertyAsString(IKcString* name, IKcString** value) {
  if (!value) return E_POINTER;
  *value = nullptr;
  // "SortOn" is answered here even when there is nothing to give: E_FAIL then, without asking the
  // base class.
  if (name && UB_Text(name) == L"SortOn") return m_sortOn ? KcStringCreate(m_sortOn->c_str(), value) : E_FAIL;
  return CUB_ObjectItem::GetPropertyAsString(name, value);
}

STDMETHODIMP CFP_Drive::GetPropertyAsLong(IKcString* name, int32_t* value) {
  if (!value) return E_POINTER;
  // "EntryType" is the GetDriveTypeW value found when the item was made; it is not read again.
  if (name && UB_Text(name) == L"EntryType") {
    *value = static_cast<int32_t>(m_driveType);
    return S_OK;
  }
  return CUB_ObjectItem::GetPropertyAsLong(name, value);
}

// Parents, "Folders", (development environment) "Workspaces" and "Targets", "Files",
// "Libraries": the children of a drive and of a folder.
HRESULT FP_ListContainerChildren(CUB_ProviderItem* item, IKcEnumUnknown** children) {
  if (!children) return E_POINTER;
  *children = nullptr;
  IKcObjectList* list = nullptr;
  if (FAILED(KcObjectListCreate(&list)) || !list) return E_POINTER;
  // One out pointer serves each creator in turn. keep sets it back to null after appending, so a
  // creator that fails without touching it cannot hand on the previous item.
  void* made = nullptr;
  auto keep = [&](HRESULT created) {
    const HRESULT kept = UB_AppendItem(list, created, static_cast<IUnknown*>(made));
    made = nullptr;
    return SUCCEEDED(kept);
  };
  // A heading another part of the tree makes: left out while this library does not export it.
  auto optional = [&](const char* name) {
    const HRESULT created = FP_CallCreator(name, item->Host(), item->UrlBag(), IID_IUB_ProviderItem, &made);
    // A missing export counts as success and adds nothing; other failures end the listing.
    return created == HRESULT_FROM_WIN32(ERROR_PROC_NOT_FOUND) || keep(created);
  };
  IUB_ProviderItem* parents = nullptr;
  const HRESULT parented = item->GetParentExpansions(&parents);
  made = parents;
  bool ok = keep(parented);
  // The leading "ok &&" here and below means that after the first failure no more headings are
  // created. The order of the calls is the order in the tree.
  ok = ok && keep(FP_CreateFolderExpansions(item->Host(), item->UrlBag(), IID_IUB_ProviderItem, &made));
  // True when at least one of the mode bits 0x01, 0x10 and 0x20 is set.
  if (ok && (item->HostMode() & 0x31))
    ok = optional("FP_CreateWorkspaceExpansions") && optional("FP_CreateTargetExpansions");
  ok = ok && keep(FP_CreateFileExpansions(item->Host(), item->UrlBag(), IID_IUB_ProviderItem, &made));
  ok = ok && optional("PL_CreateLibraryExpansions");
  if (!ok) {
    list->Release();
    return E_FAIL;
  }
  return UB_FinishList(list, children);
}

STDMETHODIMP CFP_Drive::EnumChildren(IKcEnumUnknown** children) { return FP_ListContainerChildren(this, children); }

STDMETHODIMP CFP_Drive::EnumActions(IKcEnumUnknown** actions) {
  if (!actions) return E_POINTER;
  *actions = nullptr;
  IKcObjectList* list = nullptr;
  if (FAILED(KcObjectListCreate(&list)) || !list) return E_POINTER;
  if (!FP_AddAction(list, this, 30579, 20108, nullptr)) {
    list->Release();
    return E_FAIL;
  }
  return UB_FinishList(list, actions);
}

// ---- The factories; the file provider is the table of browser services' "file" entry.

extern "C" {

HRESULT WINAPI PL_CreateFileProvider(IUnknown* host, REFIID iid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  auto* provider = new (std::nothrow) CFP_FileProvider(host);
  if (!provider) return E_OUTOFMEMORY;
  if (host) UB_RegisterService(host, IID_UB_FileProviderService, provider);
  const HRESULT result = provider->QueryInterface(iid, out);
  // Gives up the creation reference. After a successful QueryInterface the caller's reference
  // keeps the provider alive.
  provider->Release();
  return result;
}

HRESULT WINAPI PL_CreateComputerItem(IUnknown* host, IKX_PropertySet* url, REFIID iid, void** out) {
  return FP_NewItem<CFP_Computer>(iid, out, host, url);
}

HRESULT WINAPI FP_CreateDriveItem(IUnknown* host, IKX_PropertySet* url, REFIID iid, void** out) {
  return FP_NewItem<CFP_Drive>(iid, out, host, url);
}

HRESULT WINAPI FP_CreateDriveExpansions(IUnknown* host, IKX_PropertySet* url, REFIID iid, void** out) {
  return FP_NewItem<CFP_DriveExpansions>(iid, out, host, url);
}

}  // extern "C"

// The host's table of browser services: "file" and "kxl" (the library provider).
namespace {
// Registration runs as the initializer of a namespace-scope constant, so it happens while the
// module's static objects are set up and needs no explicit call.
const int g_fileService = SyAddBrowserService(L"Browser", L"file", &IID_UB_FileProviderService, PL_CreateFileProvider);
const int g_libraryService =
    SyAddBrowserService(L"Browser", L"kxl", &IID_UB_LibraryProviderService, PL_CreateLibraryProvider);
}  // namespace
