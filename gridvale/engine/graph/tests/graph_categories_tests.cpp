// The category table: order, uniqueness, sorting, and the series' points kept in step.
#include <gtest/gtest.h>

#include <windows.h>

#include <stdint.h>

#include <algorithm>
#include <string>
#include <vector>

#include "graph/graph_categories.h"
#include "graph/graph_model.h"
#include "graph/graph_series.h"
#include "graph/tests/graph_fixture.h"

namespace {

// A graph with two series whose points carry the label of the category they were made
// for ("_" for an empty point), so a test sees whether they moved with the categories.
class CategoryTest : public GraphTest {
 protected:
  // The two series must land at positions 1 and 2, because Fill and Points address them by these
  // 1-based numbers. The table is built with the graph, so that changes to its categories reach
  // the points of both series.
  void SetUp() override {
    GraphTest::SetUp();
    ASSERT_EQ(bgrGraphAddSeries(graph_, L"one", 0), 1);
    ASSERT_EQ(bgrGraphAddSeries(graph_, L"two", 0), 2);
    table_ = new (graph_) BGRCATEGORY(graph_);
    ASSERT_NE(table_, nullptr);
  }
  // The table goes first, since the base class then deletes the graph and destroys the pool.
  void TearDown() override {
    table_->Delete();
    GraphTest::TearDown();
  }
  // Appends categories and, in each series, a point labelled by its category.
  void Fill(std::initializer_list<const wchar_t*> labels) {
    // An ASSERT in this helper returns from the helper only, so a failed step marks the test as
    // failed but its body still runs on.
    for (const wchar_t* label : labels) {
      const int32_t at = table_->AddText(label, 0, 0);
      ASSERT_GT(at, 0);
      for (int32_t s = 1; s <= 2; ++s) {
        QFCPPTEXT* text = new (graph_) QFCPPTEXT(nullptr, label);
        ASSERT_EQ(graph_->SeriesAt(s)->MakePoint(at)->SetValues(text, nullptr), 0);
        text->Delete();
      }
    }
  }
  std::wstring Labels(const BGRCATEGORY* table = nullptr) {
    // Without an argument the fixture's own table is read.
    table = table ? table : table_;
    std::wstring all;
    // Positions run from 1 to Count inclusive.
    for (int32_t i = 1; i <= table->Count(); ++i) {
      QFCPPDATA* value = nullptr;
      EXPECT_EQ(table->ValueAt(i, &value), 0);
      wchar_t buffer[32];
      value->Format(buffer, 32, nullptr);
      all += (i > 1 ? L"," : L"") + std::wstring(buffer);
    }
    return all;
  }
  // The argument counts from 0 while SeriesAt counts from 1, so Points(0) reads series "one".
  std::wstring Points(int32_t series) {
    const BGRSERIES* s = graph_->SeriesAt(series + 1);
    std::wstring all;
    for (int32_t i = 1; i <= s->PointCount(); ++i) {
      const BGRITEM* item = s->Point(i);
      const wchar_t* text = nullptr;
      // A missing point, a point without a first value and an empty text all come out as "_".
      if (item && item->first) item->first->GetText(&text);
      all += (i > 1 ? L"," : L"") + std::wstring(text && *text ? text : L"_");
    }
    return all;
  }
  // Reads and clears the flag, so a call reports only what changed since the one before.
  bool Changed() {
    const bool stale = graph_->pictureStale != 0;
    graph_->pictureStale = 0;
    return stale;
  }

  BGRCATEGORY* table_ = nullptr;
};

TEST_F(CategoryTest, SortedAddInsertsInPlaceAndGivesEveryPointASlot) {
  Fill({L"A", L"E"});
  ASSERT_EQ(table_->SetSortOrder(BGR_SORT_ASCENDING), 0);
  EXPECT_EQ(table_->AddText(L"B", 7, 0), 2);
  EXPECT_EQ(Labels(), L"A,B,E");
  EXPECT_EQ(Points(0), L"A,_,E");
  EXPECT_EQ(Points(1), L"A,_,E");
  // Clears the flag left by the insert of B, so the check below measures the repeated E alone.
  Changed();
  EXPECT_EQ(table_->AddText(L"E", 0, 0), 3);  // present: nothing changes
  EXPECT_EQ(Labels(), L"A,B,E");
  EXPECT_FALSE(Changed());
  EXPECT_EQ(table_->AddText(L"Z", 0, 0), 4);  // past the end appends; the series stay
  // The series still have three points; a slot opened for Z would read "A,_,E,_".
  EXPECT_EQ(Points(0), L"A,_,E");
}

// The steps build on each other: C goes behind M, X before both, the second M finds itself at 2,
// and A ends up at 4.
TEST_F(CategoryTest, DescendingAddWalksFromTheEnd) {
  ASSERT_EQ(table_->SetSortOrder(BGR_SORT_DESCENDING), 0);
  struct Step {
    const wchar_t* text;
    int32_t position;
    const wchar_t* labels;
  } const steps[] = {
      {L"M", 1, L"M"}, {L"C", 2, L"M,C"}, {L"X", 1, L"X,M,C"}, {L"M", 2, L"X,M,C"}, {L"A", 4, L"X,M,C,A"}};
  for (const Step& s : steps) {
    EXPECT_EQ(table_->AddText(s.text, 0, 0), s.position);
    EXPECT_EQ(Labels(), s.labels);
  }
}

TEST_F(CategoryTest, SortMovesTheSeriesPointsWithTheirCategories) {
  Fill({L"pear", L"apple", L"fig", L"kiwi", L"apple2"});
  // No order is set yet, so Sort refuses and the labels stay as filled.
  EXPECT_EQ(table_->Sort(), -1);                           // unsorted table
  ASSERT_EQ(table_->SetSortOrder(BGR_SORT_ASCENDING), 0);  // real data: sorted at once
  EXPECT_EQ(Labels(), L"apple,apple2,fig,kiwi,pear");
  EXPECT_EQ(Points(0), L"apple,apple2,fig,kiwi,pear");
  // Reversing the order checks the second series, where the ascending pass checked the first.
  ASSERT_EQ(table_->SetSortOrder(BGR_SORT_DESCENDING), 0);
  EXPECT_EQ(Labels(), L"pear,kiwi,fig,apple2,apple");
  EXPECT_EQ(Points(1), L"pear,kiwi,fig,apple2,apple");
  // In this mode the order is accepted with 0, yet the labels keep their descending sequence.
  graph_->sampleMode = 1;  // sample data is made again instead of sorted
  ASSERT_EQ(table_->SetSortOrder(BGR_SORT_ASCENDING), 0);
  EXPECT_EQ(Labels(), L"pear,kiwi,fig,apple2,apple");
}

TEST_F(CategoryTest, PositionsOfSetInsertAndRemove) {
  Fill({L"a", L"b", L"c"});
  QFCPPTEXT* value = new (table_) QFCPPTEXT(nullptr, L"n");
  ASSERT_NE(value, nullptr);
  // Position 0 is refused with 0, not with the -1 that InsertAt gives for a bad position.
  EXPECT_EQ(table_->SetAt(0, value), 0);
  // Any position past the end appends: 8 with three categories becomes 4.
  EXPECT_EQ(table_->SetAt(3 + 5, value), 4);
  EXPECT_EQ(table_->SetAtText(2, L"B"), 2);  // replaced in place
  EXPECT_EQ(Labels(), L"a,B,c,n");
  EXPECT_EQ(table_->InsertAt(value, 1, 1), -1);  // unique and present
  EXPECT_EQ(table_->InsertAt(value, -1, 0), -1);
  // With the last argument 0 a duplicate is allowed, giving a,n,B,c,n. Each series opens an empty
  // slot at 2, and its third point still reads "b" because SetAtText replaced only the category.
  EXPECT_EQ(table_->InsertAt(value, 2, 0), 2);
  EXPECT_EQ(Points(0), L"a,_,b,c");
  // "n" now stands at 2 and 5, and the first one is reported.
  EXPECT_EQ(table_->Add(value, 1, 1), 2);  // unique: the existing position
  EXPECT_EQ(table_->Add(value, -1, 0), -1);
  EXPECT_EQ(table_->FindText(L"c"), 4);
  EXPECT_EQ(table_->FindText(L"q"), -1);
  QFCPPDATA* c = nullptr;
  ASSERT_EQ(table_->ValueAt(4, &c), 0);
  // Takes position 4 out of the table and the fourth point out of each series, which leaves four
  // categories.
  EXPECT_EQ(table_->Remove(c), 0);
  EXPECT_EQ(Points(1), L"a,_,b");
  QFCPPTEXT* gone = new (table_) QFCPPTEXT(nullptr, L"c");
  ASSERT_NE(gone, nullptr);
  EXPECT_EQ(table_->Remove(gone), -1);
  gone->Delete();
  // A failed lookup also sets the pointer to null, so no old value is left in it.
  EXPECT_EQ(table_->ValueAt(0, &c), -1);
  EXPECT_EQ(c, nullptr);
  EXPECT_EQ(table_->ValueAt(5, &c), -1);
  value->Delete();
}

TEST_F(CategoryTest, TableGrowsInStepsAndFreesEverything) {
  // Counted after SetUp, so the fixture's own blocks are in the baseline.
  const uint32_t before = Blocks();
  BGRCATEGORY* table = new (table_) BGRCATEGORY(graph_);
  ASSERT_NE(table, nullptr);
  for (int i = 1; i <= 60; ++i) ASSERT_EQ(table->AddText(std::to_wstring(i).c_str(), 0, 1), i);
  // Sixty values at 25 a step need three steps, 25, 50 and 75.
  EXPECT_EQ(table->values.Capacity(), 75);
  EXPECT_EQ(table->values.Step(), 25);
  BGRCATEGORY* copy = new (table_) BGRCATEGORY(*table, graph_);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(Labels(copy), Labels(table));
  // The copy holds value objects of its own, so clearing the source below leaves it whole.
  EXPECT_NE(copy->values.GetAt(1), table->values.GetAt(1));
  EXPECT_EQ(table->Clear(), 0);
  EXPECT_EQ(table->Count(), 0);
  copy->Delete();
  table->Delete();
  // An equal count shows that both tables gave back their blocks, the values and the grown arrays
  // included.
  EXPECT_EQ(Blocks(), before);
}

}  // namespace
