// The transfer data object: a dragged or copied OLE object's private copy.
#include <string.h>

#include <new>

#include "ole/ole_clipboard.h"
#include "ole/ole_storage.h"

namespace {

// Offers one OLE object to drag and drop or the clipboard as a data object with four fixed
// formats. Create saves the source into a temporary storage and loads a second object from it, so
// that later requests are answered from this copy and not from the source. GetData checks a
// request against the format table and then turns to SaveEmbedded, roiObjectDescriptor or
// MetafilePicture; GetDataHere turns to SaveEmbedded alone.
const wchar_t kSourceOfCopy[] = L"Korvexstudio";

}  // namespace

KXOLECLIPBOARDDATAOBJECT* roiThreadClipboardObject() {
  // One object per thread, made at the first call. When the allocation fails the pointer stays
  // null, so the caller gets null and the next call tries again.
  static thread_local KXOLECLIPBOARDDATAOBJECT* object = nullptr;
  if (!object) object = new (std::nothrow) KXOLECLIPBOARDDATAOBJECT;
  return object;
}

KXOLEXFEROBJ::KXOLEXFEROBJ() {
  const UINT embedded = RegisterClipboardFormatW(L"Embedded Object");
  const UINT descriptor = RegisterClipboardFormatW(L"Object Descriptor");
  // The order counts: GetData knows the embedded object by entry 0 and the descriptor by entry 1,
  // and draws a picture for the rest. The two ids are registered at run time, so the table cannot
  // be a constant.
  formats_[0] = {static_cast<CLIPFORMAT>(embedded), nullptr, DVASPECT_CONTENT, -1, TYMED_ISTORAGE};
  formats_[1] = {static_cast<CLIPFORMAT>(descriptor), nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
  formats_[2] = {CF_METAFILEPICT, nullptr, DVASPECT_CONTENT, -1, TYMED_MFPICT};
  // The picture takes two entries because QueryGetData compares the aspect as a whole and not as a
  // mask: a request for content and print together (1 | 8 = 9) matches neither.
  formats_[3] = {CF_METAFILEPICT, nullptr, DVASPECT_DOCPRINT, -1, TYMED_MFPICT};
}

KXOLEXFEROBJ::~KXOLEXFEROBJ() {
  // The loaded object goes before the storage it was loaded from, which it may use until its
  // release.
  if (copy_) copy_->Release();
  if (storage_) storage_->Release();
}

KXOLEXFEROBJ* KXOLEXFEROBJ::Create(IOleObject* object, IStorage* storage, const SIZEL* extent, const POINTL* position) {
  auto* made = new (std::nothrow) KXOLEXFEROBJ;
  if (!made) return nullptr;
  if (FAILED(kxOleCreateTemporaryStorage(0, &made->storage_)) || !made->storage_) {
    // Nulled so that the destructor does not release it. No reference has been counted yet, hence
    // delete and not Release.
    made->storage_ = nullptr;
    delete made;
    return nullptr;
  }
  IPersistStorage* persist = nullptr;
  if (object && SUCCEEDED(object->QueryInterface(IID_IPersistStorage, reinterpret_cast<void**>(&persist))) && persist) {
    // FALSE, because this is not the storage the object was loaded from. SaveCompleted with null
    // then ends the save and leaves the object on its own storage. The `storage` argument is read
    // only when no object is given.
    OleSave(persist, made->storage_, FALSE);
    persist->SaveCompleted(nullptr);
    persist->Release();
  } else if (!object && storage) {
    storage->CopyTo(0, nullptr, nullptr, made->storage_);
  }
  // A failed load does not fail Create: the copy stays null, and SaveEmbedded and MetafilePicture
  // refuse later.
  if (FAILED(OleLoad(made->storage_, IID_IOleObject, nullptr, reinterpret_cast<void**>(&made->copy_))))
    made->copy_ = nullptr;
  if (extent) {
    made->extent_ = *extent;
    made->hasExtent_ = true;
  }
  if (position) made->position_ = *position;
  // This first reference is the caller's, who ends it with Release.
  made->AddRef();
  return made;
}

STDMETHODIMP KXOLEXFEROBJ::QueryInterface(REFIID iid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (!IsEqualIID(iid, IID_IUnknown) && !IsEqualIID(iid, IID_IDataObject)) return E_NOINTERFACE;
  *out = static_cast<IDataObject*>(this);
  AddRef();
  return S_OK;
}

STDMETHODIMP_(ULONG) KXOLEXFEROBJ::AddRef() { return static_cast<ULONG>(InterlockedIncrement(&refs_)); }

STDMETHODIMP_(ULONG) KXOLEXFEROBJ::Release() {
  // The count is kept in a local, since the members are gone after the delete.
  const LONG left = InterlockedDecrement(&refs_);
  if (left == 0) delete this;
  return static_cast<ULONG>(left);
}

STDMETHODIMP KXOLEXFEROBJ::QueryGetData(FORMATETC* format) {
  if (!format) return E_INVALIDARG;
  // One shared medium bit is enough; the target device and lindex are not compared.
  for (const FORMATETC& offered : formats_)
    if (format->cfFormat == offered.cfFormat && format->dwAspect == offered.dwAspect && (format->tymed & offered.tymed))
      return S_OK;
  return DV_E_FORMATETC;
}

HRESULT KXOLEXFEROBJ::SaveEmbedded(FORMATETC* format, STGMEDIUM* medium) {
  // The medium tells whose storage is written. GetData passes TYMED_NULL and gets a new one, which
  // the receiver releases with the medium; a caller of GetDataHere passes its own as
  // TYMED_ISTORAGE.
  if (medium->tymed == TYMED_NULL) {
    if (!(format->tymed & TYMED_ISTORAGE)) return DV_E_FORMATETC;
    IStorage* into = nullptr;
    if (FAILED(kxOleCreateTemporaryStorage(STGM_TRANSACTED, &into)) || !into) return E_OUTOFMEMORY;
    medium->tymed = TYMED_ISTORAGE;
    medium->pstg = into;
    medium->pUnkForRelease = nullptr;
  } else if (medium->tymed != TYMED_ISTORAGE) {
    return DV_E_FORMATETC;
  }
  IPersistStorage* persist = nullptr;
  if (!copy_ || FAILED(copy_->QueryInterface(IID_IPersistStorage, reinterpret_cast<void**>(&persist))) || !persist)
    return E_FAIL;
  const HRESULT saved = OleSave(persist, medium->pstg, FALSE);
  const HRESULT completed = persist->SaveCompleted(nullptr);
  persist->Release();
  // A failed save is reported before a failed SaveCompleted, whose result counts only after a good
  // save.
  return SUCCEEDED(saved) && FAILED(completed) ? completed : saved;
}

HGLOBAL KXOLEXFEROBJ::MetafilePicture(DWORD aspect, DVTARGETDEVICE* device) {
  IViewObject2* view = nullptr;
  if (!copy_ || FAILED(copy_->QueryInterface(IID_IViewObject2, reinterpret_cast<void**>(&view))) || !view)
    return nullptr;
  // The extent given to Create wins over the view's own. With neither the picture is recorded at 0
  // by 0.
  SIZEL size = extent_;
  if (!hasExtent_ && FAILED(view->GetExtent(aspect, -1, device, &size))) size = {0, 0};
  HDC recorder = CreateMetaFileW(nullptr);
  HGLOBAL block = nullptr;
  if (recorder) {
    SetWindowOrgEx(recorder, 0, 0, nullptr);
    // One logical unit is one HIMETRIC: an extent of 2540 by 1270 is recorded in a window of that
    // size and shown as 1 by 1/2 inch.
    SetWindowExtEx(recorder, size.cx, size.cy, nullptr);
    const RECTL bounds = {0, 0, size.cx, size.cy};
    const HRESULT drawn = view->Draw(aspect, -1, nullptr, device, nullptr, recorder, &bounds, nullptr, nullptr, 0);
    // Closed before the drawing's result is looked at, as this ends the recorder and gives the
    // handle that must be deleted after a failure.
    HMETAFILE metafile = CloseMetaFile(recorder);
    if (FAILED(drawn)) {
      if (metafile) DeleteMetaFile(metafile);
    } else if (metafile) {
      block = GlobalAlloc(GMEM_DDESHARE | GMEM_ZEROINIT | GMEM_MOVEABLE, sizeof(METAFILEPICT));
      auto* picture = block ? static_cast<METAFILEPICT*>(GlobalLock(block)) : nullptr;
      if (picture) {
        picture->mm = MM_ANISOTROPIC;
        picture->xExt = size.cx;
        picture->yExt = size.cy;
        // From here the metafile belongs to the block, and whoever frees the medium frees both. On
        // the other branch both are freed here.
        picture->hMF = metafile;
        GlobalUnlock(block);
      } else {
        if (block) GlobalFree(block);
        block = nullptr;
        DeleteMetaFile(metafile);
      }
    }
  }
  view->Release();
  return block;
}

STDMETHODIMP KXOLEXFEROBJ::GetData(FORMATETC* format, STGMEDIUM* medium) {
  if (!format || !medium) return E_INVALIDARG;
  // Cleared first: a refused format leaves an empty medium, and SaveEmbedded takes TYMED_NULL as
  // the order to make a storage.
  medium->tymed = TYMED_NULL;
  medium->hGlobal = nullptr;
  medium->pUnkForRelease = nullptr;
  if (QueryGetData(format) != S_OK) return DV_E_FORMATETC;
  if (format->cfFormat == formats_[0].cfFormat) return SaveEmbedded(format, medium);
  if (format->cfFormat == formats_[1].cfFormat) {
    HGLOBAL block =
        roiObjectDescriptor(copy_, kSourceOfCopy, DVASPECT_CONTENT, position_, hasExtent_ ? &extent_ : nullptr);
    if (!block) return E_OUTOFMEMORY;
    medium->tymed = TYMED_HGLOBAL;
    medium->hGlobal = block;
    return S_OK;
  }
  HGLOBAL picture = MetafilePicture(format->dwAspect, format->ptd);
  if (!picture) return E_OUTOFMEMORY;
  medium->tymed = TYMED_MFPICT;
  medium->hMetaFilePict = picture;
  return S_OK;
}

STDMETHODIMP KXOLEXFEROBJ::GetDataHere(FORMATETC* format, STGMEDIUM* medium) {
  if (!format || !medium) return E_INVALIDARG;
  // Narrower than QueryGetData: only the embedded object can be written into a caller's medium.
  if (format->cfFormat != formats_[0].cfFormat || format->dwAspect != DVASPECT_CONTENT ||
      !(format->tymed & TYMED_ISTORAGE))
    return DV_E_FORMATETC;
  return SaveEmbedded(format, medium);
}

STDMETHODIMP KXOLEXFEROBJ::GetCanonicalFormatEtc(FORMATETC*, FORMATETC* out) {
  if (out) out->ptd = nullptr;
  return E_NOTIMPL;
}

STDMETHODIMP KXOLEXFEROBJ::SetData(FORMATETC*, STGMEDIUM*, BOOL) { return E_NOTIMPL; }

STDMETHODIMP KXOLEXFEROBJ::EnumFormatEtc(DWORD direction, IEnumFORMATETC** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (direction != DATADIR_GET) return E_NOTIMPL;
  // The 4 must follow the size of the format table.
  auto* enumerator = new (std::nothrow) KXENUMFORMATETC(this, 4, formats_);
  if (!enumerator) return E_OUTOFMEMORY;
  enumerator->AddRef();
  *out = enumerator;
  return S_OK;
}

STDMETHODIMP KXOLEXFEROBJ::DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) { return OLE_E_ADVISENOTSUPPORTED; }
STDMETHODIMP KXOLEXFEROBJ::DUnadvise(DWORD) { return OLE_E_ADVISENOTSUPPORTED; }
STDMETHODIMP KXOLEXFEROBJ::EnumDAdvise(IEnumSTATDATA**) { return OLE_E_ADVISENOTSUPPORTED; }
