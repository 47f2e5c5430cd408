// The XSLT generator's documents, row bookkeeping and small templates, read back as the
// XML service writes them.
#include <windows.h>

#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <string>

#include "xhtml/xslt_generator.h"

namespace {

// The fixture under the tests: an XML service, a page document and a generator built on that
// service. Members are destroyed in reverse order of declaration, so the generator and the page go
// before the service they use.
struct Generator {
  // The service has to exist before the settings are filled, because they take its raw pointer.
  // The defaults give a plain, unpaged report with one row per detail. Nothing is asserted here; a
  // test that cares reads the generator's Status().
  explicit Generator(int32_t rowsPerDetail = 1, int isTree = 0, int32_t pageSize = 0) {
    KcXmlServiceCreate(service.out());
    GVXSLTSettings settings;
    settings.xmlService = service.get();
    settings.rowsPerDetail = rowsPerDetail;
    settings.isTree = isTree;
    settings.pageSize = pageSize;
    settings.rootName = L"webGV";
    settings.objectName = L"webGV";
    settings.xslUrl = L"xsl/webGV_1.xsl";
    settings.collapsePicture = L"minus.gif";
    settings.expandPicture = L"plus.gif";
    generator = std::make_unique<GVXSLTGenerator>(settings);
  }
  // A page element parsed from `text` into a document of its own.
  GVXmlRef<IKcXmlNode> Element(const wchar_t* text) {
    // Each call puts a new document in `page`, which Walk later hands to the generator whole. The
    // parse result is not looked at here, so a caller that needs to know tests the root it gets
    // back.
    service->CreateDocument(page.out());
    GVXmlText source(text);
    page->ParseText(source.get());
    GVXmlRef<IKcXmlNode> root;
    page->GetDocumentElement(root.out());
    return root;
  }
  std::wstring Text(IKcXmlNode* node) {
    // The node copied into a document of its own and written out.
    GVXmlRef<IKcXmlDocument> out;
    service->CreateDocument(out.out());
    GVXmlRef<IKcXmlNode> copy;
    // The import is deep (1) and copies, so `node` stays where it is in its own document. A test
    // can therefore write the same node out, change it and write it again.
    out->ImportNode(node, 1, copy.out());
    out->AppendChild(copy.get(), nullptr);
    IKcString* text = nullptr;
    out->WriteToString(0, nullptr, &text);
    std::wstring result = gvXmlTakeText(text);
    // rfind with position 0 matches at the start alone, so this is a "begins with" test. The
    // declaration is cut up to and including its "?>", and then the line breaks after it, which
    // leaves bare markup for the expected strings.
    if (result.rfind(L"<?xml", 0) == 0) result = result.substr(result.find(L"?>") + 2);
    while (!result.empty() && (result[0] == L'\r' || result[0] == L'\n')) result.erase(0, 1);
    return result;
  }
  GVXmlRef<IKcXmlService> service;
  GVXmlRef<IKcXmlDocument> page;
  std::unique_ptr<GVXSLTGenerator> generator;
};

TEST(XSLTGenerator, MakesTheStyleSheetAndTheDataDocument) {
  Generator plain;
  ASSERT_GE(plain.generator->Status(), 0);
  // Without a tree the new style sheet has a root and no children, so the writer closes it in one
  // tag.
  EXPECT_EQ(plain.Text(reinterpret_cast<IKcXmlNode*>(plain.generator->StyleSheetRoot())),
            L"<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\"/>");
  std::wstring data;
  ASSERT_GE(plain.generator->GetDataDocumentText(&data), 0);
  EXPECT_NE(data.find(L"<?xml-stylesheet type=\"text/xsl\" href=\"xsl/webGV_1.xsl\"?>"), std::wstring::npos) << data;
  // The generator's own text writes an empty element as a start and an end tag, whereas Text()
  // gives `<webGV/>` for the same kind of root. Expected strings have to follow whichever writer
  // they come from.
  EXPECT_NE(data.find(L"<webGV></webGV>"), std::wstring::npos) << data;

  // A tree report starts with two variables for its pictures. The inner apostrophes matter:
  // `select` is an XPath expression, and without them minus.gif would be read as an element name
  // instead of a string.
  Generator tree(1, 1);
  EXPECT_EQ(tree.Text(reinterpret_cast<IKcXmlNode*>(tree.generator->StyleSheetRoot())),
            L"<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
            L"<xsl:variable name=\"minusicon\" select=\"'minus.gif'\"/>"
            L"<xsl:variable name=\"plusicon\" select=\"'plus.gif'\"/></xsl:stylesheet>");
}

TEST(XSLTGenerator, SplitsRowSuffixesAndMakesShortNames) {
  // Three rows per detail puts the limit for `firstRows` at 3: rows 0 and 2 are below it and give
  // 1, rows 3 and 12 give 0.
  Generator g(3);
  const struct {
    const wchar_t* name;
    int result;
    // The prefix is filled even when the result is 0: a name is cut at its last underscore whether
    // or not a number follows, so webGV_header gives webGV. A name without an underscore gives an
    // empty prefix.
    const wchar_t* prefix;
    int firstRows;
    int32_t row;
  } cases[] = {
      {L"webGV_name_0", 1, L"webGV_name", 1, 0},
      {L"webGV_name_2", 1, L"webGV_name", 1, 2},
      {L"webGV_name_3", 1, L"webGV_name", 0, 3},
      {L"webGV_name_x", 0, L"webGV_name", 0, 0},
      {L"webGV_header", 0, L"webGV", 0, 0},
      {L"plain", 0, L"", 0, 0},
      {L"webGV_detail_12", 1, L"webGV_detail", 0, 12},
  };
  for (const auto& c : cases) {
    std::wstring prefix;
    // Starting at -1, a value the call never sets, shows that the flag is written for names
    // without a row as well.
    int first = -1;
    EXPECT_EQ(g.generator->ParseRowSuffix(c.name, &prefix, &first), c.result) << c.name;
    EXPECT_EQ(prefix, c.prefix) << c.name;
    EXPECT_EQ(first, c.firstRows) << c.name;
    // The parsed row is left in the generator's `classRow`, not returned. It is compared just for
    // names that have a row, so the 0 in the other table lines is filler.
    if (c.result) {
      EXPECT_EQ(g.generator->classRow, c.row) << c.name;
    }
    // The static split needs no generator state, and it has to agree with ParseRowSuffix on which
    // names end in a row number.
    std::wstring splitPrefix, suffix;
    EXPECT_EQ(GVXSLTGenerator::SplitRowSuffix(c.name, &splitPrefix, &suffix), c.result) << c.name;
  }
  // Short names are numbered in order of first request and remembered: "a" takes c1, "b" takes c2,
  // and asking for "a" again gives c1 without using up a number.
  EXPECT_EQ(g.generator->GetShortName(L"a"), L"c1");
  EXPECT_EQ(g.generator->GetShortName(L"b"), L"c2");
  EXPECT_EQ(g.generator->GetShortName(L"a"), L"c1");
}

TEST(XSLTGenerator, ResolvesRowOffsetsAndEscapesBraces) {
  const struct {
    // In the first case row 5 and {@row+2} give 7. In the second {@row+1} becomes 6 while
    // {../@row+0}, which speaks of the parent's row, stays. Without a row attribute the row counts
    // as 0, so {@row+3} gives 3. An expression with no closing brace is left as it stands. The row
    // attribute itself is removed in every case that has one.
    const wchar_t* element;
    const wchar_t* resolved;
  } offsets[] = {
      {L"<div row=\"5\" onclick=\"go({@row+2})\" title=\"t\"/>", L"<div onclick=\"go(7)\" title=\"t\"/>"},
      {L"<div row=\"5\" onclick=\"f({../@row+0},{@row+1})\"/>", L"<div onclick=\"f({../@row+0},6)\"/>"},
      {L"<div onclick=\"go({@row+3})\"/>", L"<div onclick=\"go(3)\"/>"},
      {L"<div row=\"4\" onclick=\"go({@row+3\"/>", L"<div onclick=\"go({@row+3\"/>"},
  };
  for (const auto& c : offsets) {
    Generator g;
    GVXmlRef<IKcXmlNode> element = g.Element(c.element);
    ASSERT_GE(g.generator->ResolveRowOffsets(element.get()), 0) << c.element;
    EXPECT_EQ(g.Text(element.get()), c.resolved);
  }
  Generator g;
  // The expected strings list `class` before `title` although the source has them the other way
  // round, because the parser keeps attributes in name order.
  GVXmlRef<IKcXmlNode> element =
      g.Element(L"<div title=\"{x}\" class=\"{$pagerow}\"><span title=\"{y\" lang=\"a{b}\"/>text</div>");
  // With 0 as second argument the call stays on the element itself: the title's {x} is doubled,
  // the generator's own {$pagerow} is kept, and the span's attributes below are untouched.
  ASSERT_GE(g.generator->EscapeBraces(element.get(), 0), 0);
  EXPECT_EQ(g.Text(element.get()),
            L"<div class=\"{$pagerow}\" title=\"{{x}}\"><span lang=\"a{b}\" title=\"{y\"/>text</div>");
  // Escaping is of text: braces already doubled are text braces and double again.
  ASSERT_GE(g.generator->EscapeBraces(element.get(), 1), 0);
  // With 1 the child elements are escaped too, so the span's "{y" becomes "{{y". The title shows
  // that a second call is not harmless: {{x}} has grown to {{{{x}}}}. An element must be escaped
  // once.
  EXPECT_EQ(g.Text(element.get()),
            L"<div class=\"{$pagerow}\" title=\"{{{{x}}}}\"><span lang=\"a{{b}}\" title=\"{{y\"/>text</div>");
  // Every brace of a value is literal text but those of the generator's own expressions
  // (variables and row attributes), so no data text becomes an expression or an
  // unbalanced brace that fails the style sheet.
  const struct {
    // The cases part on what follows the opening brace and on whether it is closed. {$pagerow+2}
    // and {../@row+1} are kept, {x} is doubled beside them in the same value, and "{$open" is
    // doubled although it starts like a variable, because no closing brace ends it.
    const wchar_t* value;
    const wchar_t* escaped;
  } values[] = {
      {L"{x}", L"{{x}}"},
      {L"{return false;}", L"{{return false;}}"},
      {L"a{b}c", L"a{{b}}c"},
      {L"{y", L"{{y"},
      {L"y}", L"y}}"},
      {L"}{", L"}}{{"},
      {L"g_n_{$pagerow}", L"g_n_{$pagerow}"},
      {L"g_n_{$pagerow+2}_{x}", L"g_n_{$pagerow+2}_{{x}}"},
      {L"f({../@row+1},{@row})", L"f({../@row+1},{@row})"},
      {L"{$elect}", L"{$elect}"},
      {L"{$open", L"{{$open"},
      {L"plain", L"plain"},
  };
  for (const auto& c : values) {
    Generator one;
    GVXmlRef<IKcXmlNode> node = one.Element(L"<div/>");
    GVXmlText name(L"title"), text(c.value);
    // The value is set through the node instead of being parsed from markup, so it reaches
    // EscapeBraces exactly as the table holds it.
    gvxslt::ElementOf(node.get())->SetAttribute(name.get(), text.get());
    ASSERT_GE(one.generator->EscapeBraces(node.get(), 0), 0);
    EXPECT_EQ(gvxslt::Attribute(gvxslt::ElementOf(node.get()).get(), L"title"), c.escaped) << c.value;
  }
}

TEST(XSLTGenerator, WritesTheSmallTemplates) {
  // Two rows per detail shows in the page row variable: the second detail has position() 2, and
  // (2-1)*2 makes its first page row 2.
  Generator g(2);
  IKcXmlNode* root = reinterpret_cast<IKcXmlNode*>(g.generator->StyleSheetRoot());
  // No walk runs in this test, so the detail row's text is set by hand before the helpers are
  // called.
  g.generator->detailRowText = L"1";
  ASSERT_GE(g.generator->AddPageRowParam(root), 0);
  ASSERT_GE(g.generator->AddPageRowVariable(root), 0);
  ASSERT_GE(g.generator->AddWithParam(root, L"pagerow", L"$pagerow"), 0);
  ASSERT_GE(g.generator->AddRowTestIf(root, L"20", 1), 0);
  ASSERT_GE(g.generator->AddNotInOptionBlock(root), 0);
  GVXmlRef<IKcXmlNode> select;
  GVXmlText tag(L"select"), option(L"option");
  g.generator->StyleSheet()->CreateElement(tag.get(), select.out());
  root->AppendChild(select.get(), nullptr);
  GVXmlRef<IKcXmlNode> opt;
  g.generator->StyleSheet()->CreateElement(option.get(), opt.out());
  // `holder` goes in as the select and is changed by the call. The option is never appended by the
  // test itself; the call puts it under the holder, adds the condition to it and moves the holder
  // down to it. The nesting select, option, xsl:if in the expected text shows all three.
  GVXmlRef<IKcXmlNode> holder = select;
  ASSERT_GE(g.generator->AddSelectedAttribute(opt.get(), &holder, L"@v='R'"), 0);
  EXPECT_EQ(holder.get(), opt.get());
  EXPECT_EQ(g.Text(root),
            L"<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
            L"<xsl:param name=\"pagerow\"/>"
            L"<xsl:variable name=\"pagerow\" select=\"(position()-1)*2\"/>"
            L"<xsl:with-param name=\"pagerow\" select=\"$pagerow\"/>"
            L"<xsl:if test=\"$tabrow=1\">20</xsl:if>"
            L"<xsl:if test=\"$notinoption='true'\"><option selected=\"selected\" value=\"{$elect}\">"
            L"<xsl:value-of select=\"$elect\"/></option></xsl:if>"
            L"<select><option><xsl:if test=\"@v='R'\"><xsl:attribute name=\"selected\">selected</xsl:attribute>"
            L"</xsl:if></option></select></xsl:stylesheet>");

  GVXmlRef<IKcXmlElement> found;
  ASSERT_GE(g.generator->FindTemplate(L"pagerow", &found), 0);
  ASSERT_TRUE(found);  // the later of the two "pagerow" elements with a name
  // The lookup goes by the name attribute and not by the tag, so it can return a with-param as it
  // does here.
  EXPECT_EQ(g.Text(found.node()), L"<xsl:with-param name=\"pagerow\" select=\"$pagerow\"/>");
  // A name that is not there is a success with an empty result. `found` still holds the previous
  // element at this point, so the check below also proves that the call clears it.
  ASSERT_GE(g.generator->FindTemplate(L"none", &found), 0);
  EXPECT_FALSE(found);
}

TEST(XSLTGenerator, PadsTheLastPageAndSplitsTheLastDetail) {
  const struct {
    // Padding needs paging and a page after the first. Rows 5 to 7 fill 3 places of a page of 5,
    // which leaves 5 - 3 = 2 details to add. Rows 5 to 9 fill the page, rows 0 to 2 are short but
    // on the first page, and page size 0 means no pages, so these three add nothing.
    int32_t pageSize, firstRow, lastRow;
    int padded;
  } cases[] = {{0, 10, 11, 0}, {5, 0, 2, 0}, {5, 5, 7, 2}, {5, 5, 9, 0}};
  for (const auto& c : cases) {
    Generator g(1, 0, c.pageSize);
    g.generator->firstRow = c.firstRow;
    g.generator->lastRow = c.lastRow;
    ASSERT_GE(g.generator->PadLastPage(), 0);
    std::wstring expected = L"<webGV>";
    // The added details are empty and repeat the last real row's number, so for rows 5 to 7 both
    // carry row="7".
    for (int i = 0; i < c.padded; ++i) expected += L"<detail row=\"" + std::to_wstring(c.lastRow) + L"\"/>";
    expected += c.padded ? L"</webGV>" : L"";
    // Text() writes a root without children as one closed tag, so the string begun above does not
    // fit the unpadded cases and is replaced.
    if (!c.padded) expected = L"<webGV/>";
    EXPECT_EQ(g.Text(reinterpret_cast<IKcXmlNode*>(g.generator->DataRoot())), expected) << c.pageSize;
  }

  Generator g;
  IKcXmlNode* data = reinterpret_cast<IKcXmlNode*>(g.generator->DataRoot());
  GVXmlRef<IKcXmlNode> parsed = g.Element(
      L"<webGV><detail row=\"0\"><c1_0>a</c1_0><c2_0>b</c2_0><t gob=\"text\"/></detail><band_footer/></webGV>");
  GVXmlRef<IKcXmlNode> child;
  parsed->GetFirstChild(child.out());
  // The parsed children belong to the page's document, so each is imported into the data document
  // before it is appended there. `next` and `copy` are declared inside the loop and start empty on
  // every round.
  while (child) {
    GVXmlRef<IKcXmlNode> next, copy;
    child->GetNextSibling(next.out());
    g.generator->DataDocument()->ImportNode(child.get(), 1, copy.out());
    data->AppendChild(copy.get(), nullptr);
    child = next;
  }
  ASSERT_GE(g.generator->SplitLastDetail(), 0);
  // The columns with a _0 suffix leave the detail and the element marked gob="text" stays. A new
  // detail with row="-1" follows, before the footer, with one empty element per column: c1_0 loses
  // its suffix and takes a 1, giving c11, and c2_0 gives c21. The values a and b are not carried
  // over.
  EXPECT_EQ(g.Text(data),
            L"<webGV><detail row=\"0\"><t gob=\"text\"/></detail><detail row=\"-1\"><c11/><c21/></detail>"
            L"<band_footer/></webGV>");
}

}  // namespace

namespace {

// The walk of a page document parsed from `page` (the parser keeps attributes in name
// order); the style sheet and data as text.
struct Walk {
  // The order is fixed: the page is parsed, walked, and then both results are read. Walking takes
  // place in the constructor, where gtest's ASSERT macros cannot be used, so the status is stored
  // and each test checks it.
  explicit Walk(const wchar_t* page, int32_t rowsPerDetail = 1, int isTree = 0) : g(rowsPerDetail, isTree) {
    root = g.Element(page);
    // The document node is passed, not its root element, so the walk begins one level above
    // `root`.
    status = g.generator->GenerateNode(reinterpret_cast<IKcXmlNode*>(g.page.get()));
    style = g.Text(reinterpret_cast<IKcXmlNode*>(g.generator->StyleSheetRoot()));
    // Asking for DataRoot turns rows that the generator holds as text into nodes. What Walk
    // compares is thus the node form; the text form has a test of its own further down.
    data = g.Text(reinterpret_cast<IKcXmlNode*>(g.generator->DataRoot()));
  }
  // Declared first because the other members depend on it: it is built before the page is parsed
  // into it, and it is destroyed after `root`, which points into its document.
  Generator g;
  GVXmlRef<IKcXmlNode> root;
  HRESULT status = E_FAIL;
  std::wstring style, data;
};

}  // namespace

TEST(XSLTGenerator, QuotesDataInXPathLiterals) {
  const struct {
    // An XPath 1.0 string literal has no escape for its own quote, so the quote is picked to suit
    // the text: apostrophes by default, double quotes when the text has an apostrophe. With both
    // kinds the text is cut at its apostrophes and joined by concat: it's "x" becomes 'it', "'"
    // and 's "x"'. Empty pieces are dropped, as after the last apostrophe of a'"'.
    const wchar_t* text;
    const wchar_t* literal;
  } cases[] = {
      {L"plain", L"'plain'"},
      {L"", L"''"},
      {L"it's", L"\"it's\""},
      {L"say \"hi\"", L"'say \"hi\"'"},
      {L"it's \"x\"", L"concat('it',\"'\",'s \"x\"')"},
      {L"'", L"\"'\""},
      {L"a'\"'", L"concat('a',\"'\",'\"',\"'\")"},
  };
  for (const auto& c : cases) EXPECT_EQ(gvXPathLiteral(c.text), c.literal) << c.text;
}

TEST(XSLTGenerator, WalksBandsIntoTemplatesAndRows) {
  // A page without a container: only the style sheet's root.
  Walk empty(L"<input type=\"button\" name=\"b\"/>");
  EXPECT_GE(empty.status, 0);
  EXPECT_EQ(empty.style, L"<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\"/>");

  // One header band and two detail rows of the same shape. Row 0 supplies the markup of the
  // templates, and row 1 adds its data and its tab index.
  Walk page(
      L"<div id=\"webGV_gridvale\"><div class=\"webGV0_band_0\" id=\"webGV_header\"><div id=\"webGV0_t\">Head</div>"
      L"</div><div class=\"webGV0_detail_0\" id=\"webGV_detail_0\" __kxband=\"detail\">"
      L"<input type=\"text\" id=\"webGV0_n_0\" name=\"webGV0_n_0\" class=\"webGV0_n_0\" value=\"it's\" "
      L"tabindex=\"10\"/>"
      L"<div id=\"webGV0_l_0\" class=\"webGV0_l_0\"/></div>"
      L"<div class=\"webGV0_detail_1\" id=\"webGV_detail_1\" __kxband=\"detail\">"
      L"<input type=\"text\" id=\"webGV0_n_1\" name=\"webGV0_n_1\" class=\"webGV0_n_1\" value=\"{x}\" tabindex=\"11\"/>"
      L"<div id=\"webGV0_l_1\" class=\"webGV0_l_1\"/></div></div>");
  ASSERT_GE(page.status, 0);
  // Elements are named after the ids with the row suffix cut off, so both inputs become webGV0_n.
  // The {x} is not doubled here, because braces have a meaning in the style sheet's attributes and
  // none in data. The empty webGV0_l has nothing to store and is absent.
  EXPECT_EQ(page.data,
            L"<webGV><band_header><webGV0_t>Head</webGV0_t></band_header><detail row=\"0\"><webGV0_n>it's</webGV0_n>"
            L"</detail><detail row=\"1\"><webGV0_n>{x}</webGV0_n></detail></webGV>");
  // What differs by row is written in three ways: row numbers in names become {$pagerow}, the
  // value is read from the data, and the tab index gets one xsl:if per row. The empty webGV0_l
  // needs no template and stays inside the detail's. Bands come before details, and details are
  // sorted with data-type="number", since a text sort would put row 10 before row 2.
  EXPECT_EQ(
      page.style,
      L"<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
      L"<xsl:template match=\"webGV\"><div id=\"webGV_gridvale\"><xsl:apply-templates select=\"*[not(self::detail)]\"/>"
      L"<xsl:apply-templates select=\"detail\"><xsl:sort select=\"@row\" data-type=\"number\"/></xsl:apply-templates>"
      L"</div></xsl:template>"
      L"<xsl:template match=\"band_header\"><div class=\"webGV0_band_0\" id=\"webGV_header\"><xsl:apply-templates/>"
      L"</div></xsl:template>"
      L"<xsl:template match=\"webGV0_t\"><div id=\"webGV0_t\"><xsl:value-of select=\"text()\"/></div></xsl:template>"
      L"<xsl:template match=\"detail\"><xsl:variable name=\"pagerow\" select=\"position()-1\"/>"
      L"<div class=\"webGV0_detail_{$pagerow}\" id=\"webGV_detail_{@row}\">"
      L"<div class=\"webGV0_l_0\" id=\"webGV0_l_{$pagerow}\"/>"
      L"<xsl:apply-templates><xsl:with-param name=\"pagerow\" select=\"$pagerow\"/></xsl:apply-templates></div>"
      L"</xsl:template>"
      L"<xsl:template match=\"webGV0_n\"><xsl:param name=\"pagerow\"/><input class=\"webGV0_n_{$pagerow}\" "
      L"id=\"webGV0_n_{$pagerow}\" name=\"webGV0_n_{$pagerow}\" type=\"text\"><xsl:attribute name=\"value\">"
      L"<xsl:value-of select=\"text()\"/></xsl:attribute><xsl:attribute name=\"tabindex\">"
      L"<xsl:if test=\"$pagerow=0\">10</xsl:if><xsl:if test=\"$pagerow=1\">11</xsl:if></xsl:attribute></input>"
      L"</xsl:template></xsl:stylesheet>");
}

TEST(XSLTGenerator, WritesCheckBoxesListsAndRadioGroupsPerRow) {
  // Both rows hold a checkbox, a list and a radio group, in opposite states. Row 1's list also has
  // an option, Z, that row 0 lacks and that is marked notinoption.
  Walk page(
      L"<div id=\"p\"><div class=\"g_detail_0\" id=\"g_detail_0\" __kxband=\"detail\">"
      L"<div id=\"g_f_0\"><input type=\"checkbox\" name=\"g_f_0\" value=\"N\"/></div>"
      L"<select name=\"g_c_0\" id=\"g_c_0\"><option value=\"R\">Red</option>"
      L"<option value=\"it's\" selected=\"selected\">Q</option></select>"
      L"<div id=\"g_s_0\"><input type=\"radio\" name=\"g_s_0\" value=\"S\"/><div id=\"g_s_0_l\">Small</div>"
      L"<input type=\"radio\" name=\"g_s_0\" value=\"L\" checked=\"checked\"/></div></div>"
      L"<div class=\"g_detail_1\" id=\"g_detail_1\" __kxband=\"detail\">"
      L"<div id=\"g_f_1\"><input type=\"checkbox\" name=\"g_f_1\" value=\"Y\" checked=\"checked\"/></div>"
      L"<select name=\"g_c_1\" id=\"g_c_1\"><option value=\"R\">Red</option><option value=\"it's\">Q</option>"
      L"<option value=\"Z\" selected=\"selected\" notinoption=\"true\">Z</option></select>"
      L"<div id=\"g_s_1\"><input type=\"radio\" name=\"g_s_1\" value=\"S\"/><div id=\"g_s_1_l\">Small</div>"
      L"<input type=\"radio\" name=\"g_s_1\" value=\"L\"/></div></div></div>");
  ASSERT_GE(page.status, 0);
  // A checkbox stores its value whether checked or not, a list stores the value of its selected
  // option, and a radio group stores the value of the checked button. With no button checked, as
  // in row 1, the element is still written but empty. The notinoption mark travels with the value
  // as an attribute.
  EXPECT_EQ(page.data,
            L"<webGV><detail row=\"0\"><g_f>N</g_f><g_c>it's</g_c><g_s>L</g_s></detail>"
            L"<detail row=\"1\"><g_f>Y</g_f><g_c notinoption=\"true\">Z</g_c><g_s/></detail></webGV>");
  // An unchecked first row checks every other value; the label's id takes the row.
  for (const wchar_t* piece : {
           L"<xsl:if test=\"text()!='N'\"><xsl:attribute name=\"checked\">checked</xsl:attribute></xsl:if>",
           L"<option value=\"it's\"><xsl:if test=\"$elect=&quot;it's&quot;\">",
           L"<xsl:call-template name=\"g_c_option\"><xsl:with-param name=\"elect\" select=\"text()\"/>"
           L"<xsl:with-param name=\"notinoption\" select=\"@notinoption\"/></xsl:call-template>",
           L"<xsl:if test=\"$notinoption='true'\"><option selected=\"selected\" value=\"{$elect}\">",
           L"<option value=\"\"><xsl:if test=\"not(node())\">",
           L"<div id=\"g_s_{$pagerow}_l\">Small</div>",
           L"<input name=\"g_s_{$pagerow}\" type=\"radio\" value=\"L\"><xsl:if test=\"text()='L'\">",
       })
    EXPECT_NE(page.style.find(piece), std::wstring::npos) << piece << L"\n" << page.style;
  // Z belongs to row 1 alone, so it may not appear as a fixed option, which would offer it in
  // every row. It comes out through the $elect option when notinoption is set.
  EXPECT_EQ(page.style.find(L"value=\"Z\""), std::wstring::npos) << page.style;
}

TEST(XSLTGenerator, MovesAnchorsAndTheForeground) {
  // Three anchors: g_a repeats its text 42 inside its href, g_b has an href unrelated to its text,
  // and the last has no name. The foreground element stands beside the band, with a nested row
  // attribute that differs from its own.
  Walk page(
      L"<div id=\"p\"><div class=\"g_band_0\" id=\"g_header\">"
      L"<div id=\"g_link\"><a name=\"g_a\" href=\"show.asp?id=42&amp;x=1\">42</a></div>"
      L"<div id=\"g_keep\"><a href=\"fixed.asp\" name=\"g_b\">text</a></div>"
      L"<div id=\"g_none\"><a href=\"x.asp\">no name</a></div></div>"
      L"<div id=\"webGV_foreground\" class=\"fg\" row=\"3\"><span onclick=\"f({@row+1})\" row=\"2\">top</span></div>"
      L"</div>");
  ASSERT_GE(page.status, 0);
  EXPECT_EQ(page.data, L"<webGV><band_header><g_a>42</g_a><g_b>text</g_b></band_header></webGV>");
  for (const wchar_t* piece : {
           // The text 42 is found in the href, so that part becomes the data value and the pieces
           // around it, up to id= and from &x=1 on, stay literal. For g_b the word "text" does not
           // occur in fixed.asp, so its href remains a plain attribute.
           L"<xsl:template match=\"g_a\"><div id=\"g_link\"><a name=\"g_a\"><xsl:attribute name=\"href\">show.asp?id="
           L"<xsl:value-of select=\"text()\"/>&amp;x=1</xsl:attribute><xsl:value-of select=\"text()\"/></a></div>",
           L"<xsl:template match=\"g_b\"><div id=\"g_keep\"><a href=\"fixed.asp\" name=\"g_b\">"
           L"<xsl:value-of select=\"text()\"/></a></div>",
       })
    EXPECT_NE(page.style.find(piece), std::wstring::npos) << piece << L"\n" << page.style;
  // An anchor without a name has no data to match: no template that a processor refuses.
  EXPECT_EQ(page.style.find(L"g_none"), std::wstring::npos) << page.style;
  EXPECT_EQ(page.style.find(L"<xsl:template>"), std::wstring::npos) << page.style;
  EXPECT_EQ(page.style.find(L"foreground"), std::wstring::npos) << page.style;
  std::wstring foreground;
  ASSERT_EQ(page.g.generator->GetForegroundText(&foreground), S_OK);
  // The span counts from its own row: 2 + 1 gives f(3), where the enclosing div's row 3 would have
  // given 4. Both row attributes are gone from the result.
  EXPECT_EQ(foreground, L"<div class=\"fg\" id=\"webGV_foreground\"><span onclick=\"f(3)\">top</span></div>");

  Walk none(L"<div id=\"p\"/>");
  std::wstring text = L"x";
  // A page without a foreground gives 1, not S_OK and not a failure code, so callers have to
  // compare with S_OK. The string starts as "x" to show that it is emptied.
  EXPECT_EQ(none.g.generator->GetForegroundText(&text), 1);
  EXPECT_EQ(text, L"");
}

TEST(XSLTGenerator, ColumnImagesTakeEachRowsSource) {
  // A tree report's detail rows with a column image: the first row makes the image, each
  // row adds its own source.
  Walk page(
      L"<div id=\"p\"><div class=\"g_detail_0\" id=\"g_detail_0\" __kxband=\"detail\" row=\"0\">"
      L"<div id=\"g_t_0\">a</div><img class=\"g_pic_0\" colsrc=\"pic\" src=\"a.gif\"/></div>"
      L"<div class=\"g_detail_1\" id=\"g_detail_1\" __kxband=\"detail\" row=\"1\">"
      L"<div id=\"g_t_1\">b</div><img class=\"g_pic_1\" colsrc=\"pic\" src=\"b&amp;c.gif\"/></div>"
      L"<div class=\"g_detail_2\" id=\"g_detail_2\" __kxband=\"detail\" row=\"2\">"
      L"<div id=\"g_t_2\">c</div><img class=\"g_pic_2\" colsrc=\"pic\"/></div></div>",
      1, 1);
  ASSERT_GE(page.status, 0);
  // The class loses its row suffix, because one image element serves all rows. The sources of rows
  // 0 and 1 each get a test on $pagerow. Row 2 has no src and adds none, which the closing tag
  // straight after the second test shows.
  EXPECT_NE(page.style.find(L"<img class=\"g_pic\"><xsl:attribute name=\"src\"><xsl:if test=\"$pagerow=0\">a.gif"
                            L"</xsl:if><xsl:if test=\"$pagerow=1\">b&amp;c.gif</xsl:if></xsl:attribute></img>"),
            std::wstring::npos)
      << page.style;
  // The colsrc attribute marks an image for the generator and must not reach the output.
  EXPECT_EQ(page.style.find(L"colsrc"), std::wstring::npos) << page.style;
}

TEST(XSLTGenerator, ReportsTheServicesFailureText) {
  Generator g;
  // Reported before anything has failed: the message is kept, and there is no service text to go
  // with it.
  g.generator->ReportXmlError(GV_XHTML_MSG_ELEMENT);
  EXPECT_EQ(g.generator->LastMessage(), GV_XHTML_MSG_ELEMENT);
  EXPECT_EQ(g.generator->LastErrorText(), L"");
  // A save into a folder that does not exist gives the service something to report. The next
  // ReportXmlError then picks up its text, which must be neither empty nor the "no exception"
  // wording.
  EXPECT_LT(g.generator->SaveStyleSheet(L"Z:\\no\\such\\folder\\x.xsl"), 0);
  g.generator->ReportXmlError(GV_XHTML_MSG_ELEMENT);
  EXPECT_NE(g.generator->LastErrorText(), L"");
  EXPECT_NE(g.generator->LastErrorText(), GV_XHTML_NO_EXCEPTION);
  // A null node fails at once.
  EXPECT_LT(g.generator->GenerateNode(nullptr), 0);
}

// Random pages of the walk's element and attribute names: every walk ends, cleanly.
TEST(XSLTGenerator, WalksRandomPagesCleanly) {
  const wchar_t* const names[] = {L"div", L"span", L"textarea", L"input", L"select", L"option",
                                  L"a",   L"img",  L"fieldset", L"form",  L"script"};
  // Several entries share a name, such as the five ids, so picks have to be filtered below before
  // they go into one tag.
  const wchar_t* const attributes[] = {L"id=\"webGV_detail_0\"",
                                       L"id=\"g_x_1\"",
                                       L"id=\"webGV_foreground\"",
                                       L"id=\"g_groupheader1_2\"",
                                       L"id=\"g_summary\"",
                                       L"id=\"_\"",
                                       L"class=\"g_detail_0\"",
                                       L"class=\"g_c_3\"",
                                       L"class=\"g_b_x\"",
                                       L"__kxband=\"detail\"",
                                       L"row=\"2\"",
                                       L"row=\"-1\"",
                                       L"type=\"checkbox\"",
                                       L"type=\"radio\"",
                                       L"type=\"text\"",
                                       L"type=\"button\"",
                                       L"type=\"text/javascript\"",
                                       L"name=\"g_n_0\"",
                                       L"name=\"g_n_5\"",
                                       L"value=\"it's &quot;]]>\"",
                                       L"value=\"\"",
                                       L"checked=\"checked\"",
                                       L"selected=\"selected\"",
                                       L"notinoption=\"true\"",
                                       L"href=\"x?a=1\"",
                                       L"onclick=\"f({../@row+1})\"",
                                       L"valueishtml=\"1\"",
                                       L"src=\"a.gif\"",
                                       L"colsrc=\"c\"",
                                       L"visexp=\"visexp\"",
                                       L"tabindex=\"4\"",
                                       L"readonly=\"readonly\""};
  // A fixed seed gives the same pages on every run, so a failing page can be produced again.
  uint32_t seed = 12345;
  auto next = [&seed](uint32_t range) {
    // A linear congruential step; unsigned arithmetic wraps modulo 2^32 by definition. The shift
    // drops the low eight bits, which repeat with short periods in such a generator.
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) % range;
  };
  for (int round = 0; round < 150; ++round) {
    std::wstring page;
    // The names of the elements still open, innermost last. The outer div stays at the bottom
    // until the final loop, so the page always has a single root.
    std::vector<std::wstring> open;
    page += L"<div id=\"p\">";
    open.push_back(L"div");
    const int elements = 5 + static_cast<int>(next(40));
    for (int i = 0; i < elements; ++i) {
      const uint32_t action = next(10);
      // Of ten equally wide choices, 0 to 2 close an element, 3 and 4 add text and the rest open a
      // new one. While just the outer div is open, 0 to 2 fall through to the text branch instead
      // of closing the root.
      if (action < 3 && open.size() > 1) {
        page += L"</" + open.back() + L">";
        open.pop_back();
      } else if (action < 5) {
        page += L"t&amp;{x}";
      } else {
        const std::wstring name = names[next(sizeof names / sizeof names[0])];
        page += L"<" + name;
        std::vector<std::wstring> used;
        for (uint32_t a = next(4); a > 0; --a) {
          const std::wstring attribute = attributes[next(sizeof attributes / sizeof attributes[0])];
          // The part before the equals sign is the attribute's name. XML refuses the same
          // attribute twice in one tag, so a repeated name is skipped, and an element may end up
          // with fewer attributes than were drawn.
          const std::wstring key = attribute.substr(0, attribute.find(L'='));
          bool twice = false;
          for (const std::wstring& u : used) twice = twice || u == key;
          if (twice) continue;
          used.push_back(key);
          page += L" " + attribute;
        }
        page += L">";
        open.push_back(name);
      }
    }
    while (!open.empty()) {
      page += L"</" + open.back() + L">";
      open.pop_back();
    }
    for (int tree = 0; tree < 2; ++tree) {
      // Each page is walked as a plain report and as a tree, with 1, 2 or 3 rows per detail by
      // turns. The status is not compared; the checks below ask that the page was parsed and that
      // both documents can still be written.
      Walk walk(page.c_str(), 1 + round % 3, tree);
      ASSERT_TRUE(walk.root) << page;
      // Whatever the walk made is a document the service writes.
      EXPECT_FALSE(walk.style.empty()) << page;
      EXPECT_FALSE(walk.data.empty()) << page;
    }
  }
}

namespace {

// A file's bytes ("" when it cannot be read).
std::string FileBytes(const std::wstring& path) {
  // Reading ends at the first call that fails or gives no bytes. The bytes are kept undecoded, so
  // comparing two files also compares their encoding and line ends.
  std::string bytes;
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return bytes;
  char buffer[4096];
  DWORD read = 0;
  while (ReadFile(file, buffer, sizeof buffer, &read, nullptr) && read) bytes.append(buffer, read);
  CloseHandle(file);
  return bytes;
}

// The text content of a node's first child element named `name` (null when there is none).
std::unique_ptr<std::wstring> ChildText(IKcXmlNode* node, const wchar_t* name) {
  for (GVXmlRef<IKcXmlNode> child = gvxslt::FirstChild(node); child; child = gvxslt::NextSibling(child.get())) {
    if (gvxslt::NodeName(child.get()) != name) continue;
    IKcString* text = nullptr;
    child->GetTextContent(&text);
    return std::make_unique<std::wstring>(gvXmlTakeText(text));
  }
  // Null keeps a missing element apart from an empty one. The caller needs that difference, since
  // a row with an empty value must still have its element.
  return nullptr;
}

}  // namespace

// A plain report's detail rows keep their data and their rows' tab index tests as text
// until the documents are written: each write gives what the rows' nodes give, in the
// rows' order, and a value the text cannot hold (not printable ASCII) stands as nodes
// between them.
TEST(XSLTGenerator, RowsHeldAsTextAreWrittenAsTheirNodes) {
  const struct {
    // Row 2 has an empty value and spaces around its text, both of which must survive. Row 3 is
    // not ASCII and so falls between rows held as text. Row 4 writes its line break and tabs as
    // character references, because XML turns literal ones in an attribute into spaces.
    const wchar_t *value, *tab, *text;      // as the page holds them (the tab as the style sheet writes it)
    const wchar_t *plainValue, *plainText;  // as they read back
  } rows[] = {
      {L"plain", L"10", L"one", L"plain", L"one"},
      {L"a&lt;b &amp; c&gt;&quot;d&quot; 'e'", L"11", L"x &lt; y", L"a<b & c>\"d\" 'e'", L"x < y"},
      {L"", L"1&lt;2&amp;", L" x ", L"", L" x "},
      {L"caf\u00e9", L"\u00e913", L"\u00fcber", L"caf\u00e9", L"\u00fcber"},
      {L"two&#13;&#10;lines&#9;tab", L"14", L"tab&#9;in", L"two\r\nlines\ttab", L"tab\tin"},
      {L"{braces}", L"15", L"last", L"{braces}", L"last"},
  };
  std::wstring page = L"<div id=\"webGV_gridvale\">";
  for (size_t r = 0; r < std::size(rows); ++r) {
    const std::wstring n = std::to_wstring(r);
    page += L"<div class=\"webGV0_detail_" + n + L"\" id=\"webGV_detail_" + n + L"\" __kxband=\"detail\">";
    page += L"<input type=\"text\" id=\"webGV0_n_" + n + L"\" name=\"webGV0_n_" + n + L"\" class=\"webGV0_n_" + n +
            L"\" value=\"" + rows[r].value + L"\" tabindex=\"" + rows[r].tab + L"\"/>";
    page += L"<div id=\"webGV0_l_" + n + L"\" class=\"webGV0_l_" + n + L"\">" + rows[r].text + L"</div></div>";
  }
  // A last row without data.
  const std::wstring last = std::to_wstring(std::size(rows));
  page += L"<div class=\"webGV0_detail_" + last + L"\" id=\"webGV_detail_" + last + L"\" __kxband=\"detail\">" +
          L"<div id=\"webGV0_e_" + last + L"\" class=\"webGV0_e_" + last + L"\"/></div></div>";
  // Walk would not do here: it asks for DataRoot at once, and the rows would be nodes before the
  // first write.
  Generator g;
  g.Element(page.c_str());
  ASSERT_GE(g.generator->GenerateNode(reinterpret_cast<IKcXmlNode*>(g.page.get())), 0);

  wchar_t temp[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, temp);
  // GetTempPathW ends its path with a backslash, so the name follows directly. The process id
  // keeps test runs going on at the same time out of each other's files.
  const std::wstring base = std::wstring(temp) + L"kx_xslt_rows_" + std::to_wstring(GetCurrentProcessId());
  const std::wstring xsl = base + L".xsl", xml = base + L".xml";
  // Each document as text (not indented) and as a file (indented), twice: from the rows
  // held as text, then once they are nodes.
  std::wstring style[2], data[2];
  std::string styleFile[2], dataFile[2];
  for (int pass = 0; pass < 2; ++pass) {
    if (pass == 1) {
      // This call has to wait for the second pass. It is made for its effect on the rows, and
      // calling it earlier would leave two passes over nodes and nothing to compare.
      ASSERT_TRUE(g.generator->DataRoot());  // the rows become nodes
    }
    ASSERT_GE(g.generator->GetStyleSheetText(&style[pass]), 0);
    ASSERT_GE(g.generator->GetDataDocumentText(&data[pass]), 0);
    ASSERT_GE(g.generator->SaveStyleSheet(xsl.c_str()), 0);
    ASSERT_GE(g.generator->SaveDataDocument(xml.c_str()), 0);
    // Both passes write to the same two paths, so the bytes are read before the next pass
    // overwrites them.
    styleFile[pass] = FileBytes(xsl);
    dataFile[pass] = FileBytes(xml);
  }
  DeleteFileW(xsl.c_str());
  DeleteFileW(xml.c_str());
  EXPECT_EQ(style[0], style[1]);
  EXPECT_EQ(data[0], data[1]);
  EXPECT_EQ(styleFile[0], styleFile[1]);
  EXPECT_EQ(dataFile[0], dataFile[1]);
  // The files are indented by two spaces a level with CR LF line ends, and the text form has no
  // breaks between elements. Row 6, the one without data, is still written, as an empty pair of
  // tags with nothing between them.
  for (const char* piece : {"\r\n  <detail row=\"0\">\r\n    <webGV0_n>plain</webGV0_n>\r\n    <webGV0_l>one</webGV0_l>"
                            "\r\n  </detail>\r\n  <detail row=\"1\">",
                            "\r\n  <detail row=\"6\"></detail>\r\n</webGV>"})
    EXPECT_NE(dataFile[0].find(piece), std::string::npos) << piece << "\n" << dataFile[0];
  EXPECT_NE(data[0].find(L"</detail><detail row=\"6\"></detail></webGV>"), std::wstring::npos) << data[0];

  // Each row's tab index test, in the rows' order, its text escaped.
  size_t at = 0;
  for (size_t r = 0; r < std::size(rows); ++r) {
    const std::wstring test = L"<xsl:if test=\"$pagerow=" + std::to_wstring(r) + L"\">" + rows[r].tab + L"</xsl:if>";
    // Searching from the end of the previous match makes order part of the test: a row's test that
    // came before its predecessor's would not be found.
    const size_t found = style[0].find(test, at);
    ASSERT_NE(found, std::wstring::npos) << test << L"\n" << style[0];
    at = found + test.size();
  }

  // The data read back by the service: every row's values.
  GVXmlRef<IKcXmlDocument> read;
  ASSERT_GE(g.service->CreateDocument(read.out()), 0);
  GVXmlText source(data[0]);
  ASSERT_GE(read->ParseText(source.get()), 0);
  GVXmlRef<IKcXmlNode> root;
  ASSERT_EQ(read->GetDocumentElement(root.out()), S_OK);
  size_t r = 0;
  for (GVXmlRef<IKcXmlNode> detail = gvxslt::FirstChild(root.get()); detail;
       detail = gvxslt::NextSibling(detail.get())) {
    if (gvxslt::NodeType(detail.get()) != KC_XML_ELEMENT) continue;
    EXPECT_EQ(gvxslt::Attribute(gvxslt::ElementOf(detail.get()).get(), L"row"), std::to_wstring(r));
    // With six table rows, index 6 is the extra row without data. It must be present, carry its
    // number and have no children.
    if (r == std::size(rows)) {
      EXPECT_FALSE(gvxslt::FirstChild(detail.get()));
      ++r;
      continue;
    }
    // Stops at an unexpected further detail before `r` is used as an index beyond the table.
    ASSERT_LT(r, std::size(rows));
    const auto value = ChildText(detail.get(), L"webGV0_n");
    const auto text = ChildText(detail.get(), L"webGV0_l");
    // These have to be ASSERTs, because the pointers are dereferenced just below.
    ASSERT_TRUE(value) << r;
    ASSERT_TRUE(text) << r;
    EXPECT_EQ(*value, rows[r].plainValue) << r;
    EXPECT_EQ(*text, rows[r].plainText) << r;
    ++r;
  }
  // If details were missing at the end, the loop would finish early with no complaint. The count,
  // six rows and the empty one, catches that.
  EXPECT_EQ(r, std::size(rows) + 1);
}
