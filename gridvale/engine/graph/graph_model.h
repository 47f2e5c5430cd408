// The business-graph model behind every graph handle: type and view, title, legend,
// the three axes, the categories, the series, the display definitions of the text
// elements, the draw areas of the last layout, the drawing tree, the cached picture
// and the hidden report that evaluates the graph's texts.
//
// Everything the graph allocates lives in its own sub-pool. The picture is a cache:
// it is rendered on the first paint and on the first paint after a change or a new
// size, and copied otherwise. Every setter that changes what is drawn marks it stale.
#pragma once

#include <windows.h>

#include <stdint.h>

#include "graph/display_definition.h"
#include "graph/draw_host.h"
#include "graph/graph_axis.h"
#include "graph/graph_categories.h"
#include "graph/graph_series.h"
#include "graph/graph_value.h"
#include "gvnetengine/gvnetengine.h"

// Graph kinds (families), derived from the type.
enum : uint32_t {
  BGR_KIND_AREA = 0,
  BGR_KIND_BAR = 1,
  BGR_KIND_COLUMN = 6,
  BGR_KIND_LINE = 11,
  BGR_KIND_PIE = 12,
  BGR_KIND_SCATTER = 13,
};

// Graph types 0-16.
enum : uint32_t {
  BGR_TYPE_AREA = 0,
  BGR_TYPE_BAR = 1,
  BGR_TYPE_BAR_3D = 2,
  BGR_TYPE_BAR_SOLID = 3,
  BGR_TYPE_BAR_STACKED = 4,
  BGR_TYPE_BAR_STACKED_SOLID = 5,
  BGR_TYPE_COLUMN = 6,
  BGR_TYPE_COLUMN_3D = 7,
  BGR_TYPE_COLUMN_SOLID = 8,
  BGR_TYPE_COLUMN_STACKED = 9,
  BGR_TYPE_COLUMN_STACKED_SOLID = 10,
  BGR_TYPE_LINE = 11,
  BGR_TYPE_PIE = 12,
  BGR_TYPE_SCATTER = 13,
  BGR_TYPE_PIE_3D = 14,
  BGR_TYPE_AREA_3D = 15,
  BGR_TYPE_LINE_3D = 16,
  BGR_TYPE_COUNT = 17,
};

// What a type brings: its kind, flags and the report-level type number.
struct BGRTYPEINFO {
  uint32_t kind;
  int32_t threeD;
  int32_t threeDObjects;
  int32_t stacked;
  int32_t reportNumber;
};
// Null for a type above 16.
const BGRTYPEINFO* bgrTypeInfo(uint32_t type);

enum : int32_t {
  BGR_LEGEND_NONE = 0,
  BGR_LEGEND_LEFT = 1,
  BGR_LEGEND_RIGHT = 2,
  BGR_LEGEND_TOP = 3,
  BGR_LEGEND_BOTTOM = 4,
};

// The ten draw areas of a layout.
enum : int32_t {
  BGR_AREA_TITLE = 0,
  BGR_AREA_LEGEND = 1,
  BGR_AREA_GRAPH = 2,
  BGR_AREA_HORIZONTAL_TITLE = 3,
  BGR_AREA_VERTICAL_TITLE = 4,
  BGR_AREA_SERIES_TITLE = 5,
  BGR_AREA_HORIZONTAL_LABELS = 6,
  BGR_AREA_VERTICAL_LABELS = 7,
  BGR_AREA_SERIES_LABELS = 8,
  BGR_AREA_PLOT = 9,
  BGR_AREA_COUNT = 10,
};

// Layout results beside 0.
constexpr int32_t BGR_LAYOUT_NO_ROOM = 1001;
// Sent to the host window's parent before a transparent graph draws into its picture:
// wParam the memory device context, lParam the host window.
constexpr UINT BGR_MSG_PAINT_BACKGROUND = 2060;
constexpr uint32_t BGR_COLOUR_TRANSPARENT = 0x20000000u;

class BGRDRAWAREAS : public QFCPPMEM {
 public:
  struct Vtbl {
    QFCPPMEMVtbl base;
  };
  BGRDRAWAREAS() noexcept;
  void Clear();
  void Set(int32_t area, int32_t ax, int32_t ay, int32_t w, int32_t h);
  RECT Rect(int32_t area) const;
  static const Vtbl kVtbl;
  int32_t x[BGR_AREA_COUNT];
  int32_t y[BGR_AREA_COUNT];
  int32_t width[BGR_AREA_COUNT];
  int32_t height[BGR_AREA_COUNT];

 private:
  static void* GV_THISCALL DeletingDestructor(QFCPPMEM* self, uint32_t flags);
};

// The legend: its display (the entry texts' font and colours) and where it stands.
class BGRLEGEND : public QFCPPDRAWABLE {
 public:
  BGRLEGEND(QFCPPDRAWROOT* root, QFCPPDRAWCONTEXT* context, QFCPPDISPLAYDEF* display) noexcept;
  static const QFCPPDRAWABLEVtbl kVtbl;
  QFCPPDISPLAYDEF* display;  // owned
  int32_t location;

 private:
  static void* GV_THISCALL DeletingDestructor(QFCPPMEM* self, uint32_t flags);
};

class BGRGRAPH : public QFCPPDRAWHOST {
 public:
  // A default graph: black text on white, grey shade, the built-in defaults.
  static BGRGRAPH* Create(KCPOOL pool, KCSUBPOOL sub, void* ownerHook, HWND host, int32_t width, int32_t height);
  // From a settings record (the defaults flag takes the built-in defaults).
  static BGRGRAPH* CreateFrom(KCPOOL pool, KCSUBPOOL sub, void* ownerHook, const BGRGRAPHSETTINGS* settings);
  // Every setting, category and series of `source`, without hidden report or picture.
  static BGRGRAPH* CreateCopy(KCPOOL pool, KCSUBPOOL sub, const BGRGRAPH* source, void* ownerHook);

  // Type and view (0 stored as given, 1 clamped or unchanged, -1 refused).
  int32_t SetType(uint32_t newType, int sample);
  int32_t ApplyTypeDefaults();
  int32_t ResetToDefaults();
  int32_t Reset(int32_t what);
  int32_t SetElevation(int32_t degrees);
  int32_t SetRotation(int32_t degrees);
  int32_t SetPerspective(int32_t value);
  int32_t SetDepth(int32_t percent);
  int32_t SetSpacing(int32_t percent);
  int32_t SetOverlap(int32_t percent);
  int32_t SetThreeD(int32_t flag);
  int32_t SetThreeDObjects(int32_t flag);
  int32_t SetOptionWord(uint32_t word);
  int32_t SetWidth(int32_t value);
  int32_t SetHeight(int32_t value);
  int32_t SetRender3D(int32_t request);
  int32_t SetTitleText(const wchar_t* text);
  const wchar_t* TitleText() const;
  int32_t SetSeriesSort(int32_t order);
  int32_t SortSeries();
  // Sample data: layout 1 (three named series, one on a pie), 2 (one series) or 3
  // (three series); 0 or the negative result of adding a series.
  int32_t SampleLayout1();
  int32_t SampleLayout2(int32_t threeSeries);
  // 1 when the graph shows real data, else its sample built again and 0.
  int32_t RegenerateSample();
  // The type, spacing, overlap, legend, data-label and title displays, title and sorts of `other`.
  int32_t CopySettings(BGRGRAPH* other);
  // Elevation, rotation, perspective and depth of `other`, clamped as the setters clamp.
  int32_t CopyView(const BGRGRAPH* other);
  // The display definition of text element 0-9 (0 and 8 the legend's); null for another.
  QFCPPDISPLAYDEF* ElementDisplay(int32_t index);
  int32_t GetElementAttributes(int32_t index, QFCPPDISPLAYSETTINGS* out);
  // The import's result; on success empty expressions get their built-in ones back.
  int32_t SetElementAttributes(int32_t index, const QFCPPDISPLAYSETTINGS* record);
  // The element font's height in the low 16 bits, -1 without the element.
  int32_t ElementFontHeight(int32_t index);
  static int32_t Percent(double fraction) { return (int32_t)(fraction * 100 + 0.5); }

  void MarkStale() { pictureStale = 1; }
  void DiscardPicture();
  // The memory device context with the picture selected, made on first use; null without one.
  HDC PictureMemory(HDC target);
  void ReleasePictureMemory();
  void ReleaseChart3D();

  // Painting: through the cached picture, or straight into the destination.
  int32_t Paint(HDC target, HDC destination, int32_t px, int32_t py, int32_t w, int32_t h);
  int32_t RenderPicture(HDC target);
  int32_t PaintDirect(HDC target, HDC destination, int32_t px, int32_t py, int32_t w, int32_t h);
  int32_t OpenPictureDC();
  void ClosePictureDC();

  // The draw pass and its layout.
  int32_t Draw();
  int32_t DrawTitle();
  int32_t DrawAxisTitles();
  // The text object `id` of display element `element` in draw area `area`: 0, -1.
  int32_t DrawText(int32_t id, int32_t area, int32_t element);
  // Moves the label bands of a three-dimensional graph to the sides the view shows.
  void AdjustThreeD();
  int32_t Layout();
  void ScaleFonts();
  int32_t Margins();

  // Bar geometry along a category axis of `span` pixels.
  int32_t CategorySlots() const;
  int32_t LeadingOverlays() const;
  double BarWidth(double span) const;
  double GroupWidth(double span) const;
  double GroupGap(double span) const;
  double GroupPitch(double span) const;
  double SeriesSlot(double span) const;
  int32_t SlotWithGap(double slot) const;
  int32_t BlockDepth() const;

  // The hit test of the last drawing: 0 and part, series and data index.
  int32_t ObjectAtPoint(POINT point, int32_t* part, int32_t* series, int32_t* data);
  // The outline of area type 0-8 in window coordinates shifted by (dx, dy): 0, -1.
  int32_t AreaOutline(HWND window, int32_t areaType, int32_t dx, int32_t dy, POINT out[5]);
  // Inverts the outline of the area of part code 4-12 on the window shifted by (dx, dy):
  // 0 (also for 12, which draws nothing), -1 for another code, no outline or no device
  // context. A second call restores what the first inverted.
  int32_t HighlightArea(HWND window, int32_t dx, int32_t dy, int32_t part);
  // Fills the rectangle of area `area` (0-8; one pixel taller) in the foreground brush of
  // the graph's draw context on the drawing tree's output device context, erasing a title
  // or axis title before it is drawn again alone: 0, -1 without a layout, that area, a
  // context or an output device context.
  int32_t FillArea(int32_t area);
  // The part code (9, 10 or 11) of the axis whose label band holds (x, y) into `part`,
  // which stays untouched when none does; 0.
  int32_t AxisAtPoint(HWND window, int32_t x, int32_t y, int32_t* part);
  int32_t DepthRises();
  int32_t DepthRunsRight();

  // The horizontal and vertical axis: the value and category axis for bars, else the other way.
  BGRAXIS* HorizontalAxis() const;
  BGRAXIS* VerticalAxis() const;
  bool HasAxes() const { return kind != BGR_KIND_PIE; }
  int32_t SeriesCount() const { return series.count; }
  BGRSERIES* SeriesAt(int32_t index) const { return static_cast<BGRSERIES*>(series.GetAt(index)); }
  uint32_t Colour(int32_t which) const;

  static const QFCPPDRAWHOSTVtbl kVtbl;

  // Fields in the model's order after the drawable's.
  HWND hostWindow;
  void* ownerHook;
  uint32_t type;
  uint32_t kind;
  int32_t width, height;
  int32_t diameter;
  int32_t centreX, centreY;
  BGRLEGEND* legend;
  uint32_t optionWord;
  int32_t marginX, marginY;
  int32_t sampleMode;
  QFCPPTEXT* title;
  QFCPPDISPLAYDEF* graphDisplay;
  BGRDRAWAREAS* areas;
  int32_t threeD;
  int32_t threeDObjects;
  int32_t stacked;
  double overlap;
  double spacing;
  int16_t elevation;
  int16_t rotation;
  int16_t perspective;
  double depth;
  int32_t seriesSort;
  BGRAXIS* seriesAxis;
  BGRAXIS* categoryAxis;
  BGRAXIS* valueAxis;
  BGRCATEGORY* categories;
  QFCPPREFTABLE series;  // of BGRSERIES, owned
  int32_t plotNullData;
  int32_t axisChangesAllowed;
  HWND hiddenReport;
  int32_t hiddenReportOwned;
  int16_t displayColumns[9];
  QFCPPDISPLAYDEF* dataLabelDisplay;
  int32_t pictureStale;
  int32_t drawn;
  HBITMAP picture;
  void* chart3D;
  int32_t render3D;
  // Beside the model: what the pass and the picture device context need.
  int16_t defaultFontHeight;
  int32_t suppressOverlays;
  int32_t renders;    // pictures rendered, for the cache's checks
  HDC pictureDc;      // while OpenPictureDC holds the picture's device context
  HDC pictureMemory;  // holds the picture selected between paints, so a repaint is one copy
  HGDIOBJ pictureMemoryOld;
  int32_t depthRaised;   // the three-dimensional adjustment moved the horizontal bands above
  int32_t depthSwapped;  // ... and the vertical bands to the right
  // The cell the last save stopped at (row 0 the header, columns 1-3) and the writer's
  // reason (KC_DATA_ERROR_*); row -1 when the last save refused none.
  int32_t saveRefusedRow = -1;
  int32_t saveRefusedColumn = 0;
  int32_t saveRefusedError = 0;
  // Where the Direct3D chart was last shown, in the picture's pixels; hit tests use it.
  RECT chart3DShown = {0, 0, 0, 0};

 private:
  BGRGRAPH() noexcept;
  // The parts every new graph starts with: 0, -1 when one cannot be made.
  int32_t MakeDefaultParts(uint32_t text, uint32_t background, uint32_t shade);
  void ApplySettings(const BGRGRAPHSETTINGS* settings);
  int32_t BuildSample(int32_t mode);
  static void* GV_THISCALL DeletingDestructor(QFCPPMEM* self, uint32_t flags);
};

// The live graphs: every handle function checks its handle against them.
void bgrRegisterGraph(BGRGRAPH* graph);
void bgrUnregisterGraph(BGRGRAPH* graph);
bool bgrIsLiveGraph(const BGRGRAPH* graph);
