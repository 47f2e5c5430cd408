// Bar and column charts: every item one solid body, the session's unit cylinder turned by the
// chart's orientation, scaled to the item's length, the bar width and the depth, and placed.
#pragma once

#include <vector>

#include "chart.h"
#include "line.h"

// Holds the data of bar and column charts as series of items, each a mesh record with its label.
// BarColumnChart keeps the storage and the line-or-solid choice, while the two derived classes
// differ in orientation and in how they place an item. A series must be created before its items
// are filled.
struct BarItem {
  ChartMesh body_;
  ChartLabel label_;
};

struct BarSeries {
  std::vector<BarItem> items_;
  // Depth position shared by the bodies and labels of the series.
  float z_ = 0;
};

class BarColumnChart : public CartesianChart {
 public:
  BarColumnChart(Session* session, int dataSeriesCount, float valuesStart, float valuesEnd, float valuesOrigin,
                 float width, float depth, float seriesStart, float seriesEnd, int seriesCount, float categoryStart,
                 float categoryEnd, int categoryCount, int valuesIntervals, int unused, bool vertical);

  // Counts the data series; the inherited seriesCount_ holds the number of series tics and may
  // differ.
  int seriesCount() override { return static_cast<int>(series_.size()); }
  int itemCount(int series) override;
  int partCount(int series, int item) override;
  ChartLabel* itemLabel(int series, int item) override;
  ChartMesh* itemMesh(int series, int item, int part) override;

  // Replaces the series' former bars when asLine is false; series is zero-based and not checked.
  void createSeries(int series, int itemCount, float z, bool asLine);
  void setItemBody(BarItem& item, float power, const D3DMATERIAL9& material);
  // Looks at the solid items alone, without regard to asLine_.
  BarItem* item(int series, int item);

  float width_;
  // Same length as asLine_, so one range check covers both.
  std::vector<BarSeries> series_;
  // A set entry hands the series to the companion line chart.
  std::vector<bool> asLine_;
};

class ColumnChart : public BarColumnChart {
 public:
  ColumnChart(Session* session, int dataSeriesCount, float valuesStart, float valuesEnd, float valuesOrigin,
              float width, float depth, float seriesStart, float seriesEnd, int seriesCount, float categoryStart,
              float categoryEnd, int categoryCount, int valuesIntervals, int unused);
  // start chooses the placement case against the origin, while height gives the size.
  void createColumn(int series, int item, float x, float start, float height, float power, const wchar_t* text,
                    const LOGFONTW* font, COLORREF textColour, const D3DMATERIAL9& material);
};

class BarChart : public BarColumnChart {
 public:
  BarChart(Session* session, int dataSeriesCount, float valuesStart, float valuesEnd, float valuesOrigin, float width,
           float depth, float seriesStart, float seriesEnd, int seriesCount, float categoryStart, float categoryEnd,
           int categoryCount, int valuesIntervals, int unused);
  // Takes start before y, the reverse of the order in createColumn, where the category position
  // comes first.
  void createBar(int series, int item, float start, float y, float length, float power, const wchar_t* text,
                 const LOGFONTW* font, COLORREF textColour, const D3DMATERIAL9& material);
};
