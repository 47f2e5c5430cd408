// kxcommon: the check list, a list box (window class KXCheckList32_100) whose
// owner-drawn items each carry a check mark. Besides the list-box messages it answers
// KC_CHECKLIST_SETCHECK (item wParam, mark lParam 0 or 1) and KC_CHECKLIST_GETCHECK
// (item wParam: 1, 0, or -1 outside the list), draws its own items when its parent hands
// WM_DRAWITEM back to it, and tells its parent of a mark the user changed with WM_NOTIFY
// code KC_CHECKLIST_CHANGED. Made with LBS_OWNERDRAWFIXED and LBS_HASSTRINGS.
#pragma once

#include <windows.h>

#include "kxcommon/kc_base.h"

#define KC_CHECKLIST_CLASS L"KXCheckList32_100"
#define KC_CHECKLIST_SETCHECK 0x1400
#define KC_CHECKLIST_GETCHECK 0x1401
#define KC_CHECKLIST_CHANGED (-1100)

// Registers the class (once per process): 1, 0 failed.
KCAPI int KcCheckListRegisterClass(void);
