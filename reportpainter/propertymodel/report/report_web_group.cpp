// The report type's web generation and script generation group (register step 5, attach
// step 4, the Generate File command): the entries of the group's table.
#include "propertymodel/report/report_gv_type.h"

const GvReportGroup gvReportWebGroup = {};
