// Describe: attribute paths of every object kind against one report, joined
// answers, the failure mark and absent values.
#include <gtest/gtest.h>

#include <wchar.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/instance.h"
#include "core/instance_api.h"
#include "kxcommon/kc_pool.h"
#include "kxsupport/utf8.h"
#include "model/describe.h"
#include "model/gridvale.h"
#include "expr/syntax_context.h"

namespace {

// Two header bands, one group, every kind of object the compile builds, and rows.
const wchar_t kReport[] =
    L"release 17;\n"
    L"gridvale(units=1 processing=0 color=16777215 print.documentname=\"Staff ~\"list~\"\" "
    L"print.margin.left=24 message.title=\"Who?\")\n"
    L"header(height=40 color=\"255\")\n"
    L"header[2](height=20 height.autosize=yes)\n"
    L"detail(height=60 pointer=\"HyperLink!\")\n"
    L"summary(height=5)\n"
    L"footer(height=6)\n"
    L"table(column=(type=char(20) name=emp_name dbname=\"emp.name\" values=\"Alice\ta/Bob\tb/x//y\tc/\")\n"
    L" column=(type=long name=emp_id dbname=\"emp.id\" key=yes update=yes)\n"
    L" column=(type=decimal(2) name=pay dbname=\"emp.pay\" initial=\"0\")\n"
    L" column=(type=date name=hired dbname=\"emp.hired\")\n"
    L" column=(type=number name=rate dbname=\"emp.rate\")\n"
    L" retrieve=\"select emp_name, emp_id, pay, hired, rate from emp where emp_id > :low\"\n"
    L" update=\"emp\" updatewhere=1 arguments=((\"low\", number)) sort=\"emp_id A\")\n"
    L"group(level=1 header.height=15 trailer.height=5 by=(\"emp_id\") header.color=\"255\")\n"
    L"data(\"Alice\" 1 10.50 2024-01-15 1.5, \"Bob\" 2 20.25 2023-06-30 -2, null 3 null null null)\n"
    L"text(band=header text=\"Employee\" x=\"10\" y=\"4\" height=\"16\" width=\"120\" name=t_title "
    L"font.face=\"Arial\" background.color=\"536870912\" tag=\"Who?\")\n"
    L"text(band=header[2] text=\"Second\" x=\"1\" y=\"1\" height=\"10\" width=\"50\")\n"
    L"column(band=detail id=1 x=\"10\" y=\"2\" height=\"16\" width=\"90\" name=emp_name edit.limit=20 "
    L"edit.case=upper tabsequence=10 slideup=allabove)\n"
    L"column(band=detail id=2 x=\"110\" y=\"2\" height=\"16\" width=\"40\" name=emp_id dddw.name=staff "
    L"dddw.displaycolumn=name dddw.datacolumn=id dddw.limit=7)\n"
    L"compute(band=summary expression=\"emp_id * 2\" x=\"10\" y=\"2\" height=\"16\" width=\"60\" name=c_double)\n"
    L"rectangle(band=detail x=\"1\" y=\"2\" height=\"3\" width=\"4\" brush.hatch=\"6\" pen.style=\"2\" name=r_box)\n"
    L"roundrectangle(band=detail x=\"1\" y=\"2\" height=\"3\" width=\"4\" ellipseheight=\"36\" name=rr_box)\n"
    L"line(band=footer x1=\"100\" y1=\"5\" x2=\"20\" y2=\"5\" pen.width=\"5\" name=l_rule)\n"
    L"ellipse(band=header.1 x=\"1\" y=\"2\" height=\"3\" width=\"4\" brush.color=\"65280\" name=o_dot)\n"
    L"bitmap(band=trailer.1 filename=\"logo.bmp\" x=\"1\" y=\"2\" height=\"30\" width=\"40\" originalsize=yes "
    L"name=p_logo)\n"
    L"groupbox(band=detail text=\"Box\" border=\"5\" x=\"1\" y=\"2\" height=\"3\" width=\"4\" name=gb_box "
    L"font.face=\"Arial\")\n";

// The suite shares one compiled report, so a test that alters the instance alters it for the tests
// that run after it. One such lasting change happens here: listing the objects gives the unnamed
// header text a name. New tests should not rely on running before or after another one.
class Describe : public ::testing::Test {
 protected:
  // Compiles the report once for the suite instead of once per test. If an assertion fails here,
  // the function returns at once. A failed compile leaves instance_ null, and Ask then answers
  // "<null>", because Get_Describe gives null for a null instance.
  static void SetUpTestSuite() {
    wchar_t error[GV_SYNTAX_ERROR_SIZE] = {};
    instance_ = gvCompile(kReport, error, nullptr, nullptr);
    // The message builds a narrow string by copying the wide characters one by one, which is
    // enough for ASCII error text.
    ASSERT_NE(instance_, nullptr) << std::string(error, error + wcslen(error));
    // The rows of the data() section are needed by the row tests, and the call must answer 1.
    // DescribeNames leaves this step out, as it asks for nothing but an object's x.
    ASSERT_EQ(instance_->report->InitData(), 1);
  }
  // Answers are freed into the instance's pool, so the instance may go only after the last Ask.
  // Clearing the pointer keeps a later use from reaching a destroyed instance.
  static void TearDownTestSuite() {
    gvDestroyInstance(instance_);
    instance_ = nullptr;
  }

  // Sends one request string, which may hold several requests, and returns the answer as an owned
  // string. A null answer becomes "<null>", so it can't be mistaken for an empty one, which is a
  // valid answer: gridvale.help.file gives "".
  static std::wstring Ask(const std::wstring& request) {
    wchar_t* answer = Get_Describe(instance_, request.c_str());
    if (!answer) return L"<null>";
    std::wstring text(answer);
    // The caller owns the answer and must give it back to the pool of the instance that was asked.
    // The text has been copied by now, so nothing refers to the freed memory.
    KcPoolFree(instance_->pool, answer);
    return text;
  }

  // Static, because the suite-level set-up and tear-down are static functions and each test runs
  // on a new fixture object.
  static GVInstance* instance_;
};

// A static data member that isn't inline needs this one definition outside the class. It stays
// null until the suite is set up.
GVInstance* Describe::instance_ = nullptr;

using kxsupport::Narrow;

// Both pointers refer to string literals, so nothing is owned or freed. In the tables, a "?"
// answer stands for a value that isn't set and "!" for a request that failed.
struct Case {
  const wchar_t* request;
  // Usually the literal text expected back. ReportPathsAnswerInAnyCase stores a second request
  // here instead and asks it to get the expected text.
  const wchar_t* answer;
};

// One answer per request, each as the object of its kind answers it.
const Case kCases[] = {
    // the report
    {L"gridvale.units", L"1"},
    {L"gridvale.processing", L"0"},
    {L"gridvale.color", L"16777215"},
    {L"gridvale.print.margin.left", L"24"},
    {L"gridvale.print.copies", L"1"},
    {L"gridvale.print.documentname", L"Staff ~\"list~\""},
    {L"gridvale.message.title", L"Who?"},
    {L"gridvale.label.name", L"?"},
    {L"gridvale.help.file", L""},
    {L"gridvale.zoom", L"100"},
    {L"gridvale.label.shape", L"roundrectangle"},
    {L"gridvale.print.collate", L"yes"},
    {L"gridvale.print.preview.outline", L"yes"},
    {L"gridvale.grid.columnmove", L"yes"},
    {L"gridvale.querymode", L"no"},
    {L"gridvale.type", L"gridvale"},
    {L"GRIDVALE.NAME", L"gridvale"},
    {L"gridvale.column.count", L"5"},
    {L"gridvale.storagepagesize", L"default"},
    {L"gridvale.pointer", L"?"},
    // The data side makes the generator settings; a report without the section has none set.
    {L"gridvale.htmltable.border", L"?"},
    {L"gridvale.firstrowonpage", L"0"},
    {L"gridvale.bands", L"header[1]\theader[2]\tdetail\tsummary\tfooter\theader.1\ttrailer.1"},
    // bands and groups
    {L"gridvale.header.height", L"40"},
    {L"gridvale.header.color", L"255"},
    {L"gridvale.header[2].height", L"20"},
    {L"gridvale.header[2].height.autosize", L"yes"},
    {L"gridvale.detail.height", L"60"},
    {L"gridvale.detail.pointer", L"\"HyperLink!\""},  // "!" is quoted
    {L"gridvale.detail.gradient.color", L"?"},
    {L"gridvale.summary.height.autosize", L"no"},
    {L"gridvale.header.1.height", L"15"},
    {L"gridvale.trailer.1.height", L"5"},
    {L"gridvale.header.1.color", L"255"},
    {L"gridvale.header.1.suppress", L"no"},
    // the table
    {L"gridvale.table.update", L"emp"},
    {L"gridvale.table.updatewhere", L"1"},
    {L"gridvale.table.updatekeyinplace", L"no"},
    {L"gridvale.table.select", L"select emp_name, emp_id, pay, hired, rate from emp where emp_id > :low"},
    {L"gridvale.table.arguments", L"low\tnumber"},
    {L"gridvale.table.sort", L"emp_id A"},
    {L"gridvale.table.columns", L"emp_name\temp_id\tpay\thired\trate"},
    {L"gridvale.table.delete.type", L"SQL"},
    {L"gridvale.table.update.method", L"!"},
    {L"gridvale.table.procedure", L"!"},
    {L"gridvale.table.crosstabdata", L"?"},
    {L"gridvale.table.crosstabdata(2)", L"?"},
    {L"gridvale.table.data.storage", L"memory"},
    {L"gridvale.table.filter", L"?"},
    // a text
    {L"t_title.text", L"Employee"},
    {L"t_title.type", L"text"},
    {L"T_TITLE.X", L"10"},
    {L"t_title.band", L"header[1]"},
    {L"t_title.font.face", L"Arial"},
    {L"t_title.background.color", L"536870912"},
    {L"t_title.background.mode", L"?"},
    {L"t_title.tooltip.delay.visible", L"32000"},
    {L"t_title.tooltip.backcolor", L"134217752"},
    {L"t_title.tooltip.tip", L"?"},
    {L"t_title.tag", L"\"Who?\""},
    {L"t_title.enabled", L"1"},
    {L"t_title.visible", L"1"},
    {L"t_title.html.linkargs", L"?"},
    {L"t_title.slideup", L"no"},
    {L"t_title.moveable", L"0"},
    {L"t_title.accent", L"?"},
    // columns: with an object, a drop-down report one, without an object, by number
    {L"emp_name.id", L"1"},
    {L"emp_name.type", L"column"},
    {L"emp_name.coltype", L"char(20)"},
    {L"emp_name.dbname", L"emp.name"},
    {L"emp_name.initial", L"null"},
    {L"emp_name.key", L"no"},
    {L"emp_name.updatewhereclause", L"yes"},
    {L"emp_name.values", L"Alice\ta/Bob\tb/x//y\tc/"},
    {L"emp_name.edit.style", L"edit"},
    {L"emp_name.edit.limit", L"20"},
    {L"emp_name.edit.case", L"upper"},
    {L"emp_name.edit.autoselect", L"yes"},
    {L"emp_name.edit.focusrectangle", L"yes"},
    {L"emp_name.dddw.name", L"?"},
    {L"emp_name.tabsequence", L"10"},
    {L"emp_name.slideup", L"allabove"},
    {L"emp_name.visible", L"1"},
    {L"emp_name.protect", L"0"},
    {L"emp_name.format", L"[general]"},
    {L"emp_id.edit.style", L"dddw"},
    {L"emp_id.dddw.name", L"staff"},
    {L"emp_id.dddw.displaycolumn", L"name"},
    {L"emp_id.dddw.autoretrieve", L"yes"},
    {L"emp_id.edit.limit", L"7"},
    {L"emp_id.edit.focusrectangle", L"?"},
    {L"emp_id.key", L"yes"},
    {L"emp_id.update", L"yes"},
    {L"emp_id.tabsequence", L"0"},
    {L"pay.id", L"3"},
    {L"pay.type", L"column"},
    {L"pay.visible", L"0"},
    {L"pay.x", L"?"},
    {L"pay.tabsequence", L"?"},
    {L"pay.coltype", L"decimal(2)"},
    {L"pay.initial", L"0"},
    {L"pay.edit.style", L"?"},
    {L"#3.coltype", L"decimal(2)"},
    {L"#3.ColType", L"decimal(2)"},
    {L"EMP_ID.Edit.Limit", L"7"},
    {L"#4.coltype", L"date"},
    {L"#1.name", L"emp_name"},
    {L"#1.x", L"?"},
    // a computed field
    {L"c_double.expression", L"emp_id * 2"},
    {L"c_double.coltype", L"number"},
    {L"c_double.type", L"compute"},
    {L"c_double.band", L"summary"},
    {L"c_double.height.autosize", L"no"},
    {L"c_double.tabsequence", L"0"},
    // shapes
    {L"r_box.type", L"rectangle"},
    {L"r_box.brush.hatch", L"6"},
    {L"r_box.pen.style", L"2"},
    {L"r_box.pen.color", L"?"},
    {L"rr_box.type", L"roundrectangle"},
    {L"rr_box.ellipseheight", L"36"},
    {L"rr_box.ellipsewidth", L"?"},
    {L"l_rule.type", L"line"},
    {L"l_rule.x1", L"100"},
    {L"l_rule.pen.width", L"5"},
    {L"l_rule.band", L"footer"},
    {L"o_dot.type", L"ellipse"},
    {L"o_dot.brush.color", L"65280"},
    {L"o_dot.band", L"header.1"},
    // a bitmap and a group box
    {L"p_logo.type", L"bitmap"},
    {L"p_logo.filename", L"logo.bmp"},
    {L"p_logo.originalsize", L"1"},
    {L"p_logo.band", L"trailer.1"},
    {L"p_logo.enabled", L"1"},
    {L"p_logo.tooltip.enabled", L"0"},
    {L"gb_box.type", L"groupbox"},
    {L"gb_box.text", L"Box"},
    {L"gb_box.border", L"5"},
    {L"gb_box.font.face", L"Arial"},
};

// Each request is sent alone, so one answer can't affect the joining or the ending of another.
// EXPECT_EQ goes on after a mismatch, so a single run reports all the wrong rows, each with its
// request.
TEST_F(Describe, AnswersEveryKindOfObject) {
  for (const Case& c : kCases) EXPECT_EQ(Ask(c.request), c.answer) << Narrow(c.request);
}

// The background answers of a control whose background colour answers COLOR, as every kind
// with a background gives them.
std::wstring Background(const wchar_t* color) {
  // The entries stand in the order in which the object's attribute list names them, since the
  // caller compares one long string. The closing "|" lets the next block be appended directly.
  // Only the colour differs between kinds: t_title passes "536870912", the others pass "?".
  return L"background.brushmode=?|background.color=" + std::wstring(color) +
         L"|background.gradient.angle=?|background.gradient.color=?|background.gradient.focus=?|"
         L"background.gradient.repetition.count=?|background.gradient.repetition.length=?|"
         L"background.gradient.repetition.mode=?|background.gradient.scale=?|"
         L"background.gradient.spread=?|background.gradient.transparency=?|background.mode=?|"
         L"background.transparency=?|";
}

// The tooltip answers every kind gives.
constexpr wchar_t kTooltip[] =
    L"tooltip.backcolor=134217752|tooltip.delay.initial=0|tooltip.delay.visible=32000|"
    L"tooltip.enabled=0|tooltip.hasclosebutton=?|tooltip.icon=0|tooltip.isbubble=0|"
    L"tooltip.maxwidth=?|tooltip.position=?|tooltip.textcolor=134217751|tooltip.tip=?|"
    L"tooltip.title=?|tooltip.transparency=?|";

// The font answers of a control whose font face answers FACE.
std::wstring Font(const wchar_t* face) {
  // Follows the same layout as Background, with only the face filled in. The computed field passes
  // "?" because its source sets no font, while the text and the group box pass "Arial".
  return L"font.charset=?|font.escapement=?|font.face=" + std::wstring(face) +
         L"|font.family=?|font.height=?|font.italic=?|font.orientation=?|font.pitch=?|"
         L"font.strikethrough=?|font.underline=?|font.weight=?|font.width=?|";
}

// Every attribute an object's list names (the list itself aside), asked one by one: its
// answer, or the mark.
TEST_F(Describe, EveryListedAttributeAnswersAsBefore) {
  // The expected text is one "name=answer|" entry per listed attribute, in list order. A new
  // attribute in the engine's list therefore has to be added here at the matching place for each
  // kind that lists it.
  const struct {
    const wchar_t* request;
    // An owned string, because the blocks are joined at run time. At least one operand of the
    // first "+" must be a std::wstring, since two literals can't be added. That is why the p_logo
    // entry, which has no Background or Font block, wraps its first literal.
    std::wstring answer;
  } kinds[] = {
      {L"t_title",
       L"accessibledescription=?|accessiblename=?|accessiblerole=0|alignment=?|band=header[1]|"
       L"border=?|color=?|enabled=1|focusrectangle=no|height=16|height.autosize=no|"
       L"html.appendedhtml=?|html.link=?|html.linkargs=?|html.linktarget=?|html.valueishtml=?|"
       L"moveable=0|name=t_title|pointer=?|resizeable=0|sizetodisplay=0|slideleft=no|slideup=no|"
       L"tabsequence=0|tag=\"Who?\"|text=Employee|type=text|visible=1|width=120|x=10|y=4|" +
           Background(L"536870912") + kTooltip + Font(L"Arial")},
      {L"c_double",
       L"accessibledescription=?|accessiblename=?|accessiblerole=0|alignment=?|band=summary|"
       L"border=?|color=?|coltype=number|enabled=1|expression=emp_id * 2|focusrectangle=no|"
       L"format=[general]|height=16|height.autosize=no|html.appendedhtml=?|html.link=?|"
       L"html.linkargs=?|html.linktarget=?|html.valueishtml=?|lineremove=!|moveable=0|"
       L"multiline=!|name=c_double|pointer=?|resizeable=0|sizetodisplay=0|slideleft=no|"
       L"slideup=no|tabsequence=0|tag=?|type=compute|visible=1|width=60|width.autosize=!|x=10|"
       L"y=2|" +
           Background(L"?") + kTooltip + L"blur=?|transparency=?|" + Font(L"?")},
      {L"r_box",
       L"band=detail|height=3|moveable=0|name=r_box|pointer=?|resizeable=0|sizetodisplay=0|"
       L"slideleft=no|slideup=no|tag=?|type=rectangle|visible=1|width=4|x=1|y=2|" +
           Background(L"?") + kTooltip + L"brush.color=?|brush.hatch=6|pen.color=?|pen.style=2|pen.width=?|"},
      {L"rr_box",
       L"band=detail|ellipseheight=36|ellipsewidth=?|height=3|moveable=0|name=rr_box|pointer=?|"
       L"resizeable=0|sizetodisplay=0|slideleft=no|slideup=no|tag=?|type=roundrectangle|"
       L"visible=1|width=4|x=1|y=2|" +
           Background(L"?") + kTooltip + L"brush.color=?|brush.hatch=?|pen.color=?|pen.style=?|pen.width=?|"},
      {L"l_rule",
       L"band=footer|moveable=0|name=l_rule|pointer=?|resizeable=0|sizetodisplay=0|slideleft=no|"
       L"slideup=no|tag=?|type=line|visible=1|x1=100|x2=20|y1=5|y2=5|" +
           Background(L"?") + kTooltip + L"pen.color=?|pen.style=?|pen.width=5|"},
      {L"o_dot",
       L"band=header.1|height=3|moveable=0|name=o_dot|pointer=?|resizeable=0|sizetodisplay=0|"
       L"slideleft=no|slideup=no|tag=?|type=ellipse|visible=1|width=4|x=1|y=2|" +
           Background(L"?") + kTooltip + L"brush.color=65280|brush.hatch=?|pen.color=?|pen.style=?|pen.width=?|"},
      {L"p_logo", std::wstring(L"accessibledescription=?|accessiblename=?|accessiblerole=0|band=trailer.1|border=?|"
                               L"enabled=1|filename=logo.bmp|focusrectangle=no|height=30|hidesnaked=0|"
                               L"html.appendedhtml=?|html.link=?|html.linkargs=?|html.linktarget=?|invert=?|moveable=0|"
                               L"name=p_logo|originalsize=1|page=?|pointer=?|resizeable=0|rotation=?|sizetodisplay=0|"
                               L"slideleft=no|slideup=no|stretch=!|tabsequence=0|tag=?|transparentcolor=?|type=bitmap|"
                               L"visible=1|width=40|x=1|y=2|") +
                      kTooltip},
      {L"gb_box",
       L"accessibledescription=?|accessiblename=?|accessiblerole=0|band=detail|border=5|color=?|"
       L"height=3|height.autosize=no|moveable=0|name=gb_box|pointer=?|resizeable=0|righttoleft=!|"
       L"sizetodisplay=0|slideleft=no|slideup=no|tag=?|text=Box|type=groupbox|visible=1|width=4|"
       L"x=1|y=2|" +
           Background(L"?") + kTooltip + Font(L"Arial")},
  };
  // Walks the object's own list instead of a fixed set of names, so the test follows whatever the
  // engine claims to support and checks that each claim can be asked for.
  for (const auto& kind : kinds) {
    const std::wstring object = kind.request;
    std::wstring names = Ask(object + L".attributes");
    // Line feeds are turned into tabs, so the loop below has a single separator to look for.
    std::replace(names.begin(), names.end(), L'\n', L'\t');
    std::wstring got;
    size_t from = 0;
    // The "<=" together with "from = tab + 1" ends the loop after the last word, which has no tab
    // behind it. For "x\ty" (size 3), from goes 0, 2, 4 and the loop stops at 4. A list ending in
    // a tab gives one empty word at from == size, which is skipped.
    while (from <= names.size()) {
      size_t tab = names.find(L'\t', from);
      if (tab == std::wstring::npos) tab = names.size();
      const std::wstring name = names.substr(from, tab - from);
      from = tab + 1;
      // Asking for "attributes" would put the whole list into the text being compared, so that
      // name is left out, along with empty words.
      if (name.empty() || name == L"attributes") continue;
      // A listed attribute may still answer "!", as c_double.lineremove does. The mark is recorded
      // like any other answer and is part of the expected text.
      const std::wstring answer = Ask(object + L"." + name);
      got += name + L"=" + answer + L"|";
      std::wstring upper = name;
      for (wchar_t& c : upper) c = static_cast<wchar_t>(towupper(c));
      // Only the attribute part is raised to upper case here, and the object name stays as
      // written. The answer must be the same, so attribute lookup can't depend on case.
      EXPECT_EQ(Ask(object + L"." + upper), answer) << Narrow(upper.c_str());
    }
    // One comparison of the joined text catches a wrong answer as well as a missing, added or
    // reordered attribute.
    EXPECT_EQ(got, kind.answer) << Narrow(object.c_str());
  }
}

// A request that fails ends the answer with "!" and nothing after it is looked at.
const Case kFailures[] = {
    {L"gridvale.nosuch", L"!"},
    {L"gridvale.grid.color", L"!"},
    {L"gridvale.queryclear", L"!"},
    {L"gridvale.header", L"!"},
    {L"gridvale.header[2]", L"!"},
    {L"gridvale.header[3].height", L"!"},
    {L"gridvale.header[2].nosuch", L"!"},
    {L"gridvale.header.2.height", L"!"},
    {L"gridvale.header.1", L"!"},
    {L"gridvale.header.1.by", L"!"},
    {L"gridvale.summary.text", L"!"},
    {L"gridvale.table.retrieve", L"!"},
    {L"gridvale.viewport3d.level", L"!"},
    {L"gridvale.crosstab.columns", L"!"},
    {L"gridvale.richtext.wordwrap", L"!"},
    {L"nosuch.x", L"!"},
    {L"units", L"!"},
    {L"#0.name", L"!"},
    {L"#6.name", L"!"},
    {L"#2 name", L"!"},
    {L"42", L"!"},
    {L"emp_name.row_in_detail", L"!"},
    {L"emp_name.nosuch", L"!"},
    {L"c_double.lineremove", L"!"},
    {L"c_double.width.autosize", L"!"},
    {L"c_double.crosstab.repeat", L"!"},
    {L"p_logo.stretch", L"!"},
    {L"gb_box.righttoleft", L"!"},
    {L"l_rule.brush.color", L"!"},
    {L"l_rule.x", L"!"},
    // malformed requests
    {L"gridvale.header[", L"!"},
    {L"gridvale.header[2", L"!"},
    {L"gridvale.header[x].height", L"!"},
    {L"\"open", L"!"},
    {L"#99999999999.name", L"!"},
    {L"evaluate(", L"!"},
    {L"evaluate(\"1\" 1)", L"!"},
};

// Each row holds a single failing request, so the mark is the whole answer. The malformed rows,
// such as an unclosed bracket or quote, must also give "!" and not a null answer, which Ask would
// show as "<null>".
TEST_F(Describe, FailuresEndTheAnswerWithTheMark) {
  for (const Case& c : kFailures) EXPECT_EQ(Ask(c.request), c.answer) << Narrow(c.request);
}

// The report's paths are read without regard to case (ASCII letters folded as the run-time
// folds them); a head with a letter beyond ASCII names no part of the report.
TEST_F(Describe, ReportPathsAnswerInAnyCase) {
  // The first member is the request in mixed case, the second the same request in lower case. The
  // fourth pair holds two requests in one string, so folding is also checked past the first word.
  const Case pairs[] = {
      {L"gridvale.DETAIL.Height", L"gridvale.detail.height"},
      {L"GridVale.Header.COLOR", L"gridvale.header.color"},
      {L"gridvale.HEADER[1].height", L"gridvale.header[1].height"},
      {L"gridvale.Summary.height gridvale.FOOTER.height", L"gridvale.summary.height gridvale.footer.height"},
      {L"gridvale.Objects.GROUP", L"gridvale.objects.group"},
      {L"gridvale.TABLE.select", L"gridvale.table.select"},
      {L"gridvale.Print.Margin.Left", L"gridvale.print.margin.left"}};
  // The lower-case form is asked first and must succeed by itself. Without that check, two failing
  // requests would both answer "!" and compare as equal. A new pair must therefore use a path
  // whose real answer has no "!", which rules out gridvale.detail.pointer with its "HyperLink!".
  for (const Case& c : pairs) {
    const std::wstring expected = Ask(c.answer);
    EXPECT_EQ(expected.find(L'!'), std::wstring::npos) << Narrow(c.answer);
    EXPECT_EQ(Ask(c.request), expected) << Narrow(c.request);
  }
  for (const wchar_t* request : {L"gridvale.d\u00c9tail.height", L"gridvale.h\u00e9ader[1].height",
                                 L"gridvale.objects.gro\u00fap", L"gridvale.t\u00e1ble.select"})
    EXPECT_EQ(Ask(request), L"!") << Narrow(request);
}

// A word far longer than a keyword must end in the normal failure mark.
TEST_F(Describe, OverlongWordsFail) {
  // The long word is tried in three places: as an attribute of the report, as an attribute behind
  // a column number, and as a group number. The last has 50 digits, while a 64-bit integer holds
  // at most 20.
  EXPECT_EQ(Ask(L"gridvale." + std::wstring(700, L'x')), L"!");
  EXPECT_EQ(Ask(L"#1." + std::wstring(400, L'x')), L"!");
  EXPECT_EQ(Ask(L"gridvale.header." + std::wstring(50, L'1') + L".height"), L"!");
}

// The line feed goes between answers and not after the last one, while the failure mark is added
// without a line feed before it.
TEST_F(Describe, AnswersAreJoinedByLineFeeds) {
  EXPECT_EQ(Ask(L"gridvale.units gridvale.processing"), L"1\n0");
  // The first request gives "1", the second fails and adds "!" directly, and the colour, which
  // would answer 16777215, isn't reached.
  EXPECT_EQ(Ask(L"gridvale.units gridvale.nosuch gridvale.color"), L"1!");
  EXPECT_EQ(Ask(L"gridvale.help.file gridvale.units"), L"\n1") << "an empty first answer keeps its line";
  // Spaces, tabs, carriage returns and line feeds all separate requests, and runs of them at
  // either end add no empty answers.
  EXPECT_EQ(Ask(L"  gridvale.units\r\n\tt_title.type  "), L"1\ntext");
  // An empty request is valid and answers an empty string, unlike a null instance, which answers
  // null.
  EXPECT_EQ(Ask(L""), L"");
  EXPECT_EQ(Ask(L"gridvale.bogus"), L"!");
  // The three entry points are called directly, because Ask passes instance_ and would turn null
  // into "<null>". None of them may touch a null first argument.
  EXPECT_EQ(Get_Describe(nullptr, L"gridvale.units"), nullptr);
  EXPECT_EQ(gvGridvaleDescribe(nullptr, L"gridvale.units"), nullptr);
  EXPECT_EQ(gvDescribeWindow(nullptr, L"gridvale.units"), nullptr);
}

// A list of requests naming objects in turns, in other cases and between other requests
// answers each as asked alone, up to a failing one.
TEST_F(Describe, ListsNamingObjectsInTurnsAnswerEachAsAlone) {
  // The lists stay on one object, leave it and come back, so an answer that wrongly used the
  // object of the previous request would show. The second list also mixes in the report itself and
  // pay, a column that has no object on a band.
  const std::vector<std::vector<std::wstring>> lists = {
      {L"emp_name.x", L"emp_name.width", L"EMP_NAME.y", L"emp_id.x", L"emp_name.x", L"emp_id.dddw.name"},
      {L"t_title.text", L"gridvale.units", L"t_title.font.face", L"pay.type", L"t_title.x", L"pay.dbname"},
      {L"emp_id.x", L"emp_id.nosuch", L"emp_id.y"},
      {L"r_box.brush.hatch", L"rr_box.ellipseheight", L"r_box.pen.style", L"Rr_Box.x"},
  };
  for (const auto& list : lists) {
    // The expected text is put together from single answers, so the lists need no literal values
    // and go on working when a position in the report changes.
    std::wstring joined, expected;
    for (const std::wstring& request : list) {
      const std::wstring alone = Ask(request);
      joined += (joined.empty() ? L"" : L" ") + request;
      // A failing request ends the list with its mark right behind the answers before it.
      if (alone == L"!") {
        // The break also ends the joining. The third list is sent as "emp_id.x emp_id.nosuch" and
        // expects "110!": the x of emp_id, then the mark with no line feed.
        expected += alone;
        break;
      }
      // The line feed depends on expected being non-empty, so a list has to start with a request
      // whose answer has text. An empty first answer would need its line feed too, as
      // AnswersAreJoinedByLineFeeds shows.
      expected += (expected.empty() ? L"" : L"\n") + alone;
    }
    EXPECT_EQ(Ask(joined), expected) << Narrow(joined);
  }
}

// Checks the shape of the lists: what comes first, which blocks a kind has and which names are
// left out.
TEST_F(Describe, AttributeListsNameTheListedKeywords) {
  const std::wstring text = Ask(L"t_title.attributes");
  // rfind with position 0 can match only at the start, so a result of 0 means the text begins with
  // these words.
  EXPECT_EQ(text.rfind(L"accessibledescription\taccessiblename\t", 0), 0u) << Narrow(text);
  // The tabs on both sides make this match a whole word, so "background.mode" can't be found
  // inside a longer name.
  EXPECT_NE(text.find(L"\tbackground.mode\t"), std::wstring::npos);
  EXPECT_NE(text.find(L"\ttooltip.tip\t"), std::wstring::npos);
  EXPECT_NE(text.find(L"\tfont.face\t"), std::wstring::npos);
  // Being unlisted doesn't mean unknown: t_title.accent still answers "?" when asked by name.
  EXPECT_EQ(text.find(L"accent"), std::wstring::npos) << "synonyms are not listed";
  EXPECT_EQ(text.find(L"\tblur"), std::wstring::npos) << "a text lists no effects";
  EXPECT_EQ(text.find(L'\n'), std::wstring::npos);

  const std::wstring rect = Ask(L"r_box.attributes");
  const size_t brush = rect.find(L"\tbrush.color\tbrush.hatch\t");
  ASSERT_NE(brush, std::wstring::npos) << Narrow(rect);
  EXPECT_LT(brush, rect.find(L"\tpen.color"));
  // A line has a pen but no brush, which agrees with l_rule.brush.color failing with "!".
  EXPECT_EQ(Ask(L"l_rule.attributes").find(L"brush."), std::wstring::npos);

  // Asking for the units first shows that the list is joined like any other answer: "1", a line
  // feed, then the names.
  const std::wstring report = Ask(L"gridvale.units gridvale.attributes");
  EXPECT_EQ(report.rfind(L"1\nattributes\tbands\tbrushmode\t", 0), 0u);
  EXPECT_NE(report.find(L"\tdetail.height\tdetail.height.autosize\tdetail.pointer\tdetail.text\tdetail.brushmode"),
            std::wstring::npos);
  // The brush entries follow the pointer directly here, while detail has a text entry between
  // them. This agrees with gridvale.summary.text failing with "!".
  EXPECT_NE(report.find(L"\tsummary.pointer\tsummary.brushmode"), std::wstring::npos) << "summary has no text";
  EXPECT_NE(report.find(L"\ttable.arguments\t"), std::wstring::npos);
  // grid.color isn't offered because it can't be answered: it's one of the requests that give "!".
  EXPECT_EQ(report.find(L"grid.color"), std::wstring::npos);
  EXPECT_EQ(report.find(L"updatetable"), std::wstring::npos);
}

// This test changes the shared instance. The second header text has no name in the source and
// receives one that begins with "obj_" when the objects are listed.
TEST_F(Describe, ObjectListsGiveUnnamedObjectsLastingNames) {
  const std::wstring objects = Ask(L"gridvale.objects");
  // The columns without an object on a band (pay, hired, rate) come first, then the objects.
  // emp_name and emp_id aren't among these first names, as they have column objects.
  EXPECT_EQ(objects.rfind(L"pay\thired\trate\tt_title\tobj_", 0), 0u) << Narrow(objects);
  EXPECT_EQ(Ask(L"gridvale.objects"), objects) << "the generated name stays";
  const std::wstring visual = Ask(L"gridvale.visualobjects");
  // The visual list leaves out the bare columns, so it begins with the first header text.
  EXPECT_EQ(visual.rfind(L"t_title\tobj_", 0), 0u) << Narrow(visual);
  // The order goes by band and not by place in the source. gb_box is written last but stands with
  // the other detail objects, and c_double is written before r_box but comes after the footer's
  // l_rule.
  EXPECT_NE(visual.find(L"\temp_name\temp_id\tr_box\trr_box\tgb_box\tl_rule\tc_double\to_dot\tp_logo"),
            std::wstring::npos)
      << Narrow(visual);
  // The generated name addresses the object from now on.
  const std::wstring name = visual.substr(8, visual.find(L'\t', 8) - 8);
  // "t_title\t" is eight characters long, so the generated name starts at index 8 and runs to the
  // next tab. Its text must be "Second", which proves that the name leads to the unnamed text of
  // the second header band.
  EXPECT_EQ(Ask(name + L".text"), L"Second");
}

// The same three rows are read in two forms. The syntax form keeps quotes and writes null as a
// word; the display form separates values by tabs and leaves nulls empty.
TEST_F(Describe, RowsAsDisplayTextAndAsSyntax) {
  // The spacing is compared exactly. A number has a space before it, a null is followed by a space
  // in place of a comma, and 10.50 comes back as 10.5. So the third row starts "null  3," with two
  // spaces.
  EXPECT_EQ(Ask(L"gridvale.syntax.data"),
            L"data(\"Alice\", 1, 10.5,2024-01-15, 1.5,\"Bob\", 2, 20.25,2023-06-30, -2,null  3,null null null ) ");
  const std::wstring data = Ask(L"gridvale.data");
  // Three rows give two line feeds, so the last row has none behind it.
  EXPECT_EQ(std::count(data.begin(), data.end(), L'\n'), 2) << Narrow(data);
  EXPECT_EQ(data.rfind(L"Alice\t1\t", 0), 0u) << Narrow(data);
  // Five columns need four tabs. The last row has a null name, the number 3 and three nulls, which
  // leaves "\t3\t\t\t".
  EXPECT_EQ(data.substr(data.rfind(L'\n') + 1), L"\t3\t\t\t");
}

// Checks only the opening release line and one object's name, so details of the layout can change
// without breaking the test.
TEST_F(Describe, SyntaxAnswersTheReportSource) {
  const std::wstring syntax = Ask(L"gridvale.syntax");
  EXPECT_EQ(syntax.rfind(L"release 17;", 0), 0u);
  EXPECT_NE(syntax.find(L"name=t_title"), std::wstring::npos);
}

// Requests are lowered before their object is looked up: ASCII letters inline, other
// letters by the system's case mapping, so a name with letters outside ASCII answers in
// any case.
TEST(DescribeNames, NamesOutsideAsciiAnswerInAnyCase) {
  wchar_t error[GV_SYNTAX_ERROR_SIZE] = {};
  // Uses a report of its own, so the object with the accented name doesn't alter the lists that
  // the shared report's tests expect.
  GVInstance* instance = gvCompile(
      L"release 17;\ngridvale(processing=0)\ndetail(height=20)\n"
      L"table(column=(type=long name=id dbname=\"id\") retrieve=\"select id from t\")\n"
      L"text(band=detail text=\"x\" x=\"1\" y=\"2\" height=\"10\" width=\"20\" name=t_\u00fcber)\n",
      error, nullptr, nullptr);
  ASSERT_NE(instance, nullptr) << Narrow(error);
  // The name is asked as written, with everything in upper case, and with only the accented letter
  // and the attribute raised. All three must find the object and answer its x, 1.
  for (const wchar_t* request : {L"t_\u00fcber.x", L"T_\u00dcBER.x", L"t_\u00dcber.X"}) {
    wchar_t* answer = Get_Describe(instance, request);
    ASSERT_NE(answer, nullptr) << Narrow(request);
    EXPECT_STREQ(answer, L"1") << Narrow(request);
    // Each answer is freed inside the loop, while the instance that owns the pool still exists.
    KcPoolFree(instance->pool, answer);
  }
  gvDestroyInstance(instance);
}

// Covers a report that has columns but no data() section. InitData must still answer 1 for it.
TEST(DescribeEmpty, ReportWithoutRowsAnswersNoDataLine) {
  wchar_t error[GV_SYNTAX_ERROR_SIZE] = {};
  GVInstance* instance = gvCompile(
      L"release 17;\ngridvale(processing=0)\ntable(column=(type=long name=id dbname=\"id\") retrieve=\"select id from "
      L"t\")\n",
      error, nullptr, nullptr);
  ASSERT_NE(instance, nullptr);
  ASSERT_EQ(instance->report->InitData(), 1);
  // The text inside evaluate's parentheses, with its comma and space, belongs to one request. The
  // four requests give "0", nothing at all, "0" and "2".
  wchar_t* answer = Get_Describe(instance, L"gridvale.units gridvale.data gridvale.units evaluate(\"1+1\", 0)");
  ASSERT_NE(answer, nullptr);
  // With no rows, gridvale.data adds neither text nor a line feed, otherwise the result would be
  // "0\n\n0\n2". This differs from gridvale.help.file, whose empty answer keeps its line.
  EXPECT_STREQ(answer, L"0\n0\n2") << "no data line; evaluate needs no rows";
  KcPoolFree(instance->pool, answer);
  // This entry point takes the report and not the instance, yet its answer goes back to the same
  // instance pool.
  answer = gvGridvaleDescribe(instance->report, L"gridvale.syntax.data");
  ASSERT_NE(answer, nullptr);
  // No rows still give a complete, empty section, with the same trailing space as the section that
  // has rows.
  EXPECT_STREQ(answer, L"data() ");
  KcPoolFree(instance->pool, answer);
  gvDestroyInstance(instance);
}

}  // namespace
