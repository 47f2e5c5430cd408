// The proxy generator's sheet object and its General, Server Host and Components pages.
#include "sheet/pg_sheet.h"

#include <cwchar>
#include <new>

#include "base/ocg_generator_base.h"
#include "base/ocg_module.h"
#include "kxcommon/kc_theme.h"
#include "kxgenshare/kxgenshare.h"
#include "kxgenshare/kxgenshare_deploy.h"
#include "pages/ocg_pages_first.h"
#include "pages/ocg_sheet.h"

namespace {

// Controls.
enum : int {
  kLibraryEdit = 941,
  kCommentsEdit = 946,
  kClearCheck = 939,
  kClearNote = 947,
  kConfirmCheck = 940,
  kPrependCheck = 945,
  kExcludeCheck = 948,
  kProfileCombo = 1074,
  kHostEdit = 934,
  kPortEdit = 935,
  kLoginEdit = 936,
  kPasswordEdit = 937,
  kSaveLoginCheck = 938,
  kSelectionList = 949,
  kComponentsButton = 950,
};

// Texts.
enum : UINT {
  kCaption = 3,
  kCaptionServer = 7,
  kHostIncomplete = 4015,
  kHostIncompleteServer = 4042,
  kPackageColumn = 4047,
  kSelectedColumn = 4048,
  kEntirePackage = 4049,
};

// Each table below holds two of these: index 0 for the plain sheet, 1 for the server variant. The
// variants may share a template and still differ in help, as kServer does with 105.
struct Layout {
  UINT templateId, helpId;
};
constexpr Layout kGeneral[2] = {{103, 356}, {108, 426}};
constexpr Layout kServer[2] = {{105, 357}, {105, 427}};
constexpr Layout kComponents[2] = {{110, 428}, {110, 429}};

// Shares the string by reference count. AddRef comes before Release so that a field given the
// value it already holds does not drop the last reference. A null value empties the field.
void Hold(KXIString** field, KXIString* value) {
  if (value) value->AddRef();
  if (*field) (*field)->Release();
  *field = value;
}

std::wstring Text(KXIString* text) { return KXGOCGText(text); }

}  // namespace

// ---- The Server Host page's record.

KXGOPGOclServerInfo::KXGOPGOclServerInfo() {
  // Fields start as empty strings rather than null. The destructor still tests each one, since a
  // creation can fail.
  for (KXIString** field : {&profile, &host, &loginId, &password}) CreateKXIString(L"", field);
}

KXGOPGOclServerInfo::~KXGOPGOclServerInfo() {
  for (KXIString* field : {profile, host, loginId, password})
    if (field) field->Release();
}

// ---- General page.

INT_PTR KXGOPGGeneralPage::OnInitDialog() {
  // The controls are filled from info, so KXGOPGFillPages has to run before the sheet opens.
  SetItemString(kLibraryEdit, Text(info.library));
  SetItemString(kCommentsEdit, Text(info.comments));
  SetChecked(kClearCheck, info.clearLibrary != 0);
  SetChecked(kConfirmCheck, info.confirmClear != 0);
  SetChecked(kPrependCheck, info.prependPackage != 0);
  SetChecked(kExcludeCheck, info.excludeExceptions != 0);
  // Confirming a clear makes sense only when the library is to be cleared, so the check and its
  // note follow that option.
  EnableItem(kConfirmCheck, info.clearLibrary != 0);
  EnableItem(kClearNote, info.clearLibrary != 0);
  return 1;
}

INT_PTR KXGOPGGeneralPage::OnCommand(UINT code, UINT id, HWND control) {
  // The shared deployment code sees each command first; what it handles does not reach the base
  // class.
  if (GENTOR_DeployPageCommand(Window(), kxocg::Module(), code, id)) return 0;
  return KXGOPGDialog::OnCommand(code, id, control);
}

int KXGOPGGeneralPage::IsAllowChanges() {
  MarkUnchanged();
  // A refused library returns 0 before anything is stored, so info keeps its earlier values as a
  // whole.
  if (!GENTOR_CheckDeploymentLibrary(Window(), kxocg::Module())) return 0;
  KXGOCGSetString(&info.library, ItemString(kLibraryEdit));
  KXGOCGSetString(&info.comments, ItemString(kCommentsEdit));
  info.clearLibrary = IsChecked(kClearCheck) ? 1 : 0;
  info.confirmClear = IsChecked(kConfirmCheck) ? 1 : 0;
  info.prependPackage = IsChecked(kPrependCheck) ? 1 : 0;
  info.excludeExceptions = IsChecked(kExcludeCheck) ? 1 : 0;
  return 1;
}

// ---- Server Host page.

void KXGOPGOclServerPage::FillProfiles() {
  KXGOCGFillProfileList(GetDlgItem(Window(), kProfileCombo), serverVariant ? kOcgAllProfiles : kOcgHarbexProfiles);
}

// Loads the chosen profile into the login, password, host and port controls. It reads the selected
// list entry rather than the combo's text, which may still be the old one while CBN_SELCHANGE is
// handled.
void KXGOPGOclServerPage::TakeProfile() {
  HWND combo = GetDlgItem(Window(), kProfileCombo);
  const LRESULT at = SendMessageW(combo, CB_GETCURSEL, 0, 0);
  if (at == CB_ERR) return;
  wchar_t name[256] = {};
  // The buffer holds 255 characters and the terminator, so a name of 256 or more is not read at
  // all.
  if (SendMessageW(combo, CB_GETLBTEXTLEN, at, 0) >= 256) return;
  SendMessageW(combo, CB_GETLBTEXT, at, reinterpret_cast<LPARAM>(name));
  KXGOCGLoadProfileFields(Window(), name, kLoginEdit, kPasswordEdit, kHostEdit, kPortEdit);
  SetChecked(kSaveLoginCheck, info.saveLogin != 0);
  // Marks that the controls hold values not yet in info; OnNotify stores them when the page is
  // left.
  profileValues = 1;
}

INT_PTR KXGOPGOclServerPage::OnInitDialog() {
  FillProfiles();
  const std::wstring profile = Text(info.profile);
  HWND combo = GetDlgItem(Window(), kProfileCombo);
  SetWindowTextW(combo, profile.c_str());
  const LRESULT at =
      SendMessageW(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(profile.c_str()));
  // CB_SETCURSEL sends no CBN_SELCHANGE, so TakeProfile does not run and the stored host, login
  // and port set below are shown as they are, not the profile's.
  if (at != CB_ERR && !profile.empty()) SendMessageW(combo, CB_SETCURSEL, at, 0);
  SetItemString(kHostEdit, Text(info.host));
  SetItemString(kPasswordEdit, Text(info.password));
  SetItemString(kLoginEdit, Text(info.loginId));
  // A port of zero or less counts as unset and is shown as an empty edit.
  SetItemString(kPortEdit, info.port > 0 ? std::to_wstring(info.port) : std::wstring());
  SetChecked(kSaveLoginCheck, info.saveLogin != 0);
  return 1;
}

INT_PTR KXGOPGOclServerPage::OnCommand(UINT code, UINT id, HWND control) {
  if (id == kProfileCombo && code == CBN_SELCHANGE) TakeProfile();
  return KXGOPGDialog::OnCommand(code, id, control);
}

// Copies the controls into info, which the Components page and KXGOPGApplyPropertySheet read.
void KXGOPGOclServerPage::Store() {
  KXGOCGSetString(&info.profile, ItemString(kProfileCombo));
  KXGOCGSetString(&info.host, ItemString(kHostEdit));
  KXGOCGSetString(&info.loginId, ItemString(kLoginEdit));
  KXGOCGSetString(&info.password, ItemString(kPasswordEdit));
  const std::wstring port = ItemString(kPortEdit);
  // An empty edit keeps the earlier port, unlike the text fields, which are stored even when
  // empty.
  if (!port.empty()) info.port = kxocg::DecimalPrefix(port.c_str());
  info.saveLogin = IsChecked(kSaveLoginCheck) ? 1 : 0;
}

INT_PTR KXGOPGOclServerPage::OnNotify(NMHDR* header) {
  // Leaving the page after choosing a profile stores its values at once, so the Components page
  // can connect with them before the sheet is applied.
  if (header && header->code == static_cast<UINT>(PSN_KILLACTIVE) && profileValues) {
    Store();
    profileValues = 0;
  }
  return KXGOPGDialog::OnNotify(header);
}

int KXGOPGOclServerPage::IsAllowChanges() {
  MarkUnchanged();
  Store();
  profileValues = 0;
  return 1;
}

// Rebuilds the profile list and selects the former name again if it still exists. If it is gone,
// the name box stays empty and the other controls are left alone.
INT_PTR KXGOPGOclServerPage::OnRefreshProfiles() {
  HWND combo = GetDlgItem(Window(), kProfileCombo);
  wchar_t kept[256] = {};
  GetWindowTextW(combo, kept, 256);
  SendMessageW(combo, CB_RESETCONTENT, 0, 0);
  FillProfiles();
  SetWindowTextW(combo, L"");
  const LRESULT at = SendMessageW(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(kept));
  if (at != CB_ERR && kept[0]) {
    SendMessageW(combo, CB_SETCURSEL, at, 0);
    // Tracking is off while the profile's values are reloaded, so that a refresh does not mark the
    // page as changed by the user.
    SetTrackChanges(0);
    TakeProfile();
    SetTrackChanges(1);
  }
  return 1;
}

// ---- Components page.

INT_PTR KXGOPGCompsPage::OnInitDialog() {
  HWND list = GetDlgItem(Window(), kSelectionList);
  ListView_SetExtendedListViewStyle(list, ListView_GetExtendedListViewStyle(list) | LVS_EX_INFOTIP);
  RECT area = {};
  GetClientRect(list, &area);
  const std::wstring titles[2] = {LoadText(kPackageColumn), LoadText(kSelectedColumn)};
  for (int i = 0; i < 2; ++i) {
    LVCOLUMNW column = {};
    column.mask = LVCF_TEXT | LVCF_WIDTH;
    column.cx = (area.right - area.left) / 2;
    column.pszText = const_cast<wchar_t*>(titles[i].c_str());
    ListView_InsertColumn(list, i, &column);
  }
  // Under visual styles the list draws its own frame: no sunken client edge.
  if (KXXPThemeHelp().IsXpThemeSupported()) {
    SetWindowLongPtrW(list, GWL_EXSTYLE, GetWindowLongPtrW(list, GWL_EXSTYLE) & ~WS_EX_CLIENTEDGE);
    // Windows caches the frame, so the style change shows only after SWP_FRAMECHANGED; the other
    // flags keep size, position and order.
    SetWindowPos(list, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
  }
  Fill();
  return 1;
}

// Shows the generator's selection, one row per entry. Without a generator, which KXGOPGFillPages
// sets, it does nothing.
void KXGOPGCompsPage::Fill() {
  HWND list = GetDlgItem(Window(), kSelectionList);
  if (!list || !generator) return;
  ListView_DeleteAllItems(list);
  const KXGOPGCompSelection& selection = generator->selection;
  const std::wstring entire = LoadText(kEntirePackage);
  std::wstring previous;
  for (int i = 0; i < selection.GetCount(); ++i) {
    const std::wstring package = selection.PackageAt(i) ? selection.PackageAt(i) : L"";
    // A package name is shown only on the first of consecutive rows. Billing/Invoice,
    // Billing/Payment, Orders/Item give "Billing", "", "Orders" in the first column.
    const std::wstring shown = i > 0 && package == previous ? std::wstring() : package;
    previous = package;
    const std::wstring second =
        selection.IsPackageAt(i) ? entire : std::wstring(selection.ComponentAt(i) ? selection.ComponentAt(i) : L"");
    LVITEMW row = {};
    row.mask = LVIF_TEXT;
    row.iItem = i;
    row.pszText = const_cast<wchar_t*>(shown.c_str());
    // The second column is set at the returned index, which is where the row really went.
    const int at = ListView_InsertItem(list, &row);
    ListView_SetItemText(list, at, 1, const_cast<wchar_t*>(second.c_str()));
  }
}

INT_PTR KXGOPGCompsPage::OnCommand(UINT code, UINT id, HWND control) {
  if (id == kComponentsButton && code == BN_CLICKED && sheet && generator) {
    // The connection data come from the Server Host page's info, not its controls. serverPage
    // exists whenever this page is on screen, because Open refuses a sheet with a page missing.
    KXGOPGOclServerInfo& server = sheet->serverPage->info;
    const bool variant = sheet->serverVariant != 0;
    if (Text(server.host).empty() || server.port <= 0) {
      SyMessageBoxText(SyGetIdeContext(), Window(), LoadText(kCaption).c_str(),
                       LoadText(variant ? kHostIncompleteServer : kHostIncomplete).c_str(), MB_OK);
      return 0;
    }
    OPGSelCompDialog dialog(Text(server.host), Text(server.loginId), Text(server.password), server.port,
                            &generator->selection, variant);
    dialog.DoModal();
    // Tests the flag rather than DoModal's result, because Apply may have changed the selection
    // before a Cancel.
    if (dialog.sheet.replaced) {
      Fill();
      NotifyModified();
    }
    return 0;
  }
  return KXGOPGDialog::OnCommand(code, id, control);
}

// ---- The sheet object.

KXGOPGProperties::KXGOPGProperties(KXGOCGChangeHost* host, HWND parentWindow, bool variant)
    : serverVariant(variant ? 1 : 0), parent(parentWindow), changeHost(host) {
  // Picks the templates and help numbers once, so a sheet keeps its variant for life. An
  // allocation that fails leaves a null page, which Open turns into a failure.
  const int v = variant ? 1 : 0;
  generalPage = new (std::nothrow) KXGOPGGeneralPage(this, kGeneral[v].templateId, kGeneral[v].helpId);
  serverPage = new (std::nothrow) KXGOPGOclServerPage(this, kServer[v].templateId, kServer[v].helpId);
  compsPage = new (std::nothrow) KXGOPGCompsPage(this, kComponents[v].templateId, kComponents[v].helpId);
  if (generalPage) generalPage->serverVariant = variant;
  if (serverPage) serverPage->serverVariant = variant;
  if (compsPage) compsPage->sheet = this;
}

KXGOPGProperties::~KXGOPGProperties() {
  // The window goes before the page objects its dialogs work with. IsWindow covers a sheet window
  // that has already been destroyed.
  if (sheetWindow_ && IsWindow(sheetWindow_)) DestroyWindow(sheetWindow_);
  delete generalPage;
  delete serverPage;
  delete compsPage;
}

// Returns the sheet window, or -1 as a window handle on failure. sheetWindow_ never keeps the -1,
// so the other methods need only test for null and IsWindow.
HWND KXGOPGProperties::Open() {
  const HWND failed = reinterpret_cast<HWND>(static_cast<INT_PTR>(-1));
  KXGOPGDialog* pages[3] = {generalPage, serverPage, compsPage};
  KXGJCGDialog* opened[3] = {};
  for (int i = 0; i < 3; ++i) {
    if (!pages[i]) return failed;
    opened[i] = pages[i];
  }
  HWND window = KXGOCGOpenSheet(opened, 3, kxocg::LoadText(serverVariant ? kCaptionServer : kCaption), parent);
  sheetWindow_ = window == failed ? nullptr : window;
  return window;
}

int KXGOPGProperties::ApplyPages() {
  if (!sheetWindow_ || !IsWindow(sheetWindow_)) return 0;
  // Cleared before the button press, so that only a refusal during this press counts. SendMessageW
  // returns after the pages have answered, and refused_ alone decides the result.
  refused_ = 0;
  if (!SendMessageW(sheetWindow_, PSM_PRESSBUTTON, PSBTN_APPLYNOW, 0) && refused_) return 0;
  return refused_ ? 0 : 1;
}

// ---- What the generator calls.

void KXGOPGFillPages(KXOPGGeneratorState& state) {
  KXGOPGProperties* sheet = state.sheet;
  if (!sheet || !state.settings) return;
  const KXGOPGServerInfo& s = *state.settings;
  if (KXGOPGGeneralPage* general = sheet->generalPage) {
    // Page and settings share the same string objects through Hold, each with its own reference.
    Hold(&general->info.library, s.library);
    Hold(&general->info.comments, s.comments);
    general->info.clearLibrary = s.clearLibrary;
    general->info.confirmClear = s.confirmClear;
    general->info.prependPackage = s.prependPackage;
    general->info.excludeExceptions = s.excludeExceptions;
    general->generator = &state;
  }
  if (sheet->compsPage) sheet->compsPage->generator = &state;
  KXGOPGFillServerPage(state);
}

void KXGOPGFillServerPage(KXOPGGeneratorState& state) {
  if (!state.sheet || !state.sheet->serverPage || !state.settings) return;
  KXGOPGOclServerPage& page = *state.sheet->serverPage;
  const KXGOPGServerInfo& s = *state.settings;
  Hold(&page.info.profile, s.profile);
  Hold(&page.info.host, s.host);
  Hold(&page.info.loginId, s.user);
  Hold(&page.info.password, s.password);
  page.info.port = s.port;
  page.info.saveLogin = s.saveLogin;
  // For a page already on screen, running OnInitDialog again brings the new values into the
  // controls. Tracking is off meanwhile, so this does not count as a user's change.
  if (page.Window()) {
    page.SetTrackChanges(0);
    page.OnInitDialog();
    page.SetTrackChanges(1);
  }
}

HRESULT KXGOPGCreatePropertySheet(KXOPGGeneratorState& state, HWND parent) {
  state.parentWindow = parent;
  // The variant has to be settled before the sheet is made, because the constructor picks the
  // templates from it.
  state.UpdateVariant();
  if (!state.sheet) {
    state.sheet = new (std::nothrow)
        KXGOPGProperties(reinterpret_cast<KXGOCGChangeHost*>(state.notifier), parent, state.serverVariant != 0);
    if (!state.sheet) return KX_GEN_FAIL;
  }
  // An existing sheet object is reused, so its change host is renewed on each call. The pages are
  // filled next, before Open, since their controls start from those records.
  state.sheet->changeHost = reinterpret_cast<KXGOCGChangeHost*>(state.notifier);
  KXGOPGFillPages(state);
  HWND window = state.sheet->Open();
  if (!window || window == reinterpret_cast<HWND>(static_cast<INT_PTR>(-1))) return KX_GEN_FAIL;
  state.sheetWindow = window;
  KXGOCGShowSheetIn(window, parent);
  return 0;
}

// Makes the pages store their controls, then copies their records into the settings. If a page
// refuses, or the sheet is not open, the settings stay untouched. The component selection needs no
// copying, as its dialog writes to the generator directly.
HRESULT KXGOPGApplyPropertySheet(KXOPGGeneratorState& state) {
  KXGOPGProperties* sheet = state.sheet;
  if (!sheet || !state.settings || !sheet->ApplyPages()) return KX_GEN_FAIL;
  KXGOPGServerInfo& s = *state.settings;
  const KXGOPGOclServerInfo& server = sheet->serverPage->info;
  Hold(&s.profile, server.profile);
  Hold(&s.host, server.host);
  Hold(&s.user, server.loginId);
  Hold(&s.password, server.password);
  const KXGOPGServerInfo& general = sheet->generalPage->info;
  Hold(&s.library, general.library);
  Hold(&s.comments, general.comments);
  s.port = server.port;
  s.saveLogin = server.saveLogin;
  s.clearLibrary = general.clearLibrary;
  s.confirmClear = general.confirmClear;
  s.prependPackage = general.prependPackage;
  s.excludeExceptions = general.excludeExceptions;
  return 0;
}
