// The export-template parsers: the plain parser writes a template's prologue and
// header once and its detail band per row; the group parser nests the rows in one
// element per group; the schema parser writes only the XML Schema or DTD of a
// template. Each serves one export and writes into the options' document.
#pragma once

#include <windows.h>

#include <stdint.h>

#include <memory>
#include <string>
#include <vector>

#include "files/xml/template_items_internal.h"

class GVXML;
class GVXMLResultSet;
struct GVXMLExportOptions;
struct GVInstance;

class GVXMLGVTemplateParser {
 public:
  explicit GVXMLGVTemplateParser(GVXMLExportOptions* options);
  virtual ~GVXMLGVTemplateParser();
  GVXMLGVTemplateParser(const GVXMLGVTemplateParser&) = delete;
  GVXMLGVTemplateParser& operator=(const GVXMLGVTemplateParser&) = delete;

  // Writes the export of the loaded template into the options' document: 0, or
  // E_FAIL when a step failed or the declared encoding cannot be written.
  virtual HRESULT Parse(GVXML* templateDocument);
  // The schema of the template into the output document (mode 0 in it, 1 apart).
  virtual HRESULT WriteSchema(GVXML* templateDocument, GVXML* output, int mode);

  // The compiled time format of the report's own locale, or null.
  const wchar_t* TimeFormat() const { return timeFormat_; }
  int32_t RowCount() const;
  // Emits the item into `parent` for the row, appends its node and, for an
  // element, renders its children and finishes it; `node` (optional) receives the
  // node.
  HRESULT RenderItem(GVXML* document, GVXMLItem* item, IKcXmlNode* parent, int32_t* row, GVXMLNodeRef* node);

 protected:
  bool XsdMode() const;
  // Whether a null value is written as an empty element with xsi:nil="true": in every
  // export but one whose document has a DTD (the export's own or the template's),
  // which declares no xsi attributes.
  bool WritesNil() const;
  // Declares the xsi namespace on the document's top element once a null value was
  // written as xsi:nil in an export without an XML Schema of its own.
  void DeclareNil();
  bool Prefixed() const;
  // The name, prefixed for the row part of an XSD export with a namespace.
  CKX_String ItemName(const std::wstring& name) const;
  HRESULT CreateOutputDocument(GVXML* templateDocument, const CKX_String& version, const CKX_String& encoding,
                               CKX_String standalone, const CKX_String& docTypeName, const CKX_String& publicId,
                               const CKX_String& systemId);
  // The document level of Parse; `header` runs the header walk over the root.
  HRESULT ParseDocument(GVXML* templateDocument, bool strictEncoding);
  virtual HRESULT ParseRootChildren(GVXML* templateDocument, IKcXmlNode* templateRoot);
  // Applies the template root's attributes to the output root.
  HRESULT ApplyRootAttributes(IKcXmlNode* templateRoot);
  void ParseHeader(IKcXmlNode* templateNode, IKcXmlNode* outputParent);
  // The attributes of a template element in order, with the marker's state.
  struct TemplateAttribute {
    GVXMLNodeRef node;
    CKX_String name, value;
    bool marker, detail;
  };
  std::vector<TemplateAttribute> AttributesOf(IKcXmlNode* element);
  bool HasRows() const;
  // Sets a template attribute on an output element once (a control's value, an
  // expression's or the literal); the item it made.
  std::unique_ptr<GVXMLItem> ApplyAttribute(const TemplateAttribute& attribute, IKcXmlNode* element);
  // A header text emitted once into the parent, with the nil test of its value; the
  // item it made.
  std::unique_ptr<GVXMLItem> EmitHeaderText(IKcXmlNode* text, IKcXmlNode* outputParent, bool* nillable);
  // `first`: the index of the first child to parse.
  void ParseContent(IKcXmlNode* templateNode, GVXMLElementItem* parent, int first);
  void ParseContentNode(IKcXmlNode* child, GVXMLElementItem* parent);
  void ParseAttributes(IKcXmlNode* templateElement, GVXMLElementItem* item);
  // An item for an attribute value: a control's, an expression's or the literal.
  std::unique_ptr<GVXMLItem> AttributeItem(const CKX_String& name, const CKX_String& value);
  // An item for a text: a control's value or an expression.
  std::unique_ptr<GVXMLItem> TextItem(const CKX_String& text, bool* nillable);
  void RenderRows(IKcXmlNode* parent);
  // The rows as text, with a placeholder for them in `parent`; false (nothing done)
  // when the template's rows need their nodes.
  bool WriteRows(IKcXmlNode* parent, int32_t rows);
  HRESULT FinishElement(GVXMLElementItem* element, IKcXmlNode* node, bool empty, int32_t row);
  bool IsNillableText(const CKX_String& text);
  // Copies a document-level processing instruction or comment before the output root.
  void CopyPrologueNode(IKcXmlNode* node);
  // A copy of a processing instruction or comment, appended to `parent` when given;
  // `kept` receives its item, `made` the copy.
  void CopyNode(IKcXmlNode* node, IKcXmlNode* parent, std::unique_ptr<GVXMLItem>* kept, GVXMLNodeRef* made = nullptr);

  static bool SplitExpression(const std::wstring& text, std::wstring* before, std::wstring* after);

  GVXMLExportOptions* options_;
  GVInstance* instance_;
  wchar_t* timeFormat_ = nullptr;
  std::unique_ptr<GVXMLElementItem> root_;
  std::unique_ptr<GVXMLResultSet> resultSet_;
  GVXML* output_ = nullptr;  // the options' document
  GVXMLNodeRef outputRoot_;
  GVXMLNodeRef outputDocument_;  // null when appending to a parent export
  GVXML* template_ = nullptr;
  bool rowsStarted_ = false;
  bool nilDeclared_ = false;
  bool resultSetDescribed_ = false;
};

class GVXMLGVGroupTemplateParser final : public GVXMLGVTemplateParser {
 public:
  explicit GVXMLGVGroupTemplateParser(GVXMLExportOptions* options);
  ~GVXMLGVGroupTemplateParser() override;

  HRESULT Parse(GVXML* templateDocument) override;
  // The band level a group break at the 0-based row stands for: 0 and below the
  // outermost (the header is written again), larger numbers inner levels; a large
  // number when the row starts no group.
  int32_t BreakLevel(int32_t row) const;

 protected:
  HRESULT ParseRootChildren(GVXML* templateDocument, IKcXmlNode* templateRoot) override;

 private:
  void ParseHeaderGroup(IKcXmlNode* templateNode, GVXMLGroupElementItem* header, IKcXmlNode* outputParent, bool* done);
  void ParseBand(IKcXmlNode* templateNode, GVXMLElementItem* parent, int first);
  void RenderBands(IKcXmlNode* parent);
  void RenderHeader(GVXMLItem* item, IKcXmlNode* parent, int32_t row, GVXMLNodeRef* node);

  std::unique_ptr<GVXMLGroupElementItem> header_;
  GVXMLNodeRef bandTarget_;
  int32_t markerCount_ = 0;
};

class GVXMLSchemaGVTemplateParser {
 public:
  explicit GVXMLSchemaGVTemplateParser(GVXMLExportOptions* options);
  virtual HRESULT Prepare(GVXML* templateDocument);
  virtual HRESULT WriteSchema(GVXML* templateDocument);

 private:
  GVXMLExportOptions* options_;
  GVInstance* instance_;
};

// Runs a schema generator's three steps over the template into the output document.
HRESULT GVXMLRunSchemaGenerator(GVXMLExportOptions* options, GVXML* templateDocument, GVXML* output, int mode);
