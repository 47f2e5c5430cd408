// kx_add_test: SHARDS 2
// Nested reports: the report( section written, described, modified and imaged; the
// children of each parent row retrieved through gvtool as a host drives them, over a
// SQLite database reached through ODBC and a library holding the child reports; the
// messages of children that cannot serve; clean refusals of damaged sections and images.
#include <windows.h>

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "core/instance.h"
#include "core/instance_api.h"
#include "files/reportfile/loaders.h"
#include "kxcommon/kc_lib.h"
#include "kxsupport/odbc.h"
#include "kxsupport/process.h"
#include "kxsupport/temp.h"
#include "kxsupport/utf8.h"
#include "model/gridvale.h"
#include "core/image_format.h"
#include "expr/syntax_context.h"
#include "expr/syntax_writer.h"
#include "styles/nested.h"
#include "styles/tests/damaged_input.h"
#include "styles/tests/painted_bitmap.h"

namespace {

using kxsupport::ProcessRun;
using styletest::Compile;

ProcessRun RunTool(const std::vector<std::wstring>& args, const std::string& input = "") {
  return kxsupport::RunProcess(kxsupport::ProgramDir() + L"gvtool.exe", args, input);
}

std::string Gvtool(const std::vector<std::wstring>& args, const std::string& input = "") {
  const ProcessRun run = RunTool(args, input);
  EXPECT_EQ(run.exitCode, 0u) << run.out;
  return run.out;
}

// A parent over table p (id, name) whose detail holds the nested object `kid`.
std::string Parent(const std::string& report, const std::string& detail = "detail(height=40)") {
  return "release 17;\n"
         "gridvale(units=1 processing=0)\n"
         "header(height=0) " +
         detail +
         " summary(height=0) footer(height=0)\n"
         "table(column=(type=long name=id dbname=\"id\") column=(type=char(10) name=name dbname=\"name\")\n"
         " retrieve=\"select id, name from p order by id\")\n"
         "column(band=detail id=2 x=\"1\" y=\"1\" height=\"18\" width=\"50\" name=name)\n" +
         report + "\n";
}

// A report over table `table` (k, v) of the rows whose pk is the argument.
std::string Child(const std::string& table, const std::string& extra = "") {
  return "release 17;\n"
         "gridvale(units=1 processing=0)\n"
         "header(height=0) detail(height=20) summary(height=0) footer(height=0)\n"
         "table(column=(type=long name=k dbname=\"k\") column=(type=char(10) name=v dbname=\"v\")\n"
         " retrieve=\"select k, v from " +
         table +
         " where pk = :pk order by k\" arguments=((\"pk\", number)))\n"
         "column(band=detail id=2 x=\"1\" y=\"1\" height=\"18\" width=\"50\" name=v)\n" +
         extra + "\n";
}

const char kKid[] =
    "report(band=detail x=\"60\" y=\"1\" height=\"30\" width=\"200\" name=kid dataobject=\"child\" "
    "nest_arguments=((\"id\")))";

// A SQLite database, a library of child reports and a parent source in a fresh folder.
class NestedReports : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = kxsupport::FreshTempPath(L"gvnested", L"");
    CreateDirectoryW(folder_.c_str(), nullptr);
    database_ = folder_ + L"\\nested.db";
    library_ = folder_ + L"\\children.kxl";
  }
  void TearDown() override {
    for (const std::wstring& file : files_) DeleteFileW(file.c_str());
    DeleteFileW(database_.c_str());
    DeleteFileW(library_.c_str());
    RemoveDirectoryW(folder_.c_str());
  }

  std::wstring Connect() const { return L"DRIVER=SQLite3;Database=" + kxsupport::DriverPath(database_); }

  std::wstring Write(const std::wstring& name, const std::string& text) {
    const std::wstring path = folder_ + L"\\" + name;
    FILE* f = _wfopen(path.c_str(), L"wb");
    if (f) {
      fwrite(text.data(), 1, text.size(), f);
      fclose(f);
    }
    files_.push_back(path);
    return path;
  }

  // Saves the report source as library entry `entry`.
  void Entry(const std::wstring& entry, const std::string& source) {
    if (GetFileAttributesW(library_.c_str()) == INVALID_FILE_ATTRIBUTES) {
      EXPECT_EQ(kxsupport::RunProcess(kxsupport::ProgramDir() + L"kxlibtool.exe", {L"create", library_}).exitCode, 0u);
    }
    EXPECT_EQ(Gvtool({Write(entry + L".srd", source), L"--save-library", library_, entry}), "1\n") << source;
  }

  // The tables: p (1 ann, 2 bob, 3 cy), c (pk, k, v): two rows for 1, one for 3.
  std::vector<std::wstring> Tables() const {
    return {L"--exec", L"create table p (id integer, name varchar(10))",
            L"--exec", L"insert into p values (1, 'ann'), (2, 'bob'), (3, 'cy')",
            L"--exec", L"create table c (pk integer, k integer, v varchar(10))",
            L"--exec", L"insert into c values (1, 1, 'a1'), (1, 2, 'a2'), (3, 1, 'c1')",
            L"--exec", L"create table g (pk integer, k integer, v varchar(10))",
            L"--exec", L"insert into g values (1, 1, 'g11'), (2, 1, 'g21'), (2, 2, 'g22')"};
  }

  // gvtool on the parent with the database and the library, then `ops`.
  std::string Run(const std::string& parent, const std::vector<std::wstring>& ops) {
    DeleteFileW(database_.c_str());
    std::vector<std::wstring> args = {Write(L"parent.srd", parent), L"--lib", library_, L"--db", L"ODBC", Connect()};
    const std::vector<std::wstring> tables = Tables();
    args.insert(args.end(), tables.begin(), tables.end());
    args.insert(args.end(), ops.begin(), ops.end());
    // The library list and each statement print their results first: the output after them.
    std::string out = Gvtool(args);
    EXPECT_EQ(out.substr(0, 2), "1\n") << "the library list is set before the data side exists";
    for (size_t line = 0; line < tables.size() / 2 + 1 && !out.empty(); ++line) out.erase(0, out.find('\n') + 1);
    return out;
  }

  std::wstring folder_, database_, library_;
  std::vector<std::wstring> files_;
};

}  // namespace

TEST_F(NestedReports, EachParentRowHasItsOwnChildRows) {
  Entry(L"child", Child("c"));
  const std::string out = Run(Parent(kKid), {L"-r",
                                             L"--child",
                                             L"kid",
                                             L"1",
                                             L"gridvale.data",
                                             L"--child",
                                             L"kid",
                                             L"2",
                                             L"evaluate(\"rowcount()\", 1)",
                                             L"--child",
                                             L"kid",
                                             L"3",
                                             L"gridvale.data",
                                             L"--child",
                                             L"kid",
                                             L"1",
                                             L"evaluate(\"v\", 2)",
                                             L"--child",
                                             L"kid",
                                             L"4",
                                             L"gridvale.data",
                                             L"-m",
                                             L"destroy kid",
                                             L"--child",
                                             L"kid",
                                             L"1",
                                             L"gridvale.data"});
  // Row 4 does not exist; a destroyed object takes its child with it.
  EXPECT_EQ(out, "3\n1\ta1\r\n2\ta2\n0\n1\tc1\na2\n!\n\n!\n") << out;
}

// A library list given after the data side exists is refused, and says so: the child
// cannot be attached. Given first, the same list is taken.
TEST_F(NestedReports, ALibraryListAfterTheDataSideIsRefusedWithItsResult) {
  Entry(L"child", Child("c"));
  const std::wstring parent = Write(L"late.srd", Parent(kKid));
  std::vector<std::wstring> args = {parent, L"--db", L"ODBC", Connect(), L"--lib", library_};
  const std::vector<std::wstring> tables = Tables();
  args.insert(args.end(), tables.begin(), tables.end());
  args.insert(args.end(), {L"-r", L"--child", L"kid", L"1", L"evaluate(\"rowcount()\", 1)"});
  DeleteFileW(database_.c_str());
  const std::string late = Gvtool(args);
  ASSERT_EQ(late.substr(0, 2), "0\n") << late;
  EXPECT_EQ(late.substr(late.size() - 4), "3\n!\n") << late;
  EXPECT_EQ(Run(Parent(kKid), {L"-r", L"--child", L"kid", L"1", L"evaluate(\"rowcount()\", 1)"}), "3\n2\n");
}

// Saved with its rows, a parent keeps each row's child rows in its report file: loaded
// without a database it shows them, they follow their rows through a sort (with row
// headers and without), and a report loaded so saves them again, into its own file too.
TEST_F(NestedReports, ChildRowsLoadFromAReportFileWithoutADatabase) {
  Entry(L"child", Child("c"));
  const std::wstring file = folder_ + L"\\nested.img", again = folder_ + L"\\again.img",
                     compound = folder_ + L"\\nested.stg";
  files_.insert(files_.end(), {file, again, compound});
  const std::vector<std::wstring> children = {L"--child", L"kid", L"1", L"gridvale.data",
                                              L"--child", L"kid", L"2", L"evaluate(\"rowcount()\", 1)",
                                              L"--child", L"kid", L"3", L"gridvale.data"};
  const std::string plain = "1\ta1\r\n2\ta2\n0\n1\tc1\n", sorted = "1\tc1\n0\n1\ta1\r\n2\ta2\n";
  struct Case {
    std::vector<std::wstring> save, load;
    std::string out;
  } cases[] = {
      {{L"-r", L"--save-qfr", file}, {L"--load-qfr", file}, "1 0\n" + plain},
      {{L"-r", L"--save-qfr", file}, {L"--load-qfr", file, L"--sort", L"id D"}, "1 0\n1\n" + sorted},
      {{L"--row-headers", L"-r", L"--save-qfr", file},
       {L"--row-headers", L"--load-qfr", file, L"--sort", L"id D"},
       "1 0\n1\n" + sorted},
      {{L"-r", L"--save-qfr", file},
       {L"--load-qfr", file, L"--save-qfr", again, L"--load-qfr", again},
       "1 0\n3\n1 0\n" + plain},
      // A compound file stays free to be written again while its rows are shown.
      {{L"-r", L"--save-storage", compound},
       [&] {
         std::vector<std::wstring> load = {L"--load-qfr", compound};
         load.insert(load.end(), children.begin(), children.end());
         load.insert(load.end(), {L"--save-storage", compound, L"--load-qfr", compound});
         return load;
       }(),
       "1 0\n" + plain + "3\n1 0\n" + plain},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Run(Parent(kKid), c.save), "3\n3\n");
    DeleteFileW(database_.c_str());
    // No connection: the definitions, the parent's rows and each row's child rows all
    // come from the file.
    std::vector<std::wstring> args = {Write(L"other.srd", Child("c"))};
    args.insert(args.end(), c.load.begin(), c.load.end());
    args.insert(args.end(), children.begin(), children.end());
    EXPECT_EQ(Gvtool(args), c.out) << c.out;
  }
}

// A row filtered out or deleted keeps its children: saved, the filter buffer's go into
// "nestdata_filtered" and the delete buffer's into "nestdata_deleted", and loaded back
// without a database, the row unfiltered shows its children from the file (with row
// headers and without), also after the report so loaded was saved again; a row that
// never had children still shows none.
TEST_F(NestedReports, ChildrenOfFilteredAndDeletedRowsLoadFromAReportFile) {
  Entry(L"child", Child("c"));
  const std::wstring compound = folder_ + L"\\buffers.stg", image = folder_ + L"\\buffers.img";
  files_.insert(files_.end(), {compound, image});
  // Deleted rows are kept in the delete buffer of a report that updates its table.
  std::string updating = Parent(kKid);
  updating.replace(updating.find("dbname=\"id\")"), 12, "dbname=\"id\" key=yes)");
  updating.replace(updating.find("order by id\")"), 13, "order by id\" update=\"p\" updatewhere=0)");
  for (const std::wstring& headers : {std::wstring(), std::wstring(L"--row-headers")}) {
    for (const std::wstring& file : {compound, image}) {
      std::vector<std::wstring> save = {L"-r",
                                        L"--child",
                                        L"kid",
                                        L"1",
                                        L"evaluate(\"rowcount()\", 1)",
                                        L"--child",
                                        L"kid",
                                        L"3",
                                        L"evaluate(\"rowcount()\", 1)",
                                        L"--filter",
                                        L"id <> 3",
                                        L"--delete",
                                        L"1"};
      if (!headers.empty()) save.push_back(headers);
      save.insert(save.end(), {file == compound ? L"--save-storage" : L"--save-qfr", file});
      EXPECT_EQ(Run(updating, save), "3\n2\n1\n1\n1\n1\n");
      DeleteFileW(database_.c_str());
      std::vector<std::wstring> load = {Write(L"other.srd", Child("c"))};
      if (!headers.empty()) load.push_back(headers);
      load.insert(load.end(), {L"--load-qfr", file, L"--filter", L"", L"-d", L"evaluate(\"name\", 1)", L"-d",
                               L"evaluate(\"name\", 2)", L"--child", L"kid", L"1", L"evaluate(\"rowcount()\", 1)",
                               L"--child", L"kid", L"2", L"gridvale.data"});
      EXPECT_EQ(Gvtool(load), "1 0\n0\nbob\ncy\n0\n1\tc1\n") << kxsupport::Narrow(headers) << kxsupport::Narrow(file);
      // Saved again while the row is still filtered out, its children stay in the file.
      std::vector<std::wstring> again = {Write(L"other.srd", Child("c"))};
      if (!headers.empty()) again.push_back(headers);
      again.insert(again.end(), {L"--load-qfr", file, file == compound ? L"--save-storage" : L"--save-qfr", file,
                                 L"--load-qfr", file, L"--filter", L"", L"--child", L"kid", L"2", L"gridvale.data"});
      EXPECT_EQ(Gvtool(again), "1 0\n1\n1 0\n0\n1\tc1\n") << kxsupport::Narrow(headers) << kxsupport::Narrow(file);
    }
  }
}

// An XML export of the parent writes each row's child rows, through the child's default
// template, under the element that holds the nested object's name.
TEST_F(NestedReports, AnXmlExportWritesEachRowsChildRows) {
  Entry(L"child", Child("c"));
  const std::wstring path = folder_ + L"\\parent.xml";
  files_.push_back(path);
  const std::string section =
      "export.xml(usetemplate=\"t\" template=(name=\"t\" xml=\"<r><x __kxband=~\"detail~\"><n>name</n>"
      "<kids>kid</kids></x></r>\"))";
  const std::string out = Run(Parent(std::string(kKid) + "\n" + section), {L"-r", L"--xml", path});
  EXPECT_EQ(out.substr(0, 2), "3\n") << out;
  FILE* f = _wfopen(path.c_str(), L"rb");
  ASSERT_NE(f, nullptr);
  std::string xml;
  for (int c; (c = fgetc(f)) != EOF;) xml += static_cast<char>(c);
  fclose(f);
  EXPECT_NE(xml.find("<r><x><n>ann</n><kids><data_row><k>1</k><v>a1</v></data_row><data_row><k>2</k><v>a2</v>"
                     "</data_row></kids></x><x><n>bob</n><kids></kids></x><x><n>cy</n><kids><data_row><k>1</k>"
                     "<v>c1</v></data_row></kids></x></r>"),
            std::string::npos)
      << xml;
}

// A parent loaded from its file retrieves its children from the database again once it
// retrieves its own rows there.
TEST_F(NestedReports, ARetrieveAfterALoadTakesTheChildRowsFromTheDatabase) {
  Entry(L"child", Child("c"));
  const std::wstring file = folder_ + L"\\nested.img";
  files_.push_back(file);
  EXPECT_EQ(Run(Parent(kKid), {L"-r", L"--save-qfr", file}), "3\n3\n");
  const std::string out = Gvtool({Write(L"other.srd", Child("c")), L"--db", L"ODBC", Connect(), L"--load-qfr", file,
                                  L"--exec", L"insert into c values (2, 1, 'b1')", L"--child", L"kid", L"2",
                                  L"evaluate(\"rowcount()\", 1)", L"-r", L"--child", L"kid", L"2", L"gridvale.data"});
  EXPECT_EQ(out, "1 0\n1\n0\n3\n1\tb1\n") << out;
}

TEST_F(NestedReports, AnAutosizedObjectIsAsTallAsItsRowsChild) {
  Entry(L"child", Child("c"));
  const std::string kid =
      "report(band=detail x=\"60\" y=\"1\" height=\"30\" width=\"200\" name=kid dataobject=\"child\" "
      "height.autosize=yes nest_arguments=((\"id\")))";
  const std::string out = Run(Parent(kid, "detail(height=40 height.autosize=yes)"), {L"-r", L"--layout"});
  // Row 1's child is its header band's pixel and two rows of 20: 41 from y 1, and the 9
  // pixels the design leaves below the object; rows 2 and 3 stay at the band's 40.
  EXPECT_EQ(out, "3\npages 1\n1 0 51\n2 51 40\n3 91 40\n") << out;
}

// Painted on the screen, each parent row shows its own child rows inside the object's
// box, drawn as the child report draws them alone; a row whose child has no rows shows an
// empty box, and nothing of a child passes the box's bottom. Autosized, the box and the
// row grow so that the child's second row shows whole.
TEST_F(NestedReports, EachRowsChildIsPaintedInsideTheBox) {
  using styletest::DarkPixels;
  Entry(L"child", Child("c"));
  const std::wstring bmp = folder_ + L"\\nested.bmp";
  files_.push_back(bmp);
  EXPECT_EQ(Run(Parent(kKid), {L"-r", L"--paint", bmp, L"300x130"}), "3\n\n");
  const styletest::Pixels fixed = styletest::ReadBmp(bmp);
  ASSERT_EQ(fixed.size(), 130u);
  // The same child alone, retrieved for parent 1: its rows at y 0 and 20.
  EXPECT_EQ(Run(Child("c"), {L"--arg", L"1", L"-r", L"--paint", bmp, L"300x130"}), "2\n\n");
  const styletest::Pixels alone = styletest::ReadBmp(bmp);
  ASSERT_EQ(alone.size(), 130u);
  // Row 1 (y 0-40): box (60, 1)-(260, 31); the child's rows below its header band's line
  // (as its extent counts it), at y 2 and 22, cut at the box's bottom.
  int differing = 0;
  for (int y = 0; y < 29; ++y)
    for (int x = 0; x < 60; ++x) differing += fixed[2 + y][60 + x] != alone[y][x] ? 1 : 0;
  EXPECT_EQ(differing, 0) << "the nested rows look as the child alone";
  EXPECT_GT(DarkPixels(fixed, 61, 2, 111, 20), 0) << "a1";
  EXPECT_GT(DarkPixels(fixed, 61, 22, 111, 31), 0) << "a2, cut at the box";
  EXPECT_EQ(DarkPixels(fixed, 60, 31, 300, 40), 0) << "nothing below the box";
  EXPECT_EQ(DarkPixels(fixed, 60, 40, 300, 80), 0) << "bob's child has no rows";
  EXPECT_GT(DarkPixels(fixed, 61, 82, 111, 100), 0) << "c1";
  EXPECT_EQ(DarkPixels(fixed, 60, 100, 300, 130), 0);
  for (int top : {0, 40, 80}) EXPECT_GT(DarkPixels(fixed, 1, top + 1, 51, top + 19), 0) << "the parent's name";

  const std::string grows =
      "report(band=detail x=\"60\" y=\"1\" height=\"30\" width=\"200\" name=kid dataobject=\"child\" "
      "height.autosize=yes nest_arguments=((\"id\")))";
  EXPECT_EQ(Run(Parent(grows, "detail(height=40 height.autosize=yes)"), {L"-r", L"--paint", bmp, L"300x140"}), "3\n\n");
  const styletest::Pixels grown = styletest::ReadBmp(bmp);
  ASSERT_EQ(grown.size(), 140u);
  // Row 1 is 51 tall: a2 whole at y 22-40; bob from 51, cy from 91 with c1.
  differing = 0;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 60; ++x) differing += grown[2 + y][60 + x] != alone[y][x] ? 1 : 0;
  EXPECT_EQ(differing, 0) << "both child rows whole";
  EXPECT_EQ(DarkPixels(grown, 60, 51, 300, 91), 0);
  EXPECT_GT(DarkPixels(grown, 61, 93, 111, 111), 0) << "c1";
}

// gvtool --preview-paint paints the control in print preview: the sheet with its blue
// margin outline, and the bands inside the margins as on paper, each parent row with its
// child rows exactly as a sheet without margins shows them, moved to the margins' corner; the report
// leaves the preview again afterwards when it can (a report holding nested objects stays
// in it).
TEST_F(NestedReports, ThePreviewPaintShowsTheBandsInsideTheSheetsMargins) {
  using styletest::DarkPixels;
  Entry(L"child", Child("c"));
  const std::wstring bmp = folder_ + L"\\preview.bmp";
  files_.push_back(bmp);
  std::string parent = Parent(kKid);
  parent.replace(parent.find("processing=0"), 12, "processing=0 print.margin.left=100 print.margin.top=50");
  // The same rows on a sheet without margins (a report holding nested objects shows as
  // its pages on the screen too).
  EXPECT_EQ(Run(Parent(kKid), {L"-r", L"--paint", bmp, L"400x300"}), "3\n\n");
  const styletest::Pixels screen = styletest::ReadBmp(bmp);
  EXPECT_EQ(Run(parent, {L"-r", L"--preview-paint", bmp, L"400x300"}), "3\n\n");
  const styletest::Pixels pixels = styletest::ReadBmp(bmp);
  ASSERT_EQ(pixels.size(), 300u);
  ASSERT_EQ(screen.size(), 300u);
  int outline = 0;
  for (int y = 60; y < 300; ++y) outline += pixels[y][100] == RGB(0, 0, 255) ? 1 : 0;
  EXPECT_GT(outline, 200) << "the left margin's outline";
  EXPECT_EQ(DarkPixels(pixels, 1, 1, 399, 50), 0) << "nothing above the top margin (the frame at y 0 left out)";
  EXPECT_EQ(DarkPixels(pixels, 1, 50, 100, 300), 0) << "nothing left of the left margin";
  for (int top : {50, 90, 130}) EXPECT_GT(DarkPixels(pixels, 101, top + 1, 151, top + 19), 0) << "the parent's name";
  EXPECT_GT(DarkPixels(pixels, 161, 51, 261, 81), 0) << "a1, a2";
  EXPECT_EQ(DarkPixels(pixels, 160, 91, 360, 130), 0) << "bob's child has no rows";
  EXPECT_GT(DarkPixels(pixels, 161, 131, 261, 150), 0) << "c1";
  int differing = 0;
  for (int y = 0; y < 120; ++y)
    for (int x = 0; x < 290; ++x) differing += pixels[50 + 1 + y][100 + 1 + x] != screen[y + 1][x + 1] ? 1 : 0;
  EXPECT_EQ(differing, 0) << "the rows look as on a sheet without margins";
}

TEST_F(NestedReports, ATwoLevelPathReachesTheGrandchildOfARow) {
  const std::string grand =
      "report(band=detail x=\"60\" y=\"1\" height=\"18\" width=\"100\" name=gk dataobject=\"grand\" "
      "nest_arguments=((\"k\")))";
  Entry(L"child", Child("c", grand));
  Entry(L"grand", Child("g"));
  // Parent row 1's child rows are k 1 and 2; the grandchild of k 2 holds g21 and g22.
  const std::string out =
      Run(Parent(kKid), {L"-r", L"--child", L"kid/gk", L"1/2", L"gridvale.data", L"--child", L"kid/gk", L"1/1",
                         L"gridvale.data", L"--child", L"kid/gk", L"3/1", L"gridvale.data"});
  EXPECT_EQ(out, "3\n1\tg21\r\n2\tg22\n1\tg11\n1\tg11\n") << out;
}

TEST_F(NestedReports, ChildrenThatCannotServeSayWhyOncePerObject) {
  Entry(L"child", Child("c"));
  Entry(L"rich",
        "release 17;\ngridvale(processing=7)\ndetail(text=\"body\")\n"
        "table(column=(type=long name=k dbname=\"k\") retrieve=\"select k from c\")\n");
  Entry(L"unioned",
        "release 17;\ngridvale(units=1 processing=0)\ndetail(height=20)\n"
        "table(column=(type=long name=k dbname=\"k\") retrieve=\"select k from c union select k from g\")\n");
  Entry(L"loop", Child("c",
                       "report(band=detail x=\"1\" y=\"1\" height=\"9\" width=\"9\" name=again "
                       "dataobject=\"loop\" nest_arguments=((\"k\")))"));
  struct Case {
    const char* report;
    std::vector<std::wstring> ops;
    const char* message;
  };
  const Case cases[] = {
      {"report(band=detail x=\"60\" y=\"1\" height=\"30\" width=\"200\" name=kid dataobject=\"nosuch\")",
       {L"--child", L"kid", L"1", L"x", L"--child", L"kid", L"2", L"x"},
       "MESSAGE: Load of the nested report nosuch failed.\n"},
      {"report(band=detail x=\"60\" y=\"1\" height=\"30\" width=\"200\" name=kid dataobject=\"child\" "
       "nest_arguments=((\"id\"),(\"name\")))",
       {L"--child", L"kid", L"1", L"gridvale.data", L"--child", L"kid", L"2", L"gridvale.data", L"--child", L"kid",
        L"3", L"gridvale.data"},
       "MESSAGE: Nest arguments are incorrectly specified.\n"},
      {"report(band=detail x=\"60\" y=\"1\" height=\"30\" width=\"200\" name=kid dataobject=\"child\" "
       "nest_arguments=((\"name\")))",
       {L"--child", L"kid", L"1", L"gridvale.data", L"--child", L"kid", L"2", L"gridvale.data"},
       "MESSAGE: Nest arguments are incorrectly specified.\n"},
      {"report(band=detail x=\"60\" y=\"1\" height=\"30\" width=\"200\" name=kid dataobject=\"loop\" "
       "nest_arguments=((\"id\")))",
       {L"--child", L"kid/again", L"1/1", L"x", L"--child", L"kid/again", L"1/2", L"x"},
       "MESSAGE: Detected recursion of the nested report loop.\n"},
      {"report(band=detail x=\"60\" y=\"1\" height=\"30\" width=\"200\" name=kid dataobject=\"rich\")",
       {L"--child", L"kid", L"1", L"x", L"--child", L"kid", L"2", L"x"},
       "MESSAGE: RTF report rich cannot be used as a nested report.\n"},
      {"report(band=detail x=\"60\" y=\"1\" height=\"30\" width=\"200\" name=kid dataobject=\"unioned\" "
       "criteria=\"k > 1\")",
       {L"--child", L"kid", L"1", L"gridvale.data", L"--child", L"kid", L"2", L"gridvale.data"},
       "MESSAGE: Cannot apply criteria to a select statement with a union or nested select or nested report.\n"},
  };
  for (const Case& c : cases) {
    std::vector<std::wstring> ops = {L"-r", L"--messages"};
    ops.insert(ops.end(), c.ops.begin(), c.ops.end());
    const std::string out = Run(Parent(c.report), ops);
    size_t count = 0;
    for (size_t at = out.find("MESSAGE: "); at != std::string::npos; at = out.find("MESSAGE: ", at + 1)) ++count;
    EXPECT_EQ(count, 1u) << c.report << "\n" << out;
    EXPECT_NE(out.find(c.message), std::string::npos) << c.report << "\n" << out;
  }
}

TEST_F(NestedReports, ADataObjectIsAPlainEntryNameThatLoads) {
  Entry(L"child", Child("c"));
  Entry(L"other", Child("g"));
  const std::string out =
      Run(Parent(kKid), {L"-m", L"kid.dataobject='..\\\\child'", L"-m", L"kid.dataobject='c:child'", L"-m",
                         L"kid.dataobject='nosuch'", L"-d", L"kid.dataobject", L"-m", L"kid.dataobject='other'", L"-d",
                         L"kid.dataobject", L"-r", L"--child", L"kid", L"2", L"gridvale.data"});
  EXPECT_EQ(out.substr(out.find("child\n")), "child\n\nother\n3\n1\tg21\r\n2\tg22\n") << out;
  EXPECT_NE(out.find("incorrect syntax"), std::string::npos) << out;
}

TEST(NestedSection, IsWrittenDescribedAndImagedWithEveryAttribute) {
  const std::string report =
      "report(band=detail x=\"60\" y=\"1\" height=\"30\" width=\"200\" border=\"2\" name=kid dataobject=\"ch~\"ild\" "
      "criteria=\"v = ~\"a~~b~\"\" newpage=yes showbackground=yes trail_footer=no tabsequence=5 accessiblerole=3 "
      "nest_arguments=((\"id\"), (\"name + ~\"~~~\"\")))";
  const std::string source = Parent(report);
  const std::string out = Gvtool({L"-", L"-s", L"-d", L"kid.nest_arguments", L"-d", L"kid.criteria", L"-d",
                                  L"kid.dataobject", L"-d", L"kid.trail_footer", L"-d", L"kid.newpage", L"-d",
                                  L"kid.type", L"-m", L"kid.criteria='\t\n'", L"-d", L"kid.criteria"},
                                 source);
  const std::string written =
      "report(name=kid band=detail x=\"60\" y=\"1\" height=\"30\" width=\"200\" border=\"2\" trail_footer=yes "
      "newpage=yes showbackground=yes criteria=\"v = ~\"a~~b~\"\" dataobject=\"ch~\"ild\" nest_arguments=\n"
      "((\"id\"),(\"name + ~\"~~~\"\")) accessiblerole=3  tabsequence=5 )\r\n";
  EXPECT_NE(out.find(written), std::string::npos) << out;
  EXPECT_NE(out.find("\n((\"id\"),(\"name + ~\"~~~\"\"))\nv = \"a~b\"\nch\"ild\nyes\nyes\nreport\n\n?\n"),
            std::string::npos)
      << out;
  // The written text compiles to the same text, and so does the image saved from it.
  const std::string syntax = out.substr(0, out.find(")\r\n\n") + 4);
  const std::string again = Gvtool({L"-", L"-s"}, syntax.substr(0, syntax.size() - 1));
  EXPECT_EQ(again, syntax);
  const std::wstring image = kxsupport::FreshTempPath(L"gvnested", L"nested_image.img");
  Gvtool({L"-", L"--save-image", image}, source);
  const ProcessRun loaded = RunTool({L"--image", image, L"-s"});
  DeleteFileW(image.c_str());
  EXPECT_EQ(loaded.out, syntax);
}

TEST(NestedSection, DamagedSectionsAreRefused) {
  const char* const sections[] = {
      "report(band=detail x=\"1\" y=\"1\" height=\"9\" dataobject=\"c\")",
      "report(band=detail x=\"1\" y=\"1\" height=\"9\" width=\"9\")",
      "report(band=detail x=\"1\" y=\"1\" height=\"9\" width=\"9\" dataobject=c)",
      "report(band=detail x=\"1\" y=\"1\" height=\"9\" width=\"9\" dataobject=\"c\" nest_arguments=((\"a\")",
      "report(band=detail x=\"1\" y=\"1\" height=\"9\" width=\"9\" dataobject=\"c\" nest_arguments=(\"a\"))",
      "report(band=detail x=\"1\" y=\"1\" height=\"9\" width=\"9\" dataobject=\"c\" nosuch=1)",
      "report(band=detail x=\"1\" y=\"1\" height=\"9\" width=\"9\" dataobject=\"c\" type=1)",
  };
  for (const char* section : sections) {
    std::wstring error;
    GVInstance* instance = Compile(Parent(section), &error);
    EXPECT_EQ(instance, nullptr) << section;
    EXPECT_NE(error.find(L"incorrect syntax"), std::wstring::npos) << section;
    if (instance) gvDestroyInstance(instance);
  }
}

// Random changes to the section's text and to the bytes of a saved image: each is
// compiled or loaded, or refused, without a crash; what loads writes its syntax.
TEST(NestedSection, FuzzedSectionsAndImagesAreRefusedCleanly) {
  const std::string base =
      "report(band=detail x=\"60\" y=\"1\" height=\"30\" width=\"200\" name=kid dataobject=\"child\" "
      "criteria=\"v = 1\" newpage=yes nest_arguments=((\"id\"),(\"name\")))";
  styletest::FuzzSectionAndImage(
      base, [](const std::string& section) { return Parent(section); }, "()=\",~ .xnid", 4120);
}

// The service the data owner, the print proxy and the rich-text host call: one child
// for every row of an object, attached to one row at a time, and its key paths.
TEST(NestedService, AChildServesOneRowAtATime) {
  const std::wstring folder = kxsupport::FreshTempPath(L"gvnested", L"");
  CreateDirectoryW(folder.c_str(), nullptr);
  const std::wstring library = folder + L"\\service.kxl";
  ASSERT_EQ(KcLibCreate(nullptr, library.c_str(), nullptr), 0);
  const std::string inner = "report(band=detail x=\"1\" y=\"1\" height=\"9\" width=\"9\" name=gk dataobject=\"grand\")";
  for (const auto& [entry, source] : {std::pair{L"child", Child("c", inner)}, std::pair{L"grand", Child("g")}}) {
    GVInstance* made = Compile(source, nullptr);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(gvSaveLibrary(made, library.c_str(), entry), 1);
    gvDestroyInstance(made);
  }
  GVInstance* parent = Compile(Parent("report(band=detail x=\"1\" y=\"1\" height=\"9\" width=\"9\" name=kid "
                                      "dataobject=\"child\")") +
                                   "data(1 \"a\", 2 \"b\", 3 \"c\", 4 \"d\", 5 \"e\", 6 \"f\")\n",
                               nullptr);
  ASSERT_NE(parent, nullptr);
  ASSERT_TRUE(parent->report->InitData());
  const wchar_t* libraries[] = {library.c_str()};
  ASSERT_EQ(gvApplyLibraryList(parent, libraries, 1), 0);
  GVGobRecord* kid = gvNestedFindObject(parent, L"KID");
  ASSERT_NE(kid, nullptr);
  EXPECT_EQ(gvNestedObjectNumber(kid), 1);
  EXPECT_EQ(gvNestedBandCode(parent, kid), GV_NESTED_BAND_DETAIL);
  parent->report->SetHostText(0, L"host");
  for (int32_t row : {1, 4}) EXPECT_EQ(GVNestedReport::RetrieveForRow(parent, kid, row, 0, nullptr), 1);
  // A host's text reaches the child made after it.
  EXPECT_STREQ(gvNestedChildOf(parent, kid)->report->HostText(0), L"host");
  int visited = 0;
  gvNestedForEachChild(
      parent, [](GVInstance*, void* count) { ++*static_cast<int*>(count); }, &visited);
  EXPECT_EQ(visited, 1);
  {
    GVNestedReport second;
    GVInstance* child = second.Attach(parent, 0, 1, GV_NESTED_BAND_DETAIL, kid);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child, gvNestedChildOf(parent, kid));
    // Held for row 2 (0-based 1): row 5 cannot have it meanwhile, nor a row without an entry.
    EXPECT_EQ(gvNestedReportInstance(parent, 0, 4, GV_NESTED_BAND_DETAIL, kid), nullptr);
    EXPECT_EQ(gvNestedReportInstance(parent, 0, 2, GV_NESTED_BAND_DETAIL, kid), nullptr);
    GVGobRecord* gk = gvNestedFindObject(child, L"gk");
    ASSERT_EQ(GVNestedReport::RetrieveForRow(child, gk, 0, 0, nullptr), 0);  // the child has no rows
    wchar_t* path = gvNestedReportPath(child, L"root", parent);
    wchar_t* rows = gvNestedRowPath(child, L"root", parent);
    EXPECT_STREQ(path, L"1");
    EXPECT_STREQ(rows, L"2");
    KcPoolFree(parent->pool, path);
    KcPoolFree(parent->pool, rows);
    EXPECT_EQ(gvNestedReportDepth(child, 1), 2);
  }
  GVNestedReport fifth;
  GVInstance* again = fifth.Attach(parent, 0, 4, GV_NESTED_BAND_DETAIL, kid);
  EXPECT_EQ(again, gvNestedChildOf(parent, kid));
  wchar_t* rows = gvNestedRowPath(again, nullptr, parent);
  EXPECT_STREQ(rows, L"5");
  KcPoolFree(parent->pool, rows);
  fifth.Release();
  wchar_t* none = gvNestedReportPath(parent, L"root", parent);
  EXPECT_STREQ(none, L"root");
  KcPoolFree(parent->pool, none);
  gvDestroyInstance(parent);
  DeleteFileW(library.c_str());
  RemoveDirectoryW(folder.c_str());
}
