// The XSLT generator's templates per control kind: check boxes, radio groups, drop-down
// lists, edits, texts and nested reports. Each writes the row's value into the data document; for the
// page's first rows and for controls without a row number it also writes a template that
// rebuilds the control from such a data element.
#include <wchar.h>

#include "xhtml/xslt_generator.h"

using namespace gvxslt;

namespace {

// The data element holding one nested report's page for a row.
constexpr const wchar_t* kNestedDataName = L"gvnested";

// An XPath string literal of a data text: quoted with the quote it does not hold, or,
// holding both, joined with concat().
std::wstring XPathLiteral(const std::wstring& text) {
  // A text without an apostrophe goes between apostrophes, and one with apostrophes but no double
  // quote goes between double quotes: abc gives 'abc', it's gives "it's", and an empty text gives
  // ''. The result is a whole expression, so callers can put it straight after an = in a test.
  if (text.find(L'\'') == std::wstring::npos) return L"'" + text + L"'";
  if (text.find(L'"') == std::wstring::npos) return L"\"" + text + L"\"";
  // XPath 1.0 has no escape for a quote inside a literal of the same quote, so a text with both
  // kinds is cut at its apostrophes. Each piece between them goes in apostrophes and each
  // apostrophe in double quotes: a'b"c becomes concat('a',"'",'b"c'). There are at least two
  // arguments, as concat() demands, because the apostrophe and the piece with the double quote are
  // separate ones.
  std::wstring out = L"concat(";
  size_t start = 0;
  bool first = true;
  // The bound lets start equal the size: after an apostrophe at the very end, find gives npos, the
  // piece is empty and the break ends the loop. Empty pieces are left out, so two apostrophes in a
  // row give two quoted apostrophes with nothing between them.
  while (start <= text.size()) {
    const size_t quote = text.find(L'\'', start);
    const std::wstring piece = text.substr(start, quote == std::wstring::npos ? std::wstring::npos : quote - start);
    if (!piece.empty()) {
      out += (first ? L"'" : L",'") + piece + L"'";
      first = false;
    }
    if (quote == std::wstring::npos) break;
    // No argument stands before this one when the text begins with an apostrophe, so the comma is
    // left out then.
    out += first ? L"\"'\"" : L",\"'\"";
    first = false;
    start = quote + 1;
  }
  return out + L")";
}

// The value part of the page element ("value" attribute) and whether it carries one.
bool HasValue(IKcXmlElement* element) { return HasAttribute(element, L"value") != 0; }

}  // namespace

// Gives code outside this file the same quoting as the tests built here; the helper itself is
// local to the file.
std::wstring gvXPathLiteral(const std::wstring& text) { return XPathLiteral(text); }

// A tree's rows repeat one template: a row's control takes the row's number, as on the plain
// page; a group band's control keeps its id (the group's number is in it).
std::wstring GVXSLTGenerator::TreeRowSuffix(bool inDetail) const {
  // Outside a tree, and in a tree's detail band, the suffix comes from the place of the current
  // class row within the detail: class row 5 with detailFirstRow 3 asks for the suffix of row 2,
  // counted from 0.
  if (!settings_.isTree || inDetail) return RowSuffix(classRow - detailFirstRow);
  // The braces make this an expression inside an attribute value. It is evaluated at the matched
  // data element, so ../@row reads the row attribute of the detail element around it. Elsewhere
  // the empty suffix leaves the bare prefix.
  return NodeName(currentData.get()) == L"detail" ? std::wstring(L"_{../@row}") : std::wstring();
}

// The cell is the element around the check box. Its own id or class gives the row and the prefix,
// while the input inside gives the value, the tab index and the checked state. A control with a
// row suffix uses the prefix as its data name, so rows share one template.
HRESULT GVXSLTGenerator::MakeCheckboxTemplate(IKcXmlNode* node, IKcXmlElement* cell) {
  if (!node || !cell) return E_POINTER;
  std::wstring name = Attribute(cell, L"id");
  const bool idNamed = !name.empty();
  if (!idNamed) name = Attribute(cell, L"class");
  const bool inDetail = AttributeIs(cell, L"__kxband", L"detail");
  // The band mark is read and then taken off before the cell is imported, or the copy in the style
  // sheet would carry it into the output.
  if (inDetail) RemoveAttribute(cell, L"__kxband");
  std::wstring prefix;
  int firstRows = 0;
  const int rowControl = name.empty() ? 0 : ParseRowSuffix(name, &prefix, &firstRows);
  // Three cases follow from the parse. A name without a row suffix and a suffix of the first rows
  // both build a template; a suffix of a later row only adds data and, where needed, a tab index
  // test to the template that exists.
  const bool templateMode = !rowControl || firstRows;
  const std::wstring suffix = TreeRowSuffix(inDetail);
  std::wstring dataName = rowControl ? prefix : name;
  HRESULT status = S_OK;
  GVXmlRef<IKcXmlElement> templ;
  GVXmlRef<IKcXmlNode> copy;
  if (templateMode) {
    // The template is built apart from the style sheet and joins currentParent in the last
    // statement. Its match cannot be set yet, because the input may still change the data name.
    if ((status = Append(nullptr, L"xsl:template", &templ)) < 0) return status;
    if (rowControl && (status = AddPageRowParam(templ.node())) < 0) return status;
    if ((status = Import(styleSheet_.get(), node, 0, &copy)) < 0) return status;
    if (rowControl &&
        (status = SetAttribute(ElementOf(copy.get()).get(), idNamed ? L"id" : L"class", prefix + suffix)) < 0)
      return status;
    if ((status = templ->AppendChild(copy.get(), nullptr)) < 0) return status;
  }
  bool inputSeen = false;
  for (GVXmlRef<IKcXmlNode> child = FirstChild(node); child; child = NextSibling(child.get())) {
    GVXmlRef<IKcXmlElement> input = ElementOf(child.get());
    // Only the first child with a value attribute is taken as the check box. A second one falls
    // through to the plain copy below and keeps its attributes as they are.
    if (input && !inputSeen && HasValue(input.get())) {
      inputSeen = true;
      const std::wstring value = Attribute(input.get(), L"value");
      const std::wstring tab = Attribute(input.get(), L"tabindex");
      // Without a row suffix the data element is named after the input, not after the cell, which
      // is why the match attribute waits until the loop is over.
      if (!rowControl) dataName = Attribute(input.get(), L"name");
      if ((status = AppendData(dataName, &value, nullptr)) < 0) return status;
      if (!templateMode) {
        if (settings_.isTree || tab.empty()) return S_OK;
        GVXmlRef<IKcXmlElement> found;
        // No template under this name is no error: the status is then a success and the row simply
        // gets no tab index test.
        if ((status = FindTemplate(dataName.c_str(), &found)) < 0 || !found) return status;
        GVXmlRef<IKcXmlNode> cellCopy, target;
        // The parameter was put into the template before the cell copy, so the last child is the
        // copy. Within it the search wants the tabindex attribute instruction inside the input,
        // which the template branch below made for the first rows.
        found->GetLastChild(cellCopy.out());
        for (GVXmlRef<IKcXmlNode> c = FirstChild(cellCopy.get()); c && !target; c = NextSibling(c.get()))
          if (NodeName(c.get()) == L"input")
            for (GVXmlRef<IKcXmlNode> a = FirstChild(c.get()); a; a = NextSibling(a.get()))
              if (NodeName(a.get()) == L"xsl:attribute" &&
                  AttributeIs(ElementOf(a.get()).get(), L"name", L"tabindex")) {
                target = a;
                break;
              }
        // The test goes through AddRowTest, which may hold it as text; the 0 makes it compare with
        // $pagerow. The template's own first test is made as nodes by AddRowTestIf.
        return target ? AddRowTest(target.get(), tab.c_str(), 0) : S_OK;
      }
      GVXmlRef<IKcXmlNode> inputCopy;
      if ((status = Import(styleSheet_.get(), child.get(), 0, &inputCopy)) < 0) return status;
      GVXmlRef<IKcXmlElement> view = ElementOf(inputCopy.get());
      // The value and the checked state are the imported row's own. They come off the copy and
      // return as instructions that read the matched data element.
      RemoveAttribute(view.get(), L"value");
      const bool checked = AttributeIs(view.get(), L"checked", L"checked");
      if (checked) RemoveAttribute(view.get(), L"checked");
      bool tabPart = false;
      if (rowControl) {
        if ((status = SetAttribute(view.get(), L"name", prefix + suffix)) < 0) return status;
        if (!tab.empty()) {
          RemoveAttribute(view.get(), L"tabindex");
          tabPart = !settings_.isTree;
        }
      }
      if ((status = EscapeBraces(inputCopy.get(), 0)) < 0) return status;
      if ((status = copy->AppendChild(inputCopy.get(), nullptr)) < 0) return status;
      // These instructions are appended to the input copy in order: the value, the tab index where
      // one is needed, then the conditional checked attribute. All read the data element the
      // template matches, so text() is the row's value.
      GVXmlRef<IKcXmlElement> attribute, valueOf, test, checkedAttribute;
      if ((status = Append(inputCopy.get(), L"xsl:attribute", &attribute, L"name", L"value")) < 0) return status;
      if ((status = Append(attribute.node(), L"xsl:value-of", &valueOf, L"select", L"text()")) < 0) return status;
      if (tabPart) {
        GVXmlRef<IKcXmlElement> tabAttribute;
        if ((status = Append(inputCopy.get(), L"xsl:attribute", &tabAttribute, L"name", L"tabindex")) < 0)
          return status;
        if ((status = AddRowTestIf(tabAttribute.node(), tab.c_str(), 0)) < 0) return status;
      }
      // The test is shaped by the state the input had when the template was made. Checked with
      // value 1 it gives text()='1', so rows with 1 are checked. Unchecked with value 0 it gives
      // text()!='0', so a row with 0 stays unchecked and a row with 1 is checked.
      const std::wstring condition = (checked ? L"text()=" : L"text()!=") + XPathLiteral(value);
      if ((status = Append(inputCopy.get(), L"xsl:if", &test, L"test", condition.c_str())) < 0) return status;
      if ((status = Append(test.node(), L"xsl:attribute", &checkedAttribute, L"name", L"checked")) < 0) return status;
      if ((status = AppendText(checkedAttribute.node(), L"checked")) < 0) return status;
      continue;
    }
    if (!templateMode) continue;
    GVXmlRef<IKcXmlNode> other;
    if ((status = Import(styleSheet_.get(), child.get(), 1, &other)) < 0) return status;
    if ((status = copy->AppendChild(other.get(), nullptr)) < 0) return status;
  }
  if (!templateMode) return S_OK;
  // By now dataName is either the prefix or the name of the input, and the template is complete.
  // An error on the way returns before the next statement, so no half-built template joins
  // currentParent.
  if ((status = SetAttribute(templ.get(), L"match", dataName)) < 0) return status;
  return currentParent->AppendChild(templ.node(), nullptr);
}

// A group has one data element for all its buttons, holding the value of the checked one. The
// template compares that text with each button's value, and the tab index of all buttons comes
// from one named template, prefix plus _tabindex.
HRESULT GVXSLTGenerator::MakeRadioTemplate(IKcXmlNode* node, IKcXmlElement* cell) {
  if (!node || !cell) return E_POINTER;
  std::wstring name = Attribute(cell, L"id");
  const bool idNamed = !name.empty();
  if (!idNamed) name = Attribute(cell, L"class");
  std::wstring prefix;
  int firstRows = 0;
  const int rowControl = name.empty() ? 0 : ParseRowSuffix(name, &prefix, &firstRows);
  const bool templateMode = !rowControl || firstRows;
  const std::wstring suffix = TreeRowSuffix(false);
  // In a tree the inputs and the group's element take different suffixes: the input names use
  // $pagerow, the element what TreeRowSuffix gives. Outside a tree both are the same.
  const std::wstring inputSuffix = settings_.isTree ? std::wstring(L"_{$pagerow}") : suffix;
  const std::wstring dataName = rowControl ? prefix : name;
  const std::wstring tabName = prefix + L"_tabindex";
  HRESULT status = S_OK;
  GVXmlRef<IKcXmlElement> templ;
  GVXmlRef<IKcXmlNode> copy;
  if (templateMode) {
    if ((status = Append(nullptr, L"xsl:template", &templ)) < 0) return status;
    if (rowControl && (status = AddPageRowParam(templ.node())) < 0) return status;
    if ((status = Import(styleSheet_.get(), node, 0, &copy)) < 0) return status;
    if (rowControl &&
        (status = SetAttribute(ElementOf(copy.get()).get(), idNamed ? L"id" : L"class", prefix + suffix)) < 0)
      return status;
    if ((status = templ->AppendChild(copy.get(), nullptr)) < 0) return status;
  }
  bool written = false, tabTemplateMade = false;
  for (GVXmlRef<IKcXmlNode> child = FirstChild(node); child; child = NextSibling(child.get())) {
    GVXmlRef<IKcXmlElement> input = ElementOf(child.get());
    if (input && HasValue(input.get())) {
      const std::wstring value = Attribute(input.get(), L"value");
      const std::wstring tab = Attribute(input.get(), L"tabindex");
      const bool checked = AttributeIs(input.get(), L"checked", L"checked");
      // Finds out whether another input with a value follows. The data is written at the first
      // checked button, or at the last button with an empty text when none is checked. For A, B, C
      // with B checked it is written at B; with none checked it is written at C.
      bool last = true;
      for (GVXmlRef<IKcXmlNode> next = NextSibling(child.get()); next && last; next = NextSibling(next.get()))
        if (NodeType(next.get()) == KC_XML_ELEMENT && HasValue(ElementOf(next.get()).get())) last = false;
      if (!written && (checked || last)) {
        const std::wstring empty;
        if ((status = AppendData(dataName, checked ? &value : &empty, nullptr)) < 0) return status;
        written = true;
        if (!templateMode) {
          if (settings_.isTree || tab.empty()) return S_OK;
          GVXmlRef<IKcXmlElement> found;
          if ((status = FindTemplate(tabName.c_str(), &found)) < 0 || !found) return status;
          // The named template is itself the parent of the tests, so unlike the check box there is
          // no search for a part inside it. The 1 makes the test compare with $tabrow, the
          // parameter of that template.
          return AddRowTest(found.node(), tab.c_str(), 1);
        }
      }
      if (!templateMode) continue;
      GVXmlRef<IKcXmlNode> inputCopy;
      if ((status = Import(styleSheet_.get(), child.get(), 0, &inputCopy)) < 0) return status;
      GVXmlRef<IKcXmlElement> view = ElementOf(inputCopy.get());
      // No button of the copy may stay checked by itself, since the state is decided for each row
      // by the test further down.
      RemoveAttribute(view.get(), L"checked");
      bool tabPart = false;
      if (rowControl && firstRows) {
        std::wstring inputPrefix;
        // A button's name is rewritten only if it has a row suffix of its own; otherwise it stays
        // as the page has it. The prefix is taken from the button, as it may differ from that of
        // the group's element.
        if (SplitRowSuffix(Attribute(view.get(), L"name"), &inputPrefix, nullptr) &&
            (status = SetAttribute(view.get(), L"name", inputPrefix + inputSuffix)) < 0)
          return status;
        if (!tab.empty()) {
          RemoveAttribute(view.get(), L"tabindex");
          tabPart = !settings_.isTree;
        }
      }
      if ((status = EscapeBraces(inputCopy.get(), 0)) < 0) return status;
      if ((status = copy->AppendChild(inputCopy.get(), nullptr)) < 0) return status;
      if (tabPart) {
        // Made once, at the first button that needs it, with that button's tab index as its first
        // test. Later buttons only add a call. It joins currentParent at once, so it stands before
        // the group's own template.
        if (!tabTemplateMade) {
          GVXmlRef<IKcXmlElement> named, param;
          if ((status = Append(nullptr, L"xsl:template", &named, L"name", tabName.c_str())) < 0) return status;
          if ((status = Append(named.node(), L"xsl:param", &param, L"name", L"tabrow")) < 0) return status;
          if ((status = currentParent->AppendChild(named.node(), nullptr)) < 0) return status;
          if ((status = AddRowTestIf(named.node(), tab.c_str(), 1)) < 0) return status;
          tabTemplateMade = true;
        }
        GVXmlRef<IKcXmlElement> attribute, call;
        if ((status = Append(inputCopy.get(), L"xsl:attribute", &attribute, L"name", L"tabindex")) < 0) return status;
        if ((status = Append(attribute.node(), L"xsl:call-template", &call, L"name", tabName.c_str())) < 0)
          return status;
        // An XSLT named template does not see its caller's parameters, so the page row must be
        // handed over as tabrow; the tests inside compare with that.
        if ((status = AddWithParam(call.node(), L"tabrow", L"$pagerow")) < 0) return status;
      }
      GVXmlRef<IKcXmlElement> test, checkedAttribute;
      // Equality serves here for every button, since each compares with its own value. An
      // unchecked group has an empty data element without a text node, which equals no string, so
      // no button is checked.
      const std::wstring condition = L"text()=" + XPathLiteral(value);
      if ((status = Append(inputCopy.get(), L"xsl:if", &test, L"test", condition.c_str())) < 0) return status;
      if ((status = Append(test.node(), L"xsl:attribute", &checkedAttribute, L"name", L"checked")) < 0) return status;
      if ((status = AppendText(checkedAttribute.node(), L"checked")) < 0) return status;
      continue;
    }
    if (!templateMode) continue;
    GVXmlRef<IKcXmlNode> other;
    if ((status = Import(styleSheet_.get(), child.get(), 1, &other)) < 0) return status;
    // A label's id names its group's row: it takes the row's suffix.
    const std::wstring lead = name + L"_";
    GVXmlRef<IKcXmlElement> label = ElementOf(other.get());
    const std::wstring labelId = Attribute(label.get(), L"id");
    // The part of the id after the group's name is kept: with name g_0, prefix g and suffix
    // _{$pagerow}, the id g_0_2 becomes g_{$pagerow}_2. The underscore at the end of lead keeps an
    // id such as g_01_2 from passing for one of group g_0.
    if (rowControl && labelId.rfind(lead, 0) == 0 &&
        (status = SetAttribute(label.get(), L"id", prefix + suffix + labelId.substr(name.size()))) < 0)
      return status;
    if ((status = EscapeBraces(other.get(), 1)) < 0) return status;
    if ((status = copy->AppendChild(other.get(), nullptr)) < 0) return status;
  }
  if (!templateMode) return S_OK;
  if ((status = SetAttribute(templ.get(), L"match", dataName)) < 0) return status;
  return currentParent->AppendChild(templ.node(), nullptr);
}

// The data element holds the selected option's value. For a row control the options go into a
// named template, prefix plus _option, which the select's template calls with the row's value; a
// control without a row suffix keeps its options inside its own template.
HRESULT GVXSLTGenerator::MakeSelectTemplate(IKcXmlNode* node, IKcXmlElement* cell) {
  if (!node || !cell) return E_POINTER;
  const std::wstring name = Attribute(cell, L"name");
  const bool inDetail = AttributeIs(cell, L"__kxband", L"detail");
  if (inDetail) RemoveAttribute(cell, L"__kxband");
  std::wstring prefix;
  int firstRows = 0;
  const int rowControl = name.empty() ? 0 : ParseRowSuffix(name, &prefix, &firstRows);
  const bool templateMode = !rowControl || firstRows;
  const bool optionTemplate = rowControl && firstRows;
  const std::wstring suffix = TreeRowSuffix(inDetail);
  const std::wstring dataName = rowControl ? prefix : name;
  const std::wstring optionName = prefix + L"_option";
  HRESULT status = S_OK;
  GVXmlRef<IKcXmlElement> options, templ;
  if (optionTemplate) {
    GVXmlRef<IKcXmlElement> param;
    if ((status = Append(nullptr, L"xsl:template", &options, L"name", optionName.c_str())) < 0) return status;
    // The parameters stand first in the template, as XSLT requires, and carry what the options
    // compare with: elect the row's value, notinoption the mark of a value outside the list.
    if ((status = Append(options.node(), L"xsl:param", &param, L"name", L"elect")) < 0) return status;
    if ((status = Append(options.node(), L"xsl:param", &param, L"name", L"notinoption")) < 0) return status;
  }
  GVXmlRef<IKcXmlNode> data;
  // The data element is made empty before the options are read. Its text follows when the selected
  // option is found, so with nothing selected, or an empty value selected, it stays empty.
  if ((status = AppendData(dataName, nullptr, &data)) < 0) return status;
  GVXmlRef<IKcXmlNode> copy;
  const std::wstring tab = Attribute(cell, L"tabindex");
  if (templateMode) {
    if ((status = Append(nullptr, L"xsl:template", &templ)) < 0) return status;
    if (rowControl && (status = AddPageRowParam(templ.node())) < 0) return status;
    if ((status = Import(styleSheet_.get(), node, 0, &copy)) < 0) return status;
    GVXmlRef<IKcXmlElement> view = ElementOf(copy.get());
    bool tabPart = false;
    if (rowControl) {
      if ((status = SetAttribute(view.get(), L"name", prefix + suffix)) < 0) return status;
      // Both carry the control's name when they equal it: every row's id stays its own.
      if (AttributeIs(view.get(), L"class", name)) status = SetAttribute(view.get(), L"class", prefix + suffix);
      if (status >= 0 && AttributeIs(view.get(), L"id", name))
        status = SetAttribute(view.get(), L"id", prefix + suffix);
      if (status < 0) return status;
      if (!tab.empty()) {
        RemoveAttribute(view.get(), L"tabindex");
        tabPart = !settings_.isTree;
      }
    }
    if ((status = EscapeBraces(copy.get(), 0)) < 0) return status;
    if ((status = templ->AppendChild(copy.get(), nullptr)) < 0) return status;
    // The tab index instruction is appended before any option, because XSLT can add an attribute
    // to an element only before its children. The children loop below relies on this order.
    if (tabPart) {
      GVXmlRef<IKcXmlElement> tabAttribute;
      if ((status = Append(copy.get(), L"xsl:attribute", &tabAttribute, L"name", L"tabindex")) < 0) return status;
      if ((status = AddRowTestIf(tabAttribute.node(), tab.c_str(), 0)) < 0) return status;
    }
  }
  bool selectedSeen = false, emptyValue = false, callWritten = false;
  for (GVXmlRef<IKcXmlNode> child = FirstChild(node); child; child = NextSibling(child.get())) {
    GVXmlRef<IKcXmlElement> option = ElementOf(child.get());
    // Whatever is not an option is copied deep into the select at its place, and for a later row
    // it is passed over.
    if (!option || NodeName(child.get()) != L"option") {
      if (!templateMode) continue;
      GVXmlRef<IKcXmlNode> other;
      if ((status = Import(styleSheet_.get(), child.get(), 1, &other)) < 0) return status;
      if ((status = copy->AppendChild(other.get(), nullptr)) < 0) return status;
      continue;
    }
    const std::wstring value = Attribute(option.get(), L"value");
    // Only a value attribute that is present and empty counts. An option without the attribute
    // does not, and the empty option is then still added after the loop.
    if (HasValue(option.get()) && value.empty()) emptyValue = true;
    const bool selected = AttributeIs(option.get(), L"selected", L"selected");
    const bool outside = AttributeIs(option.get(), L"notinoption", L"true");
    // The first selected option alone sets the data. A further selected one still loses its
    // selected attribute below, so no fixed selection is left in the template.
    if (selected && !selectedSeen) {
      selectedSeen = true;
      if (!value.empty()) {
        GVXmlText body(value);
        GVXmlRef<IKcXmlNode> text;
        if ((status = dataDoc_->CreateTextNode(body.get(), text.out())) < 0) return status;
        if ((status = data->AppendChild(text.get(), nullptr)) < 0) return status;
      }
      if (outside && (status = SetAttribute(ElementOf(data.get()).get(), L"notinoption", L"true")) < 0) return status;
      // A later row is finished once its selected option is found; the options after it are not
      // read. The tabindex part is a direct child of the select copy, itself the last child of the
      // template.
      if (!templateMode) {
        if (settings_.isTree || tab.empty()) return S_OK;
        GVXmlRef<IKcXmlElement> found;
        if ((status = FindTemplate(dataName.c_str(), &found)) < 0 || !found) return status;
        GVXmlRef<IKcXmlNode> selectCopy;
        found->GetLastChild(selectCopy.out());
        for (GVXmlRef<IKcXmlNode> c = FirstChild(selectCopy.get()); c; c = NextSibling(c.get()))
          if (AttributeIs(ElementOf(c.get()).get(), L"name", L"tabindex")) return AddRowTest(c.get(), tab.c_str(), 0);
        return S_OK;
      }
    }
    if (!templateMode) continue;
    GVXmlRef<IKcXmlNode> optionCopy, label;
    if ((status = Import(styleSheet_.get(), child.get(), 0, &optionCopy)) < 0) return status;
    if (selected) {
      RemoveAttribute(ElementOf(optionCopy.get()).get(), L"selected");
      RemoveAttribute(ElementOf(optionCopy.get()).get(), L"notinoption");
    }
    if ((status = EscapeBraces(optionCopy.get(), 0)) < 0) return status;
    if (GVXmlRef<IKcXmlNode> first = FirstChild(child.get()))
      if ((status = Import(styleSheet_.get(), first.get(), 0, &label)) < 0) return status;
    if (optionTemplate) {
      // The page row's own value outside the list is listed by the not-in-list block.
      if (selected && outside) continue;
      GVXmlRef<IKcXmlNode> holder(options.node());
      // The holder is built from a bare pointer and lets go of a reference at the end of the
      // scope. This call gives it one of its own; without it each option would take a reference
      // away from the options template.
      options->AddRef();
      const std::wstring test = L"$elect=" + XPathLiteral(value);
      // The selected attribute goes in before the label, as an attribute must precede the
      // element's children. For an option with value 3 the test reads $elect='3'.
      if ((status = AddSelectedAttribute(optionCopy.get(), &holder, test.c_str())) < 0) return status;
      if (label && (status = optionCopy->AppendChild(label.get(), nullptr)) < 0) return status;
      // One call in the select copy stands for the whole list, written at the first option that
      // gets this far. At that place the context is the data element, so text() and @notinoption
      // are the row's own.
      if (!callWritten) {
        GVXmlRef<IKcXmlElement> call;
        if ((status = Append(copy.get(), L"xsl:call-template", &call, L"name", optionName.c_str())) < 0) return status;
        if ((status = AddWithParam(call.node(), L"elect", L"text()")) < 0) return status;
        if ((status = AddWithParam(call.node(), L"notinoption", L"@notinoption")) < 0) return status;
        callWritten = true;
      }
    } else {
      GVXmlRef<IKcXmlNode> holder = copy;
      // No named template lies between here, so the option compares with the matched data element
      // directly: value 3 gives text()='3'.
      const std::wstring test = L"text()=" + XPathLiteral(value);
      if ((status = AddSelectedAttribute(optionCopy.get(), &holder, test.c_str())) < 0) return status;
      if (label && (status = optionCopy->AppendChild(label.get(), nullptr)) < 0) return status;
    }
  }
  if (!templateMode) return S_OK;
  if (optionTemplate && (status = AddNotInOptionBlock(options.node())) < 0) return status;
  // A list without an empty value gets an option with value="" and no label after the others, so
  // that the choice of nothing exists. It has no test of its own, hence the null.
  if (!emptyValue) {
    GVXmlRef<IKcXmlNode> empty;
    if ((status = NewElement(styleSheet_.get(), L"option", &empty)) < 0) return status;
    if ((status = SetAttribute(ElementOf(empty.get()).get(), L"value", L"")) < 0) return status;
    // The two branches differ in ownership: a holder copied from copy has its own reference, while
    // the one made from the bare options pointer needs the AddRef on the next line.
    GVXmlRef<IKcXmlNode> holder = optionTemplate ? GVXmlRef<IKcXmlNode>(options.node()) : copy;
    if (optionTemplate) options->AddRef();
    if ((status = AddSelectedAttribute(empty.get(), &holder, nullptr)) < 0) return status;
  }
  if ((status = SetAttribute(templ.get(), L"match", dataName)) < 0) return status;
  // Both templates join currentParent only when complete, the options first. An error anywhere
  // above leaves neither of them there.
  if (optionTemplate && (status = currentParent->AppendChild(options.node(), nullptr)) < 0) return status;
  return currentParent->AppendChild(templ.node(), nullptr);
}

HRESULT GVXSLTGenerator::MakeEditTemplate(IKcXmlNode* node, IKcXmlElement* cell) {
  if (!node || !cell) return E_POINTER;
  // Every row's edits are read: their texts go into the generator's own strings.
  std::wstring &name = editName_, &prefix = editPrefix_, &value = editValue_, &tab = editTab_;
  AttributeInto(cell, L"name", &name);
  // The string may still hold the prefix of the edit before, and ParseRowSuffix is not called for
  // an edit without a name.
  prefix.clear();
  int firstRows = 0;
  const int rowControl = name.empty() ? 0 : ParseRowSuffix(name, &prefix, &firstRows);
  const bool templateMode = !rowControl || firstRows;
  // Only a template copies the edit: a later row's keeps its band mark.
  const bool inDetail = AttributeIs(cell, L"__kxband", L"detail");
  if (inDetail && templateMode) RemoveAttribute(cell, L"__kxband");
  const std::wstring shortName = rowControl && settings_.isTree ? GetShortName(prefix) : std::wstring();
  // A reference, not a copy, to one of three strings: the full name without a row suffix, the
  // short name in a tree, else the prefix. shortName is a local of its own so that it lives as
  // long as this reference.
  const std::wstring& dataName = !rowControl ? name : settings_.isTree ? shortName : prefix;
  AttributeInto(cell, L"value", &value);
  AttributeInto(cell, L"tabindex", &tab);
  const bool gob =
      AttributeIs(cell, L"readonly", L"readonly") && settings_.pagingMethod == 2 && settings_.rowsPerDetail > 1;
  GVXmlRef<IKcXmlNode> data;
  // The data node is asked for only when it must take the gob attribute; otherwise a null says
  // that none is needed.
  HRESULT status = AppendData(dataName, &value, gob ? &data : nullptr);
  if (status < 0) return status;
  if (gob && (status = SetAttribute(ElementOf(data.get()).get(), L"gob", L"text")) < 0) return status;
  if (!templateMode) {
    if (settings_.isTree || tab.empty()) return S_OK;
    GVXmlRef<IKcXmlNode> target;
    // FindTabIndexPart remembers its result while currentParent and its last child stay the same,
    // so the rows of a column do not search the style sheet again. No part found is a success
    // without a test.
    if ((status = FindTabIndexPart(dataName, &target)) < 0 || !target) return status;
    return AddRowTest(target.get(), tab.c_str(), 0);
  }
  const std::wstring suffix = TreeRowSuffix(inDetail);
  GVXmlRef<IKcXmlElement> templ;
  if ((status = Append(nullptr, L"xsl:template", &templ)) < 0) return status;
  if (rowControl && (status = AddPageRowParam(templ.node())) < 0) return status;
  GVXmlRef<IKcXmlNode> copy;
  if ((status = Import(styleSheet_.get(), node, 0, &copy)) < 0) return status;
  GVXmlRef<IKcXmlElement> view = ElementOf(copy.get());
  // The imported row's value must not stay in the template; the attribute instruction below writes
  // each row's value from its data element.
  RemoveAttribute(view.get(), L"value");
  bool tabPart = false;
  if (rowControl) {
    if ((status = SetAttribute(view.get(), L"name", prefix + suffix)) < 0) return status;
    // Both carry the control's name when they equal it: every row's id stays its own.
    if (AttributeIs(view.get(), L"class", name)) status = SetAttribute(view.get(), L"class", prefix + suffix);
    if (status >= 0 && AttributeIs(view.get(), L"id", name)) status = SetAttribute(view.get(), L"id", prefix + suffix);
    if (status < 0) return status;
    if (!tab.empty()) {
      RemoveAttribute(view.get(), L"tabindex");
      tabPart = !settings_.isTree;
    }
  }
  if ((status = EscapeBraces(copy.get(), 0)) < 0) return status;
  if ((status = templ->AppendChild(copy.get(), nullptr)) < 0) return status;
  // The attribute instructions come before the copied children in this method as well, for the
  // same XSLT rule as in the select.
  GVXmlRef<IKcXmlElement> attribute, valueOf;
  if ((status = Append(copy.get(), L"xsl:attribute", &attribute, L"name", L"value")) < 0) return status;
  if ((status = Append(attribute.node(), L"xsl:value-of", &valueOf, L"select", L"text()")) < 0) return status;
  if (tabPart) {
    GVXmlRef<IKcXmlElement> tabAttribute;
    if ((status = Append(copy.get(), L"xsl:attribute", &tabAttribute, L"name", L"tabindex")) < 0) return status;
    if ((status = AddRowTestIf(tabAttribute.node(), tab.c_str(), 0)) < 0) return status;
  }
  for (GVXmlRef<IKcXmlNode> child = FirstChild(node); child; child = NextSibling(child.get())) {
    GVXmlRef<IKcXmlNode> other;
    if ((status = Import(styleSheet_.get(), child.get(), 1, &other)) < 0) return status;
    if ((status = copy->AppendChild(other.get(), nullptr)) < 0) return status;
  }
  if ((status = SetAttribute(templ.get(), L"match", dataName)) < 0) return status;
  return currentParent->AppendChild(templ.node(), nullptr);
}

// Does for a whole run of later-row edits what MakeEditTemplate does for one, without page nodes:
// it adds the data and the tab index tests but builds no template. settings_.heldEdits must be
// set, as it is dereferenced at once.
HRESULT GVXSLTGenerator::MakeHeldEdits(IKcXmlElement* marker) {
  const GVXSLTHeldEdits& held = *settings_.heldEdits;
  AttributeInto(marker, L"run", &editTab_);
  const size_t run = static_cast<size_t>(wcstoul(editTab_.c_str(), nullptr, 10));
  // An empty text would read as number 0 and pick the first run, so it is refused by itself. A run
  // number past the end fails too.
  if (editTab_.empty() || run >= held.runs.size()) return E_FAIL;
  const GVXSLTHeldEdits::Run& edits = held.runs[run];
  // The run must lie within the edits: with 10 edits, first 8 and count 2 pass, while count 3
  // fails.
  if (edits.first + edits.count > held.edits.size()) return E_FAIL;
  std::wstring &name = editName_, &prefix = editPrefix_, &value = editValue_, &tab = editTab_;
  GVXmlRef<IKcXmlNode> last;
  for (size_t i = edits.first; i < edits.first + edits.count; ++i) {
    const GVXSLTHeldEdits::Edit& edit = held.edits[i];
    HRESULT status = CloseTemplate();
    if (status < 0) return status;
    // The style sheet's parent stays as it is for the rest of the run.
    if (i == edits.first) currentParent->GetLastChild(last.out());
    name.assign(held.Text(edit.name));
    value.assign(held.Text(edit.value));
    tab.assign(held.Text(edit.tabIndex));
    prefix.clear();
    int firstRows = 0;
    // The page holds only inputs of the rows after the first, named with their row.
    if (!ParseRowSuffix(name, &prefix, &firstRows) || firstRows) return E_FAIL;
    // A run's inputs are its row's columns, in the order of the rows before: each place
    // keeps the name it found to be an XML name and the tab index part it found.
    if (heldColumns_.size() <= i - edits.first) heldColumns_.resize(i - edits.first + 1);
    HeldColumn& column = heldColumns_[i - edits.first];
    const bool same = column.name == prefix;
    if (!same) {
      // Another name at this place makes both remembered results void: the name must be checked
      // anew, and the empty parent forces a new search for the part.
      column.name = prefix;
      column.isName = false;
      column.parent.Reset();
    }
    if ((status = AppendData(prefix, &value, nullptr, column.isName)) < 0) return status;
    // dataNames_ holds the names AppendDataText has accepted. A name not in it leaves the flag
    // false, so the check is repeated at the next row.
    if (!column.isName) column.isName = dataNames_.count(prefix) != 0;
    if (tab.empty()) continue;
    // A changed parent or last child means templates may have been added, so the part is looked up
    // again. The key is stored even if no part was found, which saves later rows the search; a
    // failed search returns before it is stored.
    if (!column.parent || column.parent.get() != currentParent.get() || column.last.get() != last.get()) {
      if ((status = FindTabIndexPart(prefix, &column.part)) < 0) return status;
      column.parent = currentParent;
      column.last = last;
    }
    if (column.part && (status = AddRowTest(column.part.get(), tab.c_str(), 0)) < 0) return status;
  }
  return S_OK;
}

HRESULT GVXSLTGenerator::MakeTextTemplate(IKcXmlNode* node, IKcXmlElement* cell, int valueIsMarkup) {
  if (!node || !cell) return E_POINTER;
  const std::wstring tag = NodeName(node);
  const bool textArea = tag == L"textarea";
  // A textarea is known by its name, any other element by its id or, lacking one, by its class.
  // idNamed remembers which attribute must take the row suffix later.
  std::wstring name = Attribute(cell, textArea ? L"name" : L"id");
  const bool idNamed = !textArea && !name.empty();
  if (!textArea && name.empty()) name = Attribute(cell, L"class");
  const bool inDetail = AttributeIs(cell, L"__kxband", L"detail");
  if (inDetail) RemoveAttribute(cell, L"__kxband");
  std::wstring prefix;
  int firstRows = 0;
  int rowControl = 0;
  if (!name.empty() && detailSeen && !trailerSeen && !settings_.isLabel) {
    rowControl = ParseRowSuffix(name, &prefix, &firstRows);
    // Outside a tree the control must also stand in a row of the detail. With detailFirstRow 3 and
    // rowsPerDetail 2, class rows 3 and 4 pass and 5 does not. A control turned down here is
    // treated as one without a row: it keeps its full name and builds a template.
    if (rowControl && !settings_.isTree &&
        (classRow < detailFirstRow || classRow >= detailFirstRow + settings_.rowsPerDetail))
      rowControl = 0;
  }
  if (!rowControl) firstRows = 0;
  const bool templateMode = !rowControl || firstRows;
  const std::wstring suffix = settings_.isTree && !inDetail ? std::wstring() : RowSuffix(classRow - detailFirstRow);
  const std::wstring dataName = !rowControl ? name : settings_.isTree ? GetShortName(prefix) : prefix;
  // A tree's rebuilt rows repeat one template: the id takes the row's number, a group
  // level's the number of its first row, as on the plain page.
  const std::wstring idSuffix = !settings_.isTree || inDetail || !idNamed || textArea ? suffix
                                : NodeName(currentData.get()) == L"detail"
                                    ? std::wstring(L"_{../@row}")
                                    : std::wstring(L"_{../descendant::detail[1]/@row}");
  // The gob mark is an attribute of the data element. A held entry has room only for a name and a
  // text, so such a value must go in as nodes.
  const bool gob = !textArea && settings_.pagingMethod == 2 && settings_.rowsPerDetail > 1;
  GVXmlRef<IKcXmlNode> first = FirstChild(node);
  bool held = false;
  // A plain text (or none) may be held as text with the row.
  if (!valueIsMarkup && !gob && (!first || NodeType(first.get()) == KC_XML_TEXT)) {
    // Without a child the value is empty, which still makes a data element. AppendDataText adds
    // nothing when it returns false, so the node path below can write the same value without a
    // duplicate.
    const std::wstring value = first ? NodeValue(first.get()) : std::wstring();
    held = AppendDataText(dataName, &value);
  }
  HRESULT status = S_OK;
  if (!held) {
    GVXmlRef<IKcXmlNode> data;
    if ((status = AppendData(dataName, nullptr, &data)) < 0) return status;
    if (first) {
      GVXmlRef<IKcXmlNode> content;
      // Markup is imported with all it contains, a plain text as the single node. Only the first
      // child is the value; for a plain text the children after it belong to the template and are
      // copied there.
      if ((status = Import(dataDoc_.get(), first.get(), valueIsMarkup ? 1 : 0, &content)) < 0) return status;
      if ((status = data->AppendChild(content.get(), nullptr)) < 0) return status;
    }
    if (gob && (status = SetAttribute(ElementOf(data.get()).get(), L"gob", L"text")) < 0) return status;
  }
  if (!templateMode) return S_OK;
  GVXmlRef<IKcXmlElement> templ;
  if ((status = Append(nullptr, L"xsl:template", &templ)) < 0) return status;
  // A tree's control outside the detail band has either no suffix or one read from ../ paths, so
  // its template has no use for the page row parameter.
  if (rowControl && (!settings_.isTree || inDetail) && (status = AddPageRowParam(templ.node())) < 0) return status;
  GVXmlRef<IKcXmlNode> copy;
  if ((status = Import(styleSheet_.get(), node, 0, &copy)) < 0) return status;
  GVXmlRef<IKcXmlElement> view = ElementOf(copy.get());
  if (rowControl) {
    if (textArea) {
      if ((status = SetAttribute(view.get(), L"name", prefix + suffix)) < 0) return status;
      // With an empty suffix the name set just before is the bare prefix, and the class is brought
      // in line with it.
      if (settings_.isTree && !inDetail && (status = SetAttribute(view.get(), L"class", prefix)) < 0) return status;
    } else if ((status = SetAttribute(view.get(), idNamed ? L"id" : L"class", prefix + suffix)) < 0) {
      return status;
    }
  }
  if ((status = EscapeBraces(copy.get(), 0)) < 0) return status;
  // The two suffixes differ only for a tree's control with an id outside the detail band. The id
  // was set to the bare prefix above and is replaced here by one with the row expression.
  if (rowControl && idSuffix != suffix && (status = SetAttribute(view.get(), L"id", prefix + idSuffix)) < 0)
    return status;
  if ((status = templ->AppendChild(copy.get(), nullptr)) < 0) return status;
  GVXmlRef<IKcXmlElement> value;
  if (valueIsMarkup) {
    // copy-of carries the elements of the value into the output, where value-of would give their
    // text alone.
    if ((status = Append(copy.get(), L"xsl:copy-of", &value, L"select", L"node()")) < 0) return status;
  } else {
    if ((status = Append(copy.get(), L"xsl:value-of", &value, L"select", L"text()")) < 0) return status;
    GVXmlRef<IKcXmlNode> child = FirstChild(node);
    // Starts at the second child, as the first is the value that value-of writes. A node without
    // children leaves the loop at once.
    for (child = child ? NextSibling(child.get()) : child; child; child = NextSibling(child.get())) {
      GVXmlRef<IKcXmlNode> other;
      if ((status = Import(styleSheet_.get(), child.get(), 1, &other)) < 0) return status;
      if ((status = copy->AppendChild(other.get(), nullptr)) < 0) return status;
    }
  }
  if ((status = SetAttribute(templ.get(), L"match", dataName)) < 0) return status;
  return currentParent->AppendChild(templ.node(), nullptr);
}

HRESULT GVXSLTGenerator::MakeNestedTemplate(IKcXmlNode* node, IKcXmlElement* root) {
  if (!node || !root) return E_POINTER;
  // The marks come off before the deep import below, so the nested page enters the data without
  // them.
  RemoveAttribute(root, L"__kxnested");
  RemoveAttribute(root, L"__kxband");
  GVXmlRef<IKcXmlNode> data, content;
  HRESULT status = AppendData(kNestedDataName, nullptr, &data);
  if (status < 0) return status;
  if ((status = Import(dataDoc_.get(), node, 1, &content)) < 0) return status;
  if ((status = data->AppendChild(content.get(), nullptr)) < 0) return status;
  // Every nested page shares one data name, so one template serves them all and later calls only
  // add data.
  if (nestedTemplateWritten) return S_OK;
  GVXmlRef<IKcXmlElement> templ, copy;
  if ((status = Append(nullptr, L"xsl:template", &templ, L"match", kNestedDataName)) < 0) return status;
  if ((status = Append(templ.node(), L"xsl:copy-of", &copy, L"select", L"node()")) < 0) return status;
  // It goes under the style sheet's root and not under currentParent. The flag is set only after
  // this succeeds, so a failed attempt does not count as written.
  if ((status = styleRoot_.node()->AppendChild(templ.node(), nullptr)) < 0) return status;
  nestedTemplateWritten = 1;
  return S_OK;
}
