// Blob columns of a primary row read from and written to the database, each column by
// a statement of its own: the column of the database table the row's control names, in
// the row its key clause selects. The key clause's column references (":name", ":#3",
// ":3") take the row's values, bound as parameters; the shown form of the clause writes
// them as SQL literals.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

struct GVInstance;
struct GVColumnEntry;
struct GVDataBuffer;
struct GVTableData;
struct KcDbTransaction;

// The key clause of a 0-based row of `buffer` (the primary buffer when null) in its shown form: each reference replaced
// by the value's literal ("NULL" for a null value, nothing for an unknown column), quoted parts copied as they stand.
// False when the row or a value cannot be written.
bool gvBlobShownClause(GVInstance* instance, KcDbTransaction* t, const wchar_t* clause, int32_t row, std::wstring* out,
                       GVDataBuffer* buffer = nullptr);

// What a blob statement did: 1 done, 0 no row matched (the column is left as it was),
// -1 failed with `error` set.
enum GVBlobOutcome { GV_BLOB_FAILED = -1, GV_BLOB_NO_ROW = 0, GV_BLOB_DONE = 1 };

// Reads blob column `column` of the 0-based primary row from `table` (its database name
// is the column's, after its last ".") into the row's cell, which is not marked changed.
int gvBlobReadColumn(GVInstance* instance, KcDbTransaction* t, int32_t row, int column, const wchar_t* table,
                     const wchar_t* clause, std::wstring* error);
// Writes the row's cell of blob column `column` (no bytes for a null cell) into `table`;
// the row is one of `buffer` (the primary buffer when null).
int gvBlobWriteColumn(GVInstance* instance, KcDbTransaction* t, int32_t row, int column, const wchar_t* table,
                      const wchar_t* clause, std::wstring* error, GVDataBuffer* buffer = nullptr);

// A blob column of a row with the database table and key clause its control names.
struct GVBlobColumnTarget {
  int column;
  const wchar_t* table;
  const wchar_t* clause;
};

// How a blob column's control names the table and key clause of its cells: false for a
// control that keeps no cells in the database. Installed by the graphic objects whose
// cells do (table blobs, ink pictures) when such an object is made.
typedef bool (*GVBlobTargetHook)(const GVColumnEntry& column, GVBlobColumnTarget* target);
void gvSetBlobTargetHook(GVBlobTargetHook hook);
// The targets of blob column `column`, or of every blob column for 0, in column order.
std::vector<GVBlobColumnTarget> gvBlobColumnTargets(const GVTableData* data, int column);

// The cells of a row just fetched into the primary buffer read on `t` (a statement of
// its own beside the fetch's cursor): 1 all read, 0 a statement failed with `error` set.
int gvBlobReadFetchedRow(GVInstance* instance, KcDbTransaction* t, int32_t row, std::wstring* error);
// The cells of a row of `buffer` that changed since retrieval (any non-null cell of a new
// row) written on `t` after the row's own statement: GV_BLOB_DONE, GV_BLOB_NO_ROW when
// the table lacks the row, GV_BLOB_FAILED with `error` set. `statement` receives the text
// of the failing statement.
int gvBlobWriteChangedCells(GVInstance* instance, KcDbTransaction* t, GVDataBuffer* buffer, int32_t row,
                            std::wstring* error, std::wstring* statement);

// Reads (or writes) the targets of the 0-based primary row in order on the report's
// transaction (the host's, else a connection of the report's own for the run): 1 all
// done, 0 stopped at the first failure with `error` set. A read that finds no row leaves
// its column and goes on; a write that finds none stops with message 32.
int gvBlobRunRow(GVInstance* instance, int32_t row, const std::vector<GVBlobColumnTarget>& targets, bool write,
                 std::wstring* error);
