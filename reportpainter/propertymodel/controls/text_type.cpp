// The text control's property type.
#include "propertymodel/controls/text_type.h"

#include <cwchar>

#include "kxsystem.h"
#include "layout/control_kinds.h"
#include "layout/painter_bar.h"
#include "layout/painter_utils.h"
#include "propertymodel/type_factory.h"
#include "propertymodel/value_text.h"

using namespace gvprop;

// The twelve font ids fill 305 to 316 but are listed by position, not by number, so 310 comes
// first. The ids left over in this class's block, 301 to 304, 317 and 318, are answered by the
// switches below.
const GvFontRowIds CMT_GV_TYPE_textGob::kFontIds = {310, 305, 306, 311, 312, 313, 314, 315, 307, 308, 309, 316};

// The commands do not rise with the code: 1 gives 1096 and 2 gives 1094, so the mapping has to
// stay a table and cannot be computed.
int32_t pgvAlignmentCommand(int32_t alignment) {
  switch (alignment) {
    case 1:
      return 1096;
    case 2:
      return 1094;
    case 3:
      return 1098;
    default:
      return 1092;
  }
}

void pgvDisableGridPlacement(GvPainterContext* context, IKX_PropertyList* list) {
  if (!context || !list || (context->style != 1 && context->style != 4)) return;
  for (const wchar_t* name : {L"X", L"Width"}) {
    IKcString* text = nullptr;
    if (FAILED(KcStringCreate(name, &text)) || !text) continue;
    IKX_Property* item = nullptr;
    list->FindProperty(text, &item);
    // The key is released before the item is tested, so the path that skips a missing item does
    // not leak it.
    text->Release();
    if (!item) continue;
    // In style 1 the Width item is found and released but stays as it was; in style 4 both names
    // reach SetEnabled(0).
    if (name[0] == L'X' || context->style == 4) item->SetEnabled(0);
    item->Release();
  }
}

CMT_GV_TYPE_textGob::CMT_GV_TYPE_textGob(GvPainterContext* context, GvControlRecord* record, KXDrawGob* gob)
    : CMT_GV_TYPE_positionGob(context, record, gob, 1, 2), font_(kFontIds, 2) {
  KcStringCreate(L"Gridvale_text", &helpTopic_);
  // The font is read from the canvas object, so this constructor refreshes it when there is a
  // context; the control-window constructor has no such step.
  if (context) font_.Refresh(context->canvas, gob);
  systemTypeId_ = 311;
  Register();
}

CMT_GV_TYPE_textGob::CMT_GV_TYPE_textGob(IKcServiceSite* services, HWND control, IKcString* name)
    : CMT_GV_TYPE_positionGob(services, control, name, 1, 2), font_(kFontIds, 2) {
  KcStringCreate(L"Gridvale_text", &helpTopic_);
  systemTypeId_ = 311;
  Register();
}

extern "C" HRESULT __stdcall PGV_MTCreateText(IKcServiceSite* services, HWND control, IKcString* name,
                                              IMT_TypeQuery** type) {
  return pgvMakeWindowType<CMT_GV_TYPE_textGob>(services, control, name, type);
}

// Both constructors end here, so both modes register the same rows. An id given here has to match
// its case in GetPropertyValue, SetPropertyValue and, where it can hold an expression,
// ExpressionField. The font and accessibility helpers add their own rows and are asked first when
// a value is read or written.
void CMT_GV_TYPE_textGob::Register() {
  AddProperty(L"border", 303, 4460);
  AddProperty(L"Alignment", 304, 4461);
  AddProperty(L"Text", 301, 4462);
  AddProperty(L"Height.AutoSize", 302, 4463);
  font_.Register(this);
  gvaccess::Register(this);
  AddProperty(L"Enabled", 317, 8542);
  AddProperty(L"FocusRectangle", 318, 8543);
}

STDMETHODIMP CMT_GV_TYPE_textGob::GetPropertyValue(int32_t id, IKcString** value) {
  if (!value) return E_POINTER;
  *value = nullptr;
  GvPainterContext* painter = context();
  HWND canvas = painter ? painter->canvas : nullptr;
  // Font values are taken from the canvas object anew on each read, so this has to come before
  // font_.Get.
  font_.Refresh(canvas, gob());
  HRESULT result = S_OK;
  // A true return means the helper has dealt with the id and left its outcome in `result`, which
  // may be a failure; false passes the id on to the next one.
  if (font_.Get(id, canvas, gob(), value, &result)) return result;
  if (gvaccess::Get(id, record(), value, &result)) return result;
  GvControlRecord* object = record();
  switch (id) {
    case 301:
      return TextOrEmpty(canvas && gob() ? kxDrawGetText(canvas, gob()) : nullptr, value);
    case 302:
      return FlagToYesNo(object, GV_RECORD_HEIGHT_AUTOSIZE, value);
    case 303:
      // Without a canvas or an object the border reads as 0, and so does the alignment below.
      return ShortToText(static_cast<int16_t>(canvas && gob() ? kxDrawGetTextAccent(canvas, gob()) : 0), value);
    case 304:
      return ShortToText(static_cast<int16_t>(canvas && gob() ? kxDrawGetTextAlign(canvas, gob()) : 0), value);
    case 317:
      // This switch is bit 0x40 of flagByte, not one of the record's flags, and a missing record
      // reads as "no".
      return KcStringCreate(object && (object->flagByte & 0x40) ? L"yes" : L"no", value);
    case 318:
      return FlagToYesNo(object, GV_RECORD_FOCUS_RECTANGLE, value);
    default:
      return CMT_GV_TYPE_positionGob::GetPropertyValue(id, value);
  }
}

STDMETHODIMP CMT_GV_TYPE_textGob::SetPropertyValue(int32_t id, IKcString* value) {
  GvPainterContext* painter = context();
  GvControlRecord* object = record();
  const bool own = (id >= 301 && id <= 318) || gvaccess::Has(id);
  // Foreign ids go to the base before the painter and record are tested, so the E_FAIL below
  // concerns this class's own ids and the accessibility ids.
  if (!own) return CMT_GV_TYPE_positionGob::SetPropertyValue(id, value);
  if (!painter || !object) return E_FAIL;
  HRESULT result = S_OK;
  if (font_.Set(id, painter, gob(), value, &result)) return result;
  if (gvaccess::Set(id, painter, object, value, &result)) return result;
  HWND canvas = painter->canvas;
  switch (id) {
    case 301: {
      // The one text taken here goes both to the canvas object and to the painter's frame, which
      // keeps the two alike.
      const wchar_t* text = TakeText(painter, value);
      if (canvas) kxDrawSetTextString(canvas, gob(), text, 1);
      SySetPaneText(painter, painter->frame, text, 1);
      return S_OK;
    }
    case 302:
      ParseFlag(painter, object, value, GV_RECORD_HEIGHT_AUTOSIZE);
      // The painter carries its own copy of the auto-size switch in bit 0x20000. It is set from
      // the record's flag after parsing, not from the value text, so the two agree whatever
      // ParseFlag made of the text.
      if (object->flags & GV_RECORD_HEIGHT_AUTOSIZE) painter->flags |= 0x20000u;
      else painter->flags &= ~0x20000u;
      return S_OK;
    case 303: {
      const uint16_t border = ParseUShort(painter, value);
      if (canvas) kxDrawSetTextAccent(canvas, gob(), border, 0);
      pgvShowBorderKind(painter, 1, border);
      return S_OK;
    }
    case 304: {
      const uint16_t alignment = ParseUShort(painter, value);
      if (canvas) kxDrawSetTextAlign(canvas, gob(), alignment);
      // The bar stores the command, not the code: the value "2" is written to the canvas as 2 and
      // kept here as 1094, which the buttons are then updated from.
      painter->bar.alignment = pgvAlignmentCommand(alignment);
      pgvUpdateAlignButtons(painter, painter->bar.alignment);
      return S_OK;
    }
    case 317:
      // The match is exact: "yes" sets the bit and every other text, "Yes" included, clears it.
      if (wcscmp(TextOf(value), L"yes") == 0) object->flagByte |= 0x40;
      else object->flagByte &= static_cast<uint8_t>(~0x40);
      painter->modified = 1;
      return S_OK;
    case 318:
      ParseFlag(painter, object, value, GV_RECORD_FOCUS_RECTANGLE);
      return S_OK;
    default:
      return CMT_GV_TYPE_positionGob::SetPropertyValue(id, value);
  }
}

// Gives the address of the record's own pointer, so that SetPropertyExpression can replace the
// text in place. Null means that the id has no expression or that there is no record, and both
// callers turn it into E_ACCESSDENIED.
wchar_t** CMT_GV_TYPE_textGob::ExpressionField(int32_t id) const {
  GvControlRecord* object = record();
  if (!object) return nullptr;
  if (font_.Has(id)) return font_.ExpressionField(id, object);
  if (gvaccess::Has(id)) return gvaccess::ExpressionField(id, object);
  switch (id) {
    case 301:
      return &object->kindTexts[0];
    case 303: {
      // The slot of the border expression depends on the record's kind, so it is looked up by
      // name; a negative index means the kind has no such field.
      const int at = pgvKindFieldIndex(object->kind, L"border");
      return at < 0 ? nullptr : &object->kindExpressions[at];
    }
    case 317:
      return &object->enabledExpression;
    default:
      return nullptr;
  }
}

namespace {
// The ids whose expression the text kind answers itself (the rest go to the base).
bool OwnExpression(int32_t id) { return (id >= 301 && id <= 318) || id == 266 || id == 267; }
}  // namespace

STDMETHODIMP CMT_GV_TYPE_textGob::GetPropertyExpression(int32_t id, IKcString** expression) {
  // Own ids without a slot, such as 302, 304 and 318, end in E_ACCESSDENIED below and are not
  // handed to the base.
  if (!OwnExpression(id)) return CMT_GV_TYPE_positionGob::GetPropertyExpression(id, expression);
  if (!expression) return E_POINTER;
  *expression = nullptr;
  wchar_t** field = ExpressionField(id);
  return field ? ExprTextOrDenied(*field, expression) : E_ACCESSDENIED;
}

STDMETHODIMP CMT_GV_TYPE_textGob::SetPropertyExpression(int32_t id, IKcString* expression) {
  if (!OwnExpression(id)) return CMT_GV_TYPE_positionGob::SetPropertyExpression(id, expression);
  wchar_t** field = ExpressionField(id);
  // Writing needs the context as well as the slot, because ReplacePoolText works through the
  // painter; reading above does without it.
  if (!field || !context()) return E_ACCESSDENIED;
  ReplacePoolText(context(), field, expression);
  return S_OK;
}

STDMETHODIMP CMT_GV_TYPE_textGob::AttachPropertyList(IKX_PropertyList* list, int32_t) {
  pgvDisableGridPlacement(context(), list);
  return S_OK;
}
