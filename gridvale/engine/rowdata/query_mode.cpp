// The query-mode manager: the criteria block that keeps the other set of rows (data
// rows while query mode is on, criteria rows while it is off), the criteria cells,
// and the WHERE text the next retrieval merges into its SELECT.
#include "rowdata/query_mode.h"

#include <windows.h>

#include <string.h>
#include <wchar.h>

#include <new>
#include <string>
#include <vector>

#include "core/instance.h"
#include "core/gob_record.h"
#include "expr/attr_eval.h"
#include "kxcommon/kc_datetime.h"
#include "kxcommon/kc_db.h"
#include "kxcommon/kc_pool.h"
#include "rowdata/select_merge.h"
#include "rowdata/criteria_parser.h"
#include "rowdata/row_edit.h"
#include "rowdata/table_object.h"
#include "rowdata/visible_rows.h"
#include "rowstore/item_access.h"
#include "rowstore/row_buffers.h"
#include "rowstore/table_data.h"

namespace {

// The sort row is not counted here, which is why the cell vectors are sized kCriteriaRows + 1.
constexpr int32_t kCriteriaRows = 24;
constexpr wchar_t kNotSorted[] = L"(not sorted)";
constexpr wchar_t kAscending[] = L"Ascending";

// The first criteria row: 1 while the sort row stands above them.
int32_t firstRow(const GVInstance* instance) { return instance->querySort ? 1 : 0; }
constexpr int kLiteralChars = 600;

// Kept by the table data while criteria exist.
struct CriteriaBlock {
  // The array, its count and its capacity belong together and change places with the primary
  // buffer's in swapRows.
  void*** rows = nullptr;  // the set of rows the primary buffer does not show now
  int32_t rowCount = 0;
  int32_t capacity = 0;
  int32_t firstShownRow = 0;
  int32_t lastShownRow = -1;
  // While the sort row stands, index 0 is its cell and criteria take 1 to 24; otherwise they take
  // 0 to 23 and the last cell is a spare.
  std::vector<std::vector<GVCriteriaCell>> cells;  // [column][criteria row], column 0 unused
};

CriteriaBlock* blockOf(const GVTableData* data) {
  return data ? static_cast<CriteriaBlock*>(data->queryCriteria) : nullptr;
}

const GVColumnGobRecord* gobOf(const GVTableData* data, int column) {
  const GVGobRecord* gob = data->columns[column].boundControl;
  // The cast is made only after the kind check; a column bound to another kind of gob counts as
  // having none.
  return gob && gob->kind == GV_GOB_COLUMN ? reinterpret_cast<const GVColumnGobRecord*>(gob) : nullptr;
}

// A column without a column gob counts as hidden, one without a visible expression as shown.
bool visible(GVInstance* instance, const GVColumnGobRecord* gob) {
  return gob && (!gob->head.visible || gvEvalAttrLong(instance, gob->head.visible) != 0);
}

bool isKxSelect(const wchar_t* text) { return text && _wcsnicmp(text, L"KXSELECT(", 9) == 0; }

bool isWordChar(wchar_t c) { return iswalnum(c) || c == L'_' || c == L'$' || c == L'#'; }

// Counts the whole words `word` of a plain SQL text outside quoted texts, quoted names
// and comments.
int countWords(const wchar_t* text, const wchar_t* word) {
  // Text is taken in whole runs of word characters, so "selected" is one run of 8 and does not
  // count as "select".
  const size_t length = wcslen(word);
  int count = 0;
  for (const wchar_t* p = text; *p;) {
    if (*p == L'\'' || *p == L'"') {  // a doubled quote inside is two runs back to back
      const wchar_t quote = *p++;
      while (*p && *p != quote) ++p;
      if (*p) ++p;
    } else if (p[0] == L'-' && p[1] == L'-') {
      while (*p && *p != L'\n') ++p;
    } else if (p[0] == L'/' && p[1] == L'*') {
      const wchar_t* end = wcsstr(p + 2, L"*/");
      p = end ? end + 2 : p + wcslen(p);
    } else if (isWordChar(*p)) {
      const wchar_t* start = p;
      while (isWordChar(*p)) ++p;
      if (static_cast<size_t>(p - start) == length && _wcsnicmp(start, word, length) == 0) ++count;
    } else {
      ++p;
    }
  }
  return count;
}

// Swaps the rows the primary buffer shows with the ones the block keeps.
void swapRows(GVTableData* data, CriteriaBlock* block) {
  // Only pointers and counters move, so the cost does not grow with the rows, and a second call
  // restores the first state.
  GVDataBuffer* primary = data->primary;
  std::swap(primary->rows, block->rows);
  std::swap(primary->rowCount, block->rowCount);
  std::swap(primary->capacity, block->capacity);
  std::swap(data->firstShownRow, block->firstShownRow);
  std::swap(data->lastShownRow, block->lastShownRow);
}

// Empty criteria rows in the primary buffer, which holds none before.
bool makeCriteriaRows(GVTableData* data) {
  // A false result can leave some rows behind in the primary buffer; Toggle frees them when it
  // rolls back.
  GVDataBuffer* primary = data->primary;
  if (!primary->AllocRows()) return false;
  for (int32_t r = 0; r < kCriteriaRows; ++r) {
    // Writing one past the last row appends a row, so rowCount moves on with each pass.
    if (primary->SetItemRaw(primary->rowCount, 1, nullptr) != 0) return false;
    if (GVRowHeader* header = gvRowHeader(primary->RowAt(primary->rowCount - 1))) header->state |= GV_ROW_NEW;
  }
  return true;
}

void freeRowArray(GVInstance* instance, GVTableData* data, void*** rows, int32_t count) {
  if (!rows) return;
  // The row records are released through the primary buffer; without one only the array itself is
  // freed.
  for (int32_t r = 0; r < count && data->primary; ++r)
    if (rows[r]) gvFreeRowRecord(instance, data, data->primary, rows[r]);
  KcPoolFree(instance->pool, rows);
}

void refreshView(GVInstance* instance) {
  gvComputeVisibleRows(instance, 1);
  if (instance->window) InvalidateRect(instance->window, nullptr, TRUE);
}

// Writes the WHERE text of the criteria, plain SQL or the engine's select form.
class CriteriaWriter {
 public:
  CriteriaWriter(GVInstance* instance, KcDbTransaction* t, bool kxSelect)
      : instance_(instance), data_(instance->rowData), t_(t), kx_(kxSelect) {}

  // Walks the criteria row by row and across the columns: conditions of one row are joined with
  // "and", rows with "or", unless a connector token says otherwise. With a = 1 and b = 2 in one
  // row and a = 3 in the next, plain SQL gives (((a = 1) and (b = 2)) or ((a = 3))), spacing
  // aside.
  std::wstring Write(const CriteriaBlock& block) {
    const int columns = data_->ColumnCount();
    // Starting at firstRow keeps the texts of the sort row out of the WHERE text.
    for (int32_t row = firstRow(instance_); row < firstRow(instance_) + kCriteriaRows; ++row) {
      // Set for empty rows too, which is harmless: nothing is written until an operator arrives,
      // so a gap between filled rows still gives a single "or".
      rowStart_ = true;
      for (int c = 1; c <= columns && c < static_cast<int>(block.cells.size()); ++c) {
        const GVColumnGobRecord* gob = gobOf(data_, c);
        // Criteria of hidden columns stay in the block but do not reach the statement.
        if (!visible(instance_, gob) || row >= static_cast<int32_t>(block.cells[c].size())) continue;
        for (const GVCriteriaToken& token : block.cells[c][row]) Token(c, token);
      }
    }
    // Still set when no operator was written; the empty result lets CriteriaText return null.
    if (first_) return {};
    if (kx_) {
      // Two parentheses are open here, the last row's and the outer one. Both must close inside
      // the last quoted EXP2 text, so "1)" becomes "1)))" before the final parenthesis ends the
      // WHERE clause.
      CloseQuoted();
      CloseQuoted();
    } else {
      out_ += L")";
    }
    out_ += L")";
    return out_;
  }

 private:
  // The column as the statement names it: its database name, each part quoted.
  std::wstring ColumnName(int column) const {
    const GVColumnEntry& e = data_->columns[column];
    const wchar_t* name = e.dbName && *e.dbName ? e.dbName : e.name ? e.name : L"";
    wchar_t quoted[kLiteralChars] = {};
    // The plain name is used when there is no transaction, when quoting fails or when it gives an
    // empty text.
    std::wstring text = t_ && KcDbQuoteName(t_, name, quoted, kLiteralChars) && quoted[0] ? quoted : name;
    // Done after the quoting, because the quoting may itself add double quotes that need a tilde:
    // "a" becomes ~"a~".
    if (kx_) text = Tilded(text);
    return text;
  }

  // The engine's select form takes "~" before every double quote and tilde.
  static std::wstring Tilded(const std::wstring& text) {
    std::wstring out;
    for (wchar_t c : text) {
      if (c == L'"' || c == L'~') out += L'~';
      out += c;
    }
    return out;
  }

  std::wstring TextLiteral(const std::wstring& text) const {
    // Leaves room for every character doubled, the two enclosing quotes and the terminator, with a
    // few characters to spare.
    std::vector<wchar_t> buffer(text.size() * 2 + 8, L'\0');
    if (t_ && KcDbTextLiteral(t_, text.c_str(), buffer.data(), static_cast<int>(buffer.size())) && buffer[0])
      return buffer.data();
    // Used without a transaction or when the database call gives nothing: it's becomes 'it''s'.
    std::wstring out = L"'";
    for (wchar_t c : text) {
      out += c;
      if (c == L'\'') out += L'\'';
    }
    return out + L"'";
  }

  // A date or time value as the database's literal; empty when it is none.
  std::wstring DateLiteral(const std::wstring& value, int kind) const {
    KcDateTime moment{};
    // The value is refused only if both the parse and the check reject it.
    if (KcDateTimeParse(&moment, value.c_str(), kind) != KC_DT_OK &&
        KcDateTimeCheck(&moment, value.c_str(), kind, 1) != KC_DT_OK)
      return {};
    // A date column must not carry a time part into the literal, nor a time column a date part, so
    // the unwanted part is marked as absent.
    if (kind == 2) moment.hour = KC_DT_NO_TIME;
    if (kind == 3) moment.year = KC_DT_NO_DATE;
    wchar_t text[kLiteralChars] = {};
    return KcDbDateTimeLiteral(t_, &moment, text, kLiteralChars) ? text : L"";
  }

  // One value as a typed literal of the column's type.
  std::wstring Literal(int column, const std::wstring& value) const {
    const uint8_t type = data_->columns[column].type;
    if (gvCriteriaNumericType(type)) return value;  // the grammar let only numbers through
    const int kind = type == GV_COL_DATE                                     ? 2
                     : type == GV_COL_TIME                                   ? 3
                     : (type == GV_COL_DATETIME || type == GV_COL_TIMESTAMP) ? 1
                                                                             : 0;
    if (kind) {
      // A value that cannot be read as a date or time is not dropped; it goes on below as a text
      // literal.
      const std::wstring literal = DateLiteral(value, kind);
      if (!literal.empty()) return literal;
    }
    return TextLiteral(kx_ ? Tilded(value) : value);
  }

  // Adds a closing parenthesis inside the last quoted text, by cutting at the final quote and
  // writing the parenthesis and the quote again. EXP2 = "5)" becomes EXP2 = "5))". Without any
  // quote nothing changes.
  void CloseQuoted() {
    const size_t quote = out_.rfind(L'"');
    if (quote == std::wstring::npos) return;
    out_.resize(quote);
    out_ += L")\"";
  }

  void Token(int column, const GVCriteriaToken& token) {
    switch (token.kind) {
      case GV_CRITERIA_OPERATOR: {
        // Runs only when no connector token came before, so a condition gets the default joiner or
        // the typed one, not both.
        if (!afterConnector_) {
          if (kx_) {
            // The previous row's parenthesis has to close inside its quoted EXP2 text before the
            // LOGIC part follows.
            if (rowStart_) CloseQuoted();
            out_ += rowStart_ ? L" LOGIC = \"or\") " : L" LOGIC = \"and\") ";
          } else {
            out_ += rowStart_ ? L") or " : L" and ";
          }
        }
        if (kx_) out_ += L" WHERE(EXP1 = \"";
        // Up to three parentheses open here: one around all criteria, one for the row and one for
        // this condition. The value closes the last, the next row's joiner the second, and Write
        // the first.
        if (first_) out_ += L"(";
        if (rowStart_) out_ += L"(";
        out_ += L"(";
        out_ += ColumnName(column);
        out_ += kx_ ? L"\" " : L"";
        first_ = rowStart_ = afterConnector_ = false;
        // The operator text is one of the grammar's own, never the user's.
        out_ += kx_ ? L" OP = \"" + token.text + L"\" " : L" " + token.text + L" ";
        return;
      }
      case GV_CRITERIA_CONNECTOR: {
        // True for a connector that opens a later row. It then replaces the default "or" and must
        // also close the previous row's parenthesis; rowStart_ stays set so that the next operator
        // opens a new one.
        const bool between = rowStart_ && !first_;
        afterConnector_ = true;
        // Whatever is not "and" is written as "or", so just these two words can reach the
        // statement from here.
        const std::wstring word = _wcsicmp(token.text.c_str(), L"and") == 0 ? L"and" : L"or";
        if (kx_) {
          if (between) CloseQuoted();
          out_ += L" LOGIC = \"" + word + L"\")";
        } else {
          out_ += between ? L") " + word + L" " : L" " + word + L" ";
        }
        return;
      }
      case GV_CRITERIA_VALUE: {
        std::wstring value;
        // Each item becomes a literal of the column's type: numeric items 1, 2 and 3 give (1,2,3),
        // followed by the parenthesis that ends the condition.
        if (token.inList) {
          value = L"(";
          for (size_t i = 0; i < token.items.size(); ++i) {
            if (i) value += L",";
            value += Literal(column, token.items[i]);
          }
          value += L")";
        } else {
          value = Literal(column, token.text);
        }
        const bool numeric = gvCriteriaNumericType(data_->columns[column].type);
        if (kx_) out_ += L" EXP2 = \"" + std::wstring(numeric ? L"" : L"") + value + L")\"";
        else out_ += (numeric && !token.inList ? L" " : L"") + value + L")";
        return;
      }
      default:
        return;
    }
  }

  GVInstance* instance_;
  GVTableData* data_;
  KcDbTransaction* t_;
  bool kx_;
  bool first_ = true;
  bool rowStart_ = true;
  // Starts true so that the very first condition is written without a joiner.
  bool afterConnector_ = true;
  std::wstring out_;
};

}  // namespace

// Query mode needs a table object that neither shares another's data nor has instances sharing its
// own, and a statement that can take a WHERE text.
int GVQueryMode::IsAllowed() const {
  GVTableData* data = instance_ ? instance_->rowData : nullptr;
  if (!data || !data->primary || !data->table) return 0;
  if (data->table->IsSharingData() || data->table->HasSharingInstances()) return 0;
  return gvStatementTakesCriteria(data->sqlText);
}

// Gives 1 when the mode was switched and 0 when nothing changed. The first switch on builds the
// block and its empty criteria rows; later switches swap the two row sets, so data and criteria
// both survive.
int GVQueryMode::Toggle(int resetDisplay) {
  GVTableData* data = instance_ ? instance_->rowData : nullptr;
  if (!data || !data->primary || !IsAllowed()) return 0;
  const bool entering = !(instance_->stateFlags & GV_STATE_QUERY_MODE);
  CriteriaBlock* block = blockOf(data);
  if (block) {
    swapRows(data, block);
  } else {
    // Query mode without a block has no second row set to swap in, so clearing the flag is all
    // there is to do.
    if (!entering) {
      instance_->stateFlags &= ~GV_STATE_QUERY_MODE;
      return 1;
    }
    block = new (std::nothrow) CriteriaBlock;
    if (!block) return 0;
    block->cells.resize(static_cast<size_t>(data->ColumnCount()) + 1);
    // One cell more than there are criteria rows, so the sort row can be put in front.
    for (auto& column : block->cells) column.resize(kCriteriaRows + 1);
    data->queryCriteria = block;
    // The swap must come before makeCriteriaRows: it parks the data rows in the block and leaves
    // the primary buffer empty for the new rows.
    swapRows(data, block);
    if (!makeCriteriaRows(data)) {
      // Undoes the switch: the partly built rows are freed and the primary buffer emptied, so that
      // the swap returns the data rows and hands the block nothing that still needs freeing.
      freeRowArray(instance_, data, data->primary->rows, data->primary->rowCount);
      data->primary->rows = nullptr;
      data->primary->rowCount = data->primary->capacity = 0;
      swapRows(data, block);
      data->queryCriteria = nullptr;
      delete block;
      return 0;
    }
  }
  // Flipped only after the rows have changed places, so the flag and the shown row set agree.
  instance_->stateFlags ^= GV_STATE_QUERY_MODE;
  if (resetDisplay) {
    data->currentRow = 0;
    refreshView(instance_);
  }
  return 1;
}

void GVQueryMode::ToggleSort() {
  GVTableData* data = instance_ ? instance_->rowData : nullptr;
  if (!data || !data->primary || (data->table && data->table->IsSharingData())) return;
  // The sort row exists only among the criteria rows, so query mode is switched on first; if that
  // is refused, nothing changes.
  if (!(instance_->stateFlags & GV_STATE_QUERY_MODE) && !Toggle(1)) return;
  CriteriaBlock* block = blockOf(data);
  if (!block) return;
  GVDataBuffer* primary = data->primary;
  const int columns = static_cast<int>(block->cells.size());
  if (!instance_->querySort) {
    // The sort row: a new first row, every column "(not sorted)".
    if (primary->SetItemRaw(primary->rowCount, 1, nullptr) != 0) return;
    // The new row was appended at the end. Its pointer is moved to the front and the others shift
    // up by one; the ranges overlap, hence memmove.
    void** row = primary->rows[primary->rowCount - 1];
    memmove(primary->rows + 1, primary->rows, sizeof(void**) * (primary->rowCount - 1));
    primary->rows[0] = row;
    // Must be set before the loop, because SetCriteria treats row 0 as the sort row only while
    // this is non-zero.
    instance_->querySort = 1;
    for (int c = 1; c < columns; ++c) {
      block->cells[c].insert(block->cells[c].begin(), GVCriteriaCell());
      // The insert makes 26 cells; cutting back to 25 drops the spare last one, and each criteria
      // cell moves down with its row.
      block->cells[c].resize(kCriteriaRows + 1);
      gvItemSetString(data, instance_, 0, 1, c, kNotSorted);
      SetCriteria(kNotSorted, 0, c);
    }
  } else {
    if (primary->rowCount > 0) {
      gvFreeRowRecord(instance_, data, primary, primary->rows[0]);
      memmove(primary->rows, primary->rows + 1, sizeof(void**) * (primary->rowCount - 1));
      // The slot freed at the end is cleared, so the array does not hold the last row's pointer
      // twice.
      primary->rows[--primary->rowCount] = nullptr;
    }
    for (int c = 1; c < columns; ++c) {
      // Takes the sort cell away, which moves the criteria back to index 0; the resize then
      // restores the spare cell.
      block->cells[c].erase(block->cells[c].begin());
      block->cells[c].resize(kCriteriaRows + 1);
    }
    instance_->querySort = 0;
  }
  data->currentRow = 0;
  refreshView(instance_);
}

// Gives 0 when the text is accepted and 1 when it is refused; a refused text leaves the stored
// cell as it was.
int GVQueryMode::SetCriteria(const wchar_t* text, int32_t row, int column) {
  GVTableData* data = instance_ ? instance_->rowData : nullptr;
  if (!data || column < 1 || column > data->ColumnCount() || row < 0) return 1;
  CriteriaBlock* block = blockOf(data);
  if (block && instance_->querySort && row == 0 && column < static_cast<int>(block->cells.size())) {
    // The sort row takes its text as one value.
    GVCriteriaCell& sort = block->cells[column][0];
    sort.clear();
    if (text && *text) {
      GVCriteriaToken token;
      token.kind = GV_CRITERIA_VALUE;
      token.text = text;
      sort.push_back(std::move(token));
    }
    return 0;
  }
  if (!block || column >= static_cast<int>(block->cells.size()) || row >= firstRow(instance_) + kCriteriaRows) {
    // Rows that keep no criteria: the text is only checked.
    GVCriteriaCellRules rules;
    rules.columnType = data->columns[column].type;
    GVCriteriaCell parsed;
    return text && *text ? gvParseCriteriaCell(instance_->pool, text, rules, &parsed) : 0;
  }
  const GVColumnGobRecord* gob = gobOf(data, column);
  const bool required = gob && (gob->columnFlags & GV_COLUMN_CRITERIA_REQUIRED);
  GVCriteriaCell& cell = block->cells[column][row];
  GVCriteriaCell parsed;
  if (text && *text) {
    GVCriteriaCellRules rules;
    rules.columnType = data->columns[column].type;
    // Looks for any filled cell in an earlier row, or further left in the same row. For row 3,
    // column 2 that means all columns of the rows before 3 and column 1 of row 3.
    for (int c = 1; c < static_cast<int>(block->cells.size()) && !rules.earlier; ++c)
      for (int32_t r = firstRow(instance_); r <= row && !rules.earlier; ++r)
        rules.earlier = (r < row || c < column) && !block->cells[c][r].empty();
    // Parsing goes into a separate cell, so a syntax error returns before the stored criteria are
    // touched.
    if (gvParseCriteriaCell(instance_->pool, text, rules, &parsed) != 0) return 1;
  }
  if (required) {
    // The check reads the block itself, so the new cell is put in place for it and the old one
    // moved back if the check fails.
    GVCriteriaCell kept = std::move(cell);
    cell = parsed;
    int32_t missingRow = 0;
    int missingColumn = 0;
    wchar_t name[8] = {};
    // Only this column's check counts here.
    const bool fails = FindMissingRequired(&missingRow, &missingColumn, name, 8, 0, column) && missingColumn == column;
    if (fails) {
      cell = std::move(kept);
      return 1;
    }
    return 0;
  }
  cell = std::move(parsed);
  return 0;
}

int GVQueryMode::FindMissingRequired(int32_t* row, int* column, wchar_t* name, size_t capacity, int32_t,
                                     int firstColumn) const {
  GVTableData* data = instance_ ? instance_->rowData : nullptr;
  CriteriaBlock* block = blockOf(data);
  if (!data) return 0;
  bool equal = false, other = false, several = false;
  for (int c = firstColumn < 1 ? 1 : firstColumn; c <= data->ColumnCount(); ++c) {
    const GVColumnGobRecord* gob = gobOf(data, c);
    if (!gob || !(gob->columnFlags & GV_COLUMN_CRITERIA_REQUIRED)) continue;
    bool fails = !block || c >= static_cast<int>(block->cells.size());
    int32_t failRow = 0;
    const int32_t first = firstRow(instance_);
    for (int32_t r = first; !fails && r < first + kCriteriaRows; ++r) {
      const GVCriteriaCell& cell = block->cells[c][r];
      bool lastValue = false;
      for (const GVCriteriaToken& token : cell) {
        if (token.kind == GV_CRITERIA_OPERATOR) (token.text == L"=" ? equal : other) = true;
        if (token.kind == GV_CRITERIA_CONNECTOR && token.text == L"or") several = true;
        if (token.kind == GV_CRITERIA_VALUE && lastValue) several = true;
        lastValue = token.kind == GV_CRITERIA_VALUE;
      }
      if (!cell.empty()) failRow = r - first;
      if (!cell.empty() && other && (several || r == first)) fails = true;
    }
    if (!equal) fails = true;
    if (!fails) continue;
    // The row is reported from 1 and without the sort row: a failure in the first criteria row
    // gives 1 whether or not that row stands.
    if (row) *row = failRow + 1;
    if (column) *column = c;
    if (name && capacity) {
      const wchar_t* gobName = gob->head.name ? gob->head.name : L"";
      wcsncpy(name, gobName, capacity - 1);
      // wcsncpy writes no terminator when the name fills the buffer.
      name[capacity - 1] = 0;
    }
    return 1;
  }
  return 0;
}

// Counts up to the last row with criteria in a visible column, the sort row included, and gives at
// least one criteria row. With the sort row on, a last entry at index 3 gives 4 and no entries
// give 2.
int32_t GVQueryMode::CriteriaRowCount() const {
  GVTableData* data = instance_ ? instance_->rowData : nullptr;
  CriteriaBlock* block = blockOf(data);
  const int32_t first = firstRow(instance_);
  if (!block) return first + 1;
  int32_t last = -1;
  for (int c = 1; c < static_cast<int>(block->cells.size()); ++c) {
    if (!visible(instance_, gobOf(data, c))) continue;
    for (int32_t r = first; r < first + kCriteriaRows; ++r)
      if (!block->cells[c][r].empty() && r > last) last = r;
  }
  return last < first ? first + 1 : last + 1;
}

void GVQueryMode::Clear() {
  GVTableData* data = instance_ ? instance_->rowData : nullptr;
  CriteriaBlock* block = blockOf(data);
  if (!block) return;
  for (auto& column : block->cells)
    for (auto& cell : column) cell.clear();
  // The criteria rows lose their texts too.
  const bool on = (instance_->stateFlags & GV_STATE_QUERY_MODE) != 0;
  GVDataBuffer* primary = data->primary;
  // The criteria rows are in the primary buffer while query mode is on and in the block while it
  // is off.
  void*** rows = on ? primary->rows : block->rows;
  const int32_t count = on ? primary->rowCount : block->rowCount;
  for (int32_t r = 0; r < count; ++r)
    for (int c = 1; c <= data->ColumnCount() && rows && rows[r]; ++c) {
      if (on) {
        primary->FreeItem(r, c);
      } else {
        // FreeItem works on the primary buffer's rows, so the kept array is lent to it for the one
        // call and taken back at once.
        std::swap(primary->rows, block->rows);
        std::swap(primary->rowCount, block->rowCount);
        primary->FreeItem(r, c);
        std::swap(primary->rows, block->rows);
        std::swap(primary->rowCount, block->rowCount);
      }
    }
  if (on) refreshView(instance_);
}

// The text is a new string from the instance, which the caller frees, or null when there are no
// criteria to write.
wchar_t* GVQueryMode::CriteriaText(KcDbTransaction* t) const {
  GVTableData* data = instance_ ? instance_->rowData : nullptr;
  CriteriaBlock* block = blockOf(data);
  if (!block || !data->sqlText) return nullptr;
  CriteriaWriter writer(instance_, t, isKxSelect(data->sqlText));
  const std::wstring text = writer.Write(*block);
  return text.empty() ? nullptr : gvInstanceStrDup(instance_, text.c_str());
}

wchar_t* GVQueryMode::SortText(KcDbTransaction* t) const {
  GVTableData* data = instance_ ? instance_->rowData : nullptr;
  CriteriaBlock* block = blockOf(data);
  // Only plain SQL gets a sort text; the select form gives null.
  if (!block || !instance_->querySort || !data->sqlText || isKxSelect(data->sqlText)) return nullptr;
  std::wstring text;
  for (int c = 1; c < static_cast<int>(block->cells.size()) && c <= data->ColumnCount(); ++c) {
    const GVCriteriaCell& cell = block->cells[c][0];
    // Columns left unsorted and hidden columns add no sort term.
    if (cell.empty() || cell[0].text == kNotSorted || !visible(instance_, gobOf(data, c))) continue;
    if (!text.empty()) text += L",";
    // Mode 2 names the column, other modes give its number: column 3 ascending and column 5
    // descending become 3 asc, 5 desc, spacing aside.
    if (instance_->querySort == 2) {
      const GVColumnEntry& e = data->columns[c];
      const wchar_t* name = e.dbName && *e.dbName ? e.dbName : e.name ? e.name : L"";
      wchar_t quoted[kLiteralChars] = {};
      text += t && KcDbQuoteName(t, name, quoted, kLiteralChars) && quoted[0] ? quoted : name;
      text += L" ";
    } else {
      text += L" " + std::to_wstring(c) + L" ";
    }
    text += _wcsicmp(cell[0].text.c_str(), kAscending) == 0 ? L"asc " : L"desc ";
  }
  return text.empty() ? nullptr : gvInstanceStrDup(instance_, text.c_str());
}

// Null means that there was nothing to merge or that a merge failed. The criteria go in first, and
// the sort text is then added to that result.
wchar_t* gvQueryMergedSelect(GVInstance* instance, const wchar_t* statement, KcDbTransaction* t) {
  if (!instance || !statement || !blockOf(instance->rowData)) return nullptr;
  GVQueryMode query(instance);
  wchar_t* criteria = query.CriteriaText(t);
  wchar_t* sort = query.SortText(t);
  if (!criteria && !sort) return nullptr;
  wchar_t* merged = gvSqlMergeCriteriaText(instance->pool, instance->subPool, statement, criteria);
  KcPoolFree(instance->pool, criteria);
  // The sorted text is built from the merged one, which is freed only afterwards. If this step
  // fails, the result is null rather than a statement without its sort.
  if (merged && sort) {
    wchar_t* sorted = gvSqlMergeSortText(instance->pool, instance->subPool, merged, sort);
    KcPoolFree(instance->pool, merged);
    merged = sorted;
  }
  KcPoolFree(instance->pool, sort);
  return merged;
}

int gvQueryModeAllowed(GVInstance* instance) { return GVQueryMode(instance).IsAllowed(); }

int gvStatementTakesCriteria(const wchar_t* text) {
  if (!text) return 0;
  while (*text == L' ' || *text == L'\t' || *text == L'\r' || *text == L'\n' || *text == L'(') ++text;
  if (_wcsnicmp(text, L"KXSELECT", 8) == 0) {
    std::wstring upper(text);
    // The copy is put in upper case so that the search for the union ignores case.
    for (wchar_t& c : upper) c = static_cast<wchar_t>(towupper(c));
    return upper.find(L" UNION ") == std::wstring::npos ? 1 : 0;
  }
  // The character after the keyword is tested so that a longer word such as "selection" is not
  // taken for a select.
  if (_wcsnicmp(text, L"SELECT", 6) != 0 || isWordChar(text[6])) return 0;
  // No union, and no select nested in the statement.
  return countWords(text, L"union") == 0 && countWords(text, L"select") == 1 ? 1 : 0;
}

void gvQueryFreeCriteria(GVTableData* data) {
  CriteriaBlock* block = blockOf(data);
  if (!block) return;
  // Frees only the row set that is not shown; the rows in the primary buffer stay with it. A
  // second call finds no block and does nothing.
  freeRowArray(data->instance, data, block->rows, block->rowCount);
  data->queryCriteria = nullptr;
  delete block;
}
