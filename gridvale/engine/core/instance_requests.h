// What the instance API of core (core/instance_api.h) asks of the control: a fresh
// instance with the engine's set-up, its destruction, its window-less data side, its
// control window, and the window procedures of the engine's four window classes. The
// control's instance set-up (control/instance.cpp) installs the table while the program
// starts; every program that links the engine's core takes that set-up (the core's link
// options name it), so the table is there before DllMain or main runs.
#pragma once

#include <windows.h>

#include <stdint.h>

struct GVInstance;
struct GVHostHooks;

struct GVInstanceRequests {
  GVInstance* (*newInstance)(const GVHostHooks* hooks);
  int (*destroyInstance)(GVInstance* instance);
  int (*initDataSide)(GVInstance* instance);
  HWND(*createControlEx)
  (uint32_t exStyle, const wchar_t* className, const wchar_t* windowText, uint32_t style, int x, int y, int width,
   int height, HWND parent, HMENU id, void* reserved, GVInstance* instance);
  // The classes rerizir170, kxgvlbnet170, kxgvstnet170 and KXRICHTEXTGV.
  WNDPROC reportWindow;
  WNDPROC listBoxWindow;
  WNDPROC staticWindow;
  WNDPROC richTextWindow;
};

// Installs the table (it must outlive every instance); null removes it.
void gvSetInstanceRequests(const GVInstanceRequests* requests);
// The installed table, or null.
const GVInstanceRequests* gvInstanceRequests();

// The process's registry of live instances, which gvIsKnownInstance, gvIsLiveInstance and
// gvInstanceFromWindow answer from: a new instance is entered once it is complete, and
// leaves before its pool goes.
void gvRegisterInstance(const GVInstance* instance);
void gvUnregisterInstance(const GVInstance* instance);
