// Modify of the table section: single table attributes (table.sort, table.update,
// table.crosstabdata(2) ...), the replacement of the whole section by a new
// table(...) text, and one more table column made at run time.
#pragma once

#include <vector>

#include "expr/modify_context.h"

class GVTable;
struct GVGobRecord;
struct GVInstance;
struct GVTableData;

// A "table." attribute with its "=" still to be taken: 1 done, 0 a table attribute
// refused (nothing changed), -1 not a table attribute.
int gvModifyTable(GVModifyContext* context, GVTable* table, const wchar_t* attribute);

// What replacing the table section leaves for the report to finish: the old record
// (its rows still held), the new column number of each old column (0 for a column
// gone) and the column objects whose column is gone.
struct GVTableReplacement {
  GVTableData* old = nullptr;
  std::vector<int> moved;
  std::vector<GVGobRecord*> orphans;
};

// "( table section )" after the request's "table" keyword: the new section is
// compiled beside the old one and becomes the instance's table, the columns of the
// same name keeping their objects and connections, and the column objects taking
// their new numbers. 0 replaced (the caller removes the orphans, then drops the old
// record); 1 refused (the old table stays as it was).
int gvTableReplaceSection(GVModifyContext* context, GVTableReplacement* replacement);

// Frees the old record of a replacement and its rows.
void gvTableDropReplaced(GVInstance* instance, GVTableReplacement* replacement);

// One column definition, "(" column attributes ")" as the table section writes it:
// the first removed column's slot is reused, or the record grows by one column and
// every row of the three buffers gets a null slot for it. 0 added; 1 refused (the
// definition does not read, or names a column that exists).
int gvTableAddColumn(GVCompileContext* parser);

// The key-column list rebuilt from the key flags of the columns that are not
// computed (no list when there is none). 0, or 1 when memory ran out (the old list
// stays).
int gvTableRebuildKeyColumns(GVInstance* instance);
