// The comma-separated values writer: an optional heading line of the column names,
// then one line per row, fields separated by "," and lines ended by "\r\n". A field
// holding a comma, a double quote or a line break is enclosed in double quotes with
// its quotes doubled; a null is an empty field. The file starts with the encoding's
// byte-order mark (none for ANSI). A text with characters the ANSI code page lacks is
// refused, never written with a replacement.
#include <new>

#include "data_writer_internal.h"

namespace kcdata {

namespace {

void AppendField(std::wstring* line, const wchar_t* text, size_t length) {
  bool quote = false;
  for (size_t i = 0; i < length && !quote; ++i)
    quote = text[i] == L',' || text[i] == L'"' || text[i] == L'\r' || text[i] == L'\n';
  if (!quote) {
    line->append(text, length);
    return;
  }
  line->push_back(L'"');
  for (size_t i = 0; i < length; ++i) {
    if (text[i] == L'"') line->push_back(L'"');
    line->push_back(text[i]);
  }
  line->push_back(L'"');
}

void AppendAscii(std::wstring* line, const std::string& text) {
  for (char c : text) line->push_back(static_cast<wchar_t>(static_cast<unsigned char>(c)));
}

class CsvFile : public DataFile {
 public:
  explicit CsvFile(int32_t columns) : DataFile(columns), encoder_(KC_DATA_ANSI) {}

  bool Open(const wchar_t* fileName, int32_t, int32_t options, int32_t encoding) override {
    encoder_ = Encoder(encoding);
    headings_ = (options & KC_DATA_HEADINGS) != 0;
    return out_.Start(fileName, encoder_.ByteOrderMark());
  }

  bool Header(const wchar_t* name, int32_t width, int32_t kind, int32_t decimals) override {
    if (!Declare(name, width, kind, decimals)) return false;
    if (!headings_) return true;
    const std::wstring& text = declared_.back().name;
    AppendField(&line_, text.data(), text.size());
    return Declared() ? EndLine() : (line_.push_back(L','), true);
  }

  bool Value(const KcDataValue& value) override {
    if (!Declared() || out_.Failed()) return false;
    const Column& column = declared_[static_cast<size_t>(current_)];
    if (!Fits(column, value)) return false;
    std::string plain;
    switch (value.kind) {
      case KC_DATA_VALUE_TEXT: {
        const wchar_t* text = value.u.text ? value.u.text : L"";
        if (column.kind == KC_DATA_DECIMAL) {
          if (!DecimalText(text, column.decimals, &plain)) return false;
          AppendAscii(&line_, plain);
        } else {
          const size_t length = wcslen(text);
          // ANSI holds what its code page has: another character fails the cell.
          if (!encoder_.IsUtf16() && !Representable(encoder_.CodePage(), WellFormed(text, length)))
            return Refuse(KC_DATA_ERROR_UNMAPPABLE);
          AppendField(&line_, text, length);
        }
        break;
      }
      case KC_DATA_VALUE_DOUBLE:
        if (!NumberText(value.u.number, column.decimals, &plain)) return false;
        AppendAscii(&line_, plain);
        break;
      case KC_DATA_VALUE_DATETIME:
        if (!DateTimeText(value.u.dateTime, column.kind, &plain)) return false;
        AppendAscii(&line_, plain);
        break;
      default:
        break;
    }
    return Next();
  }

  void Discard() override { out_.Discard(); }

  bool Close() override {
    bool ok = true;
    if (Declared()) {
      const KcDataValue null = {};
      while (ok && current_ != 0) ok = Value(null);
    }
    if (!out_.Close()) ok = false;
    return ok;
  }

 private:
  bool Next() {
    if (++current_ < columns_) {
      line_.push_back(L',');
      return true;
    }
    current_ = 0;
    return EndLine();
  }

  bool EndLine() {
    line_.append(L"\r\n");
    bytes_.clear();
    const bool ok = encoder_.Append(&bytes_, line_.data(), line_.size()) && out_.Write(bytes_);
    line_.clear();
    return ok;
  }

  Output out_;
  Encoder encoder_;
  bool headings_ = false;
  std::wstring line_;
  std::string bytes_;
};

}  // namespace

DataFile* NewCsvFile(int32_t columns) { return new (std::nothrow) CsvFile(columns); }

}  // namespace kcdata
