// Slots 106 and 107: a row's ink-picture cell handed to the host, and replaced by the
// host, as a data block: its 32-bit byte count, then the ink's bytes (the format of
// ole/ink_strokes.h). The block handed out comes from the instance's pool; a null cell
// is a block of count 0.
#include <string.h>
#include <wchar.h>

#include <string>

#include "core/instance.h"
#include "core/recovery.h"
#include "kxcommon/kc_pool.h"
#include "gobs/gob_embedded.h"
#include "interfaces/tables/semantic_table_internal.h"
#include "model/gridvale.h"
#include "rowdata/blob_values.h"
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

int32_t inkCellData(GVGridvale* report, const wchar_t* name, int32_t row, void** block) {
  GVInstance* instance = report->Instance();
  GVInkPicGobRecord* gob = inkPictureNamed(report, name);
  GVTableData* data = instance ? instance->rowData : nullptr;
  if (!gob || !data || !data->primary || row < 0 || row >= data->primary->rowCount) return kNoCell;
  auto* value = static_cast<GVBlobValue*>(data->primary->GetItem(row, gob->id));
  const uint32_t length = value ? value->length : 0;
  auto* copy = static_cast<uint8_t*>(gvInstanceAlloc(instance, sizeof(uint32_t) + length));
  if (copy) {
    memcpy(copy, &length, sizeof length);
    if (length) memcpy(copy + sizeof length, value->bytes, length);
  }
  data->primary->ReleaseItem(row, gob->id, value);
  if (!copy) return kNoCell;
  *block = copy;
  return 1;
}

// Store ink: the block's bytes become the cell's ink (a picture part the cell carries
// is kept) and the row is marked changed, so the next update writes the cell.
int32_t inkCellSetData(GVGridvale* report, const wchar_t* name, int32_t row, const void* block) {
  GVInstance* instance = report->Instance();
  GVInkPicGobRecord* gob = inkPictureNamed(report, name);
  GVTableData* data = instance ? instance->rowData : nullptr;
  if (!block || !gob || !data || !data->primary || row < 0 || row >= data->primary->rowCount) return kNoCell;
  uint32_t length = 0;
  memcpy(&length, block, sizeof length);
  const auto* bytes = static_cast<const uint8_t*>(block) + sizeof length;
  auto* old = static_cast<GVBlobValue*>(data->primary->GetItem(row, gob->id));
  GVBlobValue* value = old && old->Second() ? gvNewBlobValue(instance, bytes, length, old->Second(), old->secondLength)
                                            : gvNewBlobValue(instance, bytes, length);
  data->primary->ReleaseItem(row, gob->id, old);
  if (!value) return kNoCell;
  value->rowIndex = row;
  if (data->primary->SetItemTracked(row, gob->id, value) != 0) {
    KcPoolFree(instance->pool, value);
    return kNoCell;
  }
  if (HWND window = gvsem::WindowOf(instance)) InvalidateRect(window, nullptr, FALSE);
  return 1;
}

}  // namespace

int32_t GV_STDCALL SemInkGetCellData(Self*, GVInstance* instance, const wchar_t* name, int32_t row, void** block,
                                     int32_t* out) {
  return gvsem::Call(instance, out, [&](GVGridvale* report) {
    if (!block) return kNoCell;
    *block = nullptr;
    return gvRecover(instance, kNoCell, [&] { return inkCellData(report, name, row - 1, block); });
  });
}

// The record is the new ink's data block; the two further arguments carry nothing here.
int32_t GV_STDCALL SemInkSetCellData(Self*, GVInstance* instance, const wchar_t* name, int32_t row, void* record,
                                     int32_t, int32_t, int32_t* out) {
  return gvsem::Call(instance, out, [&](GVGridvale* report) {
    return gvRecover(instance, kNoCell, [&] { return inkCellSetData(report, name, row - 1, record); });
  });
}
