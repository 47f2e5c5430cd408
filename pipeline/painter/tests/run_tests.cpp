// Running a pipeline: the meter as the engine drives it (status items, the Run/Stop button,
// the hours past a day, the governor's row and time limits stopping the run through the
// painter's Stop command with one message), and the manual-commit test over SQLite
// connections in both commit modes with every form of the "AutoCommit" setting.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/pipe_module.h"
#include "kxcommon/kc_db.h"
#include "kxpipeline/kxpipeline.h"
#include "kxpipepainter/kxpipepainter.h"
#include "kxsupport/odbc.h"
#include "kxsupport/temp.h"
#include "kxsupport/utf8.h"
#include "kxsystem.h"
#include "painter/execute.h"
#include "painter/meter.h"
#include "painter/tests/painter_test_support.h"

namespace {

using pdp_test::g_painter;
using pdp_test::Hear;
using pdp_test::Heard;
constexpr WNDPROC PainterProc = pdp_test::RunCommandProc;

// Plays the engine's part: the tests fill one meter record and pass it to PDP_Meter. A limit that
// is reached sends Stop to the painter window, whose procedure runs it on `painter_`, and the
// tests see `pipeline_.running` fall to 0.
class MeterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ide_ = KxsHostCreate(0);
    ASSERT_NE(ide_, nullptr);
    KxsHostReportStatus(1);
    KxsHostSetListener(Hear, &heard_);
    WNDCLASSW wc{};
    wc.lpfnWndProc = PainterProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"kxpp_run_test_painter";
    // The result is not looked at, because the class outlives a test. From the second test on the
    // call fails as already registered, and the window is made from the class that is there.
    RegisterClassW(&wc);
    window_ =
        CreateWindowExW(0, wc.lpszClassName, L"", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr, wc.hInstance, nullptr);
    ASSERT_NE(window_, nullptr);
    painter_.ide = ide_;
    painter_.pool = ide_->pool;
    painter_.instance = kxpp::ThisModule();
    painter_.painterWindow = window_;
    painter_.governorValues = &governor_;
    painter_.pipeline = &pipeline_;
    pipeline_.pool = ide_->pool;
    pipeline_.meter = &meter_;
    // The tests begin in the middle of a run, since a stop shows only as a change from 1 to 0.
    pipeline_.running = 1;
    meter_.ide = ide_;
    meter_.painter = &painter_;
    meter_.painterWindow = window_;
    // Set last, when the painter is filled in. Until then RunCommandProc leaves commands to the
    // default procedure.
    g_painter = &painter_;
  }
  // The painter pointer and the listener go first, as both reach members of this fixture. The
  // meter's items are kept by window handle, so they are dropped while the handle still names this
  // window.
  void TearDown() override {
    g_painter = nullptr;
    KxsHostSetListener(nullptr, nullptr);
    kxpp::ForgetMeterItems(window_);
    DestroyWindow(window_);
  }

  // Counts that are left out become 0, so a bare start event also clears the rows of the pass
  // before.
  void Event(int event, uint32_t read = 0, uint32_t handed = 0, uint32_t failed = 0) {
    meter_.event = event;
    meter_.rowsRead = read;
    meter_.rowsHanded = handed;
    meter_.rowsInError = failed;
    PDP_Meter(&meter_, 0);
  }
  std::wstring Item(int item) {
    intptr_t value = 0;
    if (!SyGetPainterToolbarItem(window_, item, &value) || !value) return L"<none>";
    return reinterpret_cast<const wchar_t*>(value);
  }

  SyIdeContext* ide_ = nullptr;
  HWND window_ = nullptr;
  Heard heard_;
  GovernorValues governor_{};
  PipelineDefinition pipeline_{};
  MeterRecord meter_{};
  PipelinePainter painter_{};
};

TEST_F(MeterTest, ShowsProgressAndSwapsTheRunButtonForStopAndBack) {
  for (const bool correcting : {false, true}) {
    SCOPED_TRACE(correcting ? "Update DB" : "Execute");
    const UINT run = correcting ? PDP_CMD_UPDATE_DB : PDP_CMD_EXECUTE;
    meter_.correcting = correcting ? 1 : 0;
    heard_.statuses.clear();
    Event(PL_METER_START);
    EXPECT_EQ(Item(0), L"Read: 0");
    EXPECT_EQ(Item(1), L"Written: 0");
    EXPECT_EQ(Item(2), L"Time 00:00:00");
    EXPECT_EQ(Item(3), L"");
    // The button is looked up by its own command, and the answer is the command it carries now:
    // Stop during the run, its own again afterwards.
    EXPECT_EQ(SyGetFrameToolbarButton(window_, run), static_cast<UINT>(PDP_CMD_STOP));
    Event(PL_METER_READ, 7, 5, 0);
    Event(PL_METER_WRITTEN, 7, 6, 2);
    EXPECT_EQ(Item(0), L"Read: 7");
    EXPECT_EQ(Item(1), L"Written: 4");  // handed on minus failed
    EXPECT_EQ(Item(3), L"Errors: 2");
    EXPECT_EQ(meter_.errorGridOpen, 1);
    // The passes end differently, so the codes differ: 8307 and then 8338 for the cancelled run,
    // 8307 and then 8339 for the finished one. Neither ending clears `running`.
    Event(correcting ? PL_METER_DONE : PL_METER_CANCELLED, 7, 6, 2);
    EXPECT_EQ(SyGetFrameToolbarButton(window_, run), run);
    EXPECT_EQ(heard_.statuses, (std::vector<uint32_t>{8307, correcting ? 8339u : 8338u}));
    EXPECT_TRUE(heard_.boxes.empty());
    EXPECT_EQ(pipeline_.running, 1);
    // The meter opened the error grid at the first failed row. The record is shared by both
    // passes, so the flag is reset for the second to prove it again.
    meter_.errorGridOpen = 0;
  }
}

TEST_F(MeterTest, ElapsedTimeCountsHoursPastADay) {
  struct Case {
    uint32_t milliseconds;
    const wchar_t* shown;
  } cases[] = {{0, L"Time 00:00:00"},
               {59999, L"Time 00:00:59"},
               {3599999, L"Time 00:59:59"},
               {86400000, L"Time 24:00:00"},
               {25 * 3600000u + 61000, L"Time 25:01:01"}};
  Event(PL_METER_START);
  for (const Case& c : cases) {
    // Moves the start back instead of waiting, and does so after the start event, which begins the
    // clock. Unsigned subtraction wraps, so this holds even when the machine has been up for less
    // than the case's time. Part seconds are dropped: 59999 ms shows 00:00:59.
    meter_.startTime = static_cast<int32_t>(GetTickCount() - c.milliseconds);
    Event(PL_METER_READ, 1, 0, 0);
    EXPECT_EQ(Item(2), c.shown) << c.milliseconds;
  }
}

TEST_F(MeterTest, RowLimitStopsAtExactlyTheLimitReadOrPastItWritten) {
  governor_.rowsFlag = 2;
  governor_.rowsLimit = 100;
  // After a read the count must equal the limit, so 100 stops and 101 does not. After a write it
  // must be past the limit, so 100 goes on and 101 stops.
  struct Case {
    int event;
    uint32_t handed;
    bool stops;
  } cases[] = {{PL_METER_READ, 99, false},
               {PL_METER_READ, 100, true},
               {PL_METER_READ, 101, false},
               {PL_METER_WRITTEN, 100, false},
               {PL_METER_WRITTEN, 101, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.event) + " " + std::to_string(c.handed));
    pipeline_.running = 1;
    heard_.boxes.clear();
    Event(PL_METER_START);
    // Rows read is set one higher than rows handed on, to show which count is compared. In the
    // first case 100 rows are read but 99 handed on, and the run goes on.
    Event(c.event, c.handed + 1, c.handed, 0);
    EXPECT_EQ(pipeline_.running, c.stops ? 0 : 1);
    EXPECT_EQ(heard_.boxes, c.stops
                                ? std::vector<std::wstring>{L"Pipeline stopped when limit of 100 rows was exceeded."}
                                : std::vector<std::wstring>{});
    EXPECT_EQ(pipeline_.message, nullptr);  // shown and freed
  }
  // Once stopped, the events of the rows still in hand stop nothing a second time.
  heard_.boxes.clear();
  // The last case left `running` at 0. Both events would stop a live run, with 100 handed on at a
  // read and 102 at a write, yet no box may appear.
  Event(PL_METER_READ, 103, 100, 0);
  Event(PL_METER_WRITTEN, 103, 102, 0);
  EXPECT_TRUE(heard_.boxes.empty());
}

TEST_F(MeterTest, TimeLimitStopsWhenReached) {
  governor_.timeFlag = 2;
  // Reaching the limit is enough, so a limit of zero stops with no time elapsed. For 01:00:30,
  // which is 3630 seconds, 3629 seconds go on and 7200 stop. The message names the limit, not the
  // time that passed.
  struct Case {
    int hours, minutes, seconds;
    uint32_t elapsed;
    bool stops;
    const wchar_t* text;
  } cases[] = {
      {0, 0, 0, 0, true, L"Pipeline stopped when time limit of 00:00:00 was exceeded."},
      {0, 1, 0, 59000, false, nullptr},
      {0, 1, 0, 60500, true, L"Pipeline stopped when time limit of 00:01:00 was exceeded."},
      {1, 0, 30, 3600000u + 29000, false, nullptr},
      {1, 0, 30, 2 * 3600000u, true, L"Pipeline stopped when time limit of 01:00:30 was exceeded."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.elapsed));
    // Bytes 8, 9 and 10 of the limit are its hours, minutes and seconds; the others stay zero.
    governor_.timeLimit[8] = static_cast<uint8_t>(c.hours);
    governor_.timeLimit[9] = static_cast<uint8_t>(c.minutes);
    governor_.timeLimit[10] = static_cast<uint8_t>(c.seconds);
    pipeline_.running = 1;
    heard_.boxes.clear();
    Event(PL_METER_START);
    meter_.startTime = static_cast<int32_t>(GetTickCount() - c.elapsed);
    Event(PL_METER_READ, 1, 0, 0);
    EXPECT_EQ(pipeline_.running, c.stops ? 0 : 1);
    EXPECT_EQ(heard_.boxes, c.stops ? std::vector<std::wstring>{c.text} : std::vector<std::wstring>{});
  }
}

// The manual-commit test over SQLite connections made with and without AutoCommit=1.
class ManualCommitTest : public ::testing::Test {
 protected:
  // A settings file of the test's own keeps the machine's settings out and lets the first case
  // find no AutoCommit at all.
  void SetUp() override {
    ide_ = KxsHostCreate(0);
    ASSERT_NE(ide_, nullptr);
    settings_ = kxsupport::FreshTempPath(L"kxpprun", L"kx.ini");
    ASSERT_TRUE(KxsHostSetSettingsFile(settings_.c_str()));
    database_ = kxsupport::FreshTempPath(L"kxpprun", L"commit.db");
    painter_.ide = ide_;
  }
  // The tests free their connections before this runs, because Windows does not delete a database
  // file that is still held open.
  void TearDown() override {
    KxsHostSetSettingsFile(nullptr);
    DeleteFileW(settings_.c_str());
    DeleteFileW(database_.c_str());
  }
  KcDbTransaction* Connect(bool autoCommit) {
    return pdp_test::ConnectSqlite(ide_->pool, database_, autoCommit ? L",AutoCommit=1" : L"");
  }

  SyIdeContext* ide_ = nullptr;
  std::wstring settings_, database_;
  PipelinePainter painter_{};
};

TEST_F(ManualCommitTest, AsksTheConnectionOnlyWhenTheSettingSaysAutomatic) {
  // Yes, true and 1 count as automatic, with yes tried in both cases. Near misses such as "01" and
  // "2" count as manual, as do an empty and an unwritten setting.
  struct Case {
    const wchar_t* setting;  // null: not written
    bool manualOnAutomatic;  // the answer over a connection that commits each statement
  } cases[] = {{nullptr, true}, {L"0", true},  {L"YES", false}, {L"yes", false}, {L"True", false},
               {L"1", false},   {L"01", true}, {L"2", true},    {L"no", true},   {L"", true}};
  KcDbTransaction* automatic = Connect(true);
  KcDbTransaction* manual = Connect(false);
  ASSERT_NE(automatic, nullptr);
  ASSERT_NE(manual, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(kxsupport::Narrow(c.setting ? c.setting : L"(unset)"));
    // The unwritten case must stay first in the table: a written setting remains in the file, and
    // later passes only replace it.
    if (c.setting) SyProfileWriteString(ide_, L"database", L"AutoCommit", c.setting);
    EXPECT_EQ(kxpp::ManualCommit(&painter_, automatic), c.manualOnAutomatic);
    // A connection that does not commit by itself needs manual commits whatever the setting says.
    EXPECT_TRUE(kxpp::ManualCommit(&painter_, manual));
  }
  KcDbTransFree(automatic);
  KcDbTransFree(manual);
}

TEST_F(ManualCommitTest, TheRunOpensATransactionByTheSettingAndTheCommitFactor) {
  // The flag is 0 only when setting and connection are both automatic and the commit factor is 1.
  // Raising the factor to 10 opens a transaction on the same connection, since several rows must
  // then share one commit.
  struct Case {
    const wchar_t* setting;
    bool automaticConnection;
    int32_t commitFactor;
    int32_t flag;  // what the engine gets: 1 when the painter opened a transaction
  } cases[] = {{L"0", true, 1, 1},    {L"YES", true, 1, 0}, {L"YES", true, 10, 1},
               {L"YES", false, 1, 1}, {L"no", true, 1, 1},  {L"0", false, 100, 1}};
  KcDbTransaction* setup = Connect(false);
  ASSERT_TRUE(KcDbExecImmediate(setup, L"create table marks (n integer)"));
  // This connection does not commit by itself, so without the commit the table would be lost to
  // the connections opened below.
  KcDbCommit(setup);
  KcDbTransFree(setup);
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(kxsupport::Narrow(c.setting) + (c.automaticConnection ? " automatic " : " manual ") +
                 std::to_string(c.commitFactor));
    SyProfileWriteString(ide_, L"database", L"AutoCommit", c.setting);
    KcDbTransaction* destination = Connect(c.automaticConnection);
    ASSERT_NE(destination, nullptr);
    PipelineDefinition pipeline{};
    pipeline.destinationConnection = destination;
    pipeline.commitFactor = c.commitFactor;
    painter_.pipeline = &pipeline;
    EXPECT_EQ(kxpp::OpenRunTransaction(&painter_), c.flag);
    // A row written now stays after a rollback only when no transaction holds it.
    const std::wstring insert = L"insert into marks values (" + std::to_wstring(++n) + L")";
    ASSERT_TRUE(KcDbExecImmediate(destination, insert.c_str())) << kxsupport::Narrow(destination->message);
    KcDbRollback(destination);
    const std::wstring remove = L"delete from marks where n = " + std::to_wstring(n);
    ASSERT_TRUE(KcDbExecImmediate(destination, remove.c_str()));
    // The delete counts what the rollback left: 1 row if the insert was committed at once, 0 if a
    // transaction held it. A new `n` in each pass keeps rows of other passes out of the count.
    EXPECT_EQ(KcDbRowCount(destination), c.flag ? 0 : 1);
    KcDbCommit(destination);
    // The pipeline is local to this pass, so the painter must not keep its address.
    painter_.pipeline = nullptr;
    KcDbTransFree(destination);
  }
}

}  // namespace
