// Database interface: preparing, binding, executing and describing statements, fetching
// rows and calling procedures.

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <cwctype>
#include <string>

#include "db_dialect.h"
#include "db_internal.h"

namespace kxdb {

// The column's declared type name in lower case, or empty.
std::wstring DeclaredType(SQLHSTMT stmt, SQLUSMALLINT column) {
  wchar_t typeName[64] = {};
  SQLSMALLINT length = 0;
  if (!OdbcSucceeded(SQLColAttributeW(stmt, column, SQL_DESC_TYPE_NAME, typeName, sizeof(typeName) - sizeof(wchar_t),
                                      &length, nullptr)))
    return {};
  std::wstring declared(typeName);
  // ASCII letters folded inline: the run-time's towlower takes a locale lookup a character.
  for (wchar_t& ch : declared)
    ch = ch < 0x80 ? (ch >= L'A' && ch <= L'Z' ? static_cast<wchar_t>(ch + 32) : ch)
                   : static_cast<wchar_t>(towlower(ch));
  return declared;
}

bool IsTextSql(SQLSMALLINT sqlType) {
  return sqlType == SQL_VARCHAR || sqlType == SQL_WVARCHAR || sqlType == SQL_CHAR || sqlType == SQL_WCHAR ||
         sqlType == SQL_LONGVARCHAR || sqlType == SQL_WLONGVARCHAR;
}

// Drivers without a decimal type of their own (SQLite) describe a column declared
// DECIMAL(p,s) or NUMERIC(p,s) as text; the declared type name tells it apart, so such
// a column is read as the exact decimal it was declared.
void DeclaredDecimal(const std::wstring& declared, SQLSMALLINT* sqlType, SQLULEN* size, SQLSMALLINT* scale) {
  if (!IsTextSql(*sqlType)) return;
  if (declared.rfind(L"decimal", 0) != 0 && declared.rfind(L"numeric", 0) != 0) return;
  unsigned precision = 18, places = 0;
  const size_t open = declared.find(L'(');
  if (open != std::wstring::npos) {
    const int read = swscanf(declared.c_str() + open, L"(%u,%u", &precision, &places);
    if (read < 1 || precision == 0 || precision > 38) precision = 18;
    if (read < 2 || places > precision) places = 0;
  }
  *sqlType = SQL_DECIMAL;
  *size = precision;
  *scale = static_cast<SQLSMALLINT>(places);
}

// Long text stays out of the comparisons that guard an update against another user's
// change, so only real large objects are described as long. The SQLite driver gives every
// TEXT column, and every column without a declared type, as long text; PostgreSQL's
// driver gives its text type so too. Both are character columns.
void CharacterText(Dialect dialect, const std::wstring& declared, SQLSMALLINT* sqlType) {
  if (*sqlType != SQL_LONGVARCHAR && *sqlType != SQL_WLONGVARCHAR) return;
  for (const wchar_t* large : {L"lob", L"long", L"mediumtext"})
    if (declared.find(large) != std::wstring::npos) return;
  if (dialect == Dialect::SQLite || (dialect == Dialect::PostgreSQL && declared == L"text"))
    *sqlType = *sqlType == SQL_LONGVARCHAR ? SQL_VARCHAR : SQL_WVARCHAR;
}

// The table a result column comes from (empty for an expression), or nullopt when the
// driver does not tell.
std::optional<std::wstring> TableName(SQLHSTMT stmt, SQLSMALLINT column) {
  wchar_t table[256] = {};
  SQLSMALLINT length = 0;
  if (!OdbcSucceeded(SQLColAttributeW(stmt, static_cast<SQLUSMALLINT>(column), SQL_DESC_TABLE_NAME, table,
                                      sizeof(table) - sizeof(wchar_t), &length, nullptr)))
    return std::nullopt;
  return std::wstring(table);
}

namespace {

// Whether the fetched row's value of a column is NULL, asked for its length alone, which
// leaves the value to be read.
bool FirstValueIsNull(SQLHSTMT stmt, SQLSMALLINT column) {
  wchar_t probe[1] = {};
  SQLLEN length = 0;
  const SQLRETURN rc = SQLGetData(stmt, static_cast<SQLUSMALLINT>(column), SQL_C_WCHAR, probe, 0, &length);
  return OdbcSucceeded(rc) && length == SQL_NULL_DATA;
}

bool HasExpressionColumn(SQLHSTMT stmt, SQLSMALLINT count) {
  for (SQLSMALLINT i = 1; i <= count; ++i)
    if (TableName(stmt, i) == L"") return true;
  return false;
}

constexpr wchar_t kNoText[] = L"No statement text was given.";
constexpr wchar_t kNoStatement[] = L"No statement has been prepared.";
constexpr wchar_t kNoResult[] = L"No result is open.";

// A request that takes a statement text: false, with the error set, for none.
bool HasText(KcDbTransaction* t, const wchar_t* text) {
  if (text != nullptr && *text != L'\0') return true;
  SetError(t, KC_DB_ERROR, kNoText);
  return false;
}

std::wstring Message(const wchar_t* format, int a, int b = 0) {
  wchar_t buffer[256];
  _snwprintf(buffer, 255, format, a, b);
  buffer[255] = L'\0';
  return buffer;
}

// Moves to result set `number` (1-based) of an executed statement.
bool SkipToResultSet(KcDbTransaction* t, State& s, int number) {
  for (int i = 1; i < number; ++i) {
    const SQLRETURN rc = SQLMoreResults(s.stmt.get());
    if (rc == SQL_NO_DATA) {
      SetError(t, KC_DB_ERROR, Message(L"The procedure returned no result set %d.", number));
      return false;
    }
    if (!OdbcSucceeded(rc)) {
      SetOdbcError(t, SQL_HANDLE_STMT, s.stmt.get());
      return false;
    }
  }
  return true;
}

void KeepRowCount(State& s) {
  SQLLEN n = -1;
  if (!OdbcSucceeded(SQLRowCount(s.stmt.get(), &n))) n = -1;
  s.rowCount = static_cast<int32_t>(std::clamp<SQLLEN>(n, -1, 0x7fffffff));
}

KcDbColumn* NewColumn(KcDbTransaction* t) {
  auto* c = static_cast<KcDbColumn*>(KcPoolAlloc(t->pool, sizeof(KcDbColumn), t->subPool));
  if (c != nullptr) std::memset(c, 0, sizeof(*c));
  return c;
}

// Describes the columns of the current result into a new column list of the record.
bool Describe(KcDbTransaction* t, State& s) {
  SQLSMALLINT count = 0;
  SQLRETURN rc = SQLNumResultCols(s.stmt.get(), &count);
  if ((!OdbcSucceeded(rc) || count == 0) && s.procedure && !s.executed) {
    // A procedure shows its result only once it ran.
    if (!ExecutePrepared(t, s)) return false;
    s.pendingResult = true;
    rc = SQLNumResultCols(s.stmt.get(), &count);
  }
  if (!OdbcSucceeded(rc)) {
    SetOdbcError(t, SQL_HANDLE_STMT, s.stmt.get());
    return false;
  }
  bool untypedExpressions = false, firstRowRead = false;
  if (s.connection->dialect == Dialect::SQLite && !s.executed && HasExpressionColumn(s.stmt.get(), count)) {
    // SQLite types an expression (an aggregate, a literal, a cast) only by the value of
    // its first row, which the driver tells once the statement ran. Without a row the
    // expression has no type: it is described as one any column may take.
    if (!ExecutePrepared(t, s)) return false;
    s.pendingResult = true;
    const SQLRETURN fetched = SQLFetch(s.stmt.get());
    if (fetched != SQL_NO_DATA && !OdbcSucceeded(fetched)) {
      SetOdbcError(t, SQL_HANDLE_STMT, s.stmt.get());
      return false;
    }
    s.rowPending = fetched != SQL_NO_DATA;
    untypedExpressions = !s.rowPending;
    firstRowRead = s.rowPending;
  }
  FreeColumns(t);
  t->columns = KcListCreate(t->pool, t->subPool);
  if (t->columns == nullptr) throw std::bad_alloc();
  for (SQLSMALLINT i = 1; i <= count; ++i) {
    wchar_t name[256] = {};
    SQLSMALLINT nameLength = 0, sqlType = 0, scale = 0, nullable = 0;
    SQLULEN size = 0;
    rc = SQLDescribeColW(s.stmt.get(), static_cast<SQLUSMALLINT>(i), name, 256, &nameLength, &sqlType, &size, &scale,
                         &nullable);
    if (!OdbcSucceeded(rc)) {
      SetOdbcError(t, SQL_HANDLE_STMT, s.stmt.get());
      return false;
    }
    name[255] = L'\0';
    const std::wstring declared = DeclaredType(s.stmt.get(), static_cast<SQLUSMALLINT>(i));
    DeclaredDecimal(declared, &sqlType, &size, &scale);
    CharacterText(s.connection->dialect, declared, &sqlType);
    const std::optional<std::wstring> table = TableName(s.stmt.get(), i);
    // A NULL in the first row types its expression no more than no row does: the SQLite
    // driver describes it as text whatever the later rows hold.
    if (IsTextSql(sqlType) && table == L"" &&
        (untypedExpressions || (firstRowRead && FirstValueIsNull(s.stmt.get(), i))))
      sqlType = SQL_INTEGER;  // fetched as text, taken by a column of any type
    KcDbColumn* c = NewColumn(t);
    if (c == nullptr || !KcListAppend(t->columns, c)) {
      KcPoolFree(t->pool, c);
      throw std::bad_alloc();
    }
    const SqlColumnType type = HostTypeForSql(sqlType, size, scale);
    c->name = PoolText(t, name);
    c->width = type.width;
    c->subType = type.subType;
    c->hostType = type.hostType;
    c->sqlType = sqlType;
    c->length = static_cast<int32_t>(std::min<SQLULEN>(size, 0x7fffffff));
    c->decimals = scale;
    c->nullable = nullable == SQL_NULLABLE ? 1 : 0;
    c->justification = type.justification;
    c->ordinal = i;
    c->blob = type.blob;
    SQLLEN flag = 0;
    if (OdbcSucceeded(SQLColAttributeW(s.stmt.get(), static_cast<SQLUSMALLINT>(i), SQL_DESC_AUTO_UNIQUE_VALUE, nullptr,
                                       0, nullptr, &flag)))
      c->identity = flag == SQL_TRUE ? 1 : 0;
    if (table && !table->empty()) c->tableName = PoolText(t, *table);
  }
  return true;
}

// `name` as an ODBC call may use it: letters, digits and "_", "$", "." and quotes.
bool IsProcedureName(std::wstring_view name) {
  if (name.empty()) return false;
  for (wchar_t c : name)
    if (!(iswalnum(c) || c == L'_' || c == L'$' || c == L'.' || c == L'"' || c == L'#' || c >= 0x80)) return false;
  return true;
}

}  // namespace

OdbcHandle TemporaryStatement(KcDbTransaction* t, State& s) {
  SQLHANDLE raw = SQL_NULL_HANDLE;
  if (!OdbcSucceeded(SQLAllocHandle(SQL_HANDLE_STMT, s.connection->dbc.get(), &raw))) {
    SetOdbcError(t, SQL_HANDLE_DBC, s.connection->dbc.get());
    return OdbcHandle();
  }
  return OdbcHandle(SQL_HANDLE_STMT, raw);
}

bool PrepareText(KcDbTransaction* t, State& s, const std::wstring& text) {
  if (!NewStatement(t, s)) return false;
  if (!OdbcSucceeded(kxsupport::OdbcPrepare(s.stmt.get(), text, s.connection->utf8Text))) {
    SetOdbcError(t, SQL_HANDLE_STMT, s.stmt.get());
    CloseStatement(s);
    return false;
  }
  s.prepared = true;
  s.preparedText = text;
  return true;
}

bool BindList(KcDbTransaction* t, State& s, KCLIST binds) {
  if (!s.prepared || !s.stmt) {
    SetError(t, KC_DB_ERROR, kNoStatement);
    return false;
  }
  // The parameters stay bound from one execution of the statement to the next; a list
  // shorter than the last leaves none of the others bound: it is bound again after
  // every parameter was unbound.
  const auto unbind = [&s]() {
    SQLFreeStmt(s.stmt.get(), SQL_RESET_PARAMS);
    s.params.clear();
  };
  SQLUSMALLINT number = 0;
  const auto bindAll = [&]() {
    number = 0;
    if (binds == nullptr) return true;
    for (void* item = KcListFirst(binds); item != nullptr; item = KcListNext(binds)) {
      const auto* b = static_cast<const KcDbBind*>(item);
      ++number;
      const int32_t length = b->length > 0 ? b->length : b->indicator;
      if (!BindHostValue(t, s, number, SQL_PARAM_INPUT, b->hostType, b->subType, b->value, length, b->bufferSize,
                         b->decimals, b->indicator < 0, false, nullptr)) {
        unbind();  // no parameter is left pointing at a buffer the failed value replaced
        return false;
      }
    }
    return true;
  };
  if (!bindAll()) return false;
  if (number < s.params.size()) {
    unbind();
    if (!bindAll()) return false;
  }
  if (s.markers == -1) {
    SQLSMALLINT markers = 0;
    s.markers = OdbcSucceeded(SQLNumParams(s.stmt.get(), &markers)) ? markers : -2;
  }
  if (s.markers >= 0 && s.markers != static_cast<int>(number)) {
    SetError(t, KC_DB_ERROR,
             Message(L"The statement has %d parameter markers, but %d values were bound.", s.markers, number));
    return false;
  }
  return true;
}

bool ExecutePrepared(KcDbTransaction* t, State& s) {
  // A statement whose last run gave no result set (an UPDATE) left no cursor open, nor
  // does it when it runs again, so there is none to close. Asked once a prepared
  // statement, when it runs a second time.
  if (!s.resultAsked && s.executed && !s.procedure) {
    s.resultAsked = true;
    SQLSMALLINT columns = 0;
    s.resultless = OdbcSucceeded(SQLNumResultCols(s.stmt.get(), &columns)) && columns == 0;
  }
  if (!s.resultless) SQLFreeStmt(s.stmt.get(), SQL_CLOSE);
  s.executed = false;
  s.pendingResult = false;
  s.rowPending = false;
  const SQLRETURN rc = SQLExecute(s.stmt.get());
  if (rc != SQL_NO_DATA && !OdbcSucceeded(rc)) {
    s.resultless = false;
    SetOdbcError(t, SQL_HANDLE_STMT, s.stmt.get());
    return false;
  }
  KeepRowCount(s);
  s.executed = true;
  if (s.procedure && !SkipToResultSet(t, s, s.resultSet)) return false;
  return true;
}

}  // namespace kxdb

using namespace kxdb;

KCAPI int KcDbPrepare(KcDbTransaction* t, const wchar_t* text, int /*flag*/) {
  State* s = ConnectedState(t);
  if (s == nullptr) return 0;
  return Guard(t, [&]() -> int {
    ClearError(t);
    if (!HasText(t, text)) return 0;
    return PrepareText(t, *s, text) ? 1 : 0;
  });
}

KCAPI int KcDbPrepareBound(KcDbTransaction* t, const wchar_t* text, KCLIST binds, int flag) {
  if (!KcDbPrepare(t, text, flag)) return 0;
  State* s = StateOf(t);
  return Guard(t, [&]() -> int {
    if (BindList(t, *s, binds)) return 1;
    CloseStatement(*s);
    return 0;
  });
}

KCAPI int KcDbExecute(KcDbTransaction* t, int /*withResult*/, const wchar_t* text) {
  State* s = ConnectedState(t);
  if (s == nullptr) return 0;
  return Guard(t, [&]() -> int {
    ClearError(t);
    if (int kept = 0; text != nullptr && OverlayExecutes(t, *s, text, &kept)) return kept;
    if (text != nullptr && *text != L'\0' && (!s->prepared || s->preparedText != text)) {
      if (!PrepareText(t, *s, text)) return 0;
    }
    if (!s->prepared) {
      SetError(t, KC_DB_ERROR, kNoStatement);
      return 0;
    }
    if (s->pendingResult) {  // ran already when it was described
      s->pendingResult = false;
      return 1;
    }
    return ExecutePrepared(t, *s) ? 1 : 0;
  });
}

KCAPI int KcDbOpenResult(KcDbTransaction* t) { return KcDbExecute(t, 1, nullptr); }

KCAPI int KcDbExecImmediate(KcDbTransaction* t, const wchar_t* text) {
  State* s = ConnectedState(t);
  if (s == nullptr) return 0;
  return Guard(t, [&]() -> int {
    ClearError(t);
    if (!HasText(t, text)) return 0;
    if (int kept = 0; OverlayExecutes(t, *s, text, &kept)) return kept;
    if (!NewStatement(t, *s)) return 0;
    const SQLRETURN rc = kxsupport::OdbcExecDirect(s->stmt.get(), text, s->connection->utf8Text);
    if (rc != SQL_NO_DATA && !OdbcSucceeded(rc)) {
      SetOdbcError(t, SQL_HANDLE_STMT, s->stmt.get());
      return 0;
    }
    KeepRowCount(*s);
    s->executed = true;
    return 1;
  });
}

namespace {

// Runs `sql` on a statement of its own; false with the database's message on `t`.
bool RunOwn(KcDbTransaction* t, State& s, const std::wstring& sql) {
  OdbcHandle stmt = TemporaryStatement(t, s);
  if (!stmt) return false;
  const SQLRETURN rc = kxsupport::OdbcExecDirect(stmt.get(), sql, s.connection->utf8Text);
  if (rc == SQL_NO_DATA || OdbcSucceeded(rc)) return true;
  SetOdbcError(t, SQL_HANDLE_STMT, stmt.get());
  return false;
}

// The statement with its date and time escapes ({d '...'}, {t '...'}, {ts '...'}) written
// as PostgreSQL's typed literals, for a text the driver does not see as a statement.
std::wstring TypedLiterals(const std::wstring& text) {
  std::wstring out;
  size_t i = 0;
  const auto blanks = [&](size_t at) {
    while (at < text.size() && text[at] == L' ') ++at;
    return at;
  };
  while (i < text.size()) {
    const wchar_t c = text[i];
    if (c == L'\'' || c == L'"') {  // a quoted part passes unchanged
      const size_t close = text.find(c, i + 1);
      const size_t stop = close == std::wstring::npos ? text.size() : close + 1;
      out.append(text, i, stop - i);
      i = stop;
      continue;
    }
    if (c == L'{') {
      size_t at = blanks(i + 1), word = at;
      while (at < text.size() && std::iswalpha(text[at])) ++at;
      const std::wstring kind = text.substr(word, at - word);
      const wchar_t* type = EqualsNoCase(kind, L"d")    ? L"DATE "
                            : EqualsNoCase(kind, L"t")  ? L"TIME "
                            : EqualsNoCase(kind, L"ts") ? L"TIMESTAMP "
                                                        : nullptr;
      at = blanks(at);
      const size_t close =
          type && at < text.size() && text[at] == L'\'' ? text.find(L'\'', at + 1) : std::wstring::npos;
      const size_t brace = close == std::wstring::npos ? close : blanks(close + 1);
      if (brace != std::wstring::npos && brace < text.size() && text[brace] == L'}') {
        out += type;
        out.append(text, at, close + 1 - at);
        i = brace + 1;
        continue;
      }
    }
    out += c;
    ++i;
  }
  return out;
}

// A dollar-quoted PostgreSQL literal of `text`, its tag one the text does not hold.
std::wstring DollarQuoted(const std::wstring& text) {
  std::wstring tag = L"$kx$";
  for (int n = 0; text.find(tag) != std::wstring::npos; ++n) tag = L"$kx" + std::to_wstring(n) + L"$";
  return tag + text + tag;
}

// The database compiles `text` without running it. SQLite compiles an EXPLAIN of it
// (the listing of the compiled program is all that runs). PostgreSQL prepares it as a
// named statement, dropped again; inside an open transaction under a savepoint, and
// from a literal in a DO block, so that even a syntax error is one of the running
// statement (which the savepoint takes back), never one of the batch the driver sends,
// which would cost the transaction. Other databases prepare it and describe its result,
// which makes a driver that defers the prepare send it.
bool CompileOnly(KcDbTransaction* t, State& s, const std::wstring& text) {
  const Connection& c = *s.connection;
  if (c.dialect == Dialect::SQLite) return RunOwn(t, s, L"EXPLAIN " + text);
  if (c.dialect == Dialect::PostgreSQL) {
    const bool bracket = !c.autoCommit || c.inManualBracket;
    if (!bracket) {
      bool ok = RunOwn(t, s, L"PREPARE kx_check_statement AS " + text);
      return ok && RunOwn(t, s, L"DEALLOCATE kx_check_statement");
    }
    if (!RunOwn(t, s, L"SAVEPOINT kx_check_statement")) return false;
    const std::wstring body = L"BEGIN EXECUTE " +
                              DollarQuoted(L"PREPARE kx_check_statement AS " + TypedLiterals(text)) +
                              L"; DEALLOCATE kx_check_statement; END";
    const bool ok = RunOwn(t, s, L"DO " + DollarQuoted(body));
    // The statement's own message stays on the record, not that of the clean-up.
    const std::wstring message = t->message;
    const int32_t code = t->errorCode, native = t->secondCode;
    if (!ok) RunOwn(t, s, L"ROLLBACK TO SAVEPOINT kx_check_statement");
    RunOwn(t, s, L"RELEASE SAVEPOINT kx_check_statement");
    if (!ok) {
      SetError(t, code, message);
      t->secondCode = native;
    }
    return ok;
  }
  OdbcHandle stmt = TemporaryStatement(t, s);
  if (!stmt) return false;
  SQLSMALLINT columns = 0;
  if (OdbcSucceeded(kxsupport::OdbcPrepare(stmt.get(), text, c.utf8Text)) &&
      OdbcSucceeded(SQLNumResultCols(stmt.get(), &columns)))
    return true;
  SetOdbcError(t, SQL_HANDLE_STMT, stmt.get());
  return false;
}

}  // namespace

KCAPI int KcDbCheckStatement(KcDbTransaction* t, const wchar_t* text) {
  State* s = ConnectedState(t);
  if (s == nullptr) return 0;
  return Guard(t, [&]() -> int {
    ClearError(t);
    if (!HasText(t, text)) return 0;
    if (!CompileOnly(t, *s, text)) return 0;
    ClearError(t);
    return 1;
  });
}

KCAPI int KcDbPostPrepare(KcDbTransaction* t) {
  if (StateOf(t) == nullptr) return 0;
  ClearError(t);
  return 1;
}

KCAPI int KcDbFetch(KcDbTransaction* t, int /*afterSelect*/, KCLIST* out) {
  if (out != nullptr) *out = nullptr;
  State* s = ConnectedState(t);
  if (s == nullptr) return 0;
  return Guard(t, [&]() -> int {
    ClearError(t);
    if (!s->stmt) {
      SetError(t, KC_DB_ERROR, kNoStatement);
      return 0;
    }
    if (!Describe(t, *s)) return 0;
    if (out != nullptr) *out = t->columns;
    return 1;
  });
}

KCAPI int KcDbBeginOwnDescribe(KcDbTransaction* t) {
  if (StateOf(t) == nullptr) return 0;
  return Guard(t, [&]() -> int {
    ClearError(t);
    FreeColumns(t);
    t->columns = KcListCreate(t->pool, t->subPool);
    if (t->columns == nullptr) throw std::bad_alloc();
    return 1;
  });
}

KCAPI int KcDbFetchRow(KcDbTransaction* t, KCLIST* columns) {
  State* s = ConnectedState(t);
  if (s == nullptr) return 0;
  return Guard(t, [&]() -> int {
    ClearError(t);
    if (!s->stmt || !s->executed) {
      SetError(t, KC_DB_ERROR, kNoResult);
      return 0;
    }
    s->pendingResult = false;
    const SQLRETURN rc = s->rowPending ? SQL_SUCCESS : SQLFetch(s->stmt.get());
    s->rowPending = false;
    if (rc == SQL_NO_DATA) {
      t->errorCode = KC_DB_END_OF_ROWS;
      return 0;
    }
    if (!OdbcSucceeded(rc)) {
      SetOdbcError(t, SQL_HANDLE_STMT, s->stmt.get());
      return 0;
    }
    KCLIST list = columns != nullptr && *columns != nullptr ? *columns : t->columns;
    if (list == nullptr) return 1;
    SQLSMALLINT count = 0;
    SQLNumResultCols(s->stmt.get(), &count);
    SQLUSMALLINT number = 0;
    for (void* item = KcListFirst(list); item != nullptr && number < static_cast<SQLUSMALLINT>(count);
         item = KcListNext(list)) {
      ++number;
      if (!ReadColumn(t, s->stmt.get(), number, *static_cast<KcDbColumn*>(item))) return 0;
    }
    return 1;
  });
}

KCAPI int32_t KcDbRowCount(KcDbTransaction* t) {
  State* s = ConnectedState(t);
  if (s == nullptr) return -1;
  ClearError(t);
  if (!s->executed) {
    SetError(t, KC_DB_ERROR, kNoResult);
    return -1;
  }
  return s->rowCount;
}

KCAPI int KcDbDeclareProcedure(KcDbTransaction* t, const wchar_t* text, int resultSet) {
  State* s = ConnectedState(t);
  if (s == nullptr) return 0;
  return Guard(t, [&]() -> int {
    ClearError(t);
    if (!HasText(t, text)) return 0;
    auto call = ProcedureCallText(text);
    if (!call) {
      SetError(t, KC_DB_ERROR, L"The procedure call is not of the form \"execute NAME ARGUMENTS\".");
      return 0;
    }
    if (!PrepareText(t, *s, *call)) return 0;
    s->procedure = true;
    s->resultSet = std::max(resultSet, 1);
    return 1;
  });
}

KCAPI int KcDbExecProcedure(KcDbTransaction* t, const wchar_t* text, int resultSet) {
  if (!KcDbDeclareProcedure(t, text, resultSet)) return 0;
  return KcDbExecute(t, 1, nullptr);
}

KCAPI int KcDbCallProcedure(KcDbTransaction* t, const wchar_t* name, KCLIST args) {
  State* s = ConnectedState(t);
  if (s == nullptr) return 0;
  return Guard(t, [&]() -> int {
    ClearError(t);
    const std::wstring procedure = name != nullptr ? Trim(name) : L"";
    if (!IsProcedureName(procedure)) {
      SetError(t, KC_DB_ERROR, L"The procedure name is not a name.");
      return 0;
    }
    const uint32_t count = args != nullptr ? KcListCount(args) : 0;
    std::wstring text = L"{call " + procedure;
    if (count > 0) {
      text += L'(';
      for (uint32_t i = 0; i < count; ++i) text += i == 0 ? L"?" : L",?";
      text += L')';
    }
    text += L'}';
    if (!PrepareText(t, *s, text)) return 0;
    SQLUSMALLINT number = 0;
    if (args != nullptr) {
      for (void* item = KcListFirst(args); item != nullptr; item = KcListNext(args)) {
        auto* a = static_cast<KcDbProcArg*>(item);
        ++number;
        const SQLSMALLINT direction = a->output ? SQL_PARAM_INPUT_OUTPUT : SQL_PARAM_INPUT;
        const bool text_kind = IsTextHost(a->hostType) || (a->hostType == KC_DB_HOST_DECIMAL && a->decimalAsText);
        if (!BindHostValue(t, *s, number, direction, a->hostType, 0, a->value,
                           text_kind ? std::max(a->length / 2, 0) : 0, a->length, a->decimals, a->indicator < 0,
                           a->decimalAsText != 0, a))
          return 0;
      }
    }
    if (!ExecutePrepared(t, *s)) return 0;
    // Output values are complete once every result of the call was read.
    while (true) {
      const SQLRETURN rc = SQLMoreResults(s->stmt.get());
      if (rc == SQL_NO_DATA) break;
      if (!OdbcSucceeded(rc)) {
        SetOdbcError(t, SQL_HANDLE_STMT, s->stmt.get());
        return 0;
      }
    }
    StoreOutputs(*s);
    return 1;
  });
}
