// Save as PDF: the method the report's PDF settings choose, the native request filled
// from them, the PDF in memory and a single graph of a report as a PDF.
//
// This platform has neither the PostScript distiller nor the Java formatter that the
// distill (0) and XSL-FO (1) methods need, so every method ends on the native pages
// (layout/native_pdf.cpp); no printer is ever installed and no driver file copied.
#pragma once

#include <stdint.h>

#include <string>

class GVGridvale;
struct GVInstance;
struct GVPdfRenderRequest;

// The methods of the PDF settings.
enum : int32_t { GV_PDF_METHOD_DISTILL = 0, GV_PDF_METHOD_XSLFO = 1, GV_PDF_METHOD_NATIVE = 2 };

class GVPDFSaver {
 public:
  explicit GVPDFSaver(GVGridvale* report) : report_(report) {}

  // The PDF file: 0 when it is written, -1 when not (the reason is the report's export
  // message).
  int32_t SaveAsPDF(const wchar_t* path);
  // The PDF in memory: 1 with a KcNew block (the caller's) and its length, else -1 and
  // both null.
  int32_t SaveToBuffer(void** block, int32_t* length);
  // The method the settings give (distill without PDF settings), native whatever they
  // say when "NativePDF_Valid" of section "Gridvale" is 1.
  int32_t Method() const;
  // The request for `path` from the PDF settings: page, standard, image format,
  // passwords (the list's own texts) and the permission mask of the restrictions.
  void FillNativeRequest(GVPdfRenderRequest* request, const wchar_t* path) const;
  // The page of the native PDF in points (1/72 inch); 1.
  int32_t PageSize(int32_t* width, int32_t* height) const;

 private:
  // The instance whose PDF settings count: a crosstab's source when it has one.
  GVInstance* SettingsInstance() const;

  GVGridvale* report_;
};

// The report's graph `graphName` alone as a PDF: a copy of the report with every other
// object hidden is saved. The save's result (0, or -1 and the reason as the report's
// export message).
int32_t gvSaveGraphAsPDF(GVInstance* instance, const wchar_t* graphName, const wchar_t* path);
