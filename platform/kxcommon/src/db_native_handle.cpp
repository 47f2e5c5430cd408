// The ODBC handles behind a transaction record, for outside libraries that work on the same
// connection.
#include "db_internal.h"

KCAPI void* KcDbGetNativeHandle(KcDbTransaction* t, int kind) {
  kxdb::State* s = kxdb::ConnectedState(t);
  if (s == nullptr || !s->connection) return nullptr;
  switch (kind) {
    case KC_DB_NATIVE_CONNECTION:
      return s->connection->dbc.get();
    case KC_DB_NATIVE_STATEMENT:
      return s->stmt.get();
    case KC_DB_NATIVE_ENVIRONMENT:
      return s->connection->env.get();
    default:
      return nullptr;
  }
}
