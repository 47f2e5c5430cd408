// What follows the making of an ink control in its container window: the ink edit's two
// initializations and its pen input panel, the ink picture's initialization. The panel
// is attached to the ink edit's window with its automatic showing off; a system without
// the pen input panel class leaves the editor without one, which is no failure.
#pragma once

#include <oaidl.h>
#include <windows.h>

#include "kxcommon/kc_ink.h"

// {F744E496-1B5A-489E-81DC-FBD7AC6298A8}: the pen input panel.
constexpr CLSID CLSID_KXPenInputPanel = {0xF744E496, 0x1B5A, 0x489E, {0x81, 0xDC, 0xFB, 0xD7, 0xAC, 0x62, 0x98, 0xA8}};

// Makes a pen input panel (its automation interface, one reference the caller's), or
// null: the system's class unless a host (the tests) gives another maker; null restores
// the system's.
using KXPenInputPanelMaker = IDispatch* (*)();
void kxSetPenInputPanelMaker(KXPenInputPanelMaker maker);

// The ink edit after its control is made: PostCreateControlInitialization, then
// PostCreateInitialization (false when either fails, `panel` untouched); then a pen input
// panel is made and attached into `panel` (the caller's reference), or null when none
// can be made or attached. Faults in the control count as failures.
bool kxInkEditPostCreate(CKXInkEdit* edit, IDispatch** panel);

// The ink picture after its control is made: its PostCreateControlInitialization.
bool kxInkPicturePostCreate(CKXInkPicture* picture);
