// The exchange of a report's rows with a host's table of typed rows (GVDataTableRequest
// of include/gvnetengine/gvnetengine.h): an import that changes the rows only when every value of the
// table fits, and an export that hands a buffer's rows over column by column.
#pragma once

#include <stdint.h>

#include "gvnetengine/gvnetengine.h"

class GVGridvale;

// The table's rows into the primary buffer (`mode` GV_DT_REPLACE or GV_DT_APPEND): the
// rows imported, or a GV_DT_ERR_* status with the request's error cell set, -2 while
// another exchange runs on the thread, -5 without a report.
int32_t gvReportImportDataTable(GVGridvale* report, int32_t mode, GVDataTableRequest* request);
// The rows of `buffer` (0 primary, 1 delete, 2 filter) into the request's sink: the rows
// handed over, or a status as the import.
int32_t gvReportExportDataTable(GVGridvale* report, int32_t buffer, GVDataTableRequest* request);
