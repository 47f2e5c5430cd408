#include "kxcommon/kc_base.h"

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
