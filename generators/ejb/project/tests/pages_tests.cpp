// kx_add_test: DESKTOP
// The EJB proxy generator's pages through window messages and the module's export: the
// context menu's Help on both pages, the class path pickers drawn from bitmap 2008 (raised
// and pressed, the mask colour left out), GetLastErrorString called on a page as its
// implicit object, and the page's record, which it hands over after an apply and never
// frees while it is the generator's.
#include <windows.h>

#include <commctrl.h>
#include <prsht.h>

#include <gtest/gtest.h>

#include <cwchar>
#include <string>
#include <vector>

#include "ejb_pages.h"
#include "ejb_resource.h"
#include "ejb_state.h"
#include "kxcommon/kc_dialogs.h"
#include "kxgenshare/kxgenshare.h"
#include "kxsystem.h"

namespace {

std::vector<std::wstring> g_heard;
void CALLBACK Listen(void*, int event, uint32_t code, uintptr_t w, intptr_t, const wchar_t*, const wchar_t*) {
  if (event == KXS_EVENT_HELP) g_heard.push_back(L"help " + std::to_wstring(code) + L" " + std::to_wstring(w));
}

// Every menu is told here and answered with the Help command.
int CALLBACK AnswerMenu(void*, const wchar_t* kind, const wchar_t* request, wchar_t* answer, int size) {
  g_heard.push_back(std::wstring(kind) + L" " + request);
  if (wcscmp(kind, L"menu") != 0) return 0;
  wcsncpy(answer, L"40002", static_cast<size_t>(size));
  return 1;
}

class Sink final : public KXGEPGChangeSink {
 public:
  HRESULT __stdcall QueryInterface(const GUID&, void** object) override {
    if (object) *object = nullptr;
    return KX_GEN_FAIL;
  }
  ULONG __stdcall AddRef() override { return 2; }
  ULONG __stdcall Release() override { return 1; }
  HRESULT __stdcall Changed(int changed) override {
    if (changed == 1) ++count;
    return S_OK;
  }
  int count = 0;
};

std::wstring Text(HWND window) {
  wchar_t text[512] = L"";
  GetWindowTextW(window, text, 512);
  return text;
}

class EjbPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    KxsHostCreate(0);
    KxsHostSetListener(Listen, nullptr);
    g_heard.clear();
    kxejb::SetModule(GetModuleHandleW(nullptr));
    parent_ = CreateWindowExW(0, L"STATIC", L"painter", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 700, 560, nullptr,
                              nullptr, nullptr, nullptr);
    ASSERT_NE(parent_, nullptr);
    record_.Add(L"orders.Account", 0);
    record_.Add(L"C:\\beans", 0);
    record_.Add(L"orders.AccountHome", 0);
    sheet_ = new KXGEPGProperties(&sink_, parent_);
    sheet_->ejb.SetRecord(&record_);
    window_ = sheet_->CreateSheet();
    ASSERT_NE(window_, nullptr);
    SendMessageW(window_, KXGS_SELECT_PAGE, 1, 0);
    page_ = sheet_->ejb.Window();
    ASSERT_NE(page_, nullptr);
  }
  void TearDown() override {
    KcSetDialogAnswerer(nullptr, nullptr);
    KxsHostSetListener(nullptr, nullptr);
    delete sheet_;
    DestroyWindow(parent_);
  }

  // The picker drawn into a bitmap of its size: the colour at (x, y).
  COLORREF Drawn(int id, UINT state, int x, int y) {
    HWND button = GetDlgItem(page_, id);
    RECT area{};
    GetClientRect(button, &area);
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, area.right, area.bottom);
    ReleaseDC(nullptr, screen);
    HGDIOBJ old = SelectObject(dc, bitmap);
    DRAWITEMSTRUCT item{};
    item.CtlType = ODT_BUTTON;
    item.CtlID = static_cast<UINT>(id);
    item.itemAction = ODA_DRAWENTIRE;
    item.itemState = state;
    item.hwndItem = button;
    item.hDC = dc;
    item.rcItem = area;
    // The page's procedure answers 1 (drawn); the dialog manager gives the sender nothing.
    EXPECT_EQ(sheet_->ejb.DialogProc(WM_DRAWITEM, static_cast<WPARAM>(id), reinterpret_cast<LPARAM>(&item)), 1);
    const COLORREF colour = GetPixel(dc, x, y);
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    return colour;
  }

  Sink sink_;
  HWND parent_ = nullptr;
  HWND window_ = nullptr;
  HWND page_ = nullptr;
  KXGEPGTextSet record_;
  KXGEPGProperties* sheet_ = nullptr;
};

// Menu 109's one entry opens the help of the page it was shown on.
TEST_F(EjbPageTest, ContextMenuHelpOpensThePagesHelp) {
  KcSetDialogAnswerer(AnswerMenu, nullptr);
  SendMessageW(page_, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(page_), -1);
  SendMessageW(window_, KXGS_SELECT_PAGE, 0, 0);
  ASSERT_NE(sheet_->general.Window(), nullptr);
  SendMessageW(sheet_->general.Window(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(sheet_->general.Window()), -1);
  EXPECT_EQ(g_heard, (std::vector<std::wstring>{L"menu Help", L"help 1 383", L"menu Help", L"help 1 382"}));
}

// The pictures sit 3 pixels in (one more when pressed); the mask colour shows the face.
TEST_F(EjbPageTest, PickersDrawTheirPicturesOfBitmap2008) {
  ASSERT_NE(sheet_->ejb.Images(), nullptr);
  EXPECT_EQ(ImageList_GetImageCount(sheet_->ejb.Images()), 2);
  const COLORREF yellow = RGB(0xFF, 0xD8, 0x40), blue = RGB(0x20, 0x40, 0xA0);
  struct Case {
    int id;
    UINT state;
    int x, y;
    COLORREF colour;
  } cases[] = {
      {KXEJB_IDC_PICK_FOLDER, 0, 3 + 5, 3 + 8, yellow},
      {KXEJB_IDC_PICK_FOLDER, ODS_SELECTED, 4 + 5, 4 + 8, yellow},
      {KXEJB_IDC_PICK_FILE, 0, 3 + 7, 3 + 6, blue},
      {KXEJB_IDC_PICK_FILE, ODS_SELECTED, 4 + 7, 4 + 6, blue},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.id << " state " << c.state);
    EXPECT_EQ(Drawn(c.id, c.state, c.x, c.y), c.colour);
    // The picture's corner is of the mask colour: the face shows through, as beside it.
    const int at = c.state ? 4 : 3;
    const COLORREF face = Drawn(c.id, c.state, 2, at + 5);
    ASSERT_NE(face, RGB(0xC0, 0xC0, 0xC0)) << "the face must differ from the mask colour here";
    EXPECT_EQ(Drawn(c.id, c.state, at, at), face);
  }
  // Another control's drawing goes on to the frame, which leaves it to the system.
  DRAWITEMSTRUCT other{};
  other.CtlID = IDOK;
  EXPECT_EQ(sheet_->ejb.DialogProc(WM_DRAWITEM, IDOK, reinterpret_cast<LPARAM>(&other)), 0);
}

// A sheet made again (a project loaded while it is open) replaces the window made before,
// and the object takes its last window along, so no page window is left to hand messages
// to deleted pages.
TEST_F(EjbPageTest, SheetWindowsGoWithTheSheetObject) {
  const HWND first = window_;
  const HWND second = sheet_->CreateSheet();
  ASSERT_NE(second, nullptr);
  EXPECT_FALSE(IsWindow(first));
  EXPECT_EQ(sheet_->SheetWindow(), second);
  delete sheet_;
  sheet_ = nullptr;
  EXPECT_FALSE(IsWindow(second));
}

TEST_F(EjbPageTest, GetLastErrorStringIsAThiscallOnThePage) {
  wchar_t path[MAX_PATH];
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring module = path;
  module = module.substr(0, module.find_last_of(L'\\') + 1) + L"kxejbproject.dll";
  HMODULE library = LoadLibraryW(module.c_str());
  ASSERT_NE(library, nullptr);
  using Export = const wchar_t*(__thiscall*)(const EPGSelCompSheet*);
  auto byName = reinterpret_cast<Export>(reinterpret_cast<void*>(GetProcAddress(library, "GetLastErrorString")));
  ASSERT_NE(byName, nullptr);
  EXPECT_EQ(reinterpret_cast<void*>(byName), reinterpret_cast<void*>(GetProcAddress(library, MAKEINTRESOURCEA(306))));
  // A fresh page and this sheet's page have none.
  EPGSelCompSheet fresh(nullptr);
  EXPECT_EQ(byName(&fresh), nullptr);
  EXPECT_EQ(byName(&sheet_->ejb), nullptr);
  EXPECT_EQ(byName(nullptr), nullptr);
  FreeLibrary(library);
}

// The page shows the generator's record; an apply makes a record of its own, which it
// hands over once; an apply of an empty remote interface makes none.
TEST_F(EjbPageTest, ApplyMakesARecordThePageHandsOver) {
  EXPECT_EQ(Text(GetDlgItem(page_, KXEJB_IDC_REMOTE)), L"orders.Account");
  EXPECT_EQ(Text(GetDlgItem(page_, KXEJB_IDC_CLASSPATH)), L"C:\\beans");
  EXPECT_EQ(Text(GetDlgItem(page_, KXEJB_IDC_HOME)), L"orders.AccountHome");
  EXPECT_EQ(sheet_->ejb.TakeRecord(), nullptr);

  SetDlgItemTextW(page_, KXEJB_IDC_REMOTE, L"");
  EXPECT_EQ(sheet_->ejb.IsAllowChanges(), 1);
  EXPECT_EQ(sheet_->ejb.Record(), &record_);
  EXPECT_EQ(sheet_->ejb.TakeRecord(), nullptr);

  SetDlgItemTextW(page_, KXEJB_IDC_REMOTE, L"shop.Cart");
  SetDlgItemTextW(page_, KXEJB_IDC_HOME, L"");
  const int changes = sink_.count;
  EXPECT_EQ(sheet_->ejb.IsAllowChanges(), 1);
  EXPECT_EQ(sink_.count, changes) << "filling in the home interface is no change of the user's";
  EXPECT_EQ(Text(GetDlgItem(page_, KXEJB_IDC_HOME)), L"shop.CartHome");
  // A second apply replaces the page's own record (the first is freed, the generator's kept).
  EXPECT_EQ(sheet_->ejb.IsAllowChanges(), 1);
  KXGEPGTextSet* taken = sheet_->ejb.TakeRecord();
  ASSERT_NE(taken, nullptr);
  ASSERT_NE(taken, &record_);
  EXPECT_EQ(taken->Count(), 3);
  EXPECT_STREQ(taken->At(0), L"shop.Cart");
  EXPECT_STREQ(taken->At(1), L"C:\\beans");
  EXPECT_STREQ(taken->At(2), L"shop.CartHome");
  EXPECT_EQ(sheet_->ejb.TakeRecord(), nullptr);
  EXPECT_STREQ(record_.At(0), L"orders.Account");
  // Handed back, the taken record is the page's to edit but not to free.
  sheet_->ejb.SetRecord(taken);
  delete sheet_;
  sheet_ = nullptr;
  EXPECT_STREQ(taken->At(0), L"shop.Cart");
  delete taken;
}

}  // namespace
