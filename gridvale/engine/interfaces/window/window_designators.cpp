// Buffer designators of data references (primary, filter, original ...), the growth
// of a buffer to a row a reference addresses, and the order of the column objects.
#include <wchar.h>

#include "control/window_guard.h"
#include "core/gob_record.h"
#include "interfaces/window/window_entries.h"
#include "rowdata/row_edit.h"
#include "rowdata/share_rows.h"
#include "rowstore/row_buffers.h"
#include "rowstore/row_file.h"
#include "rowstore/table_data.h"

namespace {

constexpr uint16_t kData = GV_BUFFER_DATA, kPrimary = GV_BUFFER_PRIMARY, kCurrent = GV_BUFFER_CURRENT,
                   kSelected = GV_BUFFER_SELECTED, kOriginal = GV_BUFFER_ORIGINAL, kFilter = GV_BUFFER_FILTER,
                   kDelete = GV_BUFFER_DELETE;
constexpr uint16_t kObject = GV_DESIGNATOR_OBJECT, kRows = GV_DESIGNATOR_ROWS;

struct Designator {
  const wchar_t* word;
  uint16_t bit;
  // Each word's own bit is in its mask, so repeating a word is refused.
  uint16_t clashes;  // refused when any of these is set already
};

// The masks are not symmetric, so the order of the words matters: "primary" then "original" is
// accepted, since the mask of "original" lacks kPrimary, but "original" then "primary" is refused.
// In the same way "selected" may follow "current" but not precede it.
constexpr Designator kDesignators[] = {
    {L"data", kData, kData | kObject | kRows},
    {L"primary", kPrimary, kSelected | kCurrent | kPrimary | kDelete | kFilter | kOriginal},
    {L"current", kCurrent, kSelected | kCurrent | kRows | kOriginal},
    {L"delete", kDelete, kSelected | kCurrent | kPrimary | kRows | kDelete | kFilter | kOriginal},
    {L"filter", kFilter, kSelected | kCurrent | kPrimary | kRows | kDelete | kFilter | kOriginal},
    {L"original", kOriginal, kSelected | kCurrent | kOriginal},
    {L"selected", kSelected, kFilter | kSelected},
};

// Row state bits the new rows of a grown delete or filter buffer get.
constexpr uint16_t kGrownRowState = 0x8000;
// Added to kGrownRowState for the delete buffer only, giving 0x8000 | 0x2000 = 0xA000.
constexpr uint16_t kGrownDeletedState = 0x2000;
// The table's flag that rows were made for an addressed row.
constexpr uint32_t kTableRowsAddressed = 1u << 22;

}  // namespace

// Matches the word without regard to case and adds its bit to those already set. An unknown word,
// a clash or a null argument gives 0 and leaves the designators unchanged.
int32_t GV_STDCALL gvParseDataDesignator(void*, void* reference, const wchar_t* word) {
  auto* target = static_cast<GVDataReference*>(reference);
  if (!target || !word) return 0;
  for (const Designator& designator : kDesignators) {
    if (_wcsicmp(word, designator.word) != 0) continue;
    if (target->designators & designator.clashes) return 0;
    target->designators = static_cast<uint16_t>(target->designators | designator.bit);
    return 1;
  }
  return 0;
}

// Returns 0 on every path, so the result does not tell whether rows were made.
int32_t GV_STDCALL gvExtendBufferToRow(void*, GVInstance* instance, void* reference, int32_t column) {
  const auto* target = static_cast<const GVDataReference*>(reference);
  if (!gvIsKnownInstance(instance) || !instance->rowData || !target || target->row < 0) return 0;
  return gvWndGuard<int32_t>(instance, 0, [&]() -> int32_t {
    // Rows are made where they are owned; the instances that share them follow.
    GVInstance* owner = gvRowsOwner(instance);
    GVTableData* data = owner ? owner->rowData : nullptr;
    if (!data) return 0;
    // Delete wins over filter, and with neither bit set the primary buffer is meant.
    const int kind = (target->designators & kDelete) ? 1 : (target->designators & kFilter) ? 2 : 0;
    GVDataBuffer* buffer = data->BufferByKind(kind);
    if (!buffer) return 0;
    const int32_t wanted = target->row;
    if (wanted >= buffer->capacity) {
      // The row is 0-based, so it needs wanted + 1 places. With a capacity of 100, row 100 misses
      // one place and asks for 101; row 349 misses 250 and asks for 251. Small requests are
      // rounded up so that adding row after row does not grow the buffer each time.
      const int32_t missing = wanted + 1 - buffer->capacity;
      if (!buffer->Grow(missing < 100 ? 101 : missing + 1)) return 0;
    }
    while (buffer->rowCount <= wanted) {
      const int32_t index = buffer->rowCount;
      void** row = nullptr;
      // This branch leaves rowCount alone, so the loop relies on gvApplyInitialValues to raise it;
      // the NewRow branch raises it itself.
      if (kind == 0 && column != data->ColumnCount()) {
        row = gvApplyInitialValues(owner, 0);
      } else if ((row = buffer->NewRow(index)) != nullptr) {
        buffer->rowCount = index + 1;
      }
      if (!row) return 0;
      GVRowHeader* header = gvRowHeader(row);
      header->state = static_cast<uint16_t>(header->state | kGrownRowState | (kind == 1 ? kGrownDeletedState : 0));
      if (kind != 0) data->flags |= kTableRowsAddressed;
      // Uses the index taken before the row was made, which is the new row's position.
      gvSharingRowAdded(owner, index, kind);
    }
    return 0;
  });
}

// Orders by ascending tabSequence, with null before any record and two nulls equal. The arguments
// point at the records themselves, not at pointers to them.
int32_t GV_STDCALL gvCompareColumnObjects(const void* a, const void* b) {
  const auto* left = static_cast<const GVColumnGobRecord*>(a);
  const auto* right = static_cast<const GVColumnGobRecord*>(b);
  if (!left || !right) return left ? 1 : right ? -1 : 0;
  return static_cast<int16_t>(left->tabSequence - right->tabSequence);
}
