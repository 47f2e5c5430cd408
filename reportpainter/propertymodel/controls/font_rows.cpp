// The font and accessibility rows of the text-bearing control kinds.
#include "propertymodel/controls/font_rows.h"

#include <cwchar>
#include <string>

#include "kxcommon/kc_pool.h"
#include "layout/control_kinds.h"
#include "layout/painter_bar.h"
#include "propertymodel/property_type.h"
#include "propertymodel/value_text.h"

using namespace gvprop;

namespace {

// The record's field of one of the kind's own attributes, or null.
wchar_t** KindValue(GvControlRecord* record, const wchar_t* name) {
  if (!record) return nullptr;
  // The position depends on the control's kind, so the same attribute name can give a slot for one
  // kind and null for another.
  const int at = pgvKindFieldIndex(record->kind, name);
  return at < 0 ? nullptr : &record->kindValues[at];
}
wchar_t** KindExpression(GvControlRecord* record, const wchar_t* name) {
  if (!record) return nullptr;
  const int at = pgvKindFieldIndex(record->kind, name);
  return at < 0 ? nullptr : &record->kindExpressions[at];
}

// Both a null pointer and a pointer of value -1 count as having no font, so neither is passed on
// to be read.
bool ValidFont(KXDrawAttribute* font) { return font && font != reinterpret_cast<KXDrawAttribute*>(-1); }

}  // namespace

void GvFontRows::Register(CMT_GV_TYPE* type) const {
  if (!type) return;
  const struct {
    const wchar_t* name;
    int32_t id;
    UINT descriptor;
  } rows[] = {{L"Font.Face", ids_.face, 4480},
              {L"Font.Height", ids_.height, 4481},
              {L"Font.Weight", ids_.weight, 4482},
              {L"Font.Italic", ids_.italic, 4483},
              {L"Font.Underline", ids_.underline, 4484},
              {L"Font.Strikethrough", ids_.strikeOut, 4485},
              {L"Color", ids_.color, 4486},
              {L"transparency", ids_.transparency, 4920},
              {L"Font.CharSet", ids_.charSet, 4488},
              {L"Font.Pitch", ids_.pitch, 4489},
              {L"Font.Family", ids_.family, 4490},
              {L"Font.Escapement", ids_.escapement, 4491}};
  // A row whose id is 0 is skipped: a kind without the escapement registers eleven rows instead of
  // twelve.
  for (const auto& row : rows)
    if (row.id) type->AddProperty(row.name, row.id, row.descriptor);
}

void GvFontRows::Refresh(HWND canvas, KXDrawGob* gob) {
  if (!canvas || !gob) return;
  KXDrawAttribute* font = kxDrawGetTextFont(canvas, gob);
  if (!ValidFont(font)) return;
  // The font is read into a local first, so a failed read cannot leave the description half
  // filled; the earlier description stays whole.
  KXDrawFontInfo read{};
  if (kxDrawGetFont(canvas, font, &read)) description_ = read;
}

bool GvFontRows::Has(int32_t id) const {
  // A kind without an escapement keeps 0 in that field, so without this test the id 0 would match
  // it and pass for a row.
  if (id == 0) return false;
  for (int32_t row : {ids_.face, ids_.height, ids_.weight, ids_.italic, ids_.underline, ids_.strikeOut, ids_.color,
                      ids_.transparency, ids_.charSet, ids_.pitch, ids_.family, ids_.escapement})
    if (row == id) return true;
  return false;
}

bool GvFontRows::Get(int32_t id, HWND canvas, KXDrawGob* gob, IKcString** value, HRESULT* result) const {
  if (!Has(id)) return false;
  const KXDrawFontInfo& d = description_;
  HRESULT made = S_OK;
  // The chain compares against members because the ids differ from kind to kind. Has already
  // proved that the id is one of the rows, so the final branch can only be the escapement.
  if (id == ids_.height) made = ShortToText(d.height, value);
  else if (id == ids_.weight) made = ShortToText(static_cast<int16_t>(d.weight), value);
  else if (id == ids_.italic) made = ByteToText(d.italic, value);
  else if (id == ids_.underline) made = ByteToText(d.underline, value);
  else if (id == ids_.strikeOut) made = ByteToText(d.strikeOut, value);
  else if (id == ids_.charSet) made = CharsetToText(d.charSet, value);
  else if (id == ids_.pitch) made = FontPitchToText(d.pitch, value);
  else if (id == ids_.family) made = FontFamilyToText(d.family, value);
  else if (id == ids_.face) made = TextOrEmpty(d.face, value);
  else if (id == ids_.color) made = LongToText(canvas && gob ? kxDrawGetTextColor(canvas, gob) : 0, value);
  else if (id == ids_.transparency)
    made = LongToText(static_cast<int16_t>(canvas && gob ? kxDrawGetGobTransparency(canvas, gob) : 0), value);
  else made = KcStringCreate(kGvEscapementHint, value);
  // The return value says whether the id belongs to these rows, and the result says how the work
  // went. A caller must therefore stop at true even if the result is a failure.
  if (result) *result = made;
  return true;
}

void GvFontRows::Rebuild(GvPainterContext* context, KXDrawGob* gob) {
  if (!context || !context->canvas || !gob) return;
  const KXDrawFontInfo& d = description_;
  // The canvas gets a complete new font, not a changed attribute. A write to the height alone
  // therefore passes on the weight, face and other fields as the last Refresh or Set left them in
  // the description.
  KXDrawAttribute* font = kxDrawFont(context->canvas, d.height, 0, d.weight, d.italic, d.underline, d.strikeOut,
                                     d.charSet, d.pitch, d.family, d.face, 1);
  // If no font can be made, the object keeps its present one and the font tools are not updated.
  if (!font) return;
  kxDrawSetTextFont(context->canvas, gob, font);
  pgvShowSelectionFont(context, gob);
}

bool GvFontRows::Set(int32_t id, GvPainterContext* context, KXDrawGob* gob, IKcString* value, HRESULT* result) {
  if (!Has(id)) return false;
  HRESULT done = S_OK;
  KXDrawFontInfo& d = description_;
  HWND canvas = context ? context->canvas : nullptr;
  if (id == ids_.escapement) {
    done = E_ACCESSDENIED;
  } else if (id == ids_.color) {
    const int32_t colour = ParseLong(context, value);
    if (canvas && gob) kxDrawSetTextColor(canvas, gob, static_cast<uint32_t>(colour));
    // The kind is used as an index into the bar's colours, so the range test must come first.
    // Outside 0 to 5 the canvas object still gets its colour and just the toolbar is skipped.
    if (context && toolbarKind_ >= 0 && toolbarKind_ <= 5)
      pgvSetToolbarColors(context, toolbarKind_, static_cast<uint32_t>(colour), context->bar.colours[toolbarKind_][1]);
  } else if (id == ids_.transparency) {
    const uint16_t transparency = ParseUShort(context, value);
    if (canvas && gob) kxDrawSetGobTransparency(canvas, gob, transparency);
  } else {
    // The height is signed but parsed as unsigned, and the cast restores the sign: a parsed 65524
    // becomes -12. Each branch from here changes one field of the description, and the rebuild
    // after the chain brings it to the canvas; colour and transparency are not part of a font and
    // skip that step.
    if (id == ids_.height) d.height = static_cast<int16_t>(ParseUShort(context, value));
    else if (id == ids_.weight) d.weight = ParseUShort(context, value);
    else if (id == ids_.italic) d.italic = static_cast<uint8_t>(ParseUShort(context, value));
    else if (id == ids_.underline) d.underline = static_cast<uint8_t>(ParseUShort(context, value));
    else if (id == ids_.strikeOut) d.strikeOut = static_cast<uint8_t>(ParseUShort(context, value));
    else if (id == ids_.charSet) d.charSet = static_cast<uint8_t>(TextToCharset(context, value));
    else if (id == ids_.pitch) d.pitch = static_cast<uint16_t>(TextToFontPitch(context, value));
    else if (id == ids_.family) d.family = static_cast<uint16_t>(TextToFontFamily(context, value));
    else if (id == ids_.face) {
      const wchar_t* face = TakeText(context, value);
      // wcsncpy writes no terminator when the source has 31 or more characters, so the next line
      // is needed. A face of 40 characters keeps its first 31, followed by the terminator.
      wcsncpy(d.face, face, 31);
      d.face[31] = L'\0';
    }
    Rebuild(context, gob);
  }
  if (result) *result = done;
  return true;
}

wchar_t** GvFontRows::ExpressionField(int32_t id, GvControlRecord* record) const {
  if (!record || !Has(id)) return nullptr;
  // Transparency has its own array in the record and uses the first entry, while the rows below
  // are looked up by name and may still give null if the control's kind lacks the attribute.
  if (id == ids_.transparency) return &record->transparencyExpressions[0];
  if (id == ids_.height) return KindExpression(record, L"font.height");
  if (id == ids_.weight) return KindExpression(record, L"font.weight");
  if (id == ids_.italic) return KindExpression(record, L"font.italic");
  if (id == ids_.underline) return KindExpression(record, L"font.underline");
  if (id == ids_.strikeOut) return KindExpression(record, L"font.strikethrough");
  if (id == ids_.color) return KindExpression(record, L"color");
  if (id == ids_.escapement) return KindExpression(record, L"font.escapement");
  return nullptr;
}

bool GvFontRows::GetExpression(int32_t id, GvControlRecord* record, IKcString** expression, HRESULT* result) const {
  if (!Has(id)) return false;
  wchar_t** field = ExpressionField(id, record);
  // A missing record and a row without an expression field look the same here: both give a null
  // field and so E_ACCESSDENIED.
  const HRESULT answer = field ? ExprTextOrDenied(*field, expression) : E_ACCESSDENIED;
  if (result) *result = answer;
  return true;
}

bool GvFontRows::SetExpression(int32_t id, GvPainterContext* context, GvControlRecord* record, IKcString* expression,
                               HRESULT* result) const {
  if (!Has(id)) return false;
  wchar_t** field = ExpressionField(id, record);
  HRESULT answer = E_ACCESSDENIED;
  // The field must exist and the context must be there, since the new text is placed in the
  // painter's pool; otherwise nothing is changed and the answer stays E_ACCESSDENIED.
  if (field && context) {
    ReplacePoolText(context, field, expression);
    answer = S_OK;
  }
  if (result) *result = answer;
  return true;
}

// ---- The accessibility rows

namespace gvaccess {

void Register(CMT_GV_TYPE* type) {
  if (!type) return;
  type->AddProperty(L"AccessibleName", 266, 4412);
  type->AddProperty(L"AccessibleDescription", 267, 4413);
  type->AddProperty(L"AccessibleRole", 268, 4414);
}

bool Has(int32_t id) { return id >= 266 && id <= 268; }

namespace {
// Any id other than 266 and 267 gives the role's name, so a caller has to check the id first.
const wchar_t* FieldName(int32_t id) {
  return id == 266 ? L"accessiblename" : id == 267 ? L"accessibledescription" : L"accessiblerole";
}
}  // namespace

bool Get(int32_t id, const GvControlRecord* record, IKcString** value, HRESULT* result) {
  if (!Has(id)) return false;
  const wchar_t* text = record ? pgvKindField(record, FieldName(id)) : nullptr;
  // The role is kept as text but answered as a number. With no record or no stored text, the role
  // reads as 0 and the other two rows as empty texts.
  const HRESULT made = id == 268 ? LongToText(text ? LeadingNumber(text) : 0, value) : TextOrEmpty(text, value);
  if (result) *result = made;
  return true;
}

bool Set(int32_t id, GvPainterContext* context, GvControlRecord* record, IKcString* value, HRESULT* result) {
  if (!Has(id)) return false;
  HRESULT done = S_OK;
  wchar_t** field = KindValue(record, FieldName(id));
  if (!field || !context) {
    done = E_ACCESSDENIED;
  } else {
    std::wstring text;
    // The role is parsed and stored as decimal text, which is the form Get reads back as a number.
    if (id == 268) text = std::to_wstring(ParseLong(context, value));
    else text = TakeText(context, value);
    // The copy is made before the old text is freed, so running out of memory leaves the old value
    // in place and the painter not marked as modified.
    wchar_t* copy = KcPoolStrDup(context->pool, text.c_str(), context->subPool);
    if (!copy) {
      done = E_OUTOFMEMORY;
    } else {
      if (*field) KcPoolFree(context->pool, *field);
      *field = copy;
      context->modified = 1;
    }
  }
  if (result) *result = done;
  return true;
}

wchar_t** ExpressionField(int32_t id, GvControlRecord* record) {
  // The role is refused here although Has accepts it: only the name and description can carry a
  // conditional expression.
  if (id != 266 && id != 267) return nullptr;
  return KindExpression(record, FieldName(id));
}

}  // namespace gvaccess
