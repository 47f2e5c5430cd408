// The XHTML template parser: loading, matching template elements to controls, their
// styles and extra attributes, and merging input settings into generated elements.
#include "xhtml/template_parser.h"

#include <windows.h>
#include <wchar.h>

#include <new>
#include <vector>

#include "core/instance_api.h"
#include "core/messages.h"
#include "kxcommon/kc_base.h"

namespace {

// Templates deeper than this are not searched further: the walk stays bounded.
constexpr int kMaxDepth = 512;

// A null element, a missing attribute and a failed read all come back as empty text, so callers
// cannot tell an absent attribute from one set to "".
std::wstring Attribute(IKcXmlElement* element, const wchar_t* name) {
  if (!element) return L"";
  GVXmlText key(name);
  IKcString* value = nullptr;
  return element->GetAttribute(key.get(), &value) == S_OK ? gvXmlTakeText(value) : L"";
}

HRESULT SetAttribute(IKcXmlElement* element, const wchar_t* name, const std::wstring& value) {
  GVXmlText key(name), text(value);
  return element->SetAttribute(key.get(), text.get());
}

// Positive statuses are folded into S_OK, because MergeElement hands this status on as its own
// result, where a positive value other than GV_XHTML_MERGED has no meaning.
HRESULT RemoveAttribute(IKcXmlElement* element, const wchar_t* name) {
  GVXmlText key(name);
  const HRESULT status = element->RemoveAttribute(key.get());
  return status < 0 ? status : S_OK;
}

// The node type is asked first, so text nodes, comments and null give an empty reference rather
// than an error.
GVXmlRef<IKcXmlElement> AsElement(IKcXmlNode* node) {
  GVXmlRef<IKcXmlElement> element;
  int type = 0;
  if (node && node->GetNodeType(&type) >= 0 && type == KC_XML_ELEMENT)
    node->QueryInterface(IID_IKcXmlElement, reinterpret_cast<void**>(element.out()));
  return element;
}

// The status is dropped: at either end of the sibling list the reference simply stays empty, which
// is what ends the callers' loops.
GVXmlRef<IKcXmlNode> Sibling(IKcXmlNode* node, bool next) {
  GVXmlRef<IKcXmlNode> sibling;
  if (node) (next ? node->GetNextSibling(sibling.out()) : node->GetPreviousSibling(sibling.out()));
  return sibling;
}

GVXmlRef<IKcXmlNode> Parent(IKcXmlNode* node) {
  GVXmlRef<IKcXmlNode> parent;
  if (node) node->GetParentNode(parent.out());
  return parent;
}

std::wstring NodeValue(IKcXmlNode* node) {
  IKcString* text = nullptr;
  return node && node->GetTextContent(&text) == S_OK ? gvXmlTakeText(text) : L"";
}

std::wstring TagName(IKcXmlElement* element) {
  IKcString* name = nullptr;
  return element && element->GetTagName(&name) == S_OK ? gvXmlTakeText(name) : L"";
}

}  // namespace

// Both pointers are kept as they are, with no reference taken, so the report and the XML service
// must outlive the parser.
GVXHTMLTemplateParser::GVXHTMLTemplateParser(GVInstance* report, IKcXmlService* xmlService)
    : report_(report), service_(xmlService) {}

GVXHTMLTemplateParser::~GVXHTMLTemplateParser() = default;

// The number is recorded before anything can return or throw, so LastMessage() holds even when no
// box is shown.
void GVXHTMLTemplateParser::ReportError(int32_t message) {
  lastMessage_ = message;
  // A user who can answer is shown the parse errors, or the message without them; the
  // errors shown are cleared. Otherwise the message and the errors stay for the caller.
  if (KcIsQuiet() || !gvDialogsAllowed(report_)) return;
  try {
    const std::wstring text = errorText_.empty() ? gvMessageTemplate(static_cast<uint16_t>(message)) : errorText_;
    const std::wstring caption = gvMessageTemplate(GV_XHTML_MSG_CAPTION);
    gvMessageBox(report_, text.c_str(), caption.c_str(), MB_OK | MB_ICONERROR | MB_TASKMODAL, IDOK);
    errorText_.clear();
  } catch (const std::bad_alloc&) {
    // Out of memory: the failure stays recorded by its number.
  }
}

// Appends the document's parse errors to errorText_, one a line. It reads them from document_, so
// Load must call it before it resets the document. An entry that cannot be read is skipped.
int32_t GVXHTMLTemplateParser::CollectErrors() {
  if (!document_) return E_POINTER;
  GVXmlRef<IKcXmlErrorList> errors;
  if (document_->GetErrors(errors.out()) < 0 || !errors) return E_FAIL;
  int count = 0;
  errors->GetCount(&count);
  for (int i = 0; i < count; ++i) {
    GVXmlRef<IKcXmlError> error;
    if (errors->GetItem(i, error.out()) < 0 || !error) continue;
    int kind = 0;
    error->GetKind(&kind);
    IKcString* text = nullptr;
    error->GetMessageText(&text);
    if (!errorText_.empty()) errorText_ += L"\r\n";
    errorText_ += gvXmlTakeText(text);
  }
  return S_OK;
}

// Each failure after the document is created drops it again, so later lookups see no template:
// Matched() stays empty and GetExtraAttributes answers S_FALSE. A null text is refused before the
// loaded template is touched.
int32_t GVXHTMLTemplateParser::Load(const wchar_t* xhtml) {
  if (!xhtml) return E_INVALIDARG;
  document_.Reset();
  // The cached match is an element of the former document and must not survive it.
  matched_.Reset();
  if (!service_ || service_->CreateDocument(document_.out()) < 0 || !document_) {
    ReportError(GV_XHTML_MSG_SERVICE);
    return E_FAIL;
  }
  GVXmlText text(xhtml);
  const HRESULT parsed = document_->ParseText(text.get());
  if (parsed < 0) {
    CollectErrors();
    // ReportError shows errorText_ in preference to the numbered message, so a parser that listed
    // no errors still needs a text here.
    if (errorText_.empty()) errorText_ = L"The template is not well-formed XML.";
    ReportError(GV_XHTML_MSG_ASCEND);
    document_.Reset();
    return parsed;
  }
  // A document type could declare entities: templates are taken without one.
  GVXmlRef<IKcXmlNode> docType, root;
  if (document_->GetDocumentType(docType.out()) == S_OK && docType) {
    errorText_ = L"A template may not declare a document type.";
    ReportError(GV_XHTML_MSG_ASCEND);
    document_.Reset();
    return E_FAIL;
  }
  if (document_->GetDocumentElement(root.out()) != S_OK || !root) {
    ReportError(GV_XHTML_MSG_ASCEND);
    document_.Reset();
    return E_FAIL;
  }
  // The result is not checked: a root without the marker is no error and leaves the prefix empty.
  ReadNamePrefix();
  return S_OK;
}

// A root named "Orders_dataForm1" has the marker at 6 and gives the prefix "Orders". A name that
// starts with the marker gives an empty prefix, which GetNamePrefix reports as null, the same as
// no marker.
int32_t GVXHTMLTemplateParser::ReadNamePrefix() {
  namePrefix_.clear();
  GVXmlRef<IKcXmlNode> root;
  if (!document_ || document_->GetDocumentElement(root.out()) != S_OK) return E_FAIL;
  const std::wstring name = Attribute(AsElement(root.get()).get(), L"name");
  const size_t at = name.find(L"_dataForm");
  if (at != std::wstring::npos) namePrefix_ = name.substr(0, at);
  return S_OK;
}

// The pointer is into namePrefix_ and holds until the prefix is read again or the parser is
// destroyed.
const wchar_t* GVXHTMLTemplateParser::GetNamePrefix() const {
  return namePrefix_.empty() ? nullptr : namePrefix_.c_str();
}

// Must come before the lookups for each control. A null name becomes empty, which FindElement and
// ApplyToTree refuse. The cached match belongs to the former name and is dropped with it.
void GVXHTMLTemplateParser::SetCurrent(const wchar_t* name, int styleEnabled, int32_t styleCount) {
  currentName_ = name ? name : L"";
  styleEnabled_ = styleEnabled;
  styleCount_ = styleCount;
  matched_.Reset();
}

// S_OK means found, S_FALSE nothing in this subtree, and a negative status ends the whole search.
// A subtree past the depth limit counts as not found, so its siblings are still searched.
int32_t GVXHTMLTemplateParser::Walk(IKcXmlNode* node, GVXmlRef<IKcXmlElement>* element, int kind, int depth) {
  if (depth > kMaxDepth) return S_FALSE;
  int type = 0;
  if (node->GetNodeType(&type) < 0) return E_FAIL;
  if (type == KC_XML_ELEMENT) {
    GVXmlRef<IKcXmlElement> candidate = AsElement(node);
    if (!candidate) return E_FAIL;
    // With GV_TEMPLATE_ANY the tests run name, src, then id or class on one element before the
    // walk moves on, so an earlier element matching by class wins over a later one matching by
    // name.
    bool match = false;
    if (kind == GV_TEMPLATE_ANY || kind == GV_TEMPLATE_NAME)
      match = Attribute(candidate.get(), L"name") == currentName_;
    if (!match && (kind == GV_TEMPLATE_ANY || kind == GV_TEMPLATE_SRC))
      match = Attribute(candidate.get(), L"src") == currentName_;
    if (!match && (kind == GV_TEMPLATE_ANY || kind == GV_TEMPLATE_ID)) {
      const std::wstring id = Attribute(candidate.get(), L"id");
      // The class is compared whole, not word by word: class "Orders wide" does not match
      // "Orders". An element with a different id is not matched by its class.
      match = id.empty() ? Attribute(candidate.get(), L"class") == currentName_ : id == currentName_;
    }
    if (match) {
      *element = candidate;
      return S_OK;
    }
  } else if (type != KC_XML_DOCUMENT) {
    // These node types are passed over and the search goes on with the next sibling; another type
    // returns a failure that the loop below passes straight up.
    if ((type >= 3 && type <= 8) || type == 10 || type == 13) return S_FALSE;
    return E_FAIL;
  }
  GVXmlRef<IKcXmlNode> child;
  node->GetFirstChild(child.out());
  while (child) {
    const int32_t status = Walk(child.get(), element, kind, depth + 1);
    if (status != S_FALSE) return status;
    child = Sibling(child.get(), true);
  }
  return S_FALSE;
}

int32_t GVXHTMLTemplateParser::FindElement(IKcXmlNode* node, GVXmlRef<IKcXmlElement>* element, int kind) {
  // An empty name must be refused: Attribute gives "" for a missing attribute, so it would match
  // the first element that has no name.
  if (!node || !element || currentName_.empty()) return E_INVALIDARG;
  element->Reset();
  return Walk(node, element, kind, 0);
}

// The search runs on first use and its hit is cached until the name or the template changes. A
// miss is not cached, so it is searched for again on each call.
GVXmlRef<IKcXmlElement> GVXHTMLTemplateParser::Matched() {
  if (!matched_ && document_ && !currentName_.empty()) FindElement(document_.node(), &matched_, GV_TEMPLATE_ANY);
  return matched_;
}

bool GVXHTMLTemplateParser::HasIdentity() {
  GVXmlRef<IKcXmlElement> element = Matched();
  if (!element) return false;
  if (!Attribute(element.get(), L"id").empty()) return true;
  return !Attribute(element.get(), L"name").empty() && !Attribute(element.get(), L"class").empty();
}

// The bag is emptied first, so the early returns leave no properties of the previous control
// behind.
int32_t GVXHTMLTemplateParser::ReadStyle() {
  styleBag_.clear();
  if (styleCount_ > 0 && styleEnabled_) return S_OK;
  GVXmlRef<IKcXmlElement> element = Matched();
  if (!element) return S_FALSE;
  const std::wstring style = Attribute(element.get(), L"style");
  size_t at = 0;
  // For "color: red; width:10px;" the first pass ends at 10 and stores color as "red"; the second
  // starts at 11, ends at 22 and stores width as "10px"; at is then 23, the size, and the loop
  // stops.
  while (at < style.size()) {
    size_t end = style.find(L';', at);
    if (end == std::wstring::npos) end = style.size();
    const std::wstring declaration = style.substr(at, end - at);
    at = end + 1;
    // The cut is at the first colon, so further colons stay in the value. A piece without a colon
    // is skipped.
    const size_t colon = declaration.find(L':');
    if (colon == std::wstring::npos) continue;
    auto trim = [](std::wstring text) {
      const size_t first = text.find_first_not_of(L" \t\r\n");
      const size_t last = text.find_last_not_of(L" \t\r\n");
      // Blank text has no first character to cut from, and substr at npos would throw.
      return first == std::wstring::npos ? std::wstring() : text.substr(first, last - first + 1);
    };
    const std::wstring name = trim(declaration.substr(0, colon));
    // A property given twice keeps its last value; one with nothing after the colon is stored with
    // an empty value.
    if (!name.empty()) styleBag_[name] = trim(declaration.substr(colon + 1));
  }
  return S_OK;
}

// Works on a clone, so the loaded template keeps its identifying attributes for later lookups.
int32_t GVXHTMLTemplateParser::GetExtraAttributes(GVXmlRef<IKcXmlElement>* copy, int kind) {
  if (!copy) return E_INVALIDARG;
  copy->Reset();
  if (!document_) return S_FALSE;
  GVXmlRef<IKcXmlElement> element;
  const int32_t found = FindElement(document_.node(), &element, kind);
  if (found != S_OK || !element) return found < 0 ? found : S_FALSE;
  GVXmlRef<IKcXmlNode> clone;
  if (element->CloneNode(0, clone.out()) < 0 || !clone) return E_FAIL;
  GVXmlRef<IKcXmlElement> shallow = AsElement(clone.get());
  if (!shallow) return E_FAIL;
  // The class is an identifier only when the element has neither id nor name; otherwise it is
  // styling to pass on. An input with name "Orders" and class "wide" yields the class, while a div
  // with just class "Orders" yields S_FALSE.
  const bool keepClass = !Attribute(element.get(), L"id").empty() || !Attribute(element.get(), L"name").empty();
  for (const wchar_t* name : {L"name", L"src", L"id", L"style"}) RemoveAttribute(shallow.get(), name);
  if (!keepClass) RemoveAttribute(shallow.get(), L"class");
  int count = 0;
  shallow->GetAttributeCount(&count);
  if (count == 0) return S_FALSE;
  *copy = shallow;
  return S_OK;
}

// First copies the attributes, then restructures by kind. The copy is expected from
// GetExtraAttributes, already without name and id, so the generated ones are not overwritten.
int32_t GVXHTMLTemplateParser::MergeElement(IKcXmlElement* generated, IKcXmlElement* copy) {
  if (!generated || !copy) return E_INVALIDARG;
  const std::wstring templateType = Attribute(copy, L"type");
  const std::wstring generatedType = Attribute(generated, L"type");
  const std::wstring generatedName = Attribute(generated, L"name");
  // Kind 0 merges attributes alone; 1 is any other change of type; 2 turns a generated checkbox
  // into a radio button; 3 a radio button into a checkbox; 4 a select into a text input.
  int kind = 0;
  if (!templateType.empty() && !generatedType.empty()) {
    if (generatedType == L"checkbox" && templateType == L"radio") kind = 2;
    else if (generatedType == L"radio" && templateType == L"checkbox") kind = 3;
    else if (generatedType != templateType) kind = 1;
  } else if (generatedType.empty() && TagName(generated) == L"select" && templateType == L"text") {
    kind = 4;
  }
  GVXmlRef<IKcXmlElement> matched = Matched();
  // Read before the attribute loop, which for kind 2 overwrites the generated value that the
  // checked state is worked out from.
  std::wstring generatedValue = Attribute(generated, L"value");
  const std::wstring templateValue = Attribute(copy, L"value");
  // The label is taken from the node after the input; the node before it is used when nothing
  // follows.
  auto neighbourText = [](IKcXmlNode* node) {
    GVXmlRef<IKcXmlNode> next = Sibling(node, true);
    return NodeValue(next ? next.get() : Sibling(node, false).get());
  };
  const std::wstring generatedNeighbour = kind == 3 ? neighbourText(reinterpret_cast<IKcXmlNode*>(generated)) : L"";
  const std::wstring templateNeighbour =
      kind == 3 && matched ? neighbourText(reinterpret_cast<IKcXmlNode*>(matched.get())) : L"";

  HRESULT status = S_OK;
  int count = 0;
  copy->GetAttributeCount(&count);
  for (int i = 0; i < count && status >= 0; ++i) {
    GVXmlRef<IKcXmlNode> attribute;
    if (copy->GetAttributeItem(i, attribute.out()) < 0 || !attribute) continue;
    IKcString* nameText = nullptr;
    attribute->GetNodeName(&nameText);
    const std::wstring name = gvXmlTakeText(nameText);
    const std::wstring value = NodeValue(attribute.get());
    // An empty template attribute removes the generated one. A non-empty template value is copied
    // for kind 2 alone; otherwise the generated element keeps its own.
    if (value.empty()) status = RemoveAttribute(generated, name.c_str());
    else if (name != L"value" || kind == 2) status = SetAttribute(generated, name.c_str(), value);
  }
  if (status < 0) return status;
  // The generated checkbox's value picks the button: with generated "2", a template radio of value
  // "2" is checked and one of value "1" is not.
  if (kind == 2 && !generatedValue.empty() && !templateValue.empty()) {
    status = generatedValue == templateValue ? SetAttribute(generated, L"checked", L"checked")
                                             : RemoveAttribute(generated, L"checked");
  }
  // Differing labels mean the checkbox states the opposite choice, so the state is flipped: a
  // checked radio labelled "No" becomes an unchecked checkbox labelled "Yes".
  if (kind == 3 && !generatedNeighbour.empty() && !templateNeighbour.empty() &&
      generatedNeighbour != templateNeighbour) {
    status = Attribute(generated, L"checked").empty() ? SetAttribute(generated, L"checked", L"checked")
                                                      : RemoveAttribute(generated, L"checked");
  }
  if (kind == 0 || status < 0) return status;
  auto* node = reinterpret_cast<IKcXmlNode*>(generated);
  GVXmlRef<IKcXmlNode> parent = Parent(node);
  if (!parent) return E_FAIL;
  if (kind == 4) {
    std::wstring selected;
    GVXmlRef<IKcXmlNode> option;
    node->GetFirstChild(option.out());
    while (option) {
      // The next option is fetched before the removal, which detaches this one from its siblings.
      // If several options are selected, the last one's value is kept.
      GVXmlRef<IKcXmlNode> next = Sibling(option.get(), true);
      GVXmlRef<IKcXmlElement> element = AsElement(option.get());
      if (element && !Attribute(element.get(), L"selected").empty()) selected = Attribute(element.get(), L"value");
      node->RemoveChild(option.get(), nullptr);
      option = next;
    }
    // A node can be inserted only into its own document, so the target document is found by
    // climbing from the parent. A tree not attached to one fails here.
    GVXmlRef<IKcXmlDocument> owner;
    GVXmlRef<IKcXmlNode> walk = parent;
    while (walk) {
      int type = 0;
      walk->GetNodeType(&type);
      if (type == KC_XML_DOCUMENT) {
        walk->QueryInterface(IID_IKcXmlDocument, reinterpret_cast<void**>(owner.out()));
        break;
      }
      walk = Parent(walk.get());
    }
    GVXmlRef<IKcXmlNode> imported;
    if (!owner || owner->ImportNode(reinterpret_cast<IKcXmlNode*>(copy), 0, imported.out()) < 0 || !imported)
      return E_FAIL;
    GVXmlRef<IKcXmlElement> input = AsElement(imported.get());
    if (!input) return E_FAIL;
    // The imported input carries the template's attributes, so the generated name and the selected
    // option's value are put on it last, over any value the template gave.
    if (!generatedName.empty()) SetAttribute(input.get(), L"name", generatedName);
    SetAttribute(input.get(), L"value", selected);
    if (parent->ReplaceChild(imported.get(), node, nullptr) < 0) return E_FAIL;
    return GV_XHTML_MERGED;
  }
  // A group container (its class names the generated element) collapses into the merged
  // element; the template's own group members follow it.
  GVXmlRef<IKcXmlElement> container = AsElement(parent.get());
  if (container && !generatedName.empty() && Attribute(container.get(), L"class") == generatedName) {
    // The nodes are collected before any is removed, since removal would break the sibling chain
    // being followed: the one node directly before and all those after.
    std::vector<GVXmlRef<IKcXmlNode>> removed;
    if (GVXmlRef<IKcXmlNode> before = Sibling(node, false)) removed.push_back(before);
    for (GVXmlRef<IKcXmlNode> after = Sibling(node, true); after; after = Sibling(after.get(), true))
      removed.push_back(after);
    for (GVXmlRef<IKcXmlNode>& gone : removed) {
      GVXmlRef<IKcXmlElement> element = AsElement(gone.get());
      // The single checkbox takes over the group's choice: if the first of three radios is merged
      // and the third, of value "3", is checked, the checkbox gets value "3".
      if (kind == 3 && element && !Attribute(element.get(), L"checked").empty()) {
        const std::wstring value = Attribute(element.get(), L"value");
        if (!value.empty()) {
          SetAttribute(generated, L"value", value);
          generatedValue = value;
        }
      }
      parent->RemoveChild(gone.get(), nullptr);
    }
  }
  if (matched) {
    auto* matchedNode = reinterpret_cast<IKcXmlNode*>(matched.get());
    GVXmlRef<IKcXmlElement> templateParent = AsElement(Parent(matchedNode).get());
    const std::wstring matchedName = Attribute(matched.get(), L"name");
    // The template side is a group by the same rule as the generated side: the parent's class
    // equals the element's name.
    if (templateParent && !matchedName.empty() && Attribute(templateParent.get(), L"class") == matchedName) {
      GVXmlRef<IKcXmlDocument> owner;
      for (GVXmlRef<IKcXmlNode> walk = parent; walk; walk = Parent(walk.get())) {
        int type = 0;
        walk->GetNodeType(&type);
        if (type == KC_XML_DOCUMENT) {
          walk->QueryInterface(IID_IKcXmlDocument, reinterpret_cast<void**>(owner.out()));
          break;
        }
      }
      // Without an owning document the group members are left out and the merge still succeeds,
      // unlike the select case above.
      for (GVXmlRef<IKcXmlNode> after = Sibling(matchedNode, true); after && owner;
           after = Sibling(after.get(), true)) {
        GVXmlRef<IKcXmlNode> imported;
        if (owner->ImportNode(after.get(), 0, imported.out()) < 0 || !imported) return E_FAIL;
        GVXmlRef<IKcXmlElement> element = AsElement(imported.get());
        // The added radios get the generated name so that they exclude each other, and the one
        // whose value equals the original checkbox value is checked: with "2", the first radio of
        // value "1" stays clear and this one is set.
        if (kind == 2 && element) {
          if (!generatedName.empty()) SetAttribute(element.get(), L"name", generatedName);
          if (Attribute(element.get(), L"value") == generatedValue) SetAttribute(element.get(), L"checked", L"checked");
        }
        if (parent->AppendChild(imported.get(), nullptr) < 0) return E_FAIL;
      }
    }
  }
  return GV_XHTML_MERGED;
}

// The element's own attributes choose just the kind of lookup; the template element is found by
// currentName_, not by the generated element's name.
int32_t GVXHTMLTemplateParser::ApplyWalk(IKcXmlNode* node, int depth) {
  if (depth > kMaxDepth) return S_OK;
  int type = 0;
  if (node->GetNodeType(&type) < 0) return E_FAIL;
  if (type == KC_XML_ELEMENT) {
    GVXmlRef<IKcXmlElement> element = AsElement(node);
    if (!element) return E_FAIL;
    int kind = 0;
    if (!Attribute(element.get(), L"name").empty()) kind = GV_TEMPLATE_NAME;
    else if (!Attribute(element.get(), L"src").empty()) kind = GV_TEMPLATE_SRC;
    else if (!Attribute(element.get(), L"class").empty() || !Attribute(element.get(), L"id").empty())
      kind = GV_TEMPLATE_ID;
    // A link is looked up under its own name, "Orders_a" for control "Orders". The suffix stays in
    // currentName_ for the rest of the walk and after it, so SetCurrent is needed before the next
    // control.
    if (TagName(element.get()) == L"a") {
      currentName_ += L"_a";
      matched_.Reset();
    }
    if (kind) {
      GVXmlRef<IKcXmlElement> copy;
      if (GetExtraAttributes(&copy, kind) == S_OK && copy) {
        const int32_t merged = MergeElement(element.get(), copy.get());
        // The children are not visited after a restructuring: the element may have been replaced
        // and its siblings removed.
        if (merged == GV_XHTML_MERGED || merged < 0) return merged;
      }
    }
  } else if (type != KC_XML_DOCUMENT) {
    if ((type >= 3 && type <= 8) || type == 10 || type == 13) return S_OK;
    return E_FAIL;
  }
  GVXmlRef<IKcXmlNode> child;
  node->GetFirstChild(child.out());
  while (child) {
    // Taken before the recursion, because a merge may detach the child.
    GVXmlRef<IKcXmlNode> next = Sibling(child.get(), true);
    const int32_t status = ApplyWalk(child.get(), depth + 1);
    // The fetched next sibling may be gone from the tree by now, so the rest of this parent's
    // children are skipped. S_OK lets the walk go on with the parent's own siblings.
    if (status == GV_XHTML_MERGED) return S_OK;
    if (status < 0) return status;
    child = next;
  }
  return S_OK;
}

// GV_XHTML_MERGED comes back just when the given node itself was restructured; a merge further
// down is reported as S_OK.
int32_t GVXHTMLTemplateParser::ApplyToTree(IKcXmlNode* node) {
  if (!node || currentName_.empty()) return E_INVALIDARG;
  return ApplyWalk(node, 0);
}
