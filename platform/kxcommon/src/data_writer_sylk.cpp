// The SYLK writer: the identification record "ID;P", one "C" record per cell that is not
// null (row "Y" and column "X" from 1, the value after "K": a number as it is, a text in
// double quotes with every ";" doubled), the column names as row 1 when headings are
// asked for, and the end record "E". Records end with "\r\n". The file is single-byte
// text: ANSI in its code page, UTF-8 (without a mark) for the Unicode encodings.
//
// A record is one line, and the format reads an escape character inside a text as the
// start of a code: a text with a line break or another control character (a tab
// aside) is refused, as is one with characters the ANSI code page lacks.
#include <new>

#include "data_writer_internal.h"

namespace kcdata {

namespace {

class SylkFile : public DataFile {
 public:
  explicit SylkFile(int32_t columns) : DataFile(columns) {}

  bool Open(const wchar_t* fileName, int32_t, int32_t options, int32_t encoding) override {
    codePage_ = Encoder(encoding).CodePage();
    headings_ = (options & KC_DATA_HEADINGS) != 0;
    return out_.Start(fileName, "ID;PKX;N;E\r\n");
  }

  bool Header(const wchar_t* name, int32_t width, int32_t kind, int32_t decimals) override {
    if (!Declare(name, width, kind, decimals)) return false;
    if (!headings_) return true;
    const bool ok = WriteText(declared_.back().name, static_cast<int32_t>(declared_.size()) - 1);
    if (Declared()) row_ = 2;
    return ok;
  }

  bool Value(const KcDataValue& value) override {
    if (!Declared() || out_.Failed()) return false;
    const Column& column = declared_[static_cast<size_t>(current_)];
    Cell cell;
    if (!CellOf(column.kind, column.decimals, value, &cell)) return false;
    bool ok = true;
    if (cell.kind == CellKind::kNumber) ok = WriteRecord("K" + cell.number, current_);
    else if (cell.kind == CellKind::kText) ok = WriteText(cell.text, current_);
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
    if (ok) ok = out_.Write(std::string("E\r\n"));
    if (!out_.Close()) ok = false;
    return ok;
  }

 private:
  bool WriteText(const std::wstring& text, int32_t column) {
    for (wchar_t c : text)
      if (c < 0x20 && c != L'\t') return Refuse(KC_DATA_ERROR_VALUE);
    if (!Representable(codePage_, text)) return Refuse(KC_DATA_ERROR_UNMAPPABLE);
    const std::string bytes = MultiByteCut(codePage_, text, text.size() * 4 + 4);
    std::string field = "K\"";
    for (char c : bytes) {
      if (c == ';') field.push_back(';');
      field.push_back(c);
    }
    field.push_back('"');
    return WriteRecord(field, column);
  }

  // The cell record of a column in the current row.
  bool WriteRecord(const std::string& value, int32_t column) {
    const std::string record = "C;Y" + std::to_string(row_) + ";X" + std::to_string(column + 1) + ";" + value + "\r\n";
    return out_.Write(record) || Refuse(KC_DATA_ERROR_WRITE);
  }

  Output out_;
  UINT codePage_ = CP_ACP;
  bool headings_ = false;
  int64_t row_ = 1;
};

}  // namespace

DataFile* NewSylkFile(int32_t columns) { return new (std::nothrow) SylkFile(columns); }

}  // namespace kcdata
