// What the primary-key, foreign-key and index editors share: the texts of a key's
// columns (the choice list and the order grid), the reading of the order back into
// column numbers, the order kept in line with the ticked columns, table display names and
// the making of their property rows.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "kxdbtools/kxdbtools.h"

namespace kxdb::keys {

// The texts the key editors show (dbtools/module/strings.rc).
enum : UINT {
  kTitleIndex = 8184,       // "Index (%s) - %s:%s"
  kTitlePrimaryKey = 8185,  // "Primary Key (%s) - %s:%s"
  kTitleForeignKey = 8186,  // "Foreign Key (%s) - %s:%s"
  kGroupGeneral = 8236,
  kLabelTable = 8237,
  kLabelOwner = 8257,
  kLabelIndex = 8258,
  kLabelOrder = 8260,
  kLabelClustered = 8261,
  kLabelColumns = 8263,
  kLabelForeignKey = 8264,
  kGroupRules = 8265,
  kLabelPrimaryKey = 8271,
  kSaving = 8313,
  kNameRequired = 8357,   // "%s: A name is required."
  kSelectColumns = 8358,  // "%s: Please select some columns."
  kLabelUnique = 5656,
  kLabelAscending = 5658,
  kIdle = 150,
  kRetrievingTables = 8057,
};

// Column names of a table, in list order (describing it first when it has no column list).
std::vector<std::wstring> ColumnNames(KcDbTransaction* t, KcDbTable* table);

// "{a,b,c}": the names of the key's column numbers in key order; a number beyond the
// table's column list adds nothing.
std::wstring OrderText(const std::vector<std::wstring>& columns, int32_t count, const int32_t* numbers);

// The order grid's text read back: the names between the braces split at ",", each looked
// up among `columns` (exactly with `caseSensitive`, else ignoring case), the first match's
// 1-based number kept while fewer than 32 are. Names that match nothing are skipped.
// `length` is the length as the string object reports it (the terminator counted): 3 or
// less means no columns, and false is returned. Any text is taken without harm.
bool ReadOrder(const std::wstring& text, const std::vector<std::wstring>& columns, bool caseSensitive,
               std::vector<int32_t>* numbers);

// The order list after the ticked set changed: names no longer ticked leave it, newly
// ticked names go to its end (in the order `ticked` lists them), the rest keep the order
// the user dragged them into.
std::vector<std::wstring> SyncOrder(const std::vector<std::wstring>& order, const std::vector<std::wstring>& ticked);
// The names of an order text ("{a,b}"), or none for a text of three characters or fewer.
std::vector<std::wstring> SplitOrder(const std::wstring& text);
std::wstring JoinOrder(const std::vector<std::wstring>& names);
// SyncOrder on the rows: the columns row's ticked items ("a|b") and the order row's text.
void SyncColumnOrder(IKX_Property* columns, IKX_Property* order);

// A row of the list: `format` takes the group and the label text (in that order); null
// when the list refuses it.
IKX_Property* AddRow(IKX_PropertyList* list, const wchar_t* name, const wchar_t* format, UINT label);
// The same with the group and label texts given.
IKX_Property* AddRowIn(IKX_PropertyList* list, const wchar_t* name, const wchar_t* format, const std::wstring& group,
                       const std::wstring& label);
// The row's value as text ("" for none); `length` the string object's reported length.
std::wstring RowText(IKX_Property* row, int* length = nullptr);
void SetRowText(IKX_Property* row, const std::wstring& text);
int RowBool(IKX_Property* row);
void ReleaseRow(IKX_Property*& row);

// The connection's user name (GetUserId, else the record's login), "" when none is known.
std::wstring UserName(IKX_DBConnection* connection);
// The connection's name (its profile), "" when it has none.
std::wstring ConnectionName(IKX_DBConnection* connection);
// Whether the connection is read-only.
bool ReadOnly(IKX_DBConnection* connection);
// A table's name shown with its owner ("owner.name") unless it has none or the owner is
// exactly `user`; `ownerWithoutUser`: an owned table is shown with its owner when no user
// name is known.
std::wstring DisplayName(const KcDbTable* table, const std::wstring& user, bool ownerWithoutUser);
// An inline name of a record, at most `capacity` characters.
std::wstring InlineText(const wchar_t* text, size_t capacity);
// Copies at most 128 characters and the terminator.
void CopyName(wchar_t* to, const std::wstring& from);
// Formats a string of the module with up to three texts, cut to `limit` characters.
std::wstring Title(UINT id, const std::wstring& a, const std::wstring& b, const std::wstring& c);

}  // namespace kxdb::keys
