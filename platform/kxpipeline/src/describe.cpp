// Descriptions of source result sets and destination tables, their names, keys and
// bindings, and the blob columns' keys.
#include <cstring>
#include <cwchar>
#include <cwctype>
#include <string>
#include <vector>

#include "pipeline_internal.h"

namespace {

// Builds table descriptions for a source statement or a destination table by asking the connected
// database, and later binds, adjusts and releases them. A description starts as one zeroed block
// from PlNewDescription, is filled from the database's lists and gets its key marks after its
// column names, because MarkKeys matches by name. Those lists are temporary, so texts are copied
// into the pipeline's pool before a list is freed. Table and key lookups all pass through
// FindDescribed and KeyOf. For blob columns a key is kept as names joined by slashes, which
// PlSplitKeys takes apart again for PlVerifyBlobKeys.
bool SameNoCase(const wchar_t* a, const wchar_t* b) {
  if (!a || !b) return false;
  for (; *a && *b; ++a, ++b)
    if (towlower(*a) != towlower(*b)) return false;
  return *a == *b;
}

std::wstring Trimmed(const std::wstring& text) {
  size_t a = 0, b = text.size();
  while (a < b && iswspace(text[a])) ++a;
  while (b > a && iswspace(text[b - 1])) --b;
  // Text made only of white space ends with a equal to b and gives an empty string.
  return text.substr(a, b - a);
}

// A name part without its quotes (doubled quotes inside become one).
std::wstring Unquoted(const std::wstring& part, wchar_t quote) {
  std::wstring p = Trimmed(part);
  // The database's own quote is tried first, then the double quote; a zero quote is skipped. Only
  // a matching pair around the whole part is removed.
  for (wchar_t q : {quote, L'"'}) {
    if (q && p.size() >= 2 && p.front() == q && p.back() == q) {
      std::wstring out;
      for (size_t i = 1; i + 1 < p.size(); ++i) {
        out += p[i];
        // Skips the second of two quotes, so "a""b" gives a"b. The bound on i keeps the closing
        // quote from being taken as half of a pair.
        if (p[i] == q && i + 2 < p.size() && p[i + 1] == q) ++i;
      }
      return out;
    }
  }
  return p;
}

// Splits "owner.table" at the last point outside quotes.
void SplitName(const std::wstring& name, wchar_t quote, std::wstring* owner, std::wstring* table) {
  bool quoted = false;
  size_t dot = std::wstring::npos;
  for (size_t i = 0; i < name.size(); ++i) {
    // A doubled quote inside a quoted part flips the state twice and so leaves it unchanged. For
    // "a.b".c the first point is inside quotes and the second splits, giving owner a.b and table
    // c.
    if (name[i] == quote || name[i] == L'"') quoted = !quoted;
    else if (name[i] == L'.' && !quoted) dot = i;
  }
  // Without a separating point the whole name is the table and the owner is empty, which callers
  // take as not given.
  if (dot == std::wstring::npos) {
    owner->clear();
    *table = Unquoted(name, quote);
  } else {
    *owner = Unquoted(name.substr(0, dot), quote);
    *table = Unquoted(name.substr(dot + 1), quote);
  }
}

// The table record of `table` (owner when given) on the connection, described, or null.
// The caller frees the list with KcDbFreeResult.
KcDbTable* FindDescribed(KcDbTransaction* t, const wchar_t* table, const wchar_t* owner, KCLIST* list) {
  *list = nullptr;
  if (!t || !table || !*table) return nullptr;
  // The search reads its owner from the connection, so the field is lent ownerText for one call.
  // It must be put back before any return, as ownerText is destroyed when this function ends.
  wchar_t* keptOwner = t->ownerName;
  std::wstring ownerText = owner ? owner : L"";
  // An empty owner is passed as null, so "not given" has only one form.
  t->ownerName = ownerText.empty() ? nullptr : ownerText.data();
  const int found = KcDbFindTables(t, table, list);
  t->ownerName = keptOwner;
  if (!found || !*list) return nullptr;
  KcDbTable* record = nullptr;
  for (void* item = KcListFirst(*list); item; item = KcListNext(*list)) {
    auto* r = static_cast<KcDbTable*>(item);
    // System tables are passed over; the first other match is used, even if several tables were
    // found.
    if (!r->system) {
      record = r;
      break;
    }
  }
  if (!record) return nullptr;
  // The record belongs to the list, so it must not be used after the list is freed. The list may
  // be set even when null is returned, which is why callers free it in both cases.
  if (!KcDbDescribeTable(t, record, 0)) return nullptr;
  return record;
}

// The primary key of a described table: its name and column names.
void KeyOf(KcDbTable* table, std::wstring* name, std::vector<std::wstring>* columns) {
  name->clear();
  columns->clear();
  if (!table || !table->primaryKey) return;
  *name = table->primaryKey->name;
  std::vector<KcDbTableColumn*> all;
  if (table->columns)
    for (void* item = KcListFirst(table->columns); item; item = KcListNext(table->columns))
      all.push_back(static_cast<KcDbTableColumn*>(item));
  // The outer loop runs over the key, so names come out in key order and not in table order: key
  // numbers 3, 1 give the third column's name, then the first's. Numbers are matched to each
  // column's number field, not to its place in the list.
  for (int32_t i = 0; i < table->primaryKey->columnCount && i < KC_DB_KEY_COLUMNS; ++i) {
    const int32_t number = table->primaryKey->columns[i];
    for (KcDbTableColumn* c : all)
      if (c->number == number && c->name) columns->push_back(c->name);
  }
}

// A key without a name gets one from the table, so orders gives orders_pkey. With a null table the
// name stays empty, which callers use for tables without a key.
void SetKeyName(TableDescription* d, const std::wstring& keyName, const wchar_t* table) {
  std::wstring name = keyName;
  if (name.empty() && table && *table) name = std::wstring(table) + L"_pkey";
  wcsncpy(d->keyName, name.c_str(), PL_KEY_NAME_CHARS - 1);
  // wcsncpy writes no terminator when the name fills the space, so the last character is set to
  // zero here.
  d->keyName[PL_KEY_NAME_CHARS - 1] = 0;
}

PipelineArguments* CopyArguments(PipelineDefinition* p, const PipelineArguments* arguments) {
  if (!arguments) return nullptr;
  // The larger of the two values is used, so the copy holds all entries even if the capacity field
  // is smaller than the count.
  const uint16_t capacity = arguments->capacity > arguments->count ? arguments->capacity : arguments->count;
  // Room for the 4 bytes before the entries, for all entries and for one spare: capacity 5 with 3
  // entries reserves 6 and copies 3. The spare and the unused entries stay zeroed.
  const size_t bytes = static_cast<size_t>(capacity) * sizeof(PipelineArgument) + 4 + sizeof(PipelineArgument);
  auto* copy = static_cast<PipelineArguments*>(KcPoolAlloc(p->pool, bytes, p->subPool));
  if (!copy) return nullptr;
  std::memset(copy, 0, bytes);
  // Entries are copied byte for byte, so any pointer inside one is still shared with the caller's
  // arguments.
  std::memcpy(copy, arguments, 4 + static_cast<size_t>(arguments->count) * sizeof(PipelineArgument));
  // The copied header brought the old capacity with it, so the corrected value has to be written
  // after the memcpy.
  copy->capacity = capacity;
  return copy;
}

// Sets or clears the marks on every column and counts anew, so it can be called again with another
// key. keyCount counts marked columns, not the names in keys.
void MarkKeys(TableDescription* d, const std::vector<std::wstring>& keys) {
  d->keyCount = 0;
  for (int32_t i = 0; i < d->columnCount; ++i) {
    ColumnDescription& c = d->columns[i];
    bool isKey = false;
    for (const std::wstring& k : keys)
      if (c.name && SameNoCase(c.name, k.c_str())) isKey = true;
    c.keyMark = isKey ? 1 : 0;
    c.sourceKey = isKey ? 1 : 0;
    c.key = isKey ? 1 : 0;
    if (isKey) ++d->keyCount;
  }
}

}  // namespace

// Header and columns share one zeroed pool block, with columns pointing just past the header.
// Freeing the description therefore frees the columns too, but not the texts they point to.
TableDescription* PlNewDescription(PipelineDefinition* pipeline, int32_t count) {
  // columnCount is a 16-bit field, and 32767 is the largest count it can hold.
  if (!pipeline || !pipeline->pool || count < 0 || count > 32767) return nullptr;
  const size_t bytes = static_cast<size_t>(count) * sizeof(ColumnDescription) + PL_TABLE_HEADER_BYTES;
  auto* d = static_cast<TableDescription*>(KcPoolAlloc(pipeline->pool, bytes, pipeline->subPool));
  if (!d) return nullptr;
  std::memset(d, 0, bytes);
  d->columns = reinterpret_cast<ColumnDescription*>(reinterpret_cast<char*>(d) + PL_TABLE_HEADER_BYTES);
  d->columnCount = static_cast<int16_t>(count);
  return d;
}

// Each pointer is cleared after its free, so a second call on the same column does nothing.
void PlFreeColumnTexts(KCPOOL pool, ColumnDescription* c) {
  if (!c || !pool) return;
  wchar_t** texts[] = {&c->columnTable, &c->name,    &c->columnOwner, &c->label,
                       &c->typeText,    &c->dbValue, &c->typeName,    &c->initialValue};
  for (wchar_t** t : texts) {
    if (*t) KcPoolFree(pool, *t);
    *t = nullptr;
  }
}

// The result is between 1 and 128: a limit of 63 is returned as it is, while a failed request,
// zero, a negative value or anything above 128 gives 128.
int32_t PlNameLimit(KcDbTransaction* connection) {
  if (!connection) return 128;
  connection->requestCode = KC_DB_REQ_NAME_LIMIT;
  if (!KcDbRequest(connection)) {
    // A database that cannot answer is no failure for the caller, so the error is cleared.
    KcDbResetError(connection);
    return 128;
  }
  const int32_t limit = connection->answer.value;
  return limit <= 0 || limit > 128 ? 128 : limit;
}

// Falls back to the double quote when there is no connection or it names no delimiter, so the
// result is never zero.
wchar_t PlQuoteOf(KcDbTransaction* connection) {
  return connection && connection->identifierDelimiter ? connection->identifierDelimiter : L'"';
}

// Hands out the pointer from the connection's answer without copying it. Descriptions keep it in
// their types field, and PlReleaseRecord does not free it.
const KcDbTypeList* PlTypesOf(KcDbTransaction* connection) {
  if (!connection) return nullptr;
  connection->requestCode = KC_DB_REQ_TYPE_LIST;
  if (!KcDbRequest(connection)) return nullptr;
  return static_cast<const KcDbTypeList*>(connection->answer.pointer);
}

std::wstring PlQuoted(KcDbTransaction* connection, const wchar_t* name) {
  if (!name) return std::wstring();
  const wchar_t q = PlQuoteOf(connection);
  std::wstring text = name;
  // A name already in quotes is returned unchanged; quoting it again would make the quotes part of
  // the name.
  if (text.size() >= 2 && text.front() == q && text.back() == q) return text;  // quoted already
  std::wstring out(1, q);
  for (wchar_t c : text) {
    out += c;
    // Doubles a quote inside the name, so a"b becomes "a""b".
    if (c == q) out += c;
  }
  out += q;
  return out;
}

std::wstring PlQualifiedTable(KcDbTransaction* connection, const TableDescription* table) {
  std::wstring out;
  // Owner and table are quoted separately, so the point between them stays a separator.
  if (table->owner && *table->owner) out = PlQuoted(connection, table->owner) + L".";
  return out + PlQuoted(connection, table->tableName);
}

// Describes the columns a statement returns, then looks for the table and key behind them. Only a
// failure to describe the statement or to allocate gives null, with a message set; a table or key
// that cannot be found leaves those fields empty.
PLAPI TableDescription* PLCALL PlDescribeSelect(PipelineDefinition* pipeline, const wchar_t* select,
                                                const PipelineArguments* arguments) {
  if (!pipeline) return nullptr;
  KcDbTransaction* t = pipeline->sourceConnection;
  if (!t || !t->connected) return PlSetMessage(pipeline, PL_ERR_FAILED, 'P', L"No source connection."), nullptr;
  if (!select || !*select) return PlSetMessage(pipeline, PL_ERR_FAILED, 'P', L"No retrieval statement."), nullptr;
  std::vector<const wchar_t*> names;
  if (arguments)
    for (uint16_t i = 0; i < arguments->count; ++i) names.push_back(arguments->entries[i].name);
  KCLIST list = nullptr;
  const int described =
      KcDbDescribeSelect(t, select, names.empty() ? nullptr : names.data(), static_cast<int32_t>(names.size()), &list);
  if (described != 1 || !list) {
    // A result of -1 gets its own message about a missing argument; other failures report the
    // database's error.
    if (described == -1)
      PlSetMessage(pipeline, PL_ERR_FAILED, 'P', L"The retrieval statement names an argument it was not given.");
    else PlSetDatabaseError(pipeline, t);
    if (list) KcDbFreeSelectColumns(t, list);
    return nullptr;
  }
  TableDescription* d = PlNewDescription(pipeline, static_cast<int32_t>(KcListCount(list)));
  if (!d) {
    KcDbFreeSelectColumns(t, list);
    return PlSetMessage(pipeline, PL_ERR_FAILED, 'P', L"Out of memory."), nullptr;
  }
  const KcDbTypeList* types = PlTypesOf(t);
  int32_t i = 0;
  for (void* item = KcListFirst(list); item; item = KcListNext(list), ++i) {
    const auto* g = static_cast<const GVSelectColumn*>(item);
    ColumnDescription& c = d->columns[i];
    // A column without a name gets an empty text here, while its label is copied from the
    // unchanged name.
    c.name = PlDup(pipeline, g->name ? g->name : L"");
    c.label = PlDup(pipeline, g->name);
    c.columnTable = PlDup(pipeline, g->tableName);
    c.sqlType = g->sqlType;
    c.typeId = g->type == 2    ? PL_TYPE_LONGTEXT
               : g->type == 14 ? PL_TYPE_LONGBINARY
                               : PlTypeIdForSql(g->sqlType, nullptr);
    // For type 1 the reported length is one more than the width: 21 gives width 20, and for a text
    // column PlSetColumnType turns that into length 21 again.
    c.width = g->type == 1 ? g->length - 1 : g->length;
    // Large columns have no fixed width, so whatever length was reported is dropped.
    if (c.typeId == PL_TYPE_LONGTEXT || c.typeId == PL_TYPE_LONGBINARY) c.width = 0;
    if (c.width < 0) c.width = 0;
    c.decimals = g->decimals;
    c.nullable = g->nullableMark == 20 ? 1 : 0;
    c.ordinal = i + 1;
    c.columnClass = (c.typeId == PL_TYPE_LONGTEXT || c.typeId == PL_TYPE_LONGBINARY) ? PL_CLASS_LARGE : PL_CLASS_OTHER;
    c.initialValue = g->initialValue ? PlDup(pipeline, g->initialValue) : nullptr;
    // The column starts as its own source type. The pointer leads into this description, so it is
    // valid only while the description exists.
    c.sourceType = &c;
    // Needs type id, width and decimals set before it, as it builds the type text from them.
    PlSetColumnType(pipeline->pool, pipeline->subPool, types, &c, c.typeId, 0);
  }
  // From here on only the copied texts may be used, since the select columns are gone.
  KcDbFreeSelectColumns(t, list);
  d->statement = PlDup(pipeline, select);
  d->arguments = CopyArguments(pipeline, arguments);
  d->side = 1;
  d->types = types;
  d->bound = types ? 1 : 0;
  // The source table: the one table the statement reads.
  KcDbStatementDesc* statement = nullptr;
  if (KcDbParseSelect(t, select, &statement, 0) && statement) {
    // When a statement reads several tables, the first one is taken as the source table.
    if (statement->tableCount >= 1) {
      d->tableName = PlDup(pipeline, statement->tables[0].name);
      if (statement->tables[0].owner[0]) d->owner = PlDup(pipeline, statement->tables[0].owner);
    }
    KcDbFreeStatement(t, statement);
  }
  // A statement that could not be parsed only leaves the table name empty. Its error is cleared so
  // that it is not mistaken for a failed description.
  KcDbResetError(t);
  // Has to come after the table name and owner are set, because the key lookup starts from them.
  PlAnalyzeSelect(pipeline, select, d);
  return d;
}

// Adds to an existing source description what only the table's declaration tells: the key, decimal
// sizes and columns that forbid null. It works from source->tableName; without one, no key is
// marked.
PLAPI int32_t PLCALL PlAnalyzeSelect(PipelineDefinition* pipeline, const wchar_t*, TableDescription* source) {
  if (!pipeline || !source) return 0;
  KcDbTransaction* t = pipeline->sourceConnection;
  std::wstring keyName;
  std::vector<std::wstring> keys;
  if (source->tableName && t) {
    KCLIST list = nullptr;
    KcDbTable* table = FindDescribed(t, source->tableName, source->owner, &list);
    KeyOf(table, &keyName, &keys);
    // The table's declarations give the widths and decimals a result may not tell.
    if (table && table->columns)
      for (void* item = KcListFirst(table->columns); item; item = KcListNext(table->columns)) {
        const auto* k = static_cast<const KcDbTableColumn*>(item);
        const int32_t at = PlFindColumn(source, k->name);
        // The table may have columns the statement does not return.
        if (at < 0) continue;
        ColumnDescription& c = source->columns[at];
        // In a join, a result column of the same name may come from another table, whose
        // declaration is not the one being read.
        if (c.columnTable && !SameNoCase(c.columnTable, table->name)) continue;
        if (c.typeId == PL_TYPE_DECIMAL && k->length > 0) {
          c.width = k->length;
          c.decimals = k->scale;
          // The type text has to be rebuilt after the size changes, or it would still show the old
          // precision and scale.
          PlSetColumnType(pipeline->pool, pipeline->subPool, PlTypesOf(t), &c, c.typeId, 0);
        }
        // Null is only ever ruled out here; a column the result already calls not nullable stays
        // so.
        if (!k->nullCode) c.nullable = 0;
      }
    if (list) KcDbFreeResult(t, list);
    KcDbResetError(t);
  }
  // A key counts only when every key column is in the result.
  size_t present = 0;
  for (const std::wstring& k : keys)
    for (int32_t i = 0; i < source->columnCount; ++i)
      if (source->columns[i].name && SameNoCase(source->columns[i].name, k.c_str())) {
        // Counted once per key name, even if the result has the column twice, so that the total
        // can be compared with the number of keys.
        ++present;
        break;
      }
  // Part of a key does not identify a row: with key id, line and only id in the result, present is
  // 1 against 2 and no column is marked.
  if (present != keys.size()) keys.clear();
  MarkKeys(source, keys);
  SetKeyName(source, keys.empty() ? std::wstring() : keyName, source->tableName);
  if (keys.empty() && source->tableName) SetKeyName(source, std::wstring(), source->tableName);
  return 1;
}

// The destination's counterpart to PlDescribeSelect: it reads the declared columns of an existing
// table. The name may carry an owner and quotes, and the message shows it without quotes.
PLAPI TableDescription* PLCALL PlDescribeTable(PipelineDefinition* pipeline, const wchar_t* tableName) {
  if (!pipeline) return nullptr;
  KcDbTransaction* t = pipeline->destinationConnection;
  if (!t || !t->connected) return PlSetMessage(pipeline, PL_ERR_FAILED, 'P', L"No destination connection."), nullptr;
  std::wstring owner, table;
  SplitName(tableName ? tableName : L"", PlQuoteOf(t), &owner, &table);
  if (table.empty()) return PlSetMessage(pipeline, PL_ERR_FAILED, 'P', L"Table name is required."), nullptr;
  KCLIST list = nullptr;
  KcDbTable* record = FindDescribed(t, table.c_str(), owner.c_str(), &list);
  if (!record) {
    const std::wstring shown = owner.empty() ? table : owner + L"." + table;
    wchar_t text[600];
    _snwprintf(text, 599, L"Table %ls not found.", shown.c_str());
    // _snwprintf may leave a text that fills the space without a terminator, so one is set here.
    text[599] = 0;
    if (list) KcDbFreeResult(t, list);
    KcDbResetError(t);
    return PlSetMessage(pipeline, PL_ERR_FAILED, 'P', text), nullptr;
  }
  std::vector<KcDbTableColumn*> columns;
  if (record->columns)
    for (void* item = KcListFirst(record->columns); item; item = KcListNext(record->columns))
      columns.push_back(static_cast<KcDbTableColumn*>(item));
  TableDescription* d = PlNewDescription(pipeline, static_cast<int32_t>(columns.size()));
  if (!d) {
    KcDbFreeResult(t, list);
    return PlSetMessage(pipeline, PL_ERR_FAILED, 'P', L"Out of memory."), nullptr;
  }
  const KcDbTypeList* types = PlTypesOf(t);
  for (size_t i = 0; i < columns.size(); ++i) {
    const KcDbTableColumn* k = columns[i];
    ColumnDescription& c = d->columns[i];
    c.name = PlDup(pipeline, k->name);
    c.columnTable = PlDup(pipeline, record->name);
    c.sqlType = k->typeNumber;
    c.typeId = PlTypeIdForSql(k->typeNumber, k->typeName);
    c.dbTypeNumber = k->typeNumber;
    c.width = k->length;
    c.decimals = k->scale;
    c.nullable = k->nullCode ? 1 : 0;
    c.ordinal = k->number;
    c.columnClass = (c.typeId == PL_TYPE_LONGTEXT || c.typeId == PL_TYPE_LONGBINARY) ? PL_CLASS_LARGE : PL_CLASS_OTHER;
    c.sourceType = &c;
    std::wstring text = k->typeName ? k->typeName : L"";
    // Adds the size only where the type name does not already hold one. Length 40 of kind 1 gives
    // varchar(40), and 12 with scale 2 of kind 2 gives numeric(12,2); a scale of 0 is left out.
    if (k->lengthKind && k->length > 0 && text.find(L'(') == std::wstring::npos) {
      text += L"(" + std::to_wstring(k->length);
      if (k->lengthKind == 2 && k->scale > 0) text += L"," + std::to_wstring(k->scale);
      text += L")";
    }
    c.typeText = PlDup(pipeline, text.c_str());
    c.typeName = PlDup(pipeline, k->typeName);
    c.hasWidth = k->lengthKind ? 1 : 0;
    c.hasDecimals = k->lengthKind == 2 ? 1 : 0;
    // Run for the flags and the length it derives from the type text; it also overwrites the type
    // id and may change the sizes.
    if (types) PlUpdateColumn(types, &c, 1, 0);
    // The table's own declaration has the last word, so id, host type and sizes are set again
    // after PlUpdateColumn.
    c.typeId = PlTypeIdForSql(k->typeNumber, k->typeName);
    c.hostType = PlHostTypeForTypeId(c.typeId);
    c.width = k->length;
    c.decimals = k->scale;
    c.initialValue = PlDefaultInitialValue(pipeline, c.typeId);
  }
  d->tableName = PlDup(pipeline, record->name);
  if (record->owner && *record->owner) d->owner = PlDup(pipeline, record->owner);
  std::wstring keyName;
  std::vector<std::wstring> keys;
  KeyOf(record, &keyName, &keys);
  MarkKeys(d, keys);
  // A table without a key passes a null name, so no _pkey name is made up for it.
  SetKeyName(d, keyName, keys.empty() ? nullptr : record->name);
  d->types = types;
  d->bound = types ? 1 : 0;
  // Frees record and its columns as well, so this must stay after the last use of either.
  KcDbFreeResult(t, list);
  return d;
}

// Owner and table are split into local strings before the old texts are freed, so name may be the
// description's own tableName. A name without an owner clears the owner.
PLAPI int32_t PLCALL PlSetTableName(PipelineDefinition* pipeline, TableDescription* description,
                                    KcDbTransaction* connection, const wchar_t* name, wchar_t quote) {
  if (!pipeline || !description || !name) return 0;
  std::wstring owner, table;
  SplitName(name, quote ? quote : PlQuoteOf(connection), &owner, &table);
  if (table.empty()) return 0;
  PlSetPoolText(pipeline->pool, pipeline->subPool, &description->tableName, table.c_str());
  PlSetPoolText(pipeline->pool, pipeline->subPool, &description->owner, owner.empty() ? nullptr : owner.c_str());
  return 1;
}

PLAPI wchar_t* PLCALL PlTableDisplayName(PipelineDefinition* pipeline, KcDbTransaction* connection,
                                         const TableDescription* description) {
  if (!pipeline || !description) return nullptr;
  const wchar_t* name =
      description->typedNameSet && description->typedName ? description->typedName : description->tableName;
  std::wstring text = name ? name : L"";
  const wchar_t* owner = description->owner;
  // The owner is shown only when it differs from the connected user, so a user's own tables appear
  // without a prefix.
  if (owner && *owner && !(connection && connection->userName && SameNoCase(owner, connection->userName)))
    text = std::wstring(owner) + L"." + text;
  return PlDup(pipeline, text.c_str());
}

// Fits a description to a database's type list. A source keeps a type text that is understood,
// while a destination is always declared anew.
PLAPI int32_t PLCALL PlBindTable(PipelineDefinition* pipeline, const KcDbTypeList* types, TableDescription* description,
                                 int32_t isSource) {
  if (!pipeline || !description) return 0;
  for (int32_t i = 0; i < description->columnCount; ++i) {
    ColumnDescription& c = description->columns[i];
    // Runs for a destination too, because it sets the type id the next step starts from. A
    // destination text "datetime", with only "timestamp" in the list, is read as PL_TYPE_DATETIME
    // and then declared as timestamp.
    const bool known = c.typeText && PlUpdateColumn(types, &c, 1, 0);
    // A destination's columns are declared in the destination database's own names.
    if (!known || !isSource)
      PlSetColumnType(pipeline->pool, pipeline->subPool, types, &c, c.typeId ? c.typeId : PL_TYPE_VARCHAR, 0);
    c.hostType = PlHostTypeForTypeId(c.typeId);
  }
  description->types = types;
  description->side = isSource ? 1 : 0;
  description->bound = types ? 1 : 0;
  return 1;
}

PLAPI int32_t PLCALL PlSyncColumns(PipelineDefinition* pipeline, KcDbTransaction* connection,
                                   TableDescription* description) {
  if (!pipeline || !description) return 0;
  const size_t limit = static_cast<size_t>(PlNameLimit(connection));
  for (int32_t i = 0; i < description->columnCount; ++i) {
    ColumnDescription& c = description->columns[i];
    if (c.name && wcslen(c.name) > limit) {
      // The shortened name is a separate copy, because PlSetPoolText frees c.name before it copies
      // the new text.
      std::wstring cut(c.name, limit);
      PlSetPoolText(pipeline->pool, pipeline->subPool, &c.name, cut.c_str());
    }
  }
  return 1;
}

PLAPI int32_t PLCALL PlSyncTableInfo(PipelineDefinition* pipeline, const KcDbTypeList* types, KCLIST blobs,
                                     int32_t isSource, int32_t) {
  if (!pipeline || !blobs) return 0;
  for (void* item = KcListFirst(blobs); item; item = KcListNext(blobs)) {
    auto* b = static_cast<PipelineBlobColumn*>(item);
    // Only destination columns are re-read, and only those that already have a type text.
    if (!isSource && b->destination.typeText) PlUpdateColumn(types, &b->destination, 1, 0);
  }
  return 1;
}

// Fills in the key text of source blob columns that lack one, from the primary key of the table
// each was read from.
PLAPI int32_t PLCALL PlSyncKeys(PipelineDefinition* pipeline, KcDbTransaction* connection, KCLIST blobs,
                                int32_t isSource) {
  if (!pipeline || !blobs || !connection) return 0;
  if (!isSource) return 1;
  for (void* item = KcListFirst(blobs); item; item = KcListNext(blobs)) {
    auto* b = static_cast<PipelineBlobColumn*>(item);
    // A key that is already set is kept. An empty text counts as not set, so a column whose table
    // had no key is looked up again on the next call.
    if ((b->keyText && *b->keyText) || !b->sourceTable) continue;
    KCLIST list = nullptr;
    std::wstring keyName;
    std::vector<std::wstring> keys;
    KeyOf(FindDescribed(connection, b->sourceTable, b->sourceOwner, &list), &keyName, &keys);
    // KeyOf has copied the names, so the list can be freed before they are joined.
    if (list) KcDbFreeResult(connection, list);
    std::wstring text;
    // The slash goes between names only: id and line give id/line, the form PlSplitKeys reads.
    for (const std::wstring& k : keys) text += (text.empty() ? L"" : L"/") + k;
    PlSetPoolText(pipeline->pool, pipeline->subPool, &b->keyText, text.c_str());
  }
  KcDbResetError(connection);
  return 1;
}

PLAPI int32_t PLCALL PlLoadTableKey(PipelineDefinition* pipeline, KcDbTransaction* destinationConnection,
                                    TableDescription* destination, TableDescription*) {
  if (!pipeline || !destination || !destination->tableName) return 0;
  KCLIST list = nullptr;
  KcDbTable* record = FindDescribed(destinationConnection, destination->tableName, destination->owner, &list);
  std::wstring keyName;
  std::vector<std::wstring> keys;
  KeyOf(record, &keyName, &keys);
  if (list) KcDbFreeResult(destinationConnection, list);
  // Without the table the existing key marks and key name stay as they were. The list is freed
  // before this test because it can be set even when no record was found.
  if (!record) return 0;
  MarkKeys(destination, keys);
  SetKeyName(destination, keyName, keys.empty() ? nullptr : destination->tableName);
  return 1;
}

// Texts are freed before the block that holds their pointers. The columns need no free of their
// own, since they lie in the same block as d.
PLAPI void PLCALL PlReleaseRecord(PipelineDefinition* pipeline, TableDescription* d) {
  if (!pipeline || !d || !pipeline->pool) return;
  for (int32_t i = 0; i < d->columnCount; ++i) PlFreeColumnTexts(pipeline->pool, &d->columns[i]);
  wchar_t** texts[] = {&d->tableName, &d->typedName, &d->owner, &d->statement, &d->databaseName};
  for (wchar_t** t : texts) PlFree(pipeline, *t);
  PlFree(pipeline, d->arguments);
  PlFree(pipeline, d);
}

PLAPI void PLCALL PlReleaseRunData(PipelineDefinition* pipeline, void* record) {
  if (!pipeline || !record) return;
  // Acts only on the pipeline's current error rows; for any other record it does nothing.
  if (record == pipeline->errorRows) {
    PipelineErrorRows* rows = pipeline->errorRows;
    if (rows->rows) {
      for (void* item = KcListFirst(rows->rows); item; item = KcListNext(rows->rows)) {
        auto* row = static_cast<PipelineErrorRow*>(item);
        // Frees from the inside out: the values, the array that holds them, the error text and
        // then the row. The list and its header follow after the last row.
        for (int32_t i = 0; i < rows->columnCount; ++i) PlFree(pipeline, row->values[i]);
        PlFree(pipeline, row->values);
        PlFree(pipeline, row->errorText);
        PlFree(pipeline, row);
      }
      KcListDestroy(rows->rows);
    }
    PlFree(pipeline, rows);
    // Cleared together, so that nothing reads the freed rows through the pipeline.
    pipeline->errorRows = nullptr;
    pipeline->hasErrorRows = 0;
  }
}

PLAPI void PLCALL PlReleaseBlobColumn(PipelineDefinition* pipeline, PipelineBlobColumn* b) {
  if (!pipeline || !b) return;
  // The text fields are reached by byte offset, so any change to the layout of PipelineBlobColumn
  // has to be carried into this list.
  for (size_t offset : {0u, 4u, 8u, 12u, 16u, 20u, 24u, 28u, 32u, 36u, 40u, 52u, 220u}) {
    wchar_t** field = reinterpret_cast<wchar_t**>(reinterpret_cast<char*>(b) + offset);
    PlFree(pipeline, *field);
    *field = nullptr;
  }
  // The destination column is embedded in b: its texts are freed here, its memory with b below.
  PlFreeColumnTexts(pipeline->pool, &b->destination);
  PlFree(pipeline, b);
}

PLAPI void PLCALL PlReleaseBlobList(PipelineDefinition* pipeline, KCLIST blobs) {
  if (!pipeline || !blobs) return;
  for (void* item = KcListFirst(blobs); item; item = KcListNext(blobs))
    PlReleaseBlobColumn(pipeline, static_cast<PipelineBlobColumn*>(item));
  KcListDestroy(blobs);
  // Clears the pipeline's own pointer if this was its list, so that later code does not use a
  // destroyed one.
  if (pipeline->blobs == blobs) pipeline->blobs = nullptr;
}

// Takes apart a key text such as "id / line" into id and line. Parts are trimmed and empty ones
// dropped, so a null or empty text gives no keys.
std::vector<std::wstring> PlSplitKeys(const wchar_t* keyText) {
  std::vector<std::wstring> out;
  std::wstring part;
  for (const wchar_t* p = keyText ? keyText : L"";; ++p) {
    // The terminator is treated like a slash, which stores the last part before the loop ends.
    if (*p == L'/' || *p == 0) {
      part = Trimmed(part);
      if (!part.empty()) out.push_back(part);
      part.clear();
      if (*p == 0) break;
    } else {
      part += *p;
    }
  }
  return out;
}

// Returns the index of the first column with that name in any letter case, or -1. A null
// description also gives -1, which PlVerifyBlobKeys relies on.
int32_t PlFindColumn(const TableDescription* d, const wchar_t* name) {
  if (!d || !name) return -1;
  for (int32_t i = 0; i < d->columnCount; ++i)
    if (d->columns[i].name && SameNoCase(d->columns[i].name, name)) return i;
  return -1;
}

// Checks that each blob column has a key whose columns are all marked as keys in the source.
// Returns 0 when all match, and also when there are no blob columns.
PLAPI int32_t PLCALL PlVerifyBlobKeys(PipelineDefinition* pipeline) {
  if (!pipeline || !pipeline->blobs) return 0;
  for (void* item = KcListFirst(pipeline->blobs); item; item = KcListNext(pipeline->blobs)) {
    auto* b = static_cast<PipelineBlobColumn*>(item);
    const std::vector<std::wstring> keys = PlSplitKeys(b->keyText);
    if (keys.empty()) return PL_ERR_KEY_MISMATCH;
    for (const std::wstring& k : keys) {
      const int32_t at = PlFindColumn(pipeline->source, k.c_str());
      // The order of the tests matters: a negative index must be caught before it is used on the
      // columns. The destination must also have a column at the same position, as the two sides
      // are paired by index here.
      if (at < 0 || !pipeline->source->columns[at].keyMark || !pipeline->destination ||
          at >= pipeline->destination->columnCount)
        return PL_ERR_KEY_MISMATCH;
    }
  }
  return 0;
}
