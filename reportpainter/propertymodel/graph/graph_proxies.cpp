// The proxy items of the graph's Axis and Text pages, over the property name objects of
// proxy_items.h.
#include "propertymodel/graph/graph_type.h"
#include "propertymodel/graph/proxy_items.h"

// AddProxyItems fills a page's collection with proxy items and BindProxyItems ties them to this
// type under a prefix. When a proxy changes, ResolveProxyTarget finds it in its collection and
// ComposeTargetName joins the page's prefix to it, which gives the name of the property it stands
// for.
void CMT_GV_TYPE_graphGob::AddProxyItems(UINT firstDescriptor, UINT firstName, UINT lastName, IKcObjectList* collection,
                                         IKX_PropertyList* list) {
  GvPainterContext* painter = context();
  pgvAddProxyItems(firstDescriptor, firstName, lastName, collection, list, pgvGraphFontSetNumber(&fontSet_),
                   painter && !keepUndo_ ? painter->undo : nullptr);
}

void CMT_GV_TYPE_graphGob::BindProxyItems(IKcObjectList* collection, IKcString* prefix) {
  pgvBindProxyItems(this, collection, prefix);
}

HRESULT CMT_GV_TYPE_graphGob::ResolveProxyTarget(IKX_Property* changed, IKcString** name, IKcObjectList* collection) {
  if (!name) return E_POINTER;
  *name = nullptr;
  IMT_GV_PROP_NAME* proxy = pgvFindProxy(collection, changed);
  if (!proxy) return E_FAIL;
  HRESULT result = E_FAIL;
  if (collection == textProxies_) {
    // The prefix is made afresh from textPart_, so a Text page proxy leads to the part chosen now;
    // it can be null, hence the test before Release.
    IKcString* prefix = TextPartPrefix(textPart_);
    UpdateTextItems();
    result = ComposeTargetName(proxy, prefix, name);
    if (prefix) prefix->Release();
  } else {
    result = ComposeTargetName(proxy, axisName_, name);
  }
  proxy->Release();
  return result;
}

HRESULT CMT_GV_TYPE_graphGob::ComposeTargetName(IUnknown* proxy, IKcString* prefix, IKcString** name) {
  if (!name) return E_POINTER;
  *name = nullptr;
  IMT_GV_PROP_NAME* own = nullptr;
  if (!proxy || FAILED(proxy->QueryInterface(IID_IMT_GV_PROP_NAME, reinterpret_cast<void**>(&own))) || !own)
    return E_INVALIDARG;
  const HRESULT result = pgvComposeTargetName(own, prefix, name);
  // Gives back only the reference QueryInterface added; the caller still owns proxy.
  own->Release();
  return result;
}
