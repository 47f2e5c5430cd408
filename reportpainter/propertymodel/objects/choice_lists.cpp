// The table, column and OLE server choices of the database blob and the ink picture.
#include "propertymodel/objects/choice_lists.h"

#include <algorithm>
#include <cwchar>
#include <cwctype>

#include "kxcommon/kc_list.h"
#include "kxcommon/kc_pool.h"
#include "kxcommon/kc_string.h"
#include "layout/data_definition.h"
#include "layout/painter_utils.h"
#include "propertymodel/property_type.h"
#include "propertymodel/value_text.h"

namespace {

constexpr size_t kTableChars = 268;   // a table choice's text
constexpr size_t kColumnChars = 900;  // a column's name in its choice
constexpr size_t kOleChars = 300;     // an OLE server's key, path and choice

// A string object released at the end of its scope.
struct Owned {
  IKcString* text = nullptr;
  // A null value becomes an empty string object, so Fill can hand a null `current` straight to the
  // item.
  explicit Owned(const wchar_t* value) { KcStringCreate(value ? value : L"", &text); }
  // Copying is barred because two holders of one pointer would release the same reference twice.
  Owned(const Owned&) = delete;
  Owned& operator=(const Owned&) = delete;
  ~Owned() {
    if (text) text->Release();
  }
};

// The name as the database takes it in a statement.
std::wstring Quoted(KcDbTransaction* t, const std::wstring& name) {
  wchar_t buffer[KC_DB_NAME_CHARS * 2 + 4] = L"";
  // When quoting fails or yields nothing, the name goes into the statement as it stands.
  if (!KcDbQuoteName(t, name.c_str(), buffer, static_cast<int>(sizeof(buffer) / sizeof(buffer[0]))) || !buffer[0])
    return name;
  return buffer;
}

// The connection's current schema ("" when the database has no such notion or does not
// answer); the error the question leaves is cleared.
std::wstring CurrentSchema(KcDbTransaction* t) {
  std::wstring schema;
  KCLIST columns = nullptr;
  // Each step runs only if the one before it succeeded. A failure anywhere leaves `schema` empty
  // and still reaches the error reset at the end.
  if (KcDbPrepare(t, L"select current_schema()", 1) && KcDbExecute(t, 1, nullptr) && KcDbFetch(t, 1, &columns) &&
      columns) {
    if (auto* column = static_cast<KcDbColumn*>(KcListFirst(columns))) {
      // The first word receives the length and the text starts at the second. 132 / 2 = 66 further
      // words are 264 bytes, or 132 two-byte characters, which covers the width of 130 given
      // below.
      int32_t fetched[1 + 132 / 2] = {};
      column->hostType = KC_DB_HOST_VARCHAR;
      column->width = 130;
      column->buffer = fetched;
      column->value = fetched + 1;
      // A negative first word means that no text came back, so the schema stays empty. At most 129
      // characters are scanned, so the read stays inside the array even without a terminator.
      if (KcDbFetchRow(t, nullptr) && t->errorCode == KC_DB_OK && fetched[0] >= 0)
        schema.assign(reinterpret_cast<const wchar_t*>(fetched + 1),
                      wcsnlen(reinterpret_cast<const wchar_t*>(fetched + 1), 129));
      // The column record must not keep pointers into the local array once this block ends.
      column->buffer = nullptr;
      column->value = nullptr;
    }
  }
  KcDbErrorDone(t);
  KcDbResetError(t);
  return schema;
}

// A null or empty `b` never matches, so an empty current schema cannot make a table count as
// owned. Case is ignored.
bool SameName(const std::wstring& a, const wchar_t* b) { return b && b[0] && _wcsicmp(a.c_str(), b) == 0; }

// The value part of a choice text (after its tab), or the whole text.
std::wstring ValuePart(const std::wstring& choice) {
  // "ID: number\tID" gives "ID". A table choice built without a tab is its own value.
  const size_t tab = choice.find(L'\t');
  return tab == std::wstring::npos ? choice : choice.substr(tab + 1);
}

// Asks the database for the columns of one table by describing a select on it, without fetching
// rows. Find calls this the first time a table is looked up, so listing many tables costs no
// describe calls.
void Describe(KcDbTransaction* t, GvTableEntry* entry) {
  // Set before the attempt, so a table that yields no columns is not asked for again until Load
  // rebuilds the entries.
  entry->described = true;
  if (!t) return;
  std::wstring from = entry->owner.empty() ? std::wstring() : Quoted(t, entry->owner) + L".";
  from += Quoted(t, entry->name);
  KCLIST list = nullptr;
  const std::wstring select = L"select * from " + from;
  if (KcDbDescribeSelect(t, select.c_str(), nullptr, 0, &list) == 1 && list) {
    for (auto* column = static_cast<GVSelectColumn*>(KcListFirst(list)); column;
         column = static_cast<GVSelectColumn*>(KcListNext(list))) {
      // Binary and long character types by their SQL type (-4 to -2 binary, -1 and -10 long
      // text).
      const int32_t typeClass = column->sqlType >= -4 && column->sqlType <= -2    ? 14
                                : column->sqlType == -1 || column->sqlType == -10 ? 2
                                                                                  : column->type;
      // The class chosen above decides the text: an SQL type of -3 becomes class 14 and reads
      // "blob", -1 becomes class 2 and reads "long text", whatever class the column itself
      // reports. A missing name is kept as an empty one.
      entry->columns.push_back(
          GvTableColumn{column->name ? column->name : L"", pgvColumnTypeText(typeClass, column->length)});
    }
  }
  // Freed whenever a list was returned, even if the describe call reported failure.
  if (list) KcDbFreeSelectColumns(t, list);
  KcDbErrorDone(t);
  KcDbResetError(t);
}

}  // namespace

// Owners are compared only between two entries that are not owned, since owned tables are shown
// without their owner. The results are reduced to -1, 0 or 1, so narrowing to 16 bits cannot
// change their sign.
int16_t pgvCompareTableEntries(const GvTableEntry* a, const GvTableEntry* b) {
  if (a->owned != b->owned) return a->owned ? -1 : 1;
  if (!a->owned) {
    const int owner = lstrcmpW(a->owner.c_str(), b->owner.c_str());
    if (owner) return static_cast<int16_t>(owner < 0 ? -1 : 1);
  }
  const int name = lstrcmpW(a->name.c_str(), b->name.c_str());
  return static_cast<int16_t>(name < 0 ? -1 : name > 0 ? 1 : 0);
}

std::wstring pgvColumnTypeText(int32_t typeClass, int32_t length) {
  switch (typeClass) {
    case 1:
      // The length counts one character more than the declared size: 41 gives "text(40)". Zero or
      // a negative length gives "text(0)".
      return L"text(" + std::to_wstring(length > 0 ? length - 1 : 0) + L")";
    case 2:
      return L"long text";
    case 3:
    case 4:
    case 5:
    case 23:
      return L"number";
    case 7:
      return L"date";
    case 8:
      return L"time";
    case 9:
      return L"datetime";
    case 14:
      return L"blob";
    default:
      return L"";
  }
}

std::wstring pgvTableChoiceText(const GvTableEntry& entry) {
  // This text is also the key by which Find recognises a table, so a change of its form also
  // affects table names already stored in reports.
  std::wstring text = entry.owned || entry.owner.empty() ? entry.name : entry.owner + L"." + entry.name;
  if (text.size() > kTableChars) text.resize(kTableChars);
  return text;
}

std::wstring pgvBuildKeyClause(GvPainterContext* context) {
  const GvDataDefinition* data = context && context->layout ? context->layout->data : nullptr;
  std::wstring clause;
  // Without a layout, data definition or columns the clause is empty, the same result as for a
  // report without key columns.
  if (!data || !data->columns) return clause;
  for (int i = 0; i < data->columnCount; ++i) {
    const GvColumnEntry& column = data->columns[i];
    if (!column.key) continue;
    std::wstring db = column.dbName ? column.dbName : (column.name ? column.name : L"");
    // Only the part after the last dot is kept: "sales.orders.ID" becomes "ID".
    const size_t dot = db.rfind(L'.');
    if (dot != std::wstring::npos) db = db.substr(dot + 1);
    // The position counts all columns, not just the keys. If the third column is the first key,
    // has the database name "ID" and is named "_ID", the clause is "ID = :3"; named "ORDER_ID", it
    // is "ID = :ORDER_ID".
    const bool named = column.name && iswalpha(column.name[0]);
    if (!clause.empty()) clause += L" and ";
    clause += db + L" = :" + (named ? std::wstring(column.name) : std::to_wstring(i + 1));
  }
  return clause;
}

std::vector<std::wstring> pgvOleServerChoices(HKEY root) {
  std::vector<std::wstring> choices;
  HKEY classes = nullptr;
  if (RegOpenKeyW(root, nullptr, &classes) != ERROR_SUCCESS) return choices;
  wchar_t key[kOleChars] = L"";
  // The enumeration ends at the first index that does not succeed, whether the keys have run out
  // or the call failed.
  for (DWORD index = 0; RegEnumKeyW(classes, index, key, kOleChars) == ERROR_SUCCESS; ++index) {
    wchar_t path[kOleChars + 1] = L"";
    swprintf(path, kOleChars, L"%ls\\protocol\\StdFileEditing\\server", key);
    wchar_t value[kOleChars / 2] = L"";
    // The size is in bytes and the query overwrites it, which is why it is set again before the
    // second query.
    LONG size = sizeof(value);
    // The server value only acts as a filter: its content is not used, but a class without it is
    // left out.
    if (RegQueryValueW(classes, path, value, &size) != ERROR_SUCCESS) continue;
    wchar_t readable[kOleChars / 2] = L"";
    size = sizeof(readable);
    if (RegQueryValueW(classes, key, readable, &size) != ERROR_SUCCESS) continue;
    readable[kOleChars / 2 - 1] = L'\0';
    wchar_t choice[kOleChars + 1] = L"";
    // The key stands on both sides: before the colon for the reader, after the tab as the value.
    swprintf(choice, kOleChars, L"%ls: %ls\t%ls", key, readable, key);
    choices.push_back(choice);
  }
  RegCloseKey(classes);
  return choices;
}

bool GvTableChoices::Load(KcDbTransaction* transaction, std::wstring* error) {
  // The old entries go first, so a failed load leaves an empty list rather than tables of an
  // earlier connection. Pointers returned by Find are invalid from here on.
  entries_.clear();
  if (!transaction) return true;
  KCLIST tables = nullptr;
  const int listed = KcDbListTables(transaction, 0, &tables);
  if (!listed || transaction->errorCode != KC_DB_OK) {
    if (error) {
      wchar_t number[16] = L"";
      // The second code is preferred when it is not zero. Number and message are joined by a tab,
      // which FillTables splits again; both are read before the reset below.
      swprintf(number, 16, L"%d", transaction->secondCode ? transaction->secondCode : transaction->errorCode);
      *error = number;
      *error += L'\t';
      *error += transaction->message;
    }
    if (tables) KcDbFreeResult(transaction, tables);
    KcDbResetError(transaction);
    return false;
  }
  bool anyOwner = false;
  for (auto* table = static_cast<KcDbTable*>(KcListFirst(tables)); table;
       table = static_cast<KcDbTable*>(KcListNext(tables))) {
    GvTableEntry entry;
    entry.name = table->name;
    entry.owner = table->owner ? table->owner : L"";
    anyOwner = anyOwner || !entry.owner.empty();
    entries_.push_back(std::move(entry));
  }
  // The names were copied into the entries, so the result can be released before CurrentSchema
  // runs a statement of its own on the transaction.
  KcDbFreeResult(transaction, tables);
  // The schema is queried only if at least one table has an owner, as otherwise every entry counts
  // as owned anyway.
  const std::wstring schema = anyOwner ? CurrentSchema(transaction) : std::wstring();
  for (GvTableEntry& entry : entries_)
    entry.owned =
        entry.owner.empty() || SameName(entry.owner, transaction->userName) || SameName(entry.owner, schema.c_str())
            ? 1
            : 0;
  // Ownership must be settled before sorting because it is the first sort criterion. Entries that
  // compare equal keep the database's order.
  std::stable_sort(entries_.begin(), entries_.end(),
                   [](const GvTableEntry& a, const GvTableEntry& b) { return pgvCompareTableEntries(&a, &b) < 0; });
  return true;
}

// The match is exact, including case, and the first of several equal texts wins. The pointer
// refers into `entries_` and holds only until the next Load or Clear.
GvTableEntry* GvTableChoices::Find(KcDbTransaction* transaction, const wchar_t* table) {
  if (!table) return nullptr;
  for (GvTableEntry& entry : entries_) {
    if (pgvTableChoiceText(entry) != table) continue;
    if (!entry.described) Describe(transaction, &entry);
    return &entry;
  }
  return nullptr;
}

std::vector<std::wstring> GvTableChoices::TableChoices() const {
  std::vector<std::wstring> choices;
  for (const GvTableEntry& entry : entries_) choices.push_back(pgvTableChoiceText(entry));
  return choices;
}

std::vector<std::wstring> GvTableChoices::ColumnChoices(KcDbTransaction* transaction, const wchar_t* table) {
  std::vector<std::wstring> choices;
  const GvTableEntry* entry = Find(transaction, table);
  if (!entry) return choices;
  for (const GvTableColumn& column : entry->columns) {
    // The name is cut before it is used twice, so the shown part and the value part stay the same.
    std::wstring name = column.name.substr(0, kColumnChars);
    choices.push_back(name + L": " + column.typeText + L"\t" + name);
  }
  return choices;
}

namespace gvchoice {

void Fill(IKX_Property* item, const std::vector<std::wstring>& choices, const wchar_t* current) {
  if (!item) return;
  IKX_ListProperty* list = nullptr;
  // An item without the list interface gets no choices but still shows `current` below.
  if (SUCCEEDED(item->QueryInterface(IID_IKX_ListProperty, reinterpret_cast<void**>(&list))) && list) {
    list->ClearItems();
    bool offered = false;
    for (const std::wstring& choice : choices) {
      Owned text(choice.c_str());
      const bool selected = current && ValuePart(choice) == current;
      offered = offered || selected;
      list->AddItem(text.text, selected ? 1 : 0);
    }
    // A stored value the database does not offer (or without a connection) stays shown.
    if (current && current[0] && !offered) {
      // The value serves as both shown text and value part, so a stored "OLD_ID" is added as
      // "OLD_ID\tOLD_ID" and selected.
      const std::wstring kept = std::wstring(current) + L"\t" + current;
      Owned text(kept.c_str());
      list->AddItem(text.text, 1);
    }
    list->Release();
  }
  Owned shown(current);
  item->SetValueAsString(shown.text);
}

void FillTables(GvPainterContext* context, GvTableChoices* tables, IKX_Property* item, const wchar_t* current) {
  if (!tables) return;
  KcDbTransaction* transaction =
      context && context->ide ? static_cast<KcDbTransaction*>(context->ide->transaction) : nullptr;
  std::wstring error;
  if (!tables->Load(transaction, &error)) {
    // The empty choice list still keeps a stored value, because Fill adds `current` as its only
    // choice.
    Fill(item, {}, current);
    // The error is told in a box the painter owns.
    const size_t tab = error.find(L'\t');
    const int number = _wtoi(error.substr(0, tab).c_str());
    const std::wstring message = tab == std::wstring::npos ? std::wstring() : error.substr(tab + 1);
    // Load fails only with a transaction, and that was taken from the context, so the context
    // cannot be null here.
    pgvMessageBox(context, context->viewWindow ? context->viewWindow : context->frame, MB_ICONERROR | MB_OK, 3615,
                  number, message.c_str());
    return;
  }
  Fill(item, tables->TableChoices(), current);
}

void FillColumns(GvPainterContext* context, GvTableChoices* tables, const wchar_t* table,
                 const std::vector<IKX_Property*>& items, const std::vector<const wchar_t*>& current) {
  if (!tables) return;
  KcDbTransaction* transaction =
      context && context->ide ? static_cast<KcDbTransaction*>(context->ide->transaction) : nullptr;
  // The choices are built once and shared by all the items, so the table is described at most
  // once. An item with no matching entry in `current` is shown empty.
  const std::vector<std::wstring> choices = tables->ColumnChoices(transaction, table);
  for (size_t i = 0; i < items.size(); ++i) Fill(items[i], choices, i < current.size() ? current[i] : nullptr);
}

}  // namespace gvchoice

namespace gvchoice {

void StoreText(GvPainterContext* context, wchar_t** field, const wchar_t* text) {
  if (!context || !field) return;
  // The old text is freed before the new one is copied, so `text` must not point into the field's
  // own text.
  if (*field) KcPoolFree(context->pool, *field);
  *field = text && text[0] ? KcPoolStrDup(context->pool, text, context->subPool) : nullptr;
  // Set on every store, even when the new text equals the old one.
  context->modified = 1;
}

std::wstring ItemText(IKX_Property* item) {
  IKcString* value = nullptr;
  if (!item || FAILED(item->GetValueAsString(&value)) || !value) return std::wstring();
  std::wstring text = gvprop::TextOf(value);
  value->Release();
  return text;
}

IKX_Property* FindItem(IKX_PropertyList* list, const wchar_t* name) {
  Owned key(name);
  IKX_Property* item = nullptr;
  if (!list || !key.text || FAILED(list->FindProperty(key.text, &item))) return nullptr;
  return item;
}

IKX_Property* AddItem(IKX_PropertyList* list, const wchar_t* name, UINT descriptor) {
  IKcString* description = nullptr;
  if (!list || FAILED(CMT_GV_TYPE::LoadResourceText(descriptor, &description)) || !description) return nullptr;
  Owned key(name);
  IKX_Property* item = nullptr;
  if (!key.text || FAILED(list->AddProperty(key.text, description, &item))) item = nullptr;
  // The description is released whether or not the item was added. The item's own reference passes
  // to the caller, who gives it back through Drop.
  description->Release();
  return item;
}

void Drop(IKX_Property** item) {
  if (item && *item) {
    (*item)->Release();
    *item = nullptr;
  }
}

}  // namespace gvchoice
