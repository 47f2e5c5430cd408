// The library painter's view base: its window, its COM parts, its links to the painter and
// the browser, the item tests and the selection readers.
#include "library_view.h"

#include <cwchar>
#include <cwctype>
#include <new>

#include "browser/browser.h"
#include "browser/provider_item.h"
#include "kxcommon/kc_url.h"
#include "drag_request.h"
#include "library_painter.h"
#include "gitsvn/srcctl_module.h"
#include "sourcecontrol/library_module.h"
#include "view_factory.h"

namespace {

// Counts the views that exist, so that the window class is registered for the first and
// unregistered with the last. It is a plain int, not interlocked, so views must be made and
// destroyed on the user-interface thread.
int g_liveViews = 0;

// True when the item's "Type" property equals the text UB_String gives for the id. A null item or
// an item without a type never matches, even if that text were empty too.
bool TypeIs(IUnknown* item, UINT id, const wchar_t* fallback) {
  if (!item) return false;
  const std::wstring type = UB_PropertyText(item, L"Type");
  return !type.empty() && type == UB_String(id, fallback);
}

// Null on failure, so callers test the result before use. Otherwise the caller owns one reference
// and releases it.
IKcString* NewString(const std::wstring& text) {
  IKcString* string = nullptr;
  if (FAILED(KcStringCreate(text.c_str(), &string))) string = nullptr;
  return string;
}

}  // namespace

// Takes its own references on the services and the view site, which the destructor gives back. The
// painter is kept as a plain pointer without a reference, so it has to outlive the view's use of
// it.
CPL_View::CPL_View(IUnknown* services, IVS_View* viewSite, CPL_LibraryPainter* painter, HINSTANCE instance)
    : CPL_ViewLookups(services), m_painter(painter), m_instance(instance) {
  // The window going away must not delete the object by itself, because the docking host or others
  // may still hold references. OnFinalMessage drops only the window's own reference.
  autoDelete = 0;  // the COM count decides
  if (g_liveViews++ == 0)
    KXWnd::RegisterClass(PL_VIEW_CLASS, CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS, instance,
                         LoadIconW(nullptr, IDI_APPLICATION), LoadCursorW(nullptr, IDC_ARROW), COLOR_WINDOW, 0,
                         sizeof(LONG_PTR));
  m_services = services;
  if (m_services) m_services->AddRef();
  m_viewSite = viewSite;
  if (m_viewSite) m_viewSite->AddRef();
  // The services pointer is cast, not queried, so the caller has to pass an object whose interface
  // at that address is ISyServiceProvider. Without a publisher the view still works; it just
  // subscribes to nothing.
  if (m_services && FAILED(reinterpret_cast<ISyServiceProvider*>(m_services)
                               ->QueryService(IID_IKX_Publisher, reinterpret_cast<void**>(&m_publisher))))
    m_publisher = nullptr;
}

CPL_View::~CPL_View() {
  if (--g_liveViews == 0) UnregisterClassW(PL_VIEW_CLASS, m_instance);
  if (m_publisher) m_publisher->Release();
  if (m_viewSite) m_viewSite->Release();
  if (m_services) m_services->Release();
}

// ---- the window

LRESULT CPL_View::WindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
  // A C++ exception must not unwind through the system's message dispatch, so it ends here. The
  // message then counts as handled with 0, which for WM_CREATE lets the creation go on.
  try {
    switch (message) {
      case WM_CREATE:
        return OnCreate(reinterpret_cast<CREATESTRUCTW*>(lparam));
      case WM_DESTROY:
        // The view's own cleanup runs before the base class sees the message, while the window
        // handle is still valid for revoking the drop target.
        OnDestroy();
        return KXWnd::WindowProc(message, wparam, lparam);
      case WM_COMMAND:
        return OnCommand(LOWORD(wparam), reinterpret_cast<HWND>(lparam), HIWORD(wparam));
      default:
        return KXWnd::WindowProc(message, wparam, lparam);
    }
  } catch (...) {
    return 0;
  }
}

// The window holds one reference on the view from here until OnFinalMessage, so the object cannot
// disappear while messages still arrive for it.
int CPL_View::OnAttach() {
  AddRef();
  return 0;
}

int CPL_View::OnFinalMessage() {
  // The handle is cleared before Release because Release may delete the view; no member may be
  // touched after it. A view that others still hold then sees a null window, and Move, SetParent
  // and the like do nothing.
  window = nullptr;
  Release();
  return 0;
}

HRESULT CPL_View::Create(HWND parent) {
  return KXWnd::Create(PL_VIEW_CLASS, L"", 0x56000000, 0, 0, 0, 0, 0, parent, nullptr, m_instance);
}

// Both registrations made here are undone in OnDestroy. A new one added here needs its counterpart
// there, or the publisher or the drop service keeps a pointer to a view that is gone.
LRESULT CPL_View::OnCreate(CREATESTRUCTW*) {
  if (m_publisher) m_publisher->Subscribe(static_cast<IKX_Subscriber*>(this));
  if (m_painter) m_painter->RegisterDropTarget(window, DropTarget());
  return 0;
}

void CPL_View::OnDestroy() {
  if (m_publisher) m_publisher->Unsubscribe(static_cast<IKX_Subscriber*>(this));
  if (m_painter) m_painter->RevokeDropTarget(window);
  // The docking host lets go of the window that goes (IVS_View slot 11).
  if (m_viewSite) m_viewSite->Remove();
}

// ---- COM

STDMETHODIMP CPL_View::QueryInterface(REFIID iid, void** object) {
  // The output is set to null before the interface is chosen, so a caller that gets E_NOINTERFACE
  // also gets a null pointer.
  if (!object) return E_POINTER;
  *object = nullptr;
  // IUnknown is answered through the IVS_ViewWindow part every time, since COM compares objects by
  // that pointer and it must not differ between calls.
  if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IVS_ViewWindow)) {
    *object = static_cast<IVS_ViewWindow*>(this);
  } else if (IsEqualIID(iid, IID_IKX_Subscriber)) {
    *object = static_cast<IKX_Subscriber*>(this);
  } else {
    return E_NOINTERFACE;
  }
  AddRef();
  return S_OK;
}

STDMETHODIMP_(ULONG) CPL_View::AddRef() { return static_cast<ULONG>(InterlockedIncrement(&m_references)); }

STDMETHODIMP_(ULONG) CPL_View::Release() {
  // The count is kept in a local because the object, and m_references with it, is gone after the
  // delete.
  const LONG left = InterlockedDecrement(&m_references);
  if (left == 0) delete this;
  return static_cast<ULONG>(left);
}

STDMETHODIMP CPL_View::GetCapabilities(uint32_t* flags) {
  if (!flags) return E_INVALIDARG;
  *flags = 3;
  return S_OK;
}

STDMETHODIMP CPL_View::QueryClose() { return S_OK; }

STDMETHODIMP CPL_View::Destroy() {
  // DestroyWindow sends its messages before it returns, so OnDestroy and OnFinalMessage have run
  // by then and the window's reference is dropped. A caller that goes on using the view needs a
  // reference of its own. IsWindow covers a handle whose window has already gone.
  if (window && IsWindow(window)) DestroyWindow(window);
  return S_OK;
}

STDMETHODIMP CPL_View::OnShow() { return S_OK; }

STDMETHODIMP CPL_View::Move(const RECT* rect) {
  // A missing rectangle or window is no error to the host; the call simply has no effect.
  if (!rect || !window) return S_OK;
  MoveWindow(window, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, TRUE);
  return S_OK;
}

STDMETHODIMP CPL_View::GetRect(RECT* rect) {
  // Unlike Move, a null rectangle is an error here. A view without a window reports an empty
  // rectangle and success.
  if (!rect) return E_INVALIDARG;
  *rect = RECT{};
  if (!window) return S_OK;
  GetWindowRect(window, rect);
  // GetWindowRect answers in screen coordinates, while Move takes the parent's client coordinates.
  // The corners are mapped as two points so that a rectangle read here can be passed back to Move
  // unchanged.
  if (HWND parent = ::GetParent(window)) MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(rect), 2);
  return S_OK;
}

STDMETHODIMP CPL_View::SetParent(HWND parent) {
  if (window) ::SetParent(window, parent);
  return S_OK;
}

STDMETHODIMP CPL_View::SetFocus() {
  // The browser takes the focus when there is one, since the view's window only surrounds it; the
  // window itself is the fallback.
  if (m_browser) m_browser->SetFocus();
  else if (window) ::SetFocus(window);
  return S_OK;
}

STDMETHODIMP CPL_View::BringToTop() {
  if (window) BringWindowToTop(window);
  return S_OK;
}

STDMETHODIMP CPL_View::GetViewId(IKcString** id) {
  if (!id) return E_INVALIDARG;
  // The base view has no id and, in GetState, no state to save: both give an empty string rather
  // than fail. The caller releases it.
  return KcStringCreate(L"", id);
}

STDMETHODIMP CPL_View::GetState(IKcString** state) {
  if (!state) return E_INVALIDARG;
  return KcStringCreate(L"", state);
}

STDMETHODIMP CPL_View::SetState(IKcString*) { return S_OK; }

STDMETHODIMP CPL_View::OnNotify(uint32_t, void*, int32_t*) { return S_OK; }

STDMETHODIMP CPL_View::OnPublish(uint32_t) { return S_OK; }

STDMETHODIMP CPL_View::DragEnter(uint32_t kind, void* data, uint32_t keys, int32_t x, int32_t y, uint32_t allowed,
                                 uint32_t* effect) {
  // Entering and leaving give the same answer as moving over the view. In the base that is a
  // refusal with effect 0.
  return DragOver(kind, data, keys, x, y, allowed, effect);
}

STDMETHODIMP CPL_View::DragOver(uint32_t, void*, uint32_t, int32_t, int32_t, uint32_t, uint32_t* effect) {
  if (effect) *effect = 0;
  return E_NOTIMPL;
}

STDMETHODIMP CPL_View::DragLeave(uint32_t kind, void* data, uint32_t keys, int32_t x, int32_t y, uint32_t allowed,
                                 uint32_t* effect) {
  return DragOver(kind, data, keys, x, y, allowed, effect);
}

STDMETHODIMP CPL_View::Drop(uint32_t, void*, uint32_t, int32_t, int32_t, uint32_t, uint32_t* effect) {
  // The effect is cleared as well as the call refused, so a source that looks only at the effect
  // does not take the drop as done.
  if (effect) *effect = 0;
  return E_NOTIMPL;
}

// ---- the painter

PL_PainterContext* CPL_View::Context() const { return m_painter ? m_painter->GetPainterContext() : nullptr; }

// A view without a painter falls back to the global context, whereas Context gives null in that
// case and its callers must test for it.
SyIdeContext* CPL_View::IdeContext() const { return m_painter ? m_painter->IdeContext() : SyGetIdeContext(); }

bool CPL_View::IsCommandView() const { return m_painter && m_painter->GetCommandView() == this; }

// ---- the selection

IKcEnumUnknown* CPL_View::GetSelection() const {
  IKcEnumUnknown* items = nullptr;
  if (m_givenSelection) {
    // The given items are copied into a list so that callers get the same kind of enumerator from
    // either source. An empty given selection still counts as given and does not fall back to the
    // browser.
    IKcObjectList* list = nullptr;
    if (FAILED(KcObjectListCreate(&list)) || !list) return nullptr;
    for (IUnknown* item : *m_givenSelection) list->Append(item);
    if (FAILED(list->GetEnumerator(&items))) items = nullptr;
    list->Release();
    return items;
  }
  if (!m_browser || FAILED(m_browser->GetSelectedItems(&items))) return nullptr;
  return items;
}

// On S_OK the caller owns a reference to the item. Nothing selected, a failed read and a first
// item that is no provider item all give E_FAIL, so callers cannot tell them apart.
HRESULT CPL_View::GetFirstSelectedItem(IUB_ProviderItem** item) const {
  if (!item) return E_POINTER;
  *item = nullptr;
  IKcEnumUnknown* items = GetSelection();
  if (!items) return E_FAIL;
  IUnknown* first = nullptr;
  ULONG fetched = 0;
  HRESULT result = E_FAIL;
  if (items->Next(1, &first, &fetched) == S_OK && fetched == 1 && first) {
    result = first->QueryInterface(IID_IUB_ProviderItem, reinterpret_cast<void**>(item));
    first->Release();
  }
  items->Release();
  return FAILED(result) ? E_FAIL : S_OK;
}

int CPL_View::CountItems(IKcEnumUnknown* items) {
  if (!items) return 0;
  // The enumerator is rewound before and after counting: the count covers all items wherever the
  // caller stood, and the caller can then read from the start. A position held before the call is
  // lost.
  items->Reset();
  int count = 0;
  IUnknown* member = nullptr;
  ULONG fetched = 0;
  while (items->Next(1, &member, &fetched) == S_OK && fetched == 1) {
    // Next hands over a reference with each member, which is released at once because only the
    // number matters.
    if (member) member->Release();
    ++count;
  }
  items->Reset();
  return count;
}

int CPL_View::GetSelectionCount() const {
  IKcEnumUnknown* items = GetSelection();
  const int count = CountItems(items);
  if (items) items->Release();
  return count;
}

// The first selected item, or the browser's root when nothing usable is selected; null when there
// is neither. The caller releases it.
IUB_ProviderItem* CPL_View::GetCurrentItem() const {
  IUB_ProviderItem* item = nullptr;
  if (SUCCEEDED(GetFirstSelectedItem(&item)) && item) return item;
  if (m_browser && SUCCEEDED(m_browser->GetRoot(&item)) && item) return item;
  return nullptr;
}

// ---- item tests

bool CPL_View::IsLibraryItem(IUnknown* item) { return TypeIs(item, 30431, L"Library"); }
bool CPL_View::IsDriveItem(IUnknown* item) { return TypeIs(item, 30427, L"Drive"); }
bool CPL_View::IsWorkspaceItem(IUnknown* item) { return TypeIs(item, 30503, L"Workspaces"); }
bool CPL_View::IsTargetItem(IUnknown* item) { return TypeIs(item, 30507, L"Targets"); }
bool CPL_View::IsFileItem(IUnknown* item) { return TypeIs(item, 30511, L"File"); }
bool CPL_View::IsFolderItem(IUnknown* item) { return TypeIs(item, 30428, L"Folders"); }
bool CPL_View::IsComputerItem(IUnknown* item) { return TypeIs(item, 30426, L"Computer"); }
bool CPL_View::IsApplicationItem(IUnknown* item) { return TypeIs(item, 30433, L"Application"); }
bool CPL_View::IsWindowItem(IUnknown* item) { return TypeIs(item, 30437, L"Window"); }
bool CPL_View::IsMenuItem(IUnknown* item) { return TypeIs(item, 30435, L"Menu"); }
bool CPL_View::IsGridvaleItem(IUnknown* item) { return TypeIs(item, 30445, L"Gridvale"); }
bool CPL_View::IsUserObjectItem(IUnknown* item) { return TypeIs(item, 30439, L"User Object"); }
bool CPL_View::IsProxyItem(IUnknown* item) { return TypeIs(item, 30455, L"Proxy"); }
bool CPL_View::IsGridvaleProjectItem(IUnknown* item) { return TypeIs(item, 30699, L"Gridvale Project"); }
bool CPL_View::IsLibraryListItem(IUnknown* item) {
  // A Gridvale project counts as a library list too, so code that must tell the two apart has to
  // test IsGridvaleProjectItem first.
  return TypeIs(item, 30484, L"Library List") || IsGridvaleProjectItem(item);
}

bool CPL_View::IsLibraryEntryItem(IUnknown* item) {
  // These names are compared as they stand, not through UB_String as TypeIs does. The match is
  // exact, including case.
  static const wchar_t* const kTypes[] = {L"Application", L"Gridvale", L"Function", L"Project",
                                          L"Menu",        L"Pipeline", L"Query",    L"Structure",
                                          L"User Object", L"Window",   L"Proxy",    L"Form"};
  if (!item) return false;
  const std::wstring type = UB_PropertyText(item, L"Type");
  for (const wchar_t* known : kTypes)
    if (type == known) return true;
  return false;
}

bool CPL_View::IsRuntimeLibraryItem(IUnknown* item) {
  const std::wstring path = UB_UrlText(item, L"path");
  const size_t dot = path.rfind(L'.');
  // Only the text from the last dot on is compared, ignoring case: "C:\lib\app.KXD" matches, while
  // "C:\lib.kxd\app" does not because its last part is ".kxd\app". A path without a dot is not a
  // runtime library.
  return dot != std::wstring::npos && _wcsicmp(path.c_str() + dot, L".kxd") == 0;
}

bool CPL_View::HasNetDetail(IUnknown* item) {
  IKX_PropertySet* set = nullptr;
  if (!item || FAILED(item->QueryInterface(IID_IKX_PropertySet, reinterpret_cast<void**>(&set))) || !set) return false;
  IKcString* name = NewString(L".NetDetail");
  IKcString* value = nullptr;
  // Only whether the property can be read counts, not its value: ".NetDetail" of "0" still gives
  // true here, and IsNetDetailOff tells that case apart.
  const bool has = name && SUCCEEDED(set->GetPropertyAsString(name, &value));
  if (value) value->Release();
  if (name) name->Release();
  set->Release();
  return has;
}

bool CPL_View::IsNetDetailOff(IUnknown* item) {
  // An item that lacks the property is not off; it has to be present and read exactly "0".
  return HasNetDetail(item) && UB_PropertyText(item, L".NetDetail") == L"0";
}

bool CPL_View::IsWorkspaceTargetItem(IUnknown* item) const {
  if (!IsTargetItem(item)) return false;
  CUB_ProviderItem* own = CUB_ProviderItem::From(item);
  // A target listed by the browser counts only if it is an item of this program's own provider
  // class and its path is found by GetItemByPath.
  return own && GetItemByPath(own) != 0;
}

// A target item whose workspace entry (the workspace model's target of the item's path)
// answers one of the interfaces.
bool CPL_View::TargetAnswers(IUnknown* item, std::initializer_list<GUID> interfaces) const {
  // The cheap type test comes first, so the workspace is not searched for items that are no
  // targets.
  if (!IsTargetItem(item)) return false;
  ISyWorkspace* workspace = Workspace();
  if (!workspace) return false;
  bool answers = false;
  IKcString* path = NewString(ItemPath(item));
  ISyTarget* target = nullptr;
  if (path && SUCCEEDED(workspace->FindTarget(path, &target)) && target) {
    // One answered interface is enough and the search stops there. The interface is released at
    // once, since only its existence is of interest.
    for (const GUID& id : interfaces) {
      IUnknown* part = nullptr;
      if (SUCCEEDED(target->QueryInterface(id, reinterpret_cast<void**>(&part))) && part) {
        part->Release();
        answers = true;
        break;
      }
    }
    target->Release();
  }
  if (path) path->Release();
  // Workspace hands over a reference, so each way out after it was obtained has to come through
  // here.
  workspace->Release();
  return answers;
}

bool CPL_View::IsApplicationTargetItem(IUnknown* item) const {
  return TargetAnswers(item, {GUID{0x4D291CC4, 0x070B, 0x11D3, {0x81, 0x0B, 0x00, 0x10, 0x4B, 0xA0, 0x5E, 0x59}}});
}

bool CPL_View::IsWebTargetItem(IUnknown* item) const {
  // Either of the two interfaces makes it a web target.
  return TargetAnswers(item, {GUID{0x4D291CC5, 0x070B, 0x11D3, {0x81, 0x0B, 0x00, 0x10, 0x4B, 0xA0, 0x5E, 0x59}},
                              GUID{0xD8D8F0D3, 0x0C44, 0x4CCC, {0x92, 0x39, 0x3C, 0x7E, 0xFD, 0x54, 0xC7, 0xB6}}});
}

bool CPL_View::IsTargetFolderItem(IUnknown* item) const {
  if (!IsFolderItem(item)) return false;
  // The folder belongs to a target when FindOwningTarget finds one for its path; a folder outside
  // all targets gives 0.
  return FindOwningTarget(ItemPath(item)) != 0;
}

std::wstring CPL_View::ItemType(IUnknown* item) { return item ? UB_PropertyText(item, L"Type") : std::wstring(); }
std::wstring CPL_View::ItemLabel(IUnknown* item) { return item ? UB_PropertyText(item, L"Label") : std::wstring(); }
std::wstring CPL_View::ItemPath(IUnknown* item) { return item ? UB_UrlText(item, L"path") : std::wstring(); }

// ---- the painter and the browser

int32_t CPL_View::Publish(IKX_Subscriber* sender, uint32_t code, void* data) const {
  return m_painter ? m_painter->Publish(sender, code, data) : 0;
}

void CPL_View::ResetRoot() {
  if (!m_painter || !m_browser) return;
  IKcString* root = nullptr;
  const wchar_t* text = nullptr;
  // An empty root URL means there is nothing to go back to, and the browser keeps the root it has.
  // The same holds when the text does not parse.
  if (SUCCEEDED(m_painter->GetRootURL(&root)) && root && SUCCEEDED(root->GetText(&text)) && text && *text) {
    IKX_PropertySet* url = nullptr;
    if (SUCCEEDED(KcUrlParse(text, &url)) && url) {
      BrowseURL(url);
      url->Release();
    }
  }
  if (root) root->Release();
}

HRESULT CPL_View::BrowseURL(IKX_PropertySet* url) {
  if (!m_browser || !url) return E_FAIL;
  // The item for the URL arrives with a reference, released below whether or not the browser
  // accepts it as its root.
  IUB_ProviderItem* item = PL_ItemOfURL(m_services, url);
  if (!item) return E_FAIL;
  const HRESULT result = m_browser->SetRoot(item);
  item->Release();
  return result;
}

HRESULT CPL_View::RevealURL(const wchar_t* text) {
  if (!m_browser || !text) return E_FAIL;
  IKX_PropertySet* url = nullptr;
  HRESULT result = KcUrlParse(text, &url);
  // The browser is asked to show the item under its present root; unlike BrowseURL, this does not
  // call SetRoot.
  if (SUCCEEDED(result) && url) result = m_browser->RevealItem(url, 0);
  if (url) url->Release();
  return result;
}

void CPL_View::UpdateMenus() const {
  HWND frame = m_painter ? m_painter->Window() : nullptr;
  HWND sheet = frame ? ::GetParent(frame) : nullptr;
  // The message is posted, so the menus are brought up to date after the current command has
  // finished. The menu is that of the painter window's parent; without a parent a null menu is
  // sent.
  if (frame) PostMessageW(frame, WM_INITMENU, reinterpret_cast<WPARAM>(sheet ? GetMenu(sheet) : nullptr), 0);
}

void CPL_View::RefreshBrowser() {
  if (m_browser) m_browser->RefreshAll(0);
}

void CPL_View::ApplyTypeConfiguration() {
  if (!m_browser || !m_painter) return;
  IKcString* configuration = nullptr;
  if (SUCCEEDED(m_painter->GetTypeConfiguration(&configuration)) && configuration) {
    m_browser->SetObjectTypeConfiguration(configuration);
    configuration->Release();
  }
}

std::wstring CPL_View::CaptionStatusText(IUnknown* item) {
  const std::wstring label = ItemLabel(item);
  const std::wstring path = ItemPath(item);
  // Without a path there is no place to name, so the label stands alone.
  if (path.empty()) return label;
  const bool workspace = IsWorkspaceItem(item);
  std::wstring folder;
  if (workspace) {
    // The workspace's file without its extension.
    const size_t dot = path.rfind(L'.');
    const size_t slash = path.find_last_of(L"\\/");
    // The dot counts only if it comes after the last slash, so a dot in a folder name is not taken
    // for an extension: "C:\dev\shop.ext" gives "C:\dev\shop", but "C:\v1.2\shop" stays whole.
    folder = dot != std::wstring::npos && (slash == std::wstring::npos || dot > slash) ? path.substr(0, dot) : path;
  } else {
    const size_t slash = path.rfind(L'\\');
    // For an item labelled "a.x" with the path "C:\lib\a.x" the folder is "C:\lib" and the result
    // "a.x in C:\lib". With "C:\a.x" the cut leaves "C:", which gets its backslash back below. A
    // path without a backslash is used whole.
    folder = slash == std::wstring::npos ? path : path.substr(0, slash);
    // A drive keeps its backslash.
    if (folder.size() == 2 && folder[1] == L':') folder += L'\\';
  }
  if (label.empty() || workspace || IsDriveItem(item)) return folder;
  return label + L" in " + folder;
}

void CPL_View::UpdateViewCaption() {
  if (!m_browser || !m_viewSite) return;
  IUB_ProviderItem* item = GetCurrentItem();
  if (!item) return;
  // The docking frame shows its tab label (slot 14) on the view's tab and its title (slot
  // 6) in the view's title bar.
  const std::wstring label = ItemLabel(item);
  // An item without a label leaves the tab as it was, while the title is set in any case.
  if (!label.empty())
    if (IKcString* title = NewString(label)) {
      m_viewSite->SetTabLabel(title);
      title->Release();
    }
  if (IKcString* status = NewString(CaptionStatusText(item))) {
    m_viewSite->SetTitle(status);
    status->Release();
  }
  item->Release();
}

HRESULT CPL_View::BeginDrag(IKcEnumUnknown* items) {
  // Nothing to drag counts as success, not as an error.
  if (!items) return 0;
  // The view is marked busy for the whole request and unmarked before the result is returned, on
  // failure as well.
  SetBusy(true);
  const HRESULT result = PL_RequestDragItems(items, this);
  SetBusy(false);
  return result;
}

void CPL_View::ShowSetRootDialog() {
  // The Set Browser Root dialog belongs to the commands folder's root dialogs; it is run
  // through the command table as command 20083.
  if (m_painter && m_painter->GetActiveView() == this && window) SendMessageW(window, WM_COMMAND, 20083, 0);
}

// ---- menus

bool CPL_View::SetMenuItemText(HMENU menu, UINT id, IKcString* text) {
  const wchar_t* chars = nullptr;
  if (!menu || !text || FAILED(text->GetText(&chars)) || !chars) return false;
  // FALSE in the call below means the item is looked up by command id, not by position. The whole
  // text is replaced, including any accelerator after a tab, so a caller that wants to keep it
  // reads it first with GetMenuAccelerator.
  MENUITEMINFOW info{};
  info.cbSize = sizeof info;
  info.fMask = MIIM_TYPE;
  info.fType = MFT_STRING;
  info.dwTypeData = const_cast<wchar_t*>(chars);
  return SetMenuItemInfoW(menu, id, FALSE, &info) != 0;
}

bool CPL_View::GetMenuItemText(HMENU menu, UINT id, std::wstring* text) {
  if (!menu || !text) return false;
  wchar_t buffer[121] = L"";
  MENUITEMINFOW info{};
  info.cbSize = sizeof info;
  info.fMask = MIIM_TYPE;
  info.dwTypeData = buffer;
  // The size includes the terminating null, so texts longer than 120 characters arrive cut off.
  info.cch = 121;
  if (!GetMenuItemInfoW(menu, id, FALSE, &info)) return false;
  *text = buffer;
  return true;
}

bool CPL_View::GetMenuAccelerator(HMENU menu, UINT id, std::wstring* accelerator) {
  std::wstring text;
  if (!accelerator || !GetMenuItemText(menu, id, &text) || text.empty()) return false;
  const size_t tab = text.find(L'\t');
  if (tab == std::wstring::npos) return false;
  *accelerator = text.substr(tab);
  return true;
}

void CPL_View::AppendBracketed(std::wstring* text) {
  // The whole text is wrapped, not extended by a bracketed part: "ab" becomes "[ab]" and an empty
  // text "[]".
  if (text) *text = L"[" + *text + L"]";
}

bool CPL_View::TakeBracketed(std::wstring* text, std::wstring* part) {
  if (!text || !part) return false;
  const size_t close = text->find(L']');
  if (close == std::wstring::npos) return false;
  *part = close > 1 ? text->substr(1, close - 1) : std::wstring();
  text->erase(0, close + 1);
  return true;
}

HRESULT CPL_View::GetWorkspace(ISyWorkspace** workspace) const {
  if (!workspace) return E_POINTER;
  *workspace = Workspace();
  return *workspace ? S_OK : E_FAIL;
}

// ---- entry records

int CPL_View::RefreshEntryChain(IUnknown* item, PL_EntryRecord* record) const {
  CUB_ProviderItem* own = item ? CUB_ProviderItem::From(item) : nullptr;
  PL_PainterContext* context = Context();
  // Filling a record needs one of the program's own provider items and the painter's memory pool;
  // without either the result is 0 and the record is left alone.
  if (!own || !context || !context->pool) return 0;
  return CPL_ViewLookups::RefreshEntryChain(context->pool, own, record);
}

// Gives the number of records made. Records pushed to the list stay allocated from the painter's
// pool, and the caller frees them with PL_FreeEntryRecords; without a list each is freed here once
// its name is taken.
int CPL_View::CollectSelectedEntries(std::vector<PL_EntryRecord*>* records, std::wstring* names) const {
  PL_PainterContext* context = Context();
  IKcEnumUnknown* items = GetSelection();
  if (!items || !context || !context->pool) {
    if (items) items->Release();
    return 0;
  }
  int count = 0;
  IUnknown* member = nullptr;
  ULONG fetched = 0;
  while (items->Next(1, &member, &fetched) == S_OK && fetched == 1) {
    if (PL_EntryRecord* record = PL_NewEntryRecord(context->pool)) {
      // The result is not looked at: an item that yields no entry data still gets a record and is
      // counted, but adds nothing to the names.
      RefreshEntryChain(member, record);
      // The record's file name less its four-character extension (".srw").
      const std::wstring file = record->name ? record->name : L"";
      // Each name is put after a comma, so the text starts with one: "w_main.srw" and "m_file.srm"
      // give ",w_main,m_file". A name of four characters or fewer is kept whole, and text already
      // in the string stays in front.
      if (names && !file.empty()) *names += L"," + (file.size() > 4 ? file.substr(0, file.size() - 4) : file);
      if (records) records->push_back(record);
      else PL_FreeEntryRecords(context->pool, record);
      ++count;
    }
    if (member) member->Release();
  }
  items->Release();
  return count;
}

void CPL_View::ForwardToSourceControlModule(UINT id) {
  IKcEnumUnknown* items = GetSelection();
  // Without a selection to read, the command is dropped silently. The enumerator stays ours and is
  // released after the handler returns.
  if (!items) return;
  SourceControlNS::SrcctlRequestHandle(items, m_services, id);
  items->Release();
}
