// Check-box and radio-button cells: drawing, their rectangles, and new values on a click
// or a key.
#include "control/paint_cells.h"

#include <wchar.h>

int GVCheckBoxService::StateOf(const wchar_t* text, const wchar_t* on, const wchar_t* off,
                               const wchar_t* other) {
  if (text && on && wcscmp(text, on) == 0) return GV_CHECK_ON;
  if (text && off && wcscmp(text, off) == 0) return GV_CHECK_OFF;
  if (text && other && wcscmp(text, other) == 0) return GV_CHECK_OTHER;
  return off ? GV_CHECK_OFF : GV_CHECK_ON;
}

const wchar_t* GVCheckBoxService::NextValue(const wchar_t* current, const wchar_t* on,
                                            const wchar_t* off, const wchar_t* other) {
  if (current && on && wcscmp(current, on) == 0) return off;
  if (current && off && wcscmp(current, off) == 0) return other && *other ? other : on;
  return on;
}

int GVCheckBoxService::Toggle(int, int) { return 0; }
int GVCheckBoxService::TextRect(int32_t, int, RECT*) { return 0; }
void GVCheckBoxService::Invalidate(const RECT*, GVColumnGob*, int) {}
void GVCheckBoxService::PaintCell(GVPaintContext*, int32_t, GVColumnGob*, const RECT*) {}
void GVCheckBoxService::DrawBox(HDC, uint32_t, int, int, const RECT*, COLORREF, COLORREF,
                                GVColumnGob*, int) {}

int GVRadioButtonService::Select(int, int) { return 0; }
int GVRadioButtonService::ButtonRect(int32_t, int, RECT*) { return 0; }
void GVRadioButtonService::Invalidate(const RECT*, GVColumnGob*, int) {}
void GVRadioButtonService::PaintCell(GVPaintContext*, int32_t, GVColumnGob*, const RECT*) {}
void GVRadioButtonService::DrawButton(HDC, uint32_t, int, int, const RECT*, COLORREF, COLORREF,
                                      int) {}
