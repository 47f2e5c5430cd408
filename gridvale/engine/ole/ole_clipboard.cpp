// The format enumerator, the object descriptor and the clipboard data object.
#include "ole/ole_clipboard.h"

#include <stdio.h>
#include <string.h>
#include <wchar.h>

#include <new>

#include "ole/ole_storage.h"

namespace {

// Builds the data that represents an OLE object on the clipboard and serves it on demand. Put
// wraps a data object, its storage and a descriptor block and sets the wrapper as the clipboard's
// contents; later requests reach QueryGetData, GetData or GetDataHere, which answer the
// descriptor, the storage and the user type themselves and turn to the wrapped object for
// pictures. When its count falls to zero the wrapper is not deleted but empties itself, ready for
// another Put. References on the wrapper and its enumerators are passed on to the object beneath,
// which keeps it alive meanwhile.
FORMATETC entry(UINT format, DWORD medium, DWORD aspect = DVASPECT_CONTENT) {
  return FORMATETC{static_cast<CLIPFORMAT>(format), nullptr, aspect, -1, medium};
}

// A movable, zeroed, shareable block holding `bytes`; null without memory.
HGLOBAL sharedBlock(const void* bytes, SIZE_T count) {
  // A movable block of size 0 would come back discarded and could not be locked, so at least one
  // byte is asked for.
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT | GMEM_DDESHARE, count ? count : 1);
  if (!block) return nullptr;
  void* at = GlobalLock(block);
  if (!at) {
    GlobalFree(block);
    return nullptr;
  }
  if (bytes && count) memcpy(at, bytes, count);
  GlobalUnlock(block);
  return block;
}

// The object's full user type, with the task allocator's text freed; empty when none.
bool userType(IDataObject* data, wchar_t** out) {
  *out = nullptr;
  IOleObject* object = nullptr;
  // The user type comes from IOleObject, so a data object without that interface has none. On
  // success the caller frees the text with CoTaskMemFree.
  if (FAILED(data->QueryInterface(IID_IOleObject, reinterpret_cast<void**>(&object))) || !object) return false;
  const HRESULT got = object->GetUserType(USERCLASSTYPE_FULL, out);
  object->Release();
  return SUCCEEDED(got) && *out;
}

}  // namespace

// --- the enumerator ----------------------------------------------------------------------

KXENUMFORMATETC::KXENUMFORMATETC(IDataObject* data, ULONG size, const FORMATETC* entries)
    : entries_(entries), data_(data), size_(size) {}

// Nothing is given back here: Release has already returned the data object's references one by
// one.
KXENUMFORMATETC::~KXENUMFORMATETC() = default;

STDMETHODIMP KXENUMFORMATETC::QueryInterface(REFIID iid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (!IsEqualIID(iid, IID_IUnknown) && !IsEqualIID(iid, IID_IEnumFORMATETC)) return E_NOINTERFACE;
  *out = static_cast<IEnumFORMATETC*>(this);
  AddRef();
  return S_OK;
}

STDMETHODIMP_(ULONG) KXENUMFORMATETC::AddRef() {
  // Each reference on the enumerator takes one on the data object too, so the format array it
  // points into stays valid. The count starts at 0, so whoever creates an enumerator must call
  // AddRef before handing it out.
  if (data_) data_->AddRef();
  return static_cast<ULONG>(InterlockedIncrement(&refs_));
}

STDMETHODIMP_(ULONG) KXENUMFORMATETC::Release() {
  // Read before the delete, because the member is gone when the data object is released below.
  IDataObject* data = data_;
  const LONG left = InterlockedDecrement(&refs_);
  if (left == 0) delete this;
  if (data) data->Release();
  return static_cast<ULONG>(left);
}

STDMETHODIMP KXENUMFORMATETC::Next(ULONG wanted, FORMATETC* out, ULONG* fetched) {
  if (!entries_ || !size_) return E_FAIL;
  if (fetched) *fetched = 0;
  // The end of the list is reported as E_FAIL, while a partial batch is S_OK: with 5 formats and
  // position 3, a request for 4 copies 2. The caller learns the number from `fetched`.
  if (!out || position_ >= size_) return E_FAIL;
  ULONG copied = 0;
  while (copied < wanted && position_ < size_) out[copied++] = entries_[position_++];
  if (fetched) *fetched = copied;
  return S_OK;
}

STDMETHODIMP KXENUMFORMATETC::Skip(ULONG count) {
  // A skip must land on an existing entry: with 5 formats and position 2, skipping 2 moves to 4,
  // while skipping 3 fails and leaves the position alone. The last test catches a sum that wraps
  // around.
  if (!entries_ || !size_ || position_ + count >= size_ || position_ + count < position_) return E_FAIL;
  position_ += count;
  return S_OK;
}

STDMETHODIMP KXENUMFORMATETC::Reset() {
  position_ = 0;
  return S_OK;
}

STDMETHODIMP KXENUMFORMATETC::Clone(IEnumFORMATETC** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  // The copy shares the format array and carries on from the same position.
  auto* copy = new (std::nothrow) KXENUMFORMATETC(data_, size_, entries_);
  if (!copy) return E_OUTOFMEMORY;
  copy->position_ = position_;
  copy->AddRef();
  *out = copy;
  return S_OK;
}

// --- the object descriptor --------------------------------------------------------------

HGLOBAL roiObjectDescriptor(IOleObject* object, const wchar_t* source, DWORD aspect, POINTL position,
                            const SIZEL* extent) {
  CLSID clsid = CLSID_NULL;
  LPOLESTR type = nullptr, given = nullptr;
  SIZEL size = {0, 0};
  DWORD status = 0;
  wchar_t linked[80] = {};
  const wchar_t* typeText = nullptr;
  // An empty source text counts as none, so the moniker gets its turn below.
  const wchar_t* sourceText = source && *source ? source : nullptr;
  if (object) {
    IOleLink* link = nullptr;
    IViewObject2* view = nullptr;
    object->QueryInterface(IID_IOleLink, reinterpret_cast<void**>(&link));
    object->QueryInterface(IID_IViewObject2, reinterpret_cast<void**>(&view));
    if (FAILED(object->GetUserClassID(&clsid))) clsid = CLSID_NULL;
    if (FAILED(object->GetUserType(USERCLASSTYPE_FULL, &type))) type = nullptr;
    typeText = type;
    if (link) {
      if (type) {
        swprintf(linked, 80, L"Linked %ls", type);
        typeText = linked;
      }
      // A link's own source replaces the caller's text even when the link cannot name it; the type
      // name then fills in.
      sourceText = nullptr;
      if (SUCCEEDED(link->GetSourceDisplayName(&given)) && given) sourceText = given;
      link->Release();
    } else if (!sourceText) {
      IMoniker* moniker = nullptr;
      IBindCtx* context = nullptr;
      // The moniker is only a temporary one for display, so asking for it does not assign the
      // object a lasting name.
      if (SUCCEEDED(object->GetMoniker(OLEGETMONIKER_TEMPFORUSER, OLEWHICHMK_OBJFULL, &moniker)) && moniker &&
          SUCCEEDED(CreateBindCtx(0, &context)) && context &&
          SUCCEEDED(moniker->GetDisplayName(context, nullptr, &given)) && given)
        sourceText = given;
      if (context) context->Release();
      if (moniker) moniker->Release();
    }
    if (extent) size = *extent;
    else if (!view || FAILED(view->GetExtent(aspect, -1, nullptr, &size))) size = {0, 0};
    if (FAILED(object->GetMiscStatus(aspect, &status))) status = 0;
    if (view) view->Release();
  }
  if (!sourceText) sourceText = typeText;
  // Lengths include the terminators. For the type "Chart" (6) and the source "A" (2) the total is
  // 52 + 12 + 4 = 68 bytes, with the source at offset 64.
  const size_t typeChars = typeText ? wcslen(typeText) + 1 : 0;
  const size_t sourceChars = sourceText ? wcslen(sourceText) + 1 : 0;
  const size_t total = sizeof(OBJECTDESCRIPTOR) + 2 * typeChars + 2 * sourceChars;
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE | GMEM_ZEROINIT, total);
  if (block) {
    if (auto* descriptor = static_cast<OBJECTDESCRIPTOR*>(GlobalLock(block))) {
      descriptor->cbSize = static_cast<ULONG>(total);
      descriptor->clsid = clsid;
      descriptor->dwDrawAspect = aspect;
      descriptor->sizel = size;
      descriptor->pointl = position;
      descriptor->dwStatus = status;
      // Both text positions are byte offsets from the start of the block, and 0 means that the
      // text is absent.
      descriptor->dwFullUserTypeName = typeText ? sizeof(OBJECTDESCRIPTOR) : 0;
      descriptor->dwSrcOfCopy = sourceText ? static_cast<DWORD>(sizeof(OBJECTDESCRIPTOR) + 2 * typeChars) : 0;
      auto* text = reinterpret_cast<wchar_t*>(descriptor + 1);
      if (typeText) memcpy(text, typeText, 2 * typeChars);
      if (sourceText) memcpy(text + typeChars, sourceText, 2 * sourceChars);
      GlobalUnlock(block);
    } else {
      GlobalFree(block);
      block = nullptr;
    }
  }
  // Freed only now, because typeText and sourceText may point into these strings until they are
  // copied. Null is allowed.
  CoTaskMemFree(type);
  CoTaskMemFree(given);
  return block;
}

// The texts begin right after the structure, so its size is also the offset of the type name.
static_assert(sizeof(OBJECTDESCRIPTOR) == 52, "the descriptor's fixed part");

// --- the clipboard data object ----------------------------------------------------------

KXOLECLIPBOARDDATAOBJECT::KXOLECLIPBOARDDATAOBJECT()
    : cfDescriptor_(RegisterClipboardFormatW(L"Object Descriptor")),
      cfEmbedded_(RegisterClipboardFormatW(L"Embedded Object")),
      cfEmbedSource_(RegisterClipboardFormatW(L"Embed Source")),
      cfLinkSource_(RegisterClipboardFormatW(L"Link Source")),
      cfLinkDescriptor_(RegisterClipboardFormatW(L"Link Source Descriptor")) {
  // The order matters: EnumFormatEtc offers a leading part of this array, so the link formats have
  // to stay last.
  formats[0] = entry(cfDescriptor_, TYMED_HGLOBAL);
  formats[1] = entry(cfEmbedded_, TYMED_ISTORAGE);
  formats[2] = entry(CF_METAFILEPICT, TYMED_MFPICT);
  formats[3] = entry(CF_BITMAP, TYMED_GDI);
  formats[4] = entry(CF_UNICODETEXT, TYMED_HGLOBAL);
  formats[5] = entry(cfLinkSource_, TYMED_ISTORAGE);
  formats[6] = entry(cfLinkDescriptor_, TYMED_HGLOBAL);
}

KXOLECLIPBOARDDATAOBJECT::~KXOLECLIPBOARDDATAOBJECT() {
  // Flushing makes the clipboard take rendered data in place of this object, so the contents
  // outlive it. It has to happen while the wrapped object is still held.
  if (data_ && OleIsCurrentClipboard(this) == S_OK) OleFlushClipboard();
  Empty();
}

// The wrapped object is only forgotten here, not released: its references belong to the callers of
// AddRef and are returned in Release. A second call finds nulls and does nothing.
void KXOLECLIPBOARDDATAOBJECT::Empty() {
  if (storage_) storage_->Release();
  if (descriptor_) GlobalFree(descriptor_);
  data_ = nullptr;
  storage_ = nullptr;
  descriptor_ = nullptr;
  link_ = 0;
}

HRESULT KXOLECLIPBOARDDATAOBJECT::Put(IDataObject* data, IStorage* storage, HGLOBAL descriptor, int32_t link) {
  if (!data) return E_INVALIDARG;
  // Clearing the clipboard makes it release this object, which empties the earlier contents before
  // the members are overwritten.
  if (data_) OleSetClipboard(nullptr);
  data_ = data;
  storage_ = storage;
  if (storage_) storage_->AddRef();
  descriptor_ = descriptor;
  link_ = link;
  // Counting starts afresh, so that from here on the count covers the references the clipboard
  // takes in the next call.
  refs_ = 0;
  const HRESULT put = OleSetClipboard(this);
  if (FAILED(put)) {
    // The descriptor stays the caller's after a failure.
    if (storage_) storage_->Release();
    // The caller's reference on the data object is likewise not released, so after a failure the
    // caller still owns all that it passed in.
    data_ = nullptr;
    storage_ = nullptr;
    descriptor_ = nullptr;
    link_ = 0;
    refs_ = 0;
    return put;
  }
  // The clipboard's own AddRef was passed on to the data object, so the caller's reference is no
  // longer needed to keep it alive.
  data->Release();
  return put;
}

STDMETHODIMP KXOLECLIPBOARDDATAOBJECT::QueryInterface(REFIID iid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (!data_) return E_FAIL;
  if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDataObject)) {
    *out = static_cast<IDataObject*>(this);
    AddRef();
    return S_OK;
  }
  // Any other interface comes from the wrapped object directly, and references taken through it
  // are not counted in refs_.
  return data_->QueryInterface(iid, out);
}

STDMETHODIMP_(ULONG) KXOLECLIPBOARDDATAOBJECT::AddRef() {
  if (!data_) return 0;
  data_->AddRef();
  return static_cast<ULONG>(++refs_);
}

STDMETHODIMP_(ULONG) KXOLECLIPBOARDDATAOBJECT::Release() {
  if (!data_) return 0;
  // Kept aside because Empty clears the member, yet the reference forwarded by AddRef still has to
  // be given back.
  IDataObject* data = data_;
  if (--refs_ <= 0) {
    refs_ = 0;
    Empty();
  }
  data->Release();
  return 0;
}

STDMETHODIMP KXOLECLIPBOARDDATAOBJECT::QueryGetData(FORMATETC* format) {
  if (!data_) return E_FAIL;
  if (!format) return E_INVALIDARG;
  // These formats are accepted without asking the wrapped object, which may not know them; the
  // rest are its decision.
  if ((format->cfFormat == cfDescriptor_ && (format->tymed & TYMED_HGLOBAL)) ||
      (format->cfFormat == cfEmbedded_ && (format->tymed & TYMED_ISTORAGE)) ||
      (format->cfFormat == CF_UNICODETEXT && (format->tymed & TYMED_HGLOBAL)))
    return S_OK;
  return data_->QueryGetData(format);
}

STDMETHODIMP KXOLECLIPBOARDDATAOBJECT::GetData(FORMATETC* format, STGMEDIUM* medium) {
  if (!data_) return E_FAIL;
  if (!format || !medium) return E_INVALIDARG;
  if (QueryGetData(format) != S_OK) return DV_E_FORMATETC;
  // With null here the receiver frees the medium itself, so what is handed out must be a fresh
  // copy, never descriptor_ or storage_.
  medium->pUnkForRelease = nullptr;
  if (format->cfFormat == cfDescriptor_ && (format->tymed & TYMED_HGLOBAL)) {
    const SIZE_T size = descriptor_ ? GlobalSize(descriptor_) : 0;
    const void* bytes = descriptor_ ? GlobalLock(descriptor_) : nullptr;
    HGLOBAL block = bytes ? sharedBlock(bytes, size) : nullptr;
    if (bytes) GlobalUnlock(descriptor_);
    if (!block) return E_FAIL;
    medium->tymed = TYMED_HGLOBAL;
    medium->hGlobal = block;
    return S_OK;
  }
  if (format->cfFormat == cfEmbedded_ && (format->tymed & TYMED_ISTORAGE)) {
    IStorage* copy = nullptr;
    const HRESULT made = kxOleCreateTemporaryStorage(0, &copy);
    if (FAILED(made)) return made;
    medium->tymed = TYMED_ISTORAGE;
    medium->pstg = copy;
    return storage_ ? storage_->CopyTo(0, nullptr, nullptr, copy) : E_FAIL;
  }
  if (format->cfFormat == CF_UNICODETEXT && (format->tymed & TYMED_HGLOBAL)) {
    wchar_t* type = nullptr;
    if (!userType(data_, &type)) return E_FAIL;
    HGLOBAL block = sharedBlock(type, 2 * (wcslen(type) + 1));
    CoTaskMemFree(type);
    if (!block) return E_FAIL;
    medium->tymed = TYMED_HGLOBAL;
    medium->hGlobal = block;
    return S_OK;
  }
  // Of the formats that the wrapped object accepted, only the picture formats are passed on to it.
  if (format->cfFormat == CF_METAFILEPICT || format->cfFormat == CF_BITMAP) return data_->GetData(format, medium);
  return E_FAIL;
}

STDMETHODIMP KXOLECLIPBOARDDATAOBJECT::GetDataHere(FORMATETC* format, STGMEDIUM* medium) {
  if (!data_) return E_FAIL;
  if (!format || !medium) return E_INVALIDARG;
  if (format->cfFormat == cfEmbedded_ && (format->tymed & TYMED_ISTORAGE))
    return storage_ && medium->pstg ? storage_->CopyTo(0, nullptr, nullptr, medium->pstg) : E_FAIL;
  if (format->cfFormat == cfDescriptor_ && (format->tymed & TYMED_HGLOBAL)) {
    if (!medium->hGlobal || !descriptor_) return E_FAIL;
    // The smaller block sets the length, so neither is overrun; a receiver's block that is too
    // small gets a cut copy.
    const SIZE_T size =
        GlobalSize(descriptor_) < GlobalSize(medium->hGlobal) ? GlobalSize(descriptor_) : GlobalSize(medium->hGlobal);
    const void* from = GlobalLock(descriptor_);
    void* to = GlobalLock(medium->hGlobal);
    if (from && to) memcpy(to, from, size);
    if (from) GlobalUnlock(descriptor_);
    if (to) GlobalUnlock(medium->hGlobal);
    return from && to ? S_OK : E_FAIL;
  }
  if (format->cfFormat == CF_UNICODETEXT && (format->tymed & TYMED_HGLOBAL)) {
    if (!medium->hGlobal) return E_FAIL;
    wchar_t* type = nullptr;
    if (!userType(data_, &type)) return E_FAIL;
    const SIZE_T bytes = 2 * (wcslen(type) + 1);
    // The block is resized to fit the text and its terminator, 12 bytes for "Chart". Resizing may
    // change the handle, so the medium gets the new one; if resizing fails, the old block stays
    // valid and in the medium.
    HGLOBAL grown = GlobalReAlloc(medium->hGlobal, bytes, GMEM_MOVEABLE | GMEM_ZEROINIT);
    void* to = grown ? GlobalLock(grown) : nullptr;
    if (to) {
      memcpy(to, type, bytes);
      GlobalUnlock(grown);
      medium->tymed = TYMED_HGLOBAL;
      medium->hGlobal = grown;
      medium->pUnkForRelease = nullptr;
    }
    CoTaskMemFree(type);
    return to ? S_OK : E_FAIL;
  }
  // Unlike GetData, this passes each remaining format on to the wrapped object.
  return data_->GetDataHere(format, medium);
}

STDMETHODIMP KXOLECLIPBOARDDATAOBJECT::GetCanonicalFormatEtc(FORMATETC* in, FORMATETC* out) {
  return data_ ? data_->GetCanonicalFormatEtc(in, out) : E_FAIL;
}

// The contents are read-only to receivers.
STDMETHODIMP KXOLECLIPBOARDDATAOBJECT::SetData(FORMATETC*, STGMEDIUM*, BOOL) { return DV_E_FORMATETC; }

STDMETHODIMP KXOLECLIPBOARDDATAOBJECT::EnumFormatEtc(DWORD direction, IEnumFORMATETC** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (!data_ || direction != DATADIR_GET) return E_FAIL;
  // Passing `this` ties the enumerator to the wrapper, whose member array it reads. Without links
  // it sees the first 5 entries, with links all 7.
  auto* enumerator = new (std::nothrow) KXENUMFORMATETC(this, link_ ? 7 : 5, formats);
  if (!enumerator) return E_OUTOFMEMORY;
  enumerator->AddRef();
  *out = enumerator;
  return S_OK;
}

STDMETHODIMP KXOLECLIPBOARDDATAOBJECT::DAdvise(FORMATETC* format, DWORD flags, IAdviseSink* sink, DWORD* connection) {
  // Change notifications are the wrapped object's business, so a connection number is one that it
  // gave out.
  return data_ ? data_->DAdvise(format, flags, sink, connection) : E_FAIL;
}

STDMETHODIMP KXOLECLIPBOARDDATAOBJECT::DUnadvise(DWORD connection) {
  return data_ ? data_->DUnadvise(connection) : E_FAIL;
}

STDMETHODIMP KXOLECLIPBOARDDATAOBJECT::EnumDAdvise(IEnumSTATDATA** out) {
  return data_ ? data_->EnumDAdvise(out) : E_FAIL;
}
