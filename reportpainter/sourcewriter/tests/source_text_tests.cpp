// The text form written from a report loaded onto the canvas: the engine compiles it back
// to the report the source describes, a second load and write gives the same text, and
// the sections carry what the painter's records hold.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "canvas/canvas_module.h"
#include "canvas/kxdraw.h"
#include "gvengine/gve_graph.h"
#include "gvengine/gve_object.h"
#include "kxcommon/kc_base.h"
#include "kxcommon/kc_list.h"
#include "layout/control_record.h"
#include "layout/data_definition.h"
#include "layout/painter_utils.h"
#include "layout/report_loader.h"
#include "layout/tests/painter_context_fixture.h"
#include "sourcewriter/source_sections.h"
#include "sourcewriter/xml/xml_writer.h"

namespace {

// Used for messages and for the joined text that Lines compares. The conversion loses detail: a
// character from 128 up becomes '?', so two texts that differ only in such characters come out
// equal. The sources in these tests stay below 128, which is what makes comparing through it
// meaningful.
std::string Narrow(const std::wstring& text) {
  std::string out;
  for (wchar_t c : text) out += c < 128 ? static_cast<char>(c) : '?';
  return out;
}

// Tests share the painter context of the base fixture. Written replaces what the context holds
// with the given source, so after a call context_.layout and context_.canvas belong to the source
// loaded last. Tests that change records, the canvas or a graph by hand therefore call
// pgvPrepareSource directly, because another Written would load over their changes.
class SourceText : public painter_tests::PainterContextTest {
 protected:
  // Loads the source onto the canvas and writes it back.
  std::wstring Written(const std::wstring& source) {
    // A failed load comes back as a marker text rather than as a test failure. Callers find it by
    // checking that the result begins with "release 17;", so that check has to come before any
    // comparison of the result.
    if (pgvReloadReport(&context_, source.c_str(), GV_RELOAD_SYNTAX) != 0) return L"! not loaded";
    wchar_t* text = nullptr;
    // The text is allocated from the context's pool and has to go back to it through KcPoolFree.
    // It is copied into a std::wstring first, so nothing keeps a pointer into the pool.
    const int length = pgvPrepareSource(&context_, &text);
    std::wstring written = text ? text : L"";
    if (text) KcPoolFree(context_.pool, text);
    // The returned length counts characters without the closing zero. As the copy above stops at
    // the first zero, this also catches a zero written into the middle of the text, and a return
    // value that disagrees with a missing text.
    EXPECT_EQ(length, static_cast<int>(written.size()));
    return written;
  }
};

// The table shared by most tests: dept_id, dept_name and amount, which controls refer to as id 1,
// 2 and 3. Other tests lean on details here: the blob test counts on exactly three columns, the
// sort test on the blank that ends the sort text, and the generated reports replace
// values="Yes/No" by searching for that spelling.
const wchar_t kTable[] =
    L"table(column=(type=long name=dept_id dbname=\"d.dept_id\" key=yes update=yes) column=(type=char(20) "
    L"name=dept_name dbname=\"d.dept_name\" values=\"Yes/No\") column=(type=decimal(2) name=amount "
    L"dbname=\"d.amount\") retrieve=\"select dept_id, dept_name, amount from d\" update=\"d\" updatewhere=1 "
    L"updatekeyinplace=no arguments=((\"a_id\", number),(\"a_names\", stringlist)) sort=\"dept_id A dept_name D "
    L"\")\r\n";

// Puts the parts in a fixed order: release line, report header, bands, table, then whatever the
// test adds. The processing number picks the kind of report, for example 1 for the grid cases and
// 4 for the crosstab cases. Reports that need more header attributes, such as labels, spell out
// their own opening instead.
std::wstring Report(int processing, const std::wstring& bands, const std::wstring& rest) {
  return L"release 17;\r\ngridvale(units=1 processing=" + std::to_wstring(processing) + L")\r\n" + bands + kTable +
         rest;
}

// The four heights differ, so a writer that exchanged two bands would show up in the described
// heights.
const wchar_t kBands[] = L"header(height=20)\r\nsummary(height=10)\r\nfooter(height=5)\r\ndetail(height=24)\r\n";

// What the engine describes at each path of the source and of the text written from it.
std::vector<std::wstring> Described(const std::wstring& source, const std::vector<std::wstring>& paths) {
  // The result has one "path=value" entry per path, in the order asked, but a source that fails to
  // compile gives a single marker entry with the engine's message. Two failures with the same
  // message would compare equal, so callers first check that the entry at index 0 is not the
  // marker, or look for a known value.
  std::vector<std::wstring> values;
  wchar_t error[1024] = {};
  GveObject* report = GveCreateFromSyntax(source.c_str(), error, nullptr, 0);
  if (!report) return {std::wstring(L"! not compiled: ") + error};
  for (const std::wstring& path : paths) {
    // The string belongs to the caller until GveFreeString. A null answer is recorded as "(null)",
    // which keeps a path the engine does not answer apart from one whose value is empty.
    wchar_t* value = GveDescribe(report, path.c_str());
    values.push_back(path + L"=" + (value ? value : L"(null)"));
    GveFreeString(value);
  }
  GveDestroyObject(report);
  return values;
}

// One entry per line, so that a failed comparison of two results shows which path differs instead
// of two long vectors.
std::string Lines(const std::vector<std::wstring>& values) {
  std::string out;
  for (const std::wstring& value : values) out += Narrow(value) + "\n";
  return out;
}

// Both sides of the comparison are answers of the engine: one for the source as given, one for the
// text written after loading it. Attribute order, quoting and spacing may therefore differ between
// the two texts without failing the test; a lost or changed value at a listed path does fail it.
// An attribute that is not among a case's paths is not compared with the source.
TEST_F(SourceText, CompilesBackToTheSameReport) {
  // A case has a name for failure messages, the source to load, and the paths to ask in both
  // texts. A new attribute in a source needs its path added here as well, or its loss goes
  // unnoticed.
  struct Case {
    const char* what;
    std::wstring source;
    std::vector<std::wstring> paths;
  } cases[] = {
      {"texts with escapes and expressions",
       Report(0, kBands,
              L"text(band=header alignment=\"2\" text=\"say ~\"hi~\"\" x=\"3\" y=\"2\" "
              L"height=\"12\" width=\"90\" border=\"2\" color=\"255~tif(dept_id>1,255,0)\" name=t_title "
              L"font.face=\"Arial\" font.height=\"-10\" font.weight=\"700\" font.italic=\"1\" tag=\"a ~\"tag~\"\")\r\n"
              L"text(band=detail text=\"\" x=\"3\" y=\"2\" height=\"12\" width=\"40\" visible=\"1~tdept_id>2\" "
              L"name=t_empty tag=\"kept~tif(dept_id>1,'wide','narrow')\")\r\n"),
       {L"t_title.text",
        L"t_title.alignment",
        L"t_title.x",
        L"t_title.y",
        L"t_title.height",
        L"t_title.width",
        L"t_title.border",
        L"t_title.color",
        L"t_title.font.face",
        L"t_title.font.height",
        L"t_title.font.weight",
        L"t_title.font.italic",
        L"t_title.tag",
        L"t_title.band",
        L"t_empty.text",
        L"t_empty.visible",
        L"t_empty.tag",
        L"gridvale.bands",
        L"header.height",
        L"summary.height",
        L"footer.height",
        L"detail.height",
        L"gridvale.table.sort",
        L"gridvale.table.arguments",
        L"gridvale.table.update",
        L"dept_name.values",
        L"dept_id.key",
        L"dept_id.update",
        L"amount.type"}},
      {"columns with edit styles",
       Report(0, kBands,
              L"column(band=detail id=1 x=\"3\" y=\"2\" height=\"12\" width=\"40\" edit.limit=5 edit.case=upper "
              L"edit.autoselect=yes name=c_id tabsequence=10)\r\n"
              L"column(band=detail id=2 x=\"50\" y=\"2\" height=\"12\" width=\"40\" checkbox.text=\"Yes\" "
              L"checkbox.on=\"Y\" checkbox.off=\"N\" checkbox.scale=no checkbox.threed=yes name=c_name "
              L"tabsequence=20)\r\n"
              L"column(band=detail id=3 x=\"100\" y=\"2\" height=\"12\" width=\"40\" format=\"#,##0.00\" "
              L"ddlb.limit=0 ddlb.allowedit=no ddlb.case=any ddlb.sorted=yes name=c_amount tabsequence=30)\r\n"),
       {L"c_id.id", L"c_id.x", L"c_id.width", L"c_id.edit.limit", L"c_id.edit.case", L"c_id.edit.autoselect",
        L"c_id.tabsequence", L"c_id.edit.style", L"c_name.edit.style", L"c_name.checkbox.text", L"c_name.checkbox.on",
        L"c_name.checkbox.off", L"c_name.checkbox.threed", L"c_amount.format", L"c_amount.edit.style",
        L"c_amount.ddlb.sorted", L"c_amount.tabsequence"}},
      {"shapes and lines",
       Report(0, kBands,
              L"rectangle(band=header x=\"1\" y=\"1\" height=\"10\" width=\"20\" brush.hatch=\"6\" "
              L"brush.color=\"255\" pen.style=\"0\" pen.width=\"2\" pen.color=\"0\" name=r_one)\r\n"
              L"ellipse(band=footer x=\"1\" y=\"1\" height=\"4\" width=\"20\" brush.hatch=\"6\" brush.color=\"0\" "
              L"pen.style=\"0\" pen.width=\"1\" pen.color=\"0\" name=e_one)\r\n"
              L"line(band=detail x1=\"40\" y1=\"20\" x2=\"2\" y2=\"3\" pen.style=\"0\" pen.width=\"1\" "
              L"pen.color=\"0\" name=l_back)\r\n"),
       {L"r_one.x", L"r_one.height", L"r_one.brush.color", L"r_one.pen.width", L"e_one.band", L"e_one.brush.hatch",
        L"l_back.x1", L"l_back.y1", L"l_back.x2", L"l_back.y2", L"l_back.band"}},
      {"computed fields and groups",
       Report(0, kBands,
              L"group(level=1 header.height=16 trailer.height=12 by=(\"dept_id\" , \"dept_name\" ) newpage=yes)\r\n"
              L"compute(band=trailer.1 alignment=\"1\" expression=\"sum(amount for group 1)\" x=\"2\" y=\"1\" "
              L"height=\"10\" width=\"50\" format=\"#,##0\" name=c_sum)\r\n"),
       {L"gridvale.bands", L"header.1.height", L"trailer.1.height", L"c_sum.expression", L"c_sum.band", L"c_sum.format",
        L"c_sum.alignment", L"c_sum.x", L"c_sum.width"}},
      {"three header bands",
       Report(0,
              L"header[1](height=10)\r\nheader[2](height=12)\r\nheader[3](height=14)\r\nsummary(height=0)\r\n"
              L"footer(height=0)\r\ndetail(height=20)\r\n",
              L"text(band=header[2] text=\"second\" x=\"1\" y=\"1\" height=\"8\" width=\"30\" name=t_two)\r\n"),
       {L"gridvale.bands", L"t_two.band", L"t_two.y", L"header[1].height", L"header[2].height", L"header[3].height"}},
      {"a grid report",
       Report(1, kBands,
              L"text(band=header text=\"Id\" x=\"1\" y=\"1\" height=\"10\" width=\"30\" name=t_id)\r\n"
              L"column(band=detail id=1 x=\"1\" y=\"1\" height=\"10\" width=\"30\" edit.limit=0 "
              L"edit.case=any edit.autoselect=no tabsequence=10 name=c_id)\r\n"),
       {L"gridvale.processing", L"t_id.text", L"t_id.x", L"c_id.x", L"c_id.width", L"c_id.id"}},
      {"a label report",
       L"release 17;\r\ngridvale(units=1 processing=2 label.width=200 label.height=100 label.rows=3 "
       L"label.rows.spacing=5 label.columns=2 label.columns.spacing=6 label.topdown=yes label.shape=oval "
       L"label.name=\"Avery ~\"5160~\"\")\r\ndetail(height=100)\r\n" +
           std::wstring(kTable) +
           L"column(band=detail id=2 x=\"1\" y=\"1\" height=\"10\" width=\"30\" edit.limit=0 edit.case=any "
           L"edit.autoselect=no name=c_name)\r\n",
       {L"gridvale.processing", L"gridvale.label.width", L"gridvale.label.height", L"gridvale.label.rows",
        L"gridvale.label.columns", L"gridvale.label.topdown", L"gridvale.label.shape", L"gridvale.label.name",
        L"gridvale.bands", L"detail.height", L"c_name.x"}},
      {"a crosstab report",
       Report(4, kBands,
              L"text(band=header text=\"Dept\" x=\"1\" y=\"1\" height=\"10\" width=\"30\" name=t_dept)\r\n"
              L" crosstab(band = foreground crosstabonly = yes columns = \"dept_name\" rows = \"dept_id\" "
              L"values = \"sum(amount for crosstab)\" sourcenames = \"dept_id, dept_name, amount\")\r\n"),
       {L"gridvale.processing", L"gridvale.crosstab.columns", L"gridvale.crosstab.rows", L"gridvale.crosstab.values",
        L"gridvale.crosstab.sourcenames", L"t_dept.text"}},
  };
  // The cases run one after another in the same context, so each load also has to clear what the
  // previous report left, for example the label settings before the crosstab is read.
  for (const Case& c : cases) {
    const std::vector<std::wstring> expected = Described(c.source, c.paths);
    // rfind with start 0 matches at the very beginning only, so npos means "does not begin with
    // the marker". Without this stop, a mistake in the case's own source could give the same
    // marker on both sides and pass.
    ASSERT_EQ(expected[0].rfind(L"! not compiled", 0), std::wstring::npos) << c.what << "\n" << Lines(expected);
    const std::wstring written = Written(c.source);
    // Also stops on the "! not loaded" marker of Written, so the next comparison works on a real
    // report text.
    ASSERT_EQ(written.rfind(L"release 17;\r\ngridvale(", 0), 0u) << c.what << "\n" << Narrow(written);
    EXPECT_EQ(Lines(Described(written, c.paths)), Lines(expected)) << c.what << "\n" << Narrow(written);
    // A second load and write gives the same text.
    EXPECT_EQ(Written(written), written) << c.what;
  }
}

// A table whose updates call stored procedures: every column argument keeps whether it
// passes the column's original or its new value, and its direction, through a load and a
// write; the engine reads the written methods as it reads the source's.
TEST_F(SourceText, StoredProcedureArgumentsKeepTheirColumnVersions) {
  // The source uses the short spelling update.type, update.method and update.arguments. The five
  // arguments combine orig and new with in, out and inout, and the two versions are mixed within
  // the update and insert methods, so a version kept once per method instead of per argument would
  // be seen.
  const std::wstring source =
      L"release 17;\r\ngridvale(units=1 processing=0)\r\n" + std::wstring(kBands) +
      L"table(column=(type=long name=dept_id dbname=\"d.dept_id\" key=yes update=yes) column=(type=char(20) "
      L"name=dept_name dbname=\"d.dept_name\" update=yes) retrieve=\"select dept_id, dept_name from d\" "
      L"update.type=SP update.method=\"upd_dept\" update.arguments=((\"p_old\", column=(\"dept_id\", orig, in)),"
      L"(\"p_new\", column=(\"dept_name\", new, inout))) "
      L"insert.type=SP insert.method=\"ins_dept\" insert.arguments=((\"p_id\", column=(\"dept_id\", new, out)),"
      L"(\"p_was\", column=(\"dept_name\", orig, in))) "
      L"delete.type=SP delete.method=\"del_dept\" delete.arguments=((\"p_key\", column=(\"dept_id\", orig, in))))\r\n";
  const std::wstring written = Written(source);
  ASSERT_EQ(written.rfind(L"release 17;\r\ngridvale(", 0), 0u) << Narrow(written);
  // The writer uses the long spelling, update.method.arguments, and puts no blanks after the
  // commas, so these pieces differ from the source on purpose. For example, ("p_old",
  // column=("dept_id", orig, in)) is expected as ("p_old",column=("dept_id",orig,in)).
  const wchar_t* const present[] = {
      L"update.method.arguments=((\"p_old\",column=(\"dept_id\",orig,in)),(\"p_new\",column=(\"dept_name\",new,inout))"
      L")",
      L"insert.method.arguments=((\"p_id\",column=(\"dept_id\",new,out)),(\"p_was\",column=(\"dept_name\",orig,in)))",
      L"delete.method.arguments=((\"p_key\",column=(\"dept_id\",orig,in)))"};
  for (const wchar_t* text : present)
    EXPECT_NE(written.find(text), std::wstring::npos) << Narrow(text) << "\n" << Narrow(written);
  // The engine is asked for the arguments of both spellings under the same paths, which shows that
  // it takes the written long form for the same methods as the short one.
  const std::vector<std::wstring> paths = {L"gridvale.table.update.arguments", L"gridvale.table.insert.arguments",
                                           L"gridvale.table.delete.arguments"};
  const std::vector<std::wstring> expected = Described(source, paths);
  ASSERT_EQ(expected[0].rfind(L"! not compiled", 0), std::wstring::npos) << Lines(expected);
  EXPECT_EQ(Lines(Described(written, paths)), Lines(expected)) << Narrow(written);
  // The first load read the short spelling; this one reads the long spelling from the written
  // text, so the loader is exercised with both.
  EXPECT_EQ(Written(written), written);
}

// A report whose rows come from a web service keeps its update, insert and delete methods
// through a load and a write: each method's service texts (a tilde among them) and its
// arguments (an expression with quotes among them); the retrieval service stays the table's own (the methods' groups
// are not taken for it), and the engine describes the written methods as the source's.
TEST_F(SourceText, WebServiceMethodsKeepTheirServicesAndArguments) {
  // The four services have different method names, List, Save, Add~New and Drop, so a service
  // filed under the wrong method is recognised by its name. The delete service has no namespace
  // and no input parameters, and its argument is marked unused, which covers the parts that may be
  // missing.
  const std::wstring source =
      L"release 17;\r\ngridvale(units=1 processing=0)\r\n" + std::wstring(kBands) +
      L"table(column=(type=long name=id dbname=\"id\" key=yes update=yes) column=(type=char(20) name=nm "
      L"dbname=\"nm\" update=yes)\r\n"
      L" webservice=(WSDL=\"http://h/people?wsdl\" assembly=\"People.dll\" namespace=\"Acme\" "
      L"classname=\"People\" method=\"List\" inputparms=\"System.Int32:dept\" resultsetparm=1)\r\n"
      L" update.method.type=WS update.webservice=(WSDL=\"http://h/people?wsdl\" assembly=\"People.dll\" "
      L"namespace=\"Acme\" classname=\"People\" method=\"Save\" "
      L"methoddefinition=\"<method name='Save'><param name='id' type='System.Int32' dir='in'/></method>\" "
      L"inputparms=\"System.Int32:id,System.String:nm\") "
      L"update.method.arguments=((\"id\", column=(\"id\", orig, in)), (\"nm\", expression=(\"nm + ~\"!~\"\")))\r\n"
      L" insert.method.type=WS insert.webservice=(assembly=\"People.dll\" namespace=\"Acme\" classname=\"People\" "
      L"method=\"Add~~New\" inputparms=\"System.String:nm\") insert.method.arguments=((\"nm\", "
      L"column=(\"nm\", new, inout)))\r\n"
      L" delete.method.type=WS delete.webservice=(assembly=\"People.dll\" classname=\"People\" method=\"Drop\") "
      L"delete.method.arguments=((\"id\", unused)))\r\n";
  const std::wstring written = Written(source);
  ASSERT_EQ(written.rfind(L"release 17;\r\ngridvale(", 0), 0u) << Narrow(written);
  // Points into the layout of the load just made. Another Written loads a new report, so the
  // checks on these records stand before it, and the later ones go through context_.layout again.
  const GvDataDefinition* data = context_.layout->data;
  // The table's own retrieval service must still be List. The text also holds update.webservice=(
  // and its two siblings, and a reader that searched for "webservice=(" alone could pick up one of
  // those.
  ASSERT_NE(data->webService, nullptr);
  EXPECT_STREQ(data->webService->method, L"List");
  // The methods array is not in the order of the text: index 0 is the update, 1 the delete and 2
  // the insert, as the service names checked at each index show.
  ASSERT_NE(data->methods[0], nullptr);
  ASSERT_NE(data->methods[0]->webService, nullptr);
  EXPECT_EQ(data->methods[0]->kind, 3);
  EXPECT_STREQ(data->methods[0]->webService->method, L"Save");
  EXPECT_STREQ(data->methods[0]->webService->inputParameters, L"System.Int32:id,System.String:nm");
  ASSERT_NE(data->methods[2], nullptr);
  // In memory the name has one tilde: the source's "Add~~New" is an escaped "Add~New". The writer
  // has to double it again, which the list below checks as method="Add~~New".
  EXPECT_STREQ(data->methods[2]->webService->method, L"Add~New");
  for (const wchar_t* text :
       {L"update.method.type=WS update.webservice=(", L"insert.method.type=WS insert.webservice=(",
        L"delete.method.type=WS delete.webservice=(", L"method=\"Add~~New\"",
        L"update.method.arguments=((\"id\",column=(\"id\",orig,in)),(\"nm\",expression=(",
        L"insert.method.arguments=((\"nm\",column=(\"nm\",new,inout)))", L"delete.method.arguments=((\"id\",unused))"})
    EXPECT_NE(written.find(text), std::wstring::npos) << Narrow(text) << "\n" << Narrow(written);
  // The update type comes first because the checks on index 0 look at it, once for the compile
  // marker and once for its value.
  const std::vector<std::wstring> paths = {L"gridvale.table.update.type",      L"gridvale.table.insert.type",
                                           L"gridvale.table.delete.type",      L"gridvale.table.update.arguments",
                                           L"gridvale.table.insert.arguments", L"gridvale.table.delete.arguments",
                                           L"gridvale.table.webservice",       L"gridvale.table.update"};
  const std::vector<std::wstring> expected = Described(source, paths);
  ASSERT_EQ(expected[0].rfind(L"! not compiled", 0), std::wstring::npos) << Lines(expected);
  // A literal answer shows that the engine really knows this path. Otherwise the comparison below
  // might set one "(null)" against another.
  EXPECT_EQ(expected[0], L"gridvale.table.update.type=WS");
  EXPECT_EQ(Lines(Described(written, paths)), Lines(expected)) << Narrow(written);
  // A second load reads the same methods (their groups from the text the engine writes).
  EXPECT_EQ(Written(written), written);
  // These are the records of the second load, read from the writer's own text. The delete method
  // sits at index 1, and the table's service must again be List, not one of the method services.
  ASSERT_NE(context_.layout->data->methods[1], nullptr);
  ASSERT_NE(context_.layout->data->methods[1]->webService, nullptr);
  EXPECT_STREQ(context_.layout->data->methods[1]->webService->method, L"Drop");
  EXPECT_STREQ(context_.layout->data->webService->method, L"List");
}

// A text the painter holds with quotes, tildes and line ends is written so that the engine
// reads back the same text ("C:\PROGRA~1\a.bmp" keeps its "~").
TEST_F(SourceText, QuotedTextsKeepEveryCharacter) {
  // The loaded report has a single control, t_a. Its record is changed in place in the loop below,
  // so the report is loaded only once, here.
  ASSERT_EQ(Written(Report(0, kBands,
                           L"text(band=header text=\"x\" x=\"1\" y=\"1\" height=\"10\" width=\"30\" name=t_a)\r\n"))
                .rfind(L"release 17;", 0),
            0u);
  // Each text tries a different risk: a tilde inside a word, quotes next to a doubled tilde, a
  // line end of two characters, and a lone tilde. The last is the hardest: written without
  // escaping, "~" would turn the closing quote into an escaped one, and the attribute would run on
  // into the text after it.
  const wchar_t* const texts[] = {L"C:\\PROGRA~1\\a.bmp", L"say \"hi\" ~~ there", L"two\r\nlines", L"~"};
  for (const wchar_t* text : texts) {
    GvControlRecord* record = nullptr;
    // Walks the canvas until an object with a control record turns up. Objects whose user data is
    // null are passed over, and with one control in the report the record found is that of t_a.
    for (KXDrawGob* gob = kxDrawGetGobFirst(context_.canvas); gob && !record;
         gob = kxDrawGetGobNext(context_.canvas, gob))
      record = static_cast<GvControlRecord*>(kxDrawGetUserData(context_.canvas, gob));
    ASSERT_NE(record, nullptr);
    // The tag is memory of the context's pool, so the old text is given back there and the new one
    // is copied into the same pool. From the second round on, the old text is the copy made in the
    // round before.
    if (record->tag) KcPoolFree(context_.pool, record->tag);
    record->tag = KcPoolStrDup(context_.pool, text, context_.subPool);
    wchar_t* written = nullptr;
    ASSERT_GT(pgvPrepareSource(&context_, &written), 0);
    const std::wstring source = written;
    KcPoolFree(context_.pool, written);
    GveObject* report = GveCreateFromSyntax(source.c_str(), nullptr, nullptr, 0);
    ASSERT_NE(report, nullptr) << Narrow(source);
    wchar_t* tag = GveDescribe(report, L"t_a.tag");
    // A reference report, compiled from the plain source without the painter. It receives the same
    // tag through the engine's own modify request, so the expected value does not depend on the
    // writer.
    GveObject* plain = GveCreateFromSyntax(
        Report(0, kBands, L"text(band=header text=\"x\" x=\"1\" y=\"1\" height=\"10\" width=\"30\" name=t_a)\r\n")
            .c_str(),
        nullptr, nullptr, 0);
    ASSERT_NE(plain, nullptr);
    // The engine's own form of the same text, set through a modify request.
    std::wstring quoted;
    // Every quote and tilde gets a tilde in front, and line ends become ~r and ~n. For example,
    // say "hi" ~~ there turns into say ~"hi~" ~~~~ there.
    for (const wchar_t* p = text; *p; ++p) {
      if (*p == L'"' || *p == L'~') quoted += L'~';
      quoted += *p == L'\r' ? std::wstring(L"~r") : *p == L'\n' ? std::wstring(L"~n") : std::wstring(1, *p);
    }
    GveFreeString(GveModify(plain, (L"t_a.tag=\"" + quoted + L"\"").c_str()));
    wchar_t* expected = GveDescribe(plain, L"t_a.tag");
    // Both values come from GveDescribe, so whatever form it gives to quotes and tildes is the
    // same on both sides, and a difference can only come from the text that was stored.
    EXPECT_STREQ(tag, expected) << Narrow(text);
    GveFreeString(tag);
    GveFreeString(expected);
    GveDestroyObject(report);
    GveDestroyObject(plain);
  }
}

// What the written text holds and leaves out, per kind of report header and band list.
TEST_F(SourceText, HeaderBandsAndGroupsAsWritten) {
  // The least a grid report needs. It names no grid attributes, so its case shows which ones the
  // writer adds by itself (grid.lines=0) and which it leaves out (grid.columnmove and
  // selected.mouse).
  const std::wstring grid = Report(1, kBands, L"");
  // Has a detail band and no others, so the writer must not make up header, summary or footer
  // lines for it.
  const std::wstring label =
      L"release 17;\r\ngridvale(units=1 processing=2 label.width=200 label.height=100 label.shape=rectangle)\r\n"
      L"detail(height=100)\r\n" +
      std::wstring(kTable);
  // The pieces to find or to miss carry their surroundings with them: a leading line end ties a
  // section to the start of a line, and a trailing blank closes the number, so "height=5 " does
  // not match a height of 50. Keep these edges when adding pieces.
  struct Case {
    const char* what;
    std::wstring source;
    std::vector<const wchar_t*> present, absent;
  } cases[] = {
      {"one header band",
       Report(0, kBands, L""),
       {L"\r\nheader(height=20 ", L"\r\nsummary(height=10 ", L"\r\nfooter(height=5 ", L"\r\ndetail(height=24 ",
        L" processing=0 HTMLGV=no ", L"hidegrayline=no showbackcoloronxp=no "},
       {L"header[", L"grid.lines", L"rows_per_detail"}},
      {"three header bands",
       Report(0,
              L"header[1](height=10)\r\nheader[2](height=12)\r\nheader[3](height=14)\r\nsummary(height=0)\r\n"
              L"footer(height=0)\r\ndetail(height=20)\r\n",
              L""),
       {L"\r\nheader[1](height=10 ", L"\r\nheader[2](height=12 ", L"\r\nheader[3](height=14 "},
       {L"\r\nheader(height="}},
      {"a grid report", grid, {L"grid.lines=0 "}, {L"grid.columnmove", L"selected.mouse"}},
      {"a grid report without moving or mouse selection",
       L"release 17;\r\ngridvale(units=1 processing=1 grid.lines=2 grid.columnmove=no selected.mouse=no)\r\n" +
           std::wstring(kBands) + kTable,
       {L"grid.lines=2 grid.columnmove=no selected.mouse=no "},
       {}},
      {"a label report",
       label,
       {L"label.width=200 label.height=100 ", L"label.shape=rectangle ", L"\r\ndetail(height=100 "},
       {L"\r\nheader(", L"\r\nsummary(", L"\r\nfooter(", L"rows_per_detail", L"grid.lines"}},
      {"two by-names",
       Report(0, kBands, L"group(level=1 header.height=16 trailer.height=12 by=(\"dept_id\" , \"dept_name\" ))\r\n"),
       {L"group(level=1 header.height=16 trailer.height=12 by=(\"dept_id\" , \"dept_name\" ) "},
       {L"newpage"}},
      {"the table's sort", Report(0, kBands, L""), {L" sort=\"dept_id A dept_name D \" "}, {}},
      {"a crosstab report",
       Report(4, kBands,
              L" crosstab(band = foreground columns = \"dept_name\" rows = \"dept_id\" values = \"sum(amount for "
              L"crosstab)\" sourcenames = \"dept_id, dept_name\")\r\n"),
       {L" crosstab(band = foreground ", L" columns = \"dept_name\" rows = \"dept_id\" ", L"grid.lines="},
       {}},
      {"a picture without file",
       Report(0, kBands, L"bitmap(band=detail filename=\"\" x=\"1\" y=\"1\" height=\"10\" width=\"10\" name=p_a)\r\n"),
       {},
       {L"bitmap("}},
  };
  for (const Case& c : cases) {
    const std::wstring written = Written(c.source);
    ASSERT_EQ(written.rfind(L"release 17;\r\ngridvale(units=", 0), 0u) << c.what << "\n" << Narrow(written);
    // The text ends with a blank after its last section. Calling back() is valid here because the
    // check above has shown the text is not empty.
    EXPECT_EQ(written.back(), L' ') << c.what;
    for (const wchar_t* text : c.present)
      EXPECT_NE(written.find(text), std::wstring::npos) << c.what << ": " << Narrow(text) << "\n" << Narrow(written);
    // A piece listed as absent may not occur anywhere in the text, not just in the section it is
    // about, so it has to be specific enough not to match some other attribute.
    for (const wchar_t* text : c.absent)
      EXPECT_EQ(written.find(text), std::wstring::npos) << c.what << ": " << Narrow(text);
  }
}

// Controls spread over more bands than the writer keeps in mind, met in turn, each keep
// their band and place: the written source compiles back to the same bands and places.
TEST_F(SourceText, ControlsOfManyBandsKeepTheirBandsAndPlaces) {
  // The number has to stay above what the writer remembers of bands at one time, or the test no
  // longer makes it look a band up again.
  constexpr int kBandCount = 20;
  std::wstring bands;
  // Heights run from 11 to 30, all different, so a control placed by the wrong band's start would
  // get a wrong y.
  for (int b = 1; b <= kBandCount; ++b)
    bands += L"header[" + std::to_wstring(b) + L"](height=" + std::to_wstring(10 + b) + L")\r\n";
  bands += L"summary(height=0)\r\nfooter(height=0)\r\ndetail(height=20)\r\n";
  std::wstring controls;
  std::vector<std::wstring> paths;
  // Makes 41 controls: two rounds through the 20 header bands, then one in the detail band.
  // Consecutive controls are in different bands, and a band returns only after the 19 others have
  // been met. Control 0 is in header[1], 19 in header[20], 20 in header[1] again, and 40 in
  // detail.
  for (int i = 0; i < 2 * kBandCount + 1; ++i) {
    const std::wstring name = L"t_" + std::to_wstring(i);
    const std::wstring band = i == 2 * kBandCount ? L"detail" : L"header[" + std::to_wstring(i % kBandCount + 1) + L"]";
    controls += L"text(band=" + band + L" text=\"" + name + L"\" x=\"" + std::to_wstring(3 + i) + L"\" y=\"" +
                std::to_wstring(i % 7) + L"\" height=\"4\" width=\"20\" name=" + name + L")\r\n";
    // Band, x and y are asked for each control. The x is 3 + i and so belongs to one control
    // alone, which makes an exchange of two controls visible.
    for (const wchar_t* attribute : {L".band", L".x", L".y"}) paths.push_back(name + attribute);
  }
  const std::wstring source = Report(0, bands, controls);
  const std::wstring written = Written(source);
  EXPECT_NE(written.find(L"text(band=header[17] "), std::wstring::npos) << Narrow(written);
  EXPECT_EQ(Lines(Described(written, paths)), Lines(Described(source, paths)));
  // Control 36 is in band 36 % 20 + 1 = 17. This known answer also proves that the source
  // compiled, because the comparison above would accept the same failure marker on both sides.
  EXPECT_NE(Lines(Described(source, paths)).find("t_36.band=header[17]"), std::string::npos);
}

// A rich-text report: its shorter opening, the rich-text settings, the band texts (an
// empty footer ends its line), the table, one section per input field bound to a column and
// the fixed htmltable.
TEST_F(SourceText, RichTextReportSource) {
  // The source is kept minimal: it gives no units and no footer. The detail text names the fields
  // who and twice, while the column control N is declared without appearing in that text.
  const std::wstring source =
      L"release 17;\r\ngridvale(processing=7)\r\ndetail(text=\"<<who>> <<twice>>\")\r\n"
      L"table(column=(type=char(20) name=who dbname=\"who\") column=(type=long name=n dbname=\"n\") "
      L"retrieve=\"select who, n from t\")\r\n"
      L"column(band=detail id=1 name=who format=\"#,##0\" width=\"80\" lineremove=yes)\r\n"
      L"column(band=detail id=2 name=N multiline=yes)\r\n"
      L"compute(band=detail name=twice expression=\"n * 2\")\r\n";
  const std::wstring written = Written(source);
  ASSERT_EQ(written.rfind(L"release 17;\r\ngridvale(units=2 ", 0), 0u) << Narrow(written);
  // Several pieces are values the source does not have and the writer fills in: units=2 in the
  // opening, the empty footer, the "[general]" format of the computed field, and the whole
  // htmltable section. The footer piece also fixes that the table follows directly on the next
  // line.
  const wchar_t* const present[] = {
      L" processing=7 print.printername =\"",
      L"richtext.headerfooter=",
      L"\r\nfooter(text=\"\")\r\ntable(",
      L"compute(name=twice visible=\"",
      L"format=\"[general]\" expression=\"n * 2\" )\r\n",
      L"column(name=who id=1 ",
      L"htmltable(border=\"1\" cellpadding=\"0\" cellspacing=\"0\" generatecss=\"no\" nowrap=\"yes\")\r\n"};
  for (const wchar_t* text : present)
    EXPECT_NE(written.find(text), std::wstring::npos) << Narrow(text) << "\n" << Narrow(written);
  // N has a column section in the source but no <<N>> in the detail text, and no section is
  // written for it.
  EXPECT_EQ(written.find(L"column(name=N "), std::wstring::npos) << Narrow(written);
}

// The rows a report stores with it come after the table in both forms: the text form
// compiles back to the same rows, the XML document holds them escaped in its Data element;
// a report storing none writes neither.
TEST_F(SourceText, StoredRowsInBothForms) {
  // Two rows of three values in the order of the table's columns. The first text value is a<&>"b~
  // once its escapes are resolved, so it has the characters that XML must escape as well as the
  // two that the text form escapes; the last value of the second row is null.
  const std::wstring source = Report(0, kBands, L"data(1 \"a<&>~\"b~~\" 2.5 2 \"second\" null)\r\n");
  // The rows the engine reads from a source once its data is made ready.
  auto rows = [](const std::wstring& text) {
    GveObject* report = GveCreateFromSyntax(text.c_str(), nullptr, nullptr, 0);
    if (!report) return std::wstring(L"! not compiled");
    // The stored rows can be asked for only after GveInitData has succeeded. A failure there gives
    // "(null)", and a source that does not compile gives the marker above.
    wchar_t* answer = GveInitData(report) ? GveDescribe(report, L"gridvale.syntax.data") : nullptr;
    const std::wstring out = answer ? answer : L"(null)";
    GveFreeString(answer);
    GveDestroyObject(report);
    return out;
  };
  const std::wstring expected = rows(source);
  // Makes sure that real rows were read. Otherwise "(null)" or the marker on both sides would
  // satisfy the comparison further down.
  ASSERT_NE(expected.find(L"second"), std::wstring::npos) << Narrow(expected);
  const std::wstring written = Written(source);
  EXPECT_NE(written.find(L")\r\ndata("), std::wstring::npos) << Narrow(written);
  EXPECT_EQ(Narrow(rows(written)), Narrow(expected)) << Narrow(written);
  // Besides checking the text, this leaves the stored rows' report loaded in the context, and the
  // XML written next is made from that.
  EXPECT_EQ(Written(written), written);
  wchar_t* xml = nullptr;
  ASSERT_GT(pgvWriteXmlSource(&context_, &xml), 0);
  const std::wstring document = xml;
  KcPoolFree(context_.pool, xml);
  // Fixes the place of the element: on the line after the table's end tag, one tab deep.
  const size_t data = document.find(L"\t</Table>\n\t<Data>data(");
  ASSERT_NE(data, std::wstring::npos) << Narrow(document);
  // The match starts with a tab and </Table>, so its first line end is at offset 9, and offset 12
  // is already inside <Data>. Searching from there finds the end of the Data line, not the one
  // before it. The cut therefore holds both lines, and the later check for </Data> shows that the
  // element ends on the line it began.
  const std::wstring line = document.substr(data, document.find(L'\n', data + 12) - data);
  // The two kinds of escaping are stacked: the tildes of the text form stay as they are, and the
  // XML form is applied on top. So ~" becomes ~&quot; and a reader has to undo the XML part first.
  EXPECT_NE(line.find(L"a&lt;&amp;&gt;~&quot;b~~&quot;"), std::wstring::npos) << Narrow(line);
  EXPECT_NE(line.find(L"&quot;second&quot;"), std::wstring::npos) << Narrow(line);
  EXPECT_NE(line.find(L"</Data>"), std::wstring::npos) << Narrow(line);

  // Loading a report without rows must also drop the rows of the previous one, since the same
  // context is used again.
  const std::wstring none = Written(Report(0, kBands, L""));
  EXPECT_EQ(none.find(L"data("), std::wstring::npos) << Narrow(none);
  ASSERT_GT(pgvWriteXmlSource(&context_, &xml), 0);
  EXPECT_EQ(std::wstring(xml).find(L"<Data>"), std::wstring::npos);
  KcPoolFree(context_.pool, xml);
}

// Blob controls are numbered on from the table's columns in the order the painter made
// them, and the OLE controls holding data get binary indexes 1, 2, ... in canvas order.
TEST_F(SourceText, BlobNumbersAndBinaryIndexes) {
  // An ordinary report supplies the layout, the detail band and the three table columns. The blob
  // and OLE controls are then put on the canvas by hand, so nothing may be loaded between here and
  // the write.
  ASSERT_EQ(Written(Report(0, kBands, L"")).rfind(L"release 17;", 0), 0u);
  HWND canvas = context_.canvas;
  KXDrawBand* detail = context_.layout->detail;
  // Positions on the canvas are counted from its top and not from the band, so the y values below
  // are offsets added to where the detail band starts.
  const int top = kxDrawGetSectionStart(canvas, detail);
  // Makes a control record the way a test needs it: memory from the context's pool, cleared so
  // that unset texts are null and unset numbers zero, then marked visible and given its name. The
  // name check is an EXPECT because an ASSERT returns without a value, which a lambda returning a
  // record cannot do.
  auto record = [&](int kind, const wchar_t* name) {
    auto* r = static_cast<GvControlRecord*>(KcPoolAlloc(context_.pool, sizeof(GvControlRecord), context_.subPool));
    memset(r, 0, sizeof(GvControlRecord));
    r->kind = static_cast<int16_t>(kind);
    r->visible = 1;
    EXPECT_EQ(pgvRegisterControlName(&context_, r, name), 1);
    return r;
  };
  // The writer numbers blobs by this list, so the order of the appends below decides their
  // numbers: b_one is 4, b_two is 5 and b_three is 6, following the table's three columns.
  context_.tableBlobGobs = KcListCreate(context_.pool, context_.subPool);
  for (const wchar_t* name : {L"b_one", L"b_two", L"b_three"}) {
    KXDrawGob* gob = kxDrawRect(canvas, detail, record(GV_KIND_TABLEBLOB, name), nullptr, nullptr, nullptr, nullptr,
                                nullptr, 1, top + 1, 20, top + 10);
    ASSERT_NE(gob, nullptr);
    KcListAppend(context_.tableBlobGobs, gob);
  }
  // The bit 0x80 in flagByte marks an OLE control as holding data. The one without it is put
  // between the other two, so that a writer counting all OLE controls would give o_two the index 3
  // instead of 2.
  GvControlRecord* withData = record(GV_KIND_OLE, L"o_one");
  withData->flagByte = 0x80;
  GvControlRecord* without = record(GV_KIND_OLE, L"o_none");
  GvControlRecord* second = record(GV_KIND_OLE, L"o_two");
  second->flagByte = 0x80;
  // The order of drawing is the order on the canvas, and the binary indexes follow it.
  for (GvControlRecord* r : {withData, without, second})
    ASSERT_NE(kxDrawOle(canvas, detail, r, nullptr, 30, top + 1, 60, top + 10, 0), nullptr);
  wchar_t* text = nullptr;
  ASSERT_GT(pgvPrepareSource(&context_, &text), 0);
  const std::wstring written = text;
  KcPoolFree(context_.pool, text);
  // The table has three columns: the blobs are its columns 4, 5 and 6.
  EXPECT_NE(written.find(L"column=(type=blob name=b_one )\r\n column=(type=blob name=b_two )\r\n "
                         L"column=(type=blob name=b_three )\r\n "),
            std::wstring::npos)
      << Narrow(written);
  // The blank after the number keeps id=4 from matching a longer number such as id=40.
  for (const wchar_t* id : {L"id=4 ", L"id=5 ", L"id=6 "})
    EXPECT_NE(written.find(id), std::wstring::npos) << Narrow(id);
  const size_t one = written.find(L"binaryindex=1 "), two = written.find(L"binaryindex=2 ");
  EXPECT_NE(one, std::wstring::npos) << Narrow(written);
  EXPECT_NE(two, std::wstring::npos);
  EXPECT_LT(one, two);
  EXPECT_EQ(written.find(L"binaryindex=3"), std::wstring::npos);
  // Cuts out the line around a position, its line end included, so that a name can be tied to the
  // index on the same line. On the first line rfind gives npos, and npos + 1 wraps to 0, which is
  // the start of the text.
  auto lineAt = [&](size_t at) {
    const size_t start = written.rfind(L'\n', at), end = written.find(L'\n', at);
    return written.substr(start + 1, end - start);
  };
  EXPECT_NE(lineAt(one).find(L"name=o_one "), std::wstring::npos);
  EXPECT_NE(lineAt(two).find(L"name=o_two "), std::wstring::npos);
  // The test made the list, so it destroys it, and then clears the pointer so that nothing run
  // later on this context reaches the destroyed list.
  KcListDestroy(context_.tableBlobGobs);
  context_.tableBlobGobs = nullptr;
}

// Generated texts with quotes, tildes, line breaks and up to 64,000 characters in a
// control's tag and pointer: the written source always compiles back with the same texts
// the engine keeps when it is given them itself.
TEST_F(SourceText, GeneratedTextsAlwaysCompileBack) {
  const std::wstring plain =
      Report(0, kBands, L"text(band=detail text=\"x\" x=\"1\" y=\"1\" height=\"10\" width=\"30\" name=t_a)\r\n");
  ASSERT_EQ(Written(plain).rfind(L"release 17;", 0), 0u);
  GvControlRecord* record = nullptr;
  // The record is looked up once and stays valid through all rounds: the loop writes from the
  // context but does not load into it, and Described compiles a report of its own.
  for (KXDrawGob* gob = kxDrawGetGobFirst(context_.canvas); gob && !record;
       gob = kxDrawGetGobNext(context_.canvas, gob))
    record = static_cast<GvControlRecord*>(kxDrawGetUserData(context_.canvas, gob));
  ASSERT_NE(record, nullptr);
  // The seed is fixed, and the standard defines the numbers this generator gives, so a failure in
  // some round comes back on the next run.
  std::mt19937 random(56);
  // Mostly characters that mean something in the source: quote, tilde, line ends, backslash,
  // parentheses, equals sign and semicolon. The array also has the closing zero, which the "- 1"
  // in the index below leaves out; with it, a text would be cut short when copied into the pool.
  const wchar_t pieces[] = L"ab \"~\r\n'\\()=;x";
  for (int round = 0; round < 12; ++round) {
    // Rounds 0 to 10 have lengths from 0 to 299, so an empty text is possible, and round 11 has
    // exactly 64,000 characters.
    const size_t length = round == 11 ? 64000 : random() % 300;
    std::wstring text;
    for (size_t i = 0; i < length; ++i) text += pieces[random() % (sizeof pieces / sizeof pieces[0] - 1)];
    // Each field gets its own copy of the text, because each is freed by itself in the next round;
    // one shared copy would be freed twice.
    for (wchar_t** field : {&record->tag, &record->pointer}) {
      if (*field) KcPoolFree(context_.pool, *field);
      *field = KcPoolStrDup(context_.pool, text.c_str(), context_.subPool);
    }
    wchar_t* written = nullptr;
    ASSERT_GT(pgvPrepareSource(&context_, &written), 0);
    const std::wstring source = written;
    KcPoolFree(context_.pool, written);
    const std::vector<std::wstring> paths = {L"t_a.tag", L"t_a.pointer"};
    const std::vector<std::wstring> got = Described(source, paths);
    ASSERT_EQ(got[0].rfind(L"! not compiled", 0), std::wstring::npos) << round << " " << Narrow(got[0]);
    // The engine's own form of the same texts, set through a modify request.
    std::wstring quoted;
    // The same escaping as in the test of quoted texts: a"b~ becomes a~"b~~, and a carriage return
    // and line feed become ~r~n.
    for (wchar_t c : text) {
      if (c == L'"' || c == L'~') quoted += L'~';
      quoted += c == L'\r' ? std::wstring(L"~r") : c == L'\n' ? std::wstring(L"~n") : std::wstring(1, c);
    }
    GveObject* given = GveCreateFromSyntax(plain.c_str(), nullptr, nullptr, 0);
    ASSERT_NE(given, nullptr);
    // Both attributes are set in one request, so an error in the escaping of the tag would also
    // spoil the pointer that follows it.
    GveFreeString(GveModify(given, (L"t_a.tag=\"" + quoted + L"\" t_a.pointer=\"" + quoted + L"\"").c_str()));
    for (size_t i = 0; i < paths.size(); ++i) {
      wchar_t* expected = GveDescribe(given, paths[i].c_str());
      // The entries of Described begin with the path, so the expected side is built in the same
      // form, with "(null)" for a missing answer.
      EXPECT_EQ(got[i], paths[i] + L"=" + (expected ? expected : L"(null)")) << round;
      GveFreeString(expected);
    }
    GveDestroyObject(given);
  }
}

// Generated reports whose texts hold quotes, tildes, line breaks and TABs in values lists are
// loaded into the painter and written: the engine compiles the written source to the same
// texts, and a second load and write gives the same source.
TEST_F(SourceText, GeneratedReportsSurviveLoadAndWrite) {
  std::mt19937 random(5603);
  const wchar_t pieces[] = L"ab \"~\r\n'\\()=;x/";
  // The lambda draws from the shared generator, so adding, removing or moving a call changes the
  // texts of all calls after it.
  auto generated = [&](size_t length) {
    std::wstring text;
    for (size_t i = 0; i < length; ++i) text += pieces[random() % (sizeof pieces / sizeof pieces[0] - 1)];
    return text;
  };
  // The source form of a text: every quote and tilde escaped, line ends as ~r and ~n.
  auto quoted = [](const std::wstring& text) {
    std::wstring out;
    for (wchar_t c : text) {
      if (c == L'"' || c == L'~') out += L'~';
      out += c == L'\r' ? std::wstring(L"~r") : c == L'\n' ? std::wstring(L"~n") : std::wstring(1, c);
    }
    return out;
  };
  // dept_name.values is asked as well, since its TABs and doubled slashes have to survive the same
  // way as the plain texts.
  const std::vector<std::wstring> paths = {L"t_a.text", L"t_a.tag", L"t_b.text", L"c_name.tag", L"dept_name.values"};
  for (int round = 0; round < 10; ++round) {
    // The last round uses 64,000 characters for the text and tag of t_a. The other two texts are
    // shortened by a remainder, and 64000 % 40 and 64000 % 50 are both 0, so in that round t_b has
    // just its path and the tag of c_name is empty.
    const size_t length = round == 9 ? 64000 : random() % 200;
    // A values list of display/data pairs, each "/" inside an entry doubled.
    std::wstring values;
    // Three entries, each a display text, a TAB, a data text and a closing "/". Neither part is
    // empty: lengths are 1 to 8 and 1 to 4. For the display text a/b and the data x the entry is
    // a//b, TAB, x/. Undoubled, the slash in a/b would end the entry early.
    for (int i = 0; i < 3; ++i) {
      std::wstring display = generated(1 + random() % 8), data = generated(1 + random() % 4);
      for (std::wstring* part : {&display, &data}) {
        std::wstring doubled;
        for (wchar_t c : *part) doubled += c == L'/' ? std::wstring(L"//") : std::wstring(1, c);
        *part = doubled;
      }
      values += display + L"\t" + data + L"/";
    }
    std::wstring table = kTable;
    // 15 is the length of values="Yes/No": 7 for the name and equals sign, 8 for the quoted text.
    // If that piece of kTable is changed, find gives npos and replace throws, so both places have
    // to be changed together. The list is escaped after its slashes are doubled, as the two rules
    // are independent.
    table.replace(table.find(L"values=\"Yes/No\""), 15, L"values=\"" + quoted(values) + L"\"");
    // The path in t_b is written with its tilde already doubled, because it is part of the source
    // itself; the generated pieces go through quoted instead.
    const std::wstring source =
        L"release 17;\r\ngridvale(units=1 processing=0)\r\n" + std::wstring(kBands) + table +
        L"text(band=header text=\"" + quoted(generated(length)) +
        L"\" x=\"1\" y=\"1\" height=\"10\" width=\"30\" "
        L"name=t_a tag=\"" +
        quoted(generated(length)) +
        L"\")\r\n"
        L"text(band=header text=\"C:\\PROGRA~~1\\" +
        quoted(generated(length % 40)) +
        L"\" x=\"40\" y=\"1\" "
        L"height=\"10\" width=\"30\" name=t_b)\r\n"
        L"column(band=detail id=2 x=\"1\" y=\"1\" height=\"10\" width=\"30\" name=c_name tag=\"" +
        quoted(generated(length % 50)) + L"\" ddlb.limit=0 ddlb.allowedit=no)\r\n";
    const std::vector<std::wstring> expected = Described(source, paths);
    ASSERT_EQ(expected[0].rfind(L"! not compiled", 0), std::wstring::npos) << round << " " << Narrow(expected[0]);
    const std::wstring written = Written(source);
    // Catches a failed load before the two comparisons below, whose messages give just the round
    // because the texts can be very long.
    ASSERT_EQ(written.rfind(L"release 17;", 0), 0u) << round;
    EXPECT_EQ(Lines(Described(written, paths)), Lines(expected)) << round;
    EXPECT_EQ(Written(written), written) << round;
  }
}

}  // namespace

// A band sized on the canvas moves the controls below it on the page: the written source
// keeps each control's y within its band.
TEST_F(SourceText, BandResizeKeepsTheControlsY) {
  const std::wstring source =
      Report(0, kBands,
             L"text(band=header text=\"t\" x=\"1\" y=\"3\" height=\"10\" width=\"30\" name=t_a)\r\n"
             L"column(band=detail id=1 x=\"1\" y=\"4\" height=\"10\" width=\"30\" name=c_name)\r\n"
             L"line(band=summary x1=\"1\" y1=\"2\" x2=\"40\" y2=\"6\" name=l_a)\r\n");
  // Loaded directly and not through Written, because the band has to be resized between the load
  // and the write.
  ASSERT_EQ(pgvReloadReport(&context_, source.c_str(), GV_RELOAD_SYNTAX), 0);
  // The first section is the header. The last argument is the change in height and not the new
  // height: 20 + 30 gives the 50 expected below.
  ASSERT_EQ(kxDrawSectionSize(context_.canvas, kxDrawGetSectionFirst(context_.canvas), 30), 1);
  wchar_t* text = nullptr;
  pgvPrepareSource(&context_, &text);
  const std::wstring written = text ? text : L"";
  if (text) KcPoolFree(context_.pool, text);
  // The expected values are literals because the source no longer describes this report: its
  // header is now 50 high. The detail and summary controls have moved 30 down on the canvas, and
  // so have their bands, so y, y1 and y2 stay the same when counted from the band. A writer using
  // old band starts would be off by 30, for example c_name.y=34.
  EXPECT_EQ(Lines(Described(written, {L"gridvale.header.height", L"t_a.y", L"c_name.y", L"l_a.y1", L"l_a.y2"})),
            "gridvale.header.height=50\nt_a.y=3\nc_name.y=4\nl_a.y1=2\nl_a.y2=6\n");
}

// A graph's text parts are written as the graph holds them: the alignment codes swapped,
// family and pitch taken from their halves of one byte, a character height in points, the
// display format and expression only when the part has them; an attribute the report leaves
// out only where it changed since the load. The engine compiles the text back to the same
// attributes, and a second round writes the same text again.
TEST_F(SourceText, GraphTextPartsAsTheGraphHoldsThem) {
  // The source sets only a few of the text attributes, among them a title format. The later checks
  // can thus tell attributes that were given from those that were merely changed through the
  // graph.
  const std::wstring source =
      Report(0, L"header(height=120)\r\nsummary(height=0)\r\nfooter(height=0)\r\ndetail(height=20)\r\n",
             L"graph(band=header x=\"1\" y=\"1\" height=\"100\" width=\"160\" name=gr_one graphtype=\"7\" "
             L"title=\"Sales\" title.dispattr.format=\"[general]\" title.dispattr.alignment=\"0\" "
             L"title.dispattr.font.family=\"1\" legend.dispattr.font.pitch=\"1\")\r\n");
  ASSERT_EQ(pgvReloadReport(&context_, source.c_str(), GV_RELOAD_SYNTAX), 0);
  KXDrawGob* gob = kxDrawGetGobFirst(context_.canvas);
  ASSERT_NE(gob, nullptr);
  // The handle leads to the graph that the canvas control holds. Changes made through it reach the
  // writer without a new load.
  void* graph = kxDrawGraphGetHandle(context_.canvas, gob);
  ASSERT_NE(graph, nullptr);
  struct Part {
    // The graph's number for the text part. As the expected texts show, 1 is the title, 8 the
    // legend and 7 the values.
    int part;
    // The code as the graph holds it. Written out, 1 and 2 change places and 0 stays: the title's
    // 1 is expected as "2", the legend's 2 as "1".
    int alignment;
    // The high half is the family and the low half the pitch, as in a GDI LOGFONT. 0x22 is written
    // as family 2 and pitch 2, 0x11 as 1 and 1. The halves of 0x63 are 6 and 3, neither of which
    // GDI defines, and both are written as 0.
    BYTE pitchAndFamily;
    // A negative value is a character height in pixels, as GDI uses it. It is written in points,
    // which depends on the resolution of the screen.
    LONG height;
    // Null and an empty text stand for having no format; the title uses the empty one and the
    // values part null.
    const wchar_t* format;
    const wchar_t* expression;
  } parts[] = {{1, 1, 0x22, -13, L"", L"'Total ' + string(dept_id)"},
               {8, 2, 0x63, -26, L"#,##0", nullptr},
               {7, 0, 0x11, -13, nullptr, L"string(amount)"}};
  for (const Part& p : parts) {
    // The attributes are read first and then written back with a few of them replaced, so the ones
    // this test does not name keep what the load gave them.
    GveGraphTextRecord record{};
    ASSERT_EQ(GveGraphGetTextAttributes(graph, p.part, &record), 0);
    record.alignment = p.alignment;
    record.font.lfPitchAndFamily = p.pitchAndFamily;
    record.font.lfHeight = p.height;
    record.autoSize = 0;
    record.format = p.format;
    record.expression = p.expression;
    ASSERT_EQ(GveGraphSetTextAttributes(graph, p.part, &record), 0);
  }
  wchar_t* text = nullptr;
  ASSERT_GT(pgvPrepareSource(&context_, &text), 0);
  const std::wstring written = text;
  KcPoolFree(context_.pool, text);
  // The expected points are worked out from the resolution of the view window, since a fixed
  // number would hold on some screens only. At 96 pixels per inch, -13 pixels are -13 * 72 / 96 =
  // -9.75, rounded to -10; at 120 they are -7.8, rounded to -8. Without a device context 96 is
  // assumed.
  HDC dc = GetDC(context_.viewWindow);
  const int perInch = dc ? GetDeviceCaps(dc, LOGPIXELSY) : 96;
  if (dc) ReleaseDC(context_.viewWindow, dc);
  const std::wstring points13 = std::to_wstring(MulDiv(-13, 72, perInch > 0 ? perInch : 96));
  const std::wstring points26 = std::to_wstring(MulDiv(-26, 72, perInch > 0 ? perInch : 96));
  // The blanks at both ends keep a piece from matching inside a longer attribute name or value.
  const std::wstring present[] = {L" title.dispattr.alignment=\"2\" ",
                                  L" title.dispattr.font.family=\"2\" ",
                                  L" title.dispattr.font.pitch=\"2\" ",
                                  L" title.dispattr.font.height=\"" + points13 + L"\" ",
                                  L" title.dispattr.displayexpression=\"'Total ' + string(dept_id)\" ",
                                  L" legend.dispattr.alignment=\"1\" ",
                                  L" legend.dispattr.font.family=\"0\" ",
                                  L" legend.dispattr.font.pitch=\"0\" ",
                                  L" legend.dispattr.font.height=\"" + points26 + L"\" ",
                                  L" legend.dispattr.format=\"#,##0\" ",
                                  L" values.dispattr.alignment=\"0\" ",
                                  L" values.dispattr.font.family=\"1\" ",
                                  L" values.dispattr.font.pitch=\"1\" ",
                                  L" values.dispattr.displayexpression=\"string(amount)\" "};
  for (const std::wstring& piece : present)
    EXPECT_NE(written.find(piece), std::wstring::npos) << Narrow(piece) << "\n" << Narrow(written);
  // An empty format is not written; the pie labels, neither given nor changed, not at all.
  EXPECT_EQ(written.find(L"title.dispattr.format="), std::wstring::npos) << Narrow(written);
  EXPECT_EQ(written.find(L"pie.dispattr."), std::wstring::npos) << Narrow(written);
  // The engine compiles the text, and a second load writes the same text.
  wchar_t error[512] = L"";
  GveObject* built = GveCreateFromSyntax(written.c_str(), error, nullptr, 0);
  ASSERT_NE(built, nullptr) << Narrow(error);
  // Literal answers, one from each changed part. The alignment is the code of the source form, 2,
  // and not the 1 that the graph was given.
  const struct {
    const wchar_t* request;
    std::wstring answer;
  } described[] = {{L"gr_one.title.dispattr.alignment", L"2"},
                   {L"gr_one.legend.dispattr.format", L"#,##0"},
                   {L"gr_one.values.dispattr.displayexpression", L"string(amount)"}};
  for (const auto& d : described) {
    wchar_t* answer = GveDescribe(built, d.request);
    EXPECT_EQ(std::wstring(answer ? answer : L"(null)"), d.answer) << Narrow(d.request);
    GveFreeString(answer);
  }
  GveDestroyObject(built);
  // Read back, the title's format stays left out (the engine keeps its own); from then on the
  // text stays.
  const std::wstring again = Written(written);
  EXPECT_EQ(again.find(L"title.dispattr.format="), std::wstring::npos) << Narrow(again);
  // The third text is compared with the second and not with the first, because the first was
  // written after changes made by hand, while the later two both come from loading a written
  // source.
  EXPECT_EQ(Narrow(Written(again)), Narrow(again));
}
