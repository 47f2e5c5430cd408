// The OLE objects of a report object's `ole(` controls, through the engine's gvOle exports:
// a new object of a class or the object a compound file holds, a verb, and what a control
// holds. Each call names the control; the object is made on the calling thread.
#pragma once

#include <wchar.h>

#include "gvengine/gve_object.h"

// Answer of every call when the object or the engine's export is missing.
#define GVE_OLE_NO_ENGINE (-5)

// The engine instance behind the report object, which the run time's OLE calls name with
// the control (kxruntime/rt_ole.h), or null.
void* GveOleEngineInstance(GveObject* object);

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

// The control's stored data (its object saved into a compound file, else the data it was
// given), in `buffer` when `capacity` bytes hold it: the length, 0 without data, or a
// negative code.
int GveOleGetObjectData(GveObject* object, const wchar_t* control, void* buffer, int capacity);
// Gives the control `length` bytes of a compound file as its data, kept only or (`load`)
// also loaded as its object when the engine's allow list takes the class: 0 or a code.
int GveOleSetObjectData(GveObject* object, const wchar_t* control, const void* bytes, int length, int load);
// The data of the report's `ole(` controls written beside the library entry, or read back
// from there (kept only, or with `load` also loaded where the allow list takes the class):
// the number of controls, or a negative code.
int GveOleSaveLibraryObjects(GveObject* object, const wchar_t* library, const wchar_t* entry);
int GveOleLoadLibraryObjects(GveObject* object, const wchar_t* library, const wchar_t* entry, int load);

// Installs this client as the run time's report engine (kxruntime/rt_ole_engine.h): the
// run time's OLE objects (kxruntime/rt_ole.h) are then made in reports of this client and
// their option calls go to the engine. 1 when installed. The module holding this client
// takes the table back when it ends; a host installs it before it makes such objects.
int GveInstallRuntimeOle(void);
