// External slots of control windows: making the report control of an instance (with
// or without an extended style; the class name the host passes is not used, the
// engine's own class is), its style word, messages routed to it, and a scroll command.
#include <windows.h>

#include "control/control_create.h"
#include "core/instance_api.h"
#include "interfaces/tables/external_slots_internal.h"
#include "interfaces/window/window_entries.h"
#include "layout/scroll_manager.h"
#include "model/gridvale.h"

int32_t GV_STDCALL gvExtCreateControlEx(GVExternal*, uint32_t exStyle, const wchar_t* className, const wchar_t* title,
                                        uint32_t style, int32_t x, int32_t y, int32_t width, int32_t height,
                                        HWND parent, int32_t id, int32_t, GVInstance* instance, HWND* outWindow) {
  GVInstance* live = gvExtLive(instance);
  HWND window = live ? gvCreateControlEx(exStyle, className, title, style, x, y, width, height, parent,
                                         reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, live)
                     : nullptr;
  if (outWindow) *outWindow = window;
  return 1;
}

int32_t GV_STDCALL gvExtCreateControl(GVExternal*, const wchar_t* className, const wchar_t* title, uint32_t style,
                                      int32_t x, int32_t y, int32_t width, int32_t height, HWND parent,
                                      int32_t menuOrId, int32_t, GVInstance* instance, HWND* outWindow) {
  GVInstance* live = gvExtLive(instance);
  HWND window = live ? gvCreateControl(className, title, style, x, y, width, height, parent,
                                       reinterpret_cast<HMENU>(static_cast<INT_PTR>(menuOrId)), nullptr, live)
                     : nullptr;
  if (outWindow) *outWindow = window;
  return 1;
}

int32_t GV_STDCALL gvExtSetControlStyleWord(GVExternal*, HWND window, int32_t word) {
  return gvWndSetStyle(window, static_cast<uint32_t>(word)) == 0 ? 1 : 0;
}

// A message for the instance's control: a child window of the control gets it itself.
LRESULT GV_STDCALL gvExtRouteMessage(HWND window, GVInstance* instance, uint32_t message, WPARAM wParam,
                                     LPARAM lParam) {
  GVInstance* live = gvExtLive(instance);
  if (!live || !live->window) return 0;
  if (window && IsWindow(window) && GetParent(window) == live->window)
    return SendMessageW(window, message, wParam, lParam);
  return gvWndSendMessage(live->window, message, wParam, lParam);
}

LRESULT GV_STDCALL gvExtRouteMessage2(HWND window, GVInstance* instance, uint32_t message, WPARAM wParam,
                                      LPARAM lParam) {
  return gvExtRouteMessage(window, instance, message, wParam, lParam);
}

// The scroll manager's command 1325 (to the first column) with argument 0: 1, or 0 for
// a report without one.
int32_t GV_STDCALL gvExtScrollCommand1325(GVExternal*, GVInstance* instance) {
  GVGridvale* report = gvExtReport(instance);
  GVScrollManager* scroll = report ? report->ScrollManager() : nullptr;
  if (!scroll) return 0;
  return gvExtRun(instance, 0, [&] {
    scroll->DoCommand(GV_MSG_FIRST_COLUMN, 0);
    return 1;
  });
}
