// The report object as a whole: describe and modify, nested children, names, host
// texts and the setting words, the data side.
#include "control/report_ops.h"

#include "control/report_ops_internal.h"
#include "core/messages.h"
#include "layout/page_layout.h"
#include "core/units.h"
#include "model/band_records.h"
#include "model/describe.h"
#include "model/modify.h"
#include "rowdata/group_breaks.h"
#include "rowstore/row_buffers.h"
#include "rowstore/table_data.h"

wchar_t* gvReportDescribe(GVGridvale* report, const wchar_t* request) {
  return report && request ? gvGridvaleDescribe(report, request) : nullptr;
}

wchar_t* gvReportModify(GVGridvale* report, const wchar_t* text) {
  return report && text ? gvModify(report, text) : nullptr;
}

int32_t gvReportSetDateNames(GVGridvale* report, const wchar_t* const* months, const wchar_t* const* shortMonths,
                             const wchar_t* const* days, const wchar_t* const* shortDays) {
  if (!report) return GV_ERR_NOT_REPORT;
  report->SetDateNames(months, shortMonths, days, shortDays);
  return 0;
}

int32_t gvReportInitData(GVGridvale* report) { return report ? report->InitData() : 0; }

void gvReportReleaseRuntime(GVGridvale* report) {
  if (report) report->ReleaseRuntime();
}

int32_t gvReportSetPosition(GVGridvale* report, const wchar_t* objectName, const wchar_t* bandName, int32_t front) {
  if (!report || !objectName || !bandName) return GV_ERR_NOT_REPORT;
  return report->MoveObjectToBand(objectName, bandName, front);
}

// The message the last PDF or XML export left, else an empty text.
wchar_t* gvReportExportMessageText(GVGridvale* report) {
  GVInstance* instance = gvOpInstance(report);
  if (!instance) return nullptr;
  const wchar_t* text = GVXMLLastErrorText(instance);
  return gvInstanceStrDup(instance, text ? text : L"");
}

int32_t gvReportSetHostText(GVGridvale* report, const wchar_t* text) {
  if (!report) return GV_ERR_NOT_REPORT;
  report->SetHostText(0, text);
  return 0;
}

const wchar_t* gvReportHostText(GVGridvale* report) { return report ? report->HostText(0) : nullptr; }

int32_t gvReportSetSecondHostText(GVGridvale* report, const wchar_t* text) {
  if (!report) return GV_ERR_NOT_REPORT;
  report->SetHostText(1, text);
  return 0;
}

const wchar_t* gvReportSecondHostText(GVGridvale* report) { return report ? report->HostText(1) : nullptr; }

// The words hosts read back: the rich-text settings' first word, and the instance's
// first flag word.
int32_t gvReportSettingWordA(GVGridvale* report) {
  GVInstance* instance = gvOpInstance(report);
  const void* settings = instance ? instance->richTextSettings : nullptr;
  return settings ? *static_cast<const int32_t*>(settings) : 0;
}

int32_t gvReportSettingWordB(GVGridvale* report) {
  GVInstance* instance = gvOpInstance(report);
  return instance ? static_cast<int32_t>(instance->flags1) : 0;
}

int32_t gvReportRowExtraHeight(GVGridvale* report, int32_t row) {
  GVInstance* instance = gvOpInstance(report);
  if (!instance) return GV_ERR_NOT_REPORT;
  const int32_t design = instance->detailBand ? gvUnitsToPixelsY(instance, instance->detailBand->height) : 0;
  if (!instance->rowData || row < 1 || row > instance->rowData->RowCount(0)) return design;
  if (instance->modeFlags & GV_LAYOUT_MODE_ROW_HEIGHTS) {
    void** record = instance->rowData->primary->RowAt(row - 1);
    const GVRowLayout* layout = gvRowOwnLayout(instance->rowData, record);
    const GVRowLayoutExtra* extra = gvRowLayoutExtra(instance, row - 1);
    if (layout && extra && (layout->flags & GV_ROWLAYOUT_OWN_HEIGHT))
      return gvUnitsToPixelsY(instance, extra->explicitHeight);
  }
  return design;
}
