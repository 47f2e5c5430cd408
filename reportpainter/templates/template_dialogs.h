// The export-template editors' dialogs: the node dialogs (XML declaration, document type,
// element attributes, control reference, CDATA section, comment, processing instruction),
// the Save Template, Open Template and Schema Options dialogs, and the XHTML editor's Style
// Declarations and JavaScript Event Handlers dialogs. Each runs modally over the view's
// window on the view's document and hands its result to one operation of the document;
// each keeps the host in a window property named after the dialog while it is open.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <string>
#include <vector>

#include "templates/template_document.h"

// Dialog resources and the ids of their controls.
enum {
  GV_TEMPLATE_DLG_DECLARATION = 3284,
  GV_TEMPLATE_DLG_DOCTYPE = 3288,
  GV_TEMPLATE_DLG_ATTRIBUTES = 3296,
  GV_TEMPLATE_DLG_CONTROL_REFERENCE = 3299,
  GV_TEMPLATE_DLG_CDATA = 3301,
  GV_TEMPLATE_DLG_COMMENT = 3303,
  GV_TEMPLATE_DLG_PI = 3305,
  GV_TEMPLATE_DLG_SAVE = 3308,
  GV_TEMPLATE_DLG_OPEN = 3312,
  GV_TEMPLATE_DLG_SCHEMA_OPTIONS = 3327,
  GV_TEMPLATE_DLG_STYLES = 4111,
  GV_TEMPLATE_DLG_EVENTS = 4114,
  // The Open Template dialog's list modes (the view's openListMode).
  GV_TEMPLATE_OPEN_LIST_MODE = 3313,
  GV_TEMPLATE_OPEN_DETAILS_MODE = 3314,
};

// What a dialog needs of the view that opens it. The view keeps one for its lifetime: the
// Open Template dialog's list mode and the CDATA dialog's pending expression live here.
struct GvTemplateDialogHost {
  GvTemplateDocument* document = nullptr;
  HWND owner = nullptr;                 // the view's window (the dialogs' owner)
  HIMAGELIST viewModeGlyphs = nullptr;  // six glyphs of the Open dialog's mode buttons, or null
  HIMAGELIST buttonGlyphs = nullptr;    // two glyphs of the CDATA dialog's expression button, or null
  int openListMode = GV_TEMPLATE_OPEN_DETAILS_MODE;
  std::wstring pendingExpression;  // the expression part an open CDATA dialog holds
};

// Each dialog ends with 1 after its operation succeeded (the document's editItem is the
// item made or changed; the view then marks the template modified and selects it), 0 on
// Cancel, -1 when it could not be shown. The node dialogs edit the document's editItem when
// it is set, else make a new node under insertParent (before insertBefore).
INT_PTR pgvXmlDeclarationDialog(GvTemplateDialogHost* host);
INT_PTR pgvDocumentTypeDialog(GvTemplateDialogHost* host);
// Edits editItem's element (ends with 0 at once without one): its name and attributes.
INT_PTR pgvElementAttributesDialog(GvTemplateDialogHost* host);
// A reference to a named text, column, computed or nested report control; OK without a
// chosen control ends with 0.
INT_PTR pgvControlReferenceDialog(GvTemplateDialogHost* host);
INT_PTR pgvCDataSectionDialog(GvTemplateDialogHost* host);
INT_PTR pgvCommentDialog(GvTemplateDialogHost* host);
INT_PTR pgvProcessingInstructionDialog(GvTemplateDialogHost* host);
// Save Template: 1 after the document was stored under the name given.
INT_PTR pgvSaveTemplateDialog(GvTemplateDialogHost* host);
// Open Template: 1 after the chosen template was loaded; its list deletes templates too.
INT_PTR pgvOpenTemplateDialog(GvTemplateDialogHost* host);
// Schema Options (XML editor): the namespace prefix, URI and inline schema root name.
INT_PTR pgvSchemaOptionsDialog(GvTemplateDialogHost* host);
// XHTML editor, on editItem's element (ends with 0 at once without one): the element's own
// style declarations and event handlers beside those the engine generates for it.
INT_PTR pgvStyleDeclarationsDialog(GvTemplateDialogHost* host);
INT_PTR pgvEventHandlersDialog(GvTemplateDialogHost* host);

// The checks the node dialogs run on OK: 0 when the text may be stored, -1 when there is
// nothing to store (the dialog stays open without a message), else the id of the refusal's
// text (the dialog shows it and stays open).
int pgvCheckTemplateComment(const wchar_t* text);
int pgvCheckTemplateInstruction(const wchar_t* target, const wchar_t* data);
int pgvCheckTemplateCData(const wchar_t* text, const wchar_t* expression);
// A template name as the Save dialog takes it: blanks trimmed from both ends; false when
// what is left still holds white space (an empty result is true with `*trimmed` empty).
bool pgvCheckTemplateName(const wchar_t* name, std::wstring* trimmed);

// A "style" attribute as rows of declarations (each ending with ";") and back; rows that
// are empty after trimming add nothing, an empty result means no attribute.
std::vector<std::wstring> pgvSplitStyleDeclarations(const std::wstring& style);
std::wstring pgvJoinStyleDeclarations(const std::vector<std::wstring>& rows);
// An event handler row: NAME="VALUE". Parsing takes the name before the first "=" and the
// value after it without its quotes; false for a row without "=" or without a name.
std::wstring pgvEventHandlerRow(const std::wstring& name, const std::wstring& value);
bool pgvParseEventHandlerRow(const std::wstring& row, std::wstring* name, std::wstring* value);
