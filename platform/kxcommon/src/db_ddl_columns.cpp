// Database interface: the statement-writing requests of the painter's columns.

#include "db_dialect.h"

namespace kxdb {

int ColumnRequests(KcDbTransaction* t, State& s, int32_t code) {
  (void)t;
  (void)s;
  (void)code;
  return -1;
}

}  // namespace kxdb
