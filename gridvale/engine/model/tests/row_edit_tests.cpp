// Row insertion and deletion: initial values by column type, positions, the current
// row, the delete buffer, and the current item's text.
#include <gtest/gtest.h>

#include <string>

#include "core/instance.h"
#include "core/instance_api.h"
#include "kxcommon/kc_datetime.h"
#include "kxcommon/kc_pool.h"
#include "model/gridvale.h"
#include "expr/syntax_context.h"
#include "rowdata/row_edit.h"
#include "rowstore/item_access.h"
#include "rowstore/row_buffers.h"
#include "rowstore/table_data.h"

namespace {

enum Column {
  kSpaces = 1,
  kSpacesNumber,
  kToday,
  kNow,
  kEmptyNull,
  kEmpty,
  kNumber,
  kLong,
  kULong,
  kNull,
  kDec,
  kTime,
  kBadDate,
  kKey
};

std::wstring Report(const wchar_t* extra) {
  return std::wstring(
             L"release 17;\r\ngridvale(processing=0)\r\ndetail(height=60)\r\n"
             L"table(column=(type=char(5) name=a dbname=\"a\" initial=\"spaces\") "
             L"column=(type=number name=b dbname=\"b\" initial=\"Fill With Spaces\") "
             L"column=(type=date name=c dbname=\"c\" initial=\"TODAY\") "
             L"column=(type=datetime name=d dbname=\"d\" initial=\"Set To Today\") "
             L"column=(type=char(5) name=e dbname=\"e\" initial=\"empty\") "
             L"column=(type=char(5) name=f dbname=\"f\" initial=\"Set To Empty String\") "
             L"column=(type=number name=g dbname=\"g\" initial=\"1.5\") "
             L"column=(type=long name=h dbname=\"h\" initial=\"-7.9\") "
             L"column=(type=ulong name=i dbname=\"i\" initial=\"-1\") "
             L"column=(type=char(5) name=j dbname=\"j\" initial=\"null\") "
             L"column=(type=decimal(2) name=k dbname=\"k\" initial=\"3.14\") "
             L"column=(type=time name=l dbname=\"l\" initial=\"12:30:00\") "
             L"column=(type=date name=m dbname=\"m\" initial=\"2024-02-30\") "
             L"column=(type=long name=id dbname=\"id\" key=yes values=\"none~tnull!/one~t1/\") ") +
         extra +
         L")\r\n"
         L"column(band=detail id=5 x=\"0\" y=\"0\" height=\"20\" width=\"50\" name=e edit.nilisnull=yes)\r\n"
         L"column(band=detail id=14 x=\"60\" y=\"0\" height=\"20\" width=\"50\" name=id tabsequence=10 "
         L"edit.codetable=yes)\r\n"
         L"data(\"r1\", 1, 2024-01-01, 2024-01-01 00:00:00, \"x\", \"y\", 1, 1, 1, \"z\", 1, 01:00:00, 2024-01-01, "
         L"1,\r\n"
         L"\"r2\", 2, 2024-01-02, 2024-01-02 00:00:00, \"x\", \"y\", 2, 2, 2, \"z\", 2, 02:00:00, 2024-01-02, 2,\r\n"
         L"\"r3\", 3, 2024-01-03, 2024-01-03 00:00:00, \"x\", \"y\", 3, 3, 3, \"z\", 3, 03:00:00, 2024-01-03, 3)\r\n";
}

class RowEdit : public ::testing::Test {
 protected:
  void Open(const wchar_t* extra) {
    wchar_t error[GV_SYNTAX_ERROR_SIZE] = {};
    instance = gvCompile(Report(extra).c_str(), error, nullptr, nullptr);
    ASSERT_NE(instance, nullptr) << std::string(error, error + wcslen(error));
    ASSERT_EQ(instance->report->InitData(), 1);
    ASSERT_EQ(Rows(0), 3);
  }
  void TearDown() override {
    if (instance) gvDestroyInstance(instance);
  }
  GVTableData* Data() const { return instance->rowData; }
  int32_t Rows(int kind) const { return gvItemRowCount(Data(), kind); }
  std::wstring Text(int32_t row, int column, int kind = 0) {
    wchar_t buffer[128] = {};
    wchar_t* text = buffer;
    const int result = gvItemGetText(Data(), instance, kind, row, column, &text, 0, 128, nullptr, nullptr, 0, nullptr);
    if (result == GV_ITEM_NULL) return L"<null>";
    return buffer;
  }
  KcDateTime DateTime(int32_t row, int column) {
    KcDateTime v{};
    gvItemGetDateTime(Data(), instance, 0, row, column, &v, 0);
    return v;
  }
  GVInstance* instance = nullptr;
};

TEST_F(RowEdit, InitialValuesByColumnType) {
  ASSERT_NO_FATAL_FAILURE(Open(L""));
  ASSERT_EQ(gvInsertRow(instance, 0, 0, 0), 4);
  EXPECT_EQ(Text(4, kSpaces), L"     ");  // a char(5) gets five blanks
  EXPECT_EQ(Text(4, kSpacesNumber), L"<null>");
  KcDateTime now{};
  KcDateTimeNow(&now);
  const KcDateTime today = DateTime(4, kToday);
  EXPECT_EQ(today.year, now.year);
  EXPECT_EQ(today.day, now.day);
  EXPECT_EQ(today.hour, KC_DT_NO_TIME);
  const KcDateTime moment = DateTime(4, kNow);
  EXPECT_EQ(moment.year, now.year);
  EXPECT_NE(moment.hour, KC_DT_NO_TIME);
  EXPECT_EQ(Text(4, kEmptyNull), L"<null>");  // its control treats an empty text as null
  EXPECT_EQ(Text(4, kEmpty), L"");
  EXPECT_EQ(Text(4, kNumber), L"1.5");
  EXPECT_EQ(Text(4, kLong), L"-7");
  EXPECT_EQ(Text(4, kULong), L"4294967295");
  EXPECT_EQ(Text(4, kNull), L"<null>");
  EXPECT_EQ(Text(4, kDec), L"3.14");
  EXPECT_EQ(DateTime(4, kTime).hour, 12);
  EXPECT_EQ(DateTime(4, kTime).year, KC_DT_NO_DATE);
  EXPECT_EQ(Text(4, kBadDate), L"<null>");
  EXPECT_EQ(gvItemRowStatus(Data(), instance, 0, 4), GV_ROWSTATUS_NEW);

  // In query mode every initial value is null; the import form ignores the edit style.
  instance->stateFlags |= GV_STATE_QUERY_MODE;
  ASSERT_EQ(gvInsertRow(instance, 0, 0, 0), 5);
  instance->stateFlags &= ~GV_STATE_QUERY_MODE;
  EXPECT_EQ(Text(5, kSpaces), L"<null>");
  EXPECT_EQ(Text(5, kNumber), L"<null>");
  ASSERT_NE(gvApplyInitialValues(instance, 7), nullptr);
  EXPECT_EQ(Rows(0), 6);
  EXPECT_EQ(Text(6, kEmptyNull), L"");
}

TEST_F(RowEdit, InsertPositionsAndTheCurrentRow) {
  ASSERT_NO_FATAL_FAILURE(Open(L""));
  Data()->currentRow = 1;  // on r2
  EXPECT_EQ(gvInsertRow(instance, 1, 0, 0), 1);
  EXPECT_EQ(Text(2, kSpaces), L"r1");
  EXPECT_EQ(Data()->currentRow, 2) << "the current row stays on r2";
  EXPECT_EQ(gvInsertRow(instance, 5, 0, 0), 5);  // one past the end appends
  EXPECT_EQ(gvInsertRow(instance, 99, 0, 0), 6);
  EXPECT_EQ(Rows(0), 6);
  EXPECT_EQ(gvInsertRow(instance, 0, 2, 0), 1);  // the filter buffer
  EXPECT_EQ(Rows(2), 1);
  EXPECT_EQ(gvInsertRow(instance, 0, 9, 0), -1);
  EXPECT_EQ(gvInsertRow(nullptr, 0, 0, 0), -1);
}

TEST_F(RowEdit, DeletedRowsOfAnUpdatableTableGoToTheDeleteBuffer) {
  ASSERT_NO_FATAL_FAILURE(Open(L"update=\"t\""));
  ASSERT_EQ(gvInsertRow(instance, 0, 0, 0), 4);
  Data()->currentRow = 1;
  EXPECT_EQ(gvDeleteRow(instance, 0, 0), 1);  // the current row, r2
  EXPECT_EQ(Rows(0), 3);
  EXPECT_EQ(Rows(1), 1);
  EXPECT_EQ(Text(1, kSpaces, 1), L"r2");
  EXPECT_EQ(Data()->currentRow, 1) << "the next row takes the deleted one's place";
  EXPECT_EQ(Text(2, kSpaces), L"r3");
  EXPECT_EQ(gvDeleteRow(instance, 3, 0), 1);  // the new row is freed, not kept
  EXPECT_EQ(Rows(1), 1);
  Data()->currentRow = 1;
  EXPECT_EQ(gvDeleteRow(instance, 2, 0), 1);  // the last row while current
  EXPECT_EQ(Data()->currentRow, 0);
  EXPECT_EQ(gvDeleteRow(instance, 2, 0), -1);
  EXPECT_EQ(gvDeleteRow(instance, 1, 1), -5) << "the delete buffer cannot be deleted from";
  EXPECT_EQ(gvDeleteRow(instance, 1, 0), 1);
  EXPECT_EQ(Data()->currentRow, -1);
  EXPECT_EQ(gvDeleteRow(instance, 0, 0), -1) << "an empty primary buffer";
  EXPECT_EQ(Rows(1), 3);
}

TEST_F(RowEdit, RowsOfATableWithoutUpdateAreFreed) {
  ASSERT_NO_FATAL_FAILURE(Open(L""));
  EXPECT_EQ(gvDeleteRow(instance, 2, 0), 1);
  EXPECT_EQ(Rows(0), 2);
  EXPECT_EQ(Rows(1), 0);
}

TEST_F(RowEdit, TheCurrentItemTextShowsTheCodeTablesNullEntry) {
  ASSERT_NO_FATAL_FAILURE(Open(L""));
  EXPECT_EQ(gvGetCurrentItemText(instance), nullptr);
  Data()->currentRow = 0;
  Data()->currentColumnGob = -1;
  for (int16_t i = 0; i < Data()->columnGobCount; ++i)
    if (Data()->columnGobIndex[i] == Data()->columns[kKey].boundControl) Data()->currentColumnGob = i;
  ASSERT_GE(Data()->currentColumnGob, 0);
  wchar_t* text = gvGetCurrentItemText(instance);
  ASSERT_NE(text, nullptr);
  EXPECT_STREQ(text, L"1");
  KcPoolFree(instance->pool, text);
  ASSERT_EQ(gvItemSetNull(Data(), instance, 0, GV_COL_LONG, 1, kKey), 0);
  text = gvGetCurrentItemText(instance);
  ASSERT_NE(text, nullptr);
  EXPECT_STREQ(text, L"none");
  KcPoolFree(instance->pool, text);
}

}  // namespace
