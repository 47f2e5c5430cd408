// The registered services of the upper folders.
#include "layout/registered_services.h"

#include <string>
#include <vector>

#include "kxcommon/kc_base.h"
#include "kxcommon/kc_dialogs.h"
#include "kxcommon/kc_pool.h"

namespace {

GvPropertyTextSource gTextSource = nullptr;
GvControlPlacementCheck gPlacementCheck = nullptr;
GvUnitsChanger gUnitsChanger = nullptr;
GvGroupDialogRunner gGroupDialog = nullptr;
GvSortDialogRunner gSortDialog = nullptr;
GvExpressionDialogRunner gExpressionDialog = nullptr;

}  // namespace

void pgvSetPropertyTextSource(GvPropertyTextSource source) { gTextSource = source; }

HRESULT pgvPropertyText(GvPainterContext* context, IUnknown* type, IKX_Property* item, IKcString** text) {
  if (!text) return E_POINTER;
  *text = nullptr;
  return gTextSource ? gTextSource(context, type, item, text) : S_OK;
}

void pgvSetControlPlacementCheck(GvControlPlacementCheck check) { gPlacementCheck = check; }

int pgvCheckPlacementOf(GvPainterContext* context, void* gob) {
  return gPlacementCheck && context && gob ? gPlacementCheck(context, gob) : 0;
}

void pgvSetUnitsChanger(GvUnitsChanger changer) { gUnitsChanger = changer; }

void pgvChangeUnitsOf(GvPainterContext* context, int units) {
  if (gUnitsChanger && context) gUnitsChanger(context, units);
}

void pgvSetGroupDialogRunner(GvGroupDialogRunner runner) { gGroupDialog = runner; }

void pgvSetSortDialogRunner(GvSortDialogRunner runner) { gSortDialog = runner; }

int pgvRunGroupDialog(GvPainterContext* context, int group) {
  return gGroupDialog && context ? gGroupDialog(context, group) : 0;
}

int pgvRunSortDialog(GvPainterContext* context, struct GvSortList** sort, int group) {
  return gSortDialog && context && sort ? gSortDialog(context, sort, group) : 0;
}

void pgvSetExpressionDialogRunner(GvExpressionDialogRunner runner) { gExpressionDialog = runner; }

int pgvRunExpressionDialog(GvPainterContext* context, HWND owner, struct GvExpressionCheck* check, wchar_t** text,
                           int kind, const wchar_t* caption, void* control, const wchar_t* answererKind) {
  if (!context || !text) return 0;
  std::wstring request = caption && kind == -4 ? std::wstring(caption) + L"\t" : std::wstring();
  request += *text ? *text : L"";
  std::vector<wchar_t> answer(8192, L'\0');
  int ok = 0;
  if (KcDialogAsk(answererKind ? answererKind : L"expression", request.c_str(), answer.data(),
                  static_cast<int>(answer.size()), &ok)) {
    if (!ok) return 0;
    if (!answer[0]) {  // an empty text is taken by kinds -4 (cleared) and -5 only
      if (kind == -5) *text = nullptr;
      return kind == -4 ? 32767 : kind == -5 ? 1 : 0;
    }
    wchar_t* copy = KcPoolStrDup(context->pool, answer.data(), context->subPool);
    if (!copy) return 0;
    *text = copy;
    return 1;
  }
  if (ok != -1 && KcIsQuiet()) return 0;
  return gExpressionDialog ? gExpressionDialog(context, owner, check, text, kind, caption, control) : 0;
}

namespace {
GvValueEditorRunner gValueEditor = nullptr;
}  // namespace

void pgvSetValueEditorRunner(GvValueEditorRunner runner) { gValueEditor = runner; }

int pgvRunValueEditor(GvPainterContext* context, int editor, const wchar_t* text, wchar_t** out) {
  if (out) *out = nullptr;
  return gValueEditor && context && out ? gValueEditor(context, editor, text, out) : 0;
}

namespace {
GvRichTextCreate gRichTextCreate = nullptr;
GvRichTextArrange gRichTextArrange = nullptr;
}  // namespace

void pgvSetRichTextHost(GvRichTextCreate create, GvRichTextArrange arrange) {
  gRichTextCreate = create;
  gRichTextArrange = arrange;
}

void pgvRunRichTextCreate(GvPainterContext* context, GveObject* report) {
  if (gRichTextCreate && context && report) gRichTextCreate(context, report);
}

void pgvRunRichTextArrange(GvPainterContext* context) {
  if (gRichTextArrange && context) gRichTextArrange(context);
}

namespace {
GvSelectReportRunner gSelectReport = nullptr;
}  // namespace

void pgvSetSelectReportRunner(GvSelectReportRunner runner) { gSelectReport = runner; }

int pgvRunSelectReport(GvPainterContext* context, wchar_t* name, int size) {
  return gSelectReport && context && name && size > 0 ? gSelectReport(context, name, size) : 0;
}

namespace {
GvOleDataRunner gOleData = nullptr;
}  // namespace

void pgvSetOleDataRunner(GvOleDataRunner runner) { gOleData = runner; }

int pgvRunOleData(GvPainterContext* context, void* control, int kind) {
  return gOleData ? gOleData(context, control, kind) : -1;
}

namespace {
GvWizardRequestBuilder gWizardRequest = nullptr;
}  // namespace

void pgvSetWizardRequestBuilder(GvWizardRequestBuilder builder) { gWizardRequest = builder; }

int pgvRunWizardRequest(GvPainterContext* context, GvNewReportRequest* request) {
  return gWizardRequest && context && request ? gWizardRequest(context, request) : 0;
}

namespace {
GvSelectMerger gSelectMerger = nullptr;
}  // namespace

void pgvSetSelectMerger(GvSelectMerger merger) { gSelectMerger = merger; }

int pgvRunSelectMerger(GvPainterContext* context, HWND owner, const wchar_t* text) {
  return gSelectMerger ? gSelectMerger(context, owner, text) : -1;
}

namespace {
GvReportPropertyNotifier gReportPropertyNotifier = nullptr;
}  // namespace

void pgvSetReportPropertyNotifier(GvReportPropertyNotifier notifier) { gReportPropertyNotifier = notifier; }

void pgvNotifyReportProperty(GvPainterContext* context, const wchar_t* property) {
  if (gReportPropertyNotifier && context) gReportPropertyNotifier(context, property);
}
