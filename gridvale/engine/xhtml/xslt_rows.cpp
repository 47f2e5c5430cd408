// The XSLT generator's rows held as text. A page of many rows gives the data document a
// detail element per row with one element per control, and each row's tab index gives
// the control's template a test: as nodes, most of the generator's work. A detail row's
// data elements and the rows' tests of a template part are held as text instead, in a
// markup node standing where their nodes would stand, and the node's text is set just
// before its document is written, as the service writes those nodes with that write's
// indentation. Only printable ASCII is held so (the service writes it as it is, but for
// the markup characters it escapes); any other value goes in as nodes. A caller given the
// documents gets them with every row as nodes.
#include <wchar.h>

#include <string_view>

#include "xhtml/xslt_generator.h"

using namespace gvxslt;

namespace {

// The marks between an entry's name (or condition) and its text, and after the text.
constexpr wchar_t kTextMark = 1;
constexpr wchar_t kEndMark = 2;

bool Printable(std::wstring_view text) {
  for (wchar_t c : text)
    if (c < 0x20 || c > 0x7E) return false;
  return true;
}

// Printable text as the service writes it in text (`attribute` false) or an attribute value.
void AppendEscaped(std::wstring* out, std::wstring_view text, bool attribute) {
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const wchar_t c = text[i];
    const wchar_t* reference = c == L'&'                ? L"&amp;"
                               : c == L'<'              ? L"&lt;"
                               : c == L'>'              ? L"&gt;"
                               : c == L'"' && attribute ? L"&quot;"
                                                        : nullptr;
    if (!reference) continue;
    out->append(text.data() + start, i - start);
    *out += reference;
    start = i + 1;
  }
  out->append(text.data() + start, text.size() - start);
}

// The number of elements above a node: the indentation depth the service writes it at.
int Depth(IKcXmlNode* node) {
  int depth = 0;
  for (GVXmlRef<IKcXmlNode> above = Parent(node); above && NodeType(above.get()) == KC_XML_ELEMENT;
       above = Parent(above.get()))
    ++depth;
  return depth;
}

// A markup node appended to the element `parent`: the service makes it as the markup of an
// empty element, and its text is set before each write.
HRESULT AppendMarkup(IKcXmlNode* parent, GVXmlRef<IKcXmlNode>* made) {
  HRESULT status = KcXmlAppendEmptyElement(parent, L"row", nullptr, 0);
  if (status < 0) return status;
  if ((status = parent->GetLastChild(made->out())) < 0) return status;
  return *made && NodeType(made->get()) == KC_XML_MARKUP ? S_OK : E_FAIL;
}

// Calls `each(name, text)` for the entries of a held text.
template <class Each>
void ForEachEntry(const std::wstring& entries, Each each) {
  size_t at = 0;
  while (at < entries.size()) {
    const size_t mark = entries.find(kTextMark, at);
    const size_t end = entries.find(kEndMark, mark);
    if (mark == std::wstring::npos || end == std::wstring::npos) return;
    each(std::wstring_view(entries).substr(at, mark - at), std::wstring_view(entries).substr(mark + 1, end - mark - 1));
    at = end + 1;
  }
}

}  // namespace

bool GVXSLTGenerator::OpenDataRow(const std::wstring& row) {
  if (rowOpen_ || !openDataText_.empty() || !currentData || currentData.get() != dataRoot_.node() || row.empty() ||
      !Printable(row))
    return false;
  rowOpen_ = true;
  openRow_ = row;
  return true;
}

HRESULT GVXSLTGenerator::MakeDataRowNode() {
  if (!rowOpen_) return S_OK;
  rowOpen_ = false;
  GVXmlText tag(L"detail");
  GVXmlRef<IKcXmlNode> detail;
  HRESULT status = dataDoc_->CreateElement(tag.get(), detail.out());
  if (status < 0) return status;
  if ((status = SetAttribute(ElementOf(detail.get()).get(), L"row", openRow_)) < 0) return status;
  if ((status = dataRoot_->AppendChild(detail.get(), nullptr)) < 0) return status;
  currentData = detail;
  textRow_ = detail;
  return S_OK;
}

bool GVXSLTGenerator::AppendDataText(const std::wstring& name, const std::wstring* value) {
  const bool row = rowOpen_ ? currentData.get() == dataRoot_.node() : textRow_ && currentData.get() == textRow_.get();
  if (!row) return false;
  if (value && !Printable(*value)) return false;
  if (dataNames_.find(name) == dataNames_.end()) {
    if (!KcXmlIsName(name.c_str())) return false;
    dataNames_.insert(name);
  }
  openDataText_ += name;
  openDataText_ += kTextMark;
  if (value) openDataText_ += *value;
  openDataText_ += kEndMark;
  return true;
}

HRESULT GVXSLTGenerator::CloseDataText() {
  if (rowOpen_) {
    RowText row;
    if (AppendMarkup(dataRoot_.node(), &row.markup) < 0) {
      // No markup node here: the row goes in as nodes.
      const HRESULT status = MakeDataRowNode();
      return status < 0 ? status : CloseDataText();
    }
    rowOpen_ = false;
    row.wholeRow = true;
    row.row.swap(openRow_);
    row.entries.swap(openDataText_);
    // The next row's text is about as long.
    openDataText_.reserve(row.entries.size());
    dataTexts_.push_back(std::move(row));
    return S_OK;
  }
  if (openDataText_.empty()) return S_OK;
  RowText row;
  row.entries.swap(openDataText_);
  HRESULT status = AppendMarkup(textRow_.get(), &row.markup);
  if (status < 0) {
    // No markup node here: the elements go in as nodes.
    ForEachEntry(row.entries, [&](std::wstring_view name, std::wstring_view text) {
      GVXmlRef<IKcXmlNode> element, body;
      if (status >= 0) status = NewElement(dataDoc_.get(), std::wstring(name).c_str(), &element);
      if (status >= 0 && !text.empty()) {
        GVXmlText value{std::wstring(text)};
        if ((status = dataDoc_->CreateTextNode(value.get(), body.out())) >= 0)
          status = element->AppendChild(body.get(), nullptr);
      }
      if (status >= 0) status = textRow_->AppendChild(element.get(), nullptr);
    });
    return status;
  }
  dataTexts_.push_back(std::move(row));
  return S_OK;
}

HRESULT GVXSLTGenerator::FindTabIndexPart(const std::wstring& name, GVXmlRef<IKcXmlNode>* part) {
  part->Reset();
  if (!currentParent) return E_POINTER;
  GVXmlRef<IKcXmlNode> last;
  currentParent->GetLastChild(last.out());
  const auto known = tabIndexParts_.find(name);
  if (known != tabIndexParts_.end() && known->second.parent.get() == currentParent.get() &&
      known->second.last.get() == last.get()) {
    *part = known->second.part;
    return S_OK;
  }
  GVXmlRef<IKcXmlElement> found;
  HRESULT status = FindTemplate(name.c_str(), &found);
  if (status < 0 || !found) return status;
  GVXmlRef<IKcXmlNode> editCopy;
  found->GetLastChild(editCopy.out());
  for (GVXmlRef<IKcXmlNode> c = FirstChild(editCopy.get()); c; c = NextSibling(c.get()))
    if (AttributeIs(ElementOf(c.get()).get(), L"name", L"tabindex")) {
      *part = c;
      break;
    }
  tabIndexParts_[name] = TabIndexPart{currentParent, last, *part};
  return S_OK;
}

HRESULT GVXSLTGenerator::AddRowTest(IKcXmlNode* parent, const wchar_t* text, int useTabRow) {
  const std::wstring_view value = text ? text : L"";
  if (!parent || !Printable(value) || !Printable(detailRowText)) return AddRowTestIf(parent, text, useTabRow);
  size_t at = 0;
  const auto open = openTests_.find(parent);
  if (open != openTests_.end()) {
    at = open->second;
  } else {
    RowText row;
    if (AppendMarkup(parent, &row.markup) < 0) return AddRowTestIf(parent, text, useTabRow);
    at = testTexts_.size();
    testTexts_.push_back(std::move(row));
    openTests_[parent] = at;
  }
  std::wstring& entries = testTexts_[at].entries;
  entries += useTabRow ? L"$tabrow=" : L"$pagerow=";
  entries += detailRowText;
  entries += kTextMark;
  entries += value;
  entries += kEndMark;
  return S_OK;
}

HRESULT GVXSLTGenerator::SetRowTexts(bool styleSheet, int indent, bool expandEmpty) {
  HRESULT status = styleSheet ? S_OK : CloseDataText();
  if (status < 0) return status;
  std::wstring text;
  for (RowText& row : styleSheet ? testTexts_ : dataTexts_) {
    // The markup's entries stand at its depth, a whole row's one deeper, each after a
    // line break but the markup's first (the service writes that one).
    const int depth = indent ? Depth(row.markup.get()) + (row.wholeRow ? 1 : 0) : 0;
    text.clear();
    text.reserve(row.entries.size() + row.entries.size() / 2 + 32);
    bool first = !row.wholeRow;
    if (row.wholeRow) {
      text += L"<detail row=\"";
      AppendEscaped(&text, row.row, true);
      text += row.entries.empty() ? (expandEmpty ? L"\"></detail>" : L"\"/>") : L"\">";
    }
    ForEachEntry(row.entries, [&](std::wstring_view name, std::wstring_view value) {
      if (!first && indent) {
        text += L"\r\n";
        text.append(static_cast<size_t>(depth) * 2, L' ');
      }
      first = false;
      if (styleSheet) {
        text += L"<xsl:if test=\"";
        AppendEscaped(&text, name, true);
        text += L"\">";
        AppendEscaped(&text, value, false);
        text += L"</xsl:if>";
        return;
      }
      text += L'<';
      text += name;
      if (value.empty()) {
        if (!expandEmpty) {
          text += L"/>";
          return;
        }
        text += L"></";
      } else {
        text += L'>';
        AppendEscaped(&text, value, false);
        text += L"</";
      }
      text += name;
      text += L'>';
    });
    if (row.wholeRow && !row.entries.empty()) {
      if (indent) {
        text += L"\r\n";
        text.append(static_cast<size_t>(depth - 1) * 2, L' ');
      }
      text += L"</detail>";
    }
    GVXmlBorrowedText body(text.c_str());
    if ((status = row.markup->SetNodeValue(body.get())) < 0) return status;
  }
  return S_OK;
}

void GVXSLTGenerator::MakeRowNodes() {
  if (CloseDataText() < 0) return;
  for (bool styleSheet : {false, true}) {
    std::vector<RowText>& rows = styleSheet ? testTexts_ : dataTexts_;
    for (RowText& row : rows) {
      GVXmlRef<IKcXmlNode> above = Parent(row.markup.get());
      if (!above) continue;
      HRESULT status = S_OK;
      // A whole row's entries go into its detail element, which stands in the markup's place.
      GVXmlRef<IKcXmlNode> parent = above, before = row.markup;
      if (row.wholeRow) {
        GVXmlText tag(L"detail");
        if ((status = dataDoc_->CreateElement(tag.get(), parent.out())) >= 0 &&
            (status = SetAttribute(ElementOf(parent.get()).get(), L"row", row.row)) >= 0)
          status = above->InsertBefore(parent.get(), row.markup.get(), nullptr);
        before.Reset();
      }
      ForEachEntry(row.entries, [&](std::wstring_view name, std::wstring_view value) {
        GVXmlRef<IKcXmlNode> made, body;
        IKcXmlDocument* document = styleSheet ? styleSheet_.get() : dataDoc_.get();
        if (status >= 0) {
          GVXmlText tag(styleSheet ? std::wstring(L"xsl:if") : std::wstring(name));
          status = document->CreateElement(tag.get(), made.out());
        }
        if (status >= 0 && styleSheet) status = SetAttribute(ElementOf(made.get()).get(), L"test", std::wstring(name));
        if (status >= 0 && (styleSheet || !value.empty())) {
          GVXmlText content{std::wstring(value)};
          if ((status = document->CreateTextNode(content.get(), body.out())) >= 0)
            status = made->AppendChild(body.get(), nullptr);
        }
        if (status >= 0) status = parent->InsertBefore(made.get(), before.get(), nullptr);
      });
      above->RemoveChild(row.markup.get(), nullptr);
    }
    rows.clear();
  }
  openTests_.clear();
}
