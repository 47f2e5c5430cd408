// The graph's general and axis values: texts on the list's side, the numbers, colours,
// flags and texts of the engine's graph object on the other, with the renumberings of
// graph types, line styles, tick styles and scales between them.
#include <cwchar>
#include <cwctype>

#include "canvas/kxdraw.h"
#include "gvengine/gve_graph.h"
#include "kxcommon/kc_format.h"
#include "layout/painter_bar.h"
#include "propertymodel/controls/font_rows.h"
#include "propertymodel/graph/graph_type.h"
#include "propertymodel/value_text.h"

using namespace gvprop;

namespace {

// Property numbers 1-17 of GraphType to the engine's type numbers.
const int32_t kEngineTypes[17] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 15, 16, 14};

// The engine's getter and setter of a general number and how the list shows it.
typedef int (*GetGraphNumber)(void*, int32_t*);
typedef int (*SetGraphNumber)(void*, int32_t);
// kSigned: a 16-bit number that may be negative (Rotation runs from -90 to 90; read as
// unsigned, -45 would reach the engine as 65491, which it takes as 90).
enum Shown { kShort, kSigned, kLong };
// One row serves both directions: GetGeneralValue reads through get, SetGeneralValue writes
// through set, and shown picks the text form of the one and the parser of the other.
struct NumberRow {
  int32_t id;
  GetGraphNumber get;
  SetGraphNumber set;
  Shown shown;
};
// Both value methods look here before their switch, so an id listed in this table never reaches a
// case of its own there.
const NumberRow kNumbers[] = {
    {369, &GveGraphGetBackColor, &GveGraphSetBackColor, kLong},
    {407, &GveGraphGetColor, &GveGraphSetColor, kLong},
    {408, &GveGraphGetDepth, &GveGraphSetDepth, kShort},
    {427, &GveGraphGetElevation, &GveGraphSetElevation, kShort},
    {432, &GveGraphGetLegend, &GveGraphSetLegend, kShort},
    {452, &GveGraphGetOverlapPercent, &GveGraphSetOverlapPercent, kShort},
    {453, &GveGraphGetPerspective, &GveGraphSetPerspective, kShort},
    {475, &GveGraphGetRotation, &GveGraphSetRotation, kSigned},
    {476, &GveGraphGetShadeColor, &GveGraphSetShadeColor, kLong},
    {480, &GveGraphGetSpacing, &GveGraphSetSpacing, kShort},
};

// A null answer is the normal result for ids outside the table and sends the callers on to their
// switch.
const NumberRow* FindNumber(int32_t id) {
  for (const NumberRow& row : kNumbers)
    if (row.id == id) return &row;
  return nullptr;
}

// "1" regardless of case (a one-character text): the switch texts of Render3D and
// PlotNullData.
int32_t OneOrZero(IKcString* value) { return _wcsicmp(TextOf(value), L"1") == 0 ? 1 : 0; }

// The axis getter and setter of one number attribute.
typedef int (*GetAxisNumber)(void*, int32_t, int32_t*);
typedef int (*SetAxisNumber)(void*, int32_t, int32_t);
// Names the renumbering between list and engine. kPlain passes numbers through both ways;
// kRoundToUnit limits them on reading only, as ToEngine has no case for it.
enum AxisMap { kPlain, kLineStyle, kTick, kRoundToUnit, kScaleType, kScaleValue };
struct AxisRow {
  GetAxisNumber get;
  SetAxisNumber set;
  AxisMap map;
  // It is also what the list shows, after the map, if the getter leaves the number alone: 1 for
  // DisplayEveryNLabels, 0 for the others.
  int32_t preset;  // the number the getter fills
};
// By attribute index; Label (4), MaximumValue (8), MinimumValue (9) and RoundTo (15) are
// texts and have no getter here. Every line style, Frame, MajorGridLine and OriginLine
// included, goes through the line-style maps: their items offer the list's numbering
// (0 None ... 5 DashDotDot) as the report source does.
const AxisRow kAxisRows[21] = {
    {&GveGraphGetAxisAutoScale, &GveGraphSetAxisAutoScale, kPlain, 0},
    {&GveGraphGetAxisDisplayEveryNLabels, &GveGraphSetAxisDisplayEveryNLabels, kPlain, 1},
    {&GveGraphGetAxisDropLines, &GveGraphSetAxisDropLines, kLineStyle, 0},
    {&GveGraphGetAxisFrame, &GveGraphSetAxisFrame, kLineStyle, 0},
    {nullptr, nullptr, kPlain, 0},
    {&GveGraphGetAxisMajorDivisions, &GveGraphSetAxisMajorDivisions, kPlain, 0},
    {&GveGraphGetAxisMajorGridLine, &GveGraphSetAxisMajorGridLine, kLineStyle, 0},
    {&GveGraphGetAxisMajorTic, &GveGraphSetAxisMajorTic, kTick, 0},
    {nullptr, nullptr, kPlain, 0},
    {nullptr, nullptr, kPlain, 0},
    {&GveGraphGetAxisMinorDivisions, &GveGraphSetAxisMinorDivisions, kPlain, 0},
    {&GveGraphGetAxisMinorGridLine, &GveGraphSetAxisMinorGridLine, kLineStyle, 0},
    {&GveGraphGetAxisMinorTic, &GveGraphSetAxisMinorTic, kTick, 0},
    {&GveGraphGetAxisOriginLine, &GveGraphSetAxisOriginLine, kLineStyle, 0},
    {&GveGraphGetAxisPrimaryLine, &GveGraphSetAxisPrimaryLine, kLineStyle, 0},
    {nullptr, nullptr, kPlain, 0},
    {&GveGraphGetAxisRoundToUnit, &GveGraphSetAxisRoundToUnit, kRoundToUnit, 0},
    {&GveGraphGetAxisScaleType, &GveGraphSetAxisScaleType, kScaleType, 0},
    {&GveGraphGetAxisScaleValue, &GveGraphSetAxisScaleValue, kScaleValue, 0},
    {&GveGraphGetAxisSecondaryLine, &GveGraphSetAxisSecondaryLine, kLineStyle, 0},
    {&GveGraphGetAxisShadeBackEdge, &GveGraphSetAxisShadeBackEdge, kPlain, 0},
};

// Numbers the map does not know fall back to a valid list choice, except under kPlain, which
// returns them as they are.
int32_t FromEngine(AxisMap map, int32_t value) {
  switch (map) {
    case kLineStyle:
      return CMT_GV_TYPE_graphGob::LineStyleFromEngine(value);
    case kTick:
      return CMT_GV_TYPE_graphGob::TickFromEngine(value);
    case kRoundToUnit:
      // 0 stands for every number outside 1-7, so 9 is shown as 0 and 7 stays 7.
      return value >= 1 && value <= 7 ? value : 0;
    case kScaleType:
      // Engine 1 and 2 become 2 and 3; everything else, 0 included, becomes 1.
      return value == 1 ? 2 : value == 2 ? 3 : 1;
    case kScaleValue:
      // The list counts from 1 and the engine from 0: engine 3 is shown as 4, while 0 or 4 is
      // shown as 1.
      return value >= 1 && value <= 3 ? value + 1 : 1;
    default:
      return value;
  }
}

// The inverse of FromEngine for the numbers the list offers. A number outside a map's range
// becomes that map's default instead of reaching the engine.
int32_t ToEngine(AxisMap map, int32_t value) {
  switch (map) {
    case kLineStyle:
      return CMT_GV_TYPE_graphGob::LineStyleToEngine(value);
    case kTick:
      return CMT_GV_TYPE_graphGob::TickToEngine(value);
    case kScaleType:
      return value == 2 ? 1 : value == 3 ? 2 : 0;
    case kScaleValue:
      return value >= 2 && value <= 4 ? value - 1 : 0;
    default:
      return value;
  }
}

// The axis attribute indexes that are texts.
constexpr int32_t kLabel = 4;
constexpr int32_t kMaximum = 8;
constexpr int32_t kMinimum = 9;
constexpr int32_t kRoundTo = 15;
// The count handed to the engine; the buffers are declared one element longer.
constexpr int32_t kBoundCapacity = 200;

}  // namespace

// The last three types are not in step: property 15 gives 15, 16 gives 16 and 17 gives 14. Below
// that the engine number is one less, so 8 gives 7, which is also the engine number for anything
// outside 1-17.
int32_t CMT_GV_TYPE_graphGob::GraphTypeToEngine(int32_t property) {
  return property >= 1 && property <= 17 ? kEngineTypes[property - 1] : 7;
}

// Searches the same table backwards, so the two directions cannot drift apart. The table covers
// engine numbers 0-16; for others the answer is property number 7, not engine number 7.
int32_t CMT_GV_TYPE_graphGob::GraphTypeFromEngine(int32_t engine) {
  for (int32_t i = 0; i < 17; ++i)
    if (kEngineTypes[i] == engine) return i + 1;
  return 7;
}

// The list puts None first and the engine puts it last: 0 becomes 5, and 1-5 become 0-4. Style 1
// has no case because it shares the default with unknown styles.
int32_t CMT_GV_TYPE_graphGob::LineStyleToEngine(int32_t style) {
  switch (style) {
    case 0:
      return 5;
    case 2:
      return 1;
    case 3:
      return 2;
    case 4:
      return 3;
    case 5:
      return 4;
    default:
      return 0;
  }
}

// Undoes LineStyleToEngine for 0-5, for example 5 to 4 and back to 5. Unknown engine styles read
// as 1, the style that unknown list numbers are written as.
int32_t CMT_GV_TYPE_graphGob::LineStyleFromEngine(int32_t style) {
  switch (style) {
    case 0:
      return 1;
    case 1:
      return 2;
    case 2:
      return 3;
    case 3:
      return 4;
    case 4:
      return 5;
    case 5:
      return 0;
    default:
      return 1;
  }
}

// Engine 0-3 is shown as 1-4. The fallback 3 is the list's number for engine 2, the same tick
// style TickToEngine falls back to.
int32_t CMT_GV_TYPE_graphGob::TickFromEngine(int32_t tick) { return tick >= 0 && tick <= 3 ? tick + 1 : 3; }

int32_t CMT_GV_TYPE_graphGob::TickToEngine(int32_t tick) { return tick >= 1 && tick <= 4 ? tick - 1 : 2; }

// Does not repaint; SetGeneralValue does that after the call.
void CMT_GV_TYPE_graphGob::ApplyGraphType(IKcString* value) {
  const int16_t number = static_cast<int16_t>(_wtoi(TextOf(value)));
  if (context()) context()->modified = 1;
  // Keeps the number as written, even outside the table: 99 is stored as 99 while the engine is
  // given 7. The next read of property 428 replaces it with the number derived from the engine.
  graphType_ = number;
  GveGraphSetType(GraphHandle(), GraphTypeToEngine(number));
}

// Tries the record's properties, then the number table, then the switch. True means only that the
// id belongs here; success or failure is in *result, which stays untouched when the answer is
// false.
bool CMT_GV_TYPE_graphGob::GetGeneralValue(int32_t id, IKcString** value, HRESULT* result) {
  void* graph = GraphHandle();
  GvControlRecord* object = record();
  GvPainterContext* painter = context();
  HRESULT answer = S_OK;
  int32_t number = 0;
  if (gvaccess::Get(id, object, value, &answer)) {
  } else if (const NumberRow* row = FindNumber(id)) {
    row->get(graph, &number);
    answer = row->shown == kLong ? LongToText(number, value) : ShortToText(static_cast<int16_t>(number), value);
  } else {
    switch (id) {
      case 370:
        answer = ShortToText(
            static_cast<int16_t>(painter && painter->canvas && gob() ? kxDrawGetTextAccent(painter->canvas, gob()) : 0),
            value);
        break;
      case 428:
        GveGraphGetType(graph, &number);
        // Reading has a side effect: graphType_ is brought in line with the engine's current type.
        graphType_ = static_cast<int16_t>(GraphTypeFromEngine(number));
        answer = ShortToText(graphType_, value);
        break;
      case 429:
        GveGraphGetRender3D(graph, &number);
        answer = ShortToText(static_cast<int16_t>(number), value);
        break;
      case 472:
        GveGraphGetPlotNullData(graph, &number);
        answer = ShortToText(static_cast<int16_t>(number), value);
        break;
      case 477:
        // Without a record this reads as "0", and property 573 below likewise reads as "no".
        answer = KcStringCreate(object && (object->flags & GV_RECORD_SIZE_TO_DISPLAY) ? L"1" : L"0", value);
        break;
      case 518:
        answer = TextOrEmpty(GveGraphGetTitle(graph), value);
        break;
      case 573:
        answer = KcStringCreate(object && (object->flagByte & 0x40) ? L"yes" : L"no", value);
        break;
      case 574:
        answer = FlagToYesNo(object, GV_RECORD_FOCUS_RECTANGLE, value);
        break;
      // The three sort ids are attribute index 21 of their axis families (303 + 21 = 324, 325 + 21
      // = 346, 347 + 21 = 368). GetAxisAttribute covers indexes 0-20 only, so they are answered
      // here.
      case 324:
        GveGraphGetCategorySort(graph, &number);
        answer = LongToText(number, value);
        break;
      case 346:
        GveGraphGetSeriesSort(graph, &number);
        answer = LongToText(number, value);
        break;
      case 368:
        // The values axis has no sort of its own.
        answer = KcStringCreate(L"0", value);
        break;
      case 302:
        answer = S_OK;
        break;
      case 430:
        answer = E_ACCESSDENIED;
        break;
      default:
        return false;
    }
  }
  if (result) *result = answer;
  return true;
}

// Looks the id up in the same order as GetGeneralValue, so an id must be known to both methods. An
// unknown id returns false before any repaint.
bool CMT_GV_TYPE_graphGob::SetGeneralValue(int32_t id, IKcString* value, HRESULT* result) {
  void* graph = GraphHandle();
  GvControlRecord* object = record();
  GvPainterContext* painter = context();
  HRESULT answer = S_OK;
  bool repaint = true;
  // These properties live in the object record, not in the engine. The check below refuses them
  // without a painter or record, which is why the cases 477 and 573 use both pointers unchecked.
  const bool recordRow = gvaccess::Has(id) || id == 477 || id == 573 || id == 574;
  if (recordRow && (!painter || !object)) {
    answer = E_FAIL;
    repaint = false;
  } else if (gvaccess::Set(id, painter, object, value, &answer)) {
  } else if (const NumberRow* row = FindNumber(id)) {
    const int32_t number = row->shown == kLong     ? ParseLong(painter, value)
                           : row->shown == kSigned ? static_cast<int16_t>(ParseInt(painter, value))
                                                   : ParseUShort(painter, value);
    row->set(graph, number);
  } else {
    switch (id) {
      case 370: {
        const uint16_t border = ParseUShort(painter, value);
        // The accent needs canvas and object, but the border display below needs only the painter,
        // so the two are tested separately.
        if (painter && painter->canvas && gob()) kxDrawSetTextAccent(painter->canvas, gob(), border, 0);
        if (painter) pgvShowBorderKind(painter, 1, border);
        break;
      }
      case 428:
        ApplyGraphType(value);
        break;
      case 429:
        // OneOrZero is not given the painter, so the change is marked here.
        if (painter) painter->modified = 1;
        // Only the exact text "1" turns the switch on; "2", "01" or an empty text turns it off.
        GveGraphSetRender3D(graph, OneOrZero(value));
        break;
      case 472:
        if (painter) painter->modified = 1;
        GveGraphSetPlotNullData(graph, OneOrZero(value));
        break;
      case 477:
        // Any nonzero number sets the flag, although reading it back gives "1".
        if (ParseUShort(painter, value)) object->flags |= GV_RECORD_SIZE_TO_DISPLAY;
        else object->flags &= static_cast<uint16_t>(~GV_RECORD_SIZE_TO_DISPLAY);
        PublishRefresh(painter);
        // The flag does not alter the graph's drawing on this path; the published refresh takes
        // the place of the repaint.
        repaint = false;
        break;
      case 518:
        GveGraphSetTitle(graph, TakeText(painter, value));
        break;
      case 573:
        // The comparison is case sensitive: "YES" clears the bit just as "no" does. The mask
        // leaves the other seven bits of flagByte alone.
        if (wcscmp(TextOf(value), L"yes") == 0) object->flagByte |= 0x40;
        else object->flagByte &= static_cast<uint8_t>(~0x40);
        painter->modified = 1;
        break;
      case 574:
        ParseFlag(painter, object, value, GV_RECORD_FOCUS_RECTANGLE);
        break;
      case 324:
        GveGraphSetCategorySort(graph, ParseLong(painter, value));
        break;
      case 346:
        GveGraphSetSeriesSort(graph, ParseLong(painter, value));
        break;
      case 368:
      case 302:
      case 430:
        // Refused ids still count as handled, so the caller gets true with E_ACCESSDENIED in
        // *result.
        answer = E_ACCESSDENIED;
        repaint = false;
        break;
      default:
        return false;
    }
  }
  // Depends on the branch taken, not on the answer: a failed gvaccess::Set still repaints.
  if (repaint) Repaint();
  if (result) *result = answer;
  return true;
}

// The text attributes must be caught by the switch, since their table rows hold null getters. An
// index outside 0-20 succeeds with a null *value.
HRESULT CMT_GV_TYPE_graphGob::GetAxisAttribute(IKcString** value, int32_t attribute, int32_t axis) {
  if (!value) return E_POINTER;
  *value = nullptr;
  void* graph = GraphHandle();
  switch (attribute) {
    case kLabel:
      return TextOrEmpty(GveGraphGetAxisLabel(graph, axis), value);
    case kMaximum:
    case kMinimum: {
      wchar_t text[kBoundCapacity + 1] = L"";
      if (attribute == kMaximum) GveGraphGetAxisMaximumText(graph, axis, text, kBoundCapacity);
      else GveGraphGetAxisMinimumText(graph, axis, text, kBoundCapacity);
      return TextOrEmpty(text, value);
    }
    case kRoundTo: {
      wchar_t compiled[60] = L"";
      wchar_t text[40] = L"";
      KcFormatCompileNumber(compiled, L"[general]", 60);
      // The number goes through the compiled general format, so RoundTo is shown as a formatted
      // text and not through the integer maps.
      KcFormatNumber(text, 40, compiled, GveGraphGetAxisRoundTo(graph, axis), 0);
      return TextOrEmpty(text, value);
    }
    default:
      break;
  }
  if (attribute < 0 || attribute > 20) return S_OK;
  const AxisRow& row = kAxisRows[attribute];
  int32_t number = row.preset;
  row.get(graph, axis, &number);
  // The map is applied first and the result then cut to 16 bits.
  return ShortToText(static_cast<int16_t>(FromEngine(row.map, number)), value);
}

// Mirrors GetAxisAttribute: texts in the switch, numbers through the table, whose setters are null
// for the text indexes. An index outside 0-20 changes nothing, yet still repaints and returns
// S_OK.
HRESULT CMT_GV_TYPE_graphGob::SetAxisAttribute(IKcString* value, int32_t attribute, int32_t axis) {
  void* graph = GraphHandle();
  GvPainterContext* painter = context();
  switch (attribute) {
    case kLabel:
      GveGraphSetAxisLabel(graph, axis, TakeText(painter, value));
      break;
    case kMaximum:
    case kMinimum: {
      // The engine sets both bounds in one call: the other one is read back first.
      wchar_t other[kBoundCapacity + 1] = L"";
      const wchar_t* text = value ? TakeText(painter, value) : nullptr;
      // The extra reference holds the string, whose text is still in use, until both engine calls
      // below are done.
      if (value) value->AddRef();
      if (attribute == kMaximum) {
        GveGraphGetAxisMinimumText(graph, axis, other, kBoundCapacity);
        // The range call takes the minimum first, then the maximum. Writing maximum "100" where
        // the minimum reads "10" therefore passes "10", "100"; the other branch swaps the roles.
        GveGraphSetAxisRange(graph, axis, other, text);
      } else {
        GveGraphGetAxisMaximumText(graph, axis, other, kBoundCapacity);
        GveGraphSetAxisRange(graph, axis, text, other);
      }
      if (value) value->Release();
      break;
    }
    case kRoundTo: {
      // A text that does not start with a number gives 0. The value is narrowed to single
      // precision before it is stored, so 0.1 reaches the engine as about 0.1000000015.
      const float rounded = static_cast<float>(wcstod(TakeText(painter, value), nullptr));
      GveGraphSetAxisRoundTo(graph, axis, static_cast<double>(rounded));
      break;
    }
    default:
      if (attribute >= 0 && attribute <= 20) {
        const AxisRow& row = kAxisRows[attribute];
        row.set(graph, axis, ToEngine(row.map, ParseUShort(painter, value)));
        // Index 0 is AutoScale; the page's axis items are updated once the engine has the new
        // setting.
        if (attribute == 0) UpdateAxisItems();
      }
      break;
  }
  Repaint();
  return S_OK;
}
