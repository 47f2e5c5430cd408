// Modify: requests on every kind of object of one report, each with its result and
// the describe answers after it; failing requests that leave the report as it was;
// objects and columns made and removed; the table and its columns; the report's own
// attributes with their ranges.
#include <gtest/gtest.h>

#include <wchar.h>

#include <string>
#include <vector>

#include "core/instance.h"
#include "core/instance_api.h"
#include "kxcommon/kc_base.h"
#include "kxcommon/kc_pool.h"
#include "kxsupport/utf8.h"
#include "model/describe.h"
#include "model/gridvale.h"
#include "model/modify.h"
#include "expr/syntax_context.h"
#include "model/report_syntax.h"

namespace {

// Two header bands, one group, the kinds of object the compile builds, and rows.
const wchar_t kReport[] =
    L"release 17;\n"
    L"gridvale(units=1 processing=0 color=16777215 print.documentname=\"Staff\" print.margin.left=24)\n"
    L"header(height=40 color=\"255\")\n"
    L"header[2](height=20)\n"
    L"detail(height=60)\n"
    L"summary(height=5)\n"
    L"footer(height=6)\n"
    L"table(column=(type=char(20) name=emp_name dbname=\"emp.name\")\n"
    L" column=(type=long name=emp_id dbname=\"emp.id\" key=yes update=yes)\n"
    L" column=(type=decimal(2) name=pay dbname=\"emp.pay\" initial=\"0\")\n"
    L" column=(type=date name=hired dbname=\"emp.hired\")\n"
    L" column=(type=number name=rate dbname=\"emp.rate\")\n"
    L" retrieve=\"select emp_name, emp_id, pay, hired, rate from emp where emp_id > :low\"\n"
    L" update=\"emp\" updatewhere=1 arguments=((\"low\", number)) sort=\"emp_id A\")\n"
    L"group(level=1 header.height=15 trailer.height=5 by=(\"emp_id\"))\n"
    L"data(\"Alice\" 1 10.50 2024-01-15 1.5, \"Bob\" 2 20.25 2023-06-30 -2)\n"
    L"text(band=header text=\"Employee\" x=\"10\" y=\"4\" height=\"16\" width=\"120\" name=t_title "
    L"font.face=\"Arial\")\n"
    L"column(band=detail id=1 x=\"10\" y=\"2\" height=\"16\" width=\"90\" name=emp_name edit.limit=20 "
    L"edit.case=upper)\n"
    L"column(band=detail id=2 x=\"110\" y=\"2\" height=\"16\" width=\"40\" name=emp_id dddw.name=staff "
    L"dddw.displaycolumn=name dddw.datacolumn=id)\n"
    L"compute(band=summary expression=\"emp_id * 2\" x=\"10\" y=\"2\" height=\"16\" width=\"60\" name=c_double)\n"
    L"rectangle(band=detail x=\"1\" y=\"2\" height=\"3\" width=\"4\" brush.hatch=\"6\" name=r_box)\n"
    L"roundrectangle(band=detail x=\"1\" y=\"2\" height=\"3\" width=\"4\" name=rr_box)\n"
    L"line(band=footer x1=\"100\" y1=\"5\" x2=\"20\" y2=\"5\" name=l_rule)\n"
    L"ellipse(band=header.1 x=\"1\" y=\"2\" height=\"3\" width=\"4\" name=o_dot)\n"
    L"bitmap(band=trailer.1 filename=\"logo.bmp\" x=\"1\" y=\"2\" height=\"30\" width=\"40\" name=p_logo)\n"
    L"groupbox(band=detail text=\"Box\" x=\"1\" y=\"2\" height=\"3\" width=\"4\" name=gb_box font.face=\"Arial\")\n";

using kxsupport::Narrow;

// A freshly compiled report with its data side, as a host has it.
class Report {
 public:
  // Compiles kReport and sets up its data side. A constructor has no result to return, so a failed
  // compile leaves instance_ null and the error text unused; tests learn of it through Ready().
  Report() {
    wchar_t error[GV_SYNTAX_ERROR_SIZE] = {};
    instance_ = gvCompile(kReport, error, nullptr, nullptr);
    // Needed before the first request: the report is then set up as a host would have it, and the
    // modifies act on a report with rows rather than on a bare compiled definition.
    if (instance_ && instance_->report) instance_->report->InitData();
  }
  // Also runs when an ASSERT leaves the test, so the instance is given back on each way out of the
  // scope.
  ~Report() {
    if (instance_) gvDestroyInstance(instance_);
  }
  // The instance has one owner; a copy would destroy it a second time.
  Report(const Report&) = delete;
  Report& operator=(const Report&) = delete;

  // Has to be asserted before Modify, which reaches through instance_->report without a check of
  // its own.
  bool Ready() const { return instance_ && instance_->report; }
  GVInstance* Instance() const { return instance_; }

  // The modify's result: empty on success, else its error text.
  std::wstring Modify(const std::wstring& text) {
    // A null return is success and a text is the error. The text belongs to the pool of the
    // instance, so it is copied first and then freed there; the wstring outlives it.
    wchar_t* error = gvModify(instance_->report, text.c_str());
    if (!error) return L"";
    std::wstring result(error);
    KcPoolFree(instance_->pool, error);
    return result;
  }
  // Takes one or several describe requests separated by blanks. A null answer becomes "<null>",
  // which differs from the "?" and "!" that describe itself gives, so a test can tell the two
  // apart.
  std::wstring Ask(const std::wstring& request) {
    wchar_t* answer = Get_Describe(instance_, request.c_str());
    if (!answer) return L"<null>";
    std::wstring text(answer);
    KcPoolFree(instance_->pool, answer);
    return text;
  }
  // The written source of the report in its present state. Tests use it to see changes from the
  // outside and, taken before and after a request, to show that nothing changed.
  std::wstring Syntax() {
    wchar_t* text = gvWriteReportSyntax(instance_, nullptr);
    if (!text) return L"<null>";
    std::wstring result(text);
    KcPoolFree(instance_->pool, text);
    return result;
  }

 private:
  GVInstance* instance_ = nullptr;
};

const wchar_t kOk[] = L"";

// One row: a modify, its expected result, then a describe on the same report with the expected
// answer. For a refused modify the describe asks for the old value, so a row checks both the
// message and that nothing was changed.
struct Case {
  const wchar_t* modify;
  // An owning string rather than a pointer, because the expected errors are built at run time by
  // At() and have to live as long as the table.
  std::wstring result;  // empty: success
  // May hold several requests, such as an edit style together with the attribute that switched it,
  // so that one row can check the side effects of a change too.
  const wchar_t* describe;
  // Answers to several requests are separated by a line break. The name of an object that does not
  // exist answers "!", as t_title.x does once t_title is destroyed, while an attribute with
  // nothing set, such as the message title of kReport, answers "?".
  const wchar_t* answer;
};

// Runs the rows in order with no state carried between them, so rows can be added, removed or
// moved freely.
void RunCases(const Case* cases, size_t count) {
  KcSetQuiet(1);
  for (size_t i = 0; i < count; ++i) {
    const Case& c = cases[i];
    // Compiled anew for each row: rows rely on the values in kReport, for instance the detail
    // height of 60 that a refused height must leave in place.
    Report report;
    // Fatal, since the lines below cannot run without a report. The two checks after it are not,
    // so one wrong row does not hide the rows that follow.
    ASSERT_TRUE(report.Ready());
    EXPECT_EQ(report.Modify(c.modify), c.result) << Narrow(c.modify);
    // Must come after the modify, and is done whether that succeeded or not.
    EXPECT_EQ(report.Ask(c.describe), c.answer) << Narrow(c.modify) << " / " << Narrow(c.describe);
  }
}

// The message of a request that failed where the scanner stood.
std::wstring At(int line, int column) {
  // Builds the same wording the compile uses for its errors. The column depends on what went
  // wrong. A value that reads but is out of range fails behind it: gridvale.print.orientation=4 is
  // 28 characters long and gives column 29. A token of the wrong sort fails at its start: in
  // gridvale.color=blue the word begins at column 16, which is the column given.
  return L"Line " + std::to_wstring(line) + L"  Column " + std::to_wstring(column) + L": incorrect syntax.";
}

// --- the report's own attributes ------------------------------------------------------------

const Case kReportCases[] = {
    {L"gridvale.color=255", kOk, L"gridvale.color", L"255"},
    {L"GRIDVALE.COLOR=\"255\"", kOk, L"gridvale.color", L"255"},
    {L"gridvale.brushmode=9", kOk, L"gridvale.brushmode", L"0"},
    {L"gridvale.brushmode=3", kOk, L"gridvale.brushmode", L"3"},
    {L"gridvale.gradient.color=-1", kOk, L"gridvale.gradient.color", L"-1"},
    {L"gridvale.print.orientation=2", kOk, L"gridvale.print.orientation", L"2"},
    {L"gridvale.print.margin.left=-5", kOk, L"gridvale.print.margin.left", L"-5"},
    {L"gridvale.print.copies=0", kOk, L"gridvale.print.copies", L"1"},
    {L"gridvale.print.copies=3", kOk, L"gridvale.print.copies", L"3"},
    {L"gridvale.print.columns=3", kOk, L"gridvale.print.columns", L"3"},
    {L"gridvale.print.custompage.width=100", kOk, L"gridvale.print.custompage.width", L"100"},
    {L"gridvale.print.paper.size=32000", kOk, L"gridvale.print.paper.size", L"32000"},
    {L"gridvale.print.preview=yes", kOk, L"gridvale.print.preview", L"yes"},
    {L"gridvale.print.collate=no", kOk, L"gridvale.print.collate", L"no"},
    {L"gridvale.print.prompt=\"yes\"", kOk, L"gridvale.print.prompt", L"yes"},
    {L"gridvale.print.printername=\"\"", kOk, L"gridvale.print.canusedefaultprinter", L"yes"},
    {L"gridvale.print.documentname=\"Pay ~\"roll~\"\"", kOk, L"gridvale.print.documentname", L"Pay ~\"roll~\""},
    {L"gridvale.print.filename=\"out.prn\"", kOk, L"gridvale.print.filename", L"out.prn"},
    {L"gridvale.message.title=\"Staff list\"", kOk, L"gridvale.message.title", L"Staff list"},
    {L"gridvale.timer_interval=0", kOk, L"gridvale.timer_interval", L"60000"},
    {L"gridvale.timer_interval=120000", kOk, L"gridvale.timer_interval", L"120000"},
    {L"gridvale.label.shape=ellipse", kOk, L"gridvale.label.shape", L"oval"},
    {L"gridvale.label.shape=rectangle", kOk, L"gridvale.label.shape", L"rectangle"},
    {L"gridvale.label.width=40", kOk, L"gridvale.label.width", L"40"},
    {L"gridvale.label.topdown=yes", kOk, L"gridvale.label.topdown", L"yes"},
    {L"gridvale.font.bias=2", kOk, L"gridvale.font.bias", L"2"},
    {L"gridvale.row.resize=3", kOk, L"gridvale.row.resize", L"3"},
    {L"gridvale.grid.columnmove=no", kOk, L"gridvale.grid.columnmove", L"no"},
    {L"gridvale.selected.mouse=yes", kOk, L"gridvale.selected.mouse", L"yes"},
    {L"gridvale.htmlgv=yes", kOk, L"gridvale.htmlgv", L"yes"},
    {L"gridvale.nouserprompt=no", kOk, L"gridvale.nouserprompt", L"no"},
    {L"gridvale.pointer=\"HyperLink!\"", kOk, L"gridvale.pointer", L"\"HyperLink!\""},
    {L"gridvale.picture.file=\"back.bmp\"", kOk, L"gridvale.picture.file", L"back.bmp"},
    {L"gridvale.sparse=\"emp_name\"", kOk, L"gridvale.sparse", L"emp_name"},
    {L"gridvale.retrieve.asneeded=yes", kOk, L"gridvale.retrieve.asneeded", L"yes"},
    {L"gridvale.querymode=no", kOk, L"gridvale.querymode", L"no"},
    {L"gridvale.querymode=yes", kOk, L"gridvale.querymode", L"yes"},
    {L"gridvale.zoom=150", kOk, L"gridvale.units", L"1"},
    // bands and groups
    {L"gridvale.detail.height=70", kOk, L"gridvale.detail.height", L"70"},
    {L"gridvale.detail.height.autosize=yes", kOk, L"gridvale.detail.height.autosize", L"yes"},
    {L"gridvale.detail.color=\"65280\"", kOk, L"gridvale.detail.color", L"65280"},
    {L"gridvale.detail.pointer=\"Cross!\"", kOk, L"gridvale.detail.pointer", L"\"Cross!\""},
    {L"gridvale.header[2].height=25", kOk, L"gridvale.header[2].height", L"25"},
    {L"gridvale.header.1.height=30", kOk, L"gridvale.header.1.height", L"30"},
    {L"gridvale.trailer.1.height.autosize=yes", kOk, L"gridvale.trailer.1.height.autosize", L"yes"},
    {L"gridvale.header.1.color=\"65280\"", kOk, L"gridvale.header.1.color", L"65280"},
    {L"gridvale.header.1.suppress=yes", kOk, L"gridvale.header.1.suppress", L"yes"},
    // values out of their range, or not readable, fail and change nothing
    {L"gridvale.print.orientation=4", At(1, 29), L"gridvale.print.orientation", L"0"},
    {L"gridvale.print.color=4", At(1, 23), L"gridvale.print.color", L"0"},
    {L"gridvale.print.paper.size=32001", At(1, 32), L"gridvale.print.paper.size", L"0"},
    {L"gridvale.print.columns=0", At(1, 25), L"gridvale.print.columns", L"1"},
    {L"gridvale.print.custompage.width=0", At(1, 34), L"gridvale.print.custompage.width", L"0"},
    {L"gridvale.print.copies=-1", At(1, 25), L"gridvale.print.copies", L"1"},
    {L"gridvale.font.bias=70000", At(1, 25), L"gridvale.font.bias", L"0"},
    {L"gridvale.transparency=70000", At(1, 28), L"gridvale.transparency", L"0"},
    {L"gridvale.label.width=32001", At(1, 27), L"gridvale.label.width", L"0"},
    {L"gridvale.label.shape=triangle", At(1, 30), L"gridvale.label.shape", L"roundrectangle"},
    {L"gridvale.print.collate=maybe", At(1, 29), L"gridvale.print.collate", L"yes"},
    {L"gridvale.color=blue", At(1, 16), L"gridvale.color", L"16777215"},
    {L"gridvale.message.title=7", At(1, 24), L"gridvale.message.title", L"?"},
    {L"gridvale.processing=10", At(1, 23), L"gridvale.processing", L"0"},
    {L"gridvale.zoom=40000", At(1, 20), L"gridvale.units", L"1"},
    {L"gridvale.detail.height=-5", At(1, 26), L"gridvale.detail.height", L"60"},
    {L"gridvale.header.1.height=-1", At(1, 28), L"gridvale.header.1.height", L"15"},
    {L"gridvale.richtext.wordwrap=yes", At(1, 28), L"gridvale.color", L"16777215"},
    // attributes that are not modified at all
    {L"gridvale.units=2", At(1, 16), L"gridvale.units", L"1"},
    {L"gridvale.syntax=\"x\"", At(1, 17), L"gridvale.units", L"1"},
    {L"gridvale.column.count=1", At(1, 23), L"gridvale.column.count", L"5"},
    {L"gridvale.nosuch=1", At(1, 16), L"gridvale.units", L"1"},
    {L"gridvale.header.2.height=3", At(1, 25), L"gridvale.header.1.height", L"15"},
    {L"gridvale.header[3].height=3", At(1, 26), L"gridvale.header[2].height", L"20"},
    {L"gridvale.detail.text=\"x\"", At(1, 22), L"gridvale.detail.height", L"60"},
    {L"gridvale.tree.level=1", At(1, 20), L"gridvale.units", L"1"},
    // richtext.initialfile takes no value: a value after it is the next request
    {L"gridvale.richtext.initialfile=\"a.rtf\"", At(1, 31), L"gridvale.units", L"1"},
};

// Out of range does not mean the same for each attribute. brushmode=9 is accepted and answers 0,
// print.copies=0 answers 1 and timer_interval=0 answers 60000, while print.copies=-1 and
// print.orientation=4 are refused. Limits are tested on both sides: a paper size of 32000 is kept,
// 32001 is not. Some answers use another word than the request, as label.shape=ellipse comes back
// as oval. Where a row asks for units, the attribute itself has no answer worth comparing.
// std::size takes the row count from the table, so a new row needs no other change.
TEST(Modify, ReportAttributesWithTheirRanges) { RunCases(kReportCases, std::size(kReportCases)); }

// --- the table and its columns -----------------------------------------------------------------

const Case kTableCases[] = {
    {L"gridvale.table.update=\"staff\"", kOk, L"gridvale.table.update", L"staff"},
    {L"gridvale.table.updatetable=\"staff\"", kOk, L"gridvale.table.update", L"staff"},
    {L"gridvale.table.updatewhere=2", kOk, L"gridvale.table.updatewhere", L"2"},
    {L"gridvale.table.updatekeyinplace=yes", kOk, L"gridvale.table.updatekeyinplace", L"yes"},
    {L"gridvale.table.sort=\"emp_name D\"", kOk, L"gridvale.table.sort", L"emp_name D"},
    {L"gridvale.table.language=\"en\"", kOk, L"gridvale.table.language", L"en"},
    {L"gridvale.table.crosstabdata(2)=\"c\"", kOk, L"gridvale.table.crosstabdata(2)", L"c"},
    {L"gridvale.table.delete.type=SP", kOk, L"gridvale.table.delete.type", L"SP"},
    {L"gridvale.table.insert.type=WS", kOk, L"gridvale.table.insert.type", L"WS"},
    {L"gridvale.table.data.storage=memory", kOk, L"gridvale.table.data.storage", L"memory"},
    {L"gridvale.table.select=\"select emp_name from emp where emp_id = :low\"", kOk, L"gridvale.table.select",
     L"select emp_name from emp where emp_id = :low"},
    {L"gridvale.table.updatewhere=5", At(1, 29), L"gridvale.table.updatewhere", L"1"},
    {L"gridvale.table.updatewhere=-1", At(1, 30), L"gridvale.table.updatewhere", L"1"},
    {L"gridvale.table.delete.type=ws", At(1, 30), L"gridvale.table.delete.type", L"SQL"},
    {L"gridvale.table.delete.method=\"p\"", At(1, 30), L"gridvale.table.delete.method", L"!"},
    {L"gridvale.table.select=\"select a from b where c = :nosuch\"", At(1, 58), L"gridvale.table.select",
     L"select emp_name, emp_id, pay, hired, rate from emp where emp_id > :low"},
    {L"gridvale.table.sort=\"nosuch(\"", At(1, 30), L"gridvale.table.sort", L"emp_id A"},
    {L"gridvale.table.columns=\"x\"", At(1, 24), L"gridvale.table.columns", L"emp_name\temp_id\tpay\thired\trate"},
    {L"gridvale.table.crosstabdata(2=\"c\"", At(1, 30), L"gridvale.table.crosstabdata", L"?"},
    // columns: the table column's attributes, with or without an object
    {L"pay.dbname=\"emp.wage\"", kOk, L"pay.dbname", L"emp.wage"},
    {L"#3.initial=\"5\"", kOk, L"pay.initial", L"5"},
    {L"emp_name.key=yes", kOk, L"gridvale.table.columns emp_name.key", L"emp_name\temp_id\tpay\thired\trate\nyes"},
    {L"emp_id.updatewhereclause=no", kOk, L"emp_id.updatewhereclause", L"no"},
    {L"emp_name.values=\"A\ta/B\tb/\"", kOk, L"emp_name.values", L"A\ta/B\tb/"},
    {L"emp_name.validation=\"len(emp_name) > 0\"", kOk, L"emp_name.validation", L"len(emp_name) > 0"},
    {L"emp_name.validation=\"len(emp_name) > 0\" emp_name.validation=\"\"", kOk, L"emp_name.validation", L"?"},
    {L"emp_name.validationmsg=\"'Give a name'\"", kOk, L"emp_name.validationmsg", L"'Give a name'"},
    {L"pay.dbalias=\"w\"", At(1, 13), L"pay.dbalias", L"?"},
    {L"pay.x=\"5\"", At(1, 7), L"pay.x", L"?"},
    {L"#6.initial=\"5\"", At(1, 12), L"pay.initial", L"0"},
    {L"#0.initial=\"5\"", At(1, 12), L"pay.initial", L"0"},
    {L"emp_name.validation=\"nosuch > 0\"", At(1, 33), L"emp_name.validation", L"?"},
};

// Table columns can be named or numbered: #3 is pay. Numbers start at 1 and kReport has five
// columns, so #0 and #6 are refused. pay has no object in kReport, so pay.dbname works on the
// table column while pay.x fails. A new select may use :low, which the table declares as an
// argument, but not :nosuch, and the old select then stays. Expressions are checked when they are
// set: a validation on an unknown name is refused, and an empty one removes the validation, after
// which it answers "?".
TEST(Modify, TableAttributesAndTableColumns) { RunCases(kTableCases, std::size(kTableCases)); }

// --- column objects and their edit styles ----------------------------------------------------------

const Case kColumnCases[] = {
    {L"emp_name.x=\"33\"", kOk, L"emp_name.x", L"33"},
    {L"emp_name.visible=\"0\"", kOk, L"emp_name.visible", L"0"},
    {L"emp_name.format=\"!@\"", kOk, L"emp_name.format", L"\"!@\""},
    {L"emp_name.tabsequence=5", kOk, L"emp_name.tabsequence", L"5"},
    {L"emp_name.accelerator=\"abc\"", kOk, L"emp_name.accelerator", L"a"},
    {L"emp_name.font.face=\"Courier\"", kOk, L"emp_name.font.face", L"Courier"},
    {L"emp_name.background.color=\"255\"", kOk, L"emp_name.background.color", L"255"},
    {L"emp_name.tooltip.tip=\"Who\"", kOk, L"emp_name.tooltip.tip", L"Who"},
    {L"emp_name.edit.limit=30", kOk, L"emp_name.edit.limit", L"30"},
    {L"emp_name.edit.case=2", kOk, L"emp_name.edit.case", L"lower"},
    {L"emp_name.edit.case=any", kOk, L"emp_name.edit.case", L"any"},
    {L"emp_name.edit.password=yes", kOk, L"emp_name.edit.password", L"yes"},
    {L"emp_name.edit.validatecode=yes", kOk, L"emp_name.edit.validatecode emp_name.edit.codetable", L"yes\nno"},
    {L"emp_name.edit.focusrectangle=no", kOk, L"emp_name.edit.focusrectangle", L"no"},
    // a setting of another style switches the column to that style, every yes/no
    // setting off and the limit kept
    {L"emp_name.dddw.name=people", kOk,
     L"emp_name.edit.style emp_name.dddw.name emp_name.dddw.percentwidth emp_name.dddw.autoretrieve "
     L"emp_name.edit.limit",
     L"dddw\npeople\n0\nno\n20"},
    {L"emp_name.checkbox.on=\"Y\"", kOk, L"emp_name.edit.style emp_name.checkbox.on", L"checkbox\nY"},
    {L"emp_name.editmask.mask=\"###\"", kOk, L"emp_name.edit.style emp_name.editmask.mask", L"editmask\n###"},
    {L"emp_name.radiobuttons.3d=yes", kOk, L"emp_name.edit.style emp_name.radiobuttons.3d", L"radiobuttons\nyes"},
    {L"emp_name.ddlb.case=upper", kOk, L"emp_name.edit.style emp_name.ddlb.case", L"ddlb\nupper"},
    {L"emp_id.dddw.lines=5", kOk, L"emp_id.dddw.lines emp_id.dddw.name", L"5\nstaff"},
    {L"emp_id.dddw.displaycolumn=FullName", kOk, L"emp_id.dddw.displaycolumn", L"fullname"},
    {L"emp_name.editmask.spin=yes emp_name.editmask.ddcalendar=yes", kOk,
     L"emp_name.editmask.spin emp_name.editmask.ddcalendar", L"no\nyes"},
    // refused values change nothing, the style included
    {L"emp_name.ddlb.case=1", At(1, 21), L"emp_name.edit.style emp_name.edit.case", L"edit\nupper"},
    {L"emp_name.dddw.lines=many", At(1, 21), L"emp_name.edit.style", L"edit"},
    {L"emp_name.edit.useellipsis=maybe", At(1, 32), L"emp_name.edit.useellipsis", L"no"},
    {L"emp_name.inkedit.imemode=1", At(1, 26), L"emp_name.edit.style", L"edit"},
    {L"emp_name.edit.limit=99999", At(1, 26), L"emp_name.edit.limit", L"20"},
    {L"emp_name.edit.style=ddlb", At(1, 21), L"emp_name.edit.style", L"edit"},
    {L"emp_name.name=other", At(1, 15), L"emp_name.name", L"emp_name"},
    {L"emp_name.tabsequence=-1", At(1, 24), L"emp_name.tabsequence", L"0"},
    {L"emp_name.editmask.ddcal_textcolor=5", At(1, 36), L"emp_name.edit.style", L"edit"},
    {L"emp_name.x=\"0\ta +\"", At(1, 19), L"emp_name.x", L"10"},
};

// kReport gives emp_name an edit style with limit 20 and case upper, and emp_id a dddw. A setting
// of another style converts the column, and the refused rows ask for the style as well, because
// switching before the value has been read would leave a half-made conversion. Some values are
// altered on the way in: accelerator "abc" keeps a, displaycolumn FullName becomes fullname.
// Setting ddcalendar after spin turns spin off. The case can be given by number for edit, where 2
// is lower, but ddlb.case=1 is refused.
TEST(Modify, ColumnObjectsAndEditStyles) { RunCases(kColumnCases, std::size(kColumnCases)); }

// --- the other kinds ------------------------------------------------------------------------------

const Case kObjectCases[] = {
    {L"t_title.x=\"99\"", kOk, L"t_title.x", L"99"},
    {L"T_TITLE.TEXT=\"Boss\"", kOk, L"t_title.text", L"Boss"},
    {L"t_title.text=\"Boss\tupper(emp_name)\"", kOk, L"t_title.text", L"\"Boss\tupper(emp_name)\""},
    {L"t_title.x=99", kOk, L"t_title.x", L"99"},
    {L"t_title.x=-4", kOk, L"t_title.x", L"-4"},
    {L"t_title.color=\"255\"", kOk, L"t_title.color", L"255"},
    {L"t_title.accent=\"2\"", kOk, L"t_title.border", L"2"},
    {L"t_title.background.color=\"255\"", kOk, L"t_title.background.color", L"255"},
    {L"t_title.tooltip.tip=\"hint\"", kOk, L"t_title.tooltip.tip", L"hint"},
    {L"t_title.enabled=no", kOk, L"t_title.enabled", L"0"},
    {L"t_title.enabled=no t_title.enabled=yes", kOk, L"t_title.enabled", L"1"},
    {L"t_title.slideup=directlyabove", kOk, L"t_title.slideup", L"directlyabove"},
    {L"t_title.slideleft=yes", kOk, L"t_title.slideleft", L"yes"},
    {L"t_title.moveable=1", kOk, L"t_title.moveable", L"1"},
    {L"t_title.height.autosize=yes", kOk, L"t_title.height.autosize", L"yes"},
    {L"t_title.tabsequence=3", kOk, L"t_title.tabsequence", L"3"},
    {L"t_title.accessiblerole=7", kOk, L"t_title.accessiblerole", L"7"},
    {L"t_title.html.link=\"http://x\"", kOk, L"t_title.html.link", L"http://x"},
    {L"t_title.html.linkargs=\"a=~\"emp_id~\"\"", kOk, L"t_title.html.linkargs", L"a=\"emp_id\""},
    // a font shared with another object is copied: the other keeps its font
    {L"t_title.font.face=\"Courier\"", kOk, L"t_title.font.face gb_box.font.face", L"Courier\nArial"},
    {L"c_double.expression=\"emp_id * 3\"", kOk, L"c_double.expression c_double.coltype", L"emp_id * 3\nnumber"},
    {L"c_double.expression=\"emp_name\"", kOk, L"c_double.coltype", L"char"},
    {L"c_double.format=\"0.00\"", kOk, L"c_double.format", L"0.00"},
    {L"r_box.brush.hatch=\"2\"", kOk, L"r_box.brush.hatch", L"2"},
    {L"r_box.pen.width=\"3\"", kOk, L"r_box.pen.width", L"3"},
    {L"rr_box.ellipsewidth=\"9\"", kOk, L"rr_box.ellipsewidth", L"9"},
    {L"l_rule.x2=\"50\"", kOk, L"l_rule.x2", L"50"},
    {L"o_dot.brush.color=\"255\"", kOk, L"o_dot.brush.color", L"255"},
    {L"p_logo.filename=\"b.bmp\"", kOk, L"p_logo.filename", L"b.bmp"},
    {L"p_logo.originalsize=yes", kOk, L"p_logo.originalsize", L"1"},
    {L"gb_box.text=\"Frame\"", kOk, L"gb_box.text", L"Frame"},
    {L"t_title.text=\"x\" t_title.tag=\"y\"", kOk, L"t_title.text t_title.tag", L"x\ny"},
    // failures keep the old value
    {L"nosuch.x=\"5\"", At(1, 9), L"t_title.x", L"10"},
    {L"t_title.x", At(1, 10), L"t_title.x", L"10"},
    {L"t_title.x=\"ten\"", At(1, 16), L"t_title.x", L"10"},
    {L"t_title.name=x", At(1, 14), L"t_title.name", L"t_title"},
    {L"t_title.type=\"line\"", At(1, 14), L"t_title.type", L"text"},
    {L"t_title.slideup=sideways", At(1, 25), L"t_title.slideup", L"no"},
    {L"t_title.accessiblerole=x", At(1, 24), L"t_title.accessiblerole", L"0"},
    {L"t_title.html.linkargs=\"a b\"", At(1, 28), L"t_title.html.linkargs", L"?"},
    {L"t_title.tooltip.tip=5", At(1, 21), L"t_title.tooltip.tip", L"?"},
    {L"c_double.expression=\"nosuch + 1\"", At(1, 33), L"c_double.expression", L"emp_id * 2"},
    {L"c_double.coltype=\"char\"", At(1, 18), L"c_double.coltype", L"number"},
    {L"l_rule.x=\"5\"", At(1, 10), L"l_rule.x1", L"100"},
    {L"r_box.font.face=\"Arial\"", At(1, 17), L"r_box.x", L"1"},
};

// Names and attributes are matched without regard to case, and x accepts 99 both quoted and bare.
// A text may carry an expression behind a tab; describe then returns the whole in quotes. A new
// expression also renews the type of a compute: c_double goes from number to char when it becomes
// emp_name. An attribute has to belong to the kind of object: a line has x1 and x2 but no x, and a
// rectangle has no font. A request that stops after the name, as t_title.x does, fails at column
// 10, just behind its nine characters.
TEST(Modify, ObjectsOfEveryKind) { RunCases(kObjectCases, std::size(kObjectCases)); }

// --- objects and columns made and removed ----------------------------------------------------------

const Case kCreateCases[] = {
    {L"create text(band=detail text=\"New\" x=\"1\" y=\"2\" height=\"3\" width=\"4\" name=t_new)", kOk,
     L"t_new.text t_new.band t_new.x", L"New\ndetail\n1"},
    {L"CREATE TEXT(band=header[2] text=\"New\" x=\"1\" y=\"2\" height=\"3\" width=\"4\" name=T_New) t_new.x=\"7\"", kOk,
     L"t_new.band t_new.x", L"header[2]\n7"},
    {L"create compute(band=summary expression=\"sum(emp_id for all)\" x=\"1\" y=\"2\" height=\"3\" width=\"4\" "
     L"name=c_sum)",
     kOk, L"c_sum.expression c_sum.coltype", L"sum(emp_id for all)\nnumber"},
    {L"create column(band=detail id=3 x=\"1\" y=\"1\" height=\"9\" width=\"9\" name=pay)", kOk,
     L"pay.x pay.edit.style pay.type", L"1\nedit\ncolumn"},
    {L"create rectangle(band=footer x=\"1\" y=\"2\" height=\"3\" width=\"4\" name=r_new) r_new.pen.color=\"5\"", kOk,
     L"r_new.band r_new.pen.color", L"footer\n5"},
    {L"create line(band=background x1=\"1\" y1=\"2\" x2=\"3\" y2=\"4\" name=l_back)", kOk, L"l_back.band",
     L"background"},
    {L"destroy t_title", kOk, L"gridvale.objects",
     L"pay\thired\trate\temp_name\temp_id\tr_box\trr_box\tgb_box\tl_rule\tc_double\to_dot\tp_logo"},
    {L"destroy t_title", kOk, L"t_title.x", L"!"},
    {L"destroy emp_id", kOk, L"emp_id.x emp_id.id", L"?\n2"},
    {L"destroy column emp_id", kOk, L"gridvale.column.count gridvale.table.columns", L"4\nemp_name\tpay\thired\trate"},
    {L"destroy column emp_id destroy column emp_id destroy column nosuch", kOk, L"gridvale.column.count", L"4"},
    {L"destroy column #5", kOk, L"gridvale.table.columns", L"emp_name\temp_id\tpay\thired"},
    {L"destroy column #9", kOk, L"gridvale.column.count", L"5"},
    // a new table column takes the first removed column's number
    {L"destroy column emp_id create tablecolumn(type=long name=emp_no dbname=\"emp.no\")", kOk,
     L"emp_no.id gridvale.table.columns", L"2\nemp_name\temp_no\tpay\thired\trate"},
    {L"create tablecolumn((type=char(8) name=code dbname=\"emp.code\"))", kOk,
     L"code.id code.coltype gridvale.column.count", L"6\nchar(8)\n6"},
    {L"create tablecolumn(type=number name=twice compute=\"rate * 2\")", kOk, L"twice.coltype twice.compute",
     L"number\nrate * 2"},
    // what does not complete is not made
    {L"create text(band=detail text=\"New\" x=\"1\" y=\"2\" height=\"3\" width=\"4\" name=t_new", At(1, 79),
     L"gridvale.objects",
     L"pay\thired\trate\tt_title\temp_name\temp_id\tr_box\trr_box\tgb_box\tl_rule\tc_double\to_dot\tp_logo"},
    {L"create text(band=detail text=\"A\" x=\"1\" y=\"2\" height=\"3\" width=\"4\" name=t_title)", At(1, 79),
     L"t_title.text", L"Employee"},
    {L"create text(band=nosuch text=\"A\" x=\"1\" y=\"2\" height=\"3\" width=\"4\")", At(1, 25),
     L"gridvale.column.count", L"5"},
    {L"create text(band=detail text=\"A\" y=\"2\" height=\"3\" width=\"4\" name=t_x)", At(1, 69), L"t_x.text", L"!"},
    {L"create text(band=detail text=\"A\" x=\"0\tnosuch\" y=\"2\" height=\"3\" width=\"4\" name=t_x)", At(1, 82),
     L"t_x.text", L"!"},
    {L"create widget(band=detail)", At(1, 14), L"gridvale.column.count", L"5"},
    {L"create text band=detail", At(1, 13), L"gridvale.column.count", L"5"},
    {L"destroy nosuch", At(1, 15), L"t_title.x", L"10"},
    {L"destroy", At(1, 8), L"t_title.x", L"10"},
    {L"create tablecolumn(type=long name=emp_name dbname=\"x\")", At(1, 55), L"gridvale.column.count", L"5"},
    {L"create tablecolumn((type=long name=extra dbname=\"x\")", At(1, 53), L"gridvale.column.count", L"5"},
    {L"create tablecolumn(type=number name=bad compute=\"nosuch * 2\")", At(1, 62), L"gridvale.column.count", L"5"},
};

// Removing an object and removing a column are different things. After destroy emp_id the object
// is gone but the column is still number 2, so x answers "?" and id answers 2; after destroy
// column emp_id the table has four columns. Destroying an unknown column succeeds without effect,
// while destroying an unknown object fails. A created object can be modified later in the same
// text, as t_new.x="7" does. Failures include a missing parenthesis, reported at column 79 behind
// 78 characters, a name already taken and a missing x.
TEST(Modify, CreateAndDestroyObjectsAndColumns) { RunCases(kCreateCases, std::size(kCreateCases)); }

// Header bands and groups made and removed on a report that is set up: a band or
// group made takes objects, one that exists, does not read or would break the rows
// at a level that has a group is not made, and only an empty one goes.
const Case kBandCases[] = {
    {L"create header[3](height=30) create text(band=header[3] text=\"A\" x=\"1\" y=\"2\" height=\"3\" "
     L"width=\"4\" name=t_3)",
     kOk, L"gridvale.bands gridvale.header[3].height t_3.band",
     L"header[1]\theader[2]\theader[3]\tdetail\tsummary\tfooter\theader.1\ttrailer.1\n30\nheader[3]"},
    {L"create header[2](height=30)", At(1, 17), L"gridvale.header[2].height", L"20"},
    {L"create header(height=30)", At(1, 14), L"gridvale.header[1].height", L"40"},
    {L"create header[3](height=30", At(1, 27), L"gridvale.bands",
     L"header[1]\theader[2]\tdetail\tsummary\tfooter\theader.1\ttrailer.1"},
    {L"create group(level=2 header.height=7 trailer.height=3 by=(\"pay\")) create text(band=header.2 "
     L"text=\"A\" x=\"1\" y=\"2\" height=\"3\" width=\"4\" name=t_g)",
     kOk, L"gridvale.bands gridvale.header.1.height gridvale.header.2.height t_g.band",
     L"header[1]\theader[2]\tdetail\tsummary\tfooter\theader.1\ttrailer.1\theader.2\ttrailer.2\n15\n7\nheader.2"},
    {L"create group(level=1 header.height=7 by=(\"pay\"))", At(1, 48), L"gridvale.bands gridvale.header.1.height",
     L"header[1]\theader[2]\tdetail\tsummary\tfooter\theader.1\ttrailer.1\n15"},
    {L"create group(level=2 header.height=7 by=(\"nosuch\"))", At(1, 51), L"gridvale.bands",
     L"header[1]\theader[2]\tdetail\tsummary\tfooter\theader.1\ttrailer.1"},
    {L"destroy header[2]", kOk, L"gridvale.bands t_title.band",
     L"header\tdetail\tsummary\tfooter\theader.1\ttrailer.1\nheader"},
    {L"destroy header[1]", At(1, 18), L"gridvale.header[1].height", L"40"},
    {L"destroy group 1", At(1, 16), L"gridvale.header.1.height o_dot.band", L"15\nheader.1"},
    {L"destroy o_dot destroy p_logo destroy group 1", kOk, L"gridvale.bands",
     L"header[1]\theader[2]\tdetail\tsummary\tfooter"},
    {L"destroy group 2", At(1, 16), L"gridvale.header.1.height", L"15"},
};

// The last part of each answer shows what the change did to its neighbours. Making group 2 with a
// header height of 7 leaves the 15 of group 1 alone. destroy group 1 fails while o_dot and p_logo
// stand on its bands and works once both have been destroyed in the same text. header[1] holds
// t_title and cannot go. When header[2] goes, the remaining band is described as header, no longer
// as header[1], both in the band list and as the band of t_title.
TEST(Modify, CreateAndDestroyHeaderBandsAndGroups) { RunCases(kBandCases, std::size(kBandCases)); }

// --- the table section replaced --------------------------------------------------------------------

const Case kTableSectionCases[] = {
    // emp_name keeps its object; emp_id's object goes with its column; the rows go.
    {L"table(column=(type=char(20) name=emp_name dbname=\"emp.name\") column=(type=long name=staff_id "
     L"dbname=\"emp.sid\") retrieve=\"select emp_name, staff_id from emp\")",
     kOk, L"gridvale.table.columns emp_name.x emp_name.id gridvale.data", L"emp_name\tstaff_id\n10\n1"},
    {L"table(column=(type=long name=staff_id dbname=\"emp.sid\") column=(type=char(9) name=emp_name "
     L"dbname=\"emp.name\"))",
     kOk, L"emp_name.id emp_name.coltype gridvale.objects",
     L"2\nchar(9)\nstaff_id\tt_title\temp_name\tr_box\trr_box\tgb_box\tl_rule\tc_double\to_dot\tp_logo"},
    {L"table(column=(type=bogus name=x dbname=\"x\"))", At(1, 26), L"gridvale.table.columns",
     L"emp_name\temp_id\tpay\thired\trate"},
    {L"table(column=(type=long name=x dbname=\"x\") retrieve=\"select x from t where x = :nosuch\")", At(1, 88),
     L"gridvale.table.columns gridvale.data",
     L"emp_name\temp_id\tpay\thired\trate\nAlice\t1\t10.5\t1/15/2024\t1.5\r\nBob\t2\t20.25\t6/30/2023\t-2"},
    {L"table(column=(type=long name=x dbname=\"x\")", At(1, 43), L"gridvale.column.count", L"5"},
    {L"table column=(type=long name=x dbname=\"x\")", At(1, 7), L"gridvale.column.count", L"5"},
};

// Objects are tied to table columns by name, not by number: in the second row emp_name moves from
// column 1 to 2 and becomes char(9), and its object stays. In the first row the rows are gone, so
// gridvale.data adds nothing, not even a line break, after the id. The failing rows show that the
// new section must be complete before the old one is given up: with :nosuch in the retrieve, an
// error found at the very end, the five old columns and both data rows are still there.
TEST(Modify, TableSectionReplaced) { RunCases(kTableSectionCases, std::size(kTableSectionCases)); }

// --- requests in sequence --------------------------------------------------------------------------

TEST(Modify, RequestsBeforeAFailureStayAndThoseAfterItAreNotRead) {
  Report report;
  ASSERT_TRUE(report.Ready());
  // The second request fails at column 28, the equals sign behind nosuch.x: the first request and
  // a blank fill columns 1 to 19, the name 20 to 27.
  EXPECT_EQ(report.Modify(L"gridvale.color=255 nosuch.x=5 gridvale.print.copies=2"), At(1, 28));
  // The first color change stays, since there is no rollback across requests. print.copies still
  // answers 1 because reading stopped at the failure.
  EXPECT_EQ(report.Ask(L"gridvale.color gridvale.print.copies"), L"255\n1");
  EXPECT_EQ(report.Modify(L"gridvale.color=1\r\n  nosuch.x=5"), At(2, 11)) << "the line and column where it failed";
  // Positions past 16 bits are given in full.
  EXPECT_EQ(report.Modify(std::wstring(70000, L' ') + L"nosuch.x=5"), At(1, 70009));
  // No request at all is a success, and so is a text of nothing but blanks and line breaks.
  EXPECT_EQ(report.Modify(L""), L"");
  EXPECT_EQ(report.Modify(L"   \r\n  "), L"");
  // Without a report the result is null, the same as for a success, so a caller cannot learn from
  // the result that nothing was done.
  EXPECT_EQ(gvModify(nullptr, L"gridvale.color=1"), nullptr);
  EXPECT_EQ(gvModifyWindow(nullptr, L"gridvale.color=1"), nullptr);
}

TEST(Modify, StarAppliesTheRestToEveryNamedObject) {
  Report report;
  ASSERT_TRUE(report.Ready());
  // The text after "*." is applied to the named objects one by one. It contains a whole further
  // request, and gridvale.color=7 must work there as well.
  EXPECT_EQ(report.Modify(L"*.visible=\"0\" gridvale.color=7"), L"");
  EXPECT_EQ(report.Ask(L"t_title.visible emp_name.visible l_rule.visible gridvale.color"), L"0\n0\n0\n7");
  // The star and the dot have to stand together: with a blank between them the request fails at
  // column 4, behind the dot.
  EXPECT_EQ(report.Modify(L"* .visible=\"1\""), At(1, 4));
  EXPECT_EQ(report.Modify(L"*."), At(1, 3));
  // Neither failed star request has touched an object; visible still has the 0 from the first one.
  EXPECT_EQ(report.Ask(L"t_title.visible"), L"0");
  // A "*." inside the rest is not run again for every object.
  EXPECT_EQ(report.Modify(L"*.visible=\"1\" *.x=\"3\""), L"");
  // visible changed but x kept the 10 of kReport, although the modify above reported no error.
  EXPECT_EQ(report.Ask(L"t_title.visible t_title.x"), L"1\n10");
}

TEST(Modify, WrittenSyntaxFollowsTheChanges) {
  Report report;
  ASSERT_TRUE(report.Ready());
  // One text that changes the report clause and two objects, makes an object and removes a column,
  // so the writer is tested on a report that no longer matches the source it was compiled from.
  ASSERT_EQ(report.Modify(L"gridvale.print.orientation=2 t_title.text=\"Boss\" gb_box.righttoleft=1 "
                          L"create text(band=footer text=\"Done\" x=\"1\" y=\"2\" height=\"3\" width=\"4\" name=t_end) "
                          L"destroy column rate"),
            L"");
  const std::wstring syntax = report.Syntax();
  EXPECT_NE(syntax.find(L"print.orientation=2"), std::wstring::npos);
  EXPECT_NE(syntax.find(L"text=\"Boss\""), std::wstring::npos);
  EXPECT_NE(syntax.find(L"righttoleft=1"), std::wstring::npos);
  // The writer puts the name before the band, while the create above gave the band first and the
  // name last.
  EXPECT_NE(syntax.find(L"name=t_end band=footer"), std::wstring::npos) << Narrow(syntax);
  // Searched for with its "name=", since the word rate also stands in the retrieve statement of
  // kReport.
  EXPECT_EQ(syntax.find(L"name=rate"), std::wstring::npos);
  // The written report compiles to the same text again.
  wchar_t error[GV_SYNTAX_ERROR_SIZE] = {};
  // A separate instance, compiled from nothing but the written text. Whatever a modify changed in
  // memory without the writer knowing of it would be missing here.
  GVInstance* again = gvCompile(syntax.c_str(), error, nullptr, nullptr);
  ASSERT_NE(again, nullptr) << Narrow(error);
  wchar_t* rewritten = gvWriteReportSyntax(again, nullptr);
  ASSERT_NE(rewritten, nullptr);
  // Compared before the free below, as the wstring is built from the pool text in this expression.
  EXPECT_EQ(std::wstring(rewritten), syntax);
  // Has to come before the instance is destroyed, because the text belongs to its pool.
  KcPoolFree(again->pool, rewritten);
  gvDestroyInstance(again);
}

// A failing request leaves everything as it was: every answer and the written source.
const wchar_t* const kFailing[] = {
    L"gridvale.print.orientation=4",
    L"gridvale.print.color=9",
    L"gridvale.print.printername=5",
    L"gridvale.detail.height=-1",
    L"t_title.x=\"x\"",
    L"t_title.html.linkargs=\"a b\"",
    L"t_title.enabled=\"0\tnosuch\"",
    L"emp_name.ddlb.case=1",
    L"emp_name.dddw.lines=x",
    L"emp_name.checkbox.on=5",
    L"emp_name.editmask.spinincr=x",
    L"emp_name.ink.color=x",
    L"emp_name.edit.format=5",
    L"c_double.expression=\"nosuch\"",
    L"c_double.format=5",
    L"create text(band=detail text=\"New\" x=\"1\" y=\"2\" height=\"3\" width=\"4\" name=t_new",
    L"create text(band=detail text=\"New\" x=\"1\" y=\"2\" height=\"3\" width=\"4\" name=rr_box)",
    L"create column(band=detail id=9 x=\"1\" y=\"1\" height=\"9\" width=\"9\" name=c9)",
    L"create column(band=detail id=3 x=\"1\" y=\"1\" height=\"9\" width=\"9\" name=c9 edit.case=sideways)",
    L"create compute(band=summary expression=\"nosuch + 1\" x=\"1\" y=\"2\" height=\"3\" width=\"4\" name=c_x)",
    L"create tablecolumn((type=long name=extra dbname=\"x\") x",
    L"create tablecolumn(type=long name=emp_id dbname=\"x\")",
    L"destroy nosuch",
    L"destroy column",
    L"table(column=(type=long name=x dbname=\"x\")",
    L"table(column=(type=long name=x dbname=\"x\") retrieve=\"select x from t where x = :nosuch\")",
    L"gridvale.table.select=\"select :nosuch\"",
    L"gridvale.table.filter=\"emp_id >\"",
    L"gridvale.table.sort=\"(\"",
    L"#3.initial=5",
    L"*visible=1",
};

// The describe half of the before-and-after comparison. It asks for the places the requests in
// kFailing aim at, for example emp_name.edit.style, which a refused dddw or ddlb setting could
// have switched. A request added to kFailing that aims elsewhere should get its attribute added
// here, or a partial change is noticed only if it reaches the written source.
const wchar_t kEverything[] =
    L"gridvale.objects gridvale.table.columns gridvale.column.count gridvale.data gridvale.syntax.data "
    L"gridvale.print.orientation gridvale.print.canusedefaultprinter gridvale.detail.height t_title.x "
    L"t_title.html.linkargs t_title.enabled emp_name.edit.style emp_name.edit.case emp_name.ink.color "
    L"c_double.expression c_double.format gridvale.table.select gridvale.table.filter gridvale.table.sort "
    L"pay.initial gridvale.bands";

// Compares two views of the report around each failing request: the describe answers, which
// include rows and values not found in the source text, and the written source, which includes
// attributes kEverything does not ask for.
TEST(Modify, FailingRequestsLeaveTheReportAsItWas) {
  KcSetQuiet(1);
  for (const wchar_t* text : kFailing) {
    // A new report per request, so a change left behind by one failure cannot become the accepted
    // starting state of the next.
    Report report;
    ASSERT_TRUE(report.Ready());
    // Both views are taken from this very report before the request, not from constants, so the
    // test needs no update when kReport changes.
    const std::wstring answers = report.Ask(kEverything);
    const std::wstring syntax = report.Syntax();
    // It is enough here that there is an error. Without this check a request that had become valid
    // could pass unnoticed if its effect lay outside both views.
    EXPECT_NE(report.Modify(text), L"") << Narrow(text);
    EXPECT_EQ(report.Ask(kEverything), answers) << Narrow(text);
    EXPECT_EQ(report.Syntax(), syntax) << Narrow(text);
  }
}

// Checks that objects are released both by destroy and with the report: twenty texts are made, the
// ten with odd numbers destroyed at once, and the other ten left for the destructor.
TEST(Modify, ManyChangesLeaveNoObjectBehind) {
  // Taken before the report exists. The comparison is with this count and not with zero, since
  // other objects may be alive already.
  const int32_t live = GVObject::LiveCount();
  {
    // The inner scope exists for this object: its destructor has to run before the count is read
    // again.
    Report report;
    ASSERT_TRUE(report.Ready());
    for (int i = 0; i < 20; ++i) {
      const std::wstring name = L"t_" + std::to_wstring(i);
      // Creates the text and then changes its font in the same request. Heights run from 8 to 27,
      // a different one for each object, so the objects cannot end up sharing one font.
      ASSERT_EQ(report.Modify(L"create text(band=detail text=\"x\" x=\"1\" y=\"2\" height=\"3\" width=\"4\" name=" +
                              name + L") " + name + L".font.height=\"" + std::to_wstring(i + 8) + L"\""),
                L"");
      if (i % 2) {
        ASSERT_EQ(report.Modify(L"destroy " + name), L"");
      }
    }
    // t_18 was given height 18 + 8 = 26 and remains; t_17 is odd and was destroyed, so it answers
    // "!". That mark follows the 26 directly, without the line break that separates ordinary
    // answers.
    EXPECT_EQ(report.Ask(L"t_18.font.height t_17.x"), L"26!");
  }
  // A higher count would mean that something made by create, by the font changes or by the compile
  // outlived its report; a lower one, that something was released once too often.
  EXPECT_EQ(GVObject::LiveCount(), live);
}

}  // namespace
