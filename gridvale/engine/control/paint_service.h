// The paint service of a report object: the visitor that draws the report's bands
// and objects for the rows shown, and the drawing primitives that the painters,
// the layout, printing and the control object share (fonts, pens, brushes and
// their per-instance caches, text colours, backgrounds, borders, band layout and
// band regions, the row-focus indicator, group-box geometry).
//
// One service per report object, made by the report object with its helper objects
// (gvCreatePaintService) and deleted with it (slot 1). A pass is started only by the
// report object's paint entry, which installs the pass's GVPaintContext (SetTarget)
// and lets the report accept the visitor face (GetVisitor).
//
// Where the bodies live: the pass, the band, group and detail visits in
// paint_service.cpp and paint_bands.cpp; fonts, colours, pens, brushes and
// backgrounds in paint_primitives.cpp; borders, band layout and regions, the row
// indicator and group-box geometry in paint_borders.cpp; the gob visits in the gob
// painters' files; slots 11-22 and the cell painters beside the edit-style cells.
#pragma once

#include <windows.h>

#include <stdint.h>

#include "model/geometry.h"
#include "model/paint_interface.h"
#include "core/object.h"

class GVBackground;
class GVBand;
class GVFont;
class GVGob;
class GVGridvale;
class GVCheckBoxService;
class GVDropDownService;
class GVRadioButtonService;
class GVRichTextHost;
struct GVBandRecord;
struct GVBrushBlock;
struct GVExprNode;
struct GVFontRecord;
struct GVGobBackground;
struct GVGobRecord;
struct GVInstance;
struct GVPenBlock;

// --- the GDI object caches of an instance ---------------------------------------------
// Entries are found by value and shared by every attribute record that asks for the
// same key. They come from the instance pool and live as long as it; only their
// handles are deleted by ReleaseGdiObjects. An attribute record keeps the entry it
// last selected (GVFontRecord::cachedFont, GVPenBlock::cachedPen,
// GVBrushBlock::cachedBrush).

struct GVFontEntry {
  GVFontEntry* next;
  int32_t references;  // attribute records pointing at the entry
  HFONT screenFont;    // made for a display device context
  HFONT printerFont;   // made for a printer or plotter
  HFONT measureFont;   // made for measuring only
  LOGFONTW logFont;    // the key
  int32_t zoom;        // with the key: the zoom times the preview zoom it was made at
  int16_t lineHeight;  // tmHeight + tmExternalLeading
  int32_t charExtra;   // for SetTextCharacterExtra
};

struct GVBrushEntry {
  GVBrushEntry* next;
  int32_t references;
  COLORREF color;  // resolved RGB
  int16_t hatch;   // 0-5 hatched, 6 solid, any other code the stock null brush
  HBRUSH brush;    // null until made; always null for the null brush
};

struct GVPenEntry {
  GVPenEntry* next;
  int32_t references;
  int16_t style;  // 1 dash, 2 dot, 3 dash-dot, 4 dash-dot-dot, 5 null, 6 inside frame, else solid
  int16_t width;
  COLORREF color;  // resolved RGB
  HPEN pen;
};

// The heads of an instance's caches (kept in the instance's paint-service region).
struct GVPaintCaches {
  GVFontEntry* fonts;
  GVBrushEntry* brushes;
  GVPenEntry* pens;
};

// An entry of the instance's animated-picture table (GVInstance::objectTimers, with
// objectTimerCount and the capacity in objectTimerWords[0]).
struct GVAnimationEntry {
  GVGobRecord* gob;
  int32_t key;      // the row, or -1 for a picture that is the same on every row
  int32_t delay;    // milliseconds before the next frame
  void* picture;    // the loaded picture
  int32_t restart;  // a restart was asked for
  int32_t pending;  // the frame timer is to be started by the end of the pass
};

// Window timer identifiers of the animated pictures: base + table index.
enum : UINT_PTR { GV_ANIMATION_TIMER_BASE = 100 };

class GVPaintService : public IGVPaintService, public IGVVisitor {
 public:
  explicit GVPaintService(GVGridvale* report);
  GVPaintService(const GVPaintService&) = delete;
  GVPaintService& operator=(const GVPaintService&) = delete;
  virtual ~GVPaintService();

  // --- IGVPaintService ---
  IGVVisitor* GetVisitor() override { return this; }
  void Delete() override;
  GVPaintContext* SetTarget(GVPaintContext* context) override;
  void PaintRowFocusIndicator() override;
  void ReleaseGdiObjects(int keepFonts) override;
  void SetBackground(GVBackground* background, GVPaintContext* context, const RECT* area, double angle, double pivotX,
                     double pivotY) override;
  void SelectFont(GVFont* font, GVPaintContext* context, int measure, int unshared) override;
  int MakeLogFont(GVFont* font, LOGFONTW* out, HDC dc) override;
  int32_t SetTextColor(int32_t color, GVPaintContext* context) override;
  void DeleteBandRegions() override;
  void LayoutBands(int width, int height) override;
  int CheckBoxHit(int x, int y) override;
  int CheckBoxRect(int32_t row, int column, RECT* rect) override;
  void PaintCheckBox(const RECT* cell, GVGob* column, int withLabel) override;
  int DropDownHit(int x, int y) override;
  int DropDownRect(int32_t row, int column, RECT* rect, int minHeight) override;
  int InvalidateRect(const RECT* rect, GVGob* gob) override;
  void ShowDropDownList(int column, const RECT* cell, int listHeight, int minHeight) override;
  int DropDownListMessage(HWND partner, HWND editor, int message) override;
  void PlaceEditDropDown(int minHeight) override;
  int RadioButtonHit(int x, int y) override;
  int RadioButtonRect(int32_t row, int column, RECT* rect) override;
  void PaintRadioButtons(const RECT* cell, GVGob* column, int withLabel) override;
  void DrawBorder(GVPaintContext* context, GVGob* gob, const RECT* rect, int kind, const RECT* exclude) override;
  void GradientFill(HDC dc, int step, const RECT* outer, const RECT* inner, const RECT* exclude, COLORREF ltStart,
                    COLORREF ltEnd, COLORREF brEnd, COLORREF brStart) override;
  void BorderOuterRect(int kind, const RECT* rect, RECT* out) override;
  void BorderWidths(int kind, RECT* widths, SIZE* size) override;
  int32_t GetPaintDC() override { return paintDC_; }
  int32_t GetPaintRectX() override { return paintX_; }
  int32_t GetPaintRectY() override { return paintY_; }
  int32_t GetPaintRectWidth() override { return paintWidth_; }
  int32_t GetPaintRectHeight() override { return paintHeight_; }
  void SetPaintDC(int32_t value) override { paintDC_ = value; }

  // --- IGVVisitor: the report, groups and bands (this file's owner) ---
  int VisitGridvale(GVGridvale* report) override;  // the pass
  int VisitGroup(GVGroup* group) override;         // painted by the detail band: 1
  int VisitBackgroundBand(GVBackgroundBand* band) override;
  int VisitDetailBand(GVDetailBand* band) override;
  int VisitFooterBand(GVFooterBand* band) override;
  int VisitForegroundBand(GVForegroundBand* band) override;
  int VisitHeaderBand(GVHeaderBand* band) override;
  int VisitSummaryBand(GVSummaryBand* band) override;  // painted by the detail band: 1
  int VisitCrosstab(GVCrosstabGob* gob) override;      // never drawn: 1
  // --- IGVVisitor: the gob painters ---
  int VisitBitmap(GVBitmapGob* gob) override;
  int VisitButton(GVButtonGob* gob) override;
  int VisitColumn(GVColumnGob* gob) override;
  int VisitCompute(GVComputeGob* gob) override;
  int VisitEllipse(GVEllipseGob* gob) override;
  int VisitGraph(GVGraphGob* gob) override;
  int VisitGroupBox(GVGroupBoxGob* gob) override;
  int VisitInkPic(GVInkPicGob* gob) override;
  int VisitLine(GVLineGob* gob) override;
  int VisitOle(GVOleGob* gob) override;
  int VisitRect(GVRectGob* gob) override;
  int VisitReport(GVReportGob* gob) override;
  int VisitRoundRect(GVRoundRectGob* gob) override;
  int VisitTableBlob(GVTableBlobGob* gob) override;
  int VisitText(GVTextGob* gob) override;
  int VisitNode(GVVisualObject* node) override;

  // --- primitives of the painters ---
  // Slots 5-7 over the records the attribute objects stand for: a gob's background
  // group, or a background's mode value (null: opaque) and its twelve values; a font
  // record.
  void SetBackground(const GVGobBackground* background, GVPaintContext* context, const RECT* area, double angle,
                     double pivotX, double pivotY);
  void SetBackgroundValues(GVExprNode* mode, GVExprNode* const* slots, GVPaintContext* context, const RECT* area,
                           double angle, double pivotX, double pivotY);
  void SelectFont(GVFontRecord* font, GVPaintContext* context, int measure, int unshared);
  int MakeLogFont(GVFontRecord* font, LOGFONTW* out, HDC dc);

  GVGridvale* Report() const { return report_; }
  GVInstance* Instance() const;
  GVPaintContext* Context() const { return context_; }
  // The five values a "paint" expression reads, written before it is evaluated.
  void SetPaintRect(int32_t x, int32_t y, int32_t width, int32_t height) {
    paintX_ = x;
    paintY_ = y;
    paintWidth_ = width;
    paintHeight_ = height;
  }

  // Fills the band's clip region with the highlight colour or the band's own
  // colour, gradient or picture (nothing where the instance paints no backgrounds).
  void PaintBandBackground(GVBand* band, int highlight);
  // The report's row background over the current band's row.
  void PaintRowBackground();
  // The summary band's strip with the summary band's background.
  void PaintSummaryBackground();
  // Makes `row` the evaluation row and lets every gob of the band accept the visitor.
  void PaintBandObjects(GVBand* band, int32_t row);
  // 1 to stop painting: runs the thread's messages while printing.
  int PumpPrintMessages();

  // The cached pen or brush of the block (hatch and colour) selected into the DC.
  void SelectPen(GVPenBlock* pen, GVPaintContext* context, int unshared);
  void SelectBrush(GVBrushBlock* brush, GVPaintContext* context, int unshared);
  // A null pen and a new solid brush of `color`; RestorePenBrush puts the saved ones
  // back and deletes the temporary brush.
  static void SelectNullPenSolidBrush(HDC dc, COLORREF color, HGDIOBJ* oldPen, HGDIOBJ* oldBrush);
  static void RestorePenBrush(HDC dc, HGDIOBJ oldPen, HGDIOBJ oldBrush);
  // After a painter drew with GDI objects of its own: the next primitive selects afresh.
  static void ForgetSelections(GVPaintContext* context);

  // 1 when the background's gradient or picture was painted into `area`; 0 when a
  // plain colour is enough.
  int PaintSpecialBackground(GVExprNode* const* slots, HDC dc, const RECT* area, double angle, double pivotX,
                             double pivotY);
  int PaintSpecialBackgroundInRegion(GVExprNode* const* slots, HDC dc, HRGN region);
  // A shape's background (0 rectangle, 1 round rectangle, 2 ellipse): nonzero when a
  // gradient or picture was painted.
  int FillShapeBackground(const GVGobBackground* background, HDC dc, const RECT* area, int shape, int cornerWidth,
                          int cornerHeight, double angle, double pivotX, double pivotY);

  // The display text of a column's value (null: a null value) for drawing, into
  // `buffer` of `capacity` characters: through the column's display format when it
  // has one other than "[general]", else through its edit style.
  void FormatColumnValue(GVColumnGob* column, const void* value, wchar_t* buffer, int capacity);

  // Metafile output: records a text with its font on the reference DC.
  void RecordMetafileText(const wchar_t* text, const RECT* area, const LOGFONTW* font, UINT flags);
  void DrawRotatedText(const wchar_t* text, const RECT* area, const LOGFONTW* font, UINT flags);

  // zoom / 100 (0 and 100: none) times the preview zoom in print preview.
  double ZoomFactor() const;
  // value x factor truncated, at least 1.
  static int ScaleAtLeastOne(int value, double factor);

  // Band layout and regions.
  void RebuildBandRegions();
  void SetWindowSize(int width, int height) { LayoutBands(width, height); }

  // Border parts.
  static void FillFrame(HDC dc, const RECT* outer, const RECT* inner, const RECT* exclude, COLORREF color);
  void DrawResizeFrame(HDC dc, int step, const RECT* outer, const RECT* inner);
  static void RectangleExcluding(HDC dc, const RECT* exclude, int left, int top, int right, int bottom);
  // The bevel ring thickness for the current device.
  int LineStep() const;

  // Pictures.
  void DrawPicture(int32_t key, GVBitmapGob* gob, const wchar_t* file);
  void DrawRowFocusPicture(const wchar_t* name, int x, int y);
  // The index of the (gob, key) entry of the animated-picture table, appended when
  // absent and `add` is set (restart clear, timer pending); -1 when absent.
  int FindAnimation(GVGobRecord* gob, int32_t key, void* picture, int add);

  // Group box: the area becomes the frame rectangle; the label rectangle and its
  // background, the frame and the baseline rectangles come out.
  void GroupBoxGeometry(GVGroupBoxGob* gob, RECT* area, RECT* label, RECT* labelBack, RECT* frame, RECT* baseline);

  // Rich-text values of computed fields and blob columns.
  void DrawRichText(GVPaintContext* context, int32_t row, GVGob* gob, const RECT* area);

  // The edit-style cell painters of columns.
  void PaintCheckBoxCell(GVPaintContext* context, int32_t row, GVGob* column, const RECT* cell);
  void PaintRadioButtonCell(GVPaintContext* context, int32_t row, GVGob* column, const RECT* cell);
  void PaintDropDownCell(GVPaintContext* context, int32_t row, GVGob* column, const RECT* cell);

  GVCheckBoxService* CheckBoxService() const { return checkBox_; }
  GVDropDownService* DropDownService() const { return dropDown_; }
  GVRadioButtonService* RadioButtonService() const { return radioButton_; }

 private:
  // The edit-style helpers, made and freed with the service.
  void CreateCellServices();
  void DeleteCellServices();

  // The pass and its bands (paint_bands.cpp).
  int PaintBand(GVBand* band, GVBandRecord* record, int first);
  // One group header or trailer band at the context's row offset; its height. With
  // `separatorOver` (the detail colour) the etched separator goes over its top.
  int32_t PaintGroupBand(GVBand* groupBand, int32_t row, int32_t left, int32_t right, HRGN detailRegion,
                         const COLORREF* separatorOver);
  void PaintSummary(int32_t lastPainted, int32_t lastRow);
  void DrawEtchedSeparator(int left, int right, int y, COLORREF detailColor);
  // A tree report's lines and expand boxes on the screen over rows first..last, inside
  // the detail band's region (paint_tree.cpp); leaves the context's clip region cleared.
  void PaintTreeOutline(int32_t firstRow, int32_t lastRow, HRGN detailRegion);
  void RestartAnimations();
  // The report's bands in paint order: background, headers, detail, footer, the grid's
  // lines, foreground. 0 when a band stopped the pass.
  int PaintBands(GVGridvale* report);
  // Whether the print pass's message pump looks at the queue now (every few
  // milliseconds).
  bool PumpDue();
  int Aborted() const;

  int32_t paintDC_ = 0;
  int32_t paintX_ = 0;
  int32_t paintY_ = 0;
  int32_t paintWidth_ = 0;
  int32_t paintHeight_ = 0;
  GVGridvale* report_;
  GVCheckBoxService* checkBox_ = nullptr;
  GVDropDownService* dropDown_ = nullptr;
  GVRadioButtonService* radioButton_ = nullptr;
  GVRichTextHost* richText_ = nullptr;
  GVPaintContext* context_ = nullptr;
  DWORD pumpedAt_ = 0;  // when the print pass last looked at the message queue
};

// The paint service of a report object, or null when memory ran out.
GVPaintService* gvCreatePaintService(GVGridvale* report);

// The values of a "paint" expression through the report's paint service (0 without one).
// GVGridvale::ReleasePaintObjects: the paint service's drawing objects of the bands go;
// a report without a paint service has none.
void gvControlReleasePaintObjects(GVGridvale* report);
int32_t gvGetPaintDC(GVGridvale* report);
int32_t gvGetPaintRectX(GVGridvale* report);
int32_t gvGetPaintRectY(GVGridvale* report);
int32_t gvGetPaintRectWidth(GVGridvale* report);
int32_t gvGetPaintRectHeight(GVGridvale* report);
// Nothing without a service.
void gvSetPaintDC(GVGridvale* report, int32_t value);
