// The report object's paint entry points, the text measuring every painter uses and
// the forwarders through which callers reach the scroll manager without knowing
// whether it exists.
#include "layout/paint_entry.h"

#include <string>

#include "core/instance_api.h"
#include "gobs/gob_objects.h"
#include "layout/page_layout.h"
#include "layout/scroll_manager.h"
#include "core/units.h"
#include "model/geometry.h"
#include "model/gridvale.h"
#include "model/paint_interface.h"

// --- measuring --------------------------------------------------------------------------

int gvSetTextMapMode(HDC dc) { return SetMapMode(dc, MM_TEXT); }

// A result of 0 means the metrics could not be read, so a caller that divides by the line height
// has to test it first.
int gvLineHeight(HDC dc) {
  TEXTMETRICW metrics = {};
  if (!GetTextMetricsW(dc, &metrics)) return 0;
  return metrics.tmHeight + metrics.tmExternalLeading;
}

namespace {

// The explicit length lets a piece inside a longer string be measured in place, without a copy or
// a terminator. A length of 0 skips the GDI call and gives 0 x 0.
SIZE extentOf(HDC dc, const wchar_t* text, size_t length) {
  SIZE size = {0, 0};
  if (length > 0) GetTextExtentPointW(dc, text, static_cast<int>(length), &size);
  return size;
}

}  // namespace

void gvMeasureText(HDC dc, const wchar_t* text, SIZE* size, int accelerator) {
  if (!size) return;
  *size = {0, 0};
  if (!text) return;
  const size_t length = wcslen(text);
  // This branch comes before the accelerator one, so a text with carriage returns is measured with
  // its ampersands counted even when accelerator is set.
  if (length > 1 && wcschr(text, L'\r')) {
    LONG widest = 0, tallest = 0, pieces = 0;
    // The break leaves before the increment, so pieces counts the separators and the line count is
    // pieces + 1. "AB\rC" ends with pieces at 1 and is two lines high; "AB\r" also gives two, its
    // empty last line counting in full.
    for (const wchar_t* piece = text;; ++pieces) {
      const wchar_t* end = wcschr(piece, L'\r');
      const size_t count = end ? static_cast<size_t>(end - piece) : wcslen(piece);
      const SIZE extent = extentOf(dc, piece, count);
      if (extent.cx > widest) widest = extent.cx;
      if (extent.cy > tallest) tallest = extent.cy;
      if (!end) break;
      piece = end + 1;
    }
    *size = {widest, tallest * (pieces + 1)};
    return;
  }
  if (length > 1 && accelerator && length < 256 && wcschr(text, L'&')) {
    std::wstring plain;
    for (size_t i = 0; i < length; ++i) {
      if (text[i] != L'&') {
        // "A&&B&C" becomes "A&BC": the pair yields one ampersand and the extra step skips its
        // second half, while the single one is dropped.
        plain.push_back(text[i]);
      } else if (i + 1 < length && text[i + 1] == L'&') {
        plain.push_back(L'&');
        ++i;
      }
    }
    *size = extentOf(dc, plain.c_str(), plain.size());
    return;
  }
  *size = extentOf(dc, text, length);
}

// --- painting ---------------------------------------------------------------------------

void gvPaintReport(GVGridvale* report, GVPaintContext* paint) {
  IGVPaintService* service = report ? report->PaintApi() : nullptr;
  if (!service) return;
  // Read before the pass, since the report may no longer exist when Accept returns and cannot be
  // asked for its instance then.
  GVInstance* instance = report->Instance();
  GVPaintContext* previous = service->SetTarget(paint);
  report->Accept(service->GetVisitor());
  // A host may let the report go during the pass (this object with it): only a live
  // one gets its target back.
  if (gvIsKnownInstance(instance)) service->SetTarget(previous);
}

// --- the scroll manager's forwarders ------------------------------------------------------

void gvUpdateScrollBars(GVGridvale* report) {
  if (GVScrollManager* manager = report->ScrollManager()) manager->UpdateScrollBars();
}

int32_t gvScrollToRow(GVGridvale* report, int32_t row) {
  GVScrollManager* manager = report->ScrollManager();
  return manager ? manager->ScrollToRow(row) : 0;
}

int32_t gvScrollCommand(GVGridvale* report, int32_t message) {
  GVScrollManager* manager = report->ScrollManager();
  // The cases act as a filter: a new command has to be listed here before it can reach DoCommand
  // through this function.
  switch (message) {
    case GV_MSG_NEXT_ROW:
    case GV_MSG_PRIOR_ROW:
    case GV_MSG_NEXT_PAGE:
    case GV_MSG_PRIOR_PAGE:
    case GV_MSG_FIRST_ROW:
    case GV_MSG_LAST_ROW:
      return manager ? manager->DoCommand(message, 0) : 0;
    default:
      return 0;
  }
}
