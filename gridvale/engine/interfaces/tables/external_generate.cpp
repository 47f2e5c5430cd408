// The external table's syntax-generation slots: report source from a description or
// from a SELECT described on a connection.

#include <cstring>
#include <cwchar>
#include <new>

#include "interfaces/tables/external_slots_internal.h"
#include "kxcommon/kc_db.h"
#include "kxcommon/kc_pool.h"
#include "model/generate/syntax_generator.h"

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
