// kxdevhost --views: a painter's frame window with its docking view service, a publisher
// and an undo manager on its service site, and a view factory of the host's. The factory
// refuses the ids given to `refuse`, and makes a test view for any other id: a child
// window showing its id, with capabilities 3 (or as `caps` set them), its state as
// SetState gave it, and a close query that `veto` makes refuse.
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <map>
#include <set>
#include <sstream>

#include "host_ops.h"
#include <commctrl.h>

#include "kxcommon/kc_site.h"
#include "kxdevcore/kxdevcore_props.h"
#include "kxdevcore/kxdevcore_dragdrop.h"
#include "kxdevcore/kxdevcore_undo.h"
#include "kxdevcore/kxdevcore_views.h"
#include "kxsystem.h"

namespace kxdevhost {

namespace {

// Runs a docking view service inside a real frame window and lets single operations act on it and
// measure the outcome. `new` builds the frame, the service site and its services; Service() makes
// the operations that go through it fail until that has happened. The view service asks Factory
// for views, which are recorded by id in g_views (test views) or g_made (views from the module's
// exports), and later operations find their windows and nodes there. Tracer listens on the
// publisher, printing chosen notices and giving preset answers. LayoutsOperation shows the
// service's layout page as a dialog of its own, and ViewsShutdown takes everything down in
// dependency order.
const wchar_t kFrameClass[] = L"KXDH_Frame";
const wchar_t kViewClass[] = L"KXDH_View";
const wchar_t kLayoutKey[] = L"Layout\\kxdevhost";

// Set at the start of every --views and --layouts operation; MadeByExport reads it later, when the
// service calls the factory.
HMODULE g_module = nullptr;
HWND g_frame = nullptr;
IKcServiceSite* g_site = nullptr;
IKX_Publisher* g_publisher = nullptr;
IKX_UndoManager* g_undo = nullptr;
IKX_DragDrop* g_dragDrop = nullptr;
IVS_ViewService* g_service = nullptr;
// Ids are added by `refuse` and `veto` and are not taken out again, so the effect lasts for the
// rest of the run.
std::set<std::wstring> g_refused, g_vetoed;
std::map<std::wstring, uint32_t> g_caps;
std::set<uint32_t> g_traced;
// Preset answers by notice code; Tracer writes one into the publisher's answer when that code
// arrives.
std::map<uint32_t, int32_t> g_answers;
// Kept by `storage` so that `--layouts open` can hand the same key and default layout to the
// layout page.
std::wstring g_storageKey, g_storageDefault;
HWND g_layouts = nullptr;
IUnknown* g_layoutPage = nullptr;
// The dialog gets this structure's address as its creation parameter, so it has to outlive the
// dialog and cannot be a local of the open operation.
PROPSHEETPAGEW g_page{};

// Null objects, failed reads and null characters all become an empty string, so callers can pass
// what a failed call left behind. The reference stays with the caller.
std::wstring Text(IKcString* text) {
  const wchar_t* chars = nullptr;
  if (!text || FAILED(text->GetText(&chars)) || !chars) return L"";
  return chars;
}

class TestView;
// The pointers hold no reference: Make adds an entry and the window's WM_NCDESTROY removes it, so
// an entry does not outlive its window.
std::map<std::wstring, TestView*> g_views;

// The painter as the views made by kxdevcore's exports see it: it answers its publisher
// and its undo manager.
class PainterHost final : public IUnknown {
 public:
  STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    IUnknown* answer = IsEqualIID(iid, IID_IUnknown)          ? static_cast<IUnknown*>(this)
                       : IsEqualIID(iid, IID_IKX_Publisher)   ? static_cast<IUnknown*>(g_publisher)
                       : IsEqualIID(iid, IID_IKX_UndoManager) ? static_cast<IUnknown*>(g_undo)
                                                              : nullptr;
    *object = answer;
    // A publisher or undo manager that does not exist gives a null answer here and so
    // E_NOINTERFACE, the same as an unknown interface.
    if (!answer) return E_NOINTERFACE;
    answer->AddRef();
    return S_OK;
  }
  // The object is a global, so the counts are constants and Release deletes nothing.
  STDMETHODIMP_(ULONG) AddRef() override { return 2; }
  STDMETHODIMP_(ULONG) Release() override { return 1; }
};
PainterHost g_host;

// A view kxdevcore made: its node (one reference) and its window.
struct MadeView {
  IVS_View* frame = nullptr;
  HWND window = nullptr;
};
// Entries stay after their view is gone, which is why users of the map test the window with
// IsWindow first.
std::map<std::wstring, MadeView> g_made;

// Makes a view through the named export of the module and records its node and window under the
// id. A missing export gives E_FAIL, as a refused id does.
HRESULT MadeByExport(IVS_View* frame, HWND parent, const std::wstring& id, const char* name, IVS_ViewWindow** out) {
  using MakeFn = HRESULT (*)(IUnknown*, IVS_View*, HWND, IVS_ViewWindow**);
  auto make = reinterpret_cast<MakeFn>(reinterpret_cast<void*>(GetProcAddress(g_module, name)));
  if (!make) return E_FAIL;
  const HRESULT status = make(&g_host, frame, parent, out);
  if (SUCCEEDED(status)) {
    // A view made again under the same id takes over the entry; the reference held on the earlier
    // node is released, and one is taken on the new node.
    MadeView& made = g_made[id];
    if (made.frame) made.frame->Release();
    made.frame = frame;
    frame->AddRef();
    // The export returns no window handle, so the parent's first child of the class is taken; a
    // newly created child window starts at the top of the z-order.
    made.window = FindWindowExW(parent, nullptr, L"CKX_View", nullptr);
  }
  return status;
}

// A test view: a child window that paints its id.
class TestView final : public IVS_ViewWindow {
 public:
  TestView(IVS_View* frame, std::wstring id) : frame_(frame), id_(std::move(id)) {}
  // `this` travels as the creation parameter so that Procedure can bind the window to the object
  // while CreateWindowExW is still running. The view is entered in g_views just when the window
  // exists, replacing an earlier view of the same id.
  bool Make(HWND parent) {
    window_ = CreateWindowExW(0, kViewClass, id_.c_str(), WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 0, 0, 10, 10, parent,
                              nullptr, GetModuleHandleW(nullptr), this);
    if (window_) g_views[id_] = this;
    return window_ != nullptr;
  }
  HWND window() const { return window_; }
  IVS_View* frame() const { return frame_; }

  STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IVS_ViewWindow)) {
      *object = static_cast<IVS_ViewWindow*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return static_cast<ULONG>(++references_); }
  STDMETHODIMP_(ULONG) Release() override {
    const long left = --references_;
    if (left == 0) delete this;
    return static_cast<ULONG>(left);
  }
  STDMETHODIMP GetCapabilities(uint32_t* flags) override {
    // Looked up at each call, so `caps` also affects a view that is already open.
    auto caps = g_caps.find(id_);
    *flags = caps == g_caps.end() ? 3 : caps->second;
    return S_OK;
  }
  // E_FAIL is the refusal; `veto` can turn it on for an open view too.
  STDMETHODIMP QueryClose() override { return g_vetoed.count(id_) ? E_FAIL : S_OK; }
  STDMETHODIMP Destroy() override {
    // The rest of the cleanup happens in Procedure on WM_NCDESTROY, which also clears window_, so
    // a second Destroy does nothing.
    if (window_) DestroyWindow(window_);
    return S_OK;
  }
  STDMETHODIMP OnShow() override { return S_OK; }
  STDMETHODIMP Move(const RECT* rect) override {
    // The rectangle holds edges while MoveWindow wants a size: 10,20,110,70 becomes a window of
    // 100 by 50 at 10,20.
    MoveWindow(window_, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, TRUE);
    return S_OK;
  }
  STDMETHODIMP GetRect(RECT* rect) override {
    GetWindowRect(window_, rect);
    // Screen coordinates are turned into the parent's client coordinates, the system Move takes,
    // so a rectangle read here can be passed back to Move. The 2 converts both corners.
    MapWindowPoints(nullptr, GetParent(window_), reinterpret_cast<POINT*>(rect), 2);
    return S_OK;
  }
  STDMETHODIMP SetParent(HWND parent) override {
    ::SetParent(window_, parent);
    return S_OK;
  }
  STDMETHODIMP SetFocus() override {
    ::SetFocus(window_);
    return S_OK;
  }
  STDMETHODIMP BringToTop() override {
    SetWindowPos(window_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    return S_OK;
  }
  STDMETHODIMP GetViewId(IKcString** id) override { return KcStringCreate(id_.c_str(), id); }
  STDMETHODIMP GetState(IKcString** state) override { return KcStringCreate(state_.c_str(), state); }
  STDMETHODIMP SetState(IKcString* state) override {
    state_ = Text(state);
    return S_OK;
  }

  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_NCCREATE) {
      // WM_NCCREATE brings the creation parameter; the pointer is stored then, and messages that
      // come earlier or after WM_NCDESTROY find null and go to the default procedure.
      auto* view = static_cast<TestView*>(reinterpret_cast<CREATESTRUCTW*>(lparam)->lpCreateParams);
      SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(view));
    }
    auto* view = reinterpret_cast<TestView*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (message == WM_PAINT && view) {
      // BeginPaint and EndPaint also validate the update region; without them WM_PAINT would keep
      // coming. The class has no background brush, so the fill below is what clears the old
      // contents.
      PAINTSTRUCT paint;
      HDC dc = BeginPaint(window, &paint);
      RECT client;
      GetClientRect(window, &client);
      FillRect(dc, &client, GetSysColorBrush(COLOR_WINDOW));
      DrawTextW(dc, view->id_.c_str(), -1, &client, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
      EndPaint(window, &paint);
      return 0;
    }
    if (message == WM_NCDESTROY && view) {
      SetWindowLongPtrW(window, GWLP_USERDATA, 0);
      auto known = g_views.find(view->id_);
      // Another view of the same id may have taken over the entry in the meantime, so it is erased
      // only if it still names this view.
      if (known != g_views.end() && known->second == view) g_views.erase(known);
      view->window_ = nullptr;
      // The node holds this view, so Remove may drop the last reference. The extra one keeps the
      // object alive until the call is back, and the Release after it may then delete it.
      view->AddRef();
      view->frame_->Remove();
      view->Release();
    }
    return DefWindowProcW(window, message, wparam, lparam);
  }

 private:
  // Private, so that the object can be ended through Release alone and not by a stray delete or as
  // a local.
  ~TestView() = default;
  long references_ = 1;
  IVS_View* frame_;  // the node holds this view; no reference back
  std::wstring id_;
  std::wstring state_;
  HWND window_ = nullptr;
};

class Factory final : public IVS_ViewFactory {
 public:
  STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    *object = IsEqualIID(iid, IID_IUnknown) ? this : nullptr;
    // No AddRef is needed before returning: the factory is a global whose counts are constants.
    if (!*object) return E_NOINTERFACE;
    return S_OK;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return 2; }
  STDMETHODIMP_(ULONG) Release() override { return 1; }
  STDMETHODIMP CreateView(IVS_View* frame, HWND parent, IKcString* id, IVS_ViewWindow** out) override {
    *out = nullptr;
    const std::wstring name = Text(id);
    // Tested before the ids are told apart, so `refuse` also works for KXPL and KXPS.
    if (g_refused.count(name)) return E_FAIL;
    if (name == L"KXPL") return MadeByExport(frame, parent, name, "KX_CreatePropertyListView", out);
    if (name == L"KXPS") return MadeByExport(frame, parent, name, "KX_CreatePropertySetView", out);
    // The new view starts with one reference, which goes to the caller through `out`; on a failed
    // window the Release below uses it up and deletes the view.
    auto* view = new TestView(frame, name);
    if (!view->Make(parent)) {
      view->Release();
      return E_FAIL;
    }
    *out = view;
    return S_OK;
  }
};
Factory g_factory;

// The notices whose data is a text: the view protocol's that name a view, and those of
// 0x7F00xxxx codes.
bool CarriesText(uint32_t code) {
  // Tells whether a notice's data may be read as characters; for other codes it may point to
  // something else, such as an object.
  switch (code) {
    case KXN_VIEW_ACTIVATED:
    case KXN_FIND_VIEW:
    case KXN_MAKE_VIEW_CURRENT:
    case KXN_SHOW_VIEW:
    case KXN_CLOSE_VIEW:
      return true;
    default:
      // The upper 16 bits decide: 0x7F000012 carries a text, 0x7F010000 does not.
      return (code & 0xFFFF0000u) == 0x7F000000u;
  }
}

class Tracer final : public IKX_Subscriber {
 public:
  STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    *object = IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IKX_Subscriber) ? this : nullptr;
    return *object ? S_OK : E_NOINTERFACE;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return 2; }
  STDMETHODIMP_(ULONG) Release() override { return 1; }
  STDMETHODIMP OnNotify(uint32_t code, void* data, int32_t* answer) override {
    // The --props operations read the list the property view filled last.
    if (code == KXN_PROPERTIES_FILLED && data) {
      // The list is handed on together with the window of the KXPL view, or with null when no such
      // view was made through the factory.
      auto made = g_made.find(L"KXPL");
      PropsUseList(static_cast<KX_PropertiesFilled*>(data)->list, made != g_made.end() ? made->second.window : nullptr);
    }
    // The trace line is printed while the notice is being delivered, so it comes before the result
    // line of the operation that published it.
    if (g_traced.count(code)) {
      std::wstring line = L"publish " + HexCode(code);
      if (data && CarriesText(code)) line += L" " + std::wstring(static_cast<const wchar_t*>(data));
      HostLine(line);
    }
    auto preset = g_answers.find(code);
    // Without a preset the publisher's answer is left as it was, not set to zero.
    if (preset != g_answers.end() && answer) *answer = preset->second;
    return S_OK;
  }
  STDMETHODIMP OnPublish(uint32_t) override { return S_OK; }
};
Tracer g_tracer;

LRESULT CALLBACK FrameProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  // g_frame is set once CreateWindowExW has returned and g_service at the end of `new`, so
  // messages sent during creation go straight to the default procedure.
  if (g_service && window == g_frame) {
    LRESULT result = 0;
    // The service hears every message first, but only two outcomes stop here: a WM_COMMAND it
    // handled with S_OK, and a WM_CLOSE with a nonzero result, which keeps the frame open.
    // Everything else goes on to the default procedure as well.
    const HRESULT status = g_service->HandleMessage(message, wparam, lparam, &result);
    if (message == WM_COMMAND && status == S_OK) return result;
    if (message == WM_CLOSE && result) return 0;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

// Where a hovering drag is released, when its time is up.
HWND g_hoverCapture = nullptr;
// The release point in client coordinates of g_hoverCapture, packed as a mouse message's LPARAM.
LPARAM g_hoverAt = 0;
void CALLBACK ReleaseHover(HWND, UINT, UINT_PTR id, DWORD) {
  // A timer repeats until it is killed; killing it first makes this a single release.
  KillTimer(nullptr, id);
  PostMessageW(g_hoverCapture, WM_LBUTTONUP, 0, g_hoverAt);
}

void Hex(HRESULT status) { HostLine(HexCode(static_cast<uint32_t>(status))); }

// A missing export gives E_NOTIMPL, which lets New go on without that service instead of stopping.
HRESULT Create(void** out, const char* name) {
  using CreateFn = HRESULT (*)(void**);
  auto create = reinterpret_cast<CreateFn>(reinterpret_cast<void*>(GetProcAddress(g_module, name)));
  if (!create) return E_NOTIMPL;
  return create(out);
}

void New(int width, int height) {
  WNDCLASSW frameClass{};
  frameClass.lpfnWndProc = FrameProcedure;
  frameClass.hInstance = GetModuleHandleW(nullptr);
  frameClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  frameClass.hbrBackground = GetSysColorBrush(COLOR_APPWORKSPACE);
  frameClass.lpszClassName = kFrameClass;
  RegisterClassW(&frameClass);
  WNDCLASSW viewClass = frameClass;
  viewClass.lpfnWndProc = TestView::Procedure;
  // TestView paints its whole client area itself, so the class needs no brush to erase with.
  viewClass.hbrBackground = nullptr;
  viewClass.lpszClassName = kViewClass;
  RegisterClassW(&viewClass);
  g_frame = CreateWindowExW(0, kFrameClass, L"kxdevhost views", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, width,
                            height, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  if (!g_frame) Fail(L"the frame window cannot be made");
  if (FAILED(KcServiceSiteCreate(&g_site))) Fail(L"the service site cannot be made");
  // The publisher is optional here; operations that need it test g_publisher themselves. Tracer is
  // subscribed before the view service exists, so it hears notices from the start.
  if (SUCCEEDED(Create(reinterpret_cast<void**>(&g_publisher), "KX_CreatePublisher"))) {
    g_site->RegisterService(IID_IKX_Publisher, g_publisher);
    g_publisher->Subscribe(&g_tracer);
  }
  g_undo = UndoManager(g_module);
  // UndoManager returns a borrowed pointer; this reference is the one ViewsShutdown releases,
  // apart from the one undo_ops.cpp keeps.
  g_undo->AddRef();
  g_site->RegisterService(IID_IKX_UndoManager, g_undo);
  if (SUCCEEDED(Create(reinterpret_cast<void**>(&g_dragDrop), "KX_CreateDragDrop")))
    g_site->RegisterService(IID_IKX_DragDrop, g_dragDrop);
  using ServiceFn = HRESULT (*)(IKcServiceSite*, HWND, IVS_ViewService**);
  auto create = reinterpret_cast<ServiceFn>(reinterpret_cast<void*>(GetProcAddress(g_module, "KX_CreateViewService")));
  // Made after the publisher, undo manager and drag-and-drop service are registered, so that a
  // lookup in the site during creation can find them.
  if (!create || FAILED(create(g_site, g_frame, &g_service))) Fail(L"the view service cannot be made");
  g_site->RegisterService(IID_IVS_ViewService, g_service);
  // Set before any layout is loaded or view opened, since the service gets its views from this
  // factory.
  g_service->SetViewFactory(&g_factory);
  HostLine(L"");
}

// Callers use the result without a null test and rely on Fail not returning.
IVS_ViewService* Service() {
  if (!g_service) Fail(L"--views new comes first");
  return g_service;
}

}  // namespace

IUnknown* ViewsHost() {
  // Called for its check alone: the host object's answers depend on what `new` has set up.
  Service();
  return &g_host;
}

namespace {

TestView* ViewOf(const std::wstring& id) {
  auto view = g_views.find(id);
  return view == g_views.end() ? nullptr : view->second;
}

// The node of a view, or a line saying there is none.
IVS_View* FrameOf(const std::wstring& id) {
  // Views made by the exports are tried first, and just while their window exists, because g_made
  // keeps entries of closed views.
  auto made = g_made.find(id);
  if (made != g_made.end() && IsWindow(made->second.window)) return made->second.frame;
  TestView* view = ViewOf(id);
  // The missing view is reported here, so callers print nothing more when they get null. A node
  // that is returned is borrowed and must not be released.
  if (!view) HostLine(L"no view " + id);
  return view ? view->frame() : nullptr;
}

std::wstring RectText(const RECT& rect) {
  std::wostringstream out;
  // Left, top, width and height: the edges 10,20,110,70 give "10 20 100 50".
  out << rect.left << L' ' << rect.top << L' ' << rect.right - rect.left << L' ' << rect.bottom - rect.top;
  return out.str();
}

// The title bar window right above a view, in its parent.
HWND TitleBarOf(TestView* view) {
  RECT viewRect;
  GetWindowRect(view->window(), &viewRect);
  HWND found = nullptr;
  for (HWND child = GetWindow(GetParent(view->window()), GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    wchar_t name[32];
    GetClassNameW(child, name, 32);
    if (wcscmp(name, L"CVS_TitleBar") != 0 || !IsWindowVisible(child)) continue;
    RECT bar;
    GetWindowRect(child, &bar);
    // Both windows are compared in screen coordinates, and the bar must end exactly where the view
    // begins: a bar from 84 to 100 belongs to a view whose top is 100. The search runs on, so the
    // last match in z-order counts.
    if (bar.bottom == viewRect.top && bar.left == viewRect.left) found = child;
  }
  return found;
}

// A shown title bar whose top or bottom edge lies on the view's top edge.
HWND SlidingBarOf(TestView* view) {
  RECT viewRect;
  GetWindowRect(view->window(), &viewRect);
  for (HWND child = GetWindow(GetParent(view->window()), GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    wchar_t name[32];
    GetClassNameW(child, name, 32);
    if (wcscmp(name, L"CVS_TitleBar") != 0 || !IsWindowVisible(child)) continue;
    RECT bar;
    GetWindowRect(child, &bar);
    // Compared with TitleBarOf, a bar that starts at the view's top edge is accepted too: for a
    // view at 100, both 84 to 100 and 100 to 116 match. The first match in z-order is returned.
    if (bar.left == viewRect.left && (bar.top == viewRect.top || bar.bottom == viewRect.top)) return child;
  }
  return nullptr;
}

BOOL CALLBACK ListFloat(HWND window, LPARAM found) {
  wchar_t name[32];
  GetClassNameW(window, name, 32);
  if (wcscmp(name, L"CVS_Float") != 0) return TRUE;
  std::wstring id = L"-";
  // The float is named after a test view whose top window it is; with several in it the last id in
  // map order wins. A float holding only export-made views keeps "-", as those are not in g_views.
  for (auto& view : g_views)
    if (GetAncestor(view.second->window(), GA_ROOT) == window) id = view.first;
  RECT rect;
  GetWindowRect(window, &rect);
  std::wostringstream out;
  // Unlike `rect`, this prints the four edges in screen coordinates, not a position and size.
  out << L"float " << id << (IsWindowVisible(window) ? L" shown " : L" hidden ") << rect.left << L' ' << rect.top
      << L' ' << rect.right << L' ' << rect.bottom;
  HostLine(out.str());
  ++*reinterpret_cast<int*>(found);
  // TRUE keeps the enumeration going, so each floating window of the thread gets its line.
  return TRUE;
}

// The floating windows of the thread, in z-order.
void Floats() {
  int found = 0;
  EnumThreadWindows(GetCurrentThreadId(), ListFloat, reinterpret_cast<LPARAM>(&found));
  if (!found) HostLine(L"none");
}

void Menu() {
  HMENU bar = CreateMenu();
  HMENU layouts = CreatePopupMenu();
  AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(layouts), L"Layouts");
  // AppendMenuW with MF_POPUP stores the submenu handle where an id would go, so the command id
  // that marks the Layouts item is set separately.
  MENUITEMINFOW item{};
  item.cbSize = sizeof(item);
  item.fMask = MIIM_ID;
  item.wID = VS_CMD_LAYOUTS;
  SetMenuItemInfoW(bar, 0, TRUE, &item);
  LRESULT result = 0;
  // WM_INITMENU is what a menu bar sends before it opens; the service gets it directly and can
  // fill the Layouts item.
  Service()->HandleMessage(WM_INITMENU, reinterpret_cast<WPARAM>(bar), 0, &result);
  // The submenu is read back from the item, as the service may have put another one in place of
  // the empty popup.
  item.fMask = MIIM_SUBMENU;
  GetMenuItemInfoW(bar, 0, TRUE, &item);
  std::wstring line = L"menu";
  const int count = GetMenuItemCount(item.hSubMenu);
  for (int i = 0; i < count; ++i) {
    wchar_t text[256] = L"";
    const UINT state = GetMenuState(item.hSubMenu, static_cast<UINT>(i), MF_BYPOSITION);
    if (state & MF_SEPARATOR) {
      // The first entry follows a space and later ones a bar: the items A, separator, B give "menu
      // A|-|B".
      line += i ? L"|-" : L" -";
      continue;
    }
    GetMenuStringW(item.hSubMenu, static_cast<UINT>(i), text, 256, MF_BYPOSITION);
    line += (i ? L"|" : L" ") + std::wstring(text);
  }
  HostLine(line);
  // Destroys the submenu attached to the bar as well, so it needs no call of its own.
  DestroyMenu(bar);
}

}  // namespace

// Each branch takes its arguments from args[next] in the order written, since `next` decides where
// the following operation begins.
void ViewsOperation(HMODULE devcore, const std::vector<std::wstring>& args, size_t& next) {
  g_module = devcore;
  const std::wstring op = TakeArgument(args, next, L"OPERATION");
  if (op == L"new") {
    const long width = TakeNumber(args, next, L"W");
    const long height = TakeNumber(args, next, L"H");
    New(static_cast<int>(width), static_cast<int>(height));
  } else if (op == L"refuse") {
    g_refused.insert(TakeArgument(args, next, L"ID"));
    HostLine(L"");
  } else if (op == L"veto") {
    g_vetoed.insert(TakeArgument(args, next, L"ID"));
    HostLine(L"");
  } else if (op == L"caps") {
    const std::wstring id = TakeArgument(args, next, L"ID");
    g_caps[id] = static_cast<uint32_t>(TakeNumber(args, next, L"N"));
    HostLine(L"");
  } else if (op == L"show") {
    // OBJ[,OBJ]...: one object is shown as it is, several as a selection.
    const std::wstring list = TakeArgument(args, next, L"OBJ[,OBJ]...");
    std::vector<IUnknown*> objects;
    size_t start = 0;
    // For "A,B" the parts are 0 to 1 and 2 to 3, then `start` is 4 and the loop ends. An empty
    // part, as after a trailing comma, is looked up as an empty name.
    while (start <= list.size()) {
      size_t end = list.find(L',', start);
      if (end == std::wstring::npos) end = list.size();
      const std::wstring name = list.substr(start, end - start);
      IUnknown* object = ModelObject(name);
      if (!object) Fail(L"there is no object " + name);
      objects.push_back(object);
      start = end + 1;
    }
    if (!g_publisher) Fail(L"--views new comes first");
    int32_t answer = 0;
    HRESULT status;
    // The notice's data differs by count: one object is passed as itself, several as an array of
    // pointers under another code.
    if (objects.size() == 1) {
      status = g_publisher->PublishEx(nullptr, KXN_SHOW_OBJECT, objects[0], &answer);
    } else {
      // The array carries no length, so a null entry marks its end.
      objects.push_back(nullptr);
      status = g_publisher->PublishEx(nullptr, KXN_SHOW_OBJECTS, objects.data(), &answer);
    }
    // Gives back the references ModelObject returned; the test skips the null at the array's end.
    for (IUnknown* object : objects)
      if (object) object->Release();
    Hex(status);
  } else if (op == L"host") {
    // The factory serves as the host object here; its QueryInterface answers IUnknown and nothing
    // else.
    Hex(Service()->SetHost(reinterpret_cast<IUnknown*>(&g_factory)));
  } else if (op == L"load") {
    IKcString* text = nullptr;
    KcStringCreate(TakeArgument(args, next, L"TEXT").c_str(), &text);
    Hex(Service()->LoadLayout(text));
    text->Release();
  } else if (op == L"save") {
    IKcString* text = nullptr;
    const HRESULT status = Service()->SaveLayout(&text);
    // On failure the code is printed in place of the layout text, marked by "error".
    HostLine(FAILED(status) ? L"error " + HexCode(static_cast<uint32_t>(status)) : Text(text));
    if (text) text->Release();
  } else if (op == L"open") {
    const std::wstring id = TakeArgument(args, next, L"ID");
    const long position = TakeNumber(args, next, L"POS");
    IKcString* text = nullptr;
    KcStringCreate(id.c_str(), &text);
    IVS_View* view = nullptr;
    Hex(Service()->OpenView(text, static_cast<int32_t>(position), &view));
    // The node is wanted for nothing more, so the reference OpenView returned is released at once.
    if (view) view->Release();
    text->Release();
  } else if (op == L"close" || op == L"activate") {
    IVS_View* frame = FrameOf(TakeArgument(args, next, L"ID"));
    if (frame) Hex(op == L"close" ? frame->Close() : frame->Activate());
  } else if (op == L"pin" || op == L"maximize") {
    IVS_View* frame = FrameOf(TakeArgument(args, next, L"ID"));
    // Taken even when there is no such view, so that the flag is not read as the next operation.
    const long flag = TakeNumber(args, next, L"0|1");
    if (frame) Hex(op == L"pin" ? frame->SetPinned(flag) : frame->Maximize(flag));
  } else if (op == L"float" || op == L"dock") {
    TestView* view = ViewOf(TakeArgument(args, next, L"ID"));
    HWND target = nullptr;
    // Docking is a command to the floating window that holds the view, floating one to the view's
    // title bar, so the two need different targets.
    if (view && op == L"dock") target = GetAncestor(view->window(), GA_ROOT);
    if (view && op == L"float") target = TitleBarOf(view);
    // A docked view's top window is the frame itself, so `dock` on it answers "no target", as does
    // `float` on a view without a shown title bar.
    if (!target || target == g_frame) {
      HostLine(L"no target");
    } else {
      SendMessageW(target, WM_COMMAND, op == L"float" ? 40010 : 40011, 0);
      HostLine(L"");
    }
  } else if (op == L"title") {
    IVS_View* frame = FrameOf(TakeArgument(args, next, L"ID"));
    // With a TEXT the title is set and the result code printed; without one the current title is
    // read and printed.
    if (frame && HasArgument(args, next)) {
      IKcString* text = nullptr;
      KcStringCreate(TakeArgument(args, next, L"TEXT").c_str(), &text);
      Hex(frame->SetTitle(text));
      text->Release();
    } else if (frame) {
      IKcString* text = nullptr;
      frame->GetTitle(&text);
      HostLine(Text(text));
      if (text) text->Release();
    }
  } else if (op == L"rect") {
    const std::wstring id = TakeArgument(args, next, L"ID");
    TestView* view = ViewOf(id);
    IVS_View* frame = view ? view->frame() : nullptr;
    HWND window = view ? view->window() : nullptr;
    auto made = g_made.find(id);
    // An export-made view is used when no test view has the id and its window still exists.
    if (!view && made != g_made.end() && IsWindow(made->second.window)) {
      frame = made->second.frame;
      window = made->second.window;
    }
    int32_t visible = 0;
    if (frame) frame->IsVisible(&visible);
    // Both the node's answer and the window's real visibility are needed; a node may call itself
    // visible while a parent window is hidden.
    if (!frame || !visible || !IsWindowVisible(window)) {
      HostLine(L"none");
    } else {
      RECT rect;
      GetWindowRect(window, &rect);
      // The result is relative to the frame's client area, so it does not depend on where the
      // frame stands on the screen.
      MapWindowPoints(nullptr, g_frame, reinterpret_cast<POINT*>(&rect), 2);
      HostLine(RectText(rect));
    }
  } else if (op == L"floats") {
    Floats();
  } else if (op == L"size") {
    const long width = TakeNumber(args, next, L"W");
    const long height = TakeNumber(args, next, L"H");
    // The frame is a popup without borders, so W and H are also the size of its client area.
    SetWindowPos(g_frame, nullptr, 0, 0, static_cast<int>(width), static_cast<int>(height),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    HostLine(L"");
  } else if (op == L"msg") {
    const UINT message = static_cast<UINT>(TakeNumber(args, next, L"MSG"));
    WPARAM wparam = 0;
    if (HasArgument(args, next)) wparam = static_cast<WPARAM>(TakeNumber(args, next, L"WPARAM"));
    LRESULT result = 0;
    // The message goes straight to the service and not through the frame window, so the output
    // shows the service's own status and result; lparam is 0 throughout.
    const HRESULT status = Service()->HandleMessage(message, wparam, 0, &result);
    HostLine(HexCode(static_cast<uint32_t>(status)) + L" " + std::to_wstring(static_cast<long>(result)));
  } else if (op == L"menu") {
    Menu();
  } else if (op == L"storage") {
    const std::wstring key = TakeArgument(args, next, L"KEY");
    IKcString* keyText = nullptr;
    IKcString* defaultText = nullptr;
    g_storageKey = key;
    g_storageDefault = TakeArgument(args, next, L"DEFAULT");
    KcStringCreate(key.c_str(), &keyText);
    KcStringCreate(g_storageDefault.c_str(), &defaultText);
    Hex(Service()->SetLayoutStorage(keyText, defaultText));
    keyText->Release();
    defaultText->Release();
  } else if (op == L"remember") {
    // As a painter does on closing: the layout in use under "Layout\Default".
    IKcString* text = nullptr;
    Service()->SaveLayout(&text);
    // "0" stands for success and "1" for failure, as in `store` and `shot`.
    HostLine(SyRegSetValue(SyGetIdeContext(), L"Layout\\Default", L"kxdevhost", Text(text).c_str()) ? L"0" : L"1");
    if (text) text->Release();
  } else if (op == L"store") {
    const std::wstring name = TakeArgument(args, next, L"NAME");
    const std::wstring text = TakeArgument(args, next, L"TEXT");
    HostLine(SyRegSetValue(SyGetIdeContext(), kLayoutKey, name.c_str(), text.c_str()) ? L"0" : L"1");
  } else if (op == L"bar") {
    TestView* view = ViewOf(TakeArgument(args, next, L"ID"));
    const long delta = TakeNumber(args, next, L"DX");
    if (!view) {
      HostLine(L"no view");
      return;
    }
    HWND container = GetParent(view->window());
    RECT rect;
    view->GetRect(&rect);
    int32_t pinned = 0;
    view->frame()->IsPinned(&pinned);
    // A pinned view has its 16-pixel title bar above it, so the sizing bar lies above that, not at
    // the view's own top.
    if (pinned) rect.top -= 16;
    // A view that does not touch the container's left edge is sized by the bar at its left, any
    // other by the bar above it.
    const bool columns = rect.left > 0;
    // The press lands 3 pixels before the edge, in the middle of the side. For a view at left 200,
    // from 0 to 300 in height, that is 197,150; with a DX of 40 the button is released at 237,150.
    const POINT down = columns ? POINT{rect.left - 3, (rect.top + rect.bottom) / 2}
                               : POINT{(rect.left + rect.right) / 2, rect.top - 3};
    const POINT up = columns ? POINT{down.x + delta, down.y} : POINT{down.x, down.y + delta};
    SendMessageW(container, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(down.x, down.y));
    // No move message is sent in between, so the size has to follow from the release point.
    SendMessageW(container, WM_LBUTTONUP, 0, MAKELPARAM(up.x, up.y));
    HostLine(L"");
  } else if (op == L"drag" || op == L"press") {
    // By the view's grip, in the strip above it, to a point of the frame; press holds
    // the button there (the drag's outline stays drawn).
    TestView* view = ViewOf(TakeArgument(args, next, L"ID"));
    const long x = TakeNumber(args, next, L"X");
    const long y = TakeNumber(args, next, L"Y");
    const std::wstring key = HasArgument(args, next) ? TakeArgument(args, next, L"shift|ctrl") : L"";
    if (!view) {
      HostLine(L"no view");
      return;
    }
    RECT rect;
    GetWindowRect(view->window(), &rect);
    int32_t pinned = 0;
    view->frame()->IsPinned(&pinned);
    // As in `bar`, the strip with the grip lies above the 16 pixels of a pinned view's title bar.
    if (pinned) rect.top -= 16;
    POINT grip{rect.left + 2, rect.top - 3};
    // Finds whatever window is on the screen at the grip, so the view must not be covered by
    // another window there.
    HWND owner = WindowFromPoint(grip);
    POINT local = grip;
    ScreenToClient(owner, &local);
    BYTE keys[256];
    GetKeyboardState(keys);
    // 0x80 is the bit for a key that is down; any word other than "ctrl" counts as shift.
    // SetKeyboardState changes the table GetKeyState reads on this thread, so the drag code sees
    // the key as held.
    if (!key.empty()) keys[key == L"ctrl" ? VK_CONTROL : VK_SHIFT] = 0x80;
    SetKeyboardState(keys);
    HWND floating = GetAncestor(view->window(), GA_ROOT);
    if (floating != g_frame) {
      // A floating view: its window is moved by its caption.
      RECT moving;
      GetWindowRect(floating, &moving);
      // The pointer is put on the caption first, so code that asks for the cursor position during
      // WM_MOVING finds it on the window being moved.
      SetCursorPos(moving.left + 20, moving.top + 5);
      SendMessageW(floating, WM_MOVING, WMSZ_TOP, reinterpret_cast<LPARAM>(&moving));
    } else {
      SendMessageW(owner, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(local.x, local.y));
    }
    // A drag that has started holds the mouse capture, so a missing capture means that nothing
    // began. The later mouse messages go to the capture window, as real ones would.
    HWND capture = GetCapture();
    if (!capture) {
      HostLine(L"no drag");
    } else {
      POINT target{x, y};
      ClientToScreen(g_frame, &target);
      // X and Y are frame coordinates; they pass through screen coordinates to become the capture
      // window's, which its mouse messages carry.
      ScreenToClient(capture, &target);
      SendMessageW(capture, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(target.x, target.y));
      if (op == L"drag") SendMessageW(capture, WM_LBUTTONUP, 0, MAKELPARAM(target.x, target.y));
      HostLine(L"");
    }
    // Both keys are cleared on either path, so the pretended key does not stay down for later
    // operations.
    keys[VK_CONTROL] = keys[VK_SHIFT] = 0;
    SetKeyboardState(keys);
  } else if (op == L"strip") {
    // The pointer to the strip above a view, past its grip (or to the bar between rows
    // above it), as the window there hears it.
    TestView* view = ViewOf(TakeArgument(args, next, L"ID"));
    if (!view) {
      HostLine(L"no view");
      return;
    }
    RECT rect;
    GetWindowRect(view->window(), &rect);
    // 30 pixels in from the view's left edge is past the grip, which `drag` takes at 2 pixels; 3
    // pixels up is in the strip.
    POINT point{rect.left + 30, rect.top - 3};
    SetCursorPos(point.x, point.y);
    HWND under = WindowFromPoint(point);
    // WM_SETCURSOR carries the window in wparam and the hit-test code with the mouse message in
    // lparam; it is sent directly, so the window reacts without a real mouse move.
    SendMessageW(under, WM_SETCURSOR, reinterpret_cast<WPARAM>(under), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    HostLine(L"");
  } else if (op == L"point") {
    POINT point{TakeNumber(args, next, L"X"), TakeNumber(args, next, L"Y")};
    ClientToScreen(g_frame, &point);
    SetCursorPos(point.x, point.y);
    HostLine(L"");
  } else if (op == L"wait") {
    const DWORD until = GetTickCount() + static_cast<DWORD>(TakeNumber(args, next, L"MS"));
    // The signed difference stays right when the tick count wraps: with `until` at 0x10 and the
    // clock at 0xFFFFFFF0 it is 32 milliseconds. Comparing the two values directly would end the
    // wait at once.
    while (static_cast<LONG>(until - GetTickCount()) > 0) {
      MSG message;
      while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
      }
      // Gives up the processor between rounds; messages that arrive meanwhile are handled within
      // about 5 milliseconds.
      Sleep(5);
    }
    HostLine(L"");
  } else if (op == L"titlebar") {
    // The height of the shown title bar along the view's top edge, or "none". With an
    // expected answer and a time in milliseconds, messages are handled until the answer
    // is the expected one or the time has passed (a slide runs on timers).
    TestView* view = ViewOf(TakeArgument(args, next, L"ID"));
    // Looks the bar up anew at each call, since messages handled in between may have moved, hidden
    // or destroyed it. A bar of no height counts as "none".
    auto height = [view] {
      HWND bar = view ? SlidingBarOf(view) : nullptr;
      RECT box{};
      if (bar) GetWindowRect(bar, &box);
      return bar && box.bottom > box.top ? std::to_wstring(box.bottom - box.top) : std::wstring(L"none");
    };
    std::wstring answer = height();
    if (HasArgument(args, next)) {
      const std::wstring expected = TakeArgument(args, next, L"EXPECTED");
      const DWORD until = GetTickCount() + static_cast<DWORD>(TakeNumber(args, next, L"MS"));
      // The answer measured before the loop may already match, in which case no message is handled
      // at all. When the time runs out the last answer is printed, not an error.
      while (answer != expected && static_cast<LONG>(until - GetTickCount()) > 0) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
          TranslateMessage(&message);
          DispatchMessageW(&message);
        }
        Sleep(5);
        answer = height();
      }
    }
    HostLine(answer);
  } else if (op == L"hover") {
    // A drag of the painter's own held over a frame point (the pointer there) for MS
    // milliseconds, then released there.
    const long x = TakeNumber(args, next, L"X");
    const long y = TakeNumber(args, next, L"Y");
    const long wait = TakeNumber(args, next, L"MS");
    if (!g_dragDrop) Fail(L"the painter has no drag-and-drop service");
    POINT point{x, y};
    ClientToScreen(g_frame, &point);
    SetForegroundWindow(g_frame);
    SetActiveWindow(g_frame);
    SetCursorPos(point.x, point.y);
    BYTE keys[256];
    GetKeyboardState(keys);
    // Marks the left button as down in this thread's key table, so a loop that checks the button
    // sees the drag as going on.
    keys[VK_LBUTTON] = 0x80;
    SetKeyboardState(keys);
    // The queued mouse messages go to the active window, or to the frame if the thread has none;
    // the release timer must use the same window, so it is kept in g_hoverCapture.
    HWND capture = GetActiveWindow() ? GetActiveWindow() : g_frame;
    POINT local = point;
    ScreenToClient(capture, &local);
    g_hoverCapture = capture;
    g_hoverAt = MAKELPARAM(local.x, local.y);
    // Posted and not sent, so it waits in the queue until the drag loop below reads it.
    PostMessageW(capture, WM_MOUSEMOVE, MK_LBUTTON, g_hoverAt);
    // DoDragLoop does not return until the drag ends, so the release has to come from a timer. A
    // timer without a window runs its callback when WM_TIMER is dispatched, which the loop must
    // do.
    const UINT_PTR timer = SetTimer(nullptr, 0, static_cast<UINT>(wait), ReleaseHover);
    const uint32_t effect = g_dragDrop->DoDragLoop(1, nullptr, nullptr, 7, 0);
    // Needed when the loop ended before the time was up; otherwise a late release would be posted
    // after the drag.
    KillTimer(nullptr, timer);
    keys[VK_LBUTTON] = 0;
    SetKeyboardState(keys);
    HostLine(L"effect " + std::to_wstring(effect));
  } else if (op == L"barpixels") {
    // The colours (0xBBGGRR) painted at points X,Y... of the view's shown title bar,
    // counted from its close button's top left corner.
    TestView* view = ViewOf(TakeArgument(args, next, L"ID"));
    const std::wstring points = TakeArgument(args, next, L"X,Y...");
    HWND bar = view ? TitleBarOf(view) : nullptr;
    if (!bar) {
      HostLine(L"no title bar");
    } else {
      // Paints the bar now, so that the pixels read below are its current ones and not those of an
      // earlier state.
      RedrawWindow(bar, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
      RECT client;
      GetClientRect(bar, &client);
      HDC dc = GetDC(bar);
      std::wstring line;
      std::wistringstream list(points);
      int x = 0, y = 0;
      wchar_t comma = 0;
      // Reads "X,Y" pairs from one list: "0,0,5,3" gives the points 0,0 and 5,3. The comma after a
      // pair is read at the end of the body; at the end of the text that read fails and stops the
      // loop.
      while (list >> x >> comma >> y) {
        wchar_t hex[16];
        // The button's corner is 18 pixels from the right and 15 from the bottom: in a bar of 200
        // by 16, point 2,3 is read at 184,4. A point GetPixel cannot read comes out as ffffff.
        swprintf(hex, 16, L"%06x", GetPixel(dc, client.right - 18 + x, client.bottom - 15 + y) & 0xFFFFFF);
        line += (line.empty() ? L"" : L" ") + std::wstring(hex);
        list >> comma;
      }
      ReleaseDC(bar, dc);
      HostLine(line);
    }
  } else if (op == L"barcursor") {
    // The cursor the view's shown title bar sets with the pointer at X Y of its client:
    // grip (kxdevcore's cursor 110), arrow or other.
    TestView* view = ViewOf(TakeArgument(args, next, L"ID"));
    const long x = TakeNumber(args, next, L"X"), y = TakeNumber(args, next, L"Y");
    HWND bar = view ? TitleBarOf(view) : nullptr;
    if (!bar) {
      HostLine(L"no title bar");
    } else {
      POINT point{x, y};
      ClientToScreen(bar, &point);
      SetCursorPos(point.x, point.y);
      // Clears the cursor first, so a bar that sets none gives "other" and not the cursor left
      // from before.
      SetCursor(nullptr);
      SendMessageW(bar, WM_SETCURSOR, reinterpret_cast<WPARAM>(bar), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
      const HCURSOR cursor = GetCursor();
      // Handles can be compared because LoadCursorW returns the same shared handle each time for
      // one resource.
      HostLine(cursor == LoadCursorW(GetModuleHandleW(L"kxdevcore.dll"), MAKEINTRESOURCEW(110)) ? L"grip"
               : cursor == LoadCursorW(nullptr, IDC_ARROW)                                      ? L"arrow"
                                                                                                : L"other");
    }
  } else if (op == L"tabmenu") {
    // A right click at X Y of the first tab group's client.
    const long x = TakeNumber(args, next, L"X"), y = TakeNumber(args, next, L"Y");
    HWND group = FindWindowExW(g_frame, nullptr, L"CVS_Tabbed", nullptr);
    // The group is looked for among the frame's children first, then one level deeper; a group
    // nested further down is not found.
    for (HWND child = GetWindow(g_frame, GW_CHILD); !group && child; child = GetWindow(child, GW_HWNDNEXT))
      group = FindWindowExW(child, nullptr, L"CVS_Tabbed", nullptr);
    if (!group) {
      HostLine(L"no tab group");
    } else {
      SendMessageW(group, WM_RBUTTONUP, 0, MAKELPARAM(x, y));
      HostLine(L"");
    }
  } else if (op == L"floatmenu") {
    // A right click on the caption of the frame's first floating window.
    HWND floating = nullptr;
    // Walks the top-level windows of the class until one is owned by this frame, passing over
    // floats of other frames. The body is empty because the condition does the work.
    while ((floating = FindWindowExW(nullptr, floating, L"CVS_Float", nullptr)) &&
           GetWindow(floating, GW_OWNER) != g_frame) {
    }
    if (!floating) {
      HostLine(L"no floating window");
    } else {
      RECT frame{};
      GetWindowRect(floating, &frame);
      // WM_CONTEXTMENU carries screen coordinates, unlike the client coordinates of the button
      // messages in `tabmenu` and `titlemenu`.
      SendMessageW(floating, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(floating),
                   MAKELPARAM(frame.left + 20, frame.top + 4));
      HostLine(L"");
    }
  } else if (op == L"titlemenu") {
    // A right click on the view's shown title bar, 20 pixels from its left end.
    TestView* view = ViewOf(TakeArgument(args, next, L"ID"));
    HWND bar = view ? TitleBarOf(view) : nullptr;
    if (!bar) {
      HostLine(L"no title bar");
    } else {
      SendMessageW(bar, WM_RBUTTONUP, 0, MAKELPARAM(20, 4));
      HostLine(L"");
    }
  } else if (op == L"context") {
    // WM_CONTEXTMENU at the view's top left corner.
    const std::wstring id = TakeArgument(args, next, L"ID");
    auto made = g_made.find(id);
    // The window test passes over closed views, which stay in g_made; only then is a test view of
    // the id tried.
    HWND window = made != g_made.end() && IsWindow(made->second.window) ? made->second.window : nullptr;
    if (!window && ViewOf(id)) window = ViewOf(id)->window();
    if (!window) {
      HostLine(L"no view " + id);
    } else {
      POINT corner{0, 0};
      ClientToScreen(window, &corner);
      SendMessageW(window, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(window), MAKELPARAM(corner.x, corner.y));
      HostLine(L"");
    }
  } else if (op == L"publish") {
    const uint32_t code = static_cast<uint32_t>(TakeNumber(args, next, L"CODE"));
    std::wstring text = TakeArgument(args, next, L"TEXT");
    int32_t answer = 0;
    // The text's own buffer is the notice's data, so a subscriber that wants it after the call has
    // to copy it. Without a publisher the line is "answer 0".
    if (g_publisher) g_publisher->PublishEx(nullptr, code, text.data(), &answer);
    HostLine(L"answer " + std::to_wstring(answer));
  } else if (op == L"trace") {
    while (HasArgument(args, next)) g_traced.insert(static_cast<uint32_t>(TakeNumber(args, next, L"CODE")));
    HostLine(L"");
  } else if (op == L"answer") {
    const uint32_t code = static_cast<uint32_t>(TakeNumber(args, next, L"CODE"));
    g_answers[code] = static_cast<int32_t>(TakeNumber(args, next, L"N"));
    HostLine(L"");
  } else if (op == L"shot") {
    // Pending painting is done first, as the picture is taken from the screen.
    Settle();
    RECT box;
    GetWindowRect(g_frame, &box);
    HostLine(SaveScreen(box, WinePathOf(TakeArgument(args, next, L"PATH"))) ? L"0" : L"1");
  } else {
    Fail(L"unknown --views operation " + op);
  }
}

namespace {

// Looked up at each use, so it follows g_layouts when the page is closed and opened again.
HWND LayoutList() { return GetDlgItem(g_layouts, 1028); }

std::wstring ItemName(int index) {
  wchar_t name[64] = L"";
  LVITEMW item{};
  // The list copies the name into this buffer, which cuts it at 63 characters; names that differ
  // only after that look the same to `select`.
  item.pszText = name;
  item.cchTextMax = 64;
  SendMessageW(LayoutList(), LVM_GETITEMTEXTW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
  return name;
}

// Starts editing the name with a command of the dialog, types the text and ends the
// edit with Enter. Another process taking the foreground ends a label edit before it is
// typed into; the edit is then started again as a rename of the selected item (the item
// the first command made or chose), when the first command made or chose one.
void EditName(int command, const std::wstring& name) {
  // The count before the command shows later whether `new` made an item: from 3 to 4 means that it
  // did, even if its edit was lost.
  const LRESULT items = SendMessageW(LayoutList(), LVM_GETITEMCOUNT, 0, 0);
  for (int attempt = 0; attempt < 3; ++attempt) {
    // From the second attempt on the rename command is used; repeating `new` would add a second
    // layout.
    SendMessageW(g_layouts, WM_COMMAND, static_cast<WPARAM>(attempt == 0 ? command : 1072), 0);
    Settle();
    HWND edit = reinterpret_cast<HWND>(SendMessageW(LayoutList(), LVM_GETEDITCONTROL, 0, 0));
    // The edit control may be gone by now; SetWindowTextW then fails and the attempt counts as
    // lost.
    if (edit && SetWindowTextW(edit, name.c_str())) {
      SendMessageW(edit, WM_KEYDOWN, VK_RETURN, 0);
      Settle();
      HostLine(L"");
      return;
    }
    const bool made = command == 1072 || SendMessageW(LayoutList(), LVM_GETITEMCOUNT, 0, 0) > items;
    // If no item was made, a rename would hit whichever item was selected before, so the retries
    // stop here.
    if (!made) break;
  }
  HostLine(L"no edit");
}

struct TipsSearch {
  HWND owner, tips;
};

// The first tooltip window with tools that the search's window (or its top window) owns.
BOOL CALLBACK FindTips(HWND window, LPARAM data) {
  auto* find = reinterpret_cast<TipsSearch*>(data);
  const HWND owner = GetWindow(window, GW_OWNER);
  // Skips tooltips of other owners and those without tools; returning TRUE moves on to the next
  // window, FALSE ends the search with the result stored.
  if ((owner != find->owner && owner != GetAncestor(find->owner, GA_ROOT)) ||
      !SendMessageW(window, TTM_GETTOOLCOUNT, 0, 0))
    return TRUE;
  find->tips = window;
  return FALSE;
}

// The classes of the page's list and tooltip: "list CLASS over BASE|- images N FIRST
// apply 0xBBGGRR tips CLASS N TEXT|TEXT...", the list's base the run-time class whose
// procedure it runs.
std::wstring ControlClasses() {
  wchar_t name[64] = L"";
  GetClassNameW(LayoutList(), name, 64);
  std::wstring line = L"list " + std::wstring(name) + L" over ";
  WNDCLASSW base{};
  // GCLP_WNDPROC reads the procedure of the class, so subclassing of the single window does not
  // change the answer.
  const bool over = GetClassInfoW(nullptr, L"KXListView32_100", &base) &&
                    reinterpret_cast<WNDPROC>(GetClassLongPtrW(LayoutList(), GCLP_WNDPROC)) == base.lpfnWndProc;
  line += over ? L"KXListView32_100" : L"-";
  TipsSearch found{g_layouts, nullptr};
  EnumThreadWindows(GetCurrentThreadId(), FindTips, reinterpret_cast<LPARAM>(&found));
  // The list's small pictures (their count, the first entry's picture) and a pixel of
  // the Apply button's picture (inside its 3-pixel margin).
  HIMAGELIST images = reinterpret_cast<HIMAGELIST>(SendMessageW(LayoutList(), LVM_GETIMAGELIST, LVSIL_SMALL, 0));
  LVITEMW first{};
  first.mask = LVIF_IMAGE;
  // Stays -1 when the list has no first entry, and so shows that no picture index was read.
  first.iImage = -1;
  SendMessageW(LayoutList(), LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&first));
  line += L" images " + std::to_wstring(images ? ImageList_GetImageCount(images) : 0) + L" " +
          std::to_wstring(first.iImage);
  // The page draws the button into a memory surface (WM_DRAWITEM, as for a hidden page).
  HWND apply = GetDlgItem(g_layouts, 1070);
  DRAWITEMSTRUCT draw{};
  draw.CtlType = ODT_BUTTON;
  draw.CtlID = 1070;
  draw.itemAction = ODA_DRAWENTIRE;
  draw.hwndItem = apply;
  GetClientRect(apply, &draw.rcItem);
  HDC screen = GetDC(nullptr);
  draw.hDC = CreateCompatibleDC(screen);
  // Made from the screen's context because a new memory context holds a 1-bit bitmap; one
  // compatible with that would be monochrome and lose the colour read below.
  HBITMAP surface = CreateCompatibleBitmap(screen, draw.rcItem.right, draw.rcItem.bottom);
  HGDIOBJ old = SelectObject(draw.hDC, surface);
  SendMessageW(g_layouts, WM_DRAWITEM, 1070, reinterpret_cast<LPARAM>(&draw));
  wchar_t hex[16];
  swprintf(hex, 16, L"%06x", GetPixel(draw.hDC, 7, 12) & 0xFFFFFF);
  // The bitmap must be out of the context before it is deleted, so the old one is selected back
  // first.
  SelectObject(draw.hDC, old);
  DeleteObject(surface);
  DeleteDC(draw.hDC);
  ReleaseDC(nullptr, screen);
  line += L" apply " + std::wstring(hex);
  if (!found.tips) return line + L" tips none";
  GetClassNameW(found.tips, name, 64);
  const int count = static_cast<int>(SendMessageW(found.tips, TTM_GETTOOLCOUNT, 0, 0));
  line += L" tips " + std::wstring(name) + L" " + std::to_wstring(count) + L" ";
  // Tools are listed by index in the tooltip's own order, with a fresh buffer each time, so a tool
  // that writes no text gives an empty part.
  for (int i = 0; i < count; ++i) {
    wchar_t text[80] = L"";
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof(tool);
    tool.lpszText = text;
    SendMessageW(found.tips, TTM_ENUMTOOLSW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&tool));
    line += (i ? L"|" : L"") + std::wstring(text);
  }
  return line;
}

}  // namespace

void LayoutsOperation(HMODULE devcore, const std::vector<std::wstring>& args, size_t& next) {
  g_module = devcore;
  const std::wstring op = TakeArgument(args, next, L"OPERATION");
  if (op == L"open") {
    IKcString* key = nullptr;
    IKcString* layout = nullptr;
    // The key and default come from the last `--views storage`; without one both texts are empty.
    KcStringCreate(g_storageKey.c_str(), &key);
    KcStringCreate(g_storageDefault.c_str(), &layout);
    const HRESULT status = Service()->CreateLayoutPage(layout, key, &g_page, &g_layoutPage);
    key->Release();
    layout->Release();
    if (SUCCEEDED(status))
      g_layouts = CreateDialogParamW(g_page.hInstance, g_page.pszTemplate, g_frame, g_page.pfnDlgProc,
                                     reinterpret_cast<LPARAM>(&g_page));
    HostLine(g_layouts ? HexCode(static_cast<uint32_t>(status)) : L"no dialog");
    return;
  }
  if (!g_layouts) Fail(L"--layouts open comes first");
  if (op == L"list") {
    std::wstring line;
    const int count = static_cast<int>(SendMessageW(LayoutList(), LVM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
      if (i) line += L"|";
      line += ItemName(i);
      // Selected entries are marked with a star, so three layouts with the second selected read
      // "A|B*|C".
      if (SendMessageW(LayoutList(), LVM_GETITEMSTATE, static_cast<WPARAM>(i), LVIS_SELECTED) & LVIS_SELECTED)
        line += L"*";
    }
    HostLine(line);
  } else if (op == L"select") {
    const std::wstring name = TakeArgument(args, next, L"NAME");
    const int count = static_cast<int>(SendMessageW(LayoutList(), LVM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
      LVITEMW item{};
      // The mask covers both bits, so items of other names lose selection and focus in the same
      // pass. A name that matches nothing leaves the list without a selection, and the answer is
      // an empty line either way.
      item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
      item.state = ItemName(i) == name ? LVIS_SELECTED | LVIS_FOCUSED : 0;
      SendMessageW(LayoutList(), LVM_SETITEMSTATE, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
    }
    HostLine(L"");
  } else if (op == L"new" || op == L"rename") {
    EditName(op == L"new" ? 1071 : 1072, TakeArgument(args, next, L"NAME"));
  } else if (op == L"delete" || op == L"apply") {
    SendMessageW(g_layouts, WM_COMMAND, op == L"delete" ? 1073 : 1070, 0);
    HostLine(L"");
  } else if (op == L"dblclick") {
    // The notification is built by hand and sent to the page as the list would send it; it names
    // no item, so the page has to go by the selection.
    NMITEMACTIVATE click{};
    click.hdr.hwndFrom = LayoutList();
    click.hdr.idFrom = 1028;
    click.hdr.code = NM_DBLCLK;
    SendMessageW(g_layouts, WM_NOTIFY, 1028, reinterpret_cast<LPARAM>(&click));
    HostLine(L"");
  } else if (op == L"classes") {
    HostLine(ControlClasses());
  } else if (op == L"shot") {
    // Shown and raised first, because the picture is taken from the screen and would otherwise
    // contain whatever covers the page.
    SetWindowPos(g_layouts, HWND_TOP, 0, 0, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
    Settle();
    RECT box;
    GetWindowRect(g_layouts, &box);
    HostLine(SaveScreen(box, WinePathOf(TakeArgument(args, next, L"PATH"))) ? L"0" : L"1");
  } else if (op == L"close") {
    // WM_CLOSE lets the page's own procedure act first; DestroyWindow then ends the dialog if that
    // did not.
    SendMessageW(g_layouts, WM_CLOSE, 0, 0);
    DestroyWindow(g_layouts);
    g_layouts = nullptr;
    // Released after the window is gone, since the dialog procedure may use the page object until
    // then. With g_layouts null, `open` can be run again.
    if (g_layoutPage) g_layoutPage->Release();
    g_layoutPage = nullptr;
    HostLine(L"");
  } else {
    Fail(L"unknown --layouts operation " + op);
  }
}

// Every pointer is tested, so this also works after a `new` that never ran or one that got only
// part of the way.
void ViewsShutdown() {
  if (g_layouts) DestroyWindow(g_layouts);
  g_layouts = nullptr;
  if (g_layoutPage) g_layoutPage->Release();
  g_layoutPage = nullptr;
  // The frame goes while g_service is still set: its view windows are destroyed with it, and each
  // test view's WM_NCDESTROY calls Remove on a node that must still be there.
  if (g_frame) DestroyWindow(g_frame);
  g_frame = nullptr;
  // Done after the frame is destroyed, so notices published while the views close still reach the
  // tracer.
  if (g_publisher) g_publisher->Unsubscribe(&g_tracer);
  // The site gives up its registered services before the host drops its own references, so that no
  // service is still offered there while it is being released.
  if (g_site) g_site->Clear();
  if (g_service) g_service->Release();
  if (g_undo) g_undo->Release();
  if (g_dragDrop) g_dragDrop->Release();
  if (g_publisher) g_publisher->Release();
  if (g_site) g_site->Release();
  // Cleared so that FrameProcedure and Service() see that there is no service any more, and a
  // later `new` starts from nothing.
  g_service = nullptr;
  g_undo = nullptr;
  g_dragDrop = nullptr;
  g_publisher = nullptr;
  g_site = nullptr;
}

}  // namespace kxdevhost
