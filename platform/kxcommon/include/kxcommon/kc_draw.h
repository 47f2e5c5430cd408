// Text drawing for the report painters: formatted text (with justified lines), text
// drawn from a font record, and text drawn through an off-screen surface so that it
// can be turned by an angle or laid over the target with a transparency.
#pragma once

#include <windows.h>

#include "kxcommon/kc_base.h"

// The format flag that asks KcDrawTextEx for justified lines (not a DrawText flag).
#define KC_DT_JUSTIFY 0x1000

// Alignment flags of KcDrawTextRecord and of the turned surfaces.
#define KC_ALIGN_CENTER 0x40
#define KC_ALIGN_LEFT 0x80
#define KC_ALIGN_RIGHT 0x100
#define KC_ALIGN_BOTTOM 0x200
#define KC_ALIGN_VCENTER 0x400
#define KC_ALIGN_TOP 0x800

// Draws `text` (`length` characters, -1: up to its NUL) into `rect` with DrawText
// format flags. With KC_DT_JUSTIFY the text is broken into lines at the rectangle's
// width and every line but the last of a paragraph is spread to the full width.
// `clip` (may be null) is intersected with the context's clip region for the call.
// `widthFactor` scales the width the lines are broken at (a printer laying text out
// as the screen does; 0 or less: 1); `heightCorrection` is added to each line's
// height. `printRendering` 1 draws every line at its own position as measured (no
// rounding drift between lines). `word` is kept for callers and not used. With
// DT_CALCRECT nothing is drawn and the rectangle's bottom is set. Answers the height
// of the text, 0 for a null device context or text.
KCAPI int KcDrawTextEx(HDC dc, const wchar_t* text, int length, RECT* rect, UINT format, HRGN clip, int32_t word,
                       double widthFactor, double heightCorrection, int printRendering);

// Turns a point about a centre by `angle` degrees, clockwise on the screen (y runs
// downwards); coordinates truncated toward zero.
KCAPI POINT KcRotatePoint(POINT point, POINT centre, int angle);

// The point text of the KC_ALIGN_* alignment turns about: the middle of the top edge
// (centred, top), the top-right corner (right, top), the centre (centred both ways),
// the bottom-left corner (left, bottom). 1 for these; 0 (and the top-left corner)
// for the alignments whose text is not turned about a point of its own.
KCAPI int KcAlignmentPivot(const RECT* rect, UINT alignment, POINT* pivot);

// Converts DrawText alignment flags to the KC_ALIGN_* flags (left and top when none).
KCAPI UINT KcAlignmentOfFormat(UINT format);

// Draws `text` in a font made from `font` (its escapement turns the text) into
// `rect` with KC_ALIGN_* flags; lines are broken at carriage returns and line feeds.
// Turned text is placed as the upright text would be, turned about the pivot of its
// alignment (gvRotatePoint's convention: a positive escapement turns it up from its
// base line). Answers the height of the upright text, 0 when nothing was drawn.
KCAPI int KcDrawTextRecord(HDC dc, const wchar_t* text, const RECT* rect, const LOGFONTW* font, UINT alignment);

// An off-screen surface for one drawing: the caller draws into `dc` with the
// coordinates of the text rectangle, in the target's font and text colour; the blit
// lays what was drawn onto the target, turned by the angle and with the transparency
// (percent) given to KcRotatedTextBegin.
typedef struct KcRotatedText {
  HDC dc;         // the surface's device context, null when Begin failed
  void* surface;  // the 32-bpp section holding the drawn coverage
  HGDIOBJ oldFont;
  int width, height;     // of the surface: the text rectangle
  int originX, originY;  // the text rectangle's top-left in target coordinates
  COLORREF color;        // the target's text colour at Begin
  int angle;             // degrees, clockwise on the screen
  int transparency;      // 0 opaque .. 100 invisible
  int pivotX, pivotY;    // the point the surface is turned about
} KcRotatedText;

// Makes the surface for `rect` on `target`; `angle` in degrees (clockwise on the
// screen), `transparency` in percent. The pivot is the rectangle's top-left corner
// unless KcRotatedTextSetPivot names another. 1 when made, 0 otherwise (the record
// is then cleared and Blit and End do nothing).
KCAPI int KcRotatedTextBegin(HDC target, KcRotatedText* state, const RECT* rect, int angle, int transparency);
KCAPI void KcRotatedTextSetPivot(KcRotatedText* state, int x, int y);
// Lays the surface onto `target`; `rect` and `angle` may differ from Begin's (the
// angle replaces it, the rectangle's top-left moves the drawing). 1 when done.
KCAPI int KcRotatedTextBlit(KcRotatedText* state, const RECT* rect, HDC target, int angle);
// Releases the surface; safe on a failed or ended record.
KCAPI void KcRotatedTextEnd(KcRotatedText* state);

// The right-hand ornaments of an edit frame, drawn inside the right edge of `rect` at
// its full height: 10 a pair of spin buttons (up above down), 12 a button with three
// dots. Each answers the width it took (the system's scroll-bar width, at most the
// rectangle's), 0 for an empty rectangle or a null device context.
KCAPI int KcDrawOrnament10(const RECT* rect, HDC dc);
KCAPI int KcDrawOrnament12(const RECT* rect, HDC dc);
