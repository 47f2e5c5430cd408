// The column property type: the column's own properties over its object record, its table
// entry and the last member of its canvas group, and the edit-style items of the list.
#include "propertymodel/columns/column_gob.h"

#include <cwchar>
#include <string>

#include "kxcommon/kc_pool.h"
#include "layout/column_controls.h"
#include "layout/control_kinds.h"
#include "layout/editable_session.h"
#include "layout/painter_bar.h"
#include "layout/painter_utils.h"
#include "propertymodel/property_variable.h"
#include "propertymodel/value_text.h"

using namespace gvprop;

namespace {

// Serves a column's property ids from its object record (alignment, flag byte, edit-style word,
// named field slots) and from the last member of its canvas group, which supplies font and border.
// Both constructors register the rows through AddColumnProperties. Value calls for the column's
// own ids try the font rows, then the accessibility rows, then a switch, and leave the rest to the
// position type. Expressions sit in slots parallel to the value slots and are found by the same
// field name. Some changes rebuild the canvas control from the record, so the record must be
// written first. Deferred message 3203 applies a chosen edit style through a chain of handlers.
bool IsSwitchOn(const wchar_t* text) {
  return text && (_wcsicmp(text, L"yes") == 0 || wcscmp(text, L"1") == 0 || _wcsicmp(text, L"true") == 0);
}

// The old text is freed before the new one is copied, so text must not point into the slot being
// replaced. Null text leaves the slot null; empty text does the same unless keepEmpty asks for a
// stored empty string.
void StoreText(GvPainterContext* context, wchar_t** field, const wchar_t* text, bool keepEmpty) {
  if (!field || !context) return;
  if (*field) KcPoolFree(context->pool, *field);
  *field = nullptr;
  if (text && (text[0] || keepEmpty)) *field = KcPoolStrDup(context->pool, text, context->subPool);
}

// Numbers are kept as decimal text in the pool, so 0 is stored as "0" and stays distinct from a
// null slot.
void StoreNumber(GvPainterContext* context, wchar_t** field, long long number) {
  StoreText(context, field, std::to_wstring(number).c_str(), true);
}

// The expression field name of a column property id, or null.
const wchar_t* ExpressionName(int32_t id) {
  // These names must match the record kind's field table, because FieldExpression looks them up
  // there. Id 328 gives "color", for example, and then the slot of that name in kindExpressions.
  switch (id) {
    case 266:
      return L"accessiblename";
    case 267:
      return L"accessibledescription";
    case 304:
      return L"border";
    case 311:
      return L"format";
    case 317:
      return L"protect";
    case 319:
      return L"font.height";
    case 320:
      return L"font.weight";
    case 325:
      return L"font.italic";
    case 326:
      return L"font.underline";
    case 327:
      return L"font.strikethrough";
    case 328:
      return L"color";
    case 330:
      return L"font.escapement";
    default:
      return nullptr;
  }
}

// Ids listed here have their expressions refused for both reading and writing, before any record
// or slot is looked at.
bool ExpressionDenied(int32_t id) {
  switch (id) {
    case 301:
    case 302:
    case 303:
    case 306:
    case 307:
    case 308:
    case 318:
    case 321:
    case 322:
    case 323:
    case 324:
    case 331:
    case 334:
    case 335:
      return true;
    default:
      return false;
  }
}

// The column's ids of the font rows.
const GvFontRowIds kColumnFont = {324, 319, 320, 325, 326, 327, 328, 329, 321, 322, 323, 330};

// The command numbers do not rise with the alignment: 1 gives 1096 but 2 gives 1094. Alignment 0
// and every value outside 1 to 3 fall to 1092.
int AlignmentCommand(int alignment) {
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

// A function-local static is set up on first use, so the handler can be stored or read without
// depending on the initialisation order of other globals.
GvDeferredStepHandler& PreviousHandler() {
  static GvDeferredStepHandler previous = nullptr;
  return previous;
}

// The object pointer must have been made from the column's IMT_TypeQuery base, since the static
// cast goes back through that type. The dynamic cast then drops objects that are not columns.
void RunColumnStep(UINT message, IUnknown* object, LPARAM argument) {
  if (message == 3203)
    if (auto* column = dynamic_cast<CMT_GV_TYPE_columnGob*>(static_cast<IMT_TypeQuery*>(object)))
      column->OnEditStyleChosen(reinterpret_cast<IKX_Property*>(argument));
  // Each message is passed on, 3203 included, so handlers installed earlier still see it. The
  // comparison with RunColumnStep prevents endless recursion if this function was itself recorded
  // as the previous handler.
  if (PreviousHandler() && PreviousHandler() != &RunColumnStep) PreviousHandler()(message, object, argument);
}

}  // namespace

// The static initialiser runs once however many columns are constructed. Installing the handler
// again would record RunColumnStep as its own predecessor and lose the handler that was there
// before.
void pgvRegisterColumnSteps() {
  static const bool registered = [] {
    PreviousHandler() = pgvSetDeferredStepHandler(&RunColumnStep);
    return true;
  }();
  (void)registered;
}

// ---- Construction

CMT_GV_TYPE_columnGob::CMT_GV_TYPE_columnGob(GvPainterContext* context, GvControlRecord* record, KXDrawGob* gob)
    : CMT_GV_TYPE_positionGob(context, record, gob, 1, 3), fontRows_(kColumnFont, 3) {
  // The painter form alone installs the deferred step, sets the help topic and reads the font; the
  // control-window form below only sets the type id and registers rows.
  pgvRegisterColumnSteps();
  SetHelpTopic(L"Gridvale_column");
  ReadFont();
  systemTypeId_ = 330;
  AddColumnProperties();
}

CMT_GV_TYPE_columnGob::CMT_GV_TYPE_columnGob(IKcServiceSite* services, HWND control, IKcString* name)
    : CMT_GV_TYPE_positionGob(services, control, name, 1, 3), fontRows_(kColumnFont, 3) {
  systemTypeId_ = 330;
  AddColumnProperties();
}

CMT_GV_TYPE_columnGob::~CMT_GV_TYPE_columnGob() { ReleaseItems(); }

void CMT_GV_TYPE_columnGob::SetHelpTopic(const wchar_t* topic) {
  if (helpTopic_) helpTopic_->Release();
  // Cleared before the create call, so a failed creation does not leave the pointer on the string
  // just released.
  helpTopic_ = nullptr;
  KcStringCreate(topic, &helpTopic_);
}

// Each pointer is nulled after its release, so a second call, such as the destructor's after an
// earlier release, finds nothing left to do.
void CMT_GV_TYPE_columnGob::ReleaseItems() {
  for (IKX_Property** item : {&keptItem_, &editNameItem_, &editStyleItem_, &sampleFormatItem_}) {
    if (*item) (*item)->Release();
    *item = nullptr;
  }
}

void CMT_GV_TYPE_columnGob::AddColumnProperties() {
  // Style 0 stands in when there is no context. The context is tested again beside each style
  // check, so a missing painter leaves out both Width.AutoSize and Protect rather than passing as
  // a style other than 4.
  const int style = context() ? context()->style : 0;
  AddProperty(L"Accelerator", 301, 4560);
  AddProperty(L"Alignment", 302, 4561);
  AddProperty(L"Height.AutoSize", 303, 4562);
  if (context() && (style == 1 || style == 9)) AddProperty(L"Width.AutoSize", 335, 8545);
  AddProperty(L"border", 304, 4563);
  AddProperty(L"bitmapname", 308, 4564);
  if (context() && style != 4) AddProperty(L"Protect", 317, 4565);
  AddProperty(L"Criteria.override_edit", 307, 4566);
  AddProperty(L"Criteria.required", 306, 4567);
  AddProperty(L"RightToLeft", 332, 4568);
  // Id and TabSequence are registered here, but their values (313 and 333) are read and written by
  // the position type, not by the switches below.
  AddPropertyText(L"Id", 313, L"none");
  AddPropertyText(L"TabSequence", 333, L"none");
  AddProperty(L"Format", 311, 4571);
  fontRows_.Register(this);
  // Without a record (a control window) there is no edit-style word to test: no Use Format
  // row, and the accessibility rows.
  const uint32_t word = record() ? record()->editStyle : 0;
  if (word & GV_EDIT_EDITMASK) AddProperty(L"Editmask.UseFormat", 334, 4573);
  // An ink-edit column has no accessibility properties.
  if (word & GV_EDIT_INKEDIT) return;
  gvaccess::Register(this);
}

// ---- Shared operations

HRESULT CMT_GV_TYPE_columnGob::MaskToYesNo(uint32_t word, uint32_t mask, IKcString** out) {
  return KcStringCreate((word & mask) ? L"yes" : L"no", out);
}

HRESULT CMT_GV_TYPE_columnGob::ParseYesToMask(uint32_t* word, uint32_t mask, IKcString* text) {
  if (!word) return E_POINTER;
  if (wcscmp(TextOf(text), L"yes") == 0) *word |= mask;
  else *word &= ~mask;
  return S_OK;
}

HRESULT CMT_GV_TYPE_columnGob::ParseYesToMask16(uint16_t* word, uint16_t mask, IKcString* text) {
  if (!word) return E_POINTER;
  // The operators promote 16-bit values to int, so the result is narrowed back explicitly.
  // Clearing mask 0x0010 in 0x0013 leaves 0x0003.
  if (wcscmp(TextOf(text), L"yes") == 0) *word = static_cast<uint16_t>(*word | mask);
  else *word = static_cast<uint16_t>(*word & ~mask);
  return S_OK;
}

uint32_t pgvColumnKindBit(uint32_t editStyle) {
  // The order decides when several kind bits are set: 0x06 gives 0x02, and 0x82 gives 0x80. Option
  // bits are not tested, so 0x4000002 also gives 0x02.
  for (uint32_t bit : {0x01u, 0x80u, 0x40u, 0x02u, 0x04u, 0x10u, 0x08u, 0x20u})
    if (editStyle & bit) return bit;
  return GV_EDIT_EDIT;
}

uint32_t CMT_GV_TYPE_columnGob::EditStyleCodeOf(uint32_t word) { return pgvColumnKindBit(word); }

// The code is written in decimal, so kind bit 0x80 becomes "128".
HRESULT CMT_GV_TYPE_columnGob::EditStyleCode(uint32_t word, IKcString** out) {
  return KcStringCreate(std::to_wstring(EditStyleCodeOf(word)).c_str(), out);
}

// Returns the slot's address so that callers can replace the text as well as read it. Null means
// there is no record or its kind lacks the field; a slot that exists may still hold null, so
// callers check both levels.
wchar_t** CMT_GV_TYPE_columnGob::Field(const wchar_t* name) const {
  if (!record()) return nullptr;
  const int at = pgvKindFieldIndex(record()->kind, name);
  return at >= 0 && at < GV_KIND_FIELDS ? &record()->kindValues[at] : nullptr;
}

wchar_t** CMT_GV_TYPE_columnGob::FieldExpression(const wchar_t* name) const {
  if (!record()) return nullptr;
  const int at = pgvKindFieldIndex(record()->kind, name);
  // The value and its expression share one index in two arrays, so both lookups depend on the same
  // kind table.
  return at >= 0 && at < GV_KIND_FIELDS ? &record()->kindExpressions[at] : nullptr;
}

GvColumnEntry* CMT_GV_TYPE_columnGob::ColumnEntry() const {
  if (!context() || !record()) return nullptr;
  // The lookup yields a const entry; dropping const lets callers change the painter's own table
  // entry through this pointer.
  return const_cast<GvColumnEntry*>(pgvColumnEntryOf(context(), record()));
}

int CMT_GV_TYPE_columnGob::ColumnDataType() const {
  const GvColumnEntry* entry = ColumnEntry();
  return entry ? entry->type : 1;
}

// Font and border are read from the group's last member. A group that reports no last member
// stands for itself, and null comes back only without a context, canvas or gob.
KXDrawGob* CMT_GV_TYPE_columnGob::Shown() const {
  if (!context() || !context()->canvas || !gob()) return nullptr;
  KXDrawGob* last = kxDrawGetGroupLast(context()->canvas, gob());
  return last ? last : gob();
}

void CMT_GV_TYPE_columnGob::ReadFont() {
  // With nothing shown, the font description read last is left as it was.
  if (KXDrawGob* shown = Shown()) fontRows_.Refresh(context()->canvas, shown);
}

KXDrawGob* CMT_GV_TYPE_columnGob::RecreateControl(int32_t positioning) {
  return pgvRecreateColumnControl(context(), gob(), record(), positioning);
}

KXDrawGob* pgvRecreateColumnControl(GvPainterContext* painter, KXDrawGob* group, GvControlRecord* object,
                                    int32_t positioning) {
  // The position and look of the existing control are gathered first, because the new one is
  // created from this request. No rectangle means no rebuild, and the caller gets null.
  if (!painter || !painter->canvas || !group) return nullptr;
  KXDrawGob* last = kxDrawGetGroupLast(painter->canvas, group);
  KXDrawGob* shown = last ? last : group;
  HWND canvas = painter->canvas;
  RECT rect = {};
  if (!pgvGetGroupRect(painter, group, &rect)) return nullptr;
  // Zeroed first, so any request field not assigned below is passed as zero or null.
  GvColumnRequest request = {};
  request.context = painter;
  request.band = kxDrawGetSection(canvas, group);
  request.group = group;
  request.record = object;
  KXDrawAttribute* font = kxDrawGetTextFont(canvas, shown);
  // A font result of -1 is not a usable pointer, so it is turned into null before it enters the
  // request.
  request.font = font == reinterpret_cast<KXDrawAttribute*>(-1) ? nullptr : font;
  request.bk = kxDrawGetGobBk(canvas, shown);
  request.textColor = static_cast<uint32_t>(kxDrawGetTextColor(canvas, shown));
  request.x = rect.left;
  request.y = rect.top;
  request.height = rect.bottom - rect.top;
  // Width and height come from the edges: left 10 and right 110 give a width of 100.
  request.width = rect.right - rect.left;
  request.positioning = positioning;
  return pgvCreateColumnControl(&request);
}

// ---- Values

STDMETHODIMP CMT_GV_TYPE_columnGob::GetPropertyValue(int32_t id, IKcString** value) {
  if (!value) return E_POINTER;
  *value = nullptr;
  const bool own = (id >= 266 && id <= 268) || (id >= 301 && id <= 335);
  if (!own || id == 313 || id == 333) return CMT_GV_TYPE_positionGob::GetPropertyValue(id, value);
  GvControlRecord* object = record();
  // Without a record the call succeeds and leaves the value null, so callers must be ready for
  // S_OK with no string.
  if (!object) return S_OK;
  // Refreshed on each read, so the font rows report what the canvas holds now rather than what it
  // held at construction.
  ReadFont();
  HWND canvas = context() ? context()->canvas : nullptr;
  KXDrawGob* shown = Shown();
  HRESULT result = S_OK;
  // A true return means the helper owns the id, and its result is final even when it is a failure.
  if (fontRows_.Get(id, canvas, shown, value, &result)) return result;
  if (gvaccess::Get(id, object, value, &result)) return result;
  auto field = [&](const wchar_t* name) -> const wchar_t* {
    wchar_t** slot = Field(name);
    return slot ? *slot : nullptr;
  };
  auto expression = [&](const wchar_t* name) -> const wchar_t* {
    wchar_t** slot = FieldExpression(name);
    return slot ? *slot : nullptr;
  };
  switch (id) {
    case 301: {
      const wchar_t* accelerator = field(L"accelerator");
      // Only the first character counts: a stored "Name" reads as "N", and a missing field reads
      // as empty text.
      const wchar_t text[2] = {accelerator ? accelerator[0] : L'\0', L'\0'};
      return KcStringCreate(text, value);
    }
    case 302:
      return ShortToText(object->alignment, value);
    case 303:
      return FlagToYesNo(object, GV_RECORD_HEIGHT_AUTOSIZE, value);
    case 304:
      // The canvas has the last word on the border; the record's copy is used only when nothing is
      // shown.
      return ShortToText(static_cast<int16_t>(shown ? kxDrawGetTextAccent(canvas, shown) : object->borderValue), value);
    case 306:
      return MaskToYesNo(object->flagByte, GV_COLUMN_REQUIRED, value);
    case 307:
      return MaskToYesNo(object->flagByte, GV_COLUMN_OVERRIDE_EDIT, value);
    case 308:
      // The field may hold "yes", "1" or "true", so it is normalised to yes or no on the way out.
      return KcStringCreate(IsSwitchOn(field(L"bitmapname")) ? L"yes" : L"no", value);
    case 311:
      return TextOrEmpty(field(L"format"), value);
    case 317:
      // Protect has no value slot of its own here: its value is the text in the expression slot,
      // which the setter also writes.
      return TextOrEmpty(expression(L"protect"), value);
    case 318:
      return E_ACCESSDENIED;
    case 331:
      return TextOrEmpty(field(L"edit.name"), value);
    case 332:
      return KcStringCreate((object->flagByte & GV_COLUMN_RIGHT_TO_LEFT) ? L"1" : L"0", value);
    case 334:
      return MaskToYesNo(object->editStyle, GV_EDITSTYLE_USE_FORMAT, value);
    case 335:
      return ShortToText(static_cast<int16_t>(LeadingNumber(field(L"width.autosize") ? field(L"width.autosize") : L"")),
                         value);
    default:
      // Reached by ids inside the column's range that have no case, such as 305.
      return CMT_GV_TYPE_positionGob::GetPropertyValue(id, value);
  }
}

STDMETHODIMP CMT_GV_TYPE_columnGob::SetPropertyValue(int32_t id, IKcString* value) {
  const bool own = (id >= 266 && id <= 268) || (id >= 301 && id <= 335);
  if (!own || id == 313 || id == 333) return CMT_GV_TYPE_positionGob::SetPropertyValue(id, value);
  GvPainterContext* painter = context();
  GvControlRecord* object = record();
  if (!painter || !object) return S_OK;
  HWND canvas = painter->canvas;
  KXDrawGob* shown = Shown();
  const wchar_t* text = TextOf(value);
  // Marked before the id is served, so branches that return from inside the switch still leave the
  // painter modified.
  painter->modified = 1;
  HRESULT result = S_OK;
  if (fontRows_.Set(id, painter, shown, value, &result) || gvaccess::Set(id, painter, object, value, &result)) {
    if (FAILED(result)) return result;
    painter->modified = 1;
    return S_OK;
  }
  switch (id) {
    case 301: {
      const wchar_t accelerator[2] = {text[0], L'\0'};
      // Empty input empties the slot instead of storing an empty string; the getter shows both as
      // empty text.
      StoreText(painter, Field(L"accelerator"), accelerator, false);
      break;
    }
    case 302: {
      object->alignment = static_cast<int16_t>(ParseUShort(painter, value));
      // The alignment is stored before this call because the rebuilt control takes it from the
      // record. Only check boxes are rebuilt, with positioning 1; the toolbar follows for every
      // kind.
      if (object->editStyle & GV_EDIT_CHECKBOX) RecreateControl(1);
      painter->bar.alignment = AlignmentCommand(object->alignment);
      pgvUpdateAlignButtons(painter, painter->bar.alignment);
      break;
    }
    case 303:
      ParseFlag(painter, object, value, GV_RECORD_HEIGHT_AUTOSIZE);
      // The painter's 0x20000 flag mirrors the record. It is taken from the flag ParseFlag has
      // just written, not from the text again.
      if (object->flags & GV_RECORD_HEIGHT_AUTOSIZE) painter->flags |= 0x20000u;
      else painter->flags &= ~0x20000u;
      break;
    case 304: {
      const int kind = ParseUShort(painter, value);
      if (shown) kxDrawSetTextAccent(canvas, shown, kind, 0);
      object->borderValue = static_cast<int16_t>(kind);
      pgvShowBorderKind(painter, 2, kind);
      // Comes last, after the canvas, record and toolbar have the new border. The shown pointer
      // was found before the rebuild, so it must not be used after it.
      RecreateControl();
      break;
    }
    case 306:
    case 307: {
      // Both switches share the flag byte with right-to-left, so only the chosen bit may change:
      // clearing 0x80 in 0xC0 leaves 0x40.
      const uint8_t bit = id == 306 ? GV_COLUMN_REQUIRED : GV_COLUMN_OVERRIDE_EDIT;
      if (wcscmp(text, L"yes") == 0) object->flagByte |= bit;
      else object->flagByte = static_cast<uint8_t>(object->flagByte & ~bit);
      break;
    }
    case 308:
      StoreText(painter, Field(L"bitmapname"), ParseYes(painter, value) ? L"yes" : L"no", false);
      break;
    case 311:
      ReplacePoolText(painter, Field(L"format"), value);
      break;
    case 317:
      ReplacePoolText(painter, FieldExpression(L"protect"), value);
      break;
    case 331:
      ReplacePoolText(painter, Field(L"edit.name"), value);
      return E_ACCESSDENIED;
    case 318:
      return E_ACCESSDENIED;
    case 332:
      // This switch is written as "1" or "0", unlike the yes/no switches, so "yes" clears it.
      if (wcscmp(text, L"1") == 0) object->flagByte |= GV_COLUMN_RIGHT_TO_LEFT;
      else object->flagByte = static_cast<uint8_t>(object->flagByte & ~GV_COLUMN_RIGHT_TO_LEFT);
      RecreateControl();
      break;
    case 334:
      // ParseYesToMask does not mark the painter; the mark set at the top covers this early
      // return.
      return ParseYesToMask(&object->editStyle, GV_EDITSTYLE_USE_FORMAT, value);
    case 335:
      StoreNumber(painter, Field(L"width.autosize"), ParseUShort(painter, value));
      break;
    default:
      return CMT_GV_TYPE_positionGob::SetPropertyValue(id, value);
  }
  painter->modified = 1;
  return S_OK;
}

// ---- Expressions

STDMETHODIMP CMT_GV_TYPE_columnGob::GetPropertyExpression(int32_t id, IKcString** expression) {
  if (!expression) return E_POINTER;
  *expression = nullptr;
  if (ExpressionDenied(id) || id == 332) return E_ACCESSDENIED;
  // The transparency expression has its own place in the record, outside the kind's field table.
  if (id == 329) return record() ? ExprTextOrDenied(record()->transparencyExpressions[0], expression) : E_ACCESSDENIED;
  if (const wchar_t* name = ExpressionName(id)) {
    wchar_t** slot = FieldExpression(name);
    // A null slot means this record's kind has no such field, and it is refused like an absent
    // record.
    return slot ? ExprTextOrDenied(*slot, expression) : E_ACCESSDENIED;
  }
  return CMT_GV_TYPE_positionGob::GetPropertyExpression(id, expression);
}

STDMETHODIMP CMT_GV_TYPE_columnGob::SetPropertyExpression(int32_t id, IKcString* expression) {
  if (ExpressionDenied(id)) return E_ACCESSDENIED;
  if (id == 317) {
    // Protect keeps one text that is both its value and its expression: the expression
    // goes in as the Protect value, through its variable (undo and modify text included).
    IKcString* name = nullptr;
    KcStringCreate(L"Protect", &name);
    IMT_VariableModify* protect = nullptr;
    if (name && SUCCEEDED(FindVariable(name, IID_IMT_VariableModify, reinterpret_cast<void**>(&protect))) && protect) {
      IKcString* empty = nullptr;
      // A null expression is turned into an empty string, so clearing the expression clears the
      // Protect value. Only the string made here is released; the caller's is left alone.
      if (!expression) KcStringCreate(L"", &empty);
      protect->SetInitialValueAsString(expression ? expression : empty);
      if (empty) empty->Release();
      protect->Release();
    }
    if (name) name->Release();
    // Returned whether or not the variable took the text, so this result says nothing about the
    // Protect value.
    return E_ACCESSDENIED;
  }
  // The context supplies the pool the new text is kept in, so nothing can be stored without it.
  if (!context()) return E_ACCESSDENIED;
  if (id == 329) {
    if (!record()) return E_ACCESSDENIED;
    ReplacePoolText(context(), &record()->transparencyExpressions[0], expression);
    return S_OK;
  }
  if (const wchar_t* name = ExpressionName(id)) {
    wchar_t** slot = FieldExpression(name);
    if (!slot) return E_ACCESSDENIED;
    ReplacePoolText(context(), slot, expression);
    return S_OK;
  }
  return CMT_GV_TYPE_positionGob::SetPropertyExpression(id, expression);
}
