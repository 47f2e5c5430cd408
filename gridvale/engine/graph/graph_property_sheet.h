// The run-time property sheet of a graph: five pages over a working copy of the graph,
// prepared and released again without a window being opened.
#pragma once

#include <windows.h>
#include <prsht.h>

#include <stdint.h>

#include "gvnetengine/gvnetengine.h"

class QFCPPSTRING;

constexpr int BGR_SHEET_PAGES = 5;

// A page's record, its description's parameter: the working copy, the sheet's context
// and the page index (the text page: the start code when it lies in 4-12).
struct BGRSHEETPAGE {
  BGRGRAPH* copy;
  const BGRSHEETGRAPH* context;
  int32_t index;
};

// The prepared sheet: the page descriptions (40 bytes each as they are given), their
// records, the titles in the working copy's pool, the start page and its title.
struct BGRSHEET {
  PROPSHEETPAGEW pages[BGR_SHEET_PAGES];
  BGRSHEETPAGE records[BGR_SHEET_PAGES];
  QFCPPSTRING* titles[BGR_SHEET_PAGES];
  int32_t startPage;
  const wchar_t* startTitle;
};

// Fills the sheet for the working copy and the start code: 0, or -1 when a title could
// not be made (the titles made so far destroyed).
int32_t bgrPrepareGraphSheet(BGRGRAPH* copy, const BGRSHEETGRAPH* context, int32_t startCode, BGRSHEET* sheet);
// Destroys the sheet's titles.
void bgrReleaseGraphSheet(BGRSHEET* sheet);

extern "C" int32_t GV_STDCALL bgrGraphPropertySheet(int32_t ignored, int32_t startPage, const BGRSHEETGRAPH* graph);
