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

struct BGRAXISRECORD;
struct BGRDISPLAYRECORD;
// The whole record of an axis (0 series, 1 category, 2 values) as the graph keeps it: 0
// when filled, -1 without a graph, axis or the engine.
int GveGraphGetAxis(void* graph, int axis, struct BGRAXISRECORD* out);
// The display attributes of a text element (1 title, 2-4 the series, category and values
// axis labels, 5-7 their values, 8 the legend, 9 the pie labels): 0 when filled, -1 when
// not.
int GveGraphGetDisplay(void* graph, int element, struct BGRDISPLAYRECORD* out);
// The display attributes of a text element with the font height it keeps (the display
// record alone gives 0 for an autosized element): 0 when filled, -1 when not.
int GveGraphGetDisplayKept(void* graph, int element, struct BGRDISPLAYRECORD* out);
// Replaces the display attributes of a text element: 0 when taken, -1 when not.
int GveGraphSetDisplay(void* graph, int element, const struct BGRDISPLAYRECORD* record);
// The number a getter fills ("GetSeriesSort", "GetCategorySort": bgrNAME(graph, &value)),
// or -1 when it fails or there is no such export.
int GveGraphGetFilled(void* graph, const char* name);
