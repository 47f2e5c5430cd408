// What the expression, filter and sort dialogs share: their lists of the report's
// columns and functions, and the texts they read back from their controls.
#pragma once

#include <windows.h>

#include <string>

struct GVInstance;

// How a listable column without a name is listed.
enum GVDialogColumnNames {
  GV_DIALOG_COLUMNS_NUMBER,  // "#3"
  GV_DIALOG_COLUMNS_DBNAME,  // "#3=b": the last part of its database name
  GV_DIALOG_COLUMNS_SORT,    // "#3 /* t.b */" when it has a database name
};

// Fills a list box with the listable columns (1 to the last, no blobs, none handled like
// blobs, none computed), then, for the sort dialog, the named computed fields.
void gvDialogFillColumns(HWND list, GVInstance* instance, GVDialogColumnNames unnamed);
// Fills a list box with the built-in function prototypes, the scope "all".
void gvDialogFillFunctions(HWND list, GVInstance* instance);
// The text a column entry inserts: " name " for a name that begins with a letter (cut
// at `maxChars` when above 0), else " #N " with its 1-based place in the list.
std::wstring gvDialogColumnInsert(const std::wstring& item, int index, size_t maxChars);
std::wstring gvDialogListText(HWND list, int index);
std::wstring gvDialogItemText(HWND dialog, int id);
// The report's filter text, empty without one.
std::wstring gvDialogCurrentFilter(GVInstance* instance);
