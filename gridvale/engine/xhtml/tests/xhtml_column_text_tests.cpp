// XHTML pages: what a column shows of its display format and edit mask (the colour a
// format's section names, a null value's section, the edit mask or the display format
// marked as set, regional mask keywords) and the point size of a control's font by the
// report's units and zooms, read back from pages of real reports with the XML service.
#include <windows.h>

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "core/instance.h"
#include "html/regional_formats.h"
#include "layout/tests/layout_fixture.h"
#include "xhtml/tests/xhtml_page_fixture.h"
#include "xhtml/xhtml_writer.h"

namespace {

using layouttest::Parts;
using layouttest::Report;
using xhtmltest::ClientOf;
using xhtmltest::PageOf;
using xhtmltest::Service;

// A parsed page: the texts of its elements by id (an input's value, else the element's
// text) and its style sheet's rules.
class ParsedPage {
 public:
  ParsedPage(GVInstance* instance, const std::wstring& page) : client_(ClientOf(instance)) {
    GVXmlRef<IKcXmlDocument> document;
    xml_.service->CreateDocument(document.out());
    GVXmlText text(page);
    if (document->ParseText(text.get()) < 0) return;
    GVXmlRef<IKcXmlNode> root;
    if (document->GetDocumentElement(root.out()) < 0 || !root) return;
    Walk(root.get());
    parsed_ = true;
  }
  bool parsed() const { return parsed_; }
  // The text of the element of a detail control in a row; "(none)" when the page has none.
  std::wstring Text(const std::wstring& control, int row) const {
    const auto found = texts_.find(Id(control, row));
    return found == texts_.end() ? L"(none)" : found->second;
  }
  // The last value of a CSS property in the rules that select the control's class.
  std::wstring Property(const std::wstring& control, int row, const std::wstring& property) const {
    const std::wstring selector = L"." + Id(control, row);
    std::wstring value;
    for (size_t open = rules_.find(L'{'); open != std::wstring::npos; open = rules_.find(L'{', open + 1)) {
      const size_t start = rules_.find_last_of(L"}\n", open) + 1;
      const size_t close = rules_.find(L'}', open);
      std::wstring selectors = rules_.substr(start, open - start) + L",";
      if (selectors.find(selector + L",") == std::wstring::npos) continue;
      const std::wstring body = L";" + rules_.substr(open + 1, close - open - 1);
      const size_t at = body.find(L";" + property + L":");
      if (at == std::wstring::npos) continue;
      const size_t from = at + property.size() + 2;
      value = body.substr(from, body.find(L';', from) - from);
    }
    return value;
  }

 private:
  std::wstring Id(const std::wstring& control, int row) const {
    return client_ + L"_" + control + L"_" + std::to_wstring(row);
  }
  void Walk(IKcXmlNode* node) {
    GVXmlRef<IKcXmlElement> element;
    if (node->QueryInterface(IID_IKcXmlElement, reinterpret_cast<void**>(element.out())) >= 0 && element) {
      GVXmlText idName(L"id"), valueName(L"value");
      IKcString* id = nullptr;
      element->GetAttribute(idName.get(), &id);
      IKcString* tag = nullptr;
      element->GetTagName(&tag);
      const std::wstring idText = gvXmlTakeText(id), tagText = gvXmlTakeText(tag);
      IKcString* value = nullptr;
      if (tagText == L"input") element->GetAttribute(valueName.get(), &value);
      else element->GetTextContent(&value);
      const std::wstring text = gvXmlTakeText(value);
      if (tagText == L"style") rules_ += text;
      else if (!idText.empty()) texts_[idText] = text;
    }
    GVXmlRef<IKcXmlNode> child;
    node->GetFirstChild(child.out());
    while (child) {
      Walk(child.get());
      GVXmlRef<IKcXmlNode> next;
      child->GetNextSibling(next.out());
      child = next;
    }
  }

  Service xml_;
  std::wstring client_;
  std::map<std::wstring, std::wstring> texts_;
  std::wstring rules_;
  bool parsed_ = false;
};

// A detail column control of the fixture's font; `more` adds its attributes.
std::wstring ColumnControl(int id, const wchar_t* name, const std::wstring& more) {
  return L"column(band=detail id=" + std::to_wstring(id) + L" x=\"" + std::to_wstring(id * 90) +
         L"\" y=\"1\" height=\"16\" width=\"80\" name=" + name + L" font.face=\"Arial\" font.height=\"-10\" " + more +
         L")\r\n";
}

// Each section of a display format names its colour; a section naming none, and a
// format naming none, leave the control's colour attribute. A null value shows the
// format's null section (a number's as 0 with the null mark), or nothing without one.
// The XHTML page's styles carry the colours.
TEST(XHTMLColumnText, FormatColoursAndNullSections) {
  Parts parts;
  parts.bands = L"detail(height=20)\r\n";
  parts.columns =
      L"column=(type=number name=n dbname=\"n\") column=(type=long name=l dbname=\"l\") "
      L"column=(type=decimal(2) name=m dbname=\"m\") column=(type=char(10) name=s dbname=\"s\") "
      L"column=(type=date name=d dbname=\"d\") column=(type=number name=p dbname=\"p\")";
  parts.rows = L"1.5 -7 0 \"ab\" 2024-02-29 3, null null null null null null";
  parts.sections =
      ColumnControl(1, L"n", L"format=\"[RED]0.00;[BLUE]-0.00;zero;[MAGENTA]~\"none~\"\" color=\"65280\"") +
      ColumnControl(2, L"l", L"format=\"[RED]0;[BLUE]-0;[CYAN]zero;~\"no long~\"\" color=\"65280\"") +
      ColumnControl(3, L"m", L"format=\"0.00;-0.00;[YELLOW]0.00;[COLOR=1193046]~\"no amount~\"\"") +
      ColumnControl(4, L"s", L"format=\"[BLUE]<@@>;[RED]~\"no text~\"\"") +
      ColumnControl(5, L"d", L"format=\"yyyy-mm-dd;~\"no date~\"\" color=\"255\"") +
      ColumnControl(6, L"p", L"format=\"0.0\" color=\"65280\"");
  Report report(parts);
  ASSERT_NE(report.instance, nullptr) << report.error;
  const std::wstring page = PageOf(report.instance);
  const ParsedPage parsed(report.instance, page);
  ASSERT_TRUE(parsed.parsed()) << page;
  const struct {
    const wchar_t* control;
    int row;
    const wchar_t* text;
    const wchar_t* colour;
  } cases[] = {
      {L"n", 0, L"1.50", L"#ff0000"},    {L"n", 1, L"none", L"#ff00ff"},    {L"l", 0, L"-7", L"#0000ff"},
      {L"l", 1, L"no long", L"#00ff00"}, {L"m", 0, L"0.00", L"#ffff00"},    {L"m", 1, L"no amount", L"#563412"},
      {L"s", 0, L"<ab>", L"#0000ff"},    {L"s", 1, L"no text", L"#ff0000"}, {L"d", 0, L"2024-02-29", L"#ff0000"},
      {L"d", 1, L"no date", L"#ff0000"}, {L"p", 0, L"3.0", L"#00ff00"},     {L"p", 1, L"", L"#00ff00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.control << " row " << c.row);
    EXPECT_EQ(parsed.Text(c.control, c.row), c.text);
    EXPECT_EQ(parsed.Property(c.control, c.row, L"color"), c.colour);
  }
  // The HTML page's cells show the null sections too.
  wchar_t* text = nullptr;
  uint32_t length = 0, room = 0;
  report.instance->report->Renderer()->GenerateHTMLDefault(0, 0, report.instance->pool, report.instance->subPool, &text,
                                                           &length, &room, nullptr, nullptr, nullptr);
  const std::wstring html(text ? text : L"", length);
  if (text) KcPoolFree(report.instance->pool, text);
  for (const wchar_t* shown : {L">none</SPAN>", L">no long</SPAN>", L">no text</SPAN>", L">no date</SPAN>"})
    EXPECT_NE(html.find(shown), std::wstring::npos) << shown;
}

// An edit-mask column shows its value through its edit mask unless its display format is
// marked as set (editmask.useformat): then a display format formats it, and one that is
// "[general]" gives a date, time or date-time column the regional mask of its type. The
// regional date and time keywords of a mask stand for the regional masks.
TEST(XHTMLColumnText, EditMasksAndTheDisplayFormatMarkedSet) {
  Parts parts;
  parts.bands = L"detail(height=20)\r\n";
  parts.columns =
      L"column=(type=char(10) name=s dbname=\"s\") column=(type=date name=d dbname=\"d\") "
      L"column=(type=time name=t dbname=\"t\") column=(type=number name=n dbname=\"n\")";
  parts.rows = L"\"ab12\", 2024-02-29, 12:05:06, 12.5";
  parts.sections =
      ColumnControl(1, L"unmarked", L"editmask.mask=\"!!-##\" format=\"@@ @@\"") +
      ColumnControl(1, L"marked", L"editmask.mask=\"!!-##\" format=\"@@ @@\" editmask.useformat=yes") +
      ColumnControl(2, L"general", L"editmask.mask=\"dd.mm.yyyy\" format=\"[General]\" editmask.useformat=yes") +
      ColumnControl(2, L"datemask", L"editmask.mask=\"[date]\"") +
      ColumnControl(2, L"datemarked",
                    L"editmask.mask=\"dd.mm.yyyy\" format=\"dddd d mmmm yyyy\" "
                    L"editmask.useformat=yes") +
      ColumnControl(2, L"dateplain", L"editmask.mask=\"dd.mm.yyyy\" format=\"dddd d mmmm yyyy\"") +
      ColumnControl(3, L"timemask", L"editmask.mask=\"[time]\"") +
      ColumnControl(2, L"datetext", L"editmask.mask=\"on [Date]\"") +
      ColumnControl(4, L"currency", L"editmask.mask=\"[currency(7)]\"") +
      ColumnControl(4, L"number", L"editmask.mask=\"###.##\" format=\"[RED]0.000\" color=\"65280\"");
  Report report(parts);
  ASSERT_NE(report.instance, nullptr) << report.error;
  const std::wstring page = PageOf(report.instance);
  const ParsedPage parsed(report.instance, page);
  ASSERT_TRUE(parsed.parsed()) << page;
  // The regional masks as the date and time fill them.
  const GVRegionalFormats regional(report.instance->localeId);
  wchar_t dateMask[100] = {}, timeMask[100] = {};
  regional.GetMaskDateFormat(dateMask, 100);
  regional.GetPageTimeFormat(timeMask, 100);
  auto filled = [](std::wstring mask, std::initializer_list<std::pair<const wchar_t*, const wchar_t*>> places) {
    for (const auto& [place, digits] : places)
      for (size_t at = mask.find(place); at != std::wstring::npos; at = mask.find(place, at + 1))
        mask.replace(at, wcslen(place), digits);
    return mask;
  };
  const std::wstring date = filled(dateMask, {{L"yyyy", L"2024"}, {L"mm", L"02"}, {L"dd", L"29"}});
  const std::wstring time = filled(timeMask, {{L"hh", L"12"}, {L"mm", L"05"}, {L"ss", L"06"}});
  ASSERT_EQ(date.find_first_of(L"dmy"), std::wstring::npos) << dateMask;
  const struct {
    const wchar_t* control;
    std::wstring text;
    const wchar_t* colour;
  } cases[] = {
      {L"unmarked", L"AB-12", L"#000000"},
      {L"marked", L"ab 12", L"#000000"},
      {L"general", date, L"#000000"},
      {L"datemask", date, L"#000000"},
      {L"datemarked", L"Thursday 29 February 2024", L"#000000"},
      {L"dateplain", L"29.02.2024", L"#000000"},
      {L"timemask", time, L"#000000"},
      {L"datetext", L"on " + date, L"#000000"},
      // A keyword the formatter cannot fill leaves the value's display text.
      {L"currency", L"12.5", L"#000000"},
      // A mask's text takes no colour of the display format it stands in for.
      {L"number", L"12.50", L"#00ff00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.control);
    EXPECT_EQ(parsed.Text(c.control, 0), c.text);
    EXPECT_EQ(parsed.Property(c.control, 0, L"color"), c.colour);
  }
}

// A font height in points stays as it is, a positive one is a length in the report's
// units; the report's zoom scales the points, and in print preview the preview zoom too.
TEST(XHTMLColumnText, FontPointsByUnitsAndZooms) {
  const struct {
    const char* name;
    const wchar_t* units;
    const wchar_t* height;
    uint16_t zoom, previewZoom;
    bool preview;
    const wchar_t* font;
  } cases[] = {
      {"thousandths of an inch", L"units=2", L"167", 0, 0, false, L"12pt \"Arial\""},
      {"report units", L"units=0", L"64", 0, 0, false, L"12pt \"Arial\""},
      {"pixels", L"units=1", L"16", 0, 0, false, L"12pt \"Arial\""},
      {"points", L"units=2", L"-10", 0, 0, false, L"10pt \"Arial\""},
      {"zoomed", L"units=1", L"-10", 150, 0, false, L"15pt \"Arial\""},
      {"zoomed in preview", L"units=1", L"-10", 150, 200, true, L"30pt \"Arial\""},
      {"preview zoom outside preview", L"units=1", L"-10", 0, 200, false, L"10pt \"Arial\""},
      {"inches zoomed in preview", L"units=2", L"167", 0, 50, true, L"6pt \"Arial\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Parts parts;
    parts.report = c.units;
    parts.bands = L"detail(height=20)\r\n";
    parts.columns = L"column=(type=char(10) name=s dbname=\"s\")";
    parts.rows = L"\"a\"";
    parts.sections = std::wstring(
                         L"column(band=detail id=1 x=\"1\" y=\"1\" height=\"16\" width=\"80\" name=s "
                         L"font.face=\"Arial\" font.height=\"") +
                     c.height + L"\")\r\n";
    Report report(parts);
    ASSERT_NE(report.instance, nullptr) << report.error;
    GVInstance* instance = report.instance;
    instance->zoom = c.zoom;
    instance->previewZoom = c.previewZoom;
    if (c.preview) instance->stateFlags |= GV_STATE_PRINT_PREVIEW;
    const std::wstring page = PageOf(instance);
    instance->stateFlags &= ~GV_STATE_PRINT_PREVIEW;
    const ParsedPage parsed(instance, page);
    ASSERT_TRUE(parsed.parsed()) << page;
    EXPECT_EQ(parsed.Property(L"s", 0, L"font"), c.font);
  }
}

}  // namespace
