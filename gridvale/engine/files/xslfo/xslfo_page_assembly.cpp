// The absolute-position XSL-FO renderer: every control at its own place on pages of
// ten inches of body, the header band as every page's region before, the footer band
// as its region after, and the assembly of the document.
#include <stdint.h>

#include <algorithm>
#include <memory>
#include <new>
#include <string>

#include "core/instance.h"
#include "core/text.h"
#include "expr/attr_eval.h"
#include "files/xslfo/xslfo_renderer.h"
#include "files/xslfo/xslfo_writer_internal.h"
#include "core/gob_record.h"
#include "layout/colours.h"
#include "model/band_records.h"

namespace {

// The band's colour at the row; -1 when it has none of its own.
int32_t BandColor(GVInstance* instance, GVBandRecord* band) {
  auto* block = reinterpret_cast<GVBackgroundBlock*>(band->background);
  if (!block->slot[GV_BG_COLOR]) return -1;
  const uint32_t color = static_cast<uint32_t>(gvEvalAttrLong(instance, block->slot[GV_BG_COLOR]));
  return gvIsTransparentColor(color) ? -1 : static_cast<int32_t>(color);
}

// One band for one row. The body kind writes into the body flow, the before and after
// kinds the page's static contents.
class GVXSLFORegionBase : public GVTextRegion {
 public:
  GVXSLFORegionBase(GVXSLFORenderer* renderer, GVBandRecord* band)
      : renderer_(renderer), instance_(renderer->Instance()), band_(band) {}

 protected:
  // The band's controls for the row; `offset` is added to every top; `buttons` false
  // passes over buttons. The height the band takes.
  int32_t WriteControls(int32_t row, int32_t limit, int32_t offset, bool buttons) {
    GVXSLFO* writer = renderer_->Writer();
    const int32_t bandColor = BandColor(instance_, band_);
    renderer_->bandTallest = 0;
    int32_t across = -1;
    for (GVGobRecord* control = band_->firstGob; control; control = control->next) {
      if (!buttons && control->kind == GV_GOB_BUTTON) continue;
      int32_t controlRow = row;
      if (control->kind == GV_GOB_COLUMN) {
        // In a band of several rows across, a column writes the row of its place.
        const int32_t place = reinterpret_cast<GVColumnGobRecord*>(control)->rowInDetail;
        if (row + place >= limit && place > 0) continue;
        if (across == -1) across = place;
        if (place > across) {
          renderer_->BeginRow(row + place, 0);
          across = place;
        }
        controlRow = row + place;
      }
      GVEvalRowScope scope(instance_, controlRow);
      GVTextStyle style;
      style.Reset();
      const wchar_t* text = renderer_->GetControlText(control, &style, row, bandColor);
      style.y += offset;
      renderer_->widestRight = std::max(renderer_->widestRight, style.x + style.width);
      writer->WriteText(L"     ", 1252, 0);
      renderer_->RenderControl(control, &style, text);
      writer->WriteNewLine();
    }
    if (across > 0) renderer_->BeginRow(row, 0);
    return std::max(renderer_->bandTallest, renderer_->BandHeight(band_, row));
  }

  GVXSLFORenderer* renderer_;
  GVInstance* instance_;
  GVBandRecord* band_;
};

}  // namespace

// A band written into the body flow.
class GVXSLFOAbsPositionRegion : public GVXSLFORegionBase {
 public:
  using GVXSLFORegionBase::GVXSLFORegionBase;
  void RenderRows(int32_t row, int section, int32_t limit) override {
    if (row == GV_TEXT_PAGE_BREAK_ROW && section == 0) {
      if (renderer_->nested) return;  // the parent's page holds the rows
      renderer_->Writer()->PageBreak();
      ++renderer_->pageCount;
      renderer_->pagePosition = renderer_->pictureTop = renderer_->beforeHeight;
      return;
    }
    const int32_t height = WriteControls(row, limit, renderer_->pagePosition, true);
    renderer_->totalHeight += height;
    renderer_->pagePosition += height;
  }
};

// The header band: every page's region before.
class GVXSLFOAbsPositionRegionBefore : public GVXSLFORegionBase {
 public:
  using GVXSLFORegionBase::GVXSLFORegionBase;
  void RenderRows(int32_t row, int, int32_t limit) override {
    renderer_->Writer()->BeginBeforeRegion();
    const int32_t height = WriteControls(row, limit, renderer_->pagePosition, true);
    renderer_->totalHeight += height;
    renderer_->pagePosition += height;
    renderer_->beforeHeight = renderer_->pagePosition;
    renderer_->Writer()->EndBeforeRegion();
  }
};

// The footer band: every page's region after, without buttons.
class GVXSLFOAbsPositionRegionAfter : public GVXSLFORegionBase {
 public:
  using GVXSLFORegionBase::GVXSLFORegionBase;
  void RenderRows(int32_t row, int, int32_t limit) override {
    renderer_->Writer()->BeginAfterRegion();
    renderer_->afterHeight = WriteControls(row, limit, 0, false);
    renderer_->Writer()->EndAfterRegion();
  }
};

GVTextRegion* GVXSLFOAbsPositionRenderer::CreateRegion(GVBandRecord* band) {
  return band ? new (std::nothrow) GVXSLFOAbsPositionRegion(this, band) : nullptr;
}

void GVXSLFOAbsPositionRenderer::RenderBand(GVBandRecord* band, int32_t row, int section) {
  if (!band || !instance_) return;
  std::unique_ptr<GVTextRegion> region;
  if (nested) region.reset(CreateRegion(band));
  else if (band == instance_->footerBand) region.reset(new (std::nothrow) GVXSLFOAbsPositionRegionAfter(this, band));
  else if (band == instance_->headerBands) region.reset(new (std::nothrow) GVXSLFOAbsPositionRegionBefore(this, band));
  else region.reset(CreateRegion(band));
  if (!region) {
    failed_ = 1;
    return;
  }
  region->RenderRows(row, section, GV_TEXT_NO_END_ROW);
}

void GVXSLFOAbsPositionRenderer::EndDocument(GVTextBuffer* output) {
  if (!output) {
    failed_ = 1;
    return;
  }
  std::wstring document;
  writer_->WriteProlog(&document, widestRight, paged ? 10 * writer_->Inch() : totalHeight, afterHeight, beforeHeight);
  writer_->AppendRegions(&document);
  writer_->EndDocument(&document);
  document += L"\r\n";
  // The markers of the walk become what they stand for: a page sequence restarted
  // after every 31st break, and the number of pages.
  document = gvReplaceAll(document, L"<fo:freshpage/>", writer_->BuildPageSequenceRestart());
  document = gvReplaceAll(document, L"<fo:page-count/>", std::to_wstring(pageCount));
  if (KcTextBufAppend(output, document.c_str(), static_cast<int>(document.size())) != KC_TEXTBUF_OK) failed_ = 1;
}
