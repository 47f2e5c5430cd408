// The property types of the shapes: CMT_GV_TYPE_shapeGob serves the pen (colour, style,
// width) and the brush (colour, hatch) of rectangles, ovals and round rectangles on top of
// the positioned-object properties; the round rectangle adds its corner-ellipse sizes.
#pragma once

#include "propertymodel/controls/pen_items.h"
#include "propertymodel/gob_types.h"

class CMT_GV_TYPE_shapeGob : public CMT_GV_TYPE_positionGob {
 public:
  CMT_GV_TYPE_shapeGob(GvPainterContext* context, GvControlRecord* record, KXDrawGob* gob);
  CMT_GV_TYPE_shapeGob(IKcServiceSite* services, HWND control, IKcString* name);

  STDMETHODIMP GetPropertyValue(int32_t id, IKcString** value) override;
  STDMETHODIMP SetPropertyValue(int32_t id, IKcString* value) override;
  STDMETHODIMP GetPropertyExpression(int32_t id, IKcString** expression) override;
  STDMETHODIMP SetPropertyExpression(int32_t id, IKcString* expression) override;
  STDMETHODIMP AttachPropertyList(IKX_PropertyList* list, int32_t multiple) override;
  STDMETHODIMP OnPropertyChanged(IKX_PropertyList* list, IKX_Property* item, int32_t flag) override;
  STDMETHODIMP OnPropertyEdit(IKX_Property*) override { return E_NOTIMPL; }

 protected:
  ~CMT_GV_TYPE_shapeGob() override = default;

 private:
  void AddShapeProperties();
  // The canvas object's pen style (0 without a canvas).
  int PenStyle() const;
  wchar_t** ExpressionField(int32_t id) const;
  GvPenItems pen_;
};

class CMT_GV_TYPE_ovalGob : public CMT_GV_TYPE_shapeGob {
 public:
  CMT_GV_TYPE_ovalGob(GvPainterContext* context, GvControlRecord* record, KXDrawGob* gob);
  CMT_GV_TYPE_ovalGob(IKcServiceSite* services, HWND control, IKcString* name);

 protected:
  ~CMT_GV_TYPE_ovalGob() override = default;
};

class CMT_GV_TYPE_rectGob : public CMT_GV_TYPE_shapeGob {
 public:
  CMT_GV_TYPE_rectGob(GvPainterContext* context, GvControlRecord* record, KXDrawGob* gob);
  CMT_GV_TYPE_rectGob(IKcServiceSite* services, HWND control, IKcString* name);

 protected:
  ~CMT_GV_TYPE_rectGob() override = default;
};

class CMT_GV_TYPE_roundRectGob : public CMT_GV_TYPE_shapeGob {
 public:
  CMT_GV_TYPE_roundRectGob(GvPainterContext* context, GvControlRecord* record, KXDrawGob* gob);
  CMT_GV_TYPE_roundRectGob(IKcServiceSite* services, HWND control, IKcString* name);

  STDMETHODIMP GetPropertyValue(int32_t id, IKcString** value) override;
  STDMETHODIMP SetPropertyValue(int32_t id, IKcString* value) override;
  STDMETHODIMP GetPropertyExpression(int32_t id, IKcString** expression) override;
  STDMETHODIMP SetPropertyExpression(int32_t id, IKcString* expression) override;

 protected:
  ~CMT_GV_TYPE_roundRectGob() override = default;

 private:
  void AddCornerProperties();
};
