// Slot 99: an ink picture's cells from a start row redrawn from their ink. Slot 105: the
// column's live ink control placed over the row's cell and activated (the column's
// control is made on first use, gobs/ink_cell_site.h); where no ink control can be had
// ink pictures are unavailable and the slot answers -1 for a cell. The text typed into
// the current cell goes to its item first: when the item refuses it (or the report is a
// nested child) no cell is placed, the slot answers -1 and the editor stays where it was.
//
// Slots 106 and 107: a row's ink-picture cell handed to the host, and replaced by the
// host, as a data block: its 32-bit byte count, then the ink's bytes (the format of
// ole/ink_strokes.h). The block handed out comes from the instance's pool.
//
// Both keep the ink-cell slots' rule: a null handle stores -13 and returns 0; a row
// above the primary rows stores -5 and returns 0; a name that is no ink picture, or a
// row below 1, stores -5 and returns 1; otherwise the operation's result (-1 for a cell
// it refuses) and 1.
#include <string.h>
#include <wchar.h>

#include <string>

#include "control/report_ops.h"
#include "core/instance.h"
#include "core/recovery.h"
#include "gobs/gob_embedded.h"
#include "gobs/ink_cell_site.h"
#include "interfaces/tables/semantic_table_internal.h"
#include "kxcommon/kc_pool.h"
#include "model/gridvale.h"
#include "rowdata/blob_values.h"
#include "rowstore/item_access.h"
#include "rowstore/row_buffers.h"
#include "rowstore/table_data.h"

using gvsem::Self;
using gvsem::Store;

namespace {

constexpr int32_t kNoCell = -1;

// The ink picture named `name` (any case), or null.
GVInkPicGobRecord* inkPictureNamed(GVGridvale* report, const wchar_t* name) {
  if (!name || !*name) return nullptr;
  std::wstring lower(name);
  for (wchar_t& c : lower) c = static_cast<wchar_t>(towlower(c));
  if (!report->Instance()->nameTable) report->RebuildNameTables();
  GVGobRecord* gob = report->FindObjectByName(lower.c_str());
  return gob && gob->kind == GV_GOB_INKPIC ? reinterpret_cast<GVInkPicGobRecord*>(gob) : nullptr;
}

// The slots' common rule around `work` (gob, 0-based row, primary buffer).
template <class F>
int32_t inkCellSlot(GVInstance* instance, const wchar_t* name, int32_t row, int32_t* out, F&& work) {
  GVGridvale* report = gvsem::ReportOf(instance);
  if (!report) {
    Store(out, GV_ERR_NO_INSTANCE);
    return 0;
  }
  const int32_t rows = instance->rowData ? gvItemRowCount(instance->rowData, 0) : 0;
  if (row > (rows > 0 ? rows : 0)) {
    Store(out, GV_ERR_NOT_BUILT);
    return 0;
  }
  Store(out, gvsem::Guarded(kNoCell, [&] {
          return gvRecover(instance, kNoCell, [&]() -> int32_t {
            GVInkPicGobRecord* gob = inkPictureNamed(report, name);
            GVTableData* data = instance->rowData;
            if (!gob || row < 1) return GV_ERR_NOT_BUILT;
            if (!data || !data->primary || row > data->primary->rowCount || gob->id < 1 ||
                gob->id > data->ColumnCount() || !data->columns[gob->id].IsBlob())
              return kNoCell;
            return work(gob, row - 1, data->primary);
          });
        }));
  return 1;
}

// The cell's ink as a new block; -1 for a cell without ink. A live control over the
// cell first hands back what the pen wrote.
int32_t inkCellData(GVInstance* instance, GVInkPicGobRecord* gob, int32_t row, GVDataBuffer* primary, void** block) {
  gvInkSaveActiveCell(instance, gob, row);
  auto* value = static_cast<GVBlobValue*>(primary->GetItem(row, gob->id));
  auto* copy = value ? static_cast<uint8_t*>(gvInstanceAlloc(instance, sizeof(uint32_t) + value->length)) : nullptr;
  if (copy) {
    memcpy(copy, &value->length, sizeof value->length);
    if (value->length) memcpy(copy + sizeof value->length, value->bytes, value->length);
  }
  primary->ReleaseItem(row, gob->id, value);
  if (!copy) return kNoCell;
  *block = copy;
  return 1;
}

// Store ink: the block's bytes become the cell's ink (a picture part the cell carries
// is kept) and the row is marked changed, so the next update writes the cell; a live
// control over the cell is loaded with it.
int32_t inkCellSetData(GVInstance* instance, GVInkPicGobRecord* gob, int32_t row, GVDataBuffer* primary,
                       const void* block) {
  if (!block) return kNoCell;
  uint32_t length = 0;
  memcpy(&length, block, sizeof length);
  const auto* bytes = static_cast<const uint8_t*>(block) + sizeof length;
  auto* old = static_cast<GVBlobValue*>(primary->GetItem(row, gob->id));
  GVBlobValue* value = old && old->Second() ? gvNewBlobValue(instance, bytes, length, old->Second(), old->secondLength)
                                            : gvNewBlobValue(instance, bytes, length);
  primary->ReleaseItem(row, gob->id, old);
  if (!value) return kNoCell;
  value->rowIndex = row;
  if (primary->SetItemTracked(row, gob->id, value) != 0) {
    KcPoolFree(instance->pool, value);
    return kNoCell;
  }
  gvInkCellChanged(instance, gob, row);
  gvInkReloadActiveCell(instance, gob, row);
  if (HWND window = gvsem::WindowOf(instance)) InvalidateRect(window, nullptr, FALSE);
  return 1;
}

}  // namespace

int32_t GV_STDCALL SemInkResetCells(Self*, GVInstance* instance, const wchar_t* name, int32_t start, int32_t* out) {
  GVGridvale* report = gvsem::ReportOf(instance);
  if (!report) {
    Store(out, GV_ERR_NO_INSTANCE);
    return 0;
  }
  const int32_t rows = instance->rowData ? gvItemRowCount(instance->rowData, 0) : 0;
  if (start > (rows > 0 ? rows : 0)) {
    Store(out, GV_ERR_NOT_BUILT);
    return 0;
  }
  Store(out, gvsem::Guarded(kNoCell, [&] {
          return gvRecover(instance, kNoCell, [&]() -> int32_t {
            GVInkPicGobRecord* gob = inkPictureNamed(report, name);
            if (!gob || start < -1) return GV_ERR_NOT_BUILT;
            GVTableData* data = instance->rowData;
            if (!data || !data->primary || gob->id < 1 || gob->id > data->ColumnCount() ||
                !data->columns[gob->id].IsBlob())
              return kNoCell;
            // The cells keep no drawing of their own: each is drawn again from its ink.
            bool any = false;
            GVDataBuffer* primary = data->primary;
            for (int32_t row = start > 0 ? start - 1 : 0; row < primary->rowCount && !any; ++row) {
              void* value = primary->GetItem(row, gob->id);
              any = value != nullptr;
              primary->ReleaseItem(row, gob->id, value);
            }
            if (!any) return kNoCell;
            if (HWND window = gvsem::WindowOf(instance)) InvalidateRect(window, nullptr, TRUE);
            return 1;
          });
        }));
  return 1;
}

int32_t GV_STDCALL SemInkPlaceCell(Self*, GVInstance* instance, const wchar_t* name, int32_t row, void*, int32_t,
                                   int32_t, int32_t* out) {
  return inkCellSlot(instance, name, row, out, [&](GVInkPicGobRecord* gob, int32_t index, GVDataBuffer*) {
    if (instance->modeFlags & GV_MODE_NESTED_CHILD) return kNoCell;
    if (gvReportAcceptText(instance->report) != 1) return kNoCell;
    return gvInkPlaceCell(instance, gob, index);
  });
}

int32_t GV_STDCALL SemInkGetCellData(Self*, GVInstance* instance, const wchar_t* name, int32_t row, void** block,
                                     int32_t* out) {
  if (block && gvsem::ReportOf(instance)) *block = nullptr;
  return inkCellSlot(instance, name, row, out, [&](GVInkPicGobRecord* gob, int32_t index, GVDataBuffer* primary) {
    if (!block) return kNoCell;
    return inkCellData(instance, gob, index, primary, block);
  });
}

// The record is the new ink's data block; the two further arguments carry nothing here.
int32_t GV_STDCALL SemInkSetCellData(Self*, GVInstance* instance, const wchar_t* name, int32_t row, void* record,
                                     int32_t, int32_t, int32_t* out) {
  return inkCellSlot(instance, name, row, out, [&](GVInkPicGobRecord* gob, int32_t index, GVDataBuffer* primary) {
    return inkCellSetData(instance, gob, index, primary, record);
  });
}
