// The run request of the painter's preview: what a run of the report is given (the report
// object, the painter's context, the title, the run flags, retained rows), and the builder
// that makes one for the report as the painter now holds it.
#pragma once

#include <windows.h>

#include <stdint.h>

#include <string>

#include "gvengine/gve_object.h"
#include "layout/painter_context.h"

// Run flags of a request.
#define GV_RUN_DATA_ENTRY_MENU 0x10  // the run shows a data-entry menu
#define GV_RUN_FROM_PAINTER 0x20     // read-only, rebuilt from the painter's definition
#define GV_RUN_NO_BORDER 0x80        // no border, no row insertion or update, print preview
#define GV_RUN_PREVIEW_MODE 0x100
#define GV_RUN_TELL_RESULT 0x200
#define GV_RUN_RETRIEVE 0x400
#define GV_RUN_RETRIEVE_SETTING 0x2000  // retrieve at once ("previewretrieve")

// What a caller gives to run a report.
typedef struct GvRunRequest {
  GveObject* report;
  GvPainterContext* context;  // may be null
  wchar_t* title;             // may be null
  wchar_t* tooltip;           // may be null
  uint32_t flags;
  void* retained;                // a pool block of retained rows ("data(...)" text), or null
  int32_t retain;                // 1: rows are saved back into the retained data after a run
  HWND frame;                    // the painter's frame window
  IUnknown* connectionProvider;  // null: the IDE context's connection
} GvRunRequest;
static_assert(sizeof(GvRunRequest) == 36, "nine 32-bit fields");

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
