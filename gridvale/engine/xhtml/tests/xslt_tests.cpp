// The XSLT generator's documents, row bookkeeping and small templates, read back as the
// XML service writes them.
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "xhtml/xslt_generator.h"

namespace {

struct Generator {
  explicit Generator(int32_t rowsPerDetail = 1, int isTree = 0, int32_t pageSize = 0) {
    KcXmlServiceCreate(service.out());
    GVXSLTSettings settings;
    settings.xmlService = service.get();
    settings.rowsPerDetail = rowsPerDetail;
    settings.isTree = isTree;
    settings.pageSize = pageSize;
    settings.rootName = L"webGV";
    settings.xslUrl = L"xsl/webGV_1.xsl";
    settings.collapsePicture = L"minus.gif";
    settings.expandPicture = L"plus.gif";
    generator = std::make_unique<GVXSLTGenerator>(settings);
  }
  // A page element parsed from `text` into a document of its own.
  GVXmlRef<IKcXmlNode> Element(const wchar_t* text) {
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
    out->ImportNode(node, 1, copy.out());
    out->AppendChild(copy.get(), nullptr);
    IKcString* text = nullptr;
    out->WriteToString(0, nullptr, &text);
    std::wstring result = gvXmlTakeText(text);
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
  EXPECT_EQ(plain.Text(reinterpret_cast<IKcXmlNode*>(plain.generator->StyleSheetRoot())),
            L"<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\"/>");
  std::wstring data;
  ASSERT_GE(plain.generator->GetDataDocumentText(&data), 0);
  EXPECT_NE(data.find(L"<?xml-stylesheet type=\"text/xsl\" href=\"xsl/webGV_1.xsl\"?>"), std::wstring::npos) << data;
  EXPECT_NE(data.find(L"<webGV></webGV>"), std::wstring::npos) << data;

  Generator tree(1, 1);
  EXPECT_EQ(tree.Text(reinterpret_cast<IKcXmlNode*>(tree.generator->StyleSheetRoot())),
            L"<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
            L"<xsl:variable name=\"minusicon\" select=\"'minus.gif'\"/>"
            L"<xsl:variable name=\"plusicon\" select=\"'plus.gif'\"/></xsl:stylesheet>");
}

TEST(XSLTGenerator, SplitsRowSuffixesAndMakesShortNames) {
  Generator g(3);
  const struct {
    const wchar_t* name;
    int result;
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
    int first = -1;
    EXPECT_EQ(g.generator->ParseRowSuffix(c.name, &prefix, &first), c.result) << c.name;
    EXPECT_EQ(prefix, c.prefix) << c.name;
    EXPECT_EQ(first, c.firstRows) << c.name;
    if (c.result) {
      EXPECT_EQ(g.generator->classRow, c.row) << c.name;
    }
    std::wstring splitPrefix, suffix;
    EXPECT_EQ(GVXSLTGenerator::SplitRowSuffix(c.name, &splitPrefix, &suffix), c.result) << c.name;
  }
  EXPECT_EQ(g.generator->GetShortName(L"a"), L"c1");
  EXPECT_EQ(g.generator->GetShortName(L"b"), L"c2");
  EXPECT_EQ(g.generator->GetShortName(L"a"), L"c1");
}

TEST(XSLTGenerator, ResolvesRowOffsetsAndEscapesBraces) {
  const struct {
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
  GVXmlRef<IKcXmlNode> element =
      g.Element(L"<div title=\"{x}\" class=\"{$pagerow}\"><span title=\"{y\" lang=\"a{b}\"/>text</div>");
  ASSERT_GE(g.generator->EscapeBraces(element.get(), 0), 0);
  EXPECT_EQ(g.Text(element.get()),
            L"<div class=\"{$pagerow}\" title=\"{{x}}\"><span lang=\"a{b}\" title=\"{y\"/>text</div>");
  ASSERT_GE(g.generator->EscapeBraces(element.get(), 1), 0);
  EXPECT_EQ(g.Text(element.get()),
            L"<div class=\"{$pagerow}\" title=\"{{{x}}}\"><span lang=\"a{b}\" title=\"{{y}\"/>text</div>");
}

TEST(XSLTGenerator, WritesTheSmallTemplates) {
  Generator g(2);
  IKcXmlNode* root = reinterpret_cast<IKcXmlNode*>(g.generator->StyleSheetRoot());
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
  EXPECT_EQ(g.Text(found.node()), L"<xsl:with-param name=\"pagerow\" select=\"$pagerow\"/>");
  ASSERT_GE(g.generator->FindTemplate(L"none", &found), 0);
  EXPECT_FALSE(found);
}

TEST(XSLTGenerator, PadsTheLastPageAndSplitsTheLastDetail) {
  const struct {
    int32_t pageSize, firstRow, lastRow;
    int padded;
  } cases[] = {{0, 10, 11, 0}, {5, 0, 2, 0}, {5, 5, 7, 2}, {5, 5, 9, 0}};
  for (const auto& c : cases) {
    Generator g(1, 0, c.pageSize);
    g.generator->firstRow = c.firstRow;
    g.generator->lastRow = c.lastRow;
    ASSERT_GE(g.generator->PadLastPage(), 0);
    std::wstring expected = L"<webGV>";
    for (int i = 0; i < c.padded; ++i) expected += L"<detail row=\"" + std::to_wstring(c.lastRow) + L"\"/>";
    expected += c.padded ? L"</webGV>" : L"";
    if (!c.padded) expected = L"<webGV/>";
    EXPECT_EQ(g.Text(reinterpret_cast<IKcXmlNode*>(g.generator->DataRoot())), expected) << c.pageSize;
  }

  Generator g;
  IKcXmlNode* data = reinterpret_cast<IKcXmlNode*>(g.generator->DataRoot());
  GVXmlRef<IKcXmlNode> parsed = g.Element(
      L"<webGV><detail row=\"0\"><c1_0>a</c1_0><c2_0>b</c2_0><t gob=\"text\"/></detail><band_footer/></webGV>");
  GVXmlRef<IKcXmlNode> child;
  parsed->GetFirstChild(child.out());
  while (child) {
    GVXmlRef<IKcXmlNode> next, copy;
    child->GetNextSibling(next.out());
    g.generator->DataDocument()->ImportNode(child.get(), 1, copy.out());
    data->AppendChild(copy.get(), nullptr);
    child = next;
  }
  ASSERT_GE(g.generator->SplitLastDetail(), 0);
  EXPECT_EQ(g.Text(data),
            L"<webGV><detail row=\"0\"><t gob=\"text\"/></detail><detail row=\"-1\"><c11/><c21/></detail>"
            L"<band_footer/></webGV>");
}

}  // namespace
