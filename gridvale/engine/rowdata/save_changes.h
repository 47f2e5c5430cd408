// Saving a report's changes: the table-level update operation, the update-end
// notification and the reset of the rows' update state after a successful save.
//
// An SQL run writes, in this order, the rows of the delete buffer, the old rows of
// key-changed rows that are written as a DELETE and an INSERT (keys not updated in
// place), then the new and modified rows of the primary and of the filter buffer. Every
// statement's affected-row count is checked; the first failure ends the run, whose work
// is then undone (rolled back on the table's own connection, rolled back to the run's
// savepoint in a host's transaction) and every row keeps the state it had, so that the
// same save can be repeated. After success the work is committed (own connection) and
// the rows' update state is reset.
#pragma once

#include <stdint.h>

struct GVInstance;

// Update results besides the run's 0 and -1.
enum : int { GV_UPDATE_CANCELLED = -9, GV_UPDATE_NO_WEB_SERVICE = -17 };

// The table-level update: accepts the pending edit text (unless `noAccept`), raises the
// update-start notification (1024, mask B 0x1000000; a nonzero answer cancels with -9),
// runs the save. 0 success, -1 failure (no update capability, a refused edit, a failed
// connection or statement; the reason is the table's last error text), -9 cancelled,
// -17 for a table that saves through a web service (no web-service runtime is loaded).
// With `keepFlags` the rows keep their update state after success (a second save
// writes them again).
int gvTableUpdate(GVInstance* instance, int noAccept, int keepFlags = 0);

// The report object's update: the same for the instance that holds the rows, under a
// recovery frame (-1 when an error unwound to it).
int gvReportUpdate(GVInstance* instance, int accept, int keepFlags = 0);

// Notification 1025 (mask B 0x2000000) with the inserted, updated and deleted counts in
// arguments 1-3 (a nested child's parent is told).
void gvNotifyUpdateEnd(GVInstance* instance, int32_t inserted, int32_t updated, int32_t deleted);

// Forgets the update state: the delete buffer's rows are freed, and every row of the
// primary and filter buffers that was modified becomes a retrieved, unmodified row
// without kept originals. 1.
int gvResetUpdate(GVInstance* instance);
