// The "Specify Update Properties" dialog (template 3419) over the painter's data
// definition: whether updates are allowed, the table updated, the updatable, key and
// identity columns, the WHERE clause of the generated statements and how a changed key is
// written. It asks the database for the statement's tables, the table's primary key and
// its columns.
#pragma once

#include <windows.h>

#include <stdint.h>

#include <string>

#include "layout/painter_context.h"

// "owner.table" split at its first ".": without one the table is the whole text and the
// owner `defaultOwner`.
void pgvSplitUpdateTable(const std::wstring& text, const std::wstring& defaultOwner, std::wstring* owner,
                         std::wstring* table);
// The painter's command 3068 (signing on first when the IDE has no connection): 1 after OK
// (the painter marked modified), 0 after Cancel or without a connection.
int16_t pgvUpdatePropertiesDialog(GvPainterContext* painter);
