// The rich-text host: a report of the rich-text presentation is shown in a window of
// the rich-text host class, not in a report control window. Its window procedure
// belongs to the rich-text presentation, which hosts the product's rich-text control;
// until that module is present the window shows nothing.
#pragma once

#include <windows.h>

#include <stdint.h>

struct GVInstance;

// The host's private messages the control and the presentation exchange.
enum : UINT {
  GV_RTH_MSG_FILL_FROM_ROWS = 3051,   // fill the fields from the retained rows
  GV_RTH_MSG_LOAD_TEXT = 3104,        // load the report's rich text
  GV_RTH_MSG_LOAD_SETTINGS = 3106,    // load the report's rich-text settings
  GV_RTH_MSG_ACTIVE_EDITOR = 3136,    // lParam a window: nonzero when it lies in the active editor
  GV_RTH_MSG_RELEASE_EDITOR = 3137,   // release the rich-text editor
};

#pragma pack(push, 2)
// The creation record of a host window (its creation parameter): a zeroed 170-byte
// block of the instance's pool. Fields not named stay 0.
struct GVRichTextCreateRecord {
  int32_t fields[41];
  uint16_t reserved;
  void* controlParams;  // a zeroed block for the rich-text control, filled from the host object
};
#pragma pack(pop)
static_assert(sizeof(GVRichTextCreateRecord) == 170, "the rich-text creation record is 170 bytes");

// The record's fields by index.
enum : int {
  GV_RTC_MEASURE = 1,            // the settings' measure (1000 inch, 2540 cm)
  GV_RTC_HSCROLL = 2,            // 1 when the requested style had WS_HSCROLL
  GV_RTC_VSCROLL = 3,            // 1 when it had WS_VSCROLL
  GV_RTC_FLAGS_FIRST = 5,        // 5-16: one setting flag each (wordwrap ... popmenu)
  GV_RTC_BACKCOLOR = 17,
  GV_RTC_INPUTFIELD_BACKCOLOR = 18,
  GV_RTC_GENERATOR_WORD = 24,    // the second word of the report's rich-text settings object
  GV_RTC_ALWAYS_ONE = 29,
  GV_RTC_READONLY = 30,
  GV_RTC_VIEW_FIRST = 32,        // 32-35: the instance's four view values (first, third, second, fourth)
  GV_RTC_VIEW_EXTRA_FIRST = 37,  // 37-38: its two 16-bit view values, second then first
};

// Bytes of the rich-text control's parameter block.
#define GV_RTH_CONTROL_PARAMS_SIZE 796

// Makes the host window of a rich-text report and gives the instance the run-time
// side a control window would give it, in the rich-text form: the window, or null for
// a null instance, a data-only one or a failed window creation (the run-time side is
// still made then). `extended` 0 ignores exStyle.
HWND gvCreateRichTextControl(const wchar_t* windowText, uint32_t style, uint32_t exStyle, int extended,
                             int x, int y, int width, int height, HWND parent, HMENU id,
                             GVInstance* instance);
// The creation record a window of the host class was made with, or null.
const GVRichTextCreateRecord* gvRichTextCreateRecordOf(HWND window);
