// kxcommon: the colour list of property sheets, a combo box or list box whose owner-drawn
// items are colour swatches with their names; each item's data is the run time's 32-bit
// colour value (an RGB value, or a special code such as transparent).
#pragma once

#include <windows.h>

#include "kxcommon/kc_base.h"

// The run time's special colour of "transparent" (kc_background.h names it too).
#ifndef KC_COLOR_TRANSPARENT
#define KC_COLOR_TRANSPARENT 0x20000000u
#endif

// Fills the box with the standard colours (with `extras`, the transparent entry too) and
// selects `initial` when it is one of them: 1, 0 for a window that is no combo or list box.
KCAPI int KcColorComboInit(void* context, HWND box, uint32_t initial, int extras);
// Selects the colour; a colour that is not listed is added as a custom entry first: its
// index, -1 for a window that is no combo or list box.
KCAPI int KcColorComboSelect(HWND box, uint32_t value);
// Draws one item of the box from its draw-item record: 1 when drawn.
KCAPI int KcColorComboDrawItem(HWND box, const DRAWITEMSTRUCT* item);
