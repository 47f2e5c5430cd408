// The temporary row file: with disk storage every non-blob value of the rows of an
// instance lives in one temporary file, and a value slot holds the byte offset of
// the value's record instead of a pool pointer.
//
// File layout (little-endian): the tag "GVTM" (four 8-bit characters) at offset 0,
// then value records appended one after another and never moved, rewritten or
// reused. Offset 0 is the tag, so no record has offset 0 and a 0 slot stays null.
//   char, timestamp          u32 byte length N (code units x 2), then N bytes of UTF-16
//   number                   8-byte double
//   datetime, date, time     the 12-byte date-time value
//   decimal                  the 16-byte decimal value
//   real, long, ulong        4 bytes
//
// The file is opened for random access and deleted by the system when its handle
// is closed. An instance that shows another instance's rows works on the owner's
// table record, file and pool ("rows owner") and never owns a file itself.
#pragma once

#include <windows.h>

#include <stddef.h>
#include <stdint.h>

struct GVInstance;
struct GVTableData;

// One per instance with disk storage (GVTableData::rowFile), in the instance's pool.
struct GVRowFile {
  HANDLE handle;
  uint32_t position;  // offset of the next record; 4 after the tag
  wchar_t* name;      // pool text
};

// Offset of the first record.
#define GV_ROW_FILE_FIRST 4u

// The instance that owns the rows an instance shows: the instance itself unless
// its table shows another instance's rows.
GVInstance* gvRowsOwner(GVInstance* instance);
// The row file of the rows owner, or null.
GVRowFile* gvRowFileOf(GVInstance* instance);

// Opens the rows owner's row file when its table has disk storage and has none
// yet (a new temporary file with the tag). When the file cannot be created the
// table and its buffers fall back to memory storage. A storage kind other than
// 0 and 1 is set to memory. Returns 0.
int gvOpenRowFile(GVInstance* instance);
// Closes and forgets the instance's row file (the system deletes the file); does
// nothing for an instance that shows another's rows, for memory storage or
// without a file.
void gvCloseRowFile(GVInstance* instance);
// Cuts the rows owner's file back to the bare tag (the buffers were emptied).
void gvTruncateRowFile(GVInstance* instance);

// Writes `count` bytes at the write position: the offset written at, or 0 on a
// failed seek or write (the position is left then).
uint32_t gvRowFileWrite(uint32_t count, GVRowFile* file, const void* data);
// Reads `count` bytes at `offset` into `buffer`: nonzero when all of them were read.
int gvRowFileRead(uint32_t offset, GVRowFile* file, uint32_t count, void* buffer);
// Appends the record of one value of the column (a value block by the column's
// type): its offset (of the length word for strings), or 0 when a write failed,
// the column is a blob or unknown column, or there is no file.
uint32_t gvRowFileWriteValue(GVInstance* instance, int column, const void* value);
// Reads the record at `offset` as a new block of the rows owner's pool (strings
// terminated); null when the read fails.
void* gvRowFileReadValue(GVInstance* instance, int column, uint32_t offset);

// Switches the table between memory (0) and disk (1) storage, moving every current
// value of the three buffers into or out of the row file (kept originals are pool
// blocks under both storages and stay as they are). Switching to the kind in force,
// or to another kind, changes nothing; when the file cannot be created the table
// stays in memory storage with its values intact. Returns the kind in force.
int gvSetRowStorage(GVInstance* instance, int kind);
