// The modify entry points, the request loop, the error text and the work after the
// requests.
#include <windows.h>

#include <string.h>
#include <wchar.h>

#include <string>

#include "core/band_record.h"
#include "core/gob_record.h"
#include "core/instance.h"
#include "core/instance_api.h"
#include "core/messages.h"
#include "core/recovery.h"
#include "core/text.h"
#include "expr/agg_recalc.h"
#include "expr/deps.h"
#include "expr/expr_context.h"
#include "expr/syntax_context.h"
#include "gobs/gob_graph.h"
#include "gobs/gob_modify.h"
#include "kxcommon/kc_hash.h"
#include "model/grid_columns.h"
#include "model/gridvale.h"
#include "model/layout_requests.h"
#include "model/modify_internal.h"
#include "rowdata/group_breaks.h"
#include "rowdata/table_modify.h"
#include "rowdata/table_object.h"
#include "rowstore/table_data.h"

namespace {

// Longest word of a request.
constexpr size_t kMaxRequestWord = 511;

// The sub-pool and scanner of one modify call, closed whatever way the call ends.
class ModifySession {
 public:
  ModifySession(GVModifyContext& context, GVInstance* instance, const wchar_t* text) : context_(context) {
    memset(&context_, 0, sizeof(context_));
    context_.pool = instance->pool;
    context_.instanceAsked = instance;
    context_.instance = instance;
    context_.text = text ? text : L"";
    context_.sub = KcSubPoolOpen(context_.pool);
    if (context_.sub) KcSubPoolSetName(context_.pool, context_.sub, L"gvModify");
    context_.scanner = KcLexOpen(context_.pool, context_.sub, context_.text);
  }
  ~ModifySession() {
    if (context_.changedObjects) KcListDestroy(context_.changedObjects);
    context_.changedObjects = nullptr;
    if (context_.scanner) KcLexClose(context_.scanner);
    context_.scanner = nullptr;
    if (context_.sub) KcSubPoolClose(context_.pool, context_.sub);
    context_.sub = nullptr;
  }
  ModifySession(const ModifySession&) = delete;
  ModifySession& operator=(const ModifySession&) = delete;

 private:
  GVModifyContext& context_;
};

// Names resolve through the name tables and the expression context, which a bind
// builds: a report modified before it was bound gets them now.
void ensureNames(GVInstance* instance) {
  GVGridvale* report = instance ? instance->report : nullptr;
  if (!report) return;
  if (!instance->nameTable) report->RebuildNameTables();
  if (!instance->exprContext) gvExprContextInit(instance);
  if (instance->exprContext && !instance->exprContext->namedObjects)
    instance->exprContext->namedObjects = instance->nameTable;
}

GVGridvale* addressedReport(GVModifyContext* context, GVGridvale* fallback) {
  return context->instance && context->instance->report ? context->instance->report : fallback;
}

// word.path: the report, an object by name or a table column by name. `named` is set
// for a request that went to a named object.
int modifyPath(GVGridvale* report, GVModifyContext* context, const wchar_t* word, bool* named) {
  if (wcslen(word) > kMaxRequestWord) return 1;
  std::wstring lowered(word);
  gvLowerInPlace(lowered);
  const size_t dot = lowered.find(L'.');
  const std::wstring head = lowered.substr(0, dot);
  const std::wstring rest = lowered.substr(dot + 1);
  if (head == L"gridvale") return gvModifyGridvale(report, context, rest.c_str());

  GVInstance* instance = context->instance;
  if (GVGobRecord* record = report ? report->FindObjectByName(head.c_str()) : nullptr) {
    *named = true;
    if (instance->presentationStyle == GV_PRESENTATION_LABEL) context->flags.labelHooks = 1;
    if (!gvModifyTakeEquals(context)) return 1;
    const int result = gvModifyGobRecord(context, record, rest.c_str());
    // A change of a crosstab's template is shown by the crosstab once the requests ran.
    if (result == 0 && context->crosstabDisplay && context->crosstabDisplay->report)
      context->crosstabDisplay->report->ModifyCrosstabGob(context, report->FindGob(record));
    // A grid lays its columns out again after any change of a gob, and builds its
    // table again when a column's constant visibility changed.
    if (result == 0 && instance->gridColumns) {
      context->flags.gridLayout = 1;
      if (instance->gridColumns->OnGobModified(report->FindGob(record))) context->flags.gridRebuild = 1;
    }
    return result;
  }
  GVExprContext* expr = gvModifyExprContext(context);
  auto* entry = expr && expr->columnNames ? static_cast<GVExprColumnEntry*>(KcHashFind(expr->columnNames, head.c_str()))
                                          : nullptr;
  GVTableData* data = instance ? instance->rowData : nullptr;
  if (!entry || !data || entry->number < 1 || entry->number > data->ColumnCount()) return 1;
  if (!gvModifyTakeEquals(context)) return 1;
  return gvModifyColumn(context, nullptr, rest.c_str(), entry->number);
}

void recompileSlot(GVExprNode** slot, uint16_t, void* argument) {
  if (*slot) gvRecompileExpr(static_cast<GVInstance*>(argument), slot, 1);
}

// "( table section )": the new table replaces the old one; the objects of columns
// that are gone leave the report, and every expression is read again over the new
// columns. 0 replaced, 1 refused (the old table stays as it was).
int modifyTableSection(GVGridvale* report, GVModifyContext* context) {
  GVTableReplacement replacement;
  if (gvTableReplaceSection(context, &replacement) != 0) return 1;
  GVInstance* instance = context->instance;
  for (GVGobRecord* record : replacement.orphans)
    if (GVGob* gob = report->FindGob(record)) gvModifyDestroyGob(report, context, gob);
  gvTableDropReplaced(instance, &replacement);
  GVTableData* data = instance->rowData;
  if (report->Table()) report->Table()->SetData(data);

  GVExprContext* expr = gvModifyRebuildExprContext(context);
  gvForEachBand(instance, [&](GVBandRecord* band) {
    for (GVGobRecord* gob = band->firstGob; gob; gob = gob->next) {
      gvExprDependsRemoveGob(instance, gob);
      gvForEachGobValueSlot(gob, recompileSlot, instance);
      gvGraphGobBindAggregates(instance, gob);
      gvExprDependsAddGob(instance, gob);
    }
  });
  report->RebuildNameTables();
  if (expr) expr->namedObjects = instance->nameTable;
  gvIndexColumnGobs(instance);
  report->BuildSparseList();
  gvRecalcAggregates(instance);
  gvModifyRebuildExprContext(context);
  context->flags.gridRebuild = 1;
  context->flags.fullRefresh = 1;
  return 0;
}

// One request; 0 done, -1 the rest of the text was used up, another value failed.
int modifyRequest(GVGridvale* report, GVModifyContext* context, bool* named) {
  KCLEX scanner = context->scanner;
  switch (KcLexNextKind(scanner)) {
    case KC_LEX_WORD: {
      KcLexToken* word = KcLexTakeValue(scanner, KC_LEX_WORD);
      if (!word) return 1;
      std::wstring text(word->text);
      KcLexRelease(context->pool, word);
      if (text.find(L'.') != std::wstring::npos) return modifyPath(report, context, text.c_str(), named);
      if (_wcsicmp(text.c_str(), L"create") == 0) return gvModifyCreate(report, context);
      if (_wcsicmp(text.c_str(), L"destroy") == 0) return gvModifyDestroy(report, context);
      if (_wcsicmp(text.c_str(), L"table") == 0) return modifyTableSection(report, context);
      return 1;
    }
    case KC_LEX_COLUMN: {
      KcLexToken* number = KcLexTakeValue(scanner, KC_LEX_COLUMN);
      if (!number) return 1;
      const int32_t column = gvDigitsToInt(number->text);
      KcLexRelease(context->pool, number);
      return gvModifyColumnNumber(report, context, column);
    }
    case KC_LEX_PUNCT: {
      if (!gvModifyTakePunctuation(context, L"*")) return 1;
      return gvModifyAllObjects(report, context);
    }
    default:
      return 1;
  }
}

}  // namespace

// --- the request loop -----------------------------------------------------------------------

void gvModifySyntaxError(GVModifyContext* context) {
  if (!context || !context->instanceAsked) return;
  GVInstance* asked = context->instanceAsked;
  wchar_t* text = gvSyntaxPositionMessage(asked->pool, asked->subPool, context->scanner);
  if (!text) return;
  if (context->errorText) KcPoolFree(asked->pool, context->errorText);
  context->errorText = text;
}

int gvModifyRequestList(GVGridvale* report, GVModifyContext* context) {
  if (!report || !context || !context->scanner) return 1;
  for (;;) {
    if (KcLexNextKind(context->scanner) == KC_LEX_END) return 0;
    bool named = false;
    const int result = modifyRequest(addressedReport(context, report), context, &named);
    if (result == -1) return 0;  // "*." ran the rest of the text for every object
    if (result != 0) {
      gvModifySyntaxError(context);
      return 1;
    }
    if (!named) {
      if (!context->crosstabDisplay) context->flags.crosstabSynced = 0;
      else if (!context->flags.crosstabSynced) context->flags.crosstabReload = 1;
      if (context->flags.stop) return 0;
    } else {
      // A change on the source of a redirected crosstab is shown by reloading the
      // crosstab's data, unless the request wrote the crosstab itself.
      if (context->crosstabDisplay && !context->flags.crosstabSynced) context->flags.crosstabReload = 1;
      context->flags.crosstabSynced = 0;
    }
  }
}

// --- the work after the requests ----------------------------------------------------------

namespace {

// The report's layout pass, and the repaint of what it moved.
void runLayout(GVInstance* instance) {
  if (!instance || !instance->report) return;
  gvRequestLayout(instance->report, nullptr, 1);
  gvModifyInvalidateWindow(instance, TRUE);
}

// The window shows the changes at once, unless a dynamic crosstab or a released
// nested child draws it later.
void updateWindow(GVInstance* instance) {
  if (!instance || !instance->window) return;
  const bool releasedChild = (instance->modeFlags & GV_MODE_NESTED_CHILD) && !(instance->modeFlags & (1u << 15));
  if ((instance->modeFlags & (1u << 16)) || releasedChild) return;
  gvRequestUpdate(instance, instance->window);
}

}  // namespace

void gvModifyLayoutNow(GVModifyContext* context) {
  GVInstance* instance = context->crosstabDisplay ? context->crosstabDisplay : context->instance;
  if (!instance || context->errorText || (instance->modeFlags & (1u << 15))) return;
  runLayout(instance);
}

void gvModifyAfterRequests(GVModifyContext* context) {
  GVInstance* instance = context->crosstabDisplay ? context->crosstabDisplay : context->instance;
  if (!instance) return;
  GVGridvale* report = instance->report;
  GVModifyFlags& flags = context->flags;

  if (flags.crosstabReload) {
    // The crosstab is built again from its source: what the requests asked of the
    // crosstab's own objects is covered by that. Loading the source's rows into it is
    // the crosstab style's (its reload hooks); the crosstab is laid out again here.
    flags.gridLayout = flags.gridRebuild = flags.aggregates = flags.gridReorder = flags.fullRefresh = 0;
    if (context->changedObjects) KcListDestroy(context->changedObjects);
    context->changedObjects = nullptr;
    runLayout(instance);
  }
  if (context->crosstabDisplay && !flags.crosstabSynced) runLayout(instance);

  // An object that left may have been the current one: the index of column objects
  // was rebuilt, and a current position beyond it names none.
  if (context->focusLost) {
    if (GVTableData* data = instance->rowData)
      if (data->currentColumnGob >= data->columnGobCount) data->currentColumnGob = -1;
  }
  // A band that came or went changes what the display shows of the report.
  if (context->displaySize && report && instance->window)
    report->SetDisplaySize(instance->clientWidth, instance->clientHeight);
  // The in-place editors of changed objects are rebuilt by the control, which a
  // window-less report has not.
  if (flags.aggregates) {
    gvRecalcAggregates(instance);
    if (instance->groups && !gvRecalcDeferred(instance)) {
      gvRecalcGroups(instance);
      runLayout(instance);
      flags.scrollBars = 1;
    }
  }
  if (flags.labelHooks && report) {
    flags.fullRefresh = 1;
    report->LabelSettingChanged();
    report->LabelSetup();
  }
  // A grid's columns follow the changed objects: a rebuild starts from the bands,
  // so that objects created or destroyed by the requests are placed too.
  if (report && instance->gridColumns) {
    if (flags.gridRebuild) {
      instance->gridColumns->MarkNeedsRebuild();
      gvRebuildGridColumnTable(report);
    } else if (flags.gridReorder) {
      gvRequestResortGridColumns(report);
    } else if (flags.gridLayout) {
      instance->gridColumns->Layout(0, nullptr);
    }
  }
  if (flags.fullRefresh || context->rowLayout) runLayout(instance);
  updateWindow(instance);
}

// --- entry points ------------------------------------------------------------------------------

wchar_t* gvModify(GVGridvale* report, const wchar_t* text) {
  GVInstance* instance = report ? report->Instance() : nullptr;
  if (!instance || !instance->pool) return nullptr;
  GVModifyContext context;
  ModifySession session(context, instance, text);
  if (!context.scanner) {
    // Without a scanner (memory ran out) no request was read: that is a failure.
    gvModifySyntaxError(&context);
    wchar_t* error = context.errorText;
    context.errorText = nullptr;
    return error;
  }
  // A crosstab changes the source built from its definition; the crosstab itself
  // is rebuilt from it (or written alongside) afterwards.
  if (instance->presentationStyle == GV_PRESENTATION_CROSSTAB && instance->crosstabSource &&
      instance->crosstabSource->report && !instance->crosstabStaticMode && !(instance->modeFlags & (1u << 15))) {
    context.instance = instance->crosstabSource;
    context.crosstabDisplay = instance;
  }
  ensureNames(context.instance);
  context.exprContext = context.instance->exprContext;
  context.parser.levelsAsWritten = 0;
  context.parser.deferred = 0;
  gvModifyParser(&context);
  GVGridvale* addressed = context.instance->report ? context.instance->report : report;
  const int result = gvRecover(instance, -1, [&] { return gvModifyRequestList(addressed, &context); });
  if (result != 0 && !context.errorText) gvModifySyntaxError(&context);
  gvRecover(instance, 0, [&] {
    gvModifyAfterRequests(&context);
    if (context.crosstabDisplay && context.crosstabDisplay->report)
      context.crosstabDisplay->report->ModifyCrosstabGob(&context, nullptr);
    else if (context.flags.crosstabRedef && instance->report) instance->report->ModifyCrosstabGob(&context, nullptr);
    return 0;
  });
  wchar_t* error = context.errorText;
  context.errorText = nullptr;
  return error;
}

wchar_t* gvModifyWindow(HWND window, const wchar_t* text) {
  GVGridvale* report = nullptr;
  if (!gvGetGridvaleFromWindow(window, &report) || !report) return nullptr;
  return gvModify(report, text);
}
