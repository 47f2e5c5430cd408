// The dBase III writer: a 32-byte header, one 32-byte descriptor per field, the
// header's end mark 0x0D, the records (a blank deletion flag, then the fields) and the
// end-of-file mark 0x1A. The record count and the date of the last update are put
// into the header when the file is closed.
//
// Fields by the declared kind: strings are character fields of the declared width
// in bytes of the encoding (at most 254), cut between characters; numbers and
// decimals are numeric fields that keep the column's decimals (a double without a
// scale of its own gets 6); dates are date fields "YYYYMMDD"; date-times and times
// are character fields in the text forms of the other writers, so their time is kept.
// A null is a blank field. Names are cut to 10 bytes and made unique.
//
// A dBase file holds single-byte text: ANSI in its code page (named by the header's
// language driver byte), and UTF-8 for the Unicode encodings (UTF-16 would put zero
// bytes into fields that readers trim of zeros and blanks); it has no byte-order mark.
#include <cstring>
#include <new>

#include "data_writer_internal.h"

namespace kcdata {

namespace {

constexpr size_t kHeaderBytes = 32;
constexpr size_t kDescriptorBytes = 32;
constexpr size_t kNameBytes = 10;
constexpr int32_t kCharLimit = 254;
constexpr int32_t kNumericWidth = 20;
constexpr int32_t kNumericLimit = 40;
constexpr int32_t kDoubleDecimals = 6;
constexpr int32_t kDateTimeWidth = 26;  // "YYYY-MM-DD HH:MM:SS.ffffff"
constexpr int32_t kTimeWidth = 15;      // "HH:MM:SS.ffffff"
// The header and record lengths are 16-bit fields.
constexpr size_t kLengthLimit = 0xFFFF;

// The language driver byte of an ANSI code page (0: none named).
uint8_t LanguageDriver(UINT codePage) {
  switch (codePage) {
    case 437: return 0x01;
    case 850: return 0x02;
    case 1252: return 0x03;
    case 874: return 0x7C;
    case 932: return 0x7B;
    case 936: return 0x7A;
    case 949: return 0x79;
    case 950: return 0x78;
    case 1250: return 0xC8;
    case 1251: return 0xC9;
    case 1253: return 0xCB;
    case 1254: return 0xCA;
    case 1255: return 0x7D;
    case 1256: return 0x7E;
    case 1257: return 0xCC;
    default: return 0x00;
  }
}

void Put16(unsigned char* at, size_t value) {
  at[0] = static_cast<unsigned char>(value & 0xFF);
  at[1] = static_cast<unsigned char>((value >> 8) & 0xFF);
}

void Put32(unsigned char* at, uint32_t value) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<unsigned char>((value >> (8 * i)) & 0xFF);
}

class DbaseFile : public DataFile {
 public:
  explicit DbaseFile(int32_t columns) : DataFile(columns) {}

  bool Open(const wchar_t* fileName, int32_t, int32_t, int32_t encoding) override {
    if (kHeaderBytes + kDescriptorBytes * static_cast<size_t>(columns_) + 1 > kLengthLimit)
      return false;
    codePage_ = Encoder(encoding).CodePage();
    maxBytesPerChar_ = 3;
    if (codePage_ == CP_ACP) {
      CPINFO info;
      maxBytesPerChar_ = GetCPInfo(CP_ACP, &info) ? static_cast<int32_t>(info.MaxCharSize) : 2;
    }
    return out_.Create(fileName);
  }

  bool Header(const wchar_t* name, int32_t width, int32_t kind, int32_t decimals) override {
    if (headerWritten_ || !Declare(name, width, kind, decimals)) return false;
    Column& column = declared_.back();
    Field field;
    field.name = UniqueName(column.name);
    switch (kind) {
      case KC_DATA_STRING: {
        const int64_t bytes = static_cast<int64_t>(column.width) * maxBytesPerChar_;
        field.type = 'C';
        field.length = static_cast<int32_t>(bytes > kCharLimit ? kCharLimit : bytes);
        break;
      }
      case KC_DATA_NUMBER:
      case KC_DATA_DECIMAL: {
        field.type = 'N';
        field.decimals = column.decimals < 0 ? kDoubleDecimals : column.decimals;
        int32_t length = kNumericWidth;
        // A decimal's precision digits, its point and its sign.
        if (kind == KC_DATA_DECIMAL && column.width + 2 > length) length = column.width + 2;
        if (field.decimals + 3 > length) length = field.decimals + 3;
        if (length > kNumericLimit) return false;
        column.decimals = field.decimals;
        field.length = length;
        break;
      }
      case KC_DATA_DATE: field.type = 'D'; field.length = 8; break;
      case KC_DATA_DATETIME: field.type = 'C'; field.length = kDateTimeWidth; break;
      default: field.type = 'C'; field.length = kTimeWidth; break;
    }
    if (recordLength_ + static_cast<size_t>(field.length) > kLengthLimit) return false;
    field.offset = recordLength_;
    recordLength_ += static_cast<size_t>(field.length);
    fields_.push_back(field);
    return true;
  }

  bool Value(const KcDataValue& value) override {
    if (!Declared() || out_.Failed()) return false;
    if (!headerWritten_ && !WriteHeader()) return false;
    const Column& column = declared_[static_cast<size_t>(current_)];
    const Field& field = fields_[static_cast<size_t>(current_)];
    if (!Fits(column, value)) return false;
    if (current_ == 0) record_.assign(recordLength_, ' ');
    std::string bytes;
    bool rightAligned = false;
    switch (value.kind) {
      case KC_DATA_VALUE_TEXT:
        if (column.kind == KC_DATA_DECIMAL) {
          if (!DecimalText(value.u.text, column.decimals, &bytes)) return false;
          rightAligned = true;
        } else {
          const wchar_t* text = value.u.text ? value.u.text : L"";
          bytes = MultiByteCut(codePage_, WellFormed(text, wcslen(text)),
                               static_cast<size_t>(field.length));
        }
        break;
      case KC_DATA_VALUE_DOUBLE:
        if (!NumberText(value.u.number, column.decimals, &bytes)) return false;
        rightAligned = true;
        break;
      case KC_DATA_VALUE_DATETIME:
        if (column.kind == KC_DATA_DATE) {
          if (!DateTimeText(value.u.dateTime, KC_DATA_DATE, &bytes)) return false;
          // A date field has four digits for the year.
          if (!bytes.empty() && bytes.size() != 10) return false;
          if (!bytes.empty()) bytes = bytes.substr(0, 4) + bytes.substr(5, 2) + bytes.substr(8, 2);
        } else if (!DateTimeText(value.u.dateTime, column.kind, &bytes)) {
          return false;
        }
        break;
      default: break;
    }
    if (rightAligned && !FitNumber(&bytes, value, column, field)) return false;
    if (bytes.size() > static_cast<size_t>(field.length)) return false;
    const size_t pad = rightAligned ? static_cast<size_t>(field.length) - bytes.size() : 0;
    memcpy(&record_[field.offset + pad], bytes.data(), bytes.size());
    if (++current_ < columns_) return true;
    current_ = 0;
    ++records_;
    return out_.Write(record_);
  }

  bool Close() override {
    bool ok = !out_.Failed();
    if (Declared()) {
      const KcDataValue null = {};
      while (ok && current_ != 0) ok = Value(null);
      if (ok && !headerWritten_) ok = WriteHeader();
    } else {
      ok = false;  // a file without its fields is no dBase file
    }
    if (ok) ok = out_.Write("\x1A", 1);
    if (ok) {
      unsigned char count[4];
      Put32(count, records_);
      ok = out_.WriteAt(4, count, sizeof count);
    }
    if (!out_.Close()) ok = false;
    return ok;
  }

 private:
  struct Field {
    std::string name;
    char type = 'C';
    int32_t length = 1;
    int32_t decimals = 0;
    size_t offset = 0;
  };

  // The name cut to 10 bytes between characters; one an earlier field has already
  // ends in "_" and the field's number instead.
  std::string UniqueName(const std::wstring& wide) {
    std::string name = MultiByteCut(codePage_, WellFormed(wide.data(), wide.size()), kNameBytes);
    if (name.empty() || name.find('\0') != std::string::npos)
      name = "COL_" + std::to_string(fields_.size() + 1);
    auto taken = [this](const std::string& candidate) {
      for (const Field& f : fields_)
        if (_stricmp(f.name.c_str(), candidate.c_str()) == 0) return true;
      return false;
    };
    if (taken(name)) {
      // The field's number in a buffer of known size, so that the name's length is bounded.
      char suffix[16];
      const int written = std::snprintf(suffix, sizeof suffix, "_%u", static_cast<unsigned>(fields_.size() + 1));
      const size_t suffixLength =
          written > 0 && written < static_cast<int>(sizeof suffix) ? static_cast<size_t>(written) : 0;
      const std::wstring head = WellFormed(wide.data(), wide.size());
      name = MultiByteCut(codePage_, head, kNameBytes - suffixLength);
      name.append(suffix, suffixLength);
      if (taken(name)) name = std::string("COL").append(suffix, suffixLength);
    }
    return name;
  }

  // A number that does not fit its field with the column's decimals is written
  // with fewer, and in exponent form when even its whole part does not fit.
  bool FitNumber(std::string* bytes, const KcDataValue& value, const Column& column,
                 const Field& field) {
    const size_t width = static_cast<size_t>(field.length);
    if (bytes->size() <= width || value.kind != KC_DATA_VALUE_DOUBLE) return bytes->size() <= width;
    for (int32_t decimals = column.decimals - 1; decimals >= 0; --decimals) {
      if (!NumberText(value.u.number, decimals, bytes)) return false;
      if (bytes->size() <= width) return true;
    }
    char text[64];
    for (int precision = static_cast<int>(width) - 7; precision >= 0; --precision) {
      const int n = std::snprintf(text, sizeof text, "%.*E", precision, value.u.number);
      if (n > 0 && static_cast<size_t>(n) <= width) {
        bytes->assign(text, static_cast<size_t>(n));
        for (char& c : *bytes)
          if (c == ',') c = '.';  // a locale's decimal comma
        return true;
      }
    }
    return false;
  }

  bool WriteHeader() {
    headerWritten_ = true;
    const size_t headerLength = kHeaderBytes + kDescriptorBytes * fields_.size() + 1;
    std::string header(headerLength, '\0');
    auto* h = reinterpret_cast<unsigned char*>(header.data());
    SYSTEMTIME now;
    GetLocalTime(&now);
    h[0] = 0x03;
    h[1] = static_cast<unsigned char>((now.wYear - 1900) & 0xFF);
    h[2] = static_cast<unsigned char>(now.wMonth);
    h[3] = static_cast<unsigned char>(now.wDay);
    Put32(h + 4, 0);
    Put16(h + 8, headerLength);
    Put16(h + 10, recordLength_);
    h[29] = codePage_ == CP_ACP ? LanguageDriver(GetACP()) : 0x00;
    for (size_t i = 0; i < fields_.size(); ++i) {
      unsigned char* d = h + kHeaderBytes + kDescriptorBytes * i;
      memcpy(d, fields_[i].name.data(), fields_[i].name.size());
      d[11] = static_cast<unsigned char>(fields_[i].type);
      d[16] = static_cast<unsigned char>(fields_[i].length);
      d[17] = static_cast<unsigned char>(fields_[i].decimals);
    }
    h[headerLength - 1] = 0x0D;
    return out_.Write(header);
  }

  Output out_;
  UINT codePage_ = CP_ACP;
  int32_t maxBytesPerChar_ = 1;
  std::vector<Field> fields_;
  size_t recordLength_ = 1;  // the deletion flag
  bool headerWritten_ = false;
  std::string record_;
  uint32_t records_ = 0;
};

}  // namespace

DataFile* NewDbaseFile(int32_t columns) { return new (std::nothrow) DbaseFile(columns); }

}  // namespace kcdata
