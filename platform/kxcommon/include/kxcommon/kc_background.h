// kxcommon: backgrounds. Paints a background description: a plain or translucent
// colour, a gradient (through msimg32 GradientFill) or a picture (tiled, stretched,
// centred or at its own size), over a rectangle of a device context.
#pragma once

#include <windows.h>

#include "kxcommon/kc_base.h"
#include "kxcommon/kc_picture.h"

#pragma pack(push, 2)
// The background description; it has the layout of the report's own background block,
// so that the block can be handed over as it stands. Colour words: RGB in the low 24
// bits; 0x20000000 marks a transparent colour; the callers resolve their system-colour
// flags before painting.
typedef struct KcBackground {
  int16_t brushMode;  // KC_BRUSH_* (1-6); anything else counts as 0
  uint32_t color;
  int16_t transparency;  // percent, 0 opaque .. 100 invisible
  uint32_t gradientColor;
  int16_t gradientTransparency;
  int16_t gradientAngle;  // degrees, for KC_BRUSH_ANGLE
  // Repetition and focus apply to the horizontal and vertical gradients.
  int16_t gradientRepetitionMode;  // 0 none, 1 by count, 2 by length (report units)
  int32_t gradientRepetitionCount;
  int32_t gradientRepetitionLength;  // 100 when absent
  int16_t gradientFocus;             // 1-99: percent of each run where the gradient colour is
                                     // reached, the colour again at its end; else none
  int16_t gradientScale;             // 100 when absent; kept, not applied
  int16_t gradientSpread;            // 100 when absent; kept, not applied
  const wchar_t* pictureFile;        // KC_BRUSH_PICTURE: the file, when `picture` is null
  int16_t pictureMode;               // KC_PICTURE_MODE_*
  int16_t pictureScaleX;             // percent, 0 = 100
  int16_t pictureScaleY;
  int16_t pictureClipLeft, pictureClipRight, pictureClipTop, pictureClipBottom;  // kept
  int16_t pictureBlur;                                                           // kept, not applied
  int16_t pictureTransparency;  // percent of the picture's opacity taken away
  KCPICTURE picture;            // the loaded picture (the caller loads and frees it); when
                                // null the painter loads `pictureFile` itself for the call
} KcBackground;
#pragma pack(pop)

// Brush modes.
enum KcBrushMode {
  KC_BRUSH_SOLID = 0,
  KC_BRUSH_HORIZONTAL = 1,  // colour at the left, gradient colour at the right
  KC_BRUSH_VERTICAL = 2,    // colour at the top, gradient colour at the bottom
  KC_BRUSH_ANGLE = 3,       // along the gradient angle (0 = horizontal, counter-clockwise)
  KC_BRUSH_RECTANGLE = 4,   // from the edges (colour) to the centre (gradient colour)
  KC_BRUSH_RADIAL = 5,      // from the centre (gradient colour) to the corners (colour)
  KC_BRUSH_PICTURE = 6
};

// Picture modes of KC_BRUSH_PICTURE.
enum KcPictureMode {
  KC_PICTURE_MODE_TILE = 0,
  KC_PICTURE_MODE_STRETCH = 1,
  KC_PICTURE_MODE_CENTRE = 2,
  KC_PICTURE_MODE_ORIGINAL = 3  // at its own size in the top-left corner
};

#define KC_COLOR_TRANSPARENT 0x20000000u

// 1 when the background needs this painter: a brush mode of 1-6 or a transparency above 0.
KCAPI int KcBackgroundIsSpecial(const KcBackground* background);
// 1 when what lies behind shows through: a transparent colour with no special brush, or
// a transparency above 0.
KCAPI int KcBackgroundIsTransparent(const KcBackground* background);
// Paints the background over `layout` (clipped by the device's clip region). `zoomX` and
// `zoomY` scale lengths given in report units (pixels per report unit; 0 = 1). `flags`
// and `reserved` are 0. 1 when painted, 0 when nothing was to be painted or an argument
// is missing.
KCAPI int KcBackgroundPaint(HDC dc, const KcBackground* background, const RECT* layout, int flags, double zoomX,
                            double zoomY, int reserved1, int reserved2);
// The same with a second device context (the measuring device; may be null or equal to
// `dc`) and three further parameters: `transparency` (0 opaque .. 1 invisible) is taken
// away from everything painted, so a plain colour with a transparency above 0 is
// blended too; `blur` and `reserved3` are kept, not applied.
KCAPI int KcBackgroundPaintEx(HDC dc, HDC measureDc, const KcBackground* background, const RECT* layout, int flags,
                              double zoomX, double zoomY, int reserved1, int reserved2, double transparency,
                              double blur, double reserved3);
