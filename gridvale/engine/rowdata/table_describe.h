// Describe of the table section: the table object's answers to "table.*" paths.
#pragma once

#include "model/describe.h"

class GVTable;

// 1 answered, 0 a table attribute that is not answered, -1 not a table attribute.
// CROSSTABDATA may be followed by "(" n ")" in the request text.
int gvDescribeTable(GVDescribeContext* context, GVTable* table, const wchar_t* attribute);
