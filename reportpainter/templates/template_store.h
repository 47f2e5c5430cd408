// The text form of an export template and its storage in the report's template sets: the
// stored text (U+FEFF, the serialized document without line breaks, a zero), loading, saving
// and deleting by name, the XML template's schema options, and the default templates: the
// XML one built from the report's groups, columns and nested reports, the XHTML one from the
// engine's XHTML rendering of the report.
#pragma once

#include <string>

#include "gvengine/gve_templates.h"
#include "templates/template_document.h"

// The document as a stored text (U+FEFF first) and the declaration's own encoding
// (`declared` empty and `hasDeclared` false when there is none). Line breaks inside text
// and attribute values become the character references &#13; and &#10;; every other one
// is removed.
HRESULT pgvSerializeTemplate(GvTemplateDocument* document, std::wstring* text, std::wstring* declared,
                             bool* hasDeclared);
// Reads a stored template into the document (its fields too, for an XML template).
HRESULT pgvParseTemplate(GvTemplateDocument* document, IGV_DataTemplateEntry* stored);

// The schema options text of the document's prefix, uri and root name (values escaped);
// empty when all three are empty.
std::wstring pgvBuildSchemaOptions(const GvTemplateDocument* document);
// Sets the three values from an options text; a text that does not load changes nothing.
void pgvApplySchemaOptions(GvTemplateDocument* document, const wchar_t* options);

// The painter's list of the document's kind (from the report's export set), or null; with
// `import` the XML import list. No reference is added.
IGV_DataTemplateList* pgvTemplateList(GvTemplateDocument* document, bool import);

HRESULT pgvNewTemplate(GvTemplateDocument* document);
// The default template of the document's kind: the XML one from the report's groups,
// columns and nested reports; the XHTML one a copy of the engine's XHTML rendering of the
// report (pgvLoadReferenceDocument) without what pgvStripReferenceCopy takes out.
HRESULT pgvBuildDefaultTemplate(GvTemplateDocument* document);
// Asks the engine for the XHTML rendering of the report compiled from the painter's current
// source and keeps it as the document's reference: E_NOTIMPL when the engine offers none
// (the reference unchanged), E_FAIL without a painter or report, or when the rendering does
// not parse (with the XML service's error text).
HRESULT pgvLoadReferenceDocument(GvTemplateDocument* document);
// Takes out of a copy of the rendering what a template does not carry: comments, processing
// instructions, the document type and declaration, and every attribute but name, src, type,
// value, the band marker and a div's class and id. E_FAIL on a node of another kind.
HRESULT pgvStripReferenceCopy(IKcXmlNode* node);
// Loads the named template (null: the list's "Use Template", else its first), or builds the
// default one; "Template %s not found." and E_INVALIDARG for a missing named one.
HRESULT pgvLoadTemplate(GvTemplateDocument* document, const wchar_t* name);
// Stores the document under the name (null or empty: the document's own) with the comment.
HRESULT pgvSaveTemplate(GvTemplateDocument* document, const wchar_t* name, const wchar_t* comment);
// Deletes the named template; with `ask` the user confirms "Delete Template %s?" first.
HRESULT pgvDeleteTemplate(GvTemplateDocument* document, const wchar_t* name, bool ask);
// The templates of the document's kind, one a line: "NAME|COMMENT".
std::wstring pgvListTemplates(GvTemplateDocument* document);
