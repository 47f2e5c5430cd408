// The layout driver: one band-and-row walk over the report for every text format.
#include <vector>

#include "core/instance.h"
#include "html/text_renderer.h"
#include "core/units.h"
#include "model/band_records.h"
#include "rowdata/group_breaks.h"
#include "rowstore/item_access.h"

namespace {

int HasControls(const GVBandRecord* band) { return band && band->firstGob ? 1 : 0; }

// A group band renders only with controls and more than 1 pixel of height.
int GroupBandRenders(GVInstance* instance, const GVBandRecord* band) {
  return HasControls(band) && gvUnitsToPixelsY(instance, band->height) > 1;
}

struct GroupRegions {
  GVGroupRecord* group;
  GVTextRegion* header;
  GVTextRegion* trailer;
};

}  // namespace

void GVTextLayoutDriver::Run(GVTextBuffer* output, int summarySection) {
  GVTextRenderer* renderer = pair_.renderer;
  GVInstance* instance = pair_.instance;
  if (!renderer || !instance) return;

  const int32_t savedRow = instance->evalRow;
  renderer->BeginReport(instance);
  int32_t first = 0, end = 0, step = 1;
  renderer->GetRowRange(&first, &end, &step);
  if (step < 1) step = 1;  // a zero step would never leave the row loop
  renderer->BeginDocument();
  instance->evalRow = first;

  renderer->BeginRow(first, 1);
  if (renderer->WantsBackground() && HasControls(instance->backgroundBand))
    renderer->RenderBand(instance->backgroundBand, first, 1);
  for (GVBandRecord* header = instance->headerBands; header; header = header->next)
    renderer->RenderBand(header, first, 1);
  renderer->EndRow(first, 1);

  GVTextRegion* detail = renderer->CreateRegion(instance->detailBand);
  std::vector<GroupRegions> groups;
  for (GVGroupRecord* group = instance->groups; group; group = group->next)
    groups.push_back({group, renderer->CreateRegion(&group->header), renderer->CreateRegion(&group->trailer)});

  const bool groupPageBreaks = (instance->viewFlags & GV_VIEW_NO_GROUP_PAGE_BREAKS) == 0;
  int32_t row = first;
  for (; row < end; row += step) {
    instance->evalRow = row;
    renderer->BeginRow(row, 0);
    renderer->PrepareRow();
    const GVGroupRowRecord* breaks = gvRowGroupRecord(instance, row);

    size_t from = groups.size();
    if (row == first) {
      from = 0;
    } else if (breaks && breaks->starting) {
      for (size_t i = 0; i < groups.size(); ++i)
        if (groups[i].group == breaks->starting->record) from = i;
    }
    for (size_t i = from; i < groups.size(); ++i)
      if (groups[i].header && GroupBandRenders(instance, &groups[i].group->header))
        groups[i].header->RenderRows(row, 0, GV_TEXT_NO_END_ROW);

    if (detail) detail->RenderRows(row, 0, end);

    if (breaks && breaks->ending) {
      size_t ending = 0;
      for (size_t i = 0; i < groups.size(); ++i)
        if (groups[i].group == breaks->ending->record) ending = i;
      for (size_t i = groups.size(); i-- > ending;) {
        GVGroupRecord* group = groups[i].group;
        if (groups[i].trailer && GroupBandRenders(instance, &group->trailer))
          groups[i].trailer->RenderRows(row, 0, GV_TEXT_NO_END_ROW);
        if (groupPageBreaks && group->newPage && row < end - 1 && (i == ending || i == 0))
          renderer->RenderBand(instance->detailBand, GV_TEXT_PAGE_BREAK_ROW, 0);
      }
    }
    renderer->EndRow(row, 0);
  }

  const int32_t last = row - step;
  renderer->BeginRow(last, 1);
  const int32_t rowCount = instance->rowData ? gvItemRowCount(instance->rowData, 0) : 0;
  if (row >= rowCount && rowCount > 0 && HasControls(instance->summaryBand))
    renderer->RenderBand(instance->summaryBand, last, summarySection);
  if (HasControls(instance->footerBand)) renderer->RenderBand(instance->footerBand, last, summarySection);
  if (renderer->WantsForeground() && HasControls(instance->foregroundBand))
    renderer->RenderBand(instance->foregroundBand, first, 1);
  renderer->EndRow(last, 1);
  renderer->EndDocument(output);

  instance->evalRow = savedRow;
  delete detail;
  for (GroupRegions& regions : groups) {
    delete regions.header;
    delete regions.trailer;
  }
}
