// What the expression, filter and sort dialogs share: their lists of the report's
// columns and functions, and the texts they read back from their controls.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

struct GVInstance;

// How a listable column without a name is listed.
enum GVDialogColumnNames {
  GV_DIALOG_COLUMNS_NUMBER,  // "#3"
  GV_DIALOG_COLUMNS_DBNAME,  // "#3=b": the last part of its database name
  GV_DIALOG_COLUMNS_SORT,    // "#3 /* t.b */" when it has a database name
};

// The listable columns (1 to the last, no blobs, none handled like blobs, none
// computed), then, for the sort dialog, the named computed fields.
std::vector<std::wstring> gvDialogColumnNames(GVInstance* instance, GVDialogColumnNames unnamed);
// Fills a list box with gvDialogColumnNames.
void gvDialogFillColumns(HWND list, GVInstance* instance, GVDialogColumnNames unnamed);
// Fills a list box with the built-in function prototypes, the scope "all".
void gvDialogFillFunctions(HWND list, GVInstance* instance);
// The text a column entry inserts: " name " for a name that begins with a letter (cut
// at `maxChars` when above 0), else " #N " with its 1-based place in the list.
std::wstring gvDialogColumnInsert(const std::wstring& item, int index, size_t maxChars);
std::wstring gvDialogListText(HWND list, int index);
// The entry just chosen in list `id` of the dialog, whose selection is then cleared: its
// 0-based place with its text, or -1 when nothing is chosen.
int gvDialogTakeChoice(HWND dialog, int id, std::wstring* text);
// Replaces the edit's selection by `text`, then selects the placeholder in it so that
// typing replaces it: with `hash`, from a "#" to the next blank or comma; else (or
// without a "#") what stands between "(" and the next ")", when anything does. The edit
// gets the focus and shows the caret.
void gvDialogInsert(HWND edit, const std::wstring& text, bool hash);
std::wstring gvDialogItemText(HWND dialog, int id);
// The report's filter text, empty without one.
std::wstring gvDialogCurrentFilter(GVInstance* instance);
