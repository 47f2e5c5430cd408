// kxdevhost's --libpainter drag (drag_ops.h).
#include "drag_ops.h"

#include <windows.h>
#include <ole2.h>
#include <shellapi.h>
#include <commctrl.h>

#include <stdint.h>

#include <cwchar>
#include <vector>

#include "host_ops.h"
#include "kxcommon/kc_objlist.h"
#include "kxcommon/kc_string.h"
#include "kxlibrary/kxbrowserview.h"
#include "libpainter_ops.h"
#include "kxsystem.h"

namespace {

std::wstring FormatName(CLIPFORMAT format) {
  if (format == CF_HDROP) return L"CF_HDROP";
  wchar_t name[256] = {};
  if (GetClipboardFormatNameW(format, name, 256) > 0) return name;
  return std::to_wstring(format);
}

struct Recording {
  GitSvnHost* host;
  bool clip;
  bool fromView;  // a drag a painter view began: the loop's record is described
};

// The IDE object drag record's fields, in their order.
struct ObjectDragRecord {
  IKcString* url;
  IKcString* paste;
  IKcEnumUnknown* items;
  void* painter;
};

// What the host's drop target is offered.
HRESULT CALLBACK Record(void* data, IDataObject* object, IDropSource* source, uint32_t, void* record,
                        uint32_t* effect) {
  auto* recording = static_cast<Recording*>(data);
  GitSvnHost& host = *recording->host;
  if (effect) *effect = 0;
  if (!object) {
    host.line(L"loop");
    if (recording->fromView && record) {
      const auto* fields = static_cast<const ObjectDragRecord*>(record);
      const wchar_t* url = nullptr;
      if (!fields->url || FAILED(fields->url->GetText(&url)) || !url || !*url) url = L"-";
      int count = 0;
      if (fields->items) {
        fields->items->Reset();
        IUnknown* item = nullptr;
        ULONG fetched = 0;
        while (fields->items->Next(1, &item, &fetched) == S_OK && fetched == 1) {
          if (item) item->Release();
          ++count;
        }
        fields->items->Reset();
      }
      host.line(std::wstring(L"record ") + url + L" " + std::to_wstring(count) +
                (fields->painter ? L" painter" : L" -"));
    }
    return S_OK;
  }
  if (recording->clip) {
    HRESULT result = OleSetClipboard(object);
    if (SUCCEEDED(result)) result = OleFlushClipboard();
    return result;
  }
  (void)record;
  IEnumFORMATETC* formats = nullptr;
  std::vector<FORMATETC> offered;
  if (SUCCEEDED(object->EnumFormatEtc(DATADIR_GET, &formats)) && formats) {
    FORMATETC format{};
    ULONG fetched = 0;
    while (formats->Next(1, &format, &fetched) == S_OK && fetched == 1) offered.push_back(format);
    formats->Release();
  }
  for (const FORMATETC& format : offered) host.line(L"format " + FormatName(format.cfFormat));
  // The data object's answers: the set direction, a fetch of two and another of one from a
  // fresh enumerator, and a request of the format it does not offer.
  IEnumFORMATETC* set = nullptr;
  const HRESULT setResult = object->EnumFormatEtc(DATADIR_SET, &set);
  if (set) set->Release();
  std::wstring answers = L"answers set=" + kxdevhost::HexCode(static_cast<uint32_t>(setResult));
  if (SUCCEEDED(object->EnumFormatEtc(DATADIR_GET, &formats)) && formats) {
    FORMATETC got[2]{};
    ULONG fetched = 9;
    answers += L" next2=" + kxdevhost::HexCode(static_cast<uint32_t>(formats->Next(2, got, &fetched)));
    answers += L"/" + std::to_wstring(fetched);
    fetched = 9;
    answers += L" again=" + kxdevhost::HexCode(static_cast<uint32_t>(formats->Next(1, got, &fetched)));
    answers += L"/" + std::to_wstring(fetched);
    formats->Reset();
    fetched = 9;
    answers += L" reset=" + kxdevhost::HexCode(static_cast<uint32_t>(formats->Next(1, got, &fetched)));
    answers += L"/" + std::to_wstring(fetched);
    formats->Release();
  }
  FORMATETC other{static_cast<CLIPFORMAT>(offered.empty() || offered[0].cfFormat != CF_HDROP ? CF_HDROP : CF_TEXT),
                  nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
  answers += L" other=" + kxdevhost::HexCode(static_cast<uint32_t>(object->QueryGetData(&other)));
  if (!offered.empty()) {
    FORMATETC aspect = offered[0];
    aspect.dwAspect = DVASPECT_ICON;
    answers += L" aspect=" + kxdevhost::HexCode(static_cast<uint32_t>(object->QueryGetData(&aspect)));
  }
  host.line(answers);
  // The drop source: Escape, both buttons, the left one held, none, and its feedback.
  if (source)
    host.line(L"source escape=" +
              kxdevhost::HexCode(static_cast<uint32_t>(source->QueryContinueDrag(TRUE, MK_LBUTTON))) + L" both=" +
              kxdevhost::HexCode(static_cast<uint32_t>(source->QueryContinueDrag(FALSE, MK_LBUTTON | MK_RBUTTON))) +
              L" left=" + kxdevhost::HexCode(static_cast<uint32_t>(source->QueryContinueDrag(FALSE, MK_LBUTTON))) +
              L" none=" + kxdevhost::HexCode(static_cast<uint32_t>(source->QueryContinueDrag(FALSE, 0))) +
              L" feedback=" + kxdevhost::HexCode(static_cast<uint32_t>(source->GiveFeedback(DROPEFFECT_COPY))));
  for (FORMATETC format : offered) {
    if (format.cfFormat == CF_HDROP) {
      STGMEDIUM medium{};
      if (SUCCEEDED(object->GetData(&format, &medium))) {
        HDROP drop = static_cast<HDROP>(medium.hGlobal);
        const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
        for (UINT i = 0; i < count; ++i) {
          std::wstring path(DragQueryFileW(drop, i, nullptr, 0) + 1, L'\0');
          DragQueryFileW(drop, i, path.data(), static_cast<UINT>(path.size()));
          path.resize(wcslen(path.c_str()));
          host.line(L"drop " + path);
        }
        ReleaseStgMedium(&medium);
      }
    } else {
      // An object drag of this process: the record's address without a format.
      uint32_t address[4] = {};
      if (SUCCEEDED(object->GetData(nullptr, reinterpret_cast<STGMEDIUM*>(address))))
        host.line(L"object " + kxdevhost::HexCode(address[0]));
    }
  }
  if (effect) *effect = DROPEFFECT_COPY;
  return DRAGDROP_S_DROP;
}

}  // namespace

namespace {

using UseViewFn = HRESULT(WINAPI*)(HWND, int, IUB_Browser**, HWND*);

// The browser control of the painter's tree view (list false) or list view, through
// PL_PainterUseView; null, after the line "no view", without one.
HWND ViewControl(GitSvnHost& host, UseViewFn use, bool list) {
  IUB_Browser* browser = nullptr;
  HWND view = nullptr;
  HWND control = nullptr;
  if (!LibPainterWindow() || FAILED(use(LibPainterWindow(), list ? 1 : 0, &browser, &view)) || !browser ||
      FAILED(browser->GetControl(&control)) || !control) {
    if (browser) browser->Release();
    host.line(L"no view");
    return nullptr;
  }
  browser->Release();
  return control;
}

// A painter view's browser control told that a drag begins on its selection (the tree's
// selected node, the list's first selected row), as a mouse drag tells it.
void DragView(GitSvnHost& host) {
  const std::wstring which = host.take(L"tree|list");
  if (which != L"tree" && which != L"list") kxdevhost::Fail(L"--libpainter drag-view takes tree or list");
  const bool list = which == L"list";
  bool clip = false;
  if (host.moreArguments()) clip = host.take(L"clip") == L"clip";
  OleInitialize(nullptr);
  HMODULE library = kxdevhost::LoadBeside(L"kxlibrary.dll");
  using RunnerFn = void(WINAPI*)(void*, void*);
  auto use = library
                 ? reinterpret_cast<UseViewFn>(reinterpret_cast<void*>(GetProcAddress(library, "PL_PainterUseView")))
                 : nullptr;
  auto runner = library
                    ? reinterpret_cast<RunnerFn>(reinterpret_cast<void*>(GetProcAddress(library, "PL_SetDragRunner")))
                    : nullptr;
  if (!use || !runner) kxdevhost::Fail(L"kxlibrary.dll lacks PL_PainterUseView or PL_SetDragRunner");
  const HWND control = ViewControl(host, use, list);
  if (!control) return;
  const UINT_PTR id = static_cast<UINT_PTR>(GetDlgCtrlID(control));
  Recording recording{&host, clip, true};
  bool begun = false;
  runner(reinterpret_cast<void*>(&Record), &recording);
  if (list) {
    const int row = ListView_GetNextItem(control, -1, LVNI_SELECTED);
    if (row >= 0) {
      NMLISTVIEW notice{};
      notice.hdr = {control, id, static_cast<UINT>(LVN_BEGINDRAG)};
      notice.iItem = row;
      SendMessageW(GetParent(control), WM_NOTIFY, id, reinterpret_cast<LPARAM>(&notice));
      begun = true;
    }
  } else if (HTREEITEM node = TreeView_GetSelection(control)) {
    TVITEMW item{};
    item.mask = TVIF_HANDLE | TVIF_PARAM;
    item.hItem = node;
    if (TreeView_GetItem(control, &item)) {
      NMTREEVIEWW notice{};
      notice.hdr = {control, id, static_cast<UINT>(TVN_BEGINDRAGW)};
      notice.itemNew = item;
      SendMessageW(GetParent(control), WM_NOTIFY, id, reinterpret_cast<LPARAM>(&notice));
      begun = true;
    }
  }
  runner(nullptr, nullptr);
  host.line(begun ? L"dragged" : L"no item");
}

// The screen point of the row or node whose text is the label (the list's background below
// its rows for "-"); false when there is none.
bool PointOfLabel(HWND control, bool list, const std::wstring& label, POINT* at) {
  RECT box{};
  if (list) {
    if (label == L"-") {
      RECT client{};
      GetClientRect(control, &client);
      const int count = ListView_GetItemCount(control);
      RECT last{};
      if (count > 0 && ListView_GetItemRect(control, count - 1, &last, LVIR_BOUNDS) && last.bottom + 4 >= client.bottom)
        return false;
      *at = {client.right / 2, client.bottom - 2};
      return ClientToScreen(control, at) != FALSE;
    }
    LVFINDINFOW find{};
    find.flags = LVFI_STRING;
    find.psz = label.c_str();
    const int row = static_cast<int>(
        SendMessageW(control, LVM_FINDITEMW, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&find)));
    if (row < 0 || !ListView_GetItemRect(control, row, &box, LVIR_LABEL)) return false;
  } else {
    HTREEITEM found = nullptr;
    for (HTREEITEM node = TreeView_GetRoot(control); node && !found; node = TreeView_GetNextVisible(control, node)) {
      wchar_t text[261] = {};
      TVITEMW item{};
      item.mask = TVIF_TEXT | TVIF_HANDLE;
      item.hItem = node;
      item.pszText = text;
      item.cchTextMax = 260;
      if (TreeView_GetItem(control, &item) && label == text) found = node;
    }
    if (!found || !TreeView_GetItemRect(control, found, &box, TRUE)) return false;
  }
  *at = {(box.left + box.right) / 2, (box.top + box.bottom) / 2};
  return ClientToScreen(control, at) != FALSE;
}

// A drop on a painter view's row or node: the items of the URLs as an IDE drag (or, with
// "files", their paths as a file drag) with the key state and the allowed effects; the
// effects the view answered to the drag over it and to the drop.
void DropView(GitSvnHost& host) {
  const std::wstring which = host.take(L"tree|list");
  if (which != L"tree" && which != L"list") kxdevhost::Fail(L"--libpainter drop-view takes tree or list");
  const bool list = which == L"list";
  const std::wstring label = host.take(L"LABEL");
  const uint32_t keys = static_cast<uint32_t>(wcstoul(host.take(L"KEYS").c_str(), nullptr, 0));
  const uint32_t allowed = static_cast<uint32_t>(wcstoul(host.take(L"ALLOWED").c_str(), nullptr, 0));
  bool files = false;
  std::vector<std::wstring> urls;
  while (host.moreArguments()) {
    const std::wstring argument = host.takePath(L"URL");
    if (argument == L"files") files = true;
    else urls.push_back(argument);
  }
  if (urls.empty()) kxdevhost::Fail(L"--libpainter drop-view takes tree|list LABEL KEYS ALLOWED [files] URL...");
  OleInitialize(nullptr);
  HMODULE library = kxdevhost::LoadBeside(L"kxlibrary.dll");
  using DropFn = HRESULT(WINAPI*)(HWND, int, int, int, const wchar_t* const*, uint32_t, int32_t, int32_t, uint32_t,
                                  uint32_t*, uint32_t*);
  auto use = library
                 ? reinterpret_cast<UseViewFn>(reinterpret_cast<void*>(GetProcAddress(library, "PL_PainterUseView")))
                 : nullptr;
  auto drop = library ? reinterpret_cast<DropFn>(reinterpret_cast<void*>(GetProcAddress(library, "PL_PainterViewDrop")))
                      : nullptr;
  if (!use || !drop) kxdevhost::Fail(L"kxlibrary.dll lacks PL_PainterUseView or PL_PainterViewDrop");
  const HWND control = ViewControl(host, use, list);
  if (!control) return;
  POINT at{};
  if (!PointOfLabel(control, list, label, &at)) {
    host.line(L"no item " + label);
    return;
  }
  std::vector<const wchar_t*> texts;
  for (const std::wstring& url : urls) texts.push_back(url.c_str());
  uint32_t over = 0, dropped = 0;
  const HRESULT result = drop(LibPainterWindow(), list ? 1 : 0, files ? 1 : 0, static_cast<int>(texts.size()),
                              texts.data(), keys, at.x, at.y, allowed, &over, &dropped);
  if (FAILED(result)) host.line(kxdevhost::HexCode(static_cast<uint32_t>(result)));
  else host.line(L"over " + std::to_wstring(over) + L" drop " + std::to_wstring(dropped));
}

}  // namespace

bool DragOperation(const std::wstring& verb, GitSvnHost& host) {
  if (verb == L"drop-view") {
    DropView(host);
    return true;
  }
  if (verb == L"drag-view") {
    DragView(host);
    return true;
  }
  if (verb != L"drag") return false;
  std::vector<std::wstring> urls;
  bool clip = false;
  while (host.moreArguments()) {
    const std::wstring argument = host.takePath(L"URL");
    if (argument == L"clip") clip = true;
    else urls.push_back(argument);
  }
  if (urls.empty()) kxdevhost::Fail(L"--libpainter drag takes URL...");
  OleInitialize(nullptr);
  HMODULE library = kxdevhost::LoadBeside(L"kxlibrary.dll");
  using DragFn = HRESULT(WINAPI*)(IUnknown*, int, const wchar_t* const*, void*, void*);
  auto drag =
      library ? reinterpret_cast<DragFn>(reinterpret_cast<void*>(GetProcAddress(library, "PL_DragURLs"))) : nullptr;
  if (!drag) kxdevhost::Fail(L"kxlibrary.dll lacks PL_DragURLs");
  std::vector<const wchar_t*> texts;
  for (const std::wstring& url : urls) texts.push_back(url.c_str());
  SyIdeContext* context = SyGetIdeContext();
  Recording recording{&host, clip, false};
  const HRESULT result = drag(context ? context->services : nullptr, static_cast<int>(texts.size()), texts.data(),
                              reinterpret_cast<void*>(&Record), &recording);
  host.line(kxdevhost::HexCode(static_cast<uint32_t>(result)));
  return true;
}
