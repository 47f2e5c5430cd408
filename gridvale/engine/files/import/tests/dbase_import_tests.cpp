// kx_add_test: LOCALE
// dBase imports through the report's output facade, from files built byte by byte:
// dBase II and III headers, deleted records, blank days and dates, the regional date
// order, the file's code page, start and end rows, and headers refused with -7.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files/import/tests/dbase_fixture.h"
#include "files/import/tests/import_fixture.h"
#include "kxcommon/kc_datetime.h"
#include "kxsupport/temp.h"
#include "rowstore/row_buffers.h"
#include "rowstore/table_data.h"

using namespace importtest;
using namespace dbasetest;

namespace {

using RowList = std::vector<std::wstring>;

constexpr int kDbaseFile = 0x208;

class DbaseImport : public ::testing::Test {
 protected:
  void SetUp() override { path_ = kxsupport::FreshTempPath(L"gvdbfimport", L"rows.dbf"); }
  void TearDown() override { DeleteFileW(path_.c_str()); }

  int32_t ImportBytes(Report& report, const std::string& bytes, int flags = 4, int32_t start = 1, int32_t end = 0) {
    WriteFile(path_, bytes);
    return Import(report, path_, flags, start, end);
  }

  std::wstring path_;
};

const RowList kPeople = {L"ann|3|1.5|2/29/2024", L"bob|-7|12345.25|3/1/2024", L"cy|<null>|<null>|<null>"};

// Deleted records are read over, a blank day is the first of the month, a blank date
// and blank numbers leave the column as it was; II and III headers read alike.
TEST_F(DbaseImport, DbaseIIAndIIIFiles) {
  const struct {
    const char* name;
    std::string bytes;
  } files[] = {{"dBase III", DbaseIII(People(), PeopleRecords())},
               {"dBase III with memo", DbaseIII(People(), PeopleRecords(), 0, 0x83)},
               {"dBase II", DbaseII(People(), PeopleRecords())}};
  for (const auto& f : files) {
    Report report(Table());
    ASSERT_TRUE(report.ok()) << Narrow(report.error);
    EXPECT_EQ(ImportBytes(report, f.bytes), 3) << f.name;
    EXPECT_EQ(Rows(report), kPeople) << f.name;
    EXPECT_EQ(ImportBytes(report, f.bytes, kDbaseFile, 2, 2), 1) << f.name;  // the second record not deleted
    EXPECT_EQ(Rows(report).back(), kPeople[1]) << f.name;
    EXPECT_EQ(ImportBytes(report, f.bytes, kDbaseFile, 4), -13) << f.name;  // past the last record: no row
    EXPECT_EQ(report.rows(), 4) << f.name;
  }
}

// Logical, memo and unknown fields into text columns, characters in the file's code page.
TEST_F(DbaseImport, FieldTypesAndCodePages) {
  Parts parts;
  parts.columns =
      L"column=(type=char(30) name=a dbname=\"a\") column=(type=char(30) name=b dbname=\"b\") "
      L"column=(type=char(30) name=c dbname=\"c\")";
  const std::vector<Field> fields = {{"TEXT", 'C', 12, 0}, {"OK", 'L', 1, 0}, {"NOTE", 'M', 10, 0}};
  const struct {
    unsigned char driver;
    std::string text;
    std::wstring expected;
  } cases[] = {{0x03, "caf\xE9 \x80", L"caf\u00e9 \u20ac"},
               {0xC9, "\xC6\xFF \x88", L"\u0416\u044f \u20ac"},
               {0xCB, "\xD9\xEB", L"\u03a9\u03bb"},
               {0x65, "\x86\xEF", L"\u0416\u044f"}};
  for (const auto& c : cases) {
    Report report(parts);
    ASSERT_TRUE(report.ok()) << Narrow(report.error);
    EXPECT_EQ(ImportBytes(report, DbaseIII(fields, {Record(fields, {c.text, "T", "0000000012"})}, c.driver)), 1);
    EXPECT_EQ(Item(report, 1, 1), c.expected) << static_cast<int>(c.driver);
    EXPECT_EQ(Item(report, 1, 2), L"T");
    EXPECT_EQ(Item(report, 1, 3), L"<null>");  // a memo's block number is no value
  }
}

// The user's short date form for the life of a test; the numeric date order follows it.
class ShortDate {
 public:
  ShortDate() {
    GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SSHORTDATE, form_, 80);
    GetProfileStringW(L"intl", L"iDate", L"0", order_, 8);
  }
  ~ShortDate() {
    SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SSHORTDATE, form_);
    WriteProfileStringW(L"intl", L"iDate", order_);
  }
  bool Set(const wchar_t* form) { return SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SSHORTDATE, form) != 0; }

 private:
  wchar_t form_[80] = {};
  wchar_t order_[8] = {};
};

// Dates become text in the user's numeric date order, and that text converts into a
// date column as the day the file holds.
TEST_F(DbaseImport, DatesInTheRegionalOrder) {
  ShortDate regional;
  const std::vector<Field> fields = {{"AS_TEXT", 'D', 8, 0}, {"DAY", 'D', 8, 0}};
  Parts parts;
  parts.columns = L"column=(type=char(20) name=t dbname=\"t\") column=(type=date name=d dbname=\"d\")";
  const struct {
    const wchar_t* form;
    const wchar_t* text;
    const wchar_t* blankDay;
  } orders[] = {{L"M/d/yyyy", L"03/05/2024", L"12/01/2024"},
                {L"dd/MM/yyyy", L"05/03/2024", L"01/12/2024"},
                {L"yyyy/MM/dd", L"2024/03/05", L"2024/12/01"}};
  for (const auto& o : orders) {
    ASSERT_TRUE(regional.Set(o.form));
    Report report(parts);
    ASSERT_TRUE(report.ok()) << Narrow(report.error);
    const std::string file =
        DbaseIII(fields, {Record(fields, {"20240305", "20240305"}), Record(fields, {"202412  ", "202412  "})});
    EXPECT_EQ(ImportBytes(report, file), 2) << Narrow(o.form);
    EXPECT_EQ(Item(report, 1, 1), o.text);
    EXPECT_EQ(Item(report, 2, 1), o.blankDay);
    const GVDataBuffer* rows = report.instance->rowData->primary;
    const auto* first = static_cast<const KcDateTime*>(rows->GetItem(0, 2));
    const auto* second = static_cast<const KcDateTime*>(rows->GetItem(1, 2));
    ASSERT_TRUE(first && second) << Narrow(o.form);
    EXPECT_EQ((first->year + 1900) * 10000 + (first->month + 1) * 100 + first->day, 20240305) << Narrow(o.form);
    EXPECT_EQ((second->year + 1900) * 10000 + (second->month + 1) * 100 + second->day, 20241201) << Narrow(o.form);
  }
}

// Sizes in the header that do not fit the file are refused with -7 before any record
// is read; a record cut short fails the import with -7 and leaves no row of it.
TEST_F(DbaseImport, BadFilesAreRefused) {
  const std::string good = DbaseIII(People(), PeopleRecords());
  auto with = [&](size_t at, std::initializer_list<unsigned char> bytes) {
    std::string out = good;
    for (unsigned char b : bytes) out[at++] = static_cast<char>(b);
    return out;
  };
  const size_t records = 32 + 32 * People().size() + 1;
  const struct {
    const char* name;
    std::string bytes;
    int32_t result;
    size_t rows;
  } cases[] = {
      {"header length past the file's end", with(8, {0xFF, 0x7F}), -7, 0},
      {"header length shorter than its head", with(8, {0x10, 0x00}), -7, 0},
      {"record length 0", with(10, {0, 0}), -7, 0},
      {"fields past the record's end", with(10, {0x10, 0x00}), -7, 0},
      {"no CR within the header length", with(8, {0x60, 0x00}), -7, 0},
      {"huge record count", with(4, {0xFF, 0xFF, 0xFF, 0x7F}), 3, 3},
      {"a record cut short", good.substr(0, records + 2 * 44 + 10), -7, 0},
      {"a header cut short", good.substr(0, 40), -7, 0},
      {"only the version byte", good.substr(0, 1), -7, 0},
      {"an empty file", "", -7, 0},
      {"a dBase IV file", with(0, {0x04}), -10, 0},
      {"a dBase II header cut short", DbaseII(People(), PeopleRecords()).substr(0, 300), -7, 0},
  };
  for (const auto& c : cases) {
    Report report(Table());
    ASSERT_TRUE(report.ok()) << Narrow(report.error);
    EXPECT_EQ(ImportBytes(report, c.bytes), c.result) << c.name;
    EXPECT_EQ(report.rows(), static_cast<int32_t>(c.rows)) << c.name;
  }
  Report report(Table());
  ASSERT_TRUE(report.ok()) << Narrow(report.error);
  EXPECT_EQ(Import(report, path_ + L".none.dbf", 4), -5);
  EXPECT_EQ(Import(report, path_, 0x200), -3);  // no file source
}

}  // namespace
