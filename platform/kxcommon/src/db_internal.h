// Inside of the database interface: the connection shared by a record and its clones,
// the per-record statement state, the error helpers and the host-type mapping.
#pragma once

#include <windows.h>

#include <sql.h>
#include <sqlext.h>

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "kxcommon/kc_db.h"
#include "kxsupport/odbc.h"

namespace kxdb {

using kxsupport::OdbcHandle;
using kxsupport::OdbcSucceeded;

enum class Dialect { Generic, SQLite, PostgreSQL };

// Everything the settings of a record say, parsed once by KcDbTransInit.
struct Settings {
  std::wstring interfaceName;
  std::wstring server;
  std::wstring login;
  std::wstring loginPassword;
  std::wstring connectString;  // secret: may hold PWD=
  bool disableBind = false;
  bool autoCommit = false;
  int32_t profile = 0;
  std::vector<std::wstring> secrets;  // texts never to be shown
};

// The ODBC connection: environment and connection handles, what the database told about
// itself, and the texts that must never appear in a message.
struct Overlay;

class Connection {
 public:
  OdbcHandle env;
  OdbcHandle dbc;
  bool connected = false;
  bool autoCommit = false;       // the mode asked for
  bool inManualBracket = false;  // BeginTransaction switched autocommit off
  bool disableBind = false;
  Dialect dialect = Dialect::Generic;
  bool utf8Text = false;  // statement text goes in as UTF-8 through the ANSI calls
  std::wstring dbmsName;
  std::wstring dbmsVersion;
  std::wstring driverName;
  std::wstring databaseName;
  wchar_t quote = L'"';
  std::vector<std::wstring> secrets;
  std::shared_ptr<const Overlay> overlay;  // what KX_DBDIALECT_SCRIPT adds, or null

  ~Connection() { Close(); }
  void Close();
  // The text with every secret replaced by "********".
  std::wstring Scrub(std::wstring text) const;
};

// The text with every secret replaced by "********".
std::wstring Scrub(const std::vector<std::wstring>& secrets, std::wstring text);

// A value bound as a parameter: the interface's own copy, alive until the next prepare.
// The buffer only grows, so a later value of the same kind goes into it without a new
// SQLBindParameter.
struct ParamSlot {
  std::vector<unsigned char> data;
  SQLLEN indicator = 0;
  // Output of a procedure argument: where its value goes back.
  KcDbProcArg* procArg = nullptr;
  // How the parameter is bound now (bound false: not by BindHostValue).
  bool bound = false;
  SQLSMALLINT direction = 0;
  SQLSMALLINT ctype = 0;
  SQLSMALLINT sqlType = 0;
  SQLULEN columnSize = 0;
  SQLSMALLINT digits = 0;
  const void* buffer = nullptr;
  SQLLEN bufferLength = 0;
};

// The COM-style connection object at record offset 2594 (IUnknown and the formatting
// interface in one, slots called with the standard call).
struct FormatObject {
  const void* const* vtable;
  long refs;
  KcDbTransaction* transaction;
};

struct StoredCatalog;

constexpr uint32_t kStateMagic = 0x4B584442;  // "KXDB"

class State {
 public:
  uint32_t magic = kStateMagic;
  Settings settings;
  std::shared_ptr<Connection> connection;
  bool clone = false;                 // a second statement on another record's connection
  KcDbTransaction* parent = nullptr;  // the record whose row statement this is
  std::wstring refusal;               // why KcDbTransInit refused the settings
  OdbcHandle stmt;
  bool prepared = false;
  bool executed = false;
  bool pendingResult = false;  // executed to describe it; its rows are not read yet
  bool rowPending = false;     // fetched to describe it; its first row is not read yet
  int32_t rowCount = -1;       // rows the last execution changed
  bool procedure = false;      // the prepared statement is a procedure call
  int resultSet = 1;
  std::wstring preparedText;
  std::deque<ParamSlot> params;  // deque: addresses stay put while it grows
  int markers = -1;              // parameter markers of the prepared statement; -1 not asked, -2 not told
  bool resultless = false;       // ran without a result set: no cursor is left open to close
  bool resultAsked = false;      // whether the result set of the prepared statement was asked for
  // Fetched values longer than their descriptor's buffer, by descriptor: the descriptor's
  // value points here until the record's column list is freed.
  std::map<const KcDbColumn*, std::vector<wchar_t>> longValues;
  FormatObject format{};
  // The stored display formats and edit styles, read once (db_stored_styles.cpp).
  std::shared_ptr<StoredCatalog> formats;
  std::shared_ptr<StoredCatalog> editStyles;
  // Whether kx_catalog_editstyle_rows is known to exist (a write found or made it; a
  // failed write forgets it).
  bool styleRowsTable = false;
  // The answer of request 252, made once (db_type_list.cpp).
  std::vector<uint8_t> typeList;

  ~State() { magic = 0; }
};

// ---- records --------------------------------------------------------------------------

// The state of a record, or null (with an error set on it when possible) for a record
// that is not one of ours.
State* StateOf(KcDbTransaction* t);
// The state of a connected record, or null with "not connected" set.
State* ConnectedState(KcDbTransaction* t);

void ClearError(KcDbTransaction* t);
// Sets the error code and message (secrets scrubbed, cut to the record's field).
void SetError(KcDbTransaction* t, int code, std::wstring_view message);
// Sets an error from the diagnostics of an ODBC handle: "SQLSTATE = s\r\nmessage" lines,
// after an optional lead text; the second code gets the first native error number.
void SetOdbcError(KcDbTransaction* t, SQLSMALLINT type, SQLHANDLE handle, std::wstring_view lead = {});
// Runs `body` with exceptions kept inside; an escaping one becomes an error on `t`.
template <typename F>
int Guard(KcDbTransaction* t, F&& body) noexcept {
  try {
    return body();
  } catch (const std::bad_alloc&) {
    if (t != nullptr) SetError(t, KC_DB_ERROR, L"Out of memory in the database interface.");
  } catch (...) {
    if (t != nullptr) SetError(t, KC_DB_ERROR, L"Internal error in the database interface.");
  }
  return 0;
}

// A pool copy of a text (null on failure).
wchar_t* PoolText(KcDbTransaction* t, std::wstring_view text);
void SetAnswerText(KcDbTransaction* t, std::wstring_view text);

// Closes the record's statement and forgets what was prepared and bound.
void CloseStatement(State& s);
// Frees the descriptors of the record's column list, and the list.
void FreeColumns(KcDbTransaction* t);
// A new statement handle on the record's connection, made current.
bool NewStatement(KcDbTransaction* t, State& s);
// A statement handle of its own on the record's connection (catalogue queries), or an
// empty handle with the error set.
OdbcHandle TemporaryStatement(KcDbTransaction* t, State& s);
// Prepares `text` as the record's statement.
bool PrepareText(KcDbTransaction* t, State& s, const std::wstring& text);
// Binds the bind records of `binds` to the prepared statement, in order.
bool BindList(KcDbTransaction* t, State& s, KCLIST binds);
// Executes the prepared statement; the row count is kept.
bool ExecutePrepared(KcDbTransaction* t, State& s);

// ---- host types (db_types.cpp) --------------------------------------------------------

struct SqlColumnType {
  int32_t hostType;
  int32_t width;  // descriptor width: characters (with terminator) or bytes
  int32_t subType;
  int32_t justification;
  int32_t blob;
};
SqlColumnType HostTypeForSql(SQLSMALLINT sqlType, SQLULEN size, SQLSMALLINT scale);
bool IsTextHost(int32_t hostType);
bool IsBinarySql(SQLSMALLINT sqlType);

// Binds one parameter from a host value. `value` null or `isNull` binds a null of the
// host type. Returns false with an error on `t`.
bool BindHostValue(KcDbTransaction* t, State& s, SQLUSMALLINT number, SQLSMALLINT direction, int32_t hostType,
                   int32_t subType, const void* value, int32_t textLength, int32_t bufferBytes, int32_t decimals,
                   bool isNull, bool decimalAsText, KcDbProcArg* procArg);
// Reads column `number` of the current row into a descriptor's fetch buffer.
bool ReadColumn(KcDbTransaction* t, SQLHSTMT stmt, SQLUSMALLINT number, KcDbColumn& column);
// Copies the output parameters of a procedure call back into their argument records.
void StoreOutputs(State& s);

// ---- describing result columns (db_statement.cpp) ----------------------------------------

// The column's declared type name in lower case, or empty.
std::wstring DeclaredType(SQLHSTMT stmt, SQLUSMALLINT column);
bool IsTextSql(SQLSMALLINT sqlType);
// A text column declared DECIMAL(p,s) or NUMERIC(p,s) becomes that decimal.
void DeclaredDecimal(const std::wstring& declared, SQLSMALLINT* sqlType, SQLULEN* size, SQLSMALLINT* scale);
// Long text the driver gives for plain character columns becomes varying text.
void CharacterText(Dialect dialect, const std::wstring& declared, SQLSMALLINT* sqlType);
// The table a result column comes from (empty for an expression), or nullopt when the
// driver does not tell.
std::optional<std::wstring> TableName(SQLHSTMT stmt, SQLSMALLINT column);

// ---- texts (db_text.cpp) -------------------------------------------------------------

std::wstring HexText(const unsigned char* bytes, size_t count);
std::optional<std::vector<unsigned char>> ParseHex(std::wstring_view text);
// "YYYY-MM-DD HH:MM:SS", with ".ffffff" only for a nonzero fraction: how SQLite keeps
// date-times as text.
std::wstring DateTimeText(const KcDateTime& value);
bool DateTimeLiteral(const KcDateTime& value, std::wstring& out);
// "execute NAME ARGS" / "exec NAME ARGS" as an ODBC call escape; nullopt when the text
// is not such a call.
std::optional<std::wstring> ProcedureCallText(std::wstring_view text);

// Case-insensitive comparison of ASCII-range texts.
bool EqualsNoCase(std::wstring_view a, std::wstring_view b);
std::wstring Trim(std::wstring_view text);

// ---- our catalogue tables (db_describe.cpp) -------------------------------------------

// A pool copy of a non-empty text, null for an empty one (throws std::bad_alloc).
wchar_t* TextOrNull(KcDbTransaction* t, const std::wstring& text);
// A whole text column of the current row, or empty for null.
std::wstring ColumnText(SQLHSTMT stmt, SQLUSMALLINT column);
// A 32-bit column of the current row, 0 for null.
int32_t ColumnNumber(SQLHSTMT stmt, SQLUSMALLINT column);
// Whether the connected database holds one of our catalogue tables.
bool HasCatalogTable(KcDbTransaction* t, State& s, const wchar_t* table);
// The engine's type class of an ODBC SQL type (0 for one it has none for).
int32_t TypeClass(SQLSMALLINT sqlType);
// Request 252: the database's types as the driver lists them (db_type_list.cpp).
bool AnswerTypeList(KcDbTransaction* t, State& s);
// Whether `table` has a column of that name (the driver's column catalogue).
bool HasColumn(KcDbTransaction* t, State& s, const wchar_t* table, const wchar_t* column);
// Runs one of our catalogue queries with text parameters; the statement handle with its
// result, or an empty handle.
OdbcHandle CatalogQuery(KcDbTransaction* t, State& s, const wchar_t* sql, std::vector<std::wstring>& values,
                        std::vector<SQLLEN>& indicators);

// ---- named edit styles stored as rows (db_style_rows.cpp) ------------------------------

// One row of kx_catalog_editstyle_rows.
struct StyleRow {
  std::wstring name;
  int32_t sequence = 0;
  int32_t typeCode = 0;
  int32_t flags = 0;
  int32_t isNew = 0;
  std::optional<std::wstring> value, value2;
};

// A style assembled from its rows: the fields of a painter's block and of the generator's
// one-row form.
struct AssembledStyle {
  int32_t flags = 0;
  std::optional<std::wstring> codeTable;       // the value list (check box: its list)
  std::optional<std::wstring> generatorTexts;  // the one-row form's value text
  std::optional<std::wstring> texts[4];        // format or mask, report, display / range, data
  int32_t limit = 0;                           // limit, columns or spin increment
  int16_t percentWidth = 0, lines = 0;
  int16_t dataType = 0;  // an edit mask's column data type (1, 2, 4, 5, 3), 0 none
  wchar_t accelerator = 0;
  int32_t focusRectangle = 0;
};

// The rows of the style `name` (null: of every style) by name and sequence; false with the
// error on the record. A database without the table gives no rows.
bool ReadStyleRows(KcDbTransaction* t, State& s, const wchar_t* name, std::vector<StyleRow>& out);
// The style of one style's rows (in sequence order).
AssembledStyle AssembleStyle(const std::vector<StyleRow>& rows);
// A lower-cased copy of a name, the key names are compared by.
std::wstring NameKey(std::wstring_view name);
// The cache of stored edit styles (db_stored_styles.cpp) takes a written style's rows in
// place of what it held under that name; nothing when the cache is not loaded.
void CacheWrittenStyle(State& s, const std::vector<StyleRow>& rows);

}  // namespace kxdb
