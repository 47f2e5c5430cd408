// The XSLT generator's templates for anchors, the foreground layer, and a tree report's
// group icons, images, field sets, row scripts and buttons.
#include <wchar.h>

#include <algorithm>
#include <cwctype>

#include "xhtml/xslt_generator.h"

using namespace gvxslt;

// Builds one template for a cell of links: the varying value of a named anchor goes to the data
// through AppendData, the fixed parts stay as literal elements, and the template matches the data
// element by the anchor's name. With bare set, node is itself the link and stands directly in the
// template; otherwise a shallow copy of node wraps its children.
HRESULT GVXSLTGenerator::MakeAnchorTemplate(IKcXmlNode* node, bool bare) {
  if (!node) return E_POINTER;
  GVXmlRef<IKcXmlElement> templ;
  // The template stays detached until the last line, so a failed step or a cell without a named
  // anchor leaves nothing of it in the style sheet.
  HRESULT status = Append(nullptr, L"xsl:template", &templ);
  if (status < 0) return status;
  GVXmlRef<IKcXmlNode> cell;
  if (bare) {
    // Reset takes over a reference rather than adding one, so the template's is added by hand;
    // cell and templ then each release their own.
    templ.node()->AddRef();
    cell.Reset(templ.node());
  } else {
    if ((status = Import(styleSheet_.get(), node, 0, &cell)) < 0) return status;
    // In a literal element XSLT reads braces in attribute values as expressions, so those of the
    // page's own text must be escaped before the copy is used.
    if ((status = EscapeBraces(cell.get(), 0)) < 0) return status;
    if ((status = templ->AppendChild(cell.get(), nullptr)) < 0) return status;
  }
  const auto add = [&](IKcXmlNode* child) -> HRESULT {
    GVXmlRef<IKcXmlElement> anchor = ElementOf(child);
    GVXmlRef<IKcXmlNode> copy;
    HRESULT status = S_OK;
    // Whatever is not a link, an anchor without href included, is copied whole and reads the same
    // in each row; it gives no data and no match.
    if (!anchor || !HasAttribute(anchor.get(), L"href")) {
      if ((status = Import(styleSheet_.get(), child, 1, &copy)) < 0) return status;
      return cell->AppendChild(copy.get(), nullptr);
    }
    // A linked picture's anchor keeps its image: each row has its template.
    const bool picture = HoldsPicture(child);
    // A text or markup link is copied without its children, since its content comes back from the
    // data below; only a picture is copied with them.
    if ((status = Import(styleSheet_.get(), child, picture ? 1 : 0, &copy)) < 0) return status;
    const std::wstring href = Attribute(anchor.get(), L"href");
    const std::wstring name = Attribute(anchor.get(), L"name");
    // A value that is markup goes into the data as its nodes and is copied into the anchor.
    const bool markup = !AttributeIs(anchor.get(), L"valueishtml", L"");
    // Stays empty for markup and for pictures, which also keeps the href search below from
    // running, so their href remains literal.
    std::wstring text;
    if (GVXmlRef<IKcXmlNode> first = FirstChild(child); first && !markup && !picture) text = NodeValue(first.get());
    size_t at = std::wstring::npos;
    if (!name.empty()) {
      GVXmlRef<IKcXmlNode> data;
      // A failure here is not returned: this anchor then sets no match, and the template is
      // dropped at the end unless another anchor set one.
      if (AppendData(name, markup ? nullptr : &text, &data) >= 0) {
        for (GVXmlRef<IKcXmlNode> part = markup ? FirstChild(child) : GVXmlRef<IKcXmlNode>(); part;
             part = NextSibling(part.get())) {
          GVXmlRef<IKcXmlNode> content;
          if ((status = Import(dataDoc_.get(), part.get(), 1, &content)) < 0) return status;
          if ((status = data->AppendChild(content.get(), nullptr)) < 0) return status;
        }
        // Several named anchors in one cell share this template, and the last one's name is the
        // match.
        if ((status = SetAttribute(templ.get(), L"match", name)) < 0) return status;
      }
      // Finds where the link repeats its own text as a parameter. With href "page?id=42&m=1" and
      // text "42", "=42" is found at 7, and that part can then be filled from each row's data.
      if (!text.empty()) at = href.find(L"=" + text);
    }
    GVXmlRef<IKcXmlElement> view = ElementOf(copy.get());
    if (markup) RemoveAttribute(view.get(), L"valueishtml");
    // The literal href gives way to the xsl:attribute made below; without a match it stays, the
    // same for each row.
    if (at != std::wstring::npos) RemoveAttribute(view.get(), L"href");
    if ((status = EscapeBraces(copy.get(), 0)) < 0) return status;
    if ((status = cell->AppendChild(copy.get(), nullptr)) < 0) return status;
    if (at != std::wstring::npos) {
      // The attribute must come before the anchor's content: XSLT does not allow an attribute to
      // be added to an element that already has children.
      GVXmlRef<IKcXmlElement> attribute, value;
      if ((status = Append(copy.get(), L"xsl:attribute", &attribute, L"name", L"href")) < 0) return status;
      if ((status = AppendText(attribute.node(), href.substr(0, at + 1).c_str())) < 0) return status;
      if ((status = Append(attribute.node(), L"xsl:value-of", &value, L"select", L"text()")) < 0) return status;
      // Skips the equals sign and the text. In the example above the lead is "page?id=", rest is 7
      // + 1 + 2 = 10, and "&m=1" follows the row's value. An href that ends with the text adds
      // nothing here.
      const size_t rest = at + 1 + text.size();
      if (rest < href.size() && (status = AppendText(attribute.node(), href.substr(rest).c_str())) < 0) return status;
    }
    GVXmlRef<IKcXmlElement> value;
    // Markup was stored as nodes and needs copy-of, as value-of would flatten it to its text. A
    // picture already has its content.
    if (!picture)
      status = Append(copy.get(), markup ? L"xsl:copy-of" : L"xsl:value-of", &value, L"select",
                      markup ? L"node()" : L"text()");
    return status;
  };
  if (bare) status = add(node);
  for (GVXmlRef<IKcXmlNode> child = bare ? GVXmlRef<IKcXmlNode>() : FirstChild(node); child && status >= 0;
       child = NextSibling(child.get()))
    status = add(child.get());
  if (status < 0) return status;
  // Without a named anchor no data element reaches the template, and a template with
  // neither "match" nor "name" is refused by XSLT processors.
  if (Attribute(templ.get(), L"match").empty()) return S_OK;
  return currentParent->AppendChild(templ.node(), nullptr);
}

// Merges node into the root of the foreground document: its attributes are set on that root and
// its children appended as copies. Over several calls the children add up, while an attribute of
// the same name takes the latest value. Nothing is removed from node.
HRESULT GVXSLTGenerator::MoveForegroundToDiv(IKcXmlNode* node) {
  if (!node || !foregroundDoc_ || !foregroundRoot_) return E_POINTER;
  // This copy serves the attributes only: row offsets are resolved on it, so the page's node keeps
  // its own values.
  GVXmlRef<IKcXmlNode> copy;
  HRESULT status = Import(foregroundDoc_.get(), node, 1, &copy);
  if (status < 0) return status;
  if ((status = ResolveRowOffsets(copy.get())) < 0) return status;
  int count = 0;
  copy->GetAttributeCount(&count);
  for (int i = 0; i < count; ++i) {
    GVXmlRef<IKcXmlNode> attribute;
    if ((status = copy->GetAttributeItem(i, attribute.out())) < 0) return status;
    if ((status = SetAttribute(foregroundRoot_.get(), NodeName(attribute.get()).c_str(), NodeValue(attribute.get()))) <
        0)
      return status;
  }
  // The children are taken from the original node, not from the copy above, so each is resolved
  // once, by itself. Text and other nodes that are not elements are carried over as they are.
  for (GVXmlRef<IKcXmlNode> child = FirstChild(node); child; child = NextSibling(child.get())) {
    GVXmlRef<IKcXmlNode> moved;
    if ((status = Import(foregroundDoc_.get(), child.get(), 1, &moved)) < 0) return status;
    if (NodeType(moved.get()) == KC_XML_ELEMENT && (status = ResolveRowOffsets(moved.get())) < 0) return status;
    if ((status = foregroundRoot_->AppendChild(moved.get(), nullptr)) < 0) return status;
  }
  return S_OK;
}

// Makes an icon's template the first time its name is seen, and writes the call to it at the
// current place. The name is built from the id, so icons of the same kind and level share one. An
// id that is empty or has no row suffix is refused with E_FAIL.
HRESULT GVXSLTGenerator::MakeTreeIconTemplate(IKcXmlNode* node, IKcXmlElement* element) {
  if (!node || !element) return E_POINTER;
  const std::wstring id = Attribute(element, L"id");
  if (id.empty()) return E_FAIL;
  std::wstring prefix;
  int firstRows = 0;
  if (!ParseRowSuffix(id, &prefix, &firstRows)) return E_FAIL;
  // Reads the id backwards. The prefix "g_minus2" gives level "2", the letters before it back to
  // the underscore are "minus", their first four are the kind "minu", and the name becomes
  // "minu2". Kinds are therefore compared by four letters below.
  size_t end = prefix.size();
  while (end > 0 && iswdigit(prefix[end - 1])) --end;
  const std::wstring level = prefix.substr(end);
  size_t start = end;
  while (start > 0 && iswalpha(prefix[start - 1])) --start;
  const std::wstring kind = prefix.substr(start, std::min<size_t>(4, end - start));
  const std::wstring name = kind + level;
  HRESULT status = S_OK;
  // Each level's icon is one named template, which every group row of the level calls.
  const bool made = iconTemplates.count(name) != 0;
  // A group's node pictures are called like its expand icons.
  const bool group = kind == L"plus" || kind == L"minu" || kind == L"clps" || kind == L"expd";
  // Other icons are made only while lastRow equals firstRow. When that does not hold the name is
  // not recorded, so a later call can still make it.
  if (!made && (!group ? lastRow == firstRow : true)) {
    iconTemplates.insert(name);
    // The template that holds the current one, and the one before it.
    GVXmlRef<IKcXmlNode> holder = currentParent;
    while (holder && NodeName(holder.get()) != L"xsl:template") holder = Parent(holder.get());
    if (!holder) return E_FAIL;
    GVXmlRef<IKcXmlNode> place;
    if (group) {
      place = holder;
    } else {
      // An icon that is not a group's gets no template of its own: it is added to the one standing
      // just before the holder. Without such a sibling templ stays null and no icon is added.
      holder->GetPreviousSibling(place.out());
      if (kind == L"clps" && place) {
        GVXmlRef<IKcXmlNode> before;
        place->GetPreviousSibling(before.out());
        place = before;
      }
    }
    GVXmlRef<IKcXmlElement> templ;
    if (group) {
      if ((status = Append(nullptr, L"xsl:template", &templ, L"name", name.c_str())) < 0) return status;
      // Put beside the holder at the top level, since XSLT allows templates only as children of
      // the style sheet's root.
      if ((status = styleRoot_->InsertBefore(templ.node(), place.get(), nullptr)) < 0) return status;
    } else if (place) {
      templ = ElementOf(place.get());
    }
    if (templ) {
      GVXmlRef<IKcXmlNode> copy;
      if ((status = Import(styleSheet_.get(), node, 0, &copy)) < 0) return status;
      if ((status = EscapeBraces(copy.get(), 0)) < 0) return status;
      // A group row's icons take the number of the group's first row, as on the page.
      if ((status = SetAttribute(ElementOf(copy.get()).get(), L"id",
                                 prefix + (group ? L"_{descendant::detail[1]/@row}" : L"_{@row}"))) < 0)
        return status;
      if ((status = templ->AppendChild(copy.get(), nullptr)) < 0) return status;
    }
  }
  // A group's node picture may differ from group to group: the group's first row chooses it.
  // Its class says whether the group's state shows it.
  if (kind == L"clps" || kind == L"expd")
    for (const wchar_t* attribute : {L"src", L"class"})
      if ((status = AddGroupPictureChoice(name, id, attribute, Attribute(element, attribute))) < 0) return status;
  // Kept apart from iconTemplates: a template is made once, but the call is written whenever the
  // name is not in iconCalls, even if the template was made earlier.
  if (!iconCalls.count(name)) {
    GVXmlRef<IKcXmlElement> call;
    if ((status = Append(currentParent.get(), L"xsl:call-template", &call, L"name", name.c_str())) < 0) return status;
    iconCalls.insert(name);
    iconCallWritten = 1;
  }
  return S_OK;
}

// Turns one attribute of a group's picture into an xsl:choose with a branch for each call, tested
// on the number of the group's first row. It relies on MakeTreeIconTemplate having put the named
// template under styleRoot_ first; if that template or its img is not found, it returns S_OK and
// changes nothing.
HRESULT GVXSLTGenerator::AddGroupPictureChoice(const std::wstring& name, const std::wstring& id,
                                               const wchar_t* attributeName, const std::wstring& source) {
  std::wstring prefix, suffix;
  if (source.empty() || !SplitRowSuffix(id, &prefix, &suffix)) return S_OK;
  GVXmlRef<IKcXmlNode> templ;
  for (GVXmlRef<IKcXmlNode> child = FirstChild(styleRoot_.node()); child && !templ; child = NextSibling(child.get()))
    if (NodeName(child.get()) == L"xsl:template" && AttributeIs(ElementOf(child.get()).get(), L"name", name))
      templ = child;
  GVXmlRef<IKcXmlNode> image = templ ? FirstChild(templ.get()) : GVXmlRef<IKcXmlNode>();
  if (!image || NodeName(image.get()) != L"img") return S_OK;
  HRESULT status = S_OK;
  // The choose of an earlier group is found by the attribute's name, so src and class each keep
  // their own.
  GVXmlRef<IKcXmlNode> choose;
  for (GVXmlRef<IKcXmlNode> child = FirstChild(image.get()); child && !choose; child = NextSibling(child.get()))
    if (NodeName(child.get()) == L"xsl:attribute" && AttributeIs(ElementOf(child.get()).get(), L"name", attributeName))
      choose = FirstChild(child.get());
  if (!choose) {
    // The first group's stands for a group the style sheet has not seen.
    RemoveAttribute(ElementOf(image.get()).get(), attributeName);
    GVXmlRef<IKcXmlElement> attribute, made, otherwise;
    // The img was copied without children, so the xsl:attribute elements are its only content and
    // come before anything else, as XSLT requires.
    if ((status = Append(image.get(), L"xsl:attribute", &attribute, L"name", attributeName)) < 0) return status;
    if ((status = Append(attribute.node(), L"xsl:choose", &made)) < 0) return status;
    if ((status = Append(made.node(), L"xsl:otherwise", &otherwise)) < 0) return status;
    if ((status = AppendText(otherwise.node(), source.c_str())) < 0) return status;
    // The reference made holds is released at the end of this block, so choose needs one of its
    // own, added on the next line.
    choose = GVXmlRef<IKcXmlNode>(made.node());
    made->AddRef();
  }
  GVXmlRef<IKcXmlElement> when;
  // With the id's row suffix 4 the test reads "descendant::detail[1]/@row=4": true for the group
  // whose first detail row is 4.
  const std::wstring test = L"descendant::detail[1]/@row=" + suffix;
  if ((status = Append(nullptr, L"xsl:when", &when, L"test", test.c_str())) < 0) return status;
  if ((status = AppendText(when.node(), source.c_str())) < 0) return status;
  GVXmlRef<IKcXmlNode> last;
  // The last child is the xsl:otherwise, which XSLT wants after every xsl:when, so new branches go
  // in before it, in the order of the calls.
  choose->GetLastChild(last.out());
  return choose->InsertBefore(when.node(), last.get(), nullptr);
}

// Copies a tree image, without children, into the current template, with the row number cut from
// its class. Only the first rows' images are copied; for a later row it returns S_OK and leaves
// appended untouched, so a caller must not take success as a sign that there is a copy.
HRESULT GVXSLTGenerator::CopyTreeImage(IKcXmlNode* node, IKcXmlElement* element, GVXmlRef<IKcXmlNode>* appended) {
  if (!node || !element) return E_POINTER;
  std::wstring prefix;
  int firstRows = 0;
  if (!ParseRowSuffix(Attribute(element, L"class"), &prefix, &firstRows)) return E_FAIL;
  if (!firstRows) return S_OK;
  knownClasses.insert(prefix);
  GVXmlRef<IKcXmlNode> copy;
  HRESULT status = Import(styleSheet_.get(), node, 0, &copy);
  if (status < 0) return status;
  // A row's node picture keeps the first row's class, whose rule the page has, and takes
  // the row's number in its id.
  const std::wstring lead = settings_.objectName + L"_";
  // The test for the lead comes first for a reason: compare throws when its start lies past the
  // end of the string, and a prefix that begins with the lead is long enough. Text after the
  // icon's name, such as a level number, is allowed.
  const bool nodePicture = prefix.rfind(lead, 0) == 0 && (prefix.compare(lead.size(), 9, L"clpsdicon") == 0 ||
                                                          prefix.compare(lead.size(), 8, L"expdicon") == 0);
  if (nodePicture) status = SetAttribute(ElementOf(copy.get()).get(), L"id", prefix + L"_{@row}");
  else status = SetAttribute(ElementOf(copy.get()).get(), L"class", prefix);
  if (status < 0) return status;
  if ((status = EscapeBraces(copy.get(), 0)) < 0) return status;
  if ((status = currentParent->AppendChild(copy.get(), nullptr)) < 0) return status;
  if (appended) *appended = copy;
  return S_OK;
}

// Copies a field set with all its content into the current template, its class and that of its
// first child cut down to the part before the row number. It also changes the page: the first
// child is taken out of node.
HRESULT GVXSLTGenerator::CopyTreeFieldset(IKcXmlNode* node, IKcXmlElement* element) {
  if (!node || !element) return E_POINTER;
  std::wstring prefix;
  int firstRows = 0;
  if (!ParseRowSuffix(Attribute(element, L"class"), &prefix, &firstRows)) return E_FAIL;
  // A later row leaves here before the page is touched, so its field set keeps its first child.
  if (!firstRows) return S_OK;
  knownClasses.insert(prefix);
  GVXmlRef<IKcXmlNode> copy;
  // The deep copy must be made before the page's first child is removed below, or the copy would
  // lack it.
  HRESULT status = Import(styleSheet_.get(), node, 1, &copy);
  if (status < 0) return status;
  GVXmlRef<IKcXmlElement> view = ElementOf(copy.get());
  if ((status = SetAttribute(view.get(), L"class", prefix)) < 0) return status;
  if (GVXmlRef<IKcXmlNode> first = FirstChild(copy.get())) {
    // The page's own first child is not walked again.
    if (GVXmlRef<IKcXmlNode> own = FirstChild(node)) node->RemoveChild(own.get(), nullptr);
    std::wstring childPrefix;
    GVXmlRef<IKcXmlElement> child = ElementOf(first.get());
    if (child && SplitRowSuffix(Attribute(child.get(), L"class"), &childPrefix, nullptr) &&
        (status = SetAttribute(child.get(), L"class", childPrefix)) < 0)
      return status;
  }
  if ((status = EscapeBraces(copy.get(), 0)) < 0) return status;
  return currentParent->AppendChild(copy.get(), nullptr);
}

// Adds a row's script to the end of the detail template, under a test that lets it through for
// that row alone. An element not marked as detail band is refused; when there is no detail
// template, or it is empty, the script is left out and S_OK returned.
HRESULT GVXSLTGenerator::AddDetailScript(IKcXmlNode* node, IKcXmlElement* element) {
  if (!node || !element) return E_POINTER;
  if (!AttributeIs(element, L"__kxband", L"detail")) return E_FAIL;
  // The search is made with the style sheet's root as current parent. The saved one is put back
  // before the status is looked at, so that a failed search does not leave the generator writing
  // at the root.
  GVXmlRef<IKcXmlNode> saved = currentParent;
  currentParent = GVXmlRef<IKcXmlNode>(styleRoot_.node());
  styleRoot_->AddRef();
  GVXmlRef<IKcXmlElement> detail;
  HRESULT status = FindTemplate(L"detail", &detail);
  currentParent = saved;
  if (status < 0 || !detail) return status < 0 ? status : S_OK;
  // The script goes inside the template's last child, not beside it, so that child must already be
  // in place.
  GVXmlRef<IKcXmlNode> last;
  detail->GetLastChild(last.out());
  if (!last) return S_OK;
  GVXmlRef<IKcXmlElement> test;
  // For rowText "3" this gives "$pagerow=3"; the variable must be in scope in the detail template.
  const std::wstring condition = L"$pagerow=" + rowText;
  if ((status = Append(last.get(), L"xsl:if", &test, L"test", condition.c_str())) < 0) return status;
  GVXmlRef<IKcXmlNode> copy;
  if ((status = Import(styleSheet_.get(), node, 1, &copy)) < 0) return status;
  RemoveAttribute(ElementOf(copy.get()).get(), L"__kxband");
  if ((status = EscapeBraces(copy.get(), 1)) < 0) return status;
  return test->AppendChild(copy.get(), nullptr);
}

// Makes one template for a button's rows and adds a data element for each named button. The row
// number is taken from the id, or from the class when there is no id, and is written back through
// $pagerow.
HRESULT GVXSLTGenerator::MakeButtonTemplate(IKcXmlNode* node, IKcXmlElement* element) {
  if (!node || !element) return E_POINTER;
  if (!AttributeIs(element, L"__kxband", L"detail")) return E_FAIL;
  // Taken from the page's own element, so the copy made below lacks it too. A second call with the
  // same element would therefore fail the test above.
  RemoveAttribute(element, L"__kxband");
  std::wstring source = Attribute(element, L"id");
  const bool byId = !source.empty();
  if (!byId) source = Attribute(element, L"class");
  const std::wstring name = Attribute(element, L"name");
  std::wstring prefix;
  int firstRows = 0;
  const int split = ParseRowSuffix(source, &prefix, &firstRows);
  HRESULT status = S_OK;
  // A button without a row suffix or in the first rows gets its template straight away. One in a
  // later row gets it only if no template for its prefix is found, as when the first rows did not
  // have the button.
  bool make = !split || firstRows;
  if (!make) {
    GVXmlRef<IKcXmlNode> saved = currentParent;
    currentParent = GVXmlRef<IKcXmlNode>(styleRoot_.node());
    styleRoot_->AddRef();
    GVXmlRef<IKcXmlElement> found;
    status = FindTemplate(prefix.c_str(), &found);
    currentParent = saved;
    if (status < 0) return status;
    make = !found;
  }
  if (make) {
    GVXmlRef<IKcXmlElement> templ;
    if ((status = Append(nullptr, L"xsl:template", &templ)) < 0) return status;
    GVXmlRef<IKcXmlNode> copy;
    if ((status = Import(styleSheet_.get(), node, 0, &copy)) < 0) return status;
    GVXmlRef<IKcXmlElement> view = ElementOf(copy.get());
    if (split) {
      // The parameter is added before the copy because XSLT wants xsl:param ahead of all other
      // content of a template.
      if ((status = AddPageRowParam(templ.node())) < 0) return status;
      if ((status = SetAttribute(view.get(), byId ? L"id" : L"class", prefix + L"_{$pagerow}")) < 0) return status;
      if (!name.empty() && (status = SetAttribute(view.get(), L"name", prefix + L"_{$pagerow}")) < 0) return status;
    }
    if ((status = EscapeBraces(copy.get(), 0)) < 0) return status;
    if ((status = templ->AppendChild(copy.get(), nullptr)) < 0) return status;
    // The match has to be the same string as the data element's name below, or the button would
    // not be written. For "cmd_12" both are "cmd".
    if ((status = SetAttribute(templ.get(), L"match", split ? prefix : name)) < 0) return status;
    if ((status = currentParent->AppendChild(templ.node(), nullptr)) < 0) return status;
  }
  if (!name.empty()) {
    GVXmlRef<IKcXmlNode> data;
    // Done for each named button, also when its template was already there: the template is
    // shared, but each row needs its own element in the data.
    if ((status = AppendData(split ? prefix : name, nullptr, &data)) < 0) return status;
  }
  return S_OK;
}
