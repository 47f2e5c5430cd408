#include "styles/crosstab_source_rows.h"

#include <windows.h>

#include "core/instance.h"
#include "core/instance_api.h"
#include "core/loader_requests.h"
#include "expr/syntax_context.h"
#include "kxcommon/kc_pool.h"
#include "model/describe.h"
#include "rowstore/table_data.h"
#include "styles/crosstab_source.h"
#include "styles/report_styles.h"

namespace {

GVCrosstabGV* crosstabReport(const GVInstance* instance) {
  return instance && instance->report && instance->presentationStyle == GV_PRESENTATION_CROSSTAB
             ? static_cast<GVCrosstabGV*>(instance->report)
             : nullptr;
}

}  // namespace

const wchar_t* gvCrosstabSourceStreamName(const GVInstance*) { return L"data"; }

bool gvCrosstabHoldsComputedRows(const GVInstance* instance) {
  return instance && instance->rowData && instance->rowData->crosstabData;
}

bool gvCrosstabKeepSource(GVInstance* source, GVInstance* made) {
  GVCrosstabGV* report = crosstabReport(made);
  if (!source || !source->report || !report || !report->Source().syntax.empty()) return false;
  wchar_t* syntax = gvGridvaleDescribe(source->report, L"gridvale.syntax");
  if (!syntax) return false;
  report->Source().syntax = syntax;
  KcPoolFree(source->pool, syntax);
  wchar_t path[MAX_PATH + 1] = {};
  if (gvLoaderRequests().keepCrosstabSource(source, gvCrosstabSourceStreamName(source), path) == 0)
    report->Source().streamFile = path;
  return true;
}

bool gvCrosstabRenewSource(GVInstance* source, GVInstance* made) {
  GVCrosstabGV* report = crosstabReport(made);
  if (!source || !report || report->Source().syntax.empty()) return false;
  GVCrosstabGV::SourceCache& cache = report->Source();
  if (!cache.streamFile.empty()) gvLoaderRequests().dropCrosstabSource(cache.streamFile.c_str());
  cache.streamFile.clear();
  wchar_t path[MAX_PATH + 1] = {};
  if (gvLoaderRequests().keepCrosstabSource(source, gvCrosstabSourceStreamName(source), path) != 0) return false;
  cache.streamFile = path;
  return true;
}

GVInstance* gvCrosstabSourceReport(GVInstance* instance, bool withRows) {
  GVCrosstabGV* report = crosstabReport(instance);
  if (!report || report->Source().syntax.empty() || (withRows && report->Source().streamFile.empty())) return nullptr;
  if (withRows) gvCrosstabShowStatus(instance, 172);
  wchar_t error[512] = {};
  GVInstance* source = gvCompile(report->Source().syntax.c_str(), error, nullptr, nullptr);
  if (source && (!source->report ||
                 (withRows && gvLoaderRequests().readCrosstabSource(source, report->Source().streamFile.c_str(),
                                                                    gvCrosstabSourceStreamName(source)) != 0))) {
    gvDestroyInstance(source);
    source = nullptr;
  }
  if (!source && withRows) gvCrosstabShowStatus(instance, 173);
  return source;
}

GVInstance* gvCrosstabReadSource(GVInstance* instance) { return gvCrosstabSourceReport(instance, true); }
