// The run request of the painter's preview: what a run of the report is given (the report
// object, the painter's context, the title, the run flags, retained rows), and the builder
// that makes one for the report as the painter now holds it.
#pragma once

#include <windows.h>

#include <stdint.h>

#include <string>

#include "gvengine/gve_object.h"
#include "layout/painter_context.h"

// The run request (GvRunRequest) and its run flags are part of the painter's face,
// gvdesign/gvdesign.h.

// Makes a new run request for the preview into the context (the one kept before stays in
// the pool, since a preview may still hold it): the report object is loaded again from its
// file or library entry while the report is unmodified, else compiled from the layout's
// source. Nothing without a layout; without an object the box "Unable to run '%s'." and
// the context's request stays as it was. The objects made are destroyed with the context.
void pgvBuildPreviewRequest(GvPainterContext* context);
// The preview's report name: the entry name without its extension, else the display name
// cut to 100 characters, lower-cased.
std::wstring pgvPreviewReportName(const GvPainterContext* context);
// Destroys the report objects the builder made for the context.
void pgvFreePreviewObjects(GvPainterContext* context);
