// The graph's text parts: their values, prefixes, the Text page's items and the display
// expression command, over the text-part operations of graph_text.h.
#include "propertymodel/graph/graph_text.h"
#include "propertymodel/graph/graph_type.h"

// Each method here passes the text-part operations a GvGraphTextState built on the spot from this,
// list_ and textPart_, so they work with the list and the chosen part as they stand at that call.
HRESULT CMT_GV_TYPE_graphGob::GetTextAttribute(IKcString** value, int32_t attribute, int32_t part) {
  return pgvGraphGetTextAttribute(GvGraphTextState{this, list_, textPart_}, value, attribute, part);
}

HRESULT CMT_GV_TYPE_graphGob::SetTextAttribute(IKcString* value, int32_t attribute, int32_t part) {
  return pgvGraphSetTextAttribute(GvGraphTextState{this, list_, textPart_}, value, attribute, part);
}

// The caller owns the returned string and must release it; null means the string could not be
// made.
IKcString* CMT_GV_TYPE_graphGob::TextPartPrefix(int32_t part) {
  IKcString* prefix = nullptr;
  if (FAILED(pgvGraphTextPartPrefix(part, &prefix))) return nullptr;
  return prefix;
}

void CMT_GV_TYPE_graphGob::UpdateTextItems() { pgvGraphUpdateTextItems(GvGraphTextState{this, list_, textPart_}); }

STDMETHODIMP CMT_GV_TYPE_graphGob::OnPropertyCommand(IKX_PropertyList*, IKX_Property* item, intptr_t, intptr_t second,
                                                     int32_t multiple) {
  // This comes before the state is built, so list_ and textPart_ are read as EnsurePages leaves
  // them.
  EnsurePages();
  return pgvGraphDisplayExpressionCommand(GvGraphTextState{this, list_, textPart_}, item, second, multiple);
}
