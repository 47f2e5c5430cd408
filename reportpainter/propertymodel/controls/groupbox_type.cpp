// The group box's property type.
#include "propertymodel/controls/groupbox_type.h"

#include <cwchar>

#include "kxsystem.h"
#include "layout/control_kinds.h"
#include "layout/painter_bar.h"
#include "propertymodel/value_text.h"

using namespace gvprop;

// Reads and writes a group box's properties by numeric id, for plain values and for expressions.
// Each accessor offers an id first to the font rows, then to the accessibility rows, then to its
// own cases; ids outside the group box's set go to the base class. Caption and border live on the
// canvas, while the right-to-left switch is kept in the record and mirrored to the canvas. The
// font ids 304 to 314 continue directly after the own ids 301 to 303, so one range test from 301
// to 314 covers both, and a new row must keep that range unbroken.
const GvFontRowIds CMT_GV_TYPE_groupBoxGob::kFontIds = {309, 304, 305, 310, 311, 312, 313, 314, 306, 307, 308, 0};

CMT_GV_TYPE_groupBoxGob::CMT_GV_TYPE_groupBoxGob(GvPainterContext* context, GvControlRecord* record, KXDrawGob* gob)
    : CMT_GV_TYPE_positionGob(context, record, gob, 1, 2), font_(kFontIds, 2) {
  KcStringCreate(L"Gridvale_groupbox", &helpTopic_);
  if (context) font_.Refresh(context->canvas, gob);
  AddProperty(L"border", 302, 4630);
  AddProperty(L"Text", 301, 4631);
  AddProperty(L"RightToLeft", 303, 4632);
  font_.Register(this);
  gvaccess::Register(this);
  systemTypeId_ = 313;
}

STDMETHODIMP CMT_GV_TYPE_groupBoxGob::GetPropertyValue(int32_t id, IKcString** value) {
  if (!value) return E_POINTER;
  *value = nullptr;
  HWND canvas = context() ? context()->canvas : nullptr;
  // The font rows are refreshed before each read, so that font_.Get does not answer from an
  // earlier state of the gob.
  font_.Refresh(canvas, gob());
  HRESULT result = S_OK;
  if (font_.Get(id, canvas, gob(), value, &result)) return result;
  if (gvaccess::Get(id, record(), value, &result)) return result;
  switch (id) {
    case 301:
      return TextOrEmpty(canvas && gob() ? kxDrawGetText(canvas, gob()) : nullptr, value);
    case 302:
      return ShortToText(static_cast<int16_t>(canvas && gob() ? kxDrawGetTextAccent(canvas, gob()) : 0), value);
    case 303:
      // This comes from the record, not the canvas, so it can be read without a canvas; with no
      // record the answer is "0".
      return KcStringCreate(record() && (record()->flagByte & 0x80) ? L"1" : L"0", value);
    default:
      return CMT_GV_TYPE_positionGob::GetPropertyValue(id, value);
  }
}

STDMETHODIMP CMT_GV_TYPE_groupBoxGob::SetPropertyValue(int32_t id, IKcString* value) {
  const bool own = (id >= 301 && id <= 314) || gvaccess::Has(id);
  if (!own) return CMT_GV_TYPE_positionGob::SetPropertyValue(id, value);
  GvPainterContext* painter = context();
  GvControlRecord* object = record();
  // Own ids need both painter and record. A missing canvas is tolerated further down, where just
  // the canvas call is skipped.
  if (!painter || !object) return E_FAIL;
  HRESULT result = S_OK;
  if (font_.Set(id, painter, gob(), value, &result)) return result;
  if (gvaccess::Set(id, painter, object, value, &result)) return result;
  HWND canvas = painter->canvas;
  switch (id) {
    case 301: {
      const wchar_t* text = TakeText(painter, value);
      if (canvas) kxDrawSetTextString(canvas, gob(), text, 1);
      SySetPaneText(painter, painter->frame, text, 1);
      return S_OK;
    }
    case 302: {
      const uint16_t border = ParseUShort(painter, value);
      if (canvas) kxDrawSetTextAccent(canvas, gob(), border, 0);
      pgvShowBorderKind(painter, 0, border);
      return S_OK;
    }
    case 303: {
      // Just the exact text "1" switches it on; "yes" or "true" switches it off.
      const bool on = wcscmp(TextOf(value), L"1") == 0;
      if (on) object->flagByte |= 0x80;
      else object->flagByte &= static_cast<uint8_t>(~0x80);
      if (canvas) kxDrawSetGroupBoxRTOL(canvas, gob(), on ? 1 : 0);
      painter->modified = 1;
      return S_OK;
    }
    default:
      return CMT_GV_TYPE_positionGob::SetPropertyValue(id, value);
  }
}

namespace {
wchar_t** BorderField(GvControlRecord* record) {
  // The position of "border" depends on the record's kind, so it is looked up each time; a
  // negative index means the kind has no such field.
  const int at = record ? pgvKindFieldIndex(record->kind, L"border") : -1;
  return at < 0 ? nullptr : &record->kindExpressions[at];
}
}  // namespace

STDMETHODIMP CMT_GV_TYPE_groupBoxGob::GetPropertyExpression(int32_t id, IKcString** expression) {
  if (!((id >= 301 && id <= 314) || id == 266 || id == 267))
    return CMT_GV_TYPE_positionGob::GetPropertyExpression(id, expression);
  if (!expression) return E_POINTER;
  *expression = nullptr;
  HRESULT result = E_ACCESSDENIED;
  if (font_.GetExpression(id, record(), expression, &result)) return result;
  // The border's field holds what the report loaded: it reads, but is not written here.
  wchar_t** field = id == 302 ? BorderField(record()) : gvaccess::ExpressionField(id, record());
  return field ? ExprTextOrDenied(*field, expression) : E_ACCESSDENIED;
}

STDMETHODIMP CMT_GV_TYPE_groupBoxGob::SetPropertyExpression(int32_t id, IKcString* expression) {
  if (!((id >= 301 && id <= 314) || id == 266 || id == 267))
    return CMT_GV_TYPE_positionGob::SetPropertyExpression(id, expression);
  HRESULT result = E_ACCESSDENIED;
  if (font_.SetExpression(id, context(), record(), expression, &result)) return result;
  // Id 302 is looked up among the accessibility fields too, not through BorderField, which is what
  // keeps the loaded border expression from being replaced.
  wchar_t** field = gvaccess::ExpressionField(id, record());
  if (!field || !context()) return E_ACCESSDENIED;
  ReplacePoolText(context(), field, expression);
  return S_OK;
}
