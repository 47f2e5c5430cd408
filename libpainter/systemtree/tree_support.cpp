// What the system tree's items share, the object browser's headings, the paste text of a
// signature, the library-list queries and the painter's dialog base.
#include "tree_support.h"

#include <cwchar>
#include <new>
#include <vector>

#include "gitsvn/library_view.h"
#include "gitsvn/menus.h"
#include "gitsvn/srcctl_module.h"
#include "kxcommon/kc_dialogs.h"
#include "kxcommon/kc_url.h"
#include "library_utilities.h"
#include "sourcecontrol/library_module.h"
#include "sourcecontrol/project_files.h"
#include "system_items.h"

// The host pointer is reinterpreted, not queried, so a caller must pass null or an object that
// really is an ISyServiceProvider. A failed query counts as no service even if it left something
// in the pointer.
void* ST_Service(IUnknown* host, REFIID id) {
  void* service = nullptr;
  if (!host || FAILED(reinterpret_cast<ISyServiceProvider*>(host)->QueryService(id, &service))) service = nullptr;
  return service;
}

// The host's own context wins and the IDE-wide one is the fallback. With neither, the mode is 0,
// so no mode bit tests as set.
uint32_t ST_HostMode(IUnknown* host) {
  auto* context = static_cast<SyIdeContext*>(ST_Service(host, IID_ISyIdeContext));
  if (!context) context = SyGetIdeContext();
  return context ? context->mode : 0;
}

std::wstring ST_Text(UINT id) {
  // The buffer starts zeroed, so an id without a string yields an empty text; a string longer than
  // 255 characters is cut.
  wchar_t text[256] = {};
  LoadStringW(PL_LibraryModule(), id, text, 256);
  return text;
}

std::wstring ST_BagText(IKX_PropertySet* bag, const wchar_t* key) { return UB_PropertyText(bag, key); }

HRESULT ST_PainterMenuActions(IUB_ProviderItem* item, IKcEnumUnknown** actions) {
  if (!actions) return E_POINTER;
  *actions = nullptr;
  return SourceControlNS::EnumMenuActions(SourceControlNS::MenuSystem::Painter, item,
                                          reinterpret_cast<void**>(actions));
}

namespace {

// Broadcasts a code through the host's notification service; the 32-bit answer written
// into the data (0 when nobody answers).
int32_t AskBrowsers(IUnknown* host, IUnknown* sender, uint32_t code, void* data) {
  auto* notify = static_cast<ISyNotify*>(ST_Service(host, IID_ISyNotify));
  if (!notify) return 0;
  int32_t answer = 0;
  notify->Broadcast(sender, code, data, &answer);
  notify->Release();
  return answer;
}

}  // namespace

// The questions go out as broadcasts whose answers stay null or 0 when nobody replies. The
// library-list question comes last, and only after one of the two root tests has passed.
bool ST_BrowseCategories(IUB_ProviderItem* item) {
  CUB_ProviderItem* provider = CUB_ProviderItem::From(item);
  if (!provider) return false;
  IUnknown* host = provider->Host();
  IUnknown* root = nullptr;
  UB_ItemQuery query{item, &root};
  AskBrowsers(host, item, UB_NOTIFY_ITEM_PARENT, &query);
  const bool workspaceRoot = root && !_wcsicmp(UB_PropertyText(root, L"Type").c_str(), L"workspaces");
  if (root) root->Release();
  int32_t targetRoot = 0;
  AskBrowsers(host, item, 0x70000055u, &targetRoot);
  if (!workspaceRoot && !targetRoot) return false;
  int32_t libraryList = 0;
  AskBrowsers(host, item, 0x70000064u, &libraryList);
  return libraryList != 0;
}

int ST_ModuleStatus(IUnknown* host, IUB_ProviderItem* item) {
  using Valid = int(__stdcall*)();
  using Status = int(__stdcall*)(void*, void*);
  // The decorated names spell out the same signatures as the two pointer types: YG is __stdcall, H
  // an int result and PAX0 two untyped pointers. A name and its type must change together, or the
  // call no longer matches the function.
  auto valid = reinterpret_cast<Valid>(
      reinterpret_cast<void*>(SourceControlNS::SrcctlFunction("?DoesSourceControlValid@@YGHXZ")));
  auto status =
      reinterpret_cast<Status>(reinterpret_cast<void*>(SourceControlNS::SrcctlFunction("?GetStatusByItem@@YGHPAX0@Z")));
  // The module is asked only once both functions are found. The same -1 covers a missing function
  // and a module that answers 0.
  if (!valid || !status || !valid()) return -1;
  return status(host, item);
}

// ---- The object browser's items: the object browser's makers, else headings over the bag
// without children.

namespace {

class CBR_Item final : public CUB_ExpansionItem {
 public:
  CBR_Item(IUnknown* host, IKX_PropertySet* url, std::wstring label, std::wstring type)
      : CUB_ExpansionItem(host, url),
        m_live(type == L"Text"       ? L"CBR_TextItem"
               : type == L"Category" ? L"CBR_CategoryItem"
                                     : L"CBR_CategoryExpansion") {
    MarkHeading();
    SetLabel(std::move(label));
    // The move comes last because the initialiser of m_live has already read the type to choose
    // its name; nothing may read the parameter after this line.
    SetTypeText(std::move(type));
  }
  STDMETHODIMP EnumChildren(IKcEnumUnknown** children) override {
    if (!children) return E_POINTER;
    *children = nullptr;
    IKcObjectList* list = nullptr;
    if (FAILED(KcObjectListCreate(&list)) || !list) return E_POINTER;
    return UB_FinishList(list, children);
  }

 private:
  UB_LiveCount m_live;
};

HRESULT CreateBrowserItem(IUnknown* host, IKX_PropertySet* url, std::wstring label, std::wstring type, REFIID iid,
                          void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (!url) return E_INVALIDARG;
  try {
    auto* item = new (std::nothrow) CBR_Item(host, url, std::move(label), std::move(type));
    if (!item) return E_OUTOFMEMORY;
    // QueryInterface takes the caller's reference and the Release after it drops the one from
    // creation. If the interface is refused, no reference is left for the caller and the failure
    // code is returned.
    const HRESULT result = item->QueryInterface(iid, out);
    item->Release();
    return result;
  } catch (...) {
    return E_FAIL;
  }
}

// A borrowed pointer: its owner must keep the table alive while it is installed. The creators test
// the table and their own slot, so a partly filled table works.
const ST_BrowseItemMakers* g_browseMakers = nullptr;

}  // namespace

void ST_SetBrowseItemMakers(const ST_BrowseItemMakers* makers) { g_browseMakers = makers; }

extern "C" {

HRESULT WINAPI CBR_CreateTextItem(IUnknown* host, IKX_PropertySet* url, REFIID iid, void** out) {
  if (g_browseMakers && g_browseMakers->textItem) return g_browseMakers->textItem(host, url, iid, out);
  return CreateBrowserItem(host, url, L"", L"Text", iid, out);
}

HRESULT WINAPI CBR_CreateCategoryItem(IUnknown* host, IKX_PropertySet* url, REFIID iid, void** out) {
  if (g_browseMakers && g_browseMakers->categoryItem) return g_browseMakers->categoryItem(host, url, iid, out);
  std::wstring label;
  try {
    label = ST_BagText(url, L"browse");
  } catch (...) {
    return E_FAIL;
  }
  return CreateBrowserItem(host, url, label, L"Category", iid, out);
}

HRESULT WINAPI CBR_CreateCategoryExpansion(IUnknown* host, IKX_PropertySet* url, REFIID iid, void** out) {
  if (g_browseMakers && g_browseMakers->categoryExpansion)
    return g_browseMakers->categoryExpansion(host, url, iid, out);
  std::wstring label;
  try {
    // One text serves as both label and type.
    label = ST_Text(30609);
  } catch (...) {
    return E_FAIL;
  }
  return CreateBrowserItem(host, url, label, label, iid, out);
}

HRESULT WINAPI PL_BuildPasteSignature(KCPOOL pool, const wchar_t* signature, wchar_t** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (!signature) return E_INVALIDARG;
  const size_t length = wcslen(signature);
  // Each character gives at most itself and one "/*" or "*/": three code units.
  auto* text = static_cast<wchar_t*>(KcPoolAlloc(pool, (3 * length + 1) * sizeof(wchar_t) + 28, nullptr));
  if (!text) return E_OUTOFMEMORY;
  size_t at = 0;
  const wchar_t* open = wcschr(signature, L'(');
  const wchar_t* p = signature;
  for (; *p && p != open; ++p)
    if (*p != L' ') text[at++] = *p;
  // A bare "( )" keeps its blank. "()" needs no such case, since the main loop copies both
  // brackets without opening a comment.
  if (open && !wcscmp(open, L"( )")) {
    wcscpy(text + at, open);
    *out = text;
    return S_OK;
  }
  bool inArgument = false, commented = false;
  int depth = 0;
  // Blanks after a commented argument's last character so far: they follow its "*/" when
  // the argument ends there, so that every argument is commented without its edge blanks.
  size_t blanks = 0;
  for (; *p; ++p) {
    const wchar_t c = *p;
    if (c == L'(' && depth++ == 0) {
      text[at++] = c;
      inArgument = true;
      continue;
    }
    if (depth == 1 && (c == L',' || c == L')')) {
      // "*/" closes a "/*" only: an argument without text gets neither.
      if (commented) text[at++] = L'*', text[at++] = L'/';
      for (; blanks; --blanks) text[at++] = L' ';
      commented = false;
      text[at++] = c;
      inArgument = c == L',';
      if (c == L')') {
        depth = 0;
        wcscpy(text + at, p + 1);
        // The index must move past the copied tail because the terminator is written at it after
        // the loop.
        at += wcslen(p + 1);
        break;
      }
      continue;
    }
    if (c == L')' && depth > 1) --depth;
    if (commented && c == L' ') {
      ++blanks;
      continue;
    }
    // Another character has arrived, so the counted blanks lie inside the argument and go out
    // ahead of it.
    for (; blanks; --blanks) text[at++] = L' ';
    if (inArgument && !commented && c != L' ') {
      text[at++] = L'/', text[at++] = L'*';
      commented = true;
    }
    text[at++] = c;
  }
  for (; blanks; --blanks) text[at++] = L' ';
  text[at] = L'\0';
  *out = text;
  return S_OK;
}

}  // extern "C"

// ---- The library list.

namespace {

// The paths of the current library list: the current target's in the development
// environment (its application library first), else the context's own list.
std::vector<std::wstring> CurrentLibraryList(SyIdeContext* context) {
  std::vector<std::wstring> paths;
  if (!context) return paths;
  ISyServiceProvider* services = SyGetWorkspace();
  ISyWorkspace* workspace = nullptr;
  if (services) {
    services->QueryService(IID_ISyWorkspace, reinterpret_cast<void**>(&workspace));
    services->Release();
  }
  // Without a workspace the list stays empty, which PL_CheckLibraryInList turns into null.
  if (!workspace) return paths;
  ISyTarget* target = nullptr;
  if (SUCCEEDED(workspace->GetCurrentTarget(&target)) && target) {
    std::wstring application, applicationLibrary;
    std::vector<std::wstring> libraries;
    if (SourceControlNS::ReadTargetFile(UB_TargetPath(target).c_str(), application, applicationLibrary, libraries)) {
      if (!applicationLibrary.empty()) paths.push_back(applicationLibrary);
      for (const std::wstring& library : libraries)
        if (_wcsicmp(library.c_str(), applicationLibrary.c_str()) != 0) paths.push_back(library);
    }
    target->Release();
  }
  workspace->Release();
  return paths;
}

}  // namespace

extern "C" {

wchar_t* WINAPI PL_CheckLibraryInList(SyIdeContext* context) {
  try {
    const std::vector<std::wstring> paths = CurrentLibraryList(context);
    if (paths.empty() || !context) return nullptr;
    std::wstring joined;
    for (const std::wstring& path : paths) joined += (joined.empty() ? L"" : L";") + path;
    // The text comes from the context's pool, so the caller frees it there, as PL_IsInLibraryList
    // does.
    return KcPoolStrDup(context->pool, joined.c_str(), nullptr);
  } catch (...) {
    return nullptr;
  }
}

int WINAPI PL_IsInLibraryList(SyIdeContext* context, const wchar_t* path) {
  if (!context || !path || !*path) return 0;
  // With this mode bit set, the answer is 0 unless the context's services offer this one. Only its
  // presence counts, so the reference goes back at once.
  if (context->mode & 0x08) {
    void* service = nullptr;
    constexpr IID project = {0x4D291CC6, 0x070B, 0x11D3, {0x81, 0x0B, 0x00, 0x10, 0x4B, 0xA0, 0x5E, 0x59}};
    if (!context->services || FAILED(context->services->QueryService(project, &service)) || !service) return 0;
    static_cast<IUnknown*>(service)->Release();
  }
  wchar_t* list = PL_CheckLibraryInList(context);
  if (!list) return 0;
  int found = 0;
  for (const wchar_t* start = list; !found;) {
    const wchar_t* end = wcschr(start, L';');
    const size_t length = end ? static_cast<size_t>(end - start) : wcslen(start);
    // The lengths must agree before the texts are compared, so an entry that merely starts with
    // the path does not count: "ab" is not found in "abc;d".
    if (length == wcslen(path) && !_wcsnicmp(start, path, length)) found = 1;
    if (!end) break;
    start = end + 1;
  }
  KcPoolFree(context->pool, list);
  return found;
}

}  // extern "C"

namespace {

// The lookups below the system tree ask the current library list through this library's
// query.
struct InstallLibraryListQuery {
  // The object holds no data. It exists so that this call runs with the library's static
  // initialisers.
  InstallLibraryListQuery() { PL_SetLibraryListQuery(PL_IsInLibraryList); }
} g_installLibraryListQuery;

}  // namespace

// ---- The painter's dialog base.

INT_PTR CALLBACK PL_DialogBoxProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  auto* dialog = reinterpret_cast<PLDialog*>(GetWindowLongPtrW(window, DWLP_USER));
  if (message == WM_INITDIALOG) {
    dialog = reinterpret_cast<PLDialog*>(lparam);
    if (!dialog) return 0;
    SetWindowLongPtrW(window, DWLP_USER, lparam);
    dialog->m_dialog = window;
  }
  // Windows sends some messages, such as WM_SETFONT, before WM_INITDIALOG. No object is stored by
  // then, so they go unhandled.
  if (!dialog) return 0;
  // An exception must not travel through the window procedure into Windows, so it becomes "not
  // handled".
  try {
    return dialog->DialogProc(message, wparam, lparam);
  } catch (...) {
    return 0;
  }
}

PLDialog::~PLDialog() = default;

INT_PTR PLDialog::DoModal() {
  // PL_DialogBoxProc casts this parameter back to PLDialog, so it must be passed as exactly that
  // type.
  return KcDialogBoxParam(PL_LibraryModule(), m_template, m_owner, PL_DialogBoxProc, reinterpret_cast<LPARAM>(this));
}

// A dialog class overrides this; 0 leaves the message to the default dialog handling.
INT_PTR PLDialog::DialogProc(UINT, WPARAM, LPARAM) { return 0; }

void PLDialog::CenterWindow() { KcDlgCenter(m_dialog); }
