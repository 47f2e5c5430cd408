// The web generation arguments: the settings evaluated for a page, the browser
// rules that choose the writer, the script references joined to the resource base,
// and each script file included once per page.
#include <gtest/gtest.h>

#include <string>

#include "../../model/tests/report_sources.h"
#include "core/instance.h"
#include "core/instance_api.h"
#include "model/settings/settings_records.h"
#include "html/element_writer.h"
#include "html/style_sheet_writers.h"
#include "html/web_gen_args.h"

using reportsources::Compiled;

namespace {

// The settings text is appended after the table clause, so a caller passes a whole clause such as
// htmlgen(...) or htmltable(...). An empty string leaves just a blank line, which is how the tests
// get a report with no web settings.
std::wstring Report(const std::wstring& settings) {
  return L"release 17;\r\ngridvale(units=1 processing=0)\r\ndetail(height=60)\r\n"
         L"table(column=(type=long name=emp_id dbname=\"emp.id\") retrieve=\"select id from emp\")\r\n" +
         settings + L"\r\n";
}

enum Writer { kPlain, kSheet, k40 };

// The 4.0 cast comes first: if a 4.0 writer also converts to the style-sheet type, testing that
// type first would report it as kSheet. A null writer fails both casts and comes out as kPlain, so
// the caller checks the pointer separately.
Writer WriterKind(const GVHTMLGenArgs& args) {
  if (dynamic_cast<GVHTML40*>(args.writer)) return k40;
  if (dynamic_cast<GVHTML32WithStyleSheet*>(args.writer)) return kSheet;
  return kPlain;
}

TEST(WebGenArgs, BrowserRules) {
  struct Case {
    const char* name;
    const wchar_t* settings;
    // The version is the major number of the browser that was recognised: "MSIE 3.02" gives 3 and
    // "Opera 8.50" gives 8. It is 0 when no browser is recognised, and Firefox 128 and Chrome 120
    // both count as 6.
    int explorer, netscape, opera, version;
    int html40, css, script, dynamic;
    Writer writer;
  };
  // The browser outranks the requested HTML version: IE 3 with htmlVersion 4.0 still gets html40 0
  // and the style-sheet writer, while the unrecognised Lynx gets 4.0 as asked. The Opera string
  // also contains "MSIE 6.0", so the Opera token has to win over the MSIE one.
  const Case cases[] = {
      {"IE 6", L"htmlgen(browser=\"Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1)\")", 1, 0, 0, 6, 1, 1, 1, 1, k40},
      {"IE 3", L"htmlgen(browser=\"Mozilla/2.0 (compatible; MSIE 3.02; Windows 95)\" htmlVersion=\"4.0\")", 1, 0, 0, 3,
       0, 1, 1, 0, kSheet},
      {"IE 2", L"htmlgen(browser=\"Mozilla/1.22 (compatible; MSIE 2.0; Windows 95)\")", 1, 0, 0, 2, 0, 0, 0, 0, kPlain},
      {"Netscape 7",
       L"htmlgen(browser=\"Mozilla/5.0 (Windows; U; Windows NT 5.1; en-US; rv:1.0.2) Gecko/20030208 Netscape/7.02\")",
       0, 1, 0, 7, 1, 1, 1, 1, k40},
      // Firefox and Chromium take the standard-DOM path of a Netscape 6 page.
      {"Firefox", L"htmlgen(browser=\"Mozilla/5.0 (X11; Linux x86_64; rv:128.0) Gecko/20100101 Firefox/128.0\")", 0, 1,
       0, 6, 1, 1, 1, 1, k40},
      {"Chromium",
       L"htmlgen(browser=\"Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/120.0 "
       L"Safari/537.36\")",
       0, 1, 0, 6, 1, 1, 1, 1, k40},
      {"Netscape 4", L"htmlgen(browser=\"Mozilla/4.79 [en] (X11; U; Linux 2.4.18 i686)\")", 0, 1, 0, 4, 0, 1, 1, 1,
       kSheet},
      {"Netscape 4 with layers", L"htmlgen(browser=\"Mozilla/4.79 [en] (X11; U; Linux)\" netscapeLayers=\"yes\")", 0, 1,
       0, 4, 1, 1, 1, 1, k40},
      {"Opera", L"htmlgen(browser=\"Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1; en) Opera 8.50\")", 0, 0, 1, 8,
       0, 0, 1, 0, kPlain},
      {"no browser, HTML 4.0", L"htmlgen(browser=\"Lynx/2.8.4\" htmlVersion=\"4.0\")", 0, 0, 0, 0, 1, 1, 1, 1, k40},
      {"no browser, style sheet", L"htmltable(generateCSS=\"yes\")", 0, 0, 0, 0, 0, 1, 1, 0, kSheet},
      {"nothing set", L"", 0, 0, 0, 0, 0, 0, 1, 0, kPlain},
  };
  for (const Case& c : cases) {
    Compiled report(Report(c.settings));
    ASSERT_NE(report.instance, nullptr) << c.name << ": " << kxsupport::Narrow(report.error);
    GVHTMLGenArgs args(report.instance);
    EXPECT_EQ(args.isExplorer, c.explorer) << c.name;
    EXPECT_EQ(args.isNetscape, c.netscape) << c.name;
    EXPECT_EQ(args.isOpera, c.opera) << c.name;
    EXPECT_EQ(args.browserVersion, c.version) << c.name;
    EXPECT_EQ(args.html40, c.html40) << c.name;
    EXPECT_EQ(args.generateCSS, c.css) << c.name;
    EXPECT_EQ(args.generateJavaScript, c.script) << c.name;
    EXPECT_EQ(args.dynamicPage, c.dynamic) << c.name;
    EXPECT_EQ(WriterKind(args), c.writer) << c.name;
    // The writer is dereferenced on the next line, so a null must end the test here. The writer
    // keeps its own copy of the version, and that copy has to agree with the one in the arguments.
    ASSERT_NE(args.writer, nullptr);
    EXPECT_EQ(args.writer->browserVersion, c.version) << c.name;
  }
}

TEST(WebGenArgs, SettingsAndPagingState) {
  Compiled report(
      Report(L"htmlgen(objectName=\"emp-list-1\" pageSize=\"20\" clientScriptable=\"yes\" clientEvents=\"no\" "
             L"tabIndexBase=\"5\")"));
  ASSERT_NE(report.instance, nullptr) << kxsupport::Narrow(report.error);
  GVHTMLGenArgs first(report.instance);
  // Hyphens become underscores, since a JavaScript identifier cannot contain a hyphen:
  // "emp-list-1" turns into emp_list_1.
  EXPECT_STREQ(first.objectName, L"emp_list_1");
  EXPECT_EQ(first.pageSize, 20);
  EXPECT_EQ(first.firstRowOnPage, 0);
  EXPECT_EQ(first.clientScriptable, 1);
  EXPECT_EQ(first.clientEvents, 0);
  // Validation is not mentioned in the settings and stays on, although client events are switched
  // off; the one does not follow from the other.
  EXPECT_EQ(first.clientValidation, 1);
  EXPECT_EQ(first.tabIndexBase, 5);
  EXPECT_EQ(first.firstRow, -1);
  EXPECT_EQ(first.lastRow, -1);
  EXPECT_EQ(first.inputForm, 1);
  EXPECT_STREQ(first.collapsePicture, GV_WEB_COLLAPSE_PICTURE);
  EXPECT_STREQ(first.expandPicture, GV_WEB_EXPAND_PICTURE);
  ASSERT_NE(first.pagingState, nullptr);
  EXPECT_EQ(first.pagingState->leading[2], 20);  // the computed page size is kept
  // Each generation renews the serial and leaves it in the instance.
  GVHTMLGenArgs second(report.instance);
  EXPECT_NE(second.serial, first.serial);
  EXPECT_EQ(report.instance->webGenSerial, second.serial);

  // Without an htmlgen clause the arguments still get a usable object name, but pagingState stays
  // null, so code that reads it must check first.
  Compiled plain(Report(L""));
  ASSERT_NE(plain.instance, nullptr);
  GVHTMLGenArgs defaults(plain.instance);
  EXPECT_STREQ(defaults.objectName, L"htmlgv");
  EXPECT_EQ(defaults.pagingState, nullptr);
  EXPECT_EQ(defaults.clientScriptable, 0);
  EXPECT_EQ(defaults.generateDDGVFrames, 1);
}

TEST(WebGenArgs, ResolveResourceJoinsWithOneSlash) {
  struct Case {
    const wchar_t* base;
    const wchar_t* reference;
    // Capacity counts characters including the terminator: "a.js" fits in 5 and fails in 4. With a
    // base the call demands more room than the result takes: "b/a.js" needs 7, yet 14 fails and 15
    // succeeds.
    int capacity;
    int32_t result;
    const wchar_t* resolved;
  };
  // One slash is kept between base and reference whichever side brings it. A reference that starts
  // with two slashes names its own host, so it comes back unchanged and the base is ignored.
  const Case cases[] = {
      {L"http://host/res", L"common.js", 64, 0, L"http://host/res/common.js"},
      {L"http://host/res/", L"common.js", 64, 0, L"http://host/res/common.js"},
      {L"http://host/res", L"/common.js", 64, 0, L"http://host/res/common.js"},
      {L"http://host/res/", L"/common.js", 64, 0, L"http://host/res/common.js"},
      {L"/res//", L"//cdn.example/x.js", 64, 0, L"//cdn.example/x.js"},
      {L"", L"a.js", 5, 0, L"a.js"},
      {L"", L"a.js", 4, E_FAIL, nullptr},
      {L"b", L"a.js", 15, 0, L"b/a.js"},
      {L"b", L"a.js", 14, E_FAIL, nullptr},
  };
  for (const Case& c : cases) {
    Compiled report(Report(std::wstring(L"htmlgen(resourceBase=\"") + c.base + L"\")"));
    ASSERT_NE(report.instance, nullptr) << kxsupport::Narrow(report.error);
    GVHTMLGenArgs args(report.instance);
    // The buffer is as long as the largest capacity in the table; a row with a higher capacity
    // needs a longer buffer here.
    wchar_t buffer[64] = {};
    EXPECT_EQ(args.ResolveResource(c.reference, buffer, c.capacity), c.result)
        << kxsupport::Narrow(c.base) << " " << kxsupport::Narrow(c.reference);
    if (c.resolved) {
      EXPECT_STREQ(buffer, c.resolved);
    }
  }
}

TEST(WebGenArgs, ScriptFilesIncludedOncePerPage) {
  // The common and date files are spelled differently but both resolve to /res/gv.js, so the
  // once-per-page rule must compare resolved references. The number file is absolute and keeps its
  // inner double slash.
  Compiled report(
      Report(L"htmlgen(resourceBase=\"/res/\" commonJSFile=\"/gv.js\" dateJSFile=\"gv.js\" "
             L"numberJSFile=\"http://cdn//n.js\")"));
  ASSERT_NE(report.instance, nullptr) << kxsupport::Narrow(report.error);
  GVHTMLGenArgs args(report.instance);
  EXPECT_EQ(args.ResolveCommonJSFile(), 0);
  EXPECT_STREQ(args.resolvedReference, L"/res/gv.js");
  EXPECT_EQ(args.ResolveUserJSFile(), GV_WEB_EMPTY_REFERENCE);
  EXPECT_EQ(args.IncludeUserJSFile(0), GV_WEB_EMPTY_REFERENCE);

  // Inline mode sends script blocks straight to the body, where the test can read them without
  // finishing the page.
  args.writer->SetScriptMode(GV_SCRIPT_MODE_INLINE);
  args.writer->BeginScript(L"JavaScript", nullptr);
  // The argument 1 is passed while a script block is open. The include then closes that block,
  // writes the element with SRC and opens a new block, because a SCRIPT tag inside a script would
  // be read as script text. Two files written this way give five elements in all; the repeated
  // date file adds none.
  EXPECT_EQ(args.IncludeCommonJSFile(1), 0);
  EXPECT_EQ(args.IncludeDateJSFile(1), 0);  // the same file: nothing more
  EXPECT_EQ(args.IncludeNumberJSFile(1), 0);
  args.writer->EndScript();
  const GVTextBuffer& body = args.writer->Body();
  EXPECT_EQ(std::wstring(body.text, body.length),
            L"<SCRIPT LANGUAGE=\"JavaScript\">\r\n</SCRIPT>\r\n"
            L"<SCRIPT LANGUAGE=\"JavaScript\" SRC=\"/res/gv.js\">\r\n</SCRIPT>\r\n"
            L"<SCRIPT LANGUAGE=\"JavaScript\">\r\n</SCRIPT>\r\n"
            L"<SCRIPT LANGUAGE=\"JavaScript\" SRC=\"http://cdn//n.js\">\r\n</SCRIPT>\r\n"
            L"<SCRIPT LANGUAGE=\"JavaScript\">\r\n</SCRIPT>\r\n");
}

}  // namespace
