// The message switch of the report control, under the recovery frame that the
// window procedure installs for each message.
#pragma once

#include <windows.h>

struct GVInstance;

// Handles one message for the instance's control window. Standard messages the
// control does not handle go to DefWindowProcW.
LRESULT gvDispatchReportMessage(GVInstance* instance, HWND window, UINT message, WPARAM wParam,
                                LPARAM lParam);
