// The import run all readers share: a reader appends one report row per source line
// or record, converting each field to its column's type, and reports how many rows
// it imported or a small negative code. The base holds the text cursor and field
// parser of the text reader (import_text.h); the dBase (import_dbase.h) and XML
// (import_xml.h) readers give their own lines and fields. The graph's import drives
// a reader without an instance: Open, NextLine, ReadField, Close.
#pragma once

#include <stdint.h>

#include <string>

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
  GV_IMPORT_END = -1,        // end of the data: ends the import normally
  GV_IMPORT_NO_FIELD = -2,   // no more field in the line, no text, file not readable
  GV_IMPORT_BAD_RANGE = -3,  // rows or columns out of order, or no source
  GV_IMPORT_REFUSED = -4,    // the user stopped after a value failed validation
  GV_IMPORT_DBF_OPEN = -5,   // the dBase file cannot be opened
  GV_IMPORT_DBF_BAD = -7,    // dBase header or record shorter than its sizes say, or sizes that do not fit
  GV_IMPORT_DBF_VERSION = -10,
  GV_IMPORT_NEW_ROW = -100,    // the next field belongs to the next row
  GV_IMPORT_XML_FAILED = -11,  // the XML service, a reader or a parse failed
  GV_IMPORT_TEMPLATE = -12,    // the import template cannot be used
  GV_IMPORT_NO_ROWS = -13,     // the source holds no row to import (from the start row on)
  GV_IMPORT_NUL_TEXT = -14,    // the text holds NUL characters: binary data, or UTF-16 not recognised
  GV_IMPORT_NO_MEMORY = -15,
  GV_IMPORT_LINE_TOO_LONG = -16,  // a line of text longer than GV_IMPORT_MAX_LINE
};

// The reason of an import result below 0 (docs/imports.md lists them); null for a code
// no import answers.
const wchar_t* gvImportFailureText(int32_t code);
// Raises "Import failed (CODE): REASON." through the engine's message road (shown where
// prompts are allowed, always told to the host's message listener).
void gvReportImportFailure(GVInstance* instance, int32_t code, const wchar_t* reason);

// The longest line of text (characters between two line breaks, quoted ones
// included) a text import reads.
constexpr int32_t GV_IMPORT_MAX_LINE = 1 << 20;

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
  // The first field of the next line: 0, GV_IMPORT_END, or a failure (the text
  // cursor's GV_IMPORT_LINE_TOO_LONG).
  virtual int NextLine();
  // The next field of the line as a new pool text (null for a null value), or with
  // a null `text` the field skipped: 0, or GV_IMPORT_NO_FIELD at the end of the line
  // (the text cursor answers 0 there when no text was asked for).
  virtual int ReadField(wchar_t** text);
  // The next field as ReadField reads it, into *text: the reader's own text, valid while
  // it is open, with *copy null; or, for a reader that holds no text of its own (these),
  // the new pool text in both, which the caller frees.
  virtual int BorrowField(const wchar_t** text, wchar_t** copy);
  // Drops the fields before the start column: 0, or a failure.
  virtual int SkipColumns();
  // Moves to the start row's line: 0, or GV_IMPORT_END when nothing is left there.
  virtual int SkipToStartRow();

  // Appends the source's rows to the report: the number of rows imported (at least 1),
  // or a negative code. A failure leaves the report's rows as they were (outside query
  // mode) and raises a message that gives its reason.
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
  // How the fields' numbers are read (GV_NUMBERS_*), settled at the first number of
  // the import; -1 before.
  int numbersMode_ = -1;

  // The clipboard's Unicode text as a new pool text in *copy, without a leading
  // byte-order mark: 0, GV_IMPORT_NO_FIELD when it holds none, or no memory.
  int ReadClipboard(wchar_t** copy);
  // Puts the text cursor at the start of `length` characters of text.
  void StartText(const wchar_t* text, size_t length);
  // Raises the message of a failure (through the engine's message road, which shows it
  // only where prompts are allowed); Run then raises no message of its own.
  void ReportFailure(const std::wstring& text);

  bool failureReported_ = false;

 private:
  // Scans the field at the cursor: GV_IMPORT_NO_FIELD at the end of the line or text,
  // GV_IMPORT_LINE_TOO_LONG, or 0 with the field's text when `text` is given.
  int ScanField(wchar_t** text);
  // GV_IMPORT_LINE_TOO_LONG when the line at the cursor is longer than the longest
  // line, else 0; the cursor stays.
  int CheckLine();

  // One field into (row, column): 1 stored or dropped, 0 refused with the text in
  // *refused. `copy` is null or the pool text `text` stands in, which it takes over.
  int StoreField(int32_t row, int column, const wchar_t* text, wchar_t* copy, int queryMode, std::wstring* refused);
  // The message of a failure: the code, the source line and column when a value was
  // refused (with the value), the reason.
  std::wstring FailureMessage(int32_t code, int32_t line, int column, const std::wstring* value) const;
  // Drops the rows appended after the first `rowsBefore`.
  void DropRowsAfter(int32_t rowsBefore);
  void Refresh(int32_t rowsBefore);

  // The text cursor: null when no text is left.
  const wchar_t* cursor_ = nullptr;
  const wchar_t* textEnd_ = nullptr;
  const wchar_t* lineStart_ = nullptr;
  wchar_t delimiter_;
};
