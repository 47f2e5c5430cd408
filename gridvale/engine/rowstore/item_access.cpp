/*
 * Reads and writes single items of a table's row buffers, addressed by buffer kind, 1-based row
 * and 1-based column. Item access passes through one lookup that yields either a cell or an error
 * code; getters then fetch the current or original value and convert it, while setters build a new
 * pool block of the column's type and hand it to a tracked store. That store also triggers the
 * row-compute hook, and the typed setter additionally tells the host through the notify hook. The
 * status functions work on the same rows through the state bits and kept originals in the row
 * header.
 */
#include "rowstore/item_access.h"

#include <math.h>
#include <string.h>
#include <wchar.h>

#include <atomic>

#include "core/instance.h"
#include "rowstore/item_values.h"
#include "rowstore/row_buffers.h"
#include "rowstore/table_data.h"
#include "rowstore/value_format.h"
#include "rowstore/value_types.h"

namespace {

GVItemNotifyHook g_notify = nullptr;
// Relaxed ordering covers the pointer alone, so data a hook depends on needs its own
// synchronization.
std::atomic<GVRowComputeHook> g_compute{nullptr};

bool isTextual(int type) { return gvIsStringType(type) || gvIsNumericType(type) || gvIsDateTimeType(type); }

// An addressed item after the checks in their order: column, buffer, row.
struct Cell {
  GVDataBuffer* buffer = nullptr;
  // Stays -1 unless the checks all pass, so it may be used only when code is GV_ITEM_OK; type is
  // already filled when the buffer or row check fails.
  int32_t index = -1;  // 0-based
  int type = 0;
  int code = GV_ITEM_OK;
};

// The first failing check decides the code: column 0 with row 0 gives GV_ITEM_BAD_COLUMN. Columns
// index their array directly from 1, while rows are shifted down by one.
Cell locate(const GVTableData* data, int kind, int32_t row, int column) {
  Cell cell;
  if (!data || column < 1 || column > data->ColumnCount()) {
    cell.code = GV_ITEM_BAD_COLUMN;
    return cell;
  }
  cell.type = data->columns[column].type;
  cell.buffer = data->BufferByKind(kind);
  if (!cell.buffer) {
    cell.code = GV_ITEM_NO_BUFFER;
    return cell;
  }
  // A row within rowCount whose record pointer is null counts as a bad row too, so callers can
  // dereference the record after a good code.
  if (row < 1 || row > cell.buffer->rowCount || !cell.buffer->rows || !cell.buffer->rows[row - 1]) {
    cell.code = GV_ITEM_BAD_ROW;
    return cell;
  }
  cell.index = row - 1;
  return cell;
}

// The caller's instance wins over the table's own; the result is null when neither exists, and
// callers have to allow for that.
GVInstance* ownerOf(const GVTableData* data, GVInstance* instance) {
  return instance ? instance : data ? data->instance : nullptr;
}

template <class T>
T* newBlock(GVInstance* instance, const T& value) {
  auto* block = static_cast<T*>(gvInstanceAlloc(instance, sizeof(T)));
  if (block) *block = value;
  return block;
}

// A pool copy of a value block of the type (null stays null).
void* copyValue(GVInstance* instance, const void* value, int type) {
  if (!value) return nullptr;
  // Strings are copied by their length, other types by the fixed block size of the type; a type
  // without such a size yields null, just as a null value does.
  if (gvIsStringType(type)) return gvInstanceStrDup(instance, static_cast<const wchar_t*>(value));
  const size_t size = gvValueBlockBytes(type);
  if (!size) return nullptr;
  void* block = gvInstanceAlloc(instance, size);
  if (block) memcpy(block, value, size);
  return block;
}

// Stores a new block through the tracked store; the block is freed when the store
// refuses it.
int store(const Cell& cell, int column, void* block) {
  // Takes over the block in either outcome, so callers must not touch it afterwards. It must come
  // from the pool of buffer->instance, because a refused block is freed there; a null block sets
  // the item to null.
  GVDataBuffer* buffer = cell.buffer;
  if (buffer->SetItemTracked(cell.index, column, block) != 0) {
    if (block) KcPoolFree(buffer->instance->pool, block);
    return GV_ITEM_BAD_ROW;
  }
  // The row's computed columns follow its values.
  if (!buffer->table->columns[column].IsComputed())
    if (GVRowComputeHook compute = g_compute.load(std::memory_order_relaxed))
      compute(buffer->instance, buffer, cell.index);
  return GV_ITEM_OK;
}

// Truncation of a binary number into a 32-bit column; false when it does not fit.
bool truncateToLong(double value, int32_t* out) {
  // Testing the open range before the cast lets fractions at the edges through: 2147483647.9
  // becomes 2147483647, while 2147483648.0 is refused. A cast outside the range would be
  // undefined.
  if (!(value > -2147483649.0 && value < 2147483648.0)) return false;  // NaN included
  *out = static_cast<int32_t>(value);
  return true;
}

// Going through a signed 64-bit integer keeps negative input defined. Large values wrap:
// 4294967298.7 truncates to 4294967298 and leaves 2.
bool truncateToULong(double value, uint32_t* out) {
  // Truncated to 64 bits, the low 32 bits kept (so -1 is 4294967295).
  if (!(value > -9223372036854775808.0 && value < 9223372036854775808.0)) return false;
  *out = static_cast<uint32_t>(static_cast<uint64_t>(static_cast<int64_t>(value)));
  return true;
}

}  // namespace

// --- buffers and rows ---------------------------------------------------------------

GVDataBuffer* gvItemBuffer(const GVTableData* data, int kind) { return data ? data->BufferByKind(kind) : nullptr; }

int32_t gvItemRowCount(const GVTableData* data, int kind) {
  const GVDataBuffer* buffer = gvItemBuffer(data, kind);
  // The error code shares the return value with the count, so callers have to test for it before
  // looping over rows.
  return buffer ? buffer->rowCount : GV_ITEM_NO_BUFFER;
}

int gvItemBufferKind(uint32_t designator, int* original) {
  // The original flag is reported separately and is set even when the buffer part is refused.
  if (original) *original = (designator & GV_BUFFER_ORIGINAL) ? 1 : 0;
  // Primary and current name the same buffer, so both bits together still count as one name.
  const bool primary = (designator & (GV_BUFFER_PRIMARY | GV_BUFFER_CURRENT)) != 0;
  const bool deleted = (designator & GV_BUFFER_DELETE) != 0;
  const bool filter = (designator & GV_BUFFER_FILTER) != 0;
  const int named = (primary ? 1 : 0) + (deleted ? 1 : 0) + (filter ? 1 : 0);
  // Two different buffers are ambiguous: delete with filter is refused, delete alone gives 1,
  // filter alone 2, and no name at all falls back to 0.
  if (named > 1) return GV_ITEM_NO_BUFFER;
  return deleted ? 1 : filter ? 2 : 0;
}

int gvItemColumnType(const GVTableData* data, int column) {
  if (!data || column < 1 || column > data->ColumnCount()) return GV_ITEM_BAD_COLUMN;
  return data->columns[column].type;
}

// --- getters --------------------------------------------------------------------------

int gvItemGetText(const GVTableData* data, GVInstance* instance, int kind, int32_t row, int column, wchar_t** text,
                  int original, int capacity, int32_t* length, KCPOOL pool, KCSUBPOOL sub, const wchar_t* format) {
  if (!text) return GV_ITEM_NO_BUFFER;
  // Three ways of delivery follow: into the caller's buffer when it has a capacity, into a new
  // block when a pool is given, or the length alone.
  const bool intoBuffer = capacity > 0 && *text;
  // Clearing the output before the checks means an error or a null item leaves an empty text or a
  // null pointer, not the previous content.
  if (intoBuffer) (*text)[0] = L'\0';
  else if (pool) *text = nullptr;
  const Cell cell = locate(data, kind, row, column);
  if (cell.code) return cell.code;
  if (!isTextual(cell.type)) return GV_ITEM_BAD_TYPE;
  instance = ownerOf(data, instance);
  // For a string column the shown text points into this fetched value, so it has to stay in scope
  // until the copying below is done.
  GVFetchedItem value(cell.buffer, cell.index, column, original);
  if (!value) return GV_ITEM_NULL;
  wchar_t* formatted = nullptr;
  const wchar_t* shown = nullptr;
  // Declared outside the branch that fills it, since shown still points here when the text is
  // copied.
  wchar_t number[GV_NUMBER_TEXT_SIZE];
  if (gvIsStringType(cell.type)) {
    shown = value.as<wchar_t>();
  } else if (gvIsNumericType(cell.type) && instance) {
    // A number's text is short: it is made here, without a block of its own.
    gvFormatNumberInto(instance, value.get(), cell.type, format, number);
    shown = number;
  } else {
    formatted = gvFormatValueWith(instance, value.get(), cell.type, format, 0, 0);
    shown = formatted ? formatted : L"";
  }
  const size_t characters = wcslen(shown);
  int code = GV_ITEM_OK;
  if (intoBuffer) {
    // Cut to the caller's capacity, always terminated.
    const size_t kept = characters < static_cast<size_t>(capacity - 1) ? characters : static_cast<size_t>(capacity - 1);
    // The capacity includes the terminator: with a capacity of 5, "12345" is stored as "1234" and
    // the length is 4.
    wmemcpy(*text, shown, kept);
    (*text)[kept] = L'\0';
    if (length) *length = static_cast<int32_t>(kept);
  } else if (pool) {
    auto* block = static_cast<wchar_t*>(KcPoolAlloc(pool, (characters + 1) * sizeof(wchar_t), sub));
    if (block) {
      wmemcpy(block, shown, characters + 1);
      *text = block;
      // In this mode the length counts the terminator, so "abc" reports 4; the other two modes
      // leave it out. gvItemGetTextLength relies on this.
      if (length) *length = static_cast<int32_t>(characters + 1);
    } else {
      code = GV_ITEM_NO_BUFFER;
    }
  } else if (length) {
    *length = static_cast<int32_t>(characters);
  }
  // Only the general formatter makes a block of its own; string and number texts are left to their
  // owners.
  if (formatted) KcPoolFree(instance->pool, formatted);
  return code;
}

int gvItemGetNumber(const GVTableData* data, GVInstance*, int kind, int32_t row, int column, double* out,
                    int original) {
  const Cell cell = locate(data, kind, row, column);
  if (cell.code) return cell.code;
  if (!gvIsNumericType(cell.type)) return GV_ITEM_BAD_TYPE;
  if (!out) return GV_ITEM_NO_BUFFER;
  GVFetchedItem value(cell.buffer, cell.index, column, original);
  // A null item leaves the output untouched, so callers must look at the code before using the
  // number.
  if (!value) return GV_ITEM_NULL;
  switch (cell.type) {
    case GV_COL_NUMBER:
      *out = *value.as<double>();
      break;
    case GV_COL_DECIMAL:
      // A decimal that cannot be turned into a double is reported with the same code as a null
      // item.
      if (KcDecToDouble(out, value.as<KcDecimal>()) != KC_DEC_OK) return GV_ITEM_NULL;
      break;
    case GV_COL_REAL:
      *out = *value.as<float>();
      break;
    case GV_COL_LONG:
      *out = *value.as<int32_t>();
      break;
    // Any remaining numeric type is read as an unsigned 32-bit block, so a numeric type with
    // another layout needs its own case here and in gvItemGetDecimal.
    default:
      *out = *value.as<uint32_t>();
      break;
  }
  return GV_ITEM_OK;
}

int gvItemGetDecimal(const GVTableData* data, GVInstance*, int kind, int32_t row, int column, KcDecimal* out,
                     int original) {
  const Cell cell = locate(data, kind, row, column);
  if (cell.code) return cell.code;
  if (!gvIsNumericType(cell.type)) return GV_ITEM_BAD_TYPE;
  if (!out) return GV_ITEM_NO_BUFFER;
  GVFetchedItem value(cell.buffer, cell.index, column, original);
  if (!value) {
    // Unlike the double getter, this one also resets the output when the item is null.
    KcDecReset(out, 1);
    return GV_ITEM_NULL;
  }
  switch (cell.type) {
    case GV_COL_NUMBER:
      KcDecFromDouble(out, *value.as<double>());
      break;
    case GV_COL_DECIMAL:
      *out = *value.as<KcDecimal>();
      break;
    case GV_COL_REAL:
      KcDecFromFloat(out, *value.as<float>());
      break;
    case GV_COL_LONG:
      KcDecFromLong(out, *value.as<int32_t>());
      break;
    default:
      KcDecFromUnsigned(out, *value.as<uint32_t>());
      break;
  }
  return GV_ITEM_OK;
}

int gvItemGetDateTime(const GVTableData* data, GVInstance*, int kind, int32_t row, int column, KcDateTime* out,
                      int original) {
  const Cell cell = locate(data, kind, row, column);
  if (cell.code) return cell.code;
  if (!gvIsDateTimeType(cell.type)) return GV_ITEM_BAD_TYPE;
  if (!out) return GV_ITEM_NO_BUFFER;
  GVFetchedItem value(cell.buffer, cell.index, column, original);
  // The stored structure is handed out as it is, so a date column set through gvItemSetDateTime
  // comes back with KC_DT_NO_TIME in its hour.
  if (!value) return GV_ITEM_NULL;
  *out = *value.as<KcDateTime>();
  return GV_ITEM_OK;
}

int gvItemGetTyped(const GVTableData* data, GVInstance* instance, int kind, int wantedType, int32_t row, int column,
                   void* out, int original) {
  // The wanted type decides the cast of the untyped output, so it has to point to a double, a
  // KcDateTime or a KcDecimal accordingly. The column may be of another numeric type, as the
  // called getter converts.
  switch (wantedType) {
    case GV_COL_NUMBER:
      return gvItemGetNumber(data, instance, kind, row, column, static_cast<double*>(out), original);
    case GV_COL_DATETIME:
      return gvItemGetDateTime(data, instance, kind, row, column, static_cast<KcDateTime*>(out), original);
    case GV_COL_DECIMAL:
      return gvItemGetDecimal(data, instance, kind, row, column, static_cast<KcDecimal*>(out), original);
    default:
      return GV_ITEM_OK;
  }
}

int gvItemGetLength(const GVTableData* data, GVInstance*, int kind, int32_t row, int column, int original) {
  Cell cell = locate(data, kind, row, column);
  // A bad row is reported as GV_ITEM_NO_BUFFER here, unlike in the other getters.
  if (cell.code == GV_ITEM_BAD_ROW) return GV_ITEM_NO_BUFFER;
  if (cell.code) return cell.code;
  if (gvIsStringType(cell.type)) {
    GVFetchedItem value(cell.buffer, cell.index, column, original);
    // The length is in characters and a null string counts as 0. Other types below report their
    // block size in bytes without looking at the value, so a null number has the same length as a
    // filled one.
    return value ? static_cast<int>(wcslen(value.as<wchar_t>())) : 0;
  }
  const size_t size = gvValueBlockBytes(cell.type);
  return size ? static_cast<int>(size) : GV_ITEM_BAD_COLUMN;
}

int gvItemGetTextLength(const GVTableData* data, GVInstance* instance, int kind, int32_t row, int column,
                        int original) {
  const Cell cell = locate(data, kind, row, column);
  // Addressing errors of every kind become one code; a null item or an unsuitable type still comes
  // back with the code of gvItemGetText.
  if (cell.code) return GV_ITEM_NO_BUFFER;
  instance = ownerOf(data, instance);
  if (!instance) return GV_ITEM_NO_BUFFER;
  wchar_t* text = nullptr;
  int32_t length = 0;
  // Capacity 0 with a pool selects the block mode, so the text is formatted in full, measured and
  // freed again. This is the length of the displayed text, not of the stored value.
  const int code = gvItemGetText(data, instance, kind, row, column, &text, original, 0, &length, instance->pool,
                                 instance->subPool, nullptr);
  if (text) KcPoolFree(instance->pool, text);
  if (code) return code;
  // The block mode counts the terminator: "abc" arrives as 4 and is returned as 3.
  return length > 0 ? length - 1 : 0;
}

int gvItemIsNull(const GVTableData* data, GVInstance*, int kind, int32_t row, int column, int original, int* isNull) {
  const Cell cell = locate(data, kind, row, column);
  if (cell.code) return cell.code;
  if (!isNull) return GV_ITEM_NO_BUFFER;
  // The slots are looked at directly, without fetching the value, as only their being null
  // matters.
  void** record = cell.buffer->rows[cell.index];
  const GVRowHeader* header = gvRowHeader(record);
  // Without a kept original the current value also stands for the original one. A kept original
  // may itself be null, which is why its existence is tested apart from its pointer.
  if (original && gvHasOriginalValue(record, column)) *isNull = header->originals[column] ? 0 : 1;
  else *isNull = record[column] ? 0 : 1;  // a null value is a null slot under both storages
  return GV_ITEM_OK;
}

int gvItemIsModified(const GVTableData* data, GVInstance*, int kind, int32_t row, int column) {
  const Cell cell = locate(data, kind, row, column);
  if (cell.code) return cell.code;
  void** record = cell.buffer->rows[cell.index];
  const GVRowHeader* header = gvRowHeader(record);
  if (!header) return 0;
  // In an existing row a column counts as modified exactly when an original is kept for it.
  if (!(header->state & GV_ROW_NEW)) return gvHasOriginalValue(record, column);
  // A new row is judged without originals: its column counts as modified when the row carries the
  // modified bit and the slot is not null.
  return (header->state & GV_ROW_MODIFIED) && record[column] ? 1 : 0;
}

int gvItemRowStatus(const GVTableData* data, GVInstance*, int kind, int32_t row) {
  GVDataBuffer* buffer = gvItemBuffer(data, kind);
  if (!buffer) return GV_ITEM_NO_BUFFER;
  // Row 0 or below must not reach RowAt, which takes a 0-based index.
  const GVRowHeader* header = gvRowHeader(row >= 1 ? buffer->RowAt(row - 1) : nullptr);
  if (!header) return GV_ITEM_BAD_ROW;
  // The two bits combine into 0 to 3: new adds 2 and modified adds 1, so a new row with changes
  // gives 3.
  return ((header->state & GV_ROW_NEW) ? 2 : 0) + ((header->state & GV_ROW_MODIFIED) ? 1 : 0);
}

// --- setters --------------------------------------------------------------------------

namespace {

// A block of the numeric column type for a value given as a decimal (exact), a
// double, a float or a 32-bit integer. Null with `fits` false when the value cannot
// be held by the type.
struct Number {
  // Tells which one of the fields below holds the value; the others are not read.
  enum Kind { kDecimal, kDouble, kReal, kLong, kULong } kind;
  KcDecimal decimal;
  double number;
  float real;
  int32_t integer;
  uint32_t unsignedInteger;
};

// The outer switch follows the column type and the inner ones the kind of the source. The block
// must have exactly the layout of the column type, since the getters cast it back without a check.
void* numberBlock(GVInstance* instance, const Number& n, const GVColumnEntry& column, bool& fits) {
  fits = true;
  switch (column.type) {
    case GV_COL_NUMBER: {
      double v = 0;
      switch (n.kind) {
        case Number::kDecimal:
          if (KcDecToDouble(&v, &n.decimal) != KC_DEC_OK) fits = false;
          break;
        case Number::kDouble:
          v = n.number;
          break;
        case Number::kReal:
          v = n.real;
          break;
        case Number::kLong:
          v = n.integer;
          break;
        case Number::kULong:
          v = n.unsignedInteger;
          break;
      }
      return fits ? newBlock(instance, v) : nullptr;
    }
    case GV_COL_DECIMAL: {
      KcDecimal v;
      int status = KC_DEC_OK;
      switch (n.kind) {
        case Number::kDecimal:
          v = n.decimal;
          // Only a decimal source is brought to the column's number of decimals, on a copy so that
          // the caller's value keeps its scale; the other kinds are stored as converted.
          status = KcDecRescale(&v, column.decimals);
          break;
        case Number::kDouble:
          status = KcDecFromDouble(&v, n.number);
          break;
        case Number::kReal:
          status = KcDecFromFloat(&v, n.real);
          break;
        case Number::kLong:
          status = KcDecFromLong(&v, n.integer);
          break;
        case Number::kULong:
          status = KcDecFromUnsigned(&v, n.unsignedInteger);
          break;
      }
      if (status != KC_DEC_OK) fits = false;
      return fits ? newBlock(instance, v) : nullptr;
    }
    case GV_COL_REAL: {
      float v = 0;
      switch (n.kind) {
        case Number::kDecimal:
          if (KcDecToFloat(&v, &n.decimal) != KC_DEC_OK) fits = false;
          break;
        case Number::kDouble:
          v = static_cast<float>(n.number);
          break;
        case Number::kReal:
          v = n.real;
          break;
        case Number::kLong:
          // A float holds whole numbers exactly only up to 16777216, so 16777217 is stored as
          // 16777216 and still counts as fitting.
          v = static_cast<float>(n.integer);
          break;
        case Number::kULong:
          v = static_cast<float>(n.unsignedInteger);
          break;
      }
      return fits ? newBlock(instance, v) : nullptr;
    }
    case GV_COL_LONG:
    case GV_COL_ULONG: {
      const bool isLong = column.type == GV_COL_LONG;
      // Signed and unsigned columns share one 32-bit pattern, so a single block type serves both
      // and the reader decides on the sign.
      uint32_t bits = 0;
      switch (n.kind) {
        case Number::kDecimal:
          if (isLong) {
            int32_t v = 0;
            fits = KcDecToLong(&v, &n.decimal) == KC_DEC_OK;
            bits = static_cast<uint32_t>(v);
          } else {
            fits = KcDecToUnsigned(&bits, &n.decimal) == KC_DEC_OK;
          }
          break;
        case Number::kDouble:
        case Number::kReal: {
          // A float widens to a double without loss, so both kinds share the truncation toward
          // zero: 3.9 gives 3 and -3.9 gives -3.
          const double v = n.kind == Number::kDouble ? n.number : n.real;
          if (isLong) {
            int32_t t = 0;
            fits = truncateToLong(v, &t);
            bits = static_cast<uint32_t>(t);
          } else {
            fits = truncateToULong(v, &bits);
          }
          break;
        }
        case Number::kLong:
          // Integer sources are taken over bit by bit without a range check: -1 put into an
          // unsigned column reads as 4294967295, and that number put into a signed column reads as
          // -1. The same number given as a double is refused for a signed column.
          bits = static_cast<uint32_t>(n.integer);
          break;
        case Number::kULong:
          bits = n.unsignedInteger;
          break;
      }
      return fits ? newBlock(instance, bits) : nullptr;
    }
    default:
      fits = false;
      return nullptr;
  }
}

int setNumber(GVTableData* data, int kind, int32_t row, int column, const Number* n) {
  const Cell cell = locate(data, kind, row, column);
  if (cell.code) return cell.code;
  if (!gvIsNumericType(cell.type)) return GV_ITEM_BAD_TYPE;
  if (!n) return store(cell, column, nullptr);
  // A decimal can be null in itself; it sets the item to null like a missing value does and never
  // reaches the conversion.
  if (n->kind == Number::kDecimal && KcDecIsNull(&n->decimal)) return store(cell, column, nullptr);
  bool fits = true;
  // The block comes from the pool of the buffer's instance because store() frees a refused block
  // there.
  void* block = numberBlock(cell.buffer->instance, *n, data->columns[column], fits);
  // Nothing has been stored yet, so a value out of range leaves the item as it was: 3000000000.0
  // for a signed column ends here, while an unsigned one accepts it.
  if (!fits) return GV_ITEM_BAD_TYPE;
  return store(cell, column, block);
}

// Sets a number item from a value of one of the Number kinds; null sets null.
template <class T>
int setNumberAs(GVTableData* data, int kind, int32_t row, int column, Number::Kind numberKind, T Number::*field,
                const T* value) {
  // Lives only for the length of the call; setNumber gets its address, or null when there is no
  // value, which is how null travels on.
  Number n{};
  n.kind = numberKind;
  if (value) n.*field = *value;
  return setNumber(data, kind, row, column, value ? &n : nullptr);
}

}  // namespace

int gvItemSetString(GVTableData* data, GVInstance* instance, int kind, int32_t row, int column, const wchar_t* value) {
  const Cell cell = locate(data, kind, row, column);
  if (cell.code) return cell.code;
  instance = ownerOf(data, instance);
  // Query mode lets criteria text such as "> 100" into columns of other types; the instance passed
  // in serves only for this test, not for the allocation.
  const bool queryMode = instance && (instance->stateFlags & GV_STATE_QUERY_MODE);
  if (!gvIsStringType(cell.type) && !queryMode) return GV_ITEM_BAD_TYPE;
  // The row file keeps records by column type: a criteria text cannot go into a
  // record of a number or date column.
  if (!gvIsStringType(cell.type) && cell.buffer->storageKind == 1 && !data->columns[column].IsBlob())
    return GV_ITEM_BAD_TYPE;
  wchar_t* block = value ? gvInstanceStrDup(cell.buffer->instance, value) : nullptr;
  return store(cell, column, block);
}

int gvItemSetDecimal(GVTableData* data, GVInstance*, int kind, int32_t row, int column, const KcDecimal* value) {
  return setNumberAs(data, kind, row, column, Number::kDecimal, &Number::decimal, value);
}

int gvItemSetDouble(GVTableData* data, GVInstance*, int kind, int32_t row, int column, const double* value) {
  return setNumberAs(data, kind, row, column, Number::kDouble, &Number::number, value);
}

int gvItemSetReal(GVTableData* data, GVInstance*, int kind, int32_t row, int column, const float* value) {
  return setNumberAs(data, kind, row, column, Number::kReal, &Number::real, value);
}

int gvItemSetLong(GVTableData* data, GVInstance*, int kind, int32_t row, int column, const int32_t* value) {
  return setNumberAs(data, kind, row, column, Number::kLong, &Number::integer, value);
}

int gvItemSetULong(GVTableData* data, GVInstance*, int kind, int32_t row, int column, const uint32_t* value) {
  return setNumberAs(data, kind, row, column, Number::kULong, &Number::unsignedInteger, value);
}

int gvItemSetDateTime(GVTableData* data, GVInstance*, int kind, int32_t row, int column, const KcDateTime* value) {
  const Cell cell = locate(data, kind, row, column);
  if (cell.code) return cell.code;
  if (!gvIsDateTimeType(cell.type)) return GV_ITEM_BAD_TYPE;
  if (!value) return store(cell, column, nullptr);
  // Works on a copy, so the normalizing below does not change the caller's value.
  KcDateTime v = *value;
  v.reserved = 0;
  if (cell.type == GV_COL_DATE) {
    // A date column marks its time as absent and zeroes the rest: 14:30 on a given day keeps the
    // day alone, so equal dates are stored alike.
    v.hour = KC_DT_NO_TIME;
    v.minute = v.second = 0;
    v.microseconds = 0;
  } else if (cell.type == GV_COL_TIME) {
    // The mirror case: a time column marks the date as absent and keeps only the time.
    v.year = KC_DT_NO_DATE;
    v.month = 0;
    v.day = 0;
  } else if (v.hour == KC_DT_NO_TIME) {
    // A full date-time cannot hold the mark for a missing time, so a bare date becomes midnight of
    // that day.
    v.hour = v.minute = v.second = 0;
    v.microseconds = 0;
  }
  return store(cell, column, newBlock(cell.buffer->instance, v));
}

int gvItemSetTyped(GVTableData* data, GVInstance* instance, int kind, int valueType, int32_t row, int column,
                   const void* value) {
  int code = GV_ITEM_OK;
  // The value type describes what the pointer refers to, not the column: a GV_COL_LONG value may
  // go into a decimal column, and the chosen setter converts it or refuses it.
  switch (valueType) {
    case GV_COL_CHAR:
      code = gvItemSetString(data, instance, kind, row, column, static_cast<const wchar_t*>(value));
      break;
    case GV_COL_NUMBER:
      code = gvItemSetDouble(data, instance, kind, row, column, static_cast<const double*>(value));
      break;
    case GV_COL_DATETIME:
    case GV_COL_DATE:
    case GV_COL_TIME:
      code = gvItemSetDateTime(data, instance, kind, row, column, static_cast<const KcDateTime*>(value));
      break;
    case GV_COL_DECIMAL:
      code = gvItemSetDecimal(data, instance, kind, row, column, static_cast<const KcDecimal*>(value));
      break;
    case GV_COL_REAL:
      code = gvItemSetReal(data, instance, kind, row, column, static_cast<const float*>(value));
      break;
    case GV_COL_LONG:
      code = gvItemSetLong(data, instance, kind, row, column, static_cast<const int32_t*>(value));
      break;
    case GV_COL_ULONG:
      code = gvItemSetULong(data, instance, kind, row, column, static_cast<const uint32_t*>(value));
      break;
    default: {
      // Unknown value types change nothing, but the addressing is still checked.
      const Cell cell = locate(data, kind, row, column);
      code = cell.code;
      break;
    }
  }
  // The host learns of the attempt whatever its outcome.
  instance = ownerOf(data, instance);
  if (instance) {
    // The arguments are filled before the hook runs so that it can read which item was meant. They
    // are the numbers as passed in, even if the addressing failed.
    instance->eventArgs[0] = static_cast<uint32_t>(column);
    instance->eventArgs[1] = static_cast<uint32_t>(row);
    // The single setters and gvItemSetNull do not notify; a caller that wants the host told has to
    // come through here.
    if (g_notify) g_notify(instance, 258);
  }
  return code;
}

int gvItemSetNull(GVTableData* data, GVInstance* instance, int kind, int valueType, int32_t row, int column) {
  // The value type still has to suit the column, even though no value is given: a null of
  // GV_COL_NUMBER on a string column returns GV_ITEM_BAD_TYPE.
  switch (valueType) {
    case GV_COL_CHAR:
      return gvItemSetString(data, instance, kind, row, column, nullptr);
    case GV_COL_NUMBER:
      return gvItemSetDouble(data, instance, kind, row, column, nullptr);
    case GV_COL_DATETIME:
    case GV_COL_DATE:
    case GV_COL_TIME:
      return gvItemSetDateTime(data, instance, kind, row, column, nullptr);
    case GV_COL_DECIMAL:
      return gvItemSetDecimal(data, instance, kind, row, column, nullptr);
    case GV_COL_REAL:
      return gvItemSetReal(data, instance, kind, row, column, nullptr);
    case GV_COL_LONG:
      return gvItemSetLong(data, instance, kind, row, column, nullptr);
    case GV_COL_ULONG:
      return gvItemSetULong(data, instance, kind, row, column, nullptr);
    default:
      return locate(data, kind, row, column).code;
  }
}

namespace {

// Frees the kept originals of a row and its originals array.
void dropAllOriginals(GVDataBuffer* buffer, int32_t index, int columns) {
  if (!buffer->HasOriginals(index)) return;
  // The single originals go first, because the array released afterwards is what leads to them.
  for (int c = 1; c <= columns; ++c) buffer->DropOriginal(index, c);
  buffer->DropOriginals(index);
}

}  // namespace

int gvItemSetStatus(GVTableData* data, GVInstance*, int kind, int32_t row, int column, int status) {
  const Cell cell = locate(data, kind, row, column);
  if (cell.code) return cell.code;
  if (status != 0 && status != 1) return GV_ITEM_NO_BUFFER;
  GVDataBuffer* buffer = cell.buffer;
  void** record = buffer->rows[cell.index];
  GVRowHeader* header = gvRowHeader(record);
  if (!header) return GV_ITEM_BAD_ROW;
  const bool key = (data->columns[column].flags & GV_COLF_KEY) != 0;
  const bool isNew = (header->state & GV_ROW_NEW) != 0;
  if (status == 1) {
    // The first original is kept: marking a modified column again must not replace it with a value
    // that has since changed.
    if (gvHasOriginalValue(record, column)) return GV_ITEM_OK;
    if (!buffer->MakeOriginals(cell.index)) return GV_ITEM_NO_BUFFER;
    // The original is a pool block under both storages: a copy of the current value.
    void* copy = nullptr;
    {
      // The inner scope ends the fetch as soon as the value is copied; the original needs a block
      // of its own, as the current value can be replaced later.
      GVFetchedItem current(buffer, cell.index, column);
      copy = copyValue(buffer->instance, current.get(), cell.type);
    }
    if (data->columns[column].IsBlob()) copy = nullptr;  // blobs keep no originals
    header->originals[column] = copy;
    header->state |= GV_ROW_MODIFIED;
    // A key change matters only for a row that already exists, so a new row does not get the mark.
    if (key && !isNew) header->state |= GV_ROW_KEY_CHANGED;
    return GV_ITEM_OK;
  }
  if (!gvHasOriginalValue(record, column)) return GV_ITEM_OK;
  buffer->DropOriginal(cell.index, column);
  if (key) buffer->ClearKeyChanged(cell.index);
  // The row stays modified while another column still has an original: with columns 2 and 5
  // marked, clearing 2 changes nothing for the row, and clearing 5 then resets it and releases the
  // array.
  bool anyKept = false;
  for (int c = 1; c <= data->ColumnCount() && !anyKept; ++c) anyKept = gvHasOriginalValue(record, c) != 0;
  if (!anyKept) {
    buffer->ClearModified(cell.index);
    buffer->DropOriginals(cell.index);
  }
  return GV_ITEM_OK;
}

int gvItemSetRowStatus(GVTableData* data, GVInstance*, int kind, int32_t row, int status) {
  GVDataBuffer* buffer = gvItemBuffer(data, kind);
  // gvItemBuffer gives null for a null table, so data can be used freely after this test.
  if (!buffer) return GV_ITEM_NO_BUFFER;
  GVRowHeader* header = gvRowHeader(row >= 1 ? buffer->RowAt(row - 1) : nullptr);
  if (!header) return GV_ITEM_BAD_ROW;
  const int32_t index = row - 1;
  switch (status) {
    case GV_ROWSTATUS_NOT_MODIFIED:
      header->state &= static_cast<uint16_t>(~(GV_ROW_MODIFIED | GV_ROW_KEY_CHANGED));
      // The current values stay and become the new base, since there is nothing left to compare
      // them with.
      dropAllOriginals(buffer, index, data->ColumnCount());
      return GV_ITEM_OK;
    case GV_ROWSTATUS_MODIFIED:
      // This changes the row's bits only; no originals are made, so gvItemIsModified still reports
      // a column as unmodified unless it already had one.
      header->state |= GV_ROW_MODIFIED;
      header->state &= static_cast<uint16_t>(~GV_ROW_NEW);
      return GV_ITEM_OK;
    case GV_ROWSTATUS_NEW:
    case GV_ROWSTATUS_NEW_MODIFIED:
      // A new row keeps no originals; its modified bit follows the status asked for.
      header->state |= GV_ROW_NEW;
      // Clearing the modified bit first and setting it again on request lets both statuses share
      // one path and drops a bit left from before.
      header->state &= static_cast<uint16_t>(~(GV_ROW_KEY_CHANGED | GV_ROW_MODIFIED));
      if (status == GV_ROWSTATUS_NEW_MODIFIED) header->state |= GV_ROW_MODIFIED;
      dropAllOriginals(buffer, index, data->ColumnCount());
      // A buffer that tracks positions also flags the table, as its set of new rows may now
      // differ.
      if (buffer->tracksPositions) data->flags |= GV_TABLE_ROWS_CHANGED;
      return GV_ITEM_OK;
    default:
      return GV_ITEM_NO_BUFFER;
  }
}

// One hook serves all tables: a new one replaces the last, and null switches the notification off.
void gvSetItemNotifyHook(GVItemNotifyHook hook) { g_notify = hook; }

// Also one for all tables; store() loads the pointer once per call, so a change in between cannot
// turn a tested hook into null.
void gvSetRowComputeHook(GVRowComputeHook hook) { g_compute.store(hook, std::memory_order_relaxed); }

// The copy comes from the instance's pool and belongs to the caller, who has to free it there.
void* gvItemCopyValue(GVInstance* instance, const void* value, int type) { return copyValue(instance, value, type); }
