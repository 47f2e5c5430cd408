// Database interface: what a SELECT would give, described without running it, for report
// generation; the display settings of our catalogue tables; headings made from names.

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <cwctype>
#include <string>
#include <vector>

#include "db_internal.h"
#include "kxcommon/kc_hash.h"

namespace kxdb {

// Copies text into the transaction's pool, with empty text becoming a null pointer, so a record
// field can't tell an empty catalogue value from a missing one. A failed allocation throws instead
// of returning null, because null already means "no text"; callers therefore run inside a Guard
// body.
wchar_t* TextOrNull(KcDbTransaction* t, const std::wstring& text) {
  if (text.empty()) return nullptr;
  wchar_t* copy = PoolText(t, text);
  if (copy == nullptr) throw std::bad_alloc();
  return copy;
}

// A whole text column of the current row, or empty for null.
std::wstring ColumnText(SQLHSTMT stmt, SQLUSMALLINT column) {
  // Reads the column in pieces of up to 255 characters plus terminator. A text of 600 characters
  // takes three SQLGetData calls, giving 255, 255 and 90.
  std::wstring text;
  wchar_t chunk[256];
  for (;;) {
    SQLLEN got = 0;
    const SQLRETURN rc = SQLGetData(stmt, column, SQL_C_WCHAR, chunk, sizeof(chunk), &got);
    // A null column, a failed read and an exhausted column all end the loop here; whatever was
    // gathered before is still returned, so a failure part way looks like a shorter text.
    if (rc == SQL_NO_DATA || !OdbcSucceeded(rc) || got == SQL_NULL_DATA) break;
    text += chunk;
    // SQL_SUCCESS means this piece was the last one. SQL_SUCCESS_WITH_INFO signals truncation and
    // sends the loop round for the next piece.
    if (rc == SQL_SUCCESS) break;
  }
  return text;
}

int32_t ColumnNumber(SQLHSTMT stmt, SQLUSMALLINT column) {
  SQLINTEGER value = 0;
  SQLLEN got = 0;
  if (!OdbcSucceeded(SQLGetData(stmt, column, SQL_C_SLONG, &value, sizeof(value), &got)) || got == SQL_NULL_DATA)
    return 0;
  return value;
}

// Whether the connected database holds one of our catalogue tables.
bool HasCatalogTable(KcDbTransaction* t, State& s, const wchar_t* table) {
  // Answers false when the lookup itself fails as well as when the table is absent; callers that
  // treat the catalogue as optional clear any error afterwards.
  OdbcHandle stmt = TemporaryStatement(t, s);
  if (!stmt) return false;
  auto h = static_cast<SQLHSTMT>(stmt.get());
  std::wstring name = table;
  wchar_t kind[] = L"TABLE";
  // SQLTablesW takes the name as a search pattern in which an underscore matches any one
  // character, so kx_catalog_columns could also bring back a table such as kxAcatalog_columns.
  // That is why each row's name is compared again below. The kind argument keeps views out.
  if (!OdbcSucceeded(SQLTablesW(h, nullptr, 0, nullptr, 0, name.data(), SQL_NTS, kind, SQL_NTS))) return false;
  bool found = false;
  while (!found) {
    const SQLRETURN rc = SQLFetch(h);
    if (rc == SQL_NO_DATA || !OdbcSucceeded(rc)) break;
    found = EqualsNoCase(ColumnText(h, 3), table);
  }
  return found;
}

// Runs one of our catalogue queries with text parameters; the statement handle with its
// result, or an empty handle.
OdbcHandle CatalogQuery(KcDbTransaction* t, State& s, const wchar_t* sql, std::vector<std::wstring>& values,
                        std::vector<SQLLEN>& indicators) {
  // The caller owns both vectors because SQLBindParameter stores addresses, not values: the texts
  // and indicators have to stay in place until the statement has executed.
  OdbcHandle stmt = TemporaryStatement(t, s);
  if (!stmt) return stmt;
  auto h = static_cast<SQLHSTMT>(stmt.get());
  // Sized before the binding loop, since growing the vector later would move the indicators whose
  // addresses were already bound. SQL_NTS tells the driver to read each text up to its terminator.
  indicators.assign(values.size(), SQL_NTS);
  // ODBC parameters are numbered from 1, hence i + 1. An empty text is declared with size 1, as a
  // varchar parameter of size 0 is refused by some drivers.
  for (size_t i = 0; i < values.size(); ++i)
    SQLBindParameter(h, static_cast<SQLUSMALLINT>(i + 1), SQL_PARAM_INPUT, SQL_C_WCHAR, SQL_WVARCHAR,
                     std::max<size_t>(values[i].size(), 1), 0, values[i].data(), 0, &indicators[i]);
  // A failed query yields an empty handle and records no error here; callers test the handle and
  // carry on or give up.
  if (!OdbcSucceeded(kxsupport::OdbcExecDirect(h, sql, s.connection->utf8Text))) return OdbcHandle();
  return stmt;
}

// Reduces an ODBC type to the class code kept in GVSelectColumn::type, which ClassLength then
// reads. Date, time and timestamp each list two constants because ODBC 2 and ODBC 3 number these
// types differently. A type not listed gives 0.
int32_t TypeClass(SQLSMALLINT sqlType) {
  switch (sqlType) {
    case SQL_CHAR:
    case SQL_VARCHAR:
    case SQL_WCHAR:
    case SQL_WVARCHAR:
    case SQL_GUID:
      return 1;
    case SQL_LONGVARCHAR:
    case SQL_WLONGVARCHAR:
      return 2;
    case SQL_DOUBLE:
    case SQL_FLOAT:
    case SQL_REAL:
      return 3;
    case SQL_DECIMAL:
    case SQL_NUMERIC:
      return 4;
    case SQL_INTEGER:
    case SQL_SMALLINT:
    case SQL_TINYINT:
    case SQL_BIT:
      return 5;
    case SQL_BIGINT:
      return 23;
    case SQL_TYPE_DATE:
    case SQL_DATE:
      return 7;
    case SQL_TYPE_TIME:
    case SQL_TIME:
      return 8;
    case SQL_TYPE_TIMESTAMP:
    case SQL_TIMESTAMP:
      return 9;
    case SQL_BINARY:
    case SQL_VARBINARY:
    case SQL_LONGVARBINARY:
      return 14;
    default:
      return 0;
  }
}

namespace {

// Longest char(n) a generated column declares; longer texts are still read whole.
constexpr int32_t kMaxTextLength = 32767;

// Expects the code from TypeClass. The size is capped before the cast, so a huge driver-reported
// size can't overflow int32_t. For classes 1 and 2, size 10 gives 11, size 0 gives 2 and size
// 40000 gives 32768. For class 14, size 10 gives 10 * 2 + 2 + 1 = 23, and large sizes stop at
// 32768. Other classes keep the capped size.
int32_t ClassLength(int32_t typeClass, SQLULEN size) {
  const int32_t n = static_cast<int32_t>(std::min<SQLULEN>(size, kMaxTextLength));
  if (typeClass == 1 || typeClass == 2) return std::max(n, 1) + 1;
  if (typeClass == 14) return std::min(std::max(n, 1) * 2 + 2, kMaxTextLength) + 1;
  return n;
}

// Judges the characters after the first; MarkArguments requires a letter or underscore right after
// the colon. So ":1" and ":$x" are left as they stand, while ":a$1" is one name.
bool IsIdentifierChar(wchar_t c) { return iswalnum(c) || c == L'_' || c == L'$' || c >= 0x80; }

// The statement with every ":name" reference outside quotes and comments replaced by
// "?"; false when a reference names no argument. "::" (a cast) is no reference.
bool MarkArguments(std::wstring_view text, const wchar_t* const* names, int32_t count, std::wstring* out,
                   int* markers) {
  // Scans once from left to right, copying quoted spans and comments whole. "b = :id or c = :id
  // and d = ':id'" becomes "b = ? or c = ? and d = ':id'" with a count of 2: a repeated name gets
  // a marker each time, and the caller binds one parameter per marker. When the answer is false,
  // the output and count cover just the part before the unknown name.
  out->clear();
  *markers = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const wchar_t c = text[i];
    if (c == L'\'' || c == L'"') {
      // A doubled quote needs no special case: 'it''s' is copied as two adjoining spans, 'it' and
      // 's'. An unclosed quote runs to the end of the text.
      const size_t end = text.find(c, i + 1);
      const size_t stop = end == std::wstring_view::npos ? text.size() : end + 1;
      out->append(text.substr(i, stop - i));
      // Set to the last copied character, because the loop's ++i then moves on to the first one
      // after the span. The other branches that skip ahead rely on the same step.
      i = stop - 1;
      continue;
    }
    if (c == L'-' && i + 1 < text.size() && text[i + 1] == L'-') {
      const size_t end = text.find(L'\n', i);
      // The line break is left out of the span and copied by the next pass, so the comment still
      // ends where it did and doesn't swallow the following line.
      const size_t stop = end == std::wstring_view::npos ? text.size() : end;
      out->append(text.substr(i, stop - i));
      i = stop - 1;
      continue;
    }
    if (c == L'/' && i + 1 < text.size() && text[i + 1] == L'*') {
      const size_t end = text.find(L"*/", i + 2);
      const size_t stop = end == std::wstring_view::npos ? text.size() : end + 2;
      out->append(text.substr(i, stop - i));
      i = stop - 1;
      continue;
    }
    // Both colons have to be consumed together; otherwise the second colon of "x::text" would be
    // read as a reference to an argument named text.
    if (c == L':' && i + 1 < text.size() && text[i + 1] == L':') {
      out->append(L"::");
      ++i;
      continue;
    }
    if (c == L':' && i + 1 < text.size() && (iswalpha(text[i + 1]) || text[i + 1] == L'_')) {
      size_t end = i + 1;
      while (end < text.size() && IsIdentifierChar(text[end])) ++end;
      const std::wstring name(text.substr(i + 1, end - i - 1));
      bool known = false;
      // Names match without regard to case, and null entries in the array are passed over. With a
      // count of 0 any reference is unknown.
      for (int32_t k = 0; k < count && !known; ++k) known = names[k] && _wcsicmp(names[k], name.c_str()) == 0;
      if (!known) return false;
      out->push_back(L'?');
      ++*markers;
      i = end - 1;
      continue;
    }
    out->push_back(c);
  }
  return true;
}

// Appends the record to the list before the caller fills it. If a later text allocation throws,
// the half-filled record is already in the list and KcDbFreeSelectColumns releases it.
GVSelectColumn* NewSelectColumn(KcDbTransaction* t, KCLIST list) {
  auto* c = static_cast<GVSelectColumn*>(KcPoolAlloc(t->pool, sizeof(GVSelectColumn), t->subPool));
  if (c == nullptr) throw std::bad_alloc();
  // The zeroing matters beyond defaults: fields a caller doesn't set stay null, and
  // KcDbFreeSelectColumns depends on that to know which texts exist.
  std::memset(c, 0, sizeof(*c));
  if (!KcListAppend(list, c)) {
    // The list never took this record, so the later cleanup of the list wouldn't find it; it is
    // freed here.
    KcPoolFree(t->pool, c);
    throw std::bad_alloc();
  }
  return c;
}

// Key function handed to KcHashCreate, which files each rule under its name.
const wchar_t* RuleName(const void* entry) { return static_cast<const KcDbValidationRule*>(entry)->name; }

// The stored validation rules of kxcatvld as the record's table of rules, read once per
// record: a catalogue without rules, or one that cannot be read, leaves an empty table.
void LoadValidationRules(KcDbTransaction* t) {
  if (t->validationRules != nullptr) return;
  if (!KcDbLoadValidationRules(t)) ClearError(t);
  // Checked again whether or not the load succeeded. Storing an empty table also makes the test at
  // the top succeed next time, so a catalogue without rules isn't queried again for this record.
  if (t->validationRules == nullptr) {
    t->validationRules = KcHashCreate(31, RuleName, KC_HASH_NOCASE, 0, t->pool, nullptr);
    if (t->validationRules == nullptr) throw std::bad_alloc();
  }
}

// Label, heading, format and edit style of each column from kx_catalog_columns, with its
// initial value and validation rule name when the table keeps them; a column naming a rule
// has the stored rules read.
void ApplyCatalog(KcDbTransaction* t, State& s, KCLIST list, const std::vector<std::wstring>& baseColumns) {
  // Failures in here leave columns without display settings and are not reported:
  // KcDbDescribeSelect clears the error afterwards, so a missing catalogue doesn't spoil a good
  // description.
  if (!HasCatalogTable(t, s, L"kx_catalog_columns")) return;
  const bool initial = HasColumn(t, s, L"kx_catalog_columns", L"initial_value");
  const bool validation = HasColumn(t, s, L"kx_catalog_columns", L"validation_rule");
  // NULL takes the place of a column the table lacks, so the result has six columns in either case
  // and positions 5 and 6 below stay valid.
  const std::wstring sql = std::wstring(L"SELECT label, heading, format, edit_style, ") +
                           (initial ? L"initial_value, " : L"NULL, ") + (validation ? L"validation_rule" : L"NULL") +
                           L" FROM kx_catalog_columns WHERE lower(table_name) = lower(?) AND lower(column_name) = "
                           L"lower(?)";
  bool rules = false;
  size_t index = 0;
  // The index advances in the loop header so that it keeps step with baseColumns even when the
  // body skips a column. The list holds its own position, as KcListNext takes nothing else, so the
  // body must not walk the same list.
  for (void* item = KcListFirst(list); item != nullptr; item = KcListNext(list), ++index) {
    auto* c = static_cast<GVSelectColumn*>(item);
    if (c->tableName == nullptr || index >= baseColumns.size()) continue;
    // The lookup uses the base column name, not the result name: for "select qty as amount" the
    // catalogue is asked about qty.
    std::vector<std::wstring> values{c->tableName, baseColumns[index]};
    std::vector<SQLLEN> indicators;
    OdbcHandle stmt = CatalogQuery(t, s, sql.c_str(), values, indicators);
    if (!stmt) continue;
    auto h = static_cast<SQLHSTMT>(stmt.get());
    // A column without a catalogue row keeps its null settings. When several rows match, the first
    // one fetched is used.
    if (!OdbcSucceeded(SQLFetch(h))) continue;
    c->label = TextOrNull(t, ColumnText(h, 1));
    c->heading = TextOrNull(t, ColumnText(h, 2));
    c->format = TextOrNull(t, ColumnText(h, 3));
    c->editStyle = TextOrNull(t, ColumnText(h, 4));
    c->initialValue = TextOrNull(t, ColumnText(h, 5));
    c->validationRule = TextOrNull(t, ColumnText(h, 6));
    rules = rules || c->validationRule != nullptr;
  }
  if (rules) LoadValidationRules(t);
}

// The result of a prepared statement, column by column, without executing it.
void DescribePrepared(KcDbTransaction* t, State& s, KCLIST list, std::vector<std::wstring>* baseColumns) {
  // Works on the statement PrepareText left in s.stmt. It returns nothing, so the caller must look
  // at t->errorCode to learn of a failure; columns already described remain in the list.
  auto h = static_cast<SQLHSTMT>(s.stmt.get());
  SQLSMALLINT count = 0;
  if (!OdbcSucceeded(SQLNumResultCols(h, &count))) {
    SetOdbcError(t, SQL_HANDLE_STMT, h);
    return;
  }
  // ODBC numbers result columns from 1; column 0 is the bookmark.
  for (SQLSMALLINT i = 1; i <= count; ++i) {
    wchar_t name[256] = {};
    SQLSMALLINT nameLength = 0, sqlType = 0, scale = 0, nullable = 0;
    SQLULEN size = 0;
    if (!OdbcSucceeded(SQLDescribeColW(h, static_cast<SQLUSMALLINT>(i), name, 256, &nameLength, &sqlType, &size, &scale,
                                       &nullable))) {
      SetOdbcError(t, SQL_HANDLE_STMT, h);
      return;
    }
    name[255] = 0;
    const std::wstring declared = DeclaredType(h, static_cast<SQLUSMALLINT>(i));
    // These two adjustments may change type, size and scale, so they have to come before the
    // class, length and justification are worked out from those values.
    DeclaredDecimal(declared, &sqlType, &size, &scale);
    CharacterText(s.connection->dialect, declared, &sqlType);
    // Three outcomes are told apart: no value means the table is unknown and the column isn't
    // marked computed, an empty name marks it computed, and a real name is stored for the
    // catalogue lookup.
    const std::optional<std::wstring> table = TableName(h, i);
    GVSelectColumn* c = NewSelectColumn(t, list);
    c->name = TextOrNull(t, name);
    c->type = TypeClass(sqlType);
    c->sqlType = sqlType;
    c->length = ClassLength(c->type, size);
    c->decimals = scale;
    c->justification = HostTypeForSql(sqlType, size, scale).justification;
    c->nullableMark = nullable == SQL_NULLABLE ? 20 : 0;
    c->computed = table && table->empty() ? 1 : 0;
    // Both fields share one pool copy. KcDbFreeSelectColumns frees it through tableName, so giving
    // tableText its own copy would need a matching free there.
    if (table && !table->empty()) c->tableName = c->tableText = TextOrNull(t, *table);
    SQLLEN flag = 0;
    if (OdbcSucceeded(
            SQLColAttributeW(h, static_cast<SQLUSMALLINT>(i), SQL_DESC_AUTO_UNIQUE_VALUE, nullptr, 0, nullptr, &flag)))
      c->identity = flag == SQL_TRUE ? 1 : 0;
    wchar_t base[256] = {};
    SQLSMALLINT baseLength = 0;
    if (!OdbcSucceeded(SQLColAttributeW(h, static_cast<SQLUSMALLINT>(i), SQL_DESC_BASE_COLUMN_NAME, base,
                                        sizeof(base) - sizeof(wchar_t), &baseLength, nullptr)) ||
        base[0] == 0)
      wcscpy(base, name);
    // Pushes one entry per column, even when the driver gives no base name and the result name
    // stands in. ApplyCatalog pairs the two lists by position, so skipping an entry would shift
    // the settings of later columns.
    baseColumns->push_back(base);
  }
}

// The result columns of a procedure from the driver's procedure-column catalogue; false
// with an error when the driver gives none.
bool DescribeProcedure(KcDbTransaction* t, State& s, std::wstring_view text, KCLIST list) {
  // Reduces the text to an owner and a name. "1 execute sales.report(:a)" loses the digit, then
  // "execute ", is cut at the parenthesis to "sales.report", and splits into owner sales and
  // procedure report.
  std::wstring rest = Trim(text);
  size_t digits = 0;
  while (digits < rest.size() && digits < 5 && iswdigit(rest[digits])) ++digits;
  rest = Trim(std::wstring_view(rest).substr(digits));
  for (auto lead : {L"execute ", L"exec "}) {
    const size_t n = wcslen(lead);
    if (rest.size() >= n && EqualsNoCase(std::wstring_view(rest).substr(0, n), lead)) {
      rest = Trim(std::wstring_view(rest).substr(n));
      break;
    }
  }
  size_t end = 0;
  while (end < rest.size() && !iswspace(rest[end]) && rest[end] != L'(' && rest[end] != L';') ++end;
  std::wstring procedure = rest.substr(0, end), owner;
  // Splits at the last point, so everything before it is the owner. Without a point the owner
  // stays empty and is passed as null, which leaves the schema unrestricted.
  if (const size_t point = procedure.rfind(L'.'); point != std::wstring::npos) {
    owner = procedure.substr(0, point);
    procedure = procedure.substr(point + 1);
  }
  OdbcHandle stmt = TemporaryStatement(t, s);
  if (!stmt) return false;
  auto h = static_cast<SQLHSTMT>(stmt.get());
  bool any = false;
  if (!procedure.empty() && OdbcSucceeded(SQLProcedureColumnsW(h, nullptr, 0, owner.empty() ? nullptr : owner.data(),
                                                               owner.empty() ? 0 : static_cast<SQLSMALLINT>(SQL_NTS),
                                                               procedure.data(), SQL_NTS, nullptr, 0))) {
    while (OdbcSucceeded(SQLFetch(h))) {
      // The catalogue also lists parameters and return values; just the rows describing result
      // columns become records.
      if (ColumnNumber(h, 5) != SQL_RESULT_COL) continue;
      const auto sqlType = static_cast<SQLSMALLINT>(ColumnNumber(h, 6));
      GVSelectColumn* c = NewSelectColumn(t, list);
      c->name = TextOrNull(t, ColumnText(h, 4));
      c->type = TypeClass(sqlType);
      c->sqlType = sqlType;
      // A negative size is raised to 0 before the unsigned cast; otherwise -1 would turn into a
      // huge number and come out as the longest length.
      c->length = ClassLength(c->type, static_cast<SQLULEN>(std::max(ColumnNumber(h, 8), 0)));
      c->decimals = ColumnNumber(h, 10);
      c->justification = HostTypeForSql(sqlType, 0, 0).justification;
      c->nullableMark = ColumnNumber(h, 12) == SQL_NULLABLE ? 20 : 0;
      any = true;
    }
  }
  // A failed catalogue call, an empty name and a procedure listed without result columns all end
  // in this one message.
  if (!any)
    SetError(t, KC_DB_ERROR,
             L"The database driver cannot describe the result of the procedure " +
                 (procedure.empty() ? std::wstring(L"named in the statement") : procedure) + L".");
  return any;
}

// The descriptors of the record's current result as generation records.
void FromCurrentResult(KcDbTransaction* t, KCLIST list) {
  // With no current result the list stays empty, and KcDbDescribeSelect still answers 1.
  if (t->columns == nullptr) return;
  for (void* item = KcListFirst(t->columns); item != nullptr; item = KcListNext(t->columns)) {
    const auto* d = static_cast<const KcDbColumn*>(item);
    GVSelectColumn* c = NewSelectColumn(t, list);
    // Texts are copied rather than shared, since KcDbFreeSelectColumns frees the texts of each
    // generation record and must not touch those of t->columns.
    c->name = d->name ? TextOrNull(t, d->name) : nullptr;
    c->type = TypeClass(static_cast<SQLSMALLINT>(d->sqlType));
    c->sqlType = d->sqlType;
    c->length = ClassLength(c->type, static_cast<SQLULEN>(std::max(d->length, 0)));
    c->decimals = d->decimals;
    c->justification = d->justification;
    c->nullableMark = d->nullable ? 20 : 0;
    c->identity = d->identity;
    c->computed = d->computed;
    c->computedOverride = d->computedOverride;
    if (d->tableName) c->tableName = c->tableText = TextOrNull(t, d->tableName);
    if (d->label) c->label = TextOrNull(t, d->label);
    if (d->displayFormat) c->format = TextOrNull(t, d->displayFormat);
    if (d->editStyle) c->editStyle = TextOrNull(t, d->editStyle);
    if (d->initialValue) c->initialValue = TextOrNull(t, d->initialValue);
    if (d->validationRule) c->validationRule = TextOrNull(t, d->validationRule);
  }
}

}  // namespace
}  // namespace kxdb

using namespace kxdb;

// Takes one of three routes: null text copies the current result's descriptors, a procedure call
// goes to the driver's catalogue, and other text is prepared and described. Answers 1 with a list
// the caller releases through KcDbFreeSelectColumns, -1 when the text names an unknown argument,
// and 0 for other failures described here. The out list stays null unless the answer is 1.
KCAPI int KcDbDescribeSelect(KcDbTransaction* t, const wchar_t* text, const wchar_t* const* argumentNames,
                             int32_t argumentCount, KCLIST* out) {
  if (out != nullptr) *out = nullptr;
  State* s = ConnectedState(t);
  if (s == nullptr || out == nullptr) return 0;
  // Declared outside the guarded body so that the cleanup below can reach a partly built list when
  // the body gives up early.
  KCLIST list = nullptr;
  const int result = Guard(t, [&]() -> int {
    ClearError(t);
    list = KcListCreate(t->pool, t->subPool);
    if (list == nullptr) throw std::bad_alloc();
    if (text == nullptr) {
      FromCurrentResult(t, list);
      return 1;
    }
    const std::wstring trimmed = Trim(text);
    // A leading digit counts as a procedure call too, matching the digits DescribeProcedure
    // strips, as in "1 execute sales.report".
    const bool procedure = _wcsnicmp(trimmed.c_str(), L"execute", 7) == 0 ||
                           _wcsnicmp(trimmed.c_str(), L"exec ", 5) == 0 || (!trimmed.empty() && iswdigit(trimmed[0]));
    if (procedure) return DescribeProcedure(t, *s, trimmed, list) ? 1 : 0;
    std::wstring marked;
    int markers = 0;
    if (!MarkArguments(text, argumentNames, argumentCount, &marked, &markers)) {
      SetError(t, KC_DB_ERROR, L"The statement references a retrieval argument that is not defined.");
      return -1;
    }
    if (!PrepareText(t, *s, marked)) return 0;
    auto h = static_cast<SQLHSTMT>(s->stmt.get());
    // Every argument is bound as a null so the statement can be described.
    for (int i = 1; i <= markers; ++i) {
      // The slot is kept in s->params because SQLBindParameter stores the indicator's address,
      // which is needed after this loop has ended.
      ParamSlot& slot = s->params.emplace_back();
      slot.indicator = SQL_NULL_DATA;
      if (!OdbcSucceeded(SQLBindParameter(h, static_cast<SQLUSMALLINT>(i), SQL_PARAM_INPUT, SQL_C_WCHAR, SQL_WVARCHAR,
                                          1, 0, nullptr, 0, &slot.indicator))) {
        SetOdbcError(t, SQL_HANDLE_STMT, h);
        return 0;
      }
    }
    std::vector<std::wstring> baseColumns;
    DescribePrepared(t, *s, list, &baseColumns);
    // Tested before ApplyCatalog, whose own errors are cleared below; in the other order a failed
    // description could be taken for a success.
    if (t->errorCode != KC_DB_OK) return 0;
    ApplyCatalog(t, *s, list, baseColumns);
    ClearError(t);
    return 1;
  });
  if (result == 1) {
    *out = list;
  } else if (list != nullptr) {
    KcDbFreeSelectColumns(t, list);
  }
  return result;
}

// Releases into t->pool, so pass the transaction the list was made with. Each record's texts go
// before the record, as their pointers are stored in it, and the list itself goes last. A null
// transaction or list is ignored.
KCAPI void KcDbFreeSelectColumns(KcDbTransaction* t, KCLIST list) {
  if (t == nullptr || list == nullptr) return;
  for (void* item = KcListFirst(list); item != nullptr; item = KcListNext(list)) {
    auto* c = static_cast<GVSelectColumn*>(item);
    for (wchar_t* text : {c->name, c->label, c->heading, c->format, c->editStyle})
      if (text != nullptr) KcPoolFree(t->pool, text);
    if (c->tableName != nullptr) KcPoolFree(t->pool, c->tableName);
    if (c->initialValue != nullptr) KcPoolFree(t->pool, c->initialValue);
    if (c->validationRule != nullptr) KcPoolFree(t->pool, c->validationRule);
    KcPoolFree(t->pool, c);
  }
  KcListDestroy(list);
}

// Answers 1 when the style was found and 0 otherwise; a style that simply doesn't exist gives 0
// without an error message being set here. The texts in out are pool copies that become the
// caller's.
KCAPI int KcDbCatalogEditStyle(KcDbTransaction* t, const wchar_t* name, KcDbEditStyle* out) {
  // Cleared before the checks, so out holds zeros and nulls when the connection or name is
  // refused.
  if (out != nullptr) std::memset(out, 0, sizeof(*out));
  State* s = ConnectedState(t);
  if (s == nullptr || out == nullptr || name == nullptr || *name == 0) return 0;
  return Guard(t, [&]() -> int {
    ClearError(t);
    // A style stored as rows is read from its rows; the one-row table serves the others.
    std::vector<StyleRow> rows;
    if (!ReadStyleRows(t, *s, name, rows)) return 0;
    if (!rows.empty()) {
      // Several rows are combined into one style. A text the style lacks becomes null in out, and
      // so does an empty one.
      const AssembledStyle style = AssembleStyle(rows);
      out->optionWord = style.flags;
      out->valueText = style.generatorTexts ? TextOrNull(t, *style.generatorTexts) : nullptr;
      out->format = style.texts[0] ? TextOrNull(t, *style.texts[0]) : nullptr;
      out->limit = style.limit;
      return 1;
    }
    if (!HasCatalogTable(t, *s, L"kx_catalog_editstyles")) return 0;
    std::vector<std::wstring> values{name};
    std::vector<SQLLEN> indicators;
    OdbcHandle stmt = CatalogQuery(t, *s,
                                   L"SELECT option_word, value_text, format, limit_value "
                                   L"FROM kx_catalog_editstyles WHERE lower(name) = lower(?)",
                                   values, indicators);
    if (!stmt) return 0;
    auto h = static_cast<SQLHSTMT>(stmt.get());
    if (!OdbcSucceeded(SQLFetch(h))) return 0;
    out->optionWord = ColumnNumber(h, 1);
    out->valueText = TextOrNull(t, ColumnText(h, 2));
    out->format = TextOrNull(t, ColumnText(h, 3));
    out->limit = ColumnNumber(h, 4);
    return 1;
  });
}

// Turns "order_DATE" into "Order Date". Underscores and spaces alone start a new word, so
// "unit-price" gives "Unit-price", and "a__b" keeps both gaps. The result is as long as the name,
// which fixes the buffer size. An empty name gives an empty text; null means a missing argument or
// a failed allocation. The caller owns the pool text.
KCAPI wchar_t* KcMakeHeadingText(KCPOOL pool, KCSUBPOOL sub, const wchar_t* name) {
  if (pool == nullptr || name == nullptr) return nullptr;
  const size_t length = wcslen(name);
  auto* out = static_cast<wchar_t*>(KcPoolAlloc(pool, (length + 1) * sizeof(wchar_t), sub));
  if (out == nullptr) return nullptr;
  bool wordStart = true;
  for (size_t i = 0; i < length; ++i) {
    wchar_t c = name[i] == L'_' ? L' ' : name[i];
    if (c == L' ') {
      wordStart = true;
    } else {
      c = static_cast<wchar_t>(wordStart ? towupper(c) : towlower(c));
      wordStart = false;
    }
    out[i] = c;
  }
  out[length] = 0;
  return out;
}

// Can be called repeatedly: tables already present are skipped, and when both exist nothing is
// created or committed.
KCAPI int KcDbEnsureCatalog(KcDbTransaction* t) {
  State* s = ConnectedState(t);
  if (s == nullptr) return 0;
  return Guard(t, [&]() -> int {
    ClearError(t);
    static const struct {
      const wchar_t* name;
      const wchar_t* create;
    } kTables[] = {
        {L"kxcatfmt",
         L"CREATE TABLE kxcatfmt (kxf_name varchar(129) NOT NULL, kxf_frmt text, kxf_type integer, kxf_cntr integer)"},
        {L"kxcatvld",
         L"CREATE TABLE kxcatvld (kxv_name varchar(129) NOT NULL, kxv_vald text, kxv_type integer, "
         L"kxv_cntr integer, kxv_msg text)"},
    };
    bool made = false;
    for (const auto& table : kTables) {
      if (HasCatalogTable(t, *s, table.name)) continue;
      ClearError(t);
      OdbcHandle stmt = TemporaryStatement(t, *s);
      if (!stmt) return 0;
      const SQLRETURN rc = kxsupport::OdbcExecDirect(stmt.get(), table.create, s->connection->utf8Text);
      // SQL_NO_DATA is accepted as success, since ODBC may return it for a statement that affects
      // no rows.
      if (rc != SQL_NO_DATA && !OdbcSucceeded(rc)) {
        // The error is read from the statement before the rollback, so that the message describes
        // the failed CREATE.
        SetOdbcError(t, SQL_HANDLE_STMT, stmt.get());
        if (!s->connection->autoCommit) SQLEndTran(SQL_HANDLE_DBC, s->connection->dbc.get(), SQL_ROLLBACK);
        return 0;
      }
      made = true;
    }
    // With autocommit on, each CREATE already stands by itself, and a table made before a later
    // failure remains. Otherwise one commit covers the new tables, and it ends the connection's
    // whole current transaction, including earlier work still pending on it.
    if (made && !s->connection->autoCommit &&
        !OdbcSucceeded(SQLEndTran(SQL_HANDLE_DBC, s->connection->dbc.get(), SQL_COMMIT))) {
      SetOdbcError(t, SQL_HANDLE_DBC, s->connection->dbc.get());
      return 0;
    }
    return 1;
  });
}
