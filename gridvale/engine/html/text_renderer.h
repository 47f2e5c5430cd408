// The text renderer framework: the abstract renderer every text output of a report
// (HTML in its layouts, plain text, XHTML, XSL-FO) derives from, the per-band region,
// and the layout driver that walks bands and rows and calls the renderer's
// operations in one fixed order, the same for every format.
#pragma once

#include <stdint.h>

#include "kxcommon/kc_textbuf.h"

struct GVInstance;
struct GVBandRecord;

// The row a band renderer is asked to render for a page break (section flag 0).
constexpr int32_t GV_TEXT_PAGE_BREAK_ROW = -99999;
// The end row given to every region other than the detail's.
constexpr int32_t GV_TEXT_NO_END_ROW = 2147483647;

// One band's writer for one run of the driver. Rows are 0-based.
class GVTextRegion {
 public:
  virtual ~GVTextRegion() = default;  // 1
  // Writes the band for `row`; a detail region may consume rows up to `endRow`
  // (exclusive); other regions get GV_TEXT_NO_END_ROW.
  virtual void RenderRows(int32_t row, int section, int32_t endRow) = 0;  // 2
};

// The abstract renderer, its operations in slot order. Rows are 0-based; a section
// flag of 1 means the section before or after the detail rows, 0 one detail row.
class GVTextRenderer {
 public:
  virtual ~GVTextRenderer() = default;                 // 1
  virtual void BeginReport(GVInstance* instance) = 0;  // 2
  // Rows to render: first, end (exclusive), rows per detail band.
  virtual void GetRowRange(int32_t* first, int32_t* end, int32_t* step) = 0;  // 3
  virtual void BeginDocument() = 0;                                           // 4
  virtual void BeginRow(int32_t row, int section) = 0;                        // 5
  virtual void EndRow(int32_t row, int section) = 0;                          // 6
  // Nonzero: the driver renders the background band first / the foreground last.
  virtual int WantsBackground() { return 0; }  // 7
  virtual int WantsForeground() { return 0; }  // 8
  // The driver does not ask; absolute-position renderers answer their argument.
  virtual int WantsLayerBands() { return 1; }  // 9
  // Attributes of a band's region element (the HTML family).
  virtual void WriteRegionAttributes(GVTextBuffer* buffer, GVBandRecord* band) = 0;  // 10
  // One band for one row; GV_TEXT_PAGE_BREAK_ROW with section 0 asks for a page break.
  virtual void RenderBand(GVBandRecord* band, int32_t row, int section) = 0;  // 11
  virtual GVTextRegion* CreateRegion(GVBandRecord* band) = 0;                 // 12
  // Finishes the document and hands its text to the output the driver was given
  // (a renderer that writes a file of its own may be given none).
  virtual void EndDocument(GVTextBuffer* output) = 0;  // 13
  // After BeginRow of each detail row.
  virtual void PrepareRow() {}  // 14
};

// The renderer and the instance it renders; the driver runs on it.
struct GVTextRendererPair {
  GVTextRenderer* renderer;
  GVInstance* instance;
};

// The band-and-row walk over the report. The renderer stays the caller's; the
// regions live for one run.
class GVTextLayoutDriver {
 public:
  explicit GVTextLayoutDriver(const GVTextRendererPair& pair) : pair_(pair) {}
  // `summarySection` is the section flag given to RenderBand for the summary and
  // footer bands (1 for the plain-text file, 0 for web pages).
  void Run(GVTextBuffer* output, int summarySection);

 private:
  GVTextRendererPair pair_;
};
