// The common and the positioned object properties.
#include "propertymodel/gob_types.h"

#include <cmath>
#include <cwchar>
#include <string>

#include "canvas/canvas_module.h"
#include "canvas/kxdraw.h"
#include "kxcommon/kc_pool.h"
#include "kxmetamodel.h"
#include "kxsystem.h"
#include "layout/column_insert.h"
#include "layout/control_kinds.h"
#include "layout/expression_check.h"
#include "layout/layout_writer.h"
#include "layout/painter_utils.h"
#include "propertymodel/value_text.h"

using namespace gvprop;

namespace {

// Gates the HTML properties for both the offered list and the field lookups, so a kind added here
// gets both at once.
bool HasHtml(int kind) {
  return kind == GV_KIND_TEXT || kind == GV_KIND_COLUMN || kind == GV_KIND_PICTURE || kind == GV_KIND_COMPUTE;
}

// Does nothing without a painter context and its IDE, so callers need not test for them. A null
// argument is passed on as empty text.
void Status(GvPainterContext* context, UINT id, uint32_t flags, const wchar_t* argument = nullptr) {
  if (context && context->ide) SyStatusText(context->ide, kxgvd::Module(), id, flags, argument ? argument : L"");
}

// With keepEmpty an empty text is stored as an empty string; without it the field becomes null,
// which is how clearing an HTML value unsets it. The context and the field must not be null.
void ReplaceText(GvPainterContext* context, wchar_t** field, const wchar_t* text, bool keepEmpty) {
  if (*field) KcPoolFree(context->pool, *field);
  *field = nullptr;
  if (text && (text[0] || keepEmpty)) *field = KcPoolStrDup(context->pool, text, context->subPool);
  context->modified = 1;
}

// Keeps the low 32 bits and writes them as a signed number, so a color with its top bit set comes
// out negative.
HRESULT Number(long long value, IKcString** out) { return LongToText(static_cast<int32_t>(value), out); }

// The tooltip block index of a tooltip property id (278-288).
int TooltipIndex(int32_t id) {
  // Block index 4 belongs to no id, so the numbers jump after 281: id 281 gives 3, id 282 gives 5
  // and id 286 gives 9. Ids outside 278 to 288 give -1.
  static const int kIndex[] = {0, 1, 2, 3, 5, 6, 7, 8, 9, 10, 11};
  return id >= 278 && id <= 288 ? kIndex[id - 278] : -1;
}
// The background expression slot of a background property id (289-300).
int BackgroundSlot(int32_t id) {
  // Slot 0 belongs to the brush mode: id 289 gives 1, id 293 gives 5, id 294 gives 0 and id 295
  // gives 6. Reordering the ids would attach expressions to the wrong property.
  static const int kSlot[] = {1, 2, 3, 4, 5, 0, 6, 7, 8, 9, 10, 11};
  return id >= 289 && id <= 300 ? kSlot[id - 289] : -1;
}

// Id 289, the plain color, is not handled here because GetPropertyValue answers it from the
// object's background attribute. Keep the cases in step with SetBackgroundField.
int32_t BackgroundField(const KXDrawBackground& background, int32_t id) {
  switch (id) {
    case 290:
      return background.transparency;
    case 291:
      return static_cast<int32_t>(background.gradientColor);
    case 292:
      return background.gradientTransparency;
    case 293:
      return background.gradientAngle;
    case 294:
      return background.brushMode;
    case 295:
      return background.gradientRepetitionMode;
    case 296:
      return background.gradientRepetitionCount;
    case 297:
      return background.gradientRepetitionLength;
    case 298:
      return background.gradientFocus;
    case 299:
      return background.gradientScale;
    case 300:
      return background.gradientSpread;
    default:
      return 0;
  }
}

void SetBackgroundField(KXDrawBackground& background, int32_t id, int32_t value) {
  // The fields set from this keep just the low 16 bits of the number: 65537 is stored as 1. The
  // gradient color, repetition count and repetition length take the full value.
  const auto low = static_cast<int16_t>(value);
  switch (id) {
    case 290:
      background.transparency = low;
      break;
    case 291:
      background.gradientColor = static_cast<uint32_t>(value);
      break;
    case 292:
      background.gradientTransparency = low;
      break;
    case 293:
      background.gradientAngle = low;
      break;
    case 294:
      background.brushMode = low;
      break;
    case 295:
      background.gradientRepetitionMode = low;
      break;
    case 296:
      background.gradientRepetitionCount = value;
      break;
    case 297:
      background.gradientRepetitionLength = value;
      break;
    case 298:
      background.gradientFocus = low;
      break;
    case 299:
      background.gradientScale = low;
      break;
    case 300:
      background.gradientSpread = low;
      break;
    default:
      break;
  }
}

}  // namespace

// ---- CMT_GV_TYPE_gob

CMT_GV_TYPE_gob::CMT_GV_TYPE_gob(GvPainterContext* context, GvControlRecord* record, KXDrawGob* gob)
    : CMT_GV_TYPE(context, record, gob) {
  // The reference obtained here is kept for the life of the object and given back in the
  // destructor.
  if (services()) services()->QueryService(IID_KX_SessionService, IID_IUnknown, reinterpret_cast<void**>(&options_));
  IKcString* name = nullptr;
  // A record without a name gives an empty type name rather than a null one.
  TextOrEmpty(record ? record->name : nullptr, &name);
  SetTypeName(name);
  if (name) name->Release();
  // A derived constructor runs after this one and may replace the id, as the positioned object
  // does with 310.
  systemTypeId_ = 300;
  AddCommonProperties();
}

CMT_GV_TYPE_gob::CMT_GV_TYPE_gob(IKcServiceSite* services, HWND control, IKcString* name)
    : CMT_GV_TYPE(services, control) {
  if (services) services->QueryService(IID_KX_SessionService, IID_IUnknown, reinterpret_cast<void**>(&options_));
  SetTypeName(name);
  systemTypeId_ = 300;
  AddCommonProperties();
}

CMT_GV_TYPE_gob::~CMT_GV_TYPE_gob() {
  // Either pointer may be null, since a type can be destroyed without having kept an item or
  // obtained the service.
  if (keptItem_) keptItem_->Release();
  if (options_) options_->Release();
}

// Runs inside the constructors, so it sees the context and record the base class was given but
// nothing a derived class sets later. The order of the calls is the order in which the properties
// are added.
void CMT_GV_TYPE_gob::AddCommonProperties() {
  // A type made for a window may have no record; kind 0 then stands for none of the kinds tested
  // below.
  const int kind = record() ? record()->kind : 0;
  AddProperty(L"Name", 256, kind == GV_KIND_TEXT || kind == GV_KIND_COLUMN ? 4415 : 4400);
  AddProperty(L"Tag", 258, 4401);
  AddProperty(L"HideSnaked", 259, 4402);
  // Without a painter the property gets its own descriptor. With one, it is added unless the
  // painter's style is 2, and then it is not offered at all.
  if (!context()) AddProperty(L"Visible", 260, 4410);
  else if (context()->style != 2) AddProperty(L"Visible", 260, 4403);
  AddProperty(L"Pointer", 257, 4404);
  // Offered under the same kind test that HtmlValue uses, so an offered row is not refused because
  // of its kind.
  if (context() && HasHtml(kind)) {
    AddProperty(L"HTML.Link", 261, 4405);
    AddProperty(L"HTML.LinkTarget", 262, 4407);
    AddProperty(L"HTML.LinkArgs", 263, 4406);
    // Pictures are left out here and refused again in the value and expression methods; the tests
    // belong together.
    if (kind != GV_KIND_PICTURE) AddProperty(L"HTML.ValueIsHTML", 264, 4411);
    AddProperty(L"HTML.AppendedHTML", 265, 8322);
  }
}

// Returns the address of the record's slot, so the caller can both read and replace the text. Null
// means that the kind has no HTML properties or does not know the name; callers turn that into
// E_ACCESSDENIED.
wchar_t** CMT_GV_TYPE_gob::HtmlValue(const wchar_t* name) const {
  if (!record() || !HasHtml(record()->kind)) return nullptr;
  const int index = pgvKindFieldIndex(record()->kind, name);
  return index >= 0 && index < GV_KIND_FIELDS ? &record()->kindValues[index] : nullptr;
}

// Same lookup as HtmlValue and the same index, but into the expressions, so a value and its
// expression stay paired.
wchar_t** CMT_GV_TYPE_gob::HtmlExpression(const wchar_t* name) const {
  if (!record() || !HasHtml(record()->kind)) return nullptr;
  const int index = pgvKindFieldIndex(record()->kind, name);
  return index >= 0 && index < GV_KIND_FIELDS ? &record()->kindExpressions[index] : nullptr;
}

namespace {
// These names are the keys pgvKindFieldIndex is asked for. An id without a name gives null, so
// callers pass 261 to 265.
const wchar_t* HtmlName(int32_t id) {
  switch (id) {
    case 261:
      return L"html.link";
    case 262:
      return L"html.linktarget";
    case 263:
      return L"html.linkargs";
    case 264:
      return L"html.valueishtml";
    case 265:
      return L"html.appendedhtml";
    default:
      return nullptr;
  }
}
bool IsYes(const wchar_t* text) {
  // Takes "yes" or a text whose leading number is not zero: "1" is yes, "0" and "no" are no. Null
  // is no.
  return text && (wcscmp(text, L"yes") == 0 || (text[0] != L'n' && LeadingNumber(text) != 0));
}
}  // namespace

// An unknown id or a type without a record succeeds with a null value, so a caller must test the
// string as well as the result.
STDMETHODIMP CMT_GV_TYPE_gob::GetPropertyValue(int32_t id, IKcString** value) {
  if (!value) return E_POINTER;
  *value = nullptr;
  GvControlRecord* object = record();
  if (!object) return S_OK;
  switch (id) {
    case 256: {
      const HRESULT result = TextOrEmpty(object->name, value);
      // Reading the name also refreshes the type's own name, which may lag behind when the record
      // was renamed elsewhere.
      if (SUCCEEDED(result)) SetTypeName(*value);
      return result;
    }
    case 257:
      return TextOrEmpty(object->pointer, value);
    case 258:
      return TextOrEmpty(object->tag, value);
    case 259:
      return FlagToYesNo(object, GV_RECORD_HIDE_SNAKED, value);
    case 260:
      return KcStringCreate(object->visible ? L"1" : L"0", value);
    case 261:
    case 262:
    case 263:
    case 265: {
      // The field address is null when the kind has no such property, which is refused; a field
      // that is there but unset reads as empty text.
      wchar_t** field = HtmlValue(HtmlName(id));
      return field ? TextOrEmpty(*field, value) : E_ACCESSDENIED;
    }
    case 264: {
      // The stored text may be "yes" or a number; the caller gets "yes" or "no" either way.
      wchar_t** field = object->kind == GV_KIND_PICTURE ? nullptr : HtmlValue(HtmlName(id));
      return field ? KcStringCreate(IsYes(*field) ? L"yes" : L"no", value) : E_ACCESSDENIED;
    }
    default:
      return S_OK;
  }
}

// Needs both painter and record; without them the call succeeds and changes nothing.
STDMETHODIMP CMT_GV_TYPE_gob::SetPropertyValue(int32_t id, IKcString* value) {
  GvPainterContext* painter = context();
  GvControlRecord* object = record();
  if (!painter || !object) return S_OK;
  const wchar_t* text = TextOf(value);
  switch (id) {
    case 256: {
      // Tested before anything is changed, so a refused name leaves the record and the type name
      // as they were.
      if (!pgvIsValidControlName(painter, text, 1)) {
        Status(painter, 3619, SY_STATUS_ERROR, text);
        return E_ACCESSDENIED;
      }
      pgvRegisterControlName(painter, object, text);
      painter->modified = 1;
      // The type name is read back from the record after the registration, so it follows what the
      // record now holds.
      IKcString* name = nullptr;
      TextOrEmpty(object->name, &name);
      SetTypeName(name);
      if (name) name->Release();
      // Sent after the record and the type name are updated, so a listener that reads them finds
      // the new name. Columns send a second notification.
      PublishNotification(painter, 35037, gob());
      if (object->kind == GV_KIND_COLUMN) PublishNotification(painter, 35040, gob());
      return S_OK;
    }
    case 257:
      // Pointer and tag keep an empty text as an empty string, unlike the HTML fields, which go
      // back to null.
      ReplaceText(painter, &object->pointer, text, true);
      return S_OK;
    case 258:
      ReplaceText(painter, &object->tag, text, true);
      PublishNotification(painter, 35037, gob());
      return S_OK;
    case 259:
      ParseFlag(painter, object, value, GV_RECORD_HIDE_SNAKED);
      // The painter's flag is set from the record after ParseFlag has stored the result, so both
      // agree on how the text was read.
      if (object->flags & GV_RECORD_HIDE_SNAKED) painter->flags |= 0x10000u;
      else painter->flags &= ~0x10000u;
      return S_OK;
    case 260:
      object->visible = ParseInt(painter, value) ? 1 : 0;
      return S_OK;
    case 261:
    case 262:
    case 265: {
      wchar_t** field = HtmlValue(HtmlName(id));
      if (!field) return E_ACCESSDENIED;
      ReplaceText(painter, field, text, false);
      return S_OK;
    }
    case 263: {
      wchar_t message[501] = L"";
      // An empty text skips the check, because it clears the arguments. A refused list leaves the
      // old value, and the status line shows the checker's message if it gave one, else a general
      // one.
      if (text[0] && !pgvCheckNameValueList(painter, text, message)) {
        if (message[0]) Status(painter, 3230, SY_STATUS_ERROR, message);
        else Status(painter, 4075, SY_STATUS_ERROR);
        return E_ACCESSDENIED;
      }
      Status(painter, 3600, 0);
      wchar_t** field = HtmlValue(HtmlName(id));
      if (!field) return E_ACCESSDENIED;
      ReplaceText(painter, field, text, false);
      return S_OK;
    }
    case 264: {
      wchar_t** field = object->kind == GV_KIND_PICTURE ? nullptr : HtmlValue(HtmlName(id));
      if (!field) return E_ACCESSDENIED;
      // Stored as "yes" or "no" whatever was typed, and both are texts IsYes reads back correctly.
      ReplaceText(painter, field, ParseYes(painter, value) ? L"yes" : L"no", false);
      return S_OK;
    }
    default:
      return S_OK;
  }
}

// An id outside 256 to 265 succeeds with a null expression, while an id inside the range that
// takes none, such as the name (256) or the link arguments (263), is refused.
STDMETHODIMP CMT_GV_TYPE_gob::GetPropertyExpression(int32_t id, IKcString** expression) {
  if (!expression) return E_POINTER;
  *expression = nullptr;
  GvControlRecord* object = record();
  if (id < 256 || id > 265 || !object) return S_OK;
  wchar_t** slot = nullptr;
  if (id == 257) slot = &object->pointerExpression;
  if (id == 260) slot = &object->visibleExpression;
  if (id == 261 || id == 262 || id == 265) slot = HtmlExpression(HtmlName(id));
  if (id == 264 && object->kind != GV_KIND_PICTURE) slot = HtmlExpression(HtmlName(id));
  // An id that matched no line above leaves the slot null and ends here as E_ACCESSDENIED.
  return slot ? ExprTextOrDenied(*slot, expression) : E_ACCESSDENIED;
}

STDMETHODIMP CMT_GV_TYPE_gob::SetPropertyExpression(int32_t id, IKcString* expression) {
  GvControlRecord* object = record();
  if (id < 256 || id > 265 || !object) return S_OK;
  // The same choice of slots as in GetPropertyExpression; an id added to one must be added to the
  // other, or it can be read but not set.
  wchar_t** slot = nullptr;
  if (id == 257) slot = &object->pointerExpression;
  if (id == 260) slot = &object->visibleExpression;
  if (id == 261 || id == 262 || id == 265) slot = HtmlExpression(HtmlName(id));
  if (id == 264 && object->kind != GV_KIND_PICTURE) slot = HtmlExpression(HtmlName(id));
  if (!slot || !context()) return E_ACCESSDENIED;
  ReplacePoolText(context(), slot, expression);
  return S_OK;
}

// ---- CMT_GV_TYPE_positionGob

CMT_GV_TYPE_positionGob::CMT_GV_TYPE_positionGob(GvPainterContext* context, GvControlRecord* record, KXDrawGob* gob,
                                                 int32_t background, int32_t toolbarKind)
    : CMT_GV_TYPE_gob(context, record, gob), background_(background), toolbarKind_(toolbarKind) {
  // Replaces the 300 set by the base constructor, which has already run and added the common
  // properties.
  systemTypeId_ = 310;
  AddPositionProperties();
}

CMT_GV_TYPE_positionGob::CMT_GV_TYPE_positionGob(IKcServiceSite* services, HWND control, IKcString* name,
                                                 int32_t background, int32_t toolbarKind)
    : CMT_GV_TYPE_gob(services, control, name), background_(background), toolbarKind_(toolbarKind) {
  systemTypeId_ = 310;
  AddPositionProperties();
}

// Relies on background_ being set: the initializer list fills it before the constructor body calls
// this.
void CMT_GV_TYPE_positionGob::AddPositionProperties() {
  const int style = context() ? context()->style : 0;
  const int kind = record() ? record()->kind : 0;
  // Reports, and types without a painter, are not offered Layer, Moveable and Resizeable. The
  // value methods do not repeat this test.
  const bool movable = context() && kind != GV_KIND_REPORT;
  // The painter's style changes the descriptors of some rows: style 2 those of X and Y, style 1
  // that of Width.
  AddPropertyEx(L"X", 269, style == 2 ? 4429 : 4420, GV_VARIABLE_UNIT_SCALED);
  AddPropertyEx(L"Y", 270, style == 2 ? 4430 : 4421, GV_VARIABLE_UNIT_SCALED);
  AddPropertyEx(L"Width", 271, style == 1 ? 4431 : 4422, GV_VARIABLE_UNIT_SCALED);
  AddPropertyEx(L"Height", 272, 4423, GV_VARIABLE_UNIT_SCALED);
  if (movable) AddProperty(L"Layer", 275, 4424);
  AddProperty(L"Slideup", 273, 4425);
  AddProperty(L"Slideleft", 274, 4426);
  if (movable) {
    AddProperty(L"Moveable", 276, 4427);
    AddProperty(L"Resizeable", 277, 4428);
  }
  static const struct {
    const wchar_t* name;
    int32_t id;
    UINT descriptor;
  } kTooltip[] = {{L"tooltip.backcolor", 278, 4939},     {L"tooltip.delay.initial", 279, 4940},
                  {L"tooltip.delay.visible", 280, 4941}, {L"tooltip.enabled", 281, 4942},
                  {L"tooltip.icon", 282, 4944},          {L"tooltip.isbubble", 283, 4945},
                  {L"tooltip.textcolor", 285, 4947},     {L"tooltip.tip", 286, 4948},
                  {L"tooltip.title", 287, 4949}},
    kBackground[] = {{L"background.color", 289, 4901},
                     {L"background.transparency", 290, 4895},
                     {L"background.gradient.color", 291, 4896},
                     {L"background.gradient.transparency", 292, 4897},
                     {L"background.gradient.angle", 293, 4898},
                     {L"background.gradient.focus", 298, 4956},
                     {L"background.gradient.scale", 299, 4957},
                     {L"background.gradient.spread", 300, 4958},
                     {L"background.brushmode", 294, 4899},
                     {L"background.gradient.repetition.mode", 295, 4954},
                     {L"background.gradient.repetition.count", 296, 4900},
                     {L"background.gradient.repetition.length", 297, 4955}};
  // Ids 284 and 288 are not in the table, so the list does not show them, yet TooltipIndex maps
  // them and the value methods serve them.
  for (const auto& entry : kTooltip) AddProperty(entry.name, entry.id, entry.descriptor);
  // This decides just what is offered; reading or setting ids 289 to 300 does not look at
  // background_.
  if (background_)
    for (const auto& entry : kBackground) AddProperty(entry.name, entry.id, entry.descriptor);
}

// Takes edges, not a size, and picks the canvas call for the record's kind. A kind without a case
// is silently left where it is, so a new positioned kind needs one here.
void CMT_GV_TYPE_positionGob::SetObjectCoords(KXDrawGob* object, int32_t left, int32_t top, int32_t right,
                                              int32_t bottom) {
  HWND canvas = context() ? context()->canvas : nullptr;
  if (!canvas || !object || !record()) return;
  switch (record()->kind) {
    case GV_KIND_TEXT:
    case GV_KIND_COMPUTE:
      kxDrawSetTextCoord(canvas, object, left, top, right, bottom);
      break;
    case GV_KIND_COLUMN:
      kxDrawSetTextCoord(canvas, object, left, top, right, bottom);
      // A column can be a group whose last member is the one moved; the group's own coordinates
      // must then be brought up to date from its members.
      if (object != gob()) kxDrawSetGroupCoord(canvas, gob());
      break;
    case GV_KIND_RECTANGLE:
      kxDrawSetRectCoord(canvas, object, left, top, right, bottom);
      break;
    case GV_KIND_PICTURE:
      kxDrawSetBitmapCoord(canvas, object, left, top, right, bottom);
      break;
    case GV_KIND_OVAL:
      kxDrawSetEllipseCoord(canvas, object, left, top, right, bottom);
      break;
    case GV_KIND_ROUNDRECT: {
      RECT corner = {};
      // The canvas call sets edges and corner size together, so the present corner is read first
      // and passed back unchanged.
      kxDrawGetGobRoundRect(canvas, object, &corner);
      kxDrawSetRoundRectCoord(canvas, object, left, top, right, bottom, corner.left, corner.top);
      break;
    }
    case GV_KIND_GRAPH:
      kxDrawSetGraphCoord(canvas, object, left, top, right, bottom);
      break;
    case GV_KIND_REPORT:
      kxDrawSetReportCoord(canvas, object, left, top, right, bottom);
      break;
    case GV_KIND_OLE:
      kxDrawSetOleCoord(canvas, object, left, top, right, bottom);
      break;
    case GV_KIND_BUTTON:
      kxDrawSetButtonCoord(canvas, object, left, top, right, bottom);
      break;
    case GV_KIND_GROUPBOX:
      kxDrawSetGroupBoxCoord(canvas, object, left, top, right, bottom);
      break;
    default:
      break;
  }
}

wchar_t** CMT_GV_TYPE_positionGob::ExpressionSlot(int32_t id) const {
  // Not tested for null here: both callers ask record() before they call.
  GvControlRecord* object = record();
  switch (id) {
    case 269:
      return &object->xExpression;
    case 270:
      return &object->yExpression;
    case 271:
      return &object->widthExpression;
    case 272:
      return &object->heightExpression;
    default:
      break;
  }
  // Tooltip and background ids do not overlap, so at most one lookup hits: 286 gives tooltip[9]
  // and 294 gives expressions[0]. Ids 273 to 277 hit neither and return null, which callers report
  // as E_ACCESSDENIED.
  if (const int index = TooltipIndex(id); index >= 0) return &object->tooltip[index];
  if (const int slot = BackgroundSlot(id); slot >= 0) return &object->expressions[slot];
  return nullptr;
}

STDMETHODIMP CMT_GV_TYPE_positionGob::GetPropertyValue(int32_t id, IKcString** value) {
  // Ids 269 to 300 are this class's own. Unlike the base, it fails with E_FAIL when the painter,
  // record or canvas is missing.
  if (id < 269 || id > 300) return CMT_GV_TYPE_gob::GetPropertyValue(id, value);
  if (!value) return E_POINTER;
  *value = nullptr;
  GvPainterContext* painter = context();
  GvControlRecord* object = record();
  if (!painter || !object || !painter->canvas) return E_FAIL;
  HWND canvas = painter->canvas;
  KXDrawGob* shown = kxDrawGetGroupLast(canvas, gob());
  if (!shown) shown = gob();
  switch (id) {
    case 269:
    case 270:
    case 271:
    case 272: {
      // The report's own values, as the source writer writes them: the canvas keeps whole
      // pixels.
      RECT rect = {};
      kxDrawGetGobRect(canvas, gob(), &rect);
      // Filled in the order X, Y, width, height, the order of ids 269 to 272, so id 271 reads
      // units[2].
      int32_t units[4];
      pgvControlUnits(object, rect, pgvBandTop(canvas, kxDrawGetSection(canvas, gob())), units);
      wchar_t text[48];
      FormatPosition(text, 48, units[id - 269], painter->units);
      return KcStringCreate(text, value);
    }
    case 273:
      // If both slide flags are set, DirectlyAbove wins.
      return KcStringCreate(object->flags & GV_RECORD_SLIDE_DIRECTLY_ABOVE ? L"DirectlyAbove"
                            : object->flags & GV_RECORD_SLIDE_ALL_ABOVE    ? L"AllAbove"
                                                                           : L"No",
                            value);
    case 274:
      return FlagToYesNo(object, GV_RECORD_SLIDE_LEFT, value);
    case 275: {
      // The two layers are marked by the handle values 1 and 2 in place of a real band pointer, so
      // the handle is compared as a number and never followed. An object in a band answers "0".
      const uintptr_t band = reinterpret_cast<uintptr_t>(kxDrawGetSection(canvas, gob()));
      return KcStringCreate(band == 1 ? L"1" : band == 2 ? L"2" : L"0", value);
    }
    case 276:
      return FlagToOneZero(object, GV_RECORD_MOVEABLE, value);
    case 277:
      return FlagToOneZero(object, GV_RECORD_RESIZEABLE, value);
    case 289: {
      // Zeroed first, so an object without a background attribute reports color 0.
      KXDrawBkInfo info = {};
      KXDrawAttribute* bk = kxDrawGetGobBk(canvas, gob());
      if (bk) kxDrawGetBk(canvas, bk, &info);
      // Mode 1 is reported as 536870912, which is bit 29 alone, whatever color is stored. The set
      // path tests that same bit, so the number survives a round trip.
      return Number(info.mode == 1 ? 536870912 : static_cast<int32_t>(info.color), value);
    }
    default:
      break;
  }
  if (const int index = TooltipIndex(id); index >= 0) {
    uint32_t block[GV_TOOLTIP_TEXTS] = {};
    kxDrawGetGobTooltip(canvas, gob(), block);
    // These two entries hold text pointers rather than numbers: the tip (286) and the title (287).
    if (index == 9 || index == 10)
      return TextOrEmpty(reinterpret_cast<const wchar_t*>(static_cast<uintptr_t>(block[index])), value);
    return Number(static_cast<int32_t>(block[index]), value);
  }
  // What is left is 290 to 300, as 289 and the tooltip ids have returned above.
  KXDrawBackground background = {};
  kxDrawGetGobBackground(canvas, gob(), &background);
  return Number(BackgroundField(background, id), value);
}

STDMETHODIMP CMT_GV_TYPE_positionGob::SetPropertyValue(int32_t id, IKcString* value) {
  if (id < 269 || id > 300) return CMT_GV_TYPE_gob::SetPropertyValue(id, value);
  GvPainterContext* painter = context();
  GvControlRecord* object = record();
  if (!painter || !object || !painter->canvas) return E_FAIL;
  HWND canvas = painter->canvas;
  KXDrawGob* target = gob();
  // For a grouped column the last member is the one whose edges are set; SetObjectCoords then
  // updates the group. Other kinds, and a column without a group, use the object itself.
  if (object->kind == GV_KIND_COLUMN)
    if (KXDrawGob* last = kxDrawGetGroupLast(canvas, gob())) target = last;
  // In unit settings 2 and 3 the typed number counts whole units and is kept in thousandths; in
  // the others it is taken as it is, so 12 stays 12.
  const double scale = painter->units == 2 || painter->units == 3 ? 1000.0 : 1.0;
  switch (id) {
    case 269:
    case 270:
    case 271:
    case 272: {
      // The nearest report unit: "3.33" is 3330 thousandths, though the float falls short.
      const auto number = static_cast<int32_t>(std::lround(static_cast<double>(ParseFloat(painter, value)) * scale));
      RECT shown = {};
      // All four values are read before the move. Afterwards the canvas would give rounded ones,
      // and the three that were not edited would drift.
      kxDrawGetGobRect(canvas, gob(), &shown);
      int32_t units[4];
      pgvControlUnits(object, shown, pgvBandTop(canvas, kxDrawGetSection(canvas, gob())), units);
      RECT rect = {};
      // Width and height start from the whole object's edges, X and Y from those of the part that
      // is moved.
      kxDrawGetGobRect(canvas, id >= 271 ? gob() : target, &rect);
      // The right edge moves by the same distance, so the width stays: edges 10 and 60 with X 25
      // become 25 and 75.
      if (id == 269) SetObjectCoords(target, number, rect.top, rect.right + number - rect.left, rect.bottom);
      if (id == 270) {
        // Y counts from the top of the object's band while the canvas counts from its own: with a
        // band starting at 200, Y 30 gives top 230, and the bottom moves along.
        const int32_t top = kxDrawGetSectionStart(canvas, kxDrawGetSection(canvas, gob())) + number;
        SetObjectCoords(target, rect.left, top, rect.right, rect.bottom + top - rect.top);
      }
      if (id == 271) SetObjectCoords(target, rect.left, rect.top, rect.left + number, rect.bottom);
      if (id == 272) SetObjectCoords(target, rect.left, rect.top, rect.right, rect.top + number);
      // The canvas rounds to whole pixels: the typed value stays the control's, in the
      // report's units, with the others as they were.
      units[id - 269] = number;
      // Read again after the move, so that the exact units are kept together with the rectangle
      // the canvas settled on.
      kxDrawGetGobRect(canvas, gob(), &shown);
      pgvKeepControlUnits(object, shown, pgvBandTop(canvas, kxDrawGetSection(canvas, gob())), units);
      return S_OK;
    }
    case 273: {
      // Both slide bits are cleared first, so they cannot end up set together, and any text other
      // than the two names below means no slide. The names are compared without regard to case.
      object->flags =
          static_cast<uint16_t>(object->flags & ~(GV_RECORD_SLIDE_ALL_ABOVE | GV_RECORD_SLIDE_DIRECTLY_ABOVE));
      const wchar_t* text = TextOf(value);
      if (_wcsicmp(text, L"AllAbove") == 0) object->flags |= GV_RECORD_SLIDE_ALL_ABOVE;
      if (_wcsicmp(text, L"DirectlyAbove") == 0) object->flags |= GV_RECORD_SLIDE_DIRECTLY_ABOVE;
      painter->modified = 1;
      return S_OK;
    }
    case 274:
      ParseFlag(painter, object, value, GV_RECORD_SLIDE_LEFT);
      // Follows the record's bit after the parse, in the same way as the HideSnaked flag.
      if (object->flags & GV_RECORD_SLIDE_LEFT) painter->flags |= 0x8000u;
      else painter->flags &= ~0x8000u;
      return S_OK;
    case 275: {
      const int32_t layer = ParseInt(painter, value);
      // Values 1 and 2 put the object on a fixed layer; any other number returns it to a band.
      if (layer == 1 || layer == 2) {
        kxDrawSetSection(canvas, gob(), KXDRAW_LAYER_HANDLE(layer));
      } else {
        RECT rect = {};
        kxDrawGetGobRect(canvas, gob(), &rect);
        // The band is found from the object's top edge. If none lies there, the object keeps its
        // present section.
        if (KXDrawBand* band = pgvBandAtY(painter, rect.top)) kxDrawSetSection(canvas, gob(), band);
      }
      return S_OK;
    }
    case 276:
      ParseFlag(painter, object, value, GV_RECORD_MOVEABLE);
      return S_OK;
    case 277:
      ParseFlag(painter, object, value, GV_RECORD_RESIZEABLE);
      return S_OK;
    case 289: {
      const auto colour = static_cast<uint32_t>(ParseLong(painter, value));
      // Bit 29 picks the mode: 536870912 gives mode 1, while a plain color such as 255 gives mode
      // 0.
      kxDrawSetGobBk(canvas, gob(), kxDrawBkgrnd(canvas, static_cast<int32_t>((colour >> 29) & 1), colour));
      // The color is also kept in the extended background. That block is read, changed in one
      // field and written back, so the gradient settings survive.
      KXDrawBackground background = {};
      kxDrawGetGobBackground(canvas, gob(), &background);
      background.color = colour;
      kxDrawSetGobBackground(canvas, gob(), &background);
      return S_OK;
    }
    default:
      break;
  }
  if (const int index = TooltipIndex(id); index >= 0) {
    uint32_t block[GV_TOOLTIP_TEXTS] = {};
    // The canvas takes the tooltip as a whole block, so the present one is read first; sending a
    // block with one entry filled would wipe the others.
    kxDrawGetGobTooltip(canvas, gob(), block);
    if (index == 9 || index == 10) {
      // The record owns the texts the block points at: the string the list hands over
      // lives only as long as the list holds it.
      wchar_t** owned = index == 9 ? &object->tooltipTip : &object->tooltipTitle;
      wchar_t* copy = KcPoolStrDup(painter->pool, TakeText(painter, value), painter->subPool);
      // The copy is made before anything changes, so running out of memory leaves the old text in
      // use.
      if (!copy) return E_OUTOFMEMORY;
      block[index] = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(copy));
      // The record keeps the same entry as the canvas; a change to one without the other would
      // make them disagree.
      object->tooltipBlock[index] = block[index];
      kxDrawSetGobTooltip(canvas, gob(), block);
      // The old text is freed after the canvas has been given the new block, so the canvas is not
      // left pointing at freed memory.
      if (*owned) KcPoolFree(painter->pool, *owned);
      *owned = copy;
    } else {
      block[index] = static_cast<uint32_t>(ParseLong(painter, value));
      object->tooltipBlock[index] = block[index];
      kxDrawSetGobTooltip(canvas, gob(), block);
    }
    return S_OK;
  }
  KXDrawBackground background = {};
  // Read, change one field, write back: the call replaces the whole background, so the fields not
  // being set must come from the canvas.
  kxDrawGetGobBackground(canvas, gob(), &background);
  SetBackgroundField(background, id, ParseLong(painter, value));
  kxDrawSetGobBackground(canvas, gob(), &background);
  return S_OK;
}

STDMETHODIMP CMT_GV_TYPE_positionGob::GetPropertyExpression(int32_t id, IKcString** expression) {
  if (id < 269 || id > 300) return CMT_GV_TYPE_gob::GetPropertyExpression(id, expression);
  if (!expression) return E_POINTER;
  *expression = nullptr;
  wchar_t** slot = record() ? ExpressionSlot(id) : nullptr;
  // A property without a slot, such as Layer (275), is refused; a type without a record is refused
  // the same way.
  return slot ? ExprTextOrDenied(*slot, expression) : E_ACCESSDENIED;
}

STDMETHODIMP CMT_GV_TYPE_positionGob::SetPropertyExpression(int32_t id, IKcString* expression) {
  if (id < 269 || id > 300) return CMT_GV_TYPE_gob::SetPropertyExpression(id, expression);
  wchar_t** slot = record() ? ExpressionSlot(id) : nullptr;
  // Tests the painter as well, because the old text is replaced through its pool.
  if (!slot || !context()) return E_ACCESSDENIED;
  ReplacePoolText(context(), slot, expression);
  return S_OK;
}
