// The Lotus worksheet writers, WKS and WK1: records of a 16-bit type and a 16-bit length
// (little-endian), starting with BOF (version 0x0404 for WKS, 0x0406 for WK1) and RANGE
// (the used columns and rows, put in when the file is closed) and ending with EOF. A
// number is a NUMBER record (a double), a text a LABEL record (the prefix "'" for a
// left-aligned label, the single-byte text and a NUL), a null no record; cells carry
// the default format byte 0xFF. The column names are row 0 when headings are asked
// for. Texts are ANSI in its code page, UTF-8 for the Unicode encodings.
//
// A worksheet holds 256 columns and 2048 (WKS) or 8192 (WK1) rows, a label 240 bytes and
// a number a double: more columns fail the open; a row past the last, a longer label,
// a label with characters the ANSI code page lacks, and a decimal with more digits than
// a double keeps are refused.
#include <new>

#include "data_writer_internal.h"

namespace kcdata {

namespace {

constexpr uint16_t kBof = 0x0000, kEof = 0x0001, kRange = 0x0006, kNumber = 0x000E, kLabel = 0x000F;
constexpr int32_t kColumnLimit = 256;
constexpr size_t kLabelBytes = 240;
constexpr uint8_t kDefaultFormat = 0xFF;

void Put16(std::string* out, uint32_t value) {
  out->push_back(static_cast<char>(value & 0xFF));
  out->push_back(static_cast<char>((value >> 8) & 0xFF));
}

class LotusFile : public DataFile {
 public:
  LotusFile(int32_t columns, bool wk1) : DataFile(columns), wk1_(wk1) {}

  bool Open(const wchar_t* fileName, int32_t, int32_t options, int32_t encoding) override {
    if (columns_ > kColumnLimit) return false;
    codePage_ = Encoder(encoding).CodePage();
    headings_ = (options & KC_DATA_HEADINGS) != 0;
    std::string head;
    Record(&head, kBof, 2);
    Put16(&head, wk1_ ? 0x0406 : 0x0404);
    Record(&head, kRange, 8);
    head.append(8, '\0');
    return out_.Start(fileName, head);
  }

  bool Header(const wchar_t* name, int32_t width, int32_t kind, int32_t decimals) override {
    if (!Declare(name, width, kind, decimals)) return false;
    if (!headings_) return true;
    if (!WriteLabel(declared_.back().name, static_cast<int32_t>(declared_.size()) - 1)) return false;
    if (Declared()) row_ = 1;
    return true;
  }

  bool Value(const KcDataValue& value) override {
    if (!Declared() || out_.Failed()) return false;
    if (row_ >= (wk1_ ? 8192 : 2048)) return Refuse(KC_DATA_ERROR_VALUE);
    const Column& column = declared_[static_cast<size_t>(current_)];
    Cell cell;
    if (!CellOf(column.kind, column.decimals, value, &cell, false)) return false;
    bool ok = true;
    if (cell.kind == CellKind::kNumber) ok = WriteNumber(cell, current_);
    else if (cell.kind == CellKind::kText) ok = WriteLabel(cell.text, current_);
    if (!ok) return false;
    if (++current_ == columns_) {
      current_ = 0;
      ++row_;
    }
    return true;
  }

  void Discard() override { out_.Discard(); }

  bool Close() override {
    bool ok = !out_.Failed() && Declared() && CompleteRow();
    std::string tail;
    Record(&tail, kEof, 0);
    if (ok) ok = out_.Write(tail);
    if (ok && row_ > 0) {
      std::string range;
      Put16(&range, 0);
      Put16(&range, 0);
      Put16(&range, static_cast<uint32_t>(columns_ - 1));
      Put16(&range, static_cast<uint32_t>(row_ - 1));
      ok = out_.WriteAt(10, range.data(), range.size());
    }
    if (!out_.Close()) ok = false;
    return ok;
  }

 private:
  static void Record(std::string* out, uint16_t type, uint32_t length) {
    Put16(out, type);
    Put16(out, length);
  }

  // The format byte and the cell's column and row.
  void CellHead(std::string* out, int32_t column) const {
    out->push_back(static_cast<char>(kDefaultFormat));
    Put16(out, static_cast<uint32_t>(column));
    Put16(out, static_cast<uint32_t>(row_));
  }

  bool WriteNumber(const Cell& cell, int32_t column) {
    double number = 0;
    if (!DoubleOf(cell, &number)) return Refuse(KC_DATA_ERROR_VALUE);
    std::string record;
    Record(&record, kNumber, 13);
    CellHead(&record, column);
    const auto* bytes = reinterpret_cast<const char*>(&number);
    record.append(bytes, sizeof number);
    return out_.Write(record) || Refuse(KC_DATA_ERROR_WRITE);
  }

  bool WriteLabel(const std::wstring& text, int32_t column) {
    if (!Representable(codePage_, text)) return Refuse(KC_DATA_ERROR_UNMAPPABLE);
    const std::string bytes = MultiByteCut(codePage_, text, text.size() * 4 + 4);
    if (bytes.size() > kLabelBytes) return Refuse(KC_DATA_ERROR_TOO_LONG);
    std::string record;
    Record(&record, kLabel, static_cast<uint32_t>(5 + 1 + bytes.size() + 1));
    CellHead(&record, column);
    record.push_back('\'');
    record += bytes;
    record.push_back('\0');
    return out_.Write(record) || Refuse(KC_DATA_ERROR_WRITE);
  }

  bool wk1_;
  Output out_;
  UINT codePage_ = CP_ACP;
  bool headings_ = false;
  int32_t row_ = 0;
};

}  // namespace

DataFile* NewLotusFile(int32_t columns, bool wk1) { return new (std::nothrow) LotusFile(columns, wk1); }

}  // namespace kcdata
