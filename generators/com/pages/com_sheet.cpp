// The COM generator's property sheet and its General, Library and Run pages.
#include "pages/com_sheet.h"

#include <commctrl.h>
#include <objbase.h>

#include <cwchar>

#include "kxcommon/kc_dialogs.h"
#include "kxframework/kxg_file_request.h"
#include "kxsystem.h"
#include "model/com_module.h"
#include "pages/com_objects_page.h"

namespace {

// Control ids of the pages.
enum : UINT {
  // These values must match the control ids in the dialog templates, since GetDlgItem and
  // WM_COMMAND know a control only by its number.
  kServerBrowse = 1001,
  kMajor = 1005,
  kMinor = 1006,
  kHelpString = 1007,
  kTypeLibId = 1008,
  kNewTypeLibId = 1009,
  kDescription = 1010,
  kServerFile = 1014,
  kMajorSpin = 1033,
  kRegister = 1051,
  kAppId = 1057,
  kNewAppId = 1058,
  kDeploy = 1060,
  kDebugSymbol = 1110,
  kLibraryList = 1016,
  kResourceBrowse = 1003,
  kResourceFile = 1059,
  kApplication = 1112,
  kArguments = 1113,
  kStartIn = 1114,
  kStartInBrowse = 1115,
  kApplicationBrowse = 1116,
};

// A null object, a failing GetText and a null text all give the empty string, so the result can go
// straight into wcslen or a std::wstring. Callers only read the pointer and do not free it.
const wchar_t* TextOf(KXIString* string) {
  const wchar_t* text = nullptr;
  if (!string || string->GetText(&text) < 0 || !text) return L"";
  return text;
}

// True for a GUID in registry text form ("{8-4-4-4-12}", hexadecimal digits).
bool IsGuidText(const std::wstring& text, GUID* guid) {
  // 38 is two braces, 32 digits and four dashes. The length has to be tested first, because the
  // tests after it read positions 0 and 37.
  if (text.size() != 38 || text[0] != L'{' || text[37] != L'}') return false;
  for (size_t i = 1; i < 37; ++i) {
    // With the brace at 0, the first eight digits take positions 1 to 8, which puts the dashes at
    // 9, 14, 19 and 24 and leaves 25 to 36 for the last twelve digits.
    const bool dash = i == 9 || i == 14 || i == 19 || i == 24;
    if (dash ? text[i] != L'-' : !iswxdigit(text[i])) return false;
  }
  std::wstring copy = text;
  return IIDFromString(copy.data(), guid) == S_OK;
}

// Gives the same braced form that IsGuidText accepts. If no GUID can be made the result is empty,
// so the id control goes blank and the General page's apply refuses it.
std::wstring NewGuidText() {
  GUID guid;
  if (CoCreateGuid(&guid) != S_OK) return std::wstring();
  wchar_t text[64] = {};
  StringFromGUID2(guid, text, 64);
  return text;
}

}  // namespace

// Only the first "%s" is replaced, and a format without one comes back unchanged. The argument is
// not scanned in turn: "Bad name %s" with "a%sb" gives "Bad name a%sb".
std::wstring KxComFormatText(const std::wstring& format, const std::wstring& argument) {
  std::wstring text = format;
  const size_t at = text.find(L"%s");
  if (at != std::wstring::npos) text.replace(at, 2, argument);
  return text;
}

// ---- KXGCOMDialog.

KXGCOMDialog::KXGCOMDialog(UINT templateId, UINT helpId) : KXGJCGDialog(kxcom::Module(), templateId, helpId) {}

INT_PTR KXGCOMDialog::DialogProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND && TrackChanges() &&
      ProjPropSheet_ChangeFilter(Window(), message, wParam, reinterpret_cast<HWND>(lParam))) {
    NotifyChanged();
  }
  // The base call has to come before the check below, which reads the answer left in
  // DWLP_MSGRESULT. Read earlier, it would be the answer to some older message.
  const INT_PTR result = KXGJCGDialog::DialogProc(message, wParam, lParam);
  // A page that refused an apply keeps the sheet's answer: the generator's Apply asks it.
  if (message == WM_NOTIFY && sheet && reinterpret_cast<NMHDR*>(lParam)->code == PSN_APPLY &&
      GetWindowLongPtrW(Window(), DWLP_MSGRESULT) == PSNRET_INVALID) {
    // This handler only sets the flag and does not clear it when a page accepts. Open resets it
    // before the sheet is made.
    sheet->refused = 1;
  }
  return result;
}

// The extra character is room for the terminator. GetWindowTextLengthW may report more than the
// real length, so the string is cut back to the text that was copied. A missing control reads as
// empty text.
std::wstring KXGCOMDialog::ItemString(UINT id) const {
  HWND control = GetDlgItem(Window(), static_cast<int>(id));
  if (!control) return std::wstring();
  std::wstring text(static_cast<size_t>(GetWindowTextLengthW(control)) + 1, L'\0');
  GetWindowTextW(control, text.data(), static_cast<int>(text.size()));
  text.resize(wcslen(text.c_str()));
  return text;
}

void KXGCOMDialog::SetItemString(UINT id, const std::wstring& text) const {
  SetDlgItemTextW(Window(), static_cast<int>(id), text.c_str());
}

void KXGCOMDialog::NotifyChanged() const {
  if (sheet && sheet->changeSink) sheet->changeSink->Changed(1);
}

// The buffer starts zeroed, so an id missing from the string table gives an empty text. Texts are
// limited to 1023 characters.
std::wstring KXGCOMDialog::LoadText(UINT id) {
  wchar_t buffer[1024] = {};
  LoadStringW(kxcom::Module(), id, buffer, 1024);
  return buffer;
}

// Without an argument the text is shown just as loaded, so a "%s" in it would stay visible to the
// user.
void KXGCOMDialog::ErrorBox(UINT textId, UINT captionId, const wchar_t* argument) const {
  std::wstring text = LoadText(textId);
  if (argument) text = KxComFormatText(text, argument);
  SyMessageBoxText(SyGetIdeContext(), Window(), LoadText(captionId).c_str(), text.c_str(), MB_OK | MB_ICONERROR);
}

// ---- The General page.

KXGCOMGeneralPage::KXGCOMGeneralPage() : KXGCOMDialog(KXCOM_IDD_GENERAL, KXCOM_HELP_GENERAL) {}

// Setting a field to null releases its string. A new KXIString field has to join this list, or its
// reference is leaked.
KXGCOMGeneralPage::~KXGCOMGeneralPage() {
  for (KXIString** field : {&serverFile, &appId, &typeLibId, &helpString, &idlFile, &description})
    SetString(field, nullptr);
}

void KXGCOMGeneralPage::SetString(KXIString** field, const wchar_t* text) {
  // The old string is released before the new one is made, so the text must not point into the
  // field's own string. The calls in this page pass text held in a std::wstring, which stays
  // valid.
  if (*field) (*field)->Release();
  *field = nullptr;
  if (text) CreateKXIString(text, field);
}

std::wstring KXGCOMGeneralPage::AutomaticHelpString(const std::wstring& help, const std::wstring& serverFile) {
  // A text without ":" would take one more file name at every change: it starts again from
  // the default text.
  std::wstring result = help.find(L':') == std::wstring::npos ? L"KX170 generated typelib for: " : help;
  // For "My lib: old.dll" and the server "C:\out\new.dll", the last colon is at 6, the text is cut
  // to the eight characters "My lib: ", and the result is "My lib: new.dll".
  const size_t colon = result.rfind(L':');
  if (colon + 1 < result.size()) {
    result.resize(colon + 2);
    // The character after the colon becomes a space whatever it was: "Lib:old.dll" is cut to
    // "Lib:o" and then turned into "Lib: ".
    result[colon + 1] = L' ';
  }
  const size_t slash = serverFile.rfind(L'\\');
  result += slash == std::wstring::npos ? serverFile : serverFile.substr(slash + 1);
  // The same limit that OnInitDialog puts on the help string control.
  if (result.size() > 255) result.resize(255);
  return result;
}

void KXGCOMGeneralPage::ShowPackageTabs(bool on) const {
  HWND sheetWindow = GetParent(Window());
  if (!sheetWindow) return;
  if (on) {
    // The tabs are enabled before page 3 is selected, and page 0 is selected last, so the sheet
    // ends up showing the General page again.
    SendMessageW(sheetWindow, KXCOM_PSM_ENABLE_TAB, 3, 0);
    SendMessageW(sheetWindow, KXCOM_PSM_ENABLE_TAB, 4, 0);
    SendMessageW(sheetWindow, KXCOM_PSM_SELECT_PAGE, 3, 0);
    SendMessageW(sheetWindow, KXCOM_PSM_SELECT_PAGE, 0, 0);
  } else {
    SendMessageW(sheetWindow, KXCOM_PSM_DISABLE_TAB, 3, 0);
    SendMessageW(sheetWindow, KXCOM_PSM_DISABLE_TAB, 4, 0);
  }
}

// The version spin controls are handled here: any scroll that does not come from the major spin
// goes to the minor version. Text that is not a number counts as 0, and the value stops at 0, so a
// step up turns "3" into "4" while a step down leaves "0" as it is.
INT_PTR KXGCOMGeneralPage::DialogProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_VSCROLL) {
    const int from = GetDlgCtrlID(reinterpret_cast<HWND>(lParam));
    const UINT edit = from == static_cast<int>(kMajorSpin) ? kMajor : kMinor;
    int value = _wtoi(ItemString(edit).c_str());
    if (LOWORD(wParam) == SB_LINEUP) ++value;
    if (LOWORD(wParam) == SB_LINEDOWN) --value;
    if (value < 0) value = 0;
    SetItemString(edit, std::to_wstring(value));
    return 0;
  }
  return KXGCOMDialog::DialogProc(message, wParam, lParam);
}

INT_PTR KXGCOMGeneralPage::OnInitDialog() {
  SendDlgItemMessageW(Window(), kHelpString, EM_LIMITTEXT, 255, 0);
  // A stored help string longer than the control takes is cut, and kept cut.
  std::wstring help = TextOf(helpString);
  if (help.size() > 255) {
    help.resize(255);
    SetString(&helpString, help.c_str());
  }
  // The help string first: filling the server file recomputes it from the control's text.
  updating = 1;
  SetItemString(kHelpString, TextOf(helpString));
  // The flag must be off again before the user can type, or typed help text would be taken for the
  // page's own.
  updating = 0;
  SetItemString(kServerFile, TextOf(serverFile));
  SetItemString(kAppId, TextOf(appId));
  SetItemString(kTypeLibId, TextOf(typeLibId));
  SetItemString(kMajor, std::to_wstring(majorVersion));
  SetItemString(kMinor, std::to_wstring(minorVersion));
  SetItemString(kDescription, TextOf(description));
  CheckDlgButton(Window(), kRegister, registerAfterBuild ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(Window(), kDeploy, deployAfterBuild ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(Window(), kDebugSymbol, debugSymbol ? BST_CHECKED : BST_UNCHECKED);
  ShowPackageTabs(deployAfterBuild != 0);
  return 0;
}

INT_PTR KXGCOMGeneralPage::OnCommand(UINT code, UINT id, HWND control) {
  if (id == kServerBrowse && code == BN_CLICKED) {
    const std::wstring title = LoadText(19), filter = KXGFileFilter(LoadText(20)), extension = LoadText(21);
    const std::wstring current = ItemString(kServerFile);
    wchar_t file[MAX_PATH] = {};
    std::wstring folder;
    // "C:\out\srv.dll" opens the dialog in "C:\out" with "srv.dll" as the name. Without a
    // backslash both stay empty, and the dialog gets no suggestion from the control.
    const size_t slash = current.rfind(L'\\');
    if (slash != std::wstring::npos) {
      folder = current.substr(0, slash);
      // At most MAX_PATH - 1 characters are copied into a zeroed buffer, so the last element stays
      // the terminator even for a name that is too long. The same buffer later brings back the
      // chosen path.
      wcsncpy(file, current.c_str() + slash + 1, MAX_PATH - 1);
    }
    OPENFILENAMEW request = KXGFileRequest(Window(), filter, title, extension, file);
    request.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
    if (KcFileSaveDialog(folder.empty() ? nullptr : folder.c_str(), &request)) SetItemString(kServerFile, file);
  } else if (id == kHelpString && code == EN_CHANGE) {
    // Setting the control's text from code can raise EN_CHANGE too, and `updating` tells those
    // writes from typing. The first typed change ends the automatic help string, and nothing in
    // this page turns it on again.
    if (!updating) automaticHelp = 0;
  } else if ((id == kNewTypeLibId || id == kNewAppId) && code == BN_CLICKED) {
    // The new id goes only into the control. The field follows in IsAllowChanges.
    SetItemString(id == kNewTypeLibId ? kTypeLibId : kAppId, NewGuidText());
  } else if (id == kServerFile && (code == EN_CHANGE || code == EN_KILLFOCUS)) {
    if (automaticHelp) {
      const std::wstring help = AutomaticHelpString(ItemString(kHelpString), ItemString(kServerFile));
      updating = 1;
      SetItemString(kHelpString, help);
      updating = 0;
      // The field is updated together with the control and does not wait for an apply.
      SetString(&helpString, help.c_str());
    }
  } else if (id == kDeploy && code == BN_CLICKED) {
    if (IsDlgButtonChecked(Window(), kDeploy) == BST_CHECKED) {
      // The check is made only when the box is turned on. Its result is kept in
      // `administrationMissing`, because IsAllowChanges needs it later and does not check again.
      const HRESULT administration = checkAdministration ? checkAdministration(1) : S_OK;
      ShowPackageTabs(true);
      administrationMissing = administration < 0 ? 1 : 0;
      deployAfterBuild = administration < 0 ? 0 : 1;
    } else {
      ShowPackageTabs(false);
      deployAfterBuild = 0;
    }
  }
  return KXGCOMDialog::OnCommand(code, id, control);
}

// Answers 1 when the page is accepted and 0 after an error box. Each field is stored as soon as
// its own check has passed, so the order of the checks decides what is already stored when a later
// one refuses.
int KXGCOMGeneralPage::IsAllowChanges() {
  SendMessageW(GetParent(Window()), KXCOM_PSM_PAGE_UNCHANGED, reinterpret_cast<WPARAM>(Window()), 0);
  const std::wstring server = ItemString(kServerFile);
  SetString(&serverFile, server.c_str());
  const size_t slash = server.find_last_of(L"\\/");
  // Only the name part is checked, so spaces in the folder are allowed. "C:\my out\a.b.dll" leaves
  // "a.b" and passes, while "my srv.dll" and ".dll" are refused, the last because nothing remains
  // before the dot.
  std::wstring name = slash == std::wstring::npos ? server : server.substr(slash + 1);
  const size_t nameDot = name.rfind(L'.');
  if (nameDot != std::wstring::npos) name.resize(nameDot);
  if (name.empty() || name.find(L' ') != std::wstring::npos) {
    ErrorBox(98, 70);
    return 0;
  }
  std::wstring idl;
  if (!server.empty()) {
    const size_t dot = server.rfind(L'.');
    // A dot counts as the start of the extension only after the last slash. "C:\v1.2\srv"
    // therefore gives "C:\v1.2\srv.idl" and is not cut inside the folder name.
    idl = dot != std::wstring::npos && (slash == std::wstring::npos || dot > slash) ? server.substr(0, dot) : server;
    idl += L".idl";
  }
  SetString(&idlFile, idl.c_str());
  GUID guid;
  std::wstring text = ItemString(kAppId).substr(0, 260);
  if (!IsGuidText(text, &guid)) {
    ErrorBox(71, 70);
    return 0;
  }
  SetString(&appId, text.c_str());
  text = ItemString(kTypeLibId).substr(0, 260);
  if (!IsGuidText(text, &guid)) {
    ErrorBox(97, 70);
    return 0;
  }
  SetString(&typeLibId, text.c_str());
  SetString(&helpString, ItemString(kHelpString).c_str());
  majorVersion = static_cast<uint16_t>(_wtoi(ItemString(kMajor).c_str()));
  minorVersion = static_cast<uint16_t>(_wtoi(ItemString(kMinor).c_str()));
  SetString(&description, ItemString(kDescription).c_str());
  registerAfterBuild = IsDlgButtonChecked(Window(), kRegister) == BST_CHECKED;
  // The box can still be checked after a failed administration check, so the result recorded at
  // the click is what keeps deployment off here.
  deployAfterBuild = IsDlgButtonChecked(Window(), kDeploy) == BST_CHECKED && !administrationMissing;
  debugSymbol = IsDlgButtonChecked(Window(), kDebugSymbol) == BST_CHECKED;
  return 1;
}

// ---- The Library page.

CKX_COMLibraryPage::CKX_COMLibraryPage(KXCOMPathRecord* entries, int32_t entryCount, KXIString** resourceFile)
    : KXGCOMDialog(KXCOM_IDD_LIBRARY, KXCOM_HELP_LIBRARY),
      generatorEntries(entries),
      count(entries ? entryCount : 0),
      resourceSlot(resourceFile) {
  // The array has at least one element, so `copies` is valid even without entries. `new` leaves
  // the members unset, which is why the loop fills each of them.
  copies = new Entry[count > 0 ? count : 1];
  for (int32_t i = 0; i < count; ++i) {
    copies[i].name = nullptr;
    CreateKXIString(entries[i].path.Text(), &copies[i].name);
    copies[i].unused = 0;
    copies[i].state = entries[i].value;
  }
  // A string object is made even when there is no resource file, so that the apply has one to
  // write its text into.
  CreateKXIString(resourceSlot && *resourceSlot ? TextOf(*resourceSlot) : L"", &resourceText);
}

CKX_COMLibraryPage::~CKX_COMLibraryPage() {
  for (int32_t i = 0; i < count; ++i) {
    if (copies[i].name) copies[i].name->Release();
  }
  delete[] copies;
  if (resourceText) resourceText->Release();
}

INT_PTR CKX_COMLibraryPage::OnInitDialog() {
  // Inserting items and setting their check boxes makes the list send LVN_ITEMCHANGED. While this
  // flag is set, DialogProc does not report those as changes by the user.
  filling = 1;
  HWND list = GetDlgItem(Window(), kLibraryList);
  images = ImageList_Create(16, 16, ILC_COLOR32 | ILC_MASK, 1, 1);
  if (images) {
    HICON icon = static_cast<HICON>(
        LoadImageW(kxcom::Module(), MAKEINTRESOURCEW(KXCOM_IDI_LIBRARY), IMAGE_ICON, 16, 16, LR_DEFAULTCOLOR));
    if (icon) {
      ImageList_AddIcon(images, icon);
      DestroyIcon(icon);
    }
  }
  // The list is filled only when the icon was loaded. Otherwise `filled` stays 0, and an apply
  // leaves the library states as they were.
  if (list && images && ImageList_GetImageCount(images) == 1) {
    ListView_SetImageList(list, images, LVSIL_SMALL);
    ListView_SetExtendedListViewStyle(list, LVS_EX_CHECKBOXES);
    RECT client = {};
    GetClientRect(list, &client);
    // The column starts at the client width less 59 and grows to fit the longest name plus 101. In
    // a client area 360 wide it starts at 301, and a name 300 wide widens it to 401.
    int width = client.right - client.left - 59;
    if (GetWindowLongPtrW(list, GWL_STYLE) & WS_VSCROLL) width -= GetSystemMetrics(SM_CXVSCROLL);
    HDC dc = GetDC(list);
    // The names have to be measured in the list's own font, since a fresh device context holds a
    // different one. The old font goes back before the context is released.
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(list, WM_GETFONT, 0, 0)));
    for (int32_t i = 0; i < count; ++i) {
      SIZE extent = {};
      const wchar_t* name = TextOf(copies[i].name);
      GetTextExtentPoint32W(dc, name, static_cast<int>(wcslen(name)), &extent);
      if (extent.cx + 101 > width) width = extent.cx + 101;
    }
    SelectObject(dc, old);
    ReleaseDC(list, dc);
    LVCOLUMNW column = {};
    column.mask = LVCF_WIDTH;
    column.cx = width;
    ListView_InsertColumn(list, 0, &column);
    for (int32_t i = 0; i < count; ++i) {
      LVITEMW item = {};
      item.mask = LVIF_TEXT | LVIF_IMAGE;
      item.iItem = i;
      item.pszText = const_cast<wchar_t*>(TextOf(copies[i].name));
      item.iImage = 0;
      const int index = ListView_InsertItem(list, &item);
      // Check boxes exist only because LVS_EX_CHECKBOXES was set above, so that style has to come
      // first. Any state other than 4 shows as unchecked.
      ListView_SetCheckState(list, index, copies[i].state == 4);
    }
    filled = 1;
  }
  SetItemString(kResourceFile, TextOf(resourceText));
  filling = 0;
  return 0;
}

// A check box in a list view reports through WM_NOTIFY, which the base's WM_COMMAND filter does
// not see. The page therefore has to tell both the change notifier and the sheet window itself.
INT_PTR CKX_COMLibraryPage::DialogProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NOTIFY && !filling) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header && header->idFrom == kLibraryList && header->code == LVN_ITEMCHANGED) {
      const auto* change = reinterpret_cast<const NMLISTVIEW*>(lParam);
      // Selection and focus changes arrive as LVIF_STATE too. Only a check box changes the state
      // image bits: going from unchecked (0x1000) to checked (0x2000) gives 0x3000 under the mask,
      // while selecting a row gives 0.
      if ((change->uChanged & LVIF_STATE) && ((change->uNewState ^ change->uOldState) & LVIS_STATEIMAGEMASK)) {
        NotifyChanged();
        SendMessageW(GetParent(Window()), KXCOM_PSM_PAGE_CHANGED, reinterpret_cast<WPARAM>(Window()), 0);
      }
      return 0;
    }
  }
  return KXGCOMDialog::DialogProc(message, wParam, lParam);
}

INT_PTR CKX_COMLibraryPage::OnCommand(UINT code, UINT id, HWND control) {
  if (id == kResourceBrowse && code == BN_CLICKED) {
    const std::wstring title = LoadText(1), filter = KXGFileFilter(LoadText(2)), extension = LoadText(23);
    wchar_t file[MAX_PATH] = {};
    OPENFILENAMEW request = KXGFileRequest(Window(), filter, title, extension, file);
    if (KcFileOpenDialog(nullptr, &request)) SetItemString(kResourceFile, file);
  }
  return KXGCOMDialog::OnCommand(code, id, control);
}

int CKX_COMLibraryPage::IsAllowChanges() {
  SendMessageW(GetParent(Window()), KXCOM_PSM_PAGE_UNCHANGED, reinterpret_cast<WPARAM>(Window()), 0);
  HWND list = GetDlgItem(Window(), kLibraryList);
  if (filled && list) {
    for (int32_t i = 0; i < count; ++i) {
      // Item i is taken to be copies[i], which holds because OnInitDialog inserted them in that
      // order. Sorting the list would write the states to the wrong libraries.
      copies[i].state = ListView_GetCheckState(list, i) ? 4 : 1;
      generatorEntries[i].value = copies[i].state;
    }
  }
  const std::wstring resource = ItemString(kResourceFile);
  if (resourceText) resourceText->SetText(resource.c_str());
  if (resourceSlot) {
    // The old string is released and a new one made only for a non-empty text, so having no
    // resource file is stored as a null slot. The constructor reads null back as empty text.
    if (*resourceSlot) (*resourceSlot)->Release();
    *resourceSlot = nullptr;
    if (!resource.empty()) CreateKXIString(resource.c_str(), resourceSlot);
  }
  return 1;
}

INT_PTR CKX_COMLibraryPage::OnDestroy() {
  // A list view without the shared image list style destroys its image list along with itself.
  // Detaching it first leaves the page as the only one to destroy it.
  if (HWND list = GetDlgItem(Window(), kLibraryList)) ListView_SetImageList(list, nullptr, LVSIL_SMALL);
  if (images) ImageList_Destroy(images);
  images = nullptr;
  // The list is going away, so a later apply must not read check boxes from it.
  filled = 0;
  return 0;
}

// ---- The Run page.

KXGCOMRunPage::KXGCOMRunPage() : KXGCOMDialog(KXCOM_IDD_RUN, KXCOM_HELP_RUN) {}

INT_PTR KXGCOMRunPage::OnInitDialog() {
  for (UINT id : {kApplication, kArguments, kStartIn}) SendDlgItemMessageW(Window(), id, EM_LIMITTEXT, 255, 0);
  // Without run settings the controls stay blank, and IsAllowChanges then stores nothing.
  if (run) {
    SetItemString(kApplication, TextOf(run->application));
    SetItemString(kArguments, TextOf(run->arguments));
    SetItemString(kStartIn, TextOf(run->startIn));
  }
  return 0;
}

INT_PTR KXGCOMRunPage::OnCommand(UINT code, UINT id, HWND control) {
  if (id == kApplicationBrowse && code == BN_CLICKED) {
    const std::wstring filter = KXGFileFilter(LoadText(156)), extension = LoadText(163), title = LoadText(157);
    wchar_t file[MAX_PATH] = {};
    // The whole path is offered as the starting name, cut to what fits with its terminator.
    wcsncpy(file, ItemString(kApplication).c_str(), MAX_PATH - 1);
    OPENFILENAMEW request = KXGFileRequest(Window(), filter, title, extension, file);
    if (KcFileOpenDialog(nullptr, &request)) SetItemString(kApplication, file);
  } else if (id == kStartInBrowse && code == BN_CLICKED) {
    wchar_t path[MAX_PATH] = {};
    if (BrowseForStartFolder(Window(), LoadText(158).c_str(), LoadText(159).c_str(), ItemString(kStartIn).c_str(),
                             path)) {
      SetItemString(kStartIn, path);
    }
  }
  return KXGCOMDialog::OnCommand(code, id, control);
}

int KXGCOMRunPage::IsAllowChanges() {
  if (run) {
    // The text is written into the string objects that the run settings already hold. A null
    // member is left null, as no string is created here.
    if (run->application) run->application->SetText(ItemString(kApplication).c_str());
    if (run->arguments) run->arguments->SetText(ItemString(kArguments).c_str());
    if (run->startIn) run->startIn->SetText(ItemString(kStartIn).c_str());
  }
  return 1;
}

// ---- The Debug page.

KXGCOMDebugPage::KXGCOMDebugPage() : KXGCOMDialog(KXCOM_IDD_DEBUG, 0) {}

KXGCOMDebugPage::~KXGCOMDebugPage() {
  if (compilerSwitches) compilerSwitches->Release();
  if (linkLibraries) linkLibraries->Release();
}

// ---- The sheet object.

KXGCOMProperties::KXGCOMProperties(KXIGeneratorHost* generatorHost, KXGCOMChangeSink* sink, RtSession* runSession,
                                   HWND parentWindow)
    : KXGCOMDialog(0, 0), session(runSession), parent(parentWindow), changeSink(sink), host(generatorHost) {
  generalPage = new KXGCOMGeneralPage();
  objectsPage = new KXGCOMObjectsPage(this);
  debugPage = new KXGCOMDebugPage();
  runPage = new KXGCOMRunPage();
  // The sheet pointer is how a page reaches the change notifier and the `refused` flag. Pages
  // added later need theirs set too, or their changes and refusals go unnoticed.
  for (KXGCOMDialog* page : {static_cast<KXGCOMDialog*>(generalPage), objectsPage,
                             static_cast<KXGCOMDialog*>(debugPage), static_cast<KXGCOMDialog*>(runPage)}) {
    page->sheet = this;
  }
}

KXGCOMProperties::~KXGCOMProperties() {
  delete generalPage;
  delete objectsPage;
  delete debugPage;
  delete runPage;
}

// The index is the tab position. The two arrays in Open and the 3 and 4 in ShowPackageTabs rely on
// the same order, so a page cannot be moved here alone. The Debug page has no index because it is
// not a tab.
KXGCOMDialog* KXGCOMProperties::PageAt(int index) const {
  switch (index) {
    case 0:
      return generalPage;
    case 1:
      return objectsPage;
    case 2:
      return libraryPage;
    case 3:
      return packagePage;
    case 4:
      return componentsPage;
    case 5:
      return runPage;
    default:
      return nullptr;
  }
}

HWND KXGCOMProperties::Open() {
  // PSP_PREMATURE has the package and components pages created together with the sheet. The other
  // pages are created only when they are first shown.
  static const DWORD kFlags[6] = {
      PSP_HASHELP, PSP_HASHELP, PSP_HASHELP, PSP_HASHELP | PSP_PREMATURE, PSP_HASHELP | PSP_PREMATURE, PSP_HASHELP};
  // `comPlus` is read here, so it has to be set before Open and has to fit the kind of package and
  // components pages that were added.
  const UINT templates[6] = {KXCOM_IDD_GENERAL,
                             KXCOM_IDD_OBJECTS,
                             KXCOM_IDD_LIBRARY,
                             comPlus ? KXCOM_IDD_COMPLUS_PACKAGE : KXCOM_IDD_MTS_PACKAGE,
                             comPlus ? KXCOM_IDD_COMPLUS_COMPONENTS : KXCOM_IDD_MTS_COMPONENTS,
                             KXCOM_IDD_RUN};
  const HWND failed = reinterpret_cast<HWND>(static_cast<INT_PTR>(-1));
  KXGSSheetPage pages[6] = {};
  for (int i = 0; i < 6; ++i) {
    // All six pages must exist. One missing page ends the call before any window is made.
    if (!PageAt(i)) return failed;
    // The page is converted to KXGJCGDialog* before it becomes an integer, so the value holds the
    // address of the base that PageProc belongs to.
    pages[i] = {templates[i], kFlags[i], &KXGJCGDialog::PageProc,
                reinterpret_cast<LPARAM>(static_cast<KXGJCGDialog*>(PageAt(i)))};
  }
  const std::wstring caption = LoadText(3);
  // Cleared before the sheet is made, so that a refusal from an earlier sheet does not count
  // against this one.
  refused = 0;
  return ProjOpenPageSheet(kxcom::Module(), pages, 6, caption.c_str(), parent);
}
