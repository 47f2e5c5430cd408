#include "control/report_ops_internal.h"

#include <string.h>
#include <wchar.h>

#include "gobs/gob_objects.h"
#include "core/gob_record.h"
#include "rowstore/row_file.h"
#include "rowstore/table_data.h"

GVInstance* gvOpRowsOwner(GVGridvale* report) {
  GVInstance* instance = gvOpInstance(report);
  GVInstance* owner = instance ? gvRowsOwner(instance) : nullptr;
  return owner && owner->rowData ? owner : nullptr;
}

GVTableData* gvOpRowData(GVGridvale* report) {
  GVInstance* owner = gvOpRowsOwner(report);
  return owner ? owner->rowData : nullptr;
}

void gvOpCopyText(const wchar_t* text, wchar_t* buffer, int32_t length) {
  if (!buffer || length < 1) return;
  const size_t n = text ? wcsnlen(text, static_cast<size_t>(length) - 1) : 0;
  if (n) memcpy(buffer, text, n * sizeof(wchar_t));
  buffer[n] = L'\0';
}

int32_t gvOpTextLength(const wchar_t* text) { return text ? static_cast<int32_t>(wcslen(text)) : 0; }

namespace {

struct ComputeSearch {
  int32_t id;
  const GVComputeGobRecord* found;
};

int matchesCompute(GVGridvale*, GVGob* gob, void* argument) {
  auto* search = static_cast<ComputeSearch*>(argument);
  const auto* record = reinterpret_cast<const GVComputeGobRecord*>(gob->Record());
  if (!record || record->head.kind != GV_GOB_COMPUTE || record->id != search->id) return 0;
  search->found = record;
  return 1;
}

}  // namespace

const GVComputeGobRecord* gvOpComputedField(GVGridvale* report, int32_t id) {
  ComputeSearch search{id, nullptr};
  if (report && id > 1000) report->FindGobIf(&search, &matchesCompute, GV_GOB_COMPUTE);
  return search.found;
}
