// The Direct3D chart bridge over the renderer's binding (core/direct3d_binding.h): the
// state that decides whether a three-dimensional graph is drawn by the renderer or by the
// draw pass's own software 3-D. Everything runs on the user-interface thread.
#pragma once

#include <windows.h>

#include <stdint.h>

#include "core/direct3d_binding.h"

class BGRGRAPH;

// Bridge states.
enum : int32_t {
  BGR_D3D_NOT_TRIED = 0,
  BGR_D3D_UNAVAILABLE = 1,
  BGR_D3D_NO_SESSION = 2,
  BGR_D3D_SETUP_RUNNING = 3,
  BGR_D3D_READY = 4,
};

// Binds the renderer (gvBindDirect3D).
void bgrBindDirect3D();
// The bound exports, null when the bridge is not ready.
const GVD3DAPI* bgrDirect3D();
// The state machine the draw pass runs first: clears the graph's render-3D request when
// the renderer cannot draw it.
void bgrPrepareDirect3D(BGRGRAPH* graph);
// 1 when the graph's render-3D request and 3-D type are set and its family is area, bar,
// column, line or pie; the bridge state does not count.
int32_t bgrUsesDirect3D(const BGRGRAPH* graph);
// Destroys the graph's chart, when it has one.
void bgrDestroyDirect3DChart(BGRGRAPH* graph);
// Sets the view and shows the chart into the graph's picture: 0, -1 when the renderer failed.
int32_t bgrShowDirect3DChart(BGRGRAPH* graph);
// The part, series and data index under the point in the chart as last shown: 0 and the
// outputs unchanged without a chart.
int32_t bgrHitTestDirect3D(BGRGRAPH* graph, POINT point, int32_t* part, int32_t* series, int32_t* data);
// A failed renderer call on the graph: its chart is destroyed and its render-3D request
// cleared, so that it is drawn in software 3-D; the bridge state stays.
void bgrDirect3DFailed(BGRGRAPH* graph);
// Counts a chart made by a builder.
void bgrCountDirect3DChart();

// The state, the loads of kxchart3d tried and the charts built.
int32_t bgrDirect3DState(int32_t* loadsTried, int32_t* chartsBuilt);

// The builders of the five families: 0 when the renderer drew the graph, -1 when a call
// failed (the graph then lost its chart and render-3D request).
int32_t bgrBuild3DPie(BGRGRAPH* graph);
int32_t bgrBuild3DColumn(BGRGRAPH* graph);
int32_t bgrBuild3DBar(BGRGRAPH* graph);
int32_t bgrBuild3DLine(BGRGRAPH* graph);
int32_t bgrBuild3DArea(BGRGRAPH* graph);
// The builder of the graph's family.
int32_t bgrBuild3D(BGRGRAPH* graph);
