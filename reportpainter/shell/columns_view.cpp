// The columns view (GVCS): the report's data definition as a grid, one row per
// column without a compute expression. The grid comes from a report object of
// gvobjtypes.dll; its columns are 1 name, 2 type, 3 length, 4 decimals, 5 criteria flag,
// 6 initial value, 7 validation rule, 8 validation message, 9 database name. Inserts and
// deletes replace the definition block and are recorded for undo; attribute edits are sent
// to the painter as modify texts whose typed values keep the engine's quotes escaped.
#include "shell/columns_view.h"

#include <cstdlib>
#include <cwchar>
#include <new>
#include <string>
#include <vector>

#include "canvas/canvas_module.h"
#include "gvengine/gve_control.h"
#include "gvengine/gve_object.h"
#include "gvnetengine/gvnetengine.h"
#include "kxcommon/kc_pool.h"
#include "kxdevcore/kxdevcore_dragdrop.h"
#include "canvas/kxdraw.h"
#include "layout/control_record.h"
#include "layout/expression_check.h"
#include "layout/painter_utils.h"
#include "propertymodel/property_variable.h"
#include "shell/column_changes.h"
#include "shell/data_view.h"
#include "shell/layout_commands.h"
#include "shell/layout_print.h"
#include "shell/painter.h"
#include "shell/run_window.h"
#include "shell/undo_records.h"
#include "shell/view_base.h"
#include "shell/view_menus.h"

namespace gvd {

namespace {

// An insert is refused once the definition holds this many plain columns. Computed columns have no
// row in the grid and do not count towards it.
constexpr int kMaxRows = 999;
constexpr int kGridId = 1;
// The kind given to the drag loop when a row is dragged out, and the one kind for which DropEffect
// gives an effect other than 0.
constexpr uint32_t kDragColumn = 222;
constexpr UINT kAddColumn = 8312;
constexpr UINT kDeleteColumn = 8313;
// Either bit set in the IDE context's mode makes BuildGrid hide grid columns 6, 7 and 8.
constexpr uint32_t kReportOnlyModes = 0x6;
constexpr int32_t kAutoSizeRows = 64000;
constexpr UINT kTitleText = 4068;
// Posted to the view: the grid is rebuilt (after a drop that changed the design).
constexpr UINT kRebuildGrid = WM_APP + 79;

// A null text stays null, so an absent attribute is not turned into an empty one. Each copy is a
// pool block of its own, which lets FreeText release one field without touching the others.
wchar_t* Dup(GvPainterContext* context, const wchar_t* text) {
  return text ? KcPoolStrDup(context->pool, text, context->subPool) : nullptr;
}

// The field is cleared along with the free, so a second call on it does nothing and no stale
// pointer stays in the definition.
void FreeText(GvPainterContext* context, wchar_t*& text) {
  if (text) KcPoolFree(context->pool, text);
  text = nullptr;
}

// Null while there is no context, layout or definition. The row functions below take that null:
// pgvColumnSpecEntryOfRow answers -1 and pgvColumnSpecRowCount 0, so callers may pass the result
// straight on.
GvDataDefinition* Definition(GvPainterContext* context) {
  return context && context->layout ? context->layout->data : nullptr;
}

// An empty compute text counts as none. This test decides which entries have a grid row, so
// filling the grid, counting rows and turning a row into an entry must all use it, or rows and
// entries drift apart.
bool Computed(const GvColumnEntry& column) { return column.compute && column.compute[0]; }

// A new zeroed block with the header fields of `from` (its texts taken over, the stored
// rows freed) and room for `count` column entries, or null.
GvDataDefinition* NewBlock(GvPainterContext* context, GvDataDefinition* from, int count) {
  // Both allocations are made before `from` is touched. If one fails, null comes back and the old
  // definition is still whole and in use.
  auto* data = static_cast<GvDataDefinition*>(KcPoolAlloc(context->pool, sizeof(GvDataDefinition), context->subPool));
  if (!data) return nullptr;
  memset(data, 0, sizeof(GvDataDefinition));
  // Deleting the last column asks for 0 entries. Room for one is still taken, so the array pointer
  // is never null for lack of columns.
  const size_t bytes = sizeof(GvColumnEntry) * static_cast<size_t>(count > 0 ? count : 1);
  data->columns = static_cast<GvColumnEntry*>(KcPoolAlloc(context->pool, bytes, context->subPool));
  if (!data->columns) {
    KcPoolFree(context->pool, data);
    return nullptr;
  }
  memset(data->columns, 0, bytes);
  // The new array's pointer is kept aside because the header copy that follows overwrites it with
  // the old array's. The count copied with the header is then replaced as well.
  GvColumnEntry* columns = data->columns;
  memcpy(data, from, sizeof(GvDataDefinition));
  data->columns = columns;
  data->columnCount = static_cast<int16_t>(count);
  // Rows stored for the old column list do not fit the new one. They are freed through `from` so
  // that neither block keeps a pointer to them.
  FreeText(context, from->trailing);
  data->trailing = nullptr;
  data->rowsChanged = 1;
  return data;
}

// The new block replaces the old one, whose column array and record are freed (their
// texts now belong to the new block).
void Replace(GvPainterContext* context, GvDataDefinition* old, GvDataDefinition* data) {
  // The layout is switched to the new block before the old one is freed, so it never points at
  // released memory. Texts are not freed here: the entries were copied with their pointers, and
  // freeing them would break the new block.
  context->layout->data = data;
  if (old->columns) KcPoolFree(context->pool, old->columns);
  KcPoolFree(context->pool, old);
}

// The engine's window calls of the grid, by ordinal.
template <class Fn>
Fn EngineCall(int ordinal) {
  // The engine is looked up among the modules already loaded, not loaded here. Callers must test
  // the result for null, which is what they get when the module or the ordinal is not there.
  HMODULE engine = GetModuleHandleW(L"gvnetengine.dll");
  return engine ? reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(engine, MAKEINTRESOURCEA(ordinal))))
                : nullptr;
}

void SetCell(HWND grid, int row, int column, const wchar_t* text) {
  if (auto set = EngineCall<GV_PFN_gvWndSetItemString>(GV_ORDINAL_gvWndSetItemString))
    set(grid, row, column, text ? text : L"");
}

// The length goes in as the room in the buffer, 4096 characters with the final zero. A missing
// engine call or a failed read gives the same empty string as an empty cell, so callers cannot
// tell them apart.
std::wstring CellText(HWND grid, int row, int column) {
  auto get = EngineCall<GV_PFN_gvWndGetItemString>(GV_ORDINAL_gvWndGetItemString);
  std::vector<wchar_t> text(4096, L'\0');
  int32_t length = static_cast<int32_t>(text.size());
  if (!get || get(grid, row, column, 0, 0, text.data(), &length) < 0) return L"";
  return text.data();
}

void SetCellLong(HWND grid, int row, int column, int32_t value) {
  if (auto set = EngineCall<GV_PFN_gvWndSetItemLong>(GV_ORDINAL_gvWndSetItemLong)) set(grid, row, column, value);
}

// A described value as a number; 0 when the grid gives none.
long DescribedLong(HWND grid, const wchar_t* request) {
  // Answers that start with "!" or "?" are taken as no value. For other texts wcstol reads the
  // leading digits, and the engine's string is freed only after the number has been taken from it.
  wchar_t* text = GveDescribeWindow(grid, request);
  const long value = text && text[0] != L'!' && text[0] != L'?' ? wcstol(text, nullptr, 10) : 0;
  GveFreeString(text);
  return value;
}

// Hands back the engine's error text, empty when it gave none. The text is copied first because
// the engine's own string is freed before the return.
std::wstring Modify(HWND grid, const std::wstring& text) {
  wchar_t* error = GveModifyWindow(grid, text.c_str());
  std::wstring out = error ? error : L"";
  GveFreeString(error);
  return out;
}

}  // namespace

std::wstring pgvObjectTypesPath() {
  wchar_t path[MAX_PATH] = L"";
  const DWORD n = GetModuleFileNameW(kxgvd::Module(), path, MAX_PATH);
  std::wstring text(path, n < MAX_PATH ? n : 0);
  const size_t slash = text.find_last_of(L"\\/");
  return (slash == std::wstring::npos ? std::wstring() : text.substr(0, slash + 1)) + L"gvobjtypes.dll";
}

// Style 4 is tested first, so a crosstab gets its own grid whatever its source. For the other
// styles the object depends on whether the columns come from a SELECT.
const wchar_t* pgvColumnFieldsObject(int style, int sourceKind) {
  if (style == 4) return L"view_column_fields_crosstab";
  return sourceKind == GV_SOURCE_SELECT ? L"view_column_fields" : L"view_column_fields_external";
}

// The match is exact and case-sensitive. Null and any text not in the table give 1, the code of a
// string, so a caller cannot tell an unknown text from "string".
int pgvColumnSpecTypeCode(const wchar_t* text) {
  static const struct {
    const wchar_t* text;
    int code;
  } kTypes[] = {{L"string", 1}, {L"decimal", 10}, {L"number", 2}, {L"long", 12},    {L"ulong", 13},
                {L"real", 11},  {L"date", 4},     {L"time", 5},   {L"datetime", 3}, {L"timestamp", 6}};
  for (const auto& type : kTypes)
    if (text && wcscmp(text, type.text) == 0) return type.code;
  return 1;
}

// A SELECT source shows the size inside the type text, the others show the bare word and keep the
// size in its own grid column. A type 1 column of length 10 reads "char(10)" for a SELECT and
// "string" otherwise; type 10 with 2 decimals reads "decimal(2)" or "decimal".
std::wstring pgvColumnSpecTypeText(const GvColumnEntry& column, int sourceKind) {
  const bool select = sourceKind == GV_SOURCE_SELECT;
  switch (column.type) {
    case 1:
      return select ? L"char(" + std::to_wstring(column.charLength) + L")" : L"string";
    case 10:
      return select ? L"decimal(" + std::to_wstring(column.decimals) + L")" : L"decimal";
    case 2:
      return L"number";
    case 3:
      return L"datetime";
    case 4:
      return L"date";
    case 5:
      return L"time";
    case 6:
      return L"timestamp";
    case 11:
      return L"real";
    case 12:
      return L"long";
    case 13:
      return L"ulong";
    default:
      return L"???";
  }
}

// Tells whether stored rows survive a change of type. Long to decimal (12 to 10) gives 1 and date
// to datetime (4 to 3) gives 1, but datetime to date gives 0. Type 13 may turn into one of the
// numeric types, yet is not a numeric target itself, so 12 to 13 gives 0. To a string only
// datetime, date and time are kept.
int pgvColumnSpecKeepsRows(int from, int to) {
  if (from == to) return 1;
  if (to == 1) return from == 3 || from == 4 || from == 5;
  const auto numeric = [](int type) { return type == 2 || type == 10 || type == 11 || type == 12; };
  if (numeric(to)) return numeric(from) || from == 13;
  if (to == 3) return from == 4;
  return 0;
}

// Puts a tilde before each tilde and each single or double quote, so that the value can stand
// between quotes in a modify text: say "hi" becomes say ~"hi~". The tilde must be escaped too, or
// one typed by the user would swallow the character after it.
std::wstring pgvEscapeModifyValue(const wchar_t* text) {
  std::wstring out;
  for (const wchar_t* p = text ? text : L""; *p; ++p) {
    if (*p == L'~' || *p == L'"' || *p == L'\'') out += L'~';
    out += *p;
  }
  return out;
}

// Only grid columns 5 to 8 have a modify text. For the others, and for an entry without a name,
// the result is empty, which SendModify takes as nothing to send. Column 5 of an entry named
// amount with its flag set gives amount.criteria.dialog=YES.
std::wstring pgvColumnSpecModifyText(const GvColumnEntry& column, int gridColumn) {
  if (!column.name || !column.name[0]) return L"";
  const std::wstring name = column.name;
  const auto quoted = [](const wchar_t* value) { return L"\"" + pgvEscapeModifyValue(value) + L"\""; };
  switch (gridColumn) {
    case 5:
      return name + L".criteria.dialog=" + (column.criteriaDialog ? L"YES" : L"NO");
    case 6:
      return name + L".initial=" + quoted(column.initial);
    case 7:
      return name + L".validation=" + quoted(column.validation);
    case 8:
      return name + L".validationmsg=" + quoted(column.validationMessage);
    default:
      return L"";
  }
}

// Builds one modify text for all three columns: #6.visible=0 #7.visible=0 #8.visible=0. The parts
// are separated by a space, with none before the first.
std::wstring pgvColumnSpecHiddenColumnsText() {
  std::wstring text;
  for (int column : {6, 7, 8}) text += (text.empty() ? L"#" : L" #") + std::to_wstring(column) + L".visible=0";
  return text;
}

// The property holds a fixed value, a tab and an expression that is worked out for each row.
// Column 3, type column 2 and "string" give #3.visible="1<tab>if(#2 = 'string',1,0)", so the
// length shows just in rows whose type cell reads exactly string.
std::wstring pgvColumnSpecVisibleWhenText(int column, int typeColumn, const wchar_t* type) {
  return L"#" + std::to_wstring(column) + L".visible=\"1\tif(#" + std::to_wstring(typeColumn) + L" = '" +
         (type ? type : L"") + L"',1,0)\"";
}

std::wstring pgvColumnSpecTitle(GvPainterContext* context, const wchar_t* name) {
  if (!context) return L"";
  const std::wstring prefix = pgvFormatString(kTitleText);
  const auto text = [](const wchar_t* value, size_t most) { return std::wstring(value ? value : L"").substr(0, most); };
  // Inside an OLE container the title comes from a string of its own, without the usual prefix.
  // The display name stands in when the object has no name.
  if (context->flags & GVF_IN_OLE)
    return pgvFormatString(3968,
                           context->objectName && context->objectName[0] ? context->objectName : context->displayName);
  // Here a name that was passed in is shown as it is, with extension and letter case untouched.
  // The cutting and lower-casing further down apply only to names of library entries.
  if (context->fileMode == 1 || (context->flags & GVF_NOT_ENTRY))
    return prefix + L" - " + (name && name[0] ? std::wstring(name) : text(context->objectName, std::wstring::npos));
  std::wstring shown;
  wchar_t* library = nullptr;
  wchar_t* entry = nullptr;
  // A name that can be split into library and entry shows just the entry, without its last
  // extension: entry sales.v2.abc becomes sales.v2. If there is no name or the split fails, the
  // context's display name is used, then its object name.
  if (name && name[0] && pgvSplitEntryName(context->pool, context->subPool, name, &library, &entry, nullptr)) {
    shown = entry ? entry : L"";
    const size_t dot = shown.find_last_of(L'.');
    if (dot != std::wstring::npos) shown.resize(dot);
    KcPoolFree(context->pool, library);
    KcPoolFree(context->pool, entry);
  } else if (context->displayName[0]) {
    shown = text(context->displayName, 255);
  } else {
    shown = text(context->objectName, 99);
  }
  if (!shown.empty()) CharLowerBuffW(shown.data(), static_cast<DWORD>(shown.size()));
  return prefix + L" - " + shown;
}

// Turns a 1-based grid row into a 0-based index in the column array by counting only plain
// columns. With entries plain, computed, plain, row 2 gives index 2 and row 3 gives -1. Work on a
// row must go through this, since row minus 1 is wrong as soon as a computed column stands before
// it.
int pgvColumnSpecEntryOfRow(const GvDataDefinition* data, int row) {
  if (!data || !data->columns || row < 1) return -1;
  int seen = 0;
  for (int i = 0; i < data->columnCount; ++i) {
    if (Computed(data->columns[i])) continue;
    if (++seen == row) return i;
  }
  return -1;
}

// Counts the plain columns, so the rows the grid should have; 0 for a null definition. The result
// plus 1 is the row that pgvColumnSpecInsert takes for appending.
int pgvColumnSpecRowCount(const GvDataDefinition* data) {
  int rows = 0;
  for (int i = 0; data && data->columns && i < data->columnCount; ++i)
    if (!Computed(data->columns[i])) ++rows;
  return rows;
}

// Tries name_1, name_2 and so on until one is a valid control name and matches neither the name
// nor the database name of an entry, ignoring case. Computed columns are compared too. `skip` is
// an entry index to leave out of the comparison, and -1 leaves out none.
std::wstring pgvColumnSpecFreeName(GvPainterContext* context, const GvDataDefinition* data, int skip) {
  for (int n = 1;; ++n) {
    const std::wstring name = L"name_" + std::to_wstring(n);
    if (!pgvIsValidControlName(context, name.c_str(), 0)) continue;
    bool taken = false;
    for (int i = 0; data && data->columns && i < data->columnCount && !taken; ++i) {
      if (i == skip) continue;
      const GvColumnEntry& c = data->columns[i];
      taken = (c.name && _wcsicmp(c.name, name.c_str()) == 0) || (c.dbName && _wcsicmp(c.dbName, name.c_str()) == 0);
    }
    if (!taken) return name;
  }
}

GvDataDefinition* pgvCopyDataDefinition(GvPainterContext* context, const GvDataDefinition* from) {
  if (!context || !from) return nullptr;
  auto* data = static_cast<GvDataDefinition*>(KcPoolAlloc(context->pool, sizeof(GvDataDefinition), context->subPool));
  if (!data) return nullptr;
  // The block is copied whole first, which brings the plain values over but also pointers that
  // still belong to `from`. The texts listed below are then replaced by copies of their own, so
  // later edits or frees of those in the live definition do not reach the snapshot.
  memcpy(data, from, sizeof(GvDataDefinition));
  data->source = Dup(context, from->source);
  data->language = Dup(context, from->language);
  data->updateTable = Dup(context, from->updateTable);
  data->trailing = Dup(context, from->trailing);
  data->filter = Dup(context, from->filter);
  // Cleared before the allocation so that the copy never keeps the original's array. If the array
  // cannot be had, the copy is returned with a column count of 0, and readers that go by the count
  // stay out of it.
  data->columns = nullptr;
  if (from->columnCount > 0 && from->columns) {
    const size_t bytes = sizeof(GvColumnEntry) * static_cast<size_t>(from->columnCount);
    data->columns = static_cast<GvColumnEntry*>(KcPoolAlloc(context->pool, bytes, context->subPool));
    if (!data->columns) {
      data->columnCount = 0;
      return data;
    }
    for (int i = 0; i < from->columnCount; ++i) {
      const GvColumnEntry& a = from->columns[i];
      GvColumnEntry& b = data->columns[i];
      // The assignment takes over the numbers and flags. It also copies the text pointers, so
      // every text field of an entry needs its Dup line here; a field added to the entry later
      // would otherwise be shared between both definitions.
      b = a;
      b.name = Dup(context, a.name);
      b.dbName = Dup(context, a.dbName);
      b.dbAlias = Dup(context, a.dbAlias);
      b.validation = Dup(context, a.validation);
      b.validationMessage = Dup(context, a.validationMessage);
      b.values = Dup(context, a.values);
      b.compute = Dup(context, a.compute);
      b.initial = Dup(context, a.initial);
    }
  }
  return data;
}

int pgvColumnSpecInsert(GvPainterContext* context, int row, GvDataDefinition** before, GvDataDefinition** after) {
  GvDataDefinition* old = Definition(context);
  if (!old) return -1;
  const int rows = pgvColumnSpecRowCount(old);
  // Row `rows` + 1 is allowed and means append. With 3 plain columns, rows 1 to 4 are accepted,
  // while 0 and 5 give -1 before anything has been changed.
  if (rows >= kMaxRows || row < 1 || row > rows + 1) return -1;
  const std::wstring name = pgvColumnSpecFreeName(context, old, -1);
  // The snapshot has to be taken before NewBlock, which frees the stored rows of the old
  // definition.
  if (before) *before = pgvCopyDataDefinition(context, old);
  // The entry index of the new column: before the column of that row, or after the last
  // plain column.
  int at = pgvColumnSpecEntryOfRow(old, row);
  // The row after the last one has no entry, so the place is found from the last plain column.
  // Computed columns that follow it stay behind the new one: plain, computed, plain, computed
  // gives index 3.
  if (at < 0) {
    at = 0;
    for (int i = 0; old->columns && i < old->columnCount; ++i)
      if (!Computed(old->columns[i])) at = i + 1;
  }
  GvDataDefinition* data = NewBlock(context, old, old->columnCount + 1);
  if (!data) return -1;
  // Entries from `at` on move up by one, leaving a gap for the new column. With 3 entries and `at`
  // 1 they go 0 to 0, 1 to 2 and 2 to 3. The entries take their text pointers with them; no text
  // is copied.
  for (int i = 0, to = 0; i < old->columnCount; ++i, ++to) {
    if (to == at) ++to;
    data->columns[to] = old->columns[i];
    // The mark is cleared on the existing entries, so after an insert only the column just made
    // carries it.
    data->columns[to].newColumn = 0;
  }
  GvColumnEntry& made = data->columns[at];
  memset(&made, 0, sizeof made);
  made.name = Dup(context, name.c_str());
  made.dbName = Dup(context, name.c_str());
  // A new column starts as a string of length 10. Its name and database name are the same text but
  // separate copies, since each can be edited and freed by itself.
  made.type = 1;
  made.charLength = 10;
  made.updateWhereClause = 1;
  made.newColumn = 1;
  // The old count is needed for the index map, and must be read before Replace frees the block it
  // stands in.
  const int count = old->columnCount;
  Replace(context, old, data);
  // The column controls after the new one take the next index.
  std::vector<int> map(static_cast<size_t>(count));
  // The map has one entry for each old column. Inserting at 1 among 3 columns gives 0, 2, 3, so no
  // control is deleted and those behind the gap take the next index.
  for (int i = 0; i < count; ++i) map[i] = i < at ? i : i + 1;
  pgvApplyColumnSpecification(context, 0, map.data(), count);
  // Taken only now because the call above may also have turned the filter into a comment or
  // dropped sort keys. The snapshot then holds the definition as the change really left it.
  if (after) *after = pgvCopyDataDefinition(context, data);
  context->modified = 1;
  return at;
}

int pgvColumnSpecDelete(GvPainterContext* context, int row, GvDataDefinition** before, GvDataDefinition** after) {
  GvDataDefinition* old = Definition(context);
  const int at = pgvColumnSpecEntryOfRow(old, row);
  // A null definition or a row without a plain column ends here with 0, so computed columns cannot
  // be deleted this way.
  if (at < 0) return 0;
  if (before) *before = pgvCopyDataDefinition(context, old);
  GvDataDefinition* data = NewBlock(context, old, old->columnCount - 1);
  if (!data) return 0;
  for (int i = 0, to = 0; i < old->columnCount; ++i) {
    if (i == at) continue;
    data->columns[to] = old->columns[i];
    data->columns[to++].newColumn = 0;
  }
  GvColumnEntry& gone = old->columns[at];
  // The deleted entry is the only one whose texts were not handed on to the new block, so they are
  // freed here. This must come before Replace, which releases the array that `gone` refers to.
  for (wchar_t** text : {&gone.name, &gone.dbName, &gone.dbAlias, &gone.validation, &gone.validationMessage,
                         &gone.values, &gone.compute, &gone.initial})
    FreeText(context, *text);
  const int count = old->columnCount;
  Replace(context, old, data);
  // The deleted column's controls go; those of the later columns move down one index.
  std::vector<int> map(static_cast<size_t>(count));
  // Deleting entry 1 of 3 gives the map 0, -1, 1. The -1 makes pgvApplyColumnSpecification delete
  // the controls of that column, while the later ones are renumbered and rebuilt in place.
  for (int i = 0; i < count; ++i) map[i] = i < at ? i : i == at ? -1 : i - 1;
  pgvApplyColumnSpecification(context, 0, map.data(), count);
  if (after) *after = pgvCopyDataDefinition(context, data);
  context->modified = 1;
  return 1;
}

int pgvColumnSpecSetType(GvPainterContext* context, int row, const wchar_t* text) {
  GvDataDefinition* data = Definition(context);
  const int at = pgvColumnSpecEntryOfRow(data, row);
  if (at < 0) return 0;
  GvColumnEntry& column = data->columns[at];
  const int type = pgvColumnSpecTypeCode(text);
  // Stored rows whose values cannot be read as the new type are dropped for the whole report,
  // since the rows are kept as one block. The old type is still in the entry at this point, so the
  // test must come before the assignment below.
  if (!pgvColumnSpecKeepsRows(column.type, type)) {
    FreeText(context, data->trailing);
    data->rowsChanged = 1;
  }
  // Any type but string starts with no length and no decimals, a decimal too. A change to string
  // leaves the length as it stands.
  if (type != 1) {
    column.charLength = 0;
    column.decimals = 0;
  }
  column.type = static_cast<int16_t>(type);
  context->modified = 1;
  return 1;
}

namespace {

// Whether TEXT stands in column 1 or 9 of a row other than entry AT.
bool NameTaken(const GvDataDefinition* data, int at, const wchar_t* text) {
  // The text is compared with both names of each other plain column, ignoring case. A name may
  // therefore not repeat another column's database name either, while the two names of one column
  // may be equal because entry `at` is passed over.
  for (int i = 0; data->columns && i < data->columnCount; ++i) {
    if (i == at || Computed(data->columns[i])) continue;
    const GvColumnEntry& c = data->columns[i];
    if ((c.name && _wcsicmp(c.name, text) == 0) || (c.dbName && _wcsicmp(c.dbName, text) == 0)) return true;
  }
  return false;
}

// Whether a control of the layout bears exactly TEXT (as typed) as its name.
bool ControlNamed(GvPainterContext* context, const wchar_t* text) {
  if (!context->canvas) return false;
  for (KXDrawGob* gob = kxDrawGetGobFirst(context->canvas); gob; gob = kxDrawGetGobNext(context->canvas, gob)) {
    const auto* record = static_cast<const GvControlRecord*>(kxDrawGetUserData(context->canvas, gob));
    if (record && record->name && wcscmp(record->name, text) == 0) return true;
  }
  return false;
}

std::wstring Lowered(const wchar_t* text) {
  std::wstring lower = text ? text : L"";
  if (!lower.empty()) CharLowerBuffW(lower.data(), static_cast<DWORD>(lower.size()));
  return lower;
}

// A decimal text of at most 9 digits, or -1.
int32_t Number(const wchar_t* text) {
  if (!text) return -1;
  const size_t length = wcslen(text);
  // Nine digits are the limit because 999999999 still fits into 32 bits, so the sum below cannot
  // overflow. An empty text counts as 0: clearing a length cell stores 0 instead of refusing the
  // edit.
  if (length == 0 || length > 9) return length == 0 ? 0 : -1;
  int32_t value = 0;
  for (size_t i = 0; i < length; ++i) {
    // Signs, blanks and decimal points are refused like letters, so a negative number never gets
    // through and -1 can stand for a bad text.
    if (text[i] < L'0' || text[i] > L'9') return -1;
    value = value * 10 + (text[i] - L'0');
  }
  return value;
}

// The column controls rebuilt for a change that keeps every column in its place.
void ApplyIdentity(GvPainterContext* context, int count) {
  std::vector<int> map(static_cast<size_t>(count > 0 ? count : 0));
  // Each column maps to itself, so nothing is deleted or renumbered, but the controls are rebuilt
  // from their columns and the expressions are checked again. After a rename this is how an
  // expression that still uses the old name is found.
  for (int i = 0; i < count; ++i) map[i] = i;
  pgvApplyColumnSpecification(context, 0, map.data(), count);
}

void SetText(GvPainterContext* context, wchar_t*& field, const wchar_t* text) {
  // The field is freed before the new text is copied, so `text` must not point into the field
  // itself. An empty text is stored as null.
  FreeText(context, field);
  if (text && text[0]) field = Dup(context, text);
}

}  // namespace

int pgvColumnSpecEdit(GvPainterContext* context, int row, int column, const wchar_t* text, std::wstring* modify,
                      std::wstring* name) {
  // Both results are emptied first, so after a refused edit the caller finds no modify text or
  // name left from an earlier call.
  if (modify) modify->clear();
  if (name) name->clear();
  GvDataDefinition* data = Definition(context);
  const int at = pgvColumnSpecEntryOfRow(data, row);
  if (at < 0) return 0;
  GvColumnEntry& entry = data->columns[at];
  const wchar_t* value = text ? text : L"";
  switch (column) {
    case 1:
      // The name must be valid, unused by the other plain columns and not the exact name of a
      // control on the layout. The tests run on the text as typed; the stored name is its
      // lower-case form.
      if (!pgvIsValidControlName(context, value, 0) || NameTaken(data, at, value) || ControlNamed(context, value))
        return 0;
      FreeText(context, entry.name);
      entry.name = Dup(context, Lowered(value).c_str());
      ApplyIdentity(context, data->columnCount);
      break;
    case 2:
      pgvColumnSpecSetType(context, row, value);
      break;
    case 3:
    case 4: {
      const int32_t number = Number(value);
      if (number < 0) return 0;
      if (column == 3) entry.charLength = number;
      else entry.decimals = static_cast<int16_t>(number);
      break;
    }
    case 5:
      entry.criteriaDialog = wcscmp(value, L"1") == 0 ? 1 : 0;
      break;
    case 6:
      SetText(context, entry.initial, value);
      break;
    case 7:
    case 8:
      // Validation rule and message are both expressions, so both go through the check. An empty
      // text skips it and clears the field. Only a result of GV_EXPR_INVALID refuses the edit.
      if (value[0] && pgvIsExpressionValid(context, value) == GV_EXPR_INVALID) return 0;
      SetText(context, column == 7 ? entry.validation : entry.validationMessage, value);
      break;
    case 9:
      if (value[0] && (!pgvIsValidControlName(context, value, 0) || NameTaken(data, at, value))) return 0;
      SetText(context, entry.dbName, value);
      // A column without a name takes the lower-cased database name. It is also handed back
      // through `name`, because the grid does not know that a second cell of the row has changed.
      if ((!entry.name || !entry.name[0]) && entry.dbName) {
        FreeText(context, entry.name);
        entry.name = Dup(context, Lowered(entry.dbName).c_str());
        if (name && entry.name) *name = entry.name;
      }
      break;
    default:
      return 0;
  }
  // Built after the switch so that the text carries the value just stored. Edits of columns 1, 2,
  // 3, 4 and 9 give an empty text here.
  if (modify) *modify = pgvColumnSpecModifyText(entry, column);
  context->modified = 1;
  return 1;
}

namespace {

// The record of notification 256: a painter command for the views.
struct PainterCommandRecord {
  uint32_t id;
  HWND control;
  uint32_t code;
};

// The record of message 3202: a modify text for the painter.
struct ModifyRecord {
  int32_t kind;
  const wchar_t* text;
  GvPainterContext* context;
};

// Shows the plain columns of the definition and turns grid edits into changes of it. Notifications
// from the grid arrive in OnCommand and go to OnGridNotify; typed values pass through
// pgvColumnSpecEdit, and inserts and deletes swap the definition block and then rebuild the grid.
// The view owns the grid window, its report object and the font, but not the context: that is
// handed over by notification and may be missing, so code that uses it must test it first.
class CKXWS_ColumnSpecificationView final : public CKXWS_DropView {
 public:
  CKXWS_ColumnSpecificationView(IKcServiceSite* site, IVS_View* host) : CKXWS_DropView(site, host) {
    painter_ = PainterOfSite(site);
    if (site) site->QueryService(IID_IKX_DragDrop, IID_IKX_DragDrop, reinterpret_cast<void**>(&dragDrop_));
    GvPainterContext* context = nullptr;
    // Asks the other views and the painter for a context that already exists. When none answers,
    // context_ stays null and the grid waits for PGVN_CONTEXT_READY.
    Publish(PGVN_CONTEXT, &context);
    context_ = context;
    SetId(L"GVCS");
  }
  ~CKXWS_ColumnSpecificationView() override {
    if (dragDrop_) dragDrop_->Release();
    // OnDestroy clears font_ after deleting it, so this frees the font only when the window was
    // not taken down that way.
    if (font_) DeleteObject(font_);
  }

  // IKX_DropTarget: a report column (kind 222) may move over the view.
  STDMETHODIMP Drop(uint32_t, void*, uint32_t, int32_t, int32_t, uint32_t, uint32_t*) override { return S_OK; }

  LRESULT OnCreate(CREATESTRUCTW* creation) override {
    const LRESULT result = CKXWS_View::OnCreate(creation);
    SetPropW(window(), L"GVVIEW_GVCS", this);
    if (dragDrop_) dragDrop_->RegisterTarget(window(), static_cast<IKX_DropTarget*>(this));
    if (context_) {
      SetTitle(context_->displayName);
      BuildGrid();
    }
    return result;
  }

  void OnDestroy() override {
    if (font_) DeleteObject(font_);
    font_ = nullptr;
    // The grid and its report object are released while the view's window still exists; the base
    // class gets its turn last.
    DestroyGrid();
    if (dragDrop_) dragDrop_->RevokeTarget(window());
    RemovePropW(window(), L"GVVIEW_GVCS");
    CKXWS_View::OnDestroy();
  }

  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override {
    if (message == WM_SIZE) {
      // The size is noted even before there is a grid, since BuildGrid creates the control with
      // these values and then lays it out through Resize.
      width_ = LOWORD(lparam);
      height_ = HIWORD(lparam);
      Resize();
    } else if (message == WM_SETFOCUS || message == WM_MOUSEACTIVATE) {
      // The view given the focus or clicked becomes the active view; the grid takes the focus.
      Activate();
      // Only a real change of focus is passed on. A mouse click merely activates the view, as the
      // grid under the mouse handles the click itself.
      if (message == WM_SETFOCUS && grid_) ::SetFocus(grid_);
    } else if (message == kRebuildGrid) {
      if (!building_ && !dragging_) BuildGrid();
      return 0;
    }
    return CKXWS_View::WindowProc(message, wparam, lparam);
  }

  LRESULT OnCommand(UINT command, HWND control, UINT code) override {
    if (!context_ || !Definition(context_)) return 0;
    // The grid's notifications are handled before the test for the active view. One of them, the
    // grid getting the focus, is what makes an inactive view active.
    if (control && control == grid_) return OnGridNotify(code);
    if (!active()) return 0;
    const bool select = Definition(context_)->sourceKind == GV_SOURCE_SELECT;
    switch (command) {
      case 1546:
        // A SELECT source takes its columns from the statement, so inserting and deleting are left
        // out for it here, in line with the command states in PublishStates. Without a current row
        // the new column goes first.
        if (!select) InsertColumn(CurrentRow() > 0 ? CurrentRow() : 1);
        break;
      case 20030:
        if (!select) InsertColumn(pgvColumnSpecRowCount(Definition(context_)) + 1);
        break;
      case 1934:
        if (!select) DeleteColumn(CurrentRow());
        break;
      case 2000:
        SendMessageW(grid_, GV_MSG_SCROLL_TO_ROW, 0, 1);
        break;
      case 2002:
        SendMessageW(grid_, GV_MSG_NEXT_PAGE, 0, 0);
        break;
      case 2004:
        SendMessageW(grid_, GV_MSG_PRIOR_PAGE, 0, 0);
        break;
      case 2006:
        SendMessageW(grid_, GV_MSG_SCROLL_TO_ROW, 0, 99999999);
        break;
      case 3204:  // a cell of the column grid may be emptied (kind -5)
        ExpressionDialog(CurrentRow(), static_cast<int>(SendMessageW(grid_, GV_MSG_CURRENT_COLUMN, 0, 0)), -5);
        break;
      case 20001:
      case 20002:
      case 20003:
        FindInGrid(command);
        break;
      case 20012:
        pgvtZoomDialog(window(), grid_, 1, painter_ ? painter_->ide() : nullptr);
        break;
      case 1438:
      case 3122:
        if (pgvPrintDefinition(context_) == 0) {
          wchar_t text[256] = L"Windows cannot print due to a problem with the current printer setup.";
          LoadStringW(kxgvd::Module(), 3727, text, 256);
          MessageBoxW(window(), text, L"", MB_OK | MB_ICONWARNING);
        }
        break;
      default:
        break;
    }
    return 0;
  }

  STDMETHODIMP OnNotify(uint32_t code, void* data, int32_t* answer) override {
    switch (code) {
      case 256:
        if (const auto* record = static_cast<const PainterCommandRecord*>(data))
          OnCommand(record->id, record->control, record->code);
        break;
      case PGVN_CONTEXT:
        // Answers the question a view asks in its constructor. The answer is written straight into
        // the caller's pointer, and the notification goes no further than this.
        if (data && context_) {
          *static_cast<GvPainterContext**>(data) = context_;
          if (answer) *answer = 1;
        }
        return S_OK;
      case PGVN_CONTEXT_READY: {
        GvPainterContext* context = nullptr;
        Publish(PGVN_HAND_CONTEXT, &context);
        // The context handed over on request comes first; the one that came with the notification
        // is used when nobody answers.
        context_ = context ? context : static_cast<GvPainterContext*>(data);
        if (context_) SetTitle(context_->displayName);
        BuildGrid();
        break;
      }
      case PGVN_TITLE_MADE:
        if (const auto* record = static_cast<const TitleRecord*>(data))
          if (context_ && record->context == context_) SetTitle(record->name);
        break;
      case PGVN_CONTEXT_GONE:
        // From here on the commands and BuildGrid do nothing, as both look for a definition first.
        // The old grid stays until the window goes or a new context arrives.
        context_ = nullptr;
        break;
      case PGVN_DESIGN_CHANGED:
      case 35040:
      case 35044:
        // A drop of a dragged row changes the design while the grid is still in its mouse
        // event: the grid is rebuilt once the event is over.
        if (dragging_) PostMessageW(window(), kRebuildGrid, 0, 0);
        else if (!building_) BuildGrid();
        break;
      case PGVN_FRAME_CLOSING:
        closing_ = true;
        break;
      case KXN_ACTIVE_VIEW_CLOSED:
      case KXN_UPDATE_COMMANDS:
        if (!closing_) PublishStates(true);
        break;
      case KXN_VIEW_ACTIVATED:
        // Another view became active, so this one's commands are switched off. The view that was
        // activated publishes its own states.
        if (!active()) PublishStates(false);
        break;
      case KXN_PAINTER_CLOSING:
        // A text still being typed is accepted now, so that it reaches the definition through the
        // item-changed notification before the painter closes. It is passed over while an edit is
        // already being closed.
        if (grid_ && !closingEdit_) SendMessageW(grid_, GV_MSG_ACCEPT_TEXT, 0, 0);
        break;
      default:
        break;
    }
    return CKXWS_View::OnNotify(code, data, answer);
  }

 private:
  uint32_t DropEffect(uint32_t kind) const override { return kind == kDragColumn ? 4u : 0u; }

  // The record of notification 35001: the name the painter's title was made of.
  struct TitleRecord {
    wchar_t* name;
    GvPainterContext* context;
  };

  void SetTitle(const wchar_t* name) {
    if (!host_ || !context_) return;
    IKcString* text = nullptr;
    KcStringCreate(pgvColumnSpecTitle(context_, name).c_str(), &text);
    // The host is given the string object and the view's own reference is dropped right after, so
    // nothing is kept here.
    if (text) {
      host_->SetTitle(text);
      text->Release();
    }
  }

  void PublishStates(bool activeStates) {
    KX_CommandStates list{};
    if (activeStates) {
      for (int id : {2000, 2002, 2006, 2004, 20001, 20002, 20003, 20012, 20021, 20018, 20023})
        pgvAddCommandState(&list, id, KX_COMMAND_ENABLED);
      const GvDataDefinition* data = Definition(context_);
      const bool select = data && data->sourceKind == GV_SOURCE_SELECT;
      // Insert and delete stay disabled for a SELECT source, matching the tests in OnCommand.
      for (int id : {1934, 1546}) pgvAddCommandState(&list, id, select ? KX_COMMAND_DISABLED : KX_COMMAND_ENABLED);
    } else {
      for (int id : {1546, 1994, 2000, 2002, 2006, 2004, 20001, 20002, 20003, 1934, 20012, 20018})
        pgvAddCommandState(&list, id, KX_COMMAND_DISABLED);
    }
    Publish(KXN_COMMAND_STATES, &list);
  }

  // The expression dialog over a cell's text: OK (an emptied text too) puts its text into the
  // grid's edit, which the grid then takes as a typed text; the report is marked modified
  // either way.
  void ExpressionDialog(int row, int column, int type) {
    if (!grid_ || row < 1 || column < 1) return;
    // The dialog works on a pool copy and may put another block in `text`. `start` keeps the first
    // one, so that both can be freed at the end, and a block left in place is freed only once.
    wchar_t* start = KcPoolStrDup(context_->pool, CellText(grid_, row, column).c_str(), context_->subPool);
    wchar_t* text = start;
    GvExpressionCheck* check = pgvNewExpressionCheck(context_);
    const int answer = pgvModifyComputeDialog(context_, window(), check, &text, type, nullptr);
    pgvFreeExpressionCheck(context_, check);
    // Both answers change the cell: 1 puts in the dialog's text, 32767 empties it. With any other
    // answer the cell stays as it was.
    if (answer == 1 || answer == 32767) {
      if (auto set = EngineCall<GV_PFN_gvWndSetEditText>(GV_ORDINAL_gvWndSetEditText))
        set(grid_, answer == 1 && text ? text : L"");
    }
    if (text && text != start) KcPoolFree(context_->pool, text);
    if (start) KcPoolFree(context_->pool, start);
    context_->modified = 1;
  }

  // Find (20001 Find..., 20002 Find Next, 20003 Find Previous) over the grid: the find
  // state keeps the column and text between the commands until the grid is rebuilt.
  void FindInGrid(UINT command) {
    // The pool is stored with the state so that ResetFind can free the texts later, even when the
    // context is gone by then.
    find_.pool = context_->pool;
    find_.sub = context_->subPool;
    find_.ide = painter_ ? painter_->ide() : nullptr;
    find_.control = grid_;
    // The command's last digit is the mode: 20001 gives 1, 20002 gives 2 and 20003 gives 3.
    find_.mode = static_cast<int16_t>(command - 20000);
    gvFindIt(window(), &find_);
  }

  void ResetFind() {
    for (wchar_t** text : {&find_.column, &find_.text, &find_.expression}) {
      if (*text && find_.pool) KcPoolFree(find_.pool, *text);
      *text = nullptr;
    }
    // The state is cleared only after the loop, which still needs the pool stored in it to free
    // the three texts.
    find_ = GvFindState{};
  }

  void DestroyGrid() {
    ClearPendingEdit();
    ResetFind();
    // The window goes before the report object it was created on. Both members are cleared, so
    // calling this again, as OnDestroy may after a rebuild that failed, does no harm.
    if (grid_) DestroyWindow(grid_);
    grid_ = nullptr;
    if (object_) GveDestroyObject(object_);
    object_ = nullptr;
  }

  // Gives 0 without a grid. Rows count from 1, so 0 finds no entry and a delete with it does
  // nothing.
  int CurrentRow() const { return grid_ ? static_cast<int>(SendMessageW(grid_, GV_MSG_CURRENT_ROW, 0, 0)) : 0; }

  void SendModify(const std::wstring& text) {
    if (text.empty() || !context_) return;
    // The record and the text it points to live only for this call. SendMessageW returns after the
    // frame has handled it, so it must not become a posted message.
    ModifyRecord record{1, text.c_str(), context_};
    HWND frame = painter_ ? painter_->frame() : context_->frame;
    if (frame) SendMessageW(frame, 3202, 0, reinterpret_cast<LPARAM>(&record));
  }

  // The view's font, fetched once, and its metrics as the view window measures them.
  void FetchFont() {
    // Safe to call again: BuildGrid and Resize both do, and only the first call with a window
    // fetches the font. The metrics are needed by Resize for its column widths.
    if (font_ || !window()) return;
    SyIdeContext* ide = painter_ ? painter_->ide() : context_ ? context_->ide : nullptr;
    font_ = SyDefaultFont(ide, 13);
    HDC dc = GetDC(window());
    HGDIOBJ previous = font_ ? SelectObject(dc, font_) : nullptr;
    GetTextMetricsW(dc, &metrics_);
    // The former font goes back into the device context before that is released, so font_ is not
    // left selected when it is deleted later.
    if (previous) SelectObject(dc, previous);
    ReleaseDC(window(), dc);
  }

  // An accepted edit: the cell, its value type and its value now, until the grid moves on.
  void RememberEdit(int row, int column) {
    ClearPendingEdit();
    const GvGridCells* cells = pgvReportControlCells();
    pending_.row = row;
    pending_.column = column;
    pending_.type = cells->columnType(grid_, column);
    pgvCellSnapshotReset(&pending_.value);
    cells->read(grid_, row, column, pending_.type, &pending_.value);
    // The text is copied into a string of the view and the pointer in the snapshot is cleared, so
    // the pending edit never holds on to text that the grid's cell reader gave out.
    pendingText_ = pending_.value.text ? pending_.value.text : L"";
    pending_.value.text = nullptr;
    pending_.active = true;
  }

  // The grid moved on (1792): the pending edit is closed with the value the cell holds now.
  void ClosePendingEdit() {
    // Called both when the grid's focus moves to another cell and when the grid loses the focus.
    // The second call finds nothing pending and returns.
    if (!pending_.active || !grid_) return;
    closingEdit_ = true;
    const GvGridCells* cells = pgvReportControlCells();
    GvCellSnapshot value{};
    pgvCellSnapshotReset(&value);
    if (cells->read(grid_, pending_.row, pending_.column, pending_.type, &value) == 0) {
      pendingText_ = value.text ? value.text : L"";
      value.text = nullptr;
      pending_.value = value;
    }
    closingEdit_ = false;
    ClearPendingEdit();
  }

  void ClearPendingEdit() {
    pending_ = PendingEdit{};
    pendingText_.clear();
  }

  // The grid from the report object of gvobjtypes.dll, one row per plain column.
  void BuildGrid() {
    GvDataDefinition* data = Definition(context_);
    if (!data || !window()) return;
    FetchFont();
    // While this is set, a design change reported by another view does not start a second build
    // inside this one. Every way out of the method has to clear it, or the grid would no longer
    // follow changes.
    building_ = true;
    GveObject* object =
        GveLoadObject(pgvObjectTypesPath().c_str(), pgvColumnFieldsObject(context_->style, data->sourceKind));
    // The new object is loaded before the old grid is taken down, so a failed load leaves the grid
    // on screen as it was.
    if (!object) {
      building_ = false;
      return;
    }
    DestroyGrid();
    object_ = object;
    grid_ = GveCreateControl(GVE_CONTROL_CLASS, L"", 0x40300002, 0, 0, width_, height_, window(), kGridId,
                             kxgvd::Module(), object_);
    if (!grid_) {
      building_ = false;
      return;
    }
    GveForwardNotifications(object_);
    // The mouse selection is turned off because dragging a row means carrying the column to the
    // layout.
    Modify(grid_, L"gridvale.color=" + std::to_wstring(0x4000000) + L" gridvale.selected.mouse=no name.Edit.limit=40");
    const bool select = data->sourceKind == GV_SOURCE_SELECT;
    for (int i = 0; data->columns && i < data->columnCount; ++i) {
      const GvColumnEntry& column = data->columns[i];
      if (Computed(column)) continue;
      const int row = static_cast<int>(SendMessageW(grid_, GV_MSG_INSERT_ROW, 0, 0));
      // The grid gives the number of the new row, counted from 1. A smaller answer means that it
      // could not add one, and the filling stops there.
      if (row < 1) break;
      SetCell(grid_, row, 1, column.name);
      if (column.dbName) SetCell(grid_, row, 9, column.dbName);
      SetCellLong(grid_, row, 5, column.criteriaDialog);
      SetCell(grid_, row, 2, pgvColumnSpecTypeText(column, data->sourceKind).c_str());
      // For a SELECT source the length and decimals already stand in the type text, as in
      // char(10), so their own cells stay empty.
      if (!select && column.type == 1) SetCellLong(grid_, row, 3, column.charLength);
      if (!select && column.type == 10) SetCellLong(grid_, row, 4, column.decimals);
      SetCell(grid_, row, 6, column.initial);
      SetCell(grid_, row, 7, column.validation);
      SetCell(grid_, row, 8, column.validationMessage);
    }
    // The report-only product has no initial values and validation rules.
    const SyIdeContext* ide = context_->ide ? context_->ide : painter_ ? painter_->ide() : nullptr;
    if (ide && (ide->mode & kReportOnlyModes)) Modify(grid_, pgvColumnSpecHiddenColumnsText());
    Modify(grid_, pgvColumnSpecVisibleWhenText(3, 2, L"string"));
    Modify(grid_, pgvColumnSpecVisibleWhenText(4, 2, L"decimal"));
    // The name and database name columns as wide as their widest text.
    if (auto autosize = EngineCall<GV_PFN_gvWndAutoSizeColumn>(GV_ORDINAL_gvWndAutoSizeColumn)) {
      autosize(grid_, 1, kAutoSizeRows, 0, L"Z");
      autosize(grid_, 9, kAutoSizeRows, 0, L"Z");
    }
    // The row indicator and the name stay in a left pane while the other columns scroll.
    const long row = DescribedLong(grid_, L"get_row.width"), name = DescribedLong(grid_, L"name.width");
    // With a row indicator 30 wide and a name column 200 wide the split lies at 232. When the
    // name's width cannot be read, twice the indicator's width plus 2 is used, here 62.
    const long split = name > 0 ? name + row + 2 : 2 * row + 2;
    if (split)
      Modify(grid_, L"gridvale.HORIZONTALSCROLLSPLIT=" + std::to_wstring(split) +
                        L" gridvale.HORIZONTALSCROLLPOSITION2=" + std::to_wstring(split));
    ResetFind();
    // The find state was just emptied, since its column and text belonged to the old grid. It has
    // to point at the new window for the next search.
    find_.control = grid_;
    Resize();
    building_ = false;
  }

  void Resize() {
    if (!grid_ || width_ < 1) return;
    MoveWindow(grid_, 0, 0, width_, height_, TRUE);
    FetchFont();
    // Widths are counted in average characters of the view's font, with 7 pixels when no metrics
    // are there.
    const int c = metrics_.tmAveCharWidth > 0 ? metrics_.tmAveCharWidth : 7;
    const int d = width_ - 26 * c;
    // Space beyond 26 characters is shared, three quarters to the name and one to the type. With c
    // 7 and a width of 400, d is 218, the name gets 81 + 164 = 245 and the type 53 + 54 = 107. In
    // a narrower view d is not added and the widths stay at 81 and 53.
    const int name = 12 * c - 3 + (d > 0 ? d - d / 4 : 0), type = 8 * c - 3 + (d > 0 ? d / 4 : 0);
    // Drawing is off while the widths change, so the grid does not repaint for each of them. What
    // was not drawn meanwhile has to be invalidated afterwards.
    SendMessageW(grid_, WM_SETREDRAW, FALSE, 0);
    Modify(grid_, L"var_row.width=" + std::to_wstring(2 * c - 3) + L" var_name.width=" + std::to_wstring(name) +
                      L" var_type.width=" + std::to_wstring(type) + L" var_dec.width=" + std::to_wstring(4 * c));
    SendMessageW(grid_, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(grid_, nullptr, TRUE);
  }

  void Record(GvDataDefinition* before, GvDataDefinition* after, UINT description) {
    IKX_Undo* unit = nullptr;
    IVS_ViewService* views = painter_ ? painter_->views() : nullptr;
    // An undo unit needs both snapshots. When one could not be made, the change stands but is not
    // recorded.
    if (before && after &&
        SUCCEEDED(pgvCreateTableChangeUndo(site_, views, static_cast<IVS_ViewWindow*>(this), context_, before, after,
                                           description, &unit)) &&
        unit) {
      pgvAddUndo(site_, unit);  // takes the creation's reference: the manager keeps its own
    }
  }

  void InsertColumn(int row) {
    GvDataDefinition *before = nullptr, *after = nullptr;
    if (pgvColumnSpecInsert(context_, row, &before, &after) < 0) return;
    Record(before, after, kAddColumn);
    // The definition block was replaced, so the grid is filled anew. Scrolling comes after that,
    // because the new row does not exist in the old grid.
    BuildGrid();
    SendMessageW(grid_, GV_MSG_SCROLL_TO_ROW, 0, row);
    Publish(35029, nullptr);
  }

  void DeleteColumn(int row) {
    GvDataDefinition *before = nullptr, *after = nullptr;
    if (!pgvColumnSpecDelete(context_, row, &before, &after)) return;
    Record(before, after, kDeleteColumn);
    context_->runRequest = nullptr;
    // The notification comes back to this view as well. The flag keeps OnNotify from rebuilding
    // the grid for it, and the single rebuild follows below once the others have been told.
    building_ = true;
    Publish(PGVN_DESIGN_CHANGED, nullptr);
    building_ = false;
    BuildGrid();
  }

  LRESULT OnGridNotify(UINT code) {
    const bool select = Definition(context_)->sourceKind == GV_SOURCE_SELECT;
    switch (code) {
      case GV_NOTIFY_ITEM_CHANGED: {
        const int row = static_cast<int>(GveEventArgument(object_, 0));
        const int column = static_cast<int>(GveEventArgument(object_, 3));
        const auto* text = reinterpret_cast<const wchar_t*>(static_cast<uintptr_t>(GveEventArgument(object_, 2)));
        std::wstring modify, name;
        // A refused value leaves the definition unchanged. The answer 1 tells the grid to reject
        // the text, while 0 lets it stand.
        if (!pgvColumnSpecEdit(context_, row, column, text, &modify, &name)) {
          ClearPendingEdit();
          return 1;
        }
        editError_ = false;
        RememberEdit(row, column);
        // pgvColumnSpecSetType has just set length and decimals to 0 for a type other than string,
        // and the cells are emptied to match.
        if (column == 2 && pgvColumnSpecTypeCode(text) != 1) {
          SetCell(grid_, row, 3, L"");
          SetCell(grid_, row, 4, L"");
        }
        if (!name.empty()) SetCell(grid_, row, 1, name.c_str());
        SendModify(modify);
        return 0;
      }
      case GV_NOTIFY_DOUBLE_CLICKED: {
        // A validation expression or message is edited in the expression dialog.
        const int row = static_cast<int>(GveEventArgument(object_, 0));
        const int column = static_cast<int>(GveEventArgument(object_, 3));
        if (column == 7 || column == 8) ExpressionDialog(row, column, -5);
        return 0;
      }
      case GV_NOTIFY_ITEM_ERROR:
        editError_ = true;
        return 1;
      case GV_NOTIFY_FOCUS_LOST:
        // A value was refused just before, so the text in the edit is known to be bad. This one
        // loss of focus is let pass without accepting it again, which would only raise the same
        // error.
        if (editError_) {
          editError_ = false;
          return 0;
        }
        SendMessageW(grid_, GV_MSG_ACCEPT_TEXT, 0, 0);
        ClosePendingEdit();
        return 0;
      case GV_NOTIFY_ITEM_FOCUS_CHANGED:
        ClosePendingEdit();
        return 0;
      case GV_NOTIFY_FOCUS_GOT:
        Activate();
        return 0;
      case GV_NOTIFY_TAB_OUT:
      case GV_NOTIFY_ROW_AFTER_LAST:
        // Tabbing out of the grid or moving past its last row appends a column, so a list can be
        // typed in without using the menu.
        if (active() && !select) InsertColumn(pgvColumnSpecRowCount(Definition(context_)) + 1);
        return 0;
      // The mouse over the grid: a row grabbed may be dragged onto the layout, the right
      // button opens the view's menu.
      case GV_NOTIFY_CLICKED:
        return ArmDrag(select);
      case GV_NOTIFY_MOUSE_MOVE:
        DragMoved();
        return 0;
      case GV_NOTIFY_LBUTTON_UP:
        dragArmed_ = false;
        return 0;
      case GV_NOTIFY_RBUTTON_DOWN:
        ::SetFocus(window());
        return 0;
      case GV_NOTIFY_RBUTTON_UP:
        if (active()) ContextMenu();
        return 0;
      default:
        return 0;
    }
  }

  // A click on a row's number (and, for a database selection, on its name or type) arms
  // a drag of the row; anything else gives the focus to the view.
  LRESULT ArmDrag(bool select) {
    const auto* name = reinterpret_cast<const wchar_t*>(static_cast<uintptr_t>(GveEventArgument(object_, 3)));
    const int row = static_cast<int>(GveEventArgument(object_, 2));
    const bool grabbed = name && (wcscmp(name, L"get_row") == 0 ||
                                  (select && (wcscmp(name, L"name") == 0 || wcscmp(name, L"type") == 0)));
    // A click outside the rows, or on a field that cannot be grabbed, also disarms a drag left
    // over from an earlier click.
    if (!grabbed || row < 1) {
      dragArmed_ = false;
      ::SetFocus(window());
      return 0;
    }
    dragArmed_ = true;
    dragRow_ = static_cast<uint16_t>(row);
    dragStart_ = {static_cast<LONG>(GveEventArgument(object_, 0)), static_cast<LONG>(GveEventArgument(object_, 1))};
    return 0;
  }

  // An armed drag starts once the mouse is more than 4 pixels away: the grabbed row goes
  // out as a report column (kind 222) through the drag-drop service.
  void DragMoved() {
    if (!dragArmed_ || !DragAllowed() || !dragDrop_) return;
    const LONG x = static_cast<LONG>(GveEventArgument(object_, 0)), y = static_cast<LONG>(GveEventArgument(object_, 1));
    // Either direction is enough: 5 pixels across start the drag, 4 across and 4 down do not. An
    // ordinary click with a slight movement thus stays a click.
    if (labs(x - dragStart_.x) <= 4 && labs(y - dragStart_.y) <= 4) return;
    // Disarmed before the loop starts, so further mouse moves cannot start a second drag of the
    // same row.
    dragArmed_ = false;
    ReleaseCapture();
    NMHDR header{window(), static_cast<UINT_PTR>(GetDlgCtrlID(window())), 333};
    if (HWND parent = GetParent(window()))
      SendMessageW(parent, WM_NOTIFY, header.idFrom, reinterpret_cast<LPARAM>(&header));
    uint16_t row = dragRow_;
    IKX_DragDrop* service = dragDrop_;
    // This extra reference keeps the service alive until the loop has returned.
    service->AddRef();
    // While this is set, OnNotify posts the rebuild instead of doing it at once. The grid must not
    // be destroyed here, as this method runs inside one of its own notifications.
    dragging_ = true;
    service->DoDragLoop(kDragColumn, &row, nullptr, 4, 0);
    dragging_ = false;
    service->Release();
  }

  // Columns can be placed on the layout one by one only in a report whose detail band has
  // one row and whose style is none of crosstab, composite and rich text.
  bool DragAllowed() const {
    if (!context_) return false;
    const int style = context_->style;
    return style != 4 && style != 5 && style != 7 && context_->rowsPerDetail <= 1;
  }

  // The right button: the cell under the mouse becomes current and the menu of the
  // source's kind opens; the chosen command runs as from the painter's menu.
  void ContextMenu() {
    const GvDataDefinition* data = Definition(context_);
    if (!data || !grid_) return;
    const int row = static_cast<int>(SendMessageW(grid_, GV_MSG_CLICKED_ROW, 0, 0));
    const int column = static_cast<int>(SendMessageW(grid_, GV_MSG_CLICKED_COLUMN, 0, 0));
    // The later command works on the current row, not on the clicked one, so the clicked cell is
    // made current before the menu opens. A click outside the rows leaves the current cell as it
    // is.
    if (row > 0 && column > 0) GveSetCurrentCell(grid_, row, column);
    const int rows = static_cast<int>(SendMessageW(grid_, GV_MSG_ROW_COUNT, 0, 0));
    const int menu = data->sourceKind == GV_SOURCE_SELECT      ? 3182
                     : data->sourceKind == GV_SOURCE_PROCEDURE ? 3187
                                                               : 3185;
    const UINT chosen = pgvTrackViewMenu(
        window(), menu,
        {{3204, column == 7 || column == 8, false}, {1934, rows > 0, false}, {1546, rows <= kMaxRows, false}});
    // The command runs after the grid has finished with its notification: it may rebuild the grid.
    if (chosen) PostMessageW(window(), WM_COMMAND, MAKEWPARAM(chosen, 0), 0);
  }

  // An accepted cell edit the grid has not moved on from.
  struct PendingEdit {
    bool active = false;
    int row = 0, column = 0, type = 0;
    // Its text pointer is kept null; the text itself is in pendingText_.
    GvCellSnapshot value{};
  };

  CKXWS_GridvalePainter* painter_ = nullptr;
  IKX_DragDrop* dragDrop_ = nullptr;
  HFONT font_ = nullptr;
  TEXTMETRICW metrics_{};
  PendingEdit pending_;
  std::wstring pendingText_;
  bool closingEdit_ = false;
  // Not owned. It is set from the painter's notifications and cleared by PGVN_CONTEXT_GONE.
  GvPainterContext* context_ = nullptr;
  // The report object behind grid_, also asked for the arguments of each notification. It must
  // outlive the window.
  GveObject* object_ = nullptr;
  HWND grid_ = nullptr;
  GvFindState find_{};
  int width_ = 0, height_ = 0;
  bool closing_ = false;
  bool building_ = false;
  // Set when the grid reports a refused value and cleared by the next accepted edit or loss of
  // focus.
  bool editError_ = false;
  bool dragArmed_ = false, dragging_ = false;
  uint16_t dragRow_ = 0;
  POINT dragStart_{};
};

}  // namespace

}  // namespace gvd

extern "C" HRESULT __stdcall KXWS_CreateColumnSpecificationView(IKcServiceSite* site, IVS_View* host, HWND parent,
                                                                IVS_ViewWindow** out) {
  // A null `out` is refused before the view is made. Otherwise the result is cleared first, so the
  // caller never reads an old pointer after a failure.
  if (!out) return E_POINTER;
  *out = nullptr;
  return gvd::pgvHandOutView(new (std::nothrow) gvd::CKXWS_ColumnSpecificationView(site, host), parent, out);
}
