// Pie charts: one or more pies, each a series of slices; every slice a wedge of a disc with a
// rounded rim built into its own mesh, with a data label beyond the rim on a leader line.
#pragma once

#include <vector>

#include "chart.h"

struct PieItem {
  ChartMesh pieSlice_;
  ChartLabel label_;
  GridLine leaderLine_;
  float sweep_ = 0;
  float startAngle_ = 0;
};

struct PieSeries {
  std::vector<PieItem> items_;
  float radius_ = 0;
  float base_ = 0;
  float thickness_ = 0;
};

class PieChart : public Chart {
 public:
  PieChart(Session* session, int seriesCount);

  float cameraDistance() override { return zoom_ * baseDistance_; }
  void setZoom(float zoom) override { zoom_ = zoom; }
  int seriesCount() override { return static_cast<int>(series_.size()); }
  int gridLineCount() override { return allItems(); }
  GridLine gridLine(int index) override;
  bool gridLinesOnTop() override { return true; }
  int itemCount(int series) override;
  int partCount(int, int) override { return 1; }
  ChartLabel* itemLabel(int series, int item) override;
  ChartMesh* itemMesh(int series, int item, int part) override;
  void prepareScene() override;
  int cornerCount() override { return 8; }
  D3DXVECTOR2 corner(int index) override;
  int fitLabelCount() override { return allItems(); }
  ChartLabel* fitLabel(int index) override;

  void createSeries(int series, int itemCount, float radius, float base, float thickness);
  void createSlice(int series, int item, const wchar_t* text, float startAngle, float endAngle, float offsetX,
                   float offsetZ, const LOGFONTW* font, COLORREF textColour, COLORREF backColour,
                   const D3DMATERIAL9& material);

  float baseDistance_ = 600.0f;
  float zoom_ = 1.0f;
  std::vector<PieSeries> series_;

 private:
  int allItems();
  PieItem* itemAt(int index);
};

// The angular step of a slice's rim, and the number of steps of a sweep.
constexpr float kSliceStep = 0.03141593f;
int sliceSteps(float sweep);
