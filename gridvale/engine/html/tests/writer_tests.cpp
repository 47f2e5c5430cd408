// The HTML element writers: the exact text and attribute order of each element,
// the escaping of every value and text, the URLs an HREF or SRC may take, the
// script-block collection with the host's sink, the style-sheet classes and rules,
// the HTML 4.0 inline styles, and the text style record they all read.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "../../model/tests/report_sources.h"
#include "core/instance.h"
#include "core/instance_api.h"
#include "html/element_writer.h"
#include "html/style_sheet_writers.h"
#include "html/text_style.h"

using reportsources::Compiled;

namespace {

// A buffer that was never written to has a null text, and building a string from a null pointer is
// undefined, so that case is turned into an empty string. Otherwise the stored length decides
// where the text ends.
std::wstring Text(const GVTextBuffer& buffer) {
  return buffer.text ? std::wstring(buffer.text, buffer.length) : std::wstring();
}

// Finish fills a buffer that the caller must free. The text is copied out first, so the buffer can
// be released before returning.
std::wstring Finished(GVHTML32& writer) {
  GVTextBuffer out{};
  writer.Finish(&out);
  std::wstring text = Text(out);
  KcTextBufFree(&out);
  return text;
}

// Reset gives the record its "none" values and a new style id, so a test needs to set just the
// members it is about.
GVTextStyle ResetStyle() {
  GVTextStyle style;
  style.Reset();
  return style;
}

// A report in pixels, and one in report units (lengths written in inches).
const std::wstring kInchReport =
    L"release 17;\r\ngridvale(processing=0)\r\ndetail(height=60)\r\n"
    L"table(column=(type=long name=emp_id dbname=\"emp.id\") retrieve=\"select id from emp\")\r\n";
// The only difference from the inch report is units=1. It decides how lengths are written: x=3
// becomes left:3px here, while x=1250 becomes 1.250in in the other report.
const std::wstring kReport =
    L"release 17;\r\ngridvale(units=1 processing=0)\r\ndetail(height=60)\r\n"
    L"table(column=(type=long name=emp_id dbname=\"emp.id\") retrieve=\"select id from emp\")\r\n";

TEST(TextStyle, ResetGivesNoneValuesAndFreshIds) {
  GVTextStyle style = ResetStyle();
  const int32_t first = style.styleId;
  EXPECT_EQ(style.x, -1);
  EXPECT_EQ(style.width, -1);
  EXPECT_EQ(style.borderStyle, -1);
  // The "none" value is not -1 or 0 for every member: here it is 3, for overflow 6 and for
  // verticalAlign 4. Zeroing the record is therefore no substitute for Reset.
  EXPECT_EQ(style.borderWidthKind, 3);
  EXPECT_EQ(style.overflow, 6);
  EXPECT_EQ(style.verticalAlign, 4);
  EXPECT_EQ(style.tabIndex, -1);
  EXPECT_EQ(style.codePage, 1252);
  EXPECT_EQ(style.absolute, 1);
  EXPECT_EQ(style.enabled, 1);
  EXPECT_EQ(style.font[0], 0);
  style.Reset();
  EXPECT_NE(style.styleId, first);
  // Copying a record copies its id too. A copy that is meant to be a style of its own must be
  // Reset before its members are set.
  const GVTextStyle copy = style;
  EXPECT_EQ(copy.styleId, style.styleId);
}

// Each element of the plain writer, written on its own into an empty page.
struct ElementCase {
  const char* name;
  // The style passed in has just been Reset, and a case may change it before writing. The expected
  // text is compared with the whole body, so stray blanks and line ends count as well.
  std::function<void(GVHTML32&, GVTextStyle*)> write;
  const wchar_t* expected;
};

TEST(ElementWriter, ElementTexts) {
  // Names, URLs, values and labels are escaped, while attribute and event texts go out exactly as
  // passed, which is why many of them bring their own leading blank. A hidden field's value is
  // HTML-escaped with the flag 1 and script-escaped with 0. In comments "--" is split, because
  // "-->" would end the comment early.
  const std::vector<ElementCase> cases = {
      {"anchor",
       [](GVHTML32& w, GVTextStyle*) {
         w.BeginAnchor(L"n", L"page.htm?a=1&b=2", L"_top", L" X=1", L"onClick=\"f()\"");
         w.EndAnchor();
       },
       L"<A HREF=\"page.htm?a=1&amp;b=2\" NAME=\"n\" TARGET= \"_top\" X=1 onClick=\"f()\"></A>"},
      {"div",
       [](GVHTML32& w, GVTextStyle* s) {
         // The plain writer takes a style and an id but writes neither; just the attribute text "
         // A=1" reaches the tag. Spans and rows behave the same way.
         w.BeginDiv(L" A=1", s, L"d");
         w.EndDiv();
       },
       L"<DIV A=1>\r\n</DIV>\r\n"},
      {"form",
       [](GVHTML32& w, GVTextStyle*) {
         w.BeginForm(L"f", L"POST", L"x.asp?a&b", nullptr);
         w.EndForm();
       },
       L"<FORM  NAME=\"f\" METHOD=\"POST\" ACTION=\"x.asp?a&amp;b\">\r\n</FORM>\r\n"},
      {"rule", [](GVHTML32& w, GVTextStyle* s) { w.HorizontalRule(s); }, L"<hr>\r\n"},
      {"layer",
       [](GVHTML32& w, GVTextStyle*) {
         w.BeginLayer(L"#ff0000");
         // An empty colour leaves out the whole BGCOLOR attribute instead of writing an empty one.
         w.BeginLayer(L"");
       },
       L"<ILAYER BGCOLOR=\"#ff0000\">\r\n<ILAYER>\r\n"},
      {"image",
       [](GVHTML32& w, GVTextStyle* s) {
         // Border style 0 is what produces border="0"; the size arguments are height first, then
         // width.
         s->borderStyle = 0;
         w.Image(L"a.gif", L"a \"b\"", 10, 20, L" Z", s, 0);
       },
       L"<IMG SRC=\"a.gif\" border=\"0\" ALT=\"a &quot;b&quot;\" HEIGHT=10 WIDTH=20 Z>"},
      {"button", [](GVHTML32& w, GVTextStyle* s) { w.Button(L"b", L"<OK>", L" onClick=\"go()\"", s, L" A"); },
       L"<INPUT TYPE=\"button\" NAME=\"b\"  A VALUE=\"&lt;OK&gt;\" onClick=\"go()\">"},
      {"checkbox",
       [](GVHTML32& w, GVTextStyle*) { w.CheckBox(L"c", L"Y", 1, L" E", 3, 0, L"T", L" A", nullptr, nullptr); },
       L"<INPUT TYPE=\"checkbox\" NAME=\"c\"  A CHECKED VALUE=\"Y\" TABINDEX=3 E T>"},
      {"checkbox disabled",
       [](GVHTML32& w, GVTextStyle*) { w.CheckBox(L"c", L"Y", 0, L" E", -1, 1, nullptr, nullptr, nullptr, nullptr); },
       L"<INPUT TYPE=\"checkbox\" NAME=\"c\"  VALUE=\"Y\" DISABLED onClick=\"{if (HTGV_GridvaleClass.isNav4 == false) "
       L"return false;}\">"},
      {"radio",
       [](GVHTML32& w, GVTextStyle*) {
         // A disabled radio button drops its event text " E" and writes the last argument, " D",
         // instead. The disabled checkbox above passes null in that place and gets a built-in
         // onClick handler.
         w.RadioButton(L"r", L"a&b", 0, L" E", -1, 1, nullptr, nullptr, nullptr, L" D");
       },
       L"<INPUT TYPE=\"radio\" NAME=\"r\"  VALUE=\"a&amp;b\" DISABLED D>"},
      {"hidden html", [](GVHTML32& w, GVTextStyle*) { w.HiddenField(L"h", L"x\"<y>", L" T", nullptr, 1, L" A"); },
       L"<INPUT TYPE=\"hidden\" NAME=\"h\"  A VALUE=\"x&quot;&lt;y&gt;\" T>"},
      {"hidden script",
       [](GVHTML32& w, GVTextStyle*) { w.HiddenField(L"h", L"a\"b\\c\r\n", nullptr, nullptr, 0, nullptr); },
       L"<INPUT TYPE=\"hidden\" NAME=\"h\"  VALUE=\"a\\u0022b\\u005Cc\\u000D\\u000A\">"},
      {"password", [](GVHTML32& w, GVTextStyle*) { w.PasswordField(L"p", 10, 8, L"", L" E", nullptr, L"T", nullptr); },
       L"<INPUT TYPE=\"password\" NAME=\"p\"  SIZE=10 MAXLENGTH=8 VALUE=\"\" E T>"},
      {"reset and submit",
       [](GVHTML32& w, GVTextStyle*) {
         w.ResetButton(L"r", L"R", nullptr, nullptr);
         w.SubmitButton(L"s", L"S", nullptr, nullptr);
       },
       L"<INPUT TYPE=\"reset\" NAME=\"r\"  VALUE=\"R\"><INPUT TYPE=\"submit\" NAME=\"s\"  VALUE=\"S\">"},
      {"text field",
       [](GVHTML32& w, GVTextStyle* s) {
         // A disabled field keeps its event text " E", unlike the disabled radio button and
         // checkbox. Read-only and disabled are written independently, and a maximum length of 0
         // leaves MAXLENGTH out.
         s->enabled = 0;
         w.TextField(L"t", 5, 0, L"1 < 2", L" E", s, 1, L"T", L" A");
       },
       L"<INPUT TYPE=\"text\" NAME=\"t\"  A SIZE=5 VALUE=\"1 &lt; 2\" READONLY  DISABLED E T>"},
      {"select",
       [](GVHTML32& w, GVTextStyle*) {
         w.BeginSelect(L"s", L" E", nullptr, L"T", L" A");
         w.Option(L"'x'", 1);
         w.Option(L"y", 0);
         w.EndSelect();
       },
       L"<SELECT NAME=\"s\"  A  E T><OPTION VALUE=\"&#39;x&#39;\" SELECTED><OPTION VALUE=\"y\"></SELECT>"},
      {"span",
       [](GVHTML32& w, GVTextStyle*) {
         w.BeginSpan(L" A", nullptr, L"E", L"i");
         w.EndSpan();
       },
       L"<SPAN A E></SPAN>"},
      {"table",
       [](GVHTML32& w, GVTextStyle*) {
         // A value of -1 means "not given": the border is then written without a number. Zero is a
         // real value, so CELLSPACING=0 does appear. The next case passes -1 for spacing, padding
         // and width, and all three vanish.
         w.BeginTable(1, nullptr, -1, 0, 2, 100, 1, nullptr);
         w.EndTable();
       },
       L"<TABLE CELLSPACING=0 CELLPADDING=2 BORDER RULES=COLS WIDTH=100>\r\n</TABLE>\r\n"},
      {"table border", [](GVHTML32& w, GVTextStyle*) { w.BeginTable(0, nullptr, 3, -1, -1, -1, 9, nullptr); },
       L"<TABLE BORDER=3>\r\n"},
      {"cell",
       [](GVHTML32& w, GVTextStyle* s) {
         // Spans of 1 are the HTML default and are left out, so the column span 2 shows and the
         // row span 1 does not. The hidden flag needs a Style attribute even in this plain writer.
         s->alignment = 1;
         s->verticalAlign = 3;
         s->hidden = 1;
         w.BeginCell(L" A", s, 2, 1, 40, 1);
         w.EndCell();
       },
       L"<TD NOWRAP ALIGN=right VALIGN=TOP Style='visibility:hidden;' COLSPAN=2 WIDTH=40 A></TD>"},
      {"header cell left",
       [](GVHTML32& w, GVTextStyle* s) {
         // Browsers centre header cells by default, so left alignment has to be written out. The
         // centred case below therefore gives a bare TH tag.
         w.BeginHeaderCell(nullptr, s, 1, 3, 0);
         w.EndHeaderCell();
       },
       L"<TH ALIGN=left ROWSPAN=3></TH>"},
      {"header cell center",
       [](GVHTML32& w, GVTextStyle* s) {
         s->alignment = 2;
         w.BeginHeaderCell(nullptr, s, 1, 1, 0);
       },
       L"<TH>"},
      {"text area",
       [](GVHTML32& w, GVTextStyle*) {
         w.BeginTextArea(L"a", 3, 20, 0, L" E", nullptr, nullptr, nullptr);
         w.EndTextArea();
       },
       L"    <TEXTAREA NAME=\"a\"  ROWS=3 COLS=20 WRAP=\"off\" E></TEXTAREA>"},
      {"row",
       [](GVHTML32& w, GVTextStyle* s) {
         w.BeginRow(L" A", s, L"r");
         w.EndRow();
         w.LineBreak();
       },
       L"<TR A></TR><BR>"},
      {"push button", [](GVHTML32& w, GVTextStyle* s) { w.PushButton(L"b", L"Go", L"pic.gif", nullptr, s, nullptr); },
       L"<INPUT TYPE=\"button\" NAME=\"b\"  VALUE=\"Go\">"},
      {"4.0 only elements",
       [](GVHTML32& w, GVTextStyle* s) {
         // These calls write nothing in the plain writer, so shared page code can make them
         // whichever writer is in use. CalendarFrame leaves the caller's buffer empty too.
         w.BeginFieldSet(nullptr, s, nullptr);
         w.BeginLegend(nullptr, s, nullptr);
         w.BeginLabel(L"x", nullptr, s, nullptr, nullptr);
         GVTextBuffer b{};
         w.CalendarFrame(&b, L"x");
         EXPECT_EQ(b.length, 0);
       },
       L""},
      {"comment", [](GVHTML32& w, GVTextStyle*) { w.Comment(L"a -- b -->"); }, L"<!-- a - - b - -> -->"},
  };
  for (const ElementCase& c : cases) {
    // Each case gets its own writer and style, so neither text nor style changes carry over from
    // one case to the next. The zero flags mean that no particular browser is assumed.
    GVHTML32 writer(0, 0, 0);
    GVTextStyle style = ResetStyle();
    c.write(writer, &style);
    EXPECT_EQ(Text(writer.Body()), c.expected) << c.name;
  }
}

TEST(ElementWriter, BrowserRules) {
  struct Case {
    const char* name;
    int msie, netscape, version;
    std::function<void(GVHTML32&, GVTextStyle*)> write;
    const wchar_t* expected;
  };
  const std::vector<Case> cases = {
      {"disabled button IE 6", 1, 0, 6,
       [](GVHTML32& w, GVTextStyle* s) {
         s->enabled = 0;
         w.Button(L"b", L"v", L" E", s, nullptr);
       },
       L"<INPUT TYPE=\"button\" NAME=\"b\"  VALUE=\"v\" DISABLED E>"},
      {"disabled button IE 3 loses its events", 1, 0, 3,
       [](GVHTML32& w, GVTextStyle* s) {
         // For version 3 no DISABLED attribute is written, so the event text is left out instead:
         // the button still looks usable but a click runs nothing. For version 6 both DISABLED and
         // the events are written.
         s->enabled = 0;
         w.Button(L"b", L"v", L" E", s, nullptr);
       },
       L"<INPUT TYPE=\"button\" NAME=\"b\"  VALUE=\"v\">"},
      {"image button Netscape", 0, 1, 4,
       [](GVHTML32& w, GVTextStyle* s) {
         // For Netscape the image button is an anchor around an image, and the events go on the
         // anchor. The surrounding DIV draws a raised border so that it looks like a button, and
         // the size comes from the style.
         s->width = 20;
         s->height = 10;
         w.ImageButton(L"i", L"p.gif", L"a", L"E", s, nullptr);
       },
       L"<DIV STYLE=\"DISPLAY:block;VISIBILITY:visible;BORDER-WIDTH:3px;BORDER-STYLE:outset;\"><A HREF=\"#\" E><IMG "
       L"NAME=\"i\"  SRC=\"p.gif\" ALT=\"a\" WIDTH=20 HEIGHT=10> </A></DIV>"},
      {"image button IE disabled", 1, 0, 6,
       [](GVHTML32& w, GVTextStyle* s) {
         // For Explorer the disabled state is also made visible by a grey filter. The plain writer
         // gives that filter its own style attribute; the 4.0 writer has to merge it with its
         // position style.
         s->enabled = 0;
         w.ImageButton(L"i", L"p.gif", nullptr, L" E", s, nullptr);
       },
       L"<INPUT TYPE=\"image\" NAME=\"i\"  SRC=\"p.gif\" DISABLED style=\"filter:gray\" E>"},
      {"drop-down button", 0, 0, 0,
       [](GVHTML32& w, GVTextStyle* s) {
         // The position and width set here do not appear in the plain writer's output. The arrow
         // image is named after the column with "_dArrow" added, and the quote in the column name
         // is escaped.
         s->x = 10;
         s->width = 100;
         w.DropDownButton(L"c\"x", L" E", s, 1, 1);
       },
       L"<DIV style=\"display: table;border:0px;overflow: hidden;background-color:#D1E0FD;\" >\r\n"
       L"<DIV style=\" #position: absolute; top: 50%; border:1px grey;left:50%;display: table-cell; vertical-align: "
       L"middle;\" >\r\n"
       L"<IMG SRC=\"images/scr_down_xp.png\" style=\"#position: relative; #top: -50%; "
       L"#left:-50%;size:original;overflow: hidden;\" >"
       L"</DIV>\r\n</DIV>\r\n<IMG SRC=\"images/ddgv1.gif\" NAME=\"c&quot;x_dArrow\" E>"},
  };
  for (const Case& c : cases) {
    GVHTML32 writer(c.msie, c.netscape, 0);
    // The constructor takes just the browser flags; the version is a separate member and must be
    // set before anything is written.
    writer.browserVersion = c.version;
    GVTextStyle style = ResetStyle();
    c.write(writer, &style);
    EXPECT_EQ(Text(writer.Body()), c.expected) << c.name;
  }
}

TEST(ElementWriter, HtmlEscaping) {
  struct Case {
    const wchar_t* text;
    int keepLineEnds, spaceRuns;
    const wchar_t* expected;
  };
  // A carriage return and line feed in either order count as one line end, so no double break
  // appears. HTML collapses runs of blanks, so with spaceRuns three blanks are written as a blank,
  // &nbsp; and a blank, which keeps the width and still allows a line wrap.
  const Case cases[] = {
      {L"a\r\nb", 0, 0, L"a<BR>b"},
      {L"a\r\nb", 1, 0, L"a\nb"},
      {L"a\rb", 0, 0, L"a<BR>b"},
      {L"a\n\rb", 0, 0, L"a<BR>b"},
      {L"a   b", 0, 1, L"a &nbsp; b"},
      {L"a   b", 0, 0, L"a   b"},
      // Every ampersand of data is escaped, also one that looks like a reference.
      {L"&amp; &nbsp; &lt; R&D", 0, 0, L"&amp;amp; &amp;nbsp; &amp;lt; R&amp;D"},
      {L"\"<script>'x'</script>", 0, 0, L"&quot;&lt;script&gt;&#39;x&#39;&lt;/script&gt;"},
  };
  for (const Case& c : cases) {
    GVTextBuffer out{};
    gvHtmlAppendText(&out, c.text, c.keepLineEnds, c.spaceRuns);
    EXPECT_EQ(Text(out), c.expected);
    KcTextBufFree(&out);
  }
  GVTextBuffer attribute{};
  // Inside an attribute a line end cannot become a <BR> tag, so it is written as the character
  // references 13 and 10 and keeps both characters.
  gvHtmlAppendAttribute(&attribute, L"a\r\n\"b\" & <c>");
  EXPECT_EQ(Text(attribute), L"a&#13;&#10;&quot;b&quot; &amp; &lt;c&gt;");
  KcTextBufFree(&attribute);

  // WriteText and a null text.
  GVHTML32 writer(0, 0, 0);
  writer.WriteText(L"x<y", 0, 0);
  // A null text adds nothing and is no error. Write, on the next line, does not escape at all, so
  // data belongs in WriteText.
  writer.WriteText(nullptr, 0, 0);
  writer.Write(L"<B>");
  EXPECT_EQ(Text(writer.Body()), L"x&lt;y<B>");
}

TEST(ElementWriter, OnlySafeUrlsInHrefAndSrc) {
  struct Case {
    const wchar_t* url;
    int safe;
  };
  // A URL passes when it has no scheme or one of a few accepted ones. The colon in "../up?x=a:b"
  // comes after the path has begun, so it starts no scheme, while the drive letter in "C:\\pics"
  // reads as one. Leading blanks, control characters and embedded tabs must not hide a scheme,
  // since browsers drop them.
  const Case cases[] = {
      {L"http://example.com/a", 1},
      {L"HTTPS://x", 1},
      {L"mailto:a@b.c", 1},
      {L"page.htm", 1},
      {L"/abs/page", 1},
      {L"../up?x=a:b", 1},
      {L"#top", 1},
      {L"//host/x", 1},
      {L"", 1},
      {L"javascript:alert(1)", 0},
      {L" JavaScript:x", 0},
      {L"java\tscript:x", 0},
      {L"vbscript:x", 0},
      {L"data:text/html,x", 0},
      {L"file:///c:/x", 0},
      {L"C:\\pics\\a.bmp", 0},
      {L"\x01javascript:x", 0},
      {L"a b:c", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(gvHtmlIsSafeUrl(c.url), c.safe) << kxsupport::Narrow(c.url);
  // Null is refused although the empty string is accepted.
  EXPECT_EQ(gvHtmlIsSafeUrl(nullptr), 0);

  // A refused URL removes just the HREF or SRC attribute. The element itself is still written, so
  // a later closing tag keeps its partner and the page layout holds.
  GVHTML32 writer(0, 0, 0);
  writer.BeginAnchor(L"n", L"javascript:steal()", nullptr, nullptr, nullptr);
  writer.Image(L"javascript:x", nullptr, -1, -1, nullptr, nullptr, 0);
  writer.ImageButton(L"i", L"data:x", nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(Text(writer.Body()), L"<A NAME=\"n\" ><IMG><INPUT TYPE=\"image\" NAME=\"i\" >");
}

TEST(ElementWriter, UrlAndScriptEscaping) {
  GVHTML32 writer(0, 0, 0);
  GVTextBuffer out{};
  // Characters beyond ASCII are encoded as UTF-8 first and then byte by byte: U+00E9 gives %C3%A9
  // and U+20AC gives %E2%82%AC. The slash and question mark are encoded too, so this is meant for
  // one component and not for a whole URL.
  writer.AppendUrlEncoded(&out, L"a b/c?d=e&f~g-h_i.j\x00e9\x20ac");
  EXPECT_EQ(Text(out), L"a%20b%2Fc%3Fd%3De%26f~g-h_i.j%C3%A9%E2%82%AC");
  // Clearing empties the buffer for the next text; it still has to be freed once at the end.
  KcTextBufClear(&out);
  // The less-than sign is escaped because the HTML parser ends a script at "</SCRIPT" even inside
  // a string literal. U+2028 and U+2029 are escaped because older JavaScript treats them as line
  // ends, which would break the literal.
  writer.AppendScriptEscaped(&out, L"</SCRIPT>\"'\\\r\n\x2028\x2029~");
  EXPECT_EQ(Text(out), L"\\u003C/SCRIPT>\\u0022\\u0027\\u005C\\u000D\\u000A\\u2028\\u2029~");
  KcTextBufFree(&out);
}

TEST(ElementWriter, ScriptBlocks) {
  GVHTML32 writer(0, 0, 0);
  // No mode has been set yet, so the blocks go to the head list, which the finished page writes
  // before everything else.
  writer.BeginScript(L"JavaScript", nullptr);
  writer.Write(L"a();");
  writer.EndScript();
  // Reopened: the same start tag right after.
  writer.BeginScript(L"JavaScript", nullptr);
  writer.Write(L"b();");
  writer.EndScript();
  // A new block whose tag differs only in case shares the SCRIPT element.
  writer.BeginScript(L"javascript", nullptr);
  writer.Write(L"c();");
  writer.EndScript();
  // A block with a source cannot share the element before it, since browsers ignore the code
  // inside a SCRIPT that has SRC. It gets its own element with an empty body.
  writer.BeginScript(L"JavaScript", L"lib.js");
  writer.EndScript();
  writer.WriteText(L"body", 0, 0);
  writer.AppendBefore(L"B2", 0);
  // The flag 1 puts the text in front of what is already there, so B1 precedes B2 although it was
  // added later. With 0 the text goes at the end.
  writer.AppendBefore(L"B1", 1);
  writer.AppendAfter(L"A1", 0);
  // The call returns the mode it replaces, so a caller can restore it later. It affects the blocks
  // begun from here on: the tail block ends up after the "after" text A1.
  EXPECT_EQ(writer.SetScriptMode(GV_SCRIPT_MODE_TAIL), GV_SCRIPT_MODE_HEAD);
  writer.BeginScript(L"JavaScript", nullptr);
  writer.Write(L"t();");
  writer.EndScript();
  // An inline block is written at the current point of the body, behind "body", and gets no "<!--"
  // wrapper.
  writer.SetScriptMode(GV_SCRIPT_MODE_INLINE);
  writer.BeginScript(L"JavaScript", nullptr);
  writer.Write(L"i();");
  writer.EndScript();
  // "-->" goes on a line of its own: after code on the same line it is a syntax error.
  EXPECT_EQ(Finished(writer),
            L"<SCRIPT LANGUAGE=\"JavaScript\">\r\n<!--\r\na();b();c();\r\n-->\r\n</SCRIPT>\r\n"
            L"<SCRIPT LANGUAGE=\"JavaScript\" SRC=\"lib.js\">\r\n<!--\r\n-->\r\n</SCRIPT>\r\n"
            L"B1B2body<SCRIPT LANGUAGE=\"JavaScript\">\r\ni();</SCRIPT>\r\nA1"
            L"<SCRIPT LANGUAGE=\"JavaScript\">\r\n<!--\r\nt();\r\n-->\r\n</SCRIPT>\r\n");
}

struct SinkCall {
  int kind;
  std::wstring text;
  // A null text is stored as an empty string, so this flag is what tells the two apart.
  bool null;
};
// The sink is a plain function and its first argument is null here, so the calls have to be
// recorded in a variable outside it. A test must clear the list before use.
std::vector<SinkCall> sinkCalls;
void RecordSink(void* reserved, int kind, const wchar_t* text) {
  EXPECT_EQ(reserved, nullptr);
  sinkCalls.push_back({kind, text ? text : L"", text == nullptr});
}

TEST(ElementWriter, ScriptSinkGetsSourcesAndBodies) {
  sinkCalls.clear();
  {
    // The inner block destroys the writer before the checks, so the count of four also covers
    // anything it might send on destruction. The finished text is not needed and is dropped.
    GVHTML32 writer(0, 0, 0);
    writer.scriptSink = RecordSink;
    writer.BeginScript(L"JavaScript", L"a.js");
    writer.EndScript();
    writer.BeginScript(L"JavaScript", nullptr);
    writer.Write(L"x=1;");
    writer.EndScript();
    Finished(writer);
  }
  // The elements are indexed below, so a wrong count must stop the test. There are two calls for
  // the head list, sources and then bodies, and the same two for the tail list.
  ASSERT_EQ(sinkCalls.size(), 4u);
  EXPECT_EQ(sinkCalls[0].kind, GV_SCRIPT_SINK_SOURCES);
  // Each source ends with a line feed, whereas the body text is passed without one.
  EXPECT_EQ(sinkCalls[0].text, L"a.js\n");
  EXPECT_EQ(sinkCalls[1].kind, GV_SCRIPT_SINK_BODIES);
  EXPECT_EQ(sinkCalls[1].text, L"x=1;");
  // The empty tail list: still both calls, with null texts.
  EXPECT_TRUE(sinkCalls[2].null);
  EXPECT_TRUE(sinkCalls[3].null);
}

TEST(ElementWriter, ReplaceInBody) {
  GVHTML32 writer(0, 0, 0);
  writer.AppendBody(L"<DIV H=@@>x</DIV><DIV H=@@>");
  // Both marks are replaced, and the new text is longer than the mark, so the body has to grow
  // while the text behind it moves.
  writer.ReplaceInBody(L"@@", L"12px");
  EXPECT_EQ(Text(writer.Body()), L"<DIV H=12px>x</DIV><DIV H=12px>");
}

TEST(StyleSheetWriter, FormatLengthAndColours) {
  // Units 1 writes whole pixels; units 0 and 2 both write thousandths of an inch with three
  // decimals. For a negative length the zero before the point is dropped: -5 gives -.005in.
  const struct {
    long value;
    int units;
    const wchar_t* text;
  } lengths[] = {
      {12, 1, L"12px"}, {1000, 2, L"1.000in"}, {1250, 0, L"1.250in"}, {5, 2, L"0.005in"}, {-5, 2, L"-.005in"}};
  for (const auto& c : lengths) {
    wchar_t text[32];
    GVHTMLFormatLength(c.value, c.units, text);
    EXPECT_STREQ(text, c.text);
  }
  Compiled report(kReport);
  ASSERT_NE(report.instance, nullptr) << kxsupport::Narrow(report.error);
  GVHTML32WithStyleSheet ie(report.instance, L"emp", 1, 0, 0);
  GVHTML32WithStyleSheet other(report.instance, L"emp", 0, 1, 0);
  wchar_t text[32];
  // For Explorer a system colour goes out by its CSS name, so the reader's own colours apply.
  // Other browsers get the value this machine has at the time.
  ie.ColorText(0x8000012, text);
  EXPECT_STREQ(text, L"buttontext");
  // A COLORREF holds blue in its high byte and red in its low byte, the reverse of the HTML order,
  // so 0x00FF0000 is blue and becomes #0000ff.
  ie.ColorText(0x00FF0000, text);
  EXPECT_STREQ(text, L"#0000ff");
  other.ColorText(0x00FF0000, text);
  EXPECT_STREQ(text, L"#0000ff");
  other.ColorText(0x8000080, text);  // link colour 128
  EXPECT_STREQ(text, L"#0000ff");
  other.ColorText(0x8000012, text);
  wchar_t expected[32];
  // The button text colour depends on the machine's settings, so the expected text is computed
  // from it and not written as a constant.
  const COLORREF face = GetSysColor(COLOR_BTNTEXT);
  swprintf(expected, 32, L"#%02lx%02lx%02lx", GetRValue(face), GetGValue(face), GetBValue(face));
  EXPECT_STREQ(text, expected);
}

TEST(StyleSheetWriter, EqualStylesShareOneClass) {
  Compiled report(kReport);
  ASSERT_NE(report.instance, nullptr) << kxsupport::Narrow(report.error);
  GVHTML32WithStyleSheet writer(report.instance, L"emp_x", 1, 0, 0);
  GVTextStyle first = ResetStyle();
  std::wcscpy(first.font, L"10pt Arial");
  first.textColor = 0xFF;
  first.backColor = 0xFFFFFF;
  first.borderStyle = 2;
  first.borderWidth = 1;
  first.cursor = 10;
  // The second style is Reset and has no tab index, yet it must still share the class: like the
  // position, the tab index belongs to the element and not to the rule.
  first.tabIndex = 32766;
  GVTextStyle second = first;
  // The copy carries the first style's id. Without this Reset the ids would be equal from the
  // start and the comparison below would prove nothing.
  second.Reset();
  std::wcscpy(second.font, L"10pt Arial");
  second.textColor = 0xFF;
  second.backColor = 0xFFFFFF;
  second.borderStyle = 2;
  second.borderWidth = 1;
  second.cursor = 10;
  second.x = 50;  // position is no part of the class
  // Writing an element registers its style and fills in className. When an equal style is already
  // registered, the second record also takes over the first one's id.
  writer.BeginSpan(nullptr, &first, nullptr, nullptr);
  writer.BeginSpan(nullptr, &second, nullptr, nullptr);
  EXPECT_EQ(second.styleId, first.styleId);
  EXPECT_STREQ(second.className, first.className);
  wchar_t name[64];
  // The class name is the object name with its underscore turned into a hyphen, followed by the
  // style id in upper-case hexadecimal. The id of the STYLE element keeps the underscore.
  swprintf(name, 64, L"emp-x%lX", static_cast<unsigned long>(first.styleId));
  EXPECT_STREQ(first.className, name);
  const std::wstring page = Finished(writer);
  const std::wstring rule = std::wstring(L".") + name +
                            L"{;background-color:#ffffff; width:100%;COLOR:#ff0000;FONT:10pt Arial;"
                            L"FONT-STYLE:normal;FONT-WEIGHT:normal;TEXT-DECORATION:none;TEXT-ALIGN:left;"
                            L"padding:0px;BORDER-STYLE:solid;BORDER-WIDTH:1px;cursor:pointer}\r\n";
  EXPECT_EQ(page, L"<STYLE ID=\"emp_x_stylesheet\" TYPE=\"text/css\">\r\n<!--\r\n" + rule +
                      L"-->\r\n</STYLE>\r\n\r\n<SPAN CLASS=" + name + L"><SPAN CLASS=" + name + L">");
}

TEST(StyleSheetWriter, RuleDeclarations) {
  struct Case {
    const char* name;
    int msie, netscape;
    std::function<void(GVTextStyle&)> set;
    const wchar_t* declarations;
  };
  const std::vector<Case> cases = {
      {"reset style", 1, 0, [](GVTextStyle&) {}, L""},
      {"border none", 1, 0,
       [](GVTextStyle& s) {
         // Border style 0 settles the matter: the width of 3 set below it is not written.
         s.borderStyle = 0;
         s.borderWidth = 3;
       },
       L";BORDER-STYLE:none"},
      {"transparent IE", 1, 0,
       [](GVTextStyle& s) {
         s.transparent = 1;
         s.backColor = 0xFF;
       },
       L";background-color:transparent"},
      {"transparent other", 0, 0, [](GVTextStyle& s) { s.transparent = 1; }, L""},
      {"width given", 1, 0,
       [](GVTextStyle& s) {
         // A background normally brings width:100% with it, as the shared-class test shows. This
         // flag suppresses that and leaves the colour alone.
         s.backColor = 0;
         s.widthGiven = 1;
       },
       L";background-color:#000000"},
      {"overflow x", 1, 0, [](GVTextStyle& s) { s.overflow = 4; }, L";OVERFLOW-X:scroll;OVERFLOW-Y:hidden"},
      {"netscape font", 0, 1,
       [](GVTextStyle& s) {
         // Netscape gets the font as separate size and family declarations, split at the first
         // blank, so the blanks inside "Times New Roman" stay. A text colour of -1 writes no
         // COLOR.
         std::wcscpy(s.font, L"9pt Times New Roman");
         s.textColor = -1;
         s.fontWeight = 700;
         s.italic = 1;
         s.underline = 1;
         s.alignment = 2;
         s.wordBreak = 1;
       },
       L";font-size:9pt;font-family:Times New "
       L"Roman;FONT-STYLE:italic;FONT-WEIGHT:bold;TEXT-DECORATION:underline;TEXT-ALIGN:center;padding:0px;WORD-BREAK:"
       L"break-all"},
      {"rtl dummy font", 1, 0,
       [](GVTextStyle& s) {
         std::wcscpy(s.font, L"DUMMY");
         s.rtl = 1;
         s.strikeout = 1;
         s.textColor = -1;
       },
       L";FONT:DUMMY;FONT-STYLE:normal;FONT-WEIGHT:normal;TEXT-DECORATION:line-through;FONT-SIZE:0;LINE-HEIGHT:0"},
      {"colour without font", 1, 0,
       [](GVTextStyle& s) {
         // The text colour is normally written along with a font. This flag makes it appear
         // although no font is set.
         s.colorWithoutFont = 1;
         s.textColor = 0x2000000;
       },
       L";COLOR:windowtext"},
      {"lowered thick with colour", 1, 0,
       [](GVTextStyle& s) {
         s.borderStyle = 5;
         s.borderWidthKind = 2;
         s.borderColor = 0x00FF00;
       },
       L";BORDER-STYLE:inset;BORDER-WIDTH:thick;BORDER-COLOR:#00ff00"},
      {"raised, shadow, ridge", 1, 0,
       [](GVTextStyle& s) {
         s.borderStyle = 9;
         s.borderWidthKind = 1;
       },
       L";BORDER-STYLE:ridge;BORDER-WIDTH:thin"},
      {"hidden w-resize", 1, 0,
       [](GVTextStyle& s) {
         s.hidden = 1;
         s.cursor = 24;
       },
       L";VISIBILITY:hidden;cursor:w-resize"},
  };
  Compiled report(kReport);
  ASSERT_NE(report.instance, nullptr) << kxsupport::Narrow(report.error);
  for (const Case& c : cases) {
    GVHTML32WithStyleSheet writer(report.instance, L"o", c.msie, c.netscape, 0);
    GVTextStyle style = ResetStyle();
    // A back colour of -1 means none, so a background declaration shows up just in the cases that
    // set a colour or transparency themselves.
    style.backColor = -1;
    c.set(style);
    writer.RegisterStyleClass(&style);
    const std::wstring sheet = Text(writer.StyleSheet());
    // Registering has filled in className. The rule is matched from the class name to the closing
    // brace, so an extra, missing or reordered declaration makes the search fail.
    const std::wstring rule = std::wstring(L".") + style.className + L"{" + c.declarations + L"}\r\n";
    EXPECT_NE(sheet.find(rule), std::wstring::npos) << c.name << "\n" << kxsupport::Narrow(sheet);
  }
  // The desktop look turns a lowered border into a thin solid blue one.
  GVHTML32WithStyleSheet writer(report.instance, L"o", 1, 0, 0);
  writer.controlsAsKxStyle = 1;
  GVTextStyle style = ResetStyle();
  style.borderStyle = 8;
  writer.RegisterStyleClass(&style);
  // The style keeps Reset's back colour here, so just the end of the rule is compared, up to its
  // closing brace.
  EXPECT_NE(Text(writer.StyleSheet()).find(L";BORDER-STYLE:solid;BORDER-WIDTH:1px;BORDER-COLOR:#7a96df}"),
            std::wstring::npos);
}

TEST(StyleSheetWriter, TabIndexAndReadOnly) {
  Compiled report(kInchReport);
  ASSERT_NE(report.instance, nullptr) << kxsupport::Narrow(report.error);
  GVHTML40 writer(report.instance, L"o", 1, 0, 0);
  GVTextStyle style = ResetStyle();
  style.tabIndex = 32766;
  style.x = 1250;
  style.y = 0;
  style.width = 500;
  // Right-to-left measures the position from the right edge, so x=1250 becomes right:1.250in. A y
  // of 0 is a real position and is written as top:0.000in; -1 would leave it out.
  style.rtl = 1;
  writer.TextField(L"t", 0, 0, L"v", nullptr, &style, 1, nullptr, nullptr);
  GVTextStyle other = ResetStyle();
  other.tabIndex = 7;
  // Without absolute placement the style attribute says position:relative. This field is editable,
  // so its tab index 7 stays positive.
  other.absolute = 0;
  writer.TextField(L"u", 0, 0, nullptr, nullptr, &other, 0, nullptr, nullptr);
  const std::wstring body = Text(writer.Body());
  // One READONLY only, the tab index negated, the position in inches from the right.
  EXPECT_EQ(body, std::wstring(L"<INPUT TYPE=\"text\" NAME=\"t\"  VALUE=\"v\" READONLY  CLASS=") + style.className +
                      L" DIR=RTL TABINDEX=-32766 STYLE=\"position:absolute; right:1.250in; top:0.000in; "
                      L"width:0.500in\">"
                      L"<INPUT TYPE=\"text\" NAME=\"u\"  CLASS=" +
                      other.className + L" TABINDEX=7 STYLE=\"position:relative\">");
}

TEST(StyleSheetWriter, Html40KeepsThousandthsForItsLife) {
  Compiled report(kReport);
  ASSERT_NE(report.instance, nullptr) << kxsupport::Narrow(report.error);
  GVInstance* in = report.instance;
  // The constructor changes the instance's resolution, so the old values must be read before the
  // writer exists.
  const int16_t x = in->resolutionX, y = in->resolutionY;
  {
    GVHTML40 writer(in, nullptr, 0, 1, 0);
    EXPECT_EQ(in->resolutionX, 1000);
    EXPECT_EQ(in->screenResolutionY, 1000);
    writer.RestoreResolution();
    EXPECT_EQ(in->resolutionX, x);
    // The writer can switch back to thousandths after restoring. This leaves the changed values in
    // place at the end of the block, so the checks after it show that the destructor restores
    // them. The instance must therefore outlive the writer.
    writer.UseMilliInchResolution();
    GVTextBuffer frame{};
    // The frame goes into the caller's buffer and not into the body. With no object name given,
    // its id falls back to htmlgv, the same name the web arguments use by default.
    writer.CalendarFrame(&frame, nullptr);
    EXPECT_EQ(Text(frame),
              L"<iframe src=\"javascript:false;\" style=\"display:none;position:absolute;width:172px;"
              L"height:182px;z-index:32767;\" id=\"htmlgv_calFrame\" marginheight=\"0\" marginwidth=\"0\" "
              L"noresize frameborder=\"0\" scrolling=\"no\" onblur=\"{this.style.display='none';}\"></iframe>\r\n");
    KcTextBufFree(&frame);
  }
  EXPECT_EQ(in->resolutionX, x);
  EXPECT_EQ(in->resolutionY, y);
}

TEST(StyleSheetWriter, Html40Elements) {
  Compiled report(kReport);
  ASSERT_NE(report.instance, nullptr) << kxsupport::Narrow(report.error);
  struct Case {
    const char* name;
    int netscape, version;
    std::function<void(GVHTML40&)> write;
    const wchar_t* expected;
  };
  // Ids are escaped like any other value. For Netscape 4 the label loses all its attributes and
  // just the bare tag remains. The push button puts its text in TITLE and leaves the BUTTON
  // element empty.
  const std::vector<Case> cases = {
      {"field set and legend", 0, 0,
       [](GVHTML40& w) {
         w.BeginFieldSet(L" A", nullptr, L"f\"1");
         w.BeginLegend(nullptr, nullptr, L"l");
         w.EndLegend();
         w.EndFieldSet();
       },
       L"<FIELDSET ID=\"f&quot;1\" A>\r\n<LEGEND ID=\"l\">\r\n</LEGEND>\r\n</FIELDSET>\r\n"},
      {"label", 0, 0,
       [](GVHTML40& w) {
         w.BeginLabel(L"c", nullptr, nullptr, L"E", L"i");
         w.EndLabel();
       },
       L"<LABEL ID=\"i\" for=\"c\" E></LABEL>"},
      {"label Netscape 4", 1, 4, [](GVHTML40& w) { w.BeginLabel(L"c", nullptr, nullptr, nullptr, L"i"); }, L"<LABEL>"},
      {"push button", 0, 0, [](GVHTML40& w) { w.PushButton(L"b", L"Save <all>", nullptr, L" E", nullptr, nullptr); },
       L"<BUTTON TYPE=\"button\" NAME=\"b\"  TITLE=\"Save &lt;all&gt;\" E></BUTTON>"},
  };
  for (const Case& c : cases) {
    GVHTML40 writer(report.instance, L"o", 0, c.netscape, 0);
    writer.browserVersion = c.version;
    c.write(writer);
    EXPECT_EQ(Text(writer.Body()), c.expected) << c.name;
  }
}

// A hidden cell and a greyed image button keep to one style attribute.
TEST(StyleSheetWriter, Html40WritesOneStyleAttribute) {
  Compiled report(kReport);
  ASSERT_NE(report.instance, nullptr) << kxsupport::Narrow(report.error);
  // Browsers keep the first of two equal attributes and ignore the second, so a separate style
  // attribute for the hidden, greyed or drop-down look would be lost beside the position style.
  const std::vector<std::function<void(GVHTML40&, GVTextStyle&)>> writes = {
      [](GVHTML40& w, GVTextStyle& s) {
        s.hidden = 1;
        w.BeginCell(nullptr, &s, 1, 1, 0, 0);
      },
      [](GVHTML40& w, GVTextStyle& s) {
        s.enabled = 0;
        w.ImageButton(L"i", L"p.gif", nullptr, nullptr, &s, nullptr);
      },
      [](GVHTML40& w, GVTextStyle& s) {
        s.width = 100;
        w.DropDownButton(L"d", nullptr, &s, 1, 1);
      },
  };
  // Entry i belongs to write i, so the two lists must grow together. Each text starts with a
  // semicolon, which shows that it follows other declarations, and the first two end at the
  // closing quote of the attribute.
  const wchar_t* const declarations[] = {L"; visibility:hidden\"", L"; filter:gray\"",
                                         L"; display: table;border:0px;overflow: hidden;background-color:#D1E0FD;\""};
  for (size_t i = 0; i < writes.size(); ++i) {
    GVHTML40 writer(report.instance, L"o", 1, 0, 0);
    writer.browserVersion = 6;
    GVTextStyle style = ResetStyle();
    writes[i](writer, style);
    std::wstring body = Text(writer.Body());
    EXPECT_NE(body.find(declarations[i]), std::wstring::npos) << kxsupport::Narrow(body);
    // The writers mix STYLE= and style=, so the body is lowered before counting. That must come
    // after the search above, whose texts contain upper-case letters.
    for (wchar_t& c : body) c = static_cast<wchar_t>(towlower(c));
    for (size_t tag = body.find(L'<'); tag != std::wstring::npos; tag = body.find(L'<', tag + 1)) {
      const std::wstring element = body.substr(tag, body.find(L'>', tag) - tag);
      // The first and the last match are the same when there is exactly one style attribute. With
      // none, both searches return npos and the check holds as well.
      EXPECT_EQ(element.find(L" style="), element.rfind(L" style=")) << kxsupport::Narrow(element);
    }
  }
}

TEST(StyleSheetWriter, Netscape4GetsLayerRules) {
  Compiled report(kReport);
  ASSERT_NE(report.instance, nullptr) << kxsupport::Narrow(report.error);
  GVHTML40 writer(report.instance, L"o", 0, 1, 0);
  writer.browserVersion = 4;
  GVTextStyle style = ResetStyle();
  // Just x and height are set; y and width stay at -1, so the rule must hold left and height
  // alone.
  style.x = 3;
  style.height = 20;
  writer.BeginDiv(nullptr, &style, L"d");
  const std::wstring body = Text(writer.Body());
  const size_t id = body.find(L" ID=layer");
  ASSERT_NE(id, std::wstring::npos) << kxsupport::Narrow(body);
  // The 4 skips " ID=", so the name runs from "layer" to the end of the tag. This works as long as
  // ID is the last attribute. The name is generated; the "d" passed in is not used.
  const std::wstring layer = body.substr(id + 4, body.find(L'>', id) - id - 4);
  // The position goes into a rule of the style sheet under that id, not into a style attribute on
  // the element.
  EXPECT_NE(Text(writer.StyleSheet()).find(L"#" + layer + L" {position:absolute; left:3px; height:20px}\r\n"),
            std::wstring::npos)
      << kxsupport::Narrow(Text(writer.StyleSheet()));
}

}  // namespace
