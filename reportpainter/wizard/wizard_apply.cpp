// The new report of a wizard request, registered as the layout's wizard request builder.
#include "wizard/wizard_apply.h"

#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

#include "gvengine/gve_object.h"
#include "gvnetengine/gvnetengine.h"
#include "layout/painter_utils.h"
#include "layout/registered_services.h"
#include "layout/report_loader.h"
#include "wizard/preview_style.h"

namespace {

// Reloads the painter with the syntax, redrawing held off while a preview follows; posts the
// preview when "PreviewOnNew" is on. 1 when loaded.
int LoadSyntax(GvPainterContext* context, const wchar_t* syntax, int style) {
  const bool preview = pgvPreviewOnNew(context->ide) != 0;
  const bool quiet = preview && style != GV_STYLE_GRAPH && style != GV_STYLE_OLE && context->viewWindow;
  if (quiet) SendMessageW(context->viewWindow, WM_SETREDRAW, 0, 0);
  const int failed = pgvReloadReport(context, syntax, GV_RELOAD_SYNTAX);
  if (quiet) SendMessageW(context->viewWindow, WM_SETREDRAW, 1, 0);
  if (failed) {
    pgvMessageBox(context, nullptr, MB_ICONEXCLAMATION, 3784, syntax);
    return 0;
  }
  if (context->viewWindow) {
    InvalidateRect(context->viewWindow, nullptr, TRUE);
    if (preview) PostMessageW(context->viewWindow, WM_COMMAND, 1814, 0);
  }
  return 1;
}

int Build(GvPainterContext* context, GvNewReportRequest* request) {
  try {
    return pgvBuildWizardRequest(context, request);
  } catch (...) {
    return 0;
  }
}

const int kRegistered = (pgvSetWizardRequestBuilder(&Build), 1);

}  // namespace

int pgvApplyWizardReport(GvPainterContext* context, GvNewReportRequest* request) {
  if (!context || !request || !request->name || !request->name[0]) return 0;
  return LoadSyntax(context, request->name, request->reportKind < 0 ? -request->reportKind : request->reportKind);
}

int pgvApplyWizardColumns(GvPainterContext* context, const GvColumnListRequest* columns, int style,
                          const wchar_t* options, const wchar_t* styleText, GvNewReportRequest* request) {
  (void)request;
  if (!context || !columns || columns->count <= 0) {
    if (context) pgvMessageBox(context, nullptr, MB_ICONEXCLAMATION, 3784, L"");
    return 0;
  }
  std::vector<GVSyntaxDescColumn> described(static_cast<size_t>(columns->count) + 1);
  for (int i = 0; i < columns->count; ++i) {
    const GvColumnListEntry& entry = columns->entries[i];
    GVSyntaxDescColumn& column = described[i];
    std::memset(&column, 0, sizeof(column));
    wcsncpy(column.dbname, entry.name, GV_SYNTAX_NAME_CHARS - 1);
    column.dbname[GV_SYNTAX_NAME_CHARS - 1] = L'\0';
    column.type = entry.type;
    column.length = entry.lengthOrKind;
    column.decimals = entry.decimals;
    column.key = entry.key ? 1 : 0;
  }
  std::memset(&described.back(), 0, sizeof(GVSyntaxDescColumn));
  GVSyntaxDescription description;
  std::memset(&description, 0, sizeof(description));
  description.count = columns->count;
  description.columns = described.data();
  std::wstring presentation = styleText ? styleText : L"";
  if (options && options[0]) presentation += std::wstring(L" ") + options;
  wchar_t message[GV_SYNTAX_ERROR_CHARS] = {};
  wchar_t* generated = GveGenerateSyntax(&description, nullptr, nullptr, presentation.c_str(), message);
  if (!generated) {
    pgvMessageBox(context, nullptr, MB_ICONEXCLAMATION, 3784, message);
    return 0;
  }
  const std::wstring syntax = generated;
  GveFreeString(generated);
  return LoadSyntax(context, syntax.c_str(), style < 0 ? -style : style);
}

int pgvBuildWizardRequest(GvPainterContext* context, GvNewReportRequest* request) {
  if (!context || !request) return 0;
  if (request->name && request->name[0]) return pgvApplyWizardReport(context, request);
  auto* columns = static_cast<GvColumnListRequest*>(request->columnRequest);
  if (!columns && request->columnList) {
    columns = pgvParseColumnListText(context->pool, context->subPool, request->columnList);
    request->columnRequest = columns;
  }
  if (!columns) {
    pgvMessageBox(context, nullptr, MB_ICONEXCLAMATION, 3784, request->columnList ? request->columnList : L"");
    return 0;
  }
  // The report-writer variant of the IDE (mode bits 0x02, 0x04) asks for the report-writer form.
  int style = request->reportKind;
  if (context->ide && (context->ide->mode & 0x6) && style > 0) style = -style;
  std::vector<wchar_t> styleText(kGvPreviewStyleTextSize, L'\0');
  if (!pgvPreviewStyle(context->ide, style, styleText.data(), context->viewWindow)) return 0;
  return pgvApplyWizardColumns(context, columns, request->reportKind, request->texts[1], styleText.data(), request);
}
