// The report's data export and import properties (ids 343-361): the export and import
// format selectors (the page state's export and import formats), the XML export template
// with its options, the XHTML export template, the PDF method with its Distill, XSL-FO and
// native PDF settings, and the XML import template with its trace settings. Apart from the
// trace settings the values live in the report's export and import template sets, reached
// through their lists' interfaces.
#pragma once

#include <windows.h>

#include <stdint.h>

#include "gvengine/gve_templates.h"
#include "kxcommon/kc_string.h"
#include "kxdevcore/kxdevcore_props.h"
#include "layout/painter_context.h"
#include "propertymodel/editstyles/editstyle_items.h"

class CMT_GV_TYPE;

class GvReportExportProps {
 public:
  // `pages`: the report's page state (GvPageField order), not owned.
  GvReportExportProps(GvPainterContext* context, int32_t* pages);
  GvReportExportProps(const GvReportExportProps&) = delete;
  GvReportExportProps& operator=(const GvReportExportProps&) = delete;
  ~GvReportExportProps() { ReleaseItems(); }

  static bool Owns(int32_t id) { return id >= 343 && id <= 361; }
  // Registers Export and the items of the page state's export format, then Import and the
  // items of its import format; the native PDF settings are put in range on the way.
  void Register(CMT_GV_TYPE* type);

  HRESULT GetValue(int32_t id, IKcString** value);
  HRESULT SetValue(int32_t id, IKcString* value);
  HRESULT GetExpression(int32_t id, IKcString** expression);
  HRESULT SetExpression(int32_t id, IKcString* expression);

  // Finds again Export and the items of the current export format (filling the template
  // choices, adjusting the PDF items), then Import and its template item.
  void Attach(IKX_PropertyList* list);
  void ReleaseItems();
  bool IsExportFormatItem(IKX_Property* item) const { return item && items_[343 - 343].Is(item); }
  bool IsImportFormatItem(IKX_Property* item) const { return item && items_[358 - 343].Is(item); }
  bool IsPdfMethodItem(IKX_Property* item) const { return item && items_[350 - 343].Is(item); }

  void FillExportXmlTemplates();
  void FillExportXhtmlTemplates();
  void FillImportXmlTemplates();
  // Enables or disables the native paper size and orientation items.
  void EnableNativePdfPaper(bool enable);

 private:
  // The list of a set (export or import) with a reference, or null.
  IGV_DataTemplateList* ListOf(bool exportSet, int kind) const;
  IGV_ExportDataXMLTemplateListProp* XmlProps(IGV_DataTemplateList* list) const;
  IGV_ExportDataPDFProperties* PdfProps(IGV_DataTemplateList* list) const;
  // Puts the native settings in range and the use-print-settings flag to 0 or 1: the flag.
  int NormalizeNative(IGV_ExportDataPDFProperties* pdf) const;
  void FillTemplates(gvprop::CGV_KeptItem& item, bool exportSet, int kind);
  HRESULT UseTemplateText(bool exportSet, int kind, gvprop::CGV_KeptItem& item, IKcString** value);
  HRESULT SetUseTemplate(bool exportSet, int kind, IKcString* value);
  gvprop::CGV_KeptItem& Kept(int32_t id) { return items_[id - 343]; }
  bool GraphOrComposite() const;

  GvPainterContext* context_;
  int32_t* pages_;
  gvprop::CGV_KeptItem items_[361 - 343 + 1];
};
