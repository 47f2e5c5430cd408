// The web report container generator's property sheet, its page records and its pages.
#include "sheet/wg_sheet.h"

#include <prsht.h>

#include <algorithm>
#include <cwchar>

#include "base/ocg_module.h"
#include "kxdevcore/kxdevcore_generators.h"
#include "kxdbprofiles.h"
#include "kxruntime/rt_session.h"
#include "kxsystem.h"
#include "pages/ocg_pages_first.h"
#include "pages/ocg_sheet.h"

namespace {

void Release(KXIString** field) {
  if (*field) (*field)->Release();
  *field = nullptr;
}

bool SameName(const std::wstring& a, const std::wstring& b) { return _wcsicmp(a.c_str(), b.c_str()) == 0; }

// The index of the combo or list entry equal to the text ignoring case, or -1.
int FindEntry(HWND control, UINT countMessage, UINT lengthMessage, UINT textMessage, const std::wstring& text) {
  const int count = static_cast<int>(SendMessageW(control, countMessage, 0, 0));
  for (int i = 0; i < count; ++i) {
    const int length = static_cast<int>(SendMessageW(control, lengthMessage, static_cast<WPARAM>(i), 0));
    std::wstring item(static_cast<size_t>(std::max(length, 0)) + 1, L'\0');
    SendMessageW(control, textMessage, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(item.data()));
    item.resize(wcslen(item.c_str()));
    if (SameName(item, text)) return i;
  }
  return -1;
}

int FindComboEntry(HWND combo, const std::wstring& text) {
  return FindEntry(combo, CB_GETCOUNT, CB_GETLBTEXTLEN, CB_GETLBTEXT, text);
}

std::wstring ComboText(HWND combo, int index) {
  const int length = static_cast<int>(SendMessageW(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0));
  if (length < 0) return std::wstring();
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  SendMessageW(combo, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
  text.resize(wcslen(text.c_str()));
  return text;
}

// The decimal value of the text (0 when it holds none).
int32_t Decimal(const std::wstring& text) { return static_cast<int32_t>(wcstol(text.c_str(), nullptr, 10)); }

}  // namespace

// ---- Records.

KXGGVGGeneralInfo::~KXGGVGGeneralInfo() {
  Release(&packageName);
  Release(&comments);
  Release(&componentName);
}
void KXGGVGGeneralInfo::Destroy(int freeSelf) { KXGDestroy(this, freeSelf); }

KXGGVGOclServerInfo::~KXGGVGOclServerInfo() {
  Release(&profileName);
  Release(&hostName);
  Release(&loginId);
  Release(&password);
}
void KXGGVGOclServerInfo::Destroy(int freeSelf) { KXGDestroy(this, freeSelf); }

KXGGVGDatabaseInfo::~KXGGVGDatabaseInfo() { Release(&profileName); }
void KXGGVGDatabaseInfo::Destroy(int freeSelf) { KXGDestroy(this, freeSelf); }

KXGGVGAdvancedInfo::~KXGGVGAdvancedInfo() { Release(&liveEditLibraries); }
void KXGGVGAdvancedInfo::Destroy(int freeSelf) { KXGDestroy(this, freeSelf); }

HRESULT KXGGVGDatabaseProfileNames(KXIStringList** names) {
  if (!names) return KXG_FAIL;
  *names = nullptr;
  SyIdeContext* context = SyGetIdeContext();
  if (!context || !context->services) return KXG_FAIL;
  IDBProfileManager* manager = nullptr;
  HRESULT status = context->services->QueryService(IID_IDBProfileManager, reinterpret_cast<void**>(&manager));
  if (FAILED(status) || !manager) return FAILED(status) ? status : KXG_FAIL;
  IKcEnumUnknown* profiles = nullptr;
  status = manager->GetProfileNames(&profiles);
  manager->Release();
  if (FAILED(status) || !profiles) return FAILED(status) ? status : KXG_FAIL;
  KXIStringList* list = nullptr;
  status = CreateKXIStringList(&list);
  if (SUCCEEDED(status) && list) {
    profiles->Reset();
    IUnknown* item = nullptr;
    while (profiles->Next(1, &item, nullptr) == S_OK && item) {
      IKcString* name = nullptr;
      if (SUCCEEDED(item->QueryInterface(IID_IKcString, reinterpret_cast<void**>(&name))) && name) {
        KXIString* copy = nullptr;
        if (CreateKXIString(KXGOCGText(name).c_str(), &copy) == 0 && copy) {
          list->Add(copy);
          copy->Release();
        }
        name->Release();
      }
      item->Release();
      item = nullptr;
    }
    *names = list;
  }
  profiles->Release();
  return *names ? 0 : KXG_FAIL;
}

// ---- General.

KXGGVGGeneralPage::~KXGGVGGeneralPage() { Release(&focusPackage); }

INT_PTR KXGGVGGeneralPage::DialogProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_VSCROLL && lParam &&
      GetDlgCtrlID(reinterpret_cast<HWND>(lParam)) == static_cast<int>(KXGVG_IDC_TIMEOUT_SPIN)) {
    int value = Decimal(ItemString(KXGVG_IDC_TIMEOUT));
    if (LOWORD(wParam) == SB_LINEUP) ++value;
    if (LOWORD(wParam) == SB_LINEDOWN) --value;
    SetItemString(KXGVG_IDC_TIMEOUT, std::to_wstring(std::max(value, 0)));
    return 0;
  }
  return KXGGVGDialog::DialogProc(message, wParam, lParam);
}

INT_PTR KXGGVGGeneralPage::OnInitDialog() {
  SetTrackChanges(0);
  SetItemString(KXGVG_IDC_PACKAGE, KXGOCGText(info.packageName));
  SetItemString(KXGVG_IDC_COMMENTS, KXGOCGText(info.comments));
  SetItemString(KXGVG_IDC_COMPONENT, KXGOCGText(info.componentName));
  SetChecked(KXGVG_IDC_POOLING, info.instancePooling != 0);
  SetChecked(KXGVG_IDC_THREAD_SAFE, info.threadSafe != 0);
  SetItemString(KXGVG_IDC_TIMEOUT, std::to_wstring(info.timeout));
  SetTrackChanges(1);
  return KXGGVGDialog::OnInitDialog();
}

INT_PTR KXGGVGGeneralPage::OnCommand(UINT code, UINT id, HWND control) {
  if (static_cast<int>(id) == KXGVG_IDC_PACKAGE && code == EN_SETFOCUS) {
    KXGOCGSetString(&focusPackage, ItemString(KXGVG_IDC_PACKAGE));
  } else if (static_cast<int>(id) == KXGVG_IDC_PACKAGE && code == EN_KILLFOCUS) {
    std::wstring package = ItemString(KXGVG_IDC_PACKAGE);
    if (package.find(L' ') != std::wstring::npos) {
      MessageBoxText(LoadText(KXGVG_IDS_PACKAGE_SPACES), LoadText(KXGVG_IDS_CAPTION), MB_OK);
      package.erase(std::remove(package.begin(), package.end(), L' '), package.end());
      SetItemString(KXGVG_IDC_PACKAGE, package);
    }
  }
  return KXGGVGDialog::OnCommand(code, id, control);
}

int KXGGVGGeneralPage::IsAllowChanges() {
  MarkUnchanged();
  KXGOCGSetString(&info.packageName, ItemString(KXGVG_IDC_PACKAGE));
  KXGOCGSetString(&info.comments, ItemString(KXGVG_IDC_COMMENTS));
  KXGOCGSetString(&info.componentName, ItemString(KXGVG_IDC_COMPONENT));
  info.instancePooling = IsChecked(KXGVG_IDC_POOLING) ? 1 : 0;
  info.threadSafe = IsChecked(KXGVG_IDC_THREAD_SAFE) ? 1 : 0;
  info.timeout = Decimal(ItemString(KXGVG_IDC_TIMEOUT));
  return 1;
}

// ---- Server Host.

void KXGGVGOclServerPage::FillProfiles() const {
  KXGOCGFillProfileList(GetDlgItem(Window(), KXGVG_IDC_PROFILE), kOcgServerProfiles);
}

void KXGGVGOclServerPage::LoadSelectedProfile() const {
  HWND combo = GetDlgItem(Window(), KXGVG_IDC_PROFILE);
  const int selected = static_cast<int>(SendMessageW(combo, CB_GETCURSEL, 0, 0));
  if (selected == CB_ERR) return;
  // The combo box shows the chosen entry itself.
  KXGOCGLoadProfileFields(Window(), ComboText(combo, selected), KXGVG_IDC_LOGIN, KXGVG_IDC_PASSWORD, KXGVG_IDC_HOST,
                          KXGVG_IDC_PORT);
  SetChecked(KXGVG_IDC_SAVE_LOGIN, info.saveLogin != 0);
}

INT_PTR KXGGVGOclServerPage::OnInitDialog() {
  SetTrackChanges(0);
  HWND combo = GetDlgItem(Window(), KXGVG_IDC_PROFILE);
  FillProfiles();
  const std::wstring profile = KXGOCGText(info.profileName);
  SetWindowTextW(combo, profile.c_str());
  const int at = FindComboEntry(combo, profile);
  if (at >= 0) SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(at), 0);
  SetItemString(KXGVG_IDC_HOST, KXGOCGText(info.hostName));
  SetItemString(KXGVG_IDC_PASSWORD, KXGOCGText(info.password));
  SetItemString(KXGVG_IDC_LOGIN, KXGOCGText(info.loginId));
  SetItemString(KXGVG_IDC_PORT, std::to_wstring(info.port));
  SetChecked(KXGVG_IDC_SAVE_LOGIN, info.saveLogin != 0);
  SetTrackChanges(1);
  return KXGGVGDialog::OnInitDialog();
}

INT_PTR KXGGVGOclServerPage::OnCommand(UINT code, UINT id, HWND control) {
  if (static_cast<int>(id) == KXGVG_IDC_PROFILE && code == CBN_SELCHANGE) LoadSelectedProfile();
  return KXGGVGDialog::OnCommand(code, id, control);
}

int KXGGVGOclServerPage::RefreshProfiles() {
  HWND combo = Window() ? GetDlgItem(Window(), KXGVG_IDC_PROFILE) : nullptr;
  if (!combo) return 0;
  wchar_t kept[256] = L"";
  GetWindowTextW(combo, kept, 256);
  SendMessageW(combo, CB_RESETCONTENT, 0, 0);
  FillProfiles();
  SetWindowTextW(combo, L"");
  const int at = FindComboEntry(combo, kept);
  SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(at), 0);
  const int tracking = TrackChanges();
  SetTrackChanges(0);
  LoadSelectedProfile();
  SetTrackChanges(tracking);
  return 0;
}

int KXGGVGOclServerPage::IsAllowChanges() {
  MarkUnchanged();
  KXGOCGSetString(&info.profileName, ItemString(KXGVG_IDC_PROFILE));
  KXGOCGSetString(&info.hostName, ItemString(KXGVG_IDC_HOST));
  KXGOCGSetString(&info.loginId, ItemString(KXGVG_IDC_LOGIN));
  KXGOCGSetString(&info.password, ItemString(KXGVG_IDC_PASSWORD));
  const std::wstring port = ItemString(KXGVG_IDC_PORT);
  wchar_t* end = nullptr;
  const long value = wcstol(port.c_str(), &end, 10);
  if (end && end != port.c_str()) info.port = static_cast<int32_t>(value);
  info.saveLogin = IsChecked(KXGVG_IDC_SAVE_LOGIN) ? 1 : 0;
  return 1;
}

// ---- Service Classes.

KXGGVGObjectPage::~KXGGVGObjectPage() {
  if (checkedNames) checkedNames->Release();
  if (images_) ImageList_Destroy(images_);
}

INT_PTR KXGGVGObjectPage::DialogProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == KXGVG_TREE_CHECKED) {
    OnTreeChecked(reinterpret_cast<HTREEITEM>(lParam));
    return 1;
  }
  return KXGGVGDialog::DialogProc(message, wParam, lParam);
}

INT_PTR KXGGVGObjectPage::OnInitDialog() {
  SetTrackChanges(0);
  tree = GetDlgItem(Window(), KXGVG_IDC_CLASSES);
  SetWindowLongPtrW(tree, GWL_STYLE, GetWindowLongPtrW(tree, GWL_STYLE) | TVS_CHECKBOXES);
  KXGOCGSharedImages(tree, &libraryImage, &objectImage);
  KXGGVGProperties* sheet = Sheet();
  RtSession* session = sheet ? sheet->session : nullptr;
  int count = 0;
  wchar_t** libraries = nullptr;
  if (session) {
    RtSessionRefresh(session);
    libraries = RtGetLibraryList(session, &count);
  }
  KXIString* ancestor = nullptr;
  CreateKXIString(L"NonVisualObject", &ancestor);
  HTREEITEM firstLibrary = nullptr, firstObject = nullptr;
  libraryCount = 0;
  for (int i = 0; libraries && i < count; ++i) {
    HTREEITEM library = TreeInsert(tree, libraries[i], libraryImage, 0, nullptr, 0);
    if (!library) continue;
    ++libraryCount;
    if (!firstLibrary) firstLibrary = library;
    SetTreeChecked(tree, library, false);
    for (const std::wstring& className : KXGOCGClassesOf(libraries[i], ancestor)) {
      HTREEITEM object = TreeInsert(tree, className.c_str(), objectImage, 0, library, 1);
      if (!object) continue;
      if (!firstObject) firstObject = object;
      bool selected = false;
      if (sheet) {
        for (const std::wstring& chosen : sheet->selectedServiceClasses)
          selected = selected || SameName(chosen, className);
      }
      SetTreeChecked(tree, object, selected);
    }
    TreeView_Expand(tree, library, TVE_EXPAND);
    bool chosen = false;
    if (sheet) {
      for (const std::wstring& selected : sheet->selectedLibraries) chosen = chosen || SameName(selected, libraries[i]);
    }
    SetTreeChecked(tree, library, chosen);
  }
  if (ancestor) ancestor->Release();
  if (libraries) RtSessionFree(session, libraries);
  if (HTREEITEM first = firstObject ? firstObject : firstLibrary) TreeView_SelectItem(tree, first);
  current = TreeView_GetSelection(tree);
  SetTrackChanges(1);
  return KXGGVGDialog::OnInitDialog();
}

INT_PTR KXGGVGObjectPage::OnNotify(NMHDR* header) {
  if (header && header->idFrom == static_cast<UINT_PTR>(KXGVG_IDC_CLASSES)) {
    if (header->code == static_cast<UINT>(NM_CLICK)) {
      TVHITTESTINFO hit = {};
      GetCursorPos(&hit.pt);
      ScreenToClient(tree, &hit.pt);
      HTREEITEM item = TreeView_HitTest(tree, &hit);
      if (item && (hit.flags & TVHT_ONITEMSTATEICON)) {
        TreeView_SelectItem(tree, item);
        PostMessageW(Window(), KXGVG_TREE_CHECKED, 0, reinterpret_cast<LPARAM>(item));
      }
      return 0;
    }
    if (header->code == TVN_KEYDOWN && reinterpret_cast<NMTVKEYDOWN*>(header)->wVKey == VK_SPACE) {
      if (HTREEITEM item = TreeView_GetSelection(tree))
        PostMessageW(Window(), KXGVG_TREE_CHECKED, 0, reinterpret_cast<LPARAM>(item));
      return 0;
    }
    if (header->code == TVN_SELCHANGEDW) {
      const int tracking = TrackChanges();
      SetTrackChanges(0);
      current = reinterpret_cast<NMTREEVIEWW*>(header)->itemNew.hItem;
      SetTrackChanges(tracking);
      return 0;
    }
  }
  return KXGGVGDialog::OnNotify(header);
}

void KXGGVGObjectPage::OnTreeChecked(HTREEITEM item) {
  if (!tree || !item) return;
  const bool checked = TreeChecked(tree, item);
  HTREEITEM parent = TreeView_GetParent(tree, item);
  if (!parent) {
    for (HTREEITEM child = TreeView_GetChild(tree, item); child; child = TreeView_GetNextSibling(tree, child))
      SetTreeChecked(tree, child, checked);
  } else if (!checked) {
    SetTreeChecked(tree, parent, false);
  }
  NotifyModified();
}

void KXGGVGObjectPage::CollectSelection() {
  KXGGVGProperties* sheet = Sheet();
  if (!sheet) return;
  sheet->selectedLibraries.clear();
  sheet->selectedServiceClasses.clear();
  if (checkedNames) checkedNames->Release();
  checkedNames = nullptr;
  if (!tree || !libraryCount) return;
  for (HTREEITEM library = TreeView_GetRoot(tree); library; library = TreeView_GetNextSibling(tree, library)) {
    if (TreeChecked(tree, library)) sheet->selectedLibraries.push_back(TreeItemText(tree, library, 999));
    for (HTREEITEM object = TreeView_GetChild(tree, library); object; object = TreeView_GetNextSibling(tree, object)) {
      if (!TreeChecked(tree, object)) continue;
      if (!checkedNames && CreateKXIStringList(&checkedNames) != 0) checkedNames = nullptr;
      KXIString* name = nullptr;
      if (checkedNames && CreateKXIString(TreeItemText(tree, object, 999).c_str(), &name) == 0 && name) {
        checkedNames->Add(name);
        name->Release();
      }
    }
  }
  uint32_t count = 0;
  if (checkedNames) checkedNames->GetCount(&count);
  for (uint32_t i = 0; i < count; ++i) {
    KXIString* name = nullptr;
    if (checkedNames->GetAt(i, &name) == 0 && name) {
      sheet->selectedServiceClasses.push_back(KXGOCGText(name));
      name->Release();
    }
  }
}

int KXGGVGObjectPage::IsAllowChanges() {
  MarkUnchanged();
  CollectSelection();
  return 1;
}

// ---- Database.

INT_PTR KXGGVGDatabasePage::OnInitDialog() {
  SetTrackChanges(0);
  HWND combo = GetDlgItem(Window(), KXGVG_IDC_DATABASE);
  const std::wstring none = LoadText(KXGVG_IDS_NO_DATABASE);
  // "(none)" stays first although the list is sorted: the names are added after it at
  // their sorted places below it.
  SendMessageW(combo, CB_INSERTSTRING, 0, reinterpret_cast<LPARAM>(none.c_str()));
  KXIStringList* names = nullptr;
  if (profileNames && profileNames(&names) == 0 && names) {
    uint32_t count = 0;
    names->GetCount(&count);
    for (uint32_t i = 0; i < count; ++i) {
      KXIString* name = nullptr;
      if (names->GetAt(i, &name) == 0 && name) {
        const std::wstring text = KXGOCGText(name);
        name->Release();
        // Sorted after "(none)": the place among the names, compared as the list does.
        const int entries = static_cast<int>(SendMessageW(combo, CB_GETCOUNT, 0, 0));
        int at = 1;
        while (at < entries && lstrcmpiW(ComboText(combo, at).c_str(), text.c_str()) <= 0) ++at;
        SendMessageW(combo, CB_INSERTSTRING, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(text.c_str()));
      }
    }
    names->Release();
  }
  int selected = 0;
  if (info.profileName) {
    const std::wstring profile = KXGOCGText(info.profileName);
    selected = FindComboEntry(combo, profile);
    if (selected <= 0) {
      // A profile the IDE no longer has: its name is listed, so applying keeps it.
      selected = static_cast<int>(SendMessageW(combo, CB_GETCOUNT, 0, 0));
      SendMessageW(combo, CB_INSERTSTRING, static_cast<WPARAM>(selected), reinterpret_cast<LPARAM>(profile.c_str()));
    }
  }
  SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(selected), 0);
  filledIndex = static_cast<int32_t>(SendMessageW(combo, CB_GETCURSEL, 0, 0));
  SetTrackChanges(1);
  return KXGGVGDialog::OnInitDialog();
}

int KXGGVGDatabasePage::IsAllowChanges() {
  HWND combo = GetDlgItem(Window(), KXGVG_IDC_DATABASE);
  const int selected = static_cast<int>(SendMessageW(combo, CB_GETCURSEL, 0, 0));
  // Text typed that matches no entry selects none: the project keeps its profile.
  if (selected == filledIndex || selected < 0) return 1;
  Release(&info.profileName);
  if (selected > 0) KXGOCGSetString(&info.profileName, ComboText(combo, selected));
  return 1;
}

// ---- Advanced.

INT_PTR KXGGVGAdvancedPage::OnInitDialog() {
  SetTrackChanges(0);
  std::wstring text;
  for (wchar_t c : KXGOCGText(info.liveEditLibraries)) {
    text += c;
    if (c == L';') text += L"\r\n";
  }
  SetItemString(KXGVG_IDC_LIVE_LIBRARIES, text);
  SetChecked(KXGVG_IDC_TRACE, info.trace != 0);
  SetChecked(KXGVG_IDC_LIVE_EDITING, info.liveEditing != 0);
  SetTrackChanges(1);
  return KXGGVGDialog::OnInitDialog();
}

int KXGGVGAdvancedPage::IsAllowChanges() {
  KXGOCGSetString(&info.liveEditLibraries, KXGOCGRemoveLineBreaks(ItemString(KXGVG_IDC_LIVE_LIBRARIES)));
  info.trace = IsChecked(KXGVG_IDC_TRACE) ? 1 : 0;
  info.liveEditing = IsChecked(KXGVG_IDC_LIVE_EDITING) ? 1 : 0;
  return 1;
}

// ---- The sheet object.

KXGGVGProperties::KXGGVGProperties(KXGOCGChangeHost* host, RtSession* runSession, HWND parentWindow)
    : KXGGVGDialog(nullptr, 0, 0), session(runSession), parent(parentWindow), changeHost(host) {
  generalPage = new KXGGVGGeneralPage(this, KXGVG_IDD_GENERAL, KXGVG_HELP_GENERAL);
  serverPage = new KXGGVGOclServerPage(this, KXGVG_IDD_SERVER, KXGVG_HELP_SERVER);
  libraryPage = new KXGGVGLibraryPage(this, KXGVG_IDD_LIBRARIES, KXGVG_HELP_LIBRARIES);
  objectPage = new KXGGVGObjectPage(this, KXGVG_IDD_SERVICE_CLASSES, KXGVG_HELP_SERVICE_CLASSES);
  databasePage = new KXGGVGDatabasePage(this, KXGVG_IDD_DATABASE, KXGVG_HELP_DATABASE);
  advancedPage = new KXGGVGAdvancedPage(this, KXGVG_IDD_ADVANCED, KXGVG_HELP_ADVANCED);
  runPage = new KXGGVGRunPage(this, KXGVG_IDD_RUN, KXGVG_HELP_RUN);
}

KXGGVGProperties::~KXGGVGProperties() {
  delete generalPage;
  delete serverPage;
  delete libraryPage;
  delete objectPage;
  delete databasePage;
  delete advancedPage;
  delete runPage;
}

KXGOCGDialog* KXGGVGProperties::PageAt(int index) const {
  switch (index) {
    case kGvgGeneralPage:
      return generalPage;
    case kGvgServerPage:
      return serverPage;
    case kGvgLibrariesPage:
      return libraryPage;
    case kGvgServiceClassesPage:
      return objectPage;
    case kGvgDatabasePage:
      return databasePage;
    case kGvgAdvancedPage:
      return advancedPage;
    case kGvgRunPage:
      return runPage;
    default:
      return nullptr;
  }
}

HWND KXGGVGProperties::Open() {
  KXGJCGDialog* pages[kGvgPageCount] = {};
  for (int i = 0; i < kGvgPageCount; ++i) pages[i] = PageAt(i);
  HWND window = KXGOCGOpenSheet(pages, kGvgPageCount, LoadText(KXGVG_IDS_CAPTION), parent);
  sheetWindow_ = window == reinterpret_cast<HWND>(static_cast<INT_PTR>(-1)) ? nullptr : window;
  return window;
}

int KXGGVGProperties::ApplyPages() {
  if (!sheetWindow_ || !IsWindow(sheetWindow_)) return 0;
  refused_ = 0;
  SendMessageW(sheetWindow_, PSM_PRESSBUTTON, PSBTN_APPLYNOW, 0);
  return refused_ ? 0 : 1;
}
