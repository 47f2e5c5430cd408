// Graph settings of a loaded graph control, through the engine's graph interface.
#include "layout/graph_settings.h"

#include <cwchar>
#include <string>

#include "gvengine/gve_graph.h"
#include "gvnetengine/gvnetengine.h"
#include "kxcommon/kc_pool.h"
#include "layout/report_loader.h"

namespace {

// A number the report gives, or false.
bool Number(GveWalk* walk, int item, const std::wstring& name, int* value) {
  // A missing attribute and the text "?" both mean that the report gives no value. *value is then
  // left as it was, so callers read it only after true. Yes and no become 1 and 0 in any letter
  // case; other text goes to pgvAttributeNumber.
  const wchar_t* text = GveWalkItemValue(walk, item, name.c_str());
  if (!text || wcscmp(text, L"?") == 0) return false;
  *value = _wcsicmp(text, L"yes") == 0 ? 1 : _wcsicmp(text, L"no") == 0 ? 0 : pgvAttributeNumber(text, 0);
  return true;
}

// Pairs an attribute of the report with the name of the engine's setter that GveGraphSetNumber is
// to call.
struct NumberSetting {
  const wchar_t* attribute;
  const char* setter;
};

// These values reach the graph as the report gives them. The legend is not listed because its code
// first goes through pgvGraphLegend.
const NumberSetting kGraphNumbers[] = {{L"perspective", "SetPerspective"},
                                       {L"rotation", "SetRotation"},
                                       {L"spacing", "SetSpacing"},
                                       {L"depth", "SetDepth"},
                                       {L"elevation", "SetElevation"},
                                       {L"overlappercent", "SetOverlapPercent"},
                                       {L"color", "SetForeColor"},
                                       {L"backcolor", "SetBackColor"},
                                       {L"shadecolor", "SetShadeColor"},
                                       {L"series.sort", "SetSeriesSort"},
                                       {L"category.sort", "SetCategorySort"},
                                       {L"plotnulldata", "SetPlotNullData"},
                                       {L"render3d", "SetRender3D"}};

// An axis setting also carries the function that turns the report's code into the graph's. It is
// called without a null test, so each entry must name one; Same serves values that need no change.
struct AxisSetting {
  const wchar_t* attribute;
  const char* setter;
  int (*convert)(int);
};

int Same(int code) { return code; }

// The attribute names lack the axis prefix, which ApplyGraphSettings puts in front. For example,
// "values." and "majortic" give "values.majortic"; a report value of 4 passes through pgvGraphTick
// and reaches SetAxisMajorTics as 3 for axis 2.
const AxisSetting kAxisNumbers[] = {{L"autoscale", "SetAxisAutoscale", Same},
                                    {L"displayeverynlabels", "SetAxisLabelEvery", Same},
                                    {L"droplines", "SetAxisDropLines", pgvGraphLineStyle},
                                    {L"frame", "SetAxisFrame", pgvGraphLineStyle},
                                    {L"majordivisions", "SetAxisMajorDivisions", Same},
                                    {L"majorgridline", "SetAxisMajorGrid", pgvGraphLineStyle},
                                    {L"majortic", "SetAxisMajorTics", pgvGraphTick},
                                    {L"minordivisions", "SetAxisMinorDivisions", Same},
                                    {L"minorgridline", "SetAxisMinorGrid", pgvGraphLineStyle},
                                    {L"minortic", "SetAxisMinorTics", pgvGraphTick},
                                    {L"originline", "SetAxisOriginLine", pgvGraphLineStyle},
                                    {L"primaryline", "SetAxisPrimaryLine", pgvGraphLineStyle},
                                    {L"roundtounit", "SetAxisRoundToUnit", pgvGraphRoundToUnit},
                                    {L"scaletype", "SetAxisScaleType", pgvGraphScaleType},
                                    {L"scalevalue", "SetAxisScaleValue", pgvGraphScaleValue},
                                    {L"secondaryline", "SetAxisSecondaryLine", pgvGraphLineStyle},
                                    {L"shadebackedge", "SetAxisShadeBackEdge", Same}};

// The report's display attributes of the graph's text parts: each part's number and the
// prefix its attributes carry.
const struct {
  // The number is the graph's own for the part. The prefix ends in a dot, so an attribute name
  // such as "font.height" can be appended as it is.
  int part;
  const wchar_t* prefix;
} kDisplayParts[] = {{1, L"title.dispattr."},         {8, L"legend.dispattr."},      {9, L"pie.dispattr."},
                     {5, L"series.dispattr."},        {2, L"series.labeldispattr."}, {6, L"category.dispattr."},
                     {3, L"category.labeldispattr."}, {7, L"values.dispattr."},      {4, L"values.labeldispattr."}};

// Gives the graph's text part the display attributes the report names for it (the others
// keep the graph's).
void ApplyDisplay(GvPainterContext* context, GveWalk* walk, int item, void* graph, int part,
                  const std::wstring& prefix) {
  BGRDISPLAYRECORD d{};
  // With the height the element keeps: an autosized one would otherwise lose it.
  if (GveGraphGetDisplayKept(graph, part, &d) != 0) return;
  // Set once any attribute is given and never cleared again; without it the record is not written
  // back at the end.
  bool changed = false;
  int value = 0;
  auto number = [&](const wchar_t* name) {
    const bool given = Number(walk, item, prefix + name, &value);
    changed = changed || given;
    return given;
  };
  if (number(L"backcolor")) d.backColour = static_cast<uint32_t>(value);
  if (number(L"textcolor")) d.textColour = static_cast<uint32_t>(value);
  // The report's alignment 2 is the graph's 1 (centre) and 1 its 2 (right).
  if (number(L"alignment")) d.alignment = value == 2 ? 1 : value == 1 ? 2 : 0;
  // Autosize and the plain font numbers below are copied unchanged; the three style flags are
  // reduced to 0 or 1.
  if (number(L"autosize")) d.autosize = value;
  LOGFONTW& f = d.font;
  if (number(L"font.charset")) f.lfCharSet = static_cast<BYTE>(value);
  if (number(L"font.escapement")) f.lfEscapement = value;
  if (number(L"font.orientation")) f.lfOrientation = value;
  if (number(L"font.weight")) f.lfWeight = value;
  if (number(L"font.width")) f.lfWidth = value;
  if (number(L"font.italic")) f.lfItalic = value ? 1 : 0;
  if (number(L"font.underline")) f.lfUnderline = value ? 1 : 0;
  if (number(L"font.strikethrough")) f.lfStrikeOut = value ? 1 : 0;
  // The family sits in the upper four bits of lfPitchAndFamily and the pitch in the lower ones, so
  // each is replaced without touching the other. Family 2 is stored as 0x20. A value out of range
  // leaves the bits alone.
  if (number(L"font.family") && value >= 0 && value <= 5)
    f.lfPitchAndFamily = static_cast<BYTE>((f.lfPitchAndFamily & 0x0F) | (value << 4));
  if (number(L"font.pitch") && value >= 0 && value <= 2)
    f.lfPitchAndFamily = static_cast<BYTE>((f.lfPitchAndFamily & 0xF0) | value);
  if (number(L"font.height")) {
    // A negative height is in points, a positive one in report units.
    int perInch = context->dpiY;
    // A context that never went through DefaultFont, such as the one PGV_PrintLibraryEntry zeroes,
    // starts with no resolution; the screen's is then used, or 96 when no device context is to be
    // had.
    if (perInch <= 0) {
      HDC dc = GetDC(nullptr);
      perInch = dc ? GetDeviceCaps(dc, LOGPIXELSY) : 96;
      if (dc) ReleaseDC(nullptr, dc);
    }
    // The sign is kept, and GDI reads a negative lfHeight as character height: -12 points at 96
    // dots per inch gives -16 pixels. A positive height is converted by the canvas, or taken
    // unchanged when there is none.
    f.lfHeight = value < 0 ? MulDiv(value, perInch > 0 ? perInch : 96, 72)
                           : (context->canvas ? kxDrawGetLYtoPY(context->canvas, value) : value);
  }
  // This copy belongs to the context's pool and is freed at the end of the function, also when it
  // turns out to be "?".
  wchar_t* face = pgvAttributeValue(context, GveWalkItemValue(walk, item, (prefix + L"font.face").c_str()));
  if (face && wcscmp(face, L"?") != 0) {
    // wcsncpy writes no terminator when the name fills the space, so the last character is set by
    // hand; longer names are cut to 31 characters.
    wcsncpy(f.lfFaceName, face, LF_FACESIZE - 1);
    f.lfFaceName[LF_FACESIZE - 1] = L'\0';
    changed = true;
  }
  // The graph's own texts are copied first: the record handed back must not point into
  // what it replaces.
  std::wstring format = d.format ? d.format : L"", expression = d.expression ? d.expression : L"";
  // A null text stays null instead of becoming an empty one, so a text the graph did not have is
  // not handed back as set.
  d.format = d.format ? format.c_str() : nullptr;
  d.expression = d.expression ? expression.c_str() : nullptr;
  // Replaces one of the two texts when the report gives it. The record's pointer is taken anew
  // after the assignment, because assigning can move the string's buffer. Both strings must live
  // until GveGraphSetDisplay has been called.
  auto text = [&](const wchar_t* name, std::wstring* out, const wchar_t** slot) {
    const wchar_t* given = GveWalkItemValue(walk, item, (prefix + name).c_str());
    if (!given || wcscmp(given, L"?") == 0) return;
    wchar_t* copy = pgvAttributeValue(context, given);
    *out = copy ? copy : L"";
    if (copy) KcPoolFree(context->pool, copy);
    *slot = out->c_str();
    changed = true;
  };
  text(L"format", &format, &d.format);
  text(L"displayexpression", &expression, &d.expression);
  // With nothing given by the report, the graph's part is left entirely untouched.
  if (changed) GveGraphSetDisplay(graph, part, &d);
  if (face) KcPoolFree(context->pool, face);
}

}  // namespace

// The two code lists are shifted against each other: 2 to 5 move down by one, while 0 takes the
// place at the end. Code 1 has no case of its own and falls to 0 with the unknown codes.
int pgvGraphLineStyle(int code) {
  switch (code) {
    case 0:
      return 5;
    case 2:
    case 3:
    case 4:
    case 5:
      return code - 1;
    default:
      return 0;
  }
}

// Unlike the other conversions, an unknown code gives 2 here and not 0, the same as the report's
// code 3.
int pgvGraphTick(int code) { return code == 1 ? 0 : code == 2 ? 1 : code == 4 ? 3 : 2; }
int pgvGraphScaleType(int code) { return code == 2 ? 1 : code == 3 ? 2 : 0; }
int pgvGraphScaleValue(int code) { return code >= 2 && code <= 4 ? code - 1 : 0; }

// The accepted codes are the same on both sides. Code 3 is missing from the list and becomes 0,
// like any other code outside it.
int pgvGraphRoundToUnit(int code) {
  switch (code) {
    case 1:
    case 2:
    case 4:
    case 5:
    case 6:
    case 7:
      return code;
    default:
      return 0;
  }
}

// Negative codes and those above 3 all end up as 4.
int pgvGraphLegend(int code) { return code >= 0 && code <= 3 ? code : 4; }

namespace {

// Writes everything the report gives for the walk item to one graph handle: the type first, then
// title, plain numbers, legend, text parts and the three axes. Attributes the report leaves out
// are skipped, so the graph keeps its own values for them. It keeps no state, so
// pgvApplyGraphSettings can run it on two handles in turn.
void ApplyGraphSettings(GvPainterContext* context, GveWalk* walk, int item, void* graph, int engineType) {
  GveGraphSetNumber(graph, "SetGraphType", engineType);
  if (const wchar_t* title = GveWalkItemValue(walk, item, L"title"); title && wcscmp(title, L"?") != 0) {
    wchar_t* value = pgvAttributeValue(context, title);
    // A title that is given but has no value clears the graph's title instead of leaving the old
    // one.
    GveGraphSetTitle(graph, value ? value : L"");
    if (value) KcPoolFree(context->pool, value);
  }
  int value = 0;
  for (const NumberSetting& setting : kGraphNumbers)
    if (Number(walk, item, setting.attribute, &value)) GveGraphSetNumber(graph, setting.setter, value);
  if (Number(walk, item, L"legend", &value)) GveGraphSetNumber(graph, "SetLegendLocation", pgvGraphLegend(value));
  for (const auto& display : kDisplayParts) ApplyDisplay(context, walk, item, graph, display.part, display.prefix);
  // The position in this array is the axis number passed to the engine: 0 series, 1 category, 2
  // values.
  static const wchar_t* const kAxes[3] = {L"series.", L"category.", L"values."};
  for (int axis = 0; axis < 3; ++axis) {
    const std::wstring prefix = kAxes[axis];
    // Each name is built from prefix and attribute, and the code is converted before the setter
    // sees it.
    for (const AxisSetting& setting : kAxisNumbers)
      if (Number(walk, item, prefix + setting.attribute, &value))
        GveGraphSetAxisNumber(graph, setting.setter, axis, setting.convert(value));
    if (const wchar_t* label = GveWalkItemValue(walk, item, (prefix + L"label").c_str());
        label && wcscmp(label, L"?") != 0) {
      wchar_t* text = pgvAttributeValue(context, label);
      GveGraphSetAxisLabel(graph, axis, text ? text : L"");
      if (text) KcPoolFree(context->pool, text);
    }
    // The limits and the round-to value, kept at full precision.
    const wchar_t* const limits[3] = {L"maximumvalue", L"minimumvalue", L"roundto"};
    // The index tells the engine which value is set: 0 the maximum, 1 the minimum, 2 the round-to
    // value. They do not go through Number, which yields an int and would lose fractions such as
    // 0.25.
    for (int which = 0; which < 3; ++which) {
      const wchar_t* text = GveWalkItemValue(walk, item, (prefix + limits[which]).c_str());
      if (text && wcscmp(text, L"?") != 0) GveGraphSetAxisValue(graph, axis, which, pgvAttributeDouble(text, 0));
    }
  }
}

}  // namespace

void pgvApplyGraphSettings(GvPainterContext* context, GveWalk* walk, int item, KXDrawGob* gob, int engineType) {
  if (!context || !walk || !gob) return;
  // A gob without a graph handle is left alone, and its loaded graph is not looked at either.
  void* graph = kxDrawGraphGetHandle(context->canvas, gob);
  if (!graph) return;
  ApplyGraphSettings(context, walk, item, graph, engineType);
  // The graph as loaded, when the gob keeps one, takes the same settings.
  if (void* loaded = kxDrawGraphGetLoaded(context->canvas, gob))
    ApplyGraphSettings(context, walk, item, loaded, engineType);
}
