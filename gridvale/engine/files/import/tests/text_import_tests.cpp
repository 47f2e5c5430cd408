// kx_add_test: LOCALE CLIPBOARD
// Text imports through the report's output facade: tab-separated and comma-separated
// text from strings, files in each encoding and the clipboard; start and end rows,
// headings, quoted fields, short lines, line breaks, values into the columns' types and
// the longest line.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files/import/import_data.h"
#include "files/import/tests/dbase_fixture.h"
#include "files/import/tests/import_fixture.h"
#include "gvnetengine/gvnetengine.h"
#include "kxsupport/clipboard.h"
#include "kxsupport/temp.h"
#include "kxsupport/utf8.h"
#include "rowstore/row_buffers.h"
#include "rowstore/table_data.h"

using namespace importtest;

extern "C" int32_t GV_STDCALL gvSaveAsEncoded(GVInstance* instance, int32_t type, const wchar_t* file, int32_t flags,
                                              int32_t encoding);

namespace {

constexpr int kTabText = 0x102;  // tab-separated text from a string
constexpr int kCsvText = 0x802;  // comma-separated text from a string

using RowList = std::vector<std::wstring>;

TEST(TextImport, Table) {
  struct Case {
    const char* name;
    int flags;
    std::wstring text;
    int32_t startRow, endRow;
    int32_t result;
    RowList rows;
  } cases[] = {
      {"a heading line skipped by start row 2; a final line break adds no row",
       kTabText,
       L"name\tcount\tamount\tday\r\nann\t3\t1.5\t2024-02-29\r\nbob\t-7\t2.25\t1999-12-31\r\n",
       2,
       0,
       2,
       {L"ann|3|1.5|2/29/2024", L"bob|-7|2.25|12/31/1999"}},
      {"start and end rows",
       kTabText,
       L"a\t1\r\nb\t2\r\nc\t3\r\nd\t4\r\ne\t5",
       2,
       4,
       3,
       {L"b|2|<null>|<null>", L"c|3|<null>|<null>", L"d|4|<null>|<null>"}},
      {"end row past the text", kTabText, L"a\r\nb", 1, 9, 2, {L"a|<null>|<null>|<null>", L"b|<null>|<null>|<null>"}},
      {"a start row after the last line imports nothing", kTabText, L"a\r\nb\r\n", 3, 0, -13, {}},
      {"an empty text", kTabText, L"", 1, 0, -13, {}},
      {"CSV: a quoted comma and doubled quotes; text after the closing quote is dropped",
       kCsvText,
       L"\"a, \"\"b\"\" c\"junk,4\r\nplain,5",
       1,
       0,
       2,
       {L"a, \"b\" c|4|<null>|<null>", L"plain|5|<null>|<null>"}},
      {"tab: a quoted field the same; a quote inside an unquoted field is text",
       kTabText,
       L"\"x\ty\"\"\"\t1\r\nx\"y\t2",
       1,
       0,
       2,
       {L"x\ty\"|1|<null>|<null>", L"x\"y|2|<null>|<null>"}},
      {"a quoted line break stays in its field",
       kCsvText,
       L"\"two\r\nlines\",1\r\nnext,2",
       1,
       0,
       2,
       {L"two\r\nlines|1|<null>|<null>", L"next|2|<null>|<null>"}},
      {"a quoted line break in a field past the columns starts no row",
       kCsvText,
       L"a,1,2,2020-01-02,\"extra\r\nfield\"\r\nb,2",
       1,
       0,
       2,
       {L"a|1|2|1/2/2020", L"b|2|<null>|<null>"}},
      {"short lines keep the other columns' initial values",
       kTabText,
       L"only\r\n\r\nfull\t1\t2\t2020-01-02",
       1,
       0,
       3,
       {L"only|<null>|<null>|<null>", L"<null>|<null>|<null>|<null>", L"full|1|2|1/2/2020"}},
      {"CR, LF and CR LF each end one line",
       kTabText,
       L"a\rb\nc\r\nd",
       1,
       0,
       4,
       {L"a|<null>|<null>|<null>", L"b|<null>|<null>|<null>", L"c|<null>|<null>|<null>", L"d|<null>|<null>|<null>"}},
      {"an empty field keeps the initial value, blanks are kept",
       kCsvText,
       L" x ,,3",
       1,
       0,
       1,
       {L" x |<null>|3|<null>"}},
      {"a value that does not convert fails the import and leaves no row of it",
       kTabText,
       L"a\t1\r\nb\tnone\r\nc\t3",
       1,
       0,
       -4,
       {}},
      {"Latin, Greek, Cyrillic and the euro",
       kTabText,
       L"\u00c5\u00e9 \u03a9\u03bb \u0416\u044f \u20ac\t1",
       1,
       0,
       1,
       {L"\u00c5\u00e9 \u03a9\u03bb \u0416\u044f \u20ac|1|<null>|<null>"}},
      {"a leading byte-order mark is no text", kTabText, L"\ufeffbom\t1", 1, 0, 1, {L"bom|1|<null>|<null>"}},
  };
  for (const Case& c : cases) {
    Report report(Table());
    ASSERT_TRUE(report.ok()) << Narrow(report.error);
    EXPECT_EQ(Import(report, c.text, c.flags, c.startRow, c.endRow), c.result) << c.name;
    EXPECT_EQ(Rows(report), c.rows) << c.name;
  }
}

// Imported rows are new and modified, and the table knows it took rows.
TEST(TextImport, RowsAreNewAndModified) {
  Report report(Table());
  ASSERT_TRUE(report.ok()) << Narrow(report.error);
  EXPECT_EQ(Import(report, L"a\t1\r\nb\t2", kTabText), 2);
  EXPECT_TRUE(report.instance->rowData->flags & GV_TABLE_ROWS_CHANGED);
  const GVRowHeader* header = gvRowHeader(report.instance->rowData->primary->RowAt(1));
  ASSERT_NE(header, nullptr);
  EXPECT_EQ(header->state & (GV_ROW_NEW | GV_ROW_MODIFIED), GV_ROW_NEW | GV_ROW_MODIFIED);
}

// Files: by the extension, by the flags with the default extension, in each encoding the
// save-as writes; a missing or empty file gives -2.
TEST(TextImport, FilesInEachEncoding) {
  const std::wstring rows = L"\u00c5\u00e9 \u03a9 \u0416 \u20ac\t1\r\n\"q,\"\"\"\t2\r\n";
  std::string utf16le = "\xFF\xFE", utf16be = "\xFE\xFF";
  for (wchar_t c : rows) {
    utf16le += static_cast<char>(c & 0xFF), utf16le += static_cast<char>(c >> 8);
    utf16be += static_cast<char>(c >> 8), utf16be += static_cast<char>(c & 0xFF);
  }
  const struct {
    const char* name;
    std::string bytes;
  } encodings[] = {{"UTF-8 with its mark", "\xEF\xBB\xBF" + kxsupport::ToUtf8(rows)},
                   {"UTF-8", kxsupport::ToUtf8(rows)},
                   {"UTF-16LE", utf16le},
                   {"UTF-16BE", utf16be}};
  const std::wstring base = kxsupport::FreshTempPath(L"gvtextimport", L"rows");
  for (const auto& e : encodings) {
    WriteFile(base + L".TXT", e.bytes);
    Report report(Table());
    ASSERT_TRUE(report.ok()) << Narrow(report.error);
    EXPECT_EQ(Import(report, base + L".TXT", 4), 2) << e.name;
    EXPECT_EQ(Import(report, base, 0x108), 2) << e.name;  // ".txt" added
    EXPECT_EQ(Import(report, base, 8), 2) << e.name;      // the file source alone: text
    const RowList two = {L"\u00c5\u00e9 \u03a9 \u0416 \u20ac|1|<null>|<null>", L"q,\"|2|<null>|<null>"};
    EXPECT_EQ(Rows(report), (RowList{two[0], two[1], two[0], two[1], two[0], two[1]})) << e.name;
  }
  // The ANSI code page, and a CSV file by its extension.
  WriteFile(base + L".csv", "caf\xE9 \x80,1\r\n");
  Report report(Table());
  ASSERT_TRUE(report.ok()) << Narrow(report.error);
  EXPECT_EQ(Import(report, base + L".csv", 4), 1);
  EXPECT_EQ(Item(report, 1, 1), L"caf\u00e9 \u20ac");
  WriteFile(base + L".csv", "");
  EXPECT_EQ(Import(report, base + L".csv", 4), -2);
  DeleteFileW((base + L".csv").c_str());
  DeleteFileW((base + L".TXT").c_str());
  EXPECT_EQ(Import(report, base + L".TXT", 4), -2);
  EXPECT_EQ(report.rows(), 1);
}

// The clipboard's Unicode text; an empty clipboard gives -2.
TEST(TextImport, Clipboard) {
  Report report(Table());
  ASSERT_TRUE(report.ok()) << Narrow(report.error);
  ASSERT_TRUE(kxsupport::PutClipboardText(nullptr, L"a\t1\r\n\u20ac\t2\r\n"));
  EXPECT_EQ(Import(report, L"", 0x101), 2);
  EXPECT_EQ(Rows(report), (RowList{L"a|1|<null>|<null>", L"\u20ac|2|<null>|<null>"}));
  ASSERT_TRUE(kxsupport::PutClipboardText(nullptr, nullptr));
  EXPECT_EQ(Import(report, L"", 0x101), -2);
  EXPECT_EQ(Import(report, L"", 1), -2);
  EXPECT_EQ(report.rows(), 2);
}

// The source kinds and the flags: a request without a source has nothing to read.
TEST(TextImport, SourceKindsAndTypes) {
  Report report(Table());
  ASSERT_TRUE(report.ok()) << Narrow(report.error);
  EXPECT_EQ(Import(report, L"a\t2", 2), 1);       // the string source alone: tab-separated
  EXPECT_EQ(Import(report, L"a,1", 0x802), 1);    // comma-separated
  EXPECT_EQ(Import(report, L"a\t1", 0x100), -3);  // no source
  EXPECT_EQ(Import(report, L"a\t1", 0x800), -3);
  EXPECT_EQ(Import(report, L"a\t1", kTabText, 3, 2), -3);  // end row before start row
  EXPECT_EQ(Rows(report), (RowList{L"a|2|<null>|<null>", L"a|1|<null>|<null>"}));
}

// A line is read up to 1 MB: a longer one fails the import with its own code, and the
// rows before it go with it.
TEST(TextImport, LongestLine) {
  Report report(Table());
  ASSERT_TRUE(report.ok()) << Narrow(report.error);
  const std::wstring fits = L"a\t1\t2\t2020-01-02\t" + std::wstring(GV_IMPORT_MAX_LINE - 17, L'x');
  ASSERT_EQ(fits.size(), static_cast<size_t>(GV_IMPORT_MAX_LINE));
  EXPECT_EQ(Import(report, fits + L"\r\nb\t2", kTabText), 2);
  EXPECT_EQ(Import(report, L"c\t3\r\n" + fits + L"x\r\nd\t4", kTabText), GV_IMPORT_LINE_TOO_LONG);
  // A quote that never closes is cut at the same length.
  EXPECT_EQ(Import(report, L"e\t5\r\n\"" + std::wstring(GV_IMPORT_MAX_LINE + 10, L'q'), kTabText),
            GV_IMPORT_LINE_TOO_LONG);
  EXPECT_EQ(Rows(report), (RowList{L"a|1|2|1/2/2020", L"b|2|<null>|<null>"}));
}

// The user's number separators for the life of a test.
class Separators {
 public:
  Separators(const wchar_t* decimal, const wchar_t* thousand) {
    GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, decimal_, 8);
    GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_STHOUSAND, thousand_, 8);
    ok_ = SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, decimal) &&
          SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_STHOUSAND, thousand);
  }
  ~Separators() {
    SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, decimal_);
    SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_STHOUSAND, thousand_);
  }
  bool ok() const { return ok_; }

 private:
  wchar_t decimal_[8] = {}, thousand_[8] = {};
  bool ok_ = false;
};

// Text reads numbers with the user's separators; dBase and XML numbers keep their point.
TEST(TextImport, NumbersWithTheRegionalSeparators) {
  Separators regional(L",", L".");
  ASSERT_TRUE(regional.ok());
  Report report(Table());
  ASSERT_TRUE(report.ok()) << Narrow(report.error);
  EXPECT_EQ(Import(report, L"a\t1\t1.234,5", kTabText), 1);
  EXPECT_EQ(Import(report, L"<d><r><name>x</name><count>2</count><amount>1234.5</amount></r></d>", 0x402), 1);
  const std::wstring dbf = kxsupport::FreshTempPath(L"gvtextimport", L"numbers.dbf");
  const std::vector<dbasetest::Field> fields = {{"AMOUNT", 'N', 9, 2}};
  WriteFile(dbf, dbasetest::DbaseIII(fields, {dbasetest::Record(fields, {"1234.50"})}));
  Parts parts;
  parts.columns = L"column=(type=number name=amount dbname=\"amount\")";
  Report dbase(parts);
  ASSERT_TRUE(dbase.ok()) << Narrow(dbase.error);
  EXPECT_EQ(Import(dbase, dbf, 4), 1);
  const auto* text = static_cast<const double*>(report.instance->rowData->primary->GetItem(0, 3));
  const auto* file = static_cast<const double*>(dbase.instance->rowData->primary->GetItem(0, 1));
  const auto* xml = static_cast<const double*>(report.instance->rowData->primary->GetItem(1, 3));
  ASSERT_TRUE(text && file && xml);
  EXPECT_EQ(*text, 1234.5);
  EXPECT_EQ(*xml, 1234.5);
  EXPECT_EQ(*file, 1234.5);
  DeleteFileW(dbf.c_str());
}

// What a save as text writes in each of its encodings imports back as the same rows,
// its heading line skipped by start row 2.
TEST(TextImport, SavedTextImportsBack) {
  const std::wstring unicode =
      L"\"\u00c5ngstr\u00f6m \u03a9\u03bb \u0416\u044f \u20ac\", 3, 1.5, 2024-02-29, \"plain\", -7, 12345.25, "
      L"1999-12-31";
  const std::wstring latin = L"\"caf\u00e9 \u20ac\", 3, 1.5, 2024-02-29, \"plain\", -7, 12345.25, 1999-12-31";
  const struct {
    int encoding;
    const std::wstring& rows;
  } cases[] = {{GV_SAVE_ENCODING_ANSI, latin},
               {GV_SAVE_ENCODING_UTF8, unicode},
               {GV_SAVE_ENCODING_UTF16LE, unicode},
               {GV_SAVE_ENCODING_UTF16BE, unicode},
               {GV_SAVE_ENCODING_NONE, unicode}};
  const std::wstring path = kxsupport::FreshTempPath(L"gvtextimport", L"saved.txt");
  for (const auto& c : cases) {
    Parts parts = Table();
    parts.rows = c.rows;
    Report saved(parts);
    ASSERT_TRUE(saved.ok()) << Narrow(saved.error);
    ASSERT_EQ(saved.rows(), 2);
    ASSERT_EQ(gvSaveAsEncoded(saved.instance, 2, path.c_str(), 1, c.encoding), 2) << c.encoding;
    Report imported(Table());
    ASSERT_TRUE(imported.ok()) << Narrow(imported.error);
    EXPECT_EQ(Import(imported, path, 0x108, 2), 2) << c.encoding;
    EXPECT_EQ(Rows(imported), Rows(saved)) << c.encoding;
  }
  DeleteFileW(path.c_str());
}

}  // namespace
