// The control sections of the report source: the walk along the canvas and one section per
// object by its kind.
#include <cwchar>
#include <cwctype>
#include <map>
#include <string>

#include "canvas/kxdraw.h"
#include "layout/control_kinds.h"
#include "gvengine/gve_graph.h"
#include "gvengine/gve_object.h"
#include "kxcommon/kc_format.h"
#include "layout/data_definition.h"
#include "layout/graph_settings.h"
#include "layout/layout_writer.h"
#include "sourcewriter/record_reader.h"
#include "sourcewriter/source_sections.h"

namespace {

struct Place {
  wchar_t band[64];
  int start = 0;  // the band's content start
};

// The kind fields every control of several kinds asks for.
GvFieldKey kHtmlLink{L"html.link"}, kHtmlLinkTarget{L"html.linktarget"}, kHtmlLinkArgs{L"html.linkargs"},
    kHtmlValueIsHtml{L"html.valueishtml"}, kHtmlAppendedHtml{L"html.appendedhtml"},
    kAccessibleDescription{L"accessibledescription"}, kAccessibleName{L"accessiblename"},
    kAccessibleRole{L"accessiblerole"}, kBorder{L"border"}, kColor{L"color"}, kFormat{L"format"};

// A kind field as a text attribute with its expression (nothing when it has neither).
void KindText(GvSourceWriter* w, const GvControlRecord* r, GvFieldKey& key, bool expression = true) {
  const wchar_t* given = nullptr;
  const wchar_t* value = pgvWriterFieldPair(r, key, &given);
  pgvWriteTextAttr(w, key.name, value, expression ? given : nullptr);
}
// A kind field as a numeric attribute: its value (or `fallback`) and expression.
void KindNumber(GvSourceWriter* w, const GvControlRecord* r, const wchar_t* name, int32_t value) {
  pgvWriteLongAttr(w, name, value, pgvWriterFieldExpression(w, r, name));
}
void KindNumber(GvSourceWriter* w, const GvControlRecord* r, GvFieldKey& key, int32_t value) {
  pgvWriteLongAttr(w, key.name, value, pgvWriterFieldExpression(r, key));
}
void KindNumberIfSet(GvSourceWriter* w, const GvControlRecord* r, GvFieldKey& key) {
  const wchar_t* expression = nullptr;
  const wchar_t* value = pgvWriterFieldPair(r, key, &expression);
  if (value || expression) pgvWriteLongAttr(w, key.name, value && *value ? _wtoi(value) : 0, expression);
}

void Html(GvSourceWriter* w, const GvControlRecord* r, bool valueIsHtml) {
  KindText(w, r, kHtmlLink);
  KindText(w, r, kHtmlLinkTarget);
  KindText(w, r, kHtmlLinkArgs, false);
  if (valueIsHtml) KindNumberIfSet(w, r, kHtmlValueIsHtml);
  KindText(w, r, kHtmlAppendedHtml);
}

void Accessibility(GvSourceWriter* w, const GvControlRecord* r) {
  KindText(w, r, kAccessibleDescription);
  KindText(w, r, kAccessibleName);
  const int role = pgvWriterFieldNumber(r, kAccessibleRole, 0);
  if (role) pgvWriterFormat(w, L"accessiblerole=%ld ", static_cast<long>(role));
}

// " tabsequence=N " of the canvas's tab order (the record's when the canvas has none).
void TabSequenceOf(GvSourceWriter* w, int tab, const GvControlRecord* r) {
  if (tab < 0) tab = r->tabSequence;
  if (tab != 0 && tab != 32766) pgvWriterFormat(w, L" tabsequence=%d ", tab);
}
void TabSequence(GvSourceWriter* w, HWND canvas, KXDrawGob* gob, const GvControlRecord* r) {
  TabSequenceOf(w, kxDrawGetTabOrder(canvas, gob), r);
}

// "enabled" only for a disabled control or one with an expression.
void Enabled(GvSourceWriter* w, const GvControlRecord* r, uint8_t bit) {
  const bool enabled = (r->flagByte & bit) != 0;
  if (!enabled || r->enabledExpression) pgvWriteLongAttr(w, L"enabled", enabled ? 1 : 0, r->enabledExpression);
}

void Focus(GvSourceWriter* w, const GvControlRecord* r) {
  if (r->flags & GV_RECORD_FOCUS_RECTANGLE) pgvWriterAppend(w, L" focusrectangle=yes ");
}

// "KIND(band=BAND " and, with an alignment, "alignment=\"N\" ": the head of a section.
void Head(GvSourceWriter* w, const wchar_t* kind, const Place& place) {
  pgvWriterAppend(w, kind);
  pgvWriterAppend(w, L"(band=");
  pgvWriterAppend(w, place.band);
  pgvWriterAppend(w, L" ");
}
void Head(GvSourceWriter* w, const wchar_t* kind, const Place& place, int alignment) {
  Head(w, kind, place);
  pgvWriterAppend(w, L"alignment=\"");
  pgvWriterAppendLong(w, alignment);
  pgvWriterAppend(w, L"\" ");
}

RECT Rect(GvSourceWriter* w, KXDrawGob* gob) {
  if (const KXDrawGobParts* parts = pgvWriterParts(w, gob)) return parts->rect;
  RECT rect{};
  kxDrawGetGobRect(w->painter ? w->painter->canvas : nullptr, gob, &rect);
  return rect;
}

void Position(GvSourceWriter* w, const GvControlRecord* r, const RECT& rect, const Place& place) {
  int32_t g[4];
  pgvControlGeometry(r, rect, place.start, g);
  const GvLongAttr run[4] = {{L"x", 1, g[0], r->xExpression},
                             {L"y", 1, g[1], r->yExpression},
                             {L"height", 6, g[2], r->heightExpression},
                             {L"width", 5, g[3], r->widthExpression}};
  pgvWriteLongAttrs(w, run, 4);
}

void Border(GvSourceWriter* w, const GvControlRecord* r, int32_t value) { KindNumber(w, r, kBorder, value); }
// The border and then the colour, in one run.
void BorderAndColor(GvSourceWriter* w, const GvControlRecord* r, int32_t border, int32_t color) {
  const GvLongAttr run[2] = {{kBorder.name, 6, border, pgvWriterFieldExpression(r, kBorder)},
                             {kColor.name, 5, color, pgvWriterFieldExpression(r, kColor)}};
  pgvWriteLongAttrs(w, run, 2);
}

int32_t Accent(HWND canvas, KXDrawGob* gob) {
  const int32_t accent = kxDrawGetTextAccent(canvas, gob);
  return accent < 0 ? 0 : accent;
}

// The written state of a gob (not a group) when its section reads it anyway (its font or
// background is compared with the loaded one), or null: it holds the gob's tab order and
// text colour as the canvas gives them, and a text's alignment and accent.
const GvWrittenState* StateOf(GvSourceWriter* w, KXDrawGob* gob, const GvControlRecord* r) {
  if (gob->kind == KXDRAW_GROUP) return nullptr;
  const GvWrittenState& was = r->loadedState;
  if (!was.hasFont && !(was.hasBk && !r->expressions[1])) return nullptr;
  return &pgvWriterState(w, gob);
}
const GvWrittenState* TextState(GvSourceWriter* w, KXDrawGob* gob, const GvControlRecord* r) {
  return gob->kind == KXDRAW_TEXT ? StateOf(w, gob, r) : nullptr;
}

void WriteText(GvSourceWriter* w, KXDrawGob* gob, const GvControlRecord* r, const Place& place) {
  HWND canvas = w->painter->canvas;
  const GvWrittenState* state = TextState(w, gob, r);
  Head(w, L"text", place, state ? state->alignment : kxDrawGetTextAlign(canvas, gob));
  // A text control always carries its text, empty when the canvas shows none.
  const KXDrawGobParts* parts = pgvWriterParts(w, gob);
  const wchar_t* text = parts ? parts->text : kxDrawGetText(canvas, gob);
  pgvWriteTextAttr(w, L"text", text ? text : L"", r->kindTexts[0]);
  TabSequenceOf(w, state ? state->tabOrder : kxDrawGetTabOrder(canvas, gob), r);
  Enabled(w, r, 0x40);
  Focus(w, r);
  BorderAndColor(w, r, state ? (state->border < 0 ? 0 : state->border) : Accent(canvas, gob),
                 state ? state->textColor : kxDrawGetTextColor(canvas, gob));
  Position(w, r, Rect(w, gob), place);
  Html(w, r, true);
  pgvWriteCommonAttrs(w, r);
  pgvWriteFont(w, gob, r);
  pgvWriteBackground(w, gob, r);
  pgvWriteTooltip(w, gob, r);
  pgvWriteTransparency(w, gob, r->transparencyExpressions[0]);
  if (r->flags & GV_RECORD_HEIGHT_AUTOSIZE) pgvWriterAppend(w, L" height.autosize=yes ");
  Accessibility(w, r);
  pgvWriterAppend(w, L")\r\n");
}

int AtLeast0(int value) { return value < 1 ? 0 : value; }

}  // namespace

void pgvControlGeometry(const GvControlRecord* r, const RECT& rect, int start, int32_t out[4]) {
  // The canvas keeps whole pixels: a control keeps its report values, moved and sized by
  // what changed on the canvas.
  int32_t units[4];
  pgvControlUnits(r, rect, start, units);
  out[0] = AtLeast0(units[0]);
  out[1] = AtLeast0(units[1]);
  out[2] = AtLeast0(units[3]);
  out[3] = AtLeast0(units[2]);
}

RECT pgvControlRect(GvSourceWriter* w, KXDrawGob* gob, const GvControlRecord* r) {
  // The graph of the graph style fills the window, whatever the report gives it.
  const GvPainterContext* painter = w ? w->painter : nullptr;
  if (painter && painter->style == 3 && gob && gob == painter->mainControl && r && r->unitsKept) return r->unitRect;
  if (!painter) {
    RECT rect{};
    kxDrawGetGobRect(nullptr, gob, &rect);
    return rect;
  }
  return Rect(w, gob);
}

void pgvLineEnds(const GvControlRecord* r, const RECT& rect, int start, int32_t out[4]) {
  // A line keeps its direction: its ends as loaded, moved with its rectangle.
  int x1 = rect.left, y1 = rect.top - start, x2 = rect.right, y2 = rect.bottom - start;
  if (r->item > 0) {
    const RECT& was = r->loadedRect;
    const int bandMove = start - r->loadedBandTop;
    x1 = r->loadedX + (rect.left - was.left);
    y1 = r->loadedY + (rect.top - was.top - bandMove);
    x2 = r->loadedWidth + (rect.right - was.right);
    y2 = r->loadedHeight + (rect.bottom - was.bottom - bandMove);
  }
  out[0] = AtLeast0(x1);
  out[1] = AtLeast0(y1);
  out[2] = AtLeast0(x2);
  out[3] = AtLeast0(y2);
}

void pgvRoundRectCorner(GvSourceWriter* w, KXDrawGob* gob, const GvControlRecord* r, RECT* corner) {
  HWND canvas = w->painter->canvas;
  kxDrawGetGobRoundRect(canvas, gob, corner);
  // The canvas keeps the corner in whole pixels: a corner it still shows as loaded keeps
  // the report's value.
  if (r->item > 0 && r->name && !r->unnamed) {
    wchar_t* width = pgvKeptValue(w, (std::wstring(r->name) + L".ellipsewidth").c_str());
    wchar_t* height = pgvKeptValue(w, (std::wstring(r->name) + L".ellipseheight").c_str());
    if (width && kxDrawGetPXtoLX(canvas, kxDrawGetLXtoPX(canvas, _wtoi(width))) == corner->left)
      corner->left = _wtoi(width);
    if (height && kxDrawGetPYtoLY(canvas, kxDrawGetLYtoPY(canvas, _wtoi(height))) == corner->top)
      corner->top = _wtoi(height);
    if (width) KcPoolFree(w->pool, width);
    if (height) KcPoolFree(w->pool, height);
  }
}

namespace {

const GvColumnEntry* TableColumn(GvSourceWriter* w, int index) {
  const GvLayoutRecord* layout = w->painter->layout;
  const GvDataDefinition* data = layout ? layout->data : nullptr;
  return data && data->columns && index >= 0 && index < data->columnCount ? &data->columns[index] : nullptr;
}

void WriteColumn(GvSourceWriter* w, KXDrawGob* gob, const GvControlRecord* r, const Place& place) {
  HWND canvas = w->painter->canvas;
  // The column's display is the last member of its group.
  KXDrawGob* shown = gob;
  if (gob->kind == KXDRAW_GROUP && kxDrawGetGroupLast(canvas, gob)) shown = kxDrawGetGroupLast(canvas, gob);
  int tab = kxDrawGetTabOrder(canvas, gob);
  if (tab < 0) tab = r->tabSequence;
  pgvWriterFormat(w, L"column(band=%ls id=%d alignment=\"%d\" tabsequence=%d ", place.band, r->columnIndex + 1,
                  r->alignment, tab);
  BorderAndColor(w, r, r->borderValue, kxDrawGetTextColor(canvas, shown));
  Position(w, r, Rect(w, gob), place);
  KindText(w, r, kFormat);
  Html(w, r, true);
  if (const wchar_t* protect = pgvWriterFieldExpression(w, r, L"protect")) pgvWriteLongAttr(w, L"protect", 0, protect);
  pgvWriteCommonAttrs(w, r);
  if (r->flags & GV_RECORD_HEIGHT_AUTOSIZE) pgvWriterAppend(w, L"height.autosize=yes ");
  if (const wchar_t* accelerator = pgvWriterField(w, r, L"accelerator"))
    if (*accelerator) pgvWriterFormat(w, L"accelerator=\"%lc\" ", accelerator[0]);
  if (r->flagByte & 0x10) pgvWriterAppend(w, L"righttoleft=1 ");
  if (const wchar_t* bitmap = pgvWriterField(w, r, L"bitmapname"))
    if (_wcsicmp(bitmap, L"yes") == 0) pgvWriterAppend(w, L"bitmapname=yes ");
  if (const wchar_t* name = pgvWriterField(w, r, L"edit.name")) pgvWriterQuoted(w, L"edit.name", name);
  const GvColumnEntry* column = TableColumn(w, r->columnIndex);
  pgvWriteEditStyle(w, r, column ? column->values : nullptr);
  if (r->flagByte & 0x80) pgvWriterAppend(w, L"criteria.required=yes ");
  if (r->flagByte & 0x40) pgvWriterAppend(w, L"criteria.override_edit=yes ");
  if (r->flagByte & 0x20) pgvWriterAppend(w, L"crosstab.repeat=yes ");
  if (const int width = pgvGridWidthAutosize(w, r)) pgvWriterFormat(w, L"width.autosize=%d ", width);
  pgvWriteFont(w, shown, r);
  pgvWriteBackground(w, shown, r);
  pgvWriteTooltip(w, shown, r);
  pgvWriteTransparency(w, shown, r->transparencyExpressions[0]);
  Accessibility(w, r);
  pgvWriterAppend(w, L")\r\n");
}

void WriteShape(GvSourceWriter* w, KXDrawGob* gob, const GvControlRecord* r, const Place& place) {
  if (r->kind == GV_KIND_RECTANGLE) {
    Head(w, L"rectangle", place);
  } else if (r->kind == GV_KIND_OVAL) {
    Head(w, L"ellipse", place);
  } else {
    RECT corner{};
    pgvRoundRectCorner(w, gob, r, &corner);
    pgvWriterFormat(w, L"roundrectangle(band=%ls ellipseheight=\"%ld\" ellipsewidth=\"%ld\" ", place.band,
                    static_cast<long>(corner.top), static_cast<long>(corner.left));
  }
  Position(w, r, Rect(w, gob), place);
  pgvWriteCommonAttrs(w, r);
  pgvWriteBrush(w, gob, r);
  pgvWritePen(w, gob, r);
  pgvWriteBackground(w, gob, r);
  pgvWriteTooltip(w, gob, r);
  pgvWriterAppend(w, L")\r\n");
}

void WriteLine(GvSourceWriter* w, KXDrawGob* gob, const GvControlRecord* r, const Place& place) {
  const RECT rect = Rect(w, gob);
  int32_t e[4];
  pgvLineEnds(r, rect, place.start, e);
  Head(w, L"line", place);
  const GvLongAttr run[4] = {{L"x1", 2, e[0], r->xExpression},
                             {L"y1", 2, e[1], r->yExpression},
                             {L"x2", 2, e[2], r->widthExpression},
                             {L"y2", 2, e[3], r->heightExpression}};
  pgvWriteLongAttrs(w, run, 4);
  pgvWriteCommonAttrs(w, r);
  pgvWritePen(w, gob, r);
  pgvWriteBackground(w, gob, r);
  pgvWriteTooltip(w, gob, r);
  pgvWriterAppend(w, L")\r\n");
}

void WritePicture(GvSourceWriter* w, KXDrawGob* gob, const GvControlRecord* r, const Place& place) {
  HWND canvas = w->painter->canvas;
  const wchar_t* file = r->kindTexts[0];
  if (!file || !*file) return;
  pgvWriterFormat(w, L"bitmap(band=%ls ", place.band);
  pgvWriterQuoted(w, L"filename", file);
  Position(w, r, Rect(w, gob), place);
  Border(w, r, Accent(canvas, gob));
  TabSequence(w, canvas, gob, r);
  Enabled(w, r, 0x40);
  Focus(w, r);
  Html(w, r, false);
  pgvWriteTooltip(w, gob, r);
  if (r->flagByte & 0x80) pgvWriterAppend(w, L"originalsize=yes ");
  if (kxDrawGetBitmapInvert(canvas, gob)) pgvWriterAppend(w, L" invert=\"1\" ");
  else if (r->shapeGiven & GV_RECORD_INVERT) pgvWriterAppend(w, L" invert=\"0\" ");
  pgvWriteCommonAttrs(w, r);
  const uint32_t transparent = static_cast<uint32_t>(pgvWriterFieldNumber(w, r, L"transparentcolor", 0x20000000));
  if (transparent != 0x20000000) pgvWriteLongAttr(w, L"transparentcolor", static_cast<int32_t>(transparent), nullptr);
  pgvWriteLongAttr(w, L"transparency", static_cast<int16_t>(kxDrawGetBitmapTransparency(canvas, gob)),
                   r->transparencyExpressions[0]);
  Accessibility(w, r);
  pgvWriterAppend(w, L")\r\n");
}

void WriteCompute(GvSourceWriter* w, KXDrawGob* gob, const GvControlRecord* r, const Place& place) {
  HWND canvas = w->painter->canvas;
  Head(w, L"compute", place, r->alignment);
  pgvWriterAppend(w, L"expression=\"");
  pgvWriterAppendEscaped(w, r->source ? r->source : L"");
  pgvWriterAppend(w, L"\" ");
  const GvWrittenState* state = StateOf(w, gob, r);
  TabSequenceOf(w, state ? state->tabOrder : kxDrawGetTabOrder(canvas, gob), r);
  Enabled(w, r, 0x40);
  BorderAndColor(w, r, r->borderValue, state ? state->textColor : kxDrawGetTextColor(canvas, gob));
  Position(w, r, Rect(w, gob), place);
  KindText(w, r, kFormat);
  Html(w, r, true);
  pgvWriteCommonAttrs(w, r);
  pgvWriteFont(w, gob, r);
  pgvWriteBackground(w, gob, r);
  pgvWriteTooltip(w, gob, r);
  pgvWriteTransparency(w, gob, r->transparencyExpressions[0]);
  if (r->flags & GV_RECORD_HEIGHT_AUTOSIZE) pgvWriterAppend(w, L" height.autosize=yes ");
  // The grid styles' width mode of the column the field makes (0 none).
  if (const int width = pgvGridWidthAutosize(w, r)) pgvWriterFormat(w, L" width.autosize=%d ", width);
  if (r->flagByte & 0x80) pgvWriterAppend(w, L"crosstab.repeat=yes ");
  Focus(w, r);
  Accessibility(w, r);
  pgvWriterAppend(w, L")\r\n");
}

void WriteButton(GvSourceWriter* w, KXDrawGob* gob, const GvControlRecord* r, const Place& place) {
  HWND canvas = w->painter->canvas;
  pgvWriterFormat(w, L"button(band=%ls ", place.band);
  TabSequence(w, canvas, gob, r);
  const KXDrawGobParts* parts = pgvWriterParts(w, gob);
  const wchar_t* text = parts ? parts->text : kxDrawGetText(canvas, gob);
  pgvWriteTextAttr(w, L"text", text ? text : L"", r->kindTexts[0]);
  pgvWriteTextAttr(w, L"filename", kxDrawGetButtonPictureFile(canvas, gob),
                   pgvWriterFieldExpression(w, r, L"filename"));
  if (r->flagByte & 0x80) pgvWriterAppend(w, L"defaultpicture=yes ");
  if (r->flagByte & 0x40) pgvWriterAppend(w, L"suppresseventprocessing=yes ");
  if (r->enabledExpression) pgvWriteLongAttr(w, L"enabled", (r->flagByte & 0x20) ? 1 : 0, r->enabledExpression);
  else pgvWriterAppend(w, (r->flagByte & 0x20) ? L"enabled=yes " : L"enabled=no ");
  if (r->flagByte & 0x10) pgvWriterAppend(w, L"originalsize=yes ");
  KindNumber(w, r, L"action", kxDrawGetButtonAction(canvas, gob));
  BorderAndColor(w, r, Accent(canvas, gob), kxDrawGetTextColor(canvas, gob));
  Position(w, r, Rect(w, gob), place);
  KindNumber(w, r, L"vtextalign", kxDrawGetButtonVTextAlign(canvas, gob));
  KindNumber(w, r, L"htextalign", kxDrawGetButtonHTextAlign(canvas, gob));
  pgvWriteCommonAttrs(w, r);
  pgvWriteFont(w, gob, r);
  pgvWriteBackground(w, gob, r);
  pgvWriteTooltip(w, gob, r);
  pgvWriteTransparency(w, gob, r->transparencyExpressions[0]);
  Accessibility(w, r);
  pgvWriterAppend(w, L")\r\n");
}

void WriteGroupBox(GvSourceWriter* w, KXDrawGob* gob, const GvControlRecord* r, const Place& place) {
  HWND canvas = w->painter->canvas;
  pgvWriterFormat(w, L"groupbox(band=%ls ", place.band);
  const KXDrawGobParts* parts = pgvWriterParts(w, gob);
  const wchar_t* text = parts ? parts->text : kxDrawGetText(canvas, gob);
  pgvWriteTextAttr(w, L"text", text ? text : L"", r->kindTexts[0]);
  BorderAndColor(w, r, Accent(canvas, gob), kxDrawGetTextColor(canvas, gob));
  Position(w, r, Rect(w, gob), place);
  pgvWriteCommonAttrs(w, r);
  pgvWriteFont(w, gob, r);
  pgvWriteBackground(w, gob, r);
  pgvWriteTooltip(w, gob, r);
  pgvWriteTransparency(w, gob, r->transparencyExpressions[0]);
  if (r->flags & GV_RECORD_HEIGHT_AUTOSIZE) pgvWriterAppend(w, L" height.autosize=yes ");
  if (r->flagByte & 0x80) pgvWriterAppend(w, L" righttoleft=1 ");
  Accessibility(w, r);
  pgvWriterAppend(w, L")\r\n");
}

void WriteTableBlob(GvSourceWriter* w, KXDrawGob* gob, const GvControlRecord* r, const Place& place) {
  HWND canvas = w->painter->canvas;
  pgvWriterFormat(w, L"tableblob (band=%ls ", place.band);
  pgvWriterQuoted(w, L"table", pgvWriterField(w, r, L"table"));
  pgvWriterQuoted(w, L"keyclause", pgvWriterField(w, r, L"keyclause"));
  // An OLE blob ("ole" or none) is written with its template.
  const wchar_t* fileType = pgvWriterField(w, r, L"filetype");
  if (fileType && *fileType && _wcsicmp(fileType, L"ole") != 0) pgvWriterQuoted(w, L"filetype", fileType);
  else pgvWriterQuoted(w, L"template", pgvWriterField(w, r, L"template"));
  pgvWriterFormat(w, L"id=%d ", r->columnIndex);
  Position(w, r, Rect(w, gob), place);
  Border(w, r, Accent(canvas, gob));
  if (r->flags & GV_RECORD_HEIGHT_AUTOSIZE) pgvWriterAppend(w, L" height.autosize=yes ");
  TabSequence(w, canvas, gob, r);
  Enabled(w, r, 0x40);
  Focus(w, r);
  if (const wchar_t* oleClass = pgvWriterField(w, r, L"oleclass")) pgvWriterQuoted(w, L" oleclass", oleClass);
  if (const wchar_t* client = pgvWriterField(w, r, L"clientname")) {
    pgvWriterQuoted(w, L" clientname", client);
    pgvWriteTooltip(w, gob, r);
  }
  for (const wchar_t* flag : {L"richedit.autoselect", L"richedit.displayonly", L"richedit.vscrollbar"})
    if (pgvWriterFieldNumber(w, r, flag, 0) ||
        (pgvWriterField(w, r, flag) && _wcsicmp(pgvWriterField(w, r, flag), L"yes") == 0))
      pgvWriterFormat(w, L" %ls=yes ", flag);
  pgvWriteCommonAttrs(w, r);
  Accessibility(w, r);
  pgvWriterAppend(w, L")\r\n");
}

// An ink picture: its table, key clause and picture column, its place, and the ink
// collection and ink drawing settings the record holds under the engine's own names.
void WriteInkPicture(GvSourceWriter* w, KXDrawGob* gob, const GvControlRecord* r, const Place& place) {
  HWND canvas = w->painter->canvas;
  pgvWriterFormat(w, L"inkpic(band=%ls ", place.band);
  pgvWriterQuoted(w, L"table", pgvWriterField(w, r, L"table"));
  pgvWriterQuoted(w, L"keyclause", pgvWriterField(w, r, L"keyclause"));
  pgvWriterFormat(w, L"id=%d ", r->columnIndex);
  Position(w, r, Rect(w, gob), place);
  Border(w, r, Accent(canvas, gob));
  static const wchar_t* const kSettings[] = {L"backimage",
                                             L"row_in_detail",
                                             L"enabled",
                                             L"inkpic.autoerase",
                                             L"inkpic.backcolor",
                                             L"inkpic.collectionmode",
                                             L"inkpic.dynamicrendering",
                                             L"inkpic.editmode",
                                             L"inkpic.erasermode",
                                             L"inkpic.eraserwidth",
                                             L"inkpic.highcontrastink",
                                             L"inkpic.inkenabled",
                                             L"inkpic.marginx",
                                             L"inkpic.marginy",
                                             L"inkpic.picturesizemode",
                                             L"ink.antialiased",
                                             L"ink.ignorepressure",
                                             L"ink.color",
                                             L"ink.height",
                                             L"ink.width",
                                             L"ink.pentip",
                                             L"ink.transparency"};
  // The engine takes these as plain words and numbers: a value of other characters is quoted.
  for (const wchar_t* name : kSettings) {
    const wchar_t* value = pgvWriterField(w, r, name);
    // The engine reads an ink picture only with its background picture named: an empty one
    // stands for none.
    if ((!value || !*value) && wcscmp(name, L"backimage") == 0) value = L"";
    else if (!value || !*value) continue;
    // A switch is written yes or no, however the record holds it.
    static const wchar_t* const kSwitches[] = {
        L"enabled",           L"inkpic.autoerase", L"inkpic.dynamicrendering", L"inkpic.highcontrastink",
        L"inkpic.inkenabled", L"ink.antialiased",  L"ink.ignorepressure"};
    bool switched = false;
    for (const wchar_t* s : kSwitches) switched = switched || wcscmp(s, name) == 0;
    if (switched) {
      const bool on = _wcsicmp(value, L"yes") == 0 || _wcsicmp(value, L"true") == 0 || _wtoi(value) != 0;
      pgvWriterFormat(w, L"%ls=%ls ", name, on ? L"yes" : L"no");
      continue;
    }
    bool plain = true;
    for (const wchar_t* c = value; *c && plain; ++c) plain = iswalnum(*c) || *c == L'-';
    if (plain && wcscmp(name, L"backimage") != 0) pgvWriterFormat(w, L"%ls=%ls ", name, value);
    else pgvWriterQuoted(w, name, value);
  }
  pgvWriteCommonAttrs(w, r);
  Accessibility(w, r);
  pgvWriterAppend(w, L")\r\n");
}

void WriteOle(GvSourceWriter* w, KXDrawGob* gob, const GvControlRecord* r, const Place& place) {
  HWND canvas = w->painter->canvas;
  pgvWriterFormat(w, L"ole(band=%ls ", place.band);
  Position(w, r, Rect(w, gob), place);
  Border(w, r, Accent(canvas, gob));
  TabSequence(w, canvas, gob, r);
  Enabled(w, r, 0x40);
  Focus(w, r);
  pgvWriteTooltip(w, gob, r);
  if (const wchar_t* text = pgvWriterField(w, r, L"groupby")) pgvWriterQuoted(w, L"groupby", text);
  if (const wchar_t* text = pgvWriterField(w, r, L"target")) pgvWriterQuoted(w, L"target", text);
  if (const wchar_t* text = pgvWriterField(w, r, L"clientname")) pgvWriterQuoted(w, L" clientname", text);
  pgvWriterFormat(w, L"range=%d ", pgvWriterFieldNumber(w, r, L"range", 0));
  if (r->flagByte & 0x80) pgvWriterFormat(w, L"binaryindex=%u ", ++w->binaryIndex);
  pgvWriterFormat(w, L"activation=%d linkupdateoptions=%d contentsallowed=%d displaytype=%d ",
                  pgvWriterFieldNumber(w, r, L"activation", 0), pgvWriterFieldNumber(w, r, L"linkupdateoptions", 0),
                  pgvWriterFieldNumber(w, r, L"contentsallowed", 0), pgvWriterFieldNumber(w, r, L"displaytype", 0));
  pgvWriteCommonAttrs(w, r);
  Accessibility(w, r);
  pgvWriterAppend(w, L")\r\n");
}

void WriteNestArguments(GvSourceWriter* w, const GvTextList* arguments) {
  if (!arguments || arguments->count <= 0) return;
  pgvWriterAppend(w, L"nest_arguments=(");
  for (int i = 0; i < arguments->count; ++i) {
    if (i) pgvWriterAppend(w, L",");
    pgvWriterAppend(w, L"(\"");
    pgvWriterAppendEscaped(w, arguments->texts[i] ? arguments->texts[i] : L"");
    pgvWriterAppend(w, L"\")");
  }
  pgvWriterAppend(w, L") ");
}

void WriteNested(GvSourceWriter* w, KXDrawGob* gob, const GvControlRecord* r, const Place& place) {
  HWND canvas = w->painter->canvas;
  const GvNestedReport* nested = r->nested;
  pgvWriterFormat(w, L"report(band=%ls ", place.band);
  pgvWriterQuoted(w, L"dataobject", nested ? nested->dataObject : L"");
  Position(w, r, Rect(w, gob), place);
  Border(w, r, Accent(canvas, gob));
  TabSequence(w, canvas, gob, r);
  Enabled(w, r, 0x10);
  Focus(w, r);
  pgvWriteTooltip(w, gob, r);
  if (r->flags & GV_RECORD_HEIGHT_AUTOSIZE) pgvWriterAppend(w, L" height.autosize=yes ");
  pgvWriterQuoted(w, L"criteria", nested ? nested->criteria : L"");
  if (nested) WriteNestArguments(w, nested->arguments);
  if (r->flagByte & 0x80) pgvWriterAppend(w, L"newpage = yes ");
  if (r->flagByte & 0x20) pgvWriterAppend(w, L"showbackground = yes ");
  pgvWriterAppend(w, (r->flagByte & 0x40) ? L"trail_footer = yes " : L"trail_footer = no ");
  pgvWriteCommonAttrs(w, r);
  Accessibility(w, r);
  pgvWriterAppend(w, L")\r\n");
}

// The attributes of `names` the report kept at load gives the control, quoted.
void KeptAttributes(GvSourceWriter* w, const std::wstring& control, const wchar_t* const* names, size_t count,
                    const wchar_t* prefix = L"") {
  for (size_t i = 0; i < count; ++i) {
    const std::wstring attribute = std::wstring(prefix) + names[i];
    wchar_t* value = pgvKeptValue(w, (control + L"." + attribute).c_str());
    // A graph's range is a number the compiler takes bare.
    if (value && attribute == L"range") pgvWriterFormat(w, L"range=%d ", _wtoi(value));
    else if (value) pgvWriterQuoted(w, attribute.c_str(), value);
    if (value) KcPoolFree(w->pool, value);
  }
}

// Where a graph's attributes go: written, or (for the graph as loaded) taken as the values
// the written ones are compared with. An attribute the report leaves out is written only
// when the graph no longer holds it as loaded, so the engine keeps its own value for it.
struct GraphOut {
  GvSourceWriter* w;
  const GvControlRecord* r;
  std::map<std::wstring, std::wstring>* loadedOut;     // filled from the graph as loaded
  const std::map<std::wstring, std::wstring>* loaded;  // the graph's values as loaded, or null
};

// An attribute of a graph, quoted.
void GraphValue(GraphOut& out, const std::wstring& name, const std::wstring& value) {
  if (out.loadedOut) {
    (*out.loadedOut)[name] = value;
    return;
  }
  if (out.loaded && out.r->name) {
    const auto at = out.loaded->find(name);
    if (at != out.loaded->end() && at->second == value &&
        pgvKeptLeavesOut(out.w, (std::wstring(out.r->name) + L"." + name).c_str()))
      return;
  }
  pgvWriterQuoted(out.w, name.c_str(), value.c_str());
}

// Whether the text part under `prefix` is auto-sized in the graph as loaded while the report
// leaves out its font height: the graph sets that height itself as it paints.
bool AutoSizedAsLoaded(const GraphOut& out, const std::wstring& prefix) {
  const auto at = out.loaded->find(prefix + L"autosize");
  return at != out.loaded->end() && at->second != L"0" && out.r->name &&
         pgvKeptLeavesOut(out.w, (std::wstring(out.r->name) + L"." + prefix + L"font.height").c_str());
}

// A number attribute of a graph, quoted.
void GraphNumber(GraphOut& out, const std::wstring& name, long value) { GraphValue(out, name, std::to_wstring(value)); }

// The written numbering of the graph's line styles (5 none is 0, 0-4 one up, any other 1),
// tick styles (0-3 one up, any other 3), scale types and values and sorts.
int GraphLineStyle(int style) { return style >= 0 && style <= 4 ? style + 1 : style == 5 ? 0 : 1; }
int GraphTickStyle(int style) { return style >= 0 && style <= 3 ? style + 1 : 3; }
int GraphScaleType(int type) { return type == 1 ? 2 : type == 2 ? 3 : 1; }
int GraphScaleValue(int value) { return value >= 1 && value <= 3 ? value + 1 : 1; }
int GraphSortOrder(int order) { return order == 1 || order == 2 ? order : 0; }

// A number in the "[general]" format.
std::wstring GraphGeneralNumber(double value) {
  wchar_t compiled[60] = {};
  wchar_t text[40] = {};
  if (KcFormatCompileNumber(compiled, L"[general]", 60) != KC_FORMAT_OK) return std::to_wstring(value);
  KcFormatNumber(text, 40, compiled, value, 0);
  return text;
}

// One axis of the graph as the graph holds it: its scaling, lines, ticks, divisions, bounds
// of a number axis (as the report gave them while autoscale is on), label and sort.
void WriteGraphAxis(GraphOut& out, void* graph, const wchar_t* prefix, int axis) {
  GveGraphPartAttributes a{};
  if (GveGraphGetPartAttributes(graph, axis, &a) != 0) return;
  const GvControlRecord* r = out.r;
  const std::wstring p = prefix;
  auto number = [&](const wchar_t* name, long value) { GraphNumber(out, p + name, value); };
  number(L"autoscale", a.autoScale ? 1 : 0);
  number(L"displayeverynlabels", a.displayEveryNLabels > 0 ? a.displayEveryNLabels : 1);
  number(L"droplines", GraphLineStyle(a.dropLines));
  number(L"frame", GraphLineStyle(a.frame));
  if (a.label && *a.label) GraphValue(out, p + L"label", a.label);
  number(L"majordivisions", a.majorDivisions);
  number(L"majorgridline", GraphLineStyle(a.majorGridLine));
  number(L"majortic", GraphTickStyle(a.majorTic));
  if (a.dataType == 2) {
    // The graph fills its bounds only with autoscale off; the report's values stand in.
    const bool own = !a.autoScale;
    const double maximum = own ? a.maximum : r->graph ? r->graph->maximum[axis] : 0;
    const double minimum = own ? a.minimum : r->graph ? r->graph->minimum[axis] : 0;
    GraphValue(out, p + L"maximumvalue", GraphGeneralNumber(maximum));
    GraphValue(out, p + L"minimumvalue", GraphGeneralNumber(minimum));
  } else if (r->name && !out.loadedOut) {
    // The graph keeps no bounds for an axis of another type: the report's own stay.
    static const wchar_t* const kBounds[] = {L"maximumvalue", L"minimumvalue"};
    KeptAttributes(out.w, r->name, kBounds, 2, prefix);
  }
  number(L"minordivisions", a.minorDivisions);
  number(L"minorgridline", GraphLineStyle(a.minorGridLine));
  number(L"minortic", GraphTickStyle(a.minorTic));
  number(L"originline", GraphLineStyle(a.originLine));
  number(L"primaryline", GraphLineStyle(a.primaryLine));
  const double roundTo = a.roundTo != 0 || !r->graph ? a.roundTo : r->graph->roundTo[axis];
  GraphValue(out, p + L"roundto", GraphGeneralNumber(roundTo));
  number(L"roundtounit", a.roundToUnit >= 1 && a.roundToUnit <= 7 ? a.roundToUnit : 0);
  number(L"scaletype", GraphScaleType(a.scaleType));
  number(L"scalevalue", GraphScaleValue(a.scaleValue));
  number(L"secondaryline", GraphLineStyle(a.secondaryLine));
  number(L"shadebackedge", a.shadeBackEdge ? 1 : 0);
  int32_t sort = 0;
  if (axis == 0 && GveGraphGetSeriesSort(graph, &sort) == 0) number(L"sort", GraphSortOrder(sort));
  if (axis == 1 && GveGraphGetCategorySort(graph, &sort) == 0) number(L"sort", GraphSortOrder(sort));
}

// The display attributes of one text part of the graph (1 title ... 9 pie labels) under
// `prefix`: colours, alignment, auto-size and font, the display format when the part has
// one and the display expression when it has one. A negative font height (pixels of a
// character) is written in points of the painter window's display, a positive one (pixels
// of a cell) in report units.
void WriteGraphDispAttr(GraphOut& out, void* graph, const wchar_t* prefix, int part) {
  GveGraphTextRecord d{};
  if (GveGraphGetTextAttributes(graph, part, &d) != 0) return;
  GvSourceWriter* w = out.w;
  const GvControlRecord* r = out.r;
  const std::wstring p = prefix;
  auto number = [&](const wchar_t* name, long value) { GraphNumber(out, p + name, value); };
  const LOGFONTW& f = d.font;
  number(L"backcolor", static_cast<long>(d.backColor));
  number(L"alignment", d.alignment == 1 ? 2 : d.alignment == 2 ? 1 : 0);
  number(L"autosize", d.autoSize);
  number(L"font.charset", f.lfCharSet);
  number(L"font.escapement", f.lfEscapement);
  wchar_t face[LF_FACESIZE + 1] = {};
  wcsncpy(face, f.lfFaceName, LF_FACESIZE);
  GraphValue(out, p + L"font.face", face);
  const int family = f.lfPitchAndFamily & 0xF0;
  number(L"font.family", family >= 0x10 && family <= 0x50 ? family >> 4 : 0);
  long height = f.lfHeight;
  if (height < 0) {
    HDC dc = GetDC(w->painter->viewWindow);
    const int perInch = dc ? GetDeviceCaps(dc, LOGPIXELSY) : 96;
    if (dc) ReleaseDC(w->painter->viewWindow, dc);
    height = MulDiv(f.lfHeight, 72, perInch > 0 ? perInch : 96);
  } else if (w->painter->canvas) {
    height = kxDrawGetPYtoLY(w->painter->canvas, f.lfHeight);
  }
  // An auto-sized part is drawn at a height the graph sets from its size on every paint: the
  // height the report gives it stays.
  wchar_t* kept =
      d.autoSize && r->name ? pgvKeptValue(w, (std::wstring(r->name) + L"." + p + L"font.height").c_str()) : nullptr;
  if (kept) {
    GraphValue(out, p + L"font.height", kept);
    KcPoolFree(w->pool, kept);
  } else if (d.autoSize && out.loaded && AutoSizedAsLoaded(out, p)) {
    // The report leaves the height of a part auto-sized as loaded to the graph.
  } else {
    number(L"font.height", height);
  }
  number(L"font.italic", f.lfItalic);
  number(L"font.orientation", f.lfOrientation);
  const int pitch = f.lfPitchAndFamily & 0x0F;
  number(L"font.pitch", pitch == 1 || pitch == 2 ? pitch : 0);
  number(L"font.strikethrough", f.lfStrikeOut);
  number(L"font.underline", f.lfUnderline);
  number(L"font.weight", f.lfWeight);
  number(L"font.width", f.lfWidth);
  if (d.format && *d.format) GraphValue(out, p + L"format", d.format);
  number(L"textcolor", static_cast<long>(d.textColor));
  if (d.expression && *d.expression) GraphValue(out, p + L"displayexpression", d.expression);
}

// The graph's own settings, title, legend, text parts and axes; the data attributes (range,
// border, series, category, values) among them only when written.
void WriteGraphSettings(GraphOut& out, void* graph, KXDrawGob* gob) {
  GvSourceWriter* w = out.w;
  const GvControlRecord* r = out.r;
  int32_t value = 0;
  GveGraphGetType(graph, &value);
  GraphNumber(out, L"graphtype", pgvGraphTypeCode(value));
  static const struct {
    const wchar_t* name;
    int (*get)(void*, int32_t*);
  } kSettings[] = {{L"render3d", &GveGraphGetRender3D},
                   {L"perspective", &GveGraphGetPerspective},
                   {L"rotation", &GveGraphGetRotation},
                   {L"color", &GveGraphGetColor},
                   {L"backcolor", &GveGraphGetBackColor},
                   {L"shadecolor", &GveGraphGetShadeColor},
                   {L"overlappercent", &GveGraphGetOverlapPercent},
                   {L"spacing", &GveGraphGetSpacing},
                   {L"plotnulldata", &GveGraphGetPlotNullData},
                   {L"elevation", &GveGraphGetElevation},
                   {L"depth", &GveGraphGetDepth}};
  for (const auto& setting : kSettings)
    if (setting.get(graph, &value) == 0) GraphNumber(out, setting.name, value);
  if (!out.loadedOut) {
    HWND canvas = w->painter->canvas;
    pgvWriterFormat(w, L"range=%d ", pgvWriterFieldNumber(w, r, L"range", 0));
    pgvWriterQuoted(w, L"border", std::to_wstring(Accent(canvas, gob)).c_str());
    // A data attribute the report gives stays, empty too.
    for (const wchar_t* name : {L"series", L"category", L"values"}) {
      const wchar_t* text = pgvWriterField(w, r, name);
      wchar_t* kept = r->name ? pgvKeptValue(w, (std::wstring(r->name) + L"." + name).c_str()) : nullptr;
      if ((text && *text) || kept) pgvWriterQuoted(w, name, text ? text : L"");
      if (kept) KcPoolFree(w->pool, kept);
    }
  }
  const wchar_t* title = GveGraphGetTitle(graph);
  if (title && *title) GraphValue(out, L"title", title);
  if (GveGraphGetLegend(graph, &value) == 0) GraphNumber(out, L"legend", pgvGraphLegend(value));
  // The display attributes of the graph's text parts as the graph holds them.
  WriteGraphDispAttr(out, graph, L"title.dispattr.", 1);
  WriteGraphDispAttr(out, graph, L"pie.dispattr.", 9);
  WriteGraphDispAttr(out, graph, L"legend.dispattr.", 8);
  static const wchar_t* const kAxes[3] = {L"series.", L"category.", L"values."};
  // The axis text and axis label parts of the series, category and values axes.
  static const int kAxisText[3] = {5, 6, 7};
  static const int kAxisLabel[3] = {2, 3, 4};
  for (int axis = 0; axis < 3; ++axis) {
    WriteGraphAxis(out, graph, kAxes[axis], axis);
    WriteGraphDispAttr(out, graph, (std::wstring(kAxes[axis]) + L"dispattr.").c_str(), kAxisText[axis]);
    WriteGraphDispAttr(out, graph, (std::wstring(kAxes[axis]) + L"labeldispattr.").c_str(), kAxisLabel[axis]);
  }
}

// A graph: its place and common attributes from the painter; its settings, axes and text
// parts from the graph its gob shows (the property list changes them there), those the
// report leaves out only where they changed since the load; the data expressions from the
// graph's record.
void WriteGraph(GvSourceWriter* w, KXDrawGob* gob, const GvControlRecord* r, const Place& place) {
  HWND canvas = w->painter->canvas;
  void* graph = r->name ? kxDrawGraphGetHandle(canvas, gob) : nullptr;
  if (!graph) return;
  pgvWriterFormat(w, L"graph(band=%ls ", place.band);
  Position(w, r, pgvControlRect(w, gob, r), place);
  pgvWriteTooltip(w, gob, r);
  TabSequence(w, canvas, gob, r);
  Enabled(w, r, 0x40);
  Focus(w, r);
  pgvWriteCommonAttrs(w, r);
  std::map<std::wstring, std::wstring> loaded;
  if (void* asLoaded = kxDrawGraphGetLoaded(canvas, gob)) {
    GraphOut from{w, r, &loaded, nullptr};
    WriteGraphSettings(from, asLoaded, gob);
  }
  GraphOut out{w, r, nullptr, loaded.empty() ? nullptr : &loaded};
  WriteGraphSettings(out, graph, gob);
  Accessibility(w, r);
  pgvWriterAppend(w, L")\r\n");
}

// The text form's writer of a kind over the walk's visit: the band by its source name.
template <void (*Write)(GvSourceWriter*, KXDrawGob*, const GvControlRecord*, const Place&)>
void Visit(GvSourceWriter* w, const GvControlVisit& visit) {
  Place place;
  pgvWriterBandName(w, visit.band, place.band, 64);
  place.start = visit.start;
  Write(w, visit.gob, visit.record, place);
}

const GvControlForm kTextForm = {
    Visit<WriteText>,    Visit<WriteColumn>,    Visit<WriteShape>,     Visit<WriteLine>, Visit<WritePicture>,
    Visit<WriteCompute>, Visit<WriteTableBlob>, Visit<WriteNested>,    Visit<WriteOle>,  Visit<WriteButton>,
    Visit<WriteGraph>,   Visit<WriteGroupBox>,  Visit<WriteInkPicture>};

}  // namespace

int pgvGraphTypeCode(int t) {
  if (t >= 0 && t <= 13) return t + 1;
  if (t == 14) return 17;
  if (t == 15 || t == 16) return t;
  return 7;
}

void pgvWriteControls(GvSourceWriter* w, KXDrawGob* first) {
  if (!w || !w->painter || !w->painter->canvas) return;
  pgvWalkControls(w, first, kTextForm);
  pgvWriteKeptNestedReports(w);
}

void pgvWriteKeptNestedReports(GvSourceWriter* w) {
  HWND canvas = w->painter->canvas;
  if (!pgvKeptMayNestReports(w)) return;
  wchar_t* objects = pgvKeptValue(w, L"gridvale.objects");
  if (!objects) return;
  // The names of the report kept at load, separated by TABs: pgvKeptValue cut them at the
  // first, so they are asked for whole.
  KcPoolFree(w->pool, objects);
  GveObject* kept = w->kept;
  wchar_t* all = kept ? GveDescribe(kept, L"gridvale.objects") : nullptr;
  const std::wstring names = all ? all : L"";
  GveFreeString(all);
  for (size_t start = 0; start < names.size();) {
    size_t end = names.find(L'\t', start);
    if (end == std::wstring::npos) end = names.size();
    const std::wstring name = names.substr(start, end - start);
    start = end + 1;
    if (name.empty()) continue;
    wchar_t* type = pgvKeptValue(w, (name + L".type").c_str());
    const bool nested = type && wcscmp(type, L"report") == 0;
    if (type) KcPoolFree(w->pool, type);
    if (!nested) continue;
    // A nested report the canvas shows is written with the controls.
    bool shown = false;
    for (KXDrawGob* gob = kxDrawGetGobFirst(canvas); gob && !shown; gob = kxDrawGetGobNext(canvas, gob)) {
      const auto* r = static_cast<const GvControlRecord*>(kxDrawGetUserData(canvas, gob));
      shown = r && r->kind == GV_KIND_REPORT && r->name && _wcsicmp(r->name, name.c_str()) == 0;
    }
    if (shown) continue;
    wchar_t* band = pgvKeptValue(w, (name + L".band").c_str());
    pgvWriterFormat(w, L"report(band=%ls ", band ? band : L"detail");
    if (band) KcPoolFree(w->pool, band);
    static const wchar_t* const kQuoted[] = {L"x", L"y", L"height", L"width", L"border", L"dataobject", L"criteria"};
    KeptAttributes(w, name, kQuoted, sizeof kQuoted / sizeof kQuoted[0]);
    // The argument list stands as the engine gives it: a list, not a quoted text.
    wchar_t* arguments = pgvKeptValue(w, (name + L".nest_arguments").c_str());
    if (arguments && arguments[0] == L'(') pgvWriterFormat(w, L"nest_arguments=%ls ", arguments);
    if (arguments) KcPoolFree(w->pool, arguments);
    static const wchar_t* const kFlags[] = {L"newpage", L"trail_footer", L"height.autosize"};
    for (const wchar_t* flag : kFlags) {
      wchar_t* value = pgvKeptValue(w, (name + L"." + flag).c_str());
      if (value && (_wcsicmp(value, L"yes") == 0 || wcscmp(value, L"1") == 0)) pgvWriterFormat(w, L"%ls=yes ", flag);
      if (value) KcPoolFree(w->pool, value);
    }
    if (iswalpha(name[0]) && name.compare(0, 4, L"obj_") != 0) pgvWriterFormat(w, L"name=%ls ", name.c_str());
    pgvWriterAppend(w, L")\r\n");
  }
}
