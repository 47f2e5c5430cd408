// Command 3141 "Modify Report": a nested report control's report opened in a painter of its
// own, from the first library of the session's library list that holds its entry; the
// layout-only host (mode 0x10000) is handed the open request with its notice 0x70000106
// instead.
#pragma once

#include "layout/control_record.h"
#include "layout/painter_context.h"

// Opens the report of the nested report control's record: 1 (nothing opens for a record
// without a report name).
int pgvOpenNestedReport(GvPainterContext* painter, const GvControlRecord* record);
