// The OLE objects of a report object's `ole(` controls, through the engine's gvOle exports:
// a new object of a class or the object a compound file holds, a verb, and what a control
// holds. Each call names the control; the object is made on the calling thread.
#pragma once

#include <wchar.h>

#include "gvengine/gve_object.h"

// Answer of every call when the object or the engine's export is missing.
#define GVE_OLE_NO_ENGINE (-5)

// Gives the control a new object of a ProgID or of a braced class id (an ActiveX control):
// 0, or the container's negative code (the control then holds nothing).
int GveOleInsertObject(GveObject* object, const wchar_t* control, const wchar_t* classText);
// Gives the control the object the compound file `path` holds: 0 or the container's code.
int GveOleOpenObject(GveObject* object, const wchar_t* control, const wchar_t* path);
// What the control holds ("-" without an object holder, else has object, is control, link
// kind and user type, tab-separated) in `buffer` of `capacity` characters: the length.
int GveOleObjectInfo(GveObject* object, const wchar_t* control, wchar_t* buffer, int capacity);
// Runs a verb on the control's object in the box it was last drawn in (kind 0 open, 1 show,
// 2 hide, 3 activate in place, 6 `verb`, 8 leave in-place activation): 0 or the code.
int GveOleObjectVerb(GveObject* object, const wchar_t* control, int kind, int verb);
