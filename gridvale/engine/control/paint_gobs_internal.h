// What the gob painters share: where a gob stands in the client area for the row
// being painted, whether it meets the part of the window being painted, the focus
// rectangle rule, the rotation pivot of turned text, and the one way text reaches
// the device.
#pragma once

#include <windows.h>

#include <stdint.h>

class GVGob;
class GVPaintService;
struct GVGobRecord;
struct GVInstance;
struct GVPaintContext;

// How a painter takes a gob's height.
enum GVGobHeightRule {
  GV_HEIGHT_VALUE = 0,      // the height value
  GV_HEIGHT_AUTOSIZED = 1,  // measured when the gob has "height.autosize"
};

// The gob's rectangle in client coordinates at the evaluation row: x slid left and
// y slid up when the gob asks for it, the row offset added to y, both converted for
// the context's pane and band; coordinates held to 16 bits unless `wide`.
RECT gvPaintGobRect(GVPaintService* service, GVGob* gob, GVGobHeightRule height, bool wide);
// 1 when the rectangle meets the context's update region (everything meets it while
// drawing into a metafile or without a region).
int gvPaintMeets(const GVPaintContext* context, const RECT* rect);
int gvPaintToMetafile(const GVPaintContext* context);

// The focus rectangle rule: *flag is set when the gob asks for a focus rectangle,
// the instance has the input focus, the control's current object is this gob and
// the painted row is the current row; the control then keeps the rectangle.
void gvFocusRectWanted(int* flag, GVInstance* instance, GVGob* gob, const RECT* rect);
// The focus rectangle one pixel inside the object's rectangle (on screen only).
void gvPaintFocusRect(GVInstance* instance, HDC dc, const RECT* rect);

// The pivot that turned text and its background turn about for `alignment`; the
// answer is the pivot's x.
double gvTextRotationOrigin(double* pivotY, const RECT* rect, double* pivotX, int alignment);

// How a text is drawn beyond its flags: the object's effects, and whether it goes
// through the formatted drawing (auto-sized or justified text) with its layout width.
struct GVTextLook {
  int transparency = 0;
  int blur = 0;
  bool formatted = false;
  double layoutWidth = 0.0;
};
// Draws a text into the rectangle the way every text painter does, through the
// instance's rendering engine: into a metafile through the service's text record,
// turned text through the rotated drawing, formatted text through the formatted
// drawing, the rest as cell text (with an opaque background the rectangle is filled
// with the background colour first and the text drawn transparently).
void gvPaintText(GVPaintService* service, GVPaintContext* context, const wchar_t* text, const RECT* rect, UINT flags,
                 const GVTextLook& look = GVTextLook());
// With the instance's release-GDI switch on: deletes the font the object drew with
// (the first handle its entry holds) so that nothing stays cached after it.
void gvPaintReleaseFont(const GVInstance* instance, GVPaintContext* context);
// The same for the pen and brush a shape drew with; stock black ones are selected first.
void gvPaintReleasePenBrush(const GVInstance* instance, GVPaintContext* context);
// The context font's line height (the device font's when none is selected).
int gvPaintLineHeight(const GVPaintContext* context);
// The selected font's escapement (tenths of a degree), 0 without a font.
int gvPaintEscapement(const GVPaintContext* context);
