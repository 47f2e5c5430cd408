// The events, links, tooltips and markup of an XHTML page's controls that are not text
// inputs: texts, columns and computed fields shown as text, check boxes and radio
// buttons, read back from pages of real reports with the XML service's parser.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/instance.h"
#include "kxsupport/temp.h"
#include "layout/tests/layout_fixture.h"
#include "model/gridvale.h"
#include "model/output_facade.h"
#include "xhtml/xhtml_gen_args.h"
#include "xhtml/xhtml_writer.h"
#include "xhtml/tests/xhtml_page_fixture.h"

namespace {

using layouttest::Parts;
using layouttest::Report;
using xhtmltest::ClientOf;
using xhtmltest::PageOf;

struct Page {
  explicit Page(const std::wstring& text) {
    KcXmlServiceCreate(service.out());
    service->CreateDocument(document.out());
    GVXmlText source(text);
    if (document->ParseText(source.get()) < 0 || document->GetDocumentElement(root.out()) != S_OK) root.Reset();
  }
  // The first element of `tag` (any when empty) whose attribute `name` is `value`.
  GVXmlRef<IKcXmlElement> Find(const std::wstring& tag, const wchar_t* name, const std::wstring& value) const {
    GVXmlRef<IKcXmlElement> found;
    if (root) Search(root.get(), tag, name, value, &found);
    return found;
  }
  static std::wstring Attribute(IKcXmlElement* element, const wchar_t* name) {
    GVXmlText key(name);
    IKcString* value = nullptr;
    if (!element || element->GetAttribute(key.get(), &value) != S_OK) return L"(none)";
    return gvXmlTakeText(value);
  }
  // The element's text without the page's indentation around it.
  static std::wstring Text(IKcXmlElement* element) {
    IKcString* text = nullptr;
    if (element) element->GetTextContent(&text);
    std::wstring value = gvXmlTakeText(text);
    const size_t first = value.find_first_not_of(L" \r\n"), last = value.find_last_not_of(L" \r\n");
    return first == std::wstring::npos ? std::wstring() : value.substr(first, last - first + 1);
  }
  // The tag of the element's first child element, empty when it has none.
  static std::wstring FirstChildTag(IKcXmlElement* element) {
    GVXmlRef<IKcXmlNode> child;
    if (element) element->GetFirstChild(child.out());
    for (; child; child = Next(child.get())) {
      GVXmlRef<IKcXmlElement> inner;
      if (child->QueryInterface(IID_IKcXmlElement, reinterpret_cast<void**>(inner.out())) >= 0 && inner) {
        IKcString* tag = nullptr;
        inner->GetTagName(&tag);
        return gvXmlTakeText(tag);
      }
    }
    return L"";
  }

  GVXmlRef<IKcXmlService> service;
  GVXmlRef<IKcXmlDocument> document;
  GVXmlRef<IKcXmlNode> root;

 private:
  static GVXmlRef<IKcXmlNode> Next(IKcXmlNode* node) {
    GVXmlRef<IKcXmlNode> next;
    node->GetNextSibling(next.out());
    return next;
  }
  static void Search(IKcXmlNode* node, const std::wstring& tag, const wchar_t* name, const std::wstring& value,
                     GVXmlRef<IKcXmlElement>* found) {
    GVXmlRef<IKcXmlElement> element;
    if (node->QueryInterface(IID_IKcXmlElement, reinterpret_cast<void**>(element.out())) >= 0 && element) {
      IKcString* tagText = nullptr;
      element->GetTagName(&tagText);
      if ((tag.empty() || gvXmlTakeText(tagText) == tag) && Attribute(element.get(), name) == value) {
        *found = element;
        return;
      }
    }
    GVXmlRef<IKcXmlNode> child;
    node->GetFirstChild(child.out());
    for (; child && !*found; child = Next(child.get())) Search(child.get(), tag, name, value, found);
  }
};

// A header text over a detail of a linked column, a computed field and texts of markup, a
// check box and radio buttons.
Parts ControlParts(const std::wstring& more) {
  Parts parts;
  parts.bands = L"header(height=20)\r\ndetail(height=40)\r\n";
  parts.columns =
      L"column=(type=char(20) name=name dbname=\"name\") column=(type=number name=n dbname=\"n\") "
      L"column=(type=char(1) name=paid dbname=\"paid\") "
      L"column=(type=char(1) name=kind dbname=\"kind\" values=\"One~t1/Two~t2/\")";
  parts.rows = L"\"Ann & Bo\" 7 \"Y\" \"2\", \"Cy\" 8 \"N\" \"1\"";
  parts.sections =
      L"text(band=header x=\"1\" y=\"1\" height=\"16\" width=\"80\" text=\"Name\" name=t_name "
      L"tooltip.tip=\"The ~\"name~\" isn't all\")\r\n"
      L"column(band=detail id=1 x=\"1\" y=\"1\" height=\"16\" width=\"80\" name=name html.link=\"show.asp\" "
      L"html.linkargs=\"key=~\"'k 1'~\" | who=~\"name~\"\" html.linktarget=\"_blank\" tooltip.tip=\"Open\")\r\n"
      L"compute(band=detail x=\"90\" y=\"1\" height=\"16\" width=\"60\" expression=\"'<b>bold</b>'\" name=bold "
      L"html.valueishtml=\"1\")\r\n"
      L"text(band=detail x=\"160\" y=\"1\" height=\"16\" width=\"60\" text=\"<i>open\" name=broken "
      L"html.valueishtml=\"1\")\r\n"
      L"column(band=detail id=3 x=\"230\" y=\"1\" height=\"16\" width=\"60\" name=paid tabsequence=20 "
      L"checkbox.text=\"&Paid\" checkbox.on=\"Y\" checkbox.off=\"N\")\r\n"
      L"column(band=detail id=4 x=\"300\" y=\"1\" height=\"36\" width=\"60\" name=kind tabsequence=30 "
      L"radiobuttons.columns=1)\r\n" +
      more;
  return parts;
}

// Text controls carry their events, tooltip and link; a value-is-HTML text that parses is
// an element of the page, one that does not is its own text.
TEST(XHTMLEvents, TextsCarryEventsTooltipsLinksAndMarkup) {
  Report report(ControlParts(L"htmlgen(clientscriptable=\"yes\")\r\n"));
  ASSERT_NE(report.instance, nullptr) << report.error;
  const std::wstring text = PageOf(report.instance);
  Page page(text);
  ASSERT_TRUE(page.root) << text;
  const std::wstring client = ClientOf(report.instance);
  const struct {
    const wchar_t* id;
    const wchar_t* clicked;  // the itemClicked arguments of the div's onclick
    const wchar_t* title;
    const wchar_t* text;
    const wchar_t* child;  // the first child element's tag
  } cases[] = {
      {L"t_name", L"(0,-1,'t_name',1,0)", L"The 'name' isn't all", L"Name", L""},
      {L"name_0", L"(0,-1,'name',0,0)", L"Open", L"Ann & Bo", L"a"},
      {L"bold_0", L"(0,-1,'bold',0,0)", L"(none)", L"bold", L"b"},
      {L"broken_1", L"(1,-1,'broken',0,0)", L"(none)", L"<i>open", L""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.id);
    GVXmlRef<IKcXmlElement> div = page.Find(L"div", L"id", client + L"_" + c.id);
    ASSERT_TRUE(div) << text;
    EXPECT_NE(Page::Attribute(div.get(), L"onclick").find(std::wstring(L"itemClicked") + c.clicked), std::wstring::npos)
        << Page::Attribute(div.get(), L"onclick");
    EXPECT_EQ(Page::Attribute(div.get(), L"title"), c.title);
    EXPECT_EQ(Page::Text(div.get()), c.text);
    EXPECT_EQ(Page::FirstChildTag(div.get()), c.child);
    // A free-form page's header sorts nothing.
    EXPECT_EQ(Page::Attribute(div.get(), L"onclick").find(L"orderBy"), std::wstring::npos);
    // Only the walked page of XSLT mode is told which texts are markup.
    EXPECT_EQ(Page::Attribute(div.get(), L"valueishtml"), L"(none)");
  }
  // The link's arguments are the row's values, URL-encoded after "?".
  GVXmlRef<IKcXmlElement> anchor = page.Find(L"a", L"id", client + L"_name_0_a");
  ASSERT_TRUE(anchor) << text;
  EXPECT_EQ(Page::Attribute(anchor.get(), L"href"), L"show.asp?key=k%201&who=Ann%20%26%20Bo");
  EXPECT_EQ(Page::Attribute(anchor.get(), L"target"), L"_blank");
  EXPECT_EQ(Page::Attribute(anchor.get(), L"name"), client + L"_name_0_a");
}

// A click on a check box sets its value and reaches the client's row, as one on a radio
// button does; the check box's label is the edit style's text, not the column's value.
TEST(XHTMLEvents, CheckBoxesAndRadioButtonsReachTheRow) {
  Report report(ControlParts(L"htmlgen(clientscriptable=\"yes\")\r\n"));
  ASSERT_NE(report.instance, nullptr) << report.error;
  const std::wstring text = PageOf(report.instance);
  Page page(text);
  ASSERT_TRUE(page.root) << text;
  const std::wstring client = ClientOf(report.instance);
  const struct {
    const wchar_t* name;
    const wchar_t* value;
    std::vector<const wchar_t*> clicks;
  } cases[] = {
      {L"paid_0", L"Y", {L"setCheckboxValue(this, ['Y', 'N'])", L"AcceptText()", L"itemClicked(0,3,'paid',0,0)"}},
      {L"paid_1", L"N", {L"setCheckboxValue(this, ['Y', 'N'])", L"itemClicked(1,3,'paid',0,0)"}},
      {L"kind_1", L"1", {L"AcceptText()", L"itemClicked(1,4,'kind',0,0)"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.name);
    GVXmlRef<IKcXmlElement> input = page.Find(L"input", L"name", client + L"_" + c.name);
    ASSERT_TRUE(input) << text;
    EXPECT_EQ(Page::Attribute(input.get(), L"value"), c.value);
    const std::wstring onclick = Page::Attribute(input.get(), L"onclick");
    for (const wchar_t* click : c.clicks)
      EXPECT_NE(onclick.find(click), std::wstring::npos) << click << L"\n" << onclick;
    EXPECT_NE(Page::Attribute(input.get(), L"onfocus").find(L"itemGainFocus"), std::wstring::npos);
  }
  GVXmlRef<IKcXmlElement> label = page.Find(L"div", L"id", client + L"_paid_0_content");
  ASSERT_TRUE(label) << text;
  EXPECT_EQ(Page::Text(label.get()), L"Paid");
}

// The check box's on and off values are script strings of the event, whatever they hold.
TEST(XHTMLEvents, CheckBoxValuesAreScriptStrings) {
  Parts parts;
  parts.bands = L"detail(height=20)\r\n";
  parts.columns = L"column=(type=char(4) name=paid dbname=\"paid\")";
  parts.rows = L"\"it's\"";
  parts.sections =
      L"column(band=detail id=1 x=\"1\" y=\"1\" height=\"16\" width=\"60\" name=paid tabsequence=10 "
      L"checkbox.text=\"\" checkbox.on=\"it's\" checkbox.off=\"a\\b\")\r\nhtmlgen(clientscriptable=\"yes\")\r\n";
  Report report(parts);
  ASSERT_NE(report.instance, nullptr) << report.error;
  const std::wstring text = PageOf(report.instance);
  Page page(text);
  ASSERT_TRUE(page.root) << text;
  GVXmlRef<IKcXmlElement> input = page.Find(L"input", L"name", ClientOf(report.instance) + L"_paid_0");
  ASSERT_TRUE(input) << text;
  EXPECT_EQ(Page::Attribute(input.get(), L"checked"), L"checked");
  const std::wstring onclick = Page::Attribute(input.get(), L"onclick");
  EXPECT_NE(onclick.find(L"setCheckboxValue(this, ['it\\'s', 'a\\\\b'])"), std::wstring::npos) << onclick;
  // Without a label text the box is all there is.
  EXPECT_FALSE(page.Find(L"div", L"id", ClientOf(report.instance) + L"_paid_0_content"));
}

// A fresh folder of its own for an XSLT page's documents, emptied and removed afterwards.
class DocumentFolder : public xhtmltest::TempFolder {
 public:
  DocumentFolder() : TempFolder(L"events") {}
  // The text of the folder's first file of `extension` (the XML service writes ASCII).
  std::string FileText(const wchar_t* extension) const {
    const std::vector<std::wstring> names = Files((std::wstring(L"*.") + extension).c_str());
    return names.empty() ? std::string() : kxsupport::ReadFileBytes(Path() + L"\\" + names.front());
  }
  // The publish sections that put every document here.
  std::wstring Sections() const {
    std::wstring escaped;
    for (wchar_t c : Path()) escaped += c == L'\\' ? std::wstring(L"\\\\") : std::wstring(1, c);
    std::wstring out;
    for (const wchar_t* kind : {L"xmlgen", L"xsltgen", L"jsgen", L"cssgen"})
      out += std::wstring(kind) + L"(publishPath=\"" + escaped + L"\" resourceBase=\"d\")\r\n";
    return out;
  }
};

// An XSLT grid page sorts its rows by a click on a header text over a detail column, as
// numbers or as texts by the column's type; a value-is-HTML text reaches the style sheet
// as markup.
TEST(XHTMLEvents, AnXsltGridSortsByItsHeaderTexts) {
  DocumentFolder folder;
  Parts parts;
  parts.report = L"processing=1";
  parts.bands = L"header(height=20)\r\ndetail(height=20)\r\n";
  parts.columns = L"column=(type=char(20) name=name dbname=\"name\") column=(type=number name=n dbname=\"n\")";
  parts.rows = L"\"a\" 2, \"b\" 1";
  parts.sections =
      L"text(band=header x=\"1\" y=\"1\" height=\"16\" width=\"80\" text=\"Name\" name=t_name)\r\n"
      L"text(band=header x=\"90\" y=\"1\" height=\"16\" width=\"60\" text=\"N\" name=t_n)\r\n"
      L"column(band=detail id=1 x=\"1\" y=\"1\" height=\"16\" width=\"80\" name=name)\r\n"
      L"column(band=detail id=2 x=\"90\" y=\"1\" height=\"16\" width=\"60\" name=n)\r\n"
      L"compute(band=detail x=\"230\" y=\"1\" height=\"16\" width=\"60\" expression=\"'<b>bold</b>'\" name=bold "
      L"html.valueishtml=\"1\")\r\n"
      L"text(band=header x=\"160\" y=\"1\" height=\"16\" width=\"60\" text=\"<i>it</i>\" name=t_link "
      L"html.link=\"go.asp\" html.valueishtml=\"1\")\r\n"
      L"htmlgen(clientscriptable=\"yes\" browser=\"Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1)\")\r\n" +
      folder.Sections();
  Report report(parts);
  ASSERT_NE(report.instance, nullptr) << report.error;
  PageOf(report.instance, 1);
  const std::string sheet = folder.FileText(L"xsl");
  ASSERT_FALSE(sheet.empty());
  std::string client;
  for (wchar_t c : ClientOf(report.instance)) client += static_cast<char>(c);
  EXPECT_NE(sheet.find("orderBy('" + client + "_name','text')"), std::string::npos) << sheet;
  EXPECT_NE(sheet.find("orderBy('" + client + "_n','number')"), std::string::npos) << sheet;
  // The sorting headers show a hand.
  const std::string rules = folder.FileText(L"css");
  EXPECT_NE(rules.find("cursor:hand"), std::string::npos) << rules;
  const std::string data = folder.FileText(L"xml");
  EXPECT_NE(data.find("<b>bold</b>"), std::string::npos) << data;
  EXPECT_EQ(data.find("&lt;b&gt;"), std::string::npos) << data;
  // A linked markup text: its nodes in the data, copied into the anchor.
  const size_t linked = data.find(client + "_t_link_a>");
  ASSERT_NE(linked, std::string::npos) << data;
  EXPECT_LT(data.find("<i>it</i>", linked), data.find("</" + client + "_t_link_a>", linked)) << data;
  EXPECT_EQ(data.find("&lt;i&gt;"), std::string::npos) << data;
  const size_t anchor = sheet.find("<a href=\"go.asp\"");
  ASSERT_NE(anchor, std::string::npos) << sheet;
  EXPECT_EQ(sheet.find("<xsl:copy-of select=\"node()\"/>", anchor), sheet.find("<xsl:", anchor)) << sheet;
  EXPECT_EQ(sheet.find("valueishtml"), std::string::npos) << sheet;
}

// An XSLT page's band regions carry their rows into the data document, whether or not the
// client takes their events.
TEST(XHTMLEvents, AnXsltPagesRegionsCarryTheirRows) {
  for (const wchar_t* events : {L"yes", L"no"}) {
    SCOPED_TRACE(testing::Message() << "client events " << events);
    DocumentFolder folder;
    Parts parts;
    parts.bands = L"header(height=20)\r\ndetail(height=20)\r\nsummary(height=20)\r\n";
    parts.rows = L"\"a\" 1, \"b\" 2";
    parts.sections =
        L"text(band=header x=\"1\" y=\"1\" height=\"16\" width=\"80\" text=\"Top\" name=t_top)\r\n"
        L"column(band=detail id=1 x=\"1\" y=\"1\" height=\"16\" width=\"80\" name=g)\r\n"
        L"text(band=summary x=\"1\" y=\"1\" height=\"16\" width=\"80\" text=\"End\" name=t_end)\r\n"
        L"htmlgen(clientscriptable=\"yes\" clientevents=\"" +
        std::wstring(events) + L"\")\r\n" + folder.Sections();
    Report report(parts);
    ASSERT_NE(report.instance, nullptr) << report.error;
    PageOf(report.instance, 1);
    const std::string data = folder.FileText(L"xml");
    EXPECT_NE(data.find("<band_header row=\"0\">"), std::string::npos) << data;
    EXPECT_NE(data.find("<band_summary row=\"1\">"), std::string::npos) << data;
    EXPECT_NE(data.find("<detail row=\"1\">"), std::string::npos) << data;
  }
}

// The writer's markup: an element is imported with its subtree and the element holding it
// marked; a text that is no element, or declares a document type, stays text; none fails.
TEST(XHTMLEvents, MarkupThatDoesNotParseIsText) {
  GVXmlRef<IKcXmlService> service;
  KcXmlServiceCreate(service.out());
  GVXHTML10 writer(nullptr, service.get(), L"ord", 0, L"ord", 1, 0, 0, nullptr, nullptr);
  ASSERT_GE(writer.CreatePageDocument(nullptr, 1), 0);
  const struct {
    const wchar_t* markup;
    const wchar_t* written;
  } cases[] = {
      {L"<b>bold <i>and</i> more</b>", L"<b>bold <i>and</i> more</b>"},
      {L"<b>open", L"&lt;b&gt;open"},
      {L"two <b>parts</b>", L"two &lt;b&gt;parts&lt;/b&gt;"},
      {L"<!DOCTYPE b><b>x</b>", L"&lt;!DOCTYPE b&gt;&lt;b&gt;x&lt;/b&gt;"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.markup);
    ASSERT_GE(writer.BeginDiv(nullptr, nullptr, nullptr, nullptr, L"cell"), 0);
    EXPECT_GE(writer.AppendMarkup(c.markup, 1), 0);
    writer.EndDiv();
  }
  EXPECT_LT(writer.AppendMarkup(nullptr, 0), 0);
  GVTextBuffer out = {};
  ASSERT_GE(writer.Finish(&out), 0);
  // The page without its indentation.
  std::wstring page;
  for (size_t i = 0; i < static_cast<size_t>(out.length); ++i) {
    if (out.text[i] == L'\r' || out.text[i] == L'\n') {
      while (i + 1 < static_cast<size_t>(out.length) && out.text[i + 1] == L' ') ++i;
      continue;
    }
    page += out.text[i];
  }
  KcTextBufFree(&out);
  size_t at = 0;
  for (const auto& c : cases) {
    const std::wstring div = std::wstring(L"<div id=\"cell\" valueishtml=\"1\">") + c.written + L"</div>";
    const size_t found = page.find(div, at);
    EXPECT_NE(found, std::wstring::npos) << div << L"\n" << page;
    if (found != std::wstring::npos) at = found + div.size();
  }
}

// Each input column is its kind's element with the column's tooltip as its title; a column
// out of the tab order is a text with its title. In names mode a list holds only the
// column's name.
TEST(XHTMLEvents, InputColumnsAreTheirKindsWithTheirTooltips) {
  Parts parts;
  parts.bands = L"detail(height=50)\r\n";
  parts.columns =
      L"column=(type=char(8) name=ed dbname=\"ed\") column=(type=char(8) name=pw dbname=\"pw\") "
      L"column=(type=char(8) name=memo dbname=\"memo\") column=(type=char(8) name=mask dbname=\"mask\") "
      L"column=(type=char(8) name=ink dbname=\"ink\") column=(type=char(8) name=inkmemo dbname=\"inkmemo\") "
      L"column=(type=char(8) name=pick dbname=\"pick\" values=\"One~t1/Two~t2/\") "
      L"column=(type=char(8) name=shown dbname=\"shown\") column=(type=char(8) name=linked dbname=\"linked\") "
      L"column=(type=char(8) name=markup dbname=\"markup\")";
  parts.rows = L"\"a\" \"b\" \"c\" \"d\" \"e\" \"f\" \"2\" \"h\" \"i\" \"j\"";
  const std::wstring common = L" y=\"1\" height=\"16\" width=\"40\"";
  const std::wstring tall = L" y=\"1\" height=\"46\" width=\"40\"";
  const struct {
    const wchar_t* name;
    const wchar_t* edit;  // the column's edit style and place
    bool tall;
    const wchar_t* tag;
    const wchar_t* type;  // the input's type ("(none)" for other elements)
  } cases[] = {
      {L"ed", L"tabsequence=10", false, L"input", L"text"},
      {L"pw", L"tabsequence=20 edit.password=yes", false, L"input", L"password"},
      {L"memo", L"tabsequence=30", true, L"textarea", L"(none)"},
      {L"mask", L"tabsequence=40 editmask.mask=\"XXX\"", false, L"input", L"text"},
      {L"ink", L"tabsequence=50 inkedit.autoselect=yes", false, L"input", L"text"},
      {L"inkmemo", L"tabsequence=60 inkedit.autoselect=no", true, L"textarea", L"(none)"},
      {L"pick", L"tabsequence=70 ddlb.limit=0", false, L"select", L"(none)"},
      {L"shown", L"", false, L"div", L"(none)"},
      {L"linked", L"html.link=\"go.asp\"", false, L"div", L"(none)"},
      {L"markup", L"html.valueishtml=\"1\"", false, L"div", L"(none)"},
  };
  int id = 1, x = 1;
  for (const auto& c : cases) {
    parts.sections += L"column(band=detail id=" + std::to_wstring(id++) + L" x=\"" + std::to_wstring(x) + L"\"" +
                      (c.tall ? tall : common) + L" name=" + c.name + L" " + c.edit + L" tooltip.tip=\"Tip " + c.name +
                      L"\")\r\n";
    x += 50;
  }
  parts.sections += L"htmlgen(clientscriptable=\"yes\")\r\n";
  Report report(parts);
  ASSERT_NE(report.instance, nullptr) << report.error;
  const std::wstring text = PageOf(report.instance);
  Page page(text);
  ASSERT_TRUE(page.root) << text;
  const std::wstring client = ClientOf(report.instance);
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.name);
    GVXmlRef<IKcXmlElement> element = page.Find(c.tag, L"id", client + L"_" + c.name + L"_0");
    ASSERT_TRUE(element) << text;
    EXPECT_EQ(Page::Attribute(element.get(), L"type"), c.type);
    EXPECT_EQ(Page::Attribute(element.get(), L"title"), std::wstring(L"Tip ") + c.name);
  }
  // The ink edit selects its content on focus as it is told to.
  const std::wstring focus = Page::Attribute(page.Find(L"input", L"id", client + L"_ink_0").get(), L"onfocus");
  EXPECT_NE(focus.find(L"selectControlContent(this)"), std::wstring::npos) << focus;
  const std::wstring tallFocus =
      Page::Attribute(page.Find(L"textarea", L"id", client + L"_inkmemo_0").get(), L"onfocus");
  EXPECT_EQ(tallFocus.find(L"selectControlContent"), std::wstring::npos) << tallFocus;
  EXPECT_NE(tallFocus.find(L"itemGainFocus(0,6,"), std::wstring::npos) << tallFocus;

  report.instance->stateFlags |= 0x20;
  const std::wstring namesText = PageOf(report.instance);
  Page names(namesText);
  GVXmlRef<IKcXmlElement> list = names.Find(L"select", L"id", ClientOf(report.instance) + L"_pick_0");
  ASSERT_TRUE(list) << namesText;
  EXPECT_EQ(Page::Text(list.get()), L"pick");
}

}  // namespace
