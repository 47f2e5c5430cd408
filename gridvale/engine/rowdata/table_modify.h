// Modify of the table section: single table attributes (table.sort, table.update,
// table.crosstabdata(2) ...), the replacement of the whole section by a new
// table(...) text, and one more table column made at run time.
#pragma once

#include "expr/modify_context.h"

class GVTable;
struct GVTableData;

// A "table." attribute with its "=" still to be taken: 1 done, 0 a table attribute
// refused (nothing changed), -1 not a table attribute.
int gvModifyTable(GVModifyContext* context, GVTable* table, const wchar_t* attribute);

// "( table section )" after the request's "table" keyword: the new section replaces
// the table, the columns of the same name keeping their objects. 0 replaced, 1
// refused (the old table stays as it was).
int gvModifyTableSection(GVModifyContext* context);

// One column definition, "(" column attributes ")" as the table section writes it:
// the first removed column's slot is reused, or the record grows by one column and
// every row of the three buffers gets a null slot for it. 0 added; 1 refused (the
// definition does not read, or names a column that exists).
int gvTableAddColumn(GVCompileContext* parser);

// The key-column list rebuilt from the key flags of the columns that are not
// computed (no list when there is none). 0, or 1 when memory ran out (the old list
// stays).
int gvTableRebuildKeyColumns(GVInstance* instance);
