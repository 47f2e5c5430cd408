// Database interface: the statement-writing requests of the painter's keys and indexes.
//
//   330  which form the index creation takes: answer 1, the table-list form (329)
//   329  creates the indexes of the tables of a table list (requestArg3), appended to
//        the statements already queued (the drop of the old index comes first); an
//        index whose ascending flag is 0 descends on every column
//   140  the same in the generic form (hookError 0)
//   389  renames an index in place (requestArg3 the old record, requestArg4 the new):
//        PostgreSQL's ALTER INDEX ... RENAME TO; SQLite renames none and refuses
//   206  sets a table's primary key (requestArg3 the new key, hookError the previous
//        one, either null): the previous constraint dropped, the new one added
//   209  sets a table's foreign keys (requestArg3 the new list, hookError the current
//        one): keys gone from the list or replaced by another record are dropped, keys
//        new to it are added with their delete rule
//
// SQLite can neither add nor drop a table's constraints: 206 and 209 refuse there with a
// message that says so, and nothing is queued.

#include <cwchar>
#include <string>
#include <vector>

#include "db_dialect.h"

namespace kxdb {

namespace {

// The n-th (1-based) column of a table's column list, or null.
const KcDbTableColumn* ColumnAt(const KcDbTable* table, int32_t number) {
  if (table == nullptr || table->columns == nullptr || number < 1) return nullptr;
  int32_t at = 0;
  for (void* item = KcListFirst(table->columns); item != nullptr; item = KcListNext(table->columns))
    if (++at == number) return static_cast<const KcDbTableColumn*>(item);
  return nullptr;
}

std::wstring Inline(const wchar_t* text, size_t capacity) {
  size_t n = 0;
  while (n < capacity && text[n] != L'\0') ++n;
  return std::wstring(text, n);
}

// "(a, b DESC, ...)" of a key or index's column numbers; nullopt with the error set for a
// key without columns or a number the table does not have.
std::optional<std::wstring> ColumnList(KcDbTransaction* t, const KcDbTable* table, const std::wstring& object,
                                       int32_t count, const int32_t* numbers, bool descending) {
  if (count <= 0) {
    SetError(t, KC_DB_ERROR, object + L" has no columns.");
    return std::nullopt;
  }
  if (count > KC_DB_KEY_COLUMNS) count = KC_DB_KEY_COLUMNS;
  std::wstring out = L"(";
  for (int32_t i = 0; i < count; ++i) {
    const KcDbTableColumn* column = ColumnAt(table, numbers[i]);
    if (column == nullptr || column->name == nullptr) {
      SetError(t, KC_DB_ERROR,
               object + L" names column " + std::to_wstring(numbers[i]) + L", which its table does not have.");
      return std::nullopt;
    }
    auto name = QuotedName(t, column->name);
    if (!name) return std::nullopt;
    if (i > 0) out += L", ";
    out += *name;
    if (descending) out += L" DESC";
  }
  return out + L")";
}

std::optional<std::wstring> TableName(KcDbTransaction* t, const KcDbTable* table, const wchar_t* owner) {
  if (table == nullptr) {
    SetError(t, KC_DB_ERROR, L"The request names no table.");
    return std::nullopt;
  }
  const wchar_t* schema = table->owner != nullptr && *table->owner != L'\0' ? table->owner : owner;
  return Qualified(t, schema != nullptr ? schema : L"", Inline(table->name, KC_DB_OBJECT_NAME_CHARS));
}

// CREATE [UNIQUE] INDEX name ON table (columns): the index is made in its table's schema.
bool QueueCreateIndex(KcDbTransaction* t, State& s, const KcDbTable* table, const KcDbIndex* index,
                      const wchar_t* owner) {
  const std::wstring indexName = Inline(index->name, KC_DB_OBJECT_NAME_CHARS);
  auto name = QuotedName(t, indexName);
  if (!name) return false;
  auto on = TableName(t, table, owner);
  if (!on) return false;
  (void)s;
  const bool descending = index->ascending == 0;
  auto columns = ColumnList(t, table, L"The index " + indexName, index->columnCount, index->columns, descending);
  if (!columns) return false;
  return QueueStatement(t, std::wstring(L"CREATE ") + (index->unique ? L"UNIQUE " : L"") + L"INDEX " + *name + L" ON " +
                               *on + L" " + *columns);
}

// Requests 329 and 140: every index of every table of the list.
int CreateIndexes(KcDbTransaction* t, State& s) {
  auto tables = static_cast<KCLIST>(t->requestArg3);
  if (tables == nullptr) {
    SetError(t, KC_DB_ERROR, L"The index request names no table list.");
    return 0;
  }
  // The positions of KcListFirst/Next belong to the list: the tables are taken first.
  std::vector<const KcDbTable*> list;
  for (void* item = KcListFirst(tables); item != nullptr; item = KcListNext(tables))
    list.push_back(static_cast<const KcDbTable*>(item));
  for (const KcDbTable* table : list) {
    if (table == nullptr || table->indexes == nullptr) continue;
    std::vector<const KcDbIndex*> indexes;
    for (void* item = KcListFirst(table->indexes); item != nullptr; item = KcListNext(table->indexes))
      indexes.push_back(static_cast<const KcDbIndex*>(item));
    for (const KcDbIndex* index : indexes)
      if (index != nullptr && !QueueCreateIndex(t, s, table, index, t->ownerName)) return 0;
  }
  return 1;
}

// Request 389: the index keeps its columns and takes the new record's name.
int RenameIndex(KcDbTransaction* t, State& s) {
  const auto* previous = static_cast<const KcDbIndex*>(t->requestArg3);
  const auto* renamed = static_cast<const KcDbIndex*>(t->requestArg4);
  if (previous == nullptr || renamed == nullptr) {
    SetError(t, KC_DB_ERROR, L"The rename request names no index.");
    return 0;
  }
  if (!IsPostgreSQL(s)) {
    SetError(t, KC_DB_ERROR, L"SQLite cannot rename an index in place: it is dropped and created again.");
    return 0;
  }
  const KcDbTable* table = previous->table;
  std::wstring schema = table != nullptr && table->owner != nullptr ? table->owner : L"";
  if (schema.empty()) schema = Inline(previous->owner, 128);
  auto from = Qualified(t, schema, Inline(previous->name, KC_DB_OBJECT_NAME_CHARS));
  if (!from) return 0;
  auto to = QuotedName(t, Inline(renamed->name, KC_DB_OBJECT_NAME_CHARS));
  if (!to) return 0;
  if (!StartStatements(t)) return 0;
  return QueueStatement(t, L"ALTER INDEX " + *from + L" RENAME TO " + *to) ? 1 : 0;
}

bool RefuseConstraints(KcDbTransaction* t, State& s, const wchar_t* what) {
  if (IsPostgreSQL(s)) return false;
  SetError(t, KC_DB_ERROR,
           std::wstring(L"SQLite cannot ") + what +
               L" of an existing table; the table would have to be created again with its keys.");
  return true;
}

std::optional<std::wstring> DropConstraint(KcDbTransaction* t, const std::wstring& table, const wchar_t* name,
                                           const wchar_t* what) {
  const std::wstring constraint = Inline(name, KC_DB_OBJECT_NAME_CHARS);
  if (constraint.empty()) {
    SetError(t, KC_DB_ERROR, std::wstring(L"The ") + what + L" to be dropped has no name.");
    return std::nullopt;
  }
  auto quoted = QuotedName(t, constraint);
  if (!quoted) return std::nullopt;
  return L"ALTER TABLE " + table + L" DROP CONSTRAINT " + *quoted;
}

// Request 206.
int SetPrimaryKey(KcDbTransaction* t, State& s) {
  const auto* key = static_cast<const KcDbPrimaryKey*>(t->requestArg3);
  const auto* previous = static_cast<const KcDbPrimaryKey*>(t->hookError.pointer);
  if (key == nullptr && previous == nullptr) {
    SetError(t, KC_DB_ERROR, L"The primary-key request names no key.");
    return 0;
  }
  if (RefuseConstraints(t, s, L"add, change or drop the primary key")) return 0;
  const KcDbTable* table = key != nullptr && key->table != nullptr ? key->table : previous ? previous->table : nullptr;
  auto on = TableName(t, table, t->ownerName);
  if (!on) return 0;
  std::vector<std::wstring> statements;
  if (previous != nullptr) {
    auto drop = DropConstraint(t, *on, previous->name, L"primary key");
    if (!drop) return 0;
    statements.push_back(*drop);
  }
  if (key != nullptr) {
    const std::wstring keyName = Inline(key->name, KC_DB_OBJECT_NAME_CHARS);
    auto name = QuotedName(t, keyName);
    if (!name) return 0;
    auto columns = ColumnList(t, table, L"The primary key " + keyName, key->columnCount, key->columns, false);
    if (!columns) return 0;
    statements.push_back(L"ALTER TABLE " + *on + L" ADD CONSTRAINT " + *name + L" PRIMARY KEY " + *columns);
  }
  if (!StartStatements(t)) return 0;
  for (const std::wstring& text : statements)
    if (!QueueStatement(t, text)) return 0;
  return 1;
}

// The delete rule chosen in a foreign-key record, as the database writes it (empty for
// none).
std::wstring DeleteRule(KcDbTransaction* t, const KcDbForeignKey* key) {
  KcDbRuleDescription rules{};
  if (!KcDbForeignKeyRules(t, &rules) || rules.names == nullptr) return {};
  const wchar_t* name = rules.names;
  for (int i = 0; i < rules.count && i < KC_DB_FK_RULES; ++i) {
    if (key->rules[i] != 0) return name;
    name += wcslen(name) + 1;
  }
  return {};
}

std::optional<std::wstring> AddForeignKey(KcDbTransaction* t, const std::wstring& on, const KcDbTable* table,
                                          const KcDbForeignKey* key) {
  const std::wstring keyName = Inline(key->name, KC_DB_OBJECT_NAME_CHARS);
  auto name = QuotedName(t, keyName);
  if (!name) return std::nullopt;
  auto columns = ColumnList(t, table, L"The foreign key " + keyName, key->columnCount, key->columns, false);
  if (!columns) return std::nullopt;
  const std::wstring referenced = Inline(key->referencedTable, KC_DB_OBJECT_NAME_CHARS);
  if (referenced.empty()) {
    SetError(t, KC_DB_ERROR, L"The foreign key " + keyName + L" names no referenced table.");
    return std::nullopt;
  }
  auto target = Qualified(t, Inline(key->referencedOwner, KC_DB_OBJECT_NAME_CHARS), referenced);
  if (!target) return std::nullopt;
  std::wstring text =
      L"ALTER TABLE " + on + L" ADD CONSTRAINT " + *name + L" FOREIGN KEY " + *columns + L" REFERENCES " + *target;
  const std::wstring rule = DeleteRule(t, key);
  ClearError(t);
  if (!rule.empty()) text += L" ON DELETE " + rule;
  return text;
}

std::vector<const KcDbForeignKey*> Keys(KCLIST list) {
  std::vector<const KcDbForeignKey*> keys;
  if (list == nullptr) return keys;
  for (void* item = KcListFirst(list); item != nullptr; item = KcListNext(list))
    if (item != nullptr) keys.push_back(static_cast<const KcDbForeignKey*>(item));
  return keys;
}

// Request 209.
int SetForeignKeys(KcDbTransaction* t, State& s) {
  const std::vector<const KcDbForeignKey*> wanted = Keys(static_cast<KCLIST>(t->requestArg3));
  const std::vector<const KcDbForeignKey*> current = Keys(static_cast<KCLIST>(t->hookError.pointer));
  if (t->requestArg3 == nullptr) {
    SetError(t, KC_DB_ERROR, L"The foreign-key request names no list of keys.");
    return 0;
  }
  auto holds = [](const std::vector<const KcDbForeignKey*>& keys, const KcDbForeignKey* key) {
    for (const KcDbForeignKey* k : keys)
      if (k == key) return true;
    return false;
  };
  std::vector<const KcDbForeignKey*> dropped, added;
  for (const KcDbForeignKey* key : current)
    if (!holds(wanted, key)) dropped.push_back(key);
  for (const KcDbForeignKey* key : wanted)
    if (!holds(current, key)) added.push_back(key);
  if (dropped.empty() && added.empty()) return StartStatements(t) ? 1 : 0;
  if (RefuseConstraints(t, s, L"add or drop a foreign key")) return 0;
  std::vector<std::wstring> statements;
  for (const KcDbForeignKey* key : dropped) {
    auto on = TableName(t, key->table, t->ownerName);
    if (!on) return 0;
    auto drop = DropConstraint(t, *on, key->name, L"foreign key");
    if (!drop) return 0;
    statements.push_back(*drop);
  }
  for (const KcDbForeignKey* key : added) {
    auto on = TableName(t, key->table, t->ownerName);
    if (!on) return 0;
    auto add = AddForeignKey(t, *on, key->table, key);
    if (!add) return 0;
    statements.push_back(*add);
  }
  if (!StartStatements(t)) return 0;
  for (const std::wstring& text : statements)
    if (!QueueStatement(t, text)) return 0;
  return 1;
}

}  // namespace

int KeyRequests(KcDbTransaction* t, State& s, int32_t code) {
  const bool served = IsSQLite(s) || IsPostgreSQL(s);
  switch (code) {
    case 330:
      if (!served) return -1;
      t->answer.value = 1;
      return 1;
    case 329:
    case 140:
      return served ? CreateIndexes(t, s) : -1;
    case 389:
      return served ? RenameIndex(t, s) : -1;
    case 206:
      return served ? SetPrimaryKey(t, s) : -1;
    case 209:
      return served ? SetForeignKeys(t, s) : -1;
    default:
      return -1;
  }
}

}  // namespace kxdb
