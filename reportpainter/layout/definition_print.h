// Printing the report's definition: the layout as the painter shows it (page 1) and a text
// listing of the report's definition on the pages after it, every page under a header
// naming the report, its library, the page and the date, with a small modeless dialog
// whose Cancel stops the print; the default printer and its paper lists.
#pragma once

#include <windows.h>

#include <stdint.h>

#include <string>

#include "kxcommon/kc_list.h"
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

// An entry of the paper size and paper source lists.
struct GvPaperEntry {
  wchar_t name[65];
  uint16_t code;
};

// 1 when a default printer is set up.
int pgvPrinterAvailable();
// The default printer's device context, or null.
HDC pgvDefaultPrinterDC();
// The file the painter's print jobs write to in place of the printer's port, or null for
// the port (set with PGV_SetPrintOutput).
const wchar_t* pgvPrintOutput();

// The print of a started document: the layout (page 1, `kxDrawPrint` with the header) and
// the listing pages. 0 when done, 1 when stopped (the abort window went, a page failed).
int pgvPrintDefinitionJob(GvPainterContext* context, HDC dc, HWND abortWindow);
// Fills the job's measures from the device's font and page and its names and date.
void pgvFillPrintJob(GvPrintJob* job, GvPainterContext* context, HDC dc, HWND abortWindow);
// Draws the header of the job's page: the y below its three lines.
extern "C" int __stdcall PGV_PrintHeaderProc(GvPrintJob* job);
// The listing of the report's definition, lines ending with a line feed.
std::wstring pgvBuildDefinitionListing(GvPainterContext* context);
// The lines of a code table ("display\tvalue/...", "//" a "/" of a text) as the listing
// writes them, for a check box (`checkBox`) or another edit style.
std::wstring pgvFormatCodedValues(const wchar_t* values, bool checkBox);
// Prints the listing page by page under the header. 0 when done, 1 when stopped. A page
// too short for its header still takes one line, and a line one character.
int pgvPrintListingPages(const wchar_t* text, GvPrintJob* job, HDC dc);
// How many characters of the line (of `length`) are printed on one line of a page
// `width` wide, each prefix measured by `measure`; `next` is where the following line
// starts (past a white space the line broke at). At least one character.
size_t pgvListingLineFit(const wchar_t* line, size_t length, int width, int (*measure)(void*, const wchar_t*, size_t),
                         void* data, size_t* next);

// The abort dialog's procedure: the caption is the text passed, Close greyed, Cancel
// destroys the dialog.
extern "C" INT_PTR CALLBACK PGV_PrtAbortDlg(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);

// The paper sizes ("Default" with code 0, then the default printer's papers by name) and
// the paper sources ("Default", then its bins); lists of GvPaperEntry in the pool.
KCLIST pgvPaperSizeList(KCPOOL pool, KCSUBPOOL sub);
KCLIST pgvPaperSourceList(KCPOOL pool, KCSUBPOOL sub);
