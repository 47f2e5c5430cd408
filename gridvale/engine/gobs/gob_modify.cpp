// Modify of the gob kinds other than the column (text, computed field, bitmap, group
// box, rectangle, round rectangle, ellipse, line), the attributes they share, and the
// walks over a record's attribute values.
#include "gobs/gob_modify.h"

#include <windows.h>

#include <float.h>
#include <string.h>
#include <wchar.h>

#include "core/band_record.h"
#include "core/instance.h"
#include "expr/agg.h"
#include "expr/deps.h"
#include "expr/expr_parser.h"
#include "expr/syntax_context.h"
#include "expr/tree_helpers.h"
#include "gobs/button_size.h"
#include "gobs/gob_attrs.h"
#include "gobs/gob_base.h"
#include "gobs/gob_compile.h"
#include "gobs/gob_graph.h"
#include "gobs/gob_modify_internal.h"
#include "gobs/gob_embedded.h"
#include "gobs/gob_nested.h"
#include "gobs/report_requests.h"

namespace {

// The match is case-sensitive, so callers must pass the keyword as the table spells it, in upper
// case. Text typed by a user goes through keywordOf first: "Border" and "accent" both come out as
// BORDER.
bool is(const wchar_t* keyword, const wchar_t* name) { return wcscmp(keyword, name) == 0; }

// The table's own upper-case name of the attribute (ACCENT answered as BORDER), or null.
const wchar_t* keywordOf(const wchar_t* attribute, const GVGobKeywordTable& table) {
  // The search ignores case, and what is returned is the table's own string rather than the
  // caller's spelling. The exact comparisons made with is() further down depend on that.
  const GVKeywordEntry* entry = gvGobFindKeyword(attribute, table);
  if (!entry) return nullptr;
  return is(entry->name, L"ACCENT") ? L"BORDER" : entry->name;
}

// Answers 1 for success and 0 for failure, the reverse of the modify functions, which return 0
// when done. On failure *value is left as the caller set it.
int takeBoolean(GVModifyContext* context, bool* value) {
  int16_t error = 0;
  const int flag = gvModifyTakeBoolean(context, &error);
  if (error) return 0;
  *value = flag != 0;
  return 1;
}

// The complement is computed as an int, so it is cast back to 16 bits before masking. With bit
// 0x0004 the mask is 0xFFFB, and the other flags keep their state.
void putBit(uint16_t& flags, uint16_t bit, bool on) {
  if (on) flags |= bit;
  else flags &= static_cast<uint16_t>(~bit);
}

// A context without an instance counts as not rich text.
bool richText(const GVModifyContext* context) {
  return context->instance && context->instance->presentationStyle == GV_PRESENTATION_RICHTEXT;
}

// "slideup": a word, a quoted text or the number 0.
int modifySlideUp(GVModifyContext* context, GVGobRecord* record) {
  // The three token kinds are tried in turn because the value may be written as a bare word, in
  // quotes or as a number. When none of them is next, the change fails with the record untouched.
  KcLexToken* token = KcLexTakeValue(context->scanner, KC_LEX_WORD);
  if (!token) token = KcLexTakeValue(context->scanner, KC_LEX_STRING);
  if (!token) token = KcLexTakeValue(context->scanner, KC_LEX_INTEGER);
  if (!token) return 1;
  // -1 stands for an unknown word, 1 for all above, 0 for directly above and 2 for off. The off
  // state needs its own number so that it still gets past the failure test while setting neither
  // flag.
  int all = -1;
  const wchar_t* word = token->text;
  if (_wcsicmp(word, L"allabove") == 0) all = 1;
  else if (_wcsicmp(word, L"directlyabove") == 0) all = 0;
  else if (_wcsicmp(word, L"no") == 0 || _wcsicmp(word, L"false") == 0 || _wcsicmp(word, L"off") == 0 ||
           wcscmp(word, L"0") == 0)
    all = 2;
  // The word points into the token's text, so the token can be released only after the last
  // comparison. An unknown word is released here too, before the failure return.
  KcLexRelease(context->pool, token);
  if (all < 0) return 1;
  // Both bits are cleared first because the two modes exclude each other. Going from "allabove" to
  // "directlyabove" drops the ALL bit and sets DIRECTLY, while "no" stops after the clearing.
  record->flags &= static_cast<uint16_t>(~(GV_GOB_FLAG_SLIDEUP_ALL | GV_GOB_FLAG_SLIDEUP_DIRECTLY));
  if (all == 1) record->flags |= GV_GOB_FLAG_SLIDEUP_ALL;
  if (all == 0) record->flags |= GV_GOB_FLAG_SLIDEUP_DIRECTLY;
  GVInstance* instance = context->instance;
  // Sliding can change how tall a row comes out, which matters when the detail band sizes itself,
  // so the rows are marked for a new layout in that case.
  if (instance->detailBand && instance->detailBand->autoSize) context->rowLayout = 1;
  gvModifyInvalidateWindow(instance, TRUE);
  return 0;
}

// The HTML link block of a record, made (zeroed) when missing; null when memory ran out.
GVHtmlLink* linkOf(GVModifyContext* context, GVHtmlLink** link) {
  // An existing block is reused, so setting the link and then its target fills two fields of one
  // block. If the allocation fails, *link stays null and callers must test the result.
  if (!*link) *link = static_cast<GVHtmlLink*>(gvInstanceAlloc(context->instance, sizeof(GVHtmlLink)));
  return *link;
}

// Takes the argument text, parses it into named expressions and lets the list keep the text. Until
// the list takes it over, the text belongs to this function, which is why the failure path frees
// it.
int modifyLinkArguments(GVModifyContext* context, GVHtmlLink** link) {
  wchar_t* text = gvModifyTakeString(context);
  if (!text) return 1;
  int16_t error = 0;
  // The link block is handed to the list parser through a cast, so the two structures have to stay
  // in step. The assertion catches a change of size but not a reordering of fields, so edit both
  // together.
  static_assert(sizeof(GVNamedExprList) == sizeof(GVHtmlLink), "the link block is a list");
  GVNamedExprList* list = gvModifyNamedExpressions(context, &error, text, reinterpret_cast<GVNamedExprList*>(*link));
  if (error || !list) {
    KcPoolFree(context->pool, text);
    return 1;
  }
  // The previous text is freed before its pointer is overwritten, because no other reference to it
  // is kept here. The new text then belongs to the block and is released along with it.
  KcPoolFree(context->pool, list->text);
  list->text = text;
  *link = reinterpret_cast<GVHtmlLink*>(list);
  return 0;
}

// "enabled": yes removes the value (enabled), no stores the constant 0, anything else
// is read as a number value.
int modifyEnabled(GVModifyContext* context, GVGobRecord* record, GVExprNode** slot) {
  // The next token is looked at before it is taken, because a yes/no word and an expression can
  // both begin with a word or a quoted text.
  KCLEX scanner = context->scanner;
  const int kind = KcLexNextKind(scanner);
  if (kind == KC_LEX_WORD || kind == KC_LEX_STRING) {
    KcLexToken* token = KcLexTakeValue(scanner, kind);
    const int16_t flag = token ? gvBooleanWord(token->text) : -1;
    if (flag < 0) {
      // A text that is not a yes/no word goes back to the scanner so that the general value reader
      // at the end sees it again. Once pushed back, the token is the scanner's; it is released
      // here only when the push fails.
      if (token && !KcLexPushBack(scanner, token, 1)) KcLexRelease(context->pool, token);
    } else {
      KcLexRelease(context->pool, token);
      // A null value is what "yes" stores: the slot is emptied. For "no" the constant is parsed
      // below, so the slot then holds an ordinary value like one the user wrote.
      GVExprNode* value = nullptr;
      if (flag == 0) {
        GVExprContext* expr = gvModifyExprContext(context);
        // The expression context is shared, so its text is borrowed for this one parse and put
        // back before the result is tested. Returning early without the restore would leave the
        // context pointing at "0".
        const wchar_t* saved = expr->text;
        expr->text = L"0";
        wchar_t message[GV_EXPR_ERROR_SIZE];
        value = gvExprParse(expr, GV_ATTR_INTEGER, 1, message);
        expr->text = saved;
        if (!value) return 1;
      }
      gvModifyStoreValue(context, record, slot, value);
      return 0;
    }
  }
  return gvModifyGobValue(context, record, slot, GV_ATTR_INTEGER);
}

// A number for one of the flags the user may drive (moveable, resizeable,
// hidesnaked, righttoleft).
int modifyNumberFlag(GVModifyContext* context, GVGobRecord* record, uint16_t bit) {
  // The value is read as a number, and anything but 0 turns the bit on: 1 and 5 have the same
  // effect. A failed read leaves the flags alone.
  int32_t value = 0;
  if (!gvModifyTakeLong(context, &value)) return 1;
  putBit(record->flags, bit, value != 0);
  // Moveable and resizeable gobs also raise an instance-wide state bit. It is not lowered when the
  // value is 0, since other gobs may still depend on it.
  if (value != 0 && (bit == GV_GOB_FLAG_MOVEABLE || bit == GV_GOB_FLAG_RESIZEABLE))
    context->instance->stateFlags |= GV_STATE_OBJECT_POINTERS;
  gvModifyInvalidateGob(context, record);
  return 0;
}

// Both ends of the range are accepted, so 0 and the end mark itself are valid. The check comes
// before the narrowing to 16 bits; without it 65537 would be stored as 1.
int modifyTabSequence(GVModifyContext* context, GVGobRecord* record, int16_t* field) {
  int32_t value = 0;
  // Sequences run from 1; 0 leaves the tab order and 32766 is its end mark.
  if (!gvModifyTakeLong(context, &value) || value < 0 || value > GV_TAB_SEQUENCE_NONE) return 1;
  *field = static_cast<int16_t>(value);
  // The instance is told after the field has its new value. A refused number returns earlier and
  // sends no notice.
  gvTellTabSequence(context->instance, record, value);
  return 0;
}

// The visibility a gob had before its "visible" changes, kept for the sliding rules.
void noteVisibility(GVModifyContext* context, GVGobRecord* record) {
  gvTellVisibilityChanging(context->instance, record);
}

// The display format of a computed field, of the data type of its expression.
int modifyComputeFormat(GVModifyContext* context, GVGobRecord* record, GVExprNode** format,
                        GVExprNode* const* expression) {
  // The format is typed by the expression's result, so a field without an expression is refused
  // before any input is taken.
  if (!expression || !*expression) return 1;
  int16_t error = 0;
  GVExprNode* value = gvModifyTakeAttributeValue(context, &error, GV_ATTR_FORMAT);
  if (error || !value) return 1;
  // The type is set before the value is stored, so the record does not hold a format of an unknown
  // type. A field whose expression gives a number gets a number format, whatever the format text
  // looks like.
  gvSetFormatType(value, gvComputeDataType((*expression)->code));
  gvModifyStoreValue(context, record, format, value);
  context->repaint = 1;
  return 0;
}

// Replaces the expression and, when its data type changes, the display format too. Everything that
// can fail is done before the first store, so a failure leaves the record with its old, matching
// pair.
int modifyComputeExpression(GVModifyContext* context, GVGobRecord* record, GVExprNode** slot, GVExprNode** format) {
  int16_t error = 0;
  GVExprNode* value = gvModifyTakeAttributeValue(context, &error, GV_ATTR_ANY);
  if (error || !value) return 1;
  if (value->code == GV_ATTR_NUMBER && !gvAttrValue(value)->tree)
    gvAttrValue(value)->value.number.cached = DBL_MAX;  // a literal has no value until evaluated
  // The display format follows the new type; a format shared with other objects is
  // not retyped in place.
  GVExprNode* retyped = nullptr;
  const int type = gvComputeDataType(value->code);
  // Retyping happens only if there is a format, its type differs from the new one and its source
  // text is known. A change from one number expression to another therefore keeps the format as it
  // is.
  if (format && *format && gvFormatType(*format) != type && gvAttrValue(*format)->text) {
    GVExprContext* expr = gvModifyExprContext(context);
    const wchar_t* saved = expr->text;
    expr->text = gvAttrValue(*format)->text;
    wchar_t message[GV_EXPR_ERROR_SIZE];
    // A fresh format is parsed from the old one's text. The context's text is swapped for this and
    // restored before the failure test, as in modifyEnabled.
    retyped = gvExprParse(expr, GV_ATTR_FORMAT, 1, message);
    expr->text = saved;
    if (!retyped) {
      // The new expression has not been stored yet, so no record owns it and it must be freed
      // here.
      gvModifyFreeExpr(context, value);
      return 1;
    }
    gvSetFormatType(retyped, type);
  }
  if (retyped) gvModifyStoreValue(context, record, format, retyped);
  gvModifyStoreValue(context, record, slot, value);
  // The flag is raised when the new expression contains an aggregate. It is not lowered otherwise,
  // because other changes in the same context may have set it.
  if (gvExprHasAggregate(gvAttrValue(value)->tree)) context->flags.aggregates = 1;
  return 0;
}

// The kind's own attributes after the shared ones; 0 done, 1 failed.
int modifyKindAttribute(GVModifyContext* context, const GVGobView& v, const wchar_t* k) {
  // A null slot in the view means that the kind lacks the attribute. The tests below therefore
  // check the slot before the name, and a word without a slot falls through to the failure at the
  // end.
  GVGobRecord* record = v.head;
  const uint16_t kind = record->kind;
  if (v.fileName && is(k, L"FILENAME")) {
    const int result = gvModifyGobValue(context, record, v.fileName, GV_ATTR_TEXT);
    // The cached picture belongs to the old file name, so it is dropped once the new name is
    // stored. If the change fails, the old name stands and so does its picture.
    if (result == 0 && v.cachedPicture) *v.cachedPicture = nullptr;
    return result;
  }
  // The picture column says whether a change makes the cached picture out of date. ROTATION drops
  // it, while INVERT leaves it in place.
  struct {
    const wchar_t* name;
    GVExprNode** slot;
    bool picture;
  } const bitmapNumbers[] = {{L"STRETCH", v.stretch, true},
                             {L"INVERT", v.invert, false},
                             {L"TRANSPARENTCOLOR", v.transparentColor, true},
                             {L"ROTATION", v.rotation, true},
                             {L"PAGE", v.page, true}};
  for (const auto& entry : bitmapNumbers) {
    // Buttons share some of these slots but not STRETCH or INVERT. Those are null in a button's
    // view and are skipped, so the word ends in failure instead of a write through a null slot.
    if (!entry.slot || !is(k, entry.name)) continue;
    const int result = gvModifyGobValue(context, record, entry.slot, GV_ATTR_INTEGER);
    if (result == 0 && entry.picture && v.cachedPicture) *v.cachedPicture = nullptr;
    return result;
  }
  // The loop variable is the slot itself, so each slot is paired with its name by comparing
  // addresses. The null test must come first, since two absent slots would compare equal.
  for (GVExprNode** slot : {v.action, v.vTextAlign, v.hTextAlign}) {
    if (!slot) continue;
    const bool named = (slot == v.action && is(k, L"ACTION")) || (slot == v.vTextAlign && is(k, L"VTEXTALIGN")) ||
                       (slot == v.hTextAlign && is(k, L"HTEXTALIGN"));
    if (!named) continue;
    context->repaint = 1;
    return gvModifyGobValue(context, record, slot, GV_ATTR_INTEGER);
  }
  // A button's view leaves its general "enabled" slot null, so gvModifyCommonAttribute passes
  // ENABLED on and it is handled here, where the state is a flag plus an optional expression.
  if (v.buttonFlags && is(k, L"ENABLED")) {
    // A yes/no word sets the flag and drops an expression; anything else is the expression.
    auto* button = reinterpret_cast<GVButtonGobRecord*>(record);
    KCLEX scanner = context->scanner;
    const int next = KcLexNextKind(scanner);
    if (next == KC_LEX_WORD || next == KC_LEX_STRING) {
      KcLexToken* token = KcLexTakeValue(scanner, next);
      const int16_t flag = token ? gvBooleanWord(token->text) : -1;
      if (flag >= 0) {
        KcLexRelease(context->pool, token);
        putBit(*v.buttonFlags, GV_BUTTON_ENABLED, flag == 1);
        // Storing null removes an earlier expression, so the flag alone decides from now on.
        // Without this step, "enabled=no" after an expression would leave both in the record.
        gvModifyStoreValue(context, record, &button->enabled, nullptr);
        gvModifyInvalidateGob(context, record);
        return 0;
      }
      // The word was not yes or no, so it is returned to the scanner for the expression read
      // below. The flag bit keeps its value on that path.
      if (token && !KcLexPushBack(scanner, token, 1)) KcLexRelease(context->pool, token);
    }
    return gvModifyGobValue(context, record, &button->enabled, GV_ATTR_INTEGER);
  }
  if (v.buttonFlags) {
    // 0 means that the word is none of the three, and control moves on to the later tests.
    const uint16_t bit = is(k, L"DEFAULTPICTURE")            ? GV_BUTTON_DEFAULTPICTURE
                         : is(k, L"ORIGINALSIZE")            ? GV_BUTTON_ORIGINALSIZE
                         : is(k, L"SUPPRESSEVENTPROCESSING") ? GV_BUTTON_SUPPRESSEVENTS
                                                             : 0;
    if (bit) {
      bool on = false;
      if (!takeBoolean(context, &on)) return 1;
      putBit(*v.buttonFlags, bit, on);
      gvModifyInvalidateGob(context, record);
      return 0;
    }
  }
  // Bitmaps use the same word as buttons but keep the bit in their own flag field. A view has only
  // one of the two flag pointers set, so this is not reached with a button's ORIGINALSIZE.
  if (v.bitmapFlags && is(k, L"ORIGINALSIZE")) {
    bool on = false;
    if (!takeBoolean(context, &on)) return 1;
    putBit(*v.bitmapFlags, GV_BITMAP_ORIGINALSIZE, on);
    gvModifyInvalidateGob(context, record);
    return 0;
  }
  if (v.ellipseHeight && is(k, L"ELLIPSEHEIGHT"))
    return gvModifyGobValue(context, record, v.ellipseHeight, GV_ATTR_INTEGER, GV_AXIS_Y);
  if (v.ellipseWidth && is(k, L"ELLIPSEWIDTH"))
    return gvModifyGobValue(context, record, v.ellipseWidth, GV_ATTR_INTEGER, GV_AXIS_X);
  if (kind == GV_GOB_COMPUTE) {
    auto* compute = reinterpret_cast<GVComputeGobRecord*>(record);
    if (is(k, L"EXPRESSION")) return modifyComputeExpression(context, record, v.expression, v.format);
    if (is(k, L"FORMAT")) return modifyComputeFormat(context, record, v.format, v.expression);
    // The word has two meanings: in rich text it is an on/off flag, and in grid styles it is a
    // number from 0 to 3 kept in the record's grid bits. Other styles refuse it.
    if (is(k, L"WIDTH.AUTOSIZE")) {
      int32_t value = 0;
      if (!gvModifyTakeLong(context, &value)) return 1;
      if (richText(context)) {
        putBit(record->flags, GV_GOB_FLAG_WIDTH_AUTOSIZE, value != 0);
        if (value != 0) context->instance->stateFlags |= GV_STATE_OBJECT_POINTERS;
        return 0;
      }
      if (!gvIsGridStyle(context->instance) || value < 0 || value > 3) return 1;
      // The grid is rebuilt only for a real change. Setting 2 where 2 is already stored succeeds
      // without a rebuild.
      if (gvGobGridBits(record) != value) {
        gvSetGobGridBits(record, value);
        context->flags.gridRebuild = 1;
      }
      return 0;
    }
    if (is(k, L"LINEREMOVE") || is(k, L"MULTILINE")) {
      bool on = false;
      // Outside rich text the request fails before the boolean is read from the scanner.
      if (!richText(context) || !takeBoolean(context, &on)) return 1;
      (is(k, L"LINEREMOVE") ? compute->lineRemove : compute->multiLine) = on ? 1 : 0;
      return 0;
    }
  }
  // ATTRIBUTES, NAME, BAND, TYPE, COLTYPE, CROSSTAB.REPEAT and the words the kind
  // has no slot for.
  return 1;
}

}  // namespace

// --- views ----------------------------------------------------------------------------

GVGobView gvGobViewOf(GVInstance* instance, GVGobRecord* record) {
  // Gives the kinds one common shape: pointers to the record's own fields, with null for what a
  // kind lacks. Writing through a slot changes the record itself, so a view must not be used after
  // its record is freed. The kind field decides which structure the record is cast to and has to
  // match how it was allocated.
  GVGobView v;
  v.head = record;
  // The caller gets a view with a null head and no slots set here, so the head has to be checked
  // before use.
  if (!record) return v;
  const bool rich = instance && instance->presentationStyle == GV_PRESENTATION_RICHTEXT;
  switch (record->kind) {
    case GV_GOB_TEXT: {
      auto* r = reinterpret_cast<GVTextGobRecord*>(record);
      v.table = &gvTextKeywords;
      v.x = &r->x, v.y = &r->y, v.width = &r->width, v.height = &r->height;
      v.color = &r->color, v.alignment = &r->alignment, v.border = &r->border, v.text = &r->text;
      v.valueIsHtml = &r->valueIsHtml, v.appendedHtml = &r->appendedHtml;
      v.accessibleName = &r->accessibleName, v.accessibleDescription = &r->accessibleDescription;
      v.accessibleRole = &r->accessibleRole, v.enabled = &r->enabled, v.tabSequence = &r->tabSequence;
      v.link = &r->htmlLink;
      v.background = &r->background, v.effects = &r->effects, v.font = &r->font;
      break;
    }
    case GV_GOB_COMPUTE: {
      auto* r = reinterpret_cast<GVComputeGobRecord*>(record);
      v.table = &gvComputeKeywords;
      v.x = &r->x, v.y = &r->y, v.width = &r->width, v.height = &r->height;
      v.color = &r->color, v.alignment = &r->alignment, v.border = &r->border;
      v.format = &r->format, v.expression = &r->expression;
      v.valueIsHtml = &r->valueIsHtml, v.appendedHtml = &r->appendedHtml;
      v.accessibleName = &r->accessibleName, v.accessibleDescription = &r->accessibleDescription;
      v.accessibleRole = &r->accessibleRole, v.enabled = &r->enabled, v.tabSequence = &r->tabSequence;
      v.link = &r->htmlLink;
      v.background = &r->background, v.effects = &r->effects, v.font = &r->font;
      // In rich text the width is marked as belonging to no axis, and gvModifyCommonAttribute
      // passes that mark on when a new width is stored. The column below follows the same rule.
      if (rich) v.widthAxis = GV_AXIS_NONE;
      break;
    }
    case GV_GOB_COLUMN: {
      auto* r = reinterpret_cast<GVColumnGobRecord*>(record);
      v.table = &gvColumnKeywords;
      v.x = &r->x, v.y = &r->y, v.width = &r->width, v.height = &r->height;
      v.color = &r->color, v.alignment = &r->alignment, v.border = &r->border;
      v.format = &r->format, v.protect = &r->protect;
      v.valueIsHtml = &r->valueIsHtml, v.appendedHtml = &r->appendedHtml;
      v.accessibleName = &r->accessibleName, v.accessibleDescription = &r->accessibleDescription;
      v.accessibleRole = &r->accessibleRole, v.tabSequence = &r->tabSequence;
      v.link = &r->htmlLink;
      v.background = &r->background, v.effects = &r->effects, v.font = &r->font;
      if (rich) v.widthAxis = GV_AXIS_NONE;
      break;
    }
    case GV_GOB_BITMAP: {
      auto* r = reinterpret_cast<GVBitmapGobRecord*>(record);
      v.table = &gvBitmapKeywords;
      v.x = &r->x, v.y = &r->y, v.width = &r->width, v.height = &r->height;
      v.border = &r->border, v.fileName = &r->fileName, v.stretch = &r->stretch, v.invert = &r->invert;
      v.transparentColor = &r->transparentColor, v.rotation = &r->rotation, v.page = &r->page;
      v.appendedHtml = &r->appendedHtml;
      v.accessibleName = &r->accessibleName, v.accessibleDescription = &r->accessibleDescription;
      v.accessibleRole = &r->accessibleRole, v.enabled = &r->enabled, v.tabSequence = &r->tabSequence;
      v.link = &r->htmlLink, v.bitmapFlags = &r->bitmapFlags;
      v.effects = &r->effects;
      v.cachedPicture = &r->cachedPicture;
      break;
    }
    case GV_GOB_BUTTON: {
      auto* r = reinterpret_cast<GVButtonGobRecord*>(record);
      v.table = &gvButtonKeywords;
      v.x = &r->x, v.y = &r->y, v.width = &r->width, v.height = &r->height;
      // There is no line for an "enabled" slot here on purpose of the lookup order: leaving it
      // null sends ENABLED to the button's own handling in modifyKindAttribute.
      v.color = &r->color, v.border = &r->border, v.text = &r->text, v.fileName = &r->fileName;
      v.transparentColor = &r->transparentColor, v.rotation = &r->rotation, v.page = &r->page;
      v.action = &r->action, v.vTextAlign = &r->vTextAlign, v.hTextAlign = &r->hTextAlign;
      v.accessibleName = &r->accessibleName, v.accessibleDescription = &r->accessibleDescription;
      v.accessibleRole = &r->accessibleRole, v.tabSequence = &r->tabSequence;
      v.buttonFlags = &r->buttonFlags, v.cachedPicture = &r->cachedPicture;
      v.background = &r->background, v.effects = &r->effects, v.font = &r->font;
      break;
    }
    case GV_GOB_GROUPBOX: {
      auto* r = reinterpret_cast<GVGroupBoxGobRecord*>(record);
      v.table = &gvGroupBoxKeywords;
      v.x = &r->x, v.y = &r->y, v.width = &r->width, v.height = &r->height;
      v.color = &r->color, v.border = &r->border, v.text = &r->text;
      v.accessibleName = &r->accessibleName, v.accessibleDescription = &r->accessibleDescription;
      v.accessibleRole = &r->accessibleRole;
      v.background = &r->background, v.effects = &r->effects, v.font = &r->font;
      break;
    }
    case GV_GOB_RECTANGLE:
    case GV_GOB_ELLIPSE: {
      // The ellipse's record has the rectangle's layout.
      auto* r = reinterpret_cast<GVRectGobRecord*>(record);
      // The two kinds differ here only in their keyword table, so the kind is tested again to pick
      // it.
      v.table = record->kind == GV_GOB_RECTANGLE ? &gvRectKeywords : &gvEllipseKeywords;
      v.x = &r->x, v.y = &r->y, v.width = &r->width, v.height = &r->height;
      v.background = &r->background, v.pen = &r->pen, v.brush = &r->brush;
      break;
    }
    case GV_GOB_ROUNDRECTANGLE: {
      auto* r = reinterpret_cast<GVRoundRectGobRecord*>(record);
      v.table = &gvRoundRectKeywords;
      v.x = &r->x, v.y = &r->y, v.width = &r->width, v.height = &r->height;
      v.ellipseHeight = &r->ellipseHeight, v.ellipseWidth = &r->ellipseWidth;
      v.background = &r->background, v.pen = &r->pen, v.brush = &r->brush;
      break;
    }
    case GV_GOB_LINE: {
      auto* r = reinterpret_cast<GVLineGobRecord*>(record);
      v.table = &gvLineKeywords;
      // A line's first end point goes into the general x and y slots, which is why the shared code
      // accepts both X and X1. Width and height stay null, so those words are refused for a line.
      v.x = &r->x1, v.y = &r->y1, v.x2 = &r->x2, v.y2 = &r->y2;
      v.background = &r->background, v.pen = &r->pen;
      break;
    }
    case GV_GOB_REPORT:
      gvReportGobView(record, &v);
      break;
    case GV_GOB_OLE:
    case GV_GOB_TABLEBLOB:
    case GV_GOB_INKPIC:
      gvEmbeddedGobView(record, &v);
      break;
    default:
      break;
  }
  return v;
}

// --- shared pieces -----------------------------------------------------------------------

int gvModifyGobValue(GVModifyContext* context, GVGobRecord* gob, GVExprNode** slot, uint16_t kind, uint16_t axis) {
  // The slot is written only after a value has been read without error, so a failed change keeps
  // the old value. Stored values are handed to gvModifyStoreValue, which also receives the gob
  // they belong to.
  int16_t error = 0;
  GVExprNode* value = gvModifyTakeAttributeValue(context, &error, kind);
  if (error || !value) return 1;
  // The axis tells in which direction a measure counts, for example GV_AXIS_X for a width. It is a
  // field of the integer form of a value, so both the requested kind and the code that came back
  // must be integer.
  if (kind == GV_ATTR_INTEGER && value->code == GV_ATTR_INTEGER) gvAttrValue(value)->value.integer.unitAxis = axis;
  gvModifyStoreValue(context, gob, slot, value);
  return 0;
}

// Offers the attribute to each attribute object in turn. The answer is negative while nobody has
// claimed the word, 0 when its owner failed and positive when the change was made; this differs
// from the 0-for-success answers of the other functions.
int gvModifyGobAttributeObjects(GVModifyContext* context, const GVGobView& v, const wchar_t* attribute) {
  GVGobRecord* record = v.head;
  int answer = -1;
  if (v.background)
    answer = gvModifyBackground(context, record, &v.background->mode, v.background->slot, GV_BG_PREFIX_GOB, attribute);
  if (answer < 0 && v.effects) answer = gvModifyEffects(context, record, v.effects, attribute);
  // Tooltips need no slot test because their values sit in the common head of the record. A 0 from
  // an earlier object already stops the chain, so a failed background change is not offered here.
  if (answer < 0) answer = gvModifyTooltip(context, record, attribute);
  if (answer < 0 && v.font) answer = gvModifyFont(context, record, v.font, attribute);
  if (answer < 0 && v.brush) answer = gvModifyBrush(context, record, v.brush, attribute);
  if (answer < 0 && v.pen) answer = gvModifyPen(context, record, v.pen, attribute);
  if (answer > 0) context->repaint = 1;
  return answer;
}

// Handles the words shared by several kinds: 0 means done, 1 failed and -1 not handled here, which
// lets the caller try the kind's own attributes. The keyword must be the table's upper-case name
// from keywordOf.
int gvModifyCommonAttribute(GVModifyContext* context, const GVGobView& v, const wchar_t* k) {
  GVGobRecord* record = v.head;
  GVInstance* instance = context->instance;
  // These words are in the keyword tables but cannot be changed this way. Answering 1 rather than
  // -1 ends the search at once.
  if (is(k, L"NAME") || is(k, L"BAND") || is(k, L"TYPE") || is(k, L"ATTRIBUTES")) return 1;
  if (is(k, L"VISIBLE")) {
    // This has to come before the store, because afterwards the old visibility is gone.
    noteVisibility(context, record);
    return gvModifyGobValue(context, record, &record->visible, GV_ATTR_INTEGER);
  }
  if (is(k, L"TAG")) return gvModifyGobValue(context, record, &record->tag, GV_ATTR_TEXT);
  if (is(k, L"POINTER")) {
    const int result = gvModifyGobValue(context, record, &record->pointer, GV_ATTR_POINTER);
    if (result == 0) {
      // The instance-wide bit records that some gob has a pointer of its own. It is set only once
      // the value has been stored.
      instance->stateFlags |= GV_STATE_OBJECT_POINTERS;
      context->repaint = 1;
    }
    return result;
  }
  if (is(k, L"MOVEABLE")) return modifyNumberFlag(context, record, GV_GOB_FLAG_MOVEABLE);
  if (is(k, L"RESIZEABLE")) return modifyNumberFlag(context, record, GV_GOB_FLAG_RESIZEABLE);
  if (is(k, L"HIDESNAKED")) return modifyNumberFlag(context, record, GV_GOB_FLAG_HIDESNAKED);
  if (is(k, L"RIGHTTOLEFT")) return modifyNumberFlag(context, record, GV_GOB_FLAG_RIGHTTOLEFT);
  if (is(k, L"SLIDELEFT")) {
    bool on = false;
    if (!takeBoolean(context, &on)) return 1;
    putBit(record->flags, GV_GOB_FLAG_SLIDELEFT, on);
    gvModifyInvalidateWindow(instance, TRUE);
    return 0;
  }
  if (is(k, L"SLIDEUP")) return modifySlideUp(context, record);
  if (v.x && (is(k, L"X") || is(k, L"X1"))) return gvModifyGobValue(context, record, v.x, GV_ATTR_INTEGER, GV_AXIS_X);
  if (v.y && (is(k, L"Y") || is(k, L"Y1"))) return gvModifyGobValue(context, record, v.y, GV_ATTR_INTEGER, GV_AXIS_Y);
  if (v.x2 && is(k, L"X2")) return gvModifyGobValue(context, record, v.x2, GV_ATTR_INTEGER, GV_AXIS_X);
  if (v.y2 && is(k, L"Y2")) return gvModifyGobValue(context, record, v.y2, GV_ATTR_INTEGER, GV_AXIS_Y);
  if (v.width && is(k, L"WIDTH")) {
    const int result = gvModifyGobValue(context, record, v.width, GV_ATTR_INTEGER, v.widthAxis);
    // With automatic height, a new width can change the height the gob needs, so the rows are laid
    // out again. A gob of fixed height skips this.
    if (result == 0 && (record->flags & GV_GOB_FLAG_HEIGHT_AUTOSIZE)) context->rowLayout = 1;
    return result;
  }
  if (v.height && is(k, L"HEIGHT")) {
    const int result = gvModifyGobValue(context, record, v.height, GV_ATTR_INTEGER, GV_AXIS_Y);
    // Here it is the band that matters: a band that sizes itself may have to grow or shrink with
    // the gob. A gob without a band is allowed for.
    if (result == 0 && record->band && record->band->autoSize) context->rowLayout = 1;
    return result;
  }
  if (v.color && is(k, L"COLOR")) {
    context->repaint = 1;
    return gvModifyGobValue(context, record, v.color, GV_ATTR_INTEGER);
  }
  if (v.alignment && is(k, L"ALIGNMENT")) {
    context->repaint = 1;
    return gvModifyGobValue(context, record, v.alignment, GV_ATTR_INTEGER);
  }
  if (v.border && is(k, L"BORDER")) {
    context->repaint = 1;
    return gvModifyGobValue(context, record, v.border, GV_ATTR_INTEGER);
  }
  if (v.text && is(k, L"TEXT")) {
    const int result = gvModifyGobValue(context, record, v.text, GV_ATTR_TEXT);
    // Longer or shorter text changes the height only when the gob sizes itself.
    if (result == 0 && (record->flags & GV_GOB_FLAG_HEIGHT_AUTOSIZE)) context->rowLayout = 1;
    return result;
  }
  if (is(k, L"HEIGHT.AUTOSIZE") || is(k, L"HEIGHT.HASMINHEIGHT") || is(k, L"FOCUSRECTANGLE")) {
    bool on = false;
    if (!takeBoolean(context, &on)) return 1;
    // The name has already been narrowed to three words, so the last case needs no test of its
    // own. The focus rectangle does not alter sizes, which is why it alone skips the row layout
    // below.
    const uint16_t bit = is(k, L"HEIGHT.AUTOSIZE")       ? GV_GOB_FLAG_HEIGHT_AUTOSIZE
                         : is(k, L"HEIGHT.HASMINHEIGHT") ? GV_GOB_FLAG_HASMINHEIGHT
                                                         : GV_GOB_FLAG_FOCUSRECT;
    putBit(record->flags, bit, on);
    if (bit != GV_GOB_FLAG_FOCUSRECT) context->rowLayout = 1;
    gvModifyInvalidateGob(context, record);
    return 0;
  }
  if (v.tabSequence && is(k, L"TABSEQUENCE")) return modifyTabSequence(context, record, v.tabSequence);
  if (v.accessibleRole && is(k, L"ACCESSIBLEROLE")) {
    // The role is a plain number in the record, not an expression, so it is written directly and
    // there is no old value to release.
    int32_t value = 0;
    if (!gvModifyTakeLong(context, &value)) return 1;
    *v.accessibleRole = value;
    return 0;
  }
  if (v.accessibleName && is(k, L"ACCESSIBLENAME"))
    return gvModifyGobValue(context, record, v.accessibleName, GV_ATTR_TEXT);
  if (v.accessibleDescription && is(k, L"ACCESSIBLEDESCRIPTION"))
    return gvModifyGobValue(context, record, v.accessibleDescription, GV_ATTR_TEXT);
  if (v.appendedHtml && is(k, L"HTML.APPENDEDHTML"))
    return gvModifyGobValue(context, record, v.appendedHtml, GV_ATTR_TEXT);
  if (v.valueIsHtml && is(k, L"HTML.VALUEISHTML"))
    return gvModifyGobValue(context, record, v.valueIsHtml, GV_ATTR_BOOLEAN);
  if (v.enabled && is(k, L"ENABLED")) return modifyEnabled(context, record, v.enabled);
  if (v.link && (is(k, L"HTML.LINK") || is(k, L"HTML.LINKTARGET"))) {
    int16_t error = 0;
    // The value is read before the link block is made, so a bad value does not leave an empty
    // block behind. If the block cannot be made, the value has no owner yet and is freed here.
    GVExprNode* value = gvModifyTakeAttributeValue(context, &error, GV_ATTR_TEXT);
    if (error || !value) return 1;
    GVHtmlLink* link = linkOf(context, v.link);
    if (!link) {
      gvModifyFreeExpr(context, value);
      return 1;
    }
    gvModifyStoreValue(context, record, is(k, L"HTML.LINK") ? &link->link : &link->target, value);
    return 0;
  }
  // The view passes the address of the record's link pointer, because parsing the arguments may
  // create the block.
  if (v.link && is(k, L"HTML.LINKARGS")) return modifyLinkArguments(context, v.link);
  return -1;
}

// --- the entry --------------------------------------------------------------------------------

int gvModifyGobRecord(GVModifyContext* context, GVGobRecord* record, const wchar_t* attribute) {
  // A missing context, record, attribute or instance counts as a failed change. The later code
  // uses all four without testing them again.
  if (!context || !record || !attribute || !context->instance) return 1;
  // These kinds have their own entry points and are sent off before a view is built. The steps
  // below serve the simple kinds and the button.
  if (record->kind == GV_GOB_COLUMN) return gvModifyColumn(context, record, attribute, -1);
  if (record->kind == GV_GOB_REPORT) return gvModifyReportGob(context, record, attribute);
  if (record->kind == GV_GOB_OLE) return gvModifyOleGob(context, record, attribute);
  if (record->kind == GV_GOB_TABLEBLOB) return gvModifyTableBlobGob(context, record, attribute);
  if (record->kind == GV_GOB_INKPIC) return gvModifyInkPicGob(context, record, attribute);
  if (record->kind == GV_GOB_GRAPH) return gvModifyGraphGob(context, record, attribute);
  const GVGobView view = gvGobViewOf(context->instance, record);
  // Table blob, crosstab, OLE and ink picture objects
  // are modified by their own kinds' work.
  if (!view.table) return 1;
  // The attribute objects come first and receive the word as the user wrote it, since their names
  // are looked up in tables of their own. Their answer is turned round here: positive becomes 0
  // (done), and 0 becomes 1 (failed).
  const int offered = gvModifyGobAttributeObjects(context, view, attribute);
  if (offered >= 0) return offered > 0 ? 0 : 1;
  const wchar_t* keyword = keywordOf(attribute, *view.table);
  if (!keyword) return 1;
  int result = gvModifyCommonAttribute(context, view, keyword);
  // A -1 means that the shared code did not know the word for this kind. For "ellipseheight" on a
  // round rectangle, the shared step gives -1 and modifyKindAttribute then stores the value.
  if (result < 0) result = modifyKindAttribute(context, view, keyword);
  // A button's size may depend on what was just changed, so the original-size rule is applied
  // again after a successful change. Changes to attribute objects return earlier and do not come
  // through here.
  if (result == 0 && record->kind == GV_GOB_BUTTON) gvButtonApplyOriginalSize(context->instance, record);
  return result;
}

// --- walks over the values -----------------------------------------------------------------

void gvForEachGobValueSlot(GVGobRecord* record, GVGobSlotVisitor visit, void* argument) {
  // The visitor receives the address of each slot, so it may replace or clear the value. A slot
  // may be empty: the walk tests whether the kind has the slot, not whether a value is in it.
  if (!record || !visit) return;
  visit(&record->visible, GV_ATTR_INTEGER, argument);
  visit(&record->tag, GV_ATTR_TEXT, argument);
  visit(&record->pointer, GV_ATTR_POINTER, argument);
  for (int i = 0; i < GV_TIP_SLOT_COUNT; ++i)
    visit(&record->tooltip[i], i == GV_TIP_TIP || i == GV_TIP_TITLE ? GV_ATTR_TEXT : GV_ATTR_INTEGER, argument);
  // A graph has its own layout beyond the common head, so after the head's values its own walk
  // takes over.
  if (record->kind == GV_GOB_GRAPH)
    return gvForEachGraphValueSlot(reinterpret_cast<GVGraphGobRecord*>(record), visit, argument);
  // No instance is needed, as it would affect only the width axis in rich text and the walk uses
  // nothing but the slots.
  const GVGobView v = gvGobViewOf(nullptr, record);
  for (GVExprNode** slot : {v.x,
                            v.y,
                            v.width,
                            v.height,
                            v.x2,
                            v.y2,
                            v.color,
                            v.alignment,
                            v.border,
                            v.protect,
                            v.stretch,
                            v.invert,
                            v.transparentColor,
                            v.rotation,
                            v.page,
                            v.ellipseHeight,
                            v.ellipseWidth,
                            v.enabled,
                            v.action,
                            v.vTextAlign,
                            v.hTextAlign})
    if (slot) visit(slot, GV_ATTR_INTEGER, argument);
  for (GVExprNode** slot : {v.text, v.appendedHtml, v.accessibleName, v.accessibleDescription, v.fileName})
    if (slot) visit(slot, GV_ATTR_TEXT, argument);
  if (v.valueIsHtml) visit(v.valueIsHtml, GV_ATTR_BOOLEAN, argument);
  if (v.format) visit(v.format, GV_ATTR_FORMAT, argument);
  if (v.expression) visit(v.expression, GV_ATTR_ANY, argument);
  // Two tests are needed: the kind must have a link field, and the record must have a block in it.
  // Blocks are made on first use, so many records may have none.
  if (v.link && *v.link) {
    visit(&(*v.link)->link, GV_ATTR_TEXT, argument);
    visit(&(*v.link)->target, GV_ATTR_TEXT, argument);
    for (uint16_t i = 0; i < (*v.link)->count; ++i) visit(&(*v.link)->entries[i].value, GV_ATTR_ANY, argument);
  }
  if (v.background) {
    visit(&v.background->mode, GV_ATTR_INTEGER, argument);
    for (GVExprNode*& slot : v.background->slot) visit(&slot, GV_ATTR_INTEGER, argument);
  }
  if (v.effects) {
    visit(&v.effects->transparency, GV_ATTR_INTEGER, argument);
    visit(&v.effects->blur, GV_ATTR_INTEGER, argument);
  }
  if (v.pen) {
    visit(&v.pen->style, GV_ATTR_INTEGER, argument);
    visit(&v.pen->width, GV_ATTR_INTEGER, argument);
    visit(&v.pen->color, GV_ATTR_INTEGER, argument);
  }
  if (v.brush) {
    visit(&v.brush->hatch, GV_ATTR_INTEGER, argument);
    visit(&v.brush->color, GV_ATTR_INTEGER, argument);
  }
  if (record->kind == GV_GOB_COLUMN) {
    auto* column = reinterpret_cast<GVColumnGobRecord*>(record);
    // The settings pointer is untyped, and the edit style says what it points to. The style has to
    // be checked before the cast, or the walk would hand out an address inside an unrelated
    // structure.
    const uint32_t style = column->editStyle & GV_EDIT_STYLE_MASK;
    if (style == GV_EDIT_STYLE_EDIT && column->editSettings)
      visit(&static_cast<GVEditSettings*>(column->editSettings)->format, GV_ATTR_FORMAT, argument);
    if (style == GV_EDIT_STYLE_EDITMASK && column->editSettings)
      visit(&static_cast<GVEditMaskSettings*>(column->editSettings)->mask, GV_ATTR_TEXT, argument);
  }
}

namespace {

// Carries the context through the walk's untyped argument, because freeing an expression needs it.
struct FreeWalk {
  GVModifyContext* context;
};

// Clearing the slot after the free keeps a later walk over the same record from meeting a stale
// pointer.
void freeSlot(GVExprNode** slot, uint16_t, void* argument) {
  auto* walk = static_cast<FreeWalk*>(argument);
  gvModifyFreeExpr(walk->context, *slot);
  *slot = nullptr;
}

}  // namespace

// Empties a record from the inside out: first the values, while the blocks holding their slots
// still exist, then the strings in those blocks, then the blocks and at last the name. Doing it in
// another order would read freed memory. The record itself is not freed here.
void gvFreeGobValues(GVModifyContext* context, GVGobRecord* record) {
  if (!context || !record) return;
  FreeWalk walk{context};
  gvForEachGobValueSlot(record, freeSlot, &walk);
  const GVGobView v = gvGobViewOf(context->instance, record);
  if (v.link && *v.link) {
    // The link block's pairs were freed with the values; the names and the block go now.
    GVHtmlLink* link = *v.link;
    KcPoolFree(context->pool, link->arguments);
    // The names go before the block, since both the entries and their count are reached through
    // it.
    for (uint16_t i = 0; i < link->count; ++i) KcPoolFree(context->pool, link->entries[i].name);
    KcPoolFree(context->pool, link);
    *v.link = nullptr;
  }
  if (record->kind == GV_GOB_COLUMN) {
    auto* column = reinterpret_cast<GVColumnGobRecord*>(record);
    // As in the walk, the style decides how the settings may be read. It must therefore still
    // describe the settings block when the record gets here; changing the style without replacing
    // the block would free the wrong fields.
    const uint32_t style = column->editStyle & GV_EDIT_STYLE_MASK;
    if (style == GV_EDIT_STYLE_DDDW && column->editSettings) {
      auto* dddw = static_cast<GVDddwSettings*>(column->editSettings);
      KcPoolFree(context->pool, dddw->name);
      KcPoolFree(context->pool, dddw->displayColumn);
      KcPoolFree(context->pool, dddw->dataColumn);
    } else if (style == GV_EDIT_STYLE_CHECKBOX && column->editSettings) {
      auto* box = static_cast<GVCheckboxSettings*>(column->editSettings);
      // The four texts are separate allocations, so each is freed before the block that points to
      // them.
      for (wchar_t* text : {box->text, box->on, box->off, box->other}) KcPoolFree(context->pool, text);
    } else if (style == GV_EDIT_STYLE_EDITMASK && column->editSettings) {
      KcPoolFree(context->pool, static_cast<GVEditMaskSettings*>(column->editSettings)->spinRange);
    } else if (style == GV_EDIT_STYLE_INKEDIT && column->editSettings) {
      KcPoolFree(context->pool, static_cast<GVInkEditSettings*>(column->editSettings)->factoid);
    }
    // The settings block is freed for each style, including those with no strings to release
    // above. This must follow the branches, which still read from it.
    KcPoolFree(context->pool, column->editSettings);
    KcPoolFree(context->pool, column->inkSettings);
    KcPoolFree(context->pool, column->editName);
    // The pointers are cleared so that the record, which outlives this call, does not refer to
    // freed memory.
    column->editSettings = nullptr;
    column->inkSettings = nullptr;
    column->editName = nullptr;
  }
  KcPoolFree(context->pool, record->name);
  record->name = nullptr;
}
