// The crosstab clause and the trailing sections: sparse names and the 3-D viewport.
#include <cstdlib>
#include <string>

#include "layout/control_kinds.h"
#include "layout/control_record.h"
#include "layout/painter_services.h"
#include "layout/report_records.h"
#include "sourcewriter/source_sections.h"

namespace {

std::wstring SourceNames(const GvControlRecord* crosstab) {
  std::wstring names;
  const GvTextList* list = crosstab ? crosstab->crosstabSources : nullptr;
  for (int i = 0; list && i < list->count; ++i) names += std::wstring(list->texts[i] ? list->texts[i] : L"") + L", ";
  // The definition as loaded names its source columns in one text.
  if (names.empty() && crosstab) {
    const wchar_t* loaded = pgvKindField(crosstab, L"sourcenames");
    if (loaded) return loaded;
  }
  if (names.size() >= 2) names.resize(names.size() - 2);
  return names;
}

void WriteViewport(GvSourceWriter* w) {
  const GvReportRecords* records = w->painter->records;
  if (!records) return;
  // The values in the records' order: camera.distance, camera.elevation, camera.rotation,
  // animation.duration, animation.transitions, current.page.on.click, pages.total.visible,
  // pages.width, pages.height, pages.focal.position, perspective, quality, orthogonal,
  // refresh.on.mouseover, reflection, rotation.x, .y, .z, scaling.width, .height,
  // translation.x, .y, .z, transparency.
  const int32_t* v = records->viewport.values;
  wchar_t* const* e = records->viewport.expressions;
  pgvWriterFormat(w,
                  L"viewport3d (quality=%ld pages.width=%ld pages.height=%ld camera.distance=%ld "
                  L"camera.elevation=%ld camera.rotation=%ld perspective=%ld orthogonal=%ld "
                  L"refresh.on.mouseover=%ld current.page.on.click=%ld animation.duration=%ld "
                  L"animation.transitions=%ld ",
                  static_cast<long>(v[11]), static_cast<long>(v[7]), static_cast<long>(v[8]), static_cast<long>(v[0]),
                  static_cast<long>(v[1]), static_cast<long>(v[2]), static_cast<long>(v[10]), static_cast<long>(v[12]),
                  static_cast<long>(v[13]), static_cast<long>(v[5]), static_cast<long>(v[3]), static_cast<long>(v[4]));
  struct {
    const wchar_t* name;
    int value;
    int expression;
  } numbers[] = {{L"pages.total.visible", 6, 0}, {L"pages.focal.position", 9, 1}, {L"translation.x", 20, 8},
                 {L"translation.y", 21, 9},      {L"translation.z", 22, 10},      {L"rotation.x", 15, 3},
                 {L"rotation.y", 16, 4},         {L"rotation.z", 17, 5},          {L"scaling.width", 18, 6},
                 {L"scaling.height", 19, 7},     {L"reflection", 14, 2},          {L"transparency", 23, 11}};
  for (const auto& n : numbers) pgvWriteLongAttr(w, n.name, v[n.value], e[n.expression]);
  pgvWriterAppend(w, L")");
}

}  // namespace

void pgvWriteTree(GvSourceWriter* w) {
  const GvTreeDefinition* tree = w && w->painter ? w->painter->tree : nullptr;
  if (!tree) return;
  pgvWriterFormat(w,
                  L"tree(type=1 showconnectlines=%ls showleafnodeconnectLines=%ls  indent=%d showtreenodeicon=%ls "
                  L"defaultexpandtolevel=%d stateiconalignmode=%d selectnodebymouse=%ls rtollayout=%ls ",
                  pgvYesNo(tree->showConnectLines), pgvYesNo(tree->showLeafConnectLines),
                  static_cast<int>(tree->indent), pgvYesNo(tree->showTreeNodeIcon),
                  static_cast<int>(tree->defaultExpandToLevel), tree->iconAlignment, pgvYesNo(tree->selectNodeByMouse),
                  pgvYesNo(tree->rtolLayout));
  for (const GvTreeLevel* level = tree->first; level; level = level->next) {
    pgvWriterAppend(w, L"\r\nlevel=(");
    pgvWriteTextAttr(w, L"expandedtreenodeiconname", level->expandedIcon, level->expressions[0]);
    pgvWriteTextAttr(w, L"collapsedtreenodeIconname", level->collapsedIcon, level->expressions[1]);
    pgvWriteLongAttr(w, L"expandedtreenodeicontranscolor", static_cast<int32_t>(level->transparentColors[0]),
                     level->expressions[2]);
    pgvWriteLongAttr(w, L"collapsedtreenodeicontranscolor", static_cast<int32_t>(level->transparentColors[1]),
                     level->expressions[3]);
    pgvWriterAppend(w, L")");
    if (level == tree->last) break;
  }
  pgvWriterAppend(w, L"\r\n)\r\n");
}

int pgvViewport3dEnabled() {
  static int enabled = -1;
  if (enabled < 0) {
    enabled = 0;
    wchar_t value[8] = {};
    if (GetEnvironmentVariableW(L"KX12_POSTKX12ENABLED", value, 8) > 0 && (value[0] == L'T' || value[0] == L't'))
      enabled = 1;
  }
  return enabled;
}

void pgvAppendCrosstab(GvSourceWriter* w) {
  const GvLayoutRecord* layout = w && w->painter ? w->painter->layout : nullptr;
  const GvControlRecord* crosstab = layout ? layout->crosstab : nullptr;
  if (!crosstab) return;
  pgvWriterAppend(w, L" crosstab(band = foreground ");
  if (crosstab->flagByte & 0x80) pgvWriterAppend(w, L" crosstabonly = yes ");
  pgvWriterAppend(w, L"\r\n");
  static const wchar_t* const kParts[] = {L"columns", L"rows", L"values"};
  for (const wchar_t* part : kParts) {
    pgvWriterFormat(w, L" %ls = \"", part);
    const wchar_t* text = pgvKindField(crosstab, part);
    pgvWriterAppendEscaped(w, text ? text : L"");
    pgvWriterAppend(w, L"\"");
  }
  pgvWriterAppend(w, L" sourcenames = \"");
  pgvWriterAppendEscaped(w, SourceNames(crosstab).c_str());
  pgvWriterAppend(w, L"\")");
}

void pgvWriteSettings(GvSourceWriter* w) {
  const GvLayoutRecord* layout = w && w->painter ? w->painter->layout : nullptr;
  if (layout && layout->sparse && layout->sparse[0]) {
    pgvWriterAppend(w, L"\r\nsparse(names=\"");
    pgvWriterAppendEscaped(w, layout->sparse);
    pgvWriterAppend(w, L"\")");
  }
  if (pgvViewport3dEnabled()) WriteViewport(w);
  pgvWriterAppend(w, L" ");
}
