// Series: adding, finding, sorting and colouring, overlays, symbols, data points and sums.
#include <gtest/gtest.h>

#include <windows.h>

#include <stdint.h>

#include <string>

#include "graph/draw/graph_item.h"
#include "graph/graph_model.h"
#include "graph/graph_series.h"
#include "graph/tests/graph_fixture.h"

namespace {

// Takes a graph's series list from adding and placing through styling to data points, sums and
// cleanup. Each test works on the fixture's graph_, adds series by name, fills points through the
// bgrSeries functions and reads the outcome back from the series. Series and points are numbered
// from 1, and a successful add answers the index where the series sits. Placement depends on
// seriesSort, so each test sets it before its first add.
class SeriesTest : public GraphTest {
 protected:
  // Joins the names in index order, so one comparison checks order, count and content together.
  std::wstring Names() {
    std::wstring all;
    for (int32_t i = 1; i <= graph_->SeriesCount(); ++i)
      all += (i > 1 ? L"," : L"") + std::wstring(graph_->SeriesAt(i)->Name());
    return all;
  }
};

TEST_F(SeriesTest, NamesAreFoundWithoutTheOverlayPrefix) {
  graph_->seriesSort = 0;
  EXPECT_EQ(bgrGraphAddSeries(graph_, L"Sales", 0), 1);
  EXPECT_EQ(bgrGraphAddSeries(graph_, L"@OVERLAY\tSales", 0), 1);  // the same series
  // With sorting off the last argument is the wanted position: 0 appends, -1 is refused and adds
  // nothing.
  EXPECT_EQ(bgrGraphAddSeries(graph_, L"Costs", -1), -1);
  EXPECT_EQ(bgrGraphAddSeries(graph_, L"Costs", 9), 2);  // past the end appends
  EXPECT_EQ(bgrGraphFindSeries(graph_, L"@overlay\tCosts"), 2);
  EXPECT_EQ(bgrGraphFindSeries(graph_, L"costs"), -1);  // exact
  const std::wstring longName(129, L'x');
  EXPECT_TRUE(bgrSeriesNamesEqual(longName.c_str(), L""));  // over 128 units compares as empty
  // Inserting at 1 pushes Sales to 2 and Costs to 3, so the delete of 2 below removes Sales and
  // brings Costs back to 2.
  EXPECT_EQ(bgrGraphAddSeries(graph_, L"First", 1), 1);
  EXPECT_EQ(Names(), L"First,Sales,Costs");
  EXPECT_EQ(bgrGraphDeleteSeries(graph_, 2), 0);
  EXPECT_EQ(bgrGraphDeleteSeries(graph_, 5), -1);
  EXPECT_EQ(Names(), L"First,Costs");
  // colours follow the index after every insert and delete
  EXPECT_EQ(graph_->SeriesAt(2)->context->Colour(QFCPP_FOREGROUND), qfcppPaletteColour(2));
  // Halves each colour channel. The shift moves a channel's lowest bit into the top of the channel
  // below, and the mask removes it: 0x0001FF becomes 0x0000FF, then 0x00007F.
  EXPECT_EQ(graph_->SeriesAt(2)->context->Colour(QFCPP_SHADE), (qfcppPaletteColour(2) >> 1) & 0x7F7F7F);
}

TEST_F(SeriesTest, SortedSeriesTakeTheirPlace) {
  graph_->seriesSort = 1;
  bgrGraphAddSeries(graph_, L"A", 0);
  bgrGraphAddSeries(graph_, L"C", 0);
  // Position 0 would append when unsorted; here B goes between A and C.
  EXPECT_EQ(bgrGraphAddSeries(graph_, L"B", 0), 2);
  EXPECT_EQ(Names(), L"A,B,C");
  graph_->seriesSort = 2;
  // Descending order puts D ahead of every name held and 0 behind them all, hence the two ends, 1
  // and 5.
  EXPECT_EQ(bgrGraphAddSeries(graph_, L"D", 0), 1);
  EXPECT_EQ(bgrGraphAddSeries(graph_, L"0", 0), 5);
}

TEST_F(SeriesTest, OverlaysOnlyOutsideLineFamilies) {
  graph_->seriesSort = 0;
  ASSERT_EQ(bgrGraphAddSeries(graph_, L"@overlay\tTotal", 0), 1);  // column graph
  BGRSERIES* total = graph_->SeriesAt(1);
  EXPECT_STREQ(total->Name(), L"Total");
  EXPECT_EQ(total->overlay, 1);
  EXPECT_EQ(total->lineStyle, 0);
  EXPECT_EQ(total->symbol, 1);
  // The type changes before the second add, so the same prefix now meets a line graph: it is still
  // cut from the name but no longer makes an overlay.
  ASSERT_EQ(graph_->SetType(BGR_TYPE_LINE, 0), 0);
  ASSERT_EQ(bgrGraphAddSeries(graph_, L"@OVERLAY\tNet", 0), 2);
  EXPECT_EQ(graph_->SeriesAt(2)->overlay, 0);  // an ordinary series on a line graph
  EXPECT_STREQ(graph_->SeriesAt(2)->Name(), L"Net");
}

TEST_F(SeriesTest, SymbolsWrapAfterThirteen) {
  ASSERT_EQ(graph_->SetType(BGR_TYPE_LINE, 0), 0);
  // Sorting stays off so that each index equals i; in text order s10 would come before s2.
  graph_->seriesSort = 0;
  for (int i = 1; i <= 27; ++i) ASSERT_EQ(bgrGraphAddSeries(graph_, (L"s" + std::to_wstring(i)).c_str(), 0), i);
  const struct { int32_t series, symbol; } cases[] = {{1, 1}, {13, 13}, {14, 1}, {26, 13}, {27, 1}};
  for (const auto& c : cases) {
    BGRSERIES* s = graph_->SeriesAt(c.series);
    EXPECT_EQ(s->symbol, c.symbol) << c.series;
    EXPECT_NE(s->symbolBitmap, nullptr) << c.series;  // the module's bitmap
    EXPECT_EQ(s->lineStyle, 0) << c.series;
  }
  BGRSERIES* s = graph_->SeriesAt(1);
  EXPECT_EQ(s->SetSymbol(BGR_SYMBOL_FILE), -1);
  EXPECT_EQ(s->SetSymbol(0), 0);
  EXPECT_EQ(s->symbolBitmap, nullptr);
  // A point with 88 shows the series' symbol; a missing point 99.
  ASSERT_EQ(bgrSeriesSetXY(s, 1, 1, 2), 1);
  // Set after the point was made, yet the point answers 5: its symbol is looked up in the series
  // at each call, not copied at creation.
  s->SetSymbol(5);
  const QFCPPBITMAP* bitmap = nullptr;
  EXPECT_EQ(s->PointSymbol(1, &bitmap), 5);
  EXPECT_EQ(bitmap, s->symbolBitmap);
  EXPECT_EQ(s->PointSymbol(2, &bitmap), 99);
  EXPECT_EQ(ItemMarker(s, 2), nullptr);
  // A marker of the point's own takes precedence over the series' symbol 5, for the code and the
  // bitmap alike.
  EXPECT_EQ(s->Point(1)->SetMarker(9), 0);
  EXPECT_EQ(s->PointSymbol(1, &bitmap), 9);
  EXPECT_EQ(ItemMarker(s, 1), s->Point(1)->marker);
  ASSERT_EQ(graph_->SetType(BGR_TYPE_COLUMN, 0), 0);
  s->ApplyKindStyle(BGR_KIND_COLUMN, 1);
  EXPECT_EQ(s->symbol, 0);  // columns show no symbols
  EXPECT_EQ(s->lineStyle, 5);
}

TEST_F(SeriesTest, DataPointsSumsAndExtremes) {
  graph_->seriesSort = 0;
  ASSERT_EQ(bgrGraphAddSeries(graph_, L"Q", 0), 1);
  BGRSERIES* s = graph_->SeriesAt(1);
  EXPECT_EQ(bgrSeriesSetValue(s, 0, L"Jan", 5), 1);
  EXPECT_EQ(bgrSeriesSetValue(s, 0, L"Feb", -2), 2);
  EXPECT_EQ(bgrSeriesSetValue(s, 0, L"Jan", 7), 1);  // found: replaced
  EXPECT_EQ(graph_->categories->Count(), 2);
  // 7 - 2 = 5; had the second Jan been added rather than replaced, the sum would be 10.
  EXPECT_EQ(s->Sum(), 5);
  EXPECT_EQ(s->PositiveSum(), 7);
  EXPECT_EQ(s->NegativeSum(), -2);
  double low = 0, high = 0;
  s->Smallest(0, false)->GetDouble(&low);
  s->Largest(0)->GetDouble(&high);
  EXPECT_EQ(low, -2);
  EXPECT_EQ(high, 7);
  // With true the negative value is passed over, which leaves 7 as the smallest.
  s->Smallest(0, true)->GetDouble(&low);
  EXPECT_EQ(low, 7);
  QFCPPVALUERECORD nullRecord{};
  nullRecord.flags = 1;
  EXPECT_EQ(bgrSeriesModifyData(s, 2, &nullRecord, 1), 2);
  EXPECT_EQ(s->PointIsNull(2), 1);
  EXPECT_EQ(bgrSeriesModifyData(s, 2, &nullRecord, 3), -2);
  QFCPPVALUERECORD number{};
  number.value.i = 4;
  number.type = 2;
  EXPECT_EQ(bgrSeriesModifyData(s, 2, &number, 1), 2);
  // The null point becomes a number again: 7 + 4 = 11. The refused text below must leave this sum
  // alone.
  EXPECT_EQ(s->Sum(), 11);
  QFCPPVALUERECORD text{};
  text.value.p = const_cast<wchar_t*>(L"x");
  text.type = 6;
  EXPECT_EQ(bgrSeriesModifyData(s, 2, &text, 1), -5);  // a text value is refused by the value axis
  EXPECT_EQ(s->Sum(), 11);
  // Inserting a category moves every series' points in step.
  EXPECT_EQ(bgrGraphAddSeries(graph_, L"R", 0), 2);
  // Dec takes place 1, so Jan with its 7 moves to point 2, where it is read below.
  EXPECT_EQ(bgrSeriesInsertValue(s, 1, L"Dec", 1), 1);
  EXPECT_EQ(graph_->categories->Count(), 3);
  double first = 0;
  s->Point(2)->second->GetDouble(&first);
  EXPECT_EQ(first, 7);
  EXPECT_EQ(s->DeletePoint(1), 0);
  EXPECT_EQ(s->DeletePoint(9), -1);
}

TEST_F(SeriesTest, CopiesAndDestructionFreeEverything) {
  graph_->seriesSort = 0;
  ASSERT_EQ(bgrGraphAddSeries(graph_, L"warm", 0), 1);  // the series table keeps its block
  ASSERT_EQ(bgrGraphDeleteSeries(graph_, 1), 0);
  // Counted only after the warm-up, or the table's retained block would look like a leak in the
  // comparisons below.
  const uint32_t before = Blocks();
  ASSERT_EQ(bgrGraphAddSeries(graph_, L"Q", 0), 1);
  BGRSERIES* s = graph_->SeriesAt(1);
  // Setting point 3 first leaves 1 and 2 without a point; the copy must keep that gap as null.
  ASSERT_EQ(bgrSeriesSetXY(s, 3, 1.5, 2.5), 3);
  s->Point(3)->explode = 40;
  // The load fails, but the point still records the file name and kind 77, and both the name and
  // the explode value must reach the copy.
  ASSERT_EQ(s->Point(3)->SetMarkerFile(L"no such file.bmp"), -1);
  EXPECT_EQ(s->Point(3)->markerKind, 77);
  BGRSERIES* copy = new (graph_) BGRSERIES(*s, graph_, graph_->root, graph_->context);
  ASSERT_NE(copy, nullptr);
  EXPECT_STREQ(copy->Name(), L"Q");
  ASSERT_NE(copy->Point(3), nullptr);
  EXPECT_EQ(copy->Point(3)->explode, 40);
  EXPECT_STREQ(copy->Point(3)->markerName, L"no such file.bmp");
  EXPECT_EQ(copy->Point(1), nullptr);
  // The copy is not in the graph's series list, so deleting series 1 does not free it; it needs
  // its own Delete before the block count can match.
  copy->Delete();
  EXPECT_EQ(bgrGraphDeleteSeries(graph_, 1), 0);
  EXPECT_EQ(Blocks(), before);
  // A fresh item has no value and carries 88 as marker kind, the code that makes a point show its
  // series' symbol.
  BGRITEM* item = new (graph_) BGRITEM(graph_->root, graph_->context);
  EXPECT_EQ(item->Kind(), QFCPP_PART_ITEM);
  EXPECT_EQ(item->noValue, 1);
  EXPECT_EQ(item->markerKind, 88);
  EXPECT_EQ(item->lineStyle, 88);
  EXPECT_EQ(item->further1, -1);
  item->Delete();
  EXPECT_EQ(Blocks(), before);
}

}  // namespace
