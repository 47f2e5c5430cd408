// The table commands of the database painter: a new table, an alter or column command on
// a table, and the drop of a table or view with its catalogue rows.
#include <cwchar>

#include "base/db_support.h"
#include "tables/table_node.h"

namespace kxdb {

namespace {

// Carries out the table commands of the painter. New-table and column commands go out as notices
// once a details view has answered, while a drop is handled here from the question to the commit.
// DropTable prepares its statements on the connection's transaction, runs them through
// PDT_ExecuteDBIRequest and has the table manager remove the table. Two driver items read in the
// constructor decide whether transactions are used and whether the drop runs ahead of the
// catalogue rows.
constexpr UINT kAskDropView = 8324, kAskDropTable = 8325, kCannotDropSystem = 5746;

// Notice 294 for the object details view: whether the painter answered.
bool DetailsViewAnswers(IKX_Publisher* publisher, IKX_Subscriber* sender, HWND window) {
  KX_DBPainterRequest request = {KX_DBVIEW_COLUMNS, nullptr, window, nullptr};
  return Publish(publisher, sender, KX_DBN_REQUEST, &request) != 0;
}

// The request arguments of the drop requests: the list, the owner and the window.
void PlaceArguments(KcDbTransaction* t, KCLIST list, wchar_t* owner, HWND window) {
  t->requestArg3 = list;
  t->ownerName = owner;
  t->requestArg2 = window;
  t->requestArg4 = nullptr;
  t->hookError.value = 0;
}

int Request(KcDbTransaction* t, int32_t code) {
  t->requestCode = code;
  return KcDbRequest(t);
}

// KC_DB_NO_ROW does not count as a failure, so a statement that finds no rows does not undo the
// drop.
bool Failed(KcDbTransaction* t) { return t->errorCode != KC_DB_OK && t->errorCode != KC_DB_NO_ROW; }

}  // namespace

TableActions::TableActions(KX_DBPainterContext* context, IKX_DBConnection* connection, IKX_Publisher* publisher,
                           HWND parent)
    : connection_(connection), publisher_(publisher), context_(context), parent_(parent) {
  if (connection_) {
    connection_->AddRef();
    // A connection without this interface leaves tableManager_ null, so the calls through it are
    // guarded.
    connection_->QueryInterface(IID_IKX_TableManager, reinterpret_cast<void**>(&tableManager_));
  }
  if (publisher_) publisher_->AddRef();
  transactionalDdl_ = DriverItem(connection_, 132);
  immediateDrop_ = DriverItem(connection_, 337);
}

TableActions::~TableActions() {
  if (tableManager_) tableManager_->Release();
  if (publisher_) publisher_->Release();
  if (connection_) connection_->Release();
}

HRESULT TableActions::RequestNewTable(IKX_Subscriber* sender, int mode) {
  WaitCursor wait;
  if (DetailsViewAnswers(publisher_, sender, parent_)) {
    KX_DBNotice notice = {connection_, mode ? KX_DBKIND_TEMP_TABLE : KX_DBKIND_TABLE, 0, nullptr, nullptr, 0};
    Publish(publisher_, sender, KX_DBN_NEW_TABLE, &notice);
  }
  return S_OK;
}

HRESULT TableActions::RequestTableAction(IKX_Subscriber* sender, KcDbTable* table, int command, const wchar_t* column) {
  WaitCursor wait;
  if (!table) return S_OK;
  if (!DetailsViewAnswers(publisher_, sender, parent_)) return S_OK;
  // A table whose columns are not loaded is described before it goes into the notice. The call
  // gets the address of the pointer and may change it.
  if (tableManager_ && !table->columns) tableManager_->DescribeTable(0, &table);
  uint32_t code = 0;
  switch (command) {
    case 0:
      code = KX_DBN_ALTER_TABLE;
      break;
    case 1694:
      code = KX_DBN_NEW_COLUMN;
      break;
    case 8346:
      // Editing or dropping needs a column; without one the code stays 0 and no notice goes out.
      code = column ? KX_DBN_EDIT_COLUMN : 0;
      break;
    case 8350:
      code = column ? KX_DBN_DROP_COLUMN : 0;
      break;
    default:
      break;
  }
  if (!code) return S_OK;
  IKcString* name = command == 0 ? nullptr : (column ? NewString(column) : nullptr);
  KX_DBNotice notice = {connection_, KX_DBKIND_TABLE, 0, table, name, 0};
  Publish(publisher_, sender, code, &notice);
  if (name) name->Release();
  return S_OK;
}

// A system table and a declined question both end in E_FAIL with *deleted at 0. After that,
// removed decides the result: when an immediate drop has gone through and the catalogue step then
// fails, the error is reported but the method still returns S_OK, because the table is gone.
HRESULT TableActions::DropTable(IKX_Subscriber* sender, KcDbTable* table, int* deleted) {
  if (!deleted || !table) return E_INVALIDARG;
  *deleted = 0;
  if (table->system) {
    StatusText(context_, kCannotDropSystem, SY_STATUS_ERROR);
    MessageBeep(MB_ICONHAND);
    return E_FAIL;
  }
  const std::wstring name(table->name, wcsnlen(table->name, KC_DB_OBJECT_NAME_CHARS));
  if (!AskDrop(context_, parent_, FormatText(table->view ? kAskDropView : kAskDropTable, name.c_str()))) return E_FAIL;

  KcDbTransaction* t = Transaction(connection_);
  if (!t) return E_FAIL;
  WaitCursor wait;
  KCLIST list = KcListCreate(context_ ? context_->pool : t->pool, context_ ? context_->subPool : nullptr);
  if (!list || !KcListAppend(list, table)) {
    if (list) KcListDestroy(list);
    return E_OUTOFMEMORY;
  }
  const bool transactional = transactionalDdl_ != 0;
  const bool immediate = immediateDrop_ != 0;
  KcDbResetError(t);
  // An immediate drop starts without this transaction; the one for its catalogue rows begins after
  // the drop has succeeded.
  if (transactional && !immediate) BeginIfTransactional(t, 1);

  HRESULT status = S_OK;
  bool removed = false;
  const int askCode = table->view ? 338 : 318;
  // Asks the driver whether it takes the list form: a successful request with a nonzero answer
  // selects 324, anything else 148. The reset that follows keeps a refused question from counting
  // as a failed drop.
  const bool listForm = Request(t, askCode) && t->answer.value != 0;
  KcDbResetError(t);
  PlaceArguments(t, list, table->owner, parent_);
  Request(t, listForm ? 324 : 148);
  if (Failed(t)) {
    // The error is reported before the rollback, while the transaction still holds it.
    ReportDbError(context_, connection_, parent_);
    if (transactional && !immediate) RollbackIfTransactional(t, 1);
    status = E_FAIL;
  }

  if (SUCCEEDED(status) && immediate) {
    // The drop runs on its own; the catalogue rows follow only when it succeeded.
    PDT_ExecuteDBIRequest(publisher_, connection_, context_, parent_);
    if (Failed(t)) {
      ReportDbError(context_, connection_, parent_);
      status = E_FAIL;
    } else {
      CommitIfTransactional(t, transactionalDdl_);
      if (tableManager_) tableManager_->RemoveTable(sender, table);
      removed = true;
    }
    KcDbResetError(t);
    if (transactional && SUCCEEDED(status)) BeginIfTransactional(t, 1);
  }

  if (SUCCEEDED(status)) {
    int32_t noCatalog = 0;
    if (connection_) connection_->IsNoCatalog(&noCatalog);
    if (!noCatalog) {
      PlaceArguments(t, list, table->owner, parent_);
      t->requestCode = 60;
      KcDbRequestEx(t);
      if (Failed(t)) {
        ReportDbError(context_, connection_, parent_);
        RollbackIfTransactional(t, transactionalDdl_);
        status = E_FAIL;
      }
    }
  }
  if (SUCCEEDED(status)) {
    // Without immediate drop, this one call runs the drop and the catalogue statements together,
    // so a failure rolls both back. With it, the drop has already been committed above.
    PDT_ExecuteDBIRequest(publisher_, connection_, context_, parent_);
    if (Failed(t)) {
      ReportDbError(context_, connection_, parent_);
      RollbackIfTransactional(t, transactionalDdl_);
      status = E_FAIL;
    } else {
      CommitIfTransactional(t, transactionalDdl_);
      // removed is already true after an immediate drop, which keeps the table manager from being
      // told twice.
      if (!removed && tableManager_) tableManager_->RemoveTable(sender, table);
      removed = true;
    }
  }
  // A statement that was not run does not stay for the next request.
  if (t->statementList) {
    KcListDestroyWithItems(t->statementList);
    t->statementList = nullptr;
  }
  // The transaction outlives this call, so its pointers to the list and the window are cleared
  // before the list is destroyed.
  PlaceArguments(t, nullptr, nullptr, nullptr);
  KcDbResetError(t);
  KcListDestroy(list);
  *deleted = removed ? 1 : 0;
  return removed ? S_OK : E_FAIL;
}

}  // namespace kxdb
