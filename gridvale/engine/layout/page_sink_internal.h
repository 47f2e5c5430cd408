// Pages of the print job that go elsewhere than to a printer's document: the job lays
// the report out on a reference context for pages of the sink's size, and draws each
// page into the context the sink gives for it.
#pragma once

#include <windows.h>

#include <stdint.h>

class GVPrintService;

class GVPageSink {
 public:
  // The page in pixels of the reference context.
  virtual int PageWidth() const = 0;
  virtual int PageHeight() const = 0;
  // The context the next page is drawn into; null ends the run.
  virtual HDC BeginPage() = 0;
  // The page is drawn: 1 to go on, any other answer ends the run.
  virtual int EndPage() = 0;
  // The thread's messages between pages and sheets.
  virtual void PumpMessages() = 0;

 protected:
  ~GVPageSink() = default;
};

// The print job's steps with the pages going to `sink`: laid out on `reference` (the
// caller's, which it releases), one pass whatever the copies, no document, cancel
// dialog or abort procedure; a rich-text report's control draws its own pages into the
// sink's. GV_PRINT_DONE, or GV_PRINT_FAILED (a refused page, a cancel, a job already
// running).
intptr_t gvPrintJobToSink(GVPrintService* service, HDC reference, GVPageSink* sink);
