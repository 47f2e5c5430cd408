// The crosstab clause and the trailing sections: sparse names and the 3-D viewport.
#include <cstdlib>
#include <string>

#include "layout/control_kinds.h"
#include "layout/control_record.h"
#include "layout/painter_services.h"
#include "layout/report_records.h"
#include "sourcewriter/export_sections.h"
#include "sourcewriter/record_reader.h"
#include "sourcewriter/source_sections.h"

namespace {

// Joins the crosstab's source texts with ", " in list order. A null text adds nothing but its
// separator. Without a crosstab, or with neither list entries nor a loaded text, the result is
// empty, which pgvAppendCrosstab reads as no source columns.
std::wstring SourceNames(const GvControlRecord* crosstab) {
  std::wstring names;
  const GvTextList* list = crosstab ? crosstab->crosstabSources : nullptr;
  for (int i = 0; list && i < list->count; ++i) names += std::wstring(list->texts[i] ? list->texts[i] : L"") + L", ";
  // The definition as loaded names its source columns in one text.
  if (names.empty() && crosstab) {
    // This is reached when the list is missing or has no entries, since even one null text leaves
    // ", " in the names. The loaded text is returned as it stands, before the cut below, which
    // would take its last two characters.
    const wchar_t* loaded = pgvKindField(crosstab, L"sourcenames");
    if (loaded) return loaded;
  }
  // Drops the separator after the last name: "a" and "b" have become "a, b, " (6 characters), cut
  // to 4 as "a, b".
  if (names.size() >= 2) names.resize(names.size() - 2);
  return names;
}

// Writes the 24 viewport values, each once, in the order of the source text rather than that of
// the records. The first twelve go out as bare numbers, the other twelve in quotes with their
// expression when they have one.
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
  // The arguments are picked by record index, so they must stay in step with the names in the
  // format: quality comes first but is value 11. Changing one without the other would put a number
  // under the wrong name.
  pgvWriterFormat(w,
                  L"viewport3d (quality=%ld pages.width=%ld pages.height=%ld camera.distance=%ld "
                  L"camera.elevation=%ld camera.rotation=%ld perspective=%ld orthogonal=%ld "
                  L"refresh.on.mouseover=%ld current.page.on.click=%ld animation.duration=%ld "
                  L"animation.transitions=%ld ",
                  static_cast<long>(v[11]), static_cast<long>(v[7]), static_cast<long>(v[8]), static_cast<long>(v[0]),
                  static_cast<long>(v[1]), static_cast<long>(v[2]), static_cast<long>(v[10]), static_cast<long>(v[12]),
                  static_cast<long>(v[13]), static_cast<long>(v[5]), static_cast<long>(v[3]), static_cast<long>(v[4]));
  // Values and expressions are numbered apart, because just these twelve attributes have an
  // expression: reflection takes value 14 but expression 2. Both indexes must follow the layout of
  // the records.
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
  // The expression counts by its pointer, so a value of 0 with an expression is still written, as
  // name="0~tEXPR". With 0 and a null expression the attribute is left out.
  if (value || expression) pgvWriteLongAttr(w, name, value, expression);
}

// The settings items in the text form: each as its rule says.
void WriteItems(GvSourceWriter* w, const std::vector<GvSettingItem>& items) {
  for (const GvSettingItem& item : items) {
    // There is no default case: an item with a rule not listed here writes nothing.
    switch (item.rule) {
      case GV_SETTING_NUMBER:
        pgvWriteLongAttr(w, item.name, item.number, item.expression);
        break;
      case GV_SETTING_NUMBER_IF_SET:
        NumberIfSet(w, item.name, item.number, item.expression);
        break;
      case GV_SETTING_TEXT:
        // Left out when text and expression are both null; an empty text that is not null still
        // gives name="".
        pgvWriteTextAttr(w, item.name, item.text, item.expression);
        break;
      case GV_SETTING_QUOTED_IF_SET:
        // This form has no place for an expression, so one held by the item is not written.
        if (item.text && *item.text) pgvWriterQuoted(w, item.name, item.text);
        break;
      case GV_SETTING_BARE:
        // The number goes out without quotes, as name=5, and the item's expression is not used.
        pgvWriterAppend(w, item.name);
        pgvWriterAppend(w, L"=");
        pgvWriterAppendLong(w, item.number);
        pgvWriterAppend(w, L" ");
        break;
    }
  }
}

// Both sections are written whenever the painter has records, even if their items give nothing, so
// an empty one still appears as "htmltable()".
void WriteHtml(GvSourceWriter* w) {
  const GvReportRecords* records = w->painter->records;
  if (!records) return;
  pgvWriterAppend(w, L"htmltable(");
  WriteItems(w, pgvHtmlTableItems(records->html));
  pgvWriterAppend(w, L")\r\n");
  pgvWriterAppend(w, L"htmlgen(");
  WriteItems(w, pgvHtmlGenItems(records->html));
  pgvWriterAppend(w, L")\r\n");
}

// The text and number settings share one numbering of expressions: sessionspecific has place 3 and
// inline place 6, and the texts skip those two. In each section publishpath is written before
// resourcebase, although its index is the higher one, so the indexes run backwards here.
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
  const std::wstring use = pgvImportUseTemplate(w);
  // The records are tested first, so the later tests can read them. The section is left out when
  // there is no trace, no trace file and no template text.
  if (!records || (!records->import.trace && !records->import.traceFile && use.empty())) return;
  pgvWriterAppend(w, L"import.xml(");
  // Appended unescaped and with no blank added, so this text must bring its own quoting and the
  // blank before the next attribute.
  pgvWriterAppend(w, use.c_str());
  // Only a trace that is on is written; one that is off leaves no attribute.
  if (records->import.trace) pgvWriterAppend(w, L"trace=yes ");
  if (records->import.traceFile) pgvWriterQuoted(w, L"tracefile", records->import.traceFile);
  pgvWriterAppend(w, L")\r\n");
}

// One export section ("export.xml(", "export.pdf(", "export.xhtml(") as the engine writes
// it: the settings the template sets hold now, every template with its texts as kept.
void WriteKeptSection(GvSourceWriter* w, const wchar_t* opening) {
  // The opening only selects the section and is not appended here, so the returned text has to
  // hold the whole section with its parentheses. An empty result writes no line end either.
  const std::wstring section = pgvExportSection(w, opening);
  if (section.empty()) return;
  pgvWriterAppend(w, section.c_str());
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
    // The colour passes through a signed 32-bit number, so 4294967295 is written as -1.
    pgvWriteLongAttr(w, L"expandedtreenodeicontranscolor", static_cast<int32_t>(level->transparentColors[0]),
                     level->expressions[2]);
    pgvWriteLongAttr(w, L"collapsedtreenodeicontranscolor", static_cast<int32_t>(level->transparentColors[1]),
                     level->expressions[3]);
    pgvWriterAppend(w, L")");
    // The walk ends at the definition's last level even if that one links further, or at a null
    // link. With no first level the section is written without levels.
    if (level == tree->last) break;
  }
  pgvWriterAppend(w, L"\r\n)\r\n");
}

void pgvAppendCrosstab(GvSourceWriter* w) {
  const GvLayoutRecord* layout = w && w->painter ? w->painter->layout : nullptr;
  const GvControlRecord* crosstab = layout ? layout->crosstab : nullptr;
  if (!crosstab) return;
  // A crosstab report with no columns, rows or values has no definition to write: the
  // engine would take an empty one for a band of its own.
  static const wchar_t* const kParts[] = {L"columns", L"rows", L"values"};
  // The source names alone are enough to count as a definition, as is any one of the three parts
  // that is not empty.
  bool defined = !SourceNames(crosstab).empty();
  for (const wchar_t* part : kParts) {
    const wchar_t* text = pgvKindField(crosstab, part);
    defined = defined || (text && text[0]);
  }
  if (!defined) return;
  pgvWriterAppend(w, L" crosstab(band = foreground ");
  if (crosstab->flagByte & 0x80) pgvWriterAppend(w, L" crosstabonly = yes ");
  pgvWriterAppend(w, L"\r\n");
  // Once the clause is written, all three parts appear, the missing ones empty: with only rows set
  // to "dept" it holds columns = "", rows = "dept" and values = "".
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

// Only the sparse names are guarded against a missing writer or painter. The section writers below
// read the painter directly, so the caller must pass a writer that has one, as pgvNewSourceWriter
// makes it.
void pgvWriteSettings(GvSourceWriter* w) {
  const GvLayoutRecord* layout = w && w->painter ? w->painter->layout : nullptr;
  if (layout && layout->sparse && layout->sparse[0]) {
    // The line end comes first because the crosstab clause, when written before this, ends without
    // one.
    pgvWriterAppend(w, L"\r\nsparse(names=\"");
    pgvWriterAppendEscaped(w, layout->sparse);
    pgvWriterAppend(w, L"\")");
  }
  WriteHtml(w);
  WriteWebGen(w);
  WriteKeptSection(w, L"export.xml(");
  WriteImport(w);
  WriteKeptSection(w, L"export.pdf(");
  WriteKeptSection(w, L"export.xhtml(");
  // The viewport section ends without a line end, so only the blank below follows it.
  if (pgvViewport3dEnabled()) WriteViewport(w);
  pgvWriterAppend(w, L" ");
}
