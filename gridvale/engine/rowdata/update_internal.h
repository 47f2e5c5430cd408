// Helpers the update record's parts share.
#pragma once

#include <stdint.h>
#include <wchar.h>

#include <string>

#include "kxcommon/kc_db.h"
#include "rowstore/table_data.h"

struct GVInstance;
class GVDataBuffer;

// A numbered request of the database interface, made through the transaction's
// request entry: 1 when the transaction's error code is 0 afterwards.
inline int gvUpdateRequest(KcDbTransaction* t, int32_t code) {
  if (!t) return 0;
  t->requestCode = code;
  if (t->requestEntry) t->requestEntry(t);
  else KcDbRequest(t);
  return t->errorCode == 0 ? 1 : 0;
}

// A column that statements may write: not computed, not a blob, not removed.
inline bool gvUpdateWritable(const GVColumnEntry& e) {
  return !e.IsComputed() && !e.IsBlob() && !(e.flags & GV_COLF_REMOVED);
}

// The part of the column's database name after its last "." (the column's own name
// when it has no database name).
inline std::wstring gvUpdateNamePart(const GVColumnEntry& e) {
  const wchar_t* name = e.dbName && *e.dbName ? e.dbName : e.name;
  if (!name) return {};
  const wchar_t* dot = wcsrchr(name, L'.');
  return dot ? std::wstring(dot + 1) : std::wstring(name);
}

// Whether a report column's name and a name the database gave are the same column:
// compared without case, the report's name without its quotes.
inline bool gvUpdateSameName(const std::wstring& reportName, const wchar_t* databaseName, wchar_t quote) {
  std::wstring name = reportName;
  if (quote && name.size() >= 2 && name.front() == quote && name.back() == quote)
    name = name.substr(1, name.size() - 2);
  return _wcsicmp(name.c_str(), databaseName) == 0;
}

// Bytes of a value block of a column type; 0 for texts (char, timestamp) and blobs.
inline size_t gvUpdateValueBytes(int type) {
  switch (type) {
    case GV_COL_NUMBER:
      return 8;
    case GV_COL_DATETIME:
    case GV_COL_DATE:
    case GV_COL_TIME:
      return 12;
    case GV_COL_DECIMAL:
      return 16;
    case GV_COL_REAL:
    case GV_COL_LONG:
    case GV_COL_ULONG:
      return 4;
    default:
      return 0;
  }
}

inline bool gvUpdateIsText(int type) { return type == GV_COL_CHAR || type == GV_COL_TIMESTAMP; }

// A pool copy of a value of a column type (texts with their terminator); null for a
// null value, a blob or when memory ran out.
void* gvUpdateCopyValue(GVInstance* instance, const void* value, int type);

// Loads message `id` with its arguments into the transaction's message text (cut to its
// field) and sets the error code.
void gvUpdateSetError(KcDbTransaction* t, int32_t code, const std::wstring& text);

// The refusal of a key change that would lose data: message 97 ("Update of column '%s'
// failed.") for the first key column that changed.
std::wstring gvUpdateKeyChangeRefusedText(GVInstance* instance, int column);

// Fills a bind record for a value of a column (null: a null value): its host type, its
// value buffer (kept while its kind and size still fit, else made anew from the pool),
// indicator, length and maximum length. The name is the caller's.
void gvUpdateFillBind(GVInstance* instance, KcDbBind* bind, const GVColumnEntry& column, const void* value);
// A non-null value of the column as an SQL literal of the database (text quoted with its
// quotes doubled, numbers, decimals, dates and times in the interface's forms); false
// when none can be written.
bool gvKeyValueLiteral(GVInstance* instance, KcDbTransaction* t, const GVColumnEntry& column, const void* value,
                       std::wstring* out);
