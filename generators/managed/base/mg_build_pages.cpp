// The Run, Post-build and Version pages both managed generators share.
#include <windows.h>

#include <commctrl.h>

#include <cwchar>
#include <string>

#include "kxruntime/rt_generator.h"
#include "mg_module.h"
#include "mg_pages.h"

namespace {

// A subclass is known by its procedure and this id together, so setting and removing it must use
// the same value.
constexpr UINT_PTR kEditSubclass = 0x5753;

// Gives an empty text for a null string, a failed GetText or a null text, so callers need no check
// of their own.
const wchar_t* TextOf(KXIString* string) {
  const wchar_t* text = nullptr;
  if (!string || string->GetText(&text) < 0 || !text) return L"";
  return text;
}

// The field owns one reference. The new string is made before the old one is released; if it
// cannot be made the field becomes null, which TextOf reads as empty.
void Replace(KXIString** field, const std::wstring& text) {
  KXIString* made = nullptr;
  if (CreateKXIString(text.c_str(), &made) < 0) made = nullptr;
  if (*field) (*field)->Release();
  *field = made;
}

std::wstring LineText(HWND list, int item) {
  // Holds 1024 characters and the terminating zero; a longer line is cut there.
  wchar_t text[1025] = L"";
  ListView_GetItemText(list, item, 0, text, 1025);
  return text;
}

// True for an empty text as well as one of blanks only; a tab counts as content.
bool Blank(const std::wstring& text) { return text.find_first_not_of(L' ') == std::wstring::npos; }

// The version block's controls: four edits a version, in the order they are checked.
struct VersionRow {
  // The id of the first of four edits; the others are reached by adding 1 to 3, so the dialog
  // template must number them in a row.
  UINT KXGVersionPageLayout::*first;
  UINT KXGVersionPageLayout::*message;
  // The record holds pointers, so writing through them changes the numbers it points to even
  // though the page keeps its own copy of the record.
  KXGVersionNumbers* KXGPageRecord::*field;
};
constexpr VersionRow kVersionRows[] = {
    {&KXGVersionPageLayout::productVersion, &KXGVersionPageLayout::productVersionBad, &KXGPageRecord::productVersion},
    {&KXGVersionPageLayout::fileVersion, &KXGVersionPageLayout::fileVersionBad, &KXGPageRecord::fileVersion},
    {&KXGVersionPageLayout::assemblyVersion, &KXGVersionPageLayout::assemblyVersionBad,
     &KXGPageRecord::assemblyVersion},
};
struct VersionText {
  UINT KXGVersionPageLayout::*id;
  CKX_String* KXGPageRecord::*field;
};
constexpr VersionText kVersionTexts[] = {
    {&KXGVersionPageLayout::productName, &KXGPageRecord::productName},
    {&KXGVersionPageLayout::companyName, &KXGPageRecord::companyName},
    {&KXGVersionPageLayout::description, &KXGPageRecord::description},
    {&KXGVersionPageLayout::copyright, &KXGPageRecord::copyright},
    {&KXGVersionPageLayout::productVersionText, &KXGPageRecord::productVersionText},
    {&KXGVersionPageLayout::fileVersionText, &KXGPageRecord::fileVersionText},
};

}  // namespace

// ---- Run.

KXGRunProjectPage::KXGRunProjectPage(KXGPageGenerator* generator, KXGRunSettings* run, const KXGRunPageLayout& layout)
    : KXGSettingsPage(generator, layout.templateId, layout.helpId), m_run(run), m_layout(layout) {}

BOOL KXGRunProjectPage::OnInitDialog() {
  // Without run settings the fields stay empty, and Store likewise does nothing.
  if (m_run) {
    SetItemText(m_layout.application, TextOf(m_run->application));
    SetItemText(m_layout.arguments, TextOf(m_run->arguments));
    SetItemText(m_layout.startIn, TextOf(m_run->startIn));
  }
  return TRUE;
}

// Copies one edit into its setting. An id that is none of the three is ignored, so OnCommand may
// pass on any control that loses the focus.
void KXGRunProjectPage::Store(UINT id) {
  if (!m_run) return;
  if (id == m_layout.application) Replace(&m_run->application, GetItemText(id));
  else if (id == m_layout.arguments) Replace(&m_run->arguments, GetItemText(id));
  else if (id == m_layout.startIn) Replace(&m_run->startIn, GetItemText(id));
}

int KXGRunProjectPage::OnCommand(UINT code, UINT id, HWND control) {
  if (code == BN_CLICKED && id == m_layout.applicationBrowse) {
    CKX_String file(GetItemText(m_layout.application).c_str());
    if (ChooseRunTabApplicationFileName(file)) {
      SetItemText(m_layout.application, file.GetText());
      // A text set by code brings no EN_KILLFOCUS from this edit, so a chosen file has to be
      // stored here. Without storeAtOnce it waits for OnApply.
      if (m_layout.storeAtOnce) Store(m_layout.application);
    }
  } else if (code == BN_CLICKED && id == m_layout.startInBrowse) {
    CKX_String folder(GetItemText(m_layout.startIn).c_str());
    if (ChooseRunTabStartInDirectory(m_hWnd, folder) == 1) {
      SetItemText(m_layout.startIn, folder.GetText());
      if (m_layout.storeAtOnce) Store(m_layout.startIn);
    }
  } else if (code == EN_KILLFOCUS && m_layout.storeAtOnce) {
    Store(id);
  }
  return PropBasePage::OnCommand(code, id, control);
}

int KXGRunProjectPage::OnApply() {
  // Stores all three whatever storeAtOnce says, which also catches an edit that still has the
  // focus.
  Store(m_layout.application);
  Store(m_layout.arguments);
  Store(m_layout.startIn);
  return 1;
}

LRESULT KXGRunProjectPage::OnPageNotify(NMHDR*) { return 0; }

// ---- Post-build.

KXGPostBuildPage::KXGPostBuildPage(KXGPageGenerator* generator, KXGPageRecord record,
                                   const KXGPostBuildPageLayout& layout)
    : KXGSettingsPage(generator, layout.templateId, layout.helpId), m_record(std::move(record)), m_layout(layout) {}

// Answers 0 just for a new choice in the build type box: it switches which list is shown and
// changes no setting.
int KXGPostBuildPage::IsAllowChanges(UINT, WPARAM wParam, LPARAM) {
  return LOWORD(wParam) == m_layout.buildType && HIWORD(wParam) == CBN_SELCHANGE ? 0 : 1;
}

BOOL KXGPostBuildPage::OnInitDialog() {
  HWND list = Item(m_layout.lines);
  ListView_SetExtendedListViewStyleEx(list, LVS_EX_INFOTIP, LVS_EX_INFOTIP);
  RECT box{};
  GetClientRect(list, &box);
  LVCOLUMNW column{};
  column.mask = LVCF_WIDTH;
  column.cx = box.right - box.left;
  ListView_InsertColumn(list, 0, &column);
  HWND types = Item(m_layout.buildType);
  // The order matters: ShowBuildType takes index 1 as release and everything else as debug.
  SendMessageW(types, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(kxmg::LoadText(m_layout.debugText).c_str()));
  SendMessageW(types, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(kxmg::LoadText(m_layout.releaseText).c_str()));
  SendMessageW(types, CB_SETCURSEL, 0, 0);
  ShowBuildType();
  // Set last, so that OnPageNotify ignores the notifications the list sends while it is being
  // filled.
  m_filled = 1;
  return TRUE;
}

void KXGPostBuildPage::ShowBuildType() {
  // Edits live in the list view until they are stored, so the lines of the type shown so far must
  // be saved before the list is emptied. A negative m_shownType means that nothing has been shown
  // yet.
  if (m_shownType >= 0) StoreShownType();
  const LRESULT selected = SendMessageW(Item(m_layout.buildType), CB_GETCURSEL, 0, 0);
  // CB_GETCURSEL gives -1 when nothing is chosen, which falls to type 0 here.
  m_shownType = selected == 1 ? 1 : 0;
  HWND list = Item(m_layout.lines);
  ListView_DeleteAllItems(list);
  const KXGTextList& lines = m_shownType == 0 ? *m_record.PostBuildCmdLines : *m_record.PostBuildRCmdLines;
  for (const CKX_String& line : lines) AppendToListView(line.GetText() ? line.GetText() : L"", list);
  UpdateButtons();
}

void KXGPostBuildPage::StoreShownType() {
  HWND list = Item(m_layout.lines);
  KXGTextList& lines = m_shownType == 0 ? *m_record.PostBuildCmdLines : *m_record.PostBuildRCmdLines;
  // Swapping with an empty temporary clears the list and frees its storage; it is then written
  // anew from the view, in the order shown.
  KXGTextList().swap(lines);
  const int count = ListView_GetItemCount(list);
  for (int i = 0; i < count; ++i) lines.push_back(CKX_String(LineText(list, i).c_str()));
}

void KXGPostBuildPage::UpdateButtons() {
  HWND list = Item(m_layout.lines);
  // Gives -1 when no line is selected, which disables all four buttons.
  const int selected = ListView_GetNextItem(list, -1, LVNI_SELECTED);
  const int count = ListView_GetItemCount(list);
  EnableWindow(Item(m_layout.remove), selected >= 0);
  EnableWindow(Item(m_layout.edit), selected >= 0);
  EnableWindow(Item(m_layout.moveUp), selected > 0);
  EnableWindow(Item(m_layout.moveDown), selected >= 0 && selected < count - 1);
}

void KXGPostBuildPage::MoveSelected(int by) {
  HWND list = Item(m_layout.lines);
  const int selected = ListView_GetNextItem(list, -1, LVNI_SELECTED);
  const int to = selected + by;
  // The test of `selected` is needed besides the range of `to`: with nothing selected, -1 + 1
  // gives 0, which looks like a valid target.
  if (selected < 0 || to < 0 || to >= ListView_GetItemCount(list)) return;
  std::wstring text = LineText(list, selected);
  ListView_DeleteItem(list, selected);
  LVITEMW item{};
  item.mask = LVIF_TEXT;
  item.iItem = to;
  item.pszText = text.data();
  const int at = ListView_InsertItem(list, &item);
  // The selection went with the deleted item; setting it again lets the same line be moved
  // repeatedly.
  ListView_SetItemState(list, at, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  SheetChanged();
  SetDirty();
}

int KXGPostBuildPage::OnCommand(UINT code, UINT id, HWND control) {
  HWND list = Item(m_layout.lines);
  if (id == m_layout.add && code == BN_CLICKED) {
    SetFocus(list);
    LVITEMW item{};
    item.mask = LVIF_TEXT;
    item.iItem = ListView_GetItemCount(list);
    item.pszText = const_cast<wchar_t*>(L"");
    const int at = ListView_InsertItem(list, &item);
    // Index -1 addresses all items. The old selection is cleared so that the new line is the only
    // one selected, which the removal of a blank line relies on.
    ListView_SetItemState(list, -1, 0, LVIS_SELECTED | LVIS_FOCUSED);
    ListView_SetItemState(list, at, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    SheetChanged();
    // The new line starts empty and is edited at once; if it is left blank, LVN_ENDLABELEDITW
    // takes it out again.
    ListView_EditLabel(list, at);
  } else if (id == m_layout.edit) {
    SetFocus(list);
    const int selected = ListView_GetNextItem(list, -1, LVNI_SELECTED);
    if (selected >= 0) ListView_EditLabel(list, selected);
  } else if (id == m_layout.remove && code == BN_CLICKED) {
    DeleteListViewSelectedItem(list);
    SheetChanged();
    SetDirty();
  } else if (id == m_layout.moveUp) {
    MoveSelected(-1);
  } else if (id == m_layout.moveDown) {
    MoveSelected(1);
  } else if (id == m_layout.buildType && code == CBN_SELCHANGE) {
    ShowBuildType();
  }
  return PropBasePage::OnCommand(code, id, control);
}

LRESULT CALLBACK KXGPostBuildPage::EditProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                            DWORD_PTR data) {
  // Enter moves the focus to the list, passed in as `data`, which ends the label edit and keeps
  // its text. Returning 0 keeps the key from the edit control.
  if ((message == WM_KEYDOWN || message == WM_CHAR) && (wParam == VK_RETURN || wParam == L'\r')) {
    SetFocus(reinterpret_cast<HWND>(data));
    return 0;
  }
  // Without this answer the dialog would take Enter for its default button before the edit saw it.
  if (message == WM_GETDLGCODE) return DLGC_WANTALLKEYS;
  // A subclass has to be removed before its window is gone, and this is the last message the
  // window gets.
  if (message == WM_NCDESTROY) RemoveWindowSubclass(edit, EditProc, kEditSubclass);
  return DefSubclassProc(edit, message, wParam, lParam);
}

LRESULT KXGPostBuildPage::OnPageNotify(NMHDR* header) {
  if (!m_filled || header->idFrom != m_layout.lines) return 0;
  HWND list = header->hwndFrom;
  switch (header->code) {
    case LVN_ITEMCHANGED:
      UpdateButtons();
      return 0;
    case LVN_BEGINLABELEDITW:
    case LVN_BEGINLABELEDITA:
      // The edit control exists just while a label is edited, so it is subclassed afresh each
      // time.
      if (HWND edit = ListView_GetEditControl(list))
        SetWindowSubclass(edit, EditProc, kEditSubclass, reinterpret_cast<DWORD_PTR>(list));
      return 0;
    case LVN_ENDLABELEDITW: {
      const auto* info = reinterpret_cast<const NMLVDISPINFOW*>(header);
      const int item = info->item.iItem;
      if (item < 0) return 0;
      // A null text means the edit was cancelled and the old line stays. Otherwise the text is set
      // here, so that the Blank test below already sees it.
      if (info->item.pszText) ListView_SetItemText(list, item, 0, info->item.pszText);
      // DeleteListViewSelectedItem works on the selection, so the edited line must be selected
      // before it can be removed.
      ListView_SetItemState(list, item, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
      if (Blank(LineText(list, item))) DeleteListViewSelectedItem(list);
      UpdateButtons();
      return 0;
    }
    default:
      return 0;
  }
}

int KXGPostBuildPage::OnApply() {
  // The shown type is enough: ShowBuildType stored the other one when the box was switched.
  StoreShownType();
  return 1;
}

// ---- Version.

KXGVersionPage::KXGVersionPage(KXGPageGenerator* generator, KXGPageRecord record, const KXGVersionPageLayout& layout)
    : KXGSettingsPage(generator, layout.templateId, layout.helpId), m_record(std::move(record)), m_layout(layout) {}

BOOL KXGVersionPage::OnInitDialog() {
  for (const VersionText& text : kVersionTexts) SetItemText(m_layout.*text.id, (m_record.*text.field)->GetText());
  for (const VersionRow& row : kVersionRows) {
    const KXGVersionNumbers& version = *(m_record.*row.field);
    const int32_t numbers[4] = {version.major, version.minor, version.build, version.revision};
    for (UINT i = 0; i < 4; ++i) SetItemText(m_layout.*row.first + i, std::to_wstring(numbers[i]).c_str());
  }
  return TRUE;
}

int KXGVersionPage::OnApply() {
  // All twelve numbers are checked before anything is written, so a bad one leaves the record as
  // it was. The first failure shows its row's message and returns 0.
  for (const VersionRow& row : kVersionRows) {
    for (UINT i = 0; i < 4; ++i) {
      if (!IsValidPositiveIntegerString(GetItemText(m_layout.*row.first + i).c_str(), true)) {
        Box(kxmg::LoadText(m_layout.error), kxmg::LoadText(m_layout.*row.message), MB_OK);
        return 0;
      }
    }
  }
  // From here on nothing returns early, so texts and numbers are stored together.
  for (const VersionText& text : kVersionTexts)
    *(m_record.*text.field) = CKX_String(GetItemText(m_layout.*text.id).c_str());
  for (const VersionRow& row : kVersionRows) {
    KXGVersionNumbers& version = *(m_record.*row.field);
    const UINT first = m_layout.*row.first;
    version.major = GetItemTextToInt(first);
    version.minor = GetItemTextToInt(first + 1);
    version.build = GetItemTextToInt(first + 2);
    version.revision = GetItemTextToInt(first + 3);
  }
  return 1;
}
