// The control windows of the engine: creation of an instance's control window, and the
// window procedures of the four window classes (core/module_init.h names the classes;
// the control's instance set-up hands the procedures to the class registration).
#pragma once

#include <windows.h>

#include <stdint.h>

struct GVInstance;

// Creates the control window of an instance (the class is always rerizir170), or
// sets up a window-less data side when the style asks for data only and window
// creation is switched off (null is returned then). Null for a null instance.
HWND gvCreateControl(const wchar_t* className, const wchar_t* windowText, uint32_t style, int x, int y, int width,
                     int height, HWND parent, HMENU id, void* reserved, GVInstance* instance);
// The same with an extended style: what gvCreateControlEx of core/instance_api.h runs.
HWND gvCreateControlWindowEx(uint32_t exStyle, const wchar_t* className, const wchar_t* windowText, uint32_t style,
                             int x, int y, int width, int height, HWND parent, HMENU id, void* reserved,
                             GVInstance* instance);

// The window procedures of the four classes.
LRESULT CALLBACK gvReportWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK gvListBoxWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK gvStaticWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK gvRichTextWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
