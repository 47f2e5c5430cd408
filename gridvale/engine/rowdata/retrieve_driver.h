// The instance-level retrieve operations: retrieve (arguments checked, the host told
// before and after, the buffers cleared, the strategy run), retrieve-more of an
// as-needed retrieve, the host's cancel, reset and the clearing of the buffers.
#pragma once

#include <stdint.h>

#include "expr/eval.h"

struct GVInstance;

// Retrieves the instance's rows. `arguments` (may be null: the table's kept arguments
// serve) are checked against the declared ones and kept by the table. The primary row
// count on success, -1 when nothing was retrieved (the reason is the table's last
// error text), -9 when the host cancelled at the retrieve-start notification.
int32_t gvRetrieve(GVInstance* instance, int redraw, const GVRetrieveValues* arguments);
// Continues an as-needed retrieve: the strategy's result, 0 without a strategy.
int gvRetrieveMore(GVInstance* instance, int allRows);
// Asks a running retrieve to stop after the row it is fetching; 0, or -5 without rows.
int gvRetrieveCancel(GVInstance* instance);
// Ends an open as-needed retrieve; 1.
int gvRetrieveClose(GVInstance* instance);
// Empties the three buffers (the instance's rows out); 1.
int gvReset(GVInstance* instance);
// Frees every row of the three buffers and empties them.
void gvTableClearData(GVInstance* instance, int repaint);
