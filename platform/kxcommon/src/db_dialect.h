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
