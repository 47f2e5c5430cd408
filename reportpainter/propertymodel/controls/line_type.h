// The property type of a line: placed by its two end points (X1, Y1, X2, Y2, the Ys from the
// top of its band) instead of a rectangle, with its pen and background colour. Values live
// on the canvas; the record holds the conditional expressions.
#pragma once

#include "propertymodel/controls/pen_items.h"
#include "propertymodel/gob_types.h"

class CMT_GV_TYPE_lineGob : public CMT_GV_TYPE_positionGob {
 public:
  CMT_GV_TYPE_lineGob(GvPainterContext* context, GvControlRecord* record, KXDrawGob* gob);
  CMT_GV_TYPE_lineGob(IKcServiceSite* services, HWND control, IKcString* name);

  STDMETHODIMP GetPropertyValue(int32_t id, IKcString** value) override;
  STDMETHODIMP SetPropertyValue(int32_t id, IKcString* value) override;
  STDMETHODIMP GetPropertyExpression(int32_t id, IKcString** expression) override;
  STDMETHODIMP SetPropertyExpression(int32_t id, IKcString* expression) override;
  STDMETHODIMP AttachPropertyList(IKX_PropertyList* list, int32_t multiple) override;
  STDMETHODIMP OnPropertyChanged(IKX_PropertyList* list, IKX_Property* item, int32_t flag) override;
  STDMETHODIMP OnPropertyEdit(IKX_Property*) override { return E_NOTIMPL; }

 protected:
  ~CMT_GV_TYPE_lineGob() override = default;

 private:
  void AddLineProperties();
  int PenStyle() const;
  wchar_t** ExpressionField(int32_t id) const;
  GvPenItems pen_;
};
