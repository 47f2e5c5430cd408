// Colours, small drawing helpers and report geometry shared by painting, printing
// and scrolling: report colour words resolved to RGB, dotted lines, grid lines and
// the focus rectangle, whole files read into and written from memory, and the
// report's width and pages across.
#pragma once

#include <windows.h>

#include <stdint.h>

struct GVInstance;
struct GVGobRecord;
struct GVPaintContext;

// A report colour word names a system colour when one of these bits is set;
// otherwise its low 24 bits are an RGB value (red in the low byte). The tests run
// in this order, so the window bit wins over every other.
enum : uint32_t {
  GV_COLOR_WINDOW = 0x40000000u,
  GV_COLOR_APPWORKSPACE = 0x10000000u,
  GV_COLOR_TRANSPARENT = 0x20000000u,  // drawn as nothing; resolves to the window colour
  GV_COLOR_BUTTONFACE = 0x4000000u,
  GV_COLOR_WINDOWTEXT = 0x2000000u,
  GV_COLOR_INDEXED = 0x8000000u,  // the low 16 bits index the system colours (128-131 links)
  GV_COLOR_FLAGS = 0x7E000000u,
};

// The RGB colour of a report colour word.
COLORREF gvResolveColor(uint32_t value);
// The colours of the indexes from 128: 128 blue, 129 red, 130 and 131 purple, others white.
COLORREF gvLinkColor(int index);
// 1 when the word is the transparent colour: a painter draws no fill for it.
inline int gvIsTransparentColor(uint32_t value) {
  return (value & GV_COLOR_TRANSPARENT) && !(value & (GV_COLOR_WINDOW | GV_COLOR_APPWORKSPACE)) ? 1 : 0;
}

// A dotted horizontal (y1 == y2) or vertical line: a pattern on screen, a solid
// black (on a black window white) line while printing.
void gvDrawDottedLine(GVInstance* instance, HDC dc, int x1, int y1, int x2, int y2);
// A one-pixel grid line in `color`; with `printerEscape` the printer draws it as a
// pattern rectangle.
void gvDrawGridLine(GVInstance* instance, HDC dc, int x1, int y1, int x2, int y2, COLORREF color, int printerEscape);
// The focus rectangle in black on white, on screen only.
void gvDrawFocusRect(GVInstance* instance, HDC dc, const RECT* rect);

// A pool block holding the file's length (32 bits) and then its bytes; null for a
// missing, empty or unreadable file. The caller frees the block into the pool.
void* gvReadFileToPool(GVInstance* instance, const wchar_t* path);
// 1 when every byte was written to the (created or emptied) file.
int gvWriteFileFromMemory(GVInstance* instance, const wchar_t* path, const void* data, uint32_t bytes);

// The report width (instance's report units): the right-most edge of the visible
// objects.
void gvComputeReportWidth(GVInstance* instance);
// Widens the report width for the nested reports the report holds.
void gvExtendReportWidthForNested(GVInstance* instance, GVPaintContext* rowContext);
// The number of pages across; the report width and page width in pixels and the
// count go to the outputs that are given.
int gvHorizontalPageCount(GVInstance* instance, int32_t* reportWidth, int32_t* pageWidth, int16_t* count);
