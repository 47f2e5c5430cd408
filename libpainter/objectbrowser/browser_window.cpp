// The object browser window (browser_window.h): opening it once per IDE context, its
// records, the tabs and their category lists (flat or as inheritance trees), the left pane's
// expansion into child objects, the right pane's member headings, navigation to a requested
// object, the legend, the layout and the stored settings.
#include "objectbrowser/browser_window.h"

#include <cstring>
#include <cwchar>
#include <map>
#include <string>
#include <vector>

#include "kxcommon/kc_dialogs.h"
#include "kxcommon/kc_lib.h"
#include "kxdevcore/kxdevcore.h"
#include "kxruntime/rt_class.h"
#include "kxruntime/rt_debug.h"
#include "kxruntime/rt_meta.h"
#include "kxruntime/rt_model.h"
#include "kxruntime/rt_session.h"
#include "kxscript/sc_editor.h"
#include "kxsystem.h"
#include "objectbrowser/browser_pictures.h"
#include "objectbrowser/categories.h"
#include "objectbrowser/document_window.h"
#include "objectbrowser/two_pane_tree.h"

namespace {

// One browser window per IDE context.
std::map<SyIdeContext*, HWND> g_windows;
BrowseWindow* g_current = nullptr;
// InitDialog creates the size grip after the first filling of the panes, so Layout tests for null
// before it moves it.
HWND g_grip = nullptr;

// The list of each tab's category in the browse data (-1: none of its own).
int ListIndexOfTab(int tab) {
  // Tabs and lists are ordered differently. Tab 2 leads to list 10, Windows, and tab 8 to list 2,
  // Enumerated. The last two tabs have no list, and an out-of-range tab such as -1 also gives -1.
  static const int kLists[13] = {0, 1, 10, 4, 8, 3, 9, 7, 2, 6, 5, -1, -1};
  return tab >= 0 && tab < 13 ? kLists[tab] : -1;
}

// The system type of a tab's classes (0: none).
uint16_t SystemTypeOfTab(int tab) {
  static const uint16_t kTypes[13] = {16518, 16527, 16522, 16564, 16517, 16509, 16602, 0, 0, 16510, 0, 0, 0};
  return tab >= 0 && tab < 13 ? kTypes[tab] : 0;
}

// The source extension of the library entries that hold a tab's classes.
const wchar_t* SourcePatternOfTab(int tab) {
  switch (tab) {
    case 1:
      return L"\\.srd$";
    case 2:
      return L"\\.srw$";
    case 3:
      return L"\\.srm$";
    case 4:
      return L"\\.sru$";
    case 5:
      return L"\\.srf$";
    case 6:
      return L"\\.srx$";
    case 9:
      return L"\\.srs$";
    default:
      return nullptr;
  }
}

// The hierarchy flag of a tab (System objects, Menus, User objects, Windows), -1 for none.
int HierarchyIndexOfTab(int tab) {
  // The result indexes hierarchyBuilt, which has four flags, so a caller must rule out -1 first.
  // It also serves as the test for whether a tab can be shown as a tree at all.
  switch (tab) {
    case 7:
      return 0;
    case 3:
      return 1;
    case 4:
      return 2;
    case 2:
      return 3;
    default:
      return -1;
  }
}

SyIdeContext* ContextOf(const BrowseWindow* window) { return window && window->data ? window->data->context : nullptr; }

RtSession* SessionOf(const BrowseData* data) { return data && data->context ? data->context->session : nullptr; }

KxAppInfo* ApplicationOf(const BrowseData* data) {
  return data && data->context ? static_cast<KxAppInfo*>(data->context->application) : nullptr;
}

// The old cursor comes back when the object leaves its scope, which covers early returns as well.
// Nested use works: the one in LoadCategoryList puts back the wait cursor that SelectCategory had
// set.
class WaitCursor {
 public:
  WaitCursor() : m_old(SetCursor(LoadCursorW(nullptr, IDC_WAIT))) {}
  ~WaitCursor() { SetCursor(m_old); }

 private:
  HCURSOR m_old;
};

void Redraw(HWND window, bool on) { SendMessageW(window, WM_SETREDRAW, on ? TRUE : FALSE, 0); }

// ---- The browse data.

void InitBrowseData(SyIdeContext* context, const uint32_t* handle, BrowseData* data) {
  // The record arrives zeroed from PL_Browser, so fields that start at zero are not set here. "No
  // class" is not zero and has to be written explicitly.
  data->currentObject = kBrNoClass;
  data->context = context;
  data->pool = context->pool;
  data->navigation1 = static_cast<uint32_t*>(KcPoolAlloc(data->pool, sizeof(uint32_t), nullptr));
  data->navigation2 = static_cast<uint32_t*>(KcPoolAlloc(data->pool, sizeof(uint32_t), nullptr));
  if (data->navigation1) *data->navigation1 = handle ? *handle : kBrNoClass;
  if (data->navigation2) *data->navigation2 = handle ? *handle : kBrNoClass;
  int count = 0;
  wchar_t** paths = context->session ? RtGetLibraryList(context->session, &count) : nullptr;
  data->libraryCount = 0;
  data->libraries =
      count > 0 ? static_cast<wchar_t**>(KcPoolAlloc(data->pool, sizeof(wchar_t*) * count, nullptr)) : nullptr;
  // The count rises with each copied path and is not taken from the session. If the array could
  // not be allocated it stays 0, and the fallback to the application's library below still gets
  // its turn.
  for (int i = 0; data->libraries && i < count; ++i)
    data->libraries[data->libraryCount++] = KcPoolStrDup(data->pool, paths[i], nullptr);
  // The session's array is released here, which is why the paths were duplicated into the pool
  // first.
  if (paths) RtSessionFree(context->session, paths);
  // A session without a library list works on its application's library.
  const auto* application = static_cast<const KxAppInfo*>(context->application);
  if (!data->libraryCount && application && application->library[0]) {
    data->libraries = static_cast<wchar_t**>(KcPoolAlloc(data->pool, sizeof(wchar_t*), nullptr));
    if (data->libraries)
      data->libraries[data->libraryCount++] = KcPoolStrDup(data->pool, application->library, nullptr);
  }
}

// The names of a library's entries matching a pattern, without their extension.
int CollectEntry(KcLibEntryRecord* record, void* userData) {
  auto* names = static_cast<std::vector<std::wstring>*>(userData);
  std::wstring name = record && record->name ? record->name : L"";
  const size_t dot = name.rfind(L'.');
  // The cut is at the last dot: "w_main.srw" becomes "w_main" and "a.b.srw" becomes "a.b". A name
  // without a dot stays whole, and one that is nothing but an extension ends up empty and is
  // dropped.
  if (dot != std::wstring::npos) name.resize(dot);
  if (!name.empty()) names->push_back(name);
  return 0;
}

std::vector<std::wstring> LibraryEntries(const BrowseData* data, const wchar_t* library, const wchar_t* pattern) {
  std::vector<std::wstring> names;
  KCLIB lib = KcLibOpen(data->pool, library, KC_LIB_READ, 0);
  // A library that does not open yields an empty vector, so the callers' loops pass over it and go
  // on with the next one.
  if (!lib) return names;
  KcLibEnumEntries(lib, pattern, &CollectEntry, &names);
  KcLibClose(lib);
  return names;
}

// Loads the classes of a tab's kind from the library list into the session, so that the
// session lists them all (it lists the classes it holds).
void LoadLibraryClasses(BrowseData* data, int tab) {
  RtSession* session = SessionOf(data);
  const wchar_t* pattern = SourcePatternOfTab(tab);
  const uint16_t type = SystemTypeOfTab(tab);
  // Tabs 1 and 6 have a pattern but load nothing here. Tab 1 is listed directly from the library
  // entries, and tab 6 shows the classes that the session already holds.
  if (!session || !pattern || tab == 1 || tab == 6) return;
  for (uint32_t i = 0; i < data->libraryCount; ++i)
    for (const std::wstring& name : LibraryEntries(data, data->libraries[i], pattern))
      RtFindClassOfKind(session, data->libraries[i], name.c_str(), type);
}

// A name seen before in a listing (names in several libraries are listed once).
bool Seen(std::vector<std::wstring>& seen, const wchar_t* name) {
  // The comparison is exact, including case. A new name is recorded by the very call that asks
  // about it, so test other reasons to skip an entry first, or a skipped entry would hide a later
  // one of the same name.
  for (const std::wstring& known : seen)
    if (known == name) return true;
  seen.emplace_back(name);
  return false;
}

// A class counts as nested when its reflected data names an enclosing class. If the group or the
// class cannot be read the answer is false, and the class is then listed at the top level.
bool IsNested(RtSession* session, uint32_t handle) {
  RtClassInfo info{};
  RtClassGroup* group = RtGetClassGroup(session, RT_HANDLE_GROUP(handle));
  return group && RtReflectClass(session, group, RT_HANDLE_CLASS(handle), &info) && info.within != RT_NO_ENTRY;
}

// Fills the list of a tab on first use and keeps it in the browse data. Later calls return the
// same list, so what has been learnt about its items, such as their children and descendants,
// survives a change of tab. Null means that the tab has no list or that the list could not be
// made.
KCLIST LoadCategoryList(BrowseWindow* window, int tab) {
  BrowseData* data = window->data;
  const int index = ListIndexOfTab(tab);
  if (index < 0) return nullptr;
  if (data->lists[index]) return data->lists[index];
  RtSession* session = SessionOf(data);
  KCLIST list = nullptr;
  if (tab == 10) {
    list = BR_LoadStandardTypes(data);
  } else if ((list = KcListCreate(data->pool, nullptr)) == nullptr) {
    // The list is created inside the condition, so every branch below this one can append to it
    // without a test of its own.
    return nullptr;
  } else if (tab == 0) {
    if (KxAppInfo* application = ApplicationOf(data); application && application->name[0]) {
      BrowserListItem* item = BR_NewListItem(data, list, application->name, &application->appClass, 1, -1);
      if (item) item->systemType = 16518;
    }
  } else if (tab == 8 && session) {
    uint32_t count = 0;
    RtClassEntryRef* refs = RtListEntryRefs(session, RtSystemGroup(session), &count);
    for (uint32_t k = 0; refs && k < count; ++k)
      if (BrowserListItem* item = BR_NewListItem(data, list, refs[k].name, &refs[k].handle, 0, -1)) {
        // The mark distinguishes these items from the system objects of tab 7, which come from the
        // same system group.
        item->enumeration = 1;
        item->systemType = 0;
      }
    if (refs) RtSessionFree(session, refs);
  } else if (tab == 7 && session) {
    std::vector<std::wstring> seen;
    // Both type codes share one record of seen names, so a name found under each is listed once,
    // with the handle of the first.
    for (uint32_t code : {16508u, 16597u}) {
      uint32_t count = 0;
      RtClassEntryRef* refs = RtListClassEntries(session, RtSystemGroup(session), code, &count);
      for (uint32_t k = 0; refs && k < count; ++k) {
        // Names that begin with "corba", in any case, are left out of the first pass. The test
        // does not apply to the second code.
        if (code == 16508 && _wcsnicmp(refs[k].name, L"corba", 5) == 0) continue;
        if (Seen(seen, refs[k].name)) continue;
        BR_NewListItem(data, list, refs[k].name, &refs[k].handle, 1, -1);
      }
      if (refs) RtSessionFree(session, refs);
    }
  } else if (session) {
    WaitCursor wait;
    wchar_t label[121], format[121];
    BR_LoadText(kBrStrLabelFirst + static_cast<UINT>(tab), label, 121);
    SyStatusText(data->context, BR_ResourceModule(), kBrStrLoading, 0, label);
    (void)format;
    std::vector<std::wstring> seen;
    const uint16_t type = SystemTypeOfTab(tab);
    if (tab == 1) {
      // Gridvale objects are the libraries' report entries: the engine has no classes of them.
      for (uint32_t i = 0; i < data->libraryCount; ++i)
        for (const std::wstring& name : LibraryEntries(data, data->libraries[i], L"\\.srd$"))
          if (!Seen(seen, name.c_str()))
            if (BrowserListItem* item = BR_NewListItem(data, list, name.c_str(), nullptr, 1, -1)) {
              item->systemType = type;
              BR_MarkGridvaleItem(item);
            }
    } else {
      // Loading has to come before the query below, because the session reports just the classes
      // it holds at that moment.
      LoadLibraryClasses(data, tab);
      uint32_t count = 0;
      RtClassEntryRef* refs = RtListClassNamesOfKind(session, type, &count);
      for (uint32_t k = 0; refs && k < count; ++k) {
        // A class declared within another (a window's control) is listed under it.
        if (IsNested(session, refs[k].handle) || Seen(seen, refs[k].name)) continue;
        // The 1 is a provisional entry count. ExpandClassItem replaces it with the real number
        // when the item is first opened. Structures start at 0.
        BrowserListItem* item = BR_NewListItem(data, list, refs[k].name, &refs[k].handle, tab == 9 ? 0 : 1, -1);
        if (item) item->systemType = type;
      }
      if (refs) RtSessionFree(session, refs);
      // User objects without a visual ancestor are the libraries' user-object entries.
      for (uint32_t i = 0; tab == 4 && i < data->libraryCount; ++i)
        for (const std::wstring& name : LibraryEntries(data, data->libraries[i], L"\\.sru$")) {
          // This second pass adds user objects that the query by type did not return. Those
          // already listed are caught by the seen names, and a name without a class is passed over
          // before it can be recorded.
          uint32_t handle = RtFindClassHandle(session, nullptr, name.c_str());
          if (!BR_HasClass(handle) || Seen(seen, name.c_str())) continue;
          BrowserListItem* item = BR_NewListItem(data, list, name.c_str(), &handle, 1, -1);
          if (item) item->systemType = type;
        }
    }
    // NavigateChain has already moved currentObject to the outermost class it reached, so the item
    // stands for that class. FollowChain falls back on it when the pane has no item with the
    // class's own name.
    if (data->request) {
      wchar_t untitled[121];
      BrowserListItem* item =
          BR_NewListItem(data, list, BR_LoadText(kBrStrUntitled, untitled, 121), &data->currentObject, 1, -1);
      if (item && !item->systemType) item->systemType = type;
    }
    SyStatusText(data->context, BR_ResourceModule(), 150, 0);
  }
  if (list) BR_SortList(list);
  data->lists[index] = list;
  return list;
}

// Links items of one list to each other by class ancestry. An item whose ancestor is in the list
// goes into that ancestor's descendants and is flagged underAncestor. An item whose ancestor is
// missing from the list keeps the flag at 0 and so remains a root.
void BuildHierarchy(BrowseData* data, KCLIST list) {
  RtSession* session = SessionOf(data);
  if (!session || !list) return;
  // The items are copied out first because the walk's position is kept by the list itself, and the
  // loops below run inside one another over the same items.
  std::vector<BrowserListItem*> items;
  for (auto* item = static_cast<BrowserListItem*>(KcListFirst(list)); item;
       item = static_cast<BrowserListItem*>(KcListNext(list)))
    items.push_back(item);
  for (BrowserListItem* item : items) item->underAncestor = 0;
  for (BrowserListItem* item : items) {
    const uint32_t handle = BR_ResolveClass(data, item);
    if (!BR_HasClass(handle)) continue;
    const uint32_t ancestor = RtNextClass(session, handle);
    if (!BR_HasClass(ancestor)) continue;
    const wchar_t* name = RtClassNameOf(session, ancestor);
    BrowserListItem* parent = nullptr;
    // Ancestor and item are matched by class name, since the list holds items and not handles in a
    // searchable form. An item is never taken as its own parent, which would make the tree
    // endless.
    for (BrowserListItem* other : items)
      if (name && other != item && other->name && wcscmp(other->name, name) == 0) parent = other;
    if (!parent) continue;
    item->underAncestor = 1;
    // Descendants are appended and never cleared, so a second run over the same list would enter
    // them twice. The hierarchyBuilt flag in SelectCategory prevents that.
    if (!parent->descendants) parent->descendants = KcListCreate(data->pool, nullptr);
    if (parent->descendants) KcListAppend(parent->descendants, item);
  }
  // Sorting waits until every link is made, because a descendants list can still grow while later
  // items are handled.
  for (BrowserListItem* item : items)
    if (item->descendants) BR_SortList(item->descendants);
}

// The tick on the left pane's menu is the sole record of this choice, so code that wants to change
// the view has to change the tick first.
bool HierarchyChecked(const BrowseWindow* window) {
  return SendMessageW(BR_Pane(window, 1), BTM_GETMENUSTATE, kBrCmdShowHierarchy, MF_CHECKED) != 0;
}

// Empties the left pane and fills it for a tab, flat or as a tree. Removing and inserting items
// changes the selection, so both callers set the switching flag around the call to keep OnTreeNote
// from refilling the right pane meanwhile.
void SelectCategory(BrowseWindow* window, int tab, bool hierarchy) {
  WaitCursor wait;
  BrowseData* data = window->data;
  data->leftCategory = BR_CategoryOfTab(tab);
  data->categoryWord = 0;
  data->memberCategory = BR_DefaultMemberCategory(data->leftCategory);
  HWND left = BR_Pane(window, 1);
  TreeView_DeleteAllItems(left);
  // Giving the pane its list again would lay out every item anew.
  if (TreeView_GetImageList(left, TVSIL_NORMAL) != window->leftImages)
    TreeView_SetImageList(left, window->leftImages, TVSIL_NORMAL);
  if (data->navigation1) *data->navigation1 = kBrNoClass;
  KCLIST list = LoadCategoryList(window, tab);
  const int flag = HierarchyIndexOfTab(tab);
  // A ticked hierarchy has no effect on a tab without a flag of its own. Such a tab is filled flat
  // and the tick stays for the next tab.
  if (hierarchy && flag >= 0) {
    if (!window->hierarchyBuilt[flag]) {
      BuildHierarchy(data, list);
      window->hierarchyBuilt[flag] = 1;
    }
    BR_FillPaneAsHierarchy(left, list);
  } else {
    BR_FillPane(left, list, 0, nullptr, 1);
  }
  data->selectWord = -1;
  SyStatusText(data->context, BR_ResourceModule(), 150, 0);
}

// The tab's menu states and layout.
void SetTabMenus(BrowseWindow* window, int tab) {
  HWND left = BR_Pane(window, 1);
  struct Row {
    int hierarchy, edit, regenerate, copyPaste, layout;
  };
  // 0 enabled, 1 greyed, -1 left as it is.
  static const Row kRows[13] = {{1, 0, 0, -1, 2}, {1, 0, 0, -1, 2}, {0, 0, 0, -1, 2}, {0, 0, 0, -1, 2},
                                {0, 0, 0, -1, 2}, {1, 0, 0, -1, 2}, {1, 1, 0, -1, 2}, {0, 1, 1, -1, 2},
                                {1, 1, 1, -1, 2}, {1, 0, 0, 0, 2},  {1, 1, 1, -1, 1}, {1, 1, 1, -1, 1},
                                {1, 0, 1, 0, 1}};
  // The tab must be 0 to 12 here, which ChangeTab ensures by returning on a negative one. For tab
  // 12 the row is 1, 0, 1, 0, 1: hierarchy and regenerate greyed, edit and copying enabled, and
  // layout 1.
  const Row& row = kRows[tab];
  SendMessageW(left, BTM_ENABLEMENUITEM, kBrCmdShowHierarchy, row.hierarchy ? MF_GRAYED : MF_ENABLED);
  SendMessageW(left, BTM_ENABLEMENUITEM, kBrCmdEdit, row.edit ? MF_GRAYED : MF_ENABLED);
  SendMessageW(left, BTM_ENABLEMENUITEM, kBrCmdRegenerate, row.regenerate ? MF_GRAYED : MF_ENABLED);
  if (row.copyPaste == 0) BR_EnableCopyPaste(window, true);
  // The panes are laid out again only when the layout changes.
  const bool both = IsWindowEnabled(BR_Pane(window, 2)) != FALSE;
  // An enabled right pane is taken as the sign that layout 2 is in force. Going from tab 2 to tab
  // 4 therefore sends nothing, while going from tab 2 to tab 10 does.
  if (both != (row.layout == 2)) SendMessageW(window->twoPane, MTM_SETLAYOUT, static_cast<WPARAM>(row.layout), 0);
}

void SetLegend(BrowseWindow* window, HTREEITEM item) {
  wchar_t text[201];
  if (BR_CurrentTab(window) == 12) text[0] = 0;
  else BR_BuildLegendText(BR_Pane(window, 2), item, text, 201);
  SetDlgItemTextW(window->data->dialog, kBrLegendText, text);
  // The button draws the picture of the right pane's selected item, so it has to be repainted
  // whenever the text changes.
  InvalidateRect(GetDlgItem(window->data->dialog, kBrLegendButton), nullptr, TRUE);
}

// The navigation chain: the requested class and each class it is declared within.
void NavigateChain(BrowseWindow* window) {
  // Walks from the requested class outwards. For a control declared in a window the chain becomes
  // control, window, and currentObject ends at the window. TabOfObject relies on that, as the tab
  // to open is the one that lists the outermost class.
  BrowseData* data = window->data;
  RtSession* session = SessionOf(data);
  if (!data->request || !session) return;
  if (!data->chain) data->chain = KcListCreate(data->pool, nullptr);
  uint32_t handle = *data->request;
  // The limit of 64 steps ends the walk even if the declarations were to lead back to a class
  // already visited.
  for (int depth = 0; data->chain && BR_HasClass(handle) && depth < 64; ++depth) {
    auto* block = static_cast<uint32_t*>(KcPoolAlloc(data->pool, sizeof(uint32_t), nullptr));
    if (!block) break;
    *block = handle;
    KcListAppend(data->chain, block);
    data->currentObject = handle;
    RtClassInfo info{};
    RtClassGroup* group = RtGetClassGroup(session, RT_HANDLE_GROUP(handle));
    if (!group || !RtReflectClass(session, group, RT_HANDLE_CLASS(handle), &info) || info.within == RT_NO_ENTRY) break;
    // The enclosing class is given as an index within the same group, so a full handle is put
    // together from the current group and that index, with the other bits masked off.
    handle = RT_CLASS_HANDLE(RT_HANDLE_GROUP(handle), info.within & RT_TYPE_INDEX_MASK);
  }
}

int TabOfObject(const BrowseData* data) {
  RtSession* session = SessionOf(data);
  // Tab 0 is the answer for everything without a better place: no session, no class, or a type not
  // named below.
  if (!session || !BR_HasClass(data->currentObject)) return 0;
  switch (RtClassSystemType(session, data->currentObject)) {
    case 16509:
      return 5;
    case 16511:
    case 16517:
    case RT_SYS_NONVISUALOBJECT:
      return 4;
    case 16522:
      return 2;
    case 16527:
      return 1;
    case 16564:
      return 3;
    default:
      return 0;
  }
}

// Opens the left pane step by step down to the requested class and selects it, then discards the
// chain. The tab's list must already be in the pane, so ChangeTab calls this after SelectCategory.
void FollowChain(BrowseWindow* window) {
  BrowseData* data = window->data;
  RtSession* session = SessionOf(data);
  HWND left = BR_Pane(window, 1);
  wchar_t untitled[121];
  BR_LoadText(kBrStrUntitled, untitled, 121);
  std::vector<uint32_t> chain;
  if (data->chain)
    for (auto* block = static_cast<uint32_t*>(KcListFirst(data->chain)); block;
         block = static_cast<uint32_t*>(KcListNext(data->chain)))
      chain.push_back(*block);
  bool removeUntitled = false;
  // The chain is stored from the inside out and is followed backwards. The outermost item has to
  // be expanded first, because the items of its children are created during that expansion by
  // ExpandClassItem.
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    const wchar_t* name = session ? RtClassNameOf(session, *it) : nullptr;
    HTREEITEM found = name ? BR_FindItemByText(left, name) : nullptr;
    const bool byName = found != nullptr;
    if (!found) found = BR_FindItemByText(left, untitled);
    // A class that has neither its own item nor the placeholder is passed over, and the search
    // goes on with the next inner class.
    if (!found) continue;
    SetFocus(left);
    TreeView_SelectItem(left, found);
    TreeView_Expand(left, found, TVE_EXPAND);
    if (byName) {
      HTREEITEM root = BR_RootItem(left, found);
      wchar_t rootText[121] = {};
      if (root) BR_GetItemText(left, root, rootText, 121);
      // A class found by name outside the placeholder's branch shows that the pane already has a
      // proper item for it, so the placeholder is not needed. If the match lies beneath the
      // placeholder, this step gives no reason to remove it.
      if (!root || _wcsicmp(rootText, untitled) != 0) removeUntitled = true;
    }
  }
  if (removeUntitled)
    for (HTREEITEM item = TreeView_GetRoot(left); item; item = TreeView_GetNextSibling(left, item)) {
      wchar_t text[121];
      BR_GetItemText(left, item, text, 121);
      if (_wcsicmp(text, untitled) == 0) {
        TreeView_DeleteItem(left, item);
        // The loop must end here, since the handle it would continue from belongs to the item just
        // deleted.
        break;
      }
    }
  if (data->chain) {
    KcListDestroy(data->chain);
    data->chain = nullptr;
  }
}

void ChangeTab(BrowseWindow* window) {
  BrowseData* data = window->data;
  const int tab = BR_CurrentTab(window);
  if (tab < 0) return;
  HWND left = BR_Pane(window, 1), right = BR_Pane(window, 2);
  // The left pane keeps drawing on: nothing paints before the change ends, and turning its
  // drawing on again would measure every class's label anew (most of a change's time).
  Redraw(right, false);
  // While this is set, OnTreeNote ignores selection changes. Without it, each selection made
  // during the filling could rebuild the headings of the right pane.
  window->switching = 1;
  const bool hierarchy = HierarchyChecked(window);
  SetTabMenus(window, tab);
  if (tab <= 10) {
    SelectCategory(window, tab, hierarchy);
    TreeView_SelectItem(left, TreeView_GetRoot(left));
    TreeView_DeleteAllItems(right);
    // The member lists are released after the right pane's items are gone, as those items show
    // their contents.
    BR_FreeMemberLists(data);
    BR_FillCategoryHeadings(data, window->twoPane, data->leftCategory);
    TreeView_SelectItem(right, TreeView_GetRoot(right));
  } else {
    // The OLE and Uses views have no lists in this browser: their panes stay empty.
    TreeView_DeleteAllItems(left);
    TreeView_DeleteAllItems(right);
    data->leftCategory = BR_CategoryOfTab(tab);
  }
  window->switching = 0;
  if (!data->request) {
    // The root was already selected while notifications were being ignored, and selecting it again
    // would report no change. Clearing the selection first makes the last call a real change,
    // which OnTreeNote answers by filling the headings.
    TreeView_SelectItem(left, nullptr);
    TreeView_SelectItem(left, nullptr);
    TreeView_SelectItem(left, TreeView_GetRoot(left));
  } else {
    FollowChain(window);
    // The request is dropped at the very end: LoadCategoryList needs it earlier for the
    // placeholder item, and the branch above tests it.
    data->request = nullptr;
  }
  SetLegend(window, nullptr);
  window->filling = 0;
  Redraw(right, true);
  InvalidateRect(window->twoPane, nullptr, TRUE);
}

// Setting the current tab from code sends no notification, so one is sent by hand. Its null sender
// is one of the two that PL_BrowseDlgProc accepts, and the call returns after ChangeTab has
// finished.
void SelectTab(BrowseWindow* window, int tab) {
  TabCtrl_SetCurSel(window->tabs, tab);
  NMHDR note{nullptr, 0, static_cast<UINT>(TCN_SELCHANGE)};
  SendMessageW(window->data->dialog, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&note));
}

void ShowPanes(BrowseWindow* window) {
  BringWindowToTop(window->twoPane);
  ShowWindow(window->twoPane, SW_SHOW);
  ShowWindow(window->tabs, SW_SHOW);
  BR_EnableCopyPaste(window, true);
  int tab = 0;
  if (window->data->request) {
    // NavigateChain has to run before TabOfObject, which looks at the currentObject it leaves
    // behind. Without a request the browser opens on tab 0.
    NavigateChain(window);
    tab = TabOfObject(window->data);
  }
  SelectTab(window, tab);
}

// ---- Layout.

void Layout(HWND dialog, BrowseWindow* window) {
  Redraw(dialog, false);
  RECT client{};
  GetClientRect(dialog, &client);
  int bottom = client.bottom;
  HWND button = GetDlgItem(dialog, kBrLegendButton), text = GetDlgItem(dialog, kBrLegendText);
  // The tick on the right pane's menu decides whether the legend has a place. The menu command
  // therefore flips the tick and sends WM_SIZE to get here.
  const bool legend = SendMessageW(BR_Pane(window, 2), BTM_GETMENUSTATE, kBrCmdShowLegend, MF_CHECKED) != 0;
  if (legend) {
    RECT textRect{};
    GetWindowRect(text, &textRect);
    int height = textRect.bottom - textRect.top;
    if (height < 16) height = 16;
    // The legend takes its strip from the bottom, and 6 pixels of space follow. With a client
    // height of 400 and a text height of 20, the legend starts at 380 and the tab control ends at
    // 374.
    bottom -= height;
    SetWindowPos(button, nullptr, 0, bottom, 26, 16, SWP_NOZORDER | SWP_SHOWWINDOW);
    // The text starts 6 pixels to the right of the 26-pixel button. The 48 taken from the width
    // are those 32 plus 16 for the size grip in the corner.
    SetWindowPos(text, nullptr, 32, bottom, client.right - 48, height, SWP_NOZORDER | SWP_SHOWWINDOW);
    bottom -= 6;
  } else {
    ShowWindow(button, SW_HIDE);
    ShowWindow(text, SW_HIDE);
  }
  if (g_grip) SetWindowPos(g_grip, nullptr, client.right - 16, client.bottom - 16, 16, 16, SWP_NOZORDER);
  RECT tabs{0, 0, client.right, bottom};
  SetWindowPos(window->tabs, nullptr, 0, 0, client.right, bottom, SWP_NOZORDER);
  // The rectangle goes in as the whole tab control and comes back as the area below the tabs,
  // which is where the panes belong.
  TabCtrl_AdjustRect(window->tabs, FALSE, &tabs);
  // The panes are a sibling of the tab control and not its child, so they are kept at the top of
  // the order to avoid being covered by it.
  SetWindowPos(window->twoPane, HWND_TOP, tabs.left, tabs.top, tabs.right - tabs.left, tabs.bottom - tabs.top, 0);
  Redraw(dialog, true);
  RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

// Gives the panes their pictures, font and menu ticks and puts the dialog in place. From here on
// the ticks hold the two view settings, and Close reads them back from there.
void InitPanes(BrowseWindow* window, HWND dialog) {
  HWND left = BR_Pane(window, 1), right = BR_Pane(window, 2);
  window->leftImages = BR_MakePictureList(4565);
  window->rightImages = BR_MakePictureList(4566);
  TreeView_SetImageList(left, window->leftImages, TVSIL_NORMAL);
  TreeView_SetIndent(left, 16);
  TreeView_SetImageList(right, window->rightImages, TVSIL_NORMAL);
  window->font = reinterpret_cast<HFONT>(SendMessageW(dialog, WM_GETFONT, 0, 0));
  SendMessageW(left, WM_SETFONT, reinterpret_cast<WPARAM>(window->font), 0);
  SendMessageW(right, WM_SETFONT, reinterpret_cast<WPARAM>(window->font), 0);
  BrowserSettings settings{};
  BR_ReadBrowserSettings(window->data, &settings);
  SendMessageW(right, BTM_CHECKMENUITEM, kBrCmdShowInherited, settings.showInherited ? MF_CHECKED : MF_UNCHECKED);
  SendMessageW(right, BTM_CHECKMENUITEM, kBrCmdShowLegend, settings.showLegend ? MF_CHECKED : MF_UNCHECKED);
  RECT desktop{};
  GetWindowRect(GetDesktopWindow(), &desktop);
  const int width = (desktop.right - desktop.left) / 2, height = (desktop.bottom - desktop.top) / 2;
  // The rectangle's last two members hold a width and a height, not edges. On a desktop of 1920 by
  // 1080 the result is 480, 135, 960, 540: centred across and somewhat above the middle.
  window->defaultRect =
      RECT{(desktop.right - desktop.left - width) / 2, (desktop.bottom - desktop.top - height) / 4, width, height};
  const RECT& d = window->defaultRect;
  if (settings.valid) MoveWindow(dialog, settings.left, settings.top, settings.width, settings.height, FALSE);
  else MoveWindow(dialog, d.left, d.top, d.right, d.bottom, FALSE);
}

BOOL InitDialog(HWND dialog, BrowseData* data) {
  data->dialog = dialog;
  // The targets of a workspace are not offered: the browser shows the context it was opened on.
  ShowWindow(GetDlgItem(dialog, kBrTargetCombo), SW_HIDE);
  ShowWindow(GetDlgItem(dialog, kBrTargetLabel), SW_HIDE);
  auto* window = static_cast<BrowseWindow*>(KcPoolAlloc(data->pool, sizeof(BrowseWindow), nullptr));
  if (!window) {
    DestroyWindow(dialog);
    return FALSE;
  }
  // The later code counts on zeros, for instance in hierarchyBuilt, skipRefill and switching.
  memset(window, 0, sizeof *window);
  window->data = data;
  g_current = window;
  BR_SetLeftFocus(1);
  // The record is attached before any child window is made or filled. Until then PL_BrowseDlgProc
  // finds no record and leaves messages such as the tab notification unhandled.
  SetWindowLongPtrW(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(window));
  window->systemFlag = (GetVersion() & 0xFF) > 3 ? 1 : 0;
  window->tabs = GetDlgItem(dialog, kBrTabControl);
  g_windows[data->context] = dialog;
  wchar_t text[121];
  for (int tab = 0; tab < 13; ++tab) {
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    item.pszText = const_cast<wchar_t*>(BR_LoadText(kBrStrTabFirst + static_cast<UINT>(tab), text, 121));
    // The tab control copies the text, so one buffer serves for all thirteen tabs.
    TabCtrl_InsertItem(window->tabs, tab, &item);
  }
  // The class of the two-pane window must be registered before the window can be created from it.
  BR_RegisterTreeClasses(BR_ResourceModule());
  window->twoPane = CreateWindowExW(0, BR_MULTITREE_CLASS, L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 0, 0,
                                    dialog, nullptr, BR_ResourceModule(), data);
  if (!window->twoPane) {
    DestroyWindow(dialog);
    return FALSE;
  }
  SendMessageW(dialog, WM_SETICON, ICON_SMALL, 0);
  // The ticks set here are read when ShowPanes selects the first tab, so this order must be kept.
  InitPanes(window, dialog);
  ShowPanes(window);
  g_grip = CreateWindowExW(0, L"SCROLLBAR", L"",
                           WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | SBS_SIZEGRIP | SBS_SIZEBOXBOTTOMRIGHTALIGN, 0, 0,
                           16, 16, dialog, nullptr, BR_ResourceModule(), nullptr);
  // The two-pane window was created with no size and the grip at the origin. This message runs
  // Layout, which gives both their places.
  SendMessageW(dialog, WM_SIZE, 0, 0);
  return TRUE;
}

// ---- The left and right panes.

void ExpandClassItem(BrowseWindow* window, HTREEITEM treeItem) {
  // Works in two stages, each done once per item. First the names and type halves of the child
  // objects are stored, then a list item is made for each child together with the names of its own
  // children. The tree is filled from that list last.
  BrowseData* data = window->data;
  RtSession* session = SessionOf(data);
  HWND left = BR_Pane(window, 1);
  BrowserListItem* item = BR_GetItemData(left, treeItem);
  if (!item || !session) return;
  const int tab = BR_CurrentTab(window);
  // In the hierarchy view an item's children are its descendants, which are in the pane already.
  // Child objects must not be mixed with them.
  if (HierarchyIndexOfTab(tab) >= 0 && HierarchyChecked(window)) return;
  WaitCursor wait;
  if (!item->loaded && !BR_IsGridvaleItem(item)) {
    // The flag is set before the class is resolved, so an item whose class cannot be found is not
    // looked up again at every opening.
    item->loaded = 1;
    const uint32_t handle = BR_ResolveClass(data, item);
    if (!BR_HasClass(handle)) return;
    uint32_t count = 0;
    RtClassEntryRef* refs = RtListChildObjects(session, handle, 16508, 2, &count);
    // These pointers refer to text inside the session's array. The array is therefore released
    // after the names have been copied.
    std::vector<const wchar_t*> names;
    std::vector<uint16_t> types;
    for (uint32_t k = 0; refs && k < count; ++k)
      if (BR_IsShownProperty(item->systemType, refs[k].name)) {
        names.push_back(refs[k].name);
        types.push_back(static_cast<uint16_t>(refs[k].handle >> 16));
      }
    // The provisional count is cleared here and then counted up with the entries stored. If either
    // array is missing it stays 0 and the second stage is skipped.
    item->entryCount = 0;
    if (!names.empty()) {
      item->entryNames = static_cast<wchar_t**>(KcPoolAlloc(data->pool, sizeof(wchar_t*) * names.size(), nullptr));
      item->entryTypes = static_cast<uint16_t*>(KcPoolAlloc(data->pool, sizeof(uint16_t) * names.size(), nullptr));
      for (size_t k = 0; item->entryNames && item->entryTypes && k < names.size(); ++k) {
        item->entryNames[k] = KcPoolStrDup(data->pool, names[k], nullptr);
        item->entryTypes[k] = types[k];
        ++item->entryCount;
      }
    }
    if (refs) RtSessionFree(session, refs);
  }
  if (item->entryCount && !item->entries && !BR_IsGridvaleItem(item)) {
    item->entries = KcListCreate(data->pool, nullptr);
    for (uint32_t k = 0; item->entries && k < item->entryCount; ++k) {
      // A stored half of 0xC000 means that the child has no class, so there is nothing to ask the
      // session about.
      if (item->entryTypes[k] == 0xC000) continue;
      // A child's handle differs from its parent's in the high half alone, which is why storing 16
      // bits was enough. With a stored half of 0x0012 and a parent handle of 0x00050003 the child
      // is 0x00120003.
      const uint32_t child = (static_cast<uint32_t>(item->entryTypes[k]) << 16) | (item->classHandle & 0xFFFF);
      uint32_t count = 0;
      RtClassEntryRef* refs = RtListChildObjects(session, child, 16508, 2, &count);
      std::vector<const wchar_t*> names;
      std::vector<uint16_t> types;
      for (uint32_t j = 0; refs && j < count; ++j) {
        names.push_back(refs[j].name);
        types.push_back(static_cast<uint16_t>(refs[j].handle >> 16));
      }
      BrowserListItem* made = BR_NewListItemWithEntries(
          data, item->entries, item->entryNames[k], &child, names.empty() ? nullptr : names.data(),
          types.empty() ? nullptr : types.data(), static_cast<uint32_t>(names.size()), -1);
      // The child was given its entry names on creation, so its own first stage is done. When it
      // is opened later, the work starts at the second stage.
      if (made) made->loaded = 1;
      if (refs) RtSessionFree(session, refs);
    }
    BR_SortList(item->entries);
  }
  // Items that are already under the node are kept, so closing and opening it again does not
  // insert them twice.
  if (!TreeView_GetChild(left, treeItem)) {
    Redraw(left, false);
    BR_FillPane(left, item->entries, 0, treeItem, 1);
    Redraw(left, true);
  }
}

void RefillHeadings(BrowseWindow* window) {
  HWND right = BR_Pane(window, 2);
  int flags[9];
  // The open headings are noted before the pane is emptied, as the information exists nowhere but
  // in the items. They are opened again once the new headings are in place.
  BR_SaveCategoryState(right, flags);
  window->filling = 1;
  TreeView_DeleteAllItems(right);
  BR_FreeMemberLists(window->data);
  BR_FillCategoryHeadings(window->data, window->twoPane, window->data->leftCategory);
  BR_RestoreCategoryState(right, flags);
  window->filling = 0;
}

LRESULT OnTreeNote(BrowseWindow* window, const NMHDR* header) {
  HWND left = BR_Pane(window, 1), right = BR_Pane(window, 2);
  const bool fromLeft = header->hwndFrom == left, fromRight = header->hwndFrom == right;
  switch (header->code) {
    case TVN_SELCHANGEDW: {
      if (window->switching) return 0;
      if (fromLeft) {
        BR_EnableCopyPaste(window, true);
        // A selection cleared (on the way to the root) leaves the headings to the next one.
        const bool cleared = !reinterpret_cast<const NMTREEVIEWW*>(header)->itemNew.hItem;
        // The headings are rebuilt when an item was really selected, the right pane can be seen
        // and used, and the left pane has the focus mark. In the single-pane layout this saves the
        // work.
        if (!cleared && IsWindowVisible(right) && IsWindowEnabled(right) && BR_LeftFocus()) {
          if (!window->skipRefill) RefillHeadings(window);
          // The skip applies to one selection change: whoever sets it suppresses the next refill,
          // and the one after that takes place again.
          window->skipRefill = 0;
          InvalidateRect(left, nullptr, TRUE);
          InvalidateRect(right, nullptr, TRUE);
        }
      } else if (fromRight) {
        HTREEITEM selected = TreeView_GetSelection(right);
        // A heading is not something that can be copied or pasted, so both commands are greyed in
        // both panes while one is selected.
        if (selected && BR_IsCategoryItem(right, selected)) BR_EnableCopyPaste(window, false);
        SetLegend(window, selected);
      }
      return 0;
    }
    case TVN_ITEMEXPANDINGW: {
      const auto* note = reinterpret_cast<const NMTREEVIEWW*>(header);
      if (note->action == TVE_COLLAPSE) return 0;
      if (fromLeft) {
        ExpandClassItem(window, note->itemNew.hItem);
      } else if (fromRight) {
        wchar_t selection[401];
        BR_GetSelectedText(left, selection, 401);
        // BR_ShowMembers is handed the window and no item, so the heading being opened is made the
        // selected one before it runs.
        TreeView_SelectItem(right, note->itemNew.hItem);
        // Members are fetched when the left pane shows something other than the empty-list text
        // and the heading has no children yet. A heading that was filled before opens with what it
        // has.
        if (BR_CompareWithResource(selection, kBrStrEmptyList) != 0 && !TreeView_GetChild(right, note->itemNew.hItem)) {
          Redraw(right, false);
          BR_ShowMembers(window);
          if (!window->filling) Redraw(right, true);
        }
      }
      return 0;
    }
    case TVN_KEYDOWN: {
      const auto* key = reinterpret_cast<const NMTVKEYDOWN*>(header);
      // The tab key moves the focus from one pane to the other here, in either direction.
      if (key->wVKey == VK_TAB) SetFocus(fromLeft ? right : left);
      return 0;
    }
    default:
      return 0;
  }
}

void ExpandAll(BrowseWindow* window, HWND pane) {
  HTREEITEM start = TreeView_GetSelection(pane);
  if (!start) return;
  Redraw(pane, false);
  HTREEITEM stop = nullptr;
  // The walk must end where the selected branch ends. That point is the next sibling of the item
  // or, failing that, of its nearest ancestor that has one. If A holds B and C, starting at B
  // stops at C, and starting at C stops at the item after A.
  for (HTREEITEM at = start; at && !stop; at = TreeView_GetParent(pane, at)) stop = TreeView_GetNextSibling(pane, at);
  // The next item is fetched after the current one was expanded, so children created by the
  // expansion are visited too. A null stop lets the walk run to the end of the pane.
  for (HTREEITEM item = start; item && item != stop; item = BR_NextItem(pane, item)) {
    TreeView_SelectItem(pane, item);
    TreeView_Expand(pane, item, TVE_EXPAND);
  }
  // Each visited item was selected in turn, so the original selection is restored at the end.
  TreeView_SelectItem(pane, start);
  Redraw(pane, true);
  (void)window;
}

// Carries out the commands of the panes' context menus. Those that the dialog also has as buttons
// are passed to it as WM_COMMAND, so there is one way through the code for both. Commands not
// named here go to BR_RunCommand.
void OnMenuCommand(BrowseWindow* window, HWND pane, UINT command) {
  HWND dialog = window->data->dialog;
  HWND left = BR_Pane(window, 1), right = BR_Pane(window, 2);
  switch (command) {
    case kBrCmdPaste:
      SendMessageW(dialog, WM_COMMAND, kBrDlgPaste, 0);
      return;
    case kBrCmdCopy:
      SendMessageW(dialog, WM_COMMAND, kBrDlgCopy, 0);
      return;
    case kBrCmdDocument:
      SendMessageW(dialog, WM_COMMAND, kBrDlgDocument, 0);
      return;
    case kBrCmdRegenerate:
      SendMessageW(dialog, WM_COMMAND, kBrDlgRegenerate, 0);
      return;
    case kBrCmdExpandAll:
      ExpandAll(window, pane);
      return;
    case kBrCmdShowInherited: {
      const bool on = SendMessageW(right, BTM_GETMENUSTATE, kBrCmdShowInherited, MF_CHECKED) != 0;
      SendMessageW(right, BTM_CHECKMENUITEM, kBrCmdShowInherited, on ? MF_UNCHECKED : MF_CHECKED);
      // The tick has to be changed before the refill, because BR_ShowInherited reads it to learn
      // the new state.
      RefillHeadings(window);
      TreeView_SelectItem(right, TreeView_GetRoot(right));
      return;
    }
    case kBrCmdShowLegend: {
      const bool on = SendMessageW(right, BTM_GETMENUSTATE, kBrCmdShowLegend, MF_CHECKED) != 0;
      SendMessageW(right, BTM_CHECKMENUITEM, kBrCmdShowLegend, on ? MF_UNCHECKED : MF_CHECKED);
      SendMessageW(dialog, WM_SIZE, 0, 0);
      return;
    }
    case kBrCmdShowHierarchy: {
      const bool on = HierarchyChecked(window);
      SendMessageW(left, BTM_CHECKMENUITEM, kBrCmdShowHierarchy, on ? MF_UNCHECKED : MF_CHECKED);
      wchar_t selection[258];
      // The selected text is saved before the pane is emptied. Item handles do not survive the
      // refill, so the item is found again by its text.
      BR_GetSelectedText(left, selection, 258);
      window->switching = 1;
      SelectCategory(window, BR_CurrentTab(window), !on);
      // The flag is cleared before the selection below, so that this one does reach OnTreeNote and
      // the headings follow the selected item.
      window->switching = 0;
      HTREEITEM found = selection[0] ? BR_FindItemByText(left, selection) : nullptr;
      TreeView_SelectItem(left, found ? found : TreeView_GetRoot(left));
      if (found) SetFocus(left);
      return;
    }
    default:
      BR_RunCommand(window, command);
      return;
  }
}

void DrawLegendButton(BrowseWindow* window, const DRAWITEMSTRUCT* draw) {
  HWND right = BR_Pane(window, 2);
  HTREEITEM selected = TreeView_GetSelection(right);
  int image = selected ? BR_GetItemImage(right, selected) : 0;
  // A heading shows picture 0 on the button, as does an empty selection. MemberPicture draws
  // nothing for that number, so the button looks blank.
  if (selected && BR_IsCategoryItem(right, selected)) image = 0;
  FillRect(draw->hDC, &draw->rcItem, GetSysColorBrush(COLOR_BTNFACE));
  if (window->rightImages && image >= 0 && image != kBrPlaceholderImage)
    ImageList_Draw(window->rightImages, image, draw->hDC, 0, 0, ILD_TRANSPARENT);
}

// Stores the settings while the panes still exist, since the ticks for inherited members and the
// legend live in them. The dialog's window goes along with the call because its position is not
// filled in here.
void Close(HWND dialog, BrowseWindow* window) {
  BrowserSettings settings{};
  settings.showInherited = BR_ShowInherited(window) ? 1 : 0;
  settings.showLegend = SendMessageW(BR_Pane(window, 2), BTM_GETMENUSTATE, kBrCmdShowLegend, MF_CHECKED) != 0;
  BR_WriteBrowserSettings(window->data, dialog, &settings);
  DestroyWindow(dialog);
}

void Destroy(HWND dialog, BrowseWindow* window) {
  if (window->twoPane) DestroyWindow(window->twoPane);
  // With the handle cleared, BR_Pane answers null for the rest of the shutdown instead of asking a
  // window that is gone.
  window->twoPane = nullptr;
  // The panes and their items are gone: so go the member lists they showed.
  BR_FreeMemberLists(window->data);
  // A tree view does not destroy the image lists it was given, so they are released here, after
  // the panes that used them.
  if (window->leftImages) ImageList_Destroy(window->leftImages);
  if (window->rightImages) ImageList_Destroy(window->rightImages);
  window->leftImages = window->rightImages = nullptr;
  // A window class cannot be unregistered while a window of it exists, which is why this follows
  // the destruction of the panes.
  BR_UnregisterTreeClasses(BR_ResourceModule());
  for (auto it = g_windows.begin(); it != g_windows.end(); ++it)
    if (it->second == dialog) {
      g_windows.erase(it);
      break;
    }
  window->data->dialog = nullptr;
  g_grip = nullptr;
}

}  // namespace

HWND BR_BrowserOf(SyIdeContext* context) {
  auto it = g_windows.find(context);
  // The stored handle is checked as well as looked up, so an entry whose window no longer exists
  // counts as no browser and PL_Browser opens a new one.
  return it != g_windows.end() && IsWindow(it->second) ? it->second : nullptr;
}

// Null until InitDialog has stored the record, and null again once WM_NCDESTROY has cleared it.
// Callers have to expect both.
BrowseWindow* BR_WindowRecord(HWND dialog) {
  return dialog ? reinterpret_cast<BrowseWindow*>(GetWindowLongPtrW(dialog, DWLP_USER)) : nullptr;
}

HWND BR_Pane(const BrowseWindow* window, int which) {
  return window && window->twoPane
             ? reinterpret_cast<HWND>(SendMessageW(window->twoPane, MTM_GETPANE, static_cast<WPARAM>(which), 0))
             : nullptr;
}

int BR_CurrentTab(const BrowseWindow* window) { return window && window->tabs ? TabCtrl_GetCurSel(window->tabs) : -1; }

bool BR_ShowInherited(const BrowseWindow* window) {
  return SendMessageW(BR_Pane(window, 2), BTM_GETMENUSTATE, kBrCmdShowInherited, MF_CHECKED) != 0;
}

bool BR_EditorTakesPaste() { return ScNotifyEditors(nullptr, kBrEditorCanPaste, 0, nullptr, nullptr) != 0; }

void BR_EnableCopyPaste(BrowseWindow* window, bool allowed) {
  // Copying depends on the selection alone, while pasting also needs an editor that accepts it.
  // The editors are asked at each call, so the answer is as fresh as the last change of selection
  // or focus.
  const bool paste = allowed && BR_EditorTakesPaste();
  for (int which = 1; which <= 2; ++which) {
    HWND pane = BR_Pane(window, which);
    SendMessageW(pane, BTM_ENABLEMENUITEM, kBrCmdCopy, allowed ? MF_ENABLED : MF_GRAYED);
    SendMessageW(pane, BTM_ENABLEMENUITEM, kBrCmdPaste, paste ? MF_ENABLED : MF_GRAYED);
  }
}

// Opens the browser for a context, or brings the existing one to the front and passes it the
// request. The result is 1 when a browser is there at the end and 0 otherwise.
extern "C" int WINAPI PL_Browser(SyIdeContext* context, const uint32_t* request) {
  if (!context || !context->pool) return 0;
  if (auto* application = static_cast<KxAppInfo*>(context->application);
      application && application->name[0] && context->session) {
    const uint32_t handle = RtFindClassOfKind(context->session, application->library, application->name, 16518);
    if (!BR_HasClass(handle)) {
      SyMessageBox(context, nullptr, nullptr, MB_ICONSTOP, BR_ResourceModule(), kBrStrBuildBroken);
      return 0;
    }
    application->appClass = handle;
  }
  if (HWND existing = BR_BrowserOf(context)) {
    SetWindowPos(existing, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
    // The message is handled before this call returns, and the handler copies the handle, so the
    // caller's pointer need not stay valid longer.
    SendMessageW(existing, WM_USER, 0, reinterpret_cast<LPARAM>(request));
    return 1;
  }
  auto* data = static_cast<BrowseData*>(KcPoolAlloc(context->pool, sizeof(BrowseData), nullptr));
  if (!data) return 0;
  memset(data, 0, sizeof *data);
  InitBrowseData(context, nullptr, data);
  if (request) {
    // The caller's handle is copied: the request is read after this call returns.
    data->request = static_cast<uint32_t*>(KcPoolAlloc(context->pool, sizeof(uint32_t), nullptr));
    if (data->request) *data->request = *request;
  }
  data->kind = 1;
  data->selectWord = -1;
  WaitCursor wait;
  HWND owner = context->ownerWindow ? context->ownerWindow : context->mainWindow;
  // The dialog is modeless, yet its WM_INITDIALOG runs within this call. The request must
  // therefore be in the record beforehand, as the first tab is chosen during it.
  HWND dialog = CreateDialogParamW(BR_ResourceModule(), MAKEINTRESOURCEW(kBrBrowserDialog), owner, &PL_BrowseDlgProc,
                                   reinterpret_cast<LPARAM>(data));
  if (!dialog) return 0;
  ShowWindow(dialog, SW_SHOW);
  return 1;
}

extern "C" INT_PTR CALLBACK PL_BrowseDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) return lParam ? InitDialog(dialog, reinterpret_cast<BrowseData*>(lParam)) : FALSE;
  BrowseWindow* window = BR_WindowRecord(dialog);
  // Some messages arrive before WM_INITDIALOG or after the record was cleared. They are left to
  // the default handling.
  if (!window) return FALSE;
  switch (message) {
    case WM_USER: {
      const auto* request = reinterpret_cast<const uint32_t*>(lParam);
      if (!request) return TRUE;
      BrowseData* data = window->data;
      data->request = static_cast<uint32_t*>(KcPoolAlloc(data->pool, sizeof(uint32_t), nullptr));
      if (!data->request) return TRUE;
      *data->request = *request;
      // The category lists hold the "(Untitled)" item only while a request is pending.
      NavigateChain(window);
      // The tab is selected anew even if it is already the current one, because ChangeTab is what
      // follows the chain and clears the request.
      SelectTab(window, TabOfObject(data));
      return TRUE;
    }
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      if (!header) return FALSE;
      if (header->code == BTN_MENUCOMMAND) {
        OnMenuCommand(window, header->hwndFrom, static_cast<UINT>(header->idFrom));
        return TRUE;
      }
      if (header->code == static_cast<UINT>(TCN_SELCHANGE) &&
          (header->hwndFrom == window->tabs || header->hwndFrom == nullptr)) {
        ChangeTab(window);
        return TRUE;
      }
      if (header->hwndFrom == BR_Pane(window, 1) || header->hwndFrom == BR_Pane(window, 2)) {
        // A dialog procedure's own return value just says that the message was handled. The answer
        // meant for the tree view has to be placed in the dialog's message result.
        SetWindowLongPtrW(dialog, DWLP_MSGRESULT, OnTreeNote(window, header));
        return TRUE;
      }
      return FALSE;
    }
    case WM_KILLFOCUS: {
      HWND gaining = reinterpret_cast<HWND>(wParam);
      // The gaining window comes with the message. Moving to the left pane allows copying again,
      // and moving to the right one forbids it if a heading is selected there.
      if (gaining == BR_Pane(window, 1)) {
        BR_EnableCopyPaste(window, true);
      } else if (gaining == BR_Pane(window, 2)) {
        HTREEITEM selected = TreeView_GetSelection(gaining);
        if (selected && BR_IsCategoryItem(gaining, selected)) BR_EnableCopyPaste(window, false);
      }
      return TRUE;
    }
    case WM_DRAWITEM:
      if (wParam == kBrLegendButton) {
        DrawLegendButton(window, reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        return TRUE;
      }
      return FALSE;
    case WM_SIZE:
      Layout(dialog, window);
      return TRUE;
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case kBrDlgClose:
        case IDCANCEL:
          SendMessageW(dialog, WM_CLOSE, 0, 0);
          return TRUE;
        case kBrDlgDocument:
          DialogBoxParamW(BR_ResourceModule(), MAKEINTRESOURCEW(kBrDocumentDialog), dialog, &PL_BrowsePrintProc,
                          reinterpret_cast<LPARAM>(window));
          return TRUE;
        case kBrDlgHelp:
          SyShowHelp(ContextOf(window), 60);
          return TRUE;
        default:
          return BR_RunCommand(window, LOWORD(wParam)) ? TRUE : FALSE;
      }
    case WM_CLOSE:
      Close(dialog, window);
      return TRUE;
    case WM_DESTROY:
      Destroy(dialog, window);
      return FALSE;
    case WM_NCDESTROY:
      // Another browser may have been opened since for a different context, so the pointer is
      // cleared only when it still refers to this window.
      if (g_current == window) g_current = nullptr;
      SetWindowLongPtrW(dialog, DWLP_USER, 0);
      // The record is freed at the last message a window receives. Earlier would be too soon,
      // since WM_DESTROY and the notifications of the children being destroyed still use it. The
      // pointer in the dialog is cleared first.
      KcPoolFree(window->data->pool, window);
      return FALSE;
    default:
      return FALSE;
  }
}
