// The spreadsheet and data-file saves through the report's facade: the BIFF2 records
// of small sheets byte by byte, the workbook types' refusal, the CSV and dBase files
// of the data-file writer path, and the row limits.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/instance.h"
#include "gvnetengine/gvnetengine.h"
#include "kxsupport/temp.h"
#include "layout/tests/layout_fixture.h"
#include "model/output_facade.h"

using layouttest::Narrow;
using layouttest::Parts;
using layouttest::Report;

namespace {

using kxsupport::FileExists;
using kxsupport::ReadFileBytes;

// The sign of `type` chooses the headings: -1 writes a sheet with a heading line, 1 the same sheet
// without.
int32_t Save(Report& report, int type, const std::wstring& path) {
  GVSaveAsRecord request = {};
  wcsncpy(request.fileName, path.c_str(), 255);
  request.type = type;
  return report.report()->SaveAs(&request);
}

// One record of the sheet file: its 16-bit id and its payload, without the four header bytes.
struct Record {
  uint16_t id;
  std::string data;
};

// Walks the file from header to header: two bytes of id, two of payload length, then the payload.
// The numbers are copied in memory order, which matches the file on a little-endian machine.
std::vector<Record> Records(const std::string& bytes) {
  std::vector<Record> records;
  size_t at = 0;
  while (at + 4 <= bytes.size()) {
    uint16_t id, length;
    memcpy(&id, bytes.data() + at, 2);
    memcpy(&length, bytes.data() + at + 2, 2);
    records.push_back({id, bytes.substr(at + 4, length)});
    at += 4 + length;
  }
  // Catches both kinds of damage. Stray bytes at the end leave `at` below the size, and a cut-off
  // last record pushes it past the size, because substr shortens the data silently while `at`
  // advances by the full length.
  EXPECT_EQ(at, bytes.size()) << "records end with the file";
  return records;
}

// Low byte first, as the file stores it: 14 * 256 = 0x0E00 becomes the bytes 00 0E.
std::string U16(uint16_t v) { return std::string{static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)}; }

// Payload of a text cell: row, column, three attribute bytes, one length byte, then the text.
// Headings differ from data only in the third attribute byte. The explicit length of 2 is needed
// because a plain literal would end at its first zero. The single length byte is why a label stops
// at 255 bytes.
std::string Label(uint16_t row, uint16_t column, const std::string& text, bool heading = false) {
  return U16(row) + U16(column) + std::string("\0\0", 2) + (heading ? "\x7A" : std::string(1, '\0')) +
         static_cast<char>(text.size()) + text;
}

// Payload of a numeric cell, 15 bytes: row, column, three zero attribute bytes and the double's
// eight bytes as they lie in memory.
std::string Number(uint16_t row, uint16_t column, double value) {
  std::string bytes = U16(row) + U16(column) + std::string(3, '\0');
  bytes.append(reinterpret_cast<const char*>(&value), 8);
  return bytes;
}

// The column is given twice, as first and last of the range, so one record covers one column. The
// width is in 1/256 of a character.
std::string ColWidth(uint8_t column, uint16_t width) {
  return std::string{static_cast<char>(column), static_cast<char>(column)} + U16(width);
}

// Three columns: a char(10) whose heading is longer than it, a decimal and a date.
Parts SmallSheet(const std::wstring& rows) {
  Parts parts;
  // The heading is the last part of the dbname, so "t.a_long_heading" gives 14 characters against
  // the column's 10. Each row passed in must supply three values in this order.
  parts.columns =
      L"column=(type=char(10) name=a_long_heading dbname=\"t.a_long_heading\") "
      L"column=(type=decimal(2) name=price dbname=\"price\") column=(type=date name=born dbname=\"born\")";
  parts.rows = rows;
  return parts;
}

TEST(Sheet, RecordsOfASmallSheetWithHeadings) {
  Report report(SmallSheet(L"\"ab\", 12.5, 2024-02-29, null, null, null"));
  ASSERT_TRUE(report.ok()) << Narrow(report.error);
  const std::wstring path = kxsupport::FreshTempPath(L"gvsheet", L"small.xls");
  // The result counts data rows only. The sheet itself has three rows, the heading and two of
  // data, which is the 3 expected in the dimensions record.
  ASSERT_EQ(Save(report, -1, path), 2);
  const std::vector<Record> records = Records(ReadFileBytes(path));
  // The order matters: each column's width comes directly before its heading label, and the data
  // cells follow row by row. A width is the larger of the heading's length and the column's own
  // width: 14 over 10, "price" with 5, and 12 for the date over the 4 of "born". The code page
  // record holds the ANSI code page of the machine running the test.
  const std::vector<Record> expected = {
      {0x0009, U16(2) + U16(0x10)},
      {0x0042, U16(static_cast<uint16_t>(GetACP()))},
      {0x0000, U16(0) + U16(3) + U16(0) + U16(3)},
      {0x0024, ColWidth(0, 14 * 256)},  // the heading is wider than the column
      {0x0004, Label(0, 0, "a_long_heading", true)},
      {0x0024, ColWidth(1, 5 * 256)},
      {0x0004, Label(0, 1, "price", true)},
      {0x0024, ColWidth(2, 12 * 256)},
      {0x0004, Label(0, 2, "born", true)},
      {0x0004, Label(1, 0, "ab")},
      {0x0003, Number(1, 1, 12.5)},  // a decimal is a number, not a label
      {0x0004, Label(1, 2, "2024-02-29")},
      // The second row is all null: no records.
      {0x000A, ""},
  };
  // Stops the test here on a mismatch, since the loop below indexes `records` by the expected
  // count.
  ASSERT_EQ(records.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(records[i].id, expected[i].id) << i;
    EXPECT_EQ(records[i].data, expected[i].data) << i;
  }
  DeleteFileW(path.c_str());
}

TEST(Sheet, WithoutHeadingsDataStartsAtRowZeroAndLabelsHoldTheirWholeText) {
  // 255 is the largest length the label's one length byte can state. The column is declared
  // char(10), yet the whole text is expected in the file.
  const std::wstring longest(255, L'x');
  Report report(SmallSheet(L"\"" + longest + L"\", null, null"));
  ASSERT_TRUE(report.ok()) << Narrow(report.error);
  const std::wstring path = kxsupport::FreshTempPath(L"gvsheet", L"plain.xls");
  ASSERT_EQ(Save(report, 1, path), 1);
  const std::vector<Record> records = Records(ReadFileBytes(path));
  // Eight records: start, code page, dimensions, three column widths, the one label and the end.
  // The two nulls add none, and without headings there are no heading labels.
  ASSERT_EQ(records.size(), 8u);
  EXPECT_EQ(records[2].data, U16(0) + U16(1) + U16(0) + U16(3));
  // Without a heading the column's own width of 10 stands.
  EXPECT_EQ(records[3].data, ColWidth(0, 10 * 256));
  EXPECT_EQ(records[6].id, 0x0004);
  EXPECT_EQ(records[6].data, Label(0, 0, std::string(255, 'x')));
  EXPECT_EQ(records[7].id, 0x000A);
  DeleteFileW(path.c_str());
}

// A value no cell can hold fails the save, naming its row and column: a text of more
// than 255 bytes, a decimal that a double would round.
TEST(Sheet, AValueACellCannotHoldFailsTheSaveNamingItsCell) {
  struct Case {
    std::wstring rows;
    const char* message;
  };
  const std::wstring tooLong = L"\"" + std::wstring(256, L'x') + L"\"";
  // A null message marks a row set that must save. In the last case doubles near 10^14 lie 1/64
  // apart, so 99999999999999.99 would become 99999999999999.984375 and read back as .98.
  const Case cases[] = {
      {L"\"a\", 1.5, null, \"b\", 2, null", nullptr},
      {L"\"a\", 1.5, null, " + tooLong + L", 2, null", "Row 2, column a_long_heading: "},
      {L"\"a\", 99999999999999.99, null", "Row 1, column price: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Narrow(c.rows));
    Parts parts = SmallSheet(c.rows);
    // Here the dbname is "a" while the name stays a_long_heading, so the expected message also
    // shows that a refusal names the column by its name and not by its dbname.
    parts.columns =
        L"column=(type=char(300) name=a_long_heading dbname=\"a\") "
        L"column=(type=decimal(2) name=price dbname=\"price\") column=(type=date name=born dbname=\"born\")";
    Report report(parts);
    ASSERT_TRUE(report.ok()) << Narrow(report.error);
    const std::wstring path = kxsupport::FreshTempPath(L"gvsheet", L"refused.xls");
    const int32_t saved = Save(report, 1, path);
    // A refusal is stored in two places. This test reads the export message, and the next one
    // reads saveAsErrorText.
    const wchar_t* message = report.instance->xmlErrorText;
    if (!c.message) {
      EXPECT_GT(saved, 0);
    } else {
      EXPECT_EQ(saved, -1);
      ASSERT_NE(message, nullptr);
      // rfind with position 0 tries only the start of the text, so this checks a prefix.
      EXPECT_EQ(Narrow(message).rfind(c.message, 0), 0u) << Narrow(message);
    }
    DeleteFileW(path.c_str());
  }
}

// A text a label cannot hold as it is (more than 255 bytes, characters outside the ANSI
// code page) fails the save naming its cell, and no sheet is left.
TEST(Sheet, TextsALabelCannotHoldFailTheSaveNamingTheCell) {
  // Which characters are missing depends on the machine's ANSI code page, so the code page cases
  // run only under 1252. The length case runs everywhere.
  const bool latin = GetACP() == 1252;
  struct Case {
    std::wstring text;
    int type;
    const wchar_t* cell;
    const wchar_t* reason;
  } cases[] = {
      {std::wstring(256, L'x'), 1, L"Row 2, column", L"longer"},
      {L"Stanis\u0142aw", -1, L"Row 2, column", L"code page"},
      {L"\u592A\u90CE", 1, L"Row 2, column", L"code page"},
  };
  for (const Case& c : cases) {
    // The first letter of the expected reason tells the cases apart: "code page" is skipped on
    // other machines, "longer" is not.
    if (!latin && c.reason[0] == L'c') continue;
    // The first row is valid, so the refusal comes at the second. The row number in the message
    // counts data rows: it stays 2 for type -1, where the heading takes a sheet row of its own.
    Report report(SmallSheet(L"\"ok\", 1, 2024-02-29, \"" + c.text + L"\", 2, 2024-03-01"));
    ASSERT_TRUE(report.ok()) << Narrow(report.error);
    const std::wstring path = kxsupport::FreshTempPath(L"gvsheet", L"refused.xls");
    EXPECT_EQ(Save(report, c.type, path), -1);
    EXPECT_FALSE(FileExists(path));
    ASSERT_NE(report.instance->saveAsErrorText, nullptr);
    const std::wstring message = report.instance->saveAsErrorText;
    // The cell must open the message, while the reason may stand anywhere in it.
    EXPECT_EQ(message.find(c.cell), 0u) << Narrow(message);
    EXPECT_NE(message.find(c.reason), std::wstring::npos) << Narrow(message);
  }
}

// Loads `count` rows of one number column.
void LoadRows(Report& report, int32_t count) {
  // Each row is a pointer to its cells, and each cell a pointer to its value. The vectors get
  // their full size at once, because growing them later would move the elements and break the
  // pointers already taken.
  std::vector<double> values(static_cast<size_t>(count));
  std::vector<const void*> cells(static_cast<size_t>(count));
  std::vector<const void* const*> rows(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) {
    values[i] = i;
    cells[i] = &values[i];
    rows[i] = &cells[i];
  }
  const GVValueColumnDescriptor columns[] = {{GV_VALUE_DOUBLE}};
  GVValueArrayRequest request = {1, count, rows.data(), columns, 0};
  ASSERT_EQ(report.report()->LoadRowsFromValues(&request), 0);
}

Parts NumberColumn() {
  Parts parts;
  parts.columns = L"column=(type=number name=n dbname=\"n\")";
  return parts;
}

TEST(Sheet, RowLimits) {
  const std::wstring path = kxsupport::FreshTempPath(L"gvsheet", L"limit.xls");
  {
    // Past the renderers' limit: -1, and the file is not touched.
    Report report(NumberColumn());
    ASSERT_TRUE(report.ok()) << Narrow(report.error);
    // One row more than 1,048,576 (2^20).
    LoadRows(report, 1048577);
    // Known content is written first, so finding it again shows that the refused saves neither
    // emptied nor deleted the file.
    FILE* file = _wfopen(path.c_str(), L"wb");
    fputs("kept", file);
    fclose(file);
    for (int type : {1, 22, 23}) EXPECT_EQ(Save(report, type, path), -1) << type;
    EXPECT_EQ(ReadFileBytes(path), "kept");
  }
  {
    // A sheet numbers its rows in 16 bits: 65,535 sheet rows at most, headings included.
    Report report(NumberColumn());
    ASSERT_TRUE(report.ok()) << Narrow(report.error);
    LoadRows(report, 65535);
    // Removes the "kept" file, otherwise the check that no sheet was made would find it.
    DeleteFileW(path.c_str());
    // 65,535 data rows and a heading make 65,536 sheet rows, one too many. The same rows without a
    // heading just fit.
    EXPECT_EQ(Save(report, -1, path), -1);
    EXPECT_FALSE(FileExists(path));
    EXPECT_EQ(Save(report, 1, path), 65535);
    const std::string bytes = ReadFileBytes(path);
    ASSERT_GT(bytes.size(), 24u);
    // Offset 18 is where the dimensions payload starts: 8 bytes for the first record, 6 for the
    // code page record and 4 for this record's own header. Its row end is exclusive, so 65,535 is
    // also the largest value the 16-bit field can hold.
    EXPECT_EQ(bytes.substr(18, 8), U16(0) + U16(65535) + U16(0) + U16(1));  // DIMENSIONS
  }
  DeleteFileW(path.c_str());
}

TEST(Sheet, WorkbookTypesAreRefusedWithTheInstancesErrorText) {
  Report report(SmallSheet(L"\"ab\", 12.5, 2024-02-29"));
  ASSERT_TRUE(report.ok()) << Narrow(report.error);
  const std::wstring path = kxsupport::FreshTempPath(L"gvsheet", L"book.xlsx");
  for (int type : {22, 23}) {
    // Starting each pass from null ties the text found afterwards to this save and not to the
    // previous type's.
    report.instance->saveAsErrorText = nullptr;
    EXPECT_EQ(Save(report, type, path), -1);
    EXPECT_FALSE(FileExists(path));
    ASSERT_NE(report.instance->saveAsErrorText, nullptr);
    EXPECT_NE(wcsstr(report.instance->saveAsErrorText, type == 22 ? L".xlsx" : L".xlsb"), nullptr)
        << Narrow(report.instance->saveAsErrorText);
  }
  // Nothing was loaded to try.
  EXPECT_EQ(GetModuleHandleW(L"gvexcelinterop.dll"), nullptr);
}

// Every kind of column, a code table and nulls, as CSV and dBase III.
Parts DataFileReport() {
  Parts parts;
  // The last column stores a code and shows a text: the value "L" stands for "Large".
  parts.columns =
      L"column=(type=char(8) name=name dbname=\"t.name\") column=(type=number name=amount dbname=\"amount\") "
      L"column=(type=decimal(2) name=price dbname=\"price\") column=(type=long name=qty dbname=\"qty\") "
      L"column=(type=date name=born dbname=\"born\") column=(type=datetime name=at dbname=\"at\") "
      L"column=(type=char(1) name=kind dbname=\"kind\" values=\"Small~tS/Large~tL/\")";
  // The first text has a comma, which forces quotes in CSV, and characters outside ASCII. The
  // second row is null in every column.
  parts.rows =
      L"\"Zoë, €\", 0.25, 12.5, 7, 1999-12-31, 2024-01-02 03:04:05.120000, \"L\", "
      L"null, null, null, null, null, null, null";
  parts.sections =
      L"column(band=detail id=7 x=\"0\" y=\"0\" height=\"16\" width=\"60\" name=kind edit.codetable=yes)\r\n";
  return parts;
}

TEST(DataFile, CsvThroughTheFacade) {
  Report report(DataFileReport());
  ASSERT_TRUE(report.ok()) << Narrow(report.error);
  const std::wstring path = kxsupport::FreshTempPath(L"gvsheet", L"rows.csv");
  ASSERT_EQ(Save(report, -3, path), 2);
  // The decimal keeps its two declared places (12.50), while the plain number is written in its
  // natural form (0.25) and the time drops its trailing zeros (.12). The null row is seven empty
  // fields, hence six commas.
  EXPECT_EQ(ReadFileBytes(path),
            "name,amount,price,qty,born,at,kind\r\n"
            "\"Zo\xC3\xAB, \xE2\x82\xAC\",0.25,12.50,7,1999-12-31,2024-01-02 03:04:05.12,Large\r\n"
            ",,,,,,\r\n");
  DeleteFileW(path.c_str());
}

TEST(DataFile, DbaseThroughTheFacade) {
  Report report(DataFileReport());
  ASSERT_TRUE(report.ok()) << Narrow(report.error);
  const std::wstring path = kxsupport::FreshTempPath(L"gvsheet", L"rows.dbf");
  ASSERT_EQ(Save(report, 9, path), 2);
  const std::string b = ReadFileBytes(path);
  // 257 bytes come before the first record: a 32-byte header, seven 32-byte field descriptors and
  // one closing byte.
  ASSERT_GT(b.size(), 32u + 7 * 32 + 1);
  EXPECT_EQ(b[0], '\x03');
  uint32_t records;
  memcpy(&records, b.data() + 4, 4);
  EXPECT_EQ(records, 2u);
  struct Field {
    const char* name;
    char type;
    int length, decimals;
  } fields[] = {{"name", 'C', 24, 0}, {"amount", 'N', 20, 6}, {"price", 'N', 30, 2}, {"qty", 'N', 20, 0},
                {"born", 'D', 8, 0},  {"at", 'C', 26, 0},     {"kind", 'C', 15, 0}};
  for (int i = 0; i < 7; ++i) {
    // Descriptors start after the 32-byte header, so field 2 (price) is at 32 + 64 = 96. Within
    // one, the name comes first, the type is at byte 11, the length at 16 and the decimals at 17.
    const char* d = b.data() + 32 + 32 * i;
    EXPECT_STREQ(d, fields[i].name);
    EXPECT_EQ(d[11], fields[i].type) << i;
    EXPECT_EQ(static_cast<unsigned char>(d[16]), fields[i].length) << i;
    EXPECT_EQ(static_cast<unsigned char>(d[17]), fields[i].decimals) << i;
  }
  EXPECT_EQ(b.back(), '\x1A');
  DeleteFileW(path.c_str());
}

// A value the file cannot hold stops the save, which then fails instead of reporting
// the rows: a dBase date has four digits for the year.
TEST(DataFile, AValueTheWriterRefusesFailsTheSave) {
  Parts parts;
  parts.columns = L"column=(type=date name=born dbname=\"born\")";
  Report report(parts);
  ASSERT_TRUE(report.ok()) << Narrow(report.error);
  KcDateTime dates[2] = {};
  // Years count from 1900, so 99 is 1999 and the second row's 12000 - 1900 = 10100 is the year
  // 12000.
  dates[0].year = 99;
  dates[0].month = 12;  // given 1-based
  dates[0].day = 31;
  dates[0].hour = KC_DT_NO_TIME;
  dates[1] = dates[0];
  dates[1].year = 12000 - 1900;
  const void* cells[2] = {&dates[0], &dates[1]};
  const void* const* rows[2] = {&cells[0], &cells[1]};
  const GVValueColumnDescriptor columns[] = {{GV_VALUE_DATE}};
  GVValueArrayRequest request = {1, 2, rows, columns, 0};
  ASSERT_EQ(report.report()->LoadRowsFromValues(&request), 0);
  const std::wstring path = kxsupport::FreshTempPath(L"gvsheet", L"refused.dbf");
  // The first row would fit the file, but one refused value makes the whole save answer -1 and not
  // the count of rows already written.
  EXPECT_EQ(Save(report, 9, path), -1);
  // The type picks the format, not the file's extension: this writes CSV text under the .dbf name.
  EXPECT_EQ(Save(report, 3, path), 2);  // CSV has room for it
  EXPECT_EQ(ReadFileBytes(path), "1999-12-31\r\n12000-12-31\r\n");
  DeleteFileW(path.c_str());
}

}  // namespace
