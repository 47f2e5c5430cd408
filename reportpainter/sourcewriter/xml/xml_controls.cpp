// The XML control elements: one element per canvas object in canvas order, groups by their
// members, with the geometry, band, common attributes and the font, background, brush, pen
// and HTML groups the kinds share.
#include <cstring>
#include <cwchar>
#include <cwctype>
#include <string>

#include "canvas/kxdraw.h"
#include "gvengine/gve_graph.h"
#include "gvengine/gve_object.h"
#include "gvnetengine/gvnetengine.h"
#include "kxcommon/kc_format.h"
#include "layout/control_kinds.h"
#include "layout/data_definition.h"
#include "layout/graph_settings.h"
#include "sourcewriter/record_reader.h"
#include "sourcewriter/source_sections.h"
#include "sourcewriter/xml/xml_writer.h"

namespace {

// A kind field the element writers ask for on every control: its slot in each kind's
// fields (which are fixed) found once per process rather than by its name per control.
class KindField {
 public:
  // The pointer is kept, not copied, so the name must outlive the object; the globals below pass
  // string literals. Being constexpr with a zeroed cache, the constructor lets those globals be
  // set up before other start-up code runs.
  explicit constexpr KindField(const wchar_t* name) : name_(name) {}
  const wchar_t* Name() const { return name_; }
  // The record's value and, in `*expression`, its expression (null for each it lacks).
  const wchar_t* Pair(const GvControlRecord* r, const wchar_t** expression) {
    // A null record takes the same path as a kind without the field: slot -1, hence null for both
    // the value and the expression.
    const int at = r ? Slot(r->kind) : -1;
    if (expression) *expression = at < 0 ? nullptr : r->kindExpressions[at];
    return at < 0 ? nullptr : r->kindValues[at];
  }
  const wchar_t* Value(const GvControlRecord* r) { return Pair(r, nullptr); }
  const wchar_t* Expression(const GvControlRecord* r) {
    const int at = r ? Slot(r->kind) : -1;
    return at < 0 ? nullptr : r->kindExpressions[at];
  }

 private:
  // Bounds the cache, not the kinds that can be asked for: a kind outside 0 to 31 is still
  // answered, by a search on each call.
  static constexpr int kKinds = 32;
  int Slot(int kind) {
    if (kind < 0 || kind >= kKinds) return pgvWriterFieldIndex(kind, name_);
    // Kept two up: 0 is a kind not asked for yet, 1 a kind without the field.
    if (!known_[kind]) known_[kind] = static_cast<uint8_t>(pgvWriterFieldIndex(kind, name_) + 2);
    // Undoes the shift: a field at index 3 was stored as 5 and comes back as 3, while a missing
    // field was stored as 1 and comes back as -1 without a second search. The byte holds indexes
    // up to 253; a larger one would wrap into the two reserved values.
    return known_[kind] - 2;
  }
  const wchar_t* name_;
  uint8_t known_[kKinds] = {};
};

// These objects are shared by the element writers and are not const, because a look-up fills the
// cache. The literal serves both as the key for the field search and, through Number, as the
// written element's name, so changing one changes the output as well.
KindField gBorder(L"border");
KindField gColor(L"color");
KindField gAction(L"action");
KindField gVTextAlign(L"vtextalign");
KindField gHTextAlign(L"htextalign");
KindField gFontHeight(L"font.height");
KindField gFontWeight(L"font.weight");
KindField gFontItalic(L"font.italic");
KindField gFontUnderline(L"font.underline");
KindField gFontStrikethrough(L"font.strikethrough");
KindField gFontEscapement(L"font.escapement");
KindField gHtmlLink(L"html.link");
KindField gHtmlLinkTarget(L"html.linktarget");
KindField gHtmlLinkArgs(L"html.linkargs");
KindField gHtmlValueIsHtml(L"html.valueishtml");
KindField gHtmlAppendedHtml(L"html.appendedhtml");
KindField gFormat(L"format");
KindField gBrushHatch(L"brush.hatch");
KindField gBrushColor(L"brush.color");
KindField gPenStyle(L"pen.style");
KindField gPenWidth(L"pen.width");
KindField gPenColor(L"pen.color");

// Carries what a writer needs from the walk besides the gob and its record. Visit fills one per
// control, so nothing here outlives a single element.
struct Place {
  // The size must agree with the 64 that Visit passes to pgvXmlBandName.
  wchar_t band[64];
  int start = 0;  // the band's content start
};

HWND Canvas(GvSourceWriter* w) { return w->painter->canvas; }

RECT Rect(HWND canvas, KXDrawGob* gob) {
  RECT rect{};
  kxDrawGetGobRect(canvas, gob, &rect);
  return rect;
}

// Accent numbers below zero are written as 0, so a failed or unset answer from the canvas does not
// reach the XML as a negative border.
int32_t Accent(HWND canvas, KXDrawGob* gob) {
  const int32_t accent = kxDrawGetTextAccent(canvas, gob);
  return accent < 0 ? 0 : accent;
}

// The written state of the control's own gob (not a group) when it was read already or the
// background's check reads it anyway: it holds what the gob's font, background, colour and
// border calls give. Null for any other, which asks the canvas itself.
const GvWrittenState* StateOf(GvSourceWriter* w, KXDrawGob* gob, const GvControlRecord* r) {
  // A group has no font or background of its own to read, so its callers fall through to asking
  // the canvas.
  if (!gob || gob->kind == KXDRAW_GROUP) return nullptr;
  // w->state holds one gob's state at a time and w->stateGob tells whose. The returned pointer
  // aliases that shared slot, so use it before the state of another gob is read.
  if (w->stateGob == gob) return &w->state;
  // Index 1 is the background colour's expression, the same one Background writes. Without that
  // expression and with a loaded background, the state is needed for the comparison anyway, so
  // reading it now costs nothing extra.
  if (r && r->loadedState.hasBk && !r->expressions[1]) return &pgvWriterState(w, gob);
  return nullptr;
}

void Band(GvSourceWriter* w, const Place& place) { pgvXmlEscaped(w, L"band", place.band); }

// The record must not be null here: its expressions are read directly. The array order is x, y,
// height, width, with height before width, and place.start lets the y value be worked out from the
// band's content start rather than the canvas top.
void Geometry(GvSourceWriter* w, KXDrawGob* gob, const GvControlRecord* r, const Place& place) {
  int32_t g[4];
  pgvControlGeometry(r, Rect(Canvas(w), gob), place.start, g);
  pgvXmlLongElement(w, L"x", g[0], r->xExpression);
  pgvXmlLongElement(w, L"y", g[1], r->yExpression);
  pgvXmlLongElement(w, L"height", g[2], r->heightExpression);
  pgvXmlLongElement(w, L"width", g[3], r->widthExpression);
}

// The value comes from the caller, usually read live from the canvas, and the record supplies just
// the expression. A control changed since load is therefore written with its present value and its
// original expression.
void Number(GvSourceWriter* w, const GvControlRecord* r, KindField& field, int32_t value) {
  pgvXmlLongElement(w, field.Name(), value, field.Expression(r));
}

// The text element of a kind field's value and expression, through one look-up.
void FieldElement(GvSourceWriter* w, const GvControlRecord* r, const wchar_t* element, KindField& field) {
  // Pair sets this on both of its paths, so a kind without the field passes null for value and
  // expression alike.
  const wchar_t* expression = nullptr;
  const wchar_t* value = field.Pair(r, &expression);
  pgvXmlTextElement(w, element, value, expression);
}

// The flag is false for pictures, which have no valueishtml element; the other callers pass true.
void Html(GvSourceWriter* w, const GvControlRecord* r, bool valueIsHtml) {
  pgvXmlOpen(w, L"html");
  FieldElement(w, r, L"link", gHtmlLink);
  FieldElement(w, r, L"linktarget", gHtmlLinkTarget);
  // The arguments have no expression, so the value alone decides: a missing or empty one writes no
  // element.
  if (const wchar_t* args = gHtmlLinkArgs.Value(r))
    if (*args) pgvXmlEscaped(w, L"linkargs", args);
  if (valueIsHtml) {
    const wchar_t* expression = nullptr;
    const wchar_t* value = gHtmlValueIsHtml.Pair(r, &expression);
    // Accepts the word in any letter case or a non-zero number: "Yes" and "1" give 1, while "no"
    // gives 0 because _wtoi finds no digits. A missing value also gives 0.
    const bool on = value && (_wcsicmp(value, L"yes") == 0 || _wtoi(value) != 0);
    pgvXmlLongElement(w, L"valueishtml", on ? 1 : 0, expression);
  }
  FieldElement(w, r, L"appendedhtml", gHtmlAppendedHtml);
  pgvXmlClose(w, L"html");
}

// Writes what the kinds have in common from the record alone, without asking the canvas. Flags are
// written when set, so a missing element stands for a cleared flag.
void Common(GvSourceWriter* w, const GvControlRecord* r) {
  // An empty name is rejected too, since its first character is the terminator and that is not a
  // letter.
  if (r->name && !r->unnamed && iswalpha(r->name[0])) pgvXmlEscaped(w, L"name", r->name);
  pgvXmlTextElement(w, L"tag", r->tag, r->tagExpression);
  pgvXmlTextElement(w, L"pointer", r->pointer, r->pointerExpression);
  pgvXmlLongElement(w, L"visible", r->visible, r->visibleExpression);
  // Nested reports leave out these two elements even when the record's flags are set.
  if (r->kind != GV_KIND_REPORT) {
    if (r->flags & GV_RECORD_RESIZEABLE) pgvXmlFormat(w, L"<resizeable>1</resizeable>\n");
    if (r->flags & GV_RECORD_MOVEABLE) pgvXmlFormat(w, L"<moveable>1</moveable>\n");
  }
  if (r->flags & GV_RECORD_SIZE_TO_DISPLAY) pgvXmlFormat(w, L"<sizetodisplay>1</sizetodisplay>\n");
  if (r->flags & GV_RECORD_HIDE_SNAKED) pgvXmlFormat(w, L"<hidesnaked>1</hidesnaked>\n");
  if (r->flags & GV_RECORD_SLIDE_LEFT) pgvXmlFormat(w, L"<slideleft>yes</slideleft>\n");
  // The two slide-up flags share one element, so at most one value is written; with both set,
  // "allabove" wins.
  if (r->flags & GV_RECORD_SLIDE_ALL_ABOVE) pgvXmlFormat(w, L"<slideup>allabove</slideup>\n");
  else if (r->flags & GV_RECORD_SLIDE_DIRECTLY_ABOVE) pgvXmlFormat(w, L"<slideup>directlyabove</slideup>\n");
}

// Takes the font from the written state when StateOf has it and from the canvas otherwise, then
// adds the record's expressions. For a column the gob passed in is the group's display member, not
// the group.
void Font(GvSourceWriter* w, KXDrawGob* gob, const GvControlRecord* r) {
  HWND canvas = Canvas(w);
  KXDrawFontInfo font{};
  if (const GvWrittenState* state = StateOf(w, gob, r)) {
    // Leaving before the group is opened keeps an empty font element out of the output.
    if (!state->hasFont) return;
    font = state->font;
  } else {
    KXDrawAttribute* attribute = kxDrawGetTextFont(canvas, gob);
    // A missing font can show up as null or as -1. Both are tested before kxDrawGetFont, which
    // would otherwise be handed -1 as though it were an attribute.
    if (!attribute || attribute == reinterpret_cast<KXDrawAttribute*>(-1) || !kxDrawGetFont(canvas, attribute, &font))
      return;
  }
  pgvXmlOpen(w, L"font");
  pgvXmlEscaped(w, L"face", font.face);
  pgvXmlLongElement(w, L"height", font.height, gFontHeight.Expression(r));
  pgvXmlLongElement(w, L"weight", font.weight, gFontWeight.Expression(r));
  pgvXmlLongElement(w, L"family", font.family, nullptr);
  pgvXmlLongElement(w, L"pitch", font.pitch, nullptr);
  pgvXmlLongElement(w, L"charset", font.charSet, nullptr);
  // The three style flags follow one rule, unlike the numbers above, which are written whatever
  // their value.
  struct {
    const wchar_t* element;
    KindField* field;
    int value;
  } flags[] = {{L"italic", &gFontItalic, font.italic},
               {L"underline", &gFontUnderline, font.underline},
               {L"strikethrough", &gFontStrikethrough, font.strikeOut}};
  for (const auto& flag : flags) {
    const wchar_t* expression = flag.field->Expression(r);
    // An expression needs an element to hang on, so the flag is then written even when it is 0.
    // Without one, just a set flag is written.
    if (expression) pgvXmlLongElement(w, flag.element, flag.value ? 1 : 0, expression);
    else if (flag.value) pgvXmlFormat(w, L"<%ls>1</%ls>\n", flag.element, flag.element);
  }
  // The value is a fixed 0 that carries the expression. An escapement without an expression is not
  // written, nor is one read from the font.
  if (const wchar_t* escapement = gFontEscapement.Expression(r)) pgvXmlLongElement(w, L"escapement", 0, escapement);
  pgvXmlClose(w, L"font");
}

// Works in two steps: find the mode and colour the gob has now, then let pgvBackgroundWritten
// decide which of the two belong in the output.
void Background(GvSourceWriter* w, KXDrawGob* gob, const GvControlRecord* r) {
  HWND canvas = Canvas(w);
  KXDrawBkInfo bk{};
  int mode = 0;
  // White with mode 0 is what gets written for a gob that has no background attribute, if the
  // check below asks for it.
  uint32_t color = 0x00FFFFFF;
  bool hasBk = false;
  if (const GvWrittenState* state = StateOf(w, gob, r)) {
    hasBk = state->hasBk != 0;
    if (hasBk) bk = state->bk;
  } else if (KXDrawAttribute* attribute = kxDrawGetGobBk(canvas, gob)) {
    hasBk = true;
    kxDrawGetBk(canvas, attribute, &bk);
  }
  if (hasBk) {
    // The canvas's mode 1 is the report's transparent 1, its 2 the opaque 0; the colour
    // loses its transparency mark.
    mode = bk.mode == 1 ? 1 : 0;
    // For a transparent background 0x20C0C0C0 becomes 0x00C0C0C0. In any other mode the bits are
    // passed through untouched.
    color = bk.mode == 1 ? bk.color & ~0x20000000u : bk.color;
  }
  // Index 1 must stay the same slot that StateOf tests; otherwise the state would be read for gobs
  // whose background does not need it.
  const wchar_t* expression = r->expressions[1];
  bool writeMode = true, writeColor = true;
  // Both flags start true and can be cleared separately, so a background may be written with its
  // mode alone, its colour alone, both, or not at all.
  pgvBackgroundWritten(w, gob, r, &writeMode, &writeColor);
  if (!writeMode && !writeColor) return;
  pgvXmlOpen(w, L"background");
  // A colour given by an expression is written as opaque, mode 0, whatever the canvas holds at the
  // moment: a canvas mode of 1 would otherwise be written as transparent beside a computed colour.
  if (writeMode) pgvXmlLongElement(w, L"mode", expression ? 0 : mode, nullptr);
  if (writeColor) pgvXmlLongElement(w, L"color", static_cast<int32_t>(color), expression);
  pgvXmlClose(w, L"background");
}

// Writes nothing for a gob without a brush or when the brush cannot be read; both tests come
// before the group is opened.
void Brush(GvSourceWriter* w, KXDrawGob* gob, const GvControlRecord* r) {
  KXDrawBrushInfo brush{};
  KXDrawAttribute* attribute = kxDrawGetGobBrush(Canvas(w), gob);
  if (!attribute || !kxDrawGetBrush(Canvas(w), attribute, &brush)) return;
  pgvXmlOpen(w, L"brush");
  pgvXmlLongElement(w, L"hatch", brush.style, gBrushHatch.Expression(r));
  pgvXmlLongElement(w, L"color", static_cast<int32_t>(brush.color), gBrushColor.Expression(r));
  pgvXmlClose(w, L"brush");
}

// Follows the same pattern as Brush. Shapes and lines share it, each finding its pen expressions
// under its own kind.
void Pen(GvSourceWriter* w, KXDrawGob* gob, const GvControlRecord* r) {
  KXDrawPenInfo pen{};
  KXDrawAttribute* attribute = kxDrawGetGobPen(Canvas(w), gob);
  if (!attribute || !kxDrawGetPen(Canvas(w), attribute, &pen)) return;
  pgvXmlOpen(w, L"pen");
  pgvXmlLongElement(w, L"style", pen.style, gPenStyle.Expression(r));
  pgvXmlLongElement(w, L"width", pen.width, gPenWidth.Expression(r));
  pgvXmlLongElement(w, L"color", static_cast<int32_t>(pen.color), gPenColor.Expression(r));
  pgvXmlClose(w, L"pen");
}

void HeightAutosize(GvSourceWriter* w, const GvControlRecord* r) {
  if (r->flags & GV_RECORD_HEIGHT_AUTOSIZE) pgvXmlFormat(w, L"<height.autosize>yes</height.autosize>\n");
}

// Prefers the written state to separate canvas calls. The same state is found again inside Font
// and Background through StateOf, so one read can serve the whole element.
void WriteText(GvSourceWriter* w, KXDrawGob* gob, const GvControlRecord* r, const Place& place) {
  HWND canvas = Canvas(w);
  // The state the background reads holds the alignment, border and colour of a text gob.
  const GvWrittenState* state = gob->kind == KXDRAW_TEXT ? StateOf(w, gob, r) : nullptr;
  pgvXmlOpen(w, L"Text");
  Band(w, place);
  pgvXmlLongElement(w, L"alignment", state ? state->alignment : kxDrawGetTextAlign(canvas, gob), nullptr);
  // A text control always carries its text, empty when the canvas shows none.
  const wchar_t* text = kxDrawGetText(canvas, gob);
  pgvXmlTextElement(w, L"text", text ? text : L"", r->kindTexts[0]);
  // The clamp repeats what Accent does on the other path, so both sources write the same number
  // for a negative border.
  Number(w, r, gBorder, state ? (state->border < 0 ? 0 : state->border) : Accent(canvas, gob));
  Number(w, r, gColor, state ? state->textColor : kxDrawGetTextColor(canvas, gob));
  Geometry(w, gob, r, place);
  Html(w, r, true);
  Common(w, r);
  Font(w, gob, r);
  Background(w, gob, r);
  HeightAutosize(w, r);
  pgvXmlClose(w, L"Text");
}

// Takes a zero-based index and gives null when the layout, its data, the column table or the index
// is out of reach, so callers need a single test.
const GvColumnEntry* TableColumn(GvSourceWriter* w, int index) {
  const GvLayoutRecord* layout = w->painter->layout;
  const GvDataDefinition* data = layout ? layout->data : nullptr;
  return data && data->columns && index >= 0 && index < data->columnCount ? &data->columns[index] : nullptr;
}

// Two gobs are in play: the control's own gives the place and tab order, while the display member
// gives the text colour, font and background.
void WriteColumn(GvSourceWriter* w, KXDrawGob* gob, const GvControlRecord* r, const Place& place) {
  HWND canvas = Canvas(w);
  // The column's display is the last member of its group.
  KXDrawGob* shown = gob;
  // A column that is not a group, or whose group is empty, is its own display.
  if (gob->kind == KXDRAW_GROUP && kxDrawGetGroupLast(canvas, gob)) shown = kxDrawGetGroupLast(canvas, gob);
  int tab = kxDrawGetTabOrder(canvas, gob);
  // A negative tab order means the canvas has none to give, and the record's stored sequence
  // stands in.
  if (tab < 0) tab = r->tabSequence;
  pgvXmlOpen(w, L"Column");
  Band(w, place);
  // The record counts columns from 0 and the XML from 1, so columnIndex 0 is written as id 1.
  // TableColumn further down takes the index without the added one.
  pgvXmlLongElement(w, L"id", r->columnIndex + 1, nullptr);
  pgvXmlLongElement(w, L"alignment", r->alignment, nullptr);
  pgvXmlLongElement(w, L"tabsequence", tab, nullptr);
  // Alignment and border come from the record here, not from the canvas as they do for a text
  // control.
  Number(w, r, gBorder, r->borderValue);
  Number(w, r, gColor, kxDrawGetTextColor(canvas, shown));
  Geometry(w, gob, r, place);
  FieldElement(w, r, L"format", gFormat);
  Html(w, r, true);
  // Written for the sake of the expression alone; the 0 is a fixed value and says nothing about
  // the column's present state.
  if (const wchar_t* protect = pgvWriterFieldExpression(w, r, L"protect")) pgvXmlLongElement(w, L"protect", 0, protect);
  const GvLayoutRecord* layout = w->painter->layout;
  // The layout's count is preferred, the painter's used when there is no layout. With one row per
  // detail the element is left out, and with more a missing field is written as row 1.
  const int32_t rows = layout ? layout->rowsPerDetail : w->painter->rowsPerDetail;
  if (rows > 1)
    pgvXmlLongElement(w, L"row_in_detail", static_cast<long>(pgvWriterFieldNumber(w, r, L"row_in_detail", 1)), nullptr);
  Common(w, r);
  HeightAutosize(w, r);
  if (const wchar_t* bitmap = pgvWriterField(w, r, L"bitmapname"))
    if (_wcsicmp(bitmap, L"yes") == 0) pgvXmlFormat(w, L"<bitmapname>yes</bitmapname>\n");
  if (const wchar_t* accelerator = pgvWriterField(w, r, L"accelerator"))
    if (*accelerator) pgvXmlEscaped(w, L"accelerator", std::wstring(1, accelerator[0]).c_str());
  // The bits of flagByte mean different things per kind: 0x80 is criteria.required here,
  // crosstab.repeat for a Compute, originalsize for a Bitmap and defaultpicture for a Button.
  // Check the kind before reusing a test from another writer.
  if (r->flagByte & 0x10) pgvXmlFormat(w, L"<righttoleft>1</righttoleft>\n");
  const GvColumnEntry* column = TableColumn(w, r->columnIndex);
  // The edit style gets the column's list of values, or null when the record's index matches no
  // column in the table.
  pgvWriteXmlEditStyle(w, r, column ? column->values : nullptr);
  if (r->flagByte & 0x80) pgvXmlFormat(w, L"<criteria.required>yes</criteria.required>\n");
  if (r->flagByte & 0x40) pgvXmlFormat(w, L"<criteria.override_edit>yes</criteria.override_edit>\n");
  if (r->flagByte & 0x20) pgvXmlFormat(w, L"<crosstab.repeat>yes</crosstab.repeat>\n");
  // Zero means there is no automatic width, and the element is left out.
  if (const int width = pgvGridWidthAutosize(w, r)) pgvXmlLongElement(w, L"width.autosize", width, nullptr);
  Font(w, shown, r);
  Background(w, shown, r);
  pgvXmlClose(w, L"Column");
}

void WriteShape(GvSourceWriter* w, KXDrawGob* gob, const GvControlRecord* r, const Place& place) {
  // One writer serves three kinds. The last branch is a catch-all, so a new kind routed here would
  // be written as RoundRectangle, yet without the corner sizes, which test for the kind itself.
  const wchar_t* element = r->kind == GV_KIND_RECTANGLE ? L"Rectangle"
                           : r->kind == GV_KIND_OVAL    ? L"Ellipse"
                                                        : L"RoundRectangle";
  pgvXmlOpen(w, element);
  Band(w, place);
  if (r->kind == GV_KIND_ROUNDRECT) {
    // Used as a pair of sizes rather than a rectangle: top holds the corner's height and left its
    // width.
    RECT corner{};
    pgvRoundRectCorner(w, gob, r, &corner);
    pgvXmlLongElement(w, L"ellipseheight", static_cast<long>(corner.top), nullptr);
    pgvXmlLongElement(w, L"ellipsewidth", static_cast<long>(corner.left), nullptr);
  }
  Geometry(w, gob, r, place);
  Common(w, r);
  Brush(w, gob, r);
  Pen(w, gob, r);
  Background(w, gob, r);
  pgvXmlClose(w, element);
}

void WriteLine(GvSourceWriter* w, KXDrawGob* gob, const GvControlRecord* r, const Place& place) {
  int32_t e[4];
  // A line is described by its two end points, so it goes through pgvLineEnds instead of Geometry;
  // the result is ordered x1, y1, x2, y2.
  pgvLineEnds(r, Rect(Canvas(w), gob), place.start, e);
  pgvXmlOpen(w, L"Line");
  Band(w, place);
  pgvXmlLongElement(w, L"x1", e[0], r->xExpression);
  pgvXmlLongElement(w, L"y1", e[1], r->yExpression);
  // The record has no separate slots for the second point: the width slot carries the x2
  // expression and the height slot the y2 expression.
  pgvXmlLongElement(w, L"x2", e[2], r->widthExpression);
  pgvXmlLongElement(w, L"y2", e[3], r->heightExpression);
  Common(w, r);
  Pen(w, gob, r);
  Background(w, gob, r);
  pgvXmlClose(w, L"Line");
}

void WritePicture(GvSourceWriter* w, KXDrawGob* gob, const GvControlRecord* r, const Place& place) {
  HWND canvas = Canvas(w);
  const wchar_t* file = r->kindTexts[0];
  // A picture without a file name leaves no trace in the output, so this test has to come before
  // the element is opened.
  if (!file || !*file) return;
  pgvXmlOpen(w, L"Bitmap");
  Band(w, place);
  pgvXmlEscaped(w, L"filename", file);
  Geometry(w, gob, r, place);
  Number(w, r, gBorder, Accent(canvas, gob));
  Html(w, r, false);
  if (r->flagByte & 0x80) pgvXmlFormat(w, L"<originalsize>yes</originalsize>\n");
  if (kxDrawGetBitmapInvert(canvas, gob)) pgvXmlFormat(w, L"<invert>1</invert>\n");
  Common(w, r);
  pgvXmlClose(w, L"Bitmap");
}

void WriteCompute(GvSourceWriter* w, KXDrawGob* gob, const GvControlRecord* r, const Place& place) {
  HWND canvas = Canvas(w);
  pgvXmlOpen(w, L"Compute");
  Band(w, place);
  pgvXmlLongElement(w, L"alignment", r->alignment, nullptr);
  // The expression element is written even without a source, as empty text, so that a reader finds
  // it in every Compute.
  pgvXmlEscaped(w, L"expression", r->source ? r->source : L"");
  Number(w, r, gBorder, r->borderValue);
  Number(w, r, gColor, kxDrawGetTextColor(canvas, gob));
  Geometry(w, gob, r, place);
  FieldElement(w, r, L"format", gFormat);
  Html(w, r, true);
  Common(w, r);
  Font(w, gob, r);
  Background(w, gob, r);
  HeightAutosize(w, r);
  if (const int width = pgvGridWidthAutosize(w, r)) pgvXmlLongElement(w, L"width.autosize", width, nullptr);
  if (r->flagByte & 0x80) pgvXmlFormat(w, L"<crosstab.repeat>yes</crosstab.repeat>\n");
  pgvXmlClose(w, L"Compute");
}

void WriteButton(GvSourceWriter* w, KXDrawGob* gob, const GvControlRecord* r, const Place& place) {
  HWND canvas = Canvas(w);
  pgvXmlOpen(w, L"Button");
  Band(w, place);
  const wchar_t* text = kxDrawGetText(canvas, gob);
  pgvXmlTextElement(w, L"text", text ? text : L"", r->kindTexts[0]);
  pgvXmlTextElement(w, L"filename", kxDrawGetButtonPictureFile(canvas, gob),
                    pgvWriterFieldExpression(w, r, L"filename"));
  if (r->flagByte & 0x80) pgvXmlFormat(w, L"<defaultpicture>yes</defaultpicture>\n");
  if (r->flagByte & 0x40) pgvXmlFormat(w, L"<suppresseventprocessing>yes</suppresseventprocessing>\n");
  // The element has two forms. With an expression it is a number, 1 or 0, carrying that
  // expression; without one it is a plain yes or no. Bit 0x20 supplies the value in both.
  if (r->enabledExpression) pgvXmlLongElement(w, L"enabled", (r->flagByte & 0x20) ? 1 : 0, r->enabledExpression);
  else pgvXmlYesNo(w, L"enabled", r->flagByte & 0x20);
  if (r->flagByte & 0x10) pgvXmlFormat(w, L"<originalsize>yes</originalsize>\n");
  Number(w, r, gAction, kxDrawGetButtonAction(canvas, gob));
  Number(w, r, gBorder, Accent(canvas, gob));
  Number(w, r, gColor, kxDrawGetTextColor(canvas, gob));
  Geometry(w, gob, r, place);
  Number(w, r, gVTextAlign, kxDrawGetButtonVTextAlign(canvas, gob));
  Number(w, r, gHTextAlign, kxDrawGetButtonHTextAlign(canvas, gob));
  Common(w, r);
  Font(w, gob, r);
  Background(w, gob, r);
  pgvXmlClose(w, L"Button");
}

void WriteGroupBox(GvSourceWriter* w, KXDrawGob* gob, const GvControlRecord* r, const Place& place) {
  HWND canvas = Canvas(w);
  pgvXmlOpen(w, L"GroupBox");
  Band(w, place);
  const wchar_t* text = kxDrawGetText(canvas, gob);
  pgvXmlTextElement(w, L"text", text ? text : L"", r->kindTexts[0]);
  Number(w, r, gBorder, Accent(canvas, gob));
  Number(w, r, gColor, kxDrawGetTextColor(canvas, gob));
  Geometry(w, gob, r, place);
  Common(w, r);
  Font(w, gob, r);
  Background(w, gob, r);
  HeightAutosize(w, r);
  // For a group box right-to-left is bit 0x80, whereas a column keeps it in 0x10.
  if (r->flagByte & 0x80) pgvXmlFormat(w, L"<righttoleft>1</righttoleft>\n");
  pgvXmlClose(w, L"GroupBox");
}

void WriteTableBlob(GvSourceWriter* w, KXDrawGob* gob, const GvControlRecord* r, const Place& place) {
  HWND canvas = Canvas(w);
  pgvXmlOpen(w, L"TableBlob");
  Band(w, place);
  pgvXmlEscaped(w, L"table", pgvWriterField(w, r, L"table"));
  pgvXmlEscaped(w, L"keyclause", pgvWriterField(w, r, L"keyclause"));
  pgvXmlEscaped(w, L"template", pgvWriterField(w, r, L"template"));
  pgvXmlLongElement(w, L"id", r->columnIndex, nullptr);
  Geometry(w, gob, r, place);
  Number(w, r, gBorder, Accent(canvas, gob));
  // These two elements depend on the field being there, not on its text: a field that is present
  // but empty is still passed on. The three above are handed over even when the field is missing.
  if (const wchar_t* oleClass = pgvWriterField(w, r, L"oleclass")) pgvXmlEscaped(w, L"oleclass", oleClass);
  if (const wchar_t* client = pgvWriterField(w, r, L"clientname")) pgvXmlEscaped(w, L"clientname", client);
  Common(w, r);
  pgvXmlClose(w, L"TableBlob");
}

void WriteInkPicture(GvSourceWriter* w, KXDrawGob* gob, const GvControlRecord* r, const Place& place) {
  HWND canvas = Canvas(w);
  pgvXmlOpen(w, L"InkPicture");
  Band(w, place);
  pgvXmlEscaped(w, L"table", pgvWriterField(w, r, L"table"));
  pgvXmlEscaped(w, L"keyclause", pgvWriterField(w, r, L"keyclause"));
  pgvXmlLongElement(w, L"id", r->columnIndex, nullptr);
  Geometry(w, gob, r, place);
  Number(w, r, gBorder, Accent(canvas, gob));
  pgvXmlEscaped(w, L"backimage", pgvWriterField(w, r, L"backimage"));
  Common(w, r);
  pgvXmlClose(w, L"InkPicture");
}

void WriteOle(GvSourceWriter* w, KXDrawGob* gob, const GvControlRecord* r, const Place& place) {
  HWND canvas = Canvas(w);
  pgvXmlOpen(w, L"OleObject");
  Band(w, place);
  Geometry(w, gob, r, place);
  Number(w, r, gBorder, Accent(canvas, gob));
  // Each string is both the record's field name and the element name, so the two cannot drift
  // apart.
  for (const wchar_t* name : {L"groupby", L"target", L"clientname"})
    if (const wchar_t* text = pgvWriterField(w, r, name)) pgvXmlEscaped(w, name, text);
  pgvXmlLongElement(w, L"range", pgvWriterFieldNumber(w, r, L"range", 0), nullptr);
  // The counter lives in the writer and goes up before it is printed, so numbers follow the order
  // in which the walk meets objects with this bit. Skipping or reordering such an object shifts
  // the numbers after it.
  if (r->flagByte & 0x80) pgvXmlFormat(w, L"<binaryindex>%u</binaryindex>\n", ++w->binaryIndex);
  pgvXmlLongElement(w, L"activation", pgvWriterFieldNumber(w, r, L"activation", 0), nullptr);
  pgvXmlLongElement(w, L"linkupdateoptions", pgvWriterFieldNumber(w, r, L"linkupdateoptions", 0), nullptr);
  pgvXmlLongElement(w, L"contentsallowed", pgvWriterFieldNumber(w, r, L"contentsallowed", 0), nullptr);
  pgvXmlLongElement(w, L"displaytype", pgvWriterFieldNumber(w, r, L"displaytype", 0), nullptr);
  Common(w, r);
  pgvXmlClose(w, L"OleObject");
}

void WriteNested(GvSourceWriter* w, KXDrawGob* gob, const GvControlRecord* r, const Place& place) {
  HWND canvas = Canvas(w);
  // May be null; the uses below allow for that, giving an empty data object, null criteria and no
  // arguments.
  const GvNestedReport* nested = r->nested;
  pgvXmlOpen(w, L"Report");
  Band(w, place);
  pgvXmlEscaped(w, L"dataobject", nested ? nested->dataObject : L"");
  Geometry(w, gob, r, place);
  Number(w, r, gBorder, Accent(canvas, gob));
  HeightAutosize(w, r);
  pgvXmlEscaped(w, L"criteria", nested ? nested->criteria : nullptr);
  // The wrapper element is written just when there is at least one argument to put in it.
  if (nested && nested->arguments && nested->arguments->count > 0) {
    pgvXmlOpen(w, L"nest_arguments");
    for (int i = 0; i < nested->arguments->count; ++i) pgvXmlEscaped(w, L"arg", nested->arguments->texts[i]);
    pgvXmlClose(w, L"nest_arguments");
  }
  if (r->flagByte & 0x80) pgvXmlFormat(w, L"<newpage>yes</newpage>\n");
  // Unlike newpage, which is written just when set, this one is stated as yes or no every time.
  pgvXmlYesNo(w, L"trail_footer", r->flagByte & 0x40);
  Common(w, r);
  pgvXmlClose(w, L"Report");
}

// The written line style of the graph's: 5 none is 0, 0-4 one up, any other 1.
int LineStyle(int style) { return style >= 0 && style <= 4 ? style + 1 : style == 5 ? 0 : 1; }
// The written tick style: 0-3 one up, any other 3.
int TickStyle(int style) { return style >= 0 && style <= 3 ? style + 1 : 3; }
// The graph's 1 becomes 2 and its 2 becomes 3; anything else, 0 and out-of-range values included,
// becomes 1.
int ScaleType(int type) { return type == 1 ? 2 : type == 2 ? 3 : 1; }
// Moves 1, 2 and 3 up to 2, 3 and 4; any other value becomes 1, so the result stays within 1 to 4.
int ScaleValue(int value) { return value >= 1 && value <= 3 ? value + 1 : 1; }
// Values other than 1 and 2, such as a negative answer from the graph, are written as 0.
int SortOrder(int order) { return order == 1 || order == 2 ? order : 0; }

// The display attributes of one of the graph's text parts.
void GraphDisplay(GvSourceWriter* w, void* graph, const wchar_t* element, int part) {
  BGRDISPLAYRECORD d{};
  // Zero means success. Otherwise the whole part is left out, not written with the zeroed record's
  // values.
  if (GveGraphGetDisplayKept(graph, part, &d) != 0) return;
  pgvXmlOpen(w, element);
  pgvXmlLongElement(w, L"backcolor", static_cast<long>(d.backColour), nullptr);
  // The graph and the XML number two alignments the other way round: 1 is written as 2 and 2 as 1,
  // and the rest as 0.
  pgvXmlLongElement(w, L"alignment", d.alignment == 1 ? 2 : d.alignment == 2 ? 1 : 0, nullptr);
  pgvXmlLongElement(w, L"autosize", static_cast<int>(d.autosize), nullptr);
  pgvXmlOpen(w, L"font");
  const LOGFONTW& f = d.font;
  pgvXmlLongElement(w, L"charset", f.lfCharSet, nullptr);
  pgvXmlLongElement(w, L"escapement", static_cast<int>(f.lfEscapement), nullptr);
  // The extra zeroed element keeps the name terminated even when wcsncpy copies LF_FACESIZE
  // characters without meeting a terminator.
  wchar_t face[LF_FACESIZE + 1] = {};
  wcsncpy(face, f.lfFaceName, LF_FACESIZE);
  pgvXmlEscaped(w, L"face", face);
  const int family = f.lfPitchAndFamily & 0xF0;
  // The family sits in the high four bits: 0x20 is written as 2 and 0x50 as 5. Values outside 0x10
  // to 0x50 are written as 0.
  pgvXmlLongElement(w, L"family", family >= 0x10 && family <= 0x50 ? family >> 4 : 0, nullptr);
  long height = f.lfHeight;
  if (height < 0) {
    // A character height in pixels of the painter's display, written in points.
    HDC dc = GetDC(w->painter->viewWindow);
    // Falls back to 96 pixels per inch when there is no device context, and again below if the
    // device reports nothing usable.
    const int perInch = dc ? GetDeviceCaps(dc, LOGPIXELSY) : 96;
    if (dc) ReleaseDC(w->painter->viewWindow, dc);
    // The sign is kept: at 96 pixels per inch a height of -16 becomes -12.
    height = MulDiv(f.lfHeight, 72, perInch > 0 ? perInch : 96);
  } else if (Canvas(w)) {
    // Heights of zero or more are turned from pixels into the canvas's own units instead of
    // points. Without a canvas they are written as they stand.
    height = kxDrawGetPYtoLY(Canvas(w), f.lfHeight);
  }
  pgvXmlLongElement(w, L"height", height, nullptr);
  pgvXmlLongElement(w, L"italic", f.lfItalic ? 1 : 0, nullptr);
  pgvXmlLongElement(w, L"orientation", static_cast<int>(f.lfOrientation), nullptr);
  // The low four bits can hold more than the pitch; just the values 1 and 2 are passed on, the
  // rest become 0.
  const int pitch = f.lfPitchAndFamily & 0x0F;
  pgvXmlLongElement(w, L"pitch", pitch == 1 || pitch == 2 ? pitch : 0, nullptr);
  pgvXmlLongElement(w, L"strikethrough", f.lfStrikeOut ? 1 : 0, nullptr);
  pgvXmlLongElement(w, L"underline", f.lfUnderline ? 1 : 0, nullptr);
  pgvXmlLongElement(w, L"weight", static_cast<int>(f.lfWeight), nullptr);
  pgvXmlClose(w, L"font");
  if (d.format && *d.format) pgvXmlEscaped(w, L"format", d.format);
  pgvXmlLongElement(w, L"textcolor", static_cast<long>(d.textColour), nullptr);
  if (d.expression && *d.expression) pgvXmlEscaped(w, L"displayexpression", d.expression);
  pgvXmlClose(w, element);
}

// A number in the "[general]" format.
std::wstring GeneralNumber(double value) {
  wchar_t compiled[60] = {};
  wchar_t text[40] = {};
  // If the format does not compile, the number is still written, in the fixed six-decimal form of
  // to_wstring: 2.5 gives "2.500000".
  if (KcFormatCompileNumber(compiled, L"[general]", 60) != KC_FORMAT_OK) return std::to_wstring(value);
  KcFormatNumber(text, 40, compiled, value, 0);
  return text;
}

// A date-time in the form yyyy-mm-dd; the null form for none.
std::wstring DateText(const BGRDATETIME* value) {
  wchar_t compiled[60] = {};
  wchar_t text[40] = {};
  if (KcFormatCompileDateTime(compiled, L"yyyy-mm-dd", 60) != KC_FORMAT_OK) return std::wstring();
  KcDateTime date{};
  // Copies raw bytes between two types, so BGRDATETIME must begin with the same layout as
  // KcDateTime and be at least as large. With no value the date stays zeroed and the null flag
  // below decides the text.
  if (value) memcpy(&date, value, sizeof date);
  KcFormatDateTime(text, 40, compiled, &date, value ? 0 : KC_FORMAT_NULL);
  return text;
}

// A date counts as unset when its six parts are all zero. Midnight on a real day still counts as
// set, because year, month and day are not zero.
bool HasDate(const BGRDATETIME& d) { return d.year || d.month || d.day || d.hour || d.minute || d.second; }

// One axis of the graph: its scaling, lines, ticks, divisions, limits, label and the
// display attributes of its texts.
void GraphAxis(GvSourceWriter* w, void* graph, const GvControlRecord* r, const wchar_t* element, int axis) {
  // The axis number, 0 for series, 1 for category and 2 for values, also indexes the record's
  // per-axis arrays and offsets the display parts below, so the numbering must stay the same in
  // all three uses.
  BGRAXISRECORD a{};
  if (GveGraphGetAxis(graph, axis, &a) != 0) return;
  pgvXmlOpen(w, element);
  pgvXmlLongElement(w, L"autoscale", a.autoscale ? 1 : 0, nullptr);
  // Never written below 1, since showing every 0th label has no meaning.
  pgvXmlLongElement(w, L"displayeverynlabels", a.labelEvery > 0 ? a.labelEvery : 1, nullptr);
  pgvXmlLongElement(w, L"droplines", LineStyle(a.dropLines), nullptr);
  pgvXmlLongElement(w, L"frame", LineStyle(a.frame), nullptr);
  if (a.label && *a.label) pgvXmlEscaped(w, L"label", a.label);
  pgvXmlLongElement(w, L"majordivisions", a.majorDivisions, nullptr);
  pgvXmlLongElement(w, L"majorgridline", LineStyle(a.majorGrid), nullptr);
  pgvXmlLongElement(w, L"majortic", TickStyle(a.majorTics), nullptr);
  // The data type picks the form of the limits: 2 writes numbers, 3 to 5 write dates, and other
  // types write no limits.
  if (a.dataType == 2) {
    // The graph fills its limits only with autoscale off; the report's values stand in.
    const bool own = !a.autoscale;
    // With autoscale on and a stored maximum of 100, 100 is written; if the record has no graph
    // settings either, the limit is 0.
    const double maximum = own ? a.maximum : r->graph ? r->graph->maximum[axis] : 0;
    const double minimum = own ? a.minimum : r->graph ? r->graph->minimum[axis] : 0;
    pgvXmlEscaped(w, L"maximumvalue", GeneralNumber(maximum).c_str());
    pgvXmlEscaped(w, L"minimumvalue", GeneralNumber(minimum).c_str());
  } else if (a.dataType >= 3 && a.dataType <= 5) {
    const bool own = !a.autoscale;
    pgvXmlEscaped(w, L"maxvaldatetime", DateText(own && HasDate(a.dateMaximum) ? &a.dateMaximum : nullptr).c_str());
    pgvXmlEscaped(w, L"minvaldatetime", DateText(own && HasDate(a.dateMinimum) ? &a.dateMinimum : nullptr).c_str());
  }
  pgvXmlLongElement(w, L"minordivisions", a.minorDivisions, nullptr);
  pgvXmlLongElement(w, L"minorgridline", LineStyle(a.minorGrid), nullptr);
  pgvXmlLongElement(w, L"minortic", TickStyle(a.minorTics), nullptr);
  pgvXmlLongElement(w, L"originline", LineStyle(a.originLine), nullptr);
  pgvXmlLongElement(w, L"primaryline", LineStyle(a.primaryLine), nullptr);
  // A zero from the graph is taken as not given and replaced by the record's figure when the
  // record has graph settings; a non-zero one wins.
  const double roundTo = a.roundTo != 0 || !r->graph ? a.roundTo : r->graph->roundTo[axis];
  pgvXmlEscaped(w, L"roundto", GeneralNumber(roundTo).c_str());
  pgvXmlLongElement(w, L"roundtounit", a.roundToUnit >= 1 && a.roundToUnit <= 7 ? a.roundToUnit : 0, nullptr);
  pgvXmlLongElement(w, L"scaletype", ScaleType(a.scaleType), nullptr);
  pgvXmlLongElement(w, L"scalevalue", ScaleValue(a.scaleValue), nullptr);
  pgvXmlLongElement(w, L"secondaryline", LineStyle(a.secondaryLine), nullptr);
  pgvXmlLongElement(w, L"shadebackedge", a.shadeBackEdge ? 1 : 0, nullptr);
  // The parts of the axis's values and of its label: series 5 and 2, category 6 and 3,
  // values 7 and 4.
  GraphDisplay(w, graph, L"dispattr", 5 + axis);
  GraphDisplay(w, graph, L"labeldispattr", 2 + axis);
  // The sort order exists for series and category, each under its own property name; the values
  // axis has none.
  if (axis == 0) pgvXmlLongElement(w, L"sort", SortOrder(GveGraphGetFilled(graph, "GetSeriesSort")), nullptr);
  if (axis == 1) pgvXmlLongElement(w, L"sort", SortOrder(GveGraphGetFilled(graph, "GetCategorySort")), nullptr);
  pgvXmlClose(w, element);
}

// A graph: its place and common attributes from the painter; its settings, text parts,
// legend and axes from the graph its gob shows.
void WriteGraph(GvSourceWriter* w, KXDrawGob* gob, const GvControlRecord* r, const Place& place) {
  HWND canvas = Canvas(w);
  // A graph without a name, or one whose gob gives no handle, writes no element, so this is
  // settled before anything is opened.
  void* graph = r->name ? kxDrawGraphGetHandle(canvas, gob) : nullptr;
  if (!graph) return;
  pgvXmlOpen(w, L"Graph");
  Band(w, place);
  int32_t g[4];
  // This size is worked out from pgvControlRect and written without expressions. Geometry further
  // down starts from the gob's canvas rectangle and adds the record's expressions.
  pgvControlGeometry(r, pgvControlRect(w, gob, r), place.start, g);
  pgvXmlLongElement(w, L"height", static_cast<long>(g[2]), nullptr);
  pgvXmlLongElement(w, L"width", static_cast<long>(g[3]), nullptr);
  // The graph's type number is translated first; the comparison with 13 and 17 below works on this
  // written code, not on the graph's own number.
  const int code = pgvGraphTypeCode(GveGraphGetNumber(graph, "GetGraphType"));
  pgvXmlLongElement(w, L"graphtype", code, nullptr);
  pgvXmlLongElement(w, L"perspective", GveGraphGetNumber(graph, "GetPerspective"), nullptr);
  pgvXmlLongElement(w, L"rotation", GveGraphGetNumber(graph, "GetRotation"), nullptr);
  pgvXmlLongElement(w, L"color", static_cast<long>(GveGraphGetNumber(graph, "GetForeColor")), nullptr);
  pgvXmlLongElement(w, L"backcolor", static_cast<long>(GveGraphGetNumber(graph, "GetBackColor")), nullptr);
  pgvXmlLongElement(w, L"shadecolor", static_cast<long>(GveGraphGetNumber(graph, "GetShadeColor")), nullptr);
  pgvXmlLongElement(w, L"range", pgvWriterFieldNumber(w, r, L"range", 0), nullptr);
  pgvXmlLongElement(w, L"border", Accent(canvas, gob), nullptr);
  pgvXmlLongElement(w, L"overlappercent", GveGraphGetNumber(graph, "GetOverlapPercent"), nullptr);
  pgvXmlLongElement(w, L"spacing", GveGraphGetNumber(graph, "GetSpacing"), nullptr);
  pgvXmlLongElement(w, L"elevation", GveGraphGetNumber(graph, "GetElevation"), nullptr);
  pgvXmlLongElement(w, L"depth", GveGraphGetNumber(graph, "GetDepth"), nullptr);
  Geometry(w, gob, r, place);
  Common(w, r);
  // Empty fields are left out. These are text elements with the names of the axis groups written
  // later in the same Graph element.
  for (const wchar_t* name : {L"series", L"category", L"values"}) {
    const wchar_t* value = pgvWriterField(w, r, name);
    if (value && *value) pgvXmlEscaped(w, name, value);
  }
  const wchar_t* title = GveGraphGetTitle(graph);
  if (title && *title) pgvXmlEscaped(w, L"title", title);
  // The part numbers share one range: 1 is the title, 2 to 7 belong to the axes, 8 is the legend
  // and 9 the pie text.
  GraphDisplay(w, graph, L"title.dispattr", 1);
  pgvXmlLongElement(w, L"legend", pgvGraphLegend(GveGraphGetNumber(graph, "GetLegendLocation")), nullptr);
  GraphDisplay(w, graph, L"legend.dispattr", 8);
  if (code == 13 || code == 17) GraphDisplay(w, graph, L"pie.dispattr", 9);
  GraphAxis(w, graph, r, L"series", 0);
  GraphAxis(w, graph, r, L"category", 1);
  GraphAxis(w, graph, r, L"values", 2);
  pgvXmlClose(w, L"Graph");
}

// The XML form's writer of a kind over the walk's visit: the band by its element name.
template <void (*Write)(GvSourceWriter*, KXDrawGob*, const GvControlRecord*, const Place&)>
void Visit(GvSourceWriter* w, const GvControlVisit& visit) {
  // Built afresh for each visit, so no band or start value carries over from the control before.
  Place place;
  pgvXmlBandName(w, visit.band, place.band, 64);
  place.start = visit.start;
  Write(w, visit.gob, visit.record, place);
}

// The entries are matched to GvControlForm by position. They share one signature, so the compiler
// would accept two swapped entries and the controls would come out under the wrong element.
const GvControlForm kXmlForm = {Visit<WriteText>,      Visit<WriteColumn>,  Visit<WriteShape>,     Visit<WriteLine>,
                                Visit<WritePicture>,   Visit<WriteCompute>, Visit<WriteTableBlob>, Visit<WriteNested>,
                                Visit<WriteOle>,       Visit<WriteButton>,  Visit<WriteGraph>,     Visit<WriteGroupBox>,
                                Visit<WriteInkPicture>};

// The nested reports of the report kept at load that the canvas does not show (the loader
// puts none on it), from what that report gives them.
void WriteKeptNestedReports(GvSourceWriter* w) {
  // Goes through the kept report's object names, picks the nested reports that no gob on the
  // canvas stands for, and writes each from its kept properties alone, without a record or gob.
  HWND canvas = Canvas(w);
  if (!pgvKeptMayNestReports(w)) return;
  // Asked for just to learn whether there is a value; the text itself is cut at the first TAB, so
  // it is released at once and the full list is fetched separately.
  wchar_t* objects = pgvKeptValue(w, L"gridvale.objects");
  if (!objects) return;
  KcPoolFree(w->pool, objects);
  // The names are separated by TABs: pgvKeptValue cut them at the first.
  wchar_t* all = w->kept ? GveDescribe(w->kept, L"gridvale.objects") : nullptr;
  // The names are copied before the described string is freed, since the loop below works on them
  // long after.
  const std::wstring names = all ? all : L"";
  GveFreeString(all);
  // Looks up one property path and hands back whether it was found along with its text, so a
  // caller can tell a missing property from an empty one. The pool string is freed here, after
  // copying.
  auto kept = [&](const std::wstring& path) {
    wchar_t* value = pgvKeptValue(w, path.c_str());
    std::wstring text = value ? value : L"";
    if (value) KcPoolFree(w->pool, value);
    return std::make_pair(value != nullptr, text);
  };
  for (size_t start = 0; start < names.size();) {
    // For "r1", a TAB and "r2", the first pass takes characters 0 to 1 and moves start to 3; the
    // second finds no TAB, ends at 5 and moves start to 6, past the size, which ends the loop.
    size_t end = names.find(L'\t', start);
    if (end == std::wstring::npos) end = names.size();
    const std::wstring name = names.substr(start, end - start);
    start = end + 1;
    // Skips the empty names that doubled TABs give, and objects of other types.
    if (name.empty() || kept(name + L".type").second != L"report") continue;
    bool shown = false;
    // Scans the canvas from its first gob for a nested report of the same name, letter case
    // ignored. One that is there was the walk's to write, and writing it here as well would
    // duplicate it.
    for (KXDrawGob* gob = kxDrawGetGobFirst(canvas); gob && !shown; gob = kxDrawGetGobNext(canvas, gob)) {
      const auto* r = static_cast<const GvControlRecord*>(kxDrawGetUserData(canvas, gob));
      shown = r && r->kind == GV_KIND_REPORT && r->name && _wcsicmp(r->name, name.c_str()) == 0;
    }
    if (shown) continue;
    pgvXmlOpen(w, L"Report");
    const auto band = kept(name + L".band");
    // A missing band falls back to detail, while one that is present but empty stays empty. The
    // next step raises the first letter, so "detail" is written as "Detail".
    std::wstring bandName = band.first ? band.second : L"detail";
    if (!bandName.empty()) bandName[0] = static_cast<wchar_t>(towupper(bandName[0]));
    pgvXmlEscaped(w, L"band", bandName.c_str());
    pgvXmlEscaped(w, L"dataobject", kept(name + L".dataobject").second.c_str());
    for (const wchar_t* number : {L"x", L"y", L"height", L"width", L"border"}) {
      // Numbers the kept report does not have are left out instead of being written as 0.
      const auto value = kept(name + L"." + number);
      if (value.first)
        pgvXmlFormat(w, L"<%ls>%ld</%ls>\n", number, static_cast<long>(_wtol(value.second.c_str())), number);
    }
    const auto autosize = kept(name + L".height.autosize");
    if (autosize.second == L"yes" || autosize.second == L"1")
      pgvXmlFormat(w, L"<height.autosize>yes</height.autosize>\n");
    pgvXmlEscaped(w, L"criteria", kept(name + L".criteria").second.c_str());
    const auto newPage = kept(name + L".newpage");
    if (newPage.second == L"yes" || newPage.second == L"1") pgvXmlFormat(w, L"<newpage>yes</newpage>\n");
    const auto trail = kept(name + L".trail_footer");
    pgvXmlYesNo(w, L"trail_footer", trail.second == L"yes" || trail.second == L"1");
    // Names that begin with "obj_" or with something other than a letter are not written. The name
    // cannot be empty here, because the loop has already skipped those.
    if (iswalpha(name[0]) && name.compare(0, 4, L"obj_") != 0) pgvXmlEscaped(w, L"name", name.c_str());
    pgvXmlClose(w, L"Report");
  }
}

}  // namespace

// Writes the control elements in two passes: the walk sends each visited gob through kXmlForm,
// then the nested reports that are kept but not shown follow. A null writer, painter or canvas
// writes nothing, and this is the check the helpers rely on when they read w->painter->canvas
// directly.
void pgvWriteXmlControls(GvSourceWriter* w, KXDrawGob* first) {
  if (!w || !w->painter || !w->painter->canvas) return;
  pgvWalkControls(w, first, kXmlForm);
  WriteKeptNestedReports(w);
}
