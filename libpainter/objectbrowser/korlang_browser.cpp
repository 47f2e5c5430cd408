// The Korlang branch of a host's tree view (PL_KorlangBrowser, kxobjectbrowser.h): the
// language's system classes with their properties, events and functions, the system
// functions, the enumerated types with their values and the standard data types, each
// heading filled on its first expansion. The browser's items carry a record of their own
// (its first word 0xFEEFFEEF); the browser answers the tree's notifications about them and
// hides them from the host's walks of the tree, so that the host sees only its own items.
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cwchar>
#include <new>
#include <string>
#include <vector>

#include "kxcommon/kc_string.h"
#include "kxdevcore/kxdevcore_dragdrop.h"
#include "kxlibrary/kxobjectbrowser.h"
#include "kxruntime/rt_class.h"
#include "kxruntime/rt_debug.h"
#include "kxruntime/rt_meta.h"
#include "kxruntime/rt_model.h"
#include "kxruntime/rt_session.h"
#include "objectbrowser/browser_pictures.h"
#include "objectbrowser/browser_window.h"
#include "systemtree/library_utilities.h"
#include "ui/kxwnd.h"

namespace {

constexpr uint32_t kSignature = 0xFEEFFEEFu;

enum ItemType : uint32_t {
  kRoot = 0,
  kClasses = 1,
  kClass = 2,
  kPropertiesHeading = 3,
  kProperty = 4,
  kEventsHeading = 5,
  kEvent = 6,
  kFunctionsHeading = 7,
  kFunction = 8,
  kSystemFunctionsHeading = 9,
  kSystemFunction = 10,
  kEnumerationsHeading = 11,
  kEnumeration = 12,
  kValue = 13,
  kDataTypesHeading = 14,
  kDataType = 15,
};

struct KorlangBrowserItem {
  uint32_t signature;
  HTREEITEM item;
  uint32_t type;
  IKcString* paste;
  uint32_t value;
};

KorlangBrowserItem* RecordOf(HWND tree, HTREEITEM item) {
  if (!item) return nullptr;
  TVITEMW data{};
  data.mask = TVIF_PARAM | TVIF_HANDLE;
  data.hItem = item;
  // The tree view's own answer: the browser's wrapper never hides an item from itself.
  if (!TreeView_GetItem(tree, &data) || !data.lParam) return nullptr;
  auto* record = reinterpret_cast<KorlangBrowserItem*>(data.lParam);
  return record->signature == kSignature ? record : nullptr;
}

class CPL_KorlangBrowser;

class CPL_KorlangTree final : public KXWnd {
 public:
  explicit CPL_KorlangTree(CPL_KorlangBrowser* browser) : m_browser(browser) { autoDelete = 0; }
  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override;

 private:
  CPL_KorlangBrowser* m_browser;
};

class CPL_KorlangBrowser final : public KXWnd {
 public:
  CPL_KorlangBrowser(IUnknown* host, HWND tree) : m_host(host), m_tree(this), m_treeWindow(tree) {
    if (m_host) m_host->AddRef();
  }
  ~CPL_KorlangBrowser() override {
    if (m_tree.window) m_tree.Detach();
    if (m_host) m_host->Release();
  }
  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override;
  HRESULT Start();
  bool busy = false;

 private:
  HTREEITEM Insert(HTREEITEM parent, uint32_t type, const std::wstring& label, const std::wstring* paste,
                   uint32_t value, bool expandable, int image);
  void Fill(KorlangBrowserItem* record);
  void FillClass(HTREEITEM parent, uint32_t handle);
  void FillScripts(HTREEITEM parent, uint32_t handle, bool events, uint32_t type);
  struct Entry {
    std::wstring label, paste;
    uint32_t value;
  };
  void InsertSorted(HTREEITEM parent, std::vector<Entry>& entries, uint32_t type, bool expandable, int image);
  bool Answer(const NMHDR* header, LRESULT* result);
  bool UnderPointer();
  void Drag(KorlangBrowserItem* record);
  RtSession* Session() const {
    SyIdeContext* context = SyGetIdeContext();
    return context ? context->session : nullptr;
  }

  IUnknown* m_host;
  CPL_KorlangTree m_tree;
  HWND m_treeWindow;
  int m_closed = -1, m_open = -1, m_first = -1;
};

LRESULT CPL_KorlangTree::WindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_RBUTTONDOWN || message == WM_RBUTTONUP) return 0;
  const LRESULT result = KXWnd::WindowProc(message, wparam, lparam);
  if (message == TVM_GETNEXTITEM && !m_browser->busy && result && RecordOf(window, reinterpret_cast<HTREEITEM>(result)))
    return 0;
  return result;
}

class Busy {
 public:
  explicit Busy(CPL_KorlangBrowser* browser) : m_browser(browser), m_was(browser->busy) { browser->busy = true; }
  ~Busy() { m_browser->busy = m_was; }

 private:
  CPL_KorlangBrowser* m_browser;
  bool m_was;
};

HTREEITEM CPL_KorlangBrowser::Insert(HTREEITEM parent, uint32_t type, const std::wstring& label,
                                     const std::wstring* paste, uint32_t value, bool expandable, int image) {
  auto* record = new (std::nothrow) KorlangBrowserItem{kSignature, nullptr, type, nullptr, value};
  if (!record) return nullptr;
  if (paste && FAILED(KcStringCreate(paste->c_str(), &record->paste))) record->paste = nullptr;
  const std::wstring shown = label.substr(0, 3999);
  TVINSERTSTRUCTW insert{};
  insert.hParent = parent ? parent : TVI_ROOT;
  insert.hInsertAfter = TVI_LAST;
  insert.item.mask = TVIF_TEXT | TVIF_PARAM | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_CHILDREN;
  insert.item.pszText = const_cast<wchar_t*>(shown.c_str());
  insert.item.lParam = reinterpret_cast<LPARAM>(record);
  insert.item.iImage = insert.item.iSelectedImage = image;
  insert.item.cChildren = expandable ? 1 : 0;
  HTREEITEM item = TreeView_InsertItem(m_treeWindow, &insert);
  if (!item) {
    if (record->paste) record->paste->Release();
    delete record;
    return nullptr;
  }
  record->item = item;
  return item;
}

void CPL_KorlangBrowser::InsertSorted(HTREEITEM parent, std::vector<Entry>& entries, uint32_t type, bool expandable,
                                      int image) {
  std::stable_sort(entries.begin(), entries.end(),
                   [](const Entry& a, const Entry& b) { return _wcsicmp(a.label.c_str(), b.label.c_str()) < 0; });
  for (const Entry& entry : entries)
    Insert(parent, type, entry.label, entry.paste.empty() ? nullptr : &entry.paste, entry.value, expandable, image);
}

HRESULT CPL_KorlangBrowser::Start() {
  Busy busy(this);
  if (FAILED(m_tree.Attach(m_treeWindow))) return E_FAIL;
  if (FAILED(Attach(GetParent(m_treeWindow)))) {
    m_tree.Detach();
    return E_FAIL;
  }
  HIMAGELIST images = TreeView_GetImageList(m_treeWindow, TVSIL_NORMAL);
  if (!images) {
    images = ImageList_Create(16, 16, ILC_COLOR24 | ILC_MASK, 12, 4);
    TreeView_SetImageList(m_treeWindow, images, TVSIL_NORMAL);
  }
  const HINSTANCE module = BR_ResourceModule();
  for (UINT id : {8008u, 8009u}) {
    HICON icon = static_cast<HICON>(LoadImageW(module, MAKEINTRESOURCEW(id), IMAGE_ICON, 16, 16, 0));
    const int index = icon ? ImageList_AddIcon(images, icon) : -1;
    if (icon) DestroyIcon(icon);
    (id == 8008u ? m_closed : m_open) = index;
  }
  m_first = BR_AddPictureStrip(images, 8169);
  wchar_t text[121];
  HTREEITEM root = Insert(nullptr, kRoot, BR_LoadText(30593, text, 121), nullptr, 0, true, m_closed);
  if (!root) return E_OUTOFMEMORY;
  Insert(root, kClasses, BR_LoadText(30594, text, 121), nullptr, 0, true, m_closed);
  Insert(root, kSystemFunctionsHeading, BR_LoadText(30595, text, 121), nullptr, 0, true, m_closed);
  Insert(root, kEnumerationsHeading, BR_LoadText(30596, text, 121), nullptr, 0, true, m_closed);
  Insert(root, kDataTypesHeading, BR_LoadText(30597, text, 121), nullptr, 0, true, m_closed);
  return S_OK;
}

void CPL_KorlangBrowser::FillScripts(HTREEITEM parent, uint32_t handle, bool events, uint32_t type) {
  RtSession* session = Session();
  RtScriptList* list = events ? RtListClassEvents(session, handle, 0) : RtListClassScripts(session, handle, 1, 0);
  std::vector<Entry> entries;
  for (uint32_t k = 0; list && k < list->count; ++k) {
    RtScriptPrototype* prototype = RtGetScriptPrototype(session, handle, list->scripts[k]);
    if (!prototype) continue;
    RtRoutineInfo info{};
    RtClassGroup* group =
        RT_HANDLE_GROUP(handle) == 0xFFFE ? RtSystemGroup(session) : RtGetClassGroup(session, RT_HANDLE_GROUP(handle));
    RtReflectRoutine(session, group, RT_HANDLE_CLASS(handle), list->scripts[k], &info);
    const std::wstring name = prototype->name ? prototype->name : L"";
    const std::wstring label = BR_FormatPrototype(prototype);
    RtSessionFree(session, prototype);
    if (info.obsolete || name.compare(0, 2, L"__") == 0 || info.access == 1 || BR_IsCreateOrDestroy(label.c_str()))
      continue;
    // The paste form: the label without its returns clause, the arguments commented out.
    const size_t returns = label.find(L"  returns ");
    const std::wstring call = returns == std::wstring::npos ? label : label.substr(0, returns);
    wchar_t* paste = nullptr;
    std::wstring pasted = call;
    if (SUCCEEDED(PL_BuildPasteSignature(SyGetIdeContext()->pool, call.c_str(), &paste)) && paste) {
      pasted = paste;
      KcPoolFree(SyGetIdeContext()->pool, paste);
    }
    entries.push_back(Entry{label, pasted, handle});
  }
  if (list) RtSessionFree(session, list);
  InsertSorted(parent, entries, type, false, m_first + (type == kEvent ? 2 : 1));
}

void CPL_KorlangBrowser::FillClass(HTREEITEM parent, uint32_t handle) {
  RtSession* session = Session();
  wchar_t text[121];
  HTREEITEM properties = Insert(parent, kPropertiesHeading, BR_LoadText(30598, text, 121), nullptr, 0, true, m_closed);
  uint32_t count = 0;
  RtVariableDescriptor* list = RtListClassVariables(session, handle, &count);
  std::vector<Entry> entries;
  for (uint32_t k = 0; list && k < count; ++k) {
    const RtVariableDescriptor& d = list[k];
    const wchar_t* name = d.name ? d.name : L"";
    RtClassGroup* group = RT_HANDLE_GROUP(d.declaring) == 0xFFFE
                              ? RtSystemGroup(session)
                              : RtGetClassGroup(session, RT_HANDLE_GROUP(d.declaring));
    const wchar_t* type = RtTypeNameInGroup(session, group, d.type);
    if (!type) type = L"";
    if (name[0] == 1 || type[0] == 1 || (d.flags & RT_VARDESC_NOT_PROPERTY)) continue;
    std::wstring label = std::wstring(type) + L" " + name;
    if (d.array_flags & RT_VARDESC_ARRAY) label += L"[]";
    entries.push_back(Entry{label, name, handle});
  }
  if (list) RtSessionFree(session, list);
  if (properties) InsertSorted(properties, entries, kProperty, false, m_first + 3);
  HTREEITEM events = Insert(parent, kEventsHeading, BR_LoadText(30599, text, 121), nullptr, 0, true, m_closed);
  if (events) FillScripts(events, handle, true, kEvent);
  HTREEITEM functions = Insert(parent, kFunctionsHeading, BR_LoadText(30600, text, 121), nullptr, 0, true, m_closed);
  if (functions) FillScripts(functions, handle, false, kFunction);
}

void CPL_KorlangBrowser::Fill(KorlangBrowserItem* record) {
  RtSession* session = Session();
  std::vector<Entry> entries;
  switch (record->type) {
    case kClasses:
    case kSystemFunctionsHeading:
    case kEnumerationsHeading: {
      if (!session) return;
      uint32_t count = 0;
      RtClassEntryRef* refs =
          record->type == kEnumerationsHeading
              ? RtListEntryRefs(session, RtSystemGroup(session), &count)
              : RtListClassEntries(session, RtSystemGroup(session), record->type == kClasses ? 16508 : 16597, &count);
      if (record->type == kSystemFunctionsHeading) {
        if (refs && count) FillScripts(record->item, refs[0].handle, false, kSystemFunction);
      } else {
        for (uint32_t k = 0; refs && k < count; ++k)
          entries.push_back(Entry{refs[k].name, refs[k].name, refs[k].handle});
        if (record->type == kClasses) InsertSorted(record->item, entries, kClass, true, m_first);
        else InsertSorted(record->item, entries, kEnumeration, true, m_first);
      }
      if (refs) RtSessionFree(session, refs);
      return;
    }
    case kClass:
      if (session) FillClass(record->item, record->value);
      return;
    case kEnumeration: {
      if (!session) return;
      uint32_t count = 0;
      RtEnumeratedValue* values = RtListEnumeratedValues(session, record->value, &count);
      for (uint32_t k = 0; values && k < count; ++k) {
        const std::wstring label = std::wstring(values[k].name ? values[k].name : L"") + L"!";
        // Declaring order: the values are not sorted.
        Insert(record->item, kValue, label, &label, static_cast<uint32_t>(values[k].value), false, m_first + 3);
      }
      if (values) RtSessionFree(session, values);
      return;
    }
    case kDataTypesHeading: {
      wchar_t name[121];
      for (UINT id = 7101; id <= 7124; ++id) {
        BR_LoadText(id, name, 121);
        entries.push_back(Entry{name, name, 0});
      }
      InsertSorted(record->item, entries, kDataType, false, m_first);
      return;
    }
    default:
      return;
  }
}

bool CPL_KorlangBrowser::UnderPointer() {
  POINT point{};
  GetCursorPos(&point);
  ScreenToClient(m_treeWindow, &point);
  TVHITTESTINFO hit{};
  hit.pt = point;
  return RecordOf(m_treeWindow, TreeView_HitTest(m_treeWindow, &hit)) != nullptr;
}

void CPL_KorlangBrowser::Drag(KorlangBrowserItem* record) {
  const wchar_t* text = nullptr;
  if (!record->paste || FAILED(record->paste->GetText(&text)) || !text || !m_host) return;
  ISyServiceProvider* services = nullptr;
  if (FAILED(m_host->QueryInterface(IID_ISyServiceProvider, reinterpret_cast<void**>(&services))) || !services) return;
  IKX_DragDrop* drag = nullptr;
  if (SUCCEEDED(services->QueryService(IID_IKX_DragDrop, reinterpret_cast<void**>(&drag))) && drag) {
    drag->DoDragLoop(KX_DRAG_GRIDVALE_OBJECT, const_cast<wchar_t*>(text), nullptr, 7, 0);
    drag->Release();
  }
  services->Release();
}

bool CPL_KorlangBrowser::Answer(const NMHDR* header, LRESULT* result) {
  *result = 0;
  switch (header->code) {
    case TVN_BEGINLABELEDITW:
    case TVN_ENDLABELEDITW:
    case TVN_GETDISPINFOW:
    case TVN_SETDISPINFOW: {
      const auto* note = reinterpret_cast<const NMTVDISPINFOW*>(header);
      if (!RecordOf(m_treeWindow, note->item.hItem)) return false;
      *result = 1;
      return true;
    }
    case TVN_DELETEITEMW: {
      const auto* note = reinterpret_cast<const NMTREEVIEWW*>(header);
      auto* record = reinterpret_cast<KorlangBrowserItem*>(note->itemOld.lParam);
      if (!record || record->signature != kSignature) return false;
      record->signature = 0;
      if (record->paste) record->paste->Release();
      delete record;
      return true;
    }
    case TVN_BEGINDRAGW:
    case TVN_BEGINRDRAGW: {
      const auto* note = reinterpret_cast<const NMTREEVIEWW*>(header);
      KorlangBrowserItem* record = RecordOf(m_treeWindow, note->itemNew.hItem);
      if (!record) return false;
      Drag(record);
      return true;
    }
    case TVN_ITEMEXPANDINGW: {
      const auto* note = reinterpret_cast<const NMTREEVIEWW*>(header);
      KorlangBrowserItem* record = RecordOf(m_treeWindow, note->itemNew.hItem);
      if (!record) return false;
      Busy busy(this);
      const UINT state = TreeView_GetItemState(m_treeWindow, record->item, TVIS_EXPANDEDONCE);
      if ((note->action & TVE_EXPAND) && !(state & TVIS_EXPANDEDONCE) && !TreeView_GetChild(m_treeWindow, record->item))
        Fill(record);
      TVITEMW item{};
      item.mask = TVIF_IMAGE | TVIF_HANDLE;
      item.hItem = record->item;
      TreeView_GetItem(m_treeWindow, &item);
      const bool expanding = (note->action & TVE_EXPAND) != 0, collapsing = (note->action & TVE_COLLAPSE) != 0;
      int image = item.iImage;
      if (expanding && item.iImage == m_closed) image = m_open;
      else if (collapsing && item.iImage == m_open) image = m_closed;
      if (image != item.iImage) {
        item.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_HANDLE;
        item.iImage = item.iSelectedImage = image;
        TreeView_SetItem(m_treeWindow, &item);
      }
      return true;
    }
    case TVN_ITEMEXPANDEDW:
      return RecordOf(m_treeWindow, reinterpret_cast<const NMTREEVIEWW*>(header)->itemNew.hItem) != nullptr;
    case TVN_SELCHANGINGW:
    case TVN_SELCHANGEDW: {
      auto* note = const_cast<NMTREEVIEWW*>(reinterpret_cast<const NMTREEVIEWW*>(header));
      bool left = false;
      for (TVITEMW* side : {&note->itemOld, &note->itemNew}) {
        if (RecordOf(m_treeWindow, side->hItem)) {
          side->hItem = nullptr;
          side->lParam = 0;
        } else if (side->hItem) {
          left = true;
        }
      }
      return !left;
    }
    case TVN_KEYDOWN:
    case NM_CLICK:
    case NM_DBLCLK:
    case NM_RCLICK:
    case NM_RDBLCLK:
      return UnderPointer() ||
             (header->code == TVN_KEYDOWN && RecordOf(m_treeWindow, TreeView_GetSelection(m_treeWindow)));
    default:
      return false;
  }
}

LRESULT CPL_KorlangBrowser::WindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NOTIFY && lparam && reinterpret_cast<const NMHDR*>(lparam)->hwndFrom == m_treeWindow) {
    LRESULT result = 0;
    if (Answer(reinterpret_cast<const NMHDR*>(lparam), &result)) return result;
  } else if (message == WM_CONTEXTMENU && reinterpret_cast<HWND>(wparam) == m_treeWindow) {
    POINT point{static_cast<short>(LOWORD(lparam)), static_cast<short>(HIWORD(lparam))};
    ScreenToClient(m_treeWindow, &point);
    TVHITTESTINFO hit{};
    hit.pt = point;
    if (RecordOf(m_treeWindow, TreeView_HitTest(m_treeWindow, &hit))) return 0;
  }
  return KXWnd::WindowProc(message, wparam, lparam);
}

}  // namespace

extern "C" HRESULT WINAPI PL_KorlangBrowser(IUnknown* host, HWND tree) {
  if (!tree || !IsWindow(tree) || !GetParent(tree)) return E_INVALIDARG;
  CPL_KorlangBrowser* browser = nullptr;
  try {
    browser = new CPL_KorlangBrowser(host, tree);
  } catch (...) {
    browser = nullptr;
  }
  if (!browser) return E_OUTOFMEMORY;
  const HRESULT hr = browser->Start();
  if (FAILED(hr)) delete browser;
  return hr;
}
