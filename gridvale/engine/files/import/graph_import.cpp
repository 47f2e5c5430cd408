// A graph's data imported from rows of three fields (series name, category or x value,
// value) through the engine's text, dBase and XML readers, read without an instance in
// the graph's own pool. Each row becomes a data point of its series; a new name adds
// the series at the end.
#include "files/import/graph_import.h"

#include <windows.h>
#include <wchar.h>

#include <memory>
#include <type_traits>

#include "core/wait_cursor.h"
#include "files/import/import_dbase.h"
#include "files/import/import_text.h"
#include "files/import/import_xml.h"
#include "graph/graph_axis.h"
#include "graph/graph_handles.h"
#include "graph/graph_model.h"
#include "graph/graph_series.h"
#include "graph/graph_value.h"
#include "graph/handle_guard.h"

namespace {

constexpr int32_t kUnknownSource = -3;
constexpr int32_t kBadExtension = -8;
constexpr int32_t kBadValue = -2;
constexpr int32_t kNotStored = -4;
constexpr size_t kLongestName = 255;

// The format flags of a file whose extension chooses them; 0 for another extension.
uint16_t FormatOfExtension(const wchar_t* name) {
  const wchar_t* dot = name ? wcsrchr(name, L'.') : nullptr;
  if (!dot) return 0;
  if (_wcsicmp(dot, L".txt") == 0) return GV_IMPORT_TEXT | GV_IMPORT_FILE;
  if (_wcsicmp(dot, L".dbf") == 0) return GV_IMPORT_DBASE | GV_IMPORT_FILE;
  if (_wcsicmp(dot, L".xml") == 0) return GV_IMPORT_XML | GV_IMPORT_FILE;
  if (_wcsicmp(dot, L".csv") == 0) return GV_IMPORT_CSV | GV_IMPORT_FILE;
  return 0;
}

// The reader the flags choose (the extension's for source 4), or null with the code.
std::unique_ptr<GVImportData> MakeReader(BGRGRAPH* g, GVImportRequestData& request, int32_t* code) {
  uint16_t flags = request.flags;
  constexpr uint16_t kFormats = GV_IMPORT_TEXT | GV_IMPORT_XML | GV_IMPORT_DBASE | GV_IMPORT_CSV;
  // Bit 4 asks the file's extension for the format.
  if ((flags & 4) && !(flags & kFormats)) {
    flags = FormatOfExtension(request.text);
    if (!flags) {
      *code = kBadExtension;
      return nullptr;
    }
  } else if (!(flags & kFormats) && flags != 1 && flags != 2 && flags != 8) {
    *code = kUnknownSource;
    return nullptr;
  }
  if (!(flags & (GV_IMPORT_CLIPBOARD | GV_IMPORT_STRING | GV_IMPORT_FILE))) flags |= GV_IMPORT_FILE;
  request.flags = flags;
  const KCPOOL pool = g->Pool();
  const KCSUBPOOL sub = g->SubPool();
  if (flags & GV_IMPORT_TEXT) return std::make_unique<GVImportDataTXT>(nullptr, pool, sub, request);
  if (flags & GV_IMPORT_XML) return std::make_unique<GVImportDataXML>(nullptr, pool, sub, request);
  if (flags & GV_IMPORT_DBASE) return std::make_unique<GVImportDataDBF>(nullptr, pool, sub, request);
  return std::make_unique<GVImportDataTXT>(nullptr, pool, sub, request);
}

// A field the reader hands out, given back to the pool when it goes.
struct Field {
  GVImportData* reader;
  KCPOOL pool;
  const wchar_t* text = nullptr;
  wchar_t* copy = nullptr;
  ~Field() {
    if (copy) KcPoolFree(pool, copy);
  }
  int Read() { return reader->BorrowField(&text, &copy); }
};

// The type an axis gives a new value: its data type, automatic without one.
int32_t TypeOf(const BGRAXIS* axis) {
  const int32_t type = axis ? axis->dataType : 0;
  return type >= QFCPP_TYPE_TEXT && type <= QFCPP_TYPE_TIME ? type : 0;
}

// One row's point: 0 added, or kBadValue / kNotStored.
int32_t AddPoint(BGRGRAPH* g, int32_t series, const wchar_t* category, const wchar_t* value) {
  BGRSERIES* s = g->SeriesAt(series);
  if (!s || !category || !value) return kBadValue;
  QFCPPDATA* first = nullptr;
  QFCPPDATA* second = nullptr;
  int32_t result = kBadValue;
  if (qfcppValueFromText(s, nullptr, category, &first, TypeOf(g->categoryAxis)) == 0 &&
      qfcppValueFromText(s, nullptr, value, &second, TypeOf(g->valueAxis)) == 0) {
    BGRVALUE records[2] = {};
    if (qfcppRecordOf(first, &records[0]) == 0 && qfcppRecordOf(second, &records[1]) == 0) {
      // A value of another type than its axis holds does not fit.
      if (bgrGraphAdjustAxisTypes(g, first->TypeCode(), second->TypeCode()))
        result = bgrInsertData(g, series, 0, records, 2) < 0 ? kNotStored : 0;
    }
  }
  if (first) first->Delete();
  if (second) second->Delete();
  return result;
}

// The series of the row's first field, added at the end when new: its index, or
// kNotStored. The name keeps at most 255 units, not cutting a surrogate pair.
int32_t SeriesOf(BGRGRAPH* g, const wchar_t* text) {
  std::wstring name(text ? text : L"");
  if (name.size() > kLongestName) {
    size_t keep = kLongestName;
    if (name[keep - 1] >= 0xD800 && name[keep - 1] <= 0xDBFF) --keep;
    name.resize(keep);
  }
  const int32_t found = bgrFindSeries(g, name.c_str());
  if (found > 0) return found;
  const int32_t added = bgrAddSeries(g, name.c_str(), 0);
  return added > 0 ? added : kNotStored;
}

int32_t ImportRows(BGRGRAPH* g, BGRIMPORTREQUEST* request) {
  request->lastColumn = static_cast<int16_t>(request->firstColumn < 2 ? 3 : request->firstColumn + 2);
  request->mode = 1;
  GVImportRequestData data = {
      request->text, request->flags, request->firstRow, request->lastRow, request->firstColumn, request->lastColumn, 1};
  int32_t result = 0;
  std::unique_ptr<GVImportData> reader = MakeReader(g, data, &result);
  if (!reader) return result;
  result = reader->Open();
  int32_t imported = 0;
  for (int32_t line = reader->StartRow(); result == 0 && line <= reader->EndRow(); ++line) {
    result = reader->SkipColumns();
    if (result != 0) break;
    Field name{reader.get(), g->Pool()}, category{reader.get(), g->Pool()}, value{reader.get(), g->Pool()};
    const int read = name.Read();
    if (read != 0 && read != GV_IMPORT_NO_FIELD) {
      result = read;
      break;
    }
    // The end-of-file character ends the import; a line without fields adds nothing.
    if (name.text && name.text[0] == 26) break;
    if (read == 0) {
      for (Field* field : {&category, &value}) {
        const int got = field->Read();
        if (got != 0 && got != GV_IMPORT_NO_FIELD) result = got;
      }
      if (result != 0) break;
      const int32_t series = SeriesOf(g, name.text);
      result = series < 0 ? series : AddPoint(g, series, category.text, value.text);
      if (result != 0) break;
      ++imported;
    }
    result = reader->NextLine();
  }
  reader->Close();
  if (imported > 0) g->MarkStale();
  return result == 0 || result == GV_IMPORT_END ? imported : result;
}

}  // namespace

extern "C" int32_t GV_STDCALL bgrImport(BGRGRAPH* graph, BGRIMPORTREQUEST* request) {
  return bgrOnGraph(graph, -1, [&](BGRGRAPH* g) {
    if (!request) return kUnknownSource;
    HWND window = nullptr;
    bgrGetWindow(g, &window);
    GVWaitCursor wait;
    wait.Begin(window, LoadCursorW(nullptr, IDC_WAIT));
    return ImportRows(g, request);
  });
}
static_assert(std::is_same_v<decltype(&bgrImport), GV_PFN_bgrImport>);
