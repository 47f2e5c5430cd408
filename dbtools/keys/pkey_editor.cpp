// The primary-key editor: table, name (where the database names its keys), columns, their
// order and the clustered option (where the database has it).

#include <cstring>
#include <new>

#include "base/db_support.h"
#include "keys/key_columns.h"
#include "keys/key_editors.h"

namespace kxdb {

using namespace keys;

// Shows one table's primary key as rows of a property list and turns the edited rows back into
// database statements. LoadNew and Load both go through FillProperties, which sets the table and
// key that later calls work on; a null key means the key is still to be created. A changed row
// raises the modified flag, without which Save refuses to run. Save lets BuildKeyRecord read the
// rows and request the statements, runs them, and only then updates the records in memory and
// publishes the change.
CKXDS_PKeyEditor::CKXDS_PKeyEditor(KX_DBPainterContext* context, IKX_DBConnection* connection, IKX_PropertyList* list,
                                   IKX_Publisher* publisher, HWND parent)
    : CKXDS_KeyColumnsEditor(context, connection, list, publisher, parent) {
  // Both answers are read once and used by FillProperties: zero in the first makes a stored key
  // read-only, nonzero in the second adds the Clustered row.
  keyAlterable_ = DriverItem(connection, 197);
  clusteredSupported_ = DriverItem(connection, 279);
}

CKXDS_PKeyEditor::~CKXDS_PKeyEditor() { Clear(); }

STDMETHODIMP CKXDS_PKeyEditor::GetTitle(IKcString** title) {
  if (title == nullptr) return E_INVALIDARG;
  *title = nullptr;
  // The title is built from the rows, so a name typed but not yet saved already appears in it.
  // Before a load there is no table row and the call fails.
  if (tableName_ == nullptr) return E_FAIL;
  const std::wstring key = keyName_ != nullptr ? RowText(keyName_) : L"";
  *title = NewString(Title(kTitlePrimaryKey, ConnectionName(connection_), RowText(tableName_), key));
  return *title != nullptr ? S_OK : E_OUTOFMEMORY;
}

STDMETHODIMP CKXDS_PKeyEditor::LoadNew(const KX_DBNotice* request) {
  if (request == nullptr) return E_INVALIDARG;
  // The request's object is the table here, and the null key marks the key as new.
  return Refill([&] { FillProperties(static_cast<KcDbTable*>(request->object), nullptr); });
}

STDMETHODIMP CKXDS_PKeyEditor::Load(const KX_DBNotice* request) {
  if (request == nullptr) return E_INVALIDARG;
  auto* key = static_cast<KcDbPrimaryKey*>(request->object);
  return Refill([&] {
    // The request carries only the key, and the table is taken from it. A null object adds no
    // rows.
    if (key != nullptr) FillProperties(key->table, key);
  });
}

STDMETHODIMP CKXDS_PKeyEditor::SetReadOnly(int readOnly) { return ShowAgain(readOnly, KX_DBKIND_PRIMARY_KEY, key_); }

// Lets go of the editor's own row references before emptying the list, and forgets unsaved edits.
STDMETHODIMP CKXDS_PKeyEditor::Clear() {
  ReleaseRow(tableName_);
  ReleaseRow(keyName_);
  ReleaseRow(columns_);
  ReleaseRow(order_);
  ReleaseRow(clustered_);
  if (list_ != nullptr) list_->Clear();
  modified_ = 0;
  return S_OK;
}

void CKXDS_PKeyEditor::FillProperties(KcDbTable* table, KcDbPrimaryKey* key) {
  // A new key can be entered even where stored keys cannot be altered; only a read-only connection
  // blocks it.
  const bool readOnly = ReadOnly(connection_) || (key != nullptr && keyAlterable_ == 0);
  table_ = table;
  key_ = key;
  KcDbTransaction* t = Transaction(connection_);
  // The column choices and the order text below need the table's columns, so they are described
  // first if not yet loaded.
  if (table != nullptr && table->columns == nullptr && t != nullptr) KcDbDescribeTable(t, table, 1);

  tableName_ = AddRow(list_, L"TableName", L"DataType=String\tGroup=%s\tStyle=StaticText\tLabel=%s:", kLabelTable);
  if (table != nullptr) SetRowText(tableName_, InlineText(table->name, KC_DB_OBJECT_NAME_CHARS));
  // Where this row is not added, BuildKeyRecord takes the key's name from a label text instead.
  if (DriverItem(connection_, 212) != 0) {
    keyName_ = AddRow(list_, L"PrimaryKeyName",
                      readOnly ? L"DataType=String\tGroup=%s\tStyle=EditText\tLabel=%s:\tReadOnly=true"
                               : L"DataType=String\tGroup=%s\tStyle=EditText\tLabel=%s:",
                      kLabelPrimaryKey);
    if (key != nullptr) SetRowText(keyName_, InlineText(key->name, KC_DB_OBJECT_NAME_CHARS));
  }
  columns_ = AddRow(list_, L"PrimaryKey",
                    readOnly ? L"ReadOnly=true\tDataType=String\tGroup=%s\tStyle=MultiChoice\tLabel=%s:"
                             : L"DataType=String\tGroup=%s\tStyle=MultiChoice\tLabel=%s:",
                    kLabelColumns);
  FillColumnChoices(columns_, key != nullptr ? key->columnCount : 0, key != nullptr ? key->columns : nullptr, table);
  order_ = AddRow(list_, L"PkColOrder",
                  readOnly ? L"Style=Grid\tGroup=%s\tLabel=%s:\tLines=4\tUI=ReadOnly"
                           : L"Style=Grid\tGroup=%s\tLabel=%s:\tLines=4\tUI=DragOnly",
                  kLabelOrder);
  // Column numbers become names in key order: with columns id, Name, code, the numbers 3, 1 give
  // "{code,id}".
  if (key != nullptr) SetRowText(order_, OrderText(ColumnNames(t, table), key->columnCount, key->columns));
  if (clusteredSupported_ != 0) {
    clustered_ = AddRow(list_, L"Clustered", L"DataType=Boolean\tGroup=%s\tStyle=Boolean\tLabel=%s", kLabelClustered);
    if (clustered_ != nullptr) {
      // A new key starts clustered. For a stored key only the low byte counts, so 0x100 reads as
      // not clustered.
      if (key == nullptr) clustered_->SetValueAsBool(1);
      else if ((key->clustered & 0xFF) != 0) clustered_->SetValueAsBool(1);
      if (readOnly) clustered_->SetEnabled(0);
    }
  }
}

STDMETHODIMP CKXDS_PKeyEditor::OnPropertyChanged(IKX_Property* row) {
  if (row == nullptr) return E_INVALIDARG;
  if (row == keyName_) Publish(publisher_, nullptr, KX_DBN_TITLE_CHANGED, key_ != nullptr ? (void*)key_ : table_);
  if (row == columns_) SyncColumnOrder(columns_, order_);
  modified_ = 1;
  Publish(publisher_, nullptr, KX_DBN_MODIFIED, nullptr);
  return S_OK;
}

// Fills the record from the rows and has the statements prepared; running them is left to Save.
// Returns 0 after a refusal or a database error, and the caller then frees the record.
int CKXDS_PKeyEditor::BuildKeyRecord(KcDbPrimaryKey* record) {
  KcDbTransaction* t = Transaction(connection_);
  std::memset(record, 0, sizeof(*record));
  record->table = table_;
  if (keyName_ != nullptr) {
    const std::wstring name = RowText(keyName_);
    if (name.empty()) {
      Refuse(kNameRequired, kLabelPrimaryKey);
      return 0;
    }
    CopyName(record->name, name);
  } else {
    CopyName(record->name, LoadText(kLabelPrimaryKey).substr(0, 50));
  }
  const std::wstring user = UserName(connection_);
  if (!user.empty()) CopyName(record->userName, user);
  if (clustered_ != nullptr) record->clustered = RowBool(clustered_);
  // The key's columns come from the order row, not from the ticked columns, because their sequence
  // matters.
  if (!ReadOrderRow(order_, table_, record->columns, &record->columnCount)) {
    Refuse(kSelectColumns, kLabelPrimaryKey);
    return 0;
  }
  if (t == nullptr) return 0;
  // The old error is cleared first, since the code tested after the request must belong to this
  // request.
  KcDbResetError(t);
  t->requestArg3 = record;
  // The stored key travels beside the new record; it is null when the key is being created.
  t->hookError.pointer = key_;
  t->requestArg2 = parent_;
  t->ownerName = table_ != nullptr ? table_->owner : nullptr;
  t->requestCode = 206;
  KcDbRequestEx(t);
  if (t->errorCode < 0) {
    ReportDbError(context_, connection_, parent_);
    return 0;
  }
  return 1;
}

STDMETHODIMP CKXDS_PKeyEditor::Save(void** out) {
  KcDbTransaction* t = Transaction(connection_);
  if (modified_ == 0 || t == nullptr) {
    StatusText(context_, kIdle, 0);
    return E_FAIL;
  }
  // Allocated from the transaction's pool because a new key's record outlives this call as the
  // table's primary key.
  auto* record = static_cast<KcDbPrimaryKey*>(KcPoolAlloc(t->pool, sizeof(KcDbPrimaryKey), nullptr));
  if (record == nullptr) return E_OUTOFMEMORY;
  StatusText(context_, kSaving, 0);
  // The statements run only if the record was built. On failure the modified flag stays set, so
  // the user can correct the rows and save again.
  if (!BuildKeyRecord(record) || !RunStatements(t)) {
    KcPoolFree(t->pool, record);
    return E_FAIL;
  }
  modified_ = 0;
  KcDbPrimaryKey* previous = key_;
  if (previous != nullptr) {
    // The painter hears of the change while the previous record still holds the old key.
    PublishChange(KX_DBN_CHANGED, KX_DBKIND_PRIMARY_KEY, previous, record);
    // Copying into the existing record keeps pointers to it valid; the temporary one is then
    // freed.
    std::memcpy(previous, record, sizeof(*record));
    KcPoolFree(t->pool, record);
  } else {
    if (table_ != nullptr) {
      table_->primaryKey = record;
      table_->keyInfo = record->columnCount;
    }
    PublishChange(KX_DBN_CREATED, KX_DBKIND_PRIMARY_KEY, nullptr, record);
    KX_DBNotice request{connection_, KX_DBKIND_PRIMARY_KEY, 0, record, nullptr, 0};
    // Loading the stored record sets the editor's key, so the next save counts as a change and not
    // as a second creation.
    Load(&request);
    if (out != nullptr) *out = record;
  }
  StatusText(context_, kIdle, 0);
  KcDbResetError(t);
  return S_OK;
}

}  // namespace kxdb

using kxdb::CKXDS_PKeyEditor;

KXDBAPI IKX_DBObjectEditor* __stdcall CreatePKeyEditor(KX_DBPainterContext* context, IKX_DBConnection* connection,
                                                       IKX_PropertyList* list, IKX_Publisher* publisher, HWND parent) {
  return new (std::nothrow) CKXDS_PKeyEditor(context, connection, list, publisher, parent);
}
