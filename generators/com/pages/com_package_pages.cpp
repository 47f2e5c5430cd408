// The package, Advanced Properties and components pages of the COM generator's sheet.
#include "pages/com_package_pages.h"

#include <commdlg.h>

#include <cwchar>
#include <cwctype>

#include "deploy/com_deploy_strings.h"
#include "kxcommon/kc_dialogs.h"
#include "pages/com_objects_page.h"

namespace {

// Control ids.
enum : UINT {
  kSecurity = 1066,
  kPackageName = 1067,
  kDescription = 1068,
  kAuthentication = 1069,
  kRunForever = 1070,
  kShutDown = 1071,
  kMinutes = 1072,
  kAllowChanges = 1073,
  kAllowDeletion = 1074,
  kInteractiveUser = 1075,
  kThisUser = 1076,
  kUser = 1077,
  kConfirmPassword = 1078,
  kInProc = 1079,
  kDedicated = 1080,
  kUserBrowse = 1081,
  kComponents = 1081,
  kComponentSecurity = 1083,
  kRequired = 1084,
  kNotSupported = 1087,
  kPassword = 1088,
  kAdvanced = 1089,
  kExportPackage = 1095,
  kExportLabel = 1096,
  kPackageFile = 1097,
  kPackageBrowse = 1098,
  kSeparateTypeLib = 1099,
  kExportGroup = 1100,
  kExportServer = 1102,
  kServerFile = 1103,
  kServerBrowse = 1104,
  kExportProxy = 1106,
  kProxyFile = 1107,
  kProxyBrowse = 1108,
};

const wchar_t kInteractive[] = L"Interactive User";

bool Checked(HWND window, UINT id) { return IsDlgButtonChecked(window, id) == BST_CHECKED; }

void Check(HWND window, UINT id, bool on) { CheckDlgButton(window, id, on ? BST_CHECKED : BST_UNCHECKED); }

void Enable(HWND window, UINT id, bool on) {
  if (HWND control = GetDlgItem(window, id)) EnableWindow(control, on ? TRUE : FALSE);
}

bool HasNoSpace(const std::wstring& text) { return !text.empty() && text.find(L' ') == std::wstring::npos; }

bool EqualNoCase(const wchar_t* a, const wchar_t* b) { return _wcsicmp(a ? a : L"", b ? b : L"") == 0; }

// The page's sheet window, which takes the pages' changed and unchanged marks.
void MarkUnchanged(HWND page) {
  if (HWND sheet = GetParent(page)) SendMessageW(sheet, KXCOM_PSM_PAGE_UNCHANGED, reinterpret_cast<WPARAM>(page), 0);
}

void MarkChanged(HWND page) {
  if (HWND sheet = GetParent(page)) SendMessageW(sheet, KXCOM_PSM_PAGE_CHANGED, reinterpret_cast<WPARAM>(page), 0);
}

// Copies the settings a package page edits.
void CopyPackageSettings(const CKX_MTSDeploy& from, CKX_MTSDeploy* to) {
  to->computerName = from.computerName;
  to->packageName = from.packageName;
  to->description = from.description;
  to->exportMtsPackage = from.exportMtsPackage;
  to->mtsPackageFile = from.mtsPackageFile;
  to->identity = from.identity;
  to->password = from.password;
  to->activation = from.activation;
  to->securityEnabled = from.securityEnabled;
  to->authenticationLevel = from.authenticationLevel;
  to->runForever = from.runForever;
  to->shutdownAfter = from.shutdownAfter;
  to->changeable = from.changeable;
  to->deleteable = from.deleteable;
  to->separateTypeLib = from.separateTypeLib;
}

}  // namespace

// ---- The MTS package page.

CKX_MTSPackagePage::CKX_MTSPackagePage(CKX_MTSDeploy* deployment)
    : CKX_MTSPackagePage(deployment, KXCOM_IDD_MTS_PACKAGE) {}

CKX_MTSPackagePage::CKX_MTSPackagePage(CKX_MTSDeploy* deployment, UINT templateId)
    : KXGCOMDialog(templateId, KXCOM_HELP_PACKAGE), deploy(deployment) {
  if (deploy) CopyPackageSettings(*deploy, &working);
}

CKX_MTSPackagePage::~CKX_MTSPackagePage() = default;

INT_PTR CKX_MTSPackagePage::OnInitDialog() {
  HWND window = Window();
  if (!deploy) return 1;
  // Filling the name is a change of the edit: it enables Advanced Properties and the export.
  if (*deploy->packageName.Text()) SetItemString(kPackageName, deploy->packageName.Text());
  if (*deploy->description.Text()) SetItemString(kDescription, deploy->description.Text());
  Check(window, kAllowChanges, deploy->changeable);
  Check(window, kAllowDeletion, deploy->deleteable);
  Check(window, kExportPackage, deploy->exportMtsPackage);
  for (UINT id : {kExportGroup, kExportLabel, kPackageFile, kPackageBrowse, kSeparateTypeLib})
    Enable(window, id, deploy->exportMtsPackage);
  if (*deploy->mtsPackageFile.Text()) SetItemString(kPackageFile, deploy->mtsPackageFile.Text());
  Check(window, kSeparateTypeLib, deploy->separateTypeLib);
  return 1;
}

INT_PTR CKX_MTSPackagePage::OnCommand(UINT code, UINT id, HWND control) {
  HWND window = Window();
  if (id == kPackageName && code == EN_CHANGE) {
    Enable(window, kAdvanced, true);
    Enable(window, kExportPackage, true);
    return 0;
  }
  if (code == BN_CLICKED) {
    switch (id) {
      case kAdvanced: {
        CKX_MTSPackageAdvancedProps dialog(&working, window);
        if (dialog.DoModal() == IDOK) {
          MarkChanged(window);
          NotifyChanged();
        }
        return 0;
      }
      case kExportPackage: {
        bool on = Checked(window, kExportPackage);
        for (UINT part : {kExportGroup, kExportLabel, kPackageFile, kPackageBrowse, kSeparateTypeLib})
          Enable(window, part, on);
        return 0;
      }
      case kPackageBrowse:
        BrowseExportFile(kPackageFile);
        return 0;
      default:
        break;
    }
  }
  return KXGCOMDialog::OnCommand(code, id, control);
}

void CKX_MTSPackagePage::BrowseExportFile(UINT editId) {
  UINT title = KXCOM_IDS_PACKAGE_FILE_TITLE, filter = KXCOM_IDS_PACKAGE_FILE_FILTER,
       extension = KXCOM_IDS_PACKAGE_FILE_EXTENSION;
  if (editId == kServerFile) {
    title = KXCOM_IDS_SERVER_APP_TITLE, filter = KXCOM_IDS_SERVER_APP_FILTER;
    extension = KXCOM_IDS_SERVER_APP_EXTENSION;
  } else if (editId == kProxyFile) {
    title = KXCOM_IDS_APP_PROXY_TITLE, filter = KXCOM_IDS_APP_PROXY_FILTER;
    extension = KXCOM_IDS_APP_PROXY_EXTENSION;
  }
  std::wstring titleText = LoadText(title);
  std::wstring filterText = LoadText(filter);
  for (wchar_t& unit : filterText)
    if (unit == L',') unit = L'\0';
  filterText += L'\0';
  std::wstring extensionText = LoadText(extension).substr(0, 3);

  std::wstring folder, file;
  ProposeExportFile(ItemString(editId), ItemString(kPackageName), editId, extensionText, &folder, &file);
  wchar_t path[MAX_PATH] = {};
  wcsncpy(path, file.c_str(), MAX_PATH - 1);
  wchar_t fileTitle[MAX_PATH] = {};
  OPENFILENAMEW request = {};
  request.lStructSize = sizeof(request);
  request.hwndOwner = Window();
  request.lpstrFilter = filterText.c_str();
  request.nFilterIndex = 1;
  request.lpstrFile = path;
  request.nMaxFile = MAX_PATH;
  request.lpstrFileTitle = fileTitle;
  request.nMaxFileTitle = MAX_PATH;
  request.lpstrTitle = titleText.c_str();
  request.lpstrDefExt = extensionText.c_str();
  request.Flags = OFN_HIDEREADONLY;
  if (KcFileSaveDialog(folder.empty() ? nullptr : folder.c_str(), &request)) SetItemString(editId, path);
}

void CKX_MTSPackagePage::ProposeExportFile(const std::wstring& current, const std::wstring& packageName, UINT editId,
                                           const std::wstring& extension, std::wstring* folder, std::wstring* file) {
  folder->clear();
  if (HasNoSpace(current)) {
    size_t separator = current.find_last_of(L"\\/:");
    if (separator != std::wstring::npos) *folder = current.substr(0, separator + 1);
    *file = separator == std::wstring::npos ? current : current.substr(separator + 1);
    return;
  }
  const wchar_t* suffix = editId == kServerFile ? L"_svr" : editId == kProxyFile ? L"_pxy" : L"";
  *file = HasNoSpace(packageName) ? packageName + suffix + L"." + extension : packageName;
}

int CKX_MTSPackagePage::ValidationActive() const {
  return sheet && sheet->generalPage && sheet->generalPage->deployAfterBuild ? 1 : 0;
}

bool CKX_MTSPackagePage::IsValidFileName(const std::wstring& path) {
  size_t separator = path.find_last_of(L"\\/:");
  std::wstring name = separator == std::wstring::npos ? path : path.substr(separator + 1);
  size_t dot = name.rfind(L'.');
  if (dot != std::wstring::npos) name.resize(dot);
  return HasNoSpace(name);
}

UINT CKX_MTSPackagePage::StorePackage() {
  HWND window = Window();
  MarkUnchanged(window);
  if (!deploy) return 0;
  int validate = ValidationActive();
  deploy->computerName.Set(L"local");
  std::wstring name = ItemString(kPackageName);
  if (validate && !CKX_MTSDeploy::IsValidPackageName(name.c_str())) return KXCOM_IDS_BAD_PACKAGE_NAME;
  deploy->packageName.Set(name.c_str());
  deploy->description.Set(ItemString(kDescription).c_str());
  deploy->changeable = Checked(window, kAllowChanges);
  deploy->deleteable = Checked(window, kAllowDeletion);
  deploy->exportMtsPackage = Checked(window, kExportPackage);
  std::wstring file = ItemString(kPackageFile);
  if (validate && deploy->exportMtsPackage && !IsValidFileName(file)) return KXCOM_IDS_BAD_PACKAGE_FILE;
  deploy->mtsPackageFile.Set(file.c_str());
  deploy->separateTypeLib = Checked(window, kSeparateTypeLib);
  deploy->securityEnabled = working.securityEnabled;
  deploy->authenticationLevel = working.authenticationLevel;
  deploy->identity = working.identity;
  deploy->password = working.password;
  deploy->activation = working.activation;
  deploy->runForever = working.runForever;
  deploy->shutdownAfter = working.shutdownAfter;
  return 0;
}

int CKX_MTSPackagePage::IsAllowChanges() {
  if (UINT failure = StorePackage()) {
    ErrorBox(failure, KXCOM_IDS_VALIDATION_FAILED);
    return 0;
  }
  return 1;
}

// ---- The COM+ package page.

CKX_COMPlusPackagePage::CKX_COMPlusPackagePage(CKX_MTSDeploy* deployment)
    : CKX_MTSPackagePage(deployment, KXCOM_IDD_COMPLUS_PACKAGE) {
  if (!deploy) return;
  working.exportServerApp = deploy->exportServerApp;
  working.serverAppFile = deploy->serverAppFile;
  working.exportAppProxy = deploy->exportAppProxy;
  working.appProxyFile = deploy->appProxyFile;
}

INT_PTR CKX_COMPlusPackagePage::OnInitDialog() {
  CKX_MTSPackagePage::OnInitDialog();
  HWND window = Window();
  Check(window, kExportServer, working.exportServerApp);
  Enable(window, kServerFile, working.exportServerApp);
  Enable(window, kServerBrowse, working.exportServerApp);
  if (*working.serverAppFile.Text()) SetItemString(kServerFile, working.serverAppFile.Text());
  Check(window, kExportProxy, working.exportAppProxy);
  Enable(window, kProxyFile, working.exportAppProxy);
  Enable(window, kProxyBrowse, working.exportAppProxy);
  if (*working.appProxyFile.Text()) SetItemString(kProxyFile, working.appProxyFile.Text());
  return 1;
}

INT_PTR CKX_COMPlusPackagePage::OnCommand(UINT code, UINT id, HWND control) {
  HWND window = Window();
  if (code == BN_CLICKED) {
    switch (id) {
      case kExportServer:
        Enable(window, kServerFile, Checked(window, kExportServer));
        Enable(window, kServerBrowse, Checked(window, kExportServer));
        return 0;
      case kExportProxy:
        Enable(window, kProxyFile, Checked(window, kExportProxy));
        Enable(window, kProxyBrowse, Checked(window, kExportProxy));
        return 0;
      case kServerBrowse:
        BrowseExportFile(kServerFile);
        return 0;
      case kProxyBrowse:
        BrowseExportFile(kProxyFile);
        return 0;
      default:
        break;
    }
  }
  return CKX_MTSPackagePage::OnCommand(code, id, control);
}

int CKX_COMPlusPackagePage::IsAllowChanges() {
  UINT failure = StorePackage();
  if (!failure && deploy) {
    HWND window = Window();
    int validate = ValidationActive();
    deploy->exportServerApp = Checked(window, kExportServer);
    std::wstring serverFile = ItemString(kServerFile);
    if (validate && deploy->exportServerApp && !IsValidFileName(serverFile)) {
      failure = KXCOM_IDS_BAD_SERVER_APP_FILE;
    } else {
      deploy->serverAppFile.Set(serverFile.c_str());
      deploy->exportAppProxy = Checked(window, kExportProxy);
      std::wstring proxyFile = ItemString(kProxyFile);
      if (validate && deploy->exportAppProxy && !IsValidFileName(proxyFile)) failure = KXCOM_IDS_BAD_APP_PROXY_FILE;
      else deploy->appProxyFile.Set(proxyFile.c_str());
    }
  }
  if (failure) {
    ErrorBox(failure, KXCOM_IDS_VALIDATION_FAILED);
    return 0;
  }
  return 1;
}

// ---- Advanced Properties.

CKX_MTSPackageAdvancedProps::CKX_MTSPackageAdvancedProps(CKX_MTSDeploy* workingCopy, HWND ownerWindow)
    : KXGCOMDialog(KXCOM_IDD_ADVANCED_PROPERTIES, KXCOM_HELP_ADVANCED_PROPERTIES),
      working(workingCopy),
      owner(ownerWindow) {}

INT_PTR CKX_MTSPackageAdvancedProps::DoModal() {
  return KcDialogBoxParam(Module(), TemplateId(), owner, &KXGJCGDialog::ModalProc, reinterpret_cast<LPARAM>(this));
}

INT_PTR CKX_MTSPackageAdvancedProps::OnInitDialog() {
  HWND window = Window();
  if (CKX_MTSDeploy::IsComPlusAvailable()) {
    SetWindowTextW(window, LoadText(KXCOM_IDS_COMPLUS_ADVANCED_TITLE).c_str());
    SetItemString(kSecurity, LoadText(KXCOM_IDS_ENFORCE_ACCESS_CHECKS));
  }
  Check(window, kSecurity, working->securityEnabled);
  HWND levels = GetDlgItem(window, kAuthentication);
  int level = working->authenticationLevel >= 1 && working->authenticationLevel <= 6 ? working->authenticationLevel : 3;
  for (int item = 1; item <= 6; ++item) {
    std::wstring text = LoadText(KXCOM_IDS_AUTHENTICATION_NONE + item - 1);
    LRESULT index = SendMessageW(levels, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    SendMessageW(levels, CB_SETITEMDATA, index, item);
  }
  std::wstring selected = LoadText(KXCOM_IDS_AUTHENTICATION_NONE + level - 1);
  LRESULT found =
      SendMessageW(levels, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(selected.c_str()));
  SendMessageW(levels, CB_SETCURSEL, found, 0);
  CheckRadioButton(window, kRunForever, kShutDown, working->runForever ? kRunForever : kShutDown);
  Enable(window, kMinutes, !working->runForever);
  if (!working->runForever) SetItemString(kMinutes, std::to_wstring(working->shutdownAfter));
  if (!EqualNoCase(working->identity.Text(), kInteractive)) {
    CheckRadioButton(window, kInteractiveUser, kThisUser, kThisUser);
    ChooseNamedUser();
    SetItemString(kUser, working->identity.Text());
  } else {
    CheckRadioButton(window, kInteractiveUser, kThisUser, kInteractiveUser);
    ChooseInteractiveUser();
  }
  CheckRadioButton(window, kInProc, kDedicated,
                   EqualNoCase(working->activation.Text(), L"InProc") ? kInProc : kDedicated);
  return 1;
}

void CKX_MTSPackageAdvancedProps::ChooseInteractiveUser() {
  HWND window = Window();
  SetItemString(kUser, L"");
  for (UINT id : {kUser, kUserBrowse, kPassword, kConfirmPassword}) Enable(window, id, false);
}

void CKX_MTSPackageAdvancedProps::ChooseNamedUser() {
  HWND window = Window();
  for (UINT id : {kUser, kUserBrowse, kPassword, kConfirmPassword}) Enable(window, id, true);
  if (wcscmp(working->identity.Text(), kInteractive) != 0) {
    SetItemString(kUser, working->identity.Text());
    SetItemString(kPassword, working->password.Text());
    SetItemString(kConfirmPassword, working->password.Text());
  }
}

INT_PTR CKX_MTSPackageAdvancedProps::OnCommand(UINT code, UINT id, HWND control) {
  HWND window = Window();
  if (code == EN_KILLFOCUS) {
    if (id == kUser) working->identity.Set(ItemString(kUser).c_str());
    if (id == kPassword) working->password.Set(ItemString(kPassword).c_str());
    return 0;
  }
  if (code == BN_CLICKED) {
    switch (id) {
      case IDOK:
        if (IsAllowChanges() == 0) EndDialog(window, IDOK);
        return 0;
      case IDCANCEL:
        EndDialog(window, IDCANCEL);
        return 0;
      case kRunForever:
      case kShutDown:
        Enable(window, kMinutes, id == kShutDown);
        return 0;
      case kInteractiveUser:
        ChooseInteractiveUser();
        return 0;
      case kThisUser:
        ChooseNamedUser();
        return 0;
      default:
        break;
    }
  }
  return KXGCOMDialog::OnCommand(code, id, control);
}

int CKX_MTSPackageAdvancedProps::IsAllowChanges() {
  HWND window = Window();
  working->securityEnabled = Checked(window, kSecurity);
  HWND levels = GetDlgItem(window, kAuthentication);
  LRESULT index = SendMessageW(levels, CB_GETCURSEL, 0, 0);
  if (index != CB_ERR)
    working->authenticationLevel = static_cast<int32_t>(SendMessageW(levels, CB_GETITEMDATA, index, 0));
  if (Checked(window, kRunForever)) {
    working->runForever = 1;
  } else {
    working->runForever = 0;
    working->shutdownAfter = _wtoi(ItemString(kMinutes).c_str());
  }
  if (!Checked(window, kInteractiveUser)) {
    std::wstring user = ItemString(kUser), password = ItemString(kPassword);
    UINT failure = 0;
    if (!HasNoSpace(user)) failure = KXCOM_IDS_BAD_USER_NAME;
    else if (!HasNoSpace(password)) failure = KXCOM_IDS_BAD_PASSWORD;
    if (!failure) {
      working->identity.Set(user.c_str());
      if (password != ItemString(kConfirmPassword)) failure = KXCOM_IDS_PASSWORD_MISMATCH;
    }
    if (failure) {
      ErrorBox(failure, KXCOM_IDS_VALIDATION_FAILED);
      return 1;
    }
    working->password.Set(password.c_str());
  } else {
    working->identity.Set(kInteractive);
  }
  working->activation.Set(Checked(window, kInProc) ? L"InProc" : L"Local");
  return 0;
}

// ---- The components page.

CKX_MTSComponentPage::CKX_MTSComponentPage(CKX_MTSDeploy* deploy, int comPlus)
    : KXGCOMDialog(comPlus ? KXCOM_IDD_COMPLUS_COMPONENTS : KXCOM_IDD_MTS_COMPONENTS, KXCOM_HELP_COMPONENTS),
      objects(deploy ? deploy->objects : nullptr) {}

CKX_MTSComponentPage::~CKX_MTSComponentPage() { ClearInfos(); }

void CKX_MTSComponentPage::ClearInfos() {
  for (CKX_MTSCompInfo* info : infos) delete info;
  infos.clear();
}

INT_PTR CKX_MTSComponentPage::OnInitDialog() {
  HWND list = GetDlgItem(Window(), kComponents);
  if (objects) {
    for (void* data = objects->First(); data; data = objects->Next()) {
      const auto* record = static_cast<const KXCOM_GenObjInfo*>(data);
      auto* info = new CKX_MTSCompInfo();
      info->objectName = record->objectName;
      info->progId = record->progId;
      info->transaction = record->transactionSupport;
      info->security = record->componentSecurity;
      infos.push_back(info);
      SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(info->objectName.Text()));
    }
  }
  if (!infos.empty()) {
    SendMessageW(list, LB_SETCURSEL, 0, 0);
    ShowInfo(infos.front());
  }
  filled = 1;
  return 1;
}

void CKX_MTSComponentPage::ShowInfo(const CKX_MTSCompInfo* info) const {
  HWND window = Window();
  UINT button = 0;
  for (UINT id = kRequired; id <= kNotSupported; ++id) {
    bool match =
        EqualNoCase(info->transaction.Text(), LoadText(KXCOM_IDS_TRANSACTION_REQUIRED + id - kRequired).c_str());
    if (match && !button) button = id;
    Check(window, id, false);
  }
  if (button) Check(window, button, true);
  Check(window, kComponentSecurity, EqualNoCase(info->security.Text(), L"Y"));
}

CKX_MTSCompInfo* CKX_MTSComponentPage::Selected() const {
  HWND list = GetDlgItem(Window(), kComponents);
  LRESULT index = SendMessageW(list, LB_GETCURSEL, 0, 0);
  if (index == LB_ERR) return nullptr;
  LRESULT length = SendMessageW(list, LB_GETTEXTLEN, index, 0);
  if (length == LB_ERR) return nullptr;
  std::wstring name(static_cast<size_t>(length) + 1, L'\0');
  SendMessageW(list, LB_GETTEXT, index, reinterpret_cast<LPARAM>(name.data()));
  name.resize(static_cast<size_t>(length));
  for (CKX_MTSCompInfo* info : infos)
    if (name == info->objectName.Text()) return info;
  return nullptr;
}

INT_PTR CKX_MTSComponentPage::DialogProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // Choosing another component changes nothing of the project.
  if (message == WM_COMMAND && LOWORD(wParam) == kComponents && HIWORD(wParam) == LBN_SELCHANGE) {
    int track = TrackChanges();
    SetTrackChanges(0);
    INT_PTR result = KXGCOMDialog::DialogProc(message, wParam, lParam);
    SetTrackChanges(track);
    return result;
  }
  return KXGCOMDialog::DialogProc(message, wParam, lParam);
}

INT_PTR CKX_MTSComponentPage::OnCommand(UINT code, UINT id, HWND control) {
  if (id == kComponents && code == LBN_SELCHANGE) {
    if (CKX_MTSCompInfo* info = Selected()) ShowInfo(info);
    SetFocus(GetDlgItem(Window(), kComponents));
    return 0;
  }
  if (code == BN_CLICKED && id == kComponentSecurity) {
    if (CKX_MTSCompInfo* info = Selected()) info->security.Set(Checked(Window(), kComponentSecurity) ? L"Y" : L"N");
    return 0;
  }
  if (code == BN_CLICKED && id >= kRequired && id <= kNotSupported) {
    if (CKX_MTSCompInfo* info = Selected())
      info->transaction.Set(LoadText(KXCOM_IDS_TRANSACTION_REQUIRED + id - kRequired).c_str());
    return 0;
  }
  return KXGCOMDialog::OnCommand(code, id, control);
}

void CKX_MTSComponentPage::RefreshFromObjects(int rebuild) {
  if (!filled) return;
  if (objects) {
    for (void* data = objects->First(); data; data = objects->Next()) {
      auto* record = static_cast<KXCOM_GenObjInfo*>(data);
      for (const CKX_MTSCompInfo* info : infos) {
        if (!EqualNoCase(record->objectName.Text(), info->objectName.Text())) continue;
        record->transactionSupport.Set(info->transaction.Text());
        record->componentSecurity.Set(info->security.Text());
      }
    }
  }
  if (rebuild) {
    ClearInfos();
    SendDlgItemMessageW(Window(), kComponents, LB_RESETCONTENT, 0, 0);
    OnInitDialog();
  }
}

int CKX_MTSComponentPage::IsAllowChanges() {
  MarkUnchanged(Window());
  // An Objects page that was filled rebuilt the records and refreshed this page already.
  auto* objectsPage = sheet ? static_cast<KXGCOMObjectsPage*>(sheet->objectsPage) : nullptr;
  if (!objectsPage || !objectsPage->filled) RefreshFromObjects(0);
  return 1;
}
