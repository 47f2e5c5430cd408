#include "model/report_styles_internal.h"

int GVRichTextGV::Bind() {
  const int bound = GVGridvale::Bind();
  if (Instance() && !BackgroundBand()) CreateBandObjectFor(gvNewBackgroundBandRecord(Instance()));
  return bound;
}
