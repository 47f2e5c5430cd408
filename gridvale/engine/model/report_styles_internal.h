// The report objects of the label, crosstab and rich-text presentation styles.
// Each overrides the hooks of its style; the style's own behaviour is added here
// by the presentation-style code.
#pragma once

#include "model/gridvale.h"

class GVLabelGV : public GVGridvale {
 public:
  using GVGridvale::GVGridvale;
  void LabelSetup() override { LayoutLabels(); }
  void LabelSettingChanged() override { RemoveLabelClones(); }
  // styles/labels.cpp: the sheet's clones, their removal, and the outlines drawn
  // into `dc` with the detail band's origin at (bandLeft, bandTop).
  void LayoutLabels();
  void RemoveLabelClones();
  void PaintLabelShapes(HDC dc, int32_t bandLeft, int32_t bandTop);

 private:
  GVExprNode* labelHidden_ = nullptr;  // "0", shared by every hidden object
};

class GVCrosstabGV : public GVGridvale {
 public:
  using GVGridvale::GVGridvale;
};

class GVRichTextGV : public GVGridvale {
 public:
  using GVGridvale::GVGridvale;
  // Binds as the base report does, and makes an empty background band object when
  // the report has none (the rich-text control paints over it).
  int Bind() override;
};
