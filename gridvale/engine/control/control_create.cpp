/*
 * Both public entry points run one routine that decides how an instance is shown. An unknown
 * instance gets null, a rich-text report goes to its own host, and the rest get a window of the
 * report class after the style bits are adjusted. The data-only path prepares the report and stops
 * before a window exists, so null alone does not mean failure.
 */
#include "control/control_create.h"

#include "control/richtext_host.h"
#include "core/instance_api.h"
#include "core/module_init.h"
#include "model/gridvale.h"

namespace {

constexpr uint32_t kRtlExStyles = WS_EX_RIGHT | WS_EX_RTLREADING | WS_EX_LEFTSCROLLBAR;

HWND createControl(bool extended, uint32_t exStyle, const wchar_t* windowText, uint32_t style, int x, int y, int width,
                   int height, HWND parent, HMENU id, GVInstance* instance) {
  if (!gvIsKnownInstance(instance)) return nullptr;
  // A rich-text report is shown by the rich-text host instead.
  if (instance->presentationStyle == GV_PRESENTATION_RICHTEXT)
    return gvCreateRichTextControl(windowText, style, exStyle, extended ? 1 : 0, x, y, width, height, parent, id,
                                   instance);
  // Done before the data-only branch, so the style stored there carries the bit too.
  if (style & GV_STYLE_OWN_SCROLLBARS) style |= WS_HSCROLL;
  if (style & GV_STYLE_RIGHT_TO_LEFT) {
    // Trees are mirrored as a whole and drop the three right-to-left bits; other reports get just
    // those bits. A plain call has no extended bits to keep.
    if (instance->presentationStyle == GV_PRESENTATION_TREE || instance->presentationStyle == GV_PRESENTATION_GRID_TREE)
      exStyle = extended ? ((exStyle & ~kRtlExStyles) | WS_EX_LAYOUTRTL) : WS_EX_LAYOUTRTL;
    else exStyle = extended ? (exStyle | kRtlExStyles) : kRtlExStyles;
  }
  if ((style & GV_STYLE_DATA_ONLY) && gvModule().windowCreation == 0) {
    if (!extended) instance->style = style;
    if (instance->report) instance->report->InitData();
    return nullptr;
  }
  HWND window = CreateWindowExW(exStyle, GV_WINDOW_CLASS_REPORT, windowText ? windowText : L"",
                                style | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, x, y, width, height, parent, id,
                                gvModule().module, instance);
  // CW_USEDEFAULT is a marker, not a width to add to. A width of 300 goes to 305 unpainted, then
  // back to 300 painted.
  if (window && width != static_cast<int>(CW_USEDEFAULT) && width != 0 && height != 0) {
    // Laying the control out once a little wider makes it settle at its real width.
    MoveWindow(window, x, y, width + 5, height, FALSE);
    MoveWindow(window, x, y, width, height, TRUE);
    InvalidateRect(window, nullptr, TRUE);
  }
  return window;
}

}  // namespace

HWND gvCreateControl(const wchar_t*, const wchar_t* windowText, uint32_t style, int x, int y, int width, int height,
                     HWND parent, HMENU id, void*, GVInstance* instance) {
  return createControl(false, 0, windowText, style, x, y, width, height, parent, id, instance);
}

HWND gvCreateControlWindowEx(uint32_t exStyle, const wchar_t*, const wchar_t* windowText, uint32_t style, int x, int y,
                             int width, int height, HWND parent, HMENU id, void*, GVInstance* instance) {
  return createControl(true, exStyle, windowText, style, x, y, width, height, parent, id, instance);
}
