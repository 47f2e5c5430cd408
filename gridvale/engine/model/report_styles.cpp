/*
 * Ties a rich-text report to its field lists: binding builds them, and destruction frees them
 * while the instance is still reachable.
 */
#include "model/report_styles_internal.h"

#include "styles/richtext_report.h"

GVRichTextGV::~GVRichTextGV() { gvRichTextFreeFields(Instance()); }

int GVRichTextGV::Bind() {
  const int bound = GVGridvale::Bind();
  if (Instance() && !BackgroundBand()) CreateBandObjectFor(gvNewBackgroundBandRecord(Instance()));
  gvRichTextBindFields(this);
  return bound;
}
