// A stand-in kxchart3d.dll with every export of the renderer that records each call and draws
// nothing, so that the graph engine's side can be checked value by value. Each call appends
// one line to the file named in KX_CHART3D_RECORD: the function's name less its prefix, then
// the arguments, tab-separated (integers decimal, floats %.6g, colours 0x%08X, texts in double
// quotes, fonts FACE/HEIGHT, null <null>, the session s1, charts c1, c2... and viewports v1,
// v2... by creation, device contexts dc, out-parameters &). The export named in
// KX_CHART3D_FAIL fails (null from a creator, E_FAIL otherwise); PageUnderMouseI answers the
// number in KX_CHART3D_PAGE (else 0) and GetNumberOfPagesI the last count set. With
// KX_CHART3D_PIXEL set to "X,Y", the calls that hand over a page (SetPageI, PagePushFrontI,
// PagePushBackI) end with the colour of the page's pixel there, so that a check sees what a
// page shows.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <map>
#include <string>

#include "kxchart3d/kxchart3d.h"

namespace {

std::map<const void*, std::string> g_names;
int g_charts = 0, g_viewports = 0, g_pages = 0;
bool g_session = false;

std::string utf8(const wchar_t* text) {
  int n = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  std::string out(n > 0 ? n - 1 : 0, '\0');
  if (n > 1) WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), n, nullptr, nullptr);
  return out;
}

// The process's environment as it is now (the run-time's copy misses changes made since start).
std::wstring environment(const wchar_t* name) {
  wchar_t value[MAX_PATH * 2] = {};
  DWORD n = GetEnvironmentVariableW(name, value, MAX_PATH * 2);
  return n > 0 && n < MAX_PATH * 2 ? value : L"";
}

bool failing(const char* prefix, const char* name) {
  std::string wanted = utf8(environment(L"KX_CHART3D_FAIL").c_str());
  return !wanted.empty() && (wanted == name || wanted == std::string(prefix) + name);
}

// One recorded line, written when it goes out of scope.
class Call {
 public:
  Call(const char* prefix, const char* name) : line_(name), fails_(failing(prefix, name)) {}
  ~Call() {
    std::wstring path = environment(L"KX_CHART3D_RECORD");
    if (path.empty()) return;
    if (FILE* file = _wfopen(path.c_str(), L"ab")) {
      std::fputs((line_ + "\n").c_str(), file);
      std::fclose(file);
    }
  }
  Call(const Call&) = delete;
  Call& operator=(const Call&) = delete;

  Call& i(int v) { return add(std::to_string(v)); }
  Call& f(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", v);
    return add(text);
  }
  Call& colour(COLORREF v) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(v));
    return add(text);
  }
  Call& text(const wchar_t* v) {
    if (!v) return add("<null>");
    std::string quoted(1, '"');
    quoted += utf8(v);
    quoted += '"';
    return add(quoted);
  }
  Call& font(const LOGFONTW* v) {
    return v ? add(utf8(v->lfFaceName) + "/" + std::to_string(v->lfHeight)) : add("<null>");
  }
  Call& handle(const void* v) {
    if (!v) return add("<null>");
    auto found = g_names.find(v);
    return add(found != g_names.end() ? found->second : "<unknown>");
  }
  Call& dc(HDC v) { return add(v ? "dc" : "<null>"); }
  // The colour of a page's pixel at KX_CHART3D_PIXEL, when that is set.
  Call& probe(HDC v) {
    int x = 0, y = 0;
    if (!v || std::swscanf(environment(L"KX_CHART3D_PIXEL").c_str(), L"%d,%d", &x, &y) != 2) return *this;
    return colour(GetPixel(v, x, y));
  }
  Call& out(const void* v) { return add(v ? "&" : "<null>"); }
  bool fails() const { return fails_; }
  HRESULT result() const { return fails_ ? E_FAIL : S_OK; }

 private:
  Call& add(const std::string& v) {
    line_ += "\t" + v;
    return *this;
  }
  std::string line_;
  bool fails_;
};

Call chart(const char* name) { return Call("KXCHART3D_", name); }
Call viewport(const char* name) { return Call("KXD3DVIEWPORT_", name); }

// A new handle named prefix + its number of creation.
void* made(const char* prefix, int& counter) {
  void* token = new char;
  g_names[token] = prefix + std::to_string(++counter);
  return token;
}

void forget(const void* handle) {
  auto found = g_names.find(handle);
  if (found == g_names.end()) return;
  g_names.erase(found);
  delete static_cast<const char*>(handle);
}

KXCHART3D_CHART cartesian(const char* name, KXCHART3D_SESSION session, int a, float b, float c, float d, float e,
                          float f, float g, float h, int i, float j, float k, int l, int m, int n) {
  Call call = chart(name);
  call.handle(session).i(a).f(b).f(c).f(d).f(e).f(f).f(g).f(h).i(i).f(j).f(k).i(l).i(m).i(n);
  return call.fails() ? nullptr : static_cast<KXCHART3D_CHART>(made("c", g_charts));
}

}  // namespace

extern "C" {

KXCHART3D_SESSION __stdcall KXCHART3D_CreateSession() {
  Call call = chart("CreateSession");
  if (call.fails()) return nullptr;
  static char session;
  if (!g_session) g_names[&session] = "s1", g_session = true;
  return reinterpret_cast<KXCHART3D_SESSION>(&session);
}

HRESULT __stdcall KXCHART3D_DestroySession(KXCHART3D_SESSION session) {
  Call call = chart("DestroySession");
  call.handle(session);
  return call.result();
}

int __stdcall KXCHART3D_GetLastError(wchar_t* buffer, int size) {
  if (buffer && size > 0) buffer[0] = 0;
  return 0;
}

KXCHART3D_CHART __stdcall KXCHART3D_CreatePieChart(KXCHART3D_SESSION session, int seriesCount) {
  Call call = chart("CreatePieChart");
  call.handle(session).i(seriesCount);
  return call.fails() ? nullptr : static_cast<KXCHART3D_CHART>(made("c", g_charts));
}

#define KX_CARTESIAN(kind)                                                                                             \
  KXCHART3D_CHART __stdcall KXCHART3D_Create##kind##Chart(KXCHART3D_SESSION s, int a, float b, float c, float d,       \
                                                          float e, float f, float g, float h, int i, float j, float k, \
                                                          int l, int m, int n) {                                       \
    return cartesian("Create" #kind "Chart", s, a, b, c, d, e, f, g, h, i, j, k, l, m, n);                             \
  }
KX_CARTESIAN(Column)
KX_CARTESIAN(Bar)
KX_CARTESIAN(Line)
KX_CARTESIAN(Area)
#undef KX_CARTESIAN

HRESULT __stdcall KXCHART3D_DestroyChart(KXCHART3D_CHART c) {
  Call call = chart("DestroyChart");
  call.handle(c);
  forget(c);
  return call.result();
}

HRESULT __stdcall KXCHART3D_ShowChart(KXCHART3D_CHART c, HDC dc, int x, int y, int width, int height) {
  Call call = chart("ShowChart");
  call.handle(c).dc(dc).i(x).i(y).i(width).i(height);
  return call.result();
}

HRESULT __stdcall KXCHART3D_SetView(KXCHART3D_CHART c, float viewAngle, float rotation, float perspective) {
  Call call = chart("SetView");
  call.handle(c).f(viewAngle).f(rotation).f(perspective);
  return call.result();
}

HRESULT __stdcall KXCHART3D_SetBkColor(KXCHART3D_CHART c, COLORREF colour) {
  Call call = chart("SetBkColor");
  call.handle(c).colour(colour);
  return call.result();
}

int __stdcall KXCHART3D_GetClickedObject(KXCHART3D_CHART c, int x, int y, int left, int top, int width, int height,
                                         int* series, int* item) {
  Call call = chart("GetClickedObject");
  call.handle(c).i(x).i(y).i(left).i(top).i(width).i(height).out(series).out(item);
  return 0;
}

HRESULT __stdcall KXCHART3D_CreatePieChartSeries(KXCHART3D_CHART c, int series, int sliceCount, float radius, int base,
                                                 int thickness) {
  Call call = chart("CreatePieChartSeries");
  call.handle(c).i(series).i(sliceCount).f(radius).i(base).i(thickness);
  return call.result();
}

HRESULT __stdcall KXCHART3D_CreatePieSlice(KXCHART3D_CHART c, int series, int slice, float startAngle, float endAngle,
                                           int offsetX, int offsetZ, COLORREF colour, int opacity, const wchar_t* text,
                                           const LOGFONTW* font, COLORREF textColour, COLORREF backColour) {
  Call call = chart("CreatePieSlice");
  call.handle(c).i(series).i(slice).f(startAngle).f(endAngle).i(offsetX).i(offsetZ).colour(colour).i(opacity);
  call.text(text).font(font).colour(textColour).colour(backColour);
  return call.result();
}

#define KX_SERIES(kind)                                                                                        \
  HRESULT __stdcall KXCHART3D_Create##kind##ChartSeries(KXCHART3D_CHART c, int series, int itemCount, float z, \
                                                        int asLine) {                                          \
    Call call = chart("Create" #kind "ChartSeries");                                                           \
    call.handle(c).i(series).i(itemCount).f(z).i(asLine);                                                      \
    return call.result();                                                                                      \
  }
KX_SERIES(Column)
KX_SERIES(Bar)
KX_SERIES(Area)
#undef KX_SERIES

HRESULT __stdcall KXCHART3D_CreateLineChartSeries(KXCHART3D_CHART c, int series, int itemCount, float z) {
  Call call = chart("CreateLineChartSeries");
  call.handle(c).i(series).i(itemCount).f(z);
  return call.result();
}

#define KX_BODY(kind)                                                                                            \
  HRESULT __stdcall KXCHART3D_Create##kind(KXCHART3D_CHART c, int series, int item, float position, float start, \
                                           float extent, COLORREF colour, int opacity, const wchar_t* text,      \
                                           const LOGFONTW* font, COLORREF textColour) {                          \
    Call call = chart("Create" #kind);                                                                           \
    call.handle(c).i(series).i(item).f(position).f(start).f(extent).colour(colour).i(opacity);                   \
    call.text(text).font(font).colour(textColour);                                                               \
    return call.result();                                                                                        \
  }
KX_BODY(Column)
KX_BODY(Bar)
#undef KX_BODY

#define KX_POINT(kind)                                                                                              \
  HRESULT __stdcall KXCHART3D_Create##kind(KXCHART3D_CHART c, int series, int item, float position, float value,    \
                                           COLORREF colour, int opacity, const wchar_t* text, const LOGFONTW* font, \
                                           COLORREF textColour) {                                                   \
    Call call = chart("Create" #kind);                                                                              \
    call.handle(c).i(series).i(item).f(position).f(value).colour(colour).i(opacity);                                \
    call.text(text).font(font).colour(textColour);                                                                  \
    return call.result();                                                                                           \
  }
KX_POINT(Line)
KX_POINT(Area)
#undef KX_POINT

#define KX_TIC(axis)                                                                                             \
  HRESULT __stdcall KXCHART3D_CreateCartesianChart##axis##Tic(KXCHART3D_CHART c, int index, const wchar_t* text, \
                                                              const LOGFONTW* font, COLORREF textColour,         \
                                                              COLORREF backColour, const wchar_t* measure) {     \
    Call call = chart("CreateCartesianChart" #axis "Tic");                                                       \
    call.handle(c).i(index).text(text).font(font).colour(textColour).colour(backColour).text(measure);           \
    return call.result();                                                                                        \
  }
KX_TIC(Series)
KX_TIC(Category)
KX_TIC(Values)
#undef KX_TIC

#define KX_TITLE(axis)                                                                                          \
  HRESULT __stdcall KXCHART3D_CreateCartesianChart##axis##AxisTitle(                                            \
      KXCHART3D_CHART c, const wchar_t* text, const LOGFONTW* font, COLORREF textColour, COLORREF backColour) { \
    Call call = chart("CreateCartesianChart" #axis "AxisTitle");                                                \
    call.handle(c).text(text).font(font).colour(textColour).colour(backColour);                                 \
    return call.result();                                                                                       \
  }
KX_TITLE(Series)
KX_TITLE(Category)
KX_TITLE(Values)
#undef KX_TITLE

KXD3DVIEWPORT __stdcall KXD3DVIEWPORT_CreateViewportI(KXCHART3D_SESSION session) {
  Call call = viewport("CreateViewportI");
  call.handle(session);
  return call.fails() ? nullptr : static_cast<KXD3DVIEWPORT>(made("v", g_viewports));
}

HRESULT __stdcall KXD3DVIEWPORT_DestroyI(KXD3DVIEWPORT v) {
  Call call = viewport("DestroyI");
  call.handle(v);
  forget(v);
  return call.result();
}

HRESULT __stdcall KXD3DVIEWPORT_RenderI(KXD3DVIEWPORT v, HDC dc) {
  Call call = viewport("RenderI");
  call.handle(v).dc(dc);
  return call.result();
}

HRESULT __stdcall KXD3DVIEWPORT_SetCameraI(KXD3DVIEWPORT v, double distance, double azimuth, double elevation) {
  Call call = viewport("SetCameraI");
  call.handle(v).f(distance).f(azimuth).f(elevation);
  return call.result();
}

HRESULT __stdcall KXD3DVIEWPORT_SetBackgroundI(KXD3DVIEWPORT v, HDC dc, int width, int height) {
  Call call = viewport("SetBackgroundI");
  call.handle(v).dc(dc).i(width).i(height);
  return call.result();
}

HRESULT __stdcall KXD3DVIEWPORT_SetNumberOfPagesI(KXD3DVIEWPORT v, int count) {
  Call call = viewport("SetNumberOfPagesI");
  call.handle(v).i(count);
  if (!call.fails()) g_pages = count;
  return call.result();
}

int __stdcall KXD3DVIEWPORT_GetNumberOfPagesI(KXD3DVIEWPORT v) {
  Call call = viewport("GetNumberOfPagesI");
  call.handle(v);
  return call.fails() ? 0 : g_pages;
}

HRESULT __stdcall KXD3DVIEWPORT_SetPageI(KXD3DVIEWPORT v, int page, HDC dc, int width, int height) {
  Call call = viewport("SetPageI");
  call.handle(v).i(page).dc(dc).i(width).i(height).probe(dc);
  return call.result();
}

#define KX_PAGE_INT(name)                                                        \
  HRESULT __stdcall KXD3DVIEWPORT_##name(KXD3DVIEWPORT v, int page, int value) { \
    Call call = viewport(#name);                                                 \
    call.handle(v).i(page).i(value);                                             \
    return call.result();                                                        \
  }
KX_PAGE_INT(SetPageTransparencyI)
KX_PAGE_INT(SetPageReflectionI)
#undef KX_PAGE_INT

#define KX_PAGE(name)                                                 \
  HRESULT __stdcall KXD3DVIEWPORT_##name(KXD3DVIEWPORT v, int page) { \
    Call call = viewport(#name);                                      \
    call.handle(v).i(page);                                           \
    return call.result();                                             \
  }
KX_PAGE(ResetPageTransformI)
KX_PAGE(DisablePageI)
#undef KX_PAGE

#define KX_PAGE_XYZ(name)                                                                           \
  HRESULT __stdcall KXD3DVIEWPORT_##name(KXD3DVIEWPORT v, int page, double x, double y, double z) { \
    Call call = viewport(#name);                                                                    \
    call.handle(v).i(page).f(x).f(y).f(z);                                                          \
    return call.result();                                                                           \
  }
KX_PAGE_XYZ(ApplyRotationI)
KX_PAGE_XYZ(ApplyTranslationI)
KX_PAGE_XYZ(ApplyScalingI)
#undef KX_PAGE_XYZ

HRESULT __stdcall KXD3DVIEWPORT_SetOrthogonalI(KXD3DVIEWPORT v, int flag) {
  Call call = viewport("SetOrthogonalI");
  call.handle(v).i(flag);
  return call.result();
}

#define KX_PUSH(name)                                               \
  HRESULT __stdcall KXD3DVIEWPORT_##name(KXD3DVIEWPORT v, HDC dc) { \
    Call call = viewport(#name);                                    \
    call.handle(v).dc(dc).probe(dc);                                \
    return call.result();                                           \
  }
KX_PUSH(PagePushFrontI)
KX_PUSH(PagePushBackI)
#undef KX_PUSH

int __stdcall KXD3DVIEWPORT_PageUnderMouseI(KXD3DVIEWPORT v, int x, int y) {
  Call call = viewport("PageUnderMouseI");
  call.handle(v).i(x).i(y);
  std::wstring page = environment(L"KX_CHART3D_PAGE");
  return call.fails() || page.empty() ? 0 : _wtoi(page.c_str());
}

}  // extern "C"
