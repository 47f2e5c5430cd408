// kx_add_test: FOCUS
// The Prompt For Criteria dialog over a report control (its exported procedure, made
// modeless): the offered columns without the generated compute_NNNN ones, the selection from
// each column's criteria.dialog setting, OK writing yes or no back to every offered column
// (no for all with nothing selected), Cancel writing nothing; and which names are offered.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "canvas/canvas_module.h"
#include "dialogs/criteria_dialog.h"
#include "gvdesign/gvdesign_dialogs.h"
#include "gvengine/gve_object.h"
#include "kxcommon/kc_base.h"
#include "kxsystem.h"

namespace {

// Columns a and b start with the setting on and compute_total has none. Only a has a control in
// the detail band, so the offered list cannot come from the controls.
const wchar_t kSource[] =
    L"release 17;\r\ngridvale(units=1 processing=0)\r\n"
    L"header(height=40) detail(height=40) summary(height=0) footer(height=0)\r\n"
    L"table(column=(type=char(20) name=a dbname=\"t.a\" criteria.dialog=yes) "
    L"column=(type=long name=compute_total dbname=\"t.n\") "
    L"column=(type=long name=compute_0001 dbname=\"compute_0001\") "
    L"column=(type=char(10) name=b dbname=\"t.b\" criteria.dialog=yes) "
    L"retrieve=\"select t.a, t.n, 1, t.b from t\")\r\n"
    L"column(band=detail id=1 x=\"4\" y=\"1\" height=\"18\" width=\"100\" name=a)\r\n";

TEST(CriteriaNames, GeneratedComputedColumnsAreNotOffered) {
  const struct {
    const wchar_t* name;
    int offered;
  } cases[] = {{L"compute_0001", 0},
               {L"COMPUTE_9999", 0},
               {L"compute_0001x", 0},
               {L"compute_total", 1},
               {L"compute_001", 1},
               {L"compute_00a1", 1},
               {L"a", 1},
               {L"", 0},
               {nullptr, 0}};
  for (const auto& c : cases) EXPECT_EQ(pgvIsCriteriaColumnName(c.name), c.offered) << (c.name ? c.name : L"null");
}

class CriteriaDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The static initializer runs once per process, so the tests share one host context and one
    // class registration.
    static SyIdeContext* ide = [] {
      KcSetQuiet(1);
      SyIdeContext* made = KxsHostCreate(0);
      kxgvd::SetModule(GetModuleHandleW(nullptr));
      GveRegisterControlClass();
      return made;
    }();
    ide_ = ide;
    wchar_t error[256] = L"";
    report_ = GveCreateFromSyntax(kSource, error, nullptr, 0);
    ASSERT_NE(report_, nullptr) << error;
    host_ = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 300, 200, nullptr, nullptr, nullptr, nullptr);
    control_ = GveCreateControl(GVE_CONTROL_CLASS, L"", WS_CHILD, 0, 0, 300, 200, host_, 1, nullptr, report_);
    ASSERT_NE(control_, nullptr);
  }
  // Goes from user to used: the dialog works on the control, and the control shows the report, so
  // the report is destroyed last.
  void TearDown() override {
    if (dialog_) DestroyWindow(dialog_);
    DestroyWindow(control_);
    DestroyWindow(host_);
    GveDestroyObject(report_);
  }
  // The dialog over the control, as the export fills its record.
  void Open() {
    // Filled by position, so the order must follow the struct's fields. The record is a member
    // because the dialog gets its address and is still in use after Open returns.
    record_ = Record{0, ide_, nullptr, nullptr, nullptr, control_, 7};
    // Modeless, so the call returns and the test can send the list and button messages itself.
    dialog_ = CreateDialogParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(3449), nullptr,
                                 PGV_RetrievalCriteriaDlgProc, reinterpret_cast<LPARAM>(&record_));
    ASSERT_NE(dialog_, nullptr);
    list_ = GetDlgItem(dialog_, 110);
  }
  // A trailing "*" marks a selected item, so one comparison checks names, order and selection.
  std::vector<std::wstring> Items() {
    std::vector<std::wstring> items;
    const LRESULT count = SendMessageW(list_, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
      wchar_t text[64] = L"";
      SendMessageW(list_, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
      items.push_back(std::wstring(text) + (SendMessageW(list_, LB_GETSEL, i, 0) > 0 ? L"*" : L""));
    }
    return items;
  }
  // Asks the control itself, so it shows what was really written there; no answer gives an empty
  // text.
  std::wstring Flag(const wchar_t* name) {
    wchar_t* answer = GveDescribeWindow(control_, (std::wstring(name) + L".criteria.dialog").c_str());
    std::wstring text = answer ? answer : L"";
    GveFreeString(answer);
    return text;
  }

  // The dialog's record as the export fills it.
  struct Record {
    int32_t reserved;
    SyIdeContext* ide;
    void* pool;
    void* subPool;
    void* painter;
    HWND control;
    int32_t extra;
  } record_{};
  SyIdeContext* ide_ = nullptr;
  GveObject* report_ = nullptr;
  HWND host_ = nullptr, control_ = nullptr, dialog_ = nullptr, list_ = nullptr;
};

TEST_F(CriteriaDialogTest, OfferedColumnsAndWhatOkWrites) {
  Open();
  // The items stand in table order, and compute_0001 is missing between compute_total and b.
  EXPECT_EQ(Items(), (std::vector<std::wstring>{L"a*", L"compute_total", L"b*"}));
  // Index 0 is a and index 1 is compute_total; b stays selected. This covers yes to no, unset to
  // yes, and yes left as it was.
  SendMessageW(list_, LB_SETSEL, FALSE, 0);
  SendMessageW(list_, LB_SETSEL, TRUE, 1);
  SendMessageW(dialog_, WM_COMMAND, IDOK, 0);
  EXPECT_EQ(Flag(L"a"), L"no");
  EXPECT_EQ(Flag(L"compute_total"), L"yes");
  EXPECT_EQ(Flag(L"b"), L"yes");
  EXPECT_EQ(Flag(L"compute_0001"), L"no");
}

TEST_F(CriteriaDialogTest, NothingSelectedWritesNoForEveryColumn) {
  Open();
  // Index -1 applies LB_SETSEL to all items of a multiple-selection list.
  SendMessageW(list_, LB_SETSEL, FALSE, -1);
  SendMessageW(dialog_, WM_COMMAND, IDOK, 0);
  for (const wchar_t* name : {L"a", L"compute_total", L"b"}) EXPECT_EQ(Flag(name), L"no") << name;
}

TEST_F(CriteriaDialogTest, CancelWritesNothing) {
  Open();
  // The selection is changed first, so the yes values below prove that Cancel dropped a real
  // change.
  SendMessageW(list_, LB_SETSEL, FALSE, -1);
  SendMessageW(dialog_, WM_COMMAND, IDCANCEL, 0);
  EXPECT_EQ(Flag(L"a"), L"yes");
  EXPECT_EQ(Flag(L"b"), L"yes");
  // A window that is no report control opens nothing.
  EXPECT_EQ(pgvRetrievalCriteriaDialog(nullptr, nullptr, ide_, nullptr, nullptr, 0), 0);
}

}  // namespace
