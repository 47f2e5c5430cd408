/*
 * Carries out the steps the key editors have in common: filling the page, reading the column order
 * back, running the written statements and announcing the result. In the index editor, Load goes
 * through Refill, while Save builds its record with ReadOrderRow, then calls RunStatements and,
 * once that succeeds, PublishChange. Database errors travel in the transaction's errorCode, which
 * RunStatements checks after the begin, the run and the commit.
 */
#include "base/db_support.h"
#include "keys/key_columns.h"
#include "keys/key_editors.h"

namespace kxdb {

// numbers needs room for KC_DB_KEY_COLUMNS entries, the most ReadOrder returns. The count is 0
// whenever the result is false.
bool CKXDS_KeyColumnsEditor::ReadOrderRow(IKX_Property* order, KcDbTable* table, int32_t* numbers, int32_t* count,
                                          std::vector<const KcDbTableColumn*>* found) {
  *count = 0;
  if (order == nullptr) return false;
  const std::wstring text = keys::RowText(order);
  std::vector<int32_t> read;
  if (!keys::ReadOrder(text, keys::ColumnNames(Transaction(connection_), table), caseSensitive_ != 0, &read))
    return false;
  for (int32_t n : read) {
    numbers[(*count)++] = n;
    if (found == nullptr || table == nullptr || table->columns == nullptr) continue;
    int32_t at = 0;
    for (void* item = KcListFirst(table->columns); item != nullptr; item = KcListNext(table->columns))
      if (++at == n) {
        found->push_back(static_cast<const KcDbTableColumn*>(item));
        break;
      }
  }
  return true;
}

void CKXDS_KeyColumnsEditor::Refuse(UINT id, UINT label) {
  ReportInvalid(context_, id, LoadText(label).substr(0, 200).c_str());
}

bool CKXDS_KeyColumnsEditor::RunStatements(KcDbTransaction* t) {
  if (t == nullptr) return false;
  // Nothing to run is a success, as when an index is saved under its old name.
  if (t->statementList == nullptr || KcListCount(t->statementList) == 0) return true;
  KcDbResetError(t);
  BeginIfTransactional(t, transactionalDdl_);
  if (t->errorCode < 0) {
    ReportDbError(context_, connection_, parent_);
    return false;
  }
  PDT_ExecuteDBIRequest(publisher_, connection_, context_, parent_);
  if (t->errorCode < 0) {
    // The report resets the error state; the rollback comes first so that its own error
    // cannot hide the statement's.
    std::wstring message = t->message;
    RollbackIfTransactional(t, transactionalDdl_);
    wcsncpy(t->message, message.c_str(), KC_DB_MESSAGE_CHARS - 1);
    t->message[KC_DB_MESSAGE_CHARS - 1] = L'\0';
    t->errorCode = KC_DB_ERROR;
    ReportDbError(context_, connection_, parent_);
    return false;
  }
  CommitIfTransactional(t, transactionalDdl_);
  if (t->errorCode < 0) {
    // Here the report comes before the rollback, which could replace the commit's error.
    ReportDbError(context_, connection_, parent_);
    RollbackIfTransactional(t, transactionalDdl_);
    KcDbResetError(t);
    return false;
  }
  return true;
}

void CKXDS_KeyColumnsEditor::PublishChange(uint32_t code, int32_t kind, void* previous, void* record) {
  // The notice lives on the stack, so receivers may use its address only during Publish.
  KX_DBNotice notice{connection_, kind, 0, previous, record, 0};
  Publish(publisher_, nullptr, code, &notice);
}

HRESULT CKXDS_KeyColumnsEditor::Refill(const std::function<void()>& fill) {
  WaitCursor wait;
  // This runs the derived editor's Clear, so the old rows are gone before fill adds new ones.
  Clear();
  if (list_ != nullptr) list_->SetRedraw(0);
  fill();
  if (list_ != nullptr) list_->SetRedraw(1);
  return S_OK;
}

HRESULT CKXDS_KeyColumnsEditor::ShowAgain(int readOnly, int32_t kind, void* record) {
  CKXDS_ObjectEditor::SetReadOnly(readOnly);
  if (record == nullptr) return S_OK;
  KX_DBNotice request{connection_, kind, 0, record, nullptr, 0};
  return Load(&request);
}

}  // namespace kxdb
