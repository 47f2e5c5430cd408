// The XML document's closing sections: the Crosstab element, the sparse, HTML, generation,
// export, import and tree settings, and the whole body of a rich-text report.
#include <cwchar>
#include <string>

#include "canvas/kxdraw.h"
#include "layout/control_kinds.h"
#include "layout/painter_services.h"
#include "layout/report_records.h"
#include "layout/richtext_fields.h"
#include "sourcewriter/export_sections.h"
#include "sourcewriter/kept_sections.h"
#include "sourcewriter/record_reader.h"
#include "sourcewriter/source_sections.h"
#include "sourcewriter/xml/xml_writer.h"

namespace {

// One "item" per name of a text of names separated by commas and blanks.
void SplitItems(GvSourceWriter* w, const wchar_t* text) {
  // Collects characters until a separator. A run such as a comma and a blank ends an empty piece,
  // which is dropped, so "a, b" gives the two items a and b. A null text is treated as empty.
  std::wstring piece;
  for (const wchar_t* p = text ? text : L"";; ++p) {
    if (*p == L',' || *p == L' ' || *p == L'\0') {
      if (!piece.empty()) pgvXmlEscaped(w, L"item", piece.c_str());
      piece.clear();
      // The end of the text is handled as a separator first and ends the loop only here. Leaving
      // earlier would lose the last name.
      if (!*p) break;
    } else {
      piece += *p;
    }
  }
}

// A value of 0 is dropped only when it has no expression, so an expression is never lost because
// its stored value happens to be 0.
void NumberIfSet(GvSourceWriter* w, const wchar_t* name, int32_t value, const wchar_t* expression) {
  if (value || expression) pgvXmlLongElement(w, name, value, expression);
}

// The settings items as elements: each as its rule says.
void WriteItems(GvSourceWriter* w, const std::vector<GvSettingItem>& items) {
  // The lists are built elsewhere and bring the name, value and rule of each element, so their
  // order is the order in the document. An item whose rule is not among the cases writes nothing.
  for (const GvSettingItem& item : items) {
    switch (item.rule) {
      case GV_SETTING_NUMBER:
        pgvXmlLongElement(w, item.name, item.number, item.expression);
        break;
      case GV_SETTING_NUMBER_IF_SET:
        NumberIfSet(w, item.name, item.number, item.expression);
        break;
      case GV_SETTING_TEXT:
        pgvXmlTextElement(w, item.name, item.text, item.expression);
        break;
      case GV_SETTING_QUOTED_IF_SET:
        // This rule has no place for an expression, and an empty text counts as not set.
        if (item.text && *item.text) pgvXmlEscaped(w, item.name, item.text);
        break;
      case GV_SETTING_BARE:
        // The number is written as it is, even when it is 0, and any expression of the item is not
        // used.
        pgvXmlFormat(w, L"<%ls>%d</%ls>\n", item.name, item.number, item.name);
        break;
    }
  }
}

void WriteHtml(GvSourceWriter* w) {
  const GvReportRecords* records = w->painter->records;
  // Without records both HTML elements are missing. With records both are opened, even if a list
  // turns out empty.
  if (!records) return;
  pgvXmlOpen(w, L"HtmlTable");
  WriteItems(w, pgvHtmlTableItems(records->html));
  pgvXmlClose(w, L"HtmlTable");
  pgvXmlOpen(w, L"HtmlGen");
  WriteItems(w, pgvHtmlGenItems(records->html));
  pgvXmlClose(w, L"HtmlGen");
}

void WriteWebGen(GvSourceWriter* w) {
  const GvReportRecords* records = w->painter->records;
  if (!records) return;
  // The expressions have one place for each of the eleven settings. Places 3 and 6 belong to
  // numbers with fields of their own, which is why the texts go from 2 to 4 and from 5 to 7. The
  // index of a text and of its expression stays the same throughout.
  const GvWebGenSettings& g = records->webGen;
  // The records' order: xhtmlgen browser, cssgen resourcebase, publishpath,
  // sessionspecific, xmlgen resourcebase, publishpath, inline, xsltgen resourcebase,
  // publishpath, jsgen resourcebase, publishpath.
  pgvXmlOpen(w, L"XhtmlGen");
  pgvXmlTextElement(w, L"browser", g.texts[0], g.expressions[0]);
  pgvXmlClose(w, L"XhtmlGen");
  pgvXmlOpen(w, L"CssGen");
  pgvXmlTextElement(w, L"resourcebase", g.texts[1], g.expressions[1]);
  pgvXmlTextElement(w, L"publishpath", g.texts[2], g.expressions[2]);
  pgvXmlLongElement(w, L"sessionspecific", g.sessionSpecific, g.expressions[3]);
  pgvXmlClose(w, L"CssGen");
  pgvXmlOpen(w, L"XmlGen");
  pgvXmlTextElement(w, L"resourcebase", g.texts[4], g.expressions[4]);
  pgvXmlTextElement(w, L"publishpath", g.texts[5], g.expressions[5]);
  pgvXmlLongElement(w, L"inline", g.inlineData, g.expressions[6]);
  pgvXmlClose(w, L"XmlGen");
  pgvXmlOpen(w, L"XsltGen");
  pgvXmlTextElement(w, L"resourcebase", g.texts[7], g.expressions[7]);
  pgvXmlTextElement(w, L"publishpath", g.texts[8], g.expressions[8]);
  pgvXmlClose(w, L"XsltGen");
  pgvXmlOpen(w, L"JsGen");
  pgvXmlTextElement(w, L"resourcebase", g.texts[9], g.expressions[9]);
  pgvXmlTextElement(w, L"publishpath", g.texts[10], g.expressions[10]);
  pgvXmlClose(w, L"JsGen");
}

void WriteTree(GvSourceWriter* w) {
  const GvTreeDefinition* tree = w->painter->tree;
  // Only a report with a tree definition gets the element. The levels inside it come from a linked
  // list and are written in list order.
  if (!tree) return;
  pgvXmlOpen(w, L"Tree");
  pgvXmlFormat(w, L"<type>1</type>\n");
  pgvXmlYesNo(w, L"showconnectlines", tree->showConnectLines);
  pgvXmlYesNo(w, L"showleafnodeconnectLines", tree->showLeafConnectLines);
  pgvXmlFormat(w, L"<indent>%d</indent>\n", static_cast<int>(tree->indent));
  pgvXmlYesNo(w, L"showtreenodeicon", tree->showTreeNodeIcon);
  pgvXmlFormat(w, L"<defaultexpandtolevel>%d</defaultexpandtolevel>\n", static_cast<int>(tree->defaultExpandToLevel));
  pgvXmlFormat(w, L"<stateiconalignmode>%d</stateiconalignmode>\n", tree->iconAlignment);
  pgvXmlYesNo(w, L"selectnodebymouse", tree->selectNodeByMouse);
  pgvXmlYesNo(w, L"rtollayout", tree->rtolLayout);
  for (const GvTreeLevel* level = tree->first; level; level = level->next) {
    pgvXmlOpen(w, L"level");
    pgvXmlTextElement(w, L"expandedtreenodeiconname", level->expandedIcon, level->expressions[0]);
    pgvXmlTextElement(w, L"collapsedtreenodeIconname", level->collapsedIcon, level->expressions[1]);
    pgvXmlLongElement(w, L"expandedtreenodeicontranscolor", static_cast<int32_t>(level->transparentColors[0]),
                      level->expressions[2]);
    pgvXmlLongElement(w, L"collapsedtreenodeicontranscolor", static_cast<int32_t>(level->transparentColors[1]),
                      level->expressions[3]);
    pgvXmlClose(w, L"level");
    // The list ends at the record's last level even if that level has a next pointer. A null next
    // pointer ends it as well.
    if (level == tree->last) break;
  }
  pgvXmlClose(w, L"Tree");
}

// The flags of an input field.
void FieldFlags(GvSourceWriter* w, const GvInputField* f) {
  // Shared by the computed and the column fields of the rich-text body. Visibility and alignment
  // are written as 1 or 0, the other flags as words.
  pgvXmlFormat(w, L"<visible>%d</visible>\n", (f->flags & GV_INPUT_VISIBLE) ? 1 : 0);
  pgvXmlYesNo(w, L"lineremove", f->flags & GV_INPUT_LINE_REMOVE);
  pgvXmlYesNo(w, L"multiline", f->flags & GV_INPUT_MULTILINE);
  // The bit is stored the other way round: when it is set, the element says "no".
  pgvXmlFormat(w, L"<width.autosize>%ls</width.autosize>\n", (f->flags & GV_INPUT_NO_AUTOSIZE) ? L"no" : L"yes");
  pgvXmlFormat(w, L"<width>%d</width>\n", f->width);
  pgvXmlFormat(w, L"<alignment>%d</alignment>\n", (f->flags & GV_INPUT_ALIGNMENT) ? 1 : 0);
}

// The attribute's value as a numeric element with its expression; nothing without it.
void KeptNumber(GvSourceWriter* w, const std::vector<GvKeptAttribute>& attributes, const wchar_t* name,
                const wchar_t* element) {
  const GvKeptAttribute* a = pgvFindKeptAttribute(attributes, name);
  // The value is kept as text and converted here, and a text that does not begin with a number
  // gives 0. The hasExpression flag decides whether an expression is passed, so an attribute
  // without one passes null.
  if (a) pgvXmlLongElement(w, element, _wtoi(a->value.c_str()), a->hasExpression ? a->expression.c_str() : nullptr);
}

// The attribute's value as a text element with its expression; nothing without it.
void KeptText(GvSourceWriter* w, const std::vector<GvKeptAttribute>& attributes, const wchar_t* name,
              const wchar_t* element) {
  const GvKeptAttribute* a = pgvFindKeptAttribute(attributes, name);
  // Same lookup as in KeptNumber, but the text is passed on unconverted. The element name is
  // separate because it can differ in case, as with usetemplate and UseTemplate.
  if (a) pgvXmlTextElement(w, element, a->value.c_str(), a->hasExpression ? a->expression.c_str() : nullptr);
}

// "<NAME>%d</NAME>" of the attribute's number; nothing without it.
void KeptPlainNumber(GvSourceWriter* w, const std::vector<GvKeptAttribute>& attributes, const wchar_t* name) {
  // One name serves as both the lookup key and the tag, and an expression kept with the attribute
  // is not written.
  if (const GvKeptAttribute* a = pgvFindKeptAttribute(attributes, name))
    pgvXmlFormat(w, L"<%ls>%d</%ls>\n", name, _wtoi(a->value.c_str()), name);
}

// One Template element of a template group; `tilde` names the items that also take the
// text form's escapes.
void KeptTemplate(GvSourceWriter* w, const GvKeptAttribute& group, const wchar_t* const* items, size_t count,
                  const wchar_t* const* tilde, size_t tildes) {
  pgvXmlOpen(w, L"Template");
  // The items are taken in the order of the caller's list, not in the order in which the group
  // holds them, and items the group lacks are skipped.
  for (size_t i = 0; i < count; ++i) {
    const GvKeptAttribute* a = pgvFindKeptAttribute(group.group, items[i]);
    if (!a) continue;
    bool escaped = false;
    for (size_t t = 0; t < tildes; ++t) escaped = escaped || wcscmp(tilde[t], items[i]) == 0;
    // For the listed items the text form's escapes are applied first and the XML escapes on top of
    // them, so a reader has to undo them in the reverse order. If no escaped copy is made, the
    // plain value is used. The copy goes back to the pool.
    wchar_t* text = escaped ? pgvEscapeText(w, a->value.c_str()) : nullptr;
    pgvXmlEscaped(w, items[i], text ? text : a->value.c_str());
    if (text) KcPoolFree(w->pool, text);
  }
  pgvXmlClose(w, L"Template");
}

void KeptTemplates(GvSourceWriter* w, const std::vector<GvKeptAttribute>& attributes, const wchar_t* const* items,
                   size_t count, const wchar_t* const* tilde, size_t tildes) {
  // The attribute name may occur more than once, and each occurrence gives a Template element of
  // its own, in the order kept.
  for (const GvKeptAttribute& a : attributes)
    if (a.name == L"template") KeptTemplate(w, a, items, count, tilde, tildes);
}

// The export settings of the report kept at load: XML with its properties and templates,
// PDF with its properties, XHTML with its templates.
void WriteExport(GvSourceWriter* w) {
  // The Export element is written even if none of the three sections has content. Each inner
  // element appears only when its section yields at least one attribute.
  pgvXmlOpen(w, L"Export");
  const std::vector<GvKeptAttribute> xml = pgvReadKeptSection(pgvExportSection(w, L"export.xml("));
  if (!xml.empty()) {
    pgvXmlOpen(w, L"XML");
    KeptText(w, xml, L"usetemplate", L"UseTemplate");
    KeptNumber(w, xml, L"headgroups", L"headgroups");
    KeptNumber(w, xml, L"includewhitespace", L"includewhitespace");
    KeptPlainNumber(w, xml, L"metadatatype");
    KeptPlainNumber(w, xml, L"savemetadata");
    static const wchar_t* const kItems[] = {L"comment",  L"encoding", L"internalsubset", L"name", L"publicid",
                                            L"systemid", L"xml",      L"options"};
    // The names here must also stand in kItems, since they only select which of those items get
    // the additional escapes.
    static const wchar_t* const kTilde[] = {L"internalsubset", L"publicid", L"systemid"};
    KeptTemplates(w, xml, kItems, sizeof kItems / sizeof kItems[0], kTilde, sizeof kTilde / sizeof kTilde[0]);
    pgvXmlClose(w, L"XML");
  }
  const std::vector<GvKeptAttribute> pdf = pgvReadKeptSection(pgvExportSection(w, L"export.pdf("));
  if (!pdf.empty()) {
    pgvXmlOpen(w, L"PDF");
    KeptPlainNumber(w, pdf, L"method");
    KeptNumber(w, pdf, L"distill.custompostscript", L"distill.custompostscript");
    KeptNumber(w, pdf, L"xslfop.print", L"xslfop.print");
    KeptPlainNumber(w, pdf, L"nativepdf.customsize");
    KeptPlainNumber(w, pdf, L"nativepdf.customorientation");
    KeptPlainNumber(w, pdf, L"nativepdf.pdfstandard");
    if (const GvKeptAttribute* a = pgvFindKeptAttribute(pdf, L"nativepdf.useprintspec"))
      pgvXmlYesNo(w, L"nativepdf.useprintspec", _wcsicmp(a->value.c_str(), L"yes") == 0 || a->value == L"1");
    KeptPlainNumber(w, pdf, L"nativepdf.imageformat");
    pgvXmlClose(w, L"PDF");
  }
  const std::vector<GvKeptAttribute> xhtml = pgvReadKeptSection(pgvExportSection(w, L"export.xhtml("));
  if (!xhtml.empty()) {
    pgvXmlOpen(w, L"XHTML");
    KeptText(w, xhtml, L"usetemplate", L"UseTemplate");
    static const wchar_t* const kItems[] = {L"comment", L"name", L"xhtml"};
    // No XHTML item takes the additional escapes, so the list is null with a count of 0 and the
    // loop over it never runs.
    KeptTemplates(w, xhtml, kItems, sizeof kItems / sizeof kItems[0], nullptr, 0);
    pgvXmlClose(w, L"XHTML");
  }
  pgvXmlClose(w, L"Export");
}

}  // namespace

void pgvWriteXmlCrosstab(GvSourceWriter* w) {
  const GvLayoutRecord* layout = w && w->painter ? w->painter->layout : nullptr;
  const GvControlRecord* crosstab = layout ? layout->crosstab : nullptr;
  // A report without a crosstab record gets no Crosstab element at all, and a null writer or
  // painter ends here too.
  if (!crosstab) return;
  pgvXmlOpen(w, L"Crosstab");
  pgvXmlFormat(w, L"<band>foreground</band>\n");
  if (crosstab->flagByte & 0x80) pgvXmlFormat(w, L"<crosstabonly>yes</crosstabonly>\n");
  // The same word names the element and the field that is looked up, so a part cannot be renamed
  // in the document without changing the lookup.
  for (const wchar_t* part : {L"columns", L"rows", L"values"}) {
    pgvXmlOpen(w, part);
    SplitItems(w, pgvKindField(crosstab, part));
    pgvXmlClose(w, part);
  }
  pgvXmlOpen(w, L"sourcenames");
  const GvTextList* list = crosstab->crosstabSources;
  // The list of source names comes first when it has entries, and a null entry becomes an empty
  // item so that the positions stay. The text is split only when the list is missing or empty.
  if (list && list->count > 0) {
    for (int i = 0; i < list->count; ++i) pgvXmlEscaped(w, L"item", list->texts[i] ? list->texts[i] : L"");
  } else {
    // The definition as loaded names its source columns in one text.
    SplitItems(w, pgvKindField(crosstab, L"sourcenames"));
  }
  pgvXmlClose(w, L"sourcenames");
  pgvXmlClose(w, L"Crosstab");
}

void pgvWriteXmlSettings(GvSourceWriter* w) {
  const GvLayoutRecord* layout = w && w->painter ? w->painter->layout : nullptr;
  // Without a layout none of the closing sections is written, including the tree and export
  // settings, which do not read the layout themselves.
  if (!layout) return;
  if (layout->sparse && layout->sparse[0]) {
    pgvXmlOpen(w, L"Sparse");
    pgvXmlEscaped(w, L"names", layout->sparse);
    pgvXmlClose(w, L"Sparse");
  }
  WriteHtml(w);
  WriteWebGen(w);
  WriteExport(w);
  pgvXmlOpen(w, L"Import");
  pgvXmlOpen(w, L"XML");
  // The records may be missing. The Import and XML elements are then still written, without the
  // trace settings.
  const GvReportRecords* records = w->painter->records;
  {
    // The setting is wrapped in the section's name and parentheses so that the reader for kept
    // sections can take it apart like the export ones. The block ends the life of the list right
    // after its single use.
    const std::vector<GvKeptAttribute> use = pgvReadKeptSection(L"import.xml(" + pgvImportUseTemplate(w) + L")");
    KeptText(w, use, L"usetemplate", L"UseTemplate");
  }
  if (records && records->import.trace) pgvXmlFormat(w, L"<trace>yes</trace>\n");
  if (records && records->import.traceFile) pgvXmlEscaped(w, L"tracefile", records->import.traceFile);
  pgvXmlClose(w, L"XML");
  pgvXmlClose(w, L"Import");
  WriteTree(w);
}

// Writes the whole body of a rich-text report, with a Release and Gridvale element of its own
// instead of those from pgvWriteXmlHeader. The writer and its painter must exist, while the
// records, rich-text settings, canvas and layout may be null.
int pgvWriteXmlRichTextSource(GvSourceWriter* w) {
  GvPainterContext* p = w->painter;
  const GvReportRecords* records = p->records;
  const GvRichTextSettings* rich = records ? records->richText : nullptr;
  const GvReportSettings& r = p->report;
  const int32_t* f = r.printFlags;
  pgvXmlFormat(w, L"<Release>%d</Release>\n", GV_SOURCE_RELEASE);
  pgvXmlOpen(w, L"Gridvale");
  // The units come from the rich-text setting and not from the painter: 2540 gives 3, and any
  // other value or missing settings give 2.
  pgvXmlFormat(w, L"<units>%d</units>\n", rich && rich->setting == 2540 ? 3 : 2);
  pgvXmlFormat(w, L"<timer_interval>%ld</timer_interval>\n", static_cast<long>(r.timerInterval));
  pgvXmlFormat(w, L"<color>%ld</color>\n", static_cast<long>(p->canvas ? kxDrawGetBkColor(p->canvas) : 0x00FFFFFF));
  pgvXmlFormat(w, L"<processing>%d</processing>\n", p->style);
  pgvXmlOpen(w, L"print");
  pgvXmlEscaped(w, L"documentname", r.documentName);
  pgvXmlEscaped(w, L"printername", r.printerName);
  pgvXmlFormat(w, L"<orientation>%d</orientation>\n", r.orientation);
  pgvXmlOpen(w, L"margin");
  pgvXmlFormat(w, L"<left>%ld</left>\n", static_cast<long>(r.marginLeft));
  pgvXmlFormat(w, L"<right>%ld</right>\n", static_cast<long>(r.marginRight));
  pgvXmlFormat(w, L"<top>%ld</top>\n", static_cast<long>(r.marginTop));
  pgvXmlFormat(w, L"<bottom>%ld</bottom>\n", static_cast<long>(r.marginBottom));
  pgvXmlClose(w, L"margin");
  pgvXmlOpen(w, L"paper");
  pgvXmlFormat(w, L"<source>%d</source>\n", r.paperSource);
  pgvXmlFormat(w, L"<size>%d</size>\n", r.paperSize);
  pgvXmlClose(w, L"paper");
  pgvXmlYesNo(w, L"prompt", f[0]);
  pgvXmlYesNo(w, L"canusedefaultprinter", r.canUseDefaultPrinter);
  // The header function writes this same flag, f[6], as preview.outline. The rich-text form has
  // its own name for it.
  pgvXmlYesNo(w, L"printpreviewshowsoutline", f[6]);
  pgvXmlClose(w, L"print");
  if (p->layout && p->layout->pointer) pgvXmlEscaped(w, L"pointer", p->layout->pointer);
  if (rich) {
    // The flags as the records keep them: headerfooter, wordwrap, popmenu, pictureframe,
    // inputfieldnamesvisible, inputfieldsvisible, tabsvisible, returnsvisible,
    // spacesvisible, rulerbar, tabbar, toolbar, displayonly.
    const int32_t* s = rich->flags;
    static const wchar_t* const kFlags[] = {
        L"headerfooter",       L"wordwrap",    L"popmenu",        L"pictureframe", L"inputfieldnamesvisible",
        L"inputfieldsvisible", L"tabsvisible", L"returnsvisible", L"spacesvisible"};
    pgvXmlOpen(w, L"richtext");
    // The first nine flags match the names index by index, so the array and the loop limit have to
    // change together. Flags 9 to 12 follow after the colors, with tabbar (10) ahead of rulerbar
    // (9).
    for (int i = 0; i < 9; ++i) pgvXmlYesNo(w, kFlags[i], s[i]);
    pgvXmlFormat(w, L"<inputfieldbackcolor>%ld</inputfieldbackcolor>\n", static_cast<long>(rich->inputFieldBackColor));
    pgvXmlFormat(w, L"<backcolor>%ld</backcolor>\n", static_cast<long>(rich->backColor));
    pgvXmlYesNo(w, L"tabbar", s[10]);
    pgvXmlYesNo(w, L"rulerbar", s[9]);
    pgvXmlYesNo(w, L"toolbar", s[11]);
    pgvXmlYesNo(w, L"displayonly", s[12]);
    pgvXmlClose(w, L"richtext");
  }
  pgvXmlClose(w, L"Gridvale");
  // The position of a name is also the number passed to pgvRichTextBandText, so Detail is 0,
  // Header 1 and Footer 2. Changing the order here would put a text under the wrong band.
  static const wchar_t* const kBands[] = {L"Detail", L"Header", L"Footer"};
  for (int i = 0; i < 3; ++i) {
    pgvXmlOpen(w, L"Band");
    pgvXmlFormat(w, L"<name>%ls</name>\n", kBands[i]);
    // The text is handed over to this loop and returned to the pool after it is written. A band
    // without text still gets its element, with an empty text.
    wchar_t* text = pgvRichTextBandText(w, i);
    pgvXmlEscaped(w, L"text", text ? text : L"");
    if (text) KcPoolFree(w->pool, text);
    pgvXmlClose(w, L"Band");
  }
  const GvDataDefinition* data = p->layout ? p->layout->data : nullptr;
  pgvWriteXmlTable(w, data);
  // The computed fields are written straight from their list, while the column fields further down
  // are found through the data columns.
  for (const GvInputField* field = rich ? rich->computedFields : nullptr; field; field = field->next) {
    pgvXmlOpen(w, L"compute");
    pgvXmlEscaped(w, L"name", field->name ? field->name : L"");
    FieldFlags(w, field);
    // A missing or empty format is written as "[general]", here and for the column fields.
    pgvXmlEscaped(w, L"format", field->format && *field->format ? field->format : L"[general]");
    pgvXmlEscaped(w, L"expression", field->expression ? field->expression : L"");
    pgvXmlClose(w, L"compute");
  }
  // The order follows the data columns, not the list of fields, and a field whose name matches no
  // column is not written. Without rich-text settings or data the loop does not start.
  for (int i = 0; rich && rich->columnFields && data && data->columns && i < data->columnCount; ++i) {
    const GvColumnEntry& column = data->columns[i];
    const GvInputField* field = rich->columnFields;
    while (field && !(field->name && column.name && wcscmp(field->name, column.name) == 0)) field = field->next;
    // The search compares names exactly, including case, and needs both to be set. A column
    // without a name therefore always ends here, and the name below is never null.
    if (!field) continue;
    pgvXmlOpen(w, L"column");
    pgvXmlEscaped(w, L"name", column.name);
    // The id is the column's position in the data, counted from 1, and skipped columns count too:
    // if only the third column has a field, its id is 3.
    pgvXmlFormat(w, L"<id>%d</id>\n", i + 1);
    FieldFlags(w, field);
    pgvXmlFormat(w, L"<tabsequence>%d</tabsequence>\n", column.update ? 1 : 0);
    pgvXmlEscaped(w, L"format", field->format && *field->format ? field->format : L"[general]");
    pgvXmlClose(w, L"column");
  }
  // These values are fixed and do not come from the records, unlike the HtmlTable element of the
  // other reports.
  pgvXmlOpen(w, L"htmltable");
  pgvXmlFormat(w, L"<border>1</border>\n");
  pgvXmlFormat(w, L"<cellpadding>0</cellpadding>\n");
  pgvXmlFormat(w, L"<cellspacing>0</cellspacing>\n");
  pgvXmlFormat(w, L"<generatecss>no</generatecss>\n");
  pgvXmlFormat(w, L"<nowrap>yes</nowrap>\n");
  pgvXmlClose(w, L"htmltable");
  // No step above reports a failure to this function, so the result is always 1.
  return 1;
}
