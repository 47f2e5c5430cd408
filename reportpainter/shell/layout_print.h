// Printing the report's definition from the painter: the layout as the canvas shows it,
// then a text listing of the report's data source, columns, computed fields, graphs and
// buttons, every page under a header naming the report, its library, the page and the
// date, with a small modeless dialog whose Cancel stops the print.
#pragma once

#include <windows.h>

#include <string>

#include "layout/painter_context.h"

// What one print of a definition works with.
struct GvPrintJob {
  GvPainterContext* painter = nullptr;
  int pageWidth = 0, pageHeight = 0;
  int lineHeight = 1, linesPerPage = 1;
  int page = 1;
  HDC dc = nullptr;
  HWND abortWindow = nullptr;
  std::wstring library, entry;  // both empty when the painter shows no library entry
  std::wstring date, time;
};

// 1 when a default printer is set up.
int pgvPrinterAvailable();
// The default printer's device context, or null.
HDC pgvDefaultPrinterDC();

// Prints the definition on the default printer with the abort dialog (3425) over the
// painter's frame: 0 when no default printer is set up or its device context cannot be
// made, else 1 (also when the print was stopped or failed).
int pgvPrintDefinition(GvPainterContext* context);
// The print of a started document: the layout (page 1) and the listing pages. 0 when
// done, 1 when stopped.
int pgvPrintDefinitionPages(GvPainterContext* context, HDC dc, HWND abortWindow);
// Fills the job's measures from the device's font and page and its names and date.
void pgvFillPrintJob(GvPrintJob* job, GvPainterContext* context, HDC dc, HWND abortWindow);
// Draws the header of the job's page: the y below its three lines.
int PGV_PrintHeaderProc(GvPrintJob* job);
// The listing of the report's definition, lines ending with a line feed.
std::wstring pgvBuildDefinitionListing(GvPainterContext* context);
// The lines of a code table ("display\tvalue/...", "//" a "/" of a text) as the listing
// writes them, for a check box (`checkBox`) or another edit style.
std::wstring pgvFormatCodedValues(const wchar_t* values, bool checkBox);
// Prints the listing page by page under the header. 0 when done, 1 when stopped.
int pgvPrintListingPages(const wchar_t* text, GvPrintJob* job, HDC dc);
// How many characters of the line (of `length`) are printed on one line of a page
// `width` wide, each prefix measured by `measure`; `next` is where the following line
// starts (past a white space the line broke at). At least one character.
size_t pgvListingLineFit(const wchar_t* line, size_t length, int width, int (*measure)(void*, const wchar_t*, size_t),
                         void* data, size_t* next);

// The abort dialog's procedure: the caption is the text passed, Close greyed, Cancel
// destroys the dialog.
INT_PTR CALLBACK PGV_PrtAbortDlg(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
