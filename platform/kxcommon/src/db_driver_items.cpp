// Database interface: the driver information items of a connection, per dialect.

#include "db_dialect.h"

namespace kxdb {

namespace {

// Items a PostgreSQL connection has and an SQLite one has not: identifiers compared with
// case (101), procedures (136), primary and foreign keys made, dropped and changed
// (195-198), named keys (212), users and groups (299, 303), events and their drops
// (358, 359, 362).
bool PostgresOnly(int32_t item) {
  switch (item) {
    case 101:
    case 136:
    case 195:
    case 196:
    case 197:
    case 198:
    case 212:
    case 299:
    case 303:
    case 358:
    case 359:
    case 362:
      return true;
    default:
      return false;
  }
}

// Items both have: columns dropped (129), data definition inside a transaction (132),
// columns changed (133), triggers and their drops (354, 357), temporary tables (387).
bool Both(int32_t item) {
  switch (item) {
    case 129:
    case 132:
    case 133:
    case 354:
    case 357:
    case 387:
      return true;
    default:
      return false;
  }
}

}  // namespace

int32_t DriverItem(KcDbTransaction* t, int32_t item) {
  auto* s = static_cast<State*>(t != nullptr ? t->state : nullptr);
  if (s == nullptr || s->magic != kStateMagic) return 0;
  if (const Overlay* o = OverlayOf(*s)) {
    auto it = o->info.find(item);
    if (it != o->info.end()) return it->second;
  }
  switch (DialectOf(*s)) {
    case Dialect::PostgreSQL:
      return PostgresOnly(item) || Both(item) ? 1 : 0;
    case Dialect::SQLite:
      return Both(item) ? 1 : 0;
    default:
      return 0;
  }
}

}  // namespace kxdb
