// The module frame (entry point, window class and hidden surface window) and the exported
// chart functions. Every export catches at its boundary: a failure answers an HRESULT (null
// from a creator, 0 from the hit test) and leaves its text for KXCHART3D_GetLastError.
#include <float.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <new>
#include <set>
#include <stdexcept>
#include <string>
#include <type_traits>

#include "area.h"
#include "bar_column.h"
#include "check.h"
#include "kxchart3d/kxchart3d.h"
#include "line.h"
#include "pie.h"
#include "viewport.h"

// Turns flat C calls into work on sessions, charts and viewports. A handle is the object's
// address, accepted only while it stands in one of the registries, which also record the session
// each chart or viewport belongs to. Chart calls run through onChart, which looks up the handle,
// switches the control word and checks the device as asked, then does the work; viewport calls run
// through onViewport. Both end in boundary, which turns exceptions into result codes. A session
// must exist first, and a series must be created before its items can be addressed.
HWND g_surfaceWindow = nullptr;

namespace {

HINSTANCE g_module = nullptr;
// After the process attach it ends in a backslash, so a file name can be appended directly.
wchar_t g_moduleFolder[MAX_PATH + 1] = L"";
const wchar_t kWindowClass[] = L"dx3dchart";
// One text for the whole module, emptied when the next guarded call begins, so read it before
// making another call.
std::wstring g_lastError;
// The registries hold plain pointers: an object is entered on creation, and removing it goes
// together with its deletion.
std::set<Session*> g_sessions;
// Keyed by the base pointer, the same pointer that is handed out as the handle.
std::map<Chart*, Session*> g_charts;
std::map<Viewport3D*, Session*> g_viewports;

// A refused argument: E_INVALIDARG with the reason.
[[noreturn]] void refuse(const char* reason) { KX_FAIL(E_INVALIDARG, reason); }

void describe(const hr_message& failure) {
  wchar_t text[1200];
  const wchar_t* file = failure.sourceFile_ ? failure.sourceFile_ : L"";
  // Keeps just the file name when the path has forward slashes.
  if (const wchar_t* slash = wcsrchr(file, L'/')) file = slash + 1;
  // The 1200 characters leave room for the code and position behind a message of up to 1023. A
  // refused handle reads like "not a chart handle (0x80070057, ...)"; the position is that of
  // refuse itself, so the reason text is what identifies the check.
  swprintf(text, sizeof text / sizeof *text, L"%ls (0x%08lX, %ls:%d)", failure.message_,
           static_cast<unsigned long>(failure.result_), file, failure.sourceLine_);
  g_lastError = text;
}

// Runs the work and lets no C++ exception cross into the caller. The specific handlers must stand
// before std::exception and the catch-all, because the first match wins.
template <class Work>
HRESULT boundary(Work&& work) {
  // A successful call therefore leaves an empty error text.
  g_lastError.clear();
  try {
    work();
    return S_OK;
  } catch (const hr_message& failure) {
    describe(failure);
    // A thrown record may carry a success code, for example win32Result(0), which is 0; E_FAIL
    // keeps the failure from being answered as success.
    return FAILED(failure.result_) ? failure.result_ : E_FAIL;
  } catch (const std::bad_alloc&) {
    g_lastError = L"out of memory";
    return E_OUTOFMEMORY;
  } catch (const std::exception& failure) {
    std::string what = failure.what();
    // Widens char by char, without a code page conversion.
    g_lastError.assign(what.begin(), what.end());
    return E_FAIL;
  } catch (...) {
    g_lastError = L"unexpected failure";
    return E_UNEXPECTED;
  }
}

// Switches to the device's floating-point control word for the call and gives the caller
// back its own word, whatever it was.
class ControlWordScope {
 public:
  ControlWordScope(Session* session, bool switches) : switches_(switches) {
    // A zero mask reads the word without changing it.
    caller_ = _control87(0, 0);
    if (!switches_) return;
    // Zero stands for "not yet saved", so just the first switching call of a session stores the
    // caller's word.
    if (session->savedControlWord_ == 0) session->savedControlWord_ = caller_;
    // While no device word is known, the caller's stays in force.
    if (session->deviceControlWord_ != 0) _control87(session->deviceControlWord_, 0xFFFFFFFF);
  }
  // Runs during unwinding too, so a throwing call also gives the word back.
  ~ControlWordScope() {
    if (switches_) _control87(caller_, 0xFFFFFFFF);
  }
  // A copy would restore the word a second time.
  ControlWordScope(const ControlWordScope&) = delete;
  ControlWordScope& operator=(const ControlWordScope&) = delete;

 private:
  bool switches_;
  unsigned caller_;
};

// The address is only compared until it is found, so a stale or foreign handle is refused without
// being read.
Session* sessionOf(KXCHART3D_SESSION handle) {
  auto* session = reinterpret_cast<Session*>(handle);
  if (!g_sessions.count(session)) refuse("not a session handle");
  return session;
}

// The registry lookup comes first because dynamic_cast reads the object. Kind may be a base class:
// Chart accepts all charts, BarColumnChart both bars and columns.
template <class Kind>
Kind* chartOf(KXCHART3D_CHART handle) {
  auto* chart = reinterpret_cast<Chart*>(handle);
  if (!g_charts.count(chart)) refuse("not a chart handle");
  Kind* kind = dynamic_cast<Kind*>(chart);
  if (!kind) refuse("the chart is of another kind");
  return kind;
}

// Refuses NaN and both infinities. Callers that hold doubles convert them first, so 1e39, too
// large for a float, is caught as infinity.
bool finite(std::initializer_list<float> values) {
  for (float v : values)
    if (!std::isfinite(v)) return false;
  return true;
}

// Runs work on a chart of the given kind with the control word switched and, when asked,
// the device checked first.
template <class Kind, class Work>
HRESULT onChart(KXCHART3D_CHART handle, bool switches, bool checks, Work&& work) {
  return boundary([&] {
    Kind* chart = chartOf<Kind>(handle);
    // Follows the lookup, since the session comes from the chart, and precedes the device check,
    // so that the check runs under the switched word.
    ControlWordScope scope(chart->session(), switches);
    // A failure here throws, so the work is not started.
    if (checks) chart->session()->checkDevice();
    work(*chart);
  });
}

// Colour bytes map to 0 to 1, so RGB(255, 128, 0) gives about 1, 0.5 and 0. The opacity becomes
// the alpha of both the diffuse and the specular colour.
D3DMATERIAL9 itemMaterial(COLORREF colour, int opacity) {
  // Only the low byte counts: 255 is opaque, 128 gives about 0.5, and 256 wraps to 0.
  float a = (opacity & 0xFF) / 255.0f;
  D3DMATERIAL9 m{};
  m.Diffuse = {GetRValue(colour) / 255.0f, GetGValue(colour) / 255.0f, GetBValue(colour) / 255.0f, a};
  m.Ambient = {0, 0, 0, 1};
  m.Specular = {1, 1, 1, a};
  m.Emissive = {0, 0, 0, 1};
  m.Power = 1.0f;
  return m;
}

// The largest picture side: 8192 pixels are 13 x 18 tiles of 640 x 480, each a frame of its own.
constexpr int kMaxPicture = 8192;

// Largest count of series, items or tics a chart takes (an area point alone holds some 4 KB).
constexpr int kMaxCount = 65536;

// Zero is allowed. The check runs before counts reach a vector size, where a negative one would
// turn into a huge unsigned number.
void checkCount(int count, const char* what) {
  if (count < 0 || count > kMaxCount) refuse(what);
}

// Shared creator of the four Cartesian kinds; all arguments are checked before the chart is built.
template <class Kind>
KXCHART3D_CHART createCartesian(KXCHART3D_SESSION handle, int dataSeriesCount, float valuesStart, float valuesEnd,
                                float valuesOrigin, float width, float depth, float seriesStart, float seriesEnd,
                                int seriesCount, float categoryStart, float categoryEnd, int categoryCount,
                                int valuesIntervals, int unused) {
  // Typed as the base class on purpose: chartOf casts the handle back to Chart, so the address
  // must be that of the Chart part.
  Chart* made = nullptr;
  boundary([&] {
    Session* session = sessionOf(handle);
    ControlWordScope scope(session, true);
    checkCount(dataSeriesCount, "data series count out of range");
    checkCount(seriesCount, "series tic count out of range");
    checkCount(categoryCount, "category count out of range");
    checkCount(valuesIntervals, "values interval count out of range");
    // The width is checked even for the kinds that do not use it.
    if (!finite(
            {valuesStart, valuesEnd, valuesOrigin, width, depth, seriesStart, seriesEnd, categoryStart, categoryEnd}))
      refuse("a chart value is not a finite number");
    std::unique_ptr<Kind> chart;
    // The choice falls at compile time, because the constructors differ in their parameters and
    // the other branch would not compile for Kind.
    if constexpr (std::is_base_of_v<ContinuousChart, Kind>)  // takes no width
      chart = std::make_unique<Kind>(session, dataSeriesCount, valuesStart, valuesEnd, valuesOrigin, depth, seriesStart,
                                     seriesEnd, seriesCount, categoryStart, categoryEnd, categoryCount, valuesIntervals,
                                     unused);
    else
      chart = std::make_unique<Kind>(session, dataSeriesCount, valuesStart, valuesEnd, valuesOrigin, width, depth,
                                     seriesStart, seriesEnd, seriesCount, categoryStart, categoryEnd, categoryCount,
                                     valuesIntervals, unused);
    // Registered while the unique_ptr still owns the chart: if the insertion throws, the chart is
    // freed and null is answered.
    g_charts.emplace(chart.get(), session);
    made = chart.release();
  });
  // The result code of boundary is dropped; the caller sees null and finds the reason in the error
  // text.
  return reinterpret_cast<KXCHART3D_CHART>(made);
}

// Series numbers are 1-based outside and 0-based inside. A chart without series refuses all
// numbers.
void checkSeries(Chart& chart, int series) {
  if (series < 1 || series > chart.seriesCount()) refuse("series number out of range");
}

// The count is 0 until the series has been created, so filling items before that is refused. For a
// bar series drawn as a line the count comes from the overlay.
void checkItem(Chart& chart, int series, int item) {
  checkSeries(chart, series);
  if (item < 1 || item > chart.itemCount(series - 1)) refuse("item number out of range");
}

// Serves columns and bars alike: the cast to their common base accepts a handle of either kind.
HRESULT barSeries(KXCHART3D_CHART handle, int series, int itemCount, float z, int asLine) {
  return onChart<BarColumnChart>(handle, true, true, [&](BarColumnChart& chart) {
    checkSeries(chart, series);
    checkCount(itemCount, "item count out of range");
    if (!finite({z})) refuse("the series position is not a finite number");
    chart.createSeries(series - 1, itemCount, z, asLine != 0);
  });
}

// Tic indexes are 0-based, unlike series and items. Refusing here, instead of falling back as the
// chart's own accessors do, keeps setLabel from writing into the shared empty label.
ChartLabel& ticAt(std::vector<ChartLabel>& tics, int index) {
  if (index < 0 || index >= static_cast<int>(tics.size())) refuse("tic index out of range");
  return tics[index];
}

// The member pointer names which of the three tic lists to change, so one body serves all of them.
HRESULT setTic(KXCHART3D_CHART handle, std::vector<ChartLabel> CartesianChart::*tics, int index, const wchar_t* text,
               const LOGFONTW* font, COLORREF textColour, COLORREF backColour, const wchar_t* measureText) {
  return onChart<CartesianChart>(handle, true, true, [&](CartesianChart& chart) {
    setLabel(ticAt(chart.*tics, index), text, font, textColour, backColour, measureText);
  });
}

HRESULT setTitle(KXCHART3D_CHART handle, ChartLabel CartesianChart::*title, const wchar_t* text, const LOGFONTW* font,
                 COLORREF textColour, COLORREF backColour) {
  return onChart<CartesianChart>(handle, true, true, [&](CartesianChart& chart) {
    // The title is measured by its own text.
    setLabel(chart.*title, text, font, textColour, backColour, text);
  });
}

// The most pages a viewport holds.
constexpr int kMaxPages = 256;

// Same rule as for sessions: look up first, use afterwards.
Viewport3D* viewportOf(KXD3DVIEWPORT handle) {
  auto* viewport = reinterpret_cast<Viewport3D*>(handle);
  if (!g_viewports.count(viewport)) refuse("not a viewport handle");
  return viewport;
}

// Unlike onChart, this neither switches the control word nor checks the device.
template <class Work>
HRESULT onViewport(KXD3DVIEWPORT handle, Work&& work) {
  return boundary([&] { work(*viewportOf(handle)); });
}

// A page slot, 1-based, as its index.
int pageIndex(Viewport3D& viewport, int page) {
  // With no pages all numbers are refused; with 3 pages, 1 to 3 become 0 to 2.
  if (page < 1 || page > viewport.numberOfPages()) refuse("page number out of range");
  return page - 1;
}

// Both sides may reach 8192 inclusive.
void checkPicture(HDC dc, int width, int height) {
  if (!dc) refuse("no device context");
  if (width <= 0 || height <= 0 || width > kMaxPicture || height > kMaxPicture) refuse("picture size out of range");
}

// make builds the matrix after the checks; the lambdas passed in capture nothing, so they convert
// to a plain function pointer.
HRESULT applyToPage(KXD3DVIEWPORT handle, int page, double x, double y, double z,
                    D3DXMATRIX (*make)(double, double, double)) {
  return onViewport(handle, [&](Viewport3D& viewport) {
    int index = pageIndex(viewport, page);
    if (!finite({float(x), float(y), float(z)})) refuse("a page value is not a finite number");
    D3DXMATRIX m = make(x, y, z);
    // Vectors multiply from the left in D3DX, so the new step acts after the earlier ones. Moving
    // by 10 along x and then turning 90 degrees about z takes the page's origin to (0, 10, 0); in
    // the reverse order it ends at (10, 0, 0).
    viewport.pages_[index].transform_ = viewport.pages_[index].transform_ * m;
  });
}

// Erased first, so the registry never names a deleted chart.
void destroyChart(Chart* chart) {
  g_charts.erase(chart);
  delete chart;
}

// The window is created without WS_VISIBLE and is not shown here. A false answer makes the module
// fail to load.
bool registerWindow() {
  WNDCLASSW wc{};
  wc.lpfnWndProc = DefWindowProcW;
  wc.hInstance = g_module;
  wc.lpszClassName = kWindowClass;
  if (!RegisterClassW(&wc)) return false;
  g_surfaceWindow = CreateWindowExW(0, kWindowClass, kWindowClass, WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                                    640, 480, GetDesktopWindow(), nullptr, g_module, nullptr);
  return g_surfaceWindow != nullptr;
}

}  // namespace

// Copies the text into the record itself, so the exception does not depend on the lifetime of the
// caller's string.
[[noreturn]] void throwResult(const wchar_t* file, int line, HRESULT result, const char* text) {
  hr_message failure{file, line, result, {}};
  int i = 0;
  // Stops at 1023 characters to leave room for the terminator; null text gives an empty message.
  for (; text && text[i] && i < 1023; ++i) failure.message_[i] = static_cast<wchar_t>(text[i]);
  failure.message_[i] = 0;
  throw failure;
}

// Error 5 becomes 0x80070005. A value with the top bit set is negative as a LONG and passes
// unchanged, since it already is a failure HRESULT.
HRESULT win32Result(DWORD lastError) {
  auto e = static_cast<LONG>(lastError);
  return e <= 0 ? e : static_cast<HRESULT>((e & 0xFFFF) | 0x80070000);
}

// Empty until the process attach has run.
const wchar_t* moduleFolder() { return g_moduleFolder; }

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    g_module = instance;
    DWORD length = GetModuleFileNameW(instance, g_moduleFolder, MAX_PATH);
    // A length equal to the buffer size means that the path was cut, and the folder would be
    // wrong; loading fails instead.
    if (length == 0 || length >= MAX_PATH) return FALSE;
    if (wchar_t* slash = wcsrchr(g_moduleFolder, L'\\')) slash[1] = 0;
    return registerWindow();
  }
  if (reason == DLL_PROCESS_DETACH) {
    // The window has to go before its class, because a class with open windows cannot be
    // unregistered.
    if (g_surfaceWindow) DestroyWindow(g_surfaceWindow);
    UnregisterClassW(kWindowClass, g_module);
  }
  return TRUE;
}

extern "C" {

// Answers null on failure, with the reason left in the error text.
KXCHART3D_SESSION __stdcall KXCHART3D_CreateSession() {
  Session* made = nullptr;
  // Saved by hand, as ControlWordScope needs a session that does not exist yet.
  unsigned caller = _control87(0, 0);
  boundary([&] {
    auto session = std::make_unique<Session>();
    // Entered in the set before ownership is given up, so a failed insertion still frees the
    // session.
    g_sessions.insert(session.get());
    made = session.release();
  });
  // Reached on failure too, because boundary lets no exception through.
  _control87(caller, 0xFFFFFFFF);
  return reinterpret_cast<KXCHART3D_SESSION>(made);
}

// Takes the session's charts and viewports along. They hold a pointer to the session, so they must
// be deleted before it.
HRESULT __stdcall KXCHART3D_DestroySession(KXCHART3D_SESSION handle) {
  // Null counts as done, and the previous error text stays.
  if (!handle) return S_OK;
  return boundary([&] {
    Session* session = sessionOf(handle);
    // Charts of the session go with it; their handles are no longer accepted.
    for (auto i = g_charts.begin(); i != g_charts.end();) {
      if (i->second == session) {
        delete i->first;
        // erase returns the next entry, so the loop advances here or in the else branch, not in
        // both.
        i = g_charts.erase(i);
      } else {
        ++i;
      }
    }
    for (auto i = g_viewports.begin(); i != g_viewports.end();) {
      if (i->second == session) {
        delete i->first;
        i = g_viewports.erase(i);
      } else {
        ++i;
      }
    }
    g_sessions.erase(session);
    delete session;
  });
}

// Returns the full length without the terminator, even when the copy is cut. A null buffer or size
// 0 thus asks for the length; the buffer then needs one character more. A 12-character text with
// size 5 yields 4 characters and returns 12.
int __stdcall KXCHART3D_GetLastError(wchar_t* buffer, int size) {
  if (buffer && size > 0) {
    // One place is kept back for the terminator.
    size_t n = std::min<size_t>(g_lastError.size(), static_cast<size_t>(size - 1));
    g_lastError.copy(buffer, n);
    buffer[n] = 0;
  }
  // The text is not cleared, so it can be read again.
  return static_cast<int>(g_lastError.size());
}

HRESULT __stdcall KXCHART3D_DestroyChart(KXCHART3D_CHART handle) {
  if (!handle) return S_OK;
  // Asking for the base class accepts all chart kinds.
  return boundary([&] { destroyChart(chartOf<Chart>(handle)); });
}

// The arguments go by position to createCartesian, where they are named and checked; keep both
// orders the same.
KXCHART3D_CHART __stdcall KXCHART3D_CreateColumnChart(KXCHART3D_SESSION session, int a, float b, float c, float d,
                                                      float e, float f, float g, float h, int i, float j, float k,
                                                      int l, int m, int n) {
  return createCartesian<ColumnChart>(session, a, b, c, d, e, f, g, h, i, j, k, l, m, n);
}

KXCHART3D_CHART __stdcall KXCHART3D_CreateBarChart(KXCHART3D_SESSION session, int a, float b, float c, float d, float e,
                                                   float f, float g, float h, int i, float j, float k, int l, int m,
                                                   int n) {
  return createCartesian<BarChart>(session, a, b, c, d, e, f, g, h, i, j, k, l, m, n);
}

// The argument in the width's place must be finite but is otherwise ignored for lines.
KXCHART3D_CHART __stdcall KXCHART3D_CreateLineChart(KXCHART3D_SESSION session, int a, float b, float c, float d,
                                                    float e, float f, float g, float h, int i, float j, float k, int l,
                                                    int m, int n) {
  return createCartesian<LineChart>(session, a, b, c, d, e, f, g, h, i, j, k, l, m, n);
}

// Accepts line charts themselves; the lines inside a bar or column chart are created through that
// chart's own series call.
HRESULT __stdcall KXCHART3D_CreateLineChartSeries(KXCHART3D_CHART handle, int series, int itemCount, float z) {
  return onChart<LineChart>(handle, true, true, [&](LineChart& chart) {
    checkSeries(chart, series);
    checkCount(itemCount, "item count out of range");
    if (!finite({z})) refuse("the series position is not a finite number");
    chart.createSeries(series - 1, itemCount, z);
  });
}

HRESULT __stdcall KXCHART3D_CreateLine(KXCHART3D_CHART handle, int series, int item, float position, float value,
                                       COLORREF colour, int opacity, const wchar_t* text, const LOGFONTW* font,
                                       COLORREF textColour) {
  return onChart<LineChart>(handle, true, true, [&](LineChart& chart) {
    checkItem(chart, series, item);
    if (!finite({position, value})) refuse("a point value is not a finite number");
    // Numbers become 0-based here, after the check. The fixed 1.0f is the power, equal to the one
    // itemMaterial sets.
    chart.createLine(series - 1, item - 1, position, value, 1.0f, text, font, textColour,
                     itemMaterial(colour, opacity));
  });
}

// As for lines, the width is checked but not used.
KXCHART3D_CHART __stdcall KXCHART3D_CreateAreaChart(KXCHART3D_SESSION session, int a, float b, float c, float d,
                                                    float e, float f, float g, float h, int i, float j, float k, int l,
                                                    int m, int n) {
  return createCartesian<AreaChart>(session, a, b, c, d, e, f, g, h, i, j, k, l, m, n);
}

// A nonzero asLine is passed on as true for this series alone, so one chart can mix both forms.
HRESULT __stdcall KXCHART3D_CreateAreaChartSeries(KXCHART3D_CHART handle, int series, int itemCount, float z,
                                                  int asLine) {
  return onChart<AreaChart>(handle, true, true, [&](AreaChart& chart) {
    checkSeries(chart, series);
    checkCount(itemCount, "item count out of range");
    if (!finite({z})) refuse("the series position is not a finite number");
    chart.createSeries(series - 1, itemCount, z, asLine != 0);
  });
}

HRESULT __stdcall KXCHART3D_CreateArea(KXCHART3D_CHART handle, int series, int item, float position, float value,
                                       COLORREF colour, int opacity, const wchar_t* text, const LOGFONTW* font,
                                       COLORREF textColour) {
  return onChart<AreaChart>(handle, true, true, [&](AreaChart& chart) {
    checkItem(chart, series, item);
    if (!finite({position, value})) refuse("a point value is not a finite number");
    // The flag is true for all but full opacity: 254 sets it, 255 does not. It uses the low byte,
    // as itemMaterial does, so both agree on 256, which counts as 0.
    chart.createArea(series - 1, item - 1, position, value, 1.0f, text, font, textColour, (opacity & 0xFF) < 255,
                     itemMaterial(colour, opacity));
  });
}

// Follows the order of createCartesian: check the count, build, register, then give up ownership.
KXCHART3D_CHART __stdcall KXCHART3D_CreatePieChart(KXCHART3D_SESSION handle, int seriesCount) {
  Chart* made = nullptr;
  boundary([&] {
    Session* session = sessionOf(handle);
    ControlWordScope scope(session, true);
    checkCount(seriesCount, "series count out of range");
    auto chart = std::make_unique<PieChart>(session, seriesCount);
    g_charts.emplace(chart.get(), session);
    made = chart.release();
  });
  return reinterpret_cast<KXCHART3D_CHART>(made);
}

HRESULT __stdcall KXCHART3D_CreatePieChartSeries(KXCHART3D_CHART handle, int series, int sliceCount, float radius,
                                                 int base, int thickness) {
  return onChart<PieChart>(handle, true, true, [&](PieChart& chart) {
    checkSeries(chart, series);
    checkCount(sliceCount, "slice count out of range");
    if (!finite({radius})) refuse("the radius is not a finite number");
    // The base changes its sign on the way in: 10 is stored as -10, while the thickness keeps its
    // sign.
    chart.createSeries(series - 1, sliceCount, radius, -static_cast<float>(base), static_cast<float>(thickness));
  });
}

HRESULT __stdcall KXCHART3D_CreatePieSlice(KXCHART3D_CHART handle, int series, int slice, float startAngle,
                                           float endAngle, int offsetX, int offsetZ, COLORREF colour, int opacity,
                                           const wchar_t* text, const LOGFONTW* font, COLORREF textColour,
                                           COLORREF backColour) {
  return onChart<PieChart>(handle, true, true, [&](PieChart& chart) {
    if (slice < 1 || slice > chart.itemCount(series - 1)) refuse("slice number out of range");
    // Has to precede the sweep test, because a comparison with NaN is false and would let it
    // through.
    if (!finite({startAngle, endAngle})) refuse("a slice angle is not a finite number");
    // A slice spans at most the full circle; its steps then fit the mesh's 16-bit indexes.
    if (std::fabs(endAngle - startAngle) > 2 * D3DX_PI * 1.001f) refuse("a slice sweeps more than a full circle");
    // The whole-number offsets become floats here.
    chart.createSlice(series - 1, slice - 1, text, startAngle, endAngle, static_cast<float>(offsetX),
                      static_cast<float>(offsetZ), font, textColour, backColour, itemMaterial(colour, opacity));
  });
}

HRESULT __stdcall KXCHART3D_ShowChart(KXCHART3D_CHART handle, HDC dc, int x, int y, int width, int height) {
  return onChart<Chart>(handle, true, true, [&](Chart& chart) {
    // The size limit also bounds how many tiles have to be rendered.
    checkPicture(dc, width, height);
    chart.showChart(dc, x, y, width, height);
  });
}

HRESULT __stdcall KXCHART3D_SetView(KXCHART3D_CHART handle, float viewAngle, float rotation, float perspective) {
  // Only fields are stored, so the control word stays as it is, but the device is still checked.
  return onChart<Chart>(handle, false, true, [&](Chart& chart) {
    if (!finite({viewAngle, rotation, perspective})) refuse("a view value is not finite");
    // Both limits are allowed values.
    if (perspective < 1 || perspective > 100) refuse("perspective outside 1 to 100");
    chart.viewAngle_ = viewAngle;
    // Stored as the difference from half a turn: a rotation of 0 becomes about 3.14159, and a
    // growing argument lowers the stored angle.
    chart.rotation_ = 3.1415927f - rotation;
    chart.perspective_ = perspective;
  });
}

HRESULT __stdcall KXCHART3D_SetBkColor(KXCHART3D_CHART handle, COLORREF colour) {
  return onChart<Chart>(handle, false, true, [&](Chart& chart) {
    // The two formats order their bytes differently: RGB(255, 128, 0) is 0x000080FF as a COLORREF
    // and becomes 0xFFFF8000.
    chart.backgroundColor_ = D3DCOLOR_ARGB(255, GetRValue(colour), GetGValue(colour), GetBValue(colour));
    // The bit lies above the three colour bytes, so it does not tint the colour.
    chart.transparent_ = (colour & kTransparentColour) != 0;
  });
}

// The HRESULT of onChart is dropped, so 0 also stands for a failed call; the error text tells the
// difference.
int __stdcall KXCHART3D_GetClickedObject(KXCHART3D_CHART handle, int x, int y, int left, int top, int width, int height,
                                         int* series, int* item) {
  int code = 0;
  // Runs without the device check.
  onChart<Chart>(handle, true, false, [&](Chart& chart) {
    if (!series || !item) refuse("no place for the series and item numbers");
    // The point is placed in the rectangle the chart was last shown in.
    if (chart.wasShown_) {
      // From here on the caller's rectangle is ignored; it matters just for a chart not yet shown.
      left = chart.shown_.left;
      top = chart.shown_.top;
      width = chart.shown_.right - chart.shown_.left;
      height = chart.shown_.bottom - chart.shown_.top;
    }
    if (width <= 0 || height <= 0) refuse("rectangle size out of range");
    // Passes the point twice, relative to the rectangle and as given: x = 150 with left = 100 goes
    // in as 50 and as 150.
    code = chart.hitTest(x - left, y - top, width, height, x, y, series, item);
  });
  return code;
}

// Shares its body with the bar version, so the two calls are interchangeable.
HRESULT __stdcall KXCHART3D_CreateColumnChartSeries(KXCHART3D_CHART handle, int series, int itemCount, float z,
                                                    int asLine) {
  return barSeries(handle, series, itemCount, z, asLine);
}

HRESULT __stdcall KXCHART3D_CreateBarChartSeries(KXCHART3D_CHART handle, int series, int itemCount, float z,
                                                 int asLine) {
  return barSeries(handle, series, itemCount, z, asLine);
}

HRESULT __stdcall KXCHART3D_CreateColumn(KXCHART3D_CHART handle, int series, int item, float position, float start,
                                         float height, COLORREF colour, int opacity, const wchar_t* text,
                                         const LOGFONTW* font, COLORREF textColour) {
  // Asks for ColumnChart itself, so a bar chart's handle is refused here although the series call
  // accepts it.
  return onChart<ColumnChart>(handle, true, true, [&](ColumnChart& chart) {
    checkItem(chart, series, item);
    if (!finite({position, start, height})) refuse("a column value is not a finite number");
    // position becomes the x of the column.
    chart.createColumn(series - 1, item - 1, position, start, height, 1.0f, text, font, textColour,
                       itemMaterial(colour, opacity));
  });
}

HRESULT __stdcall KXCHART3D_CreateBar(KXCHART3D_CHART handle, int series, int item, float position, float start,
                                      float length, COLORREF colour, int opacity, const wchar_t* text,
                                      const LOGFONTW* font, COLORREF textColour) {
  return onChart<BarChart>(handle, true, true, [&](BarChart& chart) {
    checkItem(chart, series, item);
    if (!finite({position, start, length})) refuse("a bar value is not a finite number");
    // start and position swap places, because createBar takes the value coordinate before the
    // category one.
    chart.createBar(series - 1, item - 1, start, position, length, 1.0f, text, font, textColour,
                    itemMaterial(colour, opacity));
  });
}

// Valid indexes run from 0 to the series tic count less one; the list does not grow.
HRESULT __stdcall KXCHART3D_CreateCartesianChartSeriesTic(KXCHART3D_CHART chart, int index, const wchar_t* text,
                                                          const LOGFONTW* font, COLORREF textColour,
                                                          COLORREF backColour, const wchar_t* measureText) {
  return setTic(chart, &CartesianChart::seriesTics_, index, text, font, textColour, backColour, measureText);
}

HRESULT __stdcall KXCHART3D_CreateCartesianChartCategoryTic(KXCHART3D_CHART chart, int index, const wchar_t* text,
                                                            const LOGFONTW* font, COLORREF textColour,
                                                            COLORREF backColour, const wchar_t* measureText) {
  return setTic(chart, &CartesianChart::categoryTics_, index, text, font, textColour, backColour, measureText);
}

// There is one tic more than intervals: 4 intervals accept indexes 0 to 4.
HRESULT __stdcall KXCHART3D_CreateCartesianChartValuesTic(KXCHART3D_CHART chart, int index, const wchar_t* text,
                                                          const LOGFONTW* font, COLORREF textColour,
                                                          COLORREF backColour, const wchar_t* measureText) {
  return setTic(chart, &CartesianChart::valuesTics_, index, text, font, textColour, backColour, measureText);
}

// Null or empty text removes the title, because its presence is judged by the text.
HRESULT __stdcall KXCHART3D_CreateCartesianChartSeriesAxisTitle(KXCHART3D_CHART chart, const wchar_t* text,
                                                                const LOGFONTW* font, COLORREF textColour,
                                                                COLORREF backColour) {
  return setTitle(chart, &CartesianChart::seriesAxisTitle_, text, font, textColour, backColour);
}

HRESULT __stdcall KXCHART3D_CreateCartesianChartCategoryAxisTitle(KXCHART3D_CHART chart, const wchar_t* text,
                                                                  const LOGFONTW* font, COLORREF textColour,
                                                                  COLORREF backColour) {
  return setTitle(chart, &CartesianChart::categoryAxisTitle_, text, font, textColour, backColour);
}

HRESULT __stdcall KXCHART3D_CreateCartesianChartValuesAxisTitle(KXCHART3D_CHART chart, const wchar_t* text,
                                                                const LOGFONTW* font, COLORREF textColour,
                                                                COLORREF backColour) {
  return setTitle(chart, &CartesianChart::valuesAxisTitle_, text, font, textColour, backColour);
}

// Made without a ControlWordScope, unlike the charts; otherwise the order is the same, registering
// before release.
KXD3DVIEWPORT __stdcall KXD3DVIEWPORT_CreateViewportI(KXCHART3D_SESSION handle) {
  Viewport3D* made = nullptr;
  boundary([&] {
    Session* session = sessionOf(handle);
    auto viewport = std::make_unique<Viewport3D>(session);
    g_viewports.emplace(viewport.get(), session);
    made = viewport.release();
  });
  return reinterpret_cast<KXD3DVIEWPORT>(made);
}

HRESULT __stdcall KXD3DVIEWPORT_DestroyI(KXD3DVIEWPORT handle) {
  if (!handle) return S_OK;
  return boundary([&] {
    Viewport3D* viewport = viewportOf(handle);
    // Leaves the registry before the deletion, so the handle is refused from then on.
    g_viewports.erase(viewport);
    delete viewport;
  });
}

HRESULT __stdcall KXD3DVIEWPORT_RenderI(KXD3DVIEWPORT handle, HDC dc) {
  return onViewport(handle, [&](Viewport3D& viewport) {
    if (!dc) refuse("no device context");
    viewport.render(dc);
  });
}

// The conversion to float serves the check; setCamera receives the doubles themselves.
HRESULT __stdcall KXD3DVIEWPORT_SetCameraI(KXD3DVIEWPORT handle, double distance, double azimuth, double elevation) {
  return onViewport(handle, [&](Viewport3D& viewport) {
    if (!finite({float(distance), float(azimuth), float(elevation)})) refuse("a camera value is not finite");
    viewport.setCamera(distance, azimuth, elevation);
  });
}

HRESULT __stdcall KXD3DVIEWPORT_SetBackgroundI(KXD3DVIEWPORT handle, HDC dc, int width, int height) {
  return onViewport(handle, [&](Viewport3D& viewport) {
    // Checked before setBackground runs, so a refused call leaves the old background in place.
    checkPicture(dc, width, height);
    viewport.setBackground(dc, width, height);
  });
}

// Zero is a valid count, after which the page calls refuse every number.
HRESULT __stdcall KXD3DVIEWPORT_SetNumberOfPagesI(KXD3DVIEWPORT handle, int count) {
  return onViewport(handle, [&](Viewport3D& viewport) {
    if (count < 0 || count > kMaxPages) refuse("page count outside 0 to 256");
    viewport.setNumberOfPages(count);
  });
}

// Answers 0 for a failed call too; only the error text sets it apart from a viewport without
// pages.
int __stdcall KXD3DVIEWPORT_GetNumberOfPagesI(KXD3DVIEWPORT handle) {
  int count = 0;
  onViewport(handle, [&](Viewport3D& viewport) { count = viewport.numberOfPages(); });
  return count;
}

HRESULT __stdcall KXD3DVIEWPORT_SetPageI(KXD3DVIEWPORT handle, int page, HDC dc, int width, int height) {
  return onViewport(handle, [&](Viewport3D& viewport) {
    // The page number is tested before the picture, so with both wrong the text names the page.
    int index = pageIndex(viewport, page);
    checkPicture(dc, width, height);
    viewport.setPage(index, dc, width, height);
  });
}

// Takes whole percent and keeps it unscaled.
HRESULT __stdcall KXD3DVIEWPORT_SetPageTransparencyI(KXD3DVIEWPORT handle, int page, int percent) {
  return onViewport(handle, [&](Viewport3D& viewport) {
    int index = pageIndex(viewport, page);
    if (percent < 0 || percent > 100) refuse("transparency outside 0 to 100");
    viewport.pages_[index].transparency_ = percent;
  });
}

HRESULT __stdcall KXD3DVIEWPORT_SetPageReflectionI(KXD3DVIEWPORT handle, int page, int flag) {
  // pageIndex runs before the subscript, so a bad number throws and changes nothing.
  return onViewport(handle,
                    [&](Viewport3D& viewport) { viewport.pages_[pageIndex(viewport, page)].reflection_ = flag != 0; });
}

// Drops all accumulated steps; the apply calls that follow start from the identity.
HRESULT __stdcall KXD3DVIEWPORT_ResetPageTransformI(KXD3DVIEWPORT handle, int page) {
  return onViewport(handle, [&](Viewport3D& viewport) {
    D3DXMatrixIdentity(&viewport.pages_[pageIndex(viewport, page)].transform_);
  });
}

HRESULT __stdcall KXD3DVIEWPORT_ApplyRotationI(KXD3DVIEWPORT handle, int page, double x, double y, double z) {
  return applyToPage(handle, page, x, y, z, [](double x, double y, double z) {
    D3DXMATRIX m;
    // Degrees become radians through the factor, about pi / 180, so 90 gives about 1.5708. The
    // function takes yaw, pitch and roll, hence y before x; it turns about z first, then x, then
    // y.
    D3DXMatrixRotationYawPitchRoll(&m, float(y * 0.017453292), float(x * 0.017453292), float(z * 0.017453292));
    return m;
  });
}

// Added behind the earlier steps, so the move follows the fixed axes and not the page's turned
// ones.
HRESULT __stdcall KXD3DVIEWPORT_ApplyTranslationI(KXD3DVIEWPORT handle, int page, double x, double y, double z) {
  return applyToPage(handle, page, x, y, z, [](double x, double y, double z) {
    D3DXMATRIX m;
    D3DXMatrixTranslation(&m, float(x), float(y), float(z));
    return m;
  });
}

// Scales about the origin, so earlier moves are scaled as well: a move of 10 followed by a factor
// of 2 ends at 20. A factor of 1 leaves its axis unchanged.
HRESULT __stdcall KXD3DVIEWPORT_ApplyScalingI(KXD3DVIEWPORT handle, int page, double x, double y, double z) {
  return applyToPage(handle, page, x, y, z, [](double x, double y, double z) {
    D3DXMATRIX m;
    D3DXMatrixScaling(&m, float(x), float(y), float(z));
    return m;
  });
}

// Any nonzero flag turns it on.
HRESULT __stdcall KXD3DVIEWPORT_SetOrthogonalI(KXD3DVIEWPORT handle, int flag) {
  return onViewport(handle, [&](Viewport3D& viewport) { viewport.orthogonal_ = flag != 0; });
}

// Takes no size, so the device context is the one argument to check.
HRESULT __stdcall KXD3DVIEWPORT_PagePushFrontI(KXD3DVIEWPORT handle, HDC dc) {
  return onViewport(handle, [&](Viewport3D& viewport) {
    if (!dc) refuse("no device context");
    viewport.pushFront(dc);
  });
}

HRESULT __stdcall KXD3DVIEWPORT_PagePushBackI(KXD3DVIEWPORT handle, HDC dc) {
  return onViewport(handle, [&](Viewport3D& viewport) {
    if (!dc) refuse("no device context");
    viewport.pushBack(dc);
  });
}

// Keeps 0 when the lookup or the background check fails, so 0 alone does not tell a miss from an
// error.
int __stdcall KXD3DVIEWPORT_PageUnderMouseI(KXD3DVIEWPORT handle, int x, int y) {
  int page = 0;
  onViewport(handle, [&](Viewport3D& viewport) {
    // Tested here so that picking is not started without a background.
    if (!viewport.hasBackground()) refuse("the viewport has no background");
    page = viewport.pickPage(x, y);
  });
  return page;
}

// Clears just the flag; the page keeps its slot, so the numbers of the others do not move.
HRESULT __stdcall KXD3DVIEWPORT_DisablePageI(KXD3DVIEWPORT handle, int page) {
  return onViewport(handle, [&](Viewport3D& viewport) { viewport.pages_[pageIndex(viewport, page)].enabled_ = false; });
}

}  // extern "C"
