// The output facade through the report object: results of the operations whose
// renderers come later, save-as dispatch, the title pair, rows from a value array,
// plain-text files (separators, quotes, line breaks, encodings read back byte by byte)
// and metafile pictures (header, bounds, the 32767-pixel refusal, the preview state).
#include <gtest/gtest.h>

#include <stdio.h>

#include <string>
#include <vector>

#include "html/metafile_save.h"
#include "html/output_facade.h"
#include "kxsupport/process.h"
#include "kxsupport/temp.h"
#include "layout/tests/layout_fixture.h"
#include "rowdata/value_format.h"

using layouttest::Narrow;
using layouttest::Parts;
using layouttest::Report;

namespace {

// Opened in binary mode, so carriage returns and byte-order marks reach the comparisons unchanged.
// A file that cannot be opened yields "<missing>" and not an empty string, so a save that wrote
// nothing shows up as a readable mismatch.
std::string ReadBytes(const std::wstring& path) {
  std::string bytes;
  FILE* file = _wfopen(path.c_str(), L"rb");
  if (!file) return "<missing>";
  char chunk[4096];
  size_t n;
  while ((n = fread(chunk, 1, sizeof(chunk), file)) > 0) bytes.append(chunk, n);
  fclose(file);
  return bytes;
}

bool Exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// A report with a heading line and a detail line of two columns, a footer of one
// (each band writes as many columns as its own widest line), and no rows.
Parts TwoColumns() {
  // The columns are left as the fixture sets them, and Load's text and double descriptors have to
  // match them. Both headings start at the x of their detail columns (0 and 100), so they share
  // the grid's columns. The summary band has a height but no control, and so adds no line to the
  // text files below.
  Parts parts;
  parts.bands = L"header(height=20)\r\ndetail(height=20)\r\nsummary(height=20)\r\nfooter(height=20)\r\n";
  parts.sections =
      L"text(band=header text=\"G\" x=\"0\" y=\"0\" height=\"16\" width=\"80\" name=g_t)\r\n"
      L"text(band=header text=\"N\" x=\"100\" y=\"0\" height=\"16\" width=\"60\" name=n_t)\r\n"
      L"column(band=detail id=1 x=\"0\" y=\"0\" height=\"16\" width=\"80\" name=g)\r\n"
      L"column(band=detail id=2 x=\"100\" y=\"0\" height=\"16\" width=\"60\" format=\"0\" name=n)\r\n"
      L"text(band=footer text=\"end\" x=\"0\" y=\"0\" height=\"16\" width=\"80\" name=f_t)\r\n";
  return parts;
}

// Loads (text, number) rows through the facade.
int32_t Load(Report& report, const std::vector<std::pair<const wchar_t*, double>>& rows, uint32_t flags = 0) {
  // Each row becomes two pointers: its text, and the address of its double inside the caller's
  // vector. The loop must bind row by reference, since a copy would leave &row.second dangling
  // once the iteration ends.
  std::vector<std::vector<const void*>> values;
  for (const auto& row : rows) values.push_back({row.first, &row.second});
  // Filled only after all rows are in place; each entry points to one row's array of two cell
  // pointers.
  std::vector<const void* const*> pointers;
  for (const auto& row : values) pointers.push_back(row.data());
  const GVValueColumnDescriptor columns[] = {{GV_VALUE_TEXT}, {GV_VALUE_DOUBLE}};
  GVValueArrayRequest request = {2, static_cast<int32_t>(rows.size()), pointers.data(), columns, flags};
  return report.report()->LoadRowsFromValues(&request);
}

GVSaveAsRequest Request(int type, const std::wstring& path, int flags = 0) {
  // Zeroed first because wcsncpy adds no terminator to a name of 255 characters or more.
  GVSaveAsRequest request = {};
  wcsncpy(request.fileName, path.c_str(), 255);
  request.type = type;
  request.flags = flags;
  return request;
}

// --- the facade's results -----------------------------------------------------------------

TEST(Facade, MadeWithTheReportObject) {
  Report report(TwoColumns());
  ASSERT_TRUE(report.ok()) << Narrow(report.error);
  // An assertion that stops the test, as the next line calls through this pointer. Nothing has
  // been loaded or generated yet, so the renderer must come with the report itself and point back
  // to it.
  ASSERT_NE(report.report()->Renderer(), nullptr);
  EXPECT_EQ(report.report()->Renderer()->Report(), report.report());
}

TEST(Facade, OperationsWhoseRenderersComeLater) {
  Report report(TwoColumns());
  ASSERT_TRUE(report.ok()) << Narrow(report.error);
  GVGridvaleRenderer* facade = report.report()->Renderer();
  // Both start non-null, each holding its own address, so the null checks after the call prove
  // that the outputs were cleared and not just left alone.
  void* one = &one;
  void* two = &two;
  EXPECT_EQ(facade->GenerateXHTML(&one, &two), -5);
  EXPECT_EQ(one, nullptr);
  EXPECT_EQ(two, nullptr);
  // XML, DTD, XSD and XSL-FO append nothing.
  wchar_t* text = nullptr;
  // The four calls share one buffer. If one of them appended something, text or length would
  // differ after the last, so a single pair of checks covers them all.
  uint32_t length = 0, capacity = 0;
  facade->GenerateXML(report.instance->pool, nullptr, &text, &length, &capacity);
  facade->GenerateDTD(report.instance->pool, nullptr, &text, &length, &capacity);
  facade->GenerateXSD(report.instance->pool, nullptr, &text, &length, &capacity);
  facade->GenerateXSLFO(report.instance->pool, nullptr, &text, &length, &capacity);
  EXPECT_EQ(text, nullptr);
  EXPECT_EQ(length, 0u);
  const std::wstring path = kxsupport::FreshTempPath(L"gvfacade", L"later.dat");
  // Types 13, 16 and 21 are absent because other tests here expect results other than -2 for them.
  // All types use the same path, and the check for the file runs inside the loop, so a failure
  // names the type that wrote it.
  for (int type : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 15, 17, 18, 19, 20, 22, 23}) {
    GVSaveAsRequest request = Request(type, path);
    EXPECT_EQ(report.report()->SaveAs(&request), -2) << "type " << type;
    EXPECT_FALSE(Exists(path)) << "type " << type;
  }
}

TEST(Facade, SaveAsNameOnlyAndWithoutName) {
  Report report(TwoColumns());
  ASSERT_TRUE(report.ok()) << Narrow(report.error);
  const std::wstring path = kxsupport::FreshTempPath(L"gvfacade", L"name.txt");
  // The flags go in as 0x8003. The call strips the high bit, leaves 3 in the caller's request and
  // returns 1 without creating the file, so the request is an output as well as an input.
  GVSaveAsRequest request = Request(16, path, 0x8000 | 3);
  EXPECT_EQ(report.report()->SaveAs(&request), 1);
  EXPECT_EQ(request.flags, 3);
  EXPECT_FALSE(Exists(path));
  // An empty name gives -2, the same result as a type that has no renderer.
  GVSaveAsRequest unnamed = Request(16, L"");
  EXPECT_EQ(report.report()->SaveAs(&unnamed), -2);
}

TEST(Facade, ImportTypesAndExtensions) {
  Report report(TwoColumns());
  ASSERT_TRUE(report.ok()) << Narrow(report.error);
  // The results separate two refusals: -8 for an extension that is not listed or is absent, -3 for
  // one that is listed. In the third name the only dot belongs to the folder, and the result is
  // that of a name without an extension. The upper-case CSV counts as listed.
  struct Case {
    const wchar_t* name;
    int16_t flags;
    int32_t result;
  } cases[] = {
      {L"C:\\data\\rows.foo", 4, -8}, {L"C:\\data\\rows", 4, -8}, {L"C:\\data.d\\rows", 4, -8},
      {L"C:\\data\\rows.CSV", 4, -3},  // a listed extension: the reader is not built yet
      {L"C:\\data\\rows.txt", 0x100, -3}, {L"C:\\data\\rows.txt", 64, -3},
  };
  for (const Case& c : cases) {
    GVImportRequest request = {c.name, c.flags};
    EXPECT_EQ(report.report()->ImportFile(&request), c.result) << Narrow(c.name) << " " << c.flags;
  }
  // A null request returns 0, not one of the negative codes.
  EXPECT_EQ(report.report()->ImportFile(nullptr), 0);
}

TEST(Facade, PageThatIsNoWebPageWritesTheTitlePair) {
  Report report(TwoColumns());
  ASSERT_TRUE(report.ok()) << Narrow(report.error);
  wchar_t* text = nullptr;
  uint32_t length = 0, capacity = 0;
  report.report()->Renderer()->GenerateHTMLDefault(0, 1, report.instance->pool, nullptr, &text, &length,
                                                   &capacity, nullptr, nullptr, nullptr);
  ASSERT_NE(text, nullptr);
  // The title part comes first, whatever the page renderer writes after it.
  EXPECT_EQ(std::wstring(text, length).rfind(L"<title></title>\r\n", 0), 0u);
  // The text was allocated from the report's pool, and the caller has to give it back to that same
  // pool.
  KcPoolFree(report.instance->pool, text);
  // Generating a page must not leave the web-page flag set on the instance, where later calls
  // would see it.
  EXPECT_EQ(report.instance->viewFlags & GV_VIEW_WEB_PAGES, 0u);
}

// --- rows from a value array ----------------------------------------------------------------

TEST(Facade, LoadRowsFromValues) {
  Report report(TwoColumns());
  ASSERT_TRUE(report.ok()) << Narrow(report.error);
  EXPECT_EQ(Load(report, {{L"alpha", 1}, {L"beta", 2.5}}, GV_VALUES_RESET), 0);
  ASSERT_EQ(report.rows(), 2);
  // Rows count from 0 and columns from 1, so (1, 1) is the text of the second row, "beta". The
  // returned text comes from the pool and is freed after each check.
  wchar_t* text = gvCellRawText(report.instance, 1, 1);
  EXPECT_EQ(std::wstring(text), L"beta");
  KcPoolFree(report.instance->pool, text);
  // The raw text keeps "2.5" although the control for this column has the display format "0".
  text = gvCellRawText(report.instance, 1, 2);
  EXPECT_EQ(std::wstring(text), L"2.5");
  KcPoolFree(report.instance->pool, text);

  // Checked before anything changes.
  const GVValueColumnDescriptor wrongKind[] = {{GV_VALUE_TEXT}, {GV_VALUE_DATE}};
  // Three bad shapes for a report with a text and a number column: a date where the number belongs
  // and an unknown kind 9 both give -10, and one descriptor in place of two gives -11.
  const GVValueColumnDescriptor oneColumn[] = {{GV_VALUE_TEXT}};
  const GVValueColumnDescriptor badKind[] = {{GV_VALUE_TEXT}, {9}};
  // With no rows and a null row array, only the descriptors can be refused. Each request also asks
  // for a reset, so the two rows still present at the end show that the check comes before the
  // reset.
  GVValueArrayRequest kind = {2, 0, nullptr, wrongKind, GV_VALUES_RESET};
  GVValueArrayRequest count = {1, 0, nullptr, oneColumn, GV_VALUES_RESET};
  GVValueArrayRequest unknown = {2, 0, nullptr, badKind, GV_VALUES_RESET};
  EXPECT_EQ(report.report()->LoadRowsFromValues(&kind), -10);
  EXPECT_EQ(report.report()->LoadRowsFromValues(&count), -11);
  EXPECT_EQ(report.report()->LoadRowsFromValues(&unknown), -10);
  EXPECT_EQ(report.rows(), 2);
}

TEST(Facade, LoadRowsRefusesABadDateText) {
  Parts parts;
  // The second column is a date, while the request below describes both values as text, so the
  // loader has to convert the text itself.
  parts.columns = L"column=(type=char(20) name=g dbname=\"g\") column=(type=date name=d dbname=\"d\")";
  Report report(parts);
  ASSERT_TRUE(report.ok()) << Narrow(report.error);
  const wchar_t* good[] = {L"a", L"2024-03-05"};
  const wchar_t* bad[] = {L"b", L"2024-13-45"};
  // Both rows have the same layout, an array of two text pointers. The first holds a valid date;
  // the second has month 13 and day 45, and makes the whole call return -12.
  const void* const* rows[] = {reinterpret_cast<const void* const*>(good), reinterpret_cast<const void* const*>(bad)};
  const GVValueColumnDescriptor columns[] = {{GV_VALUE_TEXT}, {GV_VALUE_TEXT}};
  GVValueArrayRequest request = {2, 2, rows, columns, GV_VALUES_RESET};
  EXPECT_EQ(report.report()->LoadRowsFromValues(&request), -12);
}

// --- plain text -----------------------------------------------------------------------------

// A test name from a case's description.
template <class Case>
std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
  // GoogleTest accepts only letters, digits and underscores in parameter names, so "tabs without
  // quotes" becomes tabs_without_quotes. Names must also be unique within a suite: two cases that
  // differ only in punctuation would collide.
  std::string name;
  for (const char* p = info.param.name; *p; ++p) name += isalnum(*p) ? *p : '_';
  return name;
}

struct TextCase {
  const char* name;
  // Written after every cell, the last one included, so each expected line ends with a separator
  // before its line end.
  const wchar_t* separator;
  // Null writes the cells bare and leaves quotes inside values as they are.
  const wchar_t* quote;
  const wchar_t* lineEnd;
  // When 0, a line break inside a value becomes a single space, so "two\r\nlines" is written as
  // "two lines"; when 1, the break is written unchanged.
  int keepBreaks;
  const char* bytes;  // after the UTF-8 byte-order mark
};

// All cases load the same two rows and differ only in how they are written. With the quote set,
// say "hi" becomes "say ""hi""": the outer pair encloses the cell and each inner quote is doubled.
// The number 1 is quoted too. In the last case "|" ends the lines, so the only CR LF in the file
// is the one kept from the value.
const TextCase kTextCases[] = {
    {"tabs without quotes", L"\t", nullptr, L"\r\n", 0, "G\tN\t\r\nsay \"hi\"\t1\t\r\ntwo lines\t2\t\r\nend\t\r\n"},
    {"quotes are doubled inside values", L",", L"\"", L"\n", 0,
     "\"G\",\"N\",\n\"say \"\"hi\"\"\",\"1\",\n\"two lines\",\"2\",\n\"end\",\n"},
    {"line breaks kept", L";", nullptr, L"|", 1, "G;N;|say \"hi\";1;|two\r\nlines;2;|end;|"},
};

// GoogleTest registers the parameterized tests as Cases/PlainText, so the plain TEST(PlainText,
// ...) tests below form a separate suite and do not use this class.
class PlainText : public ::testing::TestWithParam<TextCase> {};

TEST_P(PlainText, WritesOneLinePerBandRow) {
  const TextCase& c = GetParam();
  Report report(TwoColumns());
  ASSERT_TRUE(report.ok()) << Narrow(report.error);
  ASSERT_EQ(Load(report, {{L"say \"hi\"", 1}, {L"two\r\nlines", 2}}, GV_VALUES_RESET), 0);
  const std::wstring path = kxsupport::FreshTempPath(L"gvfacade", L"plain.txt");
  // The last argument selects the encoding, and 2 is UTF-8 with a byte-order mark. The result 1
  // means success and is no row count: two rows are loaded here.
  EXPECT_EQ(report.report()->GenerateText(path.c_str(), c.separator, c.quote, c.lineEnd, c.keepBreaks, 2), 1);
  EXPECT_EQ(ReadBytes(path), std::string("\xEF\xBB\xBF") + c.bytes);
  // The plain-text flag must be off again after the call, or later work on the same instance would
  // still see it.
  EXPECT_EQ(report.instance->viewFlags & GV_VIEW_PLAIN_TEXT, 0u);
  DeleteFileW(path.c_str());
}

INSTANTIATE_TEST_SUITE_P(Cases, PlainText, ::testing::ValuesIn(kTextCases),
                         CaseName<TextCase>);

TEST(PlainText, EncodingsReadBack) {
  Report report(TwoColumns());
  ASSERT_TRUE(report.ok()) << Narrow(report.error);
  ASSERT_EQ(Load(report, {{L"\u00e9t\u00e9", 7}}, GV_VALUES_RESET), 0);
  // The same path is written several times. Comparing the whole file each time also shows that a
  // new save replaces the old content and does not append to it.
  const std::wstring path = kxsupport::FreshTempPath(L"gvfacade", L"encoded.txt");
  // The bytes C3 A9 are the UTF-8 form of the accented letter loaded above.
  const std::string body = "G\tN\t\r\n\xC3\xA9t\xC3\xA9\t7\t\r\nend\t\r\n";
  ASSERT_EQ(report.report()->GenerateText(path.c_str(), L"\t", nullptr, L"\r\n", 0, 3), 1);
  EXPECT_EQ(ReadBytes(path), body);
  // This call takes no encoding argument and gives the same file as encoding 2, the body behind a
  // byte-order mark.
  ASSERT_EQ(report.report()->GenerateTextMode2(path.c_str(), L"\t", nullptr, L"\r\n", 0), 1);
  EXPECT_EQ(ReadBytes(path), "\xEF\xBB\xBF" + body);
  ASSERT_EQ(report.report()->GenerateText(path.c_str(), L"\t", nullptr, L"\r\n", 0, 1), 1);
  const std::string utf16 = ReadBytes(path);
  ASSERT_GE(utf16.size(), 6u);
  // Encoding 1 is little-endian UTF-16 behind its mark FF FE. The explicit lengths here and below
  // are needed because the literals contain zero bytes, at which std::string would otherwise stop.
  EXPECT_EQ(utf16.substr(0, 4), std::string("\xFF\xFE" "G\0", 4));
  EXPECT_NE(utf16.find(std::string("\xE9\0t\0\xE9\0", 6)), std::string::npos);
  // An encoding number that is not known returns -1.
  EXPECT_EQ(report.report()->GenerateText(path.c_str(), L"\t", nullptr, L"\r\n", 0, 9), -1);
  DeleteFileW(path.c_str());
}

TEST(PlainText, EmptyReportWritesHeaderAndFooterAndSaveAsOutsideTheListWritesText) {
  Report report(TwoColumns());
  ASSERT_TRUE(report.ok()) << Narrow(report.error);
  const std::wstring path = kxsupport::FreshTempPath(L"gvfacade", L"empty.txt");
  // Without rows the header and footer lines are still written. Encoding 3 is UTF-8 without a
  // mark, so the bytes compare directly.
  ASSERT_EQ(report.report()->GenerateText(path.c_str(), L",", nullptr, L"\n", 0, 3), 1);
  EXPECT_EQ(ReadBytes(path), "G,N,\nend,\n");
  ASSERT_EQ(Load(report, {{L"x", 1}}, GV_VALUES_RESET), 0);
  // Types on either side of the list fall back to text with fixed settings: tabs, CR LF, no
  // quotes, UTF-8 with a mark. One row is loaded and the result is 1.
  for (int type : {0, 24}) {
    GVSaveAsRequest request = Request(type, path);
    EXPECT_EQ(report.report()->SaveAs(&request), 1) << type;
    EXPECT_EQ(ReadBytes(path), "\xEF\xBB\xBFG\tN\t\r\nx\t1\t\r\nend\t\r\n") << type;
  }
  // A file that cannot be created returns -1, the same code as an unknown encoding.
  EXPECT_EQ(report.report()->GenerateText(L"Q:\\no\\such\\folder\\x.txt", L",", nullptr, L"\n", 0, 3), -1);
  DeleteFileW(path.c_str());
}

// How the two-column report with `sections` changed writes one row, with "," and "\n".
struct GridCase {
  const char* name;
  const wchar_t* replace;  // a text of the sections, null: none
  const wchar_t* with;     // its replacement, or sections appended
  const wchar_t* value;
  const char* bytes;
};

// The search text "name=g)" includes the closing bracket so that it matches the detail column and
// not the heading "name=g_t)". In the second case "H" spans 40 to 60, so its centre, 50, lies
// inside the 0 to 80 of "G". Only the header line gains a cell: the detail line stays "x,1,".
const GridCase kGridCases[] = {
    // A password column writes its cell but never its value, as on a web page.
    {"a password cell stays empty", L"name=g)", L"name=g edit.password=yes)", L"hunter2", "G,N,\n,1,\nend,\n"},
    // "H" centres within the column of "G": it shares that column, and the header row,
    // where "G" holds the cell, gets a column inserted after it.
    {"controls sharing a text column split it in their row", nullptr,
     L"text(band=header text=\"H\" x=\"40\" y=\"0\" height=\"16\" width=\"20\" name=h_t)\r\n", L"x",
     "G,H,N,\nx,1,\nend,\n"},
};

class PlainTextGrid : public ::testing::TestWithParam<GridCase> {};

TEST_P(PlainTextGrid, CellsFollowTheTableGrid) {
  const GridCase& c = GetParam();
  Parts parts = TwoColumns();
  // The sections must be changed before the report is built from them. The text to replace has to
  // occur in them, as replace throws when find returns npos.
  if (c.replace) {
    const std::wstring from = c.replace;
    parts.sections.replace(parts.sections.find(from), from.size(), c.with);
  } else {
    parts.sections += c.with;
  }
  Report report(parts);
  ASSERT_TRUE(report.ok()) << Narrow(report.error);
  ASSERT_EQ(Load(report, {{c.value, 1}}, GV_VALUES_RESET), 0);
  const std::wstring path = kxsupport::FreshTempPath(L"gvfacade", L"grid.txt");
  ASSERT_EQ(report.report()->GenerateText(path.c_str(), L",", nullptr, L"\n", 0, 3), 1);
  EXPECT_EQ(ReadBytes(path), c.bytes);
  DeleteFileW(path.c_str());
}

INSTANTIATE_TEST_SUITE_P(Cases, PlainTextGrid, ::testing::ValuesIn(kGridCases),
                         CaseName<GridCase>);

// --- metafile pictures ----------------------------------------------------------------------

TEST(Metafile, PlaceableHeaderChecksum) {
  const GVPlaceableHeader header = gvPlaceableHeader(300, 200);
  const auto* words = reinterpret_cast<const uint16_t*>(&header);
  uint16_t sum = 0;
  // The checksum is the XOR of the first ten 16-bit words, 20 bytes in all; the checksum itself is
  // the eleventh word and stays out of the sum.
  for (int i = 0; i < 10; ++i) sum ^= words[i];
  EXPECT_EQ(header.checksum, sum);
  // The key 0x9AC6CDD7 is stored low word first, so it reads as CDD7 and then 9AC6.
  EXPECT_EQ(words[0], 0xCDD7);
  EXPECT_EQ(words[1], 0x9AC6);
  EXPECT_EQ(header.right, 300);
  EXPECT_EQ(header.bottom, 200);
  EXPECT_EQ(header.unitsPerInch, 1000);
}

TEST(Metafile, SavesBothPictureTypesAndKeepsPreview) {
  Report report(TwoColumns());
  ASSERT_TRUE(report.ok()) << Narrow(report.error);
  ASSERT_EQ(Load(report, {{L"a", 1}, {L"b", 2}, {L"c", 3}}, GV_VALUES_RESET), 0);
  // Set before both saves, so that the checks after each one show that drawing the picture leaves
  // the preview state as it was.
  report.instance->stateFlags |= GV_STATE_PRINT_PREVIEW;
  const std::wstring emf = kxsupport::FreshTempPath(L"gvfacade", L"picture.emf");
  GVSaveAsRequest enhanced = Request(21, emf);
  // The result 3 equals the number of rows loaded above.
  EXPECT_EQ(report.report()->SaveAs(&enhanced), 3);
  const std::string bits = ReadBytes(emf);
  // An enhanced metafile header takes at least 88 bytes and carries the signature " EMF" at offset
  // 40.
  ASSERT_GE(bits.size(), 88u);
  EXPECT_EQ(bits.substr(0, 4), std::string("\x01\0\0\0", 4));  // EMR_HEADER
  EXPECT_EQ(bits.substr(40, 4), " EMF");
  // The word is searched in UTF-16; the 11 bytes stop before the zero byte that completes its last
  // letter.
  EXPECT_NE(bits.find(std::string("K\0o\0r\0v\0e\0x", 11)), std::string::npos);
  EXPECT_NE(report.instance->stateFlags & GV_STATE_PRINT_PREVIEW, 0u);
  EXPECT_EQ(report.instance->viewFlags & GV_VIEW_METAFILE_DRAWING, 0u);

  const std::wstring wmf = kxsupport::FreshTempPath(L"gvfacade", L"picture.wmf");
  GVSaveAsRequest placeable = Request(13, wmf);
  EXPECT_EQ(report.report()->SaveAs(&placeable), 3);
  const std::string file = ReadBytes(wmf);
  // The placeable header takes 22 bytes, so a larger file has picture data after it.
  ASSERT_GT(file.size(), 22u);
  GVPlaceableHeader header;
  memcpy(&header, file.data(), sizeof(header));
  EXPECT_EQ(header.key, 0x9AC6CDD7u);
  EXPECT_GT(header.right, 0);
  EXPECT_GT(header.bottom, 0);
  // The expected checksum is rebuilt from the bounds found in the file, so the test need not know
  // how large the picture came out.
  EXPECT_EQ(header.checksum, gvPlaceableHeader(header.right, header.bottom).checksum);
  EXPECT_NE(report.instance->stateFlags & GV_STATE_PRINT_PREVIEW, 0u);
  DeleteFileW(emf.c_str());
  DeleteFileW(wmf.c_str());
}

TEST(Metafile, RefusesAReportTallerThan32767Pixels) {
  Report report(TwoColumns());
  ASSERT_TRUE(report.ok()) << Narrow(report.error);
  // At a detail height of 20, 1700 rows come to 34000, past the limit of 32767 even before the
  // other bands are added.
  std::vector<std::pair<const wchar_t*, double>> rows(1700, {L"r", 1});
  ASSERT_EQ(Load(report, rows, GV_VALUES_RESET), 0);
  const int32_t topRow = report.instance->topRow;
  // Size 0 by 0 asks for the report's own size, which is refused with null. The call further down,
  // with an explicit 400 by 300, gets a picture of the same report.
  EXPECT_EQ(GVMetafileSnapshot::CreateFor(report.instance, 0, 0), nullptr);
  const std::wstring path = kxsupport::FreshTempPath(L"gvfacade", L"tall.emf");
  GVSaveAsRequest request = Request(21, path);
  EXPECT_EQ(report.report()->SaveAs(&request), -1);
  EXPECT_FALSE(Exists(path));
  // The refused calls must not leave the report scrolled to another row.
  EXPECT_EQ(report.instance->topRow, topRow);
  HENHMETAFILE sized = GVMetafileSnapshot::CreateFor(report.instance, 400, 300);
  EXPECT_NE(sized, nullptr);
  // The handle belongs to the caller and must be deleted here.
  if (sized) DeleteEnhMetaFile(sized);
}

// --- gvtool as an outside host ---------------------------------------------------------------

TEST(FacadeTool, TextSaveAsAndPageThroughTheExports) {
  // Summary and footer have height 0, so no closing line is expected. The header holds a single
  // text, so its line has one cell where the detail lines have two. The value "a,b" contains the
  // separator used below, which the quotes have to protect.
  const std::string source =
      "release 17;\ngridvale(units=1 processing=0)\nheader(height=20) detail(height=20) summary(height=0) "
      "footer(height=0)\ntable(column=(type=char(20) name=g dbname=\"g\") column=(type=number name=n dbname=\"n\") "
      "retrieve=\"select g, n from t\")\ndata(\"a,b\" 1, \"c\" 2)\n"
      "text(band=header text=\"G\" x=\"0\" y=\"0\" height=\"16\" width=\"80\" name=g_t)\n"
      "column(band=detail id=1 x=\"0\" y=\"0\" height=\"16\" width=\"80\" name=g)\n"
      "column(band=detail id=2 x=\"100\" y=\"0\" height=\"16\" width=\"60\" format=\"0\" name=n)\n";
  const std::wstring text = kxsupport::FreshTempPath(L"gvfacade", L"tool.csv");
  const std::wstring other = kxsupport::FreshTempPath(L"gvfacade", L"tool.txt");
  const std::wstring page = kxsupport::FreshTempPath(L"gvfacade", L"tool.html");
  // The definition goes in on standard input, named by "-". Results are printed in the order of
  // the arguments. The line end is passed as a backslash and an n, which the tool turns into a
  // newline.
  const kxsupport::ProcessRun run = kxsupport::RunProcess(
      kxsupport::ProgramDir() + L"gvtool.exe",
      {L"-", L"--text-sep", L",", L"--text-quote", L"'", L"--text-eol", L"\\n", L"--text-encoding", L"3", L"--text",
       text, L"--save-as", L"24", other, L"--save-as", L"3", other, L"--locator", L"--html", page},
      source);
  EXPECT_EQ(run.exitCode, 0u) << run.out;
  // The text call prints 1 for success, the save as type 24 prints 2, matching the two rows, and
  // type 3 is refused with -2.
  ASSERT_EQ(run.out.substr(0, 7), "1\n2\n-2\n") << run.out;
  EXPECT_EQ(ReadBytes(text), "'G',\n'a,b','1',\n'c','2',\n");
  // Type 24 ignores the separator, quote and encoding options given for --text. The refused save
  // to the same path came later and left this content in place.
  EXPECT_EQ(ReadBytes(other), "\xEF\xBB\xBFG\t\r\na,b\t1\t\r\nc\t2\t\r\n");
  // The page's printed length is its length in characters, its file UTF-8.
  const auto written = kxsupport::FromUtf8(ReadBytes(page));
  ASSERT_TRUE(written.has_value());
  // Decoding first matters as soon as the page has a character that takes more than one byte in
  // UTF-8: the file's size would then exceed the printed length.
  EXPECT_EQ(run.out.substr(7), std::to_string(written->size()) + "\n");
  for (const std::wstring& path : {text, other, page}) DeleteFileW(path.c_str());
}

}  // namespace
