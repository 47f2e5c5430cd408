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

// Runs one of the editors' dialogs on the document, over the painter's view (the host's
// watcher of dialogs answers it). `dialog`: declaration, doctype, attributes, reference,
// cdata, comment, pi, save, open, schema, styles or events. The node dialogs edit the item
// at `path`; with `under` nonzero they make a new node under it instead (an empty path: at
// the top level). The dialog's result: 1 after its OK succeeded, 0 cancelled, -1 when it
// could not be shown, -2 for an unknown dialog or path.
int __stdcall pgvTemplateDialog(GvTemplateHandle* handle, const wchar_t* dialog, const wchar_t* path, int under);

// The editor views of a painter frame (kind 0 the XML view GVEX, 2 the XHTML view GVEH; a
// null frame: any painter's). The document the view edits, for the exports above (its tree
// is not rebuilt by them: pgvTemplateViewRefresh does it); null while the view is closed.
GvTemplateHandle* __stdcall pgvTemplateViewHandle(HWND frame, int kind);
// The status of loading the report's template when the view got its painter.
HRESULT __stdcall pgvTemplateViewLoadStatus(HWND frame, int kind);
void __stdcall pgvTemplateViewRefresh(HWND frame, int kind);
// The context menu of the item at the path (empty: the template's) as a right click shows
// it: "ID TEXT[ grayed][ checked]" a line, a sub-menu's items two blanks in after its
// title (ID 0).
wchar_t* __stdcall pgvTemplateViewMenu(HWND frame, int kind, const wchar_t* path);
// Runs a command of the menus (or 1438/3122, Print Definition) as the right click on the
// item at the path would: 1 run, 0 not the view's, -2 no such path, -1 no view.
int __stdcall pgvTemplateViewCommand(HWND frame, int kind, const wchar_t* path, UINT id);
// A right click on the item at the path ("-": below every item): its menu shown there (the
// host's menu answerer chooses) and the chosen command run. S_OK, E_INVALIDARG without it.
HRESULT __stdcall pgvTemplateViewRightClick(HWND frame, int kind, const wchar_t* path);
// Drops onto the item at the path ("-": below every item) the report control of the name
// (format 111) or, for "#N", the result set's column N (format 222): S_OK placed, S_FALSE
// refused (the view beeps).
HRESULT __stdcall pgvTemplateViewDrop(HWND frame, int kind, const wchar_t* from, const wchar_t* path);
// 0: the tree control's items, "IMAGE[ bold]|LABEL" two blanks a level; 1: the long and
// short titles; 2: the XHTML view's renamed controls "OLD=NEW"; 3: "1" when modified.
wchar_t* __stdcall pgvTemplateViewDescribe(HWND frame, int kind, int what);
// The view's tree control.
HWND __stdcall pgvTemplateViewWindow(HWND frame, int kind);
// The painter makes its views again from its arrangement (unsaved templates are stashed).
HRESULT __stdcall pgvTemplateRemakeViews(HWND frame);
// The same from the arrangement text (null: its own), which may leave the template views out.
HRESULT __stdcall pgvTemplateArrangeViews(HWND frame, const wchar_t* arrangement);

}  // extern "C"
