// Database interface: named edit styles stored as rows of kx_catalog_editstyle_rows, one
// row per piece of a style: their reading, the style they make and their writing, one
// transaction per style with bound parameters.

#include <algorithm>
#include <climits>
#include <cstring>
#include <cwchar>
#include <cwctype>

#include "db_internal.h"

namespace kxdb {

namespace {

// Turns named edit styles into table rows and back, one numbered row per piece of a style.
// KcDbWriteCatalogRows checks and groups the caller's whole list with GroupRows before it touches
// the database, then WriteStyle replaces each style's rows and a commit follows. ReadStyleRows
// brings rows back sorted by name and sequence, and AssembleStyle reads them by sequence number,
// whose meaning depends on the kind of style. The styleRowsTable flag in State remembers that the
// table is known to exist. Names are matched without regard to case throughout, by NameKey in
// memory and by lower() in SQL.
constexpr const wchar_t* kRowsTable = L"kx_catalog_editstyle_rows";
// Equals the width of the name column in the CREATE TABLE of WriteStyle. GroupRows refuses longer
// names, so the two must change together.
constexpr size_t kNameChars = 40;

// A code-table value as the value list writes it: every "/" doubled.
std::wstring Slashed(const std::wstring& text) {
  std::wstring out;
  out.reserve(text.size());
  for (wchar_t c : text) {
    out += c;
    if (c == L'/') out += L'/';
  }
  return out;
}

// The leading decimal number of a text (sign allowed), clamped to 32 bits; 0 when none.
int32_t Number(const std::optional<std::wstring>& text) {
  if (!text) return 0;
  const wchar_t* p = text->c_str();
  while (*p == L' ') ++p;
  bool negative = false;
  if (*p == L'+' || *p == L'-') negative = *p++ == L'-';
  long long value = 0;
  for (; *p >= L'0' && *p <= L'9'; ++p) {
    value = value * 10 + (*p - L'0');
    // Clamping at every digit keeps the next multiplication far inside 64 bits however long the
    // text is. "9999999999" gives 2147483647 and the same text with a minus gives -2147483647.
    if (value > INT_MAX) value = INT_MAX;
  }
  return static_cast<int32_t>(negative ? -value : value);
}

// Gives 0 when the text is null or too short, so callers can read a settings position without
// checking the length first.
wchar_t FirstOf(const std::optional<std::wstring>& text, size_t at = 0) {
  return text && text->size() > at ? (*text)[at] : 0;
}

// Folds an empty text into null, so that the style shows one form of "not set" whichever of the
// two the row held.
std::optional<std::wstring> NonEmpty(const std::optional<std::wstring>& text) {
  if (!text || text->empty()) return std::nullopt;
  return text;
}

// Reads a text column: nullopt for null.
std::optional<std::wstring> OptionalText(SQLHSTMT h, SQLUSMALLINT column) {
  // The buffer has room for the terminator alone, so this first call consumes no text. It serves
  // to learn whether the column is null or empty before the reading loop starts.
  wchar_t probe[1];
  SQLLEN got = 0;
  const SQLRETURN rc = SQLGetData(h, column, SQL_C_WCHAR, probe, sizeof(probe), &got);
  if (!OdbcSucceeded(rc) || got == SQL_NULL_DATA) return std::nullopt;
  if (got == 0) return std::wstring();
  std::wstring text;
  wchar_t chunk[256];
  for (;;) {
    // Each call continues where the last one stopped. A text longer than 255 characters arrives in
    // several chunks, each terminated, and plain SQL_SUCCESS marks the last one.
    const SQLRETURN more = SQLGetData(h, column, SQL_C_WCHAR, chunk, sizeof(chunk), &got);
    if (more == SQL_NO_DATA || !OdbcSucceeded(more) || got == SQL_NULL_DATA) break;
    text += chunk;
    if (more == SQL_SUCCESS) break;
  }
  return text;
}

// The column data type code of an edit mask's type digit (0 string ... 4 date-time).
int16_t MaskDataType(wchar_t digit) {
  // Indexed by the digit, so '3' gives 5 and '4' gives 3. Any other character, including the 0
  // that FirstOf returns for a missing one, gives 0.
  static const int16_t kTypes[] = {1, 2, 4, 5, 3};
  return digit >= L'0' && digit <= L'4' ? kTypes[digit - L'0'] : 0;
}

// Binds a text parameter (null for none).
bool BindText(SQLHSTMT h, SQLUSMALLINT number, const wchar_t* text, SQLLEN* indicator) {
  *indicator = text != nullptr ? SQL_NTS : SQL_NULL_DATA;
  // ODBC keeps the addresses of the text and the indicator and reads them when the statement
  // executes, so both must outlive that call. The size is raised to at least 1 because a varchar
  // parameter of size 0 can be refused.
  const size_t length = text != nullptr ? wcslen(text) : 0;
  return OdbcSucceeded(SQLBindParameter(h, number, SQL_PARAM_INPUT, SQL_C_WCHAR, SQL_WVARCHAR,
                                        std::max<size_t>(length, 1), 0, const_cast<wchar_t*>(text ? text : L""), 0,
                                        indicator));
}

// The value is read through the pointer at execution, not here, so the variable must still be in
// scope then.
bool BindNumber(SQLHSTMT h, SQLUSMALLINT number, SQLINTEGER* value, SQLLEN* indicator) {
  *indicator = 0;
  return OdbcSucceeded(
      SQLBindParameter(h, number, SQL_PARAM_INPUT, SQL_C_SLONG, SQL_INTEGER, 0, 0, value, 0, indicator));
}

// Runs a statement on a new handle; false with the error on the record.
bool Run(KcDbTransaction* t, State& s, const std::wstring& sql) {
  OdbcHandle stmt = TemporaryStatement(t, s);
  if (!stmt) return false;
  const SQLRETURN rc = kxsupport::OdbcExecDirect(static_cast<SQLHSTMT>(stmt.get()), sql, s.connection->utf8Text);
  // SQL_NO_DATA is how ODBC 3 reports a statement that ran but affected no row, so it is not an
  // error.
  if (rc != SQL_NO_DATA && !OdbcSucceeded(rc)) {
    SetOdbcError(t, SQL_HANDLE_STMT, stmt.get());
    return false;
  }
  return true;
}

// Whether the table holds rows of `name`; nullopt with the error on the record.
std::optional<bool> HasRowsOf(KcDbTransaction* t, State& s, const wchar_t* name) {
  OdbcHandle stmt = TemporaryStatement(t, s);
  if (!stmt) return std::nullopt;
  auto h = static_cast<SQLHSTMT>(stmt.get());
  SQLLEN indicator = 0;
  if (!BindText(h, 1, name, &indicator) ||
      !OdbcSucceeded(kxsupport::OdbcExecDirect(
          h, L"SELECT count(*) FROM kx_catalog_editstyle_rows WHERE lower(name) = lower(?)", s.connection->utf8Text))) {
    SetOdbcError(t, SQL_HANDLE_STMT, h);
    return std::nullopt;
  }
  // A count query yields one row even for an empty table, so a fetch without a row is treated as a
  // failure too.
  if (!OdbcSucceeded(SQLFetch(h))) {
    SetOdbcError(t, SQL_HANDLE_STMT, h);
    return std::nullopt;
  }
  return ColumnNumber(h, 1) > 0;
}

// Inserts one style's rows (its old rows deleted first) inside the open transaction.
bool WriteStyle(KcDbTransaction* t, State& s, const std::vector<StyleRow>& rows, bool tableExists) {
  const wchar_t* name = rows.front().name.c_str();
  if (!tableExists && !Run(t, s,
                           L"CREATE TABLE kx_catalog_editstyle_rows (name varchar(40), seq integer, kind integer, "
                           L"value1 varchar(2000), value2 varchar(2000), is_new integer, flags integer)"))
    return false;
  // The first row, the one with the lowest sequence, decides for the whole style whether it is
  // new. A new style must not replace an existing one, while a changed style goes straight on to
  // the delete. When the table was just created there is nothing to look for.
  if (rows.front().isNew != 0 && tableExists) {
    const std::optional<bool> exists = HasRowsOf(t, s, name);
    if (!exists) return false;
    if (*exists) {
      SetError(t, KC_DB_ERROR, L"Edit style already exists.");
      return false;
    }
  }
  {
    // The block closes this statement handle before the insert is prepared.
    OdbcHandle stmt = TemporaryStatement(t, s);
    if (!stmt) return false;
    auto h = static_cast<SQLHSTMT>(stmt.get());
    SQLLEN indicator = 0;
    const SQLRETURN rc =
        BindText(h, 1, name, &indicator)
            ? kxsupport::OdbcExecDirect(h, L"DELETE FROM kx_catalog_editstyle_rows WHERE lower(name) = lower(?)",
                                        s.connection->utf8Text)
            : SQL_ERROR;
    // A style saved for the first time under this name has no rows to delete, which comes back as
    // SQL_NO_DATA and must not stop the insert.
    if (rc != SQL_NO_DATA && !OdbcSucceeded(rc)) {
      SetOdbcError(t, SQL_HANDLE_STMT, h);
      return false;
    }
  }
  OdbcHandle stmt = TemporaryStatement(t, s);
  if (!stmt) return false;
  auto h = static_cast<SQLHSTMT>(stmt.get());
  if (!OdbcSucceeded(kxsupport::OdbcPrepare(h,
                                            L"INSERT INTO kx_catalog_editstyle_rows (name, seq, kind, value1, value2, "
                                            L"is_new, flags) VALUES (?, ?, ?, ?, ?, ?, ?)",
                                            s.connection->utf8Text))) {
    SetOdbcError(t, SQL_HANDLE_STMT, h);
    return false;
  }
  for (const StyleRow& row : rows) {
    // The bindings point at these locals, which live for one pass of the loop. That is why the
    // parameters are bound again for every row although the statement is prepared once.
    SQLINTEGER sequence = row.sequence, kind = row.typeCode, isNew = row.isNew, flags = row.flags;
    SQLLEN indicators[7] = {};
    const bool bound = BindText(h, 1, row.name.c_str(), &indicators[0]) &&
                       BindNumber(h, 2, &sequence, &indicators[1]) && BindNumber(h, 3, &kind, &indicators[2]) &&
                       BindText(h, 4, row.value ? row.value->c_str() : nullptr, &indicators[3]) &&
                       BindText(h, 5, row.value2 ? row.value2->c_str() : nullptr, &indicators[4]) &&
                       BindNumber(h, 6, &isNew, &indicators[5]) && BindNumber(h, 7, &flags, &indicators[6]);
    if (!bound || !OdbcSucceeded(SQLExecute(h))) {
      SetOdbcError(t, SQL_HANDLE_STMT, h);
      return false;
    }
    // Closes the finished execution but keeps the prepared statement for the next row.
    SQLFreeStmt(h, SQL_CLOSE);
  }
  return true;
}

// The rows of the list grouped by style (first appearance order), checked: false with the
// refusal on the record.
bool GroupRows(KcDbTransaction* t, KCLIST list, std::vector<std::vector<StyleRow>>& styles) {
  std::vector<std::wstring> keys;
  for (void* item = KcListFirst(list); item != nullptr; item = KcListNext(list)) {
    const auto* row = static_cast<const KcDbEditStyleRow*>(item);
    // One bad row refuses the whole list, and since no statement has run yet, nothing is half
    // written.
    const size_t nameLength = row->name != nullptr ? wcslen(row->name) : 0;
    if (nameLength == 0 || nameLength > kNameChars || row->typeCode < KC_DB_STYLE_KIND_OTHER ||
        row->typeCode > KC_DB_STYLE_KIND_EDITMASK || row->sequence < 1) {
      SetError(t, KC_DB_ERROR, L"The edit style rows are not valid.");
      return false;
    }
    StyleRow copy;
    copy.name = row->name;
    copy.sequence = row->sequence;
    copy.typeCode = row->typeCode;
    copy.flags = row->flags;
    copy.isNew = row->isNew != 0 ? 1 : 0;
    if (row->value != nullptr) copy.value = std::wstring(row->value);
    if (row->value2 != nullptr) copy.value2 = std::wstring(row->value2);
    // Rows named "Status" and "STATUS" land in the same style. Each keeps its own spelling in the
    // name column.
    const std::wstring key = NameKey(copy.name);
    const auto at = std::find(keys.begin(), keys.end(), key);
    if (at == keys.end()) {
      keys.push_back(key);
      styles.emplace_back();
      styles.back().push_back(std::move(copy));
      continue;
    }
    std::vector<StyleRow>& style = styles[static_cast<size_t>(at - keys.begin())];
    // A style is one kind, and each sequence number is one row.
    if (style.front().typeCode != copy.typeCode ||
        std::any_of(style.begin(), style.end(), [&](const StyleRow& r) { return r.sequence == copy.sequence; })) {
      SetError(t, KC_DB_ERROR, L"The edit style rows are not valid.");
      return false;
    }
    style.push_back(std::move(copy));
  }
  // An empty list is refused rather than reported as a successful write of nothing.
  if (styles.empty()) {
    SetError(t, KC_DB_ERROR, L"The edit style rows are not valid.");
    return false;
  }
  // The caller may pass rows in any order. WriteStyle and the cache then see the lowest sequence
  // first.
  for (auto& style : styles)
    std::stable_sort(style.begin(), style.end(),
                     [](const StyleRow& a, const StyleRow& b) { return a.sequence < b.sequence; });
  return true;
}

}  // namespace

std::wstring NameKey(std::wstring_view name) {
  std::wstring key(name);
  for (wchar_t& c : key) c = static_cast<wchar_t>(towlower(c));
  return key;
}

// A null name reads the rows of all styles. Success with an empty result means that the table or
// the name does not exist; false means that an error is on the record.
bool ReadStyleRows(KcDbTransaction* t, State& s, const wchar_t* name, std::vector<StyleRow>& out) {
  out.clear();
  if (!HasCatalogTable(t, s, kRowsTable)) {
    // Not having the table is a normal state before the first write, so no error from the look-up
    // may remain.
    ClearError(t);
    return true;
  }
  OdbcHandle stmt = TemporaryStatement(t, s);
  if (!stmt) return false;
  auto h = static_cast<SQLHSTMT>(stmt.get());
  SQLLEN indicator = 0;
  std::wstring sql = L"SELECT name, seq, kind, value1, value2, is_new, flags FROM kx_catalog_editstyle_rows";
  if (name != nullptr) {
    sql += L" WHERE lower(name) = lower(?)";
    if (!BindText(h, 1, name, &indicator)) {
      SetOdbcError(t, SQL_HANDLE_STMT, h);
      return false;
    }
  }
  if (!OdbcSucceeded(kxsupport::OdbcExecDirect(h, sql, s.connection->utf8Text))) {
    SetOdbcError(t, SQL_HANDLE_STMT, h);
    return false;
  }
  for (;;) {
    const SQLRETURN rc = SQLFetch(h);
    if (rc == SQL_NO_DATA) break;
    if (!OdbcSucceeded(rc)) {
      SetOdbcError(t, SQL_HANDLE_STMT, h);
      return false;
    }
    StyleRow row;
    row.name = ColumnText(h, 1);
    row.sequence = ColumnNumber(h, 2);
    row.typeCode = ColumnNumber(h, 3);
    row.value = OptionalText(h, 4);
    row.value2 = OptionalText(h, 5);
    row.isNew = ColumnNumber(h, 6);
    row.flags = ColumnNumber(h, 7);
    // A row without a name or sequence, or of no kind, belongs to no style.
    if (row.name.empty() || row.sequence < 1 || row.typeCode < KC_DB_STYLE_KIND_OTHER ||
        row.typeCode > KC_DB_STYLE_KIND_EDITMASK)
      continue;
    out.push_back(std::move(row));
  }
  // Puts the rows of one style next to each other, in sequence order, when several styles were
  // read.
  std::stable_sort(out.begin(), out.end(), [](const StyleRow& a, const StyleRow& b) {
    const int byName = _wcsicmp(a.name.c_str(), b.name.c_str());
    return byName != 0 ? byName < 0 : a.sequence < b.sequence;
  });
  return true;
}

// Expects the rows of a single style. Kind and flags come from the first row, and the other pieces
// are found by sequence number, so gaps leave defaults or empty values.
AssembledStyle AssembleStyle(const std::vector<StyleRow>& rows) {
  AssembledStyle style;
  if (rows.empty()) return style;
  const StyleRow& first = rows.front();
  style.flags = first.flags;
  auto at = [&](int32_t sequence) -> const StyleRow* {
    for (const StyleRow& row : rows)
      if (row.sequence == sequence) return &row;
    return nullptr;
  };
  auto value = [&](int32_t sequence) -> std::optional<std::wstring> {
    const StyleRow* row = at(sequence);
    return row != nullptr ? row->value : std::nullopt;
  };
  auto value2 = [&](int32_t sequence) -> std::optional<std::wstring> {
    const StyleRow* row = at(sequence);
    return row != nullptr ? row->value2 : std::nullopt;
  };
  // Code-table rows in pairs from `from`: display value, then data value.
  auto codeTable = [&](int32_t from) -> std::optional<std::wstring> {
    std::wstring list;
    bool any = false;
    // Stops at the first missing display row. From 2, the rows "Yes", "Y", "No" give
    // "Yes\tY/No\tNo/": the last display value has no partner and serves as its own data value.
    for (int32_t sequence = from; at(sequence) != nullptr; sequence += 2) {
      const std::wstring display = value(sequence).value_or(L"");
      const std::wstring data = at(sequence + 1) != nullptr ? value(sequence + 1).value_or(L"") : display;
      list += Slashed(display) + L"\t" + Slashed(data) + L"/";
      any = true;
    }
    if (!any) return std::nullopt;
    return list;
  };
  switch (first.typeCode) {
    case KC_DB_STYLE_CHECKBOX: {
      const std::wstring text = value(1).value_or(L"");
      // Two states exist even when their rows are missing; the third is added only if row 4 is
      // there.
      std::vector<std::wstring> states{value(2).value_or(L""), value(3).value_or(L"")};
      if (at(4) != nullptr) states.push_back(value(4).value_or(L""));
      std::wstring list, generator = text + L"\t";
      // Text "Active" with states "Y" and "N" gives the code table "Active\tY/Active\tN" and the
      // generator text "Active\tY/N". Here the slash separates entries and does not follow the
      // last one.
      for (size_t i = 0; i < states.size(); ++i) {
        if (i > 0) {
          list += L"/";
          generator += L"/";
        }
        list += Slashed(text) + L"\t" + Slashed(states[i]);
        generator += Slashed(states[i]);
      }
      style.codeTable = list;
      style.generatorTexts = generator;
      return style;
    }
    case KC_DB_STYLE_RADIOBUTTONS:
      style.limit = Number(value(1));
      style.codeTable = codeTable(2);
      break;
    case KC_DB_STYLE_DROPDOWNLIST:
      style.limit = Number(value(1));
      style.accelerator = FirstOf(value2(1));
      style.codeTable = codeTable(2);
      break;
    case KC_DB_STYLE_DROPDOWNREPORT: {
      style.texts[1] = NonEmpty(value(1));
      style.limit = Number(value2(1));
      style.texts[3] = NonEmpty(value(2));
      style.accelerator = FirstOf(value2(2));
      style.texts[2] = NonEmpty(value(3));
      // Two numbers share one column: "150,8" gives a width of 150 percent and 8 lines. Without a
      // comma the text is the width alone and the line count keeps its default.
      const std::wstring sizes = value2(3).value_or(L"");
      const size_t comma = sizes.find(L',');
      style.percentWidth = static_cast<int16_t>(Number(sizes.substr(0, comma)));
      if (comma != std::wstring::npos) style.lines = static_cast<int16_t>(Number(sizes.substr(comma + 1)));
      break;
    }
    case KC_DB_STYLE_EDIT:
      style.limit = Number(value(1));
      style.accelerator = FirstOf(value2(1));
      style.texts[0] = NonEmpty(value(2));
      style.focusRectangle = value2(2).value_or(L"") == L"1" ? 1 : 0;
      style.codeTable = codeTable(3);
      break;
    case KC_DB_STYLE_KIND_EDITMASK: {
      // Unlike the optional texts, the mask stays an empty text when its row has none, so it is
      // set for every edit mask.
      style.texts[0] = value(1).value_or(L"");
      // One character per setting, by position: type digit, focus rectangle, accelerator. "41d"
      // gives data type 3, the rectangle on and the accelerator "d".
      const std::optional<std::wstring> settings = value2(1);
      style.dataType = MaskDataType(FirstOf(settings, 0));
      style.focusRectangle = FirstOf(settings, 1) == L'1' ? 1 : 0;
      style.accelerator = FirstOf(settings, 2);
      if (at(2) != nullptr) {
        style.texts[2] = NonEmpty(value(2));
        style.limit = Number(value2(2));
        style.codeTable = codeTable(3);
      }
      break;
    }
    default:
      break;
  }
  // For the kinds that reach this point the generator gets the same list as the code table. The
  // check box returned earlier with a text of its own.
  style.generatorTexts = style.codeTable;
  return style;
}

}  // namespace kxdb

using namespace kxdb;

// Gives 1 when every style was committed. After a failure the styles before the failing one stay
// committed, and those after it are not tried.
KCAPI int KcDbWriteCatalogRows(KcDbTransaction* t, KCLIST rows, void* /*owner*/) {
  State* s = ConnectedState(t);
  if (s == nullptr) return 0;
  return Guard(t, [&]() -> int {
    ClearError(t);
    if (rows == nullptr) {
      SetError(t, KC_DB_ERROR, L"The edit style rows are not valid.");
      return 0;
    }
    std::vector<std::vector<StyleRow>> styles;
    if (!GroupRows(t, rows, styles)) return 0;
    SQLHDBC dbc = s->connection->dbc.get();
    // Preset to off, so that if the driver does not answer, the mode is neither changed here nor
    // restored below.
    SQLULEN autoCommit = SQL_AUTOCOMMIT_OFF;
    SQLGetConnectAttrW(dbc, SQL_ATTR_AUTOCOMMIT, &autoCommit, 0, nullptr);
    if (autoCommit == SQL_AUTOCOMMIT_ON)
      SQLSetConnectAttrW(dbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0);
    // Whatever the caller had open ends first: each style is a transaction of its own.
    SQLEndTran(SQL_HANDLE_DBC, dbc, SQL_COMMIT);
    int result = 1;
    for (const std::vector<StyleRow>& style : styles) {
      const bool tableExists = s->styleRowsTable || HasCatalogTable(t, *s, kRowsTable);
      // The record must be clean here, because the failure branch takes an empty record to mean
      // that the commit itself failed.
      ClearError(t);
      if (!WriteStyle(t, *s, style, tableExists) || !OdbcSucceeded(SQLEndTran(SQL_HANDLE_DBC, dbc, SQL_COMMIT))) {
        if (t->errorCode == KC_DB_OK) SetOdbcError(t, SQL_HANDLE_DBC, dbc);
        // The rollback keeps the error that caused it.
        SQLEndTran(SQL_HANDLE_DBC, dbc, SQL_ROLLBACK);
        // The rollback may also have undone the CREATE TABLE, so the next write has to look the
        // table up again.
        s->styleRowsTable = false;
        result = 0;
        break;
      }
      // Flag and cache are set after the commit, so neither describes rows that could still be
      // rolled back.
      s->styleRowsTable = true;
      CacheWrittenStyle(*s, style);
    }
    if (autoCommit == SQL_AUTOCOMMIT_ON)
      SQLSetConnectAttrW(dbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON), 0);
    return result;
  });
}
