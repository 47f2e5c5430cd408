// The library painter's Set Root dialog (what a browser view shows at its root: the
// computer, the workspace or report project, the library list, a directory, a library, the
// selection or the shown folder's parent) and its Select Directory dialog (a tree of drives
// and folders), run by the view's command 20083.
#include <windows.h>

#include <cwchar>
#include <string>

#include "browser/item_url.h"
#include "browser/provider_item.h"
#include "entry_utilities.h"
#include "gitsvn/front_end.h"
#include "kxcommon/kc_file.h"
#include "systemtree/file_items.h"
#include "systemtree/library_utilities.h"
#include "systemtree/workspace_items.h"
#include "view/command_table.h"
#include "view/library_view.h"
#include "view/service_site.h"

extern "C" {
HRESULT WINAPI PL_CreateLibraryItem(IUnknown* host, IKX_PropertySet* url, int32_t flags, REFIID iid, void** out);
HRESULT WINAPI FP_CreateWorkspaceItem(IUnknown* host, IKX_PropertySet* url, int32_t flags, REFIID iid, void** out);
HRESULT WINAPI PL_CreateTreeBrowser(IUnknown* host, REFIID iid, HWND parent, void** out);
}

namespace {

constexpr UINT kRootList = 10150, kRootPath = 10152, kRootBrowse = 10129, kPlaceholder = 10000;

// The root choices: the list line's item data.
enum RootChoice : LPARAM {
  kComputer = 0,
  kLibraryList = 1,
  kDirectory = 2,
  kLibrary = 3,
  kSelection = 4,
  kUpOneLevel = 5,
  kWorkspace = 6,
};

// This is a plain cast: no interface is asked for and no reference is added, so the host passed in
// must already point to a service provider, and the result lives only as long as the host does.
ISyServiceProvider* Provider(IUnknown* host) { return reinterpret_cast<ISyServiceProvider*>(host); }

// Tests only for presence: the service's reference is given back at once, so callers that need the
// service must query it again. A null host counts as having none.
bool HasService(IUnknown* host, REFIID id) {
  IUnknown* service = nullptr;
  if (!host || FAILED(Provider(host)->QueryService(id, reinterpret_cast<void**>(&service))) || !service) return false;
  service->Release();
  return true;
}

// The host's own context wins over the global one. Callers test the result for null and don't
// release it.
SyIdeContext* IdeContextOf(IUnknown* host) {
  SyIdeContext* context = nullptr;
  if (host && SUCCEEDED(Provider(host)->QueryService(IID_ISyIdeContext, reinterpret_cast<void**>(&context))) && context)
    return context;
  return SyGetIdeContext();
}

IKX_PropertySet* FileURL(const std::wstring& path, const wchar_t* type = nullptr) {
  IKX_PropertySet* url = nullptr;
  if (type) {
    if (FAILED(UB_UrlEdit(nullptr, {{L"service", L"file"}, {L"path", path}, {L"type", std::wstring(type)}}, &url)))
      url = nullptr;
  } else if (path.empty()) {
    if (FAILED(UB_UrlFromText(L"file://", &url))) url = nullptr;
  } else if (FAILED(UB_UrlEdit(nullptr, {{L"service", L"file"}, {L"path", path}}, &url))) {
    url = nullptr;
  }
  return url;
}

// An item of the creator over the URL; null when it gives none.
template <class Creator>
IUB_ProviderItem* MakeItem(IKX_PropertySet* url, Creator create) {
  // Takes over the caller's URL reference and releases it whether or not an item was made, so a
  // FileURL result can be passed straight in. A null URL skips the creator. The caller owns the
  // returned item.
  IUB_ProviderItem* item = nullptr;
  if (!url || FAILED(create(url, &item))) item = nullptr;
  if (url) url->Release();
  return item;
}

IUB_ProviderItem* ComputerItem(IUnknown* host) {
  return MakeItem(FileURL(L""), [host](IKX_PropertySet* url, IUB_ProviderItem** item) {
    return PL_CreateComputerItem(host, url, IID_IUB_ProviderItem, reinterpret_cast<void**>(item));
  });
}

std::wstring ItemText(IUnknown* item, const wchar_t* key) { return item ? UB_PropertyText(item, key) : L""; }

// The buffer holds 260 characters and the terminator; longer text is cut. An empty control gives
// an empty string.
std::wstring DialogText(HWND dialog, UINT id) {
  wchar_t text[261] = {};
  GetDlgItemTextW(dialog, id, text, 261);
  return text;
}

std::wstring CurrentDirectory() {
  wchar_t text[MAX_PATH + 1] = {};
  // The call returns the length without the terminator when the text fits, but the size it needs
  // when it doesn't. A result above MAX_PATH therefore means the buffer holds no usable path, and
  // an empty string is returned.
  const DWORD length = GetCurrentDirectoryW(MAX_PATH + 1, text);
  return length && length <= MAX_PATH ? std::wstring(text) : std::wstring();
}

bool FileExists(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  // A directory of that name doesn't count, so a folder typed as a library is turned down in
  // CarryOut.
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

void Warn(HWND owner, UINT id) {
  SyMessageBox(SyGetIdeContext(), owner, PL_LoadText(30079, 81).c_str(), MB_OK | MB_ICONEXCLAMATION,
               SourceControlNS::ThisModule(), id);
}

// A modal dialog that Browse keeps on its stack. InitTree fills it with a tree browser, and both
// the OK button and an open notice from the tree end in Accept, which stores the path and closes
// the dialog.
class CPL_SelectDirectoryDialog final : public PLDialog, public IKX_Subscriber {
 public:
  CPL_SelectDirectoryDialog(IUnknown* host, HWND owner, const std::wstring& path) : PLDialog(owner), m_path(path) {
    m_template = 8150;
    // The dialog's tree publishes on a publisher of its own, reached through a site of its
    // own over the caller's host: the caller's browsers keep theirs.
    m_site = CPL_ServiceSite::Create(Provider(host));
    if (SUCCEEDED(KX_CreatePublisher(&m_publisher)) && m_publisher) {
      // The publisher has to be on the site before InitTree creates the tree over that site,
      // otherwise the tree couldn't find it there and its open notices wouldn't reach OnNotify.
      if (m_site) m_site->RegisterService(IID_IKX_Publisher, m_publisher);
      m_publisher->Subscribe(this);
    }
  }
  ~CPL_SelectDirectoryDialog() override {
    if (m_publisher) {
      // The site was given the publisher too, so the Release below need not be the last one.
      // Unsubscribing first makes sure a publisher that lives on holds no pointer to a destroyed
      // dialog.
      m_publisher->Unsubscribe(this);
      m_publisher->Release();
    }
    if (m_site) {
      m_site->CloseServices();
      m_site->Release();
    }
  }
  // A copy would release the site and the publisher a second time, and the subscription is tied to
  // this object's address.
  CPL_SelectDirectoryDialog(const CPL_SelectDirectoryDialog&) = delete;
  CPL_SelectDirectoryDialog& operator=(const CPL_SelectDirectoryDialog&) = delete;

  // The chosen path after DoModal returned IDOK; otherwise still the path given to the
  // constructor.
  const std::wstring& Path() const { return m_path; }

  // IKX_Subscriber: the dialog object is the caller's; the count only follows the publisher.
  STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (iid != IID_IUnknown && iid != IID_IKX_Subscriber) return E_NOINTERFACE;
    *object = static_cast<IKX_Subscriber*>(this);
    AddRef();
    return S_OK;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&m_references)); }
  STDMETHODIMP_(ULONG) Release() override { return static_cast<ULONG>(InterlockedDecrement(&m_references)); }
  STDMETHODIMP OnNotify(uint32_t code, void* data, int32_t* answer) override {
    if (answer) *answer = 0;
    // m_tree is null before InitTree and after WM_DESTROY, so notices that arrive at those times
    // are ignored.
    if (code != UB_TREE_OPEN || !data || !m_tree) return S_OK;
    IUB_BrowserNotificationData* notice = nullptr;
    IUB_Browser* browser = nullptr;
    if (SUCCEEDED(static_cast<IUnknown*>(data)->QueryInterface(IID_IUB_BrowserNotificationData,
                                                               reinterpret_cast<void**>(&notice))) &&
        notice && SUCCEEDED(notice->GetBrowser(&browser)) && browser) {
      // Only an open in this dialog's own tree counts as OK. EndDialog merely marks the dialog for
      // closing, so the tree isn't torn down while it is still sending this notice.
      if (browser == m_tree) Accept();
      browser->Release();
    }
    if (notice) notice->Release();
    return S_OK;
  }
  STDMETHODIMP OnPublish(uint32_t) override { return S_OK; }

  INT_PTR DialogProc(UINT message, WPARAM wparam, LPARAM) override {
    switch (message) {
      case WM_INITDIALOG:
        CenterWindow();
        InitTree();
        return 1;
      case WM_COMMAND:
        // A button click has 0 in the high word; other control notifications are left to the
        // default handling.
        if (HIWORD(wparam) != 0) return 0;
        if (LOWORD(wparam) == IDOK) Accept();
        else if (LOWORD(wparam) == IDCANCEL) EndDialog(m_dialog, IDCANCEL);
        return 1;
      case WM_DESTROY:
        // WM_DESTROY reaches the dialog before its child windows are destroyed, so the tree's
        // window still exists when the tree is closed.
        if (m_tree) {
          // The dialog's one reference; its window holds its own.
          m_tree->Close();
          m_tree = nullptr;
        }
        return 0;
      default:
        return 0;
    }
  }

 private:
  // If the tree can't be created the dialog still opens, but OK then does nothing, because Accept
  // returns at once without a tree; Cancel still works.
  void InitTree() {
    if (!m_site || FAILED(PL_CreateTreeBrowser(m_site, IID_IUB_Browser, m_dialog, reinterpret_cast<void**>(&m_tree))) ||
        !m_tree) {
      m_tree = nullptr;
      return;
    }
    HWND placeholder = GetDlgItem(m_dialog, kPlaceholder);
    RECT box{};
    GetWindowRect(placeholder, &box);
    // Two points are mapped, so both corners of the rectangle go from screen to dialog coordinates
    // in one call.
    MapWindowPoints(nullptr, m_dialog, reinterpret_cast<POINT*>(&box), 2);
    // Edges are passed, not a width and height, each drawn in by 2 pixels so that the
    // placeholder's border stays visible. A box from (10, 10) to (210, 160) gives 12, 12, 208,
    // 158.
    m_tree->Move(box.left + 2, box.top + 2, box.right - 2, box.bottom - 2);
    // The placeholder goes to the bottom of the window order so that it doesn't cover the tree,
    // which takes up nearly the same area.
    SetWindowPos(placeholder, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    if (IUB_ProviderItem* computer = ComputerItem(m_site)) {
      m_tree->SetRoot(computer);
      computer->Release();
    }
    IKcString* types = nullptr;
    if (SUCCEEDED(KcStringCreate(L"Drive,None,*,Folders;Folder,None,*,Folders;", &types)) && types) {
      m_tree->SetObjectTypeConfiguration(types);
      types->Release();
    }
    if (m_path.empty()) return;
    static const wchar_t* const kTypes[] = {nullptr, L"Folder", L"Drive", nullptr, L"Workspace", L"Target", L"File"};
    // The path's kind picks the URL's type from kTypes. Kind 2 gives "Drive"; kinds 0 and 3, and
    // numbers past the table's end such as 9, give null, and the URL then carries no type. The
    // order of kTypes must therefore follow the numbers GetPathKind returns.
    const unsigned kind = CUB_PathObject().GetPathKind(m_path);
    const wchar_t* type = kind < sizeof kTypes / sizeof kTypes[0] ? kTypes[kind] : nullptr;
    IKX_PropertySet* url = nullptr;
    const bool made =
        type ? SUCCEEDED(
                   UB_UrlEdit(nullptr, {{L"service", L"file"}, {L"path", m_path}, {L"type", std::wstring(type)}}, &url))
             : SUCCEEDED(UB_UrlEdit(nullptr, {{L"service", L"file"}, {L"path", m_path}}, &url));
    if (made && url) m_tree->SelectItem(url, 0);
    if (url) url->Release();
  }

  // Only the first selected item is used. With nothing selected, or an item that has no path, the
  // dialog stays open and m_path is unchanged.
  void Accept() {
    if (!m_tree) return;
    IKcEnumUnknown* items = nullptr;
    IUnknown* first = nullptr;
    std::wstring path;
    if (SUCCEEDED(m_tree->GetSelectedItems(&items)) && items) {
      items->Reset();
      if (items->Next(1, &first, nullptr) == S_OK && first) {
        path = UB_UrlText(first, L"path");
        first->Release();
      }
      items->Release();
    }
    if (path.empty()) return;
    m_path = path;
    // This changes the directory of the whole process; Browse starts from it the next time the
    // path box is empty.
    SetCurrentDirectoryW(m_path.c_str());
    EndDialog(m_dialog, IDOK);
  }

  // Both input and result: the folder to select at the start, then the one accepted.
  std::wstring m_path;
  CPL_ServiceSite* m_site = nullptr;
  IKX_Publisher* m_publisher = nullptr;
  IUB_Browser* m_tree = nullptr;
  LONG m_references = 1;
};

// Shows one list line for each root that is possible at the moment. Each line carries its
// RootChoice as item data, and the later decisions read that value through Chosen, so neither the
// text nor the position of a line matters to them.
class CPL_SetBrowserRootDialog final : public PLDialog {
 public:
  CPL_SetBrowserRootDialog(HWND owner, IUnknown* host, IUB_Browser* browser)
      : PLDialog(owner), m_host(host), m_browser(browser) {
    m_template = 3301;
    // Both references are held for the dialog's life, since the modal loop runs other code that
    // could let go of the host or the browser.
    if (m_host) m_host->AddRef();
    if (m_browser) m_browser->AddRef();
  }
  ~CPL_SetBrowserRootDialog() override {
    if (m_browser) m_browser->Release();
    if (m_host) m_host->Release();
  }
  CPL_SetBrowserRootDialog(const CPL_SetBrowserRootDialog&) = delete;
  CPL_SetBrowserRootDialog& operator=(const CPL_SetBrowserRootDialog&) = delete;

  INT_PTR DialogProc(UINT message, WPARAM wparam, LPARAM) override {
    switch (message) {
      case WM_INITDIALOG:
        Init();
        return 1;
      case WM_COMMAND:
        Command(LOWORD(wparam), HIWORD(wparam));
        return 1;
      case WM_ENTERIDLE:
        RunIdleRequests();
        return 0;
      default:
        return 0;
    }
  }

 private:
  void AddLine(const std::wstring& text, RootChoice choice) {
    HWND list = GetDlgItem(m_dialog, kRootList);
    const LRESULT index = SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    // The data goes to the index that was returned, because a sorted list may put a line elsewhere
    // than at the end. A negative index means the line wasn't added.
    if (index >= 0) SendMessageW(list, LB_SETITEMDATA, static_cast<WPARAM>(index), choice);
  }

  void Init() {
    CenterWindow();
    if (IUB_ProviderItem* computer = ComputerItem(m_host)) {
      AddLine(ItemText(computer, L"Label"), kComputer);
      computer->Release();
    }
    SyIdeContext* context = IdeContextOf(m_host);
    const bool designer = context && (context->mode & SY_MODE_REPORT_PROJECT);
    const bool namedApplication = context && context->application;
    if (designer) {
      // The workspace line appears when its service exists or the context names no application. An
      // ordinary context with an application but no ISyWorkspace gets the library list line
      // instead; in a report project neither line is added in the matching case. With no context
      // at all the workspace line is shown.
      if (HasService(m_host, IID_ISyCurrentProject) || !namedApplication) AddLine(PL_LoadText(30710, 81), kWorkspace);
    } else if (HasService(m_host, IID_ISyWorkspace) || !namedApplication) {
      AddLine(PL_LoadText(30506, 81), kWorkspace);
    } else {
      AddLine(PL_LoadText(30484, 81), kLibraryList);
    }
    AddLine(PL_LoadText(30485, 81), kDirectory);
    AddLine(PL_LoadText(30486, 81), kLibrary);
    if (IUB_ProviderItem* first = FirstSelected()) {
      int32_t visible = 0;
      // FirstSelected returns null without a browser, so m_browser can't be null here. An item
      // without visible children would make an empty root and gets no line.
      if (SUCCEEDED(m_browser->HasVisibleChildren(first, &visible)) && visible)
        AddLine(PL_LoadText(30487, 81), kSelection);
      first->Release();
    }
    int32_t up = 0;
    if (m_browser && SUCCEEDED(m_browser->CanGoUp(&up)) && up) AddLine(PL_LoadText(30488, 81), kUpOneLevel);
    SendDlgItemMessageW(m_dialog, kRootList, LB_SETCURSEL, 0, 0);
    // LB_SETCURSEL sends no LBN_SELCHANGE, so the path controls have to be set by hand here.
    EnablePath(false);
  }

  void EnablePath(bool enable) {
    EnableWindow(GetDlgItem(m_dialog, kRootPath), enable);
    EnableWindow(GetDlgItem(m_dialog, kRootBrowse), enable);
  }

  // Returns -1 when no line is selected, which no RootChoice uses; CarryOut rejects it.
  LPARAM Chosen() const {
    const LRESULT index = SendDlgItemMessageW(m_dialog, kRootList, LB_GETCURSEL, 0, 0);
    if (index < 0) return -1;
    return SendDlgItemMessageW(m_dialog, kRootList, LB_GETITEMDATA, static_cast<WPARAM>(index), 0);
  }

  // The caller owns the returned item. Null means no browser, no selection, or a first item that
  // isn't a provider item.
  IUB_ProviderItem* FirstSelected() const {
    IKcEnumUnknown* items = nullptr;
    IUnknown* first = nullptr;
    IUB_ProviderItem* item = nullptr;
    if (m_browser && SUCCEEDED(m_browser->GetSelectedItems(&items)) && items) {
      items->Reset();
      if (items->Next(1, &first, nullptr) == S_OK && first) {
        if (FAILED(first->QueryInterface(IID_IUB_ProviderItem, reinterpret_cast<void**>(&item)))) item = nullptr;
        first->Release();
      }
      items->Release();
    }
    return item;
  }

  void Command(UINT id, UINT code) {
    if (id == kRootList) {
      const LPARAM choice = Chosen();
      // Only these two choices read the path box, so it and the Browse button are off for the
      // others.
      if (code == LBN_SELCHANGE) EnablePath(choice == kDirectory || choice == kLibrary);
      // The double click is sent on as the dialog's own IDOK command and so runs through CarryOut
      // like the button. A directory or library line doesn't react, since its path has to be
      // entered first.
      if (code == LBN_DBLCLK &&
          (choice == kComputer || choice == kLibraryList || choice == kSelection || choice == kWorkspace))
        SendMessageW(m_dialog, WM_COMMAND, IDOK, reinterpret_cast<LPARAM>(GetDlgItem(m_dialog, IDOK)));
      return;
    }
    if (id == kRootBrowse && code == BN_CLICKED) {
      Browse();
      return;
    }
    // Drops notifications such as the path box's text changes; only button clicks go on.
    if (code != 0) return;
    // When CarryOut returns false, for instance after a warning about the path, the dialog stays
    // open for a correction.
    if (id == IDOK && CarryOut()) EndDialog(m_dialog, IDOK);
    else if (id == IDCANCEL) EndDialog(m_dialog, IDCANCEL);
  }

  void Browse() {
    std::wstring path = DialogText(m_dialog, kRootPath);
    if (path.empty()) path = CurrentDirectory();
    const LPARAM choice = Chosen();
    if (choice == kLibrary) {
      wchar_t buffer[261] = {};
      // Copies at most 260 characters into a zeroed buffer of 261, so the text always ends in a
      // null.
      wcsncpy(buffer, path.c_str(), 260);
      if (KcBrowseResourceDialog(m_dialog, 6, buffer, 261, 0)) SetDlgItemTextW(m_dialog, kRootPath, buffer);
    } else if (choice == kDirectory) {
      CPL_SelectDirectoryDialog directory(m_host, m_dialog, path);
      if (directory.DoModal() == IDOK) SetDlgItemTextW(m_dialog, kRootPath, directory.Path().c_str());
    }
  }

  // Takes over the item's reference. A null item leaves the browser's root as it was, so results
  // of the creators can be passed in unchecked. CarryOut has already made sure there is a browser.
  void SetRoot(IUB_ProviderItem* item) {
    if (!item) return;
    m_browser->SetRoot(item);
    item->Release();
  }

  // The chosen line's root set: true when the dialog ends.
  bool CarryOut() {
    const LPARAM choice = Chosen();
    if (choice < 0 || !m_browser) return false;
    switch (choice) {
      case kComputer:
        SetRoot(ComputerItem(m_host));
        return true;
      case kLibraryList:
        SetRoot(MakeItem(FileURL(L""), [this](IKX_PropertySet* url, IUB_ProviderItem** item) {
          return FP_CreateLibraryListItem(m_host, url, IID_IUB_ProviderItem, reinterpret_cast<void**>(item));
        }));
        return true;
      case kDirectory: {
        const std::wstring path = DialogText(m_dialog, kRootPath);
        // Changing the directory doubles as the check of the path: it fails for a missing folder
        // and also for a path that names a file.
        if (path.empty() || !SetCurrentDirectoryW(path.c_str())) {
          Warn(m_dialog, 30564);
          return false;
        }
        IUB_ProviderManager* manager = nullptr;
        // Here the provider manager picks the kind of item from the URL, where the other choices
        // call a fixed creator.
        if (SUCCEEDED(Provider(m_host)->QueryService(IID_IUB_ProviderManager, reinterpret_cast<void**>(&manager))) &&
            manager) {
          IKX_PropertySet* url = FileURL(path);
          IUB_ProviderItem* item = nullptr;
          // SetRoot releases the item, so only the URL and the manager are released below.
          if (url && SUCCEEDED(manager->CreateItem(url, &item)) && item) SetRoot(item);
          if (url) url->Release();
          manager->Release();
        }
        return true;
      }
      case kLibrary: {
        const std::wstring path = DialogText(m_dialog, kRootPath);
        if (path.empty() || !FileExists(path)) {
          Warn(m_dialog, 30679);
          return false;
        }
        SetRoot(MakeItem(FileURL(path), [this](IKX_PropertySet* url, IUB_ProviderItem** item) {
          return PL_CreateLibraryItem(m_host, url, 0, IID_IUB_ProviderItem, reinterpret_cast<void**>(item));
        }));
        return true;
      }
      case kSelection:
        SetRoot(FirstSelected());
        return true;
      case kUpOneLevel:
        m_browser->GoUp();
        return true;
      case kWorkspace:
        SetRoot(WorkspaceItem());
        return true;
      default:
        return false;
    }
  }

  // Uses the same mode test as Init, so the item matches the line the user saw. The path starts as
  // a text from the resources and gives way to the real file name only when the service exists and
  // a name was returned.
  IUB_ProviderItem* WorkspaceItem() {
    SyIdeContext* context = IdeContextOf(m_host);
    wchar_t file[MAX_PATH + 1] = {};
    if (context && (context->mode & SY_MODE_REPORT_PROJECT)) {
      std::wstring path = PL_LoadText(30704, 81);
      if (HasService(m_host, IID_ISyCurrentProject) && SyGetProjectFileName(file, MAX_PATH + 1) > 0) path = file;
      return MakeItem(FileURL(path), [this](IKX_PropertySet* url, IUB_ProviderItem** item) {
        return FP_CreateGVProjectItem(m_host, url, IID_IUB_ProviderItem, reinterpret_cast<void**>(item));
      });
    }
    std::wstring path = PL_LoadText(30514, 81);
    if (HasService(m_host, IID_ISyWorkspace) && SyGetWorkspaceFileName(file, MAX_PATH + 1) > 0) path = file;
    return MakeItem(FileURL(path), [this](IKX_PropertySet* url, IUB_ProviderItem** item) {
      return FP_CreateWorkspaceItem(m_host, url, 0, IID_IUB_ProviderItem, reinterpret_cast<void**>(item));
    });
  }

  // The IDE's idle requests run while the dialog waits, until a message comes or none is
  // pending (at most a hundred a time).
  void RunIdleRequests() {
    IKX_IdleManager* idle = nullptr;
    if (!m_host || FAILED(Provider(m_host)->QueryService(IID_IKX_IdleManager, reinterpret_cast<void**>(&idle))) ||
        !idle)
      return;
    MSG waiting{};
    // PM_NOREMOVE leaves the waiting message in the queue for the dialog's own loop. DoIdle gets
    // 0, 1, 2 and so on, and any result but S_OK ends the run.
    for (int32_t counter = 0; counter < 100 && !PeekMessageW(&waiting, nullptr, 0, 0, PM_NOREMOVE); ++counter)
      if (idle->DoIdle(static_cast<uint32_t>(counter)) != S_OK) break;
    idle->Release();
  }

  IUnknown* m_host;
  IUB_Browser* m_browser;
};

// 20083: the Set Root dialog over the view's browser.
void RunSetRoot(CPL_View& view, UINT) {
  if (!view.Browser()) return;
  // The dialog takes its own references to the services and the browser and drops them when it
  // goes out of scope after DoModal.
  CPL_SetBrowserRootDialog dialog(view.Window(), view.Services(), view.Browser());
  dialog.DoModal();
}

constexpr PL_ViewCommand kCommands[] = {
    {20083, 20083, RunSetRoot},
};
// Nothing else here names kTable: its constructor receives the rows during static initialisation.
// kCommands is constexpr and so is ready by then, and the row count is computed, so an added row
// is included without further change.
const PL_ViewCommandTable kTable(kCommands, sizeof kCommands / sizeof kCommands[0]);

}  // namespace
