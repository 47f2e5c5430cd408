// Data-file writers: the writer object with its format dispatch, and what every
// format shares (the buffered file, the encodings, the value texts).
#include "kxcommon/kc_data_writer.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <new>

#include "data_writer_internal.h"
#include "kxcommon/kc_decimal.h"

namespace kcdata {

namespace {

inline bool IsHigh(wchar_t c) { return c >= 0xD800 && c <= 0xDBFF; }
inline bool IsLow(wchar_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// With a null `out` and capacity 0 it returns the size needed. Empty text returns 0 without a
// call, since Windows treats a zero length as an error; 0 is also the result of a failed
// conversion.
int ConvertedBytes(UINT codePage, const wchar_t* text, size_t length, char* out, size_t capacity) {
  if (length == 0) return 0;
  return WideCharToMultiByte(codePage, 0, text, static_cast<int>(length), out, static_cast<int>(capacity), nullptr,
                             nullptr);
}

}  // namespace

bool Encoder::Known(int32_t encoding) {
  return encoding == KC_DATA_ANSI || encoding == KC_DATA_UTF8 || encoding == KC_DATA_UTF16LE ||
         encoding == KC_DATA_UTF16BE || encoding == KC_DATA_NO_ENCODING;
}

// An encoding outside Known falls back to ANSI. Everything but ANSI gets the UTF-8 code page, so
// KC_DATA_NO_ENCODING writes UTF-8 and differs in having no byte order mark. The second
// initialiser reads encoding_, so that member must be declared before codePage_.
Encoder::Encoder(int32_t encoding)
    : encoding_(Known(encoding) ? encoding : KC_DATA_ANSI), codePage_(encoding_ == KC_DATA_ANSI ? CP_ACP : CP_UTF8) {}

// Adds the encoded text behind what `out` already holds. Lone surrogates are replaced first, so
// they do not make the append fail.
bool Encoder::Append(std::string* out, const wchar_t* text, size_t length) const {
  if (length == 0) return true;
  const std::wstring clean = WellFormed(text, length);
  if (IsUtf16()) {
    const size_t at = out->size();
    // Two bytes for each unit, in the chosen order: U+0041 gives 41 00 in little-endian and 00 41
    // in big-endian.
    out->resize(at + clean.size() * 2);
    char* p = out->data() + at;
    const bool big = encoding_ == KC_DATA_UTF16BE;
    for (wchar_t c : clean) {
      const auto unit = static_cast<uint16_t>(c);
      *p++ = static_cast<char>(big ? unit >> 8 : unit & 0xFF);
      *p++ = static_cast<char>(big ? unit & 0xFF : unit >> 8);
    }
    return true;
  }
  const int bytes = ConvertedBytes(codePage_, clean.data(), clean.size(), nullptr, 0);
  if (bytes <= 0) return false;
  const size_t at = out->size();
  out->resize(at + static_cast<size_t>(bytes));
  return ConvertedBytes(codePage_, clean.data(), clean.size(), out->data() + at, static_cast<size_t>(bytes)) == bytes;
}

std::string Encoder::ByteOrderMark() const {
  switch (encoding_) {
    case KC_DATA_UTF8:
      return "\xEF\xBB\xBF";
    case KC_DATA_UTF16LE:
      return "\xFF\xFE";
    case KC_DATA_UTF16BE:
      return "\xFE\xFF";
    default:
      return std::string();
  }
}

// Replaces each surrogate without a partner by U+FFFD and keeps the length. D83D DE00 is a pair
// and stays; D83D 0041 becomes FFFD 0041.
std::wstring WellFormed(const wchar_t* text, size_t length) {
  std::wstring clean(text, length);
  for (size_t i = 0; i < clean.size(); ++i) {
    if (IsHigh(clean[i]) && i + 1 < clean.size() && IsLow(clean[i + 1])) ++i;
    else if (IsHigh(clean[i]) || IsLow(clean[i])) clean[i] = 0xFFFD;
  }
  return clean;
}

// Converts as much text as fits `capacity` bytes without splitting a character. In UTF-8 the
// letter a followed by U+00E9 takes three bytes; with a capacity of 2 the result is just the a.
std::string MultiByteCut(UINT codePage, const std::wstring& text, size_t capacity) {
  std::string out;
  const int all = ConvertedBytes(codePage, text.data(), text.size(), nullptr, 0);
  if (all > 0 && static_cast<size_t>(all) <= capacity) {
    out.resize(static_cast<size_t>(all));
    ConvertedBytes(codePage, text.data(), text.size(), out.data(), out.size());
    return out;
  }
  // Too long: whole characters (a surrogate pair is one) while they fit. The code
  // pages served convert each character on its own, so their bytes add up.
  char one[8];
  for (size_t i = 0; i < text.size();) {
    const size_t units = IsHigh(text[i]) && i + 1 < text.size() && IsLow(text[i + 1]) ? 2 : 1;
    const int bytes = ConvertedBytes(codePage, text.data() + i, units, one, sizeof one);
    if (bytes <= 0 || out.size() + static_cast<size_t>(bytes) > capacity) break;
    out.append(one, static_cast<size_t>(bytes));
    i += units;
  }
  return out;
}

// Converts there and back and compares: a character missing from the code page comes back as a
// substitute and so differs. The capacity of four bytes a unit plus four keeps MultiByteCut from
// shortening the text, which would look like a loss.
bool Representable(UINT codePage, const std::wstring& text) {
  if (text.empty() || codePage == CP_UTF8) return true;
  const std::string bytes = MultiByteCut(codePage, text, text.size() * 4 + 4);
  const int units = MultiByteToWideChar(codePage, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
  if (units <= 0 || static_cast<size_t>(units) != text.size()) return false;
  std::wstring back(static_cast<size_t>(units), L'\0');
  MultiByteToWideChar(codePage, 0, bytes.data(), static_cast<int>(bytes.size()), back.data(), units);
  return back == text;
}

// Negative `decimals` gives the shortest text that reads back as the same double, so 0.1 stays
// 0.1; otherwise that many digits follow the point, and 2.5 with 2 gives 2.50. Infinities and NaN
// are refused.
bool NumberText(double number, int32_t decimals, std::string* text) {
  if (!std::isfinite(number)) return false;
  // A double can have 309 digits before the point. Text too long for the buffer makes to_chars
  // report an error, and the number is refused.
  char buffer[400];
  const std::to_chars_result r =
      decimals < 0 ? std::to_chars(buffer, buffer + sizeof buffer, number)
                   : std::to_chars(buffer, buffer + sizeof buffer, number, std::chars_format::fixed, decimals);
  if (r.ec != std::errc()) return false;
  text->assign(buffer, r.ptr);
  return true;
}

bool DecimalText(const wchar_t* text, int32_t decimals, std::string* out) {
  KcDecimal value;
  if (!text || KcDecFromText(&value, text) != KC_DEC_OK) return false;
  if (decimals >= 0 && KcDecRescale(&value, decimals) != KC_DEC_OK) return false;
  wchar_t buffer[80];
  if (KcDecToTextN(buffer, 80, &value) < 0) return false;
  out->clear();
  for (const wchar_t* p = buffer; *p; ++p) out->push_back(static_cast<char>(*p));
  return true;
}

// The year counts from 1900 and the month from 0: year 124, month 0, day 5 gives 2024-01-05. A
// part marked as missing stays empty and is no error; a year before 1 or a month above 11 is.
bool DateTimeText(const KcDateTime& value, int32_t kind, std::string* text) {
  const bool hasDate = value.year != KC_DT_NO_DATE;
  const bool hasTime = value.hour != KC_DT_NO_TIME;
  char date[16] = "", time[32] = "";
  if (hasDate) {
    const int year = value.year + 1900;
    if (year < 1 || value.month > 11) return false;
    std::snprintf(date, sizeof date, "%04d-%02d-%02d", year, value.month + 1, value.day);
  }
  if (hasTime) {
    std::snprintf(time, sizeof time, "%02d:%02d:%02d", value.hour, value.minute, value.second);
    // Zero microseconds add no fraction. 500000 is written .500000 and then loses its trailing
    // zeros to become .5; 1500 becomes .0015.
    if (value.microseconds > 0 && value.microseconds < 1000000) {
      char fraction[16];
      std::snprintf(fraction, sizeof fraction, ".%06d", static_cast<int>(value.microseconds));
      size_t n = strlen(fraction);
      while (n > 1 && fraction[n - 1] == '0') fraction[--n] = '\0';
      strcat(time, fraction);
    }
  }
  switch (kind) {
    case KC_DATA_DATE:
      text->assign(date);
      break;
    case KC_DATA_TIME:
      text->assign(time);
      break;
    default:
      text->assign(date);
      if (hasDate && hasTime) text->push_back(' ');
      text->append(time);
      break;
  }
  return true;
}

// Turns a caller's value into a cell if the column kind admits it, else returns false. The kind
// starts as kNull, so a null value suits any column. Fields that do not belong to the result are
// left as they were, so pass a fresh cell.
bool CellOf(int32_t columnKind, int32_t decimals, const KcDataValue& value, Cell* cell, bool doubleText) {
  cell->kind = CellKind::kNull;
  switch (value.kind) {
    case KC_DATA_VALUE_NULL:
      return true;
    case KC_DATA_VALUE_TEXT:
      if (columnKind == KC_DATA_DECIMAL) {
        if (!DecimalText(value.u.text, decimals, &cell->number)) return false;
        cell->kind = CellKind::kNumber;
        // Marks the digits in `number` as the exact value; DoubleOf then parses them instead of
        // reading `real`.
        cell->decimal = true;
        return true;
      }
      if (columnKind != KC_DATA_STRING) return false;
      cell->text = value.u.text ? WellFormed(value.u.text, wcslen(value.u.text)) : std::wstring();
      cell->kind = CellKind::kText;
      return true;
    case KC_DATA_VALUE_DOUBLE:
      if (columnKind != KC_DATA_NUMBER && columnKind != KC_DATA_DECIMAL) return false;
      if (!std::isfinite(value.u.number)) return false;
      if (doubleText && !NumberText(value.u.number, decimals, &cell->number)) return false;
      cell->kind = CellKind::kNumber;
      cell->real = value.u.number;
      return true;
    case KC_DATA_VALUE_DATETIME: {
      if (columnKind != KC_DATA_DATETIME && columnKind != KC_DATA_DATE && columnKind != KC_DATA_TIME) return false;
      std::string text;
      if (!DateTimeText(value.u.dateTime, columnKind, &text)) return false;
      cell->text.assign(text.begin(), text.end());
      cell->kind = CellKind::kText;
      return true;
    }
    default:
      return false;
  }
}

// Gives the cell's value as a double, or false when a decimal has more than 15 significant digits,
// the most that a double is sure to keep. 0.00123 has three and passes; 1234567890123456 has
// sixteen and fails, although `number` has been written by then.
bool DoubleOf(const Cell& cell, double* number) {
  if (!cell.decimal) {
    *number = cell.real;
    return true;
  }
  const std::string& text = cell.number;
  const std::from_chars_result r = std::from_chars(text.data(), text.data() + text.size(), *number);
  if (r.ec != std::errc() || r.ptr != text.data() + text.size()) return false;
  // Every significant digit must survive in the double.
  std::string digits;
  for (char c : text)
    if (c >= '0' && c <= '9') digits.push_back(c);
  // Zeros at the end carry no value after a decimal point: 12.50 counts as 125. In a whole number
  // they stay, so 1000000000000000 counts as sixteen digits.
  if (text.find('.') != std::string::npos)
    while (!digits.empty() && digits.back() == '0') digits.pop_back();
  const size_t first = digits.find_first_not_of('0');
  return first == std::string::npos || digits.size() - first <= 15;
}

// Takes columns one at a time until Declared() holds. A width below 1 becomes 1 and negative
// decimals become KC_DATA_ANY_DECIMALS. The range test counts on KC_DATA_STRING and
// KC_DATA_DECIMAL being the lowest and highest column kinds.
bool DataFile::Declare(const wchar_t* name, int32_t width, int32_t kind, int32_t decimals) {
  if (Declared() || kind < KC_DATA_STRING || kind > KC_DATA_DECIMAL) return false;
  declared_.push_back(
      Column{name ? name : L"", width < 1 ? 1 : width, kind, decimals < 0 ? KC_DATA_ANY_DECIMALS : decimals});
  return true;
}

// The same pairing of value and column kinds as CellOf, without converting. A text that fits a
// decimal column here can still be refused when it is parsed.
bool DataFile::Fits(const Column& column, const KcDataValue& value) {
  switch (value.kind) {
    case KC_DATA_VALUE_NULL:
      return true;
    case KC_DATA_VALUE_TEXT:
      return column.kind == KC_DATA_STRING || column.kind == KC_DATA_DECIMAL;
    case KC_DATA_VALUE_DOUBLE:
      return column.kind == KC_DATA_NUMBER || column.kind == KC_DATA_DECIMAL;
    case KC_DATA_VALUE_DATETIME:
      return column.kind == KC_DATA_DATETIME || column.kind == KC_DATA_DATE || column.kind == KC_DATA_TIME;
    default:
      return false;
  }
}

}  // namespace kcdata

namespace {

using kcdata::DataFile;

// The writer object with what the formats take besides the open's arguments.
struct WriterObject {
  // Must stay the first member: NewFile and KcDataWriterSetTable cast a KcDataWriter pointer back
  // to the WriterObject around it.
  KcDataWriter writer;
  wchar_t table[KC_DATA_TABLE_CHARS + 1];
};

// Keep in step with NewFile: a format listed there but not here is answered with
// KC_DATA_NO_WRITER, and one listed just here with KC_DATA_OPEN_FAILED.
bool Served(int32_t format) {
  switch (format) {
    case KC_DATA_TEXT:
    case KC_DATA_CSV:
    case KC_DATA_SYLK:
    case KC_DATA_WKS:
    case KC_DATA_WK1:
    case KC_DATA_DIF:
    case KC_DATA_DBASE2:
    case KC_DATA_DBASE3:
    case KC_DATA_SQL:
    case KC_DATA_EXCEL5:
    case KC_DATA_EXCEL8:
    case KC_DATA_CLIPBOARD:
      return true;
    default:
      return false;
  }
}

DataFile* NewFile(KcDataWriter* self, int32_t columns) {
  switch (self->format) {
    case KC_DATA_TEXT:
      return kcdata::NewTextFile(columns);
    case KC_DATA_CSV:
      return kcdata::NewCsvFile(columns);
    case KC_DATA_SYLK:
      return kcdata::NewSylkFile(columns);
    case KC_DATA_WKS:
      return kcdata::NewLotusFile(columns, false);
    case KC_DATA_WK1:
      return kcdata::NewLotusFile(columns, true);
    case KC_DATA_DIF:
      return kcdata::NewDifFile(columns);
    case KC_DATA_DBASE2:
      return kcdata::NewDbase2File(columns);
    case KC_DATA_DBASE3:
      return kcdata::NewDbaseFile(columns);
    case KC_DATA_EXCEL5:
      return kcdata::NewBiffFile(columns, false);
    case KC_DATA_EXCEL8:
      return kcdata::NewBiffFile(columns, true);
    case KC_DATA_CLIPBOARD:
      return kcdata::NewClipboardFile(columns);
    case KC_DATA_SQL: {
      const wchar_t* table = reinterpret_cast<WriterObject*>(self)->table;
      return kcdata::NewSqlFile(columns, *table ? table : L"data");
    }
    default:
      return nullptr;
  }
}

// The handle is the DataFile pointer itself. It must equal the one this writer holds, so a handle
// of another open writer, or one passed while no file is open, gives null without being
// dereferenced.
DataFile* FileOf(KcDataWriter* self, KCDATAFILE file) {
  return self && file > 0 && reinterpret_cast<KCDATAFILE>(self->reserved) == file ? reinterpret_cast<DataFile*>(file)
                                                                                  : nullptr;
}

KCDATAFILE OpenFile(KcDataWriter* self, KCPOOL, KCSUBPOOL, const wchar_t* fileName, int32_t rowEstimate,
                    int32_t columns, int32_t options, int32_t encoding) {
  if (!self) return KC_DATA_OPEN_FAILED;
  if (!Served(self->format)) return KC_DATA_NO_WRITER;
  // The clipboard is the one destination without a file name.
  const bool named = self->format == KC_DATA_CLIPBOARD || (fileName && fileName[0]);
  // One writer serves one file at a time; a second open is refused until CloseFile has cleared
  // `reserved`.
  if (self->reserved || !named || columns < 1 || !kcdata::Encoder::Known(encoding)) return KC_DATA_OPEN_FAILED;
  DataFile* file = nullptr;
  try {
    file = NewFile(self, columns);
    if (!file) return KC_DATA_OPEN_FAILED;
    if (!file->Open(fileName, rowEstimate < 0 ? 0 : rowEstimate, options, encoding)) {
      delete file;
      return KC_DATA_OPEN_FAILED;
    }
  } catch (...) {
    delete file;
    return KC_DATA_OPEN_FAILED;
  }
  // Stored after a successful open, so a failed one leaves the writer ready for another try.
  self->reserved = file;
  return reinterpret_cast<KCDATAFILE>(file);
}

int HeaderCell(KcDataWriter* self, KCDATAFILE handle, const wchar_t* name, int32_t width, int32_t kind,
               int32_t decimals) {
  DataFile* file = FileOf(self, handle);
  try {
    return file && file->Header(name, width, kind, decimals) ? 1 : 0;
  } catch (...) {
    return 0;
  }
}

int ValueCell(KcDataWriter* self, KCDATAFILE handle, const KcDataValue* value) {
  DataFile* file = FileOf(self, handle);
  if (!file) return 0;
  try {
    if (value && file->Value(*value)) return 1;
  } catch (...) {
  }
  file->SetError(KC_DATA_ERROR_VALUE);  // when the format gave no reason of its own
  return 0;
}

int CloseFile(KcDataWriter* self, KCDATAFILE handle) {
  DataFile* file = FileOf(self, handle);
  if (!file) return 0;
  bool ok = false;
  try {
    // A recorded error, such as a refused value, condemns the whole file: it is discarded and the
    // close returns 0.
    if (file->Error() != KC_DATA_ERROR_NONE) file->Discard();
    else ok = file->Close();
    // A file that did not reach the disk whole is not left half-written.
    if (!ok) file->Discard();
  } catch (...) {
    ok = false;
  }
  delete file;
  self->reserved = nullptr;
  return ok ? 1 : 0;
}

}  // namespace

KCAPI KcDataWriter* KcCreateDataWriter(int32_t format) {
  auto* object = static_cast<WriterObject*>(KcNew(sizeof(WriterObject)));
  if (!object) return nullptr;
  object->table[0] = L'\0';
  KcDataWriter* writer = &object->writer;
  writer->format = format;
  writer->open = OpenFile;
  writer->headerCell = HeaderCell;
  writer->valueCell = ValueCell;
  writer->close = CloseFile;
  return writer;
}

KCAPI KcDataWriter* KcSaveAsWriterCreate(int32_t format) { return KcCreateDataWriter(format); }

// Has to come before the open, because NewFile hands the name over as it creates the SQL writer.
// The old name is cleared first: null, or a name that is too long, leaves it empty, and NewFile
// then uses "data".
KCAPI int KcDataWriterSetTable(KcDataWriter* writer, const wchar_t* table) {
  if (!writer || writer->reserved) return 0;
  wchar_t* to = reinterpret_cast<WriterObject*>(writer)->table;
  to[0] = L'\0';
  if (!table) return 1;
  if (wcslen(table) > KC_DATA_TABLE_CHARS) return 0;
  wcscpy(to, table);
  return 1;
}

// Ask before closing: the error lives in the file object, so after the close, or after a failed
// open, the answer is KC_DATA_ERROR_NONE.
KCAPI int32_t KcDataWriterError(const KcDataWriter* writer) {
  const auto* file = writer ? static_cast<const DataFile*>(writer->reserved) : nullptr;
  return file ? file->Error() : KC_DATA_ERROR_NONE;
}

// Returns the number of bytes written, without a terminator, or -1 for bad arguments. A negative
// `length` means the text ends at its null character; a capacity of 0 gives 0.
KCAPI int KcMultiByteCut(uint32_t codePage, const wchar_t* text, int length, char* out, int capacity) {
  if (!text || !out || capacity < 0) return -1;
  CPINFO info;
  // An unknown code page would convert nothing and look like empty text, so it is turned away
  // first.
  if (codePage != CP_UTF8 && !GetCPInfo(codePage, &info)) return -1;
  try {
    const size_t count = length < 0 ? wcslen(text) : static_cast<size_t>(length);
    const std::string bytes =
        kcdata::MultiByteCut(codePage, kcdata::WellFormed(text, count), static_cast<size_t>(capacity));
    memcpy(out, bytes.data(), bytes.size());
    return static_cast<int>(bytes.size());
  } catch (...) {
    return -1;
  }
}
