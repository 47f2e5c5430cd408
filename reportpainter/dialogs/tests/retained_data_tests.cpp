// kx_add_test: FOCUS
// The Data Retained On Save dialog driven as a user drives it over a real SQLite file: the
// grid's columns made from the report's database columns, rows added and stored as the
// report's rows (written into the saved source), every row deleted removing them, Cancel,
// the Retrieve button of a report without a retrieve text, and the connection Retrieve
// opened closed again however the dialog ends.
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "canvas/canvas_module.h"
#include "dialogs/retained_data_dialog.h"
#include "gvengine/gve_control.h"
#include "gvengine/gve_object.h"
#include "gvnetengine/gvnetengine.h"
#include "kxcommon/kc_db.h"
#include "kxsupport/dialog_script.h"
#include "kxsupport/odbc.h"
#include "kxsupport/temp.h"
#include "layout/data_definition.h"
#include "layout/layout_writer.h"
#include "layout/report_loader.h"
#include "layout/tests/painter_context_fixture.h"

namespace {

// Three database columns and a computed one in second place.
const wchar_t kReport[] =
    L"release 17;\r\ngridvale(units=1 processing=0)\r\nheader(height=20)\r\ndetail(height=20)\r\n"
    L"summary(height=0)\r\nfooter(height=0)\r\n"
    L"table(column=(type=long name=a dbname=\"t.a\") column=(type=number name=twice compute=\"a * 2\") "
    L"column=(type=char(20) name=b dbname=\"t.b\") column=(type=number name=c dbname=\"t.c\") %ls)\r\n"
    L"column(band=detail id=1 x=\"1\" y=\"1\" height=\"16\" width=\"40\" name=a)\r\n";

// Puts the retrieve clause inside the table section of kReport; an empty string gives a report
// with no retrieve text. The buffer holds 4096 characters, which the report and clause together
// must fit.
std::wstring Report(const std::wstring& retrieve) {
  std::vector<wchar_t> text(4096);
  swprintf(text.data(), text.size(), kReport, retrieve.c_str());
  return text.data();
}

// The steps for the next dialog. There is one slot, so only one dialog can be scripted at a time.
std::function<void(HWND)> g_act;
// Runs from the dialog's own message loop while the call that opened the dialog is still blocking
// the test. Until the dialog is found it returns and leaves the timer running.
void CALLBACK Poll(HWND, UINT, UINT_PTR id, DWORD) {
  HWND dialog = kxsupport::FindProcessDialog(L"Data Retained On Save");
  if (!dialog) return;
  // Stopped before the steps run, since they may process messages and let the timer fire again.
  KillTimer(nullptr, id);
  auto act = std::move(g_act);
  // A moved-from function has an unspecified state, so the slot is emptied explicitly.
  g_act = nullptr;
  if (act) act(dialog);
  // A dialog the steps left open is cancelled: a failed step never hangs the test.
  if (IsWindow(dialog)) PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
}
// Call this just before the blocking dialog call. The steps may capture the test's locals by
// reference because they run before that call returns. An ASSERT inside them leaves only the
// steps, not the test.
void OnDialog(std::function<void(HWND)> act) {
  g_act = std::move(act);
  // With no window, the system picks the timer's id and hands it to Poll, which needs it to stop
  // the timer.
  SetTimer(nullptr, 0, 20, Poll);
}

// Sent, not posted, so the button's handler has finished when this returns and the next step sees
// its effect.
void Click(HWND dialog, int id) { SendMessageW(GetDlgItem(dialog, id), BM_CLICK, 0, 0); }

std::wstring Describe(HWND grid, const wchar_t* request) {
  wchar_t* answer = GveDescribeWindow(grid, request);
  // The answer is copied before it is freed; a null answer reads as an empty string.
  std::wstring value = answer ? answer : L"";
  GveFreeString(answer);
  return value;
}

int32_t Rows(HWND grid) { return static_cast<int32_t>(GveSendMessage(grid, GV_MSG_ROW_COUNT, 0, 0)); }

// Gives each test a new database file with two rows, a settings file that names it, and a painter
// context with no current transaction. Retrieve therefore has to open a connection of its own.
class RetainedData : public painter_tests::PainterContextTest {
 protected:
  void SetUp() override {
    PainterContextTest::SetUp();
    ASSERT_NE(GveRegisterControlClass(), 0);
    path_ = kxsupport::FreshTempPath(L"gvretain", L"rows.db");
    ini_ = kxsupport::FreshTempPath(L"gvretain", L"kx.ini");
    const std::wstring connect = L"DRIVER=SQLite3;Timeout=5000;Database=" + kxsupport::DriverPath(path_);
    KcDbTransaction* t = nullptr;
    KcDbTransInit(context_.pool, L"ODBC", L"", L"", L"", (L"ConnectString='" + connect + L"'").c_str(), 0, &t);
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(KcDbConnect(t, L"", L"", L"", 0), 1);
    KcDbExecImmediate(t, L"create table t (a integer, b varchar(20), c integer)");
    KcDbExecImmediate(t, L"insert into t values (1, 'one', 10)");
    KcDbExecImmediate(t, L"insert into t values (2, 'two', 20)");
    // Committed before release, so that the connection Retrieve opens later sees both rows.
    KcDbCommit(t);
    KcDbRelease(t);
    // The same connect string as above, this time where the connection made by Retrieve finds it.
    WritePrivateProfileStringW(L"Database", L"ConnectString", (L"ConnectString='" + connect + L"'").c_str(),
                               ini_.c_str());
    WritePrivateProfileStringW(L"Database", L"StayConnected", L"0", ini_.c_str());
    KxsHostSetSettingsFile(ini_.c_str());
    SySetCurrentTransaction(context_.ide, nullptr);
  }
  void TearDown() override {
    // The transaction and the settings path are cleared before the files go, and the base class is
    // torn down last because context_ belongs to it.
    SySetCurrentTransaction(context_.ide, nullptr);
    KxsHostSetSettingsFile(nullptr);
    DeleteFileW(ini_.c_str());
    DeleteFileW(path_.c_str());
    PainterContextTest::TearDown();
  }
  void Load(const std::wstring& source) {
    ASSERT_EQ(pgvReloadReport(&context_, source.c_str(), GV_RELOAD_SYNTAX), 0);
    ASSERT_TRUE(context_.layout && context_.layout->data);
    // Reset after loading, so that a later 1 can only come from the dialog.
    context_.modified = 0;
  }
  // Reads through the context on each call, because loading again may replace the layout; do not
  // keep the pointer across a Load.
  GvDataDefinition* Data() { return context_.layout->data; }
  std::wstring Written() {
    wchar_t* written = pgvPrepareSource(&context_);
    if (!written) return L"not written";
    // Copied first, as the written text belongs to the context's pool and is freed here.
    const std::wstring text = written;
    KcPoolFree(context_.pool, written);
    return text;
  }
  std::wstring path_, ini_;
};

TEST_F(RetainedData, RowsAddedAreStoredAndWrittenAndDeletingAllRemovesThem) {
  Load(Report(L"retrieve=\"select a, b, c from t\""));
  std::wstring names;
  bool retrieveShown = false;
  OnDialog([&](HWND dialog) {
    HWND grid = GetDlgItem(dialog, 115);
    ASSERT_NE(grid, nullptr);
    // Reads the button's own style bit; IsWindowVisible would also depend on whether its parents
    // are visible.
    retrieveShown = (GetWindowLongW(GetDlgItem(dialog, 113), GWL_STYLE) & WS_VISIBLE) != 0;
    // Grid columns are named after the zero-based place in the report. The computed column has
    // place 1 and gets no grid column, so the names run 0, 2, 3.
    names = Describe(grid, L"#1.name") + L" " + Describe(grid, L"#2.name") + L" " + Describe(grid, L"#3.name");
    // Each click on 110 adds a row, giving the two rows filled below. Cells left unset show that
    // incomplete rows can be stored too.
    Click(dialog, 110);
    Click(dialog, 110);
    GveSetItemString(grid, 1, 1, L"7");
    GveSetItemString(grid, 1, 2, L"seven");
    GveSetItemString(grid, 2, 1, L"8");
    Click(dialog, IDOK);
  });
  // Blocks until the steps have closed the dialog; 1 means OK.
  EXPECT_EQ(pgvDataRetainedDialog(&context_), 1);
  EXPECT_EQ(names, L"column_0 column_2 column_3");
  EXPECT_TRUE(retrieveShown);
  EXPECT_EQ(context_.modified, 1);
  // Checked first because a string cannot be built from null.
  ASSERT_NE(Data()->trailing, nullptr);
  EXPECT_NE(std::wstring(Data()->trailing).find(L"seven"), std::wstring::npos) << Data()->trailing;
  // The saved source carries the rows; loaded again, the dialog shows them.
  const std::wstring source = Written();
  EXPECT_NE(source.find(L"seven"), std::wstring::npos) << source;
  // Loading the written text proves the round trip: the rows now come from the source and not from
  // the earlier dialog.
  Load(source);
  ASSERT_NE(Data()->trailing, nullptr);
  int32_t shown = 0;
  std::wstring first;
  OnDialog([&](HWND dialog) {
    HWND grid = GetDlgItem(dialog, 115);
    shown = Rows(grid);
    wchar_t text[64] = {};
    GveGetItemString(grid, 1, 2, text, 64, 0, 0);
    first = text;
    // The bound of ten keeps a delete that has no effect from looping forever.
    for (int i = 0; i < 10 && Rows(grid) > 0; ++i) {
      // Row 1 is made current before each delete, because the rows move up and the button works on
      // the current row.
      GveSetCurrentCell(grid, 1, 1);
      Click(dialog, 111);
    }
    Click(dialog, IDOK);
  });
  EXPECT_EQ(pgvDataRetainedDialog(&context_), 1);
  EXPECT_EQ(first, L"seven");
  // With no rows left the stored data becomes null, not an empty text.
  EXPECT_EQ(Data()->trailing, nullptr);
  EXPECT_EQ(Written().find(L"seven"), std::wstring::npos);
}

TEST_F(RetainedData, CancelKeepsTheRowsAndClearAllEmptiesTheGrid) {
  Load(Report(L""));
  // This and the -1 below are the opposite of what is expected, so the test fails if the steps
  // never run.
  bool retrieveShown = true;
  int32_t after = -1;
  OnDialog([&](HWND dialog) {
    HWND grid = GetDlgItem(dialog, 115);
    retrieveShown = (GetWindowLongW(GetDlgItem(dialog, 113), GWL_STYLE) & WS_VISIBLE) != 0;
    Click(dialog, 110);
    Click(dialog, 112);
    Click(dialog, 117);
    after = Rows(grid);
    // A row is added after the clearing so that Cancel has something to discard.
    Click(dialog, 110);
    Click(dialog, IDCANCEL);
  });
  EXPECT_EQ(pgvDataRetainedDialog(&context_), 0);
  // A report without a retrieve text has no Retrieve button.
  EXPECT_FALSE(retrieveShown);
  EXPECT_EQ(after, 0);
  EXPECT_EQ(Data()->trailing, nullptr);
  EXPECT_EQ(context_.modified, 0);
}

TEST_F(RetainedData, TheConnectionRetrieveOpenedIsClosedOnEveryPath) {
  Load(Report(L"retrieve=\"select a, b, c from t\""));
  // OK, Cancel and the window destroyed without either.
  for (int path = 0; path < 3; ++path) {
    // Adds the path number to failure messages, as all three paths share the same checks.
    SCOPED_TRACE(path);
    int32_t rows = 0;
    bool connected = false;
    OnDialog([&](HWND dialog) {
      Click(dialog, 113);
      rows = Rows(GetDlgItem(dialog, 115));
      // Read while the dialog is open; the same field must be null again once it has closed.
      connected = context_.ide->transaction != nullptr;
      if (path == 0) Click(dialog, IDOK);
      if (path == 1) Click(dialog, IDCANCEL);
      // Ends the dialog without its OK or Cancel handling. The result is 0, as for Cancel, and the
      // connection must still be closed.
      if (path == 2) DestroyWindow(dialog);
    });
    const int16_t result = pgvDataRetainedDialog(&context_);
    EXPECT_EQ(result, path == 0 ? 1 : 0);
    EXPECT_EQ(rows, 2);
    EXPECT_TRUE(connected);
    EXPECT_EQ(context_.ide->transaction, nullptr);
  }
  // A connection that was open before stays open.
  KcDbTransaction* open = nullptr;
  KcDbTransInit(context_.pool, L"ODBC", L"", L"", L"",
                (L"ConnectString='DRIVER=SQLite3;Timeout=5000;Database=" + kxsupport::DriverPath(path_) + L"'").c_str(),
                0, &open);
  ASSERT_EQ(KcDbConnect(open, L"", L"", L"", 0), 1);
  // Made current before the dialog opens, so Retrieve uses this connection and does not own it.
  SySetCurrentTransaction(context_.ide, open);
  int32_t rows = 0;
  OnDialog([&](HWND dialog) {
    Click(dialog, 113);
    rows = Rows(GetDlgItem(dialog, 115));
    Click(dialog, IDCANCEL);
  });
  EXPECT_EQ(pgvDataRetainedDialog(&context_), 0);
  EXPECT_EQ(rows, 2);
  // Compares the pointer itself: the connection must be neither closed nor replaced.
  EXPECT_EQ(context_.ide->transaction, open);
  // Detached before release, so the context is not left pointing at a released transaction.
  SySetCurrentTransaction(context_.ide, nullptr);
  KcDbRelease(open);
}

}  // namespace
