// Operations that exchange the report's rows with a host's table (semantic slots 97 and
// 98), the table kept in a tab-separated UTF-8 file whose first line names the columns.
// A field in double quotes is a text (a quote inside doubled; tabs and line breaks kept);
// an unquoted field is \N for null, a number, a date (2024-02-29), a date-time
// (2024-02-29 13:45:00.123456) or a time (13:45:00), else a text. A column's type is the
// kind of its first non-null field (text when it has none); a field of another kind is
// handed over as it is, for the engine to refuse.
#include <stdio.h>
#include <stdlib.h>
#include <wchar.h>

#include <cmath>
#include <string>
#include <vector>

#include "kxsupport/utf8.h"
#include "session.h"

namespace gvtool {
namespace {

// A text's characters stay in text, and cell gets only its kind. GetCell fills the pointer and
// length in the caller's copy, so a stored cell holds no pointer into a string that could still
// move while the rows are being collected.
struct Field {
  GVDataCell cell{};
  std::wstring text;
};

// Reads the fields of a file: rows of fields, or false for a quote left open.
bool ParseFields(const std::wstring& text, std::vector<std::vector<std::wstring>>* rows,
                 std::vector<std::vector<bool>>* quoted) {
  std::vector<std::wstring> row;
  std::vector<bool> rowQuoted;
  std::wstring field;
  // wasQuoted outlives the closing quote until the field ends, so that "12" in quotes is still
  // known as a text once its quotes are gone. any tells whether the current row has begun, which
  // matters only at the end of the input.
  bool inQuotes = false, wasQuoted = false, any = false;
  auto endField = [&] {
    row.push_back(field);
    rowQuoted.push_back(wasQuoted);
    field.clear();
    wasQuoted = false;
  };
  // The last field of a row has no tab after it, so the row's end must close that field first. An
  // empty line therefore gives a row of one empty field, not a row without fields.
  auto endRow = [&] {
    endField();
    rows->push_back(row);
    quoted->push_back(rowQuoted);
    row.clear();
    rowQuoted.clear();
    any = false;
  };
  for (size_t i = 0; i < text.size(); ++i) {
    const wchar_t c = text[i];
    if (inQuotes) {
      // The doubled quote has to be tested before the single one, otherwise the first of the pair
      // would close the field. Inside quotes a""b gives a"b, and the extra step of i skips the
      // second quote.
      if (c == L'"' && i + 1 < text.size() && text[i + 1] == L'"') {
        field += L'"';
        ++i;
      } else if (c == L'"') {
        inQuotes = false;
      } else {
        field += c;
      }
      continue;
    }
    any = true;
    // A quote opens a quoted field only at the field's very start. In 5"x it is an ordinary
    // character, and after a closing quote further characters are simply added to the same field.
    if (c == L'"' && field.empty() && !wasQuoted) {
      inQuotes = wasQuoted = true;
    } else if (c == L'\t') {
      endField();
    } else if (c == L'\r' && i + 1 < text.size() && text[i + 1] == L'\n') {
      ++i;
      endRow();
    } else if (c == L'\n') {
      endRow();
    } else {
      field += c;
    }
  }
  if (inQuotes) return false;
  // Closes a last row that has no line break. After a final line break any is false and row is
  // empty, so no extra row appears.
  if (any || !row.empty()) endRow();
  return true;
}

// The bounds test comes first, so callers may ask about positions past the end and get false.
bool Digits(const std::wstring& text, size_t at, size_t count) {
  if (at + count > text.size()) return false;
  for (size_t i = at; i < at + count; ++i)
    if (text[i] < L'0' || text[i] > L'9') return false;
  return true;
}
// Call only after Digits has accepted the same range, since std::stoi throws on text that does not
// start as a number. The ranges used here have at most six digits, which fits an int.
int Value(const std::wstring& text, size_t at, size_t count) { return std::stoi(text.substr(at, count)); }

// HH:MM:SS[.ffffff] at `at` to the end: false when it is not one.
bool TimeAt(const std::wstring& text, size_t at, GVDataCell* cell) {
  // The length test stands before the colons are indexed. Only the shape is checked, not the
  // ranges: 99:99:99 passes as a time.
  if (!Digits(text, at, 2) || text.size() < at + 8 || text[at + 2] != L':' || !Digits(text, at + 3, 2) ||
      text[at + 5] != L':' || !Digits(text, at + 6, 2))
    return false;
  cell->hour = Value(text, at, 2);
  cell->minute = Value(text, at + 3, 2);
  cell->second = Value(text, at + 6, 2);
  size_t end = at + 8;
  if (end == text.size()) return true;
  if (text[end] != L'.') return false;
  // One to six digits may follow the point and must reach the end of the text.
  const size_t digits = text.size() - end - 1;
  if (digits < 1 || digits > 6 || !Digits(text, end + 1, digits)) return false;
  cell->microsecond = Value(text, end + 1, digits);
  // Scales the fraction to millionths by its digit count: .5 is read as 5 with one digit, then
  // multiplied by ten five times to 500000.
  for (size_t i = digits; i < 6; ++i) cell->microsecond *= 10;
  return true;
}

// The kind and value of an unquoted field.
void Classify(Field* field) {
  const std::wstring& text = field->text;
  GVDataCell& cell = field->cell;
  if (text == L"\\N") {
    cell.kind = GV_DT_NULL;
    return;
  }
  // As with times, only the shape is tested. A field that starts as a date but does not end as one
  // falls through: 2024-02-29 13:45 lacks the seconds, wcstod stops at the first hyphen, and it
  // ends as a text.
  if (Digits(text, 0, 4) && text.size() >= 10 && text[4] == L'-' && Digits(text, 5, 2) && text[7] == L'-' &&
      Digits(text, 8, 2)) {
    cell.year = Value(text, 0, 4);
    cell.month = Value(text, 5, 2);
    cell.day = Value(text, 8, 2);
    if (text.size() == 10) {
      cell.kind = GV_DT_DATE;
      return;
    }
    if (text[10] == L' ' && TimeAt(text, 11, &cell)) {
      cell.kind = GV_DT_DATETIME;
      return;
    }
  }
  // A separate cell is used because TimeAt may write hour, minute and second before it fails on
  // the fraction. Assigning it whole also clears a year, month or day left by the date attempt.
  GVDataCell time{};
  if (TimeAt(text, 0, &time)) {
    cell = time;
    cell.kind = GV_DT_TIME;
    return;
  }
  wchar_t* end = nullptr;
  const double number = text.empty() ? 0 : wcstod(text.c_str(), &end);
  // The whole field must be consumed. wcstod also accepts hexadecimal, infinity and NaN spellings,
  // so the letters x, n and i rule them out; 1e5 remains a number.
  if (!text.empty() && end && *end == 0 && text.find_first_of(L"xXnNiI") == std::wstring::npos) {
    cell = GVDataCell{};
    cell.kind = GV_DT_NUMBER;
    cell.number = number;
    return;
  }
  cell = GVDataCell{};
  cell.kind = GV_DT_TEXT;
}

// The file's table, as the engine reads it.
struct FileTable : IGVDataTable {
  std::vector<std::wstring> names;
  std::vector<int32_t> types;
  std::vector<std::vector<Field>> rows;

  // The engine calls through lpVtbl with the base pointer, and Of casts it back. That holds only
  // because each such pointer comes from a FileTable.
  FileTable() { lpVtbl = &kCalls; }
  static FileTable* Of(IGVDataTable* self) { return static_cast<FileTable*>(self); }
  static int32_t GV_STDCALL ColumnCount(IGVDataTable* self) { return static_cast<int32_t>(Of(self)->names.size()); }
  // Columns and rows count from 1 in these calls, hence the subtractions. The name returned points
  // into the table and lasts only as long as names is unchanged.
  static int32_t GV_STDCALL ColumnName(IGVDataTable* self, int32_t column, const wchar_t** name) {
    FileTable* table = Of(self);
    if (!name || column < 1 || column > static_cast<int32_t>(table->names.size())) return 1;
    *name = table->names[static_cast<size_t>(column - 1)].c_str();
    return 0;
  }
  static int32_t GV_STDCALL ColumnType(IGVDataTable* self, int32_t column) {
    FileTable* table = Of(self);
    return column >= 1 && column <= static_cast<int32_t>(table->types.size())
               ? table->types[static_cast<size_t>(column - 1)]
               : GV_DT_NULL;
  }
  static int32_t GV_STDCALL RowCount(IGVDataTable* self) { return static_cast<int32_t>(Of(self)->rows.size()); }
  static int32_t GV_STDCALL GetCell(IGVDataTable* self, int32_t row, int32_t column, GVDataCell* cell) {
    FileTable* table = Of(self);
    if (!cell || row < 1 || row > static_cast<int32_t>(table->rows.size()) || column < 1) return 1;
    const std::vector<Field>& fields = table->rows[static_cast<size_t>(row - 1)];
    if (column > static_cast<int32_t>(fields.size())) return 1;
    const Field& field = fields[static_cast<size_t>(column - 1)];
    *cell = field.cell;
    // The pointer goes into the row's own string, so the table must stay alive and unchanged while
    // the engine uses the cell.
    if (cell->kind == GV_DT_TEXT) {
      cell->text = field.text.c_str();
      cell->length = static_cast<int32_t>(field.text.size());
    }
    return 0;
  }
  static constexpr IGVDataTableVtbl kCalls = {ColumnCount, ColumnName, ColumnType, RowCount, GetCell};
};

// The file written from the engine's rows.
struct FileSink : IGVDataTableSink {
  std::wstring text;

  FileSink() { lpVtbl = &kCalls; }
  static FileSink* Of(IGVDataTableSink* self) { return static_cast<FileSink*>(self); }
  // Texts are always quoted, so a text such as 12 or \N is read back as a text and not as a number
  // or null.
  static void Quoted(std::wstring* out, const wchar_t* text, size_t length) {
    *out += L'"';
    for (size_t i = 0; i < length; ++i) {
      if (text[i] == L'"') *out += L'"';
      *out += text[i];
    }
    *out += L'"';
  }
  static int32_t GV_STDCALL SetColumns(IGVDataTableSink* self, int32_t count, const wchar_t* const* names,
                                       const int32_t*) {
    FileSink* sink = Of(self);
    for (int32_t i = 0; i < count; ++i) {
      if (i) sink->text += L'\t';
      Quoted(&sink->text, names[i], wcslen(names[i]));
    }
    sink->text += L"\r\n";
    return 0;
  }
  static int32_t GV_STDCALL AddRow(IGVDataTableSink* self, const GVDataCell* cells, int32_t count) {
    FileSink* sink = Of(self);
    wchar_t piece[80];
    for (int32_t i = 0; i < count; ++i) {
      const GVDataCell& cell = cells[i];
      if (i) sink->text += L'\t';
      switch (cell.kind) {
        case GV_DT_NULL:
          sink->text += L"\\N";
          break;
        case GV_DT_TEXT:
          Quoted(&sink->text, cell.text, static_cast<size_t>(cell.length));
          break;
        // Written without quotes from the characters given, so a decimal in plain digits is read
        // back by Classify as a number.
        case GV_DT_DECIMAL:
          sink->text.append(cell.text, static_cast<size_t>(cell.length));
          break;
        case GV_DT_NUMBER:
          // The shortest form that reads back as the same double.
          for (int digits = 15; digits <= 17; ++digits) {
            // 0.1 already survives with 15 digits, while the sum of 0.1 and 0.2 needs 17 and
            // becomes 0.30000000000000004. Seventeen digits are enough for any finite double.
            swprintf(piece, 80, L"%.*g", digits, cell.number);
            if (wcstod(piece, nullptr) == cell.number) break;
          }
          sink->text += piece;
          break;
        default: {
          std::wstring moment;
          if (cell.kind != GV_DT_TIME) {
            swprintf(piece, 80, L"%04d-%02d-%02d", cell.year, cell.month, cell.day);
            moment += piece;
          }
          if (cell.kind == GV_DT_DATETIME) moment += L' ';
          if (cell.kind != GV_DT_DATE) {
            swprintf(piece, 80, L"%02d:%02d:%02d", cell.hour, cell.minute, cell.second);
            moment += piece;
            // The fraction is padded to six digits, so 123 microseconds become .000123, which
            // TimeAt reads back as 123.
            if (cell.microsecond) {
              swprintf(piece, 80, L".%06d", cell.microsecond);
              moment += piece;
            }
          }
          sink->text += moment;
        }
      }
    }
    sink->text += L"\r\n";
    return 0;
  }
  static constexpr IGVDataTableSinkVtbl kCalls = {SetColumns, AddRow};
};

// The status and, where the engine named one, the cell.
void PrintResult(int32_t result, const GVDataTableRequest& request) {
  std::wstring line = Number(result);
  if (result < 0 && (request.errorRow || request.errorColumn))
    line += L" row " + Number(request.errorRow) + L" column " + Number(request.errorColumn);
  Print(line);
}

// --datatable-in PATH [append]: the file's rows in place of the report's (or after
// them): the rows imported, or the engine's status and the cell it names.
void DataTableIn(Session& session, const std::vector<std::wstring>& args) {
  session.EnsureData();
  const auto bytes = ReadAll(args[0]);
  if (!bytes) {
    Print(L"! cannot read " + args[0]);
    return;
  }
  std::string_view view(*bytes);
  // A byte order mark left in place would become part of the first column's name.
  if (view.substr(0, 3) == "\xEF\xBB\xBF") view.remove_prefix(3);
  const auto text = kxsupport::FromUtf8(view);
  std::vector<std::vector<std::wstring>> lines;
  std::vector<std::vector<bool>> quoted;
  if (!text || !ParseFields(*text, &lines, &quoted) || lines.empty()) {
    Print(L"! not a table of UTF-8 tab-separated rows: " + args[0]);
    return;
  }
  FileTable table;
  table.names = lines[0];
  table.types.assign(table.names.size(), GV_DT_NULL);
  for (size_t r = 1; r < lines.size(); ++r) {
    // Every row must match the header's width, because types is indexed by the same column. The
    // number printed counts rows from the header as 1, so it differs from an editor's line number
    // once a quoted field contains a line break.
    if (lines[r].size() != table.names.size()) {
      Print(L"! line " + Number(static_cast<long long>(r + 1)) + L" has " +
            Number(static_cast<long long>(lines[r].size())) + L" fields, the names " +
            Number(static_cast<long long>(table.names.size())));
      return;
    }
    std::vector<Field> row(lines[r].size());
    for (size_t c = 0; c < row.size(); ++c) {
      row[c].text = lines[r][c];
      if (quoted[r][c]) {
        row[c].cell.kind = GV_DT_TEXT;
      } else {
        Classify(&row[c]);
      }
      // Nulls leave the type open for the next row: \N, 5, abc makes a number column, and abc is
      // still handed over as a text.
      if (table.types[c] == GV_DT_NULL) table.types[c] = row[c].cell.kind;
    }
    table.rows.push_back(std::move(row));
  }
  for (int32_t& type : table.types)
    if (type == GV_DT_NULL) type = GV_DT_TEXT;
  const int32_t mode = args.size() > 1 && args[1] == L"append" ? GV_DT_APPEND : GV_DT_REPLACE;
  // The request leads with its own size and carries only the table, with no sink. Both objects
  // live on this stack frame, and the error fields start at 0 so that PrintResult can tell whether
  // a cell was named.
  GVDataTableRequest request{sizeof(GVDataTableRequest), &table, nullptr, 0, 0};
  int32_t result = 0;
  SEM(ImportDataTable, session.instance(), mode, &request, &result);
  PrintResult(result, request);
}

// --datatable-out PATH [BUFFER]: the rows of the buffer (0 primary, 1 delete, 2 filter)
// written as such a file: the rows written, or the engine's status.
void DataTableOut(Session& session, const std::vector<std::wstring>& args) {
  session.EnsureData();
  long buffer = 0;
  if (args.size() > 1 && !WholeNumber(args[1], &buffer)) {
    Print(L"! bad buffer " + args[1]);
    return;
  }
  FileSink sink;
  GVDataTableRequest request{sizeof(GVDataTableRequest), nullptr, &sink, 0, 0};
  int32_t result = 0;
  SEM(ExportDataTable, session.instance(), static_cast<int32_t>(buffer), &request, &result);
  // The rows are gathered in memory first, so a refused export returns before the file is opened
  // and an existing one keeps its content.
  if (result < 0) {
    PrintResult(result, request);
    return;
  }
  const std::string bytes = kxsupport::ToUtf8(sink.text);
  // Binary mode keeps the CR LF pairs as they are; text mode would turn each into CR CR LF.
  FILE* out = _wfopen(args[0].c_str(), L"wb");
  bool written = out && fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
  // Buffered bytes may reach the disk only at closing, so a failure there also counts as not
  // written.
  if (out && fclose(out) != 0) written = false;
  if (!written) {
    Print(L"! cannot write " + args[0]);
    return;
  }
  Print(Number(result));
}

// The handlers rely on the first argument being present and read args[0] unchecked; the optional
// second is read only after a size test.
const ToolOperation kOperations[] = {
    {L"--datatable-in", 1, 1, DataTableIn,
     "--datatable-in PATH [append]  the rows of a tab-separated UTF-8 table (first line the column names; "
     "\"text\", \\N null, numbers, dates, times) in place of the report's, or after them: the rows imported, or "
     "the status and the row and column refused"},
    {L"--datatable-out", 1, 1, DataTableOut,
     "--datatable-out PATH [BUFFER]  the rows of a buffer (0 primary, 1 delete, 2 filter) written as such a table: "
     "the rows written, or the status"},
};
const ToolOperationTable kTable(kOperations, std::size(kOperations));

}  // namespace
}  // namespace gvtool
