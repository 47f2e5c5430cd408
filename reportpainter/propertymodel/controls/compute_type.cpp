// The computed field's property type.
#include "propertymodel/controls/compute_type.h"

#include <cwchar>
#include <cwctype>

#include "canvas/canvas_module.h"
#include "kxcommon/kc_pool.h"
#include "kxsystem.h"
#include "layout/control_kinds.h"
#include "layout/expression_check.h"
#include "layout/painter_bar.h"
#include "layout/painter_utils.h"
#include "layout/registered_services.h"
#include "propertymodel/controls/text_type.h"
#include "propertymodel/property_variable.h"
#include "propertymodel/type_factory.h"
#include "propertymodel/value_text.h"

using namespace gvprop;

// The values follow the field order of GvFontRowIds, not numeric order: face is 319, height 314,
// and the escapement comes last with 325. They must stay within the range IsOwn accepts, because
// SetPropertyValue hands an id outside it to the base class before font_.Set can see it.
const GvFontRowIds CMT_GV_TYPE_computeGob::kFontIds = {319, 314, 315, 320, 321, 322, 323, 324, 316, 317, 318, 325};

namespace {

// Decides whether an id is handled here or goes straight to the base class when written or when
// its expression is asked for. The range also takes in numbers without a row of their own, such as
// 306; for these the value switches fall through to the base class, while the expression methods
// answer E_ACCESSDENIED.
bool IsOwn(int32_t id) { return (id >= 301 && id <= 328) || (id >= 266 && id <= 268); }

// A null or empty text counts as blank, since the loop then has nothing to test.
bool Blank(const wchar_t* text) {
  for (; text && *text; ++text)
    if (!iswspace(*text)) return false;
  return true;
}

// Returns the address of the record's slot, not its text, so a caller can free the old pool text
// and put a new one in place. Null means there is no record or its kind lacks the attribute; a
// slot that exists may still hold null, so callers test both.
wchar_t** KindValue(GvControlRecord* record, const wchar_t* name) {
  const int at = record ? pgvKindFieldIndex(record->kind, name) : -1;
  return at < 0 ? nullptr : &record->kindValues[at];
}
// The expression of an attribute sits at the same index as its value, in a parallel array.
wchar_t** KindExpression(GvControlRecord* record, const wchar_t* name) {
  const int at = record ? pgvKindFieldIndex(record->kind, name) : -1;
  return at < 0 ? nullptr : &record->kindExpressions[at];
}

// Gives null when the list has no such item or the name string cannot be made. A found item is
// kept in a member and released later through Drop.
IKX_Property* Find(IKX_PropertyList* list, const wchar_t* name) {
  IKcString* text = nullptr;
  if (!list || FAILED(KcStringCreate(name, &text)) || !text) return nullptr;
  IKX_Property* item = nullptr;
  list->FindProperty(text, &item);
  text->Release();
  return item;
}

void Show(IKX_Property* item, const wchar_t* text) {
  IKcString* value = nullptr;
  if (!item || FAILED(KcStringCreate(text ? text : L"", &value)) || !value) return;
  item->SetValueAsString(value);
  value->Release();
}

// Takes the pointer by reference and clears it, so dropping the same member again, as a repeated
// attach or the destructor may do, does not release it twice.
void Drop(IKX_Property*& item) {
  if (item) item->Release();
  item = nullptr;
}

}  // namespace

CMT_GV_TYPE_computeGob::CMT_GV_TYPE_computeGob(GvPainterContext* context, GvControlRecord* record, KXDrawGob* gob)
    : CMT_GV_TYPE_positionGob(context, record, gob, 1, 3), font_(kFontIds, 3) {
  KcStringCreate(L"Gridvale_computed", &helpTopic_);
  if (context) font_.Refresh(context->canvas, gob);
  if (context && record && record->source) {
    // The stored expression is checked at once so that the first format menu and sample line suit
    // its result type. An invalid expression leaves the type at 0, so the next accepted expression
    // with a nonzero type counts as a change and resets the format.
    const uint16_t type = pgvIsExpressionValid(context, record->source);
    resultType_ = type == GV_EXPR_INVALID ? 0 : type;
  }
  systemTypeId_ = 316;
  Register();
}

// No record is at hand here, so neither the font nor an expression is read: resultType_ keeps its
// initial 0.
CMT_GV_TYPE_computeGob::CMT_GV_TYPE_computeGob(IKcServiceSite* services, HWND control, IKcString* name)
    : CMT_GV_TYPE_positionGob(services, control, name, 1, 3), font_(kFontIds, 3) {
  KcStringCreate(L"Gridvale_computed", &helpTopic_);
  systemTypeId_ = 316;
  Register();
}

extern "C" HRESULT __stdcall PGV_MTCreateCompute(IKcServiceSite* services, HWND control, IKcString* name,
                                                 IMT_TypeQuery** type) {
  return pgvMakeWindowType<CMT_GV_TYPE_computeGob>(services, control, name, type);
}

// Width.AutoSize only in the painter's grid and tree styles.
void CMT_GV_TYPE_computeGob::Register() {
  AddProperty(L"Alignment", 304, 4461);
  AddProperty(L"Height.AutoSize", 302, 4463);
  if (context() && (context()->style == 1 || context()->style == 9)) AddProperty(L"Width.AutoSize", 328, 4546);
  AddProperty(L"border", 303, 4460);
  AddProperty(L"Expression", 301, 4547);
  AddProperty(L"Enabled", 326, 8542);
  AddProperty(L"FocusRectangle", 327, 8543);
  font_.Register(this);
  AddProperty(L"Format", 305, 4548);
  gvaccess::Register(this);
}

CMT_GV_TYPE_computeGob::~CMT_GV_TYPE_computeGob() {
  Drop(sample_);
  Drop(expressionItem_);
}

wchar_t** CMT_GV_TYPE_computeGob::FormatField() const { return KindValue(record(), L"format"); }

STDMETHODIMP CMT_GV_TYPE_computeGob::GetPropertyValue(int32_t id, IKcString** value) {
  if (!value) return E_POINTER;
  *value = nullptr;
  HWND canvas = context() ? context()->canvas : nullptr;
  // The font is read again from the canvas object before each value is answered, so a font changed
  // there by other means shows in the rows.
  font_.Refresh(canvas, gob());
  HRESULT result = S_OK;
  if (font_.Get(id, canvas, gob(), value, &result)) return result;
  if (gvaccess::Get(id, record(), value, &result)) return result;
  GvControlRecord* object = record();
  // The cases below use the record without testing it, and this line makes that possible: an own
  // id without a record answers S_OK with a null value. The font and accessibility rows were
  // already answered above and do not reach it.
  if (!object && IsOwn(id)) return S_OK;
  switch (id) {
    case 301:
      return TextOrEmpty(object->source, value);
    case 302:
      return FlagToYesNo(object, GV_RECORD_HEIGHT_AUTOSIZE, value);
    case 303:
      // The border is read from the canvas object rather than from the record's borderValue;
      // without a canvas or an object it reads as 0.
      return ShortToText(static_cast<int16_t>(canvas && gob() ? kxDrawGetTextAccent(canvas, gob()) : 0), value);
    case 304:
      return ShortToText(object->alignment, value);
    case 305: {
      wchar_t** format = FormatField();
      return TextOrEmpty(format ? *format : nullptr, value);
    }
    case 307:
    case 308:
      return E_ACCESSDENIED;
    case 326:
      return KcStringCreate(object->flagByte & 0x40 ? L"yes" : L"no", value);
    case 327:
      return FlagToYesNo(object, GV_RECORD_FOCUS_RECTANGLE, value);
    case 328: {
      wchar_t** width = KindValue(object, L"width.autosize");
      // A kind without this field and a field never set both read as 0.
      return ShortToText(static_cast<int16_t>(width && *width ? LeadingNumber(*width) : 0), value);
    }
    default:
      return CMT_GV_TYPE_positionGob::GetPropertyValue(id, value);
  }
}

// Replaces the record's format and refreshes the sample line. A null or empty format clears the
// field to null, which differs from a failed copy: in that case the method returns with the old
// format still in place.
void CMT_GV_TYPE_computeGob::StoreFormat(const wchar_t* format) {
  GvPainterContext* painter = context();
  wchar_t** field = FormatField();
  if (!painter || !field) return;
  wchar_t* copy = format && format[0] ? KcPoolStrDup(painter->pool, format, painter->subPool) : nullptr;
  if (format && format[0] && !copy) return;
  // The old text is freed after the new copy exists, so the field never points to freed memory,
  // even if the caller passed the stored format itself.
  if (*field) KcPoolFree(painter->pool, *field);
  *field = copy;
  painter->modified = 1;
  ShowSample();
}

void CMT_GV_TYPE_computeGob::ShowSample() {
  if (!sample_ || !context()) return;
  wchar_t** format = FormatField();
  // The sample is a pool text that belongs to this method and is freed once the list item has been
  // given it. A null sample shows as an empty line.
  wchar_t* sample = FormatSample(format ? *format : nullptr, resultType_);
  Show(sample_, sample ? sample : L"");
  if (sample) KcPoolFree(context()->pool, sample);
}

// Both ways of entering an expression, typed text and the dialog, end here after their check. The
// text is not checked again, so a caller must pass only an accepted expression together with its
// type.
void CMT_GV_TYPE_computeGob::TakeExpression(const wchar_t* text, uint16_t type) {
  GvPainterContext* painter = context();
  GvControlRecord* object = record();
  if (!painter || !object) return;
  wchar_t* copy = KcPoolStrDup(painter->pool, text, painter->subPool);
  if (!copy) return;
  if (object->source) KcPoolFree(painter->pool, object->source);
  object->source = copy;
  painter->modified = 1;
  if (type != resultType_) {
    // The type must be stored before StoreFormat runs, because that call redraws the sample line
    // from resultType_. For example, going from a string result to another type replaces the
    // format with "[General]" and rebuilds the menu; a new expression of the same type leaves the
    // user's format alone.
    resultType_ = type;
    StoreFormat(L"[General]");
    if (keptItem_) {
      BuildFormatEditMenu(L"[General]", resultType_);
      Show(keptItem_, L"[General]");
    }
  }
  if (painter->canvas && gob()) kxDrawSetTextString(painter->canvas, gob(), object->source, 0);
}

// A rejected expression still answers S_OK: the record stays unchanged and the status line carries
// the message. The caller must have made sure that the painter context is not null.
HRESULT CMT_GV_TYPE_computeGob::SetExpressionText(const wchar_t* text) {
  GvPainterContext* painter = context();
  GvExpressionCheck* check = pgvNewExpressionCheck(painter);
  bool valid = false;
  uint16_t type = 0;
  if (check && !Blank(text)) {
    check->text = text;
    valid = GveCheckExpression(check->report, text, GVE_EXPR_ANY, check->error, 256) == 1;
    if (valid) {
      wchar_t ignored[2];
      // The first check accepts a result of any type; this second one asks whether the result is a
      // string. An expression giving a number passes the first and fails the second, so it becomes
      // GV_EXPR_TYPE_OTHER. The second check's message goes to a tiny scratch buffer and is
      // ignored.
      type = GveCheckExpression(check->report, text, GVE_EXPR_STRING, ignored, 2) == 1 ? GV_EXPR_TYPE_STRING
                                                                                       : GV_EXPR_TYPE_OTHER;
    }
  }
  if (!valid) {
    // The checker's own message is shown when there is one, otherwise the general message, as for
    // a blank text that was never sent to the checker. This must come before the check is freed,
    // because the message lives inside it.
    if (check && check->error[0]) SyStatusText(painter->ide, kxgvd::Module(), 3230, SY_STATUS_ERROR, check->error);
    else SyStatusText(painter->ide, kxgvd::Module(), 3766, SY_STATUS_ERROR);
    pgvFreeExpressionCheck(painter, check);
    return S_OK;
  }
  pgvFreeExpressionCheck(painter, check);
  TakeExpression(text, type);
  SyStatusText(painter->ide, kxgvd::Module(), 3600, 0);
  PublishRefresh(painter);
  return S_OK;
}

STDMETHODIMP CMT_GV_TYPE_computeGob::SetPropertyValue(int32_t id, IKcString* value) {
  if (!IsOwn(id)) return CMT_GV_TYPE_positionGob::SetPropertyValue(id, value);
  GvPainterContext* painter = context();
  GvControlRecord* object = record();
  // Unlike reading, writing any own row needs both the painter and the record, and this includes
  // the font rows that change the canvas object.
  if (!painter || !object) return E_FAIL;
  HRESULT result = S_OK;
  if (font_.Set(id, painter, gob(), value, &result)) return result;
  if (gvaccess::Set(id, painter, object, value, &result)) return result;
  HWND canvas = painter->canvas;
  switch (id) {
    case 301:
      return SetExpressionText(TakeText(painter, value));
    case 302:
      ParseFlag(painter, object, value, GV_RECORD_HEIGHT_AUTOSIZE);
      // The painter's flag follows the bit now stored in the record, not the text passed in, so
      // the two agree whatever ParseFlag made of that text.
      if (object->flags & GV_RECORD_HEIGHT_AUTOSIZE) painter->flags |= 0x20000u;
      else painter->flags &= ~0x20000u;
      return S_OK;
    case 303: {
      const uint16_t border = ParseUShort(painter, value);
      // One border value goes to four places: the canvas object, which is what a later read
      // returns, the record, the painter's bar and the border tool. Leaving one out would let them
      // disagree.
      if (canvas) kxDrawSetTextAccent(canvas, gob(), border, 0);
      object->borderValue = static_cast<int16_t>(border);
      painter->bar.border = pgvBorderCommand(border);
      pgvShowBorderKind(painter, 2, border);
      return S_OK;
    }
    case 304: {
      const uint16_t alignment = ParseUShort(painter, value);
      object->alignment = static_cast<int16_t>(alignment);
      painter->bar.alignment = pgvAlignmentCommand(alignment);
      pgvUpdateAlignButtons(painter, painter->bar.alignment);
      return S_OK;
    }
    case 305:
      // The record keeps the format a Format edit gives, so that undo and redo of the edit
      // change the report as well as the list.
      StoreFormat(TakeText(painter, value));
      return S_OK;
    case 307:
    case 308:
      return E_ACCESSDENIED;
    case 326:
      // The comparison is exact and case-sensitive: "yes" sets the bit, while any other text,
      // "Yes" included, clears it.
      if (wcscmp(TextOf(value), L"yes") == 0) object->flagByte |= 0x40;
      else object->flagByte &= static_cast<uint8_t>(~0x40);
      painter->modified = 1;
      return S_OK;
    case 327:
      ParseFlag(painter, object, value, GV_RECORD_FOCUS_RECTANGLE);
      return S_OK;
    case 328: {
      wchar_t** width = KindValue(object, L"width.autosize");
      if (!width) return E_ACCESSDENIED;
      // The text is parsed and written back as a decimal number, so the record holds a plain
      // number rather than the text as typed.
      const std::wstring text = std::to_wstring(ParseUShort(painter, value));
      wchar_t* copy = KcPoolStrDup(painter->pool, text.c_str(), painter->subPool);
      if (!copy) return E_OUTOFMEMORY;
      if (*width) KcPoolFree(painter->pool, *width);
      *width = copy;
      return S_OK;
    }
    default:
      return CMT_GV_TYPE_positionGob::SetPropertyValue(id, value);
  }
}

// Null means that the row takes no conditional expression, which the callers turn into
// E_ACCESSDENIED; alignment (304) is one such row. Border and format are looked up among the
// kind's attributes, whereas the enabled expression is a field of the record itself.
wchar_t** CMT_GV_TYPE_computeGob::ExpressionField(int32_t id) const {
  GvControlRecord* object = record();
  if (!object) return nullptr;
  if (font_.Has(id)) return font_.ExpressionField(id, object);
  if (gvaccess::Has(id)) return gvaccess::ExpressionField(id, object);
  switch (id) {
    case 303:
      return KindExpression(object, L"border");
    case 305:
      return KindExpression(object, L"format");
    case 326:
      return &object->enabledExpression;
    default:
      return nullptr;
  }
}

STDMETHODIMP CMT_GV_TYPE_computeGob::GetPropertyExpression(int32_t id, IKcString** expression) {
  // The role (268) is an own id for its value, but its expression is left to the base class, since
  // gvaccess has a field just for the name and description.
  if (!IsOwn(id) || id == 268) return CMT_GV_TYPE_positionGob::GetPropertyExpression(id, expression);
  if (!expression) return E_POINTER;
  *expression = nullptr;
  wchar_t** field = ExpressionField(id);
  return field ? ExprTextOrDenied(*field, expression) : E_ACCESSDENIED;
}

STDMETHODIMP CMT_GV_TYPE_computeGob::SetPropertyExpression(int32_t id, IKcString* expression) {
  if (!IsOwn(id) || id == 268) return CMT_GV_TYPE_positionGob::SetPropertyExpression(id, expression);
  wchar_t** field = ExpressionField(id);
  if (!field || !context()) return E_ACCESSDENIED;
  ReplacePoolText(context(), field, expression);
  return S_OK;
}

STDMETHODIMP CMT_GV_TYPE_computeGob::AttachPropertyList(IKX_PropertyList* list, int32_t) {
  // The items of the previous list are released before anything else, so a call with a null list
  // simply detaches the type.
  Drop(expressionItem_);
  Drop(keptItem_);
  Drop(sample_);
  if (!list) return S_OK;
  expressionItem_ = Find(list, L"Expression");
  keptItem_ = Find(list, L"Format");
  wchar_t** format = FormatField();
  if (keptItem_) {
    BuildFormatEditMenu(format ? *format : nullptr, resultType_);
    Show(keptItem_, format && *format ? *format : L"");
  }
  wchar_t descriptor[257] = L"";
  LoadStringW(kxgvd::Module(), 4545, descriptor, 257);
  IKcString* name = nullptr;
  IKcString* description = nullptr;
  // If either string cannot be made, the sample line is not added, sample_ stays null and
  // ShowSample does nothing. Both strings start as null so that the releases below also work after
  // a failure halfway.
  if (SUCCEEDED(KcStringCreate(L"SampleFormat", &name)) && SUCCEEDED(KcStringCreate(descriptor, &description)))
    list->AddProperty(name, description, &sample_);
  if (name) name->Release();
  if (description) description->Release();
  ShowSample();
  pgvDisableGridPlacement(context(), list);
  return S_OK;
}

STDMETHODIMP CMT_GV_TYPE_computeGob::OnPropertyChanged(IKX_PropertyList*, IKX_Property* item, int32_t) {
  if (!item || !keptItem_) return S_OK;
  IKcString* name = nullptr;
  item->GetName(&name);
  const bool isFormat = name && _wcsicmp(TextOf(name), L"Format") == 0;
  if (name) name->Release();
  if (!isFormat) return S_OK;
  IKcString* value = nullptr;
  keptItem_->GetValueAsString(&value);
  // The record and sample are updated first, then the value is applied through the base class. The
  // string is released only after StoreFormat has made its own pool copy.
  StoreFormat(value ? TextOf(value) : nullptr);
  if (value) value->Release();
  ApplyItemValue(keptItem_);
  return S_OK;
}

namespace {
bool IsItem(IKX_Property* item, const wchar_t* wanted) {
  IKcString* name = nullptr;
  if (item) item->GetName(&name);
  const bool same = name && _wcsicmp(TextOf(name), wanted) == 0;
  if (name) name->Release();
  return same;
}
}  // namespace

STDMETHODIMP CMT_GV_TYPE_computeGob::OnPropertyCommand(IKX_PropertyList*, IKX_Property* item, intptr_t, intptr_t,
                                                       int32_t) {
  GvPainterContext* painter = context();
  GvControlRecord* object = record();
  if (!painter || !object || !IsItem(item, L"Expression")) return S_OK;
  GvExpressionCheck* check = pgvNewExpressionCheck(painter);
  // The dialog works on a copy, so cancelling it leaves the record's expression untouched. The
  // dialog may also put a different text in its place through the pointer it is given.
  wchar_t* start = KcPoolStrDup(painter->pool, object->source ? object->source : L"", painter->subPool);
  wchar_t* text = start;
  const int answer = pgvComputeExpressionDialog(painter, painter->viewWindow, check, &text);
  pgvFreeExpressionCheck(painter, check);
  if (answer == 1 && text) {
    // The dialog's text is checked once more, and a result that is invalid or 0 is dropped without
    // touching the list or the record.
    const uint16_t type = pgvIsExpressionValid(painter, text);
    if (type != GV_EXPR_INVALID && type != 0) {
      Show(expressionItem_ ? expressionItem_ : item, text);
      TakeExpression(text, type);
      PublishRefresh(painter);
    }
  }
  // If the dialog returned a new text, both blocks are freed; if it kept the original, text equals
  // start and only the second line frees it. Without the comparison the same block would be freed
  // twice.
  if (text && text != start) KcPoolFree(painter->pool, text);
  if (start) KcPoolFree(painter->pool, start);
  return S_OK;
}

HRESULT CMT_GV_TYPE_computeGob::GetPropertyText(IKX_Property* item, IKcString** text) {
  if (!text) return S_OK;
  *text = nullptr;
  if (!IsItem(item, L"Format")) return S_OK;
  wchar_t** field = ExpressionField(305);
  if (field) ExprTextOrDenied(*field, text);
  return S_OK;
}

namespace {

// The owner's text of an item: the computed field's, when the one type shown is the
// painter's current control and that is a computed field.
HRESULT ComputeText(GvPainterContext* context, IUnknown* object, IKX_Property* item, IKcString** text) {
  IMT_TypeQuery* type = nullptr;
  if (!context || !object || FAILED(object->QueryInterface(IID_IMT_TypeQuery, reinterpret_cast<void**>(&type))) ||
      !type)
    return S_OK;
  // Other property types answer the same interface, so the cast picks out the computed field. The
  // result is another pointer to the same object and holds no reference of its own, which is why
  // the release comes after its last use.
  auto* compute = dynamic_cast<CMT_GV_TYPE_computeGob*>(type);
  if (compute && compute->record() && compute->record()->kind == GV_KIND_COMPUTE && compute->gob() &&
      context->currentControl == compute->gob())
    compute->GetPropertyText(item, text);
  type->Release();
  return S_OK;
}

// Registers the computed field's text with the list's owner when the module loads.
const int kTextRegistered = (pgvSetPropertyTextSource(&ComputeText), 1);

}  // namespace

// Finds the registered variable of the Format row by its id and lets it run the expression dialog.
// The refresh is published only when that variable was found.
STDMETHODIMP CMT_GV_TYPE_computeGob::OnPropertyEdit(IKX_Property* item) {
  if (!IsItem(item, L"Format")) return S_OK;
  for (CMT_GV_VARIABLE* variable : variables())
    if (variable->id() == 305) {
      variable->EditExpression(0);
      PublishRefresh(context());
      break;
    }
  return S_OK;
}
