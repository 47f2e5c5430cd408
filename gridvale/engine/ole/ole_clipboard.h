// The container layer's clipboard data: the format enumerator its data objects hand out,
// the clipboard data object that puts an embedded object on the clipboard in the form
// other containers expect (its own formats, an object descriptor, its storage as
// "Embedded Object", its user type as Unicode text, and link formats when asked), the
// transfer data object a dragged or copied object travels in (a private copy in a
// temporary compound file), and the object descriptor both give.
#pragma once

#include <ole2.h>
#include <oleidl.h>

#include <stdint.h>

// An enumerator over a fixed array of formats it does not own; it holds a reference on
// the data object the array belongs to (when given) and is deleted by its last Release.
class KXENUMFORMATETC final : public IEnumFORMATETC {
 public:
  KXENUMFORMATETC(IDataObject* data, ULONG size, const FORMATETC* entries);
  ~KXENUMFORMATETC();

  STDMETHODIMP QueryInterface(REFIID iid, void** out) override;
  STDMETHODIMP_(ULONG) AddRef() override;
  STDMETHODIMP_(ULONG) Release() override;
  STDMETHODIMP Next(ULONG wanted, FORMATETC* out, ULONG* fetched) override;
  STDMETHODIMP Skip(ULONG count) override;
  STDMETHODIMP Reset() override;
  STDMETHODIMP Clone(IEnumFORMATETC** out) override;

  ULONG Position() const { return position_; }

 private:
  const FORMATETC* entries_;
  IDataObject* data_;
  LONG refs_ = 0;
  ULONG position_ = 0;
  ULONG size_;
};

// The "Object Descriptor" block of an object: a new GMEM_MOVEABLE | GMEM_DDESHARE
// OBJECTDESCRIPTOR with the user type name (a link's "Linked %s") and the source text
// (a link's source, else `source`, else the object's moniker, else the type name); null
// without memory. The extent is the given one, else the view's, else 0 x 0.
HGLOBAL roiObjectDescriptor(IOleObject* object, const wchar_t* source, DWORD aspect, POINTL position,
                            const SIZEL* extent);

// The clipboard data object: empty until put on the clipboard, empty again when the
// clipboard releases its last reference. One per thread (roiThreadClipboardObject).
class KXOLECLIPBOARDDATAOBJECT final : public IDataObject {
 public:
  KXOLECLIPBOARDDATAOBJECT();
  ~KXOLECLIPBOARDDATAOBJECT();

  // Puts the object on the clipboard: its data object (the caller's reference is taken
  // over on success), its storage (a reference is added), its descriptor block (owned
  // from here on) and whether the link formats are offered.
  HRESULT Put(IDataObject* data, IStorage* storage, HGLOBAL descriptor, int32_t link);
  bool Holds() const { return data_ != nullptr; }

  STDMETHODIMP QueryInterface(REFIID iid, void** out) override;
  STDMETHODIMP_(ULONG) AddRef() override;
  STDMETHODIMP_(ULONG) Release() override;
  STDMETHODIMP GetData(FORMATETC* format, STGMEDIUM* medium) override;
  STDMETHODIMP GetDataHere(FORMATETC* format, STGMEDIUM* medium) override;
  STDMETHODIMP QueryGetData(FORMATETC* format) override;
  STDMETHODIMP GetCanonicalFormatEtc(FORMATETC* in, FORMATETC* out) override;
  STDMETHODIMP SetData(FORMATETC* format, STGMEDIUM* medium, BOOL release) override;
  STDMETHODIMP EnumFormatEtc(DWORD direction, IEnumFORMATETC** out) override;
  STDMETHODIMP DAdvise(FORMATETC* format, DWORD flags, IAdviseSink* sink, DWORD* connection) override;
  STDMETHODIMP DUnadvise(DWORD connection) override;
  STDMETHODIMP EnumDAdvise(IEnumSTATDATA** out) override;

  FORMATETC formats[7];

 private:
  void Empty();

  LONG refs_ = 0;
  IDataObject* data_ = nullptr;
  IStorage* storage_ = nullptr;
  HGLOBAL descriptor_ = nullptr;
  int32_t link_ = 0;
  UINT cfDescriptor_, cfEmbedded_, cfEmbedSource_, cfLinkSource_, cfLinkDescriptor_;
};

// The calling thread's clipboard data object, made on first use and kept for the
// thread's life; null without memory.
KXOLECLIPBOARDDATAOBJECT* roiThreadClipboardObject();

// The transfer data object: a private copy of an object in a temporary compound file,
// served as "Embedded Object", "Object Descriptor" and a metafile picture.
class KXOLEXFEROBJ final : public IDataObject {
 public:
  // A copy of `object` (or, without one, of `storage`), with a reference for the caller;
  // null when no temporary storage can be made.
  static KXOLEXFEROBJ* Create(IOleObject* object, IStorage* storage, const SIZEL* extent, const POINTL* position);

  STDMETHODIMP QueryInterface(REFIID iid, void** out) override;
  STDMETHODIMP_(ULONG) AddRef() override;
  STDMETHODIMP_(ULONG) Release() override;
  STDMETHODIMP GetData(FORMATETC* format, STGMEDIUM* medium) override;
  STDMETHODIMP GetDataHere(FORMATETC* format, STGMEDIUM* medium) override;
  STDMETHODIMP QueryGetData(FORMATETC* format) override;
  STDMETHODIMP GetCanonicalFormatEtc(FORMATETC* in, FORMATETC* out) override;
  STDMETHODIMP SetData(FORMATETC* format, STGMEDIUM* medium, BOOL release) override;
  STDMETHODIMP EnumFormatEtc(DWORD direction, IEnumFORMATETC** out) override;
  STDMETHODIMP DAdvise(FORMATETC* format, DWORD flags, IAdviseSink* sink, DWORD* connection) override;
  STDMETHODIMP DUnadvise(DWORD connection) override;
  STDMETHODIMP EnumDAdvise(IEnumSTATDATA** out) override;

  IOleObject* Copy() const { return copy_; }
  IStorage* Storage() const { return storage_; }

 private:
  KXOLEXFEROBJ();
  ~KXOLEXFEROBJ();
  HRESULT SaveEmbedded(FORMATETC* format, STGMEDIUM* medium);
  HGLOBAL MetafilePicture(DWORD aspect, DVTARGETDEVICE* device);

  LONG refs_ = 0;
  SIZEL extent_ = {0, 0};
  bool hasExtent_ = false;
  POINTL position_ = {0, 0};
  IStorage* storage_ = nullptr;
  IOleObject* copy_ = nullptr;
  FORMATETC formats_[4];
};
