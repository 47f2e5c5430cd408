// The crosstab definition rebuilt after a data-source change: its texts copied, its source
// names the data definition's columns.
#include "layout/crosstab_definition.h"

#include <cstring>

#include "layout/control_kinds.h"
#include "layout/data_definition.h"

namespace {

wchar_t* Dup(GvPainterContext* context, const wchar_t* text) {
  return text ? KcPoolStrDup(context->pool, text, context->subPool) : nullptr;
}

}  // namespace

// The new record is zeroed, so its crosstabParsed parts stay null until pgvParseCrosstabDefinition
// fills them; that call leaves a source list set here as it is.
GvControlRecord* pgvRebuildCrosstab(GvPainterContext* context, const GvControlRecord* definition, int) {
  if (!context || !definition || definition->kind != GV_KIND_CROSSTAB) return nullptr;
  auto* record = static_cast<GvControlRecord*>(KcPoolAlloc(context->pool, sizeof(GvControlRecord), context->subPool));
  if (!record) return nullptr;
  memset(record, 0, sizeof(GvControlRecord));
  record->kind = GV_KIND_CROSSTAB;
  record->flagByte = definition->flagByte;
  // Every slot is copied, whether or not a crosstab names it: an unused one is null, and Dup hands
  // null on.
  for (int i = 0; i < GV_KIND_FIELDS; ++i) {
    record->kindValues[i] = Dup(context, definition->kindValues[i]);
    record->kindExpressions[i] = Dup(context, definition->kindExpressions[i]);
  }
  const GvDataDefinition* data = context->layout ? context->layout->data : nullptr;
  int sources = 0;
  // Counts what the copy loop below will take, so both tests must stay in step. Columns id, total
  // (with a compute text) and city give 2.
  for (int i = 0; data && data->columns && i < data->columnCount; ++i)
    if (!(data->columns[i].compute && data->columns[i].compute[0]) && data->columns[i].name) ++sources;
  // The count must fit 16 bits. GvTextList already holds one text, so two sources need room for
  // one pointer more.
  if (sources > 0 && sources <= 0x7FFF) {
    const size_t bytes = sizeof(GvTextList) + sizeof(wchar_t*) * static_cast<size_t>(sources - 1);
    if (auto* list = static_cast<GvTextList*>(KcPoolAlloc(context->pool, bytes, context->subPool))) {
      memset(list, 0, bytes);
      for (int i = 0; i < data->columnCount && list->count < sources; ++i) {
        const GvColumnEntry& column = data->columns[i];
        if ((column.compute && column.compute[0]) || !column.name) continue;
        // A failed copy ends the list; count then covers just the texts that were copied.
        if (!(list->texts[list->count] = Dup(context, column.name))) break;
        ++list->count;
      }
      record->crosstabSources = list;
    }
  }
  record->crosstabRebuilt = 1;
  return record;
}

// Classes 1, 2 and 14 have no case of their own: they become char through the default, as an
// unknown class does.
int16_t pgvDatabaseColumnType(int typeClass) {
  switch (typeClass) {
    case 3:
    case 16:
      return GV_COLUMN_NUMBER;
    case 4:
    case 17:
    case 23:
    case 25:
      return GV_COLUMN_DECIMAL;
    case 5:
    case 6:
    case 11:
    case 22:
      return GV_COLUMN_LONG;
    case 7:
      return GV_COLUMN_DATE;
    case 8:
      return GV_COLUMN_TIME;
    case 9:
      return GV_COLUMN_DATETIME;
    case 18:
      return GV_COLUMN_TIMESTAMP;
    case 19:
    case 20:
      return GV_COLUMN_ULONG;
    case 21:
      return GV_COLUMN_REAL;
    default:
      return GV_COLUMN_CHAR;
  }
}
