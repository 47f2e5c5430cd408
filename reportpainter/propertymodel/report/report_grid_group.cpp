// The grid and crosstab kinds' own properties (ids 394-397): the entries of the group's
// table.
#include "propertymodel/report/report_gv_type.h"

const GvReportGroup gvReportGridGroup = {};
