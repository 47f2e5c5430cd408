// The resource ids of kxejbproject.dll: its icon, bitmap, context menu, the two page
// templates with their controls, and its strings. Each area adds its ids under its own
// comment; an id is defined once.
#pragma once

#define KXEJB_ICON 101
#define KXEJB_DIALOG_GENERAL 103
#define KXEJB_DIALOG_EJB 106
#define KXEJB_MENU 109
#define KXEJB_BITMAP_PICKERS 2008
