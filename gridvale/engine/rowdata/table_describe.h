// Describe of the table section: the table object's answers to "table.*" paths.
#pragma once

#include "expr/describe_context.h"

class GVTable;

// Answered, failed for a table attribute that is not answered, not its own for any
// other word. CROSSTABDATA may be followed by "(" n ")" in the request text.
GVAnswer gvDescribeTable(GVDescribeContext* context, GVTable* table, const wchar_t* attribute);
