// gvdesign.dll's export-template documents as a host reaches them without an editor view:
// a document of the XML (kind 0) or XHTML (kind 2) templates of a painter's report, its
// node operations by item path (labels joined by ">"), and the storage of its templates in
// the report. Every export is __stdcall with its C name; gvdesign.def gives the ordinals.
// Results are status codes; texts handed out are freed with pgvTemplateFreeText.
#pragma once

#include <windows.h>

#include "gvdesign/gvdesign.h"

struct GvPainterContext;
typedef struct GvTemplateHandle GvTemplateHandle;

extern "C" {

// A document over the painter's report (null when the XML service cannot be made).
GvTemplateHandle* __stdcall pgvTemplateOpen(struct GvPainterContext* painter, int kind);
void __stdcall pgvTemplateClose(GvTemplateHandle* handle);
// A new template (declaration, root and row element), or with `full` the default template
// built from the report's groups, columns and nested reports.
HRESULT __stdcall pgvTemplateNew(GvTemplateHandle* handle, int full);
// Storage: a template of the report by name (null: the one used, else the first).
HRESULT __stdcall pgvTemplateLoad(GvTemplateHandle* handle, const wchar_t* name);
HRESULT __stdcall pgvTemplateSave(GvTemplateHandle* handle, const wchar_t* name, const wchar_t* comment);
// With `ask` the user confirms first.
HRESULT __stdcall pgvTemplateDelete(GvTemplateHandle* handle, const wchar_t* name, int ask);

// What pgvTemplateDescribe gives.
#define GV_TEMPLATE_TREE 0     // one item a line: two blanks a level, "KIND|LABEL"
#define GV_TEMPLATE_TEXT 1     // the stored text of the document, without its U+FEFF
#define GV_TEMPLATE_LIST 2     // the report's templates of the kind: "NAME|COMMENT" lines
#define GV_TEMPLATE_ERROR 3    // the text of the last failure
#define GV_TEMPLATE_OPTIONS 4  // the schema options text (XML)
wchar_t* __stdcall pgvTemplateDescribe(GvTemplateHandle* handle, int what);
void __stdcall pgvTemplateFreeText(wchar_t* text);

// Node operations. `kind`: declaration (TEXT: the encoding), doctype (TEXT: the name),
// root, element, text, cdata, comment, pi (TEXT: "target data"); `path` names the parent
// item (empty for the top level).
HRESULT __stdcall pgvTemplateInsert(GvTemplateHandle* handle, const wchar_t* kind, const wchar_t* path,
                                    const wchar_t* text);
// Gives the item at the path a new name or text (its kind's own replacement).
HRESULT __stdcall pgvTemplateRename(GvTemplateHandle* handle, const wchar_t* path, const wchar_t* text);
// Removes the item at the path with its children.
HRESULT __stdcall pgvTemplateRemove(GvTemplateHandle* handle, const wchar_t* path);
// The XML template's schema options (null leaves a value as it is).
HRESULT __stdcall pgvTemplateSetOptions(GvTemplateHandle* handle, const wchar_t* prefix, const wchar_t* uri,
                                        const wchar_t* rootName);

}  // extern "C"
