// The report type's data export and import group (register step 6, attach step 5): the
// entries of the group's table.
#include "propertymodel/report/report_gv_type.h"

const GvReportGroup gvReportExportGroup = {};
