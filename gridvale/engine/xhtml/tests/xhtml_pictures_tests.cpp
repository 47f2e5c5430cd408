// XHTML pages' group boxes, pictures, picture columns, compute pictures and graphs: the
// pages of real reports through the facade, and the preparation of their controls.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/host_hooks.h"
#include "core/instance.h"
#include "core/instance_api.h"
#include "html/text_style.h"
#include "kxcommon/kc_pool.h"
#include "kxsupport/temp.h"
#include "layout/tests/layout_fixture.h"
#include "xhtml/tests/xhtml_page_fixture.h"
#include "model/gridvale.h"
#include "model/output_facade.h"
#include "xhtml/xhtml_gen_args.h"
#include "xhtml/xhtml_renderer.h"

namespace {

using layouttest::Parts;
using layouttest::Report;
using xhtmltest::ClientOf;
using xhtmltest::PageOf;
using xhtmltest::TempFolder;

const wchar_t kExplorer[] = L"htmlgen(browser=\"Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1)\")\r\n";
const wchar_t kNetscape[] = L"htmlgen(browser=\"Mozilla/4.79 [en] (X11; U; Linux 2.4.18 i686)\")\r\n";

// The report compiled with a host whose resource locator is `locator` (null: none).
GVInstance* Compiled(const Parts& parts, GVResourceLocatorHook locator, std::wstring* error) {
  GVHostHooks hooks{nullptr, locator, nullptr};
  wchar_t text[GV_SYNTAX_ERROR_SIZE] = {};
  GVInstance* instance = gvCompile(layouttest::SourceOf(parts).c_str(), text, &hooks, nullptr);
  text[GV_SYNTAX_ERROR_SIZE - 1] = L'\0';
  *error = text;
  if (!instance || !instance->report) return instance;
  instance->report->InitData();
  gvExprDependsAddReport(instance);
  gvRecalcAndRegroup(instance);
  return instance;
}

// The opening tag of the element whose id (or, when none has it, class) is `id`, or empty.
std::wstring TagOf(const std::wstring& page, const std::wstring& id) {
  size_t at = page.find(L" id=\"" + id + L"\"");
  if (at == std::wstring::npos) at = page.find(L" class=\"" + id + L"\"");
  if (at == std::wstring::npos) return L"";
  const size_t open = page.rfind(L'<', at);
  return page.substr(open, page.find(L'>', at) - open + 1);
}

// The text right after the opening tag of the element whose id is `id`.
std::wstring TextOf(const std::wstring& page, const std::wstring& id) {
  const size_t at = page.find(L" id=\"" + id + L"\"");
  if (at == std::wstring::npos) return L"(none)";
  const size_t from = page.find(L'>', at) + 1;
  return page.substr(from, page.find(L'<', from) - from);
}

// The value of a declaration of the rules whose selectors name the class, "none" when no
// such rule declares it.
std::wstring Declared(const std::wstring& page, const std::wstring& name, const std::wstring& property) {
  const std::wstring selector = L"." + name;
  for (size_t at = page.find(selector); at != std::wstring::npos; at = page.find(selector, at + 1)) {
    const wchar_t after = at + selector.size() < page.size() ? page[at + selector.size()] : L'\0';
    if (after != L',' && after != L'{') continue;
    const size_t open = page.find(L'{', at), close = page.find(L'}', open);
    if (open == std::wstring::npos || close == std::wstring::npos) break;
    const std::wstring body = L";" + page.substr(open + 1, close - open - 1);
    const size_t declared = body.find(L";" + property + L":");
    if (declared == std::wstring::npos) continue;
    const size_t from = declared + property.size() + 2;
    return body.substr(from, body.find(L';', from) - from);
  }
  return L"none";
}

std::wstring Px(int32_t n) { return std::to_wstring(n) + L"px"; }

// --- group boxes ---------------------------------------------------------------------------------

const wchar_t kGroupBoxes[] =
    L"groupbox(band=detail text=\"Shipping &address\" border=\"5\" x=\"10\" y=\"20\" height=\"80\" "
    L"width=\"200\" name=gb_wide font.face=\"Arial\" font.height=\"-10\" background.mode=\"1\" "
    L"background.color=\"536870912\")\r\n"
    L"groupbox(band=detail text=\"A caption far longer than its frame\" border=\"2\" x=\"220\" y=\"20\" "
    L"height=\"20\" width=\"60\" name=gb_narrow font.face=\"Arial\" font.height=\"-10\" background.mode=\"1\" "
    L"background.color=\"536870912\")\r\n";

// The frame stands at the group box's place less the caption's half line, the caption over
// its top line; a caption wider than the frame is cut at its edge. Internet Explorer draws a
// field set whose legend sits on its line.
TEST(XHTMLGroupBox, FrameAndCaptionOnEachBrowser) {
  for (const bool explorer : {false, true}) {
    SCOPED_TRACE(explorer ? "Internet Explorer" : "another browser");
    Parts parts;
    parts.bands = L"detail(height=120)\r\n";
    parts.rows = L"\"a\" 1";
    parts.sections = std::wstring(kGroupBoxes) + (explorer ? kExplorer : L"");
    Report report(parts);
    ASSERT_NE(report.instance, nullptr) << report.error;
    // The caption's font as the page prepares it.
    int32_t fontHeight = 0;
    {
      GVXHTMLAbsPositionRenderer renderer(new GVXHTMLGenArgs(report.instance, GVXHTMLRunOptions{}));
      renderer.BeginReport(report.instance);
      GVTextStyle style;
      style.Reset();
      GVTextBuffer text = {};
      GVGobRecord* box = report.instance->detailBand->firstGob;
      ASSERT_NE(box, nullptr);
      renderer.PrepareControl(box, &style, &text, 0, 0);
      EXPECT_EQ(std::wstring(text.text ? text.text : L""), L"Shipping &address");
      EXPECT_EQ(std::wstring(style.font), L"10pt \"Arial\"");
      EXPECT_EQ(style.borderStyle, 5);
      fontHeight = style.fontPixelHeight;
      KcTextBufFree(&text);
    }
    ASSERT_GT(fontHeight, 0);
    const std::wstring page = PageOf(report.instance);
    const std::wstring client = ClientOf(report.instance);
    const std::wstring wide = client + L"_gb_wide_0", narrow = client + L"_gb_narrow_0";
    const std::wstring wideCaption = client + L"_gb_wide_0_0", narrowCaption = client + L"_gb_narrow_0_0";
    const wchar_t* frameTag = explorer ? L"<fieldset " : L"<div ";
    const wchar_t* captionTag = explorer ? L"<legend " : L"<div ";
    EXPECT_EQ(TagOf(page, wide).rfind(frameTag, 0), 0u) << page;
    EXPECT_EQ(TagOf(page, wideCaption).rfind(captionTag, 0), 0u) << page;
    // The caption is its text as it is: its "&" is no mnemonic mark.
    EXPECT_EQ(TextOf(page, wideCaption), L"Shipping &amp;address");
    EXPECT_EQ(TextOf(page, narrowCaption), L"A caption far longer than its frame");
    EXPECT_EQ(Declared(page, wide, L"left"), L"10px");
    EXPECT_EQ(Declared(page, wide, L"width"), L"200px");
    EXPECT_EQ(Declared(page, wide, L"border-style"), L"inset");
    // The short caption keeps its measured width, the long one is cut 12 pixels inside
    // the frame.
    const std::wstring captionWidth = Declared(page, wideCaption, L"width");
    EXPECT_GT(std::stoi(captionWidth), 5 * fontHeight / 2) << captionWidth;
    EXPECT_LT(std::stoi(captionWidth), 188) << captionWidth;
    EXPECT_EQ(Declared(page, wideCaption, L"overflow"), L"none");
    EXPECT_EQ(Declared(page, narrowCaption, L"width"), L"48px");
    EXPECT_EQ(Declared(page, narrowCaption, L"overflow"), L"hidden");
    if (explorer) {
      EXPECT_EQ(Declared(page, wide, L"top"), L"20px");
      EXPECT_EQ(Declared(page, wide, L"height"), L"80px");
      // A box border is the field set's own: without a background the frame moves up to
      // its legend's line, and it is never lower than 30 pixels.
      EXPECT_EQ(Declared(page, narrow, L"border-style"), L"none");
      EXPECT_EQ(Declared(page, narrow, L"top"), L"9px");
      EXPECT_EQ(Declared(page, narrow, L"height"), L"30px");
      for (const std::wstring& caption : {wideCaption, narrowCaption}) {
        EXPECT_EQ(Declared(page, caption, L"position"), L"relative");
        EXPECT_EQ(Declared(page, caption, L"left"), L"none");
        EXPECT_EQ(Declared(page, caption, L"top"), L"none");
        EXPECT_EQ(Declared(page, caption, L"border-style"), L"none");
        EXPECT_EQ(Declared(page, caption, L"background-color"), L"none");
      }
    } else {
      EXPECT_EQ(Declared(page, wide, L"top"), Px(20 + fontHeight / 2 + 1));
      EXPECT_EQ(Declared(page, wide, L"height"), Px(80 - fontHeight / 2));
      EXPECT_EQ(Declared(page, narrow, L"border-style"), L"solid");
      EXPECT_EQ(Declared(page, wideCaption, L"left"), L"19px");
      EXPECT_EQ(Declared(page, wideCaption, L"top"), L"20px");
      // The caption has no box and paints the page's background over the frame's line.
      EXPECT_EQ(Declared(page, wideCaption, L"border-style"), L"none");
      EXPECT_EQ(Declared(page, wideCaption, L"background-color"), L"#ffffff");
    }
  }
}

// --- pictures ------------------------------------------------------------------------------------

// A locator that places every picture in the folder "images".
int LocateInImages(const wchar_t* name, wchar_t* buffer, int capacity, int, int) {
  const std::wstring located = L"images\\" + std::wstring(name);
  if (capacity <= static_cast<int>(located.size())) return 0;
  wcscpy(buffer, located.c_str());
  return 1;
}

// A column that names picture files and a computed field of a bitmap expression are images
// of those files, placed by the host's locator when it has one, with every backslash made
// "/". Netscape takes the images' sizes in pixels.
TEST(XHTMLPicture, ColumnAndComputePictures) {
  const struct {
    const char* what;
    GVResourceLocatorHook locator;
    bool netscape;
    const wchar_t* folder;
  } cases[] = {
      {"no locator", nullptr, false, L""},
      {"a locator", LocateInImages, false, L"images/"},
      {"Netscape", nullptr, true, L""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Parts parts;
    parts.bands = L"detail(height=40)\r\n";
    parts.rows = L"\"logo.gif\" 1, \"pics\\b.gif\" 2";
    parts.sections =
        std::wstring(
            L"column(band=detail id=1 x=\"10\" y=\"2\" height=\"30\" width=\"32\" name=pic bitmapname=yes)\r\n"
            L"compute(band=detail expression=\"bitmap(g)\" x=\"50\" y=\"2\" height=\"24\" width=\"20\" "
            L"name=cpic)\r\n"
            L"compute(band=detail expression=\"g\" x=\"80\" y=\"2\" height=\"16\" width=\"90\" "
            L"name=ctext)\r\n") +
        (c.netscape ? kNetscape : L"");
    std::wstring error;
    GVInstance* instance = Compiled(parts, c.locator, &error);
    ASSERT_NE(instance, nullptr) << error;
    const std::wstring page = PageOf(instance);
    const std::wstring client = ClientOf(instance);
    gvDestroyInstance(instance);
    const struct {
      const wchar_t* control;
      int row;
      const wchar_t* file;
      const wchar_t* size;
    } images[] = {
        {L"pic", 0, L"logo.gif", L" height=\"30\" width=\"32\""},
        {L"pic", 1, L"pics/b.gif", L" height=\"30\" width=\"32\""},
        {L"cpic", 0, L"logo.gif", L" height=\"24\" width=\"20\""},
        {L"cpic", 1, L"pics/b.gif", L" height=\"24\" width=\"20\""},
    };
    for (const auto& image : images) {
      const std::wstring id = client + L"_" + image.control + L"_" + std::to_wstring(image.row);
      const std::wstring expected = L"<img src=\"" + std::wstring(c.folder) + image.file + L"\" alt=\"\"" +
                                    (c.netscape ? image.size : L"") + L" class=\"" + id + L"\"/>";
      EXPECT_EQ(TagOf(page, id), expected) << page;
    }
    // A computed field of any other expression shows its value.
    EXPECT_NE(TagOf(page, client + L"_ctext_1").find(L" value=\"pics\\b.gif\""), std::wstring::npos) << page;
  }
}

// A picture control's border: a shadow box is drawn solid and a resize border raised; its
// background is always its own picture.
// A linked picture stands in its anchor: the address with its arguments, the target, the
// anchor's events and the tooltip; an unlinked one has none.
TEST(XHTMLPicture, ALinkedPictureStandsInItsAnchor) {
  Parts parts;
  parts.bands = L"detail(height=40)\r\n";
  parts.rows = L"\"logo.gif\" 1, \"b.gif\" 2";
  parts.sections =
      L"bitmap(band=detail filename=\"logo.gif\" x=\"10\" y=\"2\" height=\"30\" width=\"32\" name=lpic "
      L"html.link=\"show.asp\" html.linkargs=\"k=~\"g~\"\" html.linktarget=\"_top\" tooltip.tip=\"Open it\")\r\n"
      L"bitmap(band=detail filename=\"logo.gif\" x=\"50\" y=\"2\" height=\"30\" width=\"32\" name=upic)\r\n"
      L"htmlgen(generatejavascript=\"yes\" clientevents=\"yes\")\r\n";
  std::wstring error;
  GVInstance* instance = Compiled(parts, nullptr, &error);
  ASSERT_NE(instance, nullptr) << error;
  const std::wstring page = PageOf(instance);
  const std::wstring client = ClientOf(instance);
  gvDestroyInstance(instance);
  for (int row : {0, 1}) {
    SCOPED_TRACE(row);
    const std::wstring id = client + L"_lpic_" + std::to_wstring(row);
    const size_t image = page.find(L" class=\"" + id + L"\"");
    ASSERT_NE(image, std::wstring::npos) << page;
    const size_t open = page.rfind(L"<a ", image);
    ASSERT_NE(open, std::wstring::npos) << page;
    const std::wstring tag = page.substr(open, page.find(L'>', open) - open + 1);
    EXPECT_NE(tag.find(L" href=\"show.asp?k=" + std::wstring(row ? L"b.gif" : L"logo.gif") + L"\""), std::wstring::npos)
        << tag;
    EXPECT_NE(tag.find(L" target=\"_top\""), std::wstring::npos) << tag;
    EXPECT_NE(tag.find(L" title=\"Open it\""), std::wstring::npos) << tag;
    EXPECT_NE(tag.find(L"itemClicked("), std::wstring::npos) << tag;
    EXPECT_LT(page.find(L"</a>", image), page.find(L"<img", image)) << page.substr(open, 400);
  }
  const size_t plain = page.find(L" class=\"" + client + L"_upic_0\"");
  ASSERT_NE(plain, std::wstring::npos);
  EXPECT_NE(page.substr(page.rfind(L'<', plain), 5), L"<a ") << page;
}

TEST(XHTMLPicture, PreparedBorderAndBackground) {
  const struct {
    int border;
    int16_t prepared;
  } cases[] = {{0, 0}, {1, 2}, {2, 2}, {3, 6}, {5, 5}};
  Parts parts;
  parts.rows = L"\"a\" 1";
  for (const auto& c : cases)
    parts.sections += L"bitmap(band=detail filename=\"x.gif\" x=\"1\" y=\"1\" height=\"20\" width=\"20\" border=\"" +
                      std::to_wstring(c.border) + L"\" name=p" + std::to_wstring(c.border) + L")\r\n";
  Report report(parts);
  ASSERT_NE(report.instance, nullptr) << report.error;
  GVXHTMLAbsPositionRenderer renderer(new GVXHTMLGenArgs(report.instance, GVXHTMLRunOptions{}));
  renderer.BeginReport(report.instance);
  GVTextBuffer text = {};
  GVGobRecord* picture = report.instance->detailBand->firstGob;
  for (const auto& c : cases) {
    ASSERT_NE(picture, nullptr);
    GVTextStyle style;
    style.Reset();
    style.backColor = 5;
    renderer.PrepareControl(picture, &style, &text, 0, 0);
    EXPECT_EQ(style.borderStyle, c.prepared) << c.border;
    EXPECT_EQ(style.backColor, -1) << c.border;
    picture = picture->next;
  }
  KcTextBufFree(&text);
}

// --- XSLT tree pages -------------------------------------------------------------------------------

// The text of a file, read as it was written (8-bit characters).
std::wstring FileText(const std::wstring& path) {
  const std::string bytes = kxsupport::ReadFileBytes(path);
  return std::wstring(bytes.begin(), bytes.end());
}

// On a tree page of an XSLT style sheet, a picture whose visibility the rows compute gets a
// class of its row, so that each row shows or hides it; one that is always shown keeps one
// class for every row.
TEST(XHTMLPicture, ARowDependentPictureOfATreeStyleSheetIsClassedByRow) {
  TempFolder temp(L"visexp");
  const std::wstring& folder = temp.Path();
  Parts parts;
  parts.report = L"processing=8";
  parts.bands = L"header(height=20)\r\ndetail(height=20)\r\n";
  parts.rows = L"\"a\" 1, \"a\" 2, \"b\" 3";
  parts.sections =
      L"group(level=1 header.height=20 trailer.height=0 by=(\"g\"))\r\n"
      L"tree(type=1 defaultexpandtolevel=2 indent=20)\r\n"
      L"column(band=header.1 id=1 x=\"8\" y=\"2\" height=\"16\" width=\"100\" name=g)\r\n"
      L"column(band=detail id=2 x=\"30\" y=\"1\" height=\"16\" width=\"40\" name=n)\r\n"
      L"bitmap(band=detail filename=\"flag.gif\" x=\"80\" y=\"1\" height=\"16\" width=\"16\" name=p_some "
      L"visible=\"1~tif(n > 1, 1, 0)\")\r\n"
      L"bitmap(band=detail filename=\"dot.gif\" x=\"100\" y=\"1\" height=\"16\" width=\"16\" name=p_all)\r\n";
  for (const wchar_t* settings : {L"cssgen", L"jsgen", L"xmlgen", L"xsltgen"})
    parts.sections += std::wstring(settings) + L"(publishPath=\"" + folder + L"\" resourceBase=\"res\")\r\n";
  Report report(parts);
  ASSERT_NE(report.instance, nullptr) << report.error;
  EXPECT_FALSE(PageOf(report.instance, 1).empty());
  const std::wstring client = ClientOf(report.instance);
  const std::wstring sheet = FileText(folder + L"\\" + client + L".xsl");
  ASSERT_FALSE(sheet.empty());
  EXPECT_NE(sheet.find(L"<img src=\"flag.gif\" alt=\"\" class=\"" + client + L"_p_some_{@row}\"/>"), std::wstring::npos)
      << sheet;
  EXPECT_NE(sheet.find(L"<img src=\"dot.gif\" alt=\"\" class=\"" + client + L"_p_all\"/>"), std::wstring::npos)
      << sheet;
  EXPECT_EQ(sheet.find(L"visexp"), std::wstring::npos) << sheet;
}

// A right-to-left tree places its expand and collapse icons from the right edge.
TEST(XHTMLPicture, ARightToLeftTreesIconsStandFromTheRight) {
  for (const bool rtl : {false, true}) {
    SCOPED_TRACE(rtl ? "right to left" : "left to right");
    Parts parts;
    parts.report = L"processing=8";
    parts.bands = L"header(height=20)\r\ndetail(height=20)\r\n";
    parts.rows = L"\"a\" 1, \"b\" 2";
    parts.sections =
        L"group(level=1 header.height=20 trailer.height=0 by=(\"g\"))\r\n"
        L"tree(type=1 defaultexpandtolevel=2 indent=20)\r\n"
        L"column(band=header.1 id=1 x=\"8\" y=\"2\" height=\"16\" width=\"100\" name=g)\r\n"
        L"column(band=detail id=2 x=\"30\" y=\"1\" height=\"16\" width=\"40\" name=n)\r\n";
    Report report(parts);
    ASSERT_NE(report.instance, nullptr) << report.error;
    if (rtl) report.instance->style |= GV_STYLE_RIGHT_TO_LEFT;
    const std::wstring page = PageOf(report.instance);
    for (const wchar_t* icon : {L"_plusicon1{position", L"_minusicon1{position"}) {
      const size_t rule = page.find(icon);
      ASSERT_NE(rule, std::wstring::npos) << icon << page;
      const std::wstring body = page.substr(rule, page.find(L'}', rule) - rule);
      EXPECT_EQ(body.find(L"right:") != std::wstring::npos, rtl) << body;
      EXPECT_EQ(body.find(L"left:") != std::wstring::npos, !rtl) << body;
    }
  }
}

// --- graphs ----------------------------------------------------------------------------------------

// A graph is prepared as an image whether or not the page renders graphs (painted only when
// it does); one sized to the display takes the report's display size at the report's
// origin, another its own place.
TEST(XHTMLGraph, PreparedSizeFromTheDisplayOrTheGraph) {
  Parts parts;
  parts.bands = L"detail(height=120)\r\n";
  parts.rows = L"\"a\" 1, \"b\" 2";
  parts.sections =
      L"graph(band=detail name=g_own x=\"10\" y=\"5\" height=\"100\" width=\"150\" graphtype=\"1\" "
      L"category=\"g\" values=\"n\" range=1)\r\n"
      L"graph(band=detail name=g_display x=\"10\" y=\"5\" height=\"100\" width=\"150\" graphtype=\"1\" "
      L"category=\"g\" values=\"n\" range=1 sizetodisplay=1)\r\n";
  Report report(parts);
  ASSERT_NE(report.instance, nullptr) << report.error;
  report.report()->SetDisplaySize(400, 300);
  GVXHTMLAbsPositionRenderer renderer(new GVXHTMLGenArgs(report.instance, GVXHTMLRunOptions{}));
  renderer.BeginReport(report.instance);
  GVGobRecord* own = report.instance->detailBand->firstGob;
  ASSERT_TRUE(own && own->next);
  const struct {
    GVGobRecord* graph;
    int renders;
    int32_t x, y, width, height;
  } cases[] = {
      {own, 0, 10, 5, 150, 100},
      {own, 1, 10, 5, 150, 100},
      {own->next, 0, 0, 0, 400, 300},
      {own->next, 1, 0, 0, 400, 300},
  };
  GVTextBuffer text = {};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.graph->name << " rendering graphs " << c.renders);
    renderer.Args()->renderGraphs = c.renders;
    GVTextStyle style;
    style.Reset();
    style.x = style.y = style.width = style.height = -7;
    renderer.PrepareControl(c.graph, &style, &text, 0, 0);
    EXPECT_EQ(text.length, 0);
    EXPECT_EQ(style.x, c.x);
    EXPECT_EQ(style.y, c.y);
    EXPECT_EQ(style.width, c.width);
    EXPECT_EQ(style.height, c.height);
  }
  KcTextBufFree(&text);
}

}  // namespace
