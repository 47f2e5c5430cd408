// Database interface: the numbered requests and their answers.

#include <cwchar>

#include "db_dialect.h"
#include "db_internal.h"

namespace kxdb {
namespace {

std::wstring Message(const wchar_t* format, int a) {
  wchar_t buffer[256];
  _snwprintf(buffer, 255, format, a);
  buffer[255] = L'\0';
  return buffer;
}

// The answer of a request that only tells a setting, or nullopt for other requests.
std::optional<int32_t> SettingAnswer(const State& s, int32_t code) {
  const bool bind = !(s.connection ? s.connection->disableBind : s.settings.disableBind);
  switch (code) {
    case KC_DB_REQ_PROCEDURES:
      return 1;
    // Date-times stay in the comparisons that guard an update, on SQLite too: bound as
    // the text it keeps, an unchanged one compares equal, and leaving them out would let
    // another user's change to one go unnoticed.
    case KC_DB_REQ_OMIT_DATETIMES:
      return 0;
    case KC_DB_REQ_DECIMAL_TEXT:
      return 0;
    // Values are bound as "?" parameters unless binding is switched off.
    case KC_DB_REQ_SELECT_BINDING:
      return bind ? 2 : 0;
    case KC_DB_REQ_UPDATE_BINDING:
      return bind ? 2 : 0;
    case KC_DB_REQ_BIND_CAPABILITY:
      return bind ? 1 : 2;
    case KC_DB_REQ_PROC_CALLS:
      return 1;
    case KC_DB_REQ_OWN_DESCRIBE:
      return 0;
    case KC_DB_REQ_ROW_STATEMENT:
      return 1;
    case KC_DB_REQ_QUOTE_TIMESTAMP:
      return 1;
    case KC_DB_REQ_QUOTE_TS_NAME:
      return 1;
    case KC_DB_REQ_ERROR_REPORTED:
      return 0;
    case KC_DB_REQ_ARGUMENT:
      return 0;
    case KC_DB_REQ_BINARY_WHERE:
      return 0;
    case KC_DB_REQ_TIMESTAMP_EQUAL:
      return 1;
    case KC_DB_REQ_TEXT_INTEGERS:
      return 1;
    case KC_DB_REQ_TRANSLATE:
      return 0;
    default:
      return std::nullopt;
  }
}

bool Describe(KcDbTransaction* t, State& s) {
  if (!s.connection || !s.connection->connected) {
    SetError(t, KC_DB_ERROR, L"The transaction is not connected.");
    return false;
  }
  const Connection& c = *s.connection;
  std::wstring text = L"ODBC";
  if (!c.dbmsName.empty()) text += L": " + c.dbmsName;
  if (!c.dbmsVersion.empty()) text += L" " + c.dbmsVersion;
  if (!c.driverName.empty()) text += L", driver " + c.driverName;
  if (!c.databaseName.empty()) text += L", database " + c.databaseName;
  if (c.disableBind) text += L", values written as literals";
  SetAnswerText(t, c.Scrub(text));
  return true;
}

// Request 379: "0x..." text to the database's binary literal, in the caller's buffer of
// (text length x 2 + 20) bytes.
bool HexLiteral(KcDbTransaction* t, State& s) {
  const wchar_t* input = t->detail.text;
  auto* out = static_cast<wchar_t*>(t->requestArg3);
  if (input == nullptr || out == nullptr) {
    SetError(t, KC_DB_ERROR, L"The binary conversion was given no text or no buffer.");
    return false;
  }
  const size_t n = wcslen(input);
  const size_t capacity = n + 10;  // characters in (n x 2 + 20) bytes
  out[0] = L'\0';
  auto bytes = ParseHex(input);
  if (!bytes) {
    SetError(t, KC_DB_ERROR, L"The value is not hexadecimal binary data.");
    return false;
  }
  const std::wstring hex = HexText(bytes->data(), bytes->size()).substr(2);
  const bool pg = s.connection && s.connection->dialect == Dialect::PostgreSQL;
  const std::wstring literal = pg ? L"'\\x" + hex + L"'" : L"X'" + hex + L"'";
  if (literal.size() + 1 > capacity) {
    SetError(t, KC_DB_ERROR, L"The binary literal does not fit its buffer.");
    return false;
  }
  wcscpy(out, literal.c_str());
  return true;
}

// An information word of the connected driver, 0 when it tells none.
SQLUINTEGER InfoWord(const State& s, SQLUSMALLINT item) {
  SQLUINTEGER word = 0;
  if (!s.connection || !s.connection->connected) return 0;
  if (!OdbcSucceeded(SQLGetInfoW(s.connection->dbc.get(), item, &word, sizeof word, nullptr))) return 0;
  return word;
}

// Requests 95, 158, 159 and 163: whether the database runs positioned statements (WHERE
// CURRENT OF) and fetches first, prior and last rows of a cursor, as its driver tells.
std::optional<int32_t> CursorAnswer(const State& s, int32_t code) {
  switch (code) {
    case KC_DB_REQ_POSITIONED: {
      const SQLUINTEGER both = SQL_PS_POSITIONED_DELETE | SQL_PS_POSITIONED_UPDATE;
      return (InfoWord(s, SQL_POSITIONED_STATEMENTS) & both) == both ? 1 : 0;
    }
    case KC_DB_REQ_FETCH_FIRST:
      return (InfoWord(s, SQL_FETCH_DIRECTION) & SQL_FD_FETCH_FIRST) != 0 ? 1 : 0;
    case KC_DB_REQ_FETCH_PRIOR:
      return (InfoWord(s, SQL_FETCH_DIRECTION) & SQL_FD_FETCH_PRIOR) != 0 ? 1 : 0;
    case KC_DB_REQ_FETCH_LAST:
      return (InfoWord(s, SQL_FETCH_DIRECTION) & SQL_FD_FETCH_LAST) != 0 ? 1 : 0;
    default:
      return std::nullopt;
  }
}

}  // namespace
}  // namespace kxdb

using namespace kxdb;

KCAPI int KcDbRequest(KcDbTransaction* t) {
  State* s = StateOf(t);
  if (s == nullptr) return 0;
  return Guard(t, [&]() -> int {
    const int32_t code = t->requestCode;
    // Telling that an error went to the hook must not wipe that error.
    if (code != KC_DB_REQ_ERROR_REPORTED) ClearError(t);
    t->answer.pointer = nullptr;
    if (const Overlay* o = OverlayOf(*s)) {
      auto it = o->answers.find(code);
      if (it != o->answers.end()) {
        SetAnswerText(t, it->second);
        return 1;
      }
    }
    // A row's bind and execution first: they come once a row, the settings and cursor
    // answers once a statement.
    if (code == KC_DB_REQ_BIND || code == KC_DB_REQ_EXECUTE) {
      if (ConnectedState(t) == nullptr) return 0;
      if (code == KC_DB_REQ_BIND) return BindList(t, *s, static_cast<KCLIST>(t->requestArg3)) ? 1 : 0;
      if (!s->prepared) {
        SetError(t, KC_DB_ERROR, L"No statement has been prepared.");
        return 0;
      }
      return ExecutePrepared(t, *s) ? 1 : 0;
    }
    if (auto answer = SettingAnswer(*s, code)) {
      t->answer.value = *answer;
      return 1;
    }
    if (auto answer = CursorAnswer(*s, code)) {
      if (ConnectedState(t) == nullptr) return 0;
      t->answer.value = *answer;
      return 1;
    }
    switch (code) {
      case KC_DB_REQ_AUTOCOMMIT_QUERY:
        t->answer.value = s->connection && s->connection->autoCommit && !s->connection->inManualBracket;
        return 1;
      case KC_DB_REQ_DESCRIBE:
        return Describe(t, *s) ? 1 : 0;
      case KC_DB_REQ_HEX_LITERAL:
        return HexLiteral(t, *s) ? 1 : 0;
      case KC_DB_REQ_PREPARE: {
        if (ConnectedState(t) == nullptr) return 0;
        const wchar_t* text = t->detail.text;
        if (text == nullptr || *text == L'\0') {
          SetError(t, KC_DB_ERROR, L"No statement text was given.");
          return 0;
        }
        return PrepareText(t, *s, text) ? 1 : 0;
      }
      case KC_DB_REQ_CLOSE:
        CloseStatement(*s);
        return 1;
      case KC_DB_REQ_TYPE_LIST:
        if (ConnectedState(t) == nullptr) return 0;
        return AnswerTypeList(t, *s) ? 1 : 0;
      case KC_DB_REQ_NAME_LIMIT:
        if (ConnectedState(t) == nullptr) return 0;
        t->answer.value = s->connection->dialect == Dialect::PostgreSQL ? 63 : 128;
        return 1;
      default:
        break;
    }
    // The object lists, then the statement-writing requests, by area.
    for (auto area : {ObjectListRequests, TableRequests, ColumnRequests, KeyRequests, ProcedureRequests,
                      CatalogRequests, StyleRequests, SecurityRequests}) {
      const int done = area(t, *s, code);
      if (done >= 0) return done;
    }
    SetError(t, KC_DB_ERROR, Message(L"The request %d is not served by the ODBC interface.", code));
    return 0;
  });
}

KCAPI int KcDbRequestEx(KcDbTransaction* t) { return KcDbRequest(t); }
