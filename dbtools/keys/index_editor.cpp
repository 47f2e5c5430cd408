// The index editor: table, owner, name, columns and their order, and the unique, ascending
// and clustered options. A save drops the old index and creates the new one, or renames it
// in place when only the name of an index the database can rename changed.

#include <cstring>
#include <new>

#include "base/db_support.h"
#include "keys/key_columns.h"
#include "keys/key_editors.h"

namespace kxdb {

using namespace keys;

// Clear releases the row references and empties the property list, so an editor that goes away
// leaves no rows behind.
CKXDS_IndexEditor::~CKXDS_IndexEditor() { Clear(); }

STDMETHODIMP CKXDS_IndexEditor::GetTitle(IKcString** title) {
  if (title == nullptr) return E_INVALIDARG;
  *title = nullptr;
  // Both rows exist only after a fill that was given a table; before that, or after Clear, no
  // title can be built and *title stays null.
  if (indexName_ == nullptr || tableName_ == nullptr) return E_FAIL;
  *title = NewString(Title(kTitleIndex, ConnectionName(connection_), RowText(tableName_), RowText(indexName_)));
  return *title != nullptr ? S_OK : E_OUTOFMEMORY;
}

STDMETHODIMP CKXDS_IndexEditor::LoadNew(const KX_DBNotice* request) {
  if (request == nullptr) return E_INVALIDARG;
  // A null object means no table: FillProperties then leaves out the table row and the column
  // choices. The null index passed here is what later makes Save create rather than replace.
  return Refill([&] { FillProperties(static_cast<KcDbTable*>(request->object), nullptr); });
}

STDMETHODIMP CKXDS_IndexEditor::Load(const KX_DBNotice* request) {
  if (request == nullptr) return E_INVALIDARG;
  auto* index = static_cast<KcDbIndex*>(request->object);
  return Refill([&] {
    if (index != nullptr) FillProperties(index->table, index);
  });
}

// Load rebuilds the rows from index_, so edits not yet saved are dropped.
STDMETHODIMP CKXDS_IndexEditor::SetReadOnly(int readOnly) { return ShowAgain(readOnly, KX_DBKIND_INDEX, index_); }

// Drops the editor's own row references as well as the list's rows, and resets both edit flags.
// index_ and table_ are kept; FillProperties sets them at the next fill.
STDMETHODIMP CKXDS_IndexEditor::Clear() {
  ReleaseRow(indexName_);
  ReleaseRow(tableName_);
  ReleaseRow(owner_);
  ReleaseRow(unique_);
  ReleaseRow(ascending_);
  ReleaseRow(clustered_);
  ReleaseRow(columns_);
  ReleaseRow(order_);
  if (list_ != nullptr) list_->Clear();
  modified_ = 0;
  changed_ = 0;
  return S_OK;
}

// Builds the rows from index, or with the defaults of a new index when it is null. A row the list
// refuses is null, which SetRowText ignores and the direct calls on rows test for.
void CKXDS_IndexEditor::FillProperties(KcDbTable* table, KcDbIndex* index) {
  const bool readOnly = ReadOnly(connection_) || (index != nullptr && index->notEditable != 0);
  index_ = index;
  table_ = table;
  const std::wstring user = UserName(connection_);
  KcDbTransaction* t = Transaction(connection_);
  if (table != nullptr && table->columns == nullptr && t != nullptr) KcDbDescribeTable(t, table, 1);

  if (table != nullptr) {
    tableName_ = AddRow(list_, L"TableName", L"DataType=String\tGroup=%s\tStyle=EditText\tReadOnly=true\tLabel=%s:",
                        kLabelTable);
    SetRowText(tableName_, DisplayName(table, user, true));
  }
  owner_ = AddRow(list_, L"IndexCreator", L"DataType=String\tGroup=%s\tStyle=EditText\tReadOnly=true\tLabel=%s:",
                  kLabelOwner);
  SetRowText(owner_, index != nullptr ? InlineText(index->owner, 128) : user);
  indexName_ = AddRow(list_, L"IndexName",
                      readOnly ? L"DataType=String\tGroup=%s\tStyle=EditText\tReadOnly=true\tLabel=%s:"
                               : L"DataType=String\tGroup=%s\tStyle=EditText\tLabel=%s:",
                      kLabelIndex);
  if (index != nullptr) SetRowText(indexName_, InlineText(index->name, KC_DB_OBJECT_NAME_CHARS));
  columns_ = AddRow(list_, L"IndexCols", L"DataType=String\tGroup=%s\tStyle=MultiChoice\tLabel=%s:", kLabelColumns);
  if (table != nullptr)
    FillColumnChoices(columns_, index != nullptr ? index->columnCount : 0, index != nullptr ? index->columns : nullptr,
                      table);
  if (readOnly && columns_ != nullptr) columns_->SetEnabled(0);
  order_ = AddRow(list_, L"IndexOrderCols", L"Style=Grid\tGroup=%s\tLabel=%s:\tLines=4\tUI=DragOnly", kLabelOrder);
  // The stored numbers are 1-based positions among the table's columns: with columns id, name,
  // city and numbers 3, 1 the grid shows {city,id}.
  if (index != nullptr && table != nullptr)
    SetRowText(order_, OrderText(ColumnNames(t, table), index->columnCount, index->columns));
  if (readOnly && order_ != nullptr) order_->SetEnabled(0);
  unique_ = AddRow(list_, L"IndexType", L"DataType=Boolean\tGroup=%s\tStyle=Boolean\tLabel=%s", kLabelUnique);
  if (unique_ != nullptr) {
    // A new index starts out unique, and ascending below, but not clustered; an existing one shows
    // its own flags.
    if (index == nullptr || index->unique != 0) unique_->SetValueAsBool(1);
    if (readOnly) unique_->SetEnabled(0);
  }
  // Without driver item 133 ascending_ stays null, which BuildIndexRecord takes as ascending.
  // Without item 81 clustered_ stays null and a rebuilt record keeps a clustered flag of zero.
  if (DriverItem(connection_, 133) != 0) {
    ascending_ = AddRow(list_, L"IndexOrder", L"DataType=Boolean\tGroup=%s\tStyle=Boolean\tLabel=%s", kLabelAscending);
    if (ascending_ != nullptr) {
      if (index == nullptr || index->ascending != 0) ascending_->SetValueAsBool(1);
      if (readOnly) ascending_->SetEnabled(0);
    }
  }
  if (DriverItem(connection_, 81) != 0) {
    clustered_ = AddRow(list_, L"Clustered", L"DataType=String\tGroup=%s\tStyle=Boolean\tLabel=%s", kLabelClustered);
    if (clustered_ != nullptr) {
      if (index != nullptr && index->clustered != 0) clustered_->SetValueAsBool(1);
      if (readOnly) clustered_->SetEnabled(0);
    }
  }
}

STDMETHODIMP CKXDS_IndexEditor::OnPropertyChanged(IKX_Property* row) {
  if (row == nullptr) return E_INVALIDARG;
  // A name edit leaves changed_ alone, which is what lets BuildIndexRecord choose the rename. An
  // edit of another row sets it, so an existing index is then dropped and created again.
  if (row == indexName_) {
    Publish(publisher_, nullptr, KX_DBN_TITLE_CHANGED, index_ != nullptr ? (void*)index_ : table_);
  } else {
    // The save reads the columns from the order grid, so a tick has to be carried over to it.
    if (row == columns_) SyncColumnOrder(columns_, order_);
    changed_ = 1;
  }
  modified_ = 1;
  Publish(publisher_, nullptr, KX_DBN_MODIFIED, nullptr);
  return S_OK;
}

namespace {

// The arguments of the table-list requests: the one-entry table list, the owner, the window.
void TableListArguments(KcDbTransaction* t, KCLIST tables, wchar_t* owner, HWND window) {
  t->requestArg3 = tables;
  t->ownerName = owner;
  t->requestArg2 = window;
}

}  // namespace

// Fills record from the rows and has the database interface write the statements, which Save runs
// afterwards. It takes one of three paths: rename in place, drop and create for an existing index,
// or create alone for a new one. Returns 1 when the record is ready, else 0.
int CKXDS_IndexEditor::BuildIndexRecord(KcDbIndex* record) {
  KcDbTransaction* t = Transaction(connection_);
  if (t == nullptr) return 0;
  KcDbResetError(t);
  // What an earlier request left unrun is not run with this save.
  if (t->statementList != nullptr) {
    KcListDestroyWithItems(t->statementList);
    t->statementList = nullptr;
  }
  std::memset(record, 0, sizeof(*record));
  record->table = table_;

  // The table as the requests see it: its name, owner, columns and the index list of the
  // index at hand.
  KcDbTable scratch;
  std::memset(&scratch, 0, sizeof(scratch));
  if (table_ != nullptr) {
    CopyName(scratch.name, InlineText(table_->name, KC_DB_OBJECT_NAME_CHARS));
    scratch.owner = table_->owner;
    scratch.columns = table_->columns;
  }
  KCLIST tables = KcListCreate(context_->pool, nullptr);
  KCLIST indexes = KcListCreate(context_->pool, nullptr);
  if (tables == nullptr || indexes == nullptr) {
    if (tables != nullptr) KcListDestroy(tables);
    if (indexes != nullptr) KcListDestroy(indexes);
    return 0;
  }
  scratch.indexes = indexes;
  KcListAppend(tables, &scratch);
  wchar_t* owner = table_ != nullptr ? table_->owner : nullptr;
  int result = 0;
  // Each return below goes through here. The lists are destroyed without their items, because
  // those are the local scratch table and records owned elsewhere. requestArg3 is cleared so that
  // the transaction keeps no pointer to a destroyed list.
  auto done = [&](int value) {
    KcListDestroy(tables);
    KcListDestroy(indexes);
    t->requestArg3 = nullptr;
    return value;
  };

  // Changing the name and also clearing the unique option sets changed_, so even a renamable index
  // is then dropped and created again.
  const bool rename = index_ != nullptr && index_->renamable != 0 && changed_ == 0;
  if (index_ != nullptr && !rename) {
    KcListAppend(indexes, index_);
    t->requestCode = 332;
    KcDbRequest(t);
    // The answer is copied before the next request can overwrite it. It selects 331 through
    // KcDbRequest or 145 through KcDbRequestEx; the create below chooses between 329 and 140 in
    // the same way.
    const int32_t tableForm = t->answer.value;
    if (t->errorCode < 0) {
      ReportDbError(context_, connection_, parent_);
      return done(0);
    }
    TableListArguments(t, tables, owner, parent_);
    if (tableForm != 0) {
      t->requestCode = 331;
      KcDbRequest(t);
    } else {
      t->hookError.pointer = nullptr;
      t->requestCode = 145;
      KcDbRequestEx(t);
    }
    if (t->errorCode < 0) {
      ReportDbError(context_, connection_, parent_);
      return done(0);
    }
    // The old index leaves the list before the new record joins it, or the create request would be
    // given both. Only the entry goes: index_ is still read below and overwritten by Save.
    KcListFirst(indexes);
    KcListRemoveCurrent(indexes);
  }

  // CopyName's own limit is that of object names, so the cut to 127 characters keeps the
  // terminator within the 128 characters FillProperties reads back.
  CopyName(record->owner, RowText(owner_).substr(0, 127));
  const std::wstring name = RowText(indexName_);
  // The drop may already have been requested here, but returning 0 keeps Save from running it, and
  // the next build discards what is left in statementList.
  if (name.empty()) {
    Refuse(kNameRequired, kLabelIndex);
    return done(0);
  }
  if (rename) {
    // Starting from a full copy keeps the columns, owner and flags of the old record; only the
    // name comes from the rows.
    std::memcpy(record, index_, sizeof(*record));
    CopyName(record->name, name);
    // The same name again: nothing to rename.
    if (InlineText(index_->name, KC_DB_OBJECT_NAME_CHARS) == InlineText(record->name, KC_DB_OBJECT_NAME_CHARS))
      return done(1);
    t->requestArg3 = index_;
    t->requestArg4 = record;
    t->requestArg2 = parent_;
    t->requestCode = 389;
    KcDbRequestEx(t);
    t->requestArg4 = nullptr;
    if (t->errorCode < 0) {
      ReportDbError(context_, connection_, parent_);
      return done(0);
    }
    return done(1);
  }

  CopyName(record->name, name);
  // The order grid, not the choice list, supplies the columns, so the record gets them in key
  // order. The count is 0 when the grid holds none.
  ReadOrderRow(order_, table_, record->columns, &record->columnCount);
  // Without the option the index ascends, as the database makes it by default.
  record->ascending = ascending_ != nullptr ? RowBool(ascending_) : 1;
  if (unique_ != nullptr) record->unique = RowBool(unique_);
  if (clustered_ != nullptr) record->clustered = RowBool(clustered_);
  // What the database can do with the index stays with it.
  if (index_ != nullptr) record->renamable = index_->renamable;
  KcListAppend(indexes, record);
  t->requestCode = 330;
  KcDbRequest(t);
  const int32_t tableForm = t->answer.value;
  TableListArguments(t, tables, owner, parent_);
  if (tableForm != 0) {
    t->requestCode = 329;
    KcDbRequest(t);
  } else {
    t->hookError.pointer = nullptr;
    t->requestCode = 140;
    KcDbRequestEx(t);
  }
  if (t->errorCode < 0) {
    ReportDbError(context_, connection_, parent_);
    return done(0);
  }
  result = 1;
  return done(result);
}

// The statements run before any shared record is touched, so a failed save changes neither index_
// nor the table's index list, and modified_ stays set.
STDMETHODIMP CKXDS_IndexEditor::Save(void** out) {
  KcDbTransaction* t = Transaction(connection_);
  if (modified_ == 0 || t == nullptr) return E_FAIL;
  // Pool memory is used because the record of a new index outlives this call: it joins the table's
  // index list and becomes index_.
  auto* record = static_cast<KcDbIndex*>(KcPoolAlloc(t->pool, sizeof(KcDbIndex), nullptr));
  if (record == nullptr) return E_OUTOFMEMORY;
  StatusText(context_, kSaving, 0);
  if (!BuildIndexRecord(record) || !RunStatements(t)) {
    KcPoolFree(t->pool, record);
    return E_FAIL;
  }
  modified_ = 0;
  KcDbIndex* previous = index_;
  if (previous != nullptr) {
    // The old record is overwritten in place, so existing pointers to it stay valid and show the
    // new values. record is freed only after the notice that carries it.
    std::memcpy(previous, record, sizeof(*record));
    PublishChange(KX_DBN_CHANGED, KX_DBKIND_INDEX, previous, record);
    KcPoolFree(t->pool, record);
  } else {
    if (table_ != nullptr) {
      if (table_->indexes == nullptr) table_->indexes = KcListCreate(t->pool, nullptr);
      if (table_->indexes != nullptr) KcListAppend(table_->indexes, record);
    }
    PublishChange(KX_DBN_CREATED, KX_DBKIND_INDEX, nullptr, record);
    // Load makes the new record index_, so the next save renames or replaces this index instead of
    // creating another.
    KX_DBNotice request{connection_, KX_DBKIND_INDEX, 0, record, nullptr, 0};
    Load(&request);
    if (out != nullptr) *out = record;
  }
  StatusText(context_, kIdle, 0);
  KcDbResetError(t);
  return S_OK;
}

}  // namespace kxdb

using kxdb::CKXDS_IndexEditor;

KXDBAPI IKX_DBObjectEditor* __stdcall CreateIndexEditor(KX_DBPainterContext* context, IKX_DBConnection* connection,
                                                        IKX_PropertyList* list, IKX_Publisher* publisher, HWND parent) {
  // The allocation does not throw; the caller gets null when memory runs out.
  return new (std::nothrow) CKXDS_IndexEditor(context, connection, list, publisher, parent);
}
