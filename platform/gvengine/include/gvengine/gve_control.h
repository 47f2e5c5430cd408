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
