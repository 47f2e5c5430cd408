// The report's paint entry point (gvPaintReport), the forwarders to its scroll
// manager, and the companions of the report object's paint forwarders
// (model/gridvale.h): the text measuring every painter uses and the device-context
// helpers of a paint.
#pragma once

#include <windows.h>

#include <stdint.h>

#include "kxcommon/kc_pool.h"

class GVGridvale;
struct GVInstanceBackground;
struct GVPaintContext;

// The report's scroll manager's operations; 0 or nothing without one.
void gvUpdateScrollBars(GVGridvale* report);
int32_t gvScrollToRow(GVGridvale* report, int32_t row);
// 1316-1319, 1324 and 1326 run the scroll manager's single commands; others 0.
int32_t gvScrollCommand(GVGridvale* report, int32_t message);

// Paints the report into the context: the paint service's visitor visits every band
// and object, with the previous target put back afterwards (passes nest). Nothing
// without a paint service.
void gvPaintReport(GVGridvale* report, GVPaintContext* paint);

// Sets MM_TEXT on the context; the previous mapping mode.
int gvSetTextMapMode(HDC dc);
// The line height of the selected font: tmHeight + tmExternalLeading.
int gvLineHeight(HDC dc);
// The extent of `text` (null: 0 x 0) in the selected font. A text of several lines
// split at carriage returns is as wide as its widest line and as high as its tallest
// line times the number of lines. With `accelerator` set, a text of 2 to 255
// characters is measured without its accelerator marks ("&&" counts as one "&",
// any other "&" is dropped).
void gvMeasureText(HDC dc, const wchar_t* text, SIZE* size, int accelerator);

// Loads the background's picture once: only when it names a non-empty file and none
// is loaded yet. A picture that does not load leaves the background without one.
void gvLoadBackgroundPicture(GVInstanceBackground* background, KCPOOL pool, KCSUBPOOL subPool, HDC dc,
                             wchar_t** libraryList);
