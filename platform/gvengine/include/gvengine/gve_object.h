// Report objects built from their source text and stored as a library's compiled report
// entry, through the external function table of the report engine (gvnetengine.dll,
// loaded by name for each object and freed with it).
#pragma once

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
