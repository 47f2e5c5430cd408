// kxsupport::DialogScript driving real dialogs: list, combo and list-view choices with the
// notifications a user's click gives, item and focus records, sheet pages, pictures of the
// dialog and report-control steps handed to the host's handler on the dialog's thread.
#include "kxsupport/dialog_script.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <commctrl.h>

#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include "kxsupport/temp.h"

namespace {

// Runs real modal dialogs and a property sheet, built in memory, while a DialogScript watcher
// works through a script string, and then compares what was recorded. Two recordings matter: the
// lines the watcher puts out, and the notices ChoicesProc writes when its controls notify it.
// RunChoices is the usual path: it builds the form, starts the watcher and blocks in the dialog
// until the script's last part closes it. Only after that are the recordings read. They are
// globals shared by the tests under one lock, so the fixture empties them before each test.
constexpr int kList = 101, kCombo = 102, kEdit = 103, kView = 104, kTree = 105, kReport = 106, kPageText = 201;

// The recorded lines of the watcher and the notifications the dialog received.
std::mutex g_lock;
std::vector<std::wstring> g_lines;
std::vector<std::wstring> g_notices;

// Takes g_lock itself, and the mutex is not recursive, so a caller must not already hold it.
void Notice(const std::wstring& text) {
  std::lock_guard<std::mutex> hold(g_lock);
  g_notices.push_back(text);
}

// The function returned captures nothing and writes to the globals, so it stays valid however long
// the watcher keeps it.
kxsupport::DialogScript::Output Recorder() {
  return [](const std::wstring& line) {
    std::lock_guard<std::mutex> hold(g_lock);
    g_lines.push_back(line);
  };
}

// An in-memory dialog template: a caption, then the items, each a class atom or name.
class Template {
 public:
  Template(const wchar_t* caption, short width, short height) {
    // A DLGTEMPLATE is 18 bytes, so 9 words are set aside here. The item count is known only after
    // the last Add.
    words_.resize(sizeof(DLGTEMPLATE) / 2);  // the header, filled in Data()
    Word(0);                                 // no menu
    Word(0);                                 // the standard class
    Text(caption);
    width_ = width;
    height_ = height;
  }
  // Each item has to start on a 4-byte boundary, so an odd word count gets a zero word first. With
  // the caption "Choices" the words so far are 9 + 2 + 8 = 19, padded to 20.
  void Add(DWORD style, short x, short y, short cx, short cy, WORD id, const wchar_t* kind, const wchar_t* text) {
    while (words_.size() % 2) Word(0);
    DLGITEMTEMPLATE item = {};
    item.style = style | WS_CHILD | WS_VISIBLE;
    item.x = x;
    item.y = y;
    item.cx = cx;
    item.cy = cy;
    item.id = id;
    const WORD* raw = reinterpret_cast<const WORD*>(&item);
    words_.insert(words_.end(), raw, raw + sizeof(item) / 2);
    // The class goes in as a zero-terminated name, the text follows, and the last zero word says
    // that the item has no creation data.
    Text(kind);
    Text(text);
    Word(0);
    ++count_;
  }
  // The pointer leads into words_, so it holds only until the next Add and while this object
  // lives. The style must not contain DS_SETFONT: the system would then expect a font size and
  // name after the caption, which are not written.
  DLGTEMPLATE* Data(DWORD style) {
    auto* head = reinterpret_cast<DLGTEMPLATE*>(words_.data());
    head->style = style;
    head->cdit = count_;
    head->cx = width_;
    head->cy = height_;
    return head;
  }

 private:
  void Word(WORD w) { words_.push_back(w); }
  void Text(const wchar_t* text) {
    for (const wchar_t* c = text; *c; ++c) Word(static_cast<WORD>(*c));
    Word(0);
  }
  std::vector<WORD> words_;
  WORD count_ = 0;
  short width_ = 0, height_ = 0;
};

// Fills the controls, records what they notify and ends the dialog on OK or Cancel. The list view
// and the tree are created here rather than in the template, so their positions are pixels, not
// dialog units.
INT_PTR CALLBACK ChoicesProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: {
      for (const wchar_t* item : {L"alpha", L"beta", L"gamma"}) {
        SendDlgItemMessageW(dialog, kList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
        SendDlgItemMessageW(dialog, kCombo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
      }
      HWND view = CreateWindowExW(0, WC_LISTVIEWW, L"", WS_CHILD | WS_VISIBLE | LVS_REPORT, 200, 10, 150, 80, dialog,
                                  reinterpret_cast<HMENU>(static_cast<INT_PTR>(kView)), nullptr, nullptr);
      LVCOLUMNW column = {};
      column.mask = LVCF_WIDTH;
      column.cx = 100;
      // The same description serves both columns; the second is there so that rows have a text
      // beyond their first column.
      SendMessageW(view, LVM_INSERTCOLUMNW, 0, reinterpret_cast<LPARAM>(&column));
      SendMessageW(view, LVM_INSERTCOLUMNW, 1, reinterpret_cast<LPARAM>(&column));
      int row = 0;
      for (const wchar_t* item : {L"one", L"two"}) {
        LVITEMW entry = {};
        entry.mask = LVIF_TEXT;
        entry.iItem = row;
        entry.pszText = const_cast<wchar_t*>(item);
        // The row must exist before LVM_SETITEMTEXTW can give it a second column.
        SendMessageW(view, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&entry));
        std::wstring second = std::wstring(item) + L" more";
        entry.iSubItem = 1;
        entry.pszText = second.data();
        SendMessageW(view, LVM_SETITEMTEXTW, static_cast<WPARAM>(row++), reinterpret_cast<LPARAM>(&entry));
      }
      HWND tree =
          CreateWindowExW(0, WC_TREEVIEWW, L"", WS_CHILD | WS_VISIBLE | TVS_CHECKBOXES | TVS_HASBUTTONS, 200, 95, 150,
                          60, dialog, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kTree)), nullptr, nullptr);
      // The check box style is set again after creation and before the first item goes in, as the
      // tree-view control requires for its boxes to show reliably.
      SetWindowLongPtrW(tree, GWL_STYLE, GetWindowLongPtrW(tree, GWL_STYLE) | TVS_CHECKBOXES);
      TVINSERTSTRUCTW insert = {};
      insert.hInsertAfter = TVI_LAST;
      insert.item.mask = TVIF_TEXT;
      HTREEITEM parent = nullptr;
      // The order matters: "top" is made first and kept as parent, so that "leaf" can go under it,
      // while "other" lands at the root.
      for (const wchar_t* item : {L"top", L"leaf", L"other"}) {
        insert.hParent = wcscmp(item, L"leaf") == 0 ? parent : TVI_ROOT;
        insert.item.pszText = const_cast<wchar_t*>(item);
        auto made =
            reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&insert)));
        if (!parent) parent = made;
      }
      // The walk on closing uses TreeView_GetNextVisible, which skips children of a collapsed
      // item; without this "leaf" would not be reported as ticked.
      TreeView_Expand(tree, parent, TVE_EXPAND);
      SetFocus(GetDlgItem(dialog, kEdit));
      // FALSE keeps the focus just set on the edit box; TRUE would let the dialog manager place
      // it. A test expects `focus: 103`.
      return FALSE;
    }
    case WM_COMMAND: {
      const int id = LOWORD(wParam), code = HIWORD(wParam);
      if (id == IDOK || id == IDCANCEL) {
        // The tree items ticked by then.
        HWND tree = GetDlgItem(dialog, kTree);
        for (HTREEITEM item = TreeView_GetRoot(tree); item; item = TreeView_GetNextVisible(tree, item)) {
          wchar_t text[32] = {};
          TVITEMW request = {TVIF_TEXT | TVIF_STATE, item, 0, TVIS_STATEIMAGEMASK, text, 32};
          SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&request));
          // The state image number sits in bits 12 to 15: 1 is an empty box, 2 a ticked one, so
          // 0x2000 >> 12 gives 2.
          if ((request.state & TVIS_STATEIMAGEMASK) >> 12 == 2) Notice(std::wstring(L"ticked ") + text);
        }
        EndDialog(dialog, id);
        return TRUE;
      }
      if (id == kList && (code == LBN_SELCHANGE || code == LBN_DBLCLK)) {
        const LRESULT index = SendDlgItemMessageW(dialog, kList, LB_GETCURSEL, 0, 0);
        Notice((code == LBN_DBLCLK ? L"list double " : L"list select ") + std::to_wstring(index));
      }
      if (id == kCombo && (code == CBN_SELCHANGE || code == CBN_SELENDOK)) {
        const LRESULT index = SendDlgItemMessageW(dialog, kCombo, CB_GETCURSEL, 0, 0);
        Notice((code == CBN_SELCHANGE ? L"combo change " : L"combo ok ") + std::to_wstring(index));
      }
      return FALSE;
    }
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      if (header->idFrom == static_cast<UINT_PTR>(kView) && header->code == LVN_ITEMCHANGED) {
        const auto* change = reinterpret_cast<const NMLISTVIEW*>(lParam);
        // This notification also comes for focus changes and for the row losing its selection.
        // Counting only the step from unselected to selected gives one notice when the choice
        // moves from row 1 to row 0.
        if ((change->uNewState & LVIS_SELECTED) && !(change->uOldState & LVIS_SELECTED))
          Notice(L"view select " + std::to_wstring(change->iItem));
      }
      // Records the key press and the item selected at that time, not the state of the box; that
      // is read when the dialog closes.
      if (header->idFrom == static_cast<UINT_PTR>(kTree) && header->code == TVN_KEYDOWN &&
          reinterpret_cast<const NMTVKEYDOWN*>(lParam)->wVKey == VK_SPACE) {
        wchar_t text[32] = {};
        TVITEMW request = {TVIF_TEXT, TreeView_GetSelection(header->hwndFrom), 0, 0, text, 32};
        SendMessageW(header->hwndFrom, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&request));
        Notice(std::wstring(L"tree space ") + text);
      }
      if (header->idFrom == static_cast<UINT_PTR>(kView) && header->code == NM_DBLCLK)
        Notice(L"view double " + std::to_wstring(reinterpret_cast<const NMITEMACTIVATE*>(lParam)->iItem));
      return FALSE;
    }
  }
  return FALSE;
}

// Gives each test empty recordings and no report-step handler left from the one before.
class DialogScriptTest : public ::testing::Test {
 protected:
  void SetUp() override {
    INITCOMMONCONTROLSEX controls = {sizeof(controls), ICC_LISTVIEW_CLASSES | ICC_TAB_CLASSES | ICC_TREEVIEW_CLASSES};
    InitCommonControlsEx(&controls);
    std::lock_guard<std::mutex> hold(g_lock);
    g_lines.clear();
    g_notices.clear();
  }
  // The handler is set through a static call and would outlast the test. One test needs none to be
  // set, and another sets a lambda that refers to its own local variables.
  void TearDown() override { kxsupport::DialogScript::SetReportStepHandler(nullptr); }

  // Returns the id given to EndDialog, so IDOK shows that the script reached its closing part `1`.
  INT_PTR RunChoices(const std::wstring& script) {
    Template form(L"Choices", 260, 120);
    // Without LBS_NOTIFY the list box would send neither LBN_SELCHANGE nor LBN_DBLCLK.
    form.Add(LBS_NOTIFY | WS_BORDER | WS_VSCROLL, 5, 5, 60, 50, kList, L"ListBox", L"");
    form.Add(CBS_DROPDOWNLIST | WS_VSCROLL, 70, 5, 60, 60, kCombo, L"ComboBox", L"");
    form.Add(ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 5, 60, 60, 12, kEdit, L"Edit", L"");
    // A plain static text is enough as the report control, since the handlers in these tests need
    // only a window with this id.
    form.Add(SS_LEFT, 70, 60, 40, 12, kReport, L"Static", L"report");
    form.Add(BS_DEFPUSHBUTTON | WS_TABSTOP, 5, 95, 40, 14, IDOK, L"Button", L"OK");
    // Must be made before the dialog call, which blocks, and live until it returns.
    kxsupport::DialogScript watcher(script, Recorder(), 0, 3000);
    return DialogBoxIndirectParamW(GetModuleHandleW(nullptr),
                                   form.Data(WS_POPUP | WS_CAPTION | DS_MODALFRAME | WS_VISIBLE), nullptr, &ChoicesProc,
                                   0);
  }

  // Returns a copy made under the lock, so the caller can compare it without holding the lock.
  static std::vector<std::wstring> Lines() {
    std::lock_guard<std::mutex> hold(g_lock);
    return g_lines;
  }
  static std::vector<std::wstring> Notices() {
    std::lock_guard<std::mutex> hold(g_lock);
    return g_notices;
  }
};

TEST_F(DialogScriptTest, ItemsAreChosenAsAClickChoosesThem) {
  // The script counts items from 1 and the notices from 0: `101#2` gives `list select 1`. A double
  // `##` selects first and then double-clicks. `101#9` is past the three items and leaves no trace
  // in either recording.
  EXPECT_EQ(RunChoices(L"?focus;101#2;101##3;102#3;104#2;104##1;101#9;?101*;?102*;?104*;1"), IDOK);
  const std::vector<std::wstring> expected = {L"list select 1", L"list select 2", L"list double 2", L"combo change 2",
                                              L"combo ok 2",    L"view select 1", L"view select 0", L"view double 0"};
  EXPECT_EQ(Notices(), expected);
  const std::vector<std::wstring> lines = {L"DIALOG: Choices", L"focus: 103", L"101: alpha\tbeta\tgamma",
                                           L"102: alpha\tbeta\tgamma", L"104: one\ttwo"};
  EXPECT_EQ(Lines(), lines);
}

TEST_F(DialogScriptTest, ListViewRowsAreChosenByTheirFirstColumnAndRecordedWhole) {
  // A text no row has chooses nothing; a row's later columns do not count.
  EXPECT_EQ(RunChoices(L"104=two;104=three;104=one more;104=one;?104;1"), IDOK);
  const std::vector<std::wstring> expected = {L"view select 1", L"view select 0"};
  EXPECT_EQ(Notices(), expected);
  // In the record a bar parts the columns of a row and a tab parts the rows.
  const std::vector<std::wstring> lines = {L"DIALOG: Choices", L"104: one|one more\ttwo|two more"};
  EXPECT_EQ(Lines(), lines);
}

TEST_F(DialogScriptTest, TreeItemsAreTickedByTheirPath) {
  // A path names the item and its parents from the root; one that names no item ticks nothing,
  // and ticking twice clears the box again.
  EXPECT_EQ(RunChoices(L"105+top/leaf;105+top/none;105+leaf;105+other;105+other;1"), IDOK);
  // "other" gets two key presses and ends up clear, so only "leaf" is ticked at the close.
  // `105+leaf` fails because "leaf" is not at the root.
  const std::vector<std::wstring> expected = {L"tree space leaf", L"tree space other", L"tree space other",
                                              L"ticked leaf"};
  EXPECT_EQ(Notices(), expected);
  const std::vector<std::wstring> lines = {L"DIALOG: Choices", L"105+top/none: no item", L"105+leaf: no item"};
  EXPECT_EQ(Lines(), lines);
}

TEST_F(DialogScriptTest, ReportStepsRunOnTheDialogsThread) {
  // The test's own thread runs the modal dialog, so its id is the one the handler must see.
  const DWORD ui = GetCurrentThreadId();
  kxsupport::DialogScript::SetReportStepHandler(
      [ui](HWND dialog, HWND control, const std::wstring& step, const kxsupport::DialogScript::Output& output) {
        const bool here = GetCurrentThreadId() == ui && GetDlgCtrlID(control) == kReport && IsWindow(dialog);
        output(L"step " + step + (here ? L" on the dialog's thread" : L" elsewhere"));
      });
  // No control has the id 107, so that step never reaches the handler and the watcher records the
  // reason itself.
  EXPECT_EQ(RunChoices(L"106@1,2=x y;?106@*;?106@2,1;107@1,1=z;1"), IDOK);
  const std::vector<std::wstring> lines = {L"DIALOG: Choices", L"step 106@1,2=x y on the dialog's thread",
                                           L"step ?106@* on the dialog's thread",
                                           L"step ?106@2,1 on the dialog's thread", L"107@: no control"};
  EXPECT_EQ(Lines(), lines);
}

TEST_F(DialogScriptTest, ReportStepsWithoutAHandlerAreSaidSo) {
  EXPECT_EQ(RunChoices(L"106@1,1=a;1"), IDOK);
  const std::vector<std::wstring> lines = {L"DIALOG: Choices", L"106@: no handler"};
  EXPECT_EQ(Lines(), lines);
}

// A sheet of two pages whose controls share an id: page=N searches the shown page first.
INT_PTR CALLBACK PageProc(HWND page, UINT message, WPARAM, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    // For a sheet page, lParam of WM_INITDIALOG points to the page's PROPSHEETPAGEW, whose own
    // lParam holds the number 1 or 2 set by the test.
    const auto* description = reinterpret_cast<const PROPSHEETPAGEW*>(lParam);
    SetDlgItemTextW(page, kPageText, description->lParam == 1 ? L"first page" : L"second page");
    return TRUE;
  }
  return FALSE;
}

TEST_F(DialogScriptTest, SheetPagesAreShownAndSearchedFirst) {
  Template form(L"Page", 150, 80);
  form.Add(ES_AUTOHSCROLL | WS_BORDER, 5, 5, 100, 12, kPageText, L"Edit", L"");
  // Both pages use this one template, so `form` has to outlive the PropertySheetW call.
  DLGTEMPLATE* data = form.Data(WS_CHILD | WS_CAPTION | DS_CONTROL);
  PROPSHEETPAGEW pages[2] = {};
  for (int i = 0; i < 2; ++i) {
    pages[i].dwSize = sizeof(pages[i]);
    pages[i].dwFlags = PSP_DLGINDIRECT;
    pages[i].pResource = data;
    pages[i].pfnDlgProc = &PageProc;
    pages[i].lParam = i + 1;
  }
  PROPSHEETHEADERW sheet = {};
  sheet.dwSize = sizeof(sheet);
  sheet.dwFlags = PSH_PROPSHEETPAGE | PSH_NOAPPLYNOW;
  sheet.pszCaption = L"Sheet";
  sheet.nPages = 2;
  sheet.ppsp = pages;
  {
    // The closing part `2` is IDCANCEL, which ends the sheet. The inner block destroys the watcher
    // before its lines are read.
    kxsupport::DialogScript watcher(L"?201;page=2;?201;page=1;?201;2", Recorder(), 0, 3000);
    PropertySheetW(&sheet);
  }
  const std::vector<std::wstring> lines = {L"DIALOG: Sheet", L"201: first page", L"201: second page",
                                           L"201: first page"};
  EXPECT_EQ(Lines(), lines);
}

// Reads a 24-bit BMP: its size and the colour (0xRRGGBB) of a pixel from the top left.
struct Picture {
  int width = 0, height = 0;
  std::vector<unsigned char> bits;
  unsigned Pixel(int x, int y) const {
    // BMP rows are padded to a multiple of 4 bytes: a width of 5 takes 15 bytes, and (15 + 3) & ~3
    // gives 16.
    const size_t stride = (static_cast<size_t>(width) * 3 + 3) & ~size_t{3};
    // Rows are stored from the bottom up, so y = 0 is the last row in the buffer. x and y must lie
    // inside the picture.
    const unsigned char* p = bits.data() + (static_cast<size_t>(height - 1 - y)) * stride + static_cast<size_t>(x) * 3;
    return (static_cast<unsigned>(p[2]) << 16) | (static_cast<unsigned>(p[1]) << 8) | p[0];
  }
};

bool ReadPicture(const std::wstring& path, Picture* picture) {
  FILE* in = _wfopen(path.c_str(), L"rb");
  if (!in) return false;
  BITMAPFILEHEADER file = {};
  BITMAPINFOHEADER info = {};
  // 0x4d42 is "BM" read as a little-endian word. A positive height means bottom-up rows, which
  // Pixel relies on. The pixels are read straight after the two headers.
  bool ok = fread(&file, sizeof(file), 1, in) == 1 && fread(&info, sizeof(info), 1, in) == 1 && file.bfType == 0x4d42 &&
            info.biBitCount == 24 && info.biWidth > 0 && info.biHeight > 0;
  if (ok) {
    picture->width = info.biWidth;
    picture->height = info.biHeight;
    picture->bits.resize(((static_cast<size_t>(info.biWidth) * 3 + 3) & ~size_t{3}) *
                         static_cast<size_t>(info.biHeight));
    ok = fread(picture->bits.data(), 1, picture->bits.size(), in) == picture->bits.size();
  }
  fclose(in);
  return ok;
}

TEST_F(DialogScriptTest, PicturesShowTheDialogAsDrawn) {
  // Any earlier file of this name is deleted, so a picture found later was made by this run.
  const std::wstring path = kxsupport::FreshTempPath(L"kxdialogscript_", L"choices.bmp");
  RECT edit = {}, client = {};  // the dialog's whole rectangle
  std::mutex boxes;
  // The handler serves only to measure the windows on the dialog's thread while they exist; after
  // RunChoices they are gone.
  kxsupport::DialogScript::SetReportStepHandler(
      [&](HWND dialog, HWND, const std::wstring&, const kxsupport::DialogScript::Output&) {
        std::lock_guard<std::mutex> hold(boxes);
        GetWindowRect(dialog, &client);
        GetWindowRect(GetDlgItem(dialog, kEdit), &edit);
      });
  EXPECT_EQ(RunChoices(L"106@0;!" + path + L";1"), IDOK);
  Picture picture;
  // Stops the test here on failure, since Pixel would otherwise read from an empty buffer.
  ASSERT_TRUE(ReadPicture(path, &picture));
  EXPECT_EQ(picture.width, client.right - client.left);
  EXPECT_EQ(picture.height, client.bottom - client.top);
  // Inside the edit box the window colour, beside it the dialog's face.
  const COLORREF face = GetSysColor(COLOR_BTNFACE), paper = GetSysColor(COLOR_WINDOW);
  auto rgb = [](COLORREF c) { return (unsigned{GetRValue(c)} << 16) | (unsigned{GetGValue(c)} << 8) | GetBValue(c); };
  // Window rectangles are in screen coordinates; taking off the dialog's left and top gives
  // picture coordinates.
  const int inX = (edit.left + edit.right) / 2 - client.left, inY = (edit.top + edit.bottom) / 2 - client.top;
  EXPECT_EQ(picture.Pixel(inX, inY), rgb(paper));
  // Three pixels to the right of the edit box is bare dialog: the box ends at 65 dialog units and
  // the label starts at 70.
  EXPECT_EQ(picture.Pixel(edit.right - client.left + 3, inY), rgb(face));
  // If the system colours were equal, the two checks above would prove nothing.
  EXPECT_NE(rgb(paper), rgb(face));
  // DBG
}

}  // namespace
