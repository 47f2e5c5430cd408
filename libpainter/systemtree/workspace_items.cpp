// The system tree's project side: the workspace and target items with their "Workspaces"
// and "Targets" headings, and the library list with its "Library List Libraries" heading.
#include <windows.h>

#include <cwchar>
#include <new>
#include <optional>
#include <set>
#include <vector>

#include "browser/item_url.h"
#include "file_items.h"
#include "gitsvn/library_view.h"
#include "kxcommon/kc_pool.h"
#include "kxcommon/kc_webforms.h"
#include "kxdevcore/kxdevcore_images.h"
#include "kxlibrary/kxbrowserview.h"
#include "library_utilities.h"
#include "sourcecontrol/library_module.h"
#include "system_items.h"
#include "tree_support.h"
#include "workspace_items.h"

namespace {

// {8DBFE331-0A08-11D3-80F2-00104BA05ED8} and {E1A3BB31-0E0A-11D3-80F5-00104BA05ED8}: the
// images of workspaces and of targets.
constexpr GUID kWorkspaceImages = {0x8DBFE331, 0x0A08, 0x11D3, {0x80, 0xF2, 0x00, 0x10, 0x4B, 0xA0, 0x5E, 0xD8}};
constexpr GUID kTargetImages = {0xE1A3BB31, 0x0E0A, 0x11D3, {0x80, 0xF5, 0x00, 0x10, 0x4B, 0xA0, 0x5E, 0xD8}};

// The three workspace codes are received by workspace items, the last of them as a question whose
// nonzero answer refuses the edit. The other two are sent by the items: kTreeRootChanged as an
// announcement, kTargetRoot as a question answered through the data pointer.
constexpr uint32_t kWorkspaceChanged = 0x70000050u, kWorkspaceOpened = 0x70000051u, kWorkspaceEdit = 0x70000052u,
                   kTreeRootChanged = 0x70000060u, kTargetRoot = 0x70000055u;

// The model comes with a reference that the caller must release.
ISyWorkspace* WorkspaceModel(IUnknown* host) { return CPL_ViewLookups(host).Workspace(); }

// Whether the workspace model has a first target.
bool HasTargets(IUnknown* host) {
  ISyWorkspace* workspace = WorkspaceModel(host);
  if (!workspace) return false;
  bool has = false;
  ISyTargetEnum* targets = nullptr;
  if (SUCCEEDED(workspace->EnumTargets(&targets)) && targets) {
    ISyTarget* target = nullptr;
    // One target is enough, so the enumeration stops here; the target and the enumerator are each
    // released.
    if (targets->Next(1, &target, nullptr) == S_OK && target) {
      has = true;
      target->Release();
    }
    targets->Release();
  }
  workspace->Release();
  return has;
}

// The file facts of a path: its last write (local, "MM/DD/YYYY HH:MM:SS"), its size as
// "%u bytes" of the whole 64-bit size, and "Read Only"; empty texts for a missing file.
struct FileFacts {
  std::wstring modified, size, attributes;
};

// Each fact stands alone: a write time that cannot be converted leaves only that text empty, and
// the size and attribute are still filled in.
FileFacts ReadFileFacts(const std::wstring& path) {
  FileFacts facts;
  WIN32_FILE_ATTRIBUTE_DATA data{};
  // A path of 260 characters or more is treated like a missing file and is not looked up.
  if (path.empty() || path.size() > MAX_PATH - 1 || !GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data))
    return facts;
  FILETIME local{};
  SYSTEMTIME time{};
  if (FileTimeToLocalFileTime(&data.ftLastWriteTime, &local) && FileTimeToSystemTime(&local, &time)) {
    wchar_t text[32];
    // The usual text takes 19 characters, so the buffer of 32 has room for it and the terminator.
    swprintf(text, 32, L"%02u/%02u/%04u %02u:%02u:%02u", time.wMonth, time.wDay, time.wYear, time.wHour, time.wMinute,
             time.wSecond);
    facts.modified = text;
  }
  // The two 32-bit halves form one size: a high part of 1 and a low part of 5 give 4294967301
  // bytes.
  const unsigned long long size = (static_cast<unsigned long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
  std::wstring format = ST_Text(30548);
  const size_t at = format.find(L"%u");
  // The number is put in as text because %u would format only 32 bits. A format string without the
  // mark is shown unchanged.
  if (at != std::wstring::npos) format.replace(at, 2, std::to_wstring(size));
  facts.size = format;
  if (data.dwFileAttributes & FILE_ATTRIBUTE_READONLY) facts.attributes = L"Read Only";
  return facts;
}

// The image index registered under the key, or the icon added and registered under it.
int KeyImage(IUnknown* host, REFGUID key, UINT icon) { return UB_EnsureImages(host, key, {icon}); }

// Forwards the IDE-wide notifications to its item while the item lives (the notification
// service holds the forwarder, not the item).
class ItemSubscriber final : public ISyNotifyListener {
 public:
  explicit ItemSubscriber(CFP_ProjectItem* item) : m_item(item) {}
  // Cuts the link back to the item. The service may keep its reference to the forwarder for
  // longer, and later notifications then return at once.
  void Detach() { m_item = nullptr; }
  STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    // Only IUnknown is answered; the service gets the listener interface directly through
    // AddListener.
    if (iid != IID_IUnknown) return E_NOINTERFACE;
    *object = static_cast<ISyNotifyListener*>(this);
    AddRef();
    return S_OK;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&m_references)); }
  STDMETHODIMP_(ULONG) Release() override {
    const LONG left = InterlockedDecrement(&m_references);
    if (left == 0) delete this;
    return static_cast<ULONG>(left);
  }
  STDMETHODIMP OnNotify(IUnknown* sender, uint32_t code, void* data, int32_t* answer) override {
    if (!m_item) return S_OK;
    try {
      m_item->AddRef();
      m_item->Notify(sender, code, data, answer);
      m_item->Release();
    } catch (...) {
    }
    return S_OK;
  }

 private:
  // Not a counted reference. Counting it would tie the item's life to the subscription, and the
  // destructor that ends the subscription would not run.
  CFP_ProjectItem* m_item;
  // The first reference belongs to the creator. The project item keeps it in m_subscriber and
  // gives it up in Unsubscribe.
  LONG m_references = 1;
};

}  // namespace

// ---- The workspace and target items' common part.

CFP_ProjectItem::CFP_ProjectItem(IUnknown* host, IKX_PropertySet* url, bool detached)
    : CUB_ObjectItem(host, url), m_detached(detached) {
  // A detached item gets neither publisher nor subscriber, so its Publish answers 0 and
  // WorkspaceRoot false, and it hears no notifications.
  if (detached) return;
  m_publisher = static_cast<ISyNotify*>(Service(IID_ISyNotify));
  if (!m_publisher) return;
  auto* subscriber = new (std::nothrow) ItemSubscriber(this);
  if (subscriber && SUCCEEDED(m_publisher->AddListener(subscriber))) {
    // Both fields are set together or not at all. If the listener cannot be created or added, the
    // publisher is dropped too, and the item goes on as one without notifications.
    m_subscriber = subscriber;
  } else {
    if (subscriber) subscriber->Release();
    m_publisher->Release();
    m_publisher = nullptr;
  }
}

CFP_ProjectItem::~CFP_ProjectItem() { Unsubscribe(); }

// Ends the subscription and gives up the publisher, after which Publish answers 0. The fields are
// cleared, so a further call does nothing and the destructor can call this whatever happened
// before.
void CFP_ProjectItem::Unsubscribe() {
  if (m_subscriber) {
    auto* subscriber = static_cast<ItemSubscriber*>(m_subscriber);
    // Detaching comes first, so a notification that arrives while the listener is being removed no
    // longer reaches the item. The item's own reference goes last because the forwarder is still
    // used by RemoveListener.
    subscriber->Detach();
    if (m_publisher) m_publisher->RemoveListener(subscriber);
    subscriber->Release();
    m_subscriber = nullptr;
  }
  if (m_publisher) m_publisher->Release();
  m_publisher = nullptr;
}

// Sends a code with this item as the sender. An answer of 0 can mean that there is no publisher,
// that nobody replied or that the reply was 0.
int32_t CFP_ProjectItem::Publish(uint32_t code, void* data) {
  if (!m_publisher) return 0;
  int32_t answer = 0;
  m_publisher->Broadcast(static_cast<IUB_ProviderItem*>(this), code, data, &answer);
  return answer;
}

// Asks the browsers for the root above this item and compares its type ignoring case. No answer
// leaves the root null and counts as "not a workspace root".
bool CFP_ProjectItem::WorkspaceRoot() {
  if (m_detached || !m_publisher) return false;
  IUnknown* root = nullptr;
  UB_ItemQuery query{static_cast<IUB_ProviderItem*>(this), &root};
  Publish(UB_NOTIFY_ITEM_PARENT, &query);
  const bool workspace = root && !_wcsicmp(UB_PropertyText(root, L"Type").c_str(), L"workspaces");
  if (root) root->Release();
  return workspace;
}

// Takes over the URL and label of the current root, so that the same item can stand for another
// workspace. Without an answer to the root question, both stay as they were.
void CFP_ProjectItem::FollowRoot() {
  // The announcement goes out before the question, so a listener that changes its root in response
  // has done so when the root is read.
  Publish(kTreeRootChanged, static_cast<IUB_ProviderItem*>(this));
  IUnknown* root = nullptr;
  UB_ItemQuery query{static_cast<IUB_ProviderItem*>(this), &root};
  Publish(UB_NOTIFY_ITEM_PARENT, &query);
  if (!root) return;
  IKX_PropertySet* set = nullptr;
  IKcString *name = nullptr, *url = nullptr;
  // Each step runs only if the one before it worked. The URL property arrives as a string object,
  // which is then asked for its property set, because ReplaceUrl needs the bag and not the text.
  if (SUCCEEDED(root->QueryInterface(IID_IKX_PropertySet, reinterpret_cast<void**>(&set))) && set &&
      SUCCEEDED(KcStringCreate(L"URL", &name)) && SUCCEEDED(set->GetPropertyAsString(name, &url)) && url) {
    IKX_PropertySet* bag = nullptr;
    if (SUCCEEDED(
            reinterpret_cast<IUnknown*>(url)->QueryInterface(IID_IKX_PropertySet, reinterpret_cast<void**>(&bag))) &&
        bag) {
      ReplaceUrl(bag);
      bag->Release();
    }
  }
  // The chain above can stop at any step, so each pointer is tested on its own before release.
  if (url) url->Release();
  if (name) name->Release();
  if (set) set->Release();
  const std::wstring label = UB_PropertyText(root, L"Label");
  // An empty label is ignored, which keeps the item's old label on show.
  if (!label.empty()) SetLabel(label);
  root->Release();
}

// All three texts are set each time, so facts of an earlier file do not linger when the new path
// cannot be read.
void CFP_ProjectItem::ReadFacts(const std::wstring& path) {
  const FileFacts facts = ReadFileFacts(path);
  SetModified(facts.modified);
  SetSize(facts.size);
  SetAttributes(facts.attributes);
}

// Sets the label from the URL's path and returns the path, which may have been shortened. An empty
// path gives the text of the string id passed in as "none", and the empty path is returned.
std::wstring CFP_ProjectItem::LabelByPath(UINT none, const wchar_t* extension) {
  std::wstring path = Url(L"path");
  if (path.empty()) {
    SetLabel(ST_Text(none));
    return path;
  }
  if (path.find(extension) != std::wstring::npos && path.find(L')') != std::wstring::npos && path.size() >= 4)
    path.resize(path.size() - 4);
  std::wstring label = path;
  const size_t slash = path.find_last_of(L'\\');
  if (path.find(L')') == std::wstring::npos && slash != std::wstring::npos) {
    // A path without a closing bracket is shown by file name alone: "C:\p\shop.kxw" gives
    // "shop.kxw", and the item is marked as having no children. With a bracket, the whole text
    // stays as the label.
    label = path.substr(slash + 1);
    SetHasChildrenFlag(0);
  }
  SetLabel(label);
  return path;
}

// Writes 1 only when the file exists and is read-only, after telling the user; otherwise the
// answer is left as it was. The answer pointer must not be null, which the caller checks.
void CFP_ProjectItem::RefuseReadOnlyEdit(const wchar_t* path, UINT message, int32_t* answer) {
  const DWORD attributes = GetFileAttributesW(path);
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)) {
    SyIdeContext* context = Context();
    SyMessageBox(context, context ? context->mainWindow : nullptr, ST_Text(30079).c_str(), MB_OK | MB_ICONWARNING,
                 PL_LibraryModule(), message, path);
    *answer = 1;
  }
}

// A tree-gone notification with data ends here and is not passed on to the derived class; other
// codes go to OnProjectNotify.
void CFP_ProjectItem::Notify(IUnknown*, uint32_t code, void* data, int32_t* answer) {
  if (code == UB_NOTIFY_TREE_GONE && data && m_publisher) {
    IUB_Browser* browser = nullptr;
    if (SUCCEEDED(static_cast<IUnknown*>(data)->QueryInterface(IID_IUB_Browser, reinterpret_cast<void**>(&browser))) &&
        browser) {
      int32_t shown = 0;
      // The notification can concern a browser that does not show this item, so the browser is
      // asked first.
      if (SUCCEEDED(browser->ContainsItem(static_cast<IUB_ProviderItem*>(this), &shown)) && shown) Unsubscribe();
      browser->Release();
    }
    return;
  }
  OnProjectNotify(code, data, answer);
}

STDMETHODIMP CFP_ProjectItem::EnumActions(IKcEnumUnknown** actions) {
  return ST_PainterMenuActions(static_cast<IUB_ProviderItem*>(this), actions);
}

// ---- Workspaces.

namespace {

class CFP_Workspace final : public CFP_ProjectItem {
 public:
  CFP_Workspace(IUnknown* host, IKX_PropertySet* url, bool detached) : CFP_ProjectItem(host, url, detached) {
    // LabelByPath below may still change this flag. For a plain file path it sets 0 last, even if
    // the workspace model has targets, so the order of these calls matters.
    SetHasChildrenFlag(detached ? 0 : 1);
    if (HasTargets(host)) SetHasChildrenFlag(1);
    SetTypeFromStringId(30503);
    const std::wstring path = LabelByPath(30514, L".kxw");
    if (!path.empty()) ReadFacts(path);
    const int image = KeyImage(host, kWorkspaceImages, 9000);
    // Slots 0 to 2 share the workspace image; slot 3 holds the source-control state that
    // UpdateState sets.
    for (int slot = 0; slot < 3; ++slot) SetImage(slot, image);
    UpdateState();
  }

  // The label doubles as the state: LabelByPath sets this text when the URL has no path. A change
  // to either string id must be made in both places.
  bool NoWorkspace() const { return !_wcsicmp(Label().c_str(), ST_Text(30514).c_str()); }

  STDMETHODIMP GetPropertyAsLong(IKcString* name, int32_t* value) override {
    // The state can change while the item is on show, so it is read again just before this
    // property is answered. Other properties go straight to the base class.
    if (name && UB_Text(name) == L"StateImageIndex") UpdateState();
    return CFP_ProjectItem::GetPropertyAsLong(name, value);
  }

  STDMETHODIMP EnumChildren(IKcEnumUnknown** children) override {
    if (!children) return E_POINTER;
    *children = nullptr;
    // Without a publisher the item cannot learn which root it is shown under, so it lists nothing.
    if (!Publisher()) return E_FAIL;
    try {
      return FP_FillList(children, [&](IKcObjectList* list) {
        // The root is asked for at each listing, because the answer depends on the browser that
        // shows the item.
        const bool root = WorkspaceRoot();
        IUB_ProviderItem* parents = nullptr;
        HRESULT result = GetParentExpansions(&parents);
        result = UB_AppendItem(list, result, parents);
        // The "Targets" heading appears only below a workspace root and only when a workspace is
        // present; elsewhere the parents heading stands alone.
        if (SUCCEEDED(result) && root && !NoWorkspace()) {
          IUnknown* heading = nullptr;
          result =
              FP_CreateTargetExpansions(Host(), UrlBag(), IID_IUB_ProviderItem, reinterpret_cast<void**>(&heading));
          result = UB_AppendItem(list, result, heading);
        }
        return result;
      });
    } catch (...) {
      return E_FAIL;
    }
  }

 protected:
  // A changed or opened workspace makes the item follow its root. The edit question is about the
  // current workspace's file, whose name is asked for here and may differ from this item's path.
  void OnProjectNotify(uint32_t code, void*, int32_t* answer) override {
    if (code == kWorkspaceChanged || code == kWorkspaceOpened) {
      FollowRoot();
    } else if (code == kWorkspaceEdit && answer) {
      wchar_t path[1024] = {};
      if (SyGetWorkspaceFileName(path, 1024) > 0) RefuseReadOnlyEdit(path, 30637, answer);
    }
  }

 private:
  void UpdateState() { SetImage(3, ST_ModuleStatus(Host(), static_cast<IUB_ProviderItem*>(this))); }
  UB_LiveCount m_live{L"CFP_Workspace"};
};

// ---- Targets.

class CFP_Target final : public CFP_ProjectItem {
 public:
  CFP_Target(IUnknown* host, IKX_PropertySet* url, int32_t image, bool detached)
      : CFP_ProjectItem(host, url, detached) {
    SetHasChildrenFlag(1);
    SetTypeFromStringId(30507);
    const std::wstring path = Url(L"path");
    std::wstring label = path;
    const size_t slash = path.find_last_of(L'\\');
    // An attached target shows its whole path. A detached one shows the file name, so
    // "C:\p\shop.kxt" becomes "shop.kxt", unless the path contains a closing bracket.
    if (detached && path.find(L')') == std::wstring::npos && slash != std::wstring::npos)
      label = path.substr(slash + 1);
    SetLabel(label);
    ReadFacts(path);
    UpdateState();
    // The caller passes -1 to get the common target image; another index is used as given.
    if (image == -1) image = KeyImage(host, kTargetImages, 9002);
    for (int slot = 0; slot < 3; ++slot) SetImage(slot, image);
  }

  STDMETHODIMP EnumChildren(IKcEnumUnknown** children) override {
    if (!children) return E_POINTER;
    *children = nullptr;
    try {
      return FP_FillList(children, [&](IKcObjectList* list) {
        bool root = false;
        int32_t targetRoot = 0;
        // A detached or unsubscribed target asks nothing. Both answers then stay false, and only
        // the parents heading is listed.
        if (!Detached() && Publisher()) {
          root = WorkspaceRoot();
          Publish(kTargetRoot, &targetRoot);
        }
        IUB_ProviderItem* parents = nullptr;
        HRESULT result = GetParentExpansions(&parents);
        result = UB_AppendItem(list, result, parents);
        if (SUCCEEDED(result) && (root || targetRoot)) {
          IUnknown* heading = nullptr;
          // The URL's text decides the first heading: folders if it contains ".kxt", libraries
          // otherwise. The files heading follows in both cases.
          const bool folders = UB_UrlToText(UrlBag()).find(L".kxt") != std::wstring::npos;
          const HRESULT made = folders ? FP_CreateFolderExpansions(Host(), UrlBag(), IID_IUB_ProviderItem,
                                                                   reinterpret_cast<void**>(&heading))
                                       : PL_CreateLibraryExpansions(Host(), UrlBag(), IID_IUB_ProviderItem,
                                                                    reinterpret_cast<void**>(&heading));
          result = UB_AppendItem(list, made, heading);
          if (SUCCEEDED(result)) {
            // The pointer is cleared before reuse, so a creator that fails without writing to it
            // does not leave the first heading in it.
            heading = nullptr;
            result =
                FP_CreateFileExpansions(Host(), UrlBag(), IID_IUB_ProviderItem, reinterpret_cast<void**>(&heading));
            result = UB_AppendItem(list, result, heading);
          }
        }
        return result;
      });
    } catch (...) {
      return E_FAIL;
    }
  }

  IUnknown* GetPublisher() override { return Publisher(); }

 protected:
  // Workspace changes do not alter a target. It still subscribes, because it needs the publisher
  // for its questions.
  void OnProjectNotify(uint32_t, void*, int32_t*) override {}

 private:
  // The engine's state of a target of the workspace model, else the Git/SVN module's.
  void UpdateState() {
    int state = -1;
    // Source control of the item takes precedence, and the module is asked only when there is
    // none. If there is one but the target is not found by its path, the state stays -1.
    IKX_SourceControl* scc = PL_ItemSourceControl(this);
    if (scc) {
      CPL_ViewLookups view(Host());
      if (view.GetItemByPath(this)) {
        int multi = 0;
        scc->IsMultiCheckout(&multi);
        // ResolveTarget is called only after GetItemByPath has succeeded on the same lookup
        // object. A failed IsMultiCheckout leaves the value 0, which counts as single checkout.
        state = LP_StateImageIndex(view.ResolveTarget(scc, this), multi != 0);
      }
      scc->Release();
    } else {
      state = ST_ModuleStatus(Host(), static_cast<IUB_ProviderItem*>(this));
    }
    SetImage(3, state);
  }
  UB_LiveCount m_live{L"CFP_Target"};
};

// ---- Headings.

class CFP_WorkspaceExpansions final : public CUB_ExpansionItem {
 public:
  CFP_WorkspaceExpansions(IUnknown* host, IKX_PropertySet* url) : CUB_ExpansionItem(host, url) {
    MarkHeading();
    SetTypeFromStringId(30503);
    SetLabel(ST_Text(30503));
  }
  STDMETHODIMP HasChildren(int32_t* value) override {
    if (!value) return E_INVALIDARG;
    if (UB_UrlToText(UrlBag()).find(L".kxw") != std::wstring::npos) return S_OK;
    ISyWorkspace* workspace = WorkspaceModel(Host());
    if (!workspace) return E_FAIL;
    workspace->Release();
    // The flag is only raised here, not lowered; a model without targets leaves it as it was.
    if (HasTargets(Host())) SetHasChildrenFlag(1);
    *value = HasChildrenFlag();
    return S_OK;
  }
  STDMETHODIMP EnumChildren(IKcEnumUnknown** children) override {
    if (children) *children = nullptr;
    // This heading does not list anything itself, even when HasChildren has reported children.
    return E_FAIL;
  }

 private:
  UB_LiveCount m_live{L"CFP_WorkspaceExpansions"};
};

class CFP_TargetExpansions final : public CUB_ExpansionItem {
 public:
  CFP_TargetExpansions(IUnknown* host, IKX_PropertySet* url) : CUB_ExpansionItem(host, url) {
    MarkHeading();
    SetTypeFromStringId(30507);
    SetLabel(ST_Text(30507));
  }
  STDMETHODIMP HasChildren(int32_t* value) override {
    if (!value) return E_INVALIDARG;
    SetHasChildrenFlag(1);
    ISyWorkspace* workspace = WorkspaceModel(Host());
    if (workspace) {
      *value = 1;
      workspace->Release();
    }
    return S_OK;
  }
  // The workspace model's targets, in its order, for a workspace URL (its "path" names a
  // ".kxw" file).
  STDMETHODIMP EnumChildren(IKcEnumUnknown** children) override {
    if (!children) return E_POINTER;
    *children = nullptr;
    // Any other URL is refused before the workspace model is touched.
    if (Url(L"path").find(L".kxw") == std::wstring::npos) return E_FAIL;
    ISyWorkspace* workspace = WorkspaceModel(Host());
    if (!workspace) return E_FAIL;
    try {
      IKcObjectList* list = nullptr;
      if (FAILED(KcObjectListCreate(&list)) || !list) {
        workspace->Release();
        return E_POINTER;
      }
      HRESULT result = S_OK;
      ISyTargetEnum* targets = nullptr;
      if (SUCCEEDED(workspace->EnumTargets(&targets)) && targets) {
        ISyTarget* target = nullptr;
        // While the web-forms switch is off, web-form targets (kind 4) are left out.
        const bool webForms = KcWebFormsEnabled() != 0;
        while (SUCCEEDED(result) && targets->Next(1, &target, nullptr) == S_OK && target) {
          int kind = -1;
          // A target whose kind cannot be read is kept. Only a kind read successfully as 4 is
          // skipped.
          if (!webForms && SUCCEEDED(target->GetKind(&kind)) && kind == 4) {
            target->Release();
            // Each Next must start from a null pointer, since the loop condition tests it; the
            // skipped target has already been released.
            target = nullptr;
            continue;
          }
          IKX_PropertySet* bag = nullptr;
          IUnknown* item = nullptr;
          // The child's URL starts from the heading's own, with the target's path in place of the
          // workspace's.
          HRESULT made = UB_UrlEdit(UrlBag(), {{L"path", UB_TargetPath(target)}, {L"type", std::nullopt}}, &bag);
          if (SUCCEEDED(made)) {
            // The -1 selects the common target image, and false makes the child an attached item
            // that subscribes to notifications.
            made =
                FP_NewItem<CFP_Target>(IID_IUB_ProviderItem, reinterpret_cast<void**>(&item), Host(), bag, -1, false);
            bag->Release();
          }
          // A failure in making the URL or the item passes through here into the loop condition
          // and ends the enumeration.
          result = UB_AppendItem(list, made, item);
          target->Release();
          target = nullptr;
        }
        targets->Release();
      }
      workspace->Release();
      // One failed target discards the whole list, so the tree does not show a partial set. A
      // model without targets is no failure and gives an empty list.
      if (FAILED(result)) {
        list->Release();
        return E_FAIL;
      }
      return UB_FinishList(list, children);
    } catch (...) {
      workspace->Release();
      return E_FAIL;
    }
  }

 private:
  UB_LiveCount m_live{L"CFP_TargetExpansions"};
};

// The current library list's paths: split at ";" and line feeds, the first of paths equal
// ignoring case kept.
std::vector<std::wstring> LibraryListPaths(IUnknown* host) {
  std::vector<std::wstring> paths;
  auto* context = static_cast<SyIdeContext*>(ST_Service(host, IID_ISyIdeContext));
  if (!context) context = SyGetIdeContext();
  wchar_t* text = context ? PL_CheckLibraryInList(context) : nullptr;
  if (!text) return paths;
  // The text is copied so that the pool string can be freed before the splitting starts.
  std::wstring list(text);
  KcPoolFree(context->pool, text);
  std::set<std::wstring> seen;
  size_t start = 0;
  // For "A;a" and "B" on the next line, the result is A and B: the key "a" is already known when
  // the second entry comes. The position may equal the size, which gives one last empty piece that
  // is skipped, and the step past it ends the loop.
  while (start <= list.size()) {
    size_t end = list.find_first_of(L";\n", start);
    if (end == std::wstring::npos) end = list.size();
    std::wstring path = list.substr(start, end - start);
    // Splitting at line feeds leaves the carriage return of a Windows line end on the path, and it
    // would make equal paths differ.
    if (!path.empty() && path.back() == L'\r') path.pop_back();
    std::wstring key = path;
    // Only the key is lowered; the path keeps the spelling of its first appearance.
    for (wchar_t& c : key) c = static_cast<wchar_t>(towlower(c));
    if (!path.empty() && seen.insert(key).second) paths.push_back(path);
    start = end + 1;
  }
  return paths;
}

// The "Library List Libraries" heading, or (of a report project) the "Gridvale Project"
// heading: the current library list's libraries, each once.
class CFP_LibraryListExpansions final : public CUB_ExpansionItem {
 public:
  // One class serves both headings. The project flag picks the text, the name it is counted under
  // and how an empty list is treated.
  CFP_LibraryListExpansions(IUnknown* host, IKX_PropertySet* url, bool project)
      : CUB_ExpansionItem(host, url),
        m_project(project),
        m_live(project ? L"CFP_GVProjectExpansions" : L"CFP_LibraryListExpansions") {
    MarkHeading();
    SetTypeFromStringId(project ? 30699 : 30492);
    SetLabel(ST_Text(project ? 30699 : 30492));
  }
  // A report project's heading without a library list: 0 (the flag too).
  STDMETHODIMP HasChildren(int32_t* value) override {
    if (!value) return E_INVALIDARG;
    const bool any = !LibraryListPaths(Host()).empty();
    // An ordinary heading with an empty list keeps the flag it already has.
    if (any) SetHasChildrenFlag(1);
    else if (m_project) SetHasChildrenFlag(0);
    *value = HasChildrenFlag();
    return S_OK;
  }
  STDMETHODIMP EnumChildren(IKcEnumUnknown** children) override {
    if (!children) return E_POINTER;
    *children = nullptr;
    try {
      // The list is read afresh at each expansion, so a change since HasChildren was asked shows
      // up here. If it has become empty, the call fails.
      const std::vector<std::wstring> paths = LibraryListPaths(Host());
      if (paths.empty()) return E_FAIL;
      return FP_FillList(children, [&](IKcObjectList* list) {
        // For the ordinary heading this is the type text of the library list item, not of the
        // heading itself.
        const std::wstring parentType = ST_Text(m_project ? 30699 : 30491);
        for (const std::wstring& path : paths) {
          IKX_PropertySet* bag = nullptr;
          // The URL is built from nothing, not from the heading's bag, so it carries only these
          // three values.
          const HRESULT made = UB_UrlEdit(
              nullptr, {{L"service", std::wstring(L"file")}, {L"path", path}, {L"parentType", parentType}}, &bag);
          // One library that cannot be added fails the whole listing.
          if (FAILED(ST_AppendLibrary(list, Host(), made, bag, L" "))) return E_FAIL;
        }
        return S_OK;
      });
    } catch (...) {
      return E_FAIL;
    }
  }

 private:
  bool m_project;
  UB_LiveCount m_live;
};

class CFP_LibraryList final : public CUB_ObjectItem {
 public:
  CFP_LibraryList(IUnknown* host, IKX_PropertySet* url) : CUB_ObjectItem(host, url) {
    SetHasChildrenFlag(1);
    SetTypeFromStringId(30491);
    SetLabel(ST_Text(30491));
    // The image index is shared by the items of this class and looked up again only when
    // m_live.First() answers true; the others reuse the stored value. A missing service or a
    // failed lookup leaves -1.
    if (m_live.First()) {
      IKX_SysImageService* images = static_cast<IKX_SysImageService*>(Service(IID_IKX_SysImageService));
      s_image = -1;
      if (images && FAILED(images->GetImageIndex(1118, &s_image))) s_image = -1;
      if (images) images->Release();
    }
    SetImage(0, s_image);
    SetImage(2, s_image);
  }
  STDMETHODIMP EnumChildren(IKcEnumUnknown** children) override {
    if (!children) return E_POINTER;
    *children = nullptr;
    return FP_FillList(children, [&](IKcObjectList* list) {
      IUnknown* heading = nullptr;
      // The heading gets the list item's own URL bag; false selects the ordinary heading, not the
      // project one.
      const HRESULT made = FP_NewItem<CFP_LibraryListExpansions>(
          IID_IUB_ProviderItem, reinterpret_cast<void**>(&heading), Host(), UrlBag(), false);
      return UB_AppendItem(list, made, heading);
    });
  }

 private:
  static inline int s_image = -1;
  UB_LiveCount m_live{L"CFP_LibraryList"};
};

}  // namespace

HRESULT ST_CreateWorkspace(IUnknown* host, IKX_PropertySet* url, int32_t detached, REFIID iid, void** out) {
  return FP_NewUrlItem<CFP_Workspace>(iid, out, host, url, detached != 0);
}

// An image of -1 gives the common target image. A nonzero detached value makes an item without
// notifications, whose children are limited to the parents heading.
HRESULT ST_CreateTarget(IUnknown* host, IKX_PropertySet* url, int32_t image, int32_t detached, REFIID iid, void** out) {
  return FP_NewUrlItem<CFP_Target>(iid, out, host, url, image, detached != 0);
}

extern "C" {

HRESULT WINAPI FP_CreateWorkspaceExpansions(IUnknown* host, IKX_PropertySet* url, REFIID iid, void** out) {
  return FP_NewUrlItem<CFP_WorkspaceExpansions>(iid, out, host, url);
}

HRESULT WINAPI FP_CreateTargetExpansions(IUnknown* host, IKX_PropertySet* url, REFIID iid, void** out) {
  return FP_NewUrlItem<CFP_TargetExpansions>(iid, out, host, url);
}

HRESULT WINAPI FP_CreateLibraryListItem(IUnknown* host, IKX_PropertySet* url, REFIID iid, void** out) {
  return FP_NewUrlItem<CFP_LibraryList>(iid, out, host, url);
}

HRESULT WINAPI FP_CreateLibraryListExpansions(IUnknown* host, IKX_PropertySet* url, REFIID iid, void** out) {
  return FP_NewUrlItem<CFP_LibraryListExpansions>(iid, out, host, url, false);
}

// The same class as the ordinary library-list heading; only the flag differs.
HRESULT WINAPI FP_CreateGVProjectExpansions(IUnknown* host, IKX_PropertySet* url, REFIID iid, void** out) {
  return FP_NewUrlItem<CFP_LibraryListExpansions>(iid, out, host, url, true);
}

}  // extern "C"
