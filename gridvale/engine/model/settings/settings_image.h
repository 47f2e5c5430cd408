// The settings records in the binary object image of an instance: the web
// generation records, the export chain (XML list, PDF record, XHTML list, with
// their templates) and the import list, written and read with the image's block
// machinery. gvInstallSettingsImageHooks hands them to the instance's image writer
// and reader.
//
// Layouts (numbers in the image's byte order; a reference is a 1-based block
// number, 0 for none; attribute values go through the expression write, texts
// through the string write):
//   HTML table 28: u32 generateCSS, noWrap, border, cellSpacing, cellPadding;
//     u32 styleSheet string; u32 width.
//   HTML generation 100: u32 generateJavaScript, clientEvents, clientValidation,
//     clientComputedFields, clientFormatting, clientScriptable, firstOnPage,
//     pageSize; u32 self-link named-expression list; u32 encodeSelfLinkArgs,
//     objectName, browser, htmlVersion, resourceBase, commonJSFile, dateJSFile,
//     numberJSFile, stringJSFile, userJSFile, netscapeLayers, tabIndexBase; u16
//     paging method; u16 0; u32 generateDDGVFrames; 8 bytes 0.
//   XHTML generation 8: u32 browser; u32 0.
//   Style-sheet generation 16, XML generation 16: u32 resourceBase, publishPath,
//     sessionSpecific / inline; u32 0.
//   XSLT and script generation 12: u32 resourceBase, publishPath; u32 0.
//   XML export list 24: u32 PDF record; u32 use-template; u32 headGroups; u32
//     includeWhitespace; u16 metadata type; u16 save metadata; u32 first template.
//   XML template 40: u32 next, previous; u32 strings name, comment, XML text,
//     encoding, public id, system id, internal subset, options.
//   PDF record 44: u32 XHTML list record; u32 XML list record; u16 method; u16 0;
//     u32 distill.customPostScript; u32 xslfop.print; u16 custom size, custom
//     orientation, PDF standard, image format; u32 use the print settings (useprintspec); 12
//     bytes 0.
//   XHTML list 16: u32 0; u32 PDF record; u32 use-template; u32 first template.
//   XHTML template 20: u32 next, previous; u32 strings name, comment, XHTML text.
//   Import list 16: u32 0; u32 use-template; u32 trace flag; u32 trace file
//     string. Records of 8 bytes (without the trace settings) are read too.
//
// The export chain is always written and read in the order XML, PDF, XHTML, so
// that a rebuilt instance has all three lists whatever order the chain had; a
// list the chain lacks is written with its defaults. The HTML generation state
// block, the expandEmptyTags setting and the PDF passwords and restrictions are
// not part of the image.
#pragma once

#include <stdint.h>

#include "model/settings/settings.h"
#include "model/settings/template_lists.h"
#include "core/image_format.h"

// Writers: the record's reference, 0 for a null record; each record written once.
uint32_t gvObjectImageWriteHtmlTable(GVImageWriter* writer, const GVHTMLTableRecord* record);
uint32_t gvObjectImageWriteHtmlGen(GVImageWriter* writer, const GVHTMLGenRecord* record);
uint32_t gvObjectImageWriteXhtmlGen(GVImageWriter* writer, const GVXHTMLGenRecord* record);
uint32_t gvObjectImageWriteCssGen(GVImageWriter* writer, const GVCSSGenRecord* record);
uint32_t gvObjectImageWriteXmlGen(GVImageWriter* writer, const GVXMLGenRecord* record);
uint32_t gvObjectImageWriteXsltGen(GVImageWriter* writer, const GVXSLTGenRecord* record);
uint32_t gvObjectImageWriteJsGen(GVImageWriter* writer, const GVJSGenRecord* record);
// The export chain from any of its lists: the XML list record, which leads to the
// PDF record and from there to the XHTML list record.
uint32_t gvObjectImageWriteXmlExport(GVImageWriter* writer, CGV_DataTemplateList* chain);
// The PDF record of a chain's PDF list with the XHTML list record of the chain
// (its defaults when the chain has none) as its next; `previous` the XML list
// record. 0 for a null list.
uint32_t gvObjectImageWritePdfExport(GVImageWriter* writer, CGV_ExportDataPDF* list, uint32_t previous);
uint32_t gvObjectImageWriteImportXml(GVImageWriter* writer, CGV_ImportDataXMLTemplateList* list);

// Readers, into the reader's instance: reference 0 gives a new zero record (the
// HTML generation record with a new state block); a damaged record refuses the
// image and gives null.
GVHTMLTableRecord* gvObjectImageReadHtmlTable(GVImageReader* reader, uint32_t reference);
GVHTMLGenRecord* gvObjectImageReadHtmlGen(GVImageReader* reader, uint32_t reference);
GVXHTMLGenRecord* gvObjectImageReadXhtmlGen(GVImageReader* reader, uint32_t reference);
GVCSSGenRecord* gvObjectImageReadCssGen(GVImageReader* reader, uint32_t reference);
GVXMLGenRecord* gvObjectImageReadXmlGen(GVImageReader* reader, uint32_t reference);
GVXSLTGenRecord* gvObjectImageReadXsltGen(GVImageReader* reader, uint32_t reference);
GVJSGenRecord* gvObjectImageReadJsGen(GVImageReader* reader, uint32_t reference);
// The rebuilt export chain (XML, PDF and XHTML lists, count 1 each), which the
// caller keeps in the instance; null for reference 0 or a refused image.
CGV_ExportDataXMLTemplateList* gvObjectImageReadXmlExport(GVImageReader* reader, uint32_t reference);
// The PDF list with the XHTML list appended (defaults for reference 0); null when
// the image is refused.
CGV_ExportDataPDF* gvObjectImageReadPdfExport(GVImageReader* reader, uint32_t reference);
// The import list, its first template the view of the first XML export template
// of the instance's export chain (which is read first); null for reference 0 or a
// refused image.
CGV_ImportDataXMLTemplateList* gvObjectImageReadImportXml(GVImageReader* reader, uint32_t reference);

// Installs the writers and readers above as the image's record hooks of the
// settings fields of the instance.
void gvInstallSettingsImageHooks();
