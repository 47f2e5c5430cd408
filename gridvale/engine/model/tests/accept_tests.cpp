// Accepting item text: the checks by column type (lengths, number ranges, dates), the
// edit-style rules ("null!", required, empty is null, code-table only), validation
// rules with their messages, the item-changed and item-error events and their answers,
// and unchanged values that raise no event.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/instance.h"
#include "core/instance_api.h"
#include "core/notify.h"
#include "model/gridvale.h"
#include "expr/syntax_context.h"
#include "rowdata/accept_text.h"
#include "rowstore/item_access.h"
#include "rowstore/row_buffers.h"
#include "rowstore/table_data.h"

namespace {

enum Column { kS = 1, kR, kE, kN, kL, kU, kReal, kD, kDec, kC, kV };

const wchar_t kReport[] =
    L"release 17;\r\ngridvale(processing=0)\r\ndetail(height=60)\r\n"
    L"table(column=(type=char(10) name=s dbname=\"s\") column=(type=char(5) name=r dbname=\"r\") "
    L"column=(type=char(10) name=e dbname=\"e\") "
    L"column=(type=number name=n dbname=\"n\" validation=\"integer(gettext()) > 0 and integer(gettext()) < 100\" "
    L"validationmsg=\"'n must lie between 0 and 100, not ' + gettext()\") "
    L"column=(type=long name=l dbname=\"l\") column=(type=ulong name=u dbname=\"u\") "
    L"column=(type=real name=re dbname=\"re\") column=(type=date name=d dbname=\"d\") "
    L"column=(type=decimal(2) name=dec dbname=\"dec\") "
    L"column=(type=char(5) name=c dbname=\"c\" values=\"One~t1/Two~t2/\") "
    L"column=(type=char(10) name=v dbname=\"v\" validation=\"len(gettext()) > 2\"))\r\n"
    L"column(band=detail id=1 x=\"0\" y=\"0\" height=\"20\" width=\"50\" name=s tabsequence=10)\r\n"
    L"column(band=detail id=2 x=\"60\" y=\"0\" height=\"20\" width=\"50\" name=r edit.required=yes tabsequence=20)\r\n"
    L"column(band=detail id=3 x=\"120\" y=\"0\" height=\"20\" width=\"50\" name=e edit.nilisnull=yes "
    L"tabsequence=30)\r\n"
    L"column(band=detail id=10 x=\"180\" y=\"0\" height=\"20\" width=\"50\" name=c edit.validatecode=yes "
    L"edit.codetable=yes tabsequence=40)\r\n"
    L"data(\"abc\", \"xy\", \"e\", 5, 7, 7, 1.5, 2024-01-15, 1.25, \"1\", \"long\")\r\n";

class Accept : public ::testing::Test {
 protected:
  void SetUp() override { Open(); }
  void Open() {
    if (instance) gvDestroyInstance(instance);
    instance = nullptr;
    wchar_t error[GV_SYNTAX_ERROR_SIZE] = {};
    instance = gvCompile(kReport, error, nullptr, nullptr);
    ASSERT_NE(instance, nullptr) << std::string(error, error + wcslen(error));
    ASSERT_EQ(instance->report->InitData(), 1);
    ASSERT_EQ(instance->rowData->primary->rowCount, 1);
    current() = this;
    gvSetHostCallback(instance, &Callback, 0);
  }
  void TearDown() override {
    current() = nullptr;
    if (instance) gvDestroyInstance(instance);
  }

  std::wstring Text(int column) {
    wchar_t buffer[128] = {};
    wchar_t* text = buffer;
    const int result =
        gvItemGetText(instance->rowData, instance, 0, 1, column, &text, 0, 128, nullptr, nullptr, 0, nullptr);
    if (result == GV_ITEM_NULL) return L"<null>";
    return buffer;
  }
  std::wstring Message() const {
    const wchar_t* text = gvLastItemError(instance);
    return text ? text : L"";
  }
  int Count(int code) const {
    int n = 0;
    for (int c : heard) n += c == code;
    return n;
  }

  GVInstance* instance = nullptr;
  std::vector<int> heard;
  int32_t itemChangedAnswer = 0;
  int32_t itemErrorAnswer = 0;
  std::wstring changedText;  // the text the item-changed event carried

 private:
  static Accept*& current() {
    static Accept* test = nullptr;
    return test;
  }
  static LRESULT CALLBACK Callback(HWND, UINT, WPARAM wParam, LPARAM, void*, uint32_t) {
    Accept* test = current();
    if (!test) return 0;
    const int code = HIWORD(wParam);
    test->heard.push_back(code);
    if (code == GV_NOTIFY_ITEM_CHANGED) {
      const auto* text = reinterpret_cast<const wchar_t*>(static_cast<uintptr_t>(test->instance->eventArgs[2]));
      test->changedText = text ? text : L"<null>";
      gvSetNotifyAnswer(test->instance, test->itemChangedAnswer);
    }
    if (code == GV_NOTIFY_ITEM_ERROR) gvSetNotifyAnswer(test->instance, test->itemErrorAnswer);
    return 0;
  }
};

struct Case {
  int column;
  const wchar_t* text;  // null: a null text
  int result;
  const wchar_t* after;    // the item's text afterwards
  const wchar_t* message;  // the validation message, "" for none
};

TEST_F(Accept, TextsByTypeEditStyleAndValidationRule) {
  const Case cases[] = {
      {kS, L"hello", 1, L"hello", L""},
      {kS, L"abcdefghijk", 0, L"abc", L"Item 'abcdefghijk' does not pass the validation test."},
      {kS, L"abcdefghij", 1, L"abcdefghij", L""},
      {kS, L"NULL!", 1, L"<null>", L""},
      {kS, L"null!", 1, L"<null>", L""},
      {kS, L"", 1, L"", L""},
      {kR, L"Null!", 0, L"xy", L"Value required for this item."},
      {kR, L"", 1, L"", L""},
      {kE, L"", 1, L"<null>", L""},
      {kN, L"50", 1, L"50", L""},
      {kN, L"150", 0, L"5", L"n must lie between 0 and 100, not 150"},
      {kN, L"abc", 0, L"5", L"n must lie between 0 and 100, not abc"},
      {kL, L"2147483647", 1, L"2147483647", L""},
      {kL, L"2147483648", 0, L"7", L"Item '2147483648' does not pass the validation test."},
      {kL, L"-2147483648", 1, L"-2147483648", L""},
      {kL, L"x", 0, L"7", L"Item 'x' does not pass the validation test."},
      {kU, L"4294967295", 1, L"4294967295", L""},
      {kU, L"4294967296", 0, L"7", L"Item '4294967296' does not pass the validation test."},
      {kU, L"-1", 0, L"7", L"Item '-1' does not pass the validation test."},
      {kReal, L"1e-50", 1, L"0", L""},
      {kReal, L"-3.5e38", 0, L"1.5", L"Item '-3.5e38' does not pass the validation test."},
      {kD, L"2024-02-30", 0, nullptr, L"Item '2024-02-30' does not pass the validation test."},
      {kD, L"2024-03-01", 1, nullptr, L""},
      {kDec, L"1.256", 1, L"1.26", L""},
      {kC, L"2", 1, L"2", L""},
      {kC, L"Two", 1, L"Two", L""},
      {kC, L"Three", 0, L"1", L"Item 'Three' does not pass the validation test."},
      {kV, L"ab", 0, L"long", L"Item 'ab' does not pass the validation test."},
      {kV, L"abcd", 1, L"abcd", L""},
  };
  for (const Case& c : cases) {
    Open();
    SCOPED_TRACE(std::string("column ") + std::to_string(c.column) + " text " +
                 (c.text ? std::string(c.text, c.text + wcslen(c.text)) : "null"));
    heard.clear();
    EXPECT_EQ(gvAcceptItemText(instance, 0, c.column, c.text), c.result);
    if (c.after) {
      EXPECT_EQ(Text(c.column), c.after);
    }
    EXPECT_EQ(Message(), c.message);
    EXPECT_EQ(Count(GV_NOTIFY_ITEM_CHANGED), c.result == 1 ? 1 : 0);
    EXPECT_EQ(Count(GV_NOTIFY_ITEM_ERROR), c.result == 1 ? 0 : 1);
    const int modified = gvItemIsModified(instance->rowData, instance, 0, 1, c.column);
    EXPECT_EQ(modified, c.result == 1 ? 1 : 0);
  }
}

TEST_F(Accept, TheSameValueAgainRaisesNoEventAndStoresNothing) {
  for (auto [column, text] : std::vector<std::pair<int, const wchar_t*>>{
           {kS, L"abc"}, {kN, L"5"}, {kL, L"7"}, {kU, L"7.0"}, {kD, L"2024-01-15"}, {kDec, L"1.250"}}) {
    heard.clear();
    EXPECT_EQ(gvAcceptItemText(instance, 0, column, text), 1) << column;
    const std::wstring message = Message();
    EXPECT_EQ(message, L"") << std::string(message.begin(), message.end());
    EXPECT_EQ(Count(GV_NOTIFY_ITEM_CHANGED), 0) << column;
    EXPECT_EQ(Count(GV_NOTIFY_ITEM_SET), 0) << column;
    EXPECT_EQ(gvItemRowStatus(instance->rowData, instance, 0, 1), GV_ROWSTATUS_NOT_MODIFIED) << column;
    EXPECT_EQ(instance->stateFlags & GV_STATE_EDIT_CHANGED, 0u);
  }
}

TEST_F(Accept, TheItemChangedEventCarriesTheTextAndItsAnswerDecides) {
  EXPECT_EQ(gvAcceptItemText(instance, 0, kS, L"new"), 1);
  EXPECT_EQ(changedText, L"new");

  itemChangedAnswer = 2;  // keep the old value, no error
  EXPECT_EQ(gvAcceptItemText(instance, 0, kS, L"other"), 1);
  EXPECT_EQ(Text(kS), L"new");
  EXPECT_EQ(Message(), L"");

  itemChangedAnswer = 1;  // refused: reported with the new value as the user sees it
  heard.clear();
  EXPECT_EQ(gvAcceptItemText(instance, 0, kN, L"42"), 0);
  EXPECT_EQ(Text(kN), L"5");
  EXPECT_EQ(Count(GV_NOTIFY_ITEM_ERROR), 1);
  EXPECT_EQ(Message(), L"n must lie between 0 and 100, not 42");
  itemErrorAnswer = 3;  // refused, but the focus may move on
  EXPECT_EQ(gvAcceptItemText(instance, 0, kS, L"third"), 1);
  EXPECT_EQ(Text(kS), L"new");
}

TEST_F(Accept, TheItemErrorAnswerDecides) {
  const std::wstring tooLong = L"abcdefghijk";
  itemErrorAnswer = 1;  // refused without message
  EXPECT_EQ(gvAcceptItemText(instance, 0, kS, tooLong.c_str()), 0);
  EXPECT_EQ(Message(), L"");
  itemErrorAnswer = 3;  // refused, the focus moves
  EXPECT_EQ(gvAcceptItemText(instance, 0, kS, tooLong.c_str()), 1);
  EXPECT_EQ(Text(kS), L"abc");
  itemErrorAnswer = 2;  // accepted after all
  EXPECT_EQ(gvAcceptItemText(instance, 0, kS, tooLong.c_str()), 1);
  EXPECT_EQ(Text(kS), tooLong);
}

TEST_F(Accept, NothingTypedOnlyChecksARequiredItem) {
  EXPECT_EQ(gvAcceptItemText(instance, 0, kR, L"null!"), 0);
  // A required item never takes null from typed text, whatever the host answers.
  itemErrorAnswer = 2;
  EXPECT_EQ(gvAcceptItemText(instance, 0, kR, L"null!"), 1);
  EXPECT_EQ(Text(kR), L"xy");
  itemErrorAnswer = 0;
  // The current item is the required one, made null by a program; without typed text
  // only the required check runs.
  ASSERT_EQ(gvItemSetNull(instance->rowData, instance, 0, GV_COL_CHAR, 1, kR), 0);
  instance->stateFlags &= ~GV_STATE_EDIT_CHANGED;
  heard.clear();
  EXPECT_EQ(gvAcceptText(instance, nullptr, 0), 0);
  EXPECT_EQ(Message(), L"Value required for this item.");
  EXPECT_EQ(Count(GV_NOTIFY_ITEM_CHANGED), 0);
}

TEST_F(Accept, BadAddressesAndRefusingStatesChangeNothing) {
  EXPECT_EQ(gvAcceptItemText(instance, 1, kS, L"x"), -1);
  EXPECT_EQ(gvAcceptItemText(instance, 0, 0, L"x"), -1);
  EXPECT_EQ(gvAcceptItemText(instance, 0, kV + 1, L"x"), -1);
  EXPECT_EQ(gvAcceptItemText(nullptr, 0, kS, L"x"), -1);
  gvRowHeader(instance->rowData->primary->rows[0])->state |= GV_ROW_EXCLUDED;
  EXPECT_EQ(gvAcceptItemText(instance, 0, kS, L"x"), 1);
  EXPECT_EQ(Text(kS), L"abc");
}

TEST_F(Accept, QueryModeQuotesACriterionThatIsOnlyACriteriaWord) {
  instance->stateFlags |= GV_STATE_QUERY_MODE;
  EXPECT_EQ(gvAcceptItemText(instance, 0, kS, L"and"), 1);
  EXPECT_EQ(Text(kS), L"'and'");
  EXPECT_EQ(gvAcceptItemText(instance, 0, kS, L"'or'"), 1);
  EXPECT_EQ(Text(kS), L"'or'");
  instance->stateFlags &= ~GV_STATE_QUERY_MODE;
}

}  // namespace
