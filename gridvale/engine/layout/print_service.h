// The print service: one per report object. All printing, print preview and the
// printer-dependent page geometry of a report go through it.
//
// The job (layout/print_job.cpp) takes a printer device context (made from the print
// settings, chosen in the print dialog, or handed in), lays the report out at the
// printer's resolution and draws it page by page, pumping the thread's messages
// between pages so that the host stays responsive and the user can cancel. The
// printer context and margins (layout/printer_dc.cpp) and the print dialog and
// preview (layout/print_preview.cpp, control/print_dialog.cpp) are operations of the
// same service with their bodies beside their own code.
#pragma once

#include <windows.h>

#include <stdint.h>

#include <string>

#include "layout/page_range.h"
#include "gvnetengine/gvnetengine.h"

class GVGridvale;
struct GVInstance;
struct GVPaintContext;

// Results of a job.
enum : int32_t {
  GV_PRINT_DONE = 0,
  GV_PRINT_FAILED = -1,  // cancelled, failed or refused
};

// The bits in the instance's event mask of the events the job sends to the host
// (GV_NOTIFY_PRINT_START, _PAGE and _END).
enum : uint32_t {
  GV_MASKA_PRINT_START = 0x100,
  GV_MASKA_PRINT_PAGE = 0x200,
  GV_MASKA_PRINT_END = 0x800,
};

// What the native PDF pages are made from (64 bytes, zeroed by the caller).
struct GVPdfRenderRequest {
  const wchar_t* fileName;   // the PDF file (null or empty with toMemory)
  int32_t usePrintSettings;  // 1: the page size of the report's printer settings
  int32_t paperCode;         // 1 A1, 2 A2, 3 A3, 5 letter, 6 legal, any other A4
  int32_t orientation;       // 0 the report's or the printer's, 1 landscape, 2 portrait
  int32_t pdfStandard;       // 1-5: the writer's "PDFStandard"
  int32_t imageFormat;       // 1 jpg, 2 png, 3 gif, other bmp
  int32_t reserved1;
  int32_t handedInMark;  // nonzero: as a context handed in to the job
  int32_t reserved2;
  const wchar_t* masterPassword;  // or null
  int32_t permissions;            // the restriction mask, 0 none
  const wchar_t* userPassword;    // or null
  int32_t toMemory;               // nonzero: the PDF comes back in outBuffer
  void* outBuffer;                // with toMemory: a KcNew block, the caller's
  int32_t outLength;
  int32_t noPrinter;  // out: 1 when the report's printer gave no context
};
static_assert(sizeof(void*) != 4 || sizeof(GVPdfRenderRequest) == 64, "the render request is 64 bytes");

class GVPrintService {
 public:
  explicit GVPrintService(GVGridvale* report) : report_(report) {}
  ~GVPrintService() = default;
  GVPrintService(const GVPrintService&) = delete;
  GVPrintService& operator=(const GVPrintService&) = delete;

  GVGridvale* Report() const { return report_; }

  // --- the print job (layout/print_job.cpp) ---
  // Prints the report. `showCancelDialog` shows the modeless cancel dialog for a
  // context the job makes; `dc` is a context handed in (the job neither starts nor
  // ends a document on it), or null; `usePrintDialog` makes the context through the
  // print dialog instead of from the settings. GV_PRINT_DONE, or GV_PRINT_FAILED (also
  // when no page was sent); for a rich-text report the prepared context itself.
  intptr_t PrintJob(int showCancelDialog, HDC dc, int usePrintDialog);
  // The print settings' page range as spans (gvParsePageRange): 1 when the whole
  // text parsed, else 0 with the spans before the fault. The list is the caller's
  // (delete[]); null when there are none.
  int ParsePageRanges(int32_t* count, GVPageSpan** list) const;

  // --- the printer device context and margins (layout/printer_dc.cpp) ---
  // A printer context for the print settings, or null; the caller deletes it.
  HDC CreatePrinterDC(int allowPrompt);
  // The report's device mode from the instance pool, or null when none is needed or
  // the driver refused it; with `driverDefaults` also a copy of the driver's own
  // defaults as read before the settings were applied. Both are freed into the pool.
  DEVMODEW* BuildDevMode(int allowPrompt, DEVMODEW** driverDefaults);
  // The print margins of the settings in the context's pixels, less its unprintable
  // border, into the instance's printMarginPixels.
  void ComputeMargins(HDC dc, int pageHeight, int pageWidth);
  // The report's printer context, else the first installed printer's; null when
  // there is none. `noPrinter` (when given) is set to 1 when the report's own
  // printer gave none.
  HDC AnyPrinterDC(int* noPrinter);

  // --- native PDF pages (layout/native_pdf.cpp) ---
  // Every page of the report, as the job draws it, into an enhanced metafile handed to
  // the PDF writer. A file: 0 when it is written, -1 when not. In memory: 1 with the
  // block in the request, -1 without. The reason of a failure is the report's export
  // message.
  int32_t PrintToNativePDF(GVPdfRenderRequest* request);
  // The paper of a request code in the context's pixels, turned for the orientation
  // (1 landscape, 2 portrait, 0 the report's, else the printer's); 1.
  int PdfPageSize(int32_t* width, int32_t* height, HDC dc, int paperCode, int orientation);
  // The portrait paper of a request code in the context's pixels.
  static void StandardPaperPixels(int32_t* width, int32_t* height, HDC dc, int paperCode);
  // The page of the printer settings at the reference context's resolution (orientation
  // 1 portrait, 2 landscape, 0 the printer's); 1.
  int PrinterPageSize(int32_t* width, int32_t* height, HDC reference, int paperCode, int orientation);
  // The document information: the print document name (else "Gridvale"), the user as
  // author, no subject or keywords; each buffer of `capacity` characters.
  void PdfDocumentInfo(wchar_t* title, wchar_t* author, wchar_t* subject, wchar_t* keywords, int capacity);
  // ".pdf" appended to a name whose last part has no dot.
  static void EnsurePdfExtension(std::wstring* name);

  // --- the print dialog and print preview (layout/print_requests.cpp,
  // layout/print_preview.cpp) ---
  // The context chosen in the print dialog, null when it was cancelled.
  HDC RunPrintDialog();
  void UpdatePreviewLayout();
  void FitPreviewZoom();
  void DrawPreviewPage(GVPaintContext* paint);
  int RulerTickLength(int rulerSize, int index, int metric);
  void DrawMarginMarker(GVPaintContext* paint, int position, int horizontal, int offset);
  void BeginMarginDrag(int x, int y);
  void TrackMarginLine(int x, int y);
  void ApplyMarginDrag(int x, int y);

 private:
  GVGridvale* report_;
};

// The report's printer context through its print service (null without one;
// layout/printer_dc.cpp).
HDC gvReportPrinterDC(GVGridvale* report, int allowPrompt);

// The native PDF pages of a report (a window-less one through a proxy); -1 without a
// print service.
int32_t gvPrintToNativePDF(GVGridvale* report, GVPdfRenderRequest* request);

// --- the module's print globals: one job's cancel state for all instances ---
// 1 once the running (or last) job was cancelled; cleared when a job starts.
int gvPrintCancelled();
void gvSetPrintCancelled(int cancelled);
// The cancel dialog of the running job, or null.
HWND gvPrintCancelDialog();
// Runs the thread's pending messages (the cancel dialog's through its dialog
// handling): 1 while the job may go on, 0 once it is cancelled. A WM_QUIT cancels the
// job and is posted again for the host's own loop.
int gvPrintPumpMessages();
// The abort procedure of a job's own context.
BOOL CALLBACK gvPrintAbortProc(HDC dc, int error);
// The cancel dialog's window is gone: the job forgets it.
void gvForgetPrintCancelDialog();

// The report's print job through its print service (GV_PRINT_FAILED without one).
intptr_t gvPrintJob(GVGridvale* report, int showCancelDialog, HDC dc, int usePrintDialog);
// 1 when a running job is now cancelled, -1 when the report is not printing, 0 without
// a print service.
int gvCancelPrint(GVGridvale* report);

// --- the print entry points (layout/print_entries.cpp) ---
// gvPrint: the job with a context from the settings. gvPrintEx: the print dialog when
// the instance allows dialogs and the settings ask for a prompt, else as gvPrint; a
// window-less report prints through a proxy. Both: -1 for a nested child, an unknown
// instance or one without a print service, else the job's result (never 0 when no page
// was sent). `options` is reserved (null).
int32_t gvPrint(GVInstance* instance, int showCancelDialog, void* options);
int32_t gvPrintEx(GVInstance* instance, int showCancelDialog, void* options);
// 1 unless the instance lays out for a printer; then the smaller of the printer's two
// scale ratios over the screen.
long double gvPrintScaleFactor(GVGridvale* report);
