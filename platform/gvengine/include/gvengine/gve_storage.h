// Report objects in OLE storages: a report written whole (definition, OLE objects, nested
// reports' definitions, rows) into a storage or a report file, and read back from one.
#pragma once

#include <objbase.h>

#include "gvengine/gve_object.h"

// Writes the report whole into the storage (the caller commits): the rows written (0 or
// more), or a negative code.
int GveSaveToStorage(GveObject* object, IStorage* storage);
// Writes the report whole as the report file `path` (a compound file): the rows written,
// or a negative code; a failed save leaves an earlier file as it was.
int GveSaveReportFile(GveObject* object, const wchar_t* path);
// The report a storage holds as GveSaveToStorage wrote it, its OLE objects with it (kept,
// or loaded where the engine allows them), or null. `session` is the caller's and is not
// read.
GveObject* GveReadFromStorage(IStorage* storage, void* session);
