// The classes whose objects a report's stored data may create: data in a report file or
// a blob names the class a server is started for, so only classes the host names are
// loaded. The list is the process's; it is empty (nothing is allowed) until a host sets it.
#pragma once

#include <ole2.h>

#include <stdint.h>

// Sets the list: ProgIDs and braced class ids, separated by '|' (blanks around an entry
// are ignored); null or empty allows nothing. The number of entries kept.
int32_t roiSetOleAllowList(const wchar_t* list);
// Whether the class is in the list (a ProgID counts by the class it names now).
bool roiOleClassAllowed(const CLSID& clsid);
// The class loading a data block's compound file creates (for an ActiveX control the
// class its persistence sub-storage names): false when the bytes are no compound file or
// name no class.
bool roiOleBlockClass(const void* bytes, uint32_t length, CLSID* clsid);
