// Database interface: the one mapping between host types and ODBC types, for describing
// result columns, reading fetched values and binding parameters.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cwchar>
#include <optional>
#include <vector>

#include "db_internal.h"
#include "kxcommon/kc_decimal.h"

namespace kxdb {

namespace {

// The most characters a text column's fetch buffer is described with; a longer value is
// still fetched whole (ReadColumn).
constexpr SQLULEN kMaxTextChars = 32767;

// Turns a column size reported by the driver into a buffer width in characters with the terminator
// included. A size of 0 means the driver told none, and the fallback takes its place: 50 gives 51,
// 0 with a fallback of 255 gives 256, and 100000 is capped to 32768.
int32_t TextWidth(SQLULEN size, SQLULEN fallback) {
  if (size == 0) size = fallback;
  return static_cast<int32_t>(std::min(size, kMaxTextChars) + 1);
}

// Whether the last call on `stmt` cut its value (SQLSTATE 01004).
bool Truncated(SQLHSTMT stmt) {
  // The diagnostics belong to the latest call on the statement, so this has to be asked before
  // another ODBC call on the same handle replaces them.
  for (const auto& d : kxsupport::OdbcDiagnostics(SQL_HANDLE_STMT, stmt))
    if (d.state == L"01004") return true;
  return false;
}

// Reads a whole value of `ctype` (SQL_C_WCHAR or SQL_C_BINARY) in parts; nullopt on a
// driver error (left on the statement), an empty optional text with `isNull` for null.
std::optional<std::vector<unsigned char>> ReadWhole(SQLHSTMT stmt, SQLUSMALLINT number, SQLSMALLINT ctype,
                                                    bool& isNull) {
  // The driver ends each wide character part with a terminator inside the chunk, which must not
  // end up between two parts; binary parts have none and use the whole chunk.
  const size_t terminator = ctype == SQL_C_WCHAR ? sizeof(wchar_t) : 0;
  std::vector<unsigned char> bytes;
  unsigned char chunk[8192];
  isNull = false;
  while (true) {
    SQLLEN got = 0;
    const SQLRETURN rc = SQLGetData(stmt, number, ctype, chunk, sizeof(chunk), &got);
    // The driver has nothing left to give for this column. What was gathered so far, possibly
    // nothing, is the value.
    if (rc == SQL_NO_DATA) break;
    if (!OdbcSucceeded(rc)) return std::nullopt;
    if (got == SQL_NULL_DATA) {
      isNull = true;
      break;
    }
    // The length reported is what was left before this call, not what this call delivered, so a
    // length above the room means that the chunk is full and more follows. For 10000 binary bytes
    // the first call reports 10000 and yields 8192, the second reports 1808 and ends the loop.
    // With SQL_NO_TOTAL the driver does not know the length, and the chunk is taken as full.
    const size_t room = sizeof(chunk) - terminator;
    const bool more = got == SQL_NO_TOTAL || static_cast<size_t>(got) > room;
    const size_t n = more ? room : static_cast<size_t>(got);
    bytes.insert(bytes.end(), chunk, chunk + n);
    if (!more) break;
  }
  return bytes;
}

// Puts a text into the descriptor's value: its own buffer when the text fits, else the
// record's storage for long values, which the descriptor then points at.
void PutText(KcDbTransaction* t, KcDbColumn& column, void* value, std::wstring_view text) {
  // A width of 0 or less counts as 1, so that the subtraction for the terminator further down
  // cannot wrap around.
  const size_t chars = static_cast<size_t>(std::max(column.width, 1));
  auto* s = static_cast<State*>(t->state);
  if (text.size() + 1 > chars && s != nullptr && s->magic == kStateMagic) {
    // The store is keyed by the descriptor's address, so each column has one store and a later
    // long value of the same column overwrites the earlier one. The pointer handed out is good
    // until then.
    std::vector<wchar_t>& store = s->longValues[&column];
    store.assign(text.begin(), text.end());
    store.push_back(L'\0');
    // Pointer and width change together: the width must tell the room behind the pointer, because
    // the next row is measured against it. A text of 300 characters in a column of width 256 moves
    // to a store of 301; a following text of 280 fits and is written into that same store.
    column.value = store.data();
    column.width = static_cast<int32_t>(std::min<size_t>(store.size(), 0x7fffffff));
    return;
  }
  // Reached when the text fits, or when there is no valid state to keep a long value in; in the
  // latter case the text is cut to leave room for the terminator.
  const size_t n = std::min(text.size(), chars - 1);
  auto* out = static_cast<wchar_t*>(value);
  std::wmemcpy(out, text.data(), n);
  out[n] = L'\0';
}

// Formats an error message with one or two numbers; a format with a single placeholder leaves the
// second unused. _snwprintf writes no terminator when the text fills its limit, hence the one set
// by hand in the last place.
std::wstring Message(const wchar_t* format, int a, int b = 0) {
  wchar_t buffer[256];
  _snwprintf(buffer, 255, format, a, b);
  buffer[255] = L'\0';
  return buffer;
}

// Fills the host's date-time from calendar numbers: the year counts from 1900 and the month from
// 0, while the day counts from 1. 15 March 2024 becomes year 124, month 2, day 15. BindHostValue
// adds the same offsets back, so the two have to change together.
void ToDateTime(KcDateTime& out, int year, int month, int day, int hour, int minute, int second, int32_t microseconds) {
  out.microseconds = microseconds;
  out.year = static_cast<int16_t>(year - 1900);
  out.month = static_cast<uint8_t>(month - 1);
  out.day = static_cast<uint8_t>(day);
  out.hour = static_cast<uint8_t>(hour);
  out.minute = static_cast<uint8_t>(minute);
  out.second = static_cast<uint8_t>(second);
  out.reserved = 0;
}

// A time of day as a driver writes it: H:MM[:SS[.fraction]], after a date and a blank or
// "T" when the value holds one, anything after it (a zone) ignored; the fraction to
// microseconds, rounded down.
bool ParseTimeText(const wchar_t* text, int* hour, int* minute, int* second, int32_t* microseconds) {
  const wchar_t* p = text;
  while (*p == L' ') ++p;
  // A dash before the first colon belongs to a date, and the time starts after the blank or "T"
  // that follows it. In "2024-03-15 10:20:30" reading starts at "10"; in "10:20:30-05:00" the dash
  // comes after the colon, is part of the zone, and nothing is skipped.
  const wchar_t* dash = wcschr(p, L'-');
  const wchar_t* colon = wcschr(p, L':');
  if (dash && colon && dash < colon)
    if (const wchar_t* gap = wcspbrk(dash, L" T"); gap && gap < colon) p = gap + 1;
  // Reads up to `most` digits and moves `p` past them; false when there is not a single digit. No
  // sign is accepted, so the results cannot be negative.
  auto number = [&p](int* out, int most) {
    int digits = 0, value = 0;
    for (; digits < most && *p >= L'0' && *p <= L'9'; ++digits, ++p) value = value * 10 + (*p - L'0');
    *out = value;
    return digits > 0;
  };
  *second = 0;
  *microseconds = 0;
  if (!number(hour, 2) || *p != L':') return false;
  ++p;
  if (!number(minute, 2)) return false;
  if (*p == L':') {
    ++p;
    if (!number(second, 2)) return false;
    if (*p == L'.') {
      ++p;
      // Each digit counts a tenth of the one before. ".5" gives 500000, and ".1234567" gives
      // 123456, because the scale has reached 0 by the seventh digit.
      int32_t scale = 100000;
      for (; *p >= L'0' && *p <= L'9'; ++p, scale /= 10) *microseconds += scale * (*p - L'0');
    }
  }
  // Only upper limits need a check here. "24:00:00" and a leap second of 60 are refused.
  return *hour < 24 && *minute < 60 && *second < 60;
}

// The kind of date-time read: 7 date, 8 time, 9 timestamp.
int DateTimeKind(int32_t hostType, int32_t sqlType) {
  // The column's SQL type decides before the host type, so a DATE column delivered to a date-time
  // host is fetched as a date and gets midnight as its time. The host type counts only when the
  // SQL type is no date or time at all.
  switch (sqlType) {
    case SQL_TYPE_DATE:
    case SQL_DATE:
      return KC_DB_HOST_DATE;
    case SQL_TYPE_TIME:
    case SQL_TIME:
      return KC_DB_HOST_TIME;
    case SQL_TYPE_TIMESTAMP:
    case SQL_TIMESTAMP:
      return KC_DB_HOST_DATETIME;
    default:
      return hostType;
  }
}

}  // namespace

// Host types whose values are wide character text. A decimal passed as text is not among them, so
// callers test for that themselves, and ReadColumn treats the timestamp apart from the others.
bool IsTextHost(int32_t hostType) {
  return hostType == KC_DB_HOST_CHAR || hostType == KC_DB_HOST_VARCHAR || hostType == KC_DB_HOST_LONGTEXT ||
         hostType == KC_DB_HOST_TIMESTAMP;
}

// SQL types whose values ReadColumn fetches as raw bytes when the host takes text.
bool IsBinarySql(SQLSMALLINT sqlType) {
  return sqlType == SQL_BINARY || sqlType == SQL_VARBINARY || sqlType == SQL_LONGVARBINARY;
}

// Chooses how a result column is presented to the host. For text types the width is a number of
// characters with the terminator; the type picked here also decides which branch of ReadColumn
// fetches the value, so a new type needs a branch there.
SqlColumnType HostTypeForSql(SQLSMALLINT sqlType, SQLULEN size, SQLSMALLINT /*scale*/) {
  constexpr int32_t kLeft = 23, kRight = 24;
  switch (sqlType) {
    case SQL_CHAR:
    case SQL_WCHAR:
      return {KC_DB_HOST_CHAR, TextWidth(size, 1), 0, kLeft, 0};
    case SQL_VARCHAR:
    case SQL_WVARCHAR:
      return {KC_DB_HOST_VARCHAR, TextWidth(size, 255), 0, kLeft, 0};
    case SQL_LONGVARCHAR:
    case SQL_WLONGVARCHAR:
      return {KC_DB_HOST_LONGTEXT, TextWidth(size, kMaxTextChars), 0, kLeft, 0};
    case SQL_BINARY:
    case SQL_VARBINARY:
    case SQL_LONGVARBINARY: {
      // Binary data travels as "0x" and two hex digits per byte.
      const SQLULEN bytes = std::min<SQLULEN>(size == 0 ? 8000 : size, (kMaxTextChars - 2) / 2);
      // The 3 covers "0x" and the terminator: 16 bytes need 35 characters. The byte count is
      // capped at 16382, which gives 32767 characters, and an unknown size is taken as 8000 bytes,
      // or 16003 characters.
      return {KC_DB_HOST_LONGTEXT, static_cast<int32_t>(bytes * 2 + 3), KC_DB_SUBTYPE_BINARYHEX, kLeft, 0};
    }
    // The 16 is the size of the host's decimal, the same length ReadColumn reports for it.
    case SQL_DECIMAL:
    case SQL_NUMERIC:
      return {KC_DB_HOST_DECIMAL, 16, 0, kRight, 0};
    case SQL_INTEGER:
      return {KC_DB_HOST_INTEGER, 4, 0, kRight, 0};
    case SQL_SMALLINT:
      return {KC_DB_HOST_SMALLINT, 4, 0, kRight, 0};
    case SQL_TINYINT:
    case SQL_BIT:
      return {KC_DB_HOST_TINYINT, 4, 0, kRight, 0};
    // 64-bit integers travel in the host's decimal format, not as a native integer, which is why
    // ReadColumn and BindHostValue handle them together with decimals.
    case SQL_BIGINT:
      return {KC_DB_HOST_BIGINT, 16, 0, kRight, 0};
    case SQL_REAL:
      return {KC_DB_HOST_REAL, 4, 0, kRight, 0};
    case SQL_FLOAT:
    case SQL_DOUBLE:
      return {KC_DB_HOST_DOUBLE, 8, 0, kRight, 0};
    // The three date-time kinds share one 12-byte structure and differ in which of its parts carry
    // a meaning.
    case SQL_TYPE_DATE:
    case SQL_DATE:
      return {KC_DB_HOST_DATE, 12, 0, kLeft, 0};
    case SQL_TYPE_TIME:
    case SQL_TIME:
      return {KC_DB_HOST_TIME, 12, 0, kLeft, 0};
    case SQL_TYPE_TIMESTAMP:
    case SQL_TIMESTAMP:
      return {KC_DB_HOST_DATETIME, 12, 0, kLeft, 0};
    default:  // GUIDs, intervals and the drivers' own types are read as text
      return {KC_DB_HOST_VARCHAR, TextWidth(size, 255), 0, kLeft, 0};
  }
}

// Fetches one column of the current row into the host's buffer, converting by the host type. It
// returns false with the error set on the transaction; on success the indicator gets -1 for null,
// else the length, in characters for text and in bytes for the other types.
bool ReadColumn(KcDbTransaction* t, SQLHSTMT stmt, SQLUSMALLINT number, KcDbColumn& column) {
  int32_t* indicator = column.buffer;
  // Without a pointer of its own the value lies directly behind the 4-byte indicator. PutText may
  // later set that pointer to a long-value store, and from then on it takes precedence.
  void* value = column.value != nullptr ? column.value : (indicator != nullptr ? indicator + 1 : nullptr);
  if (value == nullptr) return true;  // not bound: the value is dropped
  SQLLEN got = 0;
  SQLRETURN rc = SQL_SUCCESS;
  bool isNull = false;
  auto failed = [&] {
    SetOdbcError(t, SQL_HANDLE_STMT, stmt);
    return false;
  };
  // A value the driver cut and that cannot be read again in full.
  auto cut = [&] {
    SetError(t, KC_DB_ERROR, Message(L"The value of result column %d does not fit its buffer.", number));
    return false;
  };
  const int32_t host = column.hostType;
  // Binary is recognised by the column's SQL type or by the subtype the host asked for; either is
  // enough.
  const bool binary = IsBinarySql(static_cast<SQLSMALLINT>(column.sqlType)) ||
                      column.subType == KC_DB_SUBTYPE_BINARYHEX || column.subType == -2;
  if (binary && IsTextHost(host) && host != KC_DB_HOST_TIMESTAMP) {
    // The bytes, all of them, shown as "0x..." hex text.
    auto bytes = ReadWhole(stmt, number, SQL_C_BINARY, isNull);
    if (!bytes) return failed();
    if (!isNull) {
      // Two digits per byte after the "0x": 3 bytes make a text of 8 characters, and that is the
      // length reported. For a null the value buffer stays as it was.
      const std::wstring hex = HexText(bytes->data(), bytes->size());
      PutText(t, column, value, hex);
      got = static_cast<SQLLEN>(hex.size());
    }
  } else if (host == KC_DB_HOST_CHAR || host == KC_DB_HOST_VARCHAR || host == KC_DB_HOST_LONGTEXT) {
    // Most texts fit a short buffer on the stack, read without a block of their own; a
    // longer one is read on in chunks after what the first call gave.
    wchar_t first[256];
    std::optional<std::vector<unsigned char>> bytes;
    std::wstring_view text;
    rc = SQLGetData(stmt, number, SQL_C_WCHAR, first, sizeof(first), &got);
    if (rc != SQL_NO_DATA && !OdbcSucceeded(rc)) return failed();
    // The last place in the short buffer belongs to the terminator, so 255 characters fit and a
    // value of that length still needs only one call.
    const size_t room = sizeof(first) - sizeof(wchar_t);
    if (rc == SQL_NO_DATA) {
      got = 0;
    } else if (got == SQL_NULL_DATA) {
      isNull = true;
    } else if (got != SQL_NO_TOTAL && static_cast<size_t>(got) <= room) {
      text = std::wstring_view(first, static_cast<size_t>(got) / sizeof(wchar_t));
    } else {
      // A further SQLGetData on the same column goes on where the last one stopped, so this yields
      // only the rest. Of 1000 characters the first call gave 255 and this gives the other 745,
      // put together below in that order.
      bytes = ReadWhole(stmt, number, SQL_C_WCHAR, isNull);
      if (!bytes) return failed();
      // The first call already showed that the value is not null, so whatever the read of the rest
      // found must not turn it into one.
      isNull = false;
      const auto* head = reinterpret_cast<const unsigned char*>(first);
      bytes->insert(bytes->begin(), head, head + room);
      text = std::wstring_view(reinterpret_cast<const wchar_t*>(bytes->data()), bytes->size() / sizeof(wchar_t));
    }
    if (!isNull) {
      // The text ends at its first null character, should the driver deliver any. From here on the
      // length counts characters, no longer bytes.
      text = text.substr(0, wcsnlen(text.data(), text.size()));
      PutText(t, column, value, text);
      got = static_cast<SQLLEN>(text.size());
    }
  } else if (host == KC_DB_HOST_TIMESTAMP || host == KC_DB_HOST_INTEGER) {
    // Short texts of a known size.
    const SQLLEN capacity = host == KC_DB_HOST_INTEGER ? 80 : 64;
    auto* text = static_cast<wchar_t*>(value);
    rc = SQLGetData(stmt, number, SQL_C_WCHAR, text, capacity, &got);
    if (rc == SQL_NO_DATA) {
      text[0] = L'\0';
      got = 0;
    } else if (!OdbcSucceeded(rc)) {
      return failed();
    } else if (rc == SQL_SUCCESS_WITH_INFO && Truncated(stmt)) {
      return cut();
    }
    isNull = got == SQL_NULL_DATA;
    text[capacity / 2 - 1] = L'\0';
    got = isNull ? 0 : static_cast<SQLLEN>(wcsnlen(text, static_cast<size_t>(capacity / 2)));
  } else if (host == KC_DB_HOST_DECIMAL || host == KC_DB_HOST_BIGINT) {
    // Decimals and 64-bit integers are fetched as text and parsed, which keeps every digit; a trip
    // through a double would round beyond about 15 digits.
    wchar_t text[80] = {};
    rc = SQLGetData(stmt, number, SQL_C_WCHAR, text, sizeof(text), &got);
    if (!OdbcSucceeded(rc)) return failed();
    // Success with information can be a harmless warning, so the diagnostics are searched for the
    // one that means a cut value. A number with digits missing would still parse, only to a wrong
    // value.
    if (rc == SQL_SUCCESS_WITH_INFO && Truncated(stmt)) return cut();
    isNull = got == SQL_NULL_DATA;
    if (!isNull && KcDecFromText(static_cast<KcDecimal*>(value), text) != KC_DEC_OK) {
      SetError(t, KC_DB_ERROR, Message(L"The value of result column %d is not a decimal number.", number));
      return false;
    }
    got = 16;
  } else if (host == KC_DB_HOST_DATE || host == KC_DB_HOST_TIME || host == KC_DB_HOST_DATETIME) {
    auto& out = *static_cast<KcDateTime*>(value);
    // Each case leaves the structure untouched for a null and leaves `rc` and `got` for the common
    // checks after the switch, so a new case has to set both.
    switch (DateTimeKind(host, column.sqlType)) {
      case KC_DB_HOST_DATE: {
        SQL_DATE_STRUCT d{};
        rc = SQLGetData(stmt, number, SQL_C_TYPE_DATE, &d, sizeof(d), &got);
        if (OdbcSucceeded(rc) && got != SQL_NULL_DATA) ToDateTime(out, d.year, d.month, d.day, 0, 0, 0, 0);
        break;
      }
      case KC_DB_HOST_TIME: {
        // Read as text: the time structure of the interface has no fraction of a second.
        wchar_t text[64] = {};
        rc = SQLGetData(stmt, number, SQL_C_WCHAR, text, sizeof(text), &got);
        if (OdbcSucceeded(rc) && got != SQL_NULL_DATA) {
          text[63] = L'\0';
          int hour = 0, minute = 0, second = 0;
          int32_t microseconds = 0;
          if (!ParseTimeText(text, &hour, &minute, &second, &microseconds)) {
            SetError(t, KC_DB_ERROR, Message(L"The value of result column %d is not a time.", number));
            return false;
          }
          // A time alone is stored with 1 January 1900 as its date, which is year 0, month 0, day
          // 1 in the host's form. StoreOutputs does the same.
          ToDateTime(out, 1900, 1, 1, hour, minute, second, microseconds);
        }
        break;
      }
      default: {
        SQL_TIMESTAMP_STRUCT ts{};
        // The fraction comes in nanoseconds and the host keeps microseconds, so 123456789 becomes
        // 123456.
        rc = SQLGetData(stmt, number, SQL_C_TYPE_TIMESTAMP, &ts, sizeof(ts), &got);
        if (OdbcSucceeded(rc) && got != SQL_NULL_DATA)
          ToDateTime(out, ts.year, ts.month, ts.day, ts.hour, ts.minute, ts.second,
                     static_cast<int32_t>(ts.fraction / 1000));
        break;
      }
    }
    if (!OdbcSucceeded(rc)) return failed();
    isNull = got == SQL_NULL_DATA;
    got = 12;
  } else {
    SQLSMALLINT ctype = 0;
    // Four bytes suit all the types below except the double, which sets its own size. SMALLINT and
    // TINYINT are fetched as full 32-bit integers, so their buffers need 4 bytes as well.
    SQLLEN size = 4;
    switch (host) {
      case KC_DB_HOST_DOUBLE:
      case KC_DB_HOST_RETURN:
        ctype = SQL_C_DOUBLE;
        size = 8;
        break;
      case KC_DB_HOST_REAL:
        ctype = SQL_C_FLOAT;
        break;
      case KC_DB_HOST_ULONG:
        ctype = SQL_C_ULONG;
        break;
      case KC_DB_HOST_LONG:
      case KC_DB_HOST_SMALLINT:
      case KC_DB_HOST_TINYINT:
        ctype = SQL_C_SLONG;
        break;
      default:
        SetError(t, KC_DB_ERROR, Message(L"Result column %d has the unknown host type %d.", number, host));
        return false;
    }
    rc = SQLGetData(stmt, number, ctype, value, size, &got);
    if (!OdbcSucceeded(rc)) return failed();
    isNull = got == SQL_NULL_DATA;
    got = size;
  }
  // Without an indicator the caller cannot tell a null from a value, since a null does not change
  // the indicator's neighbour in a defined way for every type.
  if (indicator != nullptr) *indicator = isNull ? -1 : static_cast<int32_t>(got);
  return true;
}

// Copies a host value into the parameter's own slot and binds that slot, so the host's value need
// not outlive the call. A later value with the same description only refreshes the slot, and the
// call to the driver is left out. A null pointer counts as a null value.
bool BindHostValue(KcDbTransaction* t, State& s, SQLUSMALLINT number, SQLSMALLINT direction, int32_t hostType,
                   int32_t subType, const void* value, int32_t textLength, int32_t bufferBytes, int32_t decimals,
                   bool isNull, bool decimalAsText, KcDbProcArg* procArg) {
  if (value == nullptr) isNull = true;
  while (s.params.size() < number) s.params.emplace_back();
  ParamSlot& slot = s.params[number - 1];
  // Only parameters that bring something back remember their argument; StoreOutputs passes over
  // slots without one.
  slot.procArg = direction != SQL_PARAM_INPUT ? procArg : nullptr;
  const bool output = direction != SQL_PARAM_INPUT;
  SQLSMALLINT ctype = 0, sqltype = 0;
  SQLULEN columnSize = 0;
  SQLSMALLINT digits = 0;
  // At least `n` zeroed bytes; the buffer the parameter is bound to stays when it holds them.
  auto room = [&](size_t n) {
    if (slot.data.size() < n) slot.data.assign(n, 0);
    else std::fill(slot.data.begin(), slot.data.end(), 0);
  };
  // The floor of 16 bytes lets short values of different lengths share one buffer, so its address
  // and size, and with them the binding, stay the same.
  auto bytes_for = [&](size_t n) { room(std::max<size_t>(n, 16)); };
  auto fail = [&](const std::wstring& message) {
    SetError(t, KC_DB_ERROR, message);
    return false;
  };

  if (IsTextHost(hostType) || (hostType == KC_DB_HOST_DECIMAL && decimalAsText)) {
    const auto* text = static_cast<const wchar_t*>(value);
    size_t n = 0;
    if (!isNull) {
      // A positive length is an upper limit and the text still ends at an earlier terminator; with
      // 0 or less the terminator alone decides.
      const size_t limit = textLength > 0 ? static_cast<size_t>(textLength) : static_cast<size_t>(-1);
      n = wcsnlen(text, limit == static_cast<size_t>(-1) ? 0x7fffffff : limit);
    }
    if (subType == KC_DB_SUBTYPE_BINARYHEX) {
      std::vector<unsigned char> data;
      if (!isNull) {
        auto parsed = ParseHex(std::wstring_view(text, n));
        if (!parsed) return fail(Message(L"Parameter %d is not hexadecimal binary data.", number));
        data = std::move(*parsed);
      }
      room(std::max<size_t>(data.size(), 1));
      if (!data.empty()) std::memcpy(slot.data.data(), data.data(), data.size());
      slot.indicator = isNull ? SQL_NULL_DATA : static_cast<SQLLEN>(data.size());
      ctype = SQL_C_BINARY;
      sqltype = SQL_VARBINARY;
      columnSize = std::max<size_t>(data.size(), 1);
    } else {
      // Sizes here are in bytes at 2 per character. The input "abc" needs 8, while an output
      // parameter gets at least the host's buffer size, because the driver writes the result into
      // this same buffer.
      const size_t capacity = std::max<size_t>((n + 1) * 2, output ? static_cast<size_t>(std::max(bufferBytes, 2)) : 0);
      bytes_for(capacity);
      if (!isNull) std::memcpy(slot.data.data(), text, n * 2);
      slot.indicator = isNull ? SQL_NULL_DATA : static_cast<SQLLEN>(n * 2);
      ctype = SQL_C_WCHAR;
      sqltype = hostType == KC_DB_HOST_LONGTEXT  ? SQL_WLONGVARCHAR
                : hostType == KC_DB_HOST_DECIMAL ? SQL_DECIMAL
                                                 : SQL_WVARCHAR;
      // The column size counts characters, not bytes, and is at least 1 even for an empty text. An
      // output of 200 bytes is declared with 100 characters.
      columnSize = std::max<size_t>(output ? capacity / 2 : n, 1);
      if (hostType == KC_DB_HOST_DECIMAL) {
        columnSize = 38;
        digits = static_cast<SQLSMALLINT>(std::clamp(decimals, 0, 28));
      }
    }
  } else {
    switch (hostType) {
      case KC_DB_HOST_DOUBLE:
      case KC_DB_HOST_RETURN: {
        bytes_for(8);
        if (!isNull) {
          // The value is copied byte by byte, so the host's pointer needs no particular alignment.
          // Infinities and NaN are refused here, before anything is bound.
          double d = 0;
          std::memcpy(&d, value, 8);
          if (!std::isfinite(d)) return fail(Message(L"Parameter %d is not a number.", number));
          std::memcpy(slot.data.data(), &d, 8);
        }
        ctype = SQL_C_DOUBLE;
        sqltype = SQL_DOUBLE;
        columnSize = 15;
        break;
      }
      case KC_DB_HOST_REAL: {
        bytes_for(4);
        if (!isNull) {
          float f = 0;
          std::memcpy(&f, value, 4);
          if (!std::isfinite(f)) return fail(Message(L"Parameter %d is not a number.", number));
          std::memcpy(slot.data.data(), &f, 4);
        }
        ctype = SQL_C_FLOAT;
        sqltype = SQL_REAL;
        columnSize = 7;
        break;
      }
      case KC_DB_HOST_INTEGER:
      case KC_DB_HOST_LONG:
      case KC_DB_HOST_SMALLINT:
      case KC_DB_HOST_TINYINT:
        bytes_for(4);
        if (!isNull) std::memcpy(slot.data.data(), value, 4);
        ctype = SQL_C_SLONG;
        sqltype = SQL_INTEGER;
        columnSize = 10;
        break;
      // An unsigned 32-bit value can reach 4294967295, above the 2147483647 of an SQL INTEGER, so
      // it is declared as BIGINT.
      case KC_DB_HOST_ULONG:
        bytes_for(4);
        if (!isNull) std::memcpy(slot.data.data(), value, 4);
        ctype = SQL_C_ULONG;
        sqltype = SQL_BIGINT;
        columnSize = 19;
        break;
      case KC_DB_HOST_DECIMAL:
      case KC_DB_HOST_BIGINT: {
        wchar_t text[KC_DEC_TEXT_SIZE] = {};
        if (!isNull) {
          KcDecimal dec;
          std::memcpy(&dec, value, sizeof(dec));
          // A decimal can be null by its own content even though the pointer is valid; it is then
          // sent as an SQL null.
          if (KcDecIsNull(&dec)) {
            isNull = true;
          } else if (KcDecToTextN(text, KC_DEC_TEXT_SIZE, &dec) != KC_DEC_OK) {
            return fail(Message(L"Parameter %d is not a decimal number.", number));
          }
          if (!isNull) digits = static_cast<SQLSMALLINT>(KcDecScale(&dec));
        }
        const size_t n = wcslen(text);
        bytes_for(std::max<size_t>((n + 1) * 2, output ? static_cast<size_t>(std::max(bufferBytes, 2)) : 0));
        std::memcpy(slot.data.data(), text, n * 2);
        ctype = SQL_C_WCHAR;
        sqltype = SQL_DECIMAL;
        columnSize = 38;
        // A null has no scale of its own, so the caller's number of decimals is used, held between
        // 0 and 28.
        if (isNull) digits = static_cast<SQLSMALLINT>(std::clamp(decimals, 0, 28));
        slot.indicator = isNull ? SQL_NULL_DATA : static_cast<SQLLEN>(n * 2);
        break;
      }
      case KC_DB_HOST_DATE:
      case KC_DB_HOST_TIME:
      case KC_DB_HOST_DATETIME: {
        KcDateTime v{};
        if (!isNull) {
          std::memcpy(&v, value, sizeof(v));
          const int kind = hostType == KC_DB_HOST_DATE   ? KC_DT_KIND_DATE
                           : hostType == KC_DB_HOST_TIME ? KC_DT_KIND_TIME
                                                         : 0;
          if (KcDateTimeCheck(&v, nullptr, kind, 0) != KC_DT_OK)
            return fail(Message(L"Parameter %d is not a valid date or time.", number));
        }
        // A date-time value may carry only a date or only a time. The missing part is filled in
        // below: 1 January 1900 for the date, midnight for the time, so 14:30 alone is sent as
        // 1900-01-01 14:30:00.
        const bool hasDate = v.year != KC_DT_NO_DATE;
        const bool hasTime = v.hour != KC_DT_NO_TIME;
        if (hostType == KC_DB_HOST_DATE) {
          SQL_DATE_STRUCT d{};
          if (!isNull) d = {static_cast<SQLSMALLINT>(v.year + 1900), static_cast<SQLUSMALLINT>(v.month + 1), v.day};
          room(sizeof(d));
          std::memcpy(slot.data.data(), &d, sizeof(d));
          ctype = SQL_C_TYPE_DATE;
          sqltype = SQL_TYPE_DATE;
          columnSize = 10;
        } else if (hostType == KC_DB_HOST_TIME) {
          // This structure holds whole seconds, so the microseconds of the host's value are not
          // sent.
          SQL_TIME_STRUCT tm{};
          if (!isNull) tm = {v.hour, v.minute, v.second};
          room(sizeof(tm));
          std::memcpy(slot.data.data(), &tm, sizeof(tm));
          ctype = SQL_C_TYPE_TIME;
          sqltype = SQL_TYPE_TIME;
          columnSize = 8;
        } else if (s.connection->dialect == Dialect::SQLite) {
          // SQLite compares date-times as the texts it keeps; its driver would write a
          // bound timestamp with a padded ".000" that matches none of them.
          std::wstring text;
          if (!isNull) {
            KcDateTime whole = v;
            if (!hasDate) whole.year = 0, whole.month = 0, whole.day = 1;
            if (!hasTime) whole.hour = 0, whole.minute = 0, whole.second = 0, whole.microseconds = 0;
            text = DateTimeText(whole);
          }
          room((text.size() + 1) * sizeof(wchar_t));
          std::memcpy(slot.data.data(), text.c_str(), text.size() * sizeof(wchar_t));
          // Texts set their own length, since the buffer may be larger than the text. For a null
          // this gives 0, and the common check after the branches replaces it with the null mark.
          slot.indicator = static_cast<SQLLEN>(text.size() * sizeof(wchar_t));
          ctype = SQL_C_WCHAR;
          sqltype = SQL_WVARCHAR;
          columnSize = std::max<size_t>(text.size(), 1);
        } else {
          SQL_TIMESTAMP_STRUCT ts{};
          if (!isNull) {
            ts.year = static_cast<SQLSMALLINT>(hasDate ? v.year + 1900 : 1900);
            ts.month = static_cast<SQLUSMALLINT>(hasDate ? v.month + 1 : 1);
            ts.day = static_cast<SQLUSMALLINT>(hasDate ? v.day : 1);
            if (hasTime) {
              ts.hour = v.hour;
              ts.minute = v.minute;
              ts.second = v.second;
              ts.fraction = static_cast<SQLUINTEGER>(v.microseconds) * 1000u;
            }
          }
          room(sizeof(ts));
          std::memcpy(slot.data.data(), &ts, sizeof(ts));
          ctype = SQL_C_TYPE_TIMESTAMP;
          sqltype = SQL_TYPE_TIMESTAMP;
          // 26 is the length of "yyyy-mm-dd hh:mm:ss.ffffff", and the 6 digits match the
          // microseconds that the host's value holds.
          columnSize = 26;
          digits = 6;
        }
        break;
      }
      default:
        return fail(Message(L"Parameter %d has the unknown host type %d.", number, hostType));
    }
    if (ctype != SQL_C_WCHAR) slot.indicator = isNull ? SQL_NULL_DATA : static_cast<SQLLEN>(slot.data.size());
  }
  // Has the last word over the lengths set in the branches, including the case where the null was
  // found only inside the decimal.
  if (isNull) slot.indicator = SQL_NULL_DATA;
  const bool sameKind = slot.bound && slot.direction == direction && slot.ctype == ctype && slot.sqlType == sqltype;
  // A varying text keeps the largest size it was bound with: the driver reads a shorter
  // one by its length. Binary data is bound with its own size (the SQLite driver sends
  // as many bytes as the size tells).
  if (sameKind && !output && ctype == SQL_C_WCHAR) columnSize = std::max(columnSize, slot.columnSize);
  const auto bufferLength = static_cast<SQLLEN>(slot.data.size());
  // The buffer's address is compared too, because a larger value may have moved it and the driver
  // would go on reading the old place. The indicator may differ freely: the driver reads it
  // through its address when the statement runs.
  if (sameKind && slot.columnSize == columnSize && slot.digits == digits && slot.buffer == slot.data.data() &&
      slot.bufferLength == bufferLength)
    return true;  // bound so already: the driver reads the new value from the buffer
  // Cleared before the call, so that after a failure the next value is bound anew and not taken
  // for bound already.
  slot.bound = false;
  // The driver keeps the addresses of the buffer and the indicator until the statement runs, so
  // both must stay in place until then.
  const SQLRETURN rc = SQLBindParameter(s.stmt.get(), number, direction, ctype, sqltype, columnSize, digits,
                                        slot.data.data(), bufferLength, &slot.indicator);
  if (!OdbcSucceeded(rc)) {
    SetOdbcError(t, SQL_HANDLE_STMT, s.stmt.get());
    return false;
  }
  slot.bound = true;
  slot.direction = direction;
  slot.ctype = ctype;
  slot.sqlType = sqltype;
  slot.columnSize = columnSize;
  slot.digits = digits;
  slot.buffer = slot.data.data();
  slot.bufferLength = bufferLength;
  return true;
}

// Copies what the driver left in the bound slots back to the procedure's arguments. It makes sense
// only after the statement has run and the driver has delivered its output parameters, and the
// arguments given to BindHostValue must still exist.
void StoreOutputs(State& s) {
  for (ParamSlot& slot : s.params) {
    KcDbProcArg* arg = slot.procArg;
    if (arg == nullptr || arg->value == nullptr) continue;
    // For a null only the indicator tells the result; the argument's value keeps its former
    // content.
    if (slot.indicator == SQL_NULL_DATA) {
      arg->indicator = -1;
      continue;
    }
    arg->indicator = 0;
    const size_t room = static_cast<size_t>(std::max(arg->length, 0));
    if (IsTextHost(arg->hostType) || (arg->hostType == KC_DB_HOST_DECIMAL && arg->decimalAsText)) {
      // Not even a terminator fits, so nothing is written.
      if (room < 2) continue;
      const size_t written = slot.indicator > 0 ? static_cast<size_t>(slot.indicator) / 2 : 0;
      // The smallest of three limits counts: what the driver reported, what the slot holds, and
      // the host's room less the terminator. With 50 characters returned and a host buffer of 40
      // bytes, 19 are copied.
      const size_t chars = std::min({written, slot.data.size() / 2, room / 2 - 1});
      auto* out = static_cast<wchar_t*>(arg->value);
      std::memcpy(out, slot.data.data(), chars * 2);
      out[chars] = L'\0';
    } else if (arg->hostType == KC_DB_HOST_DATE || arg->hostType == KC_DB_HOST_TIME ||
               arg->hostType == KC_DB_HOST_DATETIME) {
      KcDateTime v{};
      if (arg->hostType == KC_DB_HOST_DATE) {
        SQL_DATE_STRUCT d;
        std::memcpy(&d, slot.data.data(), sizeof(d));
        ToDateTime(v, d.year, d.month, d.day, 0, 0, 0, 0);
      } else if (arg->hostType == KC_DB_HOST_TIME) {
        SQL_TIME_STRUCT tm;
        std::memcpy(&tm, slot.data.data(), sizeof(tm));
        ToDateTime(v, 1900, 1, 1, tm.hour, tm.minute, tm.second, 0);
      } else {
        SQL_TIMESTAMP_STRUCT ts;
        std::memcpy(&ts, slot.data.data(), sizeof(ts));
        ToDateTime(v, ts.year, ts.month, ts.day, ts.hour, ts.minute, ts.second,
                   static_cast<int32_t>(ts.fraction / 1000));
      }
      // A length of 0 is taken as not stated and the structure is written in full; a stated length
      // that is too small leaves the value alone.
      if (room >= sizeof(v) || room == 0) std::memcpy(arg->value, &v, sizeof(v));
    } else if (arg->hostType == KC_DB_HOST_DECIMAL) {
      KcDecimal dec;
      std::wstring text(reinterpret_cast<const wchar_t*>(slot.data.data()), slot.data.size() / 2);
      // The slot is often larger than the number in it, so the text is cut at the first null
      // character before it is parsed.
      text.resize(wcsnlen(text.c_str(), text.size()));
      if (KcDecFromText(&dec, text.c_str()) == KC_DEC_OK) std::memcpy(arg->value, &dec, sizeof(dec));
      else arg->indicator = -1;
    } else {
      const size_t n = std::min<size_t>(slot.data.size(), arg->hostType == KC_DB_HOST_DOUBLE ? 8 : 4);
      std::memcpy(arg->value, slot.data.data(), n);
    }
  }
}

}  // namespace kxdb
