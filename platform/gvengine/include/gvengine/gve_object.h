// Report objects built from their source text and stored as a library's compiled report
// entry, through the external function table of the report engine (gvnetengine.dll,
// loaded by name for each object and freed with it).
#pragma once

#include <windows.h>

#include <wchar.h>

typedef struct GveObject GveObject;

// Builds the report object of a report source text. `error`: null, or room for 256
// characters that get the engine's message when the text does not build. `session` and
// `flags` are the caller's and are not read. Null when the engine cannot be loaded or the
// text does not build.
GveObject* GveCreateFromSyntax(const wchar_t* text, wchar_t* error, void* session, int flags);
// Stores the object as the library entry `entry` (replacing one of that name): nonzero
// when stored.
int GveWriteObjectFile(GveObject* object, const wchar_t* library, const wchar_t* entry);
// Frees the object and its hold on the engine. Null is ignored.
void GveDestroyObject(GveObject* object);

// The report object of a report file (a ".qfr" file and the like), or null.
GveObject* GveLoadReportFile(const wchar_t* path, const wchar_t* name, void* session);
// The report object of a library's compiled entry, or null.
GveObject* GveLoadObject(const wchar_t* library, const wchar_t* entry);
// The describe answer of a request (freed with GveFreeString), or null.
wchar_t* GveDescribe(GveObject* object, const wchar_t* request);
// Null when the report took the modify text, else the engine's message (GveFreeString).
wchar_t* GveModify(GveObject* object, const wchar_t* text);
void GveFreeString(wchar_t* text);

// The painter's class of report control windows: a superclass of the engine's control
// class, registered in this module on first use.
#define GVE_CONTROL_CLASS L"kxgv170"
// Registers GVE_CONTROL_CLASS: nonzero when it is registered.
int GveRegisterControlClass(void);
// A report control window over the object's report: of GVE_CONTROL_CLASS when
// `className` names it (a rich-text report gets the engine's own rich-text control),
// else of the engine's control class. `instance` is the caller's and is not read. The
// window must be destroyed before the object. Null when it cannot be made.
HWND GveCreateControl(const wchar_t* className, const wchar_t* title, DWORD style, int x, int y, int width, int height,
                      HWND parent, int id, HINSTANCE instance, GveObject* object);
