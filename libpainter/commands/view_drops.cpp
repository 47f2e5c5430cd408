// The tree and list views as drop targets: library entries of an IDE drag copied or moved
// into the library they are dropped on (the copy/move worker), other items linked, and
// files of an OLE drag copied or moved into a folder or a workspace target's folder; the
// export the host drives a drop through.
#include <windows.h>
#include <ole2.h>
#include <shellapi.h>

#include <cwchar>
#include <string>
#include <vector>

#include "browser/browser.h"
#include "browser/item_url.h"
#include "browser/provider.h"
#include "browser/provider_item.h"
#include "drag_sources.h"
#include "entry_utilities.h"
#include "file_operations.h"
#include "kxcommon/kc_objlist.h"
#include "view/library_painter.h"
#include "view/view_factory.h"

namespace {

// Hit flags: on a row or node (its icon, label or indent), and the list's background.
constexpr UINT kOnItem = 0x0E;
constexpr UINT kNowhere = 0x01;
// The same bits as MK_SHIFT and MK_CONTROL in an OLE key state; the effects below likewise match
// DROPEFFECT_COPY, DROPEFFECT_MOVE and DROPEFFECT_LINK.
constexpr uint32_t kShift = 0x4, kControl = 0x8;
constexpr uint32_t kCopyEffect = 1, kMoveEffect = 2, kLinkEffect = 4;
// Compared with the answer of the painter's ChooseDropEffect; any other answer counts as a
// cancelled drop.
constexpr UINT kMoveHere = 20086, kCopyHere = 20087;

// Either bit is enough. The MK_ bit gives the button's present state, which may already be clear
// when the drop arrives, so the flag for the starting button is tested too.
bool LeftDrag(uint32_t keys) { return (keys & (MK_LBUTTON | KX_DRAG_STARTED_LEFT)) != 0; }
bool RightDrag(uint32_t keys) { return (keys & (MK_RBUTTON | KX_DRAG_STARTED_RIGHT)) != 0; }

bool IsEntry(IUnknown* item) { return item && CUB_IsLibraryEntryItem(item); }

// The caller owns the returned reference. The enumerator is rewound before and after, so DragOver
// can peek at the first item and Drop can still walk them all.
IUnknown* FirstItem(IKcEnumUnknown* items) {
  if (!items) return nullptr;
  items->Reset();
  IUnknown* first = nullptr;
  if (items->Next(1, &first, nullptr) != S_OK) first = nullptr;
  items->Reset();
  return first;
}

// Each element carries a reference that the caller gives back through ReleaseAll.
std::vector<IUnknown*> AllItems(IKcEnumUnknown* items) {
  std::vector<IUnknown*> all;
  if (!items) return all;
  items->Reset();
  IUnknown* item = nullptr;
  while (items->Next(1, &item, nullptr) == S_OK && item) {
    all.push_back(item);
    // Cleared so that the loop test cannot see the previous round's pointer.
    item = nullptr;
  }
  items->Reset();
  return all;
}

void ReleaseAll(std::vector<IUnknown*>& items) {
  for (IUnknown* item : items)
    if (item) item->Release();
  items.clear();
}

// The files of an OLE drag's CF_HDROP.
std::vector<std::wstring> DroppedFiles(void* data) {
  std::vector<std::wstring> files;
  auto* object = static_cast<IDataObject*>(data);
  if (!object) return files;
  FORMATETC format{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
  STGMEDIUM medium{};
  // Data that offers no file list is not an error here: the result is empty and the callers treat
  // the drag as having nothing to drop.
  if (FAILED(object->GetData(&format, &medium))) return files;
  HDROP drop = static_cast<HDROP>(medium.hGlobal);
  // The index 0xFFFFFFFF asks for the number of files instead of a path.
  const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
  for (UINT i = 0; i < count; ++i) {
    // The length query leaves out the terminator, hence the extra character. "C:\a.txt" has 8
    // characters, gets a buffer of 9 and is trimmed back to 8 below.
    std::wstring path(DragQueryFileW(drop, i, nullptr, 0) + 1, L'\0');
    DragQueryFileW(drop, i, path.data(), static_cast<UINT>(path.size()));
    path.resize(wcslen(path.c_str()));
    files.push_back(path);
  }
  // The paths have been copied by now; the drop handle is not usable after this.
  ReleaseStgMedium(&medium);
  return files;
}

bool SameText(const std::wstring& a, const std::wstring& b) { return _wcsicmp(a.c_str(), b.c_str()) == 0; }

// Whether the target item is a target of the open workspace (found by its file's path).
bool IsWorkspaceTarget(const CPL_View& view, IUnknown* item) {
  ISyWorkspace* workspace = nullptr;
  if (FAILED(view.GetWorkspace(&workspace)) || !workspace) return false;
  IKcString* path = nullptr;
  ISyTarget* target = nullptr;
  // Each step runs only if the one before it succeeded; the pointers start as null, so the
  // releases below fit every outcome.
  const bool found = SUCCEEDED(KcStringCreate(CPL_View::ItemPath(item).c_str(), &path)) && path &&
                     SUCCEEDED(workspace->FindTarget(path, &target)) && target;
  if (target) target->Release();
  if (path) path->Release();
  workspace->Release();
  return found;
}

// The folder a file drop lands in: a web target's folder, the folder of another target of
// the open workspace (its file's), a folder's path.
std::wstring DropFolder(const CPL_View& view, IUnknown* item) {
  if (!item) return {};
  // Tested before the general target case, which would take the folder from the item's file path
  // and require the target to be in the open workspace.
  if (view.IsWebTargetItem(item)) {
    std::wstring folder;
    view.GetFolderPath(item, &folder);
    return folder;
  }
  if (CPL_View::IsTargetItem(item)) {
    const std::wstring path = CPL_View::ItemPath(item);
    const size_t cut = path.find_last_of(L"\\/");
    if (cut == std::wstring::npos || !IsWorkspaceTarget(view, item)) return {};
    // The separator is kept only for a drive root: "C:\app.txt" has its cut at 2 and gives "C:\",
    // while "C:\work\app.txt" gives "C:\work". A bare "C:" would mean the current folder of that
    // drive.
    return path.substr(0, cut == 2 && path[1] == L':' ? cut + 1 : cut);
  }
  return CPL_View::IsFolderItem(item) ? CPL_View::ItemPath(item) : std::wstring();
}

// Copies or moves a file or folder into the folder (asking before it overwrites): the new
// path, or "" when nothing was done.
std::wstring CopyMoveFileInto(const CPL_View& view, const std::wstring& folder, const std::wstring& source, bool move) {
  if (folder.empty() || source.empty()) return {};
  const size_t cut = source.find_last_of(L"\\/");
  const std::wstring name = cut == std::wstring::npos ? source : source.substr(cut + 1);
  const wchar_t last = folder.back();
  // A separator is added only if the folder does not end in one, as a drive root does.
  const std::wstring target = (last == L'\\' || last == L'/' ? folder : folder + L"\\") + name;
  // The comparison with the source has to come before the overwrite step. A file dropped on its
  // own folder would otherwise be found as existing and, after a Yes, deleted as the thing to
  // replace.
  if (target.size() > MAX_PATH || SameText(target, source)) return {};
  const DWORD existing = GetFileAttributesW(target.c_str());
  if (existing != INVALID_FILE_ATTRIBUTES) {
    PL_PainterContext* painter = view.Context();
    const std::wstring text = PL_LoadText(30543, 241);
    std::wstring formatted(text.size() + target.size() + 8, L'\0');
    const int length = _snwprintf(formatted.data(), formatted.size(), text.c_str(), target.c_str());
    // _snwprintf returns a negative number when the text does not fit; the question is then shown
    // empty rather than with a wrong length.
    formatted.resize(length < 0 ? 0 : static_cast<size_t>(length));
    if (SyMessageBoxText(view.IdeContext(), painter ? painter->painterWindow : nullptr,
                         PL_LoadText(move ? 30620 : 30621, 81).c_str(), formatted.c_str(),
                         MB_YESNO | MB_ICONQUESTION) != IDYES)
      return {};
    // The old item goes first because MoveFileW fails on an existing target, and a folder would be
    // merged into the old one instead of replacing it.
    const bool removed =
        (existing & FILE_ATTRIBUTE_DIRECTORY) ? PL_DeleteDirectoryTree(target) != 0 : DeleteFileW(target.c_str()) != 0;
    if (!removed) return {};
  }
  const DWORD attributes = GetFileAttributesW(source.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return {};
  if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    const BOOL done =
        move ? MoveFileW(source.c_str(), target.c_str()) : CopyFileW(source.c_str(), target.c_str(), FALSE);
    return done ? target : std::wstring();
  }
  // A folder with all it holds, without the shell's questions.
  std::wstring from = source;
  // The shell reads pFrom and pTo as lists that end with a double null, so the terminators are
  // written into the strings explicitly.
  from.append(2, L'\0');
  // This is the receiving folder, not the full target path: the shell appends the source's own
  // name, which leads to the same path as `target`.
  std::wstring to = folder;
  to.append(2, L'\0');
  SHFILEOPSTRUCTW operation{};
  operation.wFunc = move ? FO_MOVE : FO_COPY;
  operation.pFrom = from.c_str();
  operation.pTo = to.c_str();
  operation.fFlags = FOF_NOCONFIRMATION | FOF_NOCONFIRMMKDIR | FOF_SILENT | FOF_NOERRORUI;
  // The shell can return 0 although parts were aborted, so both signs are needed before the new
  // path is reported.
  return SHFileOperationW(&operation) == 0 && !operation.fAnyOperationsAborted ? target : std::wstring();
}

// The URL of a dropped entry at its new place: the destination's URL with the entry's
// "object" and "type", service "kxl".
std::wstring DroppedEntryURL(IUnknown* dropped, IUnknown* destination) {
  // Both URLs are needed. If either is missing the result is empty, and Drop passes over it when
  // it selects the new items.
  IKX_PropertySet* draggedUrl = UB_ItemUrl(dropped);
  IKX_PropertySet* targetUrl = UB_ItemUrl(destination);
  std::wstring text;
  if (draggedUrl && targetUrl) {
    IKX_PropertySet* made = nullptr;
    if (SUCCEEDED(UB_UrlEdit(targetUrl,
                             {{L"object", UB_UrlValue(draggedUrl, L"object")},
                              {L"type", UB_UrlValue(draggedUrl, L"type")},
                              {L"service", std::wstring(L"kxl")}},
                             &made)) &&
        made) {
      text = UB_UrlToText(made);
      made->Release();
    }
  }
  if (draggedUrl) draggedUrl->Release();
  if (targetUrl) targetUrl->Release();
  return text;
}

// Call this once the file is in its new place: the type is read from the disk, and a path that
// does not exist is labelled "file" even if it was meant as a folder.
std::wstring FileURL(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  const bool folder = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
  IKX_PropertySet* made = nullptr;
  std::wstring text;
  if (SUCCEEDED(UB_UrlEdit(nullptr,
                           {{L"service", std::wstring(L"file")},
                            {L"type", std::wstring(folder ? L"folders" : L"file")},
                            {L"path", path}},
                           &made)) &&
      made) {
    text = UB_UrlToText(made);
    made->Release();
  }
  return text;
}

}  // namespace

// Computes the effect a drop here would have and changes no files or entries, though it may move
// the selection to the library under the pointer. The answer is in `effect`; apart from a null
// `effect` the return value is S_OK, and an exception turns into effect 0.
STDMETHODIMP CPL_BrowserView::DragOver(uint32_t kind, void* data, uint32_t keys, int32_t x, int32_t y, uint32_t allowed,
                                       uint32_t* effect) {
  if (!effect) return E_POINTER;
  *effect = 0;
  try {
    IUB_Browser* browser = Browser();
    if (!browser || !data) return S_OK;
    UINT flags = 0;
    IUB_ProviderItem* hit = nullptr;
    // A failed hit test counts as no item, so the code below has to check only for null.
    if (FAILED(browser->ItemFromPoint(x, y, &flags, &hit))) hit = nullptr;
    IUB_ProviderItem* root = nullptr;
    // Only the list needs its root: its empty background stands for the container it shows. In the
    // tree `root` stays null.
    if (IsList() && FAILED(browser->GetRoot(&root))) root = nullptr;
    if (kind == KX_DRAG_GRIDVALE_OBJECT) {
      const auto* record = static_cast<const PL_ObjectDragRecord*>(data);
      IUnknown* first = FirstItem(record->items);
      const std::wstring type = first ? ItemType(first) : std::wstring();
      // This branch and the next are empty on purpose and leave the effect at 0: nothing is
      // dragged, the list is over its own drag, or the tree is offered a workspace, target or
      // library item.
      if (!first || (IsList() && IsDragging())) {
      } else if (!IsList() && (type == L"Workspaces" || type == L"Targets" || type == L"Library")) {
      } else if (IsEntry(first)) {
        // A runtime library takes no part in copying or moving, whether it is the entry's source,
        // the item under the pointer or the library the list shows.
        const bool runtime = IsRuntimeLibraryItem(first) || IsRuntimeLibraryItem(hit) ||
                             (IsList() && root && IsRuntimeLibraryItem(root));
        if (!runtime) {
          // Highlights the library that would receive the entries.
          if (hit && IsLibraryItem(hit)) {
            browser->DeselectAll();
            browser->SelectDuringDrag(hit);
          }
          // Two places count as a library: its own row or node, and the empty background of a list
          // that currently shows a library.
          const bool onLibrary = ((flags & kOnItem) && hit && IsLibraryItem(hit)) ||
                                 (IsList() && (flags & kNowhere) && root && IsLibraryItem(root));
          if (onLibrary && (LeftDrag(keys) || RightDrag(keys))) {
            // Shift moves if moving is allowed, otherwise the entry is copied. With `allowed` 3,
            // Shift gives 2 and no key gives 1; with `allowed` 1, Shift still gives 1. A link is
            // the last resort, for a left drag from elsewhere over the tree.
            if ((keys & kShift) && (allowed & kMoveEffect)) *effect = kMoveEffect;
            else if (allowed & kCopyEffect) *effect = kCopyEffect;
            else if (!IsList() && LeftDrag(keys) && (allowed & kLinkEffect) && !IsDragging()) *effect = kLinkEffect;
          } else if (!IsList() && (allowed & kLinkEffect) && !IsDragging()) {
            *effect = kLinkEffect;
          }
        }
      } else if ((allowed & kLinkEffect) && !IsDragging()) {
        *effect = kLinkEffect;
      }
      if (first) first->Release();
    } else if (kind == 0) {
      // Files need an item under the pointer; unlike library entries they cannot be dropped on the
      // list's background.
      const std::wstring folder = (flags & kOnItem) ? DropFolder(*this, hit) : std::wstring();
      // The folder is tested first, so the drag's data is not read while the pointer is over
      // something that cannot take files.
      if (!folder.empty() && !DroppedFiles(data).empty()) {
        if ((keys & kShift) && (allowed & kMoveEffect)) *effect = kMoveEffect;
        else if ((keys & kControl) && (allowed & kCopyEffect)) *effect = kCopyEffect;
        else if (allowed & kCopyEffect) *effect = kCopyEffect;
      }
    }
    if (hit) hit->Release();
    if (root) root->Release();
  } catch (...) {
    *effect = 0;
  }
  return S_OK;
}

// Finds the item under the pointer again instead of relying on an earlier DragOver, carries out
// the drop, then announces the change and selects what arrived. The URLs gathered in `dropped`
// link the two halves. Failures show in `effect`, not in the return value, which is S_OK unless
// `effect` is null.
STDMETHODIMP CPL_BrowserView::Drop(uint32_t kind, void* data, uint32_t keys, int32_t x, int32_t y, uint32_t allowed,
                                   uint32_t* effect) {
  if (!effect) return E_POINTER;
  *effect = 0;
  IUB_Browser* browser = Browser();
  if (!browser || !data) return S_OK;
  try {
    UINT flags = 0;
    IUB_ProviderItem* hit = nullptr;
    if (FAILED(browser->ItemFromPoint(x, y, &flags, &hit))) hit = nullptr;
    IUB_ProviderItem* root = nullptr;
    if (IsList() && FAILED(browser->GetRoot(&root))) root = nullptr;
    std::vector<std::wstring> dropped;
    bool changed = false;
    // A list ignores a drag that started in itself.
    if (kind == KX_DRAG_GRIDVALE_OBJECT && !(IsList() && IsDragging())) {
      const auto* record = static_cast<const PL_ObjectDragRecord*>(data);
      std::vector<IUnknown*> items = AllItems(record->items);
      // The library the entries go to.
      IUnknown* library = (flags & kOnItem) && hit && IsLibraryItem(hit)                  ? hit
                          : IsList() && (flags & kNowhere) && root && IsLibraryItem(root) ? root
                                                                                          : nullptr;
      uint32_t chosen = 0;  // the effect the first entry took, the rest follow it
      for (IUnknown* item : items) {
        if (IsEntry(item)) {
          // Tested per entry, because one drag may mix sources. The first hit ends the loop for
          // the remaining items too.
          if (IsRuntimeLibraryItem(item) || IsRuntimeLibraryItem(hit) || (IsList() && IsRuntimeLibraryItem(root))) {
            *effect = 0;
            break;
          }
          // Without a receiving library entries are skipped one by one, so other items in the same
          // drag can still be linked.
          if (!library) continue;
          uint32_t take = chosen;
          if (!take && LeftDrag(keys)) {
            take = (keys & kShift) && (allowed & kMoveEffect) ? kMoveEffect : (allowed & kCopyEffect) ? kCopyEffect : 0;
          } else if (!take && RightDrag(keys) && (allowed & kMoveEffect) && (allowed & kCopyEffect)) {
            // Asked only while nothing is chosen, so a right drag of many entries shows the choice
            // once. Without a painter the answer is 0, the same as a cancel.
            const UINT answer = Painter() ? Painter()->ChooseDropEffect(keys) : 0;
            take = answer == kMoveHere ? kMoveEffect : answer == kCopyHere ? kCopyEffect : 0;
            // Leaves the loop instead of going on, or the question would come up again for the
            // next entry.
            if (!take) break;
          }
          chosen = take;
          // Reached with 0 when the keys and allowed effects permit neither copy nor move.
          if (!take) continue;
          const int done = take == kMoveEffect ? DropMoveEntry(library, item) : DropCopyEntry(library, item);
          *effect = take;
          // Only entries the worker reports as done count as a change and are selected afterwards.
          if (done) {
            changed = true;
            dropped.push_back(DroppedEntryURL(item, library));
          }
        } else if ((allowed & kLinkEffect) && !IsDragging()) {
          IKX_PropertySet* url = UB_ItemUrl(item);
          // Notifications are off just for the navigation below. The outcome is kept in `result`,
          // so they are switched on again after a failure as well.
          SetBrowserLong(L"EnableNotifications", 0);
          HRESULT result = E_FAIL;
          // The list opens the item as its new root, while the tree selects the node with the
          // item's URL.
          if (IsList()) {
            IUB_ProviderItem* provider = nullptr;
            if (SUCCEEDED(item->QueryInterface(IID_IUB_ProviderItem, reinterpret_cast<void**>(&provider))) &&
                provider) {
              result = browser->SetRoot(provider);
              provider->Release();
            }
          } else if (url) {
            result = browser->SelectItem(url, 0);
          }
          SetBrowserLong(L"EnableNotifications", 1);
          if (url) url->Release();
          *effect = SUCCEEDED(result) ? kLinkEffect : 0;
          if (IsList() && SUCCEEDED(result)) UpdateViewCaption();
        }
      }
      // Gives back the references from AllItems. The loop above leaves with break, never with
      // return, so that this line is reached.
      ReleaseAll(items);
    } else if (kind == 0) {
      const std::wstring folder = (flags & kOnItem) ? DropFolder(*this, hit) : std::wstring();
      const std::vector<std::wstring> files = folder.empty() ? std::vector<std::wstring>() : DroppedFiles(data);
      bool move = false;
      bool go = !files.empty();
      // Shift with moving allowed moves; any other left drag needs copying to be allowed, or
      // nothing happens.
      if (go && LeftDrag(keys)) {
        move = (keys & kShift) && (allowed & kMoveEffect);
        go = move || (allowed & kCopyEffect);
      } else if (go && RightDrag(keys) && (allowed & kMoveEffect) && (allowed & kCopyEffect)) {
        const UINT answer = Painter() ? Painter()->ChooseDropEffect(keys) : 0;
        move = answer == kMoveHere;
        go = answer == kMoveHere || answer == kCopyHere;
      } else if (go) {
        // A right drag also lands here when only one effect is allowed: `allowed` 1 copies without
        // asking, `allowed` 2 does nothing.
        go = (allowed & kCopyEffect) != 0;
      }
      for (size_t i = 0; go && i < files.size(); ++i) {
        const std::wstring made = CopyMoveFileInto(*this, folder, files[i], move);
        *effect = move ? kMoveEffect : kCopyEffect;
        // A file that was refused, declined or failed does not stop the ones after it.
        if (made.empty()) continue;
        changed = true;
        dropped.push_back(FileURL(made));
      }
    }
    if (changed) {
      // Announced before the selection below, which looks the new items up by their URLs.
      PL_AnnounceContentsChanged(*this);
      if (Window()) ::SetFocus(Window());
      browser->DeselectAll();
      // A list of libraries cannot show the new entries, so it opens the library they were dropped
      // on before they are selected.
      if (IsList() && hit && root && IsLibraryListItem(root)) browser->SetRoot(hit);
      for (const std::wstring& text : dropped) {
        IKX_PropertySet* url = nullptr;
        // Skips an entry whose URL could not be built or read back; it has still been copied or
        // moved.
        if (text.empty() || FAILED(UB_UrlFromText(text.c_str(), &url)) || !url) continue;
        browser->SelectItem(url, 0);
        url->Release();
        // The tree selects the first only.
        if (!IsList()) break;
      }
    }
    // Reached for refused drops too, so the browser does not stay in its dragging state.
    browser->SetDragging(0);
    if (hit) hit->Release();
    if (root) root->Release();
  } catch (...) {
    *effect = 0;
  }
  return S_OK;
}

// The host's drop on a painter view (0 the tree, 1 the list): the items of the URL texts
// in an IDE drag record, or with `files` nonzero their paths as an OLE drag's CF_HDROP,
// offered at the screen point with the key state and the allowed effects; the effects
// DragOver and Drop answered. E_FAIL without such a view or an item of a URL.
extern "C" HRESULT WINAPI PL_PainterViewDrop(HWND window, int which, int files, int count, const wchar_t* const* texts,
                                             uint32_t keys, int32_t x, int32_t y, uint32_t allowed, uint32_t* over,
                                             uint32_t* dropped) {
  // Cleared first, so a caller reads 0 after any failure. Both pointers may be null.
  if (over) *over = 0;
  if (dropped) *dropped = 0;
  try {
    CPL_LibraryPainter* painter = CPL_LibraryPainter::FromWindow(window);
    // A window without a painter and a `which` other than 0 or 1 both end as a null view.
    auto* view = static_cast<CPL_BrowserView*>(!painter     ? nullptr
                                               : which == 0 ? painter->GetTreeView()
                                               : which == 1 ? painter->GetListView()
                                                            : nullptr);
    if (!view || count < 1 || !texts) return E_FAIL;
    uint32_t first = 0, second = 0;
    IKcObjectList* list = nullptr;
    HRESULT result = PL_ListOfURLs(view->Services(), count, texts, &list);
    IKcEnumUnknown* items = nullptr;
    if (SUCCEEDED(result)) result = list->GetEnumerator(&items);
    if (SUCCEEDED(result) && items) {
      if (files) {
        // The files of the items, as an OLE drag offers them.
        IDataObject* object = nullptr;
        result = PL_CreateFileDataObject(items, &object);
        if (SUCCEEDED(result) && object) {
          // Hover, then drop, with the same arguments, in the order of a real drag. Drop runs
          // whatever DragOver answered and decides for itself.
          view->DragOver(0, object, keys, x, y, allowed, &first);
          view->Drop(0, object, keys, x, y, allowed, &second);
          object->Release();
        }
      } else {
        // The record lives on the stack and only lends `items`, so it is valid for these two
        // calls. One enumerator serves both because the view rewinds it around each walk.
        PL_ObjectDragRecord record{nullptr, nullptr, items, nullptr};
        view->DragOver(KX_DRAG_GRIDVALE_OBJECT, &record, keys, x, y, allowed, &first);
        view->Drop(KX_DRAG_GRIDVALE_OBJECT, &record, keys, x, y, allowed, &second);
      }
    }
    if (items) items->Release();
    if (list) list->Release();
    // Placed after the releases, so a failure part of the way gives back whatever was created.
    if (FAILED(result)) return result;
    if (over) *over = first;
    if (dropped) *dropped = second;
    return S_OK;
  } catch (...) {
    // No C++ exception may leave this C export.
    return E_FAIL;
  }
}
