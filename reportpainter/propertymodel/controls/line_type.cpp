// The line's property type.
#include "propertymodel/controls/line_type.h"

#include <cmath>

#include "canvas/kxdraw.h"
#include "layout/control_kinds.h"
#include "layout/painter_bar.h"
#include "propertymodel/controls/pen_items.h"
#include "propertymodel/type_factory.h"
#include "propertymodel/value_text.h"

using namespace gvprop;

namespace {

// Exposes a line to the property list through its two end points, its pen and its background
// colour. Values are read from the gob on the canvas and written straight back to it, while
// expressions go to text fields of the control record. Pen writes all pass through pgvSetPenPart,
// which keeps style and width consistent. When the user edits the style item in an attached list,
// the change is applied first and the pen is then read back, so that pen_ can show or hide the
// width item. The constant serves both ways: it is the value reported for a transparent background
// and the bit tested when a colour is written.
constexpr uint32_t kTransparent = 0x20000000;

// The positioned kind's rectangle rows and the background mode have no value on a line.
bool Refused(int32_t id) { return (id >= 269 && id <= 272) || id == 305; }

}  // namespace

CMT_GV_TYPE_lineGob::CMT_GV_TYPE_lineGob(GvPainterContext* context, GvControlRecord* record, KXDrawGob* gob)
    : CMT_GV_TYPE_positionGob(context, record, gob, 0, 0) {
  KcStringCreate(L"Gridvale_line", &helpTopic_);
  AddLineProperties();
  systemTypeId_ = 321;
}

CMT_GV_TYPE_lineGob::CMT_GV_TYPE_lineGob(IKcServiceSite* services, HWND control, IKcString* name)
    : CMT_GV_TYPE_positionGob(services, control, name, 0, 0) {
  KcStringCreate(L"Gridvale_line", &helpTopic_);
  AddLineProperties();
  systemTypeId_ = 321;
}

// Both constructors call this, so the two ways of creating the type offer the same rows. The ids
// pair the axes, 301 and 302 for X, 303 and 304 for Y, and the accessors rely on that pairing when
// they apply the band offset to the Ys.
void CMT_GV_TYPE_lineGob::AddLineProperties() {
  AddPropertyEx(L"X1", 301, 5920, GV_VARIABLE_UNIT_SCALED);
  AddPropertyEx(L"Y1", 303, 5921, GV_VARIABLE_UNIT_SCALED);
  AddPropertyEx(L"X2", 302, 5922, GV_VARIABLE_UNIT_SCALED);
  AddPropertyEx(L"Y2", 304, 5923, GV_VARIABLE_UNIT_SCALED);
  AddProperty(L"background.mode", 305, 5924);
  AddProperty(L"background.color", 306, 5925);
  AddProperty(L"Pen.Color", 307, 5926);
  AddProperty(L"Pen.Style", 308, 5927);
  AddProperty(L"Pen.Width", 309, 5928);
}

int CMT_GV_TYPE_lineGob::PenStyle() const {
  HWND canvas = context() ? context()->canvas : nullptr;
  // Without a canvas or gob the answer is 0, the solid style, so the width item stays visible.
  if (!canvas || !gob()) return 0;
  KXDrawPenInfo pen{};
  kxDrawGetPen(canvas, kxDrawGetGobPen(canvas, gob()), &pen);
  return pen.style;
}

wchar_t** CMT_GV_TYPE_lineGob::ExpressionField(int32_t id) const {
  GvControlRecord* object = record();
  if (!object) return nullptr;
  switch (id) {
    case 301:
      return &object->xExpression;
    case 302:
      // A line has no width or height of its own, so the second end point borrows those two
      // expression fields: X2 uses the width's and Y2 the height's.
      return &object->widthExpression;
    case 303:
      return &object->yExpression;
    case 304:
      return &object->heightExpression;
    default:
      break;
  }
  const wchar_t* name = id == 307 ? L"pen.color" : id == 308 ? L"pen.style" : id == 309 ? L"pen.width" : nullptr;
  // Pen fields sit at a position that depends on the kind. Ids without a name here, such as 306,
  // keep index -1 and yield null, and the bound check keeps the index inside kindExpressions.
  const int index = name ? pgvKindFieldIndex(object->kind, name) : -1;
  return index >= 0 && index < GV_KIND_FIELDS ? &object->kindExpressions[index] : nullptr;
}

STDMETHODIMP CMT_GV_TYPE_lineGob::GetPropertyValue(int32_t id, IKcString** value) {
  // Refused is tested first because 269 to 272 lie outside 301 to 309 and would otherwise reach
  // the base class, which treats them as a rectangle.
  if (!Refused(id) && (id < 301 || id > 309)) return CMT_GV_TYPE_positionGob::GetPropertyValue(id, value);
  if (!value) return E_POINTER;
  *value = nullptr;
  if (Refused(id)) return E_ACCESSDENIED;
  GvPainterContext* painter = context();
  HWND canvas = painter ? painter->canvas : nullptr;
  // With nothing on the canvas the call succeeds and leaves the value null.
  if (!canvas || !gob()) return S_OK;
  KXDrawPenInfo pen{};
  KXDrawBkInfo bk{};
  kxDrawGetPen(canvas, kxDrawGetGobPen(canvas, gob()), &pen);
  kxDrawGetBk(canvas, kxDrawGetGobBk(canvas, gob()), &bk);
  RECT rect = {};
  kxDrawGetGobRect(canvas, gob(), &rect);
  const int32_t start = kxDrawGetSectionStart(canvas, kxDrawGetSection(canvas, gob()));
  wchar_t text[64] = L"";
  switch (id) {
    case 301:
    case 302:
      FormatPosition(text, 64, id == 301 ? rect.left : rect.right, painter->units);
      return TextOrEmpty(text, value);
    case 303:
    case 304:
      // Canvas coordinates run through all bands, so the band's start is taken off: a top of 5000
      // in a band starting at 3000 is shown as 2000.
      FormatPosition(text, 64, (id == 303 ? rect.top : rect.bottom) - start, painter->units);
      return TextOrEmpty(text, value);
    case 306:
      return LongToText(bk.mode == 1 ? static_cast<int32_t>(kTransparent) : static_cast<int32_t>(bk.color), value);
    case 307:
      return LongToText(static_cast<int32_t>(pen.color), value);
    case 308:
      return ShortToText(static_cast<int16_t>(pen.style), value);
    default:
      // Id 309 ends here. The canvas keeps the width in logical units, while the property is in
      // pixels.
      return ShortToText(static_cast<int16_t>(kxDrawGetLXtoPX(canvas, pen.width)), value);
  }
}

STDMETHODIMP CMT_GV_TYPE_lineGob::SetPropertyValue(int32_t id, IKcString* value) {
  if (!Refused(id) && (id < 301 || id > 309)) return CMT_GV_TYPE_positionGob::SetPropertyValue(id, value);
  if (Refused(id)) return E_ACCESSDENIED;
  GvPainterContext* painter = context();
  HWND canvas = painter ? painter->canvas : nullptr;
  if (!canvas || !gob()) return S_OK;
  if (id >= 301 && id <= 304) {
    // In units 2 and 3 the typed number is scaled by 1000, so 2.5 becomes 2500. The fraction left
    // after scaling is cut towards zero: with factor 1, 12.7 gives 12 and -12.7 gives -12.
    const double factor = painter->units == 2 || painter->units == 3 ? 1000.0 : 1.0;
    auto number = static_cast<int32_t>(std::trunc(static_cast<double>(ParseFloat(painter, value)) * factor));
    RECT rect = {};
    kxDrawGetGobRect(canvas, gob(), &rect);
    // Reverses the subtraction in GetPropertyValue: 2000 typed for a band starting at 3000 is
    // stored as 5000.
    if (id == 303 || id == 304) number += kxDrawGetSectionStart(canvas, kxDrawGetSection(canvas, gob()));
    // The three coordinates not being set keep their current values, so one end point moves along
    // one axis and the other end stays put. The ends are not sorted here.
    int32_t x1 = rect.left, y1 = rect.top, x2 = rect.right, y2 = rect.bottom;
    if (id == 301) x1 = number;
    else if (id == 302) x2 = number;
    else if (id == 303) y1 = number;
    else y2 = number;
    kxDrawSetLineCoord(canvas, gob(), x1, y1, x2, y2);
    return S_OK;
  }
  if (id == 306) {
    const auto colour = static_cast<uint32_t>(ParseLong(painter, value));
    // The transparent bit selects mode 1, the same mode GetPropertyValue reports as transparent.
    kxDrawSetGobBk(canvas, gob(), kxDrawBkgrnd(canvas, (colour & kTransparent) ? 1 : 0, colour));
    pgvSetToolbarColors(painter, 1, colour, painter->bar.colours[1][1]);
    return S_OK;
  }
  pgvSetPenPart(painter, gob(),
                id == 307   ? GvPenPart::kColour
                : id == 308 ? GvPenPart::kStyle
                            : GvPenPart::kWidth,
                value);
  return S_OK;
}

STDMETHODIMP CMT_GV_TYPE_lineGob::GetPropertyExpression(int32_t id, IKcString** expression) {
  // The background colour, 306, is an own value but has no expression field here, so its
  // expression is left to the base class.
  if (!Refused(id) && (id < 301 || id > 309 || id == 306))
    return CMT_GV_TYPE_positionGob::GetPropertyExpression(id, expression);
  if (!expression) return E_POINTER;
  *expression = nullptr;
  wchar_t** field = Refused(id) ? nullptr : ExpressionField(id);
  return ExprTextOrDenied(field ? *field : nullptr, expression);
}

STDMETHODIMP CMT_GV_TYPE_lineGob::SetPropertyExpression(int32_t id, IKcString* expression) {
  if (!Refused(id) && (id < 301 || id > 309 || id == 306))
    return CMT_GV_TYPE_positionGob::SetPropertyExpression(id, expression);
  wchar_t** field = Refused(id) ? nullptr : ExpressionField(id);
  // Null covers three cases: a refused id, no record, or a kind without that pen field.
  if (!field) return E_ACCESSDENIED;
  ReplacePoolText(context(), field, expression);
  return S_OK;
}

STDMETHODIMP CMT_GV_TYPE_lineGob::AttachPropertyList(IKX_PropertyList* list, int32_t multiple) {
  // For a multiple selection no items are kept, since one line's pen style cannot decide the width
  // item's visibility for several controls.
  if (multiple) return S_OK;
  pen_.Attach(list, PenStyle());
  return S_OK;
}

STDMETHODIMP CMT_GV_TYPE_lineGob::OnPropertyChanged(IKX_PropertyList*, IKX_Property* item, int32_t) {
  if (!pen_.IsStyleItem(item)) return S_OK;
  IKcString* value = pgvItemValue(item);
  SetPropertyValue(308, value);
  if (value) value->Release();
  // PenStyle reads the canvas again rather than trusting the chosen value, because pgvSetPenPart
  // may have changed it: choosing 0 while the pen colour is transparent is written as style 5.
  // This must therefore follow SetPropertyValue.
  pen_.StyleApplied(this, PenStyle());
  return S_OK;
}

extern "C" HRESULT __stdcall PGV_MTCreateLine(IKcServiceSite* services, HWND control, IKcString* name,
                                              IMT_TypeQuery** type) {
  return pgvMakeWindowType<CMT_GV_TYPE_lineGob>(services, control, name, type);
}
