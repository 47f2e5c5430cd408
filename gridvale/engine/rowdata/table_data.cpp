/*
 * Creates an instance's table record, counts buffered rows, indexes the column gobs and ties the
 * table object to the record. Indexing reaches the record through the instance's rowData, so it
 * has nothing to do until gvNewTableData has stored one there. It walks the bands twice in the
 * same order, first to size the array and then to fill it. The table object and the record point
 * at each other, and the object's destructor clears the record's side.
 */
#include "rowdata/table_data.h"

#include <string.h>

#include <new>

#include "gobs/gob_record.h"
#include "model/band_records.h"
#include "model/instance.h"
#include "rowdata/row_buffers.h"

int32_t GVTableData::RowCount(int bufferKind) const {
  const GVDataBuffer* buffer = nullptr;
  switch (bufferKind) {
    case 0: buffer = primary; break;
    case 1: buffer = deleted; break;
    case 2: buffer = filter; break;
    default: return 0;
  }
  return buffer ? buffer->rowCount : 0;
}

GVTableData* gvNewTableData(GVInstance* instance, int columnCount) {
  // The upper limit keeps columnCount + 1 within the int16_t slotsPerRow: 32766 columns give 32767
  // slots, the largest value that fits.
  if (!instance || columnCount < 0 || columnCount > 32766) return nullptr;
  // Counted from where the entries begin, because the struct itself already declares one: 3
  // columns need the head plus 4 entries.
  const size_t bytes =
      offsetof(GVTableData, columns) + sizeof(GVColumnEntry) * static_cast<size_t>(columnCount + 1);
  auto* data = static_cast<GVTableData*>(gvInstanceAlloc(instance, bytes));
  if (!data) return nullptr;
  data->instance = instance;
  data->slotsPerRow = static_cast<int16_t>(columnCount + 1);
  data->allocatedSlots = static_cast<uint16_t>(columnCount + 1);
  data->viewsPerRow = 1;
  data->currentColumnGob = -1;
  data->lastShownRow = -1;
  data->sourceKind = 1;
  data->columns[0].type = GV_COL_ROWHEADER;
  data->columns[0].size = 26;
  for (int c = 1; c <= columnCount; ++c) data->columns[c].number = c;
  instance->rowData = data;
  return data;
}

namespace {

template <class F>
void forEachBand(GVInstance* instance, F&& visit) {
  if (instance->backgroundBand) visit(instance->backgroundBand);
  for (GVBandRecord* band = instance->headerBands; band; band = band->next) visit(band);
  if (instance->detailBand) visit(instance->detailBand);
  if (instance->summaryBand) visit(instance->summaryBand);
  if (instance->footerBand) visit(instance->footerBand);
  if (instance->foregroundBand) visit(instance->foregroundBand);
  for (GVGroupRecord* group = instance->groups; group; group = group->next) {
    visit(&group->header);
    visit(&group->trailer);
  }
}

}  // namespace

int gvIndexColumnGobs(GVInstance* instance) {
  GVTableData* data = instance ? instance->rowData : nullptr;
  if (!data) return 0;
  int32_t count = 0;
  forEachBand(instance, [&](GVBandRecord* band) {
    for (GVGobRecord* gob = band->firstGob; gob; gob = gob->next)
      if (gob->kind == GV_GOB_COLUMN) ++count;
  });
  const int32_t perDetail = instance->rowsPerDetail > 0 ? instance->rowsPerDetail : 1;
  // With 5 columns and 2 rows per detail the room is 12; 15 column gobs would raise it to 15.
  int32_t room = (data->ColumnCount() + 1) * perDetail;
  if (count > room) room = count;
  KcPoolFree(instance->pool, data->columnGobIndex);
  data->columnGobIndex =
      static_cast<GVGobRecord**>(gvInstanceAlloc(instance, sizeof(GVGobRecord*) * (room + 1)));
  // Zeroed before the allocation is checked, so a failure leaves a null index with zero counts to
  // match.
  data->columnGobCount = 0;
  data->tabColumnGobCount = 0;
  if (!data->columnGobIndex) return 1;
  const bool noTabOrder = instance->presentationStyle == 2 ||
                          (instance->style & GV_STYLE_NESTED) ||
                          (instance->modeFlags & (GV_MODE_NESTED_CHILD | GV_MODE_HAS_NESTED));
  forEachBand(instance, [&](GVBandRecord* band) {
    for (GVGobRecord* gob = band->firstGob; gob; gob = gob->next) {
      if (gob->kind != GV_GOB_COLUMN) continue;
      auto* column = reinterpret_cast<GVColumnGobRecord*>(gob);
      // 32766 marks a gob outside the tab order. It is written into the gob itself, so a later
      // rebuild finds it in place of the earlier sequence.
      if (noTabOrder || band != instance->detailBand || column->tabSequence == 0)
        column->tabSequence = 32766;
      data->columnGobIndex[data->columnGobCount++] = gob;
      if (column->tabSequence != 32766) ++data->tabColumnGobCount;
    }
  });
  return 0;
}

GVTable::GVTable(GVInstance* instance, GVTableData* data) : instance_(instance), data_(data) {
  if (data_) data_->table = this;
}

GVTable::~GVTable() {
  // If another table has since been linked to the record, that link has to survive this
  // destructor.
  if (data_ && data_->table == this) data_->table = nullptr;
}

int GVTable::Describe(GVDescribeContext*, const wchar_t*) { return -1; }
int GVTable::Modify(GVModifyContext*, const wchar_t*) { return -1; }
int GVTable::WriteSyntax(GVWriteContext*) { return 0; }
