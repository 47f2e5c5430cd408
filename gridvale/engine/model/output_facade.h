// The report's output facade under its interface: the one way a report object turns
// itself into text or files (HTML, XHTML, XML, DTD, XSD, XSL-FO, plain text, the
// save-as formats), imports files, loads rows from a typed value array and applies a
// page posted back from a browser. The facade (files/gridvale_renderer.h) is made with
// the report object (model/report_services.h), which forwards its output methods to it
// one-to-one.
#pragma once

#include <stdint.h>

#include "gvnetengine/gvnetengine.h"  // GVSaveAsRecord
#include "kxcommon/kc_pool.h"
#include "kxcommon/kc_textbuf.h"

class GVGridvale;
struct GVInstance;

// Save-as flag word: choose the name only, save nothing.
constexpr int32_t GV_SAVEAS_NAME_ONLY = 0x8000;

// Import request: the file name (or the text of a string source) and the type flags
// (0x100 text, 0x200 dBASE, 0x400 XML, 0x800 comma-separated text, 4 by extension,
// 1 clipboard, 2 string and 8 file sources, bit 3 adds the default extension;
// negative: ask the control for a name only), then the part of the source: rows
// `startRow` (below 1: the first) to `endRow` (0 or less: the last), fields
// `startColumn` to `endColumn` (0: all) into the columns from `targetColumn` on.
struct GVImportRequest {
  const wchar_t* fileName;
  int16_t typeFlags;
  int32_t startRow = 1;
  int32_t endRow = 0;
  int16_t startColumn = 1;
  int16_t endColumn = 0;
  int16_t targetColumn = 1;
};

// The facade's request for a host's import record with the flag word `flags`: columns
// are 16-bit in the readers, and wider values count as out of range (0).
inline GVImportRequest gvImportRequestOf(const GVImportRowsRequest& rows, int16_t flags) {
  auto column = [](int32_t value) { return static_cast<int16_t>(value < 0 || value > 0x7FFF ? 0 : value); };
  GVImportRequest import = {rows.source, flags};
  import.startRow = rows.startRow;
  import.endRow = rows.endRow;
  import.startColumn = column(rows.startColumn);
  import.endColumn = column(rows.endColumn);
  import.targetColumn = column(rows.targetColumn);
  return import;
}

// Value kinds of a value-array column.
enum : int16_t {
  GV_VALUE_TEXT = 1,      // const wchar_t*
  GV_VALUE_DOUBLE = 2,    // const double*
  GV_VALUE_DATETIME = 3,  // const KcDateTime*, month 1-12
  GV_VALUE_DATE = 4,
  GV_VALUE_TIME = 5,
  GV_VALUE_INT16 = 6,  // const int16_t*
  GV_VALUE_INT32 = 7,  // const int32_t*
  GV_VALUE_INT32B = 8,
};

struct GVValueColumnDescriptor {
  int16_t kind;  // GV_VALUE_*
};

// Flags of a value-array request.
constexpr uint32_t GV_VALUES_RESET = 1u << 31;    // reset the rows and validate first
constexpr uint32_t GV_VALUES_REFRESH = 1u << 30;  // refresh the report afterwards

// Rows to load: rows[row][column] points at a value of the column's kind (null: null).
struct GVValueArrayRequest {
  int32_t columnCount;
  int32_t rowCount;
  const void* const* const* rows;
  const GVValueColumnDescriptor* columns;  // columnCount entries
  uint32_t flags;                          // GV_VALUES_*
};

// Results of the facade's operations.
enum : int32_t {
  GV_OUTPUT_FILE_ERROR = -1,
  GV_OUTPUT_NOT_POSSIBLE = -2,
  GV_OUTPUT_IMPORT_TYPE = -3,
  GV_OUTPUT_CANCELLED = -4,
  GV_OUTPUT_NOTHING = -5,
  GV_OUTPUT_IMPORT_EXTENSION = -8,
  GV_OUTPUT_VALUE_KIND = -10,
  GV_OUTPUT_VALUE_COLUMNS = -11,
  GV_OUTPUT_VALUE_DATE = -12,
};

// Text out of the facade: a growable wide text (pool, sub-pool, text, length,
// capacity) the operations append to.
class IGVGridvaleRenderer {
 public:
  virtual ~IGVGridvaleRenderer() = default;                                   // 0
  virtual int32_t GenerateXHTML(void** document, void** secondDocument) = 0;  // 1
  virtual int32_t SaveAs(GVSaveAsRecord* request) = 0;                        // 2
  virtual int32_t PDFPageSize(GVSaveAsRecord* request) = 0;                   // 3
  // A new pool string with the nested report's page, or null.
  virtual wchar_t* GenerateHTML(KCPOOL pool, KCSUBPOOL subPool, const wchar_t* nestedName) = 0;  // 4
  virtual void GenerateHTMLDefault(int omitTitle, int notWebPage, KCPOOL pool, KCSUBPOOL subPool, wchar_t** text,
                                   uint32_t* length, uint32_t* capacity, wchar_t** second, uint32_t* secondLength,
                                   uint32_t* secondCapacity) = 0;  // 5
  virtual int32_t GenerateHTMLParts(wchar_t** page, wchar_t** second, const wchar_t* postTarget, int32_t firstRow,
                                    int32_t lastRow, int32_t firstColumn,
                                    int32_t lastColumn) = 0;  // 6
  virtual void GenerateXHTMLText(int mode, KCPOOL pool, KCSUBPOOL subPool, void* unused1, void* unused2, void* unused3,
                                 wchar_t** text, uint32_t* length,
                                 uint32_t* capacity) = 0;  // 7
  virtual void GenerateXML(KCPOOL pool, KCSUBPOOL subPool, wchar_t** text, uint32_t* length,
                           uint32_t* capacity) = 0;  // 8
  virtual void GenerateDTD(KCPOOL pool, KCSUBPOOL subPool, wchar_t** text, uint32_t* length,
                           uint32_t* capacity) = 0;  // 9
  virtual void GenerateXSD(KCPOOL pool, KCSUBPOOL subPool, wchar_t** text, uint32_t* length,
                           uint32_t* capacity) = 0;  // 10
  virtual void GenerateXSLFO(KCPOOL pool, KCSUBPOOL subPool, wchar_t** text, uint32_t* length,
                             uint32_t* capacity) = 0;                          // 11
  virtual int32_t LoadRowsFromValues(const GVValueArrayRequest* request) = 0;  // 12
  virtual int32_t GenerateTextMode2(const wchar_t* fileName, const wchar_t* separator, const wchar_t* quote,
                                    const wchar_t* lineEnd,
                                    int keepLineBreaks) = 0;  // 13
  // 1, or -1. Encoding: 0 ANSI, 1 UTF-16LE with BOM, 2 UTF-8 with BOM, 3 UTF-8.
  virtual int32_t GenerateText(const wchar_t* fileName, const wchar_t* separator, const wchar_t* quote,
                               const wchar_t* lineEnd, int keepLineBreaks,
                               int encoding) = 0;                                      // 14
  virtual int16_t ApplyWebContext(const wchar_t* action, const wchar_t* context) = 0;  // 15
  virtual int32_t ImportFile(const GVImportRequest* request) = 0;                      // 16
  // SaveAs in a KC_SAVE_* encoding, the request's target completed.
  virtual int32_t SaveAsEncoded(GVSaveAsRecord* request, int32_t encoding) = 0;  // 17
  // The page into `buffer` (or the caller's text): the operations behind
  // GenerateHTMLDefault and save-as types 14 and 16. `wroteToBuffer` tells which.
  virtual void RenderHTMLPage(int omitTitle, int notWebPage, KCPOOL pool, KCSUBPOOL subPool, wchar_t** text,
                              uint32_t* length, uint32_t* capacity, wchar_t** second, uint32_t* secondLength,
                              uint32_t* secondCapacity, int* wroteToBuffer, GVTextBuffer* buffer) = 0;  // 18
};

// What the report model asks of the files folder above it: the output facade of a new
// report object (the report-service maker asks it, model/report_services.h). The files
// folder installs the table while the program starts (files/output_facade.cpp); without
// one a report object has no facade.
struct GVOutputRequests {
  // A new facade of the report (files/gridvale_renderer.h); null when memory ran out.
  IGVGridvaleRenderer* (*makeFacade)(GVGridvale* report);
};

// Installs the table (null: nobody is asked). The table must outlive every instance.
void gvSetOutputRequests(const GVOutputRequests* requests);
// A new facade of the report through the installed table; null without one.
IGVGridvaleRenderer* gvRequestOutputFacade(GVGridvale* report);
