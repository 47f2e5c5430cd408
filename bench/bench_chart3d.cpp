// A 3D Column graph of 12 series over 50 categories at 800x600 drawn by kxchart3d through
// the engine's Direct3D bridge (the chart built again each time), against a plain loop on a
// Direct3D device made as the renderer makes its own (the same presentation parameters, with
// the same multisampling: the most samples the adapter offers at its highest quality, unless
// KX_GRAPH_MULTISAMPLING turns it off for both) and drawing as it draws (a wait for the
// device after every 32 draws): the same 600 cylinders lit by one light, in the same
// 640 x 480 tiles (as many as cover the graph's plot area, where the renderer shows the
// chart), each read back into a DIB (goal: under 1.3). Then
// 1,000 hit tests of the shown chart through bgrObjectAtPoint against casting the same
// number of rays at every face of 600 cylinders with D3DXIntersectTri (goal: under 0.3).
// Direct3D needs Wine's X11 driver: ./kx bench runs this program on its X display.
// kx_bench: SCREEN
#include <windows.h>

#include <d3d9.h>
#include <d3dx9.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench_control.h"
#include "bench_ratio.h"
#include "graph/graph_handles.h"
#include "kxcommon/kc_base.h"
#include "kxcommon/kc_pool.h"
#include "kxsupport/dib.h"

namespace {

constexpr int kSeries = 12;
constexpr int kCategories = 50;
constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr int kTileWidth = 640;
constexpr int kTileHeight = 480;
constexpr int kHits = 1000;

double valueOf(int series, int category) { return 10 + (series * 7 + category * 13) % 90; }

struct Graph {
  KCPOOL pool = nullptr;
  BGRGRAPH* graph = nullptr;
  kxsupport::Dib* picture = nullptr;
  std::vector<std::wstring> labels;
};

Graph& TheGraph() {
  static Graph scene = [] {
    Graph s;
    s.pool = KcPoolCreateAlt(0);
    BGRGRAPHSETTINGS settings{};
    settings.useDefaults = 1;
    settings.width = kWidth;
    settings.height = kHeight;
    settings.backgroundColour = 0xFFFFFF;
    // The graph's texts are evaluated by a report of the instance it belongs to.
    GVInstance* instance = kxbench::CompileControlReport(
        L"release 17;\ngridvale(units=0)\ndetail(height=80)\ntable(column=(type=long name=a dbname=\"a\"))\n");
    s.graph = bgrCreateGraph(&settings, instance, s.pool);
    if (!s.graph || bgrSetGraphType(s.graph, 7) < 0) {
      std::fprintf(stderr, "no graph\n");
      std::exit(1);
    }
    for (int c = 0; c < kCategories; ++c) {
      s.labels.push_back(L"C" + std::to_wstring(c + 1));
      BGRVALUE category{};
      category.type = 6;
      category.value.p = const_cast<wchar_t*>(s.labels.back().c_str());
      bgrInsertCategory(s.graph, &category, 0);
    }
    // The graph keeps its series sorted by name: the data go to the index bgrAddSeries gives.
    for (int series = 1; series <= kSeries; ++series) {
      const std::wstring name = L"S" + std::to_wstring(series < 10 ? 0 : 1) + std::to_wstring(series % 10);
      const int32_t index = bgrAddSeries(s.graph, name.c_str(), 0);
      for (int c = 1; c <= kCategories; ++c) {
        double value = valueOf(series, c);
        BGRVALUE record{};
        record.type = 4;
        record.value.p = &value;
        bgrInsertData(s.graph, index, c, &record, 1);
      }
    }
    bool whole = bgrCategoryCount(s.graph) == kCategories && bgrSeriesCount(s.graph) == kSeries;
    for (int series = 1; series <= kSeries; ++series) whole = whole && bgrDataCount(s.graph, series) == kCategories;
    if (!whole) {
      std::fprintf(stderr, "the graph holds %d categories and %d series, not %d and %d\n", bgrCategoryCount(s.graph),
                   bgrSeriesCount(s.graph), kCategories, kSeries);
      std::exit(1);
    }
    bgrSetRender3D(s.graph, 1);
    s.picture = new kxsupport::Dib(kWidth, kHeight, RGB(0, 0, 0));
    return s;
  }();
  return scene;
}

// The chart is dropped and the picture made stale, so each paint builds, renders and reads
// back the whole chart.
void Bridge(benchmark::State& state) {
  Graph& s = TheGraph();
  for (auto _ : state) {
    bgrDiscard3DChart(s.graph);
    bgrDiscardPicture(s.graph);
    bgrPaint(s.graph, s.picture->dc(), 0, 0, kWidth, kHeight);
    GdiFlush();
  }
}

// The plain loop's device, made with the renderer's presentation parameters.
struct Plain {
  HWND window = nullptr;
  IDirect3D9* direct3d = nullptr;
  IDirect3DDevice9* device = nullptr;
  ID3DXMesh* cylinder = nullptr;     // the renderer's unit cylinder: 100 slices, 100 stacks
  ID3DXMesh* hitCylinder = nullptr;  // 24 slices, 1 stack: the faces the brute-force rays try
  IDirect3DSurface9* target = nullptr;
  IDirect3DSurface9* flat = nullptr;
  // The renderer's bound on queued work: every 32 draws a mark, and a wait for the one before.
  IDirect3DQuery9* marks[2] = {nullptr, nullptr};
  int nextMark = 0, drawsSinceMark = 0;
  bool markPending = false;
  std::vector<D3DXMATRIX> worlds;
  std::vector<D3DMATERIAL9> materials;
  kxsupport::Dib* picture = nullptr;
  // The tiles across and down over the plot area, and the picture's point of the first.
  int tilesX = 1, tilesY = 1, left = 0, top = 0;
};

Plain& ThePlain() {
  static Plain p = [] {
    Plain q;
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"bench_chart3d_surface";
    RegisterClassW(&wc);
    q.window = CreateWindowW(wc.lpszClassName, L"", WS_POPUP, 0, 0, kTileWidth, kTileHeight, nullptr, nullptr,
                             wc.hInstance, nullptr);
    q.direct3d = Direct3DCreate9(D3D_SDK_VERSION);
    D3DDISPLAYMODE mode{};
    if (!q.direct3d || FAILED(q.direct3d->GetAdapterDisplayMode(D3DADAPTER_DEFAULT, &mode))) {
      std::fprintf(stderr, "no Direct3D (is there an X display?)\n");
      std::exit(1);
    }
    D3DCAPS9 caps{};
    q.direct3d->GetDeviceCaps(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, &caps);
    D3DPRESENT_PARAMETERS pp{};
    pp.BackBufferWidth = kTileWidth;
    pp.BackBufferHeight = kTileHeight;
    pp.BackBufferFormat = mode.Format;
    pp.BackBufferCount = 1;
    pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
    pp.hDeviceWindow = q.window;
    pp.Windowed = TRUE;
    pp.EnableAutoDepthStencil = TRUE;
    pp.AutoDepthStencilFormat = D3DFMT_D24S8;
    // The renderer's multisampling: the most samples the adapter offers, at its highest quality.
    const char* multisampling = std::getenv("KX_GRAPH_MULTISAMPLING");
    if (!multisampling || !*multisampling || *multisampling == 'T' || *multisampling == 't') {
      for (int n = 16; n >= 1; --n) {
        DWORD levels = 0;
        if (SUCCEEDED(q.direct3d->CheckDeviceMultiSampleType(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, mode.Format, FALSE,
                                                             static_cast<D3DMULTISAMPLE_TYPE>(n), &levels))) {
          pp.MultiSampleType = static_cast<D3DMULTISAMPLE_TYPE>(n);
          pp.MultiSampleQuality = levels ? levels - 1 : 0;
          break;
        }
      }
    }
    const DWORD flags = (caps.DevCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT) ? D3DCREATE_HARDWARE_VERTEXPROCESSING
                                                                        : D3DCREATE_SOFTWARE_VERTEXPROCESSING;
    if (FAILED(q.direct3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, q.window, flags, &pp, &q.device)) ||
        FAILED(D3DXCreateCylinder(q.device, 0.5f, 0.5f, 1, 100, 100, &q.cylinder, nullptr)) ||
        FAILED(D3DXCreateCylinder(q.device, 0.5f, 0.5f, 1, 24, 1, &q.hitCylinder, nullptr)) ||
        FAILED(q.device->CreateRenderTarget(kTileWidth, kTileHeight, mode.Format, D3DMULTISAMPLE_NONE, 0, FALSE,
                                            &q.target, nullptr)) ||
        FAILED(q.device->CreateOffscreenPlainSurface(kTileWidth, kTileHeight, mode.Format, D3DPOOL_SYSTEMMEM, &q.flat,
                                                     nullptr))) {
      std::fprintf(stderr, "the plain loop's device could not be made\n");
      std::exit(1);
    }
    if (FAILED(q.device->CreateQuery(D3DQUERYTYPE_EVENT, &q.marks[0])) ||
        FAILED(q.device->CreateQuery(D3DQUERYTYPE_EVENT, &q.marks[1]))) {
      if (q.marks[0]) q.marks[0]->Release();
      q.marks[0] = q.marks[1] = nullptr;
    }
    // The columns stand on a floor 400 units wide, 300 high and 200 deep.
    for (int series = 1; series <= kSeries; ++series) {
      for (int c = 1; c <= kCategories; ++c) {
        const float height = static_cast<float>(valueOf(series, c)) * 3;
        D3DXMATRIX turn, scale, move;
        D3DXMatrixRotationX(&turn, D3DX_PI / 2);
        D3DXMatrixScaling(&scale, 6, height, 12);
        D3DXMatrixTranslation(&move, -200 + 8.0f * c, height / 2 - 150, -100 + 16.0f * series);
        q.worlds.push_back(turn * scale * move);
        D3DMATERIAL9 m{};
        m.Diffuse = m.Ambient = {static_cast<float>(series % 3 == 0), static_cast<float>(series % 3 == 1),
                                 static_cast<float>(series % 3 == 2), 1};
        m.Specular = {0.2f, 0.2f, 0.2f, 1};
        m.Power = 20;
        q.materials.push_back(m);
      }
    }
    q.picture = new kxsupport::Dib(kWidth, kHeight, RGB(0, 0, 0));
    // The renderer centres its tiles on the plot area of the graph's last layout.
    BGRDRAWAREASRECORD areas{};
    if (bgrGetDrawAreas(TheGraph().graph, &areas) == 0 && areas.width[9] > 0 && areas.height[9] > 0) {
      q.tilesX = (areas.width[9] + kTileWidth - 1) / kTileWidth;
      q.tilesY = (areas.height[9] + kTileHeight - 1) / kTileHeight;
      q.left = areas.x[9] - (q.tilesX * kTileWidth - areas.width[9]) / 2;
      q.top = areas.y[9] - (q.tilesY * kTileHeight - areas.height[9]) / 2;
    } else {
      q.tilesX = (kWidth + kTileWidth - 1) / kTileWidth;
      q.tilesY = (kHeight + kTileHeight - 1) / kTileHeight;
    }
    return q;
  }();
  return p;
}

// As the renderer does after each draw: at most two runs of 32 draws stand queued.
void DrawIssued(Plain& p) {
  if (++p.drawsSinceMark < 32 || !p.marks[0]) return;
  p.drawsSinceMark = 0;
  p.marks[p.nextMark]->Issue(D3DISSUE_END);
  p.nextMark ^= 1;
  if (!p.markPending) {
    p.markPending = true;
    return;
  }
  IDirect3DQuery9* mark = p.marks[p.nextMark];
  if (mark->GetData(nullptr, 0, D3DGETDATA_FLUSH) != S_FALSE) return;
  while (mark->GetData(nullptr, 0, 0) == S_FALSE) SwitchToThread();
}

void DrawPlain(Plain& p) {
  IDirect3DDevice9* dev = p.device;
  D3DXVECTOR3 eye(-250, 250, -700), at(0, 0, 0), up(0, 1, 0);
  D3DXMATRIX view;
  D3DXMatrixLookAtLH(&view, &eye, &at, &up);
  D3DLIGHT9 light{};
  light.Type = D3DLIGHT_DIRECTIONAL;
  light.Diffuse = {1, 1, 1, 1};
  light.Specular = {0.2f, 0.2f, 0.2f, 0.2f};
  light.Direction = D3DXVECTOR3(250, -250, 700);
  dev->SetLight(0, &light);
  dev->LightEnable(0, TRUE);
  dev->SetRenderState(D3DRS_LIGHTING, TRUE);
  dev->SetRenderState(D3DRS_NORMALIZENORMALS, TRUE);
  dev->SetRenderState(D3DRS_SPECULARENABLE, TRUE);
  dev->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
  dev->SetTransform(D3DTS_VIEW, &view);
  // The tiles of 640 x 480 over the plot area: each sees its part of the scene.
  for (int ty = 0; ty < p.tilesY; ++ty) {
    for (int tx = 0; tx < p.tilesX; ++tx) {
      D3DXMATRIX projection;
      const float l = -p.tilesX * kTileWidth / 2.0f + tx * kTileWidth,
                  t = p.tilesY * kTileHeight / 2.0f - ty * kTileHeight;
      D3DXMatrixOrthoOffCenterLH(&projection, l, l + kTileWidth, t - kTileHeight, t, 1, 2000);
      dev->SetTransform(D3DTS_PROJECTION, &projection);
      dev->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, D3DCOLOR_XRGB(255, 255, 255), 1, 0);
      dev->BeginScene();
      for (size_t k = 0; k < p.worlds.size(); ++k) {
        dev->SetTransform(D3DTS_WORLD, &p.worlds[k]);
        dev->SetMaterial(&p.materials[k]);
        p.cylinder->DrawSubset(0);
        DrawIssued(p);
      }
      dev->EndScene();
      IDirect3DSurface9* back = nullptr;
      dev->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back);
      const RECT whole = {0, 0, kTileWidth, kTileHeight};
      dev->StretchRect(back, &whole, p.target, &whole, D3DTEXF_NONE);
      back->Release();
      dev->GetRenderTargetData(p.target, p.flat);
      HDC surface = nullptr;
      if (SUCCEEDED(p.flat->GetDC(&surface))) {
        BitBlt(p.picture->dc(), p.left + tx * kTileWidth, p.top + ty * kTileHeight, kTileWidth, kTileHeight, surface, 0,
               0, SRCCOPY);
        p.flat->ReleaseDC(surface);
      }
    }
  }
  GdiFlush();
}

void PlainLoop(benchmark::State& state) {
  Plain& p = ThePlain();
  for (auto _ : state) DrawPlain(p);
}

// The pixels of a picture in a colour of its own: neither white, black nor grey.
int Coloured(const kxsupport::Dib& picture) {
  int count = 0;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      const COLORREF c = picture.Pixel(x, y);
      const int high = std::max({GetRValue(c), GetGValue(c), GetBValue(c)}),
                low = std::min({GetRValue(c), GetGValue(c), GetBValue(c)});
      count += high - low > 60;
    }
  return count;
}

// Points spread over the plot of the shown graph.
std::vector<POINT> HitPoints() {
  std::vector<POINT> points;
  for (int k = 0; k < kHits; ++k) points.push_back(POINT{60 + (k * 37) % 640, 40 + (k * 53) % 420});
  return points;
}

void BridgeHits(benchmark::State& state) {
  Graph& s = TheGraph();
  bgrPaint(s.graph, s.picture->dc(), 0, 0, kWidth, kHeight);
  const std::vector<POINT> points = HitPoints();
  for (auto _ : state) {
    int32_t found = 0;
    for (const POINT& point : points) {
      int32_t part = 0, series = 0, data = 0;
      bgrObjectAtPoint(s.graph, point, &part, &series, &data);
      found += part;
    }
    benchmark::DoNotOptimize(found);
  }
}

// Every face of 600 cylinders in world space, and one ray per point straight into the
// scene: the nearest hit of each by D3DXIntersectTri over all faces. The cylinders have 48
// side faces each rather than the renderer's 20,000, so that a run ends in seconds; the
// baseline is the cheaper for it.
void BruteForceHits(benchmark::State& state) {
  Plain& p = ThePlain();
  std::vector<D3DXVECTOR3> corners;
  {
    struct Vertex {
      D3DXVECTOR3 position, normal;
    };
    Vertex* vertices = nullptr;
    WORD* indices = nullptr;
    p.hitCylinder->LockVertexBuffer(D3DLOCK_READONLY, reinterpret_cast<void**>(&vertices));
    p.hitCylinder->LockIndexBuffer(D3DLOCK_READONLY, reinterpret_cast<void**>(&indices));
    const DWORD faces = p.hitCylinder->GetNumFaces();
    for (const D3DXMATRIX& world : p.worlds)
      for (DWORD f = 0; f < faces * 3; ++f) {
        D3DXVECTOR3 out;
        D3DXVec3TransformCoord(&out, &vertices[indices[f]].position, &world);
        corners.push_back(out);
      }
    p.hitCylinder->UnlockIndexBuffer();
    p.hitCylinder->UnlockVertexBuffer();
  }
  const std::vector<POINT> points = HitPoints();
  const D3DXVECTOR3 direction(0, 0, 1);
  for (auto _ : state) {
    int found = 0;
    for (const POINT& point : points) {
      const D3DXVECTOR3 origin(point.x - 400.0f, 300.0f - point.y, -1000);
      float nearest = 1e30f, u = 0, v = 0, distance = 0;
      for (size_t k = 0; k + 2 < corners.size(); k += 3)
        if (D3DXIntersectTri(&corners[k], &corners[k + 1], &corners[k + 2], &origin, &direction, &u, &v, &distance) &&
            distance < nearest)
          nearest = distance;
      found += nearest < 1e30f;
    }
    benchmark::DoNotOptimize(found);
  }
}

}  // namespace

int main(int argc, char** argv) {
  KcSetQuiet(1);
  Graph& s = TheGraph();
  bgrPaint(s.graph, s.picture->dc(), 0, 0, kWidth, kHeight);
  int32_t loads = 0, charts = 0, held = 0;
  if (bgrGetDirect3DStatus(s.graph, &loads, &charts, &held) != 4 || !held) {
    std::fprintf(stderr, "the renderer did not draw the graph (state %d, %d loads, %d charts, held %d)\n",
                 bgrGetDirect3DStatus(s.graph, &loads, &charts, &held), loads, charts, held);
    return 1;
  }
  // A read-back that fails leaves a picture without the columns: a figure of it would time
  // nothing.
  DrawPlain(ThePlain());
  if (Coloured(*s.picture) < 10000 || Coloured(*ThePlain().picture) < 10000) {
    std::fprintf(stderr,
                 "a picture lacks the columns (%d coloured pixels drawn by the renderer, %d by the plain loop)\n",
                 Coloured(*s.picture), Coloured(*ThePlain().picture));
    return 1;
  }
  kxbench::RatioTable table;
  for (int run = 0; run < 5; ++run) {
    table.Add("chart3d/bridge", Bridge, 1)->Unit(benchmark::kMillisecond);
    table.Add("chart3d/plain_loop", PlainLoop, 1)->Unit(benchmark::kMillisecond);
    table.Add("chart3d/bridge_hits", BridgeHits, kHits)->Unit(benchmark::kMillisecond);
    table.Add("chart3d/brute_force_hits", BruteForceHits, kHits)->Unit(benchmark::kMillisecond);
  }
  return table.Run(argc, argv,
                   {{"3D Column 12 x 50 at 800x600 (aim < 1.3)", "chart3d/bridge", "chart3d/plain_loop"},
                    {"hit test of the shown chart (aim < 0.3)", "chart3d/bridge_hits", "chart3d/brute_force_hits"}});
}
