// kx_add_test: FOCUS CLIPBOARD
// The run window of a rich-text report: WM_INITMENU sets the menu's states from the
// control's answers (header and footer shown, undo, cut and copy, paste) and from the run
// (updatable, retrieving, retrieve source, row insert, rows); with print preview on the
// editing and row commands are grayed and nothing else is touched.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cwchar>
#include <string>
#include <utility>
#include <vector>

#include "canvas/canvas_module.h"
#include "gvengine/gve_object.h"
#include "kxcommon/kc_base.h"
#include "kxsupport/clipboard.h"
#include "kxsupport/temp.h"
#include "kxsystem.h"
#include "layout/preview_request.h"
#include "shell/report_run.h"
#include "shell/run_window.h"
#include "shell/tests/run_host.h"

namespace {

SyIdeContext* Ide() { return painter_tests::RunHost(); }

// A rich-text report with a header and footer (or without), with two rows of its own (or
// none).
std::wstring RichReport(bool headerFooter, bool rows) {
  return std::wstring(L"release 17;\r\ngridvale(processing=7") + (headerFooter ? L"" : L" richtext.headerfooter=no") +
         L")\r\nheader(text=\"Top words\")\r\ndetail(text=\"Row <<who>>\")\r\nfooter(text=\"Bottom words\")\r\n"
         L"table(column=(type=char(20) name=who dbname=\"who\") retrieve=\"select who from t\")\r\n"
         L"column(band=detail id=1 name=Who)\r\n" +
         (rows ? L"data(\"ann\", \"bob\")\r\n" : L"");
}

// Every item the rich-text menu states name, in this order.
const UINT kItems[] = {5023, 5036, 5037, 1262, 1260, 5002, 1264, 1996, 5039, 1994, 1546,
                       1266, 2000, 2006, 5017, 5008, 5019, 2014, 5026, 5024, 5020, 5033};

class RunRichTextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(Ide(), nullptr);
    ini_ = kxsupport::FreshTempPath(L"gvrunrt", L"kx.ini");
    WritePrivateProfileStringW(L"gridvale", L"previewretrieve", L"0", ini_.c_str());
    KxsHostSetSettingsFile(ini_.c_str());
    menu_ = CreatePopupMenu();
    for (UINT id : kItems) AppendMenuW(menu_, MF_STRING, id, L"item");
  }
  void TearDown() override {
    if (sheet_ && IsWindow(sheet_)) DestroyWindow(sheet_);
    GveDestroyObject(report_);
    DestroyMenu(menu_);
    KxsHostSetSettingsFile(nullptr);
    DeleteFileW(ini_.c_str());
  }

  void Open(bool headerFooter, bool rows) {
    report_ = GveCreateFromSyntax(RichReport(headerFooter, rows).c_str(), nullptr, nullptr, 0);
    ASSERT_NE(report_, nullptr);
    GvRunRequest request{};
    request.report = report_;
    request.title = const_cast<wchar_t*>(L"Letters");
    sheet_ = PGVT_Create(nullptr, 1030, 0, &request, Ide());
    ASSERT_NE(sheet_, nullptr);
    run_ = PGVT_RunOfWindow(sheet_);
    ASSERT_NE(run_, nullptr);
    ASSERT_NE(run_->control, nullptr);
    ASSERT_EQ(run_->processing, 7);
    editor_ = GetWindow(run_->control, GW_CHILD);
    ASSERT_NE(editor_, nullptr);
    ASSERT_TRUE(kxsupport::PutClipboardText(run_->owner, nullptr));
    SendMessageW(editor_, EM_EMPTYUNDOBUFFER, 0, 0);
    SendMessageW(editor_, EM_SETSEL, 0, 0);
  }

  // WM_INITMENU, then the items' states in the order of kItems: "e" enabled, "g" grayed, a
  // following "+" when checked; one blank between items.
  std::string States() {
    SendMessageW(run_->owner, WM_INITMENU, reinterpret_cast<WPARAM>(menu_), 0);
    std::string shown;
    for (UINT id : kItems) {
      const UINT state = GetMenuState(menu_, id, MF_BYCOMMAND);
      if (!shown.empty()) shown += ' ';
      shown += (state & MF_GRAYED) ? 'g' : 'e';
      if (state & MF_CHECKED) shown += '+';
    }
    return shown;
  }
  // The control's plain text.
  std::wstring Shown() const {
    const LRESULT n = SendMessageW(run_->control, 3158, 0, 0);
    if (n < 0) return L"!";
    std::vector<wchar_t> buffer(static_cast<size_t>(n) + 1);
    SendMessageW(run_->control, 3159, buffer.size(), reinterpret_cast<LPARAM>(buffer.data()));
    return buffer.data();
  }
  // The state of one item after WM_INITMENU.
  std::string StateOf(UINT id) {
    const std::string all = States();
    for (size_t i = 0, at = 0; i < sizeof kItems / sizeof kItems[0]; ++i) {
      const size_t end = all.find(' ', at);
      if (kItems[i] == id) return all.substr(at, end == std::string::npos ? std::string::npos : end - at);
      at = end + 1;
    }
    return "?";
  }

  std::wstring ini_;
  HMENU menu_ = nullptr;
  GveObject* report_ = nullptr;
  HWND sheet_ = nullptr, editor_ = nullptr;
  GvReportRun* run_ = nullptr;
};

// The edit items follow the control's answers as the editor is typed in, selected and the
// clipboard filled; the run's other items keep their states meanwhile.
TEST_F(RunRichTextTest, EditItemsFollowTheControlsAnswers) {
  Open(true, true);
  // Not updatable (no update table); a retrieve source; the report's two rows; the
  // control's insert answer.
  ASSERT_EQ(SendMessageW(run_->control, 1320, 0, 0), 2);
  // Opened with its rows shown and the focus in the editor.
  EXPECT_EQ(Shown(), L"Row ann\r\nRow bob");
  EXPECT_EQ(GetFocus(), editor_);
  ASSERT_EQ(run_->notUpdatable, 1);
  ASSERT_EQ(run_->noRetrieveSource, 0);
  const std::string insert = run_->noRowInsert ? "g" : "e";
  // In the order of kItems: 5023 5036 5037 1262 1260 5002 1264 1996 5039 1994, 1546, then
  // 1266 2000 2006 5017 5008 5019 2014 5026 5024 5020 5033.
  EXPECT_EQ(States(), "e e g g g g g g g e " + insert + " e e e e e e e g g g g") << "nothing to undo, cut or paste";

  SendMessageW(editor_, WM_CHAR, L'x', 1);
  EXPECT_EQ(StateOf(5037), "e") << "the typing can be undone";
  EXPECT_EQ(StateOf(1262), "g");

  SendMessageW(editor_, EM_SETSEL, 0, 3);
  for (UINT id : {1262u, 1260u, 5002u}) EXPECT_EQ(StateOf(id), "e") << id;
  EXPECT_EQ(StateOf(1264), "g");

  ASSERT_TRUE(kxsupport::PutClipboardText(run_->owner, L"words"));
  EXPECT_EQ(StateOf(1264), "e");

  SendMessageW(editor_, EM_SETSEL, 0, 0);
  SendMessageW(editor_, EM_EMPTYUNDOBUFFER, 0, 0);
  EXPECT_EQ(States(), "e e g g g g e g g e " + insert + " e e e e e e e g g g g");
  ASSERT_TRUE(kxsupport::PutClipboardText(run_->owner, nullptr));
}

// Header/Footer (5036) shows the footer in the control and back; the item is checked while
// the control answers that its header or footer is shown.
TEST_F(RunRichTextTest, HeaderFooterIsCheckedWhileTheControlShowsIt) {
  Open(true, true);
  ASSERT_NE(run_->richTextHeader, 0);
  EXPECT_EQ(StateOf(5036), "e");
  SendMessageW(run_->owner, WM_COMMAND, 5036, 0);
  EXPECT_EQ(SendMessageW(run_->control, 3117, 0, 0), 2) << "the footer is shown";
  EXPECT_EQ(SendMessageW(run_->control, 3052, 0, 0), 1);
  EXPECT_EQ(StateOf(5036), "e+");
  SendMessageW(run_->owner, WM_COMMAND, 5036, 0);
  EXPECT_EQ(SendMessageW(run_->control, 3117, 0, 0), 0);
  EXPECT_EQ(StateOf(5036), "e");
}

// The run's own state: each field in turn grays its items and gives them back.
TEST_F(RunRichTextTest, RowItemsFollowTheRun) {
  Open(true, true);
  run_->noRowInsert = 0;
  const struct {
    const char* what;
    int32_t GvReportRun::*field;
    std::vector<UINT> grayed;
  } cases[] = {
      {"not updatable", &GvReportRun::notUpdatable, {1996, 5039}},
      {"retrieving", &GvReportRun::retrieving, {1996, 5039}},
      {"no retrieve source", &GvReportRun::noRetrieveSource, {1994}},
      {"no row insert", &GvReportRun::noRowInsert, {1546}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const int32_t kept = run_->*c.field;
    for (const auto& other : cases) run_->*other.field = 0;
    for (UINT id : c.grayed) EXPECT_EQ(StateOf(id), "e") << id;
    run_->*c.field = 1;
    for (UINT id : c.grayed) EXPECT_EQ(StateOf(id), "g") << id;
    for (UINT id : {1996u, 5039u, 1994u, 1546u}) {
      const bool named = std::find(c.grayed.begin(), c.grayed.end(), id) != c.grayed.end();
      EXPECT_EQ(StateOf(id), named ? "g" : "e") << id;
    }
    run_->*c.field = kept;
  }
}

// Without a header and footer Header/Footer is grayed; without rows Delete Row is.
TEST_F(RunRichTextTest, WithoutHeaderFooterOrRows) {
  Open(false, false);
  EXPECT_EQ(run_->richTextHeader, 0);
  EXPECT_EQ(SendMessageW(run_->control, 1320, 0, 0), 0);
  EXPECT_EQ(StateOf(5036), "g");
  EXPECT_EQ(StateOf(1266), "g");
  for (UINT id : {2000u, 2006u, 5017u}) EXPECT_EQ(StateOf(id), "e") << id;
}

// With print preview on: 5023 checked and the editing and row items grayed; the items the
// step does not name keep the states they had.
TEST_F(RunRichTextTest, PrintPreviewGraysEditingAndRows) {
  Open(true, true);
  for (UINT id : {5026u, 5024u, 5020u, 5033u}) EnableMenuItem(menu_, id, MF_BYCOMMAND | MF_ENABLED);
  ASSERT_TRUE(kxsupport::PutClipboardText(run_->owner, L"words"));
  SendMessageW(editor_, WM_CHAR, L'x', 1);
  SendMessageW(editor_, EM_SETSEL, 0, 1);
  pgvtModifyKeepFlag(run_, L"gridvale.print.preview=yes");
  ASSERT_EQ(pgvtDescribe(run_, L"gridvale.print.preview"), L"yes");
  EXPECT_EQ(States(), "e+ g g g g g g g g g g g g g g g g g e e e e");
  pgvtModifyKeepFlag(run_, L"gridvale.print.preview=no");
  EXPECT_EQ(StateOf(5023), "e");
  EXPECT_EQ(StateOf(5036), "e");
  EXPECT_EQ(StateOf(1266), "e");
  ASSERT_TRUE(kxsupport::PutClipboardText(run_->owner, nullptr));
}

}  // namespace
