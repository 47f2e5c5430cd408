// XHTML pages: the element writer's texts, style keys, colours and lengths, the CSS writer
// and its split, and pages of real reports through the facade, read back with the XML
// service's parser.
#include <windows.h>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "control/edit_table.h"
#include "control/report_ops.h"
#include "core/instance.h"
#include "core/iso_dates.h"
#include "core/module_init.h"
#include "html/regional_formats.h"
#include "html/text_style.h"
#include "control/tests/paint_fixture.h"
#include "core/instance_api.h"
#include "kxsupport/box_answerer.h"
#include "kxsupport/temp.h"
#include "layout/tests/layout_fixture.h"
#include "model/gridvale.h"
#include "model/output_facade.h"
#include "model/settings/settings_records.h"
#include "rowdata/row_edit.h"
#include "rowstore/item_access.h"
#include "xhtml/css_writer.h"
#include "xhtml/template_parser.h"
#include "xhtml/xhtml_gen_args.h"
#include "xhtml/xhtml_renderer.h"
#include "xhtml/xhtml_writer.h"
#include "xhtml/tests/xhtml_page_fixture.h"

namespace {

using layouttest::Parts;
using layouttest::Report;
using xhtmltest::BufferText;
using xhtmltest::Service;
using xhtmltest::TempFolder;

GVTextStyle PlainStyle() {
  GVTextStyle style;
  style.Reset();
  wcscpy(style.font, L"10pt \"Arial\", sans-serif");
  return style;
}

// A page's writer with its style sheet begun and a detail band region of the plain style
// open, its rows written in place or as nodes.
struct BandPage {
  explicit BandPage(bool inPlace) {
    style.styleId = 7;
    writer.SetRowsWrittenInPlace(inPlace);
    opened = writer.CreatePageDocument(nullptr, 1) == 0 && writer.BeginStyleSheet() == 0 &&
             writer.BeginBandDiv(1, nullptr, &style, L"detail", nullptr, 0) == 0;
  }
  Service xml;
  GVTextStyle style = PlainStyle();
  GVXHTML10 writer{nullptr, xml.service.get(), L"o", 0, L"c", 0, 0, 0, nullptr, nullptr};
  bool opened = false;
};

// --- texts, keys, colours and lengths ------------------------------------------------------------

TEST(XHTMLWriter, EscapesTexts) {
  const struct {
    void (*append)(GVTextBuffer*, const wchar_t*);
    const wchar_t* text;
    const wchar_t* expected;
  } cases[] = {
      {GVXHTML10::EscapeMarkup, L"a &amp; b & c <d> \"e\"", L"a &amp; b &amp; c &lt;d&gt; &quot;e&quot;"},
      {GVXHTML10::EscapeMarkup, L"&lt;&gt;&quot;&nbsp;&amp&\r\n", L"&lt;&gt;&quot;&nbsp;&amp;amp&amp;\n"},
      {GVXHTML10::AppendUrlEncoded, L"a b/c\u00E9", L"a%20b%2Fc\u00E9"},
      {GVXHTML10::AppendScriptEscaped, L"</script>'\"\\\r\n\u00E9", L"\\x3C/script>\\'\\\"\\\\\\r\\n\\u00E9"},
      {GVXHTML10::AppendScriptEscaped, L"", L""},
      {GVXHTML10::AppendScriptEscaped, L"plain text ~", L"plain text ~"},
      {GVXHTML10::AppendScriptEscaped, L"\ta\x1F\x7F b<", L"\\u0009a\\u001F\\u007F b\\x3C"},
  };
  for (const auto& c : cases) {
    GVTextBuffer out = {};
    c.append(&out, c.text);
    EXPECT_EQ(BufferText(&out), c.expected) << c.text;
  }
}

TEST(XHTMLWriter, LengthsColoursAndClassNames) {
  Report inches(Parts{L"", L"detail(height=30)\r\n"});
  ASSERT_NE(inches.instance, nullptr) << inches.error;
  GVXHTML10 pixels(inches.instance, nullptr, L"o", 0, L"my_report", 0, 0, 0, nullptr, nullptr);
  EXPECT_EQ(pixels.FormatLength(12), L"12px");  // the fixture's reports are in pixels
  GVXHTML10 thousandths(nullptr, nullptr, L"o", 0, L"c", 1, 0, 0, nullptr, nullptr);
  const struct {
    int32_t value;
    const wchar_t* inches;
    const wchar_t* pixels;
  } lengths[] = {
      {1250, L"1.250in", L"1250px"},
      {5, L"0.005in", L"5px"},
      {0, L"0.000in", L"0px"},
      {999, L"0.999in", L"999px"},
      {1000, L"1.000in", L"1000px"},
      {-5, L"-0.005in", L"-5px"},
      {-12345, L"-12.345in", L"-12345px"},
      {INT32_MIN, L"-2147483.648in", L"-2147483648px"},
      {INT32_MAX, L"2147483.647in", L"2147483647px"},
  };
  for (const auto& length : lengths) {
    EXPECT_EQ(thousandths.FormatLength(length.value), length.inches) << length.value;
    EXPECT_EQ(pixels.FormatLength(length.value), length.pixels) << length.value;
    // Appended after what a text holds, as it is alone.
    std::wstring text = L"left:";
    thousandths.AppendLength(&text, length.value);
    EXPECT_EQ(text, std::wstring(L"left:") + length.inches);
  }
  EXPECT_EQ(GVXHTML10::ResolveColour(0x8000080), 0xFF0000u);
  EXPECT_EQ(GVXHTML10::ResolveColour(0x8000081), 0x0000FFu);
  EXPECT_EQ(thousandths.ColorText(0x0000FF), L"#ff0000");  // red in the low byte
  EXPECT_EQ(thousandths.ColorText(0x4000000), L"buttonface");
  EXPECT_EQ(pixels.ColorText(0x8000080), L"#0000ff");  // resolved for other browsers
  EXPECT_EQ(pixels.MakeClassName(0x1A), L"my-report1A");
}

TEST(XHTMLWriter, StyleKeysTellStylesApart) {
  GVXHTML10 writer(nullptr, nullptr, L"o", 0, L"c", 0, 0, 0, nullptr, nullptr);
  GVTextStyle a = PlainStyle(), b = a;
  b.styleId = a.styleId + 1;
  EXPECT_EQ(writer.MakeStyleKey(&a), writer.MakeStyleKey(&b));
  b.borderColor = 0x123456;
  EXPECT_EQ(writer.MakeStyleKey(&a), writer.MakeStyleKey(&b));
  b.underline = 1;
  EXPECT_NE(writer.MakeStyleKey(&a), writer.MakeStyleKey(&b));
  GVXHTML10 grid(nullptr, nullptr, L"o", 0, L"c", 0, 0, 1, nullptr, nullptr);
  EXPECT_NE(writer.MakeStyleKey(&a), grid.MakeStyleKey(&a));
}

// The CSS text of a page document built with `build`.
std::wstring CssOf(GVXHTML10& writer) {
  std::wstring text;
  GVCSSWriter css(nullptr);
  EXPECT_EQ(css.WriteToText(writer.CssDocument(), &text), 0);
  return text;
}

TEST(XHTMLWriter, EqualStylesShareOneClassRule) {
  Service xml;
  GVXHTML10 writer(nullptr, xml.service.get(), L"o", 0, L"c", 0, 0, 0, nullptr, nullptr);
  ASSERT_EQ(writer.CreatePageDocument(nullptr, 1), 0);
  ASSERT_EQ(writer.BeginStyleSheet(), 0);
  GVTextStyle style = PlainStyle();
  style.x = 1250;
  style.y = 0;
  style.tabIndex = 32766;
  style.readOnly = 1;
  EXPECT_EQ(writer.TextField(L"c_a_0", 0, 0, L"x & y", &style, nullptr, L"title='a b' readonly"), 0);
  style.x = 2000;
  style.tabIndex = -1;
  EXPECT_EQ(writer.BeginDiv(L"c_b_0", nullptr, &style, nullptr, L"c_b_0"), 0);
  EXPECT_EQ(writer.AppendText(L"<&>"), 0);
  EXPECT_EQ(writer.EndDiv(), 0);
  EXPECT_EQ(writer.BeginDiv(L"c_b_0", nullptr, &style, nullptr, nullptr), 0);  // the same class again
  EXPECT_EQ(writer.EndDiv(), 0);
  EXPECT_LT(writer.EndDiv(), 0);  // the root has no parent to climb to
  EXPECT_EQ(writer.LastMessage(), GV_XHTML_MSG_ASCEND);
  const std::wstring css = CssOf(writer);
  EXPECT_EQ(css,
            L".c_a_0,.c_b_0{background-color:transparent;color:#000000;font:10pt \"Arial\", "
            L"sans-serif;font-style:normal;font-weight:normal;"
            L"text-decoration:none;text-align:left;}\n"
            L".c_a_0{position:absolute;left:1.250in;top:0.000in;}\n"
            L".c_b_0{position:absolute;left:2.000in;top:0.000in;}\n"
            L".c_b_0{position:absolute;left:2.000in;top:0.000in;}\n");
  GVTextBuffer page = {};
  ASSERT_EQ(writer.Finish(&page), 0);
  EXPECT_EQ(BufferText(&page),
            L"<div>\r\n  <input type=\"text\" id=\"c_a_0\" name=\"c_a_0\" value=\"x &amp; y\" class=\"c_a_0\" "
            L"tabindex=\"-32766\" readonly=\"readonly\" title=\"a b\"/>\r\n"
            L"  <div class=\"c_b_0\" id=\"c_b_0\">&lt;&amp;&gt;</div>\r\n  <div class=\"c_b_0\"></div>\r\n</div>");
}

// A band region is named by the client's name, the band (and the group of a page sharing
// its parent's styles) and the row, and a named band is marked for the client.
TEST(XHTMLWriter, BandRegionsAreNamedByBandAndRow) {
  Service xml;
  GVXHTML10 writer(nullptr, xml.service.get(), L"o", 0, L"c", 0, 0, 0, nullptr, nullptr);
  ASSERT_EQ(writer.CreatePageDocument(nullptr, 1), 0);
  ASSERT_EQ(writer.BeginStyleSheet(), 0);
  GVXHTML10 child(nullptr, xml.service.get(), L"o", 0, L"k", 0, 0, 0, writer.CssDocument(), writer.ClassTable());
  ASSERT_EQ(child.CreatePageDocument(nullptr, 1), 0);
  for (GVXHTML10* page : {&writer, &child}) {
    GVTextStyle style = PlainStyle();
    EXPECT_EQ(page->BeginBandDiv(12, nullptr, &style, nullptr, L"h", 3), 0);
    EXPECT_EQ(page->EndBandDiv(), 0);
    style = PlainStyle();
    EXPECT_EQ(page->BeginBandDiv(4294967295u, nullptr, &style, L"detail", nullptr, 0), 0);
    EXPECT_EQ(page->EndBandDiv(), 0);
  }
  const std::wstring css = CssOf(writer);
  for (const wchar_t* rule : {L".c_band_12{", L".c_detail_4294967295{", L".k_3_band_12{", L".k_0_detail_4294967295{"})
    EXPECT_NE(css.find(rule), std::wstring::npos) << std::string(rule, rule + wcslen(rule));
  GVTextBuffer page = {}, childPage = {};
  ASSERT_EQ(writer.Finish(&page), 0);
  ASSERT_EQ(child.Finish(&childPage), 0);
  EXPECT_EQ(BufferText(&page),
            L"<div>\r\n  <div class=\"c_band_12\" id=\"h\"></div>\r\n"
            L"  <div class=\"c_detail_4294967295\" __kxband=\"detail\"></div>\r\n</div>");
  EXPECT_EQ(BufferText(&childPage),
            L"<div>\r\n  <div class=\"k_3_band_12\" id=\"h\"></div>\r\n"
            L"  <div class=\"k_0_detail_4294967295\" __kxband=\"detail\"></div>\r\n</div>");
  KcTextBufFree(&page);
  KcTextBufFree(&childPage);
}

// With a user template a band region and a rule are named by the template's prefix and
// are the elements the template shapes: they keep its ids and take its style.
TEST(XHTMLWriter, TemplateNamesRegionsAndRules) {
  Service xml;
  GVXHTMLTemplateParser parser(nullptr, xml.service.get());
  ASSERT_EQ(parser.Load(L"<form name=\"shop_dataForm\"><div id=\"shop_detail_0\" style=\"color: #00ff00\"/>"
                        L"<hr id=\"shop_hr1\" style=\"color: #0000ff\"/></form>"),
            0);
  GVXHTML10 writer(nullptr, xml.service.get(), L"o", 0, L"c", 0, 0, 0, nullptr, nullptr);
  writer.SetTemplateParser(&parser);
  ASSERT_EQ(writer.CreatePageDocument(nullptr, 1), 0);
  ASSERT_EQ(writer.BeginStyleSheet(), 0);
  GVTextStyle style = PlainStyle();
  EXPECT_EQ(writer.BeginBandDiv(0, nullptr, &style, L"detail", nullptr, 0), 0);
  style = PlainStyle();
  EXPECT_EQ(writer.HorizontalRule(&style, 0), 0);
  EXPECT_EQ(writer.EndBandDiv(), 0);
  const std::wstring css = CssOf(writer);
  EXPECT_NE(css.find(L"#shop_detail_0{background-color:transparent;color:#00ff00;"), std::wstring::npos) << css;
  EXPECT_NE(css.find(L"#shop_hr1{background-color:transparent;color:#0000ff;"), std::wstring::npos) << css;
  GVTextBuffer page = {};
  ASSERT_EQ(writer.Finish(&page), 0);
  EXPECT_EQ(BufferText(&page),
            L"<div>\r\n  <div id=\"shop_detail_0\" __kxband=\"detail\">\r\n    <hr id=\"shop_hr1\" "
            L"style=\"margin:0\"/>\r\n  </div>\r\n</div>");
  KcTextBufFree(&page);
}

// Form buttons, tables, rows and cells carry the attributes they are given, and no more.
TEST(XHTMLWriter, FormButtonsAndTables) {
  Service xml;
  GVXHTML10 writer(nullptr, xml.service.get(), L"o", 1, L"c", 0, 0, 0, nullptr, nullptr);
  ASSERT_EQ(writer.CreatePageDocument(nullptr, 1), 0);
  EXPECT_EQ(writer.ResetButton(L"c_r", L"Clear", L"accesskey='c'", nullptr), 0);
  EXPECT_EQ(writer.SubmitButton(nullptr, nullptr, nullptr, nullptr), 0);
  struct Border {
    int flag;
    int32_t value;
    const wchar_t* written;  // null: none
  };
  const Border borders[] = {{0, -1, nullptr},  {0, 0, L"0"},       {0, 2, L"2"},
                            {1, 0, L"border"}, {1, -1, L"border"}, {1, 3, L"3"}};
  std::wstring expected =
      L"<div>\r\n  <input type=\"reset\" id=\"c_r\" name=\"c_r\" value=\"Clear\" accesskey=\"c\"/>\r\n"
      L"  <input type=\"submit\" name=\"\" value=\"\"/>\r\n";
  for (const Border& border : borders) {
    EXPECT_EQ(writer.BeginTable(border.flag, nullptr, border.value, -1, -1, -1, nullptr), 0);
    EXPECT_EQ(writer.EndTable(), 0);
    expected += border.written ? L"  <table border=\"" + std::wstring(border.written) + L"\"></table>\r\n"
                               : std::wstring(L"  <table></table>\r\n");
  }
  EXPECT_EQ(writer.BeginTable(0, nullptr, -1, 0, 4, 300, L"t"), 0);
  EXPECT_EQ(writer.BeginRow(L"r0", nullptr, L"valign='top'"), 0);
  EXPECT_EQ(writer.BeginHeaderCell(L"abbr='n'", nullptr, 2, 1, 0), 0);
  EXPECT_EQ(writer.AppendText(L"N"), 0);
  EXPECT_EQ(writer.EndHeaderCell(), 0);
  EXPECT_EQ(writer.BeginCell(nullptr, nullptr, 1, 3, 1, 50), 0);
  EXPECT_EQ(writer.AppendText(L"a & b"), 0);
  EXPECT_EQ(writer.EndCell(), 0);
  EXPECT_EQ(writer.EndRow(), 0);
  EXPECT_EQ(writer.EndTable(), 0);
  expected +=
      L"  <table id=\"t\" cellspacing=\"0\" cellpadding=\"4\" width=\"300\">\r\n"
      L"    <tr id=\"r0\" valign=\"top\">\r\n"
      L"      <th colspan=\"2\" abbr=\"n\">N</th>\r\n"
      L"      <td nowrap=\"nowrap\" rowspan=\"3\" width=\"50%\">a &amp; b</td>\r\n"
      L"    </tr>\r\n  </table>\r\n</div>";
  GVTextBuffer page = {};
  ASSERT_EQ(writer.Finish(&page), 0);
  EXPECT_EQ(BufferText(&page), expected);
  KcTextBufFree(&page);
}

// A text input's events set from their layout with a row's texts in its holes are the
// attributes the text with those texts in place gives, as nodes and as a region's markup;
// a text the layout cannot take is refused, and a row's text that would end its value early
// does not fit.
TEST(XHTMLWriter, EventLayoutsSetTheAttributesOfTheirText) {
  // Each '$' is a hole: the layout is parsed with `kept` in the holes and used with `row`.
  auto fill = [](std::wstring text, const std::vector<std::wstring>& holes,
                 std::vector<std::pair<size_t, size_t>>* places) {
    for (const std::wstring& hole : holes) {
      const size_t at = text.find(L'$');
      text.replace(at, 1, hole);
      if (places) places->emplace_back(at, hole.size());
    }
    return text;
  };
  struct Case {
    const char* what;
    const wchar_t* text;
    std::vector<std::wstring> kept, row;
  };
  const Case cases[] = {
      {"quoted values",
       L" onFocus=\"{f($,$,this);$}\" ONCLICK='g(\"$\")' onBlur=\"{h($)}\"",
       {L"1", L"22", L"", L"x", L"a"},
       {L"10345", L"7", L"s('q')", L"he said \"hi\"", L"a<b & c>d"}},
      {"literal attributes around them", L"Checked size = 3 onkeypress=\"k($);\" tail=''", {L"0"}, {L"\u00e9"}},
      {"no holes", L"onChange=\"{this.bChanged = true;}\"", {}, {}},
      // Texts of plain characters go in as they stand; a name the input has already, or
      // one given twice, keeps its first place.
      {"plain row texts",
       L" onFocus=\"{f($,$,this);$}\" ONCLICK='g(\"$\")' onBlur=\"{h($)}\"",
       {L"1", L"22", L"", L"x", L"a"},
       {L"10345", L"7", L"s('q')", L"", L"b(1, 2)"}},
      {"names set already", L"value=\"$\" onclick=\"a($)\" ONCLICK=\"b($)\"", {L"1", L"2", L"3"}, {L"4", L"5", L"6"}},
  };
  // The input's own attributes in front of the events: few, every one (a value to escape,
  // a direction, a tab index, read-only), or no id and no value.
  struct Input {
    const wchar_t* name;
    int32_t size, maxLength;
    const wchar_t* value;
    bool styled, rtl, readOnly;
    int32_t tabIndex;
  };
  const Input inputs[] = {{L"in", 0, 0, L"v", false, false, false, -1},
                          {L"in", 5, 9, L"a<b & \"c\"", true, true, true, 32765},
                          {L"", 3, 0, nullptr, true, false, false, 20}};
  for (bool inPlace : {false, true}) {
    for (const Input& input : inputs)
      for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.what) + (inPlace ? " as markup" : " as nodes") + " input " +
                     std::to_string(&input - inputs));
        std::vector<std::pair<size_t, size_t>> places;
        GVXHTMLAttributeLayout layout;
        const std::wstring kept = fill(c.text, c.kept, &places);
        ASSERT_TRUE(layout.Parse(kept, places.data(), places.size()));
        ASSERT_EQ(layout.HoleCount(), c.row.size());
        std::vector<std::wstring_view> holes(c.row.begin(), c.row.end());
        for (size_t i = 0; i < holes.size(); ++i) EXPECT_TRUE(layout.Fits(i, holes[i]));
        const std::wstring text = fill(c.text, c.row, nullptr);
        std::wstring pages[2];
        for (int laid = 0; laid < 2; ++laid) {
          BandPage band(inPlace);
          ASSERT_TRUE(band.opened);
          GVXHTML10& writer = band.writer;
          GVTextStyle own = PlainStyle();
          own.rtl = input.rtl;
          own.readOnly = input.readOnly;
          own.tabIndex = input.tabIndex;
          own.styleId = band.style.styleId;  // the class of an input without a name
          GVTextStyle* given = input.styled ? &own : nullptr;
          EXPECT_EQ(laid ? writer.TextField(input.name, input.size, input.maxLength, input.value, given, layout,
                                            holes.data(), L" __kxband=\"detail\"")
                         : writer.TextField(input.name, input.size, input.maxLength, input.value, given,
                                            (text + L" __kxband=\"detail\"").c_str(), nullptr),
                    0);
          EXPECT_EQ(writer.EndBandDiv(), 0);
          GVTextBuffer page = {};
          ASSERT_EQ(writer.Finish(&page), 0);
          pages[laid] = BufferText(&page);
        }
        EXPECT_NE(pages[0].find(L"<input type=\"text\""), std::wstring::npos) << pages[0];
        if (&input == &inputs[1]) {
          for (const wchar_t* attribute :
               {L"maxlength=\"9\"", L"dir=\"rtl\" class=\"in\"", L"tabindex=\"-32765\" readonly=\"readonly\""})
            EXPECT_NE(pages[0].find(attribute), std::wstring::npos) << pages[0];
          if (c.row.empty()) {
            EXPECT_NE(pages[0].find(L"value=\"a&lt;b &amp; &quot;c&quot;\""), std::wstring::npos);
          }
        }
        EXPECT_EQ(pages[1], pages[0]);
      }
  }
  // A value no XML page can hold fails the page's write as its text does.
  {
    std::vector<std::pair<size_t, size_t>> places;
    GVXHTMLAttributeLayout layout;
    const std::wstring kept = fill(L"onfocus=\"f($)\"", {L"1"}, &places);
    ASSERT_TRUE(layout.Parse(kept, places.data(), places.size()));
    const std::wstring_view bad = L"\x01";
    BandPage band(true);
    ASSERT_TRUE(band.opened);
    GVXHTML10& writer = band.writer;
    writer.TextField(L"in", 0, 0, L"v", nullptr, layout, &bad, nullptr);
    writer.EndBandDiv();
    GVTextBuffer page = {};
    EXPECT_LT(writer.Finish(&page), 0);
    KcTextBufFree(&page);
  }
  // Holes the layout cannot take: in an unquoted value, in a name, across a value's end;
  // and texts more attributes after them would join.
  const struct {
    const char* what;
    const wchar_t* text;
    std::vector<std::wstring> kept;
  } refused[] = {
      {"an unquoted value", L"a=$ b=\"1\"", {L"x"}},
      {"a name", L"on$=\"1\"", {L"x"}},
      {"a value's end", L"a=\"$\"", {L"1\" b=\"2"}},
      {"between attributes", L"a=\"1\" $ b=\"2\"", {L""}},
      {"an unclosed value", L"a=\"$", {L"1"}},
      {"a name without a value last", L"a=\"$\" b", {L"1"}},
      {"a value without a name last", L"a=\"$\" ='2'", {L"1"}},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.what);
    std::vector<std::pair<size_t, size_t>> places;
    GVXHTMLAttributeLayout layout;
    const std::wstring kept = fill(c.text, c.kept, &places);
    EXPECT_FALSE(layout.Parse(kept, places.data(), places.size()));
    EXPECT_FALSE(layout.Valid());
  }
  std::vector<std::pair<size_t, size_t>> places;
  GVXHTMLAttributeLayout layout;
  const std::wstring kept = fill(L"a=\"$\" b='$'", {L"1", L"2"}, &places);
  ASSERT_TRUE(layout.Parse(kept, places.data(), places.size()));
  EXPECT_FALSE(layout.Fits(0, L"say \"hi\""));
  EXPECT_TRUE(layout.Fits(0, L"it's"));
  EXPECT_FALSE(layout.Fits(1, L"it's"));
}

// An element's position rule has each declaration its style asks for, in its order:
// right for right-to-left, widths in percent, negative lengths, a stacking order.
TEST(XHTMLWriter, PositionRulesHaveEveryDeclaration) {
  const struct {
    int rtl, absolute, x, y, width, percent, height, z;
    const wchar_t* rule;
  } cases[] = {
      {0, 1, 1000, 0, -1, 0, -1, 0, L"{position:absolute;left:1.000in;top:0.000in;}"},
      {1, 1, 250, -5, 50, 1, 20, 0, L"{position:absolute;right:0.250in;top:-0.005in;width:50%;height:0.020in;}"},
      {0, 0, -1, -1, 1500, 0, -1, -3, L"{position:relative;width:1.500in;z-index:-3;}"},
      {0, 1, -12345, 7, -1, 0, 0, 12, L"{position:absolute;left:-12.345in;top:0.007in;height:0.000in;z-index:12;}"},
  };
  Service xml;
  GVXHTML10 writer(nullptr, xml.service.get(), L"o", 0, L"c", 0, 0, 0, nullptr, nullptr);
  ASSERT_EQ(writer.CreatePageDocument(nullptr, 1), 0);
  ASSERT_EQ(writer.BeginStyleSheet(), 0);
  int n = 0;
  for (const auto& c : cases) {
    GVTextStyle style = PlainStyle();
    style.rtl = c.rtl;
    style.absolute = c.absolute;
    style.x = c.x;
    style.y = c.y;
    style.width = c.width;
    style.widthInPercent = c.percent;
    style.height = c.height;
    style.zIndex = c.z;
    const std::wstring name = L"c_p_" + std::to_wstring(n++);
    EXPECT_EQ(writer.TextField(name.c_str(), 0, 0, L"v", &style, nullptr, nullptr), 0);
  }
  const std::wstring css = CssOf(writer);
  n = 0;
  for (const auto& c : cases) {
    const std::wstring rule = L".c_p_" + std::to_wstring(n++) + c.rule + L"\n";
    EXPECT_NE(css.find(rule), std::wstring::npos) << std::string(rule.begin(), rule.end());
  }
}

// A grid-like page's vertical grid lines: each an empty div of its own class, every class a
// selector of the one grid-line rule (written only once it has one), which takes the
// height; each line stands a pixel (0.020in) left of its control from the region's top. A
// page sharing its parent's styles names its lines by its group and gives them their
// height in a rule of their own; a tree grid's lines wait aside until they are appended.
TEST(XHTMLWriter, GridLinesAreSelectorsOfTheGridLineRule) {
  Report pixelReport(Parts{L"", L"detail(height=30)\r\n"});
  ASSERT_NE(pixelReport.instance, nullptr) << pixelReport.error;
  const struct {
    GVInstance* instance;
    int32_t x1, x2;
    const wchar_t *ruleHeight, *left1, *left2, *childHeight;
  } cases[] = {
      {nullptr, 1000, 10, L"height:0.970in;}", L"left:0.980in;", L"left:0.010in;", L".k_3_vr1_0{height:0.470in;}"},
      {pixelReport.instance, 100, 0, L"height:999px;}", L"left:99px;", L"left:0px;", L".k_3_vr1_0{height:499px;}"},
  };
  for (const auto& c : cases) {
    Service xml;
    GVXHTML10 writer(c.instance, xml.service.get(), L"o", 0, L"c", 0, 0, 1, nullptr, nullptr);
    ASSERT_EQ(writer.CreatePageDocument(nullptr, 1), 0);
    ASSERT_EQ(writer.BeginStyleSheet(), 0);
    EXPECT_EQ(CssOf(writer), L"");  // the grid-line rule has no selector yet
    EXPECT_EQ(writer.DeferredFragment(), nullptr);
    EXPECT_EQ(writer.AppendDeferredFragment(), E_FAIL);
    GVTextStyle style = PlainStyle();
    style.x = c.x1;
    style.y = 5;
    style.width = 300;
    style.height = 200;
    EXPECT_EQ(writer.BeginVerticalRule(1, &style, 0), 0);
    EXPECT_EQ(style.width, -1);
    style.x = c.x2;
    EXPECT_EQ(writer.BeginVerticalRule(2, &style, 0), 0);
    EXPECT_EQ(writer.BeginVerticalRule(3, nullptr, 0), 0);  // no position rule
    EXPECT_EQ(writer.RulesWithoutHeight(), 3u);
    // A nested page sharing the styles, in the group of row 3.
    GVXHTML10 child(c.instance, xml.service.get(), L"o", 0, L"k", 0, 0, 1, writer.StyleDocument(), writer.ClassTable());
    ASSERT_EQ(child.CreatePageDocument(nullptr, 1), 0);
    ASSERT_EQ(child.BeginStyleSheet(), 0);
    style.x = c.x1;
    EXPECT_EQ(child.BeginVerticalRule(1, &style, 3), 0);
    EXPECT_EQ(child.VerticalRuleStyle(500, 1, 3), 0);
    EXPECT_EQ(writer.VerticalRuleStyle(1000, 3, 0), 0);
    EXPECT_EQ(writer.RulesWithoutHeight(), 0u);
    const std::wstring css = CssOf(writer);
    const std::wstring lineRule =
        L".c_vr1_0,.c_vr2_0,.c_vr3_0,.k_3_vr1_0{background-color:transparent;"
        L"border-style:groove;border-width:1px;width:1px;" +
        std::wstring(c.ruleHeight) + L"\n";
    EXPECT_EQ(css.rfind(lineRule, 0), 0u) << std::string(css.begin(), css.end());
    for (const std::wstring& rule :
         {L".c_vr1_0{position:absolute;" + std::wstring(c.left1) + L"top:",
          L".c_vr2_0{position:absolute;" + std::wstring(c.left2) + L"top:",
          L".k_3_vr1_0{position:absolute;" + std::wstring(c.left1) + L"top:", std::wstring(c.childHeight)})
      EXPECT_NE(css.find(rule), std::wstring::npos) << std::string(rule.begin(), rule.end());
    EXPECT_EQ(css.find(L".c_vr3_0{"), std::wstring::npos);
    GVTextBuffer page = {}, childPage = {};
    ASSERT_EQ(writer.Finish(&page), 0);
    EXPECT_EQ(BufferText(&page),
              L"<div>\r\n  <div class=\"c_vr1_0\"></div>\r\n  <div class=\"c_vr2_0\"></div>\r\n"
              L"  <div class=\"c_vr3_0\"></div>\r\n</div>");
    ASSERT_EQ(child.Finish(&childPage), 0);
    EXPECT_EQ(BufferText(&childPage), L"<div>\r\n  <div class=\"k_3_vr1_0\"></div>\r\n</div>");
  }
  // A tree grid's lines follow what the page holds when they are appended.
  Report tree(
      L"release 17;\r\ngridvale(units=1 processing=9)\r\ndetail(height=20)\r\n"
      L"table(column=(type=char(20) name=g dbname=\"g\") retrieve=\"select g from t\")\r\n");
  ASSERT_NE(tree.instance, nullptr) << tree.error;
  Service xml;
  GVXHTML10 writer(tree.instance, xml.service.get(), L"o", 0, L"c", 0, 0, 1, nullptr, nullptr);
  ASSERT_EQ(writer.CreatePageDocument(nullptr, 1), 0);
  ASSERT_EQ(writer.BeginStyleSheet(), 0);
  ASSERT_NE(writer.DeferredFragment(), nullptr);
  GVTextStyle style = PlainStyle();
  EXPECT_EQ(writer.BeginDiv(nullptr, nullptr, nullptr, nullptr, L"band"), 0);
  EXPECT_EQ(writer.BeginVerticalRule(1, &style, 0), 0);
  EXPECT_EQ(writer.EndDiv(), 0);
  EXPECT_EQ(writer.AppendText(L"rows"), 0);
  EXPECT_EQ(writer.AppendDeferredFragment(), 0);
  GVTextBuffer page = {};
  ASSERT_EQ(writer.Finish(&page), 0);
  EXPECT_EQ(BufferText(&page), L"<div><div id=\"band\"></div>rows<div class=\"c_vr1_0\"></div></div>");
}

// Position rules and the selectors of a page's own class rules wait as text until the
// style document is handed out: formatted from there or made nodes, the rules are the same
// and in the order they were made, a new class rule after the position rules before it,
// and selectors added after the document was handed out follow the ones made nodes.
TEST(XHTMLWriter, WaitingPositionRulesKeepTheirOrder) {
  Service xml;
  GVXHTML10 writer(nullptr, xml.service.get(), L"o", 0, L"c", 0, 0, 0, nullptr, nullptr);
  ASSERT_EQ(writer.CreatePageDocument(nullptr, 1), 0);
  ASSERT_EQ(writer.BeginStyleSheet(), 0);
  GVTextStyle plain = PlainStyle(), bold = PlainStyle();
  bold.styleId = plain.styleId + 1;
  bold.underline = 1;
  plain.x = 1000;
  plain.y = 0;
  bold.x = 3000;
  bold.y = 500;
  bold.zIndex = 2;
  EXPECT_EQ(writer.TextField(L"c_a_0", 0, 0, L"1", &plain, nullptr, nullptr), 0);
  EXPECT_EQ(writer.TextField(L"c_b_0", 0, 0, L"2", &bold, nullptr, nullptr), 0);
  plain.x = 2000;
  EXPECT_EQ(writer.TextField(L"c_a_1", 0, 0, L"3", &plain, nullptr, nullptr), 0);
  EXPECT_EQ(writer.TextField(L"c_a_2", 0, 0, L"4", &plain, nullptr, nullptr), 0);
  EXPECT_EQ(writer.TextField(L"c_a_1", 0, 0, L"5", &plain, nullptr, nullptr), 0);  // a selector the rule has
  GVCSSWriter css(nullptr);
  // The rules as the page writes them, from the document and the waiting texts.
  auto waitingText = [&] {
    std::wstring text;
    EXPECT_EQ(css.WriteToText(writer.StyleDocument(), &text, &writer.PendingRules(), &writer.WaitingSelectors()), 0);
    return text;
  };
  auto selectorsOf = [](const std::wstring& rules) {
    std::vector<std::wstring> selectors;
    for (size_t at = 0; at < rules.size();) {
      const size_t end = rules.find(L'\n', at);
      selectors.push_back(rules.substr(at, rules.find(L'{', at) - at));
      at = end + 1;
    }
    return selectors;
  };
  const std::wstring waiting = waitingText();
  EXPECT_FALSE(writer.PendingRules().empty());
  EXPECT_FALSE(writer.WaitingSelectors().empty());
  const std::wstring made = CssOf(writer);  // the rules as nodes
  EXPECT_TRUE(writer.PendingRules().empty());
  EXPECT_TRUE(writer.WaitingSelectors().empty());
  EXPECT_EQ(waiting, made);
  EXPECT_EQ(selectorsOf(made), (std::vector<std::wstring>{L".c_a_0,.c_a_1,.c_a_2", L".c_a_0", L".c_b_0", L".c_b_0",
                                                          L".c_a_1", L".c_a_2", L".c_a_1"}));
  EXPECT_NE(made.find(L".c_b_0{position:absolute;left:3.000in;top:0.500in;z-index:2;}\n"), std::wstring::npos);
  // After the document was handed out.
  EXPECT_EQ(writer.TextField(L"c_a_3", 0, 0, L"6", &plain, nullptr, nullptr), 0);
  EXPECT_EQ(writer.TextField(L"c_b_1", 0, 0, L"7", &bold, nullptr, nullptr), 0);
  const std::wstring later = waitingText();
  EXPECT_EQ(later, CssOf(writer));
  const std::vector<std::wstring> laterSelectors = selectorsOf(later);
  ASSERT_EQ(laterSelectors.size(), 9u);
  EXPECT_EQ(laterSelectors[0], L".c_a_0,.c_a_1,.c_a_2,.c_a_3");
  EXPECT_EQ(laterSelectors[2], L".c_b_0,.c_b_1");
}

TEST(XHTMLWriter, BordersCursorsAndTheDummyFont) {
  Service xml;
  GVXHTML10 grid(nullptr, xml.service.get(), L"o", 0, L"c", 1, 0, 1, nullptr, nullptr);
  ASSERT_EQ(grid.CreatePageDocument(nullptr, 1), 0);
  ASSERT_EQ(grid.BeginStyleSheet(), 0);
  GVTextStyle raised = PlainStyle();
  raised.borderStyle = 6;
  raised.borderWidth = 2;
  raised.alignment = 1;
  raised.rtl = 1;
  raised.cursor = 5;
  raised.noCss = 0;
  EXPECT_EQ(grid.BeginDiv(L"r", nullptr, &raised, nullptr, nullptr), 0);
  GVTextStyle dummy;
  dummy.Reset();
  wcscpy(dummy.font, L"DUMMY");
  dummy.borderStyle = 10;
  EXPECT_EQ(grid.BeginDiv(L"d", nullptr, &dummy, nullptr, nullptr), 0);
  EXPECT_EQ(CssOf(grid),
            L".r{background-color:transparent;color:#000000;font:10pt \"Arial\", "
            L"sans-serif;font-style:normal;font-weight:normal;text-decoration:none;"
            L"text-align:left;border-width:2px;cursor:hand;}\n"
            L".r{position:absolute;}\n"
            L".d{background-color:transparent;color:#000000;font:DUMMY;font-style:normal;font-weight:normal;text-"
            L"decoration:none;text-align:left;"
            L"font-size:0;line-height:0;}\n"
            L".d{position:absolute;}\n");
}

// A page's style elements made as the rules' text comes are the ones made of the whole
// text: pieces cut after a line, and one line (a class rule's 16,000 selectors) longer
// than a piece cut where the piece is full.
TEST(CSSWriter, StyleElementsMadeAsTheRulesComeAreTheWholeTextsOnes) {
  Service xml;
  std::wstring whole;
  for (const size_t chunk : {size_t(0), size_t(150001), size_t(400000), size_t(1) << 30}) {
    SCOPED_TRACE(testing::Message() << "chunk " << chunk);
    GVXHTML10 writer(nullptr, xml.service.get(), L"o", 0, L"c", 0, 0, 0, nullptr, nullptr);
    ASSERT_EQ(writer.CreatePageDocument(nullptr, 1), 0);
    ASSERT_EQ(writer.BeginStyleSheet(), 0);
    GVTextStyle style = PlainStyle();
    for (int i = 0; i < 16000; ++i) {
      style.x = i % 7;
      ASSERT_EQ(writer.TextField((L"control_" + std::to_wstring(i)).c_str(), 0, 0, L"v", &style, nullptr, nullptr), 0);
    }
    GVCSSWriter css(nullptr);
    if (chunk == 0) {
      std::wstring text;
      ASSERT_EQ(css.WriteToText(writer.StyleDocument(), &text, &writer.PendingRules(), &writer.WaitingSelectors()), 0);
      ASSERT_EQ(writer.StyleElement(text.c_str(), L"o_stylesheet", 0), 0);
    } else {
      writer.BeginStyleText(L"o_stylesheet");
      const GVCSSTextTaker take = [&](std::wstring* text, bool end) { return writer.StyleText(text, end); };
      ASSERT_EQ(
          css.WriteInParts(writer.StyleDocument(), chunk, take, &writer.PendingRules(), &writer.WaitingSelectors()), 0);
    }
    GVTextBuffer page = {};
    ASSERT_EQ(writer.Finish(&page), 0);
    const std::wstring text = BufferText(&page);
    if (chunk == 0) {
      whole = text;
      size_t styles = 0;
      for (size_t at = 0; (at = text.find(L"<style ", at)) != std::wstring::npos; ++at) ++styles;
      EXPECT_GT(styles, 5u);
      EXPECT_EQ(text.find(L"<style id=\"o_stylesheet\" type=\"text/css\">/*<![CDATA[*/]]>&#xD;<![CDATA[\n.control_0,"),
                text.find(L"<style "));
    } else {
      EXPECT_EQ(text, whole);
    }
  }
}

// A page's style sheet of `rules` rules, one a control.
::testing::AssertionResult AddRules(GVXHTML10& writer, int rules) {
  if (writer.CreatePageDocument(nullptr, 1) != 0 || writer.BeginStyleSheet() != 0)
    return ::testing::AssertionFailure() << "no style sheet";
  GVTextStyle style = PlainStyle();
  for (int i = 0; i < rules; ++i) {
    style.x = i;
    writer.BeginDiv((L"control_with_a_long_name_" + std::to_wstring(i)).c_str(), nullptr, &style, nullptr, nullptr);
    writer.EndDiv();
  }
  return ::testing::AssertionSuccess();
}

// A style sheet's text as its files hold it: ASCII, CR LF line ends.
std::string SheetBytes(const std::wstring& text) {
  std::string bytes;
  for (wchar_t c : text) bytes += c == L'\n' ? std::string("\r\n") : std::string(1, static_cast<char>(c));
  return bytes;
}

// The files are written over: a small sheet after a large one leaves only its own bytes.
TEST(CSSWriter, SplitsALargeStyleSheetAfterALine) {
  Service xml;
  TempFolder folder(L"split");
  const std::wstring first = folder.Path() + L"\\a.css", second = folder.Path() + L"\\a2.css";
  for (const int rules : {10, 4000, 10}) {
    GVXHTML10 writer(nullptr, xml.service.get(), L"o", 0, L"c", 0, 0, 0, nullptr, nullptr);
    ASSERT_TRUE(AddRules(writer, rules));
    std::wstring text;
    GVCSSWriter css(nullptr);
    ASSERT_EQ(css.WriteToText(writer.CssDocument(), &text), 0);
    int used = -1;
    ASSERT_EQ(css.WriteToFiles(writer.CssDocument(), first.c_str(), second.c_str(), &used), 0);
    const std::string one = kxsupport::ReadFileBytes(first);
    const std::string two = used == 1 ? kxsupport::ReadFileBytes(second) : std::string();
    const std::string whole = SheetBytes(text);
    EXPECT_EQ(one + two, whole);
    EXPECT_EQ(used, whole.size() > GV_CSS_SPLIT_SIZE ? 1 : 0) << whole.size();
    if (used) {
      EXPECT_EQ(one.back(), '\n');
      EXPECT_GE(one.size(), whole.size() / 3);
    }
  }
}

// A large style sheet whose second file cannot be written stays whole in the first; a
// first file that cannot be written leaves the second untouched.
TEST(CSSWriter, KeepsALargeStyleSheetWholeWhenItsSecondFileFails) {
  Service xml;
  TempFolder folder(L"split_fails");
  const std::wstring first = folder.Path() + L"\\a.css", second = folder.Path() + L"\\a2.css";
  GVXHTML10 writer(nullptr, xml.service.get(), L"o", 0, L"c", 0, 0, 0, nullptr, nullptr);
  ASSERT_TRUE(AddRules(writer, 4000));
  std::wstring text;
  GVCSSWriter css(nullptr);
  ASSERT_EQ(css.WriteToText(writer.CssDocument(), &text), 0);
  const std::string whole = SheetBytes(text);
  ASSERT_GT(whole.size(), GV_CSS_SPLIT_SIZE);
  int used = -1;
  const std::wstring unwritable = folder.Path() + L"\\no\\such\\folder\\a2.css";
  EXPECT_LT(css.WriteToFiles(writer.CssDocument(), first.c_str(), unwritable.c_str(), &used), 0);
  EXPECT_EQ(css.ErrorCode(), GV_XHTML_MSG_CSS_OPEN);
  EXPECT_EQ(used, 0);
  EXPECT_EQ(kxsupport::ReadFileBytes(first), whole);
  used = -1;
  const std::wstring badFirst = folder.Path() + L"\\no\\such\\folder\\a.css";
  EXPECT_LT(css.WriteToFiles(writer.CssDocument(), badFirst.c_str(), second.c_str(), &used), 0);
  EXPECT_EQ(css.ErrorCode(), GV_XHTML_MSG_CSS_OPEN);
  EXPECT_EQ(used, 0);
  EXPECT_EQ(GetFileAttributesW(second.c_str()), INVALID_FILE_ATTRIBUTES);
}

// The records of waiting rules in a literal, its zeros included.
template <size_t N>
std::wstring Records(const wchar_t (&text)[N]) {
  return std::wstring(text, N - 1);
}

// Waiting rules as lines, in a file's bytes and in a page's text: ASCII runs as they are,
// other characters as six-digit CSS escapes, a surrogate pair as its one code point; a
// record cut short ends with empty parts.
TEST(CSSWriter, FormatsWaitingRulesAsAsciiLines) {
  const struct {
    std::wstring rules;
    std::string text;
  } cases[] = {
      {Records(L"\x01#a\0left\0"
               L"1px\0"),
       "#a{left:1px;}\r\n"},
      {Records(L"\x02.caf\u00E9\0font-family\0\u00C5ngstr\u00F6m x\0top\0"
               L"0\0"),
       ".caf\\0000E9{font-family:\\0000C5ngstr\\0000F6m x;top:0;}\r\n"},
      {Records(L"\x00#e\0\x01#s\U0001F600\0content\0\U0001F600\u4E2Dz\0"),
       "#e{}\r\n#s\\01F600{content:\\01F600\\004E2Dz;}\r\n"},
      {Records(L"\x01#h\xD800\0x\0\xDC00y\xD800\0"), "#h\\00D800{x:\\00DC00y\\00D800;}\r\n"},
      {Records(L"\x02#t\0a\0"), "#t{a:;:;}\r\n"},
      // Rules of many groups of eight units, a zero on a group's edge, an ASCII rule
      // before another's escape in its last group, and a name longer than a rule's room.
      {Records(L"\x03.a_long_selector\0position\0absolute\0left\0"
               L"1.250in\0top\0"
               L"0.125in\0\x01.abcdef\0left\0"
               L"1px\0"),
       ".a_long_selector{position:absolute;left:1.250in;top:0.125in;}\r\n.abcdef{left:1px;}\r\n"},
      {Records(L"\x00.abcdefg\0\x00.caf\u00E9\0"), ".abcdefg{}\r\n.caf\\0000E9{}\r\n"},
      {Records(L"\x01.") + std::wstring(300, L'n') + Records(L"\0a\0b\0"), "." + std::string(300, 'n') + "{a:b;}\r\n"},
  };
  Service xml;
  GVXHTML10 writer(nullptr, xml.service.get(), L"o", 0, L"c", 0, 0, 0, nullptr, nullptr);
  ASSERT_EQ(writer.CreatePageDocument(nullptr, 1), 0);
  ASSERT_EQ(writer.BeginStyleSheet(), 0);
  GVCSSWriter css(nullptr);
  for (const auto& c : cases) {
    std::string out = "before\r\n";
    GVCSSWriter::FormatPendingRules(c.rules, "\r\n", &out);
    EXPECT_EQ(out, "before\r\n" + c.text);
    std::wstring text, want;
    ASSERT_EQ(css.WriteToText(writer.StyleDocument(), &text, &c.rules, nullptr), 0);
    for (char unit : c.text)
      if (unit != '\r') want += static_cast<wchar_t>(unit);
    EXPECT_EQ(text, want);
  }
}

TEST(CSSWriter, FailsCleanly) {
  GVCSSWriter css(nullptr);
  std::wstring text = L"kept";
  EXPECT_LT(css.WriteToText(nullptr, &text), 0);
  EXPECT_EQ(text, L"kept");
  EXPECT_EQ(css.ErrorCode(), GV_XHTML_MSG_CSS_FORMAT);
  Service xml;
  GVXHTML10 writer(nullptr, xml.service.get(), L"o", 0, L"c", 0, 0, 0, nullptr, nullptr);
  ASSERT_EQ(writer.CreatePageDocument(nullptr, 1), 0);
  ASSERT_EQ(writer.BeginStyleSheet(), 0);
  int used = 1;
  EXPECT_LT(css.WriteToFiles(writer.CssDocument(), L"Z:\\no\\such\\folder\\x.css", nullptr, &used), 0);
  EXPECT_EQ(css.ErrorCode(), GV_XHTML_MSG_CSS_OPEN);
  EXPECT_EQ(used, 0);
}

// --- pages of reports --------------------------------------------------------------------------

// The report's plain XHTML page through the facade.
std::wstring PageOf(GVInstance* instance) {
  wchar_t* text = nullptr;
  uint32_t length = 0, room = 0;
  instance->report->Renderer()->GenerateXHTMLText(0, instance->pool, instance->subPool, nullptr, nullptr, nullptr,
                                                  &text, &length, &room);
  std::wstring page(text ? text : L"", length);
  if (text) KcPoolFree(instance->pool, text);
  return page;
}

// The parsed page, or null when it does not parse.
GVXmlRef<IKcXmlDocument> Parsed(IKcXmlService* service, const std::wstring& page) {
  GVXmlRef<IKcXmlDocument> document;
  service->CreateDocument(document.out());
  GVXmlText text(page);
  if (document->ParseText(text.get()) < 0) document.Reset();
  return document;
}

// The values of the inputs and the texts of the divs whose id starts with `prefix`, in
// document order.
void Collect(IKcXmlNode* node, const std::wstring& prefix, std::vector<std::wstring>* out) {
  GVXmlRef<IKcXmlElement> element;
  if (node->QueryInterface(IID_IKcXmlElement, reinterpret_cast<void**>(element.out())) >= 0 && element) {
    GVXmlText idName(L"id"), valueName(L"value");
    IKcString* id = nullptr;
    element->GetAttribute(idName.get(), &id);
    const std::wstring idText = gvXmlTakeText(id);
    if (idText.rfind(prefix, 0) == 0) {
      IKcString* tag = nullptr;
      element->GetTagName(&tag);
      IKcString* value = nullptr;
      if (gvXmlTakeText(tag) == L"input") element->GetAttribute(valueName.get(), &value);
      else element->GetTextContent(&value);
      out->push_back(idText + L"=" + gvXmlTakeText(value));
    }
  }
  GVXmlRef<IKcXmlNode> child;
  node->GetFirstChild(child.out());
  while (child) {
    Collect(child.get(), prefix, out);
    GVXmlRef<IKcXmlNode> next;
    child->GetNextSibling(next.out());
    child = next;
  }
}

const wchar_t* const kOrderColumns =
    L"column=(type=char(40) name=name dbname=\"name\") column=(type=number name=n dbname=\"n\")";
const wchar_t* const kOrderControls =
    L"text(band=header x=\"1\" y=\"1\" height=\"16\" width=\"80\" text=\"Name & more\" name=t_name "
    L"font.face=\"Arial\" font.height=\"-10\")\r\n"
    L"column(band=detail id=1 x=\"1\" y=\"1\" height=\"16\" width=\"120\" name=name edit.limit=40 "
    L"font.face=\"Arial\" font.height=\"-10\" tabsequence=10)\r\n"
    L"compute(band=detail x=\"130\" y=\"1\" height=\"16\" width=\"60\" expression=\"n * 2\" name=twice "
    L"font.face=\"Arial\" font.height=\"-10\")\r\n";

// The parts of a report of the order columns and controls in a header and a detail band, with
// `rows` and `more` sections after the controls.
Parts OrderParts(std::wstring rows, std::wstring more = L"") {
  Parts parts;
  parts.bands = L"header(height=20)\r\ndetail(height=20)\r\n";
  parts.columns = kOrderColumns;
  parts.rows = std::move(rows);
  parts.sections = kOrderControls + more;
  return parts;
}

TEST(XHTMLPage, RowsComeBackWithTheirValues) {
  Parts parts;
  parts.bands = L"header(height=20)\r\ndetail(height=20)\r\n";
  parts.columns = kOrderColumns;
  parts.rows = L"\"it's\" 1, \"say ~\"hi~\"\" 2, \"a<b &amp; ]]> {x}\" 3";
  parts.sections = kOrderControls;
  Report report(parts);
  ASSERT_NE(report.instance, nullptr) << report.error;
  const std::wstring page = PageOf(report.instance);
  ASSERT_FALSE(page.empty());
  Service xml;
  GVXmlRef<IKcXmlDocument> document = Parsed(xml.service.get(), page);
  ASSERT_TRUE(document) << page;
  GVXmlRef<IKcXmlNode> root;
  ASSERT_EQ(document->GetDocumentElement(root.out()), S_OK);
  // The client name carries the report's serial base.
  const std::wstring client = L"webGV" + std::to_wstring(gvXHTMLGenState(report.instance)->serialBase);
  std::vector<std::wstring> values;
  Collect(root.get(), client + L"_", &values);
  std::vector<std::wstring> expected = {
      client + L"_t_name=Name  more",  // a single "&" marks a mnemonic
      client + L"_name_0=it's",
      client + L"_twice_0=2",
      client + L"_name_1=say \"hi\"",
      client + L"_twice_1=4",
      client + L"_name_2=a<b &amp; ]]> {x}",
      client + L"_twice_2=6",
  };
  EXPECT_EQ(values, expected) << page;
  const size_t dataForm = page.find(L"<form name=\"webGV_dataForm\"");
  ASSERT_NE(dataForm, std::wstring::npos) << page;
  // An empty method is left out; the submit form posts.
  const std::wstring dataFormTag = page.substr(dataForm, page.find(L'>', dataForm) - dataForm);
  EXPECT_EQ(dataFormTag.find(L"method="), std::wstring::npos) << dataFormTag;
  EXPECT_NE(page.find(L"<form name=\"webGV_submitForm\" method=\"post\""), std::wstring::npos) << page;
  EXPECT_NE(page.find(L"<style id=\"webGV_stylesheet\" type=\"text/css\">"), std::wstring::npos);
  // The embedded rules are text an XML parser reads, not a comment it drops.
  const size_t style = page.find(L"<style id=\"webGV_stylesheet\"");
  const size_t rules = page.find(L"/*<![CDATA[*/", style);
  EXPECT_NE(rules, std::wstring::npos) << page;
  EXPECT_EQ(page.find(L"<!--", style), std::wstring::npos) << page;
  EXPECT_NE(page.find(L"position:absolute", rules), std::wstring::npos) << page;
}

// The input columns of a plain page's rows: each value comes back from the parsed page as
// it was, markup characters, line ends, tabs and characters past the BMP included.
TEST(XHTMLPage, InputRowsComeBackWithTheirValues) {
  Parts parts;
  parts.bands = L"header(height=20)\r\ndetail(height=20)\r\n";
  parts.columns = kOrderColumns;
  parts.rows =
      L"\"it's\" 1, \"say ~\"hi~\"\" 2, \"a<b &amp; ]]> {x}\" 3, \"one~r~ntwo~tthree\" 4, "
      L"\"\u00e9\u4e2d\U0001F600\" 5";
  parts.sections = std::wstring(kOrderControls) + L"htmlgen(clientscriptable=\"yes\")\r\n";
  Report report(parts);
  ASSERT_NE(report.instance, nullptr) << report.error;
  const std::wstring page = PageOf(report.instance);
  Service xml;
  GVXmlRef<IKcXmlDocument> document = Parsed(xml.service.get(), page);
  ASSERT_TRUE(document) << page;
  GVXmlRef<IKcXmlNode> root;
  ASSERT_EQ(document->GetDocumentElement(root.out()), S_OK);
  const std::wstring client = L"webGV" + std::to_wstring(gvXHTMLGenState(report.instance)->serialBase);
  std::vector<std::wstring> values;
  Collect(root.get(), client + L"_name_", &values);
  const std::vector<std::wstring> expected = {
      client + L"_name_0=it's",
      client + L"_name_1=say \"hi\"",
      client + L"_name_2=a<b &amp; ]]> {x}",
      client + L"_name_3=one\r\ntwo\tthree",
      client + L"_name_4=\u00e9\u4e2d\U0001F600",
  };
  EXPECT_EQ(values, expected) << page;
  const size_t input = page.find(L"<input type=\"text\" id=\"" + client + L"_name_0\"");
  ASSERT_NE(input, std::wstring::npos) << page;
  EXPECT_EQ(page.find(L"/>", input), page.find(L'>', input) - 1) << page;
}

// A value no XML page can hold fails the page as a whole: no page and no crash, each time,
// whether it stands in an input's value or in the text of a band region's element.
TEST(XHTMLPage, AValueXmlCannotHoldFailsThePage) {
  const wchar_t* const displayOnly =
      L"column(band=detail id=1 x=\"1\" y=\"1\" height=\"16\" width=\"120\" name=name "
      L"font.face=\"Arial\" font.height=\"-10\")\r\n";
  struct Case {
    const char* where;
    std::wstring controls;
    const wchar_t* shown;  // the good value on the page
  };
  const Case cases[] = {
      {"an input's value", kOrderControls, L"value=\"good\""},
      {"a column's text", displayOnly, L">good</"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    Parts parts;
    parts.bands = L"detail(height=20)\r\n";
    parts.columns = kOrderColumns;
    parts.rows = L"\"fine\" 1, \"bad\x01\" 2";
    parts.sections = c.controls + L"htmlgen(clientscriptable=\"yes\")\r\n";
    Report report(parts);
    ASSERT_NE(report.instance, nullptr) << report.error;
    EXPECT_EQ(PageOf(report.instance), L"");
    EXPECT_EQ(PageOf(report.instance), L"");  // and again: the failed page left nothing behind
    // Without the value the page is written.
    parts.rows = L"\"fine\" 1, \"good\" 2";
    Report fine(parts);
    ASSERT_NE(fine.instance, nullptr) << fine.error;
    const std::wstring page = PageOf(fine.instance);
    EXPECT_NE(page.find(c.shown), std::wstring::npos) << page;
  }
}

TEST(XHTMLPage, ASecondRunReplacesTheNumberedFiles) {
  TempFolder folder(L"runs");
  Parts parts = OrderParts(L"\"a\" 1, \"b\" 2",
                           L"cssgen(publishPath=\"" + folder.Path() + L"\" resourceBase=\"http://host/css\")\r\n");
  Report report(parts);
  ASSERT_NE(report.instance, nullptr) << report.error;
  auto cssFiles = [&] {
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((folder.Path() + L"\\*.css").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return names;
    do names.push_back(found.cFileName);
    while (FindNextFileW(search, &found));
    FindClose(search);
    return names;
  };
  const std::wstring first = PageOf(report.instance);
  const std::vector<std::wstring> firstFiles = cssFiles();
  ASSERT_EQ(firstFiles.size(), 1u);
  const std::wstring name = firstFiles[0];
  ASSERT_EQ(name.rfind(L"webGV", 0), 0u);
  const long serial = wcstol(name.c_str() + 5, nullptr, 10);
  EXPECT_NE(first.find(L"href=\"http://host/css/webGV" + std::to_wstring(serial) + L".css\""), std::wstring::npos)
      << first;
  PageOf(report.instance);
  EXPECT_EQ(cssFiles(), std::vector<std::wstring>{L"webGV" + std::to_wstring(serial + 1) + L".css"});
}

// The names of the files in `folder` that match `pattern`.
std::vector<std::wstring> FilesIn(const std::wstring& folder, const wchar_t* pattern) {
  std::vector<std::wstring> names;
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW((folder + L"\\" + pattern).c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  do names.push_back(found.cFileName);
  while (FindNextFileW(search, &found));
  FindClose(search);
  return names;
}

int LocateNothing(const wchar_t*, wchar_t* buffer, int capacity, int, int) {
  if (capacity > 0) buffer[0] = L'\0';
  return 0;
}

// A page that holds other reports, given a host with a resource locator, carries its
// style sheet and scripts inline instead of publishing them beside it; any other page,
// and every XSLT page, publishes them.
TEST(XHTMLPage, APageHoldingReportsForALocatingHostIsSelfContained) {
  const wchar_t* const nestedControl =
      L"report(band=detail x=\"200\" y=\"1\" height=\"16\" width=\"80\" name=kid dataobject=\"child\")\r\n";
  const struct {
    const char* what;
    bool locator, holdsReport;
    int mode;
    bool inlined;
  } cases[] = {
      {"a report control and a locator", true, true, 0, true},
      {"a report control, no locator", false, true, 0, false},
      {"a locator, no report control", true, false, 0, false},
      {"XSLT mode", true, true, 1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder folder(L"located");
    Parts parts = OrderParts(L"\"a\" 1, \"b\" 2", (c.holdsReport ? nestedControl : L""));
    for (const wchar_t* settings : {L"cssgen", L"jsgen", L"xmlgen", L"xsltgen"})
      parts.sections += std::wstring(settings) + L"(publishPath=\"" + folder.Path() + L"\" resourceBase=\"res\")\r\n";
    GVHostHooks hooks{nullptr, c.locator ? LocateNothing : nullptr, nullptr};
    wchar_t error[GV_SYNTAX_ERROR_SIZE] = {};
    GVInstance* instance = gvCompile(SourceOf(parts).c_str(), error, &hooks, nullptr);
    ASSERT_NE(instance, nullptr) << error;
    instance->report->InitData();
    gvExprDependsAddReport(instance);
    gvRecalcAndRegroup(instance);
    wchar_t* text = nullptr;
    uint32_t length = 0, room = 0;
    instance->report->Renderer()->GenerateXHTMLText(c.mode, instance->pool, instance->subPool, nullptr, nullptr,
                                                    nullptr, &text, &length, &room);
    const std::wstring page(text ? text : L"", length);
    if (text) KcPoolFree(instance->pool, text);
    gvDestroyInstance(instance);
    ASSERT_FALSE(page.empty());
    EXPECT_EQ(page.find(L"<style id=\"webGV_stylesheet\"") != std::wstring::npos, c.inlined) << page;
    EXPECT_EQ(FilesIn(folder.Path(), L"*.css").empty(), c.inlined);
    EXPECT_EQ(FilesIn(folder.Path(), L"*_rows*.js").empty(), c.inlined);
    EXPECT_EQ(FilesIn(folder.Path(), L"*_control*.js").empty(), c.inlined);
    EXPECT_EQ(page.find(L"src=\"res/webGV") == std::wstring::npos, c.inlined) << page;
  }
}

// A paged page's style sheet stays as the first run wrote it, unless the page holds
// other reports, whose rules share it: then every run writes it again.
TEST(XHTMLPage, APageHoldingReportsWritesItsStyleSheetEachRun) {
  for (bool holdsReport : {false, true}) {
    SCOPED_TRACE(holdsReport ? "a report control" : "no report control");
    TempFolder folder(L"restyle");
    Parts parts = OrderParts(L"\"a\" 1, \"b\" 2, \"c\" 3", L"htmlgen(pagesize=\"1\")\r\ncssgen(publishPath=\"" +
                                                               folder.Path() + L"\" resourceBase=\"css\")\r\n");
    if (holdsReport)
      parts.sections +=
          L"report(band=detail x=\"200\" y=\"1\" height=\"16\" width=\"80\" name=kid dataobject=\"child\")\r\n";
    Report report(parts);
    ASSERT_NE(report.instance, nullptr) << report.error;
    PageOf(report.instance);
    const std::vector<std::wstring> written = FilesIn(folder.Path(), L"*.css");
    ASSERT_EQ(written, std::vector<std::wstring>{L"webGV.css"});
    ASSERT_TRUE(DeleteFileW((folder.Path() + L"\\webGV.css").c_str()));
    const std::wstring page = PageOf(report.instance);
    EXPECT_NE(page.find(L"href=\"css/webGV.css\""), std::wstring::npos) << page;
    EXPECT_EQ(FilesIn(folder.Path(), L"*.css").size(), holdsReport ? 1u : 0u);
  }
}

// A nested child without a browser of its own is written for its parent's browser: a
// system colour stays a keyword for Internet Explorer and is resolved for others.
TEST(XHTMLPage, ANestedChildIsWrittenForItsParentsBrowser) {
  const wchar_t* const explorer = L"Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1)";
  const wchar_t* const gecko = L"Mozilla/5.0 (Windows; U; Windows NT 5.1) Gecko/20070725 Firefox/2.0";
  const struct {
    const char* what;
    const wchar_t* parentSettings;  // null: no parent
    const wchar_t* childBrowser;    // null: none of its own
    bool keyword;
  } cases[] = {
      {"the parent's htmlgen browser", L"htmlgen", nullptr, true},
      {"the parent's xhtmlgen browser", L"xhtmlgen", nullptr, true},
      {"the child's own browser", L"htmlgen", gecko, false},
      {"no parent", nullptr, nullptr, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Parts parentParts;
    if (c.parentSettings)
      parentParts.sections = std::wstring(c.parentSettings) + L"(browser=\"" + explorer + L"\")\r\n";
    Report parent(parentParts);
    ASSERT_NE(parent.instance, nullptr) << parent.error;
    Parts parts;
    parts.bands = L"detail(height=20)\r\n";
    parts.columns = kOrderColumns;
    parts.rows = L"\"a\" 1";
    parts.sections =
        L"text(band=detail x=\"1\" y=\"1\" height=\"16\" width=\"80\" text=\"lit\" name=lit color=\"134217741\")\r\n";
    if (c.childBrowser) parts.sections += std::wstring(L"htmlgen(browser=\"") + c.childBrowser + L"\")\r\n";
    Report child(parts);
    ASSERT_NE(child.instance, nullptr) << child.error;
    GVNestedEntry entry{parent.instance, 0, 0};
    if (c.parentSettings) {
      child.instance->nestedBlock = &entry;
      child.instance->modeFlags |= GV_MODE_NESTED_CHILD;
    }
    const std::wstring page = PageOf(child.instance);
    child.instance->modeFlags &= ~GV_MODE_NESTED_CHILD;
    child.instance->nestedBlock = nullptr;
    ASSERT_FALSE(page.empty());
    EXPECT_EQ(page.find(L"color:highlight") != std::wstring::npos, c.keyword) << page;
  }
}

// A crosstab without a style sheet folder of its own publishes its companion files where
// the settings of its generated report say; one with its own folder keeps it.
TEST(XHTMLPage, ACrosstabPublishesWhereItsGeneratedReportSays) {
  for (bool ownFolder : {false, true}) {
    SCOPED_TRACE(ownFolder ? "its own folder" : "the generated report's folder");
    TempFolder own(L"crosstab_own"), generated(L"crosstab_generated");
    auto settings = [](const std::wstring& folder) {
      std::wstring text;
      for (const wchar_t* kind : {L"cssgen", L"jsgen"})
        text += std::wstring(kind) + L"(publishPath=\"" + folder + L"\" resourceBase=\"res\")\r\n";
      return text;
    };
    Parts parts = OrderParts(L"\"a\" 1, \"b\" 2", (ownFolder ? settings(own.Path()) : L""));
    parts.report = L"processing=4";
    Report shown(parts);
    ASSERT_NE(shown.instance, nullptr) << shown.error;
    ASSERT_EQ(shown.instance->presentationStyle, GV_PRESENTATION_CROSSTAB);
    parts.report.clear();
    parts.sections = std::wstring(kOrderControls) + settings(generated.Path());
    Report made(parts);
    ASSERT_NE(made.instance, nullptr) << made.error;
    shown.instance->crosstabSource = made.instance;
    const std::wstring page = PageOf(shown.instance);
    shown.instance->crosstabSource = nullptr;
    ASSERT_FALSE(page.empty());
    EXPECT_EQ(FilesIn(own.Path(), L"*.css").size(), ownFolder ? 1u : 0u);
    EXPECT_EQ(FilesIn(generated.Path(), L"*.css").size(), ownFolder ? 0u : 1u);
    EXPECT_EQ(FilesIn(generated.Path(), L"*_rows*.js").size(), ownFolder ? 0u : 1u);
  }
}

// A report with neither an object name nor a library entry name hands its documents out
// named after the last word of its title, "-" read as "_"; the preview's own title, a
// title of one word and a word no script can name leave the default name with the
// serial base.
TEST(XHTMLPage, DocumentsAreNamedAfterTheTitlesLastWord) {
  const struct {
    const wchar_t* title;  // null: none
    const wchar_t* name;   // null: the default name
  } cases[] = {
      {L"Orders of the day", L"day"},
      {L"Orders of 2day", nullptr},
      {L"Orders of day-2", L"day_2"},
      {L"Orders (2024)", nullptr},  // no name for a script
      {L"Preview - (untitled)", nullptr},
      {L"Orders", nullptr},
      {L"Orders ", nullptr},
      {nullptr, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title ? c.title : L"(none)");
    Parts parts = OrderParts(L"\"a\" 1");
    if (c.title) parts.report = std::wstring(L"message.title=\"") + c.title + L"\"";
    Report report(parts);
    ASSERT_NE(report.instance, nullptr) << report.error;
    ASSERT_EQ(c.title ? std::wstring(c.title) : L"",
              report.instance->messageTitle ? std::wstring(report.instance->messageTitle) : L"");
    void* page = nullptr;
    void* css = nullptr;
    ASSERT_EQ(report.instance->report->Renderer()->GenerateXHTML(&page, &css), 0);
    IKcString* written = nullptr;
    ASSERT_EQ(static_cast<IKcXmlDocument*>(page)->WriteToString(0, nullptr, &written), S_OK);
    const std::wstring text = gvXmlTakeText(written);
    static_cast<IKcXmlDocument*>(page)->Release();
    static_cast<IKcXmlDocument*>(css)->Release();
    const std::wstring client =
        c.name ? c.name : L"webGV" + std::to_wstring(gvXHTMLGenState(report.instance)->serialBase);
    EXPECT_NE(text.find(L"id=\"" + client + L"_name\""), std::wstring::npos) << text;
  }
}

std::vector<std::wstring> raisedMessages;
void __stdcall KeepMessage(const GVInstance*, const wchar_t* text) { raisedMessages.push_back(text); }

// A page whose companion files have no resource base or publish path tells a user who
// can answer, once for each file; a quiet run-time, or an instance that may not prompt,
// is told nothing, and the page is written all the same.
TEST(XHTMLPage, MissingPublishLocationsAreToldToAUser) {
  const wchar_t* const caption = L"XML Web Gridvale Error:";
  const struct {
    const char* what;
    bool quiet, noPrompts;
    size_t shown;
  } cases[] = {
      {"a user to answer", false, false, 4},  // style sheets, control script, row script
      {"quiet", true, false, 0},
      {"no prompts", false, true, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    painttest::Source source;
    source.columns = kOrderColumns;
    source.rows = L"\"a\" 1";
    source.sections = std::wstring(kOrderControls) + L"cssgen(resourceBase=\"css\")\r\n";
    painttest::Control control(source);
    ASSERT_TRUE(control.ok()) << control.error;
    if (c.noPrompts) control.instance->modeFlags |= GV_MODE_NOUSERPROMPT;
    raisedMessages.clear();
    gvSetMessageListener(KeepMessage);
    KcSetQuiet(c.quiet ? 1 : 0);
    std::vector<std::wstring> answered;
    std::wstring page;
    {
      kxsupport::BoxAnswerer answerer(std::vector<std::pair<std::wstring, int>>(c.shown, {caption, IDOK}));
      page = PageOf(control.instance);
      answered = answerer.finish();
    }
    KcSetQuiet(1);
    gvSetMessageListener(nullptr);
    EXPECT_NE(page.find(L"webGV_submitForm"), std::wstring::npos) << page;
    EXPECT_EQ(raisedMessages.size(), c.shown);
    ASSERT_EQ(answered.size(), c.shown);
    const long serial = gvXHTMLGenState(control.instance)->serialBase;
    const std::vector<std::wstring> files = {std::to_wstring(serial) + L".css",
                                             L"2" + std::to_wstring(serial) + L".css", L"_control.js",
                                             L"_rows" + std::to_wstring(serial) + L".js"};
    for (size_t i = 0; i < answered.size(); ++i)
      EXPECT_EQ(answered[i], L"Resource base or publish path not specified for *" + files[i] + L" component.");
  }
}

TEST(XHTMLPage, DocumentsForTheCaller) {
  Parts parts = OrderParts(L"\"a\" 1");
  Report report(parts);
  ASSERT_NE(report.instance, nullptr) << report.error;
  void* page = nullptr;
  void* css = nullptr;
  ASSERT_EQ(report.instance->report->Renderer()->GenerateXHTML(&page, &css), 0);
  ASSERT_NE(page, nullptr);
  ASSERT_NE(css, nullptr);
  auto* pageDocument = static_cast<IKcXmlDocument*>(page);
  IKcString* text = nullptr;
  ASSERT_EQ(pageDocument->WriteToString(0, nullptr, &text), S_OK);
  const std::wstring pageText = gvXmlTakeText(text);
  EXPECT_EQ(pageText.rfind(L"<div", 0), 0u) << pageText;  // documents only: no data form
  EXPECT_NE(pageText.find(L"value=\"a\""), std::wstring::npos) << pageText;
  std::wstring rules;
  GVCSSWriter writer(nullptr);
  EXPECT_EQ(writer.WriteToText(static_cast<IKcXmlDocument*>(css), &rules), 0);
  EXPECT_NE(rules.find(L"position:absolute"), std::wstring::npos) << rules;
  pageDocument->Release();
  static_cast<IKcXmlDocument*>(css)->Release();
}

// The report object hands out both forms of the page, as the window and instance entries
// take them: the two documents, and the page text as a pool string of the caller's pool.
TEST(XHTMLPage, ReportObjectRendersDocumentsAndText) {
  Parts parts = OrderParts(L"\"a&b\" 1");
  Report report(parts);
  ASSERT_NE(report.instance, nullptr) << report.error;
  GVGridvale* object = report.instance->report;
  void* page = nullptr;
  void* css = nullptr;
  ASSERT_EQ(object->RenderXHTML(&page, &css), 0);
  ASSERT_NE(page, nullptr);
  ASSERT_NE(css, nullptr);
  IKcString* written = nullptr;
  ASSERT_EQ(static_cast<IKcXmlDocument*>(page)->WriteToString(0, nullptr, &written), S_OK);
  const std::wstring documentText = gvXmlTakeText(written);
  EXPECT_NE(documentText.find(L"value=\"a&amp;b\""), std::wstring::npos) << documentText;
  static_cast<IKcXmlDocument*>(page)->Release();
  static_cast<IKcXmlDocument*>(css)->Release();

  for (int mode : {0, 1}) {
    wchar_t* text = nullptr;
    uint32_t length = 0, room = 0;
    object->RenderXHTMLText(mode, report.instance->pool, report.instance->subPool, nullptr, nullptr, nullptr, &text,
                            &length, &room);
    ASSERT_NE(text, nullptr) << mode;
    const std::wstring pageText(text, length);
    KcPoolFree(report.instance->pool, text);
    EXPECT_EQ(pageText.size(), wcslen(pageText.c_str())) << mode;
    if (mode == 0) {
      Service xml;
      EXPECT_TRUE(Parsed(xml.service.get(), pageText)) << pageText;
      EXPECT_NE(pageText.find(L"value=\"a&amp;b\""), std::wstring::npos) << pageText;
    } else {
      // XSLT mode: the page loads its rows through the client transform.
      EXPECT_NE(pageText.find(L"_rowscript"), std::wstring::npos) << pageText;
    }
  }
}

// Client-side paging renders a template row for the client's new rows and takes it away
// again: the report keeps its rows, with nothing deleted or changed.
TEST(XHTMLPage, ClientPagingTemplateRowLeavesTheRows) {
  Parts parts = OrderParts(L"\"a\" 1, \"b\" 2, \"c\" 3", L"htmlgen(pagingmethod=2 pagesize=\"2\")\r\n");
  Report report(parts);
  ASSERT_NE(report.instance, nullptr) << report.error;
  GVGridvale* object = report.instance->report;
  wchar_t* text = nullptr;
  uint32_t length = 0, room = 0;
  object->RenderXHTMLText(1, report.instance->pool, report.instance->subPool, nullptr, nullptr, nullptr, &text, &length,
                          &room);
  const std::wstring page(text ? text : L"", length);
  if (text) KcPoolFree(report.instance->pool, text);
  ASSERT_NE(page.find(L"GV_PAGING_XMLCLIENTSIDE"), std::wstring::npos) << page;
  EXPECT_EQ(gvItemRowCount(report.instance->rowData, 0), 3);
  EXPECT_EQ(gvReportDeletedCount(object), 0);
  EXPECT_EQ(gvReportModifiedCount(object), 0);
  for (int32_t row = 1; row <= 3; ++row) EXPECT_EQ(gvGetItemStatus(object, row, 0, 0), 0) << row;
}

// --- the template parser -----------------------------------------------------------------------

namespace templates {

const wchar_t* const kTemplate =
    L"<form name=\"orders_dataForm\">"
    L"<div class=\"total\" id=\"other\">x</div>"
    L"<input name=\"c_name_0\" style=\"color: red; nonsense; font-size:2px\" size=\"9\" class=\"wide\"/>"
    L"<img src=\"c_logo\" alt=\"logo\" style=\"border:0\"/>"
    L"<span class=\"total\">t</span>"
    L"<input name=\"c_flag_0\" type=\"radio\" value=\"Y\"/>"
    L"</form>";

TEST(XHTMLTemplate, FindsTheElementOfEachControl) {
  Service xml;
  GVXHTMLTemplateParser parser(nullptr, xml.service.get());
  ASSERT_EQ(parser.Load(kTemplate), 0);
  EXPECT_STREQ(parser.GetNamePrefix(), L"orders");
  parser.SetCurrent(L"c_name_0", 1, 0);
  EXPECT_TRUE(parser.HasIdentity());  // a name and a class
  ASSERT_EQ(parser.ReadStyle(), 0);
  EXPECT_EQ(parser.StyleBag(), (std::map<std::wstring, std::wstring>{{L"color", L"red"}, {L"font-size", L"2px"}}));
  parser.SetCurrent(L"c_name_0", 1, 3);  // a style already counted
  ASSERT_EQ(parser.ReadStyle(), 0);
  EXPECT_TRUE(parser.StyleBag().empty());
  GVXmlRef<IKcXmlElement> copy;
  ASSERT_EQ(parser.GetExtraAttributes(&copy, GV_TEMPLATE_NAME), S_OK);
  int count = 0;
  copy->GetAttributeCount(&count);
  EXPECT_EQ(count, 2);  // size and class stay
  parser.SetCurrent(L"c_logo", 1, 0);
  GVXmlRef<IKcXmlElement> found;
  EXPECT_EQ(parser.FindElement(reinterpret_cast<IKcXmlNode*>(parser.Document()), &found, GV_TEMPLATE_SRC), S_OK);
  EXPECT_FALSE(parser.HasIdentity());
  // The first "total" has an id of its own: only the span matches by its class.
  parser.SetCurrent(L"total", 1, 0);
  ASSERT_EQ(parser.FindElement(reinterpret_cast<IKcXmlNode*>(parser.Document()), &found, GV_TEMPLATE_ID), S_OK);
  IKcString* tag = nullptr;
  found->GetTagName(&tag);
  EXPECT_EQ(gvXmlTakeText(tag), L"span");
  parser.SetCurrent(L"", 1, 0);
  EXPECT_EQ(parser.FindElement(reinterpret_cast<IKcXmlNode*>(parser.Document()), &found, 0), E_INVALIDARG);
}

TEST(XHTMLTemplate, MergesACheckBoxIntoTheTemplatesRadioButton) {
  Service xml;
  GVXHTMLTemplateParser parser(nullptr, xml.service.get());
  ASSERT_EQ(parser.Load(kTemplate), 0);
  GVXHTML10 writer(nullptr, xml.service.get(), L"o", 1, L"c", 0, 0, 0, nullptr, nullptr);
  ASSERT_EQ(writer.CreatePageDocument(nullptr, 1), 0);
  ASSERT_EQ(writer.CheckBox(L"c_flag_0", L"Y", 0, nullptr, -1, 0, nullptr, nullptr, nullptr), 0);
  parser.SetCurrent(L"c_flag_0", 1, 0);
  ASSERT_EQ(parser.ApplyToTree(writer.RootElement().node()), S_OK);
  GVTextBuffer page = {};
  ASSERT_EQ(writer.Finish(&page), 0);
  EXPECT_EQ(BufferText(&page),
            L"<div>\r\n  <input type=\"radio\" name=\"c_flag_0\" value=\"Y\" checked=\"checked\"/>\r\n</div>");
}

TEST(XHTMLTemplate, ReshapesThePageOfAReport) {
  Parts parts;
  parts.bands = L"header(height=20)\r\ndetail(height=20)\r\n";
  parts.columns = kOrderColumns;
  parts.rows = L"\"a\" 1";
  parts.sections = std::wstring(kOrderControls) +
                   L"htmlgen(objectName=\"ord\")\r\n"
                   L"export.xhtml(useTemplate=\"shop\" template=(name=\"shop\" xhtml=\"<form name=~\"shop_dataForm~\">"
                   L"<div id=~\"ord_t_name~\" style=~\"color: #00ff00; letter-spacing: 2px~\" title=~\"head~\"/>"
                   L"</form>\"))\r\n";
  Report report(parts);
  ASSERT_NE(report.instance, nullptr) << report.error;
  const std::wstring page = PageOf(report.instance);
  // The header text keeps the template's id, takes its title and its style properties.
  // (Its events stand between the two.)
  const size_t header = page.find(L"<div id=\"ord_t_name\" onclick=");
  ASSERT_NE(header, std::wstring::npos) << page;
  EXPECT_EQ(page.find(L"title=\"head\">Name  more</div>", header), page.find(L"title=", header)) << page;
  EXPECT_NE(page.find(L"#ord_t_name{background-color:transparent;overflow:hidden;color:#00ff00;"), std::wstring::npos)
      << page;
  EXPECT_NE(page.find(L"letter-spacing:2px;}"), std::wstring::npos) << page;
  // The other controls are written as they are.
  EXPECT_NE(page.find(L"class=\"ord_twice_0\""), std::wstring::npos) << page;
}

TEST(XHTMLTemplate, BadTemplatesFailCleanly) {
  Service xml;
  std::vector<std::wstring> bad = {
      L"",
      L"<form",
      L"<form><div></form>",
      L"<!DOCTYPE form [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
      L"<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\"><!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">]>"
      L"<form>&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;</form>",
      L"<!DOCTYPE form SYSTEM \"file:///etc/passwd\"><form/>",
      L"<form>&undeclared;</form>",
  };
  // Every cut and every flipped character of a good template.
  const std::wstring good = kTemplate;
  for (size_t n = 0; n < good.size(); n += 7) bad.push_back(good.substr(0, n));
  for (size_t n = 0; n < good.size(); n += 5) {
    std::wstring flipped = good;
    flipped[n] = static_cast<wchar_t>(flipped[n] ^ 0x22);
    bad.push_back(flipped);
  }
  bad.push_back(std::wstring(20000, L'x').replace(0, 0, L"<a>"));
  std::wstring deep;
  for (int i = 0; i < 5000; ++i) deep += L"<d>";
  bad.push_back(deep);
  int refused = 0;
  for (const std::wstring& text : bad) {
    GVXHTMLTemplateParser parser(nullptr, xml.service.get());
    const int32_t status = parser.Load(text.c_str());
    if (status < 0) {
      ++refused;
      EXPECT_FALSE(parser.ErrorText().empty()) << text.substr(0, 80);
      EXPECT_EQ(parser.Document(), nullptr);
    } else {
      // What still parses is walked without failing.
      parser.SetCurrent(L"c_name_0", 1, 0);
      GVXmlRef<IKcXmlElement> found;
      EXPECT_GE(parser.FindElement(reinterpret_cast<IKcXmlNode*>(parser.Document()), &found, 0), 0);
      parser.ReadStyle();
    }
  }
  EXPECT_GE(refused, 8);
  GVXHTMLTemplateParser parser(nullptr, xml.service.get());
  EXPECT_EQ(parser.Load(nullptr), E_INVALIDARG);
}

}  // namespace templates

}  // namespace

// Columns outside the tab order are read-only: a drop-down list shows its display text, a
// radio group numbers its buttons and names the group for the client.
TEST(XHTMLPage, ReadOnlyCodeTableColumns) {
  Parts parts;
  parts.bands = L"detail(height=24)\r\n";
  parts.columns =
      L"column=(type=char(4) name=colour dbname=\"colour\" values=\"Red~tR/Green~tG/\") "
      L"column=(type=char(4) name=size dbname=\"size\" values=\"Small~tS/Large~tL/\")";
  parts.rows = L"\"G\" \"L\"";
  parts.sections =
      L"column(band=detail id=1 x=\"1\" y=\"1\" height=\"18\" width=\"70\" name=colour tabsequence=0 "
      L"ddlb.limit=0)\r\n"
      L"column(band=detail id=2 x=\"80\" y=\"1\" height=\"20\" width=\"120\" name=size tabsequence=0 "
      L"radiobuttons.columns=1)\r\n";
  Report report(parts);
  ASSERT_NE(report.instance, nullptr) << report.error;
  const std::wstring page = PageOf(report.instance);
  Service xml;
  GVXmlRef<IKcXmlDocument> document = Parsed(xml.service.get(), page);
  ASSERT_TRUE(document) << page;
  const std::wstring client = L"webGV" + std::to_wstring(gvXHTMLGenState(report.instance)->serialBase);
  EXPECT_EQ(page.find(L"<select"), std::wstring::npos) << page;
  // The column's div shows the display value (after its events).
  const size_t colour = page.find(L"id=\"" + client + L"_colour_0\"");
  ASSERT_NE(colour, std::wstring::npos) << page;
  EXPECT_EQ(page.find(L">Green</div>", colour), page.find(L'>', colour)) << page;
  for (const std::wstring& radio : {L"name=\"" + client + L"_size_0_0\" value=\"S\"",
                                    L"name=\"" + client + L"_size_1_0\" checked=\"checked\" value=\"L\"",
                                    L"KXReadOnlyRadioBtnName=\"" + client + L"_size_0\""})
    EXPECT_NE(page.find(radio), std::wstring::npos) << radio << L"\n" << page;
  EXPECT_EQ(page.find(L"tabindex"), std::wstring::npos) << page;
}

// --- thin borders -------------------------------------------------------------------------------

// The process option HTMLThinBorder (on in every process the engine's library starts) for the
// time of a test.
class ThinBorderOption {
 public:
  explicit ThinBorderOption(int32_t on) : saved_(gvModule().htmlThinBorder) { gvModule().htmlThinBorder = on; }
  ~ThinBorderOption() { gvModule().htmlThinBorder = saved_; }

 private:
  int32_t saved_;
};

// A renderer of the report with its own generation arguments, for its operations.
struct PreparingRenderer {
  explicit PreparingRenderer(GVInstance* instance) : renderer(new GVXHTMLGenArgs(instance, GVXHTMLRunOptions{})) {
    renderer.BeginReport(instance);
  }
  GVXHTMLAbsPositionRenderer renderer;
};

TEST(XHTMLThinBorder, EveryBorderStyleOnEveryBrowser) {
  Parts parts;
  parts.report = L"units=0";  // in inches: a thin border's width is some thousandths
  parts.sections = L"htmlgen(browser=\"Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1)\")\r\n";
  Report report(parts);
  ASSERT_NE(report.instance, nullptr) << report.error;
  PreparingRenderer page(report.instance);
  GVXHTMLRenderer& renderer = page.renderer;
  GVXHTMLGenArgs* args = renderer.Args();
  ASSERT_NE(args, nullptr);
  ASSERT_NE(args->pagingState, nullptr);
  ThinBorderOption thin(1);
  const int32_t w = renderer.OnePixel();
  ASSERT_GT(w, 1);
  // Per border style, in thin-border widths: how far the box moves back and grows in each
  // measure on Internet Explorer and elsewhere, and the border's width fields afterwards.
  const struct {
    int16_t border;
    int32_t explorerBack, explorerGrowWidth, explorerGrowHeight, otherBack;
    int32_t explorerWidth, explorerWidthKind, otherWidth;
  } cases[] = {
      {-1, 0, 0, 0, 0, -1, 3, -1}, {0, 0, 0, 0, 0, -1, 3, -1}, {1, 2, 6, 6, 2, -1, 3, -1}, {2, 1, 3, 3, 2, 1, 3, 1},
      {3, 2, 6, 6, 2, -1, 3, -1},  {4, 0, 0, 1, 0, 1, 3, 1},   {5, 1, 3, 3, 2, -1, 1, 2},  {6, 1, 3, 3, 2, -1, 1, 2},
      {7, 1, 3, 3, 2, -1, 1, 2},   {8, 1, 3, 3, 2, -1, 1, 2},  {9, 0, 0, 0, 0, -1, 1, 2},  {10, 0, 0, 0, 0, -1, 1, 2},
  };
  const struct {
    const char* name;
    int explorer, netscape;
  } browsers[] = {{"Internet Explorer", 1, 0}, {"Netscape", 0, 1}, {"other", 0, 0}};
  for (const auto& browser : browsers) {
    args->isExplorer = browser.explorer;
    args->isNetscape = browser.netscape;
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << browser.name << ", border " << c.border);
      GVTextStyle style;
      style.Reset();
      style.borderStyle = c.border;
      style.x = style.y = 100 * w;
      style.width = 200 * w;
      style.height = 50 * w;
      renderer.ApplyThinBorder(&style);
      EXPECT_EQ(renderer.OffsetForBorder(&style, 3), &style);
      EXPECT_EQ(renderer.GrowForBorder(&style, 3), &style);
      const int32_t back = browser.explorer ? c.explorerBack : c.otherBack;
      EXPECT_EQ(style.x, (100 - back) * w);
      EXPECT_EQ(style.y, (100 - back) * w);
      EXPECT_EQ(style.width, (200 + (browser.explorer ? c.explorerGrowWidth : 0)) * w);
      EXPECT_EQ(style.height, (50 + (browser.explorer ? c.explorerGrowHeight : 0)) * w);
      EXPECT_EQ(style.borderStyle, c.border);
      EXPECT_EQ(style.borderWidth, browser.explorer ? c.explorerWidth : c.otherWidth);
      EXPECT_EQ(style.borderWidthKind, browser.explorer ? c.explorerWidthKind : 3);
    }
  }

  // One measure at a time; a measure of -1 stays; a box never moves past 0.
  args->isExplorer = 1;
  args->isNetscape = 0;
  const struct {
    int which;
    int32_t x, y, width, height;
    int32_t endX, endY, endWidth, endHeight;
  } measures[] = {
      {1, 10 * w, 10 * w, 40 * w, 20 * w, 8 * w, 10 * w, 46 * w, 20 * w},
      {2, 10 * w, 10 * w, 40 * w, 20 * w, 10 * w, 8 * w, 40 * w, 26 * w},
      {3, -1, -1, -1, -1, -1, -1, -1, -1},
      {3, w, 0, 40 * w, -1, 0, 0, 46 * w, -1},
  };
  for (const auto& m : measures) {
    SCOPED_TRACE(testing::Message() << "which " << m.which << ", x " << m.x);
    GVTextStyle style;
    style.Reset();
    style.borderStyle = 1;
    style.x = m.x;
    style.y = m.y;
    style.width = m.width;
    style.height = m.height;
    renderer.GrowForBorder(renderer.OffsetForBorder(&style, m.which), m.which);
    EXPECT_EQ(style.x, m.endX);
    EXPECT_EQ(style.y, m.endY);
    EXPECT_EQ(style.width, m.endWidth);
    EXPECT_EQ(style.height, m.endHeight);
  }

  // A standard-compliant page moves the box but does not grow it; the grid, crosstab and
  // grid tree styles do neither; without the option nothing changes at all.
  auto corrected = [&](int16_t border) {
    GVTextStyle style;
    style.Reset();
    style.borderStyle = border;
    style.x = style.y = 100 * w;
    style.width = style.height = 200 * w;
    renderer.ApplyThinBorder(&style);
    renderer.GrowForBorder(renderer.OffsetForBorder(&style, 3), 3);
    return std::vector<int32_t>{style.x, style.y, style.width, style.height, style.borderWidthKind};
  };
  args->pagingState->standardCompliant = 1;
  EXPECT_EQ(corrected(1), (std::vector<int32_t>{98 * w, 98 * w, 200 * w, 200 * w, 3}));
  args->pagingState->standardCompliant = 0;
  const int16_t designed = report.instance->presentationStyle;
  for (const int16_t style : {GV_PRESENTATION_GRID, GV_PRESENTATION_CROSSTAB, GV_PRESENTATION_GRID_TREE}) {
    report.instance->presentationStyle = style;
    EXPECT_EQ(corrected(5), (std::vector<int32_t>{100 * w, 100 * w, 200 * w, 200 * w, 1})) << style;
  }
  report.instance->presentationStyle = designed;
  {
    ThinBorderOption off(0);
    EXPECT_EQ(corrected(5), (std::vector<int32_t>{100 * w, 100 * w, 200 * w, 200 * w, 3}));
  }
  EXPECT_EQ(renderer.GrowForBorder(nullptr, 3), nullptr);
  EXPECT_EQ(renderer.OffsetForBorder(nullptr, 3), nullptr);
  renderer.ApplyThinBorder(nullptr);
  // The HTML renderer's count of wrapped lines.
  EXPECT_EQ(renderer.CountWrappedLines(L"abc", 2, 0, -1), 2);
  EXPECT_EQ(renderer.CountWrappedLines(L"abc", 2, 1, -1), 1);
  EXPECT_EQ(renderer.CountWrappedLines(L"", 5, 1, -1), 1);
}

// The position rule of an element of the page: "left;top;width;height" as written.
std::wstring PlaceOf(const std::wstring& page, const std::wstring& id) {
  const size_t rule = page.find(id + L"{position:absolute;");
  if (rule == std::wstring::npos) return L"none";
  const size_t end = page.find(L'}', rule);
  std::wstring place;
  for (const wchar_t* name : {L"left:", L"top:", L"width:", L"height:"}) {
    const size_t at = page.find(name, rule);
    if (at == std::wstring::npos || at > end) return L"missing " + std::wstring(name);
    const size_t from = at + wcslen(name);
    place += page.substr(from, page.find(L';', from) - from) + L";";
  }
  return place;
}

TEST(XHTMLThinBorder, BorderedControlsOfAPageMoveAndGrow) {
  Parts parts;
  parts.bands = L"header(height=40)\r\ndetail(height=40)\r\n";
  parts.columns =
      std::wstring(kOrderColumns) + L" column=(type=char(4) name=colour dbname=\"colour\" values=\"Red~tR/Green~tG/\")";
  parts.rows = L"\"a\" 1 \"G\"";
  const std::wstring font = L" font.face=\"Arial\" font.height=\"-10\")\r\n";
  parts.sections =
      L"text(band=header x=\"10\" y=\"10\" height=\"16\" width=\"80\" text=\"Raised\" border=\"1\" "
      L"name=t_raised" +
      font +
      L"text(band=header x=\"100\" y=\"10\" height=\"16\" width=\"80\" text=\"Plain\" border=\"0\" "
      L"name=t_plain" +
      font +
      L"column(band=detail id=1 x=\"10\" y=\"10\" height=\"16\" width=\"120\" name=name border=\"5\" "
      L"tabsequence=10" +
      font +
      L"compute(band=detail x=\"140\" y=\"10\" height=\"16\" width=\"60\" expression=\"n * 2\" "
      L"name=twice border=\"2\"" +
      font +
      L"bitmap(band=detail x=\"210\" y=\"10\" height=\"20\" width=\"20\" filename=\"logo.gif\" "
      L"border=\"3\" name=p_logo)\r\n"
      L"column(band=detail id=3 x=\"250\" y=\"10\" height=\"18\" width=\"70\" name=colour border=\"0\" "
      L"tabsequence=20 ddlb.limit=0" +
      font;
  const struct {
    const char* name;
    const wchar_t* browser;
    const wchar_t* raised;
    const wchar_t* column;
    const wchar_t* compute;
    const wchar_t* picture;
    const wchar_t* select;
  } browsers[] = {
      // Internet Explorer: the shadow box moves 2 pixels back and grows 6; the lowered and
      // solid borders move 1 and grow 3; the picture's raised border is drawn lowered.
      // A select without a border moves up as a lowered box does.
      {"Internet Explorer", L"Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1)", L"8px;8px;86px;22px;",
       L"9px;9px;123px;19px;", L"139px;9px;63px;19px;", L"209px;9px;23px;23px;", L"250px;9px;70px;18px;"},
      // Elsewhere the borders take room outside the box: it moves 2 pixels back, the select too.
      {"other", L"Mozilla/5.0 (X11; Linux x86_64; rv:128.0) Gecko/20100101 Firefox/128.0", L"8px;8px;80px;16px;",
       L"8px;8px;120px;16px;", L"138px;8px;60px;16px;", L"208px;8px;20px;20px;", L"250px;8px;70px;18px;"},
  };
  ThinBorderOption thin(1);
  for (const auto& b : browsers) {
    SCOPED_TRACE(b.name);
    Parts browserParts = parts;
    browserParts.sections += L"htmlgen(browser=\"" + std::wstring(b.browser) + L"\")\r\n";
    Report report(browserParts);
    ASSERT_NE(report.instance, nullptr) << report.error;
    const std::wstring page = PageOf(report.instance);
    const std::wstring client = L"webGV" + std::to_wstring(gvXHTMLGenState(report.instance)->serialBase);
    EXPECT_EQ(PlaceOf(page, client + L"_t_raised"), b.raised) << page;
    EXPECT_EQ(PlaceOf(page, client + L"_t_plain"), L"100px;10px;80px;16px;") << page;
    EXPECT_EQ(PlaceOf(page, client + L"_name_0"), b.column) << page;
    EXPECT_EQ(PlaceOf(page, client + L"_twice_0"), b.compute) << page;
    EXPECT_EQ(PlaceOf(page, client + L"_p_logo_0"), b.picture) << page;
    EXPECT_NE(page.find(L"<select id=\"" + client + L"_colour_0\""), std::wstring::npos) << page;
    EXPECT_EQ(PlaceOf(page, client + L"_colour_0"), b.select) << page;
  }
}

// The declarations of the class rule of `selector` (the rule that is not its position).
std::wstring ClassRuleOf(const std::wstring& page, const std::wstring& selector) {
  const std::wstring head = L"." + selector + L"{";
  for (size_t at = page.find(head); at != std::wstring::npos; at = page.find(head, at + 1)) {
    const size_t from = at + head.size();
    const std::wstring rule = page.substr(from, page.find(L'}', from) - from);
    if (rule.rfind(L"position:", 0) != 0) return rule;
  }
  return L"none";
}

TEST(XHTMLPage, LinesAreRulesAndRectanglesBoxesOfTheirPenAndBrush) {
  Parts parts;
  parts.bands = L"header(height=80)\r\ndetail(height=20)\r\n";
  parts.rows = L"\"a\" 1";
  const std::wstring line = L"line(band=header x1=\"10\" x2=\"110\" ";
  const std::wstring box = L"rectangle(band=header y=\"5\" height=\"20\" width=\"50\" ";
  parts.sections =
      // Solid, dashed, null, sloped and drawn from right to left.
      line + L"y1=\"5\" y2=\"5\" pen.style=\"0\" pen.width=\"3\" pen.color=\"255\" name=l_solid)\r\n" + line +
      L"y1=\"15\" y2=\"15\" pen.style=\"2\" pen.width=\"1\" pen.color=\"65280\" name=l_dash)\r\n" + line +
      L"y1=\"25\" y2=\"25\" pen.style=\"5\" pen.width=\"1\" pen.color=\"0\" name=l_null)\r\n" + line +
      L"y1=\"30\" y2=\"40\" pen.style=\"0\" pen.width=\"1\" pen.color=\"0\" name=l_slope)\r\n" +
      L"line(band=header x1=\"110\" y1=\"45\" x2=\"10\" y2=\"45\" pen.style=\"0\" pen.width=\"1\" "
      L"pen.color=\"16711680\" name=l_back)\r\n" +
      box +
      L"x=\"120\" pen.style=\"0\" pen.width=\"4\" pen.color=\"255\" brush.hatch=\"6\" brush.color=\"65280\" "
      L"name=r_solid)\r\n" +
      box + L"x=\"180\" pen.style=\"0\" pen.width=\"0\" pen.color=\"0\" brush.hatch=\"7\" brush.color=\"65280\" " +
      L"name=r_clear)\r\n" + box +
      L"x=\"240\" pen.style=\"2\" pen.width=\"5\" pen.color=\"0\" brush.hatch=\"6\" brush.color=\"0\" "
      L"name=r_black)\r\n" +
      box + L"x=\"300\" pen.style=\"5\" pen.width=\"5\" pen.color=\"0\" brush.hatch=\"6\" brush.color=\"255\" " +
      L"name=r_nopen)\r\n";
  Report report(parts);
  ASSERT_NE(report.instance, nullptr) << report.error;
  const std::wstring page = PageOf(report.instance);
  Service xml;
  ASSERT_TRUE(Parsed(xml.service.get(), page)) << page;
  const std::wstring client = L"webGV" + std::to_wstring(gvXHTMLGenState(report.instance)->serialBase);

  // The rules of the solid, the dashed and the reversed line; the null and sloped ones are not
  // written. A rule is as high as a solid pen is wide and takes its pen's colour, as the
  // background and border a browser draws it with.
  size_t rules = 0;
  for (size_t at = page.find(L"<hr "); at != std::wstring::npos; at = page.find(L"<hr ", at + 1)) ++rules;
  EXPECT_EQ(rules, 3u) << page;
  const struct {
    const wchar_t* name;
    const wchar_t* rule;
    const wchar_t* place;
  } lines[] = {
      {L"_hr1", L"background-color:#ff0000;color:#ff0000;border-color:#ff0000;", L"10px;5px;100px;3px;"},
      {L"_hr2", L"background-color:#00ff00;color:#00ff00;border-color:#00ff00;", L"missing height:"},
      {L"_hr3", L"background-color:#0000ff;color:#0000ff;border-color:#0000ff;", L"10px;45px;100px;1px;"},
  };
  for (const auto& l : lines) {
    SCOPED_TRACE(testing::Message() << "line " << l.name);
    // Without the browser's margin the rule stands where its position rule puts it.
    EXPECT_NE(page.find(L"<hr class=\"" + client + l.name + L"\" style=\"margin:0\""), std::wstring::npos) << page;
    EXPECT_EQ(ClassRuleOf(page, client + l.name), l.rule) << page;
    EXPECT_EQ(PlaceOf(page, client + l.name), l.place) << page;
  }
  for (const wchar_t* hidden : {L"l_null", L"l_slope", L"l_solid", L"l_dash"})
    EXPECT_EQ(page.find(client + L"_" + hidden), std::wstring::npos) << hidden;

  // A rectangle's pen is its border and text colour, its brush its background; a black brush
  // stays painted and a transparent one is not.
  const struct {
    const wchar_t* name;
    const wchar_t* background;
    const wchar_t* colour;
    const wchar_t* border;
  } boxes[] = {
      {L"r_solid", L"background-color:#00ff00;", L"color:#ff0000;", L"border-style:solid;border-width:4px;"},
      {L"r_clear", L"background-color:transparent;", L"color:#000000;", L"border-style:solid;border-width:1px;"},
      {L"r_black", L"background-color:#010000;", L"color:#000000;", L"border-style:solid;border-width:1px;"},
      {L"r_nopen", L"background-color:#ff0000;", L"color:#000000;", L"border-style:none;"},
  };
  for (const auto& b : boxes) {
    SCOPED_TRACE(testing::Message() << "rectangle " << b.name);
    const std::wstring id = client + L"_" + b.name;
    const std::wstring rule = ClassRuleOf(page, id);
    EXPECT_EQ(rule.rfind(b.background, 0), 0u) << rule;
    for (const wchar_t* part : {b.colour, b.border, L"font:DUMMY;"})
      EXPECT_NE(rule.find(part), std::wstring::npos) << part << " in " << rule;
    EXPECT_EQ(rule.find(L"border-color"), std::wstring::npos) << rule;
    const size_t div = page.find(L"<div class=\"" + id + L"\" id=\"" + id + L"\"");
    ASSERT_NE(div, std::wstring::npos) << page;
    const std::wstring element = page.substr(div, page.find(L'>', div) - div);
    EXPECT_NE(element.find(L"itemClicked("), std::wstring::npos) << element;
    EXPECT_NE(element.find(std::wstring(L"'") + b.name + L"'"), std::wstring::npos) << element;
  }
}

// --- control preparation -------------------------------------------------------------------------

// The control of a band of the report by its name.
GVGobRecord* ControlNamed(GVBandRecord* band, const wchar_t* name) {
  for (GVGobRecord* gob = band ? band->firstGob : nullptr; gob; gob = gob->next)
    if (gob->name && wcscmp(gob->name, name) == 0) return gob;
  return nullptr;
}

TEST(XHTMLPrepare, ColumnTabOrderAndReadOnly) {
  Parts parts;
  parts.report = L"units=1";
  parts.columns =
      L"column=(type=char(10) name=a dbname=\"a\") column=(type=char(10) name=b dbname=\"b\") "
      L"column=(type=char(10) name=c dbname=\"c\")";
  parts.rows =
      L"\"0\" \"x\" \"y\", \"1\" \"x\" \"y\", \"2\" \"x\" \"y\", \"3\" \"x\" \"y\", \"4\" \"x\" \"y\", "
      L"\"5\" \"x\" \"y\"";
  parts.sections =
      L"column(band=detail id=1 x=\"1\" y=\"1\" height=\"16\" width=\"60\" name=a tabsequence=30 "
      L"font.face=\"Arial\" font.height=\"-10\")\r\n"
      L"column(band=detail id=2 x=\"70\" y=\"1\" height=\"16\" width=\"60\" name=b tabsequence=32766 "
      L"font.face=\"Arial\" font.height=\"-10\")\r\n";
  Report report(parts);
  ASSERT_NE(report.instance, nullptr) << report.error;
  PreparingRenderer page(report.instance);
  GVXHTMLRenderer& renderer = page.renderer;
  GVXHTMLGenArgs* args = renderer.Args();
  ASSERT_NE(args, nullptr);
  GVGobRecord* ordered = ControlNamed(report.instance->detailBand, L"a");
  GVGobRecord* untabbed = ControlNamed(report.instance->detailBand, L"b");
  ASSERT_TRUE(ordered && untabbed);
  GVTextBuffer text = {};
  const int16_t rowsPerDetail = report.instance->rowsPerDetail;
  report.instance->rowsPerDetail = 2;
  args->tabIndexBase = 100;
  // The row's detail, times the table's columns and the rows per detail, then the tab order
  // in tens and the page's base.
  const struct {
    int32_t row;
    int16_t tabIndex;
  } rows[] = {{0, 103}, {1, 103}, {4, 115}, {5, 115}};
  for (const auto& r : rows) {
    SCOPED_TRACE(testing::Message() << "row " << r.row);
    GVTextStyle style;
    style.Reset();
    renderer.PrepareControl(ordered, &style, &text, r.row, 0);
    EXPECT_EQ(BufferText(&text), std::to_wstring(r.row));
    EXPECT_EQ(style.tabIndex, r.tabIndex);
    EXPECT_EQ(style.readOnly, 0);
  }
  report.instance->rowsPerDetail = rowsPerDetail;
  // Tab order 32766: no tab stop where the browser has script level 4, read-only elsewhere.
  const struct {
    const char* name;
    int netscape, version, dynamic;
    int16_t tabIndex;
    int32_t readOnly;
  } browsers[] = {
      {"script level 4", 0, 0, 1, 32766, 0},
      {"older browser", 0, 0, 0, 7, 1},
      {"Netscape 5", 1, 5, 0, 32766, 0},
      {"Netscape 4", 1, 4, 1, 7, 1},
  };
  for (const auto& b : browsers) {
    SCOPED_TRACE(b.name);
    args->isNetscape = b.netscape;
    args->browserVersion = b.version;
    args->dynamicPage = b.dynamic;
    GVTextStyle style;
    style.Reset();
    style.tabIndex = 7;
    renderer.PrepareControl(untabbed, &style, &text, 0, 0);
    EXPECT_EQ(style.tabIndex, b.tabIndex);
    EXPECT_EQ(style.readOnly, b.readOnly);
  }
  args->isNetscape = args->browserVersion = args->dynamicPage = 0;
  // A display-only column is read-only unless it shows its code table's display text.
  auto* column = reinterpret_cast<GVColumnGobRecord*>(ordered);
  const uint32_t editStyle = column->editStyle;
  for (const auto& [flags, readOnly] : {std::pair{0x200000u, 1}, std::pair{0x200010u, 0}}) {
    column->editStyle = editStyle | flags;
    GVTextStyle style;
    style.Reset();
    renderer.PrepareControl(ordered, &style, &text, 0, 0);
    EXPECT_EQ(style.readOnly, readOnly) << flags;
  }
  column->editStyle = editStyle;
  // A row past the buffer shows nothing and leaves the style as it was.
  GVTextStyle style;
  style.Reset();
  style.x = 1234;
  style.tabIndex = 9;
  renderer.PrepareControl(ordered, &style, &text, 6, 0);
  EXPECT_EQ(BufferText(&text), L"");
  EXPECT_EQ(style.x, 1234);
  EXPECT_EQ(style.tabIndex, 9);
  KcTextBufFree(&text);
}

TEST(XHTMLPrepare, ColumnLinesByTheMeasuredLineHeight) {
  Parts parts;
  parts.report = L"units=1";
  parts.rows = L"\"a\" 1";
  parts.sections =
      L"column(band=detail id=1 x=\"1\" y=\"1\" height=\"16\" width=\"60\" name=one "
      L"font.face=\"Arial\" font.height=\"-10\")\r\n"
      L"column(band=detail id=1 x=\"1\" y=\"20\" height=\"100\" width=\"60\" name=tall "
      L"font.face=\"Arial\" font.height=\"-10\")\r\n";
  Report report(parts);
  ASSERT_NE(report.instance, nullptr) << report.error;
  PreparingRenderer page(report.instance);
  GVXHTMLRenderer& renderer = page.renderer;
  GVGobRecord* one = ControlNamed(report.instance->detailBand, L"one");
  GVGobRecord* tall = ControlNamed(report.instance->detailBand, L"tall");
  ASSERT_TRUE(one && tall);
  GVTextBuffer text = {};
  GVTextStyle style;
  style.Reset();
  renderer.PrepareControl(one, &style, &text, 0, 0);
  EXPECT_EQ(style.multiLine, 0);
  EXPECT_EQ(style.lineCount, 1);
  // The line is the height of a blank in the style's font on the screen.
  SIZE blank = {};
  ASSERT_EQ(renderer.MeasureText(&style, L" ", &blank), 1) << style.font;
  ASSERT_GT(blank.cy, 0);
  const int32_t lines = 100 / blank.cy;
  ASSERT_GE(lines, 2);
  auto* column = reinterpret_cast<GVColumnGobRecord*>(tall);
  const uint32_t editStyle = column->editStyle;
  const int16_t presentation = report.instance->presentationStyle;
  const struct {
    const char* name;
    uint32_t flags;
    int16_t presentation;
    int32_t multiLine;
    int16_t lineCount;
  } cases[] = {
      {"free form", 0, presentation, 1, static_cast<int16_t>(lines)},
      {"one line less", 0x8000000u, presentation, 1, static_cast<int16_t>(lines - 1)},
      {"grid tree", 0, GV_PRESENTATION_GRID_TREE, 0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    column->editStyle = editStyle | c.flags;
    report.instance->presentationStyle = c.presentation;
    style.Reset();
    renderer.PrepareControl(tall, &style, &text, 0, 0);
    EXPECT_EQ(style.multiLine, c.multiLine);
    EXPECT_EQ(style.lineCount, c.lineCount);
  }
  column->editStyle = editStyle;
  report.instance->presentationStyle = presentation;
  // A font text without a quoted face is not measured; an empty text measures nothing.
  GVTextStyle netscape = style;
  wcscpy(netscape.font, L"10pt Arial");
  EXPECT_EQ(renderer.MeasureText(&netscape, L" ", &blank), 0);
  EXPECT_EQ(renderer.MeasureText(&style, L"", &blank), 1);
  EXPECT_EQ(blank.cx, 0);
  EXPECT_EQ(blank.cy, 0);
  KcTextBufFree(&text);
}

TEST(XHTMLPrepare, ButtonsPicturesAndSuppressedStyles) {
  Parts parts;
  parts.report = L"units=1";
  parts.rows = L"\"a\" 1";
  std::wstring sections;
  for (int align = 0; align <= 3; ++align)
    sections += L"button(band=detail text=\"Go\" x=\"1\" y=\"1\" height=\"20\" width=\"60\" action=\"2\" name=b" +
                std::to_wstring(align) + L" htextalign=\"" + std::to_wstring(align) +
                L"\" font.face=\"Arial\" font.height=\"-10\")\r\n";
  sections +=
      L"bitmap(band=detail x=\"80\" y=\"1\" height=\"20\" width=\"20\" filename=\"logo.gif\" name=p_logo)\r\n"
      L"column(band=detail id=1 x=\"1\" y=\"30\" height=\"16\" width=\"60\" name=g border=\"2\" color=\"255\" "
      L"font.face=\"Arial\" font.height=\"-10\")\r\n"
      L"column(band=detail id=1 x=\"1\" y=\"50\" height=\"16\" width=\"60\" name=black border=\"2\" color=\"0\" "
      L"font.face=\"Arial\" font.height=\"-10\")\r\n";
  parts.sections = sections;
  Report report(parts);
  ASSERT_NE(report.instance, nullptr) << report.error;
  PreparingRenderer page(report.instance);
  GVXHTMLRenderer& renderer = page.renderer;
  GVTextBuffer text = {};
  // A button's alignment attribute: 1 left, 2 right, every other value centred.
  const int16_t alignments[] = {2, 0, 1, 2};
  for (int align = 0; align <= 3; ++align) {
    GVGobRecord* button = ControlNamed(report.instance->detailBand, (L"b" + std::to_wstring(align)).c_str());
    ASSERT_NE(button, nullptr);
    GVTextStyle style;
    style.Reset();
    renderer.PrepareControl(button, &style, &text, 0, 0);
    EXPECT_EQ(style.alignment, alignments[align]) << align;
    EXPECT_EQ(BufferText(&text), L"Go");
  }
  GVGobRecord* picture = ControlNamed(report.instance->detailBand, L"p_logo");
  ASSERT_NE(picture, nullptr);
  GVTextStyle style;
  style.Reset();
  style.backColor = 5;
  renderer.PrepareControl(picture, &style, &text, 0, 0);
  EXPECT_EQ(style.backColor, -1);
  EXPECT_EQ(BufferText(&text), L"logo.gif");
  // A solid border around coloured text is drawn black; around black text it keeps its colour.
  GVGobRecord* coloured = ControlNamed(report.instance->detailBand, L"g");
  GVGobRecord* black = ControlNamed(report.instance->detailBand, L"black");
  ASSERT_TRUE(coloured && black);
  style.Reset();
  style.borderColor = 77;
  renderer.PrepareControl(coloured, &style, &text, 0, 0);
  EXPECT_NE(style.textColor, 0);
  EXPECT_EQ(style.borderColor, 0);
  style.Reset();
  style.borderColor = 77;
  renderer.PrepareControl(black, &style, &text, 0, 0);
  EXPECT_EQ(style.textColor, 0);
  EXPECT_EQ(style.borderColor, 77);
  // With the page's styles suppressed the font, colours and alignment are left alone.
  renderer.Args()->stylesSuppressed = 1;
  style.Reset();
  renderer.PrepareControl(coloured, &style, &text, 0, 0);
  GVTextStyle plain;
  plain.Reset();
  EXPECT_EQ(std::wstring(style.font), std::wstring(plain.font));
  EXPECT_EQ(style.fontPixelHeight, plain.fontPixelHeight);
  EXPECT_EQ(style.textColor, plain.textColor);
  EXPECT_EQ(BufferText(&text), L"a");
  renderer.Args()->stylesSuppressed = 0;
  KcTextBufFree(&text);
}

// An ellipse and a rounded rectangle, which the page does not draw, keep their place; a
// kind the page has no element for shows nothing and leaves its style alone, so that it
// neither widens a grid page nor moves its grid lines.
TEST(XHTMLPrepare, UndrawnShapesKeepTheirPlaceOtherKindsNothing) {
  Parts parts;
  parts.report = L"units=1 processing=1";
  parts.bands = L"header(height=0)\r\ndetail(height=70)\r\n";
  parts.columns =
      L"column=(type=char(10) name=a dbname=\"a\") column=(type=char(10) name=b dbname=\"b\") "
      L"column=(type=char(10) name=c dbname=\"c\") column=(type=blob name=d dbname=\"d\")";
  parts.rows = L"\"x\" \"y\" \"z\"";
  parts.sections =
      L"column(band=detail id=1 x=\"10\" y=\"1\" height=\"16\" width=\"50\" name=a)\r\n"
      L"column(band=detail id=2 x=\"100\" y=\"1\" height=\"16\" width=\"50\" name=b)\r\n"
      L"ellipse(band=detail x=\"20\" y=\"20\" height=\"10\" width=\"30\" name=e)\r\n"
      L"roundrectangle(band=detail x=\"40\" y=\"30\" height=\"12\" width=\"32\" ellipsewidth=\"2\" "
      L"ellipseheight=\"2\" name=rr)\r\n"
      L"inkpic(band=detail name=sig id=4 x=\"0\" y=\"40\" height=\"60\" width=\"100\" table=\"docs\" "
      L"keyclause=\"id = :id\" backimage=\"pad.bmp\")\r\n";
  Report report(parts);
  ASSERT_NE(report.instance, nullptr) << report.error;
  {
    PreparingRenderer page(report.instance);
    GVTextBuffer text = {};
    const struct {
      const wchar_t* name;
      int32_t x, y, width, height;
    } cases[] = {{L"e", 20, 20, 30, 10}, {L"rr", 40, 30, 32, 12}, {L"sig", -1, -1, -1, -1}};
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << "control " << c.name);
      GVGobRecord* control = ControlNamed(report.instance->detailBand, c.name);
      ASSERT_NE(control, nullptr);
      GVTextStyle style;
      style.Reset();
      GVTextStyle before = style;
      KcTextBufAppend(&text, L"left over", -1);
      page.renderer.PrepareControl(control, &style, &text, 0, 0);
      EXPECT_EQ(BufferText(&text), L"");
      EXPECT_EQ(style.x, c.x);
      EXPECT_EQ(style.y, c.y);
      EXPECT_EQ(style.width, c.width);
      EXPECT_EQ(style.height, c.height);
      if (c.x == -1) {
        EXPECT_EQ(memcmp(&style, &before, sizeof style), 0);
      }
    }
  }
  // The page reaches to the right edge of its second column, and its one grid line stands a
  // pixel left of that column.
  const std::wstring page = PageOf(report.instance);
  const std::wstring client = xhtmltest::ClientOf(report.instance);
  const std::wstring place = PlaceOf(page, client + L"_b_0");
  int left = -1, top = -1, width = -1;
  ASSERT_EQ(swscanf(place.c_str(), L"%dpx;%dpx;%dpx;", &left, &top, &width), 3) << place;
  EXPECT_NE(page.find(L"; width:" + std::to_wstring(left + width) + L"px;"), std::wstring::npos) << page;
  EXPECT_NE(page.find(L"<div class=\"" + client + L"_vr1_0\"></div>"), std::wstring::npos) << page;
  EXPECT_EQ(page.find(client + L"_vr2_"), std::wstring::npos) << page;
  EXPECT_NE(page.find(client + L"_vr1_0{position:absolute;left:" + std::to_wstring(left - 1) + L"px;"),
            std::wstring::npos)
      << page;
}

TEST(XHTMLPage, EditMasksAreOneLineTextInputs) {
  Parts parts;
  parts.bands = L"detail(height=60)\r\n";
  parts.columns =
      L"column=(type=char(10) name=code dbname=\"code\") column=(type=char(10) name=tall dbname=\"tall\") "
      L"column=(type=char(10) name=secret dbname=\"secret\")";
  parts.rows = L"\"AB-12\", \"CD-34\", \"pw\"";
  parts.sections =
      L"column(band=detail id=1 x=\"1\" y=\"1\" height=\"18\" width=\"80\" name=code tabsequence=10 "
      L"editmask.mask=\"XX-##\" editmask.readonly=yes editmask.codetable=yes)\r\n"
      L"column(band=detail id=2 x=\"90\" y=\"1\" height=\"50\" width=\"80\" name=tall tabsequence=20 "
      L"editmask.mask=\"XX-##\" editmask.ddcalendar=yes)\r\n"
      L"column(band=detail id=3 x=\"180\" y=\"1\" height=\"18\" width=\"80\" name=secret tabsequence=30 "
      L"edit.limit=0 edit.password=yes)\r\n"
      L"htmlgen(clientscriptable=\"yes\")\r\n";
  Report report(parts);
  ASSERT_NE(report.instance, nullptr) << report.error;
  const std::wstring page = PageOf(report.instance);
  Service xml;
  GVXmlRef<IKcXmlDocument> document = Parsed(xml.service.get(), page);
  ASSERT_TRUE(document) << page;
  const std::wstring client = L"webGV" + std::to_wstring(gvXHTMLGenState(report.instance)->serialBase);
  // The masks show their values in text inputs; an edit's password stays hidden.
  const struct {
    const wchar_t* column;
    const wchar_t* element;
  } cases[] = {
      {L"code", L"type=\"text\""},
      {L"tall", L"type=\"text\""},
      {L"secret", L"type=\"password\""},
  };
  for (const auto& c : cases) {
    const std::wstring id = L"id=\"" + client + L"_" + c.column + L"_0\"";
    const size_t at = page.find(id);
    ASSERT_NE(at, std::wstring::npos) << id << L"\n" << page;
    const size_t start = page.rfind(L'<', at);
    const std::wstring tag = page.substr(start, page.find(L'>', at) - start);
    EXPECT_EQ(tag.rfind(L"<input", 0), 0u) << tag;
    EXPECT_NE(tag.find(c.element), std::wstring::npos) << tag;
  }
  EXPECT_EQ(page.find(L"<textarea"), std::wstring::npos) << page;
  // Nor does the row script have it: the row holds null for it.
  EXPECT_NE(page.find(L"\"AB-12\",\"CD-34\",null);"), std::wstring::npos) << page;
  EXPECT_EQ(page.find(L"\"pw\""), std::wstring::npos) << page;
}

// Each input column carries the events of its kind, which call the page object with the
// row, the column and the control's own name; only a date input hides the calendar, whose
// frame the page holds once.
TEST(XHTMLPage, InputColumnsCarryTheirEvents) {
  Parts parts;
  parts.bands = L"detail(height=24)\r\n";
  parts.columns =
      L"column=(type=char(10) name=code dbname=\"code\") column=(type=date name=day dbname=\"day\") "
      L"column=(type=char(4) name=colour dbname=\"colour\" values=\"Red~tR/Green~tG/\") "
      L"column=(type=number name=n dbname=\"n\")";
  parts.rows = L"\"AB-12\" 2009-03-05 \"R\" 1, \"CD-34\" 2024-12-24 \"G\" 2";
  parts.sections =
      L"column(band=detail id=1 x=\"1\" y=\"1\" height=\"18\" width=\"80\" name=code tabsequence=10 "
      L"editmask.mask=\"XX-##\")\r\n"
      L"column(band=detail id=2 x=\"90\" y=\"1\" height=\"18\" width=\"80\" name=day tabsequence=20 "
      L"editmask.mask=\"mm/dd/yyyy\" editmask.ddcalendar=yes)\r\n"
      L"column(band=detail id=3 x=\"180\" y=\"1\" height=\"18\" width=\"60\" name=colour tabsequence=30 "
      L"ddlb.limit=0)\r\n"
      L"column(band=detail id=4 x=\"250\" y=\"1\" height=\"18\" width=\"40\" name=n tabsequence=40 "
      L"edit.limit=0)\r\n"
      L"compute(band=detail x=\"300\" y=\"1\" height=\"16\" width=\"60\" expression=\"n * 2\" name=twice)\r\n"
      L"htmlgen(clientscriptable=\"yes\" clientcomputedfields=\"yes\")\r\n";
  Report report(parts);
  ASSERT_NE(report.instance, nullptr) << report.error;
  const std::wstring page = PageOf(report.instance);
  Service xml;
  ASSERT_TRUE(Parsed(xml.service.get(), page)) << page;
  const std::wstring client = L"webGV" + std::to_wstring(gvXHTMLGenState(report.instance)->serialBase);
  const struct {
    const wchar_t* id;
    const wchar_t* element;
    std::vector<const wchar_t*> has;
    std::vector<const wchar_t*> lacks;
  } cases[] = {
      {L"code_1",
       L"<input",
       {L"onfocus=\"{webGV.itemGainFocus(1,1,this,webGV.gobs.code); webGV.selectControlContent(this);}\"",
        L"onblur=\"{webGV.itemLoseFocus (this);}\""},
       {L"GV_HideCalendar"}},
      {L"day_0", L"<input", {L"itemGainFocus(0,2,this,webGV.gobs.day)", L"GV_HideCalendar('webGV_calFrame');"}, {}},
      {L"colour_1",
       L"<select",
       {L"itemGainFocus(1,3,this,webGV.gobs.colour)", L"onchange=\"{this.bChanged = true;webGV.AcceptText();}\""},
       {}},
      {L"n_0", L"<input", {L"itemGainFocus(0,4,this,webGV.gobs.n)", L"itemLoseFocus"}, {L"GV_HideCalendar"}},
      {L"twice_1", L"<input", {L"onfocus=\"{this.blur();}\"", L"readonly=\"readonly\""}, {L"itemGainFocus"}},
  };
  for (const auto& c : cases) {
    const std::wstring id = L"id=\"" + client + L"_" + c.id + L"\"";
    const size_t at = page.find(id);
    ASSERT_NE(at, std::wstring::npos) << id << L"\n" << page;
    const size_t start = page.rfind(L'<', at);
    const std::wstring tag = page.substr(start, page.find(L'>', at) - start);
    EXPECT_EQ(tag.rfind(c.element, 0), 0u) << tag;
    for (const wchar_t* text : c.has) EXPECT_NE(tag.find(text), std::wstring::npos) << text << L"\n" << tag;
    for (const wchar_t* text : c.lacks) EXPECT_EQ(tag.find(text), std::wstring::npos) << text << L"\n" << tag;
  }
  const size_t frame = page.find(L"<iframe");
  ASSERT_NE(frame, std::wstring::npos) << page;
  EXPECT_NE(page.find(L"id=\"webGV_calFrame\"", frame), std::wstring::npos);
  EXPECT_EQ(page.find(L"<iframe", frame + 1), std::wstring::npos);
  // The frame stands inside the page's one root element.
  EXPECT_LT(frame, page.rfind(L"</div>"));
}

const wchar_t kTowns[] =
    L"release 17;\r\ngridvale(units=1 processing=0)\r\ndetail(height=20)\r\n"
    L"table(column=(type=char(20) name=code dbname=\"code\") column=(type=char(20) name=shown dbname=\"shown\"))\r\n"
    L"column(band=detail id=1 x=\"0\" y=\"0\" height=\"16\" width=\"60\" name=code)\r\n"
    L"column(band=detail id=2 x=\"60\" y=\"0\" height=\"16\" width=\"60\" name=shown)\r\n"
    L"data(\"OS\", \"Oslo\", \"B<\", \"Ber~\"gen & co\", null, \"None\")\r\n";

TEST(XHTMLPage, DropDownReportColumns) {
  Parts parts;
  parts.bands = L"detail(height=24)\r\n";
  parts.columns = L"column=(type=char(10) name=town dbname=\"town\")";
  parts.rows = L"\"OS\", \"XX\"";
  parts.sections =
      L"column(band=detail id=1 x=\"1\" y=\"1\" height=\"20\" width=\"120\" name=town tabsequence=10 "
      L"dddw.name=towns dddw.displaycolumn=shown dddw.datacolumn=code)\r\n";
  Report report(parts);
  ASSERT_NE(report.instance, nullptr) << report.error;
  // The options of each select, in page order, with a mark ahead of each select.
  auto optionsOf = [&](const std::wstring& page) {
    Service xml;
    EXPECT_TRUE(Parsed(xml.service.get(), page)) << page;
    std::vector<std::wstring> options;
    size_t at = 0;
    while ((at = page.find(L"<", at)) != std::wstring::npos) {
      if (page.compare(at, 7, L"<select") == 0) options.push_back(L"select");
      if (page.compare(at, 7, L"<option") == 0) options.push_back(page.substr(at, page.find(L"</option>", at) - at));
      ++at;
    }
    return options;
  };
  // Without the child the list holds the column's text only.
  EXPECT_EQ(optionsOf(PageOf(report.instance)),
            (std::vector<std::wstring>{L"select", L"<option value=\"OS\" selected=\"selected\">OS", L"select",
                                       L"<option value=\"XX\" selected=\"selected\">XX"}));

  // The child the column's editor holds, as the control keeps it once the column was edited.
  wchar_t error[GV_SYNTAX_ERROR_SIZE] = {};
  GVInstance* child = gvCompile(kTowns, error, nullptr, nullptr);
  ASSERT_NE(child, nullptr) << error;
  child->report->InitData();
  GVColumnGobRecord* column = nullptr;
  for (GVGobRecord* gob = report.instance->detailBand->firstGob; gob; gob = gob->next)
    if (gob->kind == GV_GOB_COLUMN) column = reinterpret_cast<GVColumnGobRecord*>(gob);
  ASSERT_NE(column, nullptr);
  const int index = gvAppendEditEntry(report.instance);
  ASSERT_GE(index, 0);
  GVEditEntry* entry = gvEditEntryAt(report.instance, index);
  entry->editCode = column->editStyle;
  entry->useCount = 1;
  entry->dropDownInstance = child;  // the entry frees it with the instance
  column->editIndex = static_cast<int16_t>(index);
  const std::wstring page = PageOf(report.instance);
  // Each child row with both texts is an option (the row with a null code is not); the row
  // of the column's value is selected, and a value outside the child is one more option.
  EXPECT_EQ(optionsOf(page), (std::vector<std::wstring>{
                                 L"select",
                                 L"<option value=\"OS\" selected=\"selected\">Oslo",
                                 L"<option value=\"B&lt;\">Ber\"gen &amp; co",
                                 L"select",
                                 L"<option value=\"OS\">Oslo",
                                 L"<option value=\"B&lt;\">Ber\"gen &amp; co",
                                 L"<option value=\"XX\" selected=\"selected\">XX",
                             }))
      << page;
  // Each select accepts its text on a change, for its own row.
  const size_t second = page.find(L"<select", page.find(L"<select") + 1);
  ASSERT_NE(second, std::wstring::npos);
  const std::wstring tag = page.substr(second, page.find(L'>', second) - second);
  EXPECT_NE(tag.find(L"onfocus=\"{webGV.itemGainFocus(1,1,this,webGV.gobs.town);"), std::wstring::npos) << tag;
  EXPECT_NE(tag.find(L"onchange=\"{this.bChanged = true;webGV.AcceptText();}\""), std::wstring::npos) << tag;
}

// --- context and row data -------------------------------------------------------------------

// A keyed, updatable table of a text, a date-time, a date and a number.
Parts KeyedParts(const std::wstring& rows) {
  Parts parts;
  parts.bands = L"header(height=20)\r\ndetail(height=20)\r\n";
  parts.columns =
      L"column=(type=long name=id dbname=\"id\" key=yes update=yes) "
      L"column=(type=char(40) name=s dbname=\"s\" update=yes) "
      L"column=(type=datetime name=d dbname=\"d\" update=yes) "
      L"column=(type=date name=day dbname=\"day\" update=yes) "
      L"column=(type=number name=n dbname=\"n\" update=yes) update=\"t\"";
  parts.rows = rows;
  parts.sections =
      L"column(band=detail id=1 x=\"1\" y=\"1\" height=\"16\" width=\"40\" name=id edit.limit=0)\r\n"
      L"column(band=detail id=2 x=\"50\" y=\"1\" height=\"16\" width=\"120\" name=s edit.limit=0)\r\n"
      L"htmlgen(pagesize=\"0\" clientscriptable=\"yes\")\r\n";
  return parts;
}

const wchar_t kKeyedRows[] =
    L"1, \"it's ~\"q~\" a<b &amp; c \U0001F600\", 2009-03-05 14:07:09.000250, 2009-03-05, 1.5, "
    L"2, null, null, null, null";

// The text of the element whose id is `id`, or empty.
std::wstring TextOfId(IKcXmlNode* node, const std::wstring& id) {
  std::vector<std::wstring> found;
  Collect(node, id, &found);
  for (const std::wstring& item : found)
    if (item.rfind(id + L"=", 0) == 0) return item.substr(id.size() + 1);
  return std::wstring();
}

// The value of a script string literal of the page's escapes.
std::wstring Unescaped(const std::wstring& literal) {
  std::wstring out;
  for (size_t i = 0; i < literal.size(); ++i) {
    if (literal[i] != L'\\' || i + 1 == literal.size()) {
      out += literal[i];
      continue;
    }
    const wchar_t c = literal[++i];
    if (c == L'x') {
      out += static_cast<wchar_t>(wcstol(literal.substr(i + 1, 2).c_str(), nullptr, 16));
      i += 2;
    } else if (c == L'u') {
      out += static_cast<wchar_t>(wcstol(literal.substr(i + 1, 4).c_str(), nullptr, 16));
      i += 4;
    } else {
      out += c == L'n' ? L'\n' : c == L'r' ? L'\r' : c;
    }
  }
  return out;
}

TEST(XHTMLPage, RowScriptHoldsTheRowsAndTheContext) {
  Report report(KeyedParts(kKeyedRows));
  ASSERT_NE(report.instance, nullptr) << report.error;
  const std::wstring page = PageOf(report.instance);
  Service xml;
  GVXmlRef<IKcXmlDocument> document = Parsed(xml.service.get(), page);
  ASSERT_TRUE(document) << page;
  GVXmlRef<IKcXmlNode> root;
  ASSERT_EQ(document->GetDocumentElement(root.out()), S_OK);
  const std::wstring script = TextOfId(root.get(), L"webGV_rowscript");
  const std::wstring id0 = std::to_wstring(gvReportRowId(report.instance->report, 1, 0));
  const std::wstring id1 = std::to_wstring(gvReportRowId(report.instance->report, 2, 0));
  // Quotes and "<" never end the string or the script; the emoji is its two UTF-16 units.
  const std::vector<std::wstring> rows = {
      L"webGV.rows[0] = new HTGV_RowClass(\"((1 0 \\'1\\'))\",0,1,"
      L"\"it\\'s \\\"q\\\" a\\x3Cb &amp; c \\uD83D\\uDE00\",new GV_DatetimeClass(109,2,5,14,7,9,250),"
      L"new GV_DateClass(109,2,5),1.5);\r\n",
      L"webGV.rowInfos[0] = new HTGV_RowInfoClass(webGV.rows[0][0].rowId," + id0 + L");\r\n",
      L"webGV.rows[1] = new HTGV_RowClass(\"((1 0 \\'2\\'))\",0,2,null,null,null,null);\r\n",
      L"webGV.rowInfos[1] = new HTGV_RowInfoClass(webGV.rows[1][0].rowId," + id1 + L");\r\n",
  };
  std::wstring expected;
  for (const std::wstring& row : rows) expected += row;
  EXPECT_NE(script.find(expected), std::wstring::npos) << script;
  // The context assigned to the client, read back from its string.
  const std::wstring head = L"webGV.context = \"";
  const size_t at = script.find(head);
  ASSERT_NE(at, std::wstring::npos) << script;
  const size_t end = script.find(L"\";", at + head.size());
  ASSERT_NE(end, std::wstring::npos) << script;
  const GVXHTMLGenState* state = gvXHTMLGenState(report.instance);
  const std::wstring context = Unescaped(script.substr(at + head.size(), end - at - head.size()));
  EXPECT_EQ(context.rfind(L"(webGV 0)(xsl " + std::to_wstring(state->serialBase) + L" " +
                              std::to_wstring(state->generationCount) + L" " +
                              std::to_wstring(report.instance->webGenSerial) + L" )",
                          0),
            0u)
      << context;
  EXPECT_EQ(script.find(L"]]>"), std::wstring::npos);
}

// A page's row script holds its own rows alone, also after a page of more rows; a font
// that is an expression is each row's own, and a font of constants the same on every row.
TEST(XHTMLPage, EachPageItsOwnRowsAndEachRowItsFont) {
  Report larger(KeyedParts(kKeyedRows));
  ASSERT_NE(larger.instance, nullptr) << larger.error;
  ASSERT_NE(PageOf(larger.instance).find(L"webGV.rows[1] = "), std::wstring::npos);
  const std::wstring fonts =
      L"column(band=detail id=2 x=\"50\" y=\"1\" height=\"16\" width=\"120\" name=s edit.limit=0 "
      L"font.face=\"Arial\" font.height=\"-10~tif(id > 1, -14, -10)\")\r\n"
      L"column(band=detail id=1 x=\"1\" y=\"1\" height=\"16\" width=\"40\" name=id edit.limit=0 "
      L"font.face=\"Courier\" font.height=\"-9\")\r\n";
  for (const wchar_t* rows :
       {L"1, \"a\", null, null, null", L"1, \"a\", null, null, null, 2, \"b\", null, null, null"}) {
    Parts each = KeyedParts(rows);
    each.sections = fonts + L"htmlgen(pagesize=\"0\" clientscriptable=\"yes\")\r\n";
    Report report(each);
    ASSERT_NE(report.instance, nullptr) << report.error;
    const std::wstring page = PageOf(report.instance);
    Service xml;
    GVXmlRef<IKcXmlDocument> document = Parsed(xml.service.get(), page);
    ASSERT_TRUE(document) << page;
    GVXmlRef<IKcXmlNode> root;
    ASSERT_EQ(document->GetDocumentElement(root.out()), S_OK);
    const std::wstring script = TextOfId(root.get(), L"webGV_rowscript");
    const bool two = wcslen(rows) > 30;
    EXPECT_NE(script.find(L"webGV.rows[0] = "), std::wstring::npos) << script;
    EXPECT_EQ(script.find(L"webGV.rows[1] = ") != std::wstring::npos, two) << script;
    EXPECT_NE(page.find(L"font:10pt \"Arial\""), std::wstring::npos);
    EXPECT_EQ(page.find(L"font:14pt \"Arial\"") != std::wstring::npos, two);
    EXPECT_NE(page.find(L"font:9pt \"Courier\""), std::wstring::npos);
  }
}

// A renderer of the report with the run numbers fixed.
struct ContextPage {
  explicit ContextPage(GVInstance* instance) : renderer(nullptr) {
    renderer.BeginReport(instance);
    renderer.Args()->serialBase = 7;
    renderer.Args()->generationCount = 0;
    renderer.Args()->serial = 12;
  }
  std::wstring Text(void (GVXHTMLRenderer::*write)(GVTextBuffer*)) {
    GVTextBuffer out = {};
    (renderer.*write)(&out);
    return BufferText(&out);
  }
  GVXHTMLAbsPositionRenderer renderer;
};

TEST(XHTMLContext, ChangeListOfThePage) {
  Report report(KeyedParts(kKeyedRows));
  GVInstance* a = report.instance;
  ASSERT_NE(a, nullptr) << report.error;
  ContextPage page(a);
  const std::wstring name = page.renderer.Args()->objectName;
  EXPECT_EQ(page.Text(&GVXHTMLRenderer::WriteContextChanges), L"(xsl 7 0 12 )");
  EXPECT_EQ(page.Text(&GVXHTMLRenderer::WriteContext), L"(" + name + L" 0)(xsl 7 0 12 )");

  ASSERT_EQ(gvItemSetString(a->rowData, a, 0, 1, 2, L"x<y'~"), 0);
  ASSERT_EQ(gvInsertRow(a, 0, 0, 0), 3);  // all null: no UnModifyRow
  ASSERT_EQ(gvInsertRow(a, 0, 0, 0), 4);
  const int32_t id = 9;
  ASSERT_EQ(gvItemSetLong(a->rowData, a, 0, 4, 1, &id), 0);
  ASSERT_EQ(gvItemSetRowStatus(a->rowData, a, 0, 4, GV_ROWSTATUS_NEW), 0);
  // "<" stays as it is; only the changed column of a modified row is listed.
  EXPECT_EQ(page.Text(&GVXHTMLRenderer::WriteContextChanges),
            L"(xsl 7 0 12 (ModifyRow 0 ((1 0 '1')) ((2 0 'x<y~'~~')))"
            L"(InsertRow 2 ((1 1 )(2 1 )(3 1 )(4 1 )(5 1 )))"
            L"(InsertRow 3 ((1 0 '9')(2 1 )(3 1 )(4 1 )(5 1 )))(UnModifyRow 3 ))");
  // With client-side paging the client keeps its new rows itself.
  page.renderer.Args()->pagingMethod = GV_PAGING_XMLCLIENTSIDE;
  page.renderer.Args()->secondPass = 1;
  EXPECT_EQ(page.Text(&GVXHTMLRenderer::WriteContextChanges),
            L"(xsl 7 0 12 (ModifyRow 0 ((1 0 '1')) ((2 0 'x<y~'~~'))))");
}

TEST(XHTMLContext, ValuesAsScriptLiteralsAndContextValues) {
  Report report(KeyedParts(kKeyedRows));
  ASSERT_NE(report.instance, nullptr) << report.error;
  ContextPage page(report.instance);
  GVTextBuffer out = {};
  page.renderer.WriteClientValue(&out, 0, 0, 2, 1);
  page.renderer.WriteClientValue(&out, 0, 0, 3, 0);
  page.renderer.WriteClientValue(&out, 0, 1, 2, 1);
  EXPECT_EQ(BufferText(&out),
            L"'it\\'s \\\"q\\\" a\\x3Cb &amp; c \\uD83D\\uDE00'new GV_DatetimeClass(109,2,5,14,7,9,250)null");
  page.renderer.WriteContextValue(&out, 0, 0, 2);
  page.renderer.WriteContextValue(&out, 0, 0, 3);
  page.renderer.WriteContextValue(&out, 0, 0, 4);
  page.renderer.WriteContextValue(&out, 0, 0, 5);
  page.renderer.WriteContextValue(&out, 0, 1, 3);
  EXPECT_EQ(BufferText(&out),
            L"(2 0 'it~'s ~\"q~\" a<b &amp; c \U0001F600')(3 0 '2009-03-05 14:07:09:000250')(4 0 '2009-03-05')"
            L"(5 0 '1.5')(3 1 )");
}

// --- client definitions ---------------------------------------------------------------------

TEST(XHTMLScript, RegionalEditMasks) {
  const uint32_t english = 0x409, german = 0x407;
  const struct {
    uint32_t locale;
    const wchar_t* format;
    const wchar_t* expected;
  } cases[] = {
      {english, L"\"[currency(9)]\"", L"\"$#,###,###.00\""},
      {english, L"\"[CURRENCY]\"", L"\"$##,###.00\""},  // seven digits without a count
      {english, L"\"[currency(2)]\"", L"\"$.00\""},
      {german, L"\"[currency(9)]\"", L"\"#,###,###.00 \\u20AC\""},
      {english, L"\"[date]\"", L"\"mm/dd/yyyy\""},
      {english, L"\"[SHORTDATE]\"", L"\"mm/dd/yyyy\""},
      {german, L"\"[SHORTDATE] [TIME]\"", L"\"dd.mm.yyyy hh:mm:ss\""},
      {english, L"\"[date] [time]\"", L"\"mm/dd/yyyy hh:mm:ss\""},
      {german, L"\"[time]\"", L"\"hh:mm:ss\""},
      // Other formats, functions and "null" stay.
      {english, L"\"##-[date]\"", L"\"##-[date]\""},
      {english, L"\"###.00\"", L"\"###.00\""},
      {english, L"webGV_amt_editformat", L"webGV_amt_editformat"},
      {english, L"null", L"null"},
      {english, L"", L""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(gvXHTMLRegionalEditMask(c.format, c.locale), c.expected) << c.format << L" " << c.locale;
}

// The text of the page's first script element without a source, as the client reads it.
std::wstring ControlScriptOf(GVInstance* instance) {
  const std::wstring page = PageOf(instance);
  Service xml;
  GVXmlRef<IKcXmlDocument> document = Parsed(xml.service.get(), page);
  EXPECT_TRUE(document) << page;
  if (!document) return std::wstring();
  GVXmlRef<IKcXmlNode> root;
  document->GetDocumentElement(root.out());
  GVXmlRef<IKcXmlNode> child;
  root->GetFirstChild(child.out());
  while (child) {
    GVXmlRef<IKcXmlElement> element;
    if (child->QueryInterface(IID_IKcXmlElement, reinterpret_cast<void**>(element.out())) >= 0 && element) {
      IKcString* tag = nullptr;
      element->GetTagName(&tag);
      GVXmlText srcName(L"src");
      IKcString* src = nullptr;
      element->GetAttribute(srcName.get(), &src);
      if (gvXmlTakeText(tag) == L"script" && gvXmlTakeText(src).empty()) {
        IKcString* text = nullptr;
        element->GetTextContent(&text);
        return gvXmlTakeText(text);
      }
    }
    GVXmlRef<IKcXmlNode> next;
    child->GetNextSibling(next.out());
    child = next;
  }
  return std::wstring();
}

int NoResource(const wchar_t*, wchar_t*, int, int, int) { return 0; }

// A report whose columns are edited by an edit mask (a spin and a drop-down calendar), an
// edit of its own format and a drop-down report, shown in the header and detail bands, with
// a computed field over two of them.
Parts DefinitionParts() {
  Parts parts;
  parts.bands = L"header(height=20)\r\ndetail(height=20)\r\nsummary(height=20)\r\n";
  parts.columns =
      L"column=(type=long name=id dbname=\"id\" key=yes update=yes) "
      L"column=(type=date name=day dbname=\"day\" update=yes) "
      L"column=(type=number name=amt dbname=\"amt\" update=yes) "
      L"column=(type=long name=qty dbname=\"qty\" update=yes) "
      L"column=(type=char(10) name=code dbname=\"code\" update=yes) update=\"t\"";
  parts.rows = L"1, 2009-03-05, 1.5, 2, \"a\"";
  parts.sections =
      L"column(band=header id=3 x=\"1\" y=\"1\" height=\"16\" width=\"60\" name=amt_top edit.limit=0)\r\n"
      L"column(band=detail id=1 x=\"1\" y=\"1\" height=\"16\" width=\"40\" name=id edit.limit=0)\r\n"
      L"column(band=detail id=2 x=\"50\" y=\"1\" height=\"16\" width=\"80\" name=day "
      L"editmask.mask=\"[date]\" editmask.ddcalendar=yes)\r\n"
      L"column(band=detail id=3 x=\"140\" y=\"1\" height=\"16\" width=\"80\" name=amt "
      L"editmask.mask=\"[currency(9)]\" editmask.spin=yes)\r\n"
      L"column(band=detail id=4 x=\"230\" y=\"1\" height=\"16\" width=\"40\" name=qty edit.format=\"#,##0\" "
      L"edit.limit=0)\r\n"
      L"column(band=detail id=5 x=\"280\" y=\"1\" height=\"16\" width=\"60\" name=code dddw.name=codes "
      L"dddw.displaycolumn=label dddw.datacolumn=code dddw.nilisnull=yes)\r\n"
      L"compute(band=summary x=\"1\" y=\"1\" height=\"16\" width=\"60\" expression=\"amt * qty\" name=total "
      L"format=\"0.00\")\r\n"
      L"htmlgen(pagesize=\"0\" clientscriptable=\"yes\")\r\n";
  return parts;
}

TEST(XHTMLScript, ClientDefinitionsOfEveryBand) {
  Report report(DefinitionParts());
  ASSERT_NE(report.instance, nullptr) << report.error;
  report.instance->resourceLocator = NoResource;
  const std::wstring script = ControlScriptOf(report.instance);
  // In this order: each column's creation, then the definitions of the controls that show
  // it, the detail band's before the other bands'.
  const wchar_t* const expected[] = {
      L"webGV.gobs.id = new HTGV_ColumnGob('id',1, 0, 0, false, false, true, false, null, null, null, "
      L"webGV.cols[1]);",
      // An edit mask of a date with its calendar, in the regional form.
      L"webGV.gobs.day = new HTGV_ColumnGob('day',2, 0, 0, false, false, false, true, GV_FormatDate, "
      L"\"mm/dd/yyyy\", \"mm/dd/yyyy\", webGV.cols[2]);",
      L"GV_RegisterEditMask(\"webGV_day\", \"3\", \"mm/dd/yyyy\");",
      L"webGV.cols[3] = new HTGV_ColumnClass(3,'amt',GV_FloatParse,GV_IsNumber,null,null,null,'amt');",
      // A spinning currency mask.
      L"webGV.gobs.amt = new HTGV_ColumnGob('amt',3, 0, 0, false, false, true, false, GV_FormatNumber, "
      L"\"$#,###,###.00\", \"$#,###,###.00\", webGV.cols[3]);",
      L"GV_RegisterEditMask(\"webGV_amt\", \"6\", \"$#,###,###.00\");",
      // The header's column control of the same column.
      L"webGV.gobs.amt_top = new HTGV_ColumnGob('amt_top',3, 0, 1, false, false, true, false, GV_FormatNumber, "
      L"\"[general]\", null, webGV.cols[3]);",
      // The summary's computed field, defined with the first column it reads, depending on both.
      L"function webGV_total_compute(exprCtx)",
      L"webGV.gobs.total = new HTGV_ComputeGob('total', 3, webGV_total_compute, GV_FormatNumber, \"0.00\");",
      L"webGV.cols[3].addDepend(new HTGV_DependCompute(webGV.gobs.total));",
      // An edit of its own edit format.
      L"webGV.gobs.qty = new HTGV_ColumnGob('qty',4, 0, 0, false, false, true, false, GV_FormatNumber, null, "
      L"\"#,##0\", webGV.cols[4]);",
      L"webGV.cols[4].addDepend(new HTGV_DependCompute(webGV.gobs.total));",
      // A drop-down report that takes an empty value as null.
      L"webGV.gobs.code = new HTGV_ColumnGob('code',5, 0, 0, false, true, false, false, null, null, null, "
      L"webGV.cols[5]);",
  };
  size_t at = 0;
  for (const wchar_t* line : expected) {
    const size_t found = script.find(line, at);
    EXPECT_NE(found, std::wstring::npos) << line << L"\n" << script.substr(at);
    if (found != std::wstring::npos) at = found;
  }
  const std::wstring definition = L"webGV.gobs.total = ";
  EXPECT_EQ(script.find(definition, script.find(definition) + 1), std::wstring::npos);
  // Every control is defined again on the next page.
  EXPECT_EQ(ControlScriptOf(report.instance), script);
  // The computed field is a read-only input the client writes its value into.
  const std::wstring page = PageOf(report.instance);
  const size_t total = page.find(L"_total\"");
  ASSERT_NE(total, std::wstring::npos) << page;
  const size_t start = page.rfind(L'<', total);
  const std::wstring tag = page.substr(start, page.find(L'>', total) - start);
  EXPECT_EQ(tag.rfind(L"<input type=\"text\"", 0), 0u) << tag;
  EXPECT_NE(tag.find(L"readonly=\"readonly\""), std::wstring::npos) << tag;
  EXPECT_NE(tag.find(L"value=\"3.00\""), std::wstring::npos) << tag;
}

TEST(ISODates, DatesAndDateTimes) {
  const KcDateTime full = {250, 109, 2, 5, 14, 7, 9};
  const KcDateTime whole = {0, 109, 2, 5, 14, 7, 9};
  const KcDateTime dateOnly = {0, 109, 11, 31, KC_DT_NO_TIME, 0, 0};
  const KcDateTime none = {0, KC_DT_NO_DATE, 0, 1, 10, 0, 0};
  struct Case {
    const KcDateTime* value;
    int letterT;
    const wchar_t* dateTime;  // null: the output is left as it was
    const wchar_t* date;
  } cases[] = {
      {&full, 1, L"2009-03-05T14:07:09.000250", L"2009-03-05"},
      {&full, 0, L"2009-03-05 14:07:09.000250", L"2009-03-05"},
      {&whole, 1, L"2009-03-05T14:07:09", L"2009-03-05"},
      {&dateOnly, 1, L"2009-12-31", L"2009-12-31"},
      {&none, 1, nullptr, nullptr},
      {nullptr, 1, nullptr, nullptr},
  };
  for (const Case& c : cases) {
    IKcString* text = nullptr;
    EXPECT_EQ(GVFormatISODateTime(c.value, c.letterT, &text), c.dateTime ? S_OK : S_FALSE);
    EXPECT_EQ(text ? gvXmlTakeText(text) : L"(none)", c.dateTime ? c.dateTime : L"(none)");
    text = nullptr;
    EXPECT_EQ(GVFormatISODate(c.value, &text), c.date ? S_OK : S_FALSE);
    EXPECT_EQ(text ? gvXmlTakeText(text) : L"(none)", c.date ? c.date : L"(none)");
  }
  EXPECT_EQ(GVFormatISODate(&full, nullptr), E_POINTER);
}

TEST(XHTMLScripts, RegionalEditMasksFollowTheLocale) {
  const GVRegionalValue locale[] = {{L"sShortDate", L"d.M.yyyy"},
                                    {L"sTime", L"."},
                                    {L"iCurrency", L"3"},
                                    {L"iCurrDigits", L"2"},
                                    {L"sCurrency", L"E\"UR"}};
  const GVRegionalFormats regional(locale, 5);
  const struct {
    const wchar_t* format;
    const wchar_t* mask;
  } cases[] = {
      {L"\"[currency(11)]\"", L"\"###,###,###.00 E\\\"UR\""},
      {L"\"[Currency]\"", L"\"##,###.00 E\\\"UR\""},
      {L"\"[date]\"", L"\"dd.mm.yyyy\""},
      {L"\"[SHORTDATE]\"", L"\"dd.mm.yyyy\""},
      {L"\"[time]\"", L"\"hh.mm.ss\""},
      {L"\"[TIME]\"", L"\"hh.mm.ss\""},
      {L"\"[shortdate] [time]\"", L"\"dd.mm.yyyy hh.mm.ss\""},
      {L"\"[date] at [time]\"", L"\"dd.mm.yyyy hh.mm.ss\""},
      {L"\"[date]x\"", L"\"[date]x\""},
      {L"\"##,##0.00\"", L"\"##,##0.00\""},
      {L"webGV_n_editformat", L"webGV_n_editformat"},
      {L"null", L"null"},
  };
  for (const auto& c : cases) EXPECT_EQ(gvXHTMLRegionalEditMask(regional, c.format), c.mask) << c.format;
}

TEST(XHTMLPage, DropDownReportAndEditMaskColumns) {
  Parts parts;
  parts.bands = L"detail(height=40)\r\n";
  parts.columns = L"column=(type=char(10) name=town dbname=\"town\") column=(type=char(10) name=code dbname=\"code\")";
  parts.rows = L"\"Bergen\" \"12\", \"Nowhere\" \"345\"";
  parts.sections =
      L"column(band=detail id=1 x=\"0\" y=\"0\" height=\"20\" width=\"120\" name=town tabsequence=10"
      L" dddw.name=towns dddw.displaycolumn=shown dddw.datacolumn=code)\r\n"
      L"column(band=detail id=2 x=\"130\" y=\"0\" height=\"38\" width=\"60\" name=code tabsequence=20"
      L" editmask.mask=\"###\")\r\n";
  Report report(parts);
  ASSERT_TRUE(report.ok()) << report.error;
  wchar_t error[GV_SYNTAX_ERROR_SIZE] = {};
  GVInstance* child = gvCompile(
      L"release 17;\r\ngridvale(units=1 processing=0)\r\ndetail(height=20)\r\n"
      L"table(column=(type=char(20) name=code dbname=\"code\") column=(type=char(20) name=shown dbname=\"shown\"))\r\n"
      L"column(band=detail id=1 x=\"0\" y=\"0\" height=\"16\" width=\"60\" name=code)\r\n"
      L"column(band=detail id=2 x=\"60\" y=\"0\" height=\"16\" width=\"60\" name=shown)\r\n"
      L"data(\"OS\" \"Oslo\", \"BG\" \"Bergen\", \"Q'\" \"a~\"b&\")\r\n",
      error, nullptr, nullptr);
  ASSERT_TRUE(child && child->report) << error;
  child->report->InitData();
  auto* town = reinterpret_cast<GVColumnGobRecord*>(report.Gob(L"town"));
  const int index = gvAppendEditEntry(report.instance);
  ASSERT_GE(index, 0);
  GVEditEntry* entry = gvEditEntryAt(report.instance, index);
  entry->editCode = town->editStyle;
  entry->useCount = 1;
  entry->dropDownInstance = child;  // freed with the instance
  town->editIndex = static_cast<int16_t>(index);

  const std::wstring page = PageOf(report.instance);
  Service xml;
  GVXmlRef<IKcXmlDocument> document = Parsed(xml.service.get(), page);
  ASSERT_TRUE(document) << page;
  const std::wstring client = L"webGV" + std::to_wstring(gvXHTMLGenState(report.instance)->serialBase);
  // The child's rows as options in each row, the row's display text selected; a text
  // outside them is one more option, selected.
  std::wstring options;
  for (size_t at = page.find(L"<option"); at != std::wstring::npos; at = page.find(L"<option", at + 1))
    options += page.substr(at, page.find(L"</option>", at) + 9 - at);
  EXPECT_EQ(options,
            L"<option value=\"OS\">Oslo</option><option value=\"BG\" selected=\"selected\">Bergen</option>"
            L"<option value=\"Q'\">a\"b&amp;</option>"
            L"<option value=\"OS\">Oslo</option><option value=\"BG\">Bergen</option>"
            L"<option value=\"Q'\">a\"b&amp;</option><option value=\"Nowhere\" selected=\"selected\">Nowhere</option>")
      << page;
  // A tall edit mask stays one line of input.
  EXPECT_EQ(page.find(L"<textarea"), std::wstring::npos) << page;
  EXPECT_NE(page.find(L"id=\"" + client + L"_code_1\""), std::wstring::npos) << page;
  EXPECT_NE(page.find(L"id=\"" + client + L"_code_1\" name=\"" + client + L"_code_1\" size=\"8\" value=\"345\""),
            std::wstring::npos)
      << page;
}

// The opening tag of the element with the id `id`, empty when the page has none.
static std::wstring TagOfId(const std::wstring& page, const std::wstring& id) {
  const size_t at = page.find(L"id=\"" + id + L"\"");
  if (at == std::wstring::npos) return L"";
  const size_t start = page.rfind(L'<', at);
  return page.substr(start, page.find(L'>', at) - start + 1);
}

// The client moves the row focus markers to the focused row: four hidden dotted edges of a
// focus rectangle, or the hidden focus picture.
TEST(XHTMLPage, RowFocusMarkersOfEachKind) {
  struct Case {
    int16_t kind;
    std::vector<std::pair<const wchar_t*, const wchar_t*>> has;  // id, text in its tag
    const wchar_t* lacks;
  };
  const Case cases[] = {
      {1,
       {{L"webGV_rowfocusindicator_left", L"BORDER-LEFT:1px dotted"},
        {L"webGV_rowfocusindicator_top", L"BORDER-TOP:1px dotted"},
        {L"webGV_rowfocusindicator_right", L"BORDER-RIGHT:1px dotted"},
        {L"webGV_rowfocusindicator_bottom", L"BORDER-BOTTOM:1px dotted"}},
       L"webGV_rowfocusindicator\""},
      {2, {{L"webGV_rowfocusindicator", L"src=\"hand.gif\""}}, L"webGV_rowfocusindicator_left"},
      {0, {}, L"id=\"webGV_rowfocusindicator"},
  };
  for (const Case& c : cases) {
    Report report(OrderParts(L"\"a\" 1, \"b\" 2"));
    ASSERT_NE(report.instance, nullptr) << report.error;
    report.instance->rowFocusKind = c.kind;
    wchar_t picture[] = L"hand.gif";
    report.instance->rowFocusPictureName = c.kind == 2 ? picture : nullptr;
    const std::wstring page = PageOf(report.instance);
    report.instance->rowFocusPictureName = nullptr;
    Service xml;
    ASSERT_TRUE(Parsed(xml.service.get(), page)) << page;
    for (const auto& [id, text] : c.has) {
      const std::wstring tag = TagOfId(page, id);
      EXPECT_NE(tag.find(text), std::wstring::npos) << c.kind << L" " << id << L"\n" << tag;
      EXPECT_NE(tag.find(L"VISIBILITY: hidden"), std::wstring::npos) << tag;
      // The markers stand before the rows, outside the data form.
      EXPECT_LT(page.find(tag), page.find(L"<form name=\"webGV_dataForm\""));
    }
    EXPECT_EQ(page.find(c.lacks), std::wstring::npos) << c.kind;
  }
}

// A client-callbackable page stands in a div named by the object name, which holds the data
// form; without the setting the page has no such div.
TEST(XHTMLPage, ACallbackablePageStandsInItsObjectsDiv) {
  for (const bool callbackable : {true, false}) {
    Report report(OrderParts(L"\"a\" 1"));
    ASSERT_NE(report.instance, nullptr) << report.error;
    // The setting is a paging word of the report's web state.
    if (callbackable) {
      GVHTMLGenRecord* gen = gvHtmlGenRecord(report.instance, 1);
      ASSERT_NE(gen, nullptr);
      if (!gen->state) gen->state = gvNewHtmlGenState(report.instance);
      ASSERT_NE(gen->state, nullptr);
      gen->state->clientCallbackable = 1;
    }
    const std::wstring page = PageOf(report.instance);
    Service xml;
    GVXmlRef<IKcXmlDocument> document = Parsed(xml.service.get(), page);
    ASSERT_TRUE(document) << page;
    const std::wstring tag = TagOfId(page, L"webGV");
    if (!callbackable) {
      EXPECT_EQ(tag, L"") << page;
      continue;
    }
    EXPECT_EQ(tag, L"<div id=\"webGV\">") << page;
    const size_t form = page.find(L"<form name=\"webGV_dataForm\"");
    EXPECT_LT(page.find(tag), form);
    // The div ends after the form: the data form's end is followed by the div's end.
    const size_t formEnd = page.find(L"</form>", form);
    ASSERT_NE(formEnd, std::wstring::npos);
    const size_t next = page.find(L'<', formEnd + 1);
    EXPECT_EQ(page.compare(next, 6, L"</div>"), 0) << page.substr(formEnd, 40);
  }
}

// A click on a band region reaches the page object with the region's row, band id and group
// level; a selected detail row shows the highlight unless the report holds nested reports.
TEST(XHTMLPage, RegionsCarryTheirEventsAndTheSelection) {
  for (const bool nestedHolder : {false, true}) {
    Report report(OrderParts(L"\"a\" 1, \"b\" 2, \"c\" 3"));
    ASSERT_NE(report.instance, nullptr) << report.error;
    gvReportSelectRow(report.instance->report, 2, 1, 0);
    ASSERT_EQ(gvReportIsRowSelected(report.instance->report, 2), 1);
    if (nestedHolder) report.instance->modeFlags |= GV_MODE_HAS_NESTED;
    const std::wstring page = PageOf(report.instance);
    if (nestedHolder) report.instance->modeFlags &= ~GV_MODE_HAS_NESTED;
    Service xml;
    ASSERT_TRUE(Parsed(xml.service.get(), page)) << page;
    const struct {
      const wchar_t* id;
      const wchar_t* click;
    } regions[] = {
        {L"webGV_header", L"webGV.itemClicked(0,-1,'gridvale',1,0)"},
        {L"webGV_detail_0", L"webGV.itemClicked(0,-1,'gridvale',0,0)"},
        {L"webGV_detail_2", L"webGV.itemClicked(2,-1,'gridvale',0,0)"},
    };
    for (const auto& region : regions) {
      const std::wstring tag = TagOfId(page, region.id);
      EXPECT_NE(tag.find(region.click), std::wstring::npos) << region.id << L" " << tag;
      // A plain page's regions carry no row attribute.
      EXPECT_EQ(tag.find(L" row="), std::wstring::npos) << tag;
    }
    // The selected row's region has a background of its own: it is not among the regions
    // whose rule makes them transparent.
    const auto transparent = [&page](const wchar_t* id) {
      const std::wstring tag = TagOfId(page, id);
      const size_t at = tag.find(L"class=\"");
      if (at == std::wstring::npos) return false;
      const std::wstring selector = L"." + tag.substr(at + 7, tag.find(L'"', at + 7) - at - 7);
      for (size_t p = page.find(selector); p != std::wstring::npos; p = page.find(selector, p + 1)) {
        const wchar_t next = page[p + selector.size()];
        const size_t end = page.find(L'}', p);
        if ((next == L',' || next == L'{') &&
            page.substr(p, end - p).find(L"background-color:transparent") != std::wstring::npos)
          return true;
      }
      return false;
    };
    EXPECT_TRUE(transparent(L"webGV_detail_0")) << page;
    EXPECT_EQ(transparent(L"webGV_detail_1"), nestedHolder) << page;
  }
}
