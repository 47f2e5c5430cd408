// The edit style dialog's edit mask page (its load and read are registered with the
// dialog's page table): the Masks list of a type's predefined masks and the text a picked
// entry inserts.
#pragma once

#include <windows.h>

#include <stdint.h>

#include <string>

#include "gvdesign/gvdesign_dialogs.h"

// Fills the list with the predefined masks of the type index (0 string, 1 number, 2 date,
// 3 time, 4 date-time), the leading entries with their descriptions.
void pgvFillMaskList(HWND list, int typeIndex);
// The type index of a column data type (2 and 10-13 number, 4 date, 5 time, 3 date-time,
// anything else string), the data type a type index stands for, and its default mask.
int pgvMaskTypeIndex(int16_t dataType);
int16_t pgvMaskDataType(int typeIndex);
const wchar_t* pgvDefaultMask(int typeIndex);
// The text a picked entry inserts: cut before the blank in front of its first "-" (when that
// blank is not its first character), else the whole entry ("dd - Day of Month" gives "dd").
std::wstring pgvPickedMaskText(const std::wstring& entry);

// The edit mask page's live handlers, called by the edit style dialog's command routing.
// An option of the options control (125) changed: its current column acts (1 the data type
// in catalogue mode, 3/4/8/11/12/13 the test field's option, 5 the spin, 7 the code table).
void pgvMaskOptionChanged(GvEditStyleRequest* request, HWND dialog);
// Applies "#N.EditMask.ATTRIBUTE=VALUE" to the masks control's test field (N the test column
// of the page's type): the engine's error text (the caller frees it) or null.
wchar_t* pgvModifyMaskTest(GvEditStylePages* pages, const wchar_t* attribute, const wchar_t* value);
// The mask column's edit text applied to the test field as its mask.
void pgvApplyMaskText(GvEditStylePages* pages);
// An edit in the spin increment, minimum or maximum cell noted; the noted values applied to
// the test field when the current cell moves.
void pgvNoteMaskEdit(GvEditStylePages* pages);
void pgvReadMaskSpin(GvEditStylePages* pages);
// The test value of the page's type emptied.
void pgvClearMaskTestValue(GvEditStylePages* pages);
// The code table pushed into the test field as its value list, when it uses one.
void pgvCommitMaskCodeTable(GvEditStylePages* pages, GvEditStyleRequest* request);
// The Masks list's choice inserted at the mask cell's caret.
void pgvPickMask(HWND dialog, GvEditStylePages* pages);
