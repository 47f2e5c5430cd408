// The source-control advanced settings dialog and its two pages: the diff program,
// chosen from the known tools or entered freely, and the log program, kept per system in
// the settings file's section "SourceControl".
#include <windows.h>

#include <commctrl.h>
#include <commdlg.h>
#include <uxtheme.h>

#include <map>
#include <string>

#include "dialogs.h"
#include "front_end.h"
#include "gitsvn_dialog.h"

namespace SourceControlNS {

namespace {

// Reads and writes the chosen programs through a modal dialog that holds two modeless child pages
// and shows one at a time. OnInitDialog creates the pages and then fills them from the profile; a
// tree click swaps them, and OK stores the active page. The page procedures have no object of
// their own, so they share g_pages, which has to be filled before rows or hints are used. A page
// that fails its checks writes nothing and keeps the dialog open. The type number, 1 or 2, picks
// the profile keys.
const wchar_t kSection[] = L"SourceControl";

std::wstring Profile(const wchar_t* key) {
  // The buffer starts zeroed, so a call that writes nothing into it still gives an empty string.
  wchar_t value[260] = {};
  SyProfileGetString(SyGetIdeContext(), kSection, key, L"", value, 260);
  return value;
}

void WriteProfile(const wchar_t* key, const std::wstring& value) {
  SyProfileWriteString(SyGetIdeContext(), kSection, key, value.c_str());
}

// One row of the tool list; index repeats the row's key in the map.
struct DiffToolPreset {
  int index;
  std::wstring name, arguments, program;
};

// The profile keys of one system. The tables below fill it by position and the fields share one
// type, so the compiler would not notice two swapped names.
struct SystemKeys {
  const wchar_t *tools, *toolName, *program, *arguments, *logProgram;
};
const SystemKeys kSvnKeys = {L"SVNDiffTools", L"SvnToolName", L"SvnDiffProgram", L"SvnDiffProgramArguments",
                             L"SvnShowLogProgram"};
const SystemKeys kGitKeys = {L"GitDiffTools", L"GitToolName", L"GitDiffProgram", L"GitDiffProgramArguments",
                             L"GitShowLogProgram"};

// Types 1 and 2 differ in row 0 alone; another type gives an empty map, which leaves the diff page
// without rows and makes StoreDiffPage refuse. The keys run from 0 to 9 without a gap because they
// double as combo box positions: the rows are added in key order, and ApplyRow takes the selected
// position as the key.
std::map<int, DiffToolPreset> DiffTools(int type) {
  std::map<int, DiffToolPreset> table;
  if (type != 1 && type != 2) return table;
  if (type == 1) table[0] = {0, L"Default (TortoiseSVN 1.9.7)", L"/command:diff /path:%mine", L"TortoiseProc.exe"};
  else table[0] = {0, L"Default (TortoiseGit 2.6.0.0)", L"/command:diff /path:%mine", L"TortoiseGitProc.exe"};
  table[1] = {1, L"Araxis Merge 2018.4988", L"/max /wait /title1:%bname /title2:%yname %base %mine", L"Compare.exe"};
  table[2] = {2, L"Beyond Compare 4.2.4", L"%base %mine /lefttitle=%bname /righttitle=%yname", L"BCompare.exe"};
  table[3] = {3, L"DiffMerge 4.2.0", L"-nosplash -t1=%bname -t2=%yname %base %mine", L"sgdm.exe"};
  table[4] = {4, L"ExamDiff Pro 9.0.1.8", L"%base %mine /dn1:%bname /dn2:%yname", L"ExamDiff.exe"};
  table[5] = {5, L"KDiff3 0.9.98", L"%base %mine  --L1 %bname --L2 %yname", L"kdiff3.exe"};
  table[6] = {6, L"SemanticMerge 2.0.120.0", L"-s=%base -d=%mine", L"semanticmergetool.exe"};
  table[7] = {7, L"UltraCompare 18.00.0.47", L"%base %mine -title1 %bname -title2 %yname", L"uc.exe"};
  table[8] = {8, L"WinMerge 2.14.0.0", L"-e -ub -dl %bname -dr %yname %base %mine", L"WinMergeU.exe"};
  table[9] = {9, L"Other", L"", L""};
  return table;
}

// Has to stay the key of the "Other" row in DiffTools, the one row whose name and arguments can be
// edited.
const int kOther = 9;

// The caller owns the font and has to delete it; the negative height asks for a character height
// of 14 rather than a cell height.
HFONT HeadingFont() {
  return CreateFontW(-14, -7, 0, 0, FW_MEDIUM, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_CHARACTER_PRECIS,
                     CLIP_CHARACTER_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, L"\x5FAE\x8F6F\x96C5\x9ED1");
}

std::wstring ItemText(HWND window, int id, int limit) {
  // GetDlgItemTextW counts the terminating null in its limit, hence the extra character: a limit
  // of 258 needs a buffer of 259. Longer text is cut, and a failed read gives an empty string just
  // as an empty field does.
  std::wstring text(static_cast<size_t>(limit) + 1, L'\0');
  const int length = GetDlgItemTextW(window, id, text.data(), limit + 1);
  text.resize(length > 0 ? static_cast<size_t>(length) : 0);
  return text;
}

// A program path the pages accept: present, and ending in ".exe" from its last point on.
bool ProgramPathUsable(const std::wstring& path) {
  if (path.empty() || GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES) return false;
  const size_t dot = path.rfind(L'.');
  // The npos test has to come first, since substr throws when it starts past the end. For
  // "a.b.exe" the last point gives ".exe", while "a.exe.bak" gives ".bak" and is refused.
  return dot != std::wstring::npos && path.substr(dot) == L".exe";
}

void ChooseProgram(HWND page, int edit, const wchar_t* title) {
  // The empty first character tells the file dialog that no name is preset. When the user cancels,
  // the edit field keeps its text.
  wchar_t file[520] = {};
  OPENFILENAMEW open = {};
  open.lStructSize = sizeof open;
  open.hwndOwner = GetActiveWindow();
  // The filter is a list of label and pattern pairs that ends with two nulls; the literal's own
  // terminator supplies the second.
  open.lpstrFilter = L"Programs(*.exe)\0*.exe\0all files\0*.*\0";
  open.nFilterIndex = 1;
  open.lpstrFile = file;
  open.nMaxFile = 520;
  open.lpstrTitle = title;
  open.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST;
  if (GetOpenFileNameW(&open)) SetDlgItemTextW(page, edit, file);
}

// The process-wide state of the pages: one settings dialog at a time.
struct PageState {
  HWND diffPage = nullptr, logPage = nullptr;
  // The types the pages were filled for, kept so that storing uses the same profile keys as
  // loading.
  int diffType = 0, logType = 0;
  // The row that matched the saved tool name, not the row now selected; the saved path, and the
  // free entries of "Other", are shown for this row alone.
  int savedRow = 0;
  HFONT diffFont = nullptr, logFont = nullptr;
  // Both hint objects are owned here: they are made in FillDiffPage and deleted on the page's
  // WM_DESTROY or at the next fill.
  CHintEdit* toolName = nullptr;
  CHintEdit* arguments = nullptr;
  std::map<int, DiffToolPreset> tools;
};
PageState g_pages;

// Any type but 1 gets the second set, so callers have to rule out unknown types before they touch
// the profile.
const SystemKeys& Keys(int type) { return type == 1 ? kSvnKeys : kGitKeys; }

// An editable field of the "Other" row: the saved value when "Other" was saved, else
// its hint.
void ShowFreeEntry(HWND page, int id, CHintEdit* hint, const std::wstring& saved) {
  SendDlgItemMessageW(page, id, EM_SETREADONLY, FALSE, 0);
  // A preset row also stores its arguments and the text of field 128. Without the row test,
  // choosing "Other" after saving row 8 would offer row 8's values as if the user had typed them.
  if (!saved.empty() && g_pages.savedRow == kOther) {
    hint->LeaveHint();
    SetDlgItemTextW(page, id, saved.c_str());
  } else {
    hint->ShowHint();
  }
}

void ApplyRow(HWND page, int row) {
  const SystemKeys& keys = Keys(g_pages.diffType);
  const std::wstring savedName = Profile(keys.toolName), savedPath = Profile(keys.program),
                     savedArguments = Profile(keys.arguments);
  // CB_SETCURSEL sends no CBN_SELCHANGE, so this does not call back into ApplyRow through the page
  // procedure.
  SendDlgItemMessageW(page, 125, CB_SETCURSEL, static_cast<WPARAM>(row), 0);
  const auto found = g_pages.tools.find(row);
  if (found == g_pages.tools.end()) return;
  if (row == kOther) {
    ShowFreeEntry(page, 128, g_pages.toolName, savedName);
    ShowFreeEntry(page, 126, g_pages.arguments, savedArguments);
    SetDlgItemTextW(page, 131, LoadText(1069).c_str());
  } else {
    // Field 128 has two uses: for a preset it shows the program's file name read-only, for "Other"
    // it takes a tool name. The text of 131 changes along with it.
    SendDlgItemMessageW(page, 128, EM_SETREADONLY, TRUE, 0);
    g_pages.toolName->LeaveHint();
    SetDlgItemTextW(page, 128, found->second.program.c_str());
    SendDlgItemMessageW(page, 126, EM_SETREADONLY, TRUE, 0);
    g_pages.arguments->LeaveHint();
    SetDlgItemTextW(page, 126, found->second.arguments.c_str());
    SetDlgItemTextW(page, 131, LoadText(1068).c_str());
  }
  // The saved path belongs to the saved row. With row 8 saved, choosing row 3 empties the field,
  // and StoreDiffPage then refuses until a program is chosen; going back to row 8 brings the path
  // back.
  SetDlgItemTextW(page, 121, row == g_pages.savedRow && !savedPath.empty() ? savedPath.c_str() : L"");
}

void FillDiffPage(HWND page, int type) {
  g_pages.diffType = type;
  g_pages.tools = DiffTools(type);
  if (g_pages.diffFont) DeleteObject(g_pages.diffFont);
  g_pages.diffFont = HeadingFont();
  SendDlgItemMessageW(page, 120, WM_SETFONT, reinterpret_cast<WPARAM>(g_pages.diffFont), TRUE);
  delete g_pages.arguments;
  delete g_pages.toolName;
  // Both hints have to exist before ApplyRow runs, since it uses them without a null test.
  g_pages.arguments = new CHintEdit();
  g_pages.arguments->Attach(GetDlgItem(page, 126), LoadText(904));
  g_pages.toolName = new CHintEdit();
  g_pages.toolName->Attach(GetDlgItem(page, 128), LoadText(905));
  const std::wstring saved = type == 1 || type == 2 ? Profile(Keys(type).tools) : std::wstring();
  // Starts at the last key, 9, so a saved name that no row contains ends up as "Other".
  g_pages.savedRow = g_pages.tools.empty() ? 0 : g_pages.tools.rbegin()->first;
  for (const auto& [index, row] : g_pages.tools) {
    // The saved text may be just part of a row's name, and the first match in key order wins. When
    // nothing was saved, the empty text is found in row 0, which becomes the default.
    if (row.name.find(saved) != std::wstring::npos) {
      g_pages.savedRow = index;
      break;
    }
  }
  for (const auto& [index, row] : g_pages.tools)
    SendDlgItemMessageW(page, 125, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(row.name.c_str()));
  // Comes after the rows were added, because a position can be selected only once it exists.
  if (!g_pages.tools.empty()) ApplyRow(page, g_pages.savedRow);
}

// The checks all come before the first write, so false means that the profile was not changed.
bool StoreDiffPage(HWND page) {
  if (g_pages.tools.empty()) return false;
  // At most 258 characters are read, so each value with its null fits the 260-character buffer
  // that Profile reads into.
  const std::wstring tool = ItemText(page, 125, 258), path = ItemText(page, 121, 258),
                     arguments = ItemText(page, 126, 258), name = ItemText(page, 128, 258);
  if (path.empty() || arguments.empty() || !ProgramPathUsable(path)) return false;
  const SystemKeys& keys = Keys(g_pages.diffType);
  // IsWindowVisible also needs the parent windows to be visible, so this result is meaningful only
  // while the page itself is on show.
  const bool nameShown = IsWindowVisible(GetDlgItem(page, 128)) != FALSE;
  // A field showing its hint returns the hint as its text; storing that as empty keeps the hint
  // from coming back later as a saved value.
  WriteProfile(keys.toolName, name == g_pages.toolName->hint() || name.empty() || !nameShown ? L"" : name);
  WriteProfile(keys.tools, tool);
  WriteProfile(keys.program, path);
  WriteProfile(keys.arguments, arguments == g_pages.arguments->hint() ? L"" : arguments);
  return true;
}

void FillLogPage(HWND page, int type) {
  g_pages.logType = type;
  if (g_pages.logFont) DeleteObject(g_pages.logFont);
  g_pages.logFont = HeadingFont();
  SendDlgItemMessageW(page, 127, WM_SETFONT, reinterpret_cast<WPARAM>(g_pages.logFont), TRUE);
  SetDlgItemTextW(page, 136, LoadText(type == 1 ? 900 : 901).c_str());
  // On this page 128 is the path field, unlike 128 on the diff page. An unknown type shows it
  // empty.
  SetDlgItemTextW(page, 128, type == 1 || type == 2 ? Profile(Keys(type).logProgram).c_str() : L"");
}

bool StoreLogPage(HWND page) {
  // Keys would give an unknown type the second set of keys, so the type is checked before anything
  // is written.
  if (g_pages.logType != 1 && g_pages.logType != 2) return false;
  const std::wstring path = ItemText(page, 128, 258);
  if (!ProgramPathUsable(path)) return false;
  WriteProfile(Keys(g_pages.logType).logProgram, path);
  return true;
}

INT_PTR CALLBACK DiffPageProc(HWND page, UINT message, WPARAM wparam, LPARAM) {
  if (message == WM_COMMAND) {
    const int id = LOWORD(wparam), code = HIWORD(wparam);
    if ((id == 126 || id == 128) && (code == EN_SETFOCUS || code == EN_KILLFOCUS)) {
      CHintEdit* hint = id == 126 ? g_pages.arguments : g_pages.toolName;
      // The hints are null until FillDiffPage has run, and notifications can arrive before that.
      if (hint) hint->OnFocus();
      return TRUE;
    }
    if (id == 125 && code == CBN_SELCHANGE) {
      const LRESULT row = SendDlgItemMessageW(page, 125, CB_GETCURSEL, 0, 0);
      // The position is negative when nothing is selected.
      if (row >= 0) ApplyRow(page, static_cast<int>(row));
      return TRUE;
    }
    if (id == 122) {
      ChooseProgram(page, 121, L"Select show diff application");
      return TRUE;
    }
  } else if (message == WM_DESTROY) {
    // WM_DESTROY reaches the page before its child controls are destroyed, so the edit fields
    // still exist while the hints are taken off them.
    if (g_pages.arguments) g_pages.arguments->LeaveHint();
    if (g_pages.toolName) g_pages.toolName->LeaveHint();
    delete g_pages.arguments;
    delete g_pages.toolName;
    // g_pages outlives the dialog; a pointer left here would be deleted a second time when the
    // next dialog fills its page.
    g_pages.arguments = g_pages.toolName = nullptr;
    if (g_pages.diffFont) DeleteObject(g_pages.diffFont);
    g_pages.diffFont = nullptr;
    g_pages.diffPage = nullptr;
  }
  return message == WM_INITDIALOG ? TRUE : FALSE;
}

INT_PTR CALLBACK LogPageProc(HWND page, UINT message, WPARAM wparam, LPARAM) {
  if (message == WM_COMMAND && LOWORD(wparam) == 129) {
    ChooseProgram(page, 128, L"Select show log application");
    return TRUE;
  }
  if (message == WM_DESTROY) {
    if (g_pages.logFont) DeleteObject(g_pages.logFont);
    g_pages.logFont = nullptr;
    g_pages.logPage = nullptr;
  }
  return message == WM_INITDIALOG ? TRUE : FALSE;
}

class CSourceControlSettingDlg final : public GitSvnDialog {
 public:
  CSourceControlSettingDlg(SyIdeContext* owner, const wchar_t* title, int type)
      : GitSvnDialog(owner, 106), hasTitle_(title != nullptr), title_(title ? title : L""), type_(type) {}
  // Runs after DoModal has returned, when the tree that used the list is gone; a tree view does
  // not destroy its image list itself.
  ~CSourceControlSettingDlg() override {
    if (images_) ImageList_Destroy(images_);
  }

  // The owner is the process's active window, not the IDE's frame.
  INT_PTR DoModal() override {
    instance_ = ThisModule();
    return DialogBoxParamW(instance_, MAKEINTRESOURCEW(templateId_), GetActiveWindow(), &GitSvnDialog::Proc,
                           reinterpret_cast<LPARAM>(this));
  }

  BOOL OnInitDialog() override {
    if (hasTitle_) SetWindowTextW(window_, title_.c_str());
    HWND tree = Item(121);
    images_ = ImageList_Create(16, 16, ILC_COLOR32, 2, 2);
    for (int id : {1059, 1060}) {
      HICON icon = LoadIconW(ThisModule(), MAKEINTRESOURCEW(id));
      if (!icon) continue;
      ImageList_AddIcon(images_, icon);
      DestroyIcon(icon);
    }
    TreeView_SetImageList(tree, images_, TVSIL_NORMAL);
    SetWindowTheme(tree, L"Explorer", nullptr);
    int image = 0;
    for (UINT id : {910u, 911u}) {
      const std::wstring text = LoadText(id);
      if (!text.empty()) {
        TVINSERTSTRUCTW insert = {};
        insert.hParent = TVI_ROOT;
        insert.hInsertAfter = TVI_LAST;
        insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
        // The cast is needed because the structure is also used for reading; an insert just copies
        // the text, so the string may end with this pass.
        insert.item.pszText = const_cast<wchar_t*>(text.c_str());
        insert.item.iImage = insert.item.iSelectedImage = image;
        TreeView_InsertItem(tree, &insert);
      }
      // Counts the ids, not the inserted items: if 910 has no text, 911 still gets image 1.
      ++image;
    }
    RECT treeClient = {}, area = {};
    GetClientRect(tree, &treeClient);
    GetClientRect(Item(123), &area);
    g_pages.diffPage = CreateDialogParamW(ThisModule(), MAKEINTRESOURCEW(120), window_, &DiffPageProc, 0);
    g_pages.logPage = CreateDialogParamW(ThisModule(), MAKEINTRESOURCEW(123), window_, &LogPageProc, 0);
    // Control 123 only lends its size. Client rectangles start at 0, so right and bottom are width
    // and height: a tree client 150 wide puts the pages at 156.
    for (HWND page : {g_pages.diffPage, g_pages.logPage})
      if (page)
        SetWindowPos(page, nullptr, treeClient.right + 6, 3, area.right, area.bottom, SWP_NOZORDER | SWP_NOACTIVATE);
    if (g_pages.diffPage) {
      FillDiffPage(g_pages.diffPage, type_);
      ShowWindow(g_pages.diffPage, SW_SHOW);
    }
    if (g_pages.logPage) {
      FillLogPage(g_pages.logPage, type_);
      ShowWindow(g_pages.logPage, SW_HIDE);
    }
    active_ = 1;
    Centre();
    return TRUE;
  }

  INT_PTR DialogProc(UINT message, WPARAM wparam, LPARAM lparam) override {
    if (message == WM_NOTIFY) {
      const auto* header = reinterpret_cast<const NMHDR*>(lparam);
      if (header->idFrom == 121 && header->code == static_cast<UINT>(NM_CLICK)) OnTreeClick(header->hwndFrom);
      return 0;
    }
    return GitSvnDialog::DialogProc(message, wparam, lparam);
  }

  // Gives 1 for a handled command, else 0. A page that could not be created is skipped, and OK
  // then closes the dialog as if it had been stored.
  int OnCommand(int, int id, HWND) override {
    if (id == IDCANCEL) {
      EndDialog(window_, 0);
      return 1;
    }
    if (id != IDOK) return 0;
    bool stored = true;
    if (active_ == 1 && g_pages.diffPage) stored = StoreDiffPage(g_pages.diffPage);
    else if (active_ == 2 && g_pages.logPage) stored = StoreLogPage(g_pages.logPage);
    if (!stored) Message(LoadText(907), LoadText(kCaptionString), kIconError);
    else EndDialog(window_, 1);
    return 1;
  }

 private:
  void OnTreeClick(HWND tree) {
    TVHITTESTINFO hit = {};
    // NM_CLICK does not name an item, so the item is found from the cursor position; a click on
    // empty space finds none.
    GetCursorPos(&hit.pt);
    ScreenToClient(tree, &hit.pt);
    HTREEITEM item = TreeView_HitTest(tree, &hit);
    if (!item) return;
    wchar_t text[261] = {};
    TVITEMW read = {};
    read.mask = TVIF_TEXT;
    read.hItem = item;
    read.pszText = text;
    read.cchTextMax = 261;
    TreeView_GetItem(tree, &read);
    // The items carry no number of their own, so the page is told by comparing the text with the
    // strings the items were made from.
    if (LoadText(910) == text) Switch(1);
    else if (LoadText(911) == text) Switch(2);
  }

  void Switch(int page) {
    if (g_pages.diffPage) ShowWindow(g_pages.diffPage, page == 1 ? SW_SHOW : SW_HIDE);
    if (g_pages.logPage) ShowWindow(g_pages.logPage, page == 2 ? SW_SHOW : SW_HIDE);
    // Has to follow the page on show, since OK picks the page to store by it.
    active_ = page;
  }

  // Tells a null title, which keeps the template's caption, from an empty one, which clears it.
  bool hasTitle_;
  std::wstring title_;
  int type_;
  // 1 is the diff page, 2 the log page, and 0 holds until OnInitDialog has run.
  int active_ = 0;
  HIMAGELIST images_ = nullptr;
};

}  // namespace

// Gives 1 after OK, 0 after cancel, or the failure value of DialogBoxParamW when the dialog cannot
// be made.
INT_PTR ShowSourceControlSettings(SyIdeContext* owner, const wchar_t* title, int type) {
  CSourceControlSettingDlg dialog(owner, title, type);
  return dialog.DoModal();
}

}  // namespace SourceControlNS
