// The layout and the report's expressions following a change of the report's column list:
// the column controls, then every expression that no longer compiles over the new columns.
#include "shell/column_changes.h"

#include <cwchar>
#include <cwctype>
#include <string>
#include <vector>

#include "canvas/canvas_module.h"
#include "canvas/kxdraw.h"
#include "kxcommon/kc_pool.h"
#include "layout/column_controls.h"
#include "layout/control_kinds.h"
#include "layout/control_record.h"
#include "layout/data_definition.h"
#include "layout/expression_check.h"
#include "layout/painter_utils.h"
#include "layout/report_loader.h"
#include "layout/report_records.h"
#include "layout/richtext_fields.h"
#include "sourcewriter/source_sections.h"
#include "shell/control_delete.h"
#include "shell/group_commands.h"

namespace {

// The column controls of the canvas.
std::vector<KXDrawGob*> ColumnControls(GvPainterContext* context) {
  std::vector<KXDrawGob*> found;
  HWND canvas = context->canvas;
  for (KXDrawGob* gob = kxDrawGetGobFirst(canvas); gob; gob = kxDrawGetGobNext(canvas, gob)) {
    const auto* record = static_cast<const GvControlRecord*>(kxDrawGetUserData(canvas, gob));
    if (record && record->kind == GV_KIND_COLUMN) found.push_back(gob);
  }
  return found;
}

int NewIndex(const GvControlRecord* record, const int* indexMap, int mapCount) {
  const int old = record->columnIndex;
  return old >= 0 && old < mapCount ? indexMap[old] : -1;
}

// Gives the record its new column index, and its "id" text the matching 1-based number.
void Renumber(GvPainterContext* context, GvControlRecord* record, int index) {
  record->columnIndex = static_cast<int16_t>(index);
  const std::wstring id = std::to_wstring(index + 1);
  if (record->source && id == record->source) return;
  if (wchar_t* copy = KcPoolStrDup(context->pool, id.c_str(), context->subPool)) {
    if (record->source) KcPoolFree(context->pool, record->source);
    record->source = copy;
  }
}

// Builds the control again in place from its record, keeping its attributes.
void Rebuild(GvPainterContext* context, KXDrawGob* gob, GvControlRecord* record) {
  HWND canvas = context->canvas;
  RECT rect{};
  if (!pgvGetGroupRect(context, gob, &rect)) return;
  KXDrawGob* visible = kxDrawGetGroupLast(canvas, gob);
  GvColumnRequest request{};
  request.context = context;
  request.band = kxDrawGetSection(canvas, gob);
  request.group = gob;
  request.record = record;
  request.textColor = visible ? static_cast<uint32_t>(kxDrawGetTextColor(canvas, visible)) : 0;
  request.x = rect.left;
  request.y = rect.top;
  request.width = rect.right - rect.left;
  request.height = rect.bottom - rect.top;
  pgvCreateColumnControl(&request);
}

std::wstring Trimmed(const wchar_t* text) {
  std::wstring out = text ? text : L"";
  size_t from = 0, to = out.size();
  while (from < to && iswspace(out[from])) ++from;
  while (to > from && iswspace(out[to - 1])) --to;
  return out.substr(from, to - from);
}

// An expression the repair leaves alone: empty, blank or already a comment.
bool Untouched(const wchar_t* text) {
  const std::wstring trimmed = Trimmed(text);
  return trimmed.empty() || (trimmed.size() >= 4 && trimmed.compare(0, 2, L"/*") == 0 &&
                             trimmed.compare(trimmed.size() - 2, 2, L"*/") == 0);
}

// The report as the painter would now write it, over which the expressions are checked;
// null when it cannot be written or compiled.
GveObject* CheckReport(GvPainterContext* context) {
  wchar_t* source = nullptr;
  if (pgvPrepareSource(context, &source) <= 0 || !source) {
    if (source) KcPoolFree(context->pool, source);
    return nullptr;
  }
  GveObject* report = pgvNewCheckReport(context, source);
  KcPoolFree(context->pool, source);
  return report;
}

bool Valid(GveObject* report, const wchar_t* text, int kind) {
  wchar_t error[256];
  return GveCheckExpression(report, text, kind, error, 256) == 1;
}

// Replaces `field` (a pool text) with its text turned into a comment.
void Comment(GvPainterContext* context, wchar_t*& field) {
  const std::wstring comment = L"/* " + std::wstring(field ? field : L"") + L" */";
  if (wchar_t* copy = KcPoolStrDup(context->pool, comment.c_str(), context->subPool)) {
    if (field) KcPoolFree(context->pool, field);
    field = copy;
  }
}

// An expression of kind `kind` that no longer compiles becomes a comment, told by message
// `id` with the expression: true when it did.
bool Repair(GvPainterContext* context, GveObject* report, wchar_t*& field, int kind, UINT id) {
  if (Untouched(field) || Valid(report, field, kind)) return false;
  const std::wstring was = field;
  Comment(context, field);
  pgvMessageBox(context, nullptr, MB_ICONWARNING, id, was.c_str());
  return true;
}

// The rich-text report's computed input fields.
bool RepairInputFields(GvPainterContext* context, GveObject* report) {
  GvRichTextSettings* rich = context->records ? context->records->richText : nullptr;
  bool changed = false;
  for (GvInputField* field = rich ? rich->computedFields : nullptr; field; field = field->next) {
    if (!Repair(context, report, field->expression, GVE_EXPR_ANY, 3620)) continue;
    changed = true;
    if (GvControlRecord* record = field->record) {
      if (record->source) KcPoolFree(context->pool, record->source);
      record->source = KcPoolStrDup(context->pool, field->expression, context->subPool);
    }
  }
  return changed;
}

// The computed fields on the canvas, their gobs showing the expression as it now is.
bool RepairComputedFields(GvPainterContext* context, GveObject* report) {
  HWND canvas = context->canvas;
  bool changed = false;
  for (KXDrawGob* gob = kxDrawGetGobFirst(canvas); gob; gob = kxDrawGetGobNext(canvas, gob)) {
    auto* record = static_cast<GvControlRecord*>(kxDrawGetUserData(canvas, gob));
    if (!record || record->kind != GV_KIND_COMPUTE) continue;
    if (!Repair(context, report, record->source, GVE_EXPR_ANY, 3620)) continue;
    kxDrawSetTextString(canvas, gob, record->source, 0);
    changed = true;
  }
  return changed;
}

// The sort keys that no longer compile go (with them a list left empty): true when any went.
bool RepairSort(GvPainterContext* context, GveObject* report, GvDataDefinition* data) {
  GvSortList* sort = data->sort;
  if (!sort) return false;
  int kept = 0;
  for (int i = 0; i < sort->count; ++i) {
    GvSortKey& key = sort->keys[i];
    if (Trimmed(key.column).empty() || Valid(report, key.column, GVE_EXPR_ANY)) {
      sort->keys[kept++] = key;
    } else if (key.column) {
      KcPoolFree(context->pool, key.column);
    }
  }
  if (kept == sort->count) return false;
  sort->count = sort->count2 = static_cast<int16_t>(kept);
  if (kept == 0) {
    KcPoolFree(context->pool, sort);
    data->sort = nullptr;
  }
  pgvMessageBox(context, nullptr, MB_ICONWARNING, 3628);
  return true;
}

// A group level's break expressions that no longer compile go; a level left without any
// groups by the constant 1 (one group over all rows). True when the level changed.
bool RepairGroup(GvPainterContext* context, GveObject* report, GvDataDefinition* data, int index) {
  GvGroupLevel& level = data->levels[index];
  std::vector<std::wstring> kept;
  bool dropped = false;
  for (const wchar_t* at = level.columns; at && *at;) {
    const wchar_t* end = wcschr(at, L',');
    if (!end) end = at + wcslen(at);
    const std::wstring entry = Trimmed(std::wstring(at, static_cast<size_t>(end - at)).c_str());
    if (!entry.empty()) {
      if (Valid(report, entry.c_str(), GVE_EXPR_ANY)) kept.push_back(entry);
      else dropped = true;
    }
    at = *end ? end + 1 : end;
  }
  if (!dropped) return false;
  if (kept.empty()) kept.push_back(L"1");
  std::wstring columns;
  for (const std::wstring& entry : kept) columns += (columns.empty() ? L"" : L", ") + entry;
  if (wchar_t* copy = KcPoolStrDup(context->pool, columns.c_str(), context->subPool)) {
    if (level.columns) KcPoolFree(context->pool, level.columns);
    level.columns = copy;
  }
  pgvUpdateGroup(context, index);
  pgvMessageBox(context, nullptr, MB_ICONWARNING, 3629, index + 1);
  return true;
}

// The OLE controls' client-name expressions, which must give a string.
bool RepairClientNames(GvPainterContext* context, GveObject* report) {
  HWND canvas = context->canvas;
  bool changed = false;
  for (KXDrawGob* gob = kxDrawGetGobFirst(canvas); gob; gob = kxDrawGetGobNext(canvas, gob)) {
    auto* record = static_cast<GvControlRecord*>(kxDrawGetUserData(canvas, gob));
    if (!record || record->kind != GV_KIND_OLE) continue;
    wchar_t** slot = pgvKindFieldSlot(record, L"clientname");
    if (slot && Repair(context, report, *slot, GVE_EXPR_STRING, 3622)) changed = true;
  }
  return changed;
}

// Whether a group level's break list holds an entry that is not blank.
bool HasGroupEntry(const wchar_t* columns) {
  for (const wchar_t* at = columns; at && *at; ++at)
    if (*at != L',' && !iswspace(*at)) return true;
  return false;
}

// Whether the report holds an expression the repair checks: without one, no report is
// written and compiled to check it over.
bool HasCheckedExpressions(GvPainterContext* context) {
  if (context->style == 7) {
    GvRichTextSettings* rich = context->records ? context->records->richText : nullptr;
    for (GvInputField* field = rich ? rich->computedFields : nullptr; field; field = field->next)
      if (!Untouched(field->expression)) return true;
    return false;
  }
  HWND canvas = context->canvas;
  for (KXDrawGob* gob = kxDrawGetGobFirst(canvas); gob; gob = kxDrawGetGobNext(canvas, gob)) {
    auto* record = static_cast<GvControlRecord*>(kxDrawGetUserData(canvas, gob));
    if (!record) continue;
    if (record->kind == GV_KIND_COMPUTE && !Untouched(record->source)) return true;
    if (record->kind == GV_KIND_OLE) {
      wchar_t** slot = pgvKindFieldSlot(record, L"clientname");
      if (slot && !Untouched(*slot)) return true;
    }
  }
  const GvDataDefinition* data = context->layout ? context->layout->data : nullptr;
  if (!data) return false;
  if (!Untouched(data->filter)) return true;
  for (int i = 0; data->sort && i < data->sort->count; ++i)
    if (!Trimmed(data->sort->keys[i].column).empty()) return true;
  for (int i = 0; data->levels && i < data->levelCount; ++i)
    if (HasGroupEntry(data->levels[i].columns)) return true;
  return false;
}

// Every expression of the report that no longer compiles over the new column list.
bool RepairExpressions(GvPainterContext* context) {
  if (!context->layout || !context->reportLoaded) return false;
  if (!HasCheckedExpressions(context)) return false;
  GveObject* report = CheckReport(context);
  if (!report) return false;
  bool changed = false;
  if (context->style == 7) {
    changed = RepairInputFields(context, report);
    GveDestroyObject(report);
    return changed;
  }
  if (RepairComputedFields(context, report)) changed = true;
  if (GvDataDefinition* data = context->layout ? context->layout->data : nullptr) {
    if (Repair(context, report, data->filter, GVE_EXPR_BOOLEAN, 3621)) changed = true;
    if (RepairSort(context, report, data)) changed = true;
    for (int i = 0; data->levels && i < data->levelCount; ++i)
      if (RepairGroup(context, report, data, i)) changed = true;
  }
  if (RepairClientNames(context, report)) changed = true;
  GveDestroyObject(report);
  return changed;
}

}  // namespace

int pgvApplyColumnSpecification(GvPainterContext* context, int /*ignored*/, const int* indexMap, int mapCount) {
  if (!context || (!indexMap && mapCount > 0) || mapCount < 0) return -1;
  // A rich-text report has no column controls: only its computed fields are checked.
  if (context->style == 7) {
    if (!context->layout) return -1;
    if (RepairExpressions(context)) context->modified = 1;
    return 0;
  }
  if (!context->canvas) return -1;
  HWND canvas = context->canvas;
  // The controls of removed columns go first, their records and layout columns with them.
  int deleted = 0;
  for (KXDrawGob* gob : ColumnControls(context)) {
    const auto* record = static_cast<const GvControlRecord*>(kxDrawGetUserData(canvas, gob));
    if (record && NewIndex(record, indexMap, mapCount) < 0 && pgvDeleteControl(context, gob, 1)) ++deleted;
  }
  // The rebuilt controls are painted together once they are all there: each rebuild would
  // otherwise invalidate its rectangles one by one.
  kxgvd::HoldInvalidation(canvas, true);
  for (KXDrawGob* gob : ColumnControls(context)) {
    auto* record = static_cast<GvControlRecord*>(kxDrawGetUserData(canvas, gob));
    const int index = record ? NewIndex(record, indexMap, mapCount) : -1;
    if (index < 0) continue;
    Renumber(context, record, index);
    Rebuild(context, gob, record);
  }
  kxgvd::HoldInvalidation(canvas, false);
  // The expressions are checked over the report as it now is, its column controls included.
  if (RepairExpressions(context)) context->modified = 1;
  if (deleted) context->modified = 1;
  // A canvas off the screen is painted whole when it shows.
  if (IsWindowVisible(canvas)) InvalidateRect(canvas, nullptr, TRUE);
  return deleted;
}

void pgvReloadWrittenReport(GvPainterContext* context) {
  if (!context) return;
  wchar_t* written = nullptr;
  // The written text is compiled straight from the pool, where it stays until the reload
  // is done.
  if (pgvPrepareSource(context, &written) > 0 && written) {
    const int32_t untitled = context->untitled;
    pgvReloadReport(context, written, GV_RELOAD_SYNTAX);
    context->untitled = untitled;
  }
  if (written) KcPoolFree(context->pool, written);
}
