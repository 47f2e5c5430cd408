// Browser items: the item base with its host, URL, label and type, the creators of the
// system tree's and library painter's items, and the owner of an item tree.
#include "provider_item.h"

#include <cwchar>
#include <map>
#include <new>
#include <set>
#include <string_view>

#include "item_url.h"
#include "kxcommon/kc_block_cache.h"
#include "kxcommon/kc_dialogs.h"
#include "kxcommon/kc_pool.h"
#include "sourcecontrol/entry_import.h"
#include "sourcecontrol/library_module.h"
#include "kxdevcore/kxdevcore_images.h"

namespace {

// {6C2F1A40-5B7D-4E21-9A3C-0D8E4F6B7A12}: this library's items answer it with the item.
constexpr IID kSelf = {0x6c2f1a40, 0x5b7d, 0x4e21, {0x9a, 0x3c, 0x0d, 0x8e, 0x4f, 0x6b, 0x7a, 0x12}};

// Loads a string resource of this library, cut at 255 characters; a missing id gives "".
std::wstring LoadText(UINT id) {
  wchar_t text[256] = {};
  LoadStringW(PL_LibraryModule(), id, text, 256);
  return text;
}

HRESULT MakeString(const std::wstring& text, IKcString** out) { return KcStringCreate(text.c_str(), out); }

// Accepts a null bag, which reads as "" for each key.
std::wstring BagText(IKX_PropertySet* bag, const wchar_t* key) { return UB_PropertyText(bag, key); }

// Splits at either kind of slash; a path without one is returned whole, and one ending in a slash
// gives "".
std::wstring FileName(const std::wstring& path) {
  const size_t slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

// The object type text of an entry's extension, source or compiled; "" for another.
std::wstring ObjectType(const std::wstring& entry) {
  // The last dot decides, and case is ignored: "w_main.SRW" and "w_main.win" both give the text of
  // string 30437. An entry without a dot or with an unknown extension gives "", which
  // UB_CreateItem refuses.
  const size_t dot = entry.find_last_of(L'.');
  if (dot == std::wstring::npos) return {};
  std::wstring extension = entry.substr(dot + 1);
  for (wchar_t& c : extension) c = static_cast<wchar_t>(towlower(c));
  static const struct {
    const wchar_t* source;
    const wchar_t* compiled;
    UINT label;
  } kinds[] = {{L"sra", L"apl", 30433}, {L"srd", L"gvo", 30445}, {L"srf", L"fun", 30441}, {L"srj", L"jjj", 30453},
               {L"srm", L"men", 30435}, {L"srp", L"pip", 30449}, {L"srq", L"qry", 30447}, {L"srs", L"str", 30443},
               {L"sru", L"udo", 30439}, {L"srw", L"win", 30437}, {L"srx", L"xxy", 30455}};
  for (const auto& kind : kinds)
    if (extension == kind.source || extension == kind.compiled) return LoadText(kind.label);
  return {};
}

// The host is the IDE's service provider.
ISyServiceProvider* HostServices(IUnknown* host) { return reinterpret_cast<ISyServiceProvider*>(host); }

// {6C2F1A41-5B7D-4E21-9A3C-0D8E4F6B7A12}: an item tree answers it with itself.
constexpr IID kTree = {0x6c2f1a41, 0x5b7d, 0x4e21, {0x9a, 0x3c, 0x0d, 0x8e, 0x4f, 0x6b, 0x7a, 0x12}};

// A copy of a bag with "path" replaced.
HRESULT CopyBag(IKX_PropertySet* url, const wchar_t* path, IKX_PropertySet** out) {
  *out = nullptr;
  HRESULT result = KcPropertyBagCreate(out);
  if (FAILED(result)) return result;
  // Just these three keys are carried over, so a "type" in the source bag is dropped. Empty values
  // are left out, except for a replacement path, which is written even when it is "".
  for (const wchar_t* key : {L"path", L"target", L"object"}) {
    const std::wstring value = path && !wcscmp(key, L"path") ? std::wstring(path) : BagText(url, key);
    if (value.empty() && !(path && !wcscmp(key, L"path"))) continue;
    IKcString* name = nullptr;
    IKcString* text = nullptr;
    if (SUCCEEDED(KcStringCreate(key, &name)) && SUCCEEDED(KcStringCreate(value.c_str(), &text)))
      (*out)->SetPropertyAsString(name, text);
    if (text) text->Release();
    if (name) name->Release();
  }
  return S_OK;
}

// The owner of a tree of items: each item's parent and which items are selected.
class CUB_ItemTree final : public ISyNotifyListener {
 public:
  // Registers with the host's notifier, through which UB_SelectedLibraryCount reaches the tree.
  // Without a host or notifier the tree still works for direct calls such as UB_ItemParent.
  explicit CUB_ItemTree(IUnknown* host) {
    if (host) HostServices(host)->QueryService(IID_ISyNotify, reinterpret_cast<void**>(&m_notify));
    if (m_notify) m_notify->AddListener(this);
  }
  // Adding an item again replaces its parent and its selected state, so this call also serves as
  // the update. A null parent marks a root.
  void Add(IUnknown* item, IUnknown* parent, bool selected) {
    m_parents[item] = parent;
    if (selected) m_selected.insert(item);
    else m_selected.erase(item);
  }
  STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    // The private id lets UB_TreeAddItem recognise its own tree class and get the concrete pointer
    // back. That pointer is not counted, so the caller must hold the tree while using it.
    if (iid == kTree) {
      *object = this;  // no reference
      return S_OK;
    }
    if (iid == IID_IUnknown) {
      *object = static_cast<ISyNotifyListener*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&m_references)); }
  STDMETHODIMP_(ULONG) Release() override {
    const LONG left = InterlockedDecrement(&m_references);
    if (left == 0) delete this;
    return static_cast<ULONG>(left);
  }
  // Answers two questions and sets *answer to 1 when it has done so. Other codes and unknown items
  // also return S_OK, so callers must look at the answer or the data rather than at the result.
  STDMETHODIMP OnNotify(IUnknown*, uint32_t code, void* data, int32_t* answer) override {
    if (!data) return S_OK;
    if (code == UB_NOTIFY_ITEM_PARENT) {
      auto* query = static_cast<UB_ItemQuery*>(data);
      if (!query->parent) return S_OK;
      // The lookup compares pointers, so the item must be asked for through the same interface
      // pointer that was passed to UB_TreeAddItem.
      auto found = m_parents.find(query->item);
      if (found == m_parents.end() || !found->second) return S_OK;
      *query->parent = found->second;
      // The parent goes out with a reference that the asker has to release.
      found->second->AddRef();
      if (answer) *answer = 1;
    } else if (code == UB_NOTIFY_SELECTED_LIBRARIES) {
      int32_t count = 0;
      for (IUnknown* item : m_selected) {
        CUB_ProviderItem* selected = CUB_ProviderItem::From(item);
        // Counting stops at 2: askers learn none, one or several. The type test is case-sensitive
        // here, unlike the one in Kind().
        if (selected && selected->Type() == L"Library" && count < 2) ++count;
      }
      *static_cast<int32_t*>(data) = count;
      if (answer) *answer = 1;
    }
    return S_OK;
  }

 private:
  ~CUB_ItemTree() = default;
  ISyNotify* m_notify = nullptr;  // holds this listener until the process ends
  // Plain pointers without references. Items hold a reference to the tree through SetOwner, so
  // counting them here too would make a cycle that keeps both alive. In return, items and parents
  // must live for as long as the tree may look at them.
  std::map<IUnknown*, IUnknown*> m_parents;
  std::set<IUnknown*> m_selected;
  LONG m_references = 1;
};

// The live counts of the item classes by name.
std::map<std::wstring, long>* g_liveCounts = nullptr;

// {21069223-B9E2-11D1-A49D-080009DCA9DB}: the key of the closed and open folder icons.
constexpr GUID kFolderImages = {0x21069223, 0xB9E2, 0x11D1, {0xA4, 0x9D, 0x08, 0x00, 0x09, 0xDC, 0xA9, 0xDB}};

// Loads the icon at 16 by 16 and adds it to the host's images; index is meant to be read on
// success alone.
HRESULT AddIconResource(IKX_ImageService* images, UINT id, int* index) {
  HICON icon = static_cast<HICON>(LoadImageW(PL_LibraryModule(), MAKEINTRESOURCEW(id), IMAGE_ICON, 16, 16, 0));
  if (!icon) return HRESULT_FROM_WIN32(GetLastError());
  const HRESULT result = images->AddIcon(icon, index);
  DestroyIcon(icon);  // the service copies it
  return result;
}

// Icons 8008 and 8009 at consecutive indexes, the first registered under the folder key.
void EnsureFolderImages(IUnknown* host) { UB_EnsureImages(host, kFolderImages, {8008, 8009}); }

}  // namespace

// Returns the image index of the first icon, or -1 without a host, icons or image service. The key
// is looked up first, so repeated calls find the earlier images instead of adding more.
int32_t UB_EnsureImages(IUnknown* host, REFGUID key, std::initializer_list<UINT> icons) {
  if (!host || icons.size() == 0) return -1;
  IKX_ImageService* images = nullptr;
  if (FAILED(HostServices(host)->QueryService(IID_IKX_ImageService, reinterpret_cast<void**>(&images))) || !images)
    return -1;
  int first = -1;
  if (FAILED(images->FindTypeImage(key, &first))) {
    first = -1;
    bool ok = true;
    for (UINT icon : icons) {
      int index = -1;
      if (!ok || FAILED(AddIconResource(images, icon, &index))) {
        ok = false;
        break;
      }
      if (first < 0) {
        first = index;
        // Only the first index is stored under the key. The other icons are reached by counting on
        // from it, so the order of the list matters and the images must be added one after
        // another.
        if (FAILED(images->SetTypeImage(key, first))) ok = false;
      }
    }
    if (!ok && first < 0) first = -1;
  }
  images->Release();
  return first;
}

namespace {
// The text of a property's name, read in place (valid while the name lives): the getters
// compare it with their keys without copying it.
std::wstring_view NameText(IKcString* name) {
  const wchar_t* value = nullptr;
  if (!name || FAILED(name->GetText(&value)) || !value) return {};
  return value;
}
}  // namespace

// Copies the text; a null string, a failed read and a null buffer all give "".
std::wstring UB_Text(IKcString* text) {
  const wchar_t* value = nullptr;
  if (!text || FAILED(text->GetText(&value)) || !value) return {};
  return value;
}

// Works on any object that offers IKX_PropertySet, items and URL bags alike. A missing property
// and an empty one both read as "", so use UB_UrlValue where the difference matters.
std::wstring UB_PropertyText(IUnknown* object, const wchar_t* key) {
  IKX_PropertySet* set = nullptr;
  if (!object || FAILED(object->QueryInterface(IID_IKX_PropertySet, reinterpret_cast<void**>(&set))) || !set) return {};
  IKcString* name = nullptr;
  IKcString* value = nullptr;
  std::wstring text;
  if (SUCCEEDED(KcStringCreate(key, &name)) && SUCCEEDED(set->GetPropertyAsString(name, &value))) text = UB_Text(value);
  if (value) value->Release();
  if (name) name->Release();
  set->Release();
  return text;
}

// Reads one key of an item's URL in two steps: the item's "URL" property gives the bag, then the
// key is read from that bag.
std::wstring UB_UrlText(IUnknown* item, const wchar_t* key) {
  IKX_PropertySet* set = nullptr;
  if (!item || FAILED(item->QueryInterface(IID_IKX_PropertySet, reinterpret_cast<void**>(&set))) || !set) return {};
  IKcString* name = nullptr;
  IKcString* url = nullptr;
  std::wstring text;
  // What arrives as a string pointer is really the URL's property bag, as
  // CUB_ProviderItem::GetPropertyAsString hands it out. It must be queried for IKX_PropertySet, as
  // UB_PropertyText does, and not read as text.
  if (SUCCEEDED(KcStringCreate(L"URL", &name)) && SUCCEEDED(set->GetPropertyAsString(name, &url)) && url)
    text = UB_PropertyText(url, key);
  if (url) url->Release();
  if (name) name->Release();
  set->Release();
  return text;
}

// A null target or a failed call gives "".
std::wstring UB_TargetPath(ISyTarget* target) {
  IKcString* path = nullptr;
  std::wstring text;
  if (target && SUCCEEDED(target->GetPath(&path))) text = UB_Text(path);
  if (path) path->Release();
  return text;
}

namespace {

// The browsers' kept blocks: up to 4 MB in the process, in classes of 8 bytes up to 512.
constinit KcBlockCache<8, 64> g_blocks(size_t{4} << 20);

}  // namespace

// The size given here must be passed again to UB_GiveBlock, since a block carries no size that
// these calls could read back.
void* UB_TakeBlock(size_t bytes) noexcept { return g_blocks.Take(bytes); }

void UB_GiveBlock(void* block, size_t bytes) noexcept { g_blocks.Give(block, bytes); }

void* UB_KeptBlocks::operator new(size_t size, const std::nothrow_t&) noexcept { return UB_TakeBlock(size); }

// The plain form must throw rather than return null, because the language lets callers of this
// form skip the null check.
void* UB_KeptBlocks::operator new(size_t size) {
  void* object = UB_TakeBlock(size);
  if (!object) throw std::bad_alloc();
  return object;
}

// The sized form is used because the cache needs the block's size. For a class deleted through a
// base pointer, the size is right only if the destructor is virtual.
void UB_KeptBlocks::operator delete(void* object, size_t size) noexcept { UB_GiveBlock(object, size); }

// A constructor that threw: its block goes back to the heap.
void UB_KeptBlocks::operator delete(void* object, const std::nothrow_t&) noexcept { free(object); }

UB_LiveCount::UB_LiveCount(const wchar_t* className) {
  // Both maps are allocated and left in place until the process ends, so items destroyed late
  // during shutdown can still lower their counters.
  static std::map<std::wstring, long>* counts = new std::map<std::wstring, long>;
  // The counter of each name's text, found once per class (the user-interface thread only).
  static std::map<const wchar_t*, long*>* known = new std::map<const wchar_t*, long*>;
  g_liveCounts = counts;
  // Two levels: the name's address finds the counter quickly, and the name's text finds it the
  // first time. Two literals with equal text at different addresses therefore share one counter.
  // Keeping a pointer to it works because std::map doesn't move its elements.
  long*& count = (*known)[className];
  if (!count) count = &(*counts)[className];
  m_count = count;
  // True whenever the count rises from 0 to 1, so it can be true again after the last object of
  // the class has gone.
  m_first = InterlockedIncrement(m_count) == 1;
}

UB_LiveCount::~UB_LiveCount() { InterlockedDecrement(m_count); }

// Leaves out classes whose count is back at 0, and gives an empty list before the first counted
// object is made.
std::vector<std::pair<std::wstring, long>> UB_LiveCounts() {
  std::vector<std::pair<std::wstring, long>> counts;
  if (g_liveCounts)
    for (const auto& count : *g_liveCounts)
      if (count.second > 0) counts.emplace_back(count.first, count.second);
  return counts;
}

CUB_ProviderItem::CUB_ProviderItem(IUnknown* host, IKX_PropertySet* url, std::wstring label, std::wstring type)
    : m_host(host), m_url(nullptr), m_label(std::move(label)), m_type(std::move(type)) {
  if (m_host) m_host->AddRef();
  // The item keeps a frozen bag rather than the caller's. A null bag or a failed freeze leaves it
  // without a URL; its URL keys then read as "" and the "URL" property fails.
  if (url && FAILED(KcPropBagFreeze(url, &m_url))) m_url = nullptr;
  // Runs for the first live item, and again if the count drops to 0 and rises. The repeat is
  // harmless because UB_EnsureImages looks for the registered images first.
  if (m_live.First()) EnsureFolderImages(m_host);
}

CUB_ProviderItem::CUB_ProviderItem(IUnknown* host, IKX_PropertySet* url) : CUB_ProviderItem(host, url, L" ", L" ") {}

CUB_ProviderItem::~CUB_ProviderItem() {
  if (m_owner) m_owner->Release();
  if (m_url) m_url->Release();
  if (m_host) m_host->Release();
}

// Turns an interface pointer into this class if the item comes from this library, else gives null.
// Foreign items don't know the private id and refuse it.
CUB_ProviderItem* CUB_ProviderItem::From(IUnknown* item) {
  if (!item) return nullptr;
  void* self = nullptr;
  if (FAILED(item->QueryInterface(kSelf, &self))) return nullptr;
  return static_cast<CUB_ProviderItem*>(self);  // no reference: the caller holds the item
}

// The heading mark wins, then an explicitly set kind, and last the type text. Whatever text isn't
// recognised counts as Object, even an empty one, so a change of type text can change how the item
// behaves.
ItemKind CUB_ProviderItem::Kind() const {
  if (m_heading) return ItemKind::Heading;
  if (m_kind) return *m_kind;
  if (!_wcsicmp(m_type.c_str(), L"workspaces")) return ItemKind::Workspace;
  if (!_wcsicmp(m_type.c_str(), L"Targets")) return ItemKind::Target;
  if (!_wcsicmp(m_type.c_str(), L"Library")) return ItemKind::Library;
  if (m_type == L"File") return ItemKind::File;
  return ItemKind::Object;
}

std::wstring CUB_ProviderItem::Url(const wchar_t* key) const { return BagText(m_url, key); }

// Returns null when there is no host or it lacks the service. An interface obtained this way
// carries a reference for the caller to release, as UB_BuildPluginMenu does with the registry.
void* CUB_ProviderItem::Service(REFIID id) const {
  void* service = nullptr;
  if (!m_host || FAILED(HostServices(m_host)->QueryService(id, &service))) service = nullptr;
  return service;
}

// Prefers the host's own context and falls back to the process-wide one. The result can still be
// null, which is why its users test it before reading a field.
SyIdeContext* CUB_ProviderItem::Context() const {
  auto* context = static_cast<SyIdeContext*>(Service(IID_ISyIdeContext));
  return context ? context : SyGetIdeContext();
}

STDMETHODIMP CUB_ProviderItem::QueryInterface(REFIID iid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  // Answered before the public interfaces and without AddRef; From() relies on that and releases
  // nothing.
  if (iid == kSelf) {
    *object = this;
    return S_OK;
  }
  // IUnknown and IUB_ProviderItem give the same pointer, which keeps the item's identity stable
  // for the pointer lookups of the item tree.
  if (iid == IID_IUnknown || iid == IID_IUB_ProviderItem) *object = static_cast<IUB_ProviderItem*>(this);
  else if (iid == IID_IKX_PropertySet) *object = static_cast<IKX_PropertySet*>(this);
  else if (iid == IID_IKX_LibraryPainterItem) *object = static_cast<IKX_LibraryPainterItem*>(this);
  else return E_NOINTERFACE;
  AddRef();
  return S_OK;
}

STDMETHODIMP CUB_ProviderItem::IsLibraryEntry(int* flag) {
  if (!flag) return E_POINTER;
  *flag = Kind() == ItemKind::Object ? 1 : 0;
  return S_OK;
}

STDMETHODIMP CUB_ProviderItem::GetItemPath(IKcString** path) {
  if (!path) return E_POINTER;
  *path = nullptr;
  // Building the text can throw, and exceptions must not cross a COM method, so they become
  // E_OUTOFMEMORY.
  try {
    return KcStringCreate(Url(L"path").c_str(), path);
  } catch (...) {
    return E_OUTOFMEMORY;
  }
}

// The object's entry name with its compiled kind ("w_main.win" for "w_main.srw").
STDMETHODIMP CUB_ProviderItem::GetEntryName(IKcString** name) {
  if (!name) return E_POINTER;
  *name = nullptr;
  if (Kind() != ItemKind::Object) return E_FAIL;
  try {
    const std::wstring entry = Url(L"object");
    if (entry.empty()) return E_FAIL;
    const std::wstring compiled = PL_CompiledEntryName(entry);
    // If no compiled name is known for the entry, its own name is used unchanged.
    return KcStringCreate((compiled.empty() ? entry : compiled).c_str(), name);
  } catch (...) {
    return E_OUTOFMEMORY;
  }
}

STDMETHODIMP_(ULONG) CUB_ProviderItem::AddRef() { return static_cast<ULONG>(InterlockedIncrement(&m_references)); }

STDMETHODIMP_(ULONG) CUB_ProviderItem::Release() {
  const LONG left = InterlockedDecrement(&m_references);
  if (left == 0) delete this;
  return static_cast<ULONG>(left);
}

// A heading's one child is the item of its "path" (by the file's extension); other items
// list no children.
STDMETHODIMP CUB_ProviderItem::EnumChildren(IKcEnumUnknown** children) {
  if (!children) return E_POINTER;
  *children = nullptr;
  // Callers must expect E_FAIL from items that aren't headings. A heading without a path succeeds
  // with an empty enumeration instead.
  if (Kind() != ItemKind::Heading) return E_FAIL;
  try {
    const std::wstring path = Url(L"path");
    IKcObjectList* list = nullptr;
    HRESULT result = KcObjectListCreate(&list);
    if (FAILED(result) || !list) return FAILED(result) ? result : E_OUTOFMEMORY;
    if (!path.empty()) {
      const size_t dot = path.find_last_of(L'.');
      const size_t slash = path.find_last_of(L"\\/");
      // A dot before the last slash belongs to a folder: in "D:\v1.2\app" the dot is at 5 and the
      // slash at 7, so there is no extension and the child is a File.
      const std::wstring extension =
          dot == std::wstring::npos || (slash != std::wstring::npos && dot < slash) ? L"" : path.substr(dot);
      const ItemKind kind = !_wcsicmp(extension.c_str(), L".kxl")   ? ItemKind::Library
                            : !_wcsicmp(extension.c_str(), L".kxw") ? ItemKind::Workspace
                            : !_wcsicmp(extension.c_str(), L".kxt") ? ItemKind::Target
                                                                    : ItemKind::File;
      IKX_PropertySet* bag = nullptr;
      result = KcPropertyBagCreate(&bag);
      if (SUCCEEDED(result) && bag) {
        IKcString* name = nullptr;
        IKcString* text = nullptr;
        if (SUCCEEDED(KcStringCreate(L"path", &name)) && SUCCEEDED(KcStringCreate(path.c_str(), &text)))
          bag->SetPropertyAsString(name, text);
        if (text) text->Release();
        if (name) name->Release();
        IUnknown* child = nullptr;
        // A child that can't be made leaves the list empty; the final result comes from the
        // enumerator alone.
        result = UB_CreateItem(kind, m_host, bag, nullptr, IID_IUB_ProviderItem, reinterpret_cast<void**>(&child));
        bag->Release();
        if (SUCCEEDED(result) && child) {
          list->Append(child);
          child->Release();
        }
      }
    }
    result = list->GetEnumerator(children);
    list->Release();
    return result;
  } catch (...) {
    return E_OUTOFMEMORY;
  }
}

// The parents heading over a copy of the URL without "object" and "type": a drive's has no
// "path" (its parent is the computer), any other item's "path" is cut before its last
// backslash (D:\Work becomes D:\); a library object's keeps its library as "path".
STDMETHODIMP CUB_ProviderItem::GetParentExpansions(IUB_ProviderItem** heading) {
  if (!heading) return E_POINTER;
  *heading = nullptr;
  try {
    std::optional<std::wstring> path = UB_UrlValue(m_url, L"path");
    // An object is left out because its path already names the library that contains it.
    if (path && Kind() != ItemKind::Object) {
      const unsigned kind = CUB_PathObject().GetPathKind(*path);
      const size_t slash = path->find_last_of(L'\\');
      if (kind == PathKindDrive) {
        path.reset();
      } else if (kind != 3 && slash != std::wstring::npos) {
        *path = path->substr(0, slash);
        // Cutting at the backslash turns "D:\Work" into "D:", which Windows reads as the current
        // folder of that drive, so the backslash is put back. "D:\Work\app.kxt" becomes "D:\Work"
        // and needs nothing more.
        if (!path->empty() && path->back() == L':') *path += L'\\';
      }
    }
    IKX_PropertySet* bag = nullptr;
    // A nullopt removes its key from the copy, so a path that was reset above disappears instead
    // of staying as an empty text.
    HRESULT result = UB_UrlEdit(m_url, {{L"object", std::nullopt}, {L"type", std::nullopt}, {L"path", path}}, &bag);
    if (FAILED(result)) return result;
    using Create = HRESULT(WINAPI*)(IUnknown*, IKX_PropertySet*, REFIID, void**);
    // The creator is looked up among this library's exports by name; if it isn't exported, the
    // heading is made directly. Both ways end in an item of kind Heading.
    auto create = reinterpret_cast<Create>(
        reinterpret_cast<void*>(GetProcAddress(PL_LibraryModule(), "PL_CreateParentExpansions")));
    result = create ? create(m_host, bag, IID_IUB_ProviderItem, reinterpret_cast<void**>(heading))
                    : UB_CreateItem(ItemKind::Heading, m_host, bag, nullptr, IID_IUB_ProviderItem,
                                    reinterpret_cast<void**>(heading));
    bag->Release();
    return result;
  } catch (...) {
    return E_OUTOFMEMORY;
  }
}

STDMETHODIMP CUB_ProviderItem::HasChildren(int32_t* value) {
  if (!value) return E_INVALIDARG;
  *value = m_hasChildren;
  return S_OK;
}

// Sets the type text from a string resource and brings the URL's "type" into line with it. S_OK
// when the URL already agrees, otherwise the result of the edit.
HRESULT CUB_ProviderItem::SetTypeFromStringId(UINT id) {
  // The captions by id, loaded once (the user-interface thread only).
  static std::map<UINT, std::wstring> captions;
  // The cache has no lock. An id whose string is missing is stored as "" and not loaded again.
  auto caption = captions.find(id);
  if (caption == captions.end()) {
    wchar_t text[121] = {};
    LoadStringW(PL_LibraryModule(), id, text, 121);
    caption = captions.emplace(id, text).first;
  }
  m_type = caption->second;
  // A URL made with this type already (a listing's child) is kept. The key's name is
  // made once: a listing asks for every entry.
  static const struct TypeKey {
    IKcString* name = nullptr;
    TypeKey() {
      if (FAILED(KcStringCreate(L"type", &name))) name = nullptr;
    }
    ~TypeKey() {
      if (name) name->Release();
    }
  } typeKey;
  if (m_url && typeKey.name) {
    IKcString* value = nullptr;
    const wchar_t* chars = nullptr;
    // Compares the characters in place, so the usual case of a matching type needs no new bag and
    // no copied text.
    const bool same = SUCCEEDED(m_url->GetPropertyAsString(typeKey.name, &value)) && value &&
                      SUCCEEDED(value->GetText(&chars)) && caption->second == (chars ? chars : L"");
    if (value) value->Release();
    // Returning here keeps the same bag object, so pointers to it that callers already received
    // stay current.
    if (same) return S_OK;
  } else if (m_url && UB_UrlValue(m_url, L"type") == caption->second) {
    return S_OK;
  }
  IKX_PropertySet* frozen = nullptr;
  const HRESULT result = UB_UrlEdit(m_url, {{L"type", caption->second}}, &frozen);
  if (SUCCEEDED(result)) {
    // The old bag is released after the new one exists, so a failed edit leaves the item with its
    // former URL.
    if (m_url) m_url->Release();
    m_url = frozen;
  }
  return result;
}

// Freezes a copy first and swaps afterwards: on failure the item keeps its old URL, and passing
// the item's own bag works too.
HRESULT CUB_ProviderItem::ReplaceUrl(IKX_PropertySet* url) {
  if (!url) return E_INVALIDARG;
  IKX_PropertySet* frozen = nullptr;
  const HRESULT result = KcPropBagFreeze(url, &frozen);
  if (FAILED(result) || !frozen) return FAILED(result) ? result : E_FAIL;
  if (m_url) m_url->Release();
  m_url = frozen;
  return S_OK;
}

uint32_t CUB_ProviderItem::HostMode() const {
  const SyIdeContext* context = Context();
  // Without a context the mode reads as 0.
  return context ? context->mode : 0;
}

// Allocates room for the line and its terminator but doesn't fetch the text; the caller sends
// LB_GETTEXT into the buffer. It must be returned with KcPoolFree to the pool of the same context,
// as UB_ListRuntimeEntries does.
HRESULT CUB_ProviderItem::AllocListBoxText(HWND box, int index, wchar_t** out) const {
  if (!out) return E_POINTER;
  *out = nullptr;
  const LRESULT length = SendMessageW(box, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
  // LB_ERR is negative, so it must be caught before it goes into the size calculation.
  if (length == LB_ERR) return E_FAIL;
  const SyIdeContext* context = Context();
  *out = static_cast<wchar_t*>(
      KcPoolAlloc(context ? context->pool : nullptr, static_cast<size_t>(length + 1) * sizeof(wchar_t), 0));
  return *out ? S_OK : E_OUTOFMEMORY;
}

HRESULT CUB_ProviderItem::AllocStringBuffer(IKcString* text, wchar_t** out) const {
  if (!out) return E_POINTER;
  int length = 0;
  // The length is read before the reference is given up, as the string may be gone afterwards. A
  // null text gives room for the terminator alone.
  if (text) text->GetLength(&length);
  if (text) text->Release();
  const SyIdeContext* context = Context();
  *out = static_cast<wchar_t*>(
      KcPoolAlloc(context ? context->pool : nullptr, static_cast<size_t>(length + 1) * sizeof(wchar_t), 0));
  return *out ? S_OK : E_OUTOFMEMORY;
}

// Takes over the caller's reference to path, including when it fails. S_OK means that the run time
// was called, not that the library opened: the caller must still test *library for null.
HRESULT CUB_ProviderItem::RuntimeOpenLibrary(IKcString* path, void** library, HMODULE runtime) const {
  if (!library) {
    if (path) path->Release();
    return E_POINTER;
  }
  *library = nullptr;
  const std::wstring text = UB_Text(path);
  if (path) path->Release();
  // 259 characters plus the terminator make MAX_PATH, and longer paths are refused here instead of
  // being cut.
  if (text.size() > 259) return E_FAIL;
  using Open = void*(__cdecl*)(void*, const char*, int, int);
  auto open = reinterpret_cast<Open>(reinterpret_cast<void*>(GetProcAddress(runtime, "LMI_OpenLibrary")));
  if (!open) return E_FAIL;
  // In a double-byte code page 259 characters take up to 518 bytes, 519 with the terminator, which
  // fits in 520. A conversion that doesn't fit returns 0 and ends in E_FAIL.
  char bytes[MAX_PATH * 2] = {};
  if (!WideCharToMultiByte(CP_ACP, 0, text.c_str(), -1, bytes, sizeof bytes, nullptr, nullptr)) return E_FAIL;
  const SyIdeContext* context = Context();
  *library = open(context ? context->session : nullptr, bytes, 1, 0);
  return S_OK;
}

// Passes the run time's own LMI_GetLibEntryListInfo back to it as the callback, with context as
// the callback's data. The list call's return value is not looked at, so S_OK says just that the
// call was made.
HRESULT CUB_ProviderItem::RuntimeListEntries(void* library, const wchar_t* pattern, void*, void* context,
                                             HMODULE runtime) const {
  using List = int(__cdecl*)(void*, const char*, void*, void*);
  auto list = reinterpret_cast<List>(reinterpret_cast<void*>(GetProcAddress(runtime, "LMI_ListEntriesExtended")));
  void* callback = reinterpret_cast<void*>(GetProcAddress(runtime, "LMI_GetLibEntryListInfo"));
  if (!list || !callback || !pattern) return E_FAIL;
  char bytes[1024] = {};
  // The pattern has to fit in 1024 bytes with its terminator, or the conversion returns 0 and
  // nothing is listed.
  if (!WideCharToMultiByte(CP_ACP, 0, pattern, -1, bytes, sizeof bytes, nullptr, nullptr)) return E_FAIL;
  list(library, bytes, callback, context);
  return S_OK;
}

// Accepts a null library and a run time without the function, and returns S_OK in those cases too,
// so cleanup code can call it without tests.
HRESULT CUB_ProviderItem::RuntimeCloseLibrary(void* library, HMODULE runtime) const {
  using Close = int(__cdecl*)(void*);
  auto close = reinterpret_cast<Close>(reinterpret_cast<void*>(GetProcAddress(runtime, "LMI_CloseLibrary")));
  if (close && library) close(library);
  return S_OK;
}

// Answers "IsDefaultParents" whatever Kind() says, while the base class does so for headings
// alone. Other names go on to the base.
STDMETHODIMP CUB_ExpansionItem::GetPropertyAsLong(IKcString* name, int32_t* value) {
  if (!value) return E_POINTER;
  if (name && NameText(name) == L"IsDefaultParents") {
    *value = Type().find(L'^') != std::wstring::npos ? 1 : 0;
    return S_OK;
  }
  return CUB_ProviderItem::GetPropertyAsLong(name, value);
}

// Takes over the list on each path, so the caller must not release it afterwards, even on failure.
HRESULT UB_FinishList(IKcObjectList* list, IKcEnumUnknown** out) {
  if (!out) {
    if (list) list->Release();
    return E_POINTER;
  }
  *out = nullptr;
  if (!list) return E_POINTER;
  // The enumerator has to be taken before RemoveAll, or it would be made over an empty list.
  const HRESULT result = list->GetEnumerator(out);
  list->RemoveAll();
  list->Release();
  return result;
}

// Consumes the item's reference whatever happens, so a creator's result and object can be passed
// straight in. A failed creation keeps its own code; a null item, a null list and a refused append
// all give E_FAIL.
HRESULT UB_AppendItem(IKcObjectList* list, HRESULT created, IUnknown* item) {
  if (FAILED(created) || !item) {
    if (item) item->Release();
    return FAILED(created) ? created : E_FAIL;
  }
  const HRESULT appended = list ? list->Append(item) : E_POINTER;
  item->Release();
  return FAILED(appended) ? E_FAIL : S_OK;
}

// The base item offers no actions; it still clears the output so that a caller releasing it after
// the failure finds null.
STDMETHODIMP CUB_ProviderItem::EnumActions(IKcEnumUnknown** actions) {
  if (actions) *actions = nullptr;
  return E_FAIL;
}

// An item that isn't in a tree answers S_FALSE with a null owner, which SUCCEEDED() accepts, so
// callers must test the pointer.
STDMETHODIMP CUB_ProviderItem::GetOwner(IUnknown** owner) {
  if (!owner) return E_POINTER;
  *owner = m_owner;
  if (!m_owner) return S_FALSE;
  m_owner->AddRef();
  return S_OK;
}

STDMETHODIMP CUB_ProviderItem::SetOwner(IUnknown* owner) {
  // The new owner is counted before the old one is released; setting the same owner again would
  // otherwise risk destroying it in between.
  if (owner) owner->AddRef();
  if (m_owner) m_owner->Release();
  m_owner = owner;
  return S_OK;
}

STDMETHODIMP CUB_ProviderItem::GetPropertyAsString(IKcString* name, IKcString** value) {
  if (!value) return E_POINTER;
  *value = nullptr;
  if (!name) return E_INVALIDARG;
  try {
    const std::wstring_view key = NameText(name);
    if (key == L"URL") {
      if (!m_url) return E_FAIL;
      m_url->AddRef();
      // The bag travels as an object: the caller asks it for IKX_PropertySet.
      *value = reinterpret_cast<IKcString*>(static_cast<IUnknown*>(m_url));
      return S_OK;
    }
    if (key == L"Type") return MakeString(m_type, value);
    if (key == L"Label" || key == L"Paste") return MakeString(m_label, value);
    const std::optional<std::wstring>* field = key == L"Size"                ? &m_size
                                               : key == L"Modification Date" ? &m_modified
                                               : key == L"Attributes"        ? &m_attributes
                                               : key == L"PluginURL"         ? &m_pluginUrl
                                                                             : nullptr;
    // These optional fields fail until they are set, whereas an unset version or label is returned
    // as whatever text it holds.
    if (field) return *field ? MakeString(**field, value) : E_FAIL;
    if (key == L"Version") return MakeString(m_version, value);
    int32_t number = 0;
    // Unknown names are tried as numbers and turned into text, so an "ImageIndex" of 3 reads as
    // "3". The call is virtual, so numbers added by a derived class can be read as text as well.
    if (FAILED(GetPropertyAsLong(name, &number))) return E_FAIL;
    return MakeString(std::to_wstring(number), value);
  } catch (...) {
    return E_OUTOFMEMORY;
  }
}

// "URL" and "Paste" can be read but not written here and give E_FAIL; the URL is replaced through
// ReplaceUrl. Writing "Type" changes the text that Kind() may decide by, but leaves the URL's
// "type" alone.
STDMETHODIMP CUB_ProviderItem::SetPropertyAsString(IKcString* name, IKcString* value) {
  if (!name || !value) return E_INVALIDARG;
  try {
    const std::wstring key = UB_Text(name);
    const std::wstring text = UB_Text(value);
    if (key == L"Label") m_label = text;
    else if (key == L"Type") m_type = text;
    else if (key == L"Version") m_version = text;
    else if (key == L"Size") m_size = text;
    else if (key == L"Modification Date") m_modified = text;
    else if (key == L"Attributes") m_attributes = text;
    else if (key == L"PluginURL") m_pluginUrl = text;
    else return E_FAIL;
  } catch (...) {
    return E_OUTOFMEMORY;
  }
  return S_OK;
}

namespace {
// Maps a property name to its place in m_images, or -1. The getter and the setter share this
// order, and names must match in case.
int ImageSlot(std::wstring_view key) {
  static const wchar_t* const names[] = {L"ImageIndex", L"SelectedImageIndex", L"ExpandedImageIndex",
                                         L"StateImageIndex"};
  for (int i = 0; i < 4; ++i)
    if (key == names[i]) return i;
  return -1;
}
}  // namespace

STDMETHODIMP CUB_ProviderItem::GetPropertyAsLong(IKcString* name, int32_t* value) {
  if (!value) return E_POINTER;
  if (!name) return E_INVALIDARG;
  if (Kind() == ItemKind::Heading && NameText(name) == L"IsDefaultParents") {
    *value = m_type.find(L'^') != std::wstring::npos ? 1 : 0;
    return S_OK;
  }
  const int slot = ImageSlot(NameText(name));
  // -1 marks an image that isn't set, so writing -1 with SetPropertyAsLong makes the property fail
  // again.
  if (slot < 0 || m_images[slot] == -1) return E_FAIL;
  *value = m_images[slot];
  return S_OK;
}

STDMETHODIMP CUB_ProviderItem::SetPropertyAsLong(IKcString* name, int32_t value) {
  if (!name) return E_INVALIDARG;
  const int slot = ImageSlot(UB_Text(name));
  if (slot < 0) return E_FAIL;
  m_images[slot] = value;
  return S_OK;
}

// Asks the item's owner directly, with no broadcast. Returns null for a root, or for an item
// without an owner; otherwise the caller has to release the parent.
IUnknown* UB_ItemParent(IUnknown* item) {
  IUB_ProviderItem* asked = nullptr;
  if (!item || FAILED(item->QueryInterface(IID_IUB_ProviderItem, reinterpret_cast<void**>(&asked))) || !asked)
    return nullptr;
  IUnknown* owner = nullptr;
  asked->GetOwner(&owner);
  asked->Release();
  // The owner is a notification listener.
  IUnknown* parent = nullptr;
  if (owner) {
    UB_ItemQuery query{item, &parent};
    int32_t answer = 0;
    reinterpret_cast<ISyNotifyListener*>(owner)->OnNotify(item, UB_NOTIFY_ITEM_PARENT, &query, &answer);
    owner->Release();
  }
  return parent;
}

// Returns 0, 1 or 2, where 2 stands for two or more. If no listener sets the answer, the count is
// ignored and 0 is returned.
int UB_SelectedLibraryCount(IUnknown* host, IUnknown* sender) {
  if (!host) return 0;
  ISyNotify* notify = nullptr;
  if (FAILED(HostServices(host)->QueryService(IID_ISyNotify, reinterpret_cast<void**>(&notify))) || !notify) return 0;
  int32_t count = 0, answer = 0;
  notify->Broadcast(sender, UB_NOTIFY_SELECTED_LIBRARIES, &count, &answer);
  notify->Release();
  return answer ? (count < 0 ? 0 : count > 2 ? 2 : count) : 0;
}

namespace {
UB_ItemMaker g_itemMaker = nullptr;
}  // namespace

// Installs the function that makes items in place of the plain CUB_ProviderItem; null brings the
// plain items back. There is no lock, so set it before items are made on other threads.
void UB_SetItemMaker(UB_ItemMaker maker) { g_itemMaker = maker; }

HRESULT UB_CreateItem(ItemKind kind, IUnknown* host, IKX_PropertySet* url, const wchar_t* path, REFIID iid,
                      void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (!host || !url) return E_INVALIDARG;
  IKX_PropertySet* bag = url;
  // From here on bag is a counted reference, either to the caller's URL or to the copy with the
  // new path, so each later exit releases it in the same way.
  bag->AddRef();
  if (path) {
    bag->Release();
    const HRESULT copied = CopyBag(url, path, &bag);
    if (FAILED(copied)) return copied;
  }
  // File and Other items are made below even when a maker is set. The flags passed here are 0;
  // GuardedCreate calls the maker itself to deliver real ones.
  if (g_itemMaker && kind != ItemKind::File && kind != ItemKind::Other) {
    const HRESULT made = g_itemMaker(kind, host, bag, 0, iid, out);
    bag->Release();
    return made;
  }
  const std::wstring file = BagText(bag, L"path");
  std::wstring label = FileName(file), type;
  switch (kind) {
    case ItemKind::Workspace:
      type = L"workspaces";
      // A workspace without a path has no file name to show, so it gets a fixed caption instead.
      if (file.empty()) label = LoadText(30514);
      break;
    case ItemKind::Target:
      type = L"Targets";
      break;
    case ItemKind::Library:
      type = L"Library";
      break;
    case ItemKind::File:
      type = L"File";
      break;
    case ItemKind::Heading:
      type = LoadText(30463);
      // A leading caret is a marker and not part of the caption: a type "^Parents" gives the label
      // "Parents", while the type keeps the caret for "IsDefaultParents".
      label = type.substr(type.find(L'^') == 0 ? 1 : 0);
      break;
    case ItemKind::Other:
      break;
    case ItemKind::Object: {
      const std::wstring entry = BagText(bag, L"object");
      type = ObjectType(entry);
      // The label drops the extension, so "w_main.srw" is shown as "w_main".
      label = entry.substr(0, entry.find_last_of(L'.'));
      if (type.empty()) {
        bag->Release();
        return E_INVALIDARG;
      }
      break;
    }
  }
  auto* item = new (std::nothrow) CUB_ProviderItem(host, bag, label, type);
  bag->Release();
  if (!item) return E_OUTOFMEMORY;
  // The heading's type comes from a string resource, so Kind() couldn't recognise it by text and
  // needs the mark.
  if (kind == ItemKind::Heading) item->MarkHeading();
  const HRESULT result = item->QueryInterface(iid, out);
  // Gives up the creating reference. If the interface was refused, this destroys the item;
  // otherwise the caller's reference keeps it.
  item->Release();
  return result;
}

namespace {
// Shared body of the exported creators: exceptions stop here as E_FAIL. The flags reach a maker
// when one is set and have no effect on the plain items.
HRESULT GuardedCreate(ItemKind kind, IUnknown* host, IKX_PropertySet* url, REFIID iid, void** out, int32_t flags = 0) {
  try {
    if (g_itemMaker) {
      // The maker is called without going through UB_CreateItem, so the same argument checks have
      // to be made here.
      if (!out) return E_POINTER;
      *out = nullptr;
      if (!host || !url) return E_INVALIDARG;
      return g_itemMaker(kind, host, url, flags, iid, out);
    }
    return UB_CreateItem(kind, host, url, nullptr, iid, out);
  } catch (...) {
    return E_FAIL;
  }
}
}  // namespace

extern "C" {

HRESULT WINAPI FP_CreateWorkspaceItem(IUnknown* host, IKX_PropertySet* url, int32_t flags, REFIID iid, void** out) {
  return GuardedCreate(ItemKind::Workspace, host, url, iid, out, flags);
}

HRESULT WINAPI FP_CreateTargetItem(IUnknown* host, IKX_PropertySet* url, int32_t flags, REFIID iid, void** out) {
  return GuardedCreate(ItemKind::Target, host, url, iid, out, flags);
}

HRESULT WINAPI PL_CreateLibraryItem(IUnknown* host, IKX_PropertySet* url, int32_t flags, REFIID iid, void** out) {
  return GuardedCreate(ItemKind::Library, host, url, iid, out, flags);
}

HRESULT WINAPI LP_CreateObjectItem(IUnknown* host, IKX_PropertySet* url, int32_t flags, REFIID iid, void** out) {
  return GuardedCreate(ItemKind::Object, host, url, iid, out, flags);
}

HRESULT WINAPI PL_CreateParentExpansions(IUnknown* host, IKX_PropertySet* url, REFIID iid, void** out) {
  return GuardedCreate(ItemKind::Heading, host, url, iid, out);
}

// The returned pointer carries the tree's first reference, which the caller releases. Items added
// later hold references of their own.
HRESULT WINAPI UB_CreateItemTree(IUnknown* host, IUnknown** owner) {
  if (!owner) return E_POINTER;
  *owner = nullptr;
  if (!host) return E_INVALIDARG;
  auto* tree = new (std::nothrow) CUB_ItemTree(host);
  if (!tree) return E_OUTOFMEMORY;
  *owner = tree;
  return S_OK;
}

// Accepts only an owner made by UB_CreateItemTree; another object refuses the private id and gives
// E_INVALIDARG.
HRESULT WINAPI UB_TreeAddItem(IUnknown* owner, IUnknown* item, IUnknown* parent, int selected) {
  void* tree = nullptr;
  if (!owner || !item || FAILED(owner->QueryInterface(kTree, &tree)) || !tree) return E_INVALIDARG;
  IUB_ProviderItem* asked = nullptr;
  if (FAILED(item->QueryInterface(IID_IUB_ProviderItem, reinterpret_cast<void**>(&asked))) || !asked)
    return E_INVALIDARG;
  HRESULT result = S_OK;
  try {
    // The tree records the item before the item learns its owner. If recording throws, the owner
    // stays unset and the item doesn't point to a tree that lacks it.
    static_cast<CUB_ItemTree*>(tree)->Add(item, parent, selected != 0);
    asked->SetOwner(owner);
  } catch (...) {
    result = E_FAIL;
  }
  asked->Release();
  return result;
}

}  // extern "C"

// Writes one "name count" line per class and returns the length without the terminator. The size
// is in characters; -1 means bad arguments, too little room or a failure.
extern "C" int WINAPI UB_GetLiveCounts(wchar_t* buffer, int size) {
  if (!buffer || size <= 0) return -1;
  try {
    std::wstring text;
    for (const auto& count : UB_LiveCounts()) text += count.first + L" " + std::to_wstring(count.second) + L"\n";
    const int length = static_cast<int>(text.size());
    // Equality fails too, because the terminator needs one more place: 10 characters need a size
    // of at least 11.
    if (length >= size) return -1;
    wcscpy(buffer, text.c_str());
    return length;
  } catch (...) {
    return -1;
  }
}

// The lines a library lists through the run time's calls, as the headings read them: each
// line ended by a line feed in the buffer. The opening's result (E_FAIL for a path over 259
// characters), S_FALSE when the library does not open, E_OUTOFMEMORY when the lines do not
// fit.
extern "C" HRESULT WINAPI UB_ListRuntimeEntries(IUnknown* host, const wchar_t* path, const wchar_t* pattern,
                                                wchar_t* buffer, int size) {
  if (!buffer || size <= 0 || !path || !pattern) return E_INVALIDARG;
  *buffer = L'\0';
  try {
    // This item lives on the stack and serves for its helper methods alone. Its reference count
    // must not reach 0, since Release would then delete it.
    CUB_ProviderItem reader(host, nullptr);
    // Finds the run time only if it is already loaded in the process; nothing is loaded here.
    HMODULE runtime = GetModuleHandleW(L"kxruntime.dll");
    IKcString* text = nullptr;
    HRESULT result = KcStringCreate(path, &text);
    void* library = nullptr;
    // The string's reference passes to RuntimeOpenLibrary, so it isn't released here.
    if (SUCCEEDED(result)) result = reader.RuntimeOpenLibrary(text, &library, runtime);
    if (FAILED(result)) return result;
    if (!library) return S_FALSE;
    // An unshown list box collects the lines. LBS_SORT puts them in alphabetical order, so the
    // output doesn't follow the library's own order.
    HWND box = CreateWindowExW(0, L"listbox", L"", WS_CHILD | LBS_SORT, 0, 0, 0, 0, GetDesktopWindow(), nullptr,
                               PL_LibraryModule(), nullptr);
    KcEntryListContext context{nullptr, nullptr, box};
    result = box ? reader.RuntimeListEntries(library, pattern, nullptr, &context, runtime) : E_FAIL;
    // The library is closed as soon as the listing ends; the lines are read afterwards from the
    // list box. This also runs when the box couldn't be made, so the library doesn't stay open.
    reader.RuntimeCloseLibrary(library, runtime);
    std::wstring lines;
    const LRESULT count = box ? SendMessageW(box, LB_GETCOUNT, 0, 0) : 0;
    for (LRESULT i = 0; i < count; ++i) {
      wchar_t* line = nullptr;
      // A line whose buffer can't be had is left out, and the rest are still listed.
      if (FAILED(reader.AllocListBoxText(box, static_cast<int>(i), &line))) continue;
      SendMessageW(box, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(line));
      lines += line;
      lines += L'\n';
      const SyIdeContext* ide = reader.Context();
      // The buffer goes back to the pool it came from, so the context is looked up in the same way
      // as in AllocListBoxText.
      KcPoolFree(ide ? ide->pool : nullptr, line);
    }
    if (box) DestroyWindow(box);
    // Tested after the window is destroyed, so a failed listing doesn't leave the list box behind.
    if (FAILED(result)) return result;
    if (static_cast<int>(lines.size()) >= size) return E_OUTOFMEMORY;
    wcscpy(buffer, lines.c_str());
    return S_OK;
  } catch (...) {
    return E_FAIL;
  }
}
