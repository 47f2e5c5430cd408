// kx_add_test: DESKTOP
// The plumbing of dialogs and property pages over real windows: the record a page carries,
// its changed state as its sheet hears it, the standard place of a dialog, the exact
// searches of list and combo boxes and the checks of a sheet header.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>
#include <prsht.h>

#include <string>
#include <vector>

#include "kxcommon/kc_dialogs.h"

namespace {

constexpr WORD kEdit = 101, kCheck = 102, kPush = 103, kList = 104, kCombo = 105;

// An in-memory dialog template: a caption, then the items, each a class name.
class Template {
 public:
  Template(short width, short height) : width_(width), height_(height) {
    words_.resize(sizeof(DLGTEMPLATE) / 2);
    Word(0);  // no menu
    Word(0);  // the standard class
    Text(L"Page");
  }
  void Add(DWORD style, short y, WORD id, const wchar_t* kind, const wchar_t* text) {
    while (words_.size() % 2) Word(0);
    DLGITEMTEMPLATE item = {};
    item.style = style | WS_CHILD | WS_VISIBLE;
    item.x = 5;
    item.y = y;
    item.cx = 100;
    item.cy = id == kList || id == kCombo ? 40 : 12;
    item.id = id;
    const WORD* raw = reinterpret_cast<const WORD*>(&item);
    words_.insert(words_.end(), raw, raw + sizeof(item) / 2);
    Text(kind);
    Text(text);
    Word(0);
    ++count_;
  }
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
  short width_, height_;
};

struct PageRecord {
  int initialised = 0;
  void* seen = nullptr;  // what KcDlgGetData gave before KcDlgSetData
};

HWND g_page = nullptr;

INT_PTR CALLBACK PageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  INT_PTR result = FALSE;
  if (message == WM_INITDIALOG) {
    void* before = KcDlgGetData(page);
    auto* record = static_cast<PageRecord*>(KcDlgSetData(page, lParam));
    if (record) {
      record->initialised = 1;
      record->seen = before;
    }
    g_page = page;
    for (const wchar_t* item : {L"Alpha", L"beta", L"alpha"}) {
      SendDlgItemMessageW(page, kList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
      SendDlgItemMessageW(page, kCombo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
    }
    result = TRUE;
  } else if (message == WM_COMMAND) {
    KcDlgCommand(page, message, wParam, lParam);
  }
  KcDlgDefaultMessage(page, message);
  return result;
}

class DialogServices : public ::testing::Test {
 protected:
  void SetUp() override {
    INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    form_.Add(ES_AUTOHSCROLL | WS_BORDER, 5, kEdit, L"Edit", L"");
    form_.Add(BS_AUTOCHECKBOX, 20, kCheck, L"Button", L"Option");
    form_.Add(BS_PUSHBUTTON, 35, kPush, L"Button", L"Browse");
    form_.Add(LBS_NOTIFY | WS_VSCROLL | WS_BORDER, 50, kList, L"ListBox", L"");
    form_.Add(CBS_DROPDOWNLIST, 95, kCombo, L"ComboBox", L"");
    page_.dwSize = sizeof page_;
    page_.dwFlags = PSP_DLGINDIRECT;
    page_.pResource = form_.Data(WS_CHILD | WS_CAPTION | DS_CONTROL);
    page_.pfnDlgProc = &PageProc;
    page_.lParam = reinterpret_cast<LPARAM>(&record_);
    header_.dwSize = sizeof header_;
    header_.dwFlags = PSH_PROPSHEETPAGE | PSH_MODELESS;
    header_.pszCaption = L"Sheet";
    header_.nPages = 1;
    header_.ppsp = &page_;
  }
  void TearDown() override {
    if (sheet_ && IsWindow(sheet_)) DestroyWindow(sheet_);
  }
  HWND Open() {
    g_page = nullptr;
    sheet_ = reinterpret_cast<HWND>(PropertySheetW(&header_));
    return g_page;
  }
  static void Click(HWND page, WORD id) { SendMessageW(GetDlgItem(page, id), BM_CLICK, 0, 0); }
  Template form_{150, 120};
  PROPSHEETPAGEW page_ = {};
  PROPSHEETHEADERW header_ = {};
  PageRecord record_;
  HWND sheet_ = nullptr;
};

// The record is none before WM_INITDIALOG, the page description's lParam after it and
// none again once the page is destroyed.
TEST_F(DialogServices, PageRecordLivesFromInitToDestroy) {
  HWND page = Open();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(record_.initialised, 1);
  EXPECT_EQ(record_.seen, nullptr);
  EXPECT_EQ(KcDlgGetData(page), &record_);
  EXPECT_EQ(KcDlgSetData(page, 0), nullptr);
  DestroyWindow(sheet_);
  sheet_ = nullptr;
  EXPECT_EQ(KcDlgGetData(page), nullptr);
  EXPECT_EQ(KcPropPageIsDirty(page), 0);
}

// Edits, value buttons and selections make the page dirty; a push button does not;
// PSM_UNCHANGED makes it clean again.
TEST_F(DialogServices, ChangesMakeThePageDirtyUntilUnchanged) {
  HWND page = Open();
  ASSERT_NE(page, nullptr);
  HWND sheet = GetParent(page);
  SendMessageW(sheet, PSM_UNCHANGED, reinterpret_cast<WPARAM>(page), 0);
  EXPECT_EQ(KcPropPageIsDirty(page), 0);
  struct Step {
    const char* what;
    void (*act)(HWND page);
    int dirty;
  } const steps[] = {
      {"push button", [](HWND p) { Click(p, kPush); }, 0},
      {"edit", [](HWND p) { SetDlgItemTextW(p, kEdit, L"typed"); }, 1},
      {"check box", [](HWND p) { Click(p, kCheck); }, 1},
      {"list selection",
       [](HWND p) {
         SendDlgItemMessageW(p, kList, LB_SETCURSEL, 1, 0);
         SendMessageW(p, WM_COMMAND, MAKEWPARAM(kList, LBN_SELCHANGE), reinterpret_cast<LPARAM>(GetDlgItem(p, kList)));
       },
       1},
      {"combo selection",
       [](HWND p) {
         SendMessageW(p, WM_COMMAND, MAKEWPARAM(kCombo, CBN_SELCHANGE),
                      reinterpret_cast<LPARAM>(GetDlgItem(p, kCombo)));
       },
       1},
      {"a command that is no control's", [](HWND p) { SendMessageW(p, WM_COMMAND, MAKEWPARAM(kEdit, EN_CHANGE), 0); },
       0},
  };
  for (const Step& step : steps) {
    SendMessageW(sheet, PSM_UNCHANGED, reinterpret_cast<WPARAM>(page), 0);
    step.act(page);
    EXPECT_EQ(KcPropPageIsDirty(page), step.dirty) << step.what;
  }
  // The sheet hears a page's own PSM_CHANGED too.
  SendMessageW(sheet, PSM_UNCHANGED, reinterpret_cast<WPARAM>(page), 0);
  SendMessageW(sheet, PSM_CHANGED, reinterpret_cast<WPARAM>(page), 0);
  EXPECT_EQ(KcPropPageIsDirty(page), 1);
  EXPECT_EQ(KcPropPageIsDirty(nullptr), 0);
  EXPECT_EQ(KcPropPageIsDirty(sheet), 0);
}

// Exact searches ignore case, start after the given item and wrap; a window of another
// class answers -1.
TEST_F(DialogServices, ListAndComboSearchesAreExact) {
  HWND page = Open();
  ASSERT_NE(page, nullptr);
  HWND list = GetDlgItem(page, kList), combo = GetDlgItem(page, kCombo);
  // The boxes are unsorted: "Alpha" 0, "beta" 1, "alpha" 2.
  EXPECT_EQ(KcListBoxFindString(list, L"ALPHA", -1), 0);
  EXPECT_EQ(KcListBoxFindString(list, L"alpha", 0), 2);
  EXPECT_EQ(KcListBoxFindString(list, L"alpha", 2), 0);
  EXPECT_EQ(KcListBoxFindString(list, L"bet", -1), -1);
  EXPECT_EQ(KcComboFindString(combo, L"Beta", -1), 1);
  EXPECT_EQ(KcComboFindString(combo, L"gamma", -1), -1);
  EXPECT_EQ(KcComboFindString(list, L"beta", -1), -1);
  EXPECT_EQ(KcListBoxFindString(combo, L"beta", -1), -1);
  EXPECT_EQ(KcListBoxFindString(list, nullptr, -1), -1);
  EXPECT_EQ(KcShowControl(list, 0), 1);
  EXPECT_FALSE(IsWindowVisible(list));
  EXPECT_EQ(KcShowControl(list, SW_SHOW), 1);
  EXPECT_TRUE(IsWindowVisible(list));
  EXPECT_EQ(KcShowControl(nullptr, SW_SHOW), 0);
}

// The adds to the two boxes a message hook of the thread hears (a combo box passes its own
// on to its list, which is not counted).
int g_hookedAdds = 0;
HWND g_boxes[2] = {};
LRESULT CALLBACK CountAdds(int code, WPARAM wparam, LPARAM lparam) {
  if (code == HC_ACTION) {
    const auto* message = reinterpret_cast<const CWPSTRUCT*>(lparam);
    if ((message->message == LB_ADDSTRING || message->message == CB_ADDSTRING) &&
        (message->hwnd == g_boxes[0] || message->hwnd == g_boxes[1]))
      ++g_hookedAdds;
  }
  return CallNextHookEx(nullptr, code, wparam, lparam);
}

// Texts added in one fill land after the items there, in order, null ones left out, each
// handed to the control's procedure: a message hook of the thread hears none of the adds.
// A window of another class answers -1.
TEST_F(DialogServices, ListsFillInOneCall) {
  HWND page = Open();
  ASSERT_NE(page, nullptr);
  HWND list = GetDlgItem(page, kList), combo = GetDlgItem(page, kCombo);
  g_boxes[0] = list;
  g_boxes[1] = combo;
  HHOOK hook = SetWindowsHookExW(WH_CALLWNDPROC, CountAdds, nullptr, GetCurrentThreadId());
  ASSERT_NE(hook, nullptr);
  g_hookedAdds = 0;
  const wchar_t* const texts[] = {L"one", nullptr, L"two", L"three"};
  EXPECT_EQ(KcListBoxAddStrings(list, texts, 4), 3);
  EXPECT_EQ(KcListBoxAddStrings(combo, texts, 3), 2);
  EXPECT_EQ(KcListBoxAddStrings(list, texts, 0), 0);
  EXPECT_EQ(KcListBoxAddStrings(GetDlgItem(page, kEdit), texts, 4), -1);
  EXPECT_EQ(KcListBoxAddStrings(nullptr, texts, 4), -1);
  EXPECT_EQ(g_hookedAdds, 0);
  UnhookWindowsHookEx(hook);
  auto items = [](HWND box, UINT countMessage, UINT textMessage) {
    std::vector<std::wstring> got;
    const LRESULT count = SendMessageW(box, countMessage, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
      wchar_t text[64] = L"";
      SendMessageW(box, textMessage, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
      got.push_back(text);
    }
    return got;
  };
  EXPECT_EQ(items(list, LB_GETCOUNT, LB_GETTEXT),
            (std::vector<std::wstring>{L"Alpha", L"beta", L"alpha", L"one", L"two", L"three"}));
  EXPECT_EQ(items(combo, CB_GETCOUNT, CB_GETLBTEXT),
            (std::vector<std::wstring>{L"Alpha", L"beta", L"alpha", L"one", L"two"}));
}

// A dialog goes to the middle of its owner, and stays inside the work area when the owner
// hangs over its edge; a dialog without owner goes to the middle of the work area.
TEST_F(DialogServices, DialogsCentreOverTheirOwner) {
  RECT area{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
  HWND owner = CreateWindowExW(0, L"STATIC", L"owner", WS_POPUP | WS_VISIBLE, area.left + 100, area.top + 100, 400, 300,
                               nullptr, nullptr, nullptr, nullptr);
  HWND dialog = CreateWindowExW(0, L"STATIC", L"dialog", WS_POPUP, 0, 0, 200, 100, owner, nullptr, nullptr, nullptr);
  ASSERT_TRUE(owner && dialog);
  RECT box{};
  KcDlgCenter(dialog);
  GetWindowRect(dialog, &box);
  EXPECT_EQ(box.left, area.left + 200);
  EXPECT_EQ(box.top, area.top + 200);
  SetWindowPos(owner, nullptr, area.left - 350, area.top - 250, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  KcDlgCenter(dialog);
  GetWindowRect(dialog, &box);
  EXPECT_EQ(box.left, area.left);
  EXPECT_EQ(box.top, area.top);
  HWND alone = CreateWindowExW(0, L"STATIC", L"alone", WS_POPUP, 0, 0, 200, 100, nullptr, nullptr, nullptr, nullptr);
  KcDlgCenter(alone);
  GetWindowRect(alone, &box);
  EXPECT_EQ(box.left, area.left + (area.right - area.left - 200) / 2);
  EXPECT_EQ(box.top, area.top + (area.bottom - area.top - 100) / 2);
  KcDlgCenter(nullptr);
  DestroyWindow(alone);
  DestroyWindow(dialog);
  DestroyWindow(owner);
}

// A sheet header is refused unless it holds 1 to 64 page descriptions and is modal; a
// good one answers as a cancel while quiet, without a window.
TEST_F(DialogServices, SheetHeadersAreCheckedAndQuietSheetsCancel) {
  ASSERT_EQ(KcIsQuiet(), 1);
  EXPECT_EQ(KcPropertySheetShowHeader(nullptr), -1);
  EXPECT_EQ(KcPropertySheetShowHeader(&header_), -1);  // modeless
  header_.dwFlags = PSH_PROPSHEETPAGE;
  PROPSHEETHEADERW bad = header_;
  bad.nPages = 0;
  EXPECT_EQ(KcPropertySheetShowHeader(&bad), -1);
  bad = header_;
  bad.nPages = 65;
  EXPECT_EQ(KcPropertySheetShowHeader(&bad), -1);
  bad = header_;
  bad.ppsp = nullptr;
  EXPECT_EQ(KcPropertySheetShowHeader(&bad), -1);
  bad = header_;
  bad.dwFlags = 0;
  EXPECT_EQ(KcPropertySheetShowHeader(&bad), -1);
  bad = header_;
  bad.dwSize = 8;
  EXPECT_EQ(KcPropertySheetShowHeader(&bad), -1);
  g_page = nullptr;
  EXPECT_EQ(KcPropertySheetShowHeader(&header_), 0);
  EXPECT_EQ(g_page, nullptr);
  EXPECT_EQ(record_.initialised, 0);
}

// The open-file dialog over a caller's record, told to the host's answerer: the request
// names the title, the default extension, the filter index and the filter's pairs; the
// answer lands in the record's buffer, cut to it; a cancel answers 0. While quiet without
// an answerer no window is made.
struct Told {
  std::wstring kind, request, answer;
  int verdict;
};
Told g_told;

int CALLBACK TellAnswerer(void*, const wchar_t* kind, const wchar_t* request, wchar_t* answer, int size) {
  g_told.kind = kind;
  g_told.request = request;
  wcsncpy(answer, g_told.answer.c_str(), static_cast<size_t>(size));
  return g_told.verdict;
}

TEST(FileOpenDialog, RecordsAreToldToTheAnswerer) {
  KcSetDialogAnswerer(&TellAnswerer, nullptr);
  wchar_t current[MAX_PATH] = {};
  GetCurrentDirectoryW(MAX_PATH, current);
  wchar_t file[32] = L"";
  OPENFILENAMEW record{};
  record.lStructSize = sizeof record;
  record.lpstrTitle = L"Select Picture";
  record.lpstrDefExt = L"bmp";
  record.lpstrFilter = L"Pictures\0*.bmp;*.gif\0All\0*.*\0";
  record.nFilterIndex = 2;
  record.lpstrFile = file;
  record.nMaxFile = 32;
  g_told = {L"", L"", L"C:\\pics\\a.bmp", 1};
  EXPECT_EQ(KcFileOpenDialog(L"C:\\start", &record), 1);
  EXPECT_EQ(g_told.kind, L"file-dialog");
  EXPECT_EQ(g_told.request, L"Select Picture|bmp|2|Pictures|*.bmp;*.gif|All|*.*");
  EXPECT_STREQ(file, L"C:\\pics\\a.bmp");
  g_told = {L"", L"", std::wstring(40, L'x'), 1};
  EXPECT_EQ(KcFileOpenDialog(nullptr, &record), 1);
  EXPECT_EQ(std::wstring(file), std::wstring(31, L'x'));
  g_told = {L"", L"", L"C:\\ignored.bmp", 0};
  EXPECT_EQ(KcFileOpenDialog(nullptr, &record), 0);
  EXPECT_STREQ(file, L"");
  record.lpstrFile = nullptr;
  EXPECT_EQ(KcFileOpenDialog(nullptr, &record), 0);
  EXPECT_EQ(KcFileOpenDialog(nullptr, nullptr), 0);
  KcSetDialogAnswerer(nullptr, nullptr);
  SetCurrentDirectoryW(current);
  ASSERT_EQ(KcIsQuiet(), 1);
  record.lpstrFile = file;
  EXPECT_EQ(KcFileOpenDialog(nullptr, &record), 0);
}

}  // namespace
