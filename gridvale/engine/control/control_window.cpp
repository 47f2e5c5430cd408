// The window procedures of the engine's classes. Every message of a report
// control runs under a recovery frame for its instance: an error deep in the
// engine makes that message answer -1.
#include "control/control_window_internal.h"

#include "control/instance_api.h"
#include "control/instance_data_internal.h"
#include "control/module_init.h"
#include "control/recovery.h"
#include "model/gridvale.h"

namespace {

GVInstance* instanceOfCreation(const CREATESTRUCTW* creation) {
  if (!creation || !creation->lpCreateParams) return nullptr;
  if (creation->style & GV_STYLE_CREATE_RECORD) {
    // A creation record whose fourth word is the instance.
    auto* const* record = static_cast<void* const*>(creation->lpCreateParams);
    return static_cast<GVInstance*>(record[3]);
  }
  return static_cast<GVInstance*>(creation->lpCreateParams);
}

}  // namespace

LRESULT gvDispatchReportMessage(GVInstance* instance, HWND window, UINT message, WPARAM wParam,
                                LPARAM lParam) {
  switch (message) {
    case WM_CREATE: {
      const auto* creation = reinterpret_cast<const CREATESTRUCTW*>(lParam);
      return gvSetUpWindowDataSide(instance, window, static_cast<uint32_t>(creation->style)) ? 0 : -1;
    }
    case WM_DESTROY:
      if (instance->report) instance->report->ReleaseRuntime();
      else gvDestroyInstance(instance);
      SetWindowLongPtrW(window, 0, 0);
      return 0;
    default:
      break;
  }
  // A data-only control leaves the standard messages to the default procedure.
  return DefWindowProcW(window, message, wParam, lParam);
}

LRESULT CALLBACK gvReportWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    GVInstance* instance = instanceOfCreation(reinterpret_cast<const CREATESTRUCTW*>(lParam));
    if (!gvIsKnownInstance(instance)) instance = nullptr;
    SetWindowLongPtrW(window, 0, reinterpret_cast<LONG_PTR>(instance));
    return DefWindowProcW(window, message, wParam, lParam);
  }
  auto* instance = reinterpret_cast<GVInstance*>(GetWindowLongPtrW(window, 0));
  if (!instance) {
    if (message == WM_CREATE) return -1;  // a control needs its instance
    return DefWindowProcW(window, message, wParam, lParam);
  }
  return gvRecover<LRESULT>(instance, -1, [&]() -> LRESULT {
    return gvDispatchReportMessage(instance, window, message, wParam, lParam);
  });
}

LRESULT CALLBACK gvListBoxWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcW(window, message, wParam, lParam);
}

LRESULT CALLBACK gvStaticWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcW(window, message, wParam, lParam);
}

LRESULT CALLBACK gvRichTextWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcW(window, message, wParam, lParam);
}
