// The ink picture's settings as an ink control takes them: each setting one property
// code and a 32-bit value, sent in a fixed order and only where it differs from what a
// new control has; and the row's pointer expression mapped to a pointer code.
#pragma once

#include <stdint.h>

struct GVInstance;
struct GVInkPicGobRecord;

// Property codes of the ink control.
enum GVInkProperty : int32_t {
  GV_INK_PROP_AUTOERASE = 22,
  GV_INK_PROP_BACKCOLOR = 23,
  GV_INK_PROP_COLLECTIONMODE = 24,
  GV_INK_PROP_DYNAMICRENDERING = 25,
  GV_INK_PROP_EDITMODE = 26,
  GV_INK_PROP_ENABLED = 27,
  GV_INK_PROP_ERASERMODE = 28,
  GV_INK_PROP_ERASERWIDTH = 29,
  GV_INK_PROP_HIGHCONTRASTINK = 30,
  GV_INK_PROP_INKENABLED = 31,
  GV_INK_PROP_MARGINX = 32,
  GV_INK_PROP_MARGINY = 33,
  GV_INK_PROP_POINTER = 34,
  GV_INK_PROP_SIZEMODE = 35,
  GV_INK_PROP_ANTIALIASED = 36,
  GV_INK_PROP_IGNOREPRESSURE = 38,
  GV_INK_PROP_COLOR = 39,
  GV_INK_PROP_HEIGHT = 40,
  GV_INK_PROP_WIDTH = 41,
  GV_INK_PROP_PENTIP = 42,
  GV_INK_PROP_TRANSPARENCY = 44,
};

// The eraser width a new ink control has: a setting of it is not sent.
constexpr int32_t kGVInkDefaultEraserWidth = 212;

// Where the settings go: the ink control's property call, one code and value at a time.
class IGVInkPropertyTarget {
 public:
  virtual void SetInkProperty(int32_t code, int32_t value) = 0;

 protected:
  ~IGVInkPropertyTarget() = default;
};

// Sends the object's settings. With `editModeOnly` only the edit mode (26), and nothing
// when it is 0; otherwise in this order: back colour, collection mode and eraser mode
// when not 0; dynamic rendering and enabled as 0 when off; the eraser width when it is
// not 212; high-contrast ink and ink enabled as 0 when off; the margins when not 0; the
// picture size mode when not 0; antialiased as 0 when off; ignore pressure as 1 when
// on; ink colour, height, width, pen tip and transparency when not 0. A pointer
// expression marks the instance for per-row pointers (GV_STATE_OBJECT_POINTERS).
void gvInkApplySettings(GVInstance* instance, const GVInkPicGobRecord* gob, bool editModeOnly,
                        IGVInkPropertyTarget* target);

// The pointer code of a pointer name, in any case: "ARROW!" and "ICON!" 1, "CROSS!" 2,
// "IBEAM!" 3, "SIZENESW!" 4, "SIZENS!" 5, "SIZENWSE!" 6, "SIZEWE!" 7, "UPARROW!" 8,
// "HOURGLASS!" 9, "NO!" 10, "APPSTARTING!" 11, "HELP!" 12, "SIZE!" 13, "HYPERLINK!" 14;
// 0 for any other text or none.
int32_t gvInkPointerCode(const wchar_t* name);

// For property 34 only: the object's pointer expression evaluated for `row` (0-based),
// its code sent as property 34. 1 when sent, 0 otherwise (another code, no expression).
int gvInkSetPointer(GVInstance* instance, GVInkPicGobRecord* gob, int32_t row, int32_t code,
                    IGVInkPropertyTarget* target);
