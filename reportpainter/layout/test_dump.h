// The test dump of the layout: the report, its controls and its bands as lines of a text
// file that the settings file named by the environment variable KX_GVQAHOOK asks for.
#pragma once

#include <windows.h>

#include "layout/painter_context.h"

#define GV_DUMP_FAILED_NAME (-1)
#define GV_DUMP_FAILED_WRITE (-2)
#define GV_DUMP_NO_FILE (-3)
#define GV_DUMP_BAD_TYPE (-4)

// Runs the dump of the type: 0, or one of the codes above. Without KX_GVQAHOOK naming the
// settings file nothing is read or written (GV_DUMP_NO_FILE).
int pgvTestDump(GvPainterContext* context, int type);
int pgvDumpControls(GvPainterContext* context, HANDLE file, int kind);
int pgvDumpNamedControl(GvPainterContext* context, HANDLE file, const wchar_t* name);
int pgvDumpBands(GvPainterContext* context, HANDLE file);
int pgvDumpControlLine(GvPainterContext* context, const void* record, HANDLE file, void* gob);
