// Process-level start-up of the engine: window classes, number separators and
// engine switches. The DLL's entry point calls gvModuleInit at process attach and
// gvModuleTerm at detach; programs that link the engine statically call the pair
// themselves.
#pragma once

#include <windows.h>

#include <stdint.h>

#include <string>

// Module globals: written at start-up, then on the host's user-interface thread.
struct GVModuleGlobals {
  HINSTANCE module;
  uint32_t notifyAtom;         // AddAtomW("gvprop"), zero-extended
  wchar_t decimalSeparator;    // [intl] sDecimal, "." by default
  wchar_t thousandsSeparator;  // [intl] sThousand, "," by default
  int32_t windowCreation;      // 0: a data-only control gets no window
  int32_t htmlGenOnKeyPress;
  int32_t htmlThinBorder;
  int32_t htmlEnhancedGrid;
  int32_t htmlClipText;
  int32_t htmlDynamicEventHook;
  int32_t rtlNoAlignment;
  HBRUSH scrollBarBrush;  // made on first need, shared by all controls
};

GVModuleGlobals& gvModule();

// The engine's window class names.
#define GV_WINDOW_CLASS_REPORT L"rerizir170"
#define GV_WINDOW_CLASS_LISTBOX L"kxgvlbnet170"
#define GV_WINDOW_CLASS_STATIC L"kxgvstnet170"
#define GV_WINDOW_CLASS_RICHTEXT L"KXRICHTEXTGV"

// The folder of the module the engine's code is in, with a trailing backslash; empty
// when the system cannot tell. Modules the engine loads come from here by full path.
std::wstring gvEngineFolder();

// The start-up sequence; 1 always.
int gvModuleInit(HINSTANCE module);
// Unregisters the four classes and deletes the scroll-bar brush.
void gvModuleTerm();
// Adds the "gvprop" atom and registers the four classes with the window procedures of
// the control (core/instance_requests.h); 1 always. Before the control's set-up is
// installed the classes wait for it (gvRegisterPendingWindowClasses).
int gvRegisterWindowClasses(HINSTANCE module);
// Registers the classes that wait for the control's window procedures, once these are
// installed; nothing otherwise.
void gvRegisterPendingWindowClasses();
void gvReadHtmlSwitches();
void gvReadRtlSwitch();
// Stores a new window-creation switch and gives the previous one.
int gvSetWindowCreation(int value);
// 1 when a setting's text is "YES", "1" or "TRUE" in any case.
int gvSettingIsOn(const wchar_t* text);
// Reads a setting of the product's settings file (kx.ini) into `buffer`.
void gvReadProductSetting(const wchar_t* section, const wchar_t* key, const wchar_t* fallback, wchar_t* buffer,
                          int capacity);

// Pixels and thousandths of a centimetre; a null device context means the screen.
int gvPixelsToCmX(HDC dc, int pixels);
int gvPixelsToCmY(HDC dc, int pixels);
int gvCmToPixelsX(HDC dc, int value);
int gvCmToPixelsY(HDC dc, int value);
