// kx_add_test: FOCUS
// The expression editors driven as a user drives them: Modify Expression over its kinds
// (empty texts, captions, refusals, the names and functions inserted, the designer
// edition's argument), the filter dialog and its three calls, the column validation page
// with its describe and modify pair over a report control, and the toolbar function
// dialog; and random texts through every reader, which never crash.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>
#include <prsht.h>

#include <cwchar>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "canvas/canvas_module.h"
#include "dialogs/expression_dialog.h"
#include "dialogs/filter_dialog.h"
#include "dialogs/toolbar_aggregates.h"
#include "dialogs/validation_page.h"
#include "gvdesign/gvdesign.h"
#include "gvengine/gve_control.h"
#include "gvengine/gve_object.h"
#include "kxcommon/kc_dialogs.h"
#include "kxsupport/dialog_script.h"
#include "layout/control_kinds.h"
#include "layout/control_record.h"
#include "layout/data_definition.h"
#include "layout/registered_services.h"
#include "layout/report_loader.h"
#include "layout/tests/painter_context_fixture.h"
#include "propertymodel/property_variable.h"

namespace {

const wchar_t kReport[] =
    L"release 17;\r\ngridvale(units=1 processing=0)\r\nheader(height=20)\r\ndetail(height=20)\r\n"
    L"summary(height=0)\r\nfooter(height=0)\r\n"
    L"table(column=(type=long name=a dbname=\"t.a\") column=(type=char(20) name=b dbname=\"t.b\") "
    L"column=(type=number name=c dbname=\"t.c\") retrieve=\"select a, b, c from t\" "
    L"arguments=((\"arg_one\", number)))\r\n"
    L"column(band=detail id=1 x=\"1\" y=\"1\" height=\"16\" width=\"40\" name=a)\r\n"
    L"compute(band=detail expression=\"a * 2\" x=\"50\" y=\"1\" height=\"16\" width=\"40\" name=twice)\r\n";

// The painter frame's messages 3202 as heard: "CODE TEXT".
std::vector<std::wstring> g_frameNotices;
LRESULT CALLBACK FrameProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == 3202 && lparam) {
    const auto* record = reinterpret_cast<const GvModifyRecord*>(lparam);
    g_frameNotices.push_back(std::to_wstring(record->kind) + L" " + (record->text ? record->text : L""));
    return 0;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

std::vector<std::wstring> g_boxes;
std::vector<std::wstring> g_helps;
void CALLBACK Hear(void*, int event, uint32_t code, uintptr_t w, intptr_t, const wchar_t*, const wchar_t* text) {
  if (event == KXS_EVENT_BOX) g_boxes.push_back(text ? text : L"");
  if (event == KXS_EVENT_HELP) g_helps.push_back(std::to_wstring(code) + L" " + std::to_wstring(w));
}

// A host that answers every dialog with one text, and what it was told: "KIND|REQUEST".
std::vector<std::wstring> g_told;
int CALLBACK AnswerAll(void*, const wchar_t* kind, const wchar_t* request, wchar_t* answer, int size) {
  g_told.push_back(std::wstring(kind) + L"|" + request);
  wcsncpy(answer, L"b + 'x'", static_cast<size_t>(size - 1));
  return 1;
}

// A host that watches the windows: every dialog shows.
int CALLBACK ShowEvery(void*, const wchar_t*, const wchar_t*, wchar_t*, int) { return -1; }

// Runs `act` on the first dialog of the process with `caption` once it shows, from a timer
// of this thread (the dialog's modal loop dispatches it).
const wchar_t* g_caption = nullptr;
std::function<void(HWND)> g_act;
void CALLBACK Poll(HWND, UINT, UINT_PTR id, DWORD) {
  HWND dialog = kxsupport::FindProcessDialog(g_caption);
  // A modal dialog shows when its loop first finds no message: a timer that comes first
  // finds it made but hidden.
  if (!dialog || !IsWindowVisible(dialog)) return;
  KillTimer(nullptr, id);
  auto act = std::move(g_act);
  g_act = nullptr;
  if (act) act(dialog);
}
void OnDialog(const wchar_t* caption, std::function<void(HWND)> act) {
  g_caption = caption;
  g_act = std::move(act);
  SetTimer(nullptr, 0, 20, Poll);
}

void Click(HWND dialog, int id) { SendMessageW(GetDlgItem(dialog, id), BM_CLICK, 0, 0); }

void SetText(HWND dialog, int id, const wchar_t* text) { SetDlgItemTextW(dialog, id, text); }

std::wstring Text(HWND dialog, int id) {
  wchar_t text[4096] = L"";
  GetDlgItemTextW(dialog, id, text, 4096);
  return text;
}

// The selected part of an edit.
std::wstring Selected(HWND dialog, int id) {
  DWORD from = 0, to = 0;
  SendMessageW(GetDlgItem(dialog, id), EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
  return Text(dialog, id).substr(from, to - from);
}

DWORD Caret(HWND dialog, int id) {
  DWORD from = 0, to = 0;
  SendMessageW(GetDlgItem(dialog, id), EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
  return from == to ? to : 0xFFFFFFFF;
}

// Clicks item `index` (from 0) of a list box as a user's click does.
void Pick(HWND dialog, int id, int index) {
  HWND list = GetDlgItem(dialog, id);
  SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
  SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, LBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
}

std::vector<std::wstring> Items(HWND dialog, int id) {
  HWND list = GetDlgItem(dialog, id);
  std::vector<std::wstring> items;
  const LRESULT count = SendMessageW(list, LB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    wchar_t item[1024] = L"";
    if (SendMessageW(list, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0) < 1024)
      SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(item));
    items.push_back(item);
  }
  return items;
}

class ExpressionDialogs : public painter_tests::PainterContextTest {
 protected:
  void SetUp() override {
    PainterContextTest::SetUp();
    WNDCLASSW type{};
    type.lpfnWndProc = FrameProc;
    type.hInstance = GetModuleHandleW(nullptr);
    type.lpszClassName = L"ExpressionDialogsFrame";
    RegisterClassW(&type);
    frame_ = CreateWindowExW(0, L"ExpressionDialogsFrame", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                             GetModuleHandleW(nullptr), nullptr);
    context_.frame = frame_;
    g_frameNotices.clear();
    g_boxes.clear();
    g_helps.clear();
    KxsHostSetListener(Hear, nullptr);
    KcSetDialogAnswerer(ShowEvery, nullptr);
    ASSERT_EQ(pgvReloadReport(&context_, kReport, GV_RELOAD_SYNTAX), 0);
    ASSERT_TRUE(context_.layout && context_.layout->data);
  }
  void TearDown() override {
    KcSetDialogAnswerer(nullptr, nullptr);
    KxsHostSetListener(nullptr, nullptr);
    context_.frame = nullptr;
    DestroyWindow(frame_);
    PainterContextTest::TearDown();
  }
  GvDataDefinition* Data() { return context_.layout->data; }
  // Runs the dialog of `kind` over `start` (null: none) with `act` on its window: the
  // result, and the text afterwards in `after` ("-" for none).
  int Run(int kind, const wchar_t* start, const wchar_t* caption, std::function<void(HWND)> act, std::wstring* after) {
    wchar_t* text = start ? KcPoolStrDup(context_.pool, start, context_.subPool) : nullptr;
    wchar_t* first = text;
    GvExpressionCheck* check = pgvNewExpressionCheck(&context_);
    OnDialog(kind == -4 && caption ? caption : L"Modify Expression", std::move(act));
    const int result = pgvModifyComputeDialog(&context_, frame_, check, &text, kind, caption);
    pgvFreeExpressionCheck(&context_, check);
    if (after) *after = text ? text : L"-";
    if (text && text != first) KcPoolFree(context_.pool, text);
    if (first) KcPoolFree(context_.pool, first);
    return result;
  }
  HWND frame_ = nullptr;
};

}  // namespace

// What OK gives for each kind and text: an empty or blank text is accepted by kinds -4
// (32767, no text) and -5 (1, no text) only; elsewhere it is refused with "NULL expression
// is not valid." and the dialog stays; a text the engine refuses shows its message and
// beeps; a good text comes back as typed.
TEST_F(ExpressionDialogs, OkOverTheKinds) {
  const struct {
    int kind;
    const wchar_t* typed;
    int result;
    const wchar_t* after;
    std::vector<std::wstring> boxes;
  } cases[] = {
      {0, L"a + 1", 1, L"a + 1", {}},
      {0, L"  a * c ", 1, L"  a * c ", {}},
      {1, L"sum(a for all)", 1, L"sum(a for all)", {}},
      {1, L"sum(a for group 1)", 0, L"len(b)", {L"Group level specified is not valid."}},
      {-4, L"", 32767, L"-", {}},
      {-4, L"   ", 32767, L"-", {}},
      {-5, L"", 1, L"-", {}},
      {-5, L" \t ", 1, L"-", {}},
      {-3, L"b", 1, L"b", {}},
      {0, L"", 0, L"len(b)", {L"NULL expression is not valid."}},
      {0, L"  \r\n ", 0, L"len(b)", {L"NULL expression is not valid."}},
  };
  for (const auto& c : cases) {
    g_boxes.clear();
    bool open = false;
    std::wstring after;
    const int result = Run(
        c.kind, L"len(b)", nullptr,
        [&](HWND dialog) {
          SetText(dialog, GV_EXPR_EDIT, c.typed);
          Click(dialog, IDOK);
          open = IsWindowVisible(dialog) != FALSE;
          if (open) Click(dialog, IDCANCEL);
        },
        &after);
    EXPECT_EQ(result, c.result) << c.kind << " " << c.typed;
    EXPECT_EQ(after, c.after) << c.kind << " " << c.typed;
    EXPECT_EQ(g_boxes, c.boxes) << c.kind << " " << c.typed;
    EXPECT_EQ(open, c.result == 0) << c.kind << " " << c.typed;
  }
  // A text the engine refuses: its message, the dialog open with the focus in the edit.
  g_boxes.clear();
  std::wstring focus;
  std::wstring after;
  EXPECT_EQ(Run(
                0, L"a", nullptr,
                [&](HWND dialog) {
                  SetText(dialog, GV_EXPR_EDIT, L"a +");
                  Click(dialog, IDOK);
                  focus = GetFocus() == GetDlgItem(dialog, GV_EXPR_EDIT) ? L"edit" : L"elsewhere";
                  Click(dialog, IDCANCEL);
                },
                &after),
            0);
  EXPECT_EQ(after, L"a");
  ASSERT_EQ(g_boxes.size(), 1u);
  EXPECT_NE(g_boxes[0], L"NULL expression is not valid.");
  EXPECT_EQ(focus, L"edit");
}

// Kind -4's caption is the window's text; Cancel leaves the caller's text; Help opens
// topic 120; Verify of a good text shows "Expression is OK." and changes nothing.
TEST_F(ExpressionDialogs, CaptionCancelHelpAndVerify) {
  std::wstring caption, typed;
  std::wstring after;
  EXPECT_EQ(Run(
                -4, L"a > 1", L"c_len.Color",
                [&](HWND dialog) {
                  wchar_t text[128] = L"";
                  GetWindowTextW(dialog, text, 128);
                  caption = text;
                  Click(dialog, GV_EXPR_VERIFY);
                  Click(dialog, 122);
                  typed = Text(dialog, GV_EXPR_EDIT);
                  Click(dialog, IDCANCEL);
                },
                &after),
            0);
  EXPECT_EQ(caption, L"c_len.Color");
  EXPECT_EQ(typed, L"a > 1");
  EXPECT_EQ(after, L"a > 1");
  EXPECT_EQ(g_boxes, std::vector<std::wstring>{L"Expression is OK."});
  EXPECT_EQ(g_helps, std::vector<std::wstring>{L"0 120"});
}

// The lists: the report's columns (a column whose name begins with a digit as "#3"), the
// computed fields and the arguments; the functions the engine lists for the kind. A named
// column inserts " name ", the third (digit) column " #3 " with #3 selected, a function
// its text with the placeholder selected, "(" " ( " with the caret after it.
TEST_F(ExpressionDialogs, ListsAndInsertion) {
  KcPoolFree(context_.pool, Data()->columns[2].name);
  Data()->columns[2].name = KcPoolStrDup(context_.pool, L"3=a * 2", context_.subPool);
  std::vector<std::wstring> names, functions, engine;
  std::wstring afterColumn, selectedColumn, afterHash, selectedHash, afterFunction, selectedFunction, afterOpen;
  DWORD caretOpen = 0;
  int columnsSelected = 0;
  Run(
      0, L"", nullptr,
      [&](HWND dialog) {
        names = Items(dialog, GV_EXPR_COLUMNS);
        functions = Items(dialog, GV_EXPR_FUNCTIONS);
        Pick(dialog, GV_EXPR_COLUMNS, 0);
        afterColumn = Text(dialog, GV_EXPR_EDIT);
        selectedColumn = Selected(dialog, GV_EXPR_EDIT);
        columnsSelected = static_cast<int>(SendMessageW(GetDlgItem(dialog, GV_EXPR_COLUMNS), LB_GETCURSEL, 0, 0));
        SetText(dialog, GV_EXPR_EDIT, L"");
        Pick(dialog, GV_EXPR_COLUMNS, 2);
        afterHash = Text(dialog, GV_EXPR_EDIT);
        selectedHash = Selected(dialog, GV_EXPR_EDIT);
        SetText(dialog, GV_EXPR_EDIT, L"");
        for (size_t i = 0; i < functions.size(); ++i)
          if (functions[i].find(L"( x )") != std::wstring::npos) {
            Pick(dialog, GV_EXPR_FUNCTIONS, static_cast<int>(i));
            afterFunction = Text(dialog, GV_EXPR_EDIT);
            selectedFunction = Selected(dialog, GV_EXPR_EDIT);
            break;
          }
        SetText(dialog, GV_EXPR_EDIT, L"");
        Click(dialog, 116);
        afterOpen = Text(dialog, GV_EXPR_EDIT);
        caretOpen = Caret(dialog, GV_EXPR_EDIT);
        Click(dialog, IDCANCEL);
      },
      nullptr);
  EXPECT_EQ(names, (std::vector<std::wstring>{L"a", L"b", L"#3 /* a * 2 */", L"twice", L"arg_one"}));
  HWND box = CreateWindowExW(0, L"LISTBOX", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  int32_t count = 0;
  EXPECT_GT(GveFillFunctionList(nullptr, box, 0, &count, 0), 0);
  for (int i = 0; i < count; ++i) {
    wchar_t item[1024] = L"";
    SendMessageW(box, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(item));
    engine.push_back(item);
  }
  DestroyWindow(box);
  EXPECT_EQ(functions, engine);
  EXPECT_EQ(afterColumn, L" a ");
  EXPECT_EQ(selectedColumn, L"");
  EXPECT_EQ(columnsSelected, LB_ERR);
  EXPECT_EQ(afterHash, L" #3 ");
  EXPECT_EQ(selectedHash, L"#3");
  ASSERT_FALSE(afterFunction.empty()) << "no function with ( x )";
  EXPECT_EQ(selectedFunction, L" x ");
  EXPECT_EQ(afterOpen, L" ( ");
  EXPECT_EQ(caretOpen, 3u);
}

// The operator buttons insert their text with a blank on each side at the selection.
TEST_F(ExpressionDialogs, OperatorButtons) {
  std::wstring typed;
  Run(
      0, L"a", nullptr,
      [&](HWND dialog) {
        SendMessageW(GetDlgItem(dialog, GV_EXPR_EDIT), EM_SETSEL, 1, 1);
        for (int id : {114, 115, 117, 118, 119}) Click(dialog, id);
        typed = Text(dialog, GV_EXPR_EDIT);
        Click(dialog, IDCANCEL);
      },
      nullptr);
  EXPECT_EQ(typed, L"a +  -  *  /  ) ");
}

// In the report-designer edition the engine checks with a string argument "GVD" added to
// the report's arguments (written in place when the list has room, into a copy when it is
// full, into a list of its own when the report has none); afterwards the report's argument
// list is the one it was, entry for entry. Outside the edition "GVD" is no name.
TEST_F(ExpressionDialogs, DesignerArgumentReachesTheCheck) {
  const uint32_t mode = context_.ide->mode;
  GvArgumentList* const list = Data()->arguments;
  ASSERT_NE(list, nullptr);
  const int16_t count = list->count, capacity = list->capacity;
  enum Room { kFull, kRoom, kNone };
  const struct {
    bool designer;
    Room room;
    const wchar_t* typed;
    int result;
    std::vector<std::wstring> boxes;
  } cases[] = {
      {true, kFull, L"GVD", 1, {}},
      {true, kFull, L"len(GVD) + arg_one", 1, {}},
      {true, kRoom, L"GVD + 'x'", 1, {}},
      {true, kRoom, L"a + arg_one", 1, {}},
      {true, kNone, L"upper(GVD)", 1, {}},
      {true, kNone, L"a * 2", 1, {}},
      {true, kFull, L"GVD * 2", 0, {L"Expecting NUMBER expression."}},
      {false, kFull, L"GVD", 0, {L"'GVD' is not a known column."}},
      {false, kNone, L"len(GVD)", 0, {L"'GVD' is not a known column."}},
  };
  for (const auto& c : cases) {
    const std::wstring label =
        std::wstring(c.typed) + L" " + std::to_wstring(c.room) + (c.designer ? L" designer" : L"");
    context_.ide->mode = c.designer ? (mode | 0x8000) : (mode & ~0x8000u);
    list->capacity = c.room == kRoom ? static_cast<int16_t>(count + 1) : capacity;
    Data()->arguments = c.room == kNone ? nullptr : list;
    g_boxes.clear();
    std::wstring after;
    const int result = Run(
        0, L"a", nullptr,
        [&](HWND dialog) {
          SetText(dialog, GV_EXPR_EDIT, c.typed);
          Click(dialog, IDOK);
          if (IsWindowVisible(dialog)) Click(dialog, IDCANCEL);
        },
        &after);
    EXPECT_EQ(result, c.result) << label;
    EXPECT_EQ(after, c.result == 1 ? std::wstring(c.typed) : L"a") << label;
    EXPECT_EQ(g_boxes, c.boxes) << label;
    EXPECT_EQ(Data()->arguments, c.room == kNone ? nullptr : list) << label;
    EXPECT_EQ(list->count, count) << label;
    EXPECT_EQ(list->capacity, c.room == kRoom ? count + 1 : capacity) << label;
    EXPECT_STREQ(list->entries[0].name, L"arg_one") << label;
    EXPECT_EQ(list->entries[0].type, GV_ARGUMENT_NUMBER) << label;
  }
  Data()->arguments = list;
  list->capacity = capacity;
  context_.ide->mode = mode;
}

// Verify knows every name the engine knows in the report, as gvtool --check-expr over the
// same report does: computed fields of any band (alone, in a call, in another computed
// field's place), a column control named apart from its column, columns and arguments;
// an unknown name gets the engine's message. The same in the report-designer edition, in
// the filter dialog's condition check and in the check record the painter keeps.
TEST_F(ExpressionDialogs, VerifyKnowsEveryNameOfTheReport) {
  std::wstring named = kReport;
  named.replace(named.find(L"summary(height=0)"), 17, L"summary(height=20)");
  named +=
      L"compute(band=summary expression=\"sum(a for all)\" x=\"1\" y=\"1\" height=\"16\" width=\"40\" name=total)\r\n"
      L"column(band=detail id=2 x=\"100\" y=\"1\" height=\"16\" width=\"40\" name=b_shown)\r\n";
  ASSERT_EQ(pgvReloadReport(&context_, named.c_str(), GV_RELOAD_SYNTAX), 0);
  const uint32_t mode = context_.ide->mode;
  const struct {
    const wchar_t* typed;
    const wchar_t* box;
  } cases[] = {
      {L"twice + 1", L"Expression is OK."},
      {L"abs(twice)", L"Expression is OK."},
      {L"total - twice", L"Expression is OK."},
      {L"upper(b_shown) + 'x'", L"Expression is OK."},
      {L"a", L"Expression is OK."},
      {L"c * arg_one", L"Expression is OK."},
      {L"x", L"'x' is not a known column."},
      {L"abs(x) + twice", L"'x' is not a known column."},
  };
  for (const bool designer : {false, true}) {
    context_.ide->mode = designer ? (mode | 0x8000) : (mode & ~0x8000u);
    for (const auto& c : cases) {
      g_boxes.clear();
      Run(
          0, L"a", nullptr,
          [&](HWND dialog) {
            SetText(dialog, GV_EXPR_EDIT, c.typed);
            Click(dialog, GV_EXPR_VERIFY);
            Click(dialog, IDCANCEL);
          },
          nullptr);
      EXPECT_EQ(g_boxes, std::vector<std::wstring>{c.box}) << c.typed << (designer ? " designer" : "");
    }
  }
  context_.ide->mode = mode;
  // A condition over computed fields, in the filter dialog's check.
  HWND dialog = CreateDialogParamW(kxgvd::Module(), MAKEINTRESOURCEW(3409), frame_, PGV_FilterDlgProc, 0);
  ASSERT_NE(dialog, nullptr);
  GvFilterDialog state{&context_, kxgvd::Module(), Data(), context_.pool, context_.subPool};
  pgvInitFilterDialog(&state, dialog);
  SetText(dialog, GV_EXPR_EDIT, L"twice > 1");
  GvExpressionCheck* condition = pgvVerifyFilterText(&state, dialog);
  ASSERT_NE(condition, nullptr);
  KcPoolFree(context_.pool, const_cast<wchar_t*>(condition->text));
  condition->text = nullptr;
  pgvFreeExpressionCheck(&context_, condition);
  DestroyWindow(dialog);
  // The kept record and the one-off check.
  GvExpressionCheck* kept = pgvTakeExpressionCheck(&context_);
  ASSERT_NE(kept, nullptr);
  int isString = 0, isNumber = 0;
  EXPECT_EQ(pgvCheckExpressionKinds(kept, L"twice + 1", &isString, &isNumber), 1);
  EXPECT_EQ(isNumber, 1);
  EXPECT_EQ(pgvCheckExpressionKinds(kept, L"x + twice", &isString, &isNumber), 0);
  EXPECT_STREQ(kept->error, L"'x' is not a known column.");
  pgvGiveBackExpressionCheck(&context_, kept);
  EXPECT_EQ(pgvIsExpressionValid(&context_, L"b_shown + 'x'"), GV_EXPR_TYPE_STRING);
  EXPECT_EQ(pgvIsExpressionValid(&context_, L"total"), GV_EXPR_TYPE_OTHER);
}

// The host's answer stands for the dialog: told "CAPTION<TAB>TEXT" for kind -4, else the
// text; a queued answer of a kind whose window exists keeps the window away.
TEST_F(ExpressionDialogs, HostAnswerStandsForTheDialog) {
  g_told.clear();
  KcSetDialogAnswerer(AnswerAll, nullptr);
  wchar_t* text = KcPoolStrDup(context_.pool, L"b", context_.subPool);
  wchar_t* first = text;
  EXPECT_EQ(pgvModifyComputeDialog(&context_, frame_, nullptr, &text, -4, L"t.Color"), 1);
  EXPECT_STREQ(text, L"b + 'x'");
  EXPECT_STREQ(first, L"b");
  KcPoolFree(context_.pool, text);
  text = first;
  EXPECT_EQ(pgvModifyExpressionDialog(&context_, frame_, nullptr, &text, 0, nullptr), 1);
  EXPECT_EQ(g_told, (std::vector<std::wstring>{L"expression|t.Color\tb", L"modify-expression|b"}));
  if (text != first) KcPoolFree(context_.pool, text);
  KcPoolFree(context_.pool, first);
  // A quiet host that watches no window: cancelled, the text kept.
  KcSetDialogAnswerer(nullptr, nullptr);
  text = KcPoolStrDup(context_.pool, L"b", context_.subPool);
  first = text;
  EXPECT_EQ(pgvModifyComputeDialog(&context_, frame_, nullptr, &text, 0, nullptr), 0);
  EXPECT_EQ(text, first);
  KcPoolFree(context_.pool, first);
}

// The window property "CMPDILOG" lives while the dialog does and goes with its window.
TEST_F(ExpressionDialogs, WindowPropertyGoesWithTheWindow) {
  HWND seen = nullptr;
  bool during = false;
  Run(
      0, L"a", nullptr,
      [&](HWND dialog) {
        seen = dialog;
        during = GetPropW(dialog, L"CMPDILOG") != nullptr;
        Click(dialog, IDCANCEL);
      },
      nullptr);
  EXPECT_TRUE(during);
  EXPECT_FALSE(IsWindow(seen));
}

// The filter: a blank filter is accepted unasked and clears the filter; Verify of an empty
// one says "Filter is OK."; ">=" inserts " >= "; a refused condition keeps the dialog
// open; Cancel after Verify changes nothing; OK stores and tells the frame (code 3).
TEST_F(ExpressionDialogs, FilterDialog) {
  std::wstring inserted;
  DWORD caret = 0;
  OnDialog(L"Specify Filter", [&](HWND dialog) {
    Click(dialog, GV_EXPR_VERIFY);
    Click(dialog, 117);
    inserted = Text(dialog, GV_EXPR_EDIT);
    SetText(dialog, GV_EXPR_EDIT, L"");
    Click(dialog, 116);
    caret = Caret(dialog, GV_EXPR_EDIT);
    SetText(dialog, GV_EXPR_EDIT, L"a > 1");
    Click(dialog, GV_EXPR_VERIFY);
    Click(dialog, IDCANCEL);
  });
  EXPECT_EQ(pgvFilterDialog(&context_, frame_), 0);
  EXPECT_EQ(inserted, L" >= ");
  EXPECT_EQ(caret, 3u);
  EXPECT_EQ(Data()->filter, nullptr);
  EXPECT_EQ(g_boxes, (std::vector<std::wstring>{L"Filter is OK.", L"Filter is OK."}));
  EXPECT_TRUE(g_frameNotices.empty());
  g_boxes.clear();
  bool stayed = false;
  OnDialog(L"Specify Filter", [&](HWND dialog) {
    SetText(dialog, GV_EXPR_EDIT, L"a >");
    Click(dialog, IDOK);
    stayed = IsWindowVisible(dialog) != FALSE;
    SetText(dialog, GV_EXPR_EDIT, L"  a > 1 ");
    Click(dialog, IDOK);
  });
  context_.modified = 0;
  EXPECT_EQ(pgvFilterDialog(&context_, frame_), 1);
  EXPECT_TRUE(stayed);
  EXPECT_EQ(g_boxes.size(), 1u);
  EXPECT_STREQ(Data()->filter, L"  a > 1 ");
  EXPECT_EQ(context_.modified, 1);
  EXPECT_EQ(g_frameNotices, std::vector<std::wstring>{L"3   a > 1 "});
  OnDialog(L"Specify Filter", [&](HWND dialog) {
    SetText(dialog, GV_EXPR_EDIT, L"   ");
    Click(dialog, IDOK);
  });
  g_frameNotices.clear();
  EXPECT_EQ(pgvFilterDialog(&context_, frame_), 1);
  EXPECT_EQ(Data()->filter, nullptr);
  EXPECT_EQ(g_frameNotices, std::vector<std::wstring>{L"3 "});
}

// The three filter calls without the window's loop: the check record of a good text, none
// for a refused one, and the apply that stores it.
TEST_F(ExpressionDialogs, FilterCalls) {
  HWND dialog = CreateDialogParamW(kxgvd::Module(), MAKEINTRESOURCEW(3409), frame_, PGV_FilterDlgProc, 0);
  ASSERT_NE(dialog, nullptr);
  GvFilterDialog state{&context_, kxgvd::Module(), Data(), context_.pool, context_.subPool};
  pgvInitFilterDialog(&state, dialog);
  EXPECT_EQ(Items(dialog, GV_EXPR_COLUMNS), (std::vector<std::wstring>{L"a", L"b", L"c", L"twice", L"arg_one"}));
  const struct {
    const wchar_t* text;
    bool valid;
  } cases[] = {{L"", true},        {L" \t", true},  {L"a > arg_one", true},
               {L"b = 'x'", true}, {L"a +", false}, {L"nosuch > 1", false}};
  for (const auto& c : cases) {
    SetText(dialog, GV_EXPR_EDIT, c.text);
    GvExpressionCheck* check = pgvVerifyFilterText(&state, dialog);
    EXPECT_EQ(check != nullptr, c.valid) << c.text;
    if (check) {
      EXPECT_STREQ(check->text, c.text);
      KcPoolFree(context_.pool, const_cast<wchar_t*>(check->text));
      check->text = nullptr;
      pgvFreeExpressionCheck(&context_, check);
    }
  }
  SetText(dialog, GV_EXPR_EDIT, L"c < 5");
  EXPECT_EQ(pgvApplyFilterDialog(dialog, &state), 1);
  EXPECT_STREQ(Data()->filter, L"c < 5");
  SetText(dialog, GV_EXPR_EDIT, L"c <");
  EXPECT_EQ(pgvApplyFilterDialog(dialog, &state), 0);
  EXPECT_STREQ(Data()->filter, L"c < 5");
  DestroyWindow(dialog);
}

// The toolbar function dialog: the thirteen functions, "avg" first and chosen when OK is
// pressed at once; a chosen item; Cancel gives none; Help opens topic 121.
TEST_F(ExpressionDialogs, ToolFunctionDialog) {
  std::vector<std::wstring> items;
  OnDialog(L"Function for Toolbar", [&](HWND dialog) {
    items = Items(dialog, 110);
    Click(dialog, IDOK);
  });
  wchar_t* chosen = pgvToolFunctionDlg(frame_, context_.ide);
  ASSERT_NE(chosen, nullptr);
  EXPECT_STREQ(chosen, L"avg");
  KcPoolFree(context_.ide->pool, chosen);
  EXPECT_EQ(items, (std::vector<std::wstring>{L"avg", L"count", L"first", L"last", L"max", L"median", L"min", L"mode",
                                              L"stdev", L"stdevp", L"sum", L"var", L"varp"}));
  OnDialog(L"Function for Toolbar", [&](HWND dialog) {
    Pick(dialog, 110, 10);
    Click(dialog, IDOK);
  });
  chosen = pgvToolFunctionDlg(frame_, context_.ide);
  ASSERT_NE(chosen, nullptr);
  EXPECT_STREQ(chosen, L"sum");
  KcPoolFree(context_.ide->pool, chosen);
  OnDialog(L"Function for Toolbar", [&](HWND dialog) {
    Pick(dialog, 110, 3);
    Click(dialog, 111);
    Click(dialog, IDCANCEL);
  });
  EXPECT_EQ(pgvToolFunctionDlg(frame_, context_.ide), nullptr);
  EXPECT_EQ(g_helps, std::vector<std::wstring>{L"0 121"});
}

// The band an aggregate goes to, the search for a computed field's expression, and a
// computed field made on the canvas: named by the default rule, "[general]", showing its
// expression at the size of its sample text, right-aligned when numeric.
TEST_F(ExpressionDialogs, ComputedFieldsAndTheBandBelow) {
  HWND canvas = context_.canvas;
  GvLayoutRecord* layout = context_.layout;
  EXPECT_EQ(pgvNextBandDown(&context_, layout->detail), layout->summary);
  EXPECT_EQ(pgvNextBandDown(&context_, kxDrawGetSectionFirst(canvas)), nullptr);
  EXPECT_EQ(pgvNextBandDown(&context_, layout->summary), nullptr);
  EXPECT_EQ(pgvNextBandDown(&context_, nullptr), nullptr);
  KXDrawGob* first = kxDrawGetGobFirst(canvas);
  EXPECT_EQ(pgvFindComputedExpression(&context_, first, L"a * 2"), 1);
  EXPECT_EQ(pgvFindComputedExpression(&context_, first, L"a*2"), 0);
  EXPECT_EQ(pgvFindComputedExpression(&context_, first, L"A * 2"), 0);
  EXPECT_EQ(pgvCreateComputedControl(&context_, L"", layout->detail, nullptr, nullptr, 0, L"x", 1, 1, 1), nullptr);
  const struct {
    const wchar_t* expression;
    const wchar_t* sample;
    const wchar_t* name;
    int16_t alignment;
  } cases[] = {{L"today()", L"10/15/1955", L"compute_1", 0},
               {L"a + 1", L"99999", L"compute_2", 1},
               {L"b + 'x'", L"", L"compute_3", 0}};
  int32_t y = kxDrawGetSectionStart(canvas, layout->detail) + 1;
  KXDrawAttribute* font = kxDrawFont(canvas, -12, 0, 400, 0, 0, 0, 0, 0, 0, L"Tahoma", 1);
  for (const auto& c : cases) {
    KXDrawGob* gob =
        pgvCreateComputedControl(&context_, c.expression, layout->detail, font, nullptr, 0, c.sample, 100, y, 1);
    ASSERT_NE(gob, nullptr) << c.expression;
    const auto* record = static_cast<const GvControlRecord*>(kxDrawGetUserData(canvas, gob));
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->kind, GV_KIND_COMPUTE);
    EXPECT_STREQ(record->name, c.name);
    EXPECT_STREQ(record->source, c.expression);
    EXPECT_STREQ(pgvKindField(record, L"format"), L"[general]");
    EXPECT_EQ(record->alignment, c.alignment) << c.expression;
    EXPECT_STREQ(kxDrawGetText(canvas, gob), c.expression);
    int32_t height = 0, width = 0;
    kxDrawTextSize(canvas, c.sample[0] ? c.sample : c.expression, font, &height, &width);
    RECT rect{};
    ASSERT_TRUE(kxDrawGetGobRect(canvas, gob, &rect));
    EXPECT_EQ(rect.left, 100);
    EXPECT_EQ(rect.top, y);
    if (width > 0) {
      EXPECT_EQ(rect.right - rect.left, width) << c.expression;
    }
    EXPECT_EQ(pgvFindComputedExpression(&context_, first, c.expression), 1);
  }
  // In a grid style a field of the detail band gets a layout column and starts at it.
  context_.style = 1;
  KXDrawGob* gridded =
      pgvCreateComputedControl(&context_, L"a + 2", layout->detail, font, nullptr, 0, L"99", 300, y, 1);
  context_.style = 0;
  ASSERT_NE(gridded, nullptr);
  const auto* record = static_cast<const GvControlRecord*>(kxDrawGetUserData(canvas, gridded));
  ASSERT_NE(record->layoutColumn, nullptr);
  int32_t at = -1, columnWidth = 0;
  ASSERT_TRUE(kxDrawColumnPosition(canvas, record->layoutColumn, &at, &columnWidth));
  RECT rect{};
  ASSERT_TRUE(kxDrawGetGobRect(canvas, gridded, &rect));
  EXPECT_EQ(rect.left, at);
}

namespace {

// A report control over the test report, for the validation page's describe and modify.
struct ReportControl {
  explicit ReportControl(HWND parent) {
    report = GveCreateFromSyntax(kReport, nullptr, nullptr, 0);
    if (report) window = GveCreateControl(GVE_CONTROL_CLASS, L"", WS_CHILD, 0, 0, 200, 100, parent, 7, nullptr, report);
  }
  ~ReportControl() {
    if (window) DestroyWindow(window);
    GveDestroyObject(report);
  }
  GveObject* report = nullptr;
  HWND window = nullptr;
};

}  // namespace

// The validation page in a sheet: its texts verified at Verify and at Apply (an empty pair
// is valid and the message becomes none; a number message is refused with 3787; a rule of
// tabs goes to the engine), written to the report control with quotes escaped and read
// back by the describe call.
TEST_F(ExpressionDialogs, ValidationPage) {
  ReportControl control(frame_);
  ASSERT_NE(control.window, nullptr);
  const wchar_t* names[] = {L"a", L"b", L"c"};
  GvValidationPage record{};
  record.painter = &context_;
  record.ide = context_.ide;
  record.pool = context_.pool;
  record.subPool = context_.subPool;
  record.instance = kxgvd::Module();
  record.caption = L"Gridvale";
  record.control = control.window;
  record.column = L"b";
  record.names = names;
  record.nameCount = 3;
  record.check = pgvNewExpressionCheck(&context_);
  ASSERT_NE(record.check, nullptr);
  pgvDescribeValidation(&record);
  EXPECT_EQ(record.initialRule, nullptr);
  EXPECT_EQ(record.initialMessage, nullptr);
  HWND page = CreateDialogParamW(kxgvd::Module(), MAKEINTRESOURCEW(3412), frame_, PGV_QFXvalDlgProc, 0);
  ASSERT_NE(page, nullptr);
  const struct {
    const wchar_t* rule;
    const wchar_t* message;
    int valid;
    const wchar_t* box;  // null: none
  } cases[] = {{L"", L"", 1, nullptr},
               {L"   ", L"  ", 1, nullptr},
               {L"b <> 'x'", L"'no'", 1, nullptr},
               {L"len(b) > 2", L"1 + 2", 0, L"Validation message must result in a string."},
               {L"\t\t", L"", 0, L""},
               {L"b +", L"", 0, L""}};
  for (const auto& c : cases) {
    g_boxes.clear();
    SetText(page, GV_EXPR_EDIT, c.rule);
    SetText(page, 120, c.message);
    EXPECT_EQ(pgvVerifyValidation(page, &record), c.valid) << c.rule;
    if (!c.box) {
      EXPECT_TRUE(g_boxes.empty()) << c.rule;
    } else if (c.box[0]) {
      EXPECT_EQ(g_boxes, std::vector<std::wstring>{c.box}) << c.rule;
    } else {
      EXPECT_EQ(g_boxes.size(), 1u) << c.rule;
    }
    EXPECT_EQ(record.rule != nullptr, c.valid == 1) << c.rule;
  }
  DestroyWindow(page);
  record.rule = KcPoolStrDup(context_.pool, L"b <> \"it's\"", context_.subPool);
  record.message = KcPoolStrDup(context_.pool, L"  'too ~ short'  ", context_.subPool);
  EXPECT_EQ(pgvModifyValidation(&record), 1);
  EXPECT_TRUE(record.flags & GV_VALIDATION_STORED);
  wchar_t* described = GveDescribeWindow(control.window, L"b.validation\tb.validationmsg\t");
  ASSERT_NE(described, nullptr);
  EXPECT_STREQ(described, L"b <> \"it's\"\n'too ~ short'");
  GveFreeString(described);
  pgvDescribeValidation(&record);
  EXPECT_STREQ(record.initialRule, L"b <> \"it's\"");
  EXPECT_STREQ(record.initialMessage, L"'too ~ short'");
  // The page shown by a sheet opens with the described texts and the report's names.
  std::wstring shownRule;
  std::vector<std::wstring> shownNames;
  OnDialog(nullptr, [&](HWND sheet) {
    HWND shown = PropSheet_GetCurrentPageHwnd(sheet);
    shownRule = Text(shown, GV_EXPR_EDIT);
    shownNames = Items(shown, GV_EXPR_COLUMNS);
    PropSheet_PressButton(sheet, PSBTN_CANCEL);
  });
  PROPSHEETPAGEW sheetPage{};
  sheetPage.dwSize = sizeof(sheetPage);
  sheetPage.hInstance = kxgvd::Module();
  sheetPage.pszTemplate = MAKEINTRESOURCEW(3412);
  sheetPage.pfnDlgProc = PGV_QFXvalDlgProc;
  sheetPage.lParam = reinterpret_cast<LPARAM>(&record);
  PROPSHEETHEADERW header{};
  header.dwSize = sizeof(header);
  header.dwFlags = PSH_PROPSHEETPAGE | PSH_NOAPPLYNOW;
  header.hwndParent = frame_;
  header.pszCaption = L"Validation";
  header.nPages = 1;
  header.ppsp = &sheetPage;
  const int quiet = KcIsQuiet();
  KcSetQuiet(0);
  KcPropertySheetShowHeader(&header);
  KcSetQuiet(quiet);
  EXPECT_EQ(shownRule, L"b <> \"it's\"");
  EXPECT_EQ(shownNames, (std::vector<std::wstring>{L"a", L"b", L"c"}));
  pgvFreeExpressionCheck(&context_, record.check);
}

// Random texts through the expression and filter readers and the validation page's
// describe answers: a verdict or a box, never a crash.
TEST_F(ExpressionDialogs, RandomTextsNeverCrash) {
  std::mt19937 random(85);
  const wchar_t pieces[] = L"ab#c()'\"~,+-*/<>= \t\r\n1.e_";
  HWND dialog = CreateDialogParamW(kxgvd::Module(), MAKEINTRESOURCEW(3409), frame_, PGV_FilterDlgProc, 0);
  ASSERT_NE(dialog, nullptr);
  GvFilterDialog state{&context_, kxgvd::Module(), Data(), context_.pool, context_.subPool};
  GvExpressionCheck* check = pgvNewExpressionCheck(&context_);
  for (int round = 0; round < 300; ++round) {
    std::wstring text;
    const int length = static_cast<int>(random() % 40);
    for (int i = 0; i < length; ++i) text += pieces[random() % (std::size(pieces) - 1)];
    SetText(dialog, GV_EXPR_EDIT, text.c_str());
    if (GvExpressionCheck* made = pgvVerifyFilterText(&state, dialog)) {
      KcPoolFree(context_.pool, const_cast<wchar_t*>(made->text));
      made->text = nullptr;
      pgvFreeExpressionCheck(&context_, made);
    }
    pgvCheckExpression(&context_, check, text.c_str(), dialog, 0);
    wchar_t inserted[64];
    pgvColumnInsertText(text.c_str(), round, inserted, 64);
    pgvInsertAtSelection(GetDlgItem(dialog, GV_EXPR_EDIT), text.c_str());
  }
  pgvFreeExpressionCheck(&context_, check);
  DestroyWindow(dialog);
}
