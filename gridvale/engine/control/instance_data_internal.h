// The data side of an instance: row buffers, recovery frame, screen renderer,
// display formats and the first bind, set up either for a control window at its
// creation or window-less (GVGridvale::InitData).
#pragma once

#include <windows.h>

#include <stdint.h>

class GVGridvale;
struct GVInstance;
struct GVTableData;

// The window-creation set-up: 1, or 0 when the instance is no live report.
int gvSetUpWindowDataSide(GVInstance* instance, HWND window, uint32_t style);

// Gives a borrowed instance back when its control window goes: the window's timers,
// properties, drop-down and nested children and the control object go, the instance
// keeps its report, rows and pool and is window-less again, as before the window.
void gvDetachWindowSide(GVInstance* instance);

// The character cell and dots per inch of the screen into the instance: 16 x 10 and
// 96 dots per inch when no screen device context is to be had.
void gvReadScreenMetrics(GVInstance* instance);
// Frees the primary, filter and deleted row buffers of the row data (null: nothing).
void gvDeleteRowBuffers(GVTableData* data);
// Stores the instance in the window's first extra word when the window exists.
void gvAttachInstance(HWND window, GVInstance* instance);
// Ends the instance's registration and tells active recovery frames; the release
// and destruction call it just before the pool goes.
void gvForgetInstance(GVInstance* instance);

// The report object's data side (GVGridvale::InitData, LoadRetainedRows and
// ReleaseRuntime, model/report_control.h): a window-less instance set up (1, 0 bad
// instance); the retained rows made rows again (the primary row count); the run-time
// side released with the instance, and the report object unless another owns it.
int gvControlInitData(GVGridvale* report);
int32_t gvControlLoadRetainedRows(GVGridvale* report);
void gvControlReleaseRuntime(GVGridvale* report);
