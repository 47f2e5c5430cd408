// The editor service of a report object: everything that touches the in-place editor of
// the current cell goes through it: the text the editor shows and gives back, its
// limit and selection on entry, hiding it, the focus frame, the keys of drop-down lists
// and reports, Enter in multi-line edits, restoring the text on Escape, and drop-down
// reports read from report sources in a library folder.
//
// Rows are 0-based. Texts given out come from the instance's pool (KcPoolFree).
#pragma once

#include <windows.h>

#include <stdint.h>

class GVGridvale;
struct GVInstance;
struct GVColumnGobRecord;
struct GVCodeTable;

class GVEditService {
 public:
  explicit GVEditService(GVGridvale* report) : report_(report) {}

  // The editor's text in the column's data form (a code table's data value for its
  // display text), or null (the column's nil-is-null option, no current item).
  wchar_t* EditText();
  int EditTextLength();
  // Shows an item's text (its data form: a code table's display text is shown).
  void LoadEditText(const wchar_t* text);
  // The current item's stored text back into the editor; the edit is no longer
  // changed. 1, 0 without a current item.
  int RestoreEditText();
  void SetTextLimit(int limit);
  void SelectOnEntry();

  void HideEditor();
  void SetRedraw(int on);
  void DrawFocusFrame(int32_t row, int tabIndex);
  // currentEdit and editWindow brought in line with the current item.
  void SyncCurrentEditor();

  // 1 when Enter breaks a line in the current editor.
  int EnterMakesNewLine();
  // F4 or Alt+Up/Down on a drop-down without show-list: shows or hides it. 1 handled.
  int ToggleDropDown(WPARAM key);
  // Up or Down in a closed drop-down: 0 handled, 1 not.
  int DropDownArrowKey(WPARAM key);
  // Type-ahead into the current column's drop-down report `popup`: the first child row
  // whose display text begins with `typed` (case-blind) becomes current and selected and
  // its display text goes into the editor. 1 found, 0 not (or another column's pop-up).
  int DropDownTypeAhead(HWND popup, const wchar_t* typed);
  int SelectListText(const wchar_t* text);
  int ListCount();

  COLORREF ColumnBackColor(GVColumnGobRecord* column);
  COLORREF ColumnBackColorAtRow(GVColumnGobRecord* column, int32_t row);
  HBRUSH CreateColumnBrush(GVColumnGobRecord* column);
  HBRUSH EditBrush(GVColumnGobRecord* column, int32_t row);
  // Fills a drop-down list from a value list from `start` on; the list's answer.
  int FillDropDownList(GVCodeTable* values, HWND list, int start);

 private:
  GVGridvale* report_;
};

// 1 when the first library path names a folder (".kxlx").
int gvLibraryListHasFolder(GVInstance* instance);
// A whole file as UTF-16 text (pool), or null.
wchar_t* gvReadTextFile(const wchar_t* path, GVInstance* instance);
// 1 when a drop-down report name may be looked up as a file: no '\', '/', ':' or "..".
int gvIsPlainReportName(const wchar_t* name);
// The drop-down report `name` compiled from "<folder>\name.srd" of the first library
// folder that holds it, or null (a name that is not plain reads no file).
GVInstance* gvLoadReportSourceFromFolder(GVInstance* instance, const wchar_t* name);

// The report's editor service operations; nothing, 0 or null without the service.
wchar_t* gvEditText(GVGridvale* report);
int gvEditorTextLength(GVGridvale* report);
void gvHideEditControl(GVGridvale* report);
int gvEditorEnterKey(GVGridvale* report);
void gvLoadEditText(GVGridvale* report, const wchar_t* text);
void gvSetEditorLimit(GVGridvale* report, int limit);
void gvDrawFocusFrame(GVGridvale* report, int32_t row, int tabIndex);
// The static's type-ahead into a drop-down report pop-up: 1 a row was found.
int gvDropDownTypeAhead(GVGridvale* report, HWND popup, const wchar_t* typed);

// Where the current item's editor shows something else than the value (a masked edit's
// shape, a drop-down's display text, a rich-text document): 1 with *text the editor
// service's value in the column's form (pool, null for a null value); 0 when the
// editor's window text is the value (the row-data layer's editor request).
int gvEditorShownValue(GVInstance* instance, wchar_t** text);
