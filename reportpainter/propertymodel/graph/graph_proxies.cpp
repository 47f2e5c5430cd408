// The proxy items of the graph's pages: none are made.
#include "propertymodel/graph/graph_type.h"

void CMT_GV_TYPE_graphGob::AddProxyItems(UINT, UINT, UINT, IKcObjectList*, IKX_PropertyList*) {}

void CMT_GV_TYPE_graphGob::BindProxyItems(IKcObjectList*, IKcString*) {}

HRESULT CMT_GV_TYPE_graphGob::ResolveProxyTarget(IKX_Property*, IKcString** name, IKcObjectList*) {
  if (name) *name = nullptr;
  return E_FAIL;
}

HRESULT CMT_GV_TYPE_graphGob::ComposeTargetName(IUnknown*, IKcString*, IKcString** name) {
  if (name) *name = nullptr;
  return E_FAIL;
}
