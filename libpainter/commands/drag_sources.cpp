// The library painter's drag sources (drag_sources.h): one object that is the data object,
// the drop source and the format enumerator of an OLE drag, for files (CF_HDROP) and for a
// Gridvale entry (the registered object format).
#include "drag_sources.h"

#include <shlobj.h>

#include <cwchar>
#include <new>
#include <string>
#include <vector>

#include "browser/item_url.h"
#include "browser/provider.h"
#include "browser/provider_item.h"
#include "kxcommon/kc_propset.h"
#include "kxdevcore/kxdevcore_dragdrop.h"
#include "view/drag_request.h"
#include "view/library_painter.h"
#include "view/library_view.h"

namespace {

// While this is null, RunOleDrag calls the real DoDragDrop. Once it is set, RunOleDrag and
// PL_DragItems hand their drags to it instead, with g_runnerData as its first argument. Both are
// plain globals without a lock.
PL_DragRunner g_runner = nullptr;
void* g_runnerData = nullptr;

constexpr DWORD kAllEffects = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK;

// Three COM interfaces on one object with one reference count, so a reference taken through any of
// them keeps the whole object alive. Derived classes supply GetData; the base handles a single
// format, passed to the constructor.
class CPL_OleDropSource : public IDataObject, public IDropSource, public IEnumFORMATETC {
 public:
  explicit CPL_OleDropSource(UINT format) : clipboardFormat(format) {}
  virtual ~CPL_OleDropSource() = default;
  CPL_OleDropSource(const CPL_OleDropSource&) = delete;
  CPL_OleDropSource& operator=(const CPL_OleDropSource&) = delete;

  // IUnknown (the data object's part; the other two forward here).
  STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    // Each base brings its own IUnknown, so IUnknown is answered through IDataObject every time.
    // COM compares these pointers to decide whether two interfaces belong to the same object.
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDataObject)) *out = static_cast<IDataObject*>(this);
    else if (IsEqualIID(iid, IID_IDropSource)) *out = static_cast<IDropSource*>(this);
    else if (IsEqualIID(iid, IID_IEnumFORMATETC)) *out = static_cast<IEnumFORMATETC*>(this);
    else return E_NOINTERFACE;
    AddRef();
    return S_OK;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&referenceCount)); }
  STDMETHODIMP_(ULONG) Release() override {
    const LONG left = InterlockedDecrement(&referenceCount);
    if (left == 0) delete this;
    return static_cast<ULONG>(left);
  }

  // IDataObject
  STDMETHODIMP GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
  // A null format is refused here, so a GetData that calls this first needs no check of its own.
  // Both derived classes rely on S_OK meaning that an HGLOBAL of the one format is wanted.
  STDMETHODIMP QueryGetData(FORMATETC* format) override {
    if (!format) return E_INVALIDARG;
    if (format->cfFormat != static_cast<CLIPFORMAT>(clipboardFormat)) return DV_E_FORMATETC;
    if (format->dwAspect != DVASPECT_CONTENT) return DV_E_DVASPECT;
    // An lindex of -1 asks for the whole data, the only form offered.
    if (format->lindex != -1) return DV_E_LINDEX;
    // tymed is a bit mask: a caller that accepts HGLOBAL or a stream passes both bits and still
    // matches.
    if (!(format->tymed & TYMED_HGLOBAL)) return DV_E_TYMED;
    return S_OK;
  }
  STDMETHODIMP GetCanonicalFormatEtc(FORMATETC*, FORMATETC*) override { return E_NOTIMPL; }
  STDMETHODIMP SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
  STDMETHODIMP EnumFormatEtc(DWORD direction, IEnumFORMATETC** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (direction != DATADIR_GET) return E_NOTIMPL;
    // The enumerator is this object itself, so its position is shared: each call here rewinds it
    // for whoever else holds it.
    enumPosition = 0;
    *out = static_cast<IEnumFORMATETC*>(this);
    // The caller releases the enumerator as if it were separate, so it needs a reference of its
    // own.
    AddRef();
    return S_OK;
  }
  STDMETHODIMP DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override { return E_NOTIMPL; }
  STDMETHODIMP DUnadvise(DWORD) override { return E_NOTIMPL; }
  STDMETHODIMP EnumDAdvise(IEnumSTATDATA**) override { return E_NOTIMPL; }

  // IDropSource
  STDMETHODIMP QueryContinueDrag(BOOL escape, DWORD keys) override {
    // Escape cancels, and so does holding both buttons. Otherwise one held button keeps the drag
    // going, and the drop comes when neither is down, so drags with the left and the right button
    // both work.
    if (escape || ((keys & MK_LBUTTON) && (keys & MK_RBUTTON))) return DRAGDROP_S_CANCEL;
    if (keys & (MK_LBUTTON | MK_RBUTTON)) return S_OK;
    return DRAGDROP_S_DROP;
  }
  STDMETHODIMP GiveFeedback(DWORD) override { return DRAGDROP_S_USEDEFAULTCURSORS; }

  // IEnumFORMATETC: the one format.
  STDMETHODIMP Next(ULONG count, FORMATETC* formats, ULONG* fetched) override {
    ULONG given = 0;
    // There is one entry to give. Next(3) from the start fills formats[0], reports 1 fetched and
    // returns S_FALSE; a second call reports 0.
    if (formats && count >= 1 && enumPosition == 0) {
      formats[0] = {static_cast<CLIPFORMAT>(clipboardFormat), nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
      given = 1;
      enumPosition = 1;
    }
    if (fetched) *fetched = given;
    return given == count ? S_OK : S_FALSE;
  }
  STDMETHODIMP Skip(ULONG count) override {
    // At most one entry is left to pass over: Skip(2) from the start moves the position to 1 and
    // returns S_FALSE, while Skip(1) returns S_OK.
    const ULONG left = enumPosition == 0 ? 1 : 0;
    const ULONG skipped = count < left ? count : left;
    enumPosition += static_cast<int32_t>(skipped);
    return skipped == count ? S_OK : S_FALSE;
  }
  STDMETHODIMP Reset() override {
    enumPosition = 0;
    return S_OK;
  }
  STDMETHODIMP Clone(IEnumFORMATETC** out) override {
    if (out) *out = nullptr;
    return E_NOTIMPL;
  }

 protected:
  int32_t clipboardFormat;
  // 0 while the format is still to be given, 1 once it was given or skipped.
  int32_t enumPosition = 0;
  // Starts at 1: the creator owns that reference and must release it or hand it on.
  LONG referenceCount = 1;
};

// A movable, zero-filled block of the bytes; null when none can be had.
HGLOBAL Block(size_t bytes) { return GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes ? bytes : 1); }

class CPL_OleFileDropSource final : public CPL_OleDropSource {
 public:
  explicit CPL_OleFileDropSource(IKcEnumUnknown* items) : CPL_OleDropSource(CF_HDROP), m_items(items) {}

  STDMETHODIMP GetData(FORMATETC* format, STGMEDIUM* medium) override {
    const HRESULT asked = QueryGetData(format);
    if (FAILED(asked) || asked != S_OK) return asked;
    if (!medium) return E_INVALIDARG;
    try {
      std::vector<std::wstring> paths;
      // The enumerator is shared and a target may ask for the data more than once, so each call
      // starts from the first item and rewinds again afterwards.
      m_items->Reset();
      IUnknown* item = nullptr;
      ULONG fetched = 0;
      while (m_items->Next(1, &item, &fetched) == S_OK && fetched == 1 && item) {
        const std::wstring path = CPL_View::ItemPath(item);
        // Items without a path are left out. If none has one, the result is still a valid block
        // with an empty list.
        if (!path.empty()) paths.push_back(path);
        item->Release();
        item = nullptr;
      }
      m_items->Reset();
      size_t characters = 0;
      // The added 1 is each path's own terminator.
      for (const std::wstring& path : paths) characters += path.size() + 1;
      // The list ends with one more null after the last path's terminator, hence the extra 2
      // bytes. Paths of 4 and 5 characters give characters = 5 + 6 = 11, so 22 + 2 bytes follow
      // the header.
      HGLOBAL block = Block(sizeof(DROPFILES) + 2 + 2 * characters);
      if (!block) return E_OUTOFMEMORY;
      auto* drop = static_cast<DROPFILES*>(GlobalLock(block));
      if (!drop) {
        GlobalFree(block);
        return E_OUTOFMEMORY;
      }
      drop->pFiles = sizeof(DROPFILES);
      GetCursorPos(&drop->pt);
      // TRUE marks pt as screen coordinates, which is what GetCursorPos returns.
      drop->fNC = TRUE;
      drop->fWide = TRUE;
      auto* list = reinterpret_cast<wchar_t*>(drop + 1);
      for (const std::wstring& path : paths) {
        // Copies the terminator too, so list then stands where the next path or the closing null
        // goes.
        wmemcpy(list, path.c_str(), path.size() + 1);
        list += path.size() + 1;
      }
      *list = L'\0';
      GlobalUnlock(block);
      medium->tymed = TYMED_HGLOBAL;
      medium->hGlobal = block;
      // With no release object, the receiver frees the block itself through ReleaseStgMedium. Each
      // call therefore makes a new block.
      medium->pUnkForRelease = nullptr;
      return S_OK;
    } catch (...) {
      // A C++ exception must not leave a COM method, so it becomes an error code.
      return E_OUTOFMEMORY;
    }
  }

 private:
  // Held without AddRef: the enumerator has to outlive this object.
  IKcEnumUnknown* m_items;
};

class CPL_OleGVObjectDropSource final : public CPL_OleDropSource {
 public:
  explicit CPL_OleGVObjectDropSource(PL_ObjectDragRecord* record)
      : CPL_OleDropSource(RegisterClipboardFormatW(KX_GRIDVALE_OBJECT_FORMAT)), m_record(record) {}

  STDMETHODIMP GetData(FORMATETC* format, STGMEDIUM* medium) override {
    // Tested before the format, because the branch for a null format writes through medium as
    // well.
    if (!medium) return E_INVALIDARG;
    // The IDE's drop targets of this process take the record itself.
    if (!format) {
      *reinterpret_cast<uint32_t*>(medium) = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(m_record));
      return S_OK;
    }
    const HRESULT asked = QueryGetData(format);
    if (asked != S_OK) return asked;
    const wchar_t* url = nullptr;
    // The URL text is only checked, not copied into the block: a record without one is refused
    // even when the format matches.
    if (!m_record || !m_record->url || FAILED(m_record->url->GetText(&url)) || !url || !*url) return E_FAIL;
    HGLOBAL block = Block(2 * sizeof(uint32_t));
    auto* words = block ? static_cast<uint32_t*>(GlobalLock(block)) : nullptr;
    if (!words) {
      if (block) GlobalFree(block);
      return E_OUTOFMEMORY;
    }
    // The process id comes first because the second word stands for an address, which has meaning
    // only in that process.
    words[0] = GetCurrentProcessId();
    words[1] = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(m_record));
    GlobalUnlock(block);
    medium->tymed = TYMED_HGLOBAL;
    medium->hGlobal = block;
    medium->pUnkForRelease = nullptr;
    return S_OK;
  }

 private:
  // Not owned. It points at the local record in PL_DragItems, which stays valid while that
  // function waits for the drag to end.
  PL_ObjectDragRecord* m_record;
};

// Takes over the creator's reference and releases it when the drag ends, so callers must not touch
// source afterwards. DoDragDrop blocks until then and needs OLE initialised on the thread. The
// chosen effect is dropped; only the HRESULT goes back.
HRESULT RunOleDrag(CPL_OleDropSource* source) {
  DWORD effect = 0;
  HRESULT result;
  if (g_runner) {
    uint32_t chosen = 0;
    result = g_runner(g_runnerData, static_cast<IDataObject*>(source), static_cast<IDropSource*>(source), kAllEffects,
                      nullptr, &chosen);
  } else {
    result = DoDragDrop(static_cast<IDataObject*>(source), static_cast<IDropSource*>(source), kAllEffects, &effect);
  }
  source->Release();
  return result;
}

// The item's property as a string object: the URL as its text.
IKcString* PropertyString(IUnknown* item, const wchar_t* key, bool url) {
  // The caller owns the returned string and must release it. Null comes back when the item has no
  // property set or the property can't be read.
  IKX_PropertySet* set = nullptr;
  if (!item || FAILED(item->QueryInterface(IID_IKX_PropertySet, reinterpret_cast<void**>(&set))) || !set)
    return nullptr;
  IKcString* name = nullptr;
  IKcString* value = nullptr;
  if (FAILED(KcStringCreate(key, &name)) || FAILED(set->GetPropertyAsString(name, &value))) value = nullptr;
  if (name) name->Release();
  set->Release();
  // A URL value may itself be a property set, which is turned into text here. If a step fails, the
  // value as read is kept.
  if (value && url) {
    IKX_PropertySet* bag = nullptr;
    if (SUCCEEDED(value->QueryInterface(IID_IKX_PropertySet, reinterpret_cast<void**>(&bag))) && bag) {
      IKcString* shown = nullptr;
      if (SUCCEEDED(KcStringCreate(UB_UrlToText(bag).c_str(), &shown)) && shown) {
        value->Release();
        value = shown;
      }
      bag->Release();
    }
  }
  return value;
}

}  // namespace

// The first item alone decides how the whole selection is dragged: as files, as a Gridvale entry,
// or through the runner or the painter. A null or empty enumeration is not an error and returns 0.
HRESULT PL_DragItems(IKcEnumUnknown* items, CPL_View* view) {
  if (!items) return 0;
  try {
    IUnknown* first = nullptr;
    ULONG fetched = 0;
    items->Reset();
    if (items->Next(1, &first, &fetched) != S_OK || fetched != 1 || !first) return 0;
    // Rewinds after the peek, so that whoever reads the items next sees the first one too.
    items->Reset();
    if (CPL_View::IsFileItem(first) || CPL_View::IsFoldersItem(first)) {
      first->Release();
      auto* source = new (std::nothrow) CPL_OleFileDropSource(items);
      if (!source) return E_OUTOFMEMORY;
      return RunOleDrag(source);
    }
    // Lives on the stack for the length of the drag. The two strings are owned references, either
    // of which may be null; the painter is borrowed, and null without a view.
    PL_ObjectDragRecord record{PropertyString(first, L"URL", true), PropertyString(first, L"Paste", false), items,
                               view ? view->Painter() : nullptr};
    // The record's own reference to the items, given back after the drag.
    items->AddRef();
    const bool gridvale = CPL_View::IsGridvaleItem(first);
    first->Release();
    HRESULT result = 0;
    if (gridvale) {
      auto* source = new (std::nothrow) CPL_OleGVObjectDropSource(&record);
      result = source ? RunOleDrag(source) : E_OUTOFMEMORY;
    } else if (g_runner) {
      // Other items have no OLE source, so the runner gets null for both interfaces and the record
      // instead.
      uint32_t effect = 0;
      result = g_runner(g_runnerData, nullptr, nullptr, kAllEffects, &record, &effect);
    } else if (record.painter) {
      // The painter's own drag loop serves when no runner is set. With neither, nothing is dragged
      // and the result stays 0.
      result =
          static_cast<HRESULT>(record.painter->DoDragLoop(KX_DRAG_GRIDVALE_OBJECT, &record, nullptr, kAllEffects, 0));
    }
    if (record.url) record.url->Release();
    if (record.paste) record.paste->Release();
    record.items->Release();
    return result;
  } catch (...) {
    return E_OUTOFMEMORY;
  }
}

namespace {

// The views' drags come here.
struct DragHandlerInstaller {
  DragHandlerInstaller() { PL_SetDragItemsHandler(PL_DragItems); }
};
// Built during static initialisation, so the handler is installed without an explicit call.
const DragHandlerInstaller kInstaller;

}  // namespace

// A null runner brings back the real DoDragDrop and clears the data as well, so no stale pointer
// stays behind.
extern "C" void WINAPI PL_SetDragRunner(PL_DragRunner runner, void* data) {
  g_runner = runner;
  g_runnerData = runner ? data : nullptr;
}

// All or nothing: the first URL that fails ends the loop, and *out stays null. A count of 0 gives
// an empty list. On success the caller owns the list.
HRESULT PL_ListOfURLs(IUnknown* services, int count, const wchar_t* const* urls, IKcObjectList** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  IKcObjectList* list = nullptr;
  IUB_ProviderManager* manager = nullptr;
  HRESULT result = KcObjectListCreate(&list);
  if (SUCCEEDED(result))
    result = PL_CreateProviderManager(services, IID_IUB_ProviderManager, reinterpret_cast<void**>(&manager));
  for (int i = 0; SUCCEEDED(result) && i < count; ++i) {
    IKX_PropertySet* url = nullptr;
    IUB_ProviderItem* item = nullptr;
    result = urls && urls[i] ? UB_UrlFromText(urls[i], &url) : E_INVALIDARG;
    if (SUCCEEDED(result)) result = manager->CreateItem(url, &item);
    // Success without an item counts as a failure, so the list never has fewer entries than were
    // asked for.
    if (SUCCEEDED(result) && item) result = list->Append(item);
    else if (SUCCEEDED(result)) result = E_FAIL;
    if (item) item->Release();
    if (url) url->Release();
  }
  if (manager) manager->Release();
  if (SUCCEEDED(result)) *out = list;
  else if (list) list->Release();
  return result;
}

// Drags the URLs with a runner for this one call; a null runner means a real OLE drag.
extern "C" HRESULT WINAPI PL_DragURLs(IUnknown* services, int count, const wchar_t* const* urls, PL_DragRunner runner,
                                      void* data) {
  if (count < 1 || !urls) return E_INVALIDARG;
  IKcObjectList* list = nullptr;
  HRESULT result = PL_ListOfURLs(services, count, urls, &list);
  IKcEnumUnknown* items = nullptr;
  if (SUCCEEDED(result)) result = list->GetEnumerator(&items);
  if (SUCCEEDED(result) && items) {
    // The earlier runner is put back after the drag. PL_DragItems catches C++ exceptions itself,
    // so one thrown during the drag does not skip that step.
    const PL_DragRunner held = g_runner;
    void* heldData = g_runnerData;
    g_runner = runner;
    g_runnerData = data;
    result = PL_DragItems(items, nullptr);
    g_runner = held;
    g_runnerData = heldData;
  }
  // Released only after the drag, since the file source uses the enumerator without a reference of
  // its own.
  if (items) items->Release();
  if (list) list->Release();
  return result;
}

// The caller receives the object's first reference and must keep items alive as long as the object
// is in use. Item kinds are not checked here; GetData skips those without a path.
HRESULT PL_CreateFileDataObject(IKcEnumUnknown* items, IDataObject** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  if (!items) return E_INVALIDARG;
  auto* source = new (std::nothrow) CPL_OleFileDropSource(items);
  if (!source) return E_OUTOFMEMORY;
  *object = static_cast<IDataObject*>(source);
  return S_OK;
}
