// The report-graph table (ordinal 103): the graph handle functions on the graph of a
// report's graph object, named by the report's instance and the object's name. Each
// slot finds the report, then the graph, forwards to the graph handle and folds the
// answer into the caller's result code; a change repaints the report's control window.
#include <windows.h>

#include <stdint.h>

#include <string>
#include <type_traits>

#include "core/instance.h"
#include "core/messages.h"
#include "files/pdf/pdf_saver.h"
#include "files/xml/xml_renderers.h"
#include "graph/graph_handles.h"
#include "gvnetengine/gvnetengine.h"
#include "interfaces/tables/external_slots_internal.h"
#include "kxcommon/kc_data_writer.h"
#include "kxcommon/kc_pool.h"
#include "model/gridvale.h"

namespace {

using Self = IKX_GV_GraphFunctions;
using W = const wchar_t*;

// The slots share these codes for a lookup that failed, kept apart from the -1 that Fold, Read and
// Changed write for a call the graph itself refused. Slots whose only output is a count or an
// index put them there too, so a negative count is an error.
constexpr int32_t kNoReport = -13;
constexpr int32_t kNoGraph = -14;

// Answers 1 whatever the value, so a body can end in `return Write(...)`: the slot's own answer
// says that the report was found, while the outcome travels in *out. A null `out` is allowed and
// drops the outcome.
int32_t Write(int32_t* out, int32_t value) {
  if (out) *out = value;
  return 1;
}
// -1 when negative, else 1.
int32_t Fold(int32_t* rc, int32_t result) { return Write(rc, result < 0 ? -1 : 1); }

// FALSE leaves the background unerased. UpdateWindow sends the paint message at once instead of
// leaving it in the queue, so the new look is drawn before the slot returns. A report without a
// window is changed silently.
void Repaint(GVInstance* instance) {
  if (!instance->window) return;
  InvalidateRect(instance->window, nullptr, FALSE);
  UpdateWindow(instance->window);
}

// The slot's frame: no report writes `dead` into `out` (when `out` is given) and answers
// 0; no graph writes `none` (when `out` is given) and answers 1; else `body` runs on the
// graph, its answer the slot's.
template <typename Body>
int32_t On(GVInstance* instance, W name, int32_t* out, int32_t dead, int32_t none, Body body) {
  // The report is looked up before gvExtRun is entered, since its absence is the one case that
  // answers 0.
  GVGridvale* report = gvExtReport(instance);
  if (!report) {
    if (out) *out = dead;
    return 0;
  }
  // The lambda captures by reference, `body` and the caller's pointers included, so it must have
  // finished by the time On returns; it can't be kept for later.
  return gvExtRun(instance, 0, [&]() -> int32_t {
    auto* graph = static_cast<BGRGRAPH*>(report->GraphByName(name));
    if (!graph) {
      if (out) *out = none;
      return 1;
    }
    return body(graph);
  });
}
// The common codes: -13 and -14 into *rc.
template <typename Body>
int32_t OnRc(GVInstance* instance, W name, int32_t* rc, Body body) {
  return On(instance, name, rc, kNoReport, kNoGraph, body);
}
// The series of that name: its index, or 0 with -1 in *rc.
int32_t Named(BGRGRAPH* g, W series, int32_t* rc) {
  // The answer is read as a signed 16-bit number, so 0xFFFF becomes -1 and counts as not found.
  // Usable indexes start at 1, which leaves 0 free as this helper's failure answer. A null name is
  // never passed to the search.
  const int32_t index = series ? static_cast<int16_t>(bgrFindSeries(g, series)) : -1;
  if (index > 0) return index;
  Write(rc, -1);
  return 0;
}
// A change: -1 on failure, else a repaint and 1.
int32_t Changed(GVInstance* instance, int32_t* rc, int32_t result) {
  // Only a negative result is a failure; 0 counts as a change made. On failure the window is not
  // repainted.
  if (result < 0) return Write(rc, -1);
  Repaint(instance);
  return Write(rc, 1);
}
// The value read into *out and 1, or -1 and nothing written.
template <typename T, typename Get>
int32_t Read(T* out, int32_t* rc, Get get) {
  // The getter fills a local, so it has a valid address even when the caller passes a null `out`,
  // and a failed read can't leave a half-written value with the caller.
  T value{};
  if (get(&value) < 0) return Write(rc, -1);
  if (out) *out = value;
  return Write(rc, 1);
}

// --- categories, series and values ---------------------------------------------------------

int32_t GV_STDCALL Release(Self* self) {
  // There is no reference count: one call frees the object that GV_CreateGraphFunctions allocated
  // with KcNew, and the pointer is dead afterwards.
  if (self) KcDelete(self);
  return 1;
}
int32_t GV_STDCALL CategoryCount(Self*, GVInstance* i, W n, int32_t* count) {
  // Checking here first means a missing report answers 0 with *count untouched, where DataCount
  // would write -13. A missing graph still puts -14 into *count.
  if (!gvExtReport(i)) return 0;
  return OnRc(i, n, count, [&](BGRGRAPH* g) { return Write(count, bgrCategoryCount(g)); });
}
int32_t GV_STDCALL CategoryName(Self*, GVInstance* i, W n, int32_t index, W* text) {
  GVGridvale* report = gvExtReport(i);
  if (!report) return 0;
  return gvExtRun(i, 0, [&] {
    auto* graph = static_cast<BGRGRAPH*>(report->GraphByName(n));
    // With no graph the caller gets a static empty literal, not memory from the report's pool, and
    // the slot still answers 1.
    if (text) *text = graph ? bgrCategoryName(graph, index) : L"";
    return 1;
  });
}
int32_t GV_STDCALL Clipboard(Self*, GVInstance* i, W n, int32_t* result) {
  // The handle's answer is passed on as it is, not folded to 1 or -1.
  return OnRc(i, n, result, [&](BGRGRAPH* g) { return Write(result, bgrClipboard(g)); });
}
// *count carries both the count and the errors: -13 for no report, -14 for no graph, -1 (from
// Named) for no such series. The slot answers 1 in the last two cases.
int32_t GV_STDCALL DataCount(Self*, GVInstance* i, W n, W series, int32_t* count) {
  return OnRc(i, n, count, [&](BGRGRAPH* g) {
    const int32_t index = Named(g, series, count);
    return index ? Write(count, bgrDataCount(g, index)) : 1;
  });
}

// The index of a category given by a value record of `type` pointing at `value`.
int32_t Find(BGRGRAPH* g, void* value, uint16_t type, int32_t* index) {
  // The record only borrows `value` and lives on the stack for the length of the search. The
  // callers choose the type to match what they point at: 12 for a date, 6 for a string, 4 for a
  // double; a mismatch would make the search read the memory wrongly. The result is narrowed to
  // signed 16 bits, so 0xFFFF comes back as -1.
  BGRVALUE record{};
  record.value.p = value;
  record.flags = 0x0D00;
  record.type = type;
  return Write(index, static_cast<int16_t>(bgrFindCategory(g, &record)));
}
int32_t GV_STDCALL FindCategoryDate(Self*, GVInstance* i, W n, const BGRDATETIME* date, int32_t* index) {
  // Here a missing report and a missing graph both write -14; only the slot's answer, 0 or 1,
  // tells them apart.
  return On(i, n, index, kNoGraph, kNoGraph,
            [&](BGRGRAPH* g) { return Find(g, const_cast<BGRDATETIME*>(date), 12, index); });
}
int32_t GV_STDCALL FindCategoryString(Self*, GVInstance* i, W n, W text, int32_t* index) {
  return OnRc(i, n, index, [&](BGRGRAPH* g) { return Find(g, const_cast<wchar_t*>(text), 6, index); });
}
int32_t GV_STDCALL FindCategoryNumber(Self*, GVInstance* i, W n, double number, int32_t* index) {
  // `number` is this call's own parameter, so its address is good only while the search runs.
  return OnRc(i, n, index, [&](BGRGRAPH* g) { return Find(g, &number, 4, index); });
}
int32_t GV_STDCALL FindSeries(Self*, GVInstance* i, W n, W series, int32_t* index) {
  return OnRc(i, n, index, [&](BGRGRAPH* g) { return Write(index, static_cast<int16_t>(bgrFindSeries(g, series))); });
}
int32_t GV_STDCALL GetDataPart(Self*, GVInstance* i, W n, int32_t s, int32_t p, int16_t part, double* value) {
  // There is no result code to fill, hence the null `out`. A missing report shows only as the
  // answer 0; a missing graph answers 1 and leaves *value as it was, so a caller who needs to know
  // must preset it.
  return On(i, n, nullptr, 0, 0, [&](BGRGRAPH* g) {
    if (value) *value = bgrGetDataValue(g, s, p, part);
    return 1;
  });
}
int32_t GV_STDCALL GetData(Self* o, GVInstance* i, W n, int32_t s, int32_t p, double* value) {
  // Plain data is part 1 of the point; the other parts need GetDataPart.
  return GetDataPart(o, i, n, s, p, 1, value);
}
int32_t GV_STDCALL GetDataPieExplode(Self*, GVInstance* i, W n, int32_t s, int32_t p, int32_t* percent, int32_t* rc) {
  // *rc receives the handle's raw answer, unlike the style getters below, which reduce theirs to 1
  // or -1.
  return OnRc(i, n, rc, [&](BGRGRAPH* g) { return Write(rc, bgrGetDataPieExplode(g, s, p, percent)); });
}

// --- data-point styles ---------------------------------------------------------------------------

using ColourGet = int32_t(GV_STDCALL*)(BGRGRAPH*, int32_t, int32_t, uint32_t*);
using ColourSet = int32_t(GV_STDCALL*)(BGRGRAPH*, int32_t, int32_t, uint32_t);
// Kinds 0, 1 and 2 pick the fore, back and shade colour. Any other number falls through to the
// line colour, so 3 and 9 act alike.
ColourGet DataColourGetter(int16_t kind) {
  return kind == 0   ? bgrGetDataForeColor
         : kind == 1 ? bgrGetDataBackColor
         : kind == 2 ? bgrGetDataShadeColor
                     : bgrGetDataLineColor;
}
// It must keep the same numbering as DataColourGetter, or a colour read with one kind would be
// written back to another. The fall-through is the same: an unknown kind sets the line colour and
// is not refused.
ColourSet DataColourSetter(int16_t kind) {
  return kind == 0   ? bgrSetDataForeColor
         : kind == 1 ? bgrSetDataBackColor
         : kind == 2 ? bgrSetDataShadeColor
                     : bgrSetDataLineColor;
}

int32_t GV_STDCALL DataColour(Self*, GVInstance* i, W n, int32_t s, int32_t p, int16_t kind, uint32_t* colour,
                              int32_t* rc) {
  return OnRc(i, n, rc, [&](BGRGRAPH* g) {
    return Read(colour, rc, [&](uint32_t* v) { return DataColourGetter(kind)(g, s, p, v); });
  });
}
int32_t GV_STDCALL DataLineStyleWidth(Self*, GVInstance* i, W n, int32_t s, int32_t p, int32_t* style, int32_t* width,
                                      int32_t* rc) {
  // Both outputs go straight to the handle, without the local copy that Read makes.
  return OnRc(i, n, rc, [&](BGRGRAPH* g) { return Fold(rc, bgrGetDataLineStyleWidth(g, s, p, style, width)); });
}
int32_t GV_STDCALL DataPattern(Self*, GVInstance* i, W n, int32_t s, int32_t p, int16_t* pattern, int32_t* rc) {
  return OnRc(i, n, rc, [&](BGRGRAPH* g) {
    // The handle writes 32 bits but the caller's variable has 16, so passing `pattern` directly
    // would overwrite the two bytes behind it. The local takes the full value and the low 16 bits
    // are handed on.
    int32_t value = 0;
    if (bgrGetDataPattern(g, s, p, &value) < 0) return Write(rc, -1);
    if (pattern) *pattern = static_cast<int16_t>(value);
    return Write(rc, 1);
  });
}
int32_t GV_STDCALL DataSymbol(Self*, GVInstance* i, W n, int32_t s, int32_t p, int32_t* symbol, int32_t* rc) {
  return OnRc(i, n, rc,
              [&](BGRGRAPH* g) { return Read(symbol, rc, [&](int32_t* v) { return bgrGetDataSymbol(g, s, p, v); }); });
}
int32_t GV_STDCALL GetDataValueRecord(Self*, GVInstance* i, W n, int32_t s, int32_t p, int16_t part, BGRVALUE* value,
                                      int32_t* rc) {
  // Cleared before any lookup, so the caller finds a null pointer in the record even when the
  // report or the graph is missing.
  if (value) value->value.p = nullptr;
  return OnRc(i, n, rc, [&](BGRGRAPH* g) {
    const int32_t r = value ? bgrGetDataItem(g, s, p, part, value) : -1;
    // Two things must hold for 1: the handle answered exactly 0 and it filled in a pointer. An
    // item fetched without a value therefore reports -1, as does a null `value`.
    return Write(rc, r == 0 && value->value.p ? 1 : -1);
  });
}
int32_t GV_STDCALL GetDataValueText(Self*, GVInstance* i, W n, int32_t s, int32_t p, int16_t part, W* text,
                                    int32_t* rc) {
  return OnRc(i, n, rc, [&](BGRGRAPH* g) {
    const wchar_t* got = bgrGetDataText(g, s, p, part);
    // Written before the outcome is known, so a failed fetch leaves null in *text, not an older
    // pointer. With no report or graph, *text is untouched.
    if (text) *text = got;
    return Write(rc, got ? 1 : -1);
  });
}
int32_t GV_STDCALL GetDataValueNumber(Self*, GVInstance* i, W n, int32_t s, int32_t p, int16_t part, double* value,
                                      int32_t* rc) {
  return OnRc(i, n, rc, [&](BGRGRAPH* g) {
    if (value) *value = bgrGetDataValue(g, s, p, part);
    // 1 says only that the graph was found; the number itself is not checked for a missing point.
    return Write(rc, 1);
  });
}

// --- series styles ---------------------------------------------------------------------------------

// `body` on the named series; no such series: -1 in *rc.
template <typename Body>
int32_t OnSeries(GVInstance* i, W n, W series, int32_t* rc, Body body) {
  return OnRc(i, n, rc, [&](BGRGRAPH* g) {
    const int32_t index = Named(g, series, rc);
    // Named has already put -1 into *rc, so the 1 returned here only ends the slot and must not be
    // written over it.
    return index ? body(g, index) : 1;
  });
}

int32_t GV_STDCALL SeriesColour(Self*, GVInstance* i, W n, W series, int16_t kind, uint32_t* colour, int32_t* rc) {
  return OnSeries(i, n, series, rc, [&](BGRGRAPH* g, int32_t s) {
    // Same numbering and fall-through as DataColourGetter: any kind other than 0, 1 or 2 reads the
    // line colour.
    const auto get = kind == 0   ? bgrGetSeriesForeColor
                     : kind == 1 ? bgrGetSeriesBackColor
                     : kind == 2 ? bgrGetSeriesShadeColor
                                 : bgrGetSeriesLineColor;
    return Read(colour, rc, [&](uint32_t* v) { return get(g, s, v); });
  });
}
int32_t GV_STDCALL SeriesLineStyleWidth(Self*, GVInstance* i, W n, W series, int32_t* style, int32_t* width,
                                        int32_t* rc) {
  return OnSeries(i, n, series, rc,
                  [&](BGRGRAPH* g, int32_t s) { return Fold(rc, bgrGetSeriesLineStyleWidth(g, s, style, width)); });
}
int32_t GV_STDCALL SeriesPattern(Self*, GVInstance* i, W n, W series, int32_t* pattern, int32_t* rc) {
  return OnSeries(i, n, series, rc, [&](BGRGRAPH* g, int32_t s) {
    int32_t value = 0;
    if (bgrGetSeriesPattern(g, s, &value) < 0) return Write(rc, -1);
    // The output is 32 bits wide, yet the value is cut to signed 16 bits first, so 0xFFFF reaches
    // the caller as -1.
    if (pattern) *pattern = static_cast<int16_t>(value);
    return Write(rc, 1);
  });
}
int32_t GV_STDCALL SeriesSymbol(Self*, GVInstance* i, W n, W series, int32_t* symbol, int32_t* rc) {
  return OnSeries(i, n, series, rc, [&](BGRGRAPH* g, int32_t s) {
    return Read(symbol, rc, [&](int32_t* v) { return bgrGetSeriesSymbol(g, s, v); });
  });
}
int32_t GV_STDCALL SeriesOverlay(Self*, GVInstance* i, W n, W series, int32_t* flag, int32_t* rc) {
  return OnSeries(i, n, series, rc, [&](BGRGRAPH* g, int32_t s) {
    return Read(flag, rc, [&](int32_t* v) { return bgrGetSeriesOverlay(g, s, v); });
  });
}

// --- hit testing, reset and save ----------------------------------------------------------------

int32_t GV_STDCALL ObjectAtPointer(Self*, GVInstance* i, W n, int32_t* first, int32_t* second, int32_t* third) {
  GVGridvale* report = gvExtReport(i);
  if (!report) return 0;
  return gvExtRun(i, 0, [&] {
    auto* graph = static_cast<BGRGRAPH*>(report->GraphByName(n));
    // The third output doubles as the result code. With no graph it gets -14, while the first two
    // are left alone.
    if (!graph) return Write(third, kNoGraph);
    POINT point{};
    GetCursorPos(&point);
    // The cursor position comes in screen coordinates and is moved into the control's client area.
    // Without a window the point stays as it is.
    if (i->window) ScreenToClient(i->window, &point);
    // The hit test's own answer is not looked at, so these zeros are what the caller sees when it
    // writes nothing.
    int32_t part = 0, series = 0, data = 0;
    bgrObjectAtPoint(graph, point, &part, &series, &data);
    // The handle's order is part, series, data; the slot's is series, data, part.
    if (third) *third = part;
    if (first) *first = series;
    if (second) *second = data;
    return 1;
  });
}
int32_t GV_STDCALL Reset(Self*, GVInstance* i, W n, int32_t what, int32_t* rc) {
  return OnRc(i, n, rc, [&](BGRGRAPH* g) {
    // Only 0 is success here, unlike in Changed. Any other answer leaves *rc as the caller set it
    // and skips the repaint, so the caller must preset *rc to notice a refusal.
    if (bgrReset(g, what) != 0) return 1;
    Repaint(i);
    return Write(rc, 1);
  });
}
int32_t GV_STDCALL ResetDataColors(Self*, GVInstance* i, W n, int32_t s, int32_t p, int32_t* rc) {
  return OnRc(i, n, rc, [&](BGRGRAPH* g) { return Changed(i, rc, bgrResetDataColors(g, s, p)); });
}

// The graph's save format of a caller's save type.
int32_t SaveFormat(int32_t type) {
  // Types 1 and 3 to 10 keep their number, the table moves five others (15 becomes 11, 23 becomes
  // 17), and everything else, such as 2, 12 or 99, becomes 2. Type 19 doesn't get this far: SaveAs
  // handles it itself.
  if (type == 1 || (type >= 3 && type <= 10)) return type;
  constexpr struct { int32_t type, format; } kMapped[] = {{15, 11}, {17, 12}, {20, 13}, {22, 16}, {23, 17}};
  for (const auto& m : kMapped)
    if (m.type == type) return m.format;
  return 2;
}

// Names the cell a refused save stopped at as the report's save-as error: the row (the
// header row is 0) and the column (series, category, value).
void NameRefusedCell(GVInstance* instance, BGRGRAPH* g) {
  int32_t row = 0, column = 0, error = 0;
  // A non-zero answer means there is no refused cell to name, and the report's earlier error text
  // then stays in place.
  if (bgrLastSaveRefusal(g, &row, &column, &error) != 0) return;
  static const wchar_t* const kColumns[] = {L"series", L"category", L"value"};
  // Columns count from 1, so column 2 gives "category". A number outside 1 to 3 shows as "?" and
  // never indexes the array.
  const wchar_t* name = column >= 1 && column <= 3 ? kColumns[column - 1] : L"?";
  // A data row needs a message with both row and column; the header row, 0, has one that takes
  // only the column name.
  wchar_t* cell = row > 0 ? gvLoadMessage(instance->pool, instance->subPool, 1170, 0, static_cast<long>(row), name)
                          : gvLoadMessage(instance->pool, instance->subPool, 1171, 0, name);
  const uint16_t fault = error == KC_DATA_ERROR_TOO_LONG ? 1172 : error == KC_DATA_ERROR_UNMAPPABLE ? 1173 : 1174;
  // The cell's text becomes part of the fault message. If it couldn't be loaded, an empty string
  // stands in and the fault is still reported.
  wchar_t* text = gvLoadMessage(instance->pool, instance->subPool, fault, 0, cell ? cell : L"", L"graph data");
  // The instance owns one save-as error text from its pool, so the old one is freed before the
  // pointer is replaced. The new text must not be freed here, because the instance keeps it.
  if (instance->saveAsErrorText) KcPoolFree(instance->pool, instance->saveAsErrorText);
  instance->saveAsErrorText = text;
  GVXMLSetLastErrorText(instance, text);
  // The cell text was needed only to build the message, so it can go once that exists.
  if (cell) KcPoolFree(instance->pool, cell);
}

int32_t GV_STDCALL SaveAs(Self*, GVInstance* i, W n, W file, int32_t type, int32_t flag, int32_t encoding,
                          int32_t* rc) {
  return OnRc(i, n, rc, [&](BGRGRAPH* g) {
    int32_t result;
    // PDF is written by the report's own saver, which takes the instance and the graph's name
    // instead of the handle. It never yields 0, and NameRefusedCell is not asked about its
    // failures.
    if (type == 19) {
      result = gvSaveGraphAsPDF(i, n, file) < 0 ? -1 : 1;
    } else {
      const int32_t format = SaveFormat(type);
      // The format goes in twice, the second time with bit 0x8000 added when `flag` is set: type
      // 15 gives 11 and 0x800B.
      result = bgrSaveAs(g, file, format, flag ? format | 0x8000 : format, encoding);
      // This has to follow the failed save directly, since it asks the graph for its last refusal.
      if (result < 0) NameRefusedCell(i, g);
    }
    // A cancelled question saves nothing: rc 0.
    return Write(rc, result < 0 ? -1 : result == 0 ? 0 : 1);
  });
}
int32_t GV_STDCALL SeriesCount(Self*, GVInstance* i, W n, int32_t* count) {
  // A missing graph is -1 here, not the usual -14.
  return On(i, n, count, kNoReport, -1, [&](BGRGRAPH* g) { return Write(count, bgrSeriesCount(g)); });
}
int32_t GV_STDCALL SeriesName(Self*, GVInstance* i, W n, int32_t index, W* text) {
  GVGridvale* report = gvExtReport(i);
  if (!report) return 0;
  return gvExtRun(i, 0, [&] {
    auto* graph = static_cast<BGRGRAPH*>(report->GraphByName(n));
    // With no graph the caller gets an empty string allocated from the instance's pool, not a
    // literal.
    if (text) *text = graph ? bgrSeriesName(graph, index) : KcPoolStrDup(i->pool, L"", i->subPool);
    return 1;
  });
}

// --- changes ------------------------------------------------------------------------------------------

int32_t GV_STDCALL SetDataPieExplode(Self*, GVInstance* i, W n, int32_t s, int32_t p, int32_t percent, int32_t* rc) {
  return OnRc(i, n, rc, [&](BGRGRAPH* g) { return Changed(i, rc, bgrSetDataPieExplode(g, s, p, percent)); });
}
int32_t GV_STDCALL SetDataColour(Self*, GVInstance* i, W n, int32_t s, int32_t p, int16_t kind, uint32_t colour,
                                 int32_t* rc) {
  // The setter is chosen by kind on each call; an unknown kind changes the line colour.
  return OnRc(i, n, rc, [&](BGRGRAPH* g) { return Changed(i, rc, DataColourSetter(kind)(g, s, p, colour)); });
}
int32_t GV_STDCALL SetDataLineStyleWidth(Self*, GVInstance* i, W n, int32_t s, int32_t p, int16_t style, int32_t width,
                                         int32_t* rc) {
  return OnRc(i, n, rc, [&](BGRGRAPH* g) { return Changed(i, rc, bgrSetDataLineStyleWidth(g, s, p, style, width)); });
}
int32_t GV_STDCALL SetDataPattern(Self*, GVInstance* i, W n, int32_t s, int32_t p, int32_t pattern, int32_t* rc) {
  return OnRc(i, n, rc, [&](BGRGRAPH* g) { return Changed(i, rc, bgrSetDataPattern(g, s, p, pattern)); });
}
int32_t GV_STDCALL SetDataSymbol(Self*, GVInstance* i, W n, int32_t s, int32_t p, int32_t symbol, int32_t* rc) {
  return OnRc(i, n, rc, [&](BGRGRAPH* g) { return Changed(i, rc, bgrSetDataSymbol(g, s, p, symbol)); });
}

// A series change (slots 35-39): no graph or no such series -14; when it succeeds and the
// graph asks to be drawn again, a repaint and 1; otherwise `otherwise` (0: nothing).
template <typename Set>
int32_t SeriesChange(GVInstance* i, W n, W series, int32_t* rc, int32_t otherwise, Set set) {
  return OnRc(i, n, rc, [&](BGRGRAPH* g) {
    // Named is not used because it would write -1, while these slots report an unknown series as
    // -14.
    const int32_t index = series ? static_cast<int16_t>(bgrFindSeries(g, series)) : -1;
    if (index <= 0) return Write(rc, kNoGraph);
    // The redraw question is asked only after the change succeeded. A change that asks for no
    // redraw ends like a failed one: `otherwise` decides what *rc gets.
    if (set(g, index) >= 0 && bgrQueryRedraw(g) > 0) {
      Repaint(i);
      return Write(rc, 1);
    }
    // With 0, *rc keeps the caller's value, so the caller must preset it to tell this case from
    // the 1 written above.
    return otherwise ? Write(rc, otherwise) : 1;
  });
}
int32_t GV_STDCALL SetSeriesColour(Self*, GVInstance* i, W n, W series, int16_t kind, uint32_t colour, int32_t* rc) {
  return SeriesChange(i, n, series, rc, 0, [&](BGRGRAPH* g, int32_t s) {
    // Unlike the data-point setter, this one refuses kinds outside 0 to 3. The -1 goes to
    // SeriesChange, which, with `otherwise` 0, leaves *rc untouched.
    if (kind < 0 || kind > 3) return -1;
    const auto set = kind == 0   ? bgrSetSeriesForeColor
                     : kind == 1 ? bgrSetSeriesBackColor
                     : kind == 2 ? bgrSetSeriesShadeColor
                                 : bgrSetSeriesLineColor;
    return set(g, s, colour);
  });
}
int32_t GV_STDCALL SetSeriesLineStyleWidth(Self*, GVInstance* i, W n, W series, int16_t style, int32_t width,
                                           int32_t* rc) {
  // The only series change that passes -1 as `otherwise`, so it writes a code even when nothing is
  // redrawn.
  return SeriesChange(i, n, series, rc, -1,
                      [&](BGRGRAPH* g, int32_t s) { return bgrSetSeriesLineStyleWidth(g, s, style, width); });
}
int32_t GV_STDCALL SetSeriesPattern(Self*, GVInstance* i, W n, W series, int32_t pattern, int32_t* rc) {
  return SeriesChange(i, n, series, rc, 0, [&](BGRGRAPH* g, int32_t s) { return bgrSetSeriesPattern(g, s, pattern); });
}
int32_t GV_STDCALL SetSeriesSymbol(Self*, GVInstance* i, W n, W series, int32_t symbol, int32_t* rc) {
  return SeriesChange(i, n, series, rc, 0, [&](BGRGRAPH* g, int32_t s) { return bgrSetSeriesSymbol(g, s, symbol); });
}
int32_t GV_STDCALL SetSeriesOverlay(Self*, GVInstance* i, W n, W series, int32_t flag, int32_t* rc) {
  return SeriesChange(i, n, series, rc, 0, [&](BGRGRAPH* g, int32_t s) { return bgrSetSeriesOverlay(g, s, flag); });
}

// --- transparency and value labels: no graph writes nothing ------------------------------------

template <typename Body>
int32_t OnQuiet(GVInstance* i, W n, int32_t* rc, Body body) {
  GVGridvale* report = gvExtReport(i);
  // Write answers 1, so taking 1 away gives the 0 that every slot answers for a missing report,
  // with -13 already in *rc.
  if (!report) return Write(rc, kNoReport) - 1;
  return gvExtRun(i, 0, [&]() -> int32_t {
    auto* graph = static_cast<BGRGRAPH*>(report->GraphByName(n));
    // The answer is 1 with *rc untouched, where OnRc would have written -14.
    return graph ? body(graph) : 1;
  });
}
template <typename Body>
int32_t OnQuietSeries(GVInstance* i, W n, W series, int32_t* rc, Body body) {
  return OnQuiet(i, n, rc, [&](BGRGRAPH* g) {
    // Only the missing graph is silent: an unknown or null series name still gets -1 from Named.
    const int32_t index = Named(g, series, rc);
    return index ? body(g, index) : 1;
  });
}

int32_t GV_STDCALL GetDataTransparency(Self*, GVInstance* i, W n, int32_t s, int32_t p, int32_t* percent, int32_t* rc) {
  return OnQuiet(i, n, rc, [&](BGRGRAPH* g) {
    return Read(percent, rc, [&](int32_t* v) { return bgrGetDataTransparency(g, s, p, v); });
  });
}
int32_t GV_STDCALL GetSeriesTransparency(Self*, GVInstance* i, W n, W series, int32_t* percent, int32_t* rc) {
  return OnQuietSeries(i, n, series, rc, [&](BGRGRAPH* g, int32_t s) {
    return Read(percent, rc, [&](int32_t* v) { return bgrGetSeriesTransparency(g, s, v); });
  });
}
int32_t GV_STDCALL SetDataTransparency(Self*, GVInstance* i, W n, int32_t s, int32_t p, int32_t percent, int32_t* rc) {
  // Changed supplies the result code and the repaint, so the setters in this group report a
  // failure as -1 even though a missing graph goes unreported.
  return OnQuiet(i, n, rc, [&](BGRGRAPH* g) { return Changed(i, rc, bgrSetDataTransparency(g, s, p, percent)); });
}
int32_t GV_STDCALL ResetDataTransparency(Self*, GVInstance* i, W n, int32_t s, int32_t p, int32_t* rc) {
  return OnQuiet(i, n, rc, [&](BGRGRAPH* g) { return Changed(i, rc, bgrResetDataTransparency(g, s, p)); });
}
int32_t GV_STDCALL SetSeriesTransparency(Self*, GVInstance* i, W n, W series, int32_t percent, int32_t* rc) {
  return OnQuietSeries(i, n, series, rc,
                       [&](BGRGRAPH* g, int32_t s) { return Changed(i, rc, bgrSetSeriesTransparency(g, s, percent)); });
}
int32_t GV_STDCALL GetDataLabelling(Self*, GVInstance* i, W n, int32_t s, int32_t p, int32_t* flag, int32_t* rc) {
  return OnQuiet(i, n, rc,
                 [&](BGRGRAPH* g) { return Read(flag, rc, [&](int32_t* v) { return bgrGetDataLabels(g, s, p, v); }); });
}
int32_t GV_STDCALL GetSeriesLabelling(Self*, GVInstance* i, W n, W series, int32_t* flag, int32_t* rc) {
  return OnQuietSeries(i, n, series, rc, [&](BGRGRAPH* g, int32_t s) {
    return Read(flag, rc, [&](int32_t* v) { return bgrGetSeriesLabels(g, s, v); });
  });
}
int32_t GV_STDCALL SetDataLabelling(Self*, GVInstance* i, W n, int32_t s, int32_t p, int32_t flag, int32_t* rc) {
  return OnQuiet(i, n, rc, [&](BGRGRAPH* g) { return Changed(i, rc, bgrSetDataLabels(g, s, p, flag)); });
}
int32_t GV_STDCALL ResetDataLabelling(Self*, GVInstance* i, W n, int32_t s, int32_t p, int32_t* rc) {
  return OnQuiet(i, n, rc, [&](BGRGRAPH* g) { return Changed(i, rc, bgrResetDataLabels(g, s, p)); });
}
int32_t GV_STDCALL SetSeriesLabelling(Self*, GVInstance* i, W n, W series, int32_t flag, int32_t* rc) {
  return OnQuietSeries(i, n, series, rc,
                       [&](BGRGRAPH* g, int32_t s) { return Changed(i, rc, bgrSetSeriesLabels(g, s, flag)); });
}

// The order is the binary contract, because callers reach a function by its slot, counted from 0
// at Release; SetSeriesColour is 35. Entries are matched by position, and several neighbours share
// a signature (SetDataPattern and SetDataSymbol, for one), so swapping them would compile and
// quietly call the wrong function. Add or move entries only together with the Vtbl type.
const IKX_GV_GraphFunctionsVtbl kTable = {
    Release,
    CategoryCount,
    CategoryName,
    Clipboard,
    DataCount,
    FindCategoryDate,
    FindCategoryString,
    FindCategoryNumber,
    FindSeries,
    GetData,
    GetDataPart,
    GetDataPieExplode,
    DataColour,
    DataLineStyleWidth,
    DataPattern,
    DataSymbol,
    GetDataValueRecord,
    GetDataValueText,
    GetDataValueNumber,
    SeriesColour,
    SeriesLineStyleWidth,
    SeriesPattern,
    SeriesSymbol,
    SeriesOverlay,
    ObjectAtPointer,
    Reset,
    ResetDataColors,
    SaveAs,
    SeriesCount,
    SeriesName,
    SetDataPieExplode,
    SetDataColour,
    SetDataLineStyleWidth,
    SetDataPattern,
    SetDataSymbol,
    SetSeriesColour,
    SetSeriesLineStyleWidth,
    SetSeriesPattern,
    SetSeriesSymbol,
    SetSeriesOverlay,
    GetDataTransparency,
    GetSeriesTransparency,
    SetDataTransparency,
    ResetDataTransparency,
    SetSeriesTransparency,
    GetDataLabelling,
    GetSeriesLabelling,
    SetDataLabelling,
    ResetDataLabelling,
    SetSeriesLabelling,
};

}  // namespace

// Hands out a new object whose only set-up is its pointer to the shared constant table; the
// functions keep no state in it. A null `outObject` answers 0 at once. If the allocation fails,
// *outObject is null and the answer is 0. The caller ends the object's life through the Release
// slot.
extern "C" int32_t GV_STDCALL GV_CreateGraphFunctions(IKX_GV_GraphFunctions** outObject) {
  if (!outObject) return 0;
  auto* object = static_cast<IKX_GV_GraphFunctions*>(KcNew(sizeof(IKX_GV_GraphFunctions)));
  *outObject = object;
  if (!object) return 0;
  object->lpVtbl = &kTable;
  return 1;
}
// Ties the export to the function pointer type that callers use, so a changed parameter or calling
// convention stops the build instead of breaking calls at run time.
static_assert(std::is_same_v<decltype(&GV_CreateGraphFunctions), GV_PFN_GV_CreateGraphFunctions>);
