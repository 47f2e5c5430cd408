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
// No language driver names UTF-8, so the file's code page is also named in the code-page
// file beside it (the same name with ".cpg": "UTF-8", or the ANSI code page's number),
// which readers of the format take before the driver byte.
//
// A text the field cannot hold as it is, longer than its bytes or with characters the
// ANSI code page lacks, is refused (never cut or replaced).
//
// The dBase II form: an 8-byte header (version 2, a 16-bit record count, the date of the
// last update as month, day and year, the 16-bit record length), 32 descriptors of 16
// bytes (name, type at byte 11, length at byte 12, decimals at byte 15), the first
// unused one marked 0x0D, and one more 0x0D. It has no date fields (dates are character
// fields "YYYY-MM-DD"), at most 32 fields, 1000 bytes a record and 65535 records: more
// fields or a longer record fail the declaration, another record is refused.
#include <cstring>
#include <new>
#include <string>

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
constexpr size_t kDescriptorsII = 32;
constexpr size_t kDescriptorBytesII = 16;
constexpr size_t kHeaderBytesII = 8 + kDescriptorsII * kDescriptorBytesII + 1;
constexpr size_t kRecordLimitII = 1000;
constexpr uint32_t kRecordsII = 0xFFFF;
constexpr int32_t kDateWidthII = 10;  // "YYYY-MM-DD"

// The language driver byte of an ANSI code page (0: none named).
uint8_t LanguageDriver(UINT codePage) {
  switch (codePage) {
    case 437:
      return 0x01;
    case 850:
      return 0x02;
    case 1252:
      return 0x03;
    case 874:
      return 0x7C;
    case 932:
      return 0x7B;
    case 936:
      return 0x7A;
    case 949:
      return 0x79;
    case 950:
      return 0x78;
    case 1250:
      return 0xC8;
    case 1251:
      return 0xC9;
    case 1253:
      return 0xCB;
    case 1254:
      return 0xCA;
    case 1255:
      return 0x7D;
    case 1256:
      return 0x7E;
    case 1257:
      return 0xCC;
    default:
      return 0x00;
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
  DbaseFile(int32_t columns, bool two) : DataFile(columns), two_(two) {}

  bool Open(const wchar_t* fileName, int32_t, int32_t, int32_t encoding) override {
    if (kHeaderBytes + kDescriptorBytes * static_cast<size_t>(columns_) + 1 > kLengthLimit) return false;
    if (two_ && static_cast<size_t>(columns_) > kDescriptorsII) return false;
    codePage_ = Encoder(encoding).CodePage();
    maxBytesPerChar_ = 3;
    if (codePage_ == CP_ACP) {
      CPINFO info;
      maxBytesPerChar_ = GetCPInfo(CP_ACP, &info) ? static_cast<int32_t>(info.MaxCharSize) : 2;
    }
    fileName_ = fileName;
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
      case KC_DATA_DATE:
        field.type = two_ ? 'C' : 'D';
        field.length = two_ ? kDateWidthII : 8;
        break;
      case KC_DATA_DATETIME:
        field.type = 'C';
        field.length = kDateTimeWidth;
        break;
      default:
        field.type = 'C';
        field.length = kTimeWidth;
        break;
    }
    if (recordLength_ + static_cast<size_t>(field.length) > (two_ ? kRecordLimitII : kLengthLimit)) return false;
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
    if (current_ == 0 && two_ && records_ >= kRecordsII) return Refuse(KC_DATA_ERROR_VALUE);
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
          const std::wstring clean = WellFormed(text, wcslen(text));
          if (!Representable(codePage_, clean)) return Refuse(KC_DATA_ERROR_UNMAPPABLE);
          // The whole text, so that a field too narrow for it is refused rather than cut.
          bytes = MultiByteCut(codePage_, clean, clean.size() * 4 + 4);
          if (bytes.size() > static_cast<size_t>(field.length)) return Refuse(KC_DATA_ERROR_TOO_LONG);
        }
        break;
      case KC_DATA_VALUE_DOUBLE:
        if (!NumberText(value.u.number, column.decimals, &bytes)) return false;
        rightAligned = true;
        break;
      case KC_DATA_VALUE_DATETIME:
        if (column.kind == KC_DATA_DATE && !two_) {
          if (!DateTimeText(value.u.dateTime, KC_DATA_DATE, &bytes)) return false;
          // A date field has four digits for the year.
          if (!bytes.empty() && bytes.size() != 10) return false;
          if (!bytes.empty()) bytes = bytes.substr(0, 4) + bytes.substr(5, 2) + bytes.substr(8, 2);
        } else if (!DateTimeText(value.u.dateTime, column.kind, &bytes)) {
          return false;
        }
        break;
      default:
        break;
    }
    if (rightAligned && !FitNumber(&bytes, value, column, field)) return false;
    if (bytes.size() > static_cast<size_t>(field.length)) return false;
    const size_t pad = rightAligned ? static_cast<size_t>(field.length) - bytes.size() : 0;
    memcpy(&record_[field.offset + pad], bytes.data(), bytes.size());
    if (++current_ < columns_) return true;
    current_ = 0;
    ++records_;
    return out_.Write(record_) || Refuse(KC_DATA_ERROR_WRITE);
  }

  void Discard() override { out_.Discard(); }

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
      ok = two_ ? out_.WriteAt(1, count, 2) : out_.WriteAt(4, count, sizeof count);
    }
    if (!out_.Close()) ok = false;
    if (ok) ok = WriteCodePageFile();
    return ok;
  }

 private:
  // The code-page file beside the table: the file name with its extension (or with
  // none) replaced by ".cpg".
  bool WriteCodePageFile() {
    std::wstring path = fileName_;
    const size_t slash = path.find_last_of(L"\\/:");
    const size_t dot = path.rfind(L'.');
    if (dot != std::wstring::npos && (slash == std::wstring::npos || dot > slash)) path.resize(dot);
    path += L".cpg";
    const std::string text = codePage_ == CP_UTF8 ? "UTF-8" : std::to_string(GetACP());
    Output marker;
    return marker.Create(path.c_str()) && marker.Write(text) && marker.Close();
  }

  struct Field {
    std::string name;
    char type = 'C';
    int32_t length = 1;
    int32_t decimals = 0;
    size_t offset = 0;
  };

  // The field's name: the column's name cut to kNameBytes, "COL_n" when that is empty or
  // holds a NUL; a name taken already (in any case) keeps what of its head fits before
  // "_n", then "COL_n" (n the field's ordinal). Never longer than kNameBytes.
  std::string UniqueName(const std::wstring& wide) {
    // Open keeps the descriptors, and so the field count, within the 16-bit header
    // length; the bound also tells the compiler how long the ordinal's digits are.
    const unsigned ordinal = static_cast<unsigned>(fields_.size() % (kLengthLimit / kDescriptorBytes)) + 1;
    char suffix[8];
    const int digits = std::snprintf(suffix, sizeof suffix, "_%u", ordinal);
    const size_t suffixBytes =
        digits > 0 && static_cast<size_t>(digits) < sizeof suffix ? static_cast<size_t>(digits) : 0;
    const std::wstring clean = WellFormed(wide.data(), wide.size());
    std::string name = MultiByteCut(codePage_, clean, kNameBytes);
    if (name.empty() || name.find('\0') != std::string::npos) name = std::string("COL").append(suffix, suffixBytes);
    auto taken = [this](const std::string& candidate) {
      for (const Field& f : fields_)
        if (_stricmp(f.name.c_str(), candidate.c_str()) == 0) return true;
      return false;
    };
    if (taken(name)) {
      name = MultiByteCut(codePage_, clean, kNameBytes - suffixBytes).append(suffix, suffixBytes);
      if (taken(name)) name = std::string("COL").append(suffix, suffixBytes);
    }
    if (name.size() > kNameBytes) name.resize(kNameBytes);
    return name;
  }

  // A number that does not fit its field with the column's decimals is written
  // with fewer, and in exponent form when even its whole part does not fit.
  bool FitNumber(std::string* bytes, const KcDataValue& value, const Column& column, const Field& field) {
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

  bool WriteHeaderII() {
    std::string header(kHeaderBytesII, '\0');
    auto* h = reinterpret_cast<unsigned char*>(header.data());
    SYSTEMTIME now;
    GetLocalTime(&now);
    h[0] = 0x02;
    h[3] = static_cast<unsigned char>(now.wMonth);
    h[4] = static_cast<unsigned char>(now.wDay);
    h[5] = static_cast<unsigned char>(now.wYear % 100);
    Put16(h + 6, recordLength_);
    for (size_t i = 0; i < fields_.size(); ++i) {
      unsigned char* d = h + 8 + kDescriptorBytesII * i;
      memcpy(d, fields_[i].name.data(), fields_[i].name.size());
      d[11] = static_cast<unsigned char>(fields_[i].type);
      d[12] = static_cast<unsigned char>(fields_[i].length);
      Put16(d + 13, fields_[i].offset);
      d[15] = static_cast<unsigned char>(fields_[i].decimals);
    }
    if (fields_.size() < kDescriptorsII) h[8 + kDescriptorBytesII * fields_.size()] = 0x0D;
    h[kHeaderBytesII - 1] = 0x0D;
    return out_.Write(header);
  }

  bool WriteHeader() {
    headerWritten_ = true;
    if (two_) return WriteHeaderII();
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

  bool two_;
  Output out_;
  std::wstring fileName_;
  UINT codePage_ = CP_ACP;
  int32_t maxBytesPerChar_ = 1;
  std::vector<Field> fields_;
  size_t recordLength_ = 1;  // the deletion flag
  bool headerWritten_ = false;
  std::string record_;
  uint32_t records_ = 0;
};

}  // namespace

DataFile* NewDbaseFile(int32_t columns) { return new (std::nothrow) DbaseFile(columns, false); }
DataFile* NewDbase2File(int32_t columns) { return new (std::nothrow) DbaseFile(columns, true); }

}  // namespace kcdata
