// External slots that read a report's table and objects: text lengths of the connection
// settings and the last database error, columns, the data source, graphs, expression
// checks, retrieval arguments and the crosstab definition.
#include <windows.h>

#include <algorithm>
#include <cwchar>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "control/report_ops.h"
#include "core/instance.h"
#include "expr/expr_context.h"
#include "expr/expr_node.h"
#include "expr/expr_parser.h"
#include "expr/tree_helpers.h"
#include "core/gob_record.h"
#include "graph/graph_handles.h"
#include "kxcommon/kc_hash.h"
#include "interfaces/tables/external_slots_internal.h"
#include "model/band_records.h"
#include "model/gridvale.h"
#include "expr/syntax_context.h"
#include "rowstore/table_data.h"
#include "styles/crosstab_source.h"

using gvext::NoInstance;
using gvext::Stored;

namespace {

constexpr int kGraphKind = 9;
constexpr int32_t kNoGraph = -14;

// The length of connection text `which`: the report operation's answer, -5 included.
int32_t ConnectionLength(GVInstance* instance, int32_t which, int32_t* outLength) {
  GVGridvale* report = gvExtReport(instance);
  if (!report) return NoInstance(outLength);
  return Stored(outLength, gvReportConnectTextLength(report, which));
}

// Parser tokens of the expected-type codes of slot 104.
uint16_t ExpectedToken(int32_t code) {
  static constexpr uint16_t kTokens[] = {34, 36, 35, 299, 37, 38, 43, 6, 5, 182, 42};
  return code >= 0 && code <= 10 ? kTokens[code] : static_cast<uint16_t>(GV_EXPR_NO_KEYWORD);
}

void CopyCut(wchar_t* buffer, int32_t length, const wchar_t* text) {
  if (!buffer || length <= 0) return;
  const size_t n = std::min(wcslen(text), static_cast<size_t>(length - 1));
  wmemcpy(buffer, text, n);
  buffer[n] = 0;
}

}  // namespace

int32_t GV_STDCALL gvExtGetDbErrorLength(GVExternal*, GVInstance* instance, int32_t* outLength) {
  GVGridvale* report = gvExtReport(instance);
  if (!report) return NoInstance(outLength);
  return Stored(outLength, gvReportLastDbErrorLength(report));
}

int32_t GV_STDCALL gvExtGetTransTextLength1(GVExternal*, GVInstance* instance, int32_t* out) {
  return ConnectionLength(instance, GV_CONNECT_INTERFACE, out);
}
int32_t GV_STDCALL gvExtGetTransTextLength2(GVExternal*, GVInstance* instance, int32_t* out) {
  return ConnectionLength(instance, GV_CONNECT_LOGIN, out);
}
// The password has no getter, so neither has its length: the operation answers -5.
int32_t GV_STDCALL gvExtGetTransTextLength3(GVExternal*, GVInstance* instance, int32_t* out) {
  return ConnectionLength(instance, GV_CONNECT_PASSWORD, out);
}
int32_t GV_STDCALL gvExtGetTransTextLength4(GVExternal*, GVInstance* instance, int32_t* out) {
  return ConnectionLength(instance, GV_CONNECT_SERVER, out);
}
int32_t GV_STDCALL gvExtGetTransTextLength5(GVExternal*, GVInstance* instance, int32_t* out) {
  return ConnectionLength(instance, GV_CONNECT_TEXT1, out);
}
int32_t GV_STDCALL gvExtGetTransTextLength6(GVExternal*, GVInstance* instance, int32_t* out) {
  return ConnectionLength(instance, GV_CONNECT_TEXT2, out);
}
int32_t GV_STDCALL gvExtGetTransTextLength7(GVExternal*, GVInstance* instance, int32_t* out) {
  return ConnectionLength(instance, GV_CONNECT_TEXT3, out);
}
int32_t GV_STDCALL gvExtGetTransTextLength8(GVExternal*, GVInstance* instance, int32_t* out) {
  return ConnectionLength(instance, GV_CONNECT_PARAMETERS, out);
}

int32_t GV_STDCALL gvExtHasRetrieveStatement(GVExternal*, GVInstance* instance, int32_t* outFlag) {
  if (!gvExtLive(instance)) return 0;
  const GVTableData* data = instance->rowData;
  const bool has = data && (data->sourceKind == GV_SOURCE_SELECT || data->sourceKind == GV_SOURCE_PROCEDURE);
  return Stored(outFlag, has ? 1 : 0);
}

int32_t GV_STDCALL gvExtGetDataSourceKind(GVExternal*, GVInstance* instance, int32_t* outKind) {
  if (!gvExtLive(instance)) {
    if (outKind) *outKind = GV_ERR_NO_INSTANCE;
    return 0;
  }
  return Stored(outKind, instance->rowData ? instance->rowData->sourceKind : 0);
}

int32_t GV_STDCALL gvExtGetColumnCount(GVExternal*, GVInstance* instance, int16_t* outCount, int32_t* outStatus) {
  if (!gvExtLive(instance)) {
    if (outStatus) *outStatus = GV_ERR_NO_INSTANCE;
    return 0;
  }
  if (outCount) *outCount = static_cast<int16_t>(instance->rowData ? instance->rowData->ColumnCount() : 0);
  return Stored(outStatus, 0);
}

int32_t GV_STDCALL gvExtGetColumnNamePointer(GVExternal*, GVInstance* instance, int32_t column, const wchar_t** outName,
                                             int32_t) {
  if (!gvExtLive(instance)) return 0;
  const GVTableData* data = instance->rowData;
  if (data && outName && column >= 1 && column <= data->ColumnCount()) *outName = data->columns[column].name;
  return 1;
}

int32_t GV_STDCALL gvExtRefreshGraphs(GVExternal*, GVInstance* instance) {
  GVGridvale* report = gvExtReport(instance);
  if (!report) return 0;
  report->RefreshGraphs();
  return 1;
}

int32_t GV_STDCALL gvExtGetGraphOption(GVExternal*, GVInstance* instance, const wchar_t* name, int32_t* outFlag,
                                       int32_t* outStatus) {
  if (!gvExtLive(instance)) return Stored(outStatus, GV_ERR_NO_INSTANCE), 0;
  if (!instance->nameTable && instance->report) instance->report->RebuildNameTables();
  const GVGobRecord* gob =
      name && instance->nameTable ? static_cast<const GVGobRecord*>(KcHashFind(instance->nameTable, name)) : nullptr;
  if (!gob || gob->kind != kGraphKind) return Stored(outStatus, GV_ERR_NOT_REPORT);
  // The option word of the graph the object has built; none built yet is 0.
  const auto* graph = reinterpret_cast<const GVGraphGobRecord*>(gob);
  BGRGRAPH* built = graph->instanceCount > 0 && graph->instances && graph->instances[0]
                        ? static_cast<BGRGRAPH*>(graph->instances[0]->graph)
                        : nullptr;
  if (outFlag) *outFlag = built && bgrGetGraphOption(built) != 0 ? 1 : 0;
  return Stored(outStatus, 0);
}

int32_t GV_STDCALL gvExtHasGraph(GVExternal*, GVInstance* instance) {
  GVGridvale* report = gvExtReport(instance);
  return report && report->CountGobsOfKind(kGraphKind) > 0 ? 1 : 0;
}

int32_t GV_STDCALL gvExtGraphObjectAtPoint(GVExternal*, GVInstance* instance, const wchar_t* name, int32_t x, int32_t y,
                                           int32_t* outData, int32_t* outPart, int32_t* outSeries) {
  GVGridvale* report = gvExtReport(instance);
  if (!report) return 0;
  auto* graph = static_cast<BGRGRAPH*>(report->GraphByName(name));
  if (!graph) return Stored(outSeries, kNoGraph);
  int32_t series = 0, data = 0, part = 0;
  bgrObjectAtPoint(graph, POINT{x, y}, &part, &series, &data);
  if (outData) *outData = data;
  if (outPart) *outPart = part;
  return Stored(outSeries, series);
}

int32_t GV_STDCALL gvExtCheckExpression(GVExternal*, GVInstance* instance, const wchar_t* text, int32_t expectedType,
                                        int32_t* outValid, wchar_t* errorBuffer, int32_t errorLength) {
  if (!gvExtLive(instance) || !text || !outValid) return 0;
  return gvExtRun(instance, 1, [&] {
    *outValid = 0;
    GVExprContext* context = instance->exprContext ? instance->exprContext : gvExprContextInit(instance);
    if (!context) return 1;
    // The raw codes 36 and 38 ask for a value with a default, as hosts have passed them.
    const int withDefault = expectedType == 36 || expectedType == 38;
    wchar_t message[GV_EXPR_ERROR_SIZE] = {};
    // The parser reads the text through its context.
    const wchar_t* previous = context->text;
    context->text = text;
    GVExprNode* tree = gvExprParse(context, ExpectedToken(expectedType), withDefault, message);
    context->text = previous;
    if (tree) {
      gvExprFree(instance, tree);
      *outValid = 1;
    } else {
      CopyCut(errorBuffer, errorLength, message);
    }
    return 1;
  });
}

int32_t GV_STDCALL gvExtBuildRetrieveArgs(GVExternal*, GVInstance* instance, const wchar_t* const* texts, int32_t count,
                                          void** outArguments) {
  GVGridvale* report = gvExtReport(instance);
  if (!report || !texts || !outArguments || count <= 0) return 0;
  *outArguments = gvReportBuildRetrieveArgs(report, texts, count);
  return 1;
}

int32_t GV_STDCALL gvExtFreeRetrieveArgs(GVExternal*, GVInstance* instance, void* arguments) {
  GVGridvale* report = gvExtReport(instance);
  if (!report) return 0;
  if (arguments) gvReportFreeRetrieveArgs(report, static_cast<GVRetrieveValues*>(arguments));
  return 1;
}

int32_t GV_STDCALL gvExtIsEmptyLayout(GVExternal*, GVInstance* instance, int32_t* outFlag) {
  if (!gvExtLive(instance)) return NoInstance(outFlag);
  auto empty = [](const GVBandRecord* band) { return !band || (!band->firstGob && !band->lastGob); };
  const GVGroupRecord* group = instance->groups;
  const bool none = empty(instance->detailBand) && (!group || (empty(&group->header) && empty(&group->trailer)));
  return Stored(outFlag, none ? 1 : 0);
}

// The crosstab definition as four arrays of texts from the instance's pool (source
// names, rows, columns, values), each with its count, when the status is positive; the
// host frees every text and then the array through the pool slot. Status 0: the lists
// could not be copied, and nothing is handed out.
int32_t GV_STDCALL gvExtGetCrosstabDefinition(GVExternal*, GVInstance* instance, wchar_t*** outList1,
                                              int32_t* outCount1, wchar_t*** outList2, int32_t* outCount2,
                                              wchar_t*** outList3, int32_t* outCount3, wchar_t*** outList4,
                                              int32_t* outCount4, int32_t* outStatus) {
  wchar_t*** lists[] = {outList1, outList2, outList3, outList4};
  int32_t* counts[] = {outCount1, outCount2, outCount3, outCount4};
  for (int i = 0; i < 4; ++i) {
    if (lists[i]) *lists[i] = nullptr;
    if (counts[i]) *counts[i] = 0;
  }
  if (!gvExtLive(instance)) {
    if (outStatus) *outStatus = kGvExtNoInstance;
    return 0;
  }
  std::vector<std::wstring> texts[4];
  int32_t status = 0;
  wchar_t** arrays[4] = {};
  try {
    status = gvCrosstabDefinitionLists(instance, &texts[0], &texts[1], &texts[2], &texts[3]);
  } catch (const std::bad_alloc&) {
    status = 0;
  }
  // Every array is made before any is handed out, so a failure leaves nothing behind.
  auto freeArrays = [&] {
    for (wchar_t** array : arrays) {
      if (!array) continue;
      for (wchar_t** text = array; *text; ++text) KcPoolFree(instance->pool, *text);
      KcPoolFree(instance->pool, array);
    }
  };
  for (int i = 0; status > 0 && i < 4; ++i) {
    if (!lists[i]) continue;
    const size_t n = texts[i].size();
    arrays[i] = static_cast<wchar_t**>(KcPoolAlloc(instance->pool, sizeof(wchar_t*) * (n + 1), nullptr));
    if (!arrays[i]) {
      status = 0;
      break;
    }
    memset(arrays[i], 0, sizeof(wchar_t*) * (n + 1));
    for (size_t t = 0; t < n; ++t)
      if (!(arrays[i][t] = KcPoolStrDup(instance->pool, texts[i][t].c_str(), nullptr))) {
        status = 0;
        break;
      }
  }
  if (status > 0) {
    for (int i = 0; i < 4; ++i) {
      if (!lists[i]) continue;
      *lists[i] = arrays[i];
      if (counts[i]) *counts[i] = static_cast<int32_t>(texts[i].size());
    }
  } else {
    freeArrays();
  }
  if (outStatus) *outStatus = status;
  return 1;
}
