// The settings sections of report sources: compile and write back, defaults left
// out, syntax errors with their position, describe and modify answers, the
// template lists and string holders behind them, and their records in the binary
// object image.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../tests/report_sources.h"
#include "core/instance_api.h"
#include "expr/expr_parser.h"
#include "kxcommon/kc_ckx_string.h"
#include "model/settings/settings.h"
#include "model/settings/settings_image.h"
#include "model/settings/settings_records.h"
#include "model/settings/template_lists.h"
#include "model/describe.h"
#include "core/image_format.h"
#include "model/modify.h"
#include "expr/syntax_writer.h"

using reportsources::Narrow;
using reportsources::ReadFixture;

namespace {

// The report lines every case source starts with; sections follow on line 5.
const std::wstring kHead =
    L"release 17;\r\ngridvale(processing=0)\r\ndetail(height=60)\r\n"
    L"table(column=(type=long name=emp_id dbname=\"emp.id\") retrieve=\"select id from emp\")\r\n";

// A compiled report whose template lists are released with it.
struct Report {
  // Stays null when the compile fails; the tests check it before use, and the destructor then has
  // nothing to release.
  GVInstance* instance = nullptr;
  std::wstring error;
  explicit Report(const std::wstring& source) {
    // Zeroed first, so a compile that writes no message leaves `error` as an empty string instead
    // of stray characters.
    wchar_t buffer[GV_SYNTAX_ERROR_SIZE] = {};
    instance = gvCompile(source.c_str(), buffer, nullptr, nullptr);
    error = buffer;
  }
  // A copy would hold the same instance pointer, and both destructors would release its lists and
  // destroy it.
  Report(const Report&) = delete;
  Report& operator=(const Report&) = delete;
  ~Report() {
    if (!instance) return;
    // The lists are reached through the instance, so they have to go while it still exists.
    gvReleaseTemplateLists(instance);
    gvDestroyInstance(instance);
  }
  std::wstring Written() const { return reportsources::Written(instance); }
};

// The settings sections an instance writes.
std::wstring SettingsText(GVInstance* instance) {
  GVWriteContext context;
  gvWriteContextInit(&context, instance);
  gvWriteSettingsSyntax(&context);
  // The buffer is null when no section was written, and a std::wstring cannot be built from null.
  // The text is copied here because the next call frees the context.
  std::wstring text = context.buffer ? context.buffer : L"";
  gvWriteContextFree(&context);
  return text;
}

// One describe of a settings object, the scanner over the rest of the request.
struct Asked {
  // Zeroed, so `answer` is null until the describe fills it in, which is what the destructor and
  // Answer() test for.
  GVDescribeContext context = {};
  int result = 0;
  Asked(GVInstance* instance, const wchar_t* head, const wchar_t* name, const wchar_t* rest = L"") {
    context.pool = instance->pool;
    context.instance = context.instanceAsked = instance;
    context.currentColumn = -1;
    // The scanner is opened in this sub-pool, so the sub-pool comes first here and is closed after
    // the scanner in the destructor.
    context.sub = KcSubPoolOpen(context.pool);
    context.scanner = KcLexOpen(context.pool, context.sub, rest);
    // The value the cases compare is the one gvAnswerAsSlot makes of the describe's own return: 1,
    // 0 or -1 in the tables below.
    result = gvAnswerAsSlot(gvDescribeSettings(&context, head, name));
  }
  Asked(const Asked&) = delete;
  Asked& operator=(const Asked&) = delete;
  ~Asked() {
    KcLexClose(context.scanner);
    // The answer belongs to the instance's pool, so an Asked has to be gone before the Report it
    // asks is destroyed.
    if (context.answer) KcPoolFree(context.pool, context.answer);
    KcSubPoolClose(context.pool, context.sub);
  }
  // No answer and an empty answer both read as L"" here; `result` has to be checked where the
  // difference matters.
  std::wstring Answer() const { return context.answer ? context.answer : L""; }
};

// For tests that need the text only. The answer is returned as a copy because `asked` frees its
// own on the way out, and the result code is dropped.
std::wstring Describe(GVInstance* instance, const wchar_t* head, const wchar_t* name, const wchar_t* rest = L"") {
  Asked asked(instance, head, name, rest);
  return asked.Answer();
}

// One modify of a settings object: `text` is what follows the attribute name.
struct Changed {
  // Left readable after the call: besides `result`, the crosstab test looks at `carriedToSource`
  // in here.
  GVSettingsModify modify = {};
  int result = 0;
  Changed(GVInstance* instance, const wchar_t* head, const wchar_t* name, const wchar_t* text,
          GVInstance* source = nullptr) {
    modify.pool = instance->pool;
    modify.sub = KcSubPoolOpen(modify.pool);
    // The scanner starts right after the attribute name, so `text` has to bring its own "=": L"=5"
    // is an assignment, while L" 5" is refused.
    modify.scanner = KcLexOpen(modify.pool, modify.sub, text);
    modify.instance = instance;
    // Null for an ordinary modify; the crosstab test passes the second report into which changes
    // may be carried.
    modify.crosstabSource = source;
    result = gvModifySettings(&modify, head, name);
  }
  Changed(const Changed&) = delete;
  Changed& operator=(const Changed&) = delete;
  ~Changed() {
    KcLexClose(modify.scanner);
    KcSubPoolClose(modify.pool, modify.sub);
  }
};

// Gives null for a missing object, so a test can tell "no text kept" from an empty text;
// EXPECT_STREQ treats the two as different.
const wchar_t* TextOf(IKcString* object) {
  const wchar_t* text = nullptr;
  if (object) object->GetText(&text);
  return text;
}

// The reference count of a string object, left as it was.
ULONG CountOf(IKcString* object) {
  // Release returns the count that is left, so after the extra AddRef it gives the number of
  // references held before this call.
  object->AddRef();
  return object->Release();
}

// --- compile and write --------------------------------------------------------------------

TEST(SettingsFixture, EverySectionCompilesAndWritesBackStably) {
  Report first(ReadFixture(L"settings.srd"));
  // An ASSERT leaves the test at once, which keeps the lines below from using a null instance; the
  // compile error is printed with the failure.
  ASSERT_NE(first.instance, nullptr) << Narrow(first.error);
  const std::wstring written = first.Written();
  const wchar_t* const sections[] = {
      L"htmltable(border=\"1\" cellPadding=\"2\" cellSpacing=\"3\" generateCSS=\"yes\" noWrap=\"no\" width=\"100\"  "
      L"styleSheet=\"td ~\"q~\" C:~\\css ~~x\" )\r\n",
      L"htmlgen(browser=\"IE\" clientComputedFields=\"yes\" clientEvents=\"no\" clientFormatting=\"yes\" "
      L"clientScriptable=\"no\" clientValidation=\"yes\" commonJSFile=\"common.js\" dateJSFile=\"date.js\" "
      L"encodeSelfLinkArgs=\"yes\" firstOnPage=\"1\" generateDDGVFrames=\"no\" generateJavaScript=\"yes\" "
      L"htmlVersion=\"4.0\" netscapeLayers=\"no\" numberJSFile=\"number.js\" objectName=\"emp\" pageSize=\"20\" "
      L"pagingMethod=1 resourceBase=\"/res\" selfLink=\"emp.aspx\"  selfLinkArgs=\"id=~\"emp_id~\" | "
      L"n=~\"emp_name~\"\" "
      L"stringJSFile=\"string.js\" tabIndexBase=\"5\" userJSFile=\"user.js\" )\r\n",
      L"xhtmlgen(browser=\"Firefox\" ) cssgen(publishPath=\"/css\tif(emp_id > 0, ~\"/a~\", ~\"/b~\")\" "
      L"resourceBase=\"/r\" sessionSpecific=\"yes\" )\r\n",
      L"xmlgen(publishPath=\"/x\" resourceBase=\"/xr\" inline=\"yes\" )\r\n",
      L"xsltgen(publishPath=\"/xsl\" resourceBase=\"/xslr\" )\r\njsgen(publishPath=\"/js\" resourceBase=\"/jsr\" )\r\n",
      L"export.xml(useTemplate=\"t_one\" headGroups=\"1\" includewhitespace=\"0\" metadatatype=1 savemetadata=1  "
      L"template=(comment=\"first\" encoding=\"UTF-8\" internalsubset=\"<!ENTITY a 'b'>\" name=\"t_one\" "
      L"publicid=\"-//p\" systemid=\"s.dtd\" xml=\"<emp a=~\"1~\">~~</emp>\" options=\"opt\" ) "
      L"template=(name=\"t_two\" xml=\"<b/>\"))\r\n",
      L"import.xml(useTemplate=\"t_one\"  trace=yes tracefile=\"C:~\\trace.log\" )\r\n",
      L"export.pdf(method=2 distill.customPostScript=\"1\" xslfop.print=\"0\" nativepdf.customsize=4 "
      L"nativepdf.customorientation=1 nativepdf.pdfstandard=3 nativepdf.useprintspec=yes nativepdf.imageformat=3 )\r\n",
      L"export.xhtml(useTemplate=\"x_one\"  template=(comment=\"c\" name=\"x_one\" xhtml=\"<div/>\"))\r\n",
  };
  // Each search starts where the previous section was found, so a section that comes too early
  // counts as missing. A section that is not found leaves `from` alone, and the following ones are
  // still judged by themselves.
  size_t from = 0;
  for (const wchar_t* section : sections) {
    const size_t at = written.find(section, from);
    EXPECT_NE(at, std::wstring::npos) << Narrow(section) << "\n" << Narrow(written);
    if (at != std::wstring::npos) from = at;  // in the report's order
  }

  // The written text has to compile again and then be written without a single change, so saving a
  // report repeatedly does not alter it.
  Report second(written);
  ASSERT_NE(second.instance, nullptr) << Narrow(second.error) << "\n" << Narrow(written);
  EXPECT_EQ(second.Written(), written);
}

// One report with the given sections, and the settings text expected from it both after the first
// compile and after its own output is compiled again.
struct WriteCase {
  const wchar_t* source;   // settings sections after kHead
  const wchar_t* written;  // what the settings writer gives back
};

// GoogleTest finds this overload through the type's namespace and uses it to show the parameter of
// a failing case; without it the struct would be printed as raw bytes.
void PrintTo(const WriteCase& c, std::ostream* out) { *out << Narrow(c.source); }

// Adds nothing to the base class; it ties the test below to its parameter type and gives the suite
// its name.
class SettingsWriteBack : public ::testing::TestWithParam<WriteCase> {};

TEST_P(SettingsWriteBack, LeavesDefaultsOut) {
  Report report(kHead + GetParam().source);
  ASSERT_NE(report.instance, nullptr) << Narrow(report.error);
  EXPECT_EQ(SettingsText(report.instance), GetParam().written);
  // The whole written report goes back in, not just the settings, because the sections need the
  // report lines before them to compile.
  Report again(report.Written());
  ASSERT_NE(again.instance, nullptr) << Narrow(again.error);
  EXPECT_EQ(SettingsText(again.instance), GetParam().written);
}

// Some values are written even at their default: pagingMethod, metadatatype, savemetadata and the
// export.pdf numbers appear as 0. A repeated section replaces the earlier one, so of the two jsgen
// sections only resourceBase="b" is left. An export.pdf number that is not accepted, such as
// customsize=9 or imageformat=-1, comes out as 0.
const WriteCase kWriteCases[] = {
    {L"htmltable()", L"htmltable()\r\n"},
    {L"htmlgen()", L"htmlgen(pagingMethod=0 )\r\n"},
    {L"xhtmlgen()", L"xhtmlgen() "},
    {L"cssgen()", L"cssgen()\r\n"},
    // An old paging item of xmlgen is read and dropped.
    {L"xmlgen(paging=2)", L"xmlgen()\r\n"},
    {L"xsltgen()", L"xsltgen()\r\n"},
    {L"jsgen(publishpath=\"a\") jsgen(resourcebase=\"b\")", L"jsgen(resourceBase=\"b\" )\r\n"},
    {L"htmlgen(selflink=\"x\")", L"htmlgen(pagingMethod=0 selfLink=\"x\" )\r\n"},
    {L"export.xml()", L"export.xml(metadatatype=0 savemetadata=0 )\r\n"},
    {L"export.xml(template=(xml=\"<a/>\" name=\"a\"))",
     L"export.xml(metadatatype=0 savemetadata=0  template=(name=\"a\" xml=\"<a/>\"))\r\n"},
    {L"import.xml(trace=no tracefile=\"\")", L"import.xml()\r\n"},
    {L"export.pdf(nativepdf.customsize=9 nativepdf.imageformat=-1)",
     L"export.pdf(method=0 nativepdf.customsize=0 nativepdf.customorientation=0 nativepdf.pdfstandard=0 "
     L"nativepdf.useprintspec=no nativepdf.imageformat=0 )\r\n"},
    {L"export.xhtml()", L"export.xhtml()\r\n"},
    // Whatever the order of the sections, the report writes its own.
    {L"export.pdf(method=1) export.xml(usetemplate=\"a\")",
     L"export.xml(useTemplate=\"a\" metadatatype=0 savemetadata=0 )\r\nexport.pdf(method=1 nativepdf.customsize=0 "
     L"nativepdf.customorientation=0 nativepdf.pdfstandard=0 nativepdf.useprintspec=no nativepdf.imageformat=0 )\r\n"},
};

// The instantiated suite runs as Sections/SettingsWriteBack, so the plain TEST below can use the
// bare name without clashing with it.
INSTANTIATE_TEST_SUITE_P(Sections, SettingsWriteBack, ::testing::ValuesIn(kWriteCases));

// A report without settings sections writes no text for them, not even empty ones such as
// htmltable().
TEST(SettingsWriteBack, NothingWithoutSettings) {
  Report report(kHead);
  ASSERT_NE(report.instance, nullptr) << Narrow(report.error);
  EXPECT_EQ(SettingsText(report.instance), L"");
}

// A section that must stop the compile, and the place the message has to give.
struct ErrorCase {
  const wchar_t* section;
  int column;  // of the token where the error is noticed, on line 5
};

void PrintTo(const ErrorCase& c, std::ostream* out) { *out << Narrow(c.section); }

class SettingsErrors : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(SettingsErrors, FailWithLineAndColumn) {
  Report report(kHead + GetParam().section);
  EXPECT_EQ(report.instance, nullptr);
  EXPECT_EQ(report.error, L"Line 5  Column " + std::to_wstring(GetParam().column) + L": incorrect syntax.");
}

// Columns count from 1 and show when the parser notices the error. An unknown name is noticed at
// the "=" after it: in htmltable(bogus="1") the name takes columns 11 to 15, hence 16. A value of
// the wrong kind is noticed at the value: the 5 in htmltable(border=5) is at 18. A value that is
// read first and then turned down is noticed at the next token: in import.xml(trace=maybe) that is
// the ")" at 23.
const ErrorCase kErrorCases[] = {
    {L"htmlgen(clientcallbackable=\"yes\")", 27},  // modify-only switch
    {L"htmltable(border=5)", 18},                  // attribute values are quoted
    {L"htmltable(bogus=\"1\")", 16},
    {L"htmltable(stylesheet=1)", 22},
    {L"export.xml(metadatatype=\"x\")", 25},
    {L"export.xml(templatecount=1)", 25},
    {L"export.xml(template=(name=\"a\" bogus=\"b\"))", 36},
    {L"export.xhtml(template=(xml=\"a\"))", 27},
    {L"import.xml(trace=maybe)", 23},
    {L"export.pdf(nativepdf.masterpassword=\"x\")", 36},
    {L"export.pdf(nativepdf.useprintspec=perhaps)", 42},
    {L"export.pdf(method=x)", 19},
    // Numbers the 16-bit fields of a saved report cannot hold.
    {L"htmlgen(pagingmethod=70000)", 27},
    {L"export.xml(metadatatype=-40000)", 31},
    {L"xmlgen(paging=\"2\")", 15},
    {L"htmlgen(selflinkargs=\"a b\")", 27},
};

INSTANTIATE_TEST_SUITE_P(Sections, SettingsErrors, ::testing::ValuesIn(kErrorCases));

// --- describe --------------------------------------------------------------------------------

struct DescribeCase {
  // The section as the request names it; letter case does not matter, as the HTMLTable case shows.
  const wchar_t* head;
  const wchar_t* name;
  const wchar_t* rest;  // the request after the name
  // 1 when the request is answered, 0 when the attribute is known but the request fails, as for
  // template [3] of two, and -1 when the section or the attribute is unknown.
  int result;
  // Null where only the result is checked. An expected L"" does get compared, but Answer() gives
  // the same text when no answer was made.
  const wchar_t* answer;
};

void PrintTo(const DescribeCase& c, std::ostream* out) {
  *out << Narrow(c.head) << "." << Narrow(c.name) << Narrow(c.rest);
}

// Describing leaves the settings as they are, so the cases share a single compiled report. A case
// that changes settings belongs in SettingsModify, which compiles a report for each case.
class SettingsDescribe : public ::testing::TestWithParam<DescribeCase> {
 protected:
  // GoogleTest calls this once before the first case of the suite, and TearDownTestSuite once
  // after the last. Both are static, which is why the report is a static member too.
  static void SetUpTestSuite() { report_ = new Report(ReadFixture(L"settings.srd")); }
  static void TearDownTestSuite() {
    delete report_;
    report_ = nullptr;
  }
  static Report* report_;
};
Report* SettingsDescribe::report_ = nullptr;

TEST_P(SettingsDescribe, Answers) {
  // The shared report may have failed to compile; each case then fails with the compile error
  // instead of using a null instance.
  ASSERT_NE(report_->instance, nullptr) << Narrow(report_->error);
  const DescribeCase& c = GetParam();
  Asked asked(report_->instance, c.head, c.name, c.rest);
  EXPECT_EQ(asked.result, c.result);
  if (c.answer) {
    EXPECT_EQ(asked.Answer(), c.answer);
  }
}

// Codes are answered by name: pagingMethod=1 in the fixture gives "Callback!" and method=2 gives
// "NativePDF!". Templates are numbered from 1, and [0] is answered like [1]. Plain texts come back
// without their escapes, so ~"1~" reads "1", while a publish path that carries an expression comes
// back quoted and escaped.
const DescribeCase kDescribeCases[] = {
    {L"htmltable", L"border", L"", 1, L"1"},
    {L"HTMLTable", L"CellSpacing", L"", 1, L"3"},
    // The style sheet the HTML generation makes, never the text the section gave.
    {L"htmltable", L"stylesheet", L"", 1, L""},
    {L"htmlgen", L"pagingmethod", L"", 1, L"Callback!"},
    {L"htmlgen", L"clientcallbackable", L"", 1, L"no"},
    {L"htmlgen", L"rendergobsinzeroheightband", L"", 0, nullptr},
    {L"htmlgen", L"selflink", L"", 1, L"emp.aspx"},
    {L"htmlgen", L"selflinkargs", L"", 1, L"id=\"emp_id\" | n=\"emp_name\""},
    {L"htmlgen", L"masterobjectname", L"", 1, L""},
    {L"cssgen", L"publishpath", L"", 1, L"\"/css\tif(emp_id > 0, ~\"/a~\", ~\"/b~\")\""},
    {L"export.xml", L"metadatatype", L"", 1, L"XMLSchema!"},
    {L"export.xml", L"savemetadata", L"", 1, L"MetaDataExternal!"},
    {L"export.xml", L"templatecount", L"", 1, L"2"},
    {L"export.xml", L"template", L"[2].name", 1, L"t_two"},
    {L"export.xml", L"template", L"[0].comment", 1, L"first"},
    {L"export.xml", L"template", L"[1].xml", 1, L"<emp a=\"1\">~</emp>"},
    {L"export.xml", L"template", L"[2].comment", 1, L""},
    {L"export.xml", L"template", L"[3].name", 0, nullptr},
    {L"export.xml", L"template", L"[1].bogus", 0, nullptr},
    {L"export.xml", L"template", L"", 1, L""},
    {L"export.xml", L"expandemptytags", L"", 1, L"?"},
    {L"import.xml", L"trace", L"", 1, L"yes"},
    {L"import.xml", L"tracefile", L"", 1, L"C:\\trace.log"},
    {L"import.xml", L"usetemplate", L"", 1, L"t_one"},
    {L"export.pdf", L"method", L"", 1, L"NativePDF!"},
    {L"export.pdf", L"nativepdf.customsize", L"", 1, L"4"},
    {L"export.pdf", L"nativepdf.useprintspec", L"", 1, L"yes"},
    {L"export.pdf", L"nativepdf.masterpassword", L"", 1, L""},
    {L"export.pdf", L"nativepdf.restrictions", L"", 1, L""},
    {L"export.xhtml", L"template", L"[1].xhtml", 1, L"<div/>"},
    {L"export.xhtml", L"templatecount", L"", 1, L"1"},
    {L"htmltable", L"bogus", L"", -1, nullptr},
    {L"nothing", L"border", L"", -1, nullptr},
};

INSTANTIATE_TEST_SUITE_P(Fixture, SettingsDescribe, ::testing::ValuesIn(kDescribeCases));

// A plain TEST does not derive from the SettingsDescribe class, so it cannot reach the shared
// report and compiles its own.
TEST(SettingsDescribe, WithoutRecordsTheReportHasNoSuchObject) {
  Report report(kHead);
  ASSERT_NE(report.instance, nullptr) << Narrow(report.error);
  // Known sections with known attributes, so the 0 expected below can only come from the missing
  // record; an unknown name would give -1.
  const struct {
    const wchar_t* head;
    const wchar_t* name;
  } asks[] = {{L"htmltable", L"border"},
              {L"htmlgen", L"pagingmethod"},
              {L"export.xml", L"usetemplate"},
              {L"export.pdf", L"method"},
              {L"import.xml", L"trace"}};
  for (const auto& ask : asks) {
    Asked asked(report.instance, ask.head, ask.name);
    EXPECT_EQ(asked.result, 0) << Narrow(ask.head);
    EXPECT_EQ(asked.Answer(), L"") << Narrow(ask.head);
    // Modify has to treat the missing record as describe does: result 0, and no record is made on
    // the way.
    Changed changed(report.instance, ask.head, ask.name, L"=1");
    EXPECT_EQ(changed.result, 0) << Narrow(ask.head);
  }
  // An object over no record answers "?" and refuses changes.
  GVHTMLTable table(nullptr);
  // Filled by hand with no scanner and no sub-pool, because the table object is called directly.
  // On this way the missing record gives result 1 and "?", while the same question through
  // gvDescribeSettings gave 0 and an empty answer.
  GVDescribeContext context = {};
  context.pool = report.instance->pool;
  context.instance = context.instanceAsked = report.instance;
  EXPECT_EQ(table.Describe(&context, L"border"), 1);
  // An unknown name is told apart even without a record, and the "?" of the call before is still
  // in place for the check below.
  EXPECT_EQ(table.Describe(&context, L"nosuch"), -1);
  ASSERT_NE(context.answer, nullptr);
  EXPECT_STREQ(context.answer, L"?");
  // No Asked owns this context, so the answer is freed here, before the report and its pool go.
  KcPoolFree(context.pool, context.answer);
  GVSettingsModify modify = {};
  modify.instance = report.instance;
  EXPECT_EQ(table.ModifySettings(&modify, L"border"), 0);
}

// Takes the whole way from a modify request on the report down to the settings records, then calls
// a single settings object the way that request does.
TEST(SettingsModify, ThroughTheReportsModify) {
  Report report(ReadFixture(L"settings.srd"));
  ASSERT_NE(report.instance, nullptr) << Narrow(report.error);
  // One request with two assignments parted by a blank; a null return means that both were
  // accepted. Otherwise the message comes from the report's pool and has to be freed, after it has
  // been printed.
  wchar_t* error =
      gvModify(report.instance->report, L"gridvale.export.xml.metadatatype=XMLDTD! gridvale.htmltable.border=\"7\"");
  EXPECT_EQ(error, nullptr) << Narrow(error ? error : L"");
  if (error) KcPoolFree(report.instance->pool, error);
  EXPECT_EQ(Describe(report.instance, L"export.xml", L"metadatatype"), L"XMLDTD!");
  EXPECT_EQ(Describe(report.instance, L"htmltable", L"border"), L"7");

  // The settings object's own slot reads from a modify context the same way.
  GVSettingsObject* object = gvNewSettingsObject(report.instance, GV_SETTINGS_EXPORT_PDF);
  ASSERT_NE(object, nullptr);
  GVModifyContext context = {};
  context.pool = report.instance->pool;
  context.sub = KcSubPoolOpen(context.pool);
  context.scanner = KcLexOpen(context.pool, context.sub, L"=Distill!");
  context.instance = context.instanceAsked = report.instance;
  // This call reads "=Distill!" from the scanner. The next one gets -1 for its name, which does
  // not depend on any text being left.
  EXPECT_EQ(object->Modify(&context, L"method"), 1);
  EXPECT_EQ(object->Modify(&context, L"bogus"), -1);
  // The scanner was opened in the sub-pool and is therefore closed before it.
  KcLexClose(context.scanner);
  KcSubPoolClose(context.pool, context.sub);
  delete object;
  EXPECT_EQ(Describe(report.instance, L"export.pdf", L"method"), L"Distill!");
}

TEST(SettingsDescribe, ExportXmlWithoutTemplatesAnswersQuestionMarkAndFails) {
  Report report(kHead + L"export.xml()");
  ASSERT_NE(report.instance, nullptr) << Narrow(report.error);
  // The section exists but holds no template, so even index 1 is out of reach. The "?" comes
  // together with result 0: an answer being there does not mean that the request succeeded.
  Asked asked(report.instance, L"export.xml", L"template", L"[1].name");
  EXPECT_EQ(asked.result, 0);
  EXPECT_EQ(asked.Answer(), L"?");
}

TEST(SettingsDescribe, ListedNamesCarryTheirPrefix) {
  Report report(ReadFixture(L"settings.srd"));
  ASSERT_NE(report.instance, nullptr) << Narrow(report.error);
  GVDescribeContext context = {};
  context.pool = report.instance->pool;
  context.instance = context.instanceAsked = report.instance;
  // Puts a word in front, so that the first settings name has something before it to be parted
  // from by a tab.
  gvDescribeAppend(&context, L"names");
  gvDescribeSettingsAttributeNames(&context);
  // Copied first, because the next line gives the answer back to the pool.
  const std::wstring names = context.answer;
  KcPoolFree(context.pool, context.answer);
  // The leading tab pins the start of the name, so a longer name that merely ends in the same text
  // does not match.
  for (const wchar_t* listed :
       {L"\thtmltable.border", L"\thtmlgen.pagingmethod", L"\texport.xml.templatecount",
        L"\texport.pdf.nativepdf.customsize", L"\txsltgen.publishpath", L"\tjsgen.resourcebase"})
    EXPECT_NE(names.find(listed), std::wstring::npos) << Narrow(listed);
  // Both attributes can be described, as the table above shows, yet they are left out of the list.
  // They are searched without a tab so that they are found anywhere in the text.
  for (const wchar_t* unlisted : {L"htmlgen.clientcallbackable", L"export.xml.expandemptytags"})
    EXPECT_EQ(names.find(unlisted), std::wstring::npos) << Narrow(unlisted);
}

// --- modify ----------------------------------------------------------------------------------

struct ModifyCase {
  const wchar_t* head;
  const wchar_t* name;
  const wchar_t* value;  // the text after the attribute name
  // 1 when accepted, 0 when refused, -1 when the attribute is unknown. The result alone does not
  // tell whether the setting changed, so the answer is checked as well.
  int result;
  // Null where the case checks only the result.
  const wchar_t* answer;  // what describe answers afterwards
};

void PrintTo(const ModifyCase& c, std::ostream* out) {
  *out << Narrow(c.head) << "." << Narrow(c.name) << Narrow(c.value);
}

class SettingsModify : public ::testing::TestWithParam<ModifyCase> {};

TEST_P(SettingsModify, ChangesOrRefuses) {
  // Compiled anew for every case, because a modify changes the records and would otherwise carry
  // over into the next case.
  Report report(ReadFixture(L"settings.srd"));
  ASSERT_NE(report.instance, nullptr) << Narrow(report.error);
  const ModifyCase& c = GetParam();
  {
    // The inner block closes this request's scanner and sub-pool before the describe below opens
    // its own.
    Changed changed(report.instance, c.head, c.name, c.value);
    EXPECT_EQ(changed.result, c.result);
  }
  if (c.answer) {
    EXPECT_EQ(Describe(report.instance, c.head, c.name), c.answer);
  }
}

// Accepted does not mean changed: usetemplate="nosuch" gives 1 but keeps t_one. Refused does not
// mean untouched either: after nativepdf.customsize=7 the result is 0 and describe answers "!"
// instead of the former 4. A paper size may be given by its text, so "a4 210 x 297 mm" is kept as
// 4 and Default as 0. A valid password is accepted with 1, but describe answers an empty text.
const ModifyCase kModifyCases[] = {
    {L"htmltable", L"border", L"=-12", 1, L"-12"},
    {L"htmltable", L"border", L" 5", 0, L"1"},  // no "="
    {L"htmltable", L"stylesheet", L"=\"td {}\"", 0, nullptr},
    {L"htmlgen", L"pagingmethod", L"=3", 0, L"Callback!"},
    {L"htmlgen", L"pagingmethod", L"=XMLClientSide!", 1, L"XMLClientSide!"},
    {L"htmlgen", L"pagingmethod", L"=0", 1, L"PostBack!"},
    {L"htmlgen", L"clientcallbackable", L"=yes", 1, L"yes"},
    {L"htmlgen", L"masterobjectname", L"=\"dw_master\"", 1, L"dw_master"},
    {L"htmlgen", L"masterobjectname", L"=nostring", 1, L""},
    {L"htmlgen", L"selflinkargs", L"=\"a=~\"emp_id + 1~\"\"", 1, L"a=\"emp_id + 1\""},
    {L"htmlgen", L"selflinkargs", L"=word", 0, nullptr},
    {L"htmlgen", L"browser", L"=\"Opera\"", 1, L"Opera"},
    {L"export.xml", L"metadatatype", L"=3", 0, L"XMLSchema!"},
    {L"export.xml", L"metadatatype", L"=-1", 0, L"XMLSchema!"},
    {L"export.xml", L"metadatatype", L"=XMLDTD!", 1, L"XMLDTD!"},
    {L"export.xml", L"savemetadata", L"=metadatainternal!", 1, L"MetaDataInternal!"},
    {L"export.xml", L"usetemplate", L"=\"nosuch\"", 1, L"t_one"},
    {L"export.xml", L"usetemplate", L"=\"t_two\"", 1, L"t_two"},
    {L"export.xml", L"headgroups", L"=0", 1, L"0"},
    {L"export.xml", L"template", L"=1", 0, nullptr},
    {L"import.xml", L"trace", L"=no", 1, L"no"},
    {L"import.xml", L"tracefile", L"=\"D:~\\t.log\"", 1, L"D:\\t.log"},
    {L"import.xml", L"usetemplate", L"=\"t_two\"", 1, L"t_two"},
    {L"export.xhtml", L"usetemplate", L"=\"x_none\"", 1, L"x_one"},
    {L"export.xhtml", L"templatecount", L"=3", 0, L"1"},
    {L"export.pdf", L"method", L"=3", 0, L"NativePDF!"},
    {L"export.pdf", L"method", L"=XSLFOP!", 1, L"XSLFOP!"},
    {L"export.pdf", L"nativepdf.customsize", L"=7", 0, L"!"},
    {L"export.pdf", L"nativepdf.customsize", L"=\"a4 210 x 297 mm\"", 1, L"4"},
    {L"export.pdf", L"nativepdf.customsize", L"=Default", 1, L"0"},
    {L"export.pdf", L"nativepdf.customorientation", L"=Portrait!", 1, L"2"},
    {L"export.pdf", L"nativepdf.pdfstandard", L"=\"5\"", 1, L"5"},
    {L"export.pdf", L"nativepdf.imageformat", L"=\"x\"", 0, L"!"},
    {L"export.pdf", L"nativepdf.useprintspec", L"=no", 1, L"no"},
    {L"export.pdf", L"nativepdf.useprintspec", L"=maybe", 0, L"!"},
    {L"export.pdf", L"nativepdf.restrictions", L"=\"NoPrint!, nocopy!\"", 1, L"NoPrint!, nocopy!"},
    {L"export.pdf", L"nativepdf.restrictions", L"=\"noprint!,,nocopy!\"", 0, L"!"},
    {L"export.pdf", L"nativepdf.restrictions", L"=\"\"", 0, L"!"},
    {L"export.pdf", L"nativepdf.restrictions", L"=word", 1, L""},
    {L"export.pdf", L"nativepdf.userpassword", L"=\"pa ss~~\"", 1, L""},
    {L"htmltable", L"bogus", L"=1", -1, nullptr},
};

INSTANTIATE_TEST_SUITE_P(Fixture, SettingsModify, ::testing::ValuesIn(kModifyCases));

// The 0 asks for the list only if it is there; with a 1, as in the template list tests, a missing
// list is made. Callers therefore check for null.
CGV_ExportDataPDF* PdfOf(GVInstance* instance) { return gvExportPdfList(instance, 0); }

// The changes build on each other in one report, so the order of the steps matters; each one runs
// in its own block to close its scanner before the next.
TEST(SettingsModify, PdfTextsAreCheckedBeforeTheyAreKept) {
  Report report(ReadFixture(L"settings.srd"));
  ASSERT_NE(report.instance, nullptr) << Narrow(report.error);
  CGV_ExportDataPDF* pdf = PdfOf(report.instance);
  ASSERT_NE(pdf, nullptr);
  { Changed c(report.instance, L"export.pdf", L"nativepdf.restrictions", L"=\"NoPrint!, nocopy!\""); }
  // The kept text evaluates to 1 for noprint! plus 64 for nocopy!, that is 65.
  EXPECT_EQ(gvPdfPermissionTable()->Evaluate(TextOf(pdf->GetRestrictions())), 65);
  { Changed c(report.instance, L"export.pdf", L"nativepdf.restrictions", L"=\"noprint!,nocopy\""); }
  // The second word lacks its "!", so the whole list is turned down. The word "error" replaces the
  // valid text kept a moment ago.
  EXPECT_STREQ(TextOf(pdf->GetRestrictions()), L"error");
  { Changed c(report.instance, L"export.pdf", L"nativepdf.userpassword", L"=\"secret\""); }
  EXPECT_STREQ(TextOf(pdf->GetUserPassword()), L"secret");
  {
    // The last letter is outside the accepted password characters. The refusal also drops the
    // earlier "secret", which is why a null object is expected below.
    Changed c(report.instance, L"export.pdf", L"nativepdf.userpassword", L"=\"caf\u00e9\"");
    EXPECT_EQ(c.result, 0);
  }
  EXPECT_EQ(pdf->GetUserPassword(), nullptr);
  { Changed c(report.instance, L"export.pdf", L"nativepdf.masterpassword", L"=\"\""); }
  // An empty password is kept as an empty text, unlike the refused one, which leaves no object at
  // all.
  EXPECT_STREQ(TextOf(pdf->GetMasterPassword()), L"");
  // A rejected size is written as given and read back as the default.
  { Changed c(report.instance, L"export.pdf", L"nativepdf.customsize", L"=7"); }
  const std::wstring written = report.Written();
  // The blank at the end is part of the search, so that only -1 itself matches and not a longer
  // number starting with it.
  EXPECT_NE(written.find(L"nativepdf.customsize=-1 "), std::wstring::npos);
  // The empty master password set above is still in the object at this point, yet the written text
  // has no password attribute.
  EXPECT_EQ(written.find(L"password"), std::wstring::npos);
  Report again(written);
  ASSERT_NE(again.instance, nullptr) << Narrow(again.error);
  // On reading, -1 is not an accepted size and becomes 0, just as customsize=9 does in the write
  // cases.
  EXPECT_EQ(PdfOf(again.instance)->GetCustomSize(), 0);
}

TEST(SettingsModify, NewPdfSettingsWriteUsePrintSpecAsNoAndKeepIt) {
  Report report(kHead);
  ASSERT_NE(report.instance, nullptr) << Narrow(report.error);
  // kHead has no settings sections, so this call is what brings the PDF settings into being.
  gvCreateGeneratorSettings(report.instance);
  CGV_ExportDataPDF* pdf = PdfOf(report.instance);
  ASSERT_NE(pdf, nullptr);
  // -1 means that neither yes nor no has been set. This has to be checked before Written(),
  // because writing stores a 0 in its place, as the last line shows.
  EXPECT_EQ(pdf->GetUsePrintSpec(), -1);
  EXPECT_NE(report.Written().find(L"nativepdf.useprintspec=no "), std::wstring::npos);
  EXPECT_EQ(pdf->GetUsePrintSpec(), 0);
}

TEST(SettingsModify, InvertedAndRunTimeSwitchesLiveInTheStateBlock) {
  Report report(ReadFixture(L"settings.srd"));
  ASSERT_NE(report.instance, nullptr) << Narrow(report.error);
  GVHTMLGenRecord* html = gvHtmlGenRecord(report.instance, 0);
  // With 0 the record is only looked up; the fixture's htmlgen section has already made it.
  ASSERT_NE(html, nullptr);
  ASSERT_NE(html->state, nullptr);
  EXPECT_EQ(html->state->leading[0], -1);
  // Plants a value that differs from -1, so that the reset made by the page size change further
  // down can be seen.
  html->state->leading[2] = 7;
  {
    Changed c(report.instance, L"htmlgen", L"rendergobsinzeroheightband", L"=yes");
    EXPECT_EQ(c.result, 1);
  }
  // The field says the opposite of the attribute: rendering objects in bands of zero height means
  // not skipping them, so yes is kept as 0 and no as 1.
  EXPECT_EQ(html->state->skipZeroHeightBands, 0u);
  { Changed c(report.instance, L"htmlgen", L"rendergobsinzeroheightband", L"=no"); }
  EXPECT_EQ(html->state->skipZeroHeightBands, 1u);
  {
    Changed c(report.instance, L"htmlgen", L"pagesize", L"=30");
    EXPECT_EQ(c.result, 1);
  }
  // Changing the page size has put the planted 7 back to -1.
  EXPECT_EQ(html->state->leading[2], -1);
  { Changed c(report.instance, L"htmlgen", L"fourglweb", L"=yes"); }
  EXPECT_EQ(html->state->fourGLWeb, 1u);
  // Switches are never written.
  EXPECT_EQ(report.Written().find(L"fourglweb"), std::wstring::npos);
}

// Both reports start from the same fixture, so any difference between them afterwards comes from
// the changes made here.
TEST(SettingsModify, CrosstabCarriesMarkedChangesIntoItsSource) {
  Report crosstab(ReadFixture(L"settings.srd"));
  Report source(ReadFixture(L"settings.srd"));
  ASSERT_NE(crosstab.instance, nullptr);
  ASSERT_NE(source.instance, nullptr);
  // Set by hand on the compiled instance, before the first change, so that the changes below are
  // made as those of a crosstab.
  crosstab.instance->presentationStyle = GV_PRESENTATION_CROSSTAB;
  {
    Changed c(crosstab.instance, L"htmlgen", L"browser", L"=\"Opera\"", source.instance);
    EXPECT_EQ(c.result, 1);
    // The request itself reports that the change reached the source report as well.
    EXPECT_EQ(c.modify.carriedToSource, 1);
  }
  EXPECT_EQ(Describe(source.instance, L"htmlgen", L"browser"), L"Opera");
  { Changed c(crosstab.instance, L"htmlgen", L"resourcebase", L"=\"/other\"", source.instance); }
  // Only certain attributes are carried: browser, displayonly and the table width are, while
  // resourcebase changes in the crosstab alone and the source keeps the fixture's value.
  EXPECT_EQ(Describe(source.instance, L"htmlgen", L"resourcebase"), L"/res");  // not carried
  { Changed c(crosstab.instance, L"htmlgen", L"displayonly", L"=yes", source.instance); }
  EXPECT_EQ(Describe(source.instance, L"htmlgen", L"displayonly"), L"yes");
  { Changed c(crosstab.instance, L"htmltable", L"width", L"=250", source.instance); }
  GVHTMLTableRecord* own = gvHtmlTableRecord(crosstab.instance, 0);
  GVHTMLTableRecord* carried = gvHtmlTableRecord(source.instance, 0);
  EXPECT_EQ(Describe(source.instance, L"htmltable", L"width"), L"250");
  // Each report owns its value: they live in different pools.
  EXPECT_NE(own->width, carried->width);
}

// --- template lists and string holders ---------------------------------------------------------

TEST(StringHolder, PiecesOfText) {
  // Positions used below, counted from 0: "color" at 0, ";" at 9, "width" at 10, "10px" at 16, and
  // 20 characters in all.
  CKX_String style(L"color:red;width:10px");
  EXPECT_EQ(style.HasText(), 1);
  EXPECT_EQ(CKX_String(L"").HasText(), 0);
  EXPECT_EQ(CKX_String().HasText(), 0);
  // Starts at a value no length can have, so that the check proves the call has written it.
  int length = -1;
  EXPECT_EQ(style.GetLength(&length), S_OK);
  EXPECT_EQ(length, 20);
  // A holder without a string has length 0 and succeeds, whereas Find and Mid on such a holder
  // fail with E_POINTER.
  EXPECT_EQ(CKX_String().GetLength(&length), S_OK);
  EXPECT_EQ(length, 0);

  int at = 0;
  EXPECT_EQ(style.Find(0, CKX_String(L";"), &at), S_OK);
  EXPECT_EQ(at, 9);
  // The only ";" is at 9, before the start at 10. The call returns a negative value and sets the
  // position to -1, so the 9 from the search above does not linger.
  EXPECT_LT(style.Find(10, CKX_String(L";"), &at), 0);  // not found: the rest is taken
  EXPECT_EQ(at, -1);
  EXPECT_EQ(CKX_String().Find(0, CKX_String(L";"), &at), E_POINTER);

  // Holds old text, so that the check shows Mid replacing what the target had.
  CKX_String piece(L"stale");
  EXPECT_EQ(style.Mid(10, 5, &piece), S_OK);
  EXPECT_STREQ(piece.GetText(), L"width");
  // Only 4 characters are left from position 16, so the count of 100 is cut down to them and the
  // call still succeeds.
  EXPECT_EQ(style.Mid(16, 100, &piece), S_OK);
  EXPECT_STREQ(piece.GetText(), L"10px");
  EXPECT_EQ(CKX_String().Mid(0, 1, &piece), E_POINTER);
  // A failed Mid clears its target, so the "10px" from the previous call cannot be taken for a
  // result.
  EXPECT_TRUE(piece.IsEmpty());
  // Source and target are the same holder, so the piece has to be taken before the old text is let
  // go.
  EXPECT_EQ(style.Mid(0, 5, &style), S_OK);  // into itself
  EXPECT_STREQ(style.GetText(), L"color");
}

TEST(StringHolder, EdgeCases) {
  CKX_String none(nullptr);
  EXPECT_EQ(none.GetText(), nullptr);
  EXPECT_TRUE(none.IsEmpty());
  CKX_String empty(L"");
  // IsEmpty asks whether there is a string object at all, not whether the text has length 0.
  // HasText is the test for the latter and gives 0 in both cases.
  ASSERT_FALSE(empty.IsEmpty());
  EXPECT_STREQ(empty.GetText(), L"");

  CKX_String out(L"stale");
  CKX_String blank;
  // Nothing joined to nothing gives no string object, not an empty one, and the old text in `out`
  // is dropped.
  blank.ConcatInPlace(&out, CKX_String());
  EXPECT_TRUE(blank.IsEmpty());
  EXPECT_TRUE(out.IsEmpty());

  CKX_String other(L"tail");
  CKX_String joined;
  blank.Concat(&joined, other);
  EXPECT_TRUE(blank.IsEmpty());
  // With nothing on the left side, the result shares the right side's object instead of copying
  // its text. The reference count at the end of the test relies on this.
  EXPECT_EQ(joined.GetObject(), other.GetObject());

  CKX_String copy;
  {
    // `head` lives in a block of its own, so that the check after it shows `copy` still holding
    // its text once `head` is gone.
    CKX_String head(L"head");
    head.ConcatInPlace(&copy, other);
    CKX_String assigned;
    head.AssignText(&assigned, L"again");
    EXPECT_STREQ(assigned.GetText(), L"again");
  }
  EXPECT_STREQ(copy.GetText(), L"headtail");
  // Appending nothing keeps the text.
  copy.ConcatInPlace(nullptr, CKX_String());
  EXPECT_STREQ(copy.GetText(), L"headtail");
  CKX_String same;
  copy.Concat(&same, CKX_String());
  EXPECT_STREQ(same.GetText(), L"headtail");

  // Attach counts as a reference of its own here. If it took over an existing one, the count below
  // would be 2, and three destructors would release two references.
  CKX_String attached = CKX_String::Attach(other.GetObject());
  EXPECT_EQ(CountOf(other.GetObject()), 3u);  // other, joined, attached
}

// Parses `text` as an attribute value of the given kind, in the report's own expression context.
// That context is shared and keeps only the pointer assigned here, which each call replaces; the
// callers pass literals, so it stays valid.
GVExprNode* Value(Report& report, uint16_t kind, const wchar_t* text) {
  GVExprContext* expr = report.instance->exprContext;
  expr->text = text;
  wchar_t message[256];
  return gvExprParse(expr, kind, 1, message);
}

TEST(TemplateLists, AttributesSplitIntoConstantAndExpression) {
  Report report(kHead);
  ASSERT_NE(report.instance, nullptr);
  // The report has no export settings, and the 1 has the missing list made.
  CGV_ExportDataXMLTemplateList* list = gvExportXmlList(report.instance, 1);
  ASSERT_NE(list, nullptr);
  list->SetUseTemplateAttribute(Value(report, GV_ATTR_TEXT, L"plain"));
  EXPECT_STREQ(TextOf(list->GetUseTemplate()), L"plain");
  EXPECT_EQ(list->GetUseTemplateExpression(), nullptr);
  // The tab splits the value: what stands before it becomes the constant, here "a", and what
  // follows becomes the expression. Without a tab, as with "plain", there is no expression.
  list->SetUseTemplateAttribute(Value(report, GV_ATTR_TEXT, L"a\tif(1 = 1, \"b\", \"c\")"));
  EXPECT_STREQ(TextOf(list->GetUseTemplate()), L"a");
  EXPECT_STREQ(TextOf(list->GetUseTemplateExpression()), L"if(1 = 1, \"b\", \"c\")");
  // A null value clears both parts, so the expression from the previous call does not stay behind
  // with a new constant.
  list->SetUseTemplateAttribute(nullptr);
  EXPECT_EQ(list->GetUseTemplate(), nullptr);
  EXPECT_EQ(list->GetUseTemplateExpression(), nullptr);

  // A missing value falls back to 1, while a text that is not a number, such as "yes", gives 0.
  const struct {
    const wchar_t* text;
    int32_t headGroups;
  } heads[] = {{L"0", 0}, {L"12", 12}, {nullptr, 1}, {L"yes", 0}};
  for (const auto& head : heads) {
    list->SetHeadGroupsAttribute(head.text ? Value(report, GV_ATTR_TEXT, head.text) : nullptr);
    EXPECT_EQ(list->GetHeadGroups(), head.headGroups) << (head.text ? Narrow(head.text) : "null");
  }
  // The fallback for a missing value differs from that of the head groups: here it is 0.
  list->SetIncludeWhitespaceAttribute(nullptr);
  EXPECT_EQ(list->GetIncludeWhitespace(), 0);

  // The list holds no templates, so the plain constant "named" is turned down. A value with an
  // expression passes even though there is no template "x", and so do an empty and a missing
  // value.
  const struct {
    const wchar_t* text;
    int valid;
  } names[] = {{L"", 1}, {L"x\tif(1 = 1, \"a\", \"b\")", 1}, {L"named", 0}};
  for (const auto& name : names)
    EXPECT_EQ(list->IsValidUseTemplate(Value(report, GV_ATTR_TEXT, name.text)), name.valid) << Narrow(name.text);
  EXPECT_EQ(list->IsValidUseTemplate(nullptr), 1);
}

TEST(TemplateLists, ChainCountsAndOwnership) {
  Report report(kHead);
  ASSERT_NE(report.instance, nullptr);
  // Gives the report its export chain and its import list, which the rest of the test takes apart
  // piece by piece.
  gvCreateGeneratorSettings(report.instance);
  CGV_DataTemplateList* chain = gvExportChain(report.instance);
  ASSERT_NE(chain, nullptr);
  // The lookup by kind has to reach the very same object as the direct accessor; the cast brings
  // both pointers to the interface type so that they can be compared.
  EXPECT_EQ(chain->FindList(GV_LIST_PDF), static_cast<IGV_DataTemplateList*>(gvExportPdfList(report.instance, 0)));
  EXPECT_EQ(chain->FindList(3), nullptr);
  // The first list has an extension and the XHTML list, at the end of the chain, has none.
  EXPECT_NE(chain->GetExtension(), nullptr);
  EXPECT_EQ(gvExportXhtmlList(report.instance, 0)->GetExtension(), nullptr);

  CGV_ExportDataXMLTemplateList* xml = gvExportXmlList(report.instance, 0);
  // One string object is shared by the three templates, so its reference count tells how many of
  // them are alive.
  CKX_String name(L"kept");
  IGV_ExportDataXMLTemplate* last = nullptr;
  for (int i = 0; i < 3; ++i) {
    CGV_ExportDataXMLTemplate* made = CGV_ExportDataXMLTemplate::Create();
    made->SetName(name.GetObject());
    // Only the first template is given to the list; the others are linked behind it, and the list
    // reaches them through the chain.
    if (last) last->InsertAfter(made);
    else xml->SetFirst(made);
    last = made;
  }
  EXPECT_EQ(gvTemplateCount(xml->First()), 3);
  // The cast only gives the null pointer a type; a null start counts as no templates.
  EXPECT_EQ(gvTemplateCount(static_cast<IGV_ExportDataXMLTemplate*>(nullptr)), 0);
  // Three templates and the holder `name` itself make 4.
  EXPECT_EQ(CountOf(name.GetObject()), 4u);

  // The import list shows the templates and owns none of them.
  CGV_ImportDataXMLTemplateList* imported = gvImportXmlList(report.instance, 0);
  ASSERT_NE(imported, nullptr);
  // The import list gets a view of the same template objects, not copies, so the count and the
  // search below work on the export list's templates.
  imported->SetFirst(gvImportView(xml->First()));
  EXPECT_EQ(gvTemplateCount(imported->First()), 3);
  IGV_ImportDataXMLTemplate* found = nullptr;
  imported->First()->FindByName(name.GetObject(), &found);
  EXPECT_EQ(found, imported->First());
  // The release below ends the list, so the instance has to forget it first; otherwise the
  // Report's destructor would release it a second time.
  report.instance->importTemplates = nullptr;
  imported->Release();
  EXPECT_EQ(gvTemplateCount(xml->First()), 3);

  // A reference taken on the first list moves the whole chain; the last release
  // destroys it with its templates.
  const ULONG before = gvExportPdfList(report.instance, 0)->RefCount();
  chain->AddRef();
  EXPECT_EQ(gvExportPdfList(report.instance, 0)->RefCount(), before + 1);
  chain->Release();
  EXPECT_EQ(gvExportPdfList(report.instance, 0)->RefCount(), before);
  // Cleared for the same reason as the import list. After the release below, `chain`, `xml` and
  // `last` must not be used any more.
  report.instance->exportTemplates = nullptr;
  EXPECT_EQ(chain->Release(), 0u);
  // Down from 4 to 1: each of the three templates has given back its reference, and only `name`
  // still holds the string.
  EXPECT_EQ(CountOf(name.GetObject()), 1u);
}

TEST(TemplateLists, RemovingTemplatesRelinksTheirNeighbours) {
  CGV_ExportDataXHTMLTemplate* a = CGV_ExportDataXHTMLTemplate::Create();
  CGV_ExportDataXHTMLTemplate* b = CGV_ExportDataXHTMLTemplate::Create();
  CGV_ExportDataXHTMLTemplate* c = CGV_ExportDataXHTMLTemplate::Create();
  // Links a to c first and then puts b between them, so both ways of inserting are used; the order
  // becomes a, b, c.
  a->InsertAfter(c);
  c->InsertBefore(b);
  IGV_ExportDataXHTMLTemplate* next = nullptr;
  a->GetNext(&next);
  EXPECT_EQ(next, b);
  // Both neighbours have to be relinked: a must lead on to c, and c back to a. b is not used again
  // after this.
  b->Remove();
  a->GetNext(&next);
  EXPECT_EQ(next, c);
  IGV_ExportDataXHTMLTemplate* previous = nullptr;
  c->GetPrevious(&previous);
  EXPECT_EQ(previous, a);
  EXPECT_EQ(gvTemplateCount(static_cast<IGV_ExportDataXHTMLTemplate*>(a)), 2);
  c->Remove();
  a->Remove();
}

TEST(PdfSettings, RestrictionsAndPasswordCharacters) {
  // The values of the listed words are added up: 1 and 64 make 65, and the same word given twice
  // makes 1 + 1 = 2. Blanks around a word and letter case do not matter. A word without its "!",
  // an empty entry, a comma at the end, an empty text and null each turn the whole list down with
  // -1.
  const struct {
    const wchar_t* text;
    int32_t mask;
  } restrictions[] = {
      {L"noprint!", 1},
      {L"NoPrint!, nocopy!", 65},
      {L"noprint!,noprint!", 2},
      {L"  plainmetadata!  ", 256},
      {L"noprint!,,nocopy!", -1},
      {L"", -1},
      {nullptr, -1},
      {L"noprint", -1},
      {L"noprint!,", -1},
  };
  for (const auto& r : restrictions)
    EXPECT_EQ(gvPdfPermissionTable()->Evaluate(r.text), r.mask) << (r.text ? Narrow(r.text) : "null");
  // ParseRestrictions returns only success or failure and hands the mask out through the pointer.
  // On failure it sets the mask to -1, so the 4 from the call before is not left in place.
  int32_t mask = 0;
  EXPECT_EQ(gvPdfPermissionTable()->ParseRestrictions(L"nomodify!", &mask), 0);
  EXPECT_EQ(mask, 4);
  EXPECT_EQ(gvPdfPermissionTable()->ParseRestrictions(L"x", &mask), -1);
  EXPECT_EQ(mask, -1);

  // An empty password is valid but a null one is not. The valid sample includes the blank and ~,
  // while the tab and the accented letter are refused.
  EXPECT_EQ(gvPdfPasswordCharset()->IsValid(L""), 1);
  EXPECT_EQ(gvPdfPasswordCharset()->IsValid(L" ~azAZ09!"), 1);
  EXPECT_EQ(gvPdfPasswordCharset()->IsValid(L"tab\there"), 0);
  EXPECT_EQ(gvPdfPasswordCharset()->IsValid(L"\u00e9"), 0);
  EXPECT_EQ(gvPdfPasswordCharset()->IsValid(nullptr), 0);
}

// --- the binary object image ------------------------------------------------------------------

// Writes every settings record of `from` into an image and reads them into a new
// instance, which then writes the same settings text.
class SettingsImage : public ::testing::TestWithParam<bool> {};

TEST_P(SettingsImage, RecordsRoundTrip) {
  Report from(ReadFixture(L"settings.srd"));
  ASSERT_NE(from.instance, nullptr) << Narrow(from.error);
  GVInstance* in = from.instance;
  // The parameter chooses the byte order: with true the image is written in the order opposite to
  // this machine's, and the reader has to notice and convert.
  GVImageWriter writer(in, GetParam());
  // One reference per record, in the order in which the reads below use them: refs[7] is the
  // export chain and refs[8] the import list.
  const uint32_t refs[] = {
      gvObjectImageWriteHtmlTable(&writer, gvHtmlTableRecord(in, 0)),
      gvObjectImageWriteHtmlGen(&writer, gvHtmlGenRecord(in, 0)),
      gvObjectImageWriteXhtmlGen(&writer, gvXhtmlGenRecord(in, 0)),
      gvObjectImageWriteCssGen(&writer, gvCssGenRecord(in, 0)),
      gvObjectImageWriteXmlGen(&writer, gvXmlGenRecord(in, 0)),
      gvObjectImageWriteXsltGen(&writer, gvXsltGenRecord(in, 0)),
      gvObjectImageWriteJsGen(&writer, gvJsGenRecord(in, 0)),
      gvObjectImageWriteXmlExport(&writer, gvExportChain(in)),
      gvObjectImageWriteImportXml(&writer, gvImportXmlList(in, 0)),
  };
  for (uint32_t ref : refs) EXPECT_NE(ref, 0u);
  // A record written again keeps its block.
  EXPECT_EQ(gvObjectImageWriteHtmlTable(&writer, gvHtmlTableRecord(in, 0)), refs[0]);
  // Finish comes after the last write, the repeated one included, and gives the bytes that are
  // handed to the reader.
  const std::vector<uint8_t> bytes = writer.Finish();

  // The reader is given a pointer to the bytes, so the vector has to stay alive until the last
  // record has been read.
  GVImageReader reader(bytes.data(), bytes.size(), nullptr);
  ASSERT_TRUE(reader.ReadContainer()) << Narrow(reader.Error());
  EXPECT_EQ(reader.OtherByteOrder(), GetParam());
  GVInstance* out = gvNewInstance(nullptr);
  ASSERT_NE(out, nullptr);
  // Set before the first record is read, so that the records are built for the new instance.
  reader.instance = out;
  out->htmlTableSettings = gvObjectImageReadHtmlTable(&reader, refs[0]);
  out->htmlGenSettings = gvObjectImageReadHtmlGen(&reader, refs[1]);
  out->xhtmlGenSettings = gvObjectImageReadXhtmlGen(&reader, refs[2]);
  out->cssGenSettings = gvObjectImageReadCssGen(&reader, refs[3]);
  out->xmlGenSettings = gvObjectImageReadXmlGen(&reader, refs[4]);
  out->xsltGenSettings = gvObjectImageReadXsltGen(&reader, refs[5]);
  out->jsGenSettings = gvObjectImageReadJsGen(&reader, refs[6]);
  out->exportTemplates = static_cast<CGV_DataTemplateList*>(gvObjectImageReadXmlExport(&reader, refs[7]));
  out->importTemplates = static_cast<CGV_DataTemplateList*>(gvObjectImageReadImportXml(&reader, refs[8]));
  // Checked once after all the reads, because a failure stays recorded in the reader.
  EXPECT_FALSE(reader.Failed()) << Narrow(reader.Error());

  // Equal text shows that the written attributes survived. The checks below cover what the text
  // cannot show, such as the state block and the link between the import and export lists.
  EXPECT_EQ(SettingsText(out), SettingsText(in));

  auto* html = static_cast<GVHTMLGenRecord*>(out->htmlGenSettings);
  ASSERT_NE(html->state, nullptr);
  EXPECT_EQ(html->state->leading[2], -1);
  CGV_ImportDataXMLTemplateList* imported = gvImportXmlList(out, 0);
  // The import list has to look at the new instance's own export templates again, not at a second
  // set of them.
  EXPECT_EQ(imported->First(), gvImportView(gvExportXmlList(out, 0)->First()));
  EXPECT_EQ(gvExportPdfList(out, 0)->GetImageFormat(), 3);

  // This instance was not made by a Report, so the test releases the lists and the instance
  // itself, in the same order.
  gvReleaseTemplateLists(out);
  gvDestroyInstance(out);
}

// Names the two runs Other and Same, which is easier to read in the test output than their
// numbers.
INSTANTIATE_TEST_SUITE_P(ByteOrders, SettingsImage, ::testing::Bool(), [](const ::testing::TestParamInfo<bool>& info) {
  return std::string(info.param ? "Other" : "Same");
});

TEST(SettingsImage, ChainAlwaysComesBackWithItsThreeLists) {
  // The sections stand in the opposite order of the chain, and export.xhtml is missing altogether,
  // which the next check confirms.
  Report from(kHead + L"export.pdf(method=1) export.xml(metadatatype=2)");
  ASSERT_NE(from.instance, nullptr) << Narrow(from.error);
  ASSERT_EQ(gvExportXhtmlList(from.instance, 0), nullptr);
  GVImageWriter writer(from.instance);
  const uint32_t ref = gvObjectImageWriteXmlExport(&writer, gvExportChain(from.instance));
  const std::vector<uint8_t> bytes = writer.Finish();
  GVImageReader reader(bytes.data(), bytes.size(), nullptr);
  ASSERT_TRUE(reader.ReadContainer());
  GVInstance* out = gvNewInstance(nullptr);
  reader.instance = out;
  out->exportTemplates = static_cast<CGV_DataTemplateList*>(gvObjectImageReadXmlExport(&reader, ref));
  ASSERT_NE(out->exportTemplates, nullptr) << Narrow(reader.Error());
  // Starting at -1 keeps an entry that was not reached from looking like a list kind.
  int kinds[3] = {-1, -1, -1}, n = 0;
  // The bound on n keeps the loop inside the array however long the chain is.
  for (CGV_DataTemplateList* list = gvExportChain(out); list && n < 3; list = list->Next()) kinds[n++] = list->Kind();
  EXPECT_EQ(kinds[0], GV_LIST_XML);
  EXPECT_EQ(kinds[1], GV_LIST_PDF);
  EXPECT_EQ(kinds[2], GV_LIST_XHTML);
  EXPECT_EQ(gvExportPdfList(out, 0)->GetMethod(), 1);
  EXPECT_EQ(gvExportXmlList(out, 0)->GetMetaDataType(), 2);
  // The list that was not in the source comes back without templates, and the values of the other
  // two are kept, as the lines above check.
  EXPECT_EQ(gvTemplateCount(gvExportXhtmlList(out, 0)->First()), 0);
  gvReleaseTemplateLists(out);
  gvDestroyInstance(out);
}

TEST(SettingsImage, ShortRecordRefusesTheImage) {
  Report from(ReadFixture(L"settings.srd"));
  ASSERT_NE(from.instance, nullptr);
  GVImageWriter writer(from.instance);
  // The block itself is a proper part of the image, so the container still reads well; only the
  // record reader can find that 12 bytes are not enough.
  const GVImageBlock block = writer.NewBlock(12);  // too short for an HTML table record
  const std::vector<uint8_t> bytes = writer.Finish();
  GVImageReader reader(bytes.data(), bytes.size(), nullptr);
  ASSERT_TRUE(reader.ReadContainer());
  GVInstance* out = gvNewInstance(nullptr);
  reader.instance = out;
  // The reader gives back null rather than a half-filled record, and marks the image as failed.
  EXPECT_EQ(gvObjectImageReadHtmlTable(&reader, block.ref), nullptr);
  EXPECT_TRUE(reader.Failed());
  EXPECT_EQ(gvObjectImageReadXmlExport(&reader, block.ref), nullptr);
  // No list was stored in this instance, so there is none to release before it is destroyed.
  gvDestroyInstance(out);
}

TEST(SettingsKeywords, TablesAreSorted) {
  // Neighbours are compared with gvKeywordCompare and have to be strictly ascending, so a name
  // entered twice fails as well as one in the wrong place.
  for (const GVSettingsTable& table : gvSettingsTables)
    for (int i = 1; i < table.count; ++i)
      EXPECT_LT(gvKeywordCompare(table.keywords[i - 1].name, table.keywords[i].name), 0)
          << Narrow(table.section) << " " << Narrow(table.keywords[i].name);
  // The keywords of the template items are kept outside gvSettingsTables, so they are checked
  // separately by the same rule.
  const struct {
    const GVKeywordEntry* items;
    int count;
  } itemTables[] = {{gvXmlTemplateItemKeywords, GV_XMLITEM_KEYWORD_COUNT},
                    {gvXhtmlTemplateItemKeywords, GV_XHTMLITEM_KEYWORD_COUNT}};
  for (const auto& table : itemTables)
    for (int i = 1; i < table.count; ++i) EXPECT_LT(gvKeywordCompare(table.items[i - 1].name, table.items[i].name), 0);
}

}  // namespace
