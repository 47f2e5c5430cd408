// kx_add_test: DATABASE
// The presentation styles of reports generated from a SELECT: every style compiles and
// retrieves the rows of the SELECT from SQLite and PostgreSQL; the group style sorts
// and groups on its column; the tree clause; the catalogue's check-box edit style; the
// attribute texts of generated objects and text measuring in real fonts.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/instance.h"
#include "kxcommon/kc_db.h"
#include "kxcommon/kc_pool.h"
#include "kxsupport/utf8.h"
#include "model/generate/object_template.h"
#include "model/generate/syntax_generator.h"
#include "model/gridvale.h"
#include "rowdata/tests/retrieve_fixture.h"

namespace {

using kxsupport::Narrow;
using retrievetest::Database;

// A connection of the test's own on which the generator describes SELECTs.
class Connection {
 public:
  // The constructor reports nothing itself: a failed init leaves t_ null or with an error code,
  // and then no connect is tried. Callers have to ask Ok() before they generate.
  explicit Connection(const Database& db) {
    pool_ = KcPoolCreate(0);
    // The ODBC connect string travels inside the parameter text, so it goes through Quoted first;
    // its own separators would otherwise be read as part of the parameters.
    const std::wstring params = L"ConnectString=" + retrievetest::Quoted(db.connectString);
    KcDbTransInit(pool_, L"ODBC", L"", db.user.c_str(), db.password.c_str(), params.c_str(), 0, &t_);
    if (t_ && t_->errorCode == 0) KcDbConnect(t_, L"", L"", L"", 0);
  }
  // The transaction was created from pool_, so it is freed before the pool is destroyed.
  ~Connection() {
    if (t_) KcDbTransFree(t_);
    KcPoolDestroy(pool_);
  }
  // Copying is ruled out because two owners would free the same transaction and pool twice.
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  // All three conditions are needed: an object from the init, no error from init or connect, and a
  // session that is really connected.
  bool Ok() const { return t_ && t_->errorCode == 0 && t_->connected; }
  // The generated source, or "!" and the message.
  std::wstring Generate(const std::wstring& presentation, const std::wstring& select) {
    GVSyntaxError error{};
    // The generated text belongs to pool_. It is copied into a wstring and given back at once, so
    // the caller's string outlives the connection. On null the message comes from error, and the
    // leading "!" lets it travel as an ordinary string that shows up in failure output.
    wchar_t* text = gvSyntaxFromSQL(pool_, 0, t_, select.c_str(), nullptr, presentation.c_str(), &error);
    if (!text) return L"!" + std::wstring(error.text);
    std::wstring out(text);
    KcPoolFree(pool_, text);
    return out;
  }

 private:
  // Both members start null, so the destructor can test t_ even when the init delivered no
  // transaction.
  KCPOOL pool_ = nullptr;
  KcDbTransaction* t_ = nullptr;
};

// The fixture behind the database tests. The parameter names the database; SetUp gives a test its
// own st_emp table of three rows, and Build carries a presentation through generation and
// compilation to a connected report on which the test then calls Retrieve.
class Styles : public ::testing::TestWithParam<std::wstring> {
 protected:
  void SetUp() override {
    std::string reason;
    // An empty result means the database cannot be used here, with the cause in reason. Skipping
    // in SetUp keeps the test body from running, which is why Build and the tests dereference db_
    // without a check.
    db_ = retrievetest::TestDatabase(GetParam(), L"kx_styles_", &path_, &reason);
    if (!db_) GTEST_SKIP() << reason;
    // The departments run Sales, Admin, Sales in id order, so a report sorted on dept visibly
    // differs from the order of the SELECT. The last value, active, feeds the check-box test.
    const wchar_t* rows[] = {L"INSERT INTO st_emp VALUES (1, 'Ann', 'Sales', 10.5, 1)",
                             L"INSERT INTO st_emp VALUES (2, 'Bob', 'Admin', 20.25, 0)",
                             L"INSERT INTO st_emp VALUES (3, 'Cy', 'Sales', 30, 1)"};
    // A fatal failure here also stops the test body, so no test runs against a missing or
    // half-filled table.
    ASSERT_TRUE(retrievetest::MakeTable(*db_, L"st_emp",
                                        L"CREATE TABLE st_emp (id integer PRIMARY KEY, emp_name varchar(20), "
                                        L"dept varchar(10), pay numeric(8,2), active integer)",
                                        rows));
  }
  // Generates, compiles and retrieves; the report or null with the reason recorded.
  std::unique_ptr<retrievetest::RetrieveHost> Build(const std::wstring& presentation, const std::wstring& select,
                                                    std::wstring* source) {
    // This connection serves the generator and closes when Build returns. The report retrieves
    // over the connection made by host->Connect, so it does not depend on this one.
    Connection connection(*db_);
    // EXPECT is used because ASSERT macros return void and cannot stand in a function that returns
    // a value. If the connection failed, generation and compilation still run and report their own
    // errors.
    EXPECT_TRUE(connection.Ok());
    *source = connection.Generate(presentation, select);
    // The source is handed out before compiling, so a caller can print it even when Build returns
    // null.
    auto host = std::make_unique<retrievetest::RetrieveHost>();
    std::string error;
    // Open compiles the generated source. A text starting with "!" is no report source, so a
    // generator message ends up in this branch and is printed with the compile error.
    if (!host->Open(*source, &error)) {
      ADD_FAILURE() << Narrow(presentation) << ": " << error << "\n" << Narrow(*source);
      return nullptr;
    }
    // Connecting comes after a successful Open. No rows are fetched here: a test must call
    // Retrieve before it reads any Text.
    host->Connect(*db_);
    return host;
  }
  // Set for the whole test body once SetUp has passed without skipping.
  std::optional<Database> db_;
  std::wstring path_;
};

// The numbers in group(n) count these columns from 1: 1 is id, 2 emp_name, 3 dept and 4 pay.
// Changing the order of this list changes what group(3) means in the tests below.
const wchar_t kSelect[] = L"SELECT id, emp_name, dept, pay FROM st_emp ORDER BY id";

TEST_P(Styles, EveryStyleCompilesAndRetrievesTheRowsOfTheSelect) {
  // Graph and OLE sections compile once those object kinds are built: their text is
  // checked below.
  const wchar_t* styles[] = {L"style(type=tabular)",       L"style(type=grid)",
                             L"style(type=query)",         L"style(type=form)",
                             L"style(type=label)",         L"style(type=nested)",
                             L"style(type=crosstab)",      L"style(type=group) group(1)",
                             L"style(type=tree) group(3)", L"style(type=gridtree) group(3)"};
  // A style that fails is recorded and the loop goes on, so one run shows the state of all ten
  // presentations.
  for (const wchar_t* presentation : styles) {
    std::wstring source;
    auto host = Build(presentation, kSelect, &source);
    if (!host) continue;
    // Retrieve answers the number of rows. With any other result than 3 the row comparison is
    // skipped, since it reads rows 1 to 3 unconditionally.
    const int32_t rows = host->Retrieve();
    EXPECT_EQ(rows, 3) << Narrow(presentation) << " " << Narrow(host->Message()) << "\n" << Narrow(source);
    if (rows != 3) continue;
    // The rows of the SELECT, whatever order the style sorts them in.
    std::vector<std::string> seen;
    // Rows and columns count from 1. A row becomes a string such as "1|Ann|Sales"; pay, column 4,
    // is not compared.
    for (int32_t row = 1; row <= 3; ++row)
      seen.push_back(Narrow(host->Text(row, 1) + L"|" + host->Text(row, 2) + L"|" + host->Text(row, 3)));
    // The strings begin with a one-digit id, so sorting them restores id order. For group(3) the
    // report may hold Bob first, and the comparison still passes.
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, (std::vector<std::string>{"1|Ann|Sales", "2|Bob|Admin", "3|Cy|Sales"})) << Narrow(presentation);
  }
}

// Checks the group style twice: first as text, for the clauses the generator must write, then on
// the retrieved rows, for the order those clauses bring about.
TEST_P(Styles, GroupStyleSortsAndGroupsOnItsColumn) {
  std::wstring source;
  auto host = Build(L"style(type=group) group(3)", kSelect, &source);
  ASSERT_TRUE(host);
  // group(3) picks the third column of the SELECT, so the single group level must be written with
  // dept as its key.
  EXPECT_NE(source.find(L"group(level=1 "), std::wstring::npos) << Narrow(source);
  EXPECT_NE(source.find(L"by=( \"dept\"))"), std::wstring::npos) << Narrow(source);
  // The grouping column moves out of the detail band into the header of group 1.
  EXPECT_NE(source.find(L"column(band=header.1 "), std::wstring::npos);
  // The numeric column pay is totalled twice, per group and over the whole report. The expressions
  // are compared as exact text.
  EXPECT_NE(source.find(L"expression=\"sum(pay for group 1)\""), std::wstring::npos) << Narrow(source);
  EXPECT_NE(source.find(L"expression=\"sum(pay for all)\""), std::wstring::npos);
  EXPECT_NE(source.find(L"format='[shortdate]' expression=\"today()\""), std::wstring::npos);
  // Retrieve has to run before the rows are read, and its failure is fatal because the Text checks
  // below need all three rows.
  ASSERT_EQ(host->Retrieve(), 3) << Narrow(host->Message());
  // Sorted on the group column: Admin before both Sales rows.
  EXPECT_EQ(Narrow(host->Text(1, 3)), "Admin");
  // Both Sales rows follow Admin, although the SELECT orders by id and would deliver Sales, Admin,
  // Sales.
  EXPECT_EQ(Narrow(host->Text(2, 3)), "Sales");
  EXPECT_EQ(Narrow(host->Text(3, 3)), "Sales");
  // Comparing the position with 0 demands that the sort text starts with dept; other text may
  // follow it.
  EXPECT_EQ(Narrow(host->Describe(L"gridvale.table.sort")).find("dept"), 0u);
}

// The tree clause is compared as text around its indent value, which is left open, and one of its
// properties is then read back from the compiled report.
TEST_P(Styles, TreeClauseTextAndGroupColumnsInTheGroupHeader) {
  std::wstring source;
  auto host = Build(L"style(type=tree) group(3)", kSelect, &source);
  ASSERT_TRUE(host);
  const std::wstring indent = std::to_wstring(host->instance ? 0 : 0);
  // The search stops just after "indent=", so the number itself is not pinned down. The position
  // is kept for the check of the rest of the clause.
  const size_t at = source.find(
      L"\r\ntree(type=1 showconnectlines=yes showleafnodeconnectLines=yes "
      L"showtreenodeicon=no indent=");
  ASSERT_NE(at, std::wstring::npos) << Narrow(source);
  // Searching from at rather than from the start keeps an earlier match from standing in for the
  // end of the tree clause.
  EXPECT_NE(source.find(L"  defaultexpandtolevel=1 StateIconAlignMode=0 )\r\n", at), std::wstring::npos);
  EXPECT_NE(source.find(L"column(band=header.1 "), std::wstring::npos);
  // The value written as defaultexpandtolevel=1 must survive compiling, not merely appear in the
  // text.
  EXPECT_EQ(Narrow(host->Describe(L"gridvale.tree.defaultexpandtolevel")), "1");
}

// A form names the column after its database column and the label after the column plus "_t", so
// both can be addressed through Describe.
TEST_P(Styles, FormLabelsAndColumnsCarryNames) {
  std::wstring source;
  auto host = Build(L"style(type=form)", kSelect, &source);
  ASSERT_TRUE(host);
  // The label is made from the column name: emp_name becomes "Emp Name:", with the underscore as a
  // blank, capitals at the word starts and a colon at the end.
  EXPECT_NE(source.find(L"text(band=detail text=\"Emp Name:\""), std::wstring::npos) << Narrow(source);
  EXPECT_EQ(Narrow(host->Describe(L"emp_name.band")), "detail");
  EXPECT_EQ(Narrow(host->Describe(L"emp_name_t.text")), "Emp Name:");
}

// Graph and OLE presentations are checked purely as generated text; no report is opened and
// nothing is retrieved, so the generator's connection is all that is needed.
TEST_P(Styles, GraphAndOleObjectsSitInTheBackgroundAtOneByOne) {
  Connection connection(*db_);
  ASSERT_TRUE(connection.Ok());
  const std::wstring graph = connection.Generate(L"style(type=graph)", kSelect);
  // The object follows detail(height=0) with no line break between them, and the blanks inside the
  // text count too, such as the two after name=gr_1. Any change of spacing in the generator shows
  // up here.
  EXPECT_NE(graph.find(L"\r\ndetail(height=0)graph(band=background x='1' y='1' height='1' width='1' graphtype='7' "
                       L"perspective='2' rotation='-20' color='0' backcolor='16777215' shadecolor='8355711' range= 0 "
                       L"border='3' overlappercent='0' spacing='100' plotnulldata='0' elevation='20' depth='100' "
                       L"name=gr_1  resizeable=0 moveable=0 sizetodisplay=1  category='' values='' title='Title'"),
            std::wstring::npos)
      << Narrow(graph);
  EXPECT_NE(graph.find(L" values.labeldispattr.font.escapement='900'"), std::wstring::npos);
  EXPECT_NE(graph.find(L" category.label='(None)'"), std::wstring::npos);
  // The graph object must be closed before the next section starts on a line of its own.
  EXPECT_NE(graph.find(L" )\r\nhtmltable("), std::wstring::npos) << Narrow(graph);
  const std::wstring ole = connection.Generate(L"style(type=ole)", kSelect);
  EXPECT_NE(ole.find(L"\r\ndetail(height=0)ole(band=background x='1' y='1' height='1' width='1' sizetodisplay=1)"),
            std::wstring::npos)
      << Narrow(ole);
}

// Fills the catalogue tables and checks what the generator takes from them: the label for a form,
// the heading for a grid, and the edit style, whose form depends on the presentation.
TEST_P(Styles, CatalogueLabelsAndCheckBoxEditStyleAppear) {
  // A separate connection that runs plain SQL; the generator and the report open theirs later, in
  // Build, when the catalogue rows are in place.
  retrievetest::DirectConnection direct(*db_);
  ASSERT_TRUE(direct.Ok()) << direct.Message();
  // The drops come first so that tables left by an earlier run cannot make the CREATE statements
  // fail or add rows. The stored names differ in case from the SELECT and from each other (ST_EMP
  // and st_emp, Yes_No and yes_no), so the lookups must ignore case.
  for (const wchar_t* sql :
       {L"DROP TABLE IF EXISTS kx_catalog_columns", L"DROP TABLE IF EXISTS kx_catalog_editstyles",
        L"CREATE TABLE kx_catalog_columns (table_name VARCHAR(64), column_name VARCHAR(64), label VARCHAR(64), "
        L"heading VARCHAR(64), format VARCHAR(64), edit_style VARCHAR(64))",
        L"CREATE TABLE kx_catalog_editstyles (name VARCHAR(64), option_word INTEGER, value_text VARCHAR(64), "
        L"format VARCHAR(64), limit_value INTEGER)",
        L"INSERT INTO kx_catalog_columns VALUES ('ST_EMP', 'Active', 'Is active', 'Active?', NULL, 'yes_no')",
        L"INSERT INTO kx_catalog_editstyles VALUES ('Yes_No', 4, 'Yes\tY/N', NULL, 0)"})
    ASSERT_TRUE(direct.Run(sql)) << direct.Message() << " " << Narrow(sql);
  const wchar_t select[] = L"SELECT id, active FROM st_emp ORDER BY id";
  // Both presentations use the same column and edit style but different captions, which the choice
  // of expected text below reflects.
  for (const wchar_t* presentation : {L"style(type=grid)", L"style(type=form)"}) {
    std::wstring source;
    auto host = Build(presentation, select, &source);
    ASSERT_TRUE(host);
    // The value text 'Yes\tY/N' is taken apart here: the part before the tab is the caption, and
    // the slash separates the on value Y from the off value N. The style name appears as the
    // column row spells it, yes_no, not as Yes_No.
    EXPECT_NE(source.find(L"edit.name=\"yes_no\" checkbox.text=\"Yes\" checkbox.on=\"Y\" checkbox.off=\"N\" "
                          L"checkbox.scale=no checkbox.3d=no "),
              std::wstring::npos)
        << Narrow(source);
    // A column that names an edit style gets no edit flags of its own.
    const size_t active = source.find(L"edit.name=");
    ASSERT_NE(active, std::wstring::npos);
    // Cuts out the one column object that names the edit style: back to the nearest "column(" and
    // forward to the end of its line. The id column does have edit flags of its own, so searching
    // the whole source would prove nothing.
    const size_t start = source.rfind(L"column(", active);
    const std::wstring object = source.substr(start, source.find(L"\r\n", active) - start);
    EXPECT_EQ(object.find(L" edit.autoselect="), std::wstring::npos) << Narrow(object);
    // The form shows the catalogue's label, "Is active"; the grid shows its heading, "Active?".
    EXPECT_NE(
        source.find(std::wstring(presentation) == L"style(type=form)" ? L"text=\"Is active\"" : L"text=\"Active?\""),
        std::wstring::npos)
        << Narrow(source);
    EXPECT_EQ(host->Retrieve(), 3) << Narrow(host->Message());
  }
  std::wstring source;
  // The query style turns the same edit style into ddlb attributes instead of checkbox ones, while
  // edit.name stays yes_no.
  auto query = Build(L"style(type=query)", select, &source);
  ASSERT_TRUE(query);
  EXPECT_NE(source.find(L"edit.name=\"yes_no\" ddlb.limit=0 ddlb.allowedit=yes ddlb.case=any ddlb.autohscroll=yes "),
            std::wstring::npos)
      << Narrow(source);
}

// Compares the look of the columns with one another, then with that of the computed fields and
// headings, all in one generated group report.
TEST_P(Styles, ColumnAttributeTextIsBuiltOnceAndComputedFieldsAreBold) {
  Connection connection(*db_);
  ASSERT_TRUE(connection.Ok());
  const std::wstring text = connection.Generate(L"style(type=group) group(3)", kSelect);
  // Every column object carries the same attribute text.
  std::vector<std::wstring> looks;
  // Visits the column objects in turn; starting the next search at at + 1 is what moves the loop
  // past the current match.
  for (size_t at = text.find(L"\r\ncolumn("); at != std::wstring::npos; at = text.find(L"\r\ncolumn(", at + 1)) {
    // The slice runs from the font attributes up to tooltip.isbubble, leaving out the position and
    // name, which rightly differ between columns.
    const size_t from = text.find(L"font.face=", at), to = text.find(L"tooltip.isbubble", at);
    ASSERT_NE(from, std::wstring::npos);
    looks.push_back(text.substr(from, to - from));
  }
  // Four columns in kSelect give four column objects. The count also guards the use of looks[0]
  // below, which an empty list would not allow.
  ASSERT_EQ(looks.size(), 4u);
  for (const std::wstring& look : looks) EXPECT_EQ(look, looks[0]);
  EXPECT_NE(looks[0].find(L"font.weight=\"400\""), std::wstring::npos) << Narrow(looks[0]);
  EXPECT_NE(looks[0].find(L"tooltip.delay.visible=\"32000\" "), std::wstring::npos);
  // The first computed field in the trailer of group 1. It is bold, weight 700, where the columns
  // have 400.
  const size_t compute = text.find(L"\r\ncompute(band=trailer.1 ");
  ASSERT_NE(compute, std::wstring::npos);
  EXPECT_NE(text.find(L"font.weight=\"700\"", compute), std::wstring::npos);
  EXPECT_EQ(text.substr(compute, text.find(L")", compute) - compute).find(L"tooltip"), std::wstring::npos);
  // Headings carry the text form: two blanks before tooltip.isbubble.
  EXPECT_NE(text.find(L"tooltip.delay.visible=\"32000\"  tooltip.isbubble=\"0\" alignment="), std::wstring::npos);
}

// Each TEST_P above runs once per name, and the name reaches SetUp through GetParam(). A database
// that is not available skips its runs without touching the other's.
INSTANTIATE_TEST_SUITE_P(Databases, Styles, ::testing::Values(L"sqlite", L"postgresql"));

// A painter's description of three columns generated in every
// style of the description road but the crosstab: each compiles, and its objects carry
// names.
TEST(DescriptionRoad, StylesCompileWithNamedObjects) {
  // The entries are value-initialised, so whatever set does not fill stays zero or null. count
  // below is 3, so the fourth entry is not part of the description.
  std::vector<GVSyntaxDescColumn> columns(4);
  // The name is copied into an array inside the entry, so it must fit there with its terminator.
  auto set = [](GVSyntaxDescColumn& c, const wchar_t* dbname, uint8_t type, int32_t length) {
    wcscpy(c.dbname, dbname);
    c.type = type;
    c.length = length;
  };
  set(columns[0], L"emp_id", 12, 0);
  set(columns[1], L"emp_name", 1, 20);
  // A label with quotes in it: they must be escaped in the generated source, or the string would
  // end early and the report would not compile.
  columns[1].label = L"Name \"quoted\"";
  set(columns[2], L"pay", 10, 0);
  // No database takes part on this road: the columns come from this structure, and the SELECT is
  // passed along as text.
  GVSyntaxDescription description{};
  description.count = 3;
  description.columns = columns.data();
  // One presentation, and optionally an object that the compiled report must know.
  struct Case {
    const wchar_t* presentation;
    const wchar_t* named;  // an object the report must know by name, or null
  };
  // The names follow the style: "_t" marks the heading of a column, and with rows_per_detail=2 the
  // second copy of emp_name in the detail is emp_name_2. The nested style is checked for compiling
  // alone.
  const Case cases[] = {{L"style(type=tabular)", L"emp_name_t"},
                        {L"style(type=grid)", L"emp_name"},
                        {L"style(type=form)", L"emp_name"},
                        {L"style(type=label)", L"pay"},
                        {L"style(type=nested)", nullptr},
                        {L"style(type=tabular) gridvale(rows_per_detail=2)", L"emp_name_2"},
                        {L"style(type=group) group(2)", L"emp_name"},
                        {L"style(type=tree) group(2)", L"pay"},
                        {L"style(type=gridtree) group(2)", L"emp_name"}};
  KCPOOL pool = KcPoolCreate(0);
  for (const Case& c : cases) {
    GVSyntaxError error{};
    wchar_t* text = gvSyntaxFromDesc(pool, 0, &description, L"SELECT emp_id, emp_name, pay FROM t", nullptr,
                                     c.presentation, &error, nullptr);
    // A null text is fatal, since the wstring below would be built from it.
    ASSERT_NE(text, nullptr) << Narrow(c.presentation) << " " << Narrow(error.text);
    const std::wstring source(text);
    KcPoolFree(pool, text);
    retrievetest::RetrieveHost host;
    std::string message;
    ASSERT_TRUE(host.Open(source, &message)) << Narrow(c.presentation) << ": " << message << "\n" << Narrow(source);
    if (c.named) {
      // Describe answers "!" for something it does not know. Asking for the x of the object
      // therefore proves that the name exists, whatever the position is.
      EXPECT_NE(Narrow(host.Describe(std::wstring(c.named) + L".x")), "!") << Narrow(c.presentation) << "\n"
                                                                           << Narrow(source);
    }
  }
  KcPoolDestroy(pool);
}

// A crosstab from a description: one group per row column but the last, its Total
// label, the Grand Total and per value column a group total and an overall one. Only
// the exact names make totals; count is totalled with sum. Checked as text: the
// report compiles once the crosstab object kind does.
TEST(DescriptionRoad, CrosstabTotalsAndGroups) {
  std::vector<GVSyntaxDescColumn> columns(4);
  const wchar_t* names[] = {L"region", L"product", L"amount"};
  // The three names are row column, row column and value, in that order; the crosstab clause below
  // counts them off as numrows=2 and numvalues=1.
  for (int i = 0; i < 3; ++i) {
    wcscpy(columns[static_cast<size_t>(i)].dbname, names[i]);
    columns[static_cast<size_t>(i)].type = i == 2 ? 2 : 1;
    columns[static_cast<size_t>(i)].length = 10;
  }
  GVSyntaxDescription description{};
  description.count = 3;
  description.columns = columns.data();
  KCPOOL pool = KcPoolCreate(0);
  // Generates the same crosstab with another computation name, so that the three runs differ in
  // that word alone. A failure yields an empty string, and EXPECT is used because the lambda
  // returns a value.
  auto generate = [&](const wchar_t* computation) {
    GVSyntaxError error{};
    const std::wstring presentation =
        std::wstring(L"style(type=crosstab) crosstab(numrows=2 numvalues=1 computations=\"") + computation + L"\")";
    wchar_t* text = gvSyntaxFromDesc(pool, 0, &description, nullptr, nullptr, presentation.c_str(), &error, nullptr);
    EXPECT_NE(text, nullptr) << Narrow(error.text);
    std::wstring out = text ? text : L"";
    if (text) KcPoolFree(pool, text);
    return out;
  };
  const std::wstring sum = generate(L"sum");
  // Two row columns give one group, on region. The last one, product, gets none, which the missing
  // level 2 confirms.
  EXPECT_NE(sum.find(L"\r\ngroup(level=1 header.height=1 trailer.height="), std::wstring::npos) << Narrow(sum);
  EXPECT_NE(sum.find(L"  by=( \"region\"))"), std::wstring::npos);
  EXPECT_EQ(sum.find(L"group(level=2"), std::wstring::npos);
  // Inside a quoted expression a quote is written ~", so the compiled expression reads region + "
  // Total".
  EXPECT_NE(sum.find(L"expression=\"region + ~\" Total~\"\" "), std::wstring::npos);
  EXPECT_NE(sum.find(L"expression=\"~\"Grand Total~\"\"font."), std::wstring::npos);
  // The blanks are part of the comparison: for sum the group total ends in "group 1)", while the
  // overall one has a blank before the bracket.
  EXPECT_NE(sum.find(L"expression=\"sum(amount for group 1)\" "), std::wstring::npos);
  EXPECT_NE(sum.find(L"expression=\"sum(amount for all )\" "), std::wstring::npos);
  // Counts are added up, not counted again, so the totals still use sum. Here the group total does
  // have a blank before the bracket, unlike the one above.
  const std::wstring count = generate(L"count");
  EXPECT_NE(count.find(L"expression=\"sum(amount for group 1 )\" "), std::wstring::npos) << Narrow(count);
  EXPECT_NE(count.find(L"expression=\"sum(amount for all )\" "), std::wstring::npos);
  // The computation name is matched with its case: "Sum" is not "sum", so neither the group total
  // nor the overall one is written.
  const std::wstring capital = generate(L"Sum");
  EXPECT_EQ(capital.find(L"for group 1"), std::wstring::npos) << Narrow(capital);
  EXPECT_EQ(capital.find(L"for all"), std::wstring::npos);
  KcPoolDestroy(pool);
}

// A crosstab rebuilt from its source report: entries with a column or compute template
// are written from it (the template's position, look and edit style, at least the
// template's width and the minimum width), and the bands take the source report's
// heights. The generated report compiles and keeps what the templates gave.
TEST(DescriptionRoad, CrosstabTemplatesAndSourceBandHeights) {
  // The source report lends its band heights, 37 for the header and 29 for the detail. It must
  // stay open until the generator has run, because the description refers to its instance.
  retrievetest::RetrieveHost source;
  std::string message;
  ASSERT_TRUE(
      source.Open(L"release 17;\r\ngridvale(units=1)\r\nheader(height=37)\r\nsummary(height=0)\r\n"
                  L"footer(height=0)\r\ndetail(height=29)\r\ntable(column=(type=number name=a dbname=\"a\"))\r\n"
                  L"column(band=detail id=1 x=\"1\" y=\"1\" height=\"10\" width=\"10\" name=a)\r\n",
                  &message))
      << message;
  std::vector<GVSyntaxDescColumn> columns(4);
  wcscpy(columns[0].dbname, L"region");
  columns[0].type = 1;
  columns[0].length = 20;
  wcscpy(columns[1].dbname, L"amount");
  columns[1].type = 2;
  wcscpy(columns[2].dbname, L"grand");
  columns[2].type = 2;
  // An entry with an expression becomes a computed field rather than a table column, so it takes
  // the compute template.
  columns[2].computedExpression = L"crosstabsum(1)";
  // The attributes are given as strings and reach the generated text in that form. The values are
  // unusual on purpose of the check: 3, 17 and 123 are easy to find again.
  GVObjectTemplate column{};
  column.kind = GV_TEMPLATE_COLUMN;
  column.font.face = L"Arial";
  column.font.height = L"-9";
  column.font.weight = L"400";
  column.y = L"3";
  column.height = L"17";
  column.width = L"123";
  column.format = L"#,##0.00";
  column.color = L"255";
  column.alignment = L"1";
  column.editKind = GV_TEMPLATE_EDITMASK;
  column.editOptions = (1u << 29) | (1u << 31);
  // For this edit mask the limit comes out as the spin increment, editmask.spinincr=5.
  column.limit = 5;
  // Both texts hold a character that needs escaping in the source: the quote becomes ~" and the
  // tilde of the range becomes ~~, so 0~100 is written as 0~~100.
  column.editFormat = L"###\"0";
  column.spinRange = L"0~100";
  // The compute template starts as a copy of the column template and differs in kind, width and
  // border. The width of 7 is deliberately too small to be used.
  GVObjectTemplate compute = column;
  compute.kind = GV_TEMPLATE_COMPUTE;
  compute.width = L"7";
  compute.border = L"2";
  // An entry takes the address of a template pointer, so these two pointers need names and must
  // live until the generator has returned.
  GVObjectTemplate* columnCell = &column;
  GVObjectTemplate* computeCell = &compute;
  columns[1].objectTemplate = &columnCell;
  columns[2].objectTemplate = &computeCell;
  GVSyntaxDescTemplate templ{};
  // This link is what makes the generator take the band heights from the source report.
  templ.sourceInstance = source.instance;
  GVSyntaxDescription description{};
  description.templ = &templ;
  description.count = 3;
  description.columns = columns.data();
  KCPOOL pool = KcPoolCreate(0);
  GVSyntaxError error{};
  wchar_t* text = gvSyntaxFromDesc(pool, 0, &description, L"SELECT region, amount FROM t", nullptr,
                                   L"style(type=crosstab)", &error, nullptr);
  ASSERT_NE(text, nullptr) << Narrow(error.text);
  const std::wstring out(text);
  KcPoolFree(pool, text);
  KcPoolDestroy(pool);
  EXPECT_NE(out.find(L"\r\nheader(height=37)"), std::wstring::npos) << Narrow(out);
  EXPECT_NE(out.find(L"\r\ndetail(height=29)"), std::wstring::npos);
  EXPECT_NE(out.find(L"\r\ncolumn(band=detail id=2 x=\""), std::wstring::npos);
  // The template's values in the order they are written, from the position through the edit mask
  // to the font, with the escaped mask and range in the middle.
  EXPECT_NE(out.find(L"\" y=\"3\" height=\"17\" width=\"123\" format=\"#,##0.00\" editmask.required=yes "
                     L"editmask.spin=yes editmask.mask=\"###~\"0\" editmask.spinrange=\"0~~100\" "
                     L"editmask.spinincr=5 editmask.focusrectangle=no font.face=\"Arial\" "),
            std::wstring::npos);
  EXPECT_NE(out.find(L"alignment=\"1\" color=\"255\"  name=amount )"), std::wstring::npos);
  // The compute keeps its minimum width (the entry's own) over the template's 7.
  const size_t grand = out.find(L"expression = \"crosstabsum(1)\" x=\"");
  ASSERT_NE(grand, std::wstring::npos);
  EXPECT_EQ(out.find(L"width= \"7\"", grand), std::wstring::npos);
  EXPECT_NE(out.find(L"border=\"2\" alignment=\"1\" color=\"255\" background.mode=\"\" background.color=\"\"  "
                     L"name=grand )",
                     grand),
            std::wstring::npos);
  // Compiling the result shows that the escaped texts are valid source, not merely the expected
  // characters.
  retrievetest::RetrieveHost made;
  ASSERT_TRUE(made.Open(out, &message)) << message << "\n" << Narrow(out);
  // Several properties in one Describe come back one per line. The mask reads ###"0 again, so the
  // escape added by the generator was undone by the compiler.
  EXPECT_EQ(Narrow(made.Describe(L"amount.y amount.height amount.format amount.editmask.mask")),
            "3\n17\n#,##0.00\n###\"0");
}

// Texts measured in a real screen font, in pixels (units 1).
TEST(GeneratedText, MeasuresLinesAtCarriageReturnsInTheScreenFont) {
  // A context filled by hand with what the measuring needs: the units, the resolution and the two
  // fonts.
  GVSyntaxGenContext gen{};
  gen.options.units = 1;
  gen.logPixelsX = gen.logPixelsY = 96;
  LOGFONTW font{};
  // A negative height asks GDI for a character height of 13 pixels rather than a cell height.
  font.lfHeight = -13;
  wcscpy(font.lfFaceName, L"Arial");
  HDC dc = GetDC(nullptr);
  ASSERT_NE(dc, nullptr);
  HFONT made = CreateFontIndirectW(&font);
  HGDIOBJ old = SelectObject(dc, made);
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  SIZE whole{};
  // The reference width: GDI measures the whole word in the same font the generator will use.
  GetTextExtentPoint32W(dc, L"Wide", 4, &whole);
  // The old font goes back into the DC before the new one is deleted, because a font must not be
  // deleted while it is selected.
  SelectObject(dc, old);
  DeleteObject(made);
  ReleaseDC(nullptr, dc);
  gen.textFontInfo.resolved = font;
  // A line is as high as the font's cell plus the leading it asks for between rows.
  gen.textFontInfo.lineHeight = metrics.tmHeight + metrics.tmExternalLeading;
  gen.columnFontInfo = gen.textFontInfo;
  gen.columnFontInfo.lineHeight *= 2;  // tells the fonts apart

  int32_t height = 0, width = 0;
  // The height comes back twice, as the result and through the pointer, and both must agree.
  EXPECT_EQ(gvGenMeasureText(&gen, L"Wide", 0, &height, &width), gen.textFontInfo.lineHeight);
  EXPECT_EQ(height, gen.textFontInfo.lineHeight);
  EXPECT_GT(width, 10);
  EXPECT_LE(std::abs(width - whole.cx), 4);  // character by character, as measured whole
  int32_t single = width;
  // Three lines give three line heights. The width is that of the widest line, so it equals the
  // width of a single "Wide"; the shorter "Wi" does not count.
  EXPECT_EQ(gvGenMeasureText(&gen, L"Wide\r\nWide\r\nWi", 0, &height, &width), 3 * gen.textFontInfo.lineHeight);
  EXPECT_EQ(width, single);
  // A line feed without a carriage return does not break the line: the height stays at one line
  // and the text runs on, wider than two words.
  EXPECT_EQ(gvGenMeasureText(&gen, L"Wide\nWide\nWi", 0, &height, &width), gen.textFontInfo.lineHeight);
  EXPECT_GT(width, 2 * single);
  // The third argument chooses the font: 1 measures in the column font, whose line height was
  // doubled above.
  EXPECT_EQ(gvGenMeasureText(&gen, L"Wide", 1, &height, &width), gen.columnFontInfo.lineHeight);
}

TEST(GeneratedText, ColumnTextIsKeptAndDecodesPitchAndFamily) {
  GVSyntaxGenContext gen{};
  // The context needs a pool for the text it writes, and the pool is destroyed at the end, after
  // gen.text has been copied out.
  gen.pool = KcPoolCreate(0);
  gen.options.units = 1;
  LOGFONTW font{};
  wcscpy(font.lfFaceName, L"Arial");
  font.lfWeight = 400;
  // 34 is 2 * 16 + 2. The low bits give font.pitch 2 and the upper four bits font.family 2, as the
  // expected text shows.
  font.lfPitchAndFamily = 34;
  gen.columnFontInfo.given = font;
  // 10 points are written as font.height="-10"; the minus sign marks a size in points in the
  // generated text.
  gen.columnFontInfo.points = 10;
  gen.options.column.border = 2;
  gvGenWriteColumnAttrs(&gen, nullptr);
  const std::wstring first(gen.text, gen.length);
  gen.options.column.border = 5;  // the kept text stands
  gvGenWriteColumnAttrs(&gen, nullptr);
  const std::wstring both(gen.text, gen.length);
  // The second call appends the text kept from the first, still with border 2, although the option
  // is 5 by then. Options must therefore be final before the first column is written.
  EXPECT_EQ(both, first + first);
  EXPECT_EQ(first.find(L"font.face=\"Arial\" font.height=\"-10\" font.weight=\"400\" font.charset=\"0\" "
                       L"font.pitch=\"2\" font.family=\"2\" font.underline=\"0\" font.italic=\"0\" "
                       L"font.strikethrough=\"0\" border=\"2\" "),
            0u)
      << Narrow(first);
  EXPECT_NE(first.find(L" edit.autoselect=no edit.autohscroll=no edit.autovscroll=no edit.focusrectangle=no "),
            std::wstring::npos);
  // Resetting the length lets the compute text start at the beginning of the buffer.
  gen.length = 0;
  gvGenWriteComputeAttrs(&gen);
  const std::wstring compute(gen.text, gen.length);
  EXPECT_NE(compute.find(L"font.weight=\"700\""), std::wstring::npos) << Narrow(compute);
  // The compute text is built separately from the kept column text, so it picks up the new border
  // 5, and it has weight 700 where the font says 400.
  EXPECT_NE(compute.find(L"border=\"5\""), std::wstring::npos);
  EXPECT_EQ(compute.find(L"strikethrough"), std::wstring::npos);
  KcPoolDestroy(gen.pool);
}

}  // namespace
