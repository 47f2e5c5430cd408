// The XSLT generator's page walk: every element of the page document goes into the style
// sheet (band templates, the root template, copies of fixed content), the data document
// (one element per band row, the controls' values) or the foreground document.
#include <wchar.h>

#include <cwctype>

#include "xhtml/xslt_generator.h"

using namespace gvxslt;

namespace {

// What an element is taken for. WalkElement settles the kind first and acts on it afterwards:
// Foreground, Plain and Button leave an open template open, while the other kinds close it before
// their own handling starts.
enum class Kind {
  Plain,
  Text,
  Checkbox,
  Radio,
  Select,
  Edit,
  Anchor,
  LinkedPicture,
  RowScript,
  Container,
  Foreground,
  Button
};

// Reading stops at the first character that is not a digit, and text without a leading number
// gives 0, so a caller that must tell "no number" from row 0 has to test the text first.
int32_t Decimal(const std::wstring& text) { return static_cast<int32_t>(wcstol(text.c_str(), nullptr, 10)); }

bool Contains(const std::wstring& text, const wchar_t* part) { return text.find(part) != std::wstring::npos; }

// The group level after `word` in an id, up to the next "_".
int32_t LevelAfter(const std::wstring& id, const wchar_t* word) {
  // With the word "groupheader", the id "r_groupheader2_5" gives 2. Without a later "_" the rest
  // of the id is read. A word with no digits after it gives 0, which differs from the -1 for an id
  // that lacks the word.
  const size_t at = id.find(word);
  if (at == std::wstring::npos) return -1;
  const size_t start = at + wcslen(word);
  return Decimal(id.substr(start, id.find(L'_', start) - start));
}

}  // namespace

// Sends a node to its handling by type and calls itself, through WalkElement and WalkChildren, for
// what lies inside. Once status_ holds a failure, each further call returns that failure and
// writes nothing.
HRESULT GVXSLTGenerator::GenerateNode(IKcXmlNode* node) {
  if (!node) return E_FAIL;
  if (status_ < 0) return status_;
  const int type = NodeType(node);
  HRESULT status = S_OK;
  if (type == KC_XML_DOCUMENT) {
    for (GVXmlRef<IKcXmlNode> child = FirstChild(node); child; child = NextSibling(child.get()))
      if ((status = GenerateNode(child.get())) < 0) return status;
    return S_OK;
  }
  if (type == KC_XML_ELEMENT) {
    status = WalkElement(node, ElementOf(node).get());
    // A failure passes up through every enclosing element, so the general message is reported only
    // while no message is set. One left by an inner step is kept.
    if (status < 0 && lastMessage_ == 0) ReportXmlError(GV_XHTML_MSG_ELEMENT);
    return status;
  }
  // Text between the templates has no place in the style sheet.
  if (!currentParent || currentParent.get() == styleRoot_.node()) return S_OK;
  GVXmlRef<IKcXmlNode> copy;
  if ((status = Import(styleSheet_.get(), node, 0, &copy)) < 0) return status;
  return currentParent->AppendChild(copy.get(), nullptr);
}

// Works in two steps: the element's name, attributes and first children give its kind, then the
// kind picks the method that writes it. Held edits and nested templates are taken out beforehand,
// so they bypass the kinds entirely.
HRESULT GVXSLTGenerator::WalkElement(IKcXmlNode* node, IKcXmlElement* element) {
  if (!element) return E_FAIL;
  const std::wstring name = NodeName(node);
  Kind kind = Kind::Plain;
  int markup = 0;
  if (settings_.heldEdits && name == GV_XSLT_HELD_EDITS) return MakeHeldEdits(element);
  if (!AttributeIs(element, L"__kxnested", L"")) {
    HRESULT status = CloseTemplate();
    return status < 0 ? status : MakeNestedTemplate(node, element);
  }
  if (name == L"div" || name == L"span" || name == L"textarea") {
    if (AttributeIs(element, L"id", foregroundId_)) {
      kind = Kind::Foreground;
    } else if (!AttributeIs(element, L"valueishtml", L"")) {
      RemoveAttribute(element, L"valueishtml");
      kind = Kind::Text;
      markup = 1;
    } else {
      // Leading text is looked past. A region holding only text is Text, while text followed by a
      // checkbox input is judged by the input and becomes Checkbox. If the node after the text is
      // not an element, the region stays Plain.
      GVXmlRef<IKcXmlNode> first = FirstChild(node);
      if (first && NodeType(first.get()) == KC_XML_TEXT) {
        GVXmlRef<IKcXmlNode> next = NextSibling(first.get());
        if (!next) kind = Kind::Text;
        first = next;
      }
      if (kind == Kind::Plain && !first) {
        // An empty region still needs a template of its own when its click handler refers to the
        // row, or when it is a textarea, whose value may be empty in this row only.
        if (Contains(Attribute(element, L"onclick"), L"{../@row") || name == L"textarea") kind = Kind::Text;
      } else if (kind == Kind::Plain && NodeType(first.get()) == KC_XML_ELEMENT) {
        GVXmlRef<IKcXmlElement> child = ElementOf(first.get());
        const std::wstring type = Attribute(child.get(), L"type");
        if (type == L"checkbox") kind = Kind::Checkbox;
        else if (type == L"radio") kind = Kind::Radio;
        else if (type == L"text/javascript") kind = settings_.scriptRows ? Kind::RowScript : Kind::Container;
        else if (!type.empty()) kind = Kind::Container;
        // A cell holding its control's anchor; a region's first control may be a linked
        // picture's anchor, which is one of its controls.
        else if (NodeName(first.get()) == L"a" &&
                 (AttributeIs(child.get(), L"name", Attribute(element, L"id") + L"_a") || !HoldsPicture(first.get())))
          kind = Kind::Anchor;
        else kind = Kind::Container;
      }
    }
  } else if (name == L"input") {
    const std::wstring type = Attribute(element, L"type");
    // An input of another type, such as a hidden one or a checkbox met outside its cell, stays
    // Plain and is copied as fixed content.
    if (type == L"text" || type == L"password") kind = Kind::Edit;
    else if (type == L"button") kind = Kind::Button;
  } else if (name == L"select") {
    kind = Kind::Select;
  } else if (name == L"a" && HasAttribute(element, L"href") && HoldsPicture(node)) {
    kind = Kind::LinkedPicture;
  }
  HRESULT status = S_OK;
  switch (kind) {
    case Kind::Foreground:
      return MoveForegroundToDiv(node);
    case Kind::Plain:
    case Kind::Button:
      // With a template open, fixed content belongs at the current place in it. With none open,
      // the walk stands at the style sheet's root, and the element must be fitted into a template
      // written earlier.
      if (templateOpen) {
        const bool resolve =
            name == L"div" && !FirstChild(node) && !Contains(Attribute(element, L"onclick"), L"{../@row");
        return CopyPlain(node, element, resolve ? 1 : 0);
      }
      return AttachToRowTemplate(node, element, 0);
    default:
      break;
  }
  // The remaining kinds work from the style sheet's root. That holds for RowScript too:
  // AttachToRowTemplate looks for its target among currentParent's children, which are templates
  // only at the root.
  if ((status = CloseTemplate()) < 0) return status;
  switch (kind) {
    case Kind::Checkbox:
      return MakeCheckboxTemplate(node, element);
    case Kind::Radio:
      return MakeRadioTemplate(node, element);
    case Kind::Select:
      return MakeSelectTemplate(node, element);
    case Kind::Edit:
      return MakeEditTemplate(node, element);
    case Kind::Text:
      return MakeTextTemplate(node, element, markup);
    case Kind::Anchor:
      return MakeAnchorTemplate(node);
    case Kind::LinkedPicture:
      return MakeAnchorTemplate(node, true);
    case Kind::RowScript:
      return AttachToRowTemplate(node, element, 1);
    default:
      return OpenContainer(node, element);
  }
}

HRESULT GVXSLTGenerator::WalkChildren(IKcXmlNode* node) {
  HRESULT status = S_OK;
  for (GVXmlRef<IKcXmlNode> child = FirstChild(node); child; child = NextSibling(child.get()))
    if ((status = GenerateNode(child.get())) < 0) return status;
  return S_OK;
}

// Ends the open template by writing the xsl:apply-templates calls that bring in its controls and
// inner regions, then returns the walk to the style sheet's root. The pending flags set by
// OpenContainer choose the selects and are cleared here. With no template open it does nothing, so
// callers need not check.
HRESULT GVXSLTGenerator::CloseTemplate() {
  if (!templateOpen) return S_OK;
  GVXmlRef<IKcXmlElement> apply;
  // currentParent is the innermost element copied so far, so the controls come out where the first
  // of them stood in the region. A region that ended without one has left currentParent on the
  // xsl:template itself.
  HRESULT status = Append(currentParent.get(), L"xsl:apply-templates", &apply);
  if (status < 0) return status;
  const bool clientSide = settings_.pagingMethod == 2;
  // The root template of a plain report calls its bands and its detail rows separately, because
  // the rows need a range and a sort. This first call therefore leaves the rows out.
  if (rowsPending && !settings_.isTree) {
    status = SetAttribute(apply.get(), L"select", clientSide ? L"band_header" : L"*[not(self::detail)]");
  } else if (treeGroupHeader) {
    status = SetAttribute(apply.get(), L"select", L"*[not(starts-with(name(),'band') or self::detail)]");
    // The group's inner levels and its rows follow its own region, as on the page.
    GVXmlRef<IKcXmlNode> templ = currentParent;
    while (status >= 0 && templ && NodeName(templ.get()) != L"xsl:template") templ = Parent(templ.get());
    GVXmlRef<IKcXmlElement> inner;
    if (status >= 0 && templ)
      status = Append(templ.get(), L"xsl:apply-templates", &inner, L"select",
                      L"*[starts-with(name(),'band') or self::detail]");
  } else if (!settings_.isStyle9) {
    // A tree's root template keeps the bare call, which applies to every child in document order,
    // and skips the row calls below.
    rowsPending = 0;
  }
  if (status < 0) return status;
  if (rowsPending) {
    if (settings_.isStyle9) {
      if (settings_.deferredFragment) {
        GVXmlRef<IKcXmlNode> copy;
        if ((status = Import(styleSheet_.get(), settings_.deferredFragment, 1, &copy)) < 0) return status;
        if ((status = currentParent->AppendChild(copy.get(), nullptr)) < 0) return status;
      }
    } else {
      std::wstring select = L"detail";
      if (clientSide) {
        // Rows are numbered from zero and both bounds are inclusive. With a first row of 20, a
        // page size of 10 and 2 rows per detail, last is 10 * 2 + 20 - 1 = 39. A page size below 1
        // runs to the report's last row.
        const int32_t first = settings_.firstRowOnPage;
        const int32_t last =
            settings_.pageSize >= 1 ? settings_.pageSize * settings_.rowsPerDetail + first - 1 : settings_.rowCount - 1;
        select = L"*[not(self::band_header or self::band_footer)][@row >= " + std::to_wstring(first) +
                 L" and @row <= " + std::to_wstring(last) + L"]";
      }
      GVXmlRef<IKcXmlElement> rows, sort, footer;
      if ((status = Append(currentParent.get(), L"xsl:apply-templates", &rows, L"select", select.c_str())) < 0)
        return status;
      // Without the number type set below, XSLT compares sort keys as text and would put row 10
      // before row 2.
      if ((status = Append(rows.node(), L"xsl:sort", &sort, L"select", L"@row")) < 0) return status;
      if ((status = SetAttribute(sort.get(), L"data-type", L"number")) < 0) return status;
      if (clientSide &&
          (status = Append(currentParent.get(), L"xsl:apply-templates", &footer, L"select", L"band_footer")) < 0)
        return status;
    }
    rowsPending = 0;
  } else if (treeGroupHeader) {
    treeGroupHeader = 0;
    iconCallWritten = 0;
    iconCalls.clear();
  } else if (detailPending) {
    // An XSLT variable is visible only inside its own template, so the detail template hands its
    // page row on to the control templates as a parameter.
    if ((status = AddWithParam(apply.node(), L"pagerow", L"$pagerow")) < 0) return status;
    detailPending = 0;
  }
  currentParent = GVXmlRef<IKcXmlNode>(styleRoot_.node());
  // The GVXmlRef made from a raw pointer takes over a reference instead of adding one, so it is
  // counted here by hand. Otherwise currentParent and styleRoot_ would both release the same
  // reference.
  styleRoot_->AddRef();
  templateOpen = 0;
  return S_OK;
}

// Moves currentData to its parent element. From the data's root element it stays put, because the
// parent there is the document, so surplus steps in a plain report end at the root.
HRESULT GVXSLTGenerator::StepDataUp() {
  GVXmlRef<IKcXmlNode> parent = Parent(currentData.get());
  if (parent && NodeType(parent.get()) == KC_XML_ELEMENT) currentData = parent;
  return S_OK;
}

// Starts a region: finds the place of its data from the group levels, names its template and data
// element, opens both, then copies the region and walks its children. The first region gets the
// root template and opens no data element. WalkElement has already closed the previous template.
HRESULT GVXSLTGenerator::OpenContainer(IKcXmlNode* node, IKcXmlElement* element) {
  // The region's template, made when it is wanted: a detail row after the page's first
  // rows has none.
  GVXmlRef<IKcXmlElement> templ;
  const auto made = [&]() -> HRESULT { return templ ? S_OK : Append(nullptr, L"xsl:template", &templ); };
  // A detail row held as text ends where the next region starts.
  HRESULT status = CloseDataText();
  if (status < 0) return status;
  std::wstring dataName;
  bool dropTemplate = false, hadRow = false;
  const std::wstring id = Attribute(element, L"id");
  if (!rootTemplateWritten) {
    if ((status = made()) < 0 || (status = SetAttribute(templ.get(), L"match", settings_.rootName)) < 0) return status;
    rootTemplateWritten = rowsPending = 1;
  } else {
    if (dataOpened) {
      const std::wstring current = NodeName(currentData.get());
      // Tells whether currentData is itself a group's band in a tree, such as "band_1", rather
      // than a detail row inside one. From a row, one more step is needed to reach the band.
      const bool group =
          settings_.isTree &&
          ((current.rfind(L"band", 0) == 0 && current.size() > 5 && iswdigit(current[5])) || summarySeen);
      int32_t level = -1;
      if ((level = LevelAfter(id, L"groupheader")) < 0 && (level = LevelAfter(id, L"grouptrailer")) >= 0)
        trailerSeen = 1;
      // A tree's next group starts rows again: its controls are named like the first group's.
      else if (level >= 0 && settings_.isTree) trailerSeen = 0;
      // Summaries and footers are treated as level 1, so they climb out of all inner groups as the
      // outermost group's header would.
      if (level < 0 && Contains(id, L"summary")) {
        summarySeen = 1;
        level = 1;
      } else if (level < 0 && Contains(id, L"footer")) {
        level = 1;
      }
      if (level >= 0) {
        // Take a tree at depth 2 standing on a detail row when a level 1 header comes. The first
        // step leaves the row for the level 2 band, the loop's single step reaches the level 1
        // band, and the last step leaves that, making the new header its sibling. A deeper header
        // directly under a group's band takes no step and nests in it.
        const int32_t depth = groupDepth;
        if (level <= depth && !group) StepDataUp();
        for (int32_t i = level; i < depth; ++i) StepDataUp();
        groupDepth = level;
        if (!(settings_.isTree && group && level > depth)) StepDataUp();
      } else if (!(settings_.isTree && group && !AttributeIs(element, L"row", L"-1"))) {
        // A region without a level is a sibling of the one before it. The exception is a tree's
        // row right under its group's band, which becomes the band's child.
        StepDataUp();
      }
    } else if (settings_.isTree && Contains(id, L"groupheader")) {
      groupDepth = 1;
    }
    const std::wstring row = Attribute(element, L"row");
    if (!row.empty()) {
      const int32_t number = Decimal(row);
      // lastRow still holds the previous region's row here. In a report of 10 rows, the region
      // that first carries row 9 does not match, and a following one that carries 9 again triggers
      // the padding. The test must therefore come before lastRow is updated.
      if (!settings_.isTree && number == settings_.rowCount - 1 && number == lastRow && !settings_.suppressPadding &&
          (status = PadLastPage()) < 0)
        return status;
      if (firstRow < 0) firstRow = number;
      lastRow = number;
      rowText = row;
      hadRow = true;
    }
    // Read into the walk's own strings: every row's region is split so.
    std::wstring &classPrefix = regionPrefix_, &idPrefix = idPrefix_, &idSuffix = idSuffix_;
    int firstRows = 0;
    AttributeInto(element, L"class", &regionClass_);
    // The class decides whether the region is numbered. An id may be missing, but one that is
    // present must split as well, or the region is named by the end of its id below.
    const int classOk = ParseRowSuffix(regionClass_, &classPrefix, &firstRows);
    const int idOk = SplitRowSuffix(id, &idPrefix, &idSuffix);
    // Read by CloseTemplate when this region's own template ends, so it must be set after the
    // previous template has been closed.
    if (settings_.isTree && Contains(id, L"groupheader")) treeGroupHeader = 1;
    if (classOk && (id.empty() || idOk)) {
      if (AttributeIs(element, L"__kxband", L"detail")) {
        detailSeen = 1;
        detailRowText = classRowText;
        detailFirstRow = classRow;
        dataName = L"detail";
        // One "detail" template serves every row, so only the page's first rows write it. The
        // braces are XSLT expressions evaluated per row: the class takes the row's place on the
        // page, while the id takes the row's number from the data, so row 7 gets an id ending in
        // "_7".
        if (firstRows) {
          if ((status = made()) < 0 || (status = SetAttribute(templ.get(), L"match", L"detail")) < 0) return status;
          if ((status = AddPageRowVariable(templ.node())) < 0) return status;
          RemoveAttribute(element, L"__kxband");
          if ((status =
                   SetAttribute(element, L"class", settings_.isTree ? classPrefix : classPrefix + L"_{$pagerow}")) < 0)
            return status;
          if (idOk && (status = SetAttribute(element, L"id", idPrefix + L"_{@row}")) < 0) return status;
          detailPending = 1;
        } else {
          dropTemplate = true;
        }
      } else {
        dataName = L"band_" + classRowText;
        if ((status = made()) < 0 || (status = SetAttribute(templ.get(), L"match", dataName)) < 0) return status;
        detailSeen = settings_.isTree;
      }
    } else {
      // A region without a row number is named by what follows the last "_" of its id: "r_summary"
      // gives "band_summary", used both as the template's match and as the data element's name,
      // which have to agree.
      const size_t at = id.rfind(L'_');
      const std::wstring tail = at == std::wstring::npos ? std::wstring() : id.substr(at + 1);
      if (!tail.empty()) {
        dataName = L"band_" + tail;
        if ((status = made()) < 0 || (status = SetAttribute(templ.get(), L"match", dataName)) < 0) return status;
      }
      detailSeen = 0;
    }
  }
  if (!dataName.empty()) {
    // A detail region whose events carry its row has no "row": its row is its place.
    const std::wstring row = hadRow                  ? rowText
                             : dataName == L"detail" ? std::to_wstring(settings_.firstRowOnPage + classRow)
                                                     : std::wstring();
    // A plain report's detail rows hold their data as text (a tree's rows and those a
    // client-side page moves are read back as nodes); one standing in the data's root is
    // held whole.
    textRow_.Reset();
    const bool heldRow =
        dataName == L"detail" && !settings_.isTree && !settings_.isStyle9 && settings_.pagingMethod != 2;
    // When OpenDataRow takes the row, no node is made here. Otherwise the row becomes an ordinary
    // element, and textRow_ remembers it if its data is to be held as text.
    if (!(heldRow && OpenDataRow(row))) {
      GVXmlRef<IKcXmlNode> data;
      if ((status = NewElement(dataDoc_.get(), dataName.c_str(), &data)) < 0) return status;
      if (heldRow) textRow_ = data;
      if (!row.empty() && (status = SetAttribute(ElementOf(data.get()).get(), L"row", row)) < 0) return status;
      if ((status = currentData->AppendChild(data.get(), nullptr)) < 0) return status;
      currentData = data;
    }
    // From now on currentData is a region's element, which the next region has to climb out of
    // before adding its own.
    dataOpened = 1;
  }
  // A region copied into the style sheet loses its "row"; a dropped one is only walked.
  if (hadRow && !dropTemplate && (status = RemoveAttribute(element, L"row")) < 0) return status;
  if (dropTemplate) {
    // A later detail row still has its children walked for their values. No template is open
    // meanwhile, so its fixed content goes to AttachToRowTemplate.
    if ((status = WalkChildren(node)) < 0) return status;
  } else {
    if ((status = made()) < 0 || (status = currentParent->AppendChild(templ.node(), nullptr)) < 0) return status;
    currentParent = GVXmlRef<IKcXmlNode>(templ.node());
    templ->AddRef();
    // Must be set before CopyPlain walks the children, or the region's fixed content would be sent
    // to an earlier template instead of this one.
    templateOpen = 1;
    if ((status = CopyPlain(node, element, 0)) < 0) return status;
  }
  // A callback page's summary after a page that is not the last holds no data.
  std::wstring idPrefix, idSuffix;
  // The suffix "summary" is not a number, so the split returns 0 yet still fills idSuffix. With
  // 100 rows and 2 per detail, a page whose last row is 49 drops the summary's data, while one
  // that reaches row 98 or 99 keeps it.
  if (settings_.pagingMethod == 1 && SplitRowSuffix(id, &idPrefix, &idSuffix) == 0 && idSuffix == L"summary" &&
      lastRow < settings_.rowCount - settings_.rowsPerDetail) {
    GVXmlRef<IKcXmlNode> parent = Parent(currentData.get());
    if (parent && NodeType(parent.get()) == KC_XML_ELEMENT) {
      if ((status = CloseDataText()) < 0) return status;
      if ((status = parent->RemoveChild(currentData.get(), nullptr)) < 0) return status;
      GVXmlRef<IKcXmlNode> last;
      parent->GetLastChild(last.out());
      // Standing on the last sibling left keeps currentData at region level, so the next region's
      // step up reaches the same parent.
      currentData = last ? last : parent;
    }
  }
  return S_OK;
}

// A button of a tree's row template: every row's takes its own row in its id and name.
HRESULT GVXSLTGenerator::NumberTreeButton(IKcXmlNode* copy) {
  GVXmlRef<IKcXmlElement> view = ElementOf(copy);
  if (!view || !AttributeIs(view.get(), L"type", L"button")) return S_OK;
  HRESULT status = S_OK;
  for (const wchar_t* attribute : {L"id", L"name"}) {
    std::wstring prefix;
    int firstRows = 0;
    // An id ending in a first row's number, such as "r_btn_0", becomes "r_btn_{@row}". A name
    // without a number, or with a later row's, is left as it is.
    if (ParseRowSuffix(Attribute(view.get(), attribute), &prefix, &firstRows) && firstRows &&
        (status = SetAttribute(view.get(), attribute, prefix + L"_{@row}")) < 0)
      return status;
  }
  return S_OK;
}

// Copies one element into the open template and walks its children with the copy as currentParent.
// The children are not imported with it, because some may be controls that need templates and data
// of their own.
HRESULT GVXSLTGenerator::CopyPlain(IKcXmlNode* node, IKcXmlElement* element, int resolveRows) {
  const std::wstring name = NodeName(node);
  HRESULT status = S_OK;
  // Each special handling is tried in turn, and a negative result means only that it did not
  // apply. If none takes the element, the plain copy below does.
  if (settings_.isTree && name == L"img") {
    if (treeGroupHeader && MakeTreeIconTemplate(node, element) >= 0) return S_OK;
    if (AddImageSource(node, element) >= 0) return S_OK;
    GVXmlRef<IKcXmlNode> appended;
    if (detailPending && CopyTreeImage(node, element, &appended) >= 0) return S_OK;
  } else if (settings_.isTree && name == L"fieldset" && CopyTreeFieldset(node, element) >= 0) {
    return S_OK;
  }
  GVXmlRef<IKcXmlNode> copy;
  if ((status = Import(styleSheet_.get(), node, 0, &copy)) < 0) return status;
  if (settings_.isTree && detailPending && name == L"input" && (status = NumberTreeButton(copy.get())) < 0)
    return status;
  if (resolveRows && (status = ResolveRowOffsets(copy.get())) < 0) return status;
  // XSLT reads braces in the attributes of a copied element as expressions, so braces that are the
  // page's own text must be escaped before the copy is used.
  if ((status = EscapeBraces(copy.get(), 0)) < 0) return status;
  if ((status = currentParent->AppendChild(copy.get(), nullptr)) < 0) return status;
  if (!FirstChild(node)) return S_OK;
  currentParent = copy;
  if ((status = WalkChildren(node)) < 0) return status;
  // A band met inside has already taken the walk back to the style sheet's root.
  if (currentParent.get() == copy.get()) {
    GVXmlRef<IKcXmlNode> parent = Parent(copy.get());
    if (parent && NodeType(parent.get()) == KC_XML_ELEMENT) currentParent = parent;
  }
  return S_OK;
}

// Places fixed content met while no template is open. It searches the written templates from the
// newest back, picks the one the element belongs to, and inserts a copy of the whole subtree. An
// element that repeats one already placed, or that finds no template, is passed over with S_OK.
HRESULT GVXSLTGenerator::AttachToRowTemplate(IKcXmlNode* node, IKcXmlElement* element, int rowScript) {
  const std::wstring name = NodeName(node);
  HRESULT status = S_OK;
  if (settings_.isTree) {
    if (name == L"img" && AddImageSource(node, element) >= 0) return S_OK;
    if (rowScript && AddDetailScript(node, element) >= 0) return S_OK;
    if (name == L"input" && AttributeIs(element, L"type", L"button") && MakeButtonTemplate(node, element) >= 0)
      return S_OK;
  }
  const std::wstring id = Attribute(element, L"id");
  const bool calendarFrame = id == settings_.objectName + L"_calFrame";
  const bool byId = !id.empty();
  const std::wstring key = byId ? id : Attribute(element, L"class");
  std::wstring prefix, suffix;
  const int split = SplitRowSuffix(key, &prefix, &suffix);
  const int32_t row = split ? static_cast<int32_t>(wcstol(suffix.c_str(), nullptr, 10)) : 0;
  // With 2 rows per detail, "r_line_1" is a first row's element and "r_line_3" is a repeat of it.
  // An element without a number counts as neither.
  const bool first = split && row < settings_.rowsPerDetail;
  const std::wstring lead = settings_.objectName + L"_";
  // The counts 9 and 8 are the lengths of the two words, so whatever follows them in the prefix is
  // ignored. In a tree these icons are not copied here.
  const bool icon =
      split && prefix.rfind(lead, 0) == 0 &&
      (prefix.compare(lead.size(), 9, L"clpsdicon") == 0 || prefix.compare(lead.size(), 8, L"expdicon") == 0);
  GVXmlRef<IKcXmlNode> target;
  bool firstOccurrence = false;
  std::wstring newName;  // the rewritten id or class, empty: unchanged
  GVXmlRef<IKcXmlNode> candidate;
  bool treeRow = false;  // the tree's row template
  if (calendarFrame) {
    // The calendar's frame belongs to the page as a whole, so it takes the first template instead
    // of the newest fitting one.
    for (candidate = FirstChild(currentParent.get()); candidate; candidate = NextSibling(candidate.get()))
      if (NodeName(candidate.get()) == L"xsl:template") break;
    target = candidate;
  } else {
    currentParent->GetLastChild(candidate.out());
    for (; candidate && !target;) {
      const std::wstring match = Attribute(ElementOf(candidate.get()).get(), L"match");
      if (NodeName(candidate.get()) == L"xsl:template" && match == L"detail") {
        if (!settings_.isTree) {
          // The template repeats for each row, so copying a later row's element as well would show
          // it again in all of them.
          if (split && !first) return S_OK;
          if (split) newName = prefix + L"_{$pagerow}";
          target = candidate;
        } else {
          if (icon) return S_OK;
          if (first) {
            // Remembering the prefix stops later rows' copies: they find no target in the detail
            // template, and the bands further back refuse a known prefix.
            knownClasses.insert(prefix);
            firstOccurrence = true;
            target = candidate;
            treeRow = true;
          }
        }
      } else if (NodeName(candidate.get()) == L"xsl:template" && match.rfind(L"band", 0) == 0) {
        if (settings_.isTree) {
          if (icon) return S_OK;
          if (split && knownClasses.find(prefix) == knownClasses.end()) {
            knownClasses.insert(prefix);
            firstOccurrence = true;
            target = candidate;
          } else if (!split) {
            target = candidate;
          }
        } else if (!(split && !first && row >= detailFirstRow && row < detailFirstRow + settings_.rowsPerDetail)) {
          // A numbered element of the detail row being walked does not belong to a band. With
          // detailFirstRow 4 and 2 rows per detail, rows 4 and 5 go on to the detail template,
          // where they are dropped as repeats.
          target = candidate;
        }
      }
      if (target) break;
      GVXmlRef<IKcXmlNode> previous;
      candidate->GetPreviousSibling(previous.out());
      candidate = previous;
    }
  }
  if (!target) return S_OK;
  GVXmlRef<IKcXmlNode> copy;
  if ((status = Import(styleSheet_.get(), node, 1, &copy)) < 0) return status;
  if (treeRow && name == L"input" && (status = NumberTreeButton(copy.get())) < 0) return status;
  GVXmlRef<IKcXmlElement> view = ElementOf(copy.get());
  if (!newName.empty() && (status = SetAttribute(view.get(), byId ? L"id" : L"class", newName)) < 0) return status;
  if (firstOccurrence) {
    if (name == L"img" && AttributeIs(view.get(), L"visexp", L"visexp")) {
      RemoveAttribute(view.get(), L"visexp");
      // This image keeps a row number in its class, taken from the data, while other first
      // occurrences share the bare prefix across the rows.
      status = SetAttribute(view.get(), L"class", prefix + L"_{@row}");
    } else {
      status = SetAttribute(view.get(), L"class", prefix);
    }
    if (status < 0) return status;
    if (name == L"fieldset")
      if (GVXmlRef<IKcXmlNode> child = FirstElementChild(copy.get()))
        if ((status = SetAttribute(ElementOf(child.get()).get(), L"class", prefix + L"_0")) < 0) return status;
  }
  if (rowScript) RemoveAttribute(view.get(), L"__kxband");
  if ((status = EscapeBraces(copy.get(), rowScript)) < 0) return status;
  // The copy goes into the template's last element, just before that element's last child. Where
  // CloseTemplate ended the region there, this is the apply-templates call, so successive elements
  // keep their page order ahead of it. If there is no such child, before is null and the copy is
  // appended.
  GVXmlRef<IKcXmlNode> holder, before;
  target->GetLastChild(holder.out());
  if (!holder) holder = target;
  else holder->GetLastChild(before.out());
  return holder->InsertBefore(copy.get(), before.get(), nullptr);
}
