// The comma-separated values writer: an optional heading line of the column names,
// then one line per row, fields separated by "," and lines ended by "\r\n". A field
// holding a comma, a double quote or a line break is enclosed in double quotes with
// its quotes doubled; a null is an empty field. The file starts with the encoding's
// byte-order mark (none for ANSI). A text with characters the ANSI code page lacks is
// refused, never written with a replacement.
//
// The text writer makes the same lines with tabs between the fields (a field with a tab,
// a quote or a line break quoted) in a file of any encoding. The clipboard writer makes
// the text writer's lines and, at the close, puts them on the clipboard as Unicode text
// in place of what it held; it needs no file name.
#include <cstring>
#include <new>

#include "data_writer_internal.h"

namespace kcdata {

namespace {

void AppendField(std::wstring* line, wchar_t separator, const wchar_t* text, size_t length) {
  bool quote = false;
  for (size_t i = 0; i < length && !quote; ++i)
    quote = text[i] == separator || text[i] == L'"' || text[i] == L'\r' || text[i] == L'\n';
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

// Puts the text on the clipboard as its only content: false when the clipboard stays
// busy (another program holding it open) or memory runs out.
bool PutOnClipboard(const std::wstring& text) {
  const size_t bytes = (text.size() + 1) * sizeof(wchar_t);
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes);
  if (!block) return false;
  if (void* to = GlobalLock(block)) {
    memcpy(to, text.c_str(), bytes);
    GlobalUnlock(block);
  } else {
    GlobalFree(block);
    return false;
  }
  // The clipboard takes data only from an owner window: a message-only one for the call.
  HWND owner = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
  bool opened = false;
  for (int attempt = 0; attempt < 50 && !(opened = OpenClipboard(owner) != 0); ++attempt) Sleep(20);
  bool ok = false;
  if (opened) {
    ok = EmptyClipboard() && SetClipboardData(CF_UNICODETEXT, block) != nullptr;
    CloseClipboard();
  }
  if (!ok) GlobalFree(block);
  if (owner) DestroyWindow(owner);
  return ok;
}

class CsvFile : public DataFile {
 public:
  CsvFile(int32_t columns, wchar_t separator, bool clipboard)
      : DataFile(columns), encoder_(KC_DATA_ANSI), clipboard_(clipboard), separator_(separator) {}

  bool Open(const wchar_t* fileName, int32_t, int32_t options, int32_t encoding) override {
    headings_ = (options & KC_DATA_HEADINGS) != 0;
    // The clipboard's text is Unicode, whatever the request's encoding.
    encoder_ = Encoder(clipboard_ ? KC_DATA_UTF16LE : encoding);
    return clipboard_ || out_.Start(fileName, encoder_.ByteOrderMark());
  }

  bool Header(const wchar_t* name, int32_t width, int32_t kind, int32_t decimals) override {
    if (!Declare(name, width, kind, decimals)) return false;
    if (!headings_) return true;
    const std::wstring& text = declared_.back().name;
    AppendField(&line_, separator_, text.data(), text.size());
    return Declared() ? EndLine() : (line_.push_back(separator_), true);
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
          AppendField(&line_, separator_, text, length);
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

  void Discard() override {
    if (clipboard_) text_.clear();
    else out_.Discard();
  }

  bool Close() override {
    bool ok = true;
    if (Declared()) {
      const KcDataValue null = {};
      while (ok && current_ != 0) ok = Value(null);
    }
    if (clipboard_) {
      // A refused cell leaves the clipboard as it was.
      if (ok && Error() == KC_DATA_ERROR_NONE && !PutOnClipboard(text_)) ok = Refuse(KC_DATA_ERROR_WRITE);
    } else if (!out_.Close()) {
      ok = false;
    }
    return ok;
  }

 private:
  bool Next() {
    if (++current_ < columns_) {
      line_.push_back(separator_);
      return true;
    }
    current_ = 0;
    return EndLine();
  }

  bool EndLine() {
    line_.append(L"\r\n");
    if (clipboard_) {
      text_.append(line_);
      line_.clear();
      return true;
    }
    bytes_.clear();
    const bool ok = encoder_.Append(&bytes_, line_.data(), line_.size()) && out_.Write(bytes_);
    line_.clear();
    return ok;
  }

  Output out_;
  Encoder encoder_;
  const bool clipboard_;
  const wchar_t separator_;
  bool headings_ = false;
  std::wstring line_;
  std::string bytes_;
  std::wstring text_;  // the clipboard's lines
};

}  // namespace

DataFile* NewCsvFile(int32_t columns) { return new (std::nothrow) CsvFile(columns, L',', false); }
DataFile* NewTextFile(int32_t columns) { return new (std::nothrow) CsvFile(columns, L'\t', false); }
DataFile* NewClipboardFile(int32_t columns) { return new (std::nothrow) CsvFile(columns, L'\t', true); }

}  // namespace kcdata
