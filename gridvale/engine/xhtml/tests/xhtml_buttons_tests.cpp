// The buttons of XHTML pages: each action code's name in the events of its button, the
// pictures and the enabled flag, the link of a page without client script, read back
// from pages of real reports through the facade; and the writer's picture and push
// buttons.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/instance.h"
#include "html/text_style.h"
#include "layout/tests/layout_fixture.h"
#include "model/gridvale.h"
#include "model/output_facade.h"
#include "model/settings/settings_records.h"
#include "xhtml/css_writer.h"
#include "xhtml/xhtml_gen_args.h"
#include "xhtml/xhtml_writer.h"
#include "xhtml/tests/xhtml_page_fixture.h"

namespace {

using layouttest::Parts;
using layouttest::Report;
using xhtmltest::BufferText;
using xhtmltest::ClientOf;
using xhtmltest::PageOf;
using xhtmltest::Service;

// The start tag of the element whose id is `id`, empty when the page has none.
std::wstring TagOf(const std::wstring& page, const std::wstring& id) {
  const size_t at = page.find(L"id=\"" + id + L"\"");
  if (at == std::wstring::npos) return std::wstring();
  const size_t start = page.rfind(L'<', at);
  return page.substr(start, page.find(L'>', at) + 1 - start);
}

// Two rows under a summary band of `buttons` with `htmlgen` settings.
Parts ButtonParts(const std::wstring& buttons, const std::wstring& htmlgen) {
  Parts parts;
  parts.bands = L"detail(height=20)\r\nsummary(height=30)\r\n";
  parts.rows = L"\"a\" 1, \"b\" 2";
  parts.sections = L"column(band=detail id=1 x=\"1\" y=\"1\" height=\"16\" width=\"60\" name=g tabsequence=10)\r\n" +
                   buttons + L"htmlgen(" + htmlgen + L")\r\n";
  return parts;
}

std::wstring ButtonSource(const std::wstring& name, int code, const std::wstring& more = L"") {
  return L"button(band=summary x=\"1\" y=\"1\" height=\"20\" width=\"60\" text=\"&Do it\" action=\"" +
         std::to_wstring(code) + L"\" name=" + name + L" " + more + L")\r\n";
}

// Every action code names its action in its button's press, each conditional one only
// with its switch; codes of no action press with an empty name.
TEST(XHTMLButtons, EachActionCodeNamesItsAction) {
  enum Condition { kAlways, kButtons, kQuery };
  const struct {
    int code;
    const wchar_t* action;
    Condition condition;
  } actions[] = {
      {0, L"", kAlways},
      {1, L"Retrieve", kAlways},
      {2, L"Retrieve", kAlways},
      {3, L"Cancel", kButtons},
      {4, L"PageNext", kAlways},
      {5, L"PagePrior", kAlways},
      {6, L"PageFirst", kAlways},
      {7, L"PageLast", kAlways},
      {8, L"Sort", kButtons},
      {9, L"Filter", kButtons},
      {10, L"DeleteRow", kAlways},
      {11, L"AppendRow", kAlways},
      {12, L"InsertRow", kAlways},
      {13, L"Update", kAlways},
      {14, L"SaveRowsAs", kButtons},
      {15, L"Print2", kButtons},
      {16, L"Preview", kButtons},
      {17, L"Ruler", kButtons},
      {18, L"QueryModeOn", kQuery},
      {19, L"QuerySortOn", kQuery},
      {20, L"QueryClear", kQuery},
      {21, L"", kAlways},
  };
  std::wstring buttons;
  for (const auto& a : actions) buttons += ButtonSource(L"b" + std::to_wstring(a.code), a.code);
  for (const bool switched : {false, true}) {
    Report report(ButtonParts(buttons, L""));
    ASSERT_NE(report.instance, nullptr) << report.error;
    GVHTMLGenRecord* gen = gvHtmlGenRecord(report.instance, 1);
    ASSERT_TRUE(gen && gen->state);
    gen->state->kxNetButtonRendering = switched ? 1 : 0;
    gen->state->queryModeRendering = switched ? 1 : 0;
    const std::wstring page = PageOf(report.instance);
    const std::wstring client = ClientOf(report.instance);
    for (const auto& a : actions) {
      const std::wstring name = L"b" + std::to_wstring(a.code);
      const std::wstring tag = TagOf(page, client + L"_" + name);
      if (a.condition != kAlways && !switched) {
        EXPECT_EQ(tag, L"") << a.code;
        continue;
      }
      ASSERT_NE(tag, L"") << a.code << L"\n" << page;
      EXPECT_EQ(tag.rfind(L"<input type=\"button\"", 0), 0u) << tag;
      EXPECT_NE(tag.find(L"value=\"Do it\""), std::wstring::npos) << tag;
      const std::wstring press = L"onclick=\"{webGV.buttonPress('" + std::wstring(a.action) + L"',";
      EXPECT_NE(tag.find(press), std::wstring::npos) << a.code << L"\n" << tag;
      EXPECT_NE(tag.find(L"'" + name + L"',3,0);"), std::wstring::npos) << tag;  // the summary band
    }
  }
}

// A picture button is a push button holding its picture, the action's own or the
// button's; a picture that cannot be used gives no button; a disabled button is
// disabled whatever it shows.
TEST(XHTMLButtons, PicturesAndTheEnabledFlag) {
  const struct {
    const wchar_t* name;
    int code;
    const wchar_t* more;
    const wchar_t* element;  // null: not written
    const wchar_t* picture;
    bool disabled;
  } cases[] = {
      {L"next", 4, L"defaultpicture=yes", L"<button", L"/res/PageNext.gif", false},
      {L"own", 13, L"filename=\"pics/save.gif\"", L"<button", L"/res/pics/save.gif", false},
      {L"mine", 0, L"filename=\"go.gif\" enabled=no", L"<button", L"/res/go.gif", true},
      // No action: no default picture, and no picture of its own.
      {L"plain", 0, L"defaultpicture=yes", L"<input type=\"button\"", nullptr, false},
      {L"off", 5, L"enabled=no", L"<input type=\"button\"", nullptr, true},
      // A name the resource base cannot take.
      {L"long", 4, nullptr, nullptr, nullptr, false},
  };
  std::wstring buttons;
  for (const auto& c : cases)
    buttons += ButtonSource(c.name, c.code, c.more ? c.more : L"filename=\"" + std::wstring(600, L'x') + L"\"");
  Report report(ButtonParts(buttons, L"resourceBase=\"/res\""));
  ASSERT_NE(report.instance, nullptr) << report.error;
  const std::wstring page = PageOf(report.instance);
  const std::wstring client = ClientOf(report.instance);
  for (const auto& c : cases) {
    const std::wstring id = client + L"_" + c.name;
    const std::wstring tag = TagOf(page, id);
    if (!c.element) {
      EXPECT_EQ(tag, L"") << c.name;
      continue;
    }
    ASSERT_EQ(tag.rfind(c.element, 0), 0u) << c.name << L"\n" << tag << L"\n" << page;
    EXPECT_EQ(tag.find(L"disabled=\"disabled\"") != std::wstring::npos, c.disabled) << tag;
    EXPECT_NE(tag.find(L"webGV.buttonPress("), std::wstring::npos) << tag;
    if (!c.picture) continue;
    // The picture and the label inside the button, which ends after them.
    const size_t start = page.find(tag);
    const size_t end = page.find(L"</button>", start);
    ASSERT_NE(end, std::wstring::npos) << page;
    const std::wstring content = page.substr(start + tag.size(), end - start - tag.size());
    EXPECT_NE(content.find(L"<img src=\"" + std::wstring(c.picture) + L"\""), std::wstring::npos) << content;
    EXPECT_EQ(content.find(L"Do it"), std::wstring::npos) << content;
  }
}

// Without client script an action button is a link posting its action and the page
// context after the self link's arguments; a button of no action is not written.
TEST(XHTMLButtons, WithoutScriptAnActionButtonIsALink) {
  const struct {
    const wchar_t* selfLink;
    const wchar_t* start;
  } cases[] = {
      {L"selfLink=\"emp.aspx\" selfLinkArgs=\"who=~\"~~~\"a b&c~~~\"~\"\"", L"emp.aspx?who=a%20b%26c&"},
      {L"selfLink=\"emp.aspx?x=1\"", L"emp.aspx?x=1&"},
      {L"", L"****** ERROR NO SELF LINK SPECIFIED! ******?"},
  };
  for (const auto& c : cases) {
    Report report(ButtonParts(ButtonSource(L"next", 4) + ButtonSource(L"mine", 0),
                              L"generateJavaScript=\"no\" " + std::wstring(c.selfLink)));
    ASSERT_NE(report.instance, nullptr) << report.error;
    const std::wstring page = PageOf(report.instance);
    const std::wstring client = ClientOf(report.instance);
    EXPECT_EQ(TagOf(page, client + L"_mine"), L"") << page;
    const std::wstring anchor = TagOf(page, client + L"_next_a");
    ASSERT_EQ(anchor.rfind(L"<a href=\"", 0), 0u) << page;
    const size_t hrefEnd = anchor.find(L'"', 9);
    const std::wstring href = anchor.substr(9, hrefEnd - 9);
    // The page holds the link as markup: "&" is "&amp;" in it.
    std::wstring start = c.start;
    for (size_t at = start.find(L'&'); at != std::wstring::npos; at = start.find(L'&', at + 5))
      start.replace(at, 1, L"&amp;");
    EXPECT_EQ(href.rfind(start + L"webGV_action=PageNext&amp;webGV_context=(webGV%200)(xsl%20", 0), 0u) << href;
    // The whole context is encoded: no blank is left in the link.
    EXPECT_EQ(href.find(L' ', start.size()), std::wstring::npos) << href;
    EXPECT_NE(page.find(L">Do it</a>"), std::wstring::npos) << page;
  }
}

// The writer's picture button for Netscape and other browsers, and its push button's
// content, enabled and disabled.
TEST(XHTMLButtons, WritersPictureAndPushButtons) {
  const struct {
    int netscape;
    bool enabled;
    const wchar_t* expected;
  } pictures[] = {
      {1, true,
       L"<div>\r\n  <div style=\"display:block;visibility:visible;border-width:3px;border-style:outset;\">\r\n"
       L"    <a href=\"#\" onclick=\"go()\">\r\n"
       L"      <img name=\"p\" src=\"p.gif\" alt=\"\" width=\"60\" height=\"20\"/>\r\n    </a>\r\n  </div>\r\n</div>"},
      {1, false,
       L"<div>\r\n  <div style=\"display:block;visibility:visible;border-width:3px;border-style:outset;\">\r\n"
       L"    <img name=\"p\" src=\"p.gif\" alt=\"\" width=\"60\" height=\"20\"/>\r\n  </div>\r\n</div>"},
      {0, true, L"<div>\r\n  <input type=\"image\" name=\"p\" src=\"p.gif\" class=\"p\" onclick=\"go()\"/>\r\n</div>"},
      {0, false,
       L"<div>\r\n  <input type=\"image\" name=\"p\" src=\"p.gif\" class=\"p\" disabled=\"disabled\" "
       L"style=\"filter:gray\" onclick=\"go()\"/>\r\n</div>"},
  };
  for (const auto& c : pictures) {
    Service xml;
    GVXHTML10 writer(nullptr, xml.service.get(), L"o", 0, L"c", 0, c.netscape, 0, nullptr, nullptr);
    ASSERT_EQ(writer.CreatePageDocument(nullptr, 1), 0);
    ASSERT_EQ(writer.BeginStyleSheet(), 0);
    GVTextStyle style;
    style.Reset();
    style.width = 60;
    style.height = 20;
    style.enabled = c.enabled ? 1 : 0;
    EXPECT_EQ(writer.ImageButton(L"p", L"p.gif", nullptr, L"onclick=\"go()\"", &style), 0);
    EXPECT_EQ(style.borderStyle, c.netscape ? -1 : 7);  // the picture button's border
    GVTextBuffer page = {};
    ASSERT_EQ(writer.Finish(&page), 0);
    EXPECT_EQ(BufferText(&page), c.expected) << c.netscape << c.enabled;
  }
  Report pixels(Parts{L"", L"detail(height=30)\r\n"});
  ASSERT_NE(pixels.instance, nullptr) << pixels.error;
  for (const bool enabled : {true, false}) {
    Service xml;
    GVXHTML10 writer(pixels.instance, xml.service.get(), L"o", 0, L"c", 0, 0, 0, nullptr, nullptr);
    ASSERT_EQ(writer.CreatePageDocument(nullptr, 1), 0);
    ASSERT_EQ(writer.BeginStyleSheet(), 0);
    GVTextStyle style;
    style.Reset();
    style.x = 30;
    style.y = 40;
    style.width = 2000;
    style.height = 1000;
    style.enabled = enabled ? 1 : 0;
    GVTextStyle worded = style;
    EXPECT_EQ(writer.PushButton(L"b", L"b.gif", L"Go", L"onclick=\"go()\"", &style), 0);
    EXPECT_EQ(writer.PushButton(L"w", nullptr, L"Go", nullptr, &worded), 0);
    GVTextBuffer page = {};
    ASSERT_EQ(writer.Finish(&page), 0);
    const std::wstring text = BufferText(&page);
    const std::wstring open = L"<button type=\"button\" id=\"b\" value=\"Go\" class=\"b\"" +
                              std::wstring(enabled ? L"" : L" disabled=\"disabled\"") + L" onclick=\"go()\">";
    EXPECT_NE(text.find(open), std::wstring::npos) << text;
    EXPECT_NE(text.find(L"<img src=\"b.gif\" alt=\"\" class="), std::wstring::npos) << text;
    // The picture is the whole face; without one the text is.
    const size_t wordedAt = text.find(L"<button type=\"button\" id=\"w\"");
    ASSERT_NE(wordedAt, std::wstring::npos) << text;
    EXPECT_EQ(text.find(L"Go</div>"), text.find(L">Go</div>\r\n  </button>", wordedAt) + 1) << text;
    // The content at the button's corner, five pixels smaller, with the default pointer and
    // no background of its own.
    std::wstring css;
    GVCSSWriter cssWriter(nullptr);
    EXPECT_EQ(cssWriter.WriteToText(writer.CssDocument(), &css), 0);
    EXPECT_NE(css.find(L"{position:absolute;left:0px;top:0px;width:1995px;height:995px;}"), std::wstring::npos) << css;
    EXPECT_NE(css.find(L"cursor:default;"), std::wstring::npos) << css;
  }
}

}  // namespace
