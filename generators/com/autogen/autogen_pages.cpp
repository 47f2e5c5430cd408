// The OLE automation generator's General and Run pages and the sheet that holds them.
#include <windows.h>

#include <commctrl.h>
#include <commdlg.h>
#include <objbase.h>

#include <string>
#include <vector>

#include "autogen_pages.h"
#include "autogen_resource.h"
#include "kxcommon/kc_controls.h"
#include "kxcommon/kc_dialogs.h"
#include "kxcommon/kc_service_context.h"
#include "kxdevcore/kxdevcore_generators.h"
#include "kxdevcore/kxdevcore_images.h"
#include "kxruntime/rt_session.h"
#include "kxsystem.h"

namespace {

// The General page's image ids of the IDE's system image service.
constexpr int kLibraryImageId = 4011;
constexpr int kObjectImageId = 4501;
constexpr int kServerImageId = 4500;

// Gives an empty string for a null item or a failed query, so callers can compare or store the
// result without a check. The buffer size counts the terminator, so a longer label comes back cut
// to 1023 characters.
std::wstring TreeText(HWND tree, HTREEITEM item) {
  wchar_t text[1024] = L"";
  TVITEMW entry = {};
  entry.mask = TVIF_TEXT;
  entry.hItem = item;
  entry.pszText = text;
  entry.cchTextMax = 1024;
  if (!item || !TreeView_GetItem(tree, &entry)) return L"";
  return text;
}

HTREEITEM AddItem(HWND tree, HTREEITEM parent, const std::wstring& text, int image, HTREEITEM after) {
  TVINSERTSTRUCTW insert = {};
  insert.hParent = parent;
  insert.hInsertAfter = after;
  // Both image fields need their mask bits. Without TVIF_SELECTEDIMAGE an item would switch to
  // image 0 of the list while it is selected.
  insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
  insert.item.pszText = const_cast<wchar_t*>(text.c_str());
  insert.item.iImage = image;
  insert.item.iSelectedImage = image;
  return reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&insert)));
}

// Never returns null: a null string, a failed GetText and a null text all give L"". The pointer
// comes from the string object, so copy the text before releasing that object, as FillTree does.
const wchar_t* TextOf(KXIString* text) {
  const wchar_t* value = nullptr;
  return text && text->GetText(&value) == S_OK && value ? value : L"";
}

// The new string is made before the old one is released, so a failed creation leaves the field
// with its former value. The field owns one reference: the old one is given up here and the new
// one takes its place.
void Replace(KXIString** field, const std::wstring& text) {
  KXIString* made = nullptr;
  if (CreateKXIString(text.c_str(), &made) < 0) return;
  if (*field) (*field)->Release();
  *field = made;
}

// "A,B,C," as the file dialog's filter "A\0B\0C\0\0".
std::wstring Filter(std::wstring text) {
  for (wchar_t& c : text)
    if (c == L',') c = L'\0';
  return text + std::wstring(2, L'\0');
}

// Replaces just the first "%s" and does not scan the inserted value again, so a percent sign in
// the value does no harm. For example "*.%s" with "abc" gives "*.abc"; a format without "%s" comes
// back unchanged.
std::wstring Formatted(const std::wstring& format, const std::wstring& value) {
  std::wstring text = format;
  const size_t at = text.find(L"%s");
  if (at != std::wstring::npos) text.replace(at, 2, value);
  return text;
}

}  // namespace

// ---- The page base

KXGOGRDialog::KXGOGRDialog(KXGOGRProperties* owner, UINT templateId, UINT helpId)
    : KXGJCGDialog(kxauto::Module(), templateId, helpId), sheet(owner) {}

INT_PTR KXGOGRDialog::DialogProc(UINT message, WPARAM wparam, LPARAM lparam) {
  // Two conditions must hold for a notification: the filter accepts the command and tracking is
  // on. Tracking is off while OnInitDialog fills the controls, so loading the page does not mark
  // the project as changed. The message goes on to the base in either case.
  if (message == WM_COMMAND && ProjPropSheet_ChangeFilter(window_, message, wparam, reinterpret_cast<HWND>(lparam)) &&
      TrackChanges())
    NotifyChanged();
  return KXGJCGDialog::DialogProc(message, wparam, lparam);
}

INT_PTR CALLBACK KXGOGRDialog::PageProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  try {
    return KXGJCGDialog::PageProc(window, message, wparam, lparam);
  } catch (...) {
    // No exception goes back into the window manager: the message is left unhandled.
    return 0;
  }
}

INT_PTR KXGOGRDialog::OnContextMenu() {
  HMENU menu = LoadMenuW(module_, MAKEINTRESOURCEW(KXAUTO_MENU));
  if (!menu) return 1;
  POINT at;
  GetCursorPos(&at);
  const UINT command = KcMenuTrackPopup(GetSubMenu(menu, 0), 2, at.x, at.y, window_);
  KcMenuDestroy(menu);
  // The chosen command comes back as a value and is sent on as WM_COMMAND with a zero high word
  // and no control, the form of a menu choice. Zero means nothing was chosen. The menu is
  // destroyed first, as it is no longer needed by then.
  if (command) SendMessageW(window_, WM_COMMAND, MAKEWPARAM(command, 0), 0);
  return 1;
}

std::wstring KXGOGRDialog::ItemText(int id) const {
  const HWND control = GetDlgItem(window_, id);
  const int length = control ? GetWindowTextLengthW(control) : 0;
  // One character more than the reported length, for the terminator. GetWindowTextLengthW may
  // report more than the real length, so the string is cut at the first null afterwards. A missing
  // control gives an empty string.
  std::wstring text(length + 1, L'\0');
  if (control) GetWindowTextW(control, text.data(), length + 1);
  text.resize(wcslen(text.c_str()));
  return text;
}

void KXGOGRDialog::SetItemText(int id, const std::wstring& text) const { SetDlgItemTextW(window_, id, text.c_str()); }

void KXGOGRDialog::NotifyChanged() const {
  // Each link may be null, and a page without a generator or a sink then reports nothing.
  if (sheet && sheet->generator && sheet->generator->changeSink) sheet->generator->changeSink->Changed(1);
}

// ---- The General page

KXGOGRGeneralPage::KXGOGRGeneralPage(KXGOGRProperties* owner) : KXGOGRDialog(owner, KXAUTO_DIALOG_GENERAL, 338) {}

INT_PTR KXGOGRGeneralPage::DialogProc(UINT message, WPARAM wparam, LPARAM lparam) {
  // A nonzero lparam is the handle of the control that scrolled; the dialog's own scroll bars send
  // zero and go on to the base. The low word of wparam is the scroll code that Step reads.
  if (message == WM_VSCROLL && lparam) {
    const int id = GetDlgCtrlID(reinterpret_cast<HWND>(lparam));
    if (id == KXAUTO_IDC_MAJOR_SPIN) Step(KXAUTO_IDC_MAJOR, LOWORD(wparam));
    if (id == KXAUTO_IDC_MINOR_SPIN) Step(KXAUTO_IDC_MINOR, LOWORD(wparam));
    return 0;
  }
  if (message == WM_NOTIFY && lparam) {
    const auto* header = reinterpret_cast<const NMHDR*>(lparam);
    if (header->idFrom == KXAUTO_IDC_TREE && header->code == TVN_SELCHANGEDW) {
      // The new item is taken from the notification itself, so the tree need not be asked for its
      // selection.
      SelectionChanged(reinterpret_cast<const NMTREEVIEWW*>(lparam)->itemNew.hItem);
      return 0;
    }
  }
  return KXGOGRDialog::DialogProc(message, wparam, lparam);
}

void KXGOGRGeneralPage::Step(UINT editId, int code) {
  const std::wstring text = ItemText(editId);
  // _wtoi gives 0 for blank or non-numeric text, so stepping up from an empty field gives 1.
  // Stepping down from 0 gives -1, which is raised to 0 below. Any other scroll code just writes
  // the number back in plain form, "07" as "7".
  int value = _wtoi(text.c_str());
  if (code == SB_LINEUP) ++value;
  else if (code == SB_LINEDOWN) --value;
  if (value < 0) value = 0;
  SetItemText(editId, std::to_wstring(value));
}

INT_PTR KXGOGRGeneralPage::OnInitDialog() {
  // Setting an edit control's text raises change notifications just as typing does. Tracking stays
  // off until the controls and the tree are filled, so these are not taken for the user's changes.
  SetTrackChanges(0);
  SetItemText(KXAUTO_IDC_PROGID, info.programId);
  SetItemText(KXAUTO_IDC_DESCRIPTION, info.description);
  SetItemText(KXAUTO_IDC_REG_GUID, info.registryGuid);
  SetItemText(KXAUTO_IDC_TLB_GUID, info.typeLibGuid);
  SetItemText(KXAUTO_IDC_REG_FILE, info.registryFile);
  SetItemText(KXAUTO_IDC_TLB_FILE, info.typeLibFile);
  CheckDlgButton(window_, KXAUTO_IDC_MACHINE_CODE, info.machineCode ? BST_CHECKED : BST_UNCHECKED);
  SetItemText(KXAUTO_IDC_MAJOR, std::to_wstring(info.major));
  SetItemText(KXAUTO_IDC_MINOR, std::to_wstring(info.minor));
  // Must come before FillTree, which adds its items to this handle and reads the selection from
  // it.
  tree = GetDlgItem(window_, KXAUTO_IDC_TREE);
  FillTree();
  SetTrackChanges(1);
  return 1;
}

void KXGOGRGeneralPage::FillTree() {
  // The IDE's pictures, when its image services are there.
  SyIdeContext* context = sheet->generator->context;
  // Without the services the tree gets no image list and the three image indexes keep their
  // initial 1. The indexes are fetched before the first AddItem because each item stores its index
  // when it is inserted.
  ISyServiceProvider* services = context ? context->services : nullptr;
  IKX_SysImageService* system = nullptr;
  if (services && services->QueryService(IID_IKX_SysImageService, reinterpret_cast<void**>(&system)) == S_OK &&
      system) {
    system->GetImageIndex(kLibraryImageId, &libraryImage);
    system->GetImageIndex(kObjectImageId, &objectImage);
    system->GetImageIndex(kServerImageId, &serverImage);
    system->Release();
    IKX_ImageService* images = nullptr;
    HIMAGELIST list = nullptr;
    if (services->QueryService(IID_IKX_ImageService, reinterpret_cast<void**>(&images)) == S_OK && images) {
      if (images->GetSmallImageList(&list) == S_OK && list) TreeView_SetImageList(tree, list, TVSIL_NORMAL);
      images->Release();
    }
  }

  HTREEITEM selected = nullptr;
  namedServer_ = AddItem(tree, TVI_ROOT, kxauto::LoadText(KXAUTO_IDS_NAMED_SERVER), serverImage, TVI_LAST);
  const HTREEITEM application =
      AddItem(tree, namedServer_, kxauto::LoadText(KXAUTO_IDS_NAMED_APPLICATION), serverImage, TVI_LAST);
  TreeView_Expand(tree, namedServer_, TVE_EXPAND);
  // Matched first, so a class of the same name in a library does not take the selection from this
  // item.
  if (_wcsicmp(info.objectName.c_str(), kxauto::kApplicationProgId) == 0) selected = application;

  RtSession* session = sheet->generator->session;
  // The refresh comes before the library list and the class names are read below.
  if (session) RtSessionRefresh(session);
  KXIString* kind = nullptr;
  CreateKXIString(L"NonVisualObject", &kind);
  for (const std::wstring& library : sheet->generator->Libraries()) {
    const HTREEITEM libraryItem = AddItem(tree, TVI_ROOT, library, libraryImage, TVI_LAST);
    KXIString* path = nullptr;
    KXIClassNameIterator* names = nullptr;
    // If a string or the iterator cannot be made, the library still appears in the tree, without
    // classes under it.
    if (kind && CreateKXIString(library.c_str(), &path) >= 0 && CreateKXIClassNameIterator(kind, path, &names) >= 0 &&
        names) {
      KXIString* name = nullptr;
      for (HRESULT hr = names->First(&name); hr == S_OK && name; hr = names->Next(&name)) {
        const std::wstring text = TextOf(name);
        // The name is copied before its reference is released. Clearing the pointer keeps a Next
        // that sets nothing from leading to a second release of the same string.
        name->Release();
        name = nullptr;
        // Classes are sorted by name within their library, while the libraries, added with
        // TVI_LAST, keep the order of the list.
        const HTREEITEM item = AddItem(tree, libraryItem, text, objectImage, TVI_SORT);
        // The first match wins: with the same class name in two libraries, the one in the earlier
        // library is selected. The comparison ignores case.
        if (!selected && _wcsicmp(text.c_str(), info.objectName.c_str()) == 0) selected = item;
      }
      names->Release();
    }
    if (path) path->Release();
    TreeView_Expand(tree, libraryItem, TVE_EXPAND);
  }
  if (kind) kind->Release();
  TreeView_SelectItem(tree, selected ? selected : application);
  // Called directly so that the controls' enabled state does not depend on a notification from the
  // tree. Tracking is still off at this point, so no change is reported.
  SelectionChanged(TreeView_GetSelection(tree));
}

void KXGOGRGeneralPage::SelectionChanged(HTREEITEM item) {
  const BOOL enable = KcOleTreeItemKind(tree, item) == 1;
  for (HWND child = GetWindow(window_, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    const int id = GetDlgCtrlID(child);
    // The tree and its label stay enabled whatever is selected; otherwise the user could not move
    // from an unsuitable item to a suitable one.
    if (id != KXAUTO_IDC_TREE_LABEL && id != KXAUTO_IDC_TREE) EnableWindow(child, enable);
  }
  if (TrackChanges()) NotifyChanged();
}

// With splitFolder, "C:\out\a.tlb" opens the dialog in "C:\out\" with "a.tlb" as the name. Without
// it the whole path is the initial name and no folder is given. The edit control changes only if
// the dialog returns a choice.
void KXGOGRGeneralPage::BrowseFile(UINT editId, UINT titleId, UINT filterId, UINT extensionId, bool splitFolder) {
  const std::wstring extension = kxauto::LoadText(extensionId);
  const std::wstring pattern = Formatted(kxauto::LoadText(filterId), extension);
  // The dialog expects pairs of display text and pattern, each ended by a null, with one more null
  // after the last. The same text serves as both, so "*.abc" becomes "*.abc\0*.abc\0\0". The nulls
  // are added as characters, since a literal would end at the first one.
  const std::wstring filter = pattern + L'\0' + pattern + std::wstring(2, L'\0');
  const std::wstring title = kxauto::LoadText(titleId);
  const std::wstring current = ItemText(editId);
  std::wstring folder;
  std::wstring file = current;
  if (splitFolder) {
    const size_t slash = current.find_last_of(L"\\/");
    if (slash != std::wstring::npos) {
      folder = current.substr(0, slash + 1);
      file = current.substr(slash + 1);
    }
  }
  std::vector<wchar_t> buffer(MAX_PATH, L'\0');
  // copy() writes no terminator. The zero-filled buffer and the limit of MAX_PATH - 1 leave one in
  // place, even for a longer name, which is cut.
  file.copy(buffer.data(), MAX_PATH - 1);
  OPENFILENAMEW request = {};
  request.lStructSize = sizeof request;
  request.hwndOwner = window_;
  // The request holds bare pointers into these local strings, so they must stay alive and
  // unchanged until the dialog call returns.
  request.lpstrFilter = filter.c_str();
  request.nFilterIndex = 1;
  request.lpstrFile = buffer.data();
  request.nMaxFile = MAX_PATH;
  request.lpstrTitle = title.c_str();
  request.lpstrDefExt = extension.c_str();
  request.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
  request.Flags = OFN_HIDEREADONLY;
  if (KcFileOpenDialog(nullptr, &request)) SetItemText(editId, buffer.data());
}

INT_PTR KXGOGRGeneralPage::OnCommand(UINT code, UINT id, HWND control) {
  if (id == KXAUTO_IDC_REG_NEW || id == KXAUTO_IDC_TLB_NEW) {
    GUID guid;
    wchar_t text[260] = L"";
    // The text form of a GUID with its braces takes 39 characters including the terminator. If
    // either call fails, the field keeps its old GUID.
    if (code == BN_CLICKED && SUCCEEDED(CoCreateGuid(&guid)) && StringFromGUID2(guid, text, 260))
      SetItemText(id == KXAUTO_IDC_REG_NEW ? KXAUTO_IDC_REG_GUID : KXAUTO_IDC_TLB_GUID, text);
    return 0;
  }
  if (id == KXAUTO_IDC_REG_BROWSE) {
    if (code == BN_CLICKED)
      BrowseFile(KXAUTO_IDC_REG_FILE, KXAUTO_IDS_REG_TITLE, KXAUTO_IDS_REG_FILTER, KXAUTO_IDS_REG_EXTENSION, false);
    return 0;
  }
  if (id == KXAUTO_IDC_TLB_BROWSE) {
    if (code == BN_CLICKED)
      BrowseFile(KXAUTO_IDC_TLB_FILE, KXAUTO_IDS_TLB_TITLE, KXAUTO_IDS_TLB_FILTER, KXAUTO_IDS_TLB_EXTENSION, true);
    return 0;
  }
  return KXGOGRDialog::OnCommand(code, id, control);
}

int KXGOGRGeneralPage::IsAllowChanges() {
  const HTREEITEM item = TreeView_GetSelection(tree);
  // Checked before anything is stored, so a refusal leaves info and the sheet's two lists as they
  // were. The refused flag is what Applied() reports.
  if (KcOleTreeItemKind(tree, item) != 1) {
    const std::wstring caption = kxauto::LoadText(KXAUTO_IDS_CAPTION);
    SyMessageBox(sheet->generator->context, window_, caption.c_str(), MB_ICONERROR, kxauto::Module(),
                 KXAUTO_IDS_SELECT_COMPONENT);
    sheet->refused = 1;
    return 0;
  }
  // Both lists are emptied first, as the page exposes one class: after this method they hold
  // either one entry each or none.
  sheet->libraries.clear();
  sheet->objects.clear();
  const std::wstring text = TreeText(tree, item);
  info.objectName = text;
  // A class under a library: the selection is that class of that library. The run-time's
  // own object, under "Named Server", selects nothing.
  const HTREEITEM parentItem = TreeView_GetParent(tree, item);
  if (parentItem && parentItem != namedServer_) {
    sheet->objects.push_back(text);
    sheet->libraries.push_back(TreeText(tree, parentItem));
  }
  info.programId = ItemText(KXAUTO_IDC_PROGID);
  info.description = ItemText(KXAUTO_IDC_DESCRIPTION);
  info.registryGuid = ItemText(KXAUTO_IDC_REG_GUID);
  info.typeLibGuid = ItemText(KXAUTO_IDC_TLB_GUID);
  info.registryFile = ItemText(KXAUTO_IDC_REG_FILE);
  info.typeLibFile = ItemText(KXAUTO_IDC_TLB_FILE);
  // Blank or non-numeric version text is stored as 0.
  info.major = _wtoi(ItemText(KXAUTO_IDC_MAJOR).c_str());
  info.minor = _wtoi(ItemText(KXAUTO_IDC_MINOR).c_str());
  info.machineCode = IsDlgButtonChecked(window_, KXAUTO_IDC_MACHINE_CODE) == BST_CHECKED ? 1 : 0;
  return 1;
}

// ---- The Run page

KXGOGRRunPage::KXGOGRRunPage(KXGOGRProperties* owner) : KXGOGRDialog(owner, KXAUTO_DIALOG_RUN, 430) {}

INT_PTR KXGOGRRunPage::OnInitDialog() {
  SetTrackChanges(0);
  // The limit holds for text the user enters; text set by the program, such as a loaded setting,
  // is not cut by it.
  for (int id : {KXAUTO_IDC_APPLICATION, KXAUTO_IDC_ARGUMENTS, KXAUTO_IDC_START_IN})
    SendDlgItemMessageW(window_, id, EM_LIMITTEXT, 255, 0);
  if (run) {
    SetItemText(KXAUTO_IDC_APPLICATION, TextOf(run->application));
    SetItemText(KXAUTO_IDC_ARGUMENTS, TextOf(run->arguments));
    SetItemText(KXAUTO_IDC_START_IN, TextOf(run->startIn));
  }
  SetTrackChanges(1);
  return 1;
}

INT_PTR KXGOGRRunPage::OnCommand(UINT code, UINT id, HWND control) {
  if (id == KXAUTO_IDC_APPLICATION_BROWSE) {
    if (code != BN_CLICKED) return 0;
    const std::wstring filter = Filter(kxauto::LoadText(KXAUTO_IDS_EXE_FILTER));
    const std::wstring extension = kxauto::LoadText(KXAUTO_IDS_EXE_EXTENSION);
    const std::wstring title = kxauto::LoadText(KXAUTO_IDS_EXE_TITLE);
    std::vector<wchar_t> buffer(MAX_PATH, L'\0');
    // Leaves at least one null at the end of the zero-filled buffer, because copy() adds none.
    ItemText(KXAUTO_IDC_APPLICATION).copy(buffer.data(), MAX_PATH - 1);
    OPENFILENAMEW request = {};
    request.lStructSize = sizeof request;
    request.hwndOwner = window_;
    request.lpstrFilter = filter.c_str();
    request.nFilterIndex = 1;
    request.lpstrFile = buffer.data();
    request.nMaxFile = MAX_PATH;
    request.lpstrTitle = title.c_str();
    request.lpstrDefExt = extension.c_str();
    request.Flags = OFN_HIDEREADONLY;
    if (KcFileOpenDialog(nullptr, &request)) SetItemText(KXAUTO_IDC_APPLICATION, buffer.data());
    return 0;
  }
  if (id == KXAUTO_IDC_START_IN_BROWSE) {
    if (code != BN_CLICKED) return 0;
    wchar_t path[MAX_PATH] = L"";
    const std::wstring caption = kxauto::LoadText(KXAUTO_IDS_START_IN_CAPTION);
    const std::wstring prompt = kxauto::LoadText(KXAUTO_IDS_START_IN_PROMPT);
    if (BrowseForStartFolder(window_, caption.c_str(), prompt.c_str(), ItemText(KXAUTO_IDC_START_IN).c_str(), path))
      SetItemText(KXAUTO_IDC_START_IN, path);
    return 0;
  }
  return KXGOGRDialog::OnCommand(code, id, control);
}

int KXGOGRRunPage::IsAllowChanges() {
  // With no run settings attached there is nothing to store, and the page accepts so that it does
  // not block the sheet. Otherwise the strings are replaced directly in the generator's settings,
  // with no later step to copy them back.
  if (!run) return 1;
  Replace(&run->application, ItemText(KXAUTO_IDC_APPLICATION));
  Replace(&run->arguments, ItemText(KXAUTO_IDC_ARGUMENTS));
  Replace(&run->startIn, ItemText(KXAUTO_IDC_START_IN));
  return 1;
}

// ---- The sheet

KXGOGRProperties::KXGOGRProperties(KXIOGRGeneratorImpl* owner) : generator(owner), general(this), run(this) {}

HWND KXGOGRProperties::CreateSheet(HWND parent) {
  // Each page entry carries the address of a member of this object, which PageProc's messages
  // depend on. The object must therefore outlive the sheet's window.
  const KXGSSheetPage pages[2] = {
      {KXAUTO_DIALOG_GENERAL, PSP_HASHELP, KXGOGRDialog::PageProc, reinterpret_cast<LPARAM>(&general)},
      {KXAUTO_DIALOG_RUN, PSP_HASHELP, KXGOGRDialog::PageProc, reinterpret_cast<LPARAM>(&run)}};
  const HWND sheet = ProjOpenPageSheet(kxauto::Module(), pages, 2, MAKEINTRESOURCEW(KXAUTO_IDS_CAPTION), parent);
  // Property sheet calls report failure as -1, which would pass a plain null test as a window, so
  // it is turned into null here.
  return sheet == reinterpret_cast<HWND>(static_cast<INT_PTR>(-1)) ? nullptr : sheet;
}
