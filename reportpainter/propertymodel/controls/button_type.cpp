// The button's property type.
#include "propertymodel/controls/button_type.h"

#include <cwchar>
#include <string>

#include "kxsystem.h"
#include "layout/control_kinds.h"
#include "layout/registered_services.h"
#include "propertymodel/value_text.h"

using namespace gvprop;

// Serves a button's properties from two places: the canvas object holds caption, action, picture
// and text alignment, while the switches are bits in the record's flag byte, some of them also
// passed to the canvas. Value calls offer each id to the font rows, then the accessibility rows,
// then a switch, and fall back to the position type. A write may also change the original-size
// state and the placement afterwards. The property list part keeps references to the Filename and
// DefaultPicture rows, so that Filename is hidden while the default picture is in use.
const GvFontRowIds CMT_GV_TYPE_buttonGob::kFontIds = {315, 310, 311, 316, 317, 318, 319, 320, 312, 313, 314, 0};

namespace {

// The button's flag byte.
constexpr uint8_t kDefaultPicture = 0x80;
constexpr uint8_t kSuppressEvents = 0x40;
// The four bits share one byte and are independent: 0xA0 means default picture and enabled, with
// the other two off.
constexpr uint8_t kEnabled = 0x20;
constexpr uint8_t kOriginalSize = 0x10;

// Ids outside these ranges, such as width and height (271 and 272), go straight to the position
// type.
bool IsOwn(int32_t id) { return (id >= 301 && id <= 320) || (id >= 266 && id <= 268); }

// Gives the slot's address, so the same result serves reading and replacing. No record, or a kind
// without the field, gives null.
wchar_t** KindExpression(GvControlRecord* record, const wchar_t* name) {
  const int at = record ? pgvKindFieldIndex(record->kind, name) : -1;
  return at < 0 ? nullptr : &record->kindExpressions[at];
}

// The returned item carries a reference that the caller must release. Null covers a missing list,
// a failed name string and a row that is not found.
IKX_Property* Find(IKX_PropertyList* list, const wchar_t* name) {
  IKcString* text = nullptr;
  if (!list || FAILED(KcStringCreate(name, &text)) || !text) return nullptr;
  IKX_Property* item = nullptr;
  list->FindProperty(text, &item);
  text->Release();
  return item;
}

}  // namespace

CMT_GV_TYPE_buttonGob::CMT_GV_TYPE_buttonGob(GvPainterContext* context, GvControlRecord* record, KXDrawGob* gob)
    : CMT_GV_TYPE_positionGob(context, record, gob, 1, 5), font_(kFontIds, 5) {
  KcStringCreate(L"Gridvale_button", &helpTopic_);
  // Reads the font before any row is registered; without a context there is no canvas to read
  // from.
  if (context) font_.Refresh(context->canvas, gob);
  AddProperty(L"SuppressEventProcessing", 307, 4640);
  AddProperty(L"Enabled", 308, 8360);
  AddProperty(L"Text", 301, 4641);
  AddProperty(L"HTextAlign", 305, 4642);
  AddProperty(L"VTextAlign", 306, 4643);
  AddProperty(L"Action", 302, 4644);
  AddProperty(L"DefaultPicture", 303, 4645);
  AddProperty(L"Filename", 304, 4646);
  AddProperty(L"OriginalSize", 309, 4647);
  font_.Register(this);
  gvaccess::Register(this);
  systemTypeId_ = 314;
}

CMT_GV_TYPE_buttonGob::~CMT_GV_TYPE_buttonGob() {
  if (filename_) filename_->Release();
  if (defaultPicture_) defaultPicture_->Release();
}

STDMETHODIMP CMT_GV_TYPE_buttonGob::GetPropertyValue(int32_t id, IKcString** value) {
  if (!value) return E_POINTER;
  *value = nullptr;
  HWND canvas = context() ? context()->canvas : nullptr;
  // Without a canvas the object is treated as absent too, so the cases below fall back to empty
  // text or 0 instead of calling the canvas.
  KXDrawGob* object = canvas ? gob() : nullptr;
  font_.Refresh(canvas, object);
  HRESULT result = S_OK;
  if (font_.Get(id, canvas, object, value, &result)) return result;
  if (gvaccess::Get(id, record(), value, &result)) return result;
  // With no record every switch reads as "no".
  const uint8_t flags = record() ? record()->flagByte : 0;
  // The bit test binds tighter than the conditional, so this picks the text by whether the bit is
  // set.
  auto yesNo = [&](uint8_t bit) { return KcStringCreate(flags & bit ? L"yes" : L"no", value); };
  switch (id) {
    case 301:
      return TextOrEmpty(object ? kxDrawGetText(canvas, object) : nullptr, value);
    case 302:
      return ShortToText(static_cast<int16_t>(object ? kxDrawGetButtonAction(canvas, object) : 0), value);
    case 303:
      return yesNo(kDefaultPicture);
    case 304:
      return TextOrEmpty(object ? kxDrawGetButtonPictureFile(canvas, object) : nullptr, value);
    case 305:
      return ShortToText(static_cast<int16_t>(object ? kxDrawGetButtonHTextAlign(canvas, object) : 0), value);
    case 306:
      return ShortToText(static_cast<int16_t>(object ? kxDrawGetButtonVTextAlign(canvas, object) : 0), value);
    case 307:
      return yesNo(kSuppressEvents);
    case 308:
      return yesNo(kEnabled);
    case 309:
      return yesNo(kOriginalSize);
    default:
      return CMT_GV_TYPE_positionGob::GetPropertyValue(id, value);
  }
}

// Handles ids accepted by IsOwn. A missing painter or record fails the call before anything is
// touched, so the code below uses both without further checks.
HRESULT CMT_GV_TYPE_buttonGob::SetOwnValue(int32_t id, IKcString* value) {
  GvPainterContext* painter = context();
  GvControlRecord* object = record();
  if (!painter || !object) return E_FAIL;
  HRESULT result = S_OK;
  if (font_.Set(id, painter, gob(), value, &result)) return result;
  if (gvaccess::Set(id, painter, object, value, &result)) return result;
  HWND canvas = painter->canvas;
  // Null without a canvas; the switches are then still stored in the record, and only the canvas
  // calls are skipped.
  KXDrawGob* shown = canvas ? gob() : nullptr;
  // Exactly "yes" sets a switch, any other text clears it.
  auto setSwitch = [&](uint8_t bit) {
    // The comparison respects case, so "Yes" counts as off. Only the given bit changes: switching
    // off 0x80 in 0x90 leaves 0x10.
    const bool on = wcscmp(TextOf(value), L"yes") == 0;
    if (on) object->flagByte |= bit;
    else object->flagByte &= static_cast<uint8_t>(~bit);
    painter->modified = 1;
    return on;
  };
  switch (id) {
    case 301: {
      const wchar_t* text = TakeText(painter, value);
      if (shown) kxDrawSetTextString(canvas, shown, text, 1);
      // The frame's text pane follows the caption even when no canvas object is there to receive
      // it.
      SySetPaneText(painter, painter->frame, text, 1);
      return S_OK;
    }
    case 302: {
      const uint16_t action = ParseUShort(painter, value);
      if (shown) kxDrawSetButtonAction(canvas, shown, action);
      return S_OK;
    }
    case 303: {
      const bool on = setSwitch(kDefaultPicture);
      if (shown) {
        // The file picture is dropped whichever way the switch goes, before the canvas is told
        // whether to use the default one.
        kxDrawSetPicture(canvas, shown, nullptr, 0, 0);
        kxDrawSetDefaultPicture(canvas, shown, on ? 1 : 0);
      }
      return S_OK;
    }
    case 304: {
      const wchar_t* file = TakeText(painter, value);
      if (shown) kxDrawSetPicture(canvas, shown, file, 0, 0);
      return S_OK;
    }
    case 305:
    case 306: {
      const uint16_t align = ParseUShort(painter, value);
      if (shown && id == 305) kxDrawSetButtonHTextAlign(canvas, shown, align);
      if (shown && id == 306) kxDrawSetButtonVTextAlign(canvas, shown, align);
      return S_OK;
    }
    case 307:
      // Kept in the record only; the canvas is not told about it.
      setSwitch(kSuppressEvents);
      return S_OK;
    case 308: {
      const bool on = setSwitch(kEnabled);
      if (shown) kxDrawSetEnabled(canvas, shown, on ? 1 : 0);
      return S_OK;
    }
    case 309:
      // Only the bit is stored here. SetPropertyValue resizes the button afterwards, once it sees
      // the bit set.
      setSwitch(kOriginalSize);
      return S_OK;
    default:
      return CMT_GV_TYPE_positionGob::SetPropertyValue(id, value);
  }
}

STDMETHODIMP CMT_GV_TYPE_buttonGob::SetPropertyValue(int32_t id, IKcString* value) {
  const HRESULT result = IsOwn(id) ? SetOwnValue(id, value) : CMT_GV_TYPE_positionGob::SetPropertyValue(id, value);
  // Kept at the picture's own size: the size follows the picture; a width, height or
  // caption given by hand ends that.
  GvControlRecord* object = record();
  GvPainterContext* painter = context();
  // The bit is tested after the write, so turning id 309 off ends here and leaves the button at
  // its present size, while turning it on continues to the resize.
  if (!object || !painter || !(object->flagByte & kOriginalSize)) return result;
  if (id == 309 && painter->canvas && gob()) kxDrawButtonPictureSize(painter->canvas, gob());
  // Id 309 is left out, or switching the property on would clear it again at once. A new caption
  // with flags 0x90 leaves 0x80.
  if (id == 271 || id == 272 || id == 301) object->flagByte &= static_cast<uint8_t>(~kOriginalSize);
  // The button's own rectangle, not the last drag's, is kept inside its band and the report.
  if (id == 309 || id == 271 || id == 272 || id == 301) pgvCheckPlacementOf(painter, gob());
  return result;
}

// Finds where an id's expression is stored: font and accessibility ids ask their helpers, the
// caption uses the first kind text, Enabled has a field of its own, and the others go by name. Ids
// 303, 307 and 309 have no slot and give null, which both expression methods answer with
// E_ACCESSDENIED.
wchar_t** CMT_GV_TYPE_buttonGob::ExpressionField(int32_t id) const {
  GvControlRecord* object = record();
  if (!object) return nullptr;
  if (font_.Has(id)) return font_.ExpressionField(id, object);
  if (gvaccess::Has(id)) return gvaccess::ExpressionField(id, object);
  switch (id) {
    case 301:
      return &object->kindTexts[0];
    case 302:
      return KindExpression(object, L"action");
    case 304:
      return KindExpression(object, L"filename");
    case 305:
      return KindExpression(object, L"htextalign");
    case 306:
      return KindExpression(object, L"vtextalign");
    case 308:
      return &object->enabledExpression;
    default:
      return nullptr;
  }
}

STDMETHODIMP CMT_GV_TYPE_buttonGob::GetPropertyExpression(int32_t id, IKcString** expression) {
  // Id 268 is one of the button's ids for values, but its expression belongs to the position type.
  if (!IsOwn(id) || id == 268) return CMT_GV_TYPE_positionGob::GetPropertyExpression(id, expression);
  if (!expression) return E_POINTER;
  *expression = nullptr;
  wchar_t** field = ExpressionField(id);
  return field ? ExprTextOrDenied(*field, expression) : E_ACCESSDENIED;
}

STDMETHODIMP CMT_GV_TYPE_buttonGob::SetPropertyExpression(int32_t id, IKcString* expression) {
  if (!IsOwn(id) || id == 268) return CMT_GV_TYPE_positionGob::SetPropertyExpression(id, expression);
  wchar_t** field = ExpressionField(id);
  // The context is needed because the replacement text is stored in the painter's pool.
  if (!field || !context()) return E_ACCESSDENIED;
  ReplacePoolText(context(), field, expression);
  return S_OK;
}

STDMETHODIMP CMT_GV_TYPE_buttonGob::AttachPropertyList(IKX_PropertyList* list, int32_t) {
  // The list may be attached more than once, so the references from the previous attachment are
  // given up before new ones are taken.
  if (filename_) filename_->Release();
  if (defaultPicture_) defaultPicture_->Release();
  filename_ = Find(list, L"Filename");
  defaultPicture_ = Find(list, L"DefaultPicture");
  // Brings the row into line with the stored switch at once; later changes arrive through
  // OnPropertyChanged.
  if (filename_ && record() && (record()->flagByte & kDefaultPicture)) filename_->SetVisible(0);
  return S_OK;
}

STDMETHODIMP CMT_GV_TYPE_buttonGob::OnPropertyChanged(IKX_PropertyList*, IKX_Property* item, int32_t) {
  if (!item || !filename_ || !record()) return S_OK;
  IKcString* name = nullptr;
  item->GetName(&name);
  // The row is recognised by name, ignoring case, and the name string is released before any of
  // the returns that follow.
  const bool isDefaultPicture = name && _wcsicmp(TextOf(name), L"DefaultPicture") == 0;
  if (name) name->Release();
  if (!isDefaultPicture) return S_OK;
  // Reads the switch from the record, not from the item, so the new value must already be stored
  // when this notification arrives.
  if (record()->flagByte & kDefaultPicture) {
    filename_->SetVisible(0);
    return S_OK;
  }
  // The default picture is now off: the row comes back with a single blank as its value, since the
  // file picture was dropped when the switch was written.
  filename_->SetVisible(1);
  IKcString* blank = nullptr;
  if (SUCCEEDED(KcStringCreate(L" ", &blank)) && blank) {
    filename_->SetValueAsString(blank);
    blank->Release();
  }
  // The report forgets its picture file.
  const std::wstring text = std::wstring(TypeNameText()) + L".filename=''";
  // For a button whose type name text is b_1, the statement sent is b_1.filename=''. The local
  // string owns the characters, so the pointer is valid only during this call.
  pgvSendModifyText(context(), text.c_str(), 0);
  return S_OK;
}
