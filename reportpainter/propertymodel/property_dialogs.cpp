// The property types' dialogs over the painter and the hidden report control of a nested
// report.
#include "propertymodel/property_dialogs.h"

#include <cwchar>
#include <string>
#include <vector>

#include "gvengine/gve_object.h"
#include "kxcommon/kc_base.h"
#include "kxcommon/kc_dialogs.h"
#include "kxcommon/kc_pool.h"
#include "kxruntime/rt_session.h"
#include "canvas/kxdraw.h"
#include "layout/control_kinds.h"
#include "layout/control_record.h"
#include "layout/registered_services.h"
#include "propertymodel/property_variable.h"

namespace {

// The property that keeps a nested report control's report object.
const wchar_t kReportProperty[] = L"kx.nested.report";

// A value editor: the host's answer while it has one; else the editor's window, or a cancel
// in a quiet host that watches no windows.
int TextDialog(GvPainterContext* painter, const wchar_t* kind, int editor, const wchar_t* text, wchar_t** out) {
  if (out) *out = nullptr;
  if (!painter || !out) return 0;
  std::vector<wchar_t> answer(8192, L'\0');
  int ok = 0;
  HCURSOR previous = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
  const int answered = KcDialogAsk(kind, text ? text : L"", answer.data(), static_cast<int>(answer.size()), &ok);
  SetCursor(previous);
  if (answered) {
    if (!ok) return 0;
    *out = KcPoolStrDup(painter->pool, answer.data(), painter->subPool);
    if (!*out) return 0;
    painter->modified = 1;
    return 1;
  }
  if (ok != -1 && KcIsQuiet()) return 0;
  return pgvRunValueEditor(painter, editor, text, out);
}

}  // namespace

int pgvModifyComputeDialog(GvPainterContext* painter, HWND owner, GvExpressionCheck* check, wchar_t** text, int kind,
                           const wchar_t* title) {
  if (!painter || !text) return 0;
  return pgvRunExpressionDialog(painter, owner, check, text, kind, title, nullptr, nullptr);
}

int pgvSelectReportDialog(GvPainterContext* painter, wchar_t* name, int length) {
  if (!painter || !name || length < 1) return IDCANCEL;
  const std::wstring offered(name, wcsnlen(name, static_cast<size_t>(length) < 255 ? length : 255));
  std::vector<wchar_t> text(8192, L'\0');
  int ok = 0;
  if (KcDialogAsk(L"select-report", offered.c_str(), text.data(), static_cast<int>(text.size()), &ok)) {
    if (!ok) return IDCANCEL;
    wcsncpy(name, text.data(), static_cast<size_t>(length - 1));
    name[length - 1] = L'\0';
    return IDOK;
  }
  // Without an answer the dialog shows; a quiet host that watches no windows cancels it.
  if (ok != -1 && KcIsQuiet()) return IDCANCEL;
  std::vector<wchar_t> chosen(256, L'\0');
  wcsncpy(chosen.data(), offered.c_str(), 255);
  if (!pgvRunSelectReport(painter, chosen.data(), 256)) return IDCANCEL;
  wcsncpy(name, chosen.data(), static_cast<size_t>(length - 1));
  name[length - 1] = L'\0';
  return IDOK;
}

int pgvCodeTableDialog(GvPainterContext* painter, const wchar_t* codeTable, wchar_t** out) {
  return TextDialog(painter, L"code-table", GV_VALUE_EDITOR_CODE_TABLE, codeTable, out);
}

int pgvEditArgumentsDialog(GvPainterContext* painter, const wchar_t* arguments, wchar_t** out) {
  return TextDialog(painter, L"edit-arguments", GV_VALUE_EDITOR_NESTED_ARGUMENTS, arguments, out);
}

int pgvRetrievalArgumentsDialog(GvPainterContext* painter, const wchar_t* arguments, wchar_t** out) {
  return TextDialog(painter, L"retrieval-arguments", GV_VALUE_EDITOR_RETRIEVAL_ARGUMENTS, arguments, out);
}

HWND pgvCreateNestedReportControl(GvPainterContext* painter, const wchar_t* name, wchar_t** syntax) {
  if (!painter || !name || !name[0] || !painter->ide) return nullptr;
  RtSession* session = painter->ide->session;
  int count = 0;
  wchar_t** libraries = session ? RtGetLibraryList(session, &count) : nullptr;
  GveObject* report = nullptr;
  for (int i = 0; i < count && !report; ++i) report = GveLoadObject(libraries[i], name);
  if (libraries) RtSessionFree(session, libraries);
  if (!report) return nullptr;
  HWND owner = painter->viewWindow ? painter->viewWindow : painter->frame;
  HWND control = GveCreateControl(GVE_CONTROL_CLASS, L"", 0x80800040, 0, 0, 0, 0, owner, 0, nullptr, report);
  if (!control || !SetPropW(control, kReportProperty, report)) {
    if (control) DestroyWindow(control);
    GveDestroyObject(report);
    return nullptr;
  }
  if (syntax) {
    wchar_t* source = GveDescribe(report, L"gridvale.syntax");
    *syntax = KcPoolStrDup(painter->pool, source ? source : L"", painter->subPool);
    GveFreeString(source);
  }
  return control;
}

void pgvDestroyNestedReportControl(HWND control) {
  if (!control || !IsWindow(control)) return;
  auto* report = static_cast<GveObject*>(RemovePropW(control, kReportProperty));
  DestroyWindow(control);
  GveDestroyObject(report);
}

int pgvOleDataDialog(GvPainterContext* painter, KXDrawGob* gob, int mode) {
  if (!painter || !painter->canvas || !gob || (mode != 1 && mode != 2)) return IDCANCEL;
  auto* record = static_cast<GvControlRecord*>(kxDrawGetUserData(painter->canvas, gob));
  if (!record || record->kind != GV_KIND_OLE) return IDCANCEL;
  const int index = pgvKindFieldIndex(record->kind, mode == 1 ? L"groupby" : L"target");
  if (index < 0 || index >= GV_KIND_FIELDS) return IDCANCEL;
  wchar_t*& field = record->kindValues[index];
  const std::wstring request = std::to_wstring(mode) + L"\t" + (field ? field : L"");
  // A host's queued answer answers first; else the dialog runs.
  std::vector<wchar_t> text(8192, L'\0');
  int ok = 0;
  if (!KcDialogAsk(L"ole-data", request.c_str(), text.data(), static_cast<int>(text.size()), &ok)) {
    const int shown = pgvRunOleData(painter, gob, mode);
    if (shown >= 0) return shown == 1 ? IDOK : IDCANCEL;
    return IDCANCEL;
  }
  if (!ok) return IDCANCEL;
  const std::wstring answer = text.data();
  if (field) KcPoolFree(painter->pool, field);
  field = answer.empty() ? nullptr : KcPoolStrDup(painter->pool, answer.c_str(), painter->subPool);
  painter->modified = 1;
  return IDOK;
}
