// An ActiveX control's persistence: its properties saved into and loaded from the control
// property stream, its own data in the persistence sub-storage, and a control made again
// from an object storage that holds one.
#include "ole/ole_control_persist.h"

#include <ocidl.h>
#include <string.h>
#include <wchar.h>

#include "ole/activex_sites.h"
#include "ole/call_guard.h"
#include "ole/ole_control.h"

namespace {

template <typename T>
void releaseInto(T*& pointer) {
  if (pointer) pointer->Release();
  pointer = nullptr;
}

constexpr UINT kPropertiesString = 8015;
constexpr UINT kStorageString = 8016;
// The clipboard format a control's properties travel in.
const wchar_t kPropertyFormat[] = L"{FB8F0821-0164-101B-84ED-08002B2EC713}";

const DWORD kReadMode = STGM_READ | STGM_SHARE_EXCLUSIVE;
const DWORD kOpenMode = STGM_READWRITE | STGM_SHARE_EXCLUSIVE;
const DWORD kCreateMode = STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE;

// The engine's string `id` from the module this code is in.
bool engineString(UINT id, wchar_t* buffer, size_t length) {
  if (!buffer || length < 2) return false;
  buffer[0] = L'\0';
  HMODULE engine = nullptr;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCWSTR>(&engineString), &engine);
  return engine && LoadStringW(engine, id, buffer, static_cast<int>(length)) > 0;
}

// A stream emptied and set to its start, for another try at writing it.
void rewind(IStream* stream, bool truncate) {
  LARGE_INTEGER start = {};
  stream->Seek(start, STREAM_SEEK_SET, nullptr);
  if (truncate) {
    ULARGE_INTEGER none = {};
    stream->SetSize(none);
  }
}

// The formats an object gives (or takes) in a direction; the registry's for its class
// when it says so.
IEnumFORMATETC* formatsOf(IOleObject* object, IDataObject* data, DWORD direction) {
  IEnumFORMATETC* formats = nullptr;
  const HRESULT asked = kxGuarded([&] { return data->EnumFormatEtc(direction, &formats); });
  if (asked == OLE_S_USEREG) {
    releaseInto(formats);
    CLSID clsid = CLSID_NULL;
    if (SUCCEEDED(object->GetUserClassID(&clsid))) OleRegEnumFormatEtc(clsid, direction, &formats);
  } else if (FAILED(asked)) {
    releaseInto(formats);
  }
  return formats;
}

// The object's properties through its data object: the property format, else the first
// format it gives (or takes) on a stream.
bool propertiesThroughData(IOleObject* object, IStream* stream, bool save) {
  IDataObject* data = nullptr;
  if (FAILED(object->QueryInterface(IID_IDataObject, reinterpret_cast<void**>(&data))) || !data) return false;
  const CLIPFORMAT format = static_cast<CLIPFORMAT>(RegisterClipboardFormatW(kPropertyFormat));
  auto exchange = [&](FORMATETC asked) {
    asked.tymed = TYMED_ISTREAM;
    STGMEDIUM medium = {};
    medium.tymed = TYMED_ISTREAM;
    medium.pstm = stream;
    rewind(stream, save);
    return kxGuarded([&] { return save ? data->GetDataHere(&asked, &medium) : data->SetData(&asked, &medium, FALSE); });
  };
  bool done = format && SUCCEEDED(exchange({format, nullptr, DVASPECT_CONTENT, -1, TYMED_ISTREAM}));
  if (!done) {
    if (IEnumFORMATETC* formats = formatsOf(object, data, save ? DATADIR_GET : DATADIR_SET)) {
      FORMATETC each = {};
      ULONG fetched = 0;
      while (formats->Next(1, &each, &fetched) == S_OK && fetched == 1) {
        if (each.ptd) CoTaskMemFree(each.ptd);
        each.ptd = nullptr;
        if (!(each.tymed & TYMED_ISTREAM)) continue;
        // The first format on a stream decides.
        done = SUCCEEDED(exchange(each));
        break;
      }
      formats->Release();
    }
  }
  data->Release();
  if (!done) rewind(stream, save);
  return done;
}

// The class an object saves as: its user class, else its persistence class.
CLSID userClassOf(IOleObject* object) {
  CLSID clsid = CLSID_NULL;
  if (SUCCEEDED(object->GetUserClassID(&clsid)) && !IsEqualCLSID(clsid, CLSID_NULL)) return clsid;
  IPersist* persist = nullptr;
  if (SUCCEEDED(object->QueryInterface(IID_IPersist, reinterpret_cast<void**>(&persist))) && persist) {
    persist->GetClassID(&clsid);
    persist->Release();
  }
  return clsid;
}

}  // namespace

bool kxOleControlPropertiesName(wchar_t* buffer, size_t length) {
  if (!buffer || length < 3) return false;
  buffer[0] = L'\x0003';
  return engineString(kPropertiesString, buffer + 1, length - 1);
}

bool kxOleControlStorageName(wchar_t* buffer, size_t length) { return engineString(kStorageString, buffer, length); }

bool kxOleStorageHoldsControl(IStorage* storage) {
  wchar_t name[64];
  IStream* stream = nullptr;
  if (!storage || !kxOleControlPropertiesName(name, 64)) return false;
  if (FAILED(storage->OpenStream(name, nullptr, kReadMode, 0, &stream)) || !stream) return false;
  stream->Release();
  return true;
}

bool kxOleControlClass(IStorage* persistence, CLSID* clsid, bool* streamInit) {
  if (!clsid) return false;
  *clsid = CLSID_NULL;
  bool fromStream = false;
  if (persistence && FAILED(ReadClassStg(persistence, clsid))) *clsid = CLSID_NULL;
  if (persistence && IsEqualCLSID(*clsid, CLSID_NULL)) {
    IStream* stream = nullptr;
    if (SUCCEEDED(persistence->OpenStream(kKxOleStreamInitName, nullptr, kReadMode, 0, &stream)) && stream) {
      if (FAILED(ReadClassStm(stream, clsid))) *clsid = CLSID_NULL;
      stream->Release();
      fromStream = true;
    }
  }
  if (streamInit) *streamInit = fromStream;
  if (IsEqualCLSID(*clsid, CLSID_NULL)) return false;
  CLSID converted = CLSID_NULL;
  if (OleGetAutoConvert(*clsid, &converted) == S_OK && !IsEqualCLSID(converted, CLSID_NULL)) *clsid = converted;
  return true;
}

bool kxOleStorageObjectClass(IStorage* storage, CLSID* clsid) {
  if (!clsid) return false;
  *clsid = CLSID_NULL;
  if (!storage) return false;
  if (kxOleStorageHoldsControl(storage)) {
    wchar_t name[64];
    IStorage* persistence = nullptr;
    if (!kxOleControlStorageName(name, 64) ||
        FAILED(storage->OpenStorage(name, nullptr, kReadMode, nullptr, 0, &persistence)) || !persistence)
      return false;
    const bool found = kxOleControlClass(persistence, clsid, nullptr);
    persistence->Release();
    return found;
  }
  return SUCCEEDED(ReadClassStg(storage, clsid)) && !IsEqualCLSID(*clsid, CLSID_NULL);
}

int32_t KXOLECONTROL::SaveControlProperties(IOleObject* from, IStorage* into) {
  if (!from) from = object;
  if (!into) into = storage;
  wchar_t name[64];
  // Without the name there is nothing to save into.
  if (!from || !into || !kxOleControlPropertiesName(name, 64)) return 0;
  IStream* stream = nullptr;
  if (FAILED(into->CreateStream(name, STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_WRITE, 0, 0, &stream)) || !stream)
    return KX_OLE_PROPERTIES_NOT_SAVED;
  int32_t result = 0;
  if (!propertiesThroughData(from, stream, true)) {
    IPersistStreamInit* streamInit = nullptr;
    IPersistStream* persist = nullptr;
    HRESULT saved = E_NOINTERFACE;
    if (SUCCEEDED(from->QueryInterface(IID_IPersistStreamInit, reinterpret_cast<void**>(&streamInit))) && streamInit)
      saved = kxGuarded([&] { return streamInit->Save(stream, FALSE); });
    else if (SUCCEEDED(from->QueryInterface(IID_IPersistStream, reinterpret_cast<void**>(&persist))) && persist)
      saved = kxGuarded([&] { return persist->Save(stream, FALSE); });
    releaseInto(streamInit);
    releaseInto(persist);
    // A control that cannot write its properties has not saved them.
    if (FAILED(saved)) result = KX_OLE_PROPERTIES_NOT_SAVED;
  }
  stream->Commit(STGC_DEFAULT);
  stream->Release();
  return result;
}

int32_t KXOLECONTROL::LoadControlProperties(IOleObject* into, IStorage* from, IStorage* loadStorage) {
  if (!into) into = object;
  if (!from) from = storage;
  if (!into) return KX_OLE_PROPERTIES_NOT_LOADED;
  wchar_t name[64];
  IStream* stream = nullptr;
  if (from && kxOleControlPropertiesName(name, 64) && FAILED(from->OpenStream(name, nullptr, kReadMode, 0, &stream)))
    stream = nullptr;
  if (stream && propertiesThroughData(into, stream, false)) {
    stream->Release();
    return 0;
  }
  HRESULT loaded = E_NOINTERFACE;
  IPersistStorage* persistStorage = nullptr;
  IPersistStreamInit* streamInit = nullptr;
  IPersistStream* persist = nullptr;
  if (loadStorage && SUCCEEDED(into->QueryInterface(IID_IPersistStorage, reinterpret_cast<void**>(&persistStorage))) &&
      persistStorage) {
    loaded = kxGuarded([&] { return persistStorage->Load(loadStorage); });
  } else if (SUCCEEDED(into->QueryInterface(IID_IPersistStreamInit, reinterpret_cast<void**>(&streamInit))) &&
             streamInit) {
    // No property stream: the control starts as a new one.
    loaded =
        stream ? kxGuarded([&] { return streamInit->Load(stream); }) : kxGuarded([&] { return streamInit->InitNew(); });
  } else if (stream && SUCCEEDED(into->QueryInterface(IID_IPersistStream, reinterpret_cast<void**>(&persist))) &&
             persist) {
    loaded = kxGuarded([&] { return persist->Load(stream); });
  }
  releaseInto(persistStorage);
  releaseInto(streamInit);
  releaseInto(persist);
  releaseInto(stream);
  // Properties the control refused are not taken for loaded: its stored data stays.
  return FAILED(loaded) ? KX_OLE_PROPERTIES_NOT_LOADED : 0;
}

int32_t KXOLECONTROL::SaveControl(IStorage* target) {
  const int32_t saved = SaveControlProperties(object, target);
  IStorage* toCommit = nullptr;
  if (target == storage) {
    if (persistStorage) {
      toCommit = persistStorage;
      toCommit->AddRef();
    }
  } else {
    wchar_t name[64];
    if (!kxOleControlStorageName(name, 64)) return saved == 0 ? KX_OLE_SUBSTORAGE_NO_NAME : saved;
    // A persistence sub-storage the target holds already is kept as it is.
    if (FAILED(target->OpenStorage(name, nullptr, kOpenMode, nullptr, 0, &toCommit)) || !toCommit) {
      toCommit = nullptr;
      if (SUCCEEDED(target->CreateStorage(name, kCreateMode, 0, 0, &toCommit)) && toCommit) {
        const CLSID clsid = userClassOf(object);
        IPersistStorage* persist = nullptr;
        IPersistStreamInit* streamInit = nullptr;
        if (SUCCEEDED(object->QueryInterface(IID_IPersistStorage, reinterpret_cast<void**>(&persist))) && persist) {
          kxGuarded([&] { return persist->Save(toCommit, FALSE); });
          WriteClassStg(toCommit, clsid);
          kxGuarded([&] { return persist->SaveCompleted(nullptr); });
        } else if (SUCCEEDED(object->QueryInterface(IID_IPersistStreamInit, reinterpret_cast<void**>(&streamInit))) &&
                   streamInit) {
          IStream* stream = nullptr;
          if (SUCCEEDED(toCommit->CreateStream(kKxOleStreamInitName, kCreateMode, 0, 0, &stream)) && stream) {
            WriteClassStm(stream, clsid);
            stream->Commit(STGC_DEFAULT);
            stream->Release();
          }
        }
        releaseInto(persist);
        releaseInto(streamInit);
      }
    }
  }
  if (saved == 0) {
    if (toCommit) toCommit->Commit(STGC_DEFAULT);
    target->Commit(STGC_DEFAULT);
  }
  releaseInto(toCommit);
  return saved;
}

int32_t KXOLECONTROL::LoadControl(IStorage* from) {
  storage = from;
  isControl = 1;
  wchar_t name[64];
  auto fail = [&](int32_t code) {
    ReleaseObject();
    return code;
  };
  if (!kxOleControlStorageName(name, 64)) return fail(KX_OLE_SUBSTORAGE_NO_OPEN_NAME);
  if (FAILED(storage->OpenStorage(name, nullptr, kOpenMode, nullptr, 0, &persistStorage)) || !persistStorage) {
    persistStorage = nullptr;
    return fail(KX_OLE_SUBSTORAGE_FAILED);
  }
  // The class checked by the host's allow list is the one made here.
  CLSID clsid = CLSID_NULL;
  bool streamInit = false;
  if (!kxOleControlClass(persistStorage, &clsid, &streamInit)) return fail(KX_OLE_CONTROL_NO_CLASS);
  const HRESULT made =
      CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IOleObject, reinterpret_cast<void**>(&object));
  if (FAILED(made) || !object) {
    object = nullptr;
    if (made != REGDB_E_CLASSNOTREG) return fail(KX_OLE_CONTROL_NOT_MADE);
    if (FAILED(OleCreateDefaultHandler(clsid, nullptr, IID_IOleObject, reinterpret_cast<void**>(&object))) || !object) {
      object = nullptr;
      return fail(KX_OLE_CONTROL_NO_HANDLER);
    }
  }
  if (streamInit) {
    IPersistStreamInit* persist = nullptr;
    if (FAILED(object->QueryInterface(IID_IPersistStreamInit, reinterpret_cast<void**>(&persist))) || !persist)
      return fail(KX_OLE_CONTROL_NOT_MADE);
    persist->Release();
  }
  DWORD misc = 0;
  object->GetMiscStatus(DVASPECT_CONTENT, &misc);
  object->SetClientSite(&sites.client);
  if (const int32_t loaded = LoadControlProperties(object, storage, streamInit ? nullptr : persistStorage); loaded != 0)
    return fail(loaded);
  if (misc & OLEMISC_ISLINKOBJECT) LinkSetUp();
  Complete();
  // A control without events or connection points still works: the code is kept.
  eventConnection = kxOleConnectControlEvents(this);
  return 0;
}
