// Database interface: the statement-writing requests of the painter's tables, columns,
// views and synonyms: the extended attributes a table or column editor saves (request
// 45), the text of a synonym (220) and of a view (381, KcDbViewSyntax), and reading the
// saved attributes back into a described table.

#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

#include "db_dialect.h"

namespace kxdb {

namespace {

// The grown columns of kx_catalog_columns, with their declared types, in the order the
// rows are written.
struct CatalogueColumn {
  // A column name with the type it is declared with. One table of these drives the CREATE, ALTER
  // and INSERT texts, so the statements cannot disagree about names.
  const wchar_t* name;
  const wchar_t* type;
};
// QueueColumnRows pairs these with its values purely by position, so an entry added or moved here
// needs the same change in its values array. EnsureAttributeCatalogue adds entries that an
// existing table lacks.
constexpr CatalogueColumn kColumnAttributes[] = {
    {L"label", L"VARCHAR(254)"},      {L"heading", L"VARCHAR(254)"},       {L"format", L"VARCHAR(254)"},
    {L"edit_style", L"VARCHAR(128)"}, {L"initial_value", L"VARCHAR(254)"}, {L"validation_rule", L"VARCHAR(128)"},
    {L"label_position", L"INTEGER"},  {L"heading_position", L"INTEGER"},   {L"justification", L"INTEGER"},
    {L"case_code", L"INTEGER"},       {L"display_height", L"INTEGER"},     {L"display_width", L"INTEGER"},
    {L"picture", L"INTEGER"},         {L"comment", L"VARCHAR(254)"},
};

// The fields of a stored table font, each "<font>_<field>" in kx_catalog_tables.
constexpr const wchar_t* kFonts[] = {L"data", L"heading", L"label"};
// The order is relied on twice: by fieldValues in TableRow and by the fixed offsets 0 to 6 with
// which ReadSavedAttributes reads a font.
constexpr CatalogueColumn kFontFields[] = {
    {L"face", L"VARCHAR(32)"},  {L"height", L"INTEGER"},  {L"weight", L"INTEGER"}, {L"italic", L"INTEGER"},
    {L"underline", L"INTEGER"}, {L"charset", L"INTEGER"}, {L"pitch", L"INTEGER"},
};

// A text as an SQL string literal (quotes doubled), or NULL for null.
std::wstring Literal(const wchar_t* text) {
  // Null and empty stay distinct: null gives the bare word NULL, an empty text gives '', and it's
  // gives 'it''s'.
  if (text == nullptr) return L"NULL";
  std::wstring out = L"'";
  for (const wchar_t* c = text; *c != L'\0'; ++c) {
    if (*c == L'\'') out += L'\'';
    out += *c;
  }
  out += L'\'';
  return out;
}

std::wstring Number(int32_t value) { return std::to_wstring(value); }

// An inline name (at most `capacity` characters, possibly without terminator).
std::wstring InlineText(const wchar_t* text, size_t capacity) {
  // The capacity is tested before the character is read, so a name that fills its whole array
  // without a terminator is not read past the end.
  size_t n = 0;
  while (n < capacity && text[n] != L'\0') ++n;
  return std::wstring(text, n);
}

// Runs one statement of the catalogue's upkeep on a statement of its own.
bool RunUpkeep(KcDbTransaction* t, State& s, const std::wstring& sql) {
  // The statement is executed at once instead of going through QueueStatement, because the rows
  // queued later depend on the table or column it makes.
  OdbcHandle stmt = TemporaryStatement(t, s);
  if (!stmt) return false;
  if (!OdbcSucceeded(
          kxsupport::OdbcExecDirect(static_cast<SQLHSTMT>(stmt.get()), sql.c_str(), s.connection->utf8Text))) {
    SetOdbcError(t, SQL_HANDLE_STMT, stmt.get());
    return false;
  }
  return true;
}

std::wstring TablesCreate() {
  std::wstring sql =
      L"CREATE TABLE kx_catalog_tables (table_owner VARCHAR(128) NOT NULL, table_name VARCHAR(128) NOT NULL, "
      L"comment VARCHAR(254)";
  for (const wchar_t* font : kFonts)
    for (const CatalogueColumn& f : kFontFields) sql += std::wstring(L", ") + font + L"_" + f.name + L" " + f.type;
  // The primary key is also what the ON CONFLICT clause in TableRow refers to; without a unique
  // key on exactly these two columns that statement would be rejected.
  sql += L", PRIMARY KEY (table_owner, table_name))";
  return sql;
}

// The table's row: one statement that stores it whether or not it is there yet.
std::wstring TableRow(const KcDbTable& table) {
  // A null owner is stored as an empty text because table_owner is NOT NULL and part of the key.
  // ReadSavedAttributes makes the same substitution, so the row is found again.
  const std::wstring owner = table.owner != nullptr ? table.owner : L"";
  std::wstring names = L"table_owner, table_name, comment";
  std::wstring values = Literal(owner.c_str()) + L", " +
                        Literal(InlineText(table.name, KC_DB_OBJECT_NAME_CHARS).c_str()) + L", " +
                        Literal(table.comment);
  // In the update part, "excluded" is the row that the insert proposed, so each value is written
  // once and used for both cases. A null comment therefore overwrites a stored one with NULL.
  std::wstring updates = L"comment = excluded.comment";
  const KcDbLogFont* fonts[] = {&table.dataFont, &table.headingFont, &table.labelFont};
  for (int i = 0; i < 3; ++i) {
    const KcDbLogFont& f = *fonts[i];
    // An empty face name means that no font is set. All seven fields are then written as NULL, so
    // zeros are not mistaken for a real font, and the reader takes the empty face as the sign to
    // leave the font alone.
    const bool stored = f.faceName[0] != L'\0';
    const std::wstring face = InlineText(f.faceName, 32);
    const std::wstring fieldValues[] = {
        stored ? Literal(face.c_str()) : L"NULL",   stored ? Number(f.height) : L"NULL",
        stored ? Number(f.weight) : L"NULL",        stored ? Number(f.italic) : L"NULL",
        stored ? Number(f.underline) : L"NULL",     stored ? Number(f.charSet) : L"NULL",
        stored ? Number(f.pitchAndFamily) : L"NULL"};
    // Names, values and updates grow in step, one entry each per pass. For the first font and
    // field this adds data_face, its literal and "data_face = excluded.data_face".
    for (size_t k = 0; k < std::size(kFontFields); ++k) {
      const std::wstring column = std::wstring(kFonts[i]) + L"_" + kFontFields[k].name;
      names += L", " + column;
      values += L", " + fieldValues[k];
      updates += L", " + column + L" = excluded." + column;
    }
  }
  return L"INSERT INTO kx_catalog_tables (" + names + L") VALUES (" + values +
         L") ON CONFLICT (table_owner, table_name) DO UPDATE SET " + updates;
}

// The column's row replaces what the catalogue held for it (names compared as the
// catalogue's readers compare them, without case).
bool QueueColumnRows(KcDbTransaction* t, const std::wstring& table, const KcDbTableColumn& c) {
  // Checked before anything is queued for this column, since a row without a column name could
  // never be matched to a column on reading.
  if (c.name == nullptr || *c.name == L'\0') {
    SetError(t, KC_DB_ERROR, L"A column without a name cannot keep extended attributes.");
    return false;
  }
  const std::wstring tableText = Literal(table.c_str());
  const std::wstring columnText = Literal(c.name);
  // Delete and insert are used instead of an upsert because kx_catalog_columns is created without
  // a unique key that ON CONFLICT could name. The delete must be queued first, or it would remove
  // the new row; it also clears rows whose names differ only in case.
  if (!QueueStatement(t, L"DELETE FROM kx_catalog_columns WHERE lower(table_name) = lower(" + tableText +
                             L") AND lower(column_name) = lower(" + columnText + L")"))
    return false;
  std::wstring names = L"table_name, column_name";
  for (const CatalogueColumn& a : kColumnAttributes) names += std::wstring(L", ") + a.name;
  // One value for each entry of kColumnAttributes, in the same order. Null texts become NULL, and
  // picture is reduced to 1 or 0.
  const std::wstring values[] = {Literal(c.label),          Literal(c.heading),        Literal(c.displayFormat),
                                 Literal(c.editStyle),      Literal(c.initialValue),   Literal(c.validationRule),
                                 Number(c.labelPosition),   Number(c.headingPosition), Number(c.justification),
                                 Number(c.caseCode),        Number(c.displayHeight),   Number(c.displayWidth),
                                 Number(c.picture ? 1 : 0), Literal(c.comment)};
  std::wstring row = tableText + L", " + columnText;
  for (const std::wstring& v : values) row += L", " + v;
  return QueueStatement(t, L"INSERT INTO kx_catalog_columns (" + names + L") VALUES (" + row + L")");
}

// Request 45: requestArg2 a KCLIST of table records. Per record its row of
// kx_catalog_tables, then one row of kx_catalog_columns per column of its column list.
int ExtendedAttributes(KcDbTransaction* t, State& s) {
  if (ConnectedState(t) == nullptr) return 0;
  auto tables = static_cast<KCLIST>(t->requestArg2);
  if (tables == nullptr) {
    SetError(t, KC_DB_ERROR, L"No table was given whose extended attributes are to be saved.");
    return 0;
  }
  // Outside log-only mode the catalogue's tables are made, or grown, before the rows
  // that need them are written; in log-only mode nothing reaches the database.
  if (!t->logOnly && !EnsureAttributeCatalogue(t, s)) return 0;
  if (!StartStatements(t)) return 0;
  for (void* item = KcListFirst(tables); item != nullptr; item = KcListNext(tables)) {
    const auto* table = static_cast<const KcDbTable*>(item);
    const std::wstring name = InlineText(table->name, KC_DB_OBJECT_NAME_CHARS);
    if (name.empty()) {
      SetError(t, KC_DB_ERROR, L"A table without a name cannot keep extended attributes.");
      return 0;
    }
    if (!QueueStatement(t, TableRow(*table))) return 0;
    // A table without a column list still gets its own row; only the column rows are left out.
    if (table->columns == nullptr) continue;
    // The list's cursor is the caller's: walk it by position.
    const uint32_t count = KcListCount(table->columns);
    std::vector<const KcDbTableColumn*> columns;
    for (void* c = KcListFirst(table->columns); c != nullptr && columns.size() < count; c = KcListNext(table->columns))
      columns.push_back(static_cast<const KcDbTableColumn*>(c));
    for (const KcDbTableColumn* c : columns)
      if (!QueueColumnRows(t, name, *c)) return 0;
  }
  return 1;
}

// Request 381: 1 when the database gives a view's text as a whole statement (SQLite keeps
// the CREATE VIEW it ran), 0 when it gives the query only (PostgreSQL).
int ViewTextIsStatement(KcDbTransaction* t, State& s) {
  if (ConnectedState(t) == nullptr) return 0;
  // The answer tells a caller of KcDbViewSyntax whether the text can be run as it stands or still
  // needs a CREATE VIEW in front of it.
  t->answer.value = IsSQLite(s) ? 1 : 0;
  return 1;
}

// Request 220: the text of a synonym (ownerName, requestRecord the record). No database
// served here has synonyms: the answer is null.
int SynonymText(KcDbTransaction* t, State&) {
  if (ConnectedState(t) == nullptr) return 0;
  t->answer.pointer = nullptr;
  return 1;
}

}  // namespace

// Brings the catalogue to the shape the row statements expect. Since existing tables and columns
// are skipped, it can be called before each save. It stops at the first statement that fails and
// leaves that statement's error set.
bool EnsureAttributeCatalogue(KcDbTransaction* t, State& s) {
  if (!HasCatalogTable(t, s, L"kx_catalog_tables") && !RunUpkeep(t, s, TablesCreate())) return false;
  if (!HasCatalogTable(t, s, L"kx_catalog_columns")) {
    std::wstring sql = L"CREATE TABLE kx_catalog_columns (table_name VARCHAR(128), column_name VARCHAR(128)";
    for (const CatalogueColumn& a : kColumnAttributes) sql += std::wstring(L", ") + a.name + L" " + a.type;
    // A newly created table already has all the attribute columns, so the column checks below are
    // needed only for a table that was there before.
    return RunUpkeep(t, s, sql + L")");
  }
  // An existing table is grown one column at a time: if only "comment" is absent, a single ALTER
  // TABLE runs. Rows already stored are kept.
  for (const CatalogueColumn& a : kColumnAttributes)
    if (!HasColumn(t, s, L"kx_catalog_columns", a.name) &&
        !RunUpkeep(t, s, std::wstring(L"ALTER TABLE kx_catalog_columns ADD COLUMN ") + a.name + L" " + a.type))
      return false;
  return true;
}

// Overlays the saved comment and fonts on a described table. An absent catalogue, a failed query
// or a missing row leaves the table as it was described.
void ReadSavedAttributes(KcDbTransaction* t, State& s, KcDbTable* table) {
  if (!HasCatalogTable(t, s, L"kx_catalog_tables")) return;
  // The comment is result column 1, followed by seven columns per font: data in 2 to 8, heading in
  // 9 to 15, label in 16 to 22.
  std::wstring sql = L"SELECT comment";
  for (const wchar_t* font : kFonts)
    for (const CatalogueColumn& f : kFontFields) sql += std::wstring(L", ") + font + L"_" + f.name;
  // The owner is compared exactly and the table name without case.
  sql += L" FROM kx_catalog_tables WHERE table_owner = ? AND lower(table_name) = lower(?)";
  std::vector<std::wstring> values{table->owner != nullptr ? table->owner : L"",
                                   InlineText(table->name, KC_DB_OBJECT_NAME_CHARS)};
  std::vector<SQLLEN> indicators;
  OdbcHandle stmt = CatalogQuery(t, s, sql.c_str(), values, indicators);
  if (!stmt) return;
  auto h = static_cast<SQLHSTMT>(stmt.get());
  if (!OdbcSucceeded(SQLFetch(h))) return;
  const std::wstring comment = ColumnText(h, 1);
  // An empty saved comment does not erase the one already described. Otherwise the old text is
  // freed first, so it must have come from this transaction's pool.
  if (!comment.empty()) {
    if (table->comment != nullptr) KcPoolFree(t->pool, table->comment);
    table->comment = TextOrNull(t, comment);
  }
  KcDbLogFont* fonts[] = {&table->dataFont, &table->headingFont, &table->labelFont};
  SQLUSMALLINT column = 2;
  for (KcDbLogFont* f : fonts) {
    const std::wstring face = ColumnText(h, column);
    if (!face.empty()) {
      std::memset(f, 0, sizeof(*f));
      // Copying at most 31 characters after the memset leaves the last of the 32 places zero, so
      // the face name is terminated even when the stored one is longer.
      std::wcsncpy(f->faceName, face.c_str(), 31);
      f->height = ColumnNumber(h, column + 1);
      f->weight = ColumnNumber(h, column + 2);
      f->italic = static_cast<uint8_t>(ColumnNumber(h, column + 3));
      f->underline = static_cast<uint8_t>(ColumnNumber(h, column + 4));
      f->charSet = static_cast<uint8_t>(ColumnNumber(h, column + 5));
      f->pitchAndFamily = static_cast<uint8_t>(ColumnNumber(h, column + 6));
    }
    // Moves on by a whole font even when the face was empty; otherwise the next font would be read
    // from the wrong columns.
    column = static_cast<SQLUSMALLINT>(column + std::size(kFontFields));
  }
}

// Restores the numeric attributes and the comment of each listed column; the saved text attributes
// such as label and format are not fetched here.
void ReadSavedColumnAttributes(KcDbTransaction* t, State& s, KcDbTable* table) {
  if (table->columns == nullptr || !HasCatalogTable(t, s, L"kx_catalog_columns")) return;
  const wchar_t* numbers[] = {L"label_position", L"heading_position", L"justification", L"case_code",
                              L"display_height", L"display_width",    L"picture"};
  std::wstring sql = L"SELECT column_name";
  for (const wchar_t* n : numbers)
    sql += HasColumn(t, s, L"kx_catalog_columns", n) ? std::wstring(L", ") + n : std::wstring(L", NULL");
  sql += HasColumn(t, s, L"kx_catalog_columns", L"comment") ? L", comment" : L", NULL";
  sql += L" FROM kx_catalog_columns WHERE lower(table_name) = lower(?)";
  std::vector<std::wstring> values{InlineText(table->name, KC_DB_OBJECT_NAME_CHARS)};
  std::vector<SQLLEN> indicators;
  OdbcHandle stmt = CatalogQuery(t, s, sql.c_str(), values, indicators);
  if (!stmt) {
    // Saved attributes are optional to the caller's description of the table, so a failed query is
    // dropped instead of being left as the transaction's error.
    ClearError(t);
    return;
  }
  // The list is copied into a vector once, because each fetched row searches it from the start;
  // seen runs parallel to it by index.
  std::vector<KcDbTableColumn*> columns;
  for (void* c = KcListFirst(table->columns); c != nullptr; c = KcListNext(table->columns))
    columns.push_back(static_cast<KcDbTableColumn*>(c));
  std::vector<bool> seen(columns.size(), false);
  auto h = static_cast<SQLHSTMT>(stmt.get());
  while (OdbcSucceeded(SQLFetch(h))) {
    const std::wstring name = ColumnText(h, 1);
    for (size_t i = 0; i < columns.size(); ++i) {
      KcDbTableColumn* c = columns[i];
      if (seen[i] || c->name == nullptr || !EqualsNoCase(name, c->name)) continue;
      // Since the catalogue has no unique key, it may hold both "Id" and "ID". With one such
      // column in the list, the first row fetched fills it and the second finds nothing left to
      // fill.
      seen[i] = true;  // the first row of a column
      c->labelPosition = ColumnNumber(h, 2);
      c->headingPosition = ColumnNumber(h, 3);
      c->justification = ColumnNumber(h, 4);
      c->caseCode = ColumnNumber(h, 5);
      c->displayHeight = ColumnNumber(h, 6);
      c->displayWidth = ColumnNumber(h, 7);
      c->picture = ColumnNumber(h, 8);
      const std::wstring comment = ColumnText(h, 9);
      if (!comment.empty()) {
        if (c->comment != nullptr) KcPoolFree(t->pool, c->comment);
        c->comment = TextOrNull(t, comment);
      }
      // One row fills at most one column, so the search ends at its first match.
      break;
    }
  }
}

// Returns the handler's 1 or 0, or -1 when the code is not one of these three requests.
int ColumnRequests(KcDbTransaction* t, State& s, int32_t code) {
  switch (code) {
    case KC_DB_REQ_EXTENDED_ATTRIBUTES:
      return ExtendedAttributes(t, s);
    case KC_DB_REQ_SYNONYM_TEXT:
      return SynonymText(t, s);
    case KC_DB_REQ_VIEW_TEXT_WHOLE:
      return ViewTextIsStatement(t, s);
    default:
      return -1;
  }
}

}  // namespace kxdb

// Returns 1 with a pool text in *out, 1 with null when the view is not found or has no text, and 0
// on an error. A caller must therefore test *out as well as the result.
KCAPI int KcDbViewSyntax(KcDbTransaction* t, const wchar_t* owner, const KcDbTable* view, wchar_t** out) {
  using namespace kxdb;
  // Cleared before the first possible return, so no path leaves the caller with an old pointer.
  if (out != nullptr) *out = nullptr;
  State* s = ConnectedState(t);
  if (s == nullptr) return 0;
  return Guard(t, [&]() -> int {
    ClearError(t);
    if (view == nullptr || out == nullptr) {
      SetError(t, KC_DB_ERROR, L"No view was given whose text is wanted.");
      return 0;
    }
    const std::wstring name = InlineText(view->name, KC_DB_OBJECT_NAME_CHARS);
    std::vector<std::wstring> values;
    const wchar_t* sql = nullptr;
    if (IsSQLite(*s)) {
      // There must be one value per parameter marker, in order. The same name is given twice
      // because ordinary and temporary views are kept in separate schema tables.
      values = {name, name};
      sql =
          L"SELECT sql FROM sqlite_master WHERE type = 'view' AND name = ? UNION ALL SELECT sql FROM "
          L"sqlite_temp_master WHERE type = 'view' AND name = ?";
    } else if (IsPostgreSQL(*s)) {
      // An empty owner makes the first comparison true and so matches views in any schema; this is
      // why the owner is bound twice. The kinds 'v' and 'm' are plain and materialized views.
      sql =
          L"SELECT pg_catalog.pg_get_viewdef(c.oid, true) FROM pg_catalog.pg_class c JOIN pg_catalog.pg_namespace n "
          L"ON n.oid = c.relnamespace WHERE c.relkind IN ('v', 'm') AND (? = '' OR n.nspname = ?) AND c.relname = ?";
      values = {owner != nullptr ? owner : L"", owner != nullptr ? owner : L"", name};
    } else {
      SetError(t, KC_DB_ERROR, L"The database does not give the texts of its views.");
      return 0;
    }
    std::vector<SQLLEN> indicators;
    OdbcHandle stmt = TemporaryStatement(t, *s);
    if (!stmt) return 0;
    auto h = static_cast<SQLHSTMT>(stmt.get());
    // Sized once before the loop: the driver keeps the addresses of these elements and of the
    // texts in values until the statement runs, so neither vector may be resized or changed in
    // between.
    indicators.assign(values.size(), SQL_NTS);
    // ODBC numbers parameters from 1, hence i + 1. An empty text, such as a missing owner, is
    // declared with size 1 because a character parameter of size 0 may be refused.
    for (size_t i = 0; i < values.size(); ++i)
      SQLBindParameter(h, static_cast<SQLUSMALLINT>(i + 1), SQL_PARAM_INPUT, SQL_C_WCHAR, SQL_WVARCHAR,
                       values[i].empty() ? 1 : values[i].size(), 0, values[i].data(), 0, &indicators[i]);
    if (!OdbcSucceeded(kxsupport::OdbcExecDirect(h, sql, s->connection->utf8Text))) {
      SetOdbcError(t, SQL_HANDLE_STMT, stmt.get());
      return 0;
    }
    // Only the first row is used, even if several schemas have a view of this name.
    const SQLRETURN rc = SQLFetch(h);
    if (rc == SQL_NO_DATA) return 1;  // no such view: no text
    if (!OdbcSucceeded(rc)) {
      SetOdbcError(t, SQL_HANDLE_STMT, stmt.get());
      return 0;
    }
    std::wstring text = Trim(ColumnText(h, 1));
    if (text.empty()) return 1;
    *out = PoolText(t, text);
    // By this point the text is known to be non-empty, so null can only mean that the allocation
    // failed. It is thrown so that it is not taken for a view without text.
    if (*out == nullptr) throw std::bad_alloc();
    return 1;
  });
}
