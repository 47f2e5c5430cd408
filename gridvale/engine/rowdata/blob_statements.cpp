// The blob statements of a row: the key clause expanded for the row (bound or shown),
// and one blob column read or written through the database interface's blob statements.
#include "rowdata/blob_statements.h"

#include <string.h>
#include <wchar.h>

#include <vector>

#include "core/instance.h"
#include "core/messages.h"
#include "kxcommon/kc_db.h"
#include "kxcommon/kc_list.h"
#include "kxcommon/kc_pool.h"
#include "rowdata/blob_values.h"
#include "rowdata/retrieve_db.h"
#include "rowdata/update_internal.h"
#include "rowstore/row_buffers.h"
#include "rowstore/table_data.h"
#include "rowstore/value_format.h"

namespace {

// A colon starts a reference only when one of these characters follows it. Before a space, an
// underscore or the end of the clause it stays plain text. '#' is allowed here but not in
// inReference, so it can only lead a reference.
bool startsReference(wchar_t c) { return iswalnum(c) || c > 127 || c == L'#'; }
bool inReference(wchar_t c) { return iswalnum(c) || c == L'_' || c == L'$' || c > 127; }

// The column a reference names: by name (case-insensitive) or by number; 0 for none.
int referencedColumn(const GVTableData* data, const std::wstring& reference) {
  if (reference.empty()) return 0;
  // The first character decides the kind: a letter or a character above 127 means a name, and the
  // first column with that name wins. Anything else must be a number.
  if (iswalpha(reference[0]) || reference[0] > 127) {
    for (int c = 1; c <= data->ColumnCount(); ++c)
      if (data->columns[c].name && _wcsicmp(data->columns[c].name, reference.c_str()) == 0) return c;
    return 0;
  }
  int number = 0;
  for (wchar_t ch : reference) {
    // One non-digit spoils the whole number, so "3a" names no column, while "12" is built up as 1,
    // then 1 * 10 + 2 = 12.
    if (!iswdigit(ch)) return 0;
    number = number * 10 + (ch - L'0');
    // Stopping here keeps a long digit string from overflowing the int: the largest value reached
    // is 100000 * 10 + 9.
    if (number > 100000) return 0;
  }
  return number >= 1 && number <= data->ColumnCount() ? number : 0;
}

// The clause walked once: quoted parts and plain text to `text`, each reference to
// `reference` (its column, 0 for none). False when `reference` fails.
template <class Text, class Reference>
bool walkClause(const GVTableData* data, const wchar_t* clause, Text&& text, Reference&& reference) {
  // A null clause is walked as an empty one, which succeeds without calling either callback.
  for (const wchar_t* p = clause ? clause : L""; *p;) {
    if (*p == L'\'') {
      // A doubled quote is skipped as a pair, so 'it''s' stays one piece, and a colon inside
      // quotes is never taken for a reference. A quote that is never closed runs to the end of the
      // clause.
      const wchar_t* start = p++;
      while (*p && !(*p == L'\'' && p[1] != L'\'')) p += *p == L'\'' ? 2 : 1;
      if (*p) ++p;
      text(std::wstring(start, p));
    } else if (*p == L':' && startsReference(p[1])) {
      ++p;
      if (*p == L'#') ++p;
      std::wstring name;
      while (*p && inReference(*p)) name += *p++;
      // Column 0 is passed on too, so the callback decides what an unknown reference means. Its
      // false ends the walk at once, leaving the text gathered so far incomplete.
      if (!reference(referencedColumn(data, name))) return false;
    } else {
      text(std::wstring(1, *p++));
    }
  }
  return true;
}

// The bound form of a row's clause: "?" per reference of a column, the value's bind
// record in the list; a null value becomes NULL in the text.
class BoundClause {
 public:
  BoundClause(GVInstance* instance, GVTableData* data, GVDataBuffer* buffer, int32_t row)
      : instance_(instance), data_(data), buffer_(buffer), row_(row) {}
  // Frees the bind records and the values they hold, also after a Build that stopped halfway. The
  // object must therefore outlive the database call that uses List().
  ~BoundClause() {
    for (KcDbBind* b : binds_) {
      if (b->value) KcPoolFree(instance_->pool, b->value);
      KcPoolFree(instance_->pool, b);
    }
    if (list_) KcListDestroy(list_);
  }
  // A copy would free the same bind records a second time.
  BoundClause(const BoundClause&) = delete;
  BoundClause& operator=(const BoundClause&) = delete;

  bool Build(const wchar_t* clause) {
    // With id = 7, "id = :id and code = ':x'" becomes "id = ? and code = ':x'" with one bind
    // record. The n-th "?" belongs to the n-th record, because both are added in the same step.
    const bool built = walkClause(
        data_, clause, [&](const std::wstring& piece) { text_ += piece; },
        [&](int column) {
          // An unknown column adds nothing to the text and is no failure.
          if (!column) return true;
          void* value = buffer_->GetItem(row_, column);
          // A null value gets no "?" and no bind record, so the two counts stay equal.
          if (!value) {
            text_ += L"NULL";
            return true;
          }
          auto* b = static_cast<KcDbBind*>(gvInstanceAlloc(instance_, sizeof(KcDbBind)));
          if (b) {
            // Stored before it is filled, so the destructor owns the record from here on.
            binds_.push_back(b);
            _snwprintf(b->name, 132, L":%d", static_cast<int>(binds_.size()));
            gvUpdateFillBind(instance_, b, data_->columns[column], value);
            text_ += L"?";
          }
          // Reached whether or not the record could be allocated, so the item taken by GetItem is
          // given back in both cases.
          buffer_->ReleaseItem(row_, column, value);
          return b != nullptr;
        });
    if (!built) return false;
    // The list is created even when the clause has no bound values, so after a successful Build
    // List() is never null.
    list_ = KcListCreate(instance_->pool, instance_->subPool);
    if (!list_) return false;
    for (KcDbBind* b : binds_) KcListAppend(list_, b);
    return true;
  }
  const std::wstring& Text() const { return text_; }
  KCLIST List() const { return list_; }

 private:
  GVInstance* instance_;
  GVTableData* data_;
  GVDataBuffer* buffer_;
  int32_t row_;
  std::wstring text_;
  std::vector<KcDbBind*> binds_;
  KCLIST list_ = nullptr;
};

GVBlobTargetHook g_targets = nullptr;

// Checks row and column for the functions below and returns the instance's table, or null. Column
// 0 checks the row alone, so callers that need a real column must reject 0 themselves. A given
// buffer must belong to the same table.
GVTableData* rowTable(GVInstance* instance, int32_t row, int column, GVDataBuffer* buffer = nullptr) {
  GVTableData* data = instance ? instance->rowData : nullptr;
  if (data && !buffer) buffer = data->primary;
  if (!data || !buffer || buffer->table != data || row < 0 || row >= buffer->rowCount) return nullptr;
  if (column && (column < 1 || column > data->ColumnCount() || !data->columns[column].IsBlob())) return nullptr;
  return data;
}

int fail(std::wstring* error, const std::wstring& text) {
  if (error) *error = text;
  return GV_BLOB_FAILED;
}

int failed(std::wstring* error, KcDbTransaction* t) {
  // The message is copied before the transaction's error is reset, and a fixed text stands in when
  // it is empty.
  const std::wstring text = t->message[0] ? t->message : L"The blob statement failed.";
  KcDbResetError(t);
  return fail(error, text);
}

}  // namespace

bool gvBlobShownClause(GVInstance* instance, KcDbTransaction* t, const wchar_t* clause, int32_t row, std::wstring* out,
                       GVDataBuffer* buffer) {
  GVTableData* data = rowTable(instance, row, 0, buffer);
  if (!data || !t || !out) return false;
  if (!buffer) buffer = data->primary;
  out->clear();
  return walkClause(
      data, clause, [&](const std::wstring& piece) { *out += piece; },
      [&](int column) {
        if (!column) return true;
        void* value = buffer->GetItem(row, column);
        std::wstring literal = L"NULL";
        const bool ok = !value || gvKeyValueLiteral(instance, t, data->columns[column], value, &literal);
        buffer->ReleaseItem(row, column, value);
        // Writing the literal may leave an error on the transaction, and this clears it. An error
        // from an earlier statement goes as well, so callers must have saved its text before
        // asking for the shown clause.
        KcDbResetError(t);
        *out += literal;
        return ok;
      });
}

int gvBlobReadColumn(GVInstance* instance, KcDbTransaction* t, int32_t row, int column, const wchar_t* table,
                     const wchar_t* clause, std::wstring* error) {
  GVTableData* data = rowTable(instance, row, column);
  if (!data || !t || column == 0) return fail(error, L"No blob column of such a row.");
  BoundClause where(instance, data, data->primary, row);
  if (!where.Build(clause)) return fail(error, L"The key clause cannot be written for the row.");
  void* block = nullptr;
  const std::wstring name = gvUpdateNamePart(data->columns[column]);
  if (!KcDbSelectBlob(t, instance->pool, name.c_str(), table, where.Text().c_str(), where.List(), &block)) {
    // No matching row is an outcome of its own: the error is cleared and the cell keeps its old
    // value.
    if (t->errorCode == KC_DB_END_OF_ROWS) {
      KcDbResetError(t);
      return GV_BLOB_NO_ROW;
    }
    return failed(error, t);
  }
  // Stays null when the select succeeds without a block, and the cell then becomes null.
  GVBlobValue* value = nullptr;
  if (block) {
    uint32_t length = 0;
    // The block starts with a four-byte length, and the blob's bytes follow it.
    memcpy(&length, block, 4);
    value = gvNewBlobValue(instance, static_cast<uint8_t*>(block) + 4, length);
    KcPoolFree(instance->pool, block);
    if (!value) return fail(error, L"Out of memory for the blob.");
    value->rowIndex = row;
  }
  // The old value is freed only now that the new one is ready, so every earlier return leaves the
  // cell as it was.
  data->primary->FreeItem(row, column);
  data->primary->SetItemAt(row, column, value);
  return GV_BLOB_DONE;
}

int gvBlobWriteColumn(GVInstance* instance, KcDbTransaction* t, int32_t row, int column, const wchar_t* table,
                      const wchar_t* clause, std::wstring* error, GVDataBuffer* buffer) {
  GVTableData* data = rowTable(instance, row, column, buffer);
  if (!data || !t || column == 0) return fail(error, L"No blob column of such a row.");
  if (!buffer) buffer = data->primary;
  BoundClause where(instance, data, buffer, row);
  if (!where.Build(clause)) return fail(error, L"The key clause cannot be written for the row.");
  auto* value = static_cast<GVBlobValue*>(buffer->GetItem(row, column));
  const std::wstring name = gvUpdateNamePart(data->columns[column]);
  const int written = KcDbUpdateBlob(t, name.c_str(), table, where.Text().c_str(), where.List(),
                                     value ? value->bytes : nullptr, value ? value->length : 0);
  // Released only after the statement has run, since the statement reads the value's bytes
  // directly.
  buffer->ReleaseItem(row, column, value);
  if (written) return GV_BLOB_DONE;
  if (t->errorCode == KC_DB_NO_ROW) {
    KcDbResetError(t);
    return GV_BLOB_NO_ROW;
  }
  return failed(error, t);
}

int gvBlobRunRow(GVInstance* instance, int32_t row, const std::vector<GVBlobColumnTarget>& targets, bool write,
                 std::wstring* error) {
  GVTableData* data = rowTable(instance, row, 0);
  if (!data) return fail(error, L"No such row."), 0;
  // Closes the run's own connection on every return. When the host's transaction is used, the
  // statement stays zeroed.
  struct OwnStatement {
    GVDbStatement statement{};
    ~OwnStatement() { gvDbStatementClose(&statement); }
  } own;
  KcDbTransaction* t = static_cast<KcDbTransaction*>(data->hostTransaction);
  if (!t) {
    if (!gvDbTransactionInit(instance, &own.statement) || !own.statement.transaction)
      return fail(error, L"The report has no database connection."), 0;
    t = own.statement.transaction;
  }
  for (const GVBlobColumnTarget& target : targets) {
    const int outcome = write ? gvBlobWriteColumn(instance, t, row, target.column, target.table, target.clause, error)
                              : gvBlobReadColumn(instance, t, row, target.column, target.table, target.clause, error);
    if (outcome == GV_BLOB_FAILED) return 0;
    // Only a write stops here; a read that matched no row goes on with the next target.
    if (outcome == GV_BLOB_NO_ROW && write) {
      constexpr uint16_t kMsgBlobWriteFailed = 32;
      wchar_t* text = gvLoadMessage(instance->pool, instance->subPool, kMsgBlobWriteFailed, 0);
      if (error) *error = text ? text : L"";
      if (text) KcPoolFree(instance->pool, text);
      return 0;
    }
  }
  // A host transaction is left uncommitted, as ending it is up to the host. Only the run's own
  // connection is committed below, and only once every target has succeeded.
  if (write && !own.statement.transaction) return 1;
  if (write && !KcDbCommit(t)) return failed(error, t), 0;
  return 1;
}

void gvSetBlobTargetHook(GVBlobTargetHook hook) { g_targets = hook; }

std::vector<GVBlobColumnTarget> gvBlobColumnTargets(const GVTableData* data, int column) {
  std::vector<GVBlobColumnTarget> targets;
  // Until a hook is installed no column has targets, so the row functions below succeed without
  // running any statement.
  if (!data || !g_targets || column < 0 || column > data->ColumnCount()) return targets;
  // Column 0 runs from 1 to the last column; column 3 gives the single pass 3 to 3.
  for (int c = column ? column : 1; c <= (column ? column : data->ColumnCount()); ++c) {
    GVBlobColumnTarget target{c, nullptr, nullptr};
    if (data->columns[c].IsBlob() && g_targets(data->columns[c], &target)) targets.push_back(target);
  }
  return targets;
}

int gvBlobReadFetchedRow(GVInstance* instance, KcDbTransaction* t, int32_t row, std::wstring* error) {
  GVTableData* data = rowTable(instance, row, 0);
  if (!data || !t) return fail(error, L"No such row."), 0;
  // Only a failed statement stops the loop. A cell whose row is not found is left alone and the
  // next one is read.
  for (const GVBlobColumnTarget& target : gvBlobColumnTargets(data, 0))
    if (gvBlobReadColumn(instance, t, row, target.column, target.table, target.clause, error) == GV_BLOB_FAILED)
      return 0;
  return 1;
}

int gvBlobWriteChangedCells(GVInstance* instance, KcDbTransaction* t, GVDataBuffer* buffer, int32_t row,
                            std::wstring* error, std::wstring* statement) {
  GVTableData* data = rowTable(instance, row, 0, buffer);
  if (!data || !t) return fail(error, L"No such row.");
  void** record = buffer->RowAt(row);
  const GVRowHeader* header = gvRowHeader(record);
  const bool isNew = header && (header->state & GV_ROW_NEW);
  for (const GVBlobColumnTarget& target : gvBlobColumnTargets(data, 0)) {
    // A new row writes its non-null cells. An existing row writes the cells that hold an original
    // value, including one since set to null, which goes out with no bytes.
    if (isNew ? record[target.column] == nullptr : !gvHasOriginalValue(record, target.column)) continue;
    const int outcome = gvBlobWriteColumn(instance, t, row, target.column, target.table, target.clause, error, buffer);
    if (outcome == GV_BLOB_DONE) continue;
    if (statement) {
      // The shown clause is used so that the text carries the row's values instead of "?". By now
      // the error text has already been copied, so the reset inside gvBlobShownClause loses
      // nothing.
      std::wstring shown;
      *statement = L"UPDATEBLOB " + gvUpdateNamePart(data->columns[target.column]) + L" FROM " + target.table +
                   L" WHERE " + (gvBlobShownClause(instance, t, target.clause, row, &shown, buffer) ? shown : L"");
    }
    // The first cell not written ends the run; cells written before it are not undone here.
    return outcome;
  }
  return GV_BLOB_DONE;
}
