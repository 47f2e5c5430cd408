// The library painter's tree and list views and their factory.
#include "view_factory.h"

#include <new>

#include "browser/browser.h"
#include "browser/provider.h"
#include "kxcommon/kc_objlist.h"
#include "kxcommon/kc_url.h"
#include "library_painter.h"
#include "sourcecontrol/library_module.h"

// Implements the painter's tree view and list view as one class, each a window around a browser,
// and the factory that makes them by view id. A view is entered in the painter before its window
// is created; OnCreate then makes the browser and gives it its first root. After that the work
// arrives as notices through OnNotify, which separates the browsers' codes from the painter's. The
// two views follow each other this way: a node selected in the tree becomes the list's root, and a
// new root in the list is selected in the tree. A view that goes offers its roles to those that
// remain.
extern "C" HRESULT WINAPI PL_CreateTreeBrowser(IUnknown* host, REFIID iid, HWND parent, void** out);
extern "C" HRESULT WINAPI PL_CreateListBrowser(IUnknown* host, REFIID iid, HWND parent, int32_t defaultColumns,
                                               void** out);
extern "C" HRESULT WINAPI PL_CreateComputerItem(IUnknown* host, IKX_PropertySet* url, REFIID iid, void** out);

namespace {

// {393A53A4-9BE7-11D1-985C-00805F8A8869}
constexpr IID kViewFactoryId = {0x393A53A4, 0x9BE7, 0x11D1, {0x98, 0x5C, 0x00, 0x80, 0x5F, 0x8A, 0x88, 0x69}};

// Null when the string can't be made, so callers test the result before they use or release it.
IKcString* NewString(const std::wstring& text) {
  IKcString* string = nullptr;
  if (FAILED(KcStringCreate(text.c_str(), &string))) string = nullptr;
  return string;
}

// Copies the characters and leaves the caller's reference alone; a null string reads as empty.
std::wstring Text(IKcString* string) {
  const wchar_t* chars = nullptr;
  return string && SUCCEEDED(string->GetText(&chars)) && chars ? std::wstring(chars) : std::wstring();
}

// The item a browser notification is about (with a reference) and whether it came from
// the browser given.
IUB_ProviderItem* NoticeItem(IUnknown* data, IUB_Browser* own, bool* fromOwn) {
  *fromOwn = false;
  IUB_BrowserNotificationData* notice = nullptr;
  if (!data || FAILED(data->QueryInterface(IID_IUB_BrowserNotificationData, reinterpret_cast<void**>(&notice))) ||
      !notice)
    return nullptr;
  IUB_Browser* browser = nullptr;
  if (SUCCEEDED(notice->GetBrowser(&browser)) && browser) {
    *fromOwn = own && browser == own;
    browser->Release();
  }
  // An item may be missing while `fromOwn` is still valid. The UB_LIST_CLICK case depends on that
  // to recognize a click beside the items.
  IUB_ProviderItem* item = nullptr;
  if (FAILED(notice->GetItem(&item))) item = nullptr;
  notice->Release();
  return item;
}

}  // namespace

// Makes a provider manager for this one call. The item comes with a reference for the caller; a
// URL that no item can be made from gives null.
IUB_ProviderItem* PL_ItemOfURL(IUnknown* services, IKX_PropertySet* url) {
  if (!services || !url) return nullptr;
  IUB_ProviderManager* manager = nullptr;
  if (FAILED(PL_CreateProviderManager(services, IID_IUB_ProviderManager, reinterpret_cast<void**>(&manager))) ||
      !manager)
    return nullptr;
  IUB_ProviderItem* item = nullptr;
  if (FAILED(manager->CreateItem(url, &item))) item = nullptr;
  manager->Release();
  return item;
}

// The text form of an item's URL, which GetState stores and SetState parses again. It is empty for
// a null item, one without a URL, or a URL that can't be formatted.
std::wstring PL_ItemURLText(IUnknown* item) {
  IKX_PropertySet* url = item ? UB_ItemUrl(item) : nullptr;
  if (!url) return L"";
  IKcString* text = nullptr;
  std::wstring shown;
  if (SUCCEEDED(KcUrlFormat(url, &text)) && text) shown = Text(text);
  if (text) text->Release();
  url->Release();
  return shown;
}

// ---- the views

CPL_BrowserView::CPL_BrowserView(IUnknown* services, IVS_View* viewSite, CPL_LibraryPainter* painter,
                                 HINSTANCE instance, bool list)
    : CPL_View(services, viewSite, painter, instance), m_list(list) {}

CPL_BrowserView::~CPL_BrowserView() {
  if (!m_painter) return;
  // Both roles are read before the calls below take them away, because the notices at the end
  // depend on what the view was.
  const bool wasKind = m_list ? m_painter->GetListView() == this : m_painter->GetTreeView() == this;
  const bool wasActive = m_painter->GetActiveView() == this;
  if (m_list) m_painter->ReleaseListView();
  else m_painter->ReleaseTreeView();
  if (m_painter->GetFocusView() == this) m_painter->SetFocusView(nullptr);
  if (m_painter->GetActiveView() == this) m_painter->SetActiveView(nullptr);
  // Clears the painter's pointer if it still names this view, since it would dangle once the
  // destructor ends.
  if (m_list ? m_painter->GetListView() == this : m_painter->GetTreeView() == this) {
    if (m_list) m_painter->SetListView(nullptr);
    else m_painter->SetTreeView(nullptr);
  }
  // The notices go out when other views remain to take over the roles; they do so in
  // OnPainterNotice. They come last, after this view's roles are cleared, so that a successor's
  // entry is not overwritten here.
  if (m_painter->GetViewCount() > 0) {
    if (wasKind) m_painter->Publish(static_cast<IKX_Subscriber*>(this), PL_NOTIFY_TREE_OR_LIST_VIEW_GONE, nullptr);
    if (wasActive) m_painter->Publish(static_cast<IKX_Subscriber*>(this), PL_NOTIFY_ACTIVE_VIEW_GONE, nullptr);
  }
}

// Browser options are named properties. Without a browser, or with one that offers no property
// set, the call does nothing, so callers need no test of their own.
void CPL_BrowserView::SetBrowserLong(const wchar_t* key, int32_t value) {
  IKX_PropertySet* set = nullptr;
  if (!m_browser || FAILED(m_browser->QueryInterface(IID_IKX_PropertySet, reinterpret_cast<void**>(&set))) || !set)
    return;
  if (IKcString* name = NewString(key)) {
    set->SetPropertyAsLong(name, value);
    name->Release();
  }
  set->Release();
}

void CPL_BrowserView::SetBrowserText(const wchar_t* key, const std::wstring& value) {
  IKX_PropertySet* set = nullptr;
  if (!m_browser || FAILED(m_browser->QueryInterface(IID_IKX_PropertySet, reinterpret_cast<void**>(&set))) || !set)
    return;
  IKcString* name = NewString(key);
  IKcString* text = NewString(value);
  // Both strings must exist; if one could not be made the property keeps its value.
  if (name && text) set->SetPropertyAsString(name, text);
  if (text) text->Release();
  if (name) name->Release();
  set->Release();
}

std::wstring CPL_BrowserView::BrowserText(const wchar_t* key) const {
  return m_browser ? UB_PropertyText(m_browser, key) : std::wstring();
}

LRESULT CPL_BrowserView::OnCreate(CREATESTRUCTW* create) {
  CPL_View::OnCreate(create);
  IUB_Browser* browser = nullptr;
  const HRESULT made =
      m_list ? PL_CreateListBrowser(m_services, IID_IUB_Browser, window, 0, reinterpret_cast<void**>(&browser))
             : PL_CreateTreeBrowser(m_services, IID_IUB_Browser, window, reinterpret_cast<void**>(&browser));
  // The window is still created when the browser can't be, and the view then lives without one.
  // This is why the other methods test m_browser.
  if (FAILED(made) || !browser) return 0;
  // Comes before the settings below, which reach the browser through m_browser.
  SetBrowser(browser);
  ApplyTypeConfiguration();
  if (m_list) BuildColumns();
  SetBrowserLong(L"DisplayContextMenu", 1);
  RECT client{};
  GetClientRect(window, &client);
  browser->Move(0, 0, client.right, client.bottom);
  // Notices are off while the first root is set, so the start of one view does not move the other.
  // The caption that a root notice would have updated is therefore updated by hand at the end.
  SetBrowserLong(L"EnableNotifications", 0);
  IKX_PropertySet* url = nullptr;
  if (SUCCEEDED(KcUrlParse(L"file://", &url)) && url) {
    IUB_ProviderItem* computer = nullptr;
    if (SUCCEEDED(PL_CreateComputerItem(m_services, url, IID_IUB_ProviderItem, reinterpret_cast<void**>(&computer))) &&
        computer) {
      browser->SetRoot(computer);
      computer->Release();
    }
    url->Release();
  }
  SetBrowserLong(L"EnableNotifications", 1);
  UpdateViewCaption();
  return 0;
}

void CPL_BrowserView::OnDestroy() {
  CPL_View::OnDestroy();
  if (m_browser) {
    // The view holds one reference, which Close drops: a Release beside it would take the
    // browser window's own, and the browser would go while its window still sends it
    // messages.
    m_browser->Close();
    // With the pointer cleared, notices and sizes that still arrive find no browser and are passed
    // over.
    SetBrowser(nullptr);
  }
}

LRESULT CPL_BrowserView::WindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_SIZE:
      // The browser fills the client area; the low word of lparam is the new width and the high
      // word the new height.
      if (m_browser) m_browser->Move(0, 0, LOWORD(lparam), HIWORD(lparam));
      return 0;
    case WM_SETFOCUS:
      if (m_painter) {
        // The view takes its roles before the notice is published, so that receivers asking the
        // painter see the new state. The base class still gets the message afterwards.
        if (m_list) m_painter->SetListView(this);
        else m_painter->SetTreeView(this);
        m_painter->SetFocusView(this);
        m_painter->Publish(nullptr, PL_NOTIFY_VIEW_FOCUSED, nullptr);
      }
      break;
    default:
      break;
  }
  return CPL_View::WindowProc(message, wparam, lparam);
}

LRESULT CPL_BrowserView::OnCommand(UINT id, HWND control, UINT code) {
  // The list rebuilds its columns itself; in the tree the same command takes the base class's way.
  if (m_list && id == 20067) {
    BuildColumns();
    return 0;
  }
  return CPL_View::OnCommand(id, control, code);
}

STDMETHODIMP CPL_BrowserView::GetCapabilities(uint32_t* flags) {
  if (!flags) return E_INVALIDARG;
  *flags = 3;
  // Two bits are added to the base value 3: 4 for the active view and 8 for the painter's current
  // view of this kind. The current list gives 3 + 8 = 11, and 15 when it is also active.
  if (m_painter && m_painter->GetActiveView() == this) *flags |= 4;
  if (m_painter && (m_list ? m_painter->GetListView() : m_painter->GetTreeView()) == this) *flags |= 8;
  return S_OK;
}

STDMETHODIMP CPL_BrowserView::GetViewId(IKcString** id) {
  if (!id) return E_INVALIDARG;
  return KcStringCreate(m_list ? PL_LIST_VIEW_ID : PL_TREE_VIEW_ID, id);
}

// Writes the state as bracketed fields in a fixed order: root, selection, and for the list also
// sorting and widths. SetState knows the fields by position alone, so a new field has to go at the
// end and be added there too.
STDMETHODIMP CPL_BrowserView::GetState(IKcString** state) {
  if (!state) return E_INVALIDARG;
  *state = nullptr;
  if (!m_browser) return E_FAIL;
  std::wstring root, selected;
  IUB_ProviderItem* item = nullptr;
  if (SUCCEEDED(m_browser->GetRoot(&item)) && item) {
    root = PL_ItemURLText(item);
    item->Release();
    item = nullptr;
  }
  if (SUCCEEDED(GetFirstSelectedItem(&item)) && item) {
    selected = PL_ItemURLText(item);
    item->Release();
  }
  // Root and selection are appended even when empty, which keeps the later fields at their
  // positions.
  AppendBracketed(&root);
  AppendBracketed(&selected);
  std::wstring text = root + selected;
  if (m_list) {
    std::wstring sorting = BrowserText(L"ColumnSortingInfo");
    // The default fills the third place, so that the widths after it are still read as the fourth
    // field.
    if (sorting.empty()) sorting = L"0,tna";
    AppendBracketed(&sorting);
    text += sorting;
    std::wstring widths = BrowserText(L"ColumnWidths");
    // The last field can be left out because nothing follows it.
    if (!widths.empty()) {
      AppendBracketed(&widths);
      text += widths;
    }
  }
  return KcStringCreate(text.c_str(), state);
}

STDMETHODIMP CPL_BrowserView::SetState(IKcString* state) {
  if (!m_browser) return E_FAIL;
  std::wstring text = Text(state);
  // An empty state succeeds and leaves the view as it is.
  if (text.empty()) return S_OK;
  // Keeps the restored root and selection from driving the other view; caption and notices are put
  // right after the loop.
  SetBrowserLong(L"EnableNotifications", 0);
  std::wstring field;
  // TakeBracketed takes the next field off the text, and the index gives its meaning. The root
  // comes before the selection, which is looked up in the tree or list that the root opened. Empty
  // fields change nothing, and a tree ignores fields from index 2 on.
  for (int index = 0; TakeBracketed(&text, &field); ++index) {
    if (index == 0 && !field.empty()) {
      IKX_PropertySet* url = nullptr;
      if (SUCCEEDED(KcUrlParse(field.c_str(), &url)) && url) {
        // When no item can be made from the stored URL, the browser keeps its present root.
        if (IUB_ProviderItem* item = PL_ItemOfURL(m_services, url)) {
          m_browser->SetRoot(item);
          item->Release();
        }
        url->Release();
      }
    } else if (index == 1 && !field.empty()) {
      IKX_PropertySet* url = nullptr;
      if (SUCCEEDED(KcUrlParse(field.c_str(), &url)) && url) {
        m_browser->SelectItem(url, 0);
        url->Release();
      }
    } else if (m_list && index == 2 && !field.empty()) {
      SetBrowserText(L"ColumnSortingInfo", field);
    } else if (m_list && index == 3 && !field.empty()) {
      SetBrowserText(L"ColumnWidths", field);
    }
  }
  SetBrowserLong(L"EnableNotifications", 1);
  UpdateViewCaption();
  return S_OK;
}

std::wstring CPL_BrowserView::ColumnLayout(const PL_PainterContext& record, std::wstring* widths) {
  struct Column {
    UINT caption;
    const wchar_t* fallback;
    const wchar_t* type;
    const wchar_t* flags;
    const wchar_t* key;
    int width;
    // Names the painter option that shows the column; null means that the column has no option and
    // is shown in any case.
    int32_t PL_PainterContext::*shown;
  };
  static const Column kColumns[] = {
      {30006, L"Name", L"string", L"tna", L"Label", 135, nullptr},
      {30010, L"Version", L"string", L"a", L"Version", 40, &PL_PainterContext::displayVersion},
      {30001, L"Modification Date", L"date", L"a", L"Modification Date", 105, &PL_PainterContext::displayModDates},
      {30002, L"Compilation Date", L"date", L"a", L"CompilationDate", 105, &PL_PainterContext::displayDates},
      {30003, L"Size", L"numeric", L"a", L"Size", 45, &PL_PainterContext::displaySizes},
      {30004, L"Comment", L"string", L"a", L"Comment", 550, &PL_PainterContext::displayComments}};
  std::wstring layout;
  if (widths) widths->clear();
  for (const Column& column : kColumns) {
    // A hidden column is left out of layout and widths together, since the two lists are matched
    // by position. With sizes alone switched on and the fallback captions, the layout is
    // "Name,string,tna,Label,Size,numeric,a,Size," and the widths are "135,45,".
    if (column.shown && !(record.*column.shown)) continue;
    layout += UB_String(column.caption, column.fallback) + L"," + column.type + L"," + column.flags + L"," +
              column.key + L",";
    if (widths) *widths += std::to_wstring(column.width) + L",";
  }
  return layout;
}

// Sets the widths back to the table's values along with the layout, so stored widths have to be
// restored after it. OnCreate builds the columns first, and SetState can then replace the widths.
void CPL_BrowserView::BuildColumns() {
  if (!m_browser || !Context()) return;
  std::wstring widths;
  const std::wstring layout = ColumnLayout(*Context(), &widths);
  SetBrowserText(L"ColumnLayout", layout);
  SetBrowserText(L"ColumnWidths", widths);
}

STDMETHODIMP CPL_BrowserView::OnNotify(uint32_t code, void* data, int32_t* answer) {
  try {
    // The code decides what `data` is: an IUnknown for the browser's codes, and for the painter's
    // an item, a number or a command record. Exceptions end here because the caller is on the
    // other side of a COM interface.
    if (code >= 0x70000000u) OnBrowserNotice(code, static_cast<IUnknown*>(data), answer);
    else OnPainterNotice(code, data, answer);
  } catch (...) {
  }
  return S_OK;
}

void CPL_BrowserView::OnPainterNotice(uint32_t code, void* data, int32_t* answer) {
  if (!m_painter) return;
  switch (code) {
    case PL_NOTIFY_VIEW_FOCUSED:
      if (m_viewSite) m_viewSite->InvalidateGrip();
      break;
    // Sent by a view's destructor. A remaining view that receives it steps into the vacant role;
    // the next notice does the same for the current tree or list.
    case PL_NOTIFY_ACTIVE_VIEW_GONE:
      m_painter->SetActiveView(this);
      if (m_viewSite) m_viewSite->InvalidateGrip();
      break;
    case PL_NOTIFY_TREE_OR_LIST_VIEW_GONE:
      if (m_list) m_painter->SetListView(this);
      else m_painter->SetTreeView(this);
      if (m_viewSite) m_viewSite->InvalidateGrip();
      break;
    case PL_NOTIFY_ITEM_REMOVED:
      if (m_browser && data) m_browser->RemoveItemAndHistory(static_cast<IUB_ProviderItem*>(data));
      break;
    case PL_NOTIFY_REFRESH: {
      // `data` carries a number here, not an address: 1 and 4 refresh both kinds of view, 2 the
      // tree, 3 the list. The tree tells 4 from 1 by the argument it gives RefreshAll.
      const auto what = reinterpret_cast<intptr_t>(data);
      if (!m_browser) break;
      if (!m_list && (what == 1 || what == 2)) m_browser->RefreshAll(0);
      else if (!m_list && what == 4) m_browser->RefreshAll(1);
      else if (m_list && (what == 1 || what == 3 || what == 4)) m_browser->RefreshAll(0);
      break;
    }
    case PL_NOTIFY_COMMAND: {
      const auto* notice = static_cast<const PL_CommandNotice*>(data);
      if (!notice) break;
      // Commands are published to both kinds of view; the list leaves 1643 to 1665 to the tree, so
      // they don't run in both.
      if (m_list && notice->id >= 1643 && notice->id <= 1665) break;
      // The view's command road decides whether a view that is not the command view acts.
      OnCommand(notice->id, notice->control, notice->code);
      if (notice->id == 20100 && answer) *answer = 1;
      break;
    }
    default:
      break;
  }
}

// Browser notices reach views other than the sender's, so most cases test `own`. A view acts on
// its own browser's notice, or, as the painter's current list or tree, follows the other kind.
void CPL_BrowserView::OnBrowserNotice(uint32_t code, IUnknown* data, int32_t* answer) {
  if (!m_painter) return;
  const bool isTree = !m_list;
  const bool painterList = m_painter->GetListView() == this;
  const bool painterTree = m_painter->GetTreeView() == this;
  if (code == UB_TREE_TARGET_CONTEXT) {
    // Handled before NoticeItem because `data` is not a notification object here: it points at the
    // context pointer. Null data clears the list's context.
    if (m_list && painterList && m_browser) m_browser->SetContext(data ? *reinterpret_cast<void**>(data) : nullptr);
    return;
  }
  // Codes outside the browser's range end here, before `data` is used as an object.
  if (code < 0x70000000u || code > 0x70000040u || !data) return;
  bool own = false;
  IUB_ProviderItem* item = NoticeItem(data, m_browser, &own);
  switch (code) {
    case UB_TREE_SELECTED:
    case UB_TREE_OPEN:
    case UB_TREE_ENTER:
      if (isTree && own) {
        if (code == UB_TREE_SELECTED) UpdateMenus();
        else if (item && !HasNetDetail(item) && UB_PropertyText(item, L"NoEditAction").empty()) {
          if (code == UB_TREE_OPEN && IsWorkspaceItem(item) && answer) *answer = 1;
          SendMessageW(window, WM_COMMAND, 1630, 0);
        }
      } else if (m_list && painterList && item && m_browser) {
        // An item of the list's own over the tree item's URL: the tree keeps its item.
        IKX_PropertySet* url = UB_ItemUrl(item);
        // This `own` is an item and hides the bool of the same name until the block ends.
        IUB_ProviderItem* own = url ? PL_ItemOfURL(m_services, url) : nullptr;
        // If the URL yields no new item, the tree's item is used after all.
        m_browser->SetRoot(own ? own : item);
        if (own) own->Release();
        if (url) url->Release();
      }
      break;
    case UB_TREE_ROOT_SET:
      if (isTree && own) {
        UpdateViewCaption();
        UpdateMenus();
      }
      break;
    case UB_TREE_FOCUS:
      if (isTree && own) {
        m_painter->SetTreeView(this);
        m_painter->Publish(nullptr, PL_NOTIFY_VIEW_FOCUSED, nullptr);
        UpdateMenus();
      }
      break;
    case UB_TREE_DRAG:
    case UB_TREE_RIGHT_DRAG:
      // The dragged node alone travels.
      if (isTree && own && item) {
        IKcObjectList* dragged = nullptr;
        IKcEnumUnknown* items = nullptr;
        // The single node is wrapped in a list because BeginDrag takes an enumerator, the form in
        // which the list's selection comes too.
        if (SUCCEEDED(KcObjectListCreate(&dragged)) && dragged && SUCCEEDED(dragged->Append(item)) &&
            SUCCEEDED(dragged->GetEnumerator(&items)) && items)
          BeginDrag(items);
        if (items) items->Release();
        if (dragged) dragged->Release();
      }
      break;
    case UB_LIST_DRAG:
    case UB_LIST_RIGHT_DRAG:
      // The list's selection travels.
      if (m_list && own)
        if (IKcEnumUnknown* items = GetSelection()) {
          BeginDrag(items);
          items->Release();
        }
      break;
    case UB_TREE_SET_ROOT:
    case UB_LIST_SET_ROOT:
      // Each kind of view reacts to its own code, and just for its own browser.
      if (own && (isTree ? code == UB_TREE_SET_ROOT : code == UB_LIST_SET_ROOT)) ShowSetRootDialog();
      break;
    case UB_TREE_F5:
    case UB_LIST_F5:
      // Refreshing is not done here but published with the value 1, so that tree and list both
      // reload, this view among them if the notice reaches it.
      if ((isTree && code == UB_TREE_F5) || (m_list && code == UB_LIST_F5))
        m_painter->Publish(nullptr, PL_NOTIFY_REFRESH, reinterpret_cast<void*>(1));
      break;
    case UB_LIST_SELECTED:
      if (m_list && own) UpdateMenus();
      break;
    case UB_LIST_CLICK:
      // A click that hit no item; the menus are brought up to date for it here.
      if (m_list && own && !item) UpdateMenus();
      break;
    case UB_LIST_OPEN:
    case UB_LIST_ENTER:
      if (m_list && own && item) {
        SendMessageW(window, WM_COMMAND, 1630, 0);
        // SendMessageW returns after command 1630 has run, and the list then steps into the item.
        // Library entries and workspaces are left out, so opening them keeps the list's root.
        if (!IsLibraryEntryItem(item) && !IsWorkspaceItem(item) && m_browser) m_browser->SetRoot(item);
      }
      break;
    case UB_LIST_ROOT_SET:
      // Just the painter's current tree follows the list, by selecting the new root; other trees
      // stay where they are.
      if (isTree && painterTree && item && m_browser) {
        if (IKX_PropertySet* url = UB_ItemUrl(item)) {
          m_browser->SelectItem(url, 0);
          url->Release();
        }
      } else if (m_list && own) {
        UpdateViewCaption();
        SetBrowserLong(L"AutoFitColumnWidth", 0);
        UpdateMenus();
      }
      break;
    case UB_LIST_FOCUS:
      if (m_list && own) {
        m_painter->SetListView(this);
        m_painter->Publish(nullptr, PL_NOTIFY_VIEW_FOCUSED, nullptr);
        UpdateMenus();
      }
      break;
    default:
      break;
  }
  // Gives back the reference from NoticeItem. The cases above must therefore leave the switch with
  // break and not return.
  if (item) item->Release();
}

// ---- the factory

namespace {

// Makes the painter's views by id. It holds a reference to the services but none to the painter,
// so the painter must outlive the factory.
class CPL_ViewFactory final : public IVS_ViewFactory {
 public:
  CPL_ViewFactory(IUnknown* services, CPL_LibraryPainter* painter) : m_services(services), m_painter(painter) {
    if (m_services) m_services->AddRef();
  }
  STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (!IsEqualIID(iid, IID_IUnknown) && !IsEqualIID(iid, kViewFactoryId)) return E_NOINTERFACE;
    *object = static_cast<IVS_ViewFactory*>(this);
    AddRef();
    return S_OK;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&m_references)); }
  STDMETHODIMP_(ULONG) Release() override {
    const LONG left = InterlockedDecrement(&m_references);
    if (left == 0) delete this;
    return static_cast<ULONG>(left);
  }
  STDMETHODIMP CreateView(IVS_View* frame, HWND parent, IKcString* id, IVS_ViewWindow** view) override {
    if (!view) return E_INVALIDARG;
    *view = nullptr;
    const std::wstring name = Text(id);
    // An id that is neither the tree's nor the list's fails before anything is created.
    if (name != PL_TREE_VIEW_ID && name != PL_LIST_VIEW_ID) return E_FAIL;
    CPL_View* made = name == PL_TREE_VIEW_ID ? PL_NewTreeView(m_services, frame, m_painter, PL_LibraryModule(), parent)
                                             : NewListView(frame, parent);
    if (!made) return E_FAIL;
    // On success the caller's reference comes from this QueryInterface; the one from creation is
    // released on the next line.
    const HRESULT result = made->QueryInterface(IID_IVS_ViewWindow, reinterpret_cast<void**>(view));
    made->Release();
    return result;
  }

 private:
  ~CPL_ViewFactory() {
    if (m_services) m_services->Release();
  }
  CPL_View* NewListView(IVS_View* frame, HWND parent) {
    CPL_BrowserView* view = nullptr;
    try {
      view = new CPL_BrowserView(m_services, frame, m_painter, PL_LibraryModule(), true);
    } catch (...) {
      return nullptr;
    }
    // The painter knows and counts the view before the window exists, because Create runs
    // OnCreate, which already makes and fills the browser. If Create fails, the view's destructor
    // takes it out of the painter again.
    m_painter->SetListView(view);
    m_painter->IncrementListViews();
    if (FAILED(view->Create(parent))) {
      view->Release();
      return nullptr;
    }
    return view;
  }

  IUnknown* m_services;
  CPL_LibraryPainter* m_painter;
  LONG m_references = 1;
};

}  // namespace

// Makes a tree view as a child of `parent` and returns it with a reference, or null without a
// painter, memory or window. The steps and their order match NewListView: enter in the painter,
// count, create the window.
CPL_View* PL_NewTreeView(IUnknown* services, IVS_View* viewSite, CPL_LibraryPainter* painter, HINSTANCE instance,
                         HWND parent) {
  if (!painter) return nullptr;
  CPL_BrowserView* view = nullptr;
  try {
    view = new CPL_BrowserView(services, viewSite, painter, instance, false);
  } catch (...) {
    return nullptr;
  }
  painter->SetTreeView(view);
  painter->IncrementTreeViews();
  if (FAILED(view->Create(parent))) {
    view->Release();
    return nullptr;
  }
  return view;
}

// The factory starts with one reference, which belongs to the caller; null means that memory ran
// out.
IVS_ViewFactory* PL_NewViewFactory(IUnknown* services, CPL_LibraryPainter* painter) {
  return new (std::nothrow) CPL_ViewFactory(services, painter);
}
