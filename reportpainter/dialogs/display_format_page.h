// The display formats of a column or computed field: the property page "Display %s Formats"
// (template 3418) that a host's sheet shows over a report control, the describe and modify
// pair that read and write the control's format, the modal format dialog of the same name
// (template 3420), and the three exports that other modules bind by name (the stored formats
// into a combo box, as a property description's choice list, and the dialog).
#pragma once

#include <windows.h>

#include <stdint.h>

#include <string>

#include "dialogs/property_page.h"
#include "kxcommon/kc_db.h"
#include "kxcommon/kc_pool.h"
#include "kxsystem.h"
#include "layout/expression_check.h"

// Page modes.
#define GV_FORMAT_PAGE_COLUMN 1   // the column type is the host's
#define GV_FORMAT_PAGE_COMPUTE 2  // the column type follows the expression at each activation
// Set in the page record's flags when the report control took the format.
#define GV_FORMAT_PAGE_MODIFIED 0x10

typedef struct GvFormatPage GvFormatPage;
typedef void (*GvFormatPageCallback)(GvFormatPage* page);

// The page record, zero-filled and filled by the host (the head's painter, IDE context, pool
// and sub-pool; the head's update is the apply callback), passed as the page's creation
// parameter. It outlives the page; the host frees the format and deletes the list font.
struct GvFormatPage {
  GvPropertyPage head;
  GvFormatPageCallback open;  // called with the record as the page opens, or null
  HINSTANCE module;
  const wchar_t* caption;       // the title of the page's message boxes
  wchar_t* name;                // the column's or computed field's name (a pool text)
  const wchar_t* reference;     // the control's name, or "#" and its number
  HWND report;                  // the report control described and modified
  const wchar_t* expression;    // a computed field's expression, or null
  GvExpressionCheck* check;     // finds the expression's type (mode 2)
  KcDbTransaction* connection;  // holds the stored formats, or null
  wchar_t* format;              // the current display format (a pool text), or null
  HFONT listFont;               // the fixed-pitch font of the list and its heading
  int32_t nameWidth;            // longest stored name of the kind + 1; 0 when none
  int16_t kind;                 // 80-84
  int16_t columnType;           // the column's type code
  int16_t mode;                 // GV_FORMAT_PAGE_*
};

// The page procedure; its creation parameter is the page record.
extern "C" INT_PTR CALLBACK PGV_QFXfmtdDlgProc(HWND page, UINT message, WPARAM wparam, LPARAM lparam);
// The modal dialog's procedure; its parameter is the dialog record of shFormatDlg.
extern "C" INT_PTR CALLBACK PGV_FmtProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);

// Fills the record's name and format from the report control when it has no format yet.
void pgvDescribeFormat(GvFormatPage* page);
// Writes the record's format into the report control (a failure in a message box); sets
// GV_FORMAT_PAGE_MODIFIED when the control took it. Always 1.
int pgvModifyFormat(GvFormatPage* page);

// The format kind (80-84) of a column type code of the painter's records.
int16_t pgvFormatKindOfColumnType(int32_t type);
// The format kind of an expression's result type (0 empty, -1 invalid: string).
int16_t pgvFormatKindOfResultType(int32_t type);
// The format of a describe answer of "NAME.format": cut at its first tab; enclosing double
// quotes dropped with the "~" before each double quote inside them; enclosing apostrophes dropped when the
// value holds no other; "?", "!" or no answer give "[general]".
std::wstring pgvFormatFromDescribe(const wchar_t* answer);
// The modify item of a format: REFERENCE.format='FORMAT' with "~" before each apostrophe
// (and each "~"), "[general]" for none, then a tab.
std::wstring pgvFormatModifyText(const wchar_t* reference, const wchar_t* format);
// The text a number test value gives: the value read as a double (blanks, the user's group
// separator dropped, the user's decimal separator or a point) formatted with `compiled`;
// false when the text is no number.
bool pgvFormatTestNumber(const wchar_t* value, const wchar_t* compiled, std::wstring* out, uint32_t* colour);

// Adds the format texts of the stored formats of `kind` (80-84) to the combo box, in the
// stored order. The third and fourth arguments are not used.
extern "C" void __stdcall shFormatLoad(HWND owner, SyIdeContext* ide, void* unused1, void* unused2,
                                       const wchar_t* caption, HWND combo, int16_t kind);
// "Items=NAME|NAME...\tValues=FORMAT|FORMAT..." of the stored formats of the report data
// type (2 number, 3 date-time, 4 date, 5 time, other string), "Items=[General]\tValues=
// [General]" when there are none: a text of the IDE context's pool (the caller frees it),
// or null when no block can be made.
extern "C" wchar_t* __stdcall shGetFormats(HWND owner, const wchar_t* caption, int16_t type);
// The format dialog over `current` for `kind` (80-84, or -1: the kind chosen in the dialog
// and the result prefixed "n,", "d,", "t,", "dt," or "s,"): the chosen format as a block of
// `pool` and `subPool` (the empty text for none), or null when cancelled or when there is no
// database connection.
extern "C" wchar_t* __stdcall shFormatDlg(HWND owner, SyIdeContext* ide, KCPOOL pool, KCSUBPOOL subPool,
                                          const wchar_t* caption, const wchar_t* current, int16_t kind);
