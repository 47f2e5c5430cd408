// The run window: a frame of its own showing one report run with live data; its window
// procedure turns menu, toolbar and frame messages into run operations.
#pragma once

#include <windows.h>

#include <stdint.h>

#include <string>
#include <vector>

#include "shell/report_run.h"

// PGVT_Create and its modes: gvdesign/gvdesign.h.
extern "C" {
LRESULT CALLBACK PGVT_MainWnd(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
int __stdcall KXGVT_Init(HINSTANCE instance);
// The run of a run window (its frame window or its sheet), or null.
GvReportRun* __stdcall PGVT_RunOfWindow(HWND window);
}

GvReportRun* pgvtRunOfWindow(HWND window);

// WM_INITMENU of a rich-text report's run (processing 7): the states of `menu`'s items.
void pgvtInitMenuRichText(GvReportRun* run, HMENU menu);

// The frame kind a mode gives (request flags `flags`).
uint16_t pgvtFrameKind(uint32_t mode, uint32_t flags);
// The frame kind and flags of the last run window opened.
uint16_t pgvtCurrentFrameKind();
uint16_t pgvtCurrentFrameFlags();
// The buttons of toolbar `list` for a frame kind and frame flags (65535 a separator).
std::vector<uint16_t> pgvtToolbarButtons(int list, uint16_t frameKind, uint16_t frameFlags);

// The mail service: there is none here, so nothing can be sent; each file handed over is
// recorded (its path) and the answer is 0.
int pgvtCanSendMail();
int pgvtSendMailFile(GvReportRun* run, const wchar_t* path);
const std::vector<std::wstring>& pgvtMailedFiles();

// Find (the run window's and the views' Find, Find Next, Find Previous): 0, -1 for an
// unknown mode.
extern "C" int __stdcall gvFindIt(HWND owner, GvFindState* find);
// The find expression for a column and a typed text: character columns compare the
// quoted text (upper-cased on both sides without match case), others take the text as
// typed. A text that begins with a quote is used as typed, else it is quoted with the
// engine's escapes.
std::wstring pgvtFindExpression(const std::wstring& column, bool characterColumn, bool matchCase,
                                const std::wstring& text);
// The rows a find searches: from, to; false when there is nothing to search.
bool pgvtFindRange(int direction, long current, long count, long* from, long* to);
// The zoom dialog's radio button for a zoom and the number it shows.
int pgvtZoomButton(int zoom);
int pgvtZoomShown(int zoom);
// A page-range text with only digits, commas, hyphens and blanks kept.
std::wstring pgvtPageRange(const std::wstring& text);

int pgvtZoomDialog(HWND owner, HWND control, int whichZoom, SyIdeContext* ide);
int pgvtDescribeRows(HWND owner, HWND control, SyIdeContext* ide);
int pgvtPrintDialog(GvReportRun* run);
// The band choice of rich-text header and footer editing over `owner`: `header` (1 the
// header, 0 the footer) is the choice shown and then the one made. 1 when confirmed, 0
// when cancelled, -1 when the dialog could not be made.
int pgvtHeadFootDialog(HWND owner, int32_t* header);
INT_PTR CALLBACK pgvtHeadFootProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

extern "C" {
INT_PTR CALLBACK PGVT_Find_Proc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK PGVT_Zoom_Proc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK PGVT_AboutRows_Proc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK PGVT_Print_Proc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
}
