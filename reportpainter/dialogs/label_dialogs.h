// The label style's "Specify Label Specifications" dialog (template 3433) and label page
// (template 3421): a predefined label stock of the labels file, adjusted; the page's update
// writes the label settings into the painter. The N-up style's "Specify Rows in Detail"
// dialog (template 3446): the number of rows one detail band shows side by side, at least 2.
#pragma once

#include <windows.h>

#include <stdint.h>

#include <string>

#include "dialogs/property_page.h"
#include "kxsystem.h"
#include "layout/painter_context.h"

// The sixteen values of a label, in the order of the label record and of pgvLabelDialog.
enum GvLabelValue {
  GV_LABEL_SHEET,  // nonzero: sheet feed, 0 continuous feed
  GV_LABEL_LEFT_TO_RIGHT,
  GV_LABEL_UNITS,  // 2 thousandths of an inch, 3 thousandths of a centimetre
  GV_LABEL_COLUMNS,
  GV_LABEL_COLUMN_SPACING,
  GV_LABEL_ROWS,
  GV_LABEL_ROW_SPACING,
  GV_LABEL_TOP,
  GV_LABEL_LEFT,
  GV_LABEL_RIGHT,
  GV_LABEL_BOTTOM,
  GV_LABEL_HEIGHT,
  GV_LABEL_WIDTH,
  GV_LABEL_SHAPE,  // 1 oval, 2 rectangle, 3 rounded rectangle
  GV_LABEL_CORNER_WIDTH,
  GV_LABEL_CORNER_HEIGHT,
  GV_LABEL_VALUES
};

// The label record of the dialog and the page (the window property "PLABELDLG" holds the
// dialog's): the labels file, the label's name and values, and whether the controls open on
// the given values (else on the file's first predefined label).
typedef struct GvLabelRecord {
  SyIdeContext* ide;
  wchar_t file[257];
  wchar_t name[51];
  int32_t values[GV_LABEL_VALUES];
  int32_t showGiven;
} GvLabelRecord;

// The label page's record: the common head, the label record the page makes, the label's
// initial name (its first 49 characters; an empty name opens the page on the first
// predefined label) and initial values.
typedef struct GvLabelPage {
  GvPropertyPage head;
  GvLabelRecord* label;
  wchar_t name[50];
  int32_t values[GV_LABEL_VALUES];
} GvLabelPage;

// The most a label length may be, in thousandths.
inline constexpr int32_t kGvLabelMostLength = 32000;
// A length typed on the label controls (at most 12 characters, the locale's number form) in
// thousandths, rounded half away from zero at the ten-thousandth and cut: 1 with `*value`
// (what is no number or below 0 gives 0), 0 when it is above 32000.
int pgvLabelLengthOf(const wchar_t* text, int32_t* value);
// A whole number of labels across or down: 1 to 32767, else 0.
int pgvLabelCountOf(const wchar_t* text);
// The record's shape code of a painter shape code (3 oval, 5 rectangle, else round), and back.
int pgvLabelRecordShape(int painterShape);
int16_t pgvLabelPainterShape(int recordShape);
// Fills combo box `combo` with the predefined label names of `file` in file order and
// selects the first: the number of names added.
int pgvFillLabelNames(HWND combo, const wchar_t* file);

// The label dialog over `owner`: values 5 to 20 are the addresses of the label's sixteen
// values in GvLabelValue order. With `useValues` it opens on the given name and values, else
// on the file's first predefined label. After OK the chosen name (cut to `nameLength`
// characters with its terminator) and the values are written back: nonzero after OK.
extern "C" int32_t __stdcall pgvLabelDialog(HWND owner, SyIdeContext* ide, wchar_t* name, int32_t nameLength,
                                            int32_t* sheet, int32_t* leftToRight, int32_t* units, int32_t* columns,
                                            int32_t* columnSpacing, int32_t* rows, int32_t* rowSpacing, int32_t* top,
                                            int32_t* left, int32_t* right, int32_t* bottom, int32_t* height,
                                            int32_t* width, int32_t* shape, int32_t* cornerWidth, int32_t* cornerHeight,
                                            int32_t useValues);
extern "C" INT_PTR CALLBACK PGV_LabelDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
extern "C" INT_PTR CALLBACK PGV_QFXlabelDlgProc(HWND page, UINT message, WPARAM wparam, LPARAM lparam);
// Writes the page's label into the painter: the name, the shape, the units (the layout
// converted), the print margins, the sheet's geometry, the label outline on the canvas and
// the detail band's height. 1 when the page had a label record.
extern "C" int32_t __stdcall pgvInvokeLabelUpdate(GvLabelPage* page);
// A sheet of the label page over the painter's label settings: 1 when applied, else 0.
extern "C" int32_t __stdcall pgvLabelSheet(GvPainterContext* painter);

// The dialog's record (the window property "PNUPDLG" holds its address).
typedef struct GvNupRecord {
  SyIdeContext* ide;
  int16_t rows;
} GvNupRecord;

// The rows a text of the dialog's field gives: a whole number from 2 to 32767, else 0.
int pgvNupRowsOf(const wchar_t* text);
// Runs the dialog over `owner` showing `rows` (2 when it is 1 or less): the rows chosen, 0
// after Cancel.
extern "C" int32_t __stdcall pgvNupDialog(HWND owner, SyIdeContext* ide, int32_t rows);
extern "C" INT_PTR CALLBACK PGV_NupDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
