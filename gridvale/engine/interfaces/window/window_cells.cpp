// The cell-selection entry points: the control object's selection slots by window.
#include <type_traits>

#include "control/window_guard.h"
#include "gvnetengine/gvnetengine.h"
#include "interfaces/window/window_entries.h"

extern "C" {

// The -5 serves twice: as the result when gvWndForward cannot run the call, and for a report whose
// instance has no control object. That test comes before SetSelectedCellsText, so the text is not
// handed on without a control.
int32_t GV_STDCALL gvWndSetCellSelection(HWND window, const wchar_t* text) {
  return gvWndForward<int32_t>(window, -5, [&](GVGridvale* report) -> int32_t {
    return report->Instance()->control ? report->SetSelectedCellsText(text) : -5;
  });
}

// The fallback is a null pointer, since a pointer result leaves no room for the -5 of the setter.
wchar_t* GV_STDCALL gvWndGetCellSelection(HWND window) {
  return gvWndForward<wchar_t*>(window, nullptr, [&](GVGridvale* report) { return report->SelectedCellsText(); });
}

// Calls SelectedCellsValues where gvWndGetCellSelection calls SelectedCellsText.
wchar_t* GV_STDCALL gvWndGetSelectedCellText(HWND window) {
  return gvWndForward<wchar_t*>(window, nullptr, [&](GVGridvale* report) { return report->SelectedCellsValues(); });
}

}  // extern "C"

// Ties each definition to its GV_PFN_ pointer type, so changing a signature on one side only stops
// the build.
static_assert(std::is_same_v<decltype(&gvWndSetCellSelection), GV_PFN_gvWndSetCellSelection>);
static_assert(std::is_same_v<decltype(&gvWndGetCellSelection), GV_PFN_gvWndGetCellSelection>);
static_assert(std::is_same_v<decltype(&gvWndGetSelectedCellText), GV_PFN_gvWndGetSelectedCellText>);
