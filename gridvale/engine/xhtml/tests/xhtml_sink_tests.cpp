// What an XHTML page hands its host besides the page: the script sink's texts, the writer's
// failures, the summary of every page of callback paging, and the companion files' names and
// places across runs.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <utility>
#include <vector>

#include "control/tests/paint_fixture.h"
#include "core/instance.h"
#include "core/instance_api.h"
#include "html/text_renderer.h"
#include "kxcommon/kc_base.h"
#include "kxsupport/box_answerer.h"
#include "kxsupport/temp.h"
#include "layout/tests/layout_fixture.h"
#include "model/gridvale.h"
#include "model/output_facade.h"
#include "model/settings/settings_records.h"
#include "xhtml/xhtml_gen_args.h"
#include "xhtml/template_parser.h"
#include "xhtml/xhtml_renderer.h"
#include "xhtml/xhtml_writer.h"
#include "xhtml/tests/xhtml_page_fixture.h"

namespace {

using layouttest::Parts;
using layouttest::Report;
using xhtmltest::PageOf;
using xhtmltest::TempFolder;

const wchar_t* const kCaption = L"XML Web Gridvale Error:";

// The report's page through the facade: MODE 0 plain, 1 XSLT.
std::vector<std::pair<int, std::wstring>> sunk;
void Sink(void* reserved, int kind, const wchar_t* text) {
  EXPECT_EQ(reserved, nullptr);
  sunk.emplace_back(kind, text ? text : L"(null)");
}

std::vector<std::wstring> Sunk(int kind) {
  std::vector<std::wstring> texts;
  for (const auto& [k, text] : sunk)
    if (k == kind) texts.push_back(text);
  return texts;
}

const wchar_t* const kColumns =
    L"column=(type=char(20) name=name dbname=\"name\") column=(type=number name=n dbname=\"n\")";
const wchar_t* const kControls =
    L"column(band=detail id=1 x=\"1\" y=\"1\" height=\"16\" width=\"120\" name=name edit.limit=20 "
    L"tabsequence=10)\r\n";

// A plain page gives the sink each inline script body and the style sheet's whole text, as
// the page holds them; an XSLT page gives it the sources of its scripts and, gathered into one
// statement the facade hands over at the end, the transform that shows the data.
TEST(XHTMLSink, GetsEachKindOfText) {
  TempFolder folder(L"kinds");
  Parts parts;
  parts.bands = L"detail(height=20)\r\n";
  parts.columns = kColumns;
  parts.rows = L"\"a\" 1, \"b\" 2";
  parts.sections = std::wstring(kControls) + L"htmlgen(clientscriptable=\"yes\")\r\n";
  Report plain(parts);
  ASSERT_NE(plain.instance, nullptr) << plain.error;
  plain.instance->report->SetScriptSink(Sink);
  sunk.clear();
  const std::wstring page = PageOf(plain.instance);
  ASSERT_FALSE(page.empty());
  // A carriage return stands between two CDATA sections, as a character reference.
  std::wstring joined = page;
  const std::wstring split = L"]]>&#xD;<![CDATA[";
  for (size_t at = joined.find(split); at != std::wstring::npos; at = joined.find(split, at))
    joined.replace(at, split.size(), L"\r");
  const std::vector<std::wstring> bodies = Sunk(0), styles = Sunk(1);
  ASSERT_GE(bodies.size(), 2u);  // the control script and the row script
  for (const std::wstring& body : bodies) {
    EXPECT_NE(joined.find(L"<![CDATA[\r\n" + body + L"\r\n//]]>"), std::wstring::npos) << body.substr(0, 200);
    EXPECT_NE(body.rfind(L" */", 0), 0u);
  }
  ASSERT_EQ(styles.size(), 1u);
  EXPECT_NE(styles[0].find(L"position:absolute"), std::wstring::npos) << styles[0];
  EXPECT_NE(joined.find(styles[0]), std::wstring::npos) << styles[0];
  EXPECT_TRUE(Sunk(2).empty());

  // The XSLT page, its files published.
  const std::wstring places = L"jsgen(publishPath=\"" + folder.Path() + L"\" resourceBase=\"http://host/js\")\r\n" +
                              L"xmlgen(publishPath=\"" + folder.Path() + L"\" resourceBase=\"http://host/x\")\r\n" +
                              L"xsltgen(publishPath=\"" + folder.Path() + L"\" resourceBase=\"http://host/x\")\r\n" +
                              L"cssgen(publishPath=\"" + folder.Path() + L"\" resourceBase=\"http://host/c\")\r\n";
  parts.sections = std::wstring(kControls) + L"htmlgen(clientscriptable=\"yes\" commonJSFile=\"gvcommon.js\" " +
                   L"resourceBase=\"http://host/lib\")\r\n" + places;
  Report xslt(parts);
  ASSERT_NE(xslt.instance, nullptr) << xslt.error;
  xslt.instance->report->SetScriptSink(Sink);
  sunk.clear();
  const std::wstring xsltPage = PageOf(xslt.instance, 1);
  ASSERT_FALSE(xsltPage.empty());
  const std::vector<std::wstring> sources = Sunk(2);
  ASSERT_FALSE(sources.empty()) << xsltPage;
  for (const std::wstring& source : sources) {
    EXPECT_EQ(source.rfind(L"http://host/", 0), 0u) << source;
    EXPECT_NE(xsltPage.find(L"src=\"" + source + L"\""), std::wstring::npos) << source;
  }
  // The control script of a page with a sink is named by the object and the run.
  const std::wstring control =
      L"_control_webGV_" + std::to_wstring(gvXHTMLGenState(xslt.instance)->serialBase) + L".js";
  EXPECT_EQ(std::count_if(sources.begin(), sources.end(),
                          [&](const std::wstring& source) {
                            return source.size() > control.size() &&
                                   source.compare(source.size() - control.size(), control.size(), control) == 0;
                          }),
            1)
      << kxsupport::Narrow(sources.front());
  ASSERT_FALSE(sunk.empty());
  // The transform's statement comes last, once: one line, its quotes single, without the
  // div the page keeps for it and without script tags.
  const auto& [kind, statement] = sunk.back();
  EXPECT_EQ(kind, 0);
  const std::wstring lead = L"window.setTimeout(\"KX_ShowMask();", tail = L";KX_HideMask();\", 200);";
  ASSERT_EQ(statement.rfind(lead, 0), 0u) << statement;
  ASSERT_GE(statement.size(), lead.size() + tail.size());
  EXPECT_EQ(statement.substr(statement.size() - tail.size()), tail) << statement;
  const std::wstring inner = statement.substr(lead.size(), statement.size() - lead.size() - tail.size());
  EXPECT_NE(inner.find(L"XMLGV_Transform("), std::wstring::npos) << inner;
  for (const wchar_t* gone : {L"\"", L"\r", L"\n", L"<div", L"<script", L"</script>"})
    EXPECT_EQ(inner.find(gone), std::wstring::npos) << gone << " in " << inner;
  EXPECT_EQ(std::count_if(sunk.begin(), sunk.end(), [&](const auto& s) { return s.second.rfind(lead, 0) == 0; }), 1);
  // Without a sink the page is the same.
  xslt.instance->report->SetScriptSink(nullptr);
  sunk.clear();
  EXPECT_FALSE(PageOf(xslt.instance, 1).empty());
  EXPECT_TRUE(sunk.empty());
}

// An XSLT tree page of a report with a sink gives its control script and row script as one
// inline script at the end, in that order, and publishes neither file; without a sink both are
// files the page refers to. The tree grid defers only after its first generation.
TEST(XHTMLSink, ATreePageGivesItsScriptsAsOneBody) {
  const struct {
    const char* what;
    const wchar_t* processing;
    bool sink;
    bool deferredFirst, deferredSecond;  // on the first and the second page
  } cases[] = {
      {"tree", L"processing=8", true, true, true},
      {"tree without a sink", L"processing=8", false, false, false},
      {"tree grid", L"processing=9", true, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder folder(L"tree");
    Parts parts;
    parts.report = c.processing;
    parts.bands = L"header(height=20)\r\ndetail(height=20)\r\n";
    parts.columns = kColumns;
    parts.rows = L"\"a\" 1, \"a\" 2, \"b\" 3";
    parts.sections =
        L"group(level=1 header.height=20 trailer.height=0 by=(\"name\"))\r\n"
        L"tree(type=1 defaultexpandtolevel=2 indent=20)\r\n"
        L"column(band=header.1 id=1 x=\"8\" y=\"2\" height=\"16\" width=\"100\" name=name)\r\n"
        L"column(band=detail id=2 x=\"30\" y=\"1\" height=\"16\" width=\"40\" name=n)\r\n"
        L"htmlgen(clientscriptable=\"yes\")\r\n";
    for (const wchar_t* settings : {L"cssgen", L"jsgen", L"xmlgen", L"xsltgen"})
      parts.sections += std::wstring(settings) + L"(publishPath=\"" + folder.Path() + L"\" resourceBase=\"res\")\r\n";
    Report report(parts);
    ASSERT_NE(report.instance, nullptr) << report.error;
    report.instance->report->SetScriptSink(c.sink ? Sink : nullptr);
    for (const bool deferred : {c.deferredFirst, c.deferredSecond}) {
      SCOPED_TRACE(deferred ? "deferred" : "in files");
      sunk.clear();
      for (const std::wstring& name : folder.Files(L"*.js")) DeleteFileW((folder.Path() + L"\\" + name).c_str());
      const std::wstring page = PageOf(report.instance, 1);
      ASSERT_FALSE(page.empty());
      const size_t rowScript = page.find(L"<script id=\"webGV_rowscript\" type=\"text/javascript\"");
      ASSERT_NE(rowScript, std::wstring::npos) << page;
      const std::vector<std::wstring> rowFiles = folder.Files(L"*_rows*.js");
      if (!deferred) {
        EXPECT_NE(page.find(L"<script type=\"text/javascript\" src=\"res/webGV_control"), std::wstring::npos) << page;
        const std::wstring tag = page.substr(rowScript, page.find(L'>', rowScript) - rowScript);
        EXPECT_NE(tag.find(L" src=\"res/webGV_rows"), std::wstring::npos) << tag;
        EXPECT_EQ(rowFiles.size(), 1u);
        continue;
      }
      // The control script follows the row script's start tag, the context after it.
      const size_t creation = page.find(L"new HTGV_GridvaleClass(\"webGV\")");
      const size_t context = page.find(L"webGV.context = ");
      EXPECT_EQ(page.find(L"_control"), std::wstring::npos) << page;
      const std::wstring tag = page.substr(rowScript, page.find(L'>', rowScript) - rowScript);
      EXPECT_EQ(tag.find(L" src="), std::wstring::npos) << tag;
      EXPECT_LT(rowScript, creation);
      EXPECT_LT(creation, context);
      EXPECT_NE(context, std::wstring::npos) << page;
      EXPECT_EQ(folder.Files(L"*.js"), std::vector<std::wstring>{});
      const std::vector<std::wstring> bodies = Sunk(0);
      EXPECT_EQ(std::count_if(bodies.begin(), bodies.end(),
                              [](const std::wstring& body) {
                                const size_t made = body.find(L"new HTGV_GridvaleClass(\"webGV\")");
                                return made != std::wstring::npos &&
                                       body.find(L"webGV.context = ", made) != std::wstring::npos;
                              }),
                1);
    }
  }
}

// Callback paging: the first page writes the control and row scripts; a later page is only the
// data with the row script inside it, and neither script is written again.
TEST(XHTMLPage, ACallbackAnswerWritesNoScripts) {
  TempFolder folder(L"callback");
  Parts parts;
  parts.bands = L"detail(height=20)\r\n";
  parts.columns = kColumns;
  parts.rows = L"\"r0\" 1, \"r1\" 2, \"r2\" 3, \"r3\" 4, \"r4\" 5";
  parts.sections = std::wstring(kControls) + L"htmlgen(pagingmethod=1 pagesize=\"2\" clientscriptable=\"yes\")\r\n";
  for (const wchar_t* settings : {L"cssgen", L"jsgen", L"xmlgen", L"xsltgen"})
    parts.sections += std::wstring(settings) + L"(publishPath=\"" + folder.Path() + L"\" resourceBase=\"res\")\r\n";
  Report report(parts);
  ASSERT_NE(report.instance, nullptr) << report.error;
  const std::wstring first = PageOf(report.instance, 1);
  EXPECT_NE(first.find(L"webGV_control.js"), std::wstring::npos) << first;
  const std::vector<std::wstring> scripts = folder.Files(L"*.js");
  ASSERT_EQ(scripts.size(), 2u);
  for (const std::wstring& name : scripts) DeleteFileW((folder.Path() + L"\\" + name).c_str());
  gvHtmlGenRecord(report.instance, 1)->state->leading[0] = 2;
  const std::wstring answer = PageOf(report.instance, 1);
  EXPECT_NE(answer.find(L"<![CDATA["), std::wstring::npos) << answer;
  EXPECT_NE(answer.find(L".rows[2] = new HTGV_RowClass("), std::wstring::npos) << answer;
  EXPECT_EQ(answer.find(L"<script"), std::wstring::npos) << answer;
  EXPECT_EQ(folder.Files(L"*.js"), std::vector<std::wstring>{});
}

// The writer's first failure on a page is shown under its caption to a user who can answer,
// the service's account of it or the message of its number; later ones are only recorded, and
// a quiet run-time or an instance that may not prompt is shown nothing. A user template that
// fails to load is shown the same way.
TEST(XHTMLWriter, FailuresAreReportedToAUserWhoCanAnswer) {
  const struct {
    const char* what;
    bool quiet, noPrompts;
    size_t shown;
  } cases[] = {
      {"a user to answer", false, false, 2},
      {"quiet", true, false, 0},
      {"no prompts", false, true, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    painttest::Source source;
    source.rows = L"\"a\"";
    painttest::Control control(source);
    ASSERT_TRUE(control.ok()) << control.error;
    if (c.noPrompts) control.instance->modeFlags |= GV_MODE_NOUSERPROMPT;
    GVXmlRef<IKcXmlService> service;
    ASSERT_GE(KcXmlServiceCreate(service.out()), 0);
    GVXHTML10 writer(control.instance, service.get(), L"o", 0, L"c", 0, 0, 0, nullptr, nullptr);
    GVXHTMLTemplateParser parser(control.instance, service.get());
    KcSetQuiet(c.quiet ? 1 : 0);
    std::vector<std::wstring> answered;
    {
      kxsupport::BoxAnswerer answerer(std::vector<std::pair<std::wstring, int>>(c.shown, {kCaption, IDOK}));
      // Before the page is made nothing can be appended, nor ended.
      EXPECT_LT(writer.AppendText(L"x"), 0);
      EXPECT_EQ(writer.LastMessage(), GV_XHTML_MSG_ELEMENT);
      EXPECT_LT(writer.End(), 0);
      // A user template that does not parse is shown with its parse errors.
      EXPECT_LT(parser.Load(L"<form><div></form>"), 0);
      answered = answerer.finish();
    }
    KcSetQuiet(1);
    EXPECT_EQ(writer.LastMessage(), GV_XHTML_MSG_ASCEND);
    EXPECT_EQ(writer.LastErrorText(), L"Unknown DOM exception ascending tree.");
    EXPECT_EQ(parser.LastMessage(), GV_XHTML_MSG_ASCEND);
    ASSERT_EQ(answered.size(), c.shown);
    if (c.shown) {
      EXPECT_EQ(answered[0], L"Unknown DOM exception appending XHTML element.");
      EXPECT_NE(answered[1].find(L"div"), std::wstring::npos) << kxsupport::Narrow(answered[1]);
      EXPECT_TRUE(parser.ErrorText().empty());  // what was shown is cleared
    } else {
      EXPECT_FALSE(parser.ErrorText().empty());  // kept for the caller
    }
  }
}

// In callback paging every page shows the summary after its rows, once, as the last page does
// by itself; a page of post-back paging shows it on the last page only.
TEST(XHTMLPage, CallbackPagingShowsTheSummaryOnEveryPage) {
  Parts parts;
  parts.bands = L"detail(height=20)\r\nsummary(height=20)\r\n";
  parts.columns = kColumns;
  parts.rows = L"\"r0\" 1, \"r1\" 2, \"r2\" 3, \"r3\" 4, \"r4\" 5";
  parts.sections = std::wstring(kControls) +
                   L"text(band=summary x=\"1\" y=\"1\" height=\"16\" width=\"80\" text=\"TOTAL\" name=total)\r\n";
  Report report(parts);
  ASSERT_NE(report.instance, nullptr) << report.error;
  GVInstance* instance = report.instance;
  const struct {
    int32_t paging, first;
    const wchar_t* lastRow;  // the last row's value on the page
    bool summary;
  } cases[] = {
      {GV_PAGING_CALLBACK, 0, L"r1", true},  {GV_PAGING_CALLBACK, 2, L"r3", true}, {GV_PAGING_CALLBACK, 4, L"r4", true},
      {GV_PAGING_POSTBACK, 0, L"r1", false}, {GV_PAGING_POSTBACK, 4, L"r4", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "paging " << c.paging << " from row " << c.first);
    gvHtmlGenRecord(instance, 1)->state->leading[0] = c.first;
    auto* args = new GVXHTMLGenArgs(instance, GVXHTMLRunOptions{});
    args->pageSize = 2;
    args->firstRowOnPage = c.first;
    args->pagingMethod = c.paging;
    GVXHTMLAbsPositionRenderer renderer(args);
    GVTextBuffer out = {};
    GVTextLayoutDriver({&renderer, instance}).Run(&out, 0);
    const std::wstring page(out.text ? out.text : L"", static_cast<size_t>(out.length));
    KcTextBufFree(&out);
    const size_t last = page.find(L"value=\"" + std::wstring(c.lastRow) + L"\"");
    ASSERT_NE(last, std::wstring::npos) << page;
    const size_t total = page.find(L">TOTAL<");
    if (!c.summary) {
      EXPECT_EQ(total, std::wstring::npos) << page;
      continue;
    }
    ASSERT_NE(total, std::wstring::npos) << page;
    EXPECT_GT(total, last);
    EXPECT_EQ(page.find(L">TOTAL<", total + 1), std::wstring::npos) << page;
  }
}

// A file named "site" in the folder, holding "keep", where a publish path points.
std::wstring FileInTheWay(const TempFolder& folder) {
  const std::wstring file = folder.Path() + L"\\site";
  HANDLE handle = CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
  DWORD written = 0;
  if (handle != INVALID_HANDLE_VALUE) {
    WriteFile(handle, "keep", 4, &written, nullptr);
    CloseHandle(handle);
  }
  return file;
}

// The page (mode 0 plain, 1 XSLT) of a report of one column with the given publish sections,
// written for a user who answers one box: the page, the boxes' texts and the run's serial.
struct Answered {
  std::wstring page;
  std::vector<std::wstring> answered;
  long serial = 0;
};
Answered AnsweredPage(const std::wstring& sections, int mode) {
  painttest::Source source;
  source.rows = L"\"a\"";
  source.sections = L"column(band=detail id=1 x=\"1\" y=\"1\" height=\"16\" width=\"80\" name=a)\r\n" + sections;
  painttest::Control control(source);
  Answered run;
  EXPECT_TRUE(control.ok()) << control.error;
  if (!control.ok()) return run;
  KcSetQuiet(0);
  {
    kxsupport::BoxAnswerer answerer({{kCaption, IDOK}});
    run.page = PageOf(control.instance, mode);
    run.answered = answerer.finish();
  }
  KcSetQuiet(1);
  run.serial = gvXHTMLGenState(control.instance)->serialBase;
  return run;
}

// Across runs: style files written again take the previous run's numbered ones away even when
// this run's are not numbered; a publish path that names a file (and no page) is never written
// over: the files that would go inside it fail, and that is told.
TEST(XHTMLGenArgs, NumberedStyleFilesAndAPublishPathThatIsAFile) {
  {
    SCOPED_TRACE("numbered style files");
    TempFolder folder(L"styles");
    Parts parts;
    parts.bands = L"detail(height=20)\r\n";
    parts.columns = kColumns;
    parts.rows = L"\"r0\" 1, \"r1\" 2, \"r2\" 3, \"r3\" 4";
    parts.sections = std::wstring(kControls) + L"htmlgen(pagesize=\"2\")\r\n" + L"cssgen(publishPath=\"" +
                     folder.Path() + L"\" resourceBase=\"http://host/css\")\r\n";
    Report report(parts);
    ASSERT_NE(report.instance, nullptr) << report.error;
    // A restyled first page numbers its style file.
    gvXHTMLGenState(report.instance)->restyle = 1;
    PageOf(report.instance);
    const std::vector<std::wstring> first = folder.Files(L"*.css");
    ASSERT_EQ(first.size(), 1u);
    EXPECT_NE(first[0], L"webGV.css");
    // The last page is styled again, under the plain name.
    gvHtmlGenRecord(report.instance, 1)->state->leading[0] = 2;
    const std::wstring page = PageOf(report.instance);
    EXPECT_NE(page.find(L"href=\"http://host/css/webGV.css\""), std::wstring::npos) << page;
    EXPECT_EQ(folder.Files(L"*.css"), std::vector<std::wstring>{L"webGV.css"});
  }
  {
    SCOPED_TRACE("a publish path that is a file");
    TempFolder folder(L"file");
    const std::wstring file = FileInTheWay(folder);
    const Answered run =
        AnsweredPage(std::wstring(L"cssgen(publishPath=\"") + file + L"\" resourceBase=\"http://host/css\")\r\n" +
                         L"jsgen(publishPath=\"" + folder.Path() + L"\" resourceBase=\"http://host/js\")\r\n",
                     0);
    EXPECT_EQ(run.answered, std::vector<std::wstring>{L"Error opening CSS file for publishing."});
    // The page still refers to its style sheet; the file is as it was.
    EXPECT_NE(run.page.find(L"href=\"http://host/css/webGV" + std::to_wstring(run.serial) + L".css\""),
              std::wstring::npos)
        << run.page;
    EXPECT_EQ(folder.Files(L"*.css"), std::vector<std::wstring>{});
    EXPECT_EQ(kxsupport::ReadFileBytes(file), "keep");
  }
  {
    SCOPED_TRACE("a script publish path that is a file");
    TempFolder folder(L"script");
    const std::wstring file = FileInTheWay(folder);
    const Answered run = AnsweredPage(std::wstring(L"cssgen(publishPath=\"") + folder.Path() +
                                          L"\" resourceBase=\"http://host/css\")\r\n" + L"jsgen(publishPath=\"" + file +
                                          L"\" resourceBase=\"http://host/js\")\r\n",
                                      0);
    EXPECT_FALSE(run.page.empty());
    EXPECT_EQ(run.answered, std::vector<std::wstring>{L"Error publishing JavaScript file."});
  }
  {
    SCOPED_TRACE("an XSLT page whose style sheet cannot be written");
    TempFolder folder(L"xsl");
    const std::wstring file = FileInTheWay(folder);
    std::wstring sections;
    for (const wchar_t* kind : {L"cssgen", L"jsgen", L"xmlgen"})
      sections += std::wstring(kind) + L"(publishPath=\"" + folder.Path() + L"\" resourceBase=\"r\")\r\n";
    const Answered run = AnsweredPage(sections + L"xsltgen(publishPath=\"" + file + L"\" resourceBase=\"r\")\r\n", 1);
    // The message names the style sheet's file.
    ASSERT_EQ(run.answered.size(), 1u);
    const std::wstring& told = run.answered[0];
    const std::wstring lead = L"Resource base or publish path not specified for *", tail = L".xsl component.";
    EXPECT_EQ(told.rfind(lead, 0), 0u) << kxsupport::Narrow(told);
    EXPECT_EQ(told.find(L"%"), std::wstring::npos) << kxsupport::Narrow(told);
    ASSERT_GT(told.size(), tail.size());
    EXPECT_EQ(told.substr(told.size() - tail.size()), tail);
    // The page is written, with its style sheet link, and without the transform it could not make.
    EXPECT_NE(run.page.find(L"<link"), std::wstring::npos) << run.page;
    EXPECT_EQ(run.page.find(L"Transform("), std::wstring::npos) << run.page;
  }
}

}  // namespace
