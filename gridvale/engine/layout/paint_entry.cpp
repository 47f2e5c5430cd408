// The report object's paint entry points, the text measuring every painter uses and
// the forwarders through which callers reach the paint service and the scroll
// manager without knowing whether they exist.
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

int gvLineHeight(HDC dc) {
  TEXTMETRICW metrics = {};
  if (!GetTextMetricsW(dc, &metrics)) return 0;
  return metrics.tmHeight + metrics.tmExternalLeading;
}

namespace {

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
  if (length > 1 && wcschr(text, L'\r')) {
    LONG widest = 0, tallest = 0, pieces = 0;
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
  GVInstance* instance = report->Instance();
  GVPaintContext* previous = service->SetTarget(paint);
  report->Accept(service->GetVisitor());
  // A host may let the report go during the pass (this object with it): only a live
  // one gets its target back.
  if (gvIsKnownInstance(instance)) service->SetTarget(previous);
}

double GVGridvale::PrintScaleX() const {
  const GVInstance* in = instance_;
  if (!in || !(in->stateFlags & GV_STATE_PRINTING) || in->screenResolutionX <= 0) return 1.0;
  return static_cast<double>(in->resolutionX) / in->screenResolutionX;
}

double GVGridvale::PrintScaleY() const {
  const GVInstance* in = instance_;
  if (!in || !(in->stateFlags & GV_STATE_PRINTING) || in->screenResolutionY <= 0) return 1.0;
  return static_cast<double>(in->resolutionY) / in->screenResolutionY;
}

// --- the paint service's forwarders -------------------------------------------------------

void GVGridvale::FreePaintCache(int keepFonts) {
  if (paintApi_) paintApi_->ReleaseGdiObjects(keepFonts);
}

void GVGridvale::PaintBackground(GVBackground* background, GVPaintContext* paint, const RECT* rect) {
  if (!paintApi_) return;
  RECT display = {0, 0, 0, 0};
  if (!rect) {
    if (const GVLayoutState* state = gvLayoutStateIfAny(instance_))
      display = {0, 0, state->displayWidth, state->displayHeight};
    rect = &display;
  }
  paintApi_->SetBackground(background, paint, rect, 0.0, 0.0, 0.0);
}

void GVGridvale::SelectObjectFont(GVFont* font, GVPaintContext* paint, int measure, int unshared) {
  if (paintApi_) paintApi_->SelectFont(font, paint, measure, unshared);
}

int GVGridvale::MakeLogFont(GVFont* font, LOGFONTW* logFont, HDC dc) {
  return paintApi_ ? paintApi_->MakeLogFont(font, logFont, dc) : 0;
}

void GVGridvale::SetObjectTextColor(int32_t color, GVPaintContext* paint) {
  if (paintApi_) paintApi_->SetTextColor(color, paint);
}

void GVGridvale::DrawBorder(GVPaintContext* paint, GVGob* gob, const RECT* rect, int kind, const RECT* exclude) {
  if (paintApi_) paintApi_->DrawBorder(paint, gob, rect, kind, exclude);
}

void GVGridvale::GradientFill(HDC dc, int step, const RECT* outer, const RECT* inner, const RECT* exclude,
                              COLORREF ltStart, COLORREF ltEnd, COLORREF brEnd, COLORREF brStart) {
  if (paintApi_) paintApi_->GradientFill(dc, step, outer, inner, exclude, ltStart, ltEnd, brEnd, brStart);
}

int GVGridvale::BorderOuterRect(int kind, const RECT* rect, RECT* outer) {
  if (!paintApi_) return 0;
  paintApi_->BorderOuterRect(kind, rect, outer);
  return 1;
}

void GVGridvale::BorderWidths(int kind, RECT* widths, SIZE* size) {
  if (paintApi_) paintApi_->BorderWidths(kind, widths, size);
}

void GVGridvale::PaintRowFocus(GVPaintContext* paint) {
  if (!paintApi_) return;
  paintApi_->SetTarget(paint);
  paintApi_->PaintRowFocusIndicator();
}

// --- the scroll manager's forwarders ------------------------------------------------------

void GVGridvale::UpdateScrollBars() {
  if (scrollManager_) scrollManager_->UpdateScrollBars();
}

int32_t GVGridvale::ScrollToRow(int32_t row) { return scrollManager_ ? scrollManager_->ScrollToRow(row) : 0; }

int32_t GVGridvale::ScrollCommand(int32_t message) {
  switch (message) {
    case GV_MSG_NEXT_ROW:
    case GV_MSG_PRIOR_ROW:
    case GV_MSG_NEXT_PAGE:
    case GV_MSG_PRIOR_PAGE:
    case GV_MSG_FIRST_ROW:
    case GV_MSG_LAST_ROW:
      return scrollManager_ ? scrollManager_->DoCommand(message, 0) : 0;
    default:
      return 0;
  }
}

int32_t GVGridvale::VerticalScrollUnits() const {
  const GVInstance* in = instance_;
  if (!in) return 0;
  if (in->stateFlags & GV_STATE_PRINT_PREVIEW) {
    const GVLayoutState* state = gvLayoutStateIfAny(in);
    if (!state || !state->pages) return 0;
  }
  return gvPixelsToUnitsY(in, (in->paintFlags & GV_PAINT_TALL_ROWS) ? in->tallRowOffset : in->verticalPosition);
}
