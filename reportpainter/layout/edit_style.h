// Edit styles of column controls: the attribute texts that give a column its chosen edit
// style with that style's settings, applied to the report kept at load, and the save step
// of the Edit Style dialog for the style its list has chosen.
#pragma once

#include <windows.h>

#include <stdint.h>

#include <string>

#include "canvas/kxdraw.h"
#include "layout/painter_context.h"

struct GvEditStyleRecord;

// What an edit-style change is made for: the column control, and the style record; the
// changed flag is set when the report took the text.
typedef struct GvAttributeRequest {
  GvPainterContext* context;
  KXDrawGob* gob;  // the column control (its group gob)
  const struct GvEditStyleRecord* style;
  int32_t changed;
} GvAttributeRequest;

// The Edit Style dialog's record: the settings of its pages. `style` holds the chosen
// style's flag with its option bits (the positions of layout/column_controls.h); texts may
// be null.
#define GV_EDIT_STYLE_DIALOG_SAVES 0x80
typedef struct GvEditStyleRecord {
  GvAttributeRequest* request;
  uint32_t flags;  // GV_EDIT_STYLE_DIALOG_SAVES: OK saves the chosen style
  uint32_t style;
  // check box
  const wchar_t* text;
  const wchar_t* onValue;
  const wchar_t* offValue;
  const wchar_t* otherValue;
  int32_t threeStates;
  // radio buttons
  int16_t columnsAcross;
  // drop-down report
  const wchar_t* reportName;
  const wchar_t* dataColumn;
  const wchar_t* displayColumn;
  int16_t percentWidth;
  int16_t lines;
  // the limit of an edit, drop-down list or drop-down report; the mask of an edit mask
  int16_t limit;
  const wchar_t* mask;
} GvEditStyleRecord;

// The values of the dialog's style list (control 113) and the styles they choose.
enum GvEditStyleChoice {
  GV_STYLE_CHOICE_CHECKBOX = 130,
  GV_STYLE_CHOICE_DDDW = 131,
  GV_STYLE_CHOICE_DDLB = 132,
  GV_STYLE_CHOICE_EDIT = 133,
  GV_STYLE_CHOICE_EDITMASK = 134,
  GV_STYLE_CHOICE_RADIOBUTTONS = 135
};
// The edit style flag of a choice value, 0 for any other value.
uint32_t pgvEditStyleOfChoice(int choice);

// The attribute text of a drop-down report edit style ("NAME.dddw.name=... ..."), empty
// for a control without a name.
std::wstring pgvWriteDropDownReportStyle(const GvAttributeRequest* request, const GvEditStyleRecord* style);
// The same, as the edit-style writer takes it for a style with flag 0x10.
std::wstring pgvModifyDropDownReportStyle(const GvAttributeRequest* request, const GvEditStyleRecord* style);
// The attribute text of the request's style, the writer chosen by the first flag found in
// the order 0x4, 0x1, 0x80, 0x40, 0x10, 0x2, 0x8, 0x20; empty when none is set.
std::wstring pgvEditStyleText(const GvAttributeRequest* request);
// Applies the request's style to the report kept at load: when the report takes the text,
// the kept source becomes the changed one, the column record takes the style, its control
// is rebuilt, the report is modified and the request's changed flag set. 1.
int pgvModifyEditStyle(GvAttributeRequest* request);

// The save routines of the six pages: nonzero when the page's values are valid and stored
// (the record's style becomes the page's), 0 when the dialog must stay open. The check-box
// page needs its on and off values, and the other value with three states.
int pgvSaveCheckBoxStylePage(HWND dialog, GvEditStyleRecord* record);
int pgvSaveDropDownReportStylePage(HWND dialog, GvEditStyleRecord* record);
int pgvSaveDropDownListStylePage(HWND dialog, GvEditStyleRecord* record);
int pgvSaveEditStylePage(HWND dialog, GvEditStyleRecord* record);
int pgvSaveEditMaskStylePage(HWND dialog, GvEditStyleRecord* record);
int pgvSaveRadioButtonsStylePage(HWND dialog, GvEditStyleRecord* record);
// OK of the Edit Style dialog: the style its list (control 113, a combo or list box whose
// items carry the values 130-135) has chosen is saved by that page's routine, whose answer
// is the result; any other value gives 0.
int pgvSaveChosenEditStyle(HWND dialog, GvEditStyleRecord* record);
