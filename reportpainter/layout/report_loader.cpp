// Loading a report onto the canvas through the element walk: report-level attributes,
// bands with their bar texts, group levels, and the controls of every band.
#include "layout/report_loader.h"

#include <emmintrin.h>

#include <cstdint>
#include <cstdlib>
#include <cwchar>
#include <cwctype>
#include <string>

#include "canvas/canvas_module.h"
#include "canvas/kxdraw.h"
#include "gvengine/gve_graph.h"
#include "gvengine/gve_walk.h"
#include "kxcommon/kc_list.h"
#include "layout/column_controls.h"
#include "layout/control_kinds.h"
#include "layout/control_record.h"
#include "layout/crosstab_parse.h"
#include "layout/editable_session.h"
#include "layout/expression_check.h"
#include "layout/nested_refresh.h"
#include "layout/nested_reports.h"
#include "layout/data_definition.h"
#include "layout/graph_settings.h"
#include "layout/ole_objects.h"
#include "layout/layout_writer.h"
#include "layout/painter_services.h"
#include "layout/painter_utils.h"
#include "layout/registered_services.h"
#include "layout/report_records.h"

namespace {

// The load state of one load.
struct LoadState {
  // The pool, canvas and layout that the load fills. The helpers below reach all three through
  // this pointer, and pgvLoadReport sets it before any of them runs.
  GvPainterContext* context;
  GveWalk* walk;
  // LoadBandsAndControls sets this before it creates the items of a band. It can be null when the
  // canvas did not make the section, which is why CreateControl tests the detail band for null
  // before comparing with it.
  KXDrawBand* band;  // the current band, or a layer pseudo-handle
  int origin;        // y of the band's top in report units
  // The graph created last. A graph-only report (style 3) shows this one alone, so with several
  // graphs in the source the last one made wins; null means that none was made.
  KXDrawGob* lastGraph;
  // The same for OLE controls, used for style 6.
  KXDrawGob* lastOle;
};

// A string of the module's resources, at most 256 characters. An id without a string gives an
// empty text, so callers can append to the result or hand it on without a test.
std::wstring LoadText(UINT id) {
  wchar_t text[257] = L"";
  if (LoadStringW(kxgvd::Module(), id, text, 256) <= 0) text[0] = L'\0';
  return text;
}

// The resource string is itself the format and has to hold at most one integer placeholder, since
// one number is all that is passed. _snwprintf writes no end mark when the result fills the
// buffer, so the last element is set by hand.
std::wstring Format(UINT id, int number) {
  wchar_t text[300] = L"";
  _snwprintf(text, 299, LoadText(id).c_str(), number);
  text[299] = L'\0';
  return text;
}

// Copies into the context's pool, and null stays null, so an absent attribute remains
// distinguishable from an empty one. The copy is released with Free below.
wchar_t* Dup(GvPainterContext* context, const wchar_t* text) {
  return text ? KcPoolStrDup(context->pool, text, context->subPool) : nullptr;
}

// Takes the pointer by reference and clears it, so a second call on the same field does nothing.
// The load and the teardown both rely on this for fields that may already be released.
void Free(GvPainterContext* context, wchar_t*& text) {
  if (text) KcPoolFree(context->pool, text);
  text = nullptr;
}

// The background description of twelve attribute texts.
KXDrawBackground BackgroundOf(const wchar_t* const texts[12]) {
  // Reads the texts by position, so the caller's array must follow the order of kBackgroundNames.
  // A null text takes the default written beside it, whereas a text without digits counts as 0.
  // Only numbers are kept, so the texts are not needed after the return.
  KXDrawBackground background{};
  background.brushMode = static_cast<int16_t>(pgvAttributeNumber(texts[0], 0));
  background.color = static_cast<uint32_t>(pgvAttributeNumber(texts[1], 0x20000000));
  background.transparency = static_cast<int16_t>(pgvAttributeNumber(texts[2], 0));
  background.gradientColor = static_cast<uint32_t>(pgvAttributeNumber(texts[3], 8421504));
  background.gradientTransparency = static_cast<int16_t>(pgvAttributeNumber(texts[4], 0));
  background.gradientAngle = static_cast<int16_t>(pgvAttributeNumber(texts[5], 0));
  background.gradientRepetitionMode = static_cast<int16_t>(pgvAttributeNumber(texts[6], 0));
  background.gradientRepetitionCount = pgvAttributeNumber(texts[7], 0);
  background.gradientRepetitionLength = pgvAttributeNumber(texts[8], 100);
  background.gradientFocus = static_cast<int16_t>(pgvAttributeNumber(texts[9], 0));
  background.gradientScale = static_cast<int16_t>(pgvAttributeNumber(texts[10], 100));
  background.gradientSpread = static_cast<int16_t>(texts[10] ? pgvAttributeNumber(texts[11], 0) : 100);
  return background;
}

// The position is the contract here: BackgroundOf reads its texts by these indexes, and NewRecord
// stores the expression of entry i in `expressions[i]`. Reordering the names means changing
// BackgroundOf too.
const wchar_t* const kBackgroundNames[12] = {L"background.brushmode",
                                             L"background.color",
                                             L"background.transparency",
                                             L"background.gradient.color",
                                             L"background.gradient.transparency",
                                             L"background.gradient.angle",
                                             L"background.gradient.repetition.mode",
                                             L"background.gradient.repetition.count",
                                             L"background.gradient.repetition.length",
                                             L"background.gradient.focus",
                                             L"background.gradient.scale",
                                             L"background.gradient.spread"};

// The tooltip attributes in the order of the canvas's tooltip block, with their defaults.
const struct {
  // One row of the table: the attribute to ask for, and the number the tooltip block takes when
  // the report leaves the attribute out.
  const wchar_t* name;
  int fallback;
} kTooltip[GV_TOOLTIP_TEXTS] = {{L"tooltip.backcolor", 0x8000018},
                                {L"tooltip.delay.initial", 0},
                                {L"tooltip.delay.visible", 32000},
                                {L"tooltip.enabled", 0},
                                {L"tooltip.hasclosebutton", 0},
                                {L"tooltip.icon", 0},
                                {L"tooltip.isbubble", 0},
                                {L"tooltip.maxwidth", 0},
                                {L"tooltip.textcolor", 0x8000017},
                                {L"tooltip.tip", 0},
                                {L"tooltip.title", 0},
                                {L"tooltip.transparency", 0}};
// The rows of the two entries that are texts rather than numbers; NewRecord treats them apart by
// these positions. Inserting a row into kTooltip above them means moving these values as well.
const int kTooltipTip = 9, kTooltipTitle = 10;

// ---- Report-level attributes and the canvas.

// A text attribute's value cut to the room of `out` (count characters with the end).
void CopyCut(const wchar_t* text, wchar_t* out, size_t count) {
  // The output is emptied before the tests, so an absent or unkept attribute leaves an empty text
  // and not what the buffer held before.
  out[0] = L'\0';
  // "?" and "!" are the engine's answers for an attribute it does not keep.
  if (!text || wcscmp(text, L"?") == 0 || wcscmp(text, L"!") == 0) return;
  // The test on `i + 1` keeps one element for the end mark: with a count of 32 at most 31
  // characters are copied. A TAB ends the value early, because what follows it is the attribute's
  // expression.
  size_t i = 0;
  for (; i + 1 < count && text[i] && text[i] != L'\t'; ++i) out[i] = text[i];
  out[i] = L'\0';
}

// LoadReportSettings stores the flag of entry i in `printFlags[i]`, so this order is also the
// layout of that array and has to change together with its readers.
const wchar_t* const kPrintFlags[9] = {L"print.prompt",           L"print.buttons",    L"print.preview.buttons",
                                       L"print.overrideprintjob", L"print.cliptext",   L"print.collate",
                                       L"print.preview.outline",  L"print.background", L"print.preview.background"};

// The report's attributes every load reads, asked of the walk together before they are read
// one by one: a describe call each would cost more than the rest of their reading.
const wchar_t* const kReportSettings[] = {L"processing",
                                          L"units",
                                          L"rows_per_detail",
                                          L"row.resize",
                                          L"pointer",
                                          L"timer_interval",
                                          L"print.documentname",
                                          L"print.orientation",
                                          L"print.margin.left",
                                          L"print.margin.right",
                                          L"print.margin.top",
                                          L"print.margin.bottom",
                                          L"print.paper.size",
                                          L"print.paper.source",
                                          L"print.prompt",
                                          L"print.buttons",
                                          L"print.preview.buttons",
                                          L"print.overrideprintjob",
                                          L"print.cliptext",
                                          L"print.collate",
                                          L"print.preview.outline",
                                          L"print.background",
                                          L"print.preview.background",
                                          L"print.columns",
                                          L"print.columns.width",
                                          L"label.name",
                                          L"label.width",
                                          L"label.height",
                                          L"label.rows",
                                          L"label.rows.spacing",
                                          L"label.columns",
                                          L"label.columns.spacing",
                                          L"label.topdown",
                                          L"label.sheet",
                                          L"label.shape",
                                          L"label.ellipse_height",
                                          L"label.ellipse_width",
                                          L"ole.client.class",
                                          L"ole.client.name",
                                          L"grid.lines",
                                          L"hidegrayline",
                                          L"grid.columnmove",
                                          L"selected.mouse",
                                          L"showbackcoloronxp"};
// Those of the canvas's background, read for every report but a rich-text one.
const wchar_t* const kReportBackground[] = {L"color",
                                            L"brushmode",
                                            L"transparency",
                                            L"gradient.color",
                                            L"gradient.transparency",
                                            L"gradient.angle",
                                            L"gradient.focus",
                                            L"gradient.scale",
                                            L"gradient.spread",
                                            L"gradient.repetition.mode",
                                            L"gradient.repetition.count",
                                            L"gradient.repetition.length",
                                            L"picture.file",
                                            L"picture.mode",
                                            L"picture.scale.x",
                                            L"picture.scale.y",
                                            L"picture.clip.left",
                                            L"picture.clip.right",
                                            L"picture.clip.top",
                                            L"picture.clip.bottom",
                                            L"picture.blur",
                                            L"picture.transparency"};

// Asks the walk for the report attributes of the list together: later reads find the answers
// kept.
template <size_t N>
void AskReportAttributes(GveWalk* walk, const wchar_t* const (&attributes)[N]) {
  // The answers themselves are thrown away. The call is made for its effect on the walk, and each
  // attribute is read again by name afterwards; a name missing from a list still works, only at
  // the price of a separate ask.
  const wchar_t* answers[N] = {};
  GveWalkReportAttributes(walk, attributes, static_cast<int>(N), answers);
}

// Whether the report names its printer: the engine's describe answers the current default
// printer for a report that names none or an empty one, which is no setting of the report's
// own.
bool NamesPrinter(GveWalk* walk) {
  // Decides from the report's source and not from a describe answer, by looking for the printer
  // attribute on the line that opens the report. LoadReportSettings reads the printer's name only
  // when this gives true; otherwise the name stays empty.
  const wchar_t* syntax = GveWalkSyntax(walk);
  if (!syntax) syntax = L"";
  // ASCII letters folded inline: the run-time's towlower takes a locale lookup a character.
  auto fold = [](wchar_t c) {
    // Adding 32 turns an ASCII capital into its small letter: 65 ('A') becomes 97 ('a').
    return c < 0x80 ? (c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c + 32) : c) : static_cast<wchar_t>(towlower(c));
  };
  // The first line (or the text's start) that begins "gridvale" in any case: only that line
  // is folded, not the whole source, and the source is read no further than that line.
  auto begins = [&](const wchar_t* at) {
    static const wchar_t kWord[] = L"gridvale";
    // Eight is the length of the word. The test for a zero character stops the comparison at the
    // end of a short text, before anything beyond it is read.
    for (size_t i = 0; i < 8; ++i)
      if (!at[i] || fold(at[i]) != kWord[i]) return false;
    return true;
  };
  const wchar_t* start = nullptr;
  if (begins(syntax)) {
    start = syntax;
  } else {
    // Each newline is a candidate, and the word has to stand directly behind it. `start` is then
    // the newline itself, not the first letter, which the search for the line's end must allow
    // for.
    for (const wchar_t* at = std::wcschr(syntax, L'\n'); at; at = std::wcschr(at + 1, L'\n'))
      if (begins(at + 1)) {
        start = at;
        break;
      }
  }
  // A source without such a line names no printer.
  if (!start) return false;
  // The search begins one character on because `start` may point at the newline before the line.
  // Searching from `start` would find that same newline and give an empty line.
  const wchar_t* end = std::wcschr(start + 1, L'\n');
  std::wstring line = end ? std::wstring(start, end) : std::wstring(start);
  // The whole line is folded once, so the keys below can be plain small letters whatever case the
  // source uses.
  for (wchar_t& c : line) c = fold(c);
  // The blank or the parenthesis in front belongs to the key, so an attribute whose longer name
  // merely ends in the same letters does not match.
  for (const wchar_t* key : {L" print.printername=", L"(print.printername="}) {
    const size_t at = line.find(key);
    if (at == std::wstring::npos) continue;
    const size_t value = at + std::wcslen(key);
    // The first key found decides. A value of two quotes, a blank, or a closing parenthesis right
    // after the equals sign counts as no name: `print.printername=""` gives false,
    // `print.printername="Front desk"` gives true. The size test covers a line that ends at the
    // equals sign.
    return value < line.size() && line.compare(value, 2, L"\"\"") != 0 && line[value] != L' ' && line[value] != L')';
  }
  return false;
}

// The print, label, OLE and grid settings and the context's flags from the report.
void LoadReportSettings(LoadState& state) {
  // Rebuilds the settings of the context from nothing, so no value of the report loaded before can
  // remain. The attributes are expected to have been asked together already; this reads them one
  // by one.
  GvPainterContext* context = state.context;
  GveWalk* walk = state.walk;
  GvReportSettings& r = context->report;
  // The three pool texts must go before the memset below, which would wipe the only pointers to
  // them.
  Free(context, r.labelName);
  Free(context, r.oleClientClass);
  Free(context, r.oleClientName);
  memset(&r, 0, sizeof r);
  auto text = [&](const wchar_t* name) { return GveWalkReportAttribute(walk, name); };
  // An attribute the report leaves out counts as 0 in these settings. The background further down
  // needs other defaults and therefore has readers of its own.
  auto number = [&](const wchar_t* name) { return pgvAttributeNumber(text(name), 0); };
  // Cuts to 16 bits, for the fields that are that wide. The margins and the column width go
  // through `number` instead and keep 32 bits.
  auto small = [&](const wchar_t* name) { return static_cast<int16_t>(number(name)); };
  r.timerInterval = number(L"timer_interval");
  CopyCut(text(L"print.documentname"), r.documentName, 32);
  // The engine answers the default printer for a report that names none. Without the test that
  // answer would be stored as if it were the report's own choice.
  if (NamesPrinter(walk)) CopyCut(text(L"print.printername"), r.printerName, 64);
  r.orientation = small(L"print.orientation");
  r.marginLeft = number(L"print.margin.left");
  r.marginRight = number(L"print.margin.right");
  r.marginTop = number(L"print.margin.top");
  r.marginBottom = number(L"print.margin.bottom");
  r.paperSize = small(L"print.paper.size");
  r.paperSource = small(L"print.paper.source");
  // Depends on the printer name set above. With no name the default printer is the only choice, so
  // the flag is 1; with a name the report's attribute decides, and a missing attribute means 0.
  r.canUseDefaultPrinter = r.printerName[0] ? pgvAttributeFlag(text(L"print.canusedefaultprinter"), 0) : 1;
  for (int i = 0; i < 9; ++i) r.printFlags[i] = pgvAttributeFlag(text(kPrintFlags[i]), 0);
  r.printColumns = small(L"print.columns");
  r.printColumnsWidth = number(L"print.columns.width");
  // A pool copy that the settings own, like the two OLE texts below. pgvFreeLayout releases them,
  // as does the next run of this function.
  r.labelName = pgvAttributeValue(context, text(L"label.name"));
  r.labelWidth = small(L"label.width");
  r.labelHeight = small(L"label.height");
  r.labelRows = small(L"label.rows");
  r.labelRowsSpacing = small(L"label.rows.spacing");
  r.labelColumns = small(L"label.columns");
  r.labelColumnsSpacing = small(L"label.columns.spacing");
  r.labelTopDown = pgvAttributeFlag(text(L"label.topdown"), 0);
  r.labelSheet = pgvAttributeFlag(text(L"label.sheet"), 0);
  r.labelShape = small(L"label.shape");
  r.labelEllipseHeight = small(L"label.ellipse_height");
  r.labelEllipseWidth = small(L"label.ellipse_width");
  r.oleClientClass = pgvAttributeValue(context, text(L"ole.client.class"));
  r.oleClientName = pgvAttributeValue(context, text(L"ole.client.name"));
  r.gridLines = small(L"grid.lines");
  r.hideGrayLine = pgvAttributeFlag(text(L"hidegrayline"), 0);
  // Only these three flags belong to the report. They are cleared first, so that one set by the
  // previous report does not survive, and the other bits of the context's flags are left alone.
  const uint32_t mine = GVF_COLUMN_MOVE | GVF_SELECT_MOUSE | GVF_BACKCOLOR_XP;
  context->flags &= ~mine;
  if (pgvAttributeFlag(text(L"grid.columnmove"), 0)) context->flags |= GVF_COLUMN_MOVE;
  if (pgvAttributeFlag(text(L"selected.mouse"), 0)) context->flags |= GVF_SELECT_MOUSE;
  if (pgvAttributeFlag(text(L"showbackcoloronxp"), 0) & 1) context->flags |= GVF_BACKCOLOR_XP;
}

// Sets the report-wide state that the rest of the load depends on. It has to run before the bands:
// the style selects what is loaded at all, the units govern the canvas's measures, and the tree
// definition selects the bar texts.
void LoadReportAttributes(LoadState& state) {
  GvPainterContext* context = state.context;
  GveWalk* walk = state.walk;
  AskReportAttributes(walk, kReportSettings);
  context->style = static_cast<int16_t>(pgvAttributeNumber(GveWalkReportAttribute(walk, L"processing"), 0));
  context->units = static_cast<int16_t>(pgvAttributeNumber(GveWalkReportAttribute(walk, L"units"), 0));
  // The default is 1 here and not 0: a report that says nothing has one row to each detail band.
  context->layout->rowsPerDetail = pgvAttributeNumber(GveWalkReportAttribute(walk, L"rows_per_detail"), 1);
  context->layout->rowResize = static_cast<int16_t>(pgvAttributeNumber(GveWalkReportAttribute(walk, L"row.resize"), 0));
  // Owned by the layout record, so pgvFreeLayout releases it with the layout. The expression after
  // a TAB is not part of this copy.
  context->layout->pointer = pgvAttributeValue(context, GveWalkReportAttribute(walk, L"pointer"));
  LoadReportSettings(state);
  pgvLoadReportRecords(context, walk);
  HWND canvas = context->canvas;
  // The canvas gets the units before any position is handed to it or converted by it, because the
  // band loop later asks it to turn pixels into units and back.
  kxDrawSetUnits(canvas, context->units);
  // A rich-text report has no bands or gobs on the canvas. Its background, label shape and tree
  // are skipped, and pgvLoadReport hands it to the rich-text host at the end.
  if (context->style == 7) return;
  // The second batch is asked only here, so a rich-text report does not pay for attributes it
  // never reads.
  AskReportAttributes(walk, kReportBackground);
  auto number = [&](const wchar_t* name, int fallback) {
    return pgvAttributeNumber(GveWalkReportAttribute(walk, name), fallback);
  };
  auto small = [&](const wchar_t* name, int fallback) { return static_cast<int16_t>(number(name, fallback)); };
  KXDrawBackground background{};
  // The canvas has defaults of its own: a missing color here gives 0xFFFFFF, where BackgroundOf
  // gives a control or band 0x20000000.
  background.color = static_cast<uint32_t>(number(L"color", 0xFFFFFF));
  background.brushMode = small(L"brushmode", 0);
  background.transparency = small(L"transparency", 0);
  background.gradientColor = static_cast<uint32_t>(number(L"gradient.color", 8421504));
  background.gradientTransparency = small(L"gradient.transparency", 0);
  background.gradientAngle = small(L"gradient.angle", 0);
  background.gradientFocus = small(L"gradient.focus", 0);
  background.gradientScale = small(L"gradient.scale", 100);
  background.gradientSpread = small(L"gradient.spread", 100);
  background.gradientRepetitionMode = small(L"gradient.repetition.mode", 0);
  background.gradientRepetitionCount = number(L"gradient.repetition.count", 0);
  background.gradientRepetitionLength = number(L"gradient.repetition.length", 100);
  // The canvas copies the picture's file name; an empty name gives none.
  wchar_t* picture = pgvAttributeValue(context, GveWalkReportAttribute(walk, L"picture.file"));
  // The description only borrows the text. An empty name becomes null, which stands for no
  // picture.
  background.pictureFile = picture && picture[0] ? picture : nullptr;
  background.pictureMode = small(L"picture.mode", 0);
  background.pictureScaleX = small(L"picture.scale.x", 100);
  background.pictureScaleY = small(L"picture.scale.y", 100);
  background.pictureClipLeft = small(L"picture.clip.left", 0);
  background.pictureClipRight = small(L"picture.clip.right", 0);
  background.pictureClipTop = small(L"picture.clip.top", 0);
  background.pictureClipBottom = small(L"picture.clip.bottom", 0);
  background.pictureBlur = small(L"picture.blur", 0);
  background.pictureTransparency = small(L"picture.transparency", 0);
  kxDrawSetCanvasBackground(canvas, &background);
  // Must follow kxDrawSetCanvasBackground, since `pictureFile` points into this text until that
  // call has returned.
  Free(context, picture);
  // Puts the canvas back to showing no single control before any control exists. pgvLoadReport
  // calls the same two functions again after the controls are made, this time with the gob, for
  // styles 3 and 6.
  kxDrawGraphOnly(canvas, nullptr);
  kxDrawOleOnly(canvas, nullptr);
  if (context->style == 2) {
    const int shape = pgvAttributeNumber(GveWalkReportAttribute(walk, L"label.shape"), 0);
    // Shape 3 gives mode 1 and shape 5 gives mode 2. Any other number gives mode 3, including the
    // 0 of a report that leaves the shape out.
    const int mode = shape == 3 ? 1 : shape == 5 ? 2 : 3;
    kxDrawLabel(canvas, mode, pgvAttributeNumber(GveWalkReportAttribute(walk, L"label.width"), 0),
                pgvAttributeNumber(GveWalkReportAttribute(walk, L"label.height"), 0),
                pgvAttributeNumber(GveWalkReportAttribute(walk, L"label.ellipse_width"), 0),
                pgvAttributeNumber(GveWalkReportAttribute(walk, L"label.ellipse_height"), 0));
  } else {
    // Every other style passes mode 0 with zero measures, so that a label outline from a report
    // shown earlier on this canvas is not kept.
    kxDrawLabel(canvas, 0, 0, 0, 0, 0);
  }
  // Has to happen before the bands are made, because BarText picks the group texts by whether
  // `context->tree` is set. The definition may come out null, hence the second test.
  if (GveWalkIsTree(walk)) {
    pgvLoadTreeDefinition(context, walk);
    if (context->tree) kxDrawTree(canvas, context->tree->iconAlignment);
  }
}

// ---- Controls.

GvControlRecord* NewRecord(LoadState& state, int item, int kind) {
  // Builds the painter's record for one item: the texts and expressions from the report, and which
  // attributes the report gives at all. The record owns its pool texts. Null is returned only when
  // the pool gives no memory; the gob is made later by CreateControl, which also frees the record
  // when that fails.
  GvPainterContext* context = state.context;
  auto* record = static_cast<GvControlRecord*>(KcPoolAlloc(context->pool, sizeof(GvControlRecord), context->subPool));
  if (!record) return nullptr;
  // The clearing matters for cleanup as well as for defaults: pgvFreeControlRecord releases
  // whatever pointers it finds, so each one not filled below has to be null.
  memset(record, 0, sizeof(GvControlRecord));
  record->kind = static_cast<int16_t>(kind);
  GveWalk* walk = state.walk;
  for (int i = 0; i < GV_BACKGROUND_TEXTS; ++i)
    record->expressions[i] = pgvAttributeExpression(context, GveWalkItemValue(walk, item, kBackgroundNames[i]));
  // The `Given` bits record that an attribute is present, not what it says. With them a value of 0
  // written in the report differs from one left out, which the number alone cannot show.
  if (GveWalkItemValue(walk, item, L"background.mode")) record->backgroundGiven |= GV_RECORD_BK_MODE;
  if (const wchar_t* color = GveWalkItemValue(walk, item, L"background.color")) {
    record->backgroundGiven |= GV_RECORD_BK_COLOR;
    record->backgroundColor = pgvAttributeNumber(color, 0);
  }
  // Pairs each font attribute with its bit. Only presence is noted here; FontOf reads the values
  // when the gob is made.
  const struct {
    const wchar_t* name;
    int32_t bit;
  } fontParts[] = {{L"font.face", GV_RECORD_FONT_FACE},
                   {L"font.height", GV_RECORD_FONT_HEIGHT},
                   {L"font.weight", GV_RECORD_FONT_WEIGHT},
                   {L"font.family", GV_RECORD_FONT_FAMILY},
                   {L"font.pitch", GV_RECORD_FONT_PITCH},
                   {L"font.charset", GV_RECORD_FONT_CHARSET},
                   {L"font.italic", GV_RECORD_FONT_ITALIC},
                   {L"font.underline", GV_RECORD_FONT_UNDERLINE},
                   {L"font.strikethrough", GV_RECORD_FONT_STRIKETHROUGH}};
  for (const auto& part : fontParts)
    if (GveWalkItemValue(walk, item, part.name)) record->fontGiven |= part.bit;
  const struct {
    const wchar_t* name;
    int32_t bit;
  } shapeParts[] = {{L"pen.style", GV_RECORD_PEN_STYLE},     {L"pen.width", GV_RECORD_PEN_WIDTH},
                    {L"pen.color", GV_RECORD_PEN_COLOR},     {L"brush.hatch", GV_RECORD_BRUSH_HATCH},
                    {L"brush.color", GV_RECORD_BRUSH_COLOR}, {L"invert", GV_RECORD_INVERT}};
  // The texts, computed fields, columns, buttons and group boxes have no pen, brush or
  // inversion, the pictures only an inversion: the engine refuses the others, and a refused
  // ask costs a describe call of its own.
  const bool fontKind = kind == GV_KIND_TEXT || kind == GV_KIND_COMPUTE || kind == GV_KIND_COLUMN ||
                        kind == GV_KIND_BUTTON || kind == GV_KIND_GROUPBOX;
  // Asks just what the kind has. For a text or column the loop passes over all entries, for a
  // picture it asks only for `invert`, and for a line or graph it asks for all six.
  for (const auto& part : shapeParts) {
    const bool invert = part.bit == GV_RECORD_INVERT;
    if (fontKind || (kind == GV_KIND_PICTURE && !invert)) continue;
    if (GveWalkItemValue(walk, item, part.name)) record->shapeGiven |= part.bit;
  }
  // The same restriction as in the loop above. For the kinds that are not asked, the width stays
  // at the 0 of the cleared record.
  if (!fontKind && kind != GV_KIND_PICTURE)
    record->penWidth = pgvAttributeNumber(GveWalkItemValue(walk, item, L"pen.width"), 0);
  // A control is visible unless the report says otherwise. For a value such as `0`, a TAB and an
  // expression, `visible` becomes 0 and the text after the TAB goes into `visibleExpression`.
  const wchar_t* visible = GveWalkItemValue(walk, item, L"visible");
  record->visible = visible ? pgvAttributeNumber(visible, 1) : 1;
  record->visibleExpression = pgvAttributeExpression(context, visible);
  // Value and expression come from one answer: the part before the TAB is the tag, the part after
  // it the expression, null when there is no TAB. The pointer below is split in the same way.
  const wchar_t* tag = GveWalkItemValue(walk, item, L"tag");
  record->tag = pgvAttributeValue(context, tag);
  record->tagExpression = pgvAttributeExpression(context, tag);
  const wchar_t* pointer = GveWalkItemValue(walk, item, L"pointer");
  record->pointer = pgvAttributeValue(context, pointer);
  record->pointerExpression = pgvAttributeExpression(context, pointer);
  // A line has two end points instead of a corner and a size, so x1 and y1 fill the position
  // slots.
  record->xExpression =
      pgvAttributeExpression(context, GveWalkItemValue(walk, item, kind == GV_KIND_LINE ? L"x1" : L"x"));
  record->yExpression =
      pgvAttributeExpression(context, GveWalkItemValue(walk, item, kind == GV_KIND_LINE ? L"y1" : L"y"));
  // For a line this slot holds the expression of y2, and the width slot that of x2. Code that uses
  // these two has to look at the kind first, since they are then positions and not measures.
  record->heightExpression =
      pgvAttributeExpression(context, GveWalkItemValue(walk, item, kind == GV_KIND_LINE ? L"y2" : L"height"));
  record->widthExpression =
      pgvAttributeExpression(context, GveWalkItemValue(walk, item, kind == GV_KIND_LINE ? L"x2" : L"width"));
  // Each tooltip attribute is kept twice: its expression for editing, and its constant value in
  // the block that is handed to the canvas's draw calls.
  for (int i = 0; i < GV_TOOLTIP_TEXTS; ++i) {
    const wchar_t* value = GveWalkItemValue(walk, item, kTooltip[i].name);
    record->tooltip[i] = pgvAttributeExpression(context, value);
    // The tip and the title are texts. Their copies belong to the record, and the block refers to
    // those same copies, so they must live as long as the block is in use.
    if (i == kTooltipTip || i == kTooltipTitle) {
      wchar_t* text = pgvAttributeValue(context, value);
      (i == kTooltipTip ? record->tooltipTip : record->tooltipTitle) = text;
      record->tooltipBlock[i] = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(text));
    } else {
      record->tooltipBlock[i] = static_cast<uint32_t>(pgvAttributeNumber(value, kTooltip[i].fallback));
    }
  }
  // Only the kinds that have them are asked for a tab sequence and a height autosize: a
  // failing ask costs a describe call of its own.
  if (pgvKindHasTabOrder(kind))
    record->tabSequence = static_cast<int16_t>(pgvAttributeNumber(GveWalkItemValue(walk, item, L"tabsequence"), 0));
  // Read as a number, so here only digits other than zero switch it on. CreateNestedReport reads
  // the same attributes again with pgvAttributeFlag, which also takes `yes` and `true`.
  if (pgvAttributeNumber(GveWalkItemValue(walk, item, L"resizeable"), 0)) record->flags |= 0x8000;
  if (pgvAttributeNumber(GveWalkItemValue(walk, item, L"moveable"), 0)) record->flags |= 0x4000;
  if ((kind == GV_KIND_TEXT || kind == GV_KIND_COLUMN || kind == GV_KIND_COMPUTE || kind == GV_KIND_TABLEBLOB) &&
      pgvAttributeNumber(GveWalkItemValue(walk, item, L"height.autosize"), 0))
    record->flags |= 0x2000;
  // Comes last, on a record whose common part is complete. CreateControl reads `transparency`,
  // `flagByte` and the kind's fields as soon as NewRecord returns, so the call cannot be put off
  // until after the gob is made.
  pgvLoadKindFields(context, walk, item, record);
  return record;
}

// Gives the record the report's name if it can be registered, else a default one by the kind's
// code. With code 0 there is no default, and the record may stay without a name; the cleanup paths
// test for that.
void NameRecord(LoadState& state, int item, GvControlRecord* record, int defaultCode) {
  const wchar_t* name = GveWalkItemName(state.walk, item);
  // Tells whether the report gave a name, not whether the record has one. It stays 0 when a given
  // name is refused and a default takes its place.
  record->unnamed = !(name && name[0]);
  if (name && name[0] && pgvRegisterControlName(state.context, record, name)) return;
  if (defaultCode > 0) pgvDefaultControlName(state.context, record, defaultCode);
}

// Creates the font attribute of an item. A missing number counts as 0 and a missing face as
// Tahoma.
KXDrawAttribute* FontOf(LoadState& state, int item) {
  GveWalk* walk = state.walk;
  auto number = [&](const wchar_t* name) { return pgvAttributeNumber(GveWalkItemValue(walk, item, name), 0); };
  const wchar_t* faceText = GveWalkItemValue(walk, item, L"font.face");
  std::wstring face = faceText ? faceText : L"Tahoma";
  // An answer with an expression has the form value, TAB, expression; the face is the part before
  // the TAB.
  const size_t tab = face.find(L'\t');
  if (tab != std::wstring::npos) face.resize(tab);
  // A Windows font description has room for 32 characters with the end mark, so 31 is the longest
  // usable face name.
  if (face.size() > 31) face.resize(31);
  return kxDrawFont(state.context->canvas, number(L"font.height"), number(L"font.width"), number(L"font.weight"),
                    number(L"font.italic"), number(L"font.underline"), number(L"font.strikethrough"),
                    number(L"font.charset"), number(L"font.pitch"), number(L"font.family"), face.c_str(), 1);
}

// A background the report leaves out is transparent, as the engine paints it.
KXDrawAttribute* BkOf(LoadState& state, int item) {
  // The defaults apply only when the attribute is missing. A report that gives mode 0 gets 0, not
  // the 1 used for a silent one.
  return kxDrawBkgrnd(
      state.context->canvas, pgvAttributeNumber(GveWalkItemValue(state.walk, item, L"background.mode"), 1),
      static_cast<uint32_t>(pgvAttributeNumber(GveWalkItemValue(state.walk, item, L"background.color"), 0x20000000)));
}

// A pen the report leaves out has style, width and color 0. Only the lines and the closed shapes
// ask for one.
KXDrawAttribute* PenOf(LoadState& state, int item) {
  return kxDrawPen(state.context->canvas, pgvAttributeNumber(GveWalkItemValue(state.walk, item, L"pen.style"), 0),
                   pgvAttributeNumber(GveWalkItemValue(state.walk, item, L"pen.width"), 0),
                   static_cast<uint32_t>(pgvAttributeNumber(GveWalkItemValue(state.walk, item, L"pen.color"), 0)));
}

// Used by rectangles, ellipses and round rectangles; a line takes no brush.
KXDrawAttribute* BrushOf(LoadState& state, int item) {
  return kxDrawBrush(state.context->canvas, pgvAttributeNumber(GveWalkItemValue(state.walk, item, L"brush.hatch"), 0),
                     static_cast<uint32_t>(pgvAttributeNumber(GveWalkItemValue(state.walk, item, L"brush.color"), 0)));
}

// The texts remain the walk's property and are only read here, so there is nothing to free. All
// twelve are gathered first because BackgroundOf picks them by position.
KXDrawBackground GobBackground(LoadState& state, int item) {
  const wchar_t* texts[12];
  for (int i = 0; i < 12; ++i) texts[i] = GveWalkItemValue(state.walk, item, kBackgroundNames[i]);
  return BackgroundOf(texts);
}

// The sequence 32766 is passed to the canvas as 0, while the record keeps 32766 as the report gave
// it. The null test lets callers run this before they check whether the gob was made.
void SetTab(LoadState& state, KXDrawGob* gob, const GvControlRecord* record) {
  if (gob) kxDrawSetTabOrder(state.context->canvas, gob, record->tabSequence == 32766 ? 0 : record->tabSequence);
}

// A control's rectangle on the canvas in report units, with the band's origin already added to top
// and bottom. `valid` is false for a negative width or height.
struct Box {
  int left, top, right, bottom;
  bool valid;
};

// The report measures y from the top of the band, the canvas from its own top. With an origin of
// 200, a control at y 8 with height 56 gets top 208 and bottom 264. On the background and
// foreground layers the origin is 0, so the numbers stay as they are.
Box BoxOf(LoadState& state, int item) {
  GveWalk* walk = state.walk;
  const int x = pgvAttributeNumber(GveWalkItemValue(walk, item, L"x"), 0);
  const int y = pgvAttributeNumber(GveWalkItemValue(walk, item, L"y"), 0);
  const int width = pgvAttributeNumber(GveWalkItemValue(walk, item, L"width"), 0);
  const int height = pgvAttributeNumber(GveWalkItemValue(walk, item, L"height"), 0);
  return {x, y + state.origin, x + width, y + height + state.origin, width >= 0 && height >= 0};
}

// The value without its expression, as a pool copy that the caller has to store in the record or
// free.
wchar_t* ValueCopy(LoadState& state, int item, const wchar_t* attribute) {
  return pgvAttributeValue(state.context, GveWalkItemValue(state.walk, item, attribute));
}

// A text gob standing for a control the canvas does not draw itself.
KXDrawGob* StandIn(LoadState& state, GvControlRecord* record, const Box& box, const wchar_t* text, int border) {
  // The font height is 13 pixels turned into report units, so the caption has the same size on
  // screen whatever units the report uses.
  HWND canvas = state.context->canvas;
  KXDrawAttribute* font = kxDrawFont(canvas, kxDrawGetPYtoLY(canvas, 13), 0, 400, 0, 1, 0, 0, 2, 0, L"Tahoma", 1);
  KXDrawAttribute* bk = kxDrawBkgrnd(canvas, 0, 0xFFFFFF);
  // The format packs two numbers: the border in the upper 16 bits and the alignment, here fixed at
  // 2, in the lower ones. A border of 5 gives 0x50002.
  return kxDrawText(canvas, state.band, record, nullptr, nullptr, nullptr, font, bk, text, 0, (border << 16) | 2,
                    box.left, box.top, box.right, box.bottom, 0, 0);
}

// A nested report's part of its record, the report it names opened for its declared
// arguments, and its placeholder gob; null when the gob is not made.
KXDrawGob* CreateNestedReport(LoadState& state, int item, GvControlRecord* record, const Box& box) {
  // Fills the nested part, then makes the gob. On a null return nothing is undone here:
  // CreateControl frees the record, and the nested part with it.
  GvPainterContext* context = state.context;
  HWND canvas = context->canvas;
  GveWalk* walk = state.walk;
  auto* nested = static_cast<GvNestedReport*>(KcPoolAlloc(context->pool, sizeof(GvNestedReport), context->subPool));
  if (!nested) return nullptr;
  memset(nested, 0, sizeof(GvNestedReport));
  // Attached at once, while still empty, so that pgvFreeControlRecord finds and frees it if a
  // later step fails. The memset before makes its pointers null until they are filled.
  record->nested = nested;
  nested->dataObject = ValueCopy(state, item, L"dataobject");
  nested->criteria = ValueCopy(state, item, L"criteria");
  const wchar_t* arguments = GveWalkItemValue(walk, item, L"nest_arguments");
  // A `?` is the engine's answer for an attribute it does not keep, so it must not be parsed as a
  // list of arguments.
  if (arguments && wcscmp(arguments, L"?") != 0) nested->arguments = pgvNestArgumentTexts(context, arguments);
  auto flag = [&](const wchar_t* name) { return pgvAttributeFlag(GveWalkItemValue(walk, item, name), 0); };
  // The bits of `flagByte` have their meaning by kind. Here 0x80, 0x40 and 0x20 are the page,
  // footer and background flags and 0x10 is `enabled`; for a button or a column the same bits
  // stand for other attributes.
  if (flag(L"newpage")) record->flagByte |= 0x80;
  if (flag(L"trail_footer")) record->flagByte |= 0x40;
  if (flag(L"showbackground")) record->flagByte |= 0x20;
  if (flag(L"height.autosize")) record->flags |= GV_RECORD_HEIGHT_AUTOSIZE;
  if (flag(L"moveable")) record->flags |= GV_RECORD_MOVEABLE;
  if (flag(L"resizeable")) record->flags |= GV_RECORD_RESIZEABLE;
  // A report that cannot be opened keeps its control, without declared arguments.
  GveObject* report = nullptr;
  // The report is opened only to learn which arguments it declares. They are copied before the
  // window and the report object are destroyed, and both are destroyed here because nothing else
  // keeps them.
  if (HWND control = pgvCreateNestedReportControl(context, nested->dataObject, &report)) {
    nested->declared = pgvCopyNestedArguments(context, report);
    DestroyWindow(control);
    GveDestroyObject(report);
  }
  const wchar_t* enabled = GveWalkItemValue(walk, item, L"enabled");
  record->enabledExpression = pgvAttributeExpression(context, enabled);
  // Enabled unless the report says otherwise: a missing attribute gives the fallback 1.
  if (pgvAttributeFlag(enabled, 1)) record->flagByte |= 0x10;
  record->tabSequence = static_cast<int16_t>(pgvAttributeNumber(GveWalkItemValue(walk, item, L"tabsequence"), 0));
  KXDrawGob* gob = kxDrawReport(canvas, state.band, record, record->tooltipBlock, nullptr, box.left, box.top, box.right,
                                box.bottom, nested->dataObject);
  // The record, its nested part and the name are still held by the caller, which releases all
  // three.
  if (!gob) return nullptr;
  // The accent is set only for a border the report gives. The value is read as a decimal number
  // and its fraction dropped, so `2.7` would give 2.
  if (const wchar_t* border = GveWalkItemValue(walk, item, L"border"))
    kxDrawSetTextAccent(canvas, gob, static_cast<int32_t>(pgvAttributeDouble(border, 0)), 0);
  SetTab(state, gob, record);
  return gob;
}

// Turns one item of the walk into a record and a gob on the current band. Each case makes the
// record, names it and then draws. The common end either undoes the record when no gob came out or
// notes how the control looked when loaded. A case that returns early leaves nothing behind.
void CreateControl(LoadState& state, int item) {
  GvPainterContext* context = state.context;
  HWND canvas = context->canvas;
  GveWalk* walk = state.walk;
  const int kind = GveWalkItemKind(walk, item);
  // Items of other kinds are skipped without a record or a name.
  if (kind < 0 || kind > 16) return;
  // A line has end points, the shapes no border, only texts an alignment.
  const bool shape =
      kind == GVE_ITEM_LINE || kind == GVE_ITEM_RECTANGLE || kind == GVE_ITEM_ELLIPSE || kind == GVE_ITEM_ROUNDRECT;
  // A line has no x, y, width and height to ask for, so it gets an empty placeholder box and reads
  // its end points in its own case.
  const Box box = kind == GVE_ITEM_LINE ? Box{0, 0, 0, 0, true} : BoxOf(state, item);
  auto color = [&](const wchar_t* name, uint32_t fallback) {
    return static_cast<uint32_t>(pgvAttributeNumber(GveWalkItemValue(walk, item, name), static_cast<int>(fallback)));
  };
  // The shapes are not asked for a border, as they have none.
  const int border = shape ? 0 : pgvAttributeNumber(GveWalkItemValue(walk, item, L"border"), 0);
  const int alignment = kind == GVE_ITEM_TEXT || kind == GVE_ITEM_COLUMN || kind == GVE_ITEM_COMPUTE
                            ? pgvAttributeNumber(GveWalkItemValue(walk, item, L"alignment"), 0)
                            : 0;
  KXDrawGob* gob = nullptr;
  GvControlRecord* record = nullptr;
  switch (kind) {
    case GVE_ITEM_TEXT:
    case GVE_ITEM_COMPUTE:
    case GVE_ITEM_BUTTON:
    case GVE_ITEM_GROUPBOX: {
      // A text, computed field, button or group box with a negative width or height is left out
      // before a record exists, so there is nothing to undo.
      if (!box.valid) return;
      // The walk's item kinds and the painter's record kinds are separate numberings, so the kind
      // has to be translated and not cast.
      const int painterKind = kind == GVE_ITEM_TEXT      ? GV_KIND_TEXT
                              : kind == GVE_ITEM_COMPUTE ? GV_KIND_COMPUTE
                              : kind == GVE_ITEM_BUTTON  ? GV_KIND_BUTTON
                                                         : GV_KIND_GROUPBOX;
      record = NewRecord(state, item, painterKind);
      if (!record) return;
      // The last argument selects the default name for an unnamed control, one code for each kind.
      NameRecord(state, item, record,
                 kind == GVE_ITEM_TEXT      ? 8
                 : kind == GVE_ITEM_COMPUTE ? 1
                 : kind == GVE_ITEM_BUTTON  ? 7
                                            : 6);
      // For a computed field this answer serves only for `kindTexts[0]` below. The text shown
      // comes from pgvComputeExpression, which can also find the expression in the source when the
      // walk gives none.
      const wchar_t* textAttribute = GveWalkItemValue(walk, item, kind == GVE_ITEM_COMPUTE ? L"expression" : L"text");
      wchar_t* text = kind == GVE_ITEM_COMPUTE ? pgvComputeExpression(context, walk, item)
                                               : pgvAttributeValue(context, textAttribute);
      record->kindTexts[0] = pgvAttributeExpression(context, textAttribute);
      // A second copy on purpose: the first ends up in `kindTexts[1]`, and pgvFreeControlRecord
      // frees both fields. One shared pointer would be released twice.
      if (kind == GVE_ITEM_COMPUTE) record->source = Dup(context, text);
      const KXDrawBackground background = GobBackground(state, item);
      // The draw calls take the transparency by address. They get a local copy, so the record's
      // value is not exposed to them.
      int32_t transparency = record->transparency;
      KXDrawAttribute* font = FontOf(state, item);
      KXDrawAttribute* bk = BkOf(state, item);
      const uint32_t textColor = color(L"color", 0);
      if (kind == GVE_ITEM_BUTTON) {
        gob = kxDrawButton(canvas, state.band, record, &background, record->tooltipBlock, &transparency, font, bk,
                           text ? text : L"", textColor, border << 16, box.left, box.top, box.right, box.bottom, 0,
                           pgvAttributeNumber(GveWalkItemValue(walk, item, L"action"), 0),
                           pgvAttributeNumber(GveWalkItemValue(walk, item, L"htextalign"), 0),
                           pgvAttributeNumber(GveWalkItemValue(walk, item, L"vtextalign"), 0),
                           pgvKindField(record, L"filename"), (record->flagByte & 0x80) ? 1 : 0,
                           (record->flagByte & 0x40) ? 1 : 0, (record->flagByte & 0x20) ? 1 : 0,
                           (record->flagByte & 0x10) ? 1 : 0);
      } else if (kind == GVE_ITEM_GROUPBOX) {
        gob = kxDrawGroupBox(canvas, state.band, record, &background, record->tooltipBlock, &transparency, font, bk,
                             text ? text : L"", textColor, border << 16, box.left, box.top, box.right, box.bottom,
                             (record->flagByte & 0x80) ? 1 : 0);
      } else {
        if (kind == GVE_ITEM_COMPUTE) {
          record->borderValue = static_cast<int16_t>(border);
          record->alignment = static_cast<int16_t>(alignment);
          // In these three styles a computed field in the detail band also gets a layout column
          // spanning its left and right edges. The null test is needed because a section the
          // canvas refused would leave both sides null, and they would compare equal.
          if ((context->style == 1 || context->style == 4 || context->style == 9) && context->layout->detail &&
              state.band == context->layout->detail)
            record->layoutColumn = kxDrawColumn(canvas, box.left, box.right, 0);
        }
        // Border above, alignment below: border 2 with alignment 1 gives 0x20001. A computed field
        // passes only the border here and keeps its alignment in the record, set just before.
        const int32_t format = kind == GVE_ITEM_COMPUTE ? (border << 16) : ((border << 16) | (alignment & 0xFFFF));
        gob = kxDrawText(canvas, state.band, record, &background, record->tooltipBlock, &transparency, font, bk,
                         text ? text : L"", textColor, format, box.left, box.top, box.right, box.bottom, 0,
                         kind == GVE_ITEM_COMPUTE);
      }
      // Stored whether or not a gob was made, so that the failure path below releases the text
      // along with the record.
      record->kindTexts[1] = text;  // the text as loaded
      // Group boxes are left out of the tab order.
      if (kind != GVE_ITEM_GROUPBOX) SetTab(state, gob, record);
      break;
    }
    case GVE_ITEM_COLUMN: {
      if (!box.valid) return;
      record = NewRecord(state, item, GV_KIND_COLUMN);
      if (!record) return;
      // Code 0: a column without a name of its own gets no default one.
      NameRecord(state, item, record, 0);
      record->source = ValueCopy(state, item, L"id");
      // Ids count from 1 and the index from 0, so id 3 gives index 2. A missing id counts as 0 and
      // gives -1.
      record->columnIndex = static_cast<int16_t>(pgvAttributeNumber(record->source, 0) - 1);
      record->borderValue = static_cast<int16_t>(border);
      record->alignment = static_cast<int16_t>(alignment);
      // One call gives two results: the edit style, and through the pointer the number of columns
      // across.
      record->editStyle = pgvColumnEditStyle(walk, item, &record->columnsAcross);
      // For a column the bit 0x10 means right to left, unlike in a nested report's record.
      if (pgvAttributeFlag(GveWalkItemValue(walk, item, L"righttoleft"), 0)) record->flagByte |= 0x10;
      const KXDrawBackground background = GobBackground(state, item);
      int32_t transparency = record->transparency;
      // The control keeps its rectangle; in the grid styles its layout column lies over it.
      GvColumnRequest request{};
      // The request points at locals of this case, the background and the transparency, and is
      // therefore good only for the one call below.
      request.context = context;
      request.band = state.band;
      request.record = record;
      request.background = &background;
      request.tooltip = record->tooltipBlock;
      request.transparency = &transparency;
      request.font = FontOf(state, item);
      request.bk = BkOf(state, item);
      request.textColor = color(L"color", 0);
      request.x = box.left;
      request.y = box.top;
      // This request wants a size where the draw calls of the other kinds want the right and
      // bottom edges. BoxOf has added the origin to both top and bottom, so the difference is the
      // report's own height.
      request.width = box.right - box.left;
      request.height = box.bottom - box.top;
      request.positioning = 0;
      gob = pgvCreateColumnControl(&request);
      break;
    }
    case GVE_ITEM_LINE: {
      record = NewRecord(state, item, GV_KIND_LINE);
      if (!record) return;
      NameRecord(state, item, record, 10);
      const KXDrawBackground background = GobBackground(state, item);
      // Only the y values are moved by the band's origin: y1 of 4 in a band that starts at 120 is
      // drawn at 124, while x1 and x2 stay unchanged.
      gob = kxDrawLine(canvas, state.band, record, &background, record->tooltipBlock, PenOf(state, item),
                       BkOf(state, item), pgvAttributeNumber(GveWalkItemValue(walk, item, L"x1"), 0),
                       pgvAttributeNumber(GveWalkItemValue(walk, item, L"y1"), 0) + state.origin,
                       pgvAttributeNumber(GveWalkItemValue(walk, item, L"x2"), 0),
                       pgvAttributeNumber(GveWalkItemValue(walk, item, L"y2"), 0) + state.origin);
      break;
    }
    case GVE_ITEM_RECTANGLE:
    case GVE_ITEM_ELLIPSE:
    case GVE_ITEM_ROUNDRECT: {
      // The engine's ellipse is the painter's oval; the other two keep their names.
      const int painterKind = kind == GVE_ITEM_RECTANGLE ? GV_KIND_RECTANGLE
                              : kind == GVE_ITEM_ELLIPSE ? GV_KIND_OVAL
                                                         : GV_KIND_ROUNDRECT;
      record = NewRecord(state, item, painterKind);
      if (!record) return;
      NameRecord(state, item, record, kind == GVE_ITEM_RECTANGLE ? 12 : kind == GVE_ITEM_ELLIPSE ? 11 : 13);
      const KXDrawBackground background = GobBackground(state, item);
      KXDrawAttribute* pen = PenOf(state, item);
      KXDrawAttribute* bk = BkOf(state, item);
      KXDrawAttribute* brush = BrushOf(state, item);
      if (kind == GVE_ITEM_RECTANGLE)
        gob = kxDrawRect(canvas, state.band, record, &background, record->tooltipBlock, pen, bk, brush, box.left,
                         box.top, box.right, box.bottom);
      else if (kind == GVE_ITEM_ELLIPSE)
        gob = kxDrawEllipse(canvas, state.band, record, &background, record->tooltipBlock, pen, bk, brush, box.left,
                            box.top, box.right, box.bottom);
      else
        gob = kxDrawRoundRect(canvas, state.band, record, &background, record->tooltipBlock, pen, bk, brush, box.left,
                              box.top, box.right, box.bottom,
                              pgvAttributeNumber(GveWalkItemValue(walk, item, L"ellipsewidth"), 0),
                              pgvAttributeNumber(GveWalkItemValue(walk, item, L"ellipseheight"), 0));
      break;
    }
    case GVE_ITEM_BITMAP: {
      record = NewRecord(state, item, GV_KIND_PICTURE);
      if (!record) return;
      NameRecord(state, item, record, 9);
      wchar_t* file = ValueCopy(state, item, L"filename");
      int32_t transparency = record->transparency;
      // The transparent color is one of the picture's kind fields, which NewRecord has already
      // loaded. It is unrelated to the background color, which a picture's draw call does not
      // take.
      const uint32_t transparent =
          static_cast<uint32_t>(pgvAttributeNumber(pgvKindField(record, L"transparentcolor"), 0x20000000));
      gob = kxDrawBitmap(canvas, state.band, record, record->tooltipBlock, &transparency, transparent,
                         file ? file : L"", box.left, box.top, box.right, box.bottom,
                         pgvAttributeNumber(GveWalkItemValue(walk, item, L"invert"), 0), border,
                         (record->flagByte & 0x80) ? 1 : 0);
      // From here the record owns the file name, also when no gob was made, so the failure path
      // frees it. For a picture this slot holds a value and not an expression as it does for
      // texts.
      record->kindTexts[0] = file;
      SetTab(state, gob, record);
      break;
    }
    case GVE_ITEM_TABLEBLOB:
    case GVE_ITEM_INKPICTURE:
    case GVE_ITEM_WPF: {
      const int painterKind = kind == GVE_ITEM_TABLEBLOB    ? GV_KIND_TABLEBLOB
                              : kind == GVE_ITEM_INKPICTURE ? GV_KIND_INKPICTURE
                                                            : GV_KIND_WPF;
      // These three are not drawn by the canvas itself. They get full records of their own kind,
      // while the gob is a captioned text that stands in for them.
      record = NewRecord(state, item, painterKind);
      if (!record) return;
      NameRecord(state, item, record, kind == GVE_ITEM_TABLEBLOB ? 5 : kind == GVE_ITEM_INKPICTURE ? 20 : 0);
      gob = StandIn(state, record, box,
                    kind == GVE_ITEM_TABLEBLOB    ? L"Blob"
                    : kind == GVE_ITEM_INKPICTURE ? L"InkPicture"
                                                  : L"WPF",
                    kind == GVE_ITEM_WPF ? 0 : border);
      if (kind != GVE_ITEM_INKPICTURE) SetTab(state, gob, record);
      // WPF controls are in neither list. A gob that was not made must not be listed either, as
      // the writer goes through these lists.
      if (gob && kind != GVE_ITEM_WPF) {
        // The source writer declares a blob column for each of these, in this order.
        struct KcList*& list = kind == GVE_ITEM_TABLEBLOB ? context->tableBlobGobs : context->inkPictureGobs;
        // The list is created with the first such control, so a report without any leaves the
        // pointer null. If the list cannot be made, the control stays on the canvas without being
        // listed.
        if (!list) list = KcListCreate(context->pool, context->subPool);
        if (list) KcListAppend(list, gob);
      }
      break;
    }
    case GVE_ITEM_GRAPH: {
      record = NewRecord(state, item, GV_KIND_GRAPH);
      if (!record) return;
      NameRecord(state, item, record, 2);
      record->graph = static_cast<GvGraphPart*>(KcPoolAlloc(context->pool, sizeof(GvGraphPart), context->subPool));
      // The switch is left here by a return, so the name and the record have to be undone on the
      // spot. The name goes first, while the record that holds it still exists.
      if (!record->graph) {
        if (record->name) pgvUnregisterControlName(context, record->name);
        pgvFreeControlRecord(context, record);
        return;
      }
      memset(record->graph, 0, sizeof(GvGraphPart));
      GvGraphPart* graph = record->graph;
      // The report and the engine number the graph types differently; pgvGraphEngineType
      // translates.
      graph->engineType = pgvGraphEngineType(pgvAttributeNumber(GveWalkItemValue(walk, item, L"graphtype"), 0));
      static const wchar_t* const kAxes[3] = {L"series.", L"category.", L"values."};
      // The index is the axis in all three arrays: 0 series, 1 category, 2 values. The attribute
      // name is put together from the prefix, so index 2 asks for `values.maximumvalue` and so on.
      // A missing limit counts as 0.
      for (int axis = 0; axis < 3; ++axis) {
        const std::wstring prefix = kAxes[axis];
        graph->maximum[axis] = pgvAttributeDouble(GveWalkItemValue(walk, item, (prefix + L"maximumvalue").c_str()), 0);
        graph->minimum[axis] = pgvAttributeDouble(GveWalkItemValue(walk, item, (prefix + L"minimumvalue").c_str()), 0);
        graph->roundTo[axis] = pgvAttributeDouble(GveWalkItemValue(walk, item, (prefix + L"roundto").c_str()), 0);
      }
      // The graph handles stay valid while the canvas holds them.
      GveGraphPin();
      gob = kxDrawGraph(canvas, state.band, record, nullptr, record->tooltipBlock, box.left, box.top, box.right,
                        box.bottom, graph->engineType, 0, 0x20000000, border);
      if (gob) {
        // A later graph replaces an earlier one here; pgvLoadReport uses what remains after the
        // last band.
        state.lastGraph = gob;
        // The graph as the report gives it, beside the one the painter shows and edits: the
        // writer leaves out what the report leaves out while the two still agree on it.
        kxDrawGraphKeepLoaded(canvas, gob, nullptr, graph->engineType, 0, 0x20000000);
        // Applied after the loaded state has been set aside just above, because the settings go to
        // the gob that now exists.
        pgvApplyGraphSettings(context, walk, item, gob, graph->engineType);
      }
      SetTab(state, gob, record);
      break;
    }
    case GVE_ITEM_REPORT: {
      record = NewRecord(state, item, GV_KIND_REPORT);
      if (!record) return;
      NameRecord(state, item, record, 3);
      gob = CreateNestedReport(state, item, record, box);
      break;
    }
    case GVE_ITEM_OLE: {
      record = NewRecord(state, item, GV_KIND_OLE);
      if (!record) return;
      NameRecord(state, item, record, 4);
      gob =
          kxDrawOle(canvas, state.band, record, record->tooltipBlock, box.left, box.top, box.right, box.bottom, border);
      // Used at the end of the load for style 6. The embedded objects themselves are fetched
      // later, by pgvTakeOleObjects, once all controls are there.
      if (gob) state.lastOle = gob;
      SetTab(state, gob, record);
      break;
    }
    default:
      return;
  }
  // The one cleanup for the cases that reach this point. The name is given up first because it is
  // read from the record, and freeing the record also frees the texts, the graph part and the
  // nested part hung on it.
  if (!gob) {
    if (record && record->name) pgvUnregisterControlName(context, record->name);
    pgvFreeControlRecord(context, record);
    return;
  }
  record->item = item;
  // Counts controls that really got a gob; skipped and failed items are not included.
  ++context->loadedControls;
  const bool line = kind == GVE_ITEM_LINE;
  // The numbers exactly as the report gives them, without the band's origin and before the canvas
  // has rounded anything. For a line the width and height fields hold x2 and y2.
  record->loadedX = pgvAttributeNumber(GveWalkItemValue(walk, item, line ? L"x1" : L"x"), 0);
  record->loadedY = pgvAttributeNumber(GveWalkItemValue(walk, item, line ? L"y1" : L"y"), 0);
  record->loadedWidth = pgvAttributeNumber(GveWalkItemValue(walk, item, line ? L"x2" : L"width"), 0);
  record->loadedHeight = pgvAttributeNumber(GveWalkItemValue(walk, item, line ? L"y2" : L"height"), 0);
  // A control may be a group of gobs. Its first member then stands for the control, so the
  // rectangle is that of the member and not of the whole group.
  kxDrawGetGobRect(
      canvas, gob->kind == KXDRAW_GROUP && kxDrawGetGroupFirst(canvas, gob) ? kxDrawGetGroupFirst(canvas, gob) : gob,
      &record->loadedRect);
  record->loadedBandTop = pgvBandTop(canvas, kxDrawGetSection(canvas, gob));
  // A line has no width and height to keep, since its four numbers are end points.
  if (!line) {
    const int32_t units[4] = {record->loadedX, record->loadedY, record->loadedWidth, record->loadedHeight};
    pgvKeepControlUnits(record, record->loadedRect, record->loadedBandTop, units);
  }
  // Done last, when the gob has its tab order, settings and final rectangle, so the state kept is
  // that of the finished control.
  pgvWrittenState(canvas, gob, &record->loadedState);
}

// ---- Bands.

std::wstring BarText(LoadState& state, const GveWalkBand& band, int headers) {
  // The text of a band's bar. Kinds without one get an empty text.
  GvPainterContext* context = state.context;
  switch (band.kind) {
    case GVE_BAND_HEADER:
      // The first header has no number, and its text depends on whether others follow, which is
      // why the headers are counted before any band is made. Later ones are numbered from 1: index
      // 1 reads as header 2.
      return band.headerIndex == 0 ? (headers > 1 ? LoadText(3958) : LoadText(3957))
                                   : Format(3956, band.headerIndex + 1);
    case GVE_BAND_DETAIL:
      // Style 8 has a detail text of its own.
      return LoadText(context->style == 8 ? 8481 : 3959);
    case GVE_BAND_SUMMARY:
      return LoadText(3960);
    case GVE_BAND_FOOTER:
      return LoadText(3961);
    case GVE_BAND_GROUP_HEADER:
      // The level number goes into the text and the group's columns follow it, when there are any.
      // A tree report uses other strings for both the header and the trailer, so its definition
      // must be loaded by now.
      return Format(context->tree ? 8482 : 3962, band.level) + (band.groupColumns ? band.groupColumns : L"");
    case GVE_BAND_GROUP_TRAILER:
      return Format(context->tree ? 8505 : 3963, band.level) + (band.groupColumns ? band.groupColumns : L"");
    default:
      return L"";
  }
}

// Appends a header band to the layout's table, which grows by one entry on each call. If the pool
// gives no memory, the table stays as it was and this header is simply not entered.
void AddHeader(GvPainterContext* context, KXDrawBand* band, int bottom, int index) {
  GvLayoutRecord* layout = context->layout;
  // The table stores its count less one, because the structure already has room for one entry.
  // With no table the count is 0 and the new entry is number 0; with one entry the field holds 0
  // and the count here is 1.
  const int count = layout->headers ? layout->headers->countLess1 + 1 : 0;
  const size_t size = sizeof(GvHeaderTable) + sizeof(GvHeaderEntry) * static_cast<size_t>(count);
  auto* table = static_cast<GvHeaderTable*>(KcPoolRealloc(context->pool, layout->headers, size, context->subPool));
  if (!table) return;
  // The old count is the new count less one, so it can be stored as it is.
  table->countLess1 = static_cast<int16_t>(count);
  table->entries[count] = {band, bottom, static_cast<int16_t>(index)};
  layout->headers = table;
}

// Adds a group level for a group header band and marks it open. The array may move when it grows,
// so a pointer to a level must not be kept across another call. On null the levels remain
// unchanged.
GvGroupLevel* OpenLevel(LoadState& state, const GveWalkBand& band) {
  GvPainterContext* context = state.context;
  GvDataDefinition* data = context->layout->data;
  auto* levels = static_cast<GvGroupLevel*>(KcPoolRealloc(
      context->pool, data->levels, sizeof(GvGroupLevel) * static_cast<size_t>(data->levelCount + 1), context->subPool));
  if (!levels) return nullptr;
  data->levels = levels;
  // The count is raised only after the memory is there, and the new element is cleared next, so an
  // attribute the band lacks stays 0 or null.
  GvGroupLevel* level = &levels[data->levelCount++];
  memset(level, 0, sizeof(GvGroupLevel));
  level->columns = Dup(context, band.groupColumns);
  level->columnCount = static_cast<int16_t>(band.groupColumnCount);
  // The engine keeps the group's flags in its source, not in its describe answers: the walk
  // reads them from the group's line.
  level->newPage = band.newPage ? 1 : 0;
  level->resetPageCount = band.resetPageCount ? 1 : 0;
  level->suppressHeader = band.headerSuppress ? 1 : 0;
  // The list is copied, so the level owns its sort and does not depend on the walk, which is
  // closed at the end of the load.
  level->sort = band.groupSort ? pgvCopySortList(context, band.groupSort) : nullptr;
  // Open until its trailer arrives; the trailer case in LoadBandsAndControls looks for this mark.
  level->open = 1;
  return level;
}

// The record a band carries as its user data. It owns all its texts, and pgvFreeBandRecords
// releases them. On null the band is still made, only without a record.
GvBandRecord* NewBandRecord(GvPainterContext* context, const GveWalkBand& band) {
  auto* record = static_cast<GvBandRecord*>(KcPoolAlloc(context->pool, sizeof(GvBandRecord), context->subPool));
  if (!record) return nullptr;
  memset(record, 0, sizeof(GvBandRecord));
  // Just the expressions are kept here. The constant values go straight to the canvas through
  // BackgroundOf.
  for (int i = 0; i < GV_BACKGROUND_TEXTS; ++i) record->texts[i] = pgvAttributeExpression(context, band.background[i]);
  record->pointerExpression = pgvAttributeExpression(context, band.pointer);
  record->kind = static_cast<int16_t>(band.kind);
  record->level = static_cast<int16_t>(band.level);
  record->group = Dup(context, band.groupColumns);
  record->name = Dup(context, band.name);
  // The height as the source states it, before a negative one is raised to 0 or a label's detail
  // height is replaced. What the canvas made of it is noted separately in `loadedHeight`.
  record->sourceHeight = band.height;
  return record;
}

// Goes through the walk's bands from top to bottom, makes a section for each and then the controls
// on it. `y` is the running position: at the head of the loop it is the top of the next band,
// after the height is added it is the bottom of the current one.
int LoadBandsAndControls(LoadState& state) {
  GvPainterContext* context = state.context;
  HWND canvas = context->canvas;
  GvLayoutRecord* layout = context->layout;
  const int bar = kxDrawGetSectionBarHeight(canvas);
  int y = kxDrawGetPYtoLY(canvas, 0);
  int headers = 0;
  GveWalkBand band{};
  // A pass of its own only to count the headers, because the text of the first one depends on
  // whether there are more. The loop after it starts the walk over from the first band.
  for (int more = GveWalkFirstGroup(state.walk, &band); more; more = GveWalkNextGroup(state.walk, &band))
    if (band.kind == GVE_BAND_HEADER) ++headers;
  for (int more = GveWalkFirstGroup(state.walk, &band); more; more = GveWalkNextGroup(state.walk, &band)) {
    // Set before `y` moves on, so that it is the top of this band for BoxOf and for the line's end
    // points.
    state.origin = y;
    // The two layers are no sections: they take a pseudo-handle in place of a band, their controls
    // count from the top of the canvas, and `y` does not advance.
    if (band.kind == GVE_BAND_BACKGROUND || band.kind == GVE_BAND_FOREGROUND) {
      state.band =
          KXDRAW_LAYER_HANDLE(band.kind == GVE_BAND_BACKGROUND ? KXDRAW_LAYER_BACKGROUND : KXDRAW_LAYER_FOREGROUND);
      state.origin = 0;
    } else if (band.kind >= GVE_BAND_HEADER && band.kind <= GVE_BAND_GROUP_TRAILER) {
      // A negative height would move the following bands upwards, so it counts as 0.
      int height = band.height < 0 ? 0 : band.height;
      // On a label the detail band is as high as the label itself plus one unit, whatever the band
      // states: a label height of 1000 gives 1001.
      if (band.kind == GVE_BAND_DETAIL && context->style == 2)
        height = pgvAttributeNumber(GveWalkReportAttribute(state.walk, L"label.height"), 0) + 1;
      y += height;
      GvBandRecord* record = NewBandRecord(context, band);
      const wchar_t* texts[12];
      for (int i = 0; i < 12; ++i) texts[i] = band.background[i];
      const KXDrawBackground background = BackgroundOf(texts);
      wchar_t* pointer = pgvAttributeValue(context, band.pointer);
      const std::wstring label = BarText(state, band, headers);
      // The section is given by its bottom edge, not by its height. The record is passed as the
      // band's user data, from where pgvFreeBandRecords later fetches it.
      KXDrawBand* made = kxDrawSection(canvas, record, 1, y, label.c_str(), &background, pointer, band.heightAutosize);
      if (pointer) KcPoolFree(context->pool, pointer);
      if (record && made) record->loadedHeight = kxDrawGetSectionHeight(canvas, made);
      // Assigned even when null, so that the controls of this band are not put on the one before.
      state.band = made;
      switch (band.kind) {
        case GVE_BAND_HEADER:
          AddHeader(context, made, y, band.headerIndex);
          break;
        case GVE_BAND_DETAIL:
          layout->detail = made;
          layout->detailBottom = y;
          break;
        case GVE_BAND_SUMMARY:
          layout->summary = made;
          layout->summaryBottom = y;
          break;
        case GVE_BAND_FOOTER:
          layout->footer = made;
          layout->footerBottom = y;
          break;
        case GVE_BAND_GROUP_HEADER:
          // Without memory for a level the band is still on the canvas, but no level refers to it.
          if (GvGroupLevel* level = OpenLevel(state, band)) {
            level->header = made;
            level->headerBottom = y;
          }
          break;
        case GVE_BAND_GROUP_TRAILER: {
          GvDataDefinition* data = layout->data;
          // Searches from the innermost level outwards for one still open. After the headers of
          // levels 1 and 2, the first trailer belongs to level 2 and closes it, and the next one
          // then finds level 1.
          for (int i = data->levelCount - 1; i >= 0; --i)
            if (data->levels[i].open) {
              data->levels[i].open = 0;
              data->levels[i].trailer = made;
              data->levels[i].trailerBottom = y;
              break;
            }
          break;
        }
        default:
          break;
      }
      // The next band begins below this one's bar. Converting to pixels and back puts it on a
      // whole pixel, so that the origin agrees with where the canvas can really draw and rounding
      // does not add up from band to band.
      y = kxDrawGetPYtoLY(canvas, kxDrawGetLYtoPY(canvas, y + bar));
    } else {
      y = kxDrawGetPYtoLY(canvas, kxDrawGetLYtoPY(canvas, y + bar));
    }
    // The controls follow only now because they need the band's handle, the origin and, for
    // computed fields, `layout->detail`. An item of 0 ends the loop.
    for (int item = GveWalkFirstItem(state.walk); item; item = GveWalkNextItem(state.walk)) CreateControl(state, item);
  }
  // Remembers how many levels came from the report itself, apart from any change to `levelCount`
  // later.
  layout->loadedLevels = layout->data->levelCount;
  // The group menus: levels after the first get their items.
  for (int level = 2; level <= layout->data->levelCount; ++level) pgvAppendGroupMenu(context, level);
  return pgvSetBandTreeLevels(context);
}

}  // namespace

// Reads the number at the start of an attribute's text and stops at the first character that does
// not fit, so a TAB and expression behind it do no harm: `-12.5` with an expression gives -12.5,
// and `.5` gives 0.5. An exponent is not read: `1e3` gives 1.
double pgvAttributeDouble(const wchar_t* text, double fallback) {
  if (!text) return fallback;
  const wchar_t* p = text;
  while (*p && iswspace(*p)) ++p;
  std::string number;
  if (*p == L'-' || *p == L'+') number += static_cast<char>(*p++);
  // Set by a digit on either side of the point; a lone sign or point is no number.
  bool digits = false;
  for (; iswdigit(*p); ++p, digits = true) number += static_cast<char>(*p);
  if (*p == L'.') {
    number += '.';
    for (++p; iswdigit(*p); ++p, digits = true) number += static_cast<char>(*p);
  }
  // The fallback is for a missing attribute only. A text without a number, such as `?`, gives 0.
  if (!digits) return 0;
  // strtod in the C locale the painter never changes: a point is the separator.
  return strtod(number.c_str(), nullptr);
}

// Translates the report's graph type to the engine's: 1 to 7 and 9 to 14 go down by one, 15 and 16
// stay, and 17 becomes 14. Type 8 falls to the default and gives 7, as does any number not listed.
int pgvGraphEngineType(int reportType) {
  switch (reportType) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
    case 6:
    case 7:
      return reportType - 1;
    case 9:
    case 10:
    case 11:
    case 12:
    case 13:
    case 14:
      return reportType - 1;
    case 15:
    case 16:
      return reportType;
    case 17:
      return 14;
    default:
      return 7;
  }
}

// The integer reader behind nearly all attributes. The number ends at the first character that is
// no digit, so `12` followed by a TAB and an expression gives 12. Only a null text takes the
// fallback; an empty or unreadable one gives 0.
int pgvAttributeNumber(const wchar_t* text, int fallback) {
  if (!text) return fallback;
  // The first 30 characters are read. ASCII blanks and digits are told inline: the
  // run-time's iswspace and iswdigit take a locale lookup a character.
  size_t length = 0;
  while (length < 30 && text[length]) ++length;
  auto blank = [](wchar_t c) { return c < 0x80 ? c == L' ' || (c >= L'\t' && c <= L'\r') : iswspace(c) != 0; };
  auto digit = [](wchar_t c) { return c < 0x80 ? c >= L'0' && c <= L'9' : iswdigit(c) != 0; };
  size_t i = 0;
  while (i < length && blank(text[i])) ++i;
  bool negative = false;
  // The sign is consumed here, and a plus is accepted and ignored.
  if (i < length && (text[i] == L'-' || text[i] == L'+')) negative = text[i++] == L'-';
  if (i >= length || !digit(text[i])) return 0;
  long long value = 0;
  for (; i < length && digit(text[i]); ++i) {
    // Held at 32 bits after each digit, so a long row of digits cannot overflow the sum.
    value = value * 10 + (text[i] - L'0');
    if (value > 0xFFFFFFFFLL) value = 0xFFFFFFFFLL;
  }
  // Values above the range of int keep their 32 bits and come out negative: 4294967295 gives -1.
  // Callers that want an unsigned color cast the result back and get the original number.
  return static_cast<int>(negative ? -value : value);
}

// Compares without regard to case. `word` must be in small ASCII letters, because only `text` is
// folded, and neither may be null. At the first character outside ASCII the whole comparison is
// handed to _wcsicmp.
bool pgvSameWord(const wchar_t* text, const wchar_t* word) {
  for (size_t i = 0;; ++i) {
    const wchar_t c = text[i];
    if (c >= 0x80) return _wcsicmp(text, word) == 0;
    if ((c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c + 32) : c) != word[i]) return false;
    // Reached only when both characters are equal, so a zero here means that both texts end
    // together.
    if (!c) return true;
  }
}

// Gives the place of the first `a` or `b`, or the text's end mark when neither occurs. The result
// is never null, so callers test the character it points to. The text has to be aligned as
// wchar_t, two bytes, or the first loop would not meet a 16-byte boundary.
const wchar_t* pgvFindEither(const wchar_t* text, wchar_t a, wchar_t b) {
  const wchar_t* at = text;
  // Up to a 16-byte boundary one by one: an aligned load never reaches into a page the
  // text does not.
  for (; reinterpret_cast<uintptr_t>(at) & 15; ++at)
    if (!*at || *at == a || *at == b) return at;
  // Eight characters of 16 bits are compared at once, the end mark among them.
  const __m128i zero = _mm_setzero_si128(), first = _mm_set1_epi16(static_cast<short>(a)),
                second = _mm_set1_epi16(static_cast<short>(b));
  // The loop needs no end test of its own: the comparison with zero finds the end mark, and the
  // load that holds it is the last one made.
  for (;; at += 8) {
    const __m128i v = _mm_load_si128(reinterpret_cast<const __m128i*>(at));
    const __m128i found =
        _mm_or_si128(_mm_cmpeq_epi16(v, zero), _mm_or_si128(_mm_cmpeq_epi16(v, first), _mm_cmpeq_epi16(v, second)));
    // The mask has two bits for each character, so the lowest set bit is halved to get the index:
    // a match at character 3 sets bits 6 and 7, and 6 halved is 3.
    if (const int mask = _mm_movemask_epi8(found)) return at + (static_cast<unsigned>(__builtin_ctz(mask)) >> 1);
  }
}

// Like pgvSameWord, but satisfied when `word` is used up; an empty word fits any text. A shorter
// text fails at its end mark, which matches no letter of the word.
bool pgvStartsWithWord(const wchar_t* text, const wchar_t* word) {
  for (size_t i = 0; word[i]; ++i) {
    const wchar_t c = text[i];
    if (c >= 0x80) return _wcsnicmp(text, word, wcslen(word)) == 0;
    if ((c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c + 32) : c) != word[i]) return false;
  }
  return true;
}

// Gives 1 for `yes`, `true` or a number other than 0, and 0 for any other text, so `no` needs no
// test of its own. A null text returns the fallback as it is.
int pgvAttributeFlag(const wchar_t* text, int fallback) {
  if (!text) return fallback;
  // The value before its TAB. An ASCII value is compared with its letters folded inline (the
  // run-time's _wcsicmp takes a locale lookup a character); any other as before.
  size_t length = 0;
  // One character outside ASCII before the TAB sends the value to the run-time's comparison; the
  // expression after the TAB has no influence.
  bool ascii = true;
  for (; text[length] && text[length] != L'\t'; ++length) ascii = ascii && text[length] < 0x80;
  if (ascii) {
    auto is = [&](const wchar_t* word) {
      size_t i = 0;
      for (; i < length && word[i]; ++i) {
        const wchar_t c = text[i] >= L'A' && text[i] <= L'Z' ? static_cast<wchar_t>(text[i] + 32) : text[i];
        if (c != word[i]) return false;
      }
      // Both have to end together, so neither `ye` nor `yes1` passes for `yes`.
      return i == length && !word[i];
    };
    if (is(L"yes") || is(L"true")) return 1;
  } else {
    const std::wstring value(text, length);
    if (_wcsicmp(value.c_str(), L"yes") == 0 || _wcsicmp(value.c_str(), L"true") == 0) return 1;
  }
  return pgvAttributeNumber(text, 0) != 0 ? 1 : 0;
}

// An attribute's answer is its value, followed by a TAB and an expression when it has one. This
// copies the part after the first TAB, for the caller to own; null means that there is no
// expression, whereas an empty text can follow a TAB.
wchar_t* pgvAttributeExpression(GvPainterContext* context, const wchar_t* text) {
  if (!context || !text) return nullptr;
  const wchar_t* tab = wcschr(text, L'\t');
  return tab ? KcPoolStrDup(context->pool, tab + 1, context->subPool) : nullptr;
}

// The expression of a computed field as a pool copy. The walk is asked first; when it has no
// answer, the field's line is looked up in the report's source by its engine name and the quoted
// text is unescaped. Null when neither way finds one.
wchar_t* pgvComputeExpression(GvPainterContext* context, GveWalk* walk, int item) {
  if (!context || !walk) return nullptr;
  if (const wchar_t* value = GveWalkItemValue(walk, item, L"expression")) return pgvAttributeValue(context, value);
  // The engine writes each control on a line of its own, its name first.
  const wchar_t* syntax = GveWalkSyntax(walk);
  const wchar_t* engineName = GveWalkItemEngineName(walk, item);
  if (!syntax || !engineName || !engineName[0]) return nullptr;
  const std::wstring text = syntax;
  const std::wstring head = L"compute(name=" + std::wstring(engineName);
  for (size_t at = text.find(head); at != std::wstring::npos; at = text.find(head, at + 1)) {
    const size_t after = at + head.size();
    // A hit counts only at the start of a line and with the name ending there. Without the second
    // test a field named `total` would also match the line of `total_1`.
    if ((at > 0 && text[at - 1] != L'\n') || after >= text.size() || (text[after] != L' ' && text[after] != L')'))
      continue;
    const size_t lineEnd = text.find(L'\n', at);
    const size_t open = text.find(L" expression=\"", at);
    // The attribute has to be on the same line; one found further down belongs to another control.
    if (open == std::wstring::npos || (lineEnd != std::wstring::npos && open > lineEnd)) return nullptr;
    std::wstring expression;
    // Starts behind the opening quote: the searched text, from its leading blank to that quote, is
    // 13 characters long.
    for (size_t i = open + 13; i < text.size(); ++i) {
      wchar_t c = text[i];
      if (c == L'"') return KcPoolStrDup(context->pool, expression.c_str(), context->subPool);
      // The tilde is the source's escape character. With `t`, `r` or `n` it stands for a tab,
      // return or line feed; before anything else it is dropped and the next character taken as it
      // is, so an escaped quote does not end the expression.
      if (c == L'~' && i + 1 < text.size()) {
        c = text[++i];
        if (c == L't') c = L'\t';
        else if (c == L'r') c = L'\r';
        else if (c == L'n') c = L'\n';
      }
      expression += c;
    }
    // The quote was never closed, so there is no complete expression to give.
    return nullptr;
  }
  return nullptr;
}

// The counterpart of pgvAttributeExpression: the part before the first TAB, or the whole text
// without one. `12`, TAB, `a + b` gives `12`. A text that begins with the TAB gives an empty copy
// and not null. The caller owns the result.
wchar_t* pgvAttributeValue(GvPainterContext* context, const wchar_t* text) {
  if (!context || !text) return nullptr;
  const wchar_t* tab = wcschr(text, L'\t');
  if (!tab) return KcPoolStrDup(context->pool, text, context->subPool);
  const std::wstring value(text, static_cast<size_t>(tab - text));
  return KcPoolStrDup(context->pool, value.c_str(), context->subPool);
}

// Releases a record and everything it owns. The gob is not touched, and the registered name has to
// be given up by the caller beforehand, as CreateControl does. A null record is accepted, which
// pgvFreeLayout relies on for reports without a crosstab.
void pgvFreeControlRecord(GvPainterContext* context, GvControlRecord* record) {
  if (!context || !record) return;
  // Comes first, while the record and its texts are still whole.
  pgvForgetControlRecord(context, record);
  // Treats the start of the record as an array of text pointers. Every member declared before
  // `visible` must therefore be a pool text or null; a number or another kind of pointer placed
  // there would be freed as a text.
  wchar_t** texts = reinterpret_cast<wchar_t**>(record);
  const size_t count = offsetof(GvControlRecord, visible) / sizeof(wchar_t*);
  for (size_t i = 0; i < count; ++i) Free(context, texts[i]);
  for (wchar_t*& text : record->kindTexts) Free(context, text);
  Free(context, record->source);
  if (record->graph) KcPoolFree(context->pool, record->graph);
  for (GvCrosstabParsed*& parsed : record->crosstabParsed) pgvFreeCrosstabParsed(context->pool, parsed);
  // Both the texts and the list block are pool memory: the texts first, as they are reached
  // through the list.
  if (GvTextList* sources = record->crosstabSources) {
    for (int i = 0; i < sources->count; ++i) Free(context, sources->texts[i]);
    KcPoolFree(context->pool, sources);
  }
  // The values and the declared arguments hang on the nested part, so it is released only after
  // them.
  if (GvNestedReport* nested = record->nested) {
    Free(context, nested->dataObject);
    Free(context, nested->criteria);
    pgvFreeNestedArgumentValues(context, nested);
    pgvFreeArgumentList(context, nested->declared);
    KcPoolFree(context->pool, nested);
  }
  KcPoolFree(context->pool, record);
}

// Frees the record of one band, or of all bands when `only` is null. The records are found through
// the canvas, so this must run while the bands still exist.
void pgvFreeBandRecords(GvPainterContext* context, void* only) {
  if (!context || !context->canvas) return;
  for (KXDrawBand* band = kxDrawGetSectionFirst(context->canvas); band;
       band = kxDrawGetSectionNext(context->canvas, band)) {
    if (only && band != only) continue;
    auto* record = static_cast<GvBandRecord*>(kxDrawSectionGetUserdata(context->canvas, band));
    if (!record) continue;
    for (wchar_t*& text : record->texts) Free(context, text);
    Free(context, record->pointerExpression);
    Free(context, record->group);
    Free(context, record->name);
    KcPoolFree(context->pool, record);
    // The band outlives its record here. Clearing the pointer keeps the canvas from handing out
    // freed memory and makes a second call skip the band.
    band->ownerData = nullptr;
  }
}

// Null when the band is no header. The entry lies inside the table, which AddHeader may move, so
// the pointer is not to be kept while headers are added.
GvHeaderEntry* pgvFindHeaderEntry(GvPainterContext* context, void* band) {
  if (!context || !context->layout || !context->layout->headers) return nullptr;
  GvHeaderTable* table = context->layout->headers;
  // The comparison includes the last index because the field holds the count less one.
  for (int i = 0; i <= table->countLess1; ++i)
    if (table->entries[i].band == band) return &table->entries[i];
  return nullptr;
}

// The largest right edge of the gobs in report units. It never falls below 0, which is also the
// answer for an empty canvas; gobs whose rectangle cannot be read are passed over.
int pgvRightmostEdge(GvPainterContext* context) {
  if (!context || !context->canvas) return 0;
  int edge = 0;
  for (KXDrawGob* gob = kxDrawGetGobFirst(context->canvas); gob; gob = kxDrawGetGobNext(context->canvas, gob)) {
    RECT rect{};
    if (kxDrawGetGobRect(context->canvas, gob, &rect) && rect.right > edge) edge = rect.right;
  }
  return edge;
}

// Destroys the lists that CreateControl fills, not the gobs they refer to. Both pointers become
// null, so the next such control starts a new list.
void pgvFreeBlobLists(GvPainterContext* context) {
  if (!context) return;
  if (context->tableBlobGobs) KcListDestroy(context->tableBlobGobs);
  if (context->inkPictureGobs) KcListDestroy(context->inkPictureGobs);
  context->tableBlobGobs = context->inkPictureGobs = nullptr;
}

// Takes down what a load built, in an order that matters: first whatever is found through the
// layout or the canvas, then the bands, then the layout record. It can be called with nothing
// loaded, and pgvLoadReport does so before each load.
void pgvFreeLayout(GvPainterContext* context) {
  if (!context) return;
  pgvDropKeptExpressionCheck(context);
  Free(context, context->report.labelName);
  Free(context, context->report.oleClientClass);
  Free(context, context->report.oleClientName);
  context->report.labelName = context->report.oleClientClass = context->report.oleClientName = nullptr;
  pgvFreeTreeDefinition(context);
  pgvFreeReportRecords(context);
  GvLayoutRecord* layout = context->layout;
  // The settings, the tree and the report records hang on the context and are gone by now even
  // when there is no layout.
  if (!layout) return;
  // Before the sections are deleted below, since the records can be reached only through them.
  pgvFreeBandRecords(context, nullptr);
  if (layout->data) {
    // The menus are removed while the data definition with its levels is still there.
    pgvRemoveGroupMenus(context);
    pgvFreeDataDefinition(context, layout->data);
    layout->data = nullptr;
  }
  if (context->canvas) kxDrawSectionDelete(context->canvas, nullptr);
  Free(context, layout->sparse);
  Free(context, layout->pointer);
  pgvFreeControlRecord(context, layout->crosstab);
  if (layout->headers) KcPoolFree(context->pool, layout->headers);
  KcPoolFree(context->pool, layout);
  context->layout = nullptr;
}

// The rows stored in a report's source, as the text of its data section, or null when there are
// none. The caller owns the copy.
wchar_t* pgvStoredRowsOfSource(GvPainterContext* context, const wchar_t* source) {
  if (!context || !source) return nullptr;
  // Only a source with a data section stores rows: for any other no copy is compiled.
  bool named = false;
  // Only the places of a "d" or "D" can start the word.
  for (const wchar_t* p = pgvFindEither(source, L'd', L'D'); *p && !named; p = pgvFindEither(p + 1, L'd', L'D')) {
    // Setting bit 0x20 folds an ASCII capital to its small letter. The tests run from left to
    // right and stop at the first mismatch, so nothing is read past the end of a text that breaks
    // off after `d`.
    if ((p[0] | 0x20) != L'd' || (p[1] | 0x20) != L'a' || (p[2] | 0x20) != L't' || (p[3] | 0x20) != L'a') continue;
    const wchar_t* after = p + 4;
    while (*after == L' ' || *after == L'\t' || *after == L'\r' || *after == L'\n') ++after;
    // The word must be followed by an opening parenthesis, with blanks or line ends allowed
    // between them. This is only a cheap filter: a false hit costs one compiled copy, and the
    // engine's answer below decides.
    named = *after == L'(';
  }
  if (!named) return nullptr;
  // A copy of its own makes its data ready: the report the painter shows is left as it is.
  GveObject* copy = GveCreateFromSyntax(source, nullptr, nullptr, 0);
  if (!copy) return nullptr;
  // The describe is asked only when the data could be set up; otherwise there are no rows to look
  // for.
  wchar_t* rows = GveInitData(copy) ? GveDescribe(copy, L"gridvale.syntax.data") : nullptr;
  wchar_t* kept = nullptr;
  // Anything else in the answer means that the engine has no data section to give.
  if (rows && wcsncmp(rows, L"data(", 5) == 0) {
    std::wstring text = rows;
    while (!text.empty() && (text.back() == L' ' || text.back() == L'\r' || text.back() == L'\n')) text.pop_back();
    // "data()" holds no row.
    const size_t first = text.find_first_not_of(L' ', 5);
    // The search starts at 5, just behind the opening parenthesis, so both `data()` and `data( )`
    // are taken as empty.
    if (first != std::wstring::npos && text[first] != L')') kept = Dup(context, text.c_str());
  }
  // The trimmed text has been copied into the pool by now, so the engine's string and the report
  // copy can go.
  GveFreeString(rows);
  GveDestroyObject(copy);
  return kept;
}

// Replaces the report on the canvas. The steps depend on each other: attributes first, as style
// and units steer everything after them, then the data definition that the group levels are added
// to, then bands and controls, and last the modes that need a finished control. `disposable` is
// only passed on to the walk.
void pgvLoadReport(GvPainterContext* context, GveObject* report, bool disposable) {
  if (!context || !report) return;
  // The old layout goes before anything new is made, so if the load stops early the old report is
  // no longer there either.
  pgvFreeLayout(context);
  auto* layout = static_cast<GvLayoutRecord*>(KcPoolAlloc(context->pool, sizeof(GvLayoutRecord), context->subPool));
  auto* data = static_cast<GvDataDefinition*>(KcPoolAlloc(context->pool, sizeof(GvDataDefinition), context->subPool));
  // Both records or neither: the one that was given is returned to the pool, and the context stays
  // without a layout.
  if (!layout || !data) {
    if (layout) KcPoolFree(context->pool, layout);
    if (data) KcPoolFree(context->pool, data);
    return;
  }
  memset(layout, 0, sizeof(GvLayoutRecord));
  memset(data, 0, sizeof(GvDataDefinition));
  layout->data = data;
  context->layout = layout;
  GveWalk* walk = GveWalkOpenEx(report, disposable ? 1 : 0);
  // A report that cannot be walked leaves an empty layout in place, which pgvFreeLayout can later
  // release as usual.
  if (!walk) return;
  LoadState state{context, walk, nullptr, 0, nullptr, nullptr};
  // Each kind's default name prefix is read from the settings once a load, not once for
  // each control the report leaves unnamed.
  const PgvNamePrefixScope prefixes;
  context->loadedControls = 0;
  // The source text belongs to the context and not to the layout, so pgvFreeLayout has not
  // released it.
  Free(context, context->syntax);
  context->syntax = Dup(context, GveWalkSyntax(walk));
  LoadReportAttributes(state);
  // Must come before the bands, since OpenLevel appends its group levels to this definition.
  pgvLoadDataDefinition(context, walk);
  // Only style 4 has a crosstab definition. It is parsed in a second step that also needs the
  // report object, and that step is skipped when no definition came out.
  if (context->style == 4) layout->crosstab = pgvLoadCrosstabDefinition(context, walk);
  if (layout->crosstab) pgvParseCrosstabDefinition(context, report, layout->crosstab);
  // The names are separated by tabs: the text is taken whole.
  layout->sparse = Dup(context, GveWalkSparseNames(walk));
  if (context->style != 7) {
    // The gobs are painted together once they are all there.
    kxgvd::HoldInvalidation(context->canvas, true);
    LoadBandsAndControls(state);
    // Must follow the hold above on every way through, or the canvas would stay unpainted.
    kxgvd::HoldInvalidation(context->canvas, false);
    pgvTakeOleObjects(context, report);
  }
  // The graph becomes the only thing the canvas shows, and the context's main control.
  if (context->style == 3 && state.lastGraph) {
    kxDrawGraphOnly(context->canvas, state.lastGraph);
    context->mainControl = state.lastGraph;
  }
  if (context->style == 6 && state.lastOle) kxDrawOleOnly(context->canvas, state.lastOle);
  // A graph-only or OLE-only report without its control is shown as free form.
  if ((context->style == 3 && !state.lastGraph) || (context->style == 6 && !state.lastOle)) context->style = 0;
  // The walk's answers are not used beyond this point; what the layout keeps are its own pool
  // copies.
  GveWalkClose(walk);
  context->reportLoaded = 1;
  // A rich-text report is edited in the rich-text host's controls over the canvas.
  if (context->style == 7) pgvRunRichTextCreate(context, report);
}
