// The SQL writer: one statement a row, INSERT INTO "table" ("column", ...) VALUES (...);
// each ended by "\r\n". Names are quoted identifiers (double quotes doubled; a dotted
// table name is quoted part by part). Values are standard SQL literals: NULL, a number
// as it is, a text, a date or a time in single quotes with every single quote doubled.
// A backslash and a line break stay as they are inside a literal, which databases that
// follow the standard's string literals (SQLite, and PostgreSQL with its default
// standard_conforming_strings) read unchanged. The file starts with the encoding's
// byte-order mark (none for ANSI and for no encoding chosen); a text with characters the
// ANSI code page lacks is refused.
#include <new>

#include "data_writer_internal.h"

namespace kcdata {

namespace {

void AppendQuoted(std::wstring* out, const std::wstring& text, wchar_t quote) {
  out->push_back(quote);
  for (wchar_t c : text) {
    if (c == quote) out->push_back(quote);
    out->push_back(c);
  }
  out->push_back(quote);
}

std::wstring TableName(const std::wstring& table) {
  std::wstring quoted;
  size_t start = 0;
  for (;;) {
    const size_t dot = table.find(L'.', start);
    AppendQuoted(&quoted, WellFormed(table.data() + start, (dot == std::wstring::npos ? table.size() : dot) - start),
                 L'"');
    if (dot == std::wstring::npos) return quoted;
    quoted.push_back(L'.');
    start = dot + 1;
  }
}

class SqlFile : public DataFile {
 public:
  SqlFile(int32_t columns, const std::wstring& table) : DataFile(columns), encoder_(KC_DATA_ANSI), table_(table) {}

  bool Open(const wchar_t* fileName, int32_t, int32_t, int32_t encoding) override {
    encoder_ = Encoder(encoding);
    return out_.Start(fileName, encoder_.ByteOrderMark());
  }

  bool Header(const wchar_t* name, int32_t width, int32_t kind, int32_t decimals) override {
    if (!Declare(name, width, kind, decimals)) return false;
    const std::wstring& column = declared_.back().name;
    if (declared_.size() == 1) prefix_ = L"INSERT INTO " + TableName(table_) + L" (";
    else prefix_ += L", ";
    AppendQuoted(&prefix_, WellFormed(column.data(), column.size()), L'"');
    if (Declared()) prefix_ += L") VALUES (";
    return true;
  }

  bool Value(const KcDataValue& value) override {
    if (!Declared() || out_.Failed()) return false;
    const Column& column = declared_[static_cast<size_t>(current_)];
    Cell cell;
    if (!CellOf(column.kind, column.decimals, value, &cell)) return false;
    if (current_ == 0) line_ = prefix_;
    else line_ += L", ";
    switch (cell.kind) {
      case CellKind::kNull:
        line_ += L"NULL";
        break;
      case CellKind::kNumber:
        line_.append(cell.number.begin(), cell.number.end());
        break;
      case CellKind::kText:
        if (!encoder_.IsUtf16() && !Representable(encoder_.CodePage(), cell.text))
          return Refuse(KC_DATA_ERROR_UNMAPPABLE);
        AppendQuoted(&line_, cell.text, L'\'');
        break;
    }
    if (++current_ < columns_) return true;
    current_ = 0;
    line_ += L");\r\n";
    bytes_.clear();
    return (encoder_.Append(&bytes_, line_.data(), line_.size()) && out_.Write(bytes_)) || Refuse(KC_DATA_ERROR_WRITE);
  }

  void Discard() override { out_.Discard(); }

  bool Close() override {
    bool ok = !out_.Failed() && Declared() && CompleteRow();
    if (!out_.Close()) ok = false;
    return ok;
  }

 private:
  Output out_;
  Encoder encoder_;
  std::wstring table_;
  std::wstring prefix_;
  std::wstring line_;
  std::string bytes_;
};

}  // namespace

DataFile* NewSqlFile(int32_t columns, const std::wstring& table) { return new (std::nothrow) SqlFile(columns, table); }

}  // namespace kcdata
