/*
 * Packs a blob cell's header and one or two runs of bytes into a single pool block, and sorts blob
 * columns by the control bound to them.
 */
#include "rowdata/blob_values.h"

#include <stddef.h>
#include <string.h>

#include "core/instance.h"
#include "core/gob_record.h"
#include "rowstore/table_data.h"

GVBlobValue* gvNewBlobValue(GVInstance* instance, const void* bytes, uint32_t length, const void* second,
                            uint32_t secondLength) {
  const uint64_t secondBytes = second && secondLength != GV_BLOB_NO_PART ? secondLength : 0;
  // Summed in 64 bits so that two large 32-bit lengths can't wrap and slip under the limit below;
  // parts of 5 and 3 bytes take the header plus 8.
  const uint64_t size = offsetof(GVBlobValue, bytes) + static_cast<uint64_t>(length) + secondBytes;
  // A pool block of a 32-bit process: 1 GB is far beyond any cell a report keeps.
  if (!instance || (length && !bytes) || size > 0x40000000u) return nullptr;
  auto* value = static_cast<GVBlobValue*>(
      gvInstanceAlloc(instance, size < sizeof(GVBlobValue) ? sizeof(GVBlobValue) : static_cast<size_t>(size)));
  if (!value) return nullptr;
  value->rowIndex = 0;
  value->length = length;
  // A second part that is present but empty keeps length 0, which Second() tells apart from no
  // part.
  value->secondLength = second && secondLength != GV_BLOB_NO_PART ? secondLength : GV_BLOB_NO_PART;
  if (length) memcpy(value->bytes, bytes, length);
  if (secondBytes) memcpy(value->bytes + length, second, static_cast<size_t>(secondBytes));
  return value;
}

GVBlobCellKind gvBlobCellKind(const GVColumnEntry& column) {
  if (!column.IsBlob()) return GV_BLOB_CELL_NONE;
  const GVGobRecord* gob = column.boundControl;
  if (gob && gob->kind == GV_GOB_TABLEBLOB) return GV_BLOB_CELL_OLE;
  if (gob && gob->kind == GV_GOB_INKPIC) return GV_BLOB_CELL_TWO_PART;
  // A blob column without a bound control ends up here too.
  return GV_BLOB_CELL_PLAIN;
}
