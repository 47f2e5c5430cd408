// A graph's data points saved as a table of three columns (series, category or x value,
// value) through the shared run-time's save-as writers, one row per present point.
#include <algorithm>
#include <climits>
#include <string>
#include <type_traits>

#include "control/dialog_common.h"
#include "core/instance_api.h"
#include "graph/graph_handles.h"
#include "graph/graph_save_dialog.h"
#include "graph/handle_guard.h"
#include "kxcommon/kc_data_writer.h"

namespace {

// The writer's column kind of an axis: its data type, text for any other.
int32_t ColumnKind(const BGRAXIS* axis) {
  const int32_t type = axis ? axis->dataType : QFCPP_TYPE_TEXT;
  return type >= QFCPP_TYPE_TEXT && type <= QFCPP_TYPE_TIME ? type : QFCPP_TYPE_TEXT;
}

const wchar_t* AxisLabel(const BGRAXIS* axis) { return axis && axis->title ? axis->title->text.Text() : L""; }

// One value cell of `kind` from a graph value: a double, a date-time record or the
// formatted text (at most 255 characters); a NULL's cell is a null one. False when the
// value has no such form.
bool WriteValue(KcDataWriter* writer, KCDATAFILE file, int32_t kind, QFCPPDATA* value) {
  KcDataValue cell = {};
  wchar_t buffer[256];
  if (value->isNull) {
    cell.kind = KC_DATA_VALUE_NULL;
  } else if (kind == QFCPP_TYPE_NUMBER) {
    cell.kind = KC_DATA_VALUE_DOUBLE;
    if (value->GetDouble(&cell.u.number) < 0) return false;
  } else if (kind != QFCPP_TYPE_TEXT) {
    cell.kind = KC_DATA_VALUE_DATETIME;
    if (value->GetDateTime(&cell.u.dateTime) < 0) return false;
  } else {
    uint32_t colour = 0;
    cell.kind = KC_DATA_VALUE_TEXT;
    cell.u.text = value->Format(buffer, 256, &colour);
  }
  return writer->valueCell(writer, file, &cell) != 0;
}

// Notes the cell a write refused in the graph, when the writer names a reason.
bool Refused(BGRGRAPH* g, KcDataWriter* writer, int32_t row, int32_t column) {
  const int32_t error = KcDataWriterError(writer);
  if (error != KC_DATA_ERROR_NONE && error != KC_DATA_ERROR_WRITE) {
    g->saveRefusedRow = row;
    g->saveRefusedColumn = column;
    g->saveRefusedError = error;
  }
  return false;
}

// The table into an open writer: the header cells, then every present point.
bool WriteTable(BGRGRAPH* g, KcDataWriter* writer, KCDATAFILE file) {
  size_t longest = 0;
  for (int32_t s = 1; s <= g->SeriesCount(); ++s) longest = std::max(longest, wcslen(g->SeriesAt(s)->Name()));
  const int32_t categoryKind = ColumnKind(g->categoryAxis), valueKind = ColumnKind(g->valueAxis);
  if (!writer->headerCell(writer, file, AxisLabel(g->seriesAxis), static_cast<int32_t>(longest) + 1, KC_DATA_STRING,
                          KC_DATA_ANY_DECIMALS))
    return Refused(g, writer, 0, 1);
  if (!writer->headerCell(writer, file, AxisLabel(g->categoryAxis), 255, categoryKind, KC_DATA_ANY_DECIMALS))
    return Refused(g, writer, 0, 2);
  if (!writer->headerCell(writer, file, AxisLabel(g->valueAxis), 255, valueKind, KC_DATA_ANY_DECIMALS))
    return Refused(g, writer, 0, 3);
  int32_t row = 0;
  const bool scatter = g->kind == BGR_KIND_SCATTER;
  for (int32_t s = 1; s <= g->SeriesCount(); ++s) {
    BGRSERIES* series = g->SeriesAt(s);
    for (int32_t p = 1; p <= series->PointCount(); ++p) {
      BGRITEM* item = series->Point(p);
      if (!item || item->noValue || !item->second) continue;
      QFCPPDATA* category = nullptr;
      if (scatter) category = item->first;
      else if (g->categories) g->categories->ValueAt(p, &category);
      if (!category) return false;
      KcDataValue name = {};
      name.kind = KC_DATA_VALUE_TEXT;
      name.u.text = series->Name();
      ++row;
      if (!writer->valueCell(writer, file, &name)) return Refused(g, writer, row, 1);
      if (!WriteValue(writer, file, categoryKind, category)) return Refused(g, writer, row, 2);
      if (!WriteValue(writer, file, valueKind, item->second)) return Refused(g, writer, row, 3);
    }
  }
  return true;
}

// The rows the table will have: the most points of a series, or categories times
// series when that is more; clamped to 32 bits.
int32_t RowEstimate(BGRGRAPH* g) {
  int64_t rows = 0;
  for (int32_t s = 1; s <= g->SeriesCount(); ++s) rows = std::max<int64_t>(rows, g->SeriesAt(s)->PointCount());
  if (g->categories) rows = std::max<int64_t>(rows, int64_t{g->categories->Count()} * g->SeriesCount());
  return static_cast<int32_t>(std::min<int64_t>(rows, INT32_MAX));
}

}  // namespace

extern "C" int32_t GV_STDCALL bgrSaveAs(BGRGRAPH* graph, const wchar_t* fileName, int32_t format, int32_t flags,
                                        int32_t encoding) {
  return bgrOnGraph(graph, -1, [&](BGRGRAPH* g) {
    std::wstring name(fileName ? fileName : L"");
    if (name.size() > 255) name.resize(255);
    // Without a name the user is asked, when the graph's report may show dialogs; a
    // stand-alone graph asks nothing, and a cancelled question saves nothing.
    if (name.empty() && format != KC_DATA_CLIPBOARD) {
      GVInstance* instance = g->hostWindow ? gvInstanceFromWindow(g->hostWindow) : nullptr;
      if (!instance || !gvDialogsAllowed(instance)) return 0;
      BGRSAVEREQUEST request = {};
      request.pool = g->Pool();
      request.subPool = g->SubPool();
      request.format = format;
      request.headers = (flags & 0x8000) ? 1 : 0;
      request.encoding = encoding;
      if (ShowSaveGraphAsDialog(gvDialogTopLevel(instance, 0), &request, BGR_IDS_SAVE_GRAPH_TITLE,
                                BGR_IDS_SAVE_GRAPH_FILTER) != 0)
        return 0;
      name = request.fileName;
      format = request.format;
      flags = request.headers ? 0x8000 : 0;
      encoding = request.encoding;
      if (name.empty()) return 0;
    }
    int32_t options = (flags & 0x8000) ? KC_DATA_HEADINGS : 0;
    if (format == KC_DATA_TEXT || format == KC_DATA_CSV || format == KC_DATA_DIF || format == KC_DATA_SQL)
      options |= 0x8;
    g->saveRefusedRow = -1;
    KcDataWriter* writer = KcSaveAsWriterCreate(format);
    if (!writer) return -1;
    const KCDATAFILE file = writer->open(writer, nullptr, nullptr, name.c_str(), RowEstimate(g), 3, options, encoding);
    int32_t result = -1;
    if (file != KC_DATA_OPEN_FAILED && file != KC_DATA_NO_WRITER) {
      const bool written = WriteTable(g, writer, file);
      result = writer->close(writer, file) && written ? 1 : -1;
    }
    KcDelete(writer);
    return result;
  });
}
static_assert(std::is_same_v<decltype(&bgrSaveAs), GV_PFN_bgrSaveAs>);

int32_t GV_STDCALL bgrLastSaveRefusal(BGRGRAPH* graph, int32_t* row, int32_t* column, int32_t* error) {
  return bgrOnGraph(graph, -1, [&](BGRGRAPH* g) {
    if (g->saveRefusedRow < 0) return -1;
    if (row) *row = g->saveRefusedRow;
    if (column) *column = g->saveRefusedColumn;
    if (error) *error = g->saveRefusedError;
    return 0;
  });
}
static_assert(std::is_same_v<decltype(&bgrLastSaveRefusal), GV_PFN_bgrLastSaveRefusal>);
