// The "Database Binary/Text Large Object" dialogs of a new large-object control: the OLE
// form (the report's client class and name, table, large column, key clause, file template,
// OLE class, client name expression) and the file-type form (table, large column, key
// clause, file type). OK stores the answers in the control's record.
#pragma once

#include <windows.h>

#include "canvas/kxdraw.h"
#include "layout/painter_context.h"

// Dialog 3430 for the OLE database blob control `gob`: IDOK when its record took the
// answers, IDCANCEL (or 0 without a record) otherwise.
INT_PTR pgvOleBlobDialog(GvPainterContext* context, KXDrawGob* gob);
// Dialog 3491 for the table blob control `gob`: as above.
INT_PTR pgvTableBlobDialog(GvPainterContext* context, KXDrawGob* gob);
