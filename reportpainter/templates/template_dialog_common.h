// What the export-template dialogs share: the host kept in a window property named after
// the dialog (its XML or XHTML name), running a dialog over the view's window, the editor's
// caption and error boxes, control texts, the Help button, the report grids' cells and rows,
// and the expression dialog over a text.
#pragma once

#include <windows.h>

#include <string>
#include <utility>
#include <vector>

#include "templates/template_dialogs.h"

namespace template_dialogs {

// A dialog's window property names (null: the dialog has no XHTML form), help topic and
// what it does itself (each may be null): `init` after WM_INITDIALOG registered the host
// (its answer is the message's), `ok` for OK, `command` for any other command but Help and
// Cancel (true when handled), `other` for a message that is no command (true when handled,
// the answer in `*result`).
struct DialogKind {
  const wchar_t* xmlProperty;
  const wchar_t* xhtmlProperty;
  int helpButton;
  UINT helpTopic;
  INT_PTR (*init)(const DialogKind& kind, HWND dialog, GvTemplateDialogHost* host) = nullptr;
  INT_PTR (*ok)(const DialogKind& kind, HWND dialog, GvTemplateDialogHost* host) = nullptr;
  bool (*command)(const DialogKind& kind, HWND dialog, GvTemplateDialogHost* host, int id, WORD code) = nullptr;
  bool (*other)(const DialogKind& kind, HWND dialog, GvTemplateDialogHost* host, UINT message, WPARAM wparam,
                LPARAM lparam, INT_PTR* result) = nullptr;
};

// The procedure of every template dialog: WM_INITDIALOG registers the host (Open), WM_DESTROY
// removes it (Close), the Help button shows its topic, Cancel ends the dialog with 0; the
// rest goes to the kind's own handlers.
INT_PTR DialogProc(const DialogKind& kind, HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
// DialogProc as a dialog procedure, for a kind of static storage.
template <const DialogKind& kind>
INT_PTR CALLBACK ProcOf(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  return DialogProc(kind, dialog, message, wparam, lparam);
}

// Runs the module's dialog `resource` over the host's owner with the host as parameter:
// the dialog's result, -1 when it could not be made (or without a document).
INT_PTR Run(GvTemplateDialogHost* host, UINT resource, DLGPROC procedure);
// WM_INITDIALOG: registers the host under the dialog's name for the document's kind and
// places the dialog over its owner; false (the dialog ended with 0) without a host.
bool Open(HWND dialog, const DialogKind& kind, LPARAM parameter);
// The host of a later message, or null.
GvTemplateDialogHost* HostOf(HWND dialog, const DialogKind& kind);
// WM_DESTROY: removes the property and frees its block.
void Close(HWND dialog, const DialogKind& kind);
// Handles the Help button (true when `id` was it).
bool HandleHelp(GvTemplateDialogHost* host, const DialogKind& kind, int id);

// The editor's caption: "Export/Import Template - XML" or "Export Template - XHTML".
std::wstring Caption(const GvTemplateDialogHost* host);
// An error box captioned with the editor's caption; then the focus goes to `focus` (0: none).
void ShowError(HWND dialog, const GvTemplateDialogHost* host, const std::wstring& text, int focus);
// The document's last error text shown the same way (nothing when it is empty).
void ShowLastError(HWND dialog, const GvTemplateDialogHost* host, int focus);
// The module's text of the id.
std::wstring ModuleText(UINT id);
// A control's text, cut to `limit` characters (0: whole).
std::wstring ItemText(HWND dialog, int id, size_t limit = 0);
void SetItemText(HWND dialog, int id, const std::wstring& text);
// "'%s' is an invalid name." with the name.
std::wstring InvalidNameText(const std::wstring& name);
// Blanks (U+0020) removed from both ends.
std::wstring Trimmed(const std::wstring& text);
// Puts the text of a string object into a std::wstring ("" for null) and releases it.
std::wstring Taken(IKcString* text);

// A list control in report mode with full-row selection and two titled columns.
void SetListColumns(HWND list, const std::wstring (&titles)[2], const int (&widths)[2]);
// A row inserted at `row`: the first column's text and picture (-1: none), the second's text
// (null or empty: none); the row's index, or -1.
int AppendListRow(HWND list, int row, const wchar_t* text, const wchar_t* second, int image = -1);
// The row selected, focused and scrolled into view.
void ChooseListRow(HWND list, int row);
// The first column's text of a row.
std::wstring ListRowText(HWND list, int row);

// Report grid cells (rows and columns from 1).
std::wstring Cell(HWND grid, int row, int column, size_t limit = 511);
int Rows(HWND grid);
// Appends an empty row: its number (0 when none was made).
int AppendRow(HWND grid);
// Empties the grid with redrawing suspended.
void ResetGrid(HWND grid);
void Redraw(HWND grid, bool on);
// Tab past the last column (2304) or Enter (2307): an empty row appended and made current.
void AppendRowFromKeyboard(HWND grid);
// A click on the object "b_expr" of a row (2356): the expression dialog over that row's
// column 4, the confirmed result written back.
void EditExpressionCell(HWND dialog, GvTemplateDialogHost* host, HWND grid);
// The expression dialog (kind -5) over `*text`: true when it ended with a change (`*text`
// then holds the new text, empty for a cleared one).
bool EditExpression(HWND owner, GvTemplateDialogHost* host, std::wstring* text);

// The value of an element's attribute ("" for none); `present` tells whether it has it.
std::wstring Attribute(IKcXmlNode* element, const wchar_t* name, bool* present = nullptr);
// A node's (or an attribute's) name and value ("" for none).
std::wstring NodeName(IKcXmlNode* node);
std::wstring NodeValue(IKcXmlNode* node);
// The attributes of an element in order: name and value.
std::vector<std::pair<std::wstring, std::wstring>> AttributesOf(IKcXmlNode* element);
// Whether an attribute's name starts with "on" in any case (an event handler's).
bool StartsOn(const std::wstring& name);
// Whether the kind is one of the four element kinds.
bool IsElementKind(TemplateNodeKind kind);
// The partner of a template element in the document's XHTML rendering (one reference), or null.
IKcXmlNode* PartnerOf(GvTemplateDocument* document, IKcXmlNode* element);
HRESULT SetAttribute(IKcXmlNode* element, const std::wstring& name, const std::wstring& value);
void RemoveAttribute(IKcXmlNode* element, const std::wstring& name);

}  // namespace template_dialogs
