// The label kind's own properties (ids 394-405) and its item edit: the entries of the
// group's table.
#include "propertymodel/report/report_gv_type.h"

const GvReportGroup gvReportLabelGroup = {};
