// Inserting and deleting rows: new rows get every column's initial value and the
// new-row state; deleted rows of the primary or filter buffer move to the delete buffer
// when the table can be updated and the row came from the database, and are freed
// otherwise. Also the freeing of a row that is not kept and the current item's text.
//
// Buffer kinds: 0 primary, 1 deleted, 2 filter. Rows are 1-based at the instance-level
// operations and 0-based inside the buffers.
#pragma once

#include <stdint.h>

struct GVInstance;
struct GVTableData;
class GVDataBuffer;

// --- table level ----------------------------------------------------------------------

// Frees a row record that no buffer keeps, with its views, originals and values, the
// way `buffer` frees its own rows.
void gvFreeRowRecord(GVInstance* instance, GVTableData* data, GVDataBuffer* buffer, void** row);

// Appends one row with the initial values to the buffer of `kind` of the instance's own
// table (data import, row copies): the row record, or null without that buffer. A kind
// other than 0, 1, 2 is the primary buffer; the edit style is not consulted.
void** gvApplyInitialValues(GVInstance* instance, int kind);
// Appends a row and moves it before the 1-based `before` (0: it stays last); the rows
// behind it move one place down (their y offsets by `heightPixels` in the primary
// buffer). The new row's 0-based index, or -1 without that buffer.
int32_t gvTableInsertRow(GVTableData* data, int32_t before, int kind, int32_t heightPixels);
// Removes the 1-based row of a primary or filter buffer: 0, or -5 for the delete
// buffer, a missing buffer or a row out of range.
int gvTableDeleteRow(GVTableData* data, int32_t row, int kind);

// --- instance level ---------------------------------------------------------------------

// Inserts a row before the 1-based `before` (0 appends) of the buffer of `kind`: the
// 1-based number of the new row, -1 without table data or buffer. For the primary buffer
// the pending edit text is accepted first, aggregates and shown rows follow, and the
// current row moves with the rows it was on.
int32_t gvInsertRow(GVInstance* instance, int32_t before, int kind, int noDropDown);
// Deletes the 1-based row (0: the current row) of the buffer of `kind`: 1, or -1 for a
// bad row or an empty primary buffer; for other kinds the table-level result.
int gvDeleteRow(GVInstance* instance, int32_t row, int kind);
// 1 while gvDeleteRow runs for the instance (work that must not run meanwhile reads it).
int gvIsDeletingRow(const GVInstance* instance);

// --- the current item ---------------------------------------------------------------------

// The current item's display text (a new pool text), or null without rows, current row
// or current column; a null value shows the display text of the code table's "null!".
wchar_t* gvGetCurrentItemText(GVInstance* instance);
