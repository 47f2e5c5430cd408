/*
 * Keeps one process-wide record of engine settings, fills it at start-up from the Windows profile
 * and kx.ini, and registers the window classes. gvModuleInit runs the whole sequence and stores
 * the module handle that gvModuleTerm needs to unregister the classes. Registration may finish
 * later: the module is remembered until the control's window procedures are there. The folder and
 * unit helpers don't use the record.
 */
#include "core/module_init.h"

#include <locale.h>
#include <string.h>
#include <wchar.h>

#include <initializer_list>

#include "core/instance_requests.h"

GVModuleGlobals& gvModule() {
  // Built zeroed on the first call, so the record can be used before gvModuleInit, with its
  // switches still 0.
  static GVModuleGlobals globals{};
  return globals;
}

int gvSettingIsOn(const wchar_t* text) {
  if (!text) return 0;
  return _wcsicmp(text, L"YES") == 0 || _wcsicmp(text, L"1") == 0 || _wcsicmp(text, L"TRUE") == 0 ? 1 : 0;
}

void gvReadProductSetting(const wchar_t* section, const wchar_t* key, const wchar_t* fallback, wchar_t* buffer,
                          int capacity) {
  if (!buffer || capacity < 1) return;
  buffer[0] = L'\0';
  // With no path in the file name, Windows looks for kx.ini in its own directory. The fallback
  // serves only when the key is missing.
  GetPrivateProfileStringW(section, key, fallback, buffer, static_cast<DWORD>(capacity), L"kx.ini");
  buffer[capacity - 1] = L'\0';
}

namespace {

int readSwitch(const wchar_t* section, const wchar_t* key, const wchar_t* fallback) {
  wchar_t text[64];
  gvReadProductSetting(section, key, fallback, text, 64);
  return gvSettingIsOn(text);
}

wchar_t readSeparator(const wchar_t* key, const wchar_t* fallback) {
  wchar_t text[10] = {0};
  GetProfileStringW(L"intl", key, fallback, text, 10);
  // Only the first character counts. A key that is present but empty yields an empty text rather
  // than the fallback, hence the second test.
  return text[0] ? text[0] : fallback[0];
}

ATOM registerClass(HINSTANCE module, const wchar_t* name, UINT style, int extraBytes, HBRUSH background,
                   WNDPROC procedure) {
  WNDCLASSW windowClass;
  memset(&windowClass, 0, sizeof windowClass);
  windowClass.style = style;
  windowClass.lpfnWndProc = procedure;
  windowClass.cbWndExtra = extraBytes;
  windowClass.hInstance = module;
  windowClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
  windowClass.hbrBackground = background;
  windowClass.lpszClassName = name;
  return RegisterClassW(&windowClass);
}

// The module whose classes wait for the control's window procedures: a program that
// starts the engine from its own start-up may do so before the control's set-up is
// installed.
HINSTANCE pendingClassesModule = nullptr;

}  // namespace

void gvRegisterPendingWindowClasses() {
  const GVInstanceRequests* control = gvInstanceRequests();
  HINSTANCE module = pendingClassesModule;
  // Both the procedures and a waiting module are needed, so this can be called from either side,
  // in whichever order they arrive.
  if (!control || !module) return;
  // Cleared first, so a further call doesn't register the same classes again.
  pendingClassesModule = nullptr;
  // A system colour index plus one may stand in for a brush handle in a window class.
  const auto windowBrush = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_WINDOW + 1));
  // CS_GLOBALCLASS lets other modules in the process create windows of these classes without
  // passing this module's handle.
  const UINT report = CS_GLOBALCLASS | CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
  registerClass(module, GV_WINDOW_CLASS_REPORT, report, 4, windowBrush, control->reportWindow);
  registerClass(module, GV_WINDOW_CLASS_LISTBOX, report | CS_SAVEBITS, 4, windowBrush, control->listBoxWindow);
  registerClass(module, GV_WINDOW_CLASS_STATIC, report, 4, windowBrush, control->staticWindow);
  registerClass(module, GV_WINDOW_CLASS_RICHTEXT, CS_GLOBALCLASS | CS_DBLCLKS, 8,
                static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH)), control->richTextWindow);
}

int gvRegisterWindowClasses(HINSTANCE module) {
  gvModule().notifyAtom = AddAtomW(L"gvprop");
  // The module is noted before the attempt: with the procedures installed the classes are
  // registered at once, otherwise they stay pending.
  pendingClassesModule = module;
  gvRegisterPendingWindowClasses();
  return 1;
}

// Takes the switches as the settings give them. Calling this after gvModuleInit replaces the three
// values forced on there.
void gvReadHtmlSwitches() {
  GVModuleGlobals& g = gvModule();
  const wchar_t* section = L"DataStore Behavior";
  g.htmlGenOnKeyPress = readSwitch(section, L"HTMLGenOnKeyPress", L"YES");
  g.htmlThinBorder = readSwitch(section, L"HTMLThinBorder", L"FALSE");
  g.htmlEnhancedGrid = readSwitch(section, L"HTMLEnhancedGrid", L"FALSE");
  g.htmlClipText = readSwitch(section, L"HTMLClipText", L"FALSE");
  g.htmlDynamicEventHook = readSwitch(section, L"HTMLDynamicEventHook", L"FALSE");
}

void gvReadRtlSwitch() { gvModule().rtlNoAlignment = readSwitch(L"Gridvale", L"RTL_NoAlignment", L"NO"); }

std::wstring gvEngineFolder() {
  HMODULE self = nullptr;
  // Looking up an address inside this code finds the DLL, or the program when linked statically.
  // The reference count is unchanged, so there is nothing to free.
  if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                          reinterpret_cast<LPCWSTR>(&gvModuleInit), &self))
    return {};
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = GetModuleFileNameW(self, path.data(), static_cast<DWORD>(path.size()));
    if (n == 0) return {};
    // A result equal to the buffer size means the path was cut, so the buffer doubles (260, 520,
    // ...) until the path fits.
    if (n < path.size()) {
      path.resize(n);
      break;
    }
    path.resize(path.size() * 2);
  }
  const size_t slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash + 1);
}

int gvModuleInit(HINSTANCE module) {
  GVModuleGlobals& g = gvModule();
  gvRegisterWindowClasses(module);
  g.module = module;
  g.decimalSeparator = readSeparator(L"sDecimal", L".");
  g.thousandsSeparator = readSeparator(L"sThousand", L",");
  g.windowCreation = 1;
  // Must come before the forced values below, or the settings file would overwrite them.
  gvReadHtmlSwitches();
  gvReadRtlSwitch();
  // These three are on whatever the settings file says.
  g.htmlEnhancedGrid = 1;
  g.htmlClipText = 1;
  g.htmlThinBorder = 1;
  // The order matters: LC_ALL includes the numeric category, so setting it second would bring back
  // the user's decimal comma and write 1.5 as "1,5".
  setlocale(LC_ALL, "");
  // Plain number texts (data files, XML, expressions) have a point whatever the user's
  // separators, which the formatters read from the settings themselves.
  setlocale(LC_NUMERIC, "C");
  return 1;
}

void gvModuleTerm() {
  GVModuleGlobals& g = gvModule();
  for (const wchar_t* name :
       {GV_WINDOW_CLASS_REPORT, GV_WINDOW_CLASS_LISTBOX, GV_WINDOW_CLASS_STATIC, GV_WINDOW_CLASS_RICHTEXT})
    UnregisterClassW(name, g.module);
  if (g.scrollBarBrush) DeleteObject(g.scrollBarBrush);
  // Null after deletion keeps a second call from deleting the same brush again.
  g.scrollBarBrush = nullptr;
}

// Returning the old value lets a caller change the switch for a while and then put it back.
int gvSetWindowCreation(int value) {
  const int previous = gvModule().windowCreation;
  gvModule().windowCreation = value;
  return previous;
}

namespace {

int screenResolution(HDC dc, int index) {
  if (dc) return GetDeviceCaps(dc, index);
  HDC screen = GetDC(nullptr);
  // 96 dots per inch is assumed when no screen device context can be had, which also keeps the
  // divisor in the conversions from being zero.
  const int resolution = screen ? GetDeviceCaps(screen, index) : 96;
  if (screen) ReleaseDC(nullptr, screen);
  return resolution;
}

}  // namespace

// An inch is 2540 thousandths of a centimetre. MulDiv rounds to the nearest whole number and uses
// a 64-bit product: at 96 dots per inch, 10 pixels are 264.58, giving 265.
int gvPixelsToCmX(HDC dc, int pixels) { return MulDiv(2540, pixels, screenResolution(dc, LOGPIXELSX)); }
int gvPixelsToCmY(HDC dc, int pixels) { return MulDiv(2540, pixels, screenResolution(dc, LOGPIXELSY)); }
// The inverse, rounded likewise: 265 at 96 dots per inch is 10.02, giving 10 pixels again.
int gvCmToPixelsX(HDC dc, int value) { return MulDiv(screenResolution(dc, LOGPIXELSX), value, 2540); }
int gvCmToPixelsY(HDC dc, int value) { return MulDiv(screenResolution(dc, LOGPIXELSY), value, 2540); }
