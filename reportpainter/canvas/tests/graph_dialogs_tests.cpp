// kx_add_test: FOCUS
// The graph gob's defaults and three-dimensional dialogs: the gobs they refuse without a
// dialog, and the real dialog windows answered by a script over a graph of the engine,
// read back from the graph.
#include <windows.h>

#include <gtest/gtest.h>

#include <cwchar>
#include <string>
#include <vector>

#include "canvas_fixture.h"
#include "gvengine/gve_graph.h"
#include "gvengine/gve_graph_dialogs.h"
#include "kxsupport/dialog_script.h"

namespace {

using canvas_tests::CanvasTest;

class GraphDialogsTest : public CanvasTest {
 protected:
  void SetUp() override {
    CanvasTest::SetUp();
    engine_ = LoadLibraryW(L"gvnetengine.dll");
    ASSERT_NE(engine_, nullptr);
    kxDrawSetUnits(canvas_, 1);
    graph_ = kxDrawGraph(canvas_, nullptr, nullptr, nullptr, nullptr, 10, 20, 310, 220, 6, 0xFF, 0xFFFFFF, 0);
    ASSERT_NE(graph_, nullptr);
    handle_ = kxDrawGraphGetHandle(canvas_, graph_);
    ASSERT_NE(handle_, nullptr);
  }
  void TearDown() override {
    CanvasTest::TearDown();
    if (engine_) FreeLibrary(engine_);
  }
  // Runs `call` while `script` answers the dialogs; the recorded lines.
  template <class F>
  std::vector<std::wstring> Answered(const std::wstring& script, F call) {
    std::vector<std::wstring> lines;
    {
      kxsupport::DialogScript dialogs(script, [&](const std::wstring& line) { lines.push_back(line); });
      call();
    }
    return lines;
  }
  int32_t Get(int (*get)(void*, int32_t*)) {
    int32_t value = -99;
    get(handle_, &value);
    return value;
  }

  HMODULE engine_ = nullptr;
  KXDrawGob* graph_ = nullptr;
  void* handle_ = nullptr;
};

TEST_F(GraphDialogsTest, GobsWithoutAGraphAnswerZeroWithoutADialog) {
  KXDrawGob* text = Text(nullptr, 0, 0, 20, 10);
  KXDrawGob* empty = kxDrawGraphCopy(canvas_, nullptr, nullptr, 0, 0, 50, 50, nullptr, 0);
  wchar_t buffer[156] = L"Sales";
  const std::vector<std::wstring> lines = Answered(L"1|1|1|1|1|1", [&] {
    for (KXDrawGob* gob : {text, empty, static_cast<KXDrawGob*>(nullptr)}) {
      EXPECT_EQ(kxDrawGraphDefDlg(canvas_, gob, buffer, 1, 2, 3), 0);
      EXPECT_EQ(kxDrawGraph3DDlg(canvas_, gob, buffer, 1), 0);
    }
    EXPECT_EQ(kxDrawGraphDefDlg(nullptr, graph_, buffer, 1, 2, 3), 0);
  });
  EXPECT_TRUE(lines.empty());
  EXPECT_STREQ(buffer, L"Sales");
  GveGraphDefaultsRequest request{};
  EXPECT_EQ(GveGraphDefaultsDialog(canvas_, &request), -1);  // no graph
  EXPECT_EQ(GveGraph3DDialog(canvas_, nullptr), -1);
}

TEST_F(GraphDialogsTest, ConfirmedDialogsSetTheGraphAndGiveTheTextBack) {
  wchar_t buffer[156] = L"Sales";
  int32_t result = -1;
  std::vector<std::wstring> lines = Answered(L"?100;?110;100=Profit;110=1;112=150;1",
                                             [&] { result = kxDrawGraphDefDlg(canvas_, graph_, buffer, 1, 2, 3); });
  EXPECT_EQ(result, 1);
  EXPECT_EQ(lines, (std::vector<std::wstring>{L"DIALOG: Graph Defaults", L"100: Sales", L"110: 6"}));
  EXPECT_STREQ(buffer, L"Profit");
  EXPECT_STREQ(GveGraphGetTitle(handle_), L"Profit");
  EXPECT_EQ(Get(&GveGraphGetType), 1);
  EXPECT_EQ(Get(&GveGraphGetSpacing), 150);

  lines = Answered(L"120;121=45;124=200;1", [&] { result = kxDrawGraph3DDlg(canvas_, graph_, buffer, 9); });
  EXPECT_EQ(result, 1);
  EXPECT_EQ(lines, (std::vector<std::wstring>{L"DIALOG: Graph 3D Settings"}));
  EXPECT_STREQ(buffer, L"Profit");
  EXPECT_EQ(Get(&GveGraphGetRender3D), 1);
  EXPECT_EQ(Get(&GveGraphGetRotation), 45);
  EXPECT_EQ(Get(&GveGraphGetDepth), 200);
}

// Cancel, a field that is not a number and a value the graph refuses (an overlap for a
// graph type without one, after a type and spacing change) leave the graph and the text.
TEST_F(GraphDialogsTest, UnconfirmedDialogsLeaveTheGraphAndTheText) {
  const struct {
    const wchar_t* script;
    const wchar_t* message;
  } cases[] = {{L"100=Other;110=1;2", L""},
               {L"112=abc;1;?101;2", L"101: Spacing must be a whole number."},
               {L"112= 99999999999;1;?101;2", L"101: Spacing must be a whole number."},
               {L"110=3;112=300;113=50;1;?101;2", L"101: The graph does not take 50 as Overlap."}};
  for (const auto& c : cases) {
    wchar_t buffer[156] = L"Sales";
    int32_t result = -1;
    const std::vector<std::wstring> lines =
        Answered(c.script, [&] { result = kxDrawGraphDefDlg(canvas_, graph_, buffer, 1, 2, 3); });
    EXPECT_EQ(result, 0) << c.script;
    EXPECT_STREQ(buffer, L"Sales") << c.script;
    if (*c.message) {
      ASSERT_EQ(lines.size(), 2u) << c.script;
      EXPECT_EQ(lines[1], c.message);
    }
    EXPECT_EQ(Get(&GveGraphGetType), 6) << c.script;
    EXPECT_EQ(Get(&GveGraphGetSpacing), 100) << c.script;
    EXPECT_EQ(Get(&GveGraphGetOverlapPercent), 0) << c.script;
    const wchar_t* title = GveGraphGetTitle(handle_);
    EXPECT_STRNE(title ? title : L"", L"Other") << c.script;
  }
}

// The record's text holds 155 characters: a longer caller's text is refused before any
// dialog, one of 155 is shown whole and comes back whole.
TEST_F(GraphDialogsTest, TextsOverTheRecordsLengthAreRefused) {
  for (const size_t length : {156u, 200u, 155u, 0u}) {
    std::vector<wchar_t> buffer(400, L'\0');
    std::fill_n(buffer.begin(), length, L'q');
    int32_t result = -1;
    const std::vector<std::wstring> lines =
        Answered(L"?100;1", [&] { result = kxDrawGraph3DDlg(canvas_, graph_, buffer.data(), 0); });
    const bool fits = length <= 155;
    EXPECT_EQ(result, fits ? 1 : 0) << length;
    EXPECT_EQ(lines.size(), fits ? 2u : 0u) << length;
    if (fits) {
      EXPECT_EQ(lines[1], L"100: " + std::wstring(length, L'q'));
    }
    EXPECT_EQ(wcslen(buffer.data()), length);
  }
}

// The owner's values and the place come back as they were given; the text zero-filled.
TEST_F(GraphDialogsTest, TheRequestKeepsTheOwnersValues) {
  GveGraphDefaultsRequest request{};
  wcscpy(request.text, L"Quarterly");
  request.left = 10;
  request.top = 20;
  request.width = 300;
  request.height = 200;
  request.graph = handle_;
  request.value1 = 7;
  request.value2 = -8;
  request.value3 = 9;
  request.apply = 0;
  int result = -1;
  Answered(L"100=Q1;112=300;1", [&] { result = GveGraphDefaultsDialog(canvas_, &request); });
  EXPECT_EQ(result, 1);
  EXPECT_STREQ(request.text, L"Q1");
  for (size_t i = 2; i < 156; ++i) EXPECT_EQ(request.text[i], L'\0') << i;
  EXPECT_EQ(request.left, 10);
  EXPECT_EQ(request.top, 20);
  EXPECT_EQ(request.width, 300);
  EXPECT_EQ(request.height, 200);
  EXPECT_EQ(request.value1, 7);
  EXPECT_EQ(request.value2, -8);
  EXPECT_EQ(request.value3, 9);
  // Without apply the graph keeps its settings.
  EXPECT_EQ(Get(&GveGraphGetSpacing), 100);
}

}  // namespace
