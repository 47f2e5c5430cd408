// The DIF writer: the header sections TABLE, VECTORS (the columns), TUPLES (the rows, the
// heading row of the column names included when asked for) and DATA, then per row a
// "BOT" mark and one entry per cell: "0,<number>" with "V", "0,0" with "NA" for a null,
// "1,0" with the text in double quotes (quotes doubled); "-1,0" "EOD" ends the data.
// Lines end with "\r\n". The row count is written with ten digits when the file is
// closed. The file is single-byte text: ANSI in its code page, UTF-8 (without a mark)
// for the Unicode encodings.
//
// Every entry is one line: a text with a line break or another control character (a
// tab aside) is refused, as is one with characters the ANSI code page lacks.
#include <cstdio>
#include <new>

#include "data_writer_internal.h"

namespace kcdata {

namespace {

constexpr char kTuplesMark[] = "TUPLES\r\n0,";

class DifFile : public DataFile {
 public:
  explicit DifFile(int32_t columns) : DataFile(columns) {}

  bool Open(const wchar_t* fileName, int32_t, int32_t options, int32_t encoding) override {
    codePage_ = Encoder(encoding).CodePage();
    headings_ = (options & KC_DATA_HEADINGS) != 0;
    const std::string head = "TABLE\r\n0,1\r\n\"\"\r\nVECTORS\r\n0," + std::to_string(columns_) + "\r\n\"\"\r\n";
    tuplesAt_ = static_cast<uint32_t>(head.size() + sizeof kTuplesMark - 1);
    return out_.Start(fileName, head + kTuplesMark + "0000000000\r\n\"\"\r\nDATA\r\n0,0\r\n\"\"\r\n");
  }

  bool Header(const wchar_t* name, int32_t width, int32_t kind, int32_t decimals) override {
    if (!Declare(name, width, kind, decimals)) return false;
    if (!headings_) return true;
    if (declared_.size() == 1 && !StartRow()) return false;
    if (!WriteText(declared_.back().name)) return false;
    return true;
  }

  bool Value(const KcDataValue& value) override {
    if (!Declared() || out_.Failed()) return false;
    const Column& column = declared_[static_cast<size_t>(current_)];
    Cell cell;
    if (!CellOf(column.kind, column.decimals, value, &cell)) return false;
    if (current_ == 0 && !StartRow()) return false;
    bool ok = true;
    switch (cell.kind) {
      case CellKind::kNull:
        ok = Write("0,0\r\nNA\r\n");
        break;
      case CellKind::kNumber:
        ok = Write("0," + cell.number + "\r\nV\r\n");
        break;
      case CellKind::kText:
        ok = WriteText(cell.text);
        break;
    }
    if (!ok) return false;
    if (++current_ == columns_) current_ = 0;
    return true;
  }

  void Discard() override { out_.Discard(); }

  bool Close() override {
    bool ok = !out_.Failed() && Declared() && CompleteRow() && rows_ <= 9999999999LL;
    if (ok) ok = Write("-1,0\r\nEOD\r\n");
    if (ok) {
      char count[16];
      std::snprintf(count, sizeof count, "%010lld", static_cast<long long>(rows_));
      ok = out_.WriteAt(tuplesAt_, count, 10);
    }
    if (!out_.Close()) ok = false;
    return ok;
  }

 private:
  bool StartRow() {
    ++rows_;
    return Write("-1,0\r\nBOT\r\n");
  }

  bool WriteText(const std::wstring& text) {
    for (wchar_t c : text)
      if (c < 0x20 && c != L'\t') return Refuse(KC_DATA_ERROR_VALUE);
    if (!Representable(codePage_, text)) return Refuse(KC_DATA_ERROR_UNMAPPABLE);
    const std::string bytes = MultiByteCut(codePage_, text, text.size() * 4 + 4);
    std::string entry = "1,0\r\n\"";
    for (char c : bytes) {
      if (c == '"') entry.push_back('"');
      entry.push_back(c);
    }
    entry += "\"\r\n";
    return Write(entry);
  }

  bool Write(const std::string& bytes) { return out_.Write(bytes) || Refuse(KC_DATA_ERROR_WRITE); }

  Output out_;
  UINT codePage_ = CP_ACP;
  bool headings_ = false;
  uint32_t tuplesAt_ = 0;
  int64_t rows_ = 0;
};

}  // namespace

DataFile* NewDifFile(int32_t columns) { return new (std::nothrow) DifFile(columns); }

}  // namespace kcdata
