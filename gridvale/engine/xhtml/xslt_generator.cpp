// The XSLT generator's documents, row bookkeeping and small templates.
#include "xhtml/xslt_generator.h"

#include <wchar.h>

#include <cwchar>

namespace gvxslt {

// A null node or a refused query yields an empty reference rather than an error, so callers test
// the result or hand it to the helpers below, which accept a null element.
GVXmlRef<IKcXmlElement> ElementOf(IKcXmlNode* node) {
  GVXmlRef<IKcXmlElement> element;
  if (node) node->QueryInterface(IID_IKcXmlElement, reinterpret_cast<void**>(element.out()));
  return element;
}

namespace {
// An attribute name as the calls take it, over the caller's text (null stays null): the
// generator asks for a few names of every element of a page.
class NameKey {
 public:
  explicit NameKey(const wchar_t* name) : text_(name), given_(name != nullptr) {}
  IKcString* get() { return given_ ? text_.get() : nullptr; }

 private:
  GVXmlBorrowedText text_;
  bool given_;
};
}  // namespace

std::wstring Attribute(IKcXmlElement* element, const wchar_t* name) {
  if (!element) return std::wstring();
  // The service's own elements are read in place; others through a string object.
  const wchar_t* text = nullptr;
  int length = 0;
  // E_INVALIDARG stands for "not readable in place", and a null name is sent the same way. Any
  // other result is final: S_OK gives the text with its length, and the rest, a missing attribute
  // among them, give an empty string without a second lookup.
  const HRESULT read = name ? KcXmlGetAttributeText(element, name, &text, &length) : E_INVALIDARG;
  if (read != E_INVALIDARG) return read == S_OK ? std::wstring(text, static_cast<size_t>(length)) : std::wstring();
  NameKey key(name);
  IKcString* value = nullptr;
  if (element->GetAttribute(key.get(), &value) != S_OK) return std::wstring();
  return gvXmlTakeText(value);
}

void AttributeInto(IKcXmlElement* element, const wchar_t* name, std::wstring* out) {
  const wchar_t* text = nullptr;
  int length = 0;
  // A null element or name also goes to Attribute, which settles those cases, so *out is rewritten
  // on each path and holds nothing from an earlier element.
  const HRESULT read = element && name ? KcXmlGetAttributeText(element, name, &text, &length) : E_INVALIDARG;
  if (read == E_INVALIDARG) *out = Attribute(element, name);
  else if (read == S_OK) out->assign(text, static_cast<size_t>(length));
  else out->clear();
}

// Looks at the first child alone: an anchor with text, even white space kept as a text node, ahead
// of its picture does not count.
bool HoldsPicture(IKcXmlNode* anchor) {
  GVXmlRef<IKcXmlNode> first = FirstChild(anchor);
  return first && NodeType(first.get()) == KC_XML_ELEMENT && NodeName(first.get()) == L"img";
}

// A null element compares like a missing attribute, so it equals the empty string and nothing
// else. FindTemplate relies on this to tell a template without a "match" from one that has it.
bool AttributeIs(IKcXmlElement* element, const wchar_t* name, std::wstring_view value) {
  if (!element) return value.empty();
  const wchar_t* text = nullptr;
  int length = 0;
  const HRESULT read = name ? KcXmlGetAttributeText(element, name, &text, &length) : E_INVALIDARG;
  if (read == E_INVALIDARG) return Attribute(element, name) == value;
  return (read == S_OK ? std::wstring_view(text, static_cast<size_t>(length)) : std::wstring_view()) == value;
}

// Unlike AttributeIs with an empty value, this tells an attribute that is present but empty (1)
// from one that is absent (0).
int HasAttribute(IKcXmlElement* element, const wchar_t* name) {
  if (!element) return 0;
  const wchar_t* text = nullptr;
  int length = 0;
  const HRESULT read = name ? KcXmlGetAttributeText(element, name, &text, &length) : E_INVALIDARG;
  if (read != E_INVALIDARG) return read == S_OK ? 1 : 0;
  NameKey key(name);
  IKcString* value = nullptr;
  const HRESULT status = element->GetAttribute(key.get(), &value);
  gvXmlTakeText(value);
  return status == S_OK ? 1 : 0;
}

// The name and value are lent to the service for the length of the call through the two local
// objects, which must outlive it.
HRESULT SetAttribute(IKcXmlElement* element, const wchar_t* name, const std::wstring& value) {
  if (!element) return E_POINTER;
  NameKey key(name);
  GVXmlBorrowedText text(value.c_str());
  return element->SetAttribute(key.get(), text.get());
}

HRESULT RemoveAttribute(IKcXmlElement* element, const wchar_t* name) {
  if (!element) return E_POINTER;
  NameKey key(name);
  return element->RemoveAttribute(key.get());
}

namespace {
std::wstring NodeText(IKcXmlNode* node, bool value) {
  IKcString* text = nullptr;
  if (!node || (value ? node->GetNodeValue(&text) : node->GetNodeName(&text)) != S_OK) return std::wstring();
  return gvXmlTakeText(text);
}
}  // namespace

std::wstring NodeName(IKcXmlNode* node) {
  // The service's own nodes are read in place; others through a string object.
  const wchar_t *name = nullptr, *text = nullptr;
  int nameLength = 0, length = 0;
  // A node that has no name gives an empty string here. The slower string object is asked for when
  // the in-place read itself fails, or for a null node, which NodeText turns into an empty string.
  if (node && SUCCEEDED(KcXmlGetNodeTexts(node, &name, &nameLength, &text, &length)))
    return name ? std::wstring(name, static_cast<size_t>(nameLength)) : std::wstring();
  return NodeText(node, false);
}
std::wstring NodeValue(IKcXmlNode* node) { return NodeText(node, true); }

int NodeType(IKcXmlNode* node) {
  int type = 0;
  if (node) node->GetNodeType(&type);
  return type;
}

GVXmlRef<IKcXmlNode> FirstChild(IKcXmlNode* node) {
  GVXmlRef<IKcXmlNode> child;
  if (node) node->GetFirstChild(child.out());
  return child;
}

GVXmlRef<IKcXmlNode> NextSibling(IKcXmlNode* node) {
  GVXmlRef<IKcXmlNode> next;
  if (node) node->GetNextSibling(next.out());
  return next;
}

GVXmlRef<IKcXmlNode> Parent(IKcXmlNode* node) {
  GVXmlRef<IKcXmlNode> parent;
  if (node) node->GetParentNode(parent.out());
  return parent;
}

GVXmlRef<IKcXmlNode> FirstElementChild(IKcXmlNode* node) {
  for (GVXmlRef<IKcXmlNode> child = FirstChild(node); child; child = NextSibling(child.get()))
    if (NodeType(child.get()) == KC_XML_ELEMENT) return child;
  return GVXmlRef<IKcXmlNode>();
}

}  // namespace gvxslt

using namespace gvxslt;

namespace {

// The decimal value of a text as the run-time reads it (0 when it is no number).
int32_t Decimal(const std::wstring& text) { return static_cast<int32_t>(wcstol(text.c_str(), nullptr, 10)); }

}  // namespace

// The documents are made in the order style sheet, data, foreground, and the first failure returns
// with status_ negative. currentParent and currentData are set last, so after a failure they are
// still empty; check Status() before using the generator.
GVXSLTGenerator::GVXSLTGenerator(const GVXSLTSettings& settings) : settings_(settings) {
  // Later code multiplies the page size by this value and compares row numbers with it, so zero or
  // a negative count is raised to one row per detail.
  if (settings_.rowsPerDetail < 1) settings_.rowsPerDetail = 1;
  foregroundId_ = settings_.objectName + L"_foreground";
  status_ = CreateDocument(&styleSheet_, L"xsl:stylesheet", &styleRoot_);
  if (status_ < 0) return;
  const wchar_t* space = settings_.oldExplorerXsl ? GV_XSLT_OLD_NAMESPACE : GV_XSLT_NAMESPACE;
  if ((status_ = SetAttribute(styleRoot_.get(), L"version", L"1.0")) < 0) return;
  if ((status_ = SetAttribute(styleRoot_.get(), L"xmlns:xsl", space)) < 0) return;
  if (settings_.isTree) {
    GVXmlRef<IKcXmlElement> variable;
    const struct {
      const wchar_t* name;
      const std::wstring& picture;
    } icons[] = {{L"minusicon", settings_.collapsePicture}, {L"plusicon", settings_.expandPicture}};
    for (const auto& icon : icons) {
      if ((status_ = Append(styleRoot_.node(), L"xsl:variable", &variable, L"name", icon.name)) < 0) return;
      // The inner apostrophes make the picture an XPath string literal: minus.gif is written as
      // 'minus.gif'. Without them the processor would read the name as a path to elements of the
      // data.
      if ((status_ = SetAttribute(variable.get(), L"select", L"'" + icon.picture + L"'")) < 0) return;
    }
  }
  status_ = CreateDocument(&dataDoc_, settings_.rootName.c_str(), &dataRoot_);
  if (status_ < 0) return;
  const std::wstring data = L"type=\"text/xsl\" href=\"" + settings_.xslUrl + L"\"";
  GVXmlText target(L"xml-stylesheet"), body(data);
  GVXmlRef<IKcXmlNode> instruction;
  if ((status_ = dataDoc_->CreateProcessingInstruction(target.get(), body.get(), instruction.out())) < 0) return;
  // The instruction has to stand before the root element, because xml-stylesheet is recognised in
  // a document's prolog and not inside or after its content.
  if ((status_ = dataDoc_->InsertBefore(instruction.get(), dataRoot_.node(), nullptr)) < 0) return;
  status_ = CreateDocument(&foregroundDoc_, L"div", &foregroundRoot_);
  if (status_ < 0) return;
  // A reference built from a raw pointer takes over a count instead of adding one, hence the
  // AddRef by hand on the next line. Without it the root would be released once too often. The
  // same pair of steps recurs wherever a raw pointer is wrapped below.
  currentParent = GVXmlRef<IKcXmlNode>(styleRoot_.node());
  styleRoot_->AddRef();
  currentData = GVXmlRef<IKcXmlNode>(dataRoot_.node());
  dataRoot_->AddRef();
}

GVXSLTGenerator::~GVXSLTGenerator() { KeepRowTextRooms(); }

HRESULT GVXSLTGenerator::CreateDocument(GVXmlRef<IKcXmlDocument>* document, const wchar_t* rootName,
                                        GVXmlRef<IKcXmlElement>* root) {
  document->Reset();
  root->Reset();
  // Both outputs were reset above, so on failure the caller holds no half-made document, and
  // ReportXmlError skips the emptied one while it looks for a failure text.
  if (!settings_.xmlService || settings_.xmlService->CreateDocument(document->out()) < 0 || !*document) {
    ReportXmlError(GV_XHTML_MSG_SERVICE);
    return E_FAIL;
  }
  // The namespace goes on as an "xmlns:" attribute: a default namespace would take the
  // page's own elements into it.
  GVXmlText name(rootName);
  HRESULT status = (*document)->CreateNewDocument(nullptr, name.get(), nullptr, nullptr, nullptr);
  if (status < 0) return status;
  GVXmlRef<IKcXmlNode> element;
  // A success code other than S_OK means there is no root element. It becomes E_FAIL because
  // callers test for negative values and would otherwise go on with a null root.
  if ((status = (*document)->GetDocumentElement(element.out())) != S_OK) return status < 0 ? status : E_FAIL;
  *root = ElementOf(element.get());
  return *root ? S_OK : E_FAIL;
}

// Rows held as text get their final text in SetRowTexts, so that call has to come before the
// write. Its indent argument must match the one given to the write, here 1 for both, or the held
// rows would be laid out differently from the nodes around them.
HRESULT GVXSLTGenerator::SaveStyleSheet(const wchar_t* path) {
  if (!styleSheet_) return E_POINTER;
  styleSheet_->SetOptions(0x200);
  const HRESULT status = SetRowTexts(true, 1, false);
  if (status < 0) return status;
  GVXmlText file(path), encoding(L"UTF-8");
  return styleSheet_->WriteToFile(file.get(), encoding.get(), 1);
}

HRESULT GVXSLTGenerator::SaveDataDocument(const wchar_t* path) {
  if (!dataDoc_) return E_POINTER;
  dataDoc_->SetOptions(0xA0);
  const HRESULT status = SetRowTexts(false, 1, true);
  if (status < 0) return status;
  GVXmlText file(path), encoding(L"UTF-8");
  return dataDoc_->WriteToFile(file.get(), encoding.get(), 1);
}

// Written without indentation, so SetRowTexts and WriteToString both take 0 here, where
// SaveStyleSheet passes 1 to its pair.
HRESULT GVXSLTGenerator::GetStyleSheetText(std::wstring* text) {
  if (!styleSheet_ || !text) return E_POINTER;
  HRESULT status = SetRowTexts(true, 0, false);
  if (status < 0) return status;
  GVXmlText encoding(L"UTF-16");
  IKcString* result = nullptr;
  status = styleSheet_->WriteToString(0, encoding.get(), &result);
  *text = gvXmlTakeText(result);
  return status;
}

HRESULT GVXSLTGenerator::GetDataDocumentText(std::wstring* text) {
  if (!dataDoc_ || !text) return E_POINTER;
  // Empty elements are written with a start and an end tag. The option has to agree with the last
  // argument of SetRowTexts below, which gives the rows held as text the same form.
  dataDoc_->SetOptions(KC_XML_EXPAND_EMPTY_TAGS);
  HRESULT status = SetRowTexts(false, 0, true);
  if (status < 0) return status;
  GVXmlText encoding(L"UTF-16");
  IKcString* result = nullptr;
  status = dataDoc_->WriteToString(0, encoding.get(), &result);
  *text = gvXmlTakeText(result);
  return status;
}

// The text is cleared before the documents are tested, so a failure or an empty root leaves no old
// text behind. The result 1 for an empty root is not negative: a caller that tests for failure
// alone sees success with an empty text.
HRESULT GVXSLTGenerator::GetForegroundText(std::wstring* text) {
  if (!text) return E_POINTER;
  text->clear();
  if (!foregroundDoc_ || !foregroundRoot_) return E_POINTER;
  int children = 0;
  foregroundRoot_->HasChildNodes(&children);
  if (!children) return 1;
  // The root element alone: the document's declaration does not belong in a page.
  GVXmlText encoding(L"UTF-16");
  IKcString* result = nullptr;
  const HRESULT status = foregroundDoc_->WriteToString(0, encoding.get(), &result);
  std::wstring written = gvXmlTakeText(result);
  // Searching backwards from position 0 is a test for a leading declaration. A text of a
  // declaration, a line break and a div comes out starting at the div; a declaration with no end
  // leaves an empty text.
  if (written.rfind(L"<?xml", 0) == 0) {
    const size_t end = written.find(L"?>");
    written = end == std::wstring::npos ? std::wstring() : written.substr(end + 2);
    while (!written.empty() && (written[0] == L'\r' || written[0] == L'\n')) written.erase(0, 1);
  }
  *text = written;
  return status;
}

// The documents are asked in the order style sheet, data, foreground, and the first real failure
// text wins. The service's "no exception" text counts as none. When nothing is found the error
// text stays empty and the message number alone tells what happened.
void GVXSLTGenerator::ReportXmlError(int32_t message) {
  lastMessage_ = message;
  lastErrorText_.clear();
  for (IKcXmlDocument* document : {styleSheet_.get(), dataDoc_.get(), foregroundDoc_.get()}) {
    IKcString* failure = nullptr;
    if (!document || document->GetFailureText(&failure) != S_OK) continue;
    const std::wstring text = gvXmlTakeText(failure);
    if (!text.empty() && text != GV_XHTML_NO_EXCEPTION) {
      lastErrorText_ = text;
      return;
    }
  }
}

// "price_12" gives the prefix "price" and the row 12. Decimal yields 0 for text that is no number,
// so a zero is accepted when the suffix is exactly "0", and "price_x" returns 0. By then the
// prefix, classRowText and classRow have already been overwritten, so a caller that needs the old
// row must save it, as AddImageSource does.
int GVXSLTGenerator::ParseRowSuffix(std::wstring_view name, std::wstring* prefix, int* firstRows) {
  if (firstRows) *firstRows = 0;
  const size_t at = name.rfind(L'_');
  if (at == std::wstring::npos) return 0;
  if (prefix) prefix->assign(name.substr(0, at));
  classRowText.assign(name.substr(at + 1));
  classRow = Decimal(classRowText);
  if (classRow == 0 && classRowText != L"0") return 0;
  // With two rows per detail, rows 0 and 1 set the flag and row 2 does not.
  if (firstRows && classRow < settings_.rowsPerDetail) *firstRows = 1;
  return 1;
}

// Without an underscore the outputs are left as they were. With one they are filled even when the
// suffix is no number and the result is 0, so "a_b" gives "a" and "b" but returns 0.
int GVXSLTGenerator::SplitRowSuffix(std::wstring_view name, std::wstring* prefix, std::wstring* suffix) {
  const size_t at = name.rfind(L'_');
  if (at == std::wstring::npos) return 0;
  if (prefix) prefix->assign(name.substr(0, at));
  const std::wstring after(name.substr(at + 1));
  if (suffix) *suffix = after;
  return Decimal(after) == 0 && after != L"0" ? 0 : 1;
}

std::wstring GVXSLTGenerator::GetShortName(const std::wstring& key) {
  // Looking up an unknown key adds an empty entry, and that emptiness marks the key as new. The
  // first key gets "c1", a second key "c2", and the first key asked again still gets "c1" without
  // moving the counter.
  std::wstring& name = shortNames_[key];
  if (name.empty()) name = L"c" + std::to_wstring(++nameCounter_);
  return name;
}

// Searches the direct children of currentParent from the last one back, so among equal keys the
// newest template is found. Finding nothing is S_OK with an empty *found, so callers must test
// both the status and the reference. A null or empty name matches nothing.
HRESULT GVXSLTGenerator::FindTemplate(const wchar_t* name, GVXmlRef<IKcXmlElement>* found) {
  found->Reset();
  if (!currentParent) return E_POINTER;
  GVXmlRef<IKcXmlNode> child;
  HRESULT status = currentParent->GetLastChild(child.out());
  while (status == S_OK && child) {
    if (GVXmlRef<IKcXmlElement> element = ElementOf(child.get())) {
      // The template's match, or its name when it has no match, compared in place.
      const wchar_t* key = AttributeIs(element.get(), L"match", L"") ? L"name" : L"match";
      if (name && *name && AttributeIs(element.get(), key, name)) {
        *found = element;
        return S_OK;
      }
    }
    GVXmlRef<IKcXmlNode> previous;
    status = child->GetPreviousSibling(previous.out());
    child = previous;
  }
  return status < 0 ? status : S_OK;
}

// The attribute is set before the element is attached, so a failure there leaves the tree
// unchanged. With a null parent the new element stays detached and the caller has to place it.
HRESULT GVXSLTGenerator::Append(IKcXmlNode* parent, const wchar_t* name, GVXmlRef<IKcXmlElement>* element,
                                const wchar_t* attribute, const wchar_t* value) {
  if (!styleSheet_) return E_POINTER;
  GVXmlText tag(name);
  GVXmlRef<IKcXmlNode> made;
  HRESULT status = styleSheet_->CreateElement(tag.get(), made.out());
  if (status < 0) return status;
  *element = ElementOf(made.get());
  if (!*element) return E_FAIL;
  if (attribute && (status = SetAttribute(element->get(), attribute, value ? value : L"")) < 0) return status;
  return parent ? parent->AppendChild(made.get(), nullptr) : S_OK;
}

// Uses the style sheet and the parent without testing them; both must exist.
HRESULT GVXSLTGenerator::AppendText(IKcXmlNode* parent, const wchar_t* text) {
  GVXmlText body(text);
  GVXmlRef<IKcXmlNode> node;
  const HRESULT status = styleSheet_->CreateTextNode(body.get(), node.out());
  return status < 0 ? status : parent->AppendChild(node.get(), nullptr);
}

HRESULT GVXSLTGenerator::AddPageRowParam(IKcXmlNode* templ) {
  GVXmlRef<IKcXmlElement> param;
  return Append(templ, L"xsl:param", &param, L"name", L"pagerow");
}

// Gives $pagerow the zero-based first row of the detail at hand. With three rows per detail,
// positions 1, 2 and 3 give 0, 3 and 6; with one row they give 0, 1 and 2. A tree takes the number
// from the detail's own "row" instead, since position is not its row.
HRESULT GVXSLTGenerator::AddPageRowVariable(IKcXmlNode* parent) {
  GVXmlRef<IKcXmlElement> variable;
  HRESULT status = Append(parent, L"xsl:variable", &variable, L"name", L"pagerow");
  if (status < 0) return status;
  std::wstring select = L"@row";
  if (!settings_.isTree)
    select =
        settings_.rowsPerDetail < 2 ? L"position()-1" : L"(position()-1)*" + std::to_wstring(settings_.rowsPerDetail);
  return SetAttribute(variable.get(), L"select", select);
}

HRESULT GVXSLTGenerator::AddWithParam(IKcXmlNode* parent, const wchar_t* name, const wchar_t* select) {
  GVXmlRef<IKcXmlElement> param;
  const HRESULT status = Append(parent, L"xsl:with-param", &param, L"name", name);
  return status < 0 ? status : SetAttribute(param.get(), L"select", select ? select : L"");
}

// With detailRowText "4" this makes an xsl:if on "$pagerow=4", or "$tabrow=4" with useTabRow.
// Dropping the parent's open entry first keeps document order: a later held test must start a new
// run after this element, not join the run before it.
HRESULT GVXSLTGenerator::AddRowTestIf(IKcXmlNode* parent, const wchar_t* text, int useTabRow) {
  // Tests held as text for this parent stand before this one.
  openTests_.erase(parent);
  GVXmlRef<IKcXmlElement> test;
  const std::wstring condition = (useTabRow ? L"$tabrow=" : L"$pagerow=") + detailRowText;
  const HRESULT status = Append(parent, L"xsl:if", &test, L"test", condition.c_str());
  return status < 0 ? status : AppendText(test.node(), text ? text : L"");
}

// XSLT accepts an attribute for an element only before that element has content, so the option's
// text belongs after the test added here. Until the test is in place nothing else should be
// appended to the option.
HRESULT GVXSLTGenerator::AddSelectedAttribute(IKcXmlNode* option, GVXmlRef<IKcXmlNode>* parent, const wchar_t* test) {
  if (!option || !parent || !*parent) return E_POINTER;
  HRESULT status = (*parent)->AppendChild(option, nullptr);
  if (status < 0) return status;
  option->AddRef();
  *parent = GVXmlRef<IKcXmlNode>(option);
  GVXmlRef<IKcXmlElement> condition, attribute;
  if ((status = Append(option, L"xsl:if", &condition, L"test", test && *test ? test : L"not(node())")) < 0)
    return status;
  if ((status = Append(condition.node(), L"xsl:attribute", &attribute, L"name", L"selected")) < 0) return status;
  return AppendText(attribute.node(), L"selected");
}

// The enclosing template must define both $notinoption and $elect. The value "{$elect}" is
// evaluated when the page is built, and gvXsltEscapeBraces leaves that form alone.
HRESULT GVXSLTGenerator::AddNotInOptionBlock(IKcXmlNode* parent) {
  GVXmlRef<IKcXmlElement> condition, option, value;
  HRESULT status = Append(parent, L"xsl:if", &condition, L"test", L"$notinoption='true'");
  if (status < 0) return status;
  if ((status = Append(condition.node(), L"option", &option, L"selected", L"selected")) < 0) return status;
  if ((status = SetAttribute(option.get(), L"value", L"{$elect}")) < 0) return status;
  return Append(option.node(), L"xsl:value-of", &value, L"select", L"$elect");
}

// With row="4" on the element, an id of "box_{@row+2}" becomes "box_6". A missing row counts as 0,
// so the offset itself is written. The row is also left in rowText, which AddImageSource uses for
// its test, so this must run on an element before that does.
HRESULT GVXSLTGenerator::ResolveRowOffsets(IKcXmlNode* node) {
  GVXmlRef<IKcXmlElement> element = ElementOf(node);
  if (!element) return E_POINTER;
  rowText = Attribute(element.get(), L"row");
  int32_t base = 0;
  HRESULT status = S_OK;
  if (!rowText.empty()) {
    base = Decimal(rowText);
    GVXmlText name(L"row");
    // Removed before the attributes are counted, so the indexes of the loop below stay valid and
    // "row" does not reach the style sheet.
    if ((status = element->RemoveAttribute(name.get())) < 0) return status;
  } else {
    rowText = L"0";
  }
  int count = 0;
  element->GetAttributeCount(&count);
  for (int i = 0; i < count; ++i) {
    GVXmlRef<IKcXmlNode> attribute;
    if ((status = element->GetAttributeItem(i, attribute.out())) < 0) return status;
    std::wstring value = NodeText(attribute.get(), true);
    const wchar_t* pattern = L"{@row+";
    size_t at = value.find(pattern);
    // The pattern variable is switched along with the search, because its length decides where the
    // digits begin.
    if (at == std::wstring::npos) at = value.find(pattern = L"{../@row+");
    if (at == std::wstring::npos) continue;
    const size_t digits = at + wcslen(pattern);
    const size_t close = value.find(L'}', digits);
    if (close == std::wstring::npos) continue;
    const int32_t offset = Decimal(value.substr(digits, close - digits));
    // One offset is resolved in each attribute value, and the text on both sides of the braces is
    // kept.
    value = value.substr(0, at) + std::to_wstring(offset + base) + value.substr(close + 1);
    GVXmlText text(value);
    if ((status = attribute->SetNodeValue(text.get())) < 0) return status;
  }
  return S_OK;
}

// The value as literal text of an attribute value template: every brace doubled but those
// of the generator's own expressions ("{$...}", "{@...}", "{../@...}").
std::wstring gvXsltEscapeBraces(const std::wstring& value) {
  // "{@row}{a}" comes out as "{@row}{{a}}": the first part is an expression and is copied whole,
  // the second is literal. An expression that has no closing brace is treated as literal too, so
  // its opening brace is doubled.
  std::wstring out;
  out.reserve(value.size());
  for (size_t i = 0; i < value.size(); ++i) {
    const wchar_t c = value[i];
    if (c == L'{') {
      const bool expression =
          value.compare(i, 2, L"{$") == 0 || value.compare(i, 2, L"{@") == 0 || value.compare(i, 5, L"{../@") == 0;
      const size_t close = expression ? value.find(L'}', i) : std::wstring::npos;
      if (close != std::wstring::npos) {
        out.append(value, i, close - i + 1);
        // The loop's own step then moves past the closing brace, which would otherwise be doubled.
        i = close;
        continue;
      }
      out += L"{{";
    } else if (c == L'}') {
      out += L"}}";
    } else {
      out += c;
    }
  }
  return out;
}

// Run this once on a given copy. A second pass would double the braces again, turning "{{a}}" into
// "{{{{a}}}}", and the page would then show doubled braces. Text nodes are not touched, since
// braces have no meaning there.
HRESULT GVXSLTGenerator::EscapeBraces(IKcXmlNode* node, int recursive) {
  if (!node) return E_POINTER;
  HRESULT status = S_OK;
  int count = 0;
  node->GetAttributeCount(&count);
  for (int i = 0; i < count; ++i) {
    GVXmlRef<IKcXmlNode> attribute;
    if ((status = node->GetAttributeItem(i, attribute.out())) < 0) return status;
    const std::wstring value = NodeText(attribute.get(), true);
    const std::wstring escaped = gvXsltEscapeBraces(value);
    if (escaped == value) continue;
    GVXmlText text(escaped);
    if ((status = attribute->SetNodeValue(text.get())) < 0) return status;
  }
  if (!recursive) return S_OK;
  GVXmlRef<IKcXmlNode> child;
  status = node->GetFirstChild(child.out());
  while (status == S_OK && child) {
    if ((status = EscapeBraces(child.get(), 1)) < 0) return status;
    GVXmlRef<IKcXmlNode> next;
    status = child->GetNextSibling(next.out());
    child = next;
  }
  return status < 0 ? status : S_OK;
}

// For a page of 10 with one row per detail, firstRow 20 and lastRow 23, four rows are present and
// six empty details are added, each with row "23". If lastRow is 3, still within the first page,
// nothing is added: a short first page stays short.
HRESULT GVXSLTGenerator::PadLastPage() {
  const int32_t pageSize = settings_.pageSize;
  if (pageSize == 0 || !currentData) return S_OK;
  // Data still held as text has to enter the document first, or the filler rows would end up
  // before it.
  if (const HRESULT closed = CloseDataText(); closed < 0) return closed;
  const int32_t pageRows = pageSize * settings_.rowsPerDetail;
  const int32_t present = lastRow - firstRow + 1;
  if (!(lastRow > pageRows - 1 && present < pageRows)) return S_OK;
  const std::wstring row = std::to_wstring(lastRow);
  for (int32_t i = present; i < pageRows; ++i) {
    GVXmlText tag(L"detail");
    GVXmlRef<IKcXmlNode> made;
    HRESULT status = dataDoc_->CreateElement(tag.get(), made.out());
    if (status < 0) return status;
    if ((status = SetAttribute(ElementOf(made.get()).get(), L"row", row)) < 0) return status;
    if ((status = currentData->AppendChild(made.get(), nullptr)) < 0) return status;
  }
  return S_OK;
}

// Works from the last detail's end backwards. The second to last character of an element's name
// marks its group, and the run ends when that mark changes. With the children ab10, ab20 and cd20,
// the last two share the mark 2 and move as ab1 and cd1, while ab10 stays.
HRESULT GVXSLTGenerator::SplitLastDetail() {
  if (!dataRoot_) return S_OK;
  // The last detail's elements are moved: they are read as nodes.
  MakeRowNodes();
  GVXmlRef<IKcXmlNode> detail;
  HRESULT status = dataRoot_->GetLastChild(detail.out());
  // Elements of other names may follow the last detail, so the search steps back over them.
  while (status == S_OK && detail && NodeText(detail.get(), false) != L"detail") {
    GVXmlRef<IKcXmlNode> previous;
    status = detail->GetPreviousSibling(previous.out());
    detail = previous;
  }
  if (status < 0) return status;
  if (!detail) return S_OK;
  GVXmlText tag(L"detail");
  GVXmlRef<IKcXmlNode> split;
  if ((status = dataDoc_->CreateElement(tag.get(), split.out())) < 0) return status;
  if ((status = SetAttribute(ElementOf(split.get()).get(), L"row", L"-1")) < 0) return status;
  GVXmlRef<IKcXmlNode> after;
  // When the detail is the last child this stays null, and inserting before null appends.
  detail->GetNextSibling(after.out());
  if ((status = dataRoot_->InsertBefore(split.get(), after.get(), nullptr)) < 0) return status;
  wchar_t mark = 0;
  GVXmlRef<IKcXmlNode> moved;  // the last one moved: later ones go before it
  for (;;) {
    GVXmlRef<IKcXmlNode> child;
    if ((status = detail->GetLastChild(child.out())) < 0) return status;
    // Children marked as plain text are stepped over and stay in the old detail, without ending
    // the run.
    while (child && AttributeIs(ElementOf(child.get()).get(), L"gob", L"text")) {
      GVXmlRef<IKcXmlNode> previous;
      child->GetPreviousSibling(previous.out());
      child = previous;
    }
    if (!child) return S_OK;
    const std::wstring name = NodeText(child.get(), false);
    if (name.size() < 2) return S_OK;
    const wchar_t at = name[name.size() - 2];
    if (mark && at != mark) return S_OK;
    mark = at;
    GVXmlText copyName(name.substr(0, name.size() - 2) + L"1");
    GVXmlRef<IKcXmlNode> copy;
    if ((status = dataDoc_->CreateElement(copyName.get(), copy.out())) < 0) return status;
    const std::wstring value = NodeText(child.get(), true);
    if (!value.empty()) {
      GVXmlText text(value);
      copy->SetNodeValue(text.get());
    }
    // Taking the child out is what moves the loop on, since each round asks again for the last
    // child. The copy then goes before the previously moved one, which keeps the original order
    // although the walk runs backwards.
    if ((status = detail->RemoveChild(child.get(), nullptr)) < 0) return status;
    if ((status = split->InsertBefore(copy.get(), moved.get(), nullptr)) < 0) return status;
    moved = copy;
  }
}

// Each row's picture becomes one test inside a shared "src" attribute of the detail template, so a
// single image serves the rows. Two kinds are taken: a tree picture, known by its id, and a column
// image, which has "colsrc" and no id. Other elements give E_FAIL, whereas a picture with no
// source or no template to join gives S_OK and changes nothing.
HRESULT GVXSLTGenerator::AddImageSource(IKcXmlNode* node, IKcXmlElement* element) {
  if (!node || !element) return E_POINTER;
  const std::wstring id = Attribute(element, L"id");
  // The object name and the separator after it: for "dw" this is 3, so "dw_expdicon_5" is compared
  // from its fourth character. The size test has to come first, because compare throws when its
  // start lies beyond the end of the string.
  const size_t lead = settings_.objectName.size() + 1;
  const bool treePicture = !id.empty() && id.size() >= lead + 8 && id.compare(lead, 8, L"expdicon") == 0;
  if (treePicture) {
    if (!settings_.treePictureByExpression) return E_FAIL;
  } else if (!id.empty() || Attribute(element, L"colsrc").empty()) {
    return E_FAIL;
  }
  const std::wstring source = Attribute(element, L"src");
  if (source.empty()) return S_OK;
  // The detail template among the root's children.
  GVXmlRef<IKcXmlNode> saved = currentParent;
  // FindTemplate searches below currentParent, so the style sheet's root is put there for the one
  // call. The saved parent is restored before the status is looked at, so a failure does not leave
  // the walk at the root.
  currentParent = GVXmlRef<IKcXmlNode>(styleRoot_.node());
  styleRoot_->AddRef();
  GVXmlRef<IKcXmlElement> detail;
  HRESULT status = FindTemplate(L"detail", &detail);
  currentParent = saved;
  if (status < 0) return status;
  if (!detail) return S_OK;
  GVXmlRef<IKcXmlNode> copied;
  detail->GetLastChild(copied.out());
  if (!copied) return S_OK;
  GVXmlRef<IKcXmlNode> image, target;
  std::wstring picturePrefix;
  if (treePicture) {
    // The rows' picture the first row copied, numbered by the row.
    SplitRowSuffix(id, &picturePrefix, nullptr);
    for (GVXmlRef<IKcXmlNode> child = FirstChild(copied.get()); child && !image; child = NextSibling(child.get()))
      if (NodeName(child.get()) == L"img" &&
          AttributeIs(ElementOf(child.get()).get(), L"id", picturePrefix + L"_{@row}"))
        image = child;
  } else {
    // A column image has no id to search by, so it is recognised by being the last thing copied
    // into the template. Anything else in last place means a new image is needed.
    copied->GetLastChild(image.out());
    if (image && NodeName(image.get()) != L"img") image.Reset();
  }
  if (image) {
    for (GVXmlRef<IKcXmlNode> child = FirstChild(image.get()); child; child = NextSibling(child.get()))
      if (AttributeIs(ElementOf(child.get()).get(), L"name", L"src")) {
        target = child;
        break;
      }
    // The tree picture is already there with a fixed source, so it is left as it is.
    if (!target && treePicture) return S_OK;
  }
  if (!target) {
    // The first row that needs this picture copies the image without its children and drops the
    // "src", which the xsl:attribute added below supplies for each row instead.
    GVXmlRef<IKcXmlNode> copy;
    if ((status = Import(styleSheet_.get(), node, 0, &copy)) < 0) return status;
    GVXmlRef<IKcXmlElement> view = ElementOf(copy.get());
    RemoveAttribute(view.get(), L"src");
    if (treePicture && !picturePrefix.empty() &&
        (status = SetAttribute(view.get(), L"id", picturePrefix + L"_{@row}")) < 0)
      return status;
    if (!treePicture) {
      RemoveAttribute(view.get(), L"colsrc");
      std::wstring prefix;
      // ParseRowSuffix overwrites the current class row, which belongs to the surrounding walk, so
      // both fields are saved here and put back after the class has lost its row number.
      const std::wstring keepText = classRowText;
      const int32_t keepRow = classRow;
      if (ParseRowSuffix(Attribute(view.get(), L"class"), &prefix, nullptr))
        if ((status = SetAttribute(view.get(), L"class", prefix)) < 0) return status;
      classRowText = keepText;
      classRow = keepRow;
    }
    if ((status = copied->AppendChild(copy.get(), nullptr)) < 0) return status;
    GVXmlRef<IKcXmlElement> attribute;
    if ((status = Append(copy.get(), L"xsl:attribute", &attribute, L"name", L"src")) < 0) return status;
    target = GVXmlRef<IKcXmlNode>(attribute.node());
    attribute->AddRef();
  }
  GVXmlRef<IKcXmlElement> test;
  // A tree's row is its detail's: the page's first row and the region's place.
  const std::wstring row =
      treePicture && settings_.isTree ? std::to_wstring(settings_.firstRowOnPage + detailFirstRow) : rowText;
  // On a tree page starting at row 20, a picture in the region whose first row is 3 is tested with
  // "$pagerow=23".
  const std::wstring condition = L"$pagerow=" + row;
  if ((status = Append(target.get(), L"xsl:if", &test, L"test", condition.c_str())) < 0) return status;
  return AppendText(test.node(), source.c_str());
}

// Nodes bound for the data document first flush the elements held as text, so that those keep
// their place ahead of the new node. The copy is not attached; the caller appends it. With deep 0
// the children are left out.
HRESULT GVXSLTGenerator::Import(IKcXmlDocument* into, IKcXmlNode* node, int deep, GVXmlRef<IKcXmlNode>* copy) {
  if (!into || !node) return E_POINTER;
  HRESULT status = into == dataDoc_.get() ? CloseDataText() : S_OK;
  if (status < 0) return status;
  status = into->ImportNode(node, deep, copy->out());
  if (status < 0) return status;
  // A success code without a node becomes a failure, so after S_OK callers can use the copy
  // without testing it.
  return *copy ? S_OK : E_FAIL;
}

// Follows the same order as Import: held data text is flushed before an element is made for the
// data document, and the new element is returned unattached.
HRESULT GVXSLTGenerator::NewElement(IKcXmlDocument* into, const wchar_t* name, GVXmlRef<IKcXmlNode>* made) {
  if (!into) return E_POINTER;
  HRESULT status = into == dataDoc_.get() ? CloseDataText() : S_OK;
  if (status < 0) return status;
  GVXmlText tag(name);
  status = into->CreateElement(tag.get(), made->out());
  if (status < 0) return status;
  return *made ? S_OK : E_FAIL;
}

HRESULT GVXSLTGenerator::AppendData(const std::wstring& name, const std::wstring* value, GVXmlRef<IKcXmlNode>* made,
                                    bool isName) {
  if (!currentData) return E_POINTER;
  // A detail row's elements wanted only as text are held so; one wanted as a node makes
  // a row held whole a node first.
  if (!made && AppendDataText(name, value, isName)) return S_OK;
  // A row held whole has no element yet, so currentData is still the root, and appending now would
  // put the value beside the row instead of in it. MakeDataRowNode creates the row's element and
  // moves currentData to it; NewElement then flushes the values held so far, so they precede this
  // one.
  if (rowOpen_ && currentData.get() == dataRoot_.node()) {
    const HRESULT status = MakeDataRowNode();
    if (status < 0) return status;
  }
  GVXmlRef<IKcXmlNode> element;
  HRESULT status = NewElement(dataDoc_.get(), name.c_str(), &element);
  if (status < 0) return status;
  // A null or empty value leaves the element without a text child.
  if (value && !value->empty()) {
    GVXmlText body(*value);
    GVXmlRef<IKcXmlNode> text;
    if ((status = dataDoc_->CreateTextNode(body.get(), text.out())) < 0) return status;
    if ((status = element->AppendChild(text.get(), nullptr)) < 0) return status;
  }
  if ((status = currentData->AppendChild(element.get(), nullptr)) < 0) return status;
  if (made) *made = element;
  return S_OK;
}

// Offset 0 gives "_{$pagerow}" and offset 2 gives "_{$pagerow+2}", which ends as "_8" when
// $pagerow is 6. The braces make the processor evaluate the expression inside an attribute, and
// gvXsltEscapeBraces leaves this form intact.
std::wstring GVXSLTGenerator::RowSuffix(int32_t offset) const {
  return offset < 1 ? std::wstring(L"_{$pagerow}") : L"_{$pagerow+" + std::to_wstring(offset) + L"}";
}
