// The picture button (kxdrawbt170) and the toggle tool button (kxdrawtb100): the
// notifications they send their parent, their private messages and what they paint.
#include <windows.h>

#include <gtest/gtest.h>

#include <stdint.h>

#include <string>
#include <vector>

#include "canvas/kxdraw.h"

namespace {

struct Command {
  int id;
  int code;
  HWND from;
  bool operator==(const Command& other) const { return id == other.id && code == other.code && from == other.from; }
};

std::vector<Command>& Commands() {
  static std::vector<Command> commands;
  return commands;
}

LRESULT CALLBACK ParentProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND) Commands().push_back({LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam)});
  return DefWindowProcW(window, message, wParam, lParam);
}

class Buttons : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    KXGVD_Init(GetModuleHandleW(nullptr));
    WNDCLASSW wc{};
    wc.lpfnWndProc = ParentProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"buttons_tests_parent";
    RegisterClassW(&wc);
  }
  void SetUp() override {
    parent_ = CreateWindowExW(0, L"buttons_tests_parent", L"", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr, nullptr,
                              GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(parent_, nullptr);
    Commands().clear();
  }
  void TearDown() override { DestroyWindow(parent_); }
  HWND Child(const wchar_t* klass, const wchar_t* text, int id, int w, int h) {
    return CreateWindowExW(0, klass, text, WS_CHILD | WS_VISIBLE, 0, 0, w, h, parent_,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), nullptr);
  }
  HWND parent_ = nullptr;
};

// The colour at a point of what the window paints into a bitmap.
COLORREF PaintedAt(HWND window, int w, int h, int x, int y) {
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, w, h);
  ReleaseDC(nullptr, screen);
  HGDIOBJ old = SelectObject(dc, bitmap);
  SendMessageW(window, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
  const COLORREF colour = GetPixel(dc, x, y);
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
  return colour;
}

HBITMAP Solid(COLORREF colour) {
  HDC screen = GetDC(nullptr);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, 8, 8);
  HDC dc = CreateCompatibleDC(screen);
  ReleaseDC(nullptr, screen);
  HGDIOBJ old = SelectObject(dc, bitmap);
  HBRUSH brush = CreateSolidBrush(colour);
  RECT all = {0, 0, 8, 8};
  FillRect(dc, &all, brush);
  DeleteObject(brush);
  SelectObject(dc, old);
  DeleteDC(dc);
  return bitmap;
}

}  // namespace

// A picture button's messages and what each tells the parent: a click selects it (code 1)
// and a click on a selected button sends nothing; the arrows send 2-5, the space acts as a
// click, a double click sends 7, taking the focus 6; 1025 sets the selected state without
// a notification and 1026 reads it; the dialog code asks for arrows and characters.
TEST_F(Buttons, PictureButtonMessages) {
  HWND button = Child(L"kxdrawbt170", L"Grid", 31, 80, 60);
  ASSERT_NE(button, nullptr);
  struct Case {
    UINT message;
    WPARAM wParam;
    LRESULT result;
    std::vector<int> codes;
    LRESULT selectedAfter;
  };
  const Case cases[] = {
      {WM_GETDLGCODE, 0, DLGC_WANTARROWS | DLGC_WANTCHARS, {}, 0},
      {WM_LBUTTONDOWN, 0, 1, {1}, 1},
      {WM_LBUTTONDOWN, 0, 1, {}, 1},  // already selected: nothing
      {WM_USER + 1, 0, 1, {}, 0},
      {WM_CHAR, L'x', 1, {}, 0},
      {WM_CHAR, L' ', 1, {1}, 1},
      {WM_USER + 1, 1, 1, {}, 1},
      {WM_KEYDOWN, VK_DOWN, 1, {2}, 1},
      {WM_KEYDOWN, VK_LEFT, 1, {3}, 1},
      {WM_KEYDOWN, VK_RIGHT, 1, {4}, 1},
      {WM_KEYDOWN, VK_UP, 1, {5}, 1},
      {WM_KEYDOWN, VK_RETURN, 1, {}, 1},
      {WM_LBUTTONDBLCLK, 0, 1, {7}, 1},
      {WM_SETFOCUS, 0, 1, {6}, 1},
      {WM_KILLFOCUS, 0, 1, {}, 1},
      {WM_ENABLE, FALSE, 0, {}, 1},
      {WM_ENABLE, TRUE, 0, {}, 1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << "message " << k.message << " " << k.wParam);
    Commands().clear();
    EXPECT_EQ(SendMessageW(button, k.message, k.wParam, 0), k.result);
    std::vector<Command> want;
    for (int code : k.codes) want.push_back({31, code, button});
    EXPECT_EQ(Commands(), want);
    EXPECT_EQ(SendMessageW(button, WM_USER + 2, 0, 0), k.selectedAfter);
  }
}

// A picture button paints the selected choice in the active caption colour under its
// caption and the others in the button face colour; an icon set with 1027 is drawn at the
// top centre. A font given with WM_SETFONT is copied (the button keeps its own).
TEST_F(Buttons, PictureButtonPaint) {
  HWND button = Child(L"kxdrawbt170", std::wstring(150, L'W').c_str(), 32, 80, 60);
  ASSERT_NE(button, nullptr);
  HFONT font = CreateFontW(-11, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, L"Tahoma");
  EXPECT_EQ(SendMessageW(button, WM_SETFONT, reinterpret_cast<WPARAM>(font), 0), 1);
  DeleteObject(font);  // the button's copy stays usable
  // The caption's background behind the first line, at the left edge (x 1, y 40).
  EXPECT_EQ(PaintedAt(button, 80, 60, 1, 40), GetSysColor(COLOR_BTNFACE));
  SendMessageW(button, WM_USER + 1, 1, 0);
  EXPECT_EQ(PaintedAt(button, 80, 60, 1, 40), GetSysColor(COLOR_ACTIVECAPTION));
  // Without an icon the top centre is button face; with one it is drawn there.
  EXPECT_EQ(PaintedAt(button, 80, 60, 40, 18), GetSysColor(COLOR_BTNFACE));
  HICON icon = LoadIconW(nullptr, IDI_ERROR);
  EXPECT_EQ(SendMessageW(button, WM_USER + 3, reinterpret_cast<WPARAM>(icon), 0), 1);
  EXPECT_NE(PaintedAt(button, 80, 60, 40, 18), GetSysColor(COLOR_BTNFACE));
  // A second font replaces the first; destroying the button frees its own.
  HFONT other = CreateFontW(-14, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, L"Tahoma");
  EXPECT_EQ(SendMessageW(button, WM_SETFONT, reinterpret_cast<WPARAM>(other), 0), 1);
  DeleteObject(other);
  DestroyWindow(button);
  EXPECT_EQ(GetPropW(button, L"PROPKXT"), nullptr);
}

// A tool button flips its state on each click and tells the parent (code 1, its id);
// 1026 sets the state, answering the previous one; 1027 keeps the first bitmap it is given
// and replaces the second each time after; the on state shows the second bitmap.
TEST_F(Buttons, ToolButton) {
  HWND tool = Child(L"kxdrawtb100", L"B", 41, 24, 24);
  ASSERT_NE(tool, nullptr);
  SendMessageW(tool, WM_SIZE, 0, MAKELPARAM(24, 24));
  struct Case {
    UINT message;
    WPARAM wParam;
    LRESULT result;
    std::vector<int> codes;
  };
  const Case cases[] = {
      {WM_LBUTTONDOWN, 0, 0, {1}},  // on
      {WM_USER + 2, 1, 1, {}},      // already on: answers 1
      {WM_LBUTTONDOWN, 0, 0, {1}},  // off
      {WM_USER + 2, 0, 0, {}},      // already off
      {WM_USER + 2, 7, 0, {}},      // on, answering the previous 0
      {WM_USER + 2, 0, 1, {}},      // off, answering 1
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << "message " << k.message << " " << k.wParam);
    Commands().clear();
    EXPECT_EQ(SendMessageW(tool, k.message, k.wParam, 0), k.result);
    std::vector<Command> want;
    for (int code : k.codes) want.push_back({41, code, tool});
    EXPECT_EQ(Commands(), want);
  }
  // Without bitmaps: a white label when off, a black one when on.
  EXPECT_EQ(PaintedAt(tool, 24, 24, 12, 3), RGB(255, 255, 255));
  SendMessageW(tool, WM_USER + 2, 1, 0);
  EXPECT_EQ(PaintedAt(tool, 24, 24, 12, 3), RGB(0, 0, 0));
  HBITMAP red = Solid(RGB(255, 0, 0)), green = Solid(RGB(0, 255, 0)), blue = Solid(RGB(0, 0, 255));
  SendMessageW(tool, WM_USER + 2, 0, 0);
  SendMessageW(tool, WM_USER + 3, reinterpret_cast<WPARAM>(red), 0);
  EXPECT_EQ(PaintedAt(tool, 24, 24, 2, 2), RGB(255, 0, 0));
  // On with only a first bitmap: the button is inverted.
  SendMessageW(tool, WM_USER + 2, 1, 0);
  EXPECT_EQ(PaintedAt(tool, 24, 24, 2, 2), RGB(0, 255, 255));
  SendMessageW(tool, WM_USER + 3, reinterpret_cast<WPARAM>(green), 0);
  EXPECT_EQ(PaintedAt(tool, 24, 24, 2, 2), RGB(0, 255, 0));
  SendMessageW(tool, WM_USER + 3, reinterpret_cast<WPARAM>(blue), 0);
  EXPECT_EQ(PaintedAt(tool, 24, 24, 2, 2), RGB(0, 0, 255));
  SendMessageW(tool, WM_USER + 2, 0, 0);
  EXPECT_EQ(PaintedAt(tool, 24, 24, 2, 2), RGB(255, 0, 0));
  DestroyWindow(tool);
  DeleteObject(red);
  DeleteObject(green);
  DeleteObject(blue);
}

namespace {

// Every pixel of what the window paints, row by row.
std::vector<COLORREF> Painted(HWND window, int w, int h) {
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, w, h);
  ReleaseDC(nullptr, screen);
  HGDIOBJ old = SelectObject(dc, bitmap);
  SendMessageW(window, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
  std::vector<COLORREF> pixels;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) pixels.push_back(GetPixel(dc, x, y));
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
  return pixels;
}

}  // namespace

// A caption is cut at 100 characters, from the window name at creation and from WM_SETTEXT:
// 150 characters paint as 100 do, 99 do not.
TEST_F(Buttons, CaptionsCutAt100) {
  for (const wchar_t* klass : {L"kxdrawbt170", L"kxdrawtb100"}) {
    SCOPED_TRACE(testing::Message() << klass);
    const std::wstring hundred(100, L'i'), more(150, L'i'), fewer(99, L'i');
    HWND a = Child(klass, more.c_str(), 51, 200, 60);
    HWND b = Child(klass, hundred.c_str(), 52, 200, 60);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    SendMessageW(a, WM_SIZE, 0, MAKELPARAM(200, 60));
    SendMessageW(b, WM_SIZE, 0, MAKELPARAM(200, 60));
    EXPECT_EQ(Painted(a, 200, 60), Painted(b, 200, 60));
    SendMessageW(a, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(fewer.c_str()));
    EXPECT_NE(Painted(a, 200, 60), Painted(b, 200, 60));
    SendMessageW(a, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(more.c_str()));
    EXPECT_EQ(Painted(a, 200, 60), Painted(b, 200, 60));
    DestroyWindow(a);
    DestroyWindow(b);
  }
}
