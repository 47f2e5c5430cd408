// The report's output facade (model/output_facade.h has its interface and requests):
// each report object's one, made through the output requests the files folder installs.
#pragma once

#include <stdint.h>

#include "kxcommon/kc_pool.h"
#include "kxcommon/kc_textbuf.h"
#include "model/gridvale.h"
#include "model/output_facade.h"

class GVSaveAsRequest;

class GVGridvaleRenderer : public IGVGridvaleRenderer {
 public:
  explicit GVGridvaleRenderer(GVGridvale* report) : report_(report) {}
  ~GVGridvaleRenderer() override = default;

  int32_t GenerateXHTML(void** document, void** secondDocument) override;
  int32_t SaveAs(GVSaveAsRecord* request) override;
  int32_t PDFPageSize(GVSaveAsRecord* request) override;
  wchar_t* GenerateHTML(KCPOOL pool, KCSUBPOOL subPool, const wchar_t* nestedName) override;
  void GenerateHTMLDefault(int omitTitle, int notWebPage, KCPOOL pool, KCSUBPOOL subPool, wchar_t** text,
                           uint32_t* length, uint32_t* capacity, wchar_t** second, uint32_t* secondLength,
                           uint32_t* secondCapacity) override;
  int32_t GenerateHTMLParts(wchar_t** page, wchar_t** second, const wchar_t* postTarget, int32_t firstRow,
                            int32_t lastRow, int32_t firstColumn, int32_t lastColumn) override;
  void GenerateXHTMLText(int mode, KCPOOL pool, KCSUBPOOL subPool, void* unused1, void* unused2, void* unused3,
                         wchar_t** text, uint32_t* length, uint32_t* capacity) override;
  void GenerateXML(KCPOOL pool, KCSUBPOOL subPool, wchar_t** text, uint32_t* length, uint32_t* capacity) override;
  void GenerateDTD(KCPOOL pool, KCSUBPOOL subPool, wchar_t** text, uint32_t* length, uint32_t* capacity) override;
  void GenerateXSD(KCPOOL pool, KCSUBPOOL subPool, wchar_t** text, uint32_t* length, uint32_t* capacity) override;
  void GenerateXSLFO(KCPOOL pool, KCSUBPOOL subPool, wchar_t** text, uint32_t* length, uint32_t* capacity) override;
  int32_t LoadRowsFromValues(const GVValueArrayRequest* request) override;
  int32_t GenerateTextMode2(const wchar_t* fileName, const wchar_t* separator, const wchar_t* quote,
                            const wchar_t* lineEnd, int keepLineBreaks) override;
  int32_t GenerateText(const wchar_t* fileName, const wchar_t* separator, const wchar_t* quote, const wchar_t* lineEnd,
                       int keepLineBreaks, int encoding) override;
  int16_t ApplyWebContext(const wchar_t* action, const wchar_t* context) override;
  int32_t ImportFile(const GVImportRequest* request) override;
  // The import of the file the user chooses in the import dialog: its result, or
  // GV_OUTPUT_CANCELLED when the user cancels or the report may not ask. A `proposal`
  // (a request with a negative flag word) gives the part of the source and, in the
  // negated flags, the format; without one the whole file is read by its extension.
  int32_t ImportChosenFile(const GVImportRequest* proposal);

  void RenderHTMLPage(int omitTitle, int notWebPage, KCPOOL pool, KCSUBPOOL subPool, wchar_t** text, uint32_t* length,
                      uint32_t* capacity, wchar_t** second, uint32_t* secondLength, uint32_t* secondCapacity,
                      int* wroteToBuffer, GVTextBuffer* buffer) override;
  // Save-as types 13 (placeable metafile) and 21 (enhanced metafile).
  int32_t SaveAsPicture(const wchar_t* fileName, int type);
  // Types 14 (no wrapper) and 16 (with "<HTML>" and "<BODY>").
  int32_t SaveAsHTMLFile(const wchar_t* fileName, int wrapper);
  // Type 17: the XML file, and its external schema or DTD beside it.
  int32_t SaveAsXMLFile(const wchar_t* fileName);
  int32_t SaveAsXSLFOFile(const wchar_t* fileName);  // type 18: the XSL-FO document in UTF-16
  // Save as text (files/saveas): types 2, -2 and outside 1-23.
  int32_t SaveAsEncoded(GVSaveAsRecord* request, int32_t encoding) override;
  // The save-as dialog's save: the user chooses the file, type and encoding (the
  // request's type and flags are proposed, its name is not read), the rows are written
  // there and the choice comes back in `request`; a cancel (or a report that may not ask)
  // gives -1 and leaves `request`.
  int32_t SaveAsChosen(GVSaveAsRecord* request);
  // The rows written to a completed target, by its type.
  int32_t WriteSaveAs(GVSaveAsRequest* request);
  int CompleteSaveAsTarget(GVSaveAsRequest* request);
  int32_t SaveAsText(GVSaveAsRequest* request);
  int32_t SaveAsExcel(GVSaveAsRequest* request);  // spreadsheet (files/saveas): type 1, the BIFF2 worksheet
  int32_t SaveAsWorkbook(GVSaveAsRequest* request, int mode);  // spreadsheet: types 22 and 23, refused here
  int32_t SaveAsDataFile(GVSaveAsRequest* request);  // spreadsheet: the data-file writer path, types 3-11, 15, 20

  GVGridvale* Report() const { return report_; }

 private:
  GVGridvale* report_;
  int32_t saveEncoding_ = -1;  // the encoding of the save-as running now (KC_SAVE_NO_ENCODING)
};

// The facade of a report object; null when memory ran out.
GVGridvaleRenderer* gvCreateGridvaleRenderer(GVGridvale* report);

// The facade of a report object, which the files folder made; null when it has none.
inline GVGridvaleRenderer* gvRendererOf(const GVGridvale* report) {
  return static_cast<GVGridvaleRenderer*>(report->Renderer());
}
