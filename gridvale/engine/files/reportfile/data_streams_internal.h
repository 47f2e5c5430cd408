// What the data-stream sources share: the buffered reader and writer of a stream and
// the value codec.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <vector>

#include "files/reportfile/data_streams.h"

class GVGob;
class GVGridvale;

enum : int32_t { GV_QFR_FAILED = -8, GV_QFR_NO_ARGUMENT = -5 };

// Reads a stream through a 64,000-byte buffer and knows how many bytes are left, so
// that callers check counts and lengths before they read. With `swap` the number
// readers turn the other byte order.
class GVDataReader {
 public:
  explicit GVDataReader(GVStream* stream);
  bool Read(void* out, uint32_t count);
  bool Skip(uint32_t count);
  bool U32(uint32_t* value);
  bool U16(uint16_t* value);
  uint64_t Left() const { return failed_ ? 0 : left_; }
  bool swap = false;

 private:
  bool Fail() { return failed_ = true, false; }
  GVStream* stream_;
  std::vector<uint8_t> buffer_;
  size_t at_ = 0, filled_ = 0;
  uint64_t left_ = 0;
  bool failed_ = false;
};

// Writes a stream through a 64,000-byte buffer; a failed write is kept and ends all
// later writes.
class GVDataWriter {
 public:
  explicit GVDataWriter(GVStream* stream);
  void Write(const void* bytes, size_t count);
  void U32(uint32_t value) { Write(&value, 4); }
  void U16(uint16_t value) { Write(&value, 2); }
  bool Flush();
  bool Failed() const { return failed_; }

 private:
  GVStream* stream_;
  std::vector<uint8_t> buffer_;
  size_t used_ = 0;
  bool failed_ = false;
};

// The row-header flag set (or cleared) for one buffer's read or write, restored after.
class GVRowHeaderScope {
 public:
  GVRowHeaderScope(GVInstance* instance, int on) : instance_(instance), saved_(gvQFRRowHeaders(instance)) { Set(on); }
  ~GVRowHeaderScope() { Set(saved_); }
  GVRowHeaderScope(const GVRowHeaderScope&) = delete;
  GVRowHeaderScope& operator=(const GVRowHeaderScope&) = delete;

 private:
  void Set(int on) {
    if (on) gvQFRSetRowHeaders(instance_);
    else gvQFRClearRowHeaders(instance_);
  }
  GVInstance* instance_;
  int saved_;
};

// One value as length and bytes (-1 for null or a type without an encoding).
void gvQFRWriteValue(GVDataWriter& out, int type, const void* value);
// One value of `length` bytes into a new block of the instance's pool (null for -1 and
// for a blob type, whose bytes are passed over: blob columns are read by the row
// readers with their cells' kind): 1, or 0 when the length does not fit the type
// or the bytes left, and for a decimal of a stream whose `legacyDecimal` encoding is not
// read.
int gvQFRReadValue(GVDataReader& in, GVInstance* instance, int type, uint32_t length, int legacyDecimal,
                   GVQFRTextForm form, void** out);
// The decimal value of up to `count` ASCII digits (up to the first other byte).
int gvQFRVersionDigits(const uint8_t* digits, int count);

// The rows of one buffer without the crosstab's source switch.
int32_t gvQFRWriteRows(GVStream* stream, GVStorage* nested, GVInstance* instance, int32_t kind,
                       const wchar_t* crossName);
// The nested children's rows of parent row `row` of a buffer into their "datanest"
// streams in `nested`.
void gvQFRWriteNestedRows(GVDataWriter& out, GVStorage* nested, GVInstance* parent, int32_t kind, int32_t row);
// The children's streams a row read into the delete or filter buffer brought from the
// file its report was loaded from, copied into `nested` under the row's place now,
// for each nested object whose child holds no rows of the row.
void gvQFRCopyKeptNestedRows(GVStorage* nested, GVInstance* parent, int32_t kind, int32_t row);

// The report's views after its rows were replaced: sorted and filtered unless the rows
// keep their places (row headers, a report of a file), groups, aggregates, shown rows.
void gvQFRRefreshRows(GVInstance* instance, int rowHeaders);

// One column object's drop-down child, as callbacks of the walk over column objects
// (the save's argument is the nested storage): 1 when its rows could not be written or
// read, 0 done or nothing to do.
int gvQFRSaveDropDownData(GVGridvale* report, GVGob* column, void* nested);
int gvQFRReadDropDownData(GVGridvale* report, GVGob* column, GVStorage* storage, GVQFRTextForm form);

// The drop-down children's rows of a report's primary buffer: written into (read from)
// "dataddgv" streams of `storage`, one per column object whose editor holds a child.
// Nothing without a storage. 0 or -8.
int32_t gvQFRWriteDropDownRows(GVStorage* storage, GVInstance* instance);
int32_t gvQFRReadDropDownRows(GVStorage* storage, GVInstance* instance, GVQFRTextForm form);

// Opens a stream or storage for reading (share exclusive), or creates it (replacing).
GVStream* gvQFROpenStream(GVStorage* storage, const wchar_t* name);
GVStream* gvQFRCreateStream(GVStorage* storage, const wchar_t* name);
GVStorage* gvQFROpenStorage(GVStorage* storage, const wchar_t* name);
GVStorage* gvQFRCreateStorage(GVStorage* storage, const wchar_t* name);
