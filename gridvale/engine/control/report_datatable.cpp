// The exchange of a report's rows with a host's table. An import reads and checks every
// cell of the table before it touches a row, appends the new rows after the primary
// rows, and only when all of them stand does it drop the old rows (for a replace); a
// failure on the way discards the new rows again, so the report is as it was.
#include "control/report_datatable.h"

#include <math.h>
#include <stdio.h>
#include <wchar.h>

#include <cfloat>
#include <string>
#include <variant>
#include <vector>

#include "control/report_ops.h"
#include "control/report_ops_internal.h"
#include "control/row_ops.h"
#include "kxcommon/kc_datetime.h"
#include "kxcommon/kc_pool.h"
#include "model/gridvale.h"
#include "rowstore/table_data.h"

namespace {

constexpr int32_t kRunning = -2;
constexpr int32_t kNoReport = -5;
constexpr int32_t kMaxColumns = 1000;
// The numbers are the row buffers as the item and row functions take them. ExportRows accepts
// these three from the host.
enum : int32_t { kPrimary = 0, kDelete = 1, kFilter = 2 };

// One exchange at a time on a thread: a host that calls back from inside its table
// gets -2.
thread_local bool t_running = false;

// Clears the flag on whichever path leaves the exchange, an exception included. Copying is deleted
// because the end of a copy would clear the flag while the exchange still runs.
struct RunningGuard {
  RunningGuard() { t_running = true; }
  ~RunningGuard() { t_running = false; }
  RunningGuard(const RunningGuard&) = delete;
  RunningGuard& operator=(const RunningGuard&) = delete;
};

// The cell kind a report column's values travel as; GV_DT_NULL for a column the exchange
// cannot carry (objects).
int32_t KindOfColumn(int32_t type) {
  switch (type) {
    case GV_COL_CHAR:
    case GV_COL_TIMESTAMP:
      return GV_DT_TEXT;
    // Four column types travel as one kind, a double. Their different ranges are checked in Stage.
    case GV_COL_NUMBER:
    case GV_COL_REAL:
    case GV_COL_LONG:
    case GV_COL_ULONG:
      return GV_DT_NUMBER;
    case GV_COL_DECIMAL:
      return GV_DT_DECIMAL;
    case GV_COL_DATE:
      return GV_DT_DATE;
    case GV_COL_DATETIME:
      return GV_DT_DATETIME;
    case GV_COL_TIME:
      return GV_DT_TIME;
    default:
      return GV_DT_NULL;
  }
}

bool Takes(int32_t columnType, int32_t kind) {
  const int32_t wanted = KindOfColumn(columnType);
  // Without this line a null kind would equal the GV_DT_NULL of a column that cannot be carried,
  // and the column would seem to take it.
  if (wanted == GV_DT_NULL) return false;
  // A number may go into a decimal column, but not the reverse: a decimal text is refused for a
  // number column.
  return kind == wanted || (wanted == GV_DT_DECIMAL && kind == GV_DT_NUMBER);
}

// 2024 and 2000 are leap years, 1900 is not.
bool LeapYear(int32_t year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

bool ValidDate(const GVDataCell& cell) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The month must be checked before it is used as an index into kDays. The year limits also keep
  // year - 1900 within the 16 bits it is stored in.
  if (cell.year < 1 || cell.year > 9999 || cell.month < 1 || cell.month > 12 || cell.day < 1) return false;
  // February 2024 gives 28 + 1 = 29 days, February 2023 gives 28.
  const int days = kDays[cell.month - 1] + (cell.month == 2 && LeapYear(cell.year) ? 1 : 0);
  return cell.day <= days;
}

// A second of 60 is refused, so a leap second cannot be imported.
bool ValidTime(const GVDataCell& cell) {
  return cell.hour >= 0 && cell.hour <= 23 && cell.minute >= 0 && cell.minute <= 59 && cell.second >= 0 &&
         cell.second <= 59 && cell.microsecond >= 0 && cell.microsecond <= 999999;
}

// A decimal text: an optional '-', digits with at most one '.', at least one digit.
bool DecimalText(const std::wstring& text) {
  // Accepted are -1.5, 5. and .5; refused are the empty text, a lone minus or point, +1, 1e5 and
  // 1,5.
  size_t i = !text.empty() && text[0] == L'-' ? 1 : 0;
  bool digit = false, mark = false;
  for (; i < text.size(); ++i) {
    if (text[i] >= L'0' && text[i] <= L'9') {
      digit = true;
    } else if (text[i] == L'.' && !mark) {
      mark = true;
    } else {
      return false;
    }
  }
  return digit;
}

// A checked cell, ready for gvSetItem or gvSetItemFromText.
using Value = std::variant<std::monostate, std::wstring, double, float, int32_t, uint32_t, KcDateTime>;

struct Staged {
  // The empty variant state, which is the default, stands for a null item.
  Value value;
  bool asText = false;  // a decimal, stored through its text
};

// Characters as a reader counts them: a surrogate pair is one.
size_t CodePoints(const std::wstring& text) {
  size_t count = 0;
  // A high half followed by a low half steps over two units but counts once, so U+1F600 counts as
  // 1. A half without its partner counts as one character.
  for (size_t i = 0; i < text.size(); ++i, ++count)
    if (text[i] >= 0xD800 && text[i] <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF)
      ++i;
  return count;
}

// Checks a host's cell against the report column's type and, for a text, the column's
// character limit (0 none): 0 and the staged value, or GV_DT_ERR_TYPE / GV_DT_ERR_VALUE.
int32_t Stage(const GVDataCell& cell, int32_t columnType, size_t limit, Staged* out) {
  // Null is accepted for a column of whatever type and leaves the output untouched, so the caller
  // must pass a fresh Staged.
  if (cell.kind == GV_DT_NULL) return 0;
  // The kind is checked per cell as well as per column, because a host may deliver a cell that
  // differs from the type it announced.
  if (!Takes(columnType, cell.kind)) return GV_DT_ERR_TYPE;
  switch (cell.kind) {
    case GV_DT_TEXT:
    case GV_DT_DECIMAL: {
      // A negative length would turn into a huge size in the cast below. A null pointer is
      // accepted just with length 0, as an empty text.
      if (cell.length < 0 || (cell.length > 0 && !cell.text)) return GV_DT_ERR_VALUE;
      // The length decides where the text ends, so the host's text needs no terminator.
      std::wstring text(cell.text ? cell.text : L"", static_cast<size_t>(cell.length));
      if (text.find(L'\0') != std::wstring::npos) return GV_DT_ERR_VALUE;  // would be cut short
      if (cell.kind == GV_DT_DECIMAL && !DecimalText(text)) return GV_DT_ERR_VALUE;
      // The limit counts characters, not UTF-16 units: three emoji fit a limit of 3 although they
      // take six units.
      if (limit && CodePoints(text) > limit) return GV_DT_ERR_VALUE;
      out->asText = cell.kind == GV_DT_DECIMAL;
      out->value = std::move(text);
      return 0;
    }
    case GV_DT_NUMBER: {
      const double number = cell.number;
      // Infinity and NaN have no item form in the numeric columns. They would also pass or fail
      // the comparisons below in misleading ways.
      if (!isfinite(number)) return GV_DT_ERR_VALUE;
      switch (columnType) {
        case GV_COL_REAL:
          // Checked before the cast, because converting a double beyond float's range is undefined
          // in C++.
          if (fabs(number) > FLT_MAX) return GV_DT_ERR_VALUE;
          out->value = static_cast<float>(number);
          return 0;
        case GV_COL_LONG:
          // A fraction such as 2.5 is refused, not rounded. The range is checked before the cast,
          // since converting an out-of-range double to an integer is undefined.
          if (number != floor(number) || number < -2147483648.0 || number > 2147483647.0) return GV_DT_ERR_VALUE;
          out->value = static_cast<int32_t>(number);
          return 0;
        case GV_COL_ULONG:
          // The same rule for the unsigned type: 4294967295 is accepted, 4294967296 and -1 are
          // not.
          if (number != floor(number) || number < 0 || number > 4294967295.0) return GV_DT_ERR_VALUE;
          out->value = static_cast<uint32_t>(number);
          return 0;
        case GV_COL_DECIMAL: {
          wchar_t text[64];
          // Fifteen significant digits give 0.1 as 0.1, without the tail of its binary form. From
          // 1e15 upwards and below 0.0001 this format writes an exponent, as in 1e+15 or 1e-05,
          // which DecimalText refuses.
          swprintf(text, 64, L"%.15g", number);
          if (!DecimalText(text)) return GV_DT_ERR_VALUE;  // an exponent form: out of a decimal's range
          out->asText = true;
          out->value = std::wstring(text);
          return 0;
        }
        default:
          out->value = number;
          return 0;
      }
    }
    default: {
      // Date, date-time and time share one value. Both halves start marked as absent, and the two
      // blocks below fill in what the kind has; a date-time passes through both.
      KcDateTime moment{};
      moment.year = KC_DT_NO_DATE;
      moment.hour = KC_DT_NO_TIME;
      if (cell.kind != GV_DT_TIME) {
        if (!ValidDate(cell)) return GV_DT_ERR_VALUE;
        // Years are stored from 1900 and months from 0: 15 March 2024 becomes year 124, month 2,
        // day 15.
        moment.year = static_cast<int16_t>(cell.year - 1900);
        moment.month = static_cast<uint8_t>(cell.month - 1);
        moment.day = static_cast<uint8_t>(cell.day);
      }
      if (cell.kind != GV_DT_DATE) {
        if (!ValidTime(cell)) return GV_DT_ERR_VALUE;
        moment.hour = static_cast<uint8_t>(cell.hour);
        moment.minute = static_cast<uint8_t>(cell.minute);
        moment.second = static_cast<uint8_t>(cell.second);
        moment.microseconds = cell.microsecond;
      }
      out->value = moment;
      return 0;
    }
  }
}

// Stores a staged value: gvSetItem's status.
int32_t Store(GVGridvale* report, int32_t row, int32_t column, int32_t columnType, const Staged& staged) {
  // A null pointer in place of the value is how a null item is stored. This must come before
  // std::get, which would throw on the empty state.
  if (std::holds_alternative<std::monostate>(staged.value))
    return gvSetItem(report, row, column, columnType, 0, nullptr);
  // A decimal goes in as text, so its digits do not pass through a double on this way.
  if (staged.asText) return gvSetItemFromText(report, row, column, 0, std::get<std::wstring>(staged.value).c_str());
  // gvSetItem takes an untyped address, so the type held by the variant must fit columnType; Stage
  // made sure of that when it chose the type.
  return std::visit(
      [&](const auto& value) -> int32_t {
        using T = std::decay_t<decltype(value)>;
        if constexpr (std::is_same_v<T, std::monostate>) {
          return 0;
        } else if constexpr (std::is_same_v<T, std::wstring>) {
          // A text passes the address of its characters, the other types the address of the value
          // itself.
          return gvSetItem(report, row, column, columnType, 0, value.c_str());
        } else {
          return gvSetItem(report, row, column, columnType, 0, &value);
        }
      },
      staged.value);
}

// Positions are 1-based. Row 0 points at a column of the table as a whole, column 0 at a whole
// row, and 0, 0 at no place.
void SetError(GVDataTableRequest* request, int32_t row, int32_t column) {
  request->errorRow = row;
  request->errorColumn = column;
}

bool Usable(GVDataTableRequest* request) {
  // The caller states the size of its structure. A smaller one is refused before its fields are
  // used, and a larger one is accepted.
  return request && request->size >= static_cast<int32_t>(sizeof(GVDataTableRequest));
}

// The report column each of the table's columns fills, and its type.
struct Target {
  int32_t column;
  int32_t type;
  size_t limit;  // characters a char(n) column holds, 0 none
};

int32_t ImportRows(GVGridvale* report, int32_t mode, GVDataTableRequest* request) {
  IGVDataTable* table = request->source;
  if ((mode != GV_DT_REPLACE && mode != GV_DT_APPEND) || !table || !table->lpVtbl) return GV_DT_ERR_REQUEST;
  const IGVDataTableVtbl& calls = *table->lpVtbl;
  GVInstance* instance = gvOpInstance(report);
  if (!instance || !instance->rowData) return kNoReport;
  // The report's count bounds the names' lookups below and sizes the list of taken columns.
  const int32_t reportColumns = instance->rowData->ColumnCount();

  const int32_t columns = calls.ColumnCount(table);
  if (columns < 1 || columns > kMaxColumns) return GV_DT_ERR_TABLE;
  std::vector<Target> targets;
  // One element more than the columns, so that the 1-based column number can be the index.
  std::vector<bool> taken(static_cast<size_t>(reportColumns) + 1, false);
  for (int32_t c = 1; c <= columns; ++c) {
    const wchar_t* name = nullptr;
    if (calls.ColumnName(table, c, &name) != 0) {
      SetError(request, 0, c);
      return GV_DT_ERR_HOST;
    }
    const int32_t column = name && *name ? gvLookupName(report, name) : 0;
    // The range test must come first, as the number then indexes two arrays. A column named twice
    // is refused, since the second would overwrite the first, and a computed column has no stored
    // value to fill.
    if (column < 1 || column > reportColumns || taken[static_cast<size_t>(column)] ||
        instance->rowData->columns[column].IsComputed()) {
      SetError(request, 0, c);
      return GV_DT_ERR_COLUMN;
    }
    taken[static_cast<size_t>(column)] = true;
    const int32_t type = gvGetColumnType(report, column);
    if (!Takes(type, calls.ColumnType(table, c))) {
      SetError(request, 0, c);
      return GV_DT_ERR_TYPE;
    }
    // A char(n) column keeps n + 1 as its size.
    const int32_t size = instance->rowData->columns[column].size;
    // A char(10) column has size 11 and so a limit of 10. A size of 1 or less gives 0, which Stage
    // takes as no limit.
    targets.push_back({column, type, type == GV_COL_CHAR && size > 1 ? static_cast<size_t>(size - 1) : 0});
  }
  // No rows is a valid table: with GV_DT_REPLACE it empties the report, with GV_DT_APPEND it
  // changes nothing.
  const int32_t rows = calls.RowCount(table);
  if (rows < 0) return GV_DT_ERR_TABLE;

  // Every cell is read and checked before a row changes.
  std::vector<Staged> staged(static_cast<size_t>(rows) * static_cast<size_t>(columns));
  for (int32_t r = 1; r <= rows; ++r) {
    for (int32_t c = 1; c <= columns; ++c) {
      // A fresh cell for each call, so a field the host leaves out does not carry over from the
      // cell before.
      GVDataCell cell{};
      if (calls.GetCell(table, r, c, &cell) != 0) {
        SetError(request, r, c);
        return GV_DT_ERR_HOST;
      }
      // The staged values lie row by row in one vector: with 3 columns, row 2 column 1 is at (2 -
      // 1) * 3 + 0 = 3.
      const int32_t status =
          Stage(cell, targets[static_cast<size_t>(c - 1)].type, targets[static_cast<size_t>(c - 1)].limit,
                &staged[static_cast<size_t>(r - 1) * static_cast<size_t>(columns) + static_cast<size_t>(c - 1)]);
      if (status != 0) {
        SetError(request, r, c);
        return status;
      }
    }
  }

  const int32_t before = gvReportRowCount(report);
  if (before < 0) return kNoReport;
  int32_t last = before;
  auto undo = [&](int32_t status, int32_t row, int32_t column) {
    // Removes just the rows this import added. With 10 rows before and a failure in the third new
    // one, last is 13 and rows 11 to 13 go. When no row was inserted, last equals before and
    // nothing is discarded.
    if (last > before) gvReportRowsDiscard(report, before + 1, last, kPrimary);
    SetError(request, row, column);
    return status;
  };
  for (int32_t r = 1; r <= rows; ++r) {
    const int32_t row = gvReportInsertRow(report, 0, 0);
    if (row < 1) return undo(-1, r, 0);
    // Set before the cells are stored, so that a row which fails halfway is within the range undo
    // removes.
    last = row;
    for (int32_t c = 1; c <= columns; ++c) {
      const Target& target = targets[static_cast<size_t>(c - 1)];
      const Staged& value =
          staged[static_cast<size_t>(r - 1) * static_cast<size_t>(columns) + static_cast<size_t>(c - 1)];
      // The item layer can still refuse a value that passed Stage, so this late failure also has
      // to take the rows back.
      if (Store(report, row, target.column, target.type, value) != 0) return undo(GV_DT_ERR_VALUE, r, c);
    }
    // The rows come as a retrieve brings them: not new, not changed.
    if (gvSetItemStatus(report, row, 0, kPrimary, 0) != 0) return undo(-1, r, 0);
  }
  if (mode == GV_DT_REPLACE) {
    // The old rows are 1 to before, and the imported ones follow them. This runs after the last
    // step that can call undo, whose row numbers would no longer fit once these rows are gone.
    if (before > 0) gvReportRowsDiscard(report, 1, before, kPrimary);
    // A replace also empties the deleted and filtered rows, so nothing of the old contents remains
    // in those buffers.
    for (const int32_t buffer : {kDelete, kFilter}) {
      const int32_t count = instance->rowData->RowCount(buffer);
      if (count > 0) gvReportRowsDiscard(report, 1, count, buffer);
    }
  }
  return rows;
}

// The texts the item layer made for one row in the instance's pool, freed with the row.
struct RowTexts {
  GVInstance* instance;
  std::vector<wchar_t*> texts;
  explicit RowTexts(GVInstance* owner) : instance(owner) {}
  ~RowTexts() {
    for (wchar_t* text : texts)
      if (text) KcPoolFree(instance->pool, text);
  }
  RowTexts(const RowTexts&) = delete;
  RowTexts& operator=(const RowTexts&) = delete;
};

int32_t ExportRows(GVGridvale* report, int32_t buffer, GVDataTableRequest* request) {
  IGVDataTableSink* sink = request->sink;
  // The buffer is checked here because it comes from the host as a plain number and is handed on
  // to the item calls.
  if ((buffer != kPrimary && buffer != kDelete && buffer != kFilter) || !sink || !sink->lpVtbl)
    return GV_DT_ERR_REQUEST;
  GVInstance* instance = gvOpInstance(report);
  if (!instance || !instance->rowData) return kNoReport;
  const GVTableData* data = instance->rowData;
  const int32_t columns = data->ColumnCount();
  if (columns < 1) return GV_DT_ERR_TABLE;

  std::vector<const wchar_t*> names;
  std::vector<int32_t> kinds;
  for (int32_t c = 1; c <= columns; ++c) {
    const int32_t kind = KindOfColumn(gvGetColumnType(report, c));
    // The kinds are settled before the sink is called, so a report with a column that cannot be
    // carried gives the sink nothing at all.
    if (kind == GV_DT_NULL) {
      SetError(request, 0, c);
      return GV_DT_ERR_TYPE;
    }
    names.push_back(data->columns[c].name ? data->columns[c].name : L"");
    kinds.push_back(kind);
  }
  // The names point into the report's column entries and both arrays are local, so the sink has to
  // copy what it wants to use later.
  if (sink->lpVtbl->SetColumns(sink, columns, names.data(), kinds.data()) != 0) return GV_DT_ERR_HOST;

  const int32_t rows = data->RowCount(buffer);
  // One row of cells, used again for each row and therefore reset cell by cell.
  std::vector<GVDataCell> cells(static_cast<size_t>(columns));
  for (int32_t r = 1; r <= rows; ++r) {
    // Made inside the loop, so the texts of a row are freed when its turn ends, after AddRow. A
    // sink that keeps a text must copy it during the call.
    RowTexts texts(instance);
    for (int32_t c = 1; c <= columns; ++c) {
      GVDataCell& cell = cells[static_cast<size_t>(c - 1)];
      cell = GVDataCell{};
      int32_t isNull = 0;
      if (gvIsItemNull(report, r, c, buffer, 0, &isNull) != 0) {
        SetError(request, r, c);
        return -1;
      }
      // A null item leaves the cell as just reset, so no value of the previous row shows through.
      if (isNull) continue;
      const int32_t kind = kinds[static_cast<size_t>(c - 1)];
      int32_t status = 0;
      if (kind == GV_DT_TEXT || kind == GV_DT_DECIMAL) {
        wchar_t* text = nullptr;
        int32_t length = 0;
        status = gvGetItemStringEx(report, r, c, buffer, 0, &text, &length, nullptr, nullptr);
        // Recorded before the status is looked at, so that a text is freed even when the call
        // reports an error.
        texts.texts.push_back(text);
        cell.text = text ? text : L"";
        cell.length = text ? length : 0;
      } else if (kind == GV_DT_NUMBER) {
        // Number, real, long and ulong columns are read as a double, which holds 32-bit integers
        // exactly.
        status = gvGetItemValue(report, r, c, &cell.number, 2, buffer, 0);
      } else {
        KcDateTime moment{};
        status = gvGetItemValue(report, r, c, &moment, 3, buffer, 0);
        // The reverse of the import: year 124, month 2 becomes 2024, month 3. A part marked absent
        // leaves its fields at zero.
        if (kind != GV_DT_TIME && moment.year != KC_DT_NO_DATE) {
          cell.year = moment.year + 1900;
          cell.month = moment.month + 1;
          cell.day = moment.day;
        }
        if (kind != GV_DT_DATE && moment.hour != KC_DT_NO_TIME) {
          cell.hour = moment.hour;
          cell.minute = moment.minute;
          cell.second = moment.second;
          cell.microsecond = moment.microseconds;
        }
      }
      if (status != 0) {
        SetError(request, r, c);
        return -1;
      }
      // The kind is set last, once the value has been read without an error.
      cell.kind = kind;
    }
    if (sink->lpVtbl->AddRow(sink, cells.data(), columns) != 0) {
      // The sink refused the row as a whole, so the column is 0. Rows it took before this one stay
      // with it.
      SetError(request, r, 0);
      return GV_DT_ERR_HOST;
    }
  }
  return rows;
}

template <class Work>
int32_t Exchange(GVGridvale* report, GVDataTableRequest* request, Work&& work) {
  // The request's size is checked before SetError writes into it. The position is then cleared, so
  // that an old one is not taken for this call's.
  if (!report) return kNoReport;
  if (!Usable(request)) return GV_DT_ERR_REQUEST;
  SetError(request, 0, 0);
  // Tested before the guard is made: a refused inner call that had a guard of its own would clear
  // the flag on return, while the outer exchange is still running.
  if (t_running) return kRunning;
  RunningGuard running;
  return work();
}

}  // namespace

int32_t gvReportImportDataTable(GVGridvale* report, int32_t mode, GVDataTableRequest* request) {
  // The lambda captures by reference, which holds because Exchange runs it before returning. The
  // mode is checked inside ImportRows, after the checks on report and request.
  return Exchange(report, request, [&] { return ImportRows(report, mode, request); });
}

int32_t gvReportExportDataTable(GVGridvale* report, int32_t buffer, GVDataTableRequest* request) {
  // Shares the flag with the import, so a sink that starts an import on the same thread from
  // inside AddRow gets -2.
  return Exchange(report, request, [&] { return ExportRows(report, buffer, request); });
}
