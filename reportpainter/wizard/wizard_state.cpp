// The new-report wizard's state, calling frame, message box and sign-on.
#include "wizard/wizard_state.h"

#include <cstdarg>
#include <cstdio>
#include <cwchar>
#include <string>

#include "canvas/canvas_module.h"
#include "kxcommon/kc_string.h"
#include "kxdevcore/kxdevcore_db.h"
#include "kxruntime/rt_model.h"
#include "layout/painter_utils.h"
#include "shell/painter.h"

namespace {

constexpr wchar_t kWizardTitle[] = L"Gridvale Wizard";

}  // namespace

PgvWizardState& pgvWizardState() {
  static PgvWizardState state{};
  return state;
}

void pgvWizardForgetSelectHost(bool closeFrame) {
  PgvWizardState& state = pgvWizardState();
  if (state.forgetSelectHost) state.forgetSelectHost(closeFrame);
  state.selectHost = nullptr;
}

void pgvWizardDestroyProcedureHost() {
  PgvWizardState& state = pgvWizardState();
  if (state.procedureHost && state.destroyProcedureHost) state.destroyProcedureHost();
  state.procedureHost = nullptr;
}

void* pgvWizardSelectDescription() {
  const PgvWizardState& state = pgvWizardState();
  return state.selectHost && state.selectDescription ? state.selectDescription() : nullptr;
}

void* pgvWizardProcedureArguments() {
  const PgvWizardState& state = pgvWizardState();
  return state.procedureHost && state.procedureArguments ? state.procedureArguments() : nullptr;
}

void* pgvWizardConnection(SyIdeContext* ide) {
  if (ide && (ide->mode & 0x8000) && pgvWizardState().connection) return pgvWizardState().connection;
  return ide ? ide->transaction : nullptr;
}

void pgvWizardMessage(UINT iconFlags, UINT id, ...) {
  wchar_t format[201] = L"";
  if (LoadStringW(kxgvd::Module(), id, format, 201) <= 0) format[0] = L'\0';
  wchar_t text[1001] = L"";
  va_list args;
  va_start(args, id);
  _vsnwprintf(text, 1000, format, args);
  va_end(args);
  text[1000] = L'\0';
  pgvWizardTextBox(kWizardTitle, text, iconFlags | MB_OK);
}

void pgvWizardTextBox(const wchar_t* caption, const wchar_t* text, UINT style) {
  SyMessageBoxText(SyGetIdeContext(), GetActiveWindow(), caption, text, style);
}

void* pgvWizardProfileSignon(SyIdeContext* ide, HWND owner) {
  (void)owner;
  if (!ide) return nullptr;
  const wchar_t* bag = nullptr;
  if (!SyGetWizardTarget(ide, nullptr, nullptr, &bag) || !bag) return nullptr;
  void* connection = gvd::pgvConnectForHost(ide, bag, nullptr);
  if (connection) pgvWizardState().connection = connection;
  return connection;
}

void* pgvWizardSignon(HWND owner) {
  SyIdeContext* ide = SyGetIdeContext();
  if (!ide) return nullptr;
  if (ide->mode & 0x8000) return pgvWizardProfileSignon(ide, owner);
  return pgvSignon(nullptr, ide, kWizardTitle, owner, 0);
}

wchar_t* pgvWizardPoolCopy(const wchar_t* text) {
  SyIdeContext* ide = SyGetIdeContext();
  if (!text || !ide || !ide->pool) return nullptr;
  return KcPoolStrDup(ide->pool, text, KcSubPoolOpen(ide->pool));
}

void pgvWizardReturnString(RtCallContext* call, const wchar_t* text, uint16_t nullFlag) {
  RtValue value{};
  value.value.text = pgvWizardPoolCopy(text);
  value.info = static_cast<uint16_t>(RT_INFO_STRING | (nullFlag & RT_VALUE_NULL));
  if (!value.value.text) value.info |= RT_VALUE_NULL;
  if (value.info & RT_VALUE_NULL) value.value.text = nullptr;
  value.type = RT_T_STRING;
  RtSetReturnValue(call, &value);
}

void pgvWizardReturnLong(RtCallContext* call, int32_t number) {
  RtValue value{};
  value.value.number = number;
  value.info = RT_INFO_LONG;
  value.type = RT_T_LONG;
  RtSetReturnValue(call, &value);
}

void pgvWizardReturnInt(RtCallContext* call, int16_t number) {
  RtValue value{};
  value.value.number = number;
  value.info = RT_INFO_NUMBER;
  value.type = RT_T_INT;
  RtSetReturnValue(call, &value);
}

void pgvWizardReturnBoolean(RtCallContext* call, bool flag) {
  RtValue value{};
  value.value.number = flag ? 1 : 0;
  value.info = RT_INFO_NUMBER;
  value.type = RT_T_BOOLEAN;
  RtSetReturnValue(call, &value);
}
