// The report objects of the label, crosstab and rich-text presentation styles.
// Each overrides the hooks of its style; the style's own behaviour is added here
// by the presentation-style code. The report model makes them through its style
// requests (model/style_requests.h).
#pragma once

#include "model/gridvale.h"
#include "styles/labels.h"

class GVCrosstabGV : public GVGridvale {
 public:
  using GVGridvale::GVGridvale;
};

class GVRichTextGV : public GVGridvale {
 public:
  using GVGridvale::GVGridvale;
  ~GVRichTextGV() override;
  // Binds as the base report does, makes an empty background band object when the
  // report has none (the rich-text control paints over it) and the field lists the
  // control receives (styles/richtext_report.h).
  int Bind() override;
};

// The report object of the instance's presentation style, in `*made` (null when memory
// ran out): true for the label, crosstab and rich-text styles, false (nothing made) for
// the styles the base report object serves.
bool gvMakeStyleReport(GVInstance* instance, GVGridvale** made);
