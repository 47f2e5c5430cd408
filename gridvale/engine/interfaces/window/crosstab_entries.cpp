// Host entry points of the crosstab that no table slot gives: the generation of a
// crosstab report from a report's rows and its crosstab definition, and the change of
// that definition at run time (a new definition matched, then a new report made; or
// the report rebuilt in place by it, as the crosstab dialog's OK does).
#include <windows.h>

#include <cwchar>
#include <new>

#include "control/control_object.h"
#include "core/gob_record.h"
#include "core/instance.h"
#include "core/instance_api.h"
#include "expr/expr_node.h"
#include "expr/syntax_context.h"
#include "expr/tree_helpers.h"
#include "gvnetengine/gvnetengine.h"
#include "model/gridvale.h"
#include "styles/crosstab_define.h"
#include "styles/crosstab_rebuild.h"
#include "styles/crosstab_source.h"
#include "styles/crosstab_source_rows.h"

// A new definition read against a report: its three parsed lists (owned until a rebuild
// takes them) and what differs from the definition the report holds. The lists are read
// against the report's source, its columns named by the definition's source names: the
// report itself, or for a generated crosstab a report of the source rows it keeps
// (owned by the match).
struct GVCrosstabMatch {
  GVInstance* instance;
  GVInstance* source;
  GVExprNode* columns;
  GVExprNode* rows;
  GVExprNode* values;
  int32_t columnsChanged;
  int32_t rowsChanged;
  int32_t valuesChanged;
};

namespace {

GVCrosstabGobRecord* crosstabOf(GVInstance* instance) {
  if (!gvIsKnownInstance(instance) || !instance->report) return nullptr;
  return reinterpret_cast<GVCrosstabGobRecord*>(instance->report->FindCrosstabObject());
}

const wchar_t* listText(const GVExprNode* node) {
  return node && node->code == GV_EXPR_LIST ? reinterpret_cast<const GVExprList*>(node)->text : nullptr;
}

bool sameText(const wchar_t* a, const wchar_t* b) { return a && b && std::wcscmp(a, b) == 0; }

void freeMatch(GVCrosstabMatch* match) {
  if (!match) return;
  for (GVExprNode* list : {match->columns, match->rows, match->values})
    if (list) gvExprFree(match->source, list);
  if (match->source && match->source != match->instance) gvDestroyInstance(match->source);
  delete match;
}

// Gives the crosstab the match's lists (the replaced ones are freed) and computes the
// report of the instance's rows by them. The match is consumed on every way out.
HWND modify(GVInstance* instance, GVInstance** made, GVCrosstabMatch* match, bool dynamic) noexcept {
  if (made) *made = nullptr;
  GVCrosstabGobRecord* crosstab = crosstabOf(instance);
  if (!made || !match || match->instance != instance || !crosstab) {
    if (match && match->instance == instance) freeMatch(match);
    return nullptr;
  }
  try {
    // A generated crosstab is computed again from its kept source rows: the source's
    // definition takes the lists, the shown report keeps its own.
    GVInstance* source = match->source;
    GVCrosstabGobRecord* target = source == instance ? crosstab : crosstabOf(source);
    if (!target) {
      freeMatch(match);
      return nullptr;
    }
    GVExprNode* GVCrosstabGobRecord::*slots[] = {&GVCrosstabGobRecord::columns, &GVCrosstabGobRecord::rows,
                                                 &GVCrosstabGobRecord::values};
    GVExprNode* GVCrosstabMatch::*lists[] = {&GVCrosstabMatch::columns, &GVCrosstabMatch::rows,
                                             &GVCrosstabMatch::values};
    for (int i = 0; i < 3; ++i) {
      if (target->*slots[i]) gvExprFree(source, target->*slots[i]);
      target->*slots[i] = match->*lists[i];
      match->*lists[i] = nullptr;
    }
    target->dynamic = dynamic ? 1 : 0;
    // The columns of a generated crosstab that the new definition keeps keep their look.
    GVInstance* result = gvCrosstabRebuild(source, source != instance ? instance : nullptr);
    freeMatch(match);
    *made = result;
    return result ? result->window : nullptr;
  } catch (...) {
    freeMatch(match);
    return nullptr;
  }
}

HWND generate(GVInstance* instance, GVInstance** made, bool dynamic) noexcept {
  if (made) *made = nullptr;
  if (!made || !gvIsKnownInstance(instance) || !instance->report) return nullptr;
  try {
    auto* crosstab = reinterpret_cast<GVCrosstabGobRecord*>(instance->report->FindCrosstabObject());
    if (!crosstab) return nullptr;
    // The caller's choice decides the kind of the new report only: the definition
    // gets its own flag back on every way out.
    struct Restore {
      GVCrosstabGobRecord* record;
      uint8_t kept;
      ~Restore() { record->dynamic = kept; }
    } restore{crosstab, crosstab->dynamic};
    crosstab->dynamic = dynamic ? 1 : 0;
    GVInstance* result = gvCrosstabRebuild(instance);
    *made = result;
    return result ? result->window : nullptr;
  } catch (...) {
    return nullptr;
  }
}

}  // namespace

extern "C" {

HWND GV_STDCALL gvCrossTabDef(GVInstance* instance, GVInstance** made) { return generate(instance, made, false); }

HWND GV_STDCALL gvCrossTabDefDynamic(GVInstance* instance, GVInstance** made) { return generate(instance, made, true); }

GVCrosstabMatch* GV_STDCALL gvCrosstabMatchDefinition(GVInstance* instance, const wchar_t* columns, const wchar_t* rows,
                                                      const wchar_t* values) {
  GVCrosstabGobRecord* crosstab = crosstabOf(instance);
  if (!crosstab) return nullptr;
  try {
    GVInstance* source = gvCrosstabHoldsComputedRows(instance) ? gvCrosstabReadSource(instance) : instance;
    if (!source) return nullptr;
    auto* match = new (std::nothrow) GVCrosstabMatch{instance, source, nullptr, nullptr, nullptr, 0, 0, 0};
    if (!match) {
      if (source != instance) gvDestroyInstance(source);
      return nullptr;
    }
    match->columns = gvCrosstabParseListOver(source, source, columns);
    match->rows = gvCrosstabParseListOver(source, source, rows);
    match->values = gvCrosstabParseListOver(source, source, values);
    if (!match->columns || !match->rows || !match->values) {
      freeMatch(match);
      return nullptr;
    }
    match->columnsChanged = !sameText(columns, listText(crosstab->columns));
    match->rowsChanged = !sameText(rows, listText(crosstab->rows));
    match->valuesChanged = !sameText(values, listText(crosstab->values));
    return match;
  } catch (...) {
    return nullptr;
  }
}

HWND GV_STDCALL gvCrosstabModifyDynamic(GVInstance* instance, GVInstance** made, GVCrosstabMatch* match) {
  return modify(instance, made, match, true);
}

HWND GV_STDCALL gvCrosstabModifyStatic(GVInstance* instance, GVInstance** made, GVCrosstabMatch* match) {
  return modify(instance, made, match, false);
}

int32_t GV_STDCALL gvCrosstabDefine(GVInstance* instance, const wchar_t* columns, const wchar_t* rows,
                                    const wchar_t* values) {
  if (!crosstabOf(instance)) return -1;
  try {
    // A report with a control window is shown again from its first row, as after the
    // dialog's OK.
    GVGridvaleCtrl* control = nullptr;
    if (gvControlOfInstance(instance, &control) && control) return control->CrosstabDefine(columns, rows, values);
    return gvCrosstabApplyDefinition(instance, columns, rows, values);
  } catch (...) {
    return -1;
  }
}

}  // extern "C"
