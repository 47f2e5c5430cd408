// The browser items of the system tree and the library painter (`CUB_ProviderItem`), their
// creators, and the owner of an item tree that answers the parent and selection queries.
#pragma once

#include <windows.h>

#include <cstddef>
#include <initializer_list>
#include <new>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "kxdevcore/kxdevcore.h"
#include "kxlibrary/kxbrowser.h"
#include "kxlibrary/kxsourcecontrol.h"
#include "kxsystem.h"

// What kind of thing an item stands for, from its type text.
enum class ItemKind { Workspace, Target, Library, Object, File, Heading, Other };

// Blocks for the objects the browsers make and drop by the thousand (items, tree nodes and
// the nodes of their look-up tables): a block given back is kept, by its size, for the next
// one of that size instead of going back to the heap (whose lock and search cost more than
// the object's own work), up to a cap on the bytes kept. Every block is a block of the C
// runtime's heap. UB_GiveBlock takes only blocks UB_TakeBlock gave, with the size asked.
void* UB_TakeBlock(size_t bytes) noexcept;
void UB_GiveBlock(void* block, size_t bytes) noexcept;

// A standard allocator over those blocks.
template <class T>
struct UB_BlockAllocator {
  using value_type = T;
  UB_BlockAllocator() = default;
  template <class U>
  UB_BlockAllocator(const UB_BlockAllocator<U>&) noexcept {}
  T* allocate(size_t count) {
    if (count > static_cast<size_t>(-1) / sizeof(T)) throw std::bad_alloc();
    void* block = UB_TakeBlock(count * sizeof(T));
    if (!block) throw std::bad_alloc();
    return static_cast<T*>(block);
  }
  void deallocate(T* block, size_t count) noexcept { UB_GiveBlock(block, count * sizeof(T)); }
  template <class U>
  bool operator==(const UB_BlockAllocator<U>&) const noexcept {
    return true;
  }
};

// A base that places its class's objects in those blocks (the sized delete gives each block
// back with the size of the object that was made in it).
struct UB_KeptBlocks {
  static void* operator new(size_t size);
  static void* operator new(size_t size, const std::nothrow_t&) noexcept;
  static void operator delete(void* object, size_t size) noexcept;
  // A constructor that threw: its block goes back to the heap.
  static void operator delete(void* object, const std::nothrow_t&) noexcept;
};

// A process-wide live count of an item class by its name ("CUB_ProviderItem",
// "CUB_ObjectItem", "CFP_Folder", ...): a member of each item counts its object for as long
// as it lives. First() is true for the object that raised the count from 0 to 1 (the class
// then makes sure its images are registered).
class UB_LiveCount {
 public:
  explicit UB_LiveCount(const wchar_t* className);
  ~UB_LiveCount();
  UB_LiveCount(const UB_LiveCount&) = delete;
  UB_LiveCount& operator=(const UB_LiveCount&) = delete;
  bool First() const { return m_first; }

 private:
  long* m_count;
  bool m_first;
};
// The classes with a live count above 0, by name, with their counts.
std::vector<std::pair<std::wstring, long>> UB_LiveCounts();

// Items answer IKX_LibraryPainterItem as well: a library object is a library entry (its
// library's path, its entry name with the compiled kind), anything else its file. The
// idle-request part is no interface an item answers; its OnIdle does nothing (E_NOTIMPL).
class CUB_ProviderItem : public IUB_ProviderItem,
                         public IKX_PropertySet,
                         public IKX_IdleRequest,
                         public IKX_LibraryPainterItem,
                         public UB_KeptBlocks {
 public:
  CUB_ProviderItem(IUnknown* host, IKX_PropertySet* url, std::wstring label, std::wstring type);
  // Label, type and version " ", no size, attributes, dates or plug-in URL, no children, no
  // images. The item keeps a frozen copy of the URL (the bag itself when it is frozen).
  CUB_ProviderItem(IUnknown* host, IKX_PropertySet* url);
  virtual ~CUB_ProviderItem();

  // The item behind an interface pointer of this library's items, or null.
  static CUB_ProviderItem* From(IUnknown* item);

  IUnknown* Host() const { return m_host; }
  const std::wstring& Label() const { return m_label; }
  const std::wstring& Type() const { return m_type; }
  ItemKind Kind() const;
  // Makes the item a heading (a parents heading lists the item of its "path").
  void MarkHeading() { m_heading = true; }
  // Whether the item answers "Type" and "Label" with Type() and Label(), its image indexes
  // with Image() and HasChildren with HasChildrenFlag() as this class does (its class says
  // so: MarkOwnTexts), so that the browsers may read them as they stand.
  bool AnswersOwnTexts() const { return m_ownTexts; }
  void MarkOwnTexts() { m_ownTexts = true; }
  // The kind of a derived class whose type text names no landed kind (by default the kind
  // follows the type text: "workspaces", "Targets", "Library", "File", else an object).
  void SetKind(ItemKind kind) { m_kind = kind; }
  // A key of the URL bag ("path", "target", "object"); "" when absent.
  std::wstring Url(const wchar_t* key) const;
  IKX_PropertySet* UrlBag() const { return m_url; }
  // A service of the host with a reference, or null; the IDE context record (no
  // reference) through Context().
  void* Service(REFIID id) const;
  SyIdeContext* Context() const;

  // IUnknown
  STDMETHODIMP QueryInterface(REFIID iid, void** object) override;
  STDMETHODIMP_(ULONG) AddRef() override;
  STDMETHODIMP_(ULONG) Release() override;
  // IUB_ProviderItem
  STDMETHODIMP EnumChildren(IKcEnumUnknown** children) override;
  STDMETHODIMP EnumActions(IKcEnumUnknown** actions) override;
  STDMETHODIMP HasChildren(int32_t* value) override;
  STDMETHODIMP GetOwner(IUnknown** owner) override;
  STDMETHODIMP SetOwner(IUnknown* owner) override;
  STDMETHODIMP GetParentExpansions(IUB_ProviderItem** heading) override;
  // IKX_PropertySet: "URL" gives the URL bag itself (ask the answer for IKX_PropertySet),
  // "Type", "Label" and "Paste" (the label), "Size", "Modification Date", "Attributes",
  // "Version" and "PluginURL" their texts (E_FAIL while unset); any other name the long
  // property printed in decimal. The long getter answers the image indexes (E_FAIL while
  // -1). Both setters keep the same texts and image indexes for the item families.
  STDMETHODIMP GetPropertyAsString(IKcString* name, IKcString** value) override;
  STDMETHODIMP SetPropertyAsString(IKcString* name, IKcString* value) override;
  STDMETHODIMP DeleteProperty(IKcString*) override { return E_NOTIMPL; }
  STDMETHODIMP Enumerate(IEnumUnknown**) override { return E_NOTIMPL; }
  // The image indexes; a heading also "IsDefaultParents" (1 when its type holds "^").
  STDMETHODIMP GetPropertyAsLong(IKcString* name, int32_t* value) override;
  STDMETHODIMP SetPropertyAsLong(IKcString* name, int32_t value) override;
  STDMETHODIMP GetPropertyEditFormat(IKcString*, IKcString**) override { return E_NOTIMPL; }
  STDMETHODIMP SetPropertyEditFormat(IKcString*, IKcString*) override { return E_NOTIMPL; }
  // IKX_IdleRequest
  STDMETHODIMP OnIdle() override { return E_NOTIMPL; }
  // IKX_LibraryPainterItem
  STDMETHODIMP IsLibraryEntry(int* flag) override;
  STDMETHODIMP GetItemPath(IKcString** path) override;
  STDMETHODIMP GetEntryName(IKcString** name) override;

  // What the item families' constructors fill in.
  void SetLabel(std::wstring label) { m_label = std::move(label); }
  void SetTypeText(std::wstring type) { m_type = std::move(type); }
  // The type text from the string table (at most 120 characters), also as the URL's "type"
  // (the URL is replaced by a frozen copy); the freeze's result.
  HRESULT SetTypeFromStringId(UINT id);
  // The item's URL becomes a frozen copy of the bag (a root's URL it follows); the old one is
  // kept when the copy cannot be made. The freeze's result, E_INVALIDARG for null.
  HRESULT ReplaceUrl(IKX_PropertySet* url);
  void SetHasChildrenFlag(int32_t flag) { m_hasChildren = flag; }
  int32_t HasChildrenFlag() const { return m_hasChildren; }
  void SetSize(std::optional<std::wstring> text) { m_size = std::move(text); }
  void SetModified(std::optional<std::wstring> text) { m_modified = std::move(text); }
  void SetAttributes(std::optional<std::wstring> text) { m_attributes = std::move(text); }
  void SetVersion(std::wstring text) { m_version = std::move(text); }
  void SetPluginUrl(std::optional<std::wstring> text) { m_pluginUrl = std::move(text); }
  // Slot 0 image, 1 selected, 2 expanded, 3 state; -1 is none.
  void SetImage(int slot, int32_t index) {
    if (slot >= 0 && slot < 4) m_images[slot] = index;
  }
  int32_t Image(int slot) const { return slot >= 0 && slot < 4 ? m_images[slot] : -1; }
  // The IDE context's host mode (0 without a context).
  uint32_t HostMode() const;

  // Library access of the headings, with the IDE context's pool (blocks freed with
  // KcPoolFree) and the run time's calls found by name in `runtime` (kxruntime.dll).
  // A pool block of the list-box line's length + 1 characters (not filled); E_FAIL for a
  // line the box does not have.
  HRESULT AllocListBoxText(HWND box, int index, wchar_t** out) const;
  // A pool block of the text's length + 1 characters (not filled); the text's reference is
  // consumed. S_OK.
  HRESULT AllocStringBuffer(IKcString* text, wchar_t** out) const;
  // LMI_OpenLibrary of the path (multi-byte): S_OK with the handle (null when the library
  // does not open). A path longer than 259 characters is refused (E_FAIL, nothing opened):
  // cut, it would name another file. The path's reference is consumed.
  HRESULT RuntimeOpenLibrary(IKcString* path, void** library, HMODULE runtime) const;
  // LMI_ListEntriesExtended of the pattern with the run time's LMI_GetLibEntryListInfo and
  // the listing context (a KcEntryListContext). S_OK; E_FAIL when the run time lacks a call.
  HRESULT RuntimeListEntries(void* library, const wchar_t* pattern, void* reserved, void* context,
                             HMODULE runtime) const;
  // LMI_CloseLibrary. S_OK.
  HRESULT RuntimeCloseLibrary(void* library, HMODULE runtime) const;

 private:
  IUnknown* m_host;
  IKX_PropertySet* m_url;
  std::wstring m_label;
  std::wstring m_type;
  std::optional<std::wstring> m_size, m_modified, m_attributes;
  std::wstring m_version = L" ";
  std::optional<std::wstring> m_pluginUrl;
  int32_t m_hasChildren = 0;
  int32_t m_images[4] = {-1, -1, -1, -1};  // normal, selected, expanded, state
  IUnknown* m_owner = nullptr;
  bool m_heading = false;
  bool m_ownTexts = false;
  std::optional<ItemKind> m_kind;
  LONG m_references = 1;
  UB_LiveCount m_live{L"CUB_ProviderItem"};
};

// An item that stands for one object (the computer, a drive, a folder, a file, a
// workspace, a target, a library, a library entry).
class CUB_ObjectItem : public CUB_ProviderItem {
 public:
  CUB_ObjectItem(IUnknown* host, IKX_PropertySet* url) : CUB_ProviderItem(host, url) {}
  // The publisher the item is subscribed to, or null (no reference).
  virtual IUnknown* GetPublisher() { return nullptr; }

 private:
  UB_LiveCount m_objectLive{L"CUB_ObjectItem"};
};

// A heading that groups children under a caption ("Drives", "Folders", "Files"); its long
// property "IsDefaultParents" is 1 when its type text holds "^", else 0.
class CUB_ExpansionItem : public CUB_ProviderItem {
 public:
  CUB_ExpansionItem(IUnknown* host, IKX_PropertySet* url) : CUB_ProviderItem(host, url) {}
  STDMETHODIMP GetPropertyAsLong(IKcString* name, int32_t* value) override;

 private:
  UB_LiveCount m_expansionLive{L"CUB_ExpansionItem"};
};

// The first of consecutive images registered under the key in the host's image service:
// looked up, or made from the icon resources of this library in order (the first registered
// under the key); -1 without the service or when an icon cannot be added.
int32_t UB_EnsureImages(IUnknown* host, REFGUID key, std::initializer_list<UINT> icons);
// The enumerator of a listing's list (E_POINTER without a list); the list is emptied and
// released either way.
HRESULT UB_FinishList(IKcObjectList* list, IKcEnumUnknown** out);
// Appends an item a creation function made to the list (the item's reference is dropped):
// the creation's result, E_FAIL when it gave nothing or the list refused it.
HRESULT UB_AppendItem(IKcObjectList* list, HRESULT created, IUnknown* item);

// The text of a string object ("" for null).
std::wstring UB_Text(IKcString* text);
// A text property of an object that answers the property set ("" when it has none).
std::wstring UB_PropertyText(IUnknown* object, const wchar_t* key);
// A key of an item's "URL" bag ("path", "target", "object"; "" when absent).
std::wstring UB_UrlText(IUnknown* item, const wchar_t* key);
// The file of a workspace target ("" when it gives none).
std::wstring UB_TargetPath(ISyTarget* target);
// Sends UB_NOTIFY_ITEM_PARENT to the item's owner: the parent with a reference, or null.
IUnknown* UB_ItemParent(IUnknown* item);
// Broadcasts UB_NOTIFY_SELECTED_LIBRARIES through the host's notification service: 0, 1
// or 2 (two or more); 0 when nobody answers.
int UB_SelectedLibraryCount(IUnknown* host, IUnknown* sender);
// A new item of the kind over a copy of the URL bag with "path" replaced (null: as it is).
HRESULT UB_CreateItem(ItemKind kind, IUnknown* host, IKX_PropertySet* url, const wchar_t* path, REFIID iid, void** out);
// The system tree's maker of the workspace, target, library, library entry and parents
// heading classes (flags: a workspace's or target's "detached", a library's "decorate"),
// which the system tree installs when the library loads; UB_CreateItem and the creators of
// those kinds make its classes, and the browser's own items while none is installed.
using UB_ItemMaker = HRESULT (*)(ItemKind kind, IUnknown* host, IKX_PropertySet* url, int32_t flags, REFIID iid,
                                 void** out);
void UB_SetItemMaker(UB_ItemMaker maker);
