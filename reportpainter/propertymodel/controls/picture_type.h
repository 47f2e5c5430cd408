// The property type of a picture control: its file, invert, border, transparent colour and
// transparency, the original-size switch (cancelled by a manual change of width or height),
// the accessibility rows and the enabled and focus-rectangle switches. No font and no
// background properties.
#pragma once

#include "propertymodel/gob_types.h"

class CMT_GV_TYPE_bitmapGob : public CMT_GV_TYPE_positionGob {
 public:
  CMT_GV_TYPE_bitmapGob(GvPainterContext* context, GvControlRecord* record, KXDrawGob* gob);
  CMT_GV_TYPE_bitmapGob(IKcServiceSite* services, HWND control, IKcString* name);

  STDMETHODIMP GetPropertyValue(int32_t id, IKcString** value) override;
  STDMETHODIMP SetPropertyValue(int32_t id, IKcString* value) override;
  STDMETHODIMP GetPropertyExpression(int32_t id, IKcString** expression) override;
  STDMETHODIMP SetPropertyExpression(int32_t id, IKcString* expression) override;
  STDMETHODIMP OnPropertyEdit(IKX_Property*) override { return E_NOTIMPL; }

 protected:
  ~CMT_GV_TYPE_bitmapGob() override = default;

 private:
  void Register();
  // The expression field of an id (302, 306, 308, 266, 267), or null.
  wchar_t** ExpressionField(int32_t id) const;
  // The original-size rule after a write of `id`.
  void KeepOriginalSize(int32_t id);
};
