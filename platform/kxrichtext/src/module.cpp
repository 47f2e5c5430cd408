// Module start-up and the exports. The window class is registered while the module is
// loaded; no exception leaves an export.
#include <string.h>

#include <string>

#include <kxcommon/kc_pool.h>

#include "rich_control_internal.h"

namespace {

// Connects the control to Windows: DllMain registers the window class, RTC_WndProc passes each
// window's messages to its RichControl, and RTC_SaveToMemory hands out the document as text in one
// of three formats. The control is looked up from the window handle on every call, so a window
// without one gets a default answer.
HINSTANCE moduleInstance;

// Copies the text with its null into a KcNew block, which passes to the caller; null if the
// allocation fails.
wchar_t* newText(const std::wstring& text) {
  auto* copy = static_cast<wchar_t*>(KcNew((text.size() + 1) * sizeof(wchar_t)));
  if (copy) memcpy(copy, text.c_str(), (text.size() + 1) * sizeof(wchar_t));
  return copy;
}

}  // namespace

extern "C" LRESULT CALLBACK RTC_WndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  try {
    if (message == WM_CREATE) return kxrtc::RichControl::Create(window) ? 0 : -1;
    kxrtc::RichControl* control = kxrtc::RichControl::Of(window);
    // Messages such as WM_NCCREATE arrive before WM_CREATE has made the control.
    if (!control) {
      if (message >= 3000 && message < 3200) return KXRTC_ERROR;
      return DefWindowProcW(window, message, wParam, lParam);
    }
    if (message == WM_NCDESTROY) {
      // The last message a window gets; the control must not be used after this call.
      control->Destroy();
      return DefWindowProcW(window, message, wParam, lParam);
    }
    return control->Handle(message, wParam, lParam);
  } catch (...) {
    return message >= 3000 && message < 3200 ? KXRTC_ERROR : 0;
  }
}

extern "C" wchar_t* WINAPI RTC_SaveToMemory(HWND window, int32_t format) {
  try {
    kxrtc::RichControl* control = kxrtc::RichControl::Of(window);
    if (!control) return nullptr;
    switch (format) {
      case KXRTC_FORMAT_RTF:
        return newText(kxrtc::EditorRtf(control->Editor()));
      case KXRTC_FORMAT_TEXT:
        return newText(kxrtc::EditorPlainText(control->Editor()));
      case KXRTC_FORMAT_HTML:
        return newText(kxrtc::WriteHtml(control->Editor(), *control));
      default:
        return nullptr;
    }
  } catch (...) {
    return nullptr;
  }
}

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
  if (reason == DLL_PROCESS_ATTACH) {
    moduleInstance = instance;
    DisableThreadLibraryCalls(instance);
    WNDCLASSEXW windowClass = {sizeof(windowClass)};
    windowClass.style = CS_GLOBALCLASS | CS_DBLCLKS;
    windowClass.lpfnWndProc = RTC_WndProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_IBEAM);
    windowClass.lpszClassName = KXRTC_WINDOW_CLASS;
    RegisterClassExW(&windowClass);
  } else if (reason == DLL_PROCESS_DETACH && !reserved) {
    // Reached only when the DLL is unloaded; at process exit `reserved` is not null.
    UnregisterClassW(KXRTC_WINDOW_CLASS, moduleInstance);
  }
  return TRUE;
}
