// The XML export through the report's output facade: default templates, lookups,
// item texts, row parts and header values, group nesting, schema types and nillable,
// DTD lines, the growth of ReplaceAll, and mutated templates that fail cleanly.
#include <windows.h>

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "core/instance.h"
#include "model/settings/template_lists.h"
#include "files/xml/export_lookups.h"
#include "core/text.h"
#include "files/xml/xml_renderers.h"
#include "files/xml/xml_service.h"
#include "core/gob_record.h"
#include "files/gridvale_renderer.h"
#include "kxcommon/kc_hash.h"
#include "kxsupport/utf8.h"
#include "layout/tests/layout_fixture.h"
#include "model/gridvale.h"
#include "model/output_facade.h"
#include "kxsupport/temp.h"
#include "rowdata/blob_values.h"
#include "rowstore/item_values.h"

using layouttest::Narrow;
using layouttest::Parts;
using layouttest::Report;

namespace {

// A column control of the detail band.
std::wstring Column(int id, const std::wstring& name) {
  // The x position is the id times 60 with a width of 50, so column 2 starts at 120 and ends 10
  // short of column 3. Callers pass the number of the column as the id.
  return L"column(band=detail id=" + std::to_wstring(id) + L" x=\"" + std::to_wstring(id * 60) +
         L"\" y=\"0\" height=\"16\" width=\"50\" name=" + name + L")\r\n";
}

// The report-syntax form of a text: "~" before double quotes, backslashes and "~".
std::wstring Quoted(const std::wstring& text) {
  // The doubling matters for templates that hold an expression marker: a "~t" in the XML is
  // written as "~~t", so the template receives the two characters and not a tab. In the same way
  // a"b becomes "a~"b".
  std::wstring out = L"\"";
  for (wchar_t c : text) {
    if (c == L'"' || c == L'\\' || c == L'~') out += L'~';
    out += c;
  }
  return out + L"\"";
}

// An export.xml section using one template.
std::wstring ExportSection(const std::wstring& xml, const std::wstring& settings = L"") {
  // The template's name must equal the usetemplate value, since templates are looked up by exact
  // name. The caller's settings go between the two, so they must be complete settings separated by
  // spaces.
  return L"export.xml(usetemplate=\"t\" " + settings + L" template=(name=\"t\" xml=" + Quoted(xml) + L"))\r\n";
}

// Columns id (long), name (char), at (date-time), amount (number) and three rows.
Parts People(const std::wstring& sections = L"", const std::wstring& rows = L"") {
  // The row values form one flat list that is cut into rows of four, in column order. The default
  // list has a null date-time in row 2 and a null amount in row 3, which is what brings xsi:nil
  // into the tests that export those columns.
  Parts parts;
  parts.columns =
      L"column=(type=long name=id dbname=\"id\") column=(type=char(40) name=name dbname=\"name\") "
      L"column=(type=datetime name=at dbname=\"at\") column=(type=number name=amount dbname=\"amount\")";
  parts.rows = rows.empty() ? L"1, \"ann\", 2026-01-02 03:04:05, 1.5, 2, \"bob\", null, 2, 3, \"cy\", "
                              L"2026-03-04 05:06:07, null"
                            : rows;
  // Caller sections come after the four controls, so a group or an export section can refer to
  // them by name.
  parts.sections = Column(1, L"id") + Column(2, L"name") + Column(3, L"at") + Column(4, L"amount") + sections;
  return parts;
}

// The mutation test casts the numbers 0 to 2 to this type, so the values must stay consecutive
// from 0.
enum Kind { kData, kSchema, kDtd };

// The results of the three calls are not looked at: a failed export shows up as an empty string,
// which the callers test for. Exactly one call runs, as kind has one value.
std::string Generate(const Report& report, Kind kind) {
  GVGridvaleRenderer* facade = gvRendererOf(report.instance->report);
  wchar_t* text = nullptr;
  uint32_t length = 0, capacity = 0;
  KCPOOL pool = report.instance->pool;
  if (kind == kData) facade->GenerateXML(pool, nullptr, &text, &length, &capacity);
  if (kind == kSchema) facade->GenerateXSD(pool, nullptr, &text, &length, &capacity);
  if (kind == kDtd) facade->GenerateDTD(pool, nullptr, &text, &length, &capacity);
  // The text is copied by its length before the buffer goes back to the pool it was allocated
  // from; the order cannot be swapped.
  const std::string out = text ? Narrow(std::wstring(text, length)) : std::string();
  if (text) KcPoolFree(pool, text);
  return out;
}

// The report lives only for this call, so tests that need it afterwards, for its error text or for
// a second export, build their own and call Generate.
std::string Xml(const Parts& parts, Kind kind = kData) {
  Report report(parts);
  EXPECT_TRUE(report.ok()) << Narrow(report.error);
  return report.ok() ? Generate(report, kind) : std::string();
}

// The text after the XML declaration and its line end.
std::string Body(const std::string& text) {
  // The blank after "<?xml" is part of the test, so a text that starts with another processing
  // instruction, such as "<?a 1?>", is returned whole. One line end after the declaration is
  // dropped too; further ones stay and are compared.
  if (text.compare(0, 6, "<?xml ") != 0) return text;
  size_t end = text.find("?>");
  if (end == std::string::npos) return text;
  end += 2;
  if (text.compare(end, 2, "\r\n") == 0) end += 2;
  return text.substr(end);
}

// The default template a renderer writes for a report.
class TemplateProbe final : public GVXSDRenderer {
 public:
  using GVXSDRenderer::GVXSDRenderer;
  // Returns the template itself, with its band markers still in it, where Generate would return
  // the finished export. A null text becomes an empty string.
  std::string Default(const wchar_t* root) {
    CKX_String name(root), out;
    BuildDefaultTemplate(name.GetObject(), &out);
    return Narrow(out.GetText() ? out.GetText() : L"");
  }
};

std::string DefaultTemplate(const Parts& parts) {
  Report report(parts);
  EXPECT_TRUE(report.ok()) << Narrow(report.error);
  TemplateProbe probe(new GVXMLExportOptions(report.instance));
  return probe.Default(L"data");
}

// --- default templates ----------------------------------------------------------------

TEST(XmlExportDefaults, TemplatesFollowColumnsAndGroups) {
  Parts plain = People();
  // Each element holds the name of its control as text, which the export later replaces with the
  // row's value. The marker sits on data_row because without groups that element is the detail
  // band.
  EXPECT_EQ(DefaultTemplate(plain),
            "<?xml version=\"1.0\" encoding=\"UTF-16LE\" standalone=\"no\"?><data>"
            "<data_row __kxband=\"detail\"><id>id</id><name>name</name><at>at</at><amount>amount</amount>"
            "</data_row></data>");

  // The column pic has no control in the sections below, and the expected template has no element
  // for it.
  Parts grouped;
  grouped.columns =
      L"column=(type=char(10) name=dept dbname=\"dept\") column=(type=char(10) name=team "
      L"dbname=\"team\") column=(type=char(10) name=emp dbname=\"emp\") column=(type=blob name=pic "
      L"dbname=\"pic\")";
  grouped.sections = Column(1, L"dept") + Column(2, L"team") + Column(3, L"emp") +
                     L"group(level=1 header.height=10 trailer.height=10 by=(\"dept\"))\r\n"
                     L"group(level=2 header.height=10 trailer.height=10 by=(\"team\"))\r\n";
  // The elements sit one level off from their names: data_row carries the column of group level 1
  // and no marker, data_group1 the column of level 2 with the group marker, and data_group2 the
  // remaining column as the detail band.
  EXPECT_EQ(DefaultTemplate(grouped),
            "<?xml version=\"1.0\" encoding=\"UTF-16LE\" standalone=\"no\"?><data><data_row><dept>dept</dept>"
            "<data_group1 __kxband=\"group\"><team>team</team><data_group2 __kxband=\"detail\"><emp>emp</emp>"
            "</data_group2></data_group1></data_row></data>");
}

TEST(XmlExportDefaults, DataOfTheDefaultTemplate) {
  const std::string text = Xml(People());
  EXPECT_EQ(text.substr(0, text.find("?>") + 2), "<?xml version=\"1.0\" encoding=\"UTF-16LE\" standalone=\"no\"?>");
  // The root carries the xsi namespace because rows 2 and 3 hold nulls. A number without decimals
  // is written as 2, not 2.0.
  EXPECT_EQ(Body(text),
            "<data xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"><data_row><id>1</id><name>ann</name>"
            "<at>2026-01-02T03:04:05</at><amount>1.5</amount></data_row>"
            "<data_row><id>2</id><name>bob</name><at xsi:nil=\"true\"></at><amount>2</amount></data_row>"
            "<data_row><id>3</id><name>cy</name><at>2026-03-04T05:06:07</at><amount xsi:nil=\"true\"></amount>"
            "</data_row></data>");
}

// A report whose host named its control (the host text) has a default template of that
// name; a name that makes no XML element keeps "data".
TEST(XmlExportDefaults, TheDefaultTemplateIsNamedAfterTheHostControl) {
  Report report(People());
  ASSERT_TRUE(report.ok()) << Narrow(report.error);
  report.instance->report->SetHostText(0, L"dw_people");
  const std::string named = Body(Generate(report, kData));
  // The blank in the searched text is the one before the xsi namespace, which is there because the
  // rows hold nulls. With rows free of nulls the tag would close directly and this comparison
  // would fail.
  EXPECT_EQ(named.substr(0, 11), "<dw_people ") << named;
  EXPECT_NE(named.find("\"><dw_people_row>"), std::string::npos) << named;
  // The closing tag "</dw_people>" is 12 characters long.
  EXPECT_EQ(named.substr(named.size() - 12), "</dw_people>") << named;
  // One name starts with a digit and has a blank, one has a character that opens a tag, one is
  // empty. The same report is exported again after each change, so the name has to be read anew
  // for each export.
  for (const wchar_t* odd : {L"2 people", L"a<b", L""}) {
    report.instance->report->SetHostText(0, odd);
    const std::string body = Body(Generate(report, kData));
    EXPECT_EQ(body.substr(0, 6), "<data ") << Narrow(odd) << ": " << body;
    EXPECT_NE(body.find("\"><data_row><"), std::string::npos) << Narrow(odd) << ": " << body;
  }
}

// --- lookups ----------------------------------------------------------------------------

TEST(XmlExportLookups, MetadataFileNames) {
  struct Case {
    const wchar_t* path;
    int type;
    const char* name;
  };
  // Type 1 gives .xsd, 2 gives .dtd and 0 no extension. Only the last extension is replaced, so
  // my.data.xml keeps its inner dot; a path without one gets the extension appended, and an empty
  // path leaves the extension alone.
  const Case cases[] = {
      {L"my.data.xml", 1, "my.data.xsd"},
      {L"C:\\out\\plain", 2, "C:\\out\\plain.dtd"},
      {L"a.xml", 0, "a"},
      {L"", 1, ".xsd"},
  };
  for (const Case& c : cases) {
    CKX_String path(c.path), out;
    EXPECT_EQ(GVXMLMetadataFileName(path.GetObject(), c.type, &out), S_OK) << c.name;
    EXPECT_EQ(Narrow(out.GetText()), c.name);
  }
  // Far longer than 260 characters is fine; beyond what Windows takes is refused.
  const std::wstring folder(300, L'f');
  // The path is 306 characters long: 300 for the folder and 6 for "\x.xml".
  CKX_String longer((folder + L"\\x.xml").c_str()), out;
  EXPECT_EQ(GVXMLMetadataFileName(longer.GetObject(), 1, &out), S_OK);
  EXPECT_EQ(out.GetText(), folder + L"\\x.xsd");
  // 40000 characters exceed the 32,767 that Windows takes for an extended-length path.
  CKX_String huge(std::wstring(40000, L'p').c_str());
  EXPECT_EQ(GVXMLMetadataFileName(huge.GetObject(), 1, &out), E_INVALIDARG);
  // The variable still held the result of the call before, so this shows that a refused path
  // clears the output and leaves no stale name behind.
  EXPECT_TRUE(out.IsEmpty());
}

TEST(XmlExportLookups, NamesMarkersAndControls) {
  // The name checks below run before this test has created a report, so the tables are set up by
  // hand first.
  GVXMLNames::Init();
  const std::pair<const wchar_t*, int> names[] = {{L"a b", 0}, {L"1a", 0}, {L"ab_c", 1}, {L"Orders", 1}, {L"", 0}};
  for (const auto& [name, valid] : names) {
    CKX_String text(name);
    EXPECT_EQ(GVXMLIsValidName(text.GetObject()), valid) << Narrow(name);
  }
  // Both the name and the value have to match, in exact case: "Detail" and an unknown value fail
  // on the value, "band" on the name.
  const std::tuple<const wchar_t*, const wchar_t*, int> markers[] = {{L"__kxband", L"detail", 1},
                                                                     {L"__kxband", L"group", 1},
                                                                     {L"__kxband", L"Detail", 0},
                                                                     {L"__kxband", L"row", 0},
                                                                     {L"band", L"group", 0}};
  for (const auto& [name, value, marker] : markers) {
    CKX_String n(name), v(value);
    EXPECT_EQ(GVXMLIsBandMarker(n.GetObject(), v.GetObject()), marker) << Narrow(name) << "=" << Narrow(value);
  }
  CKX_String prefix(L"p"), local(L"row"), out;
  GVXMLQualifiedName(prefix.GetObject(), local.GetObject(), &out);
  EXPECT_EQ(Narrow(out.GetText()), "p:row");

  Report report(People());
  ASSERT_TRUE(report.ok());
  // Blanks around the name are ignored, and the result is the very object the report holds. An
  // unknown name gives null.
  EXPECT_EQ(GVXMLFindControl(report.instance, L"  name  "), report.Gob(L"name"));
  EXPECT_EQ(GVXMLFindControl(report.instance, L"nobody"), nullptr);
}

TEST(XmlExportLookups, CurrentTemplateByExactName) {
  // The text ends with one more closing bracket than it opens; it belongs to the "export.xml("
  // that each of the three reports puts in front.
  const std::wstring templates = L"template=(name=\"Orders\" xml=\"<o/>\") template=(name=\"x\" xml=\"<x/>\"))\r\n";
  Report exact(People(L"export.xml(usetemplate=\"Orders\" " + templates));
  Report lower(People(L"export.xml(usetemplate=\"orders\" " + templates));
  Report none(People(L"export.xml(" + templates));
  ASSERT_TRUE(exact.ok() && lower.ok() && none.ok());
  IGV_ExportDataXMLTemplate* found = GVXMLCurrentTemplate(exact.instance);
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(Narrow(CKX_String::Attach(found->GetName()).GetText()), "Orders");
  // "orders" differs from "Orders" only in case and finds nothing. Without a usetemplate setting
  // there is no fallback to the first template either.
  EXPECT_EQ(GVXMLCurrentTemplate(lower.instance), nullptr);
  EXPECT_EQ(GVXMLCurrentTemplate(none.instance), nullptr);
}

// --- row parts and header values ---------------------------------------------------------

TEST(XmlExportRows, RowPartsAndHeaderValues) {
  struct Case {
    const char* what;
    const wchar_t* xml;
    const char* body;
  };
  // What stands before the band is written once with the value of the first row, hence "ann" in b
  // and in the root's attribute. In an attribute the part after "~t" is the expression: "label~tid
  // * 10" gives 1 * 10 = 10 in the first row, and "label" is not written. A text that is neither a
  // control nor an expression, such as "plain words", is repeated as it stands.
  const Case cases[] = {
      {"siblings after the detail band repeat with it", L"<r><b>name</b><x __kxband=\"detail\"><v>name</v></x><t/></r>",
       "<r><b>ann</b><x><v>ann</v></x><t/><x><v>bob</v></x><t/><x><v>cy</v></x><t/></r>"},
      {"a wrapped band leaves its sibling after the rows", L"<r><w><x __kxband=\"detail\"><v>id</v></x></w><t/></r>",
       "<r><w><x><v>1</v></x><x><v>2</v></x><x><v>3</v></x></w><t/></r>"},
      {"attributes: controls, expressions after ~t, literals",
       L"<r a=\"name\"><x __kxband=\"detail\" b=\"id\" c=\"label~tid * 10\" d=\"lit\"/></r>",
       "<r a=\"ann\"><x b=\"1\" c=\"10\" d=\"lit\"/><x b=\"2\" c=\"20\" d=\"lit\"/><x b=\"3\" c=\"30\" "
       "d=\"lit\"/></r>"},
      {"texts: expressions per row, literals unchanged",
       L"<r><x __kxband=\"detail\"><e>id + 100</e><l>plain words</l></x></r>",
       "<r><x><e>101</e><l>plain words</l></x><x><e>102</e><l>plain words</l></x><x><e>103</e><l>plain "
       "words</l></x></r>"},
      {"processing instructions and comments around the root go before it",
       L"<?a 1?><r><x __kxband=\"detail\">id</x></r><?pi data?><!--c-->",
       "<?a 1?>\r\n<?pi data?>\r\n<!--c-->\r\n<r><x>1</x><x>2</x><x>3</x></r>"},
  };
  // These templates use only id and name, which have no nulls in the default rows, so no root has
  // the xsi namespace.
  for (const Case& c : cases) EXPECT_EQ(Body(Xml(People(ExportSection(c.xml)))), c.body) << c.what;
}

TEST(XmlExportRows, ItemTexts) {
  // Date-times in the ISO form of XML Schema, a T between date and time, and a null as an
  // empty element with xsi:nil, the namespace declared on the root, with or without a
  // schema of the export's own.
  const std::wstring xml = L"<r><x __kxband=\"detail\"><at>at</at></x></r>";
  // The namespace has to appear on the root even though the null comes only in the second row,
  // after the root's start tag has been made.
  EXPECT_EQ(Body(Xml(People(ExportSection(xml)))),
            "<r xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"><x><at>2026-01-02T03:04:05</at></x>"
            "<x><at xsi:nil=\"true\"></at></x><x><at>2026-03-04T05:06:07</at></x></r>");
  // A DTD declares no xsi attributes: its exports write a null as an empty element.
  EXPECT_NE(Xml(People(ExportSection(xml, L"metadatatype=2 savemetadata=0"))).find("<x><at></at></x>"),
            std::string::npos);
  // Here the text is searched for the two elements rather than compared whole, so the check holds
  // wherever the schema is put.
  const std::string xsd = Xml(People(ExportSection(xml, L"metadatatype=1 savemetadata=1")));
  EXPECT_NE(xsd.find("<at>2026-01-02T03:04:05</at>"), std::string::npos) << xsd;
  EXPECT_NE(xsd.find("<at xsi:nil=\"true\">"), std::string::npos) << xsd;
}

TEST(XmlExportRows, BlobsAsHexDigits) {
  // A table blob and an ink picture show the blob column they are bound to, whatever
  // their names: the bytes of its cell, two upper-case digits per byte; an empty value
  // and a null give empty text.
  Parts parts;
  parts.columns =
      L"column=(type=long name=id dbname=\"id\") column=(type=blob name=pic dbname=\"pic\") "
      L"column=(type=blob name=ink dbname=\"ink\")";
  // One value per row gives three rows with the ids 1, 2 and 3; the blob cells stay null until
  // they are set below.
  parts.rows = L"1, 2, 3";  // blob columns take no DATA values
  // The control ids 2 and 3 are the numbers of the columns pic and ink, and that is what ties each
  // control to its data. The template refers to the control names, photo and pad.
  parts.sections = Column(1, L"id") +
                   L"tableblob(band=detail id=2 name=photo x=\"1\" y=\"1\" height=\"20\" width=\"20\" "
                   L"table=\"t\" keyclause=\"id = :id\" filetype=\"img\")\r\n"
                   L"inkpic(band=detail id=3 name=pad x=\"30\" y=\"1\" height=\"20\" width=\"20\" table=\"t\" "
                   L"keyclause=\"id = :id\" backimage=\"pad.bmp\")\r\n" +
                   ExportSection(L"<r><x __kxband=\"detail\"><p>photo</p><k>pad</k></x></r>");
  Report report(parts);
  ASSERT_TRUE(report.ok()) << Narrow(report.error);
  GVInstance* instance = report.instance;
  // The bytes cover a zero at the start, which must not end the value, a byte that needs its
  // leading digits kept (00), and bytes above 0x7F, which must not be sign-extended.
  const unsigned char bytes[] = {0x00, 0x1F, 0xA0, 0xFF, 0x7E};
  // Rows count from 0 and columns from 1 here: (0, 2) is the cell of photo in the first row.
  gvSetItemRaw(instance, 0, 2, gvNewBlobValue(instance, bytes, 5));
  gvSetItemRaw(instance, 0, 3, gvNewBlobValue(instance, bytes, 0));
  // This value is made of two byte runs, five bytes and two. The expected text holds the digits of
  // the first run only.
  gvSetItemRaw(instance, 1, 3, gvNewBlobValue(instance, bytes, 5, bytes, 2));
  // The value of length 0 in row 1 is written with xsi:nil just like the cells that were never
  // set, so the export does not tell the two apart.
  EXPECT_EQ(Body(Generate(report, kData)),
            "<r xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"><x><p>001FA0FF7E</p><k xsi:nil=\"true\"></k>"
            "</x><x><p xsi:nil=\"true\"></p><k>001FA0FF7E</k></x><x><p xsi:nil=\"true\"></p><k xsi:nil=\"true\"></k>"
            "</x></r>");
}

// The rows of an export in a Unicode encoding are written as text, in one that cannot
// hold every character as nodes the document writes: the two must give the same text,
// as a string and as a file, indented or not.
TEST(XmlExportRows, RowsWrittenAsTextMatchTheirNodes) {
  // The first template has a header, mixed content, escapes in an attribute and a comment that
  // repeats after the band. The second wraps the band, splits CDATA sections and holds an
  // expression with quotes. The last two are a flat row and a nested one.
  const wchar_t* templates[] = {
      L"<r>\n  <h>name</h>\n  <x __kxband=\"detail\" a=\"id\" q='say \"hi\"&#9;&#13;&#10;&amp;'>\n    <v>name</v>\n"
      L"    <e/>\n    <m>id<b>name</b></m>\n    <n> <o>amount</o> </n>\n  </x>\n  <!--after-->\n</r>",
      L"<r><w><x __kxband=\"detail\"><![CDATA[a]]]]><![CDATA[>b]]><?p d?><!--c-->"
      L"<![CDATA[~t\"q]]\" + \">\" + name]]><t>id + 0.5</t></x><y k=\"lit\"/></w><z/></r>",
      L"<r><x __kxband=\"detail\"><id>id</id><amount>amount</amount><at>at</at></x></r>",
      L"<r><x __kxband=\"detail\"><p><id>id</id><q><amount>amount</amount></q><e/></p><at>at</at></x></r>",
  };
  // Each template runs with each setting, 16 pairs in all, with two reports per pair.
  const wchar_t* settings[] = {L"", L"includewhitespace=\"1\"", L"metadatatype=1 savemetadata=0",
                               L"metadatatype=1 savemetadata=0 includewhitespace=\"1\""};
  // The name of row 1 holds a quote, markup characters, a line end and a tab; row 2 has a name of
  // blanks and two nulls; row 3 has an empty name, which must be told from a null.
  const std::wstring rows =
      L"1, \"a~\"b<&>~r~nc~td\", 2026-01-02 03:04:05, 1.5, 2, \"  \", null, null, 3, \"\", "
      L"2026-03-04 05:06:07, 2.25";
  auto section = [](const wchar_t* xml, const wchar_t* setting, const wchar_t* encoding) {
    return L"export.xml(usetemplate=\"t\" " + std::wstring(setting) + L" template=(name=\"t\" encoding=\"" + encoding +
           L"\" xml=" + Quoted(xml) + L"))\r\n";
  };
  auto fileText = [](Report& report, const wchar_t* name) {
    const std::wstring path = kxsupport::FreshTempPath(L"gvxmlrows", name);
    EXPECT_EQ(gvRendererOf(report.instance->report)->SaveAsXMLFile(path.c_str()), 3);
    return kxsupport::ReadFileBytes(path);
  };
  // The encoding name in the declaration is the one difference the two exports may have. The files
  // can be compared byte for byte because templates and rows are plain ASCII, which UTF-8 and
  // windows-1252 encode alike. The search goes on behind each replacement, so it cannot find its
  // own output.
  auto same = [](std::string text, const std::string& from, const std::string& to) {
    for (size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
      text.replace(at, from.size(), to);
    return text;
  };
  for (const wchar_t* xml : templates)
    for (const wchar_t* setting : settings) {
      const std::string what = Narrow(xml) + " / " + Narrow(setting);
      // UTF-8 can hold every character, so these rows are written as text; windows-1252 cannot,
      // which sends the second report through the nodes.
      Report written(People(section(xml, setting, L"UTF-8"), rows));
      Report nodes(People(section(xml, setting, L"windows-1252"), rows));
      ASSERT_TRUE(written.ok() && nodes.ok()) << what << Narrow(written.error) << Narrow(nodes.error);
      const std::string text = Generate(written, kData);
      // Two failed exports would both be empty and compare equal, so a minimum length is asked for
      // first.
      EXPECT_GT(text.size(), 100u) << what;
      EXPECT_EQ(text, same(Generate(nodes, kData), "windows-1252", "UTF-8")) << what;
      EXPECT_EQ(fileText(written, L"written.xml"), same(fileText(nodes, L"nodes.xml"), "windows-1252", "UTF-8"))
          << what;
    }
  // Indented: each element of the row on a line of its own, the text of mixed content
  // as it stands.
  const std::string indented = Body(Xml(People(section(templates[0], L"includewhitespace=\"1\"", L"UTF-8"), rows)));
  // In element text the carriage return becomes a character reference while line feed and tab
  // stay. In the attribute all three are references, because an XML parser turns such characters
  // into blanks when they stand there literally.
  EXPECT_NE(indented.find("\">\r\n  <h>a\"b&lt;&amp;&gt;&#xD;\nc\td</h>\r\n  <x a=\"1\" "
                          "q=\"say &quot;hi&quot;&#x9;&#xD;&#xA;&amp;\">\r\n    <v>a\"b"),
            std::string::npos)
      << indented;
  // The element m mixes text with a child and stays on one line, since added blanks would change
  // its text; n holds only blanks and an element and is broken up. The comment follows the band,
  // so it comes after each row, here before the row with a="2".
  EXPECT_NE(indented.find("<e/>\r\n    <m>1<b>a\"b&lt;&amp;&gt;&#xD;\nc\td</b></m>\r\n    <n>\r\n      "
                          "<o>1.5</o>\r\n    </n>\r\n  </x>\r\n  <!--after-->\r\n  <x a=\"2\""),
            std::string::npos)
      << indented;
}

TEST(XmlExportRows, TemplateThatDoesNotParse) {
  // The x element is still open when r closes. The report itself is created without complaint; the
  // template is parsed only when an export runs.
  Report report(People(ExportSection(L"<r><x __kxband=\"detail\">id</r>")));
  ASSERT_TRUE(report.ok());
  EXPECT_EQ(Generate(report, kData), "");
  // The error text is read after the export, from the instance, as the empty string alone gives no
  // reason.
  const wchar_t* error = GVXMLLastErrorText(report.instance);
  ASSERT_NE(error, nullptr);
  EXPECT_GT(wcslen(error), 0u);
}

// --- groups -----------------------------------------------------------------------------

Parts Departments(const std::wstring& sections) {
  Parts parts;
  parts.columns =
      L"column=(type=char(10) name=dept dbname=\"dept\") column=(type=char(10) name=team "
      L"dbname=\"team\") column=(type=char(10) name=emp dbname=\"emp\")";
  // Equal departments and teams stand next to each other, so each group is one unbroken run: d1
  // has t1 with a and b and t2 with c, and d2 has t3 with d. That makes two departments, three
  // teams and four rows.
  parts.rows = L"\"d1\", \"t1\", \"a\", \"d1\", \"t1\", \"b\", \"d1\", \"t2\", \"c\", \"d2\", \"t3\", \"d\"";
  parts.sections = Column(1, L"dept") + Column(2, L"team") + Column(3, L"emp") + sections;
  return parts;
}

// The second level breaks inside the first: a new team alone opens only an inner element, while a
// new department starts both levels again.
const wchar_t kTwoGroups[] =
    L"group(level=1 header.height=10 trailer.height=10 by=(\"dept\"))\r\n"
    L"group(level=2 header.height=10 trailer.height=10 by=(\"team\"))\r\n";

TEST(XmlExportGroups, Nesting) {
  struct Case {
    const char* what;
    std::wstring sections;
    const char* body;
  };
  // In the case with three markers, row 3 changes only the team, so a second t opens inside the
  // same d; row 4 changes the department and closes both. The last case has groups in the report
  // but no group marker in its template, and the rows come out flat.
  const Case cases[] = {
      {"the default template: a row per department, a group per team", kTwoGroups,
       "<data><data_row><dept>d1</dept><data_group1><team>t1</team><data_group2><emp>a</emp></data_group2>"
       "<data_group2><emp>b</emp></data_group2></data_group1><data_group1><team>t2</team><data_group2>"
       "<emp>c</emp></data_group2></data_group1></data_row><data_row><dept>d2</dept><data_group1><team>t3</team>"
       "<data_group2><emp>d</emp></data_group2></data_group1></data_row></data>"},
      {"one department element per group with its rows",
       L"group(level=1 header.height=10 trailer.height=10 by=(\"dept\"))\r\n" +
           ExportSection(L"<r><d __kxband=\"group\"><k>dept</k><e __kxband=\"detail\">emp</e></d></r>"),
       "<r><d><k>d1</k><e>a</e><e>b</e><e>c</e></d><d><k>d2</k><e>d</e></d></r>"},
      {"three markers over two levels",
       kTwoGroups + ExportSection(L"<r><d __kxband=\"group\"><k>dept</k><t __kxband=\"group\"><n>team</n>"
                                  L"<e __kxband=\"detail\">emp</e></t></d></r>"),
       "<r><d><k>d1</k><t><n>t1</n><e>a</e><e>b</e></t><t><n>t2</n><e>c</e></t></d><d><k>d2</k><t><n>t3</n>"
       "<e>d</e></t></d></r>"},
      {"a detail band alone repeats per row", kTwoGroups + ExportSection(L"<r><e __kxband=\"detail\">emp</e></r>"),
       "<r><e>a</e><e>b</e><e>c</e><e>d</e></r>"},
  };
  for (const Case& c : cases) EXPECT_EQ(Body(Xml(Departments(c.sections))), c.body) << c.what;
}

// --- schemas and DTDs ------------------------------------------------------------------------

TEST(XmlExportSchemas, TypesAndNillable) {
  const std::wstring xml =
      L"<data><data_row __kxband=\"detail\"><id>id</id><name>name</name><at>at</at>"
      L"<e>id * 2</e><w>some words</w></data_row></data>";
  const std::string xsd = Body(Xml(People(ExportSection(xml)), kSchema));
  // The types follow the content: a long column gives xs:int, the expression id * 2 gives
  // xs:double, and words that are no expression give xs:string. The row element may occur from
  // zero times up, which covers a report without rows.
  EXPECT_EQ(xsd,
            "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\"><xs:element name=\"data\"><xs:complexType>"
            "<xs:sequence><xs:element ref=\"data_row\" minOccurs=\"0\" maxOccurs=\"unbounded\"/></xs:sequence>"
            "</xs:complexType></xs:element><xs:element name=\"data_row\"><xs:complexType><xs:sequence>"
            "<xs:element ref=\"id\"/><xs:element ref=\"name\"/><xs:element ref=\"at\"/><xs:element ref=\"e\"/>"
            "<xs:element ref=\"w\"/></xs:sequence></xs:complexType></xs:element>"
            "<xs:element name=\"id\" type=\"xs:int\" nillable=\"true\"/>"
            "<xs:element name=\"name\" type=\"xs:string\" nillable=\"true\"/>"
            "<xs:element name=\"at\" type=\"xs:dateTime\" nillable=\"true\"/>"
            "<xs:element name=\"e\" type=\"xs:double\" nillable=\"true\"/>"
            "<xs:element name=\"w\" type=\"xs:string\" nillable=\"true\"/></xs:schema>");
  // A band element followed by a footer goes into a repeated sequence; an attribute
  // besides the marker gives a simple-content type.
  const std::string footer = Body(
      Xml(People(ExportSection(L"<data><row __kxband=\"detail\"><id k=\"x\">id</id></row><foot/></data>")), kSchema));
  // The footer repeats with the band in the data, so the schema repeats the pair as a sequence; an
  // unbounded row followed by a single foot would not describe the export.
  EXPECT_NE(footer.find("<xs:sequence minOccurs=\"0\" maxOccurs=\"unbounded\"><xs:element ref=\"row\"/>"
                        "<xs:element ref=\"foot\"/></xs:sequence>"),
            std::string::npos)
      << footer;
  // An element with both text and an attribute cannot take a plain simple type, so it gets a type
  // named after it that extends the type of its text, xs:int here.
  EXPECT_NE(footer.find("<xs:complexType name=\"id_type\"><xs:simpleContent><xs:extension base=\"xs:int\">"
                        "<xs:attribute name=\"k\" type=\"xs:string\"/></xs:extension></xs:simpleContent>"),
            std::string::npos)
      << footer;
}

TEST(XmlExportSchemas, DtdLines) {
  // The whole text is compared, declaration included, which has no standalone part here, unlike
  // the one of the data export.
  EXPECT_EQ(Xml(People(), kDtd),
            "<?xml version=\"1.0\" encoding=\"UTF-16LE\"?><!ELEMENT data (data_row*)>\r\n"
            "<!ELEMENT data_row (id, name, at, amount)>\r\n<!ELEMENT id (#PCDATA)>\r\n<!ELEMENT name (#PCDATA)>\r\n"
            "<!ELEMENT at (#PCDATA)>\r\n<!ELEMENT amount (#PCDATA)>\r\n");
  const std::string grouped = Xml(Departments(kTwoGroups), kDtd);
  // Each group level is a repeated child behind the column of its parent, and the innermost
  // element holds only the remaining column.
  EXPECT_NE(grouped.find("<!ELEMENT data (data_row*)>\r\n<!ELEMENT data_row (dept, (data_group1)*)>\r\n"
                         "<!ELEMENT data_group1 (team, (data_group2)*)>\r\n<!ELEMENT data_group2 (emp)>\r\n"),
            std::string::npos)
      << grouped;
  const std::string attributes =
      Xml(People(ExportSection(L"<r a=\"1\"><x __kxband=\"detail\" k=\"id\" m=\"2\">id</x></r>")), kDtd);
  EXPECT_NE(attributes.find("<!ATTLIST r\r\n\ta CDATA #REQUIRED>\r\n"), std::string::npos) << attributes;
  // The attributes follow in template order, k and then m. The band marker is not declared, as it
  // does not reach the exported data.
  EXPECT_NE(attributes.find("<!ELEMENT x (#PCDATA)>\r\n<!ATTLIST x\r\n\tk CDATA #REQUIRED\r\n\tm CDATA #REQUIRED>\r\n"),
            std::string::npos)
      << attributes;
}

// --- replacing every occurrence ---------------------------------------------------------

TEST(XmlExportStrings, ReplaceAllReplacesEveryOccurrenceOnce) {
  struct Case {
    const wchar_t* text;
    const wchar_t* pattern;
    const wchar_t* by;
    const wchar_t* expected;
  };
  // Matches are taken from left to right and do not overlap: "aaa" with "aa" replaced by "b" gives
  // "b" and the leftover "a". An empty pattern returns the text unchanged, where a plain search
  // would match at each position without end.
  const Case cases[] = {
      {L"a&b&&c&", L"&", L"&amp;", L"a&amp;b&amp;&amp;c&amp;"},  // a replacement is not searched again
      {L"<p/><p/>", L"<p/>", L"", L""},
      {L"abc", L"#", L"x", L"abc"},
      {L"abc", L"", L"x", L"abc"},
      {L"", L"a", L"b", L""},
      {L"aaa", L"aa", L"b", L"ba"},
  };
  for (const Case& c : cases) EXPECT_EQ(gvReplaceAll(c.text, c.pattern, c.by), c.expected) << Narrow(c.text);
  const std::wstring big(100000, L'&');
  // Each character grows to five, so 100,000 become 500,000.
  EXPECT_EQ(gvReplaceAll(big, L"&", L"&amp;").size(), big.size() * 5);
}

// --- mutated templates ------------------------------------------------------------------

TEST(XmlExportFuzz, MutatedTemplatesFailCleanly) {
  Report report(Departments(kTwoGroups));
  ASSERT_TRUE(report.ok());
  // The seed has one of each construct the group parser deals with, so that edits hit them: a
  // control and an expression in attributes, a processing instruction, a header, a CDATA
  // expression, both markers and a footer.
  const std::wstring seed =
      L"<?xml version=\"1.0\" encoding=\"UTF-8\"?><!--c--><r a=\"dept\" b=\"x~tteam\"><?p d?><h>dept</h>"
      L"<d __kxband=\"group\" k=\"team\"><t><![CDATA[~temp]]></t><e __kxband=\"detail\">emp<i>len(emp)</i></e>"
      L"</d><f/></r>";
  const wchar_t pieces[] = L"<>/=\"'&;~t!?[]-x ";
  // The seed is fixed and the numbers are reduced with the remainder operator, so each run makes
  // the same 3000 templates and a failing round can be repeated.
  std::mt19937 random(23);
  CGV_ExportDataXMLTemplateList* list = gvExportXmlList(report.instance, 1);
  ASSERT_NE(list, nullptr);
  CGV_ExportDataXMLTemplate* item = CGV_ExportDataXMLTemplate::Create();
  ASSERT_NE(item, nullptr);
  list->SetFirst(item);
  CKX_String name(L"t");
  item->SetName(name.GetObject());
  // The report has no export section of its own; the template is used because its name and the
  // selected one are equal.
  list->SetUseTemplate(name.GetObject());
  int produced = 0;
  for (int round = 0; round < 3000; ++round) {
    std::wstring text = seed;
    const int edits = 1 + static_cast<int>(random() % 6);
    // An edit can leave the text empty, and the remainder by its size would then divide by zero.
    for (int e = 0; e < edits && !text.empty(); ++e) {
      const size_t at = random() % text.size();
      switch (random() % 4) {
        case 0:
          text.erase(at, 1 + random() % 8);
          break;
        case 1:
          // The array's size counts the closing null, which is left out of the choice.
          text.insert(at, 1, pieces[random() % (std::size(pieces) - 1)]);
          break;
        case 2:
          // Values below 0x3000 include control characters and zero but no surrogates. A zero ends
          // the template early, since the text is handed over as a null-terminated string.
          text[at] = static_cast<wchar_t>(random() % 0x3000);
          break;
        default:
          text.resize(at);
          break;
      }
    }
    CKX_String xml(text.c_str());
    item->SetXml(xml.GetObject());
    // The kinds take turns, 1000 rounds each, on one report, so whatever a failed export leaves
    // behind meets the next round. A single round may yield nothing; it only has to return.
    if (!Generate(report, static_cast<Kind>(round % 3)).empty()) ++produced;
  }
  // If no round gave output, the edits would be testing little more than the rejection of bad
  // templates.
  EXPECT_GT(produced, 0);
}

}  // namespace
