#include "control/report_ops_internal.h"

#include <string.h>
#include <wchar.h>

#include "rowdata/row_file.h"
#include "rowdata/table_data.h"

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
