// The OLE kind's own properties (ids 394-401) and its GroupBy and Target commands: the
// entries of the group's table.
#include "propertymodel/report/report_gv_type.h"

const GvReportGroup gvReportOleGroup = {};
