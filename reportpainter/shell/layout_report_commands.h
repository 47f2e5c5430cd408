// The layout view's report-level commands: printing the definition, choosing another
// report to edit, a picture's transparent colour, the rich-text report's find, file and
// message commands, and the close question.
#pragma once

#include <windows.h>

#include <string>

#include "layout/painter_context.h"

// Room of a chosen report name: a file name or "library(entry)".
#define GV_CHOSEN_NAME_ROOM 360

// 1438, 3122: the definition printed when a printer is usable (its answer), else message
// 3727 in a warning box with the context's caption and 0.
int pgvPrintCommand(GvPainterContext* context, HWND owner);

// 1450, 2304, 20012: the zoom dialog sets the canvas's zoom. A host that answers dialogs
// is told of it (kind "zoom", the current percentage) and its answer, a percentage from 1
// to 999, is taken; a host without a user (quiet) cancels it. 1 when a zoom was chosen,
// 0 when the dialog was cancelled.
int pgvZoomCommand(GvPainterContext* context, HWND owner);

// The report chooser: in file mode 1 a report file, else a library entry through the
// library painter's open dialog (kind 25 in the simplified variant, else 1), given back as
// "library(entry)". 1 with the name (at most `room` characters and the terminator), 0
// when nothing was chosen.
int pgvChooseReport(GvPainterContext* context, HWND owner, wchar_t* name, int room);
// The library painter's open dialog for entries of the object kind: 1 with the chosen
// entry's name and library (each at most 259 characters), 0 when nothing was chosen.
int pgvOpenObjectDialog(SyIdeContext* ide, int kind, HWND owner, std::wstring* entry, std::wstring* library);

// 3478: the picture's corner colour becomes its transparent colour and the property list
// hears of "transparentcolor". 1 when the colour was set.
int pgvMakeColorTransparent(GvPainterContext* context, void* gob);

// The rich-text control window of a rich-text report (style 7), or null.
HWND pgvRichTextWindow(GvPainterContext* context);
// 20001, 20002, 20003, 20008: find, find next, find previous and replace (messages 3123 to
// 3126) to the rich-text control; nothing in another style. The control's answer, else 0.
LRESULT pgvRichTextFindCommand(GvPainterContext* context, int command);
// 20025: a file chosen (title 3786, the rich-text document filters 3862) goes to the
// rich-text control as message 3000 with its format: 3 "rtf", 7 "htm" and "html", 8 "doc",
// 1 any other extension. 1 when the control was sent the file.
int pgvRichTextFileCommand(GvPainterContext* context, HWND owner);
// The format code message 3000 takes for a file name, 0 for a name without extension.
int pgvRichTextFileFormat(const wchar_t* path);
// 3130, 3131: message 3065 with the context and its caption to the rich-text control; a
// non-zero answer sets the modified flag and repaints the canvas.
LRESULT pgvRichTextCaptionCommand(GvPainterContext* context);

// 35004 without the close-confirmed flag: 1 when the report must stay open (the save
// question refused it, or an object active in place does not let go), else 0. Tab-order
// mode has been ended by the caller.
int pgvReportMayClose(GvPainterContext* context, HWND viewWindow);
