// Database interface: the statement-writing requests of the painter's security.

#include "db_dialect.h"

namespace kxdb {

int SecurityRequests(KcDbTransaction* t, State& s, int32_t code) {
  (void)t;
  (void)s;
  (void)code;
  return -1;
}

}  // namespace kxdb
