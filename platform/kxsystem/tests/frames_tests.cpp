// Painter frames: the sheet holding each frame, the open-painter search, closing through
// the frame, command forwarding, and the command states, pane texts and status items kept
// per frame.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "kxsystem.h"

namespace {

constexpr UINT kFindMessage = WM_APP + 7;
int g_refuseClose = 0;
UINT g_lastCommand = 0;

LRESULT CALLBACK FrameProc(HWND frame, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_CLOSE:
      if (g_refuseClose) return 1;
      DestroyWindow(frame);
      return 0;
    case WM_COMMAND:
      g_lastCommand = LOWORD(wparam);
      return 0;
    case kFindMessage: {
      // Answers with its own window when the request names its caption.
      wchar_t caption[64] = {};
      GetWindowTextW(frame, caption, 64);
      const auto* wanted = reinterpret_cast<const wchar_t*>(lparam);
      return wanted && wcscmp(caption, wanted) == 0 ? reinterpret_cast<LRESULT>(frame) : 0;
    }
    default:
      return DefWindowProcW(frame, message, wparam, lparam);
  }
}

SyFrameDescriptor Descriptor() {
  SyFrameDescriptor descriptor{};
  descriptor.value5 = 5;
  descriptor.value4 = 4;
  descriptor.windowProcedure = FrameProc;
  return descriptor;
}

TEST(Frames, SheetsSearchAndClosing) {
  EXPECT_EQ(SyGetFrameWindow(nullptr, nullptr), nullptr);
  SyFrameDescriptor none{};
  EXPECT_EQ(SyGetFrameWindow(nullptr, &none), nullptr);

  const SyFrameDescriptor descriptor = Descriptor();
  HWND one = SyGetFrameWindow(nullptr, &descriptor);
  HWND two = SyGetFrameWindow(nullptr, &descriptor);
  ASSERT_NE(one, nullptr);
  ASSERT_NE(two, nullptr);
  SetWindowTextW(one, L"one");
  SetWindowTextW(two, L"two");
  HWND sheet = GetParent(one);
  ASSERT_NE(sheet, nullptr);
  EXPECT_NE(sheet, GetParent(two));
  EXPECT_EQ(SyGetFrameMenu(nullptr, one), nullptr);  // no menu resource given
  // The frame fills its sheet's client, also after a resize.
  SetWindowPos(sheet, nullptr, 0, 0, 500, 400, SWP_NOZORDER | SWP_NOACTIVATE);
  RECT client{}, frameRect{};
  GetClientRect(sheet, &client);
  GetClientRect(one, &frameRect);
  EXPECT_EQ(frameRect.right, client.right);
  EXPECT_EQ(frameRect.bottom, client.bottom);

  HWND frames[4] = {};
  EXPECT_EQ(SyOpenPainters(frames, 4), 2);
  EXPECT_EQ(frames[0], one);
  EXPECT_EQ(frames[1], two);
  EXPECT_EQ(SyOpenPainters(nullptr, 0), 2);
  EXPECT_EQ(SyFindOpenPainter(nullptr, kFindMessage, 0, const_cast<wchar_t*>(L"two")), two);
  EXPECT_EQ(SyFindOpenPainter(nullptr, kFindMessage, 0, const_cast<wchar_t*>(L"three")), nullptr);

  // The sheet's commands go to its frame.
  SendMessageW(sheet, WM_COMMAND, MAKEWPARAM(1234, 0), 0);
  EXPECT_EQ(g_lastCommand, 1234u);

  // A frame that refuses keeps its sheet; one that agrees goes with it.
  g_refuseClose = 1;
  SendMessageW(sheet, WM_CLOSE, 0, 0);
  EXPECT_TRUE(IsWindow(sheet));
  EXPECT_EQ(SyOpenPainters(nullptr, 0), 2);
  g_refuseClose = 0;
  SendMessageW(sheet, WM_CLOSE, 0, 0);
  EXPECT_FALSE(IsWindow(sheet));
  EXPECT_FALSE(IsWindow(one));
  EXPECT_EQ(SyOpenPainters(frames, 4), 1);
  EXPECT_EQ(frames[0], two);
  SendMessageW(GetParent(two), WM_CLOSE, 0, 0);
  EXPECT_EQ(SyOpenPainters(nullptr, 0), 0);
}

TEST(Frames, CommandStatesAndPaneTexts) {
  const SyFrameDescriptor descriptor = Descriptor();
  HWND frame = SyGetFrameWindow(nullptr, &descriptor);
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(SyGetCommandState(frame, 100), -1);
  SySetCommandState(nullptr, frame, 100, 2);
  SySetCommandState(nullptr, frame, 101, 4);
  EXPECT_EQ(SyGetCommandState(frame, 100), 2);
  EXPECT_EQ(SyGetCommandState(frame, 101), 4);
  EXPECT_EQ(SyGetCommandState(frame, 102), -1);
  EXPECT_EQ(SyGetCommandState(nullptr, 100), -1);

  wchar_t buffer[6] = {};
  EXPECT_EQ(SyGetPaneText(frame, 1, buffer, 6), -1);
  SySetPaneText(nullptr, frame, L"Row 1 of 20", 1);
  SySetPaneText(nullptr, frame, nullptr, 2);
  // The length of the whole text; the buffer gets what fits, ended.
  EXPECT_EQ(SyGetPaneText(frame, 1, buffer, 6), 11);
  EXPECT_STREQ(buffer, L"Row 1");
  EXPECT_EQ(SyGetPaneText(frame, 2, buffer, 6), 0);
  EXPECT_STREQ(buffer, L"");
  EXPECT_EQ(SyGetPaneText(frame, 1, nullptr, 0), 11);

  // The status bar's items keep the text shown last, apart from the panes.
  EXPECT_EQ(SyGetStatusItem(frame, 0, buffer, 6), -1);
  SySetStatusItem(nullptr, frame, 0, L"Read: 12");
  SySetStatusItem(nullptr, frame, 0, L"Read: 1200");
  SySetStatusItem(nullptr, frame, 3, nullptr);
  SySetStatusItem(nullptr, nullptr, 1, L"none");
  EXPECT_EQ(SyGetStatusItem(frame, 0, buffer, 6), 10);
  EXPECT_STREQ(buffer, L"Read:");
  EXPECT_EQ(SyGetStatusItem(frame, 3, buffer, 6), 0);
  EXPECT_EQ(SyGetStatusItem(frame, 1, buffer, 6), -1);
  EXPECT_EQ(SyGetPaneText(frame, 0, buffer, 6), -1);

  // The states and texts go with the frame.
  SendMessageW(GetParent(frame), WM_CLOSE, 0, 0);
  EXPECT_EQ(SyGetCommandState(frame, 100), -1);
  EXPECT_EQ(SyGetPaneText(frame, 1, buffer, 6), -1);
  EXPECT_EQ(SyGetStatusItem(frame, 0, buffer, 6), -1);
}

}  // namespace

TEST(Frames, ToolbarButtonsSwapAndComeBack) {
  const SyFrameDescriptor descriptor = Descriptor();
  HWND frame = SyGetFrameWindow(nullptr, &descriptor);
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(SyGetFrameToolbarButton(frame, 1994), 1994u);
  // Retrieve becomes Cancel; a second swap of the shown command follows it to its button.
  SyFrameSetToolbars(nullptr, frame, 1994, 1998);
  EXPECT_EQ(SyGetFrameToolbarButton(frame, 1994), 1998u);
  SyFrameSetToolbars(nullptr, frame, 1998, 2000);
  EXPECT_EQ(SyGetFrameToolbarButton(frame, 1994), 2000u);
  SyFrameSetToolbars(nullptr, frame, 2000, 1994);
  EXPECT_EQ(SyGetFrameToolbarButton(frame, 1994), 1994u);
  // Other frames and no frame keep their buttons.
  EXPECT_EQ(SyGetFrameToolbarButton(nullptr, 1994), 1994u);
  SyFrameSetToolbars(nullptr, nullptr, 1994, 1998);
  EXPECT_EQ(SyGetFrameToolbarButton(nullptr, 1994), 1994u);
  SendMessageW(GetParent(frame), WM_CLOSE, 0, 0);
  EXPECT_EQ(SyGetFrameToolbarButton(frame, 1994), 1994u);
}

// The font tools of a frame show the font last handed to them; no font changes nothing.
TEST(Frames, FontToolsShowTheFontHandedOver) {
  const SyFrameDescriptor descriptor = Descriptor();
  HWND frame = SyGetFrameWindow(nullptr, &descriptor);
  ASSERT_NE(frame, nullptr);
  LOGFONTW shown{};
  EXPECT_EQ(SyGetPainterFont(frame, &shown), 0);
  LOGFONTW font{};
  font.lfHeight = -13;
  font.lfWeight = FW_BOLD;
  wcscpy(font.lfFaceName, L"Arial");
  SySetFontTools(nullptr, frame, &font);
  SySetFontTools(nullptr, frame, nullptr);
  SySetFontTools(nullptr, nullptr, &font);
  ASSERT_EQ(SyGetPainterFont(frame, &shown), 1);
  EXPECT_EQ(shown.lfHeight, -13);
  EXPECT_EQ(shown.lfWeight, FW_BOLD);
  EXPECT_STREQ(shown.lfFaceName, L"Arial");
  SendMessageW(GetParent(frame), WM_CLOSE, 0, 0);
}
