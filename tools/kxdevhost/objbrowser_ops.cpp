// kxdevhost's object browser (--objbrowser) over kxlibrary's PL_Browser, driven as a user
// drives it:
//   --objbrowser open [OBJECT]   PL_Browser on the IDE context, OBJECT (a class name, or
//                                "OUTER.INNER" for a class declared within another) the object
//                                to show: "opened" | "not opened"
//   --objbrowser open-handle N   PL_Browser with N as the requested class handle
//   --objbrowser tab N           selects tab N as a click does: "tab N TEXT"
//   --objbrowser select LABEL    selects the left pane's item of that label, the left pane
//                                given the focus: "selected" | "not found"
//   --objbrowser pick LABEL      selects the right pane's item of that label, the right
//                                pane focused: "picked" | "not found"
//   --objbrowser expand HEADING  expands the right pane's root item of that label (else the
//                                left pane's item): "expanded" | "not found"
//   --objbrowser left | right    the pane's items: indent (two blanks a level),
//                                "LABEL image=I" (" +" when it has children not shown)
//   --objbrowser command ID      WM_COMMAND ID to the browser window
//   --objbrowser pane left|right ID   the pane's menu command ID, the pane focused first
//   --objbrowser menu left|right the pane menu's items: "ID[ grayed][ checked]"
//   --objbrowser legend          the legend line's text, or "hidden"
//   --objbrowser document        runs the Document window until it shows, keeps its text
//                                (message 3048) and closes it: "document N" (characters)
//   --objbrowser rtf             the kept text
//   --objbrowser picture FILE    the browser window's pixels on the screen (24-bit BMP)
//   --objbrowser close           WM_CLOSE: "closed" | "open"
// and the Korlang branch (PL_KorlangBrowser) in a host window's tree view of two items of its
// own ("first", "second"):
//   --kbrowser new               the tree and the branch: "korlang 0x%08x"
//   --kbrowser expand PATH       PATH the labels from a root joined by ">": "expanded" | "not found"
//   --kbrowser dump              every item as the tree holds it: indent, "LABEL image=I"
//   --kbrowser host              the items the host's own walk (next-item queries) meets
//   --kbrowser paste PATH        a drag of the item begun: the drag service prints "drop TEXT"
//   --kbrowser rclick PATH       a right click on the item: the selection after it ("selected LABEL")
#include "objbrowser_ops.h"

#include <windows.h>
#include <commctrl.h>

#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

#include "host_ops.h"
#include "kxdevcore/kxdevcore_dragdrop.h"
#include "kxlibrary/kxobjectbrowser.h"
#include "kxruntime/rt_class.h"
#include "kxruntime/rt_debug.h"
#include "kxruntime/rt_meta.h"
#include "kxruntime/rt_session.h"
#include "kxsystem.h"

namespace kxdevhost {

namespace {

// The rich-text control's messages: the text's length, and the text (size, buffer).
constexpr UINT kRichTextGetText = 3048;
constexpr UINT kRichTextGetLength = 3049;

std::wstring g_document;

HMODULE Library() {
  static HMODULE library = LoadBeside(L"kxlibrary.dll");
  if (!library) Fail(L"kxlibrary.dll does not load");
  return library;
}

BOOL CALLBACK FindBrowser(HWND window, LPARAM lParam) {
  wchar_t caption[64] = {};
  GetWindowTextW(window, caption, 64);
  if (wcscmp(caption, L"Browser") == 0 && GetDlgItem(window, KXOB_TABS)) {
    *reinterpret_cast<HWND*>(lParam) = window;
    return FALSE;
  }
  return TRUE;
}

HWND Browser(bool required = true) {
  HWND found = nullptr;
  EnumThreadWindows(GetCurrentThreadId(), &FindBrowser, reinterpret_cast<LPARAM>(&found));
  if (!found && required) Fail(L"no object browser is open");
  return found;
}

HWND Pane(int which) {
  HWND control = FindWindowExW(Browser(), nullptr, KXOB_MULTITREE_CLASS, nullptr);
  HWND pane = control ? reinterpret_cast<HWND>(SendMessageW(control, KXOB_MTM_GETPANE, which, 0)) : nullptr;
  if (!pane) Fail(L"the browser has no pane " + std::to_wstring(which));
  return pane;
}

int PaneOf(const std::wstring& name) {
  if (name == L"left") return 1;
  if (name == L"right") return 2;
  Fail(L"left or right, not " + name);
}

std::wstring Label(HWND tree, HTREEITEM item) {
  wchar_t text[4001] = {};
  TVITEMW data{};
  data.mask = TVIF_TEXT | TVIF_HANDLE;
  data.hItem = item;
  data.pszText = text;
  data.cchTextMax = 4000;
  TreeView_GetItem(tree, &data);
  return data.pszText && data.pszText != text ? std::wstring(data.pszText) : std::wstring(text);
}

HTREEITEM Next(HWND tree, HTREEITEM item) {
  if (HTREEITEM child = TreeView_GetChild(tree, item)) return child;
  for (HTREEITEM at = item; at; at = TreeView_GetParent(tree, at))
    if (HTREEITEM next = TreeView_GetNextSibling(tree, at)) return next;
  return nullptr;
}

HTREEITEM Find(HWND tree, const std::wstring& label, bool rootsOnly) {
  for (HTREEITEM item = TreeView_GetRoot(tree); item;
       item = rootsOnly ? TreeView_GetNextSibling(tree, item) : Next(tree, item))
    if (Label(tree, item) == label) return item;
  return nullptr;
}

void Dump(HWND tree) {
  for (HTREEITEM item = TreeView_GetRoot(tree); item; item = Next(tree, item)) {
    int depth = 0;
    for (HTREEITEM up = TreeView_GetParent(tree, item); up; up = TreeView_GetParent(tree, up)) ++depth;
    TVITEMW data{};
    data.mask = TVIF_IMAGE | TVIF_CHILDREN | TVIF_HANDLE;
    data.hItem = item;
    TreeView_GetItem(tree, &data);
    const bool more = data.cChildren && !TreeView_GetChild(tree, item);
    HostLine(std::wstring(static_cast<size_t>(depth) * 2, L' ') + Label(tree, item) + L" image=" +
             std::to_wstring(data.iImage) + (more ? L" +" : L""));
  }
}

// A class handle by name; "OUTER.INNER" a class declared within OUTER.
uint32_t ClassOf(const std::wstring& path) {
  SyIdeContext* context = SyGetIdeContext();
  RtSession* session = context ? context->session : nullptr;
  if (!session) Fail(L"no run-time session");
  std::vector<std::wstring> parts = SplitText(path, L'.');
  // The object is loaded from the first library of the list that holds it.
  int count = 0;
  wchar_t** libraries = RtGetLibraryList(session, &count);
  for (int i = 0; i < count && RT_CLASS_HANDLE_NOT_FOUND(RtFindClassHandle(session, nullptr, parts[0].c_str())); ++i)
    for (uint32_t kind : {16522u, 16517u, 16564u, 16509u, 16510u, 16518u})
      if (!RT_CLASS_HANDLE_NOT_FOUND(RtFindClassOfKind(session, libraries[i], parts[0].c_str(), kind))) break;
  if (libraries) RtSessionFree(session, libraries);
  uint32_t handle = RtFindClassHandle(session, nullptr, parts[0].c_str());
  for (size_t i = 1; i < parts.size() && !RT_CLASS_HANDLE_NOT_FOUND(handle); ++i) {
    uint32_t count = 0, found = RT_CLASS_NOT_FOUND;
    RtClassEntryRef* refs = RtListChildObjects(session, handle, RT_LIST_CLASSES, 2, &count);
    for (uint32_t k = 0; refs && k < count; ++k)
      if (_wcsicmp(refs[k].name, parts[i].c_str()) == 0) found = refs[k].handle;
    if (refs) RtSessionFree(session, refs);
    handle = found;
  }
  if (RT_CLASS_HANDLE_NOT_FOUND(handle)) Fail(L"no class " + path);
  return handle;
}

BOOL CALLBACK FindDocument(HWND window, LPARAM lParam) {
  wchar_t caption[64] = {};
  GetWindowTextW(window, caption, 64);
  if (wcscmp(caption, L"Document") == 0 && GetDlgItem(window, KXOB_DOCUMENT_TEXT)) {
    *reinterpret_cast<HWND*>(lParam) = window;
    return FALSE;
  }
  return TRUE;
}

void CALLBACK ReadDocument(HWND, UINT, UINT_PTR timer, DWORD) {
  HWND document = nullptr;
  EnumThreadWindows(GetCurrentThreadId(), &FindDocument, reinterpret_cast<LPARAM>(&document));
  if (!document) return;
  KillTimer(nullptr, timer);
  HWND text = GetDlgItem(document, KXOB_DOCUMENT_TEXT);
  const LRESULT length = SendMessageW(text, kRichTextGetLength, 0, 0);
  std::vector<wchar_t> buffer(static_cast<size_t>(length > 0 ? length : 0) + 1, 0);
  SendMessageW(text, kRichTextGetText, buffer.size(), reinterpret_cast<LPARAM>(buffer.data()));
  buffer.back() = 0;
  g_document = buffer.data();
  PostMessageW(document, WM_CLOSE, 0, 0);
}

void SelectTab(int tab) {
  HWND browser = Browser();
  HWND tabs = GetDlgItem(browser, KXOB_TABS);
  NMHDR changing{tabs, KXOB_TABS, static_cast<UINT>(TCN_SELCHANGING)};
  SendMessageW(browser, WM_NOTIFY, KXOB_TABS, reinterpret_cast<LPARAM>(&changing));
  TabCtrl_SetCurSel(tabs, tab);
  NMHDR changed{tabs, KXOB_TABS, static_cast<UINT>(TCN_SELCHANGE)};
  SendMessageW(browser, WM_NOTIFY, KXOB_TABS, reinterpret_cast<LPARAM>(&changed));
  wchar_t text[121] = {};
  TCITEMW item{};
  item.mask = TCIF_TEXT;
  item.pszText = text;
  item.cchTextMax = 120;
  TabCtrl_GetItem(tabs, tab, &item);
  HostLine(L"tab " + std::to_wstring(tab) + L" " + text);
}

void Menu(HWND pane) {
  static const UINT kCommands[] = {20060, 20050, 20048, 20049, 20059, 20055, 20053, 20054, 20051, 20052};
  for (UINT id : kCommands) {
    const LRESULT state = SendMessageW(pane, KXOB_BTM_GETMENUSTATE, id, 0xFFFF);
    if (state == static_cast<LRESULT>(-1) || state == 0xFFFF) continue;
    std::wstring line = std::to_wstring(id);
    if (state & MF_GRAYED) line += L" grayed";
    if (state & MF_CHECKED) line += L" checked";
    HostLine(line);
  }
}

// ---- The Korlang branch.

HWND g_korlangHost = nullptr;
HWND g_korlangTree = nullptr;

// The drag service of the host: a drag prints the text it carries.
class DragService final : public IKX_DragDrop {
 public:
  STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (!IsEqualIID(iid, IID_IUnknown) && !IsEqualIID(iid, IID_IKX_DragDrop)) return E_NOINTERFACE;
    *object = static_cast<IKX_DragDrop*>(this);
    return S_OK;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return 2; }
  STDMETHODIMP_(ULONG) Release() override { return 1; }
  STDMETHODIMP RegisterTarget(HWND, IKX_DropTarget*) override { return S_OK; }
  STDMETHODIMP RevokeTarget(HWND) override { return S_OK; }
  STDMETHODIMP_(uint32_t) DoDragLoop(uint32_t, void* data, IDropSource*, uint32_t, uint32_t) override {
    HostLine(L"drop " + std::wstring(data ? static_cast<const wchar_t*>(data) : L""));
    return 0;
  }
  STDMETHODIMP RegisterOleTarget(HWND, IKX_DropTarget*) override { return S_OK; }
  STDMETHODIMP RevokeOleTarget(HWND) override { return S_OK; }
} g_drag;

// The tree view's own procedure: the items as the tree holds them, none hidden.
HTREEITEM Raw(HTREEITEM item, UINT code) {
  static WNDPROC own = reinterpret_cast<WNDPROC>(GetClassLongPtrW(g_korlangTree, GCLP_WNDPROC));
  return reinterpret_cast<HTREEITEM>(
      CallWindowProcW(own, g_korlangTree, TVM_GETNEXTITEM, code, reinterpret_cast<LPARAM>(item)));
}

HTREEITEM RawNext(HTREEITEM item) {
  if (HTREEITEM child = Raw(item, TVGN_CHILD)) return child;
  for (HTREEITEM at = item; at; at = Raw(at, TVGN_PARENT))
    if (HTREEITEM next = Raw(at, TVGN_NEXT)) return next;
  return nullptr;
}

HTREEITEM RawFind(const std::wstring& path) {
  HTREEITEM level = Raw(nullptr, TVGN_ROOT), found = nullptr;
  for (const std::wstring& label : SplitText(path, L'>')) {
    found = nullptr;
    for (HTREEITEM item = level; item && !found; item = Raw(item, TVGN_NEXT))
      if (Label(g_korlangTree, item) == label) found = item;
    if (!found) return nullptr;
    level = Raw(found, TVGN_CHILD);
  }
  return found;
}

void KorlangNew() {
  static ATOM registered = 0;
  if (!registered) {
    WNDCLASSW kind{};
    kind.lpfnWndProc = DefWindowProcW;
    kind.hInstance = GetModuleHandleW(nullptr);
    kind.lpszClassName = L"KxdevhostKorlangHost";
    registered = RegisterClassW(&kind);
  }
  g_korlangHost = CreateWindowExW(0, L"KxdevhostKorlangHost", L"Korlang", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 400,
                                  500, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  g_korlangTree = CreateWindowExW(
      0, WC_TREEVIEWW, L"",
      WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_EDITLABELS | TVS_SHOWSELALWAYS, 0,
      0, 380, 460, g_korlangHost, nullptr, GetModuleHandleW(nullptr), nullptr);
  if (!g_korlangTree) Fail(L"the host's tree view is not made");
  for (const wchar_t* label : {L"first", L"second"}) {
    TVINSERTSTRUCTW insert{};
    insert.hParent = TVI_ROOT;
    insert.hInsertAfter = TVI_LAST;
    insert.item.mask = TVIF_TEXT;
    insert.item.pszText = const_cast<wchar_t*>(label);
    TreeView_InsertItem(g_korlangTree, &insert);
  }
  ISyServiceProvider* services = SyGetIdeContext()->services;
  services->RegisterService(IID_IKX_DragDrop, &g_drag);
  auto start =
      reinterpret_cast<PL_KorlangBrowserFn>(reinterpret_cast<void*>(GetProcAddress(Library(), "PL_KorlangBrowser")));
  if (!start) Fail(L"kxlibrary.dll has no PL_KorlangBrowser");
  HostLine(L"korlang " + HexCode(static_cast<uint32_t>(start(services, g_korlangTree))));
}

void KorlangOperation(const std::vector<std::wstring>& args, size_t& next) {
  const std::wstring operation = TakeArgument(args, next, L"OPERATION");
  if (operation == L"new") {
    KorlangNew();
    return;
  }
  if (!g_korlangTree) Fail(L"--kbrowser new first");
  if (operation == L"expand") {
    HTREEITEM item = RawFind(TakeArgument(args, next, L"PATH"));
    if (item) TreeView_Expand(g_korlangTree, item, TVE_EXPAND);
    HostLine(item ? L"expanded" : L"not found");
  } else if (operation == L"dump") {
    for (HTREEITEM item = Raw(nullptr, TVGN_ROOT); item; item = RawNext(item)) {
      int depth = 0;
      for (HTREEITEM up = Raw(item, TVGN_PARENT); up; up = Raw(up, TVGN_PARENT)) ++depth;
      TVITEMW data{};
      data.mask = TVIF_IMAGE | TVIF_HANDLE;
      data.hItem = item;
      TreeView_GetItem(g_korlangTree, &data);
      HostLine(std::wstring(static_cast<size_t>(depth) * 2, L' ') + Label(g_korlangTree, item) + L" image=" +
               std::to_wstring(data.iImage));
    }
  } else if (operation == L"host") {
    for (HTREEITEM item = TreeView_GetRoot(g_korlangTree); item; item = Next(g_korlangTree, item))
      HostLine(Label(g_korlangTree, item));
  } else if (operation == L"paste") {
    HTREEITEM item = RawFind(TakeArgument(args, next, L"PATH"));
    if (!item) Fail(L"no such item");
    TVITEMW data{};
    data.mask = TVIF_PARAM | TVIF_HANDLE;
    data.hItem = item;
    TreeView_GetItem(g_korlangTree, &data);
    NMTREEVIEWW note{};
    note.hdr = NMHDR{g_korlangTree, static_cast<UINT_PTR>(GetDlgCtrlID(g_korlangTree)), TVN_BEGINDRAGW};
    note.itemNew.hItem = item;
    note.itemNew.lParam = data.lParam;
    note.itemNew.mask = TVIF_HANDLE | TVIF_PARAM;
    SendMessageW(g_korlangHost, WM_NOTIFY, note.hdr.idFrom, reinterpret_cast<LPARAM>(&note));
  } else if (operation == L"rclick") {
    HTREEITEM item = RawFind(TakeArgument(args, next, L"PATH"));
    if (!item) Fail(L"no such item");
    RECT rect{};
    std::memcpy(&rect, &item, sizeof item);  // the message reads the item from the rectangle
    SendMessageW(g_korlangTree, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&rect));
    const LPARAM at = MAKELPARAM((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
    SendMessageW(g_korlangTree, WM_RBUTTONDOWN, MK_RBUTTON, at);
    SendMessageW(g_korlangTree, WM_RBUTTONUP, 0, at);
    Settle();
    HTREEITEM selected = TreeView_GetSelection(g_korlangTree);
    HostLine(L"selected " + (selected ? Label(g_korlangTree, selected) : std::wstring(L"-")));
  } else {
    Fail(L"unknown --kbrowser operation " + operation);
  }
}

}  // namespace

void KorlangBrowserOperation(const std::vector<std::wstring>& args, size_t& next) {
  KorlangOperation(args, next);
  Settle();
}

void ObjectBrowserOperation(const std::vector<std::wstring>& args, size_t& next) {
  const std::wstring operation = TakeArgument(args, next, L"OPERATION");
  if (operation == L"open") {
    auto open = reinterpret_cast<PL_BrowserFn>(reinterpret_cast<void*>(GetProcAddress(Library(), "PL_Browser")));
    if (!open) Fail(L"kxlibrary.dll has no PL_Browser");
    uint32_t handle = RT_CLASS_NOT_FOUND;
    const bool object = HasArgument(args, next) && args[next].rfind(L"--", 0) != 0;
    if (object) handle = ClassOf(TakeArgument(args, next, L"OBJECT"));
    const int opened = open(SyGetIdeContext(), object ? &handle : nullptr);
    Settle();
    HostLine(opened ? L"opened" : L"not opened");
  } else if (operation == L"open-handle") {
    // A raw class handle as the request, whatever it holds.
    auto open = reinterpret_cast<PL_BrowserFn>(reinterpret_cast<void*>(GetProcAddress(Library(), "PL_Browser")));
    if (!open) Fail(L"kxlibrary.dll has no PL_Browser");
    const std::wstring text = TakeArgument(args, next, L"HANDLE");
    const auto handle = static_cast<uint32_t>(wcstoul(text.c_str(), nullptr, 0));
    const int opened = open(SyGetIdeContext(), &handle);
    Settle();
    HostLine(opened ? L"opened" : L"not opened");
  } else if (operation == L"tab") {
    SelectTab(static_cast<int>(TakeNumber(args, next, L"N")));
  } else if (operation == L"select") {
    const std::wstring label = TakeArgument(args, next, L"LABEL");
    HWND left = Pane(1);
    HTREEITEM item = Find(left, label, false);
    if (item) {
      // As a press on the pane does: the left pane has the focus.
      SetFocus(left);
      using FocusFn = void(WINAPI*)(HWND);
      if (auto focus =
              reinterpret_cast<FocusFn>(reinterpret_cast<void*>(GetProcAddress(Library(), "PL_SetBrowserLeftFocus"))))
        focus(left);
      TreeView_SelectItem(left, item);
    }
    HostLine(item ? L"selected" : L"not found");
  } else if (operation == L"pick") {
    const std::wstring label = TakeArgument(args, next, L"LABEL");
    HWND right = Pane(2);
    HTREEITEM item = Find(right, label, false);
    if (item) {
      SetFocus(right);
      TreeView_SelectItem(right, item);
    }
    HostLine(item ? L"picked" : L"not found");
  } else if (operation == L"expand") {
    const std::wstring label = TakeArgument(args, next, L"HEADING");
    HWND tree = Pane(2);
    HTREEITEM item = Find(tree, label, true);
    if (!item) item = Find(tree = Pane(1), label, false);
    if (item) TreeView_Expand(tree, item, TVE_EXPAND);
    HostLine(item ? L"expanded" : L"not found");
  } else if (operation == L"left" || operation == L"right") {
    Dump(Pane(operation == L"left" ? 1 : 2));
  } else if (operation == L"command") {
    SendMessageW(Browser(), WM_COMMAND, static_cast<WPARAM>(TakeNumber(args, next, L"ID")), 0);
  } else if (operation == L"pane") {
    HWND pane = Pane(PaneOf(TakeArgument(args, next, L"left|right")));
    const auto id = static_cast<UINT>(TakeNumber(args, next, L"ID"));
    SetFocus(pane);
    SendMessageW(pane, WM_COMMAND, MAKEWPARAM(id, 0), 0);
  } else if (operation == L"menu") {
    Menu(Pane(PaneOf(TakeArgument(args, next, L"left|right"))));
  } else if (operation == L"legend") {
    HWND text = GetDlgItem(Browser(), KXOB_LEGEND_TEXT);
    wchar_t legend[256] = {};
    GetWindowTextW(text, legend, 256);
    HostLine(IsWindowVisible(text) ? std::wstring(legend) : L"hidden");
  } else if (operation == L"document") {
    g_document.clear();
    const UINT_PTR timer = SetTimer(nullptr, 0, 50, &ReadDocument);
    SendMessageW(Browser(), WM_COMMAND, 10036, 0);
    KillTimer(nullptr, timer);
    HostLine(L"document " + std::to_wstring(g_document.size()));
  } else if (operation == L"rtf") {
    HostLine(g_document);
  } else if (operation == L"picture") {
    const std::wstring path = TakeArgument(args, next, L"FILE");
    RECT box{};
    GetWindowRect(Browser(), &box);
    Settle();
    if (!SaveScreen(box, WinePathOf(path))) Fail(L"the picture is not written: " + path);
    HostLine(L"picture");
  } else if (operation == L"close") {
    SendMessageW(Browser(), WM_CLOSE, 0, 0);
    Settle();
    HostLine(Browser(false) ? L"open" : L"closed");
  } else {
    Fail(L"unknown --objbrowser operation " + operation);
  }
}

}  // namespace kxdevhost
