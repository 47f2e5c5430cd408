// The ink picture gob (kind 15): compile, describe, modify and the written syntax of
// the `inkpic(` section, a background picture drawn on with a pen, the ink kept per
// row in a blob column.
#include <wchar.h>

#include "core/instance.h"
#include "expr/syntax_writer.h"
#include "gobs/gob_attrs.h"
#include "gobs/gob_base.h"
#include "gobs/gob_describe.h"
#include "gobs/gob_embedded.h"
#include "gobs/gob_modify_internal.h"
#include "rowstore/table_data.h"

namespace {

// Sorted; all listed but HIDESNAKED.
constexpr GVKeywordEntry kInkPic[] = {
    {L"ACCESSIBLEDESCRIPTION", 0, 1},
    {L"ACCESSIBLENAME", 1, 1},
    {L"ACCESSIBLEROLE", 2, 1},
    {L"ATTRIBUTES", 3, 1},
    {L"BACKIMAGE", 6, 1},
    {L"BAND", 12, 1},
    {L"BORDER", 4, 1},
    {L"ENABLED", 30, 1},
    {L"HEIGHT", 8, 1},
    {L"HIDESNAKED", 23, 0},
    {L"ID", 9, 1},
    {L"INK.ANTIALIASED", 38, 1},
    {L"INK.COLOR", 41, 1},
    {L"INK.FITTOCURVE", 39, 1},
    {L"INK.HEIGHT", 42, 1},
    {L"INK.IGNOREPRESSURE", 40, 1},
    {L"INK.PENTIP", 44, 1},
    {L"INK.RASTEROPERATION", 45, 1},
    {L"INK.TRANSPARENCY", 46, 1},
    {L"INK.WIDTH", 43, 1},
    {L"INKPIC.AUTOERASE", 25, 1},
    {L"INKPIC.BACKCOLOR", 26, 1},
    {L"INKPIC.COLLECTIONMODE", 27, 1},
    {L"INKPIC.DYNAMICRENDERING", 28, 1},
    {L"INKPIC.EDITMODE", 29, 1},
    {L"INKPIC.ERASERMODE", 31, 1},
    {L"INKPIC.ERASERWIDTH", 32, 1},
    {L"INKPIC.HIGHCONTRASTINK", 33, 1},
    {L"INKPIC.INKENABLED", 34, 1},
    {L"INKPIC.MARGINX", 35, 1},
    {L"INKPIC.MARGINY", 36, 1},
    {L"INKPIC.PICTURESIZEMODE", 37, 1},
    {L"KEYCLAUSE", 7, 1},
    {L"MOVEABLE", 20, 1},
    {L"NAME", 10, 1},
    {L"POINTER", 11, 1},
    {L"RESIZEABLE", 19, 1},
    {L"ROW_IN_DETAIL", 47, 1},
    {L"SIZETODISPLAY", 90, 1},
    {L"SLIDELEFT", 21, 1},
    {L"SLIDEUP", 22, 1},
    {L"TABLE", 13, 1},
    {L"TAG", 14, 1},
    {L"TEMPLATE", 5, 1},
    {L"TYPE", 15, 1},
    {L"VISIBLE", 24, 1},
    {L"WIDTH", 16, 1},
    {L"X", 17, 1},
    {L"Y", 18, 1},
};

// Compares case and all, so it works only on the upper-case names of kInkPic. Describe therefore
// hands it the name of the entry it found and not the word it was asked for.
bool is(const wchar_t* keyword, const wchar_t* name) { return wcscmp(keyword, name) == 0; }

// The cast takes the common head to be the first member of GVInkPicGobRecord and does not test the
// kind, so the caller must know that the record is an ink picture.
GVInkPicGobRecord* recordOf(GVGobRecord* record) { return reinterpret_cast<GVInkPicGobRecord*>(record); }

// The plain settings: a keyword, its field as a 32-bit or a 16-bit value, and
// whether it is a yes/no setting.
struct Setting {
  const wchar_t* keyword;
  // Each row sets exactly one of wide and narrow. Where wide is null the code goes through narrow
  // without a test, so a row with neither must not be added.
  int32_t GVInkPicGobRecord::*wide;
  int16_t GVInkPicGobRecord::*narrow;
  bool boolean;
};

// One row serves compile, describe and modify alike. A new plain setting needs its row here, its
// word in kInkPic and a line in WriteSyntax, which names the fields itself. The search is linear,
// so the rows may stand in any order.
constexpr Setting kSettings[] = {
    {L"INKPIC.AUTOERASE", &GVInkPicGobRecord::autoErase, nullptr, true},
    {L"INKPIC.BACKCOLOR", &GVInkPicGobRecord::backColor, nullptr, false},
    {L"INKPIC.COLLECTIONMODE", nullptr, &GVInkPicGobRecord::collectionMode, false},
    {L"INKPIC.DYNAMICRENDERING", &GVInkPicGobRecord::dynamicRendering, nullptr, true},
    {L"INKPIC.EDITMODE", nullptr, &GVInkPicGobRecord::editMode, false},
    {L"ENABLED", &GVInkPicGobRecord::enabled, nullptr, true},
    {L"INKPIC.ERASERMODE", nullptr, &GVInkPicGobRecord::eraserMode, false},
    {L"INKPIC.ERASERWIDTH", &GVInkPicGobRecord::eraserWidth, nullptr, false},
    {L"INKPIC.HIGHCONTRASTINK", &GVInkPicGobRecord::highContrastInk, nullptr, true},
    {L"INKPIC.INKENABLED", &GVInkPicGobRecord::inkEnabled, nullptr, true},
    {L"INKPIC.MARGINX", &GVInkPicGobRecord::marginX, nullptr, false},
    {L"INKPIC.MARGINY", &GVInkPicGobRecord::marginY, nullptr, false},
    {L"INKPIC.PICTURESIZEMODE", nullptr, &GVInkPicGobRecord::pictureSizeMode, false},
    {L"INK.ANTIALIASED", &GVInkPicGobRecord::antialiased, nullptr, true},
    {L"INK.IGNOREPRESSURE", &GVInkPicGobRecord::ignorePressure, nullptr, true},
    {L"INK.COLOR", &GVInkPicGobRecord::inkColor, nullptr, false},
    {L"INK.HEIGHT", &GVInkPicGobRecord::inkHeight, nullptr, false},
    {L"INK.WIDTH", &GVInkPicGobRecord::inkWidth, nullptr, false},
    {L"INK.PENTIP", nullptr, &GVInkPicGobRecord::penTip, false},
    {L"INK.TRANSPARENCY", nullptr, &GVInkPicGobRecord::transparency, false},
};

const Setting* settingOf(const wchar_t* k) {
  for (const Setting& setting : kSettings)
    if (is(k, setting.keyword)) return &setting;
  return nullptr;
}

int32_t valueOf(const GVInkPicGobRecord* r, const Setting& s) { return s.wide ? r->*s.wide : r->*s.narrow; }

// A value for a 16-bit row must lie within -32768 to 32767; the cast keeps just the low 16 bits,
// which turns 65537 into 1.
void store(GVInkPicGobRecord* r, const Setting& s, int32_t value) {
  if (s.wide) r->*s.wide = value;
  else r->*s.narrow = static_cast<int16_t>(value);
}

}  // namespace

// Gives the entries and their count but no index, so gvGobFindKeyword searches this table by
// halves and the entries must stay sorted.
const GVGobKeywordTable gvInkPicKeywords{kInkPic, static_cast<int16_t>(sizeof(kInkPic) / sizeof(kInkPic[0]))};

// The view holds addresses inside the record, not copies: what is written through it lands in the
// record at once, and it must not outlive the record. Describe and modify fill one for the words
// they do not handle themselves.
void gvInkPicGobView(GVGobRecord* gob, GVGobView* v) {
  GVInkPicGobRecord* r = recordOf(gob);
  v->head = gob;
  v->table = &gvInkPicKeywords;
  v->x = &r->x, v->y = &r->y, v->width = &r->width, v->height = &r->height, v->border = &r->border;
  v->accessibleName = &r->accessibleName, v->accessibleDescription = &r->accessibleDescription;
  v->accessibleRole = &r->accessibleRole;
}

// --- compile ------------------------------------------------------------------------------

int gvCompileInkPicGob(GVCompileContext* context, GVGobRecord** out) {
  if (out) *out = nullptr;
  if (!context || !context->instance) return 1;
  GVInstance* instance = context->instance;
  GVGobReader reader(context);
  GVGobCommonValues common;
  GVInkPicGobRecord v{};
  // These four are on unless the section says no, which is why WriteSyntax writes them with yes or
  // no each time; the other yes/no settings start at 0.
  v.dynamicRendering = v.highContrastInk = v.inkEnabled = v.enabled = 1;
  v.eraserWidth = 212;
  GVExprNode* ignoredTemplate = nullptr;
  // Rows count from 1 in the syntax, so a section without row_in_detail ends up in row 0 of the
  // record.
  int32_t id = 0, rowInDetail = 1, role = 0;
  // Frees the earlier text first, so a section that names table or keyclause twice keeps the last
  // one and does not lose the first block.
  auto takeString = [&](wchar_t** slot) {
    KcPoolFree(instance->pool, *slot);
    *slot = nullptr;
    reader.String(slot);
  };
  const GVGobReader::Offer offers[] = {{gvTakeTooltipOffer, common.tooltip, &gvTooltipKeywords}};
  reader.ReadSection(offers, 1, gvInkPicKeywords, [&](const wchar_t* k) {
    // The common reader goes first; a word it accepts never reaches the chain, and one that no
    // case of the chain accepts fails the section.
    if (reader.Common(k, &common)) return;
    if (is(k, L"X")) reader.Value(&v.x, GV_ATTR_INTEGER, GV_AXIS_X);
    else if (is(k, L"Y")) reader.Value(&v.y, GV_ATTR_INTEGER, GV_AXIS_Y);
    else if (is(k, L"HEIGHT")) reader.Value(&v.height, GV_ATTR_INTEGER, GV_AXIS_Y);
    else if (is(k, L"WIDTH")) reader.Value(&v.width, GV_ATTR_INTEGER, GV_AXIS_X);
    else if (is(k, L"BORDER")) reader.Value(&v.border, GV_ATTR_INTEGER);
    else if (is(k, L"BACKIMAGE")) reader.Value(&v.backImage, GV_ATTR_TEXT);
    else if (is(k, L"TEMPLATE")) reader.Value(&ignoredTemplate, GV_ATTR_TEXT);  // read and dropped
    else if (is(k, L"ACCESSIBLENAME")) reader.PrivateValue(&v.accessibleName, GV_ATTR_TEXT);
    else if (is(k, L"ACCESSIBLEDESCRIPTION")) reader.PrivateValue(&v.accessibleDescription, GV_ATTR_TEXT);
    else if (is(k, L"ACCESSIBLEROLE")) reader.Integer(&role);
    else if (is(k, L"ID")) reader.Integer(&id);
    else if (is(k, L"ROW_IN_DETAIL")) reader.Integer16(&rowInDetail);
    else if (is(k, L"TABLE")) takeString(&v.table);
    else if (is(k, L"KEYCLAUSE")) takeString(&v.keyClause);
    else if (const Setting* setting = settingOf(k)) {
      int32_t value = 0;
      if (setting->boolean) {
        int flag = 0;
        reader.Boolean(&flag);
        value = flag ? 1 : 0;
      } else if (setting->narrow) {
        reader.Integer16(&value);
      } else {
        reader.Integer(&value);
      }
      store(&v, *setting, value);
    } else reader.Fail();  // ATTRIBUTES, TYPE, INK.FITTOCURVE, INK.RASTEROPERATION
  });
  // The template has no field in the record, yet its value must be read for the reader to move
  // past it. The expression is freed whether or not the section turns out complete.
  if (ignoredTemplate) gvFreeAttrExpr(context, ignoredTemplate);
  const int next = reader.Failed() ? -1 : KcLexNextKind(context->scanner);
  // No column under this id leaves entry null, which makes the section incomplete; once complete
  // holds, entry is used without another test.
  GVColumnEntry* entry = gvBlobColumnEntry(instance, id);
  const int32_t rowsPerDetail = instance->rowsPerDetail > 0 ? instance->rowsPerDetail : 1;
  // With three rows per detail, 1, 2 and 3 pass and are stored as 0, 1 and 2, while 0 gives -1 and
  // 4 gives 3, both refused.
  const bool rowFits = rowInDetail - 1 >= 0 && rowInDetail - 1 < rowsPerDetail;
  // The position, the size, the table, the key clause and the picture are required; border,
  // pointer and the accessible values may be absent.
  const bool complete = next == KC_LEX_CLOSE && entry && rowFits && v.x && v.y && v.height && v.width && v.table &&
                        v.keyClause && v.backImage;
  auto dropTexts = [&] {
    KcPoolFree(instance->pool, v.table);
    KcPoolFree(instance->pool, v.keyClause);
  };
  // Only a section that is complete in all else gets here, so a missing band is answered by
  // gvSyntaxSetErrorPosition and any other lack by a plain 1. Both ways out free the two texts, as
  // no record has taken them over.
  if (complete && !common.band) {
    dropTexts();
    return gvSyntaxSetErrorPosition(context);
  }
  auto* record =
      complete ? reinterpret_cast<GVInkPicGobRecord*>(gvNewGobRecord(context, GV_GOB_INKPIC, common)) : nullptr;
  if (!record) {
    dropTexts();
    return 1;
  }
  // The copy of v overwrites the head that gvNewGobRecord filled in, so that head is put aside and
  // put back afterwards. Without this the common part would be wiped with zeros.
  const GVGobRecord head = record->head;
  *record = v;
  record->head = head;
  // The kind keeps its pointer in its own part.
  record->pointer = record->head.pointer;
  // Leaves a single holder of the pointer expression; describe, modify and WriteSyntax all use the
  // kind's own field.
  record->head.pointer = nullptr;
  record->id = static_cast<int16_t>(id);
  record->rowInDetail = static_cast<int16_t>(rowInDetail - 1);
  // Both accessible texts stay out of the record until gvGobAddToBand has succeeded, and are put
  // in after it.
  record->accessibleName = nullptr;
  record->accessibleDescription = nullptr;
  // The first gob on a blob column becomes its bound control, and later gobs on the same column
  // leave it alone.
  if (!entry->boundControl) entry->boundControl = &record->head;
  // Passes the right edge of the gob: a constant x of 100 and a width of 500 give 600.
  if (gvGobAddToBand(context, common.band, &record->head, gvAttrConstant(v.x) + gvAttrConstant(v.width)) != 0) return 1;
  record->accessibleDescription = v.accessibleDescription;
  record->accessibleName = v.accessibleName;
  record->accessibleRole = role;
  if (out) *out = &record->head;
  return 0;
}

// --- describe ---------------------------------------------------------------------------------

int gvDescribeInkPicGob(GVDescribeContext* context, GVGobRecord* gob, const wchar_t* attribute) {
  GVInkPicGobRecord* r = recordOf(gob);
  const GVAnswer tip = gvDescribeTooltip(context, gob->tooltip, attribute);
  if (tip != GVAnswer::NotMine) return gvAnswerAsReport(tip);
  const GVKeywordEntry* entry = gvGobFindKeyword(attribute, gvInkPicKeywords);
  if (!entry) return 1;
  const wchar_t* k = entry->name;
  // Named in the table and written, but not answered.
  if (is(k, L"ACCESSIBLEDESCRIPTION") || is(k, L"ACCESSIBLENAME") || is(k, L"ACCESSIBLEROLE") ||
      is(k, L"INK.FITTOCURVE") || is(k, L"INK.RASTEROPERATION") || is(k, L"HIDESNAKED") || is(k, L"TEMPLATE"))
    return 1;
  if (const Setting* setting = settingOf(k)) {
    if (setting->boolean) gvDescribeAppendBoolean(context, valueOf(r, *setting));
    else gvDescribeAppendLong(context, valueOf(r, *setting));
    return 0;
  }
  if (is(k, L"POINTER")) return gvDescribeAppendValue(context, r->pointer, nullptr), 0;
  if (is(k, L"BACKIMAGE")) return gvDescribeAppendValue(context, r->backImage, nullptr), 0;
  if (is(k, L"ID")) return gvDescribeAppendLong(context, r->id), 0;
  // Reported as stored, from 0, which is also how modify takes it; a gob written with
  // row_in_detail=2 is described as 1.
  if (is(k, L"ROW_IN_DETAIL")) return gvDescribeAppendLong(context, r->rowInDetail), 0;
  if (is(k, L"TABLE")) return gvDescribeEscapedText(context, r->table);
  if (is(k, L"KEYCLAUSE")) return gvDescribeEscapedText(context, r->keyClause);
  GVGobView view;
  gvInkPicGobView(gob, &view);
  return gvAnswerAsReport(gvDescribeEmbeddedCommon(context, view, k, L"inkpic"));
}

// --- modify ---------------------------------------------------------------------------------

int gvModifyInkPicGob(GVModifyContext* context, GVGobRecord* gob, const wchar_t* attribute) {
  GVInkPicGobRecord* r = recordOf(gob);
  int result = 1;
  // A null keyword means that the helper has already settled the call, so its result is returned
  // as it stands.
  const wchar_t* k = gvEmbeddedModifyKeyword(context, gob, attribute, gvInkPicKeywords, &result);
  if (!k) return result;
  // The id is set at compile, where it also chose the column entry that may point back to this
  // gob, so it cannot be changed here.
  if (is(k, L"ID") || is(k, L"HIDESNAKED") || is(k, L"TEMPLATE") || is(k, L"INK.FITTOCURVE") ||
      is(k, L"INK.RASTEROPERATION"))
    return 1;
  if (const Setting* setting = settingOf(k)) {
    int32_t value = 0;
    if (setting->boolean) {
      int16_t error = 0;
      value = gvModifyTakeBoolean(context, &error) ? 1 : 0;
      store(r, *setting, value);  // stored before its error is looked at
      if (error) return 1;
    } else {
      // Unlike the yes/no case, a number that cannot be read leaves the field as it was.
      if (!gvModifyTakeLong(context, &value)) return 1;
      store(r, *setting, value);
    }
    context->repaint = 1;
    return 0;
  }
  if (is(k, L"TABLE") || is(k, L"KEYCLAUSE"))
    return gvModifyPoolText(context, is(k, L"TABLE") ? &r->table : &r->keyClause);
  if (is(k, L"ROW_IN_DETAIL")) {
    // Stored as given, a 0-based row; one outside the detail's rows is refused.
    int32_t value = 0;
    const int32_t rows = context->instance->rowsPerDetail > 0 ? context->instance->rowsPerDetail : 1;
    if (!gvModifyTakeLong(context, &value) || value < 0 || value >= rows) return 1;
    r->rowInDetail = static_cast<int16_t>(value);
    return 0;
  }
  if (is(k, L"POINTER")) {
    const int result = gvModifyGobValue(context, gob, &r->pointer, GV_ATTR_POINTER);
    if (result == 0) context->instance->stateFlags |= GV_STATE_OBJECT_POINTERS;
    return result;
  }
  if (is(k, L"BACKIMAGE")) return gvModifyGobValue(context, gob, &r->backImage, GV_ATTR_TEXT);
  if (is(k, L"ACCESSIBLEROLE")) {
    int32_t role = 0;
    if (gvModifyTakeLong(context, &role)) r->accessibleRole = role;
    return 0;
  }
  GVGobView view;
  gvInkPicGobView(gob, &view);
  // A negative answer means that the common code does not take the word either, and becomes 1, the
  // failure value of the other cases.
  const int common = gvModifyCommonAttribute(context, view, k);
  return common < 0 ? 1 : common;
}

// --- written syntax ---------------------------------------------------------------------------

int GVInkPicGob::WriteSyntax(GVWriteContext* context) {
  auto* r = reinterpret_cast<GVInkPicGobRecord*>(Record());
  if (!context || !r) return 0;
  auto yesNo = [&](const wchar_t* name, int32_t value) {
    gvWriteText(context, name);
    gvWriteText(context, value ? L"=yes " : L"=no ");
  };
  // A zero is left out: for a margin, a color or a pen size compile starts from zero, so the text
  // reads back the same.
  auto numberIfSet = [&](const wchar_t* format, int32_t value) {
    if (value) gvWriteFormat(context, format, static_cast<int>(value));
  };
  gvWriteText(context, L"inkpic(");
  gvGobWriteCommonAttributes(context, &r->head);
  if (Tooltip()) Tooltip()->WriteSyntax(context);
  gvWriteFormat(context, L"id=%d ", static_cast<int>(r->id));
  // The row is written only when the detail has more than one, and counted from 1 again: stored
  // row 1 becomes row_in_detail=2. With a single row it is left out, and the start value in
  // compile gives row 0 back.
  const GVInstance* instance = context->instance;
  if (instance && instance->rowsPerDetail > 1)
    gvWriteFormat(context, L"row_in_detail=%ld ", static_cast<long>(r->rowInDetail + 1));
  gvWriteAttribute(context, r->x, L"x");
  gvWriteAttribute(context, r->y, L"y");
  gvWriteAttribute(context, r->height, L"height");
  gvWriteAttribute(context, r->width, L"width");
  gvWriteAttribute(context, r->border, L"border");
  // Written even when null, as empty quotes, since compile requires both table and keyclause.
  gvWriteQuoted(context, L"table", r->table ? r->table : L"");
  gvWriteQuoted(context, L"keyclause", r->keyClause ? r->keyClause : L"");
  gvWriteAttribute(context, r->backImage, L"backimage");
  // Off is the starting value, so only yes needs to be written; the same goes for antialiasing and
  // pressure below.
  if (r->autoErase) gvWriteText(context, L"inkpic.autoerase=yes ");
  numberIfSet(L"inkpic.backcolor=%d ", r->backColor);
  yesNo(L"inkpic.dynamicrendering", r->dynamicRendering);
  yesNo(L"inkpic.highcontrastink", r->highContrastInk);
  yesNo(L"inkpic.inkenabled", r->inkEnabled);
  yesNo(L"enabled", r->enabled);
  if (r->antialiased) gvWriteText(context, L"ink.antialiased=yes ");
  if (r->ignorePressure) gvWriteText(context, L"ink.ignorepressure=yes ");
  numberIfSet(L"inkpic.collectionmode=%d ", r->collectionMode);
  numberIfSet(L"inkpic.editmode=%d ", r->editMode);
  numberIfSet(L"inkpic.eraserwidth=%d ", r->eraserWidth);
  numberIfSet(L"inkpic.erasermode=%d ", r->eraserMode);
  numberIfSet(L"inkpic.marginx=%d ", r->marginX);
  numberIfSet(L"inkpic.marginy=%d ", r->marginY);
  numberIfSet(L"inkpic.picturesizemode=%d ", r->pictureSizeMode);
  gvWriteAttribute(context, r->pointer, L"pointer");
  numberIfSet(L"ink.color=%d ", r->inkColor);
  numberIfSet(L"ink.height=%d ", r->inkHeight);
  numberIfSet(L"ink.width=%d ", r->inkWidth);
  numberIfSet(L"ink.pentip=%d ", r->penTip);
  numberIfSet(L"ink.transparency=%d ", r->transparency);
  gvWriteAttribute(context, r->accessibleDescription, L"accessibledescription");
  gvWriteAttribute(context, r->accessibleName, L"accessiblename");
  if (r->accessibleRole) gvWriteFormat(context, L"accessiblerole=%ld ", static_cast<long>(r->accessibleRole));
  EndSection(context);
  return 0;
}
