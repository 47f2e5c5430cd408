// The export and import settings of a report as the painter edits them: the template lists
// of a template set (gve_walk.h), reached through the interfaces the engine gives its own
// lists, slot for slot. An export set has the lists 0 (XML), 1 (PDF) and 2 (XHTML), an
// import set the list 0 (XML). Texts are string objects; getters hand them out without a
// reference (valid while the list holds them), setters keep a reference of their own (null
// clears).
#pragma once

#include <windows.h>

#include <objbase.h>
#include <stdint.h>

#include "gvengine/gve_walk.h"
#include "kxcommon/kc_string.h"

// Kinds of the lists of a set.
enum { GVE_LIST_XML = 0, GVE_LIST_PDF = 1, GVE_LIST_XHTML = 2 };

// A template of a list's chain (the same layout for the XML export, XHTML export and XML
// import templates).
struct IGV_DataTemplateEntry {
  // 0: the first template from this one with the name (exact comparison), or null.
  virtual HRESULT STDMETHODCALLTYPE FindByName(IKcString* name, IGV_DataTemplateEntry** found) = 0;
  // 1, 2: the next and previous templates (null at the ends).
  virtual HRESULT STDMETHODCALLTYPE GetNext(IGV_DataTemplateEntry** next) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetPrevious(IGV_DataTemplateEntry** previous) = 0;
  // 3, 4: links a template made by GveCreateXmlTemplate or GveCreateXhtmlTemplate (one of
  // no list) right after or before this one; the list then owns it. E_INVALIDARG for a
  // template that is in a list already, or for this one itself.
  virtual HRESULT STDMETHODCALLTYPE InsertAfter(IGV_DataTemplateEntry* added) = 0;
  virtual HRESULT STDMETHODCALLTYPE InsertBefore(IGV_DataTemplateEntry* added) = 0;
  // 5: unlinks the template from its list (the list's first becomes its next when it was
  // the first) and destroys it; a template of no list is destroyed.
  virtual HRESULT STDMETHODCALLTYPE Remove() = 0;
  // 6: the template's name.
  virtual IKcString* STDMETHODCALLTYPE GetName() = 0;
  // 7-21: the name and the fields an editor stores: comment, the text (U+FEFF, the
  // document, no line breaks), the encoding the user gave, the document type's public id,
  // system id and internal subset, and the schema options text. Getters give the
  // template's string object without a reference (null when the field is empty); setters
  // keep a reference of their own (null or an empty text clears).
  virtual HRESULT STDMETHODCALLTYPE SetName(IKcString* name) = 0;
  virtual IKcString* STDMETHODCALLTYPE GetComment() = 0;
  virtual HRESULT STDMETHODCALLTYPE SetComment(IKcString* comment) = 0;
  virtual IKcString* STDMETHODCALLTYPE GetText() = 0;
  virtual HRESULT STDMETHODCALLTYPE SetText(IKcString* text) = 0;
  virtual IKcString* STDMETHODCALLTYPE GetEncoding() = 0;
  virtual HRESULT STDMETHODCALLTYPE SetEncoding(IKcString* encoding) = 0;
  virtual IKcString* STDMETHODCALLTYPE GetPublicId() = 0;
  virtual HRESULT STDMETHODCALLTYPE SetPublicId(IKcString* id) = 0;
  virtual IKcString* STDMETHODCALLTYPE GetSystemId() = 0;
  virtual HRESULT STDMETHODCALLTYPE SetSystemId(IKcString* id) = 0;
  virtual IKcString* STDMETHODCALLTYPE GetInternalSubset() = 0;
  virtual HRESULT STDMETHODCALLTYPE SetInternalSubset(IKcString* subset) = 0;
  virtual IKcString* STDMETHODCALLTYPE GetOptions() = 0;
  virtual HRESULT STDMETHODCALLTYPE SetOptions(IKcString* options) = 0;
  // 22: 1 for an XML template, 2 for an XHTML one.
  virtual int32_t STDMETHODCALLTYPE GetTemplateKind() = 0;

 protected:
  ~IGV_DataTemplateEntry() = default;
};
typedef IGV_DataTemplateEntry IGV_ExportDataXMLTemplate;
typedef IGV_DataTemplateEntry IGV_ExportDataXHTMLTemplate;
typedef IGV_DataTemplateEntry IGV_ImportDataXMLTemplate;

struct IGV_DataTemplateList {
  // 0: the list of the kind in this list's set, or null.
  virtual IGV_DataTemplateList* STDMETHODCALLTYPE FindList(int32_t kind) = 0;
  // 1: the first template (an IGV_DataTemplateEntry*), null when none.
  virtual void* STDMETHODCALLTYPE GetFirstTemplate() = 0;
  // 2: makes a template of this list its first (the templates before it stay, after
  // it), or a template of no list the first of an empty list; null, another list's
  // template or any other pointer leaves the list unchanged. The list.
  virtual IGV_DataTemplateList* STDMETHODCALLTYPE SetFirstTemplate(void* first) = 0;
  // 3, 4: the current template's name and its expression (null when none).
  virtual IKcString* STDMETHODCALLTYPE GetUseTemplate() = 0;
  virtual IKcString* STDMETHODCALLTYPE GetUseTemplateExpression() = 0;
  // 5, 6.
  virtual HRESULT STDMETHODCALLTYPE SetUseTemplate(IKcString* name) = 0;
  virtual HRESULT STDMETHODCALLTYPE SetUseTemplateExpression(IKcString* expression) = 0;
  // 7, 8: the lists of the set in kind order.
  virtual IGV_DataTemplateList* STDMETHODCALLTYPE GetNext() = 0;
  virtual IGV_DataTemplateList* STDMETHODCALLTYPE GetPrevious() = 0;
  // 9: the IGV_ExportDataXMLTemplateListProp of the XML export list, the
  // IGV_ExportDataPDFProperties of the PDF list, else null.
  virtual void* STDMETHODCALLTYPE GetExtension() = 0;
  // 10, 11: counts of the set the list belongs to.
  virtual ULONG STDMETHODCALLTYPE AddRef() = 0;
  virtual ULONG STDMETHODCALLTYPE Release() = 0;

 protected:
  ~IGV_DataTemplateList() = default;
};

struct IGV_ExportDataXMLTemplateListProp {
  virtual int32_t STDMETHODCALLTYPE GetHeadGroups() = 0;                                        // 0
  virtual IKcString* STDMETHODCALLTYPE GetHeadGroupsExpression() = 0;                           // 1
  virtual HRESULT STDMETHODCALLTYPE SetHeadGroups(int32_t value) = 0;                           // 2
  virtual HRESULT STDMETHODCALLTYPE SetHeadGroupsExpression(IKcString* expression) = 0;         // 3
  virtual int32_t STDMETHODCALLTYPE GetIncludeWhitespace() = 0;                                 // 4
  virtual IKcString* STDMETHODCALLTYPE GetIncludeWhitespaceExpression() = 0;                    // 5
  virtual HRESULT STDMETHODCALLTYPE SetIncludeWhitespace(int32_t value) = 0;                    // 6
  virtual HRESULT STDMETHODCALLTYPE SetIncludeWhitespaceExpression(IKcString* expression) = 0;  // 7
  // 8, 9: 0 none, 1 schema, 2 DTD; 10, 11: 0 internal, 1 external.
  virtual int32_t STDMETHODCALLTYPE GetMetaDataType() = 0;
  virtual HRESULT STDMETHODCALLTYPE SetMetaDataType(int32_t value) = 0;
  virtual int32_t STDMETHODCALLTYPE GetSaveMetaData() = 0;
  virtual HRESULT STDMETHODCALLTYPE SetSaveMetaData(int32_t value) = 0;

 protected:
  ~IGV_ExportDataXMLTemplateListProp() = default;
};

struct IGV_ExportDataPDFProperties {
  // 0, 1: 0 Distill, 1 XSL-FO, 2 native PDF.
  virtual int32_t STDMETHODCALLTYPE GetMethod() = 0;
  virtual HRESULT STDMETHODCALLTYPE SetMethod(int32_t value) = 0;
  virtual int32_t STDMETHODCALLTYPE GetCustomPostScript() = 0;                           // 2
  virtual IKcString* STDMETHODCALLTYPE GetCustomPostScriptExpression() = 0;              // 3
  virtual HRESULT STDMETHODCALLTYPE SetCustomPostScript(int32_t value) = 0;              // 4
  virtual HRESULT STDMETHODCALLTYPE SetCustomPostScriptExpression(IKcString* text) = 0;  // 5
  virtual int32_t STDMETHODCALLTYPE GetXslfopPrint() = 0;                                // 6
  virtual IKcString* STDMETHODCALLTYPE GetXslfopPrintExpression() = 0;                   // 7
  virtual HRESULT STDMETHODCALLTYPE SetXslfopPrint(int32_t value) = 0;                   // 8
  virtual HRESULT STDMETHODCALLTYPE SetXslfopPrintExpression(IKcString* text) = 0;       // 9
  // 10, 11: native paper size 0-6; 12, 13: orientation 0-2; 14, 15: PDF standard 0-5;
  // 16, 17: use the print settings (1) or not; 18, 19: image format 0-3.
  virtual int32_t STDMETHODCALLTYPE GetCustomSize() = 0;
  virtual HRESULT STDMETHODCALLTYPE SetCustomSize(int32_t value) = 0;
  virtual int32_t STDMETHODCALLTYPE GetCustomOrientation() = 0;
  virtual HRESULT STDMETHODCALLTYPE SetCustomOrientation(int32_t value) = 0;
  virtual int32_t STDMETHODCALLTYPE GetPdfStandard() = 0;
  virtual HRESULT STDMETHODCALLTYPE SetPdfStandard(int32_t value) = 0;
  virtual int32_t STDMETHODCALLTYPE GetUsePrintSpec() = 0;
  virtual HRESULT STDMETHODCALLTYPE SetUsePrintSpec(int32_t value) = 0;
  virtual int32_t STDMETHODCALLTYPE GetImageFormat() = 0;
  virtual HRESULT STDMETHODCALLTYPE SetImageFormat(int32_t value) = 0;

 protected:
  ~IGV_ExportDataPDFProperties() = default;
};

// The set's list of the kind with a reference for the caller (released with its Release),
// or null (no set, or a kind the set has not).
IGV_DataTemplateList* GveTemplateSetList(GveTemplateSet* set, int kind);
// Adds a template of the name at the end of a list's chain (tests and the template
// editors): nonzero when added.
int GveTemplateSetAddTemplate(GveTemplateSet* set, int kind, const wchar_t* name);
// A template of no list (S_OK), for InsertAfter, InsertBefore or SetFirstTemplate; Remove
// destroys one that is never linked.
enum { GVE_TEMPLATE_XML = 1, GVE_TEMPLATE_XHTML = 2 };
HRESULT GveCreateXmlTemplate(IGV_ExportDataXMLTemplate** out);
HRESULT GveCreateXhtmlTemplate(IGV_ExportDataXHTMLTemplate** out);
// New export and import settings: the first list of a new set (its XML list), with one
// reference for the caller; GveTemplateSetOfList gives its set (no reference added).
HRESULT GveCreateExportSettings(IGV_DataTemplateList** out);
HRESULT GveCreateImportSettings(IGV_DataTemplateList** out);
GveTemplateSet* GveTemplateSetOfList(IGV_DataTemplateList* list);

// The engine's native encoding: the name an XML template's stored declaration gives.
const wchar_t* GveGetNativeEncoding(void);
