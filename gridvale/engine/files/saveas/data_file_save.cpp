// The data-file writer path of the save-as dispatch. Columns hidden from export and
// blob and timestamp columns are left out; a column with a code table is written as
// text, its display values in place of the data values. SQL statements insert into
// the table they name: they name its database columns, with their data values, and
// leave out computed columns and those of other tables.
#include "files/saveas/data_file_save.h"

#include <wchar.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/instance.h"
#include "files/saveas/save_as_request.h"
#include "files/saveas/save_file_renderer.h"
#include "kxcommon/kc_data_writer.h"
#include "kxcommon/kc_decimal.h"
#include "rowdata/code_tables.h"
#include "rowstore/item_access.h"
#include "rowstore/item_values.h"
#include "rowstore/table_data.h"
#include "rowstore/value_format.h"

namespace {

// Digits of the exact decimal: the width a decimal column is declared with.
constexpr int32_t kDecimalDigits = 28;

struct ExportColumn {
  int number;              // table column
  GVCodeTable* codeTable;  // display values, or null
  std::wstring name;
  int32_t kind, width, decimals;
};

// The part after the last full stop.
std::wstring LastPart(const wchar_t* text) {
  const wchar_t* dot = wcsrchr(text, L'.');
  return dot ? dot + 1 : text;
}

// The part before the last full stop of a database name: its table, or empty.
std::wstring TablePart(const wchar_t* name) {
  const wchar_t* dot = name ? wcsrchr(name, L'.') : nullptr;
  return dot && dot != name ? std::wstring(name, dot) : std::wstring();
}

// A table name as compared: without its quotes.
std::wstring Unquoted(const std::wstring& name) {
  std::wstring out;
  for (wchar_t c : name)
    if (c != L'"') out += c;
  return out;
}

// Whether two table names name one table, without case and quotes; a name with its
// owner and one without are the same table when the table's own names are.
bool SameTable(const std::wstring& a, const std::wstring& b) {
  const std::wstring x = Unquoted(a), y = Unquoted(b);
  if (_wcsicmp(x.c_str(), y.c_str()) == 0) return true;
  return _wcsicmp(LastPart(x.c_str()).c_str(), LastPart(y.c_str()).c_str()) == 0;
}

// The columns the INSERT statements of `table` name: not computed, and of that table.
// A database name with a table part names its table; one without is the table's own
// column, unless other columns name their tables: then it stands for an expression of
// the SELECT (the generator's "compute_0001").
std::vector<bool> InsertColumns(const GVTableData* data, const std::wstring& table) {
  std::vector<bool> takes(static_cast<size_t>(data->ColumnCount()) + 1, false);
  bool tablesNamed = false;
  for (int c = 1; c <= data->ColumnCount(); ++c)
    if (!TablePart(data->columns[c].dbName).empty()) tablesNamed = true;
  for (int c = 1; c <= data->ColumnCount(); ++c) {
    const GVColumnEntry& e = data->columns[c];
    if (e.IsComputed()) continue;
    const std::wstring owner = TablePart(e.dbName);
    takes[static_cast<size_t>(c)] = owner.empty() ? !tablesNamed : table.empty() || SameTable(owner, table);
  }
  return takes;
}

// The columns of the file; for SQL statements (`insertTable` given) those of the table.
std::vector<ExportColumn> ExportColumns(GVInstance* instance, const std::wstring* insertTable) {
  std::vector<ExportColumn> columns;
  GVTableData* data = instance->rowData;
  const std::vector<bool> inserted = insertTable ? InsertColumns(data, *insertTable) : std::vector<bool>();
  for (int c = 1; c <= data->ColumnCount(); ++c) {
    const GVColumnEntry& e = data->columns[c];
    if ((e.flags & GV_COLF_REMOVED) || e.type == GV_COL_TIMESTAMP || e.IsBlob()) continue;
    if (insertTable && !inserted[static_cast<size_t>(c)]) continue;
    // The statements insert data values, which the table holds, not their display texts.
    ExportColumn column{c, insertTable ? nullptr : gvBuildValueList(instance, c), L"", KC_DATA_STRING, 0, 0};
    switch (e.type) {
      case GV_COL_CHAR:
        column.width = e.size - 1;
        break;
      case GV_COL_NUMBER:
      case GV_COL_REAL:
        column = {c, column.codeTable, L"", KC_DATA_NUMBER, 8, KC_DATA_ANY_DECIMALS};
        break;
      case GV_COL_LONG:
      case GV_COL_ULONG:
        column = {c, column.codeTable, L"", KC_DATA_NUMBER, 8, 0};
        break;
      case GV_COL_DATETIME:
        column = {c, column.codeTable, L"", KC_DATA_DATETIME, e.size, 0};
        break;
      case GV_COL_DATE:
        column = {c, column.codeTable, L"", KC_DATA_DATE, e.size, 0};
        break;
      case GV_COL_TIME:
        column = {c, column.codeTable, L"", KC_DATA_TIME, e.size, 0};
        break;
      case GV_COL_DECIMAL:
        column = {c, column.codeTable, L"", KC_DATA_DECIMAL, kDecimalDigits, e.decimals};
        break;
      default:
        continue;
    }
    if (column.codeTable) {
      // Display texts are what the file shows: a text column as wide as the longest.
      column.kind = KC_DATA_STRING;
      column.decimals = 0;
      if (e.type != GV_COL_CHAR) column.width = 0;
      for (int i = 0; i < column.codeTable->count; ++i)
        if (const wchar_t* display = column.codeTable->entries[i].display)
          column.width = std::max(column.width, static_cast<int32_t>(wcslen(display)));
    }
    if (insertTable && e.dbName && *e.dbName) column.name = LastPart(e.dbName);
    else if (e.name && *e.name) column.name = LastPart(e.name);
    else if (e.dbName && *e.dbName) column.name = LastPart(e.dbName);
    if (column.name.empty()) column.name = L"col_" + std::to_wstring(c);
    columns.push_back(std::move(column));
  }
  return columns;
}

// The value of one cell for the writer; `text` holds what a text value points to.
KcDataValue CellValue(GVInstance* instance, const ExportColumn& column, int32_t row, std::wstring* text) {
  KcDataValue value = {};
  GVFetchedItem item(instance->rowData->primary, row, column.number);
  if (column.codeTable) {
    GVPoolText raw(instance, item ? gvCellRawText(instance, row, column.number) : nullptr);
    const GVCodeEntry* entry =
        gvValueListFind(column.codeTable, item ? (raw.get() ? raw.get() : L"") : GV_CODE_NULL_TEXT, 0);
    if (entry && entry->display) *text = entry->display;
    else if (item && raw.get()) *text = raw.get();
    else return value;
    value.kind = KC_DATA_VALUE_TEXT;
    value.u.text = text->c_str();
    return value;
  }
  if (!item) return value;
  switch (instance->rowData->columns[column.number].type) {
    case GV_COL_CHAR:
      value.kind = KC_DATA_VALUE_TEXT;
      value.u.text = item.as<wchar_t>();
      break;
    case GV_COL_NUMBER:
      value.kind = KC_DATA_VALUE_DOUBLE;
      value.u.number = *item.as<double>();
      break;
    case GV_COL_REAL:
      value.kind = KC_DATA_VALUE_DOUBLE;
      value.u.number = *item.as<float>();
      break;
    case GV_COL_LONG:
      value.kind = KC_DATA_VALUE_DOUBLE;
      value.u.number = *item.as<int32_t>();
      break;
    case GV_COL_ULONG:
      value.kind = KC_DATA_VALUE_DOUBLE;
      value.u.number = *item.as<uint32_t>();
      break;
    case GV_COL_DECIMAL: {
      // The exact digits: a double would lose those past its fifteenth.
      wchar_t digits[KC_DEC_TEXT_SIZE];
      if (KcDecIsNull(item.as<KcDecimal>()) || KcDecToTextN(digits, KC_DEC_TEXT_SIZE, item.as<KcDecimal>()) < 0) break;
      *text = digits;
      value.kind = KC_DATA_VALUE_TEXT;
      value.u.text = text->c_str();
      break;
    }
    case GV_COL_DATETIME:
    case GV_COL_DATE:
    case GV_COL_TIME:
      value.kind = KC_DATA_VALUE_DATETIME;
      value.u.dateTime = *item.as<KcDateTime>();
      break;
    default:
      break;
  }
  return value;
}

// The table the SQL statements insert into: the update table, else the table of the
// first column whose database name names one, else none (the writer's default).
std::wstring InsertTable(GVInstance* instance) {
  GVTableData* data = instance->rowData;
  if (data->updateTable && *data->updateTable) return data->updateTable;
  for (int c = 1; c <= data->ColumnCount(); ++c) {
    const wchar_t* name = data->columns[c].dbName;
    const wchar_t* dot = name ? wcsrchr(name, L'.') : nullptr;
    if (dot && dot != name) return std::wstring(name, dot);
  }
  return std::wstring();
}

// The format's name in a refusal.
const wchar_t* FormatName(int32_t format) {
  switch (format) {
    case KC_DATA_SYLK:
      return L"SYLK";
    case KC_DATA_WKS:
      return L"WKS";
    case KC_DATA_WK1:
      return L"WK1";
    case KC_DATA_DIF:
      return L"DIF";
    case KC_DATA_DBASE2:
    case KC_DATA_DBASE3:
      return L"dBase";
    case KC_DATA_SQL:
      return L"SQL";
    case KC_DATA_EXCEL5:
      return L"Excel 5";
    case KC_DATA_EXCEL8:
      return L"Excel 8";
    case KC_DATA_CLIPBOARD:
      return L"clipboard";
    default:
      return L"CSV";
  }
}

// Names a cell the writer refused, by the writer's reason (a write that failed names
// no cell).
void RefuseCell(GVInstance* instance, KcDataWriter* writer, int32_t row, int column) {
  const wchar_t* format = FormatName(writer->format);
  switch (KcDataWriterError(writer)) {
    case KC_DATA_ERROR_TOO_LONG:
      gvSaveAsRefuseCell(instance, row, column, GV_SAVEAS_CELL_TOO_LONG, format);
      break;
    case KC_DATA_ERROR_UNMAPPABLE:
      gvSaveAsRefuseCell(instance, row, column, GV_SAVEAS_CELL_UNMAPPABLE, format);
      break;
    case KC_DATA_ERROR_VALUE:
      gvSaveAsRefuseCell(instance, row, column, GV_SAVEAS_CELL_VALUE, format);
      break;
    default:
      break;
  }
}

// Declares the columns and writes the rows: the rows written, or -1. SQL statements
// insert into `insertTable` (empty: the writer's default).
int32_t WriteRows(GVSaveAsRequest* request, KcDataWriter* writer, const std::wstring& insertTable) {
  GVInstance* instance = request->Instance();
  const std::vector<ExportColumn> columns =
      ExportColumns(instance, writer->format == KC_DATA_SQL ? &insertTable : nullptr);
  if (writer->format == KC_DATA_SQL && columns.empty()) return -1;
  const int32_t rows = gvSaveAsRowCount(instance);
  const KCDATAFILE file = writer->open(writer, instance->pool, instance->subPool, request->FileName(), rows,
                                       static_cast<int32_t>(columns.size()), request->Flags(), request->Encoding());
  if (file == KC_DATA_OPEN_FAILED || file == KC_DATA_NO_WRITER) return -1;
  bool ok = true;
  try {
    for (const ExportColumn& c : columns)
      ok = ok && writer->headerCell(writer, file, c.name.c_str(), c.width, c.kind, c.decimals) != 0;
    std::wstring text;
    for (int32_t row = 0; ok && row < rows; ++row)
      for (const ExportColumn& c : columns) {
        const KcDataValue value = CellValue(instance, c, row, &text);
        if ((ok = writer->valueCell(writer, file, &value) != 0)) continue;
        RefuseCell(instance, writer, row + 1, c.number);
        break;
      }
  } catch (...) {
    ok = false;  // memory ran out; the file is still closed
  }
  // A refused write stops the export and is no success.
  if (!writer->close(writer, file)) ok = false;
  return ok ? rows : -1;
}

}  // namespace

int32_t gvSaveDataFile(GVSaveAsRequest* request) {
  GVInstance* instance = request ? request->Instance() : nullptr;
  if (!instance || !instance->rowData) return -1;
  gvSaveAsClearRefusal(instance);
  if (!gvBeginSaveAs(request)) return -1;
  KcDataWriter* writer = KcCreateDataWriter(request->WriterFormat());
  int32_t result = -1;
  if (writer) {
    try {
      // A table name the statements cannot hold fails the save; no other table is taken.
      const std::wstring table = writer->format == KC_DATA_SQL ? InsertTable(instance) : std::wstring();
      if (writer->format != KC_DATA_SQL || KcDataWriterSetTable(writer, table.c_str()))
        result = WriteRows(request, writer, table);
    } catch (...) {
      result = -1;  // memory ran out before the file was opened
    }
    KcDelete(writer);
  }
  request->End();
  return result;
}
