// The import run all readers share: a reader appends one report row per source line
// or record, converting each field to its column's type, and reports how many rows
// it imported or a small negative code. The XML reader (import_xml.h) is built on
// it; the text and dBase readers come later.
#pragma once

#include <stdint.h>

#include "kxcommon/kc_pool.h"

struct GVInstance;
struct GVTableData;

// Source kinds and formats of an import.
enum : uint16_t {
  GV_IMPORT_CLIPBOARD = 1,
  GV_IMPORT_STRING = 2,
  GV_IMPORT_FILE = 8,
  GV_IMPORT_NO_SOURCE = 128,
  GV_IMPORT_TEXT = 0x100,
  GV_IMPORT_DBASE = 0x200,
  GV_IMPORT_XML = 0x400,
  GV_IMPORT_CSV = 0x800,
};

// Results of the readers' steps and of Run.
enum : int32_t {
  GV_IMPORT_END = -1,         // end of the data: ends the import normally
  GV_IMPORT_NO_FIELD = -2,    // no more field in the line, no text, file not readable
  GV_IMPORT_BAD_RANGE = -3,   // rows or columns out of order, or no source
  GV_IMPORT_REFUSED = -4,     // the user stopped after a value failed validation
  GV_IMPORT_NEW_ROW = -100,   // the next field belongs to the next row
  GV_IMPORT_XML_FAILED = -11, // the XML service, a reader or a parse failed
  GV_IMPORT_TEMPLATE = -12,   // the import template cannot be used
  GV_IMPORT_NO_MEMORY = -15,
};

// What to import: the file name or the text, the source and format flags, and the
// part of the source: rows from `startRow` to `endRow` (0 or less: to the end),
// fields from `startColumn` to `endColumn` (0: all), stored from the report column
// `targetColumn` on.
struct GVImportRequestData {
  const wchar_t* text;
  uint16_t flags;
  int32_t startRow;
  int32_t endRow;
  int16_t startColumn;
  int16_t endColumn;
  int16_t targetColumn;
};

// 1 when column (1-based) of the table takes imported values: no blob, not left out
// of transfers (flag 0x2000) and not linked (the same set the default XML export
// template writes).
int gvIsImportableColumn(const GVTableData* data, int column);
// The number of importable columns of the instance's table.
int gvCountImportableColumns(const GVInstance* instance);

class GVImportData {
 public:
  // 0 becomes the target start column, any other value grows by 1; 0.
  virtual int NextTargetColumn(int16_t* column);
  virtual ~GVImportData();
  virtual int Open() = 0;
  virtual void Close() = 0;
  // The first field of the next line: 0, or GV_IMPORT_END.
  virtual int NextLine();
  // The next field of the line as a new pool text (null for a null value), or with
  // a null `text` the field skipped: 0, or GV_IMPORT_NO_FIELD at the end of the line.
  virtual int ReadField(wchar_t** text);
  // Drops the fields before the start column: 0, or a failure.
  virtual int SkipColumns();
  virtual int SkipToStartRow();

  // Appends the source's rows to the report: the number of rows imported, or a
  // negative code. Rows imported before a failure stay, marked new and modified.
  int32_t Run();

  int32_t StartRow() const { return startRow_; }
  int32_t EndRow() const { return endRow_; }

 protected:
  GVImportData(GVInstance* instance, KCPOOL pool, KCSUBPOOL sub, const GVImportRequestData& request);

  GVInstance* instance_;
  KCPOOL pool_;
  KCSUBPOOL sub_;
  int showMessages_;
  const wchar_t* source_ = nullptr;
  uint16_t sourceKind_;
  int32_t startRow_;
  int32_t endRow_;
  int16_t startColumn_;
  int16_t endColumn_;
  int16_t targetColumn_;
  int32_t line_ = 0;  // the source line or record being read
  int32_t format_;
  int16_t importable_;

 private:
  int StoreField(int32_t row, int column, wchar_t* text, int queryMode);
  void Refresh(int32_t rowsBefore);
};
