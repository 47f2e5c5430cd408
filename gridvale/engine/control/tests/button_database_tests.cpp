// kx_add_test: DATABASE FOCUS PRINTER
// Report buttons that reach a real database and files, pressed with the mouse in a
// control window over an SQLite table: retrieve fills the rows, update writes the
// changed row (read back over ODBC), save rows as writes a text file read back by the
// text import, print sends the pages to the "KX PostScript" printer's file, and sort
// and filter apply what their dialogs were answered.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "control/report_ops.h"
#include "control/tests/paint_fixture.h"
#include "core/messages.h"
#include "core/notify.h"
#include "kxsupport/dialog_script.h"
#include "kxsupport/temp.h"
#include "layout/print_service.h"
#include "model/gridvale.h"
#include "model/output_facade.h"
#include "rowdata/tests/update_fixture.h"

namespace {

using kxsupport::Narrow;
using painttest::Pump;

// 300 x 100 client pixels: the header holds one button for each action, 30 pixels wide
// from x = 0 (retrieve, update, save rows as, print, sort, filter).
std::wstring ButtonReport(const std::wstring& table) {
  std::wstring text =
      L"release 17;\r\ngridvale(units=1 processing=0 color=16777215)\r\n"
      L"header(height=20)\r\ndetail(height=20)\r\nsummary(height=0)\r\nfooter(height=0)\r\n"
      L"table(column=(type=long name=id dbname=\"t.id\" key=yes update=yes) "
      L"column=(type=char(20) name=s dbname=\"t.s\" update=yes) retrieve=\"select t.id, t.s from t\" " +
      table + L")\r\n";
  const wchar_t* const names[] = {L"b_retrieve", L"b_update", L"b_save", L"b_print", L"b_sort", L"b_filter"};
  const int actions[] = {2, 13, 14, 15, 8, 9};
  for (int i = 0; i < 6; ++i)
    text += L"button(band=header text=\"" + std::wstring(names[i]) + L"\" action=\"" + std::to_wstring(actions[i]) +
            L"\" x=\"" + std::to_wstring(i * 32) + L"\" y=\"0\" height=\"18\" width=\"30\" name=" + names[i] + L")\r\n";
  return text +
         L"column(band=detail id=1 x=\"0\" y=\"2\" height=\"16\" width=\"40\" name=id tabsequence=10)\r\n"
         L"column(band=detail id=2 x=\"50\" y=\"2\" height=\"16\" width=\"100\" name=s tabsequence=20)\r\n";
}

const wchar_t kCreate[] = L"CREATE TABLE t (id INTEGER PRIMARY KEY, s VARCHAR(20) CHECK (length(s) <= 5))";
const wchar_t* const kTableRows[] = {L"INSERT INTO t VALUES (1, 'ann')", L"INSERT INTO t VALUES (2, 'bob')",
                                     L"INSERT INTO t VALUES (3, 'cy')"};

// What the host and the user were told.
std::vector<std::wstring> g_messages;
void __stdcall HearMessage(const GVInstance*, const wchar_t* text) { g_messages.push_back(text ? text : L""); }
std::vector<int32_t> g_results;  // the result of each 2356
LRESULT CALLBACK ButtonHost(HWND window, UINT, WPARAM wParam, LPARAM, void*, uint32_t) {
  GVInstance* instance = gvInstanceFromWindow(window);
  if (instance && HIWORD(wParam) == GV_NOTIFY_BUTTON_CLICKED)
    g_results.push_back(static_cast<int32_t>(instance->eventArgs[2]));
  return 0;
}

class DatabaseButtons : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string reason;
    auto db = retrievetest::TestDatabase(L"sqlite", L"kx_buttons_", &path_, &reason);
    ASSERT_TRUE(db) << reason;
    db_ = *db;
    ASSERT_TRUE(retrievetest::MakeTable(db_, L"t", kCreate, kTableRows));
    g_messages.clear();
    g_results.clear();
    gvSetMessageListener(&HearMessage);
  }
  void TearDown() override {
    gvSetMessageListener(nullptr);
    control_.reset();
    if (!path_.empty()) DeleteFileW(path_.c_str());
  }
  void Open(const std::wstring& table = L"update=\"t\" updatewhere=0") {
    control_ = std::make_unique<painttest::Control>(ButtonReport(table), 300, 100);
    ASSERT_TRUE(control_->ok()) << Narrow(control_->error);
    in_ = control_->instance;
    gvSetHostCallback(in_, &ButtonHost, 0);
    gvSetConnectionSetting(in_, 1, L"ODBC");
    for (int n = 2; n <= 7; ++n) gvSetConnectionSetting(in_, n, L"");
    const std::wstring params = L"ConnectString=" + retrievetest::Quoted(db_.connectString);
    gvSetConnectionSetting(in_, 8, params.c_str());
    UpdateWindow(control_->window);
    Pump();
  }
  // Clicks button `index` of the header while the script answers the dialogs it opens;
  // the result the host heard in 2356 (-99 when none came).
  int32_t Press(int index, const std::wstring& script = L"", std::vector<std::wstring>* lines = nullptr) {
    g_results.clear();
    {
      kxsupport::DialogScript watcher(
          script,
          [&](const std::wstring& line) {
            if (lines) lines->push_back(line);
          },
          0, 2000);
      painttest::Click(control_->window, index * 32 + 15, 8);
      UpdateWindow(control_->window);
      Pump();
    }
    return g_results.empty() ? -99 : g_results.back();
  }
  // The rows shown, "id|s" each.
  std::vector<std::wstring> Shown() {
    std::vector<std::wstring> out;
    for (int32_t row = 1; row <= gvReportRowCount(in_->report); ++row) {
      std::wstring line;
      for (int column = 1; column <= 2; ++column) {
        wchar_t* text = nullptr;
        gvGetItemStringEx(in_->report, row, column, 0, 0, &text, nullptr, nullptr, nullptr);
        line += (column > 1 ? L"|" : L"") + std::wstring(text ? text : L"-");
        if (text) KcPoolFree(in_->pool, text);
      }
      out.push_back(line);
    }
    return out;
  }
  std::vector<std::wstring> Table() {
    updatetest::Rows rows(db_);
    return rows.Query(L"select id, s from t order by id");
  }

  retrievetest::Database db_;
  std::wstring path_;
  std::unique_ptr<painttest::Control> control_;
  GVInstance* in_ = nullptr;
};

using Lines = std::vector<std::wstring>;

TEST_F(DatabaseButtons, RetrieveFillsTheRowsAndUpdateWritesTheChangedRow) {
  Open();
  EXPECT_TRUE(Shown().empty());
  EXPECT_EQ(Press(0), 3);
  EXPECT_EQ(Shown(), (Lines{L"1|ann", L"2|bob", L"3|cy"}));
  ASSERT_EQ(gvItemSetString(in_->rowData, in_, 0, 2, 2, L"bea"), 0);
  EXPECT_EQ(Press(1), 1);
  EXPECT_EQ(Table(), (Lines{L"1|ann", L"2|bea", L"3|cy"}));
  EXPECT_TRUE(g_messages.empty()) << Narrow(g_messages.front());
  // A second retrieve reads what the update wrote.
  EXPECT_EQ(Press(0), 3);
  EXPECT_EQ(Shown(), (Lines{L"1|ann", L"2|bea", L"3|cy"}));
  // A row the table refuses: the host hears -1, the table and the edited row stay.
  ASSERT_EQ(gvItemSetString(in_->rowData, in_, 0, 3, 2, L"toolong"), 0);
  EXPECT_EQ(Press(1, L"1|1|1"), -1);
  EXPECT_EQ(Table(), (Lines{L"1|ann", L"2|bea", L"3|cy"}));
  EXPECT_EQ(Shown(), (Lines{L"1|ann", L"2|bea", L"3|toolong"}));
}

TEST_F(DatabaseButtons, UpdateWithoutAnUpdateTableSaysSoAndWritesNothing) {
  Open(L"");
  ASSERT_EQ(Press(0), 3);
  ASSERT_EQ(gvItemSetString(in_->rowData, in_, 0, 1, 2, L"zed"), 0);
  Lines lines;
  EXPECT_EQ(Press(1, L"1", &lines), 0);
  wchar_t* text = gvLoadMessage(in_->pool, nullptr, 87, 0);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(g_messages, (Lines{text}));
  KcPoolFree(in_->pool, text);
  EXPECT_EQ(Table(), (Lines{L"1|ann", L"2|bob", L"3|cy"}));
}

TEST_F(DatabaseButtons, SaveRowsAsWritesTheChosenFileOrSaysItFailed) {
  Open();
  ASSERT_EQ(Press(0), 3);
  const std::wstring file = kxsupport::FreshTempPath(L"gvbutton", L"rows.txt");
  EXPECT_EQ(Press(2, L"1136=Text;1148=" + file + L";1"), 3);
  EXPECT_TRUE(g_messages.empty());
  // Read back by the text import into a report of the same columns.
  painttest::Control copy(ButtonReport(L""), 300, 100);
  ASSERT_TRUE(copy.ok());
  GVImportRequest request = {file.c_str(), 4};
  EXPECT_EQ(copy.instance->report->ImportFile(&request), 3);
  GVInstance* shown = in_;
  in_ = copy.instance;
  EXPECT_EQ(Shown(), (Lines{L"1|ann", L"2|bob", L"3|cy"}));
  in_ = shown;
  DeleteFileW(file.c_str());

  // A folder that does not exist: the user is told, and the host hears -1.
  const std::wstring nowhere = kxsupport::FreshTempPath(L"gvbutton", L"none") + L"\\rows.txt";
  EXPECT_EQ(Press(2, L"1136=Text;1148=" + nowhere + L";1|1"), -1);
  EXPECT_EQ(g_messages, (Lines{L"Save Rows As failed."}));
  EXPECT_EQ(GetFileAttributesW(nowhere.c_str()), INVALID_FILE_ATTRIBUTES);
  // A cancelled dialog writes nothing and says nothing.
  g_messages.clear();
  EXPECT_NE(Press(2, L"2"), -1);
  EXPECT_TRUE(g_messages.empty());
}

TEST_F(DatabaseButtons, PrintSendsTheRetrievedRowsToThePrintFile) {
  Open();
  ASSERT_EQ(Press(0), 3);
  const std::wstring file = kxsupport::FreshTempPath(L"gvbutton", L"job.ps");
  in_->print.fileName = gvInstanceStrDup(in_, file.c_str());
  EXPECT_EQ(Press(3), GV_PRINT_DONE);
  HANDLE handle = CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(handle, INVALID_HANDLE_VALUE);
  char head[4] = {};
  DWORD read = 0;
  ReadFile(handle, head, 4, &read, nullptr);
  CloseHandle(handle);
  EXPECT_EQ(std::string(head, read), "%!PS");
  DeleteFileW(file.c_str());
}

// Sort and filter with their dialogs answered: OK on the preset sort, a typed filter; a
// cancelled dialog leaves the rows as they were.
TEST_F(DatabaseButtons, SortAndFilterApplyTheirDialogsAnswers) {
  Open();
  ASSERT_EQ(Press(0), 3);
  struct Case {
    int button;
    const wchar_t* preset;  // a sort set before the click, or null
    const wchar_t* script;
    Lines rows;
  } cases[] = {
      {4, L"s D", L"1", {L"3|cy", L"2|bob", L"1|ann"}},          {4, nullptr, L"2", {L"3|cy", L"2|bob", L"1|ann"}},
      {5, nullptr, L"103=id <> 2;1", {L"3|cy", L"1|ann"}},       {5, nullptr, L"2", {L"3|cy", L"1|ann"}},
      {5, nullptr, L"103=   ;1", {L"3|cy", L"2|bob", L"1|ann"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Narrow(c.script));
    if (c.preset) {
      ASSERT_EQ(gvReportSetSortText(in_->report, c.preset), 1);
    }
    Press(c.button, c.script);
    EXPECT_EQ(Shown(), c.rows);
  }
  EXPECT_EQ(Table(), (Lines{L"1|ann", L"2|bob", L"3|cy"})) << "sorting and filtering write nothing";
}

}  // namespace
