// gvtool as a host's black box: files in, UTF-8 text and exit codes out.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <iterator>
#include <vector>
#include <tuple>
#include <utility>

#include "kxsupport/process.h"
#include "kxsupport/utf8.h"
#include "kxsupport/odbc.h"
#include "kxsupport/temp.h"

namespace {

using ToolRun = kxsupport::ProcessRun;

// Runs gvtool with the arguments, feeding `input` to its standard input.
ToolRun RunTool(const std::vector<std::wstring>& args, const std::string& input = {}) {
  return kxsupport::RunProcess(kxsupport::ProgramDir() + L"gvtool.exe", args, input);
}

std::wstring SourceFile(const wchar_t* relative) { return std::wstring(KX_SOURCE_DIR_W) + L"/" + relative; }

const char kReport[] =
    "release 17;\n"
    "gridvale(units=0 color=16777215 processing=0)\n"
    "header(height=72) detail(height=80) summary(height=0) footer(height=0)\n"
    "table(column=(type=long name=id dbname=\"t.id\") retrieve=\"select id from t\")\n"
    "text(band=header text=\"Caf\xC3\xA9 ~\"Z~\"\" x=\"9\" y=\"8\" height=\"64\" width=\"300\" name=t_1)\n"
    "column(band=detail id=1 x=\"9\" y=\"8\" height=\"64\" width=\"200\" name=id)\n";

}  // namespace

TEST(Gvtool, WrittenSyntaxCompilesToTheSameText) {
  const ToolRun first = RunTool({L"-", L"-s"}, kReport);
  ASSERT_EQ(first.exitCode, 0u) << first.out;
  EXPECT_NE(first.out.find("release 17;"), std::string::npos);
  EXPECT_NE(first.out.find("Caf\xC3\xA9 ~\"Z~\""), std::string::npos) << "UTF-8 out, escapes kept";
  const std::string written = first.out.substr(0, first.out.size() - 1);  // the operation's line feed
  const ToolRun second = RunTool({L"-", L"-s"}, written);
  ASSERT_EQ(second.exitCode, 0u) << second.out;
  EXPECT_EQ(second.out, first.out);
}

// A column control without a name of its own takes its column's name; the written
// source names it as the table names the column (bare when a plain word, else quoted
// and escaped), and compiles back to the same report, columns and controls alike. A
// quoted control name is read as a bare one is, lower-cased.
TEST(Gvtool, ControlNamedAfterItsColumnCompilesBack) {
  const struct {
    const char* column;   // the column's name as the source writes it
    const char* control;  // the control's own name= clause, or empty
    const char* written;  // the control's name as the written source holds it
  } cases[] = {
      {"\"3c\"", "", "name=\"3c\" "},
      {"\"a b\"", "", "name=\"a b\" "},
      {"\"x~\"y\"", "", "name=\"x~\"y\" "},
      {"_u", "", "name=_u "},
      {"prix\xC3\xA9", "", "name=prix\xC3\xA9 "},
      {"\"Abc\"", "", "name=abc "},
      {"c", "name=\"Q r~~\" ", "name=\"q r~~\" "},
      {"c", "name=\"plain\" ", "name=plain "},
  };
  for (const auto& c : cases) {
    const std::string source = std::string(
                                   "release 17;\n"
                                   "gridvale(units=0 color=16777215 processing=0)\n"
                                   "header(height=72) detail(height=80) summary(height=0) footer(height=0)\n"
                                   "table(column=(type=long name=") +
                               c.column + " dbname=\"t.c\") retrieve=\"select c from t\")\ncolumn(" + c.control +
                               "band=detail id=1 x=\"9\" y=\"8\" height=\"64\" width=\"200\")\n";
    const ToolRun first = RunTool({L"-", L"-s"}, source);
    ASSERT_EQ(first.exitCode, 0u) << c.column << "\n" << first.out;
    EXPECT_NE(first.out.find(std::string("\ncolumn(") + c.written), std::string::npos) << first.out;
    const std::string written = first.out.substr(0, first.out.size() - 1);  // the operation's line feed
    const ToolRun second = RunTool({L"-", L"-s"}, written);
    ASSERT_EQ(second.exitCode, 0u) << c.column << "\n" << second.out;
    EXPECT_EQ(second.out, first.out) << c.column;
  }
}

// A modified report saved as its image loads back without compiling and writes the same
// source; a file that is no image is refused with the reason.
TEST(Gvtool, SavesAndLoadsTheBinaryImage) {
  wchar_t folder[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, folder);
  const std::wstring image = std::wstring(folder) + L"gvtool_image_test.img";
  const ToolRun saved = RunTool({L"-", L"-m", L"gridvale.color=255", L"--save-image", image, L"-s"}, kReport);
  ASSERT_EQ(saved.exitCode, 0u) << saved.out;
  ASSERT_EQ(saved.out.substr(0, 2), "\n\n") << saved.out;  // modify and save: empty lines
  const ToolRun loaded = RunTool({L"--image", image, L"-s", L"-d", L"gridvale.color"});
  ASSERT_EQ(loaded.exitCode, 0u) << loaded.out;
  EXPECT_EQ(loaded.out, saved.out.substr(2) + "255\n");
  DeleteFileW(image.c_str());

  const ToolRun refused = RunTool({L"--image", L"-", L"-s"}, kReport);
  EXPECT_EQ(refused.exitCode, 1u);
  EXPECT_EQ(refused.out, "The data is no object image.\n");
}

// The first describe, modify or row operation moves the inline rows into the row
// buffer; an image saved after it keeps the rows the report then holds, edits
// included, whether they live in memory or in the row file.
TEST(Gvtool, AnImageSavedAfterTheRowsMovedKeepsThem) {
  wchar_t folder[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, folder);
  const std::wstring image = std::wstring(folder) + L"gvtool_rows_image_test.img";
  for (const char* storage : {"", " data.storage=disk"}) {
    const std::string source =
        std::string(
            "release 17;\ngridvale(units=0)\ntable(column=(type=long name=a dbname=\"a\") "
            "column=(type=char(10) name=s dbname=\"s\") column=(type=date name=d dbname=\"d\")") +
        storage + ")\ndata(1 \"x\" 2024-01-15 2 \"y\" 2024-02-01)\n";
    const ToolRun untouched = RunTool({L"-", L"--save-image", image}, source);
    ASSERT_EQ(untouched.exitCode, 0u) << untouched.out;
    const std::string rows = RunTool({L"--image", image, L"-d", L"gridvale.syntax.data"}).out;
    EXPECT_EQ(rows, "data( 1,\"x\",2024-01-15, 2,\"y\",2024-02-01,) \n") << storage;

    for (const std::vector<std::wstring>& first : {std::vector<std::wstring>{L"-d", L"gridvale.units"},
                                                   std::vector<std::wstring>{L"-m", L"gridvale.color=255"}}) {
      std::vector<std::wstring> args = {L"-"};
      args.insert(args.end(), first.begin(), first.end());
      args.insert(args.end(), {L"--save-image", image});
      ASSERT_EQ(RunTool(args, source).exitCode, 0u);
      EXPECT_EQ(RunTool({L"--image", image, L"-d", L"gridvale.syntax.data"}).out, rows) << storage;
    }

    const ToolRun edited = RunTool(
        {L"-", L"--set", L"1", L"a", L"10", L"--insert", L"0", L"--set", L"3", L"s", L"z", L"--save-image", image},
        source);
    ASSERT_EQ(edited.exitCode, 0u) << edited.out;
    const ToolRun loaded = RunTool({L"--image", image, L"-d", L"evaluate(\"a\", 1)", L"-d",
                                    L"evaluate(\"s + string(d, 'yyyy')\", 2)", L"-d", L"evaluate(\"s\", 3)"});
    EXPECT_EQ(loaded.out, "10\ny2024\nz\n") << storage;

    // Rows a filter put aside are held too: they come back after the shown ones.
    ASSERT_EQ(RunTool({L"-", L"--filter", L"a > 1", L"--save-image", image}, source).exitCode, 0u);
    const ToolRun unfiltered = RunTool({L"--image", image, L"-d", L"evaluate(\"a\", 1)", L"-d", L"evaluate(\"a\", 2)"});
    EXPECT_EQ(unfiltered.out, "2\n1\n") << storage;
  }
  DeleteFileW(image.c_str());
}

// A computed column of the table has its value in rows that no retrieve brought:
// inline rows, rows of a loaded image and inserted rows, before any edit.
TEST(Gvtool, ComputedTableColumnsHaveValuesInEveryKindOfRow) {
  const std::string source =
      "release 17;\ngridvale(units=0)\ntable(column=(type=decimal(2) name=price dbname=\"price\") "
      "column=(type=long name=qty dbname=\"qty\") column=(name=total compute=\"price * qty\") "
      "column=(name=tag compute=\"if(isnull(qty), 'none', 'n' + string(qty))\"))\ndata(1.5 2 0.25 4)\n";
  const ToolRun inline_ = RunTool({L"-", L"-d", L"evaluate(\"total\", 1)", L"-d", L"evaluate(\"tag\", 2)", L"-d",
                                   L"evaluate(\"sum(total for all)\", 1)"},
                                  source);
  EXPECT_EQ(inline_.out, "3\nn4\n4\n");

  const ToolRun inserted = RunTool(
      {L"-", L"--insert", L"0", L"-d", L"evaluate(\"isnull(total)\", 3)", L"-d", L"evaluate(\"tag\", 3)"}, source);
  EXPECT_EQ(inserted.out, "3\ntrue\nnone\n");

  wchar_t folder[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, folder);
  const std::wstring image = std::wstring(folder) + L"gvtool_computed_image_test.img";
  ASSERT_EQ(RunTool({L"-", L"--save-image", image}, source).exitCode, 0u);
  EXPECT_EQ(RunTool({L"--image", image, L"-d", L"evaluate(\"total\", 2)"}).out, "1\n");
  DeleteFileW(image.c_str());
}

TEST(Gvtool, ReadsUtf16WithByteOrderMarkAndTheSampleReport) {
  std::string utf16 = "\xFF\xFE";
  const std::wstring text = kxsupport::FromUtf8(kReport).value();
  for (wchar_t c : text) {
    utf16.push_back(static_cast<char>(c & 0xFF));
    utf16.push_back(static_cast<char>(c >> 8));
  }
  const ToolRun run = RunTool({L"-", L"-s"}, utf16);
  EXPECT_EQ(run.exitCode, 0u) << run.out;
  EXPECT_EQ(run.out, RunTool({L"-", L"-s"}, kReport).out);

  const ToolRun sample = RunTool({SourceFile(L"examples/reports/employees.srd"), L"-s"});
  EXPECT_EQ(sample.exitCode, 0u) << sample.out;
}

// A report whose lines end in CR alone, in LF or in CR LF compiles the same after its
// export comment line: the comment ends at its line end, whichever it is.
TEST(Gvtool, ReportsOfEveryLineEndCompileAfterTheirCommentLine) {
  const std::string lf = std::string("$KXExport$$ a comment line\n") + kReport;
  const ToolRun reference = RunTool({L"-", L"-s", L"-d", L"t_1.x"}, lf);
  ASSERT_EQ(reference.exitCode, 0u) << reference.out;
  for (const char* end : {"\r", "\r\n"}) {
    std::string text;
    for (char c : lf) text += c == '\n' ? std::string(end) : std::string(1, c);
    const ToolRun run = RunTool({L"-", L"-s", L"-d", L"t_1.x"}, text);
    EXPECT_EQ(run.exitCode, 0u) << run.out;
    EXPECT_EQ(run.out, reference.out) << (end[1] ? "CR LF" : "CR");
  }
}

TEST(Gvtool, ExitCodesForCompileErrorsAndUsage) {
  const ToolRun bad = RunTool({L"-"}, "release 17;\ngridvale(units=0 nosuchattribute=1)\n");
  EXPECT_EQ(bad.exitCode, 1u);
  EXPECT_FALSE(bad.out.empty()) << "the compiler's error text goes to standard output";
  EXPECT_EQ(RunTool({}).exitCode, 2u);
  EXPECT_EQ(RunTool({L"-", L"--bogus"}, kReport).exitCode, 2u);
  EXPECT_EQ(RunTool({L"-", L"-d"}, kReport).exitCode, 2u);
  EXPECT_EQ(RunTool({L"Z:/no/such/report.srd"}).exitCode, 1u);
}

namespace {

std::string Chain(const char* term, int terms) {
  std::string text = term;
  for (int i = 1; i < terms; ++i) text += std::string("+") + term;
  return text;
}

}  // namespace

// Sources that once brought the host down: each runs to its answers with exit 0.
TEST(Gvtool, HostileSourcesDoNotBringTheHostDown) {
  const std::string head =
      "release 17;\ngridvale(units=0)\ndetail(height=60)\ntable(column=(type=long name=a dbname=\"a\"))\n";
  const struct {
    const char* what;
    std::string source;
    std::vector<std::wstring> operations;
    std::string out;
  } cases[] = {
      // An expression attribute given twice, the first time as a name that does not
      // parse: the later value replaces the placeholder, inline rows or not.
      {"placeholder replaced, inline rows",
       head + "text(band=detail text=\"1\" x=\"t\" x=\"1\" y=\"1\" height=\"10\" width=\"50\" name=t1)\ndata(1)\n",
       {L"-d", L"t1.x"},
       "1\n"},
      {"placeholder replaced, then a row inserted",
       head + "text(band=detail text=\"1\" x=\"t\" x=\"u\" y=\"1\" height=\"10\" width=\"50\" name=t1)\n",
       {L"--insert", L"0", L"-d", L"t1.x"},
       "1\nu\n"},
      {"colour replaced",
       head + "text(band=detail text=\"1\" color=\"t\" color=\"255\" x=\"1\" y=\"1\" height=\"10\" width=\"50\" "
              "name=t1)\ndata(1)\n",
       {L"-d", L"t1.color"},
       "255\n"},
      // A flat chain deeper than an expression may nest compiles to a placeholder and
      // evaluates to no value; one at the limit evaluates.
      {"20,000 terms in a computed field",
       head + "compute(band=detail expression=\"" + Chain("1", 20000) +
           "\" x=\"1\" y=\"1\" height=\"10\" width=\"50\" name=c_big)\ndata(1)\n",
       {L"-d", L"evaluate(\"c_big\", 1)"},
       "!\n"},
      {"8,000 and 1,000 terms evaluated",
       head + "data(1)\n",
       {L"-d", kxsupport::FromUtf8("evaluate(\"" + Chain("1", 8000) + "\", 1)").value(), L"-d",
        kxsupport::FromUtf8("evaluate(\"" + Chain("a", 1000) + "\", 1)").value()},
       "!\n1000\n"},
  };
  for (const auto& c : cases) {
    std::vector<std::wstring> args = {L"-"};
    args.insert(args.end(), c.operations.begin(), c.operations.end());
    const ToolRun run = RunTool(args, c.source);
    EXPECT_EQ(run.exitCode, 0u) << c.what << ": " << run.out;
    EXPECT_EQ(run.out, c.out) << c.what;
  }
}

namespace {

// Rows for the expression tests: one group level over g, a null in every column
// but g in the last row.
const char kRows[] =
    "release 17;\n"
    "gridvale(units=0 processing=0)\n"
    "table(column=(type=char(10) name=s dbname=\"t.s\") column=(type=number name=n dbname=\"t.n\")\n"
    " column=(type=date name=d dbname=\"t.d\") column=(type=decimal(2) name=m dbname=\"t.m\")\n"
    " column=(type=long name=g dbname=\"t.g\") retrieve=\"select s, n, d, m, g from t\")\n"
    "group(level=1 header.height=10 trailer.height=10 by=(\"g\"))\n"
    "compute(band=detail expression=\"n * 10\" x=\"1\" y=\"1\" height=\"10\" width=\"10\" name=c_tens)\n"
    "compute(band=detail expression=\"describe('evaluate(~\"c_loop~\", 1)')\" x=\"1\" y=\"1\" height=\"10\" "
    "width=\"10\" name=c_loop)\n"
    "data(\"abc\" 1.5 2024-01-15 10.25 1, \"x\" -2 2023-12-31 1.10 1, null null null null 2)\n";

// The answers of gvtool -d for each request, one line each.
std::vector<std::string> Describe(const std::vector<std::string>& requests) {
  std::vector<std::wstring> args = {L"-"};
  for (const std::string& r : requests) {
    args.push_back(L"-d");
    args.push_back(kxsupport::FromUtf8(r).value());
  }
  const ToolRun run = RunTool(args, kRows);
  EXPECT_EQ(run.exitCode, 0u) << run.out;
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = run.out.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(run.out.substr(start, end - start));
  return lines;
}

struct Evaluation {
  const char* expression;
  int row;
  const char* answer;
};

const Evaluation kEvaluations[] = {
    // precedence and association
    {"1 + 2 * 3", 1, "7"},
    {"(1 + 2) * 3", 1, "9"},
    {"10 - 2 - 3", 1, "5"},
    {"100 / 10 / 5", 1, "2"},
    {"2 ^ 3 ^ 2", 1, "64"},
    {"2 + 3 * 4 - 6 / 2", 1, "11"},
    {"- 2 ^ 2", 1, "4"},
    {"1 + 2 > 2", 1, "true"},
    {"1 = 1 or 1 = 1 and 1 = 2", 1, "false"},
    {"1 < 2 and 2 < 1", 1, "false"},
    {"'b' > 'a'", 1, "true"},
    // columns and rows: 1-based rows, 0 the first, beyond the last the last
    {"n", 1, "1.5"},
    {"n", 2, "-2"},
    {"n", 0, "1.5"},
    {"g", 99, "2"},
    {"n * 2", 2, "-4"},
    {"c_tens", 2, "-20"},
    {"m * 2", 1, "20.5"},
    {"isnull(s)", 3, "true"},
    {"getrow()", 2, "2"},
    {"if(n > 0, 'pos', 'neg')", 2, "neg"},
    {"case(g when 1 then 'one' else 'other')", 3, "other"},
    // strings
    {"'ab' + 'cd'", 1, "abcd"},
    {"upper(s) + string(len(s))", 1, "ABC3"},
    {"mid('abcdef', 2, 3)", 1, "bcd"},
    {"replace('abc', 2, 1, 'X')", 1, "aXc"},
    {"right('hello', 3) + fill('ab', 5)", 1, "lloababa"},
    {"wordcap('hello world')", 1, "Hello World"},
    {"'abc' like 'a%'", 1, "true"},
    // dates
    {"year(d)", 1, "2024"},
    {"string(d, 'yyyy-mm-dd')", 2, "2023-12-31"},
    {"daysafter(date('2024-01-01'), d)", 2, "-1"},
    {"string(relativedate(d, 20), 'yyyy-mm-dd')", 2, "2024-01-20"},
    {"string(datetime(date('2024-02-29'), time('13:45:00')), 'yyyy-mm-dd hh:mm')", 1, "2024-02-29 13:45"},
    // aggregates: the report, a group, nulls left out
    {"sum(n for all)", 1, "-0.5"},
    {"count(s for all)", 1, "2"},
    {"max(n for all)", 3, "1.5"},
    {"sum(m for all)", 1, "11.35"},
    {"sum(n for group 1)", 1, "-0.5"},
    {"count(g for group 1)", 3, "1"},
    {"cumulativesum(n for all)", 2, "-0.5"},
    // describe inside an expression
    {"describe('gridvale.processing')", 1, "0"},
};

}  // namespace

TEST(Gvtool, EvaluatesExpressionsForRows) {
  std::vector<std::string> requests;
  for (const Evaluation& e : kEvaluations)
    requests.push_back("evaluate(\"" + std::string(e.expression) + "\", " + std::to_string(e.row) + ")");
  const std::vector<std::string> answers = Describe(requests);
  ASSERT_EQ(answers.size(), std::size(kEvaluations));
  for (size_t i = 0; i < answers.size(); ++i)
    EXPECT_EQ(answers[i], kEvaluations[i].answer) << kEvaluations[i].expression << " at row " << kEvaluations[i].row;
}

TEST(Gvtool, EvaluateFailsWithTheMark) {
  const std::vector<std::string> answers = Describe({
      "evaluate(\"bogus(\", 1)",  // does not compile
      "evaluate(\"s\", 3)",       // a null value has no text
      "evaluate(\"1 + 1\")",      // no row
      "evaluate(\"1 + 1\", -1)",  // no unsigned row
      "evaluate 1",
      "gridvale.units evaluate(\"1 + 1\", 1) gridvale.nosuch gridvale.units",
  });
  // The last request's answer holds two lines.
  EXPECT_EQ(answers, (std::vector<std::string>{"!", "!", "!", "!", "!", "0", "2!"}));
}

TEST(Gvtool, AnExpressionThatDescribesItselfEndsInsteadOfOverflowing) {
  const std::vector<std::string> answers = Describe({"evaluate(\"c_loop\", 1)", "gridvale.units"});
  ASSERT_EQ(answers.size(), 2u);
  EXPECT_EQ(answers[0], "!");
  EXPECT_EQ(answers[1], "0") << "the tool goes on after the guard stopped the loop";
}

TEST(Gvtool, DescribesInCommandLineOrder) {
  const ToolRun run = RunTool({L"-", L"-d", L"gridvale.units gridvale.processing", L"-s", L"-d", L"t_1.text"}, kReport);
  ASSERT_EQ(run.exitCode, 0u) << run.out;
  EXPECT_EQ(run.out.rfind("0\n0\nrelease 17;", 0), 0u) << run.out;
  const std::string last = "\nCaf\xC3\xA9 \"Z\"\n";  // UTF-8, one line feed after each answer
  ASSERT_GT(run.out.size(), last.size());
  EXPECT_EQ(run.out.substr(run.out.size() - last.size()), last);
}

TEST(Gvtool, SyntaxDataReadsBackAsTheSameRows) {
  const std::vector<std::string> first = Describe({"gridvale.syntax.data"});
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(first[0].rfind("data(\"abc\", 1.5,2024-01-15, 10.25, 1,", 0), 0u) << first[0];
  std::string source = kRows;
  source.replace(source.find("data("), std::string::npos, first[0] + "\n");
  const ToolRun again = RunTool({L"-", L"-d", L"gridvale.syntax.data"}, source);
  ASSERT_EQ(again.exitCode, 0u) << again.out;
  EXPECT_EQ(again.out, first[0] + "\n");
}

namespace {

// One gvtool run over kReport with the operations given as {option, argument}
// pairs (an empty argument for -s): the lines it printed, the syntax kept whole.
struct ModifyStep {
  const wchar_t* option;
  const char* argument;
  const char* expected;  // the line printed; for -s a text the syntax contains
};

}  // namespace

TEST(Gvtool, ModifiesTheReportThatLaterOperationsRead) {
  const ModifyStep steps[] = {
      {L"-d", "t_1.x id.edit.limit", "9\n0"},
      {L"-m", "t_1.x=\"42\" id.edit.limit=12 gridvale.color=255", ""},
      {L"-d", "t_1.x id.edit.limit gridvale.color", "42\n12\n255"},
      {L"-m", "t_1.x=\"7\" gridvale.print.orientation=9 t_1.x=\"8\"", "Line 1  Column 40: incorrect syntax."},
      {L"-d", "t_1.x gridvale.print.orientation", "7\n0"},
      {L"-m",
       "create text(band=header text=\"Total\" x=\"1\" y=\"2\" height=\"3\" width=\"4\" name=t_total) "
       "destroy column id",
       ""},
      {L"-d", "t_total.text gridvale.column.count id.x", "Total\n0!"},
      {L"-s", "", "text(name=t_total band=header "},
  };
  std::vector<std::wstring> args = {L"-"};
  for (const ModifyStep& step : steps) {
    args.push_back(step.option);
    if (std::wstring(step.option) != L"-s") args.push_back(kxsupport::FromUtf8(step.argument).value());
  }
  const ToolRun run = RunTool(args, kReport);
  ASSERT_EQ(run.exitCode, 0u) << run.out;
  size_t at = 0;
  for (const ModifyStep& step : steps) {
    if (std::wstring(step.option) == L"-s") {
      EXPECT_NE(run.out.find(step.expected, at), std::string::npos) << run.out;
      continue;
    }
    const std::string line = std::string(step.expected) + "\n";
    EXPECT_EQ(run.out.compare(at, line.size(), line), 0) << step.argument << "\n" << run.out.substr(at);
    at += line.size();
  }
  EXPECT_EQ(RunTool({L"-", L"-m"}, kReport).exitCode, 2u) << "-m needs its text";
}

// --- editing and saving: insert, delete, set, accept, status, update, another user --------

namespace {

// A new SQLite database file, removed when the test ends.
class SqliteFile {
 public:
  SqliteFile() {
    wchar_t dir[MAX_PATH + 1] = {};
    const DWORD n = GetTempPathW(MAX_PATH + 1, dir);
    path_ = std::wstring(dir, n) + L"gvtool_edit_" + std::to_wstring(GetCurrentProcessId()) + L".db";
    DeleteFileW(path_.c_str());
  }
  ~SqliteFile() { DeleteFileW(path_.c_str()); }
  std::wstring Connect() const { return L"DRIVER=SQLite3;Database=" + kxsupport::DriverPath(path_); }

 private:
  std::wstring path_;
};

const char kEditReport[] =
    "release 17;\n"
    "gridvale(processing=0)\n"
    "detail(height=60)\n"
    "table(column=(type=long name=id dbname=\"id\" key=yes update=yes) "
    "column=(type=char(10) name=s dbname=\"s\" update=yes validation=\"len(gettext()) < 6\") "
    "column=(type=number name=n dbname=\"n\" update=yes) "
    "retrieve=\"select id, s, n from t order by id\" update=\"t\" updatewhere=2)\n"
    "column(band=detail id=2 x=\"0\" y=\"0\" height=\"20\" width=\"50\" name=s edit.required=yes)\n";

// The lines a run printed.
std::vector<std::string> Lines(const std::string& out) {
  std::vector<std::string> lines;
  size_t at = 0;
  while (at < out.size()) {
    const size_t end = out.find('\n', at);
    lines.push_back(out.substr(at, end == std::string::npos ? std::string::npos : end - at));
    if (end == std::string::npos) break;
    at = end + 1;
  }
  return lines;
}

}  // namespace

TEST(Gvtool, EditsRowsAndSavesThemInPassOrderWithTheirStates) {
  SqliteFile db;
  const ToolRun run = RunTool({L"-",        L"--db",
                               L"ODBC",     db.Connect(),
                               L"--exec",   L"CREATE TABLE t (id INTEGER, s VARCHAR(10), n DOUBLE PRECISION)",
                               L"--exec",   L"INSERT INTO t VALUES (1, 'ann', 1), (2, 'bob', 2)",
                               L"-r",       L"--status",
                               L"1",        L"--set",
                               L"1",        L"n",
                               L"5",        L"--status",
                               L"1",        L"--status",
                               L"1",        L"n",
                               L"--status", L"1",
                               L"s",        L"--insert",
                               L"0",        L"--status",
                               L"3",        L"--set",
                               L"3",        L"id",
                               L"3",        L"--set",
                               L"3",        L"s",
                               L"O'Neil",   L"--status",
                               L"3",        L"--delete",
                               L"2",        L"--preview",
                               L"-u",       L"--status",
                               L"1",        L"--status",
                               L"2",        L"-u",
                               L"--exec",   L"UPDATE t SET n = n WHERE id = 3 AND s = 'O''Neil'",
                               L"--exec",   L"DELETE FROM t WHERE id = 2"},
                              kEditReport);
  ASSERT_EQ(run.exitCode, 0u) << run.out;
  const std::vector<std::string> expected = {
      "0",
      "2",  // the two statements of the other connection
      "2",  // retrieved
      "notmodified",
      "0",
      "datamodified",
      "datamodified",
      "notmodified",
      "3",
      "new",
      "0",
      "0",
      "newmodified",
      "1",  // deleted
      "SQL: DELETE FROM t WHERE id = ? ",
      "SQL: UPDATE t SET n = ? WHERE id = ? AND n = ? ",
      "SQL: INSERT INTO t ( id, s, n ) VALUES ( ?, ?, ? )",
      "0",
      "notmodified",
      "notmodified",
      "0",  // nothing left to save: nothing sent
      "1",
      "0",  // the new row is there once; the deleted one is gone
  };
  EXPECT_EQ(Lines(run.out), expected) << run.out;
}

TEST(Gvtool, AnotherUsersChangeFailsTheSaveUntilItIsResolved) {
  SqliteFile db;
  const ToolRun run = RunTool({L"-",
                               L"--db",
                               L"ODBC",
                               db.Connect(),
                               L"--exec",
                               L"CREATE TABLE t (id INTEGER, s VARCHAR(10), n DOUBLE PRECISION)",
                               L"--exec",
                               L"INSERT INTO t VALUES (1, 'ann', 1), (2, 'bob', 2)",
                               L"-r",
                               L"--insert",
                               L"1",
                               L"--set",
                               L"1",
                               L"id",
                               L"9",
                               L"--set",
                               L"3",
                               L"s",
                               L"bo",
                               L"--exec",
                               L"UPDATE t SET s = 'x' WHERE id = 2",
                               L"--preview",
                               L"-u",
                               L"--status",
                               L"1",
                               L"--status",
                               L"3",
                               L"--status",
                               L"3",
                               L"s",
                               L"--exec",
                               L"UPDATE t SET s = 'bob' WHERE id = 2",
                               L"-u",
                               L"--status",
                               L"1",
                               L"--status",
                               L"3",
                               L"--exec",
                               L"UPDATE t SET n = n WHERE id = 9 OR s = 'bo'"},
                              kEditReport);
  ASSERT_EQ(run.exitCode, 0u) << run.out;
  const std::vector<std::string> expected = {
      "0",
      "2",
      "2",
      "1",
      "0",
      "0",
      "1",
      "SQL: INSERT INTO t ( id, s, n ) VALUES ( ?, ?, ? )",
      "SQL: UPDATE t SET s = ? WHERE id = ? AND s = ? ",
      "-1",
      "Row changed between retrieve and update.",
      "",
      "No changes made to database.",
      "",
      "UPDATE t SET s = ? WHERE id = ? AND s = ? ",
      "newmodified",
      "datamodified",
      "datamodified",
      "1",
      "SQL: INSERT INTO t ( id, s, n ) VALUES ( ?, ?, ? )",
      "SQL: UPDATE t SET s = ? WHERE id = ? AND s = ? ",
      "0",
      "notmodified",
      "notmodified",
      "2",  // one new row and one changed row, each written once
  };
  EXPECT_EQ(Lines(run.out), expected) << run.out;
}

TEST(Gvtool, AcceptsTypedTextWithItsChecksAndMessages) {
  const char report[] =
      "release 17;\ngridvale(processing=0)\ndetail(height=60)\n"
      "table(column=(type=char(5) name=s dbname=\"s\") column=(type=long name=l dbname=\"l\") "
      "column=(type=number name=n dbname=\"n\" validation=\"number(gettext()) >= 0\" "
      "validationmsg=\"'n is not negative: ' + gettext()\"))\n"
      "column(band=detail id=1 x=\"0\" y=\"0\" height=\"20\" width=\"50\" name=s edit.required=yes)\n"
      "data(\"abc\", 7, 1)\n";
  const ToolRun run = RunTool({L"-",          L"--accept", L"1", L"s", L"abcdef",      L"--accept", L"1", L"s",
                               L"abcde",      L"--accept", L"1", L"s", L"NULL!",       L"--accept", L"1", L"l",
                               L"2147483648", L"--accept", L"1", L"l", L"-2147483648", L"--accept", L"1", L"n",
                               L"-1",         L"--accept", L"1", L"n", L"2",           L"--accept", L"1", L"n",
                               L"2",          L"--status", L"1", L"l", L"--accept",    L"2",        L"s", L"x"},
                              report);
  ASSERT_EQ(run.exitCode, 0u) << run.out;
  const std::vector<std::string> expected = {
      "0 Item 'abcdef' does not pass the validation test.",
      "1",
      "0 Value required for this item.",
      "0 Item '2147483648' does not pass the validation test.",
      "1",
      "0 n is not negative: -1",
      "1",
      "1",
      "datamodified",
      "-1",
  };
  EXPECT_EQ(Lines(run.out), expected) << run.out;
}

// --- the tool as an outside host: the engine missing, the operations of the tables ----------

namespace {

// A fresh folder in the temporary folder, removed with its files when the test ends.
class TempFolder {
 public:
  TempFolder() {
    path_ = kxsupport::FreshTempPath(L"kx_gvtool_", L"folder");
    CreateDirectoryW(path_.c_str(), nullptr);
  }
  ~TempFolder() {
    for (const std::wstring& file : files_) DeleteFileW(file.c_str());
    RemoveDirectoryW(path_.c_str());
  }
  // The path of `name` inside; a copy of `from` when given.
  std::wstring File(const wchar_t* name, const std::wstring& from = {}) {
    files_.push_back(path_ + L"\\" + name);
    if (!from.empty()) CopyFileW(from.c_str(), files_.back().c_str(), FALSE);
    return files_.back();
  }

 private:
  std::wstring path_;
  std::vector<std::wstring> files_;
};

}  // namespace

// Without the engine beside it, or with a DLL of that name that lacks the tables, the
// tool starts all the same and ends with exit 3 (the reason goes to standard error).
TEST(Gvtool, ExitsWith3WhenTheEngineIsMissing) {
  TempFolder alone;
  const std::wstring tool = alone.File(L"gvtool.exe", kxsupport::ProgramDir() + L"gvtool.exe");
  ToolRun run = kxsupport::RunProcess(tool, {L"-", L"-s"}, kReport);
  EXPECT_EQ(run.exitCode, 3u);
  EXPECT_EQ(run.out, "");
  alone.File(L"gvnetengine.dll", kxsupport::ProgramDir() + L"kxcommon.dll");
  run = kxsupport::RunProcess(tool, {L"-", L"-s"}, kReport);
  EXPECT_EQ(run.exitCode, 3u) << "no table factories";
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(kxsupport::RunProcess(tool, {L"-", L"--bogus"}, kReport).exitCode, 2u) << "usage comes first";
}

// A report saved into a library is listed and loads back from it by its entry name. (The
// details of a library named .kxl list its source entries, of any other its reports.)
TEST(Gvtool, SavesListsAndLoadsLibraryEntries) {
  TempFolder folder;
  const std::wstring library = folder.File(L"reports.gvl");
  const ToolRun made = kxsupport::RunProcess(kxsupport::ProgramDir() + L"kxlibtool.exe",
                                             {L"create", library, L"--unicode", L"test library"});
  ASSERT_EQ(made.exitCode, 0u) << made.out;
  const std::string syntax = RunTool({L"-", L"-s"}, kReport).out;
  EXPECT_EQ(RunTool({L"-", L"--save-library", library, L"first.gvo", L"--save-library", library, L"second.gvo",
                     L"--entries", library},
                    kReport)
                .out,
            "1\n1\nfirst\tsecond\n");
  const std::vector<std::string> details = Lines(RunTool({L"-", L"--entry-details", library}, kReport).out);
  ASSERT_EQ(details.size(), 2u);
  EXPECT_EQ(details[0].rfind("first\t", 0), 0u) << details[0];
  EXPECT_EQ(details[0].size(), std::string("first\t01/02/2026 10:11:12\t").size()) << details[0];
  EXPECT_EQ(details[1].rfind("second\t", 0), 0u) << details[1];

  const std::wstring missing = folder.File(L"none.kxl");
  ToolRun loaded = RunTool({L"--library", missing + L"|" + library, L"second", L"-s"});
  EXPECT_EQ(loaded.exitCode, 0u) << loaded.out;
  EXPECT_EQ(loaded.out, syntax);
  loaded = RunTool({L"--library", library, L"third", L"-s"});
  EXPECT_EQ(loaded.exitCode, 1u);
  EXPECT_EQ(loaded.out, "the entry could not be loaded\n");
  EXPECT_EQ(RunTool({L"--library", library}).exitCode, 2u);
  EXPECT_EQ(RunTool({L"-", L"--entries", missing}, kReport).out, "\n") << "a library that cannot be opened";
}

// Substitution puts dummy literals in place of the arguments: the status (-1 every
// argument used, else the first unused one's index, -2 no text), a tab, the text.
TEST(Gvtool, SubstitutesSqlArguments) {
  const ToolRun run = RunTool(
      {L"-", L"--substitute", L"select 1", L"--substitute", L"select :x", L"--sqlargs", L"id:1,nm:3", L"--substitute",
       L"select a from t where a = :ID and b = :nm and c = ':id'", L"--sqlargs", L"id:1,nm:3,unused:1", L"--substitute",
       L"select a from t where a = :id and b = :nm", L"--sqlargs", L"", L"--substitute", L"select :id"},
      kReport);
  EXPECT_EQ(run.exitCode, 0u) << run.out;
  EXPECT_EQ(run.out,
            "-1\tselect 1\n"
            "-2\t!\n"
            "-1\tselect a from t where a = 0 and b = '0' and c = ':id'\n"
            "2\tselect a from t where a = 0 and b = '0'\n"
            "-2\t!\n");
  EXPECT_EQ(RunTool({L"-", L"--sqlargs", L"id"}, kReport).exitCode, 2u) << "a name without its code";
}

// Names, descriptions, tab values, checks and the prototype list of the report.
TEST(Gvtool, LooksUpDescribesAndChecks) {
  const ToolRun run = RunTool({L"-",      L"--lookup",
                               L"ID",     L"--lookup",
                               L"nosuch", L"--describe-column",
                               L"1",      L"--describe-column",
                               L"9",      L"--describe-object",
                               L"t_1",    L"--describe-object",
                               L"nosuch", L"--tab-order",
                               L"id",     L"--tab-order",
                               L"t_1",    L"--verify-filter",
                               L"id > 1", L"--check-expr",
                               L"0",      L"id > 1"},
                              kReport);
  EXPECT_EQ(run.exitCode, 0u) << run.out;
  EXPECT_EQ(run.out,
            "1\n0\n"
            "0\t1\tid\t1\n-2\t\n"
            "0\t7\tt_1\n-5\t\n"
            "0\t0\n-5\t0\n"
            "1\n1\n");
  const std::vector<std::string> refused =
      Lines(RunTool({L"-", L"--verify-filter", L"id >", L"--check-expr", L"0", L"id + 1"}, kReport).out);
  ASSERT_EQ(refused.size(), 2u);
  EXPECT_EQ(refused[0].rfind("0\t", 0), 0u) << refused[0];
  EXPECT_GT(refused[0].size(), 2u) << "the message";
  EXPECT_EQ(refused[1].rfind("0\t", 0), 0u) << refused[1];
  EXPECT_GT(refused[1].size(), 2u) << "the message";
  // A name the report does not know is named, as a column or, before "(", as a function.
  const std::vector<std::string> unknown = Lines(RunTool({L"-", L"--check-expr", L"-1", L"id + nosuch", L"--check-expr",
                                                          L"-1", L"len(nosuch)", L"--check-expr", L"-1", L"nosuch(id)"},
                                                         kReport)
                                                     .out);
  EXPECT_EQ(unknown,
            (std::vector<std::string>{"0\t'nosuch' is not a known column.", "0\t'nosuch' is not a known column.",
                                      "0\t'nosuch' is not a known function."}));

  const std::vector<std::string> prototypes = Lines(RunTool({L"-", L"--prototypes", L"0"}, kReport).out);
  ASSERT_EQ(prototypes.size(), 2u);
  EXPECT_EQ(prototypes[0], std::to_string(kxsupport::FromUtf8(prototypes[1]).value().size()));
  EXPECT_NE(prototypes[1].find('\t'), std::string::npos) << "prototypes joined by tabs";
}

// A transaction of the engine's own connects and disconnects; a failed connect gives
// its status and the database's message.
TEST(Gvtool, ConnectsThroughTheTransactionTable) {
  SqliteFile db;
  EXPECT_EQ(RunTool({L"-", L"--connect", L"ODBC", db.Connect()}, kReport).out, "0\n");
  const std::vector<std::string> failed =
      Lines(RunTool({L"-", L"--connect", L"ODBC", L"DRIVER={No Such Driver}"}, kReport).out);
  ASSERT_GE(failed.size(), 2u);
  EXPECT_NE(failed[0], "0");
  EXPECT_FALSE(failed[1].empty()) << "the message";
}

// The first window operation makes the control window; later operations, window ones or
// not, act on that windowed instance.
TEST(Gvtool, SendsMessagesToTheControlWindow) {
  const ToolRun run = RunTool({L"-", L"--insert", L"0", L"--send", L"1320", L"--send", L"1312", L"0", L"0", L"--send",
                               L"16", L"--send", L"1344", L"1", L"-1", L"--send", L"1320", L"--describe", L"id.x"},
                              kReport);
  ASSERT_EQ(run.exitCode, 0u) << run.out;
  // The row inserted window-less stays; WM_CLOSE is refused (0); a border style of -1
  // is refused (-5, signed).
  EXPECT_EQ(run.out, "1\n1\n2\n0\n-5\n2\n9\n");
}

TEST(Gvtool, TheHookIsOffWithoutItsSettingsFile) {
  const ToolRun run = RunTool({L"-", L"--hook", L"1", L"--hook", L"7"}, kReport);
  ASSERT_EQ(run.exitCode, 0u) << run.out;
  EXPECT_EQ(run.out, "-1\n-1\n");
}

// --paint writes a 24-bit BMP of exactly the client size (400x300 unless a size is
// given) showing the report; --scroll-to answers the first shown row.
// The whole client is painted at any size, wider and taller than the screen too: every
// pixel of the picture is the report's red background.
TEST(Gvtool, PaintsTheControlWindowIntoABmpOfTheClientSize) {
  const std::wstring path = kxsupport::FreshTempPath(L"gvtool_paint", L"picture.bmp");
  const std::wstring sized = kxsupport::FreshTempPath(L"gvtool_paint", L"sized.bmp");
  const std::wstring wide = kxsupport::FreshTempPath(L"gvtool_paint", L"wide.bmp");
  const std::wstring large = kxsupport::FreshTempPath(L"gvtool_paint", L"large.bmp");
  const ToolRun run = RunTool({L"-", L"--paint", path, L"--paint", sized, L"120x80", L"--paint", path, L"12by5",
                               L"--paint", wide, L"1200x300", L"--paint", large, L"2100x1500"},
                              "release 17;\ngridvale(units=1 color=255 processing=0)\n"
                              "header(height=20) detail(height=20) summary(height=0) footer(height=0)\n"
                              "table(column=(type=long name=id dbname=\"id\") retrieve=\"select id from t\")\n");
  ASSERT_EQ(run.exitCode, 0u) << run.out;
  EXPECT_EQ(run.out, "\n\nthe size is not WIDTHxHEIGHT\n\n\n");
  for (const auto& [file, width, height] : {std::tuple{path, 400, 300}, std::tuple{sized, 120, 80},
                                            std::tuple{wide, 1200, 300}, std::tuple{large, 2100, 1500}}) {
    HANDLE h = CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    const DWORD size = GetFileSize(h, nullptr);
    std::vector<uint8_t> bytes(size);
    DWORD read = 0;
    ReadFile(h, bytes.data(), size, &read, nullptr);
    CloseHandle(h);
    ASSERT_GE(read, sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER));
    BITMAPFILEHEADER fileHeader = {};
    BITMAPINFOHEADER info = {};
    memcpy(&fileHeader, bytes.data(), sizeof fileHeader);
    memcpy(&info, bytes.data() + sizeof fileHeader, sizeof info);
    EXPECT_EQ(fileHeader.bfType, 0x4D42);
    EXPECT_EQ(info.biWidth, width);
    EXPECT_EQ(info.biHeight, height) << "bottom-up";
    EXPECT_EQ(info.biBitCount, 24);
    const int stride = (width * 3 + 3) & ~3;
    ASSERT_EQ(size, fileHeader.bfOffBits + static_cast<DWORD>(stride * height));
    int others = 0, firstX = -1, firstY = -1;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        const uint8_t* pixel = bytes.data() + fileHeader.bfOffBits + (height - 1 - y) * stride + x * 3;
        if (pixel[0] == 0 && pixel[1] == 0 && pixel[2] == 255) continue;
        if (others++ == 0) firstX = x, firstY = y;
      }
    EXPECT_EQ(others, 0) << width << "x" << height << ": first at (" << firstX << ", " << firstY << ")";
  }
  for (const std::wstring& file : {path, sized, wide, large}) DeleteFileW(file.c_str());
}

// Rows inserted into a control window that was painted with none are painted at once:
// the picture is the one of a window made after the same rows came, and holds their text.
TEST(Gvtool, RowsInsertedIntoAnEmptyWindowArePainted) {
  const std::wstring empty = kxsupport::FreshTempPath(L"gvtool_insert", L"empty.bmp");
  const std::wstring later = kxsupport::FreshTempPath(L"gvtool_insert", L"later.bmp");
  const std::wstring fresh = kxsupport::FreshTempPath(L"gvtool_insert", L"fresh.bmp");
  const std::string report =
      "release 17;\ngridvale(units=1 color=16777215 processing=0)\n"
      "header(height=0) detail(height=20) summary(height=0) footer(height=0)\n"
      "table(column=(type=char(10) name=col dbname=\"col\"))\n"
      "column(band=detail id=1 x=\"4\" y=\"1\" height=\"18\" width=\"100\" name=col)\n";
  const std::vector<std::wstring> rows = {L"--insert", L"0", L"--set", L"1", L"col", L"first",
                                          L"--insert", L"0", L"--set", L"2", L"col", L"second"};
  std::vector<std::wstring> painted = {L"-", L"--paint", empty};
  painted.insert(painted.end(), rows.begin(), rows.end());
  painted.insert(painted.end(), {L"--paint", later});
  const ToolRun run = RunTool(painted, report);
  ASSERT_EQ(run.exitCode, 0u) << run.out;
  EXPECT_EQ(run.out, "\n1\n0\n2\n0\n\n");
  std::vector<std::wstring> made = {L"-"};
  made.insert(made.end(), rows.begin(), rows.end());
  made.insert(made.end(), {L"--paint", fresh});
  ASSERT_EQ(RunTool(made, report).exitCode, 0u);
  const std::string blank = kxsupport::ReadFileBytes(empty), shown = kxsupport::ReadFileBytes(later);
  EXPECT_EQ(shown.size(), blank.size());
  EXPECT_TRUE(shown != blank) << "the inserted rows are painted";
  EXPECT_TRUE(shown == kxsupport::ReadFileBytes(fresh)) << "the picture of a window made after the rows came";
  for (const std::wstring& file : {empty, later, fresh}) DeleteFileW(file.c_str());
}

// A button with "originalsize" takes the size of its picture file plus 5 pixels after a
// modify: a 40 x 20 picture makes it 45 x 25.
TEST(Gvtool, AButtonTakesTheSizeOfItsPictureFile) {
  const std::wstring picture = kxsupport::FreshTempPath(L"gvtool_button", L"picture.bmp");
  {
    const int width = 40, height = 20, stride = (width * 3 + 3) & ~3;
    BITMAPFILEHEADER fileHeader = {};
    BITMAPINFOHEADER info = {sizeof(BITMAPINFOHEADER), width, height, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    fileHeader.bfType = 0x4D42;
    fileHeader.bfOffBits = sizeof fileHeader + sizeof info;
    fileHeader.bfSize = fileHeader.bfOffBits + static_cast<DWORD>(stride * height);
    std::string bytes(reinterpret_cast<const char*>(&fileHeader), sizeof fileHeader);
    bytes.append(reinterpret_cast<const char*>(&info), sizeof info);
    bytes.append(static_cast<size_t>(stride * height), '\x7F');
    FILE* f = _wfopen(picture.c_str(), L"wb");
    ASSERT_NE(f, nullptr);
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
  }
  const std::string report =
      "release 17;\ngridvale(units=1 nouserprompt=yes)\n"
      "table(column=(type=long name=a dbname=\"a\"))\n"
      "button(band=detail x=\"10\" y=\"5\" height=\"30\" width=\"100\" text=\"Go\" filename=\"" +
      kxsupport::Narrow(picture) + "\" originalsize=yes name=k)\ndata(1)\n";
  const ToolRun run = RunTool({L"-", L"-d", L"k.width", L"-m", L"k.text='Run'", L"-d", L"k.width", L"-d", L"k.height",
                               L"-m", L"k.filename='nosuch.bmp'", L"-d", L"k.width"},
                              report);
  ASSERT_EQ(run.exitCode, 0u) << run.out;
  // The compile leaves the size as written; a picture that cannot be read changes nothing.
  EXPECT_EQ(run.out, "100\n\n45\n25\n\n45\n");
  DeleteFileW(picture.c_str());
}

TEST(Gvtool, ScrollsTheControlWindowToARow) {
  std::string rows;
  for (int i = 1; i <= 40; ++i) rows += " " + std::to_string(i);
  const std::string report =
      "release 17;\ngridvale(units=1 color=16777215 processing=0)\n"
      "header(height=20) detail(height=20) summary(height=0) footer(height=0)\n"
      "table(column=(type=long name=id dbname=\"id\") retrieve=\"select id from t\")\n"
      "data(" +
      rows + ")\n";
  // 14 rows fit the 280 pixels under the header, so row 27 is the last first row. A
  // shown row moves nothing, the rows just past either end move one line, others come
  // to the top as far as the range allows.
  const ToolRun run = RunTool({L"-", L"--scroll-to", L"10", L"--scroll-to", L"15", L"--scroll-to", L"30",
                               L"--scroll-to", L"26", L"--scroll-to", L"1"},
                              report);
  ASSERT_EQ(run.exitCode, 0u) << run.out;
  EXPECT_EQ(run.out, "1\n2\n27\n26\n1\n");
}

// The single scroll messages move the current row a row at a time or to either end,
// the view following only when the row leaves it, and answer the first shown row.
TEST(Gvtool, TheSingleScrollMessagesMoveTheView) {
  std::string rows;
  for (int i = 1; i <= 40; ++i) rows += " " + std::to_string(i);
  const std::string report =
      "release 17;\ngridvale(units=1 color=16777215 processing=0)\n"
      "header(height=20) detail(height=20) summary(height=0) footer(height=0)\n"
      "table(column=(type=long name=id dbname=\"id\") retrieve=\"select id from t\")\n"
      "data(" +
      rows + ")\n";
  const ToolRun run = RunTool({L"-", L"--send", L"1316", L"--current", L"--send", L"1316", L"--send", L"1317",
                               L"--current", L"--send", L"1326", L"--current", L"--send", L"1324", L"--current"},
                              report);
  ASSERT_EQ(run.exitCode, 0u) << run.out;
  EXPECT_EQ(run.out, "1\n2\t0\t\n1\n1\n2\t0\t\n27\n40\t0\t\n1\n1\t0\t\n");
}

namespace {

const char kViewportReport[] =
    "release 17;\n"
    "gridvale(units=0)\n"
    "detail(height=80)\n"
    "table(column=(type=long name=id dbname=\"t.id\"))\n";

std::string ViewportSection(const std::string& written) {
  const size_t at = written.find("viewport3d(");
  return at == std::string::npos ? std::string() : written.substr(at);
}

}  // namespace

// The 3-D viewport settings: "?" and no section until a setting is given, then the
// whole section with its defaults; the written source and the object image carry
// them back; refused names and values leave them as they were.
TEST(Gvtool, ViewportSettingsRoundTrip) {
  const ToolRun plain = RunTool({L"-", L"-d", L"gridvale.viewport3d.camera.distance", L"-s"}, kViewportReport);
  ASSERT_EQ(plain.exitCode, 0u) << plain.out;
  EXPECT_EQ(plain.out.substr(0, 2), "?\n");
  EXPECT_EQ(ViewportSection(plain.out), "");

  const ToolRun modified =
      RunTool({L"-", L"-m", L"gridvale.viewport3d.orthogonal=1", L"-m", L"gridvale.viewport3d.pages.focal.page=3",
               L"-m", L"gridvale.viewport3d.reflection=\"0~tid * 2\"", L"-m", L"gridvale.viewport3d.camera.rotation=x",
               L"-m", L"gridvale.viewport3d.nosuch=1", L"-m", L"gridvale.viewport3d.reflection=\"3 +\"", L"-d",
               L"gridvale.viewport3d.pages.focal.page", L"-d", L"gridvale.viewport3d.reflection", L"-s"},
              kViewportReport);
  ASSERT_EQ(modified.exitCode, 0u) << modified.out;
  EXPECT_NE(modified.out.find("\n3\n\"0\tid * 2\"\n"), std::string::npos) << modified.out;
  const std::string section = ViewportSection(modified.out);
  EXPECT_EQ(section,
            "viewport3d(camera.distance=500 camera.elevation=0 camera.rotation=0 animation.duration=0 "
            "animation.transitions=0 current.page.on.click=0 pages.width=1000 pages.height=1000 perspective=0 "
            "quality=0 orthogonal=1 refresh.on.mouseover=0 reflection=\"0\tid * 2\" \r\n) \n")
      << modified.out;

  // The written section compiles back to itself; the focal page is not in it.
  std::string source(kViewportReport);
  source += section.substr(0, section.size() - 1);
  const ToolRun again = RunTool({L"-", L"-d", L"gridvale.viewport3d.pages.focal.page", L"-s"}, source);
  ASSERT_EQ(again.exitCode, 0u) << again.out;
  EXPECT_EQ(again.out.substr(0, 2), "1\n");
  EXPECT_EQ(ViewportSection(again.out), section);

  wchar_t folder[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, folder);
  const std::wstring image = std::wstring(folder) + L"gvtool_viewport_test.img";
  ASSERT_EQ(RunTool({L"-", L"--save-image", image}, source).exitCode, 0u);
  const ToolRun loaded = RunTool({L"--image", image, L"-d", L"gridvale.viewport3d.orthogonal", L"-s"});
  DeleteFileW(image.c_str());
  ASSERT_EQ(loaded.exitCode, 0u) << loaded.out;
  EXPECT_EQ(loaded.out.substr(0, 2), "1\n");
  EXPECT_EQ(ViewportSection(loaded.out), section);
}

// Report expressions read the viewport's page size: the defaults without settings,
// then the modified values.
TEST(Gvtool, ViewportPageSizeInExpressions) {
  const ToolRun run = RunTool({L"-", L"-d", L"evaluate(\"v3dgetpagewidth()\", 1)", L"-m",
                               L"gridvale.viewport3d.pages.width=640", L"-m", L"gridvale.viewport3d.pages.height=480",
                               L"-d", L"evaluate(\"v3dgetpagewidth() * 10000 + v3dgetpageheight()\", 1)"},
                              kViewportReport);
  ASSERT_EQ(run.exitCode, 0u) << run.out;
  EXPECT_EQ(run.out, "1000\n\n\n6400480\n");
}

// The painter's source writers put attributes the engine's own writer leaves out; each
// compiles and describes back as written.
TEST(Gvtool, CompilesAndDescribesThePainterWrittenAttributes) {
  const std::string table =
      "table(column=(type=long name=id dbname=\"t.id\") column=(type=char(10) name=s dbname=\"t.s\") "
      "column=(type=blob name=b dbname=\"t.b\") retrieve=\"select id, s from t\")\n";
  const std::string freeform =
      "release 17;\ngridvale(units=0 processing=0)\nheader(height=72) detail(height=80) summary(height=0) "
      "footer(height=0)\n" +
      table;
  const std::string grid =
      "release 17;\ngridvale(units=0 processing=1)\nheader(height=72) detail(height=80) summary(height=0) "
      "footer(height=0)\n" +
      table;
  const std::string richText =
      "release 17;\ngridvale(units=0 processing=7 richtext.wordwrap=yes )\ndetail(text=\"body\")\n"
      "header(text=\"\")\nfooter(text=\"\")\n" +
      table;
  const char box[] = " x=\"1\" y=\"2\" height=\"10\" width=\"20\" name=o sizetodisplay=1)\n";
  struct Case {
    const std::string* report;
    std::string control;
    std::vector<std::wstring> describes;
    std::string answers;
  };
  const Case cases[] = {
      {&freeform, std::string("text(band=header text=\"a\"") + box, {L"o.sizetodisplay"}, "1\n"},
      {&freeform, std::string("compute(band=detail expression=\"id + 1\"") + box, {L"o.sizetodisplay"}, "1\n"},
      {&grid,
       std::string("compute(band=detail expression=\"id + 1\" width.autosize=3") + box,
       {L"o.sizetodisplay", L"o.width.autosize"},
       "1\n3\n"},
      {&freeform, std::string("rectangle(band=detail") + box, {L"o.sizetodisplay"}, "1\n"},
      {&freeform, std::string("ellipse(band=detail") + box, {L"o.sizetodisplay"}, "1\n"},
      {&freeform,
       std::string("roundrectangle(band=detail ellipseheight=\"3\" ellipsewidth=\"3\"") + box,
       {L"o.sizetodisplay"},
       "1\n"},
      {&freeform,
       "line(band=detail x1=\"1\" y1=\"1\" x2=\"9\" y2=\"9\" name=o sizetodisplay=1)\n",
       {L"o.sizetodisplay"},
       "1\n"},
      {&freeform, std::string("bitmap(band=detail filename=\"a.bmp\"") + box, {L"o.sizetodisplay"}, "1\n"},
      {&freeform, std::string("button(band=detail text=\"b\"") + box, {L"o.sizetodisplay"}, "1\n"},
      {&freeform, std::string("report(band=detail dataobject=\"d\"") + box, {L"o.sizetodisplay"}, "1\n"},
      {&freeform, std::string("graph(band=detail") + box, {L"o.sizetodisplay"}, "1\n"},
      {&freeform, std::string("ole(band=detail") + box, {L"o.sizetodisplay"}, "1\n"},
      {&freeform,
       std::string("tableblob(band=detail table=\"t\" keyclause=\"k\" filetype=\"rtf\" id=3") + box,
       {L"o.sizetodisplay"},
       "1\n"},
      {&freeform,
       std::string("inkpic(band=detail table=\"t\" keyclause=\"k\" id=3 backimage=\"\"") + box,
       {L"o.sizetodisplay"},
       "1\n"},
      {&freeform,
       std::string("groupbox(band=detail text=\"g\" height.autosize=yes") + box,
       {L"o.sizetodisplay", L"o.height.autosize"},
       "1\nyes\n"},
      {&freeform,
       std::string("column(band=detail id=1 enabled=\"0~tif(id > 1, 1, 0)\" focusrectangle=yes") + box,
       {L"o.enabled", L"o.focusrectangle", L"o.sizetodisplay"},
       "\"0\tif(id > 1, 1, 0)\"\nyes\n1\n"},
      {&freeform,
       "column(band=detail id=1 x=\"1\" y=\"2\" height=\"10\" width=\"20\" name=o)\n",
       {L"o.enabled", L"o.focusrectangle", L"o.sizetodisplay"},
       "1\nno\n0\n"},
      {&grid,
       std::string("column(band=detail id=1 width.autosize=2 enabled=\"0\"") + box,
       {L"o.width.autosize", L"o.enabled"},
       "2\n0\n"},
      {&freeform,
       std::string("column(band=detail id=2 ddgv.name=people ddgv.displaycolumn=name ddgv.datacolumn=id "
                   "ddgv.percentwidth=150 ddgv.lines=3 ddgv.limit=7 ddgv.allowedit=yes ddgv.case=upper") +
           box,
       {L"o.edit.style", L"o.dddw.name", L"o.ddgv.lines", L"o.ddgv.limit", L"o.DDGV.AllowEdit", L"o.ddgv.case"},
       "dddw\npeople\n3\n7\nyes\nupper\n"},
      {&richText,
       "compute(name=c1 visible=\"1\" lineremove=no multiline=no width.autosize=yes width=\"100\" alignment=\"0\" "
       "format=\"[general]\" expression=\"id + 1\" )\n"
       "column(name=id id=1 visible=\"1\" lineremove=no multiline=no width.autosize=no width=\"50\" alignment=\"0\" "
       "tabsequence=1 format=\"[general]\" )\n",
       {L"c1.band", L"c1.expression", L"c1.width.autosize", L"id.band", L"id.width.autosize"},
       "detail\nid + 1\n1\ndetail\n0\n"},
  };
  for (const Case& c : cases) {
    std::vector<std::wstring> args = {L"-"};
    for (const std::wstring& describe : c.describes) {
      args.push_back(L"-d");
      args.push_back(describe);
    }
    const ToolRun run = RunTool(args, *c.report + c.control);
    EXPECT_EQ(run.exitCode, 0u) << c.control << run.out;
    EXPECT_EQ(run.out, c.answers) << c.control;
  }
  // A word of the drop-down report group under the painter's prefix is still checked.
  const ToolRun refused =
      RunTool({L"-"}, freeform + "column(band=detail id=2 ddgv.nosuch=1 x=\"1\" y=\"2\" height=\"10\" width=\"20\")\n");
  EXPECT_EQ(refused.exitCode, 1u) << refused.out;
}
