// What the table-editor family shares when it fills a property list: adding rows by
// name and description, reading and setting their values, choice items, the display and
// stored forms of comments, and whether the extended-attribute catalogue is in use.
#pragma once

#include <windows.h>

#include <string>

#include "kxdbtools/kxdbtools.h"

namespace kxdb {

// A description of string `format` formatted with string ids or texts, cut to 250
// characters as the list takes them.
std::wstring Describe(const wchar_t* format, const std::wstring& a, const std::wstring& b = {},
                      const std::wstring& c = {});

// Adds a row (`name`, `description`) to the list: the row with one reference, or null.
IKX_Property* AddRow(IKX_PropertyList* list, const wchar_t* name, const std::wstring& description);
// Sets a row's text; null rows are ignored.
void SetRowText(IKX_Property* row, const std::wstring& text);
// A row's text ("" for none).
std::wstring RowText(IKX_Property* row);
// Adds a choice to a row that has an item list (nothing for one without).
void AddChoice(IKX_Property* row, const std::wstring& text, int selected);
// Releases a held row and forgets it.
void ReleaseRow(IKX_Property*& row);

// A stored comment as a multi-line edit shows it (line ends "\r\n"), and a typed one as
// it is stored (line ends "\n", trailing blanks and line ends dropped; empty is none).
std::wstring DisplayForm(const wchar_t* stored);
std::wstring StoredForm(const std::wstring& typed);

// Whether the editors show and save the extended attributes that the catalogue keeps
// (the fonts): not when the setting "NoCatalog" of section "Database" is 1 or "YES", the
// painter is hosted, there is no connection or it does not use the catalogue.
bool UsesCatalog(KX_DBPainterContext* context, IKX_DBConnection* connection);

// The connection's name as titles show it ("" when it has none).
std::wstring ConnectionName(IKX_DBConnection* connection);

// Copies at most `capacity` - 1 characters and the terminator.
void CopyText(wchar_t* to, size_t capacity, const std::wstring& text);

// Rolls back (when `transactionalDdl` is set) keeping the failed statement's message, sets
// the error code to `code` and reports the error: the rollback must not hide it.
void RollbackAndReport(KX_DBPainterContext* context, IKX_DBConnection* connection, HWND owner, KcDbTransaction* t,
                       int32_t transactionalDdl, int32_t code);

}  // namespace kxdb
