// Inside of the database interface: what the requests that write statements share.
//
// A statement-writing request leaves its statements, in the order they are to run, in
// the record's statement list (t->statementList): texts of the record's pool, run from
// the start by the caller. A statement "DBI n" stands for request n, which the caller
// makes on the record at that point. A request that writes a fresh list starts it with
// StartStatements; every text it adds goes through QueueStatement, which refuses a text
// too long to be run whole (a statement is never cut). Names are written by QuotedName
// and Qualified, in the form KcDbQuoteName gives.
//
// The request areas each answer the requests of their kind, called by KcDbRequest before
// it says a request is not served: 1 done, 0 failed (the error on the record), -1 not
// one of the area's requests.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "db_internal.h"

namespace kxdb {

// The longest statement text a request writes, in characters.
constexpr size_t kStatementLimit = 32767;

// The dialect of the record's connection (Generic when it is not connected).
Dialect DialectOf(const State& s);
inline bool IsSQLite(const State& s) { return DialectOf(s) == Dialect::SQLite; }
inline bool IsPostgreSQL(const State& s) { return DialectOf(s) == Dialect::PostgreSQL; }

// Empties the record's statement list (its texts freed) and makes a new one in the
// record's pool; false with the error set when memory is exhausted.
bool StartStatements(KcDbTransaction* t);
// Appends a pool copy of `text` to the statement list (made in the record's pool when
// there is none). A text longer than kStatementLimit, or an empty one, is refused: false
// with the error set, the list as it was.
bool QueueStatement(KcDbTransaction* t, std::wstring_view text);
// Appends "DBI n": request `code`, made by the caller at that point of the run.
bool QueueRequest(KcDbTransaction* t, int32_t code);
// Whether `text` is short enough to be one statement; false with the error set.
bool FitsStatement(KcDbTransaction* t, std::wstring_view text);

// A name as a statement writes it: bare when it needs no quotes, else between the
// database's identifier delimiters with delimiters inside doubled. The name is taken
// whole (a "." inside is part of it). nullopt with the error set for an empty name, or
// one that needs quotes on a database without delimiters.
std::optional<std::wstring> QuotedName(KcDbTransaction* t, std::wstring_view name);
// "owner.name", each part as QuotedName writes it; the bare name for an empty owner.
std::optional<std::wstring> Qualified(KcDbTransaction* t, std::wstring_view owner, std::wstring_view name);

// The extended-attribute tables of tables and columns (kx_catalog_tables,
// kx_catalog_columns; db_ddl_columns.cpp): made, or grown by the columns they lack;
// false with the error set.
bool EnsureAttributeCatalogue(KcDbTransaction* t, State& s);
// A described table takes its saved comment and fonts, and its columns their saved
// positions, codes, sizes, picture flag and comments; missing tables leave it as it is.
void ReadSavedAttributes(KcDbTransaction* t, State& s, KcDbTable* table);
void ReadSavedColumnAttributes(KcDbTransaction* t, State& s, KcDbTable* table);

// ---- the dialect overlay (db_overlay.cpp) ----------------------------------------------
//
// KX_DBDIALECT_SCRIPT names a file that adds to what a connection's database offers, read
// when the record connects (a bad line refuses the connection, naming the line). Lines,
// UTF-8, blank ones and those starting with "#" skipped:
//   info.N=V            driver information item N answers V
//   list.N=F1|F2|...    an entry of object list N (20, 300, 304, 308, 350, 360), its fields
//                       in order
//   table=NAME|OWNER|KIND[|WSDL[|METHOD]]   a listed table of KIND synonym or wstable
//   answer.N=TEXT       request N answers TEXT
//   exec.PREFIX=0|-1 [TEXT]   statements beginning with PREFIX (case ignored) are not
//                       sent: each is appended to the file KX_DBDIALECT_LOG (UTF-8, a line
//                       feed after it) and succeeds (0) or fails (-1) with TEXT as the error
struct OverlayTable {
  std::wstring name, owner, kind, wsdl, method;
};
struct OverlayExec {
  std::wstring prefix;
  bool fails = false;
  std::wstring text;
};
struct Overlay {
  std::map<int32_t, int32_t> info;
  std::map<int32_t, std::vector<std::vector<std::wstring>>> lists;
  std::vector<OverlayTable> tables;
  std::map<int32_t, std::wstring> answers;
  std::vector<OverlayExec> execs;
  std::wstring logPath;
};
// The overlay the environment names, null when none; a bad script leaves null and the
// reason in `error`.
std::shared_ptr<const Overlay> LoadOverlay(std::wstring& error);
// The overlay a script's bytes give, or null with the reason in `error`.
std::shared_ptr<const Overlay> ParseOverlay(const std::string& text, std::wstring& error);
// The record's connection's overlay, or null.
const Overlay* OverlayOf(const State& s);
// When the overlay keeps `text` from the database: true with *result 1 (logged) or 0 (the
// error set on the record).
bool OverlayExecutes(KcDbTransaction* t, const State& s, std::wstring_view text, int* result);

// Driver information item `item` of the record's connection (the overlay's answer first).
int32_t DriverItem(KcDbTransaction* t, int32_t item);

// Requests 20, 300, 304 and 308: the object lists (db_object_lists.cpp).
int ObjectListRequests(KcDbTransaction* t, State& s, int32_t code);

// The request areas (db_ddl_*.cpp).
int TableRequests(KcDbTransaction* t, State& s, int32_t code);
int ColumnRequests(KcDbTransaction* t, State& s, int32_t code);
int KeyRequests(KcDbTransaction* t, State& s, int32_t code);
int ProcedureRequests(KcDbTransaction* t, State& s, int32_t code);
int CatalogRequests(KcDbTransaction* t, State& s, int32_t code);
// Empties the record's caches of validation rules and display formats (the records its
// pool holds freed with their texts).
void DropAttributeCaches(KcDbTransaction* t);
// The statement that writes one catalogue row (formats: kxcatfmt, else kxcatvld): mode 0
// insert, 1 delete, 2 update guarded by the counter; `prefix` the owner and "." or empty.
std::wstring CatalogStatement(const std::wstring& prefix, const KcDbAttribute& record, bool formats, int mode);
int StyleRequests(KcDbTransaction* t, State& s, int32_t code);
int SecurityRequests(KcDbTransaction* t, State& s, int32_t code);

}  // namespace kxdb
