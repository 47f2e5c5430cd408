// The new report of a wizard request, registered as the layout's wizard request builder.
#include "wizard/wizard_apply.h"

#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

#include "gvengine/gve_object.h"
#include "gvnetengine/gvnetengine.h"
#include "canvas/kxdraw.h"
#include "dialogs/nested_report_dialog.h"
#include "gvdesign/gvdesign_dialogs.h"
#include "kxcommon/kc_pool.h"
#include "layout/control_kinds.h"
#include "layout/control_record.h"
#include "layout/ole_objects.h"
#include "layout/painter_utils.h"
#include "layout/registered_services.h"
#include "layout/report_loader.h"
#include "shell/selection_editing.h"
#include "wizard/new_report.h"
#include "wizard/preview_style.h"

namespace {

// Turns a wizard's new-report request into report syntax and loads it into the painter. Build,
// registered during static initialization, passes the request to pgvBuildWizardRequest, which
// chooses between finished syntax, a composite, a source text and a column list. The column-list
// route has pgvColumnListSyntax generate the syntax first; it, the composite route and finished
// syntax other than a crosstab's then meet in pgvLoadNewReport, which reloads the painter and
// selects the graph or OLE control. A failed step ends the route with 0, and Build turns an
// exception into the same 0.
int Build(GvPainterContext* context, GvNewReportRequest* request) {
  try {
    return pgvBuildWizardRequest(context, request);
  } catch (...) {
    return 0;
  }
}

// The comma expression runs the registration for its side effect while the file's statics are
// initialized; the 1 only gives the constant a value.
const int kRegistered = (pgvSetWizardRequestBuilder(&Build), 1);

// The request's graph fields applied to the painter's current control, a graph.
int ApplyGraphSettings(GvPainterContext* context, const GvNewReportRequest* request) {
  // The request carries these texts by position, so the order of moreTexts must stay category,
  // values, series, title. The settings reach the current control, which is why both callers
  // select the graph before they call this.
  GvWizardGraphSettings settings{};
  settings.category = request->moreTexts[0];
  settings.values = request->moreTexts[1];
  settings.series = request->moreTexts[2];
  settings.title = request->moreTexts[3];
  settings.type = request->value62;
  return pgvApplyWizardGraphSettings(context, &settings);
}

}  // namespace

int pgvLoadNewReport(GvPainterContext* context, const wchar_t* syntax, int style, const GvNewReportRequest* request) {
  const bool preview = pgvPreviewOnNew(context->ide) != 0;
  // The style is compared without a sign: a negative report kind would match neither constant, so
  // callers pass its absolute value.
  const bool quiet = preview && style != GV_STYLE_GRAPH && style != GV_STYLE_OLE && context->viewWindow;
  if (quiet) SendMessageW(context->viewWindow, WM_SETREDRAW, 0, 0);
  const int failed = pgvReloadReport(context, syntax, GV_RELOAD_SYNTAX);
  // Redrawing is switched on again before the result is tested, so that a reload that fails does
  // not leave the view frozen behind the message box.
  if (quiet) SendMessageW(context->viewWindow, WM_SETREDRAW, 1, 0);
  if (failed) {
    pgvMessageBox(context, nullptr, MB_ICONEXCLAMATION, 3784, syntax);
    return 0;
  }
  // The new report's graph control becomes the current one (command 3111 follows), else its
  // OLE control, which is activated.
  KXDrawGob* graph = nullptr;
  KXDrawGob* ole = nullptr;
  GvControlRecord* oleRecord = nullptr;
  // The loop stops at the first graph but only remembers the first OLE control and goes on, so a
  // graph wins wherever it stands. With the order OLE, text, graph, the graph is selected.
  for (KXDrawGob* gob = context->canvas ? kxDrawGetGobFirst(context->canvas) : nullptr; gob && !graph;
       gob = kxDrawGetGobNext(context->canvas, gob)) {
    auto* record = static_cast<GvControlRecord*>(kxDrawGetUserData(context->canvas, gob));
    if (record && record->kind == GV_KIND_GRAPH) {
      graph = gob;
    } else if (record && record->kind == GV_KIND_OLE && !ole) {
      ole = gob;
      oleRecord = record;
    }
  }
  // A report with neither control skips this block and keeps the selection the reload left.
  if (KXDrawGob* current = graph ? graph : ole) {
    context->currentControl = current;
    kxDrawSetGob(context->canvas, current);
    pgvOnSelectionChanged(context, current);
    if (graph && request) {
      ApplyGraphSettings(context, request);
    } else if (graph && context->viewWindow) {
      // Posted, not sent: the command waits in the message queue until this load has returned.
      PostMessageW(context->viewWindow, WM_COMMAND, MAKEWPARAM(3111, WM_COMMAND), 0);
    }
    if (!graph) {
      if (request) {
        // The wizard's OLE target and group-by texts go to the control's record.
        const struct {
          const wchar_t* field;
          const wchar_t* text;
        } texts[] = {{L"target", request->lastTexts[0]}, {L"groupby", request->lastTexts[1]}};
        for (const auto& text : texts) {
          // An empty text leaves the slot null and so keeps the value the record already has; a
          // field name the record's kind does not offer is passed over in the same way.
          wchar_t** slot = text.text && text.text[0] ? pgvKindFieldSlot(oleRecord, text.field) : nullptr;
          if (!slot) continue;
          // The record's old string goes back to the pool before its pointer is overwritten, since
          // nothing else here keeps that pointer.
          if (*slot) KcPoolFree(context->pool, *slot);
          *slot = KcPoolStrDup(context->pool, text.text, context->subPool);
          context->modified = 1;
        }
      }
      // Activation comes after the target and group-by texts are stored, so the control starts
      // with the request's values and not with those of the loaded syntax.
      pgvActivateOleControl(context, ole);
    }
  }
  if (context->viewWindow) {
    InvalidateRect(context->viewWindow, nullptr, TRUE);
    // A report whose selected control is an OLE control gets no preview command; a graph, or a
    // report with neither kind, does.
    if (preview && (graph || !ole)) PostMessageW(context->viewWindow, WM_COMMAND, 1814, 0);
  }
  return 1;
}

int pgvApplyWizardGraph(GvPainterContext* context, const GvNewReportRequest* request) {
  if (!context || !context->canvas || !request) return 0;
  for (KXDrawGob* gob = kxDrawGetGobFirst(context->canvas); gob; gob = kxDrawGetGobNext(context->canvas, gob)) {
    const auto* record = static_cast<const GvControlRecord*>(kxDrawGetUserData(context->canvas, gob));
    if (!record || record->kind != GV_KIND_GRAPH) continue;
    // The control must be current, in the painter and on the canvas, before the settings are
    // applied. The loop returns with the first graph, so later graphs stay unchanged.
    context->currentControl = gob;
    kxDrawSetGob(context->canvas, gob);
    pgvOnSelectionChanged(context, gob);
    return ApplyGraphSettings(context, request);
  }
  return 0;
}

std::wstring pgvCompositeSyntax(SyIdeContext* ide) {
  std::wstring clauses;
  pgvPreviewStyleText(ide, GV_STYLE_NESTED, nullptr, clauses);
  // The style's gridvale(...) clause, a composite's processing code added.
  std::wstring report = L"gridvale(units=0 processing=5)";
  const size_t at = clauses.find(L"gridvale(");
  // A missing clause passes npos on to end, so the single test below covers both a missing clause
  // and an unclosed one; either way the default clause above is used.
  const size_t end = at == std::wstring::npos ? at : clauses.find(L')', at);
  // The 9 is the length of "gridvale(", so the processing code lands directly behind the
  // parenthesis: "gridvale(units=1 color=2)" becomes "gridvale(processing=5 units=1 color=2)".
  if (end != std::wstring::npos)
    report = clauses.substr(at, 9) + L"processing=5 " + clauses.substr(at + 9, end + 1 - at - 9);
  return L"release 17;\r\n" + report +
         L"\r\nheader(height=0)\r\nsummary(height=0)\r\nfooter(height=0)\r\ndetail(height=0)\r\n"
         L"table(column=(type=char(10) updatewhereclause=yes name=a dbname=\"a\"))\r\n";
}

int pgvApplyWizardComposite(GvPainterContext* context, const GvNewReportRequest* request) {
  if (!context || !request) return 0;
  const std::wstring syntax = pgvCompositeSyntax(context->ide);
  if (!pgvLoadNewReport(context, syntax.c_str(), GV_STYLE_NESTED, request)) return 0;
  // Nested reports need the loaded composite to be laid out in, hence the order. Without names, or
  // with a count of 0, the composite stays empty and the result is still 1.
  if (request->text38 && request->text38[0] && request->value42 > 0)
    pgvLoadNestedReports(context, request->text38, request->value42);
  context->modified = 1;
  return 1;
}

int pgvApplyWizardReport(GvPainterContext* context, GvNewReportRequest* request) {
  if (!context || !request || !request->name || !request->name[0]) return 0;
  // The kind's sign marks a form of the style, not another style: -3 and 3 both give style 3 here.
  const int style = request->reportKind < 0 ? -request->reportKind : request->reportKind;
  if (style == GV_STYLE_CROSSTAB) return pgvBuildWizardCrosstab(context, request, request->name);
  return pgvLoadNewReport(context, request->name, style, request);
}

wchar_t* pgvColumnListSyntax(const GvColumnListRequest* columns, const wchar_t* presentation, wchar_t* message,
                             const GV_SqlArgumentList* arguments) {
  if (message) message[0] = L'\0';
  if (!columns || columns->count <= 0) return nullptr;
  // One element more than the list has: the last one is zeroed below as an end mark, while
  // description.count keeps the real number. Three columns give four elements, with described[3]
  // empty.
  std::vector<GVSyntaxDescColumn> described(static_cast<size_t>(columns->count) + 1);
  for (int i = 0; i < columns->count; ++i) {
    const GvColumnListEntry& entry = columns->entries[i];
    GVSyntaxDescColumn& column = described[i];
    std::memset(&column, 0, sizeof(column));
    // wcsncpy writes no terminator when the name fills the room, so the last character is set
    // explicitly; longer names are cut.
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
  // A list made from a web-service description carries its source: assembly, namespace,
  // class, method, method definition, structure, input parameters, WSDL, result-set index.
  if (columns->sourceFields[0]) {
    description.assembly = static_cast<const wchar_t*>(columns->sourceFields[0]);
    description.nameSpace = static_cast<const wchar_t*>(columns->sourceFields[1]);
    description.className = static_cast<const wchar_t*>(columns->sourceFields[2]);
    description.method = static_cast<const wchar_t*>(columns->sourceFields[3]);
    description.methodDefinition = static_cast<const wchar_t*>(columns->sourceFields[4]);
    description.structureName = columns->sourceText;
    description.inputParameters = columns->argumentText;
    description.wsdl = reinterpret_cast<const wchar_t*>(static_cast<intptr_t>(columns->sourceField32));
    description.resultSetParameter = columns->argumentIndex;
  }
  // The description only points into the local vector and the caller's list, so both must live
  // until this call returns.
  return GveGenerateSyntax(&description, nullptr, arguments, presentation ? presentation : L"", message);
}

int pgvApplyWizardColumns(GvPainterContext* context, const GvColumnListRequest* columns, int style,
                          const wchar_t* options, const wchar_t* styleText, GvNewReportRequest* request) {
  (void)request;
  // An empty list is refused with message 3784 and no text; without a context there is nothing to
  // show it on, and only the 0 is returned.
  if (!context || !columns || columns->count <= 0) {
    if (context) pgvMessageBox(context, nullptr, MB_ICONEXCLAMATION, 3784, L"");
    return 0;
  }
  std::wstring presentation = styleText ? styleText : L"";
  // The options follow the style's clauses, parted by a space so that the two texts do not run
  // together.
  if (options && options[0]) presentation += std::wstring(L" ") + options;
  wchar_t message[GV_SYNTAX_ERROR_CHARS] = {};
  wchar_t* generated = pgvColumnListSyntax(columns, presentation.c_str(), message);
  if (!generated) {
    pgvMessageBox(context, nullptr, MB_ICONEXCLAMATION, 3784, message);
    return 0;
  }
  // The syntax is copied so that the engine's buffer can be freed at once, whether or not the load
  // succeeds.
  const std::wstring syntax = generated;
  GveFreeString(generated);
  return pgvLoadNewReport(context, syntax.c_str(), style < 0 ? -style : style, request);
}

int pgvBuildWizardRequest(GvPainterContext* context, GvNewReportRequest* request) {
  if (!context || !request) return 0;
  // The engine generates the new report's source and then compiles it: it stays loaded
  // between the two.
  GvEngineHold engine;
  // Finished syntax takes precedence over every other source in the request.
  if (request->name && request->name[0]) return pgvApplyWizardReport(context, request);
  // A composite request names its members and has no source of its own.
  const bool sourced = (request->texts[0] && request->texts[0][0]) || request->columnList || request->columnRequest;
  // A nested style with a source of its own is no composite and continues below like other styles.
  if (request->reportKind == GV_STYLE_NESTED && !sourced) return pgvApplyWizardComposite(context, request);
  auto* columns = static_cast<GvColumnListRequest*>(request->columnRequest);
  // A request of a SELECT or procedure-call source without its syntax: the report is built
  // from the source on the IDE's connection.
  if (!columns && !request->columnList && request->texts[0] && request->texts[0][0]) {
    // Signs on only when the IDE has no transaction yet; an existing connection is used as it is.
    if (context->ide && !context->ide->transaction) pgvSignon(context, context->ide, nullptr, context->frame, 0);
    const bool crosstab = (request->reportKind < 0 ? -request->reportKind : request->reportKind) == GV_STYLE_CROSSTAB;
    if (!crosstab) return pgvNewReportFromSelect(context, request->texts[0], request->reportKind, nullptr);
    std::wstring syntax;
    // A crosstab needs the syntax in hand, because its definition is applied to it; other styles
    // are finished by the call above.
    if (!pgvSelectSyntax(context, request->texts[0], request->reportKind, nullptr, syntax)) return 0;
    return pgvBuildWizardCrosstab(context, request, syntax.c_str());
  }
  if (!columns && request->columnList) {
    columns = pgvParseColumnListText(context->pool, context->subPool, request->columnList);
    // The parsed list is kept in the request, so a later step given the same request finds it
    // without parsing again.
    request->columnRequest = columns;
  }
  if (!columns) {
    pgvMessageBox(context, nullptr, MB_ICONEXCLAMATION, 3784, request->columnList ? request->columnList : L"");
    return 0;
  }
  // The report-writer variant of the IDE (mode bits 0x02, 0x04) asks for the report-writer form.
  int style = request->reportKind;
  // Only a positive style is negated: 4 becomes -4, while a request that already holds -4 keeps
  // it.
  if (context->ide && (context->ide->mode & 0x6) && style > 0) style = -style;
  std::vector<wchar_t> styleText(kGvPreviewStyleTextSize, L'\0');
  if (!pgvPreviewStyle(context->ide, style, styleText.data(), context->viewWindow)) return 0;
  // The signed style matters only for choosing the clauses above; pgvApplyWizardColumns drops the
  // sign, so the request's own kind is passed.
  if (!pgvApplyWizardColumns(context, columns, request->reportKind, request->texts[1], styleText.data(), request))
    return 0;
  const bool crosstab = (request->reportKind < 0 ? -request->reportKind : request->reportKind) == GV_STYLE_CROSSTAB;
  // The crosstab step runs last because it works on the report just loaded.
  return crosstab ? pgvFinishWizardCrosstab(context, request) : 1;
}
