// Filter and sort over a report's rows (inline DATA rows, memory and disk storage):
// the filter text with and without the " \s" marker, the rows the filter hides and
// brings back and their order, the quick and the general sort forms, nulls first in
// both directions, the large-array path and the keys put back after a sort.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/instance.h"
#include "core/instance_api.h"
#include "expr/comparators.h"
#include "kxsupport/utf8.h"
#include "model/gridvale.h"
#include "expr/syntax_context.h"
#include "rowdata/filter_sort.h"
#include "rowstore/item_access.h"
#include "rowstore/row_buffers.h"
#include "rowstore/table_data.h"

namespace {

using kxsupport::Narrow;

// Rows: (s, n, d) = ("b", 2, 2024-01-02), ("a", null, null), ("C", 1, 2023-12-31),
// ("b", 3, 2024-01-01), (null, 5, 2024-01-03).
std::wstring Source(const wchar_t* storage) {
  return std::wstring(
             L"release 17;\r\ngridvale(processing=0)\r\ndetail(height=60)\r\n"
             L"table(column=(type=char(10) name=s dbname=\"s\") column=(type=number name=n dbname=\"n\") "
             L"column=(type=date name=d dbname=\"d\") column=(type=long name=k dbname=\"k\") data.storage=") +
         storage +
         L")\r\n"
         L"data(\"b\", 2, 2024-01-02, 1, \"a\", null, null, 2, \"C\", 1, 2023-12-31, 3, \"b\", 3, 2024-01-01, 4, "
         L"null, 5, 2024-01-03, 5)\r\n";
}

class FilterSort : public ::testing::TestWithParam<const wchar_t*> {
 protected:
  void SetUp() override { Open(Source(GetParam())); }
  void TearDown() override {
    if (instance) gvDestroyInstance(instance);
  }
  void Open(const std::wstring& source) {
    if (instance) gvDestroyInstance(instance);
    wchar_t error[GV_SYNTAX_ERROR_SIZE] = {};
    instance = gvCompile(source.c_str(), error, nullptr, nullptr);
    ASSERT_NE(instance, nullptr) << Narrow(error);
    ASSERT_EQ(instance->report->InitData(), 1);
  }
  // The k column of the primary rows, in order.
  std::vector<int> Keys() {
    std::vector<int> keys;
    for (int32_t r = 1; r <= instance->rowData->primary->rowCount; ++r) {
      double k = 0;
      gvItemGetNumber(instance->rowData, instance, 0, r, 4, &k, 0);
      keys.push_back(static_cast<int>(k));
    }
    return keys;
  }
  std::vector<int> FilteredKeys() {
    std::vector<int> keys;
    const GVFilterBuffer* filter = instance->rowData->filter;
    for (int32_t r = 1; filter && r <= filter->rowCount; ++r) {
      double k = 0;
      gvItemGetNumber(instance->rowData, instance, 2, r, 4, &k, 0);
      keys.push_back(static_cast<int>(k));
    }
    return keys;
  }
  int Sort(const wchar_t* text) {
    const int parsed = gvParseSortCriteria(instance, text, nullptr, 0);
    if (parsed != 1) return parsed;
    gvSort(instance, 0);
    return 1;
  }
  GVInstance* instance = nullptr;
};

INSTANTIATE_TEST_SUITE_P(Storage, FilterSort, ::testing::Values(L"memory", L"disk"),
                         [](const auto& info) { return Narrow(info.param); });

TEST_P(FilterSort, FilterHidesRowsAndBringsThemBackInTheFilterBuffersOrder) {
  ASSERT_EQ(gvSetFilterText(instance, L"n > 1.5"), 0);
  EXPECT_EQ(instance->rowData->filter->filterMarker, 0u);
  // A null n fails to be true and hides its row too.
  EXPECT_EQ(gvFilter(instance, 0, 0), 2);
  EXPECT_EQ(Keys(), (std::vector<int>{1, 4, 5}));
  // The filter buffer holds the hidden rows in reverse order of their positions.
  EXPECT_EQ(FilteredKeys(), (std::vector<int>{3, 2}));
  ASSERT_EQ(gvSetFilterText(instance, L""), 0);
  EXPECT_EQ(gvFilter(instance, 0, 0), 0);
  EXPECT_EQ(Keys(), (std::vector<int>{1, 4, 5, 3, 2}));
  // With sort keys the returning rows are put in order again.
  ASSERT_EQ(gvSetFilterText(instance, L"k <> 1 and k <> 4"), 0);
  EXPECT_EQ(gvFilter(instance, 0, 0), 2);
  ASSERT_EQ(gvParseSortCriteria(instance, L"k A", nullptr, 0), 1);
  ASSERT_EQ(gvSetFilterText(instance, L""), 0);
  EXPECT_EQ(gvFilter(instance, 0, 0), 0);
  EXPECT_EQ(Keys(), (std::vector<int>{1, 2, 3, 4, 5}));
}

TEST_P(FilterSort, FilterMarkerAndRefusedTexts) {
  ASSERT_EQ(gvSetFilterText(instance, L"s < \"a\" \\s  "), 0);
  EXPECT_EQ(instance->rowData->filter->filterMarker, 1u);
  EXPECT_EQ(instance->rowData->filter->filterPending, 1u);
  EXPECT_GE(gvFilter(instance, 0, 0), 0);
  EXPECT_EQ(instance->rowData->filter->filterPending, 0u);
  const GVExprNode* kept = instance->rowData->filter->filterExpression;
  // A text that does not compile changes nothing; a null text has no dialog to ask.
  EXPECT_EQ(gvSetFilterText(instance, L"n >"), -1);
  EXPECT_EQ(gvSetFilterText(instance, nullptr), -1);
  EXPECT_EQ(instance->rowData->filter->filterExpression, kept);
  EXPECT_EQ(instance->rowData->filter->filterMarker, 1u);
  ASSERT_EQ(gvSetFilterText(instance, L"s <> \"\\s\""), 0);
  EXPECT_EQ(instance->rowData->filter->filterMarker, 0u);
}

TEST_P(FilterSort, SortKeysQuickAndGeneralForms) {
  struct Case {
    const wchar_t* text;
    std::vector<int> keys;
  };
  const Case cases[] = {
      {L"n A", {2, 3, 1, 4, 5}},
      // Nulls first in descending order too.
      {L"n D", {2, 5, 4, 1, 3}},
      {L"s A, n D", {5, 2, 4, 1, 3}},
      {L"1a,2d", {5, 2, 4, 1, 3}},
      {L" #1 A , k D", {5, 2, 4, 1, 3}},
      {L"d D", {2, 5, 1, 4, 3}},
      {L"k D", {5, 4, 3, 2, 1}},
      // Not the quick form: a blank between number and letter (the general parser reads a
      // constant), expression keys.
      {L"2 D", {1, 2, 3, 4, 5}},
      {L"k * -1 A", {5, 4, 3, 2, 1}},
      {L"upper(s) A, k A", {5, 2, 1, 4, 3}},
  };
  for (const Case& c : cases) {
    Open(Source(GetParam()));
    EXPECT_EQ(Sort(c.text), 1) << Narrow(c.text);
    EXPECT_EQ(Keys(), c.keys) << Narrow(c.text);
  }
}

TEST_P(FilterSort, StringsCompareByLocaleOrByCodeUnit) {
  ASSERT_EQ(Sort(L"s A, k A"), 1);
  EXPECT_EQ(Keys(), (std::vector<int>{5, 2, 1, 4, 3}));
  // Code-unit order puts "C" before the lower-case letters.
  ASSERT_EQ(Sort(L"s as, k A"), 1);
  EXPECT_EQ(Keys(), (std::vector<int>{5, 3, 2, 1, 4}));
}

TEST_P(FilterSort, RefusedAndEmptySortTexts) {
  ASSERT_EQ(gvParseSortCriteria(instance, L"n A", nullptr, 0), 1);
  const GVExprSortKeyList* kept = instance->rowData->sortCriteria;
  ASSERT_NE(kept, nullptr);
  for (const wchar_t* bad : {L"nosuchcolumn A", L"n A, )(", L"n A, #99 D"}) {
    EXPECT_EQ(gvParseSortCriteria(instance, bad, nullptr, 0), -1) << Narrow(bad);
    EXPECT_EQ(instance->rowData->sortCriteria, kept);
  }
  EXPECT_EQ(gvParseSortCriteria(instance, L"", nullptr, 0), 1);
  EXPECT_EQ(instance->rowData->sortCriteria, nullptr);
  EXPECT_EQ(gvSort(instance, 0), 0);
}

TEST_P(FilterSort, ColumnKeysArePutBackAfterTheSort) {
  ASSERT_EQ(gvParseSortCriteria(instance, L"s A, n D, upper(s) A", nullptr, 0), 1);
  const GVExprSortKeyList* keys = instance->rowData->sortCriteria;
  std::vector<const GVExprNode*> before;
  for (uint16_t i = 0; i < keys->count; ++i) before.push_back(keys->keys[i].value);
  gvBindSortKeys(instance, 1);
  EXPECT_EQ(keys->keys[0].value->code, GV_KEY_COLUMN_STRING);
  EXPECT_EQ(keys->keys[1].value->code, GV_KEY_COLUMN_NUMBER);
  EXPECT_EQ(keys->keys[2].value, before[2]);
  gvBindSortKeys(instance, 0);
  for (uint16_t i = 0; i < keys->count; ++i) EXPECT_EQ(keys->keys[i].value, before[i]);
  ASSERT_EQ(gvSort(instance, 0), 1);
  for (uint16_t i = 0; i < keys->count; ++i) EXPECT_EQ(keys->keys[i].value, before[i]);
}

TEST_P(FilterSort, LargeArraysSortThroughTheLargeRoutine) {
  GVDataBuffer* primary = instance->rowData->primary;
  // 16001 rows: k runs down from the count, n takes three values.
  for (int32_t r = primary->rowCount; r <= GV_SORT_SMALL_LIMIT; ++r) {
    const double n = r % 3;
    auto* value = static_cast<double*>(gvInstanceAlloc(instance, sizeof(double)));
    *value = n;
    ASSERT_EQ(primary->SetItemAt(r, 2, value), 0);
    auto* key = static_cast<int32_t*>(gvInstanceAlloc(instance, sizeof(int32_t)));
    *key = 100000 - r;
    ASSERT_EQ(primary->SetItemAt(r, 4, key), 0);
  }
  ASSERT_EQ(primary->rowCount, GV_SORT_SMALL_LIMIT + 1);
  ASSERT_EQ(Sort(L"n A, k A"), 1);
  double previousN = -1, previousK = -1;
  for (int32_t r = 1; r <= primary->rowCount; ++r) {
    double n = -1, k = -1;
    int isNull = 0;
    gvItemIsNull(instance->rowData, instance, 0, r, 2, 0, &isNull);
    if (!isNull) gvItemGetNumber(instance->rowData, instance, 0, r, 2, &n, 0);
    gvItemGetNumber(instance->rowData, instance, 0, r, 4, &k, 0);
    ASSERT_TRUE(n > previousN || (n == previousN && k > previousK)) << "row " << r;
    previousN = n;
    previousK = k;
  }
}

TEST_P(FilterSort, CompareSortRowsIsTheSortsOrder) {
  ASSERT_EQ(gvParseSortCriteria(instance, L"n D", nullptr, 0), 1);
  GVSortContext context{instance, instance->rowData, 0, 0};
  void*** rows = instance->rowData->primary->rows;
  EXPECT_EQ(gvCompareSortRows(&context, rows[1], rows[0]), -1);  // null first
  EXPECT_EQ(gvCompareSortRows(&context, rows[0], rows[2]), -1);  // 2 before 1 descending
  EXPECT_EQ(gvCompareSortRows(&context, rows[0], rows[0]), 0);
}

}  // namespace
