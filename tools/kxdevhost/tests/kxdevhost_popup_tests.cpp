// Message popups through kxdevhost --popup: placement by the flags around the anchor,
// the text the window answers, delayed showing and closing by time.
#include <windows.h>

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "host_groups.h"
#include "kxsupport/process.h"

namespace {

using kxdevhost_tests::Lines;
using kxdevhost_tests::RunGroup;

Lines Popup(const std::vector<std::vector<std::wstring>>& operations) { return RunGroup(L"--popup", operations); }

}  // namespace

// A popup of ten characters is (average width x 10 + 3) by (height + 4) pixels: below
// the anchor with its right edge there for 0x10004, above it for 0x40000, and below with
// its left edge there without a placement flag.
TEST(KxdevhostPopup, PlacementAroundTheAnchor) {
  struct Case {
    const wchar_t* flags;
    int right;  // 1: the right edge at the anchor, else the left
    int above;
  } cases[] = {{L"0x10004", 1, 0}, {L"0x40000", 1, 1}, {L"0", 0, 0}, {L"0x100000", 0, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.flags, c.flags + wcslen(c.flags)));
    const Lines lines = Popup({{L"message", L"200", L"100", c.flags, L"0123456789"}, {L"font"}, {L"rect"}});
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "popup-notify 500");
    int average = 0, height = 0;
    std::istringstream(lines[2]) >> average >> height;
    ASSERT_GT(average, 0);
    const int width = average * 10 + 3, tall = height + 4;
    const int left = c.right ? 200 - width : 200, top = c.above ? 100 - tall : 100;
    EXPECT_EQ(lines[3], std::to_string(left) + " " + std::to_string(top) + " " + std::to_string(left + width) + " " +
                            std::to_string(top + tall));
  }
}

// WM_GETTEXT copies at most wParam - 1 characters and a terminator; wParam 0 copies
// nothing at all (the buffer keeps its first character).
TEST(KxdevhostPopup, TextOfThePopupWindow) {
  EXPECT_EQ(Popup({{L"message", L"50", L"50", L"0", L"Tip text"},
                   {L"gettext", L"0"},
                   {L"gettext", L"1"},
                   {L"gettext", L"4"},
                   {L"gettext", L"64"}}),
            (Lines{"popup-notify 500", "", "0|#", "0|", "3|Tip", "8|Tip text"}));
}

// A show delay keeps the popup hidden until it passes; an auto-close time ends it.
TEST(KxdevhostPopup, DelaysAndClosing) {
  const Lines delayed =
      Popup({{L"message", L"50", L"50", L"0", L"Later", L"400"}, {L"rect"}, {L"wait", L"800"}, {L"rect"}});
  ASSERT_EQ(delayed.size(), 5u);
  EXPECT_EQ(Lines(delayed.begin(), delayed.begin() + 4), (Lines{"", "none", "popup-notify 500", ""}));
  EXPECT_NE(delayed[4], "none");
  const Lines closing = Popup({{L"message", L"50", L"50", L"0", L"Brief", L"0", L"200"},
                               {L"wait", L"50"},
                               {L"rect"},
                               {L"wait", L"600"},
                               {L"rect"}});
  ASSERT_EQ(closing.size(), 6u);
  EXPECT_NE(closing[3], "none");
  EXPECT_EQ(closing[5], "none");
}
