// A 3D Column graph of 12 series over 50 categories at 800x600 drawn by kxchart3d through
// the engine's Direct3D bridge (the chart built again each time), against a plain loop on a
// Direct3D device made as the renderer makes its own (the same presentation parameters, with
// the same multisampling: the most samples the adapter offers at its highest quality, unless
// KX_GRAPH_MULTISAMPLING turns it off for both) and drawing as it draws (a wait for the
// device after every 32 draws), each tile read back into a DIB (goal: under 1.3). The plain
// loop draws the chart the engine hands the renderer: this program first paints the graph in
// a second process of its own with kxchart3d's recording stand-in in the renderer's place,
// and reads back from the record the columns (place, height, colour), the series' depths,
// the tic labels and axis titles, the view and the shown rectangle. From these it makes the
// transforms as the renderer makes them: each column's world matrix from the unit cylinder
// and its material, the camera and its light, the perspective projection fitted as the
// renderer fits it (the box of the chart's eight corners and of its axis titles, placed
// beside the tic labels measured with GDI, zoomed, scaled and shifted to fill the shown
// rectangle, then shrunk until the labels' reach fits), and the 640 x 480 tiles over the
// shown rectangle. Before timing, the program checks that both pictures hold the columns and
// that the plain loop's cover the same coloured pixels as the renderer's within 5 per cent
// (35,829 against 35,826 here). Then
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
#include <cstring>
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
  std::vector<D3DXMATRIX> hitWorlds;
  D3DXMATRIX view, projection;
  D3DXVECTOR3 eye;
  kxsupport::Dib* picture = nullptr;
  // The tiles across and down over the plot area, and the picture's point of the first.
  int tilesX = 1, tilesY = 1, left = 0, top = 0;
};

// The chart the engine hands the renderer for the graph, as the recording stand-in of
// kxchart3d writes it down: this program paints the graph once more in a process of its own
// with the stand-in in the renderer's place.
struct EngineChart {
  float valuesStart = 0, valuesEnd = 0, valuesOrigin = 0, width = 0, depth = 0;
  float seriesStart = 0, seriesEnd = 0, categoryStart = 0, categoryEnd = 0;
  float viewAngle = 0, rotation = 0, perspective = 1;
  int x = 0, y = 0, shownWidth = 0, shownHeight = 0;
  std::vector<float> seriesZ;
  struct Column {
    int series;
    float position, start, height;
    unsigned colour;
    int opacity;
  };
  std::vector<Column> columns;
  // The tic labels and the axis titles the renderer measures for its fit: text, face, height.
  struct Text {
    std::wstring text, face;
    int height = 0;
  };
  std::vector<Text> seriesTics, categoryTics, valuesTics;
  Text seriesTitle, categoryTitle, valuesTitle;
};

std::wstring Wide(const char* utf8) {
  wchar_t out[512] = {};
  MultiByteToWideChar(CP_UTF8, 0, utf8, -1, out, 511);
  return out;
}

EngineChart RecordEngineChart() {
  wchar_t program[MAX_PATH] = {}, folder[MAX_PATH] = {}, record[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, program, MAX_PATH);
  std::wstring recorder = program;
  recorder = recorder.substr(0, recorder.find_last_of(L"\\/") + 1) + L"recorder";
  GetTempPathW(MAX_PATH, folder);
  GetTempFileNameW(folder, L"k3d", 0, record);
  SetEnvironmentVariableW(L"KX_CHART3D_DIR", recorder.c_str());
  SetEnvironmentVariableW(L"KX_CHART3D_RECORD", record);
  std::wstring command = L"\"" + std::wstring(program) + L"\" --record";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION child{};
  DWORD rc = 1;
  if (CreateProcessW(program, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &child)) {
    WaitForSingleObject(child.hProcess, INFINITE);
    GetExitCodeProcess(child.hProcess, &rc);
    CloseHandle(child.hThread);
    CloseHandle(child.hProcess);
  }
  SetEnvironmentVariableW(L"KX_CHART3D_DIR", nullptr);
  SetEnvironmentVariableW(L"KX_CHART3D_RECORD", nullptr);
  EngineChart chart;
  FILE* in = _wfopen(record, L"r");
  char line[1024];
  bool made = false, shown = false;
  while (in && std::fgets(line, sizeof line, in)) {
    int dataSeries = 0, seriesCount = 0, categoryCount = 0, intervals = 0, unused = 0, series = 0, items = 0,
        asLine = 0;
    float z = 0;
    EngineChart::Column column{};
    char name[64] = {}, text[256] = {}, face[64] = {};
    int index = 0, size = 0;
    auto text3 = [&](EngineChart::Text& t) { t = {Wide(text), Wide(face), size}; };
    if (std::sscanf(line, "CreateCartesianChart%63[A-Za-z]\tc1\t%d\t\"%255[^\"]\"\t%63[^/]/%d", name, &index, text,
                    face, &size) == 5) {
      std::vector<EngineChart::Text>* tics = std::strcmp(name, "SeriesTic") == 0     ? &chart.seriesTics
                                             : std::strcmp(name, "CategoryTic") == 0 ? &chart.categoryTics
                                             : std::strcmp(name, "ValuesTic") == 0   ? &chart.valuesTics
                                                                                     : nullptr;
      if (tics && index >= 0 && index < 1000) {
        if (static_cast<int>(tics->size()) <= index) tics->resize(index + 1);
        text3((*tics)[index]);
      }
      continue;
    }
    if (std::sscanf(line, "CreateCartesianChart%63[A-Za-z]\tc1\t\"%255[^\"]\"\t%63[^/]/%d", name, text, face, &size) ==
        4) {
      if (std::strcmp(name, "SeriesAxisTitle") == 0) text3(chart.seriesTitle);
      else if (std::strcmp(name, "CategoryAxisTitle") == 0) text3(chart.categoryTitle);
      else if (std::strcmp(name, "ValuesAxisTitle") == 0) text3(chart.valuesTitle);
      continue;
    }
    if (std::sscanf(line, "CreateColumnChart\ts1\t%d\t%f\t%f\t%f\t%f\t%f\t%f\t%f\t%d\t%f\t%f\t%d\t%d\t%d", &dataSeries,
                    &chart.valuesStart, &chart.valuesEnd, &chart.valuesOrigin, &chart.width, &chart.depth,
                    &chart.seriesStart, &chart.seriesEnd, &seriesCount, &chart.categoryStart, &chart.categoryEnd,
                    &categoryCount, &intervals, &unused) == 14) {
      made = true;
      chart.seriesZ.assign(dataSeries, 0);
    } else if (std::sscanf(line, "CreateColumnChartSeries\tc1\t%d\t%d\t%f\t%d", &series, &items, &z, &asLine) == 4) {
      if (series >= 1 && series <= static_cast<int>(chart.seriesZ.size())) chart.seriesZ[series - 1] = z;
    } else if (std::sscanf(line, "SetView\tc1\t%f\t%f\t%f", &chart.viewAngle, &chart.rotation, &chart.perspective) ==
               3) {
    } else if (std::sscanf(line, "ShowChart\tc1\tdc\t%d\t%d\t%d\t%d", &chart.x, &chart.y, &chart.shownWidth,
                           &chart.shownHeight) == 4) {
      shown = true;
    } else if (std::sscanf(line, "CreateColumn\tc1\t%d\t%d\t%f\t%f\t%f\t0x%x\t%d", &column.series, &items,
                           &column.position, &column.start, &column.height, &column.colour, &column.opacity) == 7) {
      if (column.series >= 1 && column.series <= static_cast<int>(chart.seriesZ.size()))
        chart.columns.push_back(column);
    }
  }
  if (in) std::fclose(in);
  DeleteFileW(record);
  if (rc != 0 || !made || !shown || chart.columns.size() != kSeries * kCategories) {
    std::fprintf(stderr, "the engine's chart could not be recorded (exit %lu, %zu columns)\n", rc,
                 chart.columns.size());
    std::exit(1);
  }
  return chart;
}

const EngineChart& TheEngineChart() {
  static const EngineChart chart = RecordEngineChart();
  return chart;
}

// The renderer's field of view for a perspective of 1 to 100.
float FieldOfView(float perspective) { return (0.1f + 0.3f * (perspective - 1) / 99) * D3DX_PI; }

// The renderer's view, projection, world matrices and materials for the recorded chart, and
// its fit: the box of the chart's eight corners (and the picture's centre) projected on the
// 640 x 480 tile, first zoomed out until it fits the shown rectangle, then scaled and
// shifted to fill it.
void PlaceAsTheRenderer(Plain& q) {
  const EngineChart& chart = TheEngineChart();
  const float polar = chart.viewAngle + D3DX_PI / 2, rotation = 3.1415927f - chart.rotation;
  const float vs = chart.valuesStart, ve = chart.valuesEnd, vo = chart.valuesOrigin;
  D3DXMATRIX turn, lift;
  D3DXMatrixRotationX(&turn, D3DX_PI / 2);
  D3DXMatrixTranslation(&lift, 0, ve != vo ? -0.5f : 0.5f, 0);
  for (const EngineChart::Column& c : chart.columns) {
    const float start = c.start, height = c.height;
    float y0;
    if (ve == vo) y0 = -start;
    else if (vo == vs) y0 = -vo;
    else if (start == vo) y0 = height + (vs + ve - vo);
    else if (vo < start) y0 = vs + ve - vo;
    else y0 = vo - vs + height;
    D3DXMATRIX scale, move;
    D3DXMatrixScaling(&scale, chart.width, height, chart.depth);
    D3DXMatrixTranslation(&move, c.position, y0, chart.seriesZ[c.series - 1]);
    q.worlds.push_back(turn * lift * scale * move);
    const float a = (c.opacity & 0xFF) / 255.0f;
    D3DMATERIAL9 m{};
    m.Diffuse = {GetRValue(c.colour) / 255.0f, GetGValue(c.colour) / 255.0f, GetBValue(c.colour) / 255.0f, a};
    m.Ambient = {0, 0, 0, 1};
    m.Specular = {1, 1, 1, a};
    m.Emissive = {0, 0, 0, 1};
    m.Power = 1;
    q.materials.push_back(m);
  }
  auto viewAt = [&](float zoom) {
    const float d = zoom * 1000;
    q.eye = D3DXVECTOR3(d * std::sin(polar) * std::sin(rotation), d * std::cos(polar),
                        d * std::sin(polar) * std::cos(rotation));
    const D3DXVECTOR3 at(0, 0, 0);
    const D3DXVECTOR3 up = polar > 0   ? D3DXVECTOR3(0, 1, 0)
                           : polar < 0 ? D3DXVECTOR3(0, -1, 0)
                                       : D3DXVECTOR3(-std::sin(rotation), 0, -std::cos(rotation));
    D3DXMatrixLookAtLH(&q.view, &q.eye, &at, &up);
  };
  struct Box {
    float xmin = 0, xmax = 0, ymin = 0, ymax = 0;
    void add(float px, float py) {
      xmin = std::min(xmin, px);
      xmax = std::max(xmax, px);
      ymin = std::min(ymin, py);
      ymax = std::max(ymax, py);
    }
  };
  // The renderer's labels of a column chart seen from the front right: where each stands,
  // its alignment and offset; the values title is turned a quarter.
  struct Label {
    const EngineChart::Text* text;
    D3DXVECTOR3 anchor;
    UINT align;
    int offsetX, offsetY, escapement;
  };
  const float pi = D3DX_PI;
  const float cS = chart.categoryStart, cE = chart.categoryEnd, sS = chart.seriesStart, sE = chart.seriesEnd;
  const int nS = static_cast<int>(chart.seriesTics.size()), nC = static_cast<int>(chart.categoryTics.size());
  const int nV = static_cast<int>(chart.valuesTics.size()) - 1;
  const float stepS = nS + 1 > 0 ? (sE - sS) / (nS + 1) : 0, stepC = nC + 1 > 0 ? (cE - cS) / (nC + 1) : 0;
  const float stepV = nV > 0 ? (ve - vs) / nV : 0;
  float floorV = -vo;
  if (vo == vs) floorV = polar < pi / 2 ? vo : -vo;
  else if (vo == ve) floorV = polar < pi / 2 ? -vo : vo;
  const float topV = vo == vs ? vo : vo == ve ? -vo : vs;
  const bool front = rotation <= pi, flat = polar <= pi / 2, band = rotation >= 3 * pi / 4 && rotation <= 5 * pi / 4;
  std::vector<Label> seriesTics, categoryTics, valuesTics;
  for (int m = 1; m <= nS; ++m)
    seriesTics.push_back({&chart.seriesTics[m - 1], D3DXVECTOR3(front ? cE : cS, floorV, sS + m * stepS),
                          front ? 0u : 2u, front ? 5 : -5, 0, 0});
  for (int k = 1; k <= nC; ++k) {
    Label l{&chart.categoryTics[k - 1], D3DXVECTOR3(cS + k * stepC, floorV, sS), 0, 0, 0, 0};
    if (band) l.align = flat ? 6 : 14, l.offsetY = 5;
    else if (rotation >= pi) l.align = flat ? 0 : 8, l.offsetX = 5;
    else l.align = flat ? 2 : 10, l.offsetX = -5;
    categoryTics.push_back(l);
  }
  for (int j = 0; j <= nV; ++j)
    valuesTics.push_back({&chart.valuesTics[j], D3DXVECTOR3(front ? cS : cE, topV + j * stepV, sS), front ? 26u : 24u,
                          front ? -5 : 5, 0, 0});
  const Label seriesTitle{
      &chart.seriesTitle, D3DXVECTOR3(front ? cE : cS, (vs + ve) / 2, sE), front ? 0u : 2u, front ? 5 : -5, 0, 0};
  const Label categoryTitle{&chart.categoryTitle,
                            D3DXVECTOR3((cS + cE) / 2, floorV, sS),
                            rotation < pi ? (flat ? 2u : 10u) : (flat ? 0u : 8u),
                            rotation < pi ? -5 : 5,
                            0,
                            0};
  const Label valuesTitle{&chart.valuesTitle,
                          D3DXVECTOR3(rotation >= pi ? cE : cS, (vs + ve) / 2, sS),
                          rotation >= pi ? 6u : 14u,
                          0,
                          0,
                          900};
  HDC dc = q.picture->dc();
  const int cx = chart.x + chart.shownWidth / 2, cy = chart.y + chart.shownHeight / 2;
  // A label's box as the renderer measures it: its rectangle, and the corners where it is
  // seen (about the picture's centre, y up), clipped to a rectangle when one is given.
  auto place = [&](const Label& l, const D3DXMATRIX& combined, const RECT* clip, RECT& rect, D3DXVECTOR2* corners) {
    D3DXVECTOR3 out;
    D3DXVec3TransformCoord(&out, &l.anchor, &combined);
    auto toInt = [](float v) { return std::isfinite(v) ? static_cast<int>(std::clamp(v, -1e8f, 1e8f)) : 0; };
    int X = cx + toInt(out.x * 0.5f * kTileWidth), Y = cy - toInt(out.y * 0.5f * kTileHeight);
    LOGFONTW font{};
    font.lfHeight = l.text->height;
    font.lfEscapement = font.lfOrientation = l.escapement;
    wcsncpy(font.lfFaceName, l.text->face.c_str(), LF_FACESIZE - 1);
    HFONT measuring = CreateFontIndirectW(&font);
    HGDIOBJ old = SelectObject(dc, measuring);
    SIZE size{};
    GetTextExtentPoint32W(dc, l.text->text.c_str(), static_cast<int>(l.text->text.size()), &size);
    SelectObject(dc, old);
    DeleteObject(measuring);
    const int w = size.cx, h = size.cy;
    if (clip) {
      X = X < clip->left ? clip->left : std::min<int>(X, clip->right);
      Y = Y < clip->top ? clip->top : Y > clip->bottom ? clip->bottom : Y;
    }
    const bool turned = l.escapement >= 800;
    switch (l.align & 6) {
      case TA_LEFT:
        if (clip) X = X < clip->left ? clip->left : X + w > clip->right ? clip->right - w : X;
        rect.left = X + l.offsetX;
        rect.right = rect.left + w;
        break;
      case TA_RIGHT:
        if (clip) X = X > clip->right ? clip->right : X - w < clip->left ? clip->left + w : X;
        rect.right = X + l.offsetX;
        rect.left = rect.right - w;
        break;
      default:
        if (clip) {
          if (X - w / 2 < clip->left) X = clip->left + (turned ? h / 2 : w / 2);
          else if (X + w / 2 > clip->right) X = clip->right - (turned ? h / 2 : w / 2);
        }
        rect.left = X - w / 2;
        rect.right = X + w - w / 2;
    }
    if ((l.align & 24) == TA_TOP) {
      rect.top = Y + l.offsetY;
      rect.bottom = rect.top + h;
    } else {
      rect.bottom = Y + h / 2;
      rect.top = rect.bottom - h;
    }
    if (!corners) return;
    const float angle = l.escapement / 1800.0f * pi, cosA = std::cos(angle), sinA = std::sin(angle);
    const float ax = float((l.align & 6) == TA_LEFT    ? rect.left
                           : (l.align & 6) == TA_RIGHT ? rect.right
                                                       : (rect.left + rect.right) / 2);
    const float ay = float((l.align & 24) == TA_TOP ? rect.top : rect.bottom);
    const LONG xs[4] = {rect.left, rect.left, rect.right, rect.right},
               ys[4] = {rect.top, rect.bottom, rect.top, rect.bottom};
    for (int i = 0; i < 4; ++i) {
      const float dx = xs[i] - ax, dy = ys[i] - ay;
      corners[i] = D3DXVECTOR2(ax + dx * cosA + dy * sinA - cx, cy - (ay - dx * sinA + dy * cosA));
    }
  };
  auto measure = [&](const D3DXMATRIX& projection) {
    Box box;
    const D3DXMATRIX combined = q.view * projection;
    for (int i = 0; i < 8; ++i) {
      const D3DXVECTOR3 corner((i & 4) ? cE : cS, (i & 2) ? vs : ve, (i & 1) ? sE : sS);
      D3DXVECTOR3 out;
      D3DXVec3TransformCoord(&out, &corner, &combined);
      box.add(out.x * 0.5f * kTileWidth, out.y * 0.5f * kTileHeight);
    }
    const RECT open{-100000, -100000, 100000, 100000};
    RECT rect{};
    RECT categories{chart.x + chart.shownWidth, chart.y + chart.shownHeight, chart.x, chart.y};
    for (const Label& l : categoryTics) {
      place(l, combined, nullptr, rect, nullptr);
      categories = {std::min(categories.left, rect.left), std::min(categories.top, rect.top),
                    std::max(categories.right, rect.right), std::max(categories.bottom, rect.bottom)};
    }
    RECT values{chart.x + chart.shownWidth, chart.y + chart.shownHeight, chart.x, chart.y};
    for (const Label& l : valuesTics) {
      place(l, combined, nullptr, rect, nullptr);
      values = {std::min(values.left, rect.left), std::min(values.top, rect.top), std::max(values.right, rect.right),
                std::max(values.bottom, rect.bottom)};
    }
    RECT categoryClip = open, valuesClip = open;
    if (flat) categoryClip.top = categories.bottom;
    else categoryClip.bottom = categories.top;
    if (rotation <= pi) valuesClip.right = values.left;
    else valuesClip.left = values.right;
    D3DXVECTOR2 corners[4];
    const std::pair<const Label*, const RECT*> titles[3] = {
        {&seriesTitle, nullptr}, {&categoryTitle, &categoryClip}, {&valuesTitle, &valuesClip}};
    for (const auto& [title, clip] : titles) {
      if (title->text->text.empty()) continue;
      place(*title, combined, clip, rect, corners);
      for (const D3DXVECTOR2& c : corners) box.add(c.x, c.y);
    }
    return box;
  };
  const float width = static_cast<float>(chart.shownWidth), height = static_cast<float>(chart.shownHeight);
  D3DXMATRIX measuring;
  D3DXMatrixPerspectiveFovLH(&measuring, FieldOfView(chart.perspective), 4.0f / 3.0f, 1.0f, 10000);
  viewAt(1);
  Box box = measure(measuring);
  float zoom = 1;
  if (width < box.xmax - box.xmin) zoom = (box.xmax - box.xmin) / width;
  if (height < box.ymax - box.ymin) zoom = std::max(zoom, (box.ymax - box.ymin) / height);
  viewAt(zoom);
  box = measure(measuring);
  const float spanX = box.xmax - box.xmin, spanY = box.ymax - box.ymin;
  float scale = std::min(width / spanX, height / spanY);
  q.tilesX = (chart.shownWidth + kTileWidth - 1) / kTileWidth;
  q.tilesY = (chart.shownHeight + kTileHeight - 1) / kTileHeight;
  const float offsetX = (box.xmin + box.xmax) / (kTileWidth * q.tilesX),
              offsetY = -(box.ymin + box.ymax) / (kTileHeight * q.tilesY);
  D3DXMATRIX shift, scaling;
  D3DXMatrixPerspectiveFovLH(&q.projection, FieldOfView(chart.perspective), 4.0f / 3.0f, 1.0f, 10000000);
  D3DXMatrixTranslation(&shift, -offsetX, offsetY, 0);
  D3DXMatrixScaling(&scaling, scale, scale, 1);
  D3DXMATRIX fitted = q.projection;
  q.projection = fitted * shift * scaling;
  // Label text keeps its size while the chart is scaled: the chart shrinks about the
  // picture's centre until the labels' farthest reach fits.
  for (int pass = 0; pass < 4; ++pass) {
    box = measure(q.projection);
    const float reachX = std::max(-box.xmin, box.xmax), reachY = std::max(-box.ymin, box.ymax);
    float shrink = 1.0f;
    if (reachX > width / 2.0f) shrink = std::min(shrink, width / 2.0f / reachX);
    if (reachY > height / 2.0f) shrink = std::min(shrink, height / 2.0f / reachY);
    if (!(shrink < 1.0f) || !(shrink > 0.0f)) break;
    scale *= shrink;
    D3DXMatrixScaling(&scaling, scale, scale, 1);
    q.projection = fitted * shift * scaling;
  }
  q.left = chart.x - (q.tilesX * kTileWidth - chart.shownWidth) / 2;
  q.top = chart.y - (q.tilesY * kTileHeight - chart.shownHeight) / 2;
}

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
    // The hit test's rays go straight into a scene of its own: the columns on a floor 400
    // units wide, 300 high and 200 deep.
    for (int series = 1; series <= kSeries; ++series) {
      for (int c = 1; c <= kCategories; ++c) {
        const float height = static_cast<float>(valueOf(series, c)) * 3;
        D3DXMATRIX turn, scale, move;
        D3DXMatrixRotationX(&turn, D3DX_PI / 2);
        D3DXMatrixScaling(&scale, 6, height, 12);
        D3DXMatrixTranslation(&move, -200 + 8.0f * c, height / 2 - 150, -100 + 16.0f * series);
        q.hitWorlds.push_back(turn * scale * move);
      }
    }
    q.picture = new kxsupport::Dib(kWidth, kHeight, RGB(0, 0, 0));
    PlaceAsTheRenderer(q);
    q.picture = new kxsupport::Dib(kWidth, kHeight, RGB(0, 0, 0));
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
  D3DLIGHT9 light{};
  light.Type = D3DLIGHT_DIRECTIONAL;
  light.Diffuse = {1, 1, 1, 1};
  light.Specular = {0.2f, 0.2f, 0.2f, 0.2f};
  light.Direction = -p.eye;
  light.Range = 1000000;
  dev->SetLight(0, &light);
  dev->LightEnable(0, TRUE);
  dev->SetRenderState(D3DRS_LIGHTING, TRUE);
  dev->SetRenderState(D3DRS_NORMALIZENORMALS, TRUE);
  dev->SetRenderState(D3DRS_SPECULARENABLE, TRUE);
  dev->SetRenderState(D3DRS_LOCALVIEWER, TRUE);
  dev->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
  dev->SetTransform(D3DTS_VIEW, &p.view);
  // The tiles of 640 x 480 over the plot area: each sees its part of the scene.
  for (int ty = 0; ty < p.tilesY; ++ty) {
    for (int tx = 0; tx < p.tilesX; ++tx) {
      D3DXMATRIX projection = p.projection;
      projection._31 += static_cast<float>((p.tilesX - 1) - 2 * tx);
      projection._32 -= static_cast<float>((p.tilesY - 1) - 2 * ty);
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

// The pixels of a picture in a colour of its own (neither white, black nor grey) inside the
// rectangle where the renderer shows the chart: the legend's swatches lie outside it.
int Coloured(const kxsupport::Dib& picture) {
  const EngineChart& chart = TheEngineChart();
  int count = 0;
  for (int y = std::max(0, chart.y); y < std::min(kHeight, chart.y + chart.shownHeight); ++y)
    for (int x = std::max(0, chart.x); x < std::min(kWidth, chart.x + chart.shownWidth); ++x) {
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
    for (const D3DXMATRIX& world : p.hitWorlds)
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
  if (argc > 1 && std::string(argv[1]) == "--record") {
    Graph& s = TheGraph();
    bgrPaint(s.graph, s.picture->dc(), 0, 0, kWidth, kHeight);
    return 0;
  }
  TheEngineChart();
  Graph& s = TheGraph();
  bgrPaint(s.graph, s.picture->dc(), 0, 0, kWidth, kHeight);
  int32_t loads = 0, charts = 0, held = 0;
  if (bgrGetDirect3DStatus(s.graph, &loads, &charts, &held) != 4 || !held) {
    std::fprintf(stderr, "the renderer did not draw the graph (state %d, %d loads, %d charts, held %d)\n",
                 bgrGetDirect3DStatus(s.graph, &loads, &charts, &held), loads, charts, held);
    return 1;
  }
  // A read-back that fails leaves a picture without the columns, and a plain loop that drew
  // the columns larger or smaller would do other work: neither would be a figure of the same
  // picture.
  DrawPlain(ThePlain());
  const int ours = Coloured(*s.picture), plain = Coloured(*ThePlain().picture);
  std::fprintf(stderr, "coloured pixels of the chart: %d drawn by the renderer, %d by the plain loop\n", ours, plain);
  if (ours < 10000 || plain < 10000 || std::abs(ours - plain) > ours / 20) {
    std::fprintf(stderr, "the two pictures differ (%d coloured pixels drawn by the renderer, %d by the plain loop)\n",
                 ours, plain);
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
