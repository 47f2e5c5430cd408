// The print specifications page (template 3432 "Print Specifications"): the report's
// document name, margins, orientation, paper size and source, the prompt before printing,
// the preview's Print and Print Preview buttons and the newspaper columns, read from the
// painter's print settings and written back by its update.
#pragma once

#include <windows.h>

#include <stdint.h>

#include <string>

#include "dialogs/property_page.h"
#include "layout/painter_context.h"

// The page record: the common head and where the page finds the report's units (null: the
// painter's own).
typedef struct GvPrintSpecPage {
  GvPropertyPage head;
  const int16_t* units;
} GvPrintSpecPage;

// A length in thousandths (units 2 and 3) as the page shows it: "%d%s%3.3d" with the
// Windows decimal separator; other units as a plain integer.
std::wstring pgvPrintLengthText(int32_t value, int units);
// A length typed on the page: for units 2 and 3 the locale's number (at most 12 characters)
// in thousandths, rounded half away from zero at the ten-thousandth and cut; otherwise a
// decimal integer. 0 for what is no number.
int32_t pgvPrintLengthValue(const std::wstring& text, int units);

extern "C" INT_PTR CALLBACK PGV_QFXpspecDlgProc(HWND page, UINT message, WPARAM wparam, LPARAM lparam);
// Copies the page's print settings into the painter. 1 when the record had page data.
extern "C" int32_t __stdcall pgvInvokePrintSpecUpdate(GvPrintSpecPage* page);
// A sheet of the page over the painter's print settings: 1 when applied, else 0.
extern "C" int32_t __stdcall pgvPrintSpecSheet(GvPainterContext* painter);
