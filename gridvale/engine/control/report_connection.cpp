// The report object's database side: the connection texts of the table's own source,
// the host's transaction, errors and the statements of its requests.
#include "control/report_ops.h"

#include "control/recovery.h"
#include "control/report_ops_internal.h"
#include "kxcommon/kc_db.h"
#include "rowdata/retrieve_db.h"
#include "rowdata/table_data.h"

int32_t gvReportSetConnectText(GVGridvale* report, int32_t which, const wchar_t* text) {
  GVInstance* instance = gvOpInstance(report);
  if (!instance || !instance->rowData) return -5;
  const uint8_t kind = instance->rowData->sourceKind;
  if (kind != GV_SOURCE_SELECT && kind != GV_SOURCE_PROCEDURE) return -5;
  return gvSetConnectionSetting(instance, which, text ? text : L"");
}

int32_t gvReportSetTransaction(GVGridvale* report, void* transaction) {
  GVInstance* instance = gvOpInstance(report);
  if (!instance || !instance->rowData) return -5;
  return gvSetHostTransaction(instance, static_cast<KcDbTransaction*>(transaction));
}
