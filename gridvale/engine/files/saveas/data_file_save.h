// The save-as path through the run-time's data-file writers (types 3-11, 15 and 20):
// the report's exportable columns declared to a writer, then every row's values.
#pragma once

#include <stdint.h>

class GVSaveAsRequest;

// Writes the request's rows through the writer of its format: the rows written, or
// -1 when the writer does not open (the type written without a file has none), query mode
// cannot be left, the pending edit is refused, or a write or the close fails.
int32_t gvSaveDataFile(GVSaveAsRequest* request);
