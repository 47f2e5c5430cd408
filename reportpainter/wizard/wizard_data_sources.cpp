// The wizard's data-source and validation functions: the state reset, the ADO data set's
// SELECT, the web-service parameter checks and syntax preview, the current query
// description and the stored-procedure host's arguments.
#include <windows.h>

#include <cwchar>
#include <string>

#include "gvdesign/gvdesign_wizard.h"
#include "gvengine/gve_object.h"
#include "gvnetengine/gvnetengine.h"
#include "kxsqlpainter/kxsqlpainter.h"
#include "layout/column_lists.h"
#include "wizard/script_guard.h"
#include "wizard/web_service_source.h"
#include "wizard/wizard_apply.h"
#include "wizard/wizard_state.h"

// Serves the wizard's scripts: it resets the data-source state, builds a SELECT, checks
// web-service parameter types and generates syntax for preview. The script functions run their
// bodies inside pgvScriptCall, take their arguments one after another and hand results back
// through the pgvWizardReturn functions. They share the wizard state's queryDescription with
// kxpgv_setArgs: choosing a data source clears it, and kxpgv_setArgs fills it from a text.
KXPGV_SCRIPT(kxpgv_init_opendatasource) {
  (void)count;
  return pgvScriptCall(call, [&] {
    PgvWizardState& state = pgvWizardState();
    pgvWizardForgetSelectHost(false);
    pgvWizardDestroyProcedureHost();
    state.queryDescription = nullptr;
  });
}

KXPGV_SCRIPT(kxpgv_ado_dataset) {
  (void)count;
  return pgvScriptCall(call, [&] {
    // The flags start at 1, so an argument counts as null unless reading it clears its flag.
    int firstNull = 1, null2 = 1, null3 = 1;
    const HWND owner = reinterpret_cast<HWND>(static_cast<intptr_t>(RtArgLong(call, &firstNull)));
    const wchar_t* first = RtArgString(call, &null2);
    const wchar_t* second = RtArgString(call, &null3);
    // Cleared before the arguments are checked, so a failed call does not leave the previous
    // source's description behind.
    pgvWizardState().queryDescription = nullptr;
    HCURSOR cursor = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    SyIdeContext* ide = SyGetIdeContext();
    if (!first || !second || null2 || null3) {
      pgvWizardMessage(MB_ICONSTOP, 4076);
    } else if (ide && ide->pool) {
      wchar_t error[SQ_ERROR_UNITS] = L"";
      KCSUBPOOL sub = KcSubPoolOpen(ide->pool);
      wchar_t* select = SqBuildSelect(ide, owner, ide->pool, sub, first, second, error);
      error[SQ_ERROR_UNITS - 1] = L'\0';
      // A SELECT that was built wins over an error text; the error is shown only when there is no
      // SELECT, and with neither the call ends silently.
      if (select && select[0]) {
        pgvWizardReturnString(call, select, static_cast<uint16_t>(firstNull));
      } else if (error[0]) {
        SyMessageBoxText(ide, owner, L"ADO Dataset", error, MB_OK);
      }
    }
    SetCursor(cursor);
  });
}

KXPGV_SCRIPT(kxpgv_web_service) {
  (void)count;
  return pgvScriptCall(call, [&] {
    // The three values are read and dropped; the call's only lasting effect here is clearing the
    // description.
    RtArgLong(call, nullptr);
    RtArgString(call, nullptr);
    RtArgString(call, nullptr);
    pgvWizardState().queryDescription = nullptr;
  });
}

KXPGV_SCRIPT(kxpgv_gv_validatewebserviceparms) {
  (void)count;
  return pgvScriptCall(call, [&] {
    const int index = RtArgInt(call, nullptr);
    const wchar_t* resultSet = RtArgString(call, nullptr);
    const wchar_t* input = RtArgString(call, nullptr);
    // An empty result-set type passes, as does an empty input list below, so two empty texts give
    // 1. The result set is checked first, and its failure returns -1 before the input types are
    // looked at.
    if (resultSet && resultSet[0] && !pgvCheckParameterTypesKnown(resultSet)) {
      pgvWizardTextBox(L"Web Service Retrieval", L"An invalid resultset parameter type was detected.", MB_OK);
      return pgvWizardReturnLong(call, -1);
    }
    if (!input || !input[0]) return pgvWizardReturnLong(call, 1);
    if (pgvCheckInputParameterTypes(input, index)) return pgvWizardReturnLong(call, 1);
    pgvWizardTextBox(L"Web Service Retrieval", L"An invalid input parameter type was detected.", MB_OK);
    pgvWizardReturnLong(call, -1);
  });
}

KXPGV_SCRIPT(kxpgv_getwsgvsyntax) {
  (void)count;
  return pgvScriptCall(call, [&] {
    const wchar_t* options = RtArgString(call, nullptr);
    const wchar_t* texts[8] = {};
    // Each read takes the next argument, so the order is fixed: the options, eight texts, then the
    // index.
    for (const wchar_t*& text : texts) text = RtArgString(call, nullptr);
    const int32_t index = RtArgLong(call, nullptr);
    SyIdeContext* ide = SyGetIdeContext();
    if (!ide || !ide->pool) return;
    KCSUBPOOL sub = KcSubPoolOpen(ide->pool);
    GvDataSourceDescription description{};
    // Texts 0 to 4 fill the fields array, and 5, 6 and 7 the three named texts, all duplicated
    // into one subpool.
    for (int i = 0; i < 5; ++i) description.fields[i] = KcPoolStrDup(ide->pool, texts[i], sub);
    description.text = KcPoolStrDup(ide->pool, texts[5], sub);
    description.columnText = KcPoolStrDup(ide->pool, texts[6], sub);
    description.argumentText = KcPoolStrDup(ide->pool, texts[7], sub);
    description.field32 = 0;
    description.argumentIndex = index;
    GvColumnListRequest* columns = pgvBuildColumnListFromSource(ide->pool, sub, &description);
    wchar_t error[GV_SYNTAX_ERROR_CHARS] = L"";
    // When no column list can be built the engine is not called, and the script gets a null
    // string.
    wchar_t* syntax = columns ? pgvColumnListSyntax(columns, options, error) : nullptr;
    pgvWizardReturnString(call, syntax);
    // The engine's buffer is freed only after the return call has used it.
    if (syntax) GveFreeString(syntax);
  });
}

extern "C" void __stdcall kxpgv_setArgs(const wchar_t* text) {
  if (!text) return;
  try {
    PgvWizardState& state = pgvWizardState();
    if (!state.parseQueryDescription) return;
    // The prefix makes a bare argument text a complete statement for the parser: "X" is parsed as
    // "KXSELECT() X". If parsing throws, the assignment does not happen and the earlier
    // description stays.
    const std::wstring full = std::wstring(L"KXSELECT() ") + text;
    state.queryDescription = state.parseQueryDescription(full.c_str());
  } catch (...) {
  }
}

extern "C" void* __stdcall kxpgv_GetGVWizardProcArgs(void) { return pgvWizardProcedureArguments(); }
