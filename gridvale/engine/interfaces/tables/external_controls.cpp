// External slots that make control windows: the report control of an instance, with
// or without an extended style. The class name the host passes is not used; the
// engine's own class is.
#include <windows.h>

#include "control/instance_api.h"
#include "interfaces/tables/external_slots_internal.h"

int32_t GV_STDCALL gvExtCreateControlEx(GVExternal*, uint32_t exStyle, const wchar_t* className,
                                        const wchar_t* title, uint32_t style, int32_t x, int32_t y,
                                        int32_t width, int32_t height, HWND parent, int32_t id,
                                        int32_t, GVInstance* instance, HWND* outWindow) {
  GVInstance* live = gvExtLive(instance);
  HWND window = live ? gvCreateControlEx(exStyle, className, title, style, x, y, width, height, parent,
                                         reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, live)
                     : nullptr;
  if (outWindow) *outWindow = window;
  return 1;
}

int32_t GV_STDCALL gvExtCreateControl(GVExternal*, const wchar_t* className, const wchar_t* title,
                                      uint32_t style, int32_t x, int32_t y, int32_t width, int32_t height,
                                      HWND parent, int32_t menuOrId, int32_t, GVInstance* instance,
                                      HWND* outWindow) {
  GVInstance* live = gvExtLive(instance);
  HWND window = live ? gvCreateControl(className, title, style, x, y, width, height, parent,
                                       reinterpret_cast<HMENU>(static_cast<INT_PTR>(menuOrId)), nullptr, live)
                     : nullptr;
  if (outWindow) *outWindow = window;
  return 1;
}
