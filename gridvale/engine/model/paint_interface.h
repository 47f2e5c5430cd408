// The paint service as the report object and the layout reach it: the slots of the
// paint service (control/paint_service.h) that the report's paint entry, its paint
// forwarders and the print job call, so that they need nothing of the control. The
// control's service maker hands the report object its paint service under this face
// too (model/report_services.h); a call costs what a call of the service's own
// virtual slot does.
#pragma once

#include <windows.h>

#include <stdint.h>

#include "core/object.h"

class GVBackground;
class GVFont;
class GVGob;
struct GVPaintContext;

// Print status word (GVInstance::printStatus): the sign bit aborts a pass.
enum : uint32_t { GV_PRINT_STATUS_ABORT = 0x80000000u };

class IGVPaintService {
 public:
  virtual IGVVisitor* GetVisitor() = 0;                            // 0
  virtual void Delete() = 0;                                       // 1
  virtual GVPaintContext* SetTarget(GVPaintContext* context) = 0;  // 2
  virtual void PaintRowFocusIndicator() = 0;                       // 3
  virtual void ReleaseGdiObjects(int keepFonts) = 0;               // 4
  // Gradient or picture fill of `area` when the background asks for one (the DC
  // then goes TRANSPARENT), else the background mode and colour.
  virtual void SetBackground(GVBackground* background, GVPaintContext* context, const RECT* area, double angle,
                             double pivotX, double pivotY) = 0;  // 5
  // `measure`: selected for measuring only, the previous font is put back.
  // `unshared`: the entry is not taken from or added to the instance's list.
  virtual void SelectFont(GVFont* font, GVPaintContext* context, int measure,
                          int unshared) = 0;  // 6
  // 1 when some font value is an expression.
  virtual int MakeLogFont(GVFont* font, LOGFONTW* out, HDC dc) = 0;  // 7
  // Resolves and sets the colour word; the previous colour word.
  virtual int32_t SetTextColor(int32_t color, GVPaintContext* context) = 0;  // 8
  virtual void DeleteBandRegions() = 0;                                      // 9
  // Stores the client size and lays the bands out.
  virtual void LayoutBands(int width, int height) = 0;                               // 10
  virtual int CheckBoxHit(int x, int y) = 0;                                         // 11
  virtual int CheckBoxRect(int32_t row, int column, RECT* rect) = 0;                 // 12
  virtual void PaintCheckBox(const RECT* cell, GVGob* column, int withLabel) = 0;    // 13
  virtual int DropDownHit(int x, int y) = 0;                                         // 14
  virtual int DropDownRect(int32_t row, int column, RECT* rect, int minHeight) = 0;  // 15
  virtual int InvalidateRect(const RECT* rect, GVGob* gob) = 0;                      // 16
  virtual void ShowDropDownList(int column, const RECT* cell, int listHeight,
                                int minHeight) = 0;  // 17
  // 64 shows, 128 hides the list `partner` of the editor window.
  virtual int DropDownListMessage(HWND partner, HWND editor, int message) = 0;         // 18
  virtual void PlaceEditDropDown(int minHeight) = 0;                                   // 19
  virtual int RadioButtonHit(int x, int y) = 0;                                        // 20
  virtual int RadioButtonRect(int32_t row, int column, RECT* rect) = 0;                // 21
  virtual void PaintRadioButtons(const RECT* cell, GVGob* column, int withLabel) = 0;  // 22
  // Border kinds 1-8 around `rect`; `exclude` (or null) is left unpainted (a group
  // box's caption).
  virtual void DrawBorder(GVPaintContext* context, GVGob* gob, const RECT* rect, int kind,
                          const RECT* exclude) = 0;  // 23
  // A bevel between `outer` and `inner` in rings `step` pixels thick, the left and
  // top edges ramping from ltStart to ltEnd, the bottom and right ones from brStart
  // to brEnd (RGB colours).
  virtual void GradientFill(HDC dc, int step, const RECT* outer, const RECT* inner, const RECT* exclude,
                            COLORREF ltStart, COLORREF ltEnd, COLORREF brEnd, COLORREF brStart) = 0;  // 24
  // `rect` grown by the border's widths, each coordinate held to 16 bits.
  virtual void BorderOuterRect(int kind, const RECT* rect, RECT* out) = 0;  // 25
  // The left, top, right and bottom widths of a kind at the current zoom; `size`
  // (or null) is scaled by the same factors.
  virtual void BorderWidths(int kind, RECT* widths, SIZE* size) = 0;  // 26
  virtual int32_t GetPaintDC() = 0;                                   // 27
  virtual int32_t GetPaintRectX() = 0;                                // 28
  virtual int32_t GetPaintRectY() = 0;                                // 29
  virtual int32_t GetPaintRectWidth() = 0;                            // 30
  virtual int32_t GetPaintRectHeight() = 0;                           // 31
  virtual void SetPaintDC(int32_t value) = 0;                         // 32

 protected:
  ~IGVPaintService() = default;
};
