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

// Set: a value not 0, or one with an expression.
void NumberIfSet(GvSourceWriter* w, const wchar_t* name, int32_t value, const wchar_t* expression) {
  if (value || expression) pgvWriteLongAttr(w, name, value, expression);
}

void WriteHtml(GvSourceWriter* w) {
  const GvReportRecords* records = w->painter->records;
  if (!records) return;
  const GvHtmlSettings& h = records->html;
  // The expressions as the records keep them: generatecss, nowrap, border, cellspacing,
  // cellpadding; the width's apart.
  wchar_t* const* t = h.tableExpressions;
  pgvWriterAppend(w, L"htmltable(");
  pgvWriteLongAttr(w, L"border", h.border, t[2]);
  NumberIfSet(w, L"cellpadding", h.cellPadding, t[4]);
  NumberIfSet(w, L"cellspacing", h.cellSpacing, t[3]);
  NumberIfSet(w, L"generatecss", h.generateCss, t[0]);
  NumberIfSet(w, L"nowrap", h.noWrap, t[1]);
  NumberIfSet(w, L"width", h.width, h.widthExpression);
  if (h.styleSheet && *h.styleSheet) pgvWriterQuoted(w, L"stylesheet", h.styleSheet);
  pgvWriterAppend(w, L")\r\n");
  // generatejavascript, clientevents, clientvalidation, clientcomputedfields,
  // clientformatting, clientscriptable, pagesize, selflink, encodeselflinkargs, the nine
  // texts, netscapelayers, tabindexbase, generateddgvframes.
  wchar_t* const* g = h.genExpressions;
  pgvWriterAppend(w, L"htmlgen(");
  pgvWriteLongAttr(w, L"clientevents", h.clientEvents, g[1]);
  pgvWriteLongAttr(w, L"clientvalidation", h.clientValidation, g[2]);
  pgvWriteLongAttr(w, L"clientcomputedfields", h.clientComputedFields, g[3]);
  pgvWriteLongAttr(w, L"clientformatting", h.clientFormatting, g[4]);
  pgvWriteLongAttr(w, L"clientscriptable", h.clientScriptable, g[5]);
  pgvWriteLongAttr(w, L"generatejavascript", h.generateJavaScript, g[0]);
  NumberIfSet(w, L"pagesize", h.pageSize, g[6]);
  pgvWriteTextAttr(w, L"selflink", h.selfLink, g[7]);
  if (h.selfLinkArgs && *h.selfLinkArgs) pgvWriterQuoted(w, L"selflinkargs", h.selfLinkArgs);
  pgvWriteLongAttr(w, L"encodeselflinkargs", h.encodeSelfLinkArgs, g[8]);
  // The records' order of the texts: objectname, browser, htmlversion, resourcebase,
  // commonjsfile, datejsfile, numberjsfile, stringjsfile, userjsfile.
  static const struct {
    const wchar_t* name;
    int at;
  } kTexts[] = {{L"objectname", 0},   {L"browser", 1},    {L"htmlversion", 2},
                {L"commonjsfile", 4}, {L"datejsfile", 5}, {L"numberjsfile", 6},
                {L"stringjsfile", 7}, {L"userjsfile", 8}, {L"resourcebase", 3}};
  for (const auto& text : kTexts) pgvWriteTextAttr(w, text.name, h.texts[text.at], g[9 + text.at]);
  pgvWriteLongAttr(w, L"netscapelayers", h.netscapeLayers, g[18]);
  NumberIfSet(w, L"tabindexbase", h.tabIndexBase, g[19]);
  pgvWriterFormat(w, L"pagingmethod=%d ", h.pagingMethod);
  pgvWriteLongAttr(w, L"generateddgvframes", h.generateDdgvFrames, g[20]);
  pgvWriterAppend(w, L")\r\n");
}

void WriteWebGen(GvSourceWriter* w) {
  const GvReportRecords* records = w->painter->records;
  if (!records) return;
  const GvWebGenSettings& g = records->webGen;
  // xhtmlgen browser, cssgen resourcebase, publishpath, sessionspecific, xmlgen
  // resourcebase, publishpath, inline, xsltgen resourcebase, publishpath, jsgen
  // resourcebase, publishpath.
  pgvWriterAppend(w, L"xhtmlgen(");
  pgvWriteTextAttr(w, L"browser", g.texts[0], g.expressions[0]);
  pgvWriterAppend(w, L") cssgen(");
  pgvWriteTextAttr(w, L"publishpath", g.texts[2], g.expressions[2]);
  pgvWriteTextAttr(w, L"resourcebase", g.texts[1], g.expressions[1]);
  pgvWriteLongAttr(w, L"sessionspecific", g.sessionSpecific, g.expressions[3]);
  pgvWriterAppend(w, L")\r\nxmlgen(");
  pgvWriteTextAttr(w, L"publishpath", g.texts[5], g.expressions[5]);
  pgvWriteTextAttr(w, L"resourcebase", g.texts[4], g.expressions[4]);
  pgvWriteLongAttr(w, L"inline", g.inlineData, g.expressions[6]);
  pgvWriterAppend(w, L")\r\nxsltgen(");
  pgvWriteTextAttr(w, L"publishpath", g.texts[8], g.expressions[8]);
  pgvWriteTextAttr(w, L"resourcebase", g.texts[7], g.expressions[7]);
  pgvWriterAppend(w, L")\r\njsgen(");
  pgvWriteTextAttr(w, L"publishpath", g.texts[10], g.expressions[10]);
  pgvWriteTextAttr(w, L"resourcebase", g.texts[9], g.expressions[9]);
  pgvWriterAppend(w, L")\r\n");
}

void WriteImport(GvSourceWriter* w) {
  const GvReportRecords* records = w->painter->records;
  if (!records || (!records->import.trace && !records->import.traceFile)) return;
  pgvWriterAppend(w, L"import.xml(");
  if (records->import.trace) pgvWriterAppend(w, L"trace=yes ");
  if (records->import.traceFile) pgvWriterQuoted(w, L"tracefile", records->import.traceFile);
  pgvWriterAppend(w, L")\r\n");
}

// One export section ("export.xml(", "export.pdf(", "export.xhtml(") as the engine writes
// the report kept at load: its settings and every template with their texts.
void WriteKeptSection(GvSourceWriter* w, const wchar_t* syntax, const wchar_t* opening) {
  if (!syntax) return;
  const size_t length = wcslen(opening);
  const wchar_t* p = syntax;
  bool quoted = false;
  for (; *p; ++p) {
    if (quoted) {
      if (*p == L'~' && p[1]) ++p;
      else if (*p == L'"') quoted = false;
      continue;
    }
    if (*p == L'"') quoted = true;
    else if ((p == syntax || p[-1] == L'\n') && _wcsnicmp(p, opening, length) == 0) break;
  }
  if (!*p) return;
  int depth = 0;
  quoted = false;
  const wchar_t* end = p;
  for (; *end; ++end) {
    if (quoted) {
      if (*end == L'~' && end[1]) ++end;
      else if (*end == L'"') quoted = false;
      continue;
    }
    if (*end == L'"') quoted = true;
    else if (*end == L'(') ++depth;
    else if (*end == L')' && --depth == 0) break;
  }
  if (!*end) return;
  pgvWriterAppend(w, std::wstring(p, static_cast<size_t>(end - p) + 1).c_str());
  pgvWriterAppend(w, L"\r\n");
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
  WriteHtml(w);
  WriteWebGen(w);
  wchar_t* syntax = pgvKeptValue(w, L"gridvale.syntax");
  WriteKeptSection(w, syntax, L"export.xml(");
  WriteImport(w);
  WriteKeptSection(w, syntax, L"export.pdf(");
  WriteKeptSection(w, syntax, L"export.xhtml(");
  if (syntax) KcPoolFree(w->pool, syntax);
  if (pgvViewport3dEnabled()) WriteViewport(w);
  pgvWriterAppend(w, L" ");
}
