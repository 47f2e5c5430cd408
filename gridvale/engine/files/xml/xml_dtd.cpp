// The DTD generator: element and attribute-list declarations as text.
#include "files/xml/xml_renderers.h"
#include "files/xml/xml_schema_internal.h"
#include "files/xml/xml_service.h"
#include "core/text.h"

namespace {

// Turns an occurrence code into the DTD suffix; any code outside 1 to 3 means exactly once.
// CollectElement below passes 0 or 2.
const wchar_t* Occurrence(int code) {
  switch (code) {
    case 1:
      return L"?";
    case 2:
      return L"*";
    case 3:
      return L"+";
    default:
      return L"";
  }
}

}  // namespace

// Walks the template depth first. Elements without element children go to CollectSimpleElement,
// the others become a Declaration holding their children's names in order.
void GVXMLDTD::CollectElement(IKcXmlNode* element) {
  std::vector<GVXMLNodeRef> elements;
  Declaration declaration;
  declaration.name = GVXMLNodeName(element);
  GVXMLForEachChild(element, [&](IKcXmlNode* child) {
    const int type = GVXMLNodeType(child);
    if (type == KC_XML_ELEMENT) {
      elements.push_back(GVXMLNodeRef::Borrow(child));
      // The index counts from 1, as the child was just added, so 0 can mean that no child is
      // marked. The first marked child wins.
      if (!declaration.bandIndex && HasBandMarker(child)) declaration.bandIndex = static_cast<int>(elements.size());
    } else if (type == KC_XML_TEXT && !gvIsBlank(GVXMLNodeValue(child))) {
      declaration.mixed = true;
    }
  });
  if (elements.empty()) {
    CollectSimpleElement(element);
    return;
  }
  const int occurrence = RepeatsRootChildren(element) ? 2 : 0;
  for (GVXMLNodeRef& child : elements) {
    declaration.children.emplace_back(GVXMLNodeName(child.Get()), occurrence);
    CollectElement(child.Get());
  }
  declaration.attributes = OrdinaryAttributes(element);
  // Inserting at the front after the recursion puts parents before their descendants. For r
  // holding a and b, each with children of its own, the list grows from a to b, a and ends as r,
  // b, a.
  declarations_.insert(declarations_.begin(), std::move(declaration));
}

void GVXMLDTD::Write(const Declaration& declaration) {
  const auto& children = declaration.children;
  if (!children.empty()) {
    text_ += L"<!ELEMENT " + declaration.name + L" (";
    // XML allows mixed content only as a repeated choice that starts with #PCDATA, so child order
    // and occurrence codes are dropped here.
    if (declaration.mixed) {
      text_ += L"#PCDATA";
      for (const auto& child : children) text_ += L" | " + child.first;
      text_ += L")*>\r\n";
    } else if (!declaration.bandIndex) {
      for (size_t i = 0; i < children.size(); ++i)
        text_ += (i ? L", " : L"") + children[i].first + Occurrence(children[i].second);
      text_ += L")>\r\n";
    } else if (children.size() == 1) {
      text_ += children[0].first + L"*)>\r\n";
    } else {
      for (size_t i = 0; i < children.size(); ++i) {
        if (i) text_ += L", ";
        // The group runs from the marked child to the last one. Children a, b, c with index 2 give
        // (a, (b, c)*).
        if (static_cast<int>(i) + 1 == declaration.bandIndex) text_ += L"(";
        text_ += children[i].first;
      }
      text_ += L")*)>\r\n";
    }
  }
  if (declaration.attributes.empty()) return;
  text_ += L"<!ATTLIST " + declaration.name + L"\r\n";
  for (size_t i = 0; i < declaration.attributes.size(); ++i) {
    text_ += L"\t" + declaration.attributes[i] + L" CDATA #REQUIRED";
    if (i + 1 == declaration.attributes.size()) text_ += L">";
    text_ += L"\r\n";
  }
}

HRESULT GVXMLDTD::Generate(GVXML* templateDocument, IKcXmlNode*, int, CKX_String* text) {
  try {
    GVXMLNodeRef root;
    if (FAILED(templateDocument->GetDocumentElement(root.Out())) || !root) return E_FAIL;
    templateRoot_ = GVXMLNodeName(root.Get());
    CollectElement(root.Get());
    for (const Declaration& declaration : declarations_) Write(declaration);
    for (const GVXMLSchemaInfo& info : infos_) {
      Declaration simple;
      simple.name = info.name;
      // Written as an ordinary single child with code 0, which yields (#PCDATA).
      simple.children.emplace_back(L"#PCDATA", 0);
      simple.attributes = info.attributes;
      Write(simple);
    }
    if (text) text->AssignText(nullptr, text_.c_str());
    return S_OK;
  } catch (...) {
    // The text built so far is handed out even on failure, so callers must go by the status.
    if (text) text->AssignText(nullptr, text_.c_str());
    return E_FAIL;
  }
}
