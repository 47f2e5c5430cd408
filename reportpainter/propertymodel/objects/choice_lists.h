// The table, column and OLE server choices of the database blob and the ink picture: the
// tables and their columns of the connected database (the IDE's transaction), the OLE
// server classes of the registry, and the key clause built from the report's key columns.
#pragma once

#include <windows.h>

#include <stdint.h>

#include <string>
#include <vector>

#include "kxcommon/kc_db.h"
#include "kxdevcore/kxdevcore_props.h"
#include "layout/painter_context.h"

// A column of a listed table: its name and the text of its type ("text(40)", "number" ...).
struct GvTableColumn {
  std::wstring name;
  std::wstring typeText;
};

// A table of the connected database. `owned` is 1 when its owner (schema) is empty or
// equals the connection's user or current schema; the owner shown is the schema.
struct GvTableEntry {
  std::wstring name;
  std::wstring owner;
  int16_t mark = -1;
  int16_t owned = 0;
  bool described = false;
  std::vector<GvTableColumn> columns;
};

// The order of two entries: owned entries first, ordered by table name; the others by
// owner, then table name (lstrcmpW). Negative, 0 or positive.
int16_t pgvCompareTableEntries(const GvTableEntry* a, const GvTableEntry* b);

// The type text of a described column by its type class and length (GVSelectColumn): 1
// "text(N)" with the declared size, 2 "long text", 3, 4, 5 and 23 "number", 7 "date", 8
// "time", 9 "datetime", 14 "blob"; any other class nothing.
std::wstring pgvColumnTypeText(int32_t typeClass, int32_t length);

// The choice text of a table: its name for an owned table, else "owner.name".
std::wstring pgvTableChoiceText(const GvTableEntry& entry);

// The key clause of the report's key columns in column order: "DBNAME = :NAME" per key
// column (the database name after its last ".", the column's name when that begins with a
// letter, else its 1-based position), joined by " and "; "" without key columns.
std::wstring pgvBuildKeyClause(GvPainterContext* context);

// The OLE server choices under `root` ("KEY: READABLE NAME\tKEY" per class key that has a
// "protocol\StdFileEditing\server" value and a readable name), in the registry's order.
std::vector<std::wstring> pgvOleServerChoices(HKEY root);

// The table list a property type keeps between its fills.
class GvTableChoices {
 public:
  // Rebuilds the list from the transaction (none: the list stays empty). False when the
  // database answered an error, whose number and text are then in `error`.
  bool Load(KcDbTransaction* transaction, std::wstring* error);
  const std::vector<GvTableEntry>& entries() const { return entries_; }
  // The entry whose choice text is `table`, with its columns described (through the
  // transaction when not yet); null when none matches.
  GvTableEntry* Find(KcDbTransaction* transaction, const wchar_t* table);
  // The table choice texts, in list order.
  std::vector<std::wstring> TableChoices() const;
  // The column choice texts of a table ("NAME: TYPE\tNAME"); empty when none matches.
  std::vector<std::wstring> ColumnChoices(KcDbTransaction* transaction, const wchar_t* table);
  void Clear() { entries_.clear(); }

 private:
  std::vector<GvTableEntry> entries_;
};

// The list item helpers of the choice lists.
namespace gvchoice {
// The item's choices emptied, then each text added (selected when its value part equals
// `current` exactly; none when `current` is null), and `current` as a choice of its own
// when none has it; the item then shows `current`.
void Fill(IKX_Property* item, const std::vector<std::wstring>& choices, const wchar_t* current);
// Fills the table item from the painter's transaction, rebuilding `tables`: a database
// error is shown in a box over the painter window (string 3615) and leaves the choices
// empty; without a transaction the item only shows `current`.
void FillTables(GvPainterContext* context, GvTableChoices* tables, IKX_Property* item, const wchar_t* current);
// Fills each column item with the columns of `table`; item i shows current[i].
void FillColumns(GvPainterContext* context, GvTableChoices* tables, const wchar_t* table,
                 const std::vector<IKX_Property*>& items, const std::vector<const wchar_t*>& current);
}  // namespace gvchoice

namespace gvchoice {
// Frees the field's pool text and stores a pool copy of `text` (null or empty: none);
// marks the report modified.
void StoreText(GvPainterContext* context, wchar_t** field, const wchar_t* text);
// The item's value text ("" when it has none).
std::wstring ItemText(IKX_Property* item);
// The named item of the list with a reference, or null.
IKX_Property* FindItem(IKX_PropertyList* list, const wchar_t* name);
// Adds an item with the descriptor string `descriptor` of the module: the item with a
// reference, or null.
IKX_Property* AddItem(IKX_PropertyList* list, const wchar_t* name, UINT descriptor);
// Releases and clears an item pointer.
void Drop(IKX_Property** item);
}  // namespace gvchoice
