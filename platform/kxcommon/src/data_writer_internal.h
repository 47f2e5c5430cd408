// Data-file writers: the open file every format derives from, its buffered output
// and the text conversions the formats share.
#pragma once

#include <windows.h>

#include <stdint.h>

#include <string>
#include <vector>

#include "buffered_file_internal.h"
#include "kxcommon/kc_data_writer.h"

namespace kcdata {

// A file created for writing, written through a buffer; the first failure sticks.
class Output : public kcfile::BufferedFile {
 public:
  using BufferedFile::Write;
  bool Write(const std::string& bytes) { return Write(bytes.data(), bytes.size()); }
  // Creates the file and writes its first bytes; nothing stays when either fails.
  bool Start(const wchar_t* fileName, const std::string& head) {
    if (!Create(fileName)) return false;
    if (Write(head)) return true;
    Discard();
    return false;
  }
};

// Converts wide text into the bytes of a data file's encoding. Lone surrogates become
// U+FFFD first, so every encoding gets well-formed input.
class Encoder {
 public:
  static bool Known(int32_t encoding);
  explicit Encoder(int32_t encoding);
  int32_t Encoding() const { return encoding_; }
  // The code page of the single-byte forms (ANSI or UTF-8).
  UINT CodePage() const { return codePage_; }
  bool IsUtf16() const { return encoding_ == KC_DATA_UTF16LE || encoding_ == KC_DATA_UTF16BE; }
  // Appends the text's bytes.
  bool Append(std::string* out, const wchar_t* text, size_t length) const;
  // The byte-order mark of the encoding (none for ANSI).
  std::string ByteOrderMark() const;

 private:
  int32_t encoding_;
  UINT codePage_;
};

// The text with every lone surrogate replaced by U+FFFD.
std::wstring WellFormed(const wchar_t* text, size_t length);
// The bytes of `text` in `codePage`, cut to at most `capacity` bytes at a character
// boundary (a double-byte pair or a UTF-8 sequence stays whole).
std::string MultiByteCut(UINT codePage, const std::wstring& text, size_t capacity);
// True when `codePage` holds every character of `text` as it is (converting to it and
// back gives the same text: no default character, no nearest letter).
bool Representable(UINT codePage, const std::wstring& text);

// A value's text in the files' locale-independent forms: numbers with "." (fixed
// `decimals`, or the shortest exact form for KC_DATA_ANY_DECIMALS), dates
// "YYYY-MM-DD", times "HH:MM:SS" with the fraction when there is one, date-times both
// separated by a blank. False when the value does not fit the kind.
bool NumberText(double number, int32_t decimals, std::string* text);
// A plain decimal text ("-12.345") rescaled to `decimals` (none when negative).
bool DecimalText(const wchar_t* text, int32_t decimals, std::string* out);
bool DateTimeText(const KcDateTime& value, int32_t kind, std::string* text);

// A value as a worksheet-like file holds it: nothing (a null), a number (its text in
// the forms above; a decimal keeps every digit) or a text (strings, and dates and
// times in their text forms).
enum class CellKind { kNull, kNumber, kText };
struct Cell {
  CellKind kind = CellKind::kNull;
  std::string number;    // kNumber
  double real = 0;       // kNumber from a double
  bool decimal = false;  // kNumber from a decimal's digits
  std::wstring text;     // kText
};
// False when the value does not fit the column's kind or has no finite form. A double's
// text is left empty when `doubleText` is false (the formats that keep the double).
bool CellOf(int32_t columnKind, int32_t decimals, const KcDataValue& value, Cell* cell, bool doubleText = true);
// The double of a number cell; false when a decimal has more significant digits than a
// double keeps (15).
bool DoubleOf(const Cell& cell, double* number);

// One open file of a writer.
class DataFile {
 public:
  explicit DataFile(int32_t columns) : columns_(columns) {}
  DataFile(const DataFile&) = delete;
  DataFile& operator=(const DataFile&) = delete;
  virtual ~DataFile() = default;

  virtual bool Open(const wchar_t* fileName, int32_t rowEstimate, int32_t options, int32_t encoding) = 0;
  virtual bool Header(const wchar_t* name, int32_t width, int32_t kind, int32_t decimals) = 0;
  virtual bool Value(const KcDataValue& value) = 0;
  virtual bool Close() = 0;
  // Closes and deletes the file (after a refused cell: it would lack the value).
  virtual void Discard() = 0;
  // Why the first refused value cell was refused (KC_DATA_ERROR_*).
  int32_t Error() const { return error_; }
  void SetError(int32_t error) {
    if (error_ == KC_DATA_ERROR_NONE) error_ = error;
  }

 protected:
  // Records why a cell is refused: false.
  bool Refuse(int32_t error) {
    SetError(error);
    return false;
  }

  struct Column {
    std::wstring name;
    int32_t width;
    int32_t kind;
    int32_t decimals;
  };
  // Checks and keeps a declaration; false once every column is declared or for a
  // kind outside 1-6.
  bool Declare(const wchar_t* name, int32_t width, int32_t kind, int32_t decimals);
  bool Declared() const { return static_cast<int32_t>(declared_.size()) == columns_; }
  // Completes a row left incomplete with nulls: false when a null is refused.
  bool CompleteRow() {
    const KcDataValue null = {};
    bool ok = true;
    while (ok && current_ != 0) ok = Value(null);
    return ok;
  }
  // True when the value's kind fits the column's.
  static bool Fits(const Column& column, const KcDataValue& value);

  int32_t columns_;
  std::vector<Column> declared_;
  int32_t current_ = 0;  // the column the next value goes to
  int32_t error_ = KC_DATA_ERROR_NONE;
};

DataFile* NewCsvFile(int32_t columns);
// Tab-separated lines in a file.
DataFile* NewTextFile(int32_t columns);
// Tab-separated lines put on the clipboard at the close.
DataFile* NewClipboardFile(int32_t columns);
DataFile* NewDbaseFile(int32_t columns);
DataFile* NewDbase2File(int32_t columns);
DataFile* NewSylkFile(int32_t columns);
DataFile* NewDifFile(int32_t columns);
DataFile* NewLotusFile(int32_t columns, bool wk1);
// The Excel 5 (BIFF5) or Excel 8 (BIFF8) workbook.
DataFile* NewBiffFile(int32_t columns, bool biff8);
// The SQL file writes its statements into `table`.
DataFile* NewSqlFile(int32_t columns, const std::wstring& table);

}  // namespace kcdata
