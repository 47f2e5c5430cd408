#include "styles/report_styles.h"

#include <new>

#include "core/instance.h"
#include "styles/richtext_report.h"

GVRichTextGV::~GVRichTextGV() { gvRichTextFreeFields(Instance()); }

int GVRichTextGV::Bind() {
  const int bound = GVGridvale::Bind();
  if (Instance() && !BackgroundBand()) CreateBandObjectFor(gvNewBackgroundBandRecord(Instance()));
  gvRichTextBindFields(this);
  return bound;
}

bool gvMakeStyleReport(GVInstance* instance, GVGridvale** made) {
  switch (instance->presentationStyle) {
    case GV_PRESENTATION_LABEL:
      *made = new (std::nothrow) GVLabelGV(instance);
      return true;
    case GV_PRESENTATION_CROSSTAB:
      *made = new (std::nothrow) GVCrosstabGV(instance);
      return true;
    case GV_PRESENTATION_RICHTEXT:
      *made = new (std::nothrow) GVRichTextGV(instance);
      return true;
    default:
      return false;
  }
}
