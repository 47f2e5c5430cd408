// The external table's syntax-generation slots: report source from a description, from
// a SELECT described on a connection, or of a grid over an instance's columns.

#include <cstring>
#include <cwchar>
#include <new>
#include <vector>

#include "interfaces/tables/external_slots_internal.h"
#include "kxcommon/kc_db.h"
#include "core/instance.h"
#include "kxcommon/kc_pool.h"
#include "model/generate/syntax_generator.h"
#include "rowstore/table_data.h"

static_assert(sizeof(GVSyntaxError) == GV_SYNTAX_ERROR_CHARS * sizeof(wchar_t),
              "the error record is the slots' wide buffer");

int32_t GV_STDCALL gvExtSyntaxFromDescription(GVExternal*, void* pool, void* subPool,
                                              const GVSyntaxDescription* description, const wchar_t* selectText,
                                              const GV_SqlArgumentList* arguments, const wchar_t* presentation,
                                              wchar_t* error, const void* richText, wchar_t** outText) {
  wchar_t* text = gvSyntaxFromDesc(static_cast<KCPOOL>(pool), static_cast<KCSUBPOOL>(subPool), description, selectText,
                                   arguments, presentation, reinterpret_cast<GVSyntaxError*>(error), richText);
  if (outText) *outText = text;
  return text ? 1 : 0;
}

int32_t GV_STDCALL gvExtSyntaxFromSQLInTransaction(GVExternal*, void* transaction, const wchar_t* selectText,
                                                   const GV_SqlArgumentList* arguments, const wchar_t* presentation,
                                                   wchar_t** outError, wchar_t** outText) {
  if (outError) *outError = nullptr;
  if (outText) *outText = nullptr;
  auto* t = static_cast<KcDbTransaction*>(transaction);
  if (!t || !t->pool) return 0;
  auto* error = static_cast<GVSyntaxError*>(KcPoolAlloc(t->pool, sizeof(GVSyntaxError), nullptr));
  if (!error) return 0;
  error->text[0] = 0;
  wchar_t* text = gvSyntaxFromSQL(t->pool, nullptr, t, selectText, arguments, presentation, error);
  if (outError) *outError = error->text;
  else KcPoolFree(t->pool, error);
  if (outText) *outText = text;
  return text ? 1 : 0;
}

int32_t GV_STDCALL gvExtSyntaxFromSQL(GVExternal*, void* pool, void* subPool, void* transaction,
                                      const wchar_t* selectText, const GV_SqlArgumentList* arguments,
                                      const wchar_t* presentation, wchar_t* error, wchar_t** outText) {
  wchar_t* text = gvSyntaxFromSQL(static_cast<KCPOOL>(pool), static_cast<KCSUBPOOL>(subPool),
                                  static_cast<KcDbTransaction*>(transaction), selectText, arguments, presentation,
                                  reinterpret_cast<GVSyntaxError*>(error));
  if (outText) *outText = text;
  return text ? 1 : 0;
}

// A grid report over the instance's table columns, named column_1 ... (their database
// names as aliases), read by `text` (a SELECT, else a procedure), in the default fonts
// (Tahoma) and system colours; the text is a new block of the instance's pool. The
// settings argument is not read. 0 and no text for a dead instance or one without
// columns, and when the generator fails.
int32_t GV_STDCALL gvExtGenerateGridSyntax(GVExternal*, GVInstance* instance, const wchar_t* text, void*,
                                           wchar_t** outText) {
  if (outText) *outText = nullptr;
  if (!gvExtLive(instance) || !instance->rowData) return 0;
  const GVTableData* data = instance->rowData;
  std::vector<GVSyntaxDescColumn> columns;
  try {
    for (int id = 1; id <= data->ColumnCount(); ++id) {
      const GVColumnEntry& entry = data->columns[id];
      if (entry.IsComputed()) continue;
      GVSyntaxDescColumn column = {};
      swprintf(column.dbname, GV_SYNTAX_NAME_CHARS, L"column_%d", id);
      const wchar_t* alias = entry.dbName && entry.dbName[0] ? entry.dbName : entry.name;
      if (alias) wcsncpy(column.dbalias, alias, GV_SYNTAX_NAME_CHARS - 1);
      column.type = entry.type;
      column.length = entry.type == GV_COL_CHAR && entry.size > 0 ? entry.size - 1 : entry.size;
      column.decimals = entry.decimals;
      columns.push_back(column);
    }
    if (columns.empty()) return 0;
    columns.push_back(GVSyntaxDescColumn{});  // room for count + 1
  } catch (const std::bad_alloc&) {
    return 0;
  }
  GVSyntaxDescription description = {};
  description.count = static_cast<int16_t>(columns.size() - 1);
  description.columns = columns.data();
  wchar_t style[1024];
  const COLORREF face = GetSysColor(COLOR_BTNFACE), ink = GetSysColor(COLOR_WINDOWTEXT),
                 window = GetSysColor(COLOR_WINDOW);
  swprintf(style, 1024,
           L"gridvale(color= %ld units=2) text(font.height=-8 font.weight=400 font.italic=0 font.underline=0 "
           L"font.charset=0 font.pitch=2 font.family=2 font.face=\"Tahoma\" color=%ld ) column(font.height=-8 "
           L"font.weight=400 font.italic=0 font.underline=0 font.charset=0 font.pitch=2 font.family=2 "
           L"font.face=\"Tahoma\" color=%ld Background.Color=%ld Background.Mode=2)  style(type=grid)",
           static_cast<long>(face), static_cast<long>(ink), static_cast<long>(ink), static_cast<long>(window));
  GVSyntaxError error = {};
  wchar_t* source =
      gvSyntaxFromDesc(instance->pool, instance->subPool, &description, text, nullptr, style, &error, nullptr);
  if (outText) *outText = source;
  else if (source) KcPoolFree(instance->pool, source);
  return source ? 1 : 0;
}
