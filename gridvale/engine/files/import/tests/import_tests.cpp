// XML import through the report's output facade: rows in column order and through an
// import template, null values, non-ASCII text, the failures' codes and messages, the
// trace and its file, and documents that try to reach local files.
#include <windows.h>

#include <gtest/gtest.h>

#include <stdio.h>

#include <string>
#include <utility>
#include <vector>

#include "control/report_ops.h"
#include "core/instance_api.h"
#include "files/gridvale_renderer.h"
#include "files/import/tests/import_fixture.h"
#include "kxsupport/process.h"
#include "kxsupport/temp.h"
#include "kxsupport/utf8.h"
#include "layout/tests/layout_fixture.h"
#include "model/output_facade.h"

using importtest::Item;
using importtest::Narrow;
using importtest::Parts;
using importtest::Report;
using importtest::Rows;
using importtest::Table;
using importtest::WriteFile;

namespace {

// The request holds only a raw pointer into xml, so the string must live until ImportFile returns.
// It does even when a caller passes a literal such as kRows: the temporary string lasts until the
// calling expression ends.
int32_t ImportText(Report& report, const std::wstring& xml) {
  GVImportRequest request = {xml.c_str(), static_cast<int16_t>(0x402)};
  return report.report()->ImportFile(&request);
}

// Passing 4 where ImportText passes 0x402 makes ImportFile take the string as the name of a file,
// not as the document itself. The result comes back untouched: the number of rows imported, or a
// negative code.
int32_t ImportFile(Report& report, const std::wstring& path) {
  GVImportRequest request = {path.c_str(), 4};
  return report.report()->ImportFile(&request);
}

// Overloads the Win32 function of the same name by its parameter list. The bytes come back
// unconverted, so comparisons see the byte order mark and the CR LF pairs.
std::string ReadFile(const std::wstring& path) { return kxsupport::ReadFileBytes(path); }

// Every message the engine raises while it lives, shown or not. A window-less report
// allows none unless it is told to.
class Messages {
 public:
  // The list is emptied before the listener goes in, so texts left by an earlier object never
  // count. List and listener are shared by the whole process: keep one Messages alive at a time,
  // since a second would clear the first one's texts and its destructor would remove the listener
  // for both. The cleared mode flag is not put back.
  explicit Messages(Report& report) {
    report.instance->modeFlags &= ~GV_MODE_NOUSERPROMPT;
    texts().clear();
    gvSetMessageListener(&Listen);
  }
  // Tests declare their Messages after the Report, so this runs first and nothing raised while the
  // report is torn down is recorded. The texts stay in the static list until the next constructor
  // clears it.
  ~Messages() { gvSetMessageListener(nullptr); }
  const std::vector<std::wstring>& all() const { return texts(); }
  // Ends each message with a line feed, so "a" and "b" give "a\nb\n", and narrows the result so
  // that it can be searched with plain char literals and printed by gtest.
  std::string joined() const {
    std::wstring out;
    for (const auto& text : texts()) out += text + L"\n";
    return Narrow(out);
  }

 private:
  // The listener is a bare function without a context argument and cannot reach an object, hence
  // static storage. No lock guards the list, so messages have to arrive on the test's own thread.
  static std::vector<std::wstring>& texts() {
    static std::vector<std::wstring> list;
    return list;
  }
  // A null text is stored as an empty string, because building a wstring from a null pointer is
  // undefined; the message still counts in all().size(). The instance is ignored, so messages of
  // every report land in the same list.
  static void __stdcall Listen(const GVInstance*, const wchar_t* text) { texts().push_back(text ? text : L""); }
};

// The fields stand in the column order of Table(): name, count, amount, day. Dates go in as
// year-month-day and are expected back from Rows as month/day/year, so 2024-02-29 reads 2/29/2024.
const wchar_t kRows[] =
    L"<?xml version=\"1.0\"?><data>"
    L"<data_row><name>ann</name><count>3</count><amount>1.5</amount><day>2024-02-29</day></data_row>"
    L"<data_row><name>bob</name><count>-7</count><amount>12345.25</amount><day>1999-12-31</day></data_row>"
    L"</data>";

TEST(XmlImport, RowsInColumnOrder) {
  Report report(Table());
  ASSERT_TRUE(report.ok()) << Narrow(report.error);
  EXPECT_EQ(ImportText(report, kRows), 2);
  EXPECT_EQ(Rows(report), (std::vector<std::wstring>{L"ann|3|1.5|2/29/2024", L"bob|-7|12345.25|12/31/1999"}));
  // Imported rows are new and modified, and the table knows it took rows.
  EXPECT_TRUE(report.instance->rowData->flags & GV_TABLE_ROWS_CHANGED);
  const GVRowHeader* header = gvRowHeader(report.instance->rowData->primary->RowAt(1));
  ASSERT_NE(header, nullptr);
  // Masking with both bits and comparing with both demands that each is set; a plain test of the
  // masked value would already pass with one of them.
  EXPECT_EQ(header->state & (GV_ROW_NEW | GV_ROW_MODIFIED), GV_ROW_NEW | GV_ROW_MODIFIED);
  // A second import appends.
  EXPECT_EQ(ImportText(report, kRows), 2);
  // The second call again returns 2 while the table holds 4: the result counts the rows of that
  // import, not of the table.
  EXPECT_EQ(report.rows(), 4);
}

// By type: a file name without an extension gets ".xml"; a request without a source
// kind has nothing to read.
TEST(XmlImport, FileByTypeAndName) {
  Report report(Table());
  ASSERT_TRUE(report.ok()) << Narrow(report.error);
  const std::wstring path = kxsupport::FreshTempPath(L"gvimport", L"named");
  WriteFile(path + L".xml", kxsupport::ToUtf8(kRows));
  // The name is passed without its extension although the file on disk ends in ".xml", so a result
  // of 2 is possible only if the extension was added.
  GVImportRequest byType = {path.c_str(), static_cast<int16_t>(0x408)};
  EXPECT_EQ(report.report()->ImportFile(&byType), 2);
  GVImportRequest noSource = {path.c_str(), static_cast<int16_t>(0x400)};
  // The file still exists here and the flags differ from the request above only in the bit 8, so
  // the -3 comes from the flags and not from a missing file.
  EXPECT_EQ(report.report()->ImportFile(&noSource), -3);
  EXPECT_EQ(report.rows(), 2);
  DeleteFileW((path + L".xml").c_str());
}

TEST(XmlImport, DefaultMappingCases) {
  // In the document type case the default attribute turns r into a group, so its children become
  // the rows. The element name has no child elements and is one value, "ent"; g is a row whose
  // only leaf, 2, goes to the first column. That makes two rows out of one r.
  struct Case {
    const char* name;
    // Without a template, values are assigned by position and not by element name. A nil or empty
    // leaf still takes up its column, which is why the 2 of the first case lands in amount; a
    // fifth leaf finds no column and is dropped.
    const wchar_t* xml;
    // A positive number is the count of rows, -13 stands for a document without rows and -4 for a
    // value that does not convert. In the -4 case the first row is good, yet it must not stay
    // either.
    int32_t result;
    // One string for each row, its four columns joined by "|" and null written as "<null>".
    // Failing cases expect an empty list.
    std::vector<std::wstring> rows;
  } cases[] = {
      {"nil is null, an empty element keeps the initial value",
       L"<d><r><name xsi:nil='true' xmlns:xsi='http://www.w3.org/2001/XMLSchema-instance'/><count></count>"
       L"<amount>2</amount></r></d>",
       1,
       {L"<null>|<null>|2|<null>"}},
      {"group elements pass their rows through",
       L"<d><g __kxband='group'><r><name>a</name></r><g2 __kxband='group'><r><name>b</name></r></g2></g>"
       L"<r><name>c</name></r></d>",
       3,
       {L"a|<null>|<null>|<null>", L"b|<null>|<null>|<null>", L"c|<null>|<null>|<null>"}},
      {"nested leaves in document order, extra values dropped",
       L"<d><r><x><name>n</name><count>1</count></x><amount>4</amount><day>2020-01-02</day><more>9</more></r></d>",
       1,
       {L"n|1|4|1/2/2020"}},
      {"a row without child elements is one value", L"<d><r>solo</r></d>", 1, {L"solo|<null>|<null>|<null>"}},
      {"a leaf's text, entities and CDATA joined, its comments and instructions left out",
       L"<d><r><name>a<!--c-->&amp;<?p x?><![CDATA[<b>]]>c</name><count>7</count></r>\n<!--between--> </d>",
       1,
       {L"a&<b>c|7|<null>|<null>"}},
      {"numbers with signs, exponents and blanks",
       L"<d><r><name>a</name><count> -12 </count><amount>-0.125</amount></r>"
       L"<r><name>b</name><count>+7</count><amount>25E-1</amount></r>"
       L"<r><name>c</name><count>0</count><amount> 1.5e2 </amount></r></d>",
       3,
       {L"a|-12|-0.125|<null>", L"b|7|2.5|<null>", L"c|0|150|<null>"}},
      {"a document type's entities and attribute defaults apply",
       L"<!DOCTYPE d [<!ENTITY e 'ent'><!ATTLIST r __kxband CDATA 'group'>]>"
       L"<d><r><name>&e;</name><g><count>2</count></g></r></d>",
       2,
       {L"ent|<null>|<null>|<null>", L"2|<null>|<null>|<null>"}},
      {"no rows", L"<d/>", -13, {}},
      {"a value that does not convert fails the import and leaves no row of it",
       L"<d><r><name>x</name></r><r><name>y</name><count>no</count></r><r/></d>",
       -4,
       {}},
  };
  // Imports append, so each case needs a report of its own; with a shared one, Rows would also
  // return the rows of the cases before.
  for (const Case& c : cases) {
    Report report(Table());
    ASSERT_TRUE(report.ok()) << Narrow(report.error);
    EXPECT_EQ(ImportText(report, c.xml), c.result) << c.name;
    EXPECT_EQ(Rows(report), c.rows) << c.name;
  }
}

// XML writes a date-time with the letter T between date and time (the schema form).
TEST(XmlImport, DateTimeWithTheLetterT) {
  Parts parts;
  parts.columns = L"column=(type=datetime name=t dbname=\"t\")";
  parts.sections = L"";
  Report report(parts);
  ASSERT_TRUE(report.ok()) << Narrow(report.error);
  EXPECT_EQ(ImportText(report, L"<d><r><t>2024-03-01T10:05:07</t></r><r><t>2024-03-01 10:05:07</t></r></d>"), 2);
  ASSERT_EQ(report.rows(), 2);
  // Rules out the case in which neither form converts: two nulls would compare equal below and the
  // test would prove nothing.
  EXPECT_NE(Item(report, 1, 1), L"<null>");
  EXPECT_EQ(Item(report, 1, 1), Item(report, 2, 1));
}

// Decimal and long values as data files write them: the number's own characters, a plus
// sign and blanks left out, whatever the length of the text.
TEST(XmlImport, DecimalAndLongValues) {
  Parts parts;
  parts.columns = L"column=(type=decimal(2) name=v dbname=\"v\") column=(type=long name=n dbname=\"n\")";
  parts.sections = L"";
  Report report(parts);
  ASSERT_TRUE(report.ok()) << Narrow(report.error);
  // The last decimal has 27 digits before the point, more than a double can hold, so it survives
  // only if the text is not converted through one. Its .125 is rounded to the column's two places,
  // giving .13. The last long is the smallest 32-bit value, whose positive counterpart does not
  // fit in 32 bits.
  EXPECT_EQ(ImportText(report,
                       L"<d><r><v> +12.25 </v><n>+7</n></r><r><v>-0.5</v><n> -123456789 </n></r>"
                       L"<r><v>1.5e2</v><n>1234567890</n></r>"
                       L"<r><v>123456789012345678901234567.125</v><n>-2147483648</n></r></d>"),
            4);
  const std::vector<std::pair<std::wstring, std::wstring>> expected = {
      {L"12.25", L"7"},
      {L"-0.5", L"-123456789"},
      {L"150", L"1234567890"},
      {L"123456789012345678901234567.13", L"-2147483648"}};
  ASSERT_EQ(report.rows(), 4);
  // Item counts rows and columns from 1, the vector from 0, hence row - 1.
  for (int32_t row = 1; row <= 4; ++row) {
    EXPECT_EQ(Item(report, row, 1), expected[static_cast<size_t>(row - 1)].first) << row;
    EXPECT_EQ(Item(report, row, 2), expected[static_cast<size_t>(row - 1)].second) << row;
  }
  // An exponent without digits, a sign without digits and a blank inside a number. Blanks are
  // accepted around a number, as in " +12.25 " above, but not within it.
  for (const wchar_t* refused : {L"<d><r><v>1e</v></r></d>", L"<d><r><v>+</v></r></d>", L"<d><r><n>1 2</n></r></d>"}) {
    Report other(parts);
    ASSERT_TRUE(other.ok()) << Narrow(other.error);
    EXPECT_EQ(ImportText(other, refused), -4) << Narrow(refused);
    EXPECT_EQ(other.rows(), 0) << Narrow(refused);
  }
}

TEST(XmlImport, NonAsciiTextSurvives) {
  // The expected value with plain characters; the documents below carry the same text with the
  // markup characters escaped. The emoji lies beyond U+FFFF, so it takes two wchar_t units here
  // and four bytes in UTF-8, which covers surrogate pairs as well.
  const std::wstring name = L"\u00c5ngstr\u00f6m \u6f22\u5b57 \U0001F600 &<>\"'";
  Report report(Table());
  ASSERT_TRUE(report.ok()) << Narrow(report.error);
  const std::wstring path = kxsupport::FreshTempPath(L"gvimport", L"text.xml");
  // The file has both a byte order mark and an encoding declaration. The entities are plain ASCII
  // and pass through ToUtf8 unchanged, so it is the parser that has to resolve them.
  WriteFile(path, "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?><d><r><name>" +
                      kxsupport::ToUtf8(L"\u00c5ngstr\u00f6m \u6f22\u5b57 \U0001F600 &amp;&lt;&gt;&quot;&apos;") +
                      "</name></r></d>");
  EXPECT_EQ(ImportFile(report, path), 1);
  EXPECT_EQ(Item(report, 1, 1), name);
  // The same through a UTF-16 string.
  EXPECT_EQ(
      ImportText(report, L"<d><r><name>\u00c5ngstr\u00f6m \u6f22\u5b57 \U0001F600 &amp;&lt;&gt;&quot;'</name></r></d>"),
      1);
  // Row 2, because the second import was appended to the row read from the file.
  EXPECT_EQ(Item(report, 2, 1), name);
  DeleteFileW(path.c_str());
}

// An export template that names the columns in an attribute, a nested element and
// plain leaves, and a header above the rows.
const wchar_t kTemplate[] =
    L"export.xml(template=(name=\"people\" xml=\"<people><title>list</title>"
    L"<person __kxband='detail' tag='name'><count>count</count><info><when>day</when></info>"
    L"<money>amount</money><again>count</again><other>nothing</other></person></people>\"))\r\n";

TEST(XmlImport, RowsThroughATemplate) {
  // The settings work as a pair: export.xml defines the template under a name, and import.xml
  // selects it by that name.
  Report report(Table(std::wstring(kTemplate) + L"import.xml(usetemplate=\"people\")\r\n"));
  ASSERT_TRUE(report.ok()) << Narrow(report.error);
  // With a template, values are matched by element path and attribute, not by position. Bob's
  // money is his first child element and still goes to amount, leaving count null; the third
  // person has no tag attribute and so gets a null name. The title lies outside the detail element
  // and yields no value.
  const std::wstring xml =
      L"<people><title>list</title>"
      L"<person tag='ann'><count>3</count><info><when>2024-02-29</when></info><money>1.5</money>"
      L"<again>99</again></person>"
      L"<person tag='bob'><money>2</money></person>"
      L"<person><count>5</count></person>"
      L"</people>";
  EXPECT_EQ(ImportText(report, xml), 3);
  // The column named twice keeps its first entry: "again" is never imported.
  EXPECT_EQ(Rows(report),
            (std::vector<std::wstring>{L"ann|3|1.5|2/29/2024", L"bob|<null>|2|<null>", L"<null>|5|<null>|<null>"}));
}

TEST(XmlImport, TemplateFailures) {
  struct Case {
    const char* name;
    std::wstring settings;
    int32_t result;
    // A part of the expected message, looked for as a substring, so wording around it may change
    // without breaking the case.
    const char* message;
  } cases[] = {
      {"no column matched",
       L"export.xml(template=(name=\"t\" xml=\"<a><b __kxband='detail'><c>nothing</c></b></a>\"))\r\n"
       L"import.xml(usetemplate=\"t\")\r\n",
       -12, "No entry of the import template names a column of the report."},
      {"no such template", L"import.xml(usetemplate=\"missing\")\r\n", -12,
       "The import template was not found or has no XML text."},
      {"template does not parse",
       L"export.xml(template=(name=\"t\" xml=\"<a><b "
       L"__kxband='detail'>name</b>\"))\r\nimport.xml(usetemplate=\"t\")\r\n",
       -12, "The import template could not be parsed."},
      {"template without a detail band",
       L"export.xml(template=(name=\"t\" xml=\"<a><b>name</b></a>\"))\r\nimport.xml(usetemplate=\"t\")\r\n", -12,
       "__kxband=\"detail\""},
  };
  for (const Case& c : cases) {
    Report report(Table(c.settings));
    // Even the reports with a missing or malformed template are created successfully: these errors
    // appear only when an import runs.
    ASSERT_TRUE(report.ok()) << Narrow(report.error) << " " << c.name;
    // Created once the report exists, so only messages of the import are counted. Exactly one is
    // expected; a second message for the same failure would break the check.
    Messages messages(report);
    // kRows imports cleanly under the default mapping, so the failure can only come from the
    // template.
    EXPECT_EQ(ImportText(report, kRows), c.result) << c.name;
    EXPECT_EQ(messages.all().size(), 1u) << c.name << "\n" << messages.joined();
    EXPECT_NE(messages.joined().find(c.message), std::string::npos) << c.name << "\n" << messages.joined();
    EXPECT_EQ(report.rows(), 0) << c.name;
  }
}

TEST(XmlImport, FileThatDoesNotParse) {
  Report report(Table());
  ASSERT_TRUE(report.ok()) << Narrow(report.error);
  const std::wstring path = kxsupport::FreshTempPath(L"gvimport", L"broken.xml");
  WriteFile(path, "<d>\n<r><name>a</name></r>\n<r><name>b</nome></r></d>");
  Messages messages(report);
  EXPECT_EQ(ImportFile(report, path), -11);
  // Checked before the import of the missing file further down, which may add a message to the
  // same list.
  ASSERT_EQ(messages.all().size(), 1u) << messages.joined();
  const std::string text = messages.joined();
  EXPECT_NE(text.find("The XML data could not be parsed."), std::string::npos) << text;
  EXPECT_NE(text.find("line 3, column"), std::string::npos) << text;
  EXPECT_NE(text.find("end of tag 'name'"), std::string::npos) << text;  // the parser's own message
  EXPECT_EQ(report.rows(), 0);
  // A missing file fails the same way.
  EXPECT_EQ(ImportFile(report, path + L".none.xml"), -11);
  DeleteFileW(path.c_str());
}

// The values' texts are kept in blocks that serve the next import once one ends: imports
// of many rows one after another, with a document that fails between them, each read
// exactly their own values.
TEST(XmlImport, ImportsOneAfterAnotherReadTheirOwnValues) {
  // Builds the document and the rows expected from it in one loop, so the two cannot drift apart.
  // Rows are appended to expected, which the caller has to pass in empty.
  const auto document = [](int rows, const std::wstring& tag, std::vector<std::wstring>* expected) {
    std::wstring xml = L"<?xml version=\"1.0\"?><data>";
    for (int r = 0; r < rows; ++r) {
      // A name comes in pieces (the parser gives the text around each entity apart), so
      // that the ends of the kept blocks fall inside values gathered in pieces.
      std::wstring name = tag + std::to_wstring(r), escaped = name;
      // Row r gets 1 + r % 9 pieces, each an ampersand, an x and zero to two y. Row 2 of "first"
      // has three pieces and reads first2&x&xy&xyy. The varying lengths shift where each value
      // starts in the kept blocks.
      for (int piece = 0; piece < 1 + r % 9; ++piece) {
        name += L"&x" + std::wstring(static_cast<size_t>(piece % 3), L'y');
        escaped += L"&amp;x" + std::wstring(static_cast<size_t>(piece % 3), L'y');
      }
      // Runs from -50000 in row 0 to 33993 in row 11999, a different number in each row, so a
      // value taken from the wrong row shows up.
      const std::wstring count = std::to_wstring(r * 7 - 50000);
      // The day runs from 10 to 28: two digits and valid in January, so neither spelling needs
      // padding. An amount ending in .5 is exact in binary and comes back without rounding.
      xml += L"<data_row><name>" + escaped + L"</name><count>" + count + L"</count><amount>" + std::to_wstring(r) +
             L".5</amount><day>2024-01-" + std::to_wstring(10 + r % 19) + L"</day></data_row>";
      expected->push_back(name + L"|" + count + L"|" + std::to_wstring(r) + L".5|1/" + std::to_wstring(10 + r % 19) +
                          L"/2024");
    }
    return xml + L"</data>";
  };
  // Some 300,000 characters of values: several blocks and chunks of values.
  std::vector<std::wstring> first, second, unused;
  const std::wstring large = document(12000, L"first", &first);
  const std::wstring small = document(700, L"second", &second);
  std::wstring broken = document(3000, L"broken", &unused);
  // 7 is the length of "</data>". Cutting the end lets the parser go through all 3000 complete
  // rows before it fails, so their values have been gathered by then and must be discarded.
  broken.resize(broken.size() - 7);  // no end tag for the document element
  // The second round imports the large document again after the broken and the small one, when
  // kept blocks have already held other texts.
  for (int round = 0; round < 2; ++round) {
    Report a(Table());
    ASSERT_TRUE(a.ok()) << Narrow(a.error);
    EXPECT_EQ(ImportText(a, large), 12000);
    EXPECT_EQ(Rows(a), first);
    Report b(Table());
    ASSERT_TRUE(b.ok()) << Narrow(b.error);
    EXPECT_EQ(ImportText(b, broken), -11);
    EXPECT_EQ(b.rows(), 0);
    // Uses the same report that has just refused the broken document, so a failed import must
    // leave it fit for the next one.
    EXPECT_EQ(ImportText(b, small), 700);
    EXPECT_EQ(Rows(b), second);
  }
}

// Documents that try to read a local file: the marker's text never reaches the rows,
// the messages or the trace.
TEST(XmlImport, ExternalEntitiesAreNeverRead) {
  const std::wstring marker = kxsupport::FreshTempPath(L"gvimport", L"marker.txt");
  WriteFile(marker, "SECRET-MARKER");
  const std::wstring dtd = kxsupport::FreshTempPath(L"gvimport", L"evil.dtd");
  // Declares the entity one step removed: a document that loads this file would get leak defined
  // and, through it, the marker's text.
  WriteFile(dtd, "<!ENTITY leak SYSTEM \"" + Narrow(marker) + "\">");
  const std::string markerUrl = Narrow(marker);
  // Four routes to the marker: an entity declared in the document, one declared in an external
  // document type, the same file pulled in by a parameter entity, and the marker itself pulled in
  // as declarations.
  const std::string documents[] = {
      "<!DOCTYPE d [<!ENTITY leak SYSTEM \"" + markerUrl + "\">]><d><r><name>&leak;</name></r></d>",
      "<!DOCTYPE d SYSTEM \"" + Narrow(dtd) + "\"><d><r><name>&leak;</name></r></d>",
      "<!DOCTYPE d [<!ENTITY % p SYSTEM \"" + Narrow(dtd) + "\"> %p;]><d><r><name>&leak;</name></r></d>",
      "<!DOCTYPE d [<!ENTITY % p SYSTEM \"" + markerUrl + "\"> %p;]><d><r><name>x</name></r></d>",
  };
  const std::wstring trace = kxsupport::FreshTempPath(L"gvimport", L"xxe.log");
  for (const std::string& document : documents) {
    Report report(Table(L"import.xml(trace=yes tracefile=\"import.log\")\r\n"));
    ASSERT_TRUE(report.ok()) << Narrow(report.error);
    // A lambda converts to a plain function pointer only without captures, so the path has to be
    // static. It is assigned in a separate statement because an initializer would run only for the
    // first document.
    static std::wstring located;
    located = trace;
    report.instance->resourceLocator = [](const wchar_t*, wchar_t* buffer, int capacity, int, int) -> int {
      wcsncpy(buffer, located.c_str(), static_cast<size_t>(capacity - 1));
      return 1;
    };
    const std::wstring path = kxsupport::FreshTempPath(L"gvimport", L"xxe.xml");
    WriteFile(path, document);
    Messages messages(report);
    const int32_t result = ImportFile(report, path);
    // Both outcomes are allowed: the document may be refused, or its one row imported without the
    // entity's text. What counts are the checks that follow.
    EXPECT_TRUE(result == 1 || result < 0) << result << " " << document;
    // Looks for the first part of the marker only, so a text cut short is found too.
    for (const auto& row : Rows(report)) EXPECT_EQ(row.find(L"SECRET"), std::wstring::npos) << document;
    EXPECT_EQ(messages.joined().find("SECRET"), std::string::npos) << document;
    // Read inside the loop, because each import writes its trace to this same path and replaces
    // the previous one.
    EXPECT_EQ(ReadFile(trace).find("SECRET"), std::string::npos) << document;
    DeleteFileW(path.c_str());
  }
  DeleteFileW(trace.c_str());
  DeleteFileW(dtd.c_str());
  DeleteFileW(marker.c_str());
}

// a0 holds 10 characters and each further level refers to the one before it ten times, so a9 would
// expand to 10 * 10^9, or ten thousand million, characters from a document of well under a
// thousand.
TEST(XmlImport, EntityBombFails) {
  std::wstring bomb = L"<?xml version=\"1.0\"?><!DOCTYPE d [<!ENTITY a0 \"xxxxxxxxxx\">";
  for (int i = 1; i <= 9; ++i)
    bomb += L"<!ENTITY a" + std::to_wstring(i) + L" \"" + [&] {
      // For i = 1 this returns "&a0;" ten times. Each entity refers only to the one declared
      // before it, so there is no recursion; the document has to fail because of the size of its
      // expansion.
      std::wstring refs;
      for (int k = 0; k < 10; ++k) refs += L"&a" + std::to_wstring(i - 1) + L";";
      return refs;
    }() + L"\">";
  bomb += L"]><d><r><name>&a9;</name></r></d>";
  Report report(Table());
  ASSERT_TRUE(report.ok()) << Narrow(report.error);
  EXPECT_EQ(ImportText(report, bomb), -11);
  EXPECT_EQ(report.rows(), 0);
}

// The trace: a file only where the host's resource locator puts it, never over a file
// that is no trace; without a locator the lines go to the run-time's trace.
TEST(XmlImport, TraceFileOnlyWhereTheLocatorPutsIt) {
  // Two different paths show who decides: setting is the one the report's property names and must
  // never come into being, located is the one the locator returns.
  const std::wstring setting = kxsupport::FreshTempPath(L"gvimport", L"setting.log");
  const std::wstring located = kxsupport::FreshTempPath(L"gvimport", L"located.log");
  static std::wstring target;
  const std::wstring settings = L"import.xml(trace=yes tracefile=\"" + setting + L"\")\r\n";
  // Ignores the requested name and returns target. wcsncpy fills the rest of its count with zeros,
  // which terminates the path as long as it is shorter than capacity - 1.
  auto locator = [](const wchar_t*, wchar_t* buffer, int capacity, int, int) -> int {
    wcsncpy(buffer, target.c_str(), static_cast<size_t>(capacity - 1));
    return 1;
  };
  {
    Report report(Table(settings));
    ASSERT_TRUE(report.ok()) << Narrow(report.error);
    EXPECT_EQ(ImportText(report, kRows), 2);
    // Invalid attributes mean that no such file exists: even with trace=yes the property alone
    // does not create one.
    EXPECT_EQ(GetFileAttributesW(setting.c_str()), INVALID_FILE_ATTRIBUTES);
  }
  {
    Report report(Table(settings));
    ASSERT_TRUE(report.ok()) << Narrow(report.error);
    target = located;
    report.instance->resourceLocator = locator;
    EXPECT_EQ(ImportText(report, kRows), 2);
    const std::string trace = ReadFile(located);
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test. The X after the byte order mark is no hex digit and therefore ends the \xBF escape.
    EXPECT_EQ(trace.rfind("\xEF\xBB\xBFXML import trace\r\n", 0), 0u) << trace;
    EXPECT_NE(trace.find("XML import started."), std::string::npos) << trace;
    EXPECT_NE(trace.find("Columns to import: 4"), std::string::npos) << trace;
    EXPECT_EQ(GetFileAttributesW(setting.c_str()), INVALID_FILE_ATTRIBUTES);
    // Again: the earlier trace is replaced.
    EXPECT_EQ(ImportText(report, kRows), 2);
    // Comparing the whole file shows that the trace was neither appended to nor changed. It also
    // means that the trace must hold nothing that varies between runs, such as a time of day.
    EXPECT_EQ(ReadFile(located), trace);
  }
  {
    // A file that is no trace stays as it was; the import still runs.
    WriteFile(located, "precious data");
    Report report(Table(settings));
    ASSERT_TRUE(report.ok()) << Narrow(report.error);
    target = located;
    report.instance->resourceLocator = locator;
    EXPECT_EQ(ImportText(report, kRows), 2);
    // Identical content proves that the file was neither replaced nor extended, although the
    // locator itself pointed to it.
    EXPECT_EQ(ReadFile(located), "precious data");
  }
  DeleteFileW(located.c_str());
}

TEST(XmlImport, TemplateTraceNamesEveryEntry) {
  const std::wstring located = kxsupport::FreshTempPath(L"gvimport", L"template.log");
  static std::wstring target;
  target = located;
  Report report(
      Table(std::wstring(kTemplate) + L"import.xml(usetemplate=\"people\" trace=yes tracefile=\"t.log\")\r\n"));
  ASSERT_TRUE(report.ok()) << Narrow(report.error);
  report.instance->resourceLocator = [](const wchar_t*, wchar_t* buffer, int capacity, int, int) -> int {
    wcsncpy(buffer, target.c_str(), static_cast<size_t>(capacity - 1));
    return 1;
  };
  // The document fills one attribute only, yet the trace must list all entries: those lines come
  // from matching the template with the columns, not from the data.
  EXPECT_EQ(ImportText(report, L"<people><person tag='z'/></people>"), 1);
  const std::string trace = ReadFile(located);
  // Each line is looked up on its own, so their order is not checked. "info/when (when)" shows
  // that nested entries are named by their path below the row element; columns are numbered from
  // 1.
  for (const char* line :
       {"Import template: people", "Entry: /people/person", "Entry dropped: the band marker",
        "Entry matched: column 1, name", "Entry: info/when (when)", "Entry matched: column 4, day",
        "Entry dropped: column 2, count is named twice", "Entry dropped: no importable column is named nothing"})
    EXPECT_NE(trace.find(line), std::string::npos) << line << "\n" << trace;
  DeleteFileW(located.c_str());
}

// The report gvtool imports into: a text and a number.
const char kToolSource[] =
    "release 17;\ngridvale(units=1 processing=0)\ndetail(height=20)\ntable(column=(type=char(20) name=g "
    "dbname=\"g\") column=(type=number name=n dbname=\"n\") retrieve=\"select g, n from t\")\n"
    "column(band=detail id=1 x=\"0\" y=\"0\" height=\"16\" width=\"80\" name=g)\n";

// gvtool imports as an outside host: by the file's extension, every row.
TEST(XmlImportTool, ImportPrintsTheResult) {
  // The extension is in capitals on purpose: the type must be recognized whatever its case.
  const std::wstring good = kxsupport::FreshTempPath(L"gvimporttool", L"rows.XML");
  const std::wstring bad = kxsupport::FreshTempPath(L"gvimporttool", L"bad.xml");
  WriteFile(good, "<t><r><g>a</g><n>1</n></r><r><g>b</g><n>2.5</n></r></t>");
  WriteFile(bad, "<t><r>");
  const kxsupport::ProcessRun run =
      kxsupport::RunProcess(kxsupport::ProgramDir() + L"gvtool.exe",
                            {L"-", L"--import", good, L"--import", bad, L"--import", good + L".csv", L"--import",
                             good + L".foo", L"-d", L"evaluate('g + string(n)', 2)"},
                            kToolSource);
  // Three of the four imports fail and the exit code is still 0: the tool reports failures through
  // the printed numbers alone.
  EXPECT_EQ(run.exitCode, 0u) << run.out;
  // In the order of the arguments: two rows; -11 for the unclosed document; -2 for the .csv name,
  // under which no file was written; -8 for the extension .foo; then row 2's text and number
  // joined, "b" and 2.5.
  EXPECT_EQ(run.out, "2\n-11\n-2\n-8\nb2.5\n");
  DeleteFileW(good.c_str());
  DeleteFileW(bad.c_str());
}

// gvtool's text imports: a string source, flags as given with the default extension, and
// start and end rows through the import entry point.
TEST(TextImportTool, ImportAndImportTextPrintTheResult) {
  const std::wstring base = kxsupport::FreshTempPath(L"gvimporttool", L"lines");
  // The text file separates its fields by tabs. The other one uses commas and has a heading line
  // and a quoted field with a comma inside, which must stay one value.
  WriteFile(base + L".txt", "a\t1\r\nb\t2\r\nc\t3\r\nd\t4\r\n");
  WriteFile(base + L".csv", "g,n\r\n\"e,f\",5\r\ng,6\r\n");
  const kxsupport::ProcessRun run = kxsupport::RunProcess(kxsupport::ProgramDir() + L"gvtool.exe",
                                                          {L"-",
                                                           L"--import-text",
                                                           L"2050",
                                                           L"x,1\r\ny,2",
                                                           L"--import",
                                                           L"264",
                                                           base,
                                                           L"--import",
                                                           base + L".txt",
                                                           L"2",
                                                           L"3",
                                                           L"--import",
                                                           L"0x808",
                                                           base + L".csv",
                                                           L"2",
                                                           L"0",
                                                           L"--import-text",
                                                           L"256",
                                                           L"z",
                                                           L"--import",
                                                           base + L".txt",
                                                           L"9",
                                                           L"--import",
                                                           L"4",
                                                           base + L".foo",
                                                           L"-d",
                                                           L"evaluate('g + string(n)', 9)",
                                                           L"-d",
                                                           L"evaluate('g + string(n)', 10)"},
                                                          kToolSource);
  EXPECT_EQ(run.exitCode, 0u) << run.out;
  EXPECT_EQ(run.out, "2\n4\n2\n2\n-3\n-13\n-8\ne,f5\ng6\n");
  DeleteFileW((base + L".txt").c_str());
  DeleteFileW((base + L".csv").c_str());
}

}  // namespace

// What the export writes, the import reads back: the default template's document in
// column order, and a template's document through the same template.
TEST(XmlRoundTrip, ExportedRowsImportAgain) {
  // The settings are used for the exporting and the importing report alike, so both sides work
  // with the same template.
  struct Case {
    const char* label;
    std::wstring settings;
    // Proves which template wrote the document; without this check a template ignored on both
    // sides would still pass the round trip.
    const wchar_t* rowTag;
  };
  const std::wstring people =
      L"export.xml(usetemplate=\"people\" template=(name=\"people\" xml=\"<people>"
      L"<person __kxband='detail' tag='name'><count>count</count><info><when>day</when></info>"
      L"<money>amount</money></person></people>\"))\r\nimport.xml(usetemplate=\"people\")\r\n";
  const Case cases[] = {{"default template", L"", L"<data_row"}, {"through a template", people, L"<person tag="}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Parts parts = Table(c.settings);
    // Twelve values for four columns make three rows. They cover markup characters, quotes escaped
    // by a tilde, text beyond ASCII and a row of nulls only, which must come back as a row and not
    // vanish.
    parts.rows =
        L"\"ann & <co>\", 3, 1.5, 2024-02-29, \"\u00c5ngstr\u00f6m \u6f22\u5b57 \U0001F600 ~\"q~\"\", -7, 12345.25, "
        L"1999-12-31, null, null, null, null";
    Report source(parts);
    ASSERT_TRUE(source.ok()) << Narrow(source.error);
    ASSERT_EQ(source.rows(), 3);
    GVGridvaleRenderer* facade = gvRendererOf(source.instance->report);
    wchar_t* text = nullptr;
    uint32_t length = 0, capacity = 0;
    // The text is handed back in memory from the pool passed in and belongs to the caller, who
    // frees it to that same pool.
    facade->GenerateXML(source.instance->pool, nullptr, &text, &length, &capacity);
    ASSERT_NE(text, nullptr);
    // Copied by length before the buffer is freed. The assertion above has to come first, since
    // building a string from a null pointer is undefined.
    const std::wstring xml(text, length);
    KcPoolFree(source.instance->pool, text);
    EXPECT_NE(xml.find(c.rowTag), std::wstring::npos) << Narrow(xml);

    Report target(Table(c.settings));
    ASSERT_TRUE(target.ok()) << Narrow(target.error);
    EXPECT_EQ(ImportText(target, xml), 3) << Narrow(xml);
    // Compares with the source report instead of literals, so that report must still be alive
    // here. The check covers the round trip, not how single values are displayed.
    EXPECT_EQ(Rows(target), Rows(source)) << Narrow(xml);
  }
}
