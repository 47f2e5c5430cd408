// kxdevhost's tree and list browsers of kxlibrary, each in a host window of --size,
// driven as their owners drive them (the last browser made is the current one):
//   --tbrowser new URL [CONFIG]   a tree browser rooted at the item of the URL ("0x%08x"),
//                                 CONFIG its object-type configuration
//   --tbrowser expand|collapse|select|click|dblclick|rename PATH [TEXT]
//                                 PATH the labels from the root joined by ">"
//   --tbrowser key VK             a key pressed in the tree (13 Enter, 116 F5)
//   --tbrowser newfolder PATH NAME|-   "New Folder" in the node's folder ("new LABEL"), its
//                                 label edited to NAME
//   --tbrowser edit PATH          a label edit begun on the control ("editing"|"refused")
//   --tbrowser history | selected | close | idle (the idle requests run, "idle N")
//   --tbrowser broadcast CODE     the code on the IDE's notification service, a 32-bit answer
//                                 as its data ("answer N")
//   --tbrowser root URL | back | forward | refresh   ("0x%08x")
//   --tbrowser menu PATH|-        the context menu of the node (or of none), one line per
//                                 entry "ID LABEL[ grayed][ checked]" (sub-menus indented)
//   --tbrowser choose ID          runs the command ID of the last menu
//   --tbrowser dump               the shown nodes: indent, "LABEL image=I state=S[ +]"
//                                 (+: not expanded, with children; " bold" the current target)
//   --tbrowser picture FILE       the browser window's pixels on the screen (24-bit BMP)
//   --tbrowser live               "browsers N", "items N"
//   --lbrowser new URL            a list browser with the five default columns
//   --lbrowser columns TEXT       "ColumnLayout" ("0x%08x")
//   --lbrowser widths TEXT | sortinfo TEXT   "ColumnWidths" / "ColumnSortingInfo" set
//   --lbrowser get columns|widths|sort       the headers (TAB-joined) / the properties
//   --lbrowser sort N [a|d|tna|tnd]          "ColumnSortingInfo" N,CODE ("0x%08x")
//   --lbrowser header N           a click on the header of column N
//   --lbrowser rows               the headers, then each row's cells, TAB-joined
//   --lbrowser select LABEL...    selects the rows of those labels
//   --lbrowser selected           the selected rows, "selected LABEL" each
//   --lbrowser open LABEL         selects the row and double-clicks it
//   --lbrowser root URL | back | forward | up | menu LABEL|- | choose ID | picture FILE
// Each browser notification prints "bnotify 0x%08x LABEL|-" as it arrives; commands that
// reach the host window print "command ID".
#include <windows.h>
#include <commctrl.h>

#include <cwchar>
#include <string>
#include <vector>

#include "browser_ops.h"
#include "host_ops.h"
#include "kxcommon/kc_string.h"
#include "kxcommon/kc_url.h"
#include "kxdevcore/kxdevcore.h"
#include "kxdevcore/kxdevcore_images.h"
#include "kxlibrary/kxbrowserview.h"
#include "kxsystem.h"
#include "objbrowser_ops.h"
#include "painter_ops.h"

namespace kxdevhost {

namespace {

// Runs tree and list browsers in host windows and drives their controls with the messages and
// notifications that a user's input would bring, printing results as lines. BrowserOperation picks
// the kind; TreeOperation and ListOperation then take the newest open browser of that kind from
// g_browsers, try the operations common to both, and then their own. Making a browser first sets
// up the services and the listener that prints notifications. A browser made here has a host
// window and is closed here, while an adopted one has no host and stays its window's own.
// BrowserShutdown has to come after the last operation.
struct Shown {
  IUB_Browser* browser = nullptr;
  HWND host = nullptr;
  bool list = false;
  bool adopted = false;  // shown by another window, which closes it
};

// In order of making, so the newest is at the back. A closed browser leaves its entry with a null
// browser pointer, which the searches pass over. Adding an entry can move the others, so a
// reference from Current must not be used after that.
std::vector<Shown> g_browsers;
// Loaded when the first export is asked for and kept for the later ones.
HMODULE g_library = nullptr;
// Also the mark that EnsurePublisher has run: while it is set, the services and the subscription
// are not set up again. The reference is held until BrowserShutdown.
IKX_Publisher* g_publisher = nullptr;
// The lines of the last menu read. ReadMenu fills it from inside the menu's own message loop, and
// ContextMenu clears it before and prints it after.
std::vector<std::wstring> g_menu;

// A null string object, a failed read and an empty text all give an empty string.
std::wstring Text(IKcString* text) {
  const wchar_t* chars = nullptr;
  std::wstring shown;
  if (text && SUCCEEDED(text->GetText(&chars)) && chars) shown = chars;
  return shown;
}

// A missing object, an object without properties and a key that cannot be read all give an empty
// string, so callers can pass an item without checking it first.
std::wstring Property(IUnknown* object, const wchar_t* key) {
  IKX_PropertySet* set = nullptr;
  std::wstring value;
  if (!object || FAILED(object->QueryInterface(IID_IKX_PropertySet, reinterpret_cast<void**>(&set))) || !set)
    return value;
  IKcString* name = nullptr;
  IKcString* text = nullptr;
  // Each step runs only if the one before succeeded. The pointers therefore may still be null
  // below, and each is tested before its release.
  if (SUCCEEDED(KcStringCreate(key, &name)) && SUCCEEDED(set->GetPropertyAsString(name, &text))) value = Text(text);
  if (text) text->Release();
  if (name) name->Release();
  set->Release();
  return value;
}

// Does not return null: a missing library or export ends the program with a message, so callers
// can call the result at once.
FARPROC LibraryExport(const char* name) {
  if (!g_library) g_library = LoadBeside(L"kxlibrary.dll");
  FARPROC entry = g_library ? GetProcAddress(g_library, name) : nullptr;
  if (!entry) Fail(L"kxlibrary.dll has no " + std::wstring(name, name + strlen(name)));
  return entry;
}

// The pointer is borrowed from the context, with no reference added, so callers do not release it.
IUnknown* Services() {
  SyIdeContext* context = SyGetIdeContext();
  return context ? context->services : nullptr;
}

// Prints the browsers' notifications.
class Listener final : public IKX_Subscriber {
 public:
  STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (!IsEqualIID(iid, IID_IUnknown) && !IsEqualIID(iid, IID_IKX_Subscriber)) return E_NOINTERFACE;
    *object = static_cast<IKX_Subscriber*>(this);
    return S_OK;
  }
  // The listener is a static object, so the counts are fixed and no release can delete it.
  STDMETHODIMP_(ULONG) AddRef() override { return 2; }
  STDMETHODIMP_(ULONG) Release() override { return 1; }
  STDMETHODIMP OnNotify(uint32_t code, void* data, int32_t*) override {
    std::wstring label = L"-";
    // The data is treated as an object only for codes from 0x70000000 to 0x70000040, without the
    // one excluded code. For others it could be anything, so 0x70000041 prints "-" and its data is
    // not touched.
    const bool carries = code >= 0x70000000u && code <= 0x70000040u && code != UB_TREE_TARGET_CONTEXT;
    if (carries && data) {
      IUB_BrowserNotificationData* notification = nullptr;
      if (SUCCEEDED(static_cast<IUnknown*>(data)->QueryInterface(IID_IUB_BrowserNotificationData,
                                                                 reinterpret_cast<void**>(&notification))) &&
          notification) {
        IUB_ProviderItem* item = nullptr;
        if (SUCCEEDED(notification->GetItem(&item)) && item) {
          label = Property(item, L"Label");
          item->Release();
        }
        notification->Release();
      }
    }
    // An item with an empty label prints "-" too, so the line keeps its three parts.
    HostLine(L"bnotify " + HexCode(code) + L" " + (label.empty() ? L"-" : label));
    return S_OK;
  }
  // Accepted without a line; only OnNotify prints.
  STDMETHODIMP OnPublish(uint32_t) override { return S_OK; }
} g_listener;

// Looks for each of three services first and makes it from kxdevcore only when the provider has
// none, so services registered earlier stay in use. Without a publisher the program ends; a
// missing image service or idle manager is passed over.
void EnsurePublisher() {
  if (g_publisher) return;
  auto* services = reinterpret_cast<ISyServiceProvider*>(Services());
  if (!services) Fail(L"no IDE context");
  if (FAILED(services->QueryService(IID_IKX_Publisher, reinterpret_cast<void**>(&g_publisher))) || !g_publisher) {
    HMODULE devcore = LoadBeside(L"kxdevcore.dll");
    using CreateFn = HRESULT (*)(IKX_Publisher**);
    auto create =
        devcore ? reinterpret_cast<CreateFn>(reinterpret_cast<void*>(GetProcAddress(devcore, "KX_CreatePublisher")))
                : nullptr;
    if (!create || FAILED(create(&g_publisher)) || !g_publisher) Fail(L"no publisher");
    services->RegisterService(IID_IKX_Publisher, g_publisher);
  }
  // Reached once per publisher because of the early return above; a second subscription could
  // print each notification twice.
  g_publisher->Subscribe(&g_listener);
  // The items' pictures come from the IDE's image service.
  IUnknown* images = nullptr;
  if (FAILED(services->QueryService(IID_IKX_ImageService, reinterpret_cast<void**>(&images))) || !images) {
    HMODULE devcore = LoadBeside(L"kxdevcore.dll");
    using CreateFn = HRESULT (*)(IKX_ImageService**);
    auto create =
        devcore ? reinterpret_cast<CreateFn>(reinterpret_cast<void*>(GetProcAddress(devcore, "KX_CreateImageService")))
                : nullptr;
    IKX_ImageService* made = nullptr;
    if (create && SUCCEEDED(create(&made)) && made) {
      services->RegisterService(IID_IKX_ImageService, made);
      // The program's own reference ends here. images is still null on this path, so the release
      // below does not apply to it.
      made->Release();
    }
  }
  if (images) images->Release();
  // The tree settles its nodes' expand buttons in idle time.
  IKX_IdleManager* idle = nullptr;
  if (FAILED(services->QueryService(IID_IKX_IdleManager, reinterpret_cast<void**>(&idle))) || !idle) {
    HMODULE devcore = LoadBeside(L"kxdevcore.dll");
    using CreateFn = HRESULT (*)(IKX_IdleManager**);
    auto create =
        devcore ? reinterpret_cast<CreateFn>(reinterpret_cast<void*>(GetProcAddress(devcore, "KX_CreateIdleManager")))
                : nullptr;
    // The new manager is held in the same pointer that a successful query fills, so the single
    // release below serves both cases.
    if (create && SUCCEEDED(create(&idle)) && idle) services->RegisterService(IID_IKX_IdleManager, idle);
  }
  if (idle) idle->Release();
}

// Serves all the host windows; the window handle tells which browser a message concerns.
LRESULT CALLBACK HostProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_COMMAND) {
    // The low word holds the command's ID; the high word, which tells where it came from, is left
    // out.
    HostLine(L"command " + std::to_wstring(LOWORD(wparam)));
    return 0;
  }
  if (message == WM_SIZE) {
    // Keeps the browser as large as the client area. The WM_SIZE sent while the window is being
    // made finds no entry yet, so MakeBrowser places the browser itself the first time.
    for (Shown& shown : g_browsers)
      if (shown.host == window && shown.browser) shown.browser->Move(0, 0, LOWORD(lparam), HIWORD(lparam));
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

HWND NewHost(const wchar_t* title) {
  // A window class can be registered only once in a process under its name, so later hosts reuse
  // the first registration.
  static bool registered = false;
  if (!registered) {
    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = HostProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    // Windows takes a system colour as a class brush in the form of its index plus one.
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = L"KxDevHostBrowserHost";
    RegisterClassW(&windowClass);
    registered = true;
  }
  // The size is meant for the client area, so the frame is added around it. With a frame of 8
  // pixels at each side, a client width of 800 gives left -8 and right 808, hence a window width
  // of 816; right alone would be too small.
  const SIZE size = PainterClientSize();
  RECT box = {0, 0, size.cx, size.cy};
  AdjustWindowRect(&box, WS_OVERLAPPEDWINDOW, FALSE);
  HWND host =
      CreateWindowExW(0, L"KxDevHostBrowserHost", title, WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0,
                      box.right - box.left, box.bottom - box.top, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  if (!host) Fail(L"the host window cannot be made");
  return host;
}

// Searches from the back and skips closed browsers, so after a "close" the one made before it
// becomes current again. Trees and lists are counted apart: a new list does not change the current
// tree.
Shown& Current(bool list) {
  for (auto shown = g_browsers.rbegin(); shown != g_browsers.rend(); ++shown)
    if (shown->list == list && shown->browser) return *shown;
  Fail(list ? L"no list browser" : L"no tree browser");
}

// Stays null when the browser gives no control.
HWND Control(const Shown& shown) {
  HWND control = nullptr;
  shown.browser->GetControl(&control);
  return control;
}

// The item of a URL text through the provider manager; null (with the line "item
// 0x%08x") when it cannot be made.
IUB_ProviderItem* ItemOfUrl(const std::wstring& text) {
  // The steps are chained by result: parse the URL, make the manager, ask it for the item. The
  // manager and the URL are released on every path, and the item's reference goes to the caller.
  IKX_PropertySet* url = nullptr;
  HRESULT result = KcUrlParse(WinePathOf(text).c_str(), &url);
  IUB_ProviderManager* manager = nullptr;
  IUB_ProviderItem* item = nullptr;
  if (SUCCEEDED(result)) {
    auto create = reinterpret_cast<PL_CreateProviderManagerFn>(
        reinterpret_cast<void*>(LibraryExport("PL_CreateProviderManager")));
    result = create(Services(), IID_IUB_ProviderManager, reinterpret_cast<void**>(&manager));
  }
  if (SUCCEEDED(result) && manager) result = manager->CreateItem(url, &item);
  if (manager) manager->Release();
  if (url) url->Release();
  if (FAILED(result) || !item) {
    // A success that brings no item is reported as E_FAIL, 0x80004005, so the line does not show a
    // success code.
    HostLine(L"item " + HexCode(static_cast<uint32_t>(FAILED(result) ? result : E_FAIL)));
    return nullptr;
  }
  return item;
}

// A failure is passed over without a line; SetText is the form that reports one.
void SetLong(IUB_Browser* browser, const wchar_t* key, int32_t value) {
  IKX_PropertySet* set = nullptr;
  IKcString* name = nullptr;
  if (SUCCEEDED(browser->QueryInterface(IID_IKX_PropertySet, reinterpret_cast<void**>(&set))) && set &&
      SUCCEEDED(KcStringCreate(key, &name)))
    set->SetPropertyAsLong(name, value);
  if (name) name->Release();
  if (set) set->Release();
}

// Returns the first failure of the chain, or else the browser's own answer to the value, which the
// operations print as their result.
HRESULT SetText(IUB_Browser* browser, const wchar_t* key, const std::wstring& value) {
  IKX_PropertySet* set = nullptr;
  IKcString* name = nullptr;
  IKcString* text = nullptr;
  HRESULT result = browser->QueryInterface(IID_IKX_PropertySet, reinterpret_cast<void**>(&set));
  if (SUCCEEDED(result)) result = KcStringCreate(key, &name);
  if (SUCCEEDED(result)) result = KcStringCreate(value.c_str(), &text);
  if (SUCCEEDED(result)) result = set->SetPropertyAsString(name, text);
  if (text) text->Release();
  if (name) name->Release();
  if (set) set->Release();
  return result;
}

std::wstring GetText(IUB_Browser* browser, const wchar_t* key) {
  IKX_PropertySet* set = nullptr;
  IKcString* name = nullptr;
  IKcString* text = nullptr;
  HRESULT result = browser->QueryInterface(IID_IKX_PropertySet, reinterpret_cast<void**>(&set));
  if (SUCCEEDED(result)) result = KcStringCreate(key, &name);
  if (SUCCEEDED(result)) result = set->GetPropertyAsString(name, &text);
  // A failed read gives the error code in place of the text, so the printed line shows why there
  // is no value.
  std::wstring shown = SUCCEEDED(result) ? Text(text) : HexCode(static_cast<uint32_t>(result));
  if (text) text->Release();
  if (name) name->Release();
  if (set) set->Release();
  return shown;
}

// The order matters: services first, then the item, the window and the browser, and the root last,
// once the browser has its size and settings.
void MakeBrowser(bool list, const std::wstring& urlText, const std::wstring& configuration) {
  EnsurePublisher();
  IUB_ProviderItem* item = ItemOfUrl(urlText);
  // ItemOfUrl has already printed its line. No window has been made yet, so nothing is left
  // behind.
  if (!item) return;
  HWND host = NewHost(list ? L"List browser" : L"Tree browser");
  IUB_Browser* browser = nullptr;
  HRESULT result;
  if (list) {
    auto create =
        reinterpret_cast<PL_CreateListBrowserFn>(reinterpret_cast<void*>(LibraryExport("PL_CreateListBrowser")));
    result = create(Services(), IID_IUB_Browser, host, 1, reinterpret_cast<void**>(&browser));
  } else {
    auto create =
        reinterpret_cast<PL_CreateTreeBrowserFn>(reinterpret_cast<void*>(LibraryExport("PL_CreateTreeBrowser")));
    result = create(Services(), IID_IUB_Browser, host, reinterpret_cast<void**>(&browser));
  }
  if (FAILED(result) || !browser) {
    item->Release();
    DestroyWindow(host);
    HostLine(HexCode(static_cast<uint32_t>(FAILED(result) ? result : E_FAIL)));
    return;
  }
  // Entered before the calls below, so that a resize of the host during them already reaches the
  // browser.
  g_browsers.push_back({browser, host, list});
  SetLong(browser, L"DisplayContextMenu", 1);
  // Turned on before SetRoot, so that the setting already holds while the root is being filled.
  SetLong(browser, L"EnableNotifications", 1);
  RECT client = {};
  GetClientRect(host, &client);
  browser->Move(0, 0, client.right, client.bottom);
  // Given before the root, so that the root's nodes are made with the configuration in force.
  if (!configuration.empty()) {
    IKcString* text = nullptr;
    KcStringCreate(configuration.c_str(), &text);
    HostLine(L"configuration " + HexCode(static_cast<uint32_t>(browser->SetObjectTypeConfiguration(text))));
    if (text) text->Release();
  }
  result = browser->SetRoot(item);
  item->Release();
  // Lines that arrive while the browser settles come before the result line, which therefore
  // closes the operation's output.
  Settle();
  HostLine(HexCode(static_cast<uint32_t>(result)));
}

// The buffer holds 511 characters and the ending zero; a longer label is cut, and FindNode then
// compares with the cut text.
std::wstring NodeText(HWND tree, HTREEITEM node) {
  wchar_t text[512] = {};
  TVITEMW item = {};
  item.mask = TVIF_TEXT | TVIF_HANDLE;
  item.hItem = node;
  item.pszText = text;
  item.cchTextMax = 512;
  TreeView_GetItem(tree, &item);
  return text;
}

// The node of a ">"-joined label path from the root; null (with a line) when missing.
HTREEITEM FindNode(HWND tree, const std::wstring& path) {
  // Follows the path one label at a time. For "A>B>C" it finds A on the root level, opens it,
  // finds B among its children, opens that, and returns C without opening it. Among siblings with
  // the same label the first is taken, and a label that itself contains ">" cannot be reached.
  HTREEITEM node = nullptr;
  HTREEITEM level = TreeView_GetRoot(tree);
  size_t start = 0;
  for (;;) {
    const size_t end = path.find(L'>', start);
    const std::wstring label = path.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start);
    node = nullptr;
    for (HTREEITEM sibling = level; sibling; sibling = TreeView_GetNextSibling(tree, sibling))
      if (NodeText(tree, sibling) == label) {
        node = sibling;
        break;
      }
    if (!node) {
      HostLine(L"node " + path + L" missing");
      return nullptr;
    }
    if (end == std::wstring::npos) return node;
    // A step down opens the node as a user would.
    if (!(TreeView_GetItemState(tree, node, TVIS_EXPANDED) & TVIS_EXPANDED)) TreeView_Expand(tree, node, TVE_EXPAND);
    // Asked for only after the expansion, because the tree's owner may add the children while the
    // node is being opened.
    level = TreeView_GetChild(tree, node);
    start = end + 1;
  }
}

// The screen point in the middle of a node's label, the pointer put there.
POINT PointAt(HWND tree, HTREEITEM node) {
  RECT rect = {};
  // Scrolling comes first, since it moves the nodes and would make a rectangle taken earlier
  // wrong.
  TreeView_EnsureVisible(tree, node);
  // TRUE asks for the rectangle of the label text alone, so the middle lies on the label and not
  // somewhere along the row.
  TreeView_GetItemRect(tree, node, &rect, TRUE);
  POINT point = {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
  ClientToScreen(tree, &point);
  // The tree's click notifications carry no position, so a receiver that wants the node under the
  // click has to ask for the pointer's.
  SetCursorPos(point.x, point.y);
  return point;
}

// Sends the parent the notification the control itself would send for the user's action, without
// real mouse or key input. SendMessage returns only when the parent has dealt with it, so its
// effects are there for the next line.
void Notify(HWND control, UINT code) {
  NMHDR header = {control, static_cast<UINT_PTR>(GetDlgCtrlID(control)), code};
  SendMessageW(GetParent(control), WM_NOTIFY, header.idFrom, reinterpret_cast<LPARAM>(&header));
}

// The item under a screen point, with a reference, or null.
IUB_ProviderItem* ItemAt(IUB_Browser* browser, POINT point) {
  // The point is in screen coordinates, as PointAt returns it. The flags are required by the call
  // but not used.
  UINT flags = 0;
  IUB_ProviderItem* item = nullptr;
  browser->ItemFromPoint(point.x, point.y, &flags, &item);
  return item;
}

// Walks a node and its following siblings, and calls itself with the first child for each open
// node. A null node ends it at once, so an empty tree prints nothing.
void Dump(HWND tree, HTREEITEM node, int depth) {
  for (; node; node = TreeView_GetNextSibling(tree, node)) {
    TVITEMW item = {};
    item.mask = TVIF_IMAGE | TVIF_STATE | TVIF_CHILDREN | TVIF_HANDLE;
    item.hItem = node;
    item.stateMask = TVIS_STATEIMAGEMASK | TVIS_EXPANDED | TVIS_BOLD;
    TreeView_GetItem(tree, &item);
    // The expanded bit alone is not enough: a node whose children are gone can still carry it, and
    // such a node counts as closed here.
    const bool expanded = (item.state & TVIS_EXPANDED) && TreeView_GetChild(tree, node);
    std::wstring line(static_cast<size_t>(depth) * 2, L' ');
    // The state image's index is in bits 12 to 15 of the state, so a masked value of 0x2000 prints
    // as state=2.
    line += NodeText(tree, node) + L" image=" + std::to_wstring(item.iImage) + L" state=" +
            std::to_wstring((item.state & TVIS_STATEIMAGEMASK) >> 12);
    // A node can announce children before they are added, so either the announced count or a real
    // child earns the "+".
    if (!expanded && (item.cChildren || TreeView_GetChild(tree, node))) line += L" +";
    if (item.state & TVIS_BOLD) line += L" bold";
    HostLine(line);
    if (expanded) Dump(tree, TreeView_GetChild(tree, node), depth + 1);
  }
}

// Adds the entries to g_menu instead of printing them, because it runs while the menu is still
// open. Sub-menus follow their entry, two spaces further in for each level.
void DescribeMenu(HMENU menu, int depth) {
  const int count = GetMenuItemCount(menu);
  for (int i = 0; i < count; ++i) {
    MENUITEMINFOW info = {};
    info.cbSize = sizeof(info);
    info.fMask = MIIM_ID | MIIM_STATE | MIIM_SUBMENU | MIIM_FTYPE;
    // Entries are addressed by position, since separators and sub-menus need not have an ID of
    // their own.
    GetMenuItemInfoW(menu, i, TRUE, &info);
    std::wstring line(static_cast<size_t>(depth) * 2, L' ');
    if (info.fType & MFT_SEPARATOR) {
      g_menu.push_back(line + L"-");
      continue;
    }
    wchar_t text[512] = {};
    GetMenuStringW(menu, i, text, 512, MF_BYPOSITION);
    line += std::to_wstring(info.wID) + L" " + text;
    if (info.fState & MFS_GRAYED) line += L" grayed";
    if (info.fState & MFS_CHECKED) line += L" checked";
    g_menu.push_back(line);
    if (info.hSubMenu) DescribeMenu(info.hSubMenu, depth + 1);
  }
}

// While the browser tracks its pop-up: reads the menu's entries and closes it unchosen.
void CALLBACK ReadMenu(HWND, UINT, UINT_PTR timer, DWORD) {
  // "#32768" is the window class Windows gives to menus. If no menu is open yet, the timer stays
  // and this runs again about 50 milliseconds later.
  HWND popup = FindWindowW(L"#32768", nullptr);
  if (!popup) return;
  // Stopped before the reading, so that a later tick does not add the same entries again.
  KillTimer(nullptr, timer);
  if (HMENU menu = reinterpret_cast<HMENU>(SendMessageW(popup, MN_GETHMENU, 0, 0))) DescribeMenu(menu, 0);
  // Ends the tracking with nothing chosen. The browser's menu call then returns, and with it the
  // Notify in ContextMenu that waits for it.
  EndMenu();
}

// A right click on the point (or on an empty place) with the menu read.
void ContextMenu(const Shown& shown, HWND control, bool onItem, POINT point) {
  // With no item the click goes near the lower right corner of the client area, 4 pixels in from
  // both edges; in a control of 300 by 200 that is 296, 196.
  if (!onItem) {
    RECT client = {};
    GetClientRect(control, &client);
    point = {client.right - 4, client.bottom - 4};
    ClientToScreen(control, &point);
    SetCursorPos(point.x, point.y);
  }
  g_menu.clear();
  // Set before the click, because Notify does not return while the menu is open. The menu's own
  // message loop dispatches the timer, and that is how ReadMenu gets its turn.
  const UINT_PTR timer = SetTimer(nullptr, 0, 50, ReadMenu);
  Notify(control, NM_RCLICK);
  // Needed when no menu came up and the timer still runs; if ReadMenu has stopped it already, the
  // call does nothing.
  KillTimer(nullptr, timer);
  (void)shown;
  if (g_menu.empty()) HostLine(L"no menu");
  for (const std::wstring& line : g_menu) HostLine(line);
}

// The picture is taken from the screen and not from the window, so a window lying in front of the
// browser would be in it.
void Picture(const Shown& shown, const std::wstring& file) {
  // The browser as the user works in it: its window in front, its control with the focus.
  SetForegroundWindow(shown.host);
  shown.browser->SetFocus();
  Settle();
  HWND window = nullptr;
  shown.browser->GetWindow(&window);
  RECT box = {};
  // Gives screen coordinates including the browser window's border, which is the form SaveScreen
  // is handed here.
  GetWindowRect(window, &box);
  HostLine(SaveScreen(box, WinePathOf(file))
               ? L"picture " + std::to_wstring(box.right - box.left) + L" " + std::to_wstring(box.bottom - box.top)
               : L"picture failed");
}

// Returns true when the operation was one of these, even if it failed and printed an error. On
// false no argument has been taken, so the caller can go on with its own operations from the same
// place.
bool Common(Shown& shown, const std::wstring& operation, const std::vector<std::wstring>& args, size_t& next) {
  if (operation == L"root") {
    IUB_ProviderItem* item = ItemOfUrl(TakeArgument(args, next, L"URL"));
    // The operation is still done with: ItemOfUrl has printed the reason, and false would make the
    // caller report an unknown operation.
    if (!item) return true;
    HostLine(HexCode(static_cast<uint32_t>(shown.browser->SetRootEx(item, 1, 1, 1))));
    item->Release();
  } else if (operation == L"back") {
    HostLine(HexCode(static_cast<uint32_t>(shown.browser->GoBack())));
  } else if (operation == L"forward") {
    HostLine(HexCode(static_cast<uint32_t>(shown.browser->GoForward())));
  } else if (operation == L"refresh") {
    HostLine(HexCode(static_cast<uint32_t>(shown.browser->RefreshAll(0))));
  } else if (operation == L"choose") {
    HWND window = nullptr;
    shown.browser->GetWindow(&window);
    // Sent as a menu choice is sent, with the ID in the low word and 0 in the high word. The menu
    // itself no longer has to be open, so an ID printed by "menu" can be used here.
    SendMessageW(window, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(TakeNumber(args, next, L"ID")), 0), 0);
  } else if (operation == L"picture") {
    Picture(shown, TakeArgument(args, next, L"FILE"));
  } else if (operation == L"history") {
    int32_t back = 0, forward = 0;
    IUB_ProviderItem* before = nullptr;
    IUB_ProviderItem* after = nullptr;
    // The two calls also hand out the items a step would lead to, each with a reference that is
    // released after its label is printed.
    shown.browser->CanGoBack(&back, &before);
    shown.browser->CanGoForward(&forward, &after);
    HostLine(L"back " + std::to_wstring(back) + L" " + (before ? Property(before, L"Label") : L"-") + L" forward " +
             std::to_wstring(forward) + L" " + (after ? Property(after, L"Label") : L"-"));
    if (before) before->Release();
    if (after) after->Release();
  } else if (operation == L"broadcast") {
    // A code the IDE tells every listener of its notification service, with a 32-bit answer
    // as data ("answer N" printed).
    const uint32_t code = static_cast<uint32_t>(wcstoul(TakeArgument(args, next, L"CODE").c_str(), nullptr, 0));
    auto* services = reinterpret_cast<ISyServiceProvider*>(Services());
    ISyNotify* notify = nullptr;
    int32_t data = 0, answer = 0;
    if (services && SUCCEEDED(services->QueryService(IID_ISyNotify, reinterpret_cast<void**>(&notify))) && notify) {
      notify->Broadcast(nullptr, code, &data, &answer);
      notify->Release();
    }
    // Prints the variable that went out as the broadcast's data, so a listener answers by writing
    // to it. It stays 0 when nobody does or when there is no notification service.
    HostLine(L"answer " + std::to_wstring(data));
  } else if (operation == L"idle") {
    // An idle period: the idle manager's requests run until none is left ("idle N").
    auto* services = reinterpret_cast<ISyServiceProvider*>(Services());
    IKX_IdleManager* idle = nullptr;
    // Counts the runs that returned S_OK and is also the number handed to DoIdle, starting with 0.
    // The limit of 100000 ends the loop when a request keeps asking for more.
    int runs = 0;
    if (services && SUCCEEDED(services->QueryService(IID_IKX_IdleManager, reinterpret_cast<void**>(&idle))) && idle) {
      while (runs < 100000 && idle->DoIdle(static_cast<uint32_t>(runs)) == S_OK) ++runs;
      idle->Release();
    }
    HostLine(L"idle " + std::to_wstring(runs));
  } else if (operation == L"live") {
    HostLine(L"browsers " + std::to_wstring(g_browsers.size()));
  } else if (operation == L"close") {
    HWND window = nullptr;
    shown.browser->GetWindow(&window);
    IUB_Browser* browser = shown.browser;
    // Cleared before Close, so that messages handled while the browser shuts down no longer find
    // it through g_browsers.
    shown.browser = nullptr;
    browser->Close();
    DestroyWindow(shown.host);
    HostLine(L"closed");
  } else {
    return false;
  }
  return true;
}

// "new" is handled first because every other operation needs a current tree, and Current ends the
// program without one.
void TreeOperation(const std::vector<std::wstring>& args, size_t& next) {
  const std::wstring operation = TakeArgument(args, next, L"OPERATION");
  if (operation == L"new") {
    const std::wstring url = TakeArgument(args, next, L"URL");
    // The configuration is optional; an empty text makes MakeBrowser leave the browser's own in
    // place.
    const std::wstring configuration = HasArgument(args, next) ? TakeArgument(args, next, L"CONFIG") : L"";
    MakeBrowser(false, url, configuration);
    return;
  }
  Shown& shown = Current(false);
  HWND tree = Control(shown);
  // The empty body is intended: Common has done the whole operation, and the chain only has to end
  // here. After "close" the tree handle is no longer valid and must not be used.
  if (Common(shown, operation, args, next)) {
  } else if (operation == L"expand" || operation == L"collapse") {
    HTREEITEM node = FindNode(tree, TakeArgument(args, next, L"PATH"));
    if (node) TreeView_Expand(tree, node, operation == L"expand" ? TVE_EXPAND : TVE_COLLAPSE);
  } else if (operation == L"select") {
    HTREEITEM node = FindNode(tree, TakeArgument(args, next, L"PATH"));
    if (node) TreeView_SelectItem(tree, node);
  } else if (operation == L"click" || operation == L"dblclick") {
    HTREEITEM node = FindNode(tree, TakeArgument(args, next, L"PATH"));
    if (node) {
      // Puts the pointer on the label before the notification is sent, so that a receiver reading
      // the pointer's position finds this node.
      PointAt(tree, node);
      Notify(tree, operation == L"click" ? NM_CLICK : NM_DBLCLK);
    }
  } else if (operation == L"rename") {
    HTREEITEM node = FindNode(tree, TakeArgument(args, next, L"PATH"));
    // Taken before the node is tested, so that a missing node does not leave TEXT behind to be
    // read as the next argument.
    const std::wstring text = TakeArgument(args, next, L"TEXT");
    if (node) {
      // The tree knows only node handles while EditLabel wants the browser's item, so the item is
      // looked up through the point on the label.
      IUB_ProviderItem* item = ItemAt(shown.browser, PointAt(tree, node));
      TreeView_SelectItem(tree, node);
      if (item) {
        shown.browser->EditLabel(item);
        item->Release();
      }
      // The edit control exists only while a label is being edited, so null means that the edit
      // did not start.
      if (HWND edit = TreeView_GetEditControl(tree)) {
        SetWindowTextW(edit, text.c_str());
        // FALSE keeps the text typed so far; TRUE would cancel the edit and leave the old label.
        TreeView_EndEditLabelNow(tree, FALSE);
        HostLine(L"renamed");
      } else {
        HostLine(L"no edit");
      }
    }
  } else if (operation == L"newfolder") {
    // A new folder in the node's folder, its label then edited to NAME ("-" keeps it).
    HTREEITEM node = FindNode(tree, TakeArgument(args, next, L"PATH"));
    const std::wstring name = TakeArgument(args, next, L"NAME|-");
    if (node) {
      IUB_ProviderItem* item = ItemAt(shown.browser, PointAt(tree, node));
      if (item) {
        shown.browser->CreateNewFolder(item, 0, nullptr);
        item->Release();
      }
      // The node selected after the call is taken for the new folder, and its label is printed
      // before the edit can change it.
      HTREEITEM selected = TreeView_GetSelection(tree);
      HostLine(L"new " + (selected ? NodeText(tree, selected) : std::wstring(L"-")));
      if (HWND edit = TreeView_GetEditControl(tree)) {
        if (name != L"-") SetWindowTextW(edit, name.c_str());
        // For "-" the argument is TRUE, which cancels the edit and keeps the label just printed;
        // for a name it is FALSE and the text is stored.
        TreeView_EndEditLabelNow(tree, name == L"-");
      } else {
        HostLine(L"no edit");
      }
    }
  } else if (operation == L"edit") {
    // A label edit begun on the control without EditLabel.
    HTREEITEM node = FindNode(tree, TakeArgument(args, next, L"PATH"));
    // The control asks its parent before it starts an edit, so "refused" can be the parent's
    // answer.
    if (node) HostLine(TreeView_EditLabel(tree, node) ? L"editing" : L"refused");
  } else if (operation == L"key") {
    const WPARAM key = static_cast<WPARAM>(TakeNumber(args, next, L"VK"));
    ::SetFocus(tree);
    // A tree reports Enter by its own notification, NM_RETURN, and the other keys by TVN_KEYDOWN
    // with the key's code, so the two need different messages.
    if (key == VK_RETURN) {
      Notify(tree, NM_RETURN);
    } else {
      NMTVKEYDOWN down = {};
      down.hdr = {tree, static_cast<UINT_PTR>(GetDlgCtrlID(tree)), static_cast<UINT>(TVN_KEYDOWN)};
      down.wVKey = static_cast<WORD>(key);
      SendMessageW(GetParent(tree), WM_NOTIFY, down.hdr.idFrom, reinterpret_cast<LPARAM>(&down));
    }
  } else if (operation == L"menu") {
    const std::wstring path = TakeArgument(args, next, L"PATH|-");
    HTREEITEM node = path == L"-" ? nullptr : FindNode(tree, path);
    // FindNode has already printed the missing path. Going on would open the menu for no node,
    // which is what "-" asks for.
    if (path != L"-" && !node) return;
    POINT point = {};
    if (node) point = PointAt(tree, node);
    ContextMenu(shown, tree, node != nullptr, point);
  } else if (operation == L"dump") {
    Dump(tree, TreeView_GetRoot(tree), 0);
  } else if (operation == L"selected") {
    HTREEITEM node = TreeView_GetSelection(tree);
    HostLine(node ? NodeText(tree, node) : L"-");
  } else {
    Fail(L"--tbrowser: unknown operation " + operation);
  }
}

// Starts at -1, before the first row, and returns the first row whose first column holds the whole
// label, or -1 when none does.
int RowOf(HWND list, const std::wstring& label) {
  LVFINDINFOW find = {};
  find.flags = LVFI_STRING;
  find.psz = label.c_str();
  return ListView_FindItem(list, -1, &find);
}

// Column 0 is the row's label. A text longer than 511 characters is cut.
std::wstring Cell(HWND list, int row, int column) {
  wchar_t text[512] = {};
  ListView_GetItemText(list, row, column, text, 512);
  return text;
}

// The number of columns comes from the list's header control; a list without one gives no headers,
// and "rows" then prints empty lines.
std::vector<std::wstring> Headers(HWND list) {
  std::vector<std::wstring> headers;
  HWND header = ListView_GetHeader(list);
  const int count = header ? Header_GetItemCount(header) : 0;
  for (int i = 0; i < count; ++i) {
    wchar_t text[256] = {};
    LVCOLUMNW column = {};
    column.mask = LVCF_TEXT;
    column.pszText = text;
    column.cchTextMax = 256;
    ListView_GetColumn(list, i, &column);
    headers.push_back(text);
  }
  return headers;
}

// Puts the tab before each part except the first, so three parts have two tabs and an empty list
// gives an empty line.
std::wstring Joined(const std::vector<std::wstring>& parts) {
  std::wstring line;
  for (size_t i = 0; i < parts.size(); ++i) line += (i ? L"\t" : L"") + parts[i];
  return line;
}

// Built like TreeOperation: "new" needs no current browser, Common goes first, and an unknown name
// ends the program.
void ListOperation(const std::vector<std::wstring>& args, size_t& next) {
  const std::wstring operation = TakeArgument(args, next, L"OPERATION");
  if (operation == L"new") {
    MakeBrowser(true, TakeArgument(args, next, L"URL"), L"");
    return;
  }
  Shown& shown = Current(true);
  HWND list = Control(shown);
  if (Common(shown, operation, args, next)) {
  } else if (operation == L"columns") {
    HostLine(
        HexCode(static_cast<uint32_t>(SetText(shown.browser, L"ColumnLayout", TakeArgument(args, next, L"TEXT")))));
  } else if (operation == L"widths") {
    HostLine(
        HexCode(static_cast<uint32_t>(SetText(shown.browser, L"ColumnWidths", TakeArgument(args, next, L"TEXT")))));
  } else if (operation == L"sortinfo") {
    HostLine(HexCode(
        static_cast<uint32_t>(SetText(shown.browser, L"ColumnSortingInfo", TakeArgument(args, next, L"TEXT")))));
  } else if (operation == L"get") {
    const std::wstring what = TakeArgument(args, next, L"columns|widths|sort");
    if (what == L"columns") HostLine(Joined(Headers(list)));
    else HostLine(GetText(shown.browser, what == L"widths" ? L"ColumnWidths" : L"ColumnSortingInfo"));
  } else if (operation == L"sort") {
    const std::wstring column = TakeArgument(args, next, L"N");
    // Without a code the sort is "a". The long form "desc" is shortened to "d", and other codes go
    // through unchanged, so "sort 2 desc" sets the text "2,d,".
    std::wstring code = HasArgument(args, next) ? TakeArgument(args, next, L"CODE") : L"a";
    if (code == L"desc") code = L"d";
    HostLine(HexCode(static_cast<uint32_t>(SetText(shown.browser, L"ColumnSortingInfo", column + L"," + code + L","))));
  } else if (operation == L"header") {
    NMLISTVIEW click = {};
    click.hdr = {list, static_cast<UINT_PTR>(GetDlgCtrlID(list)), static_cast<UINT>(LVN_COLUMNCLICK)};
    // A column click concerns no row, which the list view marks with -1; the column is in
    // iSubItem.
    click.iItem = -1;
    click.iSubItem = static_cast<int>(TakeNumber(args, next, L"N"));
    SendMessageW(GetParent(list), WM_NOTIFY, click.hdr.idFrom, reinterpret_cast<LPARAM>(&click));
  } else if (operation == L"rows") {
    const std::vector<std::wstring> headers = Headers(list);
    HostLine(Joined(headers));
    const int count = ListView_GetItemCount(list);
    for (int row = 0; row < count; ++row) {
      std::vector<std::wstring> cells;
      // Goes by the number of headers, so each row has as many cells as the first line and the
      // columns match when the output is compared.
      for (size_t column = 0; column < headers.size(); ++column)
        cells.push_back(Cell(list, row, static_cast<int>(column)));
      HostLine(Joined(cells));
    }
  } else if (operation == L"select") {
    // Row -1 means all rows, so the old selection is cleared before the new one is built up.
    ListView_SetItemState(list, -1, 0, LVIS_SELECTED);
    // Takes labels for as long as HasArgument finds one. A missing row gets its line and the rest
    // are still selected.
    while (HasArgument(args, next)) {
      const std::wstring label = TakeArgument(args, next, L"LABEL");
      const int row = RowOf(list, label);
      if (row < 0) HostLine(L"row " + label + L" missing");
      else ListView_SetItemState(list, row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    }
  } else if (operation == L"selected") {
    // The selected rows, a line each: "selected LABEL".
    for (int row = ListView_GetNextItem(list, -1, LVNI_SELECTED); row >= 0;
         row = ListView_GetNextItem(list, row, LVNI_SELECTED))
      HostLine(L"selected " + Cell(list, row, 0));
  } else if (operation == L"up") {
    HostLine(HexCode(static_cast<uint32_t>(shown.browser->GoUp())));
  } else if (operation == L"open") {
    // A double click on the row (selected first) as the user gives one.
    const std::wstring label = TakeArgument(args, next, L"LABEL");
    const int row = RowOf(list, label);
    if (row < 0) {
      HostLine(L"row " + label + L" missing");
      return;
    }
    // Cleared first, so that the double click finds this row as the only selected one.
    ListView_SetItemState(list, -1, 0, LVIS_SELECTED);
    ListView_SetItemState(list, row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    NMITEMACTIVATE activate = {};
    activate.hdr = {list, static_cast<UINT_PTR>(GetDlgCtrlID(list)), static_cast<UINT>(NM_DBLCLK)};
    activate.iItem = row;
    // The row travels in the notification itself, so unlike in the tree the pointer does not have
    // to be moved.
    SendMessageW(GetParent(list), WM_NOTIFY, activate.hdr.idFrom, reinterpret_cast<LPARAM>(&activate));
  } else if (operation == L"menu") {
    const std::wstring label = TakeArgument(args, next, L"LABEL|-");
    const int row = label == L"-" ? -1 : RowOf(list, label);
    // -1 stands both for "-" and for a label that is not found; the label tells them apart, so
    // that a missing row does not open the menu of the empty place.
    if (label != L"-" && row < 0) {
      HostLine(L"row " + label + L" missing");
      return;
    }
    POINT point = {};
    if (row >= 0) {
      RECT rect = {};
      // As in PointAt, the scrolling comes before the rectangle is read, because it moves the
      // rows.
      ListView_EnsureVisible(list, row, FALSE);
      ListView_GetItemRect(list, row, &rect, LVIR_LABEL);
      point = {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
      ClientToScreen(list, &point);
      SetCursorPos(point.x, point.y);
    }
    ContextMenu(shown, list, row >= 0, point);
  } else {
    Fail(L"--lbrowser: unknown operation " + operation);
  }
}

}  // namespace

// Has to name the same operations as BrowserOperation, which treats a name it does not compare as
// a list operation.
bool IsBrowserOperation(const std::wstring& name) {
  return name == L"--tbrowser" || name == L"--lbrowser" || name == L"--objbrowser" || name == L"--kbrowser";
}

void BrowserOperation(const std::wstring& name, const std::vector<std::wstring>& args, size_t& next) {
  if (name == L"--tbrowser") TreeOperation(args, next);
  else if (name == L"--objbrowser") ObjectBrowserOperation(args, next);
  else if (name == L"--kbrowser") KorlangBrowserOperation(args, next);
  else ListOperation(args, next);
  // Runs after each operation that returns, so what it set going can finish before the next one
  // starts.
  Settle();
}

// Lets a browser that is not made by MakeBrowser find the same services and have its notifications
// printed; calling it again does nothing while the publisher is held.
void EnsureBrowserServices() { EnsurePublisher(); }

void AdoptBrowser(IUnknown* browser, bool list) {
  // The window that shows it owns it: no reference is kept, and it is forgotten when
  // another browser of its kind is adopted.
  IUB_Browser* shown = nullptr;
  if (!browser || FAILED(browser->QueryInterface(IID_IUB_Browser, reinterpret_cast<void**>(&shown))) || !shown) return;
  // The pointer is still used after this, so it is good only while the window that shows the
  // browser keeps it alive.
  shown->Release();
  // erase returns the entry after the removed one, so the step forward is made only when nothing
  // was erased. Browsers made here, and adopted ones of the other kind, stay.
  for (auto it = g_browsers.begin(); it != g_browsers.end();)
    it = it->adopted && it->list == list ? g_browsers.erase(it) : it + 1;
  // With no host handle, HostProc does not match the entry and leaves the browser's size to its
  // own window. At the back of the vector it becomes the current one of its kind.
  g_browsers.push_back({shown, nullptr, list, true});
}

// The browsers go first and the subscription last, so notifications sent while a browser closes
// are still printed.
void BrowserShutdown() {
  for (Shown& shown : g_browsers) {
    if (shown.adopted) continue;
    if (shown.browser) shown.browser->Close();
    if (shown.host) DestroyWindow(shown.host);
  }
  g_browsers.clear();
  if (g_publisher) {
    g_publisher->Unsubscribe(&g_listener);
    g_publisher->Release();
  }
  // Null again, so that a later EnsurePublisher sets everything up anew and does not use the
  // released publisher.
  g_publisher = nullptr;
}

}  // namespace kxdevhost
