// The shape kinds' property types: pen and brush on the canvas, their expressions in the
// record, the pen width item following the pen style.
#include "propertymodel/controls/shape_types.h"

#include "canvas/kxdraw.h"
#include "layout/control_kinds.h"
#include "layout/painter_bar.h"
#include "propertymodel/controls/pen_items.h"
#include "propertymodel/type_factory.h"
#include "propertymodel/value_text.h"

using namespace gvprop;

namespace {

constexpr uint32_t kTransparent = 0x20000000;

// The kind field of a shape property id (1-5).
const wchar_t* FieldName(int32_t id) {
  switch (id) {
    case 1:
      return L"brush.color";
    case 2:
      return L"brush.hatch";
    case 3:
      return L"pen.color";
    case 4:
      return L"pen.style";
    case 5:
      return L"pen.width";
    default:
      return nullptr;
  }
}

}  // namespace

// ---- CMT_GV_TYPE_shapeGob

CMT_GV_TYPE_shapeGob::CMT_GV_TYPE_shapeGob(GvPainterContext* context, GvControlRecord* record, KXDrawGob* gob)
    : CMT_GV_TYPE_positionGob(context, record, gob, 1, 1) {
  KcStringCreate(L"Gridvale_shapes", &helpTopic_);
  systemTypeId_ = 350;
  AddShapeProperties();
}

CMT_GV_TYPE_shapeGob::CMT_GV_TYPE_shapeGob(IKcServiceSite* services, HWND control, IKcString* name)
    : CMT_GV_TYPE_positionGob(services, control, name, 1, 1) {
  KcStringCreate(L"Gridvale_shapes", &helpTopic_);
  systemTypeId_ = 350;
  AddShapeProperties();
}

void CMT_GV_TYPE_shapeGob::AddShapeProperties() {
  AddProperty(L"background.mode", 0, 4440);
  AddProperty(L"Brush.color", 1, 4442);
  AddProperty(L"Brush.hatch", 2, 4443);
  AddProperty(L"Pen.Color", 3, 4444);
  AddProperty(L"Pen.Style", 4, 4445);
  AddProperty(L"Pen.Width", 5, 4446);
}

int CMT_GV_TYPE_shapeGob::PenStyle() const {
  HWND canvas = context() ? context()->canvas : nullptr;
  if (!canvas || !gob()) return 0;
  KXDrawPenInfo pen{};
  kxDrawGetPen(canvas, kxDrawGetGobPen(canvas, gob()), &pen);
  return pen.style;
}

wchar_t** CMT_GV_TYPE_shapeGob::ExpressionField(int32_t id) const {
  const wchar_t* name = FieldName(id);
  if (!name || !record()) return nullptr;
  const int index = pgvKindFieldIndex(record()->kind, name);
  return index >= 0 && index < GV_KIND_FIELDS ? &record()->kindExpressions[index] : nullptr;
}

STDMETHODIMP CMT_GV_TYPE_shapeGob::GetPropertyValue(int32_t id, IKcString** value) {
  if (id < 0 || id > 5) return CMT_GV_TYPE_positionGob::GetPropertyValue(id, value);
  if (!value) return E_POINTER;
  *value = nullptr;
  if (id == 0) return E_ACCESSDENIED;
  HWND canvas = context() ? context()->canvas : nullptr;
  if (!canvas || !gob()) return S_OK;
  KXDrawPenInfo pen{};
  KXDrawBrushInfo brush{};
  kxDrawGetPen(canvas, kxDrawGetGobPen(canvas, gob()), &pen);
  kxDrawGetBrush(canvas, kxDrawGetGobBrush(canvas, gob()), &brush);
  switch (id) {
    case 1:
      return LongToText(static_cast<int32_t>(brush.color), value);
    case 2:
      return UShortToText(brush.style, value);
    case 3:
      return LongToText(static_cast<int32_t>(pen.color), value);
    case 4:
      return UShortToText(pen.style, value);
    default:
      return LongToText(kxDrawGetLXtoPX(canvas, pen.width), value);
  }
}

STDMETHODIMP CMT_GV_TYPE_shapeGob::SetPropertyValue(int32_t id, IKcString* value) {
  if (id < 0 || id > 5) return CMT_GV_TYPE_positionGob::SetPropertyValue(id, value);
  if (id == 0) return E_ACCESSDENIED;
  GvPainterContext* painter = context();
  HWND canvas = painter ? painter->canvas : nullptr;
  if (!canvas || !gob()) return S_OK;
  if (id == 1 || id == 2) {
    KXDrawBrushInfo brush{};
    kxDrawGetBrush(canvas, kxDrawGetGobBrush(canvas, gob()), &brush);
    uint32_t colour = brush.color;
    uint16_t hatch = brush.style;
    if (id == 1) colour = static_cast<uint32_t>(ParseLong(painter, value));
    else hatch = ParseUShort(painter, value);
    // A transparent colour on a solid brush makes the brush transparent; elsewhere the
    // colour is used without its transparent bit.
    if ((colour & kTransparent) && hatch == 6) hatch = 7;
    else colour &= ~kTransparent;
    kxDrawSetGobBrush(canvas, gob(), kxDrawBrush(canvas, hatch, colour));
    pgvSetToolbarColors(painter, 1, colour, painter->bar.colours[1][1]);
    return S_OK;
  }
  pgvSetPenPart(painter, gob(), id == 3 ? GvPenPart::kColour : id == 4 ? GvPenPart::kStyle : GvPenPart::kWidth, value);
  return S_OK;
}

STDMETHODIMP CMT_GV_TYPE_shapeGob::GetPropertyExpression(int32_t id, IKcString** expression) {
  if (id < 0 || id > 5) return CMT_GV_TYPE_positionGob::GetPropertyExpression(id, expression);
  if (!expression) return E_POINTER;
  *expression = nullptr;
  wchar_t** field = ExpressionField(id);
  return ExprTextOrDenied(field ? *field : nullptr, expression);
}

STDMETHODIMP CMT_GV_TYPE_shapeGob::SetPropertyExpression(int32_t id, IKcString* expression) {
  if (id < 0 || id > 5) return CMT_GV_TYPE_positionGob::SetPropertyExpression(id, expression);
  wchar_t** field = ExpressionField(id);
  if (!field) return E_ACCESSDENIED;
  ReplacePoolText(context(), field, expression);
  return S_OK;
}

STDMETHODIMP CMT_GV_TYPE_shapeGob::AttachPropertyList(IKX_PropertyList* list, int32_t) {
  pen_.Attach(list, PenStyle());
  return S_OK;
}

STDMETHODIMP CMT_GV_TYPE_shapeGob::OnPropertyChanged(IKX_PropertyList*, IKX_Property* item, int32_t) {
  if (!pen_.IsStyleItem(item)) return S_OK;
  IKcString* value = pgvItemValue(item);
  SetPropertyValue(4, value);
  if (value) value->Release();
  pen_.StyleApplied(this, PenStyle());
  return S_OK;
}

// ---- the three shapes

CMT_GV_TYPE_ovalGob::CMT_GV_TYPE_ovalGob(GvPainterContext* context, GvControlRecord* record, KXDrawGob* gob)
    : CMT_GV_TYPE_shapeGob(context, record, gob) {
  systemTypeId_ = 351;
}
CMT_GV_TYPE_ovalGob::CMT_GV_TYPE_ovalGob(IKcServiceSite* services, HWND control, IKcString* name)
    : CMT_GV_TYPE_shapeGob(services, control, name) {
  systemTypeId_ = 351;
}

CMT_GV_TYPE_rectGob::CMT_GV_TYPE_rectGob(GvPainterContext* context, GvControlRecord* record, KXDrawGob* gob)
    : CMT_GV_TYPE_shapeGob(context, record, gob) {
  systemTypeId_ = 352;
}
CMT_GV_TYPE_rectGob::CMT_GV_TYPE_rectGob(IKcServiceSite* services, HWND control, IKcString* name)
    : CMT_GV_TYPE_shapeGob(services, control, name) {
  systemTypeId_ = 352;
}

CMT_GV_TYPE_roundRectGob::CMT_GV_TYPE_roundRectGob(GvPainterContext* context, GvControlRecord* record, KXDrawGob* gob)
    : CMT_GV_TYPE_shapeGob(context, record, gob) {
  systemTypeId_ = 353;
  AddCornerProperties();
}
CMT_GV_TYPE_roundRectGob::CMT_GV_TYPE_roundRectGob(IKcServiceSite* services, HWND control, IKcString* name)
    : CMT_GV_TYPE_shapeGob(services, control, name) {
  systemTypeId_ = 353;
  AddCornerProperties();
}

void CMT_GV_TYPE_roundRectGob::AddCornerProperties() {
  AddPropertyText(L"EllipseHeight", 6,
                  L"DataType=Long\tGroup=General\tOrder=0\tStyle=Number\tLabel=Ellipse "
                  L"Height\tHelp=911\tMin=-2147483648\tMax=2147483647");
  AddPropertyText(L"EllipseWidth", 7,
                  L"DataType=Long\tGroup=General\tOrder=0\tStyle=Number\tLabel=Ellipse "
                  L"Width\tHelp=911\tMin=-2147483648\tMax=2147483647");
}

STDMETHODIMP CMT_GV_TYPE_roundRectGob::GetPropertyValue(int32_t id, IKcString** value) {
  if (id != 6 && id != 7) return CMT_GV_TYPE_shapeGob::GetPropertyValue(id, value);
  if (!value) return E_POINTER;
  *value = nullptr;
  HWND canvas = context() ? context()->canvas : nullptr;
  RECT corner = {};
  if (canvas && gob()) kxDrawGetGobRoundRect(canvas, gob(), &corner);
  return LongToText(id == 6 ? corner.top : corner.left, value);
}

STDMETHODIMP CMT_GV_TYPE_roundRectGob::SetPropertyValue(int32_t id, IKcString* value) {
  if (id != 6 && id != 7) return CMT_GV_TYPE_shapeGob::SetPropertyValue(id, value);
  GvPainterContext* painter = context();
  HWND canvas = painter ? painter->canvas : nullptr;
  const int32_t number = ParseLong(painter, value);
  if (!canvas || !gob()) return S_OK;
  RECT rect = {}, corner = {};
  kxDrawGetGobRect(canvas, gob(), &rect);
  kxDrawGetGobRoundRect(canvas, gob(), &corner);
  const int32_t width = id == 7 ? number : corner.left;
  const int32_t height = id == 6 ? number : corner.top;
  kxDrawSetRoundRectCoord(canvas, gob(), rect.left, rect.top, rect.right, rect.bottom, width, height);
  return S_OK;
}

STDMETHODIMP CMT_GV_TYPE_roundRectGob::GetPropertyExpression(int32_t id, IKcString** expression) {
  if (id != 6 && id != 7) return CMT_GV_TYPE_shapeGob::GetPropertyExpression(id, expression);
  if (expression) *expression = nullptr;
  return E_ACCESSDENIED;
}

STDMETHODIMP CMT_GV_TYPE_roundRectGob::SetPropertyExpression(int32_t id, IKcString* expression) {
  if (id != 6 && id != 7) return CMT_GV_TYPE_shapeGob::SetPropertyExpression(id, expression);
  return E_ACCESSDENIED;
}

// ---- the exported factories

extern "C" HRESULT __stdcall PGV_MTCreateOval(IKcServiceSite* services, HWND control, IKcString* name,
                                              IMT_TypeQuery** type) {
  return pgvMakeWindowType<CMT_GV_TYPE_ovalGob>(services, control, name, type);
}

extern "C" HRESULT __stdcall PGV_MTCreateRect(IKcServiceSite* services, HWND control, IKcString* name,
                                              IMT_TypeQuery** type) {
  return pgvMakeWindowType<CMT_GV_TYPE_rectGob>(services, control, name, type);
}

extern "C" HRESULT __stdcall PGV_MTCreateRoundRect(IKcServiceSite* services, HWND control, IKcString* name,
                                                   IMT_TypeQuery** type) {
  return pgvMakeWindowType<CMT_GV_TYPE_roundRectGob>(services, control, name, type);
}
