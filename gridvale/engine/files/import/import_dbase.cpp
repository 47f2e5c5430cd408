// The dBase import reader. Every size the header gives is checked against the file
// before a record is read: a header or record that does not fit is refused with
// GV_IMPORT_DBF_BAD, never read past. The text's code page is the one the code-page
// file beside the table names (the same name with ".cpg"), else the one of the header's
// language driver byte, else ANSI.
#include "files/import/import_dbase.h"

#include <string.h>
#include <wchar.h>

#include <string>

#include "kxcommon/kc_text.h"

namespace {

constexpr unsigned char kHeaderEnd = 0x0D;
constexpr unsigned char kFileEnd = 0x1A;
constexpr unsigned char kDeleted = '*';

// dBase II: the 8-byte head, 32 field descriptors of 16 bytes and one byte after them.
constexpr uint32_t kHeadII = 8;
constexpr uint32_t kDescriptorII = 16;
constexpr uint32_t kDescriptorsII = 32;
// dBase III: the 32-byte head, 32-byte descriptors up to a CR, within the header length.
constexpr uint32_t kHeadIII = 32;
constexpr uint32_t kDescriptorIII = 32;

uint16_t Word(const unsigned char* bytes) { return static_cast<uint16_t>(bytes[0] | bytes[1] << 8); }

// The code page of a dBase III language driver byte; 0 and unknown ones are ANSI.
UINT CodePageOfDriver(unsigned char driver) {
  struct Entry {
    unsigned char driver;
    UINT codePage;
  };
  static const Entry kDrivers[] = {
      {0x01, 437},  {0x02, 850},  {0x03, 1252}, {0x04, 10000}, {0x08, 865}, {0x09, 437},  {0x0A, 850},  {0x0B, 437},
      {0x0D, 437},  {0x0E, 850},  {0x0F, 437},  {0x10, 850},   {0x11, 437}, {0x12, 850},  {0x13, 932},  {0x14, 850},
      {0x15, 437},  {0x16, 850},  {0x17, 865},  {0x18, 437},   {0x19, 437}, {0x1A, 850},  {0x1B, 437},  {0x1C, 863},
      {0x1D, 850},  {0x1F, 852},  {0x22, 852},  {0x23, 852},   {0x24, 860}, {0x25, 850},  {0x26, 866},  {0x37, 850},
      {0x40, 852},  {0x4D, 936},  {0x4E, 949},  {0x4F, 950},   {0x50, 874}, {0x58, 1252}, {0x59, 1252}, {0x64, 852},
      {0x65, 866},  {0x66, 865},  {0x67, 861},  {0x6A, 737},   {0x6B, 857}, {0x78, 950},  {0x79, 949},  {0x7A, 936},
      {0x7B, 932},  {0x7C, 874},  {0x7D, 1255}, {0x7E, 1256},  {0x86, 737}, {0x87, 852},  {0x88, 857},  {0xC8, 1250},
      {0xC9, 1251}, {0xCA, 1254}, {0xCB, 1253}, {0xCC, 1257},
  };
  for (const Entry& entry : kDrivers)
    if (entry.driver == driver) return IsValidCodePage(entry.codePage) ? entry.codePage : CP_ACP;
  return CP_ACP;
}

// The code page a code-page file names: "UTF-8" (or "UTF8", "65001"), or a Windows code
// page by its number, alone or after "ANSI", "CP" or "windows-"; 0 without such a file or
// for a name that is not known.
UINT CodePageOfMarker(const wchar_t* tablePath) {
  std::wstring path = tablePath;
  const size_t slash = path.find_last_of(L"\\/:");
  const size_t dot = path.rfind(L'.');
  if (dot != std::wstring::npos && (slash == std::wstring::npos || dot > slash)) path.resize(dot);
  path += L".cpg";
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 0;
  char text[64] = {};
  DWORD read = 0;
  const BOOL ok = ReadFile(file, text, sizeof text - 1, &read, nullptr);
  CloseHandle(file);
  if (!ok) return 0;
  std::string name;
  for (DWORD i = 0; i < read; ++i) {
    const char c = text[i];
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
      if (!name.empty() && name.back() != ' ') name.push_back(' ');
      continue;
    }
    name.push_back(c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c);
  }
  while (!name.empty() && name.back() == ' ') name.pop_back();
  if (name == "UTF-8" || name == "UTF8" || name == "65001") return CP_UTF8;
  for (const char* prefix : {"ANSI ", "CP", "WINDOWS-"})
    if (name.rfind(prefix, 0) == 0) {
      name.erase(0, strlen(prefix));
      break;
    }
  if (name.empty() || name.size() > 5 || name.find_first_not_of("0123456789") != std::string::npos) return 0;
  const UINT codePage = static_cast<UINT>(std::stoul(name));
  return IsValidCodePage(codePage) ? codePage : 0;
}

bool Blank(const unsigned char* bytes, size_t count) {
  for (size_t i = 0; i < count; ++i)
    if (bytes[i] != ' ' && bytes[i] != 0) return false;
  return true;
}

}  // namespace

GVImportDataDBF::GVImportDataDBF(GVInstance* instance, KCPOOL pool, KCSUBPOOL sub, const GVImportRequestData& request)
    : GVImportData(instance, pool, sub, request) {
  format_ = GV_IMPORT_DBASE;
}

GVImportDataDBF::~GVImportDataDBF() { Close(); }

int GVImportDataDBF::ReadExactly(void* into, uint32_t count) {
  DWORD read = 0;
  if (count == 0) return 0;
  return ::ReadFile(file_, into, count, &read, nullptr) && read == count ? 0 : GV_IMPORT_DBF_BAD;
}

int GVImportDataDBF::AddField(char type, uint32_t length) {
  const uint32_t offset = fields_.empty() ? 1 : fields_.back().offset + fields_.back().length;
  if (offset + length > record_.size()) return GV_IMPORT_DBF_BAD;
  fields_.push_back({type, length, offset});
  return 0;
}

int GVImportDataDBF::ReadHeaderII() {
  unsigned char head[kHeadII - 1];
  unsigned char descriptors[kDescriptorsII * kDescriptorII];
  unsigned char after = 0;
  int result = ReadExactly(head, sizeof(head));
  if (result == 0) result = ReadExactly(descriptors, sizeof(descriptors));
  if (result == 0) result = ReadExactly(&after, 1);
  if (result != 0) return result;
  const uint32_t recordLength = Word(head + 5);  // file offset 6
  if (recordLength < 1) return GV_IMPORT_DBF_BAD;
  record_.assign(recordLength, 0);
  for (uint32_t i = 0; i < kDescriptorsII; ++i) {
    const unsigned char* d = descriptors + i * kDescriptorII;
    if (d[0] == kHeaderEnd) break;
    result = AddField(static_cast<char>(d[11]), d[12]);
    if (result != 0) return result;
  }
  return 0;
}

int GVImportDataDBF::ReadHeaderIII() {
  unsigned char head[kHeadIII - 1];
  int result = ReadExactly(head, sizeof(head));
  if (result != 0) return result;
  const uint32_t headerLength = Word(head + 7);  // file offset 8
  const uint32_t recordLength = Word(head + 9);  // file offset 10
  // The header holds at least its head and the CR that ends the descriptors.
  if (headerLength < kHeadIII + 1 || headerLength > fileSize_ || recordLength < 1) return GV_IMPORT_DBF_BAD;
  codePage_ = CodePageOfDriver(head[28]);  // file offset 29
  std::vector<unsigned char> rest(headerLength - kHeadIII);
  result = ReadExactly(rest.data(), static_cast<uint32_t>(rest.size()));
  if (result != 0) return result;
  record_.assign(recordLength, 0);
  for (size_t at = 0;; at += kDescriptorIII) {
    if (at >= rest.size()) return GV_IMPORT_DBF_BAD;  // no CR inside the header
    if (rest[at] == kHeaderEnd) return 0;
    if (at + kDescriptorIII > rest.size()) return GV_IMPORT_DBF_BAD;
    result = AddField(static_cast<char>(rest[at + 11]), rest[at + 16]);
    if (result != 0) return result;
  }
}

int GVImportDataDBF::Open() {
  Close();
  if (endColumn_ < startColumn_ || endRow_ < startRow_ || sourceKind_ != GV_IMPORT_FILE || !source_)
    return GV_IMPORT_BAD_RANGE;
  // The user's numeric date order: the one the date columns read the text back in.
  DWORD order = 0;
  if (!GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_IDATE | LOCALE_RETURN_NUMBER, reinterpret_cast<LPWSTR>(&order),
                      sizeof(order) / sizeof(wchar_t)))
    order = 0;
  dateOrder_ = order <= 2 ? static_cast<int>(order) : 0;
  file_ = CreateFileW(source_, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                      FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file_ == INVALID_HANDLE_VALUE) return GV_IMPORT_DBF_OPEN;
  LARGE_INTEGER size = {};
  if (!GetFileSizeEx(file_, &size)) {
    Close();
    return GV_IMPORT_DBF_OPEN;
  }
  fileSize_ = static_cast<uint64_t>(size.QuadPart);
  codePage_ = CP_ACP;
  unsigned char version = 0;
  int result = ReadExactly(&version, 1);
  if (result == 0) {
    if (version == 2) result = ReadHeaderII();
    else if (version == 3 || version == 0x83) result = ReadHeaderIII();
    else result = GV_IMPORT_DBF_VERSION;
  }
  if (result == 0)
    if (const UINT named = CodePageOfMarker(source_)) codePage_ = named;
  if (result == 0) result = SkipToStartRow();
  if (result != 0 && result != GV_IMPORT_END) Close();
  return result;
}

void GVImportDataDBF::Close() {
  if (file_ != INVALID_HANDLE_VALUE) CloseHandle(file_);
  file_ = INVALID_HANDLE_VALUE;
  fields_.clear();
  record_.clear();
  current_ = 0;
}

int GVImportDataDBF::NextLine() {
  if (file_ == INVALID_HANDLE_VALUE || record_.empty()) return GV_IMPORT_END;
  for (;;) {
    DWORD read = 0;
    if (!::ReadFile(file_, record_.data(), static_cast<DWORD>(record_.size()), &read, nullptr))
      return GV_IMPORT_DBF_BAD;
    // The end of the file, or its end mark.
    if (read == 0 || record_[0] == kFileEnd) return GV_IMPORT_END;
    if (read < record_.size()) return GV_IMPORT_DBF_BAD;
    if (record_[0] == kDeleted) continue;
    current_ = 0;
    return 0;
  }
}

int GVImportDataDBF::SkipToStartRow() {
  // The start row's record becomes the current one.
  int result = 0;
  for (int32_t row = 0; result == 0 && row < (startRow_ > 1 ? startRow_ : 1); ++row) result = NextLine();
  return result;
}

wchar_t* GVImportDataDBF::Decode(const unsigned char* bytes, uint32_t count) const {
  const auto* text = reinterpret_cast<const char*>(bytes);
  const int units = count ? MultiByteToWideChar(codePage_, 0, text, static_cast<int>(count), nullptr, 0) : 0;
  auto* out = static_cast<wchar_t*>(
      KcPoolAlloc(pool_, (static_cast<size_t>(units > 0 ? units : 0) + 1) * sizeof(wchar_t), sub_));
  if (!out) return nullptr;
  if (units > 0) MultiByteToWideChar(codePage_, 0, text, static_cast<int>(count), out, units);
  out[units > 0 ? units : 0] = L'\0';
  KcStrTrim(out, KC_TRIM_LEADING | KC_TRIM_TRAILING);
  return out;
}

// YYYYMMDD as month/day/year, day/month/year or year/month/day: a blank month or day
// is the first, a blank year no date.
wchar_t* GVImportDataDBF::DateText(const unsigned char* bytes, uint32_t count) const {
  unsigned char date[8];
  memset(date, ' ', sizeof(date));
  memcpy(date, bytes, count < sizeof(date) ? count : sizeof(date));
  wchar_t year[5] = {}, month[3] = L"01", day[3] = L"01";
  wchar_t text[16] = {};
  if (!Blank(date, 4)) {
    for (int i = 0; i < 4; ++i) year[i] = date[i];
    if (!Blank(date + 4, 2)) month[0] = date[4], month[1] = date[5];
    if (!Blank(date + 6, 2)) day[0] = date[6], day[1] = date[7];
    if (dateOrder_ == 1) swprintf(text, 16, L"%ls/%ls/%ls", day, month, year);
    else if (dateOrder_ == 2) swprintf(text, 16, L"%ls/%ls/%ls", year, month, day);
    else swprintf(text, 16, L"%ls/%ls/%ls", month, day, year);
  }
  return KcPoolStrDup(pool_, text, sub_);
}

int GVImportDataDBF::ReadField(wchar_t** text) {
  if (text) *text = nullptr;
  if (current_ >= fields_.size()) return GV_IMPORT_NO_FIELD;
  const Field& field = fields_[current_++];
  if (!text) return 0;
  const unsigned char* bytes = record_.data() + field.offset;
  switch (field.type) {
    case 'C':
    case 'L':
    case 'N':
      *text = Decode(bytes, field.length);
      break;
    case 'D':
      *text = DateText(bytes, field.length);
      break;
    default:
      *text = KcPoolStrDup(pool_, L"", sub_);
      break;
  }
  return *text ? 0 : GV_IMPORT_NO_MEMORY;
}
