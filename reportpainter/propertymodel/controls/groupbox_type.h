// The property type of a group box: a framed area with a caption. Its caption, a border of
// three styles, the right-to-left switch, the font rows and the accessibility rows; it keeps
// no list items and reacts to no list events.
#pragma once

#include "propertymodel/controls/font_rows.h"
#include "propertymodel/gob_types.h"

class CMT_GV_TYPE_groupBoxGob : public CMT_GV_TYPE_positionGob {
 public:
  CMT_GV_TYPE_groupBoxGob(GvPainterContext* context, GvControlRecord* record, KXDrawGob* gob);

  STDMETHODIMP GetPropertyValue(int32_t id, IKcString** value) override;
  STDMETHODIMP SetPropertyValue(int32_t id, IKcString* value) override;
  STDMETHODIMP GetPropertyExpression(int32_t id, IKcString** expression) override;
  STDMETHODIMP SetPropertyExpression(int32_t id, IKcString* expression) override;
  STDMETHODIMP OnPropertyEdit(IKX_Property*) override { return E_NOTIMPL; }

  static const GvFontRowIds kFontIds;

 protected:
  ~CMT_GV_TYPE_groupBoxGob() override = default;

 private:
  GvFontRows font_;
};
