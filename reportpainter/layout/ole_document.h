// The painter as an OLE document inside another program: the container's callback, the
// report saved into and loaded from the container's storage, and the report given out as
// a metafile picture or as Unicode text of its data.
#pragma once

#include <windows.h>
#include <objbase.h>

#include <stdint.h>

#include "gvengine/gve_object.h"
#include "layout/painter_context.h"

// Saves the report into the storage (the caller commits): status 3645 while saving, the
// report built with its OLE controls' objects and written whole, the modified flags of the
// context and the canvas cleared, status 3600 at the end. 1 on success, else 0 (3776 with
// the report's name when it cannot be built).
int pgvSaveToStorage(GvPainterContext* context, IStorage* storage);
// The save of an embedded painter's report into its container's storage that the
// container's save request runs: set by the source writer's saves; pgvSaveToStorage
// without one.
typedef int (*GvContainerSave)(GvPainterContext* context, IStorage* storage);
void pgvSetContainerSave(GvContainerSave save);
// Stores the compiled `report` (the retained rows with it) in the storage: 1, the report
// then not modified; 0 when the engine refused.
int pgvStoreReport(GvPainterContext* context, IStorage* storage, GveObject* report);
// Calls the container's callback of the context's view with the code: its answer, or 0
// without a callback.
int pgvOleDocumentNotify(GvPainterContext* context, int code);

// The exports of the OLE document (PGV_ole_*) and the container's callback:
// gvdesign/gvdesign.h.
