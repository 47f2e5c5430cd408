// kx_add_test: DESKTOP
// The cells of report control windows: typed reads and writes, the cell editor, the
// control's messages, rows moved and copied between two controls, the engine's function
// list in a list box (the same list gvtool --prototypes prints) and expression lists
// parsed over a report's columns.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gvengine/gve_control.h"
#include "gvengine/gve_object.h"
#include "gvnetengine/gvnetengine.h"
#include "kxcommon/kc_base.h"
#include "kxcommon/kc_datetime.h"
#include "kxsupport/process.h"
#include "kxsupport/report_steps.h"
#include "kxsupport/temp.h"

namespace {

// The notification codes the controls sent their parent, with the control's id.
std::vector<std::pair<int, int>> g_notices;

// With `g_dragLists`, a click that may start a drag is taken over as the drag lists take it:
// the parent captures the mouse until the button comes up.
bool g_dragLists = false;
// The clicked row (message 1336) each 1280 and 1281 found.
std::vector<int> g_clickedRows;

LRESULT CALLBACK ParentProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND && lParam) {
    g_notices.emplace_back(LOWORD(wParam), HIWORD(wParam));
    if (HIWORD(wParam) == 1280 || HIWORD(wParam) == 1281)
      g_clickedRows.push_back(static_cast<int>(SendMessageW(reinterpret_cast<HWND>(lParam), 1336, 0, 0)));
    if (g_dragLists && HIWORD(wParam) == 1281) {
      GveSetActionCode(reinterpret_cast<HWND>(lParam), 1, 0);
      SetCapture(window);
    }
  }
  if (message == WM_LBUTTONUP && GetCapture() == window) {
    ReleaseCapture();
    g_notices.emplace_back(0, WM_LBUTTONUP);
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

HWND MakeParent() {
  WNDCLASSW type{};
  type.lpfnWndProc = &ParentProc;
  type.hInstance = GetModuleHandleW(nullptr);
  type.lpszClassName = L"gve_cells_parent";
  RegisterClassW(&type);
  return CreateWindowExW(0, L"gve_cells_parent", L"host", WS_POPUP | WS_VISIBLE, 0, 0, 700, 300, nullptr, nullptr,
                         type.hInstance, nullptr);
}

void Pump() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

const wchar_t kSource[] =
    L"release 17;\r\n"
    L"gridvale(units=1 color=16777215 processing=1)\r\n"
    L"header(height=0)\r\ndetail(height=20)\r\nsummary(height=0)\r\nfooter(height=0)\r\n"
    L"table(column=(type=char(40) name=name dbname=\"name\")\r\n"
    L" column=(type=long name=amount dbname=\"amount\")\r\n"
    L" column=(type=decimal(2) name=price dbname=\"price\")\r\n"
    L" column=(type=date name=day dbname=\"day\"))\r\n"
    L"column(band=detail id=1 x=\"1\" y=\"1\" height=\"18\" width=\"100\" name=name tabsequence=10)\r\n"
    L"column(band=detail id=2 x=\"102\" y=\"1\" height=\"18\" width=\"60\" name=amount tabsequence=20)\r\n"
    L"column(band=detail id=3 x=\"163\" y=\"1\" height=\"18\" width=\"60\" name=price tabsequence=30)\r\n"
    L"column(band=detail id=4 x=\"224\" y=\"1\" height=\"18\" width=\"80\" name=day tabsequence=40)\r\n";

std::wstring Item(HWND control, int row, int column) {
  wchar_t text[64] = L"?";
  const int32_t length = GveGetItemString(control, row, column, text, 64, 0, 0);
  return length < 0 ? L"error " + std::to_wstring(length) : std::wstring(text);
}

class ReportControl : public ::testing::Test {
 protected:
  void SetUp() override {
    parent_ = MakeParent();
    ASSERT_NE(parent_, nullptr);
    wchar_t error[256] = {};
    for (int i = 0; i < 2; ++i) {
      objects_[i] = GveCreateFromSyntax(kSource, error, nullptr, 0);
      ASSERT_NE(objects_[i], nullptr) << error;
      controls_[i] = GveCreateControl(GVE_CONTROL_CLASS, L"", WS_CHILD | WS_VISIBLE, 0, i * 150, 340, 140, parent_,
                                      100 + i, nullptr, objects_[i]);
      ASSERT_NE(controls_[i], nullptr);
    }
  }
  void TearDown() override {
    for (int i = 0; i < 2; ++i) {
      if (controls_[i]) DestroyWindow(controls_[i]);
      GveDestroyObject(objects_[i]);
    }
    if (parent_) DestroyWindow(parent_);
  }
  LRESULT Rows(HWND control) { return GveSendMessage(control, GV_MSG_ROW_COUNT, 0, 0); }
  // Appends a row named `name` with the amount: its number.
  int32_t Append(HWND control, const wchar_t* name, double amount) {
    const auto row = static_cast<int32_t>(GveSendMessage(control, GV_MSG_INSERT_ROW, 0, 0));
    GveSetItemString(control, row, 1, name);
    GveSetItemNumber(control, row, 2, &amount);
    return row;
  }
  HWND parent_ = nullptr;
  GveObject* objects_[2] = {};
  HWND controls_[2] = {};
};

// Each typed write read back as text and as a number; texts that are no value of the
// column's type, null values and cells that do not exist.
TEST_F(ReportControl, TypedCellsReadBack) {
  HWND grid = controls_[0];
  ASSERT_EQ(Rows(grid), 0);
  ASSERT_EQ(GveSendMessage(grid, GV_MSG_INSERT_ROW, 0, 0), 1);
  ASSERT_EQ(GveSendMessage(grid, GV_MSG_INSERT_ROW, 0, 0), 2);
  ASSERT_EQ(GveSendMessage(grid, GV_MSG_INSERT_ROW, 0, 1), 1);  // before row 1
  ASSERT_EQ(Rows(grid), 3);
  struct Case {
    int column;
    const wchar_t* text;
    int32_t set;
    const wchar_t* shown;
  } const cases[] = {
      {1, L"a, \"b\" / c", 0, L"a, \"b\" / c"},
      {1, L"", 0, L""},
      {2, L" 42 ", 0, L"42"},
      {2, L"12abc", -4, L""},
      {3, L"123456789.25", 0, L"123456789.25"},
      {3, L"x", -4, L""},
      {4, L"2024-02-29", 0, L"2/29/2024"},
      {4, L"2023-02-29", -4, L""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.column << " " << testing::PrintToString(std::wstring(c.text)));
    GveSetItemString(grid, 1, c.column, nullptr);
    EXPECT_EQ(GveSetItemString(grid, 1, c.column, c.text), c.set);
    const std::wstring shown = Item(grid, 1, c.column);
    if (c.column == 4 && c.set == 0) {
      EXPECT_EQ(shown.substr(0, 9), c.shown);
    } else if (c.column != 4) {
      EXPECT_EQ(shown, c.shown);
    }
    EXPECT_EQ(GveGetItemTextLength(grid, 1, c.column, 0, 0), static_cast<int32_t>(shown.size()));
  }
  double number = -1;
  ASSERT_EQ(GveSetItemString(grid, 2, 2, L"7"), 0);
  EXPECT_EQ(GveGetItemNumber(grid, 2, 2, &number, 0, 0), 0);
  EXPECT_EQ(number, 7);
  const double half = 2.5;
  EXPECT_EQ(GveSetItemNumber(grid, 2, 3, &half), 0);
  EXPECT_EQ(GveGetItemNumber(grid, 2, 3, &number, 0, 0), 0);
  EXPECT_EQ(number, 2.5);
  EXPECT_EQ(GveSetItemNumber(grid, 2, 1, &half), -4);
  // A text that is a number reads as one; other texts and nulls leave the out alone.
  GveSetItemString(grid, 2, 1, L" 19.5");
  EXPECT_EQ(GveGetItemNumber(grid, 2, 1, &number, 0, 0), 0);
  EXPECT_EQ(number, 19.5);
  number = -1;
  GveSetItemString(grid, 2, 1, L"nineteen");
  EXPECT_EQ(GveGetItemNumber(grid, 2, 1, &number, 0, 0), -6);
  EXPECT_EQ(GveSetItemNumber(grid, 2, 2, nullptr), 0);
  EXPECT_EQ(GveGetItemNumber(grid, 2, 2, &number, 0, 0), -6);
  EXPECT_EQ(number, -1);
  EXPECT_EQ(GveGetItemTextLength(grid, 2, 2, 0, 0), 0);
  KcDateTime day{};
  ASSERT_EQ(KcDateTimeParse(&day, L"2001-12-24", KC_DT_KIND_DATE), KC_DT_OK);
  EXPECT_EQ(GveSetItemDate(grid, 3, 4, &day), 0);
  EXPECT_EQ(Item(grid, 3, 4).substr(0, 10), L"12/24/2001");
  EXPECT_EQ(GveSetItemDate(grid, 3, 1, &day), -4);
  // Cells that do not exist, windows that are no report control.
  wchar_t text[8] = L"?";
  EXPECT_EQ(GveGetItemString(grid, 9, 1, text, 8, 0, 0), GV_ERR_ROW);
  EXPECT_STREQ(text, L"");
  EXPECT_EQ(GveGetItemString(grid, 1, 9, text, 8, 0, 0), GV_ERR_COLUMN);
  EXPECT_EQ(GveSetItemString(grid, 1, 9, L"x"), GV_ERR_COLUMN);
  EXPECT_EQ(GveGetItemString(parent_, 1, 1, text, 8, 0, 0), GV_ERR_NOT_REPORT);
  EXPECT_EQ(GveSetItemString(nullptr, 1, 1, L"x"), GV_ERR_NOT_REPORT);
  EXPECT_EQ(GveSendMessage(parent_, GV_MSG_ROW_COUNT, 0, 0), 0);
  // A text longer than the buffer is cut; its whole length is the answer.
  GveSetItemString(grid, 1, 1, L"abcdefghij");
  EXPECT_EQ(GveGetItemString(grid, 1, 1, text, 4, 0, 0), 10);
  EXPECT_STREQ(text, L"abc");
}

// Text typed into the current cell's editor is the edit text until 1338 accepts it into
// the cell; a text the column refuses stays out of it.
TEST_F(ReportControl, EditTextIsAcceptedIntoTheCell) {
  HWND grid = controls_[0];
  Append(grid, L"first", 1);
  ASSERT_EQ(GveSetCurrentCell(grid, 1, 2), 0);
  EXPECT_EQ(GveSetEditText(grid, L"35"), 1);
  wchar_t text[16] = {};
  EXPECT_EQ(GveGetEditText(grid, text, 16), 2);
  EXPECT_STREQ(text, L"35");
  EXPECT_GE(GveSendMessage(grid, GV_MSG_ACCEPT_TEXT, 0, 0), 0);
  EXPECT_EQ(Item(grid, 1, 2), L"35");
  EXPECT_EQ(GveSetEditText(parent_, L"x"), GV_ERR_NOT_REPORT);
  EXPECT_EQ(GveGetEditText(parent_, text, 16), GV_ERR_NOT_REPORT);
}

// Rows moved to another control leave the source; copied ones stay; a target row past
// the last appends; bad ranges and modes are refused.
TEST_F(ReportControl, RowsMoveAndCopyBetweenControls) {
  HWND source = controls_[0], target = controls_[1];
  for (const wchar_t* name : {L"a", L"b", L"c"}) Append(source, name, 1);
  Append(target, L"x", 2);
  EXPECT_EQ(GveMoveOrCopyRows(source, 2, 2, 0, target, 1, 0, 1), 1);
  EXPECT_EQ(Rows(source), 2);
  EXPECT_EQ(Rows(target), 2);
  EXPECT_EQ(Item(target, 1, 1), L"b");
  EXPECT_EQ(Item(source, 2, 1), L"c");
  EXPECT_EQ(GveMoveOrCopyRows(source, 1, 2, 0, target, 99, 0, 2), 1);
  EXPECT_EQ(Rows(source), 2);
  ASSERT_EQ(Rows(target), 4);
  EXPECT_EQ(Item(target, 3, 1), L"a");
  EXPECT_EQ(Item(target, 4, 1), L"c");
  // Within one control: row 1 moved below the last.
  EXPECT_EQ(GveMoveOrCopyRows(target, 1, 1, 0, target, 0, 0, 1), 1);
  EXPECT_EQ(Item(target, 4, 1), L"b");
  EXPECT_EQ(Rows(target), 4);
  EXPECT_EQ(GveMoveOrCopyRows(source, 5, 6, 0, target, 1, 0, 1), GV_ERR_ROW);
  EXPECT_EQ(GveMoveOrCopyRows(source, 1, 1, 0, target, 1, 0, 3), GV_ERR_NOT_REPORT);
  EXPECT_EQ(GveMoveOrCopyRows(source, 1, 1, 0, parent_, 1, 0, 1), GV_ERR_NOT_REPORT);
  EXPECT_EQ(Rows(source), 2);
}

// The function list of a kind is the engine's prototype list of that range, item by item,
// as gvtool --prototypes prints it; a window that is no list box is refused.
TEST_F(ReportControl, FunctionListIsThePrototypeList) {
  const std::wstring file = kxsupport::FreshTempPath(L"gve_cells_", L"report.srd");
  {
    FILE* out = _wfopen(file.c_str(), L"wb");
    ASSERT_NE(out, nullptr);
    const std::string ascii(std::begin(kSource), std::end(kSource) - 1);
    fwrite(ascii.data(), 1, ascii.size(), out);
    fclose(out);
  }
  for (int kind : {0, 1, 2}) {
    SCOPED_TRACE(kind);
    HWND list = CreateWindowExW(0, L"ListBox", L"", WS_CHILD, 0, 0, 100, 100, parent_, nullptr, nullptr, nullptr);
    int32_t count = -1;
    const int32_t added = GveFillFunctionList(nullptr, list, kind, &count, 0);
    EXPECT_EQ(added, count);
    std::vector<std::string> items;
    for (int i = 0; i < added; ++i) {
      wchar_t item[512] = {};
      SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(item));
      std::string narrow;
      for (const wchar_t* c = item; *c; ++c) narrow += static_cast<char>(*c);
      items.push_back(narrow);
    }
    DestroyWindow(list);
    const kxsupport::ProcessRun run =
        kxsupport::RunProcess(kxsupport::ProgramDir() + L"gvtool.exe", {file, L"--prototypes", std::to_wstring(kind)});
    ASSERT_EQ(run.exitCode, 0u) << run.out;
    // The length, a line feed, the list with tabs between the prototypes.
    const size_t feed = run.out.find('\n');
    ASSERT_NE(feed, std::string::npos);
    std::string listed = run.out.substr(feed + 1);
    while (!listed.empty() && (listed.back() == '\n' || listed.back() == '\r')) listed.pop_back();
    std::vector<std::string> expected;
    for (size_t from = 0; !listed.empty();) {
      const size_t tab = listed.find('\t', from);
      expected.push_back(listed.substr(from, tab == std::string::npos ? std::string::npos : tab - from));
      if (tab == std::string::npos) break;
      from = tab + 1;
    }
    EXPECT_GT(items.size(), 0u);
    EXPECT_EQ(items, expected);
    for (const std::string& item : items) EXPECT_NE(item.find('('), std::string::npos) << item;
  }
  EXPECT_EQ(GveFillFunctionList(nullptr, parent_, 0, nullptr, 0), -1);
  DeleteFileW(file.c_str());
}

// Expression lists split at the commas outside parentheses and quotes; each piece must
// compile; an empty piece and a bad column give the message and no list.
TEST_F(ReportControl, ExpressionListsParseOverTheColumns) {
  struct Case {
    const wchar_t* text;
    std::vector<std::wstring> expected;  // empty: refused
  } const cases[] = {
      {L"name, amount * 2", {L"name", L"amount * 2"}},
      {L" mid(name, 1, 2) ,'a,b', \"c,(d\" ", {L"mid(name, 1, 2)", L"'a,b'", L"\"c,(d\""}},
      {L"'~'x,y'", {L"'~'x,y'"}},
      {L"amount", {L"amount"}},
      {L"name,", {}},
      {L"name,,amount", {}},
      {L"nosuchcolumn", {}},
      {L"   ", {}},
      {L"mid(name", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(c.text)));
    int count = -1;
    wchar_t error[256] = L"?";
    wchar_t** list = GveParseExpressionList(objects_[0], c.text, &count, error, 256);
    std::vector<std::wstring> got;
    for (int i = 0; list && i < count; ++i) got.emplace_back(list[i]);
    EXPECT_EQ(got, c.expected);
    if (!list) {
      EXPECT_EQ(count, 0);
      if (std::wstring(c.text).find_first_not_of(L' ') != std::wstring::npos) {
        EXPECT_STRNE(error, L"");
      }
    } else {
      EXPECT_STREQ(error, L"");
    }
    GveFreeExpressionList(list, count);
  }
  wchar_t error[64] = {};
  int count = 0;
  EXPECT_EQ(GveParseExpressionList(objects_[0], L"name, nosuchcolumn", &count, error, 64), nullptr);
  EXPECT_STREQ(error, L"'nosuchcolumn' is not a known column.");
  wchar_t** empty = GveParseExpressionList(objects_[0], L"name,", &count, error, 64);
  EXPECT_EQ(empty, nullptr);
  EXPECT_STREQ(error, L"NULL expression is not valid.");
  EXPECT_EQ(GveParseExpressionList(nullptr, L"name", &count, error, 64), nullptr);
  EXPECT_EQ(GveParseExpressionList(objects_[0], nullptr, &count, error, 64), nullptr);
  EXPECT_EQ(GveCheckCondition(objects_[0], L"amount > 1", error, 64), 1);
  EXPECT_EQ(GveCheckCondition(objects_[0], L"amount + 1", error, 64), 0);
  EXPECT_STRNE(error, L"");
}

// The dialog watcher's report-control steps over these controls: what each records, the
// cells it changes, the notifications the mouse steps give the parent (1281 a click that
// may start a drag, 1280 a double-click), and the steps that cannot be done.
TEST_F(ReportControl, WatcherStepsDriveTheCells) {
  kxsupport::ReportCells cells;
  cells.describe = [](HWND control, const std::wstring& path) {
    wchar_t* answer = GveDescribeWindow(control, path.c_str());
    std::wstring text = answer ? answer : L"?";
    GveFreeString(answer);
    return text;
  };
  cells.get = [](HWND control, int32_t row, int32_t column, std::wstring* text) {
    wchar_t value[64] = {};
    const int32_t read = GveGetItemString(control, row, column, value, 64, 0, 0);
    *text = value;
    return read;
  };
  cells.setCurrent = [](HWND control, int32_t row, int32_t column) { return GveSetCurrentCell(control, row, column); };
  cells.setEditText = [](HWND control, const std::wstring& text) { return GveSetEditText(control, text.c_str()); };
  for (HWND control : controls_) ASSERT_EQ(GveSetEventMask(control, 0xFFFFFFFFu, 0xFFFFFFFFu, 0), 1);
  Append(controls_[0], L"x", 1);
  Append(controls_[0], L"y", 2);
  Append(controls_[1], L"z", 3);
  struct Case {
    const wchar_t* step;
    std::vector<std::wstring> lines;
    std::vector<int> notices;  // the codes control 100 sent
  } const cases[] = {
      {L"?100@*", {L"100@1: x\t1\t\t", L"100@2: y\t2\t\t"}, {}},
      {L"?100@2,1", {L"100@2,1: y"}, {}},
      {L"100@1,2=5", {}, {}},
      {L"?100@1,2", {L"100@1,2: 5"}, {}},
      {L"100@1,2=abc", {}, {}},
      {L"?100@1,2", {L"100@1,2: 5"}, {}},
      {L"100@+0", {}, {}},
      {L"100@+1", {}, {}},
      {L"?100@*", {L"100@1: \t\t\t", L"100@2: x\t5\t\t", L"100@3: y\t2\t\t", L"100@4: \t\t\t"}, {}},
      {L"100@-4", {}, {}},
      {L"100@-1", {}, {}},
      {L"100@2!", {}, {1281, 1280}},
      {L"100@1>101@1", {}, {1281}},
      {L"?100@9,1", {L"100@9,1: no such cell"}, {}},
      {L"?100@1,7", {L"100@1,7: no such cell"}, {}},
      {L"100@9,1=a", {L"100@9,1: no such cell"}, {}},
      {L"100@-9", {L"100@-9: no such row"}, {}},
      {L"100@+9", {L"100@+9: no such row"}, {}},
      {L"100@9!", {L"100@9!: no such row"}, {}},
      {L"100@9>101@1", {L"100@9>101@1: no such row"}, {}},
      {L"100@1>555@1", {L"100@1>555@1: no such control"}, {}},
      {L"100@1", {L"100@1: bad step"}, {}},
      {L"100@x", {L"100@x: bad step"}, {}},
      {L"100@1,", {L"100@1,: bad step"}, {}},
      {L"100@1>101", {L"100@1>101: bad step"}, {}},
      {L"?100@1,1=", {L"100@1,1: bad step"}, {}},
      {L"100@+", {L"100@+: bad step"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(c.step)));
    std::vector<std::wstring> lines;
    g_notices.clear();
    const std::wstring step = c.step;
    const size_t at = step.find(L'@');
    HWND control = GetDlgItem(parent_, _wtoi(step.c_str() + (step[0] == L'?' ? 1 : 0)));
    ASSERT_NE(control, nullptr);
    ASSERT_NE(at, std::wstring::npos);
    kxsupport::RunReportStep(cells, parent_, control, step, [&](const std::wstring& line) { lines.push_back(line); });
    Pump();
    EXPECT_EQ(lines, c.lines);
    std::vector<int> notices;
    for (const auto& notice : g_notices)
      if (notice.first == 100 && (notice.second == 1280 || notice.second == 1281)) notices.push_back(notice.second);
    EXPECT_EQ(notices, c.notices);
  }
  EXPECT_EQ(Rows(controls_[0]), 2);
  EXPECT_EQ(Item(controls_[0], 1, 1), L"x");
  EXPECT_EQ(Rows(controls_[1]), 1);
  // A parent that takes the click over as a drag start: the button comes up at the parent,
  // the double-click still reaches the control; a drag ends at the parent too.
  g_dragLists = true;
  for (const wchar_t* step : {L"100@2!", L"100@1>101@1"}) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(step)));
    g_notices.clear();
    g_clickedRows.clear();
    kxsupport::RunReportStep(cells, parent_, controls_[0], step, [](const std::wstring&) {});
    Pump();
    std::vector<int> codes;
    for (const auto& notice : g_notices)
      if (notice.second == 1280 || notice.second == 1281 || notice.second == WM_LBUTTONUP)
        codes.push_back(notice.second);
    const std::vector<int> expected =
        step[5] == L'!' ? std::vector<int>{1281, WM_LBUTTONUP, 1280} : std::vector<int>{1281, WM_LBUTTONUP};
    EXPECT_EQ(codes, expected);
    // Each click names the row the step gave.
    EXPECT_EQ(g_clickedRows, std::vector<int>(step[5] == L'!' ? 2 : 1, step[4] - L'0'));
    EXPECT_EQ(GetCapture(), nullptr);
  }
  g_dragLists = false;
}

// Random texts, and texts made of the readers' own characters, given to the expression-list
// reader and to the watcher's step reader: never a crash or a hang, a list only of pieces
// that compile, every step either done or recorded with its reason.
TEST_F(ReportControl, ReadersTakeAnyText) {
  kxsupport::ReportCells cells;
  cells.describe = [](HWND control, const std::wstring& path) {
    wchar_t* answer = GveDescribeWindow(control, path.c_str());
    std::wstring text = answer ? answer : L"?";
    GveFreeString(answer);
    return text;
  };
  cells.get = [](HWND control, int32_t row, int32_t column, std::wstring* text) {
    wchar_t value[64] = {};
    const int32_t read = GveGetItemString(control, row, column, value, 64, 0, 0);
    *text = value;
    return read;
  };
  cells.setCurrent = [](HWND control, int32_t row, int32_t column) { return GveSetCurrentCell(control, row, column); };
  cells.setEditText = [](HWND control, const std::wstring& text) { return GveSetEditText(control, text.c_str()); };
  Append(controls_[0], L"x", 1);
  Append(controls_[1], L"y", 2);
  const wchar_t alphabet[] = L"name,amount()'\"~ @?*+-!>=0123456789#\t\x00e9";
  uint32_t seed = 12345;
  auto next = [&seed]() {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) & 0x7FFF;
  };
  for (int round = 0; round < 400; ++round) {
    std::wstring text;
    const int length = static_cast<int>(next() % 24);
    for (int i = 0; i < length; ++i)
      text += round % 2 ? alphabet[next() % (sizeof alphabet / sizeof alphabet[0] - 1)]
                        : static_cast<wchar_t>(1 + next() % 0x2FF);
    int count = -1;
    wchar_t error[32] = {};
    wchar_t** list = GveParseExpressionList(objects_[0], text.c_str(), &count, error, 32);
    for (int i = 0; list && i < count; ++i) {
      wchar_t ignored[8];
      EXPECT_EQ(GveCheckExpression(objects_[0], list[i], GVE_EXPR_ANY, ignored, 8), 1) << list[i];
    }
    GveFreeExpressionList(list, count);
    const std::wstring step = (round % 3 ? L"100@" : L"?100@") + text;
    std::vector<std::wstring> lines;
    kxsupport::RunReportStep(cells, parent_, controls_[0], step,
                             [&](const std::wstring& line) { lines.push_back(line); });
    Pump();
    if (GetCapture()) ReleaseCapture();
    for (const std::wstring& line : lines) EXPECT_EQ(line.rfind(L"100@", 0), 0u) << line;
  }
  EXPECT_TRUE(IsWindow(controls_[0]));
  EXPECT_GE(Rows(controls_[0]), 0);
}

}  // namespace
