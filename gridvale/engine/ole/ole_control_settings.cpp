// The container's settings of an OLE control: whether it takes drops, how its object is
// shown (icon, content or document), what paste and drop may make, and how a linked
// object is brought up to date.
#include "ole/ole_control.h"

#include <new>

#include "ole/ole_drop.h"

namespace {

// Frees a metafile picture handle and the metafile it holds.
void freeMetafilePicture(HGLOBAL handle) {
  if (!handle) return;
  if (auto* picture = static_cast<METAFILEPICT*>(GlobalLock(handle))) {
    if (picture->hMF) DeleteMetaFile(picture->hMF);
    GlobalUnlock(handle);
  }
  GlobalFree(handle);
}

// Whether the object gives its own picture for the icon aspect.
bool givesIcon(IOleObject* object) {
  IDataObject* data = nullptr;
  if (FAILED(object->QueryInterface(IID_IDataObject, reinterpret_cast<void**>(&data))) || !data) return false;
  FORMATETC icon = {CF_METAFILEPICT, nullptr, DVASPECT_ICON, -1, TYMED_MFPICT};
  const bool gives = data->QueryGetData(&icon) == S_OK;
  data->Release();
  return gives;
}

// Puts the icon of the object's class, labelled with the class's own name, into the
// object's cache for the icon aspect.
void cacheClassIcon(IOleObject* object) {
  IOleCache* cache = nullptr;
  if (FAILED(object->QueryInterface(IID_IOleCache, reinterpret_cast<void**>(&cache))) || !cache) return;
  CLSID clsid = CLSID_NULL;
  if (SUCCEEDED(object->GetUserClassID(&clsid))) {
    if (HGLOBAL picture = OleGetIconOfClass(clsid, nullptr, TRUE)) {
      FORMATETC icon = {CF_METAFILEPICT, nullptr, DVASPECT_ICON, -1, TYMED_MFPICT};
      DWORD connection = 0;
      cache->Cache(&icon, ADVF_NODATA | ADVF_PRIMEFIRST | ADVF_ONLYONCE, &connection);
      STGMEDIUM medium = {};
      medium.tymed = TYMED_MFPICT;
      medium.hMetaFilePict = picture;
      // The cache copies the picture; it stays this function's.
      cache->SetData(&icon, &medium, FALSE);
      freeMetafilePicture(picture);
    }
  }
  cache->Release();
}

}  // namespace

int32_t KXOLECONTROL::SetDropTarget(int32_t wanted) {
  wanted = wanted ? 1 : 0;
  if (wanted == dropTargetWanted) return 0;
  dropTargetWanted = wanted;
  if (!dropTarget) {
    if (!wanted) return 0;
    dropTarget = new (std::nothrow) KXIOLEDROPTARGET(this);
    if (!dropTarget) return KX_OLE_NO_MEMORY;
  }
  return dropTarget->Update(wanted);
}

int32_t KXOLECONTROL::SetDisplayType(int32_t type) {
  if (isControl || type == sites.displayType) return 0;
  sites.displayType = type;
  if (!object) {
    AdjustDrawAspect();
    return 0;
  }
  cacheStale = 1;
  AdjustDrawAspect();
  Invalidate();
  return 0;
}

void KXOLECONTROL::AdjustDrawAspect() {
  // An ActiveX control always shows its content.
  if (isControl || sites.displayType != KX_OLE_DISPLAY_ICON) {
    drawFormat.cfFormat = 0;
    drawFormat.dwAspect = DVASPECT_CONTENT;
    drawFormat.tymed = TYMED_NULL;
    return;
  }
  drawFormat.cfFormat = CF_METAFILEPICT;
  drawFormat.dwAspect = DVASPECT_ICON;
  drawFormat.tymed = TYMED_MFPICT;
  if (object && !givesIcon(object)) cacheClassIcon(object);
}

int32_t KXOLECONTROL::SetContentsAllowed(int32_t allowed) {
  contentsAllowed = allowed;
  return 0;
}

int32_t KXOLECONTROL::SetLinkUpdate(int32_t mode) {
  linkUpdate = mode;
  return MatchLinkUpdate();
}

int32_t KXOLECONTROL::MatchLinkUpdate() {
  if (!object || linkKind != 1) return 0;
  IOleLink* link = nullptr;
  if (FAILED(object->QueryInterface(IID_IOleLink, reinterpret_cast<void**>(&link))) || !link) return 0;
  const DWORD wanted = linkUpdate == KX_OLE_LINK_MANUAL ? OLEUPDATE_ONCALL : OLEUPDATE_ALWAYS;
  DWORD current = 0;
  HRESULT hr = link->GetUpdateOptions(&current);
  if (FAILED(hr) || current != wanted) hr = link->SetUpdateOptions(wanted);
  link->Release();
  return FAILED(hr) ? static_cast<int32_t>(hr) : 0;
}
