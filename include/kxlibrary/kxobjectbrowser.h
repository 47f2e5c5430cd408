// The object browser of kxlibrary for its hosts: the exports that open the browser window
// and add the Korlang branch to a host's tree view, the browser's dialog and control ids,
// the messages of its two-pane control and panes, and the notices the browser sends the
// script editors (kxscript's ScNotifyEditors) for a paste.
#pragma once

#include <windows.h>

#include <stdint.h>

#include "kxsystem.h"

// Dialog 8142 "Browser": its tab control and legend line; dialog 8147 "Document" and its
// rich-text control.
#define KXOB_BROWSER_DIALOG 8142
#define KXOB_TABS 10039
#define KXOB_LEGEND_TEXT 10043
#define KXOB_DOCUMENT_DIALOG 8147
#define KXOB_DOCUMENT_TEXT 10050
// The window classes of the two-pane control and of its panes (tree views).
#define KXOB_MULTITREE_CLASS L"KXMultiTree170"
#define KXOB_PANE_CLASS L"KXTreeBrowSub170"

// Messages to the two-pane control.
#define KXOB_MTM_SETLAYOUT (WM_USER + 257)  // wParam 2 both panes, 1 the left alone
#define KXOB_MTM_GETPANE (WM_USER + 258)    // wParam 1 left, 2 right: the pane
// Messages to a pane (its context menu's items).
#define KXOB_BTM_SETMENUTEXT (WM_USER + 259)     // command id, text
#define KXOB_BTM_CHECKMENUITEM (WM_USER + 260)   // command id, MF_CHECKED / 0
#define KXOB_BTM_GETMENUSTATE (WM_USER + 261)    // command id, mask: the state's bits in the mask
#define KXOB_BTM_ENABLEMENUITEM (WM_USER + 262)  // command id, MF_ENABLED / MF_GRAYED

// The notices of a paste to the script editors: "may the browser paste" (a listener that
// takes it allows it) and "paste this text" (the data: the text, read during the call).
#define KXOB_EDITOR_CAN_PASTE (WM_USER + 50)
#define KXOB_EDITOR_PASTE (WM_USER + 51)

#ifdef __cplusplus
extern "C" {
#endif
// Shows the object browser of the context, made when it has none (one per context: a second
// call brings the same window to the front); `request` (or null) points at the class handle
// of the object to select. 1 when the window exists, 0 when none could be made.
int WINAPI PL_Browser(SyIdeContext* context, const uint32_t* request);
typedef int(WINAPI* PL_BrowserFn)(SyIdeContext* context, const uint32_t* request);
// Adds the "Korlang" branch (the language's classes, functions, enumerations and data types)
// to a tree view of the host: S_OK, E_INVALIDARG for no tree view, E_OUTOFMEMORY.
HRESULT WINAPI PL_KorlangBrowser(IUnknown* host, HWND tree);
typedef HRESULT(WINAPI* PL_KorlangBrowserFn)(IUnknown* host, HWND tree);
#ifdef __cplusplus
}
#endif
