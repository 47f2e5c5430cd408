// The report object as a whole: describe and modify, nested children, names, host
// texts and the setting words, the data side.
#include "control/report_ops.h"

#include "control/report_ops_internal.h"
#include "model/describe.h"
#include "model/modify.h"

wchar_t* gvReportDescribe(GVGridvale* report, const wchar_t* request) {
  return report && request ? gvGridvaleDescribe(report, request) : nullptr;
}

wchar_t* gvReportModify(GVGridvale* report, const wchar_t* text) {
  return report && text ? gvModify(report, text) : nullptr;
}

GVInstance* gvReportGetChild(GVGridvale*, const wchar_t*) { return nullptr; }

int32_t gvReportSetDateNames(GVGridvale* report, const wchar_t* const* months, const wchar_t* const* shortMonths,
                             const wchar_t* const* days, const wchar_t* const* shortDays) {
  if (!report) return -5;
  report->SetDateNames(months, shortMonths, days, shortDays);
  return 0;
}

int32_t gvReportInitData(GVGridvale* report) { return report ? report->InitData() : 0; }

void gvReportReleaseRuntime(GVGridvale* report) {
  if (report) report->ReleaseRuntime();
}

int32_t gvReportSetPosition(GVGridvale* report, const wchar_t* objectName, const wchar_t* bandName, int32_t front) {
  if (!report || !objectName || !bandName) return -5;
  return report->MoveObjectToBand(objectName, bandName, front);
}

wchar_t* gvReportExportMessageText(GVGridvale* report) {
  GVInstance* instance = gvOpInstance(report);
  return instance ? gvInstanceStrDup(instance, L"") : nullptr;
}
