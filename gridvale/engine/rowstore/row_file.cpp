/*
 * Keeps column values in a temporary file, so that a row slot can hold a 32-bit offset in place of
 * a pool pointer. Calls that take an instance first resolve the rows owner, and its table record
 * holds the storage kind and the file that instances showing its rows share. Values are appended
 * at the file's write position and read back by offset into new pool blocks. gvSetRowStorage ties
 * this together: it opens the file before it moves values out, and reads them all back before it
 * closes the file.
 */
#include "rowstore/row_file.h"

#include <string.h>
#include <wchar.h>

#include <initializer_list>

#include "core/instance.h"
#include "kxcommon/kc_datetime.h"
#include "kxcommon/kc_decimal.h"
#include "rowstore/row_buffers.h"
#include "rowstore/table_data.h"
#include "rowstore/value_types.h"

namespace {

const char kTag[4] = {'G', 'V', 'T', 'M'};

// The type of a column of the rows owner's table; 0 for column 0 or a bad column.
int columnType(GVInstance* owner, int column) {
  const GVTableData* data = owner ? owner->rowData : nullptr;
  // Slot 0 is the row header, so with 4 slots per row the valid columns are 1 to 3.
  if (!data || column < 1 || column >= data->slotsPerRow) return 0;
  return data->columns[column].type;
}

bool seek(HANDLE handle, uint32_t offset) {
  LARGE_INTEGER to;
  // The offset is unsigned and widened to 64 bits, so positions from 2 GB up to 4 GB do not turn
  // negative.
  to.QuadPart = offset;
  return SetFilePointerEx(handle, to, nullptr, FILE_BEGIN) != 0;
}

// A new temporary file name in the pool; GetTempFileNameW also creates the file.
wchar_t* newTempFileName(GVInstance* instance) {
  wchar_t folder[MAX_PATH + 1];
  const DWORD length = GetTempPathW(MAX_PATH + 1, folder);
  // A result above MAX_PATH is the buffer size the call would need, and the folder text is not
  // usable then.
  if (length == 0 || length > MAX_PATH) return nullptr;
  wchar_t name[MAX_PATH + 1];
  if (GetTempFileNameW(folder, L"gvt", 0, name) == 0) return nullptr;
  wchar_t* copy = gvInstanceStrDup(instance, name);
  if (!copy) DeleteFileW(name);
  return copy;
}

// The table and its three buffers each carry a copy of the storage kind. They must change
// together, since the kind decides whether a slot is read as a pointer or as an offset.
void setStorage(GVTableData* data, uint16_t kind) {
  data->storageKind = kind;
  for (GVDataBuffer* buffer :
       {static_cast<GVDataBuffer*>(data->deleted), data->primary, static_cast<GVDataBuffer*>(data->filter)})
    if (buffer) buffer->storageKind = kind;
}

// Visits the non-null value slots of the three buffers. The visitor gets the slot by reference so
// that it can replace the pointer with an offset, or the reverse. Columns start at 1 because slot
// 0 points at the row header and must not be converted.
template <class F>
void forEachValueSlot(GVTableData* data, F&& visit) {
  const int columns = data->ColumnCount();
  for (GVDataBuffer* buffer :
       {static_cast<GVDataBuffer*>(data->deleted), data->primary, static_cast<GVDataBuffer*>(data->filter)}) {
    if (!buffer || !buffer->rows) continue;
    for (int32_t r = 0; r < buffer->rowCount; ++r) {
      void** row = buffer->rows[r];
      if (!row) continue;
      for (int c = 1; c <= columns; ++c)
        if (row[c]) visit(c, row[c]);
    }
  }
}

}  // namespace

GVInstance* gvRowsOwner(GVInstance* instance) {
  if (!instance || !instance->rowData) return instance;
  GVInstance* owner = instance->rowData->primaryInstance;
  // Follows one step of sharing, and only to an owner that has a table record; otherwise the
  // instance stands as its own owner.
  return owner && owner != instance && owner->rowData ? owner : instance;
}

GVRowFile* gvRowFileOf(GVInstance* instance) {
  GVInstance* owner = gvRowsOwner(instance);
  return owner && owner->rowData ? static_cast<GVRowFile*>(owner->rowData->rowFile) : nullptr;
}

int gvOpenRowFile(GVInstance* instance) {
  GVInstance* owner = gvRowsOwner(instance);
  GVTableData* data = owner ? owner->rowData : nullptr;
  if (!data) return 0;
  if (data->storageKind != 1) {
    if (data->storageKind != 0) setStorage(data, 0);
    return 0;
  }
  // An open file is kept, because slots may already hold offsets into it.
  if (data->rowFile) return 0;
  auto* file = static_cast<GVRowFile*>(gvInstanceAlloc(owner, sizeof(GVRowFile)));
  wchar_t* name = file ? newTempFileName(owner) : nullptr;
  HANDLE handle = INVALID_HANDLE_VALUE;
  if (name) {
    // Share mode 0 keeps the file from being opened elsewhere while this handle lives.
    // TRUNCATE_EXISTING relies on the file that GetTempFileNameW has just created.
    handle = CreateFileW(name, GENERIC_READ | GENERIC_WRITE, 0, nullptr, TRUNCATE_EXISTING,
                         FILE_FLAG_RANDOM_ACCESS | FILE_FLAG_DELETE_ON_CLOSE | FILE_ATTRIBUTE_TEMPORARY, nullptr);
    // The empty file made with the name must not stay behind.
    if (handle == INVALID_HANDLE_VALUE) DeleteFileW(name);
  }
  DWORD written = 0;
  if (handle != INVALID_HANDLE_VALUE &&
      (!WriteFile(handle, kTag, sizeof kTag, &written, nullptr) || written != sizeof kTag)) {
    // Delete-on-close removes the file here, so this path needs no DeleteFileW.
    CloseHandle(handle);
    handle = INVALID_HANDLE_VALUE;
  }
  if (handle == INVALID_HANDLE_VALUE) {
    KcPoolFree(owner->pool, name);
    KcPoolFree(owner->pool, file);
    setStorage(data, 0);
    return 0;
  }
  file->handle = handle;
  file->position = GV_ROW_FILE_FIRST;
  file->name = name;
  data->rowFile = file;
  return 0;
}

void gvCloseRowFile(GVInstance* instance) {
  // A sharing instance stops here, so closing it leaves the owner's file open for the rows still
  // in use.
  if (!instance || !instance->rowData || gvRowsOwner(instance) != instance) return;
  GVTableData* data = instance->rowData;
  auto* file = static_cast<GVRowFile*>(data->rowFile);
  if (data->storageKind != 1 || !file) return;
  if (file->handle && file->handle != INVALID_HANDLE_VALUE) CloseHandle(file->handle);
  KcPoolFree(instance->pool, file->name);
  KcPoolFree(instance->pool, file);
  data->rowFile = nullptr;
}

void gvTruncateRowFile(GVInstance* instance) {
  GVInstance* owner = gvRowsOwner(instance);
  GVTableData* data = owner ? owner->rowData : nullptr;
  auto* file = data ? static_cast<GVRowFile*>(data->rowFile) : nullptr;
  if (!data || data->storageKind != 1 || !file) return;
  // The next record goes to offset 4 again, so offsets handed out earlier are void and no slot may
  // still hold one.
  file->position = GV_ROW_FILE_FIRST;
  if (seek(file->handle, GV_ROW_FILE_FIRST)) SetEndOfFile(file->handle);
}

uint32_t gvRowFileWrite(uint32_t count, GVRowFile* file, const void* data) {
  if (!file || !data || file->handle == INVALID_HANDLE_VALUE) return 0;
  // Offsets are 32-bit: a record that would pass 4 GB is refused.
  if (count > UINT32_MAX - file->position) return 0;
  if (!seek(file->handle, file->position)) return 0;
  DWORD written = 0;
  if (!WriteFile(file->handle, data, count, &written, nullptr) || written != count) return 0;
  // The position moves on only after a complete write. The bytes of a partial write stay beyond
  // it, where reads are refused and the next record overwrites them.
  const uint32_t at = file->position;
  file->position += count;
  return at;
}

// The count is checked against the position before it is subtracted, so the difference cannot
// wrap. With the position at 14, a read of 10 bytes is accepted at offset 4 and refused at offset
// 5.
int gvRowFileRead(uint32_t offset, GVRowFile* file, uint32_t count, void* buffer) {
  if (!file || !buffer || file->handle == INVALID_HANDLE_VALUE) return 0;
  // Only what was written can be read: a short read is a failed one.
  if (offset < GV_ROW_FILE_FIRST || count > file->position || offset > file->position - count) return 0;
  if (!seek(file->handle, offset)) return 0;
  DWORD read = 0;
  return ReadFile(file->handle, buffer, count, &read, nullptr) && read == count ? 1 : 0;
}

// For the text "abc" as the first record, bytes is 6 and 10 bytes are written at offset 4. The
// call returns 4 and the next record starts at 14.
uint32_t gvRowFileWriteValue(GVInstance* instance, int column, const void* value) {
  GVInstance* owner = gvRowsOwner(instance);
  GVRowFile* file = gvRowFileOf(owner);
  if (!file || !value) return 0;
  const int type = columnType(owner, column);
  if (gvIsStringType(type)) {
    const size_t units = wcslen(static_cast<const wchar_t*>(value));
    if (units > (UINT32_MAX - 4) / sizeof(wchar_t)) return 0;
    const uint32_t bytes = static_cast<uint32_t>(units * sizeof(wchar_t));
    // One write for the length word and the text keeps a record whole.
    auto* record = static_cast<uint8_t*>(KcPoolAlloc(owner->pool, bytes + 4u, owner->subPool));
    if (!record) return 0;
    memcpy(record, &bytes, 4);
    memcpy(record + 4, value, bytes);
    const uint32_t at = gvRowFileWrite(bytes + 4u, file, record);
    KcPoolFree(owner->pool, record);
    return at;
  }
  const uint32_t size = gvValueBlockBytes(type);
  return size ? gvRowFileWrite(size, file, value) : 0;
}

void* gvRowFileReadValue(GVInstance* instance, int column, uint32_t offset) {
  GVInstance* owner = gvRowsOwner(instance);
  GVRowFile* file = gvRowFileOf(owner);
  if (!file || offset == 0) return nullptr;
  const int type = columnType(owner, column);
  if (gvIsStringType(type)) {
    uint32_t bytes = 0;
    if (!gvRowFileRead(offset, file, 4, &bytes)) return nullptr;
    // Checked before the allocation, so that a wrong length word does not ask the pool for a huge
    // block.
    if (bytes > file->position) return nullptr;  // no such record
    auto* text = static_cast<uint8_t*>(KcPoolAlloc(owner->pool, bytes + 2u, owner->subPool));
    if (!text) return nullptr;
    if (bytes && !gvRowFileRead(offset + 4, file, bytes, text)) {
      KcPoolFree(owner->pool, text);
      return nullptr;
    }
    // Rounds down to a whole UTF-16 unit, and the two spare bytes allocated above hold the
    // terminator. A length of 6 puts the zeros at bytes 6 and 7.
    const uint32_t end = bytes & ~1u;
    text[end] = 0;
    text[end + 1] = 0;
    return text;
  }
  const uint32_t size = gvValueBlockBytes(type);
  if (!size) return nullptr;
  void* block = KcPoolAlloc(owner->pool, size, owner->subPool);
  if (block && !gvRowFileRead(offset, file, size, block)) {
    KcPoolFree(owner->pool, block);
    return nullptr;
  }
  return block;
}

int gvSetRowStorage(GVInstance* instance, int kind) {
  GVInstance* owner = gvRowsOwner(instance);
  GVTableData* data = owner ? owner->rowData : nullptr;
  if (!data) return 0;
  const int current = data->storageKind;
  if (kind == current || (kind != 0 && kind != 1)) return current;
  if (kind == 1) {
    // The kind is set first because gvOpenRowFile opens a file only for a table of kind 1; on
    // failure it sets the kind back to 0.
    setStorage(data, 1);
    gvOpenRowFile(owner);
    if (!data->rowFile) return data->storageKind;  // fell back to memory, values untouched
    // Every current value moves to the file; a value whose write fails reads null
    // afterwards, as the store rule gives it.
    forEachValueSlot(data, [&](int column, void*& slot) {
      const int type = data->columns[column].type;
      if (!gvIsStringType(type) && !gvValueBlockBytes(type)) return;  // blobs keep their pointer
      const uint32_t at = gvRowFileWriteValue(owner, column, slot);
      // The block is the source of the write, so it is freed only afterwards. It is freed even
      // when the write returned 0, and the slot then becomes null.
      KcPoolFree(owner->pool, slot);
      slot = reinterpret_cast<void*>(static_cast<uintptr_t>(at));
    });
    return 1;
  }
  forEachValueSlot(data, [&](int column, void*& slot) {
    const int type = data->columns[column].type;
    if (!gvIsStringType(type) && !gvValueBlockBytes(type)) return;
    // A failed read leaves null in the slot, so no offset remains to be taken for a pointer.
    slot = gvRowFileReadValue(owner, column, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(slot)));
  });
  // The file must close while the kind is still 1, since gvCloseRowFile does nothing under memory
  // storage. The values have all been read by now, and closing deletes the file.
  gvCloseRowFile(owner);
  setStorage(data, 0);
  return 0;
}
