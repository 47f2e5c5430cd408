// Database interface: the statement-writing requests of the painter's catalog.

#include "db_dialect.h"

namespace kxdb {

int CatalogRequests(KcDbTransaction* t, State& s, int32_t code) {
  (void)t;
  (void)s;
  (void)code;
  return -1;
}

}  // namespace kxdb
