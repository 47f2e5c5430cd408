// The print proxy of a window-less report. A report without a control window has no
// device contexts, message pump or dialog owner of its own, so it prints through a
// hidden control made from its definition and rows; the proxy's print events reach
// the report's own host as if the report had raised them.
#pragma once

#include <windows.h>

#include <stdint.h>

#include <functional>

struct GVInstance;

// The property on the proxy's window that holds the owner instance while the job runs.
#define GV_PRINT_PROXY_OWNER_PROPERTY L"OwnerGridvaleOfPrintProxy"

// Prints the window-less instance through a proxy, its data side made first when the
// host has not made it: the proxy's job result (0 printed, -1 cancelled, failed or
// refused), -1 when no proxy could be made (nothing printed).
// `dc` is a printer context to draw on, or null for one made from the settings.
int32_t gvPrintThroughProxy(GVInstance* owner, int showCancelDialog, HDC dc);

// Runs `run` on a proxy of the owner (a hidden control made from its definition and
// rows, passing its print events on; the owner's data side made first when it is
// window-less and has none) and gives its result; `failure` when no proxy could be
// made, -1 when the owner went during the run.
typedef std::function<int32_t(GVInstance* proxy)> GVProxyRun;
int32_t gvRunOnProxy(GVInstance* owner, const GVProxyRun& run, int32_t failure);

// The proxy's host callback: copies the proxy's event arguments into the owner, calls
// the owner's host callback as the owner, and, while the owner lives, gives its answer
// back to the proxy. The callback's result; 0 when the window, its instance or the
// owner property is missing.
LRESULT CALLBACK gvPrintProxyEventHook(HWND proxy, UINT message, WPARAM wParam, LPARAM lParam, void* unusedHostObject,
                                       uint32_t unusedCallbackData);
