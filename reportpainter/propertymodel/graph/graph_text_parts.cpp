// The graph's text parts: their values answer E_NOTIMPL and no command is served.
#include "propertymodel/graph/graph_type.h"

HRESULT CMT_GV_TYPE_graphGob::GetTextAttribute(IKcString** value, int32_t, int32_t) {
  if (value) *value = nullptr;
  return E_NOTIMPL;
}

HRESULT CMT_GV_TYPE_graphGob::SetTextAttribute(IKcString*, int32_t, int32_t) { return E_NOTIMPL; }

IKcString* CMT_GV_TYPE_graphGob::TextPartPrefix(int32_t) { return nullptr; }

void CMT_GV_TYPE_graphGob::UpdateTextItems() {}

STDMETHODIMP CMT_GV_TYPE_graphGob::OnPropertyCommand(IKX_PropertyList*, IKX_Property*, intptr_t, intptr_t, int32_t) {
  return E_NOTIMPL;
}
