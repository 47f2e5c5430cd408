// The writers of the settings sections, in the form their readers take back.
// Attributes are left out when not set; every text is escaped.
#include <wchar.h>

#include "core/instance.h"
#include "model/settings/settings.h"
#include "model/settings/settings_internal.h"
#include "expr/syntax_writer.h"

namespace {

void writeAttrs(GVWriteContext* context, void* record, GVSettingsKind kind, int from, int to) {
  const GVSettingsAttrList attrs = gvSettingsAttrs(kind);
  for (int i = from; i < to && i < attrs.count; ++i)
    gvWriteAttribute(context, *gvSettingsAttrSlot(record, &attrs.attrs[i]), attrs.attrs[i].name);
}

int attrIndex(GVSettingsKind kind, int16_t token) {
  const GVSettingsAttrList attrs = gvSettingsAttrs(kind);
  for (int i = 0; i < attrs.count; ++i)
    if (attrs.attrs[i].token == token) return i;
  return attrs.count;
}

void writeHtmlTable(GVWriteContext* context, GVHTMLTableRecord* record) {
  gvWriteText(context, L"htmltable(");
  writeAttrs(context, record, GV_SETTINGS_HTMLTABLE, 0, 6);
  gvWriteQuoted(context, L" styleSheet", record->styleSheet);
  gvWriteText(context, L")\r\n");
}

void writeHtmlGen(GVWriteContext* context, GVHTMLGenRecord* record) {
  const int afterPageSize = attrIndex(GV_SETTINGS_HTMLGEN, GV_HTMLGEN_PAGESIZE) + 1;
  const int afterResourceBase = attrIndex(GV_SETTINGS_HTMLGEN, GV_HTMLGEN_RESOURCEBASE) + 1;
  gvWriteText(context, L"htmlgen(");
  writeAttrs(context, record, GV_SETTINGS_HTMLGEN, 0, afterPageSize);
  gvWriteFormat(context, L"pagingMethod=%d ", static_cast<int>(record->pagingMethod));
  writeAttrs(context, record, GV_SETTINGS_HTMLGEN, afterPageSize, afterResourceBase);
  if (const GVNamedExprList* link = record->selfLink) {
    gvWriteAttribute(context, link->first, L"selfLink");
    gvWriteQuoted(context, L" selfLinkArgs", link->text);
  }
  writeAttrs(context, record, GV_SETTINGS_HTMLGEN, afterResourceBase, GV_HTMLGEN_KEYWORD_COUNT);
  gvWriteText(context, L")\r\n");
}

// A template item: name="escaped text", and a blank unless it is the last of the
// group's fixed order (xml, xhtml), which closes with the quote alone; an item after it
// carries its own blank before its name.
void writeItem(GVWriteContext* context, const wchar_t* name, IKcString* text, bool blank = true) {
  const wchar_t* value = nullptr;
  if (!text || FAILED(text->GetText(&value)) || !value) return;
  gvWriteText(context, name);
  gvWriteText(context, L"=\"");
  gvWriteEscaped(context, value);
  gvWriteText(context, blank ? L"\" " : L"\"");
}

void writeExportXml(GVWriteContext* context, CGV_ExportDataXMLTemplateList* list) {
  gvWriteText(context, L"export.xml(");
  gvWriteAttribute(context, list->UseTemplateAttribute(), L"useTemplate");
  gvWriteAttribute(context, list->HeadGroupsAttribute(), L"headGroups");
  gvWriteAttribute(context, list->IncludeWhitespaceAttribute(), L"includewhitespace");
  gvWriteFormat(context, L"metadatatype=%d ", static_cast<int>(list->GetMetaDataType()));
  gvWriteFormat(context, L"savemetadata=%d ", static_cast<int>(list->GetSaveMetaData()));
  for (IGV_ExportDataXMLTemplate* at = list->First(); at;) {
    gvWriteText(context, L" template=(");
    writeItem(context, L"comment", at->GetComment());
    writeItem(context, L"encoding", at->GetEncoding());
    writeItem(context, L"internalsubset", at->GetInternalSubset());
    writeItem(context, L"name", at->GetName());
    writeItem(context, L"publicid", at->GetPublicId());
    writeItem(context, L"systemid", at->GetSystemId());
    writeItem(context, L"xml", at->GetXml(), false);
    writeItem(context, L" options", at->GetOptions());
    gvWriteText(context, L")");
    IGV_ExportDataXMLTemplate* next = nullptr;
    at->GetNext(&next);
    at = next;
  }
  gvWriteText(context, L")\r\n");
}

void writeImportXml(GVWriteContext* context, CGV_ImportDataXMLTemplateList* list) {
  gvWriteText(context, L"import.xml(");
  gvWriteAttribute(context, list->UseTemplateAttribute(), L"useTemplate");
  if (list->trace) gvWriteText(context, L" trace=yes");
  if (list->traceFile && list->traceFile[0]) gvWriteQuoted(context, L" tracefile", list->traceFile);
  gvWriteText(context, L")\r\n");
}

void writeExportPdf(GVWriteContext* context, CGV_ExportDataPDF* list) {
  gvWriteText(context, L"export.pdf(");
  gvWriteFormat(context, L"method=%d ", static_cast<int>(list->GetMethod()));
  gvWriteAttribute(context, list->CustomPostScriptAttribute(), L"distill.customPostScript");
  gvWriteAttribute(context, list->XslfopPrintAttribute(), L"xslfop.print");
  gvWriteFormat(context, L"nativepdf.customsize=%d ", static_cast<int>(list->GetCustomSize()));
  gvWriteFormat(context, L"nativepdf.customorientation=%d ", static_cast<int>(list->GetCustomOrientation()));
  gvWriteFormat(context, L"nativepdf.pdfstandard=%d ", static_cast<int>(list->GetPdfStandard()));
  // A value that was never set (or rejected) is written, and from then on kept, as no.
  if (list->GetUsePrintSpec() != 0 && list->GetUsePrintSpec() != 1) list->SetUsePrintSpec(0);
  gvWriteFormat(context, L"nativepdf.useprintspec=%s ", list->GetUsePrintSpec() == 1 ? L"yes" : L"no");
  gvWriteFormat(context, L"nativepdf.imageformat=%d ", static_cast<int>(list->GetImageFormat()));
  gvWriteText(context, L")\r\n");
}

void writeExportXhtml(GVWriteContext* context, CGV_ExportDataXHTMLTemplateList* list) {
  gvWriteText(context, L"export.xhtml(");
  gvWriteAttribute(context, list->UseTemplateAttribute(), L"useTemplate");
  for (IGV_ExportDataXHTMLTemplate* at = list->First(); at;) {
    gvWriteText(context, L" template=(");
    writeItem(context, L"comment", at->GetComment());
    writeItem(context, L"name", at->GetName());
    writeItem(context, L"xhtml", at->GetXhtml(), false);
    gvWriteText(context, L")");
    IGV_ExportDataXHTMLTemplate* next = nullptr;
    at->GetNext(&next);
    at = next;
  }
  gvWriteText(context, L")\r\n");
}

}  // namespace

void gvSettingsWriteRecord(GVSettingsKind kind, void* record, GVWriteContext* context) {
  if (!record || !context) return;
  switch (kind) {
    case GV_SETTINGS_HTMLTABLE:
      writeHtmlTable(context, static_cast<GVHTMLTableRecord*>(record));
      break;
    case GV_SETTINGS_HTMLGEN:
      writeHtmlGen(context, static_cast<GVHTMLGenRecord*>(record));
      break;
    case GV_SETTINGS_XHTMLGEN:
      gvWriteText(context, L"xhtmlgen(");
      writeAttrs(context, record, kind, 0, 1);
      gvWriteText(context, L") ");
      break;
    case GV_SETTINGS_CSSGEN:
    case GV_SETTINGS_XMLGEN:
    case GV_SETTINGS_XSLTGEN:
    case GV_SETTINGS_JSGEN:
      gvWriteText(context, gvSettingsTables[kind].section);
      gvWriteText(context, L"(");
      writeAttrs(context, record, kind, 0, gvSettingsAttrs(kind).count);
      gvWriteText(context, L")\r\n");
      break;
    case GV_SETTINGS_EXPORT_XML:
      writeExportXml(context, static_cast<CGV_ExportDataXMLTemplateList*>(record));
      break;
    case GV_SETTINGS_IMPORT_XML:
      writeImportXml(context, static_cast<CGV_ImportDataXMLTemplateList*>(record));
      break;
    case GV_SETTINGS_EXPORT_PDF:
      writeExportPdf(context, static_cast<CGV_ExportDataPDF*>(record));
      break;
    case GV_SETTINGS_EXPORT_XHTML:
      writeExportXhtml(context, static_cast<CGV_ExportDataXHTMLTemplateList*>(record));
      break;
    default:
      break;
  }
}

void gvWriteSettingsSection(GVWriteContext* context, GVSettingsKind kind) {
  if (!context || !context->instance) return;
  gvSettingsWriteRecord(kind, gvSettingsRecord(context->instance, kind, 0), context);
}

void gvWriteSettingsSyntax(GVWriteContext* context) {
  for (int kind = 0; kind < GV_SETTINGS_COUNT; ++kind)
    gvWriteSettingsSection(context, static_cast<GVSettingsKind>(kind));
}
