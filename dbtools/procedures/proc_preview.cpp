// The data preview of a procedure's result set (commands 1682, 1688 and 1690).
#include "procedures/procedure_nodes.h"
#include "procedures/procedure_support.h"

namespace kxdb {

int CKXDS_ProcTreeView::Preview(int, HWND) { return 0; }

}  // namespace kxdb
