// Row sharing: a sharing instance shows the primary's rows with a view of its own in
// every row; rows inserted, deleted or changed through either reach both; ending the
// sharing gives every row back its single view.
#include <gtest/gtest.h>

#include <string>

#include "core/instance.h"
#include "core/instance_api.h"
#include "model/gridvale.h"
#include "expr/syntax_context.h"
#include "rowdata/accept_text.h"
#include "rowdata/row_edit.h"
#include "rowdata/save_changes.h"
#include "rowdata/share_rows.h"
#include "rowstore/item_access.h"
#include "rowstore/row_buffers.h"
#include "rowstore/table_data.h"

namespace {

std::wstring Report(const wchar_t* secondType, const wchar_t* data) {
  return std::wstring(
             L"release 17;\r\ngridvale(processing=0)\r\ndetail(height=60)\r\n"
             L"table(column=(type=char(10) name=s dbname=\"s\") column=(type=") +
         secondType + L" name=d dbname=\"d\"))\r\n" + data;
}

GVInstance* Open(const std::wstring& source) {
  wchar_t error[GV_SYNTAX_ERROR_SIZE] = {};
  GVInstance* instance = gvCompile(source.c_str(), error, nullptr, nullptr);
  if (instance) instance->report->InitData();
  return instance;
}

std::wstring Text(GVInstance* instance, int32_t row) {
  wchar_t buffer[64] = {};
  wchar_t* text = buffer;
  const int result = gvItemGetText(instance->rowData, instance, 0, row, 1, &text, 0, 64, nullptr, nullptr, 0, nullptr);
  return result == GV_ITEM_NULL ? L"<null>" : result == GV_ITEM_OK ? std::wstring(buffer) : L"<error>";
}

class Share : public ::testing::Test {
 protected:
  void SetUp() override {
    primary = Open(Report(L"date", L"data(\"a\", 2024-01-01, \"b\", 2024-01-02, \"c\", null)\r\n"));
    secondary = Open(Report(L"datetime", L""));
    ASSERT_NE(primary, nullptr);
    ASSERT_NE(secondary, nullptr);
  }
  void TearDown() override {
    if (primary && secondary) gvShareDataOff(primary, primary);
    if (secondary) gvDestroyInstance(secondary);
    if (primary) gvDestroyInstance(primary);
  }
  // The view record of view 0 (the primary's) or 1 (the secondary's), as that
  // instance lays the row out.
  GVRowLayout* View(int32_t row, int view) const {
    GVInstance* viewer = view == 0 ? primary : secondary;
    return gvMakeOwnLayout(viewer->rowData, primary->rowData->primary, row);
  }
  GVRowHeader* Header(int32_t row) const { return gvRowHeader(primary->rowData->primary->rows[row]); }
  GVInstance* primary = nullptr;
  GVInstance* secondary = nullptr;
};

TEST_F(Share, ASharingInstanceShowsThePrimarysRowsWithAViewOfItsOwn) {
  ASSERT_NE(View(0, 0), nullptr);                 // row 0 was laid out before the sharing
  ASSERT_EQ(gvShareData(primary, secondary), 0);  // a date column shares with a date-time one
  ASSERT_NE(Header(0)->views[1], nullptr) << "a laid-out row gets the new view at once";
  EXPECT_EQ(Header(0)->views[1]->instance, secondary);
  EXPECT_EQ(Header(1)->views, nullptr) << "the others get theirs when they are laid out";
  EXPECT_EQ(gvItemRowCount(secondary->rowData, 0), 3);
  EXPECT_EQ(Text(secondary, 2), L"b");
  EXPECT_EQ(secondary->rowData->ownViewIndex, 1);
  EXPECT_EQ(primary->rowData->viewsPerRow, 2);
  for (int32_t r = 0; r < 3; ++r) {
    ASSERT_NE(View(r, 1), nullptr);
    EXPECT_EQ(View(r, 1)->instance, secondary);
    EXPECT_EQ(View(r, 0)->instance, primary);
  }
  EXPECT_EQ(gvShareData(primary, secondary), 0) << "sharing twice adds no view";
  EXPECT_EQ(primary->rowData->viewsPerRow, 2);
  GVInstance* numbers = Open(Report(L"number", L""));
  EXPECT_EQ(gvShareData(primary, numbers), -5);
  gvDestroyInstance(numbers);
}

TEST_F(Share, RowsInsertedDeletedAndChangedThroughEitherReachBoth) {
  ASSERT_EQ(gvShareData(primary, secondary), 0);
  EXPECT_EQ(gvInsertRow(secondary, 0, 0, 0), 4);
  EXPECT_EQ(gvItemRowCount(primary->rowData, 0), 4);
  EXPECT_EQ(gvItemRowCount(secondary->rowData, 0), 4);
  ASSERT_NE(View(3, 1), nullptr);
  EXPECT_EQ(View(3, 1)->instance, secondary);

  EXPECT_EQ(gvAcceptItemText(secondary, 3, 1, L"typed"), 1);
  EXPECT_EQ(Text(primary, 4), L"typed");
  EXPECT_EQ(gvItemRowStatus(primary->rowData, primary, 0, 4), GV_ROWSTATUS_NEW_MODIFIED);

  EXPECT_EQ(gvDeleteRow(secondary, 1, 0), 1);
  EXPECT_EQ(gvItemRowCount(primary->rowData, 0), 3);
  EXPECT_EQ(gvItemRowCount(secondary->rowData, 0), 3);
  EXPECT_EQ(Text(secondary, 1), L"b");
  EXPECT_EQ(Text(primary, 1), L"b");

  EXPECT_EQ(gvInsertRow(primary, 1, 0, 0), 1);
  EXPECT_EQ(gvItemRowCount(secondary->rowData, 0), 4);
  EXPECT_EQ(Text(secondary, 2), L"b");
}

TEST_F(Share, EndingTheSharingGivesTheRowsBackTheirSingleView) {
  ASSERT_EQ(gvShareData(primary, secondary), 0);
  EXPECT_EQ(gvShareDataOff(primary, primary), 0);
  EXPECT_EQ(primary->rowData->viewsPerRow, 1);
  EXPECT_EQ(primary->rowData->sharingList, nullptr);
  EXPECT_EQ(secondary->rowData->primaryInstance, nullptr);
  EXPECT_EQ(gvItemRowCount(secondary->rowData, 0), 0);
  EXPECT_EQ(gvItemRowCount(primary->rowData, 0), 3);
  EXPECT_EQ(View(0, 0)->instance, primary);
  // The secondary is a report of its own again.
  EXPECT_EQ(gvInsertRow(secondary, 0, 0, 0), 1);
  EXPECT_EQ(gvItemRowCount(primary->rowData, 0), 3);
}

}  // namespace
