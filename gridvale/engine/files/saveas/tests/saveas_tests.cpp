// kx_add_test: CLIPBOARD
// Save as text and to the clipboard through the output facade: the request (types, writer formats, the
// target, the column map, kinds, widths and headings), and the text files written
// (headings, quoting, nulls, fractions, encodings byte by byte, refused and short
// writes, the failures that stop a save).
#include <windows.h>

#include <gtest/gtest.h>

#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "files/import/tests/import_fixture.h"
#include "files/saveas/save_as_request.h"
#include "gvnetengine/gvnetengine.h"
#include "kxcommon/kc_datetime.h"
#include "kxcommon/kc_decimal.h"
#include "kxsupport/temp.h"
#include "layout/tests/layout_fixture.h"
#include "model/output_facade.h"
#include "rowstore/item_values.h"

using layouttest::Narrow;
using layouttest::Parts;
using layouttest::Report;

namespace {

std::string ReadBytes(const std::wstring& path) { return kxsupport::ReadFileBytes(path); }

bool Exists(const std::wstring& path) { return kxsupport::FileExists(path); }

// A report of the given table columns and inline rows, with one detail column.
Parts Table(const std::wstring& columns, const std::wstring& rows = L"") {
  Parts parts;
  parts.columns = columns;
  parts.rows = rows;
  parts.sections = L"column(band=detail id=1 x=\"0\" y=\"0\" height=\"16\" width=\"80\" name=c1)\r\n";
  return parts;
}

const wchar_t kTwoColumns[] = L"column=(type=char(20) name=g dbname=\"g\") column=(type=number name=n dbname=\"n\")";

// Value blocks stored straight into the primary buffer (pool blocks the row takes).
template <class T>
void Put(Report& report, int32_t row, int column, const T& value) {
  void* block = gvInstanceAlloc(report.instance, sizeof(T));
  memcpy(block, &value, sizeof(T));
  ASSERT_EQ(gvSetItemRaw(report.instance, row, column, block), 0);
}
void PutText(Report& report, int32_t row, int column, const std::wstring& text) {
  auto* block = static_cast<wchar_t*>(gvInstanceAlloc(report.instance, (text.size() + 1) * sizeof(wchar_t)));
  wcscpy(block, text.c_str());
  ASSERT_EQ(gvSetItemRaw(report.instance, row, column, block), 0);
}

KcDateTime Moment(int year, int month, int day, int hour, int minute, int second, int micro) {
  KcDateTime value = {};
  KcDateTimeMake(&value, year, month, day, hour, minute, second, micro);
  return value;
}

// Saves through the facade: the result.
int32_t Save(Report& report, int type, const std::wstring& path, int32_t encoding = -1, int flags = 0) {
  GVSaveAsRecord request = {};
  wcsncpy(request.fileName, path.c_str(), 255);
  request.type = type;
  request.flags = flags;
  return report.report()->Renderer()->SaveAsEncoded(&request, encoding);
}

class SaveText : public ::testing::Test {
 protected:
  void TearDown() override { DeleteFileW(path_.c_str()); }
  std::wstring path_ = kxsupport::FreshTempPath(L"gvsaveas", L"rows.txt");
};

// --- the request ---------------------------------------------------------------------------

TEST(SaveAsRequest, TypesFlagsAndWriterFormats) {
  Report report(Table(kTwoColumns));
  ASSERT_TRUE(report.ok()) << Narrow(report.error);
  struct Case {
    int32_t type, becomes, headings, dialogA, dialogB;
  } cases[] = {{-2, 2, 1, 0, 0}, {2, 2, 0, 0, 0}, {-1, 1, 1, 0, 0}, {999, 0, 0, 1, 0}, {888, 0, 0, 0, 1}};
  for (const Case& c : cases) {
    GVSaveAsRequest request(report.instance, L"x.txt", c.type, 8);
    EXPECT_EQ(request.Type(), c.becomes) << c.type;
    EXPECT_EQ(request.Flags() & 1, c.headings) << c.type;
    EXPECT_EQ(request.DialogFlagA(), c.dialogA) << c.type;
    EXPECT_EQ(request.DialogFlagB(), c.dialogB) << c.type;
    EXPECT_EQ(request.Encoding(), 8);
  }
  const std::pair<int32_t, int32_t> formats[] = {{11, 15}, {15, 11}, {17, 12}, {20, 13}, {1, 1},  {3, 3},
                                                 {10, 10}, {2, 2},   {12, 2},  {23, 2},  {24, 2}, {0, 2}};
  for (const auto& [type, format] : formats)
    EXPECT_EQ(GVSaveAsRequest(report.instance, L"x", type, -1).WriterFormat(), format) << type;
  GVSaveAsRequest request(report.instance, L"x", 2, -1);
  request.SetWriterFlag();
  EXPECT_EQ(request.Flags(), 2);
  // A name longer than 260 characters is cut there.
  const std::wstring tooLong(300, L'a');
  EXPECT_EQ(wcslen(GVSaveAsRequest(report.instance, tooLong.c_str(), 2, -1).FileName()), 260u);
}

// A type needs a file name except 11; without one (or without a type) only the
// dialog completes the request, and a window-less instance has none.
TEST(SaveAsRequest, CompleteTarget) {
  Report report(Table(kTwoColumns));
  ASSERT_TRUE(report.ok()) << Narrow(report.error);
  EXPECT_EQ(GVSaveAsRequest(report.instance, L"a.txt", 2, -1).CompleteTarget(), 1);
  EXPECT_EQ(GVSaveAsRequest(report.instance, nullptr, 11, -1).CompleteTarget(), 1);
  EXPECT_EQ(GVSaveAsRequest(report.instance, L"", 2, -1).CompleteTarget(), 0);
  GVSaveAsRequest untyped(report.instance, L"a.txt", 0, -1);
  EXPECT_EQ(untyped.CompleteTarget(), 0);
  // The facade answers -2 for a request it cannot complete and writes nothing.
  const std::wstring path = kxsupport::FreshTempPath(L"gvsaveas", L"untyped.txt");
  EXPECT_EQ(Save(report, 0, path), -2);
  EXPECT_EQ(Save(report, 2, L""), -2);
  EXPECT_FALSE(Exists(path));
}

// Kinds and widths by data type; headings from the database name's last part, else
// the name, else "col_" and the id; blobs, timestamps and removed columns are not mapped.
TEST(SaveAsRequest, ColumnMapKindsWidthsAndHeadings) {
  Report report(
      Table(L"column=(type=char(20) name=a dbname=\"t.first\") column=(type=blob name=b dbname=\"b\") "
            L"column=(type=number name=num dbname=\"x\") column=(type=decimal(2) name=d dbname=\"d\") "
            L"column=(type=date name=e dbname=\"s.t.e\") column=(type=datetime name=f dbname=\"f\") "
            L"column=(type=time name=g dbname=\"g\") column=(type=real name=h dbname=\"h\") "
            L"column=(type=long name=i dbname=\"i\") column=(type=ulong name=j dbname=\"j\")"));
  ASSERT_TRUE(report.ok()) << Narrow(report.error);
  // A column without names gets a made-up heading.
  GVColumnEntry& last = report.instance->rowData->columns[10];
  last.name = nullptr;
  last.dbName = nullptr;
  // One with a name only is headed by it.
  report.instance->rowData->columns[3].dbName = nullptr;
  GVSaveAsRequest request(report.instance, L"x", 2, -1);
  ASSERT_EQ(request.BuildColumnMap(), 9);
  const int32_t ids[] = {1, 3, 4, 5, 6, 7, 8, 9, 10, -1};
  for (int i = 0; i < 10; ++i) EXPECT_EQ(request.ColumnMap()[i], ids[i]) << i;
  struct Expect {
    int32_t kind, width;
    const wchar_t* heading;
  } expected[] = {{1, 20, L"first"}, {2, 8, L"num"}, {6, 2, L"d"}, {4, 12, L"e"},    {3, 12, L"f"},
                  {5, 12, L"g"},     {2, 8, L"h"},   {2, 8, L"i"}, {2, 8, L"col_10"}};
  for (int position = 0; position < 9; ++position) {
    request.PrepareColumn(position);
    EXPECT_EQ(request.Kind(), expected[position].kind) << position;
    EXPECT_EQ(request.Width(), expected[position].width) << position;
    EXPECT_STREQ(request.Heading(), expected[position].heading) << position;
  }
  for (int position : {-1, 9, 10}) EXPECT_THROW(request.PrepareColumn(position), GVSaveAsColumnException);
  EXPECT_THROW(request.FetchValue(0, 9), GVSaveAsColumnException);
}

// Reals, longs and unsigned longs reach the writers as doubles; a null stays null.
TEST(SaveAsRequest, FetchValueConvertsAndKeepsNulls) {
  Report report(
      Table(L"column=(type=real name=r dbname=\"r\") column=(type=long name=l dbname=\"l\") "
            L"column=(type=ulong name=u dbname=\"u\")"));
  ASSERT_TRUE(report.ok()) << Narrow(report.error);
  Put(report, 0, 1, 0.25f);
  Put(report, 0, 2, int32_t{-7});
  Put(report, 0, 3, uint32_t{4000000000u});
  Put(report, 1, 2, int32_t{1});
  GVSaveAsRequest request(report.instance, L"x", 2, -1);
  ASSERT_EQ(request.BuildColumnMap(), 3);
  const double numbers[] = {0.25, -7, 4000000000.0};
  for (int position = 0; position < 3; ++position) {
    request.FetchValue(0, position);
    ASSERT_NE(request.Value(), nullptr);
    EXPECT_EQ(*static_cast<const double*>(request.Value()), numbers[position]);
    request.ReleaseValue();
  }
  request.FetchValue(1, 0);
  EXPECT_EQ(request.Value(), nullptr);
}

// --- the text files ------------------------------------------------------------------------

// Two columns and three rows: a heading line with type -2 (or flag bit 0), none with 2.
TEST_F(SaveText, HeadingsAndLines) {
  Parts parts = Table(kTwoColumns, layouttest::Rows(L"abc"));
  Report report(parts);
  ASSERT_TRUE(report.ok()) << Narrow(report.error);
  EXPECT_EQ(Save(report, -2, path_), 3);
  EXPECT_EQ(ReadBytes(path_), "g\tn\r\na\t1\r\nb\t2\r\nc\t3\r\n");
  EXPECT_EQ(Save(report, 2, path_, -1, 1), 3);
  EXPECT_EQ(ReadBytes(path_), "g\tn\r\na\t1\r\nb\t2\r\nc\t3\r\n");
  EXPECT_EQ(Save(report, 2, path_), 3);
  EXPECT_EQ(ReadBytes(path_), "a\t1\r\nb\t2\r\nc\t3\r\n");
  // Codes outside 1-23 write the same text.
  for (int type : {24, 999999, -30}) {
    EXPECT_EQ(Save(report, type, path_), 3) << type;
    EXPECT_EQ(ReadBytes(path_), type < 0 ? "g\tn\r\na\t1\r\nb\t2\r\nc\t3\r\n" : "a\t1\r\nb\t2\r\nc\t3\r\n") << type;
  }
}

// Rows kept in the temporary row file are read through pool copies, each given back.
TEST_F(SaveText, RowsStoredOnDisk) {
  Report report(Table(std::wstring(kTwoColumns) + L" data.storage=disk", layouttest::Rows(L"abc")));
  ASSERT_TRUE(report.ok()) << Narrow(report.error);
  ASSERT_EQ(report.instance->rowData->primary->storageKind, 1);
  EXPECT_EQ(Save(report, -2, path_), 3);
  EXPECT_EQ(ReadBytes(path_), "g\tn\r\na\t1\r\nb\t2\r\nc\t3\r\n");
}

TEST_F(SaveText, NoRowsWithHeadingsWritesTheHeadingLine) {
  Report report(Table(kTwoColumns));
  ASSERT_TRUE(report.ok()) << Narrow(report.error);
  EXPECT_EQ(Save(report, -2, path_), 0);
  EXPECT_EQ(ReadBytes(path_), "g\tn\r\n");
}

// Strings with a tab or a line break, or beginning with a quote, go between quotes
// with their quotes doubled; a quote later in a plain string stays single.
TEST_F(SaveText, QuotingAndNulls) {
  Report report(Table(kTwoColumns));
  ASSERT_TRUE(report.ok()) << Narrow(report.error);
  const struct {
    const wchar_t* value;
    const char* written;
  } cases[] = {{L"a\tb", "\"a\tb\""},
               {L"a\nb", "\"a\nb\""},
               {L"a\rb", "\"a\rb\""},
               {L"\"q\" x", "\"\"\"q\"\" x\""},
               {L"say \"hi\"", "say \"hi\""},
               {L"plain", "plain"},
               {L"", ""}};
  std::string expected;
  int32_t row = 0;
  for (const auto& c : cases) {
    PutText(report, row, 1, c.value);
    Put(report, row++, 2, 1.5);
    expected += std::string(c.written) + "\t1.5\r\n";
  }
  // Nulls give empty fields: before a tab and before the line end.
  Put(report, row, 2, 2.0);
  PutText(report, row + 1, 1, L"z");
  expected += "\t2\r\nz\t\r\n";
  EXPECT_EQ(Save(report, 2, path_), row + 2);
  EXPECT_EQ(ReadBytes(path_), expected);
}

// Numbers in their natural form, decimals with every digit, dates without a fraction,
// times and date-times with the microseconds' significant digits.
TEST_F(SaveText, NumbersDatesAndFractions) {
  Report report(
      Table(L"column=(type=number name=n dbname=\"n\") column=(type=decimal(2) name=d dbname=\"d\") "
            L"column=(type=date name=e dbname=\"e\") column=(type=datetime name=f dbname=\"f\") "
            L"column=(type=time name=g dbname=\"g\") column=(type=real name=r dbname=\"r\")"));
  ASSERT_TRUE(report.ok()) << Narrow(report.error);
  KcDecimal decimal = {};
  KcDecFromText(&decimal, L"12345678901234567.25");
  Put(report, 0, 1, -1234.5);
  Put(report, 0, 2, decimal);
  Put(report, 0, 3, Moment(2024, 2, 29, KC_DT_NO_TIME, 0, 0, 0));
  Put(report, 0, 4, Moment(2024, 1, 15, 10, 30, 5, 120000));
  Put(report, 0, 5, Moment(0, 0, 0, 23, 59, 58, 5));
  Put(report, 0, 6, 0.1f);
  Put(report, 1, 4, Moment(1999, 12, 31, 0, 0, 0, 0));
  EXPECT_EQ(Save(report, -2, path_), 2);
  EXPECT_EQ(ReadBytes(path_),
            "n\td\te\tf\tg\tr\r\n"
            "-1234.5\t12345678901234567.25\t2024-02-29\t2024-01-15 10:30:05.12\t23:59:58.000005\t0.100000001490116\r\n"
            "\t\t\t1999-12-31 00:00:00\t\t\r\n");
}

// The clipboard's Unicode text.
std::wstring ClipboardText() {
  std::wstring text;
  if (!OpenClipboard(nullptr)) return L"<busy>";
  if (HANDLE block = GetClipboardData(CF_UNICODETEXT)) {
    if (const auto* t = static_cast<const wchar_t*>(GlobalLock(block))) {
      text.assign(t, wcsnlen(t, GlobalSize(block) / sizeof(wchar_t)));
      GlobalUnlock(block);
    }
  }
  CloseClipboard();
  return text;
}

// Type 11 needs no file name: the rows go on the clipboard as tab-separated Unicode lines,
// and an import from the clipboard gives them back.
TEST(SaveClipboard, RowsGoOnTheClipboardAndImportBack) {
  Report report(importtest::Table());
  ASSERT_TRUE(report.ok()) << Narrow(report.error);
  const std::wstring names[] = {L"tab\tand \"quote\"", L"two\r\nlines", L"\u592A\U0001F600"};
  for (int32_t row = 0; row < 3; ++row) {
    PutText(report, row, 1, names[row]);
    Put(report, row, 2, static_cast<int32_t>(row * 1000));
    Put(report, row, 3, row + 0.25);
  }
  EXPECT_EQ(Save(report, -11, L""), 3);
  EXPECT_EQ(ClipboardText(),
            L"name\tcount\tamount\tday\r\n\"tab\tand \"\"quote\"\"\"\t0\t0.25\t\r\n"
            L"\"two\r\nlines\"\t1000\t1.25\t\r\n\u592A\U0001F600\t2000\t2.25\t\r\n");

  Report copy(importtest::Table());
  ASSERT_TRUE(copy.ok()) << Narrow(copy.error);
  EXPECT_EQ(importtest::Import(copy, L"", 0x101, 2), 3);  // after the heading line
  EXPECT_EQ(importtest::Rows(copy), importtest::Rows(report));
  EXPECT_EQ(importtest::Rows(copy)[1], L"two\r\nlines|1000|1.25|<null>");
}

// The encodings of the save path, byte by byte; another code writes nothing.
TEST_F(SaveText, Encodings) {
  Report report(Table(kTwoColumns));
  ASSERT_TRUE(report.ok()) << Narrow(report.error);
  PutText(report, 0, 1, L"\u00e9\u20ac\U0001D11E");
  Put(report, 0, 2, 1.0);
  const struct {
    int32_t encoding;
    std::string bytes;
  } cases[] = {
      {-1, "\xC3\xA9\xE2\x82\xAC\xF0\x9D\x84\x9E\t1\r\n"},
      {4, "\xEF\xBB\xBF\xC3\xA9\xE2\x82\xAC\xF0\x9D\x84\x9E\t1\r\n"},
      {8, std::string("\xFF\xFE\xE9\x00\xAC\x20\x34\xD8\x1E\xDD\t\x00\x31\x00\r\x00\n\x00", 18)},
      {9, std::string("\xFE\xFF\x00\xE9\x20\xAC\xD8\x34\xDD\x1E\x00\t\x00\x31\x00\r\x00\n", 18)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Save(report, 2, path_, c.encoding), 1) << c.encoding;
    EXPECT_EQ(ReadBytes(path_), c.bytes) << c.encoding;
  }
  // ANSI: what the code page holds, "?" for the rest.
  PutText(report, 0, 1, L"ab");
  EXPECT_EQ(Save(report, 2, path_, 2), 1);
  EXPECT_EQ(ReadBytes(path_), "ab\t1\r\n");
  DeleteFileW(path_.c_str());
  for (int32_t code : {0, 1, 3, 5, 7, 10}) {
    EXPECT_EQ(Save(report, 2, path_, code), -1) << code;
    EXPECT_FALSE(Exists(path_)) << code;
  }
}

// A file that cannot be made, a disk that refuses the bytes (the text written before
// stays), and a report with nothing to export: -1.
TEST_F(SaveText, RefusedAndShortWrites) {
  Report report(Table(kTwoColumns, layouttest::Rows(L"abc")));
  ASSERT_TRUE(report.ok()) << Narrow(report.error);
  EXPECT_EQ(Save(report, 2, L"Q:\\no\\such\\folder\\x.txt"), -1);
  // Linux's full device through Wine's Z: drive: every write fails with "disk full".
  EXPECT_EQ(Save(report, 2, L"Z:\\dev\\full"), -1);
  Report blobs(Table(L"column=(type=blob name=b dbname=\"b\") column=(type=timestamp name=t dbname=\"t\")"));
  ASSERT_TRUE(blobs.ok()) << Narrow(blobs.error);
  EXPECT_EQ(Save(blobs, -2, path_), -1);
  EXPECT_FALSE(Exists(path_));
}

// Query mode is left for the save and entered again afterwards.
TEST_F(SaveText, QueryModeIsLeftAndRestored) {
  Report report(Table(kTwoColumns, layouttest::Rows(L"ab")));
  ASSERT_TRUE(report.ok()) << Narrow(report.error);
  ASSERT_EQ(report.report()->ToggleQueryMode(0), 1);
  ASSERT_TRUE(report.instance->stateFlags & GV_STATE_QUERY_MODE);
  EXPECT_EQ(Save(report, 2, path_), 2);
  EXPECT_EQ(ReadBytes(path_), "a\t1\r\nb\t2\r\n");
  EXPECT_TRUE(report.instance->stateFlags & GV_STATE_QUERY_MODE);
}

}  // namespace
