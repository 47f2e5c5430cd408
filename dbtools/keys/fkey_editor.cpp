// The foreign-key editor: the referencing table, the key's name, columns and order, the
// referenced table with its primary key, and the delete rule where the database has rules.

#include <cstring>
#include <new>

#include "base/db_support.h"
#include "keys/key_columns.h"
#include "keys/key_editors.h"

namespace kxdb {

using namespace keys;

// Shows one foreign key as rows of the property list and turns the edited rows back into a key
// record that the database interface makes into statements. Load and LoadNew both end in
// FillProperties, which sets table_ and key_; a null key_ means a new key and steers titles,
// read-only rows and saving. OnPropertyChanged marks the editor modified and keeps the dependent
// rows in step. Save has BuildKeyRecord read the rows, runs the statements, and only then updates
// the table's key list and tells the publisher.
CKXDS_FKeyEditor::CKXDS_FKeyEditor(KX_DBPainterContext* context, IKX_DBConnection* connection, IKX_PropertyList* list,
                                   IKX_Publisher* publisher, HWND parent)
    : CKXDS_KeyColumnsEditor(context, connection, list, publisher, parent) {
  // The table manager is optional: without it the key still shows, but no tables are offered and
  // no referenced table is found.
  if (connection != nullptr &&
      FAILED(connection->QueryInterface(IID_IKX_TableManager, reinterpret_cast<void**>(&tables_))))
    tables_ = nullptr;
  if (KcDbTransaction* t = Transaction(connection)) {
    // Zeroed rules make RuleNames return nothing, and then FillProperties adds no rule row. The
    // reset keeps a failed query for rules from lingering as the transaction's error.
    if (!KcDbForeignKeyRules(t, &rules_)) std::memset(&rules_, 0, sizeof(rules_));
    KcDbResetError(t);
  }
  // Zero makes the rows of an existing key read-only in FillProperties; a new key can still be
  // entered.
  keyAlterable_ = DriverItem(connection, 198);
}

CKXDS_FKeyEditor::~CKXDS_FKeyEditor() {
  // This releases the rows and also empties the list, so destroying the editor clears the page.
  Clear();
  if (tables_ != nullptr) tables_->Release();
}

// Splits a packed block in which each name is followed by its terminator and count says where to
// stop. A name's position in the result is also its index in a key record's rules array, so the
// order must be kept.
std::vector<std::wstring> CKXDS_FKeyEditor::RuleNames() const {
  std::vector<std::wstring> names;
  const wchar_t* name = rules_.names;
  for (int i = 0; name != nullptr && i < rules_.count; ++i) {
    names.emplace_back(name);
    name += wcslen(name) + 1;
  }
  return names;
}

STDMETHODIMP CKXDS_FKeyEditor::GetTitle(IKcString** title) {
  if (title == nullptr) return E_INVALIDARG;
  *title = nullptr;
  // No table row means that nothing has been filled in yet, so there is no title to give.
  if (tableName_ == nullptr) return E_FAIL;
  // The name comes from the row rather than the record, so the title follows typing; an empty or
  // missing name becomes "Untitled".
  std::wstring key = keyName_ != nullptr ? RowText(keyName_) : L"";
  if (key.empty()) key = L"Untitled";
  *title = NewString(Title(kTitleForeignKey, ConnectionName(connection_), RowText(tableName_), key));
  return *title != nullptr ? S_OK : E_OUTOFMEMORY;
}

// Here the request's object is the table that gets the new key, whereas Load expects the key
// itself. Both arrive as untyped pointers, so the caller must pick the matching method.
STDMETHODIMP CKXDS_FKeyEditor::LoadNew(const KX_DBNotice* request) {
  if (request == nullptr) return E_INVALIDARG;
  return Refill([&] { FillProperties(static_cast<KcDbTable*>(request->object), nullptr); });
}

STDMETHODIMP CKXDS_FKeyEditor::Load(const KX_DBNotice* request) {
  if (request == nullptr) return E_INVALIDARG;
  auto* key = static_cast<KcDbForeignKey*>(request->object);
  return Refill([&] {
    // The table comes from the key's own record; a null key adds no rows.
    if (key != nullptr) FillProperties(key->table, key);
  });
}

// FillProperties applies the read-only state while it makes the rows, so a change of the flag goes
// through showing the key again.
STDMETHODIMP CKXDS_FKeyEditor::SetReadOnly(int readOnly) { return ShowAgain(readOnly, KX_DBKIND_FOREIGN_KEY, key_); }

// Lets go of the row references before emptying the list. The table_, key_ and modified_ members
// keep their values.
STDMETHODIMP CKXDS_FKeyEditor::Clear() {
  ReleaseRow(tableName_);
  ReleaseRow(keyName_);
  ReleaseRow(columns_);
  ReleaseRow(order_);
  ReleaseRow(referencedTable_);
  ReleaseRow(referencedColumns_);
  ReleaseRow(referencedOrder_);
  ReleaseRow(rule_);
  if (list_ != nullptr) list_->Clear();
  return S_OK;
}

// Finds the record for the text in the referenced-table row, splitting at the first dot.
// "sales.orders" gives owner sales and name orders; plain "orders" is tried with the user as owner
// first. Returns null for an empty row or an unknown table.
KcDbTable* CKXDS_FKeyEditor::ResolveReferencedTable() {
  const std::wstring value = RowText(referencedTable_);
  if (value.empty() || tables_ == nullptr) return nullptr;
  std::wstring owner, name;
  const size_t dot = value.find(L'.');
  if (dot == std::wstring::npos) {
    owner = UserName(connection_);
    name = value;
  } else {
    owner = value.substr(0, dot);
    name = value.substr(dot + 1);
  }
  IKcString* ownerText = owner.empty() ? nullptr : NewString(owner);
  IKcString* nameText = NewString(name);
  KcDbTable* found = nullptr;
  if (nameText != nullptr && FAILED(tables_->FindTable(ownerText, nameText, &found))) found = nullptr;
  // A name under the user as owner on a database whose tables have no owner, or another
  // owner: the name alone decides.
  if (found == nullptr && dot == std::wstring::npos && ownerText != nullptr && nameText != nullptr &&
      FAILED(tables_->FindTable(nullptr, nameText, &found)))
    found = nullptr;
  if (ownerText != nullptr) ownerText->Release();
  if (nameText != nullptr) nameText->Release();
  // The details are read here because the callers need the table's primary key, not just its name.
  if (found != nullptr) tables_->DescribeTable(0, &found);
  return found;
}

void CKXDS_FKeyEditor::FillReferencedKey(KcDbTable* referenced) {
  // Without a table the two primary-key rows keep what they show.
  if (referenced == nullptr) return;
  KcDbTransaction* t = Transaction(connection_);
  // Describing comes before primaryKey is read, since the key may only be known afterwards.
  if (referenced->columns == nullptr && t != nullptr) KcDbDescribeTable(t, referenced, 1);
  const KcDbPrimaryKey* key = referenced->primaryKey;
  FillColumnChoices(referencedColumns_, key != nullptr ? key->columnCount : 0, key != nullptr ? key->columns : nullptr,
                    referenced);
  // A table without a primary key gets "{}", which empties the order grid along with the ticks.
  SetRowText(referencedOrder_, key != nullptr ? OrderText(ColumnNames(t, referenced), key->columnCount, key->columns)
                                              : std::wstring(L"{}"));
}

void CKXDS_FKeyEditor::FillProperties(KcDbTable* table, KcDbForeignKey* key) {
  // The alterable flag counts only for an existing key, so a new one is blocked by the connection
  // alone.
  const bool readOnly = ReadOnly(connection_) || (key != nullptr && keyAlterable_ == 0);
  table_ = table;
  key_ = key;
  KcDbTransaction* t = Transaction(connection_);
  // The column choices and the order text below need the table's columns, which may not have been
  // read yet.
  if (table != nullptr && table->columns == nullptr && t != nullptr) KcDbDescribeTable(t, table, 1);
  const std::wstring user = UserName(connection_);

  tableName_ =
      AddRow(list_, L"TableName", L"DataType=String\tGroup=%s\tStyle=EditText\tReadOnly=true\tLabel=%s:", kLabelTable);
  SetRowText(tableName_, DisplayName(table, user, true));
  // The name can be typed only for a new key. An existing key keeps its name, by which
  // BuildKeyRecord finds the entry to replace.
  keyName_ = AddRow(list_, L"FKeyName",
                    readOnly || key != nullptr ? L"DataType=String\tGroup=%s\tStyle=EditText\tLabel=%s:\tReadOnly=true"
                                               : L"DataType=String\tGroup=%s\tStyle=EditText\tLabel=%s:",
                    kLabelForeignKey);
  if (key != nullptr) SetRowText(keyName_, InlineText(key->name, KC_DB_OBJECT_NAME_CHARS));
  columns_ = AddRow(list_, L"FKeyCols", L"DataType=String\tGroup=%s\tStyle=MultiChoice\tLabel=%s:", kLabelColumns);
  FillColumnChoices(columns_, key != nullptr ? key->columnCount : 0, key != nullptr ? key->columns : nullptr, table);
  if (readOnly && columns_ != nullptr) columns_->SetEnabled(0);
  // The choice row lists columns in table order, so the key's own order needs this grid;
  // BuildKeyRecord reads the columns from here and not from the ticks.
  order_ = AddRow(list_, L"FKeyColOrder", L"Style=Grid\tGroup=%s\tLabel=%s:\tLines=4\tUI=DragOnly", kLabelOrder);
  if (key != nullptr) SetRowText(order_, OrderText(ColumnNames(t, table), key->columnCount, key->columns));
  if (readOnly && order_ != nullptr) order_->SetEnabled(0);

  // The referenced table and its primary key.
  const std::wstring keyGroup = LoadText(kLabelPrimaryKey).substr(0, 24);
  referencedTable_ =
      AddRowIn(list_, L"PKeyTable", L"DataType=String\tGroup=%s\tStyle=SingleChoice\tSort=true\tLabel=%s:", keyGroup,
               LoadText(kLabelTable).substr(0, 99));
  StatusText(context_, kRetrievingTables, 0);
  if (tables_ != nullptr) tables_->EnsureListed(nullptr, 1);
  StatusText(context_, kIdle, 0);
  IKX_ListProperty* items = nullptr;
  if (referencedTable_ != nullptr &&
      SUCCEEDED(referencedTable_->QueryInterface(IID_IKX_ListProperty, reinterpret_cast<void**>(&items))) &&
      items != nullptr && tables_ != nullptr) {
    items->ClearItems();
    // The manager keeps the position of the enumeration, so it is rewound before the loop.
    tables_->ResetEnumeration();
    bool first = true;
    KcDbTable* listed = nullptr;
    while (SUCCEEDED(tables_->NextTable(&listed)) && listed != nullptr) {
      if (IKcString* text = NewString(DisplayName(listed, user, false))) {
        // The first table is preselected, so a new key starts with a referenced table, whose
        // primary key is looked up further down.
        items->AddItem(text, first ? 1 : 0);
        text->Release();
      }
      first = false;
    }
  }
  if (items != nullptr) items->Release();
  if (readOnly && referencedTable_ != nullptr) referencedTable_->SetEnabled(0);
  // These two rows only display the referenced table's primary key, and the record built for
  // saving takes nothing from them.
  referencedColumns_ =
      AddRowIn(list_, L"PrimaryKey", L"DataType=String\tGroup=%s\tStyle=MultiChoice\tLabel=%s:\tReadOnly=true",
               keyGroup, LoadText(kLabelColumns).substr(0, 99));
  referencedOrder_ =
      AddRowIn(list_, L"PKeyColOrder", L"Style=Grid\tStyles=StaticText\tGroup=%s\tLabel=%s:\tLines=4\tUI=NoSelectRow",
               keyGroup, LoadText(kLabelOrder).substr(0, 99));
  KcDbTable* referenced = nullptr;
  if (key != nullptr) {
    const std::wstring owner = InlineText(key->referencedOwner, KC_DB_OBJECT_NAME_CHARS);
    const std::wstring name = InlineText(key->referencedTable, KC_DB_OBJECT_NAME_CHARS);
    // The owner is written only when it differs from the user: for user anna, a table of sales
    // shows as "sales.orders" and her own as "orders".
    const bool withOwner = !owner.empty() && !user.empty() && owner != user;
    SetRowText(referencedTable_, withOwner ? owner + L"." + name : name);
    IKcString* ownerText = owner.empty() ? nullptr : NewString(owner);
    IKcString* nameText = NewString(name);
    // The lookup uses the owner stored in the key rather than the shortened text, so the omitted
    // owner is not lost.
    if (tables_ != nullptr && nameText != nullptr && FAILED(tables_->FindTable(ownerText, nameText, &referenced)))
      referenced = nullptr;
    if (ownerText != nullptr) ownerText->Release();
    if (nameText != nullptr) nameText->Release();
    if (referenced != nullptr) tables_->DescribeTable(0, &referenced);
  } else {
    referenced = ResolveReferencedTable();
  }
  FillReferencedKey(referenced);

  // The delete rule, where the database has rules.
  const std::vector<std::wstring> rules = RuleNames();
  if (rules_.names != nullptr && !rules.empty()) {
    const std::wstring label = rules_.label != nullptr ? rules_.label : L"";
    rule_ = AddRowIn(list_, L"Rule", L"DataType=String\tGroup=%s\tStyle=SingleChoice\tVisibleList=true\tLabel=%s:",
                     LoadText(kGroupRules).substr(0, 24), label.substr(0, 99));
    int chosen = -1;
    // A new key gets the first rule. An existing key gets the first rule whose flag is set: flags
    // 0, 0, 1 choose index 2. With no flag set the choice stays -1 and no rule is ticked.
    if (key == nullptr || key->rules[0] != 0) chosen = 0;
    else
      for (int i = 1; i < KC_DB_FK_RULES && chosen < 0; ++i)
        if (key->rules[i] != 0) chosen = i;
    IKX_ListProperty* ruleItems = nullptr;
    if (rule_ != nullptr &&
        SUCCEEDED(rule_->QueryInterface(IID_IKX_ListProperty, reinterpret_cast<void**>(&ruleItems))) &&
        ruleItems != nullptr) {
      ruleItems->ClearItems();
      for (size_t i = 0; i < rules.size(); ++i)
        if (IKcString* text = NewString(rules[i])) {
          ruleItems->AddItem(text, static_cast<int>(i) == chosen ? 1 : 0);
          text->Release();
        }
      ruleItems->Release();
    }
    if (readOnly && rule_ != nullptr) rule_->SetEnabled(0);
  }
}

STDMETHODIMP CKXDS_FKeyEditor::OnPropertyChanged(IKX_Property* row) {
  if (row == nullptr) return E_INVALIDARG;
  modified_ = 1;
  Publish(publisher_, nullptr, KX_DBN_MODIFIED, nullptr);
  if (row == keyName_) {
    // A new key has no record yet, so its table stands for it in the notice.
    Publish(publisher_, nullptr, KX_DBN_TITLE_CHANGED, key_ != nullptr ? (void*)key_ : table_);
  } else if (row == referencedTable_) {
    // Finding the table may mean describing it in the database, hence the wait cursor.
    WaitCursor wait;
    FillReferencedKey(ResolveReferencedTable());
  } else if (row == columns_) {
    // A changed tick must reach the order grid, because saving reads the columns from there.
    SyncColumnOrder(columns_, order_);
  }
  return S_OK;
}

// Fills the record from the rows and has the interface prepare the statements for it. Returns 1 on
// success and 0 otherwise; the record stays with the caller, who frees it on 0.
int CKXDS_FKeyEditor::BuildKeyRecord(KcDbForeignKey* record) {
  KcDbTransaction* t = Transaction(connection_);
  // The fields not set below, such as the unchosen rules, must read as zero or empty.
  std::memset(record, 0, sizeof(*record));
  record->table = table_;
  const std::wstring name = RowText(keyName_);
  if (name.empty()) {
    Refuse(kNameRequired, kLabelForeignKey);
    return 0;
  }
  CopyName(record->name, name);
  CopyName(record->userName, UserName(connection_));
  if (!ReadOrderRow(order_, table_, record->columns, &record->columnCount)) {
    Refuse(kSelectColumns, kLabelForeignKey);
    return 0;
  }
  if (KcDbTable* referenced = ResolveReferencedTable()) {
    CopyName(record->referencedTable, InlineText(referenced->name, KC_DB_OBJECT_NAME_CHARS));
    if (referenced->owner != nullptr) CopyName(record->referencedOwner, referenced->owner);
  }
  if (rule_ != nullptr) {
    const std::wstring chosen = RowText(rule_);
    const std::vector<std::wstring> rules = RuleNames();
    for (size_t i = 0; i < rules.size(); ++i) {
      if (_wcsicmp(rules[i].c_str(), chosen.c_str()) != 0) continue;
      // One flag is set at the index of the chosen name; an index beyond the array falls back to
      // 0.
      record->rules[i < KC_DB_FK_RULES ? i : 0] = 1;
      break;
    }
  }
  if (t == nullptr) return 0;
  // The table's other keys, then the new one: a key of the same name is replaced by it.
  KCLIST keys = KcListCreate(context_->pool, nullptr);
  if (keys == nullptr) return 0;
  if (table_ != nullptr && table_->foreignKeys != nullptr) {
    std::vector<KcDbForeignKey*> held;
    for (void* item = KcListFirst(table_->foreignKeys); item != nullptr; item = KcListNext(table_->foreignKeys))
      held.push_back(static_cast<KcDbForeignKey*>(item));
    for (KcDbForeignKey* other : held) {
      const std::wstring otherName = InlineText(other->name, KC_DB_OBJECT_NAME_CHARS);
      // Where case matters, FK1 and fk1 are two keys and both stay; elsewhere the listed one gives
      // way to the new record.
      const bool same = caseSensitive_ != 0 ? otherName == name : _wcsicmp(otherName.c_str(), name.c_str()) == 0;
      if (!same) KcListAppend(keys, other);
    }
  }
  KcListAppend(keys, record);
  // Cleared first so that the error code tested below belongs to this request.
  KcDbResetError(t);
  // The request gets the wanted set of keys here and the table's present list in
  // hookError.pointer.
  t->requestArg3 = keys;
  t->hookError.pointer = table_ != nullptr ? table_->foreignKeys : nullptr;
  t->requestArg2 = parent_;
  t->ownerName = table_ != nullptr ? table_->owner : nullptr;
  t->requestCode = 209;
  KcDbRequestEx(t);
  // Only the temporary list goes; the records in it are still used by the table and by Save. The
  // argument is then cleared so that the transaction keeps no pointer to the destroyed list.
  KcListDestroy(keys);
  t->requestArg3 = nullptr;
  if (t->errorCode < 0) {
    ReportDbError(context_, connection_, parent_);
    return 0;
  }
  return 1;
}

STDMETHODIMP CKXDS_FKeyEditor::Save(void** out) {
  KcDbTransaction* t = Transaction(connection_);
  // With nothing changed this succeeds without touching the database, and out is left as it was.
  if (modified_ == 0) return S_OK;
  if (t == nullptr) return E_FAIL;
  // The record comes from the transaction's pool because a new key's record outlives this call in
  // the table's list.
  auto* record = static_cast<KcDbForeignKey*>(KcPoolAlloc(t->pool, sizeof(KcDbForeignKey), nullptr));
  if (record == nullptr) return E_OUTOFMEMORY;
  StatusText(context_, kSaving, 0);
  // The statements run only if the record could be built. On either failure modified_ stays set,
  // so the user can correct the rows and save again.
  if (!BuildKeyRecord(record) || !RunStatements(t)) {
    KcPoolFree(t->pool, record);
    return E_FAIL;
  }
  modified_ = 0;
  KcDbForeignKey* previous = key_;
  if (previous != nullptr) {
    // Published before the copy, while previous still holds the old values and listeners can
    // compare the two.
    PublishChange(KX_DBN_CHANGED, KX_DBKIND_FOREIGN_KEY, previous, record);
    // Copying into the old record keeps its address, so key_ and the table's list remain valid;
    // the temporary record can then be freed.
    std::memcpy(previous, record, sizeof(*record));
    KcPoolFree(t->pool, record);
  } else {
    if (table_ != nullptr) {
      // A table without foreign keys may have no list yet, so the first key creates it.
      if (table_->foreignKeys == nullptr) table_->foreignKeys = KcListCreate(t->pool, nullptr);
      if (table_->foreignKeys != nullptr) KcListAppend(table_->foreignKeys, record);
    }
    PublishChange(KX_DBN_CREATED, KX_DBKIND_FOREIGN_KEY, nullptr, record);
    KX_DBNotice request{connection_, KX_DBKIND_FOREIGN_KEY, 0, record, nullptr, 0};
    // Loading the new record sets key_, so the next save changes this key instead of creating
    // another, and its name becomes read-only.
    Load(&request);
    // The caller gets the record only for a new key, and must not free it while the table's list
    // holds it.
    if (out != nullptr) *out = record;
  }
  StatusText(context_, kIdle, 0);
  KcDbResetError(t);
  return S_OK;
}

}  // namespace kxdb

using kxdb::CKXDS_FKeyEditor;

KXDBAPI IKX_DBObjectEditor* __stdcall CreateFKeyEditor(KX_DBPainterContext* context, IKX_DBConnection* connection,
                                                       IKX_PropertyList* list, IKX_Publisher* publisher, HWND parent) {
  // When memory runs out the caller gets null rather than an exception.
  return new (std::nothrow) CKXDS_FKeyEditor(context, connection, list, publisher, parent);
}
