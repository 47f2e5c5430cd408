// The EJB proxy generator's General and EJB pages, their base and the sheet object.
#include "ejb_pages.h"

#include <prsht.h>
#include <shlobj.h>

#include <cwchar>
#include <new>
#include <vector>

#include "ejb_generator.h"
#include "ejb_resource.h"
#include "ejb_state.h"
#include "kxcommon/kc_dialogs.h"
#include "kxcommon/kc_images.h"
#include "kxgenshare/kxgenshare.h"
#include "kxgenshare/kxgenshare_deploy.h"
#include "kxsystem.h"

namespace {

constexpr UINT kCaption = 3;
constexpr UINT kGeneralHelp = 382;
constexpr UINT kEjbHelp = 383;
// The picker buttons' edge: all four sides, the middle filled, soft.
constexpr UINT kPickerEdge = BF_RECT | BF_MIDDLE | BF_SOFT;
constexpr COLORREF kMaskColour = 0xC0C0C0;
constexpr int kPathSize = 520;

using kxejb::LoadText;

const wchar_t* TextOf(KXIString* text) {
  const wchar_t* value = nullptr;
  return text && text->GetText(&value) >= 0 && value ? value : L"";
}

void Replace(KXIString** field, const std::wstring& text) { KXGEPGServerInfo::SetText(field, text); }

}  // namespace

// ---- The page base

KXGEPGDialog::KXGEPGDialog(KXGEPGProperties* owner, UINT templateId, UINT helpId)
    : KXGJCGDialog(kxejb::Module(), templateId, helpId), sheet(owner) {}

INT_PTR KXGEPGDialog::DialogProc(UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_COMMAND && TrackChanges() &&
      ProjPropSheet_ChangeFilter(window_, message, wparam, reinterpret_cast<HWND>(lparam)) && sheet &&
      sheet->changeSink)
    sheet->changeSink->Changed(1);
  return KXGJCGDialog::DialogProc(message, wparam, lparam);
}

INT_PTR KXGEPGDialog::OnNotify(NMHDR* header) {
  if (!header || header->code != static_cast<UINT>(PSN_APPLY)) return 0;
  const int accepted = IsAllowChanges();
  if (!accepted && sheet) sheet->refused = 1;
  SetWindowLongPtrW(window_, DWLP_MSGRESULT, accepted ? PSNRET_NOERROR : PSNRET_INVALID);
  return 1;
}

INT_PTR CALLBACK KXGEPGDialog::PageProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  try {
    return KXGJCGDialog::PageProc(window, message, wparam, lparam);
  } catch (...) {
    // No exception goes back into the window manager: the message is left unhandled.
    return 0;
  }
}

INT_PTR KXGEPGDialog::OnContextMenu() {
  HMENU menu = LoadMenuW(module_, MAKEINTRESOURCEW(KXEJB_MENU));
  if (!menu) return 1;
  POINT at{};
  GetCursorPos(&at);
  UINT command = 0;
  if (HMENU popup = GetSubMenu(menu, 0)) command = KcMenuTrackPopup(popup, 2, at.x, at.y, window_);
  KcMenuDestroy(menu);
  if (command) SendMessageW(window_, WM_COMMAND, MAKEWPARAM(command, 0), 0);
  return 1;
}

std::wstring KXGEPGDialog::ItemString(int id) const {
  const HWND control = GetDlgItem(window_, id);
  if (!control) return std::wstring();
  std::wstring text(static_cast<size_t>(GetWindowTextLengthW(control)) + 1, L'\0');
  text.resize(static_cast<size_t>(GetWindowTextW(control, text.data(), static_cast<int>(text.size()))));
  return text;
}

void KXGEPGDialog::SetItemString(int id, const std::wstring& text) const { SetDlgItemTextW(window_, id, text.c_str()); }

void KXGEPGDialog::MarkUnchanged() const {
  if (HWND parent = GetParent(window_)) SendMessageW(parent, PSM_UNCHANGED, reinterpret_cast<WPARAM>(window_), 0);
}

// ---- The General page

KXGEPGGeneralPage::KXGEPGGeneralPage(KXGEPGProperties* owner)
    : KXGEPGDialog(owner, KXEJB_DIALOG_GENERAL, kGeneralHelp) {}

INT_PTR KXGEPGGeneralPage::OnInitDialog() {
  // Filling the controls is no change of the user's.
  const int tracking = TrackChanges();
  SetTrackChanges(0);
  SetItemString(KXEJB_IDC_LIBRARY, TextOf(info.deploymentLibrary));
  SetItemString(KXEJB_IDC_PREFIX, TextOf(info.namePrefix));
  SetItemString(KXEJB_IDC_COMMENTS, TextOf(info.libraryComments));
  CheckDlgButton(window_, KXEJB_IDC_CLEAR, info.clearOnBuild ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(window_, KXEJB_IDC_CONFIRM, info.confirm ? BST_CHECKED : BST_UNCHECKED);
  EnableWindow(GetDlgItem(window_, KXEJB_IDC_CONFIRM), info.clearOnBuild ? TRUE : FALSE);
  EnableWindow(GetDlgItem(window_, KXEJB_IDC_CLEAR_NOTE), info.clearOnBuild ? TRUE : FALSE);
  SetTrackChanges(tracking);
  return 1;
}

INT_PTR KXGEPGGeneralPage::OnCommand(UINT code, UINT id, HWND control) {
  if (const int handled = GENTOR_DeployPageCommand(window_, kxejb::Module(), code, id)) return handled;
  return KXGEPGDialog::OnCommand(code, id, control);
}

int KXGEPGGeneralPage::IsAllowChanges() {
  MarkUnchanged();
  if (!GENTOR_CheckDeploymentLibrary(window_, kxejb::Module())) return 0;
  Replace(&info.deploymentLibrary, ItemString(KXEJB_IDC_LIBRARY));
  Replace(&info.namePrefix, ItemString(KXEJB_IDC_PREFIX));
  Replace(&info.libraryComments, ItemString(KXEJB_IDC_COMMENTS));
  info.clearOnBuild = IsDlgButtonChecked(window_, KXEJB_IDC_CLEAR) == BST_CHECKED ? 1 : 0;
  info.confirm = IsDlgButtonChecked(window_, KXEJB_IDC_CONFIRM) == BST_CHECKED ? 1 : 0;
  return 1;
}

// ---- The EJB page

EPGSelCompSheet::EPGSelCompSheet(KXGEPGProperties* owner) : KXGEPGDialog(owner, KXEJB_DIALOG_EJB, kEjbHelp) {}

EPGSelCompSheet::~EPGSelCompSheet() {
  if (images_) ImageList_Destroy(images_);
  if (ownsRecord_) delete record_;
  delete[] lastError_;
}

void EPGSelCompSheet::SetRecord(KXGEPGTextSet* generatorRecord) {
  if (ownsRecord_ && record_ != generatorRecord) delete record_;
  record_ = generatorRecord;
  ownsRecord_ = false;
}

KXGEPGTextSet* EPGSelCompSheet::TakeRecord() {
  if (!ownsRecord_) return nullptr;
  ownsRecord_ = false;
  return record_;
}

void EPGSelCompSheet::SetPrefix(const wchar_t* prefix) { prefix_ = prefix ? prefix : L""; }

INT_PTR EPGSelCompSheet::DialogProc(UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_DRAWITEM && lparam && (wparam == KXEJB_IDC_PICK_FOLDER || wparam == KXEJB_IDC_PICK_FILE))
    return DrawPicker(reinterpret_cast<const DRAWITEMSTRUCT*>(lparam));
  return KXGEPGDialog::DialogProc(message, wparam, lparam);
}

INT_PTR EPGSelCompSheet::OnInitDialog() {
  const int tracking = TrackChanges();
  SetTrackChanges(0);
  if (images_) ImageList_Destroy(images_);
  images_ = ImageList_Create(16, 16, ILC_COLOR24 | ILC_MASK, 2, 1);
  if (images_) {
    if (HBITMAP pictures = LoadBitmapW(kxejb::Module(), MAKEINTRESOURCEW(KXEJB_BITMAP_PICKERS))) {
      ImageList_AddMasked(images_, pictures, kMaskColour);
      DeleteObject(pictures);
    }
  }
  // The record from its start: remote interface, class path, home interface.
  const wchar_t* texts[3] = {};
  if (record_) {
    record_->Rewind();
    int32_t at = 0;
    const wchar_t* text = record_->Current(&at);
    for (int i = 0; i < 3 && text; ++i) {
      texts[i] = text;
      text = record_->Next(&at);
    }
  }
  SetItemString(KXEJB_IDC_REMOTE, texts[0] ? texts[0] : L"");
  SetItemString(KXEJB_IDC_CLASSPATH, texts[1] ? texts[1] : L"");
  SetItemString(KXEJB_IDC_HOME, texts[2] ? texts[2] : L"");
  EnableWindow(GetDlgItem(window_, KXEJB_IDC_APPLY), FALSE);
  SetTrackChanges(tracking);
  return 1;
}

INT_PTR EPGSelCompSheet::DrawPicker(const DRAWITEMSTRUCT* item) {
  const bool pressed = (item->itemState & ODS_SELECTED) != 0;
  RECT edge = item->rcItem;
  KcDrawEdge(item->hDC, &edge, pressed ? EDGE_SUNKEN : EDGE_RAISED, kPickerEdge);
  if (images_) {
    RECT inner = item->rcItem;
    InflateRect(&inner, -3, -3);
    const int shift = pressed ? 1 : 0;
    ImageList_Draw(images_, item->CtlID == KXEJB_IDC_PICK_FOLDER ? 0 : 1, item->hDC, inner.left + shift,
                   inner.top + shift, ILD_NORMAL);
  }
  if (item->itemState & ODS_FOCUS) {
    RECT focus = item->rcItem;
    InflateRect(&focus, -2, -2);
    DrawFocusRect(item->hDC, &focus);
  }
  return 1;
}

void EPGSelCompSheet::ChooseFolder() {
  const std::wstring title = LoadText(KXEJB_IDS_FOLDER_TITLE).substr(0, kPathSize - 1);
  std::vector<wchar_t> path(kPathSize, L'\0');
  if (SyBrowseForFolder(window_, title.c_str(), nullptr, BIF_RETURNONLYFSDIRS, nullptr, 0, path.data(), kPathSize) == 1)
    SetItemString(KXEJB_IDC_CLASSPATH, path.data());
}

void EPGSelCompSheet::ChooseFile() {
  const std::wstring title = LoadText(KXEJB_IDS_FILE_TITLE);
  const std::wstring filter = LoadText(KXEJB_IDS_FILE_FILTER);
  std::vector<wchar_t> path(kPathSize, L'\0');
  if (SyFileOpenDialog(SyGetIdeContext(), window_, title.c_str(), nullptr, filter.c_str(), 0, path.data(), kPathSize) ==
      1)
    SetItemString(KXEJB_IDC_CLASSPATH, path.data());
}

INT_PTR EPGSelCompSheet::OnCommand(UINT code, UINT id, HWND control) {
  if (code == EN_CHANGE && (id == KXEJB_IDC_REMOTE || id == KXEJB_IDC_CLASSPATH || id == KXEJB_IDC_HOME)) {
    EnableWindow(GetDlgItem(window_, KXEJB_IDC_APPLY), TRUE);
    return 0;
  }
  if (code == BN_CLICKED && id == KXEJB_IDC_PICK_FOLDER) {
    ChooseFolder();
    return 0;
  }
  if (code == BN_CLICKED && id == KXEJB_IDC_PICK_FILE) {
    ChooseFile();
    return 0;
  }
  return KXGEPGDialog::OnCommand(code, id, control);
}

int EPGSelCompSheet::IsAllowChanges() {
  MarkUnchanged();
  const std::wstring classPath = ItemString(KXEJB_IDC_CLASSPATH);
  const std::wstring remote = ItemString(KXEJB_IDC_REMOTE);
  std::wstring home = ItemString(KXEJB_IDC_HOME);
  if (remote.empty()) return 1;
  auto* made = new (std::nothrow) KXGEPGTextSet();
  if (!made) return 1;
  if (home.empty()) {
    home = remote + L"Home";
    // The page shows what it stored; that is no change of the user's.
    const int tracking = TrackChanges();
    SetTrackChanges(0);
    SetItemString(KXEJB_IDC_HOME, home);
    SetTrackChanges(tracking);
  }
  // Equal texts are kept once: the texts after one move up a place.
  made->Add(remote.c_str(), 0);
  made->Add(classPath.c_str(), 0);
  made->Add(home.c_str(), 0);
  if (ownsRecord_) delete record_;
  record_ = made;
  ownsRecord_ = true;
  return 1;
}

// ---- The sheet object

KXGEPGProperties::KXGEPGProperties(KXGEPGChangeSink* sink, HWND parentWindow)
    : general(this), ejb(this), parent(parentWindow), changeSink(sink) {}

KXGEPGProperties::~KXGEPGProperties() {
  // The page windows go before the page objects they hand their messages to.
  if (window_ && IsWindow(window_)) DestroyWindow(window_);
}

HWND KXGEPGProperties::CreateSheet() {
  if (window_ && IsWindow(window_)) DestroyWindow(window_);
  window_ = nullptr;
  KXGSSheetPage pages[2] = {};
  KXGEPGDialog* dialogs[2] = {&general, &ejb};
  for (int i = 0; i < 2; ++i)
    pages[i] = {dialogs[i]->TemplateId(), PSP_HASHELP, KXGEPGDialog::PageProc, reinterpret_cast<LPARAM>(dialogs[i])};
  const HWND made = ProjOpenPageSheet(kxejb::Module(), pages, 2, MAKEINTRESOURCEW(kCaption), parent);
  window_ = made == reinterpret_cast<HWND>(static_cast<INT_PTR>(-1)) ? nullptr : made;
  return window_;
}

extern "C" const wchar_t* __thiscall GetLastErrorString(const EPGSelCompSheet* page) {
  return page ? page->LastError() : nullptr;
}
