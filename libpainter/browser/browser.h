// The browsers' common base (`CUB_Browser`): the shown items and their lookup by URL, the
// history of roots, notifications, the context menus' item commands and the object-type
// filters. The tree (`CUB_TreeBrowser`) and the list (`CUB_ListBrowser`) are its forms.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <list>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "browser/provider_item.h"
#include "kxdevcore/kxdevcore.h"
#include "kxlibrary/kxbrowserview.h"

class CUB_Browser;
class CUB_BrowserItem;
// The shown items in the order they were shown.
using UB_ShownList = std::list<CUB_BrowserItem*, UB_BlockAllocator<CUB_BrowserItem*>>;

// The eight URL keys items are compared by: service, path, object, type, target, browse,
// subitem, text (absent keys stay empty).
struct UB_UrlKeys {
  std::optional<std::wstring> values[8];
  bool operator==(const UB_UrlKeys& other) const;
};
UB_UrlKeys UB_ReadUrlKeys(IKX_PropertySet* url);
// The keys of an item's "URL" bag (none when it has no URL).
UB_UrlKeys UB_ItemUrlKeys(IUnknown* item);
// A long property of an object's property set; `fallback` when it has none.
int32_t UB_PropertyLong(IUnknown* object, const wchar_t* key, int32_t fallback);
// A text property as UB_PropertyText reads it, asked by the browsers' kept names (the
// user-interface thread only: the names are shared).
std::wstring UB_BrowserPropertyText(IUnknown* object, const wchar_t* key);
// The item's "URL" bag with a reference, or null.
IKX_PropertySet* UB_ItemUrl(IUnknown* item);
// 1 when the item says it has children (slot 5), else 0.
int UB_ItemHasChildren(IUB_ProviderItem* item);
// The members of an enumerator, each with a reference; the enumerator is released.
std::vector<IUnknown*> UB_TakeAll(IKcEnumUnknown* members);
void UB_ReleaseAll(std::vector<IUnknown*>& members);
// A string-table text of the library with an English fallback.
std::wstring UB_String(UINT id, const wchar_t* fallback);
// The type texts the browsers compare with.
namespace ub_type {
inline constexpr wchar_t kFolders[] = L"Folders";
inline constexpr wchar_t kWorkspaces[] = L"Workspaces";
inline constexpr wchar_t kTargets[] = L"Targets";
inline constexpr wchar_t kLibrary[] = L"Library";
inline constexpr wchar_t kLibraries[] = L"Libraries";
inline constexpr wchar_t kFiles[] = L"Files";
inline constexpr wchar_t kFile[] = L"File";
inline constexpr wchar_t kDrive[] = L"Drive";
inline constexpr wchar_t kAssembly[] = L".NET Assembly";
inline constexpr wchar_t kAssemblies[] = L".NET Assemblies";
inline constexpr wchar_t kNamespace[] = L"Namespace";
inline constexpr wchar_t kLibraryList[] = L"Library List";
inline constexpr wchar_t kProject[] = L"Gridvale Project";
}  // namespace ub_type
// The sort rank of a type: folders, workspaces, targets, libraries, the rest.
int UB_TypeRank(const std::wstring& type);

// One shown item: the browser (no reference) and the item (one reference). Constructing
// registers it with the browser, destroying unregisters it.
class CUB_BrowserItem : public UB_KeptBlocks {
 public:
  CUB_BrowserItem(CUB_Browser* browser, IUB_ProviderItem* item);
  // The item's "Type" and "Label" as the caller read them already.
  CUB_BrowserItem(CUB_Browser* browser, IUB_ProviderItem* item, std::wstring type, std::wstring label);
  virtual ~CUB_BrowserItem();
  CUB_BrowserItem(const CUB_BrowserItem&) = delete;
  CUB_BrowserItem& operator=(const CUB_BrowserItem&) = delete;

  virtual int Select(int keepScroll) = 0;
  virtual int Deselect() = 0;
  virtual int IsSelected() = 0;
  virtual int Populate(int toggle, int refresh) = 0;
  virtual int IsExpanded() = 0;
  virtual CUB_BrowserItem* GetParent() = 0;

  IUB_ProviderItem* Item() const { return m_item; }
  CUB_Browser* Browser() const { return m_browser; }
  // The item's URL keys, read when first asked for.
  const UB_UrlKeys& Keys() const;
  // The URL's "object" (by object) or "path"; " " when absent.
  std::wstring GetKeyValue(bool byObject) const;
  // The item's "Type" and "Label" when it was shown.
  const std::wstring& Type() const { return m_type; }
  const std::wstring& Label() const { return m_label; }

  // The context menu's item part: the actions under 5230-5259 (the "S&how" sub-menu
  // when an action is labelled so), then the "S&how" entries under 5200-5229.
  HMENU AddItemActions(HMENU popup, int base);
  HMENU AddActionsToMenu(HMENU popup, IKcEnumUnknown* actions, int base);
  int AddShowEntries(HMENU popup, HMENU sub);

 protected:
  CUB_Browser* m_browser;
  IUB_ProviderItem* m_item;

 private:
  friend class CUB_Browser;
  mutable std::optional<UB_UrlKeys> m_keys;
  std::wstring m_type, m_label;
  UB_ShownList::iterator m_order;
};

// A type's filter: the child types shown under items of the type and the label pattern.
struct CUB_ObjectTypeConfiguration {
  std::wstring type;
  int32_t mode = 0;  // 0 None, 1 Select, 2 Root
  std::optional<std::wstring> wildcard;
  std::wstring patternText;
  std::wstring compiled;
  std::vector<std::wstring> shown;
  // "^" + the wildcard ("*" -> ".*", "?" -> ".") + "$", compiled; false when it does not.
  bool CompilePattern(const std::wstring& text);
  // One record's fields; false when it is rejected.
  bool Parse(const std::wstring& record);
  bool MatchesLabel(const std::wstring& label) const;
  bool ShowsType(const std::wstring& child) const;
  void HideType(const std::wstring& child);
};

// The browser's history: the roots in order of first visit and the current one.
class CUB_BrowserHistory {
 public:
  ~CUB_BrowserHistory() { Clear(); }
  IUB_ProviderItem* GetPrevious(IUB_ProviderItem* entry) const;
  IUB_ProviderItem* GetNext(IUB_ProviderItem* entry) const;
  HRESULT CanGoBack(int32_t* flag, IUB_ProviderItem** item) const;
  HRESULT CanGoForward(int32_t* flag, IUB_ProviderItem** item) const;
  void Add(IUB_ProviderItem* item);
  void SetCurrent(IUB_ProviderItem* item);
  IUB_ProviderItem* Current() const { return m_current; }
  bool Holds(IUB_ProviderItem* item) const;
  void Clear();

 private:
  IUB_ProviderItem* m_current = nullptr;
  std::vector<IUB_ProviderItem*> m_list;
};

class CUB_Browser : public IUB_Browser, public IKX_PropertySet, public IKX_Subscriber {
 public:
  CUB_Browser(IUnknown* host, HINSTANCE module, HWND parent);
  virtual ~CUB_Browser();
  CUB_Browser(const CUB_Browser&) = delete;
  CUB_Browser& operator=(const CUB_Browser&) = delete;

  static CUB_Browser* FromWindow(HWND window);

  // IUnknown
  STDMETHODIMP QueryInterface(REFIID iid, void** object) override;
  STDMETHODIMP_(ULONG) AddRef() override;
  STDMETHODIMP_(ULONG) Release() override;
  // IUB_Browser
  STDMETHODIMP SetRoot(IUB_ProviderItem* item) override;
  STDMETHODIMP GetRoot(IUB_ProviderItem** item) override;
  STDMETHODIMP GetParentItem(IUB_ProviderItem* item, IUB_ProviderItem** parent) override;
  STDMETHODIMP IsItemExpanded(IUB_ProviderItem* item, int32_t* expanded) override;
  STDMETHODIMP HasVisibleChildren(IUB_ProviderItem* item, int32_t* flag) override;
  STDMETHODIMP RemoveItemAndHistory(IUB_ProviderItem* item) override;
  STDMETHODIMP GoBack() override;
  STDMETHODIMP GoForward() override;
  STDMETHODIMP GoUp() override { return E_NOTIMPL; }
  STDMETHODIMP CanGoBack(int32_t* flag, IUB_ProviderItem** item) override;
  STDMETHODIMP CanGoForward(int32_t* flag, IUB_ProviderItem** item) override;
  STDMETHODIMP CanGoUp(int32_t*) override { return E_NOTIMPL; }
  STDMETHODIMP Move(int32_t left, int32_t top, int32_t right, int32_t bottom) override;
  STDMETHODIMP Close() override;
  STDMETHODIMP RefreshAll(int32_t keepScroll) override;
  STDMETHODIMP GetSelectedItems(IKcEnumUnknown** items) override;
  STDMETHODIMP SelectItem(IKX_PropertySet* url, int32_t expand) override;
  STDMETHODIMP RevealItem(IKX_PropertySet* url, int32_t libraryOnly) override;
  STDMETHODIMP DeselectAll() override;
  STDMETHODIMP SelectAll() override { return E_NOTIMPL; }
  STDMETHODIMP ItemFromPoint(int32_t x, int32_t y, UINT* flags, IUB_ProviderItem** item) override;
  STDMETHODIMP SetObjectTypeConfiguration(IKcString* text) override;
  STDMETHODIMP ReservedOperation(int32_t) override { return E_NOTIMPL; }
  STDMETHODIMP SetDragging(int32_t flag) override;
  STDMETHODIMP GetDragging(int32_t* flag) override;
  STDMETHODIMP SelectDuringDrag(IUB_ProviderItem* item) override;
  STDMETHODIMP SetFocus() override;
  STDMETHODIMP EditLabel(IUB_ProviderItem* item) override;
  STDMETHODIMP GetWindow(HWND* window) override;
  STDMETHODIMP GetItemPropertyText(IUB_ProviderItem* item, const wchar_t* name, wchar_t** buffer,
                                   int32_t size) override;
  STDMETHODIMP GetControl(HWND* window) override;
  STDMETHODIMP CreateNewFolder(IUB_ProviderItem* item, int32_t inList, const wchar_t* directory) override;
  STDMETHODIMP SetFileFilter(const wchar_t* filter) override;
  STDMETHODIMP ContainsItem(IUB_ProviderItem* item, int32_t* flag) override;
  STDMETHODIMP SetContext(void* value) override;
  STDMETHODIMP GetContext(void** value) override;
  STDMETHODIMP FindWorkspaceItem(IKcString* path, IUB_ProviderItem** item) override;
  // IKX_PropertySet
  STDMETHODIMP GetPropertyAsString(IKcString* name, IKcString** value) override;
  STDMETHODIMP SetPropertyAsString(IKcString*, IKcString*) override { return E_FAIL; }
  STDMETHODIMP DeleteProperty(IKcString*) override { return E_NOTIMPL; }
  STDMETHODIMP Enumerate(IEnumUnknown**) override { return E_NOTIMPL; }
  STDMETHODIMP GetPropertyAsLong(IKcString*, int32_t*) override { return E_FAIL; }
  STDMETHODIMP SetPropertyAsLong(IKcString* name, int32_t value) override;
  STDMETHODIMP GetPropertyEditFormat(IKcString*, IKcString**) override { return E_NOTIMPL; }
  STDMETHODIMP SetPropertyEditFormat(IKcString*, IKcString*) override { return E_NOTIMPL; }
  // IKX_Subscriber
  STDMETHODIMP OnNotify(uint32_t code, void* data, int32_t* answer) override;
  STDMETHODIMP OnPublish(uint32_t) override { return S_OK; }

  // The forms.
  virtual bool IsList() const = 0;
  virtual CUB_BrowserItem* GetRootBrowserItem() = 0;
  HWND GetControlWindow() const { return m_control; }
  virtual int CreateControl() = 0;
  virtual int RemoveItem(IUB_ProviderItem* item) = 0;
  virtual CUB_BrowserItem* FindBrowserItem(IKX_PropertySet* url);
  virtual void Clear() = 0;
  virtual void Refresh(int whole, IUB_ProviderItem* item) = 0;
  virtual HRESULT HitTest(int x, int y, UINT* flags, IUB_ProviderItem** item) = 0;
  // Starts the label edit of a shown item.
  virtual void BeginLabelEdit(CUB_BrowserItem* item) = 0;
  // The form's codes it handles; nonzero when handled.
  virtual bool HandleNotify(uint32_t code, void* data, int32_t* answer) = 0;
  virtual LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam);

  // The registry of shown items.
  void RegisterItem(CUB_BrowserItem* browserItem);
  void UnregisterItem(CUB_BrowserItem* browserItem);
  IUB_ProviderItem* FindItemByURL(IKX_PropertySet* url) const;
  IUB_ProviderItem* FindItemByKeys(const UB_UrlKeys& keys) const;
  CUB_BrowserItem* BrowserItemOf(IUB_ProviderItem* item) const;
  CUB_BrowserItem* FindBrowserItemByKey(const std::wstring& key, bool byObject) const;
  const UB_ShownList& ShownItems() const { return m_order; }
  void CollectSelectedItems(std::vector<IUB_ProviderItem*>& items) const;

  // Publishing: 1 when the host's publisher took the code.
  int PublishNotification(uint32_t code, IUB_ProviderItem* item);
  // A refresh request to every browser (the IDE-wide service in the development
  // environment, else the host's publisher).
  void PublishRefreshRequest();

  // The filters.
  bool IsChildTypeShown(const std::wstring& parentType, const std::wstring& childType) const;
  bool IsItemShown(IUB_ProviderItem* item) const;
  bool IsItemShown(const std::wstring& label, const std::wstring& type) const;
  // The same with DevelopmentEnvironment() as the caller read it (once for many items).
  bool IsItemShown(const std::wstring& label, const std::wstring& type, bool development) const;
  void EnsureTypeConfiguration(CUB_BrowserItem* item);
  const CUB_ObjectTypeConfiguration* Configuration(const std::wstring& type) const;
  bool AnyChildShown(IUB_ProviderItem* item) const;

  // Menu commands.
  void InvokeActionCommand(UINT id);
  void InvokeShowCommand(UINT id);
  void ReleaseActionCommands();
  void ClearShowCommands();
  // Builds and tracks the context menu for the item (null: no item clicked) at the screen
  // point; the menu the form gives is its own resource's first pop-up.
  void ShowContextMenu(CUB_BrowserItem* clicked, POINT at);
  // The commands both forms take (5200-5259, 20069-20088); true when handled.
  bool HandleCommand(UINT id);
  // The entries of the last context menu ("ID LABEL[ grayed][ checked]", submenus
  // indented), kept for a host that reads what a menu held.
  const std::vector<std::wstring>& LastMenu() const { return m_lastMenu; }
  // Builds the context menu without tracking it (for a host that chooses by id).
  HMENU BuildContextMenu(CUB_BrowserItem* clicked);

  void LoadOwningTarget(IUB_ProviderItem* item);
  // Publishes a click on the item (null: none clicked), then loads the target that owns it.
  void PublishClick(uint32_t code, IUB_ProviderItem* item);
  // True when the item's path is a library appended to an executable (nothing opens from it).
  bool InExecutableLibrary(const CUB_BrowserItem* item) const;
  // A file changed: the form refreshes, unless the file is read-only or unreadable.
  void RefreshForChangedFile(ISyTarget* file);
  // The paths of an in-place rename of the item: its path (`old`, at most 260 characters)
  // and that path with the edited label's part replaced by `text` (`renamed`); false when
  // the label does not end the path, or the new path is too long or holds a character a
  // file name cannot.
  bool RenamedPath(const CUB_BrowserItem* item, const wchar_t* text, std::wstring& old, std::wstring& renamed) const;
  int IsWorkspaceTarget(IUB_ProviderItem* item) const;
  bool FileFilterPasses(const std::wstring& label) const;
  void* Service(REFIID id) const;
  SyIdeContext* Context() const;
  bool DevelopmentEnvironment() const;
  IUnknown* Host() const { return m_host; }
  HWND Window() const { return m_window; }
  HINSTANCE Module() const { return m_module; }

 protected:
  bool CreateBrowserWindow();
  virtual void OnCreate();
  virtual void OnDestroy();
  // Root changes kept by the forms' SetRootEx.
  CUB_BrowserHistory m_history;
  HWND m_window = nullptr;
  HWND m_control = nullptr;
  HWND m_parent;
  HINSTANCE m_module;
  IUnknown* m_host;
  IKX_Publisher* m_publisher = nullptr;
  ISyNotify* m_notify = nullptr;
  void* m_context = nullptr;
  int32_t m_renameArmed = 0;
  std::wstring m_editLabel;
  int32_t m_fileRefresh = 0;
  int32_t m_keepScroll = 0;
  int32_t m_refreshing = 0;
  int32_t m_displayContextMenu = 0;
  int32_t m_closing = 0;
  int32_t m_notificationsEnabled = 1;
  int32_t m_dragging = 0;
  std::optional<std::wstring> m_fileFilter;
  HIMAGELIST m_stateImages = nullptr;

 private:
  static LRESULT CALLBACK BrowserWndProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  // The IDE-wide notification service's listener: forwards to OnNotify, and answers the
  // items' owner queries.
  struct Listener : ISyNotifyListener {
    CUB_Browser* browser;
    STDMETHODIMP QueryInterface(REFIID iid, void** object) override;
    STDMETHODIMP_(ULONG) AddRef() override { return 2; }
    STDMETHODIMP_(ULONG) Release() override { return 1; }
    STDMETHODIMP OnNotify(IUnknown* sender, uint32_t code, void* data, int32_t* answer) override;
  } m_listener;
  struct ShowRecord {
    std::wstring parentType, childType;
    int shown;
  };
  friend class CUB_BrowserItem;
  LONG m_references = 1;
  // Each shown item: one of its nodes and how many it has.
  std::unordered_map<IUB_ProviderItem*, std::pair<CUB_BrowserItem*, int>, std::hash<IUB_ProviderItem*>,
                     std::equal_to<IUB_ProviderItem*>,
                     UB_BlockAllocator<std::pair<IUB_ProviderItem* const, std::pair<CUB_BrowserItem*, int>>>>
      m_items;
  UB_ShownList m_order;
  std::map<std::wstring, CUB_ObjectTypeConfiguration> m_loaded, m_runtime;
  std::map<UINT, IUnknown*> m_actions;
  std::map<UINT, ShowRecord> m_shows;
  std::vector<std::wstring> m_lastMenu;
};

// Gives out the new browser (null: out of memory) as `iid` once its control is made, and
// drops the browser's own reference; on failure nothing is given out.
HRESULT UB_OpenBrowser(CUB_Browser* browser, REFIID iid, void** out);

// The browser notification data: the browser and the item.
HRESULT UB_CreateBrowserNotificationData(REFIID iid, IUB_Browser* browser, IUB_ProviderItem* item, void** out);

// The two forms' constructors (tree_browser.cpp, list_browser.cpp).
CUB_Browser* UB_NewTreeBrowser(IUnknown* host, HINSTANCE module, HWND parent);
CUB_Browser* UB_NewListBrowser(IUnknown* host, HINSTANCE module, HWND parent, int defaultColumns);
