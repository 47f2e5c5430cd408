// The view and synonym editors.
#include "views/view_editors.h"

#include <cwctype>

#include "base/db_support.h"
#include "editors/editor_rows.h"

namespace kxdb {

namespace {

std::wstring InlineName(const wchar_t* name) {
  // The count stops at the array's size, so a name that fills it without a terminator is still
  // read within bounds.
  size_t n = 0;
  while (n < KC_DB_OBJECT_NAME_CHARS && name[n] != L'\0') ++n;
  return std::wstring(name, n);
}

// A name as the database writes it in a statement.
std::wstring Quoted(KcDbTransaction* t, const std::wstring& name) {
  // Room for every character doubled, a pair of quotes and the terminator.
  wchar_t buffer[2 * KC_DB_OBJECT_NAME_CHARS + 4] = L"";
  if (t != nullptr && KcDbQuoteName(t, name.c_str(), buffer, static_cast<int>(std::size(buffer))) && buffer[0] != L'\0')
    return buffer;
  // Without a transaction, or when quoting fails or gives nothing, the name goes in as it is.
  return name;
}

bool HoldsOracle(const wchar_t* dbms) {
  // Uppercasing works on a copy because the caller passes the transaction's own dbms text, which
  // must stay unchanged. Null holds nothing and gives false.
  std::wstring upper;
  for (const wchar_t* c = dbms; c != nullptr && *c != L'\0'; ++c) upper += static_cast<wchar_t>(std::towupper(*c));
  return upper.find(L"ORACLE") != std::wstring::npos;
}

}  // namespace

// Puts a CREATE VIEW head around a bare query. For v_emp with columns id and name, "SELECT 1"
// becomes "CREATE VIEW v_emp (id,name) AS SELECT 1", or starts with CREATE OR REPLACE VIEW when
// dbms is "Oracle ODBC". The view must have been described first, since the column names come from
// its list.
std::wstring CKXDS_ViewEditor::CompletedStatement(KcDbTransaction* t, const KcDbTable& view,
                                                  const std::wstring& query) {
  std::wstring statement = HoldsOracle(t != nullptr ? t->dbms : nullptr) ? L"CREATE OR REPLACE VIEW " : L"CREATE VIEW ";
  statement += Quoted(t, InlineName(view.name)) + L" (";
  bool first = true;
  if (view.columns != nullptr) {
    const uint32_t count = KcListCount(view.columns);
    uint32_t seen = 0;
    // KcListFirst and KcListNext move the list's own position, so nothing inside the loop may walk
    // the same list. The count taken beforehand caps the number of steps.
    for (void* item = KcListFirst(view.columns); item != nullptr && seen < count; item = KcListNext(view.columns)) {
      ++seen;
      const auto* column = static_cast<const KcDbTableColumn*>(item);
      if (!first) statement += L",";
      statement += Quoted(t, column->name != nullptr ? column->name : L"");
      first = false;
    }
  }
  return statement + L") AS " + query;
}

STDMETHODIMP CKXDS_ViewEditor::GetTitle(IKcString** title) {
  if (title == nullptr) return E_INVALIDARG;
  *title = nullptr;
  // The name row exists only once Fill has run; until then there is no title. The name is taken
  // from that row, not from the record.
  if (tableName_ == nullptr) return E_FAIL;
  std::wstring text = FormatText(TitleText(), ConnectionName(connection_).c_str(), RowText(tableName_).c_str());
  *title = NewString(text.substr(0, 199));
  return *title != nullptr ? S_OK : E_OUTOFMEMORY;
}

STDMETHODIMP CKXDS_ViewEditor::SetReadOnly(int readOnly) {
  CKXDS_TableEditor::SetReadOnly(readOnly);
  if (table_ == nullptr) return S_OK;
  // Rows get their ReadOnly setting in the description passed when they are added, so a change of
  // mode loads the same record again. With no record yet there is nothing to reload.
  KX_DBNotice request{connection_, Kind(), 0, table_, nullptr, 0};
  return Load(&request);
}

std::wstring CKXDS_ViewEditor::Definition(KcDbTable* view) {
  KcDbTransaction* t = Transaction(connection_);
  if (t == nullptr) return {};
  t->requestCode = KC_DB_REQ_VIEW_TEXT_WHOLE;
  // The answer is saved before the next request can replace it, and a failed request counts as 0.
  // Resetting the error then keeps that failure from being taken for one of KcDbViewSyntax below.
  const int whole = KcDbRequestEx(t) ? t->answer.value : 0;
  KcDbResetError(t);
  wchar_t* text = nullptr;
  if (!KcDbViewSyntax(t, view->owner, view, &text) || t->errorCode < 0) {
    ReportDbError(context_, connection_, parent_);
    // Text can be handed back even on failure, and it belongs to the transaction's pool either
    // way.
    if (text != nullptr) KcPoolFree(t->pool, text);
    return {};
  }
  if (text == nullptr) return {};
  std::wstring definition = text;
  KcPoolFree(t->pool, text);
  // The text is kept as it came if secondCode is 4 or the database said it returns whole
  // statements; otherwise it is only the query and needs its head.
  if (t->secondCode != 4 && whole == 0) definition = CompletedStatement(t, *view, definition);
  return definition;
}

std::wstring CKXDS_SynonymEditor::Definition(KcDbTable* record) {
  KcDbTransaction* t = Transaction(connection_);
  if (t == nullptr) return {};
  // The request takes its arguments from fields of the transaction, so all of them must be set
  // before KcDbRequest.
  t->ownerName = record->owner;
  t->detail.pointer = record;
  t->requestArg3 = reinterpret_cast<void*>(static_cast<intptr_t>(record->catalogId));
  t->requestRecord = record;
  t->requestCode = KC_DB_REQ_SYNONYM_TEXT;
  const int done = KcDbRequest(t);
  // These two point into the caller's record and are cleared before any return, so that later
  // requests do not pick them up.
  t->ownerName = nullptr;
  t->requestRecord = nullptr;
  if (!done || t->errorCode < 0) {
    ReportDbError(context_, connection_, parent_);
    return {};
  }
  const auto* text = static_cast<const wchar_t*>(t->answer.pointer);
  // Copied before the pool text is freed below; a null answer gives an empty definition without an
  // error report.
  std::wstring definition = text != nullptr ? text : L"";
  // A text of the record's pool is the caller's to free; the record's own answer text
  // stays with it.
  if (text != nullptr && text != t->answerText && KcPoolOwns(t->pool, text))
    KcPoolFree(t->pool, const_cast<wchar_t*>(text));
  // The text may just have been freed, so the transaction must not keep pointing at it.
  t->answer.pointer = nullptr;
  return definition;
}

STDMETHODIMP CKXDS_ViewEditor::Fill(void* record) {
  auto* view = static_cast<KcDbTable*>(record);
  if (view == nullptr) return E_INVALIDARG;
  KcDbTransaction* t = Transaction(connection_);
  const bool readOnly = t != nullptr && t->readOnly != 0;
  modified_ = 0;
  dataSizeChanged_ = 0;
  table_ = view;
  ResetEditedCopy();
  filling_ = true;
  // Describing comes before Definition, which may need the column list to complete the statement.
  // edited_ then shares that list with the record and holds no copy of its own.
  DescribeIfNeeded(view);
  edited_.columns = view->columns;
  const std::wstring definition = Definition(view);

  const std::wstring general = LoadText(8236);
  const wchar_t* nameRow = L"DataType=String\tGroup=%s\tStyle=EditText\tLabel=%s:\tReadOnly=true";
  IKX_Property* owner = AddRow(list_, L"OwnerName", Describe(nameRow, general, LoadText(8257)));
  SetRowText(owner, view->owner != nullptr ? view->owner : L"");
  ReleaseRow(owner);
  SetEditedOwner(view->owner);

  const std::wstring name = InlineName(view->name);
  // Unlike the owner row, this one is not released here: tableName_ keeps it for GetTitle.
  tableName_ = AddRow(list_, NameRow(), Describe(nameRow, general, LoadText(NameLabel())));
  SetRowText(tableName_, name);
  CopyText(edited_.name, KC_DB_OBJECT_NAME_CHARS, name);

  IKX_Property* text = AddRow(list_, DefinitionRow(), Describe(DefinitionDescription(), general, LoadText(8267)));
  if (!definition.empty()) SetRowText(text, definition);
  ReleaseRow(text);

  // The comment row gets ReadOnly=true only when the transaction is read-only; the owner and name
  // rows above always have it.
  comment_ =
      AddRow(list_, CommentRow(),
             Describe(readOnly ? L"DataType=String\tGroup=%s\tStyle=EditText\tMultiLine=true\tLabel=%s:\tReadOnly=true"
                               : L"DataType=String\tGroup=%s\tStyle=EditText\tMultiLine=true\tLabel=%s:",
                      general, LoadText(8241)));
  if (view->comment != nullptr) SetRowText(comment_, DisplayForm(view->comment));
  SetEditedComment(view->comment);

  AddFontGroups(name, view);
  filling_ = false;
  // Cleared a second time so that filling the rows never leaves the page marked as modified.
  modified_ = 0;
  return S_OK;
}

}  // namespace kxdb

KXDBAPI IKX_DBObjectEditor* __stdcall CreateViewEditor(KX_DBPainterContext* context, IKX_DBConnection* connection,
                                                       IKX_PropertyList* list, IKX_Publisher* publisher, HWND parent) {
  // Exceptions stop here and the caller gets null instead.
  try {
    return new kxdb::CKXDS_ViewEditor(context, connection, list, publisher, parent);
  } catch (...) {
    return nullptr;
  }
}

KXDBAPI IKX_DBObjectEditor* __stdcall CreateSynonymEditor(KX_DBPainterContext* context, IKX_DBConnection* connection,
                                                          IKX_PropertyList* list, IKX_Publisher* publisher,
                                                          HWND parent) {
  // As for the view editor, failure to construct is reported only by the null result.
  try {
    return new kxdb::CKXDS_SynonymEditor(context, connection, list, publisher, parent);
  } catch (...) {
    return nullptr;
  }
}
