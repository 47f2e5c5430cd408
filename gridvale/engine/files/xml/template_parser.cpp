// The plain export-template parser: prologue and header once, the detail band per row.
#include <stdio.h>

#include <new>

#include "core/instance.h"
#include "model/settings/template_lists.h"
#include "files/xml/export_lookups.h"
#include "files/xml/template_parsers_internal.h"
#include "files/xml/xml_renderers.h"
#include "files/xml/xml_schema_internal.h"
#include "files/xml/xml_service.h"
#include "core/gob_record.h"
#include "rowstore/table_data.h"

namespace {

// The presentation style of a report made of nested reports, which has no rows.
constexpr int16_t kNestedReportsStyle = 5;

bool SameNoCase(const std::wstring& a, const wchar_t* b) { return _wcsicmp(a.c_str(), b) == 0; }

}  // namespace

// The root_ item takes the template's name but only holds the row part: ParseHeader fills its
// children, and WriteRows and RenderRows walk those children without emitting root_ itself.
GVXMLGVTemplateParser::GVXMLGVTemplateParser(GVXMLExportOptions* options)
    : options_(options), instance_(options->instance), root_(new GVXMLElementItem(options->templateName)) {
  // Paired with the Release in the destructor. The methods here read shared names such as
  // GVXMLNames::xsiNil and GVXMLNames::empty between the two calls.
  GVXMLNames::Init();
}

GVXMLGVTemplateParser::~GVXMLGVTemplateParser() {
  // The time format goes back to the instance's pool, so the instance has to outlive the parser.
  if (timeFormat_) KcPoolFree(instance_->pool, timeFormat_);
  GVXMLNames::Release();
}

bool GVXMLGVTemplateParser::XsdMode() const { return options_->metadataType == 1; }

// Decides whether empty values may get xsi:nil. The outermost options decide, because
// CreateOutputDocument sets a nested report's own metadataType to 0. There, 1 gives true and any
// other nonzero value gives false. With 0 the answer is true unless the current template has a
// public id, a system id or an internal subset.
bool GVXMLGVTemplateParser::WritesNil() const {
  const GVXMLExportOptions* top = options_;
  while (top->parentOptions) top = top->parentOptions;
  if (top->metadataType == 1) return true;
  if (top->metadataType != 0) return false;
  IGV_ExportDataXMLTemplate* current = GVXMLCurrentTemplate(top->instance);
  if (current)
    for (IKcString* text : {current->GetPublicId(), current->GetSystemId(), current->GetInternalSubset()})
      if (text && *GVXMLText(text)) return false;
  return true;
}

// Puts the xsi namespace on the document element, at most once per parser. Callers run it only
// after a nil has really been written, so a document without one carries no needless declaration.
// In a nested report output_ is the parent's document, so the declaration lands on the shared
// document element.
void GVXMLGVTemplateParser::DeclareNil() {
  if (nilDeclared_ || !output_) return;
  nilDeclared_ = true;
  const GVXMLExportOptions* top = options_;
  while (top->parentOptions) top = top->parentOptions;
  // An XML Schema export declares the namespace on its root with the schema's location.
  if (top->metadataType == 1) return;
  GVXMLNodeRef element;
  if (SUCCEEDED(output_->GetDocumentElement(element.Out())) && element)
    output_->SetAttribute(element.Get(), GVXMLNames::xmlnsXsi, GVXMLNames::xsiNamespace);
}

// Names are prefixed only in an XML Schema export with both a URI and a prefix. A nested report
// fails the first test once CreateOutputDocument has reset its metadataType.
bool GVXMLGVTemplateParser::Prefixed() const {
  return XsdMode() && options_->namespaceUri.HasText() && options_->namespacePrefix.HasText();
}

CKX_String GVXMLGVTemplateParser::ItemName(const std::wstring& name) const {
  CKX_String local(name.c_str());
  if (!Prefixed()) return local;
  CKX_String out;
  GVXMLQualifiedName(options_->namespacePrefix.GetObject(), local.GetObject(), &out);
  return out;
}

// Zero stands for a missing instance, missing row data and the nested-reports style alike. HasRows
// is then false and ParseHeader leaves the row part out of the output.
int32_t GVXMLGVTemplateParser::RowCount() const {
  if (!instance_ || !instance_->rowData || instance_->presentationStyle == kNestedReportsStyle) return 0;
  return instance_->rowData->RowCount(0);
}

bool GVXMLGVTemplateParser::HasRows() const { return RowCount() > 0; }

// Reads the template element's attributes into a list of copies with their band flags. An
// attribute that cannot be fetched is skipped, and a null element gives an empty list. The marker
// flag is set for any band marker, the detail flag only for the one that names the detail band;
// ParseHeader starts the row part on detail alone.
std::vector<GVXMLGVTemplateParser::TemplateAttribute> GVXMLGVTemplateParser::AttributesOf(IKcXmlNode* element) {
  std::vector<TemplateAttribute> out;
  int count = 0;
  if (!element || FAILED(element->GetAttributeCount(&count))) return out;
  for (int i = 0; i < count; ++i) {
    TemplateAttribute attribute;
    if (FAILED(element->GetAttributeItem(i, attribute.node.Out())) || !attribute.node) continue;
    attribute.name = GVXMLMake(GVXMLNodeName(attribute.node.Get()));
    attribute.value = GVXMLMake(GVXMLNodeValue(attribute.node.Get()));
    attribute.marker = GVXMLIsBandMarker(attribute.name.GetObject(), attribute.value.GetObject()) != 0;
    // Compare reports 0 for equal strings, so the start value of 1 means not equal.
    int differs = 1;
    attribute.detail = attribute.marker && GVXMLNames::bandDetail &&
                       SUCCEEDED(attribute.value.GetObject()->Compare(GVXMLNames::bandDetail, &differs)) && !differs;
    out.push_back(std::move(attribute));
  }
  return out;
}

// Splits at the first "~t": "ab~tcd" gives "ab" and "cd" and returns true. Without the mark,
// before gets the whole text, after is emptied and the result is false. The callers here build
// their expression item from after alone.
bool GVXMLGVTemplateParser::SplitExpression(const std::wstring& text, std::wstring* before, std::wstring* after) {
  const size_t at = text.find(L"~t");
  if (at == std::wstring::npos) {
    *before = text;
    after->clear();
    return false;
  }
  *before = text.substr(0, at);
  *after = text.substr(at + 2);
  return true;
}

// The order of the tests decides: a value that names a control becomes a control attribute, then
// one with "~t" an expression, and what is left is a literal. ApplyAttribute tells the literal
// from the other two by its Kind.
std::unique_ptr<GVXMLItem> GVXMLGVTemplateParser::AttributeItem(const CKX_String& name, const CKX_String& value) {
  if (GVGobRecord* control = GVXMLFindControl(instance_, value.GetObject()))
    return std::make_unique<GVXMLGVAttributeItem>(instance_, control, name);
  std::wstring before, after;
  if (SplitExpression(GVXMLTextOf(value.GetObject()), &before, &after))
    return std::make_unique<GVXMLGVExprAttributeItem>(instance_, name, GVXMLMake(after));
  return std::make_unique<GVXMLAttributeItem>(name, value);
}

// Text that names no control becomes an expression item even when it is plain or blank text, which
// is why WriteRows has to ask such items whether they are compiled. The nillable flag is set in
// every case; IsNillableText, with its description of the result set, runs only when WritesNil
// allows nil at all.
std::unique_ptr<GVXMLItem> GVXMLGVTemplateParser::TextItem(const CKX_String& text, bool* nillable) {
  *nillable = WritesNil() && IsNillableText(text);
  if (GVGobRecord* control = GVXMLFindControl(instance_, text.GetObject())) {
    auto item = std::make_unique<GVXMLGVControlItem>(this, instance_, control);
    if (control->kind == GV_GOB_REPORT) item->SetExportOptions(options_);
    return item;
  }
  return std::make_unique<GVXMLGVExprTextItem>(instance_, text);
}

bool GVXMLGVTemplateParser::IsNillableText(const CKX_String& text) {
  // What the schema declares nillable: the result set's columns that take nulls, and
  // every value without a column of its own. A nested report's rows are written per
  // parent row, and not described each time.
  if (!resultSetDescribed_) {
    // Set before the attempt, so that a description that comes back null is not asked for again
    // with each text. For a nested report resultSet_ stays null.
    resultSetDescribed_ = true;
    if (!options_->parentOptions) resultSet_.reset(GVXMLDescribeResultSet(instance_));
  }
  // A control with a column follows that column's mark. One without a column is nillable unless it
  // is a nested report. Text that names no control is looked up as a column name, and is nillable
  // when none is found.
  if (GVGobRecord* control = GVXMLFindControl(instance_, text.GetObject())) {
    const GVSelectColumn* column = GVXMLResultColumnOf(instance_, resultSet_.get(), control);
    if (column) return column->nullableMark == GV_XML_NULLABLE;
    return control->kind != GV_GOB_REPORT;
  }
  const GVSelectColumn* column = GVXMLFindResultColumn(instance_, resultSet_.get(), text.GetObject());
  return !column || column->nullableMark == GV_XML_NULLABLE;
}

// --- the output document ------------------------------------------------------------------

HRESULT GVXMLGVTemplateParser::CreateOutputDocument(GVXML* templateDocument, const CKX_String& version,
                                                    const CKX_String& encoding, CKX_String standalone,
                                                    const CKX_String& docTypeName, const CKX_String& publicId,
                                                    const CKX_String& systemId) {
  options_->encoding = encoding;
  if (options_->parentOptions) {
    // A nested report appends to its parent's document, under the node that takes
    // the nested control's text; it writes no metadata of its own.
    options_->document = options_->parentOptions->document;
    // With 0 here XsdMode and Prefixed are false for the nested parser, so its elements get plain
    // names. WritesNil and DeclareNil climb to the outermost options for the real setting.
    options_->metadataType = 0;
    output_ = options_->document;
    // Only outputRoot_ is set; outputDocument_ stays null, and CopyPrologueNode takes that as the
    // sign to append under the parent node.
    outputRoot_ = GVXMLNodeRef::Borrow(options_->parentNode);
    return output_ && outputRoot_ ? S_OK : E_FAIL;
  }
  delete options_->document;
  // The options own the document and output_ is only a second pointer to it. Clearing the member
  // before the new allocation means that a throw, which Parse turns into E_FAIL, leaves no pointer
  // to the deleted document.
  options_->document = nullptr;
  output_ = new GVXML();
  options_->document = output_;

  GVXMLNodeRef templateRoot;
  templateDocument->GetDocumentElement(templateRoot.Out());
  const CKX_String rootName = GVXMLMake(GVXMLNodeName(templateRoot.Get()));
  const CKX_String docType = docTypeName.HasText() ? docTypeName : rootName;
  IKcString* empty = GVXMLNames::empty;
  CKX_String system = systemId;
  HRESULT status = S_OK;
  switch (options_->metadataType) {
    case 1:
      // With saveMetadata 0 the document element is options_->rootName, and the template's root is
      // created as its child. The output root then lies one level below the document element,
      // which CopyPrologueNode and the depth count in WriteRows allow for.
      if (options_->saveMetadata == 0) {
        GVXMLNodeRef table;
        status = output_->CreateDocument(empty, options_->rootName.GetObject(), options_->rootName.GetObject(),
                                         publicId.GetObject(), system.GetObject(), table.Out());
        if (FAILED(status) || !table) return E_FAIL;
        CKX_String name = rootName;
        if (Prefixed()) GVXMLQualifiedName(options_->namespacePrefix.GetObject(), rootName.GetObject(), &name);
        if (FAILED(output_->CreateElement(name.GetObject(), outputRoot_.Out())) || !outputRoot_) return E_FAIL;
        if (FAILED(GVXMLAppend(table.Get(), outputRoot_.Get()))) return E_FAIL;
        output_->SetAttribute(outputRoot_.Get(), GVXMLNames::xmlnsXsi, GVXMLNames::xsiNamespace);
        if (options_->namespaceUri.HasText()) {
          CKX_String xmlns;
          GVXMLQualifiedName(GVXMLNames::xmlns, options_->namespacePrefix.GetObject(), &xmlns);
          output_->SetAttribute(outputRoot_.Get(), xmlns.GetObject(), options_->namespaceUri.GetObject());
        }
        // The output root's parent is the table element here, so the document has to be taken from
        // the table. The general step after the switch would otherwise pick the table as the
        // document.
        outputDocument_.Reset();
        table->GetParentNode(outputDocument_.Out());
      } else {
        CKX_String root = rootName;
        if (Prefixed()) GVXMLQualifiedName(options_->namespacePrefix.GetObject(), rootName.GetObject(), &root);
        // With a prefix the document type takes the prefixed name too, so that it agrees with the
        // name of the root element.
        const CKX_String type = Prefixed() ? root : docType;
        status = output_->CreateDocument(empty, root.GetObject(), type.GetObject(), publicId.GetObject(),
                                         system.GetObject(), outputRoot_.Out());
        if (FAILED(status) || !outputRoot_) return E_FAIL;
        auto* schema = new GVXMLSchema2001(instance_, options_);
        delete options_->schema;
        // The options own the schema object. The new one is complete before the old one is
        // deleted.
        options_->schema = schema;
        schema->SetNamespace(options_->namespacePrefix.GetObject(), options_->namespaceUri.GetObject());
        schema->AddSchemaLocation(outputRoot_.Get(), options_->schemaLocation.GetObject());
      }
      break;
    case 2:
      // Both changes are to local copies and feed the shared creation below: saveMetadata 0 marks
      // the document standalone, and any other value uses the schema location as the system id
      // when the template gives none.
      if (options_->saveMetadata == 0) standalone = CKX_String(L"yes");
      else if (!system.HasText()) system = options_->schemaLocation;
      [[fallthrough]];
    default:
      status = output_->CreateDocument(empty, rootName.GetObject(), docType.GetObject(), publicId.GetObject(),
                                       system.GetObject(), outputRoot_.Out());
      if (FAILED(status) || !outputRoot_) return E_FAIL;
      break;
  }
  // Already set only when the output root was placed under a table element. In the other cases the
  // root is the document element and its parent is the document.
  if (!outputDocument_) outputRoot_->GetParentNode(outputDocument_.Out());
  if (!outputDocument_) return E_FAIL;
  // The declaration goes before the document type node every document starts with.
  if (version.HasText() || encoding.HasText() || standalone.HasText()) {
    GVXMLNodeRef declaration, first;
    output_->CreateDeclaration(version.GetObject(), encoding.GetObject(), standalone.GetObject(), declaration.Out());
    outputDocument_->GetFirstChild(first.Out());
    if (declaration) outputDocument_->InsertBefore(declaration.Get(), first.Get(), nullptr);
  }
  if (options_->metadataType != 2) {
    IGV_ExportDataXMLTemplate* current = GVXMLCurrentTemplate(instance_);
    const bool subset = current && CKX_String::Attach(current->GetInternalSubset()).HasText();
    // A document type node with nothing to say is taken out again. A template with no DOCTYPE, no
    // ids and no internal subset thus yields a declaration followed by the root element. With
    // metadataType 2 the node stays in any case.
    if (!docTypeName.HasText() && !system.HasText() && !publicId.HasText() && !subset) {
      GVXMLForEachChild(outputDocument_.Get(), [&](IKcXmlNode* child) {
        if (GVXMLNodeType(child) == KC_XML_DOCUMENT_TYPE) outputDocument_->RemoveChild(child, nullptr);
      });
    }
  }
  return S_OK;
}

// Copies a processing instruction; every other node type is treated as a comment, so callers must
// pass only these two. A parent gets the copy appended, made hands it back for the caller to
// place, and kept receives an item that can be emitted again for each row. Each of the three may
// be null.
void GVXMLGVTemplateParser::CopyNode(IKcXmlNode* node, IKcXmlNode* parent, std::unique_ptr<GVXMLItem>* kept,
                                     GVXMLNodeRef* made) {
  GVXMLNodeRef copy;
  if (GVXMLNodeType(node) == KC_XML_PROCESSING_INSTRUCTION) {
    GVXMLStringRef target, data;
    template_->GetProcessingInstructionInfo(node, target.Out(), data.Out());
    output_->CreateProcessingInstruction(target.Get(), data.Get(), copy.Out());
    if (kept)
      kept->reset(new GVXMLProcessingInstructionItem(CKX_String::Attach(target.Get()), CKX_String::Attach(data.Get())));
  } else {
    GVXMLStringRef text;
    template_->GetCommentText(node, text.Out());
    output_->CreateComment(text.Get(), copy.Out());
    if (kept) kept->reset(new GVXMLCommentItem(CKX_String::Attach(text.Get())));
  }
  if (copy && parent) GVXMLAppend(parent, copy.Get());
  if (made) *made = std::move(copy);
}

void GVXMLGVTemplateParser::CopyPrologueNode(IKcXmlNode* node) {
  // No output document means a nested report, whose nodes go straight under the parent's node.
  if (!outputDocument_) {
    if (options_->parentOptions) CopyNode(node, outputRoot_.Get(), nullptr, nullptr);
    return;
  }
  // Before the element of the document that holds the output root.
  GVXMLNodeRef top = outputRoot_, parent;
  // Climbs until the next parent is the document. For a root under a table element, top moves from
  // the root to the table; otherwise it stays at the root. InsertBefore needs a direct child of
  // the document as its reference. Each node goes immediately before that element, so several of
  // them keep the template's order.
  for (;;) {
    top->GetParentNode(parent.Out());
    if (!parent || GVXMLNodeType(parent.Get()) == KC_XML_DOCUMENT) break;
    top = parent;
  }
  GVXMLNodeRef copy;
  CopyNode(node, nullptr, nullptr, &copy);
  if (copy) outputDocument_->InsertBefore(copy.Get(), top.Get(), nullptr);
}

std::unique_ptr<GVXMLItem> GVXMLGVTemplateParser::ApplyAttribute(const TemplateAttribute& attribute,
                                                                 IKcXmlNode* element) {
  std::unique_ptr<GVXMLItem> item = AttributeItem(attribute.name, attribute.value);
  // A literal is set by name and value. A control or expression has to be emitted first, with a
  // null row because the header belongs to no row, and its node is then attached; if none comes
  // back, no attribute is written.
  if (item->Kind() == GV_XMLITEM_ATTRIBUTE) {
    output_->SetAttribute(element, attribute.name.GetObject(), attribute.value.GetObject());
    return item;
  }
  GVXMLNodeRef node;
  item->Emit(output_, element, nullptr, node.Out());
  if (node) output_->SetAttributeNode(element, node.Get());
  return item;
}

std::unique_ptr<GVXMLItem> GVXMLGVTemplateParser::EmitHeaderText(IKcXmlNode* text, IKcXmlNode* outputParent,
                                                                 bool* nillable) {
  std::unique_ptr<GVXMLItem> item = TextItem(GVXMLMake(GVXMLNodeValue(text)), nillable);
  GVXMLNodeRef node;
  item->Emit(output_, outputParent, nullptr, node.Out());
  // Without a node there is nothing to append or to test for emptiness, so the parent gets no nil
  // either.
  if (!node) return item;
  GVXMLAppend(outputParent, node.Get());
  if (*nillable && GVXMLNodeValue(node.Get()).empty() &&
      SUCCEEDED(output_->SetAttribute(outputParent, GVXMLNames::xsiNil, GVXMLNames::trueValue)))
    DeclareNil();
  return item;
}

HRESULT GVXMLGVTemplateParser::ApplyRootAttributes(IKcXmlNode* templateRoot) {
  for (const TemplateAttribute& attribute : AttributesOf(templateRoot)) ApplyAttribute(attribute, outputRoot_.Get());
  return S_OK;
}

HRESULT GVXMLGVTemplateParser::ParseDocument(GVXML* templateDocument, bool strictEncoding) {
  template_ = templateDocument;
  CKX_String version(L""), encoding(L""), standalone(L""), docTypeName(L"");
  CKX_String publicId, systemId;
  IGV_ExportDataXMLTemplate* current = GVXMLCurrentTemplate(instance_);
  if (current) {
    publicId.Set(current->GetPublicId());
    systemId.Set(current->GetSystemId());
  }
  GVXMLNodeRef templateRoot, document;
  if (FAILED(templateDocument->GetDocumentElement(templateRoot.Out())) || !templateRoot) return E_FAIL;
  templateRoot->GetParentNode(document.Out());
  if (!document) return E_FAIL;
  HRESULT status = S_OK;
  // Creation waits for the first node that needs the output. The lambda captures by reference, so
  // it uses the version, encoding, standalone and document type name gathered up to that moment;
  // XML puts the declaration first and the DOCTYPE before the root element. Later calls find
  // output_ set and do nothing.
  auto ensureOutput = [&]() -> HRESULT {
    if (output_) return S_OK;
    return CreateOutputDocument(templateDocument, version, encoding, standalone, docTypeName, publicId, systemId);
  };
  // An empty name and UTF-16LE pass without a query, and a query that fails counts as a refusal.
  // GB2312, BIG5 and EUC-KR pass even when refused, unless strictEncoding is set: Parse, which
  // passes false, accepts a refused GB2312, while a strict caller gets E_FAIL.
  auto encodingAllowed = [&]() {
    const std::wstring name = GVXMLTextOf(encoding.GetObject());
    if (name.empty() || SameNoCase(name, L"UTF-16LE")) return true;
    int allowed = 0;
    if (FAILED(templateDocument->IsEncodingAllowed(encoding.GetObject(), &allowed))) allowed = 0;
    return allowed || (!strictEncoding &&
                       (SameNoCase(name, L"GB2312") || SameNoCase(name, L"BIG5") || SameNoCase(name, L"EUC-KR")));
  };
  // The template's encoding setting holds also for a template text without a declaration.
  if (current) {
    encoding = GVXMLMake(GVXMLText(current->GetEncoding()));
    // An XML declaration cannot have an encoding without a version. A declaration in the template
    // text replaces this value later.
    if (encoding.HasText()) version = GVXMLMake(L"1.0");
    if (!encodingAllowed()) return E_FAIL;
  }
  // The nodes are collected first so that the loop below can return from ParseDocument itself,
  // which a callback could not do.
  std::vector<GVXMLNodeRef> children;
  GVXMLForEachChild(document.Get(), [&](IKcXmlNode* child) { children.push_back(GVXMLNodeRef::Borrow(child)); });
  for (GVXMLNodeRef& child : children) {
    switch (GVXMLNodeType(child.Get())) {
      case KC_XML_DECLARATION: {
        GVXMLStringRef v, e, s;
        templateDocument->GetDeclarationInfo(child.Get(), v.Out(), e.Out(), s.Out());
        version = GVXMLMake(GVXMLText(v.Get()));
        standalone = GVXMLMake(GVXMLText(s.Get()));
        // The encoding from the text counts only when there is no current template, since the
        // template's own setting goes first, even when that is empty.
        if (!current) encoding = GVXMLMake(GVXMLText(e.Get()));
        if (!encodingAllowed()) return E_FAIL;
        break;
      }
      case KC_XML_DOCUMENT_TYPE: {
        GVXMLStringRef name, pub, sys, subset;
        templateDocument->GetDocumentTypeInfo(child.Get(), name.Out(), pub.Out(), sys.Out(), subset.Out());
        // Only the name is taken from the node; the public and system ids were read from the
        // current template above.
        docTypeName = GVXMLMake(GVXMLText(name.Get()));
        if (FAILED(status = ensureOutput())) return status;
        break;
      }
      case KC_XML_PROCESSING_INSTRUCTION:
      case KC_XML_COMMENT:
        if (FAILED(status = ensureOutput())) return status;
        CopyPrologueNode(child.Get());
        break;
      case KC_XML_ELEMENT:
        if (FAILED(status = ensureOutput())) return status;
        ApplyRootAttributes(child.Get());
        if (FAILED(status = ParseRootChildren(templateDocument, child.Get()))) return status;
        break;
      default:
        break;
    }
  }
  return status;
}

HRESULT GVXMLGVTemplateParser::ParseRootChildren(GVXML*, IKcXmlNode* templateRoot) {
  ParseHeader(templateRoot, outputRoot_.Get());
  return S_OK;
}

// Exceptions, such as a failed allocation, stop here and become E_FAIL, so callers only have to
// test the result.
HRESULT GVXMLGVTemplateParser::Parse(GVXML* templateDocument) {
  try {
    return ParseDocument(templateDocument, false);
  } catch (...) {
    return E_FAIL;
  }
}

HRESULT GVXMLGVTemplateParser::WriteSchema(GVXML* templateDocument, GVXML* output, int mode) {
  try {
    return GVXMLRunSchemaGenerator(options_, templateDocument, output, mode);
  } catch (...) {
    return E_FAIL;
  }
}

// --- the header -----------------------------------------------------------------------

void GVXMLGVTemplateParser::ParseHeader(IKcXmlNode* templateNode, IKcXmlNode* outputParent) {
  // Writes the static part directly into the output, depth first, until an element with the detail
  // marker is found. The children are listed beforehand because the loop needs their index and has
  // to stop in the middle.
  std::vector<GVXMLNodeRef> children;
  GVXMLForEachChild(templateNode, [&](IKcXmlNode* child) { children.push_back(GVXMLNodeRef::Borrow(child)); });
  for (size_t index = 0; index < children.size(); ++index) {
    IKcXmlNode* child = children[index].Get();
    switch (GVXMLNodeType(child)) {
      case KC_XML_ELEMENT: {
        const CKX_String name = GVXMLMake(GVXMLNodeName(child));
        GVXMLNodeRef element;
        // An element that cannot be created is skipped with everything below it, and the walk goes
        // on with its next sibling.
        if (FAILED(output_->CreateElement(name.GetObject(), element.Out())) || !element) continue;
        GVXMLAppend(outputParent, element.Get());
        bool marked = false;
        for (TemplateAttribute& attribute : AttributesOf(child)) {
          if (attribute.marker) {
            // Markers are instructions to the parser and are not written out. Only a detail marker
            // starts the row part; other markers are just dropped here.
            marked = marked || attribute.detail;
            continue;
          }
          ApplyAttribute(attribute, element.Get());
        }
        if (!marked) {
          ParseHeader(child, element.Get());
          continue;
        }
        // The marked element and its later siblings are the row part.
        outputParent->RemoveChild(element.Get(), nullptr);
        // The element was created before its attributes were known, hence its removal above. The
        // row part is now read again from the template into items, and only if there are rows;
        // otherwise nothing of it appears in the output.
        if (HasRows()) {
          // The index counts child nodes of every type, just as ParseContent does. With a title at
          // 0, the marked element at 1 and a comment at 2, first is 1, so the element and the
          // comment are both repeated for each row and the title is written once.
          ParseContent(templateNode, root_.get(), static_cast<int>(index));
          RenderRows(outputParent);
        }
        // Ends this level only. The calling levels go on with their later siblings, so a footer
        // element after the parent of the row part is still written once, after the rows.
        return;
      }
      case KC_XML_TEXT: {
        bool nillable = false;
        EmitHeaderText(child, outputParent, &nillable);
        break;
      }
      case KC_XML_CDATA: {
        GVXMLStringRef text;
        template_->GetCDATAText(child, text.Out());
        std::wstring before, after;
        GVXMLNodeRef node;
        if (SplitExpression(GVXMLTextOf(text.Get()), &before, &after))
          GVXMLGVExprCDATASectionItem(instance_, GVXMLMake(after)).Emit(output_, outputParent, nullptr, node.Out());
        else output_->CreateCDATASection(text.Get(), node.Out());
        if (node) GVXMLAppend(outputParent, node.Get());
        break;
      }
      case KC_XML_PROCESSING_INSTRUCTION:
      case KC_XML_COMMENT:
        CopyNode(child, outputParent, nullptr);
        break;
      default:
        break;
    }
  }
}

// --- the row part -----------------------------------------------------------------------

void GVXMLGVTemplateParser::ParseAttributes(IKcXmlNode* templateElement, GVXMLElementItem* item) {
  for (TemplateAttribute& attribute : AttributesOf(templateElement)) {
    // Only the detail marker is left out of the row items; an attribute with another marker is
    // kept.
    if (attribute.marker && attribute.detail) continue;
    item->attributes.push_back(AttributeItem(attribute.name, attribute.value));
  }
}

void GVXMLGVTemplateParser::ParseContent(IKcXmlNode* templateNode, GVXMLElementItem* parent, int first) {
  int index = 0;
  GVXMLForEachChild(templateNode, [&](IKcXmlNode* child) {
    if (index++ >= first) ParseContentNode(child, parent);
  });
}

// Turns one template node into an item under parent without writing output. The resulting tree is
// built once and then emitted for each row by WriteRows or RenderRows.
void GVXMLGVTemplateParser::ParseContentNode(IKcXmlNode* child, GVXMLElementItem* parent) {
  switch (GVXMLNodeType(child)) {
    case KC_XML_ELEMENT: {
      auto item = std::make_unique<GVXMLElementItem>(ItemName(GVXMLNodeName(child)));
      // The raw pointer stays valid after the move, since the parent's list owns the item through
      // a pointer and the item itself does not change its address.
      GVXMLElementItem* element = item.get();
      parent->children.push_back(std::move(item));
      ParseContent(child, element, 0);
      ParseAttributes(child, element);
      break;
    }
    case KC_XML_TEXT: {
      bool nillable = false;
      parent->children.push_back(TextItem(GVXMLMake(GVXMLNodeValue(child)), &nillable));
      // Never set back by a later text. An element with several children is sorted out when it is
      // rendered, where nil also needs exactly one child.
      if (nillable) parent->nillable = 1;
      break;
    }
    case KC_XML_CDATA: {
      GVXMLStringRef text;
      template_->GetCDATAText(child, text.Out());
      std::wstring before, after;
      if (SplitExpression(GVXMLTextOf(text.Get()), &before, &after))
        parent->children.push_back(std::make_unique<GVXMLGVExprCDATASectionItem>(instance_, GVXMLMake(after)));
      else parent->children.push_back(std::make_unique<GVXMLCDATASectionItem>(CKX_String::Attach(text.Get())));
      break;
    }
    case KC_XML_PROCESSING_INSTRUCTION:
    case KC_XML_COMMENT: {
      std::unique_ptr<GVXMLItem> kept;
      // No parent is passed, so the copy is not attached anywhere; only the kept item is of use
      // here.
      CopyNode(child, nullptr, &kept);
      if (kept) parent->children.push_back(std::move(kept));
      break;
    }
    default:
      break;
  }
}

// Emits an item, appends its node and then handles the children of an element. Row numbers start
// at 1, and a null row means there is none. The returned status is that of the item's own Emit: a
// failing child does not stop its siblings or change the result. With no node, nothing is appended
// and the children are not visited.
HRESULT GVXMLGVTemplateParser::RenderItem(GVXML* document, GVXMLItem* item, IKcXmlNode* parent, int32_t* row,
                                          GVXMLNodeRef* nodeOut) {
  // The children share the row pointer and can move it, so the element's starting row is saved for
  // its attributes.
  const int32_t before = row ? *row : 0;
  GVXMLNodeRef node;
  const HRESULT status = item->Emit(document, parent, row, node.Out());
  if (!node) return status;
  GVXMLAppend(parent, node.Get());
  if (item->Kind() == GV_XMLITEM_ELEMENT) {
    auto* element = static_cast<GVXMLElementItem*>(item);
    bool empty = false;
    for (auto& child : element->children) {
      GVXMLNodeRef childNode;
      RenderItem(document, child.get(), node.Get(), row, &childNode);
      // Emptiness matters to nillable elements alone; reading a node's value copies it.
      if (element->nillable && element->children.size() == 1) {
        // Only a control or an expression can make the element empty, and a missing node counts
        // like an empty text. An element whose single child is a control with no value ends up
        // with xsi:nil set to true; one whose single child is an element does not.
        const int kind = child->Kind();
        empty = (kind == GV_XMLITEM_CONTROL || kind == GV_XMLITEM_EXPRESSION) &&
                (!childNode || GVXMLNodeValue(childNode.Get()).empty());
      }
    }
    FinishElement(element, node.Get(), empty, before);
  }
  if (nodeOut) *nodeOut = std::move(node);
  return status;
}

// Runs after the children, because the nil attribute depends on their result. A failed attribute
// is noted in the status but the remaining ones are still tried.
HRESULT GVXMLGVTemplateParser::FinishElement(GVXMLElementItem* element, IKcXmlNode* node, bool empty, int32_t row) {
  HRESULT status = S_OK;
  for (auto& attribute : element->attributes) {
    // Each attribute gets its own copy of the row, so none can move it for the next: at row 3 all
    // of them start from 3. Row 0 is passed on as a null pointer, meaning no row.
    int32_t at = row;
    GVXMLNodeRef made;
    attribute->Emit(output_, node, row ? &at : nullptr, made.Out());
    if (made && FAILED(output_->SetAttributeNode(node, made.Get()))) status = E_FAIL;
  }
  if (element->nillable && element->children.size() == 1 && empty) {
    if (FAILED(output_->SetAttribute(node, GVXMLNames::xsiNil, GVXMLNames::trueValue))) status = E_FAIL;
    else DeclareNil();
  }
  return status;
}

// Writes the rows as text instead of nodes. A processing instruction holds their place in the
// document, and the text is left in the options. False makes RenderRows build nodes instead, so
// every condition is tested before the document is touched.
bool GVXMLGVTemplateParser::WriteRows(IKcXmlNode* parent, int32_t rows) {
  // A nested report's rows go into its parent's document, and an encoding that cannot
  // hold every character makes references the writer leaves to the document.
  if (options_->parentOptions || !parent || !GVXMLHoldsEveryCharacter(options_->EffectiveEncoding())) return false;
  // At the top level the rows are elements, comments, processing instructions and
  // blank text, so that the parent breaks lines as it would with their nodes.
  bool element = false;
  for (const auto& item : root_->children) {
    const int kind = item->Kind();
    if (kind == GV_XMLITEM_EXPRESSION) {
      auto* text = static_cast<GVXMLGVExprTextItem*>(item.get());
      int32_t none = 0;
      // A compiled expression could give visible text for some row, and only blank text is allowed
      // between the top-level items. Text that is not compiled is tested once, with row 0.
      if (text->Compiled() || text->Text(&none).find_first_not_of(L" \t\r\n") != std::wstring::npos) return false;
    } else if (kind != GV_XMLITEM_ELEMENT && kind != GV_XMLITEM_COMMENT && kind != GV_XMLITEM_PI) {
      return false;
    }
    if (!item->Writable(output_)) return false;
    element = element || kind == GV_XMLITEM_ELEMENT;
  }
  if (!element) return false;
  const bool indent = options_->includeWhitespace != 0;
  // Line breaks are added only where they cannot alter content: a CDATA section or visible text
  // already under the parent makes it mixed content and turns them off.
  bool breaks = indent;
  GVXMLForEachChild(parent, [&](IKcXmlNode* child) {
    const int type = GVXMLNodeType(child);
    if (type == KC_XML_CDATA ||
        (type == KC_XML_TEXT && GVXMLNodeValue(child).find_first_not_of(L" \t\r\n") != std::wstring::npos))
      breaks = false;
  });
  // The depth of the rows as the document's writer counts it: 0 for its element.
  int depth = 1;
  // With the document element as parent, the loop ends at once and the rows have depth 1. Under a
  // root that lies inside a table element it counts one more step and gives 2.
  for (GVXMLNodeRef up = GVXMLNodeRef::Borrow(parent), next;; up = std::move(next)) {
    up->GetParentNode(next.Out());
    if (!next || GVXMLNodeType(next.Get()) == KC_XML_DOCUMENT) break;
    ++depth;
  }
  wchar_t target[48];
  // The object's address and the tick count make the name unlikely to match another processing
  // instruction in the document. At most 16 digits for the address and 8 for the count, with the
  // fixed part, stay well within the 48 characters.
  swprintf(target, 48, L"kx-rows-%p-%lx", static_cast<void*>(this), static_cast<unsigned long>(GetTickCount()));
  const CKX_String name(target);
  GVXMLNodeRef marker;
  if (FAILED(output_->CreateProcessingInstruction(name.GetObject(), nullptr, marker.Out())) || !marker ||
      FAILED(GVXMLAppend(parent, marker.Get())))
    return false;
  GVXMLRowWriter writer(output_, indent, options_->expandEmptyTags != 0, depth, breaks);
  for (int32_t r = 1; r <= rows; ++r) {
    for (auto& item : root_->children) {
      // A fresh copy for each item: one that moves the row while writing does not shift the items
      // after it.
      int32_t row = r;
      item->Write(&writer, &row, nullptr);
    }
    // Room for the rows as long as the first, and some: the text grows without copies.
    if (r == 1 && rows > 1) {
      // Reserves about 1.3 times the first row's length for each row: 200 characters and 50 rows
      // give 10000 / 10 * 13 = 13000. The product is taken in 64 bits and capped at 2^27
      // characters; beyond that the text grows as needed.
      const uint64_t room = static_cast<uint64_t>(writer.Text().size()) * static_cast<uint64_t>(rows) / 10 * 13;
      writer.Text().reserve(static_cast<size_t>(room < (uint64_t{1} << 27) ? room : uint64_t{1} << 27));
    }
  }
  // The rows are already text, but the document element is still a node and can take the
  // declaration now.
  if (writer.WroteNil()) DeclareNil();
  // The same form that a processing instruction without data has in the written document.
  options_->rowMarker = std::wstring(L"<?") + target + L"?>";
  options_->rowText = std::move(writer.Text());
  // A failure is passed on here and not by returning false: the marker is already in the document,
  // and RenderRows would add the rows a second time as nodes.
  options_->rowFailure = writer.Failure();
  return true;
}

void GVXMLGVTemplateParser::RenderRows(IKcXmlNode* parent) {
  const int32_t rows = RowCount();
  // The text form is tried first; once it has taken the rows, building nodes too would write them
  // twice.
  if (WriteRows(parent, rows)) return;
  for (int32_t r = 1; r <= rows; ++r)
    for (auto& item : root_->children) {
      int32_t row = r;
      RenderItem(output_, item.get(), parent, &row, nullptr);
    }
}
