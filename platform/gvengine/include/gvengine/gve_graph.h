// The engine's graph interface: the setters and getters of a graph handle (the canvas's
// graph gobs hold one), reached by name among the engine's bgr exports.
#pragma once

#include <wchar.h>

// Loads the engine for the graphs of the process and keeps it loaded, so that graph
// handles outlive the report objects: nonzero when the engine is there.
int GveGraphPin(void);
// bgrNAME(graph, value) for a setter of one number: its answer, -1 without the export.
int GveGraphSetNumber(void* graph, const char* name, int value);
// bgrNAME(graph, axis, value) for an axis setter of one number (axis 0 series, 1 category,
// 2 values).
int GveGraphSetAxisNumber(void* graph, const char* name, int axis, int value);
// The axis's maximum (which 0), minimum (1) or round-to value (2).
int GveGraphSetAxisValue(void* graph, int axis, int which, double value);
int GveGraphSetAxisLabel(void* graph, int axis, const wchar_t* text);
int GveGraphSetTitle(void* graph, const wchar_t* text);
// bgrNAME(graph) for a getter of one number: its answer, -1 without the export.
int GveGraphGetNumber(void* graph, const char* name);
// The graph's title, or null.
const wchar_t* GveGraphGetTitle(void* graph);
