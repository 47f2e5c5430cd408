// kx_add_test: FOCUS
// The error dialog, help and the system-error record.
#include <gtest/gtest.h>

#include <string>

#include "core/instance_api.h"
#include "core/module_init.h"
#include "kxcommon/kc_base.h"
#include "kxsupport/dialog_script.h"
#include "layout/error_dialog.h"
#include "layout/help.h"
#include "layout/system_calls.h"
#include "model/gridvale.h"
#include "rowstore/table_data.h"

namespace {

GVInstance* newInstance() {
  GVInstance* instance = gvNewInstance(nullptr);
  // Style 0 leaves GV_STYLE_DATA_ONLY unset. With that bit set no dialog appears, as the
  // window-less case below checks by setting it itself.
  if (instance) instance->style = 0;
  return instance;
}

// What the shown dialog held: which of its two texts was visible, and that text.
struct Seen {
  bool shown = false;
  bool longTextVisible = false;
  bool shortTextVisible = false;
  std::wstring text;
  std::wstring caption;
};
// A timer callback gets no context argument, so it hands its findings back to Show through this
// global.
Seen g_seen;

// Looks at the dialog from inside its modal loop, then closes it.
void CALLBACK closeDialog(HWND, UINT, UINT_PTR timer, DWORD) {
  HWND dialog = kxsupport::FindProcessDialog(nullptr);
  // The timer may fire before the dialog exists. Returning without killing it lets the next tick
  // look again.
  if (!dialog) return;
  // Once the dialog is found the timer stops, so the texts are captured a single time.
  KillTimer(nullptr, timer);
  g_seen.shown = true;
  g_seen.longTextVisible = IsWindowVisible(GetDlgItem(dialog, 110)) != 0;
  g_seen.shortTextVisible = IsWindowVisible(GetDlgItem(dialog, 111)) != 0;
  wchar_t text[512] = {};
  // Control 110 holds the long text and 111 the short one; only the visible one is read.
  GetDlgItemTextW(dialog, g_seen.longTextVisible ? 110 : 111, text, 512);
  g_seen.text = text;
  GetWindowTextW(dialog, text, 512);
  g_seen.caption = text;
  // The message is posted, not sent, so this callback returns before the dialog handles OK and
  // closes.
  PostMessageW(dialog, WM_COMMAND, IDOK, 0);
}

class ErrorDialog : public ::testing::Test {
 protected:
  void SetUp() override { gvModuleInit(GetModuleHandleW(nullptr)); }
  void TearDown() override {
    // The tests switch quiet mode off, so it goes back on here whatever a test left behind.
    KcSetQuiet(1);
    gvModuleTerm();
  }
  Seen Show(GVInstance* instance, const std::wstring& message) {
    g_seen = Seen{};
    // The timer belongs to no window, so it needs a message loop to fire. The dialog's modal loop
    // supplies it while gvShowErrorDialog blocks.
    const UINT_PTR timer = SetTimer(nullptr, 0, 10, closeDialog);
    gvShowErrorDialog(instance, message.c_str());
    // When no dialog came up the callback never stopped the timer. After a shown dialog it is
    // already gone and this call merely fails.
    KillTimer(nullptr, timer);
    return g_seen;
  }
};

TEST_F(ErrorDialog, ShortMessagesShowInTheStaticTextLongOnesInTheEdit) {
  KcSetQuiet(0);
  GVInstance* instance = newInstance();
  ASSERT_NE(instance, nullptr);
  // Exactly kGvErrorDialogShortText characters is the longest message for the static text; one
  // character more, added below, moves it to the edit.
  const std::wstring hundred(kGvErrorDialogShortText, L'a');
  Seen seen = Show(instance, hundred);
  ASSERT_TRUE(seen.shown);
  EXPECT_TRUE(seen.shortTextVisible);
  EXPECT_FALSE(seen.longTextVisible);
  EXPECT_EQ(seen.text, hundred);
  EXPECT_EQ(seen.caption, L"Gridvale Error");
  // With messageTitle set the caption is that title; without one it was the default checked above.
  instance->messageTitle = gvInstanceStrDup(instance, L"Orders");
  seen = Show(instance, hundred + L"b");
  ASSERT_TRUE(seen.shown);
  EXPECT_TRUE(seen.longTextVisible);
  EXPECT_FALSE(seen.shortTextVisible);
  EXPECT_EQ(seen.text, hundred + L"b");
  EXPECT_EQ(seen.caption, L"Orders");
  gvDestroyInstance(instance);
}

TEST_F(ErrorDialog, NothingIsShownWhenQuietSilentOrWindowLess) {
  GVInstance* instance = newInstance();
  ASSERT_NE(instance, nullptr);
  KcSetQuiet(1);
  EXPECT_FALSE(Show(instance, L"quiet").shown);
  KcSetQuiet(0);
  instance->modeFlags |= GV_MODE_NOUSERPROMPT;
  EXPECT_FALSE(Show(instance, L"no prompts").shown);
  instance->modeFlags &= ~GV_MODE_NOUSERPROMPT;
  instance->style |= GV_STYLE_DATA_ONLY;
  EXPECT_FALSE(Show(instance, L"window-less").shown);
  gvDestroyInstance(instance);
}

TEST_F(ErrorDialog, HelpWithoutAFileDoesNothing) {
  GVInstance* instance = newInstance();
  ASSERT_NE(instance, nullptr);
  EXPECT_EQ(gvShowHelp(instance, L"12"), 0);
  EXPECT_EQ(gvShowHelp(nullptr, nullptr), 0);
  gvDestroyInstance(instance);
}

TEST_F(ErrorDialog, HtmlHelpComesFromTheSystemDirectoryOnly) {
  GVInstance* instance = newInstance();
  ASSERT_NE(instance, nullptr);
  // The help file does not exist, so the test rests on where the help control is loaded from and
  // not on a topic opening.
  instance->helpFile = gvInstanceStrDup(instance, L"Z:\\nowhere\\missing.chm>main");
  instance->helpKind = 1;
  const int result = gvShowHelp(instance, L"7");
  HMODULE loaded = GetModuleHandleW(L"hhctrl.ocx");
  if (result == 1) {
    ASSERT_NE(loaded, nullptr);
    wchar_t path[MAX_PATH] = {}, system[MAX_PATH] = {};
    GetModuleFileNameW(loaded, path, MAX_PATH);
    GetSystemDirectoryW(system, MAX_PATH);
    // Only the leading part as long as the system directory is compared, without regard to case,
    // since the module's path goes on with its file name.
    EXPECT_EQ(_wcsnicmp(path, system, wcslen(system)), 0) << path;
  } else {
    EXPECT_EQ(result, 0);  // no HTML Help on this system
  }
  gvDestroyInstance(instance);
}

TEST(SysError, WrappedCallsKeepTheirOutcome) {
  GVSysError error;
  EXPECT_EQ(error.Code(), 0u);
  EXPECT_EQ(error.Message(), nullptr);
  // 0x1234 is expected to name no window, so the call fails with an error code that is known
  // beforehand.
  EXPECT_FALSE(error.InvalidateRect(reinterpret_cast<HWND>(0x1234), nullptr, FALSE));
  EXPECT_EQ(error.Code(), static_cast<uint32_t>(ERROR_INVALID_WINDOW_HANDLE));
  ASSERT_NE(error.Message(), nullptr);
  EXPECT_GT(wcslen(error.Message()), 0u);
  GVSysError copy;
  // The message is copied into a buffer of its own, so both records can free theirs when they go
  // out of scope.
  copy.Assign(error);
  EXPECT_EQ(copy.Code(), error.Code());
  EXPECT_STREQ(copy.Message(), error.Message());
  EXPECT_TRUE(error.InvalidateRect(nullptr, nullptr, FALSE));  // the whole desktop
  EXPECT_EQ(error.Code(), 0u);
  EXPECT_EQ(error.Message(), nullptr);
  EXPECT_NE(error.LoadCursor(nullptr, IDC_ARROW), nullptr);
  EXPECT_EQ(error.Code(), 0u);
}

}  // namespace
