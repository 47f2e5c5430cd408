// odbcprobe: checks from the Windows side that an ODBC driver is reachable, runs SQL
// scripts through it and prints the rows of a query.
//
//   odbcprobe CONNECTION-STRING [-f SCRIPT-FILE]... [QUERY]
//
// Exit codes: 0 success, 1 ODBC or file error, 2 usage error.

#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <sql.h>
#include <sqlext.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <cwctype>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "kxsupport/odbc.h"
#include "kxsupport/utf8.h"

namespace {

using kxsupport::FromUtf8;
using kxsupport::OdbcDiagnostic;
using kxsupport::OdbcDiagnostics;
using kxsupport::OdbcHandle;
using kxsupport::OdbcSucceeded;
using kxsupport::ToUtf8;

constexpr int kExitOk = 0;
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

constexpr char kUsageLine[] = "usage: odbcprobe CONNECTION-STRING [-f SCRIPT-FILE]... [QUERY]\n";
constexpr char kUsageDetails[] =
    "\n"
    "Connects through ODBC without ever prompting, runs the statements of each script\n"
    "file in order, then runs QUERY and prints its rows.\n"
    "\n"
    "  -f SCRIPT-FILE  a UTF-8 SQL script; statements end at \";\" outside quotes and\n"
    "                  comments (\"--\" line and \"/* */\" block comments are skipped)\n"
    "  -h              show this help\n"
    "  --              end of options (for a query that begins with \"-\")\n"
    "\n"
    "The driver and DBMS names go to standard error. The query's column names and rows go\n"
    "to standard output as UTF-8, tab-separated, NULL as \"NULL\" (tab, line breaks and\n"
    "backslash inside values as \\t \\n \\r \\\\), then a line \"N rows\".\n"
    "\n"
    "Under Wine, a driver that is a Unix library opens files itself: give it Unix paths.\n"
    "\n"
    "example: odbcprobe \"DRIVER=SQLite3;Database=/tmp/test.db\" -f setup.sql \"select 1\"\n";

// ---------------------------------------------------------------------------------------
// Text and output

void Write(FILE* stream, std::wstring_view text) {
  // wmain puts both streams into binary mode, so these bytes leave unchanged and "\n" stays a
  // single byte.
  const std::string bytes = ToUtf8(text);
  fwrite(bytes.data(), 1, bytes.size(), stream);
}

void Error(std::wstring_view text) {
  Write(stderr, L"odbcprobe: ");
  Write(stderr, text);
  Write(stderr, L"\n");
}

// Sets UTF-8 output for a console for the lifetime of the program and restores it after.
class ConsoleUtf8 {
 public:
  // Without a console GetConsoleOutputCP returns 0, which doubles as the mark that there is
  // nothing to set or restore.
  ConsoleUtf8() : saved_(GetConsoleOutputCP()) {
    if (saved_ != 0) SetConsoleOutputCP(CP_UTF8);
  }
  ~ConsoleUtf8() {
    if (saved_ != 0) SetConsoleOutputCP(saved_);
  }
  // A copy would restore the old code page when it is destroyed, while the original still counts
  // on UTF-8.
  ConsoleUtf8(const ConsoleUtf8&) = delete;
  ConsoleUtf8& operator=(const ConsoleUtf8&) = delete;

 private:
  UINT saved_;
};

// ---------------------------------------------------------------------------------------
// ODBC handles and diagnostics

void ReportDiagnostics(const OdbcHandle& handle, std::wstring_view what, std::wstring_view severity = L"error") {
  // Call this before any other ODBC call on the same handle, since such a call replaces the
  // handle's diagnostic records.
  const auto records = OdbcDiagnostics(handle);
  std::wstring text(what);
  if (records.empty()) text += L" (no diagnostic from the driver)";
  Error(text);
  for (const OdbcDiagnostic& d : records) {
    std::wstring line = L"  " + std::wstring(severity) + L" [" + d.state + L"] " + d.message;
    if (d.native != 0) line += L" (native " + std::to_wstring(d.native) + L")";
    Write(stderr, line + L"\n");
  }
}

// ---------------------------------------------------------------------------------------
// Connection strings

// True when the connection string carries a password, so that it is never echoed.
// Keys are case-insensitive; values may be braced, with "}}" standing for "}".
bool HasPassword(std::wstring_view conn) {
  // Each pass starts with i at the beginning of a key and moves it past that key's value. In
  // "DRIVER={a;PWD=b};UID=x" the braces make ";PWD=b" part of the driver value, so the answer is
  // false.
  size_t i = 0;
  while (i < conn.size()) {
    const size_t eq = conn.find(L'=', i);
    const size_t semi = conn.find(L';', i);
    if (eq == std::wstring_view::npos) break;
    // For "A;PWD=x" the first "=" is at 5 and the first ";" at 1. Without this step the key would
    // be read as "A;PWD" and the password missed.
    if (semi != std::wstring_view::npos && semi < eq) {  // a key without a value
      i = semi + 1;
      continue;
    }
    // Blanks around the key are cut and its case folded, so " Pwd =x" is found too.
    std::wstring key(conn.substr(i, eq - i));
    while (!key.empty() && iswspace(key.back())) key.pop_back();
    size_t start = 0;
    while (start < key.size() && iswspace(key[start])) ++start;
    key.erase(0, start);
    for (wchar_t& c : key) c = static_cast<wchar_t>(towupper(c));
    if (key == L"PWD" || key == L"PASSWORD") return true;
    // Skip the value, braced or plain.
    size_t j = eq + 1;
    while (j < conn.size() && iswspace(conn[j])) ++j;
    if (j < conn.size() && conn[j] == L'{') {
      // A ";" inside braces does not end the value, and "}}" is passed over as a pair. With
      // "{a}};b}" the scan stops only after the last brace. If the brace is never closed, j runs
      // to the end and the search below finds no further key.
      for (++j; j < conn.size(); ++j) {
        if (conn[j] == L'}') {
          if (j + 1 < conn.size() && conn[j + 1] == L'}') {
            ++j;
          } else {
            ++j;
            break;
          }
        }
      }
    }
    const size_t end = conn.find(L';', j);
    if (end == std::wstring_view::npos) break;
    i = end + 1;
  }
  return false;
}

// ---------------------------------------------------------------------------------------
// Scripts

struct Statement {
  std::wstring text;
  int line = 0;  // where the statement begins, for error messages
};

// The path stays with the statements so that messages can name file and line, as in
// "setup.sql:12".
struct Script {
  std::wstring path;
  std::vector<Statement> statements;
};

// Splits a script at ";" outside quoted text and comments. Comments are left out of the
// statements; statements with nothing but blanks are skipped.
bool SplitStatements(std::wstring_view src, std::vector<Statement>& out, std::wstring& error) {
  // One pass with one state per character. Only Code looks for ";" and for the start of comments,
  // so "--" inside quotes is plain text and a quote inside a comment opens nothing.
  enum class State { Code, SingleQuoted, DoubleQuoted, LineComment, BlockComment };
  State state = State::Code;
  Statement current;
  int line = 1;
  // Also holds the line where a block comment began. It is used only when the input ends inside
  // one of the two.
  int quote_line = 0;
  bool blank = true;

  auto emit = [&](wchar_t c) {
    if (blank && !iswspace(c)) {
      blank = false;
      current.line = line;
    }
    current.text.push_back(c);
  };
  // Ends the current statement. Blank ones are dropped, so ";;" adds nothing, but the state is
  // reset either way; otherwise blanks or the moved-from text would leak into the next statement.
  auto finish = [&] {
    if (!blank) {
      size_t end = current.text.size();
      while (end > 0 && iswspace(current.text[end - 1])) --end;
      current.text.resize(end);
      const size_t begin = current.text.find_first_not_of(L" \t\r\n\f\v");
      current.text.erase(0, begin);
      out.push_back(std::move(current));
    }
    current = Statement();
    blank = true;
  };

  for (size_t i = 0; i < src.size(); ++i) {
    const wchar_t c = src[i];
    // At the last character next is NUL, so a final "-" or "/" counts as ordinary text and no read
    // goes past the end.
    const wchar_t next = i + 1 < src.size() ? src[i + 1] : L'\0';
    switch (state) {
      case State::Code:
        if (c == L'-' && next == L'-') {
          state = State::LineComment;
          ++i;
        } else if (c == L'/' && next == L'*') {
          state = State::BlockComment;
          quote_line = line;
          ++i;
          emit(L' ');
        } else if (c == L';') {
          finish();
        } else {
          if (c == L'\'' || c == L'"') {
            state = c == L'\'' ? State::SingleQuoted : State::DoubleQuoted;
            quote_line = line;
          }
          emit(c);
        }
        break;
      case State::SingleQuoted:  // a doubled quote leaves and re-enters at once
        if (c == L'\'') state = State::Code;
        emit(c);
        break;
      case State::DoubleQuoted:
        if (c == L'"') state = State::Code;
        emit(c);
        break;
      case State::LineComment:
        // The line break survives the comment and keeps the words before and after it apart.
        if (c == L'\n') {
          state = State::Code;
          emit(c);
        }
        break;
      case State::BlockComment:
        if (c == L'*' && next == L'/') {
          state = State::Code;
          ++i;
        } else if (c == L'\n') {
          // Line breaks inside the comment are kept, so the rest of the statement stays on the
          // same relative lines as in the script.
          emit(c);
        }
        break;
    }
    // Counted after the switch, so a line break still belongs to the line it ends. The places that
    // advance i themselves skip only "-", "*" or "/", so no line break escapes the count.
    if (c == L'\n') ++line;
  }
  // A script may end in a line comment, but not inside quotes or a block comment: the unclosed
  // part has swallowed every later ";", and the statements after it would be lost or run together.
  switch (state) {
    case State::SingleQuoted:
    case State::DoubleQuoted:
      error = L"quoted text opened at line " + std::to_wstring(quote_line) + L" is not closed";
      return false;
    case State::BlockComment:
      error = L"comment opened at line " + std::to_wstring(quote_line) + L" is not closed";
      return false;
    default:
      break;
  }
  // The last statement needs no ";". If only blanks are left, this adds nothing.
  finish();
  return true;
}

// Reports its own errors, so the caller only has to stop on false.
bool LoadScript(const std::wstring& path, Script& script) {
  script.path = path;
  FILE* file = _wfopen(path.c_str(), L"rb");
  if (!file) {
    Error(L"cannot open script " + path + L": " + _wcserror(errno));
    return false;
  }
  std::string bytes;
  char chunk[16384];
  size_t n;
  while ((n = fread(chunk, 1, sizeof chunk, file)) > 0) bytes.append(chunk, n);
  // fread returns 0 at the end of the file and on an error alike. Only ferror tells them apart,
  // and it must be asked before the file is closed.
  const bool read_error = ferror(file) != 0;
  fclose(file);
  if (read_error) {
    Error(L"cannot read script " + path);
    return false;
  }
  std::string_view body(bytes);
  // A byte order mark would otherwise become the first character of the first statement.
  if (body.starts_with("\xEF\xBB\xBF")) body.remove_prefix(3);
  const auto text = FromUtf8(body);
  if (!text) {
    Error(L"script " + path + L" is not valid UTF-8");
    return false;
  }
  std::wstring error;
  if (!SplitStatements(*text, script.statements, error)) {
    Error(L"script " + path + L": " + error);
    return false;
  }
  return true;
}

// ---------------------------------------------------------------------------------------
// Running SQL

std::wstring InfoText(const OdbcHandle& dbc, SQLUSMALLINT type) {
  std::wstring value(128, L'\0');
  SQLSMALLINT bytes = 0;
  SQLRETURN rc =
      SQLGetInfoW(dbc.get(), type, value.data(), static_cast<SQLSMALLINT>(value.size() * sizeof(wchar_t)), &bytes);
  // The lengths here are in bytes and do not count the terminator. 128 characters are 256 bytes,
  // so 254 or more may mean a cut value: a reported 300 leads to a second call with room for 151
  // characters.
  if (OdbcSucceeded(rc) && static_cast<size_t>(bytes) >= (value.size() - 1) * sizeof(wchar_t)) {
    value.assign(static_cast<size_t>(bytes) / sizeof(wchar_t) + 1, L'\0');
    rc = SQLGetInfoW(dbc.get(), type, value.data(), static_cast<SQLSMALLINT>(value.size() * sizeof(wchar_t)), &bytes);
  }
  // The text is only shown to the user, so a failure gives "?" and does not stop the run.
  if (!OdbcSucceeded(rc)) return L"?";
  // Cuts at the terminator and not at the reported length, which removes the unused rest of the
  // buffer.
  value.resize(wcsnlen(value.c_str(), value.size()));
  return value;
}

OdbcHandle NewStatement(const OdbcHandle& dbc) {
  SQLHANDLE stmt = SQL_NULL_HANDLE;
  if (!OdbcSucceeded(SQLAllocHandle(SQL_HANDLE_STMT, dbc.get(), &stmt))) {
    ReportDiagnostics(dbc, L"cannot allocate a statement");
    // The failure has already been reported here, so callers only test for the empty handle.
    return {};
  }
  return OdbcHandle(SQL_HANDLE_STMT, stmt);
}

// Runs one statement; SQL_NO_DATA (an update or delete that touched no row) is success.
bool Execute(const OdbcHandle& dbc, const OdbcHandle& stmt, const std::wstring& sql, std::wstring_view where) {
  const SQLRETURN rc = kxsupport::OdbcExecDirect(stmt.get(), sql, kxsupport::OdbcTakesUtf8Text(dbc.get()));
  // Warnings are printed and the run goes on. The records are read first, before another call on
  // stmt can replace them.
  if (rc == SQL_SUCCESS_WITH_INFO) ReportDiagnostics(stmt, where, L"warning");
  if (!OdbcSucceeded(rc) && rc != SQL_NO_DATA) {
    ReportDiagnostics(stmt, std::wstring(where) + L": statement failed");
    return false;
  }
  return true;
}

bool RunScript(const OdbcHandle& dbc, const Script& script) {
  // One handle serves the whole script, so the cursor has to be closed after each statement. A
  // result left open by a select would make the next execution fail with an invalid cursor state.
  OdbcHandle stmt = NewStatement(dbc);
  if (!stmt) return false;
  for (const Statement& s : script.statements) {
    // Stops at the first failure. Nothing here undoes the statements that ran before it.
    if (!Execute(dbc, stmt, s.text, script.path + L":" + std::to_wstring(s.line))) return false;
    // A script may contain queries; their rows are not wanted.
    SQLFreeStmt(stmt.get(), SQL_CLOSE);
  }
  Write(stderr, L"odbcprobe: " + script.path + L": " + std::to_wstring(script.statements.size()) + L" statements\n");
  return true;
}

// Tab-separated output stays one line per row whatever the value holds.
void AppendEscaped(std::wstring& line, std::wstring_view value) {
  for (const wchar_t c : value) {
    switch (c) {
      case L'\t':
        line += L"\\t";
        break;
      case L'\n':
        line += L"\\n";
        break;
      case L'\r':
        line += L"\\r";
        break;
      // The backslash is escaped too, so a real tab (\t) can be told from a backslash followed by
      // the letter t (\\t).
      case L'\\':
        line += L"\\\\";
        break;
      default:
        line.push_back(c);
    }
  }
}

// Reads a column as text in pieces, so that values of any length are read whole.
// Returns false on an ODBC error; sets is_null for NULL.
bool ReadText(const OdbcHandle& stmt, SQLUSMALLINT column, std::wstring& value, bool& is_null) {
  constexpr size_t kPiece = 2048;  // characters, terminator included
  wchar_t buffer[kPiece];
  value.clear();
  is_null = false;
  for (;;) {
    SQLLEN indicator = 0;
    // Repeated calls for the same column continue where the last one stopped. The buffer size is
    // given in bytes, 4096 for the 2048 characters.
    const SQLRETURN rc = SQLGetData(stmt.get(), column, SQL_C_WCHAR, buffer, sizeof buffer, &indicator);
    if (rc == SQL_NO_DATA) return true;  // every piece has been read
    if (!OdbcSucceeded(rc)) {
      ReportDiagnostics(stmt, L"cannot read column " + std::to_wstring(column));
      return false;
    }
    if (indicator == SQL_NULL_DATA) {
      is_null = true;
      return true;
    }
    // The indicator is the number of bytes left before this call, without the terminator. A value
    // of 5000 characters reports 10000, 5906 and 1812 and is read as 2047 + 2047 + 906 characters.
    // SQL_NO_TOTAL means the rest is unknown, so the piece is taken as full.
    const bool whole = indicator != SQL_NO_TOTAL && static_cast<size_t>(indicator) < sizeof buffer;
    // In a full piece the last character is the terminator, which must not get into the value.
    const size_t chars = whole ? static_cast<size_t>(indicator) / sizeof(wchar_t) : kPiece - 1;
    value.append(buffer, chars);
    if (whole) return true;
  }
}

bool RunQuery(const OdbcHandle& dbc, const std::wstring& query) {
  constexpr size_t kMaxName = 32767;  // the most an SQLSMALLINT buffer length allows

  OdbcHandle stmt = NewStatement(dbc);
  if (!stmt || !Execute(dbc, stmt, query, L"query")) return false;

  SQLSMALLINT columns = 0;
  if (!OdbcSucceeded(SQLNumResultCols(stmt.get(), &columns))) {
    ReportDiagnostics(stmt, L"cannot describe the result");
    return false;
  }
  if (columns == 0) {  // not a query: report the rows it changed
    SQLLEN changed = 0;
    // Drivers report -1 when the number of rows is not known, and that is printed as 0.
    if (!OdbcSucceeded(SQLRowCount(stmt.get(), &changed)) || changed < 0) changed = 0;
    Write(stdout, std::to_wstring(changed) + L" rows\n");
    return true;
  }

  std::wstring line;
  for (SQLUSMALLINT c = 1; c <= static_cast<SQLUSMALLINT>(columns); ++c) {
    // The SQLite3 driver truncates a name silently to a short buffer and counts its length
    // in UTF-8 bytes; a full buffer is taken as possibly cut, and the text is measured.
    std::wstring name(256, L'\0');
    for (;;) {
      SQLSMALLINT length = 0;
      if (!OdbcSucceeded(SQLDescribeColW(stmt.get(), c, name.data(), static_cast<SQLSMALLINT>(name.size()), &length,
                                         nullptr, nullptr, nullptr, nullptr))) {
        ReportDiagnostics(stmt, L"cannot describe column " + std::to_wstring(c));
        return false;
      }
      const size_t used = wcsnlen(name.c_str(), name.size());
      // Accepted only if at least one place is free besides the terminator: with 256 places a name
      // of 254 characters passes, while 255 may be cut and is tried again with 512 or more. At
      // kMaxName the text is taken as it is, which ends the loop.
      if (used + 1 < name.size() || name.size() >= kMaxName) {
        // Never keeps the last place, so a buffer that came back without a terminator loses its
        // final character.
        name.resize(std::min(used, name.size() - 1));
        break;
      }
      // Doubling guarantees progress even when the reported length is too small, and a larger
      // reported length shortens the way. The cap keeps the size within SQLSMALLINT.
      name.assign(std::min(std::max(name.size() * 2, static_cast<size_t>(length) + 1), kMaxName), L'\0');
    }
    if (c > 1) line += L'\t';
    AppendEscaped(line, name);
  }
  Write(stdout, line + L"\n");

  long long rows = 0;
  std::wstring value;
  for (;;) {
    const SQLRETURN rc = SQLFetch(stmt.get());
    if (rc == SQL_NO_DATA) break;
    if (!OdbcSucceeded(rc)) {
      // rows counts finished rows, so the one that failed is rows + 1, counted from 1.
      ReportDiagnostics(stmt, L"cannot fetch row " + std::to_wstring(rows + 1));
      return false;
    }
    line.clear();
    for (SQLUSMALLINT c = 1; c <= static_cast<SQLUSMALLINT>(columns); ++c) {
      bool is_null = false;
      // Columns are read from left to right, since many drivers allow SQLGetData only in ascending
      // order.
      if (!ReadText(stmt, c, value, is_null)) return false;
      if (c > 1) line += L'\t';
      if (is_null) {
        line += L"NULL";
      } else {
        AppendEscaped(line, value);
      }
    }
    // Written only after all columns were read, so an error in the middle of a row leaves no
    // partial line in the output.
    Write(stdout, line + L"\n");
    ++rows;
  }
  // Not reached after an error, so this closing line shows that the result is complete.
  Write(stdout, std::to_wstring(rows) + L" rows\n");
  return true;
}

// ---------------------------------------------------------------------------------------
// Command line

struct Options {
  std::wstring connection;
  std::vector<std::wstring> scripts;
  std::optional<std::wstring> query;
};

enum class Parse { Run, Help, Usage };

Parse ParseArguments(int argc, wchar_t** argv, Options& options) {
  std::vector<std::wstring> positional;
  bool only_positional = false;
  for (int i = 1; i < argc; ++i) {
    const std::wstring_view arg(argv[i]);
    // A lone "-" is not an option because of the size test. Options may stand before, between or
    // after the positional arguments until "--" ends them.
    if (!only_positional && arg.size() > 1 && arg[0] == L'-') {
      if (arg == L"-h" || arg == L"--help") return Parse::Help;
      if (arg == L"--") {
        only_positional = true;
      } else if (arg == L"-f") {
        if (i + 1 >= argc) {
          Error(L"-f needs a script file");
          return Parse::Usage;
        }
        // Takes the next word whatever it looks like, so a script name may begin with "-".
        options.scripts.emplace_back(argv[++i]);
      } else {
        Error(L"unknown option " + std::wstring(arg));
        return Parse::Usage;
      }
    } else {
      positional.emplace_back(arg);
    }
  }
  // The first positional argument is the connection string and the second, if given, the query:
  // "DSN=x -f a.sql q" connects with "DSN=x", loads a.sql and runs q.
  if (positional.empty() || positional[0].empty()) {
    Error(L"a connection string is needed");
    return Parse::Usage;
  }
  if (positional.size() > 2) {
    Error(L"only one query may be given (quote it as one argument)");
    return Parse::Usage;
  }
  options.connection = positional[0];
  if (positional.size() == 2) options.query = positional[1];
  return Parse::Run;
}

int Run(const Options& options) {
  // Read every script first: a missing or malformed file stops before the database.
  std::vector<Script> scripts(options.scripts.size());
  for (size_t i = 0; i < options.scripts.size(); ++i) {
    if (!LoadScript(options.scripts[i], scripts[i])) return kExitFailure;
  }

  SQLHANDLE raw = SQL_NULL_HANDLE;
  if (!OdbcSucceeded(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &raw))) {
    Error(L"cannot allocate an ODBC environment (is the driver manager installed?)");
    return kExitFailure;
  }
  // Declared before dbc and therefore destroyed after it, as ODBC wants connections released
  // before their environment. raw is free for reuse once its value has been handed over.
  OdbcHandle env(SQL_HANDLE_ENV, raw);
  // ODBC requires the version before a connection can be allocated. The number is passed as the
  // pointer value itself.
  if (!OdbcSucceeded(SQLSetEnvAttr(env.get(), SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0))) {
    ReportDiagnostics(env, L"cannot select ODBC 3 behaviour");
    return kExitFailure;
  }
  if (!OdbcSucceeded(SQLAllocHandle(SQL_HANDLE_DBC, env.get(), &raw))) {
    ReportDiagnostics(env, L"cannot allocate a connection");
    return kExitFailure;
  }
  OdbcHandle dbc(SQL_HANDLE_DBC, raw);

  SQLSMALLINT out_length = 0;
  // The cast is needed because the API declares its input string without const. The completed
  // connection string is not wanted, hence the null buffer of length 0. With NOPROMPT a missing
  // detail is an error and not a dialog.
  const SQLRETURN rc = SQLDriverConnectW(dbc.get(), nullptr, const_cast<SQLWCHAR*>(options.connection.c_str()), SQL_NTS,
                                         nullptr, 0, &out_length, SQL_DRIVER_NOPROMPT);
  if (!OdbcSucceeded(rc)) {
    ReportDiagnostics(dbc, HasPassword(options.connection)
                               ? std::wstring(L"cannot connect (the connection string is not "
                                              L"shown: it holds a password)")
                               : L"cannot connect with \"" + options.connection + L"\"");
    return kExitFailure;
  }
  if (rc == SQL_SUCCESS_WITH_INFO) ReportDiagnostics(dbc, L"connected", L"warning");

  Write(stderr, L"odbcprobe: driver " + InfoText(dbc, SQL_DRIVER_NAME) + L" " + InfoText(dbc, SQL_DRIVER_VER) +
                    L", DBMS " + InfoText(dbc, SQL_DBMS_NAME) + L" " + InfoText(dbc, SQL_DBMS_VER) + L"\n");

  bool ok = true;
  for (const Script& script : scripts) {
    // The first script that fails ends the loop, and the query is then skipped, since it may
    // depend on what the scripts set up.
    if (!(ok = RunScript(dbc, script))) break;
  }
  if (ok && options.query) ok = RunQuery(dbc, *options.query);

  // ODBC refuses to free a handle that is still connected, so this must come before dbc is
  // destroyed. The early returns above all happen without an established connection.
  SQLDisconnect(dbc.get());
  return ok ? kExitOk : kExitFailure;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  // Done before any output. In text mode the C runtime would turn each "\n" into "\r\n", which
  // would change the rows seen by a program reading them.
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  ConsoleUtf8 console;

  Options options;
  int status;
  switch (ParseArguments(argc, argv, options)) {
    case Parse::Help:
      fputs(kUsageLine, stdout);
      fputs(kUsageDetails, stdout);
      status = kExitOk;
      break;
    case Parse::Usage:
      fputs(kUsageLine, stderr);
      fputs("(odbcprobe -h for help)\n", stderr);
      status = kExitUsage;
      break;
    default:
      status = Run(options);
      break;
  }
  // Flushed while console is still alive: its destructor restores the old code page on return, and
  // buffered UTF-8 text must reach the console before that.
  fflush(stdout);
  fflush(stderr);
  return status;
}
