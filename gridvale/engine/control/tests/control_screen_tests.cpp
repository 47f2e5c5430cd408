// kx_add_test: SCREEN
// A control window painted on a real screen (Wine's X11 driver on Xvfb): the pixels the
// window shows equal those WM_PRINTCLIENT paints of the same report, also where the current
// cell's editor was before Tab moved it on.
#include <gtest/gtest.h>

#include <string>

#include "control/report_ops.h"
#include "control/tests/paint_fixture.h"

namespace {

using painttest::Control;
using painttest::Dib;

// Lets the window be mapped and painted: pending messages are dispatched until none
// is left, a bounded number of rounds.
void settle(HWND window) {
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
std::wstring resultFile(const wchar_t* name) {
  wchar_t path[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring folder = path;
  for (int up = 0; up < 2; ++up) folder = folder.substr(0, folder.find_last_of(L"\\/"));
  const std::wstring results = folder + L"\\test-results";
  CreateDirectoryW(results.c_str(), nullptr);
  return results + L"\\" + name;
}

// Copies what the window shows on the screen into the picture.
bool copyFromScreen(HWND window, Dib& picture, SIZE client) {
  HDC windowDC = GetDC(window);
  if (!windowDC) return false;
  const bool copied = BitBlt(picture.dc(), 0, 0, client.cx, client.cy, windowDC, 0, 0, SRCCOPY);
  ReleaseDC(window, windowDC);
  return copied;
}

// The control's client area, which must be `size`, as the screen shows it and as
// WM_PRINTCLIENT paints it.
void showAndPrint(const Control& control, SIZE size, Dib& screen, Dib& printed) {
  const SIZE client = control.Client();
  ASSERT_EQ(client.cx, size.cx);
  ASSERT_EQ(client.cy, size.cy);
  ASSERT_TRUE(copyFromScreen(control.window, screen, client));
  control.Print(printed);
}

// The number of pixels of the two pictures' [0, size) that differ.
int pixelsApart(const Dib& one, const Dib& other, SIZE size) {
  int different = 0;
  for (int y = 0; y < size.cy; ++y)
    for (int x = 0; x < size.cx; ++x) different += one.Pixel(x, y) != other.Pixel(x, y) ? 1 : 0;
  return different;
}

TEST(ControlScreen, TheWindowShowsWhatPrintClientPaints) {
  if (GetEnvironmentVariableW(L"DISPLAY", nullptr, 0) == 0 && GetSystemMetrics(SM_CXSCREEN) <= 1)
    GTEST_SKIP() << "no screen";
  painttest::Source source;
  source.report = L"color=15790320";  // a light grey report background
  source.bands =
      L"header(height=24 color=\"12632256\")\r\ndetail(height=22)\r\nsummary(height=0)\r\nfooter(height=0)\r\n";
  source.rows = L"\"Ada\" \"Brook\" \"Cyril\" \"Dora\"";
  source.sections =
      L"text(band=header text=\"Name\" x=\"4\" y=\"4\" height=\"16\" width=\"120\" name=t_name"
      L" font.face=\"Tahoma\" font.height=\"-10\" font.weight=\"700\")\r\n"
      L"column(band=detail id=1 x=\"4\" y=\"3\" height=\"16\" width=\"160\" name=a font.face=\"Tahoma\""
      L" font.height=\"-10\")\r\n"
      L"rectangle(band=detail x=\"180\" y=\"3\" height=\"16\" width=\"60\" brush.color=\"255\" pen.color=\"0\""
      L" name=r_1)\r\n";
  Control control(source, 300, 160);
  ASSERT_TRUE(control.ok()) << std::string(control.error.begin(), control.error.end());
  SetWindowPos(control.parent, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
  InvalidateRect(control.window, nullptr, TRUE);
  settle(control.window);

  const SIZE client = {300, 160};
  Dib screen(client.cx, client.cy), printed(client.cx, client.cy);
  ASSERT_NO_FATAL_FAILURE(showAndPrint(control, client, screen, printed));
  screen.WriteBmp(resultFile(L"control_screen.bmp"));
  printed.WriteBmp(resultFile(L"control_printclient.bmp"));

  // The report drew something of its own, not only the fill.
  EXPECT_GT(printed.CountNot(painttest::kFill, 0, 0, client.cx, client.cy), client.cx * client.cy / 2);
  EXPECT_EQ(pixelsApart(screen, printed, client), 0);
}

// The current cell's editor moved on by Tab: the place it left shows the cell under it, as
// WM_PRINTCLIENT paints that cell.
TEST(ControlScreen, ThePlaceTheEditorLeavesShowsTheCellUnderIt) {
  if (GetEnvironmentVariableW(L"DISPLAY", nullptr, 0) == 0 && GetSystemMetrics(SM_CXSCREEN) <= 1)
    GTEST_SKIP() << "no screen";
  painttest::Source source;
  source.columns = L"column=(type=char(20) name=a dbname=\"a\") column=(type=char(20) name=b dbname=\"b\")";
  source.rows = L"\"Ada\" \"Brook\" \"Cyril\" \"Dora\"";
  source.sections =
      L"column(band=detail id=1 x=\"4\" y=\"2\" height=\"16\" width=\"100\" name=a tabsequence=10"
      L" font.face=\"Tahoma\" font.height=\"-10\")\r\n"
      L"column(band=detail id=2 x=\"120\" y=\"2\" height=\"16\" width=\"100\" name=b tabsequence=20"
      L" font.face=\"Tahoma\" font.height=\"-10\")\r\n";
  Control control(source, 300, 160);
  ASSERT_TRUE(control.ok()) << std::string(control.error.begin(), control.error.end());
  SetWindowPos(control.parent, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
  SetForegroundWindow(control.parent);
  SetFocus(control.window);
  ASSERT_EQ(gvReportSetCurrentCell(control.instance->report, 2, 1), 0);
  settle(control.window);
  HWND editor = gvReportEditControlWindow(control.instance->report);
  ASSERT_NE(editor, nullptr);
  ASSERT_TRUE(IsWindowVisible(editor));
  RECT left = {};
  GetWindowRect(editor, &left);
  MapWindowPoints(nullptr, control.window, reinterpret_cast<POINT*>(&left), 2);
  ASSERT_LT(left.left, 100);

  SendMessageW(editor, WM_KEYDOWN, VK_TAB, 1);
  SendMessageW(editor, WM_KEYUP, VK_TAB, 0xC0000001);
  settle(control.window);
  ASSERT_EQ(gvReportCurrentColumn(control.instance->report), 2);
  RECT now = {};
  GetWindowRect(gvReportEditControlWindow(control.instance->report), &now);
  MapWindowPoints(nullptr, control.window, reinterpret_cast<POINT*>(&now), 2);
  ASSERT_GE(now.left, left.right);  // the editor is over the next cell

  const SIZE client = control.Client();
  Dib screen(client.cx, client.cy);
  ASSERT_TRUE(copyFromScreen(control.window, screen, client));
  Dib printed(client.cx, client.cy);
  control.Print(printed);
  screen.WriteBmp(resultFile(L"control_screen_left_editor.bmp"));
  // The cell shows its text ("Cyril" on the white report) where the editor was.
  int inked = 0, different = 0;
  for (int y = left.top; y < left.bottom; ++y)
    for (int x = left.left; x < left.right; ++x) {
      inked += printed.Pixel(x, y) != RGB(255, 255, 255) ? 1 : 0;
      different += screen.Pixel(x, y) != printed.Pixel(x, y) ? 1 : 0;
    }
  EXPECT_GT(inked, 10);
  EXPECT_EQ(different, 0);
}

// A control made small and grown while hidden draws nothing then; shown, it shows the grown
// window whole as WM_PRINTCLIENT paints it, the uncovered strips with the report's background.
TEST(ControlScreen, AControlGrownWhileHiddenShowsWhatPrintClientPaints) {
  if (GetEnvironmentVariableW(L"DISPLAY", nullptr, 0) == 0 && GetSystemMetrics(SM_CXSCREEN) <= 1)
    GTEST_SKIP() << "no screen";
  painttest::Source source;
  source.report = L"color=15790320";  // a light grey report background
  source.rows = L"\"Ada\" \"Brook\"";
  source.sections =
      L"column(band=detail id=1 x=\"4\" y=\"3\" height=\"16\" width=\"160\" name=a font.face=\"Tahoma\""
      L" font.height=\"-10\")\r\n";
  Control control(source, 120, 60);
  ASSERT_TRUE(control.ok()) << std::string(control.error.begin(), control.error.end());
  ShowWindow(control.window, SW_HIDE);
  SetWindowPos(control.parent, HWND_TOP, 0, 0, 320, 200, SWP_NOMOVE | SWP_SHOWWINDOW);
  SetWindowPos(control.window, nullptr, 0, 0, 300, 160, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  settle(control.window);
  ShowWindow(control.window, SW_SHOWNA);
  settle(control.window);

  const SIZE client = {300, 160};
  Dib screen(client.cx, client.cy), printed(client.cx, client.cy);
  ASSERT_NO_FATAL_FAILURE(showAndPrint(control, client, screen, printed));
  // The grown part shows the report's background.
  EXPECT_EQ(screen.Pixel(250, 130), RGB(240, 240, 240));
  EXPECT_EQ(pixelsApart(screen, printed, client), 0);
}

}  // namespace
