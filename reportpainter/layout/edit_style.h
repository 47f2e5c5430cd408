// Edit styles of column controls: the attribute texts that give a column its chosen edit
// style with that style's settings, applied to the report kept at load, and the save step
// of the Edit Style dialog for the style its list has chosen.
#pragma once

#include <windows.h>

#include <stdint.h>

#include <string>

#include "canvas/kxdraw.h"
#include "gvdesign/gvdesign_dialogs.h"
#include "kxcommon/kc_db.h"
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

// ---- The edit style record over a report control ----------------------------------------
//
// An edit style request (gvdesign_dialogs.h) describes and modifies one column of its
// report control. Its record is kxcommon's KcDbEditStyleBlock, read as: editStyle the style
// word (the kind bit in the low byte, the options above); codeTable the value list (display
// TAB data "/", a "/" inside a value doubled; for a check box its text with the on, off and
// other values); texts[0] the edit format or the mask (without quotes), texts[1] the
// drop-down report's name, texts[2] its display column or the spin range ("MIN~MAX"),
// texts[3] its data column; name the style name (at most 30 characters); kindValue the limit,
// the columns across or the spin increment; kindShorts[0] the width percent, [1] the lines,
// [2] the column's data type (1 char, 2 number, 3 datetime, 4 date, 5 time, 6 timestamp,
// 10 decimal, 11 real, 12 long, 13 ulong); accelerator; the ink settings (inkFlags the ink
// options 0x1 antialiased and 0x4 ignore pressure, inkEditFlags 0x4 use the mouse);
// the calendar colours and calendarAlignment (0x1 right); focusRectangle. Texts are copies
// in the request's pool and sub-pool.

// Kind bits of the style word and the request flag that an edit column's password sets.
#define GV_ES_BIT_EDIT 0x01
#define GV_ES_BIT_DDLB 0x02
#define GV_ES_BIT_CHECKBOX 0x04
#define GV_ES_BIT_RADIOBUTTONS 0x08
#define GV_ES_BIT_DDGV 0x10
#define GV_ES_BIT_EDITMASK 0x20
#define GV_ES_BIT_INKEDIT 0x40
#define GV_ES_BIT_RICHTEXT 0x80

// The describe workers: fill the request's record from its report column (an unanswered
// request leaves the record as it was).
void pgvDescribeEsEdit(GvEditStyleRequest* request);
void pgvDescribeEsRichText(GvEditStyleRequest* request);
void pgvDescribeEsInkEdit(GvEditStyleRequest* request);
void pgvDescribeEsEditMask(GvEditStyleRequest* request);
void pgvDescribeEsRadioButtons(GvEditStyleRequest* request);
void pgvDescribeEsCheckBox(GvEditStyleRequest* request);
void pgvDescribeEsDropDownListBox(GvEditStyleRequest* request);
void pgvDescribeEsDropDownGV(GvEditStyleRequest* request);
// The modify workers: the record as a modify text ("COLUMN.PATH=VALUE" items, each ended by
// a tab), a new text in the request's pool (KcPoolFree), or null without a column or
// memory. Every text value is written between apostrophes with "~" before an apostrophe,
// a double quote and a tilde, and a tab or line end in its "~t", "~n", "~r" form, so no
// value can end its item.
wchar_t* pgvModifyEsEdit(GvEditStyleRequest* request, const KcDbEditStyleBlock* record);
wchar_t* pgvModifyEsRichText(GvEditStyleRequest* request, const KcDbEditStyleBlock* record);
wchar_t* pgvModifyEsInkEdit(GvEditStyleRequest* request, const KcDbEditStyleBlock* record);
wchar_t* pgvModifyEsEditMask(GvEditStyleRequest* request, const KcDbEditStyleBlock* record);
wchar_t* pgvModifyEsRadioButtons(GvEditStyleRequest* request, const KcDbEditStyleBlock* record);
wchar_t* pgvModifyEsCheckBox(GvEditStyleRequest* request, const KcDbEditStyleBlock* record);
wchar_t* pgvModifyEsDropDownListBox(GvEditStyleRequest* request, const KcDbEditStyleBlock* record);
wchar_t* pgvModifyEsDropDownGV(GvEditStyleRequest* request, const KcDbEditStyleBlock* record);
// Rewrites `text` in place with a "~" before every double quote, apostrophe and tilde; the
// buffer holds twice the text's length and a terminator.
void pgvEscapeSpinRange(GvEditStyleRequest* request, wchar_t* text);
// The modify text of the request's record by the first kind bit in the order 0x04, 0x01,
// 0x80, 0x40, 0x10, 0x02, 0x08, 0x20 (a pool text), or null without a kind bit.
wchar_t* pgvEditStyleModifyText(GvEditStyleRequest* request);
// The kind id (130-135) a record shows as: 0x02 132, 0x04 130, 0x10 131, 0x20 134, 0x08 135,
// any other 133.
int pgvEditStyleKindId(const KcDbEditStyleBlock* record);
// The kind bit of a kind id, 0 for another id.
uint32_t pgvEditStyleKindBit(int kindId);
// The data type code of a describe answer of "COLUMN.coltype" ("char(10)" 1, "number" 2, ...),
// 0 for none.
int16_t pgvEditStyleColumnType(const wchar_t* answer);
