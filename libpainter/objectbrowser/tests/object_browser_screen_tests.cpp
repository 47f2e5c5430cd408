// The object browser's two-pane tree control on a real screen: the sunken edges around both
// panes, the button-face gap between them, the panes' own painting switched back on after a
// layout, and the gap following the splitter when it is dragged; the Document window's copy
// of the listing on the clipboard.
#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <string>

#include "kxcommon/kc_pool.h"
#include "objectbrowser/browser_items.h"
#include "objectbrowser/document_window.h"
#include "objectbrowser/two_pane_tree.h"

#include <gtest/gtest.h>

namespace {

void Settle(HWND window) {
  for (int round = 0; round < 50; ++round) {
    UpdateWindow(window);
    MSG message;
    bool any = false;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      any = true;
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
    if (!any && round > 5) return;
    Sleep(20);
  }
}

// A file beside the test reports: the build's test-results folder.
std::wstring ResultFile(const wchar_t* name) {
  wchar_t path[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring folder = path;
  for (int up = 0; up < 2; ++up) folder = folder.substr(0, folder.find_last_of(L"\\/"));
  const std::wstring results = folder + L"\\test-results";
  CreateDirectoryW(results.c_str(), nullptr);
  return results + L"\\" + name;
}

// The control's pixels as the screen shows them.
class Shot {
 public:
  Shot(HWND window, int w, int h) : w_(w), h_(h) {
    // The screen's pixels at the window, its children's included.
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    HDC screen = GetDC(nullptr);
    dc_ = CreateCompatibleDC(screen);
    bitmap_ = CreateCompatibleBitmap(screen, w, h);
    old_ = SelectObject(dc_, bitmap_);
    BitBlt(dc_, 0, 0, w, h, screen, origin.x, origin.y, SRCCOPY);
    ReleaseDC(nullptr, screen);
  }
  ~Shot() {
    SelectObject(dc_, old_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
  }
  COLORREF At(int x, int y) const { return GetPixel(dc_, x, y); }
  // The pixels as a 24-bit BMP file, for a look at a failure.
  void Write(const wchar_t* path) const {
    BITMAPINFOHEADER header{sizeof header, w_, h_, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    const int row = (w_ * 3 + 3) / 4 * 4;
    std::string bits(static_cast<size_t>(row) * static_cast<size_t>(h_), '\0');
    GetDIBits(dc_, bitmap_, 0, static_cast<UINT>(h_), bits.data(), reinterpret_cast<BITMAPINFO*>(&header),
              DIB_RGB_COLORS);
    BITMAPFILEHEADER file{0x4D42, static_cast<DWORD>(sizeof(BITMAPFILEHEADER) + sizeof header + bits.size()), 0, 0,
                          sizeof(BITMAPFILEHEADER) + sizeof header};
    if (FILE* out = _wfopen(path, L"wb")) {
      fwrite(&file, sizeof file, 1, out);
      fwrite(&header, sizeof header, 1, out);
      fwrite(bits.data(), 1, bits.size(), out);
      fclose(out);
    }
  }
  // Pixels of the column x, from y0 to y1, that differ from the colour.
  int CountNot(COLORREF colour, int x0, int x1, int y0, int y1) const {
    int n = 0;
    for (int x = x0; x < x1; ++x)
      for (int y = y0; y < y1; ++y)
        if (At(x, y) != colour) ++n;
    return n;
  }

 private:
  int w_, h_;
  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ old_ = nullptr;
};

TEST(ObjectBrowserScreen, PanesShowEdgesAGapAndTheirItems) {
  if (GetEnvironmentVariableW(L"DISPLAY", nullptr, 0) == 0 && GetSystemMetrics(SM_CXSCREEN) <= 1)
    GTEST_SKIP() << "no screen";
  HMODULE library = LoadLibraryW(L"kxlibrary.dll");
  ASSERT_NE(library, nullptr);
  BR_SetResourceModule(library);
  ASSERT_EQ(BR_RegisterTreeClasses(library), 1);
  BrowseData data{};
  data.pool = KcPoolCreate(0);
  HWND top = CreateWindowExW(WS_EX_TOPMOST, L"STATIC", L"", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 512, 300,
                             nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(top, nullptr);
  HWND control = CreateWindowExW(0, BR_MULTITREE_CLASS, L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 512, 300,
                                 top, nullptr, library, &data);
  ASSERT_NE(control, nullptr);
  HWND left = reinterpret_cast<HWND>(SendMessageW(control, MTM_GETPANE, 1, 0));
  HWND right = reinterpret_cast<HWND>(SendMessageW(control, MTM_GETPANE, 2, 0));
  for (int i = 0; i < 12; ++i) {
    wchar_t label[32];
    swprintf(label, 32, L"w_window_%02d", i);
    BR_InsertItem(left, nullptr, 3, label, nullptr, 0);
    BR_InsertItem(right, nullptr, 1, label, nullptr, 0);
  }
  SendMessageW(control, WM_SIZE, 0, 0);
  Settle(top);

  const COLORREF face = GetSysColor(COLOR_BTNFACE), shadow = GetSysColor(COLOR_BTNSHADOW);
  const COLORREF highlight = GetSysColor(COLOR_BTNHIGHLIGHT), paper = GetSysColor(COLOR_WINDOW);
  {
    Shot shot(control, 512, 300);
    shot.Write(ResultFile(L"object_browser_panes.bmp").c_str());
    // The left pane is at x 3 to 203, the right at 209 to 509; the edges lie 2 pixels out.
    EXPECT_EQ(shot.At(206, 150), face);
    EXPECT_EQ(shot.At(1, 150), shadow);
    EXPECT_EQ(shot.At(204, 150), highlight);
    EXPECT_EQ(shot.At(207, 150), shadow);
    EXPECT_EQ(shot.At(510, 150), highlight);
    // Both panes painted their items, and their background, after the layout had switched
    // their drawing off.
    EXPECT_EQ(shot.At(100, 280), paper);
    EXPECT_EQ(shot.At(300, 280), paper);
    EXPECT_GT(shot.CountNot(paper, 4, 200, 6, 100), 50);
    EXPECT_GT(shot.CountNot(paper, 210, 500, 6, 100), 50);
  }

  // The splitter dragged to x 300: the gap moves there and the old gap is the left pane's.
  SendMessageW(control, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(206, 150));
  SendMessageW(control, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(260, 150));
  SendMessageW(control, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(300, 150));
  SendMessageW(control, WM_LBUTTONUP, 0, MAKELPARAM(300, 150));
  Settle(top);
  {
    Shot shot(control, 512, 300);
    shot.Write(ResultFile(L"object_browser_panes_moved.bmp").c_str());
    BrTreeLayout layout{};
    ASSERT_EQ(BR_GetTreeLayout(control, &layout), 1);
    const int gap = (layout.left.right + layout.right.left) / 2;
    EXPECT_NEAR(gap, 300, 3);
    EXPECT_EQ(shot.At(gap, 150), face);
    EXPECT_EQ(shot.At(206, 250), paper);
    EXPECT_EQ(shot.At(layout.left.right + 1, 150), highlight);
  }
  DestroyWindow(top);
  KcPoolDestroy(data.pool);
}

TEST(ObjectBrowserScreen, DocumentWindowCopiesTheListingAsRichText) {
  HMODULE library = LoadLibraryW(L"kxlibrary.dll");
  ASSERT_NE(library, nullptr);
  BR_SetResourceModule(library);
  ASSERT_EQ(BR_RegisterTreeClasses(library), 1);
  BrowseData data{};
  data.pool = KcPoolCreate(0);
  HWND top = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 400, 300, nullptr, nullptr, nullptr, nullptr);
  HWND control = CreateWindowExW(0, BR_MULTITREE_CLASS, L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 400, 300,
                                 top, nullptr, library, &data);
  HWND left = reinterpret_cast<HWND>(SendMessageW(control, MTM_GETPANE, 1, 0));
  TreeView_SelectItem(left, BR_InsertItem(left, nullptr, 3, L"w_copied_window", nullptr, 0));
  BrowseWindow window{};
  window.data = &data;
  window.twoPane = control;
  HWND dialog = CreateDialogParamW(library, MAKEINTRESOURCEW(kBrDocumentDialog), top, &PL_BrowsePrintProc,
                                   reinterpret_cast<LPARAM>(&window));
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  CloseClipboard();
  SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(kBrDocCopy, BN_CLICKED), 0);
  const UINT format = RegisterClipboardFormatW(L"Rich Text Format");
  ASSERT_TRUE(OpenClipboard(nullptr));
  HANDLE block = GetClipboardData(format);
  ASSERT_NE(block, nullptr);
  const std::string text(static_cast<const char*>(GlobalLock(block)));
  GlobalUnlock(block);
  CloseClipboard();
  EXPECT_EQ(text.rfind("{\\rtf", 0), 0u);
  EXPECT_NE(text.find("w_copied_window"), std::string::npos);
  DestroyWindow(dialog);
  DestroyWindow(top);
  KcPoolDestroy(data.pool);
}

}  // namespace
