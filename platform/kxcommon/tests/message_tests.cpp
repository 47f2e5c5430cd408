#include "kxcommon/kc_base.h"
#include "kxcommon/kc_dialogs.h"

#include <gtest/gtest.h>
#include <windows.h>

// Test runs are quiet: a message box must answer at once with the default and leave
// its text for the caller instead of waiting on a dialog.
TEST(Quiet, MessageBoxAnswersDefaultAndKeepsText) {
  ASSERT_EQ(KcIsQuiet(), 1);
  KcClearLastMessage();
  EXPECT_EQ(KcMessageBox(nullptr, L"Disk full \u00e9", L"Test", MB_YESNO, IDNO), IDNO);
  EXPECT_STREQ(KcLastMessage(), L"Disk full \u00e9");
  KcClearLastMessage();
  EXPECT_STREQ(KcLastMessage(), L"");
}

// A quiet property sheet answers as a cancel without making a window; pages it cannot
// show (none, too many, a null list) are refused.
TEST(Quiet, PropertySheetCancels) {
  ASSERT_EQ(KcIsQuiet(), 1);
  const KcPropertyPage page = {GetModuleHandleW(nullptr), 1, nullptr, 0};
  EXPECT_EQ(KcPropertySheetShow(nullptr, L"Test", &page, 1), 0);
  EXPECT_EQ(FindWindowW(nullptr, L"Properties for Test"), nullptr);
  EXPECT_EQ(KcPropertySheetShow(nullptr, L"Test", &page, 0), -1);
  EXPECT_EQ(KcPropertySheetShow(nullptr, L"Test", &page, 17), -1);
  EXPECT_EQ(KcPropertySheetShow(nullptr, L"Test", nullptr, 1), -1);
}
