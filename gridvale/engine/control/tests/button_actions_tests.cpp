// kx_add_test: FOCUS
// Report buttons clicked with the mouse: the host hears 2355 and 2356 with the row, the
// button's name and the action's result, may refuse the action, and the actions insert,
// append and delete rows and move the report by pages; disabled buttons do nothing and
// a button that suppresses its events acts without them.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "control/report_ops.h"
#include "control/tests/paint_fixture.h"
#include "core/notify.h"
#include "kxsupport/process.h"
#include "kxsupport/utf8.h"
#include "rowstore/table_data.h"

namespace {

using kxsupport::Narrow;
using painttest::Click;
using painttest::Pump;

// 200 x 100 client pixels: the header 0-20 holds the page and append buttons, rows of 24
// from 20 carry their own insert and delete buttons.
const wchar_t kReport[] =
    L"release 17;\r\ngridvale(units=1 processing=0 color=16777215)\r\n"
    L"header(height=20)\r\ndetail(height=24)\r\nsummary(height=0)\r\nfooter(height=8)\r\n"
    L"table(column=(type=char(20) name=a dbname=\"a\") retrieve=\"select a from t\")\r\n"
    L"button(band=header text=\"Next\" action=\"4\" x=\"0\" y=\"0\" height=\"18\" width=\"30\" name=b_next)\r\n"
    L"button(band=header text=\"Prior\" action=\"5\" x=\"32\" y=\"0\" height=\"18\" width=\"30\" name=b_prior)\r\n"
    L"button(band=header text=\"First\" action=\"6\" x=\"64\" y=\"0\" height=\"18\" width=\"30\" name=b_first)\r\n"
    L"button(band=header text=\"Last\" action=\"7\" x=\"96\" y=\"0\" height=\"18\" width=\"30\" name=b_last)\r\n"
    L"button(band=header text=\"Add\" action=\"11\" x=\"128\" y=\"0\" height=\"18\" width=\"30\" name=b_append)\r\n"
    L"button(band=header text=\"Off\" action=\"11\" x=\"160\" y=\"0\" height=\"18\" width=\"18\" name=b_off "
    L"enabled=no)\r\n"
    L"button(band=header text=\"Q\" action=\"11\" x=\"180\" y=\"0\" height=\"18\" width=\"18\" name=b_quiet "
    L"suppresseventprocessing=yes)\r\n"
    L"column(band=detail id=1 x=\"0\" y=\"2\" height=\"16\" width=\"60\" name=a tabsequence=10)\r\n"
    L"button(band=detail text=\"Ins\" action=\"12\" x=\"100\" y=\"2\" height=\"18\" width=\"40\" name=b_ins)\r\n"
    L"button(band=detail text=\"Del\" action=\"10\" x=\"150\" y=\"2\" height=\"18\" width=\"40\" name=b_del)\r\n"
    L"data(\"r1\", \"r2\", \"r3\", \"r4\", \"r5\", \"r6\", \"r7\", \"r8\", \"r9\")\r\n";

struct Heard {
  int code;
  int32_t row;
  std::string name;
  int32_t result;
};
std::vector<Heard> g_heard;
int g_refuse = 0;  // the code of the button the host refuses, 0 none

LRESULT CALLBACK ListeningHost(HWND window, UINT, WPARAM wParam, LPARAM, void*, uint32_t) {
  GVInstance* instance = gvInstanceFromWindow(window);
  const int code = HIWORD(wParam);
  if (code != GV_NOTIFY_BUTTON_CLICKING && code != GV_NOTIFY_BUTTON_CLICKED) return 0;
  const auto* name = reinterpret_cast<const wchar_t*>(static_cast<uintptr_t>(instance->eventArgs[1]));
  g_heard.push_back({code, static_cast<int32_t>(instance->eventArgs[0]), name ? Narrow(name) : "",
                     static_cast<int32_t>(instance->eventArgs[2])});
  if (code == GV_NOTIFY_BUTTON_CLICKING && g_refuse) gvSetNotifyAnswer(instance, 1);
  return 0;
}

class Buttons : public ::testing::Test {
 protected:
  void SetUp() override {
    control = std::make_unique<painttest::Control>(kReport, 200, 100);
    ASSERT_TRUE(control->ok()) << Narrow(control->error);
    instance = control->instance;
    gvSetHostCallback(instance, &ListeningHost, 0);
    g_heard.clear();
    g_refuse = 0;
    UpdateWindow(control->window);
    Pump();
  }
  std::string Rows() {
    std::string rows;
    const int32_t count = gvReportRowCount(instance->report);
    for (int32_t row = 1; row <= count; ++row) {
      wchar_t* text = nullptr;
      gvGetItemStringEx(instance->report, row, 1, 0, 0, &text, nullptr, nullptr, nullptr);
      rows += text ? Narrow(text) : std::string("-");
      rows += ' ';
      if (text) KcPoolFree(instance->pool, text);
    }
    return rows;
  }
  void Press(int x, int y) {
    Click(control->window, x, y);
    UpdateWindow(control->window);
    Pump();
  }
  std::unique_ptr<painttest::Control> control;
  GVInstance* instance = nullptr;
};

TEST_F(Buttons, RowButtonsInsertAndDeleteTheirOwnRowAndTellTheHost) {
  Press(160, 50);  // Del of the second row
  EXPECT_EQ(Rows(), "r1 r3 r4 r5 r6 r7 r8 r9 ");
  ASSERT_EQ(g_heard.size(), 2u);
  EXPECT_EQ(g_heard[0].code, GV_NOTIFY_BUTTON_CLICKING);
  EXPECT_EQ(g_heard[0].row, 2);
  EXPECT_EQ(g_heard[0].name, "b_del");
  EXPECT_EQ(g_heard[1].code, GV_NOTIFY_BUTTON_CLICKED);
  EXPECT_EQ(g_heard[1].row, 2);
  EXPECT_EQ(g_heard[1].result, 0);

  g_heard.clear();
  Press(110, 30);  // Ins of the first row: a new row before it
  EXPECT_EQ(Rows(), "- r1 r3 r4 r5 r6 r7 r8 r9 ");
  ASSERT_EQ(g_heard.size(), 2u);
  EXPECT_EQ(g_heard[1].name, "b_ins");
  EXPECT_EQ(g_heard[1].result, 1) << "the new row";

  g_heard.clear();
  Press(140, 8);  // Add in the header appends
  EXPECT_EQ(gvReportRowCount(instance->report), 10);
  EXPECT_EQ(Rows().substr(Rows().size() - 2), "- ");
  ASSERT_EQ(g_heard.size(), 2u);
  EXPECT_EQ(g_heard[1].name, "b_append");
  EXPECT_EQ(g_heard[1].result, 10);
}

TEST_F(Buttons, AHostThatRefusesTheClickKeepsTheActionFromRunning) {
  g_refuse = 1;
  Press(160, 50);
  EXPECT_EQ(Rows(), "r1 r2 r3 r4 r5 r6 r7 r8 r9 ");
  ASSERT_EQ(g_heard.size(), 1u) << "no 2356 after a refusal";
  EXPECT_EQ(g_heard[0].code, GV_NOTIFY_BUTTON_CLICKING);
}

TEST_F(Buttons, DisabledButtonsDoNothingAndQuietOnesActUnheard) {
  Press(168, 8);  // enabled=no
  EXPECT_EQ(gvReportRowCount(instance->report), 9);
  EXPECT_TRUE(g_heard.empty());
  Press(188, 8);  // suppresseventprocessing=yes
  EXPECT_EQ(gvReportRowCount(instance->report), 10);
  EXPECT_TRUE(g_heard.empty());
}

TEST_F(Buttons, PageButtonsMoveTheFirstRowShown) {
  GVTableData* data = instance->rowData;
  EXPECT_EQ(data->firstShownRow, 0);
  Press(10, 8);  // Next
  const int32_t page = data->firstShownRow;
  EXPECT_GT(page, 0);
  Press(110, 8);  // Last
  EXPECT_GT(data->firstShownRow, page);
  const int32_t last = data->firstShownRow;
  Press(40, 8);  // Prior
  EXPECT_LT(data->firstShownRow, last);
  Press(70, 8);  // First
  EXPECT_EQ(data->firstShownRow, 0);
  ASSERT_EQ(g_heard.size(), 8u);
  for (size_t i = 0; i < g_heard.size(); ++i)
    EXPECT_EQ(g_heard[i].code, i % 2 ? GV_NOTIFY_BUTTON_CLICKED : GV_NOTIFY_BUTTON_CLICKING) << i;
}

// A button held down is drawn pushed, at its own row only, and released it looks as before.
TEST_F(Buttons, AHeldButtonIsDrawnPushedAtItsRow) {
  auto face = [&](int top) {
    painttest::Dib dib(200, 100);
    control->Print(dib);
    std::vector<COLORREF> pixels;
    for (int y = top; y < top + 18; ++y)
      for (int x = 150; x < 190; ++x) pixels.push_back(dib.Pixel(x, y));
    return pixels;
  };
  auto differing = [](const std::vector<COLORREF>& a, const std::vector<COLORREF>& b) {
    int count = 0;
    for (size_t i = 0; i < a.size(); ++i) count += a[i] != b[i];
    return count;
  };
  const auto up = face(22), upNext = face(46);
  painttest::Post(control->window, WM_LBUTTONDOWN, MK_LBUTTON, 160, 30);
  Pump();
  EXPECT_GT(differing(up, face(22)), 20) << "the pushed frame and the moved text";
  EXPECT_EQ(differing(upNext, face(46)), 0) << "the same button on the next row stays up";
  painttest::Post(control->window, WM_LBUTTONUP, 0, 160, 30);
  Pump();
  EXPECT_EQ(differing(up, face(22)), 0) << "released, it is drawn up again";
}

// gvtool clicks a button by its name and row and prints what the host heard (a header
// button acts for the current row, the first); an answer of the host to 2355 keeps the
// action from running.
TEST(ButtonTool, ClicksByNamePrintTheButtonEvents) {
  const auto run = kxsupport::RunProcess(
      kxsupport::ProgramDir() + L"gvtool.exe",
      {L"-", L"--click", L"b_del", L"3", L"-d", L"evaluate(\"rowcount()\", 1)", L"--click", L"b_next", L"--click",
       L"b_none", L"--on", L"2355", L"1", L"--click", L"b_append", L"-d", L"evaluate(\"rowcount()\", 1)"},
      Narrow(kReport));
  EXPECT_EQ(run.exitCode, 0u) << run.out;
  // The --on listener prints the name argument as the word it is, after the tool's line.
  const std::string out = run.out;
  const std::string start =
      "EVENT 2355 3 b_del action=10\nEVENT 2356 3 b_del action=10 result=0\n8\n"
      "EVENT 2355 1 b_next action=4\nEVENT 2356 1 b_next action=4 result=1\n!\n"
      "EVENT 2355 1 b_append action=11\nEVENT 2355 1 ";
  EXPECT_EQ(out.substr(0, start.size()), start) << out;
  EXPECT_EQ(out.substr(out.size() - 2), "8\n") << "the refused append added no row: " << out;
}

}  // namespace
