// The printer device context of a report: the printer its print settings name (a
// key of the "devices" profile section) or the default printer, a device mode with
// the report's orientation, paper, bin, copies, quality, colour, duplex and scale,
// and the page margins in the pixels of a given context less its unprintable border.
//
// The print service's operations (layout/print_service.h) are these over its report's
// instance, and gvReportPrinterDC goes through the service. The names of the printer last used are
// kept in the instance (printerDriver, printerDevice, printerPort) until the job
// frees them with gvFreePrinterNames.
#pragma once

#include <windows.h>

#include <stdint.h>

struct GVInstance;

// Makes the printer context from the settings; with `allowPrompt` the driver's own
// dialog may be shown (orientation 3, or the prompt mode bit), never when the
// instance has no print user interface. Null when there is no such printer. The
// caller deletes the context (DeleteDC).
HDC gvCreatePrinterDC(GVInstance* instance, int allowPrompt);

// The report's device mode for the printer named in printerDevice, from the driver's
// defaults with the settings applied, allocated from the instance's pool; null when
// the defaults serve (no setting given, no prompt) or the driver refused. With
// `driverDefaults` a second pool block gets the driver's defaults as read before any
// setting was applied. The caller frees both with KcPoolFree into the instance pool.
DEVMODEW* gvBuildDevMode(GVInstance* instance, int allowPrompt, DEVMODEW** driverDefaults);

// The paper length a label report on continuous paper asks for: its label rows with
// their gaps and the top and bottom margins, in tenths of a millimetre.
int64_t gvLabelPaperLength(GVInstance* instance);

// The unprintable border of a device context, in its pixels.
struct GVPrintBorder {
  int32_t left, top, right, bottom;
};
GVPrintBorder gvPrintableBorder(HDC dc);

// Sets printMarginPixels for a context whose page is `height` x `width` pixels: the
// settings' margins in the printer's pixels less the unprintable border; margins that
// meet or cross the page are dropped in pairs.
void gvComputeMargins(GVInstance* instance, HDC dc, int32_t height, int32_t width);
// The same with the border given (the arithmetic alone).
void gvComputeMarginsWith(GVInstance* instance, const GVPrintBorder& border, int32_t height, int32_t width);

// The report's printer context, else the first installed printer that gives one,
// else null. `noPrinter` (may be null) is set to 1 when the report's own printer
// gave none, else 0.
HDC gvAnyPrinterDC(GVInstance* instance, int* noPrinter);

// Frees the kept printer names (printerDriver, printerDevice, printerPort).
void gvFreePrinterNames(GVInstance* instance);
