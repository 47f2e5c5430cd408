// The graph object: compile, describe, modify and the written syntax of the `graph(`
// section, its display blocks and its three axes.
#include "gobs/gob_graph.h"

#include <string.h>
#include <wchar.h>

#include <string>

#include "core/instance.h"
#include "expr/agg.h"
#include "expr/expr_image.h"
#include "expr/expr_node.h"
#include "expr/expr_parser.h"
#include "expr/syntax_writer.h"
#include "gobs/gob_attrs.h"
#include "gobs/gob_base.h"
#include "gobs/gob_describe.h"
#include "gobs/gob_modify_internal.h"

namespace {

// Entries ascend by name and each token equals its index, so a new name goes in its sorted place
// and the tokens after it move up by one. The code here compares the entry's name and not its
// token. A display attribute such as title.dispattr.format is left out on purpose of lookup: it
// has its own table and is found by prefix.
constexpr GVKeywordEntry kGraph[] = {
    {L"ACCESSIBLEDESCRIPTION", 0, 1},
    {L"ACCESSIBLENAME", 1, 1},
    {L"ACCESSIBLEROLE", 2, 1},
    {L"ATTRIBUTES", 3, 1},
    {L"BACKCOLOR", 4, 1},
    {L"BAND", 5, 1},
    {L"BORDER", 6, 1},
    {L"CATEGORY", 7, 1},
    {L"CATEGORY.AUTOSCALE", 8, 1},
    {L"CATEGORY.DISPLAYEVERYNLABELS", 9, 1},
    {L"CATEGORY.DROPLINES", 10, 1},
    {L"CATEGORY.FRAME", 11, 1},
    {L"CATEGORY.LABEL", 12, 1},
    {L"CATEGORY.MAJORDIVISIONS", 13, 1},
    {L"CATEGORY.MAJORGRIDLINE", 14, 1},
    {L"CATEGORY.MAJORTIC", 15, 1},
    {L"CATEGORY.MAXIMUMVALUE", 16, 1},
    {L"CATEGORY.MAXVALDATETIME", 17, 1},
    {L"CATEGORY.MINIMUMVALUE", 18, 1},
    {L"CATEGORY.MINORDIVISIONS", 19, 1},
    {L"CATEGORY.MINORGRIDLINE", 20, 1},
    {L"CATEGORY.MINORTIC", 21, 1},
    {L"CATEGORY.MINVALDATETIME", 22, 1},
    {L"CATEGORY.ORIGINLINE", 23, 1},
    {L"CATEGORY.PRIMARYLINE", 24, 1},
    {L"CATEGORY.ROUNDTO", 25, 1},
    {L"CATEGORY.ROUNDTOUNIT", 26, 1},
    {L"CATEGORY.SCALETYPE", 27, 1},
    {L"CATEGORY.SCALEVALUE", 28, 1},
    {L"CATEGORY.SECONDARYLINE", 29, 1},
    {L"CATEGORY.SHADEBACKEDGE", 30, 1},
    {L"CATEGORY.SORT", 31, 1},
    {L"COLOR", 32, 1},
    {L"DEPTH", 33, 1},
    {L"ELEVATION", 34, 1},
    {L"ENABLED", 35, 1},
    {L"FOCUSRECTANGLE", 36, 1},
    {L"GRAPHTYPE", 37, 1},
    {L"HEIGHT", 38, 1},
    {L"HIDESNAKED", 39, 0},
    {L"LEGEND", 40, 1},
    {L"MOVEABLE", 41, 1},
    {L"NAME", 42, 1},
    {L"NEW3DRENDERING", 43, 1},
    {L"OVERLAPPERCENT", 44, 1},
    {L"PERSPECTIVE", 45, 1},
    {L"PLOTNULLDATA", 46, 1},
    {L"POINTER", 47, 1},
    {L"RANGE", 48, 1},
    {L"RENDER3D", 49, 1},
    {L"RESIZEABLE", 50, 1},
    {L"ROTATION", 51, 1},
    {L"SERIES", 52, 1},
    {L"SERIES.AUTOSCALE", 53, 1},
    {L"SERIES.DISPLAYEVERYNLABELS", 54, 1},
    {L"SERIES.DROPLINES", 55, 1},
    {L"SERIES.FRAME", 56, 1},
    {L"SERIES.LABEL", 57, 1},
    {L"SERIES.MAJORDIVISIONS", 58, 1},
    {L"SERIES.MAJORGRIDLINE", 59, 1},
    {L"SERIES.MAJORTIC", 60, 1},
    {L"SERIES.MAXIMUMVALUE", 61, 1},
    {L"SERIES.MAXVALDATETIME", 62, 1},
    {L"SERIES.MINIMUMVALUE", 63, 1},
    {L"SERIES.MINORDIVISIONS", 64, 1},
    {L"SERIES.MINORGRIDLINE", 65, 1},
    {L"SERIES.MINORTIC", 66, 1},
    {L"SERIES.MINVALDATETIME", 67, 1},
    {L"SERIES.ORIGINLINE", 68, 1},
    {L"SERIES.PRIMARYLINE", 69, 1},
    {L"SERIES.ROUNDTO", 70, 1},
    {L"SERIES.ROUNDTOUNIT", 71, 1},
    {L"SERIES.SCALETYPE", 72, 1},
    {L"SERIES.SCALEVALUE", 73, 1},
    {L"SERIES.SECONDARYLINE", 74, 1},
    {L"SERIES.SHADEBACKEDGE", 75, 1},
    {L"SERIES.SORT", 76, 1},
    {L"SHADECOLOR", 77, 1},
    {L"SIZETODISPLAY", 78, 1},
    {L"SLIDELEFT", 79, 1},
    {L"SLIDEUP", 80, 1},
    {L"SPACING", 81, 1},
    {L"TABSEQUENCE", 82, 1},
    {L"TAG", 83, 1},
    {L"TITLE", 84, 1},
    {L"TYPE", 85, 1},
    {L"VALUES", 86, 1},
    {L"VALUES.AUTOSCALE", 87, 1},
    {L"VALUES.DISPLAYEVERYNLABELS", 88, 1},
    {L"VALUES.DROPLINES", 89, 1},
    {L"VALUES.FRAME", 90, 1},
    {L"VALUES.LABEL", 91, 1},
    {L"VALUES.MAJORDIVISIONS", 92, 1},
    {L"VALUES.MAJORGRIDLINE", 93, 1},
    {L"VALUES.MAJORTIC", 94, 1},
    {L"VALUES.MAXIMUMVALUE", 95, 1},
    {L"VALUES.MAXVALDATETIME", 96, 1},
    {L"VALUES.MINIMUMVALUE", 97, 1},
    {L"VALUES.MINORDIVISIONS", 98, 1},
    {L"VALUES.MINORGRIDLINE", 99, 1},
    {L"VALUES.MINORTIC", 100, 1},
    {L"VALUES.MINVALDATETIME", 101, 1},
    {L"VALUES.ORIGINLINE", 102, 1},
    {L"VALUES.PRIMARYLINE", 103, 1},
    {L"VALUES.ROUNDTO", 104, 1},
    {L"VALUES.ROUNDTOUNIT", 105, 1},
    {L"VALUES.SCALETYPE", 106, 1},
    {L"VALUES.SCALEVALUE", 107, 1},
    {L"VALUES.SECONDARYLINE", 108, 1},
    {L"VALUES.SHADEBACKEDGE", 109, 1},
    {L"VISIBLE", 110, 1},
    {L"WIDTH", 111, 1},
    {L"X", 112, 1},
    {L"Y", 113, 1},
};

// The token must equal the entry's index. displaySlot switches on the numbers 0 to 3, 16 and 17
// and reads kDisplay[token].name for the rest, while writeDisplay and gvForEachGraphValueSlot
// count tokens from 0 to 17 and use them as indexes. An entry put in the middle would therefore
// also need new case numbers in displaySlot.
constexpr GVKeywordEntry kDisplay[] = {
    {L"ALIGNMENT", 0, 1},           {L"AUTOSIZE", 1, 1},          {L"BACKCOLOR", 2, 1},
    {L"DISPLAYEXPRESSION", 3, 1},   {L"FONT.CHARSET", 4, 1},      {L"FONT.ESCAPEMENT", 5, 1},
    {L"FONT.FACE", 6, 1},           {L"FONT.FAMILY", 7, 1},       {L"FONT.HEIGHT", 8, 1},
    {L"FONT.ITALIC", 9, 1},         {L"FONT.ORIENTATION", 10, 1}, {L"FONT.PITCH", 11, 1},
    {L"FONT.STRIKETHROUGH", 12, 1}, {L"FONT.UNDERLINE", 13, 1},   {L"FONT.WEIGHT", 14, 1},
    {L"FONT.WIDTH", 15, 1},         {L"FORMAT", 16, 1},           {L"TEXTCOLOR", 17, 1},
};

// Exact, case-sensitive match. Callers pass upper-case names taken from a keyword table entry, not
// the text the user wrote, which may be in any case.
bool is(const wchar_t* keyword, const wchar_t* name) { return wcscmp(keyword, name) == 0; }

// Only a cast, with no look at the kind: the caller must already know that this is a graph record.
// A null record stays null, which WriteSyntax relies on.
GVGraphGobRecord* recordOf(GVGobRecord* record) { return reinterpret_cast<GVGraphGobRecord*>(record); }

// The axis attribute names in block order and their expected kinds.
struct AxisName {
  // Upper case without the axis prefix. The writer lowers it letter by letter.
  const wchar_t* name;
  // The expected kind handed to the expression parser for this slot.
  uint16_t kind;
};
// The position in this table is the index into GVGraphAxisBlock::slot, so the order must follow
// the block's slots and not the alphabet: MINIMUMVALUE comes before MAXVALDATETIME here, unlike in
// kGraph. The array has a fixed size, so a missing row would leave a null name for wcscmp to read.
constexpr AxisName kAxisNames[GV_GAXIS_SLOT_COUNT] = {
    {L"AUTOSCALE", GV_ATTR_INTEGER},
    {L"DISPLAYEVERYNLABELS", GV_ATTR_INTEGER},
    {L"DROPLINES", GV_ATTR_INTEGER},
    {L"FRAME", GV_ATTR_INTEGER},
    {L"LABEL", GV_ATTR_TEXT},
    {L"MAJORDIVISIONS", GV_ATTR_INTEGER},
    {L"MAJORGRIDLINE", GV_ATTR_INTEGER},
    {L"MAJORTIC", GV_ATTR_INTEGER},
    {L"MAXIMUMVALUE", GV_ATTR_NUMBER},
    {L"MINIMUMVALUE", GV_ATTR_NUMBER},
    {L"MAXVALDATETIME", GV_ATTR_DATETIME},
    {L"MINVALDATETIME", GV_ATTR_DATETIME},
    {L"MINORDIVISIONS", GV_ATTR_INTEGER},
    {L"MINORGRIDLINE", GV_ATTR_INTEGER},
    {L"MINORTIC", GV_ATTR_INTEGER},
    {L"ORIGINLINE", GV_ATTR_INTEGER},
    {L"PRIMARYLINE", GV_ATTR_INTEGER},
    {L"ROUNDTO", GV_ATTR_NUMBER},
    {L"ROUNDTOUNIT", GV_ATTR_INTEGER},
    {L"SCALETYPE", GV_ATTR_INTEGER},
    {L"SCALEVALUE", GV_ATTR_INTEGER},
    {L"SECONDARYLINE", GV_ATTR_INTEGER},
    {L"SHADEBACKEDGE", GV_ATTR_INTEGER},
};

// The axes by prefix, in the order the syntax writes them.
struct AxisPrefix {
  // The dot keeps the bare list attributes SERIES, CATEGORY and VALUES from matching as axis
  // attributes.
  const wchar_t* prefix;  // upper case, with its dot
  const wchar_t* written;
  GVGraphAxisBlock GVGraphGobRecord::*block;
};
// The member pointers let one loop serve the three axes in lookup, in the slot walk and in the
// writer. A new order here changes the order of the written syntax too.
constexpr AxisPrefix kAxes[] = {{L"SERIES.", L"series.", &GVGraphGobRecord::seriesAxis},
                                {L"CATEGORY.", L"category.", &GVGraphGobRecord::categoryAxis},
                                {L"VALUES.", L"values.", &GVGraphGobRecord::valuesAxis}};

// The nine display prefixes in the order the "attributes" answer lists them.
struct DisplayPrefix {
  // Compared without regard to case, so the lower-case form serves both for matching and for the
  // names listed by "attributes".
  const wchar_t* prefix;  // lower case, with its dot
  int index;              // gvGraphDisplayBlock's
};
// No prefix here is the start of another one, so the first match in displayOf is the only possible
// match. The index must agree with the switch in gvGraphDisplayBlock.
constexpr DisplayPrefix kDisplays[] = {
    {L"category.dispattr.", 0},    {L"category.labeldispattr.", 1}, {L"values.dispattr.", 2},
    {L"values.labeldispattr.", 3}, {L"series.dispattr.", 4},        {L"series.labeldispattr.", 5},
    {L"title.dispattr.", 6},       {L"legend.dispattr.", 7},        {L"pie.dispattr.", 8}};

// The display block a name's prefix names, with the rest of the name; null when none.
GVGraphDispBlock* displayOf(GVGraphGobRecord* record, const wchar_t* name, const wchar_t** rest) {
  // For "title.dispattr.font.face" the match is the row with index 6, and *rest then points at
  // "font.face". It points into the caller's name and is valid only as long as that text is.
  // Without a match *rest is not touched.
  for (const DisplayPrefix& d : kDisplays) {
    const size_t length = wcslen(d.prefix);
    if (_wcsnicmp(name, d.prefix, length) == 0) {
      *rest = name + length;
      return gvGraphDisplayBlock(record, d.index);
    }
  }
  return nullptr;
}

// A display attribute's slot (token of kDisplay) and expected kind.
GVExprNode** displaySlot(GVGraphDispBlock* block, int token, uint16_t* kind) {
  *kind = GV_ATTR_INTEGER;
  // The token must be an index of kDisplay, since the default branch reads the table with it
  // without a range check. Kinds start as integer, and only the display expression, the format and
  // the font face change that to text.
  switch (token) {
    case 0:
      return &block->alignment;
    case 1:
      return &block->autosize;
    case 2:
      return &block->backColor;
    case 3:
      *kind = GV_ATTR_TEXT;
      return &block->displayExpression;
    case 16:
      *kind = GV_ATTR_TEXT;
      return &block->format;
    case 17:
      return &block->textColor;
    default:
      break;
  }
  // FONT.*: the font keyword table gives the slot.
  const int slot = gvGobLookupKeyword(kDisplay[token].name, gvFontKeywords);
  // The font table is searched with the full name, "FONT." included; token 6, for example, looks
  // up "FONT.FACE". A name it lacks gives null, which the callers treat as an unknown attribute or
  // skip.
  if (slot < 0) return nullptr;
  if (slot == GV_FONT_FACE) *kind = GV_ATTR_TEXT;
  return &block->font.slot[slot];
}

// A plain value attribute of the record (not the common ones): its slot, kind and unit
// axis; null for another name.
GVExprNode** valueSlot(GVGraphGobRecord* r, const wchar_t* k, uint16_t* kind, uint16_t* axis) {
  *axis = GV_AXIS_NONE;
  *kind = GV_ATTR_INTEGER;
  // Axis names are tried first. "VALUES.LABEL" matches the seven characters of "VALUES.", and
  // "LABEL" is row 4 of kAxisNames, so the result is slot 4 of the values axis with kind text.
  // "SERIES.SORT" matches a prefix but no axis row, so the loops run out and the plain table below
  // finds it.
  for (const AxisPrefix& a : kAxes) {
    const size_t length = wcslen(a.prefix);
    if (wcsncmp(k, a.prefix, length) != 0) continue;
    for (int i = 0; i < GV_GAXIS_SLOT_COUNT; ++i)
      if (is(k + length, kAxisNames[i].name)) {
        *kind = kAxisNames[i].kind;
        return &(r->*a.block).slot[i];
      }
  }
  // Attributes that need nothing but a slot and a kind. The kind GV_EXPR_LIST also tells compile
  // and modify to take their separate path for lists. X, Y, HEIGHT and WIDTH are not here because
  // they need a unit axis, while names found by this function are given GV_AXIS_NONE.
  struct Plain {
    const wchar_t* name;
    GVExprNode* GVGraphGobRecord::*slot;
    uint16_t kind;
  };
  // RENDER3D and NEW3DRENDERING share one slot, so describing or modifying either one works on the
  // same value. The writer puts out only the render3d form.
  static const Plain plain[] = {
      {L"GRAPHTYPE", &GVGraphGobRecord::graphType, GV_ATTR_INTEGER},
      {L"BACKCOLOR", &GVGraphGobRecord::backColor, GV_ATTR_INTEGER},
      {L"SHADECOLOR", &GVGraphGobRecord::shadeColor, GV_ATTR_INTEGER},
      {L"SERIES", &GVGraphGobRecord::series, GV_EXPR_LIST},
      {L"SERIES.SORT", &GVGraphGobRecord::seriesSort, GV_ATTR_INTEGER},
      {L"CATEGORY", &GVGraphGobRecord::category, GV_EXPR_LIST},
      {L"CATEGORY.SORT", &GVGraphGobRecord::categorySort, GV_ATTR_INTEGER},
      {L"VALUES", &GVGraphGobRecord::values, GV_EXPR_LIST},
      {L"TITLE", &GVGraphGobRecord::title, GV_ATTR_TEXT},
      {L"PLOTNULLDATA", &GVGraphGobRecord::plotNullData, GV_ATTR_NUMBER},
      {L"RENDER3D", &GVGraphGobRecord::render3d, GV_ATTR_NUMBER},
      {L"NEW3DRENDERING", &GVGraphGobRecord::render3d, GV_ATTR_NUMBER},
      {L"PERSPECTIVE", &GVGraphGobRecord::perspective, GV_ATTR_INTEGER},
      {L"ROTATION", &GVGraphGobRecord::rotation, GV_ATTR_INTEGER},
      {L"ELEVATION", &GVGraphGobRecord::elevation, GV_ATTR_INTEGER},
      {L"DEPTH", &GVGraphGobRecord::depth, GV_ATTR_INTEGER},
      {L"SPACING", &GVGraphGobRecord::spacing, GV_ATTR_INTEGER},
      {L"OVERLAPPERCENT", &GVGraphGobRecord::overlapPercent, GV_ATTR_INTEGER},
      {L"LEGEND", &GVGraphGobRecord::legend, GV_ATTR_INTEGER},
  };
  for (const Plain& p : plain)
    if (is(k, p.name)) {
      *kind = p.kind;
      return &(r->*p.slot);
    }
  return nullptr;
}

// Binds the object-range aggregates of the values list and notes their index range.
void bindValueAggregates(GVInstance* instance, GVGraphGobRecord* r) {
  // The list may not exist yet, which counts as 0. It is fetched anew on each call because binding
  // may create or extend it between the two counts.
  auto count = [&]() {
    const GVAggregateList* list = gvAggregateListOf(instance, GV_RANGE_OBJECT);
    return list ? static_cast<int32_t>(list->count) : 0;
  };
  // Cleared first, so that a record without a values list, or with one that holds no aggregates,
  // ends up with the empty range 0 to 0 and not with the range of an earlier list.
  r->firstAggregate = r->aggregateEnd = 0;
  if (!r->values || r->values->code != GV_EXPR_LIST) return;
  auto* list = reinterpret_cast<GVExprList*>(r->values);
  // The range is the growth of the instance's object-range list, with an exclusive end. If the
  // list holds 3 aggregates and the values add 2, firstAggregate becomes 3 and aggregateEnd 5.
  // This needs new aggregates to be added at the end and nothing else to bind object-range
  // aggregates during the loop.
  const int32_t before = count();
  int met = 0;
  for (uint16_t i = 0; i < list->count; ++i) {
    GVExprNode* value = list->values[i];
    // Only attribute value nodes have the tree member that is passed on, so the code is checked
    // before the cast. The tree goes by address, which lets the binder replace its root.
    if (value && gvExprIsAttributeValueCode(value->code))
      met += gvExprBindAggregates(instance, &reinterpret_cast<GVExprValue*>(value)->tree);
  }
  if (met > 0) {
    r->firstAggregate = before;
    r->aggregateEnd = count();
  }
}

// The display taker of the section: a word with one of the nine prefixes, its "=" and
// value into the block; 1 taken, 0 failed, -1 not a display attribute (word given back).
int takeDisplay(GVCompileContext* context, void* block) {
  auto* r = static_cast<GVGraphGobRecord*>(block);
  KcLexToken* word = gvSyntaxTake(context, KC_LEX_WORD);
  // No word was taken, so there is nothing to give back.
  if (!word) return -1;
  const wchar_t* rest = nullptr;
  GVGraphDispBlock* display = displayOf(r, word->text, &rest);
  if (!display) {
    // The word is not ours, so it must go back for the section reader to try it as an ordinary
    // keyword.
    gvSyntaxPushBack(context, word);
    return -1;
  }
  // The lookup has to come before the word is dropped, because rest points into the word's text.
  // From here on the prefix has claimed the word, so an unknown name after it is a failure (0) and
  // no longer "not mine" (-1).
  const int token = gvGobLookupKeyword(rest, gvGraphDisplayKeywords);
  gvSyntaxDrop(context, word);
  if (token < 0 || !gvSyntaxTakeEquals(context)) return 0;
  uint16_t kind = 0;
  GVExprNode** slot = displaySlot(display, token, &kind);
  if (!slot) return 0;
  int16_t error = 0;
  GVExprNode* value = gvSyntaxTakeSharedValue(context, &error, kind, GV_AXIS_NONE);
  if (error || !value) return 0;
  // An attribute given twice keeps the last value; the earlier expression is freed so that it
  // isn't lost when the slot is overwritten.
  if (*slot) gvFreeAttrExpr(context, *slot);
  *slot = value;
  return 1;
}

}  // namespace

const GVGobKeywordTable gvGraphKeywords{kGraph, static_cast<int16_t>(sizeof(kGraph) / sizeof(kGraph[0]))};
const GVGobKeywordTable gvGraphDisplayKeywords{kDisplay, static_cast<int16_t>(sizeof(kDisplay) / sizeof(kDisplay[0]))};

// The numbers are those of kDisplays, and gvForEachGraphValueSlot counts through them from 0 to 8.
// A null record or another index gives null.
GVGraphDispBlock* gvGraphDisplayBlock(GVGraphGobRecord* r, int index) {
  if (!r) return nullptr;
  switch (index) {
    case 0:
      return &r->categoryAxis.disp;
    case 1:
      return &r->categoryAxis.labelDisp;
    case 2:
      return &r->valuesAxis.disp;
    case 3:
      return &r->valuesAxis.labelDisp;
    case 4:
      return &r->seriesAxis.disp;
    case 5:
      return &r->seriesAxis.labelDisp;
    case 6:
      return &r->titleDisp;
    case 7:
      return &r->legendDisp;
    case 8:
      return &r->pieDisp;
    default:
      return nullptr;
  }
}

void gvForEachGraphValueSlot(GVGraphGobRecord* r, void (*visit)(GVExprNode** slot, uint16_t kind, void* argument),
                             void* argument) {
  // Every slot is visited, the empty ones too, so the visitor must test *slot itself. It gets the
  // slot's address and may replace or clear the value. Compile frees a failed section through this
  // walk, so an expression field added to the record has to be added here as well, or its value
  // would leak on failure.
  if (!r || !visit) return;
  for (GVExprNode** slot : {&r->graphType, &r->x, &r->y, &r->height, &r->width, &r->color, &r->backColor,
                            &r->shadeColor, &r->seriesSort, &r->categorySort, &r->border, &r->perspective, &r->rotation,
                            &r->elevation, &r->depth, &r->spacing, &r->overlapPercent, &r->legend, &r->enabled})
    visit(slot, GV_ATTR_INTEGER, argument);
  for (GVExprNode** slot : {&r->series, &r->category, &r->values}) visit(slot, GV_EXPR_LIST, argument);
  for (GVExprNode** slot : {&r->title, &r->accessibleName, &r->accessibleDescription})
    visit(slot, GV_ATTR_TEXT, argument);
  visit(&r->plotNullData, GV_ATTR_NUMBER, argument);
  // Visited once although two keywords lead to it; a second visit would hand a freeing visitor the
  // same slot again.
  visit(&r->render3d, GV_ATTR_NUMBER, argument);
  for (const AxisPrefix& a : kAxes)
    for (int i = 0; i < GV_GAXIS_SLOT_COUNT; ++i) visit(&(r->*a.block).slot[i], kAxisNames[i].kind, argument);
  for (int d = 0; d < 9; ++d) {
    GVGraphDispBlock* block = gvGraphDisplayBlock(r, d);
    for (int token = 0; token < static_cast<int>(sizeof(kDisplay) / sizeof(kDisplay[0])); ++token) {
      uint16_t kind = 0;
      if (GVExprNode** slot = displaySlot(block, token, &kind)) visit(slot, kind, argument);
    }
  }
}

// --- compile ------------------------------------------------------------------------------

int gvCompileGraphGob(GVCompileContext* context, GVGobRecord** out) {
  // Set before any check, so the caller sees null on each path that returns 1.
  if (out) *out = nullptr;
  if (!context || !context->instance) return 1;
  GVInstance* instance = context->instance;
  GVGobReader reader(context);
  GVGobCommonValues common;
  // The values are read into a scratch record; the pool record is made at the end.
  GVGraphGobRecord scratch{};
  // Read as 32-bit values outside the scratch record and narrowed when they are stored at the end.
  int32_t range = 0, role = 0, tabSequence = 0;
  // The takers for names that are not plain keywords of kGraph. Each gets its own target as
  // argument: the tooltip the common values, takeDisplay the scratch record.
  const GVGobReader::Offer offers[] = {{gvTakeTooltipOffer, common.tooltip, &gvTooltipKeywords},
                                       {takeDisplay, &scratch, nullptr}};
  // The common attributes get the first try, then the geometry with its unit axis, then the names
  // that valueSlot knows. SIZETODISPLAY and FOCUSRECTANGLE are collected in common.flags and not
  // in the scratch head, because the head of the final record is made from the common values.
  reader.ReadSection(offers, 2, gvGraphKeywords, [&](const wchar_t* k) {
    if (reader.Common(k, &common)) return;
    uint16_t kind = 0, axis = 0;
    if (is(k, L"X")) reader.Value(&scratch.x, GV_ATTR_INTEGER, GV_AXIS_X);
    else if (is(k, L"Y")) reader.Value(&scratch.y, GV_ATTR_INTEGER, GV_AXIS_Y);
    else if (is(k, L"HEIGHT")) reader.Value(&scratch.height, GV_ATTR_INTEGER, GV_AXIS_Y);
    else if (is(k, L"WIDTH")) reader.Value(&scratch.width, GV_ATTR_INTEGER, GV_AXIS_X);
    else if (is(k, L"COLOR")) reader.Value(&scratch.color, GV_ATTR_INTEGER);
    else if (is(k, L"BORDER")) reader.Value(&scratch.border, GV_ATTR_INTEGER);
    else if (is(k, L"ENABLED")) reader.Value(&scratch.enabled, GV_ATTR_INTEGER);
    else if (is(k, L"ACCESSIBLENAME")) reader.Value(&scratch.accessibleName, GV_ATTR_TEXT);
    else if (is(k, L"ACCESSIBLEDESCRIPTION")) reader.Value(&scratch.accessibleDescription, GV_ATTR_TEXT);
    else if (is(k, L"ACCESSIBLEROLE")) reader.Integer(&role);
    else if (is(k, L"TABSEQUENCE")) reader.Integer16(&tabSequence);
    else if (is(k, L"RANGE")) reader.Integer16(&range);
    else if (is(k, L"SIZETODISPLAY")) reader.IntegerFlag(&common.flags, GV_GOB_FLAG_SIZETODISPLAY);
    else if (is(k, L"FOCUSRECTANGLE")) reader.BooleanFlag(&common.flags, GV_GOB_FLAG_FOCUSRECT);
    else if (GVExprNode** slot = valueSlot(&scratch, k, &kind, &axis)) {
      if (kind == GV_EXPR_LIST) reader.PrivateValue(slot, kind);
      else reader.Value(slot, kind, axis);
    } else reader.Fail();  // ATTRIBUTES, TYPE
  });
  // The closing token is only looked at here, not consumed. After a failed read the scanner is not
  // asked again, and -1 makes the section incomplete.
  const int next = reader.Failed() ? -1 : KcLexNextKind(context->scanner);
  const bool complete = next == KC_LEX_CLOSE && scratch.x && scratch.y && scratch.height && scratch.width;
  GVGraphGobRecord* record = nullptr;
  // The record is made only now because it needs the finished common values, above all the band,
  // and because an incomplete section then leaves no half-filled record behind.
  if (complete && common.band)
    record = reinterpret_cast<GVGraphGobRecord*>(gvNewGobRecord(context, GV_GOB_GRAPH, common));
  // Reached for an incomplete section, for a missing band and for a record that could not be made.
  // In all three cases the scratch record still owns the expressions read so far.
  if (!record) {
    // The walk takes a plain function pointer, which rules out a lambda with captures, so the
    // context travels through the void pointer.
    struct Free {
      GVCompileContext* context;
    } free{context};
    gvForEachGraphValueSlot(
        &scratch,
        [](GVExprNode** slot, uint16_t, void* argument) {
          if (*slot) gvFreeAttrExpr(static_cast<Free*>(argument)->context, *slot);
          *slot = nullptr;
        },
        &free);
    // A section that is complete except for its band reports an error position of its own.
    // Otherwise Fail is called only if the reader has not failed already, so one section does not
    // report twice.
    if (complete && !common.band) return gvSyntaxSetErrorPosition(context);
    if (!reader.Failed() && next != KC_LEX_CLOSE) reader.Fail();
    return 1;
  }
  // Copies all but the head, which gvNewGobRecord has filled. The expressions now belong to the
  // record, and the scratch copy must not be freed any more. The copy also brings over the scratch
  // record's zeros for range, role and tab sequence, so these must be assigned after it.
  memcpy(reinterpret_cast<char*>(record) + sizeof(GVGobRecord), reinterpret_cast<char*>(&scratch) + sizeof(GVGobRecord),
         sizeof(GVGraphGobRecord) - sizeof(GVGobRecord));
  record->range = static_cast<int16_t>(range);
  record->accessibleRole = role;
  // Tab sequences run from 1 with 0 out of the tab order, as modify takes them: a negative
  // one is out of the tab order too, kept as 0, which the written syntax reads back as.
  record->tabSequence = static_cast<int16_t>(tabSequence < 0 ? 0 : tabSequence);
  // The last argument is the graph's right edge: with x = 100 and width = 400 it is 500. Reading
  // it from the scratch record is fine, as its pointers are the same ones the record now holds.
  if (gvGobAddToBand(context, common.band, &record->head, gvAttrConstant(scratch.x) + gvAttrConstant(scratch.width)) !=
      0)
    return 1;
  // The values list binds its aggregates when the report registers its dependencies.
  instance->stateFlags |= GV_STATE_HAS_EXPRESSIONS;
  if (out) *out = &record->head;
  return 0;
}

// --- describe ---------------------------------------------------------------------------------

int gvDescribeGraphGob(GVDescribeContext* context, GVGobRecord* gob, const wchar_t* attribute) {
  GVGraphGobRecord* r = recordOf(gob);
  // The tooltip's names are asked first; only NotMine goes on to the graph's own names.
  const GVAnswer tip = gvDescribeTooltip(context, gob->tooltip, attribute);
  if (tip != GVAnswer::NotMine) return gvAnswerAsReport(tip);
  // A missing or empty text is answered as "?".
  auto text = [&](const wchar_t* value) {
    gvDescribeAppend(context, value && value[0] ? value : L"?");
    return 0;
  };
  auto value = [&](const GVExprNode* node) {
    gvDescribeAppendValue(context, node, nullptr);
    return 0;
  };
  const GVKeywordEntry* entry = gvGobFindKeyword(attribute, gvGraphKeywords);
  // Display names such as "legend.dispattr.format" are not in kGraph, so they arrive here. An
  // unknown prefix, an unknown name after it or a missing font slot all end in 1, not answered.
  if (!entry) {
    const wchar_t* rest = nullptr;
    GVGraphDispBlock* display = displayOf(r, attribute, &rest);
    const int token = display ? gvGobLookupKeyword(rest, gvGraphDisplayKeywords) : -1;
    uint16_t kind = 0;
    GVExprNode** slot = token >= 0 ? displaySlot(display, token, &kind) : nullptr;
    return slot ? value(*slot) : 1;
  }
  // The table's upper-case spelling, so that the exact comparisons below work whatever case the
  // caller used.
  const wchar_t* k = entry->name;
  const GVAnswer common = gvDescribeCommonGobAnswer(context, gob, k);
  if (common != GVAnswer::NotMine) return gvAnswerAsReport(common);
  if (is(k, L"TYPE")) return text(L"graph");
  // A null expression means enabled, so the answer is 1 and not an empty value.
  if (is(k, L"ENABLED")) return r->enabled ? value(r->enabled) : text(L"1");
  if (is(k, L"SIZETODISPLAY")) return text(gob->flags & GV_GOB_FLAG_SIZETODISPLAY ? L"1" : L"0");
  if (is(k, L"FOCUSRECTANGLE")) return gvDescribeAppendBoolean(context, gob->flags & GV_GOB_FLAG_FOCUSRECT), 0;
  if (is(k, L"RANGE")) return gvDescribeAppendLong(context, r->range), 0;
  if (is(k, L"ACCESSIBLEROLE")) return gvDescribeAppendLong(context, r->accessibleRole), 0;
  if (is(k, L"TABSEQUENCE")) return gvDescribeAppendLong(context, r->tabSequence), 0;
  if (is(k, L"X")) return value(r->x);
  if (is(k, L"Y")) return value(r->y);
  if (is(k, L"HEIGHT")) return value(r->height);
  if (is(k, L"WIDTH")) return value(r->width);
  if (is(k, L"COLOR")) return value(r->color);
  if (is(k, L"BORDER")) return value(r->border);
  if (is(k, L"ACCESSIBLENAME")) return value(r->accessibleName);
  if (is(k, L"ACCESSIBLEDESCRIPTION")) return value(r->accessibleDescription);
  // The list has three parts: the graph's own names, the 18 display names under each of the nine
  // prefixes (162 names), and the tooltip's names.
  if (is(k, L"ATTRIBUTES")) {
    gvDescribeAttributeNames(context, gvGraphKeywords.entries, gvGraphKeywords.count, 1, nullptr);
    for (const DisplayPrefix& d : kDisplays)
      gvDescribeAttributeNames(context, gvGraphDisplayKeywords.entries, gvGraphDisplayKeywords.count, 0, d.prefix);
    gvDescribeAttributeNames(context, gvTooltipKeywords.entries, gvTooltipKeywords.count, 0, nullptr);
    return 0;
  }
  uint16_t kind = 0, axis = 0;
  GVExprNode** slot = valueSlot(r, k, &kind, &axis);
  return slot ? value(*slot) : 1;
}

// --- modify ---------------------------------------------------------------------------------

void gvGraphGobBindAggregates(GVInstance* instance, GVGobRecord* gob) {
  // The entry for callers outside this file, which may hand in any gob: other kinds and null
  // arguments are ignored.
  if (instance && gob && gob->kind == GV_GOB_GRAPH) bindValueAggregates(instance, recordOf(gob));
}

// Gives the addresses of the slots, not their values, so the shared modify code writes straight
// into the record. The view must not outlive it.
void gvGraphGobView(GVGobRecord* gob, GVGobView* v) {
  if (!gob || !v || gob->kind != GV_GOB_GRAPH) return;
  GVGraphGobRecord* r = recordOf(gob);
  v->head = gob;
  v->table = &gvGraphKeywords;
  v->x = &r->x, v->y = &r->y, v->width = &r->width, v->height = &r->height, v->border = &r->border;
  v->color = &r->color;
  v->accessibleName = &r->accessibleName, v->accessibleDescription = &r->accessibleDescription;
  v->enabled = &r->enabled, v->tabSequence = &r->tabSequence;
}

int gvModifyGraphGob(GVModifyContext* context, GVGobRecord* gob, const wchar_t* attribute) {
  GVGraphGobRecord* r = recordOf(gob);
  // A positive result means changed, 0 refused and a negative one not a tooltip attribute. The
  // first two are turned round into this function's 0 for done and 1 for refused.
  const int tip = gvModifyTooltip(context, gob, attribute);
  if (tip >= 0) {
    if (tip > 0) context->repaint = 1;
    return tip > 0 ? 0 : 1;
  }
  const GVKeywordEntry* entry = gvGobFindKeyword(attribute, gvGraphKeywords);
  if (!entry) {
    const wchar_t* rest = nullptr;
    GVGraphDispBlock* display = displayOf(r, attribute, &rest);
    const int token = display ? gvGobLookupKeyword(rest, gvGraphDisplayKeywords) : -1;
    uint16_t kind = 0;
    GVExprNode** slot = token >= 0 ? displaySlot(display, token, &kind) : nullptr;
    if (!slot) return 1;
    context->repaint = 1;
    return gvModifyGobValue(context, gob, slot, kind);
  }
  const wchar_t* k = entry->name;
  // The role can be described but is fixed once compiled.
  if (is(k, L"ACCESSIBLEROLE")) return 1;
  if (is(k, L"RANGE")) {
    int32_t range = 0;
    // The field has 16 bits, so a larger number is refused before the cast: 40000 would otherwise
    // be stored as -25536.
    if (!gvModifyTakeLong(context, &range) || range < -32768 || range > 32767) return 1;
    // Setting the same range again succeeds without asking for a repaint.
    if (range != r->range) {
      r->range = static_cast<int16_t>(range);
      context->repaint = 1;
    }
    return 0;
  }
  if (is(k, L"SIZETODISPLAY")) {
    int32_t on = 0;
    if (!gvModifyTakeLong(context, &on)) return 1;
    // Any number but 0 turns the flag on.
    if (on) gob->flags |= GV_GOB_FLAG_SIZETODISPLAY;
    else gob->flags &= static_cast<uint16_t>(~GV_GOB_FLAG_SIZETODISPLAY);
    gvModifyInvalidateWindow(context->instance, TRUE);
    return 0;
  }
  uint16_t kind = 0, axis = 0;
  if (GVExprNode** slot = valueSlot(r, k, &kind, &axis)) {
    context->repaint = 1;
    // All but the three lists go through the shared path for single values; the code below handles
    // series, category and values.
    if (kind != GV_EXPR_LIST) return gvModifyGobValue(context, gob, slot, kind, axis);
    // A list is a quoted text of comma-separated expressions.
    GVExprContext* expr = gvModifyExprContext(context);
    wchar_t* text = expr ? gvModifyTakeString(context) : nullptr;
    if (!text) return 1;
    // The parser reads from expr->text, so the new text is put in for the parse only. The old
    // pointer must be back before the pool text is freed, or the expression context would be left
    // pointing at freed memory.
    const wchar_t* saved = expr->text;
    expr->text = text;
    wchar_t message[GV_EXPR_ERROR_SIZE];
    GVExprNode* list = gvExprParse(expr, GV_EXPR_LIST, 0, message);
    expr->text = saved;
    KcPoolFree(context->pool, text);
    if (!list) return 1;
    // An empty list is refused, so the old list stays in place. The parsed node is not stored
    // anywhere yet and has to be freed here.
    if (list->code != GV_EXPR_LIST || reinterpret_cast<GVExprList*>(list)->count == 0) {
      gvModifyFreeExpr(context, list);
      return 1;
    }
    if (slot == &r->values) {
      // The new list's aggregates are bound before the store registers its dependencies.
      for (uint16_t i = 0; i < reinterpret_cast<GVExprList*>(list)->count; ++i)
        if (gvExprHasAggregate(reinterpret_cast<GVExprList*>(list)->values[i])) context->flags.aggregates = 1;
    }
    gvModifyStoreValue(context, gob, slot, list);
    // Must follow the store, because bindValueAggregates reads the list from r->values. It also
    // resets the index range, so a new list without aggregates leaves an empty one.
    if (slot == &r->values) bindValueAggregates(context->instance, r);
    return 0;
  }
  GVGobView view;
  gvGraphGobView(gob, &view);
  // What is left, such as X, COLOR, ENABLED or TABSEQUENCE, is changed through the view. A
  // negative result means the shared code doesn't know the name either, and it is reported as
  // refused.
  const int result = gvModifyCommonAttribute(context, view, k);
  return result < 0 ? 1 : result;
}

// --- written syntax ---------------------------------------------------------------------------

namespace {

void writeDisplay(GVWriteContext* context, GVGraphDispBlock* block, const wchar_t* prefix) {
  for (int token = 0; token < static_cast<int>(sizeof(kDisplay) / sizeof(kDisplay[0])); ++token) {
    uint16_t kind = 0;
    GVExprNode** slot = displaySlot(block, token, &kind);
    // An attribute without a value is left out, so reading the written syntax back leaves that
    // slot null again.
    if (!slot || !*slot) continue;
    std::wstring name = prefix;
    // The keyword is lowered and put after the prefix: token 6 under "title.dispattr." becomes
    // "title.dispattr.font.face", which takeDisplay splits again at the same place.
    for (const wchar_t* c = kDisplay[token].name; *c; ++c) name += static_cast<wchar_t>(towlower(*c));
    gvWriteAttribute(context, *slot, name.c_str());
  }
}

// What the writer writes before the axes, in its order: a value, or a display block
// under its prefix.
struct Written {
  // The full attribute name for a value, or the prefix with its dot for a display block.
  const wchar_t* name;
  GVExprNode* GVGraphGobRecord::*value;
  GVGraphDispBlock GVGraphGobRecord::*display;
};
using R = GVGraphGobRecord;
// Each row sets exactly one of the two member pointers, and WriteSyntax takes the display one
// whenever value is null, so a row with neither would follow a null member pointer. The accessible
// texts and enabled are missing here because the closing attributes write them.
const Written kWritten[] = {
    {L"x", &R::x, nullptr},
    {L"y", &R::y, nullptr},
    {L"height", &R::height, nullptr},
    {L"width", &R::width, nullptr},
    {L"graphtype", &R::graphType, nullptr},
    {L"title", &R::title, nullptr},
    {L"title.dispattr.", nullptr, &R::titleDisp},
    {L"pie.dispattr.", nullptr, &R::pieDisp},
    {L"backcolor", &R::backColor, nullptr},
    {L"border", &R::border, nullptr},
    {L"color", &R::color, nullptr},
    {L"depth", &R::depth, nullptr},
    {L"elevation", &R::elevation, nullptr},
    {L"legend", &R::legend, nullptr},
    {L"legend.dispattr.", nullptr, &R::legendDisp},
    {L"overlappercent", &R::overlapPercent, nullptr},
    {L"perspective", &R::perspective, nullptr},
    {L"rotation", &R::rotation, nullptr},
    {L"shadecolor", &R::shadeColor, nullptr},
    {L"spacing", &R::spacing, nullptr},
    {L"plotnulldata", &R::plotNullData, nullptr},
    {L"render3d", &R::render3d, nullptr},
    {L"series", &R::series, nullptr},
    {L"series.sort", &R::seriesSort, nullptr},
    {L"category", &R::category, nullptr},
    {L"category.sort", &R::categorySort, nullptr},
    {L"values", &R::values, nullptr},
};

}  // namespace

int GVGraphGob::WriteSyntax(GVWriteContext* context) {
  GVGraphGobRecord* r = recordOf(Record());
  if (!context || !r) return 0;
  gvWriteText(context, L"graph(");
  gvGobWriteCommonAttributes(context, &r->head);
  if (Tooltip()) Tooltip()->WriteSyntax(context);
  for (const Written& w : kWritten) {
    if (w.value) gvWriteAttribute(context, r->*w.value, w.name);
    else writeDisplay(context, &(r->*w.display), w.name);
  }
  // For each axis the 23 slots come first, then its display block and its label display block. The
  // lists and sort values named after the same axes were already written from kWritten.
  for (const AxisPrefix& a : kAxes) {
    GVGraphAxisBlock& block = r->*a.block;
    for (int i = 0; i < GV_GAXIS_SLOT_COUNT; ++i) {
      // Skips empty slots before a name is built for them.
      if (!block.slot[i]) continue;
      std::wstring name = a.written;
      for (const wchar_t* c = kAxisNames[i].name; *c; ++c) name += static_cast<wchar_t>(towlower(*c));
      gvWriteAttribute(context, block.slot[i], name.c_str());
    }
    // The joined prefix is a temporary string that lives until the call returns, so writeDisplay
    // may use the pointer but must not keep it.
    writeDisplay(context, &block.disp, (std::wstring(a.written) + L"dispattr.").c_str());
    writeDisplay(context, &block.labelDisp, (std::wstring(a.written) + L"labeldispattr.").c_str());
  }
  // Written even when it is 0, unlike the expression attributes, which have a null state to leave
  // out.
  gvWriteFormat(context, L" range=%d ", static_cast<int>(r->range));
  gvGobWriteClosingAttributes(context, &r->head, r->accessibleDescription, r->accessibleName, r->accessibleRole,
                              r->tabSequence, r->enabled);
  EndSection(context);
  return 0;
}
