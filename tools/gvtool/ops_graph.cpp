// Business graphs through the graph handle exports: a stand-alone graph of the
// instance, one handle function at a time on it, paints into a picture written as a
// BMP, and the draw areas of its last layout.
#include <windows.h>

#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "session.h"

namespace gvtool {
namespace {

// The graph that --graph-of and --graph set and that --bgr, --graph-paint and --graph-areas work
// on, null while there is none. It is replaced through DestroyCurrent, which tells from
// g_reportGraph whether the tool may destroy it.
BGRGRAPH* g_graph = nullptr;
// A report's graph object keeps its graph: the tool never destroys that one.
bool g_reportGraph = false;
// The size the graph was made or last painted with.
long g_width = 0, g_height = 0;

// Looks up an engine export by name and casts it to T, so T must be the export's true function
// type. On a missing export it prints the reason and returns null, and the callers then just
// return. The message widens the name character by character, which suits plain ASCII names.
template <class T>
T Entry(const char* name) {
  T entry = g_engine->Export<T>(name);
  if (!entry) Print(L"! the engine has no export " + std::wstring(name, name + strlen(name)));
  return entry;
}

// Gives up the current graph. One made by --graph is destroyed through the engine, while one got
// by --graph-of is merely forgotten because the report owns it. Without a current graph it does
// nothing, so callers need not check first.
void DestroyCurrent() {
  if (!g_graph) return;
  if (g_reportGraph) {
    g_graph = nullptr;
    // The flag has to fall together with the pointer. If it stayed set, the next graph made by
    // --graph would pass for the report's and would not be destroyed.
    g_reportGraph = false;
    return;
  }
  if (auto destroy = Entry<GV_PFN_bgrDestroyGraph>("bgrDestroyGraph")) destroy(g_graph);
  g_graph = nullptr;
}

// The guard for operations that need a current graph. It prints the message itself, so a caller
// returns without printing anything more.
bool HaveGraph() {
  if (g_graph) return true;
  Print(L"! no graph: --graph TYPE WIDTH HEIGHT first");
  return false;
}

// --graph TYPE WIDTH HEIGHT: a stand-alone graph of the instance, the current one.
void Graph(Session& session, const std::vector<std::wstring>& args) {
  // The numbers are parsed before anything is changed, so a mistyped command leaves the current
  // graph as it was.
  long type = 0, width = 0, height = 0;
  if (!WholeNumber(args[0], &type) || !WholeNumber(args[1], &width) || !WholeNumber(args[2], &height)) {
    Print(L"! --graph TYPE WIDTH HEIGHT takes three whole numbers");
    return;
  }
  auto create = Entry<GV_PFN_bgrCreateGraph>("bgrCreateGraph");
  auto setType = Entry<GV_PFN_bgrSetGraphType>("bgrSetGraphType");
  if (!create || !setType) return;
  // Both exports are in hand by now, so a missing one does not cost the user the old graph. From
  // here the old graph is gone, and if the creation below fails there is no current graph at all.
  DestroyCurrent();
  BGRGRAPHSETTINGS settings = {};
  settings.useDefaults = 1;
  settings.width = width;
  settings.height = height;
  settings.textColour = 0;
  settings.backgroundColour = 0xFFFFFF;
  g_graph = create(&settings, session.instance(), nullptr);
  if (!g_graph) {
    Print(L"-1");
    return;
  }
  // The size is remembered so that --graph-paint without WIDTH and HEIGHT can make a picture as
  // large as the graph.
  g_width = width;
  g_height = height;
  // A refused type prints -1, the same as a failed creation, but here the new graph exists and
  // stays current. A later --bgr SetGraphType can still give it another type.
  Print(setType(g_graph, type) < 0 ? L"-1" : L"0");
}

// --sample-display 0|1: the instance's sample-display mode (external slot 92): graphs
// built then show sample data; the slot's result.
void SampleDisplay(Session& session, const std::vector<std::wstring>& args) {
  // The text is compared, not parsed: exactly 1 turns the mode on, and other text, 0 included,
  // turns it off.
  Print(Number(EXT(SetModeBit40000000, session.instance(), args[0] == L"1" ? 1 : 0)));
}

// --graph-of NAME WIDTH HEIGHT: the report's graph object NAME, built for the current
// rows (message 1354 to the control window), the current graph; WIDTH and HEIGHT are
// the size --graph-paint paints it at.
void GraphOf(Session& session, const std::vector<std::wstring>& args) {
  long width = 0, height = 0;
  if (!WholeNumber(args[1], &width) || !WholeNumber(args[2], &height)) {
    Print(L"! --graph-of NAME WIDTH HEIGHT takes two whole numbers after the name");
    return;
  }
  // The graph is asked from the control window by a message, so the window must exist first.
  HWND window = session.EnsureWindow();
  if (!window) return;
  // SendMessageW returns after the window has handled the message, so the pointer to the name in
  // args stays valid for as long as the handler runs. The handler's result is the graph handle
  // itself, or null.
  auto* graph = reinterpret_cast<BGRGRAPH*>(
      SendMessageW(window, GV_MSG_GRAPH_BY_NAME, 0, reinterpret_cast<LPARAM>(args[0].c_str())));
  if (!graph) {
    Print(L"-1");
    return;
  }
  // The old graph is dropped after the new one has been found, so an unknown NAME prints -1 and
  // leaves the current graph usable. The call also has to come before the assignments below, as it
  // acts on the old g_graph and g_reportGraph.
  DestroyCurrent();
  g_graph = graph;
  g_reportGraph = true;
  g_width = width;
  g_height = height;
  Print(L"0");
}

// --- --bgr: a call spelt as text ------------------------------------------------------

// The argument words of a call: "..." holds blanks and tabs, "" inside it a quote.
std::vector<std::wstring> CallWords(const std::wstring& text, bool* ok) {
  // Example: AddSeries "Q1 ""net""" 0 gives the three words AddSeries, Q1 "net" and 0. A quote
  // counts as opening only at the start of a word, so a"b stays one word with its quote, and "" by
  // itself gives an empty word. Record changes with a blank in them need the quotes around the
  // whole word, as in "label=Net sales".
  std::vector<std::wstring> words;
  *ok = true;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && (text[i] == L' ' || text[i] == L'\t')) ++i;
    // Trailing blanks end the loop here. Without this test they would add an empty word at the
    // end, and the count of arguments would be wrong.
    if (i >= text.size()) break;
    std::wstring word;
    if (text[i] == L'"') {
      ++i;
      bool closed = false;
      while (i < text.size()) {
        if (text[i] == L'"') {
          // A doubled quote has to be tested before the closing one, otherwise the first of the
          // pair would end the word.
          if (i + 1 < text.size() && text[i + 1] == L'"') {
            word += L'"';
            i += 2;
            continue;
          }
          ++i;
          closed = true;
          break;
        }
        word += text[i++];
      }
      // The unfinished word is still added to the list. The caller must look at ok before it uses
      // the words.
      if (!closed) *ok = false;
    } else {
      while (i < text.size() && text[i] != L' ' && text[i] != L'\t') word += text[i++];
    }
    words.push_back(word);
  }
  return words;
}

// What a value record points at lives here until the call is over.
struct ValueStore {
  // The values are held by pointer because a vector moves its elements when it grows. The
  // addresses already put into value records and argument words stay the same, also for short
  // strings, which keep their characters inside the string object.
  std::vector<std::unique_ptr<double>> doubles;
  std::vector<std::unique_ptr<BGRDATETIME>> dates;
  std::vector<std::unique_ptr<std::wstring>> texts;
};

// Reads exactly count decimal digits from position at, with no sign or blank allowed. The length
// is checked first, so callers may ask beyond the end of the text and get false. out is written on
// success only.
bool Digits(const std::wstring& text, size_t at, size_t count, int* out) {
  if (at + count > text.size()) return false;
  int value = 0;
  for (size_t i = at; i < at + count; ++i) {
    if (text[i] < L'0' || text[i] > L'9') return false;
    value = value * 10 + (text[i] - L'0');
  }
  *out = value;
  return true;
}

// Reads YYYY-MM-DD from position at. The length test stands before the first look at a separator,
// so short text fails without being read past its end. Text after the date is not looked at here:
// ParseValue checks the total length, as in dt: values a T and the time follow.
bool ParseDate(const std::wstring& text, size_t at, BGRDATETIME* out) {
  int year = 0, month = 0, day = 0;
  if (!Digits(text, at, 4, &year) || text.size() < at + 10 || text[at + 4] != L'-' ||
      !Digits(text, at + 5, 2, &month) || text[at + 7] != L'-' || !Digits(text, at + 8, 2, &day) || month < 1 ||
      month > 12 || day < 1 || day > 31)
    return false;
  // The record counts years from 1900 and months from 0, so 2024-02-29 becomes year 124, month 1,
  // day 29. DateTime adds both back when it prints.
  out->year = static_cast<int16_t>(year - 1900);
  out->month = static_cast<uint8_t>(month - 1);
  out->day = static_cast<uint8_t>(day);
  return true;
}

// Reads HH:MM:SS from position at, which must be the last eight characters of the text. The time
// part of the record is written when all three numbers are in range, and the date part is left
// alone, so ParseDate and ParseTime can fill one record in turn.
bool ParseTime(const std::wstring& text, size_t at, BGRDATETIME* out) {
  int hour = 0, minute = 0, second = 0;
  if (text.size() != at + 8 || !Digits(text, at, 2, &hour) || text[at + 2] != L':' ||
      !Digits(text, at + 3, 2, &minute) || text[at + 5] != L':' || !Digits(text, at + 6, 2, &second) || hour > 23 ||
      minute > 59 || second > 59)
    return false;
  out->hour = static_cast<uint8_t>(hour);
  out->minute = static_cast<uint8_t>(minute);
  out->second = static_cast<uint8_t>(second);
  return true;
}

// null, n:2.5, i:7, s:TEXT, d:2024-02-29, t:13:45:10, dt:2024-02-29T13:45:10.
bool ParseValue(const std::wstring& word, ValueStore& store, BGRVALUE* out) {
  *out = BGRVALUE{};
  // A null value is a record with flag 1 set and no data pointer. Its type is 4, the type of n:
  // values, so code that wants a pointer to a double must sort out null before it looks at the
  // type.
  if (word == L"null") {
    out->flags = 1;
    out->type = 4;
    return true;
  }
  const size_t colon = word.find(L':');
  if (colon == std::wstring::npos) return false;
  const std::wstring tag = word.substr(0, colon), rest = word.substr(colon + 1);
  if (tag == L"n") {
    wchar_t* end = nullptr;
    const double value = wcstod(rest.c_str(), &end);
    // wcstod stops at the first character it cannot use, so a character left at end means trailing
    // text such as the x in n:2.5x. Empty text has nothing left over either and needs its own
    // test.
    if (rest.empty() || *end) return false;
    store.doubles.push_back(std::make_unique<double>(value));
    out->type = 4;
    out->value.p = store.doubles.back().get();
    return true;
  }
  if (tag == L"i") {
    long value = 0;
    if (!WholeNumber(rest, &value)) return false;
    // Type 2 holds the number in the record itself. The types for doubles, texts and dates hold a
    // pointer into the store, so those records are valid only as long as the store lives.
    out->type = 2;
    out->value.i = value;
    return true;
  }
  if (tag == L"s") {
    store.texts.push_back(std::make_unique<std::wstring>(rest));
    out->type = 6;
    out->value.p = const_cast<wchar_t*>(store.texts.back()->c_str());
    return true;
  }
  auto record = std::make_unique<BGRDATETIME>();
  // Year -32767 means no date and hour 255 means no time. A d: value therefore keeps the hour mark
  // and a t: value keeps the year mark, and DateTime reads the marks to choose the form it prints.
  // Parsed values cannot collide with them: years run from -1900 to 8099 and hours end at 23.
  record->year = -32767;
  record->hour = 255;
  bool ok = false;
  if (tag == L"d") {
    ok = rest.size() == 10 && ParseDate(rest, 0, record.get());
    out->type = 12;
  } else if (tag == L"t") {
    ok = ParseTime(rest, 0, record.get());
    out->type = 13;
  } else if (tag == L"dt") {
    // The form has 10 characters of date, a T at index 10 and 8 of time, 19 in all. The length is
    // tested first, so index 10 exists when it is read.
    ok = rest.size() == 19 && rest[10] == L'T' && ParseDate(rest, 0, record.get()) && ParseTime(rest, 11, record.get());
    out->type = 14;
  }
  // An unknown tag also ends here, since none of the branches above set ok. On failure the type in
  // out may already be set, so callers must go by the result and not by the record.
  if (!ok) return false;
  // The address is taken before the record moves into the store. Moving the unique_ptr hands over
  // ownership and leaves the record where it is.
  out->value.p = record.get();
  store.dates.push_back(std::move(record));
  return true;
}

// Fifteen significant digits hide the noise of binary fractions, so 0.1 prints as 0.1 and 2.5 as
// 2.5.
std::wstring Double(double value) {
  wchar_t text[64];
  swprintf(text, 64, L"%.15g", value);
  return text;
}

// A null pointer prints as <null>, which keeps it apart from an empty text.
std::wstring Text(const wchar_t* text) { return text ? std::wstring(text) : std::wstring(L"<null>"); }

// The reverse of the d:, t: and dt: forms of ParseValue, so a printed date can be given back as an
// argument. A record with neither part prints as null.
std::wstring DateTime(const BGRDATETIME& record) {
  wchar_t text[64];
  const bool date = record.year != -32767, time = record.hour != 255;
  if (date && time)
    swprintf(text, 64, L"dt:%04d-%02d-%02dT%02d:%02d:%02d", record.year + 1900, record.month + 1, record.day,
             record.hour, record.minute, record.second);
  else if (date) swprintf(text, 64, L"d:%04d-%02d-%02d", record.year + 1900, record.month + 1, record.day);
  else if (time) swprintf(text, 64, L"t:%02d:%02d:%02d", record.hour, record.minute, record.second);
  else swprintf(text, 64, L"null");
  return text;
}

// A handle function as --bgr calls it: the result kind (I int, F double, T text) and
// one letter per argument after the graph: i integer, s text, v value record, V the
// value records up to the last argument, p a point, o an out integer, h an out
// window, D an out date-time record, n a double's address (n:X), f a double, d a
// date-time record's address (d:, t:, dt:), a and r an out axis and display record,
// A and R the axis and display record read last with KEY=V,... changes. A pointer
// argument also takes null.
struct BgrCall {
  // The name as the user types it, without the bgr that Bgr puts in front to find the export. The
  // match is exact, case included.
  const wchar_t* name;
  char result;
  const char* arguments;
};

// Bgr trusts these rows: the result letter selects the return type and the argument letters build
// the stack words, and nothing compares them with the engine's real function. A wrong letter
// therefore gives a call with the wrong stack. The letters stand in the order of the function's
// parameters after the graph.
const BgrCall kCalls[] = {
    {L"DestroyViewWindow", 'I', ""},
    {L"GetWindow", 'I', "h"},
    {L"SetSampleData", 'I', "i"},
    {L"Reset", 'I', "i"},
    {L"Discard3DChart", 'I', ""},
    {L"DiscardPicture", 'I', ""},
    {L"SetRender3D", 'I', "i"},
    {L"GetRender3D", 'I', ""},
    {L"GetDiameter", 'I', ""},
    {L"SetGraphType", 'I', "i"},
    {L"GetGraphType", 'I', ""},
    {L"Is3D", 'I', ""},
    {L"SetRotation", 'I', "i"},
    {L"GetRotation", 'I', ""},
    {L"SetElevation", 'I', "i"},
    {L"GetElevation", 'I', ""},
    {L"SetPerspective", 'I', "i"},
    {L"GetPerspective", 'I', ""},
    {L"SetDepth", 'I', "i"},
    {L"GetDepth", 'I', ""},
    {L"SetSpacing", 'I', "i"},
    {L"GetSpacing", 'I', ""},
    {L"SetOverlapPercent", 'I', "i"},
    {L"GetOverlapPercent", 'I', ""},
    {L"SetLegendLocation", 'I', "i"},
    {L"GetLegendLocation", 'I', ""},
    {L"SetTitle", 'I', "s"},
    {L"GetTitle", 'T', ""},
    {L"SetSeriesSort", 'I', "i"},
    {L"GetSeriesSort", 'I', "o"},
    {L"SetCategorySort", 'I', "i"},
    {L"GetCategorySort", 'I', "o"},
    {L"SetPlotNullData", 'I', "i"},
    {L"GetPlotNullData", 'I', ""},
    {L"SetGraphOption", 'I', "i"},
    {L"GetGraphOption", 'I', ""},
    {L"SetSeriesAxisType", 'I', "i"},
    {L"SetCategoryAxisType", 'I', "i"},
    {L"SetValueAxisType", 'I', "i"},
    {L"CategoryCount", 'I', ""},
    {L"CategoryName", 'T', "i"},
    {L"FindCategory", 'I', "v"},
    {L"InsertCategory", 'I', "vi"},
    {L"DeleteCategory", 'I', "v"},
    {L"SeriesCount", 'I', ""},
    {L"SeriesName", 'T', "i"},
    {L"FindSeries", 'I', "s"},
    {L"AddSeries", 'I', "si"},
    {L"DeleteSeries", 'I', "i"},
    {L"DataCount", 'I', "i"},
    {L"InsertData", 'I', "iiVi"},
    {L"ModifyData", 'I', "iiVi"},
    {L"ClearData", 'I', "ii"},
    {L"DeleteData", 'I', "ii"},
    {L"GetDataValue", 'F', "iii"},
    {L"GetDataDateTime", 'I', "iiiD"},
    {L"GetDataText", 'T', "iii"},
    {L"ObjectAtPoint", 'I', "pooo"},
    {L"GetForeColor", 'I', ""},
    {L"GetBackColor", 'I', ""},
    {L"GetShadeColor", 'I', ""},
    {L"SetForeColor", 'I', "i"},
    {L"SetBackColor", 'I', "i"},
    {L"SetForeColorAlways", 'I', "i"},
    {L"SetBackColorAlways", 'I', "i"},
    {L"SetShadeColor", 'I', "i"},
    {L"GetSeriesForeColor", 'I', "io"},
    {L"GetSeriesBackColor", 'I', "io"},
    {L"GetSeriesShadeColor", 'I', "io"},
    {L"SetSeriesForeColor", 'I', "ii"},
    {L"SetSeriesBackColor", 'I', "ii"},
    {L"SetSeriesShadeColor", 'I', "ii"},
    {L"GetSeriesLineColor", 'I', "io"},
    {L"SetSeriesLineColor", 'I', "ii"},
    {L"GetSeriesLineStyle", 'I', "io"},
    {L"GetSeriesLineStyleWidth", 'I', "ioo"},
    {L"SetSeriesLineStyle", 'I', "ii"},
    {L"SetSeriesLineStyleWidth", 'I', "iii"},
    {L"GetSeriesPattern", 'I', "io"},
    {L"SetSeriesPattern", 'I', "ii"},
    {L"GetSeriesSymbol", 'I', "io"},
    {L"SetSeriesSymbol", 'I', "ii"},
    {L"GetSeriesOverlay", 'I', "io"},
    {L"SetSeriesOverlay", 'I', "ii"},
    {L"GetSeriesTransparency", 'I', "io"},
    {L"SetSeriesTransparency", 'I', "ii"},
    {L"GetSeriesLabels", 'I', "io"},
    {L"SetSeriesLabels", 'I', "ii"},
    {L"GetDataForeColor", 'I', "iio"},
    {L"GetDataBackColor", 'I', "iio"},
    {L"GetDataShadeColor", 'I', "iio"},
    {L"GetDataLineColor", 'I', "iio"},
    {L"SetDataForeColor", 'I', "iii"},
    {L"SetDataBackColor", 'I', "iii"},
    {L"SetDataShadeColor", 'I', "iii"},
    {L"SetDataLineColor", 'I', "iii"},
    {L"GetDataLineStyle", 'I', "iio"},
    {L"GetDataLineStyleWidth", 'I', "iioo"},
    {L"SetDataLineStyle", 'I', "iii"},
    {L"SetDataLineStyleWidth", 'I', "iiii"},
    {L"GetDataPattern", 'I', "iio"},
    {L"SetDataPattern", 'I', "iii"},
    {L"GetDataSymbol", 'I', "iio"},
    {L"SetDataSymbol", 'I', "iii"},
    {L"GetDataPieExplode", 'I', "iio"},
    {L"SetDataPieExplode", 'I', "iii"},
    {L"GetDataTransparency", 'I', "iio"},
    {L"SetDataTransparency", 'I', "iii"},
    {L"ResetDataTransparency", 'I', "ii"},
    {L"GetDataLabels", 'I', "iio"},
    {L"SetDataLabels", 'I', "iii"},
    {L"ResetDataLabels", 'I', "ii"},
    {L"ResetDataColors", 'I', "ii"},
    {L"SetAxisAutoscale", 'I', "ii"},
    {L"SetAxisLabel", 'I', "is"},
    {L"SetAxisLabelEvery", 'I', "ii"},
    {L"SetAxisMajorDivisions", 'I', "ii"},
    {L"SetAxisMinorDivisions", 'I', "ii"},
    {L"SetAxisMaximum", 'I', "in"},
    {L"SetAxisMinimum", 'I', "in"},
    {L"SetAxisRange", 'I', "inn"},
    {L"SetAxisMaximumDateTime", 'I', "id"},
    {L"SetAxisMinimumDateTime", 'I', "id"},
    {L"SetAxisRangeDateTime", 'I', "idd"},
    {L"SetAxisRoundTo", 'I', "if"},
    {L"SetAxisRoundToUnit", 'I', "ii"},
    {L"SetAxisScaleType", 'I', "ii"},
    {L"SetAxisScaleValue", 'I', "ii"},
    {L"SetAxisFrame", 'I', "ii"},
    {L"SetAxisPrimaryLine", 'I', "ii"},
    {L"SetAxisSecondaryLine", 'I', "ii"},
    {L"SetAxisOriginLine", 'I', "ii"},
    {L"SetAxisMajorGrid", 'I', "ii"},
    {L"SetAxisMinorGrid", 'I', "ii"},
    {L"SetAxisDropLines", 'I', "ii"},
    {L"SetAxisMajorTics", 'I', "ii"},
    {L"SetAxisMinorTics", 'I', "ii"},
    {L"SetAxisShadeBackEdge", 'I', "ii"},
    {L"GetAxis", 'I', "ia"},
    {L"SetAxis", 'I', "iA"},
    {L"GetDisplayDef", 'I', "ir"},
    {L"SetDisplayDef", 'I', "iR"},
    {L"SetDisplayFontHeight", 'I', "ii"},
};

// --- the axis and display records of GetAxis, SetAxis, GetDisplayDef, SetDisplayDef ---

BGRAXISRECORD g_axisRecord = {};
// Both records outlive a command. GetAxis fills one and a later SetAxis edits and passes the same
// one, so fields not named in the changes go back as they were read. Before a first read they are
// all zero.
BGRDISPLAYRECORD g_displayRecord = {};
// What the records point at while the tool edits them.
std::wstring g_axisLabel, g_displayFormat, g_displayExpression;

// The texts a record read from the engine points at, copied into the tool's own.
void KeepRecordTexts() {
  // A null text becomes an empty one here, so after this step the records hold non-null pointers
  // to strings of the tool, and a later SetAxis or SetDisplayDef does not depend on memory of the
  // engine.
  g_axisLabel = g_axisRecord.label ? g_axisRecord.label : L"";
  g_axisRecord.label = g_axisLabel.c_str();
  g_displayFormat = g_displayRecord.format ? g_displayRecord.format : L"";
  g_displayRecord.format = g_displayFormat.c_str();
  g_displayExpression = g_displayRecord.expression ? g_displayRecord.expression : L"";
  g_displayRecord.expression = g_displayExpression.c_str();
}

// The texts are read through the record's pointers, so KeepRecordTexts runs before this in Bgr.
std::wstring DisplayRecordText(const BGRDISPLAYRECORD& r) {
  return L"text=" + Number(r.textColour) + L" back=" + Number(r.backColour) + L" pattern=" + Number(r.pattern) +
         L" autosize=" + Number(r.autosize) + L" align=" + Number(r.alignment) + L" height=" + Number(r.font.lfHeight) +
         L" weight=" + Number(r.font.lfWeight) + L" face=" + r.font.lfFaceName + L" format=" + Text(r.format) +
         L" expression=" + Text(r.expression);
}

std::wstring AxisRecordText() {
  const BGRAXISRECORD& r = g_axisRecord;
  std::wstring styles;
  // Reads scaleValue and the ten 32-bit fields behind it as one array and prints them as the
  // styles list. This rests on the record's layout: those eleven fields must stay adjacent, of
  // this size and in this order.
  const int32_t* words = &r.scaleValue;
  for (int i = 0; i < 11; ++i) styles += (i ? L"," : L"") + Number(words[i]);
  return L"label=" + Text(r.label) + L" autoscale=" + Number(r.autoscale) + L" min=" + Double(r.minimum) + L" max=" +
         Double(r.maximum) + L" roundto=" + Double(r.roundTo) + L" major=" + Number(r.majorDivisions) + L" minor=" +
         Number(r.minorDivisions) + L" styles=" + styles + L" shade=" + Number(r.shadeBackEdge) + L" type=" +
         Number(r.dataType) + L" unit=" + Number(r.roundToUnit) + L" every=" + Number(r.labelEvery) + L" dmin=" +
         DateTime(r.dateMinimum) + L" dmax=" + DateTime(r.dateMaximum);
}

// KEY=V,... changes to a record: `apply` takes each key and value, false for an unknown key.
template <class Apply>
bool EditRecord(const std::wstring& changes, Apply apply) {
  // A lone - means no changes, which passes the record as it stands. Empty text is not the same:
  // it counts as one pair without an equals sign and is refused.
  if (changes == L"-") return true;
  size_t start = 0;
  // Example: major=5,minor=2 has 15 characters. The comma at 7 gives major=5 and start 8, then the
  // end of the text gives minor=2 and start 16, which ends the loop. A comma thus cannot be part
  // of a value, and a trailing comma leaves an empty pair that is refused.
  while (start <= changes.size()) {
    size_t end = changes.find(L',', start);
    if (end == std::wstring::npos) end = changes.size();
    const std::wstring pair = changes.substr(start, end - start);
    const size_t equals = pair.find(L'=');
    // Pairs are applied as they are read. When a later pair is refused, the earlier ones remain in
    // the record, and for the axis and display records that is what the next command starts from.
    if (equals == std::wstring::npos || !apply(pair.substr(0, equals), pair.substr(equals + 1))) {
      Print(L"! not a record change: " + pair);
      return false;
    }
    start = end + 1;
  }
  return true;
}

// out is written even when the text is refused, with whatever number stood at its start, or 0.
bool DoubleText(const std::wstring& text, double* out) {
  wchar_t* end = nullptr;
  *out = wcstod(text.c_str(), &end);
  return !text.empty() && !*end;
}

bool DateText(const std::wstring& text, BGRDATETIME* out) {
  // The store dies with this function, so the date is copied out of it by value before returning.
  ValueStore store;
  BGRVALUE value;
  // The word null gets type 4 from ParseValue and is refused here with the other non-dates, so the
  // pointer followed below points at a date record.
  if (!ParseValue(text, store, &value) || value.type < 12 || value.type > 14) return false;
  *out = *static_cast<BGRDATETIME*>(value.value.p);
  return true;
}

bool EditAxisRecord(const std::wstring& changes) {
  BGRAXISRECORD& r = g_axisRecord;
  return EditRecord(changes, [&](const std::wstring& key, const std::wstring& value) {
    long n = 0;
    // Tried for all keys but demanded only further down, because the label, the doubles and the
    // dates need not be whole numbers: min=2.5 is valid while major=2.5 is refused.
    const bool whole = WholeNumber(value, &n);
    if (key == L"label") {
      // Assigning to the string can move its characters, so the record's pointer has to be taken
      // again each time.
      g_axisLabel = value;
      r.label = g_axisLabel.c_str();
      return true;
    }
    if (key == L"min") return DoubleText(value, &r.minimum);
    if (key == L"max") return DoubleText(value, &r.maximum);
    if (key == L"roundto") return DoubleText(value, &r.roundTo);
    if (key == L"dmin") return DateText(value, &r.dateMinimum);
    if (key == L"dmax") return DateText(value, &r.dateMaximum);
    if (!whole) return false;
    if (key == L"autoscale") r.autoscale = n;
    else if (key == L"major") r.majorDivisions = static_cast<int16_t>(n);
    else if (key == L"minor") r.minorDivisions = static_cast<int16_t>(n);
    else if (key == L"shade") r.shadeBackEdge = n;
    else if (key == L"type") r.dataType = n;
    else if (key == L"unit") r.roundToUnit = n;
    else if (key == L"every") r.labelEvery = static_cast<int16_t>(n);
    else if (key == L"scaletype") r.scaleType = n;
    else if (key == L"majorgrid") r.majorGrid = n;
    else return false;
    return true;
  });
}

bool EditDisplayRecord(const std::wstring& changes) {
  BGRDISPLAYRECORD& r = g_displayRecord;
  return EditRecord(changes, [&](const std::wstring& key, const std::wstring& value) {
    if (key == L"format" || key == L"expression") {
      std::wstring& kept = key == L"format" ? g_displayFormat : g_displayExpression;
      // As with the axis label, the string is changed first and the pointer taken afterwards,
      // since the old pointer may no longer be valid.
      kept = value;
      (key == L"format" ? r.format : r.expression) = kept.c_str();
      return true;
    }
    if (key == L"face") {
      // Copies at most 31 characters and fills the rest of those with zeros. The last element is
      // not written and keeps the value it had.
      wcsncpy(r.font.lfFaceName, value.c_str(), LF_FACESIZE - 1);
      return true;
    }
    long n = 0;
    if (!WholeNumber(value, &n)) return false;
    if (key == L"text") r.textColour = static_cast<uint32_t>(n);
    else if (key == L"back") r.backColour = static_cast<uint32_t>(n);
    else if (key == L"pattern") r.pattern = static_cast<int16_t>(n);
    else if (key == L"autosize") r.autosize = n;
    else if (key == L"align") r.alignment = n;
    else if (key == L"height") r.font.lfHeight = n;
    else if (key == L"weight") r.font.lfWeight = n;
    else return false;
    return true;
  });
}

// Every argument is one 32-bit word on the stack (a point two), so a call is a function
// of the graph and up to seven words with the standard call.
template <class R>
R CallWords(void* function, BGRGRAPH* graph, const uint32_t* w, size_t n) {
  using F0 = R(GV_STDCALL*)(BGRGRAPH*);
  using F1 = R(GV_STDCALL*)(BGRGRAPH*, uint32_t);
  using F2 = R(GV_STDCALL*)(BGRGRAPH*, uint32_t, uint32_t);
  using F3 = R(GV_STDCALL*)(BGRGRAPH*, uint32_t, uint32_t, uint32_t);
  using F4 = R(GV_STDCALL*)(BGRGRAPH*, uint32_t, uint32_t, uint32_t, uint32_t);
  using F5 = R(GV_STDCALL*)(BGRGRAPH*, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t);
  // R decides how the result is fetched, as the calling convention returns a double in another
  // place than an integer or pointer. It must agree with the result letter in kCalls.
  auto any = reinterpret_cast<void (*)(void)>(function);
  // n counts stack words, not arguments: ObjectAtPoint with pooo makes 2 + 3 = 5, the longest row
  // of kCalls. A row that needs more words also needs a new case here, as the last one passes
  // exactly five.
  switch (n) {
    case 0:
      return reinterpret_cast<F0>(any)(graph);
    case 1:
      return reinterpret_cast<F1>(any)(graph, w[0]);
    case 2:
      return reinterpret_cast<F2>(any)(graph, w[0], w[1]);
    case 3:
      return reinterpret_cast<F3>(any)(graph, w[0], w[1], w[2]);
    case 4:
      return reinterpret_cast<F4>(any)(graph, w[0], w[1], w[2], w[3]);
    default:
      return reinterpret_cast<F5>(any)(graph, w[0], w[1], w[2], w[3], w[4]);
  }
}

// Squeezes a pointer into one stack word. It keeps the whole address only where pointers are 32
// bits wide, which the calls built from such words depend on.
uint32_t Word(const void* pointer) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(pointer)); }

// --bgr CALL: one handle function on the current graph; the result, then each out value.
void Bgr(Session&, const std::vector<std::wstring>& args) {
  if (!HaveGraph()) return;
  bool ok = true;
  const std::vector<std::wstring> words = CallWords(args[0], &ok);
  if (!ok || words.empty()) {
    Print(L"! --bgr takes a function name and its arguments");
    return;
  }
  const BgrCall* call = nullptr;
  for (const BgrCall& candidate : kCalls)
    if (words[0] == candidate.name) call = &candidate;
  if (!call) {
    Print(L"! no handle function bgr" + words[0]);
    return;
  }
  // The name has matched a row of kCalls by now, so it is plain ASCII and can be narrowed
  // character by character.
  const std::string exportName = "bgr" + std::string(words[0].begin(), words[0].end());
  void* function =
      reinterpret_cast<void*>(reinterpret_cast<uintptr_t>(g_engine->Export<void (*)(void)>(exportName.c_str())));
  if (!function) {
    Print(L"! the engine has no export " + std::wstring(exportName.begin(), exportName.end()));
    return;
  }
  const std::string signature = call->arguments;
  // Counts the typed words the signature consumes: two for a point and one for each other input.
  // Outs need no typed word and count 0, as does V, whose share is what remains.
  size_t fixed = 0;
  for (char c : signature) fixed += c == 'p' ? 2 : strchr("isvnfdAR", c) ? 1 : 0;
  const size_t given = words.size() - 1;
  const bool spread = signature.find('V') != std::string::npos;
  // With a V at least one value record must be given, otherwise the count has to match exactly.
  // This check is what lets the loop below read words[next] without testing the length.
  if (spread ? given < fixed + 1 : given != fixed) {
    Print(L"! bgr" + words[0] + L" takes other arguments");
    return;
  }
  ValueStore store;
  std::vector<BGRVALUE> values;
  // Room for four out integers. The longest row, pooo, uses three, so a row with more than four o
  // letters would need a larger array.
  int32_t outs[4] = {};
  HWND window = nullptr;
  BGRDATETIME date = {};
  // Preset to the marks for no date and no time, so a call that leaves the record untouched prints
  // null.
  date.year = -32767;
  date.hour = 255;
  std::vector<uint32_t> stack;
  size_t next = 1, outCount = 0;
  std::vector<char> outKinds;
  // The argument words hold addresses of elements of this vector, so it must not grow into new
  // memory once the first has been taken. There are fewer value records than words, so this room
  // is enough.
  values.reserve(words.size());
  for (char c : signature) {
    switch (c) {
      case 'i':
      case 'p':  // a point is two whole numbers
        for (int k = 0; k < (c == 'p' ? 2 : 1); ++k) {
          long value = 0;
          if (!WholeNumber(words[next], &value)) {
            Print(L"! not a whole number: " + words[next]);
            return;
          }
          stack.push_back(static_cast<uint32_t>(value));
          ++next;
        }
        break;
      case 's':
        store.texts.push_back(std::make_unique<std::wstring>(words[next++]));
        stack.push_back(Word(store.texts.back()->c_str()));
        break;
      case 'v':
      case 'V': {
        // Example: InsertData 0 0 n:1 n:2 0 has five arguments and iiVi fixes three, so V takes 5
        // - 3 = 2 records. next then stands at the last word, which the final i reads.
        const size_t count = c == 'v' ? 1 : given - fixed;
        const size_t first = values.size();
        for (size_t k = 0; k < count; ++k) {
          BGRVALUE value;
          if (!ParseValue(words[next], store, &value)) {
            Print(L"! not a value record: " + words[next]);
            return;
          }
          values.push_back(value);
          ++next;
        }
        // One word for the whole run: the address of its first record, with the others behind it
        // in the vector.
        stack.push_back(Word(&values[first]));
        break;
      }
      case 'n':
      case 'd': {
        BGRVALUE value;
        // Here null is a null pointer, unlike for v, where it is a record flagged as null. It must
        // be caught before ParseValue, which would accept it as type 4.
        if (words[next] == L"null") {
          stack.push_back(0);
        } else if (ParseValue(words[next], store, &value) &&
                   (c == 'n' ? value.type == 4 : value.type >= 12 && value.type <= 14)) {
          // Passes the address of the double or date itself, not of the value record around it.
          // The store keeps it alive until the call has returned.
          stack.push_back(Word(value.value.p));
        } else {
          Print(L"! not " + std::wstring(c == 'n' ? L"n:X" : L"a d:, t: or dt: record") + L": " + words[next]);
          return;
        }
        ++next;
        break;
      }
      case 'f': {
        wchar_t* end = nullptr;
        const double value = wcstod(words[next].c_str(), &end);
        if (words[next].empty() || *end) {
          Print(L"! not a number: " + words[next]);
          return;
        }
        // A double passed by value takes two stack words, the lower half first: 1.0 becomes
        // 0x00000000 and then 0x3FF00000. SetAxisRoundTo with if therefore goes out as three
        // words.
        uint32_t halves[2];
        memcpy(halves, &value, sizeof value);
        stack.push_back(halves[0]);
        stack.push_back(halves[1]);
        ++next;
        break;
      }
      case 'A':
      case 'R':
        // EditRecord has already printed what was wrong, so a refusal ends the command quietly and
        // the function is not called.
        if (!(c == 'A' ? EditAxisRecord(words[next]) : EditDisplayRecord(words[next]))) return;
        stack.push_back(c == 'A' ? Word(&g_axisRecord) : Word(&g_displayRecord));
        ++next;
        break;
      case 'a':
      case 'r':
        // The engine writes straight into the tool's kept record, which is how a GetAxis prepares
        // the next SetAxis.
        stack.push_back(c == 'a' ? Word(&g_axisRecord) : Word(&g_displayRecord));
        outKinds.push_back(c);
        break;
      case 'o':
        stack.push_back(Word(&outs[outCount++]));
        outKinds.push_back('o');
        break;
      case 'h':
        stack.push_back(Word(&window));
        outKinds.push_back('h');
        break;
      case 'D':
        stack.push_back(Word(&date));
        outKinds.push_back('D');
        break;
    }
  }
  std::wstring line;
  // The call happens here, after all the arguments have been parsed, so a bad argument ends the
  // command before the engine is reached. A text result is copied into the line at once.
  if (call->result == 'F') line = Double(CallWords<double>(function, g_graph, stack.data(), stack.size()));
  else if (call->result == 'T') line = Text(CallWords<const wchar_t*>(function, g_graph, stack.data(), stack.size()));
  else line = Number(CallWords<int32_t>(function, g_graph, stack.data(), stack.size()));
  // Must follow the call, which may have put pointers of the engine into the records, and come
  // before the records are printed below.
  KeepRecordTexts();
  size_t out = 0;
  // Outs are printed in signature order. outs is filled by the o letters alone, so it has its own
  // index: ioo prints the result, outs[0] and outs[1].
  for (char kind : outKinds) {
    if (kind == 'o') line += L"\t" + Number(outs[out++]);
    else if (kind == 'h') line += L"\t" + Number(static_cast<long long>(reinterpret_cast<uintptr_t>(window)));
    else if (kind == 'a') line += L"\t" + AxisRecordText();
    else if (kind == 'r') line += L"\t" + DisplayRecordText(g_displayRecord);
    else line += L"\t" + DateTime(date);
  }
  Print(line);
}

// --- --gt, --rgt: a slot of a graph table on an object the tool makes on first use ----

// The result of each slot of the stand-alone table: I a number, T a text, P a handle,
// - none.
constexpr const char kGraphSlotResults[] =
    "III-III---T-I-II--II-I--II-I--I-I-III-II-I-I-I-I-I-IT-"
    "IIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIIP";

struct GraphTable {
  void* object = nullptr;  // the table object: its first word points at the slots
  // Set at the first try, so a factory that failed once is not called again. Later commands just
  // get the message.
  bool tried = false;
  // One more than the highest slot number that SlotCall accepts.
  size_t slots = 0;
};
GraphTable g_standAlone, g_reportGraphs;
HWND g_host = nullptr;

void ReleaseTables() {
  // Slot 0 releases the object. The pointer is cleared afterwards, so a second run of this
  // function, possible because both tables register it, does nothing.
  for (GraphTable* table : {&g_standAlone, &g_reportGraphs}) {
    if (!table->object) continue;
    using Release = int32_t(GV_STDCALL*)(void*);
    (*static_cast<Release* const*>(table->object))[0](table->object);
    table->object = nullptr;
  }
}

// The table's object, made by its factory on first use; null (said why) when there is none.
void* TableObject(GraphTable& table, bool standAlone) {
  if (table.object || table.tried) {
    if (!table.object) Print(L"! the engine made no graph table object");
    return table.object;
  }
  table.tried = true;
  // The number of slots is fixed here for each table, since the object itself gives no count. For
  // the stand-alone table it must agree with kGraphSlotResults, which is indexed by the same slot
  // numbers.
  table.slots = standAlone ? 166 : 50;
  using Factory = int32_t(GV_STDCALL*)(void**);
  auto factory = g_engine->Export<Factory>(standAlone ? "CreateGraphFunctions" : "GV_CreateGraphFunctions");
  // The factory must report success and also deliver an object. If it reports failure, a pointer
  // it may have written is discarded, so a table either has a usable object or null.
  if (!factory || !factory(&table.object) || !table.object) {
    table.object = nullptr;
    Print(L"! the engine made no graph table object");
    return nullptr;
  }
  AtToolExit(ReleaseTables);
  return table.object;
}

LRESULT CALLBACK HostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcW(window, message, wParam, lParam);
}

// w:host: a visible top-level window of the tool with a 400x300 client and 4 extra bytes.
HWND HostWindow() {
  // One window serves the whole run, so a slot that drew on or changed it is followed by later
  // slots on the same window.
  if (g_host) return g_host;
  WNDCLASSEXW type = {};
  type.cbSize = sizeof type;
  type.lpfnWndProc = HostProc;
  type.cbWndExtra = 4;
  type.hInstance = GetModuleHandleW(nullptr);
  type.lpszClassName = L"GvtoolGraphHost";
  RegisterClassExW(&type);
  RECT frame = {0, 0, 400, 300};
  // Grows the 400 by 300 client area by borders and title bar. left and top become negative, so
  // the outer size has to be taken as right - left and bottom - top.
  AdjustWindowRect(&frame, WS_OVERLAPPEDWINDOW, FALSE);
  g_host =
      CreateWindowExW(0, L"GvtoolGraphHost", L"graph", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, frame.right - frame.left,
                      frame.bottom - frame.top, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  // Clears what the creation left to paint, so that --host-dirty reports what came afterwards.
  if (g_host) ValidateRect(g_host, nullptr);
  return g_host;
}

// g:KEY=V,...: a settings record; keys defaults (1 unless given), type, width, height,
// title, fore, back, shade, legend.
bool SettingsRecord(const std::wstring& changes, BGRGRAPHSETTINGS* s, ValueStore& store) {
  *s = BGRGRAPHSETTINGS{};
  // These presets hold when the argument is a plain g: and for keys that are not named. The size
  // is that of the host window's client area.
  s->useDefaults = 1;
  s->width = 400;
  s->height = 300;
  s->backgroundColour = 0xFFFFFF;
  return EditRecord(changes, [&](const std::wstring& key, const std::wstring& value) {
    if (key == L"title") {
      // The record keeps just a pointer, so the title lives in the store, which the caller must
      // hold until the slot has been called.
      store.texts.push_back(std::make_unique<std::wstring>(value));
      s->title = store.texts.back()->c_str();
      return true;
    }
    long n = 0;
    if (!WholeNumber(value, &n)) return false;
    if (key == L"defaults") s->useDefaults = n;
    else if (key == L"type") s->type = n;
    else if (key == L"width") s->width = n;
    else if (key == L"height") s->height = n;
    else if (key == L"fore") s->textColour = static_cast<uint32_t>(n);
    else if (key == L"back") s->backgroundColour = static_cast<uint32_t>(n);
    else if (key == L"shade") s->shadeColour = static_cast<uint32_t>(n);
    else if (key == L"legend") s->legendLocation = n;
    else return false;
    return true;
  });
}

// A slot of the object and up to eight words, by the standard call (the callee pops
// exactly the words it takes, so a slot is called with as many as it has).
template <class R>
R CallSlot(void* function, void* object, const std::vector<uint32_t>& w) {
  using U = uint32_t;
  // The number of words alone picks the signature. SlotCall refuses more than eight beforehand, so
  // the last case stands for exactly eight.
  auto any = reinterpret_cast<void (*)(void)>(function);
  switch (w.size()) {
    case 0:
      return reinterpret_cast<R(GV_STDCALL*)(void*)>(any)(object);
    case 1:
      return reinterpret_cast<R(GV_STDCALL*)(void*, U)>(any)(object, w[0]);
    case 2:
      return reinterpret_cast<R(GV_STDCALL*)(void*, U, U)>(any)(object, w[0], w[1]);
    case 3:
      return reinterpret_cast<R(GV_STDCALL*)(void*, U, U, U)>(any)(object, w[0], w[1], w[2]);
    case 4:
      return reinterpret_cast<R(GV_STDCALL*)(void*, U, U, U, U)>(any)(object, w[0], w[1], w[2], w[3]);
    case 5:
      return reinterpret_cast<R(GV_STDCALL*)(void*, U, U, U, U, U)>(any)(object, w[0], w[1], w[2], w[3], w[4]);
    case 6:
      return reinterpret_cast<R(GV_STDCALL*)(void*, U, U, U, U, U, U)>(any)(object, w[0], w[1], w[2], w[3], w[4], w[5]);
    case 7:
      return reinterpret_cast<R(GV_STDCALL*)(void*, U, U, U, U, U, U, U)>(any)(object, w[0], w[1], w[2], w[3], w[4],
                                                                               w[5], w[6]);
    default:
      return reinterpret_cast<R(GV_STDCALL*)(void*, U, U, U, U, U, U, U, U)>(any)(object, w[0], w[1], w[2], w[3], w[4],
                                                                                  w[5], w[6], w[7]);
  }
}

// An out argument of a slot: &i and &h (32 and 16 bits, preset 77), &n, &s, &v.
struct SlotOut {
  char kind;
  // The preset shows whether the slot wrote anything: 77 in the output suggests it left the number
  // alone.
  int32_t number = 77;
  double real = 0;
  const wchar_t* text = nullptr;
  BGRVALUE value = {};
};

std::wstring ValueText(const BGRVALUE& v) {
  if (v.flags & 1) return L"null";
  // These types hold a pointer that is followed below, so a null one is caught first. Type 2 holds
  // its number in place and a value of zero must not be mistaken for a missing pointer.
  if (!v.value.p && (v.type == 4 || v.type == 6 || v.type >= 12)) return L"<null>";
  switch (v.type) {
    case 4:
      return L"n:" + Double(*static_cast<const double*>(v.value.p));
    case 6:
      return L"s:" + std::wstring(static_cast<const wchar_t*>(v.value.p));
    case 12:
    case 13:
    case 14:
      return DateTime(*static_cast<const BGRDATETIME*>(v.value.p));
    default:
      return L"i:" + Number(v.value.i);
  }
}

void SlotCall(Session& session, const std::vector<std::wstring>& args, bool standAlone) {
  GraphTable& table = standAlone ? g_standAlone : g_reportGraphs;
  long slot = -1;
  // Slot 0 is refused because it releases the object, which ReleaseTables does at exit. A release
  // by command would leave the table with a dead pointer.
  if (!WholeNumber(args[0], &slot) || slot < 1) {
    Print(L"! SLOT is a whole number from 1");
    return;
  }
  void* object = TableObject(table, standAlone);
  if (!object) return;
  if (static_cast<size_t>(slot) >= table.slots) {
    Print(L"! the table has " + Number(static_cast<long long>(table.slots)) + L" slots");
    return;
  }
  ValueStore store;
  // Held by pointer, like the outs, so the addresses given to the slot stay good while further
  // arguments are added.
  std::vector<std::unique_ptr<BGRGRAPHSETTINGS>> settings;
  std::vector<std::unique_ptr<SlotOut>> outs;
  std::vector<uint32_t> words;
  for (size_t i = 1; i < args.size(); ++i) {
    const std::wstring& a = args[i];
    long n = 0;
    BGRVALUE value;
    if (a == L"null") {
      // Checked before the other forms and passed as a zero word, so it serves as a null pointer
      // for any pointer parameter.
      words.push_back(0);
    } else if (a == L"I") {
      // The report-graph table builds its graphs from the report's rows.
      if (!standAlone) session.EnsureData();
      words.push_back(Word(session.instance()));
    } else if (a == L"w:host") {
      words.push_back(Word(HostWindow()));
    } else if (a.rfind(L"i:", 0) == 0 && WholeNumber(a.substr(2), &n)) {
      words.push_back(static_cast<uint32_t>(n));
    } else if (a.rfind(L"n:", 0) == 0 && ParseValue(a, store, &value)) {
      uint32_t halves[2];
      // n: passes the double by value and so costs two words: i:1 n:2.5 &i makes 1 + 2 + 1 = 4.
      // The out form &n is an address and takes one.
      memcpy(halves, value.value.p, sizeof halves);
      words.push_back(halves[0]);
      words.push_back(halves[1]);
    } else if ((a.rfind(L"s:", 0) == 0 || a.rfind(L"d:", 0) == 0 || a.rfind(L"t:", 0) == 0 ||
                a.rfind(L"dt:", 0) == 0) &&
               ParseValue(a, store, &value)) {
      // The slot gets the address of the text or the date itself. The value record is a stopover
      // here, and store owns what it points at.
      words.push_back(Word(value.value.p));
    } else if (a.rfind(L"g:", 0) == 0) {
      settings.push_back(std::make_unique<BGRGRAPHSETTINGS>());
      // A plain g: has no changes to read, so it is turned into the - that EditRecord takes as
      // none.
      if (!SettingsRecord(a.size() > 2 ? a.substr(2) : L"-", settings.back().get(), store)) return;
      words.push_back(Word(settings.back().get()));
    } else if (a == L"&i" || a == L"&h" || a == L"&n" || a == L"&s" || a == L"&v") {
      outs.push_back(std::make_unique<SlotOut>());
      SlotOut& out = *outs.back();
      out.kind = static_cast<char>(a[1]);
      // The kind selects which member of the out record the slot writes to. &i and &h share
      // number.
      words.push_back(out.kind == 'n'   ? Word(&out.real)
                      : out.kind == 's' ? Word(&out.text)
                      : out.kind == 'v' ? Word(&out.value)
                                        : Word(&out.number));
    } else {
      Print(L"! not a slot argument: " + a);
      return;
    }
  }
  // The limit is on words, not arguments, so it can be tested only after the doubles have been
  // split. The number a slot really takes is not known here: the command must give exactly that
  // many.
  if (words.size() > 8) {
    Print(L"! a slot takes at most eight words");
    return;
  }
  // The object's first word points at its slot array, so the slot number indexes the functions
  // directly.
  void* const* slots = *static_cast<void* const* const*>(object);
  void* function = slots[slot];
  // Example: slot 10 of the stand-alone table has the letter T, so its result is read as a text.
  // Slots of the report-graph table are all called as returning a number.
  const char result = standAlone ? kGraphSlotResults[slot] : 'I';
  std::wstring line;
  if (result == '-') {
    CallSlot<void>(function, object, words);
    line = L"-";
  } else if (result == 'T') {
    line = Text(CallSlot<const wchar_t*>(function, object, words));
  } else if (result == 'P') {
    line = CallSlot<void*>(function, object, words) ? L"1" : L"0";
  } else {
    line = Number(CallSlot<int32_t>(function, object, words));
  }
  for (const auto& out : outs) {
    line += L"\t";
    // The slot writes the low 16 bits alone, so the sign must be taken from them: a written -1
    // leaves 65535 in number, and the cast makes it -1 again.
    if (out->kind == 'h') line += Number(static_cast<int16_t>(out->number));
    else if (out->kind == 'i') line += Number(out->number);
    else if (out->kind == 'n') line += Double(out->real);
    else if (out->kind == 's') line += Text(out->text);
    else line += ValueText(out->value);
  }
  Print(line);
}

void Gt(Session& session, const std::vector<std::wstring>& args) { SlotCall(session, args, true); }
void Rgt(Session& session, const std::vector<std::wstring>& args) { SlotCall(session, args, false); }

// --host-dirty: 1 when the host window has an update region, else 0; then validates it.
void HostDirty(Session&, const std::vector<std::wstring>&) {
  if (!g_host) {
    Print(L"! no host window: w:host makes it");
    return;
  }
  // The region is asked for without erasing and then cleared, so the next --host-dirty covers just
  // the time since this one.
  const bool dirty = GetUpdateRect(g_host, nullptr, FALSE) != 0;
  ValidateRect(g_host, nullptr);
  Print(dirty ? L"1" : L"0");
}

// --paint-count: the WM_PAINT messages the report's control window received since the
// previous --paint-count (the first makes the window and starts counting: 0). Counted by
// a hook on the messages sent to the tool's windows, as UpdateWindow sends WM_PAINT.
HWND g_counted = nullptr;
// Null means counting has not started or could not start, and PaintCount then tries to install the
// hook again.
HHOOK g_paintHook = nullptr;
long g_paints = 0;

LRESULT CALLBACK CountPaints(int code, WPARAM wParam, LPARAM lParam) {
  // The hook sees the sent messages of the whole thread, so both the message and the window are
  // compared. Each one is passed on to the next hook whether it was counted or not.
  const auto* message = reinterpret_cast<const CWPSTRUCT*>(lParam);
  if (code == HC_ACTION && message && message->message == WM_PAINT && message->hwnd == g_counted) ++g_paints;
  return CallNextHookEx(g_paintHook, code, wParam, lParam);
}

// Clears the handle, so it can be called again without harm. PaintCount relies on that before it
// has installed a first hook.
void UnhookPaints() {
  if (g_paintHook) UnhookWindowsHookEx(g_paintHook);
  g_paintHook = nullptr;
}

void PaintCount(Session& session, const std::vector<std::wstring>&) {
  HWND window = session.EnsureWindow();
  if (!window) {
    Print(L"! the report's window could not be made");
    return;
  }
  // Counting also starts over when the report has a new window, as the old count belongs to
  // another handle.
  if (!g_paintHook || g_counted != window) {
    UnhookPaints();
    // What the window's creation left to paint is painted before counting starts.
    UpdateWindow(window);
    // Bound to the current thread, so paints are counted for a window that belongs to the thread
    // running the tool's commands.
    g_paintHook = SetWindowsHookExW(WH_CALLWNDPROC, CountPaints, nullptr, GetCurrentThreadId());
    if (!g_paintHook) {
      Print(L"! the message hook could not be installed");
      return;
    }
    // The static runs its initializer once, so the exit function is registered a single time even
    // if the hook is installed again for another window.
    static const bool unhookedAtExit = (AtToolExit(UnhookPaints), true);
    (void)unhookedAtExit;
    g_counted = window;
    g_paints = 0;
  }
  Print(Number(g_paints));
  // Printing resets the count. The same window painted three times thus prints 3 and, with no
  // paint in between, 0 on the next command.
  g_paints = 0;
}

// --gt-paint PATH WIDTH HEIGHT: slot 54 into an all-black picture, written as a BMP.
void GtPaint(Session&, const std::vector<std::wstring>& args) {
  long width = 0, height = 0;
  if (!WholeNumber(args[1], &width) || !WholeNumber(args[2], &height) || width <= 0 || height <= 0 || width > 16384 ||
      height > 16384) {
    Print(L"! WIDTH and HEIGHT are positive whole numbers");
    return;
  }
  void* object = TableObject(g_standAlone, true);
  if (!object) return;
  kxsupport::Dib picture(width, height, RGB(0, 0, 0));
  // The same slot array that SlotCall indexes by number, here through its typed layout, so the
  // compiler checks the arguments of Paint.
  auto slots = *static_cast<const IKX_GraphFunctionsVtbl* const*>(object);
  const int32_t result = slots->Paint(static_cast<IKX_GraphFunctions*>(object), picture.dc(), 0, 0, width, height);
  if (!picture.WriteBmp(args[0])) {
    Print(L"! the picture could not be written to " + args[0]);
    return;
  }
  Print(Number(result));
}

// --graph-paint PATH [WIDTH HEIGHT], --graph-paint-direct PATH: the graph painted at
// (0, 0) into an all-black picture of its size (or the given one, which it takes),
// written as a 24-bit BMP; the paint's result, or why the file was not written.
void PaintInto(const std::vector<std::wstring>& args, bool direct) {
  if (!HaveGraph()) return;
  // The remembered size is the default. WholeNumber overwrites it when the command gives a size,
  // and g_width and g_height change only after a paint.
  long width = g_width, height = g_height;
  if (args.size() >= 3 &&
      (!WholeNumber(args[1], &width) || !WholeNumber(args[2], &height) || width <= 0 || height <= 0)) {
    Print(L"! WIDTH and HEIGHT are positive whole numbers");
    return;
  }
  if (args.size() == 2) {
    Print(L"! WIDTH needs HEIGHT");
    return;
  }
  // This covers the remembered size too, which --graph and --graph-of take over unchecked, so a
  // zero or negative one is stopped before the picture is made.
  if (width <= 0 || height <= 0 || width > 16384 || height > 16384) {
    Print(L"! the graph has no size to paint at");
    return;
  }
  kxsupport::Dib picture(width, height, RGB(0, 0, 0));
  int32_t result = -1;
  if (direct) {
    auto paint = Entry<GV_PFN_bgrPaintDirect>("bgrPaintDirect");
    if (!paint) return;
    // The direct paint takes two device contexts, and the picture's serves as both.
    result = paint(g_graph, picture.dc(), picture.dc(), 0, 0, width, height);
  } else {
    auto paint = Entry<GV_PFN_bgrPaint>("bgrPaint");
    if (!paint) return;
    result = paint(g_graph, picture.dc(), 0, 0, width, height);
  }
  // The painted size becomes the default for the next paint. It is kept before the file is
  // written, so it holds even when the path turns out to be bad.
  g_width = width;
  g_height = height;
  if (!picture.WriteBmp(args[0])) {
    Print(L"! the picture could not be written to " + args[0]);
    return;
  }
  Print(Number(result));
}

void GraphPaint(Session&, const std::vector<std::wstring>& args) { PaintInto(args, false); }
void GraphPaintDirect(Session&, const std::vector<std::wstring>& args) { PaintInto(args, true); }

// --graph-areas: the ten draw areas "X Y W H", tab-separated, then "CX CY D".
void GraphAreas(Session&, const std::vector<std::wstring>&) {
  if (!HaveGraph()) return;
  auto areas = Entry<GV_PFN_bgrGetDrawAreas>("bgrGetDrawAreas");
  if (!areas) return;
  BGRDRAWAREASRECORD record = {};
  // Success is exactly 0 here, unlike the setters, where a negative result is the failure.
  if (areas(g_graph, &record) != 0) {
    Print(L"-1");
    return;
  }
  // Each area ends with a tab, so the centre and diameter follow as the eleventh field.
  std::wstring line;
  for (int i = 0; i < 10; ++i)
    line += Number(record.x[i]) + L" " + Number(record.y[i]) + L" " + Number(record.width[i]) + L" " +
            Number(record.height[i]) + L"\t";
  line += Number(record.centreX) + L" " + Number(record.centreY) + L" " + Number(record.diameter);
  Print(line);
}

// --d3d-state: the Direct3D bridge's state (0-4), the renderer loads tried, the charts built
// and 1 when the current graph holds a chart, else 0, tab-separated.
void D3DState(Session&, const std::vector<std::wstring>&) {
  auto status = Entry<GV_PFN_bgrGetDirect3DStatus>("bgrGetDirect3DStatus");
  if (!status) return;
  int32_t loads = 0, charts = 0, held = 0;
  // Unlike the paint operations this does not ask HaveGraph, so the state can be read before a
  // graph exists, and g_graph is then passed as null.
  const int32_t state = status(g_graph, &loads, &charts, &held);
  Print(Number(state) + L"\t" + Number(loads) + L"\t" + Number(charts) + L"\t" + Number(held));
}

// The two numbers are the required and the further optional arguments. Handlers read args up to
// the first number without a length check, so it must cover those indexes. --graph-paint with 1
// and 2 can still arrive with two arguments, which PaintInto refuses itself.
const ToolOperation kOperations[] = {
    {L"--graph", 3, 0, Graph,
     "--graph TYPE WIDTH HEIGHT   a stand-alone graph of the report, the current one (a previous one is destroyed): 0, "
     "or -1"},
    {L"--sample-display", 1, 0, SampleDisplay,
     "--sample-display 0|1   the sample-display mode (external slot 92): graphs built show sample data: its result"},
    {L"--graph-of", 3, 0, GraphOf,
     "--graph-of NAME WIDTH HEIGHT   the report's graph object NAME built for the current rows, the current graph "
     "(kept by the report): 0, or -1 when NAME is no graph object"},
    {L"--bgr", 1, 0, Bgr,
     "--bgr CALL             one handle function on the current graph, named without bgr, then its arguments: the "
     "result, then each out value after a tab"},
    {L"--graph-paint", 1, 2, GraphPaint,
     "--graph-paint PATH [WIDTH HEIGHT]   bgrPaint into an all-black picture of the graph's size (or the given one), "
     "written as a 24-bit BMP: the paint's result"},
    {L"--graph-paint-direct", 1, 0, GraphPaintDirect, "--graph-paint-direct PATH   the same through bgrPaintDirect"},
    {L"--gt", 1, 12, Gt,
     "--gt SLOT ARG...       a slot of the stand-alone graph table on the tool's object (made on first use, slot 0 "
     "at exit); arguments i:N n:X s:TEXT null d: t: dt: I w:host g:KEY=V,... and outs &i &h (preset 77) &n &s &v: the "
     "result (- for none), then each out after a tab"},
    {L"--rgt", 1, 12, Rgt, "--rgt SLOT ARG...      the same on the report-graph table"},
    {L"--host-dirty", 0, 0, HostDirty,
     "--host-dirty           1 when the w:host window has an update region, else 0; then validates it"},
    {L"--paint-count", 0, 0, PaintCount,
     "--paint-count          WM_PAINT messages of the report's window since the previous --paint-count (the first "
     "makes the window and prints 0)"},
    {L"--gt-paint", 3, 0, GtPaint,
     "--gt-paint PATH WIDTH HEIGHT   slot 54 into an all-black picture, written as a 24-bit BMP: the slot's result"},
    {L"--d3d-state", 0, 0, D3DState,
     "--d3d-state            the Direct3D bridge: state (0 not tried, 1 unavailable, 2 no session, 3 setup running, 4 "
     "ready), renderer loads tried, charts built, 1 when the current graph holds a chart, tab-separated"},
    {L"--graph-areas", 0, 0, GraphAreas,
     "--graph-areas          the ten draw areas of the last layout, tab-separated X Y W H, then CX CY D"},
};
const ToolOperationTable kTable(kOperations, std::size(kOperations));

}  // namespace
}  // namespace gvtool
