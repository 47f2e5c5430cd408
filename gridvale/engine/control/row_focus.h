// The row focus indicator of a report: none, a focus rectangle, the engine's hand, a
// bitmap of the host's or a picture found by name when the row is painted.
#pragma once

#include <stdint.h>
#include <windows.h>

struct GVInstance;

// Kinds of the indicator as the report keeps them.
enum : int16_t {
  GV_ROW_FOCUS_NONE = 0,
  GV_ROW_FOCUS_RECT = 1,
  GV_ROW_FOCUS_HAND = 2,
  GV_ROW_FOCUS_PICTURE = 3,  // a host bitmap (rowFocusBitmap) or a picture by name
};

// Sets the indicator: `kind` 0 none, 1 a focus rectangle, 2 the hand (bitmap resource
// 10 of the engine); with a picture name any other kind shows that picture, without
// one a kind above 2 is the handle of a bitmap of the host's, shown as it is and never
// deleted by the report. `offset` -1 is read as 0. The control is invalidated.
// 1; -5 for a nested child and for a host handle that is no bitmap (the indicator is
// then off).
int32_t gvSetRowFocusIndicator(GVInstance* instance, int32_t offset, uintptr_t kind, const wchar_t* picture);

// Frees what the indicator holds (the hand's bitmap, the picture name).
void gvReleaseRowFocusIndicator(GVInstance* instance);
