// The document of an export template: a DOM document of kxcommon's XML service and the
// tree of items that mirrors it (one item per shown node: attributes and the document node
// have none), the fifteen node kinds and their labels, the node operations, the band
// markers and the lookup of report controls by name. The XML and XHTML editors carry one
// each; the views show its items.
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "kxcommon/kc_xml.h"
#include "layout/painter_context.h"

struct KXDrawGob;

// The node kinds of a template's items.
enum TemplateNodeKind : uint32_t {
  XmlDeclaration = 0,
  DocumentType = 1,
  RootElement = 2,
  DetailStartElement = 3,
  Element = 4,
  ColumnReference = 5,
  ComputeReference = 6,
  ReportReference = 7,
  TextControlReference = 8,
  Expression = 9,
  Text = 10,
  CDataSection = 11,
  Comment = 12,
  ProcessingInstruction = 13,
  GroupHeaderStartElement = 14,
};

// The band marker attribute of stored templates and its values.
#define GV_TEMPLATE_BAND_MARKER L"__kxband"

// The record behind one item of the tree.
struct TemplateItem {
  TemplateItem() = default;
  TemplateItem(const TemplateItem&) = delete;
  TemplateItem& operator=(const TemplateItem&) = delete;
  ~TemplateItem();
  // Items come and go by the thousand when a large template is loaded: a freed item's
  // memory is kept for the next one made on the thread.
  static void* operator new(size_t size);
  static void operator delete(void* memory, size_t size);

  TemplateNodeKind kind = Text;
  IKcXmlNode* node = nullptr;  // one reference
  KXDrawGob* gob = nullptr;    // kinds 5 to 8: the control the text names
  // Element kinds: per attribute, the control its value names, or null.
  std::vector<KXDrawGob*> attributeGobs;
  // DocumentType only: the parts the DOM node does not keep (null when absent).
  IKcString* publicId = nullptr;
  IKcString* systemId = nullptr;
  IKcString* internalSubset = nullptr;
  std::wstring label;
  bool bold = false;
  TemplateItem* parent = nullptr;
  std::vector<std::unique_ptr<TemplateItem>> children;
};

class GvTemplateDocument {
 public:
  // kind: GVE_LIST_XML (0) or GVE_LIST_XHTML (2); the painter may be null.
  GvTemplateDocument(GvPainterContext* painter, int kind);
  GvTemplateDocument(const GvTemplateDocument&) = delete;
  GvTemplateDocument& operator=(const GvTemplateDocument&) = delete;
  ~GvTemplateDocument();

  bool Xhtml() const { return kind_ == 2; }
  GvPainterContext* Painter() const { return painter_; }
  IKcXmlService* Service() const { return service_; }
  IKcXmlDocument* Document() const { return document_; }

  // The top-level items.
  const std::vector<std::unique_ptr<TemplateItem>>& Items() const { return top_; }
  TemplateItem* FirstTop() const { return top_.empty() ? nullptr : top_.front().get(); }

  // Positions of the next operation (null: top level, at the end, a new node).
  TemplateItem* insertParent = nullptr;
  TemplateItem* insertBefore = nullptr;
  TemplateItem* editItem = nullptr;
  int modified = 0;
  int groupHeaderCount = 0;
  std::wstring lastError;
  std::wstring templateName, templateComment;
  std::wstring reportName;
  // The XHTML editor's reference: the engine's XHTML rendering of the report and the object
  // that comes with it (held while the document is), and where "dataForm" stands in the
  // name attribute of its document element and of the template shown (-1: nowhere).
  IKcXmlDocument* referenceDocument = nullptr;
  IUnknown* referenceExtra = nullptr;
  int referencePrefixLength = -1;
  int templatePrefixLength = -1;
  std::wstring schemaPrefix, schemaUri, schemaRootName;

  // Node operations (status codes); `out` receives the item made or relabelled. Texts may
  // be null. A non-null parent or before item is stored into insertParent or insertBefore.
  HRESULT SetXmlDeclaration(TemplateItem** out, const wchar_t* version, const wchar_t* encoding,
                            const wchar_t* standalone);
  HRESULT SetDocumentType(TemplateItem** out, const wchar_t* name, const wchar_t* systemId, const wchar_t* publicId,
                          const wchar_t* internalSubset);
  HRESULT SetRootElement(TemplateItem** out, const wchar_t* name);
  HRESULT AddElement(TemplateItem** out, const wchar_t* name, TemplateItem* parent, TemplateItem* before);
  HRESULT AddText(TemplateItem** out, const wchar_t* text, TemplateItem* parent, TemplateItem* before);
  HRESULT AddCDataSection(TemplateItem** out, const wchar_t* text, TemplateItem* parent, TemplateItem* before);
  HRESULT AddComment(TemplateItem** out, const wchar_t* text, TemplateItem* parent, TemplateItem* before);
  HRESULT AddProcessingInstruction(TemplateItem** out, const wchar_t* target, const wchar_t* data, TemplateItem* parent,
                                   TemplateItem* before);

  // Band markers.
  HRESULT SetDetailStart(TemplateItem* item);
  void ClearDetailStart(TemplateItem* item);
  void SetGroupHeaderStart(TemplateItem* item);
  void ClearGroupHeaderStart(TemplateItem* item);
  void ClearAllGroupHeaderStarts();
  TemplateItem* FindDetailStart(TemplateItem* from) const;
  TemplateItem* FindGroupHeaderStart(TemplateItem* from) const;

  // The first control of the painter's canvas named exactly `name` (of the kinds the view
  // considers), with its painter kind; null when none.
  KXDrawGob* FindControlByName(const wchar_t* name, int* kind) const;

  // Removes the item's node (and its children's) from the DOM and the item from the tree;
  // with `following` its next siblings too. The detail start moves as the views expect.
  void DeleteItem(TemplateItem* item, bool following);
  void ClearTemplate();
  HRESULT NewDocument(bool initialise);
  // Builds the items of the node (and its subtree) under the parent, before the item.
  HRESULT BuildItems(IKcXmlNode* node, TemplateItem** out, TemplateItem* parent, TemplateItem* before);
  // Puts the encoding into the declaration of the item; with `relabel` the label follows.
  HRESULT ReplaceDeclarationEncoding(TemplateItem* item, const wchar_t* encoding, bool relabel);

  // The label, picture and bold state of an item (and an element's per-attribute controls)
  // built again after its node changed in place (attributes set or removed).
  void Relabel(TemplateItem* item) { Label(item); }
  // XHTML: the partner of a template element in `node` (a document or element, searched
  // depth first): the first element whose "name" (else "src") equals the template
  // element's "name" or "src" key, or whose "class" equals its "id" or "class" key, the
  // first templatePrefixLength characters of the template's value and referencePrefixLength
  // of the candidate's skipped. Null without a key or a match; else one reference.
  IKcXmlNode* FindMatchingElement(IKcXmlNode* templateElement, IKcXmlNode* node) const;

  // The item at a path of labels joined by ">", or null.
  TemplateItem* FindPath(const std::wstring& path) const;
  // The tree, one item a line: two blanks a level, then "KIND|LABEL".
  std::wstring TreeText() const;
  static const wchar_t* KindName(TemplateNodeKind kind);
  // Gives the expression check the text classification took back to the painter.
  void ReleaseCheck();

 private:
  HRESULT Fail(IKcXmlNode* asked, const wchar_t* message, HRESULT status = E_FAIL);
  HRESULT Place(IKcXmlNode* node, const wchar_t* message);
  TemplateItem* PlaceItem(TemplateNodeKind kind, IKcXmlNode* node);
  void Label(TemplateItem* item);
  TemplateNodeKind Classify(const wchar_t* text, KXDrawGob** gob) const;
  HRESULT ElementItem(IKcXmlNode* element, TemplateItem** out);
  // Clears *out and takes the parent and the item to insert before an Add call names.
  void BeginAdd(TemplateItem** out, TemplateItem* parent, TemplateItem* before);
  // Places a node an Add call made and gives its labelled item in *out.
  HRESULT PlaceNew(IKcXmlNode* node, TemplateNodeKind kind, const wchar_t* message, TemplateItem** out);
  HRESULT MoveChildrenAndReplace(IKcXmlNode* made, IKcXmlNode* old);
  HRESULT CopyAttributes(IKcXmlNode* made, IKcXmlNode* old);
  void DropItem(TemplateItem* item);
  std::vector<std::unique_ptr<TemplateItem>>& SiblingsOf(TemplateItem* item);
  TemplateItem* RootItem() const;

  GvPainterContext* painter_;
  int kind_;
  IKcXmlService* service_ = nullptr;
  IKcXmlDocument* document_ = nullptr;
  // The painter's expression check, taken by the first classification of an operation.
  mutable struct GvExpressionCheck* check_ = nullptr;
  mutable bool checkTaken_ = false;
  std::vector<std::unique_ptr<TemplateItem>> top_;
};

// A string object of the text (null for null), with one reference.
IKcString* pgvTemplateString(const wchar_t* text);
// The text of a string object ("" for null).
std::wstring pgvTemplateText(IKcString* text);
// A node's (or an attribute's) name and value ("" for none), read in place where the XML
// service allows it.
std::wstring pgvTemplateNodeName(IKcXmlNode* node);
std::wstring pgvTemplateNodeValue(IKcXmlNode* node);
