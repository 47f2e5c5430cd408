// The blob statements: one binary column of one row read or written whole, in chunks
// (SQLGetData, SQLPutData), with the row's condition bound rather than written in.
#include <cstring>
#include <string>
#include <vector>

#include "db_internal.h"
#include "kxcommon/kc_pool.h"

namespace kxdb {
namespace {

constexpr size_t kChunk = 64 * 1024;
constexpr int kNameChars = 500;

// The name as the database takes it: KcDbQuoteName's form, or the name itself when no
// quoting is needed.
bool QuotedName(KcDbTransaction* t, const wchar_t* name, std::wstring* out) {
  if (name == nullptr || *name == L'\0') {
    SetError(t, KC_DB_ERROR, L"A blob statement needs a table and a column name.");
    return false;
  }
  wchar_t buffer[kNameChars] = {};
  if (!KcDbQuoteName(t, name, buffer, kNameChars)) return false;
  *out = buffer[0] != L'\0' ? buffer : name;
  return true;
}

// A condition the statement may carry: not empty, and no ";" outside quoted text or
// names, so that it cannot end the statement and start another.
bool SafeCondition(KcDbTransaction* t, const wchar_t* where) {
  if (where == nullptr || *where == L'\0') {
    SetError(t, KC_DB_ERROR, L"A blob statement needs the condition of its row.");
    return false;
  }
  wchar_t quote = 0;
  for (const wchar_t* p = where; *p != L'\0'; ++p) {
    if (quote != 0) {
      if (*p == quote) quote = 0;  // a doubled quote closes and opens again
    } else if (*p == L'\'' || *p == L'"') {
      quote = *p;
    } else if (*p == L';') {
      SetError(t, KC_DB_ERROR, L"The condition of a blob statement holds a \";\" outside quotes.");
      return false;
    }
  }
  if (quote != 0) {
    SetError(t, KC_DB_ERROR, L"The condition of a blob statement has an unclosed quote.");
    return false;
  }
  return true;
}

// Binds the condition's values from parameter `first` on.
bool BindCondition(KcDbTransaction* t, State& s, KCLIST binds, SQLUSMALLINT first) {
  SQLUSMALLINT number = first;
  for (void* item = binds ? KcListFirst(binds) : nullptr; item != nullptr; item = KcListNext(binds), ++number) {
    const auto* b = static_cast<const KcDbBind*>(item);
    const int32_t length = b->length > 0 ? b->length : b->indicator;
    if (!BindHostValue(t, s, number, SQL_PARAM_INPUT, b->hostType, b->subType, b->value, length, b->bufferSize,
                       b->decimals, b->indicator < 0, false, nullptr))
      return false;
  }
  SQLSMALLINT markers = 0;
  const int bound = number - 1;
  if (OdbcSucceeded(SQLNumParams(s.stmt.get(), &markers)) && markers != bound) {
    SetError(t, KC_DB_ERROR, L"The blob statement's parameter markers and its bound values differ in number.");
    return false;
  }
  return true;
}

}  // namespace
}  // namespace kxdb

using namespace kxdb;

KCAPI int KcDbSelectBlob(KcDbTransaction* t, KCPOOL pool, const wchar_t* column, const wchar_t* table,
                         const wchar_t* where, KCLIST binds, void** out) {
  if (out != nullptr) *out = nullptr;
  State* s = ConnectedState(t);
  if (s == nullptr) return 0;
  return Guard(t, [&]() -> int {
    ClearError(t);
    if (pool == nullptr || out == nullptr) {
      SetError(t, KC_DB_ERROR, L"A blob read needs a pool and a place for its data.");
      return 0;
    }
    std::wstring quotedColumn, quotedTable;
    if (!QuotedName(t, column, &quotedColumn) || !QuotedName(t, table, &quotedTable) || !SafeCondition(t, where))
      return 0;
    const std::wstring sql = L"SELECT " + quotedColumn + L" FROM " + quotedTable + L" WHERE " + where;
    if (!PrepareText(t, *s, sql)) return 0;
    SQLFreeStmt(s->stmt.get(), SQL_RESET_PARAMS);
    s->params.clear();
    const bool ran = BindCondition(t, *s, binds, 1) && ExecutePrepared(t, *s);
    if (!ran) {
      CloseStatement(*s);
      return 0;
    }
    SQLHSTMT stmt = s->stmt.get();
    SQLRETURN rc = SQLFetch(stmt);
    if (rc == SQL_NO_DATA) {
      CloseStatement(*s);
      SetError(t, KC_DB_END_OF_ROWS, L"No row matches the condition of the blob read.");
      return 0;
    }
    if (!OdbcSucceeded(rc)) {
      SetOdbcError(t, SQL_HANDLE_STMT, stmt);
      CloseStatement(*s);
      return 0;
    }
    std::vector<unsigned char> data;
    bool isNull = false;
    for (;;) {
      const size_t at = data.size();
      data.resize(at + kChunk);
      SQLLEN indicator = 0;
      rc = SQLGetData(stmt, 1, SQL_C_BINARY, data.data() + at, static_cast<SQLLEN>(kChunk), &indicator);
      if (rc == SQL_NO_DATA) {
        data.resize(at);
        break;
      }
      if (!OdbcSucceeded(rc)) {
        SetOdbcError(t, SQL_HANDLE_STMT, stmt);
        CloseStatement(*s);
        return 0;
      }
      if (indicator == SQL_NULL_DATA) {
        isNull = true;
        data.clear();
        break;
      }
      // A chunk that filled the buffer leaves more to read (01004); the last one says its size.
      const bool more = rc == SQL_SUCCESS_WITH_INFO && (indicator == SQL_NO_TOTAL || indicator > SQLLEN(kChunk));
      if (!more) {
        data.resize(at + static_cast<size_t>(indicator < 0 ? 0 : indicator));
        break;
      }
    }
    CloseStatement(*s);
    if (isNull) return 1;
    if (data.size() > 0x7FFFFFF0u) {
      SetError(t, KC_DB_ERROR, L"The blob is too large to be read.");
      return 0;
    }
    auto* block = static_cast<unsigned char*>(KcPoolAlloc(pool, 4 + data.size(), nullptr));
    if (block == nullptr) {
      SetError(t, KC_DB_ERROR, L"Out of memory in the database interface.");
      return 0;
    }
    const uint32_t length = static_cast<uint32_t>(data.size());
    std::memcpy(block, &length, 4);
    if (length) std::memcpy(block + 4, data.data(), length);
    *out = block;
    return 1;
  });
}

KCAPI int KcDbUpdateBlob(KcDbTransaction* t, const wchar_t* column, const wchar_t* table, const wchar_t* where,
                         KCLIST binds, const void* data, uint32_t length) {
  State* s = ConnectedState(t);
  if (s == nullptr) return 0;
  return Guard(t, [&]() -> int {
    ClearError(t);
    if (data == nullptr && length != 0) {
      SetError(t, KC_DB_ERROR, L"A blob write of bytes needs their data.");
      return 0;
    }
    std::wstring quotedColumn, quotedTable;
    if (!QuotedName(t, column, &quotedColumn) || !QuotedName(t, table, &quotedTable) || !SafeCondition(t, where))
      return 0;
    const std::wstring sql = L"UPDATE " + quotedTable + L" SET " + quotedColumn + L" = ? WHERE " + where;
    if (!PrepareText(t, *s, sql)) return 0;
    SQLHSTMT stmt = s->stmt.get();
    SQLFreeStmt(stmt, SQL_RESET_PARAMS);
    s->params.clear();
    // The bytes go in at execution, a chunk at a time; PostgreSQL keeps them as bytea.
    const SQLSMALLINT sqlType = s->connection->dialect == Dialect::PostgreSQL ? SQL_VARBINARY : SQL_LONGVARBINARY;
    ParamSlot& slot = s->params.emplace_back();
    slot.indicator = SQL_LEN_DATA_AT_EXEC(static_cast<SQLLEN>(length));
    static const int kToken = 1;
    SQLRETURN rc = SQLBindParameter(stmt, 1, SQL_PARAM_INPUT, SQL_C_BINARY, sqlType, length ? length : 1, 0,
                                    const_cast<int*>(&kToken), 0, &slot.indicator);
    if (!OdbcSucceeded(rc)) {
      SetOdbcError(t, SQL_HANDLE_STMT, stmt);
      CloseStatement(*s);
      return 0;
    }
    if (!BindCondition(t, *s, binds, 2)) {
      CloseStatement(*s);
      return 0;
    }
    rc = SQLExecute(stmt);
    while (rc == SQL_NEED_DATA) {
      SQLPOINTER token = nullptr;
      rc = SQLParamData(stmt, &token);
      if (rc != SQL_NEED_DATA) break;
      const auto* bytes = static_cast<const unsigned char*>(data);
      size_t done = 0;
      SQLRETURN put = SQL_SUCCESS;
      do {
        const size_t part = length - done < kChunk ? length - done : kChunk;
        put = SQLPutData(stmt, const_cast<unsigned char*>(bytes ? bytes + done : nullptr), static_cast<SQLLEN>(part));
        done += part;
      } while (OdbcSucceeded(put) && done < length);
      if (!OdbcSucceeded(put)) {
        rc = put;
        break;
      }
    }
    if (rc != SQL_NO_DATA && !OdbcSucceeded(rc)) {
      SetOdbcError(t, SQL_HANDLE_STMT, stmt);
      CloseStatement(*s);
      return 0;
    }
    SQLLEN changed = 0;
    if (rc == SQL_NO_DATA || !OdbcSucceeded(SQLRowCount(stmt, &changed))) changed = 0;
    s->rowCount = static_cast<int32_t>(changed);
    CloseStatement(*s);
    if (changed <= 0) {
      SetError(t, KC_DB_NO_ROW, L"No row matches the condition of the blob write.");
      return 0;
    }
    return 1;
  });
}
