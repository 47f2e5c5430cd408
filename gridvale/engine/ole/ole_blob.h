// OLE objects kept in blob cells: a cell's data is the object's compound file alone.
//
// A new object for a cell is made by a control on the calling (attached) thread, saved
// into a compound file in memory and handed back as its bytes; the control goes with the
// call. A cell's object is described from its compound file without loading it: its class
// and the registry's user type for it, so that no code named by stored data runs.
#pragma once

#include <windows.h>

#include <stddef.h>
#include <stdint.h>

#include <vector>

// The bytes of a new object: of the compound file `file` when one is given, else of the
// class `classText` (a ProgID, or a braced class id for an ActiveX control): 0, or the
// control's code, KX_OLE_NO_STORAGE when the object cannot be kept in a compound file.
// Both come from a report's stored data: a class the allow list (ole/ole_allow_list.h)
// does not name is not made (KX_OLE_CLASS_NOT_ALLOWED).
int32_t kxOleBlobNewObject(const wchar_t* classText, const wchar_t* file, std::vector<uint8_t>* bytes);

// "has object \t is control \t link kind \t user type" of a cell's bytes, "-" for bytes
// that are no compound file naming a class. The text's length.
int32_t kxOleBlobDescribe(const void* bytes, size_t length, wchar_t* text, int32_t capacity);
