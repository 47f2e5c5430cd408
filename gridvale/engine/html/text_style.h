// The style of one page element for one row: the page renderers evaluate a
// control's attributes into it, the layout renderers place it and the element
// writers turn it into HTML attributes, inline styles or CSS rules. A plain value,
// copied freely; a writer that changes a field for one element puts it back where
// it has to.
#pragma once

#include <stdint.h>

struct GVTextStyle {
  // Capacities of the two texts, the terminator included.
  static constexpr int kFontCapacity = 65;
  static constexpr int kClassNameCapacity = 257;

  int32_t rtl;        // positions are written as "right" instead of "left"
  int32_t textColor;  // report colour value, -1 none
  int32_t backColor;  // report colour value, -1 none
  int32_t styleId;    // a fresh serial; names the element's CSS class
  int32_t x, y;       // output length units of the page; -1 not given
  int32_t width, height;
  int32_t zIndex;       // 0 none
  int32_t slideHeight;  // growth beyond the designed height (auto-height nested report)
  int32_t fontPixelHeight;
  int32_t avgCharWidth;     // font height x 90/100 for Netscape, x 60/100 otherwise
  int32_t borderWidth;      // pixels; -1 lets borderWidthKind decide
  int32_t borderWidthKind;  // 0 medium, 1 thin, 2 thick, 3 none
  int32_t borderColor;      // report colour value, -1 none
  int32_t codePage;
  int16_t alignment;    // 0 left, 1 right, 2 center
  int16_t fontWeight;   // Windows scale, 0 don't care
  int16_t tabIndex;     // -1 none; 32765 and 32766 are written negated, 32766 also read-only
  int16_t borderStyle;  // the report's border kind 0-10, -1 none given
  int16_t lineCount;    // text lines shown, -1 unknown
  int32_t italic, underline, strikeout;
  int32_t transparent;  // no background of its own
  int32_t absolute;     // 1 absolute, 0 relative positioning
  int32_t enabled;
  int32_t readOnly;
  int32_t multiLine;
  int32_t borderCollapse;
  int32_t widthInPercent;  // width is a percentage
  int32_t hidden;
  int32_t cursor;               // pointer kind 0-24
  int32_t overflow;             // 1 scroll, 2 hidden, 3 auto, 4 x scroll, 5 y scroll, 6 none
  int32_t wordBreak;            // 1 break-all, 2 keep-all, 3 none
  int32_t verticalAlign;        // 0 baseline, 1 bottom, 3 top, 4 none
  wchar_t font[kFontCapacity];  // CSS font text (size and family); empty none
  wchar_t className[kClassNameCapacity];
  int32_t widthGiven;        // the element carries its own width: its class rule gets none
  int32_t colorWithoutFont;  // the text colour is written without a font too
  int32_t ownBackground;     // a background equal to the report's is still written
  int32_t reserved1, reserved2;
  int32_t useOwnClassName;  // className names the element's class and rules
  int32_t noCss;            // no CSS class and no position rule

  // Every field to its "none" value, with a new styleId each time.
  void Reset();
};
