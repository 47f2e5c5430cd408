// The drag list box through its exports and window messages, on real list boxes: an item
// dragged two rows down moves there while the button is held; one dragged into the partner
// and released moves over, its item data with it; a drag that leaves the partner again
// takes its preview away; the record goes with the window.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kxdevcore/kxdevcore.h"
#include "kxsystem.h"

namespace {

std::vector<std::wstring> Items(HWND list) {
  std::vector<std::wstring> items;
  const LRESULT count = SendMessageW(list, LB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    wchar_t text[64] = {};
    SendMessageW(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
    items.push_back(text);
  }
  return items;
}

class DragListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    context_ = KxsHostCreate(0);
    ASSERT_NE(context_, nullptr);
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"DragListTestFrame";
    RegisterClassW(&wc);
    frame_ = CreateWindowExW(WS_EX_TOPMOST, L"DragListTestFrame", L"drag", WS_POPUP | WS_VISIBLE, 10, 10, 400, 300,
                             nullptr, nullptr, nullptr, nullptr);
    list_ = MakeList(10);
    partner_ = MakeList(200);
    for (const wchar_t* text : {L"one", L"two", L"three", L"four"}) {
      const LRESULT at = SendMessageW(list_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
      SendMessageW(list_, LB_SETITEMDATA, at, 100 + at);
    }
    SendMessageW(partner_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"kept"));
    UpdateWindow(frame_);
    height_ = static_cast<int>(SendMessageW(list_, LB_GETITEMHEIGHT, 0, 0));
  }
  void TearDown() override {
    if (IsWindow(frame_)) DestroyWindow(frame_);
    KxsHostDestroy();
  }
  HWND MakeList(int x) {
    return CreateWindowExW(0, L"LISTBOX", L"", WS_CHILD | WS_VISIBLE | LBS_NOTIFY, x, 10, 150, 200, frame_, nullptr,
                           nullptr, nullptr);
  }
  // A point in the list box's client area, as the list box's mouse messages carry it:
  // row `row` of `target`, seen from `list_`.
  LPARAM At(HWND target, int row) {
    POINT point = {20, row * height_ + height_ / 2};
    MapWindowPoints(target, list_, &point, 1);
    return MAKELPARAM(point.x, point.y);
  }
  void Down(int row) { SendMessageW(list_, WM_LBUTTONDOWN, MK_LBUTTON, At(list_, row)); }
  void Move(HWND target, int row) { SendMessageW(list_, WM_MOUSEMOVE, MK_LBUTTON, At(target, row)); }
  void Up(HWND target, int row) { SendMessageW(list_, WM_LBUTTONUP, 0, At(target, row)); }

  SyIdeContext* context_ = nullptr;
  HWND frame_ = nullptr, list_ = nullptr, partner_ = nullptr;
  int height_ = 0;
};

}  // namespace

TEST_F(DragListTest, ReorderWhileTheButtonIsHeld) {
  ASSERT_NE(KX_DragListBoxSubclass(context_, list_, partner_, 1), nullptr);
  EXPECT_EQ(KX_DragListBoxSubclass(context_, list_, partner_, 1), nullptr);  // once only
  Down(0);
  EXPECT_EQ(GetCapture(), list_);
  Move(list_, 2);
  EXPECT_EQ(Items(list_), (std::vector<std::wstring>{L"two", L"three", L"one", L"four"}));
  EXPECT_EQ(SendMessageW(list_, LB_GETCURSEL, 0, 0), 2);
  EXPECT_EQ(SendMessageW(list_, LB_GETITEMDATA, 2, 0), 100);
  Up(list_, 2);
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_EQ(Items(list_), (std::vector<std::wstring>{L"two", L"three", L"one", L"four"}));
  EXPECT_EQ(Items(partner_), (std::vector<std::wstring>{L"kept"}));
}

TEST_F(DragListTest, DropIntoThePartnerMovesTheItem) {
  ASSERT_NE(KX_DragListBoxSubclass(context_, list_, partner_, 0), nullptr);
  Down(1);
  Move(list_, 3);  // reordering is off: nothing moves
  EXPECT_EQ(Items(list_), (std::vector<std::wstring>{L"one", L"two", L"three", L"four"}));
  Move(partner_, 0);
  EXPECT_EQ(Items(partner_), (std::vector<std::wstring>{L"two", L"kept"}));
  Move(partner_, 0);  // the same place: one preview
  EXPECT_EQ(Items(partner_), (std::vector<std::wstring>{L"two", L"kept"}));
  Move(list_, 0);  // back over the list box: the preview goes
  EXPECT_EQ(Items(partner_), (std::vector<std::wstring>{L"kept"}));
  Move(partner_, 1);
  EXPECT_EQ(Items(partner_), (std::vector<std::wstring>{L"kept", L"two"}));
  Up(partner_, 1);
  EXPECT_EQ(Items(list_), (std::vector<std::wstring>{L"one", L"three", L"four"}));
  EXPECT_EQ(Items(partner_), (std::vector<std::wstring>{L"kept", L"two"}));
  EXPECT_EQ(SendMessageW(partner_, LB_GETITEMDATA, 1, 0), 101);
  // The record goes with the window.
  DestroyWindow(list_);
  EXPECT_EQ(GetPropW(list_, L"DRAGLISTBOX"), nullptr);
}

TEST_F(DragListTest, ADropOutsideBothChangesNothing) {
  ASSERT_NE(KX_DragListBoxSubclass(context_, list_, partner_, 1), nullptr);
  Down(0);
  Move(partner_, 0);
  SendMessageW(list_, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(-500, -500));
  SendMessageW(list_, WM_LBUTTONUP, 0, MAKELPARAM(-500, -500));
  EXPECT_EQ(Items(list_), (std::vector<std::wstring>{L"one", L"two", L"three", L"four"}));
  EXPECT_EQ(Items(partner_), (std::vector<std::wstring>{L"kept"}));
}
