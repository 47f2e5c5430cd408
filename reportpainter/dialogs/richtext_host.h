// The rich-text host of a rich-text report (style 7): the detail control and, with header
// and footer on, a header and a footer control of the rich-text module (kxrichtextn.dll,
// window class KXRICHTEXT) laid over the canvas, each under its label bar. The canvas's
// window property "RTC" names the active control (the detail control after every creation).
// Without the module no control is made.
#pragma once

#include <windows.h>

#include "gvengine/gve_object.h"
#include "layout/painter_context.h"
#include "layout/report_records.h"

// The bands of the host: detail, header, footer.
#define GV_RTE_DETAIL 0
#define GV_RTE_HEADER 1
#define GV_RTE_FOOTER 2

// The RGB a control shows for a colour of the run time: the system's window, window-text or
// button-face colour for their codes (the window's for transparent), else the RGB itself.
COLORREF pgvRichTextColour(uint32_t colour);
// The context's rich-text settings, or null for a report of another style.
GvRichTextSettings* pgvRichTextSettings(GvPainterContext* context);
// Makes the controls for the settings' current options: with `report` (a load) the band
// texts are read from it first, else the texts the settings keep are shown. 1 when the
// detail control was made.
int pgvCreateRichTextControls(GvPainterContext* context, GveObject* report);
// Destroys the controls (their texts are not kept) and clears the canvas's "RTC".
void pgvDestroyRichTextControls(GvPainterContext* context);
// Places the controls and their label bars over the canvas's client area.
void pgvLayoutRichTextBands(GvPainterContext* context);
// The control of a band, or null.
HWND pgvRichTextControl(GvPainterContext* context, int band);
// A control's whole rich text as a pool text of the context (empty for none), or null
// without a control.
wchar_t* pgvRichTextControlText(GvPainterContext* context, HWND control);
// The band a canvas point (client pixels) falls in: GV_RTE_DETAIL..GV_RTE_FOOTER, -1 for none.
int pgvRichTextBandAt(GvPainterContext* context, POINT point);
// Makes a band's control the active one (the canvas's "RTC"): 1 when it has one.
int pgvActivateRichTextControl(GvPainterContext* context, int band);

extern "C" {
// Switches header and footer on (nonzero) or off. With the current setting nothing changes
// and the setting comes back; else every control's text is kept in the settings, the
// controls are made again with the new setting and the result is nonzero when they were.
int32_t __stdcall PGV_RTE_UpdateHeaderFooter(GvPainterContext* painter, int32_t flag);
}
