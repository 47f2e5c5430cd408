// The report description and its band entries.
#include "interfaces/window/report_description.h"

void gvDescribeReport(GVInstance*, GVReportDescription*) {}
void gvFreeReportDescription(GVReportDescription*) {}
void gvDescribeColumnObject(GVReportDescription*, const GVGobRecord*, GVDescColumnEntry*) {}
void gvDescribeTextObject(void*, const GVGobRecord*, GVDescTextEntry*) {}
