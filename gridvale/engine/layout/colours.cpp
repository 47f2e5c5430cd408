// Report colour words, the dotted, grid and focus lines, whole-file reads and
// writes, and the report's width and pages across.
#include "layout/colours.h"

#include <windows.h>

#include <algorithm>

#include "core/instance.h"
#include "expr/attr_eval.h"
#include "gobs/gob_base.h"
#include "gobs/gob_objects.h"
#include "core/gob_record.h"
#include "kxcommon/kc_pool.h"
#include "layout/page_layout.h"
#include "core/units.h"
#include "model/band_records.h"
#include "model/geometry.h"
#include "model/gridvale.h"

// Colours for the indexes from 128 up, which gvResolveColor does not pass to GetSysColor. 130 and
// 131 share one purple, and an unknown index such as 140 gives white.
COLORREF gvLinkColor(int index) {
  switch (index) {
    case 128:
      return RGB(0, 0, 255);
    case 129:
      return RGB(255, 0, 0);
    case 130:
    case 131:
      return RGB(128, 0, 128);
    default:
      return RGB(255, 255, 255);
  }
}

// The flags are tested in order and the first match wins, so a value with several flags set takes
// the earliest. Transparent has no colour of its own here and resolves to the window colour.
COLORREF gvResolveColor(uint32_t value) {
  if (value & GV_COLOR_WINDOW) return GetSysColor(COLOR_WINDOW);
  if (value & GV_COLOR_APPWORKSPACE) return GetSysColor(COLOR_APPWORKSPACE);
  if (value & GV_COLOR_TRANSPARENT) return GetSysColor(COLOR_WINDOW);
  if (value & GV_COLOR_BUTTONFACE) return GetSysColor(COLOR_BTNFACE);
  if (value & GV_COLOR_WINDOWTEXT) return GetSysColor(COLOR_WINDOWTEXT);
  if (value & GV_COLOR_INDEXED) {
    // The low 16 bits hold the index: 5 is a system colour, while 129 goes to gvLinkColor and
    // comes back as red.
    const int index = static_cast<int>(value & 0xFFFF);
    return index < 128 ? GetSysColor(index) : gvLinkColor(index);
  }
  // Without a flag the value is a plain colour, and masking drops the high byte so that only the
  // three colour bytes remain.
  return value & 0xFFFFFF;
}

namespace {

bool printing(const GVInstance* instance) { return instance && (instance->stateFlags & GV_STATE_PRINTING); }
bool previewing(const GVInstance* instance) { return instance && (instance->stateFlags & GV_STATE_PRINT_PREVIEW); }

// A monochrome 8x8 pattern of every other pixel along the line: alternate columns
// for a horizontal line, alternate rows for a vertical one.
HBITMAP dottedPattern(bool horizontal) {
  WORD rows[8];
  // In a monochrome pattern, 0 bits take the text colour and 1 bits the background colour. 0xAA
  // alternates along a row; for a vertical line, whole rows alternate between 0xFF and 0x00.
  for (int i = 0; i < 8; ++i) rows[i] = horizontal ? 0xAA : (i % 2 ? 0x00 : 0xFF);
  return CreateBitmap(8, 8, 1, 1, rows);
}

}  // namespace

void gvDrawDottedLine(GVInstance* instance, HDC dc, int x1, int y1, int x2, int y2) {
  if (!dc) return;
  const COLORREF window = GetSysColor(COLOR_WINDOW);
  const bool blackWindow = window == RGB(0, 0, 0);
  // On a printer the line is drawn solid with a stock pen, which needs no deletion.
  if (printing(instance)) {
    HGDIOBJ old = SelectObject(dc, GetStockObject(blackWindow ? WHITE_PEN : BLACK_PEN));
    MoveToEx(dc, x1, y1, nullptr);
    LineTo(dc, x2, y2);
    SelectObject(dc, old);
    return;
  }
  const bool horizontal = y1 == y2;
  HBITMAP pattern = dottedPattern(horizontal);
  if (!pattern) return;
  HBRUSH brush = CreatePatternBrush(pattern);
  if (brush) {
    // The pattern brush has no colours of its own, so the DC's text and background colours decide
    // the dots and the gaps. Both are restored after the fill.
    const COLORREF oldText = SetTextColor(dc, blackWindow ? RGB(255, 255, 255) : RGB(0, 0, 0));
    const COLORREF oldBack = SetBkColor(dc, window);
    // FillRect leaves out the right and bottom edges, so the 1 added across the line makes it
    // exactly one pixel thick. Min and max let the ends come in either order.
    RECT line = horizontal ? RECT{std::min(x1, x2), y1, std::max(x1, x2), y1 + 1}
                           : RECT{x1, std::min(y1, y2), x1 + 1, std::max(y1, y2)};
    FillRect(dc, &line, brush);
    SetBkColor(dc, oldBack);
    SetTextColor(dc, oldText);
    DeleteObject(brush);
  }
  // Deleting a pattern brush does not delete its bitmap, so the bitmap is freed separately, also
  // when no brush could be made.
  DeleteObject(pattern);
}

void gvDrawGridLine(GVInstance* /*instance*/, HDC dc, int x1, int y1, int x2, int y2, COLORREF color,
                    int printerEscape) {
  if (!dc) return;
  if (printerEscape) {
    // The escape's rectangle record: position, size, style 0 (solid).
    struct {
      POINT position;
      POINT size;
      WORD style;
      WORD pattern;
    } record = {{x1, y1}, {x2 - x1, y2 - y1}, 0, 0};
    // A line has no extent in one direction, so that side is set to 1. From 10,5 to 110,5 the
    // record holds position 10,5 and size 100,1. The colour argument is not used on this path.
    if (y1 == y2) record.size.y = 1;
    else record.size.x = 1;
    // The 20 is the record's size in bytes: two points of 8 and two words of 2. It must follow any
    // change to the record.
    ExtEscape(dc, DRAWPATTERNRECT, 20, reinterpret_cast<LPCSTR>(&record), 0, nullptr);
    return;
  }
  HPEN pen = CreatePen(PS_SOLID, 1, color);
  if (!pen) return;
  HGDIOBJ old = SelectObject(dc, pen);
  MoveToEx(dc, x1, y1, nullptr);
  LineTo(dc, x2, y2);
  // The pen must leave the DC before it is deleted, because GDI does not delete a pen that is
  // still selected.
  SelectObject(dc, old);
  DeleteObject(pen);
}

void gvDrawFocusRect(GVInstance* instance, HDC dc, const RECT* rect) {
  if (!dc || !rect || !instance) return;
  // The focus mark belongs to the interactive screen only, so printed, previewed and native
  // document output is left without it.
  if (printing(instance) || previewing(instance) || (instance->stateFlags & 0x10) ||
      (instance->modeFlags & GV_LAYOUT_MODE_NATIVE_DOCUMENT))
    return;
  // DrawFocusRect combines its pattern with the pixels by XOR, so a second call on the same
  // rectangle removes the mark. Fixed modes and colours make both calls use the same pattern,
  // whatever the DC held before.
  const int oldMode = SetBkMode(dc, OPAQUE);
  HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(WHITE_BRUSH));
  HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
  const COLORREF oldBack = SetBkColor(dc, RGB(255, 255, 255));
  const COLORREF oldText = SetTextColor(dc, RGB(0, 0, 0));
  DrawFocusRect(dc, rect);
  SetTextColor(dc, oldText);
  SetBkColor(dc, oldBack);
  SelectObject(dc, oldPen);
  SelectObject(dc, oldBrush);
  SetBkMode(dc, oldMode);
}

// --- files ----------------------------------------------------------------------------------------

void* gvReadFileToPool(GVInstance* instance, const wchar_t* path) {
  // The returned block starts with a 32-bit byte count, followed by the file's bytes without a
  // terminator. It belongs to the caller and lives in the instance's pool. Null stands for every
  // failure, and for an empty file too.
  if (!instance || !instance->pool || !path) return nullptr;
  HANDLE file =
      CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return nullptr;
  void* block = nullptr;
  LARGE_INTEGER size = {};
  // The length word is 32 bits: a file that does not fit is refused, not cut.
  if (GetFileSizeEx(file, &size) && size.QuadPart > 0 && size.QuadPart <= 0x7FFFFFF0) {
    const DWORD bytes = static_cast<DWORD>(size.QuadPart);
    block = gvInstanceAlloc(instance, bytes + 4u);
    if (block) {
      *static_cast<uint32_t*>(block) = bytes;
      DWORD read = 0;
      // A short read counts as a failure, so a caller never gets a block whose length word
      // promises more than was read.
      if (!ReadFile(file, static_cast<char*>(block) + 4, bytes, &read, nullptr) || read != bytes) {
        KcPoolFree(instance->pool, block);
        block = nullptr;
      }
    }
  }
  CloseHandle(file);
  return block;
}

int gvWriteFileFromMemory(GVInstance* /*instance*/, const wchar_t* path, const void* data, uint32_t bytes) {
  // Null data is allowed only with a count of 0, which creates an empty file. An existing file is
  // emptied as soon as it is opened.
  if (!path || (!data && bytes)) return 0;
  HANDLE file = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 0;
  DWORD written = 0;
  const BOOL ok = bytes == 0 || WriteFile(file, data, bytes, &written, nullptr);
  // The close result counts as well, so 1 is returned only when the write, the close and the byte
  // count all agree.
  const BOOL closed = CloseHandle(file);
  return ok && closed && written == bytes ? 1 : 0;
}

// --- report geometry ----------------------------------------------------------------------------

namespace {

// The right edge (report units) of an object that counts for the report width, or
// -1 when it does not count.
int32_t rightEdgeUnits(GVInstance* instance, GVGobRecord* record) {
  if (!record || (record->flags & GV_GOB_FLAG_SIZETODISPLAY)) return -1;
  // A crosstab object's width is its own Part's; it widens nothing yet.
  if (record->kind == GV_GOB_CROSSTAB) return -1;
  // Visibility is evaluated, while the positions below are read as constants. An object that
  // evaluates to invisible does not widen the report.
  if (record->visible && gvEvalAttrLong(instance, record->visible) == 0) return -1;
  const GVGobGeometry geometry = gvGobGeometryOf(record);
  // A line may run in either direction, so the larger of its two x values is its right edge. Other
  // objects use x plus width: 100 and 250 give 350.
  if (geometry.line) return std::max(gvAttrConstant(geometry.x), gvAttrConstant(geometry.x2));
  if (!geometry.x) return -1;
  return gvAttrConstant(geometry.x) + gvAttrConstant(geometry.width);
}

}  // namespace

void gvComputeReportWidth(GVInstance* instance) {
  if (!instance) return;
  // Starting at 0 makes the -1 of an object that does not count lose each comparison, and gives 0
  // for a report with no objects.
  instance->reportWidth = 0;
  GVGridvale* report = instance->report;
  if (!report) return;
  // The search serves as a walk over the objects: the callback answers 0 each time and leaves its
  // result in the instance. It captures nothing, so the instance reaches it through the argument.
  report->FindGobIf(
      instance,
      [](GVGridvale*, GVGob* gob, void* argument) {
        auto* in = static_cast<GVInstance*>(argument);
        const int32_t edge = rightEdgeUnits(in, gob->Record());
        if (edge > in->reportWidth) in->reportWidth = edge;
        return 0;
      },
      0);
}

void gvExtendReportWidthForNested(GVInstance* /*instance*/, GVPaintContext* /*rowContext*/) {
  // Only nested reports widen the report, and the compile makes none yet: the
  // width stays what gvComputeReportWidth found.
}

int gvHorizontalPageCount(GVInstance* instance, int32_t* reportWidth, int32_t* pageWidth, int16_t* count) {
  if (!instance) return 1;
  // A nested child is measured as its parent, so the width, the page and the margins below all
  // come from the parent.
  if (instance->nestedBlock && (instance->modeFlags & GV_MODE_NESTED_CHILD)) {
    auto* entry = static_cast<GVNestedEntry*>(instance->nestedBlock);
    if (entry->parent) instance = entry->parent;
  }
  const int32_t width = gvUnitsToPixelsX(instance, instance->reportWidth);
  int32_t page = 0;
  const GVLayoutState* state = gvLayoutStateIfAny(instance);
  // In preview the page is the preview's width less both margins. With no layout state it starts
  // at 0, and the page test below then keeps the count at 1.
  if (previewing(instance)) {
    page = (state ? state->previewPageWidth : 0) - gvUnitsToPixelsX(instance, instance->print.marginLeft) -
           gvUnitsToPixelsX(instance, instance->print.marginRight);
  } else {
    page = instance->clientWidth;
    if (printing(instance)) page -= gvUnitsToPixelsX(instance, instance->print.marginLeft);
  }
  int16_t pages = 1;
  // Rounds up: a width of 1000 on pages of 400 gives 1399 / 400, which is 3. Labels and reports
  // with several columns stay at one page across.
  if (instance->print.columns <= 1 && page > 0 && instance->presentationStyle != GV_PRESENTATION_LABEL)
    pages = static_cast<int16_t>((width + page - 1) / page);
  // A report of width 0 would round to 0 pages, so the count is held at 1 or more.
  if (pages < 1) pages = 1;
  if (reportWidth) *reportWidth = width;
  if (pageWidth) *pageWidth = page;
  if (count) *count = pages;
  return pages;
}
