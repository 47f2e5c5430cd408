// The HTML page renderer's own rules: the rows a page shows, which controls a layout
// writes (button actions by page kind), wrapped-line counts, mnemonic ampersands and
// band ids, over reports compiled from source with inline rows.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <wchar.h>

#include <map>
#include <string>
#include <tuple>

#include "core/instance.h"
#include "core/instance_api.h"
#include "core/gob_record.h"
#include "html/html_layout_renderers.h"
#include "html/text_style.h"
#include "html/web_gen_args.h"
#include "kxcommon/kc_file.h"
#include "kxcommon/kc_pool.h"
#include "kxsupport/utf8.h"
#include "model/gridvale.h"
#include "model/output_facade.h"
#include "expr/syntax_context.h"

namespace {

// The values count up from 0, so a row's value equals its index: Rows(3) gives "0,1,2", the first
// value taking no comma before it. A count of 0 gives an empty string.
std::wstring Rows(int count) {
  std::wstring rows;
  for (int i = 0; i < count; ++i) rows += (i ? L"," : L"") + std::to_wstring(i);
  return rows;
}

// Builds the source most tests here compile. `report` lands inside the parentheses of
// gridvale(...), so it must hold attributes, while `sections` is appended after the column and
// must hold whole sections, each with its own line end. The heights matter to later expectations:
// the header takes 20 and each row 24, so row 0 starts at 20 and row 1 at 44.
std::wstring Source(int rows, const std::wstring& sections = L"", const std::wstring& report = L"") {
  return L"release 17;\r\ngridvale(units=1 processing=0 " + report +
         L")\r\nheader(height=20)\r\ndetail(height=24)\r\nsummary(height=10)\r\nfooter(height=10)\r\n"
         L"table(column=(type=long name=n dbname=\"n\") retrieve=\"select n from t\")\r\n"
         L"data(" +
         Rows(rows) +
         L")\r\n"
         L"column(band=detail id=1 x=\"2\" y=\"2\" height=\"20\" width=\"60\" name=n)\r\n" +
         sections;
}

// Holds a compiled report and a table renderer already begun on it, so that a test can set the
// generation arguments and ask the renderer single questions without writing a page. Check ok()
// first: args() and Range() use the renderer without a check of their own.
class Page {
 public:
  explicit Page(const std::wstring& source) {
    wchar_t error[GV_SYNTAX_ERROR_SIZE] = {};
    instance = gvCompile(source.c_str(), error, nullptr, nullptr);
    // A failed compile leaves the renderer null, which ok() reports. An instance that came back
    // without a report is still held, and the destructor destroys it.
    if (!instance || !instance->report) return;
    instance->report->InitData();
    // The renderer gets no arguments of its own here; ok() asks for them after BeginReport, and
    // the tests change them from there.
    renderer = new GVHTMLTableRenderer(nullptr, -1, -1, 8, 8, 1);
    renderer->BeginReport(instance);
  }
  ~Page() {
    // The renderer goes first because it was begun on the instance and must not outlive it.
    // Deleting a null renderer does nothing, so a failed compile needs no case here.
    delete renderer;
    if (instance) gvDestroyInstance(instance);
  }
  // A copy would delete the same renderer and destroy the same instance a second time.
  Page(const Page&) = delete;
  Page& operator=(const Page&) = delete;

  bool ok() const { return renderer && renderer->GenArgs(); }
  GVHTMLGenArgs* args() const { return renderer->GenArgs(); }
  // Writes the range as "first..end by step" so that one string comparison covers all three
  // values. The end is exclusive: "10..13 by 1" is the rows 10, 11 and 12.
  std::string Range() {
    // -2 is none of the expected values, and it differs from the -1 that the cases pass for a
    // limit not set, so an output left unwritten shows in the failure text.
    int32_t first = -2, end = -2, step = -2;
    renderer->GetRowRange(&first, &end, &step);
    return std::to_string(first) + ".." + std::to_string(end) + " by " + std::to_string(step);
  }

  GVInstance* instance = nullptr;
  GVHTMLTableRenderer* renderer = nullptr;
};

// With a page size, the range runs from the first row on the page and is cut at the row count: 10
// + 3 gives 13 on 100 rows, but 11 on 11 rows. Without one, the first row on the page is ignored.
// firstRow and lastRow count for an input form alone, where a lastRow of -1 stands for the end of
// the rows.
TEST(PageRenderer, TheRowsOfAPage) {
  struct {
    const char* what;
    int rows;
    int webPage, pageSize, firstOnPage, inputForm, firstRow, lastRow;
    const char* range;
  } cases[] = {
      {"page size 3 from row 10 of 100", 100, 1, 3, 10, 0, -1, -1, "10..13 by 1"},
      {"the same on 11 rows", 11, 1, 3, 10, 0, -1, -1, "10..11 by 1"},
      {"no page size: every row", 100, 1, 0, 10, 0, -1, -1, "0..100 by 1"},
      {"an input form's own range", 100, 0, 0, 0, 1, 5, 8, "5..8 by 1"},
      {"an input form's range to the end", 20, 0, 0, 0, 1, 5, -1, "5..20 by 1"},
      {"a range without an input form", 20, 0, 0, 0, 0, 5, 8, "0..20 by 1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Page page(Source(c.rows));
    ASSERT_TRUE(page.ok());
    // The arguments are changed after BeginReport and still take effect, since the range is worked
    // out when Range() asks for it.
    page.args()->webPage = c.webPage;
    page.args()->pageSize = c.pageSize;
    page.args()->firstRowOnPage = c.firstOnPage;
    page.args()->inputForm = c.inputForm;
    page.args()->firstRow = c.firstRow;
    page.args()->lastRow = c.lastRow;
    EXPECT_EQ(page.Range(), c.range);
  }
}

// For labels the range steps by the labels in one detail row. From row 8 with four across, the
// page covers rows 8 to 11 and ends at 12; the page size of 5 does not stretch it to 13.
TEST(PageRenderer, ALabelPageShowsOneRowOfLabels) {
  Page page(Source(20, L"", L"label.width=100 label.height=50 label.columns=4 label.columns.spacing=6"));
  ASSERT_TRUE(page.ok());
  // Both fields are written directly, so the expected range rests on these values, whatever the
  // compile made of the label attributes.
  page.instance->rowsPerDetail = 4;
  page.instance->presentationStyle = GV_PRESENTATION_LABEL;
  page.args()->webPage = 1;
  page.args()->pageSize = 5;
  page.args()->firstRowOnPage = 8;
  EXPECT_EQ(page.Range(), "8..12 by 4");
}

// Each case expects a string of one digit per button, 1 for written. Page next and the
// user-defined button appear in all four cases. Delete row needs an input form or button
// rendering, print needs button rendering, and query mode needs button rendering or query-mode
// rendering.
TEST(PageRenderer, ButtonsByActionAndPageKind) {
  // Actions: 4 page next, 10 delete row, 18 query mode, 15 print, 0 user defined.
  const std::wstring buttons =
      L"button(band=detail name=b4 action=\"4\" x=\"70\" y=\"2\" height=\"20\" width=\"20\")\r\n"
      L"button(band=detail name=b10 action=\"10\" x=\"90\" y=\"2\" height=\"20\" width=\"20\")\r\n"
      L"button(band=detail name=b18 action=\"18\" x=\"110\" y=\"2\" height=\"20\" width=\"20\")\r\n"
      L"button(band=detail name=b15 action=\"15\" x=\"130\" y=\"2\" height=\"20\" width=\"20\")\r\n"
      L"button(band=detail name=b0 action=\"0\" x=\"150\" y=\"2\" height=\"20\" width=\"20\")\r\n";
  struct {
    const char* what;
    int inputForm, buttonRendering, queryRendering;
    const char* written;  // b4 b10 b18 b15 b0
  } cases[] = {
      {"read-only page", 0, 0, 0, "10001"},
      {"input form", 1, 0, 0, "11001"},
      {"read-only page with button rendering", 0, 1, 0, "11011"},
      {"query-mode rendering", 0, 0, 1, "10101"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Page page(Source(3, buttons));
    ASSERT_TRUE(page.ok());
    page.args()->inputForm = c.inputForm;
    page.args()->kxNetButtonRendering = c.buttonRendering;
    page.args()->queryModeRendering = c.queryRendering;
    std::string written;
    // The names must stay in the order b4 b10 b18 b15 b0, because the position of a digit is all
    // that ties it to its button: "11001" means b4, b10 and b0.
    for (const wchar_t* name : {L"b4", L"b10", L"b18", L"b15", L"b0"}) {
      GVGobRecord* button = page.instance->report->FindObjectByName(name);
      ASSERT_NE(button, nullptr);
      written += page.renderer->CanRenderControl(button, nullptr, 0) ? "1" : "0";
    }
    EXPECT_EQ(written, c.written);
  }
}

// The button is the page-next one, which the previous test finds written in every case, so a 0
// here comes from the preview flags and not from the action.
TEST(PageRenderer, PrintPreviewWritesButtonsOnlyWhenItShowsThem) {
  Page page(Source(3, L"button(band=detail name=b4 action=\"4\" x=\"70\" y=\"2\" height=\"20\" width=\"20\")\r\n"));
  ASSERT_TRUE(page.ok());
  GVGobRecord* button = page.instance->report->FindObjectByName(L"b4");
  page.instance->stateFlags |= GV_STATE_PRINT_PREVIEW;
  // Cleared explicitly so that the first check does not depend on the view flags a fresh instance
  // starts with.
  page.instance->viewFlags &= ~GV_VIEW_PRINT_PREVIEW_BUTTONS;
  EXPECT_EQ(page.renderer->CanRenderControl(button, nullptr, 0), 0);
  page.instance->viewFlags |= GV_VIEW_PRINT_PREVIEW_BUTTONS;
  EXPECT_EQ(page.renderer->CanRenderControl(button, nullptr, 0), 1);
  // The preview state is taken off again before Page tears the instance down.
  page.instance->stateFlags &= ~GV_STATE_PRINT_PREVIEW;
}

// In the table layout a rectangle is written and an ellipse is not, and a null control answers 0
// instead of being read. The last argument is the height limit, against which the style's y is
// held.
TEST(PageRenderer, ShapesAndLinesByLayout) {
  Page page(Source(1,
                   L"rectangle(band=detail x=\"70\" y=\"0\" height=\"10\" width=\"10\" brush.hatch=\"6\" name=r)\r\n"
                   L"ellipse(band=detail x=\"90\" y=\"0\" height=\"10\" width=\"10\" name=e)\r\n"));
  ASSERT_TRUE(page.ok());
  GVTextStyle style;
  style.Reset();
  EXPECT_EQ(page.renderer->CanRenderControl(page.instance->report->FindObjectByName(L"r"), &style, 0), 1);
  EXPECT_EQ(page.renderer->CanRenderControl(page.instance->report->FindObjectByName(L"e"), &style, 0), 0);
  EXPECT_EQ(page.renderer->CanRenderControl(nullptr, &style, 0), 0);
  // A cell below the region's height limit is not written.
  style.y = 30;
  EXPECT_EQ(page.renderer->CanRenderControl(page.instance->report->FindObjectByName(L"n"), &style, 20), 0);
  // The same cell at y 30 passes once the limit is 40, so the refusal at 20 came from the limit
  // and not from the column.
  EXPECT_EQ(page.renderer->CanRenderControl(page.instance->report->FindObjectByName(L"n"), &style, 40), 1);
}

// The width counts characters. Without word wrap the text is cut anywhere: "abcdefg" at 3 gives
// abc, def, g. With it a single long word stays whole, so "abc" at 2 is one line, and "aa bb cc"
// at 5 breaks into "aa bb" and "cc". CR LF counts as one break. Null, empty text and a width of 0
// each give one line.
TEST(PageRenderer, WrappedLineCounts) {
  Page page(Source(1));
  ASSERT_TRUE(page.ok());
  struct {
    const wchar_t* text;
    int32_t width;
    int wordWrap;
    int32_t maxLines;
    int32_t lines;
  } cases[] = {
      {L"abc", 2, 0, -1, 2},     {L"abc", 2, 1, -1, 1},      {nullptr, 5, 0, -1, 1},
      {L"", 5, 0, -1, 1},        {L"abc", 0, 0, -1, 1},      {L"a\r\nb\nc", 5, 0, -1, 3},
      {L"abcdefg", 3, 0, -1, 3}, {L"aa bb cc", 5, 1, -1, 2}, {L"aa bb cc dd", 2, 1, 2, 3},
  };
  // The last case shows what a maximum does: "aa bb cc dd" at width 2 would fill four lines, but
  // with a maximum of 2 the count is 3, which says "more than allowed" and not how many there are.
  // A maximum of -1 sets no limit.
  for (const auto& c : cases) {
    // The null case needs a name of its own, as there is no text to convert for the trace.
    SCOPED_TRACE(c.text ? kxsupport::Narrow(c.text) : "null");
    EXPECT_EQ(page.renderer->CountWrappedLines(c.text, c.width, c.wordWrap, c.maxLines), c.lines);
  }
}

// A single ampersand marks a mnemonic and is dropped, a doubled one becomes the entity for a real
// ampersand, and an entity already in the text, such as &nbsp;, passes unchanged. In "&&&x" the
// ampersand left after the pair is written as an entity too and not dropped.
TEST(PageRenderer, MnemonicAmpersands) {
  struct {
    const wchar_t* text;
    const wchar_t* out;
  } cases[] = {
      {L"&Save", L"Save"}, {L"a&&b", L"a&amp;b"}, {L"x&nbsp;y", L"x&nbsp;y"}, {L"&&&x", L"&amp;&amp;x"}, {L"", L""}};
  for (const auto& c : cases) {
    // The buffer must start zeroed, since text is appended to it, and each case takes a fresh one
    // so that no output runs into the next.
    GVTextBuffer out = {};
    GVHTMLRenderer::AppendEscapedAmpersands(&out, c.text);
    // An empty input may leave the buffer without any text, so null is compared as an empty
    // string.
    EXPECT_STREQ(out.text ? out.text : L"", c.out);
    KcTextBufFree(&out);
  }
}

// The ids are fixed numbers by kind of band, and a null band gets 5 instead of failing.
// headerBands is compared through its first record.
TEST(PageRenderer, BandIds) {
  Page page(Source(1));
  ASSERT_TRUE(page.ok());
  GVInstance* i = page.instance;
  struct {
    GVBandRecord* band;
    int32_t id;
  } cases[] = {{i->detailBand, 0}, {i->headerBands, 1}, {i->footerBand, 2}, {i->summaryBand, 3}, {nullptr, 5}};
  for (const auto& c : cases) {
    // The starting values are unlike the results: -1 is no expected id, and a level still 7 after
    // the call proves that it was not touched.
    int32_t id = -1, level = 7;
    page.renderer->GetBandInfo(c.band, &id, &level);
    EXPECT_EQ(id, c.id);
    EXPECT_EQ(level, 7);  // only a group band sets the level
  }
}

// The start tags of the two detail rows' spans below a 20-pixel header, `height` high,
// the second `step` below the first.
std::string Spans(int height, int step) {
  // The first top is 44: the row starts below the 20-pixel header, and 24 is added to cancel the
  // negative margin. Spans(40, 40) gives tops 44 and 84, which show at 20 and 60. The "%d" is
  // plain text here, the mark the test puts in place of each class serial.
  std::string out;
  for (int row = 0; row < 2; ++row)
    out += "<SPAN ID=\"ord_detail_" + std::to_string(row) +
           "\" CLASS=ord%d STYLE=\"position:absolute; left:0px; top:" + std::to_string(44 + row * step) +
           "px; margin-top:-24px; height:" + std::to_string(height) +
           "px\" onClick=\"{if (typeof(ord) != 'object' || ord == null) return true; return ord.itemClicked(" +
           std::to_string(row) + ",-1,'gridvale',0,0);}\">\n";
  return out;
}

// The absolute-position layout: every detail row's span is written below its band's
// height and pulled back up by a negative top margin of that height; the span is as
// high as the band, or as the controls reach when they reach further.
TEST(AbsolutePositionPage, DetailSpansTakeANegativeTopMargin) {
  // This control ends at 10 + 30 = 40, beyond the band's 24, so both the height of a span and the
  // distance to the next row become 40. The margin stays at the band's 24.
  const std::wstring tall = L"column(band=detail id=1 x=\"70\" y=\"10\" height=\"30\" width=\"40\" name=m)\r\n";
  // Each case pairs extra sections with the start tags expected, and compiles its own instance, so
  // nothing carries over from one to the other.
  for (const auto& [name, sections, expected] : {std::tuple{"controls within the band", std::wstring(), Spans(24, 24)},
                                                 std::tuple{"a control below the band", tall, Spans(40, 40)}}) {
    wchar_t error[GV_SYNTAX_ERROR_SIZE] = {};
    GVInstance* instance = gvCompile(
        Source(2, sections + L"htmlgen(objectName=\"ord\" htmlVersion=\"4.0\")\r\n").c_str(), error, nullptr, nullptr);
    ASSERT_NE(instance, nullptr) << kxsupport::Narrow(error);
    ASSERT_TRUE(instance->report->InitData());
    GVTextBuffer page = {};
    int wrote = 0;
    instance->report->Renderer()->RenderHTMLPage(0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                                 nullptr, &wrote, &page);
    std::string spans;
    const std::wstring text = page.text ? page.text : L"";
    // Cuts out each start tag from "<SPAN" to the next ">". That works because no attribute in the
    // expected tags, the click script included, holds a ">". Searching on from at + 1 keeps the
    // loop moving past the tag just taken.
    for (size_t at = text.find(L"<SPAN ID=\"ord_detail_"); at != std::wstring::npos;
         at = text.find(L"<SPAN ID=\"ord_detail_", at + 1))
      spans += kxsupport::Narrow(text.substr(at, text.find(L'>', at) + 1 - at)) + "\n";
    // The class names carry serial numbers.
    for (size_t at = spans.find("CLASS=ord"); at != std::string::npos; at = spans.find("CLASS=ord", at + 1))
      spans.replace(at + 9, spans.find(' ', at) - at - 9, "%d");
    EXPECT_EQ(spans, expected) << name;
    KcTextBufFree(&page);
    gvDestroyInstance(instance);
  }
}

// A foreground control placed below every band makes the page as high as its bottom; a
// background of no height lies over the page and moves no band.
TEST(AbsolutePositionPage, LayerBandsGrowThePageHeight) {
  // The background text ends at 40 + 10 = 50, inside the 68 pixels that the header and two rows
  // take, while the foreground text ends at 300 + 20 = 320, well beyond them.
  const std::wstring layers =
      L"text(band=background text=\"B\" x=\"0\" y=\"40\" height=\"10\" width=\"10\" name=t_back)\r\n"
      L"text(band=foreground text=\"F\" x=\"0\" y=\"300\" height=\"20\" width=\"10\" name=t_fore)\r\n";
  // Both layers are in the source in all four cases; the two flags alone decide whether they are
  // drawn. Without the foreground the height is 20 + 2 * 24 = 68, and with it 320.
  for (const auto& [name, back, fore, height] :
       {std::tuple{"no layers", 0, 0, L"height:68px;"}, std::tuple{"the background", 1, 0, L"height:68px;"},
        std::tuple{"the foreground", 0, 1, L"height:320px;"}, std::tuple{"both", 1, 1, L"height:320px;"}}) {
    SCOPED_TRACE(name);
    wchar_t error[GV_SYNTAX_ERROR_SIZE] = {};
    GVInstance* instance = gvCompile(Source(2, layers + L"htmlgen(objectName=\"ord\" htmlVersion=\"4.0\")\r\n").c_str(),
                                     error, nullptr, nullptr);
    ASSERT_NE(instance, nullptr) << kxsupport::Narrow(error);
    ASSERT_TRUE(instance->report->InitData());
    // The arguments are made on the heap because the renderer takes them over, and the layer flags
    // are set before the page is run.
    auto* args = new GVHTMLGenArgs(instance);
    args->renderBackground = back;
    args->renderForeground = fore;
    GVTextBuffer page = {};
    {
      GVHTMLAbsPositionRenderer renderer(args);  // owns the arguments; gone before the instance
      GVTextLayoutDriver({&renderer, instance}).Run(&page, 0);
    }
    const std::wstring text = page.text ? page.text : L"";
    // The relative wrapper is looked for first and the height from there on, so that a height
    // written earlier on the page is not taken for the page's own.
    const size_t wrapper = text.find(L"<DIV STYLE=\"position:relative; ");
    ASSERT_NE(wrapper, std::wstring::npos) << kxsupport::Narrow(text);
    // Compares just as many characters as the expected text has, its semicolon included, so
    // "height:68px;" cannot match a longer number.
    EXPECT_EQ(text.substr(text.find(L"height:", wrapper), wcslen(height)), height) << kxsupport::Narrow(text);
    // The header keeps the top of the page, the rows follow it.
    EXPECT_NE(text.find(L"STYLE=\"position:absolute; left:0px; top:0px; height:20px\""), std::wstring::npos)
        << kxsupport::Narrow(text);
    // This is the second row: top 68 less the margin of 24 puts it at 44, right below the first
    // row, which runs from 20 to 44. The drawn layers must not shift it.
    EXPECT_NE(text.find(L"STYLE=\"position:absolute; left:0px; top:68px; margin-top:-24px; height:24px\""),
              std::wstring::npos)
        << kxsupport::Narrow(text);
    KcTextBufFree(&page);
    gvDestroyInstance(instance);
  }
}

}  // namespace

namespace {

// The three page layouts, each made with arguments of its own.
struct PageLayout {
  // Names the layout in failure traces and also serves as the file name in PagesForCheck, so it
  // must be unique and fit for a file name.
  const char* name;
  // Each call makes a new renderer that the caller must delete, before the instance it rendered.
  GVHTMLRenderer* (*make)();
};
// The casts give all three lambdas the same return type, which they need to convert to the one
// function pointer type; without captures they can.
const PageLayout kPageLayouts[] = {
    {"table", [] { return static_cast<GVHTMLRenderer*>(new GVHTMLTableRenderer(nullptr, -1, -1, 8, 8, 1)); }},
    {"grid", [] { return static_cast<GVHTMLRenderer*>(new GVHTMLGridRenderer(nullptr)); }},
    {"absolute", [] { return static_cast<GVHTMLRenderer*>(new GVHTMLAbsPositionRenderer(nullptr)); }},
};

// A button showing its action's default picture shows it, found through the resource base.
TEST(PageRenderer, AButtonShowsItsActionsDefaultPicture) {
  // The button has a text as well as the default picture, and its action 4 is page next, which is
  // where the expected file name PageNext.gif comes from; "/res" is the resourcebase of the
  // source.
  const std::wstring source =
      L"release 17;\r\ngridvale(units=1 processing=0)\r\ndetail(height=24)\r\n"
      L"table(column=(type=char(20) name=s dbname=\"s\") retrieve=\"select s from t\")\r\n"
      L"data(\"a\")\r\nhtmlgen(htmlversion=\"4.0\" resourcebase=\"/res\")\r\n"
      L"button(band=detail name=bp action=\"4\" defaultpicture=yes text=\"Next\" x=\"2\" y=\"2\""
      L" height=\"20\" width=\"60\")\r\n";
  wchar_t error[GV_SYNTAX_ERROR_SIZE] = {};
  GVInstance* instance = gvCompile(source.c_str(), error, nullptr, nullptr);
  ASSERT_NE(instance, nullptr) << kxsupport::Narrow(error);
  instance->report->InitData();
  std::wstring text;
  {
    // The braces end the renderer's life before the instance is destroyed below them.
    GVHTMLAbsPositionRenderer renderer(nullptr);
    // Begun by hand before the driver runs, because the arguments changed below are reached
    // through the renderer and must be there first.
    renderer.BeginReport(instance);
    ASSERT_NE(renderer.GenArgs(), nullptr);
    renderer.GenArgs()->webPage = 1;
    renderer.GenArgs()->inputForm = 1;
    renderer.GenArgs()->generateJavaScript = 1;
    GVTextBuffer page = {};
    GVTextLayoutDriver({&renderer, instance}).Run(&page, 0);
    // The text is copied out, as the checks run after the buffer and the instance are gone.
    text = page.text ? page.text : L"";
    KcTextBufFree(&page);
  }
  gvDestroyInstance(instance);
  // The name is matched without its closing quote, so a row suffix after "bp" does not matter. The
  // picture is then searched from this tag on, and one standing earlier on the page does not
  // count.
  const size_t button = text.find(L"<BUTTON TYPE=\"button\" NAME=\"bp");
  ASSERT_NE(button, std::wstring::npos) << kxsupport::Narrow(text);
  EXPECT_NE(text.find(L"/res/PageNext.gif", button), std::wstring::npos) << kxsupport::Narrow(text.substr(button, 400));
}

// Writes one page of each layout into the folder KX_PAGE_DIR names (html_pages_check.py
// reads them with html5lib); skipped without it. The rows hold what must never become
// markup or end a script: quotes, a backslash, "</SCRIPT>", U+2028, CR LF and "~".
TEST(PagesForCheck, WriteOnePageOfEachLayout) {
  // An empty value counts as unset, and the test is then skipped, not failed.
  const char* folder = getenv("KX_PAGE_DIR");
  if (!folder || !*folder) GTEST_SKIP() << "KX_PAGE_DIR names no folder";
  // The tilde is the escape of the report source: ~" is a quote inside a string, ~r~n a CR LF and
  // ~~ one tilde. The doubled backslash is C++ escaping and reaches the source as one.
  const std::wstring source =
      L"release 17;\r\ngridvale(units=1 processing=0)\r\nheader(height=20)\r\ndetail(height=24)\r\n"
      L"summary(height=10)\r\nfooter(height=10)\r\n"
      L"table(column=(type=char(40) name=s dbname=\"s\") column=(type=long name=n dbname=\"n\") "
      L"retrieve=\"select s, n from t\")\r\n"
      L"data(\"a ~\"quoted~\" & 'single'\",1,\"back\\slash </SCRIPT> <b>\",2,\"line\u2028sep~r~nnext ~~ tilde\",3)\r\n"
      L"text(band=header text=\"S & <N>\" x=\"2\" y=\"2\" height=\"16\" width=\"100\" name=s_t)\r\n"
      L"text(band=header text=\"N\" x=\"110\" y=\"2\" height=\"16\" width=\"60\" name=n_t)\r\n"
      L"column(band=detail id=1 x=\"2\" y=\"2\" height=\"20\" width=\"100\" name=s)\r\n"
      L"column(band=detail id=2 x=\"110\" y=\"2\" height=\"20\" width=\"60\" name=n)\r\n"
      L"compute(band=summary expression=\"count(n for all)\" x=\"110\" y=\"0\" height=\"10\" width=\"60\" name=c)\r\n";
  // The report is compiled anew for each layout, so that no page depends on what an earlier
  // renderer left in the instance.
  for (const PageLayout& layout : kPageLayouts) {
    wchar_t error[GV_SYNTAX_ERROR_SIZE] = {};
    GVInstance* instance = gvCompile(source.c_str(), error, nullptr, nullptr);
    ASSERT_NE(instance, nullptr) << kxsupport::Narrow(error);
    instance->report->InitData();
    GVHTMLRenderer* renderer = layout.make();
    GVTextBuffer page = {};
    GVTextLayoutDriver({renderer, instance}).Run(&page, 0);
    // The trailer is added to the same buffer after the driver has run, so it must come before the
    // file is written.
    renderer->WriteTrailer(&page);
    const std::wstring path = kxsupport::FromUtf8(std::string(folder) + "\\" + layout.name + ".html").value_or(L"");
    KCFILE file = KcFileCreate(path.c_str());
    ASSERT_NE(file, nullptr);
    int first = 1;
    EXPECT_EQ(KcFileWriteText(nullptr, file, page.text ? page.text : L"", page.length, nullptr, &first, KC_TEXT_UTF8),
              KC_FILE_OK);
    KcFileClose(file);
    KcTextBufFree(&page);
    // As elsewhere, the renderer is deleted while the instance it worked on still exists.
    delete renderer;
    gvDestroyInstance(instance);
  }
}

}  // namespace

namespace {

// Every client-script section and library function a page defines stands on it once, in
// each layout and HTML version, with number, date and string columns formatted and
// validated on the client.
TEST(PageScript, EachSectionAndFunctionOnce) {
  // Each data type has a format and a validation of its own, and the computed field adds a second
  // number format, "#,##0.0" beside "#,##0.00". Two number items on one page would show a shared
  // function being written once per item.
  const std::wstring columns =
      L"table(column=(type=number name=amount dbname=\"amount\" validation=\"amount > 0\")"
      L" column=(type=date name=born dbname=\"born\" validation=\"born > date('1900-01-01')\")"
      L" column=(type=char(20) name=who dbname=\"who\" validation=\"len(who) > 1\")"
      L" retrieve=\"select amount, born, who from t\")\r\n"
      L"data(1234.5, 2024-03-05, \"ann\", -7, 1999-12-31, \"bo\")\r\n"
      L"column(band=detail id=1 x=\"2\" y=\"2\" height=\"20\" width=\"60\" format=\"#,##0.00\" name=amount"
      L" tabsequence=10 edit.limit=0)\r\n"
      L"column(band=detail id=2 x=\"70\" y=\"2\" height=\"20\" width=\"60\" format=\"dd/mm/yyyy\" name=born"
      L" tabsequence=20 edit.limit=0)\r\n"
      L"column(band=detail id=3 x=\"140\" y=\"2\" height=\"20\" width=\"60\" format=\"@@@@\" name=who"
      L" tabsequence=30 edit.limit=0)\r\n"
      L"compute(band=detail expression=\"amount * 2\" x=\"210\" y=\"2\" height=\"20\" width=\"60\""
      L" format=\"#,##0.0\" name=twice)\r\n";
  for (const wchar_t* version : {L"3.2", L"4.0"}) {
    for (const PageLayout& layout : kPageLayouts) {
      SCOPED_TRACE(std::string(layout.name) + " HTML " + kxsupport::Narrow(version));
      const std::wstring source =
          L"release 17;\r\ngridvale(units=1 processing=0)\r\nheader(height=20)\r\ndetail(height=24)\r\n"
          L"summary(height=10)\r\nfooter(height=10)\r\n" +
          columns + L"htmlgen(objectName=\"ord\" htmlVersion=\"" + version +
          L"\" clientFormatting=\"yes\" clientValidation=\"yes\" clientEvents=\"yes\")\r\n";
      wchar_t error[GV_SYNTAX_ERROR_SIZE] = {};
      GVInstance* instance = gvCompile(source.c_str(), error, nullptr, nullptr);
      ASSERT_NE(instance, nullptr) << kxsupport::Narrow(error);
      ASSERT_TRUE(instance->report->InitData());
      // Set after the compile and before the run, so that the page is written as a web page.
      instance->viewFlags |= GV_VIEW_WEB_PAGES;
      GVHTMLRenderer* renderer = layout.make();
      GVTextBuffer page = {};
      GVTextLayoutDriver({renderer, instance}).Run(&page, 0);
      renderer->WriteTrailer(&page);
      const std::wstring text = page.text ? page.text : L"";
      // The page must use the client library at all for the count to mean anything.
      EXPECT_NE(text.find(L"function GV_FloatParse("), std::wstring::npos);
      EXPECT_NE(text.find(L"function GV_StringParse("), std::wstring::npos);
      // Counts the definitions by name over the whole page, trailer included, so a function
      // defined once in the body and again in the trailer is caught.
      std::map<std::wstring, int> defined;
      // The searched text is 9 characters long, so the name starts at at + 9 and runs to the next
      // parenthesis.
      for (size_t at = text.find(L"function "); at != std::wstring::npos; at = text.find(L"function ", at + 1)) {
        const size_t start = at + 9, open = text.find(L'(', start);
        // A parenthesis further than 64 characters away belongs to something else, such as the
        // word "function" in running text, and is passed over.
        if (open == std::wstring::npos || open - start > 64) continue;
        const std::wstring name = text.substr(start, open - start);
        // An anonymous function gives an empty name and may occur many times, so it is left out; a
        // blank or punctuation in the name shows that this was no definition.
        if (!name.empty() && name.find_first_of(L" \r\n\t;,.=") == std::wstring::npos) ++defined[name];
      }
      for (const auto& [name, count] : defined) EXPECT_EQ(count, 1) << kxsupport::Narrow(name);
      KcTextBufFree(&page);
      delete renderer;
      gvDestroyInstance(instance);
    }
  }
}

}  // namespace

namespace {

// Three grid columns written out of order (b at 50, c at 170, a at 300), a header text
// over each.
const wchar_t kGridReport[] =
    L"release 17;\r\ngridvale(units=1 processing=1)\r\nheader(height=20)\r\ndetail(height=24)\r\nsummary(height=10)\r\n"
    L"footer(height=0)\r\n"
    L"table(column=(type=char(10) name=a dbname=\"a\") column=(type=char(10) name=b dbname=\"b\") "
    L"column=(type=char(10) name=c dbname=\"c\") retrieve=\"select a, b, c from t\")\r\n"
    L"data(\"a1\",\"b1\",\"c1\")\r\n"
    L"column(band=detail id=1 x=\"300\" y=\"2\" height=\"20\" width=\"60\" name=a)\r\n"
    L"column(band=detail id=2 x=\"50\" y=\"2\" height=\"20\" width=\"80\" name=b)\r\n"
    L"column(band=detail id=3 x=\"170\" y=\"2\" height=\"20\" width=\"40\" name=c)\r\n"
    L"text(band=header text=\"A\" x=\"305\" y=\"2\" height=\"16\" width=\"50\" name=a_t)\r\n"
    L"text(band=header text=\"B\" x=\"50\" y=\"2\" height=\"16\" width=\"80\" name=b_t)\r\n"
    L"text(band=header text=\"C\" x=\"172\" y=\"2\" height=\"16\" width=\"30\" name=c_t)\r\n";

// The one flag for the browser chooses the layout, and GridMode() reports the choice: 1 for
// stacked columns, 0 for the table. The column ranges are checked for the stacked form alone.
TEST(GridLayout, StacksColumnsForInternetExplorerAndIsATableForOtherBrowsers) {
  for (int explorer : {1, 0}) {
    SCOPED_TRACE(explorer ? "Internet Explorer" : "another browser");
    wchar_t error[GV_SYNTAX_ERROR_SIZE] = {};
    GVInstance* instance = gvCompile(kGridReport, error, nullptr, nullptr);
    ASSERT_NE(instance, nullptr) << kxsupport::Narrow(error);
    instance->report->InitData();
    GVHTMLGridRenderer renderer(nullptr);
    renderer.BeginReport(instance);
    ASSERT_NE(renderer.GenArgs(), nullptr);
    // The order matters: BeginReport makes the arguments available, the flag is set on them, and
    // BeginDocument then settles the mode that is checked next.
    renderer.GenArgs()->isExplorer = explorer;
    renderer.BeginDocument();
    EXPECT_EQ(renderer.GridMode(), explorer);
    if (explorer) {
      std::string ranges;
      // Each range is half open over the columns as ordered on the page, so "0-1 1-2 2-3" says
      // that each of the three columns has a stack of its own, though the source lists them out of
      // order and their x positions leave gaps.
      for (const auto& range : renderer.GridColumns())
        ranges += std::to_string(range.first) + "-" + std::to_string(range.end) + " ";
      EXPECT_EQ(ranges, "0-1 1-2 2-3 ");  // the grid packs its columns from x = 2
    }
    renderer.EndDocument(nullptr);
    gvDestroyInstance(instance);
  }
}

}  // namespace

namespace {

// The element style of a line or rectangle for the current row (report in pixels).
struct Shape {
  // Plain copies of the style's numbers, so a test can compare them after the page and its
  // renderer are gone.
  int32_t x, y, width, height, borderStyle, borderWidth, transparent;
};

// Compiles a one-row report with `section` added, finds the object called `name` and has the
// renderer fill a style for it. The name must be the one given in the section.
Shape Prepared(const std::wstring& section, const wchar_t* name) {
  Page page(Source(1, section));
  EXPECT_TRUE(page.ok());
  // A fatal assertion cannot be used in a function that returns a value, so the failure is
  // recorded above and an all-zero shape is returned.
  if (!page.ok()) return {};
  GVGobRecord* record = page.instance->report->FindObjectByName(name);
  EXPECT_NE(record, nullptr);
  GVTextStyle style;
  style.Reset();
  // Anything that is not a line is prepared as a rectangle, so sections passed here should hold
  // one of these two.
  if (record->kind == GV_GOB_LINE) page.renderer->PrepareLine(record, &style);
  else page.renderer->PrepareRectangle(record, &style);
  return {style.x, style.y, style.width, style.height, style.borderStyle, style.borderWidth, style.transparent};
}

// The position is the smaller of the two ends, whichever way the line was drawn: from 100 to 20
// gives x 20 and width 80. The pen width becomes the thin side, the height of a horizontal line
// and the width of a vertical one, whose length is 40 - 4 = 36. Dotted and diagonal lines keep
// their width but get height 0.
TEST(PageShapes, LinesAreBlocksAsThickAsTheirPenAndOnlySolidStraightOnesShow) {
  struct {
    const char* what;
    const wchar_t* line;
    int32_t x, y, width, height;
  } cases[] = {
      {"solid horizontal, drawn right to left",
       L"x1=\"100\" y1=\"5\" x2=\"20\" y2=\"5\" pen.style=\"0\" pen.width=\"3\"", 20, 5, 80, 3},
      {"solid vertical", L"x1=\"10\" y1=\"40\" x2=\"10\" y2=\"4\" pen.style=\"0\" pen.width=\"2\"", 10, 4, 2, 36},
      {"dotted horizontal", L"x1=\"20\" y1=\"5\" x2=\"100\" y2=\"5\" pen.style=\"2\" pen.width=\"1\"", 20, 5, 80, 0},
      {"diagonal", L"x1=\"20\" y1=\"5\" x2=\"100\" y2=\"25\" pen.style=\"0\" pen.width=\"1\"", 20, 5, 80, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Shape s = Prepared(std::wstring(L"line(band=detail ") + c.line + L" name=l)\r\n", L"l");
    EXPECT_EQ(s.x, c.x);
    EXPECT_EQ(s.y, c.y);
    EXPECT_EQ(s.width, c.width);
    EXPECT_EQ(s.height, c.height);  // a height of 0 is not written
  }
}

// A solid pen of 3 gives a border of 3. A dashed one gets the same border style, but its width
// falls to 1. With no pen and a hollow brush the border style is 0 and the shape is transparent;
// the border width is still 1, so the style is what tells that there is no border.
TEST(PageShapes, RectanglesTakeTheirPenAsBorder) {
  struct {
    const char* what;
    const wchar_t* pen;
    int32_t borderStyle, borderWidth, transparent;
  } cases[] = {
      {"solid pen", L"pen.style=\"0\" pen.width=\"3\" brush.hatch=\"6\"", 2, 3, 0},
      {"dashed pen", L"pen.style=\"1\" pen.width=\"3\" brush.hatch=\"6\"", 2, 1, 0},
      {"no pen, hollow brush", L"pen.style=\"5\" pen.width=\"3\" brush.hatch=\"7\"", 0, 1, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Shape s = Prepared(
        std::wstring(L"rectangle(band=detail x=\"70\" y=\"1\" height=\"10\" width=\"30\" ") + c.pen + L" name=r)\r\n",
        L"r");
    EXPECT_EQ(s.x, 70);
    EXPECT_EQ(s.width, 30);
    EXPECT_EQ(s.borderStyle, c.borderStyle);
    EXPECT_EQ(s.borderWidth, c.borderWidth);
    EXPECT_EQ(s.transparent, c.transparent);
  }
}

}  // namespace

namespace {

// Depths 8, 24 and 32 are kept, while 16 is raised to 32. The function takes the address of the
// handle and replaces it, so the caller goes on with the new bitmap under the same variable and
// deletes that one.
TEST(PagePictures, ABitmapBecomesADeviceIndependentSection) {
  struct {
    int depth, sectionDepth;
  } cases[] = {{16, 32}, {8, 8}, {24, 24}, {32, 32}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.depth);
    HBITMAP bitmap = CreateBitmap(16, 8, 1, c.depth, nullptr);
    ASSERT_NE(bitmap, nullptr);
    ASSERT_EQ(gvBitmapToDIBSection(&bitmap), 1);
    DIBSECTION section = {};
    // GetObject fills a whole DIBSECTION only for a bitmap that is a section; for an ordinary
    // bitmap it returns the smaller size of a BITMAP. The returned size is therefore the proof of
    // the conversion.
    ASSERT_EQ(GetObjectW(bitmap, sizeof section, &section), static_cast<int>(sizeof section));
    EXPECT_NE(section.dsBm.bmBits, nullptr);
    EXPECT_EQ(section.dsBm.bmWidth, 16);
    EXPECT_EQ(section.dsBm.bmHeight, 8);
    EXPECT_EQ(section.dsBm.bmBitsPixel, c.sectionDepth);
    DeleteObject(bitmap);
  }
  // A null handle is refused with 0 and not treated as a bitmap.
  HBITMAP none = nullptr;
  EXPECT_EQ(gvBitmapToDIBSection(&none), 0);
}

}  // namespace

namespace {

// A web page of `rows` rows of edit columns: c1-c3 of constant attributes, or with
// `asExpressions` the same values as expressions; c4 visible, protected and coloured by
// row in both. The tab indexes start near their wrap, so that some rows reach 32765 and
// 32766, which a page writes otherwise than other indexes.
std::wstring EditColumnsPage(int rows, bool asExpressions) {
  std::wstring source =
      L"release 17;\r\ngridvale(processing=0)\r\ndetail(height=20)\r\n"
      L"table(column=(type=char(30) name=c1 dbname=\"c1\") column=(type=number name=c2 dbname=\"c2\") "
      L"column=(type=char(30) name=c3 dbname=\"c3\") column=(type=number name=c4 dbname=\"c4\"))\r\n";
  // An attribute may hold a value, a tab (~t) and an expression. "0~t0" therefore comes to the
  // same 0 in every row, but is no longer a constant, which is what separates the two kinds of
  // page.
  const std::wstring constant = asExpressions ? L"0~t0" : L"0";
  // The three columns stand 70 apart with tab sequences 10, 20 and 30. The second has a format
  // with a separate, coloured part for negative numbers, so its cells differ by value even when
  // its attributes are constant.
  for (int c = 1; c <= 3; ++c)
    source += L"column(band=detail id=" + std::to_wstring(c) + L" x=\"" + std::to_wstring(c * 70) +
              L"\" y=\"2\" height=\"16\" width=\"66\" name=c" + std::to_wstring(c) + L" tabsequence=" +
              std::to_wstring(c * 10) + L" border=\"" + constant + L"\" alignment=\"" + constant + L"\" protect=\"" +
              constant + L"\"" + (c == 2 ? L" format=\"#,##0.00;[RED]-#,##0.00\"" : L"") + L")\r\n";
  // The fourth column's expressions change the outcome from row to row: every third row hides it,
  // row 5 protects it and the rows after 10 colour it. It is the same in both kinds of page, so it
  // mixes cells written in full among the repeated ones.
  source +=
      L"column(band=detail id=4 x=\"280\" y=\"2\" height=\"16\" width=\"66\" name=c4 tabsequence=40 "
      L"visible=\"1~tif(mod(getrow(), 3) = 0, 0, 1)\" protect=\"0~tif(getrow() = 5, 1, 0)\" "
      L"color=\"0~tif(getrow() > 10, 255, 0)\")\r\n"
      L"htmlgen(pagesize=\"0\" clientscriptable=\"yes\" tabIndexBase=\"32740\")\r\ndata(";
  for (int r = 0; r < rows; ++r) {
    // Every seventh number is negative, which its format colours red.
    const std::wstring number = std::to_wstring(r % 7 == 3 ? -r : r) + L".25";
    // The first text holds characters that must be escaped in HTML. The third column has r % 4
    // letters, so it is empty in every fourth row. Row 38 shows the pattern: 38 % 7 is 3, which
    // makes the number -38.25, and 38 % 4 gives "xx".
    source += std::wstring(r ? L", " : L"") + L"\"row " + std::to_wstring(r) + L" <&> ~\"q~\"\", " + number + L", \"" +
              std::wstring(static_cast<size_t>(r % 4), L'x') + L"\", " + number;
  }
  return source + L")\r\n";
}

// The page as the host gets it, with the serial of its context.
std::wstring WebPage(const std::wstring& source, long* serial) {
  wchar_t error[GV_SYNTAX_ERROR_SIZE] = {};
  GVInstance* instance = gvCompile(source.c_str(), error, nullptr, nullptr);
  // On a failed compile `serial` is left as the caller set it and the page is empty, which the
  // caller has to check for.
  if (!instance) {
    ADD_FAILURE() << kxsupport::Narrow(error);
    return L"";
  }
  instance->report->InitData();
  IGVGridvaleRenderer* facade = gvRequestOutputFacade(instance->report);
  wchar_t* text = nullptr;
  uint32_t length = 0, capacity = 0;
  // The text comes from the instance's pool, so it has to be copied and given back to that pool
  // before the instance is destroyed.
  facade->GenerateHTMLDefault(0, 0, instance->pool, nullptr, &text, &length, &capacity, nullptr, nullptr, nullptr);
  std::wstring page = text ? std::wstring(text, length) : L"";
  if (text) KcPoolFree(instance->pool, text);
  delete facade;
  gvDestroyInstance(instance);
  // The context names the page by a serial of the process: "(htmlgv 0)(<serial> )".
  const std::wstring mark = L"htmlgv.context = \"(htmlgv 0)(";
  // A missing mark passes through all three positions as npos: the serial then becomes -1 and the
  // page is returned unchanged.
  const size_t at = page.find(mark);
  const size_t from = at == std::wstring::npos ? at : at + mark.size();
  const size_t to = from == std::wstring::npos ? from : page.find(L' ', from);
  *serial = to == std::wstring::npos ? -1 : std::wcstol(page.substr(from, to - from).c_str(), nullptr, 10);
  // The number differs from page to page within a process, so it is replaced by "#" once it has
  // been read; otherwise no two pages could be equal.
  if (to != std::wstring::npos) page.replace(from, to - from, L"#");
  return page;
}

}  // namespace

// Cells whose attributes are constants repeat their first row's text with the row, name
// and value filled in; the page is the one written in full, cell by cell, when the same
// values are expressions, and it takes as many serials, so that later pages number alike.
TEST(RepeatedCells, APageFromPatternsIsThePageWrittenInFull) {
  for (int rows : {12, 40}) {
    long first = 0, second = 0, third = 0;
    // The order of the three pages carries the serial check. The step from first to second covers
    // what the patterned page used, and the step from second to third what the full page used. The
    // third page's text is not needed, just its serial.
    const std::wstring patterned = WebPage(EditColumnsPage(rows, false), &first);
    const std::wstring full = WebPage(EditColumnsPage(rows, true), &second);
    WebPage(EditColumnsPage(rows, false), &third);
    ASSERT_FALSE(full.empty());
    EXPECT_EQ(patterned.size(), full.size()) << rows << " rows";
    // Compared as a truth value, since an equality check on the strings would print both whole
    // pages on a failure.
    EXPECT_TRUE(patterned == full) << rows << " rows";
    EXPECT_EQ(second - first, third - second) << rows << " rows";
    // The texts looked for below belong to rows 38 and 39, which the page of 12 rows does not
    // have.
    if (rows != 40) continue;
    // The rows' own values, names and events stand on the page.
    for (const wchar_t* expected : {L"NAME=\"c1_39\"", L"VALUE=\"row 39 &lt;&amp;&gt; &quot;q&quot;\"",
                                    L"VALUE=\"-38.25\"", L"itemGainFocus(39,3,this,htmlgv.gobs.c3_39)"})
      EXPECT_NE(patterned.find(expected), std::wstring::npos) << kxsupport::Narrow(expected);
  }
}
