// The schema-only template parser, and the run of a schema generator over a template.
#include "core/instance.h"
#include "model/settings/template_lists.h"
#include "files/xml/export_lookups.h"
#include "files/xml/template_parsers_internal.h"
#include "files/xml/xml_renderers.h"
#include "files/xml/xml_schema_internal.h"
#include "files/xml/xml_service.h"

// Builds the output document of a schema-only export and runs the generator that fills it. Prepare
// makes a new document with its root and declaration and puts it in the options; WriteSchema then
// runs the generator, so Prepare has to come first. Metadata type 1 selects the XML Schema
// generator and 2 the DTD one, whose text ends up in the options; another type fails before the
// previous generator is deleted. The new generator stays in the options after the run.
HRESULT GVXMLRunSchemaGenerator(GVXMLExportOptions* options, GVXML* templateDocument, GVXML*, int mode) {
  GVXMLSchema* generator = nullptr;
  if (options->metadataType == 1) {
    generator = new GVXMLSchema2001(options->instance, options);
    generator->SetNamespace(options->namespacePrefix.GetObject(), options->namespaceUri.GetObject());
  } else if (options->metadataType == 2) {
    generator = new GVXMLDTD(options->instance, options);
  } else {
    return E_FAIL;
  }
  delete options->schema;
  options->schema = generator;
  GVXMLNodeRef root;
  HRESULT status = generator->CreateRoot(mode, root.Out());
  // A schema cannot go on without its root, while a DTD run continues whatever CreateRoot
  // returned.
  if (options->metadataType == 1 && FAILED(status)) return E_FAIL;
  CKX_String text;
  status = generator->Generate(templateDocument, root.Get(), mode, &text);
  // Finish runs after a failed Generate too; the status is looked at last.
  generator->Finish(mode);
  if (options->metadataType == 2) options->dtdText = text;
  return FAILED(status) ? E_FAIL : S_OK;
}

GVXMLSchemaGVTemplateParser::GVXMLSchemaGVTemplateParser(GVXMLExportOptions* options)
    : options_(options), instance_(options->instance) {
  GVXMLNames::Init();
}

HRESULT GVXMLSchemaGVTemplateParser::Prepare(GVXML* templateDocument) {
  // Other metadata types need no document here, which counts as success.
  if (options_->metadataType != 1 && options_->metadataType != 2) return S_OK;
  try {
    IGV_ExportDataXMLTemplate* current = GVXMLCurrentTemplate(instance_);
    const CKX_String encoding(current ? GVXMLText(current->GetEncoding()) : L"");
    const CKX_String version(L"1.0"), standalone(L"");
    options_->encoding = encoding;
    delete options_->document;
    options_->document = new GVXML();
    GVXML* output = options_->document;
    GVXMLNodeRef templateRoot, root, document;
    if (FAILED(templateDocument->GetDocumentElement(templateRoot.Out())) || !templateRoot) return E_FAIL;
    // A DTD describes the template's own root element, so the document takes that element's name.
    const CKX_String rootName = options_->metadataType == 1 ? CKX_String::Attach(GVXMLNames::xsSchema)
                                                            : GVXMLMake(GVXMLNodeName(templateRoot.Get()));
    if (FAILED(output->CreateDocument(GVXMLNames::empty, rootName.GetObject(), rootName.GetObject(), GVXMLNames::empty,
                                      GVXMLNames::empty, root.Out())) ||
        !root)
      return E_FAIL;
    // The declaration and the document type are siblings of the root, so they are edited through
    // its parent.
    root->GetParentNode(document.Out());
    if (!document) return E_FAIL;
    // A schema document keeps its declaration and never a document type.
    GVXMLNodeRef declaration, docType;
    output->CreateDeclaration(version.GetObject(), encoding.GetObject(), standalone.GetObject(), declaration.Out());
    root->GetPreviousSibling(docType.Out());
    // The document type is still in place here because it marks the position to insert before; it
    // is removed afterwards.
    if (declaration) document->InsertBefore(declaration.Get(), docType ? docType.Get() : root.Get(), nullptr);
    if (docType && GVXMLNodeType(docType.Get()) == KC_XML_DOCUMENT_TYPE) document->RemoveChild(docType.Get(), nullptr);
    return S_OK;
  } catch (...) {
    return E_FAIL;
  }
}

HRESULT GVXMLSchemaGVTemplateParser::WriteSchema(GVXML* templateDocument) {
  try {
    return GVXMLRunSchemaGenerator(options_, templateDocument, options_->document, 1);
  } catch (...) {
    return E_FAIL;
  }
}
