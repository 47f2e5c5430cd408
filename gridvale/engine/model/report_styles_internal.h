// The report objects of the label, crosstab and rich-text presentation styles.
// Each overrides the hooks of its style; the style's own behaviour is added here
// by the presentation-style code.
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
