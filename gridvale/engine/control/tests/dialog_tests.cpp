// kx_add_test: FOCUS LOCALE
// The built-in dialogs, each shown for a report control and driven from a second
// thread as a user would (kxsupport::DialogScript), and the argument-array parser with
// a table of cases and a fuzz of random texts.
#include <gtest/gtest.h>
#include <windows.h>

#include <stdlib.h>
#include <string.h>

#include <functional>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "control/control_create.h"
#include "gvnetengine/gvnetengine.h"
#include "control/control_object.h"
#include "control/dialog_common.h"
#include "control/report_ops.h"
#include "control/row_ops.h"
#include "control/tests/paint_fixture.h"
#include "kxcommon/kc_pool.h"
#include "kxsupport/dialog_script.h"
#include "kxsupport/process.h"
#include "kxsupport/temp.h"
#include "kxsupport/utf8.h"
#include "rowdata/retrieve_args.h"
#include "core/table_args.h"

namespace {

using painttest::Control;

// A script's recorded lines, collected from the watcher thread.
class Recorder {
 public:
  kxsupport::DialogScript::Output Output() {
    return [this](const std::wstring& line) {
      std::lock_guard<std::mutex> hold(lock_);
      lines_.push_back(line);
    };
  }
  std::vector<std::wstring> Lines() {
    std::lock_guard<std::mutex> hold(lock_);
    return lines_;
  }

 private:
  std::mutex lock_;
  std::vector<std::wstring> lines_;
};

// Runs `open` (which opens a dialog) with the script's watcher serving it; a dialog
// left open is cancelled after a short while.
template <class F>
std::vector<std::wstring> Scripted(const std::wstring& script, F open, DWORD cancelAfter = 300) {
  Recorder recorder;
  {
    kxsupport::DialogScript watcher(script, recorder.Output(), 0, cancelAfter);
    open();
  }
  return recorder.Lines();
}

::testing::AssertionResult Has(const std::vector<std::wstring>& lines, const std::wstring& line) {
  std::wstring all;
  for (const std::wstring& l : lines) {
    if (l == line) return ::testing::AssertionSuccess();
    all += L"\n  " + l;
  }
  return ::testing::AssertionFailure() << "no line \"" << kxsupport::Narrow(line)
                                       << "\" among:" << kxsupport::Narrow(all);
}

std::wstring Report(const std::wstring& columns, const std::wstring& rows, const std::wstring& tableExtra = L"") {
  return L"release 17;\r\ngridvale(units=1 processing=0)\r\nheader(height=20)\r\ndetail(height=20)\r\n"
         L"summary(height=0)\r\nfooter(height=0)\r\ntable(" +
         columns + L" retrieve=\"select a, b from t\"" + tableExtra + L")\r\n" +
         (rows.empty() ? L"" : L"data(" + rows + L")\r\n");
}

const std::wstring kColumns = L"column=(type=char(20) name=a dbname=\"t.a\") column=(type=long name=b dbname=\"t.b\")";
const std::wstring kRows = L"\"x\" 1 \"y\" 2 \"z\" 3";

// Writes a file of the bytes: false when it cannot be made.
bool WriteBytes(const std::wstring& path, const std::string& bytes) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const BOOL ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(file);
  return ok && written == bytes.size();
}

GVGridvaleCtrl* ControlOf(const Control& c) {
  GVGridvaleCtrl* control = nullptr;
  gvControlOfInstance(c.instance, &control);
  return control;
}

std::wstring Describe(GVInstance* instance, const wchar_t* request) {
  wchar_t* answer = gvReportDescribe(instance->report, request);
  std::wstring text = answer ? answer : L"";
  if (answer) KcPoolFree(instance->pool, answer);
  return text;
}

// --- the argument-array parser -------------------------------------------------------------

struct ParserCase {
  const wchar_t* text;
  int type;
  std::vector<const wchar_t*> elements;  // null: a null element; numbers as text
};

std::wstring ElementText(int type, const void* value) {
  if (!value) return L"(null)";
  if (type == GV_ARG_STRING) return static_cast<const wchar_t*>(value);
  wchar_t number[64];
  swprintf(number, 64, L"%g", *static_cast<const double*>(value));
  return number;
}

TEST(ArgumentParser, SplitsArrayTextsAsTheDialogDoes) {
  Control c(Report(kColumns, kRows));
  ASSERT_TRUE(c.ok()) << kxsupport::Narrow(c.error);
  const ParserCase cases[] = {
      {L"1 , 2", GV_ARG_NUMBER, {L"1", nullptr, L"2"}},
      {L"1, 2", GV_ARG_NUMBER, {L"1", L"2"}},
      {L"'a b', c", GV_ARG_STRING, {L"a b", L"c"}},
      {L"'a b' , c", GV_ARG_STRING, {L"a b", nullptr, L"c"}},
      {L", x", GV_ARG_STRING, {nullptr, L"x"}},
      {L"'open", GV_ARG_STRING, {L"open"}},
      {L"   ", GV_ARG_STRING, {}},
      {L"a\tb", GV_ARG_STRING, {L"a", L"b"}},
  };
  for (const ParserCase& test : cases) {
    GVRetrieveValues* block = gvNewRetrieveArgs(c.instance, 1);
    ASSERT_NE(block, nullptr);
    block->entries[0].kind = static_cast<uint8_t>(test.type);
    EXPECT_EQ(gvRetrieveArgFromText(c.instance, block, 0, test.text), 1) << kxsupport::Narrow(test.text);
    const GVRetrieveValue& entry = block->entries[0];
    ASSERT_EQ(entry.elementCount, static_cast<int16_t>(test.elements.size())) << kxsupport::Narrow(test.text);
    for (size_t e = 0; e < test.elements.size(); ++e) {
      const void* value = static_cast<void* const*>(entry.value)[e];
      EXPECT_EQ(ElementText(test.type, value), test.elements[e] ? test.elements[e] : L"(null)")
          << kxsupport::Narrow(test.text) << " element " << e;
    }
    gvFreeRetrieveArgs(c.instance, block);
  }
}

TEST(ArgumentParser, CommasDoNotSeparateWhenTheDecimalSeparatorIsOne) {
  Control c(Report(kColumns, kRows));
  ASSERT_TRUE(c.ok());
  wchar_t saved[11] = {};
  GetProfileStringW(L"intl", L"sDecimal", L".", saved, 11);
  WriteProfileStringW(L"intl", L"sDecimal", L",");
  GVRetrieveValues* block = gvNewRetrieveArgs(c.instance, 1);
  block->entries[0].kind = GV_ARG_STRING;
  EXPECT_EQ(gvRetrieveArgFromText(c.instance, block, 0, L"1,5 2,25"), 1);
  WriteProfileStringW(L"intl", L"sDecimal", saved);
  ASSERT_EQ(block->entries[0].elementCount, 2);
  EXPECT_STREQ(static_cast<const wchar_t*>(static_cast<void* const*>(block->entries[0].value)[1]), L"2,25");
  gvFreeRetrieveArgs(c.instance, block);
}

// The decimal separator a report compiled from `source` and set up without a window takes.
wchar_t WindowlessDecimal(const std::wstring& source) {
  wchar_t error[GV_SYNTAX_ERROR_SIZE] = {};
  GVInstance* instance = gvCompile(source.c_str(), error, nullptr, nullptr);
  if (!instance) return 0;
  const wchar_t separator = instance->report->InitData() == 1 ? instance->decimalChar : 0;
  gvDestroyInstance(instance);
  return separator;
}

// A control, or a report without a window, made after the regional decimal separator
// changed takes the new one, each time it changes, and the ones made before keep theirs.
TEST(DecimalSeparator, EachNewControlTakesTheSettingOfItsCreation) {
  wchar_t saved[11] = {};
  GetProfileStringW(L"intl", L"sDecimal", L".", saved, 11);
  Control first(Report(kColumns, kRows));
  ASSERT_TRUE(first.ok());
  EXPECT_EQ(first.instance->decimalChar, saved[0] ? saved[0] : L'.');
  for (const wchar_t* separator : {L",", L"'", L","}) {
    WriteProfileStringW(L"intl", L"sDecimal", separator);
    Control c(Report(kColumns, kRows));
    ASSERT_TRUE(c.ok()) << separator;
    EXPECT_EQ(c.instance->decimalChar, separator[0]) << separator;
    Control again(Report(kColumns, kRows));
    ASSERT_TRUE(again.ok()) << separator;
    EXPECT_EQ(again.instance->decimalChar, separator[0]) << separator;
    EXPECT_EQ(WindowlessDecimal(Report(kColumns, kRows)), separator[0]) << separator;
  }
  WriteProfileStringW(L"intl", L"sDecimal", saved);
  EXPECT_EQ(WindowlessDecimal(Report(kColumns, kRows)), saved[0] ? saved[0] : L'.');
  Control last(Report(kColumns, kRows));
  ASSERT_TRUE(last.ok());
  EXPECT_EQ(last.instance->decimalChar, saved[0] ? saved[0] : L'.');
  EXPECT_EQ(first.instance->decimalChar, saved[0] ? saved[0] : L'.');
}

TEST(ArgumentParser, RandomTextsFailCleanly) {
  Control c(Report(kColumns, kRows));
  ASSERT_TRUE(c.ok());
  std::mt19937 random(16);
  const wchar_t alphabet[] = L" ,'\t\r\n0123456789.-+eE:/abcxyz\x00e9\x4e2d";
  const int types[] = {GV_ARG_STRING, GV_ARG_NUMBER, GV_ARG_DATETIME, GV_ARG_DATE, GV_ARG_TIME, GV_ARG_DECIMAL};
  for (int round = 0; round < 3000; ++round) {
    std::wstring text;
    const size_t length = random() % (round % 100 == 0 ? 2000 : 40);
    for (size_t i = 0; i < length; ++i) text += alphabet[random() % (std::size(alphabet) - 1)];
    GVRetrieveValues* block = gvNewRetrieveArgs(c.instance, 2);
    ASSERT_NE(block, nullptr);
    const int type = types[random() % std::size(types)];
    block->entries[1].kind = static_cast<uint8_t>(type);
    const int done = gvRetrieveArgFromText(c.instance, block, 1, text.c_str());
    const GVRetrieveValue& entry = block->entries[1];
    if (done) {
      EXPECT_GE(entry.elementCount, 0);
      if (entry.elementCount > 0) {
        EXPECT_NE(entry.value, nullptr);
      }
    } else {
      EXPECT_EQ(entry.value, nullptr) << "a refused text leaves a null value";
    }
    EXPECT_EQ(block->entries[0].value, nullptr) << "the other entry is untouched";
    EXPECT_EQ(gvRetrieveArgFromText(c.instance, block, 2, text.c_str()), 0) << "an index past the block";
    gvFreeRetrieveArgs(c.instance, block);
  }
}

// --- the retrieval-argument dialog ----------------------------------------------------------

const std::wstring kArguments = L" arguments=((\"low\", number),(\"names\", stringlist))";

TEST(ArgumentDialog, TakesTypedTextsIntoTheArgumentBlock) {
  Control c(Report(kColumns, kRows, kArguments));
  ASSERT_TRUE(c.ok()) << kxsupport::Narrow(c.error);
  GVRetrieveValues* arguments = nullptr;
  int answer = 0;
  // OK with the array left null stays open; the value then given is taken.
  const auto lines = Scripted(L"?112;?113;?117;?118;114=3;1;119='x y', z;1",
                              [&] { answer = gvAskRetrieveArguments(c.instance, &arguments); });
  EXPECT_TRUE(Has(lines, L"DIALOG: Specify Retrieval Arguments"));
  EXPECT_TRUE(Has(lines, L"112: low"));
  EXPECT_TRUE(Has(lines, L"113: Number"));
  EXPECT_TRUE(Has(lines, L"117: names"));
  EXPECT_TRUE(Has(lines, L"118: String Array"));
  ASSERT_EQ(answer, 1);
  ASSERT_NE(arguments, nullptr);
  ASSERT_EQ(arguments->count, 2);
  EXPECT_EQ(arguments->entries[0].elementCount, -1);
  EXPECT_EQ(*static_cast<const double*>(arguments->entries[0].value), 3.0);
  ASSERT_EQ(arguments->entries[1].elementCount, 2);
  EXPECT_STREQ(static_cast<const wchar_t*>(static_cast<void* const*>(arguments->entries[1].value)[0]), L"x y");
  gvFreeRetrieveArgs(c.instance, arguments);
}

TEST(ArgumentDialog, CancelAndCancelAllGiveNoArguments) {
  Control c(Report(kColumns, kRows, kArguments));
  ASSERT_TRUE(c.ok());
  GVRetrieveValues* arguments = nullptr;
  int answer = 5;
  Scripted(L"2", [&] { answer = gvAskRetrieveArguments(c.instance, &arguments); });
  EXPECT_EQ(answer, 0);
  EXPECT_EQ(arguments, nullptr);
  Scripted(L"133", [&] { answer = gvAskRetrieveArguments(c.instance, &arguments); });
  EXPECT_EQ(answer, -1);
  EXPECT_EQ(arguments, nullptr);
}

TEST(ArgumentDialog, AValueOfTheWrongTypeKeepsTheDialogOpen) {
  Control c(Report(kColumns, kRows, kArguments));
  ASSERT_TRUE(c.ok());
  GVRetrieveValues* arguments = nullptr;
  int answer = 0;
  Scripted(L"114=three;119=a;1;114=4;1", [&] { answer = gvAskRetrieveArguments(c.instance, &arguments); });
  ASSERT_EQ(answer, 1);
  EXPECT_EQ(*static_cast<const double*>(arguments->entries[0].value), 4.0);
  gvFreeRetrieveArgs(c.instance, arguments);
}

TEST(ArgumentDialog, ShowsAScrollBarOnlyForMoreThanFourArguments) {
  for (int count : {1, 4, 6}) {
    std::wstring declared = L" arguments=(";
    for (int i = 0; i < count; ++i) declared += L"(\"p" + std::to_wstring(i) + L"\", string),";
    declared.back() = L')';
    Control c(Report(kColumns, kRows, declared));
    ASSERT_TRUE(c.ok()) << kxsupport::Narrow(c.error);
    GVRetrieveValues* arguments = nullptr;
    const auto lines = Scripted(L"?111;?126;?112;1", [&] { gvAskRetrieveArguments(c.instance, &arguments); });
    if (arguments) gvFreeRetrieveArgs(c.instance, arguments);
    // The fourth row shows its position only with four arguments or more.
    EXPECT_TRUE(Has(lines, count >= 4 ? L"126: 4" : L"126: ")) << count;
    EXPECT_TRUE(Has(lines, L"112: p0"));
  }
  // The range itself, read while the dialog is open.
  std::wstring declared =
      L" arguments=((\"p0\", string),(\"p1\", string),(\"p2\", string),(\"p3\", string),"
      L"(\"p4\", string),(\"p5\", string))";
  Control c(Report(kColumns, kRows, declared));
  ASSERT_TRUE(c.ok());
  int low = -1, high = -1;
  bool visible = false;
  std::thread reader([&] {
    for (int wait = 0; wait < 500; ++wait) {
      HWND dialog = kxsupport::FindProcessDialog(L"Specify Retrieval Arguments");
      if (dialog && IsWindowVisible(dialog)) {
        HWND bar = GetDlgItem(dialog, 130);
        visible = IsWindowVisible(bar);
        GetScrollRange(bar, SB_CTL, &low, &high);
        PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
        return;
      }
      Sleep(20);
    }
  });
  GVRetrieveValues* arguments = nullptr;
  gvAskRetrieveArguments(c.instance, &arguments);
  reader.join();
  EXPECT_TRUE(visible);
  EXPECT_EQ(low, 0);
  EXPECT_EQ(high, 2);
}

TEST(ArgumentDialog, NoDialogWhileTheReportSuppressesThem) {
  Control c(Report(kColumns, kRows, kArguments));
  ASSERT_TRUE(c.ok());
  c.instance->modeFlags |= GV_MODE_NOUSERPROMPT;
  GVRetrieveValues* arguments = nullptr;
  const auto lines = Scripted(L"1", [&] { EXPECT_EQ(gvAskRetrieveArguments(c.instance, &arguments), 0); });
  EXPECT_TRUE(lines.empty());
  // Retrieval then has nobody to ask and retrieves nothing.
  EXPECT_EQ(gvReportRetrieve(c.instance->report, 0, nullptr), -1);
}

// --- the filter and expression dialogs ------------------------------------------------------

TEST(FilterDialog, SuppliesTheFilterOfANullText) {
  Control c(Report(kColumns, kRows));
  ASSERT_TRUE(c.ok());
  std::vector<std::wstring> lines =
      Scripted(L"?106;103=b > 1;1", [&] { EXPECT_EQ(gvReportSetFilterText(c.instance->report, nullptr), 0); });
  EXPECT_TRUE(Has(lines, L"DIALOG: Specify Filter"));
  EXPECT_TRUE(Has(lines, L"106: a\tb"));
  EXPECT_EQ(gvReportFilter(c.instance->report), 1);
  EXPECT_EQ(Describe(c.instance, L"gridvale.table.filter"), L"b > 1");

  // An aggregate and a plain arithmetic text are refused and the dialog stays; the
  // filter starts from the current one; blanks clear it.
  lines = Scripted(L"?103;103=sum(b for all) > 0;1;103=b + 1;1;103=   ;1",
                   [&] { EXPECT_EQ(gvReportSetFilterText(c.instance->report, nullptr), 0); });
  EXPECT_TRUE(Has(lines, L"103: b > 1"));
  EXPECT_EQ(Describe(c.instance, L"gridvale.table.filter"), L"?");

  // Cancel keeps the filter there was.
  Scripted(L"2", [&] { EXPECT_EQ(gvReportSetFilterText(c.instance->report, nullptr), -1); });
}

TEST(ExpressionDialog, ChecksByModeAndGivesTheEditedText) {
  Control c(Report(kColumns, kRows));
  ASSERT_TRUE(c.ok());
  GVGridvaleCtrl* control = ControlOf(c);
  ASSERT_NE(control, nullptr);
  wchar_t start[] = L"b";
  // Any type: a sum of two numbers passes.
  wchar_t* text = start;
  auto lines = Scripted(L"?110;?112;110=b + b;1",
                        [&] { EXPECT_GT(control->ModifyExpressionDialog(c.parent, L"Edit it", &text, 0), 0); });
  EXPECT_TRUE(Has(lines, L"DIALOG: Edit it"));
  EXPECT_TRUE(Has(lines, L"110: b"));
  ASSERT_NE(text, start);
  EXPECT_STREQ(text, L"b + b");
  KcPoolFree(c.instance->pool, text);

  // True/false: the same text is refused, a comparison passes.
  text = start;
  Scripted(L"110=b + b;1;110=b > 1;1",
           [&] { EXPECT_GT(control->ModifyExpressionDialogAlt(c.parent, nullptr, &text, 0), 0); });
  EXPECT_STREQ(text, L"b > 1");
  KcPoolFree(c.instance->pool, text);

  // Blanks with empty allowed give a null text.
  text = start;
  Scripted(L"110=  ;1", [&] { EXPECT_GT(control->ModifyExpressionDialog(c.parent, nullptr, &text, 1), 0); });
  EXPECT_EQ(text, nullptr);

  // Opened without a text, OK takes nothing: the dialog stays until cancelled.
  text = nullptr;
  Scripted(L"110=b;1;2", [&] { EXPECT_EQ(control->ModifyExpressionDialog(c.parent, nullptr, &text, 0), 0); });
  EXPECT_EQ(text, nullptr);
}

TEST(ExpressionDialog, ListsInsertColumnsFunctionsAndOperators) {
  Control c(Report(kColumns, kRows));
  ASSERT_TRUE(c.ok());
  GVGridvaleCtrl* control = ControlOf(c);
  wchar_t start[] = L"";
  wchar_t* text = start;
  Scripted(L"112=a;114;113=abs( x );112=b;1", [&] { control->ModifyExpressionDialog(c.parent, nullptr, &text, 1); });
  ASSERT_NE(text, start);
  ASSERT_NE(text, nullptr);
  // The function's argument was selected, so the column inserted next replaced it.
  EXPECT_STREQ(text, L" a  + abs( b )");
  KcPoolFree(c.instance->pool, text);
  // An aggregate's placeholder runs from its "#" to the next blank.
  text = start;
  const auto lines = Scripted(L"113=avg( #x for all );112=b;?110;2",
                              [&] { control->ModifyExpressionDialog(c.parent, nullptr, &text, 1); });
  EXPECT_TRUE(Has(lines, L"110: avg(  b  for all )"));
}

// --- the sort dialog -----------------------------------------------------------------------

// The sort and crosstab dialogs' lists are report controls; a user drags with the mouse.
// The helper drives them as the mouse does: a button press on a list row, a move and the
// release over a point of the dialog, which holds the mouse while the drag lasts.
class ListDrags {
 public:
  explicit ListDrags(HWND dialog) : dialog_(dialog), sort_(GetDlgItem(dialog, 111)), source_(GetDlgItem(dialog, 112)) {
    HDC dc = GetDC(nullptr);
    resolution_ = GetDeviceCaps(dc, LOGPIXELSY);
    ReleaseDC(nullptr, dc);
  }
  bool Ok() const { return sort_ && source_; }
  HWND Sort() const { return sort_; }
  // The client y of the middle of a list row (1-based): rows are 166 thousandths high.
  int RowY(int row) const { return ((row - 1) * 166 + 83) * resolution_ / 1000; }
  int Rows(HWND list) const { return static_cast<int>(SendMessageW(list, 1320, 0, 0)); }
  // Presses on `row` of `from` at client x `x`, moves to and releases over the client
  // point (x, y) of `to`.
  void Drag(HWND from, int row, HWND to, int y, int x = 12) {
    SendMessageW(from, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, RowY(row)));
    POINT point = {12, y};
    MapWindowPoints(to, dialog_, &point, 1);
    SendMessageW(dialog_, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(point.x, point.y));
    SendMessageW(dialog_, WM_LBUTTONUP, 0, MAKELPARAM(point.x, point.y));
  }
  // The boundary between rows `row` - 1 and `row` of the sort list: a drop there inserts
  // before `row`.
  int Before(int row) const { return (row - 1) * 166 * resolution_ / 1000 + 2; }

 private:
  HWND dialog_, sort_, source_;
  int resolution_ = 96;
};

// Waits for the sort dialog of this process and runs `steps` on it, then presses OK.
template <class Steps>
void OnSortDialog(Steps steps, bool* ran) {
  HWND dialog = nullptr;
  for (int wait = 0; wait < 500 && !(dialog = kxsupport::FindProcessDialog(L"Specify Sort Columns")); ++wait) Sleep(20);
  if (!dialog) return;
  ListDrags drags(dialog);
  if (drags.Ok()) {
    steps(drags, dialog);
    *ran = true;
  }
  PostMessageW(dialog, WM_COMMAND, IDOK, 0);
}

// Columns dragged from Source Data land at the row under the mouse; a criterion
// dragged within the sort list moves, one dragged off it is removed, and a press on the
// order column drags nothing. OK gives the criteria in list order.
TEST(SortDialog, BuildsTheSortByDraggingColumns) {
  Control c(Report(kColumns + L" column=(type=long name=k dbname=\"t.k\")", L"\"x\" 1 5 \"y\" 2 4 \"z\" 3 6"));
  ASSERT_TRUE(c.ok());
  ASSERT_EQ(gvReportSetSortText(c.instance->report, L"a D"), 1);
  bool ran = false;
  std::vector<int> counts;
  std::thread user([&] {
    OnSortDialog(
        [&](ListDrags& d, HWND) {
          HWND source = GetDlgItem(GetParent(d.Sort()), 112);
          counts.push_back(d.Rows(d.Sort()));  // a d
          counts.push_back(d.Rows(source));
          d.Drag(source, 2, d.Sort(), d.Before(2));  // a d, b a
          d.Drag(source, 3, d.Sort(), d.Before(1));  // k a, a d, b a
          counts.push_back(d.Rows(d.Sort()));
          d.Drag(d.Sort(), 2, source, 20);  // k a, b a: a d dropped off the list
          counts.push_back(d.Rows(d.Sort()));
          d.Drag(d.Sort(), 2, d.Sort(), d.Before(1));  // b a, k a
          RECT client{};
          GetClientRect(d.Sort(), &client);
          d.Drag(d.Sort(), 1, source, 20, client.right - 16);  // the order column: no drag
          d.Drag(source, 1, source, 30);                       // onto Source Data: nothing
          counts.push_back(d.Rows(d.Sort()));
          counts.push_back(d.Rows(source));
        },
        &ran);
  });
  EXPECT_EQ(gvReportSetSortText(c.instance->report, nullptr), 1);
  user.join();
  ASSERT_TRUE(ran);
  EXPECT_EQ(counts, (std::vector<int>{1, 3, 3, 2, 2, 3}));
  EXPECT_EQ(Describe(c.instance, L"gridvale.table.sort"), L"b A,k A");

  // Every criterion dragged off: OK gives a blank, no sort; Cancel gives nothing.
  ran = false;
  std::thread clear([&] {
    OnSortDialog(
        [](ListDrags& d, HWND dialog) {
          for (int i = 0; i < 2; ++i) d.Drag(d.Sort(), 1, GetDlgItem(dialog, 112), 20);
        },
        &ran);
  });
  EXPECT_EQ(gvReportSetSortText(c.instance->report, nullptr), 1);
  clear.join();
  EXPECT_TRUE(ran);
  EXPECT_EQ(Describe(c.instance, L"gridvale.table.sort"), L"?");
  Scripted(L"2", [&] { EXPECT_EQ(gvReportSetSortText(c.instance->report, nullptr), -1); });
}

// The sort list as the control paints it: dark pixels per row of its client area.
std::vector<int> DarkPixelsPerLine(HWND list) {
  RECT client{};
  GetClientRect(list, &client);
  const int width = client.right, height = client.bottom;
  BITMAPINFO info = {};
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(dc, bitmap);
  SendMessageW(list, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
  GdiFlush();
  std::vector<int> dark(static_cast<size_t>(height), 0);
  const auto* pixel = static_cast<const uint32_t*>(bits);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const uint32_t p = pixel[y * width + x];
      if (((p & 0xFF) + ((p >> 8) & 0xFF) + ((p >> 16) & 0xFF)) < 3 * 96) ++dark[static_cast<size_t>(y)];
    }
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
  return dark;
}

// While a column is dragged over the sort list the marker stands across the list at the
// insertion row, under the criteria the list shows; the drop hides it again.
TEST(SortDialog, TheMarkerShowsWhereTheDropGoes) {
  Control c(Report(kColumns, kRows));
  ASSERT_TRUE(c.ok());
  ASSERT_EQ(gvReportSetSortText(c.instance->report, L"a D"), 1);
  bool ran = false;
  std::vector<int> during, after;
  int width = 0, boundary = 0;
  std::thread user([&] {
    OnSortDialog(
        [&](ListDrags& d, HWND dialog) {
          SendMessageW(GetDlgItem(dialog, 112), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(12, d.RowY(2)));
          POINT point = {12, d.Before(2)};
          MapWindowPoints(d.Sort(), dialog, &point, 1);
          SendMessageW(dialog, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(point.x, point.y));
          during = DarkPixelsPerLine(d.Sort());
          SendMessageW(dialog, WM_LBUTTONUP, 0, MAKELPARAM(point.x, point.y));
          after = DarkPixelsPerLine(d.Sort());
          RECT client{};
          GetClientRect(d.Sort(), &client);
          width = client.right;
          boundary = d.RowY(2) - d.RowY(1);  // one row height below the top
        },
        &ran);
  });
  EXPECT_EQ(gvReportSetSortText(c.instance->report, nullptr), 1);
  user.join();
  ASSERT_TRUE(ran);
  ASSERT_GT(width, 0);
  auto fullLines = [&](const std::vector<int>& dark, int from, int to) {
    int lines = 0;
    for (int y = std::max(from, 0); y < std::min<int>(to, static_cast<int>(dark.size())); ++y)
      if (dark[static_cast<size_t>(y)] > width * 9 / 10) ++lines;
    return lines;
  };
  auto ink = [](const std::vector<int>& dark, int from, int to) {
    int count = 0;
    for (int y = from; y < to && y < static_cast<int>(dark.size()); ++y) count += dark[static_cast<size_t>(y)];
    return count;
  };
  EXPECT_GT(ink(during, 0, boundary - 3), 10) << "the criterion of row 1 is shown";
  EXPECT_GE(fullLines(during, boundary - 3, boundary + 3), 1) << "the marker at the row boundary";
  EXPECT_EQ(fullLines(during, boundary + 4, static_cast<int>(during.size())), 0);
  EXPECT_EQ(fullLines(after, 0, static_cast<int>(after.size())), 0) << "the drop hides the marker";
  EXPECT_GT(ink(after, boundary, 2 * boundary), 10) << "the dropped column is shown in row 2";
  EXPECT_EQ(Describe(c.instance, L"gridvale.table.sort"), L"a D,b A");
}

TEST(SortDialog, EditsACriterionInModifyExpression) {
  Control c(Report(kColumns, kRows));
  ASSERT_TRUE(c.ok());
  ASSERT_EQ(gvReportSetSortText(c.instance->report, L"a A"), 1);
  // A double-click on the criterion, once the watcher has served the sort dialog, opens
  // Modify Expression, which the second part answers; the sort dialog is confirmed once
  // Modify Expression is gone. An invalid expression keeps the dialog open.
  Recorder recorder;
  {
    kxsupport::DialogScript watcher(L"|110=b * 2;1", recorder.Output(), 0, 5000);
    std::thread clicker([&watcher] {
      for (int wait = 0; wait < 500 && watcher.Served() < 1; ++wait) Sleep(20);
      HWND dialog = kxsupport::FindProcessDialog(L"Specify Sort Columns");
      if (!dialog) return;
      ListDrags d(dialog);
      PostMessageW(d.Sort(), WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(12, d.RowY(1)));
      for (int wait = 0; wait < 500 && !(watcher.Served() >= 2 && IsWindowEnabled(dialog)); ++wait) Sleep(20);
      PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(gvReportSetSortText(c.instance->report, nullptr), 1);
    clicker.join();
  }
  const auto lines = recorder.Lines();
  EXPECT_TRUE(Has(lines, L"DIALOG: Modify Expression"));
  EXPECT_EQ(Describe(c.instance, L"gridvale.table.sort").substr(0, 5), L"b * 2");
}

// --- the crosstab dialog --------------------------------------------------------------------

std::wstring CrosstabReport(const std::wstring& columns = L"year", const std::wstring& presentation = L"4",
                            bool rows = true) {
  return L"release 17;\r\ngridvale(units=1 processing=" + presentation +
         L")\r\nheader(height=20)\r\ndetail(height=20)\r\nsummary(height=0)\r\nfooter(height=0)\r\n"
         L"table(column=(type=char(10) name=region dbname=\"region\") column=(type=long name=year dbname=\"year\")\r\n"
         L" column=(type=number name=amount dbname=\"amount\") column=(type=char(10) name=note dbname=\"note\"))\r\n" +
         std::wstring(rows ? L"data(\"east\" 2000 1 \"a\" \"east\" 2001 2 \"b\" \"west\" 2000 4 \"c\")\r\n" : L"") +
         L"crosstab(band=foreground columns=\"" + columns +
         L"\" rows=\"region\" values=\"sum(amount for crosstab)\")\r\n";
}

constexpr int kCrosstabColumns = 111, kCrosstabRows = 112, kCrosstabValues = 113, kCrosstabSource = 114;

// A client y of `list` at which a drop falls in none of the lists: the second hint text.
int OutsideTheLists(HWND dialog, HWND list) {
  RECT hint{};
  GetWindowRect(GetDlgItem(dialog, 116), &hint);
  MapWindowPoints(nullptr, list, reinterpret_cast<POINT*>(&hint), 2);
  return hint.top + 2;
}

// Waits for the crosstab dialog of this process and runs `steps` on it, then presses
// OK (or Cancel).
template <class Steps>
void OnCrosstabDialog(Steps steps, bool* ran, int button = IDOK) {
  HWND dialog = nullptr;
  for (int wait = 0; wait < 500 && !(dialog = kxsupport::FindProcessDialog(L"Crosstab Definition")); ++wait) Sleep(20);
  if (!dialog) return;
  ListDrags drags(dialog);
  steps(drags, dialog);
  *ran = true;
  PostMessageW(dialog, WM_COMMAND, button, 0);
}

// Source Data lists the source columns; a number dragged into Values becomes a sum and
// a text a count; a value dragged into Rows gives its argument; items move within a
// list and leave a list they are dragged out of, while Source Data keeps its own; OK
// is enabled only while the three lists all hold items. OK writes the lists back.
TEST(CrosstabDialog, DragsBuildTheDefinitionThatOkWritesBack) {
  Control c(CrosstabReport(), 300, 200);
  ASSERT_TRUE(c.ok()) << kxsupport::Narrow(c.error);
  GVGridvaleCtrl* control = ControlOf(c);
  bool ran = false;
  std::vector<int> counts;
  std::vector<bool> okEnabled;
  std::thread user([&] {
    OnCrosstabDialog(
        [&](ListDrags& d, HWND dialog) {
          HWND columns = GetDlgItem(dialog, kCrosstabColumns), rows = GetDlgItem(dialog, kCrosstabRows);
          HWND values = GetDlgItem(dialog, kCrosstabValues), source = GetDlgItem(dialog, kCrosstabSource);
          auto record = [&] {
            for (HWND list : {columns, rows, values, source}) counts.push_back(d.Rows(list));
            okEnabled.push_back(IsWindowEnabled(GetDlgItem(dialog, IDOK)) != FALSE);
          };
          record();                                // year | region | sum(amount) | 4 columns
          d.Drag(source, 4, values, d.Before(2));  // values: sum(amount), count(note)
          d.Drag(values, 1, rows, d.Before(2));    // rows: region, amount; values: count(note)
          d.Drag(source, 3, values, d.Before(1));  // values: sum(amount), count(note)
          d.Drag(rows, 2, rows, d.Before(1));      // rows: amount, region
          d.Drag(columns, 1, rows, d.Before(3));   // columns empty; rows: amount, region, year
          record();
          d.Drag(rows, 3, columns, d.Before(1));  // columns: year; rows: amount, region
          d.Drag(source, 1, source, 30);          // onto Source Data: nothing
          const int outside = OutsideTheLists(dialog, columns);
          d.Drag(source, 2, columns, outside);  // outside every list: nothing
          d.Drag(rows, 1, columns, outside);    // outside every list: removed from Rows
          record();
        },
        &ran);
  });
  EXPECT_EQ(control->CrosstabDialog(), 1);
  user.join();
  ASSERT_TRUE(ran);
  EXPECT_EQ(counts, (std::vector<int>{1, 1, 1, 4, 0, 3, 2, 4, 1, 1, 2, 4}));
  EXPECT_EQ(okEnabled, (std::vector<bool>{true, false, true}));
  EXPECT_EQ(Describe(c.instance, L"gridvale.crosstab.columns"), L"year");
  EXPECT_EQ(Describe(c.instance, L"gridvale.crosstab.rows"), L"region");
  EXPECT_EQ(Describe(c.instance, L"gridvale.crosstab.values"), L"sum(amount for crosstab), count(note for crosstab)");
  EXPECT_EQ(Describe(c.instance, L"gridvale.crosstab.dynamic"), L"yes");
}

// A Columns item dropped outside the lists and a value dropped on Source Data leave
// their lists; Cancel keeps the definition.
TEST(CrosstabDialog, CancelKeepsTheDefinition) {
  Control c(CrosstabReport(), 300, 200);
  ASSERT_TRUE(c.ok());
  GVGridvaleCtrl* control = ControlOf(c);
  bool ran = false;
  std::vector<int> counts;
  std::thread user([&] {
    OnCrosstabDialog(
        [&](ListDrags& d, HWND dialog) {
          HWND columns = GetDlgItem(dialog, kCrosstabColumns), rows = GetDlgItem(dialog, kCrosstabRows);
          HWND values = GetDlgItem(dialog, kCrosstabValues);
          const int outside = OutsideTheLists(dialog, columns);
          d.Drag(columns, 1, columns, outside);                        // removed
          d.Drag(values, 1, GetDlgItem(dialog, kCrosstabSource), 20);  // out of Values onto Source Data: removed
          for (HWND list : {columns, rows, values}) counts.push_back(d.Rows(list));
        },
        &ran, IDCANCEL);
  });
  EXPECT_EQ(control->CrosstabDialog(), 0);
  user.join();
  ASSERT_TRUE(ran);
  EXPECT_EQ(counts, (std::vector<int>{0, 1, 0}));
  EXPECT_EQ(Describe(c.instance, L"gridvale.crosstab.columns"), L"year");
  EXPECT_EQ(Describe(c.instance, L"gridvale.crosstab.values"), L"sum(amount for crosstab)");
}

// A double-click on a value edits it in Modify Expression; once it lacks the ending
// " for crosstab)" a drag into Rows inserts nothing and only takes it out of Values.
// Enter in a list confirms the dialog.
TEST(CrosstabDialog, EditsAnItemAndEnterConfirms) {
  Control c(CrosstabReport(), 300, 200);
  ASSERT_TRUE(c.ok());
  GVGridvaleCtrl* control = ControlOf(c);
  std::vector<int> counts;
  Recorder recorder;
  {
    kxsupport::DialogScript watcher(L"|110=amount * 2;1", recorder.Output(), 0, 5000);
    std::thread user([&] {
      for (int wait = 0; wait < 500 && watcher.Served() < 1; ++wait) Sleep(20);
      HWND dialog = kxsupport::FindProcessDialog(L"Crosstab Definition");
      if (!dialog) return;
      ListDrags d(dialog);
      HWND rows = GetDlgItem(dialog, kCrosstabRows), values = GetDlgItem(dialog, kCrosstabValues);
      PostMessageW(values, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(12, d.RowY(1)));
      for (int wait = 0; wait < 500 && !(watcher.Served() >= 2 && IsWindowEnabled(dialog)); ++wait) Sleep(20);
      d.Drag(values, 1, rows, d.Before(2));
      counts = {d.Rows(rows), d.Rows(values)};
      d.Drag(GetDlgItem(dialog, kCrosstabSource), 1, values, d.Before(1));  // a text: count(region ...)
      SendMessageW(rows, WM_KEYDOWN, VK_RETURN, 0);
    });
    EXPECT_EQ(control->CrosstabDialog(), 1);
    user.join();
  }
  EXPECT_TRUE(Has(recorder.Lines(), L"DIALOG: Modify Expression"));
  EXPECT_EQ(counts, (std::vector<int>{1, 0}));
  EXPECT_EQ(Describe(c.instance, L"gridvale.crosstab.rows"), L"region");
  EXPECT_EQ(Describe(c.instance, L"gridvale.crosstab.values"), L"count(region for crosstab)");
}

std::vector<std::wstring> heard;
void __stdcall Hear(const GVInstance*, const wchar_t* text) { heard.push_back(text ? text : L""); }

// OK on a report of the crosstab style over its own rows rebuilds that report in place
// (its instance and window stay) into the crosstab of those rows by the new
// definition: its columns, rows and cells are the crosstab's, and it keeps its rows as
// the source a later definition is computed from.
TEST(CrosstabDialog, OkRebuildsAPlainReportIntoTheCrosstabOfItsRows) {
  Control c(CrosstabReport(), 300, 200);
  ASSERT_TRUE(c.ok());
  GVGridvaleCtrl* control = ControlOf(c);
  ASSERT_EQ(Describe(c.instance, L"gridvale.column.count #4.name evaluate('note', 3)"), L"4\nnote\nc");
  auto redefine = [&](auto steps) {
    bool ran = false;
    std::thread user([&] { OnCrosstabDialog(steps, &ran); });
    const int answer = control->CrosstabDialog();
    user.join();
    EXPECT_TRUE(ran);
    return answer;
  };
  // Columns: note; rows: year; values: sum(amount), count(region).
  EXPECT_EQ(redefine([&](ListDrags& d, HWND dialog) {
              HWND columns = GetDlgItem(dialog, kCrosstabColumns), rows = GetDlgItem(dialog, kCrosstabRows);
              HWND values = GetDlgItem(dialog, kCrosstabValues), source = GetDlgItem(dialog, kCrosstabSource);
              d.Drag(source, 4, columns, d.Before(1));
              d.Drag(columns, 2, columns, OutsideTheLists(dialog, columns));
              d.Drag(source, 2, rows, d.Before(1));
              d.Drag(rows, 2, rows, OutsideTheLists(dialog, rows));
              d.Drag(source, 1, values, d.Before(2));
            }),
            1);
  EXPECT_EQ(gvInstanceFromWindow(c.window), c.instance);
  EXPECT_EQ(Describe(c.instance, L"gridvale.crosstab.columns gridvale.crosstab.rows gridvale.crosstab.values"),
            L"note\nyear\nsum(amount for crosstab), count(region for crosstab)");
  // 2000: a 1 (east), c 4 (west); 2001: b 2 (east).
  EXPECT_EQ(Describe(c.instance,
                     L"gridvale.column.count #1.name #2.name #3.name #4.name #7.name "
                     L"gridvale.table.crosstabdata"),
            L"7\nyear\namount\nregion\namount_1\nregion_2\na\ta\tb\tb\tc\tc");
  EXPECT_EQ(gvReportRowCount(c.instance->report), 2);
  EXPECT_EQ(Describe(c.instance,
                     L"evaluate('year', 1) evaluate('amount', 1) evaluate('region', 1) "
                     L"evaluate('isnull(amount_1)', 1) evaluate('amount_2', 1) evaluate('year', 2) "
                     L"evaluate('amount_1', 2) evaluate('isnull(amount)', 2)"),
            L"2000\n1\n1\ntrue\n4\n2001\n2\ntrue");

  // It keeps the rows it was computed from: another definition is computed from them.
  EXPECT_EQ(redefine([&](ListDrags& d, HWND dialog) {
              HWND columns = GetDlgItem(dialog, kCrosstabColumns), source = GetDlgItem(dialog, kCrosstabSource);
              EXPECT_EQ(d.Rows(source), 4);
              d.Drag(source, 1, columns, d.Before(1));
              d.Drag(columns, 2, columns, OutsideTheLists(dialog, columns));
            }),
            1);
  EXPECT_EQ(gvInstanceFromWindow(c.window), c.instance);
  EXPECT_EQ(Describe(c.instance,
                     L"gridvale.column.count gridvale.table.crosstabdata evaluate('amount', 1) "
                     L"evaluate('amount_1', 1)"),
            L"5\neast\teast\twest\twest\n1\n4");
}

// A definition over the crosstab's source names (its source columns renamed) is applied
// too, to the plain report and again to the crosstab it became.
TEST(CrosstabDialog, OkAppliesADefinitionOverSourceNames) {
  std::wstring source = CrosstabReport();
  const std::wstring definition = L"columns=\"year\" rows=\"region\" values=\"sum(amount for crosstab)\"";
  source.replace(source.find(definition), definition.size(),
                 L"columns=\"y\" rows=\"r\" values=\"sum(a for crosstab)\" sourcenames=\"r, y, a, n\"");
  Control c(source, 300, 200);
  ASSERT_TRUE(c.ok()) << kxsupport::Narrow(c.error);
  GVGridvaleCtrl* control = ControlOf(c);
  std::vector<int> counts;
  auto redefine = [&](auto steps) {
    bool ran = false;
    std::thread user([&] { OnCrosstabDialog(steps, &ran); });
    const int answer = control->CrosstabDialog();
    user.join();
    EXPECT_TRUE(ran);
    return answer;
  };
  // As it is, then with the columns n (a, b, c).
  EXPECT_EQ(redefine([](ListDrags&, HWND) {}), 1);
  EXPECT_EQ(Describe(c.instance, L"gridvale.column.count gridvale.table.crosstabdata evaluate('a_1', 1)"),
            L"3\n2000\t2001\n2");
  EXPECT_EQ(redefine([&](ListDrags& d, HWND dialog) {
              HWND columns = GetDlgItem(dialog, kCrosstabColumns), from = GetDlgItem(dialog, kCrosstabSource);
              counts.push_back(d.Rows(from));
              d.Drag(from, 4, columns, d.Before(1));
              d.Drag(columns, 2, columns, OutsideTheLists(dialog, columns));
            }),
            1);
  EXPECT_EQ(counts, std::vector<int>{4});
  EXPECT_EQ(Describe(c.instance,
                     L"gridvale.crosstab.columns gridvale.column.count gridvale.table.crosstabdata "
                     L"evaluate('a_2', 2)"),
            L"n\n4\na\tb\tc\n4");
}

// A definition the report's rows cannot be computed by (here: it has none) is refused
// with message 100; the report stays as it was, with its own definition and objects,
// and keeps no source.
TEST(CrosstabDialog, ARefusedDefinitionLeavesThePlainReportAsItWas) {
  Control c(CrosstabReport(L"year", L"4", false), 300, 200);
  ASSERT_TRUE(c.ok());
  const std::wstring syntax = Describe(c.instance, L"gridvale.syntax");
  heard.clear();
  gvSetMessageListener(Hear);
  bool ran = false;
  std::thread user([&] {
    OnCrosstabDialog(
        [&](ListDrags& d, HWND dialog) {
          d.Drag(GetDlgItem(dialog, kCrosstabSource), 4, GetDlgItem(dialog, kCrosstabColumns), d.Before(1));
        },
        &ran);
  });
  EXPECT_EQ(ControlOf(c)->CrosstabDialog(), 0);
  user.join();
  gvSetMessageListener(nullptr);
  EXPECT_TRUE(ran);
  EXPECT_EQ(heard, (std::vector<std::wstring>{L"Please refresh your crosstab definition."}));
  EXPECT_EQ(Describe(c.instance, L"gridvale.syntax"), syntax);
  EXPECT_EQ(Describe(c.instance, L"gridvale.column.count gridvale.crosstab.columns"), L"4\nyear");
  EXPECT_EQ(Describe(c.instance, L"gridvale.crosstab.staticmode"), L"!");
  EXPECT_EQ(gvInstanceFromWindow(c.window), c.instance);
}

extern "C" HWND GV_STDCALL gvCrossTabDefDynamic(GVInstance* instance, GVInstance** made);

// A generated crosstab is defined over the source rows it keeps: Source Data lists the
// source's columns, and OK with a new column expression rebuilds the same report in
// place (its instance and window stay) from those rows, without retrieving, also when
// a second row expression makes a group.
TEST(CrosstabDialog, RedefinesAGeneratedCrosstabFromItsKeptRows) {
  Control c(CrosstabReport(), 300, 200);
  ASSERT_TRUE(c.ok());
  GVInstance* made = nullptr;
  gvCrossTabDefDynamic(c.instance, &made);
  ASSERT_NE(made, nullptr);
  HWND window = gvCreateControl(nullptr, L"", WS_CHILD | WS_VISIBLE, 0, 0, 300, 200, c.parent, nullptr, nullptr, made);
  ASSERT_NE(window, nullptr);
  GVGridvaleCtrl* control = nullptr;
  gvControlOfInstance(made, &control);
  ASSERT_NE(control, nullptr);
  auto redefine = [&](auto steps) {
    bool ran = false;
    std::thread user([&] { OnCrosstabDialog(steps, &ran); });
    const int answer = control->CrosstabDialog();
    user.join();
    EXPECT_TRUE(ran);
    return answer;
  };
  std::vector<int> counts;
  const int answer = redefine([&](ListDrags& d, HWND dialog) {
    HWND columns = GetDlgItem(dialog, kCrosstabColumns), source = GetDlgItem(dialog, kCrosstabSource);
    counts.push_back(d.Rows(source));
    d.Drag(source, 4, columns, d.Before(1));                        // columns: note, year
    d.Drag(columns, 2, columns, OutsideTheLists(dialog, columns));  // columns: note
    counts.push_back(d.Rows(columns));
  });
  EXPECT_EQ(answer, 1);
  EXPECT_EQ(counts, (std::vector<int>{4, 1}));
  EXPECT_EQ(gvInstanceFromWindow(window), made);
  ASSERT_EQ(Describe(made, L"gridvale.crosstab.columns"), L"note");
  // east: a 1, b 2; west: c 4.
  EXPECT_EQ(Describe(made, L"gridvale.column.count #4.name gridvale.table.crosstabdata"), L"4\namount_2\na\tb\tc");
  EXPECT_EQ(Describe(made, L"evaluate('region', 1) evaluate('amount_1', 1) evaluate('amount_2', 2)"), L"east\n2\n4");

  // A second row expression gives the same report a group.
  EXPECT_EQ(redefine([&](ListDrags& d, HWND dialog) {
              d.Drag(GetDlgItem(dialog, kCrosstabSource), 2, GetDlgItem(dialog, kCrosstabRows), d.Before(2));
            }),
            1);
  EXPECT_EQ(gvInstanceFromWindow(window), made);
  EXPECT_EQ(Describe(made, L"gridvale.crosstab.rows"), L"region, year");
  made->crosstabStaticMode = 1;
  EXPECT_EQ(Describe(made,
                     L"gridvale.column.count #2.name amount_2_t.text evaluate('year', 2) "
                     L"evaluate('amount_1', 2) evaluate('amount_2', 3)"),
            L"5\nyear\nc\n2001\n2\n4");
  const std::wstring bands = Describe(made, L"gridvale.bands");
  EXPECT_NE(bands.find(L"\theader.1\ttrailer.1"), std::wstring::npos) << kxsupport::Narrow(bands);
  DestroyWindow(window);
}

// No dialog for a report that is no crosstab or suppresses dialogs; a definition that
// does not compile over the source columns says so and shows no dialog.
TEST(CrosstabDialog, RefusesWithoutACrosstabToDefine) {
  {
    Control grid(CrosstabReport(L"year", L"0"), 300, 200);
    ASSERT_TRUE(grid.ok());
    const auto lines = Scripted(L"1", [&] { EXPECT_EQ(ControlOf(grid)->CrosstabDialog(), 0); });
    EXPECT_TRUE(lines.empty());
  }
  {
    Control quiet(CrosstabReport(), 300, 200);
    ASSERT_TRUE(quiet.ok());
    ASSERT_EQ(gvReportModify(quiet.instance->report, L"gridvale.nouserprompt=yes"), nullptr);
    const auto lines = Scripted(L"1", [&] { EXPECT_EQ(ControlOf(quiet)->CrosstabDialog(), 0); });
    EXPECT_TRUE(lines.empty());
  }
  Control broken(CrosstabReport(L"nosuch"), 300, 200);
  ASSERT_TRUE(broken.ok());
  heard.clear();
  gvSetMessageListener(Hear);
  const auto lines = Scripted(L"1", [&] { EXPECT_EQ(ControlOf(broken)->CrosstabDialog(), 0); });
  gvSetMessageListener(nullptr);
  EXPECT_FALSE(Has(lines, L"DIALOG: Crosstab Definition"));
  EXPECT_EQ(heard, (std::vector<std::wstring>{
                       L"Cannot recreate the base environment.\r\nPlease synchronize source names with expressions."}));
}

// --- save-as and import ----------------------------------------------------------------------

TEST(SaveAsDialog, ProposesTheRequestsTypeAndGivesTheChoice) {
  Control c(Report(kColumns, kRows));
  ASSERT_TRUE(c.ok());
  GVGridvaleCtrl* control = ControlOf(c);
  const std::wstring path = kxsupport::FreshTempPath(L"gvdlg", L"saveas.xls");
  GVSaveAsDialogRequest request{};
  request.type = 20;
  request.flags = 1;
  request.encoding = -1;
  int chosen = 0;
  auto lines = Scripted(L"?1136;?111;1148=" + path + L";1", [&] { chosen = control->SaveRowsAsDialog(&request); });
  EXPECT_TRUE(Has(lines, L"1136: Excel8 with headers")) << kxsupport::Narrow(lines.size() > 1 ? lines[1] : L"");
  EXPECT_TRUE(Has(lines, L"111: ")) << "Excel8 offers no encoding";
  ASSERT_EQ(chosen, 1);
  EXPECT_EQ(request.type, 20);
  EXPECT_EQ(request.flags, 5);
  EXPECT_EQ(_wcsicmp(request.fileName, path.c_str()), 0) << kxsupport::Narrow(request.fileName);
}

TEST(SaveAsDialog, TextOffersTheEncodingsAndACancelLeavesTheRequest) {
  Control c(Report(kColumns, kRows));
  ASSERT_TRUE(c.ok());
  GVGridvaleCtrl* control = ControlOf(c);
  GVSaveAsDialogRequest request{};
  wcscpy(request.fileName, L"C:\\keep\\rows.xls");
  request.type = 15;  // Excel5: a chosen file would gain flag bit 2
  request.flags = 0;
  request.encoding = -1;
  int chosen = 1;
  auto lines = Scripted(L"1136=Text;?111;2", [&] { chosen = control->SaveRowsAsDialog(&request); });
  EXPECT_TRUE(Has(lines, L"111: Unicode LE"));
  EXPECT_EQ(chosen, 0);
  EXPECT_STREQ(request.fileName, L"C:\\keep\\rows.xls");
  EXPECT_EQ(request.type, 15);
  EXPECT_EQ(request.flags, 0) << "a cancelled save-as leaves the flags as they came";
  EXPECT_EQ(request.encoding, -1);

  // The short list proposes its own entry for a Quenford report.
  request.shortList = 1;
  request.type = 12;
  lines = Scripted(L"?1136;2", [&] { control->SaveRowsAsDialog(&request); });
  EXPECT_TRUE(Has(lines, L"1136: Quenford Report"));
}

TEST(ImportDialog, GivesTheChosenFileOrNothing) {
  Control c(Report(kColumns, kRows));
  ASSERT_TRUE(c.ok());
  GVGridvaleCtrl* control = ControlOf(c);
  const std::wstring path = kxsupport::FreshTempPath(L"gvdlg", L"import.txt");
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  CloseHandle(file);
  void* request = nullptr;
  auto lines = Scripted(L"?1136;1148=" + path + L";1", [&] { EXPECT_EQ(control->ImportFileDialog(&request), 1); });
  EXPECT_TRUE(Has(lines, L"DIALOG: Select Import File"));
  EXPECT_TRUE(Has(lines, L"1136: Tab-separated file(.txt)"));
  ASSERT_NE(request, nullptr);
  const wchar_t* name = *static_cast<wchar_t* const*>(request);
  EXPECT_EQ(_wcsicmp(name, path.c_str()), 0) << kxsupport::Narrow(name);
  KcPoolFree(c.instance->pool, *static_cast<wchar_t**>(request));
  KcPoolFree(c.instance->pool, request);
  DeleteFileW(path.c_str());

  Scripted(L"2", [&] { EXPECT_EQ(control->ImportFileDialog(&request), 0); });
  EXPECT_EQ(request, nullptr);
}

// --- gvtool ----------------------------------------------------------------------------------

TEST(GvtoolDialogs, AnswersTheDialogsByScript) {
  const std::wstring report = kxsupport::FreshTempPath(L"gvdlg", L"dialogs.srd");
  ASSERT_TRUE(WriteBytes(report, kxsupport::ToUtf8(Report(kColumns, kRows))));
  const kxsupport::ProcessRun run = kxsupport::RunProcess(
      kxsupport::ProgramDir() + L"gvtool.exe",
      {report, L"--dialog", L"?106;103=b > 1;1|110=b + 1;1", L"--filter-dialog", L"--expression-dialog", L"b"});
  DeleteFileW(report.c_str());
  EXPECT_EQ(run.exitCode, 0u);
  EXPECT_EQ(run.out, "DIALOG: Specify Filter\n106: a\tb\n0\t1\nDIALOG: Modify Expression\n0\tb + 1\n");
}

// --crosstab-dialog answered by --dialog: OK writes the definition back as a dynamic one
// and rebuilds the report into its crosstab (1), Cancel gives 0.
TEST(GvtoolDialogs, AnswersTheCrosstabDialog) {
  const std::wstring report = kxsupport::FreshTempPath(L"gvdlg", L"crosstab.srd");
  ASSERT_TRUE(WriteBytes(report, kxsupport::ToUtf8(CrosstabReport())));
  const kxsupport::ProcessRun run = kxsupport::RunProcess(
      kxsupport::ProgramDir() + L"gvtool.exe",
      {report, L"--dialog", L"1|2", L"--crosstab-dialog", L"-d",
       L"gridvale.crosstab.dynamic gridvale.column.count gridvale.table.crosstabdata", L"--crosstab-dialog"});
  DeleteFileW(report.c_str());
  EXPECT_EQ(run.exitCode, 0u);
  EXPECT_EQ(run.out, "DIALOG: Crosstab Definition\n1\nyes\n3\n2000\t2001\nDIALOG: Crosstab Definition\n0\n");
}

}  // namespace

namespace {

TEST(PrintDialog, ACancelledPrintDialogAnswersZero) {
  Control c(Report(kColumns, kRows));
  ASSERT_TRUE(c.ok());
  GVGridvaleCtrl* control = ControlOf(c);
  int answer = -1;
  const auto lines = Scripted(L"2", [&] { answer = control->PrintDialog(); });
  EXPECT_TRUE(Has(lines, L"DIALOG: Print"));
  EXPECT_EQ(answer, 0);
}

TEST(SortList, MakesTheQuerySortChildren) {
  Control c(Report(kColumns, kRows));
  ASSERT_TRUE(c.ok());
  GVGridvaleCtrl* control = ControlOf(c);
  EXPECT_EQ(control->CreateSortList(GetModuleHandleW(nullptr)), 1);
  ASSERT_NE(c.instance->childStatic, nullptr);
  EXPECT_EQ(GetDlgCtrlID(c.instance->childStatic), 7);
  EXPECT_EQ(GetDlgCtrlID(c.instance->childEdit), 9);
  wchar_t text[64] = {};
  GetWindowTextW(c.instance->childStatic, text, 64);
  EXPECT_STREQ(text, L"(not sorted)");
  HWND first = c.instance->childList;
  EXPECT_EQ(control->CreateSortList(GetModuleHandleW(nullptr)), 1);
  EXPECT_FALSE(IsWindow(first)) << "the old pop-up is replaced";
}

}  // namespace

extern "C" IKX_GV_SemanticFunctions* GV_STDCALL CreateSemanticFunctions();

namespace {

// The bytes of a file, empty when it cannot be read.
std::string FileBytes(const std::wstring& path) {
  std::string bytes;
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return bytes;
  char chunk[4096];
  DWORD read = 0;
  while (ReadFile(file, chunk, sizeof chunk, &read, nullptr) && read > 0) bytes.append(chunk, read);
  CloseHandle(file);
  return bytes;
}

// Semantic 194: the rows are saved where the user chose, in the chosen type and
// encoding, and the choice comes back to the caller's arguments; a cancel writes nothing
// and leaves them.
TEST(SaveAsDialog, SemanticSlotSavesTheChoice) {
  Control c(Report(kColumns, kRows));
  ASSERT_TRUE(c.ok());
  IKX_GV_SemanticFunctions* sem = CreateSemanticFunctions();
  ASSERT_NE(sem, nullptr);
  const std::wstring path = kxsupport::FreshTempPath(L"gvdlg", L"rows.txt");
  int32_t type = 2, flags = 0, out = 0;
  wchar_t name[260] = L"unchanged";
  auto lines = Scripted(L"?1136;1148=" + path + L";1",
                        [&] { EXPECT_EQ(sem->lpVtbl->SaveAsDialog(sem, c.instance, &type, name, &flags, &out), 1); });
  EXPECT_TRUE(Has(lines, L"1136: Text"));
  EXPECT_EQ(out, 3) << "the rows saved";
  EXPECT_EQ(_wcsicmp(name, path.c_str()), 0) << kxsupport::Narrow(name);
  EXPECT_EQ(type, 2);
  EXPECT_EQ(flags, 0);
  // Text proposes Unicode LE: the rows as UTF-16LE after its mark.
  const std::string bytes = FileBytes(path);
  const std::wstring rows = L"\xFEFFx\t1\r\ny\t2\r\nz\t3\r\n";
  EXPECT_EQ(bytes, std::string(reinterpret_cast<const char*>(rows.data()), rows.size() * sizeof(wchar_t)));
  DeleteFileW(path.c_str());

  // Excel8 with headers, read back by xlrd in the gvtool check; here its type and flags.
  const std::wstring book = kxsupport::FreshTempPath(L"gvdlg", L"rows.xls");
  type = 2;
  flags = 0;
  Scripted(L"1136=Excel8 with headers;1148=" + book + L";1",
           [&] { sem->lpVtbl->SaveAsDialog(sem, c.instance, &type, name, &flags, &out); });
  EXPECT_EQ(out, 3);
  EXPECT_EQ(type, 20);
  EXPECT_EQ(flags, 5);
  EXPECT_EQ(FileBytes(book).substr(0, 4), std::string("\xD0\xCF\x11\xE0")) << "a compound file";
  DeleteFileW(book.c_str());

  type = 15;
  flags = 0;
  wcscpy(name, L"unchanged");
  Scripted(L"2", [&] { sem->lpVtbl->SaveAsDialog(sem, c.instance, &type, name, &flags, &out); });
  EXPECT_EQ(out, -1);
  EXPECT_STREQ(name, L"unchanged");
  EXPECT_EQ(type, 15);
  EXPECT_EQ(flags, 0);
  EXPECT_EQ(GetFileAttributesW(path.c_str()), INVALID_FILE_ATTRIBUTES) << "a cancel writes no file";
  sem->lpVtbl->Release(sem);
}

// Semantic 195 with a positive flag word: the user picks the file, and the descriptor's
// format and part of the source (rows from the second) apply; the descriptor is left as
// it came. A cancel imports nothing.
TEST(ImportDialog, SemanticSlotImportsTheChosenFilesPart) {
  Control c(Report(kColumns, kRows));
  ASSERT_TRUE(c.ok());
  IKX_GV_SemanticFunctions* sem = CreateSemanticFunctions();
  ASSERT_NE(sem, nullptr);
  // No extension the reader knows: only the descriptor's format names the text reader.
  const std::wstring path = kxsupport::FreshTempPath(L"gvdlg", L"rows.dat");
  ASSERT_TRUE(WriteBytes(path, "p\t7\r\nq\t8\r\nr\t9\r\n"));
  GVImportRowsRequest descriptor = {nullptr, 0x100, 2, 0, 1, 0, 1};
  int32_t out = 0, rows = 0;
  auto lines = Scripted(L"1148=" + path + L";1",
                        [&] { EXPECT_EQ(sem->lpVtbl->ImportFileNegated(sem, c.instance, 0, &descriptor, &out), 1); });
  EXPECT_TRUE(Has(lines, L"DIALOG: Select Import File"));
  EXPECT_EQ(out, 2) << "rows 2 and 3 of the file";
  EXPECT_EQ(descriptor.flags, 0x100);
  ASSERT_EQ(sem->lpVtbl->RowCount(sem, c.instance, &rows), 1);
  EXPECT_EQ(rows, 5);
  EXPECT_EQ(Describe(c.instance, L"evaluate('a + \"/\" + string(b)', 4)"), L"q/8");
  EXPECT_EQ(Describe(c.instance, L"evaluate('a + \"/\" + string(b)', 5)"), L"r/9");

  Scripted(L"2", [&] { EXPECT_EQ(sem->lpVtbl->ImportFileNegated(sem, c.instance, 0, &descriptor, &out), 1); });
  EXPECT_EQ(out, -4) << "cancelled";
  ASSERT_EQ(sem->lpVtbl->RowCount(sem, c.instance, &rows), 1);
  EXPECT_EQ(rows, 5);
  DeleteFileW(path.c_str());
  sem->lpVtbl->Release(sem);
}

}  // namespace

namespace {

// Semantic slot 5 runs the window's crosstab dialog: its answer in the result argument;
// nothing stored for a window that is no report control.
TEST(CrosstabDialog, SemanticSlotRunsTheDialog) {
  Control c(CrosstabReport(), 300, 200);
  ASSERT_TRUE(c.ok());
  IKX_GV_SemanticFunctions* sem = CreateSemanticFunctions();
  ASSERT_NE(sem, nullptr);
  int32_t out = -7, status = -7;
  auto lines = Scripted(L"1", [&] { status = sem->lpVtbl->CrosstabDialog(sem, c.window, &out); });
  EXPECT_TRUE(Has(lines, L"DIALOG: Crosstab Definition"));
  EXPECT_EQ(status, 1);
  EXPECT_EQ(out, 1);
  lines = Scripted(L"2", [&] { status = sem->lpVtbl->CrosstabDialog(sem, c.window, &out); });
  EXPECT_EQ(status, 1);
  EXPECT_EQ(out, 0);
  out = -7;
  EXPECT_EQ(sem->lpVtbl->CrosstabDialog(sem, c.parent, &out), 0);
  EXPECT_EQ(out, -7);
  sem->lpVtbl->Release(sem);
}

}  // namespace
