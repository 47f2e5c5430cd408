/*
 * Backs the report's data export and import properties: registers them, reads and writes their
 * values and expressions, and keeps list items for later changes. The formats in the page state
 * decide which items Register adds and which Attach looks for, so a change of format calls for
 * both to run again. Template and PDF values are reached through a list fetched for each call and
 * released at the end of its scope, while the trace settings are in the report's records.
 * FillTemplates does nothing for a kept item that is still empty, so Attach finds an item before
 * filling it.
 */
#include "propertymodel/report/report_export_props.h"

#include <cwchar>
#include <string>

#include "kxcommon/kc_pool.h"
#include "layout/report_records.h"
#include "propertymodel/property_type.h"
#include "propertymodel/report/report_web_props.h"
#include "propertymodel/value_text.h"

using namespace gvprop;

namespace {

// A list reference released at the end of a scope.
class ListRef {
 public:
  // Takes over the reference that ListOf returned, without adding one. A null list is allowed and
  // is tested through the bool operator.
  explicit ListRef(IGV_DataTemplateList* list) : list_(list) {}
  // A copy would release the same reference a second time.
  ListRef(const ListRef&) = delete;
  ListRef& operator=(const ListRef&) = delete;
  ~ListRef() {
    if (list_) list_->Release();
  }
  // Lends the pointer without a reference; it must not outlive this object.
  IGV_DataTemplateList* get() const { return list_; }
  IGV_DataTemplateList* operator->() const { return list_; }
  explicit operator bool() const { return list_ != nullptr; }

 private:
  IGV_DataTemplateList* list_;
};

// A missing string and a failed read both give null, so that each caller picks its own fallback:
// UseTemplateText shows an empty text, ExpressionOf answers E_ACCESSDENIED.
const wchar_t* TextOrNull(IKcString* text) {
  const wchar_t* value = nullptr;
  if (!text || FAILED(text->GetText(&value))) return nullptr;
  return value;
}

// The stored expression, or E_ACCESSDENIED without one.
HRESULT ExpressionOf(IKcString* expression, IKcString** out) {
  const wchar_t* text = TextOrNull(expression);
  if (!text) return E_ACCESSDENIED;
  return KcStringCreate(text, out);
}

}  // namespace

GvReportExportProps::GvReportExportProps(GvPainterContext* context, int32_t* pages)
    : context_(context), pages_(pages) {}

// The caller has to release the result, which is why the calls here wrap it in a ListRef. Null
// without a context or its records.
IGV_DataTemplateList* GvReportExportProps::ListOf(bool exportSet, int kind) const {
  GvReportRecords* records = context_ ? context_->records : nullptr;
  if (!records) return nullptr;
  return GveTemplateSetList(exportSet ? records->exportTemplates : records->importTemplates, kind);
}

// The cast is unchecked, so the list must be the export set's XML list. The extension is not
// released here; callers use it only while their ListRef holds the list.
IGV_ExportDataXMLTemplateListProp* GvReportExportProps::XmlProps(IGV_DataTemplateList* list) const {
  return list ? static_cast<IGV_ExportDataXMLTemplateListProp*>(list->GetExtension()) : nullptr;
}

// As XmlProps, but for a list fetched with GVE_LIST_PDF: another kind of list would be read
// through the wrong interface.
IGV_ExportDataPDFProperties* GvReportExportProps::PdfProps(IGV_DataTemplateList* list) const {
  return list ? static_cast<IGV_ExportDataPDFProperties*>(list->GetExtension()) : nullptr;
}

bool GvReportExportProps::GraphOrComposite() const {
  return context_ && (context_->style == 3 || context_->style == 5);
}

// A setting out of range goes back to 0: a custom size of 7 becomes 0, while 6 stays. The
// corrected values are written to the report's list, but the report is not marked modified here.
int GvReportExportProps::NormalizeNative(IGV_ExportDataPDFProperties* pdf) const {
  if (pdf->GetCustomOrientation() < 0 || pdf->GetCustomOrientation() > 2) pdf->SetCustomOrientation(0);
  if (pdf->GetCustomSize() < 0 || pdf->GetCustomSize() > 6) pdf->SetCustomSize(0);
  if (pdf->GetPdfStandard() < 0 || pdf->GetPdfStandard() > 5) pdf->SetPdfStandard(0);
  if (pdf->GetImageFormat() < 0 || pdf->GetImageFormat() > 3) pdf->SetImageFormat(0);
  // Any stored value other than 1 counts as 0, so a 2 turns the print settings off.
  const int flag = pdf->GetUsePrintSpec() == 1 ? 1 : 0;
  pdf->SetUsePrintSpec(flag);
  return flag;
}

void GvReportExportProps::Register(CMT_GV_TYPE* type) {
  if (!type) return;
  // Without a page state both formats are 0, which gives the XML items and the import trace items.
  const int exportFormat = pages_ ? pages_[GV_PAGE_EXPORT] : 0;
  const int importFormat = pages_ ? pages_[GV_PAGE_IMPORT] : 0;
  type->AddProperty(L"Export", 343, 8332);
  switch (exportFormat) {
    case 0:
      type->AddProperty(L"Export.XML.UseTemplate", 344, 8333);
      type->AddProperty(L"Export.XML.HeadGroups", 345, 8357);
      type->AddProperty(L"Export.XML.IncludeWhitespace", 346, 8361);
      type->AddProperty(L"Export.XML.MetaDataType", 347, 8334);
      type->AddProperty(L"Export.XML.SaveMetaData", 348, 8335);
      break;
    case 1: {
      type->AddProperty(L"Export.PDF.Method", 350, 8363);
      ListRef list(ListOf(true, GVE_LIST_PDF));
      IGV_ExportDataPDFProperties* pdf = PdfProps(list.get());
      // Without the PDF settings the method item stands alone, since the method that selects the
      // further items cannot be read.
      if (!pdf) break;
      // Method 2 brings the native PDF items; any other method brings the Distill item and, where
      // the report style allows it, the XSL-FO print item.
      if (pdf->GetMethod() == 2) {
        type->AddProperty(L"Export.PDF.NativePDF.PDFStandard", 355, 8558);
        type->AddProperty(L"Export.PDF.NativePDF.UsePrintSpec", 356, 8559);
        type->AddProperty(L"Export.PDF.NativePDF.CustomSize", 353, 8556);
        type->AddProperty(L"Export.PDF.NativePDF.CustomOrientation", 354, 8557);
        // Paper size and orientation can be edited only while the print settings are not used:
        // flag 0 enables them, flag 1 disables them.
        EnableNativePdfPaper(NormalizeNative(pdf) == 0);
      } else {
        type->AddProperty(L"Export.PDF.Distill.CustomPostScript", 351, 8364);
        if (!GraphOrComposite()) type->AddProperty(L"Export.PDF.XSLFOP.Print", 352, 8365);
      }
      break;
    }
    case 2:
      type->AddProperty(L"Export.XHTML.UseTemplate", 349, 8381);
      break;
    // A format number outside 0 to 2 still gets the XML template item, but none of the XML
    // options.
    default:
      type->AddProperty(L"Export.XML.UseTemplate", 344, 8333);
      break;
  }
  type->AddProperty(L"Import", 358, 8336);
  type->AddProperty(L"Import.XML.UseTemplate", 359, 8337);
  if (importFormat == 0) {
    type->AddProperty(L"Import.XML.Trace", 360, 8358);
    type->AddProperty(L"Import.XML.TraceFile", 361, 8359);
  }
}

HRESULT GvReportExportProps::UseTemplateText(bool exportSet, int kind, CGV_KeptItem& item, IKcString** value) {
  ListRef list(ListOf(exportSet, kind));
  // The value stays null, as GetValue has set it, and the call still succeeds.
  if (!list) return S_OK;
  // Reading refills the choices, so that a template added since the last read appears.
  if (item) FillTemplates(item, exportSet, kind);
  const wchar_t* name = TextOrNull(list->GetUseTemplate());
  return KcStringCreate(name ? name : L"", value);
}

HRESULT GvReportExportProps::SetUseTemplate(bool exportSet, int kind, IKcString* value) {
  ListRef list(ListOf(exportSet, kind));
  if (!list) return S_OK;
  const wchar_t* text = TextOf(value);
  IKcString* name = nullptr;
  // An empty text creates no string. The null name then goes to the list and stands for no
  // template, which UseTemplateText reads back as an empty text.
  if (text[0] && FAILED(KcStringCreate(text, &name))) return E_OUTOFMEMORY;
  list->SetUseTemplate(name);
  // Gives back the reference from KcStringCreate; an empty text left nothing to release.
  if (name) name->Release();
  // Values set while the report is being loaded are not edits by the user, so they leave the
  // modified mark alone.
  if (context_ && !context_->loading) context_->modified = 1;
  return S_OK;
}

HRESULT GvReportExportProps::GetValue(int32_t id, IKcString** value) {
  if (!value) return E_POINTER;
  *value = nullptr;
  // The value is already null here, so a branch that returns S_OK without creating a string
  // reports that there is no value.
  switch (id) {
    case 343:
      return LongToText(pages_ ? pages_[GV_PAGE_EXPORT] : 0, value);
    case 358:
      return LongToText(pages_ ? pages_[GV_PAGE_IMPORT] : 0, value);
    case 344:
      return UseTemplateText(true, GVE_LIST_XML, Kept(344), value);
    case 349:
      return UseTemplateText(true, GVE_LIST_XHTML, Kept(349), value);
    case 359:
      return UseTemplateText(false, GVE_LIST_XML, Kept(359), value);
    case 345:
    case 346:
    case 347:
    case 348: {
      ListRef list(ListOf(true, GVE_LIST_XML));
      IGV_ExportDataXMLTemplateListProp* xml = XmlProps(list.get());
      // Without the XML settings, head groups read as "1" and whitespace as "0"; the two metadata
      // items have no value.
      if (!xml) return id == 345 ? KcStringCreate(L"1", value) : id == 346 ? KcStringCreate(L"0", value) : S_OK;
      const int32_t number = id == 345   ? xml->GetHeadGroups()
                             : id == 346 ? xml->GetIncludeWhitespace()
                             : id == 347 ? xml->GetMetaDataType()
                                         : xml->GetSaveMetaData();
      return LongToText(number, value);
    }
    case 350:
    case 351:
    case 352:
    case 353:
    case 354:
    case 355:
    case 356: {
      ListRef list(ListOf(true, GVE_LIST_PDF));
      IGV_ExportDataPDFProperties* pdf = PdfProps(list.get());
      // The same rule for PDF: the Distill and XSL-FO flags read as "0", the other items have no
      // value.
      if (!pdf) return id == 351 || id == 352 ? KcStringCreate(L"0", value) : S_OK;
      switch (id) {
        case 350:
          return LongToText(pdf->GetMethod(), value);
        case 351:
          return LongToText(pdf->GetCustomPostScript(), value);
        case 352:
          return LongToText(pdf->GetXslfopPrint(), value);
        case 353:
          return LongToText(pdf->GetCustomSize(), value);
        case 354:
          return LongToText(pdf->GetCustomOrientation(), value);
        case 355:
          return LongToText(pdf->GetPdfStandard(), value);
        default:
          // Reading this flag also sets the state of the paper items, so they follow the value
          // that is shown. "yes" disables them.
          if (pdf->GetUsePrintSpec() == 1) {
            EnableNativePdfPaper(false);
            return KcStringCreate(L"yes", value);
          }
          // Only 0 and 1 are kept: a stored 3 is rewritten to 0 and shown as "no".
          if (pdf->GetUsePrintSpec() != 0) pdf->SetUsePrintSpec(0);
          EnableNativePdfPaper(true);
          return KcStringCreate(L"no", value);
      }
    }
    case 360: {
      GvReportRecords* records = context_ ? context_->records : nullptr;
      return records ? KcStringCreate(records->import.trace ? L"yes" : L"no", value) : S_OK;
    }
    case 361: {
      GvReportRecords* records = context_ ? context_->records : nullptr;
      return records ? TextOrEmpty(records->import.traceFile, value) : S_OK;
    }
    default:
      return S_OK;
  }
}

// Writing to a list or record that does not exist is no error: the value is dropped and S_OK
// returned.
HRESULT GvReportExportProps::SetValue(int32_t id, IKcString* value) {
  switch (id) {
    // The page state changes without marking the report modified.
    case 343:
      // The number is stored without a range check; Register and Attach each have a branch for
      // formats they do not know.
      if (pages_) pages_[GV_PAGE_EXPORT] = LeadingNumber(TextOf(value));
      return S_OK;
    case 358:
      if (pages_) pages_[GV_PAGE_IMPORT] = LeadingNumber(TextOf(value));
      return S_OK;
    case 344:
      return SetUseTemplate(true, GVE_LIST_XML, value);
    case 349:
      return SetUseTemplate(true, GVE_LIST_XHTML, value);
    case 359:
      return SetUseTemplate(false, GVE_LIST_XML, value);
    case 345:
    case 346:
    case 347:
    case 348: {
      ListRef list(ListOf(true, GVE_LIST_XML));
      IGV_ExportDataXMLTemplateListProp* xml = XmlProps(list.get());
      if (!xml) return S_OK;
      // The id picks the setter, in the same order as GetValue picks the getter. A new id in this
      // group needs a branch in both chains, or it falls to the last one.
      if (id == 345) xml->SetHeadGroups(ParseInt(context_, value));
      else if (id == 346) xml->SetIncludeWhitespace(ParseInt(context_, value));
      else if (id == 347) xml->SetMetaDataType(ParseLong(context_, value));
      else xml->SetSaveMetaData(ParseLong(context_, value));
      return S_OK;
    }
    case 350:
    case 351:
    case 352:
    case 353:
    case 354:
    case 355:
    case 356: {
      ListRef list(ListOf(true, GVE_LIST_PDF));
      IGV_ExportDataPDFProperties* pdf = PdfProps(list.get());
      if (!pdf) return S_OK;
      switch (id) {
        case 350:
          pdf->SetMethod(ParseLong(context_, value));
          break;
        case 351:
          pdf->SetCustomPostScript(ParseInt(context_, value));
          break;
        case 352:
          pdf->SetXslfopPrint(ParseInt(context_, value));
          break;
        case 353:
          pdf->SetCustomSize(ParseLong(context_, value));
          break;
        case 354:
          pdf->SetCustomOrientation(ParseLong(context_, value));
          break;
        case 355:
          pdf->SetPdfStandard(ParseLong(context_, value));
          break;
        // This is id 356, the yes/no flag. The paper items change at once, without waiting for the
        // next Attach.
        default: {
          const int flag = ParseYes(context_, value) ? 1 : 0;
          pdf->SetUsePrintSpec(flag);
          EnableNativePdfPaper(flag == 0);
          break;
        }
      }
      return S_OK;
    }
    case 360:
      // Kept as 1 or 0, which GetValue turns back into "yes" or "no".
      if (context_ && context_->records) context_->records->import.trace = ParseYes(context_, value) ? 1 : 0;
      return S_OK;
    case 361: {
      GvReportRecords* records = context_ ? context_->records : nullptr;
      if (!records) return S_OK;
      // The record owns its copy of the file name, so the old one goes back to the pool before the
      // pointer is replaced.
      if (records->import.traceFile) KcPoolFree(context_->pool, records->import.traceFile);
      records->import.traceFile = KcPoolStrDup(context_->pool, TextOf(value), context_->subPool);
      // Set even while loading, unlike in SetUseTemplate. The context cannot be null here, because
      // the records came from it.
      context_->modified = 1;
      return S_OK;
    }
    default:
      return S_OK;
  }
}

// Only the template items, head groups, whitespace, Distill and XSL-FO print can hold an
// expression. Other ids answer E_ACCESSDENIED, the same as an item whose expression is not set.
HRESULT GvReportExportProps::GetExpression(int32_t id, IKcString** expression) {
  if (!expression) return E_POINTER;
  *expression = nullptr;
  switch (id) {
    case 344:
    case 349:
    case 359: {
      // Only 359 belongs to the import set. For example, 349 gives the export set's XHTML list,
      // and 359 the import set's XML list.
      ListRef list(ListOf(id != 359, id == 349 ? GVE_LIST_XHTML : GVE_LIST_XML));
      return list ? ExpressionOf(list->GetUseTemplateExpression(), expression) : E_ACCESSDENIED;
    }
    case 345:
    case 346: {
      ListRef list(ListOf(true, GVE_LIST_XML));
      IGV_ExportDataXMLTemplateListProp* xml = XmlProps(list.get());
      if (!xml) return E_ACCESSDENIED;
      return ExpressionOf(id == 345 ? xml->GetHeadGroupsExpression() : xml->GetIncludeWhitespaceExpression(),
                          expression);
    }
    case 351:
    case 352: {
      ListRef list(ListOf(true, GVE_LIST_PDF));
      IGV_ExportDataPDFProperties* pdf = PdfProps(list.get());
      if (!pdf) return E_ACCESSDENIED;
      return ExpressionOf(id == 351 ? pdf->GetCustomPostScriptExpression() : pdf->GetXslfopPrintExpression(),
                          expression);
    }
    default:
      return E_ACCESSDENIED;
  }
}

HRESULT GvReportExportProps::SetExpression(int32_t id, IKcString* expression) {
  // These are the ids that GetExpression answers. Any other id is ignored with S_OK, and both
  // lists of ids must stay alike.
  if (id != 344 && id != 349 && id != 359 && id != 345 && id != 346 && id != 351 && id != 352) return S_OK;
  // Set and kind follow from the id: 359 gives import and XML, 351 export and PDF, 345 export and
  // XML.
  ListRef list(ListOf(id != 359, id == 349 ? GVE_LIST_XHTML : id == 351 || id == 352 ? GVE_LIST_PDF : GVE_LIST_XML));
  if (!list) return S_OK;
  // A pool copy of the text (none for an empty one) goes to the list as a new string.
  wchar_t* copy = nullptr;
  ReplacePoolText(context_, &copy, expression);
  IKcString* text = nullptr;
  if (copy && FAILED(KcStringCreate(copy, &text))) text = nullptr;
  // For an empty expression the text is null, and the setter is called with that null.
  switch (id) {
    case 344:
    case 349:
    case 359:
      list->SetUseTemplateExpression(text);
      break;
    case 345:
    case 346:
      if (IGV_ExportDataXMLTemplateListProp* xml = XmlProps(list.get())) {
        if (id == 345) xml->SetHeadGroupsExpression(text);
        else xml->SetIncludeWhitespaceExpression(text);
      }
      break;
    default:
      if (IGV_ExportDataPDFProperties* pdf = PdfProps(list.get())) {
        if (id == 351) pdf->SetCustomPostScriptExpression(text);
        else pdf->SetXslfopPrintExpression(text);
      }
      break;
  }
  // Both the string and the pool copy were needed only for the call above. A list was found, so
  // the context used for freeing is not null.
  if (text) text->Release();
  if (copy) KcPoolFree(context_->pool, copy);
  return S_OK;
}

// Runs in the destructor and at the start of each Attach, so that no item of an earlier property
// list stays held.
void GvReportExportProps::ReleaseItems() {
  for (CGV_KeptItem& item : items_) item.Release();
}

void GvReportExportProps::FillTemplates(CGV_KeptItem& item, bool exportSet, int kind) {
  if (!item) return;
  // Cleared before the list is looked up, so a report without the list shows no old choices.
  item.ClearChoices();
  ListRef list(ListOf(exportSet, kind));
  if (!list) return;
  auto* first = static_cast<IGV_DataTemplateEntry*>(list->GetFirstTemplate());
  if (first) {
    // The empty choice comes first and lets the user go back to no template. It is offered only
    // when there is at least one template to choose.
    item.AddChoice(L"", 0);
    int guard = 0;
    // The guard ends the walk after 100000 entries, should the chain lead back into itself.
    for (IGV_DataTemplateEntry* at = first; at && guard < 100000; ++guard) {
      const wchar_t* name = TextOrNull(at->GetName());
      item.AddChoice(name ? name : L"", 0);
      // Starts as null, so a GetNext that sets nothing ends the walk.
      IGV_DataTemplateEntry* next = nullptr;
      at->GetNext(&next);
      at = next;
    }
  }
  const wchar_t* used = TextOrNull(list->GetUseTemplate());
  // The template in use is shown even when its name is not among the choices.
  item.SetValue(used ? used : L"");
}

void GvReportExportProps::FillExportXmlTemplates() { FillTemplates(Kept(344), true, GVE_LIST_XML); }
void GvReportExportProps::FillExportXhtmlTemplates() { FillTemplates(Kept(349), true, GVE_LIST_XHTML); }
void GvReportExportProps::FillImportXmlTemplates() { FillTemplates(Kept(359), false, GVE_LIST_XML); }

void GvReportExportProps::EnableNativePdfPaper(bool enable) {
  Kept(353).SetEnabled(enable);
  Kept(354).SetEnabled(enable);
}

void GvReportExportProps::Attach(IKX_PropertyList* list) {
  // Items of the format shown before must not remain: those not found again below stay empty, and
  // FillTemplates skips them.
  ReleaseItems();
  const int exportFormat = pages_ ? pages_[GV_PAGE_EXPORT] : 0;
  Kept(343).Find(list, L"Export");
  // The branches follow Register's formats, except that every number other than 1 and 2 is treated
  // as XML here.
  if (exportFormat == 1) {
    Kept(350).Find(list, L"Export.PDF.Method");
    Kept(351).Find(list, L"Export.PDF.Distill.CustomPostScript");
    Kept(353).Find(list, L"Export.PDF.NativePDF.CustomSize");
    Kept(354).Find(list, L"Export.PDF.NativePDF.CustomOrientation");
    if (GraphOrComposite()) {
      // Graph and composite reports have no XSL-FO method.
      if (IKX_Property* method = Kept(350).get()) {
        IKX_ListProperty* choices = nullptr;
        // Only an item that offers a list of choices has this interface; otherwise there is
        // nothing to remove.
        if (SUCCEEDED(method->QueryInterface(IID_IKX_ListProperty, reinterpret_cast<void**>(&choices))) && choices) {
          IKcString* text = nullptr;
          if (SUCCEEDED(KcStringCreate(L"XSLFOP!", &text)) && text) {
            // The choice is removed by its text, so this text has to match the one the method's
            // list was filled with.
            choices->RemoveItem(text);
            text->Release();
          }
          choices->Release();
        }
      }
    } else {
      Kept(352).Find(list, L"Export.PDF.XSLFOP.Print");
    }
    ListRef pdfList(ListOf(true, GVE_LIST_PDF));
    // The settings are put in range again, because they may have changed since Register, and the
    // paper items found above take their state from the flag.
    if (IGV_ExportDataPDFProperties* pdf = PdfProps(pdfList.get())) EnableNativePdfPaper(NormalizeNative(pdf) == 0);
  } else if (exportFormat == 2) {
    Kept(349).Find(list, L"Export.XHTML.UseTemplate");
    // Has to come after Find, since an item not yet found would be left unfilled.
    FillExportXhtmlTemplates();
  } else {
    Kept(344).Find(list, L"Export.XML.UseTemplate");
    Kept(345).Find(list, L"Export.XML.HeadGroups");
    Kept(346).Find(list, L"Export.XML.IncludeWhitespace");
    Kept(347).Find(list, L"Export.XML.MetaDataType");
    Kept(348).Find(list, L"Export.XML.SaveMetaData");
    FillExportXmlTemplates();
  }
  // The import items are looked for under any import format. The trace items are not kept.
  Kept(358).Find(list, L"Import");
  Kept(359).Find(list, L"Import.XML.UseTemplate");
  FillImportXmlTemplates();
}
