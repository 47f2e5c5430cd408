// The chart object model: the mesh, label and grid-line records, the abstract chart through
// which the scene, showing and hit-testing code reach every chart kind, and the Cartesian base
// of bar, column, line and area charts.
#pragma once

#include <d3d9.h>
#include <d3dx9.h>
#include <wrl/client.h>

#include <memory>
#include <string>
#include <vector>

#include "session.h"

// One data mesh, axis ribbon or slice. A record with a null mesh draws and hits nothing.
struct ChartMesh {
  // Counted reference, so records can share one mesh, as bars do with the unit cylinder.
  ComPtr<ID3DXMesh> mesh_;
  D3DXVECTOR3 center_{0, 0, 0};
  D3DMATERIAL9 material_{};
  // Identity until a chart places the mesh.
  D3DXMATRIX transform_;
  // A second placement kept apart from transform_; bars fill it without their scaling, columns
  // leave it at identity.
  D3DXMATRIX depthTransform_;
  int reserved_[2] = {0, 0};
  ChartMesh();
};

// A tic label, axis title or data label.
struct ChartLabel {
  std::wstring text_;
  // Kept apart from text_ so that a label can be measured by another string than the one it shows.
  std::wstring measureText_;
  COLORREF textColor_ = 0;
  // May carry kTransparentColour above the three colour bytes.
  COLORREF backColor_ = 0;
  LOGFONTW font_{};
  D3DXMATRIX anchor_;
  int offsetX_ = 0, offsetY_ = 0;
  // Right and bottom lie below left and top, which marks the rectangle as empty until it is set.
  RECT rect_{0, 0, -1, -1};
  D3DXVECTOR2 corners_[4] = {{0, 0}, {0, 0}, {0, 0}, {0, 0}};
  int align_ = TA_RIGHT;
  ChartLabel();
};

// A segment: transform_ maps (0,0,0)-(1,0,0) onto it.
struct GridLine {
  D3DMATERIAL9 material_{};
  D3DXMATRIX transform_;
  GridLine();
};

// measureText is taken as given: null makes it empty and does not fall back to text.
void setLabel(ChartLabel& label, const wchar_t* text, const LOGFONTW* font, COLORREF textColour, COLORREF backColour,
              const wchar_t* measureText);

// Bit 0x20000000 of a background colour asks for transparency.
constexpr COLORREF kTransparentColour = 0x20000000;

// Most virtuals default to "has none": counts of 0, false flags and the shared empty records, so a
// chart kind overrides just what it has. The pure ones are the camera distance and the series,
// item, part, label and mesh queries. The scene and hit-test methods further down are not virtual
// and work for all kinds through these queries.
class Chart {
 public:
  // Keeps a plain pointer; the session must outlive the chart.
  explicit Chart(Session* session) : session_(session) {}
  // Virtual because charts are deleted through Chart pointers.
  virtual ~Chart() = default;
  // Charts are known by their address, so copies are ruled out.
  Chart(const Chart&) = delete;
  Chart& operator=(const Chart&) = delete;

  virtual float cameraDistance() = 0;
  virtual void setZoom(float) {}
  virtual int seriesCount() = 0;
  virtual int gridLineCount() { return 0; }
  virtual GridLine gridLine(int) { return GridLine(); }
  virtual bool gridLinesOnTop() { return false; }
  virtual int seriesTicCount() { return 0; }
  // Answers a real record instead of null, so callers need no null test.
  virtual ChartLabel* seriesTic(int) { return &emptyLabel(); }
  virtual int categoryTicCount() { return 0; }
  virtual ChartLabel* categoryTic(int) { return &emptyLabel(); }
  virtual int valuesTicCount() { return 0; }
  virtual ChartLabel* valuesTic(int) { return &emptyLabel(); }
  virtual bool hasSeriesAxisTitle() { return false; }
  virtual ChartLabel* seriesAxisTitle() { return &emptyLabel(); }
  virtual bool hasCategoryAxisTitle() { return false; }
  virtual ChartLabel* categoryAxisTitle() { return &emptyLabel(); }
  virtual bool hasValuesAxisTitle() { return false; }
  virtual ChartLabel* valuesAxisTitle() { return &emptyLabel(); }
  virtual bool isVertical() { return false; }
  virtual void prepareScene() {}
  virtual bool hasSeriesAxis() { return false; }
  virtual ChartMesh* seriesAxis() { return &emptyMesh(); }
  virtual bool hasCategoryAxis() { return false; }
  virtual ChartMesh* categoryAxis() { return &emptyMesh(); }
  virtual bool hasValuesAxis() { return false; }
  virtual ChartMesh* valuesAxis() { return &emptyMesh(); }
  virtual int itemCount(int series) = 0;
  // An item may consist of several meshes; bars and columns answer 1 for an existing item and 0
  // otherwise.
  virtual int partCount(int series, int item) = 0;
  virtual ChartLabel* itemLabel(int series, int item) = 0;
  virtual ChartMesh* itemMesh(int series, int item, int part) = 0;
  virtual float polarAngle() { return viewAngle_; }
  virtual int cornerCount() { return 0; }
  virtual D3DXVECTOR2 corner(int) { return D3DXVECTOR2(0, 0); }
  virtual int fitLabelCount() { return 0; }
  virtual ChartLabel* fitLabel(int) { return &emptyLabel(); }
  virtual void createSeriesMeshes() {}

  Session* session() const { return session_; }
  IDirect3DDevice9* device() const { return session_->device(); }
  // A picture is made of 640 x 480 tiles: 13 tiles across give 8320 pixels.
  int fullImageWidth() const { return 640 * tilesX_; }
  int fullImageHeight() const { return 480 * tilesY_; }

  // Camera, light and frame.
  D3DXVECTOR3 eye();
  void setView();
  void setLight();
  void setProjection(float perspective);
  void setFittedProjection(float perspective);
  D3DXVECTOR2 projectPoint(const D3DXVECTOR3& point, const D3DXMATRIX* world);
  void renderScene();
  void drawGridLines();

  // Showing on a device context.
  void showChart(HDC dc, int x, int y, int width, int height);
  void fitToImage(HDC dc, int x, int y, int width, int height);
  void copyToDC(int tileX, int tileY, HDC dc, int x, int y, int width, int height);
  void drawLabels(int top, HDC dc, int left, int width, int height, bool measureOnly);
  void drawLabel(const RECT* clip, HDC dc, ChartLabel& label, int left, int top, int width, int height,
                 bool measureOnly);

  // Hit testing against the last show.
  int hitTest(int rx, int ry, int width, int height, int px, int py, int* series, int* item);

  // Shared by all charts, so treat the record as read-only.
  static ChartLabel& emptyLabel();
  static ChartMesh& emptyMesh();

  float viewAngle_ = 0;
  float rotation_ = 0;
  float perspective_ = 1;
  D3DCOLOR backgroundColor_ = 0xFFFFFFFF;
  // Set from the transparency bit of the background colour; backgroundColor_ itself keeps full
  // alpha.
  bool transparent_ = false;
  float lineWidth_ = 1.0f;
  float offsetX_ = 0, offsetY_ = 0, scale_ = 1;
  Session* session_;
  int tilesX_ = 1, tilesY_ = 1;
  bool orthogonal_ = false;
  // The rectangle of the last show; empty before the first.
  RECT shown_{0, 0, 0, 0};
  // Tells whether shown_ holds a real rectangle; until then the hit test export relies on the
  // caller's.
  bool wasShown_ = false;
};

class LineChart;

// A chart in a box spanned by the category, values and series axes.
class CartesianChart : public Chart {
 public:
  // The last integer is accepted but not used.
  CartesianChart(Session* session, int seriesCount, float valuesStart, float valuesEnd, float valuesOrigin, float depth,
                 float seriesStart, float seriesEnd, float categoryStart, float categoryEnd, int categoryCount,
                 int valuesIntervals, int unused, bool vertical);
  // Defined in the source file, where LineChart is complete; destroying overlay_ with the type
  // only declared would not compile.
  ~CartesianChart() override;

  // A larger zoom_ moves the camera away: 2 with the base of 1000 gives 2000.
  float cameraDistance() override { return zoom_ * baseDistance_; }
  void setZoom(float zoom) override { zoom_ = zoom; }
  int gridLineCount() override { return static_cast<int>(gridLines_.size()); }
  // Answers a copy, so changing it leaves the chart untouched; an index out of range gives a
  // default line.
  GridLine gridLine(int index) override;
  int seriesTicCount() override { return static_cast<int>(seriesTics_.size()); }
  ChartLabel* seriesTic(int i) override { return pick(seriesTics_, i); }
  int categoryTicCount() override { return static_cast<int>(categoryTics_.size()); }
  ChartLabel* categoryTic(int i) override { return pick(categoryTics_, i); }
  int valuesTicCount() override { return static_cast<int>(valuesTics_.size()); }
  ChartLabel* valuesTic(int i) override { return pick(valuesTics_, i); }
  // An axis title exists when its text is not empty, so setting empty text takes it away.
  bool hasSeriesAxisTitle() override { return !seriesAxisTitle_.text_.empty(); }
  ChartLabel* seriesAxisTitle() override { return &seriesAxisTitle_; }
  bool hasCategoryAxisTitle() override { return !categoryAxisTitle_.text_.empty(); }
  ChartLabel* categoryAxisTitle() override { return &categoryAxisTitle_; }
  bool hasValuesAxisTitle() override { return !valuesAxisTitle_.text_.empty(); }
  ChartLabel* valuesAxisTitle() override { return &valuesAxisTitle_; }
  bool isVertical() override { return vertical_; }
  void prepareScene() override;
  bool hasSeriesAxis() override { return true; }
  ChartMesh* seriesAxis() override { return &seriesAxis_; }
  bool hasCategoryAxis() override { return true; }
  ChartMesh* categoryAxis() override { return &categoryAxis_; }
  bool hasValuesAxis() override { return true; }
  ChartMesh* valuesAxis() override { return &valuesAxis_; }
  float polarAngle() override;
  // The eight corners of the box.
  int cornerCount() override { return 8; }
  D3DXVECTOR2 corner(int index) override;
  // The three axis titles count in the fit.
  int fitLabelCount() override { return 3; }
  ChartLabel* fitLabel(int index) override;

  // Identity from the constructor; bar and column charts replace it with their turn and half-unit
  // shift.
  D3DXMATRIX orientation_;
  float valuesStart_, valuesEnd_, valuesOrigin_, depth_;
  float seriesStart_, seriesEnd_;
  // Number of series tics, not of data series.
  int seriesCount_;
  float categoryStart_, categoryEnd_;
  int categoryCount_;
  int valuesIntervals_;
  // Raised to 10000 for charts with a long axis.
  float baseDistance_ = 1000.0f;
  float zoom_ = 1.0f;
  bool vertical_;
  bool overlayPrepared_ = false;
  // The companion line chart of bar and column charts for their series drawn as lines.
  std::unique_ptr<LineChart> overlay_;
  std::vector<GridLine> gridLines_;
  // Sized once in the constructor to the series, category and interval counts, the last plus one.
  std::vector<ChartLabel> seriesTics_, categoryTics_, valuesTics_;
  ChartLabel seriesAxisTitle_, categoryAxisTitle_, valuesAxisTitle_;
  ChartMesh seriesAxis_, categoryAxis_, valuesAxis_;

 private:
  // An index out of range yields the shared empty label, so readers never get null; writers go
  // through a check that refuses instead.
  static ChartLabel* pick(std::vector<ChartLabel>& labels, int i) {
    return i >= 0 && i < static_cast<int>(labels.size()) ? &labels[i] : &emptyLabel();
  }
  void buildGridLines();
  void layoutSeries();
  void layoutCategories();
  void layoutValues();
};
