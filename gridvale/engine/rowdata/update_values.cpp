// Row values in update statements: bound as parameters, or written as literals by the
// database's rules when binding is off; and the WHERE clause that finds the row.
#include <math.h>
#include <string.h>
#include <wchar.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "core/instance.h"
#include "kxcommon/kc_datetime.h"
#include "kxcommon/kc_decimal.h"
#include "kxcommon/kc_format.h"
#include "kxcommon/kc_pool.h"
#include "rowdata/update_internal.h"
#include "rowdata/update_sql_internal.h"
#include "rowstore/row_buffers.h"
#include "rowstore/table_data.h"
#include "rowstore/value_format.h"

using namespace std::string_view_literals;

namespace {

// Room in characters, terminator included, for one number written as a literal.
constexpr int kNumberChars = 64;

// One value read from a buffer, released when the holder goes.
class BufferValue {
 public:
  // The value is read once, here, and comparison selects which version GetItemVersion hands out:
  // AppendWhere passes 1 for its column comparisons, TimestampText passes 0. The buffer must
  // outlive the holder, since the destructor gives the value back to it.
  BufferValue(GVDataBuffer* buffer, int32_t row, int column, int comparison)
      : buffer_(buffer), row_(row), column_(column), value_(buffer->GetItemVersion(row, column, comparison)) {}
  ~BufferValue() { buffer_->ReleaseItem(row_, column_, value_); }
  // Two holders of one value would release it twice, so copying is ruled out.
  BufferValue(const BufferValue&) = delete;
  BufferValue& operator=(const BufferValue&) = delete;
  const void* get() const { return value_; }

 private:
  GVDataBuffer* buffer_;
  int32_t row_;
  int column_;
  void* value_;
};

// Encloses the text in single quotes and doubles each quote inside it, so O'Neil becomes 'O''Neil'
// and an empty text becomes ''. The text must be non-null and zero-terminated.
std::wstring quotedText(const wchar_t* text) {
  std::wstring out = L"'";
  for (const wchar_t* p = text; *p; ++p) {
    out += *p;
    if (*p == L'\'') out += L'\'';
  }
  out += L'\'';
  return out;
}

}  // namespace

// Null comes back for a null value or instance, for a type whose size is zero, and when the
// allocation fails, so a caller cannot tell a null value from a failed copy by the result alone.
void* gvUpdateCopyValue(GVInstance* instance, const void* value, int type) {
  if (!value || !instance) return nullptr;
  if (gvUpdateIsText(type)) return gvInstanceStrDup(instance, static_cast<const wchar_t*>(value));
  const size_t bytes = gvUpdateValueBytes(type);
  if (!bytes) return nullptr;
  void* block = gvInstanceAlloc(instance, bytes);
  if (block) memcpy(block, value, bytes);
  return block;
}

// Replaces the transaction's earlier message and code. A text longer than the message field is cut
// to leave room for the terminator, and without a transaction the error is dropped.
void gvUpdateSetError(KcDbTransaction* t, int32_t code, const std::wstring& text) {
  if (!t) return;
  const size_t n = std::min<size_t>(text.size(), KC_DB_MESSAGE_CHARS - 1);
  wmemcpy(t->message, text.data(), n);
  t->message[n] = L'\0';
  t->errorCode = code;
}

// Fills one bind record for one value. The record may have served an earlier row, so every field
// that depends on the value is set again, while the value buffer is replaced only when its kind
// changes or it is too small.
void gvUpdateFillBind(GVInstance* instance, KcDbBind* b, const GVColumnEntry& e, const void* value) {
  b->maxLength = e.size;
  b->subType = 0;
  int32_t hostType = 0;
  size_t bytes = 0;
  size_t textLength = 0;
  switch (e.type) {
    case GV_COL_CHAR:
    case GV_COL_TIMESTAMP:
      hostType = KC_DB_HOST_VARCHAR;
      // The whole text travels: a value is never cut to what the column declares.
      textLength = value ? wcslen(static_cast<const wchar_t*>(value)) : 0;
      // Sized for the longer of the text and the declared size, plus a terminator, so later rows
      // with shorter texts can reuse the buffer. With a size of 10, a text of 3 characters gets
      // room for 11 and a text of 25 gets room for 26.
      bytes = (std::max<size_t>(textLength, static_cast<size_t>(std::max(e.size, 1))) + 1) * sizeof(wchar_t);
      break;
    case GV_COL_NUMBER:
      hostType = KC_DB_HOST_DOUBLE;
      bytes = 72;
      break;
    case GV_COL_DATETIME:
      hostType = KC_DB_HOST_DATETIME;
      bytes = 80;
      break;
    case GV_COL_DATE:
      hostType = KC_DB_HOST_DATE;
      bytes = 80;
      break;
    case GV_COL_TIME:
      hostType = KC_DB_HOST_TIME;
      bytes = 80;
      break;
    case GV_COL_DECIMAL:
      hostType = KC_DB_HOST_DECIMAL;
      bytes = 80;
      break;
    case GV_COL_REAL:
      hostType = KC_DB_HOST_REAL;
      bytes = 72;
      break;
    case GV_COL_LONG:
      hostType = KC_DB_HOST_LONG;
      bytes = 4;
      break;
    case GV_COL_ULONG:
      hostType = KC_DB_HOST_ULONG;
      bytes = 4;
      break;
    default:
      hostType = KC_DB_HOST_VARCHAR;
      bytes = 2;
      break;
  }
  // The value buffer serves the next row too while its kind and size still fit.
  if (b->value && (b->hostType != hostType || static_cast<size_t>(b->bufferSize) < bytes)) {
    KcPoolFree(instance->pool, b->value);
    b->value = nullptr;
    if (b->secondBuffer) KcPoolFree(instance->pool, b->secondBuffer);
    b->secondBuffer = nullptr;
  }
  if (!b->value) {
    b->value = gvInstanceAlloc(instance, bytes);
    if (!b->value) throw std::bad_alloc();
    // Records what was allocated, not what the current row needs. A reused larger buffer keeps its
    // figure, so the size test stays right for the rows that follow.
    b->bufferSize = static_cast<int32_t>(bytes);
  }
  b->hostType = hostType;
  b->decimals = 0;
  b->length = 0;
  if (!value) {
    // A null is marked by the indicator alone; the buffer is still present and may hold the value
    // of an earlier row.
    b->indicator = -1;
  } else if (gvUpdateIsText(e.type)) {
    memcpy(b->value, value, (textLength + 1) * sizeof(wchar_t));
    // Counts characters without the terminator, although the copy above includes it.
    b->indicator = static_cast<int32_t>(textLength);
    b->length = static_cast<int32_t>(textLength);
    if (e.flags & GV_COLF_BINARYHEX) b->subType = KC_DB_SUBTYPE_BINARYHEX;
  } else {
    memcpy(b->value, value, gvUpdateValueBytes(e.type));
    b->indicator = 0;
    if (e.type == GV_COL_DECIMAL) b->decimals = KcDecScale(static_cast<const KcDecimal*>(value));
  }
  // Done last because the buffer size is worked out from the full column size: a text column of
  // size 20 ends with a maxLength of 19, and a size of 0 stays 0.
  if (gvUpdateIsText(e.type) && b->maxLength > 0) --b->maxLength;
}

// The records in binds_ are kept on purpose: with the counter back at 1, the next statement
// refills them from the first instead of allocating new ones.
void GVSqlUpdater::ResetStatement() {
  text_.clear();
  bindCounter_ = 1;
  form_.clear();
  formKept_ = false;
}

// Binding needs both a bind mode and the caller's consent; otherwise the value is written as a
// literal, and 0 means that failed. The value is copied into the record or the text before the
// holder releases it on return.
int GVSqlUpdater::AppendValue(GVDataBuffer* buffer, int32_t row, int column, int comparison, int bindAllowed) {
  BufferValue value(buffer, row, column, comparison);
  if (bindMode_ != GV_BIND_LITERALS && bindAllowed) {
    AddBindValue(value.get(), column);
    return 1;
  }
  return AppendLiteral(value.get(), column);
}

// Returns 0 when the value cannot be written, and in that case nothing has been appended for it. A
// null value becomes the word NULL whatever the column type.
int GVSqlUpdater::AppendLiteral(const void* value, int column) {
  if (!value) {
    AppendText(L"NULL");
    return 1;
  }
  const GVColumnEntry& e = data_->columns[column];
  KcDbTransaction* t = Transaction();
  switch (e.type) {
    case GV_COL_CHAR:
    case GV_COL_TIMESTAMP: {
      const auto* text = static_cast<const wchar_t*>(value);
      if (e.flags & GV_COLF_BINARYHEX) {
        const size_t length = wcslen(text);
        std::vector<wchar_t> result(length + 10, L'\0');  // length x 2 + 20 bytes
        t->detail.text = text;
        t->requestArg2 = nullptr;
        t->requestArg3 = result.data();
        const int ok = gvUpdateRequest(t, KC_DB_REQ_HEX_LITERAL);
        // The request fields pointed at the column's text and at the local result buffer, which
        // ends with this block, so they are cleared before either return.
        t->detail.pointer = nullptr;
        t->requestArg3 = nullptr;
        if (!ok) return 0;
        AppendText(result.data());
        return 1;
      }
      AppendText(quotedText(text));
      return 1;
    }
    case GV_COL_NUMBER:
    case GV_COL_REAL:
    case GV_COL_LONG:
    case GV_COL_ULONG: {
      double number = 0;
      float real = 0;
      if (e.type == GV_COL_NUMBER) memcpy(&number, value, sizeof number);
      // The float is kept beside its widened copy: the finite and size tests use the double, while
      // KcFormatReal gets the original float.
      if (e.type == GV_COL_REAL) {
        memcpy(&real, value, sizeof real);
        number = real;
      }
      if (e.type == GV_COL_LONG) number = *static_cast<const int32_t*>(value);
      if (e.type == GV_COL_ULONG) number = *static_cast<const uint32_t*>(value);
      // Infinity and NaN have no numeric literal, so they stop the statement with an error naming
      // the column.
      if (!isfinite(number)) {
        gvUpdateSetError(t, KC_DB_ERROR, L"A value of column " + gvUpdateNamePart(e) + L" is not a number.");
        return 0;
      }
      // The exponent format takes over only above 2147483647 in magnitude and only if one is set:
      // 2147483647 still uses the instance's format, 2147483648 does not.
      const bool large = fabs(number) > 2147483647.0 && !exponentFormat_.empty();
      const wchar_t* format = large ? exponentFormat_.data() : instance_->numberFormat;
      // Zero-filled because _snwprintf writes no terminator when its output fills the count; the
      // fallback is given one character less than the array. Its 17 significant digits are enough
      // to read the same double back.
      wchar_t text[kNumberChars] = {};
      if (e.type == GV_COL_REAL && format) KcFormatReal(text, kNumberChars, format, &real, 0);
      else if (format) KcFormatNumber(text, kNumberChars, format, number, 0);
      else _snwprintf(text, kNumberChars - 1, L"%.17g", number);
      if (!KcDbNumberText(t, text, kNumberChars, decimalSeparator_, 0, 0)) return 0;
      AppendText(text);
      return 1;
    }
    case GV_COL_DECIMAL: {
      // The conversion may fill only KC_DEC_TEXT_SIZE characters; the 8 beyond that are left for
      // KcDbDecimalText, which is told the full size.
      wchar_t text[KC_DEC_TEXT_SIZE + 8] = {};
      if (KcDecToTextN(text, KC_DEC_TEXT_SIZE, static_cast<const KcDecimal*>(value)) != KC_DEC_OK) {
        gvUpdateSetError(t, KC_DB_ERROR, L"A value of column " + gvUpdateNamePart(e) + L" is not a decimal.");
        return 0;
      }
      if (decimalText_ && !KcDbDecimalText(t, text, KC_DEC_TEXT_SIZE + 8)) return 0;
      AppendText(text);
      return 1;
    }
    case GV_COL_DATETIME:
    case GV_COL_DATE:
    case GV_COL_TIME: {
      KcDateTime moment;
      memcpy(&moment, value, sizeof moment);
      // The marks for a missing time or date go into a local copy, so the row's value is
      // untouched, and one call can write all three column types.
      if (e.type == GV_COL_DATE) moment.hour = KC_DT_NO_TIME;
      if (e.type == GV_COL_TIME) moment.year = KC_DT_NO_DATE;
      wchar_t text[80] = {};
      // The return value alone does not decide: a non-zero error code on the transaction also
      // refuses the literal.
      if (!KcDbDateTimeLiteral(t, &moment, text, 80) || t->errorCode != 0) return 0;
      AppendText(text);
      return 1;
    }
    default:
      AppendText(L"NULL");
      return 1;
  }
}

// Writes the marker and fills the matching record together. The question mark style carries no
// number, so values must be added in the order their markers stand in the statement.
void GVSqlUpdater::AddBindValue(const void* value, int column) {
  switch (bindMode_) {
    case GV_BIND_COLON:
      AppendText(L":" + std::to_wstring(bindCounter_));
      break;
    case GV_BIND_QUESTION:
      AppendChar(L'?');
      break;
    case GV_BIND_PARM:
      AppendText(L"@Parm" + std::to_wstring(bindCounter_));
      break;
    default:
      return;  // no marker style known: nothing is bound
  }
  // Markers count from 1 and the list from 0, so marker :3 uses binds_[2].
  const size_t index = static_cast<size_t>(bindCounter_ - 1);
  // A record keeps its marker's name ":n" (its place in the list) for every row.
  while (binds_.size() <= index) {
    auto* record = static_cast<KcDbBind*>(gvInstanceAlloc(instance_, sizeof(KcDbBind)));
    if (!record) throw std::bad_alloc();
    binds_.push_back(record);
    _snwprintf(record->name, 132, L":%d", static_cast<int>(binds_.size()));
  }
  KcDbBind* b = binds_[index];
  gvUpdateFillBind(instance_, b, data_->columns[column], value);
  ++bindCounter_;
}

// Makes the bind list hold just the first `used` records, since an earlier statement may have
// needed more. Records are refilled in place and binds_ only grows until FreeBindList, so an equal
// count means the same records and the list can stay.
void GVSqlUpdater::TrimBindList(size_t used) {
  used = std::min(used, binds_.size());
  if (bindList_ && bound_ == used) return;
  if (bindList_) KcListDestroy(bindList_);
  bindList_ = KcListCreate(instance_->pool, instance_->subPool);
  if (!bindList_) throw std::bad_alloc();
  for (size_t i = 0; i < used; ++i)
    if (!KcListAppend(bindList_, binds_[i])) throw std::bad_alloc();
  bound_ = used;
}

void GVSqlUpdater::FreeBindList() {
  if (bindList_) KcListDestroy(bindList_);
  bindList_ = nullptr;
  bound_ = 0;
  if (!instance_) return;
  for (KcDbBind* b : binds_) {
    if (b->value) KcPoolFree(instance_->pool, b->value);
    if (b->secondBuffer) KcPoolFree(instance_->pool, b->secondBuffer);
    KcPoolFree(instance_->pool, b);
  }
  binds_.clear();
}

// The text is copied out before the holder releases the value. isNull is needed because a null
// stamp and an empty one both give an empty string.
std::wstring GVSqlUpdater::TimestampText(GVDataBuffer* buffer, int32_t row, bool* isNull) {
  BufferValue value(buffer, row, timestampColumn_, 0);
  *isNull = value.get() == nullptr;
  return value.get() ? static_cast<const wchar_t*>(value.get()) : L"";
}

// Returns how many comparisons were written as IS NULL, or -1 when a literal could not be written,
// which leaves the statement text incomplete. With a timestamp column, or when only keys are asked
// for, it compares the key columns and then the stamp; otherwise it chooses among the writable
// columns.
int GVSqlUpdater::AppendWhere(GVDataBuffer* buffer, int32_t row) {
  AppendText(L" WHERE "sv);
  int nulls = 0;
  // A comparison of one column: "name = value " or "name IS NULL ", the value read once.
  auto compare = [&](int column) -> bool {
    AppendText(ColumnName(column));
    BufferValue value(buffer, row, column, 1);
    // The sign tells the two shapes apart: column 4 is noted as 4 with a value and as -4 when
    // null, where the text differs and no marker is used.
    NoteForm(value.get() ? column : -column);
    if (!value.get()) {
      AppendText(L" IS NULL "sv);
      ++nulls;
      return true;
    }
    AppendText(L" = "sv);
    if (bindMode_ != GV_BIND_LITERALS) AddBindValue(value.get(), column);
    else if (!AppendLiteral(value.get(), column)) return false;
    AppendChar(L' ');
    return true;
  };

  if (whereOption_ == GV_WHERE_KEY || timestampColumn_) {
    const GVKeyColumnList* keys = data_->keyColumns;
    for (uint16_t i = 0; keys && i < keys->count; ++i) {
      const int column = keys->columns[i];
      if (column < 1 || column > data_->ColumnCount()) continue;
      if (i > 0) AppendText(L"AND "sv);
      if (!compare(column)) return -1;
    }
    if (timestampColumn_) {
      KcDbTransaction* t = Transaction();
      bool isNull = false;
      const std::wstring stamp = TimestampText(buffer, row, &isNull);
      // The stamp goes into the text even when other values are bound, so it takes no marker and
      // leaves bindCounter_ alone.
      std::wstring literal = isNull ? std::wstring(L"NULL") : quoteTimestampValues_ ? quotedText(stamp.c_str()) : stamp;
      if (RequestAnswer(KC_DB_REQ_TIMESTAMP_EQUAL) == 0) {
        AppendText(L" AND tsequal(" + timestampName_ + L", " + literal + L") ");
      } else {
        const wchar_t q = t ? t->identifierDelimiter : 0;
        std::wstring name = timestampName_;
        // A name that already begins with the delimiter is left as it is, so it is not enclosed
        // twice: with a double quote as delimiter, ts becomes "ts" and "ts" stays.
        if (q && !(name.size() >= 2 && name.front() == q)) name = std::wstring(1, q) + name + std::wstring(1, q);
        AppendText(L" AND " + name);
        if (isNull) {
          AppendText(L" IS NULL ");
          ++nulls;
        } else {
          AppendText(L" = " + literal + L" ");
        }
      }
    }
    return nulls;
  }

  // The column number cannot show whether a comparison was already written, as columns may be
  // skipped: if 1 and 2 are passed over, column 3 must come without AND.
  bool first = true;
  void** record = buffer->RowAt(row);
  for (int c = 1; c <= data_->ColumnCount(); ++c) {
    const GVColumnEntry& e = data_->columns[c];
    if (!gvUpdateWritable(e)) continue;
    const bool key = (e.flags & GV_COLF_KEY) != 0;
    const bool takes = key || (whereOption_ == GV_WHERE_KEY_UPDATABLE && (e.flags & GV_COLF_UPDATABLE)) ||
                       (whereOption_ == GV_WHERE_KEY_MODIFIED && gvHasOriginalValue(record, c));
    if (!takes) continue;
    // Key columns ignore this flag, since they identify the row.
    if (!key && (e.flags & GV_COLF_NOT_IN_WHERE)) continue;
    // Unlike the flag above, this also drops key columns, but only those of the combined type;
    // separate date and time columns are still compared.
    if (e.type == GV_COL_DATETIME && omitDatetimes_) continue;
    if (!first) AppendText(L"AND "sv);
    first = false;
    if (!compare(c)) return -1;
  }
  return nulls;
}
