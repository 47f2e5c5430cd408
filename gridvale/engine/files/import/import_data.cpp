// The import run: rows appended from a reader's fields, converted to the columns'
// types and stored, then the report brought up to date.
#include "control/current_cell.h"
#include "files/import/import_data.h"

#include <windows.h>

#include <stdlib.h>
#include <wchar.h>

#include <string>

#include "core/instance.h"
#include "core/instance_api.h"
#include "core/messages.h"
#include "model/gridvale.h"
#include "rowdata/accept_text.h"
#include "rowdata/code_tables.h"
#include "rowdata/filter_sort.h"
#include "rowdata/group_breaks.h"
#include "rowdata/row_edit.h"
#include "rowdata/visible_rows.h"
#include "rowstore/row_buffers.h"
#include "rowstore/table_data.h"

namespace {

constexpr uint16_t kMsgContinueImport = 95;  // "Item validation error on IMPORT. Continue IMPORT?"
constexpr uint16_t kMsgGridvaleError = 159;

// Missing instance, table or primary buffer counts as 0 rows, so callers need no checks of their
// own. The count doubles as the 1-based number of the last row, while Run indexes rows from 0 and
// takes count - 1.
int32_t PrimaryRows(const GVInstance* instance) {
  const GVTableData* data = instance ? instance->rowData : nullptr;
  return data && data->primary ? data->primary->rowCount : 0;
}

// Numbers of XML data are read with a point as decimal separator unless the host
// asks for the regional form.
int XmlRegionalNumbers() {
  wchar_t value[16] = {};
  const DWORD n = GetEnvironmentVariableW(L"KX_XML_IMPORT_REGIONAL", value, 16);
  // GetEnvironmentVariableW answers 0 for an unset variable and the needed size, 16 or more here,
  // when the value does not fit. Both leave the buffer unusable, so both mean the point form.
  return n > 0 && n < 16 && _wtoi(value) == 1;
}

}  // namespace

// The texts are sentence fragments without a closing period, because the callers put the code
// before them and the period after them. A new result code needs a case here, or the message falls
// back to general wording.
const wchar_t* gvImportFailureText(int32_t code) {
  switch (code) {
    case GV_IMPORT_NO_FIELD:
      return L"the file cannot be read or is empty, or the clipboard holds no text";
    case GV_IMPORT_BAD_RANGE:
      return L"the rows or columns asked for are out of order or beyond the report's columns, or there is no source";
    case GV_IMPORT_REFUSED:
      return L"a value failed the column's type or validation";
    case GV_IMPORT_DBF_OPEN:
      return L"the dBase file cannot be opened";
    case GV_IMPORT_DBF_BAD:
      return L"the dBase file's header or a record is shorter than its sizes say";
    case GV_IMPORT_DBF_VERSION:
      return L"the dBase file's version byte is not 2, 3 or 0x83";
    case GV_IMPORT_XML_FAILED:
      return L"the XML data does not parse, or the XML service cannot read it";
    case GV_IMPORT_TEMPLATE:
      return L"the XML import template is missing, does not parse or matches no column";
    case GV_IMPORT_NO_ROWS:
      return L"the source holds no row to import";
    case GV_IMPORT_NUL_TEXT:
      return L"the text holds NUL characters (binary data, or UTF-16 that cannot be recognised)";
    case GV_IMPORT_NO_MEMORY:
      return L"memory ran out";
    case GV_IMPORT_LINE_TOO_LONG:
      return L"a line of the text is longer than 1,048,576 characters";
    default:
      return nullptr;
  }
}

void gvReportImportFailure(GVInstance* instance, int32_t code, const wchar_t* reason) {
  if (!instance) return;
  const std::wstring text = L"Import failed (" + std::to_wstring(code) + L"): " + (reason ? reason : L"") + L".";
  const wchar_t* caption = instance->messageTitle && *instance->messageTitle ? instance->messageTitle : L"Import";
  gvMessageBox(instance, text.c_str(), caption, MB_TASKMODAL | MB_ICONERROR, IDOK);
}

// Columns count from 1 and the upper bound includes ColumnCount(), so index 0 of the columns array
// is not a column. Run uses the same test to pass over columns, which keeps the constructor's
// count and the stored columns in agreement.
int gvIsImportableColumn(const GVTableData* data, int column) {
  if (!data || column < 1 || column > data->ColumnCount()) return 0;
  const GVColumnEntry& entry = data->columns[column];
  return entry.type != GV_COL_BLOB && !(entry.flags & GV_COLF_REMOVED) && entry.crosstabSource == 0;
}

int gvCountImportableColumns(const GVInstance* instance) {
  const GVTableData* data = instance ? instance->rowData : nullptr;
  int count = 0;
  if (data)
    for (int c = 1; c <= data->ColumnCount(); ++c) count += gvIsImportableColumn(data, c);
  return count;
}

GVImportData::GVImportData(GVInstance* instance, KCPOOL pool, KCSUBPOOL sub, const GVImportRequestData& request)
    : instance_(instance), pool_(pool), sub_(sub) {
  showMessages_ = instance && !(instance->modeFlags & GV_MODE_NOUSERPROMPT) ? 1 : 0;
  // With several source flags set, a file wins over a string and a string over the clipboard.
  if (request.flags & GV_IMPORT_FILE) sourceKind_ = GV_IMPORT_FILE;
  else if (request.flags & GV_IMPORT_STRING) sourceKind_ = GV_IMPORT_STRING;
  else if (request.flags & GV_IMPORT_CLIPBOARD) sourceKind_ = GV_IMPORT_CLIPBOARD;
  else sourceKind_ = GV_IMPORT_NO_SOURCE;
  source_ = request.text;
  if (sourceKind_ == GV_IMPORT_STRING && source_ && *source_ == 0xFEFF) ++source_;
  startRow_ = request.startRow;
  // An open end becomes the largest row number; the reader's GV_IMPORT_END then ends the loop.
  endRow_ = request.endRow > 0 ? request.endRow : 0x7FFFFFFF;
  startColumn_ = request.startColumn < 1 ? 1 : request.startColumn;
  targetColumn_ = request.targetColumn < 1 ? 1 : request.targetColumn;
  // Without an instance there is no table to count, and the three fields of a graph row stand in
  // for the columns.
  importable_ = instance ? static_cast<int16_t>(gvCountImportableColumns(instance)) : 3;
  // The last source field that still has a column, counted from the target column. With start
  // column 2, target column 3 and 5 importable columns it is 2 - 3 + 5 = 4: fields 2, 3 and 4 go
  // to columns 3, 4 and 5. An end column of 0 or beyond 4 becomes 5, and Run stops the row itself
  // once the target passes the last column.
  const int widest = startColumn_ - targetColumn_ + importable_;
  endColumn_ =
      request.endColumn >= 1 && request.endColumn <= widest ? request.endColumn : static_cast<int16_t>(widest + 1);
  line_ = startRow_;
  format_ = request.flags & GV_IMPORT_CSV   ? GV_IMPORT_CSV
            : request.flags & GV_IMPORT_XML ? GV_IMPORT_XML
                                            : GV_IMPORT_TEXT;
  delimiter_ = format_ == GV_IMPORT_CSV ? L',' : L'\t';
}

GVImportData::~GVImportData() = default;

int GVImportData::NextTargetColumn(int16_t* column) {
  *column = *column == 0 ? targetColumn_ : static_cast<int16_t>(*column + 1);
  return 0;
}

// The text is not copied, so it must outlive the cursor. A null text leaves a null cursor, which
// ScanField answers with GV_IMPORT_NO_FIELD and NextLine with GV_IMPORT_END.
void GVImportData::StartText(const wchar_t* text, size_t length) {
  cursor_ = lineStart_ = text;
  textEnd_ = text ? text + length : nullptr;
}

int GVImportData::ReadClipboard(wchar_t** copy) {
  *copy = nullptr;
  // The format is tested first, so a clipboard without Unicode text is not opened and needs no
  // closing on this way out.
  if (!IsClipboardFormatAvailable(CF_UNICODETEXT) || !OpenClipboard(nullptr)) return GV_IMPORT_NO_FIELD;
  int result = GV_IMPORT_NO_FIELD;
  // The block stays the clipboard's property: it is locked, copied and unlocked but not freed, and
  // the copying must be done before CloseClipboard.
  if (HANDLE block = GetClipboardData(CF_UNICODETEXT)) {
    const auto* text = static_cast<const wchar_t*>(GlobalLock(block));
    // The block's size bounds the text; it ends at its first terminator.
    const size_t units = text ? GlobalSize(block) / sizeof(wchar_t) : 0;
    if (units > 0) {
      const size_t skip = text[0] == 0xFEFF ? 1 : 0;
      const size_t length = wcsnlen(text + skip, units - skip);
      *copy = static_cast<wchar_t*>(KcPoolAlloc(pool_, (length + 1) * sizeof(wchar_t), sub_));
      if (*copy) {
        wmemcpy(*copy, text + skip, length);
        (*copy)[length] = L'\0';
        result = 0;
      } else {
        result = GV_IMPORT_NO_MEMORY;
      }
    }
    if (text) GlobalUnlock(block);
  }
  CloseClipboard();
  return result;
}

int GVImportData::ScanField(wchar_t** text) {
  if (text) *text = nullptr;
  // A line break is left under the cursor, so repeated calls keep answering GV_IMPORT_NO_FIELD
  // until NextLine moves on. A delimiter at the line's end opens no further field: with commas,
  // "a,,b" gives a, an empty text and b, but "a," gives just a.
  if (!cursor_ || cursor_ >= textEnd_ || *cursor_ == L'\r' || *cursor_ == L'\n') return GV_IMPORT_NO_FIELD;
  // Nothing is scanned past the longest line, so a lost quote cannot run through the text.
  const wchar_t* stop = static_cast<size_t>(textEnd_ - lineStart_) > static_cast<size_t>(GV_IMPORT_MAX_LINE)
                            ? lineStart_ + GV_IMPORT_MAX_LINE + 1
                            : textEnd_;
  const wchar_t* p = cursor_;
  std::wstring quoted;
  const wchar_t* from = p;
  const wchar_t* to = p;
  const bool isQuoted = *p == L'"';
  if (isQuoted) {
    // To the quote that is not doubled; delimiters and line breaks are text in between.
    ++p;
    for (;;) {
      const wchar_t* q = p;
      while (q < stop && *q != L'"') ++q;
      if (text) quoted.append(p, static_cast<size_t>(q - p));
      // A quote left open takes the rest of the text as its field. If the scan ended at the length
      // limit instead, the check further down turns it into GV_IMPORT_LINE_TOO_LONG.
      if (q >= stop) {
        p = q;
        break;
      }
      // Two quotes stand for one: "a""b" appends a, then a quote, then b, and gives a"b. The
      // search goes on behind the pair.
      if (q + 1 < stop && q[1] == L'"') {
        if (text) quoted.push_back(L'"');
        p = q + 2;
        continue;
      }
      p = q + 1;
      break;
    }
  }
  if (!isQuoted) from = p;
  // An unquoted field runs to the delimiter or the line end; after a closing quote
  // whatever stands there is dropped.
  while (p < stop && *p != delimiter_ && *p != L'\r' && *p != L'\n') ++p;
  if (!isQuoted) to = p;
  // This comes before cursor_ moves, so a line that is too long leaves the cursor at the start of
  // the field that failed.
  if (p >= stop && stop < textEnd_) return GV_IMPORT_LINE_TOO_LONG;
  // One delimiter at most is taken, so two in a row leave an empty field between them. A line
  // break is not taken; that is NextLine's work.
  if (p < textEnd_ && *p == delimiter_) ++p;
  cursor_ = p;
  if (!text) return 0;
  const wchar_t* value = isQuoted ? quoted.data() : from;
  // An empty field becomes an empty pool text, not null. StoreField depends on the difference:
  // empty keeps the column's value, null clears it.
  const size_t length = isQuoted ? quoted.size() : static_cast<size_t>(to - from);
  *text = static_cast<wchar_t*>(KcPoolAlloc(pool_, (length + 1) * sizeof(wchar_t), sub_));
  if (!*text) return GV_IMPORT_NO_MEMORY;
  wmemcpy(*text, value, length);
  (*text)[length] = L'\0';
  return 0;
}

int GVImportData::ReadField(wchar_t** text) {
  const int result = ScanField(text);
  // With nothing asked for, the end of the line is no failure.
  return result == GV_IMPORT_NO_FIELD && !text ? 0 : result;
}

int GVImportData::BorrowField(const wchar_t** text, wchar_t** copy) {
  *copy = nullptr;
  const int result = ReadField(copy);
  *text = *copy;
  return result;
}

int GVImportData::SkipColumns() {
  // Start column 3 drops two fields. A line that ends sooner is no failure: the next BorrowField
  // finds no field, and Run keeps the row with its initial values.
  for (int i = 1; i < startColumn_; ++i) {
    const int result = ReadField(nullptr);
    if (result == GV_IMPORT_NO_FIELD) return 0;
    if (result != 0) return result;
  }
  return 0;
}

// Scans the whole line ahead without allocating, so an overlong line is reported when the cursor
// reaches it, before Run appends a row for it.
int GVImportData::CheckLine() {
  const wchar_t* start = cursor_;
  int result;
  while ((result = ScanField(nullptr)) == 0) {
  }
  cursor_ = start;
  return result == GV_IMPORT_NO_FIELD ? 0 : result;
}

int GVImportData::NextLine() {
  if (!cursor_) return GV_IMPORT_END;
  // The fields left in the line are read over, so a quoted line break stays in its field.
  int result;
  while ((result = ScanField(nullptr)) == 0) {
  }
  if (result != GV_IMPORT_NO_FIELD) return result;
  // One CR, one LF or one CR LF pair is one line break.
  if (cursor_ < textEnd_ && *cursor_ == L'\r') {
    // The second test keeps CR LF from counting as two breaks, which would put an empty line after
    // each real one.
    if (++cursor_ < textEnd_ && *cursor_ == L'\n') ++cursor_;
  } else if (cursor_ < textEnd_ && *cursor_ == L'\n') {
    ++cursor_;
  }
  // A break at the very end starts no new line: "a", CR LF, "b", CR LF is two lines. An empty line
  // in the middle does count, and Run appends a row for it.
  if (cursor_ >= textEnd_) {
    cursor_ = nullptr;
    return GV_IMPORT_END;
  }
  // The length limit is measured from here, so this must be set before CheckLine scans.
  lineStart_ = cursor_;
  return CheckLine();
}

int GVImportData::SkipToStartRow() {
  // Start row 3 calls NextLine twice; start row 1 or less does not move. Lines are passed with the
  // field scanner, so a quoted line break does not count as a row.
  for (int32_t line = 1; line < startRow_; ++line) {
    const int result = NextLine();
    if (result != 0) return result;
  }
  if (!cursor_) return GV_IMPORT_END;
  // Nothing left, or only a line break, is the end of the data.
  const wchar_t* rest = cursor_;
  if (rest < textEnd_ && *rest == L'\r') ++rest;
  if (rest < textEnd_ && *rest == L'\n') ++rest;
  return rest >= textEnd_ ? GV_IMPORT_END : CheckLine();
}

int GVImportData::StoreField(int32_t row, int column, const wchar_t* text, wchar_t* copy, int queryMode,
                             std::wstring* refused) {
  // The copy goes back to the pool on every way out.
  struct PoolText {
    KCPOOL pool;
    wchar_t* text;
    ~PoolText() {
      if (text) KcPoolFree(pool, text);
    }
  } owned{pool_, copy};
  GVTableData* data = instance_->rowData;
  if (text && !*text) return 1;  // an empty field keeps the column's value
  // The conversion's result replaces the owned text, so the guard frees the text now held, and
  // `text` must follow it. A borrowed text cannot be converted here, which is why Run copies it
  // first for such a column.
  if (owned.text && data->columns[column].valuesText) {
    owned.text = gvValueListDisplayToData(instance_, owned.text, column);
    text = owned.text;
  }
  // In query mode the text is a criterion for an existing row and goes through the criteria check
  // instead of the type conversion. A null value is passed as an empty text.
  if (queryMode) {
    const int accepted = gvAcceptCriteriaText(instance_, text ? text : L"", column, row, 0);
    if (accepted != 1 && text) *refused = text;
    return accepted == 1;
  }
  if (!text) {  // a null value
    data->primary->FreeItem(row, column);
    return 1;
  }
  // dBase and CSV numbers, and XML ones unless the host asks otherwise, have a point as
  // decimal separator and no grouping, whatever the user's separators (a comma separates
  // the fields of CSV, as the CSV save writes them). The host's setting is read once for
  // the import, not once a field.
  if (numbersMode_ < 0)
    numbersMode_ =
        format_ == GV_IMPORT_DBASE || format_ == GV_IMPORT_CSV || (format_ == GV_IMPORT_XML && !XmlRegionalNumbers())
            ? GV_NUMBERS_POINT
            : GV_NUMBERS_LOCALE;
  int accepted = 0;
  void* value = gvConvertItemText(instance_, text, row, column, nullptr, &accepted, numbersMode_);
  // The table is taken from the instance again after the conversion, so the writes below go to the
  // one it holds now.
  data = instance_->rowData;
  if (!accepted) *refused = text;
  if (!accepted) return 0;
  // An accepted text may convert to no value; the item then stays as it is and the field still
  // counts as stored. Otherwise the old item is freed before the new pointer overwrites it.
  if (value) {
    data->primary->FreeItem(row, column);
    data->primary->SetItemRaw(row, column, value);
  }
  return 1;
}

int32_t GVImportData::Run() {
  GVTableData* data = instance_ ? instance_->rowData : nullptr;
  if (!data || !data->primary) return GV_IMPORT_BAD_RANGE;
  failureReported_ = false;
  int result = Open();
  // The end of the data at opening means no row was found, so it becomes a failure here; after the
  // first row the same code ends the import normally.
  if (result == GV_IMPORT_END) result = GV_IMPORT_NO_ROWS;
  if (result != 0) {
    // Close also runs after a failed Open, so a reader's Close must cope with a partly opened
    // source.
    Close();
    if (!failureReported_) ReportFailure(FailureMessage(result, 0, 0, nullptr));
    return result;
  }
  const int32_t rowsBefore = PrimaryRows(instance_);
  int32_t failedLine = 0;
  int failedColumn = 0;
  std::wstring refused;
  const int queryMode = (instance_->stateFlags & GV_STATE_QUERY_MODE) != 0;
  const int columns = data->ColumnCount();
  int32_t imported = 0;
  line_ = startRow_ - 1;
  for (int32_t line = startRow_; line <= endRow_; ++line) {
    line_ = line;
    data = instance_->rowData;
    int32_t row;
    if (queryMode) {
      row = line - 1;
      if (row < 0 || row >= PrimaryRows(instance_)) break;
    } else {
      if (!gvApplyInitialValues(instance_, 0)) {
        result = GV_IMPORT_NO_MEMORY;
        break;
      }
      // The row just appended is the last one: the first import into an empty table gives count 1
      // and row 0.
      row = PrimaryRows(instance_) - 1;
    }
    bool stop = false;
    result = SkipColumns();
    if (result != 0) stop = true;
    // 0 tells NextTargetColumn to begin again at the target column for this row.
    int16_t target = 0;
    for (int source = startColumn_; !stop && source <= endColumn_; ++source) {
      int step = 0;
      // Columns that take no import are passed over without using up a source field. With target
      // column 2 and a blob in column 3, the first two fields go to columns 2 and 4.
      do {
        step = NextTargetColumn(&target);
      } while (step == 0 && target >= 1 && target <= columns && !gvIsImportableColumn(data, target));
      // The reader's "no current value" ends the row like the start of the next one.
      if (step == GV_IMPORT_NEW_ROW && source == startColumn_) step = 0;
      if (step == GV_IMPORT_NEW_ROW || step == GV_IMPORT_END) break;
      if (step != 0) {
        result = step;
        stop = true;
        break;
      }
      // Fields beyond the last column are dropped with result still 0; NextLine reads over what is
      // left of the line.
      if (target < 1 || target > columns) break;
      const wchar_t* text = nullptr;
      wchar_t* copy = nullptr;
      step = BorrowField(&text, &copy);
      // A short line ends its row here without failure, and the remaining columns keep their
      // initial values.
      if (step == GV_IMPORT_NO_FIELD) break;
      if (step == 0 && text && *text && !copy && instance_->rowData->columns[target].valuesText) {
        // A display text becomes its data text in a pool copy of its own.
        copy = KcPoolStrDup(pool_, text, sub_);
        text = copy;
        if (!copy) step = GV_IMPORT_NO_MEMORY;
      }
      if (step != 0) {
        result = step;
        stop = true;
        break;
      }
      if (StoreField(row, target, text, copy, queryMode, &refused)) continue;
      failedLine = line;
      failedColumn = target;
      // Where prompts are not allowed the answer stays IDNO, so the first refused value ends the
      // import. With IDYES the column keeps the value it had and the row goes on with its next
      // field.
      int answer = IDNO;
      if (showMessages_) {
        wchar_t* question = gvLoadMessage(instance_->pool, instance_->subPool, kMsgContinueImport, 0);
        // A caption is loaded only when the instance has no title of its own. The loaded texts are
        // freed after the box; the instance's title is not.
        wchar_t* caption = instance_->messageTitle && *instance_->messageTitle
                               ? nullptr
                               : gvLoadMessage(instance_->pool, instance_->subPool, kMsgGridvaleError, 0);
        answer = gvMessageBox(instance_, question ? question : L"", caption ? caption : instance_->messageTitle,
                              MB_YESNO | MB_ICONQUESTION | MB_TASKMODAL, IDNO);
        if (question) KcPoolFree(instance_->pool, question);
        if (caption) KcPoolFree(instance_->pool, caption);
      }
      if (answer != IDYES) {
        result = GV_IMPORT_REFUSED;
        stop = true;
      }
    }
    if (!queryMode) {
      data = instance_->rowData;
      // The row is marked even when the import stops in it, since the clean-up below removes it
      // with the others.
      if (GVRowHeader* header = gvRowHeader(data->primary->RowAt(row))) header->state |= GV_ROW_NEW | GV_ROW_MODIFIED;
      data->flags |= GV_TABLE_ROWS_CHANGED;
    }
    ++imported;
    if (stop) break;
    result = NextLine();
    if (result != 0) break;
  }
  Close();
  const bool failed = result != 0 && result != GV_IMPORT_END;
  // The rows go before Refresh, so the totals, groups and visible rows are worked out without
  // them, and before FailureMessage tells the user that the rows are unchanged.
  if (failed && !queryMode) DropRowsAfter(rowsBefore);
  if (!queryMode) Refresh(rowsBefore);
  // No failure and no row means the loop ended before completing a pass, as with an end row below
  // the start row.
  if (!failed && imported == 0) result = GV_IMPORT_NO_ROWS;
  else if (!failed) return imported;
  // A refused value gets its message even if the reader has already reported something, because
  // that message names the row, column and value.
  if (!failureReported_ || result == GV_IMPORT_REFUSED)
    ReportFailure(FailureMessage(result, failedLine, failedColumn, result == GV_IMPORT_REFUSED ? &refused : nullptr));
  return result;
}

std::wstring GVImportData::FailureMessage(int32_t code, int32_t line, int column, const std::wstring* value) const {
  const wchar_t* reason = gvImportFailureText(code);
  std::wstring text = L"Import failed (" + std::to_wstring(code) + L"): ";
  if (line > 0 && column > 0) {
    const GVTableData* data = instance_ ? instance_->rowData : nullptr;
    const wchar_t* name = data && column <= data->ColumnCount() ? data->columns[column].name : nullptr;
    text += L"row " + std::to_wstring(line) + L" of the source, column " +
            (name ? std::wstring(name) : std::to_wstring(column)) + L": ";
    if (value) {
      std::wstring shown = value->size() > 80 ? value->substr(0, 80) + L"..." : *value;
      text += L"the value \"" + shown + L"\" is not valid for the column";
    }
    text += L"; ";
  }
  text += reason ? reason : L"the import stopped";
  // In query mode the rows hold criteria, and those stored before the failure stay.
  const bool queryMode = instance_ && (instance_->stateFlags & GV_STATE_QUERY_MODE);
  return text + (queryMode ? L"." : L". The report's rows are as they were before the import.");
}

void GVImportData::ReportFailure(const std::wstring& text) {
  // Set even without an instance, where no box can be shown and the caller has just the result
  // code.
  failureReported_ = true;
  if (!instance_) return;
  const wchar_t* caption = instance_->messageTitle && *instance_->messageTitle ? instance_->messageTitle : L"Import";
  gvMessageBox(instance_, text.c_str(), caption, MB_TASKMODAL | MB_ICONERROR, IDOK);
}

void GVImportData::DropRowsAfter(int32_t rowsBefore) {
  GVTableData* data = instance_ ? instance_->rowData : nullptr;
  if (!data || !data->primary) return;
  // Deletes from the end down, so the numbers of the rows still to go do not shift: with 10 rows
  // before and 13 now, it removes 13, 12 and 11. The counter is the loop's own, so the loop ends
  // whatever the deletions do.
  for (int32_t count = PrimaryRows(instance_); count > rowsBefore; --count) gvTableDeleteRow(data, count, 0);
}

void GVImportData::Refresh(int32_t rowsBefore) {
  gvRecalcAggregates(instance_);
  // Appended rows stand at the end, outside their groups, so a grouped report is sorted first;
  // totals and group breaks are then worked out on the sorted order.
  if (instance_->groupCount > 0) {
    gvSort(instance_, 0);
    gvRecalcAggregatesNow(instance_);
    gvRecalcGroups(instance_);
  }
  if (instance_->report) instance_->report->Refresh();
  gvComputeVisibleRows(instance_, 0);
  // A report that was empty gets its first cell as the current one. In a report that had rows the
  // current cell is left alone.
  if (rowsBefore == 0 && PrimaryRows(instance_) > 0 && instance_->report && instance_->window)
    gvSetCurrentCell(instance_->report, 1, 1);
}
