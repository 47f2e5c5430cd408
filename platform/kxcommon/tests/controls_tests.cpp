/*
 * Runs the list view, tree view and tooltip classes, the bitmap colour mapper and the modal dialog
 * wrapper against real windows and GDI objects. For the controls, a fixture registers the classes
 * and creates a hidden parent window before each test, and the tests then work through the
 * standard common-control messages. The colour tests build a tiny bitmap, map it in place and read
 * it back pixel by pixel through a memory DC. The dialog test uses a procedure that closes the
 * dialog while it is being initialised, so no user input is needed.
 */
#include <windows.h>
#include <commctrl.h>

#include "kxcommon/kc_controls.h"
#include "kxcommon/kc_dialogs.h"

#include <gtest/gtest.h>

namespace {

class Controls : public ::testing::Test {
 protected:
  // A failed ASSERT here skips the test body, but TearDown still runs. parent_ starts as null, so
  // DestroyWindow then gets a null handle and not an undefined one.
  void SetUp() override {
    ASSERT_EQ(KcControlsRegisterClasses(), 1);
    // Without WS_VISIBLE the popup stays off the screen, and so do the children created in it.
    parent_ = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 300, 200, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(parent_, nullptr);
  }
  void TearDown() override { DestroyWindow(parent_); }
  HWND parent_ = nullptr;
};

TEST_F(Controls, ClassesAreGlobalAndRegisteredOnce) {
  // SetUp has already registered the classes, so this is a repeated call, and it has to answer 1
  // as well.
  EXPECT_EQ(KcControlsRegisterClasses(), 1);
  for (const wchar_t* name : {KC_LISTVIEW_CLASS, KC_TREEVIEW_CLASS, KC_TOOLTIPS_CLASS}) {
    WNDCLASSEXW info = {};
    info.cbSize = sizeof(info);
    // A global class is found whatever module instance asks for it.
    ASSERT_TRUE(GetClassInfoExW(GetModuleHandleW(nullptr), name, &info)) << name;
    EXPECT_TRUE(info.style & CS_GLOBALCLASS) << name;
  }
}

TEST_F(Controls, ListViewAnswersListViewMessages) {
  HWND list = CreateWindowExW(0, KC_LISTVIEW_CLASS, L"", WS_CHILD | LVS_REPORT | LVS_SHOWSELALWAYS, 0, 0, 200, 100,
                              parent_, nullptr, nullptr, nullptr);
  ASSERT_NE(list, nullptr);
  LVCOLUMNW column = {};
  column.mask = LVCF_WIDTH | LVCF_TEXT;
  column.cx = 120;
  column.pszText = const_cast<wchar_t*>(L"Name");
  EXPECT_EQ(SendMessageW(list, LVM_INSERTCOLUMNW, 0, reinterpret_cast<LPARAM>(&column)), 0);
  const wchar_t* names[] = {L"first", L"second", L"third"};
  for (int i = 0; i < 3; ++i) {
    LVITEMW item = {};
    item.mask = LVIF_TEXT;
    item.iItem = i;
    item.pszText = const_cast<wchar_t*>(names[i]);
    // The message answers with the index the item received. That equals i because the items go in
    // at positions 0, 1 and 2 and the list has no sorting style.
    EXPECT_EQ(SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)), i);
  }
  EXPECT_EQ(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0), 3);
  LVITEMW state = {};
  state.stateMask = LVIS_SELECTED;
  state.state = LVIS_SELECTED;
  // The item index travels in wParam and only the bits named in stateMask change, so this selects
  // "second" and nothing else.
  SendMessageW(list, LVM_SETITEMSTATE, 1, reinterpret_cast<LPARAM>(&state));
  // A search from -1 starts before the first item, so the answer 1 also shows that item 0 is not
  // selected.
  EXPECT_EQ(SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED), 1);
  wchar_t text[32] = L"";
  LVITEMW read = {};
  read.pszText = text;
  read.cchTextMax = 32;
  SendMessageW(list, LVM_GETITEMTEXTW, 2, reinterpret_cast<LPARAM>(&read));
  EXPECT_STREQ(text, L"third");
  EXPECT_EQ(SendMessageW(list, LVM_GETCOLUMNWIDTH, 0, 0), 120);
  HIMAGELIST images = ImageList_Create(16, 16, ILC_COLOR32 | ILC_MASK, 1, 0);
  SendMessageW(list, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(images));
  EXPECT_EQ(reinterpret_cast<HIMAGELIST>(SendMessageW(list, LVM_GETIMAGELIST, LVSIL_SMALL, 0)), images);
  EXPECT_TRUE(SendMessageW(list, LVM_DELETEITEM, 0, 0));
  EXPECT_EQ(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0), 2);
  DestroyWindow(list);
  ImageList_Destroy(images);
}

TEST_F(Controls, TreeViewAnswersTreeViewMessages) {
  HWND tree = CreateWindowExW(0, KC_TREEVIEW_CLASS, L"", WS_CHILD | TVS_HASBUTTONS | TVS_EDITLABELS, 0, 0, 200, 100,
                              parent_, nullptr, nullptr, nullptr);
  ASSERT_NE(tree, nullptr);
  TVINSERTSTRUCTW insert = {};
  insert.hParent = TVI_ROOT;
  insert.hInsertAfter = TVI_LAST;
  insert.item.mask = TVIF_TEXT | TVIF_PARAM;
  insert.item.pszText = const_cast<wchar_t*>(L"root");
  insert.item.lParam = 7;
  auto root = reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&insert)));
  ASSERT_NE(root, nullptr);
  // The structure is used again with only the parent and the text changed, so the child carries
  // lParam 7 too; the check on read.lParam below relies on that.
  insert.hParent = root;
  insert.item.pszText = const_cast<wchar_t*>(L"child");
  ASSERT_NE(SendMessageW(tree, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&insert)), 0);
  EXPECT_EQ(SendMessageW(tree, TVM_GETCOUNT, 0, 0), 2);
  // The child has to be inserted first, since an item without children has nothing to expand.
  SendMessageW(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(root));
  EXPECT_TRUE(SendMessageW(tree, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(root), TVIS_EXPANDED) & TVIS_EXPANDED);
  wchar_t text[32] = L"";
  TVITEMW read = {};
  read.mask = TVIF_TEXT | TVIF_PARAM | TVIF_HANDLE;
  read.hItem =
      reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_CHILD, reinterpret_cast<LPARAM>(root)));
  read.pszText = text;
  read.cchTextMax = 32;
  ASSERT_TRUE(SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&read)));
  EXPECT_STREQ(text, L"child");
  EXPECT_EQ(read.lParam, 7);
  DestroyWindow(tree);
}

TEST_F(Controls, TooltipsKeepsToolsAndTheirTexts) {
  HWND tips = CreateWindowExW(WS_EX_TOOLWINDOW, KC_TOOLTIPS_CLASS, L"", WS_POPUP | TTS_ALWAYSTIP, 0, 0, 0, 0, parent_,
                              nullptr, nullptr, nullptr);
  ASSERT_NE(tips, nullptr);
  HWND button = CreateWindowExW(0, L"BUTTON", L"b", WS_CHILD, 0, 0, 20, 20, parent_, nullptr, nullptr, nullptr);
  TTTOOLINFOW tool = {};
  tool.cbSize = sizeof(tool);
  // TTF_IDISHWND makes uId a window handle instead of a number chosen by the caller.
  tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  tool.hwnd = parent_;
  tool.uId = reinterpret_cast<UINT_PTR>(button);
  tool.lpszText = const_cast<wchar_t*>(L"Apply Layout");
  EXPECT_TRUE(SendMessageW(tips, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool)));
  EXPECT_EQ(SendMessageW(tips, TTM_GETTOOLCOUNT, 0, 0), 1);
  wchar_t text[80] = L"";
  // A tool is found by the pair of hwnd and uId, so both must match what was added. The same
  // structure later names the tool to delete.
  TTTOOLINFOW read = {};
  read.cbSize = sizeof(read);
  read.hwnd = parent_;
  read.uId = reinterpret_cast<UINT_PTR>(button);
  read.lpszText = text;
  SendMessageW(tips, TTM_GETTEXTW, 80, reinterpret_cast<LPARAM>(&read));
  EXPECT_STREQ(text, L"Apply Layout");
  SendMessageW(tips, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&read));
  EXPECT_EQ(SendMessageW(tips, TTM_GETTOOLCOUNT, 0, 0), 0);
  DestroyWindow(tips);
}

// A 4 x 2 DIB section of the given pixels (top row first).
HBITMAP Picture(const COLORREF (&colors)[8]) {
  BITMAPINFO header = {};
  header.bmiHeader.biSize = sizeof(header.bmiHeader);
  header.bmiHeader.biWidth = 4;
  // A negative height stores the rows from the top down, so colors[0] to colors[3] are the first
  // row in memory.
  header.bmiHeader.biHeight = -2;
  header.bmiHeader.biPlanes = 1;
  header.bmiHeader.biBitCount = 24;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, &header, DIB_RGB_COLORS, &bits, nullptr, 0);
  auto* row = static_cast<BYTE*>(bits);
  for (int y = 0; y < 2; ++y, row += 12)  // 4 pixels of 3 bytes: no padding
    for (int x = 0; x < 4; ++x) {
      const COLORREF c = colors[y * 4 + x];
      // A 24-bit DIB stores blue, green, red, while a COLORREF has red in its lowest byte. RGB(10,
      // 20, 30) is therefore written as the bytes 30, 20, 10.
      row[x * 3] = GetBValue(c);
      row[x * 3 + 1] = GetGValue(c);
      row[x * 3 + 2] = GetRValue(c);
    }
  // The caller owns the bitmap and has to delete it.
  return bitmap;
}

COLORREF PixelAt(HBITMAP bitmap, int x, int y) {
  HDC dc = CreateCompatibleDC(nullptr);
  // A bitmap can be selected into one DC at a time and cannot be deleted while selected, so the
  // old object goes back before the DC is deleted. Otherwise later calls on the same bitmap could
  // fail.
  HGDIOBJ old = SelectObject(dc, bitmap);
  const COLORREF color = GetPixel(dc, x, y);
  SelectObject(dc, old);
  DeleteDC(dc);
  return color;
}

TEST(BitmapMapColors, MapsEachGreyOnceAndLeavesTheRest) {
  const COLORREF magenta = RGB(255, 0, 255);
  const COLORREF pixels[8] = {0x808080, 0xC0C0C0, 0xFFFFFF, magenta, 0xC0C0C0, 0x000000, 0x808081, 0x808080};
  HBITMAP bitmap = Picture(pixels);
  // 0x808080 becomes 0xC0C0C0, itself mapped: the written colour is not mapped again.
  const COLORREF from[3] = {0x808080, 0xC0C0C0, 0xFFFFFF};
  const COLORREF to[3] = {0xC0C0C0, RGB(10, 20, 30), RGB(1, 2, 3)};
  // The result counts changed pixels, not table entries: pixels 0 and 7 match the first colour, 1
  // and 4 the second and 2 the third, which makes 5. 0x808081 differs in one bit and stays as it
  // is.
  EXPECT_EQ(KcBitmapMapColors(bitmap, from, to, 3), 5);
  const COLORREF expected[8] = {0xC0C0C0,        RGB(10, 20, 30), RGB(1, 2, 3), magenta,
                                RGB(10, 20, 30), 0x000000,        0x808081,     0xC0C0C0};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(PixelAt(bitmap, i % 4, i / 4), expected[i]) << "pixel " << i;
  BITMAP info = {};
  GetObjectW(bitmap, sizeof(info), &info);
  EXPECT_EQ(info.bmWidth, 4);
  EXPECT_EQ(info.bmHeight, 2);
  // An empty table is a valid request that changes nothing, so it gives 0 and not the -1 of a bad
  // argument.
  EXPECT_EQ(KcBitmapMapColors(bitmap, from, to, 0), 0);
  DeleteObject(bitmap);
}

TEST(BitmapMapColors, RefusesBadArguments) {
  const COLORREF from[1] = {0}, to[1] = {0};
  EXPECT_EQ(KcBitmapMapColors(nullptr, from, to, 1), -1);
  const COLORREF pixels[8] = {};
  HBITMAP bitmap = Picture(pixels);
  EXPECT_EQ(KcBitmapMapColors(bitmap, nullptr, to, 1), -1);
  EXPECT_EQ(KcBitmapMapColors(bitmap, from, to, -1), -1);
  // A brush is a live GDI object of the wrong type, so a test for null alone would not catch it.
  HBRUSH notABitmap = CreateSolidBrush(0);
  EXPECT_EQ(KcBitmapMapColors(reinterpret_cast<HBITMAP>(notABitmap), from, to, 1), -1);
  DeleteObject(notABitmap);
  DeleteObject(bitmap);
}

}  // namespace

// The modal dialog frame over a template of the system's common dialogs (the Find
// template, 1540): the procedure ends the dialog at once with the value it was given.
namespace {

// WM_INITDIALOG hands over the parameter given when the dialog was created, and that value becomes
// the dialog's result.
INT_PTR CALLBACK EndAtOnce(HWND dialog, UINT message, WPARAM, LPARAM param) {
  if (message != WM_INITDIALOG) return FALSE;
  EndDialog(dialog, static_cast<INT_PTR>(param));
  return TRUE;
}

}  // namespace

TEST(DialogBoxParam, GivesTheEndResultAsSixteenBits) {
  HMODULE module = LoadLibraryW(L"comdlg32.dll");
  ASSERT_NE(module, nullptr);
  // Only the low 16 bits of the ended value survive, read as a signed number. 0x18001 leaves
  // 0x8001, which is 32769 - 65536 = -32767, and 0x10000 leaves 0.
  struct Case {
    LPARAM ended;
    int result;
  } cases[] = {{1, 1}, {0, 0}, {2, 2}, {0x7FFF, 0x7FFF}, {0x18001, -32767}, {0x10000, 0}};
  for (const Case& c : cases)
    EXPECT_EQ(KcDialogBoxParam(module, 1540, nullptr, EndAtOnce, c.ended), c.result) << c.ended;
  // No such template, or no procedure: no dialog.
  EXPECT_EQ(KcDialogBoxParam(module, 64999, nullptr, EndAtOnce, 1), -1);
  EXPECT_EQ(KcDialogBoxParam(module, 1540, nullptr, nullptr, 1), -1);
  FreeLibrary(module);
}
