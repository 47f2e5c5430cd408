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

// A Windows metafile of the report painted at `width` x `height` pixels (each at most
// 32767) by its control (GveCreateControl made one over the object), or null.
HMETAFILE GveDrawMetafile(GveObject* object, int width, int height);
// The stored rows of the report file `path` (a compound file as GveSaveReportFile or
// GveCopyStorageToFile wrote it) read into the report: 0, or a negative code.
int GveReadRetainedData(GveObject* object, const wchar_t* path);
// Copies the whole storage into a new compound file at `path` (replacing it): 1, else 0.
int GveCopyStorageToFile(IStorage* storage, const wchar_t* path);
