// The drawing state of a paint and the draw entries of each gob kind.
#pragma once

#include <windows.h>

#include <vector>

#include "canvas/canvas_internal.h"

// One paint's drawing state (canvas field drawing state while painting).
struct KXDrawState {
  HDC dc = nullptr;
  RECT paintRect{};
  KXDrawAttribute* bk = nullptr;
  KXDrawAttribute* brush = nullptr;
  KXDrawAttribute* font = nullptr;
  KXDrawAttribute* pen = nullptr;
  HRGN currentClip = nullptr;
  HRGN baseClip = nullptr;
  COLORREF textColor = CLR_INVALID;
  bool anyDrawn = false;
  std::vector<std::pair<KXDrawBand*, HRGN>> bandClips;
};

namespace kxgvd {

// Selectors: each compares with the state first.
void SelectBk(KXDrawCanvas* canvas, KXDrawAttribute* bk);
void SelectBrush(KXDrawCanvas* canvas, KXDrawAttribute* brush);
void SelectFont(KXDrawCanvas* canvas, KXDrawAttribute* font);
void SelectPen(KXDrawCanvas* canvas, KXDrawAttribute* pen);
void SelectTextColor(KXDrawCanvas* canvas, COLORREF color);
// Band clipping of a gob; the visibility test of its client rectangle widened by a border.
void ClipToBand(KXDrawCanvas* canvas, KXDrawGob* gob);
bool Visible(KXDrawCanvas* canvas, const RECT& client, int border);
// Border margins and drawing; a border that takes room inside the rectangle (a drop-down
// button, an ornament) answers the rectangle left beside it, any other the rectangle given.
void BorderMargins(KXDrawCanvas* canvas, int border, int margins[4]);
RECT DrawBorder(KXDrawCanvas* canvas, RECT rect, int border, int kind, const RECT* exclude);
// Text: plain or justified, with the disabled look when asked; a transparency (percent) of 1
// or more draws it off screen and blends it onto the drawing.
void DrawTextRoutine(KXDrawCanvas* canvas, const wchar_t* text, RECT rect, UINT format, bool disabled,
                     int transparency);
// A special background over a client rectangle; false when the background is plain.
bool PaintSpecialBackground(KXDrawCanvas* canvas, const KXDrawBackground& background, const RECT& rect, int shape,
                            int cornerWidth, int cornerHeight);

// The tree boxes of a band in client pixels (the places a click hits too): bit 0 the expand
// box, bit 1 the marker square; 0 when the tree display is off or the band has none.
int BandTreeBoxes(const KXDrawCanvas* canvas, const KXDrawBand* band, RECT* expand, RECT* marker);

int DrawArc(KXDrawCanvas*, KXDrawGob*);
int DrawBitmap(KXDrawCanvas*, KXDrawGob*);
int DrawCheckbox(KXDrawCanvas*, KXDrawGob*);
int DrawChordPie(KXDrawCanvas*, KXDrawGob*);
int DrawShape(KXDrawCanvas*, KXDrawGob*);
int DrawGraph(KXDrawCanvas*, KXDrawGob*);
int DrawGroup(KXDrawCanvas*, KXDrawGob*);
int DrawLine(KXDrawCanvas*, KXDrawGob*);
int DrawOle(KXDrawCanvas*, KXDrawGob*);
int DrawRadio(KXDrawCanvas*, KXDrawGob*);
int DrawReport(KXDrawCanvas*, KXDrawGob*);
int DrawText(KXDrawCanvas*, KXDrawGob*);
int DrawButton(KXDrawCanvas*, KXDrawGob*);
int DrawGroupBox(KXDrawCanvas*, KXDrawGob*);

}  // namespace kxgvd
