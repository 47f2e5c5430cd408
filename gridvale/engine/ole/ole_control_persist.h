// How an ActiveX control lives in its object storage: the control property stream
// (U+0003 and the engine's string 8015), which holds the control's persistent properties,
// and the persistence sub-storage (string 8016), which holds its own data: the class id
// written with WriteClassStg for a control that saves into a storage, or a stream
// "KXSUPPORTISTREAMINIT" beginning with the class id (WriteClassStm) for one that saves
// through a stream. The names stay the same from one run to the next: stored reports
// depend on them.
#pragma once

#include <ole2.h>

#include <stddef.h>
#include <stdint.h>

enum : int32_t {
  KX_OLE_CONTROL_NO_CLASS = -6170,
  KX_OLE_CONTROL_NOT_MADE = -6172,
  KX_OLE_CONTROL_NO_HANDLER = -6196,
  KX_OLE_NO_OBJECT_STORAGE = -6207,
  KX_OLE_SUBSTORAGE_FAILED = -6208,
  KX_OLE_SUBSTORAGE_NO_NAME = -6211,
  KX_OLE_SUBSTORAGE_NO_OPEN_NAME = -6212,
  KX_OLE_PROPERTIES_NOT_SAVED = -6213,
  KX_OLE_PROPERTIES_NOT_LOADED = -6214,
};

// The stream a control saving through a stream records its class in.
inline constexpr wchar_t kKxOleStreamInitName[] = L"KXSUPPORTISTREAMINIT";

// The control property stream's name: false when the engine's string cannot be read.
bool kxOleControlPropertiesName(wchar_t* buffer, size_t length);
// The persistence sub-storage's name.
bool kxOleControlStorageName(wchar_t* buffer, size_t length);

// Whether a storage holds an ActiveX control (its control property stream opens).
bool kxOleStorageHoldsControl(IStorage* storage);
// The class loading a persistence sub-storage creates: the class it records, else the one
// its "KXSUPPORTISTREAMINIT" stream begins with (`*streamInit` then true); the automatic
// conversion of that class counts. False when neither names a class.
bool kxOleControlClass(IStorage* persistence, CLSID* clsid, bool* streamInit);
// The class loading an object storage creates: a control's (above), else the class the
// storage records. False when it names none.
bool kxOleStorageObjectClass(IStorage* storage, CLSID* clsid);
