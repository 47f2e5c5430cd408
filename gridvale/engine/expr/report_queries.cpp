#include "expr/report_queries.h"

#include <atomic>

namespace {

std::atomic<const GVReportQueries*> installed{nullptr};

}  // namespace

void gvSetReportQueries(const GVReportQueries* queries) { installed.store(queries); }

int gvQueryCrosstabColumnInGroup(GVInstance* instance, int column, int group) {
  const GVReportQueries* queries = installed.load();
  return queries && queries->crosstabColumnInGroup ? queries->crosstabColumnInGroup(instance, column, group) : 0;
}

int gvQueryCrosstabColumnInGroup3(GVInstance* instance, int column, int group, int level, const wchar_t* text) {
  const GVReportQueries* queries = installed.load();
  return queries && queries->crosstabColumnInGroup3
             ? queries->crosstabColumnInGroup3(instance, column, group, level, text)
             : 0;
}

wchar_t* gvQueryDescribe(GVInstance* instance, const wchar_t* request) {
  const GVReportQueries* queries = installed.load();
  return queries && queries->describe ? queries->describe(instance, request) : nullptr;
}

wchar_t* gvQueryMakeObjectName(GVInstance* instance, GVGobRecord* object, uint32_t* counter) {
  const GVReportQueries* queries = installed.load();
  return queries && queries->makeObjectName ? queries->makeObjectName(instance, object, counter) : nullptr;
}
