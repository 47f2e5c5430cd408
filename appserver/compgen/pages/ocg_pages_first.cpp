// The component generator's General, Server Host and Components pages.
#include "pages/ocg_pages_first.h"

#include <cwchar>
#include <cwctype>
#include <vector>

#include "kxcommon/kc_objlist.h"
#include "kxdevcore/kxdevcore_generators.h"
#include "kxgenshare/kxgenshare.h"
#include "kxprofiles.h"
#include "kxruntime/rt_session.h"
#include "kxsrvsupport/kxsrvsupport.h"
#include "kxsystem.h"
#include "pages/ocg_pages_more.h"

namespace {

// String ids of the pages.
enum : UINT {
  kCaption = 3,
  kBlanksInPackage = 58,
  kPackageIsComponent = 62,
  kOverlayInterface = 1175,
  kErrorCaption = 1167,
  kStandardComponent = 1112,
  kSharedComponent = 1111,
  kServiceComponent = 1115,
};

bool EqualNoCase(const std::wstring& a, const std::wstring& b) { return _wcsicmp(a.c_str(), b.c_str()) == 0; }

// The decimal value of a text, or false when it holds none.
bool ReadNumber(const std::wstring& text, int* value) {
  const std::wstring trimmed = KXGOCGTrim(text);
  if (trimmed.empty()) return false;
  wchar_t* end = nullptr;
  const long read = wcstol(trimmed.c_str(), &end, 10);
  if (!end || *end != L'\0') return false;
  *value = static_cast<int>(read);
  return true;
}

// The property's text, or false when the profile has none.
bool ProfileProperty(IKX_Profile* profile, const wchar_t* name, std::wstring* text) {
  IKcString* value = nullptr;
  if (!profile || FAILED(profile->GetProperty(0, name, &value)) || !value) return false;
  *text = KXGOCGText(value);
  value->Release();
  return true;
}

IOclProfileManager* NewProfileManager() {
  IOclProfileManager* manager = nullptr;
  if (FAILED(CreateOcelinProfileManager(IID_IOclProfileManager, reinterpret_cast<void**>(&manager)))) return nullptr;
  return manager;
}

// The combo box item whose text equals the text ignoring case, or CB_ERR.
int FindExact(HWND combo, const std::wstring& text) {
  if (text.empty()) return CB_ERR;
  return static_cast<int>(
      SendMessageW(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text.c_str())));
}

std::wstring ComboItemText(HWND combo, int index) {
  const LRESULT length = SendMessageW(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
  if (length == CB_ERR) return std::wstring();
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  SendMessageW(combo, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
  text.resize(wcslen(text.c_str()));
  return text;
}

// Adds a string-table text with its code as item data.
void AddCoded(HWND combo, const std::wstring& text, int code) {
  const LRESULT at = SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
  if (at >= 0) SendMessageW(combo, CB_SETITEMDATA, static_cast<WPARAM>(at), code);
}

// Selects the item whose data is the code (none when no item has it).
void SelectCode(HWND combo, int code) {
  const int count = static_cast<int>(SendMessageW(combo, CB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    if (static_cast<int>(SendMessageW(combo, CB_GETITEMDATA, static_cast<WPARAM>(i), 0)) == code) {
      SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
      return;
    }
  }
  SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
}

// The code of the selected item, or false with no selection.
bool SelectedCode(HWND combo, int* code) {
  const LRESULT at = SendMessageW(combo, CB_GETCURSEL, 0, 0);
  if (at == CB_ERR) return false;
  *code = static_cast<int>(SendMessageW(combo, CB_GETITEMDATA, static_cast<WPARAM>(at), 0));
  return true;
}

// The names of the objects checked on the Components page: its tree's when the page has
// one, else the build list the generator read (a page never shown keeps its selection).
std::vector<std::wstring> CheckedObjects(const KXGOCGDialog* page) {
  std::vector<std::wstring> names;
  KXGOCGProperties* sheet = KXGOCGSheetOf(page);
  if (!sheet) return names;
  if (sheet->objectPage && sheet->objectPage->tree) {
    KXGStringList list;
    sheet->objectPage->CollectCheckedNames(list);
    for (int i = 0; i < list.GetCount(); ++i) {
      const wchar_t* text = list.GetAt(i);
      names.push_back(text ? text : L"");
    }
  } else {
    names = sheet->selectedObjects;
  }
  return names;
}

// A build-list path made absolute against the folder (kxgenshare's rule); the path itself
// without a folder.
std::wstring Absolute(const std::wstring& path, const std::wstring& folder) {
  if (folder.empty() || path.empty()) return path;
  std::wstring copy = path;
  const wchar_t* made = GENTOR_GetAbsoluteName(copy.data(), folder.c_str());
  return made ? std::wstring(made) : path;
}

}  // namespace

// ---- Profiles.

void KXGOCGFillProfileList(HWND combo, int filter) {
  IOclProfileManager* manager = NewProfileManager();
  if (!manager) return;
  IKcEnumUnknown* names = nullptr;
  if (SUCCEEDED(manager->GetProfileNames(&names)) && names) {
    IUnknown* member = nullptr;
    ULONG fetched = 0;
    while (names->Next(1, &member, &fetched) == S_OK && fetched == 1 && member) {
      IKcString* name = nullptr;
      if (SUCCEEDED(member->QueryInterface(IID_IKcString, reinterpret_cast<void**>(&name))) && name) {
        const std::wstring text = KXGOCGText(name);
        name->Release();
        IKX_Profile* profile = nullptr;
        if (!text.empty() && SUCCEEDED(manager->OpenProfile(text.c_str(), &profile)) && profile) {
          std::wstring type;
          bool listed = true;
          if (filter != kOcgAllProfiles && ProfileProperty(profile, L"ServerType", &type)) {
            listed = filter == kOcgHarbexProfiles ? EqualNoCase(type, L"Harbex") : !EqualNoCase(type, L"ProxyServer");
          }
          if (listed) SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
          profile->Release();
        }
      }
      member->Release();
      member = nullptr;
    }
    names->Release();
  }
  manager->Release();
}

void KXGOCGLoadProfileFields(HWND page, const std::wstring& profileName, int loginId, int passwordId, int hostId,
                             int portId) {
  IOclProfileManager* manager = NewProfileManager();
  if (!manager) return;
  IKX_Profile* profile = nullptr;
  if (!profileName.empty() && SUCCEEDED(manager->OpenProfile(profileName.c_str(), &profile)) && profile) {
    const struct {
      const wchar_t* property;
      int control;
    } fields[] = {{L"UserName", loginId}, {L"Password", passwordId}, {L"HostName", hostId}, {L"Port", portId}};
    for (const auto& field : fields) {
      std::wstring text;
      if (ProfileProperty(profile, field.property, &text)) SetDlgItemTextW(page, field.control, text.c_str());
    }
    profile->Release();
  }
  manager->Release();
}

// ---- General.

KXGOCGGeneralPage::KXGOCGGeneralPage(KXGOCGProperties* sheet, UINT templateId, UINT helpId)
    : KXGOCGDialog(sheet, templateId, helpId) {}

KXGOCGGeneralPage::~KXGOCGGeneralPage() {
  if (focusPackage) focusPackage->Release();
}

INT_PTR KXGOCGGeneralPage::OnInitDialog() {
  SetTrackChanges(0);
  SetItemString(KXOCG_IDC_PACKAGE, KXGOCGText(info.packageName));
  SetItemString(KXOCG_IDC_COMMENTS, KXGOCGText(info.packageComment));
  SetItemString(KXOCG_IDC_JAVA_PACKAGE, KXGOCGText(info.javaPackageName));
  SetChecked(KXOCG_IDC_ALLOW_NULL, info.allowNullValues != 0);
  SetChecked(KXOCG_IDC_UNSUPPORTED_ERROR, info.errorOnUnsupportedTypes != 0);
  SetChecked(KXOCG_IDC_EXPOSE_VARIABLES, info.exposeInstanceVariables != 0);
  SetChecked(KXOCG_IDC_EXPOSE_EVENTS, info.exposeUserEvents != 0);
  SetChecked(KXOCG_IDC_COLLAPSE, info.collapseClassHierarchy != 0);
  SetChecked(KXOCG_IDC_DEBUG_SYMBOL, info.debugSymbol != 0);
  // A full rebuild is a choice only while the DEBUG symbol is on; without it every build is one.
  SetChecked(KXOCG_IDC_FULL_REBUILD, info.debugSymbol ? info.fullRebuild != 0 : true);
  EnableItem(KXOCG_IDC_FULL_REBUILD, info.debugSymbol != 0);
  SetTrackChanges(1);
  return KXGOCGDialog::OnInitDialog();
}

INT_PTR KXGOCGGeneralPage::OnCommand(UINT code, UINT id, HWND control) {
  if (id == KXOCG_IDC_DEBUG_SYMBOL && code == BN_CLICKED) {
    const bool debug = IsChecked(KXOCG_IDC_DEBUG_SYMBOL);
    EnableItem(KXOCG_IDC_FULL_REBUILD, debug);
    SetChecked(KXOCG_IDC_FULL_REBUILD, !debug);
  } else if (id == KXOCG_IDC_PACKAGE && code == EN_SETFOCUS) {
    if (focusPackage) focusPackage->Release();
    focusPackage = GetItemString(KXOCG_IDC_PACKAGE);
  } else if (id == KXOCG_IDC_PACKAGE && code == EN_KILLFOCUS) {
    std::wstring name = ItemString(KXOCG_IDC_PACKAGE);
    if (name.find(L' ') != std::wstring::npos) {
      MessageBoxText(LoadText(kBlanksInPackage), LoadText(kCaption), MB_OK);
      std::wstring joined;
      for (wchar_t c : name)
        if (c != L' ') joined += c;
      name = joined;
      SetItemString(KXOCG_IDC_PACKAGE, name);
    }
    for (const std::wstring& object : CheckedObjects(this)) {
      if (!name.empty() && object == name) {
        MessageBoxText(LoadText(kPackageIsComponent), LoadText(kCaption), MB_OK);
        SetItemString(KXOCG_IDC_PACKAGE, KXGOCGText(focusPackage));
        break;
      }
    }
  }
  return KXGOCGDialog::OnCommand(code, id, control);
}

int KXGOCGGeneralPage::IsAllowChanges() {
  MarkUnchanged();
  const std::wstring package = ItemString(KXOCG_IDC_PACKAGE);
  const std::wstring module = KXGOCGText(info.moduleName), interfaceName = KXGOCGText(info.interfaceName);
  if (info.implementsInterface && !module.empty() && !interfaceName.empty() && EqualNoCase(package, module)) {
    for (const std::wstring& object : CheckedObjects(this)) {
      if (EqualNoCase(object, interfaceName)) {
        MessageBoxText(kxocg::Fill(LoadText(kOverlayInterface), {package, interfaceName}),
                       kxocg::Fill(LoadText(kErrorCaption), {L""}), MB_OK);
        return 0;
      }
    }
  }
  KXGOCGSetString(&info.packageName, package);
  KXGOCGSetString(&info.packageComment, ItemString(KXOCG_IDC_COMMENTS));
  KXGOCGSetString(&info.javaPackageName, KXGOCGTrim(ItemString(KXOCG_IDC_JAVA_PACKAGE)));
  info.allowNullValues = IsChecked(KXOCG_IDC_ALLOW_NULL);
  info.errorOnUnsupportedTypes = IsChecked(KXOCG_IDC_UNSUPPORTED_ERROR);
  info.exposeInstanceVariables = IsChecked(KXOCG_IDC_EXPOSE_VARIABLES);
  info.exposeUserEvents = IsChecked(KXOCG_IDC_EXPOSE_EVENTS);
  info.collapseClassHierarchy = IsChecked(KXOCG_IDC_COLLAPSE);
  info.fullRebuild = IsChecked(KXOCG_IDC_FULL_REBUILD);
  info.debugSymbol = IsChecked(KXOCG_IDC_DEBUG_SYMBOL);
  return 1;
}

// ---- Server Host.

KXGOCGOclServerPage::KXGOCGOclServerPage(KXGOCGProperties* sheet, UINT templateId, UINT helpId)
    : KXGOCGDialog(sheet, templateId, helpId) {}

void KXGOCGOclServerPage::FillProfiles() const {
  const KXGOCGProperties* sheet = KXGOCGSheetOf(this);
  KXGOCGFillProfileList(GetDlgItem(Window(), KXOCG_IDC_PROFILE),
                        sheet && sheet->genericServer ? kOcgServerProfiles : kOcgHarbexProfiles);
}

void KXGOCGOclServerPage::LoadSelectedProfile() const {
  HWND combo = GetDlgItem(Window(), KXOCG_IDC_PROFILE);
  const int selected = static_cast<int>(SendMessageW(combo, CB_GETCURSEL, 0, 0));
  if (selected == CB_ERR) return;
  const std::wstring name = ComboItemText(combo, selected);
  SetWindowTextW(combo, name.c_str());
  KXGOCGLoadProfileFields(Window(), name, KXOCG_IDC_LOGIN, KXOCG_IDC_PASSWORD, KXOCG_IDC_HOST, KXOCG_IDC_PORT);
  SetChecked(KXOCG_IDC_SAVE_LOGIN, info.saveLogin != 0);
}

INT_PTR KXGOCGOclServerPage::OnInitDialog() {
  SetTrackChanges(0);
  HWND combo = GetDlgItem(Window(), KXOCG_IDC_PROFILE);
  FillProfiles();
  const std::wstring profile = KXGOCGText(info.profileName);
  SetWindowTextW(combo, profile.c_str());
  const int at = FindExact(combo, profile);
  if (at != CB_ERR) SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(at), 0);
  SetItemString(KXOCG_IDC_HOST, KXGOCGText(info.hostName));
  SetItemString(KXOCG_IDC_PASSWORD, KXGOCGText(info.password));
  SetItemString(KXOCG_IDC_LOGIN, KXGOCGText(info.loginId));
  SetItemString(KXOCG_IDC_PORT, std::to_wstring(info.port));
  SetChecked(KXOCG_IDC_SAVE_LOGIN, info.saveLogin != 0);
  SetTrackChanges(1);
  return KXGOCGDialog::OnInitDialog();
}

INT_PTR KXGOCGOclServerPage::OnCommand(UINT code, UINT id, HWND control) {
  if (id == KXOCG_IDC_PROFILE && code == CBN_SELCHANGE) LoadSelectedProfile();
  return KXGOCGDialog::OnCommand(code, id, control);
}

INT_PTR KXGOCGOclServerPage::OnRefreshProfiles() {
  HWND combo = GetDlgItem(Window(), KXOCG_IDC_PROFILE);
  if (!combo) return 1;
  wchar_t kept[256] = L"";
  GetWindowTextW(combo, kept, 256);
  SendMessageW(combo, CB_RESETCONTENT, 0, 0);
  FillProfiles();
  SetWindowTextW(combo, L"");
  const int at = FindExact(combo, kept);
  SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(at == CB_ERR ? -1 : at), 0);
  const int tracking = TrackChanges();
  SetTrackChanges(0);
  LoadSelectedProfile();
  SetTrackChanges(tracking);
  return 1;
}

int KXGOCGOclServerPage::IsAllowChanges() {
  MarkUnchanged();
  KXGOCGSetString(&info.profileName, ItemString(KXOCG_IDC_PROFILE));
  KXGOCGSetString(&info.hostName, ItemString(KXOCG_IDC_HOST));
  KXGOCGSetString(&info.loginId, ItemString(KXOCG_IDC_LOGIN));
  KXGOCGSetString(&info.password, ItemString(KXOCG_IDC_PASSWORD));
  int port = 0;
  if (ReadNumber(ItemString(KXOCG_IDC_PORT), &port)) info.port = port;
  info.saveLogin = IsChecked(KXOCG_IDC_SAVE_LOGIN);
  return 1;
}

// ---- Components.

KXGOCGObjectPage::KXGOCGObjectPage(KXGOCGProperties* sheet, UINT templateId, UINT helpId)
    : KXGOCGDialog(sheet, templateId, helpId) {}

KXGOCGObjectPage::~KXGOCGObjectPage() {
  if (tree && IsWindow(tree)) FreeItemEntries();
  KXGOCGDeleteComponentBlock(previousComponents);
}

INT_PTR KXGOCGObjectPage::DialogProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == KXOCG_TREE_CHECKED) {
    OnTreeChecked(reinterpret_cast<HTREEITEM>(lParam));
    return 1;
  }
  if (message == WM_VSCROLL && lParam) {
    OnSpin(reinterpret_cast<HWND>(lParam), LOWORD(wParam));
    return 0;
  }
  return KXGOCGDialog::DialogProc(message, wParam, lParam);
}

void KXGOCGObjectPage::AddClass(HTREEITEM library, const wchar_t* className, HTREEITEM* firstObject) {
  KXGOCGComponentInfo* entry = nullptr;
  bool checked = false;
  const int count = KXGOCGComponentBlockCount(info.components);
  for (int i = 0; i < count; ++i) {
    const std::wstring stored = KXGOCGText(info.components[i].objectName);
    if (!stored.empty() && EqualNoCase(stored, className)) {
      entry = new KXGOCGComponentInfo(info.components[i]);
      checked = true;
      break;
    }
  }
  if (!entry) {
    entry = new KXGOCGComponentInfo();
    KXGOCGSetString(&entry->objectName, className);
    KXGOCGSetString(&entry->componentName, className);
  }
  HTREEITEM item = TreeInsert(tree, className, objectImage, reinterpret_cast<LPARAM>(entry), library, 1);
  if (!item) {
    delete entry;
    return;
  }
  SetTreeChecked(tree, item, checked);
  ++objectCount;
  if (!*firstObject) *firstObject = item;
}

INT_PTR KXGOCGObjectPage::OnInitDialog() {
  filling_ = 1;
  SetTrackChanges(0);
  tree = GetDlgItem(Window(), KXOCG_IDC_TREE);
  // The check boxes: set on the made tree (a tree made with them resets its items' boxes
  // once its messages run).
  SetWindowLongPtrW(tree, GWL_STYLE, GetWindowLongPtrW(tree, GWL_STYLE) | TVS_CHECKBOXES);
  KXGOCGProperties* sheet = KXGOCGSheetOf(this);
  const bool generic = sheet && sheet->genericServer;

  KXGOCGSharedImages(tree, &libraryImage, &objectImage);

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
  for (int i = 0; libraries && i < count; ++i) {
    if (!libraries[i]) continue;
    HTREEITEM library = TreeInsert(tree, libraries[i], libraryImage, 0, nullptr, 0);
    if (!library) continue;
    SetTreeChecked(tree, library, false);
    ++libraryCount;
    if (!firstLibrary) firstLibrary = library;
    for (const std::wstring& name : KXGOCGClassesOf(libraries[i], ancestor))
      AddClass(library, name.c_str(), &firstObject);
    TreeView_Expand(tree, library, TVE_EXPAND);
    if (sheet) {
      for (const std::wstring& selected : sheet->selectedLibraries) {
        if (EqualNoCase(selected, libraries[i]) || EqualNoCase(Absolute(selected, sheet->baseFolder), libraries[i])) {
          SetTreeChecked(tree, library, true);
          break;
        }
      }
    }
  }
  if (ancestor) ancestor->Release();
  if (libraries) RtSessionFree(session, libraries);

  HWND transactions = GetDlgItem(Window(), KXOCG_IDC_TRANSACTION);
  const struct {
    UINT text;
    int code;
  } kTransactions[] = {{10, 0}, {11, 1}, {12, 2}, {13, 3}, {15, 4}, {16, 5}, {17, 6}};
  for (const auto& transaction : kTransactions) {
    if (generic && transaction.code == 5) continue;
    AddCoded(transactions, LoadText(transaction.text), transaction.code);
  }
  HWND types = GetDlgItem(Window(), KXOCG_IDC_COMPONENT_TYPE);
  AddCoded(types, LoadText(kStandardComponent), 0);
  if (!generic) {
    AddCoded(types, LoadText(kSharedComponent), 1);
    AddCoded(types, LoadText(kServiceComponent), 2);
  }

  filling_ = 0;
  SetTrackChanges(1);
  if (HTREEITEM first = firstObject ? firstObject : firstLibrary) {
    TreeView_SelectItem(tree, first);
  } else {
    EnableProperties(false);
  }
  ShowItem(KXOCG_IDC_IMPLEMENTS_LABEL, false);
  ShowItem(KXOCG_IDC_IMPLEMENTS, false);
  currentImplements = currentEntry ? currentEntry->implementsInterface : 0;
  if (currentImplements && sheet && sheet->generalPage) {
    const std::wstring module = KXGOCGText(sheet->generalPage->info.moduleName);
    const std::wstring interfaceName = KXGOCGText(sheet->generalPage->info.interfaceName);
    if (!module.empty() && !interfaceName.empty()) {
      std::wstring text = module + L"/" + interfaceName;
      if (text.size() > 512) text.resize(512);
      SetTrackChanges(0);
      SetItemString(KXOCG_IDC_IMPLEMENTS, text);
      SetTrackChanges(1);
      ShowItem(KXOCG_IDC_IMPLEMENTS_LABEL, true);
      ShowItem(KXOCG_IDC_IMPLEMENTS, true);
      EnableWindow(tree, FALSE);
    }
  }
  return KXGOCGDialog::OnInitDialog();
}

void KXGOCGObjectPage::EnableForType(int type) {
  const bool shared = type == 1;
  for (int id : {KXOCG_IDC_TRANSACTION, KXOCG_IDC_POOLING, KXOCG_IDC_TIMEOUT, KXOCG_IDC_TIMEOUT_SPIN,
                 KXOCG_IDC_TRANSACTION_LABEL, KXOCG_IDC_TIMEOUT_LABEL, KXOCG_IDC_SECONDS_LABEL, KXOCG_IDC_THREAD_SAFE})
    EnableItem(id, !shared);
  for (int id : {KXOCG_IDC_INSTANCES_LABEL, KXOCG_IDC_INSTANCES, KXOCG_IDC_INSTANCES_SPIN})
    EnableItem(id, !shared && type == 2);
}

void KXGOCGObjectPage::EnableProperties(bool enabled) {
  for (HWND child = GetWindow(Window(), GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    const int id = GetDlgCtrlID(child);
    if (id == KXOCG_IDC_TREE || id == KXOCG_IDC_TREE_LABEL) continue;
    EnableWindow(child, enabled ? TRUE : FALSE);
  }
}

void KXGOCGObjectPage::ShowTreeItem(HTREEITEM item) {
  const int tracking = TrackChanges();
  SetTrackChanges(0);
  filling_ = 1;
  current = item;
  currentEntry = nullptr;
  const bool isObject = item && TreeView_GetParent(tree, item) != nullptr;
  if (isObject) currentEntry = reinterpret_cast<KXGOCGComponentInfo*>(TreeItemData(tree, item));
  if (currentEntry) {
    const KXGOCGComponentInfo& entry = *currentEntry;
    SetItemString(KXOCG_IDC_COMPONENT_NAME, KXGOCGText(entry.componentName));
    SelectCode(GetDlgItem(Window(), KXOCG_IDC_COMPONENT_TYPE), entry.componentType);
    SetChecked(KXOCG_IDC_REMOTE_DEBUG, entry.remoteDebugging != 0);
    SetChecked(KXOCG_IDC_DEMARCATION, entry.voteDemarcation == 0);
    EnableForType(entry.componentType);
    SelectCode(GetDlgItem(Window(), KXOCG_IDC_TRANSACTION), entry.transactionType);
    SetChecked(KXOCG_IDC_POOLING, entry.instancePooling != 0);
    SetItemString(KXOCG_IDC_TIMEOUT, entry.timeout == -1 ? std::wstring() : std::to_wstring(entry.timeout));
    SetChecked(KXOCG_IDC_THREAD_SAFE, entry.threadSafe != 0);
    SetItemString(KXOCG_IDC_INSTANCES, std::to_wstring(entry.serviceInstances));
    std::wstring roles;
    const std::wstring stored = KXGOCGText(entry.roles);
    size_t start = 0;
    while (start <= stored.size() && !stored.empty()) {
      const size_t comma = stored.find(L',', start);
      const std::wstring role = stored.substr(start, comma == std::wstring::npos ? std::wstring::npos : comma - start);
      if (!role.empty()) roles += role + L"\r\n";
      if (comma == std::wstring::npos) break;
      start = comma + 1;
    }
    SetItemString(KXOCG_IDC_ROLES, roles);
    const bool checked = TreeChecked(tree, item);
    EnableProperties(checked);
    // A checked component keeps the enabling its type asks for.
    if (checked) EnableForType(entry.componentType);
  } else {
    SetItemString(KXOCG_IDC_COMPONENT_NAME, L"");
    EnableProperties(false);
  }
  filling_ = 0;
  SetTrackChanges(tracking);
}

void KXGOCGObjectPage::StoreCurrent() {
  if (!currentEntry || !Window()) return;
  KXGOCGComponentInfo& entry = *currentEntry;
  // Roles: one name a line, trimmed, without "," or tabs, joined by ",".
  const std::wstring text = ItemString(KXOCG_IDC_ROLES);
  std::wstring roles;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find_first_of(L"\r\n", start);
    if (end == std::wstring::npos) end = text.size();
    std::wstring line;
    for (wchar_t c : KXGOCGTrim(text.substr(start, end - start)))
      if (c != L',' && c != L'\t') line += c;
    line = KXGOCGTrim(line);
    if (!line.empty()) roles += (roles.empty() ? L"" : L",") + line;
    start = end + 1;
  }
  KXGOCGSetString(&entry.roles, roles);
  KXGOCGSetString(&entry.componentName, ItemString(KXOCG_IDC_COMPONENT_NAME));
  int code = 0;
  if (SelectedCode(GetDlgItem(Window(), KXOCG_IDC_COMPONENT_TYPE), &code)) entry.componentType = code;
  entry.remoteDebugging = IsChecked(KXOCG_IDC_REMOTE_DEBUG);
  entry.voteDemarcation = IsChecked(KXOCG_IDC_DEMARCATION) ? 0 : 1;
  if (SelectedCode(GetDlgItem(Window(), KXOCG_IDC_TRANSACTION), &code)) entry.transactionType = code;
  entry.instancePooling = IsChecked(KXOCG_IDC_POOLING);
  int number = 0;
  entry.timeout = ReadNumber(ItemString(KXOCG_IDC_TIMEOUT), &number) ? number : -1;
  entry.threadSafe = IsChecked(KXOCG_IDC_THREAD_SAFE);
  number = 1;
  ReadNumber(ItemString(KXOCG_IDC_INSTANCES), &number);
  entry.serviceInstances = number < 1 ? 1 : number;
}

void KXGOCGObjectPage::OnTreeChecked(HTREEITEM item) {
  if (!tree || !item) return;
  const bool checked = TreeChecked(tree, item);
  HTREEITEM parent = TreeView_GetParent(tree, item);
  if (!parent) {
    for (HTREEITEM child = TreeView_GetChild(tree, item); child; child = TreeView_GetNextSibling(tree, child))
      SetTreeChecked(tree, child, checked);
  } else {
    if (!checked) SetTreeChecked(tree, parent, false);
    if (item == current) {
      EnableProperties(checked);
      if (checked && currentEntry) {
        int type = currentEntry->componentType;
        SelectedCode(GetDlgItem(Window(), KXOCG_IDC_COMPONENT_TYPE), &type);
        EnableForType(type);
      }
    }
  }
  selectionChanged = 1;
  NotifyModified();
}

void KXGOCGObjectPage::OnServiceInstancesChanged() {
  if (filling_ || !currentEntry) return;
  int value = 0;
  if (!ReadNumber(ItemString(KXOCG_IDC_INSTANCES), &value) || value <= 0) {
    filling_ = 1;
    SetItemString(KXOCG_IDC_INSTANCES, L"1");
    filling_ = 0;
    MessageBeep(0);
    value = 1;
  }
  if (value != currentEntry->serviceInstances) {
    SetChecked(KXOCG_IDC_DEMARCATION, value > 1);
    SetChecked(KXOCG_IDC_THREAD_SAFE, value > 1);
  }
}

void KXGOCGObjectPage::OnSpin(HWND bar, int code) {
  const int from = GetDlgCtrlID(bar);
  if (from != KXOCG_IDC_TIMEOUT_SPIN && from != KXOCG_IDC_INSTANCES_SPIN) return;
  const int edit = from == KXOCG_IDC_TIMEOUT_SPIN ? KXOCG_IDC_TIMEOUT : KXOCG_IDC_INSTANCES;
  const int least = from == KXOCG_IDC_TIMEOUT_SPIN ? 0 : 1;
  int value = 0;
  ReadNumber(ItemString(edit), &value);
  if (code == SB_LINEUP) ++value;
  else if (code == SB_LINEDOWN) --value;
  if (value < least) value = least;
  SetItemString(edit, std::to_wstring(value));
}

INT_PTR KXGOCGObjectPage::OnNotify(NMHDR* header) {
  if (!header) return 0;
  if (tree && header->hwndFrom == tree) {
    if (header->code == static_cast<UINT>(TVN_SELCHANGEDW)) {
      StoreCurrent();
      ShowTreeItem(reinterpret_cast<NMTREEVIEWW*>(header)->itemNew.hItem);
      return 0;
    }
    if (header->code == static_cast<UINT>(NM_CLICK)) {
      TVHITTESTINFO hit{};
      const DWORD at = GetMessagePos();
      hit.pt = {static_cast<short>(LOWORD(at)), static_cast<short>(HIWORD(at))};
      ScreenToClient(tree, &hit.pt);
      if (TreeView_HitTest(tree, &hit) && (hit.flags & TVHT_ONITEMSTATEICON)) {
        TreeView_SelectItem(tree, hit.hItem);
        PostMessageW(Window(), KXOCG_TREE_CHECKED, 0, reinterpret_cast<LPARAM>(hit.hItem));
      }
      return 0;
    }
    if (header->code == static_cast<UINT>(TVN_KEYDOWN) && reinterpret_cast<NMTVKEYDOWN*>(header)->wVKey == VK_SPACE) {
      if (HTREEITEM selected = TreeView_GetSelection(tree))
        PostMessageW(Window(), KXOCG_TREE_CHECKED, 0, reinterpret_cast<LPARAM>(selected));
      return 0;
    }
  }
  if (header->code == static_cast<UINT>(PSN_KILLACTIVE)) {
    if (selectionChanged) {
      StoreCurrent();
      CollectSelection();
    }
    SetWindowLongPtrW(Window(), DWLP_MSGRESULT, FALSE);
    return 1;
  }
  return KXGOCGDialog::OnNotify(header);
}

INT_PTR KXGOCGObjectPage::OnCommand(UINT code, UINT id, HWND control) {
  if (!filling_) {
    if (id == KXOCG_IDC_COMPONENT_TYPE && code == CBN_SELCHANGE) {
      int type = 0;
      SelectedCode(GetDlgItem(Window(), KXOCG_IDC_COMPONENT_TYPE), &type);
      if (type == 2) OnServiceInstancesChanged();
      EnableForType(type);
    } else if (id == KXOCG_IDC_INSTANCES && code == EN_CHANGE) {
      OnServiceInstancesChanged();
    } else if (id == KXOCG_IDC_DEMARCATION && code == BN_CLICKED && !IsChecked(KXOCG_IDC_DEMARCATION)) {
      int type = 0;
      if (SelectedCode(GetDlgItem(Window(), KXOCG_IDC_COMPONENT_TYPE), &type) && type == 2) {
        int value = 0;
        if (!ReadNumber(ItemString(KXOCG_IDC_INSTANCES), &value) || value != 1) {
          SetItemString(KXOCG_IDC_INSTANCES, L"1");
          SetChecked(KXOCG_IDC_THREAD_SAFE, false);
        }
      }
    }
  }
  return KXGOCGDialog::OnCommand(code, id, control);
}

int KXGOCGObjectPage::CollectCheckedNames(KXGStringList& list) const {
  if (!tree) return list.GetCount();
  for (HTREEITEM library = TreeView_GetRoot(tree); library; library = TreeView_GetNextSibling(tree, library)) {
    for (HTREEITEM item = TreeView_GetChild(tree, library); item; item = TreeView_GetNextSibling(tree, item)) {
      if (TreeChecked(tree, item)) list.Add(TreeItemText(tree, item, 499).c_str());
    }
  }
  return list.GetCount();
}

void KXGOCGObjectPage::CollectSelection() {
  KXGOCGProperties* sheet = KXGOCGSheetOf(this);
  if (!tree || !sheet) return;
  sheet->ClearSelection();
  std::vector<const KXGOCGComponentInfo*> checked;
  for (HTREEITEM library = TreeView_GetRoot(tree); library; library = TreeView_GetNextSibling(tree, library)) {
    if (TreeChecked(tree, library)) sheet->selectedLibraries.push_back(TreeItemText(tree, library, 999));
    for (HTREEITEM item = TreeView_GetChild(tree, library); item; item = TreeView_GetNextSibling(tree, item)) {
      const auto* entry = reinterpret_cast<const KXGOCGComponentInfo*>(TreeItemData(tree, item));
      if (!entry || !TreeChecked(tree, item)) continue;
      sheet->selectedObjects.push_back(KXGOCGText(entry->objectName));
      checked.push_back(entry);
    }
  }
  KXGOCGComponentInfo* block = KXGOCGNewComponentBlock(static_cast<int32_t>(checked.size()));
  for (size_t i = 0; block && i < checked.size(); ++i) block[i] = *checked[i];
  // The pages that edit the records take their settings over into the new block before the
  // old one goes.
  KXGOCGDeleteComponentBlock(previousComponents);
  previousComponents = info.components;
  info.components = block;
  const int32_t count = KXGOCGComponentBlockCount(block);
  if (sheet->advancedPage) sheet->advancedPage->TakeOverEntries(block, count);
  if (sheet->webServicePage) sheet->webServicePage->TakeOverEntries(block, count);
  KXGOCGDeleteComponentBlock(previousComponents);
  previousComponents = nullptr;
  selectionChanged = 0;
}

int KXGOCGObjectPage::IsAllowChanges() {
  MarkUnchanged();
  StoreCurrent();
  CollectSelection();
  return 1;
}

void KXGOCGObjectPage::FreeItemEntries() {
  for (HTREEITEM library = TreeView_GetRoot(tree); library; library = TreeView_GetNextSibling(tree, library)) {
    for (HTREEITEM item = TreeView_GetChild(tree, library); item; item = TreeView_GetNextSibling(tree, item)) {
      auto* entry = reinterpret_cast<KXGOCGComponentInfo*>(TreeItemData(tree, item));
      if (!entry) continue;
      TVITEMW clear = {};
      clear.mask = TVIF_PARAM;
      clear.hItem = item;
      clear.lParam = 0;
      TreeView_SetItem(tree, &clear);
      delete entry;
    }
  }
  currentEntry = nullptr;
}

INT_PTR KXGOCGObjectPage::OnDestroy() {
  if (tree) FreeItemEntries();
  tree = nullptr;
  current = nullptr;
  return KXGOCGDialog::OnDestroy();
}
