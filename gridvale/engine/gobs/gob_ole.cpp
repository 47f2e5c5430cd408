// The OLE object gob (kind 12): compile, describe, modify and the written syntax of
// the `ole(` section, and the describe answers the three embedded-document kinds share.
#include <wchar.h>

#include "core/band_record.h"
#include "core/instance.h"
#include "expr/syntax_writer.h"
#include "gobs/gob_attrs.h"
#include "gobs/gob_base.h"
#include "gobs/gob_describe.h"
#include "gobs/gob_embedded.h"
#include "gobs/gob_modify_internal.h"

namespace {

// Sorted; ACTIVATION, HIDESNAKED and ISDRAGTARGET are not listed. ISDRAGTARGET reads
// back what the writer gives for an object that is a drag target.
constexpr GVKeywordEntry kOle[] = {
    {L"ACCESSIBLEDESCRIPTION", 0, 1},
    {L"ACCESSIBLENAME", 1, 1},
    {L"ACCESSIBLEROLE", 2, 1},
    {L"ACTIVATION", 3, 0},
    {L"ATTRIBUTES", 4, 1},
    {L"BAND", 5, 1},
    {L"BINARYINDEX", 6, 1},
    {L"BORDER", 7, 1},
    {L"CLIENTNAME", 8, 1},
    {L"CONTENTSALLOWED", 9, 1},
    {L"DISPLAYTYPE", 10, 1},
    {L"ENABLED", 11, 1},
    {L"FOCUSRECTANGLE", 12, 1},
    {L"GROUPBY", 13, 1},
    {L"HEIGHT", 14, 1},
    {L"HIDESNAKED", 15, 0},
    {L"ISDRAGTARGET", 33, 0},
    {L"LINKUPDATEOPTIONS", 16, 1},
    {L"MOVEABLE", 17, 1},
    {L"NAME", 18, 1},
    {L"POINTER", 19, 1},
    {L"RANGE", 20, 1},
    {L"RESIZEABLE", 21, 1},
    {L"SIZETODISPLAY", 22, 1},
    {L"SLIDELEFT", 23, 1},
    {L"SLIDEUP", 24, 1},
    {L"TABSEQUENCE", 25, 1},
    {L"TAG", 26, 1},
    {L"TARGET", 27, 1},
    {L"TYPE", 28, 1},
    {L"VISIBLE", 29, 1},
    {L"WIDTH", 30, 1},
    {L"X", 31, 1},
    {L"Y", 32, 1},
};

bool is(const wchar_t* keyword, const wchar_t* name) { return wcscmp(keyword, name) == 0; }

GVOleGobRecord* recordOf(GVGobRecord* record) { return reinterpret_cast<GVOleGobRecord*>(record); }

void takeView(GVGobRecord* gob, GVGobView* v) {
  GVOleGobRecord* r = recordOf(gob);
  v->head = gob;
  v->table = &gvOleKeywords;
  v->x = &r->x, v->y = &r->y, v->width = &r->width, v->height = &r->height, v->border = &r->border;
  v->accessibleName = &r->accessibleName, v->accessibleDescription = &r->accessibleDescription;
  v->accessibleRole = &r->accessibleRole, v->enabled = &r->enabled, v->tabSequence = &r->tabSequence;
}

}  // namespace

const GVGobKeywordTable gvOleKeywords{kOle, static_cast<int16_t>(sizeof(kOle) / sizeof(kOle[0]))};

// --- compile ------------------------------------------------------------------------------

int gvCompileOleGob(GVCompileContext* context, GVGobRecord** out) {
  if (out) *out = nullptr;
  if (!context || !context->instance) return 1;
  GVInstance* instance = context->instance;
  GVGobReader reader(context);
  GVGobCommonValues common;
  GVExprNode *x = nullptr, *y = nullptr, *height = nullptr, *width = nullptr, *border = nullptr, *groupBy = nullptr,
             *target = nullptr, *accessibleName = nullptr, *accessibleDescription = nullptr, *enabled = nullptr;
  wchar_t* clientName = nullptr;
  int32_t range = 0, activation = 1, displayType = 1, contentsAllowed = 2, linkUpdate = 0, binaryIndex = 0, oleKind = 0,
          role = 0, tabSequence = 0;
  uint16_t oleFlags = 0;
  const GVGobReader::Offer offers[] = {{gvTakeTooltipOffer, common.tooltip, &gvTooltipKeywords}};
  reader.ReadSection(offers, 1, gvOleKeywords, [&](const wchar_t* k) {
    if (reader.Common(k, &common)) return;
    if (is(k, L"X")) reader.Value(&x, GV_ATTR_INTEGER, GV_AXIS_X);
    else if (is(k, L"Y")) reader.Value(&y, GV_ATTR_INTEGER, GV_AXIS_Y);
    else if (is(k, L"HEIGHT")) reader.Value(&height, GV_ATTR_INTEGER, GV_AXIS_Y);
    else if (is(k, L"WIDTH")) reader.Value(&width, GV_ATTR_INTEGER, GV_AXIS_X);
    else if (is(k, L"BORDER")) reader.Value(&border, GV_ATTR_INTEGER);
    else if (is(k, L"ENABLED")) reader.Value(&enabled, GV_ATTR_INTEGER);
    else if (is(k, L"GROUPBY")) reader.PrivateValue(&groupBy, GV_EXPR_LIST);
    else if (is(k, L"TARGET")) reader.PrivateValue(&target, GV_EXPR_LIST);
    else if (is(k, L"ACCESSIBLENAME")) reader.Value(&accessibleName, GV_ATTR_TEXT);
    else if (is(k, L"ACCESSIBLEDESCRIPTION")) reader.Value(&accessibleDescription, GV_ATTR_TEXT);
    else if (is(k, L"ACCESSIBLEROLE")) reader.Integer(&role);
    else if (is(k, L"TABSEQUENCE")) reader.Integer16(&tabSequence);
    else if (is(k, L"RANGE")) reader.Integer16(&range);
    else if (is(k, L"ACTIVATION")) reader.Integer(&activation);
    else if (is(k, L"DISPLAYTYPE")) reader.Integer(&displayType);
    else if (is(k, L"CONTENTSALLOWED")) reader.Integer(&contentsAllowed);
    else if (is(k, L"LINKUPDATEOPTIONS")) reader.Integer(&linkUpdate);
    else if (is(k, L"BINARYINDEX")) reader.Integer(&binaryIndex);
    else if (is(k, L"TYPE")) reader.Integer16(&oleKind);
    else if (is(k, L"SIZETODISPLAY")) reader.IntegerFlag(&common.flags, GV_GOB_FLAG_SIZETODISPLAY);
    else if (is(k, L"FOCUSRECTANGLE")) reader.BooleanFlag(&common.flags, GV_GOB_FLAG_FOCUSRECT);
    else if (is(k, L"ISDRAGTARGET")) reader.BooleanFlag(&oleFlags, GV_OLE_DRAG_TARGET);
    else if (is(k, L"CLIENTNAME")) {
      KcPoolFree(instance->pool, clientName);
      clientName = nullptr;
      reader.String(&clientName);
    } else reader.Fail();  // ATTRIBUTES
  });
  const int next = reader.Failed() ? -1 : KcLexNextKind(context->scanner);
  const bool complete = next == KC_LEX_CLOSE && x && y && height && width;
  if (complete && !common.band) {
    KcPoolFree(instance->pool, clientName);
    return gvSyntaxSetErrorPosition(context);
  }
  auto* record = complete ? reinterpret_cast<GVOleGobRecord*>(gvNewGobRecord(context, GV_GOB_OLE, common)) : nullptr;
  if (!record) {
    KcPoolFree(instance->pool, clientName);
    return 1;
  }
  record->x = x, record->y = y, record->height = height, record->width = width, record->border = border;
  record->groupBy = groupBy;
  record->target = target;
  record->self = record;
  record->instance = instance;
  record->activation = activation;
  record->displayType = displayType;
  record->contentsAllowed = contentsAllowed;
  record->linkUpdateOptions = linkUpdate;
  record->binaryIndex = binaryIndex;
  record->range = static_cast<int16_t>(range);
  record->oleFlags = static_cast<uint16_t>(oleFlags | (binaryIndex ? GV_OLE_HAS_BINARY_INDEX : 0));
  record->clientName = clientName;
  record->oleKind = static_cast<int16_t>(oleKind);
  record->tabSequence = static_cast<int16_t>(tabSequence);
  record->accessibleName = accessibleName;
  record->accessibleDescription = accessibleDescription;
  record->accessibleRole = role;
  record->enabled = enabled;
  if (gvGobAddToBand(context, common.band, &record->head, gvAttrConstant(x) + gvAttrConstant(width)) != 0) return 1;
  instance->modeFlags |= GV_MODE_OLE_ROW_OBJECTS;  // the report has OLE objects to release
  if (out) *out = &record->head;
  return 0;
}

// --- the family's shared answers ------------------------------------------------------------

GVAnswer gvDescribeEmbeddedCommon(GVDescribeContext* context, const GVGobView& v, const wchar_t* k,
                                  const wchar_t* typeWord) {
  GVGobRecord* gob = v.head;
  auto text = [&](const wchar_t* value) {
    gvDescribeAppend(context, value && value[0] ? value : L"?");
    return GVAnswer::Answered;
  };
  auto value = [&](const GVExprNode* node) {
    gvDescribeAppendValue(context, node, nullptr);
    return GVAnswer::Answered;
  };
  auto oneZero = [&](uint16_t bit) { return text(gob->flags & bit ? L"1" : L"0"); };
  if (is(k, L"TYPE")) return text(typeWord);
  if (is(k, L"NAME")) return text(gob->name);
  if (is(k, L"BAND")) return gvDescribeGobBand(context, gob);
  if (is(k, L"SLIDELEFT")) return gvDescribeSlideLeft(context, gob);
  if (is(k, L"SLIDEUP")) return gvDescribeSlideUp(context, gob);
  if (is(k, L"VISIBLE")) return gob->visible ? value(gob->visible) : text(L"1");
  if (is(k, L"TAG")) return value(gob->tag);
  if (is(k, L"X")) return value(*v.x);
  if (is(k, L"Y")) return value(*v.y);
  if (is(k, L"HEIGHT")) return value(*v.height);
  if (is(k, L"WIDTH")) return value(*v.width);
  if (is(k, L"BORDER")) return value(*v.border);
  if (is(k, L"MOVEABLE")) return oneZero(GV_GOB_FLAG_MOVEABLE);
  if (is(k, L"RESIZEABLE")) return oneZero(GV_GOB_FLAG_RESIZEABLE);
  if (is(k, L"HIDESNAKED")) return oneZero(GV_GOB_FLAG_HIDESNAKED);
  if (is(k, L"SIZETODISPLAY")) return oneZero(GV_GOB_FLAG_SIZETODISPLAY);
  if (v.enabled && is(k, L"ENABLED")) return *v.enabled ? value(*v.enabled) : text(L"1");
  if (v.accessibleName && is(k, L"ACCESSIBLENAME")) return value(*v.accessibleName);
  if (v.accessibleDescription && is(k, L"ACCESSIBLEDESCRIPTION")) return value(*v.accessibleDescription);
  if (v.accessibleRole && is(k, L"ACCESSIBLEROLE")) {
    gvDescribeAppendLong(context, *v.accessibleRole);
    return GVAnswer::Answered;
  }
  if (v.tabSequence && is(k, L"TABSEQUENCE")) {
    gvDescribeAppendLong(context, *v.tabSequence);
    return GVAnswer::Answered;
  }
  if (is(k, L"ATTRIBUTES")) {
    gvDescribeAttributeNames(context, v.table->entries, v.table->count, 1, nullptr);
    gvDescribeAttributeNames(context, gvTooltipKeywords.entries, gvTooltipKeywords.count, 0, nullptr);
    return GVAnswer::Answered;
  }
  return GVAnswer::NotMine;
}

int gvDescribeEscapedText(GVDescribeContext* context, const wchar_t* text) {
  wchar_t* escaped = gvEscapeSyntaxText(context->pool, context->sub, text);
  gvDescribeAppend(context, escaped);
  if (escaped) KcPoolFree(context->pool, escaped);
  return 0;
}

// --- describe ---------------------------------------------------------------------------------

int gvDescribeOleGob(GVDescribeContext* context, GVGobRecord* gob, const wchar_t* attribute) {
  GVOleGobRecord* r = recordOf(gob);
  const GVAnswer tip = gvDescribeTooltip(context, gob->tooltip, attribute);
  if (tip != GVAnswer::NotMine) return gvAnswerAsReport(tip);
  const GVKeywordEntry* entry = gvGobFindKeyword(attribute, gvOleKeywords);
  if (!entry) return 1;
  const wchar_t* k = entry->name;
  auto number = [&](long value) { return gvDescribeAppendLong(context, value), 0; };
  if (is(k, L"POINTER")) return gvDescribeAppendValue(context, gob->pointer, nullptr), 0;
  if (is(k, L"SIZETODISPLAY"))
    return gvDescribeAppend(context, gob->flags & GV_GOB_FLAG_SIZETODISPLAY ? L"1" : L"0"), 0;
  if (is(k, L"RANGE")) return number(r->range);
  if (is(k, L"BINARYINDEX")) return number(r->binaryIndex);
  if (is(k, L"ACTIVATION")) return number(r->activation);
  if (is(k, L"DISPLAYTYPE")) return number(r->displayType);
  if (is(k, L"CONTENTSALLOWED")) return number(r->contentsAllowed);
  if (is(k, L"LINKUPDATEOPTIONS")) return number(r->linkUpdateOptions);
  if (is(k, L"CLIENTNAME")) return gvDescribeAppend(context, r->clientName ? r->clientName : L"?"), 0;
  if (is(k, L"FOCUSRECTANGLE")) return gvDescribeAppendBoolean(context, gob->flags & GV_GOB_FLAG_FOCUSRECT), 0;
  if (is(k, L"ISDRAGTARGET")) return gvDescribeAppendBoolean(context, r->oleFlags & GV_OLE_DRAG_TARGET), 0;
  if (is(k, L"GROUPBY")) return gvDescribeAppendValue(context, r->groupBy, nullptr), 0;
  if (is(k, L"TARGET")) return gvDescribeAppendValue(context, r->target, nullptr), 0;
  GVGobView view;
  takeView(gob, &view);
  return gvAnswerAsReport(gvDescribeEmbeddedCommon(context, view, k, L"ole"));
}

// --- modify ---------------------------------------------------------------------------------

const wchar_t* gvEmbeddedModifyKeyword(GVModifyContext* context, GVGobRecord* gob, const wchar_t* attribute,
                                       const GVGobKeywordTable& table, int* result) {
  const int tip = gvModifyTooltip(context, gob, attribute);
  if (tip >= 0) {
    if (tip > 0) context->repaint = 1;
    *result = tip > 0 ? 0 : 1;
    return nullptr;
  }
  const GVKeywordEntry* entry = gvGobFindKeyword(attribute, table);
  *result = 1;
  return entry ? entry->name : nullptr;
}

int gvModifyPoolText(GVModifyContext* context, wchar_t** slot) {
  if (KcLexNextKind(context->scanner) != KC_LEX_STRING) return 1;
  wchar_t* text = gvModifyTakeString(context);
  wchar_t* copy = text ? gvInstanceStrDup(context->instance, text) : nullptr;
  KcPoolFree(context->pool, text);
  if (!copy) return 1;
  KcPoolFree(context->pool, *slot);
  *slot = copy;
  return 0;
}

namespace {

// A long of `allowed` values (0 to count - 1) into `field`; 1 for any other value.
int modifyChoice(GVModifyContext* context, int32_t* field, int32_t count) {
  int32_t value = 0;
  if (!gvModifyTakeLong(context, &value) || value < 0 || value >= count) return 1;
  *field = value;
  return 0;
}

}  // namespace

int gvModifyOleGob(GVModifyContext* context, GVGobRecord* gob, const wchar_t* attribute) {
  GVOleGobRecord* r = recordOf(gob);
  int result = 1;
  const wchar_t* k = gvEmbeddedModifyKeyword(context, gob, attribute, gvOleKeywords, &result);
  if (!k) return result;
  if (is(k, L"BINARYINDEX") || is(k, L"ISDRAGTARGET")) return 1;
  if (is(k, L"RANGE")) {
    int32_t value = 0;
    if (!gvModifyTakeLong(context, &value) || value < -32768 || value > 32767) return 1;
    r->range = static_cast<int16_t>(value);
    return 0;
  }
  if (is(k, L"ACTIVATION")) return modifyChoice(context, &r->activation, 2);
  if (is(k, L"DISPLAYTYPE")) return modifyChoice(context, &r->displayType, 2);
  if (is(k, L"LINKUPDATEOPTIONS")) return modifyChoice(context, &r->linkUpdateOptions, 2);
  if (is(k, L"CONTENTSALLOWED")) return modifyChoice(context, &r->contentsAllowed, 3);
  if (is(k, L"SIZETODISPLAY")) {
    int32_t value = 0;
    if (!gvModifyTakeLong(context, &value)) return 1;
    if (value) gob->flags |= GV_GOB_FLAG_SIZETODISPLAY;
    else gob->flags &= static_cast<uint16_t>(~GV_GOB_FLAG_SIZETODISPLAY);
    context->repaint = 1;
    return 0;
  }
  if (is(k, L"CLIENTNAME")) return gvModifyPoolText(context, &r->clientName);
  if (is(k, L"GROUPBY") || is(k, L"TARGET"))
    return gvModifyGobValue(context, gob, is(k, L"GROUPBY") ? &r->groupBy : &r->target, GV_EXPR_LIST);
  if (is(k, L"ACCESSIBLEROLE")) {
    int32_t role = 0;
    if (gvModifyTakeLong(context, &role)) r->accessibleRole = role;
    return 0;
  }
  GVGobView view;
  takeView(gob, &view);
  const int common = gvModifyCommonAttribute(context, view, k);
  return common < 0 ? 1 : common;
}

void gvOleGobView(GVGobRecord* gob, GVGobView* view) { takeView(gob, view); }

void gvEmbeddedGobView(GVGobRecord* gob, GVGobView* view) {
  if (!gob || !view) return;
  if (gob->kind == GV_GOB_OLE) gvOleGobView(gob, view);
  else if (gob->kind == GV_GOB_TABLEBLOB) gvTableBlobGobView(gob, view);
  else if (gob->kind == GV_GOB_INKPIC) gvInkPicGobView(gob, view);
}

// --- written syntax ---------------------------------------------------------------------------

int GVOleGob::WriteSyntax(GVWriteContext* context) {
  auto* r = reinterpret_cast<GVOleGobRecord*>(Record());
  if (!context || !r) return 0;
  gvWriteText(context, L"ole(");
  gvGobWriteCommonAttributes(context, &r->head);
  if (Tooltip()) Tooltip()->WriteSyntax(context);
  gvWriteAttribute(context, r->x, L"x");
  gvWriteAttribute(context, r->y, L"y");
  gvWriteAttribute(context, r->height, L"height");
  gvWriteAttribute(context, r->width, L"width");
  gvWriteAttribute(context, r->border, L"border");
  gvWriteAttribute(context, r->groupBy, L"groupby");
  gvWriteAttribute(context, r->target, L"target");
  gvWriteQuoted(context, L"clientname", r->clientName);
  gvWriteFormat(context, L"range=%d ", static_cast<int>(r->range));
  gvWriteFormat(context, L"displaytype=%d ", static_cast<int>(r->displayType));
  gvWriteFormat(context, L"activation=%d ", static_cast<int>(r->activation));
  gvWriteFormat(context, L"contentsallowed=%d ", static_cast<int>(r->contentsAllowed));
  gvWriteFormat(context, L"linkupdateoptions=%d ", static_cast<int>(r->linkUpdateOptions));
  if (r->oleFlags & GV_OLE_DRAG_TARGET) gvWriteText(context, L"isdragtarget=yes ");
  gvWriteFormat(context, L"binaryindex=%d ", static_cast<int>(r->binaryIndex));
  gvGobWriteClosingAttributes(context, &r->head, r->accessibleDescription, r->accessibleName, r->accessibleRole,
                              r->tabSequence, r->enabled);
  EndSection(context);
  return 0;
}
