// The export template lists of a report: reference-counted list objects, one per
// export kind, that keep the report's XML, PDF and XHTML export settings and its
// XML import settings for the writers. The XML and XHTML lists hold the export
// templates, named texts that shape the output; the PDF list holds no templates
// but the PDF settings; the import list chooses among the XML export templates
// and owns none of them.
//
// The lists of one report form a doubly linked chain, kept by the instance
// through its first list: XML (kind 0), PDF (kind 1), XHTML (kind 2). A reference
// taken or dropped on a list moves the counts of all lists after it, so the last
// release of the first list destroys the whole chain. Templates are not counted:
// they live as long as their list.
//
// Every text is a string object held by the rules of CKX_String. Getters of texts
// hand out the object without adding a reference; setters release the old object
// and keep the new one with a reference added. Attribute values (the use-template
// and the XML list's switches) belong to the report's pool: a list keeps the
// pointer and never frees it.
#pragma once

#include <windows.h>

#include <objbase.h>
#include <stdint.h>

#include "kxcommon/kc_ckx_string.h"

struct GVExprNode;
struct GVInstance;

// Kinds of the lists of the export chain.
enum : int32_t { GV_LIST_XML = 0, GV_LIST_PDF = 1, GV_LIST_XHTML = 2 };

struct IGV_ExportDataXMLTemplate;
struct IGV_ImportDataXMLTemplate;
struct IGV_ExportDataXHTMLTemplate;

// ---------------------------------------------------------------------------
// Interfaces

struct IGV_DataTemplateList {
  // 0: the first list of the chain from this one (by next links) of the kind, or null.
  virtual IGV_DataTemplateList* STDMETHODCALLTYPE FindList(int32_t kind) = 0;
  // 1: the first template: an IGV_ExportDataXMLTemplate* of an XML list, an
  // IGV_ImportDataXMLTemplate* of the import list, an IGV_ExportDataXHTMLTemplate*
  // of an XHTML list; null when none.
  virtual void* STDMETHODCALLTYPE GetFirstTemplate() = 0;
  // 2: stores the pointer unchanged (of the kind slot 1 gives); the list.
  virtual IGV_DataTemplateList* STDMETHODCALLTYPE SetFirstTemplate(void* first) = 0;
  // 3, 4: the constant and expression parts of the use-template text.
  virtual IKcString* STDMETHODCALLTYPE GetUseTemplate() = 0;
  virtual IKcString* STDMETHODCALLTYPE GetUseTemplateExpression() = 0;
  // 5, 6.
  virtual HRESULT STDMETHODCALLTYPE SetUseTemplate(IKcString* name) = 0;
  virtual HRESULT STDMETHODCALLTYPE SetUseTemplateExpression(IKcString* expression) = 0;
  // 7, 8: the chain.
  virtual IGV_DataTemplateList* STDMETHODCALLTYPE GetNext() = 0;
  virtual IGV_DataTemplateList* STDMETHODCALLTYPE GetPrevious() = 0;
  // 9: the IGV_ExportDataXMLTemplateListProp part of an XML list, the
  // IGV_ExportDataPDFProperties part of the PDF list, else null.
  virtual void* STDMETHODCALLTYPE GetExtension() = 0;
  // 10, 11: counting, carried along the chain.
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
  virtual int32_t STDMETHODCALLTYPE GetMetaDataType() = 0;                                      // 8
  virtual HRESULT STDMETHODCALLTYPE SetMetaDataType(int32_t value) = 0;                         // 9
  virtual int32_t STDMETHODCALLTYPE GetSaveMetaData() = 0;                                      // 10
  virtual HRESULT STDMETHODCALLTYPE SetSaveMetaData(int32_t value) = 0;                         // 11

 protected:
  ~IGV_ExportDataXMLTemplateListProp() = default;
};

// Templates: FindByName compares names with the string objects' exact comparison
// and starts at the template it is called on; a template without a name never
// matches. The out template is null when there is none.
struct IGV_ExportDataXMLTemplate {
  virtual HRESULT STDMETHODCALLTYPE FindByName(IKcString* name, IGV_ExportDataXMLTemplate** found) = 0;  // 0
  virtual HRESULT STDMETHODCALLTYPE GetNext(IGV_ExportDataXMLTemplate** next) = 0;                       // 1
  virtual HRESULT STDMETHODCALLTYPE GetPrevious(IGV_ExportDataXMLTemplate** previous) = 0;               // 2
  virtual HRESULT STDMETHODCALLTYPE InsertAfter(IGV_ExportDataXMLTemplate* added) = 0;                   // 3
  virtual HRESULT STDMETHODCALLTYPE InsertBefore(IGV_ExportDataXMLTemplate* added) = 0;                  // 4
  // 5: unlinks and frees the template; a list's first-template pointer is the
  // caller's to move first.
  virtual HRESULT STDMETHODCALLTYPE Remove() = 0;
  virtual IKcString* STDMETHODCALLTYPE GetName() = 0;                                          // 6
  virtual HRESULT STDMETHODCALLTYPE SetName(IKcString* text) = 0;                              // 7
  virtual IKcString* STDMETHODCALLTYPE GetComment() = 0;                                       // 8
  virtual HRESULT STDMETHODCALLTYPE SetComment(IKcString* text) = 0;                           // 9
  virtual IKcString* STDMETHODCALLTYPE GetXml() = 0;                                           // 10
  virtual HRESULT STDMETHODCALLTYPE SetXml(IKcString* text) = 0;                               // 11
  virtual IKcString* STDMETHODCALLTYPE GetEncoding() = 0;                                      // 12
  virtual HRESULT STDMETHODCALLTYPE SetEncoding(IKcString* text) = 0;                          // 13
  virtual IKcString* STDMETHODCALLTYPE GetPublicId() = 0;                                      // 14
  virtual HRESULT STDMETHODCALLTYPE SetPublicId(IKcString* text) = 0;                          // 15
  virtual IKcString* STDMETHODCALLTYPE GetSystemId() = 0;                                      // 16
  virtual HRESULT STDMETHODCALLTYPE SetSystemId(IKcString* text) = 0;                          // 17
  virtual IKcString* STDMETHODCALLTYPE GetInternalSubset() = 0;                                // 18
  virtual HRESULT STDMETHODCALLTYPE SetInternalSubset(IKcString* text) = 0;                    // 19
  virtual IKcString* STDMETHODCALLTYPE GetOptions() = 0;                                       // 20
  virtual HRESULT STDMETHODCALLTYPE SetOptions(IKcString* text) = 0;                           // 21
  virtual IGV_ImportDataXMLTemplate* STDMETHODCALLTYPE GetImportTemplate() = 0;                // 22
  virtual HRESULT STDMETHODCALLTYPE SetNextLink(IGV_ExportDataXMLTemplate* next) = 0;          // 23
  virtual HRESULT STDMETHODCALLTYPE SetPreviousLink(IGV_ExportDataXMLTemplate* previous) = 0;  // 24

 protected:
  ~IGV_ExportDataXMLTemplate() = default;
};

// The read-only view of an XML export template that the import settings use;
// find, next and previous hand out the views of the templates found.
struct IGV_ImportDataXMLTemplate {
  virtual HRESULT STDMETHODCALLTYPE FindByName(IKcString* name, IGV_ImportDataXMLTemplate** found) = 0;  // 0
  virtual HRESULT STDMETHODCALLTYPE GetNext(IGV_ImportDataXMLTemplate** next) = 0;                       // 1
  virtual HRESULT STDMETHODCALLTYPE GetPrevious(IGV_ImportDataXMLTemplate** previous) = 0;               // 2
  virtual IKcString* STDMETHODCALLTYPE GetName() = 0;                                                    // 3
  virtual IKcString* STDMETHODCALLTYPE GetComment() = 0;                                                 // 4
  virtual IKcString* STDMETHODCALLTYPE GetXml() = 0;                                                     // 5
  virtual IKcString* STDMETHODCALLTYPE GetEncoding() = 0;                                                // 6
  virtual IKcString* STDMETHODCALLTYPE GetPublicId() = 0;                                                // 7
  virtual IKcString* STDMETHODCALLTYPE GetSystemId() = 0;                                                // 8
  virtual IKcString* STDMETHODCALLTYPE GetInternalSubset() = 0;                                          // 9
  virtual IKcString* STDMETHODCALLTYPE GetOptions() = 0;                                                 // 10

 protected:
  ~IGV_ImportDataXMLTemplate() = default;
};

struct IGV_ExportDataXHTMLTemplate {
  virtual HRESULT STDMETHODCALLTYPE FindByName(IKcString* name, IGV_ExportDataXHTMLTemplate** found) = 0;  // 0
  virtual HRESULT STDMETHODCALLTYPE GetNext(IGV_ExportDataXHTMLTemplate** next) = 0;                       // 1
  virtual HRESULT STDMETHODCALLTYPE GetPrevious(IGV_ExportDataXHTMLTemplate** previous) = 0;               // 2
  virtual HRESULT STDMETHODCALLTYPE InsertAfter(IGV_ExportDataXHTMLTemplate* added) = 0;                   // 3
  virtual HRESULT STDMETHODCALLTYPE InsertBefore(IGV_ExportDataXHTMLTemplate* added) = 0;                  // 4
  virtual HRESULT STDMETHODCALLTYPE Remove() = 0;                                                          // 5
  virtual IKcString* STDMETHODCALLTYPE GetName() = 0;                                                      // 6
  virtual HRESULT STDMETHODCALLTYPE SetName(IKcString* text) = 0;                                          // 7
  virtual IKcString* STDMETHODCALLTYPE GetComment() = 0;                                                   // 8
  virtual HRESULT STDMETHODCALLTYPE SetComment(IKcString* text) = 0;                                       // 9
  virtual IKcString* STDMETHODCALLTYPE GetXhtml() = 0;                                                     // 10
  virtual HRESULT STDMETHODCALLTYPE SetXhtml(IKcString* text) = 0;                                         // 11
  virtual HRESULT STDMETHODCALLTYPE SetNextLink(IGV_ExportDataXHTMLTemplate* next) = 0;                    // 12
  virtual HRESULT STDMETHODCALLTYPE SetPreviousLink(IGV_ExportDataXHTMLTemplate* previous) = 0;            // 13

 protected:
  ~IGV_ExportDataXHTMLTemplate() = default;
};

struct IGV_ExportDataPDFProperties {
  virtual int32_t STDMETHODCALLTYPE GetMethod() = 0;                                     // 0
  virtual HRESULT STDMETHODCALLTYPE SetMethod(int32_t value) = 0;                        // 1
  virtual int32_t STDMETHODCALLTYPE GetCustomPostScript() = 0;                           // 2
  virtual IKcString* STDMETHODCALLTYPE GetCustomPostScriptExpression() = 0;              // 3
  virtual HRESULT STDMETHODCALLTYPE SetCustomPostScript(int32_t value) = 0;              // 4
  virtual HRESULT STDMETHODCALLTYPE SetCustomPostScriptExpression(IKcString* text) = 0;  // 5
  virtual int32_t STDMETHODCALLTYPE GetXslfopPrint() = 0;                                // 6
  virtual IKcString* STDMETHODCALLTYPE GetXslfopPrintExpression() = 0;                   // 7
  virtual HRESULT STDMETHODCALLTYPE SetXslfopPrint(int32_t value) = 0;                   // 8
  virtual HRESULT STDMETHODCALLTYPE SetXslfopPrintExpression(IKcString* text) = 0;       // 9
  virtual int32_t STDMETHODCALLTYPE GetCustomSize() = 0;                                 // 10
  virtual HRESULT STDMETHODCALLTYPE SetCustomSize(int32_t value) = 0;                    // 11
  virtual int32_t STDMETHODCALLTYPE GetCustomOrientation() = 0;                          // 12
  virtual HRESULT STDMETHODCALLTYPE SetCustomOrientation(int32_t value) = 0;             // 13
  virtual int32_t STDMETHODCALLTYPE GetPdfStandard() = 0;                                // 14
  virtual HRESULT STDMETHODCALLTYPE SetPdfStandard(int32_t value) = 0;                   // 15
  virtual int32_t STDMETHODCALLTYPE GetUsePrintSpec() = 0;                               // 16
  virtual HRESULT STDMETHODCALLTYPE SetUsePrintSpec(int32_t value) = 0;                  // 17
  virtual int32_t STDMETHODCALLTYPE GetImageFormat() = 0;                                // 18
  virtual HRESULT STDMETHODCALLTYPE SetImageFormat(int32_t value) = 0;                   // 19
  virtual IKcString* STDMETHODCALLTYPE GetMasterPassword() = 0;                          // 20
  virtual HRESULT STDMETHODCALLTYPE SetMasterPassword(IKcString* text) = 0;              // 21
  virtual IKcString* STDMETHODCALLTYPE GetRestrictions() = 0;                            // 22
  virtual HRESULT STDMETHODCALLTYPE SetRestrictions(IKcString* text) = 0;                // 23
  virtual IKcString* STDMETHODCALLTYPE GetUserPassword() = 0;                            // 24
  virtual HRESULT STDMETHODCALLTYPE SetUserPassword(IKcString* text) = 0;                // 25

 protected:
  ~IGV_ExportDataPDFProperties() = default;
};

// ---------------------------------------------------------------------------
// Templates

class CGV_ExportDataXMLTemplate final : public IGV_ExportDataXMLTemplate, public IGV_ImportDataXMLTemplate {
 public:
  // A new unlinked template with no texts; null when memory is exhausted.
  static CGV_ExportDataXMLTemplate* Create();

  HRESULT STDMETHODCALLTYPE FindByName(IKcString* name, IGV_ExportDataXMLTemplate** found) override;
  HRESULT STDMETHODCALLTYPE GetNext(IGV_ExportDataXMLTemplate** next) override;
  HRESULT STDMETHODCALLTYPE GetPrevious(IGV_ExportDataXMLTemplate** previous) override;
  HRESULT STDMETHODCALLTYPE InsertAfter(IGV_ExportDataXMLTemplate* added) override;
  HRESULT STDMETHODCALLTYPE InsertBefore(IGV_ExportDataXMLTemplate* added) override;
  HRESULT STDMETHODCALLTYPE Remove() override;
  IKcString* STDMETHODCALLTYPE GetName() override { return name_.GetObject(); }
  HRESULT STDMETHODCALLTYPE SetName(IKcString* text) override { return Store(name_, text); }
  IKcString* STDMETHODCALLTYPE GetComment() override { return comment_.GetObject(); }
  HRESULT STDMETHODCALLTYPE SetComment(IKcString* text) override { return Store(comment_, text); }
  IKcString* STDMETHODCALLTYPE GetXml() override { return xml_.GetObject(); }
  HRESULT STDMETHODCALLTYPE SetXml(IKcString* text) override { return Store(xml_, text); }
  IKcString* STDMETHODCALLTYPE GetEncoding() override { return encoding_.GetObject(); }
  HRESULT STDMETHODCALLTYPE SetEncoding(IKcString* text) override { return Store(encoding_, text); }
  IKcString* STDMETHODCALLTYPE GetPublicId() override { return publicId_.GetObject(); }
  HRESULT STDMETHODCALLTYPE SetPublicId(IKcString* text) override { return Store(publicId_, text); }
  IKcString* STDMETHODCALLTYPE GetSystemId() override { return systemId_.GetObject(); }
  HRESULT STDMETHODCALLTYPE SetSystemId(IKcString* text) override { return Store(systemId_, text); }
  IKcString* STDMETHODCALLTYPE GetInternalSubset() override { return internalSubset_.GetObject(); }
  HRESULT STDMETHODCALLTYPE SetInternalSubset(IKcString* text) override { return Store(internalSubset_, text); }
  IKcString* STDMETHODCALLTYPE GetOptions() override { return options_.GetObject(); }
  HRESULT STDMETHODCALLTYPE SetOptions(IKcString* text) override { return Store(options_, text); }
  IGV_ImportDataXMLTemplate* STDMETHODCALLTYPE GetImportTemplate() override { return this; }
  HRESULT STDMETHODCALLTYPE SetNextLink(IGV_ExportDataXMLTemplate* next) override;
  HRESULT STDMETHODCALLTYPE SetPreviousLink(IGV_ExportDataXMLTemplate* previous) override;

  // The import view.
  HRESULT STDMETHODCALLTYPE FindByName(IKcString* name, IGV_ImportDataXMLTemplate** found) override;
  HRESULT STDMETHODCALLTYPE GetNext(IGV_ImportDataXMLTemplate** next) override;
  HRESULT STDMETHODCALLTYPE GetPrevious(IGV_ImportDataXMLTemplate** previous) override;

 private:
  CKX_String name_;
  CKX_String comment_;
  IGV_ExportDataXMLTemplate* next_ = nullptr;
  IGV_ExportDataXMLTemplate* previous_ = nullptr;
  CKX_String xml_;
  CKX_String encoding_;
  CKX_String publicId_;
  CKX_String systemId_;
  CKX_String internalSubset_;
  CKX_String options_;

  static HRESULT Store(CKX_String& field, IKcString* text) {
    field.Set(text);
    return S_OK;
  }
  CGV_ExportDataXMLTemplate() = default;
  ~CGV_ExportDataXMLTemplate() = default;
};

class CGV_ExportDataXHTMLTemplate final : public IGV_ExportDataXHTMLTemplate {
 public:
  static CGV_ExportDataXHTMLTemplate* Create();

  HRESULT STDMETHODCALLTYPE FindByName(IKcString* name, IGV_ExportDataXHTMLTemplate** found) override;
  HRESULT STDMETHODCALLTYPE GetNext(IGV_ExportDataXHTMLTemplate** next) override;
  HRESULT STDMETHODCALLTYPE GetPrevious(IGV_ExportDataXHTMLTemplate** previous) override;
  HRESULT STDMETHODCALLTYPE InsertAfter(IGV_ExportDataXHTMLTemplate* added) override;
  HRESULT STDMETHODCALLTYPE InsertBefore(IGV_ExportDataXHTMLTemplate* added) override;
  HRESULT STDMETHODCALLTYPE Remove() override;
  IKcString* STDMETHODCALLTYPE GetName() override { return name_.GetObject(); }
  HRESULT STDMETHODCALLTYPE SetName(IKcString* text) override {
    name_.Set(text);
    return S_OK;
  }
  IKcString* STDMETHODCALLTYPE GetComment() override { return comment_.GetObject(); }
  HRESULT STDMETHODCALLTYPE SetComment(IKcString* text) override {
    comment_.Set(text);
    return S_OK;
  }
  IKcString* STDMETHODCALLTYPE GetXhtml() override { return xhtml_.GetObject(); }
  HRESULT STDMETHODCALLTYPE SetXhtml(IKcString* text) override {
    xhtml_.Set(text);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE SetNextLink(IGV_ExportDataXHTMLTemplate* next) override;
  HRESULT STDMETHODCALLTYPE SetPreviousLink(IGV_ExportDataXHTMLTemplate* previous) override;

 private:
  CKX_String name_;
  CKX_String comment_;
  IGV_ExportDataXHTMLTemplate* next_ = nullptr;
  IGV_ExportDataXHTMLTemplate* previous_ = nullptr;
  CKX_String xhtml_;

  CGV_ExportDataXHTMLTemplate() = default;
  ~CGV_ExportDataXHTMLTemplate() = default;
};

// The import view of a template, null for a null template.
IGV_ImportDataXMLTemplate* gvImportView(IGV_ExportDataXMLTemplate* first);

// The number of templates from `first` on (0 for null).
int gvTemplateCount(IGV_ExportDataXMLTemplate* first);
int gvTemplateCount(IGV_ImportDataXMLTemplate* first);
int gvTemplateCount(IGV_ExportDataXHTMLTemplate* first);

// ---------------------------------------------------------------------------
// Lists

class CGV_DataTemplateList : public IGV_DataTemplateList {
 public:
  IGV_DataTemplateList* STDMETHODCALLTYPE FindList(int32_t kind) override;
  void* STDMETHODCALLTYPE GetFirstTemplate() override { return first_; }
  IGV_DataTemplateList* STDMETHODCALLTYPE SetFirstTemplate(void* first) override {
    first_ = first;
    return this;
  }
  IKcString* STDMETHODCALLTYPE GetUseTemplate() override { return useTemplate_.GetObject(); }
  IKcString* STDMETHODCALLTYPE GetUseTemplateExpression() override { return useTemplateExpression_.GetObject(); }
  HRESULT STDMETHODCALLTYPE SetUseTemplate(IKcString* name) override {
    useTemplate_.Set(name);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE SetUseTemplateExpression(IKcString* expression) override {
    useTemplateExpression_.Set(expression);
    return S_OK;
  }
  IGV_DataTemplateList* STDMETHODCALLTYPE GetNext() override { return next_; }
  IGV_DataTemplateList* STDMETHODCALLTYPE GetPrevious() override { return previous_; }
  void* STDMETHODCALLTYPE GetExtension() override { return nullptr; }
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;

  // 12: the deleting destructor.
  virtual ~CGV_DataTemplateList();
  // 13: 1 when the attribute value may stand as the use-template: always for the
  // base and the PDF list; for the lists with templates, a value that is missing,
  // empty or holds an expression (known only when rendering), or names a template.
  virtual int IsValidUseTemplate(const GVExprNode* value);

  int32_t Kind() const { return kind_; }
  CGV_DataTemplateList* Next() const { return next_; }
  CGV_DataTemplateList* Previous() const { return previous_; }
  // The first list of the chain from this one of the kind, or null.
  CGV_DataTemplateList* Find(int32_t kind);
  // Links `list`, the first of a chain of its own, after the last list of this
  // chain. Each appended list takes the count of the list before it, so that
  // releases moving along the chain keep every list alive as long as the lists
  // before it.
  void Append(CGV_DataTemplateList* list);
  ULONG RefCount() const { return static_cast<ULONG>(refCount_); }

  // Keeps the attribute value and splits its text at the first TAB into the
  // constant and the expression parts (both empty for a missing value).
  void SetUseTemplateAttribute(GVExprNode* value);
  GVExprNode* UseTemplateAttribute() const { return useTemplateAttribute_; }

 protected:
  explicit CGV_DataTemplateList(int32_t kind) : kind_(kind) {}

  void* first_ = nullptr;

 private:
  int32_t kind_;
  GVExprNode* useTemplateAttribute_ = nullptr;
  CKX_String useTemplate_;
  CKX_String useTemplateExpression_;
  CGV_DataTemplateList* next_ = nullptr;
  CGV_DataTemplateList* previous_ = nullptr;
  volatile LONG refCount_ = 1;
};

class CGV_ExportDataXMLTemplateList final : public CGV_DataTemplateList, public IGV_ExportDataXMLTemplateListProp {
 public:
  static CGV_ExportDataXMLTemplateList* Create();

  void* STDMETHODCALLTYPE GetExtension() override { return static_cast<IGV_ExportDataXMLTemplateListProp*>(this); }
  int IsValidUseTemplate(const GVExprNode* value) override;

  int32_t STDMETHODCALLTYPE GetHeadGroups() override { return headGroups_; }
  IKcString* STDMETHODCALLTYPE GetHeadGroupsExpression() override { return headGroupsExpression_.GetObject(); }
  HRESULT STDMETHODCALLTYPE SetHeadGroups(int32_t value) override {
    headGroups_ = value;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE SetHeadGroupsExpression(IKcString* expression) override {
    headGroupsExpression_.Set(expression);
    return S_OK;
  }
  int32_t STDMETHODCALLTYPE GetIncludeWhitespace() override { return includeWhitespace_; }
  IKcString* STDMETHODCALLTYPE GetIncludeWhitespaceExpression() override {
    return includeWhitespaceExpression_.GetObject();
  }
  HRESULT STDMETHODCALLTYPE SetIncludeWhitespace(int32_t value) override {
    includeWhitespace_ = value;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE SetIncludeWhitespaceExpression(IKcString* expression) override {
    includeWhitespaceExpression_.Set(expression);
    return S_OK;
  }
  int32_t STDMETHODCALLTYPE GetMetaDataType() override { return metaDataType_; }
  HRESULT STDMETHODCALLTYPE SetMetaDataType(int32_t value) override {
    metaDataType_ = value;
    return S_OK;
  }
  int32_t STDMETHODCALLTYPE GetSaveMetaData() override { return saveMetaData_; }
  HRESULT STDMETHODCALLTYPE SetSaveMetaData(int32_t value) override {
    saveMetaData_ = value;
    return S_OK;
  }

  IGV_ExportDataXMLTemplate* First() const { return static_cast<IGV_ExportDataXMLTemplate*>(first_); }
  void SetFirst(IGV_ExportDataXMLTemplate* first) { first_ = first; }
  // Frees every template of the list.
  void RemoveTemplates();

  // Keep the value and split it: head groups 1 and include whitespace 0 when the
  // value or its text is missing, else the leading digits of the constant part.
  void SetHeadGroupsAttribute(GVExprNode* value);
  void SetIncludeWhitespaceAttribute(GVExprNode* value);
  void SetExpandEmptyTagsAttribute(GVExprNode* value) { expandEmptyTagsAttribute_ = value; }
  GVExprNode* HeadGroupsAttribute() const { return headGroupsAttribute_; }
  GVExprNode* IncludeWhitespaceAttribute() const { return includeWhitespaceAttribute_; }
  GVExprNode* ExpandEmptyTagsAttribute() const { return expandEmptyTagsAttribute_; }

 private:
  CGV_ExportDataXMLTemplateList() : CGV_DataTemplateList(GV_LIST_XML) {}
  ~CGV_ExportDataXMLTemplateList() override;

  GVExprNode* headGroupsAttribute_ = nullptr;
  GVExprNode* includeWhitespaceAttribute_ = nullptr;
  GVExprNode* expandEmptyTagsAttribute_ = nullptr;
  int32_t headGroups_ = 1;
  int32_t includeWhitespace_ = 0;
  int32_t metaDataType_ = 0;  // 0 none, 1 XML Schema, 2 DTD
  int32_t saveMetaData_ = 0;  // 0 internal, 1 external
  CKX_String headGroupsExpression_;
  CKX_String includeWhitespaceExpression_;
};

// The import list: its first template is the import view of the first XML export
// template, never owned. It also keeps the import trace settings, which are
// instance state that the instance record has no place for.
class CGV_ImportDataXMLTemplateList final : public CGV_DataTemplateList {
 public:
  static CGV_ImportDataXMLTemplateList* Create();
  int IsValidUseTemplate(const GVExprNode* value) override;

  IGV_ImportDataXMLTemplate* First() const { return static_cast<IGV_ImportDataXMLTemplate*>(first_); }
  void SetFirst(IGV_ImportDataXMLTemplate* first) { first_ = first; }

  int32_t trace = 0;             // 1: the import writes its trace
  wchar_t* traceFile = nullptr;  // in the instance's pool, or null

 private:
  CGV_ImportDataXMLTemplateList() : CGV_DataTemplateList(GV_LIST_XML) {}
  ~CGV_ImportDataXMLTemplateList() override = default;
};

class CGV_ExportDataXHTMLTemplateList final : public CGV_DataTemplateList {
 public:
  static CGV_ExportDataXHTMLTemplateList* Create();
  int IsValidUseTemplate(const GVExprNode* value) override;

  IGV_ExportDataXHTMLTemplate* First() const { return static_cast<IGV_ExportDataXHTMLTemplate*>(first_); }
  void SetFirst(IGV_ExportDataXHTMLTemplate* first) { first_ = first; }
  void RemoveTemplates();

 private:
  CGV_ExportDataXHTMLTemplateList() : CGV_DataTemplateList(GV_LIST_XHTML) {}
  ~CGV_ExportDataXHTMLTemplateList() override;
};

// PDF methods, paper sizes and orientations.
enum : int32_t { GV_PDF_DISTILL = 0, GV_PDF_XSLFOP = 1, GV_PDF_NATIVE = 2 };

class CGV_ExportDataPDF final : public CGV_DataTemplateList, public IGV_ExportDataPDFProperties {
 public:
  static CGV_ExportDataPDF* Create();

  void* STDMETHODCALLTYPE GetExtension() override { return static_cast<IGV_ExportDataPDFProperties*>(this); }

  int32_t STDMETHODCALLTYPE GetMethod() override { return method_; }
  HRESULT STDMETHODCALLTYPE SetMethod(int32_t value) override { return Store(method_, value); }
  int32_t STDMETHODCALLTYPE GetCustomPostScript() override { return customPostScript_; }
  IKcString* STDMETHODCALLTYPE GetCustomPostScriptExpression() override {
    return customPostScriptExpression_.GetObject();
  }
  HRESULT STDMETHODCALLTYPE SetCustomPostScript(int32_t value) override { return Store(customPostScript_, value); }
  HRESULT STDMETHODCALLTYPE SetCustomPostScriptExpression(IKcString* text) override {
    return Store(customPostScriptExpression_, text);
  }
  int32_t STDMETHODCALLTYPE GetXslfopPrint() override { return xslfopPrint_; }
  IKcString* STDMETHODCALLTYPE GetXslfopPrintExpression() override { return xslfopPrintExpression_.GetObject(); }
  HRESULT STDMETHODCALLTYPE SetXslfopPrint(int32_t value) override { return Store(xslfopPrint_, value); }
  HRESULT STDMETHODCALLTYPE SetXslfopPrintExpression(IKcString* text) override {
    return Store(xslfopPrintExpression_, text);
  }
  int32_t STDMETHODCALLTYPE GetCustomSize() override { return customSize_; }
  HRESULT STDMETHODCALLTYPE SetCustomSize(int32_t value) override { return Store(customSize_, value); }
  int32_t STDMETHODCALLTYPE GetCustomOrientation() override { return customOrientation_; }
  HRESULT STDMETHODCALLTYPE SetCustomOrientation(int32_t value) override { return Store(customOrientation_, value); }
  int32_t STDMETHODCALLTYPE GetPdfStandard() override { return pdfStandard_; }
  HRESULT STDMETHODCALLTYPE SetPdfStandard(int32_t value) override { return Store(pdfStandard_, value); }
  int32_t STDMETHODCALLTYPE GetUsePrintSpec() override { return usePrintSpec_; }
  HRESULT STDMETHODCALLTYPE SetUsePrintSpec(int32_t value) override { return Store(usePrintSpec_, value); }
  int32_t STDMETHODCALLTYPE GetImageFormat() override { return imageFormat_; }
  HRESULT STDMETHODCALLTYPE SetImageFormat(int32_t value) override { return Store(imageFormat_, value); }
  IKcString* STDMETHODCALLTYPE GetMasterPassword() override { return masterPassword_.GetObject(); }
  HRESULT STDMETHODCALLTYPE SetMasterPassword(IKcString* text) override { return Store(masterPassword_, text); }
  IKcString* STDMETHODCALLTYPE GetRestrictions() override { return restrictions_.GetObject(); }
  HRESULT STDMETHODCALLTYPE SetRestrictions(IKcString* text) override { return Store(restrictions_, text); }
  IKcString* STDMETHODCALLTYPE GetUserPassword() override { return userPassword_.GetObject(); }
  HRESULT STDMETHODCALLTYPE SetUserPassword(IKcString* text) override { return Store(userPassword_, text); }

  // Keep the value and split it: the constant part read as a decimal number (0
  // when absent), the expression part as a string object.
  void SetCustomPostScriptAttribute(GVExprNode* value);
  void SetXslfopPrintAttribute(GVExprNode* value);
  GVExprNode* CustomPostScriptAttribute() const { return customPostScriptAttribute_; }
  GVExprNode* XslfopPrintAttribute() const { return xslfopPrintAttribute_; }

 private:
  CGV_ExportDataPDF() : CGV_DataTemplateList(GV_LIST_PDF) {}
  ~CGV_ExportDataPDF() override = default;
  static HRESULT Store(int32_t& field, int32_t value) {
    field = value;
    return S_OK;
  }
  static HRESULT Store(CKX_String& field, IKcString* text) {
    field.Set(text);
    return S_OK;
  }

  GVExprNode* customPostScriptAttribute_ = nullptr;
  GVExprNode* xslfopPrintAttribute_ = nullptr;
  int32_t method_ = GV_PDF_DISTILL;
  int32_t customPostScript_ = 0;
  int32_t xslfopPrint_ = 0;
  CKX_String customPostScriptExpression_;
  CKX_String xslfopPrintExpression_;
  int32_t customSize_ = 0;         // 0 default, 1 A1 ... 6 legal; -1 after a rejected modify
  int32_t customOrientation_ = 0;  // 0 default, 1 landscape, 2 portrait
  int32_t pdfStandard_ = 0;        // 0-5, the PDF writer's
  int32_t usePrintSpec_ = -1;      // -1 not set, 1 yes, 0 no
  int32_t imageFormat_ = 0;        // 0-3, the PDF writer's
  CKX_String restrictions_;
  CKX_String masterPassword_;
  CKX_String userPassword_;
};

// The restriction keywords of the PDF settings and their permission flags.
class GVPdfPermissionTable {
 public:
  // The mask of a restrictions text, or -1 (also for null and empty texts).
  int32_t Evaluate(const wchar_t* text) const;
  // 0 with the mask (the sum of the keywords' flags, a keyword given twice counted
  // twice), or -1 with mask -1: the text lower-cased, cut at commas, each piece
  // trimmed of blanks, and every piece a keyword.
  int ParseRestrictions(const wchar_t* text, int32_t* mask) const;
};
const GVPdfPermissionTable* gvPdfPermissionTable();

// The characters a PDF password may hold: U+0020 to U+007E.
class GVPdfPasswordCharset {
 public:
  // 1 for a text of length zero or one whose characters are all in the set; 0
  // otherwise (null included).
  int IsValid(const wchar_t* text) const;
};
const GVPdfPasswordCharset* gvPdfPasswordCharset();

// ---------------------------------------------------------------------------
// The lists of an instance

// The first list of the instance's export chain, or null.
CGV_DataTemplateList* gvExportChain(const GVInstance* instance);
// The instance's list of the kind; with `create` a missing one is made (count 1)
// and appended at the end of the chain (or becomes the chain). Null when missing
// (or memory is exhausted).
CGV_ExportDataXMLTemplateList* gvExportXmlList(GVInstance* instance, int create);
CGV_ExportDataPDF* gvExportPdfList(GVInstance* instance, int create);
CGV_ExportDataXHTMLTemplateList* gvExportXhtmlList(GVInstance* instance, int create);
CGV_ImportDataXMLTemplateList* gvImportXmlList(GVInstance* instance, int create);
// Releases the instance's import list and export chain and clears both fields;
// for the destruction of the instance.
void gvReleaseTemplateLists(GVInstance* instance);
