// The row-header choice of --row-headers, for the operations of report files that
// replace the session's report.
#pragma once

#include "session.h"

namespace gvtool {

// Gives the session's report the row-header choice (the report may have been replaced
// since --row-headers).
void ApplyRowHeaders(Session& session);

}  // namespace gvtool
