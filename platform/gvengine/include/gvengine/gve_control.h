// Calls on a report control window (one GveCreateControl made) that a host running a
// report needs: its connection, its notifications, the answer to one, finding a row and
// making a cell current. Each reaches the engine's window-handle entry points; a window
// that is no report control answers as the comment says and changes nothing.
#pragma once

#include <windows.h>

#include <stdint.h>

// Gives the control a connection (a KcDbTransaction; null forgets it): 0 when taken,
// negative when not.
int GveSetTransObject(HWND control, void* transaction);
// Chooses which events the control reports (the engine's event masks) and sends each one
// to the control's parent as WM_COMMAND (low word the control's id, high word the code,
// lparam the control): 1, 0 when the window is no report control.
int GveSetEventMask(HWND control, uint32_t maskA, uint32_t maskB, int reserved);
// The answer to the notification the parent is handling (1 on a row fetched stops the
// retrieval): 0, negative when the window is no report control.
int GveSetActionCode(HWND control, int32_t code, int reserved);
// The first row from `from` to `to` (either way round) for which the expression holds: the
// row, 0 when none does, negative when the expression is not valid.
int32_t GveFind(HWND control, const wchar_t* expression, int32_t from, int32_t to);
// Makes the cell current: 0, negative when the row or column does not exist.
int32_t GveSetCurrentCell(HWND control, int32_t row, int32_t column);
// Ends a retrieval's hold on its connection (the cursor it kept open): 0.
int GveResetData(HWND control);
// Lays out and redraws the control's rows again (after a retrieval, an insert, a sort or a
// filter; the first rows are shown): 1.
int GveReformat(HWND control);
// Shows the crosstab dialog of a crosstab report; its OK rebuilds the report by the new
// definition: nonzero after OK, 0 when cancelled or the report is no crosstab.
int32_t GveCrosstabDialog(HWND control);
// Ends the in-place activation of the control's OLE object, the object keeping what was
// edited in it (a busy object is not asked again): 1 when it ended, 0 when the object
// refused or none was active, negative when the window is no report control.
int GveSaveChanges(HWND control, int reserved1, int reserved2);
// The control's in-place frame record (GVInPlaceFrameRecord of gvnetengine.h), which the
// host fills while an object of the control opens and stays active in place; null for a
// window that is no report control.
struct GVInPlaceFrameRecord* GveInPlaceFrameInfo(HWND control);
// Puts the control's OLE objects into design mode (nonzero) or run mode (0); an ActiveX
// control of the report hears the ambient user mode change: 0, negative when the window
// is no report control.
int GveSetDesignMode(HWND control, int on);

// ---- The cells of a report control: rows from 1, columns by number from 1. Each call
// answers GV_ERR_ROW (-1) for a row and GV_ERR_COLUMN (-2) for a column that does not
// exist and GV_ERR_NOT_REPORT (-5) for a window that is no report control.

// The item's text (a null item gives the empty text) cut to `capacity` characters with the
// terminator: its whole length, or a negative code (the buffer then holds the empty text
// when it has room). `reserved1` and `reserved2` are 0.
int32_t GveGetItemString(HWND control, int32_t row, int32_t column, wchar_t* buffer, int32_t capacity,
                         int32_t reserved1, int32_t reserved2);
// The length of the item's text: 0 for an empty or null item, a negative code for none.
int32_t GveGetItemTextLength(HWND control, int32_t row, int32_t column, int32_t reserved1, int32_t reserved2);
// The item as a number: 0 with `*value` set; -6 with `*value` unchanged when the item is
// null or its text is no number; a negative code as above.
int32_t GveGetItemNumber(HWND control, int32_t row, int32_t column, double* value, int32_t reserved1,
                         int32_t reserved2);
// Stores the text converted by the column's type (a null text stores null): 0, -4 when the
// text is no value of the column's type, a negative code as above.
int32_t GveSetItemString(HWND control, int32_t row, int32_t column, const wchar_t* text);
// Stores the number (null stores null): 0, -4 for a column of no number type.
int32_t GveSetItemNumber(HWND control, int32_t row, int32_t column, const double* value);
// Stores the date-time (a KcDateTime; null stores null) by the column's date type: 0, -4 for
// a column of no date or time type.
int32_t GveSetItemDate(HWND control, int32_t row, int32_t column, const void* value);
// Empties the value list (the drop-down entries) of the column: 0, -4 when it has none, a
// negative code as above.
int32_t GveClearValues(HWND control, int32_t column);
// Sets entry `index` (from 1; past the last: appended) of the column's value list to the
// text ("DISPLAY<TAB>DATA", or one text for both): 0, a negative code as above.
int32_t GveSetValue(HWND control, int32_t column, const wchar_t* text, int32_t index);
// The named object under the mouse pointer as "NAME<TAB>ROW" (the row from 1) into `text`
// (cut to `capacity` characters with the terminator; "" over no named object): 1, -5 for a
// window that is no report control.
int32_t GveGetObjectAtPointer(HWND control, wchar_t* text, int32_t capacity);
// The text in the control's cell editor cut to `capacity` characters with the terminator:
// its whole length (0 when nothing is edited), -5 for a window that is no report control.
int32_t GveGetEditText(HWND control, wchar_t* buffer, int32_t capacity);
// Puts the text into the editor of the current cell, as typing it does; message 1338
// (GV_MSG_ACCEPT_TEXT) then accepts or refuses it: 1, -5 for a window that is no report
// control.
int32_t GveSetEditText(HWND control, const wchar_t* text);
// The control's answer to one of its messages (GV_MSG_*); 0 for a window that is no report
// control.
LRESULT GveSendMessage(HWND control, UINT message, WPARAM wParam, LPARAM lParam);
// Moves (`mode` 1) or copies (`mode` 2) rows `first`..`last` of the source's buffer
// `sourceBuffer` (0 the shown rows) before row `beforeRow` of the target's buffer
// `targetBuffer` (0 or past the last row: below it); both controls are drawn again: 1, -1
// for a bad range or row, -3 when the controls' column types differ, -5 for a window that
// is no report control or a mode other than 1 and 2.
int32_t GveMoveOrCopyRows(HWND source, int32_t first, int32_t last, int32_t sourceBuffer, HWND target,
                          int32_t beforeRow, int32_t targetBuffer, int32_t mode);

// Fills the list box with the function templates the engine offers for an expression kind
// (the engine's prototype list of that range, 0 all), each with its argument placeholders
// in parentheses: the number of items added (also in `*count`, which may be null), -1 when
// the window is no list box or the engine cannot be loaded. `pool` and `reserved` are the
// caller's and are not read.
int32_t GveFillFunctionList(void* pool, HWND listBox, int32_t kind, int32_t* count, int32_t reserved);

// The control's report as the engine renders it as an XHTML page, parsed into a new document
// of kxcommon's XML service (`*document`, one reference) with the service it came from
// (`*extra`, one reference, released after the document): 0; -5 when the engine offers no
// rendering (no report control, nothing rendered), -1 when the rendering does not parse.
int32_t GveGetXhtmlDocument(HWND control, struct IKcXmlDocument** document, IUnknown** extra);
