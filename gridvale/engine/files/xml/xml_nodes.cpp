// Node readers of the export's own code.
#include "files/xml/xml_nodes_internal.h"

// The result is copied into the returned string before the holder releases the service's string.
std::wstring GVXMLNodeName(IKcXmlNode* node) {
  GVXMLStringRef name;
  if (!node || FAILED(node->GetNodeName(name.Out()))) return std::wstring();
  return GVXMLText(name.Get());
}

// Returns 0 for a null node or a failed call, so callers can compare the kind without a check of
// their own.
int GVXMLNodeType(IKcXmlNode* node) {
  int type = 0;
  if (!node || FAILED(node->GetNodeType(&type))) return 0;
  return type;
}

std::wstring GVXMLNodeValue(IKcXmlNode* node) {
  GVXMLStringRef value;
  if (!node || FAILED(node->GetNodeValue(value.Out()))) return std::wstring();
  return GVXMLText(value.Get());
}

HRESULT GVXMLAppend(IKcXmlNode* parent, IKcXmlNode* child) {
  if (!parent || !child) return E_POINTER;
  return parent->AppendChild(child, nullptr);
}
