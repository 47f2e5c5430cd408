// The picture's property type.
#include "propertymodel/controls/picture_type.h"

#include <cwchar>
#include <string>

#include "canvas/kxdraw.h"
#include "kxcommon/kc_pool.h"
#include "layout/control_kinds.h"
#include "layout/painter_bar.h"
#include "propertymodel/controls/font_rows.h"
#include "propertymodel/type_factory.h"
#include "propertymodel/value_text.h"

using namespace gvprop;

namespace {

// Serves a picture's properties, whose state is split between the canvas gob and the control
// record. File name and transparent colour are written to both, because the canvas draws from one
// and the report is written from the other. The original-size and enabled switches are bits of the
// record's flag byte, and expressions are text fields of the record. Every write that reaches the
// gob ends in KeepOriginalSize, which either restores the bitmap's own size or drops the switch
// once width or height has been set. This constant is a whole value meaning that no colour is
// transparent, compared for equality rather than tested as a bit.
constexpr uint32_t kNoTransparentColour = 0x20000000;
// The group box uses the same bit of flagByte for right-to-left, so the meaning of the byte
// depends on the control's kind.
constexpr uint8_t kOriginalSize = 0x80;
constexpr uint8_t kEnabled = 0x40;

// Id 304 is a gap in the range and falls through to the base class.
bool Own(int32_t id) { return (id >= 301 && id <= 309 && id != 304) || gvaccess::Has(id); }

// The record's kind field of a name, or null.
wchar_t** KindValue(GvControlRecord* record, const wchar_t* name) {
  const int index = record ? pgvKindFieldIndex(record->kind, name) : -1;
  // The upper bound keeps an index from the kind's table inside kindValues; callers must accept
  // null.
  return index >= 0 && index < GV_KIND_FIELDS ? &record->kindValues[index] : nullptr;
}

void ReplaceRecordText(GvPainterContext* context, wchar_t** field, const wchar_t* text) {
  if (!context || !field) return;
  // The old text is freed before the new one is copied, so the text passed in must not be the
  // field's own string. Empty text is stored as null.
  if (*field) KcPoolFree(context->pool, *field);
  *field = text && text[0] ? KcPoolStrDup(context->pool, text, context->subPool) : nullptr;
}

}  // namespace

CMT_GV_TYPE_bitmapGob::CMT_GV_TYPE_bitmapGob(GvPainterContext* context, GvControlRecord* record, KXDrawGob* gob)
    : CMT_GV_TYPE_positionGob(context, record, gob, 0, 0) {
  KcStringCreate(L"Gridvale_picture", &helpTopic_);
  systemTypeId_ = 315;
  Register();
}

CMT_GV_TYPE_bitmapGob::CMT_GV_TYPE_bitmapGob(IKcServiceSite* services, HWND control, IKcString* name)
    : CMT_GV_TYPE_positionGob(services, control, name, 0, 0) {
  KcStringCreate(L"Gridvale_picture", &helpTopic_);
  systemTypeId_ = 315;
  Register();
}

// Shared by both constructors, so they offer the same rows. The words given as true and false in a
// row's description are the texts the accessors exchange, so the two places must change together:
// Invert uses 1 and 0, OriginalSize yes and no.
void CMT_GV_TYPE_bitmapGob::Register() {
  AddPropertyText(
      L"Invert", 301,
      L"DataType=boolean\tGroup=General\tOrder=0\tStyle=Boolean\ttrue=1\tfalse=0\tLabel=Invert Image\tHelp=");
  AddProperty(L"border", 302, 4460);
  AddPropertyText(L"Filename", 303,
                  L"DataType=string\tGroup=General\tOrder=0\tStyle=File\tHelp=\tUI=Picture\tItems=All "
                  L"Images(*.bmp;*.gif;*.jpg;*.jpeg;*.png;*.rle;*.wmf)|*.bmp;*.gif;*.jpg;*.jpeg;*.png;*.rle;*.wmf|"
                  L"Bitmap(*.bmp)|*.bmp|GIF(*.gif)|*.gif|JPG(*.jpg;*.jpeg)|*.jpg|PNG(*.png)|*.png|RunLengthEncode(*."
                  L"rle)|*.rle|Windows Metafile(*.wmf)|*.wmf\tLabel=File Name");
  AddPropertyText(L"transparentcolor", 305,
                  L"DataType=Long\tGroup=General\tOrder=0\tStyle=EditText\tLabel=Transparent Color");
  AddPropertyText(L"transparency", 306,
                  L"DataType=Long\tGroup=General\tOrder=0\tStyle=Number\tUI=Slider\tLabel=Transparency\tMin=0\tMax="
                  L"100\tExpression=true");
  AddPropertyText(L"OriginalSize", 307,
                  L"DataType=boolean\tGroup=General\tOrder=0\tStyle=Boolean\tLabel=Original "
                  L"Size\ttrue=yes\tfalse=no\tHelp=");
  gvaccess::Register(this);
  AddProperty(L"Enabled", 308, 8542);
  AddProperty(L"FocusRectangle", 309, 8543);
}

wchar_t** CMT_GV_TYPE_bitmapGob::ExpressionField(int32_t id) const {
  GvControlRecord* object = record();
  if (!object) return nullptr;
  switch (id) {
    case 302: {
      const int index = pgvKindFieldIndex(object->kind, L"border");
      return index >= 0 && index < GV_KIND_FIELDS ? &object->kindExpressions[index] : nullptr;
    }
    case 306:
      // Of the transparency expressions, just the first element belongs to this property.
      return &object->transparencyExpressions[0];
    case 308:
      return &object->enabledExpression;
    default:
      // Own ids without a case above, such as 301 or 307, are passed on as well and have an
      // expression only if the accessibility rows know a field for them.
      return gvaccess::ExpressionField(id, object);
  }
}

STDMETHODIMP CMT_GV_TYPE_bitmapGob::GetPropertyValue(int32_t id, IKcString** value) {
  if (!Own(id)) return CMT_GV_TYPE_positionGob::GetPropertyValue(id, value);
  if (!value) return E_POINTER;
  *value = nullptr;
  HRESULT result = S_OK;
  // The accessibility rows need just the record, so they are answered before the canvas is
  // required.
  if (gvaccess::Get(id, record(), value, &result)) return result;
  GvPainterContext* painter = context();
  HWND canvas = painter ? painter->canvas : nullptr;
  GvControlRecord* object = record();
  // Missing canvas, gob or record is not an error: the call succeeds with a null value.
  if (!canvas || !gob() || !object) return S_OK;
  switch (id) {
    case 301:
      return ShortToText(static_cast<int16_t>(kxDrawGetBitmapInvert(canvas, gob())), value);
    case 302:
      return ShortToText(static_cast<int16_t>(kxDrawGetTextAccent(canvas, gob())), value);
    case 303:
      return TextOrEmpty(kxDrawGetText(canvas, gob()), value);
    case 305: {
      const uint32_t colour = kxDrawGetBitmapTransparentColor(canvas, gob());
      // No transparent colour is shown as empty text instead of the number behind the constant;
      // writing empty text back restores that state.
      return colour == kNoTransparentColour ? TextOrEmpty(L"", value) : LongToText(static_cast<int32_t>(colour), value);
    }
    case 306:
      return ShortToText(static_cast<int16_t>(kxDrawGetBitmapTransparency(canvas, gob())), value);
    case 307:
      return TextOrEmpty((object->flagByte & kOriginalSize) ? L"yes" : L"no", value);
    case 308:
      return TextOrEmpty((object->flagByte & kEnabled) ? L"yes" : L"no", value);
    default:
      return FlagToYesNo(object, GV_RECORD_FOCUS_RECTANGLE, value);
  }
}

STDMETHODIMP CMT_GV_TYPE_bitmapGob::SetPropertyValue(int32_t id, IKcString* value) {
  if (!Own(id)) {
    const HRESULT result = CMT_GV_TYPE_positionGob::SetPropertyValue(id, value);
    // Width and height belong to the base class, so the original-size rule has to run on this path
    // too, after the base class has handled the write.
    KeepOriginalSize(id);
    return result;
  }
  GvPainterContext* painter = context();
  HRESULT result = S_OK;
  if (gvaccess::Set(id, painter, record(), value, &result)) return result;
  HWND canvas = painter ? painter->canvas : nullptr;
  GvControlRecord* object = record();
  if (!canvas || !gob() || !object) return S_OK;
  switch (id) {
    case 301:
      kxDrawSetBitmapInvert(canvas, gob(), ParseInt(painter, value));
      break;
    case 302: {
      const uint16_t border = ParseUShort(painter, value);
      kxDrawSetTextAccent(canvas, gob(), border, 0);
      pgvShowBorderKind(painter, 0, border);
      break;
    }
    case 303: {
      const wchar_t* file = TakeText(painter, value);
      kxDrawSetTextString(canvas, gob(), file, 1);
      // The record's file is the one the report is written with.
      ReplaceRecordText(painter, &object->kindTexts[0], file);
      break;
    }
    case 305: {
      int length = 0;
      if (value) value->GetLength(&length);
      // Fewer than two characters mean no transparent colour. Empty text, a null value and a lone
      // "0" all clear it, while "255" is parsed as a colour.
      const uint32_t colour = length < 2 ? kNoTransparentColour : static_cast<uint32_t>(ParseLong(painter, value));
      kxDrawSetBitmapTransparentColor(canvas, gob(), colour);
      // The record's colour is the one the report is written with.
      wchar_t text[16] = L"";
      // The number is written signed, at most 11 characters as in "-2147483648", which fits the 16
      // with its terminator. Without a colour the text stays empty and the record's field becomes
      // null.
      if (colour != kNoTransparentColour) swprintf(text, 16, L"%d", static_cast<int32_t>(colour));
      ReplaceRecordText(painter, KindValue(object, L"transparentcolor"), text);
      painter->modified = 1;
      break;
    }
    case 306:
      kxDrawSetBitmapTransparency(canvas, gob(), ParseUShort(painter, value));
      break;
    case 307:
    case 308: {
      const uint8_t bit = id == 307 ? kOriginalSize : kEnabled;
      // Just the exact text "yes" sets the bit; anything else clears it and leaves the other bits
      // alone, so clearing 0x40 in 0xC0 leaves 0x80.
      if (wcscmp(TextOf(value), L"yes") == 0) object->flagByte |= bit;
      else object->flagByte &= static_cast<uint8_t>(~bit);
      painter->modified = 1;
      break;
    }
    default:
      ParseFlag(painter, object, value, GV_RECORD_FOCUS_RECTANGLE);
      break;
  }
  // For 307 this must come after the switch, because KeepOriginalSize looks at the bit just
  // stored.
  KeepOriginalSize(id);
  return S_OK;
}

void CMT_GV_TYPE_bitmapGob::KeepOriginalSize(int32_t id) {
  GvPainterContext* painter = context();
  GvControlRecord* object = record();
  // With the switch off there is nothing to keep, so turning it off leaves the picture at its
  // present size.
  if (!painter || !painter->canvas || !gob() || !object || !(object->flagByte & kOriginalSize)) return;
  // Setting 307 resizes the gob to the bitmap's own size. A write of 271 or 272 instead clears the
  // bit, so the size the user gave is not presented as the original one.
  if (id == 307) kxDrawBitmapOriginalSize(painter->canvas, gob());
  else if (id == 271 || id == 272) object->flagByte &= static_cast<uint8_t>(~kOriginalSize);
}

STDMETHODIMP CMT_GV_TYPE_bitmapGob::GetPropertyExpression(int32_t id, IKcString** expression) {
  // Id 268 is sent to the base class for expressions even if Own accepts it for values;
  // SetPropertyExpression makes the same exception, and the two must stay alike.
  if (!Own(id) || id == 268) return CMT_GV_TYPE_positionGob::GetPropertyExpression(id, expression);
  if (!expression) return E_POINTER;
  *expression = nullptr;
  wchar_t** field = ExpressionField(id);
  return ExprTextOrDenied(field ? *field : nullptr, expression);
}

STDMETHODIMP CMT_GV_TYPE_bitmapGob::SetPropertyExpression(int32_t id, IKcString* expression) {
  if (!Own(id) || id == 268) return CMT_GV_TYPE_positionGob::SetPropertyExpression(id, expression);
  wchar_t** field = ExpressionField(id);
  // An id without an expression field, or a missing record, is refused before any text is
  // replaced.
  if (!field) return E_ACCESSDENIED;
  ReplacePoolText(context(), field, expression);
  return S_OK;
}

extern "C" HRESULT __stdcall PGV_MTCreateBitmap(IKcServiceSite* services, HWND control, IKcString* name,
                                                IMT_TypeQuery** type) {
  return pgvMakeWindowType<CMT_GV_TYPE_bitmapGob>(services, control, name, type);
}
