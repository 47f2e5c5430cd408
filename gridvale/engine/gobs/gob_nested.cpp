// The nested report object: compile, describe, modify and the written syntax of the
// `report(` section, and the nest arguments of its image part.
#include "gobs/gob_nested.h"

#include <wchar.h>

#include "core/band_record.h"
#include "core/instance.h"
#include "expr/eval.h"
#include "expr/expr_image.h"
#include "expr/expr_parser.h"
#include "expr/syntax_writer.h"
#include "gobs/gob_attrs.h"
#include "gobs/gob_base.h"
#include "gobs/gob_describe.h"
#include "gobs/gob_modify_internal.h"
#include "gobs/report_requests.h"

namespace {

// Entries stand in alphabetical order of keyword, not in order of their numbers: SIZETODISPLAY
// with 90 sits between 20 and 21. The names are upper case, and compile, describe and modify
// compare them exactly, so a spelling here must match the one in their branches.
constexpr GVKeywordEntry kReport[] = {
    {L"ACCESSIBLEDESCRIPTION", 1, 1},
    {L"ACCESSIBLENAME", 2, 1},
    {L"ACCESSIBLEROLE", 3, 1},
    {L"ATTRIBUTES", 4, 1},
    {L"BAND", 5, 1},
    {L"BORDER", 6, 1},
    {L"CRITERIA", 7, 1},
    {L"DATAOBJECT", 8, 1},
    {L"ENABLED", 9, 1},
    {L"FOCUSRECTANGLE", 10, 1},
    {L"HEIGHT", 11, 1},
    {L"HEIGHT.AUTOSIZE", 12, 1},
    {L"HIDESNAKED", 13, 0},
    {L"MOVEABLE", 14, 1},
    {L"NAME", 15, 1},
    {L"NEST_ARGUMENTS", 16, 1},
    {L"NEWPAGE", 17, 1},
    {L"POINTER", 18, 1},
    {L"RESIZEABLE", 19, 1},
    {L"SHOWBACKGROUND", 20, 1},
    {L"SIZETODISPLAY", 90, 1},
    {L"SLIDELEFT", 21, 1},
    {L"SLIDEUP", 22, 1},
    {L"TABSEQUENCE", 23, 1},
    {L"TAG", 24, 1},
    {L"TRAIL_FOOTER", 25, 1},
    {L"TYPE", 26, 1},
    {L"VISIBLE", 27, 1},
    {L"WIDTH", 28, 1},
    {L"X", 29, 1},
    {L"Y", 30, 1},
};

// The comparison is case-sensitive, so `keyword` has to be the upper-case name from the keyword
// table, not the text a caller passed in.
bool is(const wchar_t* keyword, const wchar_t* name) { return wcscmp(keyword, name) == 0; }

// The cast relies on the common head standing first in GVReportGobRecord, and it checks nothing:
// the caller must already know that the kind is GV_GOB_REPORT.
GVReportGobRecord* recordOf(GVGobRecord* record) { return reinterpret_cast<GVReportGobRecord*>(record); }

// Most arguments a list keeps: the count is 16 bits in the image.
constexpr uint16_t kMaxArguments = 1000;

// A new argument array holding `values`; null when memory ran out.
GVExprArray* makeArguments(GVInstance* instance, const std::vector<GVExprNode*>& values) {
  // The block is sized from the offset of `entries` plus one pointer for each value, with room for
  // at least one: three values take that offset plus three pointers. The nodes are not copied, so
  // the array and `values` point at the same ones afterwards.
  const size_t bytes = offsetof(GVExprArray, entries) + sizeof(GVExprNode*) * (values.empty() ? 1 : values.size());
  auto* array = static_cast<GVExprArray*>(gvInstanceAlloc(instance, bytes));
  if (!array) return nullptr;
  // The cast loses nothing, since readArgumentList takes no more than kMaxArguments values.
  array->count = static_cast<uint16_t>(values.size());
  for (size_t i = 0; i < values.size(); ++i) array->entries[i] = values[i];
  return array;
}

// An argument made the node kind of no value takes the number class's no value.
void markNoValue(GVExprNode* value) {
  // Only number nodes are touched; a null value or a node with another code passes unchanged.
  if (value && value->code == GV_ATTR_NUMBER) gvAttrValue(value)->value.number.constant = GV_NO_VALUE;
}

// "(" then groups `("expr")`, optionally separated by ",", then ")". `takeText` reads
// one quoted expression into a value (null on failure). False on a malformed list.
template <class TakeText>
bool readArgumentList(KCLEX scanner, KCPOOL pool, std::vector<GVExprNode*>* values, TakeText&& takeText) {
  // Takes one token of the given kind and releases it at once, for tokens whose text does not
  // matter.
  auto take = [&](int kind) {
    KcLexToken* token = KcLexTakeValue(scanner, kind);
    if (!token) return false;
    KcLexRelease(pool, token);
    return true;
  };
  // For (("a"),("b")) the outer parenthesis is taken here; each turn of the loop then takes one
  // group or one comma, and the last parenthesis ends it with two values. An empty () succeeds
  // with none. After a failure the values read so far stay in `values`, and the caller has to free
  // them.
  if (!take(KC_LEX_OPEN)) return false;
  for (;;) {
    const int next = KcLexNextKind(scanner);
    if (next == KC_LEX_CLOSE) return take(KC_LEX_CLOSE);
    // A comma is looked for only after a first value, so a list that begins with one is refused.
    // Because it is optional, (("a")("b")) reads the same as the form with a comma. The text is
    // compared as well, since other punctuation shares the token kind.
    if (next == KC_LEX_PUNCT && !values->empty()) {
      KcLexToken* comma = KcLexTakeValue(scanner, KC_LEX_PUNCT);
      const bool isComma = comma && wcscmp(comma->text, L",") == 0;
      if (comma) KcLexRelease(pool, comma);
      if (!isComma) return false;
      continue;
    }
    // The size is tested before the group is opened, so a group after the thousandth value makes
    // the list fail instead of being dropped silently.
    if (next != KC_LEX_OPEN || values->size() >= kMaxArguments || !take(KC_LEX_OPEN)) return false;
    GVExprNode* value = takeText();
    if (!value) return false;
    markNoValue(value);
    // The value is stored before its closing parenthesis is checked, so that the caller's cleanup
    // finds it even when the parenthesis is missing.
    values->push_back(value);
    if (!take(KC_LEX_CLOSE)) return false;
  }
}

// The written form: (("a"),("b")), each argument's kept text escaped.
void writeArguments(GVWriteContext* context, const GVExprArray* arguments) {
  // A null or empty array gives "()". The text has the form readArgumentList accepts, so what is
  // written for a report can be read back by a compile or a modify.
  gvWriteChar(context, L'(');
  for (uint16_t i = 0; arguments && i < arguments->count; ++i) {
    if (i) gvWriteChar(context, L',');
    gvWriteText(context, L"(\"");
    gvWriteEscaped(context, gvAttrKeptText(arguments->entries[i]));
    gvWriteText(context, L"\")");
  }
  gvWriteChar(context, L')');
}

// The report number a new nested object of the band takes: one more than the band's.
int16_t nextReportNumber(const GVBandRecord* band) {
  // Counts the nested reports already linked to the band, so it must run before the new record is
  // added: a band with two gives 3, and an empty or null band gives 1.
  int16_t count = 0;
  for (const GVGobRecord* gob = band ? band->firstGob : nullptr; gob; gob = gob->next)
    if (gob->kind == GV_GOB_REPORT) ++count;
  return static_cast<int16_t>(count + 1);
}

}  // namespace

const GVGobKeywordTable gvReportKeywords{kReport, static_cast<int16_t>(sizeof(kReport) / sizeof(kReport[0]))};

// Accepts a bare name and refuses anything that could act as a path: a separator, a colon, two
// dots in a row or a control character. "sales.q1" gives 1, while "a/b", "c:x" and "a..b" give 0,
// as do null and an empty name.
int gvIsPlainEntryName(const wchar_t* name) {
  if (!name || !name[0]) return 0;
  if (wcspbrk(name, L"\\/:") || wcsstr(name, L"..")) return 0;
  for (const wchar_t* c = name; *c; ++c)
    if (*c < 0x20) return 0;
  return 1;
}

// Prepares the removal of a nested report: its children are released, and the band's remaining
// reports are numbered again without a gap. With reports 1, 2 and 3, unlinking the second turns 3
// into 2. nextReportNumber depends on this, because it takes the count plus one and would
// otherwise give a number still in use. The record itself is skipped, so it may still be in the
// band's list.
void gvReportGobUnlink(GVInstance* instance, GVGobRecord* record) {
  if (!instance || !record || record->kind != GV_GOB_REPORT) return;
  gvReleaseNestedChildren(instance, record);
  int16_t number = 0;
  for (GVGobRecord* gob = record->band ? record->band->firstGob : nullptr; gob; gob = gob->next)
    if (gob != record && gob->kind == GV_GOB_REPORT) recordOf(gob)->reportNumber = ++number;
  // The mode flag covers the whole instance, not one band, so it is cleared only when the count
  // comes to zero; otherwise the nested state is marked stale.
  const bool more = gvCountNestedObjects(instance, record) > 0;
  if (more) gvMarkNestedStale(instance);
  else instance->modeFlags &= ~GV_MODE_HAS_NESTED;
}

// --- compile ------------------------------------------------------------------------------

int gvCompileReportGob(GVCompileContext* context, GVGobRecord** out) {
  // Cleared before anything can fail, so a caller that gets 1 never sees an old pointer in `out`.
  if (out) *out = nullptr;
  if (!context || !context->instance) return 1;
  GVInstance* instance = context->instance;
  GVGobReader reader(context);
  GVGobCommonValues common;
  GVExprNode *x = nullptr, *y = nullptr, *height = nullptr, *width = nullptr, *border = nullptr,
             *accessibleName = nullptr, *accessibleDescription = nullptr, *enabled = nullptr;
  wchar_t *criteria = nullptr, *dataObject = nullptr;
  // The values stay in this vector until the section proves complete; the array for the record is
  // made only then, and on failure they are freed from here.
  std::vector<GVExprNode*> arguments;
  bool hasArguments = false;
  int32_t role = 0, tabSequence = 0, ignored = 0;
  // The footer flag is set from the start, so a section that does not mention trail_footer counts
  // as yes; the other report flags start off.
  uint16_t reportFlags = GV_REPORT_TRAIL_FOOTER;
  const GVGobReader::Offer offers[] = {{gvTakeTooltipOffer, common.tooltip, &gvTooltipKeywords}};
  // The token kind is checked before the old string is freed. Freeing it makes a repeated keyword
  // replace the earlier value, so the last one counts.
  auto takeString = [&](wchar_t** slot) {
    if (KcLexNextKind(context->scanner) != KC_LEX_STRING) return reader.Fail();
    KcPoolFree(instance->pool, *slot);
    *slot = nullptr;
    reader.String(slot);
  };
  reader.ReadSection(offers, 1, gvReportKeywords, [&](const wchar_t* k) {
    // The attributes common to all gobs are tried first; the branches below see only what Common
    // did not take.
    if (reader.Common(k, &common)) return;
    if (is(k, L"X")) reader.Value(&x, GV_ATTR_INTEGER, GV_AXIS_X);
    else if (is(k, L"Y")) reader.Value(&y, GV_ATTR_INTEGER, GV_AXIS_Y);
    else if (is(k, L"HEIGHT")) reader.Value(&height, GV_ATTR_INTEGER, GV_AXIS_Y);
    else if (is(k, L"WIDTH")) reader.Value(&width, GV_ATTR_INTEGER, GV_AXIS_X);
    else if (is(k, L"BORDER")) reader.Value(&border, GV_ATTR_INTEGER);
    else if (is(k, L"ENABLED")) reader.Value(&enabled, GV_ATTR_INTEGER);
    else if (is(k, L"ACCESSIBLENAME")) reader.Value(&accessibleName, GV_ATTR_TEXT);
    else if (is(k, L"ACCESSIBLEDESCRIPTION")) reader.Value(&accessibleDescription, GV_ATTR_TEXT);
    else if (is(k, L"ACCESSIBLEROLE")) reader.Integer(&role);
    else if (is(k, L"TABSEQUENCE")) reader.Integer16(&tabSequence);
    else if (is(k, L"CRITERIA")) takeString(&criteria);
    else if (is(k, L"DATAOBJECT")) takeString(&dataObject);
    else if (is(k, L"HEIGHT.AUTOSIZE")) reader.BooleanFlag(&common.flags, GV_GOB_FLAG_HEIGHT_AUTOSIZE);
    else if (is(k, L"FOCUSRECTANGLE")) reader.BooleanFlag(&common.flags, GV_GOB_FLAG_FOCUSRECT);
    else if (is(k, L"NEWPAGE")) reader.BooleanFlag(&reportFlags, GV_REPORT_NEWPAGE);
    else if (is(k, L"SHOWBACKGROUND")) reader.BooleanFlag(&reportFlags, GV_REPORT_SHOWBACKGROUND);
    else if (is(k, L"TRAIL_FOOTER")) reader.BooleanFlag(&reportFlags, GV_REPORT_TRAIL_FOOTER);
    else if (is(k, L"NEST_ARGUMENTS")) {
      // A second nest_arguments replaces the first list as a whole and does not add to it.
      for (GVExprNode* value : arguments) gvFreeAttrExpr(context, value);
      arguments.clear();
      hasArguments = true;
      if (!readArgumentList(context->scanner, context->pool, &arguments, [&]() -> GVExprNode* {
            int16_t error = 0;
            GVExprNode* value = gvSyntaxTakeExpression(context, &error, GV_ATTR_ANY);
            // A parse can report an error and still hand back a node. It is freed here, because
            // readArgumentList sees only null and could not free it.
            if (error && value) gvFreeAttrExpr(context, value);
            return error ? nullptr : value;
          }))
        reader.Fail();
    } else if (is(k, L"MOVEABLE") || is(k, L"RESIZEABLE")) reader.Integer(&ignored);  // kept only by a modify
    else reader.Fail();                                                               // ATTRIBUTES, TYPE
  });
  // The section must stop at its closing parenthesis, and position, size and data object are
  // required; border, criteria and arguments may be absent. A failed reader gives -1, which keeps
  // the scanner from being asked again.
  const int next = reader.Failed() ? -1 : KcLexNextKind(context->scanner);
  const bool complete = next == KC_LEX_CLOSE && x && y && height && width && dataObject;
  // A trail_footer of no counts only in a composite report.
  if (!(reportFlags & GV_REPORT_TRAIL_FOOTER) && instance->presentationStyle != GV_PRESENTATION_COMPOSITE)
    reportFlags |= GV_REPORT_TRAIL_FOOTER;
  GVReportGobRecord* record = nullptr;
  if (complete && common.band) {
    // An empty list is stored as a null array, the same as no nest_arguments at all. A null `list`
    // is therefore an error only when there were arguments to store, and then no record is made.
    GVExprArray* list = hasArguments && !arguments.empty() ? makeArguments(instance, arguments) : nullptr;
    if (!hasArguments || arguments.empty() || list)
      record = reinterpret_cast<GVReportGobRecord*>(gvNewGobRecord(context, GV_GOB_REPORT, common));
    if (record) {
      // From here the record holds the expressions, the strings and the argument array, so this
      // path must not go on to the cleanup below.
      record->x = x, record->y = y, record->height = height, record->width = width, record->border = border;
      record->criteria = criteria;
      record->dataObject = dataObject;
      record->lastRow = -1;
      record->arguments = list;
      // Taken before gvGobAddToBand links the record, so the new report is not in its own count.
      record->reportNumber = nextReportNumber(common.band);
      record->reportFlags = reportFlags;
      record->accessibleName = accessibleName;
      record->accessibleDescription = accessibleDescription;
      record->accessibleRole = role;
      record->enabled = enabled;
      record->tabSequence = static_cast<int16_t>(tabSequence);
      // The last argument is the object's right edge, from the constant parts of x and width: x
      // 100 and width 400 give 500.
      if (gvGobAddToBand(context, common.band, &record->head, gvAttrConstant(x) + gvAttrConstant(width)) != 0) return 1;
      instance->modeFlags |= GV_MODE_HAS_NESTED;
      if (out) *out = &record->head;
      return 0;
    }
    // Reached only when no record was made. This gives back the array alone; the nodes it points
    // at are freed through `arguments` just below.
    KcPoolFree(instance->pool, list);
  }
  for (GVExprNode* value : arguments) gvFreeAttrExpr(context, value);
  KcPoolFree(instance->pool, criteria);
  KcPoolFree(instance->pool, dataObject);
  // A section complete in all but its band gets its error position here, since the reader itself
  // found nothing to fail on.
  if (complete && !common.band) return gvSyntaxSetErrorPosition(context);
  if (!reader.Failed() && next != KC_LEX_CLOSE) reader.Fail();
  return 1;
}

// --- describe ---------------------------------------------------------------------------------

int gvDescribeReportGob(GVDescribeContext* context, GVGobRecord* gob, const wchar_t* attribute) {
  // Answers for one attribute by appending its text to the context; 0 means answered, 1 an unknown
  // name. Tooltip attributes are tried first, and only a name the tooltip does not claim is looked
  // up in the report's own table.
  GVReportGobRecord* r = recordOf(gob);
  const GVAnswer tip = gvDescribeTooltip(context, gob->tooltip, attribute);
  if (tip != GVAnswer::NotMine) return gvAnswerAsReport(tip);
  const GVKeywordEntry* entry = gvGobFindKeyword(attribute, gvReportKeywords);
  if (!entry) return 1;
  const wchar_t* k = entry->name;
  // A null or empty string is answered as "?", so a report without criteria does not give an empty
  // answer.
  auto text = [&](const wchar_t* value) {
    gvDescribeAppend(context, value && value[0] ? value : L"?");
    return 0;
  };
  auto value = [&](const GVExprNode* node) {
    gvDescribeAppendValue(context, node, nullptr);
    return 0;
  };
  auto yesNo = [&](int flag) {
    gvDescribeAppendBoolean(context, flag);
    return 0;
  };
  // These bits are answered as the digits 1 and 0, unlike the flags that go through
  // gvDescribeAppendBoolean.
  auto oneZero = [&](uint16_t bit) { return text(gob->flags & bit ? L"1" : L"0"); };
  if (is(k, L"TYPE")) return text(L"report");
  if (is(k, L"NAME")) return text(gob->name);
  if (is(k, L"BAND")) return gvAnswerAsReport(gvDescribeGobBand(context, gob));
  if (is(k, L"SLIDELEFT")) return gvAnswerAsReport(gvDescribeSlideLeft(context, gob));
  if (is(k, L"SLIDEUP")) return gvAnswerAsReport(gvDescribeSlideUp(context, gob));
  // An object without a visible expression counts as visible and answers "1"; enabled works the
  // same way.
  if (is(k, L"VISIBLE")) return gob->visible ? value(gob->visible) : text(L"1");
  if (is(k, L"ENABLED")) return r->enabled ? value(r->enabled) : text(L"1");
  if (is(k, L"POINTER")) return value(gob->pointer);
  if (is(k, L"TAG")) return value(gob->tag);
  if (is(k, L"X")) return value(r->x);
  if (is(k, L"Y")) return value(r->y);
  if (is(k, L"HEIGHT")) return value(r->height);
  if (is(k, L"WIDTH")) return value(r->width);
  if (is(k, L"BORDER")) return value(r->border);
  if (is(k, L"ACCESSIBLENAME")) return value(r->accessibleName);
  if (is(k, L"ACCESSIBLEDESCRIPTION")) return value(r->accessibleDescription);
  if (is(k, L"CRITERIA")) return text(r->criteria);
  if (is(k, L"DATAOBJECT")) return text(r->dataObject);
  if (is(k, L"HEIGHT.AUTOSIZE")) return yesNo(gob->flags & GV_GOB_FLAG_HEIGHT_AUTOSIZE);
  if (is(k, L"FOCUSRECTANGLE")) return yesNo(gob->flags & GV_GOB_FLAG_FOCUSRECT);
  if (is(k, L"NEWPAGE")) return yesNo(r->reportFlags & GV_REPORT_NEWPAGE);
  if (is(k, L"TRAIL_FOOTER")) return yesNo(r->reportFlags & GV_REPORT_TRAIL_FOOTER);
  if (is(k, L"SHOWBACKGROUND")) return yesNo(r->reportFlags & GV_REPORT_SHOWBACKGROUND);
  if (is(k, L"MOVEABLE")) return oneZero(GV_GOB_FLAG_MOVEABLE);
  if (is(k, L"RESIZEABLE")) return oneZero(GV_GOB_FLAG_RESIZEABLE);
  if (is(k, L"HIDESNAKED")) return oneZero(GV_GOB_FLAG_HIDESNAKED);
  if (is(k, L"SIZETODISPLAY")) return oneZero(GV_GOB_FLAG_SIZETODISPLAY);
  if (is(k, L"ACCESSIBLEROLE")) return gvDescribeAppendLong(context, r->accessibleRole), 0;
  if (is(k, L"TABSEQUENCE")) return gvDescribeAppendLong(context, r->tabSequence), 0;
  if (is(k, L"NEST_ARGUMENTS")) {
    if (!r->arguments || r->arguments->count == 0) return text(nullptr);
    GVWriteContext write;
    gvWriteContextInit(&write, context->instance);
    // The list is built in a write context of its own, so that it gets the same escaping as the
    // written syntax, and is then appended as one answer. The buffer must be freed only after the
    // append.
    writeArguments(&write, r->arguments);
    gvDescribeAppend(context, write.buffer ? write.buffer : L"()");
    gvWriteContextFree(&write);
    return 0;
  }
  if (is(k, L"ATTRIBUTES")) {
    gvDescribeAttributeNames(context, gvReportKeywords.entries, gvReportKeywords.count, 1, nullptr);
    gvDescribeAttributeNames(context, gvTooltipKeywords.entries, gvTooltipKeywords.count, 0, nullptr);
    return 0;
  }
  // Each keyword now in the table has a branch above; this is for an entry added to the table
  // without one.
  return 1;
}

// --- modify ---------------------------------------------------------------------------------

namespace {

// Fills in only the slots a nested report has; the others stay null, which marks them as absent.
// Criteria, data object and arguments have no slot in the view, so gvModifyReportGob handles them
// itself.
void takeView(GVGobRecord* gob, GVGobView* v) {
  GVReportGobRecord* r = recordOf(gob);
  v->head = gob;
  v->table = &gvReportKeywords;
  v->x = &r->x, v->y = &r->y, v->width = &r->width, v->height = &r->height, v->border = &r->border;
  v->accessibleName = &r->accessibleName, v->accessibleDescription = &r->accessibleDescription;
  v->accessibleRole = &r->accessibleRole, v->enabled = &r->enabled, v->tabSequence = &r->tabSequence;
}

bool inDetail(GVModifyContext* context, const GVGobRecord* gob) {
  return gob->band && gob->band == context->instance->detailBand;
}

// The children are retrieved and laid out again after a change of their placement.
void relayout(GVModifyContext* context) {
  context->rowLayout = 1;
  context->flags.fullRefresh = 1;
  gvMarkNestedStale(context->instance);
}

// The whole new list is read and its array made before the old one is touched, so a malformed list
// or a lack of memory leaves the report's arguments as they were. An empty () is valid and removes
// them all.
int modifyArguments(GVModifyContext* context, GVReportGobRecord* r) {
  std::vector<GVExprNode*> values;
  GVExprContext* expr = gvModifyExprContext(context);
  const bool read = expr && readArgumentList(context->scanner, context->pool, &values, [&]() -> GVExprNode* {
                      wchar_t* text = gvModifyTakeString(context);
                      if (!text) return nullptr;
                      // The parser reads from the context's text pointer, which is borrowed for
                      // one argument. It must be put back before `text` is freed, or the shared
                      // context would keep pointing at released memory.
                      const wchar_t* saved = expr->text;
                      expr->text = text;
                      wchar_t message[GV_EXPR_ERROR_SIZE];
                      GVExprNode* value = gvExprParse(expr, GV_ATTR_ANY, 0, message);
                      expr->text = saved;
                      KcPoolFree(context->pool, text);
                      return value;
                    });
  GVExprArray* list = read && !values.empty() ? makeArguments(context->instance, values) : nullptr;
  if (!read || (!values.empty() && !list)) {
    for (GVExprNode* value : values) gvModifyFreeExpr(context, value);
    return 1;
  }
  if (GVExprArray* old = r->arguments) {
    // The old nodes go first, because the array is the only thing that still points at them.
    for (uint16_t i = 0; i < old->count; ++i) gvModifyFreeExpr(context, old->entries[i]);
    KcPoolFree(context->pool, old);
  }
  r->arguments = list;
  relayout(context);
  return 0;
}

}  // namespace

void gvReportGobView(GVGobRecord* gob, GVGobView* view) {
  // A gob of another kind leaves the view as the caller passed it.
  if (gob && view && gob->kind == GV_GOB_REPORT) takeView(gob, view);
}

int gvModifyReportGob(GVModifyContext* context, GVGobRecord* gob, const wchar_t* attribute) {
  GVReportGobRecord* r = recordOf(gob);
  GVGobView view;
  takeView(gob, &view);
  // The tooltip gives a positive result for a change, 0 for a failure and a negative one for an
  // attribute that is not its own; only the last goes on to the report's keywords. A changed
  // tooltip needs a repaint but no new layout.
  const int tip = gvModifyTooltip(context, gob, attribute);
  if (tip >= 0) {
    if (tip > 0) context->repaint = 1;
    return tip > 0 ? 0 : 1;
  }
  const GVKeywordEntry* entry = gvGobFindKeyword(attribute, gvReportKeywords);
  if (!entry) return 1;
  const wchar_t* k = entry->name;
  if (is(k, L"CRITERIA") || is(k, L"DATAOBJECT")) {
    // Another token than a string leaves the value and reports success.
    if (KcLexNextKind(context->scanner) != KC_LEX_STRING) {
      // The token is still consumed, so the scanner stands behind the value for whatever is read
      // next.
      if (KcLexToken* token = KcLexTakeValue(context->scanner, KcLexNextKind(context->scanner)))
        KcLexRelease(context->pool, token);
      return 0;
    }
    wchar_t* text = gvModifyTakeString(context);
    if (!text) return 1;
    if (is(k, L"CRITERIA")) {
      KcPoolFree(context->pool, r->criteria);
      // Text made up only of tabs and line ends, or empty, clears the criteria: the leading run of
      // such characters is then as long as the text. A space is not in the set, so a single blank
      // is kept as criteria.
      r->criteria = wcsspn(text, L"\t\r\n") == wcslen(text) ? nullptr : gvInstanceStrDup(context->instance, text);
      KcPoolFree(context->pool, text);
      relayout(context);
      return 0;
    }
    // A new data object must load from the report's libraries first.
    if (!gvIsPlainEntryName(text) || !gvNestedReportLoads(context->instance, text)) {
      KcPoolFree(context->pool, text);
      return 1;
    }
    // The copy is made before anything is released, so when memory runs out the report keeps both
    // its old data object and its children.
    wchar_t* copy = gvInstanceStrDup(context->instance, text);
    KcPoolFree(context->pool, text);
    if (!copy) return 1;
    // The present children came from the old data object, so they are released before its name is
    // replaced.
    gvReleaseNestedChildren(context->instance, gob);
    KcPoolFree(context->pool, r->dataObject);
    r->dataObject = copy;
    relayout(context);
    return 0;
  }
  if (is(k, L"NEST_ARGUMENTS")) return modifyArguments(context, r);
  if (is(k, L"NEWPAGE") || is(k, L"TRAIL_FOOTER") || is(k, L"SHOWBACKGROUND")) {
    // The boolean is read before the band is checked, so a bad value fails in any band, while a
    // good one outside the detail band is consumed and reported as done without a change.
    int16_t error = 0;
    const int flag = gvModifyTakeBoolean(context, &error);
    if (error) return 1;
    if (!inDetail(context, gob)) return 0;  // only a detail band's object takes them
    const uint16_t bit = is(k, L"NEWPAGE")        ? GV_REPORT_NEWPAGE
                         : is(k, L"TRAIL_FOOTER") ? GV_REPORT_TRAIL_FOOTER
                                                  : GV_REPORT_SHOWBACKGROUND;
    if (flag) r->reportFlags |= bit;
    else r->reportFlags &= static_cast<uint16_t>(~bit);
    relayout(context);
    return 0;
  }
  if (is(k, L"ACCESSIBLEROLE")) {
    // A role that does not parse leaves the role as it was.
    int32_t role = 0;
    if (gvModifyTakeLong(context, &role)) r->accessibleRole = role;
    return 0;
  }
  const int result = gvModifyCommonAttribute(context, view, k);
  // Only a change that succeeded leads to a new layout. The names are compared through `k`, the
  // table's spelling, so the case the caller used does not matter.
  if (result == 0 && (is(k, L"X") || is(k, L"Y") || is(k, L"WIDTH") || is(k, L"BORDER") || is(k, L"HEIGHT.AUTOSIZE") ||
                      is(k, L"SLIDELEFT")))
    relayout(context);
  // The -1 for an attribute that is not a common one becomes 1, so callers get only done or
  // failed.
  return result < 0 ? 1 : result;
}

// --- written syntax ---------------------------------------------------------------------------

int GVReportGob::WriteSyntax(GVWriteContext* context) {
  // Writes the section in the syntax gvCompileReportGob reads, from the opening "report(" to the
  // end of the section; a missing context or record writes nothing.
  auto* r = reinterpret_cast<GVReportGobRecord*>(Record());
  if (!context || !r) return 0;
  gvWriteText(context, L"report(");
  gvGobWriteCommonAttributes(context, &r->head);
  if (Tooltip()) Tooltip()->WriteSyntax(context);
  gvWriteAttribute(context, r->x, L"x");
  gvWriteAttribute(context, r->y, L"y");
  gvWriteAttribute(context, r->height, L"height");
  gvWriteAttribute(context, r->width, L"width");
  gvWriteAttribute(context, r->border, L"border");
  // The footer flag is written either way, because the compile takes yes when it is absent and a
  // no would be lost. The two flags after it start off in the compile, so they are written only
  // when set.
  gvWriteText(context, r->reportFlags & GV_REPORT_TRAIL_FOOTER ? L"trail_footer=yes " : L"trail_footer=no ");
  if (r->reportFlags & GV_REPORT_NEWPAGE) gvWriteText(context, L"newpage=yes ");
  if (r->reportFlags & GV_REPORT_SHOWBACKGROUND) gvWriteText(context, L"showbackground=yes ");
  gvWriteQuoted(context, L"criteria", r->criteria);
  gvWriteQuoted(context, L"dataobject", r->dataObject);
  if (r->arguments && r->arguments->count) {
    gvWriteText(context, L"nest_arguments=\n");
    writeArguments(context, r->arguments);
  }
  // The argument list ends in a bare parenthesis, so this space parts it from the attributes that
  // follow.
  gvWriteText(context, L" ");
  gvGobWriteClosingAttributes(context, &r->head, r->accessibleDescription, r->accessibleName, r->accessibleRole,
                              r->tabSequence, r->enabled);
  EndSection(context);
  return 0;
}

// --- image ------------------------------------------------------------------------------------

uint32_t gvObjectImageWriteNestArguments(GVImageWriter* writer, const GVExprArray* arguments) {
  // Reference 0 stands for no arguments, for a null array and an empty one alike; the reader turns
  // it back into null.
  return arguments && arguments->count ? gvObjectImageWriteExprArray(writer, arguments) : 0;
}

GVExprArray* gvObjectImageReadNestArguments(GVImageReader* reader, uint32_t ref) {
  GVExprArray* arguments = ref ? gvObjectImageReadExprArray(reader, ref) : nullptr;
  // Every argument is an attribute value with its kept text, as the compile made it.
  for (uint16_t i = 0; arguments && i < arguments->count; ++i) {
    // The check comes before anything uses the array, since writeArguments asks each entry for its
    // kept text, which only an attribute value has.
    const GVExprNode* value = arguments->entries[i];
    if (!value || !gvExprIsAttributeValueCode(value->code)) {
      // Null is also the result for a report without arguments, so only the reader's failure tells
      // the two cases apart.
      reader->Fail(L"A nested report's argument in the object image holds no attribute value.");
      return nullptr;
    }
  }
  return arguments;
}
