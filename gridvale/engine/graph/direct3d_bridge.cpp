// The Direct3D chart bridge: binding kxchart3d, its state, showing and hit-testing a
// graph's chart, and the DirectX setup offered once inside the report painter.
#include "graph/direct3d_bridge.h"

#include <math.h>

#include <string>
#include <vector>

#include "core/instance.h"
#include "core/instance_api.h"
#include "core/module_init.h"
#include "graph/graph_model.h"
#include "gvnetengine/gvnetengine_plugins.h"
#include "kxcommon/kc_base.h"
#include "kxdxsetup/kxdxsetup.h"

namespace {

struct Bridge {
  int32_t state = BGR_D3D_NOT_TRIED;
  int32_t chartsBuilt = 0;
  bool setupOffered = false;
  HWND setupWindow = nullptr;
  // Graphs whose request was cleared while the setup ran: they get it back once it is ready.
  std::vector<BGRGRAPH*> waiting;
};

Bridge& bridge() {
  static Bridge b;
  return b;
}

constexpr double kTurn = 6.283184;
constexpr UINT kRunSetup = WM_APP + 1;

void settleState() {
  Bridge& b = bridge();
  if (!gvDirect3DBound()) b.state = BGR_D3D_UNAVAILABLE;
  else b.state = gvDirect3DSession() ? BGR_D3D_READY : BGR_D3D_NO_SESSION;
}

void runSetup() {
  Bridge& b = bridge();
  if (HMODULE setup = gvLoadBesideRenderer(L"kxdxsetup.dll")) {
    auto install = reinterpret_cast<KXDXSETUP_PFN_DirectXDoInstall>(
        reinterpret_cast<void*>(GetProcAddress(setup, "KXDXSETUP_DirectXDoInstall")));
    if (install) install();
    FreeLibrary(setup);
  }
  bgrBindDirect3D();
  settleState();
  // The graphs that were drawn flat meanwhile are drawn again, in 3-D when the renderer came.
  std::vector<BGRGRAPH*> graphs;
  graphs.swap(b.waiting);
  for (BGRGRAPH* graph : graphs) {
    if (!bgrIsLiveGraph(graph)) continue;
    if (b.state == BGR_D3D_READY) graph->SetRender3D(1);
    graph->MarkStale();
    if (graph->hostWindow && IsWindow(graph->hostWindow)) InvalidateRect(graph->hostWindow, nullptr, FALSE);
  }
}

LRESULT CALLBACK setupProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kRunSetup) {
    runSetup();
    DestroyWindow(window);
    bridge().setupWindow = nullptr;
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

// Posts the setup offer to a message-only window, so that it runs after the paint that
// found the renderer missing: false when it cannot be posted.
bool postSetup() {
  Bridge& b = bridge();
  static const wchar_t* kClass = L"kxgvd3dsetup170";
  WNDCLASSW wc = {};
  wc.lpfnWndProc = setupProc;
  wc.hInstance = gvModule().module;
  wc.lpszClassName = kClass;
  RegisterClassW(&wc);
  b.setupWindow = CreateWindowExW(0, kClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
  if (!b.setupWindow) return false;
  if (PostMessageW(b.setupWindow, kRunSetup, 0, 0)) return true;
  DestroyWindow(b.setupWindow);
  b.setupWindow = nullptr;
  return false;
}

// A graph shown in a report whose user prompts are off (nouserprompt) offers nothing.
bool promptsSuppressed(const BGRGRAPH* graph) {
  if (!graph->hostWindow || !IsWindow(graph->hostWindow)) return false;
  const GVInstance* instance = gvInstanceFromWindow(graph->hostWindow);
  return instance && (instance->modeFlags & GV_MODE_NOUSERPROMPT) != 0;
}

bool isDirect3DFamily(uint32_t kind) {
  return kind == BGR_KIND_AREA || kind == BGR_KIND_BAR || kind == BGR_KIND_COLUMN || kind == BGR_KIND_LINE ||
         kind == BGR_KIND_PIE;
}

// The chart's rectangle: the graph's inside area for a pie, else its plot area; the
// adjustments for wide plots only when showing.
RECT chartRectangle(const BGRGRAPH* graph, bool showing) {
  const BGRDRAWAREAS& r = *graph->areas;
  int32_t left, top, width, height;
  if (graph->kind == BGR_KIND_PIE) {
    const int32_t w = r.width[BGR_AREA_GRAPH], h = r.height[BGR_AREA_GRAPH];
    const float a = static_cast<float>(h * 0.05);
    if (!showing || w < 2000) {
      const int32_t b = static_cast<int32_t>(w * 0.05);
      left = r.x[BGR_AREA_GRAPH] + b;
      width = w - b;
    } else {
      const int32_t b = static_cast<int32_t>(w * 0.2);
      left = r.x[BGR_AREA_GRAPH] + b / 2;
      width = w - b;
    }
    top = r.y[BGR_AREA_GRAPH] + static_cast<int32_t>(a);
    height = h - static_cast<int32_t>(a);
  } else {
    left = r.x[BGR_AREA_PLOT];
    top = r.y[BGR_AREA_PLOT];
    width = r.width[BGR_AREA_PLOT];
    height = r.height[BGR_AREA_PLOT];
    if (graph->SeriesCount() == 0) height = static_cast<int32_t>(height * 0.8);
    if (showing && width >= 2000) height = static_cast<int32_t>(height * 0.8);
  }
  return RECT{left, top, left + width, top + height};
}

bool setView(BGRGRAPH* graph) {
  const GVD3DAPI& api = gvDirect3DApi();
  auto* chart = static_cast<KXCHART3D_CHART>(graph->chart3D);
  return SUCCEEDED(api.SetView(chart, static_cast<float>(-graph->elevation * kTurn / 360),
                               static_cast<float>(-graph->rotation * kTurn / 360),
                               static_cast<float>(graph->perspective)));
}

}  // namespace

void bgrBindDirect3D() { gvBindDirect3D(); }

const GVD3DAPI* bgrDirect3D() { return bridge().state == BGR_D3D_READY ? &gvDirect3DApi() : nullptr; }

void bgrPrepareDirect3D(BGRGRAPH* graph) {
  if (!graph || !graph->threeD || !graph->render3D) return;
  Bridge& b = bridge();
  switch (b.state) {
    case BGR_D3D_READY:
      return;
    case BGR_D3D_UNAVAILABLE:
    case BGR_D3D_NO_SESSION:
      graph->render3D = 0;
      return;
    case BGR_D3D_SETUP_RUNNING:
      graph->render3D = 0;
      graph->MarkStale();
      b.waiting.push_back(graph);
      return;
    default:
      break;
  }
  bgrBindDirect3D();
  // Inside the report painter a missing renderer is offered its DirectX setup, once, after
  // this paint; a quiet process, or a report that prompts nothing, is never asked.
  if (!gvDirect3DBound() && !b.setupOffered && GetModuleHandleW(kGvPainterModule) && !KcIsQuiet() &&
      !promptsSuppressed(graph)) {
    b.setupOffered = true;
    if (postSetup()) {
      b.state = BGR_D3D_SETUP_RUNNING;
      graph->render3D = 0;
      graph->MarkStale();
      b.waiting.push_back(graph);
      return;
    }
  }
  settleState();
  if (b.state != BGR_D3D_READY) graph->render3D = 0;
}

int32_t bgrUsesDirect3D(const BGRGRAPH* graph) {
  if (!graph || !graph->render3D || !graph->threeD) return 0;
  const BGRTYPEINFO* info = bgrTypeInfo(graph->type);
  // Three-dimensional objects on a flat type are no 3-D type.
  if (!info || !info->threeD) return 0;
  return isDirect3DFamily(graph->kind) ? 1 : 0;
}

void bgrDestroyDirect3DChart(BGRGRAPH* graph) {
  if (!graph || !graph->chart3D) return;
  if (gvDirect3DApi().DestroyChart) gvDirect3DApi().DestroyChart(static_cast<KXCHART3D_CHART>(graph->chart3D));
  graph->chart3D = nullptr;
}

void bgrDirect3DFailed(BGRGRAPH* graph) {
  bgrDestroyDirect3DChart(graph);
  graph->render3D = 0;
}

void bgrCountDirect3DChart() { ++bridge().chartsBuilt; }

int32_t bgrShowDirect3DChart(BGRGRAPH* graph) {
  const GVD3DAPI* api = bgrDirect3D();
  if (!api || !graph->chart3D || !graph->areas) return -1;
  auto* chart = static_cast<KXCHART3D_CHART>(graph->chart3D);
  const RECT r = chartRectangle(graph, true);
  graph->chart3DShown = r;
  HDC dc = graph->root ? graph->root->output : nullptr;
  const uint32_t background = graph->context ? graph->Colour(QFCPP_BACKGROUND) : 0;
  if (!setView(graph) || FAILED(api->SetBkColor(chart, background)) ||
      FAILED(api->ShowChart(chart, dc, r.left, r.top, r.right - r.left, r.bottom - r.top)))
    return -1;
  return 0;
}

int32_t bgrHitTestDirect3D(BGRGRAPH* graph, POINT point, int32_t* part, int32_t* series, int32_t* data) {
  const GVD3DAPI* api = bgrDirect3D();
  if (!api || !graph || !graph->chart3D) return 0;
  auto* chart = static_cast<KXCHART3D_CHART>(graph->chart3D);
  // The rectangle the chart was last shown in, so that a hit names what the user sees.
  const RECT r = graph->chart3DShown;
  if (!setView(graph)) return 0;
  int seriesOut = -1, itemOut = -1;
  const int code = api->GetClickedObject(chart, point.x, point.y, r.left, r.top, r.right - r.left, r.bottom - r.top,
                                         &seriesOut, &itemOut);
  *part = code;
  if (seriesOut >= 0) {
    *series = seriesOut;
    *data = itemOut;
  }
  return 0;
}

int32_t bgrDirect3DState(int32_t* loadsTried, int32_t* chartsBuilt) {
  const Bridge& b = bridge();
  if (loadsTried) *loadsTried = gvDirect3DLoadsTried();
  if (chartsBuilt) *chartsBuilt = b.chartsBuilt;
  return b.state;
}
