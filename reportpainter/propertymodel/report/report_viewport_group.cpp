// The report type's 3-D viewport group (register step 8): the entries of the group's
// table.
#include "propertymodel/report/report_gv_type.h"

const GvReportGroup gvReportViewportGroup = {};
