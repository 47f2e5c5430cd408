// Database interface: the painter's extended-attribute catalogue (the caches of validation
// rules and display formats, the statements that write their rows, the catalogue's owner)
// and the metadata-type requests.

#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

#include "db_dialect.h"
#include "kxcommon/kc_hash.h"

namespace kxdb {

namespace {

// The key callback of the cache tables: a record is filed under the name it points to, so that
// text must stay allocated and unchanged for as long as the record is in a table.
const wchar_t* AttributeKey(const void* entry) { return static_cast<const KcDbAttribute*>(entry)->name; }

// Returns the slot by reference, so LoadCache can empty it and later store the new table through
// the same variable.
void*& CacheSlot(KcDbTransaction* t, bool formats) { return formats ? t->displayFormats : t->validationRules; }

// Empties a cache slot: the records the record's pool holds go with their texts.
void DropCache(KcDbTransaction* t, void*& slot) {
  auto* table = static_cast<KCHASH>(slot);
  // The slot is cleared before anything is freed, so the transaction never points at a table that
  // is being taken apart. Calling this again on an empty slot does nothing.
  slot = nullptr;
  if (table == nullptr) return;
  // The records are gathered first because the walk needs the table, and freed only after
  // KcHashDestroy because the table's keys are the names inside them. Freeing during the walk
  // would leave the table with dangling keys.
  std::vector<KcDbAttribute*> records;
  for (void* entry = KcHashFirst(table); entry != nullptr; entry = KcHashNext(table))
    records.push_back(static_cast<KcDbAttribute*>(entry));
  KcHashDestroy(table);
  for (KcDbAttribute* record : records) {
    // A record that does not belong to this pool is left alone together with its texts. Inside an
    // owned record each text is tested separately, so a text from elsewhere is not handed to
    // KcPoolFree.
    if (!KcPoolOwns(t->pool, record)) continue;
    for (wchar_t* text : {record->name, record->text, record->message})
      if (text != nullptr && KcPoolOwns(t->pool, text)) KcPoolFree(t->pool, text);
    KcPoolFree(t->pool, record);
  }
}

// One catalogue row in ordinary C++ storage. All rows are read into these before any pool record
// is made, so a failed read has no pool memory to undo.
struct Row {
  std::wstring name, text, message;
  uint32_t type = 0;
  uint32_t counter = 0;
  bool hasMessage = false;
};

// Goes through text so that the upper half of the unsigned range survives: 4294967295 would not
// fit a signed 32-bit read. Empty text, or text that does not start with a number, gives 0.
uint32_t UnsignedColumn(SQLHSTMT h, SQLUSMALLINT column) {
  const std::wstring text = ColumnText(h, column);
  return static_cast<uint32_t>(wcstoul(text.c_str(), nullptr, 10));
}

bool ReadCatalogRows(KcDbTransaction* t, State& s, bool formats, std::vector<Row>& rows) {
  OdbcHandle stmt = TemporaryStatement(t, s);
  if (!stmt) return false;
  auto h = static_cast<SQLHSTMT>(stmt.get());
  // Both queries put name, text, type and counter in columns 1 to 4, so the loop below can read
  // them by the same positions. Only the validation query has a fifth column, the message.
  const wchar_t* sql = formats ? L"SELECT kxf_name, kxf_frmt, kxf_type, kxf_cntr FROM kxcatfmt"
                               : L"SELECT kxv_name, kxv_vald, kxv_type, kxv_cntr, kxv_msg FROM kxcatvld";
  const SQLRETURN rc = kxsupport::OdbcExecDirect(h, sql, s.connection->utf8Text);
  if (rc != SQL_NO_DATA && !OdbcSucceeded(rc)) {
    SetOdbcError(t, SQL_HANDLE_STMT, h);
    return false;
  }
  for (;;) {
    const SQLRETURN fetched = SQLFetch(h);
    if (fetched == SQL_NO_DATA) break;
    if (!OdbcSucceeded(fetched)) {
      SetOdbcError(t, SQL_HANDLE_STMT, h);
      return false;
    }
    Row row;
    row.name = ColumnText(h, 1);
    // A row without a name could not be looked up or written back, so it is passed over rather
    // than treated as an error.
    if (row.name.empty()) continue;
    row.text = ColumnText(h, 2);
    row.type = UnsignedColumn(h, 3);
    row.counter = UnsignedColumn(h, 4);
    if (!formats) {
      row.message = ColumnText(h, 5);
      row.hasMessage = !row.message.empty();
    }
    rows.push_back(std::move(row));
  }
  return true;
}

// Builds a pool record from a row and gives it to the caller, who must free it and its texts if
// the table does not take it. A null message means the row had none; name and text are non-null on
// return.
KcDbAttribute* NewRecord(KcDbTransaction* t, const Row& row) {
  auto* record = static_cast<KcDbAttribute*>(KcPoolAlloc(t->pool, sizeof(KcDbAttribute), nullptr));
  if (record == nullptr) throw std::bad_alloc();
  std::memset(record, 0, sizeof(*record));
  record->name = PoolText(t, row.name);
  record->text = PoolText(t, row.text);
  record->message = row.hasMessage ? PoolText(t, row.message) : nullptr;
  record->type = row.type;
  record->counter = row.counter;
  // Any of the texts may be the one that failed, so those that were made are released along with
  // the record before throwing. The memset above guarantees that no pointer here is uninitialised.
  if (record->name == nullptr || record->text == nullptr || (row.hasMessage && record->message == nullptr)) {
    for (wchar_t* text : {record->name, record->text, record->message})
      if (text != nullptr) KcPoolFree(t->pool, text);
    KcPoolFree(t->pool, record);
    throw std::bad_alloc();
  }
  return record;
}

// Rebuilds one cache from its catalogue table. Returns 1 with an empty slot when the table is
// absent or has no rows, and 0 when there is no connection or the read fails. The old cache is
// dropped first, so after a failed read the slot is empty, not stale.
int LoadCache(KcDbTransaction* t, bool formats) {
  State* s = ConnectedState(t);
  if (s == nullptr) return 0;
  return Guard(t, [&]() -> int {
    ClearError(t);
    void*& slot = CacheSlot(t, formats);
    DropCache(t, slot);
    if (!HasCatalogTable(t, *s, formats ? L"kxcatfmt" : L"kxcatvld")) {
      // An absent catalogue table is a normal state, so whatever error the lookup may have left is
      // cleared before success is reported.
      ClearError(t);
      return 1;
    }
    std::vector<Row> rows;
    if (!ReadCatalogRows(t, *s, formats, rows)) return 0;
    if (rows.empty()) return 1;
    KCHASH table = KcHashCreate(259, AttributeKey, KC_HASH_NOCASE, 0, t->pool, nullptr);
    if (table == nullptr) throw std::bad_alloc();
    // Stored before it is filled, so that if a record cannot be allocated the table and the
    // records already in it can still be reached and released by DropCache.
    slot = table;
    for (const Row& row : rows) {
      // The table compares names without case and the first row wins: after "Price", a row named
      // "PRICE" is skipped.
      if (KcHashFind(table, row.name.c_str()) != nullptr) continue;
      KcDbAttribute* record = NewRecord(t, row);
      if (KcHashInsert(table, record) != 1) {
        for (wchar_t* text : {record->name, record->text, record->message})
          if (text != nullptr) KcPoolFree(t->pool, text);
        KcPoolFree(t->pool, record);
        throw std::bad_alloc();
      }
    }
    return 1;
  });
}

// The catalogue's owner: PostgreSQL's current schema; none elsewhere.
bool CatalogOwner(KcDbTransaction* t, State& s, std::wstring& owner) {
  owner.clear();
  // An empty owner with a true result means that no prefix is wanted; false is kept for a failed
  // query, with the error set.
  if (!IsPostgreSQL(s)) return true;
  OdbcHandle stmt = TemporaryStatement(t, s);
  if (!stmt) return false;
  auto h = static_cast<SQLHSTMT>(stmt.get());
  if (!OdbcSucceeded(kxsupport::OdbcExecDirect(h, L"SELECT current_schema()", s.connection->utf8Text))) {
    SetOdbcError(t, SQL_HANDLE_STMT, h);
    return false;
  }
  if (OdbcSucceeded(SQLFetch(h))) owner = ColumnText(h, 1);
  return true;
}

// Doubles single quotes and leaves the enclosing quotes to the caller: O'Neil becomes O''Neil.
// Null gives an empty text, so a missing message is written as '' and not as NULL.
std::wstring Literal(const wchar_t* text) {
  std::wstring out;
  for (const wchar_t* p = text ? text : L""; *p; ++p) {
    if (*p == L'\'') out += L'\'';
    out += *p;
  }
  return out;
}

std::wstring Number(unsigned long value) { return std::to_wstring(value); }

}  // namespace

// The statement that writes one catalogue row; the wording is the painter's catalogue
// writer's. `prefix` is the owner followed by "." or empty.
std::wstring CatalogStatement(const std::wstring& prefix, const KcDbAttribute& r, bool formats, int mode) {
  // Here mode 0 inserts, 1 deletes and any other value updates. This is not the numbering of the
  // request, where 1 saves and 2 deletes; WriteCatalog translates between them.
  const std::wstring name = Literal(r.name), text = Literal(r.text);
  if (formats) {
    switch (mode) {
      case 0:
        // The insert names no columns, so its values must follow the table's own column order. A
        // new row starts at counter 0 whatever the record holds.
        return L"insert into " + prefix + L"kxcatfmt values('" + name + L"', '" + text + L"', " + Number(r.type) +
               L", 0)";
      case 1:
        return L"delete from " + prefix + L"kxcatfmt where kxf_name = '" + name + L"' and kxf_cntr = " +
               Number(r.counter);
      default:
        // The counter works as an optimistic lock: a record read with counter 3 is written with
        // "kxf_cntr = 4" where the counter is still 3. If another writer has already raised it,
        // the statement matches no row.
        return L"update " + prefix + L"kxcatfmt set kxf_frmt = '" + text + L"', kxf_type = " + Number(r.type) +
               L" , kxf_cntr = " + Number(r.counter + 1UL) + L" where kxf_name = '" + name + L"' and  kxf_cntr = " +
               Number(r.counter) + L" ";
    }
  }
  const std::wstring message = Literal(r.message);
  switch (mode) {
    case 0:
      return L"insert into " + prefix + L"kxcatvld values('" + name + L"', '" + text + L"', " + Number(r.type) +
             L", 0,'" + message + L"')";
    case 1:
      return L"delete from " + prefix + L"kxcatvld where kxv_name = '" + name + L"' and kxv_cntr = " +
             Number(r.counter);
    default:
      return L"update " + prefix + L"kxcatvld set kxv_vald = '" + text + L"', kxv_type = " + Number(r.type) +
             L" , kxv_cntr = " + Number(r.counter + 1UL) + L" , kxv_msg = '" + message + L"' where kxv_name =  '" +
             name + L"' and  kxv_cntr =  " + Number(r.counter) + L" ";
  }
}

namespace {

bool WriteCatalog(KcDbTransaction* t, State& s) {
  auto* records = static_cast<KCLIST>(t->requestArg2);
  const bool formats = reinterpret_cast<intptr_t>(t->requestArg3) != 0;
  const intptr_t mode = reinterpret_cast<intptr_t>(t->requestArg4);
  if (records == nullptr || (mode != 1 && mode != 2)) {
    SetError(t, KC_DB_ERROR, L"The catalogue request needs a list of records and the mode 1 or 2.");
    return false;
  }
  std::wstring owner;
  if (!CatalogOwner(t, s, owner)) return false;
  std::wstring prefix;
  if (!owner.empty()) {
    auto quoted = QuotedName(t, owner);
    if (!quoted) return false;
    prefix = *quoted + L".";
  }
  // Everything that can be refused for the request as a whole, and the owner lookup, comes before
  // this call, so statements are started only for a usable request.
  if (!StartStatements(t)) return false;
  // Whether a saved row is inserted or updated is decided from the loaded cache, not from the
  // database. With no cache loaded, each saved record becomes an insert, so the matching load has
  // to come first.
  auto* cache = static_cast<KCHASH>(CacheSlot(t, formats));
  for (void* item = KcListFirst(records); item != nullptr; item = KcListNext(records)) {
    const auto* record = static_cast<const KcDbAttribute*>(item);
    if (record->name == nullptr || record->name[0] == L'\0') {
      SetError(t, KC_DB_ERROR, L"A catalogue row needs a name.");
      return false;
    }
    int statement = 1;  // delete
    if (mode == 1) statement = cache != nullptr && KcHashFind(cache, record->name) != nullptr ? 2 : 0;
    if (!QueueStatement(t, CatalogStatement(prefix, *record, formats, statement))) return false;
  }
  return true;
}

// What the driver tells of the `number`-th type of its list (request 252's order).
struct TypeFacts {
  int32_t sqlType = 0;
  int32_t columnSize = 0;
  int32_t maxScale = 0;
  bool takesLength = false;
};

bool FindType(KcDbTransaction* t, State& s, intptr_t number, TypeFacts& facts) {
  OdbcHandle stmt = TemporaryStatement(t, s);
  if (!stmt) return false;
  auto h = static_cast<SQLHSTMT>(stmt.get());
  if (!OdbcSucceeded(SQLGetTypeInfoW(h, SQL_ALL_TYPES))) {
    SetOdbcError(t, SQL_HANDLE_STMT, h);
    return false;
  }
  intptr_t at = 0;
  // Numbers count from 1 and rows with an empty type name are not counted: if the second row has
  // no name, number 2 means the third row. A number of 0 or less matches nothing and ends in the
  // error below.
  while (OdbcSucceeded(SQLFetch(h))) {
    if (ColumnText(h, 1).empty()) continue;
    if (++at != number) continue;
    facts.sqlType = ColumnNumber(h, 2);
    facts.columnSize = ColumnNumber(h, 3);
    // Column 6 of SQLGetTypeInfo is CREATE_PARAMS, the parameters a declaration accepts, such as a
    // length; when it is empty the type takes none. Column 15 is the maximum scale.
    facts.takesLength = !ColumnText(h, 6).empty();
    facts.maxScale = ColumnNumber(h, 15);
    return true;
  }
  SetError(t, KC_DB_ERROR, L"The database lists no such type.");
  return false;
}

bool TypeRequest(KcDbTransaction* t, State& s, int32_t code) {
  if (ConnectedState(t) == nullptr) return false;
  TypeFacts facts;
  if (!FindType(t, s, reinterpret_cast<intptr_t>(t->requestArg2), facts)) return false;
  switch (code) {
    case KC_DB_REQ_TYPE_DEFAULT_LENGTH:
      // A type declared without a length: its own size; one that takes a length: what a
      // declaration without one gives (one character or byte), numbers their precision.
      if (!facts.takesLength) t->answer.value = facts.columnSize;
      else if (facts.sqlType == SQL_DECIMAL || facts.sqlType == SQL_NUMERIC) t->answer.value = facts.columnSize;
      else t->answer.value = 1;
      break;
    case KC_DB_REQ_TYPE_MAX_LENGTH:
      t->answer.value = facts.columnSize;
      break;
    default:
      t->answer.value = facts.maxScale;
      break;
  }
  return true;
}

}  // namespace

void DropAttributeCaches(KcDbTransaction* t) {
  DropCache(t, t->validationRules);
  DropCache(t, t->displayFormats);
}

// Returns 1 when done, 0 on failure and -1 for a code that does not belong here, so a caller can
// tell an unknown request from a failed one.
int CatalogRequests(KcDbTransaction* t, State& s, int32_t code) {
  switch (code) {
    case KC_DB_REQ_CATALOG_OWNER: {
      if (ConnectedState(t) == nullptr) return 0;
      std::wstring owner;
      if (!CatalogOwner(t, s, owner)) return 0;
      if (owner.empty()) {
        // With no owner the previous answer text is released and both pointers are cleared
        // together, so the caller gets null rather than the text of an earlier request.
        if (t->answerText != nullptr) KcPoolFree(t->pool, t->answerText);
        t->answerText = nullptr;
        t->answer.pointer = nullptr;
      } else {
        SetAnswerText(t, owner);
      }
      return 1;
    }
    case KC_DB_REQ_CATALOG_WRITE:
      if (ConnectedState(t) == nullptr) return 0;
      return WriteCatalog(t, s) ? 1 : 0;
    case KC_DB_REQ_TYPE_DEFAULT_LENGTH:
    case KC_DB_REQ_TYPE_MAX_LENGTH:
    case KC_DB_REQ_TYPE_MAX_SCALE:
      return TypeRequest(t, s, code) ? 1 : 0;
    default:
      return -1;
  }
}

}  // namespace kxdb

KCAPI int KcDbLoadValidationRules(KcDbTransaction* t) { return kxdb::LoadCache(t, false); }
KCAPI int KcDbLoadFormatCache(KcDbTransaction* t) { return kxdb::LoadCache(t, true); }
