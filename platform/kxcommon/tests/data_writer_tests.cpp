// kx_add_test: CLIPBOARD
#include "kxcommon/kc_data_writer.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "kxsupport/clipboard.h"
#include "kxsupport/temp.h"

namespace {

// Binary mode keeps CR LF pairs and a 0x1A byte as they are on disk. A file that cannot be opened
// gives an empty string, so a missing file shows up as a mismatch in the caller's comparison.
std::string bytesOf(const std::wstring& path) {
  std::ifstream in(path.c_str(), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

bool exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// The value holds the pointer and not a copy of the text, so the string must outlive the valueCell
// call that reads it.
KcDataValue text(const wchar_t* t) {
  KcDataValue v = {};
  v.kind = KC_DATA_VALUE_TEXT;
  v.u.text = t;
  return v;
}
KcDataValue number(double d) {
  KcDataValue v = {};
  v.kind = KC_DATA_VALUE_DOUBLE;
  v.u.number = d;
  return v;
}
// Takes calendar numbers and stores the year less 1900 and the month counted from 0: 2024-02-29
// becomes year 124, month 1, day 29. KC_DT_NO_DATE is a marker and passes through without the
// subtraction. Leaving out the hour marks the value as a date without a time.
KcDataValue when(int year, int month, int day, int hour = KC_DT_NO_TIME, int minute = 0, int second = 0,
                 int micro = 0) {
  KcDataValue v = {};
  v.kind = KC_DATA_VALUE_DATETIME;
  v.u.dateTime.year = static_cast<int16_t>(year == KC_DT_NO_DATE ? year : year - 1900);
  v.u.dateTime.month = static_cast<uint8_t>(month - 1);
  v.u.dateTime.day = static_cast<uint8_t>(day);
  v.u.dateTime.hour = static_cast<uint8_t>(hour);
  v.u.dateTime.minute = static_cast<uint8_t>(minute);
  v.u.dateTime.second = static_cast<uint8_t>(second);
  v.u.dateTime.microseconds = micro;
  return v;
}
// A zero-filled value stands for null and is accepted in a column of any kind used here; the CSV
// tests expect an empty field for it and the dBase tests expect spaces.
const KcDataValue kNull = {};

struct Column {
  const wchar_t* name;
  int32_t width, kind, decimals;
};

// Writes one file through a writer of `format` -> its bytes.
std::string save(int format, int encoding, int options, const std::vector<Column>& columns,
                 const std::vector<KcDataValue>& values, const wchar_t* name = L"data.out") {
  // The steps follow the order a writer needs: open, one headerCell for each column, the values
  // row by row from left to right, close, and then KcDelete.
  const std::wstring path = kxsupport::FreshTempPath(L"kc_dw", name);
  KcDataWriter* writer = KcCreateDataWriter(format);
  EXPECT_NE(writer, nullptr);
  // The row count given to open is a fixed 3, whatever the caller passes in values. The dBase
  // header test writes two rows and expects 2 records in the file, so the count in the output
  // comes from the cells written.
  KCDATAFILE file =
      writer->open(writer, nullptr, nullptr, path.c_str(), 3, static_cast<int32_t>(columns.size()), options, encoding);
  EXPECT_GT(file, 0);
  for (const Column& c : columns)
    EXPECT_NE(writer->headerCell(writer, file, c.name, c.width, c.kind, c.decimals), 0) << c.name;
  for (const KcDataValue& v : values) EXPECT_NE(writer->valueCell(writer, file, &v), 0);
  // The bytes may be read only after the close, because closing completes an unfinished last row
  // and, for dBase, the end of the file.
  EXPECT_NE(writer->close(writer, file), 0);
  KcDelete(writer);
  std::string bytes = bytesOf(path);
  DeleteFileW(path.c_str());
  return bytes;
}

TEST(DataWriterCsv, HeadingsQuotingNullsAndValueForms) {
  const std::vector<Column> columns = {
      {L"name", 20, KC_DATA_STRING, 0},   {L"amount", 8, KC_DATA_NUMBER, KC_DATA_ANY_DECIMALS},
      {L"price", 10, KC_DATA_DECIMAL, 2}, {L"day", 10, KC_DATA_DATE, 0},
      {L"at", 26, KC_DATA_DATETIME, 0},   {L"t", 15, KC_DATA_TIME, 0}};
  // There are 14 values for 6 columns: two full rows and two cells of a third, so the close has to
  // add four nulls, seen as the four commas that end the last line.
  const std::vector<KcDataValue> values = {text(L"plain"),
                                           number(0.1),
                                           text(L"12.5"),
                                           when(2024, 2, 29),
                                           when(2024, 12, 31, 23, 59, 58, 120000),
                                           when(KC_DT_NO_DATE, 1, 1, 7, 5, 3),
                                           text(L"a,b \"q\"\r\nx"),
                                           kNull,
                                           number(3),
                                           kNull,
                                           kNull,
                                           kNull,
                                           text(L"\"lead"),
                                           number(-1e21)};  // the last row is completed with nulls at close
  // A field is quoted when it holds a comma, a quote or a line break, and quotes inside it are
  // doubled; the space in a timestamp does not cause quoting. A column with fixed decimals pads,
  // so 12.5 gives 12.50 and 3 gives 3.00, also when the number arrives as text. Fractions of a
  // second lose their trailing zeros: 120000 microseconds become .12.
  EXPECT_EQ(save(KC_DATA_CSV, KC_DATA_ANSI, KC_DATA_HEADINGS, columns, values),
            "name,amount,price,day,at,t\r\n"
            "plain,0.1,12.50,2024-02-29,2024-12-31 23:59:58.12,07:05:03\r\n"
            "\"a,b \"\"q\"\"\r\nx\",,3.00,,,\r\n"
            "\"\"\"lead\",-1e+21,,,,\r\n");
  // Without headings the rows alone.
  EXPECT_EQ(save(KC_DATA_CSV, KC_DATA_ANSI, 0, {{L"n", 5, KC_DATA_NUMBER, 0}}, {number(2.6)}), "3\r\n");
}

TEST(DataWriterCsv, AnsiTextOutsideTheCodePageIsRefused) {
  // Which characters can be mapped depends on the machine's ANSI code page, so the refusals below
  // are certain only under 1252.
  if (GetACP() != 1252) GTEST_SKIP() << "a Latin ANSI code page";
  const std::wstring path = kxsupport::FreshTempPath(L"kc_dw", L"ansi.csv");
  // Neither text fits code page 1252. In the first a single letter is outside it, and one such
  // letter is enough to refuse the whole cell.
  for (const wchar_t* value : {L"Stanis\u0142aw", L"\u592A\u90CE"}) {
    KcDataWriter* writer = KcCreateDataWriter(KC_DATA_CSV);
    KCDATAFILE file = writer->open(writer, nullptr, nullptr, path.c_str(), 1, 1, 0, KC_DATA_ANSI);
    ASSERT_GT(file, 0);
    ASSERT_EQ(writer->headerCell(writer, file, L"name", 20, KC_DATA_STRING, 0), 1);
    const KcDataValue cell = text(value);
    EXPECT_EQ(writer->valueCell(writer, file, &cell), 0);
    // The reason is read before the close, because closing resets it to KC_DATA_ERROR_NONE.
    EXPECT_EQ(KcDataWriterError(writer), KC_DATA_ERROR_UNMAPPABLE);
    // After a refused cell the close reports failure and removes the file, so no partial export is
    // left behind.
    EXPECT_EQ(writer->close(writer, file), 0);
    EXPECT_FALSE(exists(path));
    KcDelete(writer);
  }
  // UTF-8 holds them.
  EXPECT_EQ(save(KC_DATA_CSV, KC_DATA_UTF8, 0, {{L"name", 20, KC_DATA_STRING, 0}}, {text(L"\u592A\u90CE")}),
            "\xEF\xBB\xBF\xE5\xA4\xAA\xE9\x83\x8E\r\n");
}

TEST(DataWriterCsv, EveryEncodingStartsWithItsMark) {
  // The UTF-16 strings contain zero bytes, so they are built with an explicit length; without it
  // they would end at the first zero. The length is 2 for the mark, 6 for x and its line end, 6
  // for the three characters and 4 for the last line end, 18 in all. KC_DATA_NO_ENCODING gives the
  // same bytes as UTF-8 but without a mark.
  struct Case {
    int encoding;
    std::string bytes;
  } cases[] = {
      {KC_DATA_UTF8, std::string("\xEF\xBB\xBF") + "x\r\n\xE2\x82\xAC\xCE\xA9\xD0\x96\r\n"},
      {KC_DATA_NO_ENCODING, "x\r\n\xE2\x82\xAC\xCE\xA9\xD0\x96\r\n"},
      {KC_DATA_UTF16LE, std::string("\xFF\xFEx\0\r\0\n\0\xAC\x20\xA9\x03\x16\x04\r\0\n\0", 18)},
      {KC_DATA_UTF16BE, std::string("\xFE\xFF\0x\0\r\0\n\x20\xAC\x03\xA9\x04\x16\0\r\0\n", 18)},
  };
  for (const Case& c : cases)
    EXPECT_EQ(
        save(KC_DATA_CSV, c.encoding, KC_DATA_HEADINGS, {{L"x", 3, KC_DATA_STRING, 0}}, {text(L"\u20AC\u03A9\u0416")}),
        c.bytes)
        << c.encoding;
}

// The clipboard takes tab-separated lines in Unicode without a file name, whatever the
// encoding asked; a refused cell leaves what the clipboard held.
TEST(DataWriterClipboard, TabSeparatedUnicodeLinesReplaceTheClipboard) {
  // A known text goes in first, so that the checks can tell an untouched clipboard from one the
  // writer has replaced.
  ASSERT_TRUE(kxsupport::PutClipboardText(nullptr, L"before"));
  KcDataWriter* writer = KcCreateDataWriter(KC_DATA_CLIPBOARD);
  KCDATAFILE file = writer->open(writer, nullptr, nullptr, nullptr, 2, 3, KC_DATA_HEADINGS, KC_DATA_ANSI);
  ASSERT_GT(file, 0);
  EXPECT_EQ(writer->headerCell(writer, file, L"name", 20, KC_DATA_STRING, 0), 1);
  EXPECT_EQ(writer->headerCell(writer, file, L"amount", 8, KC_DATA_NUMBER, 2), 1);
  EXPECT_EQ(writer->headerCell(writer, file, L"day", 10, KC_DATA_DATE, 0), 1);
  // Five values for three columns leave the second row one cell short, and the close adds the
  // missing null. Tabs are the separators here, so the comma in the fourth value needs no quotes,
  // while the tab, quotes and line break in the first value do.
  for (const KcDataValue& v :
       {text(L"tab\there, \"q\"\r\nline"), number(1234.5), when(2026, 12, 28), text(L"\u592A\U0001F600,"), kNull})
    EXPECT_EQ(writer->valueCell(writer, file, &v), 1);
  EXPECT_EQ(kxsupport::ClipboardText(), L"before");  // nothing reaches it before the close
  EXPECT_EQ(writer->close(writer, file), 1);
  EXPECT_EQ(kxsupport::ClipboardText(),
            L"name\tamount\tday\r\n"
            L"\"tab\there, \"\"q\"\"\r\nline\"\t1234.50\t2026-12-28\r\n"
            L"\u592A\U0001F600,\t\t\r\n");

  ASSERT_TRUE(kxsupport::PutClipboardText(nullptr, L"kept"));
  // A writer can open again once its previous output is closed. An empty path is accepted here
  // just like a null one, whereas the file formats refuse it.
  file = writer->open(writer, nullptr, nullptr, L"", 1, 1, 0, KC_DATA_UTF8);
  ASSERT_GT(file, 0);
  EXPECT_EQ(writer->headerCell(writer, file, L"n", 8, KC_DATA_NUMBER, 0), 1);
  // Text is allowed in a numeric column when it reads as a number, as "12.5" does in the CSV test;
  // this one does not, so the cell is refused.
  const KcDataValue bad = text(L"not a number");
  EXPECT_EQ(writer->valueCell(writer, file, &bad), 0);
  EXPECT_EQ(writer->close(writer, file), 0);
  EXPECT_EQ(kxsupport::ClipboardText(), L"kept");
  KcDelete(writer);
}

// The fields of a dBase III header.
struct DbaseHeader {
  uint32_t records;
  uint16_t headerLength, recordLength;
  struct Field {
    std::string name;
    char type;
    int length, decimals;
  };
  std::vector<Field> fields;
};

// Reads the fixed part of the header, then one 32-byte descriptor after another from offset 32
// until the 0x0D byte that ends the list. The numbers are copied with memcpy because the file
// stores them little-endian, as Windows does in memory.
DbaseHeader readHeader(const std::string& b) {
  DbaseHeader h = {};
  EXPECT_GE(b.size(), 33u);
  // EXPECT_GE records a failure but does not stop, so this return keeps the reads below inside the
  // buffer. The 33 bytes are the fixed 32 and the end byte.
  if (b.size() < 33) return h;
  memcpy(&h.records, b.data() + 4, 4);
  memcpy(&h.headerLength, b.data() + 8, 2);
  memcpy(&h.recordLength, b.data() + 10, 2);
  // A descriptor is read only if all its 32 bytes are present, so a cut-off header ends the loop.
  // The name stops at its first zero byte, and the length goes through unsigned char so that a
  // field of 254 bytes does not turn negative.
  for (size_t at = 32; at + 32 <= b.size() && b[at] != '\x0D'; at += 32)
    h.fields.push_back({std::string(b.c_str() + at), b[at + 11], static_cast<unsigned char>(b[at + 16]),
                        static_cast<unsigned char>(b[at + 17])});
  return h;
}

TEST(DataWriterDbase, HeaderFieldsRecordsAndEndMark) {
  const std::vector<Column> columns = {
      {L"customer_name", 6, KC_DATA_STRING, 0}, {L"customer_number", 8, KC_DATA_NUMBER, 0},
      {L"price", 7, KC_DATA_DECIMAL, 2},        {L"ratio", 8, KC_DATA_NUMBER, KC_DATA_ANY_DECIMALS},
      {L"born", 10, KC_DATA_DATE, 0},           {L"at", 26, KC_DATA_DATETIME, 0}};
  const std::vector<KcDataValue> values = {text(L"Anna"),
                                           number(42),
                                           text(L"12.5"),
                                           number(0.25),
                                           when(1999, 12, 31),
                                           when(2024, 1, 2, 3, 4, 5),
                                           kNull,
                                           kNull,
                                           kNull,
                                           kNull,
                                           kNull,
                                           kNull};
  const std::string b = save(KC_DATA_DBASE3, KC_DATA_ANSI, 0, columns, values, L"data.dbf");
  ASSERT_GE(b.size(), 32u);
  EXPECT_EQ(b[0], '\x03');
  const DbaseHeader h = readHeader(b);
  EXPECT_EQ(h.records, 2u);
  ASSERT_EQ(h.fields.size(), 6u);
  // 32 fixed bytes, six descriptors of 32 and the end byte make 225.
  EXPECT_EQ(h.headerLength, 32 + 6 * 32 + 1);
  // The leading 1 is the deletion flag in front of each record. Numeric fields take 20 bytes
  // whatever width was declared, a date takes 8 as YYYYMMDD, and a timestamp is a 26-byte text
  // field; the sum is 101.
  EXPECT_EQ(h.recordLength, 1 + 6 + 20 + 20 + 20 + 8 + 26);
  // Both long names shorten to "customer_n". The first keeps it, and the second becomes
  // "customer_2", 8 bytes of its head plus "_" and its column number. A column with any number of
  // decimals is given 6.
  const DbaseHeader::Field expected[] = {{"customer_n", 'C', 6, 0}, {"customer_2", 'N', 20, 0}, {"price", 'N', 20, 2},
                                         {"ratio", 'N', 20, 6},     {"born", 'D', 8, 0},        {"at", 'C', 26, 0}};
  for (size_t i = 0; i < 6; ++i) {
    EXPECT_EQ(h.fields[i].name, expected[i].name);
    EXPECT_EQ(h.fields[i].type, expected[i].type);
    EXPECT_EQ(h.fields[i].length, expected[i].length);
    EXPECT_EQ(h.fields[i].decimals, expected[i].decimals);
  }
  const std::string records = b.substr(h.headerLength);
  // The first space is the flag of a record that is not deleted. Text is padded on the right and
  // numbers on the left: 18 spaces and "42", 15 and "12.50", 12 and "0.250000" each fill 20 bytes.
  // The 19 characters of the timestamp get 7 spaces to reach 26.
  const std::string first = std::string(" Anna  ") + std::string(18, ' ') + "42" + std::string(15, ' ') + "12.50" +
                            std::string(12, ' ') + "0.250000" + "19991231" + "2024-01-02 03:04:05" +
                            std::string(7, ' ');
  // A null is written as spaces in each field type, so the second record is 101 spaces including
  // its flag. The byte 0x1A closes the file.
  EXPECT_EQ(records, first + std::string(h.recordLength, ' ') + "\x1A");
}

// Field names are unique regardless of case and never longer than 10 bytes: a taken name
// keeps what of its head fits before "_" and its ordinal, an empty one is "COL_" and its
// ordinal.
TEST(DataWriterDbase, FieldNamesAreUniqueWithinTenBytes) {
  const std::vector<Column> columns = {{L"amount", 4, KC_DATA_STRING, 0},
                                       {L"AMOUNT", 4, KC_DATA_STRING, 0},
                                       {L"", 4, KC_DATA_STRING, 0},
                                       {L"col_3", 4, KC_DATA_STRING, 0},
                                       {L"customer_name", 4, KC_DATA_STRING, 0},
                                       {L"customer_nom", 4, KC_DATA_STRING, 0},
                                       {L"amount_2", 4, KC_DATA_STRING, 0}};
  const std::string b =
      save(KC_DATA_DBASE3, KC_DATA_ANSI, 0, columns, std::vector<KcDataValue>(7, kNull), L"names.dbf");
  const DbaseHeader h = readHeader(b);
  std::vector<std::string> names;
  for (const auto& field : h.fields) names.push_back(field.name);
  // Names made up for earlier columns count as taken too. The empty third name has become "COL_3",
  // so the fourth column's own "col_3" turns into "col_3_4", and "amount_2" gives way to the
  // "AMOUNT_2" of the second column. "customer_nom" shortens to a name already in use and takes
  // its ordinal, 6.
  EXPECT_EQ(names, (std::vector<std::string>{"amount", "AMOUNT_2", "COL_3", "col_3_4", "customer_n", "customer_6",
                                             "amount_2_7"}));
}

TEST(DataWriterDbase, UnicodeEncodingsWriteUtf8Text) {
  // The table holds bytes, so asking for either UTF-16 order gives the same UTF-8 content as
  // asking for UTF-8.
  for (int encoding : {KC_DATA_UTF8, KC_DATA_UTF16LE, KC_DATA_UTF16BE}) {
    const std::string b = save(KC_DATA_DBASE3, encoding, 0, {{L"\u0418\u043C\u044F", 2, KC_DATA_STRING, 0}},
                               {text(L"\u20AC\u03A9")}, L"u.dbf");
    const DbaseHeader h = readHeader(b);
    ASSERT_EQ(h.fields.size(), 1u);
    // Three Cyrillic letters of two bytes each make 6 bytes, within the 10 a name may have.
    EXPECT_EQ(h.fields[0].name, "\xD0\x98\xD0\xBC\xD1\x8F");
    EXPECT_EQ(h.fields[0].length, 6);  // two characters of up to three bytes
    // The record is the flag, 3 + 2 bytes of text and one space to fill the 6-byte field, followed
    // by the end byte.
    EXPECT_EQ(b.substr(h.headerLength), std::string(" \xE2\x82\xAC\xCE\xA9 \x1A"));
  }
}

TEST(DataWriter, OtherFormatsHaveNoWriterAndMakeNoFile) {
  const std::wstring path = kxsupport::FreshTempPath(L"kc_dw", L"none.out");
  // A format number without a writer still gives an object, and the caller learns of it only when
  // open answers KC_DATA_NO_WRITER. The object has to be deleted like a working one.
  for (int format : {1, 12, 14, 20, 0, -1}) {
    KcDataWriter* writer = KcSaveAsWriterCreate(format);
    ASSERT_NE(writer, nullptr);
    EXPECT_EQ(writer->open(writer, nullptr, nullptr, path.c_str(), 1, 1, 0, KC_DATA_ANSI), KC_DATA_NO_WRITER) << format;
    EXPECT_FALSE(exists(path));
    KcDelete(writer);
  }
}

TEST(DataWriter, RefusesWhatDoesNotFit) {
  const std::wstring path = kxsupport::FreshTempPath(L"kc_dw", L"refused.csv");
  for (int format : {KC_DATA_CSV, KC_DATA_SYLK, KC_DATA_WKS, KC_DATA_WK1, KC_DATA_DIF, KC_DATA_DBASE2, KC_DATA_DBASE3,
                     KC_DATA_SQL}) {
    SCOPED_TRACE(format);
    DeleteFileW(path.c_str());
    KcDataWriter* writer = KcCreateDataWriter(format);
    // No columns, an empty path and an encoding value of 3 each fail the open before a file
    // appears. The failed attempts do not use up the writer, which opens normally afterwards.
    EXPECT_EQ(writer->open(writer, nullptr, nullptr, path.c_str(), 1, 0, 0, KC_DATA_ANSI), KC_DATA_OPEN_FAILED);
    EXPECT_EQ(writer->open(writer, nullptr, nullptr, L"", 1, 1, 0, KC_DATA_ANSI), KC_DATA_OPEN_FAILED);
    EXPECT_EQ(writer->open(writer, nullptr, nullptr, path.c_str(), 1, 1, 0, 3), KC_DATA_OPEN_FAILED);
    EXPECT_FALSE(exists(path));
    KCDATAFILE file = writer->open(writer, nullptr, nullptr, path.c_str(), 1, 2, 0, KC_DATA_ANSI);
    ASSERT_GT(file, 0);
    EXPECT_EQ(writer->headerCell(writer, file, L"n", 8, KC_DATA_NUMBER, 0), 1);
    const KcDataValue early = number(1);
    EXPECT_EQ(writer->valueCell(writer, file, &early), 0);  // a column is still undeclared
    // A refused column does not take a place: "d" is still accepted as the second of two, and only
    // then is "extra" one too many.
    EXPECT_EQ(writer->headerCell(writer, file, L"bad", 8, 7, 0), 0);
    EXPECT_EQ(writer->headerCell(writer, file, L"d", 8, KC_DATA_DATE, 0), 1);
    EXPECT_EQ(writer->headerCell(writer, file, L"extra", 8, KC_DATA_DATE, 0), 0);
    const KcDataValue wrongKind = text(L"x");
    EXPECT_EQ(writer->valueCell(writer, file, &wrongKind), 0);
    // A handle that this writer did not give out is refused as well, and the reason left by the
    // refused values still stands afterwards.
    EXPECT_EQ(writer->valueCell(writer, 12345, &early), 0);  // no file of this writer
    EXPECT_EQ(KcDataWriterError(writer), KC_DATA_ERROR_VALUE);
    // A file with a refused value does not stay.
    EXPECT_EQ(writer->close(writer, file), 0);
    EXPECT_FALSE(exists(path));
    EXPECT_EQ(KcDataWriterError(writer), KC_DATA_ERROR_NONE);
    KcDelete(writer);
  }
  DeleteFileW(path.c_str());
}

// What a worksheet or a dBase II table holds at most: more columns fail the open, more
// rows fail the first value past the last, and no file stays.
TEST(DataWriter, FormatLimits) {
  const std::wstring path = kxsupport::FreshTempPath(L"kc_dw", L"limits.out");
  // The cases with no rows try the column limit and the others the row limit. 256 columns open for
  // a worksheet and 257 do not, and 33 are too many for dBase II. In one column, 2048, 8192 and
  // 65535 rows are still accepted for the three formats.
  struct Case {
    int format;
    int32_t columns, rows;
    bool opens;
  } cases[] = {{KC_DATA_WK1, 257, 0, false}, {KC_DATA_WKS, 256, 0, true},  {KC_DATA_DBASE2, 33, 0, false},
               {KC_DATA_WKS, 1, 2048, true}, {KC_DATA_WK1, 1, 8192, true}, {KC_DATA_DBASE2, 1, 65535, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    // The cases share one path, so a file left by an earlier case must go first or the existence
    // checks would see it.
    DeleteFileW(path.c_str());
    KcDataWriter* writer = KcCreateDataWriter(c.format);
    const KCDATAFILE file = writer->open(writer, nullptr, nullptr, path.c_str(), c.rows, c.columns, 0, KC_DATA_ANSI);
    if (!c.opens) {
      EXPECT_EQ(file, KC_DATA_OPEN_FAILED);
    } else {
      ASSERT_GT(file, 0);
      for (int32_t i = 0; i < c.columns; ++i)
        ASSERT_EQ(writer->headerCell(writer, file, L"n", 8, KC_DATA_NUMBER, 0), 1);
      const KcDataValue one = number(1);
      for (int32_t row = 0; row < c.rows; ++row) ASSERT_EQ(writer->valueCell(writer, file, &one), 1) << row;
      if (c.rows > 0) {
        // With one column each value is a row, so this is the first row past the limit.
        EXPECT_EQ(writer->valueCell(writer, file, &one), 0);
        EXPECT_EQ(KcDataWriterError(writer), KC_DATA_ERROR_VALUE);
      }
      // A case with rows ends in a refused value, so its close fails and the file goes, even after
      // 65535 accepted rows. The case with no rows and 256 declared columns closes normally and
      // its file stays.
      EXPECT_EQ(writer->close(writer, file), c.rows > 0 ? 0 : 1);
      EXPECT_EQ(exists(path), c.rows == 0);
    }
    KcDelete(writer);
  }
  DeleteFileW(path.c_str());
}

// The SQL statements' table: a name longer than the statements take is refused, and
// so is a change while a file is open.
TEST(DataWriter, SqlTable) {
  KcDataWriter* writer = KcCreateDataWriter(KC_DATA_SQL);
  // The limit itself is allowed: KC_DATA_TABLE_CHARS characters pass and one more is refused.
  EXPECT_EQ(KcDataWriterSetTable(writer, std::wstring(KC_DATA_TABLE_CHARS + 1, L't').c_str()), 0);
  EXPECT_EQ(KcDataWriterSetTable(writer, std::wstring(KC_DATA_TABLE_CHARS, L't').c_str()), 1);
  const std::wstring path = kxsupport::FreshTempPath(L"kc_dw", L"rows.sql");
  const KCDATAFILE file = writer->open(writer, nullptr, nullptr, path.c_str(), 1, 1, 0, KC_DATA_ANSI);
  ASSERT_GT(file, 0);
  EXPECT_EQ(KcDataWriterSetTable(writer, L"other"), 0);
  EXPECT_EQ(writer->close(writer, file), 0);  // no column declared
  EXPECT_FALSE(exists(path));
  KcDelete(writer);
}

// A text a dBase field cannot hold as it is fails its cell with the reason, and the
// file goes; a table that is written names its code page in the file beside it.
TEST(DataWriterDbase, TextsTheFieldCannotHoldAreRefusedAndTheCodePageIsNamed) {
  const bool latin = GetACP() == 1252;
  const std::wstring longest(254, L'x');
  // A Unicode text field gets three bytes for each declared character, up to 254, so width 300
  // ends at 254. The 85 characters of the fourth case take 3 bytes each, 255 in all, and miss by a
  // single byte, while 254 plain letters fill the field exactly.
  struct Case {
    int encoding;
    int32_t width;
    std::wstring value;
    int32_t error;
  } cases[] = {
      {KC_DATA_UTF8, 2, L"\u20AC\u03A9\u0416", KC_DATA_ERROR_TOO_LONG},              // 7 bytes in a 6-byte field
      {KC_DATA_UTF8, 3, L"\U0001F3B8\U0001F3B8\U0001F3B8", KC_DATA_ERROR_TOO_LONG},  // 12 bytes in 9, not cut
      {KC_DATA_UTF8, 300, longest + L"x", KC_DATA_ERROR_TOO_LONG},                   // 254 bytes at most
      {KC_DATA_NO_ENCODING, 300, std::wstring(85, L'\u6771'), KC_DATA_ERROR_TOO_LONG},
      {KC_DATA_UTF8, 300, longest, KC_DATA_ERROR_NONE},
      {KC_DATA_UTF8, 20, L"\u00E9\u20AC\u0100\u0141 \u03A9 \u6771\u4EAC", KC_DATA_ERROR_NONE},
      {KC_DATA_ANSI, 20, L"Stanis\u0142aw", latin ? KC_DATA_ERROR_UNMAPPABLE : KC_DATA_ERROR_NONE},
      {KC_DATA_ANSI, 20, L"\u592A\u90CE", latin ? KC_DATA_ERROR_UNMAPPABLE : KC_DATA_ERROR_NONE},
      {KC_DATA_ANSI, 20, L"Zo\u00EB \u20AC", KC_DATA_ERROR_NONE},
  };
  const std::wstring path = kxsupport::FreshTempPath(L"kc_dw", L"cells.dbf");
  // The last four characters, ".dbf", give way to ".cpg", so the marker sits beside the table
  // under the same name.
  const std::wstring marker = path.substr(0, path.size() - 4) + L".cpg";
  for (const Case& c : cases) {
    DeleteFileW(path.c_str());
    DeleteFileW(marker.c_str());
    KcDataWriter* writer = KcCreateDataWriter(KC_DATA_DBASE3);
    KCDATAFILE file = writer->open(writer, nullptr, nullptr, path.c_str(), 1, 1, 0, c.encoding);
    ASSERT_GT(file, 0);
    ASSERT_EQ(writer->headerCell(writer, file, L"name", c.width, KC_DATA_STRING, 0), 1);
    const KcDataValue value = text(c.value.c_str());
    EXPECT_EQ(writer->valueCell(writer, file, &value), c.error == KC_DATA_ERROR_NONE ? 1 : 0) << c.value.size();
    EXPECT_EQ(KcDataWriterError(writer), c.error) << c.value.size();
    EXPECT_EQ(writer->close(writer, file), c.error == KC_DATA_ERROR_NONE ? 1 : 0);
    KcDelete(writer);
    EXPECT_EQ(exists(path), c.error == KC_DATA_ERROR_NONE);
    if (c.error != KC_DATA_ERROR_NONE) {
      // The marker belongs to a finished table, so a refused cell must leave neither file.
      EXPECT_FALSE(exists(marker));
      continue;
    }
    // For ANSI the marker holds the code page number in decimal digits, such as 1252; for UTF-8 it
    // holds the name.
    EXPECT_EQ(bytesOf(marker), c.encoding == KC_DATA_ANSI ? std::to_string(GetACP()) : std::string("UTF-8"));
  }
  DeleteFileW(path.c_str());
  DeleteFileW(marker.c_str());
}

TEST(MultiByteCut, CutsBetweenCharacters) {
  char out[16];
  // Double-byte pairs of code page 932 stay whole.
  EXPECT_EQ(KcMultiByteCut(932, L"\u65E5\u672C\u8A9E", -1, out, 5), 4);
  // The result counts the bytes written, without a terminator, so the string is built from that
  // length. Five bytes of room take two pairs, 4 bytes, and the fifth stays unused rather than
  // holding half a character.
  EXPECT_EQ(std::string(out, 4), "\x93\xFA\x96\x7B");
  // After "a" one byte is left, too little for the pair that follows, so the cut comes after 1.
  EXPECT_EQ(KcMultiByteCut(932, L"a\u65E5", -1, out, 2), 1);
  // Each character takes 3 bytes, so only one fits in 5.
  EXPECT_EQ(KcMultiByteCut(CP_UTF8, L"\u20AC\u20AC", -1, out, 5), 3);
  // The character takes 4 bytes in UTF-8 and two wchar_t units. With room for 3 nothing is written
  // and the result is 0; with exactly 4 it fits whole, which leaves no space for a terminator.
  EXPECT_EQ(KcMultiByteCut(CP_UTF8, L"\U0001D11E", -1, out, 3), 0);  // a surrogate pair
  EXPECT_EQ(KcMultiByteCut(CP_UTF8, L"\U0001D11E", -1, out, 4), 4);
  // A length of 2 is given here, where -1 in the calls above reads up to the terminating zero.
  EXPECT_EQ(KcMultiByteCut(CP_UTF8, L"ab", 2, out, 16), 2);
  // A null text gives -1, which keeps an error apart from the 0 of a first character that does not
  // fit.
  EXPECT_EQ(KcMultiByteCut(CP_UTF8, nullptr, 0, out, 16), -1);
}

}  // namespace
